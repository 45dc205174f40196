/*
 * Answers projection, offset, spline, closest-point and intersection queries on drawing curves by
 * handing them to Open CASCADE. Most curve queries run the same path: toGeom converts the entity,
 * an Open CASCADE algorithm works on the result, and toEntity turns curves back into entities.
 * Intersections project both curves into one plane and lift the 2D crossings back, or compare
 * bounding boxes when either entity is not a curve. Exceptions from Open CASCADE become result
 * codes inside the queries. The attach and detach functions share one stored pointer to the
 * replaced extension and belong in pairs.
 */
#include "kvnDbCurvePE.h"

#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"

#include "OdDbSpline.h"
#include "OdError.h"
#include "OdGeCurve3d.h"
#include "OdGeExtents3d.h"
#include "OdGePlane.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib_MakeEdge.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <GeomAPI.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <cmath>

namespace
{
  // The curve entity as an Open CASCADE curve; null when it does not convert.
  opencascade::handle<Geom_Curve> toGeom(const OdDbCurve* curve, OdSharedPtr<OdGeCurve3d>* ge = nullptr)
  {
    if (!curve)
      return nullptr;
    // Only OdError becomes a null result here. A Standard_Failure from the conversion passes
    // through, so call this inside a try that catches it, as the queries below do.
    try
    {
      OdSharedPtr<OdGeCurve3d> drawing = kvnOCTools::odDbCurveToGeCurve(curve, 1e-6);
      if (drawing.isNull())
        return nullptr;
      opencascade::handle<Geom_Curve> result = kvnOCTools::convertToGeomCurve(drawing.get());
      if (ge)
        *ge = drawing;
      return result;
    }
    catch (const OdError&)
    {
      return nullptr;
    }
  }

  // Accepts a null curve, so callers can feed an algorithm's result straight in and test once: a
  // failed projection and a failed conversion both come out as a null entity.
  OdDbCurvePtr toEntity(const opencascade::handle<Geom_Curve>& curve)
  {
    if (curve.IsNull())
      return OdDbCurvePtr();
    const OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::convertToGeCurve(curve);
    if (ge.isNull())
      return OdDbCurvePtr();
    return kvnOCXSplineOps::odGeCurve3dToDbCurve(ge.get(), nullptr);
  }

  // Open CASCADE picks the X and Y axes of this plane from the normal alone; those of the
  // OdGePlane are not carried over. 2D coordinates taken in it are therefore only meaningful when
  // lifted with the same gp_Pln.
  gp_Pln planeOf(const OdGePlane& plane)
  {
    return gp_Pln(kvnOCTools::ocPtConv(plane.pointOnPlane()), gp_Dir(kvnOCTools::ocVecConv(plane.normal())));
  }

  // Offsets the curve as a one-edge wire and appends one entity per resulting edge, so a single
  // input can give several outputs. Pieces that do not convert are left out without an error.
  OdResult offsetOf(const opencascade::handle<Geom_Curve>& curve, double distance, OdRxObjectPtrArray& out)
  {
    // Edge() throws StdFail_NotDone when no edge could be built from the curve. That is a
    // Standard_Failure, which both offset queries catch.
    const TopoDS_Edge edge = BRepLib_MakeEdge(curve).Edge();
    BRepBuilderAPI_MakeWire wire(edge);
    if (!wire.IsDone())
      return kvnCurveQueryFailed;
    // The last argument asks for an open result. It follows the input: an open wire gives an open
    // offset, while a closed one gives a closed loop. Without it an open curve would be wrapped
    // round its ends into a closed outline.
    BRepOffsetAPI_MakeOffset offset(wire.Wire(), GeomAbs_Intersection, !wire.Wire().Closed());
    offset.Perform(distance, 0.0);
    // An offset that yields no shape counts as an empty answer: the caller gets eOk and nothing is
    // appended.
    if (!offset.IsDone() || offset.Shape().IsNull())
      return eOk;
    for (TopExp_Explorer ex(offset.Shape(), TopAbs_EDGE); ex.More(); ex.Next())
    {
      double first = 0.0, last = 0.0;
      const opencascade::handle<Geom_Curve> piece = BRep_Tool::Curve(TopoDS::Edge(ex.Current()), first, last);
      if (piece.IsNull())
        continue;
      // The edge's own range: a segment's carrier is an unbounded line.
      const OdDbCurvePtr entity = toEntity(new Geom_TrimmedCurve(piece, first, last));
      if (!entity.isNull())
        out.append(OdRxObjectPtr(entity.get()));
    }
    return eOk;
  }

