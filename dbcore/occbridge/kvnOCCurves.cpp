// Drawing curves to Open CASCADE curves and Open CASCADE edges back to
// drawing curves.
#include "kvnOCTools.h"

#include "OdGeCurve3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeOffsetCurve3d.h"
#include "OdGeGeomCurveAdapter.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeExternalCurve3d.h"
#include "OdGePlane.h"
#include "OdError.h"
#include "OdDbCurve.h"

#include <BRepLib_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <GC_MakeSegment.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Precision.hxx>
#include <ShapeExtend_ComplexCurve.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp.hxx>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

namespace
{
  // Parameters compare equal only when they are the same value in practice.
  const double kParamEq = std::numeric_limits<double>::min();
  const double kPieceTol = 1e-5;
  // The ends of converted drawing curves must agree this closely to be joined; the first ordering
  // of kernel pieces makes do with the looser kPieceTol.
  const double kChainTol = 1e-6;

  // With the smallest normal double as the limit this is in effect exact equality: 1.0 and 1.0 +
  // 1e-12 differ, and a curve with such a bound gets trimmed.
  bool sameParam(double a, double b)
  {
    return std::fabs(a - b) < kParamEq;
  }

  OdGeInterval intervalOf(const OdGeCurve3d* curve)
  {
    OdGeInterval range = curve->interval();
    range.setTolerance(1e-12);
    return range;
  }

  // The B-spline of any spline kind, read through the common spline interface.
  opencascade::handle<Geom_BSplineCurve> splineToBSpline(const OdGeCurve3d* curve)
  {
    if (curve->type() == OdGe::kNurbCurve3d)
      return kvnOCTools::ocConvertCurve(static_cast<const OdGeNurbCurve3d*>(curve), false);
    // Spline kinds other than NURBS are read through this interface; a curve that is no spline
    // fails the cast and gives a null handle.
    const auto* spline = dynamic_cast<const OdGeSplineEnt3d*>(curve);
    if (!spline)
      return nullptr;
    OdGePoint3dArray points;
    for (int i = 0; i < spline->numControlPoints(); ++i)
      points.append(spline->controlPointAt(i));
    return kvnOCTools::ocConvertCurve(spline->degree(), false, points, OdGeDoubleArray(), spline->knots().getArray(),
      false);
  }

  // The curve is wrapped in an edge and sent back through the shape overload of convertToGeCurve,
  // so offset bases and composite parts are treated like a top-level curve. The edge maker throws
  // if no edge can be built on the range.
  OdSharedPtr<OdGeCurve3d> curveToGeCurve(const opencascade::handle<Geom_Curve>& curve, double first, double last)
  {
    return kvnOCTools::convertToGeCurve(BRepLib_MakeEdge(curve, first, last).Edge());
  }

  // A Bezier or B-spline curve between the parameters f and l as a drawing
  // NURBS curve of that piece alone: a spline entity made of it keeps no
  // interval, so a piece of a whole turn would come back whole.
  template <class Curve>
  OdSharedPtr<OdGeCurve3d> nurbsOf(const opencascade::handle<Curve>& curve, double f, double l,
    const OdGePoint3d& pf, const OdGePoint3d& pl)
  {
    opencascade::handle<Curve> piece = curve;
    const double eps = Precision::PConfusion();
    // A curve over 0 to 10 with f = 2 and l = 5 is cut; with f = 0 and l = 10 it is converted as
    // it is.
    if (l - f > eps && (f > curve->FirstParameter() + eps || l < curve->LastParameter() - eps))
    {
      // Segment changes a curve in place, and the handle still points at geometry the caller's
      // edge may use, so the cut is made on a copy.
      piece = opencascade::handle<Curve>::DownCast(curve->Copy());
      piece->Segment(f, l);
    }
    auto* nurb = new OdGeNurbCurve3d;
    OdSharedPtr<OdGeCurve3d> result(nurb);
    kvnOCTools::ocConvertCurve(piece.get(), *nurb);
    kvnOCTools::setCurveInterval(result.get(), pf, pl, true, true);
    return result;
  }

