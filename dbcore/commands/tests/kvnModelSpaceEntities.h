#ifndef KVN_MODEL_SPACE_ENTITIES_H
#define KVN_MODEL_SPACE_ENTITIES_H
// The entities of one class in a drawing's model space, in their order.
#include "kvnModelSpaceOf.h"

template <class T>
std::vector<OdSmartPtr<T>> modelSpaceEntities(OdDbDatabase* db)
{
  return kvnModelSpaceOf<T>(db);
}

#endif
