#include "OdqPurgeTemp.h"
#include "kvnSafeRemoval.h"

#include "IkvnAppSettings.h"
#include "IkvnProjectManager.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

QString odqWorkingFoldersRoot()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString name = app ? app->applicationName() : QCoreApplication::applicationName();
  return kvnOwnFolderBehindLink(kvnWorkingFoldersFolder(name));
}

QString odqCurrentWorkingFolder()
{
  IkvnProjectManager* projects = getProjectManager();
  return projects ? projects->projectPathForDrawing(0, nullptr, true) : QString();
}

QStringList odqPurgeWorkingFolders(const QString& root, const QString& current)
{
  static const QRegularExpression workingName(QStringLiteral("^[0-9a-fA-F]{32}$"));
  QStringList removed;
  const QDir rootDir(root);
  if (root.isEmpty() || !rootDir.exists())
    return removed;
  const QString currentPath = current.isEmpty() ? QString() : QFileInfo(current).absoluteFilePath();
  const QString currentCanonical = current.isEmpty() ? QString() : QFileInfo(current).canonicalFilePath();
  const QFileInfoList entries =
    rootDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink() || !entry.isDir() || !workingName.match(entry.fileName()).hasMatch())
      continue;
    const QString path = entry.absoluteFilePath();
    if (!currentPath.isEmpty() && (path == currentPath || entry.canonicalFilePath() == currentCanonical))
      continue;
    // Work that could not be packed back into its project waits to be taken
    // up; a folder with its run's record is the project module's to judge
    // (a run that died may have left saved work there).
    if (QFileInfo::exists(path + QStringLiteral(".kept")) || QFileInfo::exists(path + QStringLiteral(".run")))
      continue;
    // A lock held by a live instance: that folder is in use. A lock left by a
    // process that ended counts as stale and is taken over.
    QLockFile lock(rootDir.filePath(entry.fileName() + QStringLiteral(".lock")));
    // Stale only when its process ended, however long a live one has held it.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
      continue;
    if (kvnRemoveFolderTree(path))
      removed.append(entry.fileName());
    lock.unlock();
  }
  return removed;
}
