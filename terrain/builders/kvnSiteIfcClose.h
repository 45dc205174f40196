#ifndef KVN_SITE_IFC_CLOSE_H
#define KVN_SITE_IFC_CLOSE_H

// The close of a site entity in the default IFC project that keeps itself up
// to date: the parent's close first; then, outside a drawing's load, the
// project's close hook; then the entity's own update when a modified entity
// open for write closes in a drawing, outside an undo and an id exchange.
// Defines Entity::subClose (declared by the entity); the parent's result is
// returned.
#include "OdDbDatabase.h"

#define KVN_SITE_IFC_CLOSE_UPDATING(Entity, Parent)                                                    \
  OdResult Entity::subClose()                                                                          \
  {                                                                                                    \
    const OdResult res = Parent::subClose();                                                           \
    OdDbDatabase* db = database();                                                                     \
    if (db && !db->isDatabaseLoading())                                                                \
      ifcClosed(isUndoing());                                                                          \
    if (isModified() && isWriteEnabled() && db && !isUndoing() && !isOdDbObjectIdsInFlux())            \
      updateModifiedEntity();                                                                          \
    return res;                                                                                        \
  }

#endif
