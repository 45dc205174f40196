#ifndef KVN_GRIP_POINT_UTILS_H
#define KVN_GRIP_POINT_UTILS_H
// Grip glyphs drawn in the current traits (the caller sets colour and fill).
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

class OdGiViewportDraw;

namespace kvnGripPointUtils {

// The size in drawing units that the number of pixels has at the point.
double getGripSize(OdGiViewportDraw* draw, const OdGePoint3d& point, int pixels);
void drawSquare(OdGiViewportDraw* draw, const OdGePoint3d& point, int gripSize);
void drawCircle(OdGiViewportDraw* draw, const OdGePoint3d& point, int gripSize);
void drawCross(OdGiViewportDraw* draw, const OdGePoint3d& point, int gripSize);
void drawTriangle(OdGiViewportDraw* draw, const OdGePoint3d& point, int gripSize, const OdGeVector3d& direction);

} // namespace kvnGripPointUtils

#endif
