#include "kvnSafeArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <sys/stat.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

// The zip layout read here: the end record (its signature searched in the
// last 64 KiB + 22 bytes) and, where its fields overflow, the Zip64 end record
// its locator points to; the central directory; for each entry its local
// header and data, stored or deflated, with Zip64 sizes and offsets from the
// entry's extra field. Encrypted and split archives are refused. Every offset,
// length and count is checked against the device before it is used; inflated
// data never grows past the size the directory gives and must match it and
// its CRC.

namespace {

QString tr(const char* text)
{
  return QCoreApplication::translate("kvnSafeArchive", text);
}

// A member name as the texts show it: each control character spelt "\xNN",
// so that no name can steer the terminal that prints it.
QString shown(const QString& name)
{
  QString out;
  out.reserve(name.size());
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      out += c;
  return out;
}

const qint64 kBlock = 1 << 20;

quint16 u16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 u32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }
quint64 u64(const uchar* p) { return quint64(u32(p)) | (quint64(u32(p + 4)) << 32); }

struct ZipEntry
{
  QString name;
  quint16 flags = 0;
  quint16 method = 0;
  quint32 crc = 0;
  quint64 compressedSize = 0;
  quint64 size = 0;
  quint64 localOffset = 0;
  quint64 dataOffset = 0;  // after the local header, its name and its extra field
  unsigned fileType = 0;  // Unix file type when the entry was made on Unix
  unsigned mode = 0;      // Unix permission bits then
};

class ZipReader
{
public:
  explicit ZipReader(QIODevice* device, int maxMembers = kKvnArchiveMaxMembers)
    : m_device(device), m_maxMembers(maxMembers)
  {
  }

  // Reads the directory. With damage given, a damaged archive is read as far
  // as it can be: the directory of an earlier end record when the last one
  // names none that ends there (bytes appended), else the directory's entries
  // found by their signature and the members by their local headers; each
  // problem is listed in damage.
  bool open(QString* error, QStringList* damage = nullptr)
  {
    if (!m_device || !m_device->isOpen() || m_device->isSequential())
      return fail(error, tr("not a zip archive"));
    const qint64 size = m_device->size();
    const qint64 tail = qMin<qint64>(size, 65535 + 22);
    QByteArray end;
    if (size < 22 || !readAt(size - tail, tail, end))
      return damage ? recover(error, damage, tr("it has no directory")) : fail(error, tr("not a zip archive"));
    const uchar* p = reinterpret_cast<const uchar*>(end.constData());
    // The end records, last first: the first whose directory ends where it
    // starts is the archive's; bytes after it are no part of the archive.
    int last = -1;
    for (int i = int(tail) - 22; i >= 0; --i) {
      if (u32(p + i) != 0x06054b50u)
        continue;
      if (last < 0)
        last = i;
      QString reason;
      bool whole = false;
      m_entries.clear();
      if (readDirectory(p + i, size - tail + i, &reason, &whole) && whole) {
        const qint64 after = size - (size - tail + i + 22 + u16(p + i + 20));
        if (damage && after > 0)
          damage->append(tr("%1 bytes after the end of the archive are not read").arg(after));
        return true;
      }
      if (m_refused)
        return fail(error, reason);
    }
    if (damage)
      return recover(error, damage, last < 0 ? tr("it has no directory") : tr("its directory is damaged"));
    if (last < 0)
      return fail(error, tr("not a zip archive"));
    // No end record of a directory that ends there: the last one, as far as
    // it reads.
    m_entries.clear();
    bool whole = false;
    return readDirectory(p + last, size - tail + last, error, &whole);
  }

  const QVector<ZipEntry>& entries() const { return m_entries; }

