// The commands on ordinary blocks. Each changes the drawing inside one
// transaction: a cancel or an error leaves the drawing as it was.
#include "kvnBlockCommands.h"
#include "kvnSafeRemoval.h"

#include "kvnCommandHelpers.h"
#include "kvnDbXBlock.h"
#include "kvnDrawingHelpers.h"
#include "kvnDropOnSurface.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSelectionHandOver.h"

#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbIdMapping.h"
#include "OdDbObjectIterator.h"
#include "OdDbSelectionSet.h"
#include "OdDbXRefMan.h"
#include "OdRxClass.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGePlane.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

using kvn::utils::DatabaseTransactionScope;

namespace {

// The context string is part of the translation lookup key, so changing it makes the prompts fall
// back to the untranslated text.
QString tr(const char* text) { return QCoreApplication::translate("kvnBlockCommands", text); }
OdString trOd(const char* text) { return OdString::fromQString(tr(text)); }

OdDbDatabase* commandDatabase(OdEdCommandContext* context)
{
  // The result is a raw pointer that the caller doesn't own. It is null without a context or when
  // the base database is of another kind, and the callers test for that.
  return context ? OdDbDatabase::cast(context->baseDatabase()).get() : nullptr;
}

// Unlike commandDatabase, this never returns null: a missing or unsuitable user IO ends the
// command with an exception, so callers use the result unchecked.
OdDbUserIO* dbUserIO(OdEdCommandContext* context)
{
  OdDbUserIO* io = context ? OdDbUserIO::cast(context->userIO()).get() : nullptr;
  if (!io)
    throw OdError(eNotApplicable);
  return io;
}

// Makes the set the console's current selection of the drawing.
void showAsSelection(IkvnConsole* console, OdDbDatabase* db, const OdDbObjectIdArray& ids)
{
  // Without a console there is nothing to show the selection in, so _block_func can pass on a null
  // console and still succeed.
  if (!console)
    return;
  OdDbSelectionSetPtr set = console->workingSelectionSet(db);
  if (set.isNull())
    set = OdDbSelectionSet::createObject(db);
  // The working set is reused, so it is emptied first; otherwise the new ids would be added to
  // what was selected before.
  set->clear();
  for (const OdDbObjectId& id : ids)
    set->append(id);
  console->showSelection(set.get());
  console->selectionChanged(db);
}

// The picking loop of block_selectsame and block_makeunique: one block
// reference, or null when more than one object was picked.
OdDbObjectId pickBlockReference(OdDbUserIO* io)
{
  // Empty input and empty picks ask again, and a single object of the wrong kind prints an error
  // and asks again. The loop ends with one block reference, with a null id for several objects, or
  // with an exception other than empty input, which passes through to the caller.
  for (;;)
  {
    OdDbSelectionSetPtr picked;
    try
    {
      picked = io->select(trOd("Select a block reference:"), 10);
    }
    catch (const OdEdEmptyInput&)
    {
      continue;
    }
    if (picked.isNull() || picked->numEntities() == 0)
      continue;
    if (picked->numEntities() > 1)
      return OdDbObjectId();
    const OdDbObjectId id = picked->objectIdArray()[0];
    OdDbObjectPtr object = id.openObject();
    if (!object.isNull() && object->isKindOf(OdDbBlockReference::desc()))
      return id;
    io->putError(trOd("Invalid Selection. Please select a block reference."));
    picked->clear();
  }
}

// The start of block_selectsame and block_makeunique: the console, the
// selection cleared and one picked block reference; a null reference when
// the command has nothing to work on (the line said so).
struct PickedStart
{
  // Callers unpack this struct with structured bindings, which go by position. The fields must
  // stay in the order console, drawing, reference.
  IkvnConsole* console = nullptr;
  OdDbDatabase* db = nullptr;
  OdDbObjectId reference;
};

PickedStart startWithPickedReference(OdEdCommandContext* context)
{
  PickedStart start;
  start.console = getConsole();
  if (!start.console)
    throw OdError(OD_T("Unable to find console module."));
  start.db = commandDatabase(context);
  // The reference is still null here, and that is the one value the callers test before they use
  // the drawing.
  if (!start.db)
    return start;
  OdDbUserIO* io = dbUserIO(context);
  start.console->clearSelection(nullptr);
  start.reference = pickBlockReference(io);
  if (start.reference.isNull())
    io->putString(trOd("No BlockReference Selected"));
  return start;
}

// Runs "regenall" on the drawing a quarter of a second after the command.
void regenerateSoon(OdDbDatabase* db)
{
  // The smart pointer captured by the lambda keeps the database alive until the timer fires, even
  // if the drawing is closed in the meantime.
  OdDbDatabasePtr held(db);
  QTimer::singleShot(250, [held]() {
    // The console is looked up again when the timer fires, as the one the command used may be gone
    // by then.
    if (IkvnConsole* console = getConsole())
      console->executeCommand(QStringLiteral("regenall"), false, held.get(), false);
  });
}

} // namespace

