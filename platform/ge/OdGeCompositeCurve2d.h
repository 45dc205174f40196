#ifndef OD_GE_COMPOSITE_CURVE_2D_H
#define OD_GE_COMPOSITE_CURVE_2D_H

#include "OdGeCurve2d.h"
#include "OdGeDoubleArray.h"
#include "OdArray.h"
#include "OdSharedPtr.h"

typedef OdArray<OdSharedPtr<OdGeCurve2d>> OdGeCurve2dPtrArray;

// A chain of bounded curves evaluated one after the other. The global
// parameter runs from 0 over the pieces in order, each piece taking the
// length of its own interval: piece i covers [s(i), s(i) + len(i)] with
// s(i) the sum of the interval lengths before it. setCurveList and copies
// take their own copies of the pieces; getCurveList shares them.
class OdGeCompositeCurve2d : public OdGeCurve2d
{
public:
  OdGeCompositeCurve2d() {}
  explicit OdGeCompositeCurve2d(const OdGeCurve2dPtrArray& curveList) { setCurveList(curveList); }
  OdGeCompositeCurve2d(const OdGeCompositeCurve2d& other);
  OdGeCompositeCurve2d& operator=(const OdGeCompositeCurve2d& other);

  void getCurveList(OdGeCurve2dPtrArray& curveList) const { curveList = m_curves; }
  const OdGeCurve2dPtrArray& curveList() const { return m_curves; }
  // Null or unbounded pieces are refused (eInvalidInput through the error
  // function; the curve stays unchanged). The interval becomes the whole range.
  bool setCurveList(const OdGeCurve2dPtrArray& curveList);
  int numCurves() const { return int(m_curves.size()); }

  // Global parameter to the index of its piece and that piece's parameter;
  // values outside the range go to the first or last piece.
  double globalToLocalParam(double param, int& segNum) const;
  double localToGlobalParam(double param, int segNum) const;

  OdGe::EntityId type() const override { return OdGe::kCompositeCrv2d; }
  OdGeEntity2d* copy() const override { return new OdGeCompositeCurve2d(*this); }
  bool isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isOn(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  using OdGeCurve2d::isOn;
  OdGeInterval interval() const override;
  // Narrows the range to a part of [0, total]; false outside it.
  bool setInterval(const OdGeInterval& range) override;
  OdGePoint2d evalPoint(double param) const override;
  OdGePoint2d evalPoint(double param, int numDeriv, OdGeVector2dArray& derivatives) const override;
  double paramOf(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint2d closestPointTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool hasStartPoint(OdGePoint2d& point) const override;
  bool hasEndPoint(OdGePoint2d& point) const override;
  using OdGeCurve2d::length;
  double length(double fromParam, double toParam, double tol = OdGeContext::gTol.equalPoint()) const override;
  OdGeCurve2d& reverseParam() override;
  OdGeCompositeCurve2d& transformBy(const OdGeMatrix2d& xfm) override;

private:
  void rebuildStarts();
  double total() const { return m_starts.isEmpty() ? 0.0 : m_starts.last(); }

  OdGeCurve2dPtrArray m_curves;
  // m_starts[i] is the global start of piece i; one more entry holds the total.
  OdGeDoubleArray m_starts;
  double m_lower = 0.0;
  double m_upper = 0.0;
};

#endif