  // Streams the entry's bytes to the sink in blocks; at most maxBytes of them.
  bool stream(const ZipEntry& e, qint64 maxBytes, const std::function<bool(const char*, qint64)>& sink,
              QString* error)
  {
    if (e.flags & 0x1)
      return fail(error, tr("the member \"%1\" is encrypted").arg(shown(e.name)));
    if (e.size > quint64(maxBytes))
      return fail(error, tr("the member \"%1\" is larger than %2 MB").arg(shown(e.name)).arg(maxBytes >> 20));
    if (e.method != 0 && e.method != 8)
      return fail(error, tr("the member \"%1\" uses a compression this program does not read").arg(shown(e.name)));
    const QString damaged = tr("the member \"%1\" is damaged").arg(shown(e.name));
    const quint64 dataAt = e.dataOffset;
    const quint64 fileSize = quint64(m_device->size());
    if (dataAt > fileSize || e.compressedSize > fileSize - dataAt)
      return fail(error, damaged);
    if (e.method == 0 && e.compressedSize != e.size)
      return fail(error, damaged);

    z_stream z;
    std::memset(&z, 0, sizeof(z));
    if (e.method == 8 && inflateInit2(&z, -MAX_WBITS) != Z_OK)
      return fail(error, damaged);
    QByteArray packed, plain(int(kBlock), '\0');
    uLong crc = crc32(0, nullptr, 0);
    quint64 produced = 0, consumed = 0;
    bool ok = true, ended = e.method == 0;
    // One call of the inflater into the block; output past the stated size,
    // or no progress where some was due, is damage.
    auto inflateBlock = [&](int flush) {
      z.next_out = reinterpret_cast<Bytef*>(plain.data());
      z.avail_out = uInt(plain.size());
      const int result = inflate(&z, flush);
      const qint64 got = qint64(plain.size()) - qint64(z.avail_out);
      const bool progressed = result == Z_STREAM_END || (result == Z_OK && flush == Z_NO_FLUSH) ||
                              ((result == Z_OK || result == Z_BUF_ERROR) && got > 0);
      if (!progressed || produced + quint64(got) > e.size)
        return false;
      produced += quint64(got);
      crc = crc32(crc, reinterpret_cast<const Bytef*>(plain.constData()), uInt(got));
      ended = result == Z_STREAM_END;
      return got == 0 || sink(plain.constData(), got);
    };
    while (ok && consumed < e.compressedSize) {
      const qint64 length = qint64(qMin<quint64>(quint64(kBlock), e.compressedSize - consumed));
      if (!readAt(qint64(dataAt + consumed), length, packed)) {
        ok = false;
        break;
      }
      consumed += quint64(length);
      if (e.method == 0) {
        produced += quint64(length);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(packed.constData()), uInt(length));
        ok = sink(packed.constData(), length);
        continue;
      }
      z.next_in = reinterpret_cast<Bytef*>(packed.data());
      z.avail_in = uInt(length);
      while (ok && !ended && z.avail_in > 0)
        ok = inflateBlock(Z_NO_FLUSH);
      if (ended && z.avail_in > 0)
        ok = false;  // data after the end of the stream
    }
    // Output still held by the inflater once all input is in.
    while (ok && !ended && e.method == 8)
      ok = inflateBlock(Z_FINISH);
    if (e.method == 8)
      inflateEnd(&z);
    if (!ok || !ended || produced != e.size || quint32(crc) != e.crc)
      return fail(error, damaged);
    return true;
  }

  // The entry's bytes in memory, at most maxBytes of them.
  bool data(const ZipEntry& e, qint64 maxBytes, QByteArray& out, QString* error)
  {
    out.clear();
    if (e.size > quint64(maxBytes) || e.size > quint64(std::numeric_limits<int>::max()))
      return fail(error, tr("the member \"%1\" is larger than %2 MB").arg(shown(e.name)).arg(maxBytes >> 20));
    out.reserve(int(e.size));
    const bool ok = stream(
      e, maxBytes,
      [&](const char* bytes, qint64 length) {
        out.append(bytes, int(length));
        return true;
      },
      error);
    if (!ok)
      out.clear();
    return ok;
  }

