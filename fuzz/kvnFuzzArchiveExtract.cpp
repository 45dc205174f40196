// A zip archive extracted, streamed, into a fresh folder, strictly as
// packages are and read as far as it can be as projects are opened: nothing
// may land outside that folder, no link or device be made, and no file keep
// an executable bit.
#include "kvnFuzzBodies.h"

#include "kvnSafeArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

int kvnFuzzArchiveExtract(const uint8_t* data, size_t size)
{
  QTemporaryDir outer;
  if (!outer.isValid())
    return 0;
  const QString archive = outer.filePath(QStringLiteral("in.zip"));
  {
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly))
      return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  kvnArchiveLimits limits;
  limits.maxMemberBytes = 8 << 20;
  limits.maxTotalBytes = 32 << 20;
  limits.maxMembers = 4096;
  for (const bool salvage : {false, true})
  {
    const QString target = outer.filePath(salvage ? QStringLiteral("salvaged") : QStringLiteral("target"));
    QDir().mkpath(target);
    QStringList written, refused, damage;
    QString error;
    kvnExtractArchive(archive, target, &written, &refused, &error, limits, {}, salvage ? &damage : nullptr);
    const QString root = QFileInfo(target).canonicalFilePath();
    for (const QString& path : written)
      if (!path.startsWith(root + QLatin1Char('/')))
        kvnFuzzFail("a member was written outside the target folder");
    QDirIterator it(outer.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
      const QString path = it.next();
      const QFileInfo info = it.fileInfo();
      if (path == archive || path == outer.filePath(QStringLiteral("target")) ||
          path == outer.filePath(QStringLiteral("salvaged")))
        continue;
      if (!path.startsWith(outer.filePath(QStringLiteral("target/"))) &&
          !path.startsWith(outer.filePath(QStringLiteral("salvaged/"))))
        kvnFuzzFail("something landed outside the target folder");
      if (info.isSymLink() || (!info.isFile() && !info.isDir()))
        kvnFuzzFail("a link or a device was made");
      if (info.isFile() && info.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther))
        kvnFuzzFail("a file kept an executable bit");
    }
  }
  return 0;
}
