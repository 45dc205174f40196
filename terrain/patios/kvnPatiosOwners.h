#ifndef KVN_PATIOS_OWNERS_H
#define KVN_PATIOS_OWNERS_H

// What patios and stairs ask of the entities they belong to: the owner's own
// list operations and its cut solid, and the pool's stair list and heights.
// Owners of any other class answer nothing.
#include <TopoDS_Shape.hxx>

class OdDbObject;
class OdDbObjectId;
class kvnDbPatio;
class kvnDbStair;

namespace kvnPatioOwners {

// Whether the object is a building or a pool.
bool isPatioOwner(const OdDbObject* owner);
// The owner's addPatio / removePatio (which set and clear the patio's link); false for another class.
bool addPatio(OdDbObject* owner, kvnDbPatio* patio);
bool removePatio(OdDbObject* owner, kvnDbPatio* patio);
// The owner's cut solid, opened for write; empty for a missing, erased or other owner.
TopoDS_Shape cutShape(const OdDbObjectId& owner);

// The pool's list of linked stairs; false when the id names no pool.
bool addStair(const OdDbObjectId& pool, kvnDbStair* stair);
bool removeStair(const OdDbObjectId& pool, kvnDbStair* stair);
// The pool's Elevation minus its WaterLevel; false without a pool.
bool poolReferenceHeight(const OdDbObjectId& pool, double& height);
// The pool's interior volume of its last build; empty without one.
TopoDS_Shape poolInteriorShape(const OdDbObjectId& pool);

} // namespace kvnPatioOwners

#endif