  // A single piece (a curve over its range) to a drawing curve.
  OdSharedPtr<OdGeCurve3d> pieceToGeCurve(const opencascade::handle<Geom_Curve>& piece)
  {
    // The offset and complex cases below cast the basis, and a trimmed curve would fail those
    // casts. The bounds of the trim are kept in first and last.
    opencascade::handle<Geom_Curve> basis = piece;
    const double first = piece->FirstParameter(), last = piece->LastParameter();
    if (auto trimmed = opencascade::handle<Geom_TrimmedCurve>::DownCast(piece))
      basis = trimmed->BasisCurve();
    GeomAdaptor_Curve adaptor(basis, first, last);
    const double f = adaptor.FirstParameter(), l = adaptor.LastParameter();
    const OdGePoint3d pf = kvnOCTools::ocPtConv(adaptor.Value(f)), pl = kvnOCTools::ocPtConv(adaptor.Value(l));
    OdSharedPtr<OdGeCurve3d> result;
    switch (adaptor.GetType())
    {
    case GeomAbs_Line:
      result = OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(pf, pl));
      kvnOCTools::setCurveInterval(result.get(), pf, pl, true, true);
      break;
    case GeomAbs_Circle:
    {
      const gp_Circ c = adaptor.Circle();
      const gp_Ax2& ax = c.Position();
      auto* arc = new OdGeCircArc3d(kvnOCTools::ocPtConv(ax.Location()),
        kvnOCTools::ocVecConv(gp_Vec(ax.Direction())), c.Radius());
      // Angle zero must lie on the circle's X direction, because f and l are measured from there.
      // With f = 0 and l = pi/2 the arc then covers the quarter from the X to the Y direction.
      arc->setAxes(kvnOCTools::ocVecConv(gp_Vec(ax.Direction())), kvnOCTools::ocVecConv(gp_Vec(ax.XDirection())));
      result = OdSharedPtr<OdGeCurve3d>(arc);
      result->setInterval(OdGeInterval(f, l, 1e-12));
      break;
    }
    case GeomAbs_Ellipse:
    {
      const gp_Elips e = adaptor.Ellipse();
      const gp_Ax2& ax = e.Position();
      result = OdSharedPtr<OdGeCurve3d>(new OdGeEllipArc3d(kvnOCTools::ocPtConv(ax.Location()),
        kvnOCTools::ocVecConv(gp_Vec(ax.XDirection())), kvnOCTools::ocVecConv(gp_Vec(ax.YDirection())),
        e.MajorRadius(), e.MinorRadius()));
      result->setInterval(OdGeInterval(f, l, 1e-12));
      break;
    }
    case GeomAbs_BezierCurve:
    {
      result = nurbsOf(adaptor.Bezier(), f, l, pf, pl);
      break;
    }
    case GeomAbs_BSplineCurve:
    {
      result = nurbsOf(adaptor.BSpline(), f, l, pf, pl);
      break;
    }
    case GeomAbs_OffsetCurve:
    {
      const opencascade::handle<Geom_OffsetCurve> off = opencascade::handle<Geom_OffsetCurve>::DownCast(basis);
      const opencascade::handle<Geom_Curve> base = off->BasisCurve();
      // The base may change its parameters in the conversion, as a line does when it becomes a
      // segment. The offset curve is therefore limited by the points pf and pl instead of f and l.
      OdSharedPtr<OdGeCurve3d> geBase = curveToGeCurve(base, base->FirstParameter(), base->LastParameter());
      result = OdSharedPtr<OdGeCurve3d>(
        new OdGeOffsetCurve3d(*geBase, kvnOCTools::ocVecConv(gp_Vec(off->Direction())), off->Offset()));
      kvnOCTools::setCurveInterval(result.get(), pf, pl, true, true);
      break;
    }
    default:
    {
      const auto complex = opencascade::handle<ShapeExtend_ComplexCurve>::DownCast(basis);
      if (complex.IsNull())
        throw OdError(OD_T("convertToGeCurve: Invalid Curve Shape"));
      OdGeCurve3dPtrArray pieces;
      for (int i = 1; i <= complex->NbCurves(); ++i)
      {
        const opencascade::handle<Geom_Curve>& c = complex->Curve(i);
        // Pieces are converted at full length, even if the range covers just part of them; the
        // interval set afterwards from pf and pl narrows the composite as a whole.
        pieces.push_back(curveToGeCurve(c, c->FirstParameter(), c->LastParameter()));
      }
      result = OdSharedPtr<OdGeCurve3d>(new OdGeCompositeCurve3d(pieces));
      kvnOCTools::setCurveInterval(result.get(), pf, pl, true, true);
      break;
    }
    }
    return result;
  }

  gp_Pnt startOf(const opencascade::handle<Geom_Curve>& c) { return c->Value(c->FirstParameter()); }
  gp_Pnt endOf(const opencascade::handle<Geom_Curve>& c) { return c->Value(c->LastParameter()); }
}

