#ifndef KVN_DB_WALL_H
#define KVN_DB_WALL_H

// A garden wall along its editable spline: the body lies on one side of the
// path, segmented or curved and optionally stepped, with a coping on top. It
// keeps the meshes of its last build, two material slots, a bill of materials,
// the IFC records of its body and coping, and is a BIM wall.
//
// Filed layout after the spline's own fields: Int32 version (6), Double
// elevation and Bool applyElevation (v >= 2), Double width, height, coping
// height and overhang, Int16 stepped mode, Bool side, Bool canCreateWall,
// Int8 build mode, Int16 n + n Double point heights, Bool has material manager
// (+ its fields), the mesh cache, the placed objects (v >= 3), the unit
// transform (v >= 4), the bill of materials (v >= 5), the body's and the
// coping's IFC records (v >= 6), the BIM wall fields. Drawings without the
// format stamp put the version before the spline's fields and have no IFC records.
// Filers other than a file's then carry the property sets switched off:
// Int32 n, n times Int8 part * 3 + map and String name; a file keeps them in
// the wall's extension dictionary (kvnDbWallPSetSwitches.cpp).

#include "kvnSiteEntityIfcOf.h"
#include "kvnCarriedWall.h"
#include "kvnSiteMeshSubents.h"
#include "kvnSiteScaffold.h"
#include "CBillOfMaterials.h"
#include "CEntityMeshManager.h"
#include "CModifySplineInterface.h"
#include "kvnBimBases.h"
#include "kvnSiteBimWall.h"
#include "kvnDbWallIfcData.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIParametersEntity.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnIPickable.h"
#include "kvnMaterialUICollector.h"
#include "kvnPlaceObjectManager.h"
#include "kvnTerrainParents.h"
#include "kvnSiteSplineSnapshot.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

class OdResBuf;

class CWallBuilder;

class kvnOCMaterialManager;

