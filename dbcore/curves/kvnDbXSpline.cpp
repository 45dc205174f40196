#include "kvnDbXSpline.h"

#include "IkvnModifySplineInterface.h"
#include "kvnOCSplineNurbs.h"
#include "OdDbSplineGripPointsPE.h"
#include "OdDbGripMenu.h"
#include "kvnGripPointUtils.h"
#include "kvnReadableText.h"
#include "kvnSafeObjectId.h"
#include "IkvnAppProps.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "OdDbSelectionSet.h"
#include "OdGePoint2d.h"
#include "OdGiTextStyle.h"
#include "OdUnitsFormatter.h"
#include "kvnOCTools.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdGeKnotVector.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGiWorldDraw.h"
#include "OdGeMatrix3d.h"
#include "OdRxClass.h"

#include <BndLib_Add3dCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Precision.hxx>

#include <utility>
#include <Bnd_Box.hxx>
#include <TopoDS_Edge.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_BSplineCurveToBezierCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <Geom_BSplineCurve.hxx>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

ODRX_DEFINE_MEMBERS_EX(kvnDbXSpline, OdDbSpline, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbXSpline"),
                       OD_T("kvnDbXSpline"))

namespace {

typedef kvnOdDbSplineStaticEx Ex;

double pointTol() { return OdGeContext::gTol.equalPoint(); }

OdGePoint3d& cp(OdGePoint3dArray& points, int k)
{
  if (k < 0 || k >= static_cast<int>(points.size()))
    throw OdError_InvalidIndex();
  return points[k];
}

void resizeModes(kvnPointModeArray& modes, int n)
{
  if (n < 0)
    n = 0;
  if (static_cast<int>(modes.size()) != n)
    modes.resize(n, Ex::Spline);
}

// Writes the layout's NURBS data with the building defaults.
void setLayoutData(OdDbSpline* spline, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& knots, bool closed)
{
  OdGeDoubleArray weights;
  weights.resize(controlPoints.size(), 1.0);
  const OdResult res = spline->setNurbsData(3, false, closed, closed, controlPoints, knots, weights, pointTol(),
                                            pointTol());
  if (res != eOk)
    throw OdError(res);
}

bool layoutValid(const kvnOCSplineNurbs& d)
{
  const int c = static_cast<int>(d.points.size());
  if (d.degree != 3 || c < 4 || (c + 2) % 3 != 0)
    return false;
  OdGeKnotVector kv(d.knots, OdGeKnotVector::globalKnotTolerance);
  OdGeDoubleArray distinct;
  kv.getDistinctKnots(distinct);
  return static_cast<int>(distinct.size()) == (c + 2) / 3;
}

// A straight span from a to b: the handles at a quarter and three quarters.
void appendStraightSpan(OdGePoint3dArray& points, const OdGePoint3d& a, const OdGePoint3d& b)
{
  points.append(a + (b - a) * 0.25);
  points.append(a + (b - a) * 0.75);
  points.append(b);
}

// The spline as an Open CASCADE B-spline. The knots are sorted, so their
// multiplicities come from one run over them; null when it cannot be built.
Handle(Geom_BSplineCurve) geomCurveOf(const OdDbSpline* spline)
{
  kvnOCSplineNurbs d;
  if (!d.read(spline) || d.points.size() < 2 || d.knots.isEmpty())
    return Handle(Geom_BSplineCurve)();
  std::vector<double> values;
  std::vector<int> mults;
  for (double k : d.knots)
  {
    if (!values.empty() && std::fabs(k - values.back()) <= 1e-10)
      ++mults.back();
    else
    {
      values.push_back(k);
      mults.push_back(1);
    }
  }
  try
  {
    TColStd_Array1OfReal knots(1, int(values.size()));
    TColStd_Array1OfInteger multiplicities(1, int(values.size()));
    for (int i = 0; i < int(values.size()); ++i)
    {
      knots(i + 1) = values[i];
      multiplicities(i + 1) = mults[i];
    }
    TColgp_Array1OfPnt poles(1, int(d.points.size()));
    TColStd_Array1OfReal weights(1, int(d.points.size()));
    for (int j = 0; j < int(d.points.size()); ++j)
    {
      poles(j + 1) = gp_Pnt(d.points[j].x, d.points[j].y, d.points[j].z);
      weights(j + 1) = d.rational && j < int(d.weights.size()) ? d.weights[j] : 1.0;
    }
    return new Geom_BSplineCurve(poles, weights, knots, multiplicities, d.degree, false, true);
  }
  catch (const Standard_Failure&)
  {
    return Handle(Geom_BSplineCurve)();
  }
}

} // namespace

kvnDbXSpline::kvnDbXSpline() = default;

int kvnDbXSpline::getNumBasicEditablePoints() const
{
  assertReadEnabled();
  return (numControlPoints() + 2) / 3;
}

// Building ------------------------------------------------------------------

OdSmartPtr<kvnDbXSpline> kvnDbXSpline::fromPassingPoints(const OdGePoint3dArray& points, kvnPointModeArray& modes,
                                                         OdSmartPtr<kvnDbXSpline> target)
{
  const int n = static_cast<int>(points.size());
  if (n < 2)
    return OdSmartPtr<kvnDbXSpline>();
  if (target.isNull())
  {
    if (!desc())
      throw OdError(eNotInitializedYet);
    target = createObject();
  }
  resizeModes(modes, n);
  OdGePoint3dArray controlPoints;
  controlPoints.reserve(3 * n - 2);
  for (int i = 0; i < n; ++i)
  {
    if (i > 0)
      controlPoints.append(points[i]);
    controlPoints.append(points[i]);
    if (i < n - 1)
      controlPoints.append(points[i]);
  }
  OdGeDoubleArray knots;
  recomputeKnots(controlPoints, knots);
  const bool closed = points[0].isEqualTo(points[n - 1], OdGeContext::gTol);
  recalcTangents(controlPoints, modes, closed, false, nullptr, 0.25);
  setLayoutData(target.get(), controlPoints, knots, closed);
  target->setPointModes(modes, true);
  return target;
}

OdSmartPtr<kvnDbXSpline> kvnDbXSpline::fromPassingPoints(const OdGePoint3dArray& points, PointTangentsMode mode,
                                                         OdSmartPtr<kvnDbXSpline> target)
{
  kvnPointModeArray modes;
  modes.resize(points.size(), mode);
  return fromPassingPoints(points, modes, target);
}

namespace {

// Cubic non-rational Bezier spans of any curve, chained into the layout's
// control points. Rational or higher-degree spans are approximated.
bool layoutFromGeomCurve(const Handle(Geom_Curve)& curve, OdGePoint3dArray& controlPoints)
{
  Handle(Geom_BSplineCurve) bspline = GeomConvert::CurveToBSplineCurve(curve);
  if (bspline.IsNull())
    return false;
  if (bspline->IsPeriodic())
    bspline->SetNotPeriodic();
  GeomConvert_BSplineCurveToBezierCurve splitter(bspline);
  controlPoints.clear();
  for (Standard_Integer s = 1; s <= splitter.NbArcs(); ++s)
  {
    Handle(Geom_BezierCurve) arc = splitter.Arc(s);
    if (arc->IsRational() || arc->Degree() > 3)
    {
      GeomConvert_ApproxCurve approx(arc, 1e-6, GeomAbs_C1, 64, 3);
      if (!approx.HasResult())
        return false;
      Handle(Geom_BSplineCurve) cubic = approx.Curve();
      GeomConvert_BSplineCurveToBezierCurve inner(cubic);
      for (Standard_Integer t = 1; t <= inner.NbArcs(); ++t)
      {
        Handle(Geom_BezierCurve) piece = inner.Arc(t);
        if (piece->Degree() < 3)
          piece->Increase(3);
        for (Standard_Integer k = controlPoints.isEmpty() ? 1 : 2; k <= 4; ++k)
          controlPoints.append(OdGePoint3d(piece->Pole(k).X(), piece->Pole(k).Y(), piece->Pole(k).Z()));
      }
      continue;
    }
    if (arc->Degree() < 3)
      arc->Increase(3);
    for (Standard_Integer k = controlPoints.isEmpty() ? 1 : 2; k <= 4; ++k)
      controlPoints.append(OdGePoint3d(arc->Pole(k).X(), arc->Pole(k).Y(), arc->Pole(k).Z()));
  }
  return controlPoints.size() >= 4;
}

} // namespace

