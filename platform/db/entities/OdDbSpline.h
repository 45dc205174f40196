#ifndef OD_DB_SPLINE_H
#define OD_DB_SPLINE_H

// The NURBS curve entity. It is defined by its NURBS data (degree, knots,
// control points, weights) or by fit data (fit points, end tangents, fit
// tolerance), from which the NURBS data is interpolated (chord-length
// parameters, averaged knots). Editing control points, knots or the degree
// drops the fit data. Parameters are the knot parameters; the curve
// operations go through OdGeNurbCurve3d.
#include "OdDbCurve.h"
#include "OdGeKnotVector.h"

class OdGeNurbCurve3d;

class OdDbSpline : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(OdDbSpline);
  OdDbSpline();

  enum SplineType
  {
    kFitPoints = 0,
    kControlPoints = 1
  };

  // eInvalidInput for a degree below 1, fewer than degree + 1 control points,
  // a knot count other than controls + degree + 1, decreasing knots, or
  // weights that do not match (rational) or are not positive.
  OdResult setNurbsData(int degree, bool rational, bool closed, bool periodic, const OdGePoint3dArray& controlPoints,
                        const OdGeDoubleArray& knots, const OdGeDoubleArray& weights, double controlPtTol = 1e-10,
                        double knotTol = 1e-10);
  OdResult setNurbsData(int degree, bool rational, bool closed, bool periodic, const OdGePoint3dArray& controlPoints,
                        const OdGeKnotVector& knots, const OdGeDoubleArray& weights, double controlPtTol = 1e-10);
  OdResult getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic, OdGePoint3dArray& controlPoints,
                        OdGeDoubleArray& knots, OdGeDoubleArray& weights, double& controlPtTol,
                        double& knotTol) const;
  OdResult getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic, OdGePoint3dArray& controlPoints,
                        OdGeKnotVector& knots, OdGeDoubleArray& weights, double& controlPtTol) const;

  int degree() const;
  bool isRational() const;
  int numControlPoints() const;
  OdResult getControlPointAt(int index, OdGePoint3d& point) const;
  OdResult setControlPointAt(int index, const OdGePoint3d& point);
  // Inserts a knot at knotParam (inside the range) and the control point at
  // the matching place.
  OdResult insertControlPointAt(double knotParam, const OdGePoint3d& point, double weight = 1.0);
  OdResult removeControlPointAt(int index);
  int numKnots() const;
  double weightAt(int index) const;
  OdResult setWeightAt(int index, double weight);

  // Fit data. Zero tangents mean "not given".
  OdResult setFitData(const OdGePoint3dArray& fitPoints, int degree, double fitTolerance,
                      const OdGeVector3d& startTangent, const OdGeVector3d& endTangent);
  OdResult getFitData(OdGePoint3dArray& fitPoints, int& degree, double& fitTolerance, bool& tangentsExist,
                      OdGeVector3d& startTangent, OdGeVector3d& endTangent) const;
  bool hasFitData() const;
  OdResult purgeFitData();
  int numFitPoints() const;
  OdResult getFitPointAt(int index, OdGePoint3d& point) const;
  OdResult setFitPointAt(int index, const OdGePoint3d& point);
  // index == numFitPoints appends.
  OdResult insertFitPointAt(int index, const OdGePoint3d& point);
  OdResult removeFitPointAt(int index);
  OdResult setFitTangents(const OdGeVector3d& startTangent, const OdGeVector3d& endTangent);
  OdResult getFitTangents(OdGeVector3d& startTangent, OdGeVector3d& endTangent) const;
  double fitTolerance() const;
  OdResult setFitTol(double tolerance);

  // Raises the degree without changing the curve; eInvalidInput below the current degree.
  OdResult elevateDegree(int newDegree);
  SplineType type() const;
  // kControlPoints drops the fit data; kFitPoints makes fit data from the
  // points at the distinct knots (the curve is refitted through them).
  OdResult setType(SplineType type);

  bool isNull() const;
  bool isPlanar() const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;

  bool isClosed() const override;
  bool isPeriodic() const override;
  ODDB_CURVE_PARAM_OVERRIDES
  OdResult getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curveSegments) const override;
  OdResult getArea(double& area) const override;
  OdResult reverseCurve() override;
  // A copy of the spline.
  OdResult getSpline(OdDbSplinePtr* spline) const override;
  // setFromOdGeCurve takes NURBS curves (lines, arcs and ellipses are not
  // converted: eNotApplicable).
  ODDB_CURVE_GE_OVERRIDES;
  using OdDbCurve::getSplitCurves;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;

private:
  void makeGe(OdGeNurbCurve3d& curve) const;
  // Interpolates the fit data into the NURBS data.
  OdResult refit();
  // The same curve expressed with another degree and knot vector whose
  // space contains it (degree elevation, splitting).
  bool project(int newDegree, const OdGeDoubleArray& newKnots, OdGePoint3dArray& ctrl, OdGeDoubleArray& weights) const;

  int m_degree = 3;
  bool m_rational = false;
  bool m_closed = false;
  bool m_periodic = false;
  OdGePoint3dArray m_controlPoints;
  OdGeDoubleArray m_knots;
  OdGeDoubleArray m_weights;
  double m_controlPtTol = 1e-10;
  double m_knotTol = 1e-10;
  OdGePoint3dArray m_fitPoints;
  OdGeVector3d m_startTangent;
  OdGeVector3d m_endTangent;
  double m_fitTol = 0.0;
  int m_fitDegree = 3;
  // The flags (70) of a file above closed, periodic and rational (planar,
  // linear and the others), written back so; -1 for a spline made here.
  // kNormalOffPlane, never written, says the file's normal was off its plane.
  OdInt16 m_fileFlags = -1;
  static const OdInt16 kNormalOffPlane = 0x4000;
  // The normal (210) a file gave, kept while the spline lies in its plane (or
  // one off its plane as the file gave it); zero when none.
  OdGeVector3d m_fileNormal;
  void keepFileFields(OdInt16 flags, const OdGeVector3d& normal);

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbSpline> OdDbSplinePtr;

#endif
