// Offset outlines of open curves cut into their two sides.
#include "kvnClipperCurveOffsets.h"

#include "kvnClipperTools.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"

#include "kvnDbXSpline.h"
#include "kvnOdDbSplineStaticEx.h"

#include "OdDbSpline.h"
#include "OdError.h"
#include "OdGeLinearEnt2d.h"
#include "OdGeTol.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <Standard_Failure.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

namespace
{
  // Plane coordinates are relative to the plane's origin: with the origin at (10, 20, 5), the
  // point (-2, -3) becomes (8, 17, 5). Every lifted point thus gets the height of the origin.
  OdGePoint3d lift(const gp_Pln& plane, const OdGePoint2d& p)
  {
    return kvnOCTools::ocPtConv(ElSLib::Value(p.x, p.y, plane));
  }

  // The point of the polyline nearest to p, and the index of the point
  // that ends its segment; -1 for a polyline without segments.
  int nearestOnOutline(const OdGePoint3dArray& outline, const OdGePoint3d& p, OdGePoint3d& at)
  {
    // Stays -1 when the outline has fewer than two points; the output point is then not written.
    int segment = -1;
    double best = 0.0;
    for (unsigned k = 1; k < outline.size(); ++k)
    {
      const OdGePoint3d& a = outline[k - 1];
      const OdGeVector3d ab = outline[k] - a;
      const double l2 = ab.lengthSqrd();
      // The foot of the perpendicular is clamped to the segment, and a segment of no length
      // answers with its start instead of dividing by zero. For the outline (0,0), (10,0), (10,10)
      // and p = (4,3), the first segment gives t = 0.4 and squared distance 9, the second t = 0.3
      // and 36, so the result is segment 1 at (4,0).
      const double t = l2 > 0.0 ? std::max(0.0, std::min(1.0, (p - a).dotProduct(ab) / l2)) : 0.0;
      const OdGePoint3d q = a + ab * t;
      const double d = (q - p).lengthSqrd();
      // The strict comparison keeps the earlier segment on a tie, for example at a shared corner.
      if (segment < 0 || d < best)
      {
        best = d;
        segment = int(k);
        at = q;
      }
    }
    return segment;
  }

  OdGeVector2d unit(const OdGePoint2d& a, const OdGePoint2d& b)
  {
    OdGeVector2d d = b - a;
    const double l = d.length();
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(l > 0.0))
      throw OdError_InvalidIndex();
    return d / l;
  }
}

