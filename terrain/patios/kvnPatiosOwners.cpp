#include "kvnPatiosOwners.h"

#include "kvnDbPatio.h"
#include "kvnDbStair.h"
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

// The kind answering the provider for the object behind the id, with the object open for write.
template <class Provider>
const kvnSiteKind* kindOf(const OdDbObjectId& id, Provider kvnSiteKind::*provider, OdDbObjectPtr& object)
{
  object = openLive(id);
  return object.isNull() ? nullptr : kvnSiteKinds::find(object.get(), provider);
}

// The shape the kind's cut provider gives for the object behind the id; empty without one.
TopoDS_Shape cutShapeOf(const OdDbObjectId& id,
                        std::function<void(OdDbObject*, TopoDS_Shape&)> kvnSiteKind::*provider)
{
  TopoDS_Shape shape;
  OdDbObjectPtr object;
  if (const kvnSiteKind* kind = kindOf(id, provider, object))
    (kind->*provider)(object.get(), shape);
  return shape;
}

template <class Provider>
OdArray<OdRxClass*> classesWith(Provider kvnSiteKind::*provider)
{
  OdArray<OdRxClass*> classes;
  for (const kvnSiteKind& kind : kvnSiteKinds::all())
    if (kind.*provider && kind.desc)
      if (OdRxClass* cls = kind.desc())
        classes.push_back(cls);
  return classes;
}

} // namespace

bool isPatioOwner(const OdDbObject* owner) { return kvnSiteKinds::find(owner, &kvnSiteKind::patioList) != nullptr; }

OdArray<OdRxClass*> patioOwnerClasses() { return classesWith(&kvnSiteKind::patioList); }

OdArray<OdRxClass*> stairCarrierClasses() { return classesWith(&kvnSiteKind::stairList); }

namespace {

// The owner's own list takes or drops the patio; the patio's link follows it.
bool changeList(OdDbObject* owner, kvnDbPatio* patio, bool add)
{
  const kvnSiteKind* kind = patio ? kvnSiteKinds::find(owner, &kvnSiteKind::patioList) : nullptr;
  if (!kind)
    return false;
  if (!owner->isWriteEnabled())
    owner->upgradeOpen();
  kind->patioList(owner, patio, add);
  if (add)
    patio->setEntityOwner(owner->objectId());
  else
    patio->resetEntityOwner();
  return true;
}

} // namespace

bool addPatio(OdDbObject* owner, kvnDbPatio* patio) { return changeList(owner, patio, true); }

bool removePatio(OdDbObject* owner, kvnDbPatio* patio) { return changeList(owner, patio, false); }

TopoDS_Shape cutShape(const OdDbObjectId& owner) { return cutShapeOf(owner, &kvnSiteKind::patioCut); }

namespace {

bool changeStairs(const OdDbObjectId& carrier, kvnDbStair* stair, bool add)
{
  OdDbObjectPtr object;
  const kvnSiteKind* kind = kindOf(carrier, &kvnSiteKind::stairList, object);
  if (!kind || !stair)
    return false;
  kind->stairList(object.get(), stair->objectId(), add);
  return true;
}

} // namespace

bool addStair(const OdDbObjectId& carrier, kvnDbStair* stair) { return changeStairs(carrier, stair, true); }

bool removeStair(const OdDbObjectId& carrier, kvnDbStair* stair) { return changeStairs(carrier, stair, false); }

bool poolReferenceHeight(const OdDbObjectId& carrier, double& height)
{
  height = 0.0;
  OdDbObjectPtr object;
  const kvnSiteKind* kind = kindOf(carrier, &kvnSiteKind::stairReferenceHeight, object);
  if (!kind)
    return false;
  height = kind->stairReferenceHeight(object.get());
  return true;
}

TopoDS_Shape poolInteriorShape(const OdDbObjectId& carrier) { return cutShapeOf(carrier, &kvnSiteKind::stairCut); }

} // namespace kvnPatioOwners
