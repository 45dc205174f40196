#include "kvnPatiosOwners.h"

#include "kvnDbBuilding.h"
#include "kvnDbPatio.h"
#include "kvnDbStair.h"
#include "kvnDbSwimPool.h"

#include "OdDbObject.h"
#include "OdDbObjectId.h"

namespace kvnPatioOwners {

namespace {

// The pool behind the id, open for write; null for a missing, erased or other object.
kvnDbSwimPoolPtr openPool(const OdDbObjectId& id)
{
  if (!id.isValid() || id.isErased())
    return kvnDbSwimPoolPtr();
  return kvnDbSwimPool::cast(id.openObject(OdDb::kForWrite));
}

} // namespace

bool isPatioOwner(const OdDbObject* owner)
{
  return owner && (owner->isKindOf(kvnDbBuilding::desc()) || owner->isKindOf(kvnDbSwimPool::desc()));
}

namespace {

// The owner's own list takes or drops the patio; the patio's link follows it.
bool changeList(OdDbObject* owner, kvnDbPatio* patio, bool add)
{
  if (!patio || !isPatioOwner(owner))
    return false;
  if (!owner->isWriteEnabled())
    owner->upgradeOpen();
  const kvnDbPatioPtr held(patio);
  if (kvnDbBuilding* building = kvnDbBuilding::cast(owner).get())
    add ? building->addPatio(held) : building->removePatio(held);
  else if (kvnDbSwimPool* pool = kvnDbSwimPool::cast(owner).get())
    add ? void(pool->addDeck(held)) : void(pool->removeDeck(held));
  if (add)
    patio->setEntityOwner(owner->objectId());
  else
    patio->resetEntityOwner();
  return true;
}

} // namespace

bool addPatio(OdDbObject* owner, kvnDbPatio* patio) { return changeList(owner, patio, true); }

bool removePatio(OdDbObject* owner, kvnDbPatio* patio) { return changeList(owner, patio, false); }

TopoDS_Shape cutShape(const OdDbObjectId& owner)
{
  TopoDS_Shape shape;
  if (!owner.isValid() || owner.isErased())
    return shape;
  OdDbObjectPtr object = owner.openObject(OdDb::kForWrite);
  if (kvnDbBuilding* building = kvnDbBuilding::cast(object).get())
    shape = building->getCutShape();
  else if (kvnDbSwimPool* pool = kvnDbSwimPool::cast(object).get())
    pool->getCuttingShape(shape);
  return shape;
}

bool addStair(const OdDbObjectId& poolId, kvnDbStair* stair)
{
  kvnDbSwimPoolPtr pool = openPool(poolId);
  if (pool.isNull() || !stair)
    return false;
  pool->addCutEntity(stair->objectId());
  return true;
}

bool removeStair(const OdDbObjectId& poolId, kvnDbStair* stair)
{
  kvnDbSwimPoolPtr pool = openPool(poolId);
  if (pool.isNull() || !stair)
    return false;
  pool->removeCutEntity(stair->objectId());
  return true;
}

bool poolReferenceHeight(const OdDbObjectId& poolId, double& height)
{
  height = 0.0;
  kvnDbSwimPoolPtr pool = openPool(poolId);
  if (pool.isNull())
    return false;
  const SSwimPoolParameters p = pool->getParameters();
  height = p.Elevation - p.WaterLevel;
  return true;
}

TopoDS_Shape poolInteriorShape(const OdDbObjectId& poolId)
{
  TopoDS_Shape shape;
  kvnDbSwimPoolPtr pool = openPool(poolId);
  if (!pool.isNull())
    pool->getInnerSolid(shape);
  return shape;
}

} // namespace kvnPatioOwners
