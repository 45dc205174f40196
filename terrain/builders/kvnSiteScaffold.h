#ifndef KVN_SITE_SCAFFOLD_H
#define KVN_SITE_SCAFFOLD_H

// What the site objects share, as small mix-ins over the entity class Entity
// (which derives from them): its bill of materials, the unit it was built in
// (kvnSiteUnits.h, of the kernel), and its meshes with their material manager and the material tab's
// collector. Each keeps the members under the names the classes use, so an
// entity reaches them as its own; a class that differs overrides the method.
//
// The methods live in the ...Of mix-ins, which reach the members through the
// entity's accessors (siteBom, siteUnits, siteMeshes, siteMaterials,
// siteMaterialTab; private, with kvnSiteAccess a friend), so an entity that
// keeps them in the record it files whole shares the same code.
#include "CBillOfMaterials.h"
#include "OdDbEntity.h"
#include "OdDbFiler.h"
#include "CEntityMeshManager.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnSiteUnits.h"

#include <functional>
#include <memory>

// The bill of materials, read and written under the entity's open mode.
template <class Entity>
class kvnSiteBomOf
{
public:
  const CBillOfMaterials& getBOMForRead() const { return kvnSiteAccess::bom(kvnSiteForRead<Entity>(*this)); }
  CBillOfMaterials& getBOMForWrite() { return kvnSiteAccess::bom(kvnSiteForWrite<Entity>(*this)); }
};

template <class Entity>
class kvnSiteBom : public kvnSiteBomOf<Entity>
{
  friend struct kvnSiteAccess;

protected:
  CBillOfMaterials m_bom;

private:
  CBillOfMaterials& siteBom() { return m_bom; }
  const CBillOfMaterials& siteBom() const { return m_bom; }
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

// A copy of record, an entity's in from's unit, for one in to's: convert
// (invoked on the record and the conversion) converts it when the units differ.
template <class Record, class Convert>
Record kvnCopiedRecord(OdDbDatabase* db, Record record, const kvnFieldEntityUnitTransform& from,
                       const kvnFieldEntityUnitTransform& to, Convert convert)
{
  kvnFieldEntityUnitTransform units;
  if (kvnCopiedLengthUnits(db, from, to, units))
    std::invoke(convert, record, units);
  return record;
}

// A site object's material manager in its record: a flag, then the manager
// when there is one.
inline void kvnDwgOutMaterialManager(OdDbDwgFiler* filer, const std::shared_ptr<kvnOCMaterialManager>& manager)
{
  filer->wrBool(manager != nullptr);
  if (manager)
    manager->dwgOutFields(filer);
}

// What kvnDwgOutMaterialManager filed, read into manager (reset when the flag
// is off): false when the manager's fields do not read.
inline bool kvnDwgInMaterialManager(OdDbDwgFiler* filer, std::shared_ptr<kvnOCMaterialManager>& manager)
{
  manager.reset();
  if (!filer->rdBool())
    return true;
  manager = std::make_shared<kvnOCMaterialManager>();
  return manager->dwgInFields(filer);
}

// A record filed as its Int32 version (1 to newest), the fields read(version)
// reads into record, then from version ifcSince the IFC data: eInvalidInput
// when the filer fails on the IFC data, so nothing of the record is taken.
template <class Record, class Read>
OdResult kvnDwgInVersionedRecord(OdDbDwgFiler* filer, OdInt32 newest, OdInt32 ifcSince, Record& record, Read read)
{
  const OdInt32 version = filer->rdInt32();
  if (version < 1 || version > newest)
    return eInvalidFileVersion;
  OdResult res = read(version);
  if (res == eOk && version >= ifcSince)
  {
    record.hasIfc = true;
    record.ifc.dwgInFields(filer);
    if (filer->filerStatus() != eOk)
      res = eInvalidInput;
  }
  return res;
}

// A build's meshes and rows taken over whole by the entity, the rows under a
// new id of the drawing db.
template <class Entity>
void kvnTakeBuiltBody(Entity& entity, const CEntityMeshManager& meshes, const CBillOfMaterials& rows, OdDbDatabase* db)
{
  kvnSiteAccess::meshes(entity) = meshes;
  CBillOfMaterials& bom = kvnSiteAccess::bom(entity);
  bom.clearRows();
  bom.copyRowsFrom(&rows);
  bom.assignId(db);
}

// The properties palette shows the entity again when it is in
// the console's working selection; nothing for an entity
// outside a drawing or erased, or without a console or palette.
void kvnRefreshPaletteWhenSelected(const OdDbObject* entity);

// The bill of materials and unit of an entity that keeps them in the record it
// files whole: Entity::m_filed points to a record with bom and unitTransform,
// a type only the entity's source knows. That source includes
// kvnSiteFiledBomUnits.h and instantiates the class for the entity, which
// names it a friend.
template <class Entity>
class kvnSiteFiledBomUnitsOf : public kvnSiteBomOf<Entity>, public kvnSiteUnitsOf<Entity>
{
  friend struct kvnSiteAccess;

private:
  CBillOfMaterials& siteBom();
  const CBillOfMaterials& siteBom() const;
  kvnFieldEntityUnitTransform& siteUnits();
  const kvnFieldEntityUnitTransform& siteUnits() const;
  // The entity's record, as const as the mix-in.
  template <class Mixin> static auto& filed(Mixin& mixin);
};

// The material tab's collector, read and written under the entity's open mode.
template <class Entity>
class kvnSiteMaterialTabOf
{
public:
  const kvnMaterialUICollector& getMaterialUICollecorForRead() const
  {
    return kvnSiteAccess::materialTab(kvnSiteForRead<Entity>(*this));
  }
  kvnMaterialUICollector& getMaterialUICollecorForWrite()
  {
    return kvnSiteAccess::materialTab(kvnSiteForWrite<Entity>(*this));
  }
};

// The material manager set from another: the entity's own manager (made when
// it has none) takes the given one's slots, and the material tab follows it.
template <class Entity>
class kvnSiteMaterialsOf : public kvnSiteMaterialTabOf<Entity>
{
public:
  void setMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager)
  {
    Entity& self = static_cast<Entity&>(*this);
    self.assertWriteEnabled();
    std::shared_ptr<kvnOCMaterialManager>& own = kvnSiteAccess::materials(self);
    if (!own)
      own = std::make_shared<kvnOCMaterialManager>();
    own->Assign(manager.get());
    kvnSiteAccess::materialTab(self).setMaterialManager(own, self.objectId());
  }
};

