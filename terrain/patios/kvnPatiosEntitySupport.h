#ifndef KVN_PATIOS_ENTITY_SUPPORT_H
#define KVN_PATIOS_ENTITY_SUPPORT_H

// What patios and stairs answer alike through their mesh cache: materials by
// GS marker (slot-wide) and the copy into another drawing through a
// wblock-clone filer; and the spline entity both are (kvnPatiosSplineEntity),
// whose sub-entities are the points of the picked parts.
#include "CEntityMeshManager.h"
#include "kvnCloneIntoOtherDrawing.h"
#include "kvnDbVersion.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnOCMaterialManager.h"
#include "kvnPatioRecords.h"
#include "kvnSiteEntityIfcMembers.h"
#include "kvnSiteMeshSubents.h"
#include "kvnSiteScaffold.h"
#include "kvnTerrainParents.h"

#include "OdDbDatabase.h"
#include "OdDbIdMapping.h"
#include "OdDbSubentPath.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGiWorldDraw.h"
#include "kvnSiteSplineSnapshot.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

class OdDbFullSubentPath;
class OdDbSpline;

namespace kvnPatiosEntity {

// "InvalidateEntity " and the object's reference, queued on the console.
void postInvalidate(const OdDbObject* object);

// A copy of the entity into the mapping's other drawing, read back from what
// the entity writes. Null when it was copied already.
template <class T>
OdSmartPtr<T> cloneIntoOtherDrawing(const T* source, OdDbIdMapping& idMap, OdDbObject* owner, bool primary)
{
  OdDbObjectPtr copy;
  kvnCloneObjectIntoOtherDrawing(source, idMap, owner, primary, copy);
  return T::cast(copy);
}

// The entity's wblock clone: sameDrawing's answer within one drawing, else
// the copy read back into the other drawing with its meshes and material ids
// moved there.
template <class T, class SameDrawing>
OdDbObjectPtr wblockClone(const T* source, OdDbIdMapping& idMap, OdDbObject* owner, bool primary,
                          SameDrawing sameDrawing)
{
  source->assertReadEnabled();
  OdDbDatabase* dest = idMap.destDb();
  if (!dest)
    throw OdError(static_cast<OdResult>(122));
  if (dest == source->database())
    return sameDrawing();
  OdSmartPtr<T> copy = cloneIntoOtherDrawing(source, idMap, owner, primary);
  if (copy.isNull())
    return OdDbObjectPtr();
  kvnSiteAccess::meshes(*copy).SetDataBase(dest);
  if (const std::shared_ptr<kvnOCMaterialManager>& materials = kvnSiteAccess::materials(*copy))
    materials->remapMaterialIds(idMap, primary);
  return copy;
}

} // namespace kvnPatiosEntity

// The IFC members of a patio or a stair: the entity, its mesh cache and the
// texts of its IFC record; the entity gives its key and display name.
template <class Entity>
class kvnPatiosIfcMembersOf : public kvnSiteEntityIfcMembers
{
protected:
  Texts ifcTexts() const override
  {
    return ifcTextsOf(static_cast<const Entity*>(this)->ifcData());
  }
  const OdDbEntity* ifcEntity() const override { return static_cast<const Entity*>(this); }
  const CEntityMeshManager* ifcMeshCache() const override
  {
    return &kvnSiteAccess::meshes(static_cast<const Entity&>(*this));
  }
};

// The spline entity a patio or a stair is: what both answer the same way.
// Entity names it a friend and gives readOwnFields(filer, version, withIfc),
// updateModifiedEntity(), createMaterialManager(db), the IFC hooks
// (kvnSiteEntityIfcMembers), the material tab m_materialUICollector and the
// record m_filed (of type Filed) with its bom, units, meshes, materialManager
// and ifc. Picked parts are class sub-entities of
// the marker; the point of a part is its only sub-entity, and none moves
// alone (kvnSiteMeshSubentsOn).
template <class Entity>
class kvnPatiosSplineEntity : public kvnSiteMeshSubentsOn<kvnTerrainXSplineParent, Entity, true>, public kvnSitePrevSplineOf<Entity>
{
  friend struct kvnSiteAccess;

public:
  std::shared_ptr<kvnOCMaterialManager> materialManager() const { return self().m_filed.materialManager; }
  const CEntityMeshManager& meshes() const { return self().m_filed.meshes; }
  const kvnSiteEntityIfcData& ifcData() const { return *self().m_filed.ifc; }

  OdResult getPlane(OdGePlane&, OdDb::Planarity& planarity) const override
  {
    return kvnSiteNonPlanar(*this, planarity);
  }
  OdResult setMaterial(OdDbObjectId materialId, bool doSubents = true) override
  {
    this->assertWriteEnabled();
    return this->kvnTerrainXSplineParent::setMaterial(materialId, doSubents);
  }
  OdResult setMaterial(const OdString& materialName, bool doSubents = true) override
  {
    this->assertWriteEnabled();
    return this->kvnTerrainXSplineParent::setMaterial(materialName, doSubents);
  }
  void setOwnerId(OdDbObjectId ownerId) override
  {
    if (ownerId == m_lastOwnerId)
      return;
    m_lastOwnerId = ownerId;
    this->kvnTerrainXSplineParent::setOwnerId(ownerId);
    if (self().ifcTakeOwner(ownerId))
      self().ifcOwnerChanged(ownerId);
  }

protected:
  // The record after the spline's fields, versions 0 to newest: drawings
  // without the format stamp put the version before the spline's fields and
  // have no IFC record. A newer version is refused, named as what.
  OdResult dwgInVersionedFields(OdDbDwgFiler* filer, OdInt32 newest, const wchar_t* what)
  {
    this->assertWriteEnabled();
    const bool frozen = kvnUseFrozenReader(filer);
    OdInt32 version = 0;
    if (frozen)
    {
      version = filer->rdInt32();
      if (version < 0 || version > newest)
        return eInvalidFileVersion;
    }
    const OdResult base = this->kvnTerrainXSplineParent::dwgInFields(filer);
    if (base != eOk)
      return base;
    if (!frozen)
      version = filer->rdInt32();
    if (version < 0 || version > newest)
    {
      filer->setError(eInvalidFileVersion, OdString().format(L"%ls record version %d is newer than this program reads (%d)",
                                                             what, int(version), int(newest)));
      return eInvalidFileVersion;
    }
    return self().readOwnFields(filer, version, !frozen);
  }

