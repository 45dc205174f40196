#ifndef KVN_MODEL_SPACE_OF_H
#define KVN_MODEL_SPACE_OF_H

// What a test finds in a drawing's model space: the entities of a class, in
// the space's order, open for read, their ids, or how many entities it holds.
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbObjectIterator.h"

#include <vector>

// The entities of kind (T's class unless given), as T.
template <class T = OdDbEntity>
std::vector<OdSmartPtr<T>> kvnModelSpaceOf(OdDbDatabase* pDb, const OdRxClass* kind = T::desc())
{
  std::vector<OdSmartPtr<T>> found;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbObjectPtr object = it->objectId().openObject())
      if (object->isKindOf(kind))
        found.push_back(OdSmartPtr<T>(object));
  return found;
}

inline std::vector<OdDbObjectId> kvnModelSpaceIdsOf(OdDbDatabase* pDb, const OdRxClass* kind)
{
  std::vector<OdDbObjectId> ids;
  for (const OdDbEntityPtr& entity : kvnModelSpaceOf(pDb, kind))
    ids.push_back(entity->objectId());
  return ids;
}

inline int kvnModelSpaceEntityCount(OdDbDatabase* pDb)
{
  int count = 0;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    ++count;
  return count;
}

#endif