OdSmartPtr<kvnDbXSpline> kvnDbXSpline::fromDbCurve(const OdDbCurve* curve, OdSmartPtr<kvnDbXSpline> target)
{
  if (!curve)
    return OdSmartPtr<kvnDbXSpline>();
  if (curve->isKindOf(desc()))
    return kvnDbXSpline::cast(curve->clone());

  OdGePoint3dArray controlPoints;
  bool closed = curve->isClosed();
  kvnOCSplineNurbs d;
  if (const OdDbSpline* spline = OdDbSpline::cast(curve).get())
  {
    if (d.read(spline) && !d.rational && layoutValid(d))
      controlPoints = d.points;
  }
  if (controlPoints.isEmpty())
  {
    // Any other curve: its Bezier spans, cubic and non-rational.
    OdGeCurve3d* ge = nullptr;
    if (curve->getOdGeCurve(ge) != eOk || !ge)
      return OdSmartPtr<kvnDbXSpline>();
    std::unique_ptr<OdGeCurve3d> owned(ge);
    try
    {
      Handle(Geom_Curve) oc = kvnOCTools::convertToGeomCurve(ge);
      if (oc.IsNull() || !layoutFromGeomCurve(oc, controlPoints))
        return OdSmartPtr<kvnDbXSpline>();
    }
    catch (const Standard_Failure&)
    {
      return OdSmartPtr<kvnDbXSpline>();
    }
    closed = controlPoints.first().isEqualTo(controlPoints.last(), OdGeContext::gTol);
  }
  if (target.isNull())
    target = createObject();
  OdGeDoubleArray knots;
  recomputeKnots(controlPoints, knots);
  setLayoutData(target.get(), controlPoints, knots, closed);
  kvnPointModeArray modes;
  modes.resize((controlPoints.size() + 2) / 3, Ex::BezierCorner);
  target->setPointModes(modes, true);
  target->recomputeKnots();
  return target;
}

void kvnDbXSpline::setPassingPoints(const OdGePoint3dArray& points, PointTangentsMode mode)
{
  if (points.size() < 2)
    return;
  assertWriteEnabled();
  fromPassingPoints(points, mode, kvnDbXSplinePtr(this));
}

OdGePoint3dArray kvnDbXSpline::getPassingPoints() const
{
  assertReadEnabled();
  OdGePoint3dArray result;
  const int c = numControlPoints();
  for (int k = 0; k < c; k += 3)
  {
    OdGePoint3d p;
    getControlPointAt(k, p);
    result.append(p);
  }
  return result;
}

void kvnDbXSpline::setPassingPointAt(int index, const OdGePoint3d& point)
{
  assertWriteEnabled();
  const int n = (numControlPoints() + 2) / 3;
  if (index < 0 || index >= n)
    throw OdError_InvalidIndex();
  setControlPointAt(3 * index, point);
  if (index == 0 && isClosed())
    setControlPointAt(3 * (n - 1), point);
  recomputeKnots();
  recalcTangents(false);
}

void kvnDbXSpline::setPointModes(const kvnPointModeArray& modes, bool recalc)
{
  assertWriteEnabled();
  m_pointModes = modes;
  const int n = (numControlPoints() + 2) / 3;
  resizeModes(m_pointModes, n);
  if (isClosed() && n > 0)
    m_pointModes[0] = m_pointModes[n - 1];
  if (recalc)
    recalcTangents(false);
}

kvnPointModeArray kvnDbXSpline::pointModes() const
{
  assertReadEnabled();
  kvnPointModeArray modes = m_pointModes;
  resizeModes(modes, (numControlPoints() + 2) / 3);
  return modes;
}

void kvnDbXSpline::removeDuplicatedPassingPoints(double tolerance)
{
  assertWriteEnabled();
  OdGePoint3dArray points = getPassingPoints();
  kvnPointModeArray types = pointModes();
  const OdGeTol tol(tolerance, tolerance);
  for (int i = static_cast<int>(points.size()) - 2; i >= 0; --i)
    if (points[i].isEqualTo(points[i + 1], tol))
    {
      points.removeAt(i);
      types.removeAt(i);
    }
  setPassingPoints(points, Ex::Sharp);
  setPointModes(types, true);
}

bool kvnDbXSpline::canRemovePoint() const
{
  assertReadEnabled();
  return numControlPoints() > 6;
}

bool kvnDbXSpline::validateNurbsData() const
{
  assertReadEnabled();
  kvnOCSplineNurbs d;
  return d.read(this) && layoutValid(d);
}

void kvnDbXSpline::convertToSpline()
{
  assertWriteEnabled();
  if (!OdDbSpline::desc())
    throw OdError(eNotInitializedYet, OD_T("OdDbOdDbSplineis not loaded"));
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->copyFrom(this);
  handOverTo(spline.get(), false, false);
}

OdString kvnDbXSpline::tgModeToString(int mode)
{
  switch (mode)
  {
  case Ex::Sharp: return OdString::fromQString(QCoreApplication::translate("kvnDbXSpline", "Sharp"));
  case Ex::Spline: return OdString::fromQString(QCoreApplication::translate("kvnDbXSpline", "Spline"));
  case Ex::Bezier: return OdString::fromQString(QCoreApplication::translate("kvnDbXSpline", "Bezier"));
  case Ex::BezierCorner: return OdString::fromQString(QCoreApplication::translate("kvnDbXSpline", "Bezier Corner"));
  default: return OdString();
  }
}

kvnDbXSpline::PointTangentsMode kvnDbXSpline::stringToTgMode(const OdString& text, PointTangentsMode fallback)
{
  for (PointTangentsMode m : {Ex::Bezier, Ex::BezierCorner, Ex::Sharp, Ex::Spline})
    if (text == tgModeToString(m))
      return m;
  return fallback;
}

// Tangents and knots --------------------------------------------------------

void kvnDbXSpline::recalcTangents(OdGePoint3dArray& controlPoints, kvnPointModeArray& modes, bool closed,
                                  bool automaticAll, const OdGePlane* /*plane*/, double factor)
{
  const int c = static_cast<int>(controlPoints.size());
  const int n = (c + 2) / 3;
  if (n <= 1)
    return;
  resizeModes(modes, n);
  const double tol = pointTol();
  for (int i = 1; i < n; ++i)
  {
    const bool last = i == n - 1;
    const OdGePoint3d P = cp(controlPoints, 3 * i);
    const int type = modes[i];
    if (!automaticAll)
    {
      if (type == Ex::Bezier)
      {
        const OdGePoint3d H = P + (P - cp(controlPoints, 3 * i - 1));
        if (!last)
          cp(controlPoints, 3 * i + 1) = H;
        else if (closed)
          cp(controlPoints, 1) = H;
        continue;
      }
      if (type != Ex::Sharp && type != Ex::Spline)
        continue;
    }
    const OdGePoint3d previous = cp(controlPoints, 3 * i - 3);
    OdGePoint3d next;
    int outIndex = -1;
    if (!last)
    {
      next = cp(controlPoints, 3 * i + 3);
      outIndex = 3 * i + 1;
    }
    else if (closed)
    {
      next = cp(controlPoints, 3);
      outIndex = 1;
    }
    else
    {
      next = cp(controlPoints, 0);
      if (modes[0] == Ex::Sharp)
        cp(controlPoints, 1) = cp(controlPoints, 0) + (cp(controlPoints, 3) - cp(controlPoints, 0)) * 0.5;
    }
    OdGeVector3d v1 = P - previous;
    OdGeVector3d v2 = next - P;
    if (v1.length() <= tol || v2.length() <= tol)
      continue;
    const double dIn = factor * v1.length();
    const double dOut = factor * v2.length();
    v1 /= v1.length();
    v2 /= v2.length();
    OdGePoint3d hIn = P - v1 * dIn;
    OdGePoint3d hOut = P + v2 * dOut;
    const bool openLast = last && !closed;
    if (type != Ex::Sharp && !openLast && v2.crossProduct(v1).length() > tol)
    {
      OdGeVector3d b = v1 + v2;
      b /= b.length();
      hIn = P - b * dIn;
      hOut = P + b * dOut;
    }
    cp(controlPoints, 3 * i - 1) = hIn;
    if (outIndex >= 0)
      cp(controlPoints, outIndex) = hOut;
  }
}

