#ifndef KVN_TERRAIN_MODELLER_H
#define KVN_TERRAIN_MODELLER_H

// The module object of kvnTerrainModeller: the terrain modeller service, the
// module's 55 command objects and the carrier that publishes the service. The
// constructor registers nothing; initApp adds what the start-up tables list.
#include "IkvnTerrainModellerModule.h"
#include "kvnUniversalRegistrationQObject.h"

#include "kvnBorderCommands.h"
#include "kvnBuildingsCommands.h"
#include "kvnDimensionsCommands.h"
#include "kvnExchangeCommands.h"
#include "kvnFencesCommands.h"
#include "kvnFillsCommands.h"
#include "kvnInvalidateEntityCommand.h"
#include "kvnPatiosCommands.h"
#include "kvnPlaceObjectsCommands.h"
#include "kvnPoolsCommands.h"
#include "kvnProfileSolidsCommands.h"
#include "kvnRoadsCommands.h"
#include "kvnSiteObjectsCommands.h"
#include "kvnSolidsCommands.h"
#include "kvnWallsCommands.h"
#include "kvnZonesCommands.h"

#include "kvnOdDbSplineStaticEx.h"

#include "OdRxModule.h"
#include "OdStaticRxObject.h"

class OdEdCommandContext;

class kvnTerrainModeller : public OdRxModule, public IkvnTerrainModellerModule
{
public:
  kvnTerrainModeller();
  ~kvnTerrainModeller() override;

  void initApp() override;
  void uninitApp() override;

  // Command member 1 to 55 in declaration order; null outside.
  kvnOdEdCommand* commandMember(int index);
  static constexpr int kCommandMembers = 55;

  kvnUniversalRegistrationQObject& carrier() { return m_carrier; }

  // The spline the user draws, started from the one the command utilities left
  // in the context under "SplineObject" (the entry is cleared).
  static OdDbEntityPtr createXSpline(OdEdCommandContext* pCmdCtx, kvnOdDbSplineStaticEx::ToolBarInsertMode& mode,
                                     bool a, bool b, kvnOdDbSplineStaticEx::PointTangentsMode tangents, bool c,
                                     bool d, bool e, bool f,
                                     kvnOdDbSplineStaticEx::CreateSplineFirstPointAction* firstPointAction,
                                     IkvnSplineVertexInterface* vertexInterface);
  // A closed spline, as the zone commands start their runs.
  static OdDbEntityPtr createClosedXSpline(OdEdCommandContext* pCmdCtx, bool flag);
  // Writes a spline's fit or NURBS data to the debug log (kvnConstrainCurveEditing.cpp).
  static void dumpSpline(const OdDbEntity* entity);

