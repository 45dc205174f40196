#ifndef KVN_HELP_ADDRESSES_H
#define KVN_HELP_ADDRESSES_H

// The help address of each command, read once from the table of the shell's
// resources (":/data/html/helpURLS.txt", "command address" lines), then from
// the customisation's macros that name a help page, which replace the table's
// entry of their command; an address of the table that starts with "/" is
// taken below the help site of the settings ("help/site"). Read again after
// clear (the customisation changed).
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>

class QSettings;

class kvnHelpAddresses
{
public:
  // Command name (lower case) and help page of each macro that names one.
  typedef std::function<QList<QPair<QString, QString>>()> MacroPages;

  // The address of a command in any case; empty for none.
  QString addressOf(const QString& command, QSettings& settings, const MacroPages& macroPages = MacroPages());
  void clear() { m_addresses.clear(); }

private:
  QMap<QString, QString> m_addresses;
};

#endif