void kvnDbXSpline::recalcTangents(bool automaticAll)
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this) || d.points.size() < 4)
    return;
  resizeModes(m_pointModes, (static_cast<int>(d.points.size()) + 2) / 3);
  recalcTangents(d.points, m_pointModes, d.closed, automaticAll, nullptr, 0.25);
  const OdResult res = setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights,
                                    d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
  computeCurveExtent(true);
}

void kvnDbXSpline::recomputeKnots(const OdGePoint3dArray& controlPoints, OdGeDoubleArray& knots)
{
  const int c = static_cast<int>(controlPoints.size());
  const int n = (c + 2) / 3;
  knots.resize(3 * n + 2 > 4 ? 3 * n + 2 : 4);
  for (int k = 0; k < 4 && k < static_cast<int>(knots.size()); ++k)
    knots[k] = 0.0;
  if (n < 2)
    return;
  OdGeDoubleArray lengths;
  lengths.resize(n, 0.0);
  for (int i = 1; i < n; ++i)
    lengths[i] = lengths[i - 1] + controlPoints[3 * i].distanceTo(controlPoints[3 * (i - 1)]);
  const double total = lengths[n - 1];
  for (int i = 1; i < n; ++i)
  {
    // Coinciding points have no chords: uniform parameters keep the knots valid.
    const double t = total > 0.0 ? lengths[i] / total : double(i) / double(n - 1);
    knots[3 * i + 1] = knots[3 * i + 2] = knots[3 * i + 3] = (i == n - 1) ? 1.0 : t;
    if (i == n - 1)
      knots[3 * i + 4] = 1.0;
  }
}

void kvnDbXSpline::recomputeKnots()
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this) || d.points.size() < 4)
    return;
  recomputeKnots(d.points, d.knots);
  const OdResult res = setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights,
                                    d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
  computeCurveExtent(true);
}

OdArray<int> kvnDbXSpline::editableControlPointIndices(const OdRxObject* object)
{
  const kvnDbXSpline* spline = dynamic_cast<const kvnDbXSpline*>(object);
  if (!spline)
    throw OdError_NotThatKindOfClass(object ? object->isA() : nullptr, desc());
  const kvnPointModeArray modes = spline->pointModes();
  const int n = static_cast<int>(modes.size());
  OdArray<int> result;
  for (int i = 0; i < n; ++i)
    result.append(3 * i);
  for (int i = 0; i < n; ++i)
  {
    if ((modes[i] == Ex::Bezier || modes[i] == Ex::BezierCorner) && i > 0)
      result.append(3 * i - 1);
    if (modes[i] == Ex::BezierCorner && i < n - 1)
      result.append(3 * i + 1);
  }
  return result;
}

void kvnDbXSpline::writeControlPoints(const OdGePoint3dArray& controlPoints, const OdGeDoubleArray* knots,
                                      const bool* closed)
{
  kvnOCSplineNurbs d;
  if (!d.read(this))
    throw OdError(eInvalidInput);
  const bool isClosedNow = closed ? *closed : d.closed;
  OdGeDoubleArray newKnots = knots ? *knots : d.knots;
  OdGeDoubleArray weights;
  weights.resize(controlPoints.size(), 1.0);
  const OdResult res = setNurbsData(d.degree, false, isClosedNow, closed ? *closed : d.periodic, controlPoints,
                                    newKnots, weights, d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
}

// Open and closed -----------------------------------------------------------

void kvnDbXSpline::toggleOpenClosed()
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this) || !layoutValid(d))
    return;
  kvnPointModeArray modes = pointModes();
  OdGePoint3dArray points = d.points;
  OdGeDoubleArray knots;
  if (!d.closed)
  {
    // A closing span back to the first point, which keeps its type.
    appendStraightSpan(points, points.last(), points.first());
    modes.append(modes.first());
    recomputeKnots(points, knots);
    const bool closed = true;
    writeControlPoints(points, &knots, &closed);
  }
  else
  {
    if (points.size() < 7)
      return;
    points.resize(points.size() - 3);
    modes.removeLast();
    if (modes.first() == Ex::Spline)
      modes.first() = Ex::Sharp;
    if (modes.last() == Ex::Spline)
      modes.last() = Ex::Sharp;
    recomputeKnots(points, knots);
    const bool closed = false;
    writeControlPoints(points, &knots, &closed);
  }
  m_pointModes = modes;
  recalcTangents(false);
  recomputeKnots();
}

void kvnDbXSpline::toggleSplineOpenClosed(OdSmartPtr<OdDbSpline> spline)
{
  if (spline.isNull())
    return;
  if (kvnDbXSpline* x = dynamic_cast<kvnDbXSpline*>(spline.get()))
  {
    x->toggleOpenClosed();
    return;
  }
  if (spline->hasFitData())
  {
    // Fit points: closed by the first point again with one tangent at the
    // joint, the unit halfway between arriving and leaving; opened by
    // dropping that last point.
    OdGePoint3dArray fit;
    int degree = 3;
    double tol = 0.0;
    bool tangents = false;
    OdGeVector3d startTangent, endTangent;
    if (spline->getFitData(fit, degree, tol, tangents, startTangent, endTangent) != eOk || fit.size() < 2)
      return;
    const bool makeClosed = !spline->isClosed();
    const bool fitClosed = fit.first().distanceTo(fit.last()) < 1e-4;
    if (fitClosed == makeClosed)
      return;
    if (!spline->isWriteEnabled() && spline->objectId().isValid())
      spline->upgradeOpen();
    OdResult res = eOk;
    if (makeClosed)
    {
      // Arriving at the joint along the new closing span.
      const OdGeVector3d arriving = fit.first() - fit.last();
      const OdGeVector3d leaving = fit[1] - fit.first();
      OdGeVector3d joint = leaving.normal() + arriving.normal();
      if (joint.length() <= 1e-12)
        joint = leaving.length() > 1e-12 ? leaving : arriving;
      joint.normalize();
      fit.append(fit.first());
      res = spline->setFitData(fit, degree, tol, joint, joint);
    }
    else if (fit.size() > 2)
      res = spline->removeFitPointAt(int(fit.size()) - 1);
    if (res != eOk)
      throw OdError(res);
    return;
  }
  kvnOCSplineNurbs d;
  if (!d.read(spline.get()))
    return;
  if (!d.rational && layoutValid(d))
  {
    OdGePoint3dArray points = d.points;
    if (!d.closed)
      appendStraightSpan(points, points.last(), points.first());
    else if (points.size() >= 7)
      points.resize(points.size() - 3);
    else
      return;
    OdGeDoubleArray knots;
    recomputeKnots(points, knots);
    setLayoutData(spline.get(), points, knots, !d.closed);
    return;
  }
  // Another layout keeps its control points; only the flags change.
  const OdResult res = spline->setNurbsData(d.degree, d.rational, !d.closed, d.periodic && d.closed ? false : d.periodic,
                                            d.points, d.knots, d.weights, d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
}

bool kvnDbXSpline::addPassingPoint(int afterPassingPoint, const OdGePoint3d& point)
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this) || !layoutValid(d))
    return false;
  const int n = (static_cast<int>(d.points.size()) + 2) / 3;
  if (afterPassingPoint < 0 || afterPassingPoint >= n)
    return false;
  kvnPointModeArray modes = pointModes();
  OdGePoint3dArray points = d.points;
  if (afterPassingPoint == n - 1)
  {
    // At the very end of the curve: a new last point.
    appendStraightSpan(points, points.last(), point);
    modes.append(modes.last());
  }
  else
  {
    const int at = 3 * afterPassingPoint + 2;
    points.insertAt(at, point);
    points.insertAt(at, point);
    points.insertAt(at, point);
    modes.insertAt(afterPassingPoint + 1, Ex::Spline);
  }
  OdGeDoubleArray knots;
  recomputeKnots(points, knots);
  writeControlPoints(points, &knots);
  m_pointModes = modes;
  recalcTangents(false);
  return true;
}

