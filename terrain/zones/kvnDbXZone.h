#ifndef KVN_DB_XZONE_H
#define KVN_DB_XZONE_H

// The combined terrain zone, the one zone the terrain takes: an offset zone
// whose rings step the ground from the outline, with a central shape inside
// the innermost ring. It hands the terrain its ring mesh and its centre's
// mesh and, with its constraint flag on, its outline. The central shape's
// entity (a grid or a radial zone) is part of the zone like its ring mesh: held and
// filed inside it, never a second object of the drawing, so it goes and
// comes back with the zone on erase, undo, save and open.

#include "CBillOfMaterials.h"
#include "kvnSiteScaffold.h"
#include "kvnDbOffsetTerrainZone.h"
#include "kvnDbGridTerrainZone.h"
#include "kvnDbRadialTerrainZone.h"
#include "kvnDbAssetsSpawner.h"

class CObjectTerrainConstrain;
class TMeshBuilder;

struct kvnDbXZoneIfcData : kvnSiteEntityIfcData
{
  kvnDbXZoneIfcData() : kvnSiteEntityIfcData(OD_T("XZone"), OD_T("CustomXZone"), OD_T("KVNCUSTOMXZONE")) {}
};

class kvnDbXZone : public kvnDbOffsetTerrainZone, public kvnSiteBom<kvnDbXZone>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbXZone);

  enum kvnZoneEntityType : OdInt32
  {
    kPlane = 0,
    kGrid = 1,
    kRadial = 2
  };

  kvnDbXZone();

  kvnZoneEntityType hatZoneType() const { return m_centralShape; }
  // Plane fills the innermost ring with the ring mesh; the other shapes
  // leave it to their internal entity.
  void setHatZoneType(kvnZoneEntityType type, bool rebuild);
  bool isConstraint() const { return m_constraint; }
  void setIsConstraint(bool value, bool rebuild);
  const OdDbObjectId& spawnerId() const { return m_spawnerId; }
  // The assets spawner over the zone (kvnSpawnerLink): create makes one unless
  // the zone has one, the pointer is null unless the link names a spawner that
  // lists the zone, delete erases it and drops the link.
  void createSpawner();
  void deleteSpawner();
  kvnDbAssetsSpawnerPtr getSpawnerPtr() const;
  const kvnDbXZoneIfcData& xzoneIfcData() const { return *m_xzoneIfcData; }
  // The central shape's entity: a radial zone for shape Radial, else null.
  const kvnDbRadialTerrainZonePtr& getRadialEntityPtr() const { return m_radial; }
  // The same for shape Grid: a grid zone, else null.
  const kvnDbGridTerrainZonePtr& getGridEntityPtr() const { return m_grid; }
  // The zone keeps its own slots.
  void setMaterialManager(const std::shared_ptr<kvnOCMaterialManager>&) {}
  void resetUnits(OdDbDatabase* pDb);

  // The offset zone's rings and mesh, then the internal entity.
  void refreshInternalGrid() override;
  // The ring mesh's triangles (three-sided faces only) and edges appended to
  // the terrain builder with shifted indices.
  void AddTriangles(TMeshBuilder* builder) const;
  // The outline as the terrain's constraint, on the very boundary the ring
  // mesh was built on.
  void getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constraint) const;
  // The ring mesh's slot refresh, then the centre's, which takes the zone's slots first.
  void updateAllPolyMesh(int slot);
  // The ring mesh's material; when it takes it, the centre's too.
  OdResult setMaterial(OdDbObjectId materialId, bool doSubents = true) override;
  using kvnDbOffsetTerrainZone::setMaterial;

  static QString centralShapeName(int value);
  static int centralShapeFromName(const OdString& text);

  // The record: version 6, the centre's whole record inside it.
  // 7 files the spawner as a soft pointer (a handle before).
  static constexpr OdInt32 kRecordVersion = 7;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);

  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  OdResult subClose() override;

  // Grips: the offset zone's, then the central entity's without its outline's
  // (the offset zone's stretch points are these without the last).
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
    const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset, int flags) override;
  OdInt32 baseGripCount() const { return m_baseGripCount; }
  OdInt32 internalGripCount() const { return m_internalGripCount; }
  OdInt32 internalSkipCount() const { return m_internalSkipCount; }

  // Sub-entities: the offset zone first, then the grid and the radial centre
  // (the entity the other way round).
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
    const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
    const OdDbObjectIdArray* pEntAndInsertStack = nullptr) const override;
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const override;
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  OdResult subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform) override;
  OdResult subGetSubentClassId(const OdDbFullSubentPath& path, void* clsId) const override;
  OdResult subGetSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const override;

protected:
  // The combined zone's own IFC record and key (kvnDbXZoneIfc.cpp).
  Texts ifcTexts() const override;
  OdString ifcTreeKey() const override { return OD_T("xzone"); }
  OdString ifcVisName() const override { return OD_T("XZone"); }
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  // Creates, reshapes to the innermost ring or drops the central shape's entity.
  void refreshInternalEntity();
  void renewIfcIdentity() override;
  void remapCopiedMaterials(OdDbIdMapping& idMap, bool primary) override;

private:
  struct Record;
  OdResult readOwnFields(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& record) const;

  kvnZoneEntityType m_centralShape = kPlane;
  OdDbObjectId m_spawnerId;
  bool m_constraint = true;
  // The grip lists set them as they are asked.
  mutable OdInt32 m_internalGripCount = 0;
  mutable OdInt32 m_internalSkipCount = 0;
  mutable OdInt32 m_baseGripCount = 0;
  // The counts the record holds, as read (zero for a new zone): a grip list
  // asked for (a shown zone) changes no record.
  OdInt32 m_filedGripCounts[3] = {0, 0, 0};
  // The central entity, when there is one, and its grips after its outline's.
  OdDbEntity* centralEntity() const;
  void internalGrips(OdGePoint3dArray& points) const;
  kvnFieldEntityUnitTransform m_xzoneUnits;
  kvnDbRadialTerrainZonePtr m_radial;
  kvnDbGridTerrainZonePtr m_grid;
  std::shared_ptr<kvnDbXZoneIfcData> m_xzoneIfcData;
};
typedef OdSmartPtr<kvnDbXZone> kvnDbXZonePtr;

#endif
