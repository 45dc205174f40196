#include "kvnSafeArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>

// The zip layout read here: the end record (its signature searched in the
// last 64 KiB + 22 bytes), the central directory it points to, and for each
// entry its local header and data, stored or deflated. Zip64, encrypted and
// split archives are refused. Every offset and length is checked against the
// device before it is used; inflated data never grows past the member cap and
// must match the size and CRC the directory gives.

namespace {

QString tr(const char* text)
{
  return QCoreApplication::translate("kvnSafeArchive", text);
}

quint16 u16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 u32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

struct ZipEntry
{
  QString name;
  quint16 flags = 0;
  quint16 method = 0;
  quint32 crc = 0;
  quint32 compressedSize = 0;
  quint32 size = 0;
  quint32 localOffset = 0;
  unsigned fileType = 0;  // Unix file type when the entry was made on Unix
};

class ZipReader
{
public:
  explicit ZipReader(QIODevice* device) : m_device(device) {}

  bool open(QString* error)
  {
    if (!m_device || !m_device->isOpen() || m_device->isSequential())
      return fail(error, tr("not a zip archive"));
    const qint64 size = m_device->size();
    if (size < 22)
      return fail(error, tr("not a zip archive"));
    const qint64 tail = qMin<qint64>(size, 65535 + 22);
    QByteArray end;
    if (!readAt(size - tail, tail, end))
      return fail(error, tr("not a zip archive"));
    const uchar* p = reinterpret_cast<const uchar*>(end.constData());
    int at = -1;
    for (int i = int(tail) - 22; i >= 0; --i)
      if (u32(p + i) == 0x06054b50u) {
        at = i;
        break;
      }
    if (at < 0)
      return fail(error, tr("not a zip archive"));
    const quint16 disk = u16(p + at + 4), cdDisk = u16(p + at + 6);
    const quint16 count = u16(p + at + 10);
    const quint32 cdSize = u32(p + at + 12), cdOffset = u32(p + at + 16);
    if (disk != 0 || cdDisk != 0 || cdOffset == 0xFFFFFFFFu || count == 0xFFFF)
      return fail(error, tr("split and zip64 archives are not read"));
    if (qint64(cdOffset) + cdSize > size)
      return fail(error, tr("the archive is damaged"));
    QByteArray directory;
    if (!readAt(cdOffset, cdSize, directory))
      return fail(error, tr("the archive is damaged"));
    const uchar* d = reinterpret_cast<const uchar*>(directory.constData());
    int pos = 0;
    for (int i = 0; i < count; ++i) {
      if (i >= kKvnArchiveMaxMembers)
        return fail(error, tr("the archive has more than %1 members").arg(kKvnArchiveMaxMembers));
      if (pos + 46 > directory.size() || u32(d + pos) != 0x02014b50u)
        return fail(error, tr("the archive is damaged"));
      ZipEntry e;
      const quint16 madeBy = u16(d + pos + 4);
      e.flags = u16(d + pos + 8);
      e.method = u16(d + pos + 10);
      e.crc = u32(d + pos + 16);
      e.compressedSize = u32(d + pos + 20);
      e.size = u32(d + pos + 24);
      const int nameLength = u16(d + pos + 28), extraLength = u16(d + pos + 30), commentLength = u16(d + pos + 32);
      const quint32 external = u32(d + pos + 38);
      e.localOffset = u32(d + pos + 42);
      if (pos + 46 + nameLength + extraLength + commentLength > directory.size())
        return fail(error, tr("the archive is damaged"));
      const QByteArray rawName(directory.constData() + pos + 46, nameLength);
      e.name = (e.flags & 0x800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
      if (rawName.contains('\0'))
        e.name = QStringLiteral("\\0");  // never a safe name
      if ((madeBy >> 8) == 3)
        e.fileType = (external >> 16) & S_IFMT;
      m_entries.append(e);
      pos += 46 + nameLength + extraLength + commentLength;
    }
    return true;
  }

  const QVector<ZipEntry>& entries() const { return m_entries; }

  // The entry's bytes, at most maxBytes of them.
  bool data(const ZipEntry& e, qint64 maxBytes, QByteArray& out, QString* error)
  {
    out.clear();
    if (e.flags & 0x1)
      return fail(error, tr("the member \"%1\" is encrypted").arg(e.name));
    if (e.size > maxBytes)
      return fail(error, tr("the member \"%1\" is larger than %2 MB").arg(e.name).arg(maxBytes >> 20));
    QByteArray local;
    if (!readAt(e.localOffset, 30, local) || u32(reinterpret_cast<const uchar*>(local.constData())) != 0x04034b50u)
      return fail(error, tr("the member \"%1\" is damaged").arg(e.name));
    const uchar* l = reinterpret_cast<const uchar*>(local.constData());
    const qint64 dataAt = qint64(e.localOffset) + 30 + u16(l + 26) + u16(l + 28);
    QByteArray packed;
    if (!readAt(dataAt, e.compressedSize, packed))
      return fail(error, tr("the member \"%1\" is damaged").arg(e.name));
    if (e.method == 0) {
      out = packed;
    } else if (e.method == 8) {
      if (!inflateCapped(packed, e.size, out))
        return fail(error, tr("the member \"%1\" is damaged").arg(e.name));
    } else {
      return fail(error, tr("the member \"%1\" uses a compression this program does not read").arg(e.name));
    }
    if (quint32(out.size()) != e.size ||
        quint32(crc32(0, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size()))) != e.crc) {
      out.clear();
      return fail(error, tr("the member \"%1\" is damaged").arg(e.name));
    }
    return true;
  }

private:
  static bool fail(QString* error, const QString& text)
  {
    if (error)
      *error = text;
    return false;
  }

