#ifndef KVN_CURVE_SEGMENTS_H
#define KVN_CURVE_SEGMENTS_H
// Drawing curves broken into pieces, each with its start, end and middle
// point and its length, the pieces of one curve marked clockwise or
// counter-clockwise in the XY plane; and the end points of an entity.
#include "OdDbEntity.h"
#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"

#include <vector>

class OdGeCurve3d;
class OdGeNurbCurve3d;

struct kvnCurveSegment
{
  kvnCurveSegment() = default;
  kvnCurveSegment(bool line, const OdGePoint3d& from, const OdGePoint3d& to, const OdGePoint3d& mid, double len)
    : isLine(line), start(from), end(to), middle(mid), length(len)
  {
  }
  bool isLine = false;
  OdGePoint3d start;
  OdGePoint3d end;
  OdGePoint3d middle;
  double length = 0.0;
  // Of the whole curve the piece belongs to.
  bool clockwise = true;
};

// Appends the pieces of the entity's curve and orients them; records already
// in the vector stay as they are. False when the entity gives no curve or a
// piece of it could not be measured (Bezier and offset curves).
bool curveToSegments(OdDbEntityPtr entity, std::vector<kvnCurveSegment>& segments);
bool geCurveToSegments(const OdGeCurve3d& curve, std::vector<kvnCurveSegment>& segments);
// The pieces between the passing points; always true.
bool splineToSegments(const OdGeNurbCurve3d& spline, std::vector<kvnCurveSegment>& segments);
// True when every component gave its pieces.
bool compositeCurveToSegments(const OdGeCurve3d& curve, std::vector<kvnCurveSegment>& segments);
// Appends the entity's end snap points, or its node snaps when it has none;
// false when neither gave a point.
bool entityEndPoints(OdDbEntityPtr entity, OdGePoint3dArray& points);

#endif
