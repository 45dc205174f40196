#ifndef OD_GE_COMPOSITE_CURVE_3D_H
#define OD_GE_COMPOSITE_CURVE_3D_H

#include "OdGeCurve3d.h"
#include "OdArray.h"
#include "OdSharedPtr.h"

typedef OdArray<OdSharedPtr<OdGeCurve3d>> OdGeCurve3dPtrArray;

// A chain of bounded curves evaluated one after the other. The global
// parameter runs from 0 over the pieces in order, each piece taking the
// length of its own interval: piece i covers [s(i), s(i) + len(i)] with
// s(i) the sum of the interval lengths before it. setCurveList and copies
// take their own copies of the pieces; getCurveList shares them.
class OdGeCompositeCurve3d : public OdGeCurve3d
{
public:
  OdGeCompositeCurve3d() {}
  explicit OdGeCompositeCurve3d(const OdGeCurve3dPtrArray& curveList) { setCurveList(curveList); }
  OdGeCompositeCurve3d(const OdGeCompositeCurve3d& other);
  OdGeCompositeCurve3d& operator=(const OdGeCompositeCurve3d& other);

  void getCurveList(OdGeCurve3dPtrArray& curveList) const { curveList = m_curves; }
  const OdGeCurve3dPtrArray& curveList() const { return m_curves; }
  // Null or unbounded pieces are refused (eInvalidInput through the error
  // function; the curve stays unchanged). The interval becomes the whole range.
  bool setCurveList(const OdGeCurve3dPtrArray& curveList);
  int numCurves() const { return int(m_curves.size()); }

  // Global parameter to the index of its piece and that piece's parameter;
  // values outside the range go to the first or last piece.
  double globalToLocalParam(double param, int& segNum) const;
  double localToGlobalParam(double param, int segNum) const;

  OdGe::EntityId type() const override { return OdGe::kCompositeCrv3d; }
  OdGeEntity3d* copy() const override { return new OdGeCompositeCurve3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  using OdGeCurve3d::isOn;
  OdGeInterval interval() const override;
  // Narrows the range to a part of [0, total]; false outside it.
  bool setInterval(const OdGeInterval& range) override;
  OdGePoint3d evalPoint(double param) const override;
  OdGePoint3d evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const override;
  double paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  using OdGeCurve3d::length;
  double length(double fromParam, double toParam, double tol = OdGeContext::gTol.equalPoint()) const override;
  OdGeCurve3d& reverseParam() override;
  OdGeCompositeCurve3d& transformBy(const OdGeMatrix3d& xfm) override;

private:
  void rebuildStarts();
  double total() const { return m_starts.isEmpty() ? 0.0 : m_starts.last(); }

  OdGeCurve3dPtrArray m_curves;
  // m_starts[i] is the global start of piece i; one more entry holds the total.
  OdGeDoubleArray m_starts;
  double m_lower = 0.0;
  double m_upper = 0.0;
};

#endif
