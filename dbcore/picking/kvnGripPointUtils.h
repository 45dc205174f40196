#ifndef KVN_GRIP_POINT_UTILS_H
#define KVN_GRIP_POINT_UTILS_H
// Grip glyphs drawn in the current traits (the caller sets colour and fill).
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

class OdGiViewportDraw;

class kvnGripPointUtils
{
public:
  // The size of the pixels in eye units at an eye point.
  static double getGripSize(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels);

  // Pixel-sized shapes at an eye point, drawn as eye polygons.
  static void drawSquare(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels);
  static void drawCircle(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels);
  static void drawCross(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels);
  static void drawTriangle(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels,
                           const OdGeVector3d& direction);
};

#endif
