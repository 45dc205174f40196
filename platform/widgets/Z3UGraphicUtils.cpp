/*
 * Loads an image from a path and blends its pixels towards a colour. getStyledIcon calls
 * getStyledImage, which passes what it loaded on to tintImage; a null image travels through this
 * chain as a null result, not as an exception.
 */
#include "Z3UGraphicUtils.h"

#include <QPixmap>
#include <QtDebug>

namespace z3uUi {

QImage Z3UGraphicUtils::tintImage(const QImage& image, const QColor& color, double factor)
{
  if (image.isNull())
    return QImage();
  const double f = qBound(0.0, factor, 1.0);
  // In this non-premultiplied format the loop can treat each pixel as a QRgb and mix the colour
  // channels without regard to alpha.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const int cr = color.red(), cg = color.green(), cb = color.blue();
  for (int y = 0; y < out.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = line[x];
      // Adding 0.5 before the cast rounds to nearest: 10 moved towards 255 by 0.5 is 132.5, which
      // becomes 133.
      auto mix = [f](int from, int to) { return qBound(0, int(from + (to - from) * f + 0.5), 255); };
      line[x] = qRgba(mix(qRed(p), cr), mix(qGreen(p), cg), mix(qBlue(p), cb), qAlpha(p));
    }
  }
  return out;
}

QImage Z3UGraphicUtils::getStyledImage(const QString& path, const QColor& color, double factor)
{
  QImage image(path);
  if (image.isNull()) {
    // Formats QImage cannot read directly (an icon engine's, such as SVG).
    const QIcon icon(path);
    const QList<QSize> sizes = icon.availableSizes();
    const QSize size = sizes.isEmpty() ? QSize(64, 64) : sizes.last();
    image = icon.pixmap(size).toImage();
  }
  if (image.isNull()) {
    qWarning().noquote() << QStringLiteral("Icon \"%1\" could not be loaded.").arg(path);
    return QImage();
  }
  return tintImage(image, color, factor);
}

QIcon Z3UGraphicUtils::getStyledIcon(const QString& path, const QColor& color, double factor)
{
  const QImage image = getStyledImage(path, color, factor);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace z3uUi
