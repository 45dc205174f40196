#ifndef OD_GE_PLANE_H
#define OD_GE_PLANE_H

#include "OdGePlanarEnt.h"

class OdGeLine3d;

// Unbounded plane. A plane set from a point and a normal takes its u and v
// axes from the arbitrary-axis rule of the normal (unit and perpendicular).
class OdGePlane : public OdGePlanarEnt
{
public:
  // The XY plane.
  OdGePlane();
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& normal);
  // Origin, with u and v axes to the other two points.
  OdGePlane(const OdGePoint3d& uPnt, const OdGePoint3d& origin, const OdGePoint3d& vPnt);
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis);
  // The plane a x + b y + c z + d = 0.
  OdGePlane(double a, double b, double c, double d);

  static const OdGePlane kXYPlane;
  static const OdGePlane kYZPlane;
  static const OdGePlane kZXPlane;

  OdGePlane& set(const OdGePoint3d& origin, const OdGeVector3d& normal);
  OdGePlane& set(const OdGePoint3d& uPnt, const OdGePoint3d& origin, const OdGePoint3d& vPnt);
  OdGePlane& set(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis);
  OdGePlane& set(double a, double b, double c, double d);

  // a x + b y + c z + d = 0 with (a, b, c) the unit normal.
  void getCoefficients(double& a, double& b, double& c, double& d) const;
  // Positive on the side the normal points to.
  double signedDistanceTo(const OdGePoint3d& point) const;
  double distanceTo(const OdGePoint3d& point) const;
  using OdGePlanarEnt::intersectWith;
  // The line two planes share; false when they are parallel.
  bool intersectWith(const OdGePlane& plane, OdGeLine3d& line, const OdGeTol& tol = OdGeContext::gTol) const;

  OdGe::EntityId type() const override { return OdGe::kPlane; }
  OdGeEntity3d* copy() const override { return new OdGePlane(*this); }
};

#endif
