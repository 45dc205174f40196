// The terrain modeller service. The kind tests are answered here; the
// operations on borders, patios, pools, stairs, buildings and fills answer
// "nothing done" until their subsystems give them their work.
#include "kvnTerrainModeller.h"

#include "kvnDbAreaFill.h"
#include "kvnDbBuilding.h"
#include "kvnDbCurb.h"
#include "kvnDbLinearFill.h"
#include "kvnDbPatio.h"
#include "kvnDbStair.h"
#include "kvnDbSwimPool.h"
#include "kvnIStaticRegisteredToTerrain.h"

namespace {

bool entityIsKindOf(const OdDbEntity* pEnt, OdRxClass* cls)
{
  return pEnt && cls && pEnt->isKindOf(cls);
}

} // namespace

OdDbObjectId kvnTerrainModeller::getMainBorderId(OdDbDatabase*)
{
  return OdDbObjectId();
}

bool kvnTerrainModeller::getElevation(OdRxObjectPtr, double, double, double&, bool) const
{
  return false;
}

bool kvnTerrainModeller::getClickedPointElevation(OdDbDatabasePtr, const OdGePoint3d&, OdGePoint3d&) const
{
  return false;
}

void kvnTerrainModeller::lockMainBorderReactor(OdDbDatabase*) const {}
void kvnTerrainModeller::unlockMainBorderReactor(OdDbDatabase*) const {}
void kvnTerrainModeller::rebuildTerrain(OdDbDatabase*) const {}

bool kvnTerrainModeller::isKindOfPatio(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbPatio::desc()); }
bool kvnTerrainModeller::detachPatioFromEntityOwner(OdDbEntity*) { return false; }
bool kvnTerrainModeller::isKindOfSwimmingPool(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbSwimPool::desc()); }
bool kvnTerrainModeller::clearSwimmingPoolDecksAndCutEntities(OdDbEntity*) { return false; }
bool kvnTerrainModeller::isKindOfStair(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbStair::desc()); }
bool kvnTerrainModeller::detachStairFromCutEntity(OdDbEntity*) { return false; }
bool kvnTerrainModeller::isKindOfBuilding(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbBuilding::desc()); }
bool kvnTerrainModeller::clearBuildingPatioEntitiesList(OdDbEntity*) { return false; }
bool kvnTerrainModeller::deepCopyBuildingPlacedObjectsManagerEntityIdList(OdDbEntity*) { return false; }
bool kvnTerrainModeller::isKindOfCurb(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbCurb::desc()); }

bool kvnTerrainModeller::isKindIStaticRegisteredToTerrain(OdDbEntity* pEnt) const
{
  return dynamic_cast<kvnIStaticRegisteredToTerrain*>(pEnt) != nullptr;
}

bool kvnTerrainModeller::staticRegisterToTerrain(OdDbEntity*, OdDbDatabase*) const { return false; }
bool kvnTerrainModeller::isKindOfAreaFill(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbAreaFill::desc()); }
bool kvnTerrainModeller::doesAreaFillHaveAssetsSpawnerId(OdDbEntity*) const { return false; }
bool kvnTerrainModeller::deepCopyAreaFillAssetsSpawnerIdAndRelatedLists(OdDbEntity*) const { return false; }
bool kvnTerrainModeller::isKindOfLinearFill(OdDbEntity* pEnt) const { return entityIsKindOf(pEnt, kvnDbLinearFill::desc()); }
bool kvnTerrainModeller::deepCopyLinearFillRelatedLists(OdDbEntity*) const { return false; }