  // ---- The terrain modeller service
  OdDbObjectId getMainBorderId(OdDbDatabase* pDb) override;
  bool getElevation(const OdRxObjectPtr& border, double x, double y, double& z, bool flag) const override;
  bool getClickedPointElevation(OdDbDatabasePtr pDb, const OdGePoint3d& picked, OdGePoint3d& result) const override;
  void lockMainBorderReactor(OdDbDatabase* pDb) const override;
  void unlockMainBorderReactor(OdDbDatabase* pDb) const override;
  void rebuildTerrain(OdDbDatabase* pDb) const override;
  bool isKindOfPatio(OdDbEntity* pEnt) const override;
  bool detachPatioFromEntityOwner(OdDbEntity* pEnt) override;
  bool isKindOfSwimmingPool(OdDbEntity* pEnt) const override;
  bool clearSwimmingPoolDecksAndCutEntities(OdDbEntity* pEnt) override;
  bool isKindOfStair(OdDbEntity* pEnt) const override;
  bool detachStairFromCutEntity(OdDbEntity* pEnt) override;
  bool isKindOfBuilding(OdDbEntity* pEnt) const override;
  bool clearBuildingPatioEntitiesList(OdDbEntity* pEnt) override;
  bool deepCopyBuildingPlacedObjectsManagerEntityIdList(OdDbEntity* pEnt) override;
  bool isKindOfCurb(OdDbEntity* pEnt) const override;
  bool isKindIStaticRegisteredToTerrain(OdDbEntity* pEnt) const override;
  bool staticRegisterToTerrain(OdDbEntity* pEnt, OdDbDatabase* pDb) const override;
  bool isKindOfAreaFill(OdDbEntity* pEnt) const override;
  bool doesAreaFillHaveAssetsSpawnerId(OdDbEntity* pEnt) const override;
  bool deepCopyAreaFillAssetsSpawnerIdAndRelatedLists(OdDbEntity* pEnt) const override;
  bool isKindOfLinearFill(OdDbEntity* pEnt) const override;
  bool deepCopyLinearFillRelatedLists(OdDbEntity* pEnt) const override;

private:
  OdStaticRxObject<kvnCreateContourLineCommand> m_createContourLineCommand;
  OdStaticRxObject<kvnCreateConstrainCurveCommand> m_createConstrainCurveCommand;
  OdStaticRxObject<kvnCreateBorderCommand> m_createBorderCommand;
  OdStaticRxObject<kvnImportBorderCommand> m_importBorderCommand;
  OdStaticRxObject<kvnRefineBorderLineCommand> m_refineBorderLineCommand;
  OdStaticRxObject<kvnTriangleInfoCommand> m_triangleInfoCommand;
  OdStaticRxObject<kvnExtractSectionCommand> m_extractSectionCommand;
  OdStaticRxObject<kvnBuildTerrainCommand> m_buildTerrainCommand;
  OdStaticRxObject<kvnXZoneCommand> m_xZoneCommand;
  OdStaticRxObject<kvnBuildWallCommand> m_buildWallCommand;
  OdStaticRxObject<kvnBuildCurbCommand> m_buildCurbCommand;
  OdStaticRxObject<kvnBuildHedgeCommand> m_buildHedgeCommand;
  OdStaticRxObject<kvnDbWaterFallCommand> m_dbWaterFallCommand;
  OdStaticRxObject<kvnBuildBuildingCommand> m_buildBuildingCommand;
  OdStaticRxObject<kvnPatioCommand> m_patioCommand;
  OdStaticRxObject<kvnPoolDeckCommand> m_poolDeckCommand;
  OdStaticRxObject<kvnInvalidateEntityCommand> m_invalidateEntityCommand;
  OdStaticRxObject<kvnDetachPatioCommand> m_detachPatioCommand;
  OdStaticRxObject<kvnAttachPatioCommand> m_attachPatioCommand;
  OdStaticRxObject<kvnSwimPoolCommand> m_swimPoolCommand;
  OdStaticRxObject<kvnLinearFillCommand> m_linearFillCommand;
  OdStaticRxObject<kvnAreaFillCommand> m_areaFillCommand;
  OdStaticRxObject<kvnSwimPoolHopperCommand> m_swimPoolHopperCommand;
  OdStaticRxObject<kvnSwimPoolEdgeCommand> m_swimPoolEdgeCommand;
  OdStaticRxObject<kvnGridTerrainZoneCommand> m_gridTerrainZoneCommand;
  OdStaticRxObject<kvnCreateRadialTerrainZoneCommand> m_createRadialTerrainZoneCommand;
  OdStaticRxObject<kvnCreateOffsetTerrainZoneCommand> m_createOffsetTerrainZoneCommand;
  OdStaticRxObject<kvnSelectBorderCommand> m_selectBorderCommand;
  OdStaticRxObject<kvnShowKeywordsCommand> m_showKeywordsCommand;
  OdStaticRxObject<kvnPondCommand> m_pondCommand;
  OdStaticRxObject<kvnRoadCommand> m_roadCommand;
  OdStaticRxObject<kvnDbRoadJunctionCommand> m_dbRoadJunctionCommand;
  OdStaticRxObject<kvnPrismCommand> m_prismCommand;
  OdStaticRxObject<kvnConeCommand> m_coneCommand;
  OdStaticRxObject<kvnSphereCommand> m_sphereCommand;
  OdStaticRxObject<kvnTorusCommand> m_torusCommand;
  OdStaticRxObject<kvnRampCommand> m_rampCommand;
  OdStaticRxObject<kvnExtrudeCommand> m_extrudeCommand;
  OdStaticRxObject<kvnSweepCommand> m_sweepCommand;
  OdStaticRxObject<kvnRevolveCommand> m_revolveCommand;
  OdStaticRxObject<kvnStairCommand> m_stairCommand;
  OdStaticRxObject<kvnPlaceObjectCommand> m_placeObjectCommand;
  OdStaticRxObject<kvnRecalcEntityPlaceObjectsCommand> m_recalcEntityPlaceObjectsCommand;
  OdStaticRxObject<kvnFenceCommand> m_fenceCommand;
  OdStaticRxObject<kvnFenceGateCommand> m_fenceGateCommand;
  OdStaticRxObject<kvnBoxCommand> m_boxCommand;
  OdStaticRxObject<kvnCylinderCommand> m_cylinderCommand;
  OdStaticRxObject<kvnCuttingShapeCommand> m_cuttingShapeCommand;
  OdStaticRxObject<kvnVozizazoConvertCommand> m_vozizazoConvertCommand;
  OdStaticRxObject<kvnVozizazoExportCommand> m_vozizazoExportCommand;
  OdStaticRxObject<kvnObjectsLegendCommand> m_objectsLegendCommand;
  OdStaticRxObject<kvnBillOfMaterialsCommand> m_billOfMaterialsCommand;
  OdStaticRxObject<kvnMazeCommand> m_mazeCommand;
  OdStaticRxObject<kvnDimLinearCommand> m_dimLinearCommand;
  OdStaticRxObject<kvnRectangleCommand> m_rectangleCommand;
  kvnUniversalRegistrationQObject m_carrier;
};

#endif
