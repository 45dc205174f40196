/*
 * Implements a curve entity whose geometry sits in an adapter offering both a drawing curve and an
 * Open CASCADE curve. Curve queries go to the drawing curve through a common guard, while drawing
 * and extents use a cached polyline sampled from the Open CASCADE side. checkCachedShape refills
 * that cache when the requested deflection has moved far enough from the one the points were made
 * with. Reading and transforming build a new adapter first and swap it in only on success.
 */
#include "kvnDbOcInteropCurve.h"

#include "kvnCurveQueryGuard.h"
#include "kvnDbVersion.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnOCTools.h"

#include "OdGeNurbCurve3d.h"

#include "OdDbFiler.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbOcInteropCurve, OdDbCurve, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbOcInteropCurve"),
                       OD_T("kvnDbOcInteropCurve"))

kvnDbOcInteropCurve::kvnDbOcInteropCurve() = default;

OdSharedPtr<OdGeCurve3d> kvnDbOcInteropCurve::geCurvePtr() const { assertReadEnabled(); return m_adapter.geCurve(); }
Handle(Geom_Curve) kvnDbOcInteropCurve::ocCurvePtr() const { assertReadEnabled(); return m_adapter.ocCurve(); }
OdGeGeomCurveAdapter& kvnDbOcInteropCurve::ocGeCurveAdapter() { assertWriteEnabled(); return m_adapter; }
// Returns the cache as it stands without sampling: it can be empty until refreshCache, a draw or
// an extents call has filled it.
const OdGePoint3dArray& kvnDbOcInteropCurve::cachedPoints() const { assertReadEnabled(); return m_points; }
double kvnDbOcInteropCurve::cachedDeflection() const { assertReadEnabled(); return m_cachedDeflection; }
double kvnDbOcInteropCurve::requestedDeflection() const { assertReadEnabled(); return m_requestedDeflection; }

// Filing: entity fields, Int32 version 0, the cached deflection, the point
// cache, the curve record.

void kvnDbOcInteropCurve::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbCurve::dwgOutFields(filer);
  filer->wrInt32(0);
  // The requested deflection is not filed; readFields sets it from this value. The order of writes
  // here must match the reads there.
  filer->wrDouble(m_cachedDeflection);
  kvnOdDbSplineStaticEx::serializePoints(filer, m_points);
  m_adapter.serialize(filer);
}

OdResult kvnDbOcInteropCurve::readFields(OdDbDwgFiler* filer)
{
  // The version number is read only to move the filer on to the deflection; its value is not
  // tested.
  filer->rdInt32();
  const double cached = filer->rdDouble();
  OdGePoint3dArray points;
  const OdResult res = kvnOdDbSplineStaticEx::deserializePoints(filer, points);
  if (res != eOk)
    return res;
  // Everything is read into locals, so a point list or curve record that fails to read leaves the
  // entity's adapter and cache as they were.
  OdGeGeomCurveAdapter adapter;
  try
  {
    adapter.deserialize(filer);
  }
  catch (const Standard_Failure&)
  {
    return eInvalidInput;
  }
  m_adapter = adapter;
  m_points = points;
  m_cachedDeflection = cached;
  // With points present, the request is set equal to the filed deflection: a filed 0.5 gives a
  // ratio of 1 in checkCachedShape, and the points are used without resampling. Without points,
  // the zero marks the cache as unfilled.
  if (!m_points.isEmpty())
    m_requestedDeflection = m_cachedDeflection;
  else
    m_cachedDeflection = 0.0;
  return eOk;
}

OdResult kvnDbOcInteropCurve::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  return kvnReadStampedFields<OdDbCurve>(*this, filer, &kvnDbOcInteropCurve::dwgInFields_20211018_1111, [&] { return readFields(filer); });
}

// Shares the reader because both layouts are the same. If readFields changes its layout, this one
// still has to read the present order.
OdResult kvnDbOcInteropCurve::dwgInFields_20211018_1111(OdDbDwgFiler* filer) { return readFields(filer); }

// Cache ---------------------------------------------------------------------

void kvnDbOcInteropCurve::refreshCache(double deflection) const
{
  assertReadEnabled();
  // The value is a request: checkCachedShape brings it into 0.001 to 100, so 0.0001 ends up as
  // 0.001, and keeps the present points if they are close enough.
  m_requestedDeflection = deflection;
  checkCachedShape(nullptr);
}

