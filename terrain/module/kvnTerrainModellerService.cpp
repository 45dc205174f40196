// The terrain modeller service. The kind tests and the main border's
// operations are answered here; the operations on patios, pools, stairs,
// buildings and fills answer "nothing done" until their subsystems give them
// their work.
#include "kvnTerrainModeller.h"

#include "IkvnPropSystem.h"
#include "kvnDbBorder.h"

#include <QMessageBox>

#include "kvnDbAreaFill.h"
#include "kvnDbBuilding.h"
#include "kvnDbCurb.h"
#include "kvnDbLinearFill.h"
#include "kvnDbPatio.h"
#include "kvnDbStair.h"
#include "kvnDbSwimPool.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "IkvnMessages.h"

namespace {

bool entityIsKindOf(const OdDbEntity* pEnt, OdRxClass* cls)
{
  return pEnt && cls && pEnt->isKindOf(cls);
}

// The fill's owned objects duplicated, the fill opened for write when it is
// not; false for an entity of another kind.
template <class Fill>
bool duplicateFillObjects(OdDbEntity* pEnt)
{
  OdSmartPtr<Fill> fill = Fill::cast(pEnt);
  if (fill.isNull())
    return false;
  if (!fill->isWriteEnabled())
    fill->upgradeOpen();
  return fill->duplicateOwnedObjects();
}

} // namespace

OdDbObjectId kvnTerrainModeller::getMainBorderId(OdDbDatabase* pDb)
{
  return kvnDbBorder::getMainBorderId(pDb);
}

bool kvnTerrainModeller::getElevation(const OdRxObjectPtr& border, double x, double y, double& z, bool flag) const
{
  // No smart pointer of the border's class: its count of references would be
  // shared by every thread asking.
  const OdRxObject* object = border.get();
  return object && object->isKindOf(kvnDbBorder::desc()) &&
         static_cast<const kvnDbBorder*>(object)->getElevation(x, y, z, flag);
}

bool kvnTerrainModeller::getClickedPointElevation(OdDbDatabasePtr pDb, const OdGePoint3d& picked,
                                                  OdGePoint3d& result) const
{
  const OdDbObjectId id = kvnDbBorder::getMainBorderId(pDb.get());
  kvnDbBorderPtr pBorder = id.isNull() ? kvnDbBorderPtr() : kvnDbBorder::cast(id.openObject().get());
  double z = 0.0;
  if (pBorder.isNull() || !pBorder->getElevation(picked.x, picked.y, z, true))
    return false;
  result.set(picked.x, picked.y, z);
  return true;
}

void kvnTerrainModeller::lockMainBorderReactor(OdDbDatabase* pDb) const
{
  kvnDbBorder::LockUpdateReactor(pDb);
}

void kvnTerrainModeller::unlockMainBorderReactor(OdDbDatabase* pDb) const
{
  kvnDbBorder::UnlockUpdateReactor(pDb, true);
}

void kvnTerrainModeller::rebuildTerrain(OdDbDatabase* pDb) const
{
  kvnDbBorder::RebuildMainBorder(pDb, OdDbObjectId(), false);
  // Said without blocking a run that has no user.
  if (kvnDbBorder::doesHavePendingTransactions())
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->messageBox(QStringLiteral("kvnTerrainModeller::rebuildTerrain"),
                      QStringLiteral("kvnDbBorder::doesHavePendingTransactions() is true!"), QString(), QString(),
                      QMessageBox::Warning, QMessageBox::Ok, 0);
  if (IkvnPropSystem* props = getPropSystem())
    props->refreshPalette(pDb, true);
}

bool kvnTerrainModeller::isKindOfPatio(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbPatio::desc()); }
bool kvnTerrainModeller::detachPatioFromEntityOwner(OdDbEntity* pEnt)
{
  kvnDbPatio* patio = pEnt ? kvnDbPatio::cast(pEnt).get() : nullptr;
  if (!patio)
    return false;
  patio->setEntityOwner(OdDbObjectId());
  return true;
}
bool kvnTerrainModeller::isKindOfSwimmingPool(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbSwimPool::desc()); }
bool kvnTerrainModeller::clearSwimmingPoolDecksAndCutEntities(OdDbEntity* pEnt)
{
  kvnDbSwimPool* pool = dynamic_cast<kvnDbSwimPool*>(pEnt);
  if (!pool || !pool->hasDecksOrCutEntities())
    return false;
  if (!pool->isWriteEnabled())
    pool->upgradeOpen();
  pool->clearDecksAndCutEntities();
  return true;
}
bool kvnTerrainModeller::isKindOfStair(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbStair::desc()); }
bool kvnTerrainModeller::detachStairFromCutEntity(OdDbEntity* pEnt)
{
  kvnDbStair* stair = pEnt ? kvnDbStair::cast(pEnt).get() : nullptr;
  if (!stair || !stair->getCutEntityObjectId().isValid())
    return false;
  stair->SetCutEntityObjectId(OdDbObjectId(), true);
  return true;
}
bool kvnTerrainModeller::isKindOfBuilding(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbBuilding::desc()); }
bool kvnTerrainModeller::clearBuildingPatioEntitiesList(OdDbEntity* pEnt)
{
  kvnDbBuilding* building = pEnt ? kvnDbBuilding::cast(pEnt).get() : nullptr;
  if (!building)
    return false;
  building->clearPatioEntitiesList();
  return true;
}
bool kvnTerrainModeller::deepCopyBuildingPlacedObjectsManagerEntityIdList(OdDbEntity*) { return false; }
bool kvnTerrainModeller::isKindOfCurb(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbCurb::desc()); }

bool kvnTerrainModeller::isKindIStaticRegisteredToTerrain(OdDbEntity* pEnt) const
{
  return dynamic_cast<kvnIStaticRegisteredToTerrain*>(pEnt) != nullptr;
}

bool kvnTerrainModeller::staticRegisterToTerrain(OdDbEntity* pEnt, OdDbDatabase* pDb) const
{
  if (!pEnt || !pDb || kvnDbBorder::getMainBorderId(pDb).isNull())
    return false;
  kvnDbBorder::StaticAddToUpdateList(pDb, pEnt->objectId());
  return true;
}
bool kvnTerrainModeller::isKindOfAreaFill(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbAreaFill::desc()); }
bool kvnTerrainModeller::doesAreaFillHaveAssetsSpawnerId(OdDbEntity* pEnt) const
{
  kvnDbAreaFillPtr fill = kvnDbAreaFill::cast(pEnt);
  return !fill.isNull() && fill->assetsSpawnerId().isValid();
}
bool kvnTerrainModeller::deepCopyAreaFillAssetsSpawnerIdAndRelatedLists(OdDbEntity* pEnt) const
{
  return duplicateFillObjects<kvnDbAreaFill>(pEnt);
}
bool kvnTerrainModeller::isKindOfLinearFill(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbLinearFill::desc()); }
bool kvnTerrainModeller::deepCopyLinearFillRelatedLists(OdDbEntity* pEnt) const
{
  return duplicateFillObjects<kvnDbLinearFill>(pEnt);
}
