#ifndef KVN_HELP_ADDRESSES_H
#define KVN_HELP_ADDRESSES_H

// The help address of each command, read once from the table of the shell's
// resources (":/data/html/helpURLS.txt", "command address" lines); an address
// that starts with "/" is taken below the help site of the settings
// ("help/site"). Read again after clear (the customisation changed).
#include <QMap>
#include <QString>

class QSettings;

class kvnHelpAddresses
{
public:
  // The address of a command in any case; empty for none.
  QString addressOf(const QString& command, QSettings& settings);
  void clear() { m_addresses.clear(); }

private:
  QMap<QString, QString> m_addresses;
};

#endif