// Works on the cache members from const methods, so drawing and extents can fill it on demand. A
// failure is not reported: exceptions are swallowed and the earlier points, or none, remain, so
// callers must test m_points.
void kvnDbOcInteropCurve::checkCachedShape(OdGiViewportDraw* draw) const
{
  if (!hasCurve() || m_adapter.ocAdaptor().IsNull())
    return;
  try
  {
    double wanted = m_requestedDeflection;
    if (draw)
    {
      // One pixel at the start of the curve, in drawing units.
      const OdGePoint3d start = m_adapter.geCurve()->evalPoint(m_adapter.geCurve()->interval().lowerBound());
      OdGePoint2d density;
      draw->viewport().getNumPixelsInUnitSquare(start, density, true);
      // The density is in pixels per drawing unit, so its inverse is the size of one pixel: 20
      // pixels per unit gives 0.05. Taking the eye X axis to world space as a vector picks up the
      // view's scale but not its position. A density of zero keeps the previous request.
      if (density.x != 0.0)
      {
        const OdGeVector3d eyeX = OdGeVector3d::kXAxis * (1.0 / std::fabs(density.x));
        wanted = (draw->viewport().getEyeToWorldTransform() * eyeX).length();
      }
    }
    // The lower bound also keeps the divisor in the next test above zero.
    m_requestedDeflection = std::min(100.0, std::max(0.001, wanted));
    // The ratio of smaller to larger works the same whether the view got finer or coarser. Points
    // made at 0.4 serve a request of 0.5 (ratio 0.8), while points made at 1.0 do not (ratio 0.5).
    // Small zoom steps thus do not resample the curve.
    if (!m_points.isEmpty() && m_cachedDeflection > 0.0
        && std::min(m_requestedDeflection, m_cachedDeflection) / std::max(m_requestedDeflection, m_cachedDeflection)
             >= 0.75)
      return;
    const Adaptor3d_Curve& evaluator = *m_adapter.ocAdaptor();
    GCPnts_QuasiUniformDeflection sampler(evaluator, m_requestedDeflection, GeomAbs_C0);
    if (!sampler.IsDone())
      return;
    OdGePoint3dArray points;
    points.reserve(sampler.NbPoints());
    // The sampler keeps the evaluator's points at its parameters.
    for (Standard_Integer i = 1; i <= sampler.NbPoints(); ++i)
    {
      const gp_Pnt p = sampler.Value(i);
      points.append(OdGePoint3d(p.X(), p.Y(), p.Z()));
    }
    // The points and their deflection change together, and only after sampling has finished, since
    // the test above takes m_cachedDeflection as describing m_points.
    m_points = points;
    m_cachedDeflection = m_requestedDeflection;
  }
  catch (const Standard_Failure&)
  {
  }
  catch (const OdError&)
  {
  }
}

bool kvnDbOcInteropCurve::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  checkCachedShape(nullptr);
  if (!m_points.isEmpty())
    draw->geometry().polyline(m_points.size(), m_points.getPtr(), nullptr, -1);
  // Returning true tells the drawing framework that no per-viewport geometry follows, which is why
  // subViewportDraw draws nothing.
  return true;
}

void kvnDbOcInteropCurve::subViewportDraw(OdGiViewportDraw*) const { assertReadEnabled(); }

// The drawing curve is transformed once and the adapter rebuilt from it, so
// the Open CASCADE side and the edge follow; any matrix is accepted.
OdResult kvnDbOcInteropCurve::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (!hasCurve())
    return eOk;
  OdSharedPtr<OdGeCurve3d> moved;
  try
  {
    // A copy is transformed, so the adapter's own curve stays intact if a later step fails.
    if (xform.isUniScaledOrtho())
    {
      moved = OdSharedPtr<OdGeCurve3d>(static_cast<OdGeCurve3d*>(m_adapter.geCurve()->copy()));
      moved->transformBy(xform);
    }
    else
    {
      // Arcs cannot take a scale that differs by axis: their B-spline form takes any affine map.
      Handle(Geom_BSplineCurve) bspline =
        GeomConvert::CurveToBSplineCurve(kvnOCTools::convertToGeomCurve(m_adapter.geCurve().get()));
      // Moving the poles and keeping the weights is exact for an affine map. With a scale of 2
      // along X, a circle's pole (1,1,0) goes to (2,1,0) and the curve becomes the matching
      // ellipse. Poles are numbered from 1.
      for (Standard_Integer i = 1; i <= bspline->NbPoles(); ++i)
      {
        OdGePoint3d p(bspline->Pole(i).X(), bspline->Pole(i).Y(), bspline->Pole(i).Z());
        p.transformBy(xform);
        bspline->SetPole(i, gp_Pnt(p.x, p.y, p.z));
      }
      std::shared_ptr<OdGeNurbCurve3d> nurbs = kvnOCTools::ocConvertCurve(bspline.get());
      if (!nurbs)
        return eInvalidInput;
      // The converted curve belongs to a std::shared_ptr, so a copy is made for the OdSharedPtr to
      // own.
      moved = OdSharedPtr<OdGeCurve3d>(new OdGeNurbCurve3d(*nurbs));
    }
    OdGeGeomCurveAdapter adapter;
    adapter.setFromGeCurve(moved);
    m_adapter = adapter;
  }
  catch (const Standard_Failure&)
  {
    return eInvalidInput;
  }
  catch (const OdError& e)
  {
    return e.code();
  }
  // Reached only after the new adapter is in place, so an error return above leaves both curve and
  // points unmoved.
  for (OdGePoint3d& p : m_points)
    p.transformBy(xform);
  return eOk;
}

