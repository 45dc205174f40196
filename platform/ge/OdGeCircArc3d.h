#ifndef OD_GE_CIRC_ARC_3D_H
#define OD_GE_CIRC_ARC_3D_H

#include "OdGeCurve3d.h"

class OdGePlane;

// Circular arc (or full circle) in space. The parameter is the angle,
// measured from refVec() counter-clockwise about normal():
//   P(t) = center + radius * (cos t * refVec + sin t * (normal x refVec)).
// The end angle is never below the start angle.
class OdGeCircArc3d : public OdGeCurve3d
{
public:
  // Unit circle in the XY plane.
  OdGeCircArc3d();
  OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, double radius);
  OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec,
    double radius, double startAng = 0.0, double endAng = 6.28318530717958647692);
  OdGeCircArc3d(const OdGePoint3d& startPoint, const OdGePoint3d& pnt, const OdGePoint3d& endPoint);

  // Full circle; the reference vector follows the arbitrary-axis rule of the normal.
  OdGeCircArc3d& set(const OdGePoint3d& center, const OdGeVector3d& normal, double radius);
  OdGeCircArc3d& set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec,
    double radius, double startAng, double endAng);
  // The arc from startPoint through pnt to endPoint. Points on one line (or
  // coincident) leave the arc unchanged and report kLinearlyDependentArg1Arg2Arg3.
  OdGeCircArc3d& set(const OdGePoint3d& startPoint, const OdGePoint3d& pnt, const OdGePoint3d& endPoint,
    OdGeError& status);
  // As above; failure is reported through OdGeContext::gErrorFunc.
  OdGeCircArc3d& set(const OdGePoint3d& startPoint, const OdGePoint3d& pnt, const OdGePoint3d& endPoint);

  OdGePoint3d center() const { return m_center; }
  OdGeVector3d normal() const { return m_normal; }
  OdGeVector3d refVec() const { return m_refVec; }
  double radius() const { return m_radius; }
  double startAng() const { return m_startAng; }
  double endAng() const { return m_endAng; }
  OdGePoint3d startPoint() const { return evalPoint(m_startAng); }
  OdGePoint3d endPoint() const { return evalPoint(m_endAng); }
  // The plane of the arc: origin at the center, u axis refVec, v axis normal x refVec.
  void getPlane(OdGePlane& plane) const;

  OdGeCircArc3d& setCenter(const OdGePoint3d& center) { m_center = center; return *this; }
  // New normal and reference vector (the reference vector is made
  // perpendicular to the normal).
  OdGeCircArc3d& setAxes(const OdGeVector3d& normal, const OdGeVector3d& refVec);
  OdGeCircArc3d& setRadius(double radius) { m_radius = radius; return *this; }
  OdGeCircArc3d& setAngles(double startAng, double endAng);

  OdGe::EntityId type() const override { return OdGe::kCircArc3d; }
  OdGeEntity3d* copy() const override { return new OdGeCircArc3d(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGeInterval interval() const override { return OdGeInterval(m_startAng, m_endAng); }
  bool setInterval(const OdGeInterval& range) override;
  OdGePoint3d evalPoint(double param) const override;
  OdGePoint3d evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const override;
  double paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool hasStartPoint(OdGePoint3d& point) const override { point = startPoint(); return true; }
  bool hasEndPoint(OdGePoint3d& point) const override { point = endPoint(); return true; }
  bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isPeriodic(double& period) const override;
  OdGeCurve3d& reverseParam() override;
  using OdGeCurve3d::length;
  double length(double fromParam, double toParam, double tol = OdGeContext::gTol.equalPoint()) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir = true,
    double tol = OdGeContext::gTol.equalPoint()) const override;
  // Keeps the arc's points under any matrix that maps circles to circles
  // (uniform scaling, rotation, mirroring, translation).
  OdGeCircArc3d& transformBy(const OdGeMatrix3d& xfm) override;

private:
  OdGePoint3d m_center;
  OdGeVector3d m_normal;
  OdGeVector3d m_refVec;
  double m_radius;
  double m_startAng;
  double m_endAng;
};

#endif
