#ifndef KVN_SITE_COMMAND_RUN_H
#define KVN_SITE_COMMAND_RUN_H

// What the site commands that draw their objects one spline after another
// share: the new object, the one left unfinished, and the insert mode kept
// from one run to the next.
#include "kvnTerrainCommandSupport.h"

#include "OdDbEntity.h"
#include "kvnOdDbSplineStaticEx.h"

#include <QSettings>
#include <QString>

#include <memory>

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

// The next object of a multi insert in object's place: a new Entity with its
// traits; object, finished, stays open for read only.
template <class Entity>
void kvnTakeNextSiteEntity(OdDbDatabase* db, OdSmartPtr<Entity>& object)
{
  OdSmartPtr<Entity> next = kvnNewSiteEntity<Entity>(db, object.get());
  if (object->isWriteEnabled())
    object->downgradeOpen();
  object = next;
}

// The object a run was drawing when it ended goes from the drawing; those
// finished before stay.
inline void kvnEraseUnfinishedEntity(OdDbEntity& entity)
{
  if (!entity.objectId().isValid() || entity.isErased())
    return;
  if (!entity.isWriteEnabled())
    entity.upgradeOpen();
  entity.erase(true);
}

// The insert mode kept under the command's settings section ("<section>/InsertMode"):
// read into mode (which stays without one), and kept for the next run.
inline void kvnLoadInsertMode(const QString& section, kvnOdDbSplineStaticEx::ToolBarInsertMode& mode)
{
  std::unique_ptr<QSettings> local;
  mode = kvnOdDbSplineStaticEx::ToolBarInsertMode(
    kvnCommandSettings(local).value(section + QStringLiteral("/InsertMode"), int(mode)).toInt());
}

inline void kvnSaveInsertMode(const QString& section, kvnOdDbSplineStaticEx::ToolBarInsertMode mode)
{
  std::unique_ptr<QSettings> local;
  kvnCommandSettings(local).setValue(section + QStringLiteral("/InsertMode"), int(mode));
}

#endif
