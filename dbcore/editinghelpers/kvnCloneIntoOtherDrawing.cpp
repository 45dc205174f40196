/*
 * Copies an object across drawings by writing it to a wblock-clone filer and reading it back in
 * the mapping's destination database. The mapping records the pair, and a repeated call for the
 * same source stops there.
 */
#include "kvnCloneIntoOtherDrawing.h"

#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdRxClass.h"

bool kvnCloneObjectIntoOtherDrawing(const OdDbObject* source, OdDbIdMapping& idMap, OdDbObject* owner, bool primary,
                                    OdDbObjectPtr& copy, const std::function<void(OdDbObject& copy)>& prepare)
{
  source->assertReadEnabled();
  copy = OdDbObjectPtr();
  OdDbDatabase* dest = idMap.destDb();
  if (!dest)
    throw OdError(eNoDatabase);
  if (dest == source->database())
    return false;
  OdDbIdPair pair(source->objectId());
  if (idMap.compute(pair) && (pair.isCloned() || !pair.value().isNull()))
    return true;
  OdDbObjectPtr result = OdDbObject::cast(source->isA()->create());
  if (result.isNull())
    throw OdError(eNotApplicable, L"the class " + source->isA()->name() + L" cannot be cloned");
  dest->addOdDbObject(result);
  OdDbWblockCloneFilerPtr filer = OdDbWblockCloneFiler::createObject(&idMap);
  source->dwgOut(filer);
  // Writing left the filer at its end, so the read has to start again from the beginning.
  filer->seek(0, OdDb::kSeekFromStart);
  const OdResult res = result->dwgIn(filer);
  if (res != eOk)
    throw OdError(res);
  if (owner)
    result->setOwnerId(owner->objectId());
  // Recorded before the references are processed, so that a reference leading back to this source
  // finds its pair.
  idMap.assign(OdDbIdPair(source->objectId(), result->objectId(), true, primary, true));
  if (prepare)
    prepare(*result);
  result->setOdDbObjectIdsInFlux();
  filer->defaultProcessReferences();
  copy = result;
  return true;
}
