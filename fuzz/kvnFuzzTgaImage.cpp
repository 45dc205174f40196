// A TGA texture read by the reader that converts textures of materials: an
// image it gives has the header's size and every row in full.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "TargaImage.h"

#include <QFile>

int kvnFuzzTgaImage(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QString path = kvnFuzzWrite(QStringLiteral("texture.tga"), bytes);
  bool ok = false;
  int channels = -1;
  const QImage image = loadTgaFile(path.toUtf8().constData(), ok, channels);
  if (!ok && !image.isNull())
    kvnFuzzFail("a refused file gave an image");
  if (image.isNull())
    return 0;
  const auto u16 = [&](int at) { return int(quint8(bytes.at(at))) | (int(quint8(bytes.at(at + 1))) << 8); };
  if (bytes.size() < 18 || image.width() != u16(12) || image.height() != u16(14) || channels != 2)
    kvnFuzzFail("the image is not the header's");
  if (image.sizeInBytes() < qsizetype(image.bytesPerLine()) * image.height() ||
      image.bytesPerLine() < image.width() * 2)
    kvnFuzzFail("the image is shorter than its rows");
  // Every row is read, padding included.
  quint32 sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.bytesPerLine(); ++x)
      sum += image.constScanLine(y)[x];
  (void)sum;
  return 0;
}
