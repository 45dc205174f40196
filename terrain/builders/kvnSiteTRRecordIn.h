#ifndef KVN_SITE_TR_RECORD_IN_H
#define KVN_SITE_TR_RECORD_IN_H

// How a site object's fields read in: its base entity's fields, then its own
// record, taken only when both read whole.
#include "OdDbFiler.h"
#include "OdResult.h"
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

#endif
