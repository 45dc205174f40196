#ifndef KVN_ID_ARRAY_H
#define KVN_ID_ARRAY_H
// Ids written as a list, as the array a selection or a command takes, in
// their order.
#include "OdDbObjectId.h"

#include <initializer_list>

inline OdDbObjectIdArray kvnIdArray(std::initializer_list<OdDbObjectId> list)
{
  return OdDbObjectIdArray(list);
}

#endif
