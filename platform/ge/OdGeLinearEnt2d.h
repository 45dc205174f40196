/*
 * Holds the state shared by the 2D linear curves, a point and a vector, and declares the
 * operations that need nothing else. Derived classes supply the parameter interval, which is what
 * separates an endless line from a segment.
 */
#ifndef OD_GE_LINEAR_ENT_2D_H
#define OD_GE_LINEAR_ENT_2D_H

#include "OdGeCurve2d.h"

// Declared only, because the header of OdGeLine2d includes this one.
class OdGeLine2d;

// Base of 2D lines, rays and segments: pointOnLine() + t * m_vector.
class OdGeLinearEnt2d : public OdGeCurve2d
{
public:
  OdGe::EntityId type() const override { return OdGe::kLinearEnt2d; }

  OdGePoint2d pointOnLine() const { return m_point; }
  // Unit direction.
  OdGeVector2d direction() const { return m_vector.normal(); }
  void getLine(OdGeLine2d& line) const;

  // The common point (each within its interval); false when parallel or apart.
  bool intersectWith(const OdGeLinearEnt2d& line, OdGePoint2d& intPnt,
    const OdGeTol& tol = OdGeContext::gTol) const;
  bool isParallelTo(const OdGeLinearEnt2d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGeLinearEnt2d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isColinearTo(const OdGeLinearEnt2d& line, const OdGeTol& tol = OdGeContext::gTol) const;

  OdGePoint2d evalPoint(double param) const override { return m_point + m_vector * param; }
  OdGePoint2d evalPoint(double param, int numDeriv, OdGeVector2dArray& derivatives) const override;
  double paramOf(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint2d closestPointTo(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  using OdGeCurve2d::length;
  double length(double fromParam, double toParam, double tol = OdGeContext::gTol.equalPoint()) const override;
  OdGeLinearEnt2d& transformBy(const OdGeMatrix2d& xfm) override;
  bool isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  // Protected, so only derived classes can create one; the X axis gives a default object a usable
  // direction.
  OdGeLinearEnt2d() : m_vector(OdGeVector2d::kXAxis) {}
  OdGeLinearEnt2d(const OdGeLinearEnt2d&) = default;
  OdGeLinearEnt2d& operator=(const OdGeLinearEnt2d&) = default;

  // The position at parameter 0.
  OdGePoint2d m_point;
  // Change of position per unit of parameter. Its length is the scale between parameters and
  // distances, so code must not assume it is 1: a segment stores its full extent here.
  OdGeVector2d m_vector;
};

#endif