bool kvnClipperCurveOffsets::clMakeOpenCurveOffsetPolylineOut(const Geom_BSplineCurve* curve, double offset,
  OpenCurveOffsetType type, OdArray<OdGePoint3d>& side1, OdArray<OdGePoint3d>& side2, double tolerance)
{
  if (!curve || (type != OpenCurveOffsetRound && type != OpenCurveOffsetSquare && type != OpenCurveOffsetFlat))
    return false;
  // The handle counts references inside the curve itself. The caller must already hold the curve
  // by a handle, or the curve would be destroyed when this one goes out of scope.
  const opencascade::handle<Geom_BSplineCurve> handle(const_cast<Geom_BSplineCurve*>(curve));
  Bnd_Box box;
  BRepBndLib::Add(BRepBuilderAPI_MakeEdge(handle).Edge(), box, true);
  // Checked first because an empty box has no corner to ask for.
  if (box.IsVoid())
    return false;
  const gp_Pnt corner = box.CornerMax();
  // One frame for sampling and lifting: Open CASCADE's of the plane.
  const gp_Pln plane(corner, gp_Dir(0, 0, 1));
  OdGePoint2dArray poly;
  kvnOCTools::ocCurveToPolyline2D(opencascade::handle<Geom_Curve>(handle.get()), poly, tolerance, corner,
    OdGeVector3d::kZAxis);
  if (poly.isEmpty())
    return side1.size() > 0 && side2.size() > 0;
  OdArray<OdGePoint2d> path;
  path.assign(poly.begin(), poly.end());
  OdArray<OdArray<OdGePoint2d>> paths;
  // The flat type also gets square caps here; they are cut away below, where the end normals cross
  // the outline.
  const ClipperLib::EndType end = type == OpenCurveOffsetRound ? ClipperLib::etOpenRound : ClipperLib::etOpenSquare;
  if (!kvnClipperTools::clMakePolygonOffset(path, std::fabs(offset), paths, ClipperLib::jtMiter, end)
    || paths.isEmpty())
    return side1.size() > 0 && side2.size() > 0;
  const unsigned m = poly.size();
  // The end directions need two samples; with fewer, the unsigned index m - 2 would wrap around.
  if (m < 2)
    throw OdError_InvalidIndex();
  const OdGeVector2d ts = unit(poly[0], poly[1]), te = unit(poly[m - 2], poly[m - 1]);
  OdGePoint3dArray outline;
  for (const OdGePoint2d& p : paths[0])
    outline.append(lift(plane, p));
  if (outline.isEmpty())
    return false;
  // The clipper does not repeat the first point of a closed path. Repeating it here gives the
  // closing edge a segment of its own, so a cut can fall on it.
  if (!outline.last().isEqualTo(outline.first(), OdGeContext::gTol))
    outline.append(outline.first());

  if (type != OpenCurveOffsetFlat)
  {
    // The caps' tips, one offset beyond the ends, found on the outline itself
    // with the segments they lie on.
    const OdGePoint3d Es = lift(plane, poly[0] - ts * offset), Ee = lift(plane, poly[m - 1] + te * offset);
    OdGePoint3d Cs, Ce;
    const int ks = nearestOnOutline(outline, Es, Cs), ke = nearestOnOutline(outline, Ee, Ce);
    if (ks < 0 || ke < 0)
      return false;
    OdGePoint3dArray a, b;
    // The first side is requested from the end cap to the start cap and the second from start to
    // end, so the two run in opposite directions along the curve.
    kvnOdDbSplineStaticEx::partialPolyline(outline, Ce, Cs, ke, ks, a);
    kvnOdDbSplineStaticEx::partialPolyline(outline, Cs, Ce, ks, ke, b);
    side1.assign(a.begin(), a.end());
    side2.assign(b.begin(), b.end());
  }
  else
  {
    gp_Pnt Ps, Pe;
    gp_Vec Vs, Ve;
    curve->D1(curve->FirstParameter(), Ps, Vs);
    curve->D1(curve->LastParameter(), Pe, Ve);
    // The tangent turned a quarter to the left in plan: (3, 4) gives (-0.8, 0.6). Z is dropped, so
    // an end tangent needs some extent in XY.
    const gp_Vec Ns = gp_Vec(-Vs.Y(), Vs.X(), 0.0).Normalized(), Ne = gp_Vec(-Ve.Y(), Ve.X(), 0.0).Normalized();
    auto cross = [&](const gp_Pnt& p, const gp_Vec& n, double sign, gp_Pnt& at, int& segment) {
      // The probe reaches twice the offset from the curve's end so that it surely passes the
      // outline, which lies one offset away. With an offset of 5 it is 10 long. The sign chooses
      // the side of the curve.
      kvnOCTools::getClosestPointToPoligon(outline, p, p.Translated(n * (2.0 * offset * sign)), at, segment);
    };
    gp_Pnt Qs, Qe, Rs, Re;
    int ks = -1, ke = -1, ms = -1, me = -1;
    cross(Ps, Ns, 1.0, Qs, ks);
    cross(Pe, Ne, 1.0, Qe, ke);
    cross(Ps, Ns, -1.0, Rs, ms);
    cross(Pe, Ne, -1.0, Re, me);
    OdGePoint3dArray a, b;
    kvnOdDbSplineStaticEx::partialPolyline(outline, kvnOCTools::ocPtConv(Qe), kvnOCTools::ocPtConv(Qs), ke, ks, a);
    kvnOdDbSplineStaticEx::partialPolyline(outline, kvnOCTools::ocPtConv(Rs), kvnOCTools::ocPtConv(Re), ms, me, b);
    side1.assign(a.begin(), a.end());
    side2.assign(b.begin(), b.end());
  }
  return side1.size() > 0 && side2.size() > 0;
}

bool kvnClipperCurveOffsets::clMakeOpenCurveOffsetPolylineOut(const OdDbSpline* spline, double offset,
  OpenCurveOffsetType type, OdArray<OdGePoint3d>& side1, OdArray<OdGePoint3d>& side2, double tolerance)
{
  if (!spline)
    return false;
  double start = 0.0, end = 0.0;
  if (spline->getStartParam(start) != eOk || spline->getEndParam(end) != eOk)
    return false;
  OdSmartPtr<OdDbSpline> part;
  return clMakePartialCurveOffsetPolylineOut(spline, start, end, offset, type, part, side1, side2, tolerance);
}

