#ifndef KVN_DB_BUILDING_H
#define KVN_DB_BUILDING_H

// A building over its closed outline, an editable spline: walls or pillars,
// a floor and a flat or pitched roof built from one parameter record into
// cached meshes, terrain edges that shape the ground along the outline, the
// patios attached to it, eleven material slots, a bill of materials and its
// IFC identity.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).

#include "kvnSiteEntityIfcOf.h"
#include "kvnSiteMeshSubents.h"
#include "kvnSiteScaffold.h"
#include "kvnSiteTerrainEdgeRuns.h"
#include "kvnBorderReactorPause.h"
#include "CBillOfMaterials.h"
#include "CEntityMeshManager.h"
#include "CModifySplineInterface.h"
#include "SBuildingParameters.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIParametersEntity.h"
#include "kvnIPickable.h"
#include "kvnMaterialUICollector.h"
#include "kvnPlaceObjectManager.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnTerrainParents.h"

#include "OdGePoint3dArray.h"
#include "kvnSiteSplineSnapshot.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <memory>
#include <vector>

class CObjectTerrainConstrain;
class kvnDbPatio;
class kvnDbPitchedRoof;
class kvnOCMaterialManager;
class kvnOCTextureManager;
typedef OdSmartPtr<kvnDbPatio> kvnDbPatioPtr;
typedef OdSmartPtr<kvnDbPitchedRoof> kvnDbPitchedRoofPtr;

// Stored as a byte; a type this version doesn't know is kept as read.
enum BUILDING_EDGE_TYPE : OdInt8
{
  EDGE_TYPE_TERRAIN = 0
};

// A stretch of the outline along which the building sets the terrain. The
// stretch and the four runs are outline parameters (the runs as spans of
// parameter); the offsets are lengths.
struct buildingEdge : kvnSiteTerrainEdgeRuns
{
  BUILDING_EDGE_TYPE EdgeType = EDGE_TYPE_TERRAIN;

  bool operator==(const buildingEdge& other) const;
};

struct kvnDbBuildingIfcData : kvnSiteEntityIfcData
{
  kvnDbBuildingIfcData();
};

// The texts of the enumerations, through the translation both ways.
QString roofTypeToString(Roof_Types type);
Roof_Types roofTypeFromString(const QString& text);
QString wallTypeToString(BUILDING_WALL_TYPE type);
BUILDING_WALL_TYPE wallTypeFromString(const QString& text);
QString edgeTypeToString(BUILDING_EDGE_TYPE type);
BUILDING_EDGE_TYPE edgeTypeFromString(const QString& text);

class kvnDbBuilding : public kvnSitePlainEntityOn<kvnSiteMeshSubentsOn<kvnTerrainXSplineParent, kvnDbBuilding, false>>, public kvnPlaceObjectManager,
                      public kvnIParametersEntity,
                      public kvnSiteEntityIfcOf<kvnDbBuilding>, public kvnSiteRectPickedMeshes<kvnDbBuilding>,
                      public kvnSiteBom<kvnDbBuilding>, public kvnSiteUnits<kvnDbBuilding>, public kvnSitePrevSplineOf<kvnDbBuilding>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbBuilding);

  kvnDbBuilding();
  ~kvnDbBuilding() override;

  // The material slot indices (their material reference ids on the meshes).
  enum Slot
  {
    kWallTop = 0,
    kWallExternal,
    kWallInternal,
    kBorderWall,
    kRoofPlane,
    kRoofPitches,
    kRoofBottom,
    kRoofSide,
    kFloorBottom,
    kFloorTop,
    kPillar,
    kSlotCount
  };

  // ---- parameters and the terrain decision
  void setParams(const SBuildingParameters& params, bool rebuild);
  const SBuildingParameters& getParams() const;
  SBuildingParameters& getParams();
  // Grows the pillar flags to the outline's points (new ones set) and builds.
  void updateParams();
  // convert: the stretch and runs are lengths along the outline from its start.
  void setEdge(const OdArray<buildingEdge>& edges, bool convert, bool rebuild);
  void getEdge(OdArray<buildingEdge>& edges, bool convert) const;
  void invalidateBuilding(bool applyCuttingShapes, bool recalculatePlacedObjects);
  bool doesNeedRebuild() const { return m_needsTerrainRebuild; }
  OdUInt32 buildVersion() const { return m_buildCounter; }
  bool IsConstraint() const { return m_params.IsConstraint; }
  void disableRebuild() { m_buildGuard = true; }
  void enableRebuild() { m_buildGuard = false; }
  bool isInitialised() const { return m_initialised; }
  // The pitched-roof edges take the parameters' slope and gutter height.
  void resetBaseRoofSlope();
  void SetPitchedRoofGutterHeight(double height);
  OdDbEntity* getHatZone();
  const OdDbEntity* getHatZone() const;
  // Rebuilds after an outline edit and asks every attached patio to rebuild.
  void updateModifiedEntity();
  static QString getIniSectionName();
  const CEntityMeshManager& meshes() const { return m_meshManager; }
  // The face groups of the last build: roof, wall, floor, border, pillar.
  std::vector<std::shared_ptr<kvnOCTextureManager>> textureManagers() const
  {
    return {m_roofTextures, m_wallTextures, m_floorTextures, m_borderTextures, m_pillarTextures};
  }
  const kvnDbBuildingIfcData& ifcData() const { return *m_ifcData; }
  kvnDbBuildingIfcData& ifcData() { return *m_ifcData; }
  // The lines the last build printed on failure, for callers without a console.
  const QString& lastBuildError() const { return m_lastBuildError; }
  // Milliseconds the last build spent in each of its stages.
  struct BuildStepTimes
  {
    double sweep = 0.0;     // walls and the flat roof's border
    double roof = 0.0;      // the pitched roof's surface and plates
    double openings = 0.0;  // the cutting shapes' boolean
    double meshing = 0.0;   // the meshes of every face group
  };
  const BuildStepTimes& lastBuildStepTimes() const { return m_lastStepTimes; }

  // ---- pitched roof
  void createPitchedRoof();
  void deletePitchedRoof();

  // ---- materials
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);

  // ---- terrain profile and cut shape
  void getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& profiles) const;
  void buildCutShape();
  // Built on first use when none is held and the outline can give one; a
  // cache, so no write access and no undo.
  TopoDS_Shape getCutShape() const;

  // ---- patios
  void addPatio(const kvnDbPatioPtr& patio);
  void removePatio(const kvnDbPatioPtr& patio);
  bool doesHavePatioEntities() const;
  void clearPatioEntitiesList();
  const OdDbObjectIdArray& patioIds() const { return m_patioIds; }

  // ---- placed objects: their saved place is the outline's knot span, the
  // fraction in it, the side, the distance from the outline and the height
  // above the building's elevation.
  OdDbObjectId pom_getOwnerObjectId() override;
  bool pom_OwnerImpHoles() const override;
  void pom_EventRecalcObject(kvnIPlacedObject* object, bool fromSaved) override;
  void pom_EventAddObject(kvnIPlacedObject* object) override;
  void pom_EventRemoveObject(kvnIPlacedObject* object) override;
  void pom_GetElevationFromParent(const kvnIPlacedObject* object, double& height) const override;
  void pom_SetElevationFromParent(kvnIPlacedObject* object, const double& height) override;
  void pom_ConstrainCoordinates(double height, const OdGePoint3d& in, OdGePoint3d& out) const override;
  bool pom_GetPosFromSavedParams(kvnIPlacedObject* object, OdGePoint3d& position, double& distance,
                                 OdGeVector3d& direction) const override;
  bool deepCopyPlacedObjectsManagerEntityIdList();

  // ---- parameters dictionary
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  void setParametersByDictionary(const QMap<QString, QVariant>& values) override;
  bool copyParametersFrom(OdDbEntity* entity) override;

  // ---- filing: version 6; a newer version, a count beyond the record or a
  // nested record that fails refuses the read with the building unchanged.
  static const OdInt32 kRecordVersion = 6;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  // Drawings without the format stamp: the version word before the outline.
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subClose() override;
  OdResult subErase(bool erasing) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // A new owner enters the entity in the default IFC project's tree.
  void setOwnerId(OdDbObjectId ownerId) override;
  void subDragStatus(const OdDb::DragStat status) override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  OdDbObjectPtr subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;