// ---- Drawing curves to Open CASCADE ----

opencascade::handle<Geom_TrimmedCurve> kvnOCTools::ocLine(const OdGeCurve3d* curve)
{
  const OdGeInterval range = intervalOf(curve);
  // An infinite line has to become a finite segment, so 1000 parameter units are taken. A ray
  // bounded below at 20 runs from 20 to 1020, one bounded above at 30 from -970 to 30.
  double a = -500.0, b = 500.0;
  if (range.isBoundedBelow() && range.isBoundedAbove())
  {
    a = range.lowerBound();
    b = range.upperBound();
  }
  else if (range.isBoundedBelow())
  {
    a = range.lowerBound();
    b = a + 1000.0;
  }
  else if (range.isBoundedAbove())
  {
    b = range.upperBound();
    a = b - 1000.0;
  }
  // A zero-length segment is refused (Open CASCADE throws on it).
  const OdGePoint3d pa = curve->evalPoint(a), pb = curve->evalPoint(b);
  if (pa.distanceTo(pb) <= gp::Resolution())
    return nullptr;
  try
  {
    GC_MakeSegment segment(ocPtConv(pa), ocPtConv(pb));
    if (!segment.IsDone())
      return nullptr;
    return segment.Value();
  }
  catch (const Standard_Failure&)
  {
    return nullptr;
  }
}

opencascade::handle<Geom_TrimmedCurve> kvnOCTools::ocCircle(const OdGeCurve3d* curve)
{
  const auto* arc = static_cast<const OdGeCircArc3d*>(curve);
  OdGePlane plane;
  arc->getPlane(plane);
  // The frame's X direction is the arc's reference vector, so angle zero is in the same place on
  // both sides and the start and end angles carry over unchanged.
  const gp_Ax2 frame(ocPtConv(arc->center()), gp_Dir(ocVecConv(plane.normal())), gp_Dir(ocVecConv(arc->refVec())));
  const gp_Circ circle(frame, arc->radius());
  // The last argument is the sense: true for 0 to pi/2, false when the start angle is above the
  // end angle.
  GC_MakeArcOfCircle make(circle, arc->startAng(), arc->endAng(), arc->startAng() < arc->endAng());
  if (!make.IsDone())
    return nullptr;
  return make.Value();
}

opencascade::handle<Geom_TrimmedCurve> kvnOCTools::ocEllipse(const OdGeCurve3d* curve)
{
  const auto* ell = static_cast<const OdGeEllipArc3d*>(curve);
  const OdGeVector3d major = ell->majorAxis().normal(), minor = ell->minorAxis().normal();
  // The normal is major cross minor, so that the Y direction which gp_Ax2 derives falls on the
  // minor axis; the opposite normal would run the angles the other way round.
  const gp_Ax2 frame(ocPtConv(ell->center()), gp_Dir(ocVecConv(major.crossProduct(minor))), gp_Dir(ocVecConv(major)));
  const gp_Elips ellipse(frame, ell->majorRadius(), ell->minorRadius());
  GC_MakeArcOfEllipse make(ellipse, ell->startAng(), ell->endAng(), ell->endAng() > ell->startAng());
  if (!make.IsDone())
    return nullptr;
  return make.Value();
}

