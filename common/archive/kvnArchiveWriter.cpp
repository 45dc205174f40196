/*
 * Writes zip archives and lists the folder trees that go into them. kvnWriteArchive takes the
 * paths one by one: it writes a provisional local header, streams the data behind it, then goes
 * back and overwrites the header with the CRC and sizes now known. Alongside, it gathers the
 * central directory in memory and appends it, with the end record, after the last entry. All of it
 * goes through one QSaveFile, whose commit puts the archive in place. The two listing functions
 * return relative paths in the form the writer takes, a folder marked by a trailing "/".
 */
#include "kvnArchiveWriter.h"

#include "OdWriteFailure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zlib.h>

#include <cstring>
#include <initializer_list>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnSafeArchive", text); }

const qint64 kBlock = 1 << 20;
// In a 32-bit field this value means "look in the zip64 extra field", so a real value equal to it
// needs zip64 too; hence the tests with >=.
const quint32 kMax32 = 0xFFFFFFFFu;
const int kMaxDepth = 256;

// Zip numbers are little-endian. The shifts put the low byte first on any host: 0x0800 becomes 00
// 08.
void put16(QByteArray& out, quint16 v)
{
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}

void put32(QByteArray& out, quint32 v)
{
  for (int i = 0; i < 4; ++i)
    out.append(char((v >> (8 * i)) & 0xFF));
}

void put64(QByteArray& out, quint64 v)
{
  for (int i = 0; i < 8; ++i)
    out.append(char((v >> (8 * i)) & 0xFF));
}

bool isCompressedKind(const QString& name)
{
  static const char* const suffixes[] = {"jpg", "jpeg", "png", "zip", "gz", "7z", "mp4", "kvnobj", "pak", "webp"};
  // Only the last suffix counts, in lower case: "a.tar.GZ" gives "gz" and is stored.
  const QString suffix = QFileInfo(name).suffix().toLower();
  for (const char* s : suffixes)
    if (suffix == QLatin1String(s))
      return true;
  return false;
}

// MS-DOS time and date of a moment.
void dosTime(const QDateTime& when, quint16& time, quint16& date)
{
  // DOS dates start in 1980; an invalid or earlier moment becomes 1 January 1980.
  const QDateTime t = when.isValid() && when.date().year() >= 1980 ? when : QDateTime(QDate(1980, 1, 1), QTime(0, 0));
  // Seconds are kept in steps of two: 13:45:31 gives 26624 + 1440 + 15 = 28079.
  time = quint16((t.time().hour() << 11) | (t.time().minute() << 5) | (t.time().second() / 2));
  date = quint16(((t.date().year() - 1980) << 9) | (t.date().month() << 5) | t.date().day());
}

bool fail(QString* error, const QString& text)
{
  if (error)
    *error = text;
  return false;
}

// What the headers state about an entry's data. A folder keeps the zeros.
struct Written
{
  quint16 method = 0;
  quint32 crc = 0;
  quint64 packed = 0;
  quint64 size = 0;
};

// Copies the file into the archive, deflated when asked, in blocks. When
// deflating does not make it smaller, the data is written again stored.
bool writeData(QFile& in, QSaveFile& out, bool deflateIt, Written& w)
{
  QByteArray block, packed(int(kBlock + 1024), '\0');
  z_stream z;
  std::memset(&z, 0, sizeof(z));
  // Negative window bits make zlib write raw deflate data, without its own header and checksum, as
  // zip requires.
  if (deflateIt && deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  uLong crc = crc32(0, nullptr, 0);
  quint64 size = 0, written = 0;
  bool ok = true;
  for (bool last = false; ok && !last;)
  {
    block = in.read(kBlock);
    // An empty block comes at the end of the file as well as on a read error; only error() tells
    // them apart. The loop is left by break so that deflateEnd below still runs.
    if (block.isEmpty() && in.error() != QFileDevice::NoError)
    {
      ok = false;
      break;
    }
    // A file of exactly 1 MiB fills the first block, so a second, empty read sets last. An empty
    // file takes one pass. Either way deflate gets its Z_FINISH.
    last = block.size() < kBlock && in.atEnd();
    crc = crc32(crc, reinterpret_cast<const Bytef*>(block.constData()), uInt(block.size()));
    size += quint64(block.size());
    if (!deflateIt)
    {
      ok = out.write(block) == block.size();
      written += quint64(block.size());
      continue;
    }
    z.next_in = reinterpret_cast<Bytef*>(block.data());
    z.avail_in = uInt(block.size());
    int result;
    // A full output buffer may mean that more is waiting, so deflate is called again; for the last
    // block, until it reports the end of the stream.
    do
    {
      z.next_out = reinterpret_cast<Bytef*>(packed.data());
      z.avail_out = uInt(packed.size());
      result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      const qint64 produced = qint64(packed.size()) - qint64(z.avail_out);
      // Z_BUF_ERROR is no failure here: it comes when the call before filled the buffer exactly
      // and nothing was left.
      if (result == Z_STREAM_ERROR || out.write(packed.constData(), produced) != produced)
        ok = false;
      written += quint64(produced);
    } while (ok && (z.avail_out == 0 || (last && result != Z_STREAM_END)));
  }
  if (deflateIt)
    deflateEnd(&z);
  if (!ok)
    return false;
  w.crc = quint32(crc);
  w.size = size;
  w.packed = written;
  w.method = deflateIt ? 8 : 0;
  return true;
}

} // namespace

