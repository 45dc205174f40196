#ifndef KVN_BEZIER_HANDLES_H
#define KVN_BEZIER_HANDLES_H

// The handles of a chain of cubic Bezier pieces (a vertex every third pole,
// from the first) given the heights of the plane through the two vertices
// beside them that is level across their line, so that an outline whose
// vertices were set to their own depths slopes evenly between them.
#include <Geom_BSplineCurve.hxx>
#include <gp_Pnt.hxx>

// The point's height on the plane through a and b that is level across their
// line; false, the point unchanged, where no such plane is defined.
bool kvnHeightLevelAcross(const gp_Pnt& a, const gp_Pnt& b, gp_Pnt& point);
void kvnLevelBezierHandles(Geom_BSplineCurve& curve);

#endif