protected:
  // kvnSiteEntityIfcOf (kvnDbBuildingIfc.cpp).
  Texts ifcTexts() const override;

private:
  struct Record;
  friend struct Record;
  struct BuildResult;
  // Shapes of the last build that the next one makes again from the same
  // inputs: the swept walls and border, the space above the roof, the cuts
  // of the openings and of the roof, the cut shape.
  struct BuildCache;
  // The steps of one geometry build and what they share.
  struct GeometryBuild;
  OdResult readRecord(OdDbDwgFiler* filer, OdInt32 version, Record& record) const;
  void takeRecord(Record& record, bool withIfc);

  bool doesNeedRebuildHelper() const;
  void decideTerrainRebuild();
  void BuildBuilding(bool applyCuttingShapes, bool recalculatePlacedObjects);
  void buildGeometry(bool applyCuttingShapes, bool recalculatePlacedObjects, BuildResult& result);
  TopoDS_Wire createWallSection(double width, double height, double offsetY, double offsetZ) const;
  TopoDS_Wire OffsetSplineToWire(const Geom_BSplineCurve* curve, double deflection, double offset, double dz) const;
  TopoDS_Shape makeCutShape() const;
  // The pitched roof's plates sewn into one surface, their faces in the roof groups.
  TopoDS_Shape BuildRoof(const opencascade::handle<Geom_BSplineCurve>& outline, SBuildingParameters& params,
                         const std::shared_ptr<kvnOCTextureManager>& roofTextures);
  void refreshPaletteIfSelected() const { kvnRefreshPaletteWhenSelected(this); }
  // Cuts the openings of the placed objects' active cutting shapes from the walls.
  // The opening tools of the placed objects' active cutting shapes.
  std::vector<TopoDS_Shape> openingTools();

  kvnBorderDragPause m_dragPause;
  kvnDbPitchedRoofPtr m_hatZone;
  bool m_initialised = false;
  bool m_buildGuard = false;
  SBuildingParameters m_params;
  CModifySplineInterface m_modifyInterface;
  mutable TopoDS_Shape m_cutShape;
  OdArray<buildingEdge> m_edges;
  OdDbObjectIdArray m_patioIds;
  std::shared_ptr<kvnOCTextureManager> m_roofTextures, m_wallTextures, m_floorTextures, m_borderTextures,
    m_pillarTextures;
  mutable QMap<QString, QVariant> m_parametersCache;
  bool m_needsTerrainRebuild = false;
  bool m_constraintChanged = false;
  bool m_horizontalOffsetChanged = false;
  OdUInt32 m_buildCounter = 0;
  std::shared_ptr<kvnDbBuildingIfcData> m_ifcData;
  OdDbObjectId m_lastOwnerId;
  QString m_lastBuildError;
  BuildStepTimes m_lastStepTimes;
  std::shared_ptr<BuildCache> m_buildCache;
};
typedef OdSmartPtr<kvnDbBuilding> kvnDbBuildingPtr;

#endif
