#ifndef OD_GE_EXTERNAL_CURVE_3D_H
#define OD_GE_EXTERNAL_CURVE_3D_H

#include "OdGeCurve3d.h"
#include "OdSharedPtr.h"

// A curve defined outside the geometry library. Here it carries a native
// curve of this library when it has one and evaluates through it; without
// one it is empty (no start or end point, evaluates to the origin).
class OdGeExternalCurve3d : public OdGeCurve3d
{
public:
  OdGeExternalCurve3d() {}
  // Keeps its own copy of the native form.
  explicit OdGeExternalCurve3d(const OdGeCurve3d& nativeCurve);
  OdGeExternalCurve3d(const OdGeExternalCurve3d& other);
  OdGeExternalCurve3d& operator=(const OdGeExternalCurve3d& other);

  // True when the curve has a native form; nativeCurve then receives a new
  // copy that the caller owns (else null).
  bool isNativeCurve(OdGeCurve3d*& nativeCurve) const;
  void setNativeCurve(const OdGeCurve3d& nativeCurve);

  OdGe::EntityId type() const override { return OdGe::kExternalCurve3d; }
  OdGeEntity3d* copy() const override { return new OdGeExternalCurve3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  using OdGeCurve3d::isOn;
  OdGeInterval interval() const override;
  bool setInterval(const OdGeInterval& range) override;
  OdGePoint3d evalPoint(double param) const override;
  OdGePoint3d evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  OdGeCurve3d& reverseParam() override;
  OdGeExternalCurve3d& transformBy(const OdGeMatrix3d& xfm) override;

private:
  OdSharedPtr<OdGeCurve3d> m_native;
};

#endif
