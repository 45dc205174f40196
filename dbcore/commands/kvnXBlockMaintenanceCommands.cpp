/*
 * Implements five drawing commands over xBlocks and the chooser that one of them asks for its
 * files. The command functions take the command context, get the drawing and the prompt from it,
 * and hand the real work to the xBlock class, its manager, the drop helper or the generation tool.
 * The commands share no state with each other; the only thing kept between calls is the
 * replaceable file chooser.
 */
#include "kvnXBlockMaintenanceCommands.h"
#include "kvnImportCommands.h"

#include "kvnDbXBlock.h"
#include "kvnDrawingHelpers.h"
#include "kvnDropOnSurface.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnXBlocksGenerationTool.h"

#include "IkvnDrawingUnits.h"
#include "IkvnMainWindow.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGePlane.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMainWindow>

using kvn::utils::DatabaseTransactionScope;

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnXBlockMaintenanceCommands", text); }

// The result is a plain pointer that holds no reference, so it is good only while the context
// keeps its database. It is null without a context or when the base database is of another class,
// and callers test for that.
OdDbDatabase* commandDatabase(OdEdCommandContext* context)
{
  return context ? OdDbDatabase::cast(context->baseDatabase()).get() : nullptr;
}

// The xBlock an object is or shows; null for anything else.
kvnDbXBlockPtr xBlockOf(const OdDbObjectId& id)
{
  OdDbObjectPtr object = id.openObject();
  if (object.isNull())
    return kvnDbXBlockPtr();
  // An xBlock picked itself is taken as it is; only a block reference needs the manager to find
  // the xBlock behind it.
  if (kvnDbXBlockPtr block = kvnDbXBlock::cast(object.get()))
    return block;
  if (object->isKindOf(OdDbBlockReference::desc()))
    return kvnOdDbXBlocksManager::getxBlockFromReference(id);
  return kvnDbXBlockPtr();
}

} // namespace

kvnPackageChooser& xBlockFixPackageChooser()
{
  // Built on the first call and then kept. Because the function returns a reference, assigning to
  // the result replaces the way files are asked for in later calls too.
  static kvnPackageChooser chooser = [](const QString& caption) {
    QString typed;
    // When the path was asked for as typed input, no dialog follows. An empty typed path becomes
    // an empty list, which ends the command just as a dismissed dialog does.
    if (kvnAskTypedFilePath(caption, typed))
      return typed.isEmpty() ? QStringList() : QStringList{typed};
    IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
    return QFileDialog::getOpenFileNames(app ? app->mainWindow() : nullptr, caption, QString(),
                                         QStringLiteral("*.kvnObj"));
  };
  return chooser;
}

// Repeats select and bind until the selection is cancelled, empty or null. Each round has its own
// transaction, committed before the next prompt, so leaving at a later prompt keeps what earlier
// rounds bound.
void _bindmultiblock_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  OdDbUserIO* io = pCmdCtx ? OdDbUserIO::cast(pCmdCtx->userIO()).get() : nullptr;
  if (!db || !io)
    return;
  // Every selected block is bound for these five types in this order, whatever the order of the
  // enum.
  static const kvnDbXBlock::RepresentationType kOrder[] = {kvnDbXBlock::kCAD2D, kvnDbXBlock::kCAD3D,
                                                           kvnDbXBlock::kRender3D, kvnDbXBlock::kArtistic2D,
                                                           kvnDbXBlock::kNavigation3D};
  for (;;)
  {
    OdDbSelectionSetPtr selection;
    try
    {
      selection = io->select(OD_T("Select Multi Representation Objects:"));
    }
    catch (const OdEdCancel&)
    {
      return;
    }
    catch (const OdEdEmptyInput&)
    {
      return;
    }
    if (selection.isNull())
      return;
    DatabaseTransactionScope transaction(db, true);
    for (const OdDbObjectId& id : selection->objectIdArray())
    {
      kvnDbXBlockPtr block = xBlockOf(id);
      // One wrong object in the selection is reported and skipped; the others of the same round
      // are still bound.
      if (block.isNull())
      {
        io->putError(OD_T("Not a Multi Representation Block Object!"));
        continue;
      }
      for (kvnDbXBlock::RepresentationType type : kOrder)
        block->bindXRef(type);
    }
    transaction.commit();
  }
}

