#ifndef KVN_ZONE_HEIGHT_GRIP_H
#define KVN_ZONE_HEIGHT_GRIP_H

// The glyph of a terrain zone's height grip: an arrow head up, a disc and an
// arrow head down, kept aligned with the screen, in the colour of the draw
// type; hot and hover grips of a drawing's entity also write the point's
// height beside it, facing the view.
#include "OdDbGripData.h"
#include "OdGePoint3d.h"

class OdGiViewportDraw;

// colours: by draw type (warm, hover, hot, drag image).
void kvnDrawZoneHeightGrip(OdGiViewportDraw* draw, OdDbStub* entityId, OdDbGripOperations::DrawType type,
                           const OdGePoint3d& point, int gripSize, const OdUInt16 (&colours)[4]);

#endif
