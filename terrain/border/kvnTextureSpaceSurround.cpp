/*
 * Maps model points to texture coordinates through a georeferenced image held as a member.
 */
#include "kvnTextureSpaceSurround.h"

kvnTextureSpaceSurround::kvnTextureSpaceSurround(const kvnImageWorldFileObject& image, double offsetX, double offsetY)
  : m_image(image), m_offsetX(offsetX), m_offsetY(offsetY)
{
}

bool kvnTextureSpaceSurround::getUVTexture(const kvnFaceObject&, const gp_Pnt& point, gp_Pnt2d& uv) const
{
  // Without the image's size no coordinate can be given.
  if (!m_image.isValid() || m_image.width() <= 0 || m_image.height() <= 0)
    return false;
  OdGePoint2d pixel;
  if (!m_image.modelToPixel(OdGePoint2d(point.X() + m_offsetX, point.Y() + m_offsetY), pixel))
    return false;
  const double height = m_image.height();
  // v runs against the pixel rows: in an image 200 high, pixel.y = 50 gives v = 0.75.
  uv.SetCoord(pixel.x / m_image.width(), (height - pixel.y) / height);
  return true;
}
