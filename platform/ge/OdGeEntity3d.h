#ifndef OD_GE_ENTITY_3D_H
#define OD_GE_ENTITY_3D_H

#include "OdGeGbl.h"
#include "OdGePoint3d.h"

class OdGeMatrix3d;
class OdGePlane;

// Base of every geometric entity of space. Entities are values: copy()
// makes an independent heap copy of the concrete class, which the caller owns.
class OdGeEntity3d
{
public:
  virtual ~OdGeEntity3d() {}

  virtual OdGe::EntityId type() const = 0;
  // True for the entity's own kind and every kind it derives from.
  bool isKindOf(OdGe::EntityId entType) const;
  virtual OdGeEntity3d* copy() const = 0;

  // Same kind and the same geometry within tol.
  virtual bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  bool operator==(const OdGeEntity3d& other) const { return isEqualTo(other); }
  bool operator!=(const OdGeEntity3d& other) const { return !isEqualTo(other); }

  virtual bool isOn(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;

  virtual OdGeEntity3d& transformBy(const OdGeMatrix3d& xfm) = 0;
  OdGeEntity3d& translateBy(const OdGeVector3d& translateVec);
  OdGeEntity3d& rotateBy(double angle, const OdGeVector3d& vect,
    const OdGePoint3d& wrtPoint = OdGePoint3d::kOrigin);
  OdGeEntity3d& mirror(const OdGePlane& plane);
  OdGeEntity3d& scaleBy(double scaleFactor, const OdGePoint3d& wrtPoint = OdGePoint3d::kOrigin);

protected:
  OdGeEntity3d() {}
  OdGeEntity3d(const OdGeEntity3d&) = default;
  OdGeEntity3d& operator=(const OdGeEntity3d&) = default;
};

namespace OdGe
{
  // The kind an entity kind derives from (kEntity2d/kEntity3d are roots and
  // answer themselves).
  EntityId parentKind(EntityId kind);
  bool isKindOf(EntityId kind, EntityId base);
}

#endif