opencascade::handle<Geom_BSplineCurve> kvnOCTools::ocBSpline(const OdGeCurve3d* curve, double& first, double& last)
{
  const OdGeInterval range = intervalOf(curve);
  // The range goes out separately and the spline is returned untrimmed; convertToGeomCurve
  // combines the two.
  first = range.lowerBound();
  last = range.upperBound();
  return splineToBSpline(curve);
}

opencascade::handle<Geom_BezierCurve> kvnOCTools::ocBezier(const OdGeCurve3d* curve, double& first, double& last)
{
  const opencascade::handle<Geom_BSplineCurve> bs = ocBSpline(curve, first, last);
  if (bs.IsNull())
    return nullptr;
  try
  {
    // Poles and weights are taken over and the knots dropped, which suits a single span with one
    // pole more than the degree. For a non-rational spline Weights fills in ones. A pole count
    // beyond the Bezier limit throws and ends as a null handle.
    TColgp_Array1OfPnt poles(1, bs->NbPoles());
    TColStd_Array1OfReal weights(1, bs->NbPoles());
    bs->Poles(poles);
    bs->Weights(weights);
    return new Geom_BezierCurve(poles, weights);
  }
  catch (const Standard_Failure&)
  {
    return nullptr;
  }
}

namespace
{
  // The kernel's offset curve over the converted base, and the drawing
  // curve's range in the kernel's parameters.
  opencascade::handle<Geom_OffsetCurve> offsetCurveOf(const OdGeOffsetCurve3d* off, double& lower, double& upper,
    bool skipC0Check)
  {
    if (!off || !off->curve())
      return nullptr;
    const opencascade::handle<Geom_Curve> base = kvnOCTools::convertToGeomCurve(off->curve());
    if (base.IsNull())
      return nullptr;
    // Without the skip, Geom_OffsetCurve throws for a base that is merely C0 continuous.
    // ocOffsetCurve keeps that check, convertToGeomCurve turns it off.
    opencascade::handle<Geom_OffsetCurve> result = new Geom_OffsetCurve(base, off->offsetDistance(),
      gp_Dir(kvnOCTools::ocVecConv(off->normal().normal())), skipC0Check);
    const OdGeInterval range = intervalOf(off);
    lower = range.lowerBound();
    upper = range.upperBound();
    // A linear base is reparametrised by length in Open CASCADE: the drawing
    // range is carried over to the segment's parameters.
    if (kvnOCTools::GetOcCurveType(off->curve()) == GeomAbs_Line)
    {
      const OdGeInterval baseRange = intervalOf(off->curve());
      const double f = base->FirstParameter(), l = base->LastParameter();
      if (baseRange.isBounded() && baseRange.length() > 0.0)
      {
        // A base with drawing range 0 to 1 and length 10 gives k = 10, so an offset range of 0.25
        // to 0.75 becomes 2.5 to 7.5. The test above keeps the divisor positive.
        const double k = (l - f) / baseRange.length();
        lower = f + (lower - baseRange.lowerBound()) * k;
        upper = f + (upper - baseRange.lowerBound()) * k;
      }
    }
    return result;
  }
}

opencascade::handle<Geom_OffsetCurve> kvnOCTools::ocOffsetCurve(const OdGeCurve3d* curve, double& startParam,
  double& endParam)
{
  if (!curve || curve->type() != OdGe::kOffsetCurve3d)
    return nullptr;
  return offsetCurveOf(static_cast<const OdGeOffsetCurve3d*>(curve), startParam, endParam, false);
}

