#ifndef KVN_WBLOCK_COPIES_H
#define KVN_WBLOCK_COPIES_H
// Wblock copies of a site entity: into another drawing, and without one.
#include "kvnCloneCopies.h"

#include "OdDbIdMapping.h"
#include "OdError.h"

// The entity wblock-copied from its drawing into the model space of other,
// open for read; null when the clone maps no copy.
template <class Entity>
OdSmartPtr<Entity> kvnWblockCopied(const OdSmartPtr<Entity>& entity, OdDbDatabase* other)
{
  OdDbObjectId copy;
  if (!kvnWblockCopyOf(entity->database(), entity->objectId(), other, copy) || copy.isNull())
    return OdSmartPtr<Entity>();
  return copy.safeOpenObject();
}

// A new object of the class, in no drawing, wblock-cloned with no destination
// drawing: the code of the error thrown, or eOk when the clone went ahead.
template <class Entity>
OdResult kvnWblockCloneWithoutDestination()
{
  OdDbIdMappingPtr noDestination = OdDbIdMapping::createObject();
  try
  {
    Entity::createObject()->wblockClone(*noDestination, nullptr, true);
  }
  catch (const OdError& e)
  {
    return e.code();
  }
  return eOk;
}

#endif
