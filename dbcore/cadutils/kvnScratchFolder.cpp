#include "kvnScratchFolder.h"
#include "kvnSafeRemoval.h"

#include "IkvnAppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

#include <memory>

namespace {

class ScratchFolder
{
public:
  ScratchFolder()
  {
    IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
    const QString name = app ? app->applicationName() : QCoreApplication::applicationName();
    // A TMPDIR that names nothing gives an empty temporary path: no folder
    // is made in the current one.
    const QString temp = QDir::tempPath();
    if (!QDir::isAbsolutePath(temp))
      return;
    const QDir root(QDir(temp).filePath(name.isEmpty() ? QStringLiteral("kvn") : name));
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    if (!QDir().mkpath(root.path()))
      return;
    m_lockPath = root.filePath(id + QStringLiteral(".lock"));
    auto lock = std::make_unique<QLockFile>(m_lockPath);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0) || !QDir().mkpath(root.filePath(id)))
      return;
    m_lock = std::move(lock);
    m_path = root.filePath(id);
  }
  ~ScratchFolder()
  {
    if (!m_path.isEmpty())
      kvnRemoveFolderTree(m_path);
    // A folder whose root went first (a test's temporary home) leaves its lock alone.
    if (m_lock && !QFileInfo::exists(m_lockPath))
      (void)m_lock.release();
    if (m_lock)
      m_lock->unlock();
  }
  const QString& path() const { return m_path; }

private:
  std::unique_ptr<QLockFile> m_lock;
  QString m_lockPath;
  QString m_path;
};

} // namespace

QString kvnProcessScratchFolder()
{
  static const ScratchFolder folder;
  return folder.path();
}

QString kvnProcessScratchFolder(const QString& name)
{
  const QString base = kvnProcessScratchFolder();
  if (base.isEmpty())
    return QString();
  const QString path = QDir(base).filePath(name);
  return QDir().mkpath(path) ? path : QString();
}
