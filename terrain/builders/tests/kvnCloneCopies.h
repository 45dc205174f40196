#ifndef KVN_CLONE_COPIES_H
#define KVN_CLONE_COPIES_H
// The copies the drawing's clones make of objects: a deep clone into the
// model space of their own drawing, a wblock clone (duplicates ignored) into
// the model space of a drawing.
#include "OdDbDatabase.h"
#include "OdDbIdMapping.h"

#include <initializer_list>

// The objects deep-cloned into the model space of pDb: the mapping of each to its copy.
inline OdDbIdMappingPtr kvnDeepClonedInModelSpace(OdDbDatabase* pDb, std::initializer_list<OdDbObjectId> ids)
{
  OdDbObjectIdArray objects;
  for (const OdDbObjectId& id : ids)
    objects.append(id);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  pDb->deepCloneObjects(objects, pDb->getModelSpaceId(), *map);
  return map;
}

// The object's copy deep-cloned into the model space of pDb, its drawing;
// false when the clone maps no copy.
inline bool kvnDeepCopyOf(OdDbDatabase* pDb, const OdDbObjectId& id, OdDbObjectId& copy)
{
  OdDbIdPair pair(id);
  const bool mapped = kvnDeepClonedInModelSpace(pDb, {id})->compute(pair);
  copy = pair.value();
  return mapped;
}

// The object of the drawing from wblock-cloned into the model space of into
// (duplicates ignored); false when the clone maps no copy.
inline bool kvnWblockCopyOf(OdDbDatabase* from, const OdDbObjectId& id, OdDbDatabase* into, OdDbObjectId& copy)
{
  OdDbObjectIdArray objects;
  objects.append(id);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  from->wblockCloneObjects(objects, into->getModelSpaceId(), *map, OdDb::kDrcIgnore);
  OdDbIdPair pair(id);
  const bool mapped = map->compute(pair);
  copy = pair.value();
  return mapped;
}

#endif
