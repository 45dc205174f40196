#include "kvnSelectionHandOver.h"

#include "IkvnAppProps.h"
#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "kvnSelectionAlgos.h"
#include "kvnTraversals.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbSelectionSet.h"

#include <QSet>

#include <utility>

namespace kvn {
namespace utils {
namespace db {

void announceSelection()
{
  IkvnAppProps* props = kvnFindService<IkvnAppProps>();
  if (!props || !props->setValue(OD_T("Vars/DidSelectEntities"), OdVariant(true), OD_T("bool")))
    return;
  if (IkvnServices* app = IkvnServices::instance())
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

namespace {

// Every visible model-space entity the algorithm takes, into a new set: the
// console may empty its working set in place when it is cleared.
template <class Algo, class... Args>
bool selectIntoNewSet(IkvnConsole* console, OdDbDatabase* pDb, Args&&... args)
{
  OdDbSelectionSetPtr result = OdDbSelectionSet::createObject(pDb);
  Algo algo(result.get(), std::forward<Args>(args)...);
  if (!traverseModelSpace(pDb, &algo, OdDb::kForRead))
    return false;
  OdDbSelectionSetPtr working = console->workingSelectionSet(pDb);
  if (!working.isNull() && working->numEntities() > 0)
    console->clearSelection(pDb);
  commitSelection(result.get(), console, true, pDb);
  return true;
}

bool onLockedLayer(const OdDbEntity* entity)
{
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(entity->layerId().openObject());
  return !layer.isNull() && layer->isLocked();
}

} // namespace

bool selectAllEntities(IkvnConsole* console, OdDbDatabase* pDb)
{
  if (!console || !pDb)
    return false;
  return selectIntoNewSet<SelectAllAlgo>(console, pDb);
}

bool invertSelection(IkvnConsole* console, OdDbDatabase* pDb)
{
  if (!console || !pDb)
    return false;
  QSet<OdDbStub*> ids;
  OdDbSelectionSetPtr working = console->workingSelectionSet(pDb);
  for (const OdDbObjectId& id : entityIdsOf(working.get()))
    ids.insert(id);
  // With nothing valid selected the inverse is every visible entity.
  selectIntoNewSet<InverseSelectionIdsAlgo>(console, pDb, std::move(ids));
  return true;
}

bool eraseSelectedEntities(IkvnConsole* console, OdDbDatabase* pDb, OdDbUserIO* pIO)
{
  if (!console || !pDb || !pIO)
    return false;
  OdDbSelectionSetPtr working = console->workingSelectionSet(pDb);
  IkvnViewSystem* views = getViewSystem();
  if (working.isNull() || working->numEntities() == 0 || !views)
    return false;
  views->setSelectionDisplay(false, 0);
  const OdDbObjectIdArray members = working->objectIdArray();
  console->clearSelection(pDb);
  for (const OdDbObjectId& id : members)
  {
    if (!id.isValid() || id.isErased())
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForWrite));
    if (entity.isNull() || onLockedLayer(entity.get()))
      continue;
    entity->erase();
  }
  return true;
}

} // namespace db
} // namespace utils
} // namespace kvn
