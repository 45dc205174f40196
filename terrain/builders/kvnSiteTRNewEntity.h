#ifndef KVN_SITE_TR_NEW_ENTITY_H
#define KVN_SITE_TR_NEW_ENTITY_H

// A new site object made by a command.
#include "kvnTerrainCommandSupport.h"

#include "OdDbEntity.h"

// A new Entity for the drawing db: its defaults and unit the drawing's, and
// the traits of traitsFrom (the previous one of a multi insert) when given.
template <class Entity>
OdSmartPtr<Entity> kvnNewSiteEntity(OdDbDatabase* db, const OdDbEntity* traitsFrom)
{
  OdSmartPtr<Entity> entity = Entity::createObject();
  entity->setDatabaseDefaults(db);
  entity->resetUnits(db);
  kvnCopyEntityTraits(entity, traitsFrom);
  return entity;
}

#endif
