#include "kvnSelectionHandOver.h"

#include "IkvnAppProps.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"

namespace kvn {
namespace utils {
namespace db {

void announceSelection()
{
  IkvnAppProps* props = kvnFindService<IkvnAppProps>();
  if (!props || !props->setValue(OD_T("Vars/DidSelectEntities"), OdVariant(true), OD_T("bool")))
    return;
  if (IkvnApplication* app = getApplication())
    app->broadcastRefresh(QStringLiteral("<event-refresh:appvar_changed>"), QStringLiteral("didselectentities"), 0);
}

void commitSelection(OdDbSelectionSet* set, IkvnConsole* console, bool notify, OdDbDatabase* pDb)
{
  if (!set || !console || !pDb)
    return;
  console->setWorkingSelectionSet(pDb, set);
  if (IkvnViewSystem* views = getViewSystem())
    views->selectionChangeBracket(true);
  console->refreshSelection(pDb);
  if (notify)
    announceSelection();
}

bool clearWorkingSelection(IkvnConsole* console, OdDbDatabase* pDb)
{
  if (!console || !pDb)
    return false;
  OdDbSelectionSetPtr set = console->workingSelectionSet(pDb);
  if (!set.isNull() && set->numEntities() > 0)
    console->clearSelection(pDb);
  return true;
}

} // namespace db
} // namespace utils
} // namespace kvn