  // Corners of a box, bottom face then top, each once.
  OdGePoint3dArray cornersOf(const OdGeExtents3d& box)
  {
    const OdGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    OdGePoint3dArray out;
    for (double z : { lo.z, hi.z })
      for (const OdGePoint3d& p : { OdGePoint3d(lo.x, lo.y, z), OdGePoint3d(lo.x, hi.y, z), OdGePoint3d(hi.x, hi.y, z),
             OdGePoint3d(hi.x, lo.y, z) })
      {
        // A flat box has lo.z equal to hi.z, so the second pass meets the same four points again.
        // Dropping repeats leaves 4 corners where a full box has 8, and no point is reported
        // twice.
        bool seen = false;
        for (const OdGePoint3d& q : out)
          seen = seen || q.isEqualTo(p);
        if (!seen)
          out.append(p);
      }
    return out;
  }

  bool isCornerOf(const OdGePoint3d& p, const OdGePoint3dArray& corners)
  {
    for (const OdGePoint3d& q : corners)
      if (q.isEqualTo(p))
        return true;
    return false;
  }

  // The corners of the overlap of two boxes that are corners of both boxes
  // or of neither; eNoIntersections when the boxes do not overlap.
  OdResult overlapCorners(const OdGeExtents3d& a, const OdGeExtents3d& b, OdGePoint3dArray& points)
  {
    OdGeExtents3d both;
    // Results below kIntersectOpIn mean the boxes have nothing in common, so `both` holds no
    // usable box and must not be read.
    if (a.intersectWith(b, &both) < OdGeExtents3d::kIntersectOpIn)
      return eNoIntersections;
    const OdGePoint3dArray ca = cornersOf(a), cb = cornersOf(b);
    // Flat example: a spans (0,0) to (2,2), b spans (1,1) to (3,3), the overlap (1,1) to (2,2).
    // Point (1,1) is a corner of b only and (2,2) of a only, so both are dropped. Points (1,2) and
    // (2,1) belong to neither and stay: they are where the outlines cross. Equal boxes keep all
    // their corners. A box strictly inside the other gives eOk with no points.
    for (const OdGePoint3d& p : cornersOf(both))
      if (isCornerOf(p, ca) == isCornerOf(p, cb))
        points.append(p);
    return eOk;
  }
}

kvnDbCurvePE* kvnCurvePE()
{
  // The static object is not destroyed by reference counting, so the class registry can hold it
  // through smart pointers without deleting it.
  static OdStaticRxObject<kvnDbCurvePE> s_instance;
  return &s_instance;
}

kvnDbEntityIntersectionPE* kvnEntityIntersectionPE()
{
  static OdStaticRxObject<kvnDbEntityIntersectionPE> s_instance;
  return &s_instance;
}

namespace
{
  // Holds a reference to the replaced extension, which keeps it alive between attach and detach.
  // As a function-local static it is constructed on first use, whatever the order in which other
  // statics are set up.
  OdRxObjectPtr& previousCurvePE()
  {
    static OdRxObjectPtr s_previous;
    return s_previous;
  }
}

void kvnAttachCurvePE()
{
  // Call this once per detach. A second call in a row would store our own extension as the
  // previous one, and detaching would then put that back.
  previousCurvePE() = OdDbCurve::desc()->addX(OdDbCurvePE::desc(), kvnCurvePE());
}

void kvnDetachCurvePE()
{
  // The pointer is copied before the stored one is cleared, so the old extension keeps a reference
  // until addX has taken it. With nothing to restore, the entry is removed instead.
  OdRxObjectPtr previous = previousCurvePE();
  previousCurvePE().release();
  if (previous.isNull())
    OdDbCurve::desc()->delX(OdDbCurvePE::desc());
  else
    OdDbCurve::desc()->addX(OdDbCurvePE::desc(), previous.get());
}

