#ifndef KVN_FILED_BACK_H
#define KVN_FILED_BACK_H
// An object's record written to a filer, rewound and read into a new object of
// its class: the result of the reading, the new object in back.
#include "OdDbTaggedFiler.h"

#include <type_traits>

// The source's class comes from back, so a smart pointer or a plain one serves.
template <class Entity>
OdResult kvnFiledBack(const std::common_type_t<Entity>* source, OdDbTaggedFiler* filer, OdSmartPtr<Entity>& back)
{
  source->dwgOutFields(filer);
  filer->rewind();
  back = Entity::createObject();
  return back->dwgInFields(filer);
}

#endif
