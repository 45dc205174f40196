#ifndef OD_GE_NURB_CURVE_3D_H
#define OD_GE_NURB_CURVE_3D_H

#include "OdGeSplineEnt3d.h"

// Non-uniform rational B-spline curve. The curve of degree p with n control
// points needs n + p + 1 knots and runs over [knots[p], knots[n]]. Weights
// are empty for a polynomial curve, else one per control point (all > 0).
// A periodic curve repeats its domain: parameters outside it are wrapped.
class OdGeNurbCurve3d : public OdGeSplineEnt3d
{
public:
  // An empty curve (no control points); evaluates to the origin.
  OdGeNurbCurve3d();
  OdGeNurbCurve3d(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& controlPoints,
    bool isPeriodic = false);
  OdGeNurbCurve3d(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& controlPoints,
    const OdGeDoubleArray& weights, bool isPeriodic = false);

  // Sets the definition; an inconsistent one (wrong knot count, decreasing
  // knots, weights of the wrong count or not positive, degree below 1) is
  // refused: the curve stays unchanged and eInvalidInput is reported through
  // OdGeContext::gErrorFunc. Returns false then (when the handler returns).
  bool set(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& controlPoints,
    const OdGeDoubleArray& weights, bool isPeriodic = false);
  void getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
    OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights) const;

  int degree() const override { return m_degree; }
  // Has weights that are not all equal.
  bool isRational() const override;
  bool isPeriodicFlag() const { return m_periodic; }
  int numControlPoints() const override { return int(m_controlPoints.size()); }
  OdGePoint3d controlPointAt(int index) const override { return m_controlPoints[index]; }
  OdGeNurbCurve3d& setControlPointAt(int index, const OdGePoint3d& point) override;
  const OdGePoint3dArray& controlPoints() const { return m_controlPoints; }
  int numWeights() const { return int(m_weights.size()); }
  // The weight of the control point (1 for a polynomial curve).
  double weightAt(int index) const;
  // Makes a polynomial curve rational (all other weights 1) when needed.
  OdGeNurbCurve3d& setWeightAt(int index, double weight);
  const OdGeDoubleArray& weights() const { return m_weights; }
  const OdGeKnotVector& knots() const override { return m_knots; }
  // Order of continuity at the knot of the index: the degree less the
  // knot's multiplicity (knots within tol.equalPoint() count as one); -1 for
  // an index outside the knot vector.
  int continuityAtKnot(int index, const OdGeTol& tol = OdGeContext::gTol) const;
  double startParam() const override;
  double endParam() const override;
  OdGePoint3d startPoint() const { return evalPoint(startParam()); }
  OdGePoint3d endPoint() const { return evalPoint(endParam()); }

  OdGe::EntityId type() const override { return OdGe::kNurbCurve3d; }
  OdGeEntity3d* copy() const override { return new OdGeNurbCurve3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGeInterval interval() const override;
  // Narrows the evaluated range to a part of the knot domain.
  bool setInterval(const OdGeInterval& range) override;
  OdGePoint3d evalPoint(double param) const override;
  OdGePoint3d evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  double paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  bool isPeriodic(double& period) const override;
  OdGeCurve3d& reverseParam() override;
  OdGeNurbCurve3d& transformBy(const OdGeMatrix3d& xfm) override;

protected:
  int numericSpans() const override;

private:
  double wrapParam(double param) const;
  int findSpan(double param) const;
  // Homogeneous derivatives up to order n at param: A(k) and w(k).
  void evalHomogeneous(double param, int n, OdGeVector3d* a, double* w) const;

  int m_degree;
  bool m_periodic;
  OdGeKnotVector m_knots;
  OdGePoint3dArray m_controlPoints;
  OdGeDoubleArray m_weights;
  // Restriction set by setInterval; unbounded means the whole knot domain.
  OdGeInterval m_range;
};

#endif