bool kvnDbXSpline::removePointNoCheck(int passingPoint)
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this) || !layoutValid(d))
    return false;
  const int n = (static_cast<int>(d.points.size()) + 2) / 3;
  if (n <= 2 || passingPoint < 0 || passingPoint >= n)
    return false;
  kvnPointModeArray modes = pointModes();
  OdGePoint3dArray points = d.points;
  if (d.closed && (passingPoint == 0 || passingPoint == n - 1))
  {
    if (n <= 4)
      return false;
    // The joint moves to the second point: drop the first span and close again.
    points.removeSubArray(0, 2);
    points.resize(points.size() - 1);
    points.append(points.first());
    modes.removeAt(0);
    modes.last() = modes.first();
  }
  else if (passingPoint == 0)
  {
    points.removeSubArray(0, 2);
    modes.removeAt(0);
  }
  else if (passingPoint == n - 1)
  {
    points.resize(points.size() - 3);
    modes.removeLast();
  }
  else
  {
    points.removeSubArray(3 * passingPoint - 1, 3 * passingPoint + 1);
    modes.removeAt(passingPoint);
  }
  OdGeDoubleArray knots;
  recomputeKnots(points, knots);
  writeControlPoints(points, &knots);
  m_pointModes = modes;
  recalcTangents(false);
  return true;
}

// Members -------------------------------------------------------------------

bool kvnDbXSpline::getAllowGripsMoveZ() const { assertReadEnabled(); return m_allowGripsMoveZ; }
void kvnDbXSpline::setAllowGripsMoveZ(bool allow) { assertWriteEnabled(); m_allowGripsMoveZ = allow; }
bool kvnDbXSpline::isDisableDistanceText() const { assertReadEnabled(); return m_distancesTextDisabled; }
void kvnDbXSpline::disableDistancesTextNoChecks(bool disable) { assertWriteEnabled(); m_distancesTextDisabled = disable; }
bool kvnDbXSpline::getHideCloseFlag() const { assertReadEnabled(); return m_hideCloseFlag; }
void kvnDbXSpline::setHideCloseFlag(bool hide) { assertWriteEnabled(); m_hideCloseFlag = hide; }
void kvnDbXSpline::setXSplineVCommandReciver(const OdDbObjectId& id) { assertWriteEnabled(); m_vertexCommandReceiver = id; }
OdDbObjectId kvnDbXSpline::xsplineVCommandReceiver() const { assertReadEnabled(); return m_vertexCommandReceiver; }
void kvnDbXSpline::setModifyInterface(IkvnModifySplineInterface* modifyInterface) { m_modifyInterface = modifyInterface; }

void kvnDbXSpline::insertPoint(int a, bool before, bool startStretch)
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this))
    return;
  const int c = static_cast<int>(d.points.size());
  const OdGePoint3d p = cp(d.points, 3 * a);
  int neighbour;
  if (before)
    neighbour = a > 0 ? 3 * a - 3 : c - 2;
  else
    neighbour = 3 * a < c - 3 ? 3 * a + 3 : 2;
  const OdGePoint3d m = p + (cp(d.points, neighbour) - p) * 0.5;
  kvnPointModeArray modes = pointModes();
  int q;
  if (before)
  {
    d.points.insertAt(3 * a, m);
    d.points.insertAt(3 * a, m);
    d.points.insertAt(3 * a, m);
    modes.insertAt(a, modes[a]);
    q = a;
  }
  else if (!d.closed && neighbour == 2)
  {
    d.points.append(m);
    d.points.append(m);
    d.points.append(m);
    modes.append(Ex::Spline);
    q = static_cast<int>(modes.size()) - 1;
  }
  else
  {
    d.points.insertAt(3 * a + 2, m);
    d.points.insertAt(3 * a + 2, m);
    d.points.insertAt(3 * a + 2, m);
    modes.insertAt(a, modes[a]);
    q = a + 1;
  }
  // The new point's handles start from the smooth placement, then follow its own type.
  const PointTangentsMode kept = modes[q];
  modes[q] = Ex::Spline;
  recomputeKnots(d.points, d.knots);
  recalcTangents(d.points, modes, d.closed, false, nullptr, 0.25);
  d.weights.resize(d.points.size(), 1.0);
  const OdResult res = setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights,
                                    d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
  computeCurveExtent(true);
  if (IkvnConsole* console = getConsole())
    console->refreshToolPanels();
  modes[q] = kept;
  m_pointModes = modes;
  recalcTangents(false);
  // Taking up the new grip at once needs a view with the grip manager; none here.
  (void)startStretch;
}

void kvnDbXSpline::VertexPopupMenuCommand(VPopupMenuCommands command)
{
  assertReadEnabled();
  // Receivers forward to theirs; a chain that comes back is followed once.
  static thread_local std::set<OdDbStub*>* visiting = nullptr;
  std::set<OdDbStub*> own;
  const bool outermost = visiting == nullptr;
  if (outermost)
    visiting = &own;
  struct Reset
  {
    bool outermost;
    ~Reset()
    {
      if (outermost)
        visiting = nullptr;
    }
  } reset{outermost};
  visiting->insert(objectId());
  const OdDbObjectId receiver = m_vertexCommandReceiver;
  if (receiver.isNull() || !receiver.isValid() || receiver == objectId() || visiting->count(receiver))
    return;
  OdDbObjectPtr object = receiver.openObject(OdDb::kForWrite);
  if (object.isNull())
    return;
  kvnDbXSpline* target = dynamic_cast<kvnDbXSpline*>(object.get());
  if (!target)
    throw OdError_NotThatKindOfClass(object->isA(), desc());
  target->VertexPopupMenuCommand(command);
}
bool kvnDbXSpline::isPointModeAllowed(PointTangentsMode) const { return true; }

// Filing --------------------------------------------------------------------

void kvnDbXSpline::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbSpline::dwgOutFields(filer);
  filer->wrInt32(-1);
  filer->wrInt32(static_cast<OdInt32>(m_pointModes.size()));
  for (PointTangentsMode m : m_pointModes)
    filer->wrInt8(static_cast<OdInt8>(m));
  filer->wrBool(m_distancesTextDisabled);
  filer->wrBool(m_hideCloseFlag);
  filer->wrBool(m_allowGripsMoveZ);
  filer->wrBool(m_curveExtentInvalid);
  filer->wrPoint3d(m_curveExtent.minPoint());
  filer->wrPoint3d(m_curveExtent.maxPoint());
  filer->wrDbHandle(m_vertexCommandReceiver.isNull() ? OdDbHandle() : m_vertexCommandReceiver.getHandle());
}

