#include "OdRxRasterServices.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>

#include <cstdio>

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
  // Written beside the file, which it replaces once complete (without a
  // sync to disk: frames of a production come many a second).
  const QFileInfo target(path);
  QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  if (!file.open() || !image.save(&file, format) || !file.flush())
    return false;
  file.close();
  if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
    return false;
  file.setAutoRemove(false);
  return true;
}
