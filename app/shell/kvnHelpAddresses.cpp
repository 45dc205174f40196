/*
 * Fills a command-to-address map on the first lookup and answers from it until clear empties it.
 * While the map is empty, each lookup reads the table and the macros again.
 */
#include "kvnHelpAddresses.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

QString kvnHelpAddresses::addressOf(const QString& command, QSettings& settings, const MacroPages& macroPages)
{
  if (m_addresses.isEmpty()) {
    QFile table(QStringLiteral(":/data/html/helpURLS.txt"));
    if (table.open(QIODevice::ReadOnly)) {
      const QString host = settings.value(QStringLiteral("help/site"), QStringLiteral("https://help.example.org")).toString();
      for (QString line : QString::fromUtf8(table.readAll()).split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Keys go in as the table spells them while the lookup lowers its own, so the table must
        // name commands in lower case.
        if (parts.size() >= 2)
          m_addresses.insert(parts.at(0), parts.at(1).startsWith(QLatin1Char('/')) ? host + parts.at(1) : parts.at(1));
      }
    }
    if (macroPages)
      for (const QPair<QString, QString>& page : macroPages())
        if (!page.first.isEmpty() && !page.second.isEmpty())
          m_addresses.insert(page.first, page.second);
  }
  return m_addresses.value(command.toLower());
}
