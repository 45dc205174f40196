#ifndef KVN_IMAGE_CHECKS_H
#define KVN_IMAGE_CHECKS_H

// Checks of screenshots and rendered images shared by the window tests, and
// the small pictures the tests write into files.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSet>

namespace kvn {
namespace testing {

// The number of distinct colours in a rectangle of the image.
inline int colourCount(const QImage& image, const QRect& rect)
{
  QSet<QRgb> colours;
  const QRect inside = rect.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      colours.insert(image.pixel(x, y) & 0xFFFFFF);
  return colours.size();
}

// Whether a pixel of the colour lies within radius pixels of (x, y).
inline bool colorNear(const QImage& image, int x, int y, QRgb color, int radius = 2)
{
  const QRect around = QRect(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1).intersected(image.rect());
  for (int py = around.top(); py <= around.bottom(); ++py)
    for (int px = around.left(); px <= around.right(); ++px)
      if ((image.pixel(px, py) & 0xFFFFFF) == (color & 0xFFFFFF))
        return true;
  return false;
}

// The pixels of a region that are not the background colour, inside a box
// and outside it: text drawn into the box in any face leaves ink inside and
// none outside.
struct Ink
{
  int inside = 0;
  int outside = 0;
};
inline Ink inkAround(const QImage& image, const QRect& region, const QRect& box, QRgb background)
{
  Ink ink;
  const QRect inside = region.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
        ++(box.contains(x, y) ? ink.inside : ink.outside);
  return ink;
}

// The picture encoded in the format ("JPG", "PNG", "BMP", ...).
inline QByteArray encodedImage(const QImage& image, const char* format)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A picture of one colour, encoded in the format.
inline QByteArray encodedPicture(const QColor& color, const QSize& size, const char* format)
{
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  return encodedImage(image, format);
}

} // namespace testing
} // namespace kvn

#endif