// Turns the selected entities into a new block and puts one reference to it in their place. The
// entities are moved into the block rather than copied, so their ids stay valid throughout. The
// name and the base point are asked for inside the transaction.
void _block_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  if (!db)
    return;
  OdDbUserIO* io = dbUserIO(pCmdCtx);
  IkvnConsole* console = getConsole();
  OdDbSelectionSetPtr selection = kvn::utils::db::editableMembers(
    io, console ? console->workingSelectionSet(db).get() : nullptr);
  const OdDbObjectIdArray ids = selection->objectIdArray();
  if (ids.isEmpty())
    throw OdError(trOd("No selection"));

  DatabaseTransactionScope transaction(db, true);
  OdDbBlockTablePtr table = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite).get());
  if (table.isNull())
    throw OdError(trOd("Unable to open block table"));

  OdString name;
  // Only a non-empty name that the block table doesn't hold yet leaves this loop normally; a
  // cancel leaves it as an exception.
  for (;;)
  {
    try
    {
      name = io->getString(trOd("Enter a name for the new block:"));
    }
    catch (const OdEdEmptyInput&)
    {
      continue;
    }
    if (name.isEmpty())
      continue;
    if (table->has(name))
    {
      io->putError(trOd("Block name already exists"));
      continue;
    }
    break;
  }

  OdGeExtents3d extents;
  for (const OdDbObjectId& id : ids)
  {
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject().get());
    OdGeExtents3d own;
    // Entities without usable extents only drop out of the default base point. They still go into
    // the block, because ids is left as it is.
    if (entity.isNull() || entity->getGeomExtents(own) != eOk || !own.isValidExtents())
      continue;
    extents.addExt(own);
  }
  // Without any extents the origin of the world is offered.
  const OdGePoint3d corner = extents.isValidExtents() ? extents.minPoint() : OdGePoint3d::kOrigin;
  const OdGePoint3d base = io->getPoint(trOd("Pick an insertion point:"), OdEd::kInpDefault, &corner);

  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
  record->setName(name);
  // The record has to be in the table before it can take over entities, and the add also yields
  // the id that the reference needs later.
  const OdDbObjectId recordId = table->add(record);
  table.release();
  const OdResult moved = record->assumeOwnershipOf(ids);
  if (moved != eOk)
    throw OdError(moved);
  record.release();
  // The shift to the origin and the reference's transform cancel out, so nothing appears to move.
  // With base (10,5,0), a point at (12,5,0) is stored as (2,5,0), and the reference brings it back
  // to (12,5,0).
  const OdGeMatrix3d toOrigin = OdGeMatrix3d::translation(-base.asVector());
  for (const OdDbObjectId& id : ids)
  {
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForWrite).get());
    if (!entity.isNull())
      entity->transformBy(toOrigin);
  }

  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setDatabaseDefaults(db);
  reference->setBlockTableRecord(recordId);
  reference->setBlockTransform(OdGeMatrix3d::translation(base.asVector()));
  // The reference goes into model space whichever space the entities came from.
  OdDbBlockTableRecordPtr modelSpace = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId referenceId = modelSpace->appendOdDbEntity(reference);
  modelSpace.release();
  reference.release();
  transaction.commit();

  OdDbObjectIdArray shown;
  shown.append(referenceId);
  showAsSelection(console, db, shown);
}

