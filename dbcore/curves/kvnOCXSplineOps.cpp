// The bridge's operations that make or toggle editable splines, and curve entities
// made from platform curves (composites as the composite curve entity).
#include "kvnOCXSplineOps.h"

#include "kvnDbCompositeCurve.h"
#include "kvnDbOcInteropCurve.h"
#include "kvnDbXSpline.h"

#include "OdDbSpline.h"
#include "OdError.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeCurve3d.h"
#include "OdGeTol.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert_BSplineCurveToBezierCurve.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BoundedCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeExtend_ComplexCurve.hxx>
#include <Standard_Failure.hxx>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  const double kPi = 3.14159265358979323846;

  double turning(const OdGeVector3d& in, const OdGeVector3d& out)
  {
    if (in.isZeroLength() || out.isZeroLength())
      return 0.0;
    double a = std::fmod(in.angleTo(out), kPi);
    return a < 0.0 ? a + kPi : a;
  }

  opencascade::handle<Geom_BoundedCurve> bounded(const opencascade::handle<Geom_Curve>& c)
  {
    opencascade::handle<Geom_BoundedCurve> b = opencascade::handle<Geom_BoundedCurve>::DownCast(c);
    if (b.IsNull() && !c.IsNull() && !Precision::IsInfinite(c->FirstParameter())
      && !Precision::IsInfinite(c->LastParameter()))
      b = new Geom_TrimmedCurve(c, c->FirstParameter(), c->LastParameter());
    return b;
  }
}

OdSmartPtr<kvnDbXSpline> kvnOCXSplineOps::ocApproxXSplineFromWire(const TopoDS_Wire& wire, double maxSmoothAngle)
{
  OdGePoint3dArray points;
  kvnOCTools::ocWireToPolyline(wire, points, true, 0.001);
  const int n = int(points.size());
  if (n < 2)
    return OdSmartPtr<kvnDbXSpline>();
  const bool closed = n >= 3 && points.first().isEqualTo(points.last());
  kvnPointModeArray modes;
  modes.resize(unsigned(n), kvnOdDbSplineStaticEx::PointTangentsMode(0));
  for (int i = 0; i < n; ++i)
  {
    double angle = 0.0;
    if (i > 0 && i < n - 1)
      angle = turning(points[i] - points[i - 1], points[i + 1] - points[i]);
    else if (closed)
      angle = turning(points[0] - points[n - 2], points[1] - points[0]);
    if (angle != 0.0 && angle >= 0.002181661564992912 && angle <= maxSmoothAngle)
      modes[unsigned(i)] = kvnOdDbSplineStaticEx::PointTangentsMode(1);
  }
  OdSmartPtr<kvnDbXSpline> spline = kvnDbXSpline::fromPassingPoints(points, modes);
  if (spline.isNull())
    return spline;
  if (spline->isClosed() != closed)
    spline->toggleOpenClosed();
  spline->recalcTangents(false);
  return spline;
}

void kvnOCXSplineOps::toggleSplineOpenClosed(OdSmartPtr<OdDbSpline> spline)
{
  kvnDbXSpline::toggleSplineOpenClosed(spline);
}

OdSmartPtr<OdDbSpline> kvnOCXSplineOps::ocApproximateSplineFromDbCurve(OdSmartPtr<OdDbCurve> curve)
{
  if (curve.isNull())
    return OdSmartPtr<OdDbSpline>();
  if (curve->isKindOf(OdDbSpline::desc()))
    return OdDbSpline::cast(curve.get());
  OdGeCurve3d* raw = nullptr;
  const OdGeTol tol(OdGeContext::gTol.equalPoint(), OdGeContext::gTol.equalPoint());
  if (curve->getOdGeCurve(raw, tol) != eOk || !raw)
    return OdSmartPtr<OdDbSpline>();
  std::unique_ptr<OdGeCurve3d> geometry(raw);
  GeomConvert_CompCurveToBSplineCurve joiner(Convert_TgtThetaOver2);
  const double tolerance = 9.999999999999999e-10;
  bool any = false;
  auto add = [&](const opencascade::handle<Geom_Curve>& piece) {
    const opencascade::handle<Geom_BoundedCurve> b = bounded(piece);
    if (!b.IsNull())
      any = joiner.Add(b, tolerance, false, true, 0) || any;
  };
  if (geometry->type() == OdGe::kCompositeCrv3d)
  {
    const auto* composite = static_cast<const OdGeCompositeCurve3d*>(geometry.get());
    for (const auto& piece : kvnOCTools::explodeComplexCurve(composite, 0.0, 0.0))
      add(kvnOCTools::convertToGeomCurve(piece.get()));
  }
  else
    add(kvnOCTools::convertToGeomCurve(geometry.get()));
  opencascade::handle<Geom_BSplineCurve> joined = joiner.BSplineCurve();
  if (!any || joined.IsNull())
    return OdSmartPtr<OdDbSpline>();
  const bool closed = joined->IsClosed();
  int degree = 0;
  bool rational = false;
  OdGePoint3dArray poles;
  OdGeDoubleArray weights, knots;
  kvnOCTools::ocGetCurveDefinition(joined.get(), degree, rational, poles, weights, knots);
  if (degree == 1)
  {
    if (closed && poles.size() > 2 && !poles.first().isEqualTo(poles.last()))
      poles.first() = poles.last();
    return OdSmartPtr<OdDbSpline>(kvnDbXSpline::fromPassingPoints(poles, kvnOdDbSplineStaticEx::PointTangentsMode(0)));
  }
  if (degree == 2)
  {
    joined->IncreaseDegree(3);
    kvnOCTools::ocGetCurveDefinition(joined.get(), degree, rational, poles, weights, knots);
    if (poles.size() != 3)
      for (unsigned s = 0; s + 3 < poles.size(); s += 3)
      {
        const OdGePoint3d A = poles[s], D = poles[s + 3];
        const OdGePoint3d M = A + (D - A) / 2.0;
        const OdGePoint3d q1 = A + (M - A) / 2.0, q3 = D + (M - D) / 2.0;
        poles[s + 1] += (q1 - poles[s + 1]) * 0.122;
        poles[s + 2] += (q3 - poles[s + 2]) * 0.122;
      }
  }
  if (closed && !poles.first().isEqualTo(poles.last()))
    poles.first() = poles.last();
  kvnDbXSpline::recomputeKnots(poles, knots);
  OdSmartPtr<OdDbSpline> spline = OdDbSpline::createObject();
  if (spline->setNurbsData(degree, rational, closed, false, poles, knots, rational ? weights : OdGeDoubleArray(), 1e-8,
        1e-8) != eOk)
    return OdSmartPtr<OdDbSpline>();
  if (spline->isClosed() != closed)
    kvnDbXSpline::toggleSplineOpenClosed(spline);
  return spline;
}

