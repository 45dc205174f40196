#ifndef KVN_SELECTION_COMMAND_FRAME_H
#define KVN_SELECTION_COMMAND_FRAME_H

// The frame every selection command body runs in: the command's drawing and
// the console, and every exception ending the command quietly.
//
//   void _select_all_func(OdEdCommandContext* pCmdCtx)
//   {
//     runQuietly(pCmdCtx, [](const CommandScope& scope) { ... scope.db, scope.console ... });
//   }
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QObject>

namespace kvn {
namespace selection {

inline OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// The command's drawing and the console; the command ends without either.
struct CommandScope
{
  OdDbCommandContextPtr context;
  OdDbDatabasePtr db;
  IkvnConsole* console = nullptr;

  explicit CommandScope(OdEdCommandContext* pCmdCtx)
  {
    context = OdDbCommandContext::cast(pCmdCtx);
    if (context.isNull())
      throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
    db = context->database();
    console = getConsole();
    if (db.isNull() || !console)
      throw OdEdCancel();
  }
  // The drawing's working selection set; a new empty one when the console
  // keeps none.
  OdDbSelectionSetPtr workingSet() const
  {
    OdDbSelectionSetPtr set = console->workingSelectionSet(db.get());
    return set.isNull() ? OdDbSelectionSet::createObject(db.get()) : set;
  }
  OdDbUserIO* io() const { return context->dbUserIO(); }
  void say(const OdString& text) const
  {
    if (context->userIO())
      context->userIO()->putString(text);
  }
};

// Every exception ends the command quietly; what was committed stays.
template <class Body>
void runQuietly(OdEdCommandContext* pCmdCtx, Body body)
{
  try
  {
    CommandScope scope(pCmdCtx);
    body(scope);
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdCancel&)
  {
  }
  catch (...)
  {
  }
}

inline void showSelectionChange(bool display)
{
  if (IkvnViewSystem* views = getViewSystem())
    views->setSelectionDisplay(display, 0);
}

} // namespace selection
} // namespace kvn

#endif
