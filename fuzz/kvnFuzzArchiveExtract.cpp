// A zip archive extracted, streamed, into a fresh folder, as projects are
// opened: nothing may land outside that folder, no link or device be made,
// and no file keep an executable bit; and what is written is no more than the
// archive's bytes can deflate to (about 1,032 to 1): members that share their
// data would unpack it once each.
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
  const QString target = outer.filePath(QStringLiteral("target"));
  QDir().mkpath(target);
  kvnArchiveLimits limits;
  limits.maxMemberBytes = 8 << 20;
  limits.maxTotalBytes = 32 << 20;
  limits.maxMembers = 4096;
  QStringList written, refused;
  QString error;
  kvnExtractArchive(archive, target, &written, &refused, &error, limits);
  const QString root = QFileInfo(target).canonicalFilePath();
  for (const QString& path : written)
    if (!path.startsWith(root + QLatin1Char('/')))
      kvnFuzzFail("a member was written outside the target folder");
  qint64 unpacked = 0;
  QDirIterator it(outer.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    if (path == archive || path == target)
      continue;
    if (!path.startsWith(target + QLatin1Char('/')))
      kvnFuzzFail("something landed outside the target folder");
    if (info.isSymLink() || (!info.isFile() && !info.isDir()))
      kvnFuzzFail("a link or a device was made");
    if (info.isFile() && (info.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)))
      kvnFuzzFail("a file kept an executable bit");
    if (info.isFile())
      unpacked += info.size();
  }
  if (unpacked > 1100 * qint64(size))
    kvnFuzzFail("the members unpack more than the archive can hold");
  return 0;
}
