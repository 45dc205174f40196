#ifndef KVN_MODEL_SPACE_ENTITIES_H
#define KVN_MODEL_SPACE_ENTITIES_H
// The entities of one class in a drawing's model space, in their order.
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <vector>

template <class T>
std::vector<OdSmartPtr<T>> modelSpaceEntities(OdDbDatabase* db)
{
  std::vector<OdSmartPtr<T>> found;
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
  {
    OdSmartPtr<T> entity = T::cast(it->objectId().openObject());
    if (!entity.isNull())
      found.push_back(entity);
  }
  return found;
}

#endif