opencascade::handle<ShapeExtend_ComplexCurve> kvnOCTools::ocComplexCurve(const OdGeCurve3d* curve, double& first,
  double& last)
{
  if (!curve || curve->type() != OdGe::kCompositeCrv3d)
    return nullptr;
  const OdGeInterval range = intervalOf(curve);
  first = range.lowerBound();
  last = range.upperBound();
  // The adapter is handed a composite object of its own through the shared pointer, and the curve
  // passed in stays the caller's property.
  OdSharedPtr<OdGeCompositeCurve3d> copy(new OdGeCompositeCurve3d(*static_cast<const OdGeCompositeCurve3d*>(curve)));
  return new OdGeCompositeCurveGeomWrapper(copy);
}

opencascade::handle<Geom_Curve> kvnOCTools::ocCurveWrapper(OdSharedPtr<OdGeCurve3d> curve)
{
  return kvnMakeGeomCurveWrapper(curve);
}

// Lines, circles and ellipses come back already trimmed by their helpers. Splines and offsets come
// back whole with their range in lower and upper, and are trimmed at the end. A null handle means
// that no kernel curve could be made.
opencascade::handle<Geom_Curve> kvnOCTools::convertToGeomCurve(const OdGeCurve3d* curve)
{
  if (!curve)
    return nullptr;
  if (curve->type() == OdGe::kExternalCurve3d)
  {
    OdGeCurve3d* native = nullptr;
    if (!static_cast<const OdGeExternalCurve3d*>(curve)->isNativeCurve(native))
      return nullptr;
    // isNativeCurve hands over a curve that has to be freed; the unique_ptr deletes it once the
    // kernel curve has been made.
    std::unique_ptr<OdGeCurve3d> owned(native);
    return convertToGeomCurve(owned.get());
  }
  opencascade::handle<Geom_Curve> result;
  double lower = 0.0, upper = 0.0;
  switch (GetOcCurveType(curve))
  {
  case GeomAbs_Line:
    return ocLine(curve);
  case GeomAbs_Circle:
    return ocCircle(curve);
  case GeomAbs_Ellipse:
    return ocEllipse(curve);
  case GeomAbs_BezierCurve:
    result = ocBezier(curve, lower, upper);
    break;
  case GeomAbs_BSplineCurve:
    result = ocBSpline(curve, lower, upper);
    break;
  case GeomAbs_OffsetCurve:
    result = offsetCurveOf(static_cast<const OdGeOffsetCurve3d*>(curve), lower, upper, true);
    break;
  default:
    // Composites go to the composite adapter, which comes with the curve
    // entities; other kinds have no NURBS form on this platform.
    if (curve->type() == OdGe::kCompositeCrv3d)
    {
      double first = 0.0, last = 0.0;
      return ocComplexCurve(curve, first, last);
    }
    return nullptr;
  }
  if (result.IsNull())
    return result;
  // Equal bounds leave the curve whole. Otherwise one differing bound is enough to trim: a spline
  // over 0 to 10 with a range of 2 to 5 is wrapped, while one with 0 to 10 stays a plain B-spline
  // and can still be cast to that type.
  if (!sameParam(lower, upper)
    && (!sameParam(lower, result->FirstParameter()) || !sameParam(upper, result->LastParameter())))
    result = new Geom_TrimmedCurve(result, lower, upper, true, true);
  return result;
}

// ---- Open CASCADE to drawing curves ----

OdSharedPtr<OdGeCurve3d> kvnOCTools::convertToGeCurve(opencascade::handle<Geom_Curve> curve)
{
  if (curve.IsNull())
    throw OdError(OD_T("convertToGeCurve: NO curves"));
  return convertToGeCurve(BRepLib_MakeEdge(curve).Edge());
}