// The meshes an entity draws, picked by a ray and given materials by their
// selection markers from the entity's material manager.
template <class Entity>
class kvnSiteMeshesOf : public kvnSiteMaterialsOf<Entity>, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  // The meshes of a material slot take the slot's material again.
  void updatePolyMesh(int slot)
  {
    Entity& self = static_cast<Entity&>(*this);
    self.assertWriteEnabled();
    kvnSiteAccess::meshes(self).updatePolyMesh(slot, kvnSiteAccess::materials(self));
  }
  // updatePolyMesh, and the entity drawn again.
  void updatePolyMeshRedrawn(int slot)
  {
    updatePolyMesh(slot);
    static_cast<Entity&>(*this).recordGraphicsModified(true);
  }

  OdResult rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index, OdGePoint3d& point,
                        OdGeVector3d* normal) const override
  {
    return kvnSiteAccess::meshes(entity()).rayIntersect(line, matrix, index, point, normal);
  }
  bool supportGsMarkerMaterial(OdGsMarker marker) const override
  {
    entity().assertReadEnabled();
    return kvnSiteAccess::meshes(entity()).supportsMarkerMaterial(marker);
  }
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override
  {
    entity().assertReadEnabled();
    return kvnSiteAccess::meshes(entity()).markerMaterial(marker);
  }
  OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) override
  {
    Entity& self = static_cast<Entity&>(*this);
    self.assertWriteEnabled();
    return kvnSiteAccess::meshes(self).setMarkerMaterial(kvnSiteAccess::materials(self).get(), marker, materialId);
  }

private:
  const Entity& entity() const { return static_cast<const Entity&>(*this); }
};

// The meshes of kvnSiteMeshesOf, picked by a device rectangle too.
template <class Entity>
class kvnSiteRectPickedMeshesOf : public kvnSiteMeshesOf<Entity>
{
public:
  OdResult dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2,
                       const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const override
  {
    return kvnSiteAccess::meshes(static_cast<const Entity&>(*this)).dcIntersect(rect, matrix1, matrix2, line, hits);
  }
};

// The members the meshes' mix-in Of reaches.
template <class Entity, class Of = kvnSiteMeshesOf<Entity>>
class kvnSiteMeshes : public Of
{
  friend struct kvnSiteAccess;

public:
  const std::shared_ptr<kvnOCMaterialManager>& materialManager() const { return m_materialManager; }
  const CEntityMeshManager& meshManager() const { return m_meshManager; }

protected:
  std::shared_ptr<kvnOCMaterialManager> m_materialManager;
  kvnMaterialUICollector m_materialUICollector;
  CEntityMeshManager m_meshManager;

private:
  CEntityMeshManager& siteMeshes() { return m_meshManager; }
  const CEntityMeshManager& siteMeshes() const { return m_meshManager; }
  std::shared_ptr<kvnOCMaterialManager>& siteMaterials() { return m_materialManager; }
  const std::shared_ptr<kvnOCMaterialManager>& siteMaterials() const { return m_materialManager; }
  kvnMaterialUICollector& siteMaterialTab() { return m_materialUICollector; }
  const kvnMaterialUICollector& siteMaterialTab() const { return m_materialUICollector; }
};

template <class Entity>
using kvnSiteRectPickedMeshes = kvnSiteMeshes<Entity, kvnSiteRectPickedMeshesOf<Entity>>;

// A site object's getPlane: not planar, the plane left as it was.
inline OdResult kvnSiteNonPlanar(const OdDbEntity& entity, OdDb::Planarity& planarity)
{
  entity.assertReadEnabled();
  planarity = OdDb::kNonPlanar;
  return eOk;
}

// A site object on Base that answers as a plain entity whatever Base does:
// not planar, its extents and materials as the entity itself keeps them.
template <class Base>
class kvnSitePlainEntityOn : public Base
{
public:
  OdResult getPlane(OdGePlane&, OdDb::Planarity& planarity) const override
  {
    return kvnSiteNonPlanar(*this, planarity);
  }
  OdResult setMaterial(OdDbObjectId materialId, bool doSubents = true) override
  {
    this->assertWriteEnabled();
    return OdDbEntity::setMaterial(materialId, doSubents);
  }
  OdResult setMaterial(const OdString& materialName, bool doSubents = true) override
  {
    this->assertWriteEnabled();
    return OdDbEntity::setMaterial(materialName, doSubents);
  }

protected:
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override { return OdDbEntity::subGetGeomExtents(extents); }
};

#endif
