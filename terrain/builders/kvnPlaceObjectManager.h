#ifndef KVN_PLACE_OBJECT_MANAGER_H
#define KVN_PLACE_OBJECT_MANAGER_H

// The owner side of placed objects: the list of objects placed on an owner
// entity (a building, a garden wall, a constraint curve or a contour line),
// its filing inside the owner's record, and the nine owner operations through
// which placed objects (kvnIPlacedObject) and placing tools talk to their owner.
//
// Every owner derives from kvnPlaceObjectManager besides its spline base and
// includes this header; nobody declares these records a second time.
//
// List layout (inside the owner's record): Int32 list version (2), Int32
// count, then per live entry: Int16 entry version (1), Double distance along
// the owner, soft-pointer id of the object, Vector3d normal, Point3d insert
// point. Lists of version 1 hold one plain handle per entry.

#include "OdArray.h"
#include "OdDbObject.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdResult.h"
#include "kvnIPlacedObject.h"

#include <Geom_Curve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

class OdDbDatabase;
class OdDbDwgFiler;
class OdDbEntity;
class OdDbIdMapping;

// A reference to an object by id, or by an owning pointer while it is not
// in a database yet.
class kvnObjectLink
{
public:
  kvnObjectLink() = default;
  explicit kvnObjectLink(const OdDbObjectId& id) : m_id(id) {}
  explicit kvnObjectLink(const OdDbObjectPtr& object);

  // The held object's id when it has a valid one, else the stored id.
  OdDbObjectId objectId() const;
  // The stored id opened in the mode when valid, else the held pointer.
  OdDbObjectPtr openObject(OdDb::OpenMode mode) const;
  // Valid and not erased.
  bool isLive() const;
  bool isNull() const { return m_object.isNull() && m_id.isNull(); }

private:
  OdDbObjectPtr m_object;
  OdDbObjectId m_id;
};

// One entry of an owner's list: where the object was last recorded.
struct kvnPlacedObjectRef
{
  double distanceAlongOwner = 0.0;
  OdGePoint3d insertPoint = OdGePoint3d::kOrigin;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  kvnObjectLink object;
};
typedef OdArray<kvnPlacedObjectRef> kvnPlacedObjectRefArray;

class kvnPlaceObjectManager
{
public:
  static constexpr OdInt32 kListVersion = 2;
  static constexpr OdInt16 kEntryVersion = 1;
  // Least filed bytes of one entry of each list form.
  static constexpr OdUInt64 kEntryFiledBytes = 3 + 9 + 9 + 25 + 25;
  static constexpr OdUInt64 kOldEntryFiledBytes = 9;

  // ---- owner operations, in slot order
  // The id placed objects store as their owner.
  virtual OdDbObjectId pom_getOwnerObjectId() = 0;
  // Whether the owner cuts holes for its objects.
  virtual bool pom_OwnerImpHoles() const = 0;
  // reposition false: derive the saved parameters from the object's position;
  // true: put the object back from them.
  virtual void pom_EventRecalcObject(kvnIPlacedObject* object, bool reposition) = 0;
  // Record the saved parameters for the object's insert point.
  virtual void pom_EventAddObject(kvnIPlacedObject* object) = 0;
  virtual void pom_EventRemoveObject(kvnIPlacedObject* object) = 0;
  virtual void pom_GetElevationFromParent(const kvnIPlacedObject* object, double& elevation) const = 0;
  virtual void pom_SetElevationFromParent(kvnIPlacedObject* object, const double& elevation) = 0;
  virtual void pom_ConstrainCoordinates(double elevation, const OdGePoint3d& in, OdGePoint3d& out) const = 0;
  // Where the object belongs from its saved parameters; the default throws
  // OdError(eNotImplementedYet).
  virtual bool pom_GetPosFromSavedParams(kvnIPlacedObject* object, OdGePoint3d& point, double& distance,
                                         OdGeVector3d& normal) const;

  // ---- the list
  // Reads the list, replacing the current one; a newer list, a count the
  // record cannot hold or a failing read answers an error and keeps the list.
  OdResult dwgInPlacedObjects(OdDbDatabase* database, OdDbDwgFiler* filer);
  // Writes the live entries.
  void dwgOutPlacedObjects(OdDbDwgFiler* filer) const;
  // Run on the owner's clone: every entry takes the clone of its object,
  // cloned here into the block that holds the owner's clone when the
  // mapping has none yet.
  void wblockClonePlacedObjects(OdDbIdMapping& mapping, bool primary);
  // Moves the linked objects with the owner, except those the running
  // command transforms itself.
  OdResult transformPlacedObjects(const OdGeMatrix3d& transform);
  void addPlacedObject(const OdDbObjectId& id);
  void removePlacedObject(const OdDbObjectId& id);
  void erasePlacedObjects();
  bool containsPlacedObject(const OdDbObjectId& id) const { return indexOf(id) != -1; }
  int indexOf(const OdDbObjectId& id) const;
  int placedObjectCount() const { return int(m_placedObjects.size()); }
  OdDbObjectId placedObjectIdAt(int index) const;
  // Throws OdError "index out of range pom_getObjectRef" outside the list.
  kvnPlacedObjectRef& pom_getObjectRef(int index);
  const kvnPlacedObjectRef& pom_getObjectRef(int index) const;
  void recalcPlacedObjects(bool reposition);
  // Replaces every listed object by a copy in the block that holds it, owned
  // by ownerId; false at the first entry that cannot be copied.
  bool deepCopyPlacedObjects(const OdDbObjectId& ownerId);
  // Refreshes the listed object's entry (insert point, normal, distance
  // along the owner) from the object; nothing for an unlisted object.
  void refreshPlacedObjectEntry(const OdDbObjectId& id);

  // ---- geometry helpers
  // Projection on the owner curve: its parameter, the horizontal distance
  // from the point and the point's height above the curve. A point beyond
  // an end projects on the nearer end.
  static bool projectOnOwnerCurve(const Handle(Geom_Curve)& curve, const gp_Pnt& point, double& parameter,
                                  double& distance, double& height);
  // The curve point and the tangent turned to the right (-90 degrees about
  // the vertical) or to the left (+90 degrees).
  static void sideDirectionAt(const Handle(Geom_Curve)& curve, double parameter, gp_Pnt& curvePoint, bool rightSide,
                              gp_Vec& direction);

  const kvnPlacedObjectRefArray& placedObjects() const { return m_placedObjects; }

protected:
  kvnPlaceObjectManager() = default;
  ~kvnPlaceObjectManager() = default;
  kvnPlaceObjectManager(const kvnPlaceObjectManager&) = default;
  kvnPlaceObjectManager& operator=(const kvnPlaceObjectManager&) = default;

private:
  // The owner entity this manager is part of.
  const OdDbObject* ownerObject() const;
  void refreshEntry(kvnPlacedObjectRef& entry, const kvnIPlacedObject& object) const;

  kvnPlacedObjectRefArray m_placedObjects;
};

// An entity that is a manager: a building, a garden wall, a constraint curve
// or a contour line (or a class derived from one).
bool isPlacedObjectOwner(const OdDbEntity* entity);
template <class T>
bool isPlacedObjectOwner(const OdSmartPtr<T>& entity)
{
  return isPlacedObjectOwner(static_cast<const OdDbEntity*>(entity.get()));
}
// The object as a manager, or null.
kvnPlaceObjectManager* placeObjectManagerOf(OdDbObject* object);

#endif
