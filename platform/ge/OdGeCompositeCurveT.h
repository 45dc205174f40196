#ifndef OD_GE_COMPOSITE_CURVE_T_H
#define OD_GE_COMPOSITE_CURVE_T_H

#include "OdGeSpaceTraits.h"
#include "OdGeDoubleArray.h"
#include "OdArray.h"
#include "OdSharedPtr.h"

// A chain of bounded curves evaluated one after the other, written once for
// the plane and for space (Tr the space's traits). The global parameter runs
// from 0 over the pieces in order, each piece taking the length of its own
// interval: piece i covers [s(i), s(i) + len(i)] with s(i) the sum of the
// interval lengths before it. setCurveList and copies take their own copies
// of the pieces; getCurveList shares them.
template <class Tr>
class OdGeCompositeCurveT : public Tr::Curve
{
public:
  typedef typename Tr::Point Point;
  typedef typename Tr::VectorArray VectorArray;
  typedef typename Tr::Entity Entity;
  typedef typename Tr::Curve Curve;
  typedef typename Tr::Matrix Matrix;
  typedef OdArray<OdSharedPtr<Curve>> CurvePtrArray;

  OdGeCompositeCurveT() {}
  explicit OdGeCompositeCurveT(const CurvePtrArray& curveList) { setCurveList(curveList); }
  OdGeCompositeCurveT(const OdGeCompositeCurveT& other);
  OdGeCompositeCurveT& operator=(const OdGeCompositeCurveT& other);

  void getCurveList(CurvePtrArray& curveList) const { curveList = m_curves; }
  const CurvePtrArray& curveList() const { return m_curves; }
  // Null or unbounded pieces are refused (eInvalidInput through the error
  // function; the curve stays unchanged). The interval becomes the whole range.
  bool setCurveList(const CurvePtrArray& curveList);
  int numCurves() const { return int(m_curves.size()); }

  // Global parameter to the index of its piece and that piece's parameter;
  // values outside the range go to the first or last piece.
  double globalToLocalParam(double param, int& segNum) const;
  double localToGlobalParam(double param, int segNum) const;

  OdGe::EntityId type() const override { return Tr::kCompositeCurve; }
  bool isEqualTo(const Entity& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isOn(const Point& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  using Curve::isOn;
  OdGeInterval interval() const override;
  // Narrows the range to a part of [0, total]; false outside it.
  bool setInterval(const OdGeInterval& range) override;
  Point evalPoint(double param) const override;
  Point evalPoint(double param, int numDeriv, VectorArray& derivatives) const override;
  double paramOf(const Point& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  Point closestPointTo(const Point& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool hasStartPoint(Point& point) const override;
  bool hasEndPoint(Point& point) const override;
  using Curve::length;
  double length(double fromParam, double toParam, double tol = OdGeContext::gTol.equalPoint()) const override;
  Curve& reverseParam() override;
  OdGeCompositeCurveT& transformBy(const Matrix& xfm) override;

private:
  void rebuildStarts();
  double total() const { return m_starts.isEmpty() ? 0.0 : m_starts.last(); }

  CurvePtrArray m_curves;
  // m_starts[i] is the global start of piece i; one more entry holds the total.
  OdGeDoubleArray m_starts;
  double m_lower = 0.0;
  double m_upper = 0.0;
};

#endif
