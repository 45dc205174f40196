/*
 * Serves splines to the point-on-curve tools. Closest points are found on a scaled Open CASCADE
 * copy of the spline, which is cached between calls and rebuilt when the spline or its data
 * changes. Stretches are found separately, on the attached spline itself, from its distinct knots.
 */
#include "kvnPOCSplineEntity.h"

#include "kvnOCTools.h"

#include "OdError.h"
#include "OdGeKnotVector.h"

#include <algorithm>
#include <cmath>

namespace POC
{

namespace
{
  // Curve and query point are multiplied by this and the result divided by it, so the three uses
  // must agree: x = 0.002 is searched as 200.
  const double kScale = 100000.0;
}

POCSplineEntity* splineAdapter()
{
  static POCSplineEntity s_adapter;
  return &s_adapter;
}

OdDbCurvePtr POCSplineMarkerSupport::curve()
{
  return OdDbCurvePtr(m_pEntity.get());
}

bool POCSplineMarkerSupport::segmentRange(const OdGePoint3d& point, double& distance, double& start, double& end)
{
  if (m_pEntity.isNull())
    return false;
  double dist = 0.0;
  if (m_pEntity->getDistAtPoint(point, dist) != eOk)
  {
    double param = 0.0;
    // If the parameter can be found, the point is on the curve and projecting it would not help;
    // only other points are replaced by their closest point.
    if (m_pEntity->getParamAtPoint(point, param) == eOk)
      return false;
    OdGePoint3d closest;
    if (m_pEntity->getClosestPointTo(point, closest, false) != eOk || m_pEntity->getDistAtPoint(closest, dist) != eOk)
      return false;
  }
  distance = start = end = dist;
  double p = 0.0;
  if (m_pEntity->getParamAtDist(dist, p) != eOk)
    return false;
  kvnOCSplineNurbs data;
  data.read(m_pEntity.get());
  OdGeDoubleArray distinct;
  OdGeKnotVector(data.knots, OdGeKnotVector::globalKnotTolerance).getDistinctKnots(distinct);
  // A point on a knot (within what the distance search resolves) is on it.
  const double snap = distinct.isEmpty() ? 0.0 : 1e-7 * std::max(1.0, distinct.last() - distinct.first());
  for (double k : distinct)
    if (std::fabs(k - p) <= snap)
      p = k;
  double lower = p, upper = p;
  // With knots 0, 1, 2, 3, p = 1.4 gives 1 to 2. A p that sits on knot 1 gives 0 to 2, as both
  // neighbours are taken; at either end of the curve p itself is the limit.
  for (double k : distinct)
  {
    if (k > p)
    {
      upper = k;
      break;
    }
    if (k < p)
      lower = k;
  }
  if (m_pEntity->getDistAtParam(upper, end) != eOk || m_pEntity->getDistAtParam(lower, start) != eOk)
    return false;
  return true;
}

bool POCSplineEntity::sameData(const kvnOCSplineNurbs& a, const kvnOCSplineNurbs& b)
{
  return a.degree == b.degree && a.rational == b.rational && a.closed == b.closed && a.periodic == b.periodic
    && a.points == b.points && a.knots == b.knots && a.weights == b.weights;
}

bool POCSplineEntity::isSupported(const OdDbEntityPtr& pEntity)
{
  return !pEntity.isNull() && pEntity->isKindOf(OdDbSpline::desc());
}

void POCSplineEntity::reset()
{
  m_cachedCurve.Nullify();
  m_cachedSpline.release();
  m_marker.m_pEntity.release();
}

IPOCMarkerSupport* POCSplineEntity::attach(const OdDbEntityPtr& pEntity)
{
  if (!isSupported(pEntity))
    throw OdError(eNotThatKindOfClass);
  m_marker.m_pEntity = OdDbSpline::cast(pEntity.get());
  // Forces a fresh conversion at the next closestPoint call, even for the same spline.
  m_cachedCurve.Nullify();
  return &m_marker;
}

bool POCSplineEntity::closestPoint(const OdDbEntityPtr& pEntity, const OdGePoint3d& point, OdGePoint3d& closest)
{
  if (!pEntity.isNull() && !isSupported(pEntity))
    throw OdError(eNotThatKindOfClass);
  const OdDbSplinePtr spline = pEntity.isNull() ? OdDbSplinePtr() : OdDbSplinePtr(OdDbSpline::cast(pEntity.get()));
  if (spline.isNull())
    return false;
  // The cache follows the spline's data: an edited spline is converted again.
  kvnOCSplineNurbs data;
  data.read(spline.get());
  if (spline.get() != m_cachedSpline.get() || !sameData(data, m_cachedData))
  {
    m_cachedCurve.Nullify();
    m_cachedSpline = spline;
    m_cachedData = data;
  }
  if (m_cachedCurve.IsNull())
  {
    m_cachedCurve = kvnOCTools::ocConvertCurve(spline.get(), false);
    // The cache stays empty on failure, so the next call tries again.
    if (m_cachedCurve.IsNull())
      return false;
    // Scale changes a curve in place, so it is applied to a copy and the converted curve keeps its
    // size.
    m_cachedCurve = opencascade::handle<Geom_BSplineCurve>::DownCast(m_cachedCurve->Copy());
    m_cachedCurve->Scale(gp_Pnt(0, 0, 0), kScale);
    ++m_conversions;
  }
  gp_Pnt found;
  const gp_Pnt scaled(point.x * kScale, point.y * kScale, point.z * kScale);
  if (kvnOCTools::getClosestPointToCurve(m_cachedCurve, scaled, found) != eOk)
    return false;
  closest.set(found.X() / kScale, found.Y() / kScale, found.Z() / kScale);
  return true;
}

} // namespace POC