  bool readAt(qint64 offset, qint64 length, QByteArray& out)
  {
    if (offset < 0 || length < 0 || offset + length > m_device->size() || !m_device->seek(offset))
      return false;
    out = m_device->read(length);
    return out.size() == length;
  }

  // Raw deflate into exactly the size the directory gives; more is damage.
  static bool inflateCapped(const QByteArray& packed, quint32 size, QByteArray& out)
  {
    out.resize(int(size));
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
      return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    char spare = 0;
    z.next_out = size ? reinterpret_cast<Bytef*>(out.data()) : reinterpret_cast<Bytef*>(&spare);
    z.avail_out = size ? uInt(size) : 0;
    int result = inflate(&z, Z_FINISH);
    if (result == Z_BUF_ERROR && z.avail_out == 0 && size) {
      // Full: the stream must end here, with nothing more to write.
      z.next_out = reinterpret_cast<Bytef*>(&spare);
      z.avail_out = 1;
      result = inflate(&z, Z_FINISH);
      if (z.avail_out == 0)
        result = Z_DATA_ERROR;
    }
    inflateEnd(&z);
    return result == Z_STREAM_END && z.total_out == size;
  }

  QIODevice* m_device;
  QVector<ZipEntry> m_entries;
};

bool isLinkOrDevice(const ZipEntry& e)
{
  return e.fileType != 0 && e.fileType != S_IFREG && e.fileType != S_IFDIR;
}

bool readAll(ZipReader& zip, const std::function<bool(const kvnArchiveMember&)>& visitor, QStringList* refused,
             QString* error, const QString& onlyName = QString(), qint64 maxMember = kKvnArchiveMaxMemberBytes)
{
  qint64 total = 0;
  for (const ZipEntry& e : zip.entries()) {
    if (e.name.endsWith(QLatin1Char('/')) && e.size == 0 && !isLinkOrDevice(e))
      continue;  // a folder
    if (!onlyName.isEmpty() && e.name != onlyName)
      continue;
    if (!kvnIsSafeArchiveMemberName(e.name) || isLinkOrDevice(e)) {
      if (refused)
        refused->append(e.name);
      continue;
    }
    total += e.size;
    if (total > kKvnArchiveMaxTotalBytes) {
      if (error)
        *error = tr("the archive unpacks to more than %1 MB").arg(kKvnArchiveMaxTotalBytes >> 20);
      return false;
    }
    kvnArchiveMember member;
    member.name = e.name;
    if (!zip.data(e, maxMember, member.data, error))
      return false;
    if (!visitor(member))
      return true;
  }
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
  ZipReader zip(device);
  return zip.open(error) && readAll(zip, visitor, refused, error);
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
  ZipReader zip(&file);
  if (!zip.open(nullptr))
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
      // The target folder is fresh and its owner removes it on failure, so a
      // member is written in place; a link there is never followed.
      const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                            0644);
      bool complete = fd >= 0;
      for (qint64 done = 0; complete && done < member.data.size();) {
        const ssize_t n = ::write(fd, member.data.constData() + done, size_t(member.data.size() - done));
        if (n < 0 && errno == EINTR)
          continue;
        complete = n > 0;
        done += complete ? n : 0;
      }
      const int saved = errno;
      if (fd >= 0 && ::close(fd) != 0)
        complete = false;
      if (!complete) {
        if (error)
          *error = tr("\"%1\" cannot be written: %2").arg(path, QString::fromLocal8Bit(strerror(saved)));
        writeFailed = true;
        return false;
      }
      ::fchmodat(AT_FDCWD, QFile::encodeName(path).constData(), 0644, 0);
      if (written)
        written->append(path);
      return true;
    },
    refused, error);
  return ok && !writeFailed;
}