// Pieces are gathered and roughly ordered as kernel curves, then converted one at a time and
// chained by their ends as drawing curves. A lone piece returns as a curve of its own kind,
// several as one composite. Edge orientation is not consulted; direction follows from which ends
// meet.
OdSharedPtr<OdGeCurve3d> kvnOCTools::convertToGeCurve(TopoDS_Shape shape)
{
  // Step A: the pieces, in the order of the edge-to-face map.
  std::deque<opencascade::handle<Geom_Curve>> pieces;
  TopTools_IndexedDataMapOfShapeListOfShape edges;
  // The map lists an edge once even when two faces share it, and also takes edges that belong to
  // no face, so a bare wire or single edge works. A null shape leaves it empty and ends in the
  // exception of step B.
  if (!shape.IsNull())
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edges);
  bool haveChain = false;
  gp_Pnt chainStart, chainEnd;
  for (int i = 1; i <= edges.Extent(); ++i)
  {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.FindKey(i));
    double first = 0.0, last = 0.0;
    const opencascade::handle<Geom_Curve> curve = BRep_Tool::Curve(edge, first, last);
    // Degenerated edges, such as the one at the pole of a sphere, have no 3D curve.
    if (curve.IsNull())
      continue;
    if (auto complex = opencascade::handle<ShapeExtend_ComplexCurve>::DownCast(curve))
    {
      for (const auto& c : explodeComplexCurve(complex.get(), first, last))
        pieces.push_back(c);
      continue;
    }
    opencascade::handle<Geom_Curve> piece = curve;
    if (!sameParam(curve->FirstParameter(), first) || !sameParam(curve->LastParameter(), last))
      piece = new Geom_TrimmedCurve(curve, first, last, last > first, true);
    if (!haveChain)
    {
      pieces.push_back(piece);
      haveChain = true;
    }
    else
    {
      const gp_Pnt a = curve->Value(std::min(first, last)), b = curve->Value(std::max(first, last));
      // With a chain from (0,0) to (1,0), a piece starting at (1,0) goes to the back and one
      // ending at (0,0) to the front. A closed piece has no distinct ends to match and is
      // appended.
      if (a.Distance(b) <= kPieceTol || a.Distance(chainEnd) <= kPieceTol)
        pieces.push_back(piece);
      else if (b.Distance(chainEnd) <= kPieceTol)
      {
        piece->Reverse();
        pieces.push_back(piece);
      }
      else if (b.Distance(chainStart) <= kPieceTol)
        pieces.push_front(piece);
      else if (a.Distance(chainStart) <= kPieceTol)
      {
        piece->Reverse();
        pieces.push_front(piece);
      }
      else
        pieces.push_back(piece);
    }
    chainEnd = endOf(pieces.back());
    chainStart = startOf(pieces.front());
  }

  // Step B.
  if (pieces.empty())
    throw OdError(OD_T("convertToGeCurve: NO curves"));

  // Step C: one piece.
  if (pieces.size() == 1)
    return pieceToGeCurve(pieces.front());

  // Step D: each piece on its own, chained head to tail. Passes repeat until
  // nothing more attaches, so a piece met before its neighbours still joins.
  std::vector<OdSharedPtr<OdGeCurve3d>> converted;
  for (const auto& piece : pieces)
    converted.push_back(curveToGeCurve(piece, piece->FirstParameter(), piece->LastParameter()));
  OdGePoint3d s, e;
  // The first piece seeds the chain, so it must have both ends; there would be nothing to attach
  // the others to.
  if (converted[0].isNull() || !converted[0]->hasStartPoint(s) || !converted[0]->hasEndPoint(e))
    throw OdError_InvalidIndex();
  const OdGeTol tol(kChainTol, kChainTol);
  std::deque<OdSharedPtr<OdGeCurve3d>> chain { converted[0] };
  std::vector<OdSharedPtr<OdGeCurve3d>> pending;
  for (size_t i = 1; i < converted.size(); ++i)
  {
    OdGePoint3d ps, pe;
    if (!converted[i].isNull() && converted[i]->hasStartPoint(ps) && converted[i]->hasEndPoint(pe))
      pending.push_back(converted[i]);
  }
  bool attached = true;
  while (attached && !pending.empty())
  {
    // Let pieces 2-3 and 1-2 wait for the chain 0-1: the first pass leaves 2-3 and attaches 1-2,
    // the second attaches 2-3. The loop ends because a pass either shortens the waiting list or
    // leaves this flag false.
    attached = false;
    std::vector<OdSharedPtr<OdGeCurve3d>> left;
    for (auto& piece : pending)
    {
      // The chain's ends are read again for every piece, as the piece before may have extended it.
      OdGePoint3d chainS, chainE, ps, pe;
      chain.front()->hasStartPoint(chainS);
      chain.back()->hasEndPoint(chainE);
      piece->hasStartPoint(ps);
      piece->hasEndPoint(pe);
      if (ps.isEqualTo(chainE, tol))
        chain.push_back(piece);
      else if (pe.isEqualTo(chainE, tol))
      {
        piece->reverseParam();
        chain.push_back(piece);
      }
      else if (ps.isEqualTo(chainS, tol))
      {
        piece->reverseParam();
        chain.push_front(piece);
      }
      else if (pe.isEqualTo(chainS, tol))
        chain.push_front(piece);
      else
      {
        left.push_back(piece);
        continue;
      }
      attached = true;
    }
    pending.swap(left);
  }
  OdGeCurve3dPtrArray list;
  for (const auto& piece : chain)
    list.push_back(piece);
  return OdSharedPtr<OdGeCurve3d>(new OdGeCompositeCurve3d(list));
}

