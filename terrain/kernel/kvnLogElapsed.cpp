/*
 * Writes and recognises timing lines; formatElapsed and countElapsed must agree on the " time = "
 * part.
 */
#include "kvnLogElapsed.h"

#include "IkvnConsole.h"

QString formatElapsed(const QString& text, int ms)
{
  // Hundredths are cut, not rounded or padded: 61057 ms gives "61s 5cent.".
  return text + QStringLiteral(" time = ") + QString::number(ms / 1000) + QStringLiteral("s ") +
         QString::number((ms % 1000) / 10) + QStringLiteral("cent. ") + QStringLiteral(" ms :") + QString::number(ms);
}

void logElapsed(const QString& text, int ms)
{
  const QString line = formatElapsed(text, ms);
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(line), 0);
  else
    qInfo("%s", qPrintable(line));
}

int countElapsed(const QStringList& lines, const QString& text)
{
  // Including the separator keeps "Hedge" from counting lines of "Hedges".
  const QString head = text + QStringLiteral(" time = ");
  int n = 0;
  for (const QString& line : lines)
    n += line.startsWith(head) ? 1 : 0;
  return n;
}
