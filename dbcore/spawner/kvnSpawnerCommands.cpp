// "spawner", "setautorecomputespawners" and the three "xAssetsSpawner"
// commands: "spawner_recompute_all", "spawner_auto_recompute_do_enable" and
// "spawner_auto_recompute_do_disable".
#include "kvnBlockInsertion.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnSpawnerCommandSet.h"

#include "IkvnConsole.h"

#include "OdDbBlockTableRecord.h"
#include "OdEdCommandContext.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QCoreApplication>

namespace {

// Looks the text up in the "kvnSpawnerCommands" translation context; Qt hands back the source text
// when no translation is loaded.
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnSpawnerCommands", text));
}

// Gives the commands a context whose database is known to be non-null, or throws. A null context
// fails the cast too and is reported with a null class.
OdDbCommandContext* dbContextOf(OdEdCommandContext* context)
{
  OdDbCommandContext* db = dynamic_cast<OdDbCommandContext*>(context);
  if (!db)
    throw OdError_NotThatKindOfClass(context ? context->isA() : nullptr, OdDbCommandContext::desc());
  if (!db->database())
    throw OdError(eNoDatabase);
  return db;
}

// Keywords and cancels end these commands quietly.
template <class F>
void quietly(F action)
{
  // Only these two exception types stop here; an error of another kind still reaches the caller of
  // the command.
  try
  {
    action();
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdCancel&)
  {
  }
}

} // namespace

void kvnCmdAssetsSpawnerRecomputeAll::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dbContextOf(pCmdCtx);
  OdDbDatabase* pDb = context->database();
  quietly([&] {
    try
    {
      // A returned failure is thrown so that it meets the same handler as an error raised inside
      // the recalculation.
      const OdResult res = kvnDbAssetsSpawner::recalculateAllAssetsSpawners(pDb);
      if (res != eOk)
        throw OdError(res);
    }
    catch (const OdError& e)
    {
      // A refused spawner keeps its instances; the reason is the only line.
      if (e.code() != eFailedToEvaluate && context->userIO())
        context->userIO()->putString(e.description());
    }
  });
}

void kvnCmdAssetsSpawnerAutoRecomputeDoEnable::executeCommand(OdEdCommandContext* pCmdCtx)
{
  // Called for its checks alone: the switch takes no database, so the context is not needed
  // afterwards.
  dbContextOf(pCmdCtx);
  quietly([] { kvnDbAssetsSpawner::setAutoRecomputeSpawners(true); });
}

void kvnCmdAssetsSpawnerAutoRecomputeDoDisable::executeCommand(OdEdCommandContext* pCmdCtx)
{
  dbContextOf(pCmdCtx);
  quietly([] { kvnDbAssetsSpawner::setAutoRecomputeSpawners(false); });
}

void _spawner_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dbContextOf(pCmdCtx);
  OdDbDatabase* pDb = context->database();
  OdDbUserIO* io = context->dbUserIO();
  if (!io)
    throw OdError(eNoDatabase);
  OdDbSelectionSetPtr selection;
  try
  {
    selection = io->select(tr("Select Boundary Entity:"), 0);
  }
  catch (const OdEdEmptyInput&)
  {
    // Pressing Enter without picking ends the command before anything is created.
    return;
  }
  // Keeps just the ids that open for read, so an entity erased since the selection is not
  // associated.
  OdDbObjectIdArray kept;
  if (!selection.isNull())
    for (const OdDbObjectId& id : selection->objectIdArray())
      if (!id.openObject(OdDb::kForRead).isNull())
        kept.append(id);
  // Leaving before the spawner is made keeps a spawner without boundaries out of the drawing.
  if (kept.isEmpty())
    return;
  OdDbBlockTableRecordPtr space = insertionSpaceId(pDb).safeOpenObject(OdDb::kForWrite);
  kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::createObject();
  spawner->setDatabaseDefaults(pDb);
  space->appendOdDbEntity(spawner);
  // Entities are associated after the append, when the spawner already has its object id and
  // database; kvnSpawnerLink::createFor keeps the same order.
  for (const OdDbObjectId& id : kept)
    spawner->addAssociatedEntity(id);
}

void _setautorecomputespawners_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dbContextOf(pCmdCtx);
  OdEdUserIO* io = context->userIO();
  if (!io)
    throw OdError(eNoDatabase);
  // The present setting becomes the default answer, so accepting the prompt unchanged is meant to
  // keep it.
  const bool current = kvnDbAssetsSpawner::autoRecomputeSpawners();
  const OdString answer =
    io->getString(tr("Enable Spawners Auto-Recompute on source entity change [True/False]"), 0,
                  current ? tr("True") : tr("False"));
  const QString lower = answer.toQString().toLower();
  // The answer is compared in lower case with the translated word, or with "1"; everything else
  // switches off. Untranslated, "TRUE" becomes "true" and switches on, while "yes" switches off.
  const bool on = lower == tr("true").toQString().toLower() || lower == QLatin1String("1");
  kvnDbAssetsSpawner::setAutoRecomputeSpawners(on);
}
