#ifndef OD_GE_PLANAR_ENT_H
#define OD_GE_PLANAR_ENT_H

#include "OdGeSurface.h"

class OdGeLinearEnt3d;

// Base of the planar surfaces: the points origin + u * uAxis + v * vAxis.
// The normal is uAxis x vAxis, normalised.
class OdGePlanarEnt : public OdGeSurface
{
public:
  OdGe::EntityId type() const override { return OdGe::kPlanarEnt; }

  OdGePoint3d pointOnPlane() const { return m_origin; }
  OdGeVector3d normal() const { return m_normal; }
  void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& axis1, OdGeVector3d& axis2) const;
  void get(OdGePoint3d& origin, OdGeVector3d& uAxis, OdGeVector3d& vAxis) const { getCoordSystem(origin, uAxis, vAxis); }
  // The points of the plane at u = 1 and v = 1, and its origin.
  void get(OdGePoint3d& uPnt, OdGePoint3d& origin, OdGePoint3d& vPnt) const;

  // The meeting point with a line (for a ray or segment, within it);
  // false when they are parallel or miss each other.
  bool intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& point,
    const OdGeTol& tol = OdGeContext::gTol) const;
  bool isParallelTo(const OdGeLinearEnt3d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isParallelTo(const OdGePlanarEnt& plane, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGeLinearEnt3d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGePlanarEnt& plane, const OdGeTol& tol = OdGeContext::gTol) const;
  // Parallel and through the same points.
  bool isCoplanarTo(const OdGePlanarEnt& plane, const OdGeTol& tol = OdGeContext::gTol) const;
  // The point moved along projectDirection onto the plane; false when the
  // direction runs parallel to the plane.
  bool project(const OdGePoint3d& point, const OdGeVector3d& projectDirection, OdGePoint3d& projPoint,
    const OdGeTol& tol = OdGeContext::gTol) const;
  using OdGeSurface::project;

  OdGePoint3d evalPoint(const OdGePoint2d& param) const override;
  OdGePoint2d paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;
  OdGePlanarEnt& transformBy(const OdGeMatrix3d& xfm) override;
  // Same plane (coplanar with codirectional normals).
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

  // Turns the normal round (and the v axis with it).
  OdGePlanarEnt& reverseNormal();

protected:
  OdGePlanarEnt();
  OdGePlanarEnt(const OdGePlanarEnt&) = default;
  OdGePlanarEnt& operator=(const OdGePlanarEnt&) = default;
  void setFrame(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis);

  OdGePoint3d m_origin;
  OdGeVector3d m_uAxis;
  OdGeVector3d m_vAxis;
  OdGeVector3d m_normal;
};

#endif