QStringList kvnArchiveFilesBelow(const QString& root, bool withFolders)
{
  QStringList files;
  const QDir base(root);
  QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    // Links are tested first because isDir and isFile answer for the link's target.
    if (info.isSymLink())
      continue;
    if (info.isDir())
    {
      if (withFolders)
        files.append(base.relativeFilePath(path) + QLatin1Char('/'));
      continue;
    }
    if (!info.isFile())
      continue;
    // A file reached through a linked folder is not taken either.
    const QString canonical = info.canonicalFilePath();
    // The added "/" keeps a neighbour such as "/data/ab" from counting as below "/data/a".
    if (!canonical.startsWith(QFileInfo(root).canonicalFilePath() + QLatin1Char('/')))
      continue;
    files.append(base.relativeFilePath(path));
  }
  files.sort();
  return files;
}

QStringList kvnArchiveEntriesDepthFirst(const QString& root, const QString& excluded)
{
  QStringList entries;
  const QDir base(root);
  // Made absolute because the walk compares it with absolute paths; empty excludes nothing.
  const QString skip = excluded.isEmpty() ? QString() : QFileInfo(excluded).absoluteFilePath();
  struct Walk
  {
    const QDir& base;
    const QString& skip;
    QStringList& entries;
    void folder(const QString& path, int depth) const
    {
      // Bounds the recursion, root being depth 0.
      if (depth > kMaxDepth)
        return;
      const QDir dir(path);
      for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
      {
        if (sub.isSymLink())
          continue;
        entries.append(base.relativeFilePath(sub.absoluteFilePath()) + QLatin1Char('/'));
        folder(sub.absoluteFilePath(), depth + 1);
      }
      for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Unsorted))
        if (!file.isSymLink() && file.isFile() && file.absoluteFilePath() != skip)
          entries.append(base.relativeFilePath(file.absoluteFilePath()));
    }
  };
  Walk{base, skip, entries}.folder(base.absolutePath(), 0);
  return entries;
}

