#ifndef KVN_SWEEP_HELPERS_H
#define KVN_SWEEP_HELPERS_H

// Geometry the builders share: plan headings, sideways offsets and profile
// placement on curves, and the Open CASCADE recipes they repeat (a pipe
// shell closed into a solid, a sweep along a straight rail, a prism from a
// face, the half-spaces that mitre two pieces at a corner). Profiles are
// drawn about the origin in the YZ plane, local X along the path.
#include "OdGePoint3d.h"

#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Dir.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

namespace kvnSweep {

// The heading from p1 to p2, counter-clockwise from +X; 0 for equal plan
// positions, NaN when a coordinate is NaN.
double planarAngle(const OdGePoint3d& p1, const OdGePoint3d& p2);
double planarAngle(const gp_Pnt& p1, const gp_Pnt& p2);
double normalizeAnglePi(double angle);   // into -pi..pi
double normalizeAngle2Pi(double angle);  // into 0..2 pi

gp_Dir xAxisDirection();
gp_Dir yAxisDirection();
gp_Dir zAxisDirection();

double faceUvExtent(const TopoDS_Face& face);
// The face's normal at the middle of its parameter range, out of the material
// as the face is turned; not unit length.
gp_Vec faceNormalAtMiddle(const TopoDS_Face& face);

// The plan point d to the right (d > 0) or left (d < 0) of the curve at u.
void offsetPointOnCurve(const opencascade::handle<Geom_BSplineCurve>& curve, double u, double d, gp_Pnt2d& out);
void offsetPointsOnCurve(const opencascade::handle<Geom_BSplineCurve>& curve, double u, double d1, OdGePoint3d& out1,
                         double d2, gp_Pnt2d& out2);
// Moves the profile to the curve point at u: local +X along the tangent (taken
// at u + du when du is not 0), local +Y to its left; mirrored, against it.
void placeProfileOnCurve(const opencascade::handle<Geom_BSplineCurve>& curve, TopoDS_Shape& shape, double u,
                         double du, bool mirrored);
void rotateAboutWorldZ(TopoDS_Shape& shape, double angle);
// The interior angle at knot i (1-based); true for a right turn.
bool knotCornerAngle(const opencascade::handle<Geom_BSplineCurve>& curve, int i, double& angle);

// The solid of a pipe shell along the spine through one or two profiles
// (fixed binormal, right-corner transition); null on any kernel failure.
TopoDS_Shape makePipeShellSolid(const TopoDS_Wire& spine, const TopoDS_Shape* profile1,
                                const TopoDS_Shape* profile2, const gp_Dir& binormal, bool flag);
// The solid a right-corner pipe shell with the vertical binormal would make of
// a polygon profile (drawn in the plane x = 0, y to the left of the path, z
// up) along a level spine of straight edges, built face by face: each corner
// is the mitre plane, each side one plane face per profile edge, an open
// spine closed by its two end sections. Null when an edge of either is not
// straight, the spine is not level, or a mitre would cross the next one.
TopoDS_Shape mitredPolygonSweep(const TopoDS_Wire& spine, const TopoDS_Wire& profile);
// The same sweep of a rectangle profile (sides along y and z) along a closed
// level spine, where the mitres may cross in a tight turn: the plan band
// between the spine's two mitred offsets by the profile's y range, made in the
// plane on the Clipper grid, extruded over its z range. Null when the spine is
// not a closed level polygon, the profile not such a rectangle, or a turn
// nearly reverses the spine.
TopoDS_Shape mitredBandPrism(const TopoDS_Wire& spine, const TopoDS_Wire& profile);

// The solid a fixed vertical binormal pipe shell of a polygon profile (drawn
// as for mitredPolygonSweep) makes along the level straight segment a-b, the
// profile placed as placeProfileOnCurve places it, cut back at either end on
// a vertical plane (none: the end section square to the segment at that end).
// Built face by face: each side on the plane the pipe shell's surface would
// carry, each cut end on the plane given. Null when the profile is not a
// straight polygon, the segment not level, or a plane meets an edge of the
// piece outside the reach (before a, after b) the swept piece would have had.
TopoDS_Shape mitredPolygonPiece(const gp_Pnt& a, const gp_Pnt& b, const TopoDS_Wire& profile, bool mirrored,
                                const gp_Pln* start, double before, const gp_Pln* end, double after);
TopoDS_Shape sweepAlongCurveEdge(const opencascade::handle<Geom_BSplineCurve>& curve, const TopoDS_Shape* profile1,
                                 const TopoDS_Shape* profile2, const gp_Dir& binormal);
// The profile, drawn about anchor, swept along the straight rail from a to b.
TopoDS_Shape sweepProfileBetweenPoints(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& anchor,
                                       const TopoDS_Shape* profile);
// A prism of the face, first shifted by offset along its normal, length along it.
TopoDS_Shape prismFromFace(const TopoDS_Face& face, double length, double offset);
// The half-spaces on either side of the mitre plane at corner v of p-v-n.
bool mitreHalfSpaces(const gp_Pnt& p, const gp_Pnt& v, const gp_Pnt& n, TopoDS_Shape& prevSide,
                     TopoDS_Shape& nextSide);

} // namespace kvnSweep

#endif
