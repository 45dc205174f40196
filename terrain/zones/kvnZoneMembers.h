#ifndef KVN_ZONE_MEMBERS_H
#define KVN_ZONE_MEMBERS_H

// Members the zone classes share, written once for every zone class that
// has them (a base over the zone class Zone, which derives from it; or inside
// its declaration, for a zone of one mesh the mesh member named).
#include "kvnSiteScaffold.h"
#include "kvnZoneOutline.h"

#include <QString>

#include <memory>

// The zone's material list and its Materials tab (the names are spelled so),
// the collector read and written under the zone's open mode.
template <class Zone>
class kvnZoneMaterialTab : public kvnSiteMaterialTabOf<Zone>
{
  friend struct kvnSiteAccess;

public:
  // The settings section of the zone's material slots: its class name.
  static QString getIniSectionName() { return Zone::desc()->name().toQString(); }
  const std::shared_ptr<kvnOCMaterialManager>& materialManager() const { return m_materialManager; }

protected:
  std::shared_ptr<kvnOCMaterialManager> m_materialManager;
  kvnMaterialUICollector m_materialCollector;

private:
  kvnMaterialUICollector& siteMaterialTab() { return m_materialCollector; }
  const kvnMaterialUICollector& siteMaterialTab() const { return m_materialCollector; }
};

// The IFC element's entity and meshes: the zone and its one mesh, when built.
#define KVN_ZONE_IFC_ONE_MESH(mesh)                                                                     \
  const OdDbEntity* ifcEntity() const override { return this; }                                         \
  int ifcMeshCount() const override { return mesh.isNull() ? 0 : 1; }                                   \
  OdSmartPtr<kvnDbPolyMesh> ifcMeshAt(int index) const override                                         \
  {                                                                                                     \
    return index == 0 ? mesh : OdSmartPtr<kvnDbPolyMesh>();                                             \
  }

// The materials on the one mesh: set on it whole (none without a mesh), and
// by marker through its faces; a zone without slots gets them from its
// createMaterialManager first.
#define KVN_ZONE_ONE_MESH_MATERIALS(mesh)                                                               \
  OdResult setMaterial(const OdString& materialName, bool doSubents = true) override                    \
  {                                                                                                     \
    assertWriteEnabled();                                                                               \
    return mesh.isNull() ? eNullObjectPointer : mesh->setMaterial(materialName, doSubents);             \
  }                                                                                                     \
  OdResult setMaterial(OdDbObjectId materialId, bool doSubents = true) override                         \
  {                                                                                                     \
    assertWriteEnabled();                                                                               \
    return mesh.isNull() ? eNullObjectPointer : mesh->setMaterial(materialId, doSubents);               \
  }                                                                                                     \
  bool supportGsMarkerMaterial(OdGsMarker marker) const override                                        \
  {                                                                                                     \
    assertReadEnabled();                                                                                \
    return kvnMeshSupportsMarker(mesh.get(), marker);                                                   \
  }                                                                                                     \
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override                                    \
  {                                                                                                     \
    assertReadEnabled();                                                                                \
    return kvnMeshMarkerMaterial(mesh.get(), marker);                                                   \
  }                                                                                                     \
  OdResult setGsMarkerMaterial(OdGsMarker, const OdDbObjectId& material) override                       \
  {                                                                                                     \
    assertWriteEnabled();                                                                               \
    return kvnSetMeshMarkerMaterial(mesh.get(), material, m_materialManager, m_materialCollector, objectId(), \
      [this] { return createMaterialManager(database()); });                                            \
  }

// The IFC element's owner and texts: a new owner enters the zone in the
// default IFC project's tree; the texts are those of the zone's IFC record.
#define KVN_ZONE_IFC_OWNER(ifcData)                                                                     \
  void setOwnerId(OdDbObjectId ownerId) override                                                        \
  {                                                                                                     \
    if (!ifcTakeOwner(ownerId))                                                                         \
      return;                                                                                           \
    kvnTerrainXSplineParent::setOwnerId(ownerId);                                                       \
    ifcOwnerChanged(ownerId);                                                                           \
  }                                                                                                     \
  Texts ifcTexts() const override                                                                       \
  {                                                                                                     \
    const kvnSiteEntityIfcData& d = *ifcData;                                                           \
    return Texts{d.guid, d.name, d.description, d.objectType, d.tag};                                   \
  }

// An erase the platform allows takes the element out of the project's tree.
#define KVN_ZONE_IFC_ERASE                                                                              \
  OdResult subErase(bool erasing) override                                                              \
  {                                                                                                     \
    assertWriteEnabled();                                                                               \
    const OdResult res = kvnTerrainXSplineParent::subErase(erasing);                                    \
    if (res == eOk)                                                                                     \
      ifcErased(erasing);                                                                               \
    return res;                                                                                         \
  }

// No snap points: the platform's answer for an entity that offers none.
#define KVN_ZONE_NO_SNAPS                                                                                \
  static constexpr OdResult kNoSnapPoints = OdResult(295);                                              \
  OdResult subGetOsnapPoints(OdDb::OsnapMode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,       \
                             const OdGeMatrix3d&, OdGePoint3dArray&) const override                     \
  {                                                                                                     \
    return kNoSnapPoints;                                                                               \
  }                                                                                                     \
  using kvnTerrainXSplineParent::subGetOsnapPoints;

// The stretch points: the grips but the last; they move as those grips.
#define KVN_ZONE_STRETCH_AS_GRIPS                                                                        \
  OdResult subGetStretchPoints(OdGePoint3dArray& stretchPoints) const override                          \
  {                                                                                                     \
    const OdResult res = subGetGripPoints(stretchPoints);                                               \
    if (res == eOk && !stretchPoints.isEmpty())                                                         \
      stretchPoints.removeLast();                                                                       \
    return res;                                                                                         \
  }                                                                                                     \
  OdResult subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override        \
  {                                                                                                     \
    return subMoveGripPointsAt(indices, offset);                                                        \
  }

#endif
