#include "kvnArchiveWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zlib.h>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnSafeArchive", text); }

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

bool isCompressedKind(const QString& name)
{
  static const char* const suffixes[] = {"jpg", "jpeg", "png", "zip", "gz", "7z", "mp4", "kvnobj", "pak", "webp"};
  const QString suffix = QFileInfo(name).suffix().toLower();
  for (const char* s : suffixes)
    if (suffix == QLatin1String(s))
      return true;
  return false;
}

bool deflateRaw(const QByteArray& in, QByteArray& out)
{
  z_stream z = {};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  out.resize(int(deflateBound(&z, uLong(in.size()))));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(int(z.total_out));
  deflateEnd(&z);
  return result == Z_STREAM_END;
}

// MS-DOS time and date of a moment.
void dosTime(const QDateTime& when, quint16& time, quint16& date)
{
  const QDateTime t = when.isValid() && when.date().year() >= 1980 ? when : QDateTime(QDate(1980, 1, 1), QTime(0, 0));
  time = quint16((t.time().hour() << 11) | (t.time().minute() << 5) | (t.time().second() / 2));
  date = quint16(((t.date().year() - 1980) << 9) | (t.date().month() << 5) | t.date().day());
}

bool fail(QString* error, const QString& text)
{
  if (error)
    *error = text;
  return false;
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
    if (!canonical.startsWith(QFileInfo(root).canonicalFilePath() + QLatin1Char('/')))
      continue;
    files.append(base.relativeFilePath(path));
  }
  files.sort();
  return files;
}

bool kvnWriteArchive(const QString& archivePath, const QString& root, const QStringList& files, QString* error)
{
  if (files.size() >= 0xFFFF)
    return fail(error, tr("too many files for one archive"));
  QSaveFile out(archivePath);
  if (!out.open(QIODevice::WriteOnly))
    return fail(error, tr("%1 cannot be written").arg(QDir::toNativeSeparators(archivePath)));
  const QDir base(root);
  QByteArray directory;
  quint32 offset = 0;
  for (const QString& relative : files)
  {
    const bool folder = relative.endsWith(QLatin1Char('/'));
    const QString path = base.absoluteFilePath(relative);
    const QFileInfo info(folder ? path.left(path.size() - 1) : path);
    if (info.isSymLink() || (folder ? !info.isDir() : !info.isFile()) || relative.startsWith(QLatin1String("../")) ||
        relative.contains(QLatin1String("/../")) || QDir::isAbsolutePath(relative))
    {
      out.cancelWriting();
      return fail(error, tr("%1 is not a plain file of the folder").arg(relative));
    }
    QFile file(path);
    if (!folder && !file.open(QIODevice::ReadOnly))
    {
      out.cancelWriting();
      return fail(error, tr("%1 cannot be read").arg(QDir::toNativeSeparators(path)));
    }
    const QByteArray data = folder ? QByteArray() : file.readAll();
    if ((!folder && qint64(data.size()) != info.size()) || quint64(data.size()) >= 0xFFFFFFFFull)
    {
      out.cancelWriting();
      return fail(error, tr("%1 cannot be read whole").arg(QDir::toNativeSeparators(path)));
    }
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    QByteArray packed;
    quint16 method = 0;
    if (!folder && !isCompressedKind(relative) && deflateRaw(data, packed) && packed.size() < data.size())
      method = 8;
    const QByteArray& body = method == 8 ? packed : data;
    const QByteArray name = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')).toUtf8();
    quint16 time = 0, date = 0;
    dosTime(info.lastModified(), time, date);

    QByteArray header;
    put32(header, 0x04034b50u);
    put16(header, 20);
    put16(header, 0x0800);
    put16(header, method);
    put16(header, time);
    put16(header, date);
    put32(header, crc);
    put32(header, quint32(body.size()));
    put32(header, quint32(data.size()));
    put16(header, quint16(name.size()));
    put16(header, 0);
    header.append(name);

    put32(directory, 0x02014b50u);
    put16(directory, (3 << 8) | 20);  // made on Unix
    put16(directory, 20);
    put16(directory, 0x0800);
    put16(directory, method);
    put16(directory, time);
    put16(directory, date);
    put32(directory, crc);
    put32(directory, quint32(body.size()));
    put32(directory, quint32(data.size()));
    put16(directory, quint16(name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, (folder ? quint32(040755) << 16 | 0x10 : quint32(0100644) << 16));  // a folder 0755, a file 0644
    put32(directory, offset);
    directory.append(name);

    if (out.write(header) != header.size() || out.write(body) != body.size())
    {
      out.cancelWriting();
      return fail(error, tr("%1 cannot be written").arg(QDir::toNativeSeparators(archivePath)));
    }
    const quint64 next = quint64(offset) + quint64(header.size()) + quint64(body.size());
    if (next >= 0xFFFFFFFFull)
    {
      out.cancelWriting();
      return fail(error, tr("the archive would be too large"));
    }
    offset = quint32(next);
  }
  QByteArray end;
  put32(end, 0x06054b50u);
  put16(end, 0);
  put16(end, 0);
  put16(end, quint16(files.size()));
  put16(end, quint16(files.size()));
  put32(end, quint32(directory.size()));
  put32(end, offset);
  put16(end, 0);
  if (out.write(directory) != directory.size() || out.write(end) != end.size() || !out.commit())
    return fail(error, tr("%1 cannot be written").arg(QDir::toNativeSeparators(archivePath)));
  return true;
}
