#ifndef OD_GI_TESSELLATION_H
#define OD_GI_TESSELLATION_H

// Curves to points within a deviation, and polygons (with holes) to
// triangles. Shared by the recorder and the geometry simplifier.
#include "OdGi.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"
#include "OdGeVector3d.h"

#include <vector>

// Points of P(t) = center + a cos t + b sin t for t from t0 to t0 + sweep
// (both ends included) whose chords stay within the deviation of the curve.
// a and b need not be perpendicular (a transformed circle). A deviation of 0
// or less means a thousandth of the curve's size.
void odgiTessellateConic(const OdGePoint3d& center, const OdGeVector3d& a, const OdGeVector3d& b,
                         double t0, double sweep, double deviation, OdGePoint3dArray& points);

// A conic's tessellated points closed as drawn: a full turn ends on its
// first point, a sector runs back through the centre, a chord back to the start.
void odgiCloseConicOutline(OdGePoint3dArray& points, bool fullTurn, OdGiArcType arcType, const OdGePoint3d& center);

// The unit vector an arc starts along: startVector laid into the plane of the
// unit normal n, or an axis of that plane where nothing of it is left.
OdGeVector3d odgiArcStart(const OdGeVector3d& n, const OdGeVector3d& startVector);

// The normal of a loop of points by Newell's method (zero for a degenerate loop).
OdGeVector3d odgiLoopNormal(const OdGePoint3d* points, const OdInt32* indices, int count);

// Triangulates a face: loops[0] is the outline, the other loops are holes,
// each a list of indices into points. The triangles (index triples into
// points) turn counter-clockwise about the normal. Loops of fewer than three
// points are ignored; a face whose outline has no area gives no triangles.
void odgiTriangulateFace(const OdGePoint3d* points, const std::vector<std::vector<OdInt32>>& loops,
                         const OdGeVector3d& normal, std::vector<OdInt32>& triangles);

// The same by a sweep that cuts the face into pieces monotone in one
// direction: time n log n in the corners, however many holes. The outline
// must hold its holes and loops must not cross; odgiTriangulateFace takes it
// for faces of more than 64 corners.
void odgiTriangulateFaceBySweep(const OdGePoint3d* points, const std::vector<std::vector<OdInt32>>& loops,
                                const OdGeVector3d& normal, std::vector<OdInt32>& triangles);

// The same for an outline of count indices without holes, without allocating:
// false (nothing written) for more than 16 corners; else true with the
// triangles' indices in triangles (room for 3 * (count - 2)) and their number
// in indexCount.
bool odgiTriangulateLoop(const OdGePoint3d* points, const OdInt32* loop, int count, const OdGeVector3d& normal,
                         OdInt32* triangles, int& indexCount);

#endif
