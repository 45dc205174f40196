#ifndef OD_DB_CURVE_PE_H
#define OD_DB_CURVE_PE_H

// The curve protocol extension. The default, attached to OdDbCurve, answers
// through the curve's own methods; a module may attach its own to OdDbCurve
// (or to one curve class) to supply better projections, offsets and splines.
#include "OdDbCurve.h"
#include "OdRxObject.h"

class OdDbCurvePE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbCurvePE);

  virtual OdResult getOrthoProjectedCurve(const OdDbCurve* pCurve, const OdGePlane& plane,
                                          OdDbCurvePtr* pProjectedCurve) const;
  virtual OdResult getProjectedCurve(const OdDbCurve* pCurve, const OdGePlane& plane, const OdGeVector3d& projDir,
                                     OdDbCurvePtr* pProjectedCurve) const;
  virtual OdResult getOffsetCurves(const OdDbCurve* pCurve, double offsetDist,
                                   OdRxObjectPtrArray& offsetCurves) const;
  virtual OdResult getOffsetCurvesGivenPlaneNormal(const OdDbCurve* pCurve, const OdGeVector3d& normal,
                                                   double offsetDist, OdRxObjectPtrArray& offsetCurves) const;
  virtual OdResult getSplitCurves(const OdDbCurve* pCurve, const OdGePoint3dArray& points,
                                  OdRxObjectPtrArray& curveSegments) const;
  virtual OdResult getSplitCurves(const OdDbCurve* pCurve, const OdGeDoubleArray& params,
                                  OdRxObjectPtrArray& curveSegments) const;
  // The curve comes in open for write.
  virtual OdResult extend(OdDbCurve* pCurve, bool extendStart, const OdGePoint3d& toPoint) const;
  virtual OdResult extend(OdDbCurve* pCurve, double newParam) const;
  virtual OdResult getSpline(const OdDbCurve* pCurve, OdDbSplinePtr* pSpline) const;
  virtual OdResult getClosestPointTo(const OdDbCurve* pCurve, const OdGePoint3d& givenPoint,
                                     const OdGeVector3d& direction, OdGePoint3d& pointOnCurve,
                                     bool extend = false) const;
  virtual OdResult getClosestPointTo(const OdDbCurve* pCurve, const OdGePoint3d& givenPoint,
                                     OdGePoint3d& pointOnCurve, bool extend = false) const;
};
typedef OdSmartPtr<OdDbCurvePE> OdDbCurvePEPtr;

#endif
