#ifndef OD_GE_LINEAR_ENT_3D_H
#define OD_GE_LINEAR_ENT_3D_H

#include "OdGeCurve3d.h"

class OdGeLine3d;
class OdGePlane;
class OdGePlanarEnt;

// Base of lines, rays and segments: the points pointOnLine() + t * m_vector
// for the parameters t of the interval.
class OdGeLinearEnt3d : public OdGeCurve3d
{
public:
  OdGe::EntityId type() const override { return OdGe::kLinearEnt3d; }

  OdGePoint3d pointOnLine() const { return m_point; }
  // Unit direction of the line.
  OdGeVector3d direction() const { return m_vector.normal(); }
  // The infinite line through the entity.
  void getLine(OdGeLine3d& line) const;
  // The plane through point perpendicular to the line.
  void getPerpPlane(const OdGePoint3d& point, OdGePlane& plane) const;
  OdGePlane perpPlane(const OdGePoint3d& point) const;

  // The common point of two linear entities (each within its interval);
  // false when they are parallel (colinear included), skew or miss each other.
  bool intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& intPoint,
    const OdGeTol& tol = OdGeContext::gTol) const;
  bool intersectWith(const OdGePlanarEnt& plane, OdGePoint3d& intPoint,
    const OdGeTol& tol = OdGeContext::gTol) const;
  bool isParallelTo(const OdGeLinearEnt3d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isParallelTo(const OdGePlanarEnt& plane, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGeLinearEnt3d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGePlanarEnt& plane, const OdGeTol& tol = OdGeContext::gTol) const;
  // Parallel, with every point of one on the other's infinite line.
  bool isColinearTo(const OdGeLinearEnt3d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isOn(const OdGePlane& plane, const OdGeTol& tol = OdGeContext::gTol) const;
  using OdGeCurve3d::isOn;

  OdGePoint3d evalPoint(double param) const override { return m_point + m_vector * param; }
  OdGePoint3d evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const override;
  double paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isLinear(const OdGeTol& tol = OdGeContext::gTol) const override { return true; }
  using OdGeCurve3d::length;
  double length(double fromParam, double toParam, double tol = OdGeContext::gTol.equalPoint()) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir = true,
    double tol = OdGeContext::gTol.equalPoint()) const override;
  OdGeLinearEnt3d& transformBy(const OdGeMatrix3d& xfm) override;
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  OdGeLinearEnt3d() : m_vector(OdGeVector3d::kXAxis) {}
  OdGeLinearEnt3d(const OdGePoint3d& point, const OdGeVector3d& vector) : m_point(point), m_vector(vector) {}
  OdGeLinearEnt3d(const OdGeLinearEnt3d&) = default;
  OdGeLinearEnt3d& operator=(const OdGeLinearEnt3d&) = default;

  OdGePoint3d m_point;
  OdGeVector3d m_vector;
};

#endif