// Selects the references that share the picked one's block table record. The comparison is by
// record id and not by name, and the drawing itself isn't changed.
void _block_selectsame_func(OdEdCommandContext* pCmdCtx)
{
  const auto [console, db, pickedId] = startWithPickedReference(pCmdCtx);
  if (pickedId.isNull())
    return;
  OdDbObjectId recordId;
  {
    OdDbBlockReferencePtr picked = pickedId.safeOpenObject();
    recordId = picked->blockTableRecord();
  }
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(recordId.openObject().get());
  if (record.isNull())
    throw OdError(OD_T("Unable to open block record."));
  OdDbObjectIdArray references;
  // The first flag asks for direct references only, leaving out those that reach the block through
  // nested blocks.
  record->getBlockReferenceIds(references, true, false);
  record.release();
  console->clearSelection(db);
  OdDbObjectIdArray same;
  for (const OdDbObjectId& id : references)
  {
    // An id that doesn't open as a block reference, such as an erased one, gives null here and is
    // skipped.
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(id.openObject().get());
    if (!reference.isNull() && reference->blockTableRecord() == recordId)
      same.append(id);
  }
  showAsSelection(console, db, same);
}

void _relocateinstances_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  // The view is taken before the user is asked for anything, and without one the command ends
  // silently.
  const kvnDropView seen = dropViewOf(db);
  if (!seen.view)
    return;
  OdDbUserIO* io = dbUserIO(pCmdCtx);
  OdDbSelectionSetPtr selection = io->select(trOd("Select Block References:"), 0);
  if (selection.isNull())
    return;
  dropBlockReferencesOnSurface(db, selection->objectIdArray(), seen);
}

// Finds the first free name of the form base_n, counting from 1. A counter already at the end of
// the source name is dropped first: "Door_3" gives "Door_1" if that is free, then "Door_2" and so
// on, rather than "Door_3_1". Without a table the first candidate is returned untested.
OdString uniqueBlockCopyName(const OdString& sourceName, const OdDbBlockTable* table)
{
  QString base = sourceName.toQString();
  const int underscore = base.lastIndexOf(QLatin1Char('_'));
  if (underscore >= 0)
  {
    bool isNumber = false;
    const QString tail = base.mid(underscore + 1);
    const int counter = tail.toInt(&isNumber, 10);
    // Only a plain counter from 1 up is cut off. "Door_x", "Door_0" and "Door_+3" keep their tails
    // and become "Door_x_1", "Door_0_1" and "Door_+3_1"; the plus sign needs its own test because
    // toInt accepts it.
    if (isNumber && counter >= 1 && !tail.startsWith(QLatin1Char('+')))
      base = base.left(underscore);
  }
  for (int n = 1;; ++n)
  {
    const OdString candidate = OdString::fromQString(base + QLatin1Char('_') + QString::number(n));
    if (!table || !table->has(candidate))
      return candidate;
  }
}

