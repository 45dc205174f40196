#include "kvnGripPointUtils.h"

#include "OdGePoint2d.h"
#include "OdGiWorldDraw.h"

#include <cmath>

namespace kvnGripPointUtils {

double getGripSize(OdGiViewportDraw* draw, const OdGePoint3d& point, int pixels)
{
  if (!draw)
    return double(pixels);
  OdGePoint2d density;
  draw->viewport().getNumPixelsInUnitSquare(point, density);
  const double perUnit = std::fabs(density.x);
  return perUnit > 0.0 ? double(pixels) / perUnit : double(pixels);
}

namespace {

// The glyph's axes in the screen plane, half a grip long.
void screenAxes(OdGiViewportDraw* draw, const OdGePoint3d& point, int gripSize, OdGeVector3d& x, OdGeVector3d& y)
{
  const double half = getGripSize(draw, point, gripSize) / 2.0;
  x = OdGeVector3d::kXAxis * half;
  y = OdGeVector3d::kYAxis * half;
}

} // namespace

void drawSquare(OdGiViewportDraw* draw, const OdGePoint3d& point, int gripSize)
{
  OdGeVector3d x, y;
  screenAxes(draw, point, gripSize, x, y);
  const OdGePoint3d corners[4] = {point - x - y, point + x - y, point + x + y, point - x + y};
  draw->geometry().polygon(4, corners);
}

void drawCircle(OdGiViewportDraw* draw, const OdGePoint3d& point, int gripSize)
{
  OdGeVector3d x, y;
  screenAxes(draw, point, gripSize, x, y);
  const int n = 16;
  OdGePoint3d points[n];
  for (int i = 0; i < n; ++i)
  {
    const double a = 2.0 * M_PI * i / n;
    points[i] = point + x * std::cos(a) + y * std::sin(a);
  }
  draw->geometry().polygon(n, points);
}

void drawCross(OdGiViewportDraw* draw, const OdGePoint3d& point, int gripSize)
{
  OdGeVector3d x, y;
  screenAxes(draw, point, gripSize, x, y);
  const OdGePoint3d a[2] = {point - x - y, point + x + y};
  const OdGePoint3d b[2] = {point - x + y, point + x - y};
  draw->geometry().polyline(2, a);
  draw->geometry().polyline(2, b);
}

void drawTriangle(OdGiViewportDraw* draw, const OdGePoint3d& point, int gripSize, const OdGeVector3d& direction)
{
  const double half = getGripSize(draw, point, gripSize) / 2.0;
  OdGeVector3d u = direction;
  if (u.length() <= 1e-12)
    u = OdGeVector3d::kXAxis;
  u /= u.length();
  const OdGeVector3d side = OdGeVector3d::kZAxis.crossProduct(u) * half;
  const OdGePoint3d corners[3] = {point + u * half, point - u * half + side, point - u * half - side};
  draw->geometry().polygon(3, corners);
}

} // namespace kvnGripPointUtils
