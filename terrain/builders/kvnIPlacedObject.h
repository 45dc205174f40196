#ifndef KVN_I_PLACED_OBJECT_H
#define KVN_I_PLACED_OBJECT_H

// A placed object as its owner's list (kvnPlaceObjectManager) sees it: where
// it stands, its link to the owner and how it moves with the owner. The
// placed objects' class implements it; the owners ask the rest of it
// themselves.
#include "OdDbObject.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

class kvnIPlacedObject
{
public:
  // The entity itself.
  virtual OdDbObject* placedEntity() = 0;
  virtual void placedInsertPoint(OdGePoint3d& point, OdGeVector3d& normal) const = 0;
  // The distance along the owner that an entry of the older list form takes from the object.
  virtual double filedDistanceAlongOwner() const = 0;
  virtual void linkToOwner(const OdDbObjectId& owner) = 0;
  virtual void unlinkFromOwner() = 0;
  // Whether it moves when its owner is transformed, and the move.
  virtual bool movesWithOwner() const = 0;
  virtual void moveWithOwner(const OdGeMatrix3d& transform) = 0;

protected:
  ~kvnIPlacedObject() = default;
};

// The object as a placed object, or null.
inline kvnIPlacedObject* placedObjectOf(OdDbObject* object) { return dynamic_cast<kvnIPlacedObject*>(object); }

#endif