namespace {

// Removes a file the command wrote unless the command got through.
class WrittenFile
{
public:
  // Runs on exceptions too, so a throw anywhere after set() removes the file.
  ~WrittenFile()
  {
    if (!m_path.isEmpty())
      kvnRemoveFile(m_path);
  }
  // Taken as it is now: the current folder may change before the removal.
  void set(const QString& path) { m_path = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath(); }
  // An empty path is the sign that there is nothing to remove.
  void keep() { m_path.clear(); }

private:
  QString m_path;
};

// Builds a second record with the source's origin and deep clones of its entities. The source is
// only read, and the caller's transaction covers the new record.
OdDbObjectId copyOrdinaryBlock(OdDbDatabase* db, OdDbBlockTableRecord* source)
{
  OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr copy = OdDbBlockTableRecord::createObject();
  copy->setName(uniqueBlockCopyName(source->getName(), table.get()));
  copy->setOrigin(source->origin());
  const OdDbObjectId copyId = table->add(copy);
  table.release();
  copy.release();
  OdDbObjectIdArray entities;
  for (OdDbObjectIteratorPtr it = source->newIterator(); !it->done(); it->step())
    entities.append(it->objectId());
  // An empty source block skips the cloning and gives an empty copy.
  if (!entities.isEmpty())
  {
    OdDbIdMappingPtr map = OdDbIdMapping::createObject();
    map->setDestDb(db);
    // Cloning needs copyId as the new owner, which is why the record joins the table before its
    // contents exist. References among the cloned entities are redirected to the clones through
    // the map.
    db->deepCloneObjects(entities, copyId, *map);
  }
  return copyId;
}

// Copies the referenced file next to the original, gives the copy its own identity and attaches it
// as a new external reference. The file lies outside the transaction, so the caller's WrittenFile
// has to undo it on failure.
OdDbObjectId copyExternalReference(OdDbDatabase* db, OdDbBlockTableRecord* source, WrittenFile& written)
{
  OdDbDatabase* xref = OdDbXRefMan::xrefDatabase(source);
  QString path = xref ? xref->getFilename().toQString() : QString();
  if (path.isEmpty())
    path = source->pathName().toQString();
  // A relative path is resolved against the folder of the host drawing: "refs/door.dwg" in a
  // drawing under C:/jobs becomes C:/jobs/refs/door.dwg.
  if (QFileInfo(path).isRelative())
    path = QFileInfo(db->getFilename().toQString()).absoluteDir().absoluteFilePath(path);
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  const QString copy = QDir(folder).filePath(uniqueFilePath(info.fileName(), folder));
  if (!QFile::copy(info.absoluteFilePath(), copy))
    throw OdError(OD_T("Unable to load xref"));
  // Registered as soon as the file exists, so each of the throws below also removes it.
  written.set(copy);
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  if (!documents || !identities)
    throw OdError(OD_T("Unable to load xref"));
  {
    // The document service is tried first and the host application's reader is the fallback. The
    // enclosing braces let go of this database before the file is attached.
    OdDbDatabasePtr copied = documents->readDrawingFile(OdString::fromQString(copy), false, false, Oda::kShareDenyNo);
    if (copied.isNull() && db->appServices())
      copied = db->appServices()->readFile(OdString::fromQString(copy), false, false, Oda::kShareDenyNo);
    if (copied.isNull())
      throw OdError(OD_T("Unable to load xref"));
    // The new identity exists only in memory until the save below writes it back into the same
    // file, so both must come before the attach.
    identities->renewDbGuid(copied, true);
    saveDatabaseAs(copied, OdString::fromQString(copy), OdDb::kDwg, OdDb::kDHL_CURRENT, false, 16);
  }
  OdResult result = eOk;
  const OdDbObjectId copyId =
    OdDbXRefMan::attach(db, OdString::fromQString(copy), OdString::fromQString(QFileInfo(copy).fileName()), false,
                        &result);
  if (copyId.isNull())
    throw OdError(OD_T("Unable to load xref"));
  OdDbBlockTableRecordPtr record = copyId.safeOpenObject(OdDb::kForWrite);
  // An attached record may still be unresolved, in which case its contents are loaded here.
  if (!OdDbXRefMan::isResolved(record))
    OdDbXRefMan::load(record);
  return copyId;
}

// Copies by a round trip: the block is exported to a package file, the identities in the package
// are reset, and the package is imported as a new block. The reset has to come between export and
// import.
OdDbObjectId copyXBlock(OdDbDatabase* db, const OdDbObjectId& sourceRecord)
{
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(sourceRecord);
  if (block.isNull())
    throw OdError(OD_T("Unable to load xblock"));
  const QFileInfo content(block->localArchivePath().toQString());
  const QString folder = content.absolutePath();
  const QString package = QDir(folder).filePath(uniqueFilePath(content.fileName(), folder) + QStringLiteral(".kvnObj"));
  WrittenFile packageFile;
  // Set before the export, so that a partly written package is removed as well. keep() is never
  // called on it: the package is temporary and goes on success too.
  packageFile.set(package);
  block->exportToFile(OdString::fromQString(package));
  block.release();
  kvnDbXBlock::resetModelIdentities(OdString::fromQString(package), nullptr, nullptr);
  QString error;
  const OdDbObjectId referenceId = kvnDbXBlock::importFromFile(db, OdString::fromQString(package), OdGeMatrix3d::kIdentity,
                                                               OdSmartPtr<OdDbBlockReference>(), false, &error);
  if (referenceId.isNull())
    throw OdError(OdString::fromQString(error.isEmpty() ? QStringLiteral("Unable to load xblock") : error));
  OdDbBlockReferencePtr imported = referenceId.safeOpenObject(OdDb::kForWrite);
  // The import yields a reference, but only its block record is wanted. The id is read first, then
  // the reference is erased, as the caller places its own.
  const OdDbObjectId copyId = imported->blockTableRecord();
  imported->erase();
  return copyId;
}

} // namespace

