#ifndef OD_GE_ELLIP_ARC_3D_H
#define OD_GE_ELLIP_ARC_3D_H

#include "OdGeCurve3d.h"

class OdGeCircArc3d;
class OdGePlane;

// Elliptical arc in space. The parameter is the ellipse's parametric angle:
//   P(t) = center + majorRadius * cos t * majorAxis + minorRadius * sin t * minorAxis
// with unit, perpendicular axes. The end angle is never below the start angle.
class OdGeEllipArc3d : public OdGeCurve3d
{
public:
  // Unit circle in the XY plane.
  OdGeEllipArc3d();
  OdGeEllipArc3d(const OdGePoint3d& center, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
    double majorRadius, double minorRadius, double startAng = 0.0, double endAng = 6.28318530717958647692);
  explicit OdGeEllipArc3d(const OdGeCircArc3d& arc);

  // The axes are normalised; a minor axis not perpendicular to the major
  // axis is made so within the plane of the two.
  OdGeEllipArc3d& set(const OdGePoint3d& center, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
    double majorRadius, double minorRadius, double startAng = 0.0, double endAng = 6.28318530717958647692);
  OdGeEllipArc3d& set(const OdGeCircArc3d& arc);

  OdGePoint3d center() const { return m_center; }
  OdGeVector3d majorAxis() const { return m_majorAxis; }
  OdGeVector3d minorAxis() const { return m_minorAxis; }
  double majorRadius() const { return m_majorRadius; }
  double minorRadius() const { return m_minorRadius; }
  // majorAxis x minorAxis.
  OdGeVector3d normal() const { return m_majorAxis.crossProduct(m_minorAxis); }
  double startAng() const { return m_startAng; }
  double endAng() const { return m_endAng; }
  OdGePoint3d startPoint() const { return evalPoint(m_startAng); }
  OdGePoint3d endPoint() const { return evalPoint(m_endAng); }
  bool isCircular(const OdGeTol& tol = OdGeContext::gTol) const;
  void getPlane(OdGePlane& plane) const;

  OdGeEllipArc3d& setCenter(const OdGePoint3d& center) { m_center = center; return *this; }
  OdGeEllipArc3d& setAxes(const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis);
  OdGeEllipArc3d& setMajorRadius(double radius) { m_majorRadius = radius; return *this; }
  OdGeEllipArc3d& setMinorRadius(double radius) { m_minorRadius = radius; return *this; }
  OdGeEllipArc3d& setAngles(double startAng, double endAng);

  OdGe::EntityId type() const override { return OdGe::kEllipArc3d; }
  OdGeEntity3d* copy() const override { return new OdGeEllipArc3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGeInterval interval() const override { return OdGeInterval(m_startAng, m_endAng); }
  bool setInterval(const OdGeInterval& range) override;
  OdGePoint3d evalPoint(double param) const override;
  OdGePoint3d evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const override;
  bool hasStartPoint(OdGePoint3d& point) const override { point = startPoint(); return true; }
  bool hasEndPoint(OdGePoint3d& point) const override { point = endPoint(); return true; }
  bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isPeriodic(double& period) const override;
  OdGeCurve3d& reverseParam() override;
  // Any affine matrix maps an ellipse onto an ellipse; the new principal
  // axes are found from the transformed conjugate axes.
  OdGeEllipArc3d& transformBy(const OdGeMatrix3d& xfm) override;

private:
  OdGePoint3d m_center;
  OdGeVector3d m_majorAxis;
  OdGeVector3d m_minorAxis;
  double m_majorRadius;
  double m_minorRadius;
  double m_startAng;
  double m_endAng;
};

#endif