class kvnDbWall : public kvnSiteMeshSubentsOn<kvnTerrainXSplineParent, kvnDbWall, true>, public kvnPlaceObjectManager, public kvnIParametersEntity,
                  public kvnSiteBimWallOf<kvnDbWall>, public kvnSiteEntityIfcOf<kvnDbWall>, public kvnSiteRectPickedMeshes<kvnDbWall>,
                  public kvnSiteBom<kvnDbWall>, public kvnSiteUnits<kvnDbWall>, public kvnICarriedWall, public kvnSitePrevSplineOf<kvnDbWall>,
                  public kvnIStaticRegisteredToTerrain
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbWall);

  static constexpr int kVersion = 6;

  kvnDbWall();
  ~kvnDbWall() override;

  // Parameters.
  void setParams(const SWallParameters& params, bool update) override;
  void setParams(const OdArray<double>& heights, double elevation, double wallWidth, double wallHeight,
                 double wallTopHeight, double wallTopOverhang, int steppedMode, bool wallSide,
                 WALL_BUILD_MODE buildMode, bool update) override;
  void setParams(double elevation, double wallWidth, double wallHeight, double wallTopHeight, int steppedMode,
                 bool wallSide, bool update) override;
  SWallParameters getParams() const override;
  void getParams(OdArray<double>& heights, double& elevation, double& wallWidth, double& wallHeight,
                 double& wallTopHeight, double& wallTopOverhang, int& steppedMode, bool& wallSide,
                 WALL_BUILD_MODE& buildMode) const;
  double getTotalWallHeight() const;

  // Rebuild control.
  void disableRebuild() { m_buildGuard = true; }
  void enabledRebuild() { m_buildGuard = false; }
  bool isRebuildGuarded() const { return m_buildGuard; }
  void CanCreateWall(bool create) override;
  bool canCreateWall() const { return m_canCreateWall; }
  void CanApplyElevation(bool apply) override;
  bool appliesElevation() const { return m_applyElevation; }
  void invalidateWall() override;
  void UpdateWall();
  void BuildWall() override;
  // The builder run on the wall's path and parameters, as the build runs it;
  // false when the path gives no curve.
  bool runBuilder(CWallBuilder& builder, OdDbDatabase* db) const;
  void updateModifiedEntity();

  // Bill of materials, materials, units.
  static QString getIniSectionName() { return QStringLiteral("kvnDbWall"); }
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);
  const kvnMaterialUICollector& getMaterialUICollector() const override { return m_materialUICollector; }
  kvnMaterialUICollector& getMaterialUICollector() override { return m_materialUICollector; }
  // The wall carried by a curve: the scaffolding's meshes, material manager and units.
  void updateCarriedMesh(int slot) override { updatePolyMesh(slot); }
  void setCarriedMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager) override
  {
    setMaterialManager(std::move(manager));
  }
  std::shared_ptr<kvnOCMaterialManager> carriedMaterialManager() const override { return materialManager(); }
  void resetCarriedUnits(OdDbDatabase* db) override { resetUnits(db); }
  bool isHookAttached() const { return modifyInterface() == &m_modifyInterface; }

  // IFC records of the body (part 0) and the coping (part 1), with the
  // property-set switches of a read drawing applied.
  std::shared_ptr<const kvnDbWallIfcData> getWallIfcData() const
  {
    applyFiledSwitches();
    return m_wallIfcData;
  }
  std::shared_ptr<const kvnDbWallIfcData> getCoveringIfcData() const
  {
    applyFiledSwitches();
    return m_copingIfcData;
  }
  // Switches a property set of a part (0 the body, 1 the coping) in one of
  // its maps (0 the class's, 1 IfcElement's, 2 IfcProduct's) on or off, the
  // wall open for write: filed with the wall, undone with it, the wall
  // modified. False for a part, map or set the wall does not have.
  bool setPropertySetEnabled(int part, int map, const std::wstring& name, bool enable);

  // Parameters as a dictionary; the keys of the entity's templates.
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  void setParametersByDictionary(const QMap<QString, QVariant>& map) override;
  bool copyParametersFrom(OdDbEntity* entity) override;

  // Whether a mesh of the wall body (not the coping) carries the marker.
  bool CheckIsWallByGsMarker(OdGsMarker marker) const;

  bool isHighlighted() const override { return m_highlighted; }
  void setIsSelected(bool selected) override { m_selected = selected; }
  bool isSelected() const override { return m_selected; }

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  void setOwnerId(OdDbObjectId ownerId) override;
  OdResult setMaterial(OdDbObjectId materialId, bool doSubents = true) override;
  OdResult setMaterial(const OdString& material, bool doSubents = true) override;

  // Objects placed on the wall: each keeps its knot span, the place in it, its
  // side, whether it sits on the body or the coping, its offset and height.
  OdDbObjectId pom_getOwnerObjectId() override { return objectId(); }
  bool pom_OwnerImpHoles() const override { return false; }
  void pom_EventRecalcObject(kvnIPlacedObject* object, bool fromSaved) override;
  void pom_EventAddObject(kvnIPlacedObject* object) override;
  void pom_EventRemoveObject(kvnIPlacedObject*) override {}
  void pom_GetElevationFromParent(const kvnIPlacedObject* object, double& height) const override;
  void pom_SetElevationFromParent(kvnIPlacedObject* object, const double& height) override;
  void pom_ConstrainCoordinates(double height, const OdGePoint3d& in, OdGePoint3d& out) const override;
  bool pom_GetPosFromSavedParams(kvnIPlacedObject* object, OdGePoint3d& position, double& offset,
                                 OdGeVector3d& normal) const override;

  // The wall's two IFC parts: 0 the body (an IfcWall), 1 the coping (an
  // IfcCovering), each with its own record and meshes (tags 0 and 1).
  bool collectElementAttrs(const std::shared_ptr<kvn::ifc::AttribDataNode>& node, unsigned long part,
                           kvn::ifc::Version version) override;
  // The part's enabled property sets under the groups "as wall", "as element"
  // and "as product"; IFC 4.3 only.
  bool collectPSetsAndQSets(const std::shared_ptr<kvn::ifc::AttribDataNode>& node, unsigned long part,
                            kvn::ifc::Version version) override;
  bool collectMaterial(const std::shared_ptr<kvn::ifc::AttribDataNode>& node, unsigned long,
                       kvn::ifc::Version version) override;
  bool collectInverses(const std::shared_ptr<kvn::ifc::AttribDataNode>& node, unsigned long part,
                       kvn::ifc::Version version) override;
  unsigned long getSubentCount() const override { return 2; }
  OdString getSubentVisName(unsigned long part) const override;
  // The body (index 0) writes both parts; the checks come first, then the product shapes
  // of the IFC writers.
  OdResult createIfcEntities(OdDAI::Model* model, kvn::ifc::Version version, unsigned long part,
                             OdDAIObjectId& context) override;
  OdAnsiString getGUID(unsigned long part) const override;
  unsigned long getVisDataCount(unsigned long part) const override;
  const kvn::polymesh::VisualizationData* getVisDataAt(unsigned long index, unsigned long part) const override;
  unsigned long getVisDataSubentCount() const override { return 2; }
  // kvnIBimIfcDefaultProjectRepresentation: the wall's node "default wall"
  // with the coping's "wall coping" below it; once per wall.
  OdResult appendToProject(OdDbStub* project) override;
  // The body's first mesh's matrix; the identity without body meshes.
  OdGeMatrix3d getTransformation() const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subClose() override;
  OdResult subErase(bool erasing) override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  // A copy inside the drawing is a new IFC object: new identities for it and both records.
  OdDbObjectPtr subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  void subHighlight(bool highlight, const OdDbFullSubentPath* subId, bool highlightAll) const override;

