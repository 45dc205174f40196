#include "kvnBoundedImage.h"
#include "kvnReadableFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <functional>

namespace
{
QImage refuse(QString* error, const QString& reason)
{
  if (error)
    *error = reason;
  return QImage();
}

// The size of the header, or the reason it is refused.
QSize boundedSize(QImageReader& reader, QString* error, int maxSide = kvnMaxImageSide)
{
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty())
  {
    // A decoder that refuses the header may leave no reason of its own.
    const bool told = !reader.canRead() && reader.error() != QImageReader::UnknownError;
    refuse(error, told ? reader.errorString() : QStringLiteral("the size of the picture cannot be read"));
    return QSize();
  }
  if (std::max(size.width(), size.height()) > maxSide)
  {
    refuse(error, QStringLiteral("the picture of %1 x %2 pixels is larger than %3 pixels on a side")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(maxSide));
    return QSize();
  }
  return size;
}

// The first bytes of a picture, enough for the markers before a JPEG's frame
// header.
constexpr qint64 kHeadBytes = 1 << 20;

// Whether the JPEG of these first bytes is progressive (or its frame header
// lies past them): libjpeg then keeps the coefficients of the whole picture,
// whatever the scale it decodes at.
bool progressiveJpeg(const QByteArray& head)
{
  const auto byte = [&head](int at) { return quint8(head.at(at)); };
  if (head.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
    return false;
  int at = 2;
  while (at + 4 <= head.size())
  {
    if (byte(at) != 0xFF)
      return false;
    const quint8 marker = byte(at + 1);
    if (marker == 0xFF)
    {
      ++at;
      continue;
    }
    if (marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE)
      return true;
    if ((marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
        marker == 0xD9 || marker == 0xDA)
      return false;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
    {
      at += 2;
      continue;
    }
    at += 2 + (byte(at + 2) << 8 | byte(at + 3));
  }
  return true;
}

// A path names a regular file (after links): a FIFO or a device would block
// the reader for good.
bool regularFile(const QString& path, QString* error)
{
  QString why;
  bool missing = false;
  if (kvnIsReadableFile(path, &why, &missing))
    return true;
  refuse(error, missing ? QStringLiteral("the file does not exist") : why);
  return false;
}

QByteArray fileHead(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(kHeadBytes) : QByteArray();
}

// Pictures held in a picture or named by it, which its decoder decodes whole
// whatever the size the picture itself is read at: the entries of an icon, the
// images of an SVG (inline or files it names), the images of an MNG. Each is
// bound as a picture read whole, and all of them together; a picture holding
// pictures that hold pictures is looked into kMaxHeldDepth levels deep and
// refused beyond.
constexpr qint64 kMaxHeldBytes = qint64(256) << 20;
constexpr int kMaxHeldDepth = 4;

bool holdsPictures(const QByteArray& format)
{
  return format == "svg" || format == "svgz" || format == "ico" || format == "cur" || format == "mng";
}

struct Held
{
  qint64 pixels = 0;
  QString refusal;
  bool refused() const { return !refusal.isEmpty(); }
};

void heldBy(const QByteArray& bytes, const QByteArray& format, const QString& folder, int depth, Held& held);

// One picture held of the size its header gives, counted with the others.
void holdSize(qint64 width, qint64 height, Held& held)
{
  // Sides within the bound first, so that the product holds.
  const qint64 pixels = std::max(width, height) > kvnMaxImageSide ? kvnMaxDecodedImagePixels + 1 : width * height;
  held.pixels += pixels;
  if (pixels > kvnMaxDecodedImagePixels)
    held.refusal = QStringLiteral("the picture of %1 x %2 pixels that it holds is larger than the %3 pixels read whole")
                     .arg(width)
                     .arg(height)
                     .arg(kvnMaxDecodedImagePixels);
  else if (held.pixels > kvnMaxDecodedImagePixels)
    held.refusal = QStringLiteral("the pictures that it holds are larger together than the %1 pixels read whole")
                     .arg(kvnMaxDecodedImagePixels);
}

// One picture held or named: what it holds in turn (before its size: the
// decoders of pictures that hold pictures decode them to tell it), then its
// size from its header.
void holdOne(QIODevice* device, const QString& folder, int depth, Held& held)
{
  QImageReader reader(device);
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format().toLower();
  if (holdsPictures(format))
  {
    if (depth >= kMaxHeldDepth)
    {
      held.refusal = QStringLiteral("it holds pictures that hold pictures more than %1 levels deep").arg(kMaxHeldDepth);
      return;
    }
    const qint64 at = device->pos();
    if (!device->seek(0))
      return;
    heldBy(device->read(kMaxHeldBytes), format, folder, depth + 1, held);
    device->seek(at);
    if (held.refused())
      return;
  }
  const QSize size = reader.size();
  if (size.isValid() && !size.isEmpty())
    holdSize(size.width(), size.height(), held);
}

void holdBytes(const QByteArray& bytes, const QString& folder, int depth, Held& held)
{
  QBuffer buffer;
  buffer.setData(bytes);
  if (buffer.open(QIODevice::ReadOnly))
    holdOne(&buffer, folder, depth, held);
}

// A file an SVG names, as its decoder finds it: from the current folder, and
// from the folder of the SVG.
void holdNamed(const QString& name, const QString& folder, int depth, Held& held)
{
  QStringList paths{name};
  if (QFileInfo(name).isRelative() && !folder.isEmpty())
    paths << QDir(folder).absoluteFilePath(name);
  for (const QString& path : paths)
  {
    const QFileInfo info(path);
    if (!info.exists() || held.refused())
      continue;
    if (!info.isFile())
    {
      held.refusal = QStringLiteral("it names \"%1\", which is not a regular file").arg(name);
      return;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
      holdOne(&file, info.absolutePath(), depth, held);
  }
}

QByteArray gunzipped(const QByteArray& bytes)
{
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
    return QByteArray();
  QByteArray out;
  char chunk[1 << 16];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  z.avail_in = uInt(bytes.size());
  int result = Z_OK;
  while (result == Z_OK && out.size() < kMaxHeldBytes)
  {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, int(sizeof chunk - z.avail_out));
    if (z.avail_out == sizeof chunk && result == Z_OK)
      break;
  }
  inflateEnd(&z);
  return out;
}

void heldBySvg(const QByteArray& text, const QString& folder, int depth, Held& held)
{
  QXmlStreamReader xml(text);
  while (!xml.atEnd() && !held.refused())
  {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("image"))
      continue;
    for (const QXmlStreamAttribute& attribute : xml.attributes())
    {
      if (attribute.name() != QLatin1String("href") || held.refused())
        continue;
      const QString link = attribute.value().toString().trimmed();
      if (link.startsWith(QLatin1String("data")))
      {
        const int at = link.lastIndexOf(QLatin1String("base64,"));
        if (at >= 0)
          holdBytes(QByteArray::fromBase64(link.mid(at + 7).toLatin1()), folder, depth, held);
      }
      else if (!link.isEmpty())
        holdNamed(link.startsWith(QLatin1String("file:")) ? QUrl(link).toLocalFile() : link, folder, depth, held);
    }
  }
}

// The entries of an icon: a PNG by its header, a bitmap by its own (the mask
// below it doubling its height).
void heldByIcon(const QByteArray& bytes, const QString& folder, int depth, Held& held)
{
  const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
  const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
  if (bytes.size() < 6)
    return;
  const int count = u16(4);
  for (int k = 0; k < count && !held.refused(); ++k)
  {
    const int entry = 6 + 16 * k;
    if (entry + 16 > bytes.size())
      return;
    const qint64 size = u32(entry + 8), offset = u32(entry + 12);
    if (offset >= bytes.size())
      continue;
    const QByteArray data = bytes.mid(int(offset), int(std::min<qint64>(size, bytes.size() - offset)));
    if (data.startsWith("\x89PNG"))
      holdBytes(data, folder, depth, held);
    else if (data.size() >= 12)
      holdSize(std::abs(qint64(qFromLittleEndian<qint32>(data.constData() + 4))),
               std::abs(qint64(qFromLittleEndian<qint32>(data.constData() + 8))) / 2, held);
  }
}

// The images of an MNG: each IHDR or JHDR chunk's size.
void heldByMng(const QByteArray& bytes, Held& held)
{
  for (int at = 8; at + 12 <= bytes.size() && !held.refused();)
  {
    const qint64 length = qFromBigEndian<quint32>(bytes.constData() + at);
    const QByteArray type = bytes.mid(at + 4, 4);
    if ((type == "IHDR" || type == "JHDR") && length >= 8 && at + 16 <= bytes.size())
      holdSize(qFromBigEndian<quint32>(bytes.constData() + at + 8), qFromBigEndian<quint32>(bytes.constData() + at + 12),
               held);
    if (length > bytes.size())
      return;
    at += int(12 + length);
  }
}

void heldBy(const QByteArray& bytes, const QByteArray& format, const QString& folder, int depth, Held& held)
{
  if (format == "svg")
    heldBySvg(bytes, folder, depth, held);
  else if (format == "svgz")
    heldBySvg(gunzipped(bytes), folder, depth, held);
  else if (format == "ico" || format == "cur")
    heldByIcon(bytes, folder, depth, held);
  else if (format == "mng")
    heldByMng(bytes, held);
}

// Why the pictures that the picture from start on holds or names pass the
// bound, or empty; the device is left where it was.
QString heldRefusal(QIODevice* device, qint64 start, const QByteArray& format)
{
  if (!holdsPictures(format) || !device || !device->isOpen())
    return QString();
  QByteArray bytes;
  if (device->isSequential())
    bytes = device->peek(kMaxHeldBytes);
  else
  {
    if (device->size() - start > kMaxHeldBytes)
      return QStringLiteral("the picture holds pictures and is larger than the %1 bytes looked into")
        .arg(kMaxHeldBytes);
    const qint64 at = device->pos();
    if (!device->seek(start))
      return QStringLiteral("the pictures that it holds cannot be read");
    bytes = device->read(device->size() - start);
    device->seek(at);
  }
  const QFile* file = qobject_cast<const QFile*>(device);
  Held held;
  heldBy(bytes, format, file ? QFileInfo(file->fileName()).absolutePath() : QString(), 1, held);
  return held.refusal;
}

QImage readBounded(QImageReader& reader, QSize box, QString* error, qint64 maxPixels, const QByteArray& head,
                   qint64 start = 0)
{
  // Before the size: the decoders of an icon and an SVG decode what they hold to tell it.
  const QByteArray containerFormat = reader.format().toLower();
  const QString held = heldRefusal(reader.device(), start, containerFormat);
  if (!held.isEmpty())
    return refuse(error, held);
  const QSize size = boundedSize(reader, error);
  if (!size.isValid())
    return QImage();
  if (maxPixels > 0 && qint64(size.width()) * size.height() > maxPixels)
    return refuse(error, QStringLiteral("the picture of %1 x %2 pixels is larger than the %3 pixels allowed")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(maxPixels));
  box = box.expandedTo(QSize(1, 1));
  const QSize target = size.width() > box.width() || size.height() > box.height()
                         ? size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                         : size;
  // libjpeg decodes at a half, a quarter or an eighth, at most twice the
  // scaled size on a side; the others decode whole.
  const QByteArray format = reader.format().toLower();
  qint64 decoded = qint64(size.width()) * size.height();
  if ((format == "jpeg" || format == "jpg") && progressiveJpeg(head))
    // Two bytes a coefficient, three components: one and a half pixels' room.
    decoded = decoded * 3 / 2;
  else if (format == "jpeg" || format == "jpg")
    decoded = std::max(4 * qint64(target.width()) * target.height(), decoded / 64);
  else if (format == "svg" || format == "svgz")
    decoded = qint64(target.width()) * target.height();
  if (decoded > kvnMaxDecodedImagePixels)
    return refuse(error, QStringLiteral("the picture of %1 x %2 pixels is larger than the %3 pixels read whole")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(kvnMaxDecodedImagePixels));
  if (target != size)
    reader.setScaledSize(target);
  QImage image;
  if (!reader.read(&image))
    return refuse(error, reader.errorString());
  if (image.width() > box.width() || image.height() > box.height())
    image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

QSize square(int side) { return QSize(side, side); }
} // namespace

QImage kvnReadBoundedImage(const QString& path, int maxSide, QString* error, qint64 maxPixels)
{
  if (!regularFile(path, error))
    return QImage();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return readBounded(reader, square(maxSide), error, maxPixels, fileHead(path));
}

QImage kvnReadBoundedImageUpright(const QString& path, int maxSide, QString* error)
{
  if (!regularFile(path, error))
    return QImage();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  return readBounded(reader, square(maxSide), error, 0, fileHead(path));
}

QImage kvnReadBoundedImageFitted(const QString& path, const QSize& box, QString* error, qint64 maxPixels)
{
  if (!regularFile(path, error))
    return QImage();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  QImage image = readBounded(reader, box.isEmpty() ? square(std::max(box.width(), box.height())) : box, error,
                             maxPixels, fileHead(path));
  if (image.isNull() || box.isEmpty())
    return image;
  const QSize fitted = image.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  if (fitted != image.size())
    image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

QImage kvnReadBoundedImage(QIODevice* device, int maxSide, QString* error, const QByteArray& format)
{
  const QByteArray head = device && device->isOpen() ? device->peek(kHeadBytes) : QByteArray();
  const qint64 start = device && device->isOpen() ? device->pos() : 0;
  QImageReader reader(device, format);
  if (format.isEmpty())
    reader.setDecideFormatFromContent(true);
  return readBounded(reader, square(maxSide), error, 0, head, start);
}

QSize kvnReadBoundedImageSize(const QString& path, QString* error, int maxSide)
{
  if (!regularFile(path, error))
    return QSize();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format().toLower();
  const QString held = heldRefusal(reader.device(), 0, format);
  if (!held.isEmpty())
  {
    refuse(error, held);
    return QSize();
  }
  return boundedSize(reader, error, maxSide);
}

QImage kvnReadBoundedImageData(const QByteArray& bytes, int maxSide, QString* error, const QByteArray& format)
{
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return kvnReadBoundedImage(&buffer, maxSide, error, format);
}