private:
  // The directory the end record at endAt names; whole when it ends just
  // where the end record (or its Zip64 record) starts.
  bool readDirectory(const uchar* p, qint64 endAt, QString* error, bool* whole)
  {
    const qint64 size = m_device->size();
    const quint16 disk = u16(p + 4), cdDisk = u16(p + 6);
    quint64 count = u16(p + 10);
    quint64 cdSize = u32(p + 12), cdOffset = u32(p + 16);
    quint64 directoryEnd = quint64(endAt);
    if (disk != 0 || cdDisk != 0)
      return fail(error, tr("split archives are not read"));
    if (count == 0xFFFF || cdSize == 0xFFFFFFFFu || cdOffset == 0xFFFFFFFFu) {
      // The Zip64 end record, through its locator just before the end record.
      QByteArray locator, record;
      if (endAt < 20 || !readAt(endAt - 20, 20, locator))
        return fail(error, tr("the archive is damaged"));
      const uchar* l = reinterpret_cast<const uchar*>(locator.constData());
      const quint64 recordAt = u64(l + 8);
      if (u32(l) != 0x07064b50u || u32(l + 4) != 0 || u32(l + 16) > 1 || recordAt > quint64(endAt - 20) ||
          !readAt(qint64(recordAt), 56, record))
        return fail(error, tr("the archive is damaged"));
      const uchar* r = reinterpret_cast<const uchar*>(record.constData());
      if (u32(r) != 0x06064b50u || u32(r + 16) != 0 || u32(r + 20) != 0 || u64(r + 24) != u64(r + 32))
        return fail(error, tr("the archive is damaged"));
      count = u64(r + 32);
      cdSize = u64(r + 40);
      cdOffset = u64(r + 48);
      directoryEnd = recordAt;
      if (cdOffset > recordAt || cdSize > recordAt - cdOffset)
        return fail(error, tr("the archive is damaged"));
    }
    if (cdOffset > quint64(size) || cdSize > quint64(size) - cdOffset)
      return fail(error, tr("the archive is damaged"));
    *whole = cdOffset + cdSize == directoryEnd;
    // Every entry takes at least 46 bytes of the directory.
    if (count > cdSize / 46 + 1)
      return fail(error, tr("the archive is damaged"));
    if (count > quint64(m_maxMembers)) {
      m_refused = true;
      return fail(error, tr("the archive has more than %1 members").arg(m_maxMembers));
    }
    QByteArray directory;
    if (!readAt(qint64(cdOffset), qint64(cdSize), directory))
      return fail(error, tr("the archive is damaged"));
    const uchar* d = reinterpret_cast<const uchar*>(directory.constData());
    qint64 pos = 0;
    m_entries.reserve(int(count));
    for (quint64 i = 0; i < count; ++i) {
      ZipEntry e;
      const qint64 length = readCentralRecord(d + pos, directory.size() - pos, e);
      if (length < 0)
        return fail(error, tr("the archive is damaged"));
      if (e.localOffset >= quint64(size) || !readDataOffset(e))
        return fail(error, tr("the member \"%1\" is damaged").arg(shown(e.name)));
      m_entries.append(e);
      pos += length;
    }
    return noOverlap(cdOffset, error);
  }

  // One record of the directory at d (left bytes there); its length, or -1
  // when it is none or does not fit.
  static qint64 readCentralRecord(const uchar* d, qint64 left, ZipEntry& e)
  {
    if (left < 46 || u32(d) != 0x02014b50u)
      return -1;
    const quint16 madeBy = u16(d + 4);
    e.flags = u16(d + 8);
    e.method = u16(d + 10);
    e.crc = u32(d + 16);
    e.compressedSize = u32(d + 20);
    e.size = u32(d + 24);
    const int nameLength = u16(d + 28), extraLength = u16(d + 30), commentLength = u16(d + 32);
    const quint32 external = u32(d + 38);
    e.localOffset = u32(d + 42);
    if (46 + nameLength + extraLength + commentLength > left)
      return -1;
    setName(e, QByteArray(reinterpret_cast<const char*>(d) + 46, nameLength));
    if ((madeBy >> 8) == 3) {
      e.fileType = (external >> 16) & S_IFMT;
      e.mode = (external >> 16) & 07777;
    }
    if (!readZip64Extra(d + 46 + nameLength, extraLength, e))
      return -1;
    return 46 + nameLength + extraLength + commentLength;
  }

  static void setName(ZipEntry& e, const QByteArray& rawName)
  {
    e.name = (e.flags & 0x800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
    if (rawName.contains('\0'))
      e.name = QStringLiteral("\\0");  // never a safe name
  }

  // The position of the next signature at or after from, or -1; the file is
  // read once in blocks however many signatures are asked for.
  qint64 findSignature(quint32 signature, qint64 from)
  {
    const char key[4] = {char(signature & 0xFF), char((signature >> 8) & 0xFF), char((signature >> 16) & 0xFF),
                         char(signature >> 24)};
    const QByteArray wanted(key, 4);
    const qint64 size = m_device->size();
    for (qint64 at = qMax<qint64>(from, 0); at + 4 <= size;) {
      if (at < m_scanAt || at + 4 > m_scanAt + m_scan.size()) {
        m_scanAt = at;
        if (!readAt(at, qMin<qint64>(kBlock, size - at), m_scan)) {
          m_scan.clear();
          return -1;
        }
      }
      const int found = m_scan.indexOf(wanted, int(at - m_scanAt));
      if (found >= 0)
        return m_scanAt + found;
      at = m_scanAt + m_scan.size() - 3;
    }
    return -1;
  }

  // A damaged archive read as far as it can be: the members from their local
  // headers in file order, with what the directory's entries found by their
  // signature add (the Unix kind and mode, sizes a header leaves to a
  // trailing record).
  bool recover(QString* error, QStringList* damage, const QString& why)
  {
    m_entries.clear();
    const qint64 size = m_device->size();
    QMap<quint64, ZipEntry> central;
    int tried = 0;
    for (qint64 at = findSignature(0x02014b50u, 0); at >= 0 && tried++ < 2 * m_maxMembers;
         at = findSignature(0x02014b50u, at + 4)) {
      QByteArray fixed, record;
      if (!readAt(at, 46, fixed))
        break;
      const uchar* f = reinterpret_cast<const uchar*>(fixed.constData());
      if (!readAt(at, qMin<qint64>(46 + u16(f + 28) + u16(f + 30) + u16(f + 32), size - at), record))
        break;
      ZipEntry e;
      if (readCentralRecord(reinterpret_cast<const uchar*>(record.constData()), record.size(), e) > 0 &&
          e.localOffset < quint64(size) && !central.contains(e.localOffset))
        central.insert(e.localOffset, e);
    }
    int unknownSize = 0;
    QStringList cut;
    for (qint64 at = findSignature(0x04034b50u, 0); at >= 0; at = findSignature(0x04034b50u, at)) {
      QByteArray local;
      if (!readAt(at, 30, local))
        break;
      const uchar* l = reinterpret_cast<const uchar*>(local.constData());
      ZipEntry e;
      e.flags = u16(l + 6);
      e.method = u16(l + 8);
      e.crc = u32(l + 14);
      e.compressedSize = u32(l + 18);
      e.size = u32(l + 22);
      e.localOffset = quint64(at);
      const int nameLength = u16(l + 26), extraLength = u16(l + 28);
      QByteArray rest;
      if (!readAt(at + 30, nameLength + extraLength, rest)) {
        at += 4;
        continue;
      }
      setName(e, rest.left(nameLength));
      e.dataOffset = quint64(at) + 30 + quint64(nameLength + extraLength);
      const auto fromDirectory = central.constFind(e.localOffset);
      if (fromDirectory != central.constEnd() && fromDirectory->name == e.name) {
        e = *fromDirectory;
        e.dataOffset = quint64(at) + 30 + quint64(nameLength + extraLength);
      } else if (!readZip64Extra(reinterpret_cast<const uchar*>(rest.constData()) + nameLength, extraLength, e) ||
                 ((e.flags & 0x8) && e.compressedSize == 0 && e.size == 0 && !e.name.endsWith(QLatin1Char('/')))) {
        // Its sizes stand in a record after its data: where it ends is not known.
        ++unknownSize;
        at += 4;
        continue;
      }
      if (e.compressedSize > quint64(size) - e.dataOffset) {
        cut.append(e.name);
        at += 4;
        continue;
      }
      if (m_entries.size() >= m_maxMembers)
        return fail(error, tr("the archive has more than %1 members").arg(m_maxMembers));
      m_entries.append(e);
      // The next member starts after this one's data.
      at = qint64(e.dataOffset + e.compressedSize);
    }
    for (const QString& name : cut)
      damage->append(tr("the member \"%1\" is cut short").arg(shown(name)));
    if (m_entries.isEmpty())
      return fail(error, cut.isEmpty() ? tr("not a zip archive") : damage->join(QStringLiteral("; ")));
    damage->prepend(tr("%1; %2 members are read from their own headers").arg(why).arg(m_entries.size()));
    if (unknownSize > 0)
      damage->append(tr("%1 members whose size is not known are left out").arg(unknownSize));
    return noOverlap(quint64(size), error);
  }

  // Where the entry's data starts, from its local header: the 30 fixed bytes,
  // then the name and the extra field of the lengths that header states.
  bool readDataOffset(ZipEntry& e)
  {
    QByteArray local;
    if (!readAt(qint64(e.localOffset), 30, local) || u32(reinterpret_cast<const uchar*>(local.constData())) != 0x04034b50u)
      return false;
    const uchar* l = reinterpret_cast<const uchar*>(local.constData());
    e.dataOffset = e.localOffset + 30 + u16(l + 26) + u16(l + 28);
    return true;
  }

  // Each entry's local header, name, extra field and data lie before the
  // next entry and the directory: no two members share bytes.
  bool noOverlap(quint64 directoryAt, QString* error)
  {
    QVector<int> order(m_entries.size());
    for (int i = 0; i < order.size(); ++i)
      order[i] = i;
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return m_entries[a].localOffset < m_entries[b].localOffset; });
    for (int k = 0; k < order.size(); ++k) {
      const ZipEntry& e = m_entries[order[k]];
      const quint64 end = e.dataOffset + e.compressedSize;
      if (end < e.dataOffset || end > directoryAt)
        return fail(error, tr("the member \"%1\" is damaged").arg(shown(e.name)));
      if (k + 1 < order.size() && end > m_entries[order[k + 1]].localOffset) {
        m_refused = true;
        return fail(error, tr("the members \"%1\" and \"%2\" share their data")
                             .arg(shown(e.name), shown(m_entries[order[k + 1]].name)));
      }
    }
    return true;
  }

  static bool fail(QString* error, const QString& text)
  {
    if (error)
      *error = text;
    return false;
  }

  // Zip64 values stand in the extra field in the order size, compressed
  // size, offset, each only when its 32-bit field is all ones.
  static bool readZip64Extra(const uchar* extra, int length, ZipEntry& e)
  {
    const bool needSize = e.size == 0xFFFFFFFFu, needPacked = e.compressedSize == 0xFFFFFFFFu,
               needOffset = e.localOffset == 0xFFFFFFFFu;
    if (!needSize && !needPacked && !needOffset)
      return true;
    for (int at = 0; at + 4 <= length;) {
      const quint16 id = u16(extra + at), size = u16(extra + at + 2);
      if (at + 4 + size > length)
        return false;
      if (id == 0x0001) {
        const uchar* v = extra + at + 4;
        int left = size;
        for (quint64* field : {needSize ? &e.size : nullptr, needPacked ? &e.compressedSize : nullptr,
                               needOffset ? &e.localOffset : nullptr}) {
          if (!field)
            continue;
          if (left < 8)
            return false;
          *field = u64(v);
          v += 8;
          left -= 8;
        }
        return true;
      }
      at += 4 + size;
    }
    return false;
  }

  bool readAt(qint64 offset, qint64 length, QByteArray& out)
  {
    if (offset < 0 || length < 0 || length > std::numeric_limits<int>::max() || offset > m_device->size() ||
        length > m_device->size() - offset || !m_device->seek(offset))
      return false;
    out = m_device->read(length);
    return out.size() == length;
  }

  QIODevice* m_device;
  int m_maxMembers;
  QVector<ZipEntry> m_entries;
  // Members that share their data, or too many of them: refused whole, never recovered.
  bool m_refused = false;
  // The block findSignature searches, and where it starts in the file.
  QByteArray m_scan;
  qint64 m_scanAt = 0;
};

