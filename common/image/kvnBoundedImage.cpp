#include "kvnBoundedImage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace
{
QImage refuse(QString* error, const QString& reason)
{
  if (error)
    *error = reason;
  return QImage();
}

// The size of the header, or the reason it is refused.
QSize boundedSize(QImageReader& reader, QString* error)
{
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty())
  {
    // A decoder that refuses the header may leave no reason of its own.
    const bool told = !reader.canRead() && reader.error() != QImageReader::UnknownError;
    refuse(error, told ? reader.errorString() : QStringLiteral("the size of the picture cannot be read"));
    return QSize();
  }
  if (std::max(size.width(), size.height()) > kvnMaxImageSide)
  {
    refuse(error, QStringLiteral("the picture of %1 x %2 pixels is larger than %3 pixels on a side")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(kvnMaxImageSide));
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
  if (QFileInfo(path).isFile())
    return true;
  refuse(error, QFileInfo::exists(path) ? QStringLiteral("it is not a regular file")
                                        : QStringLiteral("the file does not exist"));
  return false;
}

QByteArray fileHead(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(kHeadBytes) : QByteArray();
}

QImage readBounded(QImageReader& reader, QSize box, QString* error, qint64 maxPixels, const QByteArray& head)
{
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
  QImageReader reader(device, format);
  if (format.isEmpty())
    reader.setDecideFormatFromContent(true);
  return readBounded(reader, square(maxSide), error, 0, head);
}

QSize kvnReadBoundedImageSize(const QString& path, QString* error)
{
  if (!regularFile(path, error))
    return QSize();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return boundedSize(reader, error);
}

QImage kvnReadBoundedImageData(const QByteArray& bytes, int maxSide, QString* error, const QByteArray& format)
{
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return kvnReadBoundedImage(&buffer, maxSide, error, format);
}
