#ifndef KVN_SITE_CONSOLE_POST_H
#define KVN_SITE_CONSOLE_POST_H

// A command about a site object posted on the console, to run once the
// current one ends: the command's text (ending in a space), then the object's
// reference. Nothing without an id, an application or a console.
#include "IkvnConsole.h"
#include "OdDbObject.h"
#include "IkvnDrawingIdentity.h"

#include <QString>

inline void kvnPostObjectCommand(const OdDbObject& object, const QString& command)
{
  if (!object.objectId().isValid())
    return;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnConsole* console = getConsole();
  if (!app || !console)
    return;
  console->postCommand(command + app->objectReference(object.objectId()), object.database());
}

#endif
