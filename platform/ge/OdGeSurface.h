#ifndef OD_GE_SURFACE_H
#define OD_GE_SURFACE_H

#include "OdGeEntity3d.h"
#include "OdGePoint2d.h"
#include "OdGeVector3dArray.h"

// Base of the surfaces: a map from 2D parameters (u, v) to points.
class OdGeSurface : public OdGeEntity3d
{
public:
  OdGe::EntityId type() const override { return OdGe::kSurface; }

  virtual OdGePoint3d evalPoint(const OdGePoint2d& param) const = 0;
  // The parameter of the point's closest point on the surface.
  virtual OdGePoint2d paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  virtual OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  double distanceTo(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  // The closest point of the surface, when it exists.
  virtual bool project(const OdGePoint3d& point, OdGePoint3d& projPoint,
    const OdGeTol& tol = OdGeContext::gTol) const;
  bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  OdGeSurface() {}
  OdGeSurface(const OdGeSurface&) = default;
  OdGeSurface& operator=(const OdGeSurface&) = default;
};

#endif
