#ifndef KVN_IMAGE_CHECKS_H
#define KVN_IMAGE_CHECKS_H

// Checks of screenshots and rendered images shared by the window tests.
#include <QImage>
#include <QRect>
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

} // namespace testing
} // namespace kvn

#endif
