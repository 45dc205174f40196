#ifndef KVN_WBLOCK_CLONE_BY_FILING_H
#define KVN_WBLOCK_CLONE_BY_FILING_H

// The copy of a terrain entity into another drawing: a new object of the same
// class in the destination, filled by filing the source through the wblock
// clone filer. adjust(copy) runs before the ids are translated, so it can
// bind the copy's meshes and material slots to the destination. Null when the
// mapping already holds a copy of the source.
#include "OdDbDatabase.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"

template <class T, class Adjust>
OdSmartPtr<T> kvnWblockCloneByFiling(const T& source, OdDbIdMapping& idMap, OdDbObject* owner, bool primary,
  Adjust adjust)
{
  OdDbDatabase* dest = idMap.destDb();
  if (!dest)
    throw OdError(eNoDatabase);
  OdDbIdPair pair(source.objectId());
  if (idMap.compute(pair) && (pair.isCloned() || !pair.value().isNull()))
    return OdSmartPtr<T>();
  OdSmartPtr<T> copy = T::cast(source.isA()->create());
  dest->addOdDbObject(copy);
  OdDbWblockCloneFilerPtr filer = OdDbWblockCloneFiler::createObject(&idMap);
  source.dwgOut(filer);
  filer->seek(0, OdDb::kSeekFromStart);
  const OdResult res = copy->dwgIn(filer);
  if (res != eOk)
    throw OdError(res);
  if (owner)
    copy->setOwnerId(owner->objectId());
  idMap.assign(OdDbIdPair(source.objectId(), copy->objectId(), true, primary, true));
  adjust(copy.get());
  copy->setOdDbObjectIdsInFlux();
  filer->defaultProcessReferences();
  return copy;
}

#endif
