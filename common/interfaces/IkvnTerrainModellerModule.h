#ifndef IKVN_TERRAIN_MODELLER_MODULE_H
#define IKVN_TERRAIN_MODELLER_MODULE_H

// The terrain modeller service ("kvn.ITerrainModeller"): the module object of
// kvnTerrainModeller publishes itself through a registration carrier, and
// other modules reach it with getTerrainModeller(). Other deliverables call
// through this one header, so the order of the operations is the interface.
// No virtual destructor: the module object is never deleted through it.
#include "kvnServices.h"
#include "kvnUniversalRegistrationQObject.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbObjectId.h"
#include "OdGePoint3d.h"
#include "OdRxObject.h"

#define KVN_ITERRAINMODELLER_ID "kvn.ITerrainModeller"

class IkvnTerrainModellerModule
{
public:
  static constexpr const char* serviceId() { return KVN_ITERRAINMODELLER_ID; }

  virtual OdDbObjectId getMainBorderId(OdDbDatabase* pDb) = 0;
  // The terrain elevation under x, y read from the border object. Asked from
  // many threads at once: the border goes by reference, so that no count of
  // references is shared between them.
  virtual bool getElevation(const OdRxObjectPtr& border, double x, double y, double& z, bool flag) const = 0;
  // The terrain point under a point picked in the active view; false when the terrain was missed.
  virtual bool getClickedPointElevation(OdDbDatabasePtr pDb, const OdGePoint3d& picked, OdGePoint3d& result) const = 0;
  virtual void lockMainBorderReactor(OdDbDatabase* pDb) const = 0;
  virtual void unlockMainBorderReactor(OdDbDatabase* pDb) const = 0;
  virtual void rebuildTerrain(OdDbDatabase* pDb) const = 0;
  virtual bool isKindOfPatio(OdDbEntity* pEnt) const = 0;
  virtual bool detachPatioFromEntityOwner(OdDbEntity* pEnt) = 0;
  virtual bool isKindOfSwimmingPool(OdDbEntity* pEnt) const = 0;
  virtual bool clearSwimmingPoolDecksAndCutEntities(OdDbEntity* pEnt) = 0;
  virtual bool isKindOfStair(OdDbEntity* pEnt) const = 0;
  virtual bool detachStairFromCutEntity(OdDbEntity* pEnt) = 0;
  virtual bool isKindOfBuilding(OdDbEntity* pEnt) const = 0;
  virtual bool clearBuildingPatioEntitiesList(OdDbEntity* pEnt) = 0;
  virtual bool deepCopyBuildingPlacedObjectsManagerEntityIdList(OdDbEntity* pEnt) = 0;
  virtual bool isKindOfCurb(OdDbEntity* pEnt) const = 0;
  virtual bool isKindIStaticRegisteredToTerrain(OdDbEntity* pEnt) const = 0;
  virtual bool staticRegisterToTerrain(OdDbEntity* pEnt, OdDbDatabase* pDb) const = 0;
  virtual bool isKindOfAreaFill(OdDbEntity* pEnt) const = 0;
  virtual bool doesAreaFillHaveAssetsSpawnerId(OdDbEntity* pEnt) const = 0;
  virtual bool deepCopyAreaFillAssetsSpawnerIdAndRelatedLists(OdDbEntity* pEnt) const = 0;
  virtual bool isKindOfLinearFill(OdDbEntity* pEnt) const = 0;
  virtual bool deepCopyLinearFillRelatedLists(OdDbEntity* pEnt) const = 0;
};

// The terrain modeller of the running application: null unless exactly one
// carrier holding a module of this interface is registered under its id.
inline IkvnTerrainModellerModule* getTerrainModeller()
{
  IkvnServices* services = IkvnServices::instance();
  if (!services)
    return nullptr;
  auto* carrier = qobject_cast<kvnUniversalRegistrationQObject*>(
    services->findService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId())));
  return carrier ? carrier->getObject<IkvnTerrainModellerModule>() : nullptr;
}

#endif
