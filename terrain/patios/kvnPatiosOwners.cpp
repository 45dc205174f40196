#include "kvnPatiosOwners.h"

#include "kvnDbPatio.h"
#include "kvnDbStair.h"
#include "kvnPatioOwnerKinds.h"
#include "kvnSiteKinds.h"

#include "OdDbObject.h"
#include "OdDbObjectId.h"

namespace kvnPatioOwners {

namespace {

// The object behind the id, open for write; null for a missing or erased one.
OdDbObjectPtr openLive(const OdDbObjectId& id)
{
  if (!id.isValid() || id.isErased())
    return OdDbObjectPtr();
  return id.openObject(OdDb::kForWrite);
}

// The capability C of the object behind the id, with the object open for write; null without one.
template <class C>
const C* capabilityOf(const OdDbObjectId& id, OdDbObjectPtr& object)
{
  object = openLive(id);
  return object.isNull() ? nullptr : kvnSiteKinds::capabilityOf<C>(object.get());
}

// The shape the capability C's cut gives for the object behind the id; empty without one.
template <class C>
TopoDS_Shape cutOf(const OdDbObjectId& id, void (C::*cut)(OdDbObject*, TopoDS_Shape&) const)
{
  TopoDS_Shape shape;
  OdDbObjectPtr object;
  if (const C* kind = capabilityOf<C>(id, object))
    (kind->*cut)(object.get(), shape);
  return shape;
}

OdArray<OdRxClass*> toArray(const std::vector<OdRxClass*>& classes)
{
  OdArray<OdRxClass*> array;
  for (OdRxClass* cls : classes)
    array.push_back(cls);
  return array;
}

} // namespace

bool isPatioOwner(const OdDbObject* owner) { return kvnSiteKinds::capabilityOf<kvnIPatioOwner>(owner) != nullptr; }

OdArray<OdRxClass*> patioOwnerClasses() { return toArray(kvnSiteKinds::classesOffering<kvnIPatioOwner>()); }

OdArray<OdRxClass*> stairCarrierClasses() { return toArray(kvnSiteKinds::classesOffering<kvnIStairCarrier>()); }

namespace {

// The owner's own list takes or drops the patio; the patio's link follows it.
bool changeList(OdDbObject* owner, kvnDbPatio* patio, bool add)
{
  const kvnIPatioOwner* kind = patio ? kvnSiteKinds::capabilityOf<kvnIPatioOwner>(owner) : nullptr;
  if (!kind)
    return false;
  if (!owner->isWriteEnabled())
    owner->upgradeOpen();
  kind->listPatio(owner, patio, add);
  if (add)
    patio->setEntityOwner(owner->objectId());
  else
    patio->resetEntityOwner();
  return true;
}

} // namespace

bool addPatio(OdDbObject* owner, kvnDbPatio* patio) { return changeList(owner, patio, true); }

bool removePatio(OdDbObject* owner, kvnDbPatio* patio) { return changeList(owner, patio, false); }

TopoDS_Shape cutShape(const OdDbObjectId& owner) { return cutOf(owner, &kvnIPatioOwner::patioCut); }

namespace {

bool changeStairs(const OdDbObjectId& carrier, kvnDbStair* stair, bool add)
{
  OdDbObjectPtr object;
  const kvnIStairCarrier* kind = capabilityOf<kvnIStairCarrier>(carrier, object);
  if (!kind || !stair)
    return false;
  kind->listStair(object.get(), stair->objectId(), add);
  return true;
}

} // namespace

bool addStair(const OdDbObjectId& carrier, kvnDbStair* stair) { return changeStairs(carrier, stair, true); }

bool removeStair(const OdDbObjectId& carrier, kvnDbStair* stair) { return changeStairs(carrier, stair, false); }

bool poolReferenceHeight(const OdDbObjectId& carrier, double& height)
{
  height = 0.0;
  OdDbObjectPtr object;
  const kvnIStairCarrier* kind = capabilityOf<kvnIStairCarrier>(carrier, object);
  if (!kind)
    return false;
  height = kind->stairReferenceHeight(object.get());
  return true;
}

TopoDS_Shape poolInteriorShape(const OdDbObjectId& carrier) { return cutOf(carrier, &kvnIStairCarrier::stairCut); }

} // namespace kvnPatioOwners