namespace {

// The fields a local header and its central directory record share, from the
// flags (names in UTF-8) to the length of the name; the sizes stand in the
// zip64 extra field where zip64 is set.
void putEntryFields(QByteArray& out, const QByteArray& name, const Written& w, bool zip64, quint16 time, quint16 date)
{
  put16(out, 0x0800);
  put16(out, w.method);
  put16(out, time);
  put16(out, date);
  put32(out, w.crc);
  put32(out, zip64 ? kMax32 : quint32(w.packed));
  put32(out, zip64 ? kMax32 : quint32(w.size));
  // The cast loses nothing: kvnWriteArchive refuses names longer than 65,535 bytes.
  put16(out, quint16(name.size()));
}

// A zip64 extra field of the values given, in the order the format reads them:
// the size, the packed size, the offset of the local header.
void putZip64Extra(QByteArray& out, std::initializer_list<quint64> values)
{
  put16(out, 0x0001);
  // The length leaves out the four bytes of id and length: two values give 16.
  put16(out, quint16(8 * values.size()));
  for (const quint64 v : values)
    put64(out, v);
}

// The local header of an entry: zip64 with its sizes in the extra field.
QByteArray localHeaderOf(const QByteArray& name, const Written& w, bool zip64, quint16 time, quint16 date)
{
  QByteArray header;
  put32(header, 0x04034b50u);
  put16(header, zip64 ? 45 : 20);
  putEntryFields(header, name, w, zip64, time, date);
  // Four bytes of id and length plus two values of 8; it must agree with the extra field appended
  // below.
  put16(header, zip64 ? 20 : 0);
  header.append(name);
  if (zip64)
    putZip64Extra(header, {w.size, w.packed});
  return header;
}

// The entry's record of the central directory, the offset of its local header
// in a zip64 extra field where it does not fit 32 bits.
void appendDirectoryEntry(QByteArray& directory, const QByteArray& name, const Written& w, bool zip64, bool folder,
                          quint64 offset, quint16 time, quint16 date)
{
  const bool offset64 = zip64 || offset >= kMax32;
  put32(directory, 0x02014b50u);
  put16(directory, (3 << 8) | 45);  // made on Unix
  put16(directory, zip64 || offset64 ? 45 : 20);
  putEntryFields(directory, name, w, zip64, time, date);
  // 4 + 3 * 8 = 28 for all three values, 4 + 8 = 12 for the offset alone.
  put16(directory, zip64 ? 28 : offset64 ? 12 : 0);
  put16(directory, 0);
  put16(directory, 0);
  put16(directory, 0);
  // The upper 16 bits hold the Unix type and mode, the lower ones the DOS attributes, where 0x10
  // marks a folder.
  put32(directory, (folder ? quint32(040755) << 16 | 0x10 : quint32(0100644) << 16));  // a folder 0755, a file 0644
  put32(directory, offset64 ? kMax32 : quint32(offset));
  directory.append(name);
  if (zip64)
    putZip64Extra(directory, {w.size, w.packed, offset});
  else if (offset64)
    putZip64Extra(directory, {offset});
}

// The end of the central directory of count entries, with its zip64 record
// and locator where a count, size or offset does not fit.
QByteArray endOfDirectory(quint64 count, quint64 directoryAt, quint64 directorySize, bool forceZip64)
{
  const bool zip64End = forceZip64 || count >= 0xFFFF || directoryAt >= kMax32 || directorySize >= kMax32;
  QByteArray end;
  if (zip64End)
  {
    // The zip64 record directly follows the directory; the locator must name this position.
    const quint64 recordAt = directoryAt + directorySize;
    put32(end, 0x06064b50u);
    // The bytes of the record after this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    put64(end, 44);
    put16(end, (3 << 8) | 45);
    put16(end, 45);
    put32(end, 0);
    put32(end, 0);
    put64(end, count);
    put64(end, count);
    put64(end, directorySize);
    put64(end, directoryAt);
    put32(end, 0x07064b50u);
    put32(end, 0);
    put64(end, recordAt);
    put32(end, 1);
  }
  put32(end, 0x06054b50u);
  put16(end, 0);
  put16(end, 0);
  put16(end, zip64End ? 0xFFFF : quint16(count));
  put16(end, zip64End ? 0xFFFF : quint16(count));
  put32(end, zip64End ? kMax32 : quint32(directorySize));
  put32(end, zip64End ? kMax32 : quint32(directoryAt));
  put16(end, 0);
  return end;
}

} // namespace

