/*
 * Walks all block table records of a drawing and hides, shows or erases the help entities found
 * there, counting those changed and those passed over. The console commands and the public
 * functions lead into one walk, which differs only by its action. The changes sit between begin()
 * and release() of one DbStateGuard; selection notices, the message about skipped entities and the
 * redraw follow the release. An OdError ends a hide or show quietly, while an erase hands it to
 * the caller.
 */
#include "kvnHLShowHide.h"

#include "kvnDbHelpEntity.h"
#include "kvnHLCreators.h"
#include "kvnSelectionHandOver.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"

#include <QCoreApplication>

namespace HL {

namespace {

enum class Action
{
  Hide,
  Show,
  Erase
};

OdDbDatabase* databaseOf(OdEdCommandContext* context)
{
  return context ? OdDbDatabase::cast(context->baseDatabase()).get() : nullptr;
}

HelpEntityWalk walk(OdDbDatabase* db, Action action)
{
  HelpEntityWalk result;
  if (!db)
    return result;
  IkvnConsole* console = getConsole();
  OdDbSelectionSetPtr selection = console ? console->workingSelectionSet(db) : OdDbSelectionSetPtr();
  bool selectionChanged = false;
  kvn::utils::db::LayerLocks layers;
  DbStateGuard guard(db);
  guard.begin();
  try
  {
    OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr b = blocks->newIterator(); !b->done(); b->step())
    {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(b->getRecordId().openObject());
      if (block.isNull())
        continue;
      for (OdDbObjectIteratorPtr e = block->newIterator(); !e->done(); e->step())
      {
        const OdDbObjectId id = e->objectId();
        const bool selected = !selection.isNull() && selection->numEntities() && selection->isMember(id);
        // Erase takes selected objects out before the help entity test, so ordinary entities leave
        // the selection too. remove() stands left of || so that it still runs once the flag is
        // true.
        if (action == Action::Erase && selected)
          selectionChanged = selection->remove(id) || selectionChanged;
        OdDbEntityPtr entity = e->entity();
        if (entity.isNull() || !isHelpEntity(entity.get()))
          continue;
        if (layers.locked(entity))
        {
          ++result.skipped;
          continue;
        }
        try
        {
          entity->upgradeOpen();
          if (action == Action::Erase)
            entity->erase(true);
          else
            entity->setVisibility(action == Action::Show ? OdDb::kVisible : OdDb::kInvisible, true);
        }
        catch (const OdError&)
        {
          // An entity that refuses the change is counted and the walk goes on. When hiding, it
          // also stays selected, because the removal below is not reached.
          ++result.skipped;
          continue;
        }
        // Hiding drops an entity from the selection only after the change worked, so a help entity
        // on a locked layer stays selected.
        if (action == Action::Hide && selected)
          selectionChanged = selection->remove(id) || selectionChanged;
        ++result.changed;
      }
    }
  }
  catch (...)
  {
    // On a failure the selection may already have lost members, so the console is told before the
    // exception goes on.
    guard.release();
    if (selectionChanged && console)
      console->workingSelectionChanged(db);
    throw;
  }
  guard.release();
  if (console)
  {
    if (selectionChanged)
      console->workingSelectionChanged(db);
    if (result.skipped)
      console->printLine(OdString::fromQString(QCoreApplication::translate(
                             "HL", "%n help entities on locked layers were left as they are", nullptr,
                             int(result.skipped))),
                         0);
  }
  if (result.changed)
  {
    if (console)
      console->notifyEntitiesChanged(nullptr);
    if (IkvnViewSystem* views = getViewSystem())
      if (IkvnView* view = views->viewOfDatabase(db, 0, 0, false))
        view->redrawAll();
  }
  return result;
}

} // namespace

HelpEntityWalk setHelpEntitiesVisible(OdDbDatabase* db, bool show)
{
  try
  {
    return walk(db, show ? Action::Show : Action::Hide);
  }
  catch (const OdError&)
  {
    // The counts gathered up to the error go with the walk's local result; the caller gets 0 and
    // 0.
    return HelpEntityWalk();
  }
}

HelpEntityWalk setHelpEntitiesVisible(OdEdCommandContext* context, bool show)
{
  return setHelpEntitiesVisible(databaseOf(context), show);
}

HelpEntityWalk deleteHelpEntities(OdDbDatabase* db) { return walk(db, Action::Erase); }

HelpEntityWalk deleteHelpEntities(OdEdCommandContext* context) { return deleteHelpEntities(databaseOf(context)); }

} // namespace HL

void _hlhide_func(OdEdCommandContext* pCmdCtx) { HL::setHelpEntitiesVisible(pCmdCtx, false); }
void _hlshow_func(OdEdCommandContext* pCmdCtx) { HL::setHelpEntitiesVisible(pCmdCtx, true); }
void _hldele_func(OdEdCommandContext* pCmdCtx) { HL::deleteHelpEntities(pCmdCtx); }
