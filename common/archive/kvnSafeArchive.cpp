#include "kvnSafeArchive.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

QString tr(const char* text)
{
  return QCoreApplication::translate("kvnSafeArchive", text);
}

// The Unix file type of a member made on Unix (the high half of the external
// attributes); 0 when the archive does not say.
unsigned memberFileType(const QuaZipFileInfo64& info)
{
  const unsigned mode = info.externalAttr >> 16;
  return mode & S_IFMT;
}

bool isLinkOrDevice(const QuaZipFileInfo64& info)
{
  const unsigned type = memberFileType(info);
  return type != 0 && type != S_IFREG && type != S_IFDIR;
}

bool readAll(QuaZip& zip, const std::function<bool(const kvnArchiveMember&)>& visitor, QStringList* refused,
             QString* error, const QString& onlyName = QString(), qint64 maxMember = kKvnArchiveMaxMemberBytes)
{
  auto fail = [&](const QString& text) {
    if (error)
      *error = text;
    return false;
  };
  qint64 total = 0;
  int count = 0;
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    if (++count > kKvnArchiveMaxMembers)
      return fail(tr("the archive has more than %1 members").arg(kKvnArchiveMaxMembers));
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
      return fail(tr("a member of the archive cannot be read"));
    const QString name = info.name;
    if (name.endsWith(QLatin1Char('/')) && info.uncompressedSize == 0 && !isLinkOrDevice(info))
      continue;  // a folder
    if (!onlyName.isEmpty() && name != onlyName)
      continue;
    if (!kvnIsSafeArchiveMemberName(name) || isLinkOrDevice(info)) {
      if (refused)
        refused->append(name);
      continue;
    }
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
      return fail(tr("the member \"%1\" cannot be opened").arg(name));
    kvnArchiveMember member;
    member.name = name;
    char buffer[65536];
    for (;;) {
      const qint64 got = file.read(buffer, sizeof(buffer));
      if (got < 0)
        return fail(tr("the member \"%1\" is damaged").arg(name));
      if (got == 0)
        break;
      if (member.data.size() + got > maxMember)
        return fail(tr("the member \"%1\" is larger than %2 MB").arg(name).arg(maxMember >> 20));
      total += got;
      if (total > kKvnArchiveMaxTotalBytes)
        return fail(tr("the archive unpacks to more than %1 MB").arg(kKvnArchiveMaxTotalBytes >> 20));
      member.data.append(buffer, static_cast<int>(got));
    }
    file.close();
    if (file.getZipError() != UNZ_OK)
      return fail(tr("the member \"%1\" is damaged").arg(name));
    if (!visitor(member))
      return true;
  }
  if (zip.getZipError() != UNZ_OK)
    return fail(tr("the archive is damaged"));
  return true;
}

} // namespace

bool kvnIsSafeArchiveMemberName(const QString& name)
{
  if (name.isEmpty() || name.size() > 4096)
    return false;
  if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
    return false;
  if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
    return false;  // a drive prefix
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      return false;
  const QStringList segments = name.split(QLatin1Char('/'));
  for (int i = 0; i < segments.size(); ++i) {
    const QString& segment = segments.at(i);
    if (segment == QLatin1String("..") || segment == QLatin1String("."))
      return false;
    if (segment.isEmpty() && i != segments.size() - 1)
      return false;
  }
  return !name.endsWith(QLatin1Char('/'));
}

bool kvnReadArchive(QIODevice* device, const std::function<bool(const kvnArchiveMember&)>& visitor,
                    QStringList* refused, QString* error)
{
  QuaZip zip(device);
  if (!zip.open(QuaZip::mdUnzip)) {
    if (error)
      *error = tr("not a zip archive");
    return false;
  }
  const bool ok = readAll(zip, visitor, refused, error);
  zip.close();
  return ok;
}

bool kvnReadArchive(const QString& archivePath, const std::function<bool(const kvnArchiveMember&)>& visitor,
                    QStringList* refused, QString* error)
{
  QFile file(archivePath);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = tr("the archive cannot be opened: %1").arg(file.errorString());
    return false;
  }
  return kvnReadArchive(&file, visitor, refused, error);
}

bool kvnReadArchiveMember(const QString& archivePath, const QString& memberName, QByteArray& data, qint64 maxBytes)
{
  if (!kvnIsSafeArchiveMemberName(memberName))
    return false;
  QFile file(archivePath);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  QuaZip zip(&file);
  if (!zip.open(QuaZip::mdUnzip))
    return false;
  bool found = false;
  const bool ok = readAll(
    zip,
    [&](const kvnArchiveMember& member) {
      data = member.data;
      found = true;
      return false;
    },
    nullptr, nullptr, memberName, maxBytes);
  zip.close();
  return ok && found;
}

bool kvnExtractArchive(const QString& archivePath, const QString& targetFolder, QStringList* written,
                       QStringList* refused, QString* error)
{
  const QString root = QFileInfo(targetFolder).canonicalFilePath();
  if (root.isEmpty() || !QFileInfo(root).isDir()) {
    if (error)
      *error = tr("the target folder does not exist");
    return false;
  }
  bool writeFailed = false;
  const bool ok = kvnReadArchive(
    archivePath,
    [&](const kvnArchiveMember& member) {
      const QString path = QDir::cleanPath(root + QLatin1Char('/') + member.name);
      if (!path.startsWith(root + QLatin1Char('/'))) {
        if (refused)
          refused->append(member.name);
        return true;
      }
      // A folder on the way that is a link would lead outside.
      const QString folder = QFileInfo(path).absolutePath();
      if (!QDir().mkpath(folder) || QFileInfo(folder).canonicalFilePath() != folder) {
        if (refused)
          refused->append(member.name);
        return true;
      }
      QSaveFile out(path);
      if (!out.open(QIODevice::WriteOnly) || out.write(member.data) != member.data.size() || !out.commit()) {
        if (error)
          *error = tr("\"%1\" cannot be written: %2").arg(path, out.errorString());
        writeFailed = true;
        return false;
      }
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
      if (written)
        written->append(path);
      return true;
    },
    refused, error);
  return ok && !writeFailed;
}
