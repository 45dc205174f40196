/*
 * Appends references to a block one at a time to the space the user works in and hands each to a
 * drag that settles its place. Both loops take the drawing from the command context and keep the
 * space open for write while they run. The reference is appended first because the drag is given
 * its object id. A drag that returns false ends the loop, and a restart macro runs only after
 * that.
 */
#include "kvnBlockInsertion.h"

#include "IkvnConsole.h"
#include "kvnPlaceModelPanel.h"
#include "kvnXDragTracker.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbViewport.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// A null database gives a null id, which safeOpenObject in the loops turns into an exception.
OdDbObjectId insertionSpaceId(OdDbDatabase* database)
{
  if (!database)
    return OdDbObjectId();
  const OdDbObjectId space = database->currentSpaceId();
  if (space == database->getPaperSpaceId())
  {
    // Viewport number 1 is the paper sheet itself, so only higher numbers mean work inside a
    // floating viewport: with number 2 active the result is the model space, with 1 it stays the
    // paper space.
    OdDbViewportPtr viewport = OdDbViewport::cast(database->activeViewportId().openObject());
    if (!viewport.isNull() && viewport->number() > 1)
      return database->getModelSpaceId();
  }
  return space;
}

namespace {

OdDbDatabase* commandDatabase(OdEdCommandContext* context)
{
  // A context of another kind, or a null one, throws here before anything is opened; isA() is
  // asked only of a non-null context.
  OdDbCommandContextPtr dbContext = OdDbCommandContext::cast(context);
  if (dbContext.isNull())
    throw OdError_NotThatKindOfClass(context ? context->isA() : nullptr, OdDbCommandContext::desc());
  return dbContext->database();
}

// A new reference to the block at the transform, appended to the space.
OdDbObjectId appendInstance(OdDbBlockTableRecord* space, const OdDbObjectId& blockId, const OdGeMatrix3d& transform)
{
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setDatabaseDefaults(space->database());
  reference->setBlockTableRecord(blockId);
  reference->setBlockTransform(transform);
  return space->appendOdDbEntity(reference);
}

void runRestartCommand(OdDbDatabase* db, const QString& restartCommand)
{
  if (IkvnConsole* console = getConsole())
    console->runMacro(restartCommand, false, db, false);
}

} // namespace

// transform is both start and result: after each successful drag it is read back from the placed
// reference, so with repeat the next instance starts from the last one's position and orientation.
void insertBlockInstances(OdEdCommandContext* context, const OdDbObjectId& blockId, OdGeMatrix3d& transform,
                          const QString& restartCommand, bool repeat)
{
  OdDbDatabase* db = commandDatabase(context);
  bool restart = false;
  {
    OdDbBlockTableRecordPtr space = insertionSpaceId(db).safeOpenObject(OdDb::kForWrite);
    for (;;)
    {
      const OdDbObjectId id = appendInstance(space, blockId, transform);
      OdDbObjectIdArray created;
      created.append(id);
      bool emptyInput = false;
      if (!dragToInsertionPoint(context, id, created, emptyInput))
      {
        // An empty input restarts the command only when one is named; a drag ended in another way
        // just stops the loop.
        restart = emptyInput && !restartCommand.isEmpty();
        break;
      }
      OdDbBlockReferencePtr placed = OdDbBlockReference::cast(id.openObject());
      if (!placed.isNull())
        transform = placed->blockTransform();
      if (!repeat)
        break;
    }
  }
  // The insertion space is released before the restarted command opens it.
  if (restart)
    runRestartCommand(db, restartCommand);
}

void insertBlockInstancesWithPanel(OdEdCommandContext* context, const OdDbObjectId& blockId,
                                   const OdGeMatrix3d& transform, const QString& restartCommand, bool multiInsert)
{
  OdDbDatabase* db = commandDatabase(context);
  bool restart = false;
  {
    OdDbBlockTableRecordPtr space = insertionSpaceId(db).safeOpenObject(OdDb::kForWrite);
    auto data = std::make_shared<ns_placemodelex::Data>();
    data->singleInsert = !multiInsert;
    ns_placemodelex::MagicPanel panel(db, data);
    panel.show();
    try
    {
      for (;;)
      {
        const OdDbObjectId id = appendInstance(space, blockId, transform);
        OdDbObjectIdArray created;
        created.append(id);
        bool emptyInput = false;
        if (!dragToInsertionPointWithPanel(context, id, created, emptyInput, data, &panel))
        {
          restart = emptyInput && !restartCommand.isEmpty();
          break;
        }
        // Read after the drag from the data shared with the panel, so a switch made while dragging
        // already counts for the instance just placed.
        if (data->singleInsert)
          break;
      }
    }
    catch (const OdError& error)
    {
      // restart is still false here, since it is set only right before leaving the loop, so no
      // macro follows an error.
      if (context->userIO())
        context->userIO()->putError(error.description());
      if (IkvnConsole* console = getConsole())
        console->commandInterrupted(db);
    }
    catch (const std::exception& error)
    {
      if (context->userIO())
        context->userIO()->putError(OdString::fromQString(QString::fromLocal8Bit(error.what())));
      if (IkvnConsole* console = getConsole())
        console->commandInterrupted(db);
    }
  }
  if (restart)
    runRestartCommand(db, restartCommand);
}

void kvn::utilities::commandEx::continueBlockInsert(OdEdCommandContext* context, OdDbObjectId blockId,
                                                   OdGeMatrix3d transform, const QString& restartCommand, bool repeat)
{
  insertBlockInstances(context, blockId, transform, restartCommand, repeat);
}