OdResult kvnDbXSpline::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = OdDbSpline::dwgInFields(filer);
  if (base != eOk)
    return base;
  const OdInt32 v = filer->rdInt32();
  int version = 0;
  OdInt32 m = v;
  if (v < 0)
  {
    version = -v;
    if (version > 1)
      return eInvalidInput;
    m = filer->rdInt32();
  }
  // One tagged Int8 is two bytes.
  if (m < 0 || OdUInt64(m) * 2 > filer->bytesLeft())
    return eInvalidInput;
  kvnPointModeArray modes;
  modes.reserve(m);
  for (OdInt32 i = 0; i < m; ++i)
    modes.append(static_cast<PointTangentsMode>(static_cast<OdUInt8>(filer->rdInt8())));
  const bool distancesDisabled = filer->rdBool();
  const bool hideClose = version >= 1 ? filer->rdBool() : false;
  const bool allowZ = filer->rdBool();
  const bool extentInvalid = filer->rdBool();
  const OdGePoint3d lo = filer->rdPoint3d();
  const OdGePoint3d hi = filer->rdPoint3d();
  OdDbObjectId receiver;
  if (version >= 1)
  {
    const OdDbHandle h = filer->rdDbHandle();
    if (!h.isNull() && filer->database())
      receiver = filer->database()->getOdDbObjectId(h, false);
  }
  m_pointModes = modes;
  m_distancesTextDisabled = distancesDisabled;
  m_hideCloseFlag = hideClose;
  m_allowGripsMoveZ = allowZ;
  m_curveExtentInvalid = extentInvalid;
  m_curveExtent.set(lo, hi);
  m_vertexCommandReceiver = receiver;
  return eOk;
}

// Drawing, extents, plane ---------------------------------------------------

bool kvnDbXSpline::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  drawCurve(draw);
  return false;
}

void kvnDbXSpline::subViewportDraw(OdGiViewportDraw* draw) const
{
  assertReadEnabled();
  drawAdditionalSymbols(draw);
}

void kvnDbXSpline::drawCurve(OdGiCommonDraw* draw) const
{
  if (m_modifyInterface)
  {
    if (!objectId().isValid())
      m_modifyInterface->draw(draw, false);
    if (!m_modifyInterface->hasNoTerrain(OdDbDatabasePtr(database())))
      return;
  }
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setTrueColor(entityColor());
  traits.setLineType(linetypeId());
  traits.setLineWeight(lineWeight());
  traits.setLineTypeScale(linetypeScale());
  kvnOCSplineNurbs d;
  if (!d.read(this) || d.points.size() < 2)
    return;
  OdGeNurbCurve3d curve;
  OdGeKnotVector kv(d.knots, OdGeKnotVector::globalKnotTolerance);
  if (d.rational)
    curve.set(d.degree, kv, d.points, d.weights, d.periodic);
  else
    curve.set(d.degree, kv, d.points, OdGeDoubleArray(), d.periodic);
  draw->rawGeometry().nurbs(curve);
}

void kvnDbXSpline::drawAdditionalSymbols(OdGiCommonDraw* draw) const
{
  if (m_distancesTextDisabled || !draw)
    return;
  if (objectId().isValid() || !ownerId().isNull())
  {
    // In a drawing: only while this spline is dragged as part of the selection.
    IkvnConsole* console = getConsole();
    OdDbDatabase* db = database();
    if (!console || !db || !console->segmentLengthsEnabled(db))
      return;
    if (!draw->isDragging() || m_lastDragStatus != 0)
      return;
    OdDbSelectionSetPtr selection = console->workingSelectionSet(db);
    if (selection.isNull() || !selection->isMember(objectId()))
      return;
  }
  if (OdGiViewportDraw* viewportDraw = dynamic_cast<OdGiViewportDraw*>(draw))
    drawSegmentDistances(viewportDraw);
}

namespace {

// The application's cached label style; without an application (converter,
// tests) one style per size kept here for the life of the process.
const OdGiTextStyle* labelStyle(double height)
{
  if (IkvnApplication* app = getApplication())
    if (const OdGiTextStyle* cached = app->cachedTextStyle(OD_T("Arial"), height, true, false, 32, 0, 2))
      return cached;
  static std::map<double, OdGiTextStyle> styles;
  auto it = styles.find(height);
  if (it == styles.end())
  {
    OdGiTextStyle style;
    style.setFont(OD_T("Arial"), true, false, 0, 32 | 2);
    style.setTextSize(height);
    it = styles.emplace(height, style).first;
  }
  return &it->second;
}

} // namespace