// The box encloses the sampled points, not the exact curve. If sampling gave none, the answer is
// eInvalidExtents.
OdResult kvnDbOcInteropCurve::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  checkCachedShape(nullptr);
  if (m_points.isEmpty())
    return eInvalidExtents;
  // Starts from an empty box, since addPoint only grows it and the caller's earlier extents would
  // otherwise be merged in.
  extents = OdGeExtents3d();
  for (const OdGePoint3d& p : m_points)
    extents.addPoint(p);
  return eOk;
}

// Queries -------------------------------------------------------------------


OdResult kvnDbOcInteropCurve::getStartParam(double& p) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] { p = m_adapter.geCurve()->interval().lowerBound(); });
}

OdResult kvnDbOcInteropCurve::getEndParam(double& p) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] { p = m_adapter.geCurve()->interval().upperBound(); });
}

OdResult kvnDbOcInteropCurve::getStartPoint(OdGePoint3d& p) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] { p = m_adapter.geCurve()->evalPoint(m_adapter.geCurve()->interval().lowerBound()); });
}

OdResult kvnDbOcInteropCurve::getEndPoint(OdGePoint3d& p) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] { p = m_adapter.geCurve()->evalPoint(m_adapter.geCurve()->interval().upperBound()); });
}

OdResult kvnDbOcInteropCurve::getPointAtParam(double t, OdGePoint3d& p) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] { p = m_adapter.geCurve()->evalPoint(t); });
}

OdResult kvnDbOcInteropCurve::getParamAtPoint(const OdGePoint3d& p, double& t) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] { t = m_adapter.geCurve()->paramOf(p, OdGeContext::gTol); });
}

OdResult kvnDbOcInteropCurve::getDistAtParam(double t, double& d) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] {
    // Distances start at the Open CASCADE curve's first parameter. getParamAtDist uses the same
    // origin, which makes the two inverse to each other.
    d = m_adapter.geCurve()->length(m_adapter.ocCurve()->FirstParameter(), t, OdGeContext::gTol.equalPoint());
  });
}

OdResult kvnDbOcInteropCurve::getParamAtDist(double d, double& t) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] {
    // The true flag measures towards increasing parameters.
    t = m_adapter.geCurve()->paramAtLength(m_adapter.ocCurve()->FirstParameter(), d, true,
                                           OdGeContext::gTol.equalPoint());
  });
}

OdResult kvnDbOcInteropCurve::getFirstDeriv(double t, OdGeVector3d& v) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] {
    OdGeVector3dArray d;
    m_adapter.geCurve()->evalPoint(t, 1, d);
    // The lambda returns nothing, so it reports a missing derivative by throwing.
    if (d.isEmpty())
      throw OdError(eInvalidInput);
    v = d.last();
  });
}

OdResult kvnDbOcInteropCurve::getSecondDeriv(double t, OdGeVector3d& v) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(hasCurve(), [&] {
    OdGeVector3dArray d;
    m_adapter.geCurve()->evalPoint(t, 2, d);
    // The array runs from the first derivative upwards. With one element, last() would pass off
    // the first derivative as the second.
    if (d.size() < 2)
      throw OdError(eInvalidInput);
    v = d.last();
  });
}

OdResult kvnDbOcInteropCurve::getClosestPointTo(const OdGePoint3d& g, OdGePoint3d& p, bool) const
{
  assertReadEnabled();
  // The unnamed flag is ignored, so asking for the curve to be extended changes nothing.
  return kvnGuardedCurveQuery(hasCurve(), [&] { p = m_adapter.geCurve()->closestPointTo(g, OdGeContext::gTol); });
}

OdResult kvnDbOcInteropCurve::getOdGeCurve(OdGeCurve3d*& curve, const OdGeTol&) const
{
  assertReadEnabled();
  if (!hasCurve())
    return eNotApplicable;
  // The caller gets its own copy and must delete it. Without a curve the pointer is left unset.
  curve = static_cast<OdGeCurve3d*>(m_adapter.geCurve()->copy());
  return eOk;
}
