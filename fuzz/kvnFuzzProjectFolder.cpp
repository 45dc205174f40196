// A working folder opened as it stands: the lock file left beside it (by a
// run that ended, or another program) is read to tell whether the folder is
// in use; a folder taken is given back, its lock with it. Each line of the
// input also as an entry name the folder's view reads a drawing identity from.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "ProjectFilesManager.h"

#include <QDir>
#include <QFileInfo>

int kvnFuzzProjectFolder(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  for (const QString& line : QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)).split(QLatin1Char('\n')))
  {
    const QUuid identity = kvnReadDrawingIdentity(line);
    if (!identity.isNull() && kvnReadDrawingIdentity(identity.toString(QUuid::Id128)) != identity)
      kvnFuzzFail("an identity does not read back from its digits");
  }
  const QString folder = kvnFuzzPath(QStringLiteral("working"));
  QDir(folder).removeRecursively();
  kvnFuzzWrite(QStringLiteral("working.lock"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  QString error;
  {
    std::unique_ptr<ProjectFilesManager> manager = ProjectFilesManager::openFolder(folder, &error);
    if (!manager)
    {
      if (error.isEmpty())
        kvnFuzzFail("a folder refused without a reason");
      return 0;
    }
    if (manager->rootPath() != QDir::cleanPath(folder) || manager->ownsWorkingFolder())
      kvnFuzzFail("a folder opened as another or as owned");
  }
  if (QFileInfo::exists(folder + QStringLiteral(".lock")) || !QFileInfo(folder).isDir())
    kvnFuzzFail("the folder given back keeps its lock or is gone");
  return 0;
}
