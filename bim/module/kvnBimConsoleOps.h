#ifndef KVN_BIM_CONSOLE_OPS_H
#define KVN_BIM_CONSOLE_OPS_H

// What the BIM panels and the dimension pages ask of the console and the
// view system, in one place. Each operation finds its service afresh and
// does nothing (or answers null) when that is not registered.
//
//   OdDbDatabasePtr pDb = kvn::bim::ops::currentDatabase();
//   kvn::bim::ops::runCommandNow(pDb, QStringLiteral("dist"));
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"

#include <QString>

namespace kvn {
namespace bim {
namespace ops {

// The drawing the console works on; null when there is none. An object of
// another class raises not-that-kind-of-class.
inline OdDbDatabasePtr currentDatabase()
{
  IkvnConsole* console = getConsole();
  return console ? OdDbDatabasePtr(console->currentDatabase()) : OdDbDatabasePtr();
}

// The drawing's working selection set (null: the console's current drawing); null when it has none.
inline OdDbSelectionSetPtr workingSelectionSet(OdDbDatabase* pDb)
{
  IkvnConsole* console = getConsole();
  return console ? console->workingSelectionSet(pDb) : OdDbSelectionSetPtr();
}

// The set becomes the drawing's working selection.
inline void setWorkingSelectionSet(OdDbDatabase* pDb, OdDbSelectionSet* set)
{
  if (IkvnConsole* console = getConsole())
    console->setWorkingSelectionSet(pDb, set);
}

inline void clearSelection(OdDbDatabase* pDb)
{
  if (IkvnConsole* console = getConsole())
    console->clearSelection(pDb);
}

// Tells the console's listeners that the drawing's selection changed.
inline void refreshSelection(OdDbDatabase* pDb)
{
  if (IkvnConsole* console = getConsole())
    console->refreshSelection(pDb);
}

// Runs the command text in the drawing as if typed, without echo.
inline void runCommandNow(OdDbDatabase* pDb, const QString& command)
{
  if (IkvnConsole* console = getConsole())
    console->runCommandNow(command, false, pDb);
}

// false opens a bracket around a batch of selection changes, true closes it.
inline void selectionChangeBracket(bool close)
{
  if (IkvnViewSystem* views = getViewSystem())
    views->selectionChangeBracket(close);
}

// The drawing's views show its changed visibility and selection.
inline void updateViews(OdDbDatabase* pDb)
{
  if (IkvnViewSystem* views = getViewSystem())
    views->updateViews(pDb);
}

} // namespace ops
} // namespace bim
} // namespace kvn

#endif
