#include "OdRxRasterServices.h"

#include <QBuffer>
#include <QImage>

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
