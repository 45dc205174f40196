#ifndef KVN_SITE_CONSOLE_POST_H
#define KVN_SITE_CONSOLE_POST_H

// A command about a site object posted on the console, to run once the
// current one ends: the command's text (ending in a space), then the object's
// reference. Nothing without an id, an application or a console, nor while
// the drawing's builds are held (the pass after rebuilds the object).
#include "IkvnConsole.h"
#include "OdDbObject.h"
#include "IkvnDrawingIdentity.h"
#include "kvnSiteBuildHold.h"

#include <QString>

inline void kvnPostObjectCommand(const OdDbObject& object, const QString& command)
{
  if (!object.objectId().isValid() || kvnSiteBuildHold::stateOf(object.database()) == kvnSiteBuildHold::State::kHeld)
    return;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnConsole* console = getConsole();
  if (!app || !console)
    return;
  console->postCommand(command + app->objectReference(object.objectId()), object.database());
}

// "InvalidateEntity" of an object that follows another's change (a patio its
// building's), queued to run after the current command; none while the
// drawing's builds are held or run their one pass, which rebuilds it.
inline void kvnQueueRebuildOf(const OdDbObjectId& id, OdDbDatabase* db)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnConsole* console = getConsole();
  if (!id.isValid() || !app || !console || kvnSiteBuildHold::stateOf(db) != kvnSiteBuildHold::State::kOpen)
    return;
  console->queueCommand(QStringLiteral("InvalidateEntity ") + app->objectReference(id), false, db, 0);
}

#endif