bool kvnClipperCurveOffsets::clMakePartialCurveOffsetPolylineOut(const OdDbSpline* spline, double fromParam,
  double toParam, double offset, OpenCurveOffsetType type, OdSmartPtr<OdDbSpline>& part,
  OdArray<OdGePoint3d>& side1, OdArray<OdGePoint3d>& side2, double tolerance)
{
  // The curve overload reports success by whether the sides hold points, so leftovers from an
  // earlier call would count as a result. As the part is released before the spline is read, it
  // must not be the spline's only owner.
  part.release();
  side1.clear();
  side2.clear();
  if (!spline)
    return false;
  try
  {
    double start = 0.0, end = 0.0;
    spline->getStartParam(start);
    spline->getEndParam(end);
    // A range that covers the whole spline needs no cut; the clone keeps the caller's entity apart
    // from the returned part.
    if (fromParam <= start && toParam >= end)
      part = OdDbSpline::cast(spline->clone());
    else
    {
      OdRxObjectPtrArray pieces;
      OdGeDoubleArray params;
      params.append(fromParam);
      params.append(toParam);
      // The piece that starts at fromParam, whatever else the split gave.
      OdGePoint3d from;
      spline->getPointAtParam(fromParam, from);
      // A split of the range 0 to 10 at 3 and 7 can give three pieces. The wanted one is
      // recognised by its start point, not its place in the list, since a parameter at an end of
      // the curve changes the number of pieces.
      if (spline->getSplitCurves(params, pieces) == eOk)
        for (const OdRxObjectPtr& piece : pieces)
        {
          OdSmartPtr<OdDbSpline> s = OdDbSpline::cast(piece);
          OdGePoint3d first;
          if (!s.isNull() && s->getStartPoint(first) == eOk && first.isEqualTo(from, OdGeTol(1e-6)))
          {
            part = s;
            break;
          }
        }
      if (part.isNull())
      {
        // A split the drawing library cannot make: the exact segment of the curve.
        const opencascade::handle<Geom_BSplineCurve> whole = kvnOCTools::ocConvertCurve(spline, false);
        // The negated comparison also refuses NaN parameters, besides empty and reversed ranges.
        if (whole.IsNull() || !(toParam > fromParam))
          return false;
        opencascade::handle<Geom_BSplineCurve> piece =
          opencascade::handle<Geom_BSplineCurve>::DownCast(whole->Copy());
        // Segment trims the curve in place, which is why it works on a copy. The range is clamped
        // to the curve's own: -1 to 4 on a curve from 0 to 10 becomes 0 to 4.
        piece->Segment(std::max(fromParam, piece->FirstParameter()), std::min(toParam, piece->LastParameter()));
        part = kvnOCTools::ocBSpline2Spline(piece.get());
      }
    }
    if (part.isNull())
      return false;
    const opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(part.get(), false);
    if (curve.IsNull())
      return false;
    clMakeOpenCurveOffsetPolylineOut(curve.get(), offset, type, side1, side2, tolerance);
  }
  catch (const OdError&)
  {
    // The part may already be set when false is returned, so callers must go by the result and not
    // by the pointer.
    return false;
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  return !part.isNull() && side1.size() > 0 && side2.size() > 0;
}

namespace
{
  OdSmartPtr<OdDbSpline> sideSplineFromPoints(const OdArray<OdGePoint3d>& side, double tolerance)
  {
    OdGePoint3dArray points;
    points.assign(side.begin(), side.end());
    TopoDS_Wire wire;
    kvnOCTools::ocPolylineToWire(points, wire, true, false);
    if (wire.IsNull())
      return OdSmartPtr<OdDbSpline>();
    // The angle is in radians. A tolerance of 0.01 gives 0.03, so the fixed lower limit holds; a
    // tolerance of 0.2 gives 0.6, which replaces it.
    return OdSmartPtr<OdDbSpline>(
      kvnOCXSplineOps::ocApproxXSplineFromWire(wire, std::max(0.4363323129985824, 3.0 * tolerance)));
  }
}

bool kvnClipperCurveOffsets::clMakePartialCurveOffset(const OdDbSpline* spline, double fromParam, double toParam,
  double offset, OpenCurveOffsetType type, OdSmartPtr<OdDbSpline>& part, OdSmartPtr<OdDbSpline>& side1,
  OdSmartPtr<OdDbSpline>& side2, double tolerance)
{
  part.release();
  side1.release();
  side2.release();
  OdArray<OdGePoint3d> a, b;
  OdSmartPtr<OdDbSpline> piece;
  if (!clMakePartialCurveOffsetPolylineOut(spline, fromParam, toParam, offset, type, piece, a, b, tolerance))
    return false;
  // Results are built in locals and handed over only when all three exist, so a failure halfway
  // leaves the outputs null.
  OdSmartPtr<OdDbSpline> s1 = sideSplineFromPoints(a, tolerance), s2 = sideSplineFromPoints(b, tolerance);
  if (piece.isNull() || s1.isNull() || s2.isNull())
    return false;
  part = piece;
  side1 = s1;
  side2 = s2;
  return true;
}
