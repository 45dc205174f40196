/*
 * Places references of a block one after another by dragging, in the space the user is working in.
 * Each pass appends a reference, lets the drag tracker move it, and reads its final transform back
 * as the start of the next pass. An empty answer to the drag can instead run a restart command
 * once the space record is closed.
 */
#include "kvnBlockInsertion.h"

#include "IkvnConsole.h"
#include "kvnXDragTracker.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbViewport.h"
#include "OdEdCommandContext.h"
#include "OdError.h"

OdDbObjectId insertionSpaceId(OdDbDatabase* database)
{
  if (!database)
    return OdDbObjectId();
  const OdDbObjectId space = database->currentSpaceId();
  if (space == database->getPaperSpaceId())
  {
    // Viewport number 1 is the paper sheet itself. A higher number means the user works inside a
    // floating viewport on the layout, so the insertion belongs to model space although the
    // current space is paper.
    OdDbViewportPtr viewport = OdDbViewport::cast(database->activeViewportId().openObject());
    if (!viewport.isNull() && viewport->number() > 1)
      return database->getModelSpaceId();
  }
  return space;
}

void insertBlockInstances(OdEdCommandContext* context, const OdDbObjectId& blockId, OdGeMatrix3d& transform,
                          const QString& restartCommand, bool repeat)
{
  OdDbCommandContextPtr dbContext = OdDbCommandContext::cast(context);
  if (dbContext.isNull())
    throw OdError_NotThatKindOfClass(context ? context->isA() : nullptr, OdDbCommandContext::desc());
  OdDbDatabase* db = dbContext->database();
  bool restart = false;
  {
    OdDbBlockTableRecordPtr space = insertionSpaceId(db).safeOpenObject(OdDb::kForWrite);
    for (;;)
    {
      OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
      reference->setDatabaseDefaults(db);
      reference->setBlockTableRecord(blockId);
      reference->setBlockTransform(transform);
      // The reference needs its object id before the drag, because the tracker is handed the id.
      // Releasing the pointer on the next line closes the reference first.
      const OdDbObjectId id = space->appendOdDbEntity(reference);
      reference.release();
      OdDbObjectIdArray created;
      created.append(id);
      bool emptyInput = false;
      if (!dragToInsertionPoint(context, id, created, emptyInput))
      {
        restart = emptyInput && !restartCommand.isEmpty();
        break;
      }
      OdDbBlockReferencePtr placed = OdDbBlockReference::cast(id.openObject());
      // transform is the caller's variable, so the last placement also reaches the caller, and a
      // repeated insertion starts with the scale and rotation just used.
      if (!placed.isNull())
        transform = placed->blockTransform();
      if (!repeat)
        break;
    }
  }
  // The insertion space is released before the restarted command opens it.
  if (restart)
    if (IkvnConsole* console = getConsole())
      console->runMacro(restartCommand, false, db, false);
}

void kvn::utilities::commandEx::continueBlockInsert(OdEdCommandContext* context, OdDbObjectId blockId,
                                                   OdGeMatrix3d transform, const QString& restartCommand, bool repeat)
{
  insertBlockInstances(context, blockId, transform, restartCommand, repeat);
}