void kvnDbXSpline::drawSegmentDistances(OdGiViewportDraw* draw) const
{
  // Units come from the spline's own drawing; a spline not yet in one (being
  // created) takes the console's current drawing, else plain decimals.
  if (!draw)
    return;
  OdDbDatabase* db = database();
  if (!db)
    if (IkvnConsole* console = getConsole())
      db = dynamic_cast<OdDbDatabase*>(console->currentDatabase());
  kvnOCSplineNurbs d;
  if (!d.read(this) || d.points.size() < 4)
    return;
  const int n = (static_cast<int>(d.points.size()) + 2) / 3;
  if (n > 50 || n < 2 || d.knots.size() < static_cast<unsigned>(3 * n + 2))
    return;
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setFillType(kOdGiFillAlways);
  const double e =
    kvnGripPointUtils::getGripSize(draw, draw->viewport().getWorldToEyeTransform() * rotationCentre(), 11);
  const OdGiTextStyle* style = labelStyle(e);
  Handle(Geom_BSplineCurve) oc;
  try
  {
    oc = geomCurveOf(this);
  }
  catch (const Standard_Failure&)
  {
  }
  if (oc.IsNull())
    return;
  const GeomAdaptor_Curve curve(oc);
  OdCmEntityColor plate;
  {
    IkvnAppProps* props = kvnFindService<IkvnAppProps>();
    // A colour reference is stored as text ("0xFFFFFF"), which an integer read takes as 0.
    bool ok = false;
    const OdInt32 stored =
      props ? OdInt32(props->stringValue(OD_T("Options/Display/ModelBackground"), OD_T("0xFFFFFF")).toQString().toUInt(&ok, 0))
            : 0;
    const OdInt32 rgb = !props ? 197 : ok ? stored : 0xFFFFFF;
    plate.setRGB(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  }
  // Span lengths are summed once from point to point, never measured from the start again.
  auto paramAt = [&d](int i) { return i == 0 ? d.knots[0] : d.knots[3 * i + 1]; };
  OdGePoint3d a = d.points[0];
  double ta = paramAt(0), da = 0.0, running = 0.0;
  const OdGeVector3d normal = OdGeVector3d::kZAxis;
  for (int i = 1; i < n; ++i)
  {
    const OdGePoint3d b = d.points[3 * i];
    running += GCPnts_AbscissaPoint::Length(curve, paramAt(i - 1), paramAt(i));
    const OdGeVector3d chord = b - a;
    if (chord.length() == 0.0)
    {
      a = b;
      ta = paramAt(i);
      continue;
    }
    const double db2 = running;
    const OdGeVector3d u = chord.normal();
    OdGePoint2d density;
    draw->viewport().getNumPixelsInUnitSquare(a + (b - a) * 0.5, density, true);
    // In doubles: a far or huge segment has more pixels than an int holds.
    const double pixels = std::sqrt(density.x * density.x + density.y * density.y) * chord.length();
    if (!(pixels >= 50.0))
      continue;
    // The plate only needs to sit near the middle: the halfway point of a
    // few chords along the segment, no second measurement.
    const double tb = paramAt(i);
    const int samples = 8;
    gp_Pnt previous = curve.Value(ta);
    double chords[samples + 1] = {0.0};
    for (int j = 1; j <= samples; ++j)
    {
      const gp_Pnt next = curve.Value(ta + (tb - ta) * j / samples);
      chords[j] = chords[j - 1] + previous.Distance(next);
      previous = next;
    }
    double uMid = (ta + tb) / 2;
    for (int j = 1; j <= samples; ++j)
      if (chords[j] >= chords[samples] / 2)
      {
        const double span = chords[j] - chords[j - 1];
        const double f = span > 0 ? (chords[samples] / 2 - chords[j - 1]) / span : 0.0;
        uMid = ta + (tb - ta) * (j - 1 + f) / samples;
        break;
      }
    const gp_Pnt mid = curve.Value(uMid);
    const OdGePoint3d m(mid.X(), mid.Y(), mid.Z());
    const double length = std::fabs(db2 - da);
    OdString text;
    try
    {
      text = db ? db->formatter().formatLinear(length) : OdUnitsFormatterTool::formatDecimal(length, 4);
    }
    catch (const OdError&)
    {
      text = OdUnitsFormatterTool::formatDecimal(length, db->getLUPREC());
    }
    const OdGeVector3d side = normal.crossProduct(u);
    const int k = text.getLength();
    OdGePoint3d t = m - u * (2 * e) + side * e;
    OdGePoint3d p1 = m - u * (3 * e) + side * (0.8 * e);
    OdGePoint3d p2 = p1 + side * (1.4 * e);
    OdGePoint3d p3 = p2 + u * ((k + 1) * e);
    OdGePoint3d p4 = p1 + u * ((k + 1) * e);
    if (m_modifyInterface && db)
      if (IkvnApplication* app = getApplication())
      {
        double z = 0;
        if (app->terrainElevationAt(db, OdGePoint2d(t.x, t.y), z))
          t.z = p1.z = p2.z = p3.z = p4.z = z;
      }
    traits.setTrueColor(plate);
    const OdGePoint3d corners[4] = {p1, p2, p3, p4};
    draw->geometry().polygon(4, corners);
    traits.setColor(7);
    drawReadableText(draw, t, normal, u, text, -1, false, style, true);
    a = b;
    da = db2;
    ta = paramAt(i);
  }
}

bool kvnDbXSpline::computeCurveExtent(bool flag)
{
  assertWriteEnabled();
  bool boxed = false;
  try
  {
    Handle(Geom_BSplineCurve) oc = geomCurveOf(this);
    if (!oc.IsNull())
    {
      // The box BRepBndLib gives an edge of the curve, without building the edge.
      Bnd_Box box;
      BndLib_Add3dCurve::Add(GeomAdaptor_Curve(oc), Precision::Confusion(), box);
      if (!box.IsVoid())
      {
        const gp_Pnt lo = box.CornerMin();
        const gp_Pnt hi = box.CornerMax();
        m_curveExtent.set(OdGePoint3d(lo.X(), lo.Y(), lo.Z()), OdGePoint3d(hi.X(), hi.Y(), hi.Z()));
        boxed = true;
      }
    }
  }
  catch (const Standard_Failure&)
  {
    boxed = false;
  }
  if (!boxed)
  {
    // Without a B-spline, the control polygon bounds the curve.
    OdGeExtents3d ext;
    const int c = numControlPoints();
    for (int k = 0; k < c; ++k)
    {
      OdGePoint3d p;
      getControlPointAt(k, p);
      ext.addPoint(p);
    }
    m_curveExtent = ext;
  }
  if (flag)
    m_curveExtentInvalid = false;
  return !flag;
}

OdGeExtents3d kvnDbXSpline::curveExtent() const { assertReadEnabled(); return m_curveExtent; }
bool kvnDbXSpline::isCurveExtentValid() const { assertReadEnabled(); return !m_curveExtentInvalid; }

OdGePoint3d kvnDbXSpline::rotationCentre() const
{
  assertReadEnabled();
  if (m_curveExtentInvalid && m_curveExtent.minPoint().x > m_curveExtent.maxPoint().x)
    return OdGePoint3d::kOrigin;
  return m_curveExtent.minPoint() + (m_curveExtent.maxPoint() - m_curveExtent.minPoint()) * 0.5;
}

OdResult kvnDbXSpline::computePlane(OdGePlane& plane) const
{
  assertReadEnabled();
  double t0 = 0, t1 = 0;
  OdGePoint3d q0, q1, q2;
  if (getStartParam(t0) == eOk && getEndParam(t1) == eOk && getPointAtParam(t0, q0) == eOk
      && getPointAtParam(t0 + 0.35 * (t1 - t0), q1) == eOk && getPointAtParam(t0 + 0.7 * (t1 - t0), q2) == eOk)
  {
    OdGeVector3d a = q0 - q1;
    OdGeVector3d b = q2 - q1;
    if (a.length() > pointTol() && b.length() > pointTol())
    {
      OdGeVector3d normal = (a / a.length()).crossProduct(b / b.length());
      // Collinear samples have no normal: the horizontal plane below.
      if (normal.length() > OdGeContext::gTol.equalVector())
      {
        plane = OdGePlane(rotationCentre(), normal / normal.length());
        return eOk;
      }
    }
  }
  plane = OdGePlane(rotationCentre(), OdGeVector3d::kZAxis);
  return eInvalidInput;
}

OdResult kvnDbXSpline::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = OdDbSpline::subTransformBy(xform);
  if (res == eOk)
    computeCurveExtent(true);
  return res;
}

OdResult kvnDbXSpline::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->copyFrom(this);
  entitySet.append(OdRxObjectPtr(spline.get()));
  return eOk;
}

void kvnDbXSpline::subDragStatus(const OdDb::DragStat status)
{
  OdDbSpline::subDragStatus(status);
  m_lastDragStatus = static_cast<int>(status);
}

void kvnDbXSpline::subGripStatus(const OdDb::GripStat status)
{
  OdDbSpline::subGripStatus(status);
  m_lastGripStatus = static_cast<int>(status);
}

// Grips and snaps -----------------------------------------------------------

OdResult kvnDbXSpline::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  if (!validateNurbsData())
    return OdDbSpline::subGetGripPoints(gripPoints);
  gripPoints.clear();
  for (int k : editableControlPointIndices(this))
  {
    OdGePoint3d p;
    getControlPointAt(k, p);
    gripPoints.append(p);
  }
  return eOk;
}

OdResult kvnDbXSpline::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  if (!validateNurbsData())
    return OdDbSpline::subMoveGripPointsAt(indices, offset);
  if (indices.isEmpty())
    return eOk;
  kvnOCSplineNurbs d;
  d.read(this);
  const OdArray<int> list = editableControlPointIndices(this);
  const int c = static_cast<int>(d.points.size());
  const int n = (c + 2) / 3;
  OdGeVector3d w = offset;
  if (!m_allowGripsMoveZ && !m_modifyInterface)
  {
    OdGePlane plane;
    computePlane(plane);
    const OdGeVector3d normal = plane.normal();
    w -= normal * w.dotProduct(normal);
  }
  if (!m_allowGripsMoveZ)
    w.z = 0.0;
  bool moved = false;
  for (int j : indices)
  {
    if (j >= 0 && j < n)
    {
      if (d.closed && j == 0)
        continue;
      cp(d.points, 3 * j) += w;
      if (j > 0)
        cp(d.points, 3 * j - 1) += w;
      if (j < n - 1)
        cp(d.points, 3 * j + 1) += w;
      if (j == n - 1 && d.closed)
      {
        cp(d.points, 0) += w;
        cp(d.points, 1) += w;
      }
      moved = true;
    }
    else if (j >= n && j < static_cast<int>(list.size()) && indices.size() == 1)
    {
      cp(d.points, list[j]) += w;
      moved = true;
    }
  }
  if (moved)
  {
    recomputeKnots(d.points, d.knots);
    const OdResult res = setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights,
                                      d.pointTol, d.knotTol);
    if (res != eOk)
      return res;
    recalcTangents(false);
    if (m_modifyInterface)
      m_modifyInterface->updatePath(OdDbDatabasePtr(database()), OdDbObjectPtr(this), true);
  }
  return eOk;
}

OdResult kvnDbXSpline::subGetStretchPoints(OdGePoint3dArray& stretchPoints) const
{
  return subGetGripPoints(stretchPoints);
}

OdResult kvnDbXSpline::subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  return subMoveGripPointsAt(indices, offset);
}

