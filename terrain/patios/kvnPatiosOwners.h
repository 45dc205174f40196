#ifndef KVN_PATIOS_OWNERS_H
#define KVN_PATIOS_OWNERS_H

// What patios and stairs ask of the entities they belong to: the owner's own
// list operations and its cut solid, and the stair carrier's list and heights.
// The owner kinds answer through the capabilities of their site-kind record
// (kvnIPatioOwner, kvnIStairCarrier of kvnPatioOwnerKinds.h); owners of any
// other class answer nothing.
#include <OdArray.h>

#include <TopoDS_Shape.hxx>

class OdDbObject;
class OdDbObjectId;
class OdRxClass;
class kvnDbPatio;
class kvnDbStair;

namespace kvnPatioOwners {

// Whether the object is of a kind that takes patios.
bool isPatioOwner(const OdDbObject* owner);
// The owner's list takes or drops the patio, and the patio's link follows; false for another class.
bool addPatio(OdDbObject* owner, kvnDbPatio* patio);
bool removePatio(OdDbObject* owner, kvnDbPatio* patio);
// The owner's cut solid, opened for write; empty for a missing, erased or other owner.
TopoDS_Shape cutShape(const OdDbObjectId& owner);
// The classes of the kinds that take patios, and of those that carry stairs (what a pick may choose).
OdArray<OdRxClass*> patioOwnerClasses();
OdArray<OdRxClass*> stairCarrierClasses();

// The carrier's list of linked stairs; false when the id names no carrier.
bool addStair(const OdDbObjectId& carrier, kvnDbStair* stair);
bool removeStair(const OdDbObjectId& carrier, kvnDbStair* stair);
// The height a linked stair starts from (a pool's Elevation minus its WaterLevel); false without a carrier.
bool poolReferenceHeight(const OdDbObjectId& carrier, double& height);
// The carrier's interior volume of its last build; empty without one.
TopoDS_Shape poolInteriorShape(const OdDbObjectId& carrier);

} // namespace kvnPatioOwners

#endif