// Narrows a curve to the part between two points by looking up their parameters on it. An end
// already within 1e-6 of its point is left alone, so curves that need no change keep their exact
// bounds.
void kvnOCTools::setCurveInterval(OdGeCurve3d* curve, const OdGePoint3d& start, const OdGePoint3d& end,
  bool useStart, bool useEnd)
{
  if (!curve)
    return;
  OdGeInterval range = intervalOf(curve);
  OdGePoint3d curStart, curEnd;
  curve->hasStartPoint(curStart);
  curve->hasEndPoint(curEnd);
  const OdGeTol tol(1e-9);
  double lower = range.lowerBound(), upper = range.upperBound();
  bool changed = false;
  if (useStart && start.distanceTo(curStart) > 1e-6)
  {
    const double t = curve->paramOf(start, tol);
    if (std::isfinite(t) && t != lower)
    {
      lower = t;
      changed = true;
    }
  }
  if (useEnd && end.distanceTo(curEnd) > 1e-6)
  {
    double t = curve->paramOf(end, tol);
    if (curve->evalPoint(t).distanceTo(end) > 0.001)
    {
      // Searched again over the whole curve (an end beyond the current interval).
      OdSharedPtr<OdGeCurve3d> whole(static_cast<OdGeCurve3d*>(curve->copy()));
      if (whole->type() == OdGe::kNurbCurve3d)
      {
        auto* nurb = static_cast<OdGeNurbCurve3d*>(whole.get());
        // The knots from index degree to index numControlPoints bound the valid range: with degree
        // 3, four poles and knots 0,0,0,0,1,1,1,1 that is knots[3] = 0 to knots[4] = 1.
        nurb->setInterval(OdGeInterval(nurb->knots()[nurb->degree()], nurb->knots()[nurb->numControlPoints()]));
      }
      t = whole->paramOf(end, tol);
    }
    // On a closed curve the end point may be found at the lower bound; keeping the upper one stops
    // the interval from collapsing to nothing.
    if (t == lower)
      t = upper;
    if (std::isfinite(t) && t != upper)
    {
      curve->setInterval(OdGeInterval(lower, t, 1e-12));
      return;
    }
  }
  if (changed)
    curve->setInterval(OdGeInterval(lower, upper, 1e-12));
}