  // The record's material manager, made with the entity's slots when it has
  // none (true then), the material tab following it.
  bool ensureMaterialManager()
  {
    if (self().m_filed.materialManager)
      return false;
    self().m_filed.materialManager = Entity::createMaterialManager(this->database());
    self().m_materialUICollector.setMaterialManager(self().m_filed.materialManager, this->objectId());
    return true;
  }

  // A record read by read(record) into a fresh one that starts with the IFC
  // identity, unit and rows the entity has (a record without its own keeps
  // them), taken over as takeFiledWhenRead says.
  template <class Read>
  OdResult readRecord(OdDbDwgFiler* filer, Read read)
  {
    typename Entity::Filed f;
    f.ifc = std::make_shared<kvnSiteEntityIfcData>(*self().m_filed.ifc);
    f.units = self().m_filed.units;
    f.bom = self().m_filed.bom;
    return takeFiledWhenRead(filer, f, [&]() { return read(f); });
  }
  // The mesh cache of a record being read, for the entity's drawing (the
  // filer's outside one): false when its fields do not read.
  bool dwgInMeshes(OdDbDwgFiler* filer, CEntityMeshManager& meshes) const
  {
    meshes.SetDataBase(this->database() ? this->database() : filer->database());
    return meshes.dwgInFields(filer);
  }

  // The unit transform (from version 2) and the bill of materials (from
  // version 3) of a record being read.
  static OdResult dwgInUnitsAndBom(OdDbDwgFiler* filer, OdInt32 version, kvnFieldEntityUnitTransform& units,
                                   CBillOfMaterials& bom)
  {
    if (version >= 2 && !units.dwgInFields(filer))
      return eInvalidInput;
    return version >= 3 ? bom.dwgInFields(filer) : eOk;
  }
  // A record that read(), filling filed, read whole: taken over only when the
  // filer did not fail and the spline makes a curve.
  template <class Filed, class Read>
  OdResult takeFiledWhenRead(OdDbDwgFiler* filer, Filed& filed, Read read)
  {
    try
    {
      const OdResult res = read();
      if (res != eOk)
        return res;
    }
    catch (const OdError& e)
    {
      return e.code() == eOk ? eInvalidInput : e.code();
    }
    if (filer->filerStatus() != eOk)
      return filer->filerStatus();
    const OdResult curve = this->m_prevSpline.takeRead(this);
    if (curve != eOk)
      return curve;
    self().m_filed = std::move(filed);
    self().m_materialUICollector.setMaterialManager(self().m_filed.materialManager, this->objectId());
    return eOk;
  }

  bool splineChanged() const
  {
    return this->m_prevSpline.differs(this);
  }

  bool subWorldDraw(OdGiWorldDraw* draw) const override
  {
    this->assertReadEnabled();
    if (this->objectId().isValid())
      kvnSiteAccess::meshes(self()).subDraw(draw, false);
    return this->kvnTerrainXSplineParent::subWorldDraw(draw);
  }
  OdResult subClose() override
  {
    const OdResult res = this->kvnTerrainXSplineParent::subClose();
    if (this->database() && !this->database()->isDatabaseLoading())
      self().ifcClosed(this->isUndoing());
    if (this->isModified() && this->isWriteEnabled() && this->database() && !this->isUndoing() &&
        !this->isOdDbObjectIdsInFlux())
    {
      // A copy keeps its body and takes a bill id of its own.
      if (!this->database()->isDatabaseLoading())
        kvnSiteAccess::bom(self()).takeIdIfCopied(this->database());
      self().updateModifiedEntity();
    }
    return res;
  }
  // The owner's id still names the source in a copy to another drawing; the
  // end of the copy maps it to the owner's copy when the owner came along,
  // and to none otherwise.
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override
  {
    return kvnPatiosEntity::wblockClone(&self(), idMap, owner, primary, [&]() {
      return this->kvnTerrainXSplineParent::subWblockClone(idMap, owner, primary);
    });
  }

private:
  Entity& self() { return static_cast<Entity&>(*this); }
  const Entity& self() const { return static_cast<const Entity&>(*this); }

  // The shared scaffolding's view of the record (kvnSiteScaffold.h).
  CBillOfMaterials& siteBom() { return self().m_filed.bom; }
  const CBillOfMaterials& siteBom() const { return self().m_filed.bom; }
  kvnFieldEntityUnitTransform& siteUnits() { return self().m_filed.units; }
  const kvnFieldEntityUnitTransform& siteUnits() const { return self().m_filed.units; }
  CEntityMeshManager& siteMeshes() { return self().m_filed.meshes; }
  const CEntityMeshManager& siteMeshes() const { return self().m_filed.meshes; }
  std::shared_ptr<kvnOCMaterialManager>& siteMaterials() { return self().m_filed.materialManager; }
  kvnMaterialUICollector& siteMaterialTab() { return self().m_materialUICollector; }
  const kvnMaterialUICollector& siteMaterialTab() const { return self().m_materialUICollector; }

  OdDbObjectId m_lastOwnerId;
};

#endif
