#ifndef OD_DB_CURVE_H
#define OD_DB_CURVE_H

// The base of curve entities: parameters, points, distances, derivatives,
// closest points, offsets, splits and the conversion to and from geometry
// curves. Every virtual answers eNotImplementedYet (isClosed/isPeriodic
// false) until a class implements it; getDistAtPoint/getPointAtDist and the
// point forms of the derivatives go through the parameter forms, so a class
// that has the parameter forms gets them for free.
#include "OdDbEntity.h"
#include "OdGeDoubleArray.h"
#include "OdGeGbl.h"
#include "OdGeTol.h"

class OdGeCurve3d;
class OdGePlane;
class OdDbCurve;
class OdDbSpline;
typedef OdSmartPtr<OdDbCurve> OdDbCurvePtr;
typedef OdSmartPtr<OdDbSpline> OdDbSplinePtr;

class OdDbCurve : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbCurve);

  virtual bool isClosed() const;
  virtual bool isPeriodic() const;
  virtual OdResult getStartParam(double& startParam) const;
  virtual OdResult getEndParam(double& endParam) const;
  virtual OdResult getStartPoint(OdGePoint3d& startPoint) const;
  virtual OdResult getEndPoint(OdGePoint3d& endPoint) const;
  virtual OdResult getPointAtParam(double param, OdGePoint3d& pointOnCurve) const;
  virtual OdResult getParamAtPoint(const OdGePoint3d& pointOnCurve, double& param) const;
  virtual OdResult getDistAtParam(double param, double& dist) const;
  virtual OdResult getParamAtDist(double dist, double& param) const;
  virtual OdResult getDistAtPoint(const OdGePoint3d& pointOnCurve, double& dist) const;
  virtual OdResult getPointAtDist(double dist, OdGePoint3d& pointOnCurve) const;
  virtual OdResult getFirstDeriv(double param, OdGeVector3d& firstDeriv) const;
  virtual OdResult getFirstDeriv(const OdGePoint3d& pointOnCurve, OdGeVector3d& firstDeriv) const;
  virtual OdResult getSecondDeriv(double param, OdGeVector3d& secondDeriv) const;
  virtual OdResult getSecondDeriv(const OdGePoint3d& pointOnCurve, OdGeVector3d& secondDeriv) const;
  virtual OdResult getClosestPointTo(const OdGePoint3d& givenPoint, OdGePoint3d& pointOnCurve,
                                     bool extend = false) const;
  virtual OdResult getClosestPointTo(const OdGePoint3d& givenPoint, const OdGeVector3d& normal,
                                     OdGePoint3d& pointOnCurve, bool extend = false) const;
  virtual OdResult getOrthoProjectedCurve(const OdGePlane& plane, OdDbCurvePtr& projectedCurve) const;
  virtual OdResult getProjectedCurve(const OdGePlane& plane, const OdGeVector3d& projDir,
                                     OdDbCurvePtr& projectedCurve) const;
  virtual OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const;
  virtual OdResult getOffsetCurvesGivenPlaneNormal(const OdGeVector3d& normal, double offsetDist,
                                                   OdRxObjectPtrArray& offsetCurves) const;
  virtual OdResult getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curveSegments) const;
  virtual OdResult getSplitCurves(const OdGePoint3dArray& points, OdRxObjectPtrArray& curveSegments) const;
  virtual OdResult getSpline(OdDbSplinePtr* spline) const;
  virtual OdResult extend(double newParam);
  virtual OdResult extend(bool extendStart, const OdGePoint3d& toPoint);
  virtual OdResult getArea(double& area) const;
  virtual OdResult reverseCurve();

  // A new geometry curve owned by the caller (delete it).
  virtual OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const;
  virtual OdResult setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d* normal = nullptr,
                                    const OdGeTol& tol = OdGeContext::gTol);
  // The index of the curve's vertex at the point; -1 when there is none.
  virtual int findVertexIndex(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  // A new database curve of the class that fits the geometry (a segment gives
  // an OdDbLine, a full circle an OdDbCircle, an arc an OdDbArc, an ellipse an
  // OdDbEllipse, a NURBS curve an OdDbSpline, a line an OdDbXline, a ray an
  // OdDbRay), made by class name and filled with setFromOdGeCurve.
  // eNotApplicable when the kind has no class, eNotInitializedYet when the
  // class is not loaded. The raw form hands one reference to the caller.
  static OdResult createFromOdGeCurve(const OdGeCurve3d& geCurve, OdDbCurve*& pDbCurve,
                                      OdGeVector3d* normal = nullptr, const OdGeTol& tol = OdGeContext::gTol);
  static OdResult createFromOdGeCurve(const OdGeCurve3d& geCurve, OdDbCurvePtr& pDbCurve,
                                      OdGeVector3d* normal = nullptr, const OdGeTol& tol = OdGeContext::gTol);

protected:
  OdDbCurve();
};

// The overrides of a curve that has a parameter: its ends, point, distance
// and derivatives at a parameter, and its closest point; the base class's
// overloads by point stay visible.
#define ODDB_CURVE_PARAM_OVERRIDES                                                                 \
  OdResult getStartParam(double& param) const override;                                            \
  OdResult getEndParam(double& param) const override;                                              \
  OdResult getStartPoint(OdGePoint3d& point) const override;                                       \
  OdResult getEndPoint(OdGePoint3d& point) const override;                                         \
  OdResult getPointAtParam(double param, OdGePoint3d& point) const override;                       \
  OdResult getParamAtPoint(const OdGePoint3d& point, double& param) const override;                \
  OdResult getDistAtParam(double param, double& dist) const override;                              \
  OdResult getParamAtDist(double dist, double& param) const override;                              \
  OdResult getFirstDeriv(double param, OdGeVector3d& deriv) const override;                        \
  OdResult getSecondDeriv(double param, OdGeVector3d& deriv) const override;                       \
  OdResult getClosestPointTo(const OdGePoint3d& given, OdGePoint3d& point, bool extend = false) const override; \
  using OdDbCurve::getFirstDeriv;                                                                  \
  using OdDbCurve::getSecondDeriv;                                                                 \
  using OdDbCurve::getClosestPointTo;

// The conversions to and from a geometry curve.
#define ODDB_CURVE_GE_OVERRIDES                                                                    \
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override; \
  OdResult setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d* normal = nullptr,            \
                            const OdGeTol& tol = OdGeContext::gTol) override

#endif
