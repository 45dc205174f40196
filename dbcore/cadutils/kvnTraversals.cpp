#include "kvnTraversals.h"

#include "IkvnConsole.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"
#include "OdRxClass.h"

namespace kvn {
namespace utils {
namespace db {

bool traverseBlock(OdDbBlockTableRecord* block, ITraverseAlgo* algo, OdDb::OpenMode mode)
{
  if (!block || !algo)
    return false;
  // Model space holds entities of few classes: each class is tested once.
  OdRxClass* lastEntityClass = nullptr;
  for (OdDbObjectIteratorPtr it = block->newIterator(true, true); !it->done(); it->step())
  {
    OdDbObjectPtr object = it->objectId().openObject(mode);
    if (object.isNull())
      continue;
    OdRxClass* cls = object->isA();
    if (cls != lastEntityClass)
    {
      if (!object->isKindOf(OdDbEntity::desc()))
        continue;
      lastEntityClass = cls;
    }
    if (!algo->process(static_cast<OdDbEntity*>(object.get())))
      return false;
  }
  return true;
}

bool traverseModelSpace(OdDbDatabase* pDb, ITraverseAlgo* algo, OdDb::OpenMode mode)
{
  if (!pDb || !algo)
    return false;
  OdDbObjectPtr space = pDb->getModelSpaceId().openObject(OdDb::kForRead);
  if (space.isNull())
    return false;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(space.get());
  if (block.isNull())
    throw OdError_NotThatKindOfClass(space->isA(), OdDbBlockTableRecord::desc());
  return traverseBlock(block.get(), algo, mode);
}

bool traverseSelectionSet(const OdDbSelectionSet* set, ITraverseAlgo* algo, OdDb::OpenMode mode)
{
  if (!set || !algo)
    return false;
  for (OdDbSelectionSetIteratorPtr it = set->newIterator(); !it->done(); it->next())
  {
    OdDbObjectPtr object = it->objectId().openObject(mode);
    if (object.isNull())
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(object.get());
    if (entity.isNull())
      throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
    if (!algo->process(entity.get()))
      return false;
  }
  return true;
}

bool traverseSelectedEntities(const OdDbSelectionSet* set, ITraverseAlgo* algo, OdDb::OpenMode mode)
{
  if (!set || !algo)
    return false;
  // A snapshot: the algorithm may change the set.
  const OdDbObjectIdArray ids = set->objectIdArray();
  for (const OdDbObjectId& id : ids)
  {
    if (!id.isValid() || id.isErased())
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(mode));
    if (!entity.isNull() && !algo->process(entity.get()))
      return false;
  }
  return true;
}

OdDbObjectIdArray entityIdsOf(const OdDbSelectionSet* set)
{
  OdDbObjectIdArray ids;
  if (!set)
    return ids;
  ids.reserve(set->numEntities());
  for (const OdDbObjectId& id : set->objectIdArray())
  {
    if (!id.isValid() || id.isErased())
      continue;
    OdDbObjectPtr object = id.openObject();
    if (!object.isNull() && object->isKindOf(OdDbEntity::desc()))
      ids.append(id);
  }
  return ids;
}

OdDbObjectIdArray selectedEntityIds(OdDbDatabase* pDb)
{
  IkvnConsole* console = getConsole();
  if (!console)
    return OdDbObjectIdArray();
  OdDbSelectionSetPtr set = console->workingSelectionSet(pDb);
  return entityIdsOf(set.get());
}

void appendSelectedEntityIds(OdDbObjectIdArray& ids, OdDbDatabase* pDb)
{
  const OdDbObjectIdArray selected = selectedEntityIds(pDb);
  ids.reserve(ids.size() + selected.size());
  for (const OdDbObjectId& id : selected)
    ids.append(id);
}

void collectSelectedEntityIds(std::unordered_set<OdDbObjectId>& ids, OdDbDatabase* pDb)
{
  const OdDbObjectIdArray selected = selectedEntityIds(pDb);
  ids.reserve(ids.size() + selected.size());
  ids.insert(selected.begin(), selected.end());
}

} // namespace db
} // namespace utils
} // namespace kvn
