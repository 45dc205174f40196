#ifndef KVN_DB_SWIM_POOL_H
#define KVN_DB_SWIM_POOL_H

// A swimming pool over its shape.
// Its fields, filing and build come with its subsystem; its material slots
// and the way its meshes answer markers are here.
// Its parent kvnDbPolyShape is reached through kvnTerrainPolyShapeParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnDbCurveContainer, kvnIParametersEntity, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "CEntityMeshManager.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

#include <memory>

class kvnOCMaterialManager;

class kvnDbSwimPool : public kvnTerrainPolyShapeParent, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbSwimPool);

  kvnDbSwimPool() = default;

  // The pool's twenty material slots, under the class's settings section.
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);
  std::shared_ptr<kvnOCMaterialManager> materialManager() const { return m_materialManager; }
  void setMaterialManagerObject(std::shared_ptr<kvnOCMaterialManager> manager) { m_materialManager = manager; }
  CEntityMeshManager& meshes() { return m_meshes; }
  const CEntityMeshManager& meshes() const { return m_meshes; }

  // A picked mesh's material is its whole slot's.
  bool supportGsMarkerMaterial(OdGsMarker marker) const override;
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override;
  OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) override;

protected:
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                       const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
                                       const OdDbObjectIdArray* pEntAndInsertStack = nullptr) const override;
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const override;
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  OdResult subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform) override;
  OdResult subGetSubentClassId(const OdDbFullSubentPath& path, void* clsId) const override;
  OdResult subGetSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const override;

private:
  CEntityMeshManager m_meshes;
  std::shared_ptr<kvnOCMaterialManager> m_materialManager;
};
typedef OdSmartPtr<kvnDbSwimPool> kvnDbSwimPoolPtr;

#endif
