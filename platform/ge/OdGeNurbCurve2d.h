#ifndef OD_GE_NURB_CURVE_2D_H
#define OD_GE_NURB_CURVE_2D_H

#include "OdGeCurve2d.h"
#include "OdGeDoubleArray.h"
#include "OdGeKnotVector.h"

// Non-uniform rational B-spline curve. The curve of degree p with n control
// points needs n + p + 1 knots and runs over [knots[p], knots[n]]. Weights
// are empty for a polynomial curve, else one per control point (all > 0).
// A periodic curve repeats its domain: parameters outside it are wrapped.
class OdGeNurbCurve2d : public OdGeCurve2d
{
public:
  // An empty curve (no control points); evaluates to the origin.
  OdGeNurbCurve2d();
  OdGeNurbCurve2d(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints,
    bool isPeriodic = false);
  OdGeNurbCurve2d(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints,
    const OdGeDoubleArray& weights, bool isPeriodic = false);

  // Sets the definition; an inconsistent one (wrong knot count, decreasing
  // knots, weights of the wrong count or not positive, degree below 1) is
  // refused: the curve stays unchanged and eInvalidInput is reported through
  // OdGeContext::gErrorFunc. Returns false then (when the handler returns).
  bool set(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints,
    const OdGeDoubleArray& weights, bool isPeriodic = false);
  void getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
    OdGePoint2dArray& controlPoints, OdGeDoubleArray& weights) const;

  int degree() const { return m_degree; }
  // Has weights that are not all equal.
  bool isRational() const;
  bool isPeriodicFlag() const { return m_periodic; }
  int numControlPoints() const { return int(m_controlPoints.size()); }
  OdGePoint2d controlPointAt(int index) const { return m_controlPoints[index]; }
  OdGeNurbCurve2d& setControlPointAt(int index, const OdGePoint2d& point);
  const OdGePoint2dArray& controlPoints() const { return m_controlPoints; }
  int numWeights() const { return int(m_weights.size()); }
  // The weight of the control point (1 for a polynomial curve).
  double weightAt(int index) const;
  // Makes a polynomial curve rational (all other weights 1) when needed.
  OdGeNurbCurve2d& setWeightAt(int index, double weight);
  const OdGeDoubleArray& weights() const { return m_weights; }
  const OdGeKnotVector& knots() const { return m_knots; }
  // Order of continuity at the knot of the index: the degree less the
  // knot's multiplicity (knots within tol.equalPoint() count as one); -1 for
  // an index outside the knot vector.
  int continuityAtKnot(int index, const OdGeTol& tol = OdGeContext::gTol) const;
  double startParam() const;
  double endParam() const;
  OdGePoint2d startPoint() const { return evalPoint(startParam()); }
  OdGePoint2d endPoint() const { return evalPoint(endParam()); }

  OdGe::EntityId type() const override { return OdGe::kNurbCurve2d; }
  OdGeEntity2d* copy() const override { return new OdGeNurbCurve2d(*this); }
  bool isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGeInterval interval() const override;
  // Narrows the evaluated range to a part of the knot domain.
  bool setInterval(const OdGeInterval& range) override;
  OdGePoint2d evalPoint(double param) const override;
  OdGePoint2d evalPoint(double param, int numDeriv, OdGeVector2dArray& derivatives) const override;
  OdGePoint2d closestPointTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  double paramOf(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool hasStartPoint(OdGePoint2d& point) const override;
  bool hasEndPoint(OdGePoint2d& point) const override;
  bool isPeriodic(double& period) const;
  OdGeCurve2d& reverseParam() override;
  OdGeNurbCurve2d& transformBy(const OdGeMatrix2d& xfm) override;

private:
  double wrapParam(double param) const;
  int findSpan(double param) const;
  // Homogeneous derivatives up to order n at param: A(k) and w(k).
  void evalHomogeneous(double param, int n, OdGeVector2d* a, double* w) const;

  int m_degree;
  bool m_periodic;
  OdGeKnotVector m_knots;
  OdGePoint2dArray m_controlPoints;
  OdGeDoubleArray m_weights;
  // Restriction set by setInterval; unbounded means the whole knot domain.
  OdGeInterval m_range;
};

#endif
