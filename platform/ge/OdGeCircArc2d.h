#ifndef OD_GE_CIRC_ARC_2D_H
#define OD_GE_CIRC_ARC_2D_H

#include "OdGeCurve2d.h"

// Circular arc of the plane. The parameter is the angle from refVec(),
// counter-clockwise, or clockwise when isClockWise():
//   P(t) = center + radius * (cos t * refVec + sin t * perp), with perp =
//   refVec turned by +90 degrees (-90 degrees when clockwise).
// The end angle is never below the start angle.
class OdGeCircArc2d : public OdGeCurve2d
{
public:
  // Unit circle.
  OdGeCircArc2d();
  OdGeCircArc2d(const OdGePoint2d& center, double radius);
  OdGeCircArc2d(const OdGePoint2d& center, double radius, double startAng, double endAng,
    const OdGeVector2d& refVec = OdGeVector2d::kXAxis, bool isClockWise = false);
  OdGeCircArc2d(const OdGePoint2d& startPoint, const OdGePoint2d& point, const OdGePoint2d& endPoint);

  OdGeCircArc2d& set(const OdGePoint2d& center, double radius);
  OdGeCircArc2d& set(const OdGePoint2d& center, double radius, double startAng, double endAng,
    const OdGeVector2d& refVec = OdGeVector2d::kXAxis, bool isClockWise = false);
  // The arc from startPoint through point to endPoint; start angle 0 with
  // refVec towards startPoint. Points on one line leave the arc unchanged and
  // report kLinearlyDependentArg1Arg2Arg3.
  OdGeCircArc2d& set(const OdGePoint2d& startPoint, const OdGePoint2d& point, const OdGePoint2d& endPoint,
    OdGeError& status);
  // As above; failure is reported through OdGeContext::gErrorFunc.
  OdGeCircArc2d& set(const OdGePoint2d& startPoint, const OdGePoint2d& point, const OdGePoint2d& endPoint);

  OdGePoint2d center() const { return m_center; }
  double radius() const { return m_radius; }
  double startAng() const { return m_startAng; }
  double endAng() const { return m_endAng; }
  OdGeVector2d refVec() const { return m_refVec; }
  bool isClockWise() const { return m_clockWise; }
  OdGePoint2d startPoint() const { return evalPoint(m_startAng); }
  OdGePoint2d endPoint() const { return evalPoint(m_endAng); }

  OdGeCircArc2d& setCenter(const OdGePoint2d& center) { m_center = center; return *this; }
  OdGeCircArc2d& setRadius(double radius) { m_radius = radius; return *this; }
  OdGeCircArc2d& setAngles(double startAng, double endAng);
  OdGeCircArc2d& setRefVec(const OdGeVector2d& vect);
  OdGeCircArc2d& setToComplement();

  OdGe::EntityId type() const override { return OdGe::kCircArc2d; }
  OdGeEntity2d* copy() const override { return new OdGeCircArc2d(*this); }
  bool isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGeInterval interval() const override { return OdGeInterval(m_startAng, m_endAng); }
  bool setInterval(const OdGeInterval& range) override;
  OdGePoint2d evalPoint(double param) const override;
  OdGePoint2d evalPoint(double param, int numDeriv, OdGeVector2dArray& derivatives) const override;
  double paramOf(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint2d closestPointTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool hasStartPoint(OdGePoint2d& point) const override { point = startPoint(); return true; }
  bool hasEndPoint(OdGePoint2d& point) const override { point = endPoint(); return true; }
  bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGeCurve2d& reverseParam() override;
  using OdGeCurve2d::length;
  double length(double fromParam, double toParam, double tol = OdGeContext::gTol.equalPoint()) const override;
  OdGeCircArc2d& transformBy(const OdGeMatrix2d& xfm) override;

private:
  OdGeVector2d perp() const;

  OdGePoint2d m_center;
  double m_radius;
  double m_startAng;
  double m_endAng;
  OdGeVector2d m_refVec;
  bool m_clockWise;
};

#endif