void _setmultiblocksrepresentation_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  if (!db || !io)
    return;
  QStringList names;
  // The choices come from the type values 0 up to kRepresentations - 1, so the enum must stay
  // without gaps. For two names A and B the prompt would end in "[A/B]".
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
    names << kvnOdDbXBlocksManager::rptToString(kvnDbXBlock::RepresentationType(r)).toQString();
  const QString prompt = tr("Select a representation type") + QStringLiteral(" [") + names.join(QLatin1Char('/')) +
                         QLatin1Char(']');
  OdString answer;
  try
  {
    answer = io->getString(OdString::fromQString(prompt));
  }
  catch (const OdEdEmptyInput&)
  {
    return;
  }
  // Empty input can arrive as an exception or as an empty string; either way the current
  // representation stays.
  if (answer.isEmpty())
    return;
  kvnOdDbXBlocksManager::setCurrentRepresentationType(db, kvnOdDbXBlocksManager::rptFromString(answer), 0);
}

void _relocatexblocks_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  const kvnDropView seen = dropViewOf(db);
  if (!seen.view)
    return;
  // Collected in full before anything moves. The inner scope closes the block table and its
  // records before the references are changed.
  OdDbObjectIdArray references;
  {
    OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    {
      OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(it->getRecordId().openObject().get());
      // The marker may stand anywhere in the name, since find gives its position or -1: a name
      // "A_kvnDbXBlock_1" gives 1 and is taken.
      if (record.isNull() || record->getName().find(OD_T("_kvnDbXBlock_")) < 0)
        continue;
      OdDbObjectIdArray direct;
      // Direct references only, yet a direct reference may itself lie inside another block's
      // definition, which is why the owner is tested below.
      record->getBlockReferenceIds(direct, true, false);
      references.append(direct);
    }
  }
  if (references.isEmpty())
    return;
  // Only the references placed in a space move; those inside other blocks stay.
  dropBlockReferencesOnSurface(db, references, seen, [](const OdDbBlockReference& reference) {
    OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(reference.ownerId().openObject().get());
    return !owner.isNull() && owner->isLayout();
  });
}

// Works without a drawing or a prompt: the unit then falls back to metres and errors go
// unreported.
void _xblockfix_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  const QStringList files = xBlockFixPackageChooser()(tr("Select one or multiple xBlock files to reset"));
  if (files.isEmpty())
    return;
  IkvnDrawingUnits* app = kvnFindService<IkvnDrawingUnits>();
  // The drawing's unit is used only when both the drawing and the units service are there. The
  // same unit and a scale of 1.0 are then entered for all five representation types and used for
  // every file.
  const OdDb::UnitsValue unit = db && app ? kvnDrawingUnit(db) : OdDb::kUnitsMeters;
  QMap<kvnDbXBlock::RepresentationType, OdDb::UnitsValue> units;
  QMap<kvnDbXBlock::RepresentationType, double> scales;
  for (kvnDbXBlock::RepresentationType r : {kvnDbXBlock::kCAD2D, kvnDbXBlock::kArtistic2D, kvnDbXBlock::kCAD3D,
                                            kvnDbXBlock::kNavigation3D, kvnDbXBlock::kRender3D})
  {
    units.insert(r, unit);
    scales.insert(r, 1.0);
  }
  for (const QString& file : files)
  {
    // The try block sits inside the loop so that a file that fails is reported and the remaining
    // files are still handled.
    try
    {
      kvnDbXBlock::resetModelIdentities(OdString::fromQString(file), &units, &scales);
    }
    catch (const OdError& e)
    {
      if (io)
        io->putError(e.description());
    }
  }
}

void _xblockstool_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = OdDbCommandContext::cast(pCmdCtx);
  if (context.isNull() || !context->database())
    return;
  // The smart pointer adds its own reference to the database for the call.
  kvnXBlocksGenerationTool::showDialog(OdDbDatabasePtr(context->database()));
}
