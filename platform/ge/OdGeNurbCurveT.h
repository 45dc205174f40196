#ifndef OD_GE_NURB_CURVE_T_H
#define OD_GE_NURB_CURVE_T_H

#include "OdGeSpaceTraits.h"
#include "OdGeKnotVector.h"
#include "OdGeDoubleArray.h"

// Non-uniform rational B-spline curve, written once for the plane and for
// space (Tr the space's traits, Base its spline base class). The curve of
// degree p with n control points needs n + p + 1 knots and runs over
// [knots[p], knots[n]]. Weights are empty for a polynomial curve, else one
// per control point (all > 0). A periodic curve repeats its domain:
// parameters outside it are wrapped.
template <class Tr, class Base>
class OdGeNurbCurveT : public Base
{
public:
  typedef typename Tr::Point Point;
  typedef typename Tr::Vector Vector;
  typedef typename Tr::PointArray PointArray;
  typedef typename Tr::VectorArray VectorArray;
  typedef typename Tr::Entity Entity;
  typedef typename Tr::Curve Curve;
  typedef typename Tr::Matrix Matrix;

  // An empty curve (no control points); evaluates to the origin.
  OdGeNurbCurveT();
  OdGeNurbCurveT(int degree, const OdGeKnotVector& knots, const PointArray& controlPoints, bool isPeriodic = false);
  OdGeNurbCurveT(int degree, const OdGeKnotVector& knots, const PointArray& controlPoints,
    const OdGeDoubleArray& weights, bool isPeriodic = false);

  // Sets the definition; an inconsistent one (wrong knot count, decreasing
  // knots, weights of the wrong count or not positive, degree below 1) is
  // refused: the curve stays unchanged and eInvalidInput is reported through
  // OdGeContext::gErrorFunc. Returns false then (when the handler returns).
  bool set(int degree, const OdGeKnotVector& knots, const PointArray& controlPoints,
    const OdGeDoubleArray& weights, bool isPeriodic = false);
  void getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
    PointArray& controlPoints, OdGeDoubleArray& weights) const;

  int degree() const override { return m_degree; }
  // Has weights that are not all equal.
  bool isRational() const override;
  bool isPeriodicFlag() const { return m_periodic; }
  int numControlPoints() const override { return int(m_controlPoints.size()); }
  Point controlPointAt(int index) const override { return m_controlPoints[index]; }
  OdGeNurbCurveT& setControlPointAt(int index, const Point& point) override;
  const PointArray& controlPoints() const { return m_controlPoints; }
  int numWeights() const { return int(m_weights.size()); }
  // The weight of the control point (1 for a polynomial curve).
  double weightAt(int index) const;
  // Makes a polynomial curve rational (all other weights 1) when needed.
  OdGeNurbCurveT& setWeightAt(int index, double weight);
  const OdGeDoubleArray& weights() const { return m_weights; }
  const OdGeKnotVector& knots() const override { return m_knots; }
  // Order of continuity at the knot of the index: the degree less the
  // knot's multiplicity (knots within tol.equalPoint() count as one); -1 for
  // an index outside the knot vector.
  int continuityAtKnot(int index, const OdGeTol& tol = OdGeContext::gTol) const;
  double startParam() const override;
  double endParam() const override;
  Point startPoint() const { return evalPoint(startParam()); }
  Point endPoint() const { return evalPoint(endParam()); }

  OdGe::EntityId type() const override { return Tr::kNurbCurve; }
  bool isEqualTo(const Entity& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGeInterval interval() const override;
  // Narrows the evaluated range to a part of the knot domain.
  bool setInterval(const OdGeInterval& range) override;
  Point evalPoint(double param) const override;
  Point evalPoint(double param, int numDeriv, VectorArray& derivatives) const override;
  Point closestPointTo(const Point& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  double paramOf(const Point& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool hasStartPoint(Point& point) const override;
  bool hasEndPoint(Point& point) const override;
  bool isPeriodic(double& period) const override;
  Curve& reverseParam() override;
  OdGeNurbCurveT& transformBy(const Matrix& xfm) override;

protected:
  int numericSpans() const override;

private:
  double wrapParam(double param) const;
  int findSpan(double param) const;
  // Homogeneous derivatives up to order n at param: A(k) and w(k).
  void evalHomogeneous(double param, int n, Vector* a, double* w) const;

  int m_degree;
  bool m_periodic;
  OdGeKnotVector m_knots;
  PointArray m_controlPoints;
  OdGeDoubleArray m_weights;
  // Restriction set by setInterval; unbounded means the whole knot domain.
  OdGeInterval m_range;
};

#endif