// Gives the picked reference a block of its own: one of three helpers copies the block, then a new
// reference to the copy replaces the picked one. Other references to the source block keep
// pointing at it.
void _block_makeunique_func(OdEdCommandContext* pCmdCtx)
{
  const auto [console, db, pickedId] = startWithPickedReference(pCmdCtx);
  if (pickedId.isNull())
    return;

  DatabaseTransactionScope transaction(db, true);
  // Declared after the transaction, so on an exception the copied file is removed before the
  // transaction scope ends. Only the external reference path fills it.
  WrittenFile written;
  OdDbBlockReferencePtr picked = pickedId.safeOpenObject();
  const OdDbObjectId sourceId = picked->blockTableRecord();
  OdDbObjectId copyId;
  {
    OdDbBlockTableRecordPtr source = sourceId.safeOpenObject();
    // find returns -1 when the text is absent, so a match at position 0 counts as well. This test
    // comes first and therefore decides before the external reference test.
    if (source->getName().find(OD_T("kvnDbXBlock")) >= 0)
    {
      source.release();
      copyId = copyXBlock(db, sourceId);
    }
    else if (source->isFromExternalReference() && OdDbXRefMan::xrefDatabase(source))
      copyId = copyExternalReference(db, source, written);
    else
      copyId = copyOrdinaryBlock(db, source);
  }

  console->clearSelection(db);
  console->selectionChanged(db);
  // Creating through the picked object's own class keeps a derived kind of block reference, which
  // a plain createObject of the base class would lose.
  OdDbBlockReferencePtr copy = OdDbBlockReference::cast(picked->isA()->create().get());
  if (copy.isNull())
    throw OdError(eNotThatKindOfClass);
  copy->copyFrom(picked);
  // The defaults overwrite properties that copyFrom has just brought over, such as layer and
  // colour. The setters below therefore restore them from the picked reference and must stay after
  // this call.
  copy->setDatabaseDefaults(db);
  // The copy joins the picked reference's own owner, so a reference nested in a block or lying in
  // a layout stays there.
  OdDbBlockTableRecordPtr owner = picked->ownerId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId copyReferenceId = owner->appendOdDbEntity(copy);
  owner.release();
  // This is the intended difference from the picked reference: the copy points at the new record.
  copy->setBlockTableRecord(copyId);
  copy->setBlockTransform(picked->blockTransform());
  copy->setMaterial(picked->materialId(), true);
  copy->setColor(picked->color(), true);
  copy->setLayer(picked->layerId(), true, false);
  copy->setLinetype(picked->linetypeId(), true);
  copy->setLineWeight(picked->lineWeight(), true);
  copy->setLinetypeScale(picked->linetypeScale(), true);
  copy->setCastShadows(picked->castShadows());
  copy->setVisibility(picked->visibility(), true);
  copy->setTransparency(picked->transparency(), true);
  copy.release();
  // The reference was opened for reading and must be upgraded before it can be erased. That comes
  // last because the setters above still read from it.
  picked->upgradeOpen();
  picked->erase();
  picked.release();
  transaction.commit();
  // Only after the commit: if the commit throws, the file is still removed along with the changes
  // that needed it.
  written.keep();

  OdDbObjectIdArray shown;
  shown.append(copyReferenceId);
  showAsSelection(console, db, shown);
  regenerateSoon(db);
}
