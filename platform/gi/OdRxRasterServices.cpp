/*
 * Raster images are turned into a QImage and encoded by Qt, either into bytes appended to a stream
 * or into a file. Both paths pick a Qt format name, from a type number or from the file's suffix,
 * and answer false when no format fits or the image does not convert.
 */
#include "OdRxRasterServices.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

bool OdRxRasterServices::convertRasterImage(const OdGiRasterImage* pImage, OdUInt32 type, OdStreamBuf* pStream)
{
  if (!pImage || !pStream)
    return false;
  const char* format = type == kBMP ? "BMP" : type == kPNG ? "PNG" : type == kJPEG ? "JPG" : nullptr;
  const QImage image = odgiRasterImageToQImage(pImage);
  if (!format || image.isNull())
    return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format) || bytes.isEmpty())
    return false;
  // The picture is encoded in memory first, so an encoder that fails halfway has put nothing into
  // the stream.
  pStream->putBytes(bytes.constData(), OdUInt32(bytes.size()));
  return true;
}

bool OdRxRasterServices::saveRasterImage(const OdGiRasterImage* pImage, const OdString& fileName)
{
  if (!pImage)
    return false;
  const QString path = fileName.toQString();
  const QString suffix = QFileInfo(path).suffix().toLower();
  const char* format = suffix == QLatin1String("bmp")                                    ? "BMP"
                       : suffix == QLatin1String("png")                                  ? "PNG"
                       : suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPG"
                       : suffix == QLatin1String("tif") || suffix == QLatin1String("tiff") ? "TIFF"
                                                                                         : nullptr;
  // The picture an image was made from is saved as it is.
  QImage image;
  if (!pImage->sourceImage(image) || image.isNull())
    image = odgiRasterImageToQImage(pImage);
  if (!format || image.isNull())
    return false;
  // Written beside the file and put to disk, then put in its place.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format))
    return false;
  // Until commit the old file stays as it was; an early return above destroys the QSaveFile, which
  // drops the partial data.
  return file.commit();
}
