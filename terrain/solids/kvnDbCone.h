#ifndef KVN_DB_CONE_H
#define KVN_DB_CONE_H

// A right circular cone standing on its base, or a cylinder when both radii
// are (nearly) equal. Its numbers are built into textured meshes in its own
// frame (base at the origin, axis +Z); the placement puts the meshes in the
// drawing, so moving or turning a cone moves its meshes without a rebuild.
// Meshes and materials are filed with the cone: opening a drawing builds nothing.
//
// Filed record (after the entity's): Int32 version (5), Double height, top
// radius, bottom radius, the placement block, the mesh cache, Bool has
// material slots (and the slots), the unit transform, the IFC block (Int32
// 0x1A60E636, Strings GUID, name, description, object type, tag).
// Versions 0 and 1 carry a Double before and three after the numbers, up to
// 3 the legacy placement, from 3 the unit transform, from 5 the IFC block.
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIOcSolid.h"
#include "kvnIPickable.h"
#include "kvnSiteEntityIfcMembers.h"

#include "OdDAI.h"
#include "OdDbEntity.h"
#include "OdString.h"

#include <memory>

class kvnOCMaterialManager;

// The IFC identity and texts of a cone.
struct kvnDbConeIfcData
{
  kvnDbConeIfcData();

  OdDAI::CompressedGUID guid;
  OdString name;
  OdString description;
  OdString objectType;
  OdString tag;
};

class kvnDbCone : public OdDbEntity, public kvnIOcSolid, public kvnIPickable, public kvnSiteEntityIfcMembers
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbCone);

  static constexpr OdInt32 kCurrentVersion = 5;
  static constexpr OdInt32 kIfcBlockVersion = 0x1A60E636;
  // Radii that differ by no more than this make a cylinder.
  static constexpr double kCylinderTolerance = 0.001;
  static constexpr double kMinHeight = 0.01;

  kvnDbCone();

  void resetUnits(OdDbDatabase* pDb);
  void getParams(double& height, double& topRadius, double& bottomRadius) const;
  // The height is kept at kMinHeight at least; build rebuilds the meshes.
  void setParams(const double& height, const double& topRadius, const double& bottomRadius, bool build);
  // Rebuilds the meshes from the numbers. A shape the modeller refuses
  // leaves the cone without meshes and says so on the console.
  void Build(bool force);
  bool isBuilt() const { return m_built; }
  void updateModifiedEntity();
  static OdString getIniSectionName();
  // The cone's one slot ("Cone", a brushed aluminium of the metals) under its section.
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);

  const kvnDbConeIfcData& ifcData() const { return *m_pIfcData; }
  const kvnFieldEntityUnitTransform& units() const { return m_units; }

  // kvnIOcSolid
  void solidGraphicsModified() override;
  void solidTransformBy(const OdGeMatrix3d& xform) override;
  void TransformAll(const OdGeMatrix3d& xform) override;
  OdDbDatabase* getDatabase() const override;

  // kvnIPickable
  OdResult rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index, OdGePoint3d& point,
                        OdGeVector3d* normal) const override;
  OdResult dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2,
                       const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const override;

  // OdDbEntity; its snap query answers through the mix-in's.
  using OdDbEntity::getOsnapPoints;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  OdResult setMaterial(OdDbObjectId materialId, bool doSubents = true) override;
  OdResult setMaterial(const OdString& materialName, bool doSubents = true) override;
  // A new owner enters the cone in the default IFC project's tree.
  void setOwnerId(OdDbObjectId ownerId) override;

  // The linear deflection of the mesher: 3 mm in the drawing's unit.
  static double linearDeflection(OdDbDatabase* pDb);
  static constexpr double kAngularDeflection = 0.052;
  static constexpr double kCreaseAngle = 25.0;

protected:
  OdResult subClose() override;
  OdResult subErase(bool erasing) override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints) const override;
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                       const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
                                       const OdDbObjectIdArray* pEntAndInsertStack) const override;
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const override;
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  OdResult subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform) override;
  OdResult subGetSubentClassId(const OdDbFullSubentPath& path, void* clsId) const override;
  OdResult subGetSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const override;

  // kvnSiteEntityIfcMembers
  const OdDbEntity* ifcEntity() const override { return this; }
  const CEntityMeshManager* ifcMeshCache() const override { return &m_meshManager; }
  Texts ifcTexts() const override;
  OdString ifcTreeKey() const override { return OD_T("cone"); }
  OdString ifcVisName() const override { return OD_T("Cone"); }
  bool ifcAppendRefusesErased() const override { return true; }

private:
  // The cone's own state, put back when a read fails half-way.
  struct Snapshot
  {
    double height, topRadius, bottomRadius;
    OdGeMatrix3d placement;
    bool followTerrain;
    double elevation;
    CEntityMeshManager meshes;
    kvnFieldEntityUnitTransform units;
    kvnDbConeIfcData ifc;
  };
  Snapshot snapshot() const;
  void restore(const Snapshot& before);
  OdResult readLegacyFields(OdDbDwgFiler* pFiler);
  void readParameters(OdDbDwgFiler* pFiler, OdInt32 version);
  // Meshes, slots (into filedSlots, taken by takeSlots once the whole record read) and units.
  void readCommonTail(OdDbDwgFiler* pFiler, OdInt32 version, std::shared_ptr<kvnOCMaterialManager>& filedSlots);
  void takeSlots(const std::shared_ptr<kvnOCMaterialManager>& filedSlots);
  // The modeller's part of a build; false when it failed.
  bool buildGeometry();

  double m_height = 3.0;
  double m_topRadius = 1.0;
  double m_bottomRadius = 4.0;
  bool m_built = false;
  bool m_buildGuard = false;
  kvnFieldEntityUnitTransform m_units;
  std::shared_ptr<kvnDbConeIfcData> m_pIfcData;
};
typedef OdSmartPtr<kvnDbCone> kvnDbConePtr;

#endif
