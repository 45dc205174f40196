#ifndef KVN_FAKE_TERRAIN_MODELLER_H
#define KVN_FAKE_TERRAIN_MODELLER_H

// A terrain modeller that answers every operation neutrally; tests override
// what they watch. Register it through a kvnUniversalRegistrationQObject
// carrier under "kvn.ITerrainModeller".
#include "IkvnTerrainModellerModule.h"

#include "OdRxObject.h"

class kvnFakeTerrainModeller : public OdRxObject, public IkvnTerrainModellerModule
{
public:
  OdDbObjectId getMainBorderId(OdDbDatabase*) override { return OdDbObjectId(); }
  bool getElevation(const OdRxObjectPtr&, double, double, double&, bool) const override { return false; }
  bool getClickedPointElevation(OdDbDatabasePtr, const OdGePoint3d&, OdGePoint3d&) const override { return false; }
  void lockMainBorderReactor(OdDbDatabase*) const override {}
  void unlockMainBorderReactor(OdDbDatabase*) const override {}
  void rebuildTerrain(OdDbDatabase*) const override {}
  bool isKindOfPatio(OdDbEntity*) const override { return false; }
  bool detachPatioFromEntityOwner(OdDbEntity*) override { return false; }
  bool isKindOfSwimmingPool(OdDbEntity*) const override { return false; }
  bool clearSwimmingPoolDecksAndCutEntities(OdDbEntity*) override { return false; }
  bool isKindOfStair(OdDbEntity*) const override { return false; }
  bool detachStairFromCutEntity(OdDbEntity*) override { return false; }
  bool isKindOfBuilding(OdDbEntity*) const override { return false; }
  bool clearBuildingPatioEntitiesList(OdDbEntity*) override { return false; }
  bool deepCopyBuildingPlacedObjectsManagerEntityIdList(OdDbEntity*) override { return false; }
  bool isKindOfCurb(OdDbEntity*) const override { return false; }
  bool isKindIStaticRegisteredToTerrain(OdDbEntity*) const override { return false; }
  bool staticRegisterToTerrain(OdDbEntity*, OdDbDatabase*) const override { return false; }
  bool isKindOfAreaFill(OdDbEntity*) const override { return false; }
  bool doesAreaFillHaveAssetsSpawnerId(OdDbEntity*) const override { return false; }
  bool deepCopyAreaFillAssetsSpawnerIdAndRelatedLists(OdDbEntity*) const override { return false; }
  bool isKindOfLinearFill(OdDbEntity*) const override { return false; }
  bool deepCopyLinearFillRelatedLists(OdDbEntity*) const override { return false; }
};

#endif
