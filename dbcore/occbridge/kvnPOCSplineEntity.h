#ifndef KVN_POC_SPLINE_ENTITY_H
#define KVN_POC_SPLINE_ENTITY_H

// The point-on-curve adapter of splines (every class derived from OdDbSpline):
// nearest points on the spline's Open CASCADE curve, and the knot span that
// holds a point. The curve is cached for the spline asked last and made
// again when its NURBS data changed.
#include "kvnPOCEntity.h"

#include "OdDbSpline.h"
#include "kvnOCSplineNurbs.h"
#include "OdGeDoubleArray.h"
#include "OdGePoint3dArray.h"

#include <Geom_BSplineCurve.hxx>

namespace POC
{

class POCSplineMarkerSupport : public IPOCMarkerSupport
{
public:
  OdDbCurvePtr curve() override;
  bool segmentRange(const OdGePoint3d& point, double& distance, double& start, double& end) override;
  OdDbCurvePtr getCurve() { return curve(); }
  bool spanRange(const OdGePoint3d& point, double& distance, double& start, double& end)
  {
    return segmentRange(point, distance, start, end);
  }

  OdDbSplinePtr m_pEntity;
};

class POCSplineEntity : public IPOCEntity
{
public:
  bool isSupported(const OdDbEntityPtr& pEntity) override;
  void reset() override;
  IPOCMarkerSupport* attach(const OdDbEntityPtr& pEntity) override;
  // False when the spline does not convert or the search finds nothing.
  bool closestPoint(const OdDbEntityPtr& pEntity, const OdGePoint3d& point, OdGePoint3d& closest) override;

  bool isApplicable(const OdDbEntityPtr& pEntity) { return isSupported(pEntity); }
  IPOCMarkerSupport* markerSupport(const OdDbEntityPtr& pEntity) { return attach(pEntity); }
  // How many times a spline was converted (the cache at work).
  int conversions() const { return m_conversions; }

private:
  static bool sameData(const kvnOCSplineNurbs& a, const kvnOCSplineNurbs& b);

  POCSplineMarkerSupport m_marker;
  opencascade::handle<Geom_BSplineCurve> m_cachedCurve;
  OdDbSplinePtr m_cachedSpline;
  kvnOCSplineNurbs m_cachedData;
  int m_conversions = 0;
};

// The shared spline adapter; kvnDbCore puts it first in the registry while loaded.
POCSplineEntity* splineAdapter();

} // namespace POC

#endif