OdResult kvnDbCurvePE::getOrthoProjectedCurve(const OdDbCurve* pCurve, const OdGePlane& plane,
  OdDbCurvePtr* pProjectedCurve) const
{
  try
  {
    const opencascade::handle<Geom_Curve> curve = toGeom(pCurve);
    // The caller's pointer is assigned only once a projected entity exists, so on failure it keeps
    // what it held.
    if (curve.IsNull() || !pProjectedCurve)
      return kvnCurveQueryFailed;
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(planeOf(plane)).Face();
    const opencascade::handle<Geom_Surface> surface = BRep_Tool::Surface(face);
    const OdDbCurvePtr projected = toEntity(GeomProjLib::Project(curve, surface));
    if (projected.isNull())
      return kvnCurveQueryFailed;
    *pProjectedCurve = projected;
    return eOk;
  }
  catch (const Standard_Failure&)
  {
    return kvnCurveQueryFailed;
  }
}

OdResult kvnDbCurvePE::getProjectedCurve(const OdDbCurve* pCurve, const OdGePlane& plane,
  const OdGeVector3d& projDir, OdDbCurvePtr* pProjectedCurve) const
{
  try
  {
    const opencascade::handle<Geom_Curve> curve = toGeom(pCurve);
    // A direction along the plane reaches it nowhere.
    if (curve.IsNull() || !pProjectedCurve || projDir.isZeroLength() ||
        std::fabs(projDir.normal().dotProduct(plane.normal())) <= 1e-12)
      return kvnCurveQueryFailed;
    const opencascade::handle<Geom_Plane> target = new Geom_Plane(planeOf(plane));
    const OdDbCurvePtr projected =
      toEntity(GeomProjLib::ProjectOnPlane(curve, target, gp_Dir(kvnOCTools::ocVecConv(projDir)), true));
    if (projected.isNull())
      return kvnCurveQueryFailed;
    *pProjectedCurve = projected;
    return eOk;
  }
  catch (const Standard_Failure&)
  {
    return kvnCurveQueryFailed;
  }
}

OdResult kvnDbCurvePE::getOffsetCurves(const OdDbCurve* pCurve, double offsetDist,
  OdRxObjectPtrArray& offsetCurves) const
{
  try
  {
    const opencascade::handle<Geom_Curve> curve = toGeom(pCurve);
    if (curve.IsNull())
      return kvnCurveQueryFailed;
    return offsetOf(curve, offsetDist, offsetCurves);
  }
  catch (const Standard_Failure&)
  {
    return kvnCurveQueryFailed;
  }
}

OdResult kvnDbCurvePE::getOffsetCurvesGivenPlaneNormal(const OdDbCurve* pCurve, const OdGeVector3d& normal,
  double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  try
  {
    const opencascade::handle<Geom_Curve> curve = toGeom(pCurve);
    if (curve.IsNull() || normal.isZeroLength())
      return kvnCurveQueryFailed;
    const gp_Dir n(kvnOCTools::ocVecConv(normal));
    // Only the direction of this plane matters to the offset, so it passes through the origin. The
    // offset curves therefore lie in the plane through the origin and not at the height of the
    // source curve.
    const opencascade::handle<Geom_Plane> plane = new Geom_Plane(gp_Pnt(0, 0, 0), n);
    const opencascade::handle<Geom_BSplineCurve> projected =
      opencascade::handle<Geom_BSplineCurve>::DownCast(GeomProjLib::ProjectOnPlane(curve, plane, n, true));
    if (projected.IsNull())
      return kvnCurveQueryFailed;
    return offsetOf(projected, offsetDist, offsetCurves);
  }
  catch (const Standard_Failure&)
  {
    return kvnCurveQueryFailed;
  }
}

OdResult kvnDbCurvePE::getSplitCurves(const OdDbCurve*, const OdGePoint3dArray&, OdRxObjectPtrArray&) const
{
  // The splitting and extending overloads refuse without looking at their arguments, so output
  // arrays and the curve stay as they were.
  return kvnCurveQueryRefused;
}

OdResult kvnDbCurvePE::getSplitCurves(const OdDbCurve*, const OdGeDoubleArray&, OdRxObjectPtrArray&) const
{
  return kvnCurveQueryRefused;
}

OdResult kvnDbCurvePE::extend(OdDbCurve*, bool, const OdGePoint3d&) const
{
  return kvnCurveQueryRefused;
}

OdResult kvnDbCurvePE::extend(OdDbCurve*, double) const
{
  return kvnCurveQueryRefused;
}

