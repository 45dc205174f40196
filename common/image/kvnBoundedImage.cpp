#include "kvnBoundedImage.h"

#include <QBuffer>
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

QImage readBounded(QImageReader& reader, QSize box, QString* error, qint64 maxPixels = 0)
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
  if (format == "jpeg" || format == "jpg")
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
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return readBounded(reader, square(maxSide), error, maxPixels);
}

QImage kvnReadBoundedImageUpright(const QString& path, int maxSide, QString* error)
{
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  return readBounded(reader, square(maxSide), error);
}

QImage kvnReadBoundedImageFitted(const QString& path, const QSize& box, QString* error, qint64 maxPixels)
{
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  QImage image = readBounded(reader, box.isEmpty() ? square(std::max(box.width(), box.height())) : box, error,
                             maxPixels);
  if (image.isNull() || box.isEmpty())
    return image;
  const QSize fitted = image.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  if (fitted != image.size())
    image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

QImage kvnReadBoundedImage(QIODevice* device, int maxSide, QString* error, const QByteArray& format)
{
  QImageReader reader(device, format);
  if (format.isEmpty())
    reader.setDecideFormatFromContent(true);
  return readBounded(reader, square(maxSide), error);
}

QSize kvnReadBoundedImageSize(const QString& path, QString* error)
{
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