bool kvnWriteArchive(const QString& archivePath, const QString& root, const QStringList& files, QString* error,
                     const kvnArchiveWriteOptions& options)
{
  QSaveFile out(archivePath);
  if (!out.open(QIODevice::WriteOnly))
    return fail(error, tr("%1 cannot be written").arg(QDir::toNativeSeparators(archivePath)));
  // Cancels the save file before reporting, so that the target is not replaced.
  auto failWriting = [&](const QString& text) {
    out.cancelWriting();
    return fail(error, text);
  };
  // The system's reason, where it gave one: a full disk says so.
  const auto because = [&out](const QString& text) {
    const QString reason = odWriteFailureReason(out);
    return reason.isEmpty() ? text : tr("%1: %2").arg(text, reason);
  };
  const QString cannotWriteText = tr("%1 cannot be written").arg(QDir::toNativeSeparators(archivePath));
  const auto cannotWrite = [&] { return because(cannotWriteText); };
  const QDir base(root);
  QByteArray directory;
  for (int index = 0; index < files.size(); ++index)
  {
    const QString& relative = files[index];
    if (options.progress)
      options.progress(index, int(files.size()), relative);
    const bool folder = relative.endsWith(QLatin1Char('/'));
    const QString path = base.absoluteFilePath(relative);
    const QFileInfo info(folder ? path.left(path.size() - 1) : path);
    if (info.isSymLink() || (folder ? !info.isDir() : !info.isFile()) || relative.startsWith(QLatin1String("../")) ||
        relative.contains(QLatin1String("/../")) || QDir::isAbsolutePath(relative))
      return failWriting(tr("%1 is not a plain file of the folder").arg(relative));
    QFile file(path);
    if (!folder && !file.open(QIODevice::ReadOnly))
      return failWriting(tr("%1 cannot be read").arg(QDir::toNativeSeparators(path)));
    const QByteArray name = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')).toUtf8();
    // The header holds the length in 16 bits, counted in UTF-8 bytes rather than characters.
    if (name.size() > 0xFFFF)
      return failWriting(tr("%1: the name is too long").arg(relative));
    quint16 time = 0, date = 0;
    dosTime(info.lastModified(), time, date);
    const quint64 offset = quint64(out.pos());
    // Zip64 where a size or this entry's offset may not fit 32 bits.
    const bool zip64 = options.forceZip64 || (!folder && quint64(info.size()) >= 0xFFFF0000ull) || offset >= kMax32;
    const bool deflateIt = !folder && (options.deflateAll || !isCompressedKind(relative));

    const auto localHeader = [&](const Written& w) { return localHeaderOf(name, w, zip64, time, date); };
    Written w;
    w.method = deflateIt ? 8 : 0;
    // Reserves the header's room. Its length depends only on the name and zip64, so the final
    // header covers it exactly.
    const QByteArray placeholder = localHeader(w);
    if (out.write(placeholder) != placeholder.size())
      return failWriting(cannotWrite());
    const qint64 dataStart = out.pos();
    if (!folder)
    {
      if (!writeData(file, out, deflateIt, w))
        return failWriting(because(tr("%1 cannot be archived").arg(QDir::toNativeSeparators(path))));
      // The zip64 choice rested on the size read earlier, so a file that grew or shrank since is
      // refused.
      if (w.size != quint64(info.size()))
        return failWriting(tr("%1 changed while it was archived").arg(QDir::toNativeSeparators(path)));
      // Deflating did not help: the file goes in stored.
      if (w.method == 8 && !options.deflateAll && w.packed >= w.size)
      {
        // Both files go back to the start of the data, and writeData fills w anew with method 0.
        // The resize cuts what the longer deflated attempt left: 100 bytes deflated to 105 would
        // leave 5 stray ones.
        if (!out.seek(dataStart) || !file.seek(0) || !writeData(file, out, false, w) ||
            !out.resize(dataStart + qint64(w.packed)))
          return failWriting(cannotWrite());
      }
      if (!zip64 && (w.packed >= kMax32 || w.size >= kMax32))
        return failWriting(tr("%1 is too large for the archive").arg(QDir::toNativeSeparators(path)));
    }
    const qint64 end = out.pos();
    const QByteArray header = localHeader(w);
    // Returning to the end matters: the next entry starts at the current position.
    if (!out.seek(qint64(offset)) || out.write(header) != header.size() || !out.seek(end))
      return failWriting(cannotWrite());

    appendDirectoryEntry(directory, name, w, zip64, folder, offset, time, date);
  }
  const quint64 directoryAt = quint64(out.pos());
  const quint64 count = quint64(files.size());
  const QByteArray end = endOfDirectory(count, directoryAt, quint64(directory.size()), options.forceZip64);
  // The directory must stand at directoryAt, straight after the last entry, and the end record
  // behind it. Without a successful commit the temporary file is discarded.
  if (out.write(directory) != directory.size() || out.write(end) != end.size() || !out.commit())
    return fail(error, cannotWrite());
  return true;
}
