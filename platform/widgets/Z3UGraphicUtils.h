#ifndef Z3UUI_Z3UGRAPHICUTILS_H
#define Z3UUI_Z3UGRAPHICUTILS_H

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

namespace z3uUi {

class Z3UGraphicUtils
{
public:
  // The image at path (a file or a resource, ".svg" included) with every pixel
  // moved towards the colour by factor (0 keeps the image, 1 paints it in the
  // colour); transparency is kept. A path that loads nothing gives a null icon.
  static QIcon getStyledIcon(const QString& path, const QColor& color, double factor);
  static QImage getStyledImage(const QString& path, const QColor& color, double factor);
  static QImage tintImage(const QImage& image, const QColor& color, double factor);
};

} // namespace z3uUi

#endif