OdSmartPtr<kvnDbOcInteropCurve> kvnOCXSplineOps::odDbExternalCurve(TopoDS_Shape shape)
{
  OdSmartPtr<kvnDbOcInteropCurve> curve = kvnDbOcInteropCurve::createObject();
  curve->ocGeCurveAdapter().setFromOcCurve(shape);
  return curve;
}

OdSmartPtr<kvnDbXSpline> kvnOCXSplineOps::ocBSpline2XSpline(const Geom_BSplineCurve* curve)
{
  if (!curve)
    return OdSmartPtr<kvnDbXSpline>();
  const opencascade::handle<Geom_BSplineCurve> source(const_cast<Geom_BSplineCurve*>(curve));
  GeomConvert_BSplineCurveToBezierCurve split(source);
  const int count = split.NbArcs();
  OdGePoint3dArray points;
  auto straight = [&](const gp_Pnt& s, const gp_Pnt& e, bool last) {
    const OdGePoint3d S = kvnOCTools::ocPtConv(s), E = kvnOCTools::ocPtConv(e);
    points.append(S);
    points.append(S + (E - S) / 4.0);
    points.append(S + (E - S) * 0.75);
    if (last)
      points.append(E);
  };
  for (int i = 1; i <= count; ++i)
  {
    opencascade::handle<Geom_BezierCurve> piece = split.Arc(i);
    const bool last = i == count;
    if (piece->NbPoles() == 3)
      piece->Increase(3);
    if (piece->NbPoles() == 2)
      straight(piece->Pole(1), piece->Pole(2), last);
    else if (piece->NbPoles() == 4)
    {
      for (int k = 1; k <= 3; ++k)
        points.append(kvnOCTools::ocPtConv(piece->Pole(k)));
      if (last)
        points.append(kvnOCTools::ocPtConv(piece->Pole(4)));
    }
    else
    {
      // Higher degrees: the piece's points nearest its poles as nodes, joined
      // by the straight rule.
      std::vector<gp_Pnt> nodes;
      for (int k = 1; k <= piece->NbPoles(); ++k)
      {
        GeomAPI_ProjectPointOnCurve onPiece(piece->Pole(k), piece);
        nodes.push_back(onPiece.NbPoints() > 0 ? onPiece.NearestPoint() : piece->Pole(k));
      }
      for (size_t k = 0; k + 1 < nodes.size(); ++k)
        straight(nodes[k], nodes[k + 1], last && k + 2 == nodes.size());
    }
  }
  if (points.size() < 4)
    return OdSmartPtr<kvnDbXSpline>();
  const int nodes = (int(points.size()) + 2) / 3;
  kvnPointModeArray modes;
  modes.resize(unsigned(nodes), kvnOdDbSplineStaticEx::PointTangentsMode(3));
  const bool closed = curve->IsClosed();
  if (!closed)
  {
    modes.first() = kvnOdDbSplineStaticEx::PointTangentsMode(0);
    modes.last() = kvnOdDbSplineStaticEx::PointTangentsMode(0);
  }
  OdGeDoubleArray knots, weights;
  weights.resize(points.size(), 1.0);
  kvnDbXSpline::recomputeKnots(points, knots);
  OdSmartPtr<kvnDbXSpline> spline = kvnDbXSpline::createObject();
  const double tol = OdGeContext::gTol.equalPoint();
  if (spline->setNurbsData(3, curve->IsRational(), closed, curve->IsPeriodic(), points, knots, weights, tol, tol) != eOk)
    return OdSmartPtr<kvnDbXSpline>();
  spline->setPointModes(modes, true);
  spline->recalcTangents(false);
  if (spline->isClosed() != closed)
    spline->toggleOpenClosed();
  return spline;
}

OdSmartPtr<OdDbCurve> kvnOCXSplineOps::odGeCurve3dToDbCurve(const OdGeCurve3d* curve, OdGeVector3d* normal)
{
  if (!curve)
    return OdSmartPtr<OdDbCurve>();
  // Composites become the composite curve entity, which comes with the
  // curve entities; the platform would turn them into polylines.
  if (curve->type() == OdGe::kCompositeCrv3d)
  {
    kvnDbCompositeCurvePtr composite = kvnDbCompositeCurve::createObject();
    OdGeCompositeCurve3d copy(*static_cast<const OdGeCompositeCurve3d*>(curve));
    composite->setGeCurve(&copy, normal);
    return OdDbCurve::cast(composite.get());
  }
  OdDbCurvePtr entity;
  if (OdDbCurve::createFromOdGeCurve(*curve, entity, normal, OdGeContext::gTol) != eOk)
    return OdSmartPtr<OdDbCurve>();
  return entity;
}
