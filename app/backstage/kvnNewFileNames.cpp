#include "kvnNewFileNames.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"

#include <QDir>
#include <QSet>

QString nextFreeFileName(const QString& folderIn, const QString& pattern)
{
  QString folder = folderIn;
  if (folder.isEmpty())
    if (IkvnApplication* app = getApplication())
      folder = app->documentsFolder();
  const QDir dir(folder);
  QSet<QString> open;
  if (pattern.endsWith(QLatin1String(".dwg")))
    if (IkvnConsole* console = getConsole())
      for (OdDbDatabase* pDb : console->openDatabases())
        if (pDb)
          open.insert(pDb->getFilename().toQString());
  // Each step takes a name that is not there yet, so the count ends.
  for (qulonglong n = 1;; ++n)
  {
    const QString name = QString(pattern).replace(QStringLiteral("%1"), QString::number(n));
    if (dir.exists(name))
      continue;
    const QString path = QDir::toNativeSeparators(dir.absoluteFilePath(name));
    if (!open.contains(path))
      return path;
  }
}

QString uniqueFileName(const QString& fileNameIn, const QString& folder, const QStringList& extra)
{
  QSet<QString> taken;
  for (const QString& entry : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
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
    if (dot >= 0)
      rest = rest.left(dot);
    const QString ending = dot >= 0 ? QStringLiteral(".") + suffix : QString();
    if (!rest.contains(QLatin1Char('_')))
      rest += QStringLiteral("_0");
    const int underscore = rest.lastIndexOf(QLatin1Char('_'));
    bool isNumber = false;
    const qulonglong number = rest.mid(underscore + 1).toULongLong(&isNumber);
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
