#ifndef KVN_SITE_RECORD_IN_H
#define KVN_SITE_RECORD_IN_H

// How a site object's fields read in: its base entity's fields, then its own
// record, taken only when both read whole.
#include "OdDbFiler.h"
#include "OdResult.h"
#include "kvnDbVersion.h"
#include "kvnSiteScaffold.h"

// A record's mesh cache, its meshes in the filer's drawing: false when it
// does not read.
inline bool kvnDwgInMeshCache(OdDbDwgFiler* filer, CEntityMeshManager& meshes)
{
  meshes.SetDataBase(filer->database());
  return meshes.dwgInFields(filer);
}

// The mesh cache, then the material manager as kvnDwgOutMaterialManager
// filed it: false when either does not read.
inline bool kvnDwgInMeshesAndMaterials(OdDbDwgFiler* filer, CEntityMeshManager& meshes,
                                       std::shared_ptr<kvnOCMaterialManager>& materials)
{
  return kvnDwgInMeshCache(filer, meshes) && kvnDwgInMaterialManager(filer, materials);
}

// readBase() reads the base entity's fields, read() the record; take() takes
// the record once both read. The first failure is returned, nothing taken.
template <class ReadBase, class Read, class Take>
OdResult kvnDwgInBaseThenRecord(ReadBase readBase, Read read, Take take)
{
  const OdResult base = readBase();
  if (base != eOk)
    return base;
  const OdResult res = read();
  if (res != eOk)
    return res;
  take();
  return eOk;
}

// The frozen layout of drawings without the format stamp: the Int32 version
// (1 to newest) before the base's fields, then the record as read(version)
// reads it. A version out of range is refused before anything else is read.
template <class ReadBase, class Read, class Take>
OdResult kvnDwgInFrozenRecord(OdDbDwgFiler* filer, OdInt32 newest, ReadBase readBase, Read read, Take take)
{
  const OdInt32 version = filer->rdInt32();
  if (version < 1 || version > newest)
    return eInvalidFileVersion;
  return kvnDwgInBaseThenRecord(readBase, [&] { return read(version); }, take);
}

// A site object whose record read(filer, version, record) reads and
// take(record, withIfc) takes, its IFC identity filed from version ifcSince
// in the current layout: the base's fields (readBase()), the Int32 version (1
// to newest), the record and the IFC identity, all taken once all read.
template <class Entity, class Record, class ReadBase>
OdResult kvnDwgInRecordOf(Entity& entity, OdDbDwgFiler* filer, OdInt32 newest, OdInt32 ifcSince, ReadBase readBase,
                          OdResult (Entity::*read)(OdDbDwgFiler*, OdInt32, Record&) const,
                          void (Entity::*take)(Record&, bool))
{
  Record record;
  return kvnDwgInBaseThenRecord(
    readBase,
    [&] {
      return kvnDwgInVersionedRecord(filer, newest, ifcSince, record,
                                     [&](OdInt32 version) { return (entity.*read)(filer, version, record); });
    },
    [&] { (entity.*take)(record, true); });
}

// The same entity in the frozen layout, which files no IFC identity.
template <class Entity, class Record, class ReadBase>
OdResult kvnDwgInFrozenRecordOf(Entity& entity, OdDbDwgFiler* filer, OdInt32 newest, ReadBase readBase,
                                OdResult (Entity::*read)(OdDbDwgFiler*, OdInt32, Record&) const,
                                void (Entity::*take)(Record&, bool))
{
  Record record;
  return kvnDwgInFrozenRecord(
    filer, newest, readBase, [&](OdInt32 version) { return (entity.*read)(filer, version, record); },
    [&] { (entity.*take)(record, false); });
}

// Reading a site object's record that follows its parent's fields with an
// Int32 version. A drawing with the format stamp files the parent's fields
// first, then the version; one without it (the frozen reader) files the
// version first, and there a version past newest or below 0 is refused before
// the parent's fields are read. Parent is the class whose dwgInFields reads
// the parent's fields; readOwn(version) reads the rest and gives the result.

// The version first, then the parent's fields.
template <class Parent, class ReadOwn>
OdResult kvnDwgInVersionThenParent(Parent& entity, OdDbDwgFiler* filer, OdInt32 newest, ReadOwn&& readOwn)
{
  const int version = filer->rdInt32();
  if (version > newest || version < 0)
    return eInvalidFileVersion;
  const OdResult base = entity.Parent::dwgInFields(filer);
  if (base != eOk)
    return base;
  return readOwn(version);
}

// The parent's fields, then the version.
template <class Parent, class ReadOwn>
OdResult kvnDwgInParentThenVersion(Parent& entity, OdDbDwgFiler* filer, ReadOwn&& readOwn)
{
  const OdResult base = entity.Parent::dwgInFields(filer);
  if (base != eOk)
    return base;
  return readOwn(filer->rdInt32());
}

// The order the drawing's format stamp gives: readFrozen() reads a drawing
// without it, readOwn(version) ends the current record.
template <class Parent, class ReadFrozen, class ReadOwn>
OdResult kvnDwgInStampedRecord(Parent& entity, OdDbDwgFiler* filer, ReadFrozen&& readFrozen, ReadOwn&& readOwn)
{
  if (kvnUseFrozenReader(filer))
    return readFrozen();
  return kvnDwgInParentThenVersion<Parent>(entity, filer, readOwn);
}

#endif
