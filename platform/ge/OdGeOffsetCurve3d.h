#ifndef OD_GE_OFFSET_CURVE_3D_H
#define OD_GE_OFFSET_CURVE_3D_H

#include "OdGeCurve3d.h"
#include "OdSharedPtr.h"

// A curve at a constant distance from a base curve, in the plane given by
// the normal:  P(t) = C(t) + distance * unit(C'(t) x normal).
// A positive distance offsets to the right of the base looking along the
// normal. The offset keeps its own copy of the base curve and its interval.
class OdGeOffsetCurve3d : public OdGeCurve3d
{
public:
  OdGeOffsetCurve3d() {}
  OdGeOffsetCurve3d(const OdGeCurve3d& baseCurve, const OdGeVector3d& planeNormal, double offsetDistance);
  OdGeOffsetCurve3d(const OdGeOffsetCurve3d& other);
  OdGeOffsetCurve3d& operator=(const OdGeOffsetCurve3d& other);

  // The base curve (null for an empty offset curve).
  const OdGeCurve3d* curve() const { return m_base.get(); }
  OdGeVector3d normal() const { return m_normal; }
  double offsetDistance() const { return m_distance; }
  OdGeOffsetCurve3d& setCurve(const OdGeCurve3d& baseCurve);
  OdGeOffsetCurve3d& setNormal(const OdGeVector3d& planeNormal) { m_normal = planeNormal; return *this; }
  OdGeOffsetCurve3d& setOffsetDistance(double distance) { m_distance = distance; return *this; }

  OdGe::EntityId type() const override { return OdGe::kOffsetCurve3d; }
  OdGeEntity3d* copy() const override { return new OdGeOffsetCurve3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  using OdGeCurve3d::isOn;
  OdGeInterval interval() const override { return m_range; }
  // Any part of the base curve's interval.
  bool setInterval(const OdGeInterval& range) override;
  OdGePoint3d evalPoint(double param) const override;
  OdGePoint3d evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  OdGeCurve3d& reverseParam() override;
  OdGeOffsetCurve3d& transformBy(const OdGeMatrix3d& xfm) override;

private:
  OdSharedPtr<OdGeCurve3d> m_base;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_distance = 0.0;
  OdGeInterval m_range;
};

#endif