OdResult kvnDbCurvePE::getSpline(const OdDbCurve* pCurve, OdDbSplinePtr* pSpline) const
{
  if (!pSpline)
    return kvnCurveQueryFailed;
  // Cleared first, unlike in the projection queries: on failure the caller finds a null pointer,
  // not an earlier spline. The handlers clear it again, and the closing null test turns all these
  // cases into one result code.
  pSpline->release();
  if (!pCurve)
    return kvnCurveQueryFailed;
  try
  {
    *pSpline = kvnOCXSplineOps::ocApproximateSplineFromDbCurve(OdSmartPtr<OdDbCurve>(pCurve));
  }
  catch (const OdError&)
  {
    pSpline->release();
  }
  catch (const Standard_Failure&)
  {
    pSpline->release();
  }
  return pSpline->isNull() ? kvnCurveQueryFailed : eOk;
}

OdResult kvnDbCurvePE::getClosestPointTo(const OdDbCurve* pCurve, const OdGePoint3d& givenPoint,
  const OdGeVector3d& direction, OdGePoint3d& pointOnCurve, bool) const
{
  try
  {
    const opencascade::handle<Geom_Curve> curve = toGeom(pCurve);
    if (curve.IsNull() || direction.isZeroLength())
      return kvnCurveQueryFailed;
    const gp_Dir d(kvnOCTools::ocVecConv(direction));
    // The curve is flattened along the direction, but the given point need not be. Its height over
    // the plane adds the same amount to each squared distance, so it does not change which point
    // is nearest. Looking along Z from (3,4,10), a flat point (3,0,0) is at squared distance 16 +
    // 100 and (0,0,0) at 25 + 100; the first wins, as it would from (3,4,0).
    const opencascade::handle<Geom_Plane> plane = new Geom_Plane(gp_Pnt(0, 0, 0), d);
    const opencascade::handle<Geom_Curve> flat = GeomProjLib::ProjectOnPlane(curve, plane, d, true);
    if (flat.IsNull())
      return kvnCurveQueryFailed;
    GeomAPI_ProjectPointOnCurve onFlat(kvnOCTools::ocPtConv(givenPoint), flat);
    if (onFlat.NbPoints() < 1)
      return kvnCurveQueryFailed;
    // The projection keeps the parametrisation: the curve's own point there.
    pointOnCurve = kvnOCTools::ocPtConv(curve->Value(onFlat.LowerDistanceParameter()));
    return eOk;
  }
  catch (const Standard_Failure&)
  {
    return kvnCurveQueryFailed;
  }
}

OdResult kvnDbCurvePE::getClosestPointTo(const OdDbCurve* pCurve, const OdGePoint3d& givenPoint,
  OdGePoint3d& pointOnCurve, bool) const
{
  try
  {
    const opencascade::handle<Geom_Curve> curve = toGeom(pCurve);
    if (curve.IsNull())
      return kvnCurveQueryFailed;
    GeomAPI_ProjectPointOnCurve projection(kvnOCTools::ocPtConv(givenPoint), curve);
    // The projection finds perpendicular feet, and there may be none, for instance when the given
    // point lies beyond the end of a segment. That is reported as a failure and pointOnCurve stays
    // untouched.
    if (projection.NbPoints() < 1)
      return kvnCurveQueryFailed;
    pointOnCurve = kvnOCTools::ocPtConv(projection.NearestPoint());
    return eOk;
  }
  catch (const Standard_Failure&)
  {
    return kvnCurveQueryFailed;
  }
}

OdResult kvnDbEntityIntersectionPE::intersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt,
  OdDb::Intersect intType, const OdGePlane& projPlane, OdGePoint3dArray& points, OdGsMarker thisGsMarker,
  OdGsMarker otherGsMarker) const
{
  const OdDbCurve* c1 = OdDbCurve::cast(pThisEnt).get();
  const OdDbCurve* c2 = OdDbCurve::cast(pEnt).get();
  // A null entity casts to null too and lands in the box test, which answers kvnNoGeomExtents.
  if (!c1 || !c2)
    return boundingBoxIntersectWith(pThisEnt, pEnt, intType, projPlane, points, thisGsMarker, otherGsMarker);
  try
  {
    const opencascade::handle<Geom_Curve> g1 = toGeom(c1), g2 = toGeom(c2);
    if (g1.IsNull() || g2.IsNull())
      return kvnCurveQueryFailed;
    // One frame, Open CASCADE's of the plane, for the 2D curves and for lifting.
    const gp_Pln pln = planeOf(projPlane);
    Geom2dAPI_InterCurveCurve crossing(GeomAPI::To2d(g1, pln), GeomAPI::To2d(g2, pln), 1e-6);
    // Open CASCADE numbers the points from 1. Each is lifted onto projPlane, so it shows where the
    // curves cross as seen along the plane normal, and need not lie on either curve.
    for (int i = 1; i <= crossing.NbPoints(); ++i)
    {
      const gp_Pnt2d uv = crossing.Point(i);
      points.append(kvnOCTools::ocPtConv(ElSLib::Value(uv.X(), uv.Y(), pln)));
    }
    return eOk;
  }
  catch (const Standard_Failure&)
  {
    return kvnCurveQueryFailed;
  }
}

