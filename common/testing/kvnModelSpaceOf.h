#ifndef KVN_MODEL_SPACE_OF_H
#define KVN_MODEL_SPACE_OF_H

// What a test finds in a drawing's model space: the entities of a class, in
// the space's order, open for read, their ids, or how many entities it holds.
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectIterator.h"

#include <vector>

template <class T>
std::vector<OdSmartPtr<T>> kvnModelSpaceOf(OdDbDatabase* pDb)
{
  std::vector<OdSmartPtr<T>> found;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdSmartPtr<T> entity = T::cast(it->objectId().openObject()))
      found.push_back(entity);
  return found;
}

inline std::vector<OdDbObjectId> kvnModelSpaceIdsOf(OdDbDatabase* pDb, const OdRxClass* kind)
{
  std::vector<OdDbObjectId> ids;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (it->objectId().openObject()->isKindOf(kind))
      ids.push_back(it->objectId());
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
