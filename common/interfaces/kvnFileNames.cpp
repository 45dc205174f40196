/*
 * Finds free file names, places typed ones in a folder and replaces or spells out characters that
 * names or terminals should not get. Only uniqueFileName lists a folder; it creates and reserves
 * nothing, so a caller that needs several names before writing the files passes the earlier ones
 * in extra.
 */
#include "kvnFileNames.h"

#include <QDir>
#include <QSet>

QString uniqueFileName(const QString& fileNameIn, const QString& folder, const QStringList& extra)
{
  QSet<QString> taken;
  if (!folder.isEmpty())
    for (const QString& entry : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                         QDir::NoDotAndDotDot,
                                                       QDir::Unsorted))
      taken.insert(entry);
  for (const QString& name : extra)
    taken.insert(name);
  QString fileName = fileNameIn;
  // Each round either ends or appends "_1" to a name whose tail is no number;
  // the next round then has a number to count on.
  for (;;)
  {
    if (!taken.contains(fileName))
      return fileName;
    QString rest = fileName;
    const int dot = rest.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot >= 0 ? rest.mid(dot + 1) : QString();
    // Only the last dot splits off the ending: "a.tar.gz" counts up as "a.tar_1.gz".
    if (dot >= 0)
      rest = rest.left(dot);
    const QString ending = dot >= 0 ? QStringLiteral(".") + suffix : QString();
    // Gives a plain name a number to count from: "Plan" becomes "Plan_0", and the search below
    // starts at "Plan_1".
    if (!rest.contains(QLatin1Char('_')))
      rest += QStringLiteral("_0");
    const int underscore = rest.lastIndexOf(QLatin1Char('_'));
    const QString tail = rest.mid(underscore + 1);
    bool isNumber = !tail.isEmpty();
    for (const QChar c : tail)
      isNumber = isNumber && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    qulonglong number = 0;
    // Digits too large for 64 bits fail here and are then treated like a text tail. Leading zeros
    // are lost: after "Plan_007" comes "Plan_8".
    if (isNumber)
      number = tail.toULongLong(&isNumber);
    if (isNumber)
    {
      const QString base = rest.left(underscore + 1);
      for (qulonglong n = number + 1;; ++n)
      {
        const QString candidate = base + QString::number(n) + ending;
        if (!taken.contains(candidate))
          return candidate;
      }
    }
    fileName = rest + QStringLiteral("_1") + ending;
  }
}

QString toValidFileName(const QString& text)
{
  static const QString forbidden = QStringLiteral("<>\\/\":;?,*|=`");
  QString valid = text;
  // Replaces one for one, so the length stays, but different texts can meet: "a:b" and "a?b" both
  // become "a_b".
  for (QChar& c : valid)
    if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
      c = QLatin1Char('_');
  return valid;
}

bool kvnHoldsControlCharacter(const QString& text)
{
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      return true;
  return false;
}

QString kvnEscapedControls(const QString& text)
{
  QString shown;
  shown.reserve(text.size());
  for (const QChar c : text)
    if ((c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) || c.unicode() == 0x7f)
      shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      shown += c;
  return shown;
}

QString kvnPlacedFileName(const QString& typed, const QString& folder, const QString& suffix)
{
  QString name = typed.trimmed();
  if (name.isEmpty())
    return QString();
  // Added before the name is placed, so absolute paths get it too; "Garden2.KVNPRJ" counts as
  // ending with ".kvnPrj".
  if (!suffix.isEmpty() && !name.endsWith(suffix, Qt::CaseInsensitive))
    name += suffix;
  if (QDir::isAbsolutePath(name))
    return QDir::cleanPath(name);
  // cleanPath resolves "." and ".." in the text alone: "plans/../Site" ends up directly in folder.
  return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}
