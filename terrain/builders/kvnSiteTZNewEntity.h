#ifndef KVN_SITE_TZ_NEW_ENTITY_H
#define KVN_SITE_TZ_NEW_ENTITY_H

// The new entity of a site command's run.
#include "kvnTerrainCommandSupport.h"

#include "OdSmartPtr.h"

class OdDbDatabase;

// A new entity of the kind with the drawing's defaults and units; in a multi
// insert it takes traitsFrom's traits (kvnCopyEntityTraits; none when null).
template <class Entity>
OdSmartPtr<Entity> kvnNewSiteEntity(OdDbDatabase* db, const Entity* traitsFrom)
{
  OdSmartPtr<Entity> entity = Entity::createObject();
  entity->setDatabaseDefaults(db);
  entity->resetUnits(db);
  kvnCopyEntityTraits(entity.get(), traitsFrom);
  return entity;
}

#endif
