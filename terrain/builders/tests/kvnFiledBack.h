#ifndef KVN_FILED_BACK_H
#define KVN_FILED_BACK_H
// An object's record written to a filer, rewound and read into a new object of
// its class: the result of the reading, the new object in back.
#include "OdDbTaggedFiler.h"

template <class Entity>
OdResult kvnFiledBack(const OdSmartPtr<Entity>& source, OdDbTaggedFiler* filer, OdSmartPtr<Entity>& back)
{
  source->dwgOutFields(filer);
  filer->rewind();
  back = Entity::createObject();
  return back->dwgInFields(filer);
}

#endif
