#ifndef KVN_SITE_SCAFFOLD_H
#define KVN_SITE_SCAFFOLD_H

// What the site objects share, as small mix-ins over the entity class Entity
// (which derives from them): its bill of materials, the unit it was built in,
// and its meshes with their material manager and the material tab's
// collector. Each keeps the members under the names the classes use, so an
// entity reaches them as its own; a class that differs overrides the method.
#include "CBillOfMaterials.h"
#include "OdDbFiler.h"
#include "CEntityMeshManager.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"

#include <memory>

// The bill of materials, read and written under the entity's open mode.
template <class Entity>
class kvnSiteBom
{
public:
  const CBillOfMaterials& getBOMForRead() const
  {
    static_cast<const Entity*>(this)->assertReadEnabled();
    return m_bom;
  }
  CBillOfMaterials& getBOMForWrite()
  {
    static_cast<Entity*>(this)->assertWriteEnabled();
    return m_bom;
  }

protected:
  CBillOfMaterials m_bom;
};

// The conversion of lengths copied from an entity built in from's unit into
// one built in to's, in the drawing db: false, with nothing to convert, when
// the units agree or there is no drawing to convert into.
inline bool kvnCopiedLengthUnits(OdDbDatabase* db, const kvnFieldEntityUnitTransform& from,
                                 const kvnFieldEntityUnitTransform& to, kvnFieldEntityUnitTransform& units)
{
  if (!db || from.getLastUnit() == to.getLastUnit())
    return false;
  units.initConvertFrom(db, from.getLastUnit());
  return true;
}

// A site object's material manager in its record: a flag, then the manager
// when there is one.
inline void kvnDwgOutMaterialManager(OdDbDwgFiler* filer, const std::shared_ptr<kvnOCMaterialManager>& manager)
{
  filer->wrBool(manager != nullptr);
  if (manager)
    manager->dwgOutFields(filer);
}

// The unit the entity's lengths are in, taken again from a drawing.
template <class Entity>
class kvnSiteUnits
{
public:
  void resetUnits(OdDbDatabase* db)
  {
    static_cast<Entity*>(this)->assertWriteEnabled();
    m_unitTransform.Reset(db);
  }
  const kvnFieldEntityUnitTransform& unitTransform() const { return m_unitTransform; }

protected:
  kvnFieldEntityUnitTransform m_unitTransform;
};

// The meshes an entity draws, picked by a ray and given materials by their
// selection markers from the entity's material manager.
template <class Entity>
class kvnSiteMeshes : public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  // The manager gets the slots of the one given (when given) and the
  // material tab follows it.
  void setMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager)
  {
    Entity* self = static_cast<Entity*>(this);
    self->assertWriteEnabled();
    if (!m_materialManager)
      m_materialManager = std::make_shared<kvnOCMaterialManager>();
    m_materialManager->Assign(manager.get());
    m_materialUICollector.setMaterialManager(m_materialManager, self->objectId());
  }
  const std::shared_ptr<kvnOCMaterialManager>& materialManager() const { return m_materialManager; }
  const CEntityMeshManager& meshManager() const { return m_meshManager; }
  const kvnMaterialUICollector* getMaterialUICollecorForRead() const
  {
    static_cast<const Entity*>(this)->assertReadEnabled();
    return &m_materialUICollector;
  }
  kvnMaterialUICollector* getMaterialUICollecorForWrite()
  {
    static_cast<Entity*>(this)->assertWriteEnabled();
    return &m_materialUICollector;
  }

  // The meshes of a material slot take the slot's material again.
  void updatePolyMesh(int slot)
  {
    static_cast<Entity*>(this)->assertWriteEnabled();
    m_meshManager.updatePolyMesh(slot, m_materialManager);
  }

  OdResult rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index, OdGePoint3d& point,
                        OdGeVector3d* normal) const override
  {
    return m_meshManager.rayIntersect(line, matrix, index, point, normal);
  }
  bool supportGsMarkerMaterial(OdGsMarker marker) const override
  {
    static_cast<const Entity*>(this)->assertReadEnabled();
    return m_meshManager.supportsMarkerMaterial(marker);
  }
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override
  {
    static_cast<const Entity*>(this)->assertReadEnabled();
    return m_meshManager.markerMaterial(marker);
  }
  OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) override
  {
    static_cast<Entity*>(this)->assertWriteEnabled();
    return m_meshManager.setMarkerMaterial(m_materialManager.get(), marker, materialId);
  }

protected:
  std::shared_ptr<kvnOCMaterialManager> m_materialManager;
  kvnMaterialUICollector m_materialUICollector;
  CEntityMeshManager m_meshManager;
};

#endif