OdResult kvnDbEntityIntersectionPE::intersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt,
  OdDb::Intersect intType, OdGePoint3dArray& points, OdGsMarker thisGsMarker, OdGsMarker otherGsMarker) const
{
  const OdDbCurve* c1 = OdDbCurve::cast(pThisEnt).get();
  const OdDbCurve* c2 = OdDbCurve::cast(pEnt).get();
  if (!c1 || !c2)
    return boundingBoxIntersectWith(pThisEnt, pEnt, intType, points, thisGsMarker, otherGsMarker);
  OdSharedPtr<OdGeCurve3d> ge1, ge2;
  try
  {
    ge1 = kvnOCTools::odDbCurveToGeCurve(c1, 1e-6);
    ge2 = kvnOCTools::odDbCurveToGeCurve(c2, 1e-6);
  }
  catch (const OdError&)
  {
    return kvnCurveQueryFailed;
  }
  if (ge1.isNull() || ge2.isNull())
    return kvnCurveQueryFailed;
  // This plane is horizontal and passes through the first curve's midPoint, so the candidates
  // share that height. They go to a scratch array because the caller must not receive crossings
  // that exist only in plan.
  const OdGePlane plan(ge1->midPoint(0.5), OdGeVector3d::kZAxis);
  OdGePoint3dArray scratch;
  const OdResult res = intersectWith(pThisEnt, pEnt, intType, plan, scratch, thisGsMarker, otherGsMarker);
  if (res != eOk)
    return res;
  const double tol = OdGeContext::gTol.equalPoint();
  // Keeps a candidate only if both curves really pass through it. Two lines crossing in plan at z
  // = 0 and z = 5 give a candidate at z = 0; the second line is 5 away, so it is dropped and the
  // call returns eOk with no points.
  for (const OdGePoint3d& p : scratch)
    if (ge1->closestPointTo(p).distanceTo(p) < tol && ge2->closestPointTo(p).distanceTo(p) < tol)
      points.append(p);
  return eOk;
}

OdResult kvnDbEntityIntersectionPE::boundingBoxIntersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt,
  OdDb::Intersect, const OdGePlane& projPlane, OdGePoint3dArray& points, OdGsMarker, OdGsMarker) const
{
  OdGeExtents3d a, b;
  if (!pThisEnt || !pEnt || pThisEnt->getGeomExtents(a) != eOk || pEnt->getGeomExtents(b) != eOk)
    return kvnNoGeomExtents;
  // Onto the plane z = 0, a box from (0,0,5) to (2,3,9) becomes (0,0,0) to (2,3,0). Boxes apart in
  // height can then overlap, and cornersOf reduces each to four corners.
  auto flatten = [&](OdGeExtents3d& box) {
    OdGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    projPlane.project(lo, lo);
    projPlane.project(hi, hi);
    box.set(lo, hi);
  };
  flatten(a);
  flatten(b);
  return overlapCorners(a, b, points);
}

OdResult kvnDbEntityIntersectionPE::boundingBoxIntersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt,
  OdDb::Intersect intType, OdGePoint3dArray& points, OdGsMarker, OdGsMarker) const
{
  OdGeExtents3d a, b;
  if (!pThisEnt || !pEnt || pThisEnt->getGeomExtents(a) != eOk || pEnt->getGeomExtents(b) != eOk)
    return kvnNoGeomExtents;
  // The boxes keep their depth here, so entities whose boxes overlap in plan but lie apart in
  // height give eNoIntersections.
  return overlapCorners(a, b, points);
}