// Returns the part of a complex curve between two parameters as pieces in running order. The first
// piece keeps its direction, and a later one is turned where needed to start at the end of the one
// before. A null or empty curve gives an empty list.
NCollection_List<opencascade::handle<Geom_Curve>> kvnOCTools::explodeComplexCurve(
  const ShapeExtend_ComplexCurve* curve, double first, double last)
{
  NCollection_List<opencascade::handle<Geom_Curve>> result;
  if (!curve || curve->NbCurves() < 1)
    return result;
  // Two zeros stand for the full range.
  if (first == 0.0 && last == 0.0)
  {
    first = curve->FirstParameter();
    last = curve->LastParameter();
  }
  double lf = 0.0, ll = 0.0;
  // LocateParameter gives the index of a piece and the parameter inside it. If first falls in
  // piece 1 at 0.3 and last in piece 3 at 0.6, piece 1 is cut from 0.3 to its end, piece 2 stays
  // whole and piece 3 ends at 0.6.
  const int i0 = curve->LocateParameter(first, lf), i1 = curve->LocateParameter(last, ll);
  gp_Pnt prevEnd;
  for (int i = i0; i <= i1; ++i)
  {
    opencascade::handle<Geom_Curve> piece = curve->Curve(i);
    const double pf = piece->FirstParameter(), pl = piece->LastParameter();
    if (i0 == i1)
    {
      if (!sameParam(pf, lf) || !sameParam(pl, ll))
        piece = new Geom_TrimmedCurve(piece, lf, ll, true, true);
    }
    else if (i == i0)
    {
      if (!sameParam(pf, lf))
        piece = new Geom_TrimmedCurve(piece, lf, pl, true, true);
    }
    else if (i == i1)
    {
      if (!sameParam(pl, ll))
        piece = new Geom_TrimmedCurve(piece, pf, ll, true, true);
    }
    if (i > i0)
    {
      // A closed piece, where both ends meet the previous one, keeps its direction.
      if (startOf(piece).Distance(prevEnd) > 1e-6 && endOf(piece).Distance(prevEnd) <= 1e-6)
      {
        // Reverse a copy: the complex curve keeps its own pieces.
        piece = opencascade::handle<Geom_Curve>::DownCast(piece->Copy());
        piece->Reverse();
      }
    }
    prevEnd = endOf(piece);
    result.Append(piece);
  }
  return result;
}

OdSharedPtr<OdGeCurve3d> kvnOCTools::odDbCurveToGeCurve(const OdDbCurve* entity, double tol)
{
  OdGeCurve3d* curve = nullptr;
  if (!entity || entity->getOdGeCurve(curve, OdGeTol(tol, tol)) != eOk || !curve)
  {
    // Frees a curve that was handed out together with an error status; deleting a null pointer
    // does nothing.
    delete curve;
    throw OdError(OD_T("Unable to extract ge curve"));
  }
  return OdSharedPtr<OdGeCurve3d>(curve);
}

// ---- Diagnostics ----

void kvnOCTools::dumpCurve(const Geom_Curve*, const char*) {}
void kvnOCTools::dumpCurve(const OdDbCurve*, const char*) {}
void kvnOCTools::dumpCurve(const OdGeCurve3d*, const char*) {}
void kvnOCTools::dumpNurbCurve(const OdGeNurbCurve3d*) {}

// Just the two end points are compared, so a true result says nothing about the course in between.
// A null input or a curve without ends, such as an infinite line, counts as different.
bool kvnOCTools::checkConvertedCurves(const OdGeCurve3d* curve, opencascade::handle<Geom_Curve> converted)
{
  bool same = curve && !converted.IsNull();
  if (same)
  {
    OdGePoint3d s, e;
    same = curve->hasStartPoint(s) && curve->hasEndPoint(e) &&
           s.isEqualTo(ocPtConv(converted->Value(converted->FirstParameter()))) &&
           e.isEqualTo(ocPtConv(converted->Value(converted->LastParameter())));
  }
  if (!same)
    dumpCurve(curve, "checkConvertedCurves GeCurve Dump:");
  converted.Nullify();
  return same;
}