OdResult kvnDbXSpline::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d& pickPoint,
                                         const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  double t0 = 0, t1 = 0;
  getStartParam(t0);
  getEndParam(t1);
  switch (osnapMode)
  {
  case OdDb::kOsModeEnd:
  case OdDb::kOsModeStart:
    snapPoints.append(getPassingPoints());
    return eOk;
  case OdDb::kOsModeMid:
  {
    OdGePoint3d p;
    if (getPointAtParam((t0 + t1) / 2, p) == eOk)
      snapPoints.append(p);
    return eOk;
  }
  case OdDb::kOsModeNear:
  {
    kvnOCSplineNurbs d;
    if (!d.read(this))
      return eOk;
    try
    {
      Handle(Geom_BSplineCurve) oc = kvnOCTools::ocCreateCurve(d.degree, d.rational, d.points, d.weights, d.knots, false);
      gp_Pnt result;
      if (!oc.IsNull() && kvnOCTools::ocProjectPointOnCurve(gp_Pnt(pickPoint.x, pickPoint.y, pickPoint.z), oc, result))
        snapPoints.append(OdGePoint3d(result.X(), result.Y(), result.Z()));
    }
    catch (const Standard_Failure&)
    {
    }
    return eOk;
  }
  default:
    return eNotImplementedYet;
  }
}

// Grip-data form ------------------------------------------------------------

OdArray<kvnDbXSpline::SplineGripIndex> kvnDbXSpline::editableGripIndices(const OdRxObject* object)
{
  const kvnDbXSpline* spline = dynamic_cast<const kvnDbXSpline*>(object);
  if (!spline)
    throw OdError_NotThatKindOfClass(object ? object->isA() : nullptr, desc());
  const kvnPointModeArray modes = spline->pointModes();
  const int n = static_cast<int>(modes.size());
  OdArray<SplineGripIndex> result;
  for (int i = 0; i < n; ++i)
    result.append(SplineGripIndex{3 * i, 0});
  for (int i = 0; i < n; ++i)
  {
    if (modes[i] == Ex::Bezier && i > 0)
      result.append(SplineGripIndex{3 * i - 1, 3});
    if (modes[i] == Ex::BezierCorner)
    {
      if (i > 0)
        result.append(SplineGripIndex{3 * i - 1, 1});
      if (i < n - 1)
        result.append(SplineGripIndex{3 * i + 1, 2});
    }
  }
  return result;
}

namespace {

typedef OdDbPBSplineGripAppData App;

void drawXSplineGrip(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub*, OdDbGripOperations::DrawType type,
                     OdGePoint3d* image, int gripSize)
{
  App* data = static_cast<App*>(grip->appData());
  if (data && grip->appDataOdRxClass() != App::desc())
    return;
  const OdGePoint3d p = image ? *image : grip->gripPoint();
  const OdGeMatrix3d toEye = draw->viewport().getWorldToEyeTransform();
  static const OdUInt16 colours[] = {5, 1, 6, 5};
  const bool warm = type == OdDbGripOperations::kWarmGrip;
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setColor(colours[type & 3]);
  traits.setFillType(kOdGiFillAlways);
  const int kind = data ? data->pointInfo().kind : 0;
  const int k = data ? data->pointInfo().index : -1;
  const OdGePoint3dArray& cps = data ? data->controlpoints() : OdGePoint3dArray();
  auto at = [&cps](int i) { return i >= 0 && i < static_cast<int>(cps.size()) ? cps[i] : OdGePoint3d(); };
  if (kind == 0 || !data)
  {
    kvnGripPointUtils::drawSquare(draw, toEye * p, gripSize);
    return;
  }
  if (kind == 1 || kind == 2)
  {
    if (warm)
      traits.setColor(30);
    kvnGripPointUtils::drawCircle(draw, toEye * p, gripSize);
    traits.setColor(40);
    const OdGePoint3d line[2] = {p, at(kind == 1 ? k + 1 : k - 1)};
    draw->geometry().polyline(2, line);
    return;
  }
  // A Bezier point: the handle and its mirror through the point.
  const OdGePoint3d q = at(k + 1);
  const OdGePoint3d m = q + (q - p);
  if (warm)
    traits.setColor(253);
  OdGeVector3d dir = m - p;
  OdGeVector3d eyeDir = toEye * dir;
  kvnGripPointUtils::drawTriangle(draw, toEye * m, gripSize,
                                  eyeDir.length() > 1e-12 ? eyeDir.normal() : OdGeVector3d::kXAxis);
  traits.setColor(warm ? 30 : colours[type & 3]);
  kvnGripPointUtils::drawCircle(draw, toEye * p, gripSize);
  traits.setColor(40);
  const OdGePoint3d line[2] = {p, m};
  draw->geometry().polyline(2, line);
}

} // namespace

void kvnDbXSpline::drawEditableGrip(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entity,
                                    OdDbGripOperations::DrawType type, OdGePoint3d* image, int gripSize)
{
  drawXSplineGrip(grip, draw, entity, type, image, gripSize);
}

OdResult kvnDbXSpline::subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                                        const OdGeVector3d& curViewDir, const int bitFlags) const
{
  assertReadEnabled();
  if (!validateNurbsData())
    return OdDbSpline::subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
  kvnOCSplineNurbs d;
  d.read(this);
  for (const SplineGripIndex& g : editableGripIndices(this))
  {
    OdDbPBSplineGripAppDataPtr data = OdDbPBSplineGripAppData::createObject();
    data->setControlPoints(d.points);
    data->setPointInfo(g.controlPoint, g.kind);
    OdDbGripDataPtr grip(new OdDbGripData());
    grip->setGripPoint(d.points[g.controlPoint]);
    data->addRef();
    grip->setAppData(data.get());
    grip->setAppDataOdRxClass(OdDbPBSplineGripAppData::desc());
    grip->setViewportDraw(&drawXSplineGrip);
    grip->setHotGripFunc(&kvnSplineHotGrip);
    grip->setGripOpStatFunc(&kvnSplineGripStatus);
    grip->setRtClk(&kvnDbXSpline::vertexMenu);
    unsigned flags = OdDbGripData::kSkipWhenShared | OdDbGripData::kDisableModeKeywords | OdDbGripData::kGizmosEnabled;
    if (g.kind != 0)
      flags |= OdDbGripData::kDisableRubberBandLine;
    grip->setBitFlags(flags);
    grips.append(grip);
  }
  return eOk;
}

OdResult kvnDbXSpline::subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                                           int bitFlags)
{
  assertWriteEnabled();
  if (!validateNurbsData())
    return OdDbSpline::subMoveGripPointsAt(gripAppData, offset, bitFlags);
  if (gripAppData.isEmpty())
    return eOk;
  kvnOCSplineNurbs before;
  before.read(this);
  const kvnPointModeArray modesBefore = m_pointModes;
  OdGePoint3dArray points = before.points;
  const int c = static_cast<int>(points.size());
  OdGeVector3d w = offset;
  if (!m_allowGripsMoveZ && !m_modifyInterface)
  {
    OdGePlane plane;
    computePlane(plane);
    const OdGeVector3d normal = plane.normal();
    w -= normal * w.dotProduct(normal);
  }
  if (!m_allowGripsMoveZ)
    w.z = 0.0;
  bool moved = false;
  for (void* p : gripAppData)
  {
    const App* data = static_cast<const App*>(p);
    if (!data)
      continue;
    const int k = data->pointInfo().index;
    if (k < 0 || k >= c)
      continue;
    points[k] += w;
    if (data->pointInfo().kind == 0)
    {
      if (k > 0)
        points[k - 1] += w;
      if (k < c - 1)
        points[k + 1] += w;
      // The closed joint is one point: both ends move together.
      if (before.closed && (k == 0 || k == c - 1))
      {
        const int other = k == 0 ? c - 1 : 0;
        points[other] += w;
        points[other == 0 ? 1 : c - 2] += w;
      }
    }
    moved = true;
  }
  if (!moved)
    return eOk;
  writeControlPoints(points);
  recomputeKnots();
  recalcTangents(false);
  // A move that makes the curve cross itself takes back exactly the data before it.
  kvnOCSplineNurbs after;
  after.read(this);
  if (kvnOCTools::odIsCurveAutoIntersecting(after.degree, after.rational, after.points, after.knots, after.weights,
                                            1e-6))
  {
    const OdResult res = setNurbsData(before.degree, before.rational, before.closed, before.periodic, before.points,
                                      before.knots, before.weights, before.pointTol, before.knotTol);
    m_pointModes = modesBefore;
    computeCurveExtent(true);
    return res;
  }
  if (m_modifyInterface)
    m_modifyInterface->updatePath(OdDbDatabasePtr(database()), OdDbObjectPtr(this), true);
  return eOk;
}