protected:
  // kvnSiteEntityIfcOf (kvnDbWallIfc.cpp).
  Texts ifcTexts() const override;
  // The wall's node: "default wall" of type "wall".

private:
  // One set switched off: part, map and name.
  struct SetSwitch
  {
    int part;
    int map;
    std::wstring name;
  };
  // kvnDbWallPSetSwitches.cpp
  void disabledSets(std::vector<SetSwitch>& out) const;
  void applySwitches(const std::vector<SetSwitch>& disabled);
  OdResult readSwitchesChain(const OdResBuf* chain, std::vector<SetSwitch>& disabled, QString& why) const;
  OdSmartPtr<OdResBuf> switchesChain() const;
  // After a file read the wall's xrecord holds the switches: taken over at
  // their first use, a damaged record refused with one console line.
  void applyFiledSwitches() const;
  void fileSwitches();
  void writeSwitches(OdDbDwgFiler* filer) const;
  OdResult readSwitches(OdDbDwgFiler* filer, std::vector<SetSwitch>& disabled) const;

  // The record in the current or the frozen layout (kvnDwgInSplineEntityRecord,
  // which refuses a version outside 0 to kVersion before readOwnFields).
  OdResult readRecord(OdDbDwgFiler* filer, bool frozen);
  OdResult readOwnFields(OdDbDwgFiler* filer, int version, bool withIfc);
  void bindCollector();
  void postToConsole(const QString& command) const;
  // The geometry stage: meshes and rows into the caller's, throwing on a failure.
  void runBuildSteps(CEntityMeshManager& meshes, CBillOfMaterials& rows);
  // An open palette shows the new quantities of a selected wall.
  void refreshPaletteWhenSelected() const { kvnRefreshPaletteWhenSelected(this); }

  std::shared_ptr<kvnDbWallIfcData> m_wallIfcData;
  std::shared_ptr<kvnDbWallIfcData> m_copingIfcData;
  OdDbObjectId m_lastOwnerId;
  SWallParameters m_params;
  bool m_buildGuard = false;
  bool m_applyElevation = true;
  bool m_canCreateWall = true;
  CModifySplineInterface m_modifyInterface;
  mutable QMap<QString, QVariant> m_parametersCache;
  mutable bool m_highlighted = false;
  bool m_selected = false;
  mutable bool m_switchesPending = false;
};
typedef OdSmartPtr<kvnDbWall> kvnDbWallPtr;

#endif
