/*
 * Converts between QImage and the raster image interface in both directions. QImage keeps the top
 * row first and the interface the bottom row, so the loops that copy rows also reverse their
 * order. Going in, the pixels are copied into a private 32-bit image; coming out, the shortest
 * route the image allows is taken: its source picture, then whole-row copies, then decoding pixel
 * by pixel.
 */
#include "OdRxClass.h"
#include "OdGiRasterImage.h"

#include "OdRxObjectImpl.h"

#include <QImage>

#include <cstring>
#include <vector>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGiRasterImage, OdRxObject)

OdUInt32 OdGiRasterImage::scanLineSize() const
{
  const OdUInt32 bits = pixelWidth() * colorDepth();
  // An alignment of 0 counts as 1, which keeps the division below defined.
  const OdUInt32 align = scanLinesAlignment() ? scanLinesAlignment() : 1;
  const OdUInt32 bytes = (bits + 7) / 8;
  // Rounds up to the alignment: 5 pixels of 24 bits are 15 bytes, padded to 16 at an alignment of
  // 4.
  return (bytes + align - 1) / align * align;
}

namespace {
class QImageRasterImage : public OdGiRasterImage
{
public:
  void setImage(const QImage& image)
  {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    m_width = OdUInt32(argb.width());
    m_height = OdUInt32(argb.height());
    // Four bytes a pixel need no padding at the default alignment of 4, so scanLineSize() equals
    // the row stride used here.
    m_lines.resize(size_t(m_width) * 4 * m_height);
    for (OdUInt32 row = 0; row < m_height; ++row)
      std::memcpy(&m_lines[size_t(m_height - 1 - row) * m_width * 4], argb.constScanLine(int(row)), size_t(m_width) * 4);
  }

  OdUInt32 pixelWidth() const override { return m_width; }
  OdUInt32 pixelHeight() const override { return m_height; }
  OdUInt32 colorDepth() const override { return 32; }
  PixelFormatInfo pixelFormat() const override
  {
    PixelFormatInfo info;
    info.setBGRA();
    return info;
  }
  const OdUInt8* scanLines() const override { return m_lines.empty() ? nullptr : m_lines.data(); }
  void scanLines(OdUInt8* target, OdUInt32 first, OdUInt32 count) const override
  {
    if (first >= m_height)
      throw OdError_InvalidIndex();
    // Cuts a request that runs past the last line: with 10 lines, first 8 and count 5 copy 2. The
    // subtraction cannot wrap, as first is below m_height here.
    if (count > m_height - first)
      count = m_height - first;
    std::memcpy(target, &m_lines[size_t(first) * m_width * 4], size_t(count) * m_width * 4);
  }

private:
  OdUInt32 m_width = 0, m_height = 0;
  std::vector<OdUInt8> m_lines;
};
}

OdGiRasterImagePtr odgiCreateRasterImage(const QImage& image)
{
  OdSmartPtr<QImageRasterImage> pImage = OdRxObjectImpl<QImageRasterImage>::createObject();
  pImage->setImage(image);
  return OdGiRasterImagePtr(pImage.get());
}

QImage odgiRasterImageToQImage(const OdGiRasterImage* pImage)
{
  if (!pImage)
    return QImage();
  const OdUInt32 w = pImage->pixelWidth(), h = pImage->pixelHeight();
  const OdGiRasterImage::PixelFormatInfo format = pImage->pixelFormat();
  const OdUInt32 depth = pImage->colorDepth();
  const bool palette = depth == 8 && pImage->numColors() > 0;
  if (w == 0 || h == 0 || !(format.isBGRA() || format.isBGR() || palette))
    return QImage();
  QImage source;
  if (pImage->sourceImage(source) && !source.isNull())
    return source.convertToFormat(QImage::Format_ARGB32);
  QImage result(int(w), int(h), QImage::Format_ARGB32);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  // BGRA bytes are the ARGB32 pixels themselves: rows are copied whole.
  if (depth == 32 && format.isBGRA())
  {
    const OdUInt8* block = pImage->scanLines();
    const OdUInt32 lineSize = pImage->scanLineSize();
    // Stays empty when the image offers one block; otherwise it receives one line at a time.
    std::vector<OdUInt8> line(block ? 0 : lineSize);
    for (OdUInt32 k = 0; k < h; ++k)
    {
      const OdUInt8* source = block ? block + size_t(k) * lineSize : line.data();
      if (!block)
        pImage->scanLines(line.data(), k, 1);
      std::memcpy(result.scanLine(int(h - 1 - k)), source, size_t(w) * 4);
    }
    return result;
  }
#endif
  std::vector<OdUInt8> line(pImage->scanLineSize());
  std::vector<OdUInt8> colors(pImage->paletteDataSize());
  if (palette)
    pImage->paletteData(colors.data());
  for (OdUInt32 k = 0; k < h; ++k)
  {
    pImage->scanLines(line.data(), k, 1);
    QRgb* target = reinterpret_cast<QRgb*>(result.scanLine(int(h - 1 - k)));
    for (OdUInt32 x = 0; x < w; ++x)
    {
      if (palette)
      {
        // An index beyond the palette falls back to entry 0 rather than reading past the
        // numColors() entries.
        const OdUInt32 i = line[x] < pImage->numColors() ? line[x] : 0;
        target[x] = qRgba(colors[i * 4 + 2], colors[i * 4 + 1], colors[i * 4], 255);
      }
      else if (depth == 32)
        target[x] = qRgba(line[x * 4 + 2], line[x * 4 + 1], line[x * 4], line[x * 4 + 3]);
      else
        target[x] = qRgba(line[x * 3 + 2], line[x * 3 + 1], line[x * 3], 255);
    }
  }
  return result;
}
