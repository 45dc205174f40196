/*
 * Proposes the first numbered file name that is free in a folder, counting up from 1 past files on
 * disk and, for drawings, past open databases.
 */
#include "kvnNewFileNames.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"

#include <QDir>
#include <QSet>

QString nextFreeFileName(const QString& folderIn, const QString& pattern)
{
  QString folder = folderIn;
  if (folder.isEmpty())
    if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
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
    // The names of open drawings are matched as exact text, hence the full path with native
    // separators. With Plan1.dwg on disk, "Plan%1.dwg" gives Plan2.dwg.
    const QString path = QDir::toNativeSeparators(dir.absoluteFilePath(name));
    if (!open.contains(path))
      return path;
  }
}