// Vertex menu ---------------------------------------------------------------

namespace {

// The one right-clicked grip of the module, from the menu to its command.
struct VertexMenuState
{
  OdDbPBSplineGripAppDataPtr grip;
  // Held across the menu: the drawing may be closed before an item is chosen.
  kvnSafeObjectId spline;
};

VertexMenuState& vertexMenuState()
{
  static VertexMenuState state;
  return state;
}

OdString trMenu(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnDbXSpline", text));
}

} // namespace

OdResult kvnDbXSpline::vertexMenu(OdDbGripDataArray& hotGrips, OdDbStubPtrArray& ents, OdString&, ODHMENU& menu,
                                  ContextMenuItemIndexPtr& callback)
{
  VertexMenuState& state = vertexMenuState();
  for (const OdDbGripData& grip : hotGrips)
  {
    state.grip = grip.appDataOdRxClass() == OdDbPBSplineGripAppData::desc()
                   ? OdDbPBSplineGripAppDataPtr(static_cast<OdDbPBSplineGripAppData*>(grip.appData()))
                   : OdDbPBSplineGripAppDataPtr();
    if (ents.isEmpty())
      throw OdError_InvalidIndex();
    state.spline = OdDbObjectId(ents.last());
  }
  bool closed = false;
  const kvnDbXSpline* editable = nullptr;
  OdDbObjectPtr object;
  if (!state.spline.isNull())
  {
    object = OdDbObjectId(std::as_const(state.spline)).safeOpenObject();
    const OdDbSpline* spline = dynamic_cast<const OdDbSpline*>(object.get());
    if (!spline)
      throw OdError_NotThatKindOfClass(object->isA(), OdDbSpline::desc());
    closed = spline->isClosed();
    editable = dynamic_cast<const kvnDbXSpline*>(spline);
  }
  callback = &kvnDbXSpline::vertexMenuCommand;
  std::unique_ptr<OdDbGripMenu> model(new OdDbGripMenu);
  model->insertItem(0, 11, closed ? trMenu("Open Curve") : trMenu("Close Curve"));
  model->insertItem(0, 1, trMenu("Delete Point"));
  model->insertItem(0, 8, trMenu("Add Point"));
  model->appendSeparator();
  if (editable)
  {
    std::shared_ptr<OdDbGripMenu> types(new OdDbGripMenu);
    const struct
    {
      unsigned id;
      PointTangentsMode mode;
      const char* text;
    } entries[] = {{3, Ex::Sharp, "Sharp"}, {4, Ex::Spline, "Spline"}, {5, Ex::Bezier, "Bezier"},
                   {6, Ex::BezierCorner, "Bezier Corner"}};
    for (const auto& e : entries)
      if (editable->isPointModeAllowed(e.mode))
        types->insertItem(0, e.id, trMenu(e.text));
    model->appendSubMenu(trMenu("Point Type"), types);
  }
  menu = model.release()->handle();
  return eOk;
}

namespace {

// Add Point: the user picks a point on the spline through the "pointoncurve"
// command; the point becomes a new passing point in the span it lies in.
// Nothing changes without a console, or when nothing was picked (the origin).
void addPointPickedOnCurve(kvnDbXSpline* spline, OdDbDatabase* db)
{
  IkvnConsole* console = getConsole();
  OdEdCommandContext* context = console ? console->commandContext() : nullptr;
  if (!context)
    return;
  context->setArbitraryData(OD_T("PointOnCurve"), spline);
  console->runCommand(QStringLiteral("pointoncurve"), db, true);
  context->setArbitraryData(OD_T("PointOnCurve"), nullptr);
  OdRxObjectPtr input = context->userIO();
  OdDbUserIO* io = dynamic_cast<OdDbUserIO*>(input.get());
  if (!io)
    throw OdError_NotThatKindOfClass(input.isNull() ? nullptr : input->isA(), OdDbUserIO::desc());
  const OdGePoint3d p = io->getLastPoint();
  double t = 0.0;
  if (p.isEqualTo(OdGePoint3d::kOrigin) || spline->getParamAtPoint(p, t) != eOk)
    return;
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  OdGePoint3dArray controlPoints;
  OdGeKnotVector knots;
  OdGeDoubleArray weights, distinct;
  double tol = 0.0;
  if (spline->getNurbsData(degree, rational, closed, periodic, controlPoints, knots, weights, tol) != eOk)
    return;
  knots.getDistinctKnots(distinct);
  int k = -1;
  for (unsigned i = 0; i < distinct.size(); ++i)
    if (distinct[i] > t)
    {
      k = static_cast<int>(i);
      break;
    }
  // A pick on the first or the last passing point adds nothing.
  if (k <= 0 || distinct[k] - t <= OdGeContext::gTol.equalPoint() || t - distinct[k - 1] <= OdGeContext::gTol.equalPoint())
    return;
  if (!spline->isWriteEnabled())
    spline->upgradeOpen();
  spline->insertPoint(k, true, false);
  spline->setControlPointAt(3 * k, p);
  spline->recalcTangents(false);
  spline->VertexPopupMenuCommand(kvnDbXSpline::kAddPointOnCurve);
}

} // namespace

void kvnDbXSpline::vertexMenuCommand(unsigned int id)
{
  VertexMenuState& state = vertexMenuState();
  struct Clear
  {
    VertexMenuState& state;
    ~Clear()
    {
      state.grip.release();
      state.spline = OdDbObjectId();
    }
  } clear{state};
  // A spline erased or closed meanwhile, or a handle grip: nothing changes.
  if (state.grip.isNull() || state.spline.isNull() || !state.spline.isValid() || state.spline.isErased())
    return;
  OdDbDatabase* db = state.spline.database();
  if (!db || state.grip->pointInfo().kind != 0)
    return;
  OdDbObjectPtr object = state.spline.openObject(OdDb::kForWrite);
  kvnDbXSpline* spline = dynamic_cast<kvnDbXSpline*>(object.get());
  if (!spline)
  {
    if (!object.isNull())
      throw OdError_NotThatKindOfClass(object->isA(), desc());
    return;
  }
  const int i = state.grip->pointInfo().index / 3;
  const int n = (spline->numControlPoints() + 2) / 3;
  if (i < 0 || i >= n)
    return;
  db->startTransaction();
  try
  {
    switch (id)
    {
    case 1:
      if (spline->canRemovePoint() && spline->removePointNoCheck(i))
        spline->VertexPopupMenuCommand(kRemovePoint);
      break;
    case 3:
    case 4:
    case 5:
    case 6:
    {
      const PointTangentsMode modes[] = {Ex::Sharp, Ex::Spline, Ex::Bezier, Ex::BezierCorner};
      kvnPointModeArray m = spline->pointModes();
      m[i] = modes[id - 3];
      spline->setPointModes(m, true);
      spline->VertexPopupMenuCommand(static_cast<VPopupMenuCommands>(kSetSharp + (id - 3)));
      break;
    }
    case 8:
      addPointPickedOnCurve(spline, db);
      break;
    case 11:
      spline->toggleOpenClosed();
      spline->VertexPopupMenuCommand(kToggleOpenClosed);
      break;
    default:
      break;
    }
  }
  catch (...)
  {
    db->endTransaction();
    throw;
  }
  db->endTransaction();
}