bool isLinkOrDevice(const ZipEntry& e)
{
  return (e.fileType != 0 && e.fileType != S_IFREG && e.fileType != S_IFDIR) || (e.mode & (S_ISUID | S_ISGID));
}

bool isFolderEntry(const ZipEntry& e)
{
  return e.name.endsWith(QLatin1Char('/')) && e.size == 0 && !isLinkOrDevice(e);
}

bool readAll(ZipReader& zip, const std::function<bool(const kvnArchiveMember&)>& visitor, QStringList* refused,
             QString* error, const QString& onlyName = QString(), qint64 maxMember = kKvnArchiveMaxMemberBytes)
{
  qint64 total = 0;
  for (const ZipEntry& e : zip.entries()) {
    if (isFolderEntry(e))
      continue;
    if (!onlyName.isEmpty() && e.name != onlyName)
      continue;
    if (!kvnIsSafeArchiveMemberName(e.name) || isLinkOrDevice(e)) {
      if (refused)
        refused->append(e.name);
      continue;
    }
    total += qint64(qMin<quint64>(e.size, quint64(kKvnArchiveMaxTotalBytes) + 1));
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

namespace {

// Opens the archive at a path and hands its reader to read; false where the
// file cannot be opened or is no zip archive.
bool readFromArchive(const QString& archivePath, const std::function<bool(ZipReader&)>& read)
{
  QFile file(archivePath);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  ZipReader zip(&file);
  return zip.open(nullptr) && read(zip);
}

} // namespace

bool kvnReadArchiveMember(const QString& archivePath, const QString& memberName, QByteArray& data, qint64 maxBytes)
{
  if (!kvnIsSafeArchiveMemberName(memberName))
    return false;
  return readFromArchive(archivePath, [&](ZipReader& zip) {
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
  });
}

bool kvnReadArchiveMembers(const QString& archivePath, const QStringList& memberNames,
                           QMap<QString, QByteArray>& data, qint64 maxBytes)
{
  return readFromArchive(archivePath, [&](ZipReader& zip) {
    for (const QString& name : memberNames) {
      if (!kvnIsSafeArchiveMemberName(name))
        continue;
      const bool ok = readAll(
        zip,
        [&](const kvnArchiveMember& member) {
          data.insert(member.name, member.data);
          return false;
        },
        nullptr, nullptr, name, maxBytes);
      if (!ok)
        return false;
    }
    return true;
  });
}

namespace {

// "a/b (2).c" for "a/b.c" and the number 2: a name beside the member's own.
QString numberedName(const QString& name, int number)
{
  const int slash = name.lastIndexOf(QLatin1Char('/'));
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const int at = dot > slash + 1 ? dot : name.size();
  return name.left(at) + QStringLiteral(" (%1)").arg(number) + name.mid(at);
}

bool pathTaken(const QString& path)
{
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

bool kvnExtractArchive(const QString& archivePath, const QString& targetFolder, QStringList* written,
                       QStringList* refused, QString* error, const kvnArchiveLimits& limits,
                       const std::function<void(int, int, const QString&)>& progress, QStringList* damage)
{
  const QString root = QFileInfo(targetFolder).canonicalFilePath();
  if (root.isEmpty() || !QFileInfo(root).isDir()) {
    if (error)
      *error = tr("the target folder does not exist");
    return false;
  }
  QFile file(archivePath);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = tr("the archive cannot be opened: %1").arg(file.errorString());
    return false;
  }
  ZipReader zip(&file, limits.maxMembers);
  if (!zip.open(error, damage))
    return false;
  auto refuse = [&](const QString& name) {
    if (refused)
      refused->append(name);
  };
  // Where a name leads below the root, through folders that are no links.
  auto placeOf = [&](const QString& name, QString& path) {
    path = QDir::cleanPath(root + QLatin1Char('/') + name);
    if (!path.startsWith(root + QLatin1Char('/')))
      return false;
    const QString folder = QFileInfo(path).absolutePath();
    return QDir().mkpath(folder) && QFileInfo(folder).canonicalFilePath() == folder;
  };
  // The whole is checked against the limits before anything is written.
  qint64 total = 0;
  for (const ZipEntry& e : zip.entries()) {
    if (isFolderEntry(e))
      continue;
    if (e.size > quint64(limits.maxTotalBytes - total)) {
      if (error) {
        const quint64 most = quint64(std::numeric_limits<qint64>::max());
        quint64 sum = 0;
        for (const ZipEntry& each : zip.entries())
          sum = each.size > most - sum ? most : sum + each.size;
        *error = limits.tooLarge ? limits.tooLarge(qint64(sum))
                                 : tr("the archive unpacks to more than %1 MB").arg(limits.maxTotalBytes >> 20);
      }
      return false;
    }
    if (e.size > quint64(limits.maxMemberBytes)) {
      if (error)
        *error = tr("the member \"%1\" is larger than %2 MB").arg(shown(e.name)).arg(limits.maxMemberBytes >> 20);
      return false;
    }
    total += qint64(e.size);
  }
  const int count = zip.entries().size();
  QSet<QString> writtenHere;
  for (int index = 0; index < count; ++index) {
    const ZipEntry& e = zip.entries()[index];
    if (progress)
      progress(index, count, e.name);
    QString path;
    if (isFolderEntry(e)) {
      const QString name = e.name.left(e.name.size() - 1);
      if (!kvnIsSafeArchiveMemberName(name) || !placeOf(name, path) || QFileInfo(path).isSymLink() ||
          (QFileInfo::exists(path) && !QFileInfo(path).isDir()) || !QDir().mkpath(path)) {
        refuse(e.name);
        continue;
      }
      ::fchmodat(AT_FDCWD, QFile::encodeName(path).constData(), 0755, 0);
      continue;
    }
    if (!kvnIsSafeArchiveMemberName(e.name) || isLinkOrDevice(e) || !placeOf(e.name, path)) {
      refuse(e.name);
      continue;
    }
    // A name the archive holds again keeps the copy written first; the
    // later one is written beside it under a number.
    if (damage && writtenHere.contains(path)) {
      QString beside;
      for (int number = 2; beside.isEmpty() || pathTaken(path); ++number) {
        beside = numberedName(e.name, number);
        if (!placeOf(beside, path)) {
          path.clear();
          break;
        }
      }
      if (path.isEmpty()) {
        refuse(e.name);
        continue;
      }
      damage->append(tr("the archive holds \"%1\" more than once; a later copy is kept as \"%2\"").arg(shown(e.name), shown(beside)));
    }
    // The target folder is fresh and its owner removes it on failure, so a
    // member is written in place; a link there is never followed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          0644);
    if (fd < 0) {
      if (error)
        *error = tr("\"%1\" cannot be written: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
      return false;
    }
    int writeError = 0;
    QString readError;
    const bool streamed = zip.stream(
      e, limits.maxMemberBytes,
      [&](const char* bytes, qint64 length) {
        for (qint64 done = 0; done < length;) {
          const ssize_t n = ::write(fd, bytes + done, size_t(length - done));
          if (n < 0 && errno == EINTR)
            continue;
          if (n <= 0) {
            writeError = n < 0 ? errno : ENOSPC;
            return false;
          }
          done += n;
        }
        return true;
      },
      &readError);
    if (::close(fd) != 0 && !writeError)
      writeError = errno;
    // A member that does not read is left out of a damaged archive read as
    // far as it can be; the rest of it is still read.
    if (!streamed && !writeError && damage) {
      ::unlink(QFile::encodeName(path).constData());
      damage->append(readError);
      continue;
    }
    if (written)
      written->append(path);
    writtenHere.insert(path);
    if (writeError) {
      if (error)
        *error = tr("\"%1\" cannot be written: %2").arg(path, QString::fromLocal8Bit(strerror(writeError)));
      return false;
    }
    if (!streamed) {
      if (error)
        *error = readError;
      return false;
    }
    ::fchmodat(AT_FDCWD, QFile::encodeName(path).constData(), 0644, 0);
  }
  return true;
}
