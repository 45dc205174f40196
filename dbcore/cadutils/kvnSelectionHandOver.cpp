/*
 * Hands finished selections to the console and runs the whole-drawing commands: select all, invert
 * and erase. New selections are built in a separate set, the old working set is cleared, and
 * commitSelection then installs the new one, refreshes and announces it. Locked layers are
 * respected when erasing and when reducing a set to its editable members, with LayerLocks
 * remembering each layer's state for one pass.
 */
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

#include "OdEdUserIO.h"

#include <QObject>
#include <QSet>

#include <utility>

namespace kvn {
namespace utils {
namespace db {

// The refresh is broadcast only after the variable was really set, so listeners are not told of a
// change that did not happen.
void announceSelection()
{
  IkvnAppProps* props = kvnFindService<IkvnAppProps>();
  if (!props || !props->setValue(OD_T("Vars/DidSelectEntities"), OdVariant(true), OD_T("bool")))
    return;
  if (IkvnServices* app = IkvnServices::instance())
    app->broadcastRefresh(QStringLiteral("<event-refresh:appvar_changed>"), QStringLiteral("didselectentities"));
}

// The set is installed before the refresh is requested, and the announcement comes last so that
// listeners react to the new selection. Any missing argument except notify makes the call do
// nothing.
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

// True means that a console and a drawing were given, not that something was cleared; an empty
// selection is left alone.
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
  // The old selection is touched only after a successful walk, so a failed one leaves it as it
  // was.
  if (!traverseModelSpace(pDb, &algo, OdDb::kForRead))
    return false;
  OdDbSelectionSetPtr working = console->workingSelectionSet(pDb);
  if (!working.isNull() && working->numEntities() > 0)
    console->clearSelection(pDb);
  commitSelection(result.get(), console, true, pDb);
  return true;
}

} // namespace

// Neighbouring entities often share a layer, so the last answer is tried before the map. A layer
// that cannot be opened counts as unlocked, and that answer is remembered too.
bool LayerLocks::locked(const OdDbEntity* entity)
{
  OdDbStub* layerId = entity->layerId();
  if (m_pLast && m_last == layerId)
    return *m_pLast;
  auto found = m_locked.find(layerId);
  if (found == m_locked.end())
  {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(OdDbObjectId(layerId).openObject());
    found = m_locked.emplace(layerId, !layer.isNull() && layer->isLocked()).first;
  }
  m_last = layerId;
  m_pLast = &found->second;
  return found->second;
}

// Only a null set gives a null result. Members that are invalid, erased or not entities skip the
// lock test and are carried over. lockedOut counts members, so a locked one with three selected
// parts adds 1.
OdDbSelectionSetPtr membersOffLockedLayers(const OdDbSelectionSet* set, unsigned& lockedOut)
{
  lockedOut = 0;
  if (!set)
    return OdDbSelectionSetPtr();
  OdDbSelectionSetPtr kept = OdDbSelectionSet::createObject(set->database());
  LayerLocks locks;
  for (const OdDbObjectId& id : set->objectIdArray())
  {
    if (id.isValid() && !id.isErased())
    {
      OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
      if (!entity.isNull() && locks.locked(entity.get()))
      {
        ++lockedOut;
        continue;
      }
    }
    // A member selected by parts is carried over path by path, never as a whole: two selected
    // edges give two paths and no plain id.
    const OdUInt32 parts = set->subentCount(id);
    if (parts == 0)
      kept->append(id);
    OdDbFullSubentPath path;
    for (OdUInt32 k = 0; k < parts; ++k)
      if (set->getSubentity(id, k, path))
        kept->append(path);
  }
  return kept;
}

void sayLockedLeftOut(OdDbUserIO* pIO, unsigned n)
{
  if (pIO && n > 0)
    pIO->putString(OdString::fromQString(
      QObject::tr("%1 object(s) on a locked layer left as they are.").arg(n)));
}

// Callers get a set in every case: a null input becomes an empty one tied to no drawing.
OdDbSelectionSetPtr editableMembers(OdDbUserIO* pIO, const OdDbSelectionSet* set)
{
  unsigned locked = 0;
  OdDbSelectionSetPtr kept = membersOffLockedLayers(set, locked);
  sayLockedLeftOut(pIO, locked);
  return kept.isNull() ? OdDbSelectionSet::createObject(nullptr) : kept;
}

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
  // The ids are copied out first because selectIntoNewSet clears the working set before it commits
  // the inverse.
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
  // The member list is taken before clearing, which may empty the working set in place. Clearing
  // before erasing keeps erased entities from staying selected.
  const OdDbObjectIdArray members = working->objectIdArray();
  console->clearSelection(pDb);
  LayerLocks locks;
  unsigned locked = 0;
  for (const OdDbObjectId& id : members)
  {
    if (!id.isValid() || id.isErased())
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
    if (entity.isNull())
      continue;
    // The lock is tested before opening for write, so locked entities are only counted. They
    // survive but are no longer selected, and the result is true even if every member was locked.
    if (locks.locked(entity.get()))
      ++locked;
    else if (OdDbObjectPtr writable = id.openObject(OdDb::kForWrite); !writable.isNull())
      writable->erase();
  }
  sayLockedLeftOut(pIO, locked);
  return true;
}

} // namespace db
} // namespace utils
} // namespace kvn
