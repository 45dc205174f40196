/*
 * Creates, assembles, defines, exports, modifies and duplicates xBlocks, whose content lives in
 * one folder each below the project's xBlocks folder. The commands that create a block change both
 * the drawing and the disk: a transaction takes back the drawing's part, while a list of the
 * folders taken beforehand lets a failed run remove the new ones. placeReference() then inserts
 * the finished definition after the commit. Assembling works by running other commands through the
 * console, and tells the creating command about it through the flag of assemblingXBlock().
 */
#include "kvnXBlockAuthoringCommands.h"
#include "kvnSafeRemoval.h"

#include "kvnBlockInsertion.h"
#include "kvnCommandHelpers.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbXBlock.h"
#include "kvnDrawingHelpers.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnXBlockDefinitionPanels.h"
#include "kvnXBlockInsertCommands.h"
#include "kvnXDragTracker.h"

#include "IkvnEventLoop.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnDrawingUnits.h"
#include "IkvnProjectManager.h"
#include "IkvnPropSystem.h"
#include "kvnCommandStrings.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>

#include <memory>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnXBlockAuthoringCommands", text); }

OdDbDatabase* commandDatabase(OdEdCommandContext* context)
{
  return context ? OdDbDatabase::cast(context->baseDatabase()).get() : nullptr;
}

OdGePoint3d lastPoint(OdEdUserIO* io)
{
  if (OdDbUserIO* dbIo = OdDbUserIO::cast(io).get())
    return dbIo->getLastPoint();
  return OdGePoint3d::kOrigin;
}

// A name that is to become a folder of the project: no path of its own.
void checkFolderName(const QString& name)
{
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1String("..")))
    throw OdError(OdString::fromQString(tr("\"%1\" cannot name an xBlock folder.").arg(name)));
}

// A reference to the block at the user IO's last point in the insertion
// space, dragged into place; on failure the listed objects go with it.
bool placeReference(OdEdCommandContext* context, OdDbDatabase* db, const OdDbObjectId& recordId,
                    OdDbObjectIdArray erasedOnFailure)
{
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setDatabaseDefaults(db);
  reference->setBlockTableRecord(recordId);
  reference->setBlockTransform(OdGeMatrix3d::translation(lastPoint(context->userIO()).asVector()));
  // Opening throws when the space cannot be written, before the reference is part of the drawing.
  OdDbBlockTableRecordPtr space = insertionSpaceId(db).safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId referenceId = space->appendOdDbEntity(reference);
  // Both objects are closed here so that the drag can open the reference itself through its id.
  space.release();
  reference.release();
  // The list is a copy of the caller's. The reference goes to the front, ahead of the definition
  // objects it depends on.
  erasedOnFailure.insertAt(0, referenceId);
  bool empty = false;
  return dragToInsertionPoint(context, referenceId, erasedOnFailure, empty);
}

// The file-name part of a typed xBlock name.
QString folderNameOf(const QString& typed)
{
  QString name = typed;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

QStringList foldersIn(const QString& folder) { return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

// The content folders a failed run made go again; those that were there stay.
void removeFoldersAddedSince(const QString& xBlocks, const QStringList& before)
{
  // QDir takes an empty path as the current directory, so without this test folders of the working
  // directory could be removed.
  if (xBlocks.isEmpty())
    return;
  for (const QString& name : foldersIn(xBlocks))
    if (!before.contains(name))
      kvnRemoveFolderTree(QDir(xBlocks).filePath(name));
}

QString requireXBlocksFolder()
{
  IkvnProjectManager* projects = getProjectManager();
  return projects ? projects->xBlocksFolder(true) : QString();
}

} // namespace

// A one-time message from _assemblexblockfile_func to _createmultiblock_func, which runs nested
// through the console and takes no arguments of its own for this. Reader and writer share the one
// static value.
bool& assemblingXBlock()
{
  static bool flag = false;
  return flag;
}

// The C locale writes a decimal point, so the commas are left to separate the coordinates. Six
// significant digits are kept: 1234.5678, 0 and -3 become "1234.57,0,-3".
QString xBlockOriginText(double x, double y, double z)
{
  const QLocale c = QLocale::c();
  return c.toString(x, 'g', 6) + QLatin1Char(',') + c.toString(y, 'g', 6) + QLatin1Char(',') + c.toString(z, 'g', 6);
}

void _createmultiblock_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  IkvnProjectManager* projects = getProjectManager();
  if (!db || !io || !projects)
    return;
  const QString models = projects->projectPathForKind(1, QString(), true) + QLatin1Char('/');
  // The name is asked for before the file, and _assemblexblockfile_func puts its command words in
  // this same order. A change here must be made there too.
  const OdString name = io->getString(OD_T("Insert a name for the new xBlock Object"), 0, OD_T("New xBlock"));
  const QString path = io->getFilePath(OD_T("Select a dwg file to use as default representation"), 0,
                                       OdString::kEmpty, OD_T(".dwg"), OdString::fromQString(models), OD_T("*.dwg"))
                         .toQString();
  if (path.isEmpty() || !QFileInfo(path).isFile())
    throw OdError_CantOpenFile(OdString::fromQString(path));
  // Read and cleared before the block is made, so the flag does not leak into a later run if
  // something below throws. When it is set, createXBlock() gets false for its fourth argument.
  const bool keepName = assemblingXBlock();
  const QString xBlocks = projects->xBlocksFolder(true);
  // Must be taken before createXBlock(), as the folders missing from this list are the ones
  // removed after a failure.
  const QStringList foldersBefore = foldersIn(xBlocks);
  OdDbObjectId blockId, containerId;
  assemblingXBlock() = false;
  {
    kvn::utils::DatabaseTransactionScope transaction(db, true);
    try
    {
      kvnDbXBlockPtr block =
        kvnOdDbXBlocksManager::createXBlock(db, OdString::fromQString(path), name, !keepName, blockId, containerId);
      if (block.isNull())
        throw OdError_CantOpenFile(OdString::fromQString(path));
    }
    catch (...)
    {
      // The drawing is rolled back first, then the folders go; the transaction does not cover the
      // disk.
      transaction.abort();
      removeFoldersAddedSince(xBlocks, foldersBefore);
      throw;
    }
    transaction.commit();
  }
  // The transaction is already committed here, so a failed drag can no longer be rolled back. The
  // container and the block are listed instead, to be erased along with the reference.
  OdDbObjectIdArray made;
  made.append(containerId);
  made.append(blockId);
  if (!placeReference(pCmdCtx, db, containerId, made))
    removeFoldersAddedSince(xBlocks, foldersBefore);
}

void _assemblexblockfile_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  IkvnConsole* console = getConsole();
  IkvnProjectManager* projects = getProjectManager();
  if (!db || !io || !console || !projects)
    return;
  // The cleaning may leave nothing of the typed name, so the folder check follows it and refuses
  // an empty result.
  const QString name = kvnFbx::validSymbolName(io->getString(OD_T("xBlock Name")).toQString()).trimmed();
  checkFolderName(name);
  const QString xBlocks = projects->xBlocksFolder(true);
  const OdGePoint3d origin = io->getPoint(OD_T("Specify New Origin:"));
  // The xBlock is named like its free folder: a block's name is its content
  // folder, and the taken folder is another block's.
  const QString blockName = uniqueFilePath(name, xBlocks);
  const QString folder = xBlocks + QLatin1Char('/') + blockName;
  if (!QDir().mkpath(folder))
    throw OdError(eCreateFailed, OdString::fromQString(folder));
  // The drawing keeps the typed name even when the folder had to take a different one; the folder
  // is new, so nothing in it can clash.
  const QString drawing = folder + QLatin1Char('/') + name + QStringLiteral(".dwg");
  const QString originText = xBlockOriginText(origin.x, origin.y, origin.z);

  // The coordinates and the path follow the command name as its answers. The path is quoted
  // because it may contain spaces, which would otherwise split it.
  console->executeCommand(QStringLiteral("exportselection ") + originText + QLatin1Char(' ') + kvnQuotedWord(drawing),
                          false, nullptr, false);
  // The file itself is the proof of success, as nothing is taken from the console call. This has
  // to come before the erase below, or a failed export would lose the selected entities.
  if (!QFileInfo(drawing).isFile())
  {
    // Nothing was exported: the selection stays and so does the drawing.
    kvnRemoveFolderTree(folder);
    throw OdError(OdString::fromQString(tr("The selection could not be written to %1.").arg(drawing)));
  }
  // Set only around the nested command, and cleared again afterwards in case that command ended
  // before it read the flag.
  assemblingXBlock() = true;
  console->executeCommand(QStringLiteral("erase"), false, nullptr, false);
  console->executeCommand(QStringLiteral("createmultiblock ") + kvnQuotedWord(blockName) + QLatin1Char(' ') +
                            kvnQuotedWord(drawing) + QLatin1Char(' ') + originText,
                          false, nullptr, false);
  assemblingXBlock() = false;
  if (IkvnPropSystem* props = getPropSystem())
    props->refreshPalette(db);
}

void _definexblockprj_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  if (!db || !pCmdCtx->userIO() || !getProjectManager())
    return;
  NewBlockDefinition data;
  data.database = db;
  ConfigurablePropBasePtr panel = kvnXBlockDefinition::makeDefinePanel(data);
  if (!kvnXBlockDefinition::runDialog(panel.get()))
    return;
  // Finds the first representation with a file, which becomes the default. If only the second one
  // has a file, first is 1, and that file, its scale and its unit fill all the empty ones.
  int first = -1;
  for (int r = 0; r < kvnDbXBlock::kRepresentations && first < 0; ++r)
    if (!data.files[r].isEmpty())
      first = r;
  if (first < 0 || !QFileInfo(data.files[first].toQString()).isFile())
    throw OdError(OD_T("No valid files selected"));
  const OdString defaultFile = data.files[first];
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
    if (data.files[r].isEmpty())
    {
      data.files[r] = defaultFile;
      data.scales[r] = data.scales[first];
      data.units[r] = data.units[first];
    }
  OdDbObjectId blockId, containerId;
  const QString xBlocks = requireXBlocksFolder();
  const QStringList foldersBefore = foldersIn(xBlocks);
  kvn::utils::DatabaseTransactionScope transaction(db, true);
  try
  {
    // The block is made from the default file alone; the loop below then adds what differs for
    // each representation.
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::createXBlock(db, defaultFile, data.name, true, blockId, containerId);
    if (block.isNull())
      throw OdError_CantOpenFile(defaultFile);
    // Opened again by its id for writing, as the setters below change it.
    block = kvnDbXBlock::cast(blockId.openObject(OdDb::kForWrite).get());
    for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
    {
      const kvnDbXBlock::RepresentationType type = kvnDbXBlock::RepresentationType(r);
      // The default file was already given to createXBlock(), so only other files are set.
      if (data.files[r] != defaultFile)
        block->setSubObjectPath(type, data.files[r]);
      block->setScaleForRepr(type, data.scales[r]);
      // The unit chosen on the page, else the file's, else the drawing's.
      if (data.units[r] != OdDb::kUnitsUndefined)
        block->setUnitForRepr(type, data.units[r]);
      else if (block->getUnitForRepr(type) == OdDb::kUnitsUndefined)
        block->setUnitForRepr(type, kvnDrawingUnit(db));
    }
  }
  catch (...)
  {
    // Neither the block nor a content folder made for it stays.
    transaction.abort();
    removeFoldersAddedSince(xBlocks, foldersBefore);
    throw;
  }
  transaction.commit();
  // Called after the commit and with an empty list: a cancelled drag takes away the reference
  // alone, while the new definition and its folder stay for later use.
  placeReference(pCmdCtx, db, containerId, OdDbObjectIdArray());
}

void _exportmultiblock_func(OdEdCommandContext* pCmdCtx)
{
  OdDbUserIO* io = pCmdCtx ? OdDbUserIO::cast(pCmdCtx->userIO()).get() : nullptr;
  if (!io)
    return;
  // Esc at the selection or at the file prompt ends the command without a message; other errors go
  // on to the caller.
  try
  {
    kvnDbXBlockPtr block;
    // Asks again until a selection holds an xBlock, and the first one found is used. Each object
    // looked at before it gets an error line: a circle followed by an xBlock prints one error and
    // then goes on to the export.
    while (block.isNull())
    {
      OdDbSelectionSetPtr selection = io->select(OD_T("Select Multi Representation Objects:"));
      for (const OdDbObjectId& id : selection.isNull() ? OdDbObjectIdArray() : selection->objectIdArray())
      {
        OdDbObjectPtr object = id.openObject();
        if (!object.isNull())
          block = kvnDbXBlock::cast(object.get());
        // The user may pick the xBlock itself or an ordinary reference to its container; the
        // second is resolved here.
        if (block.isNull() && !object.isNull() && object->isKindOf(OdDbBlockReference::desc()))
          block = kvnOdDbXBlocksManager::getxBlockFromReference(id);
        if (!block.isNull())
          break;
        io->putError(OD_T("Not a Multi Representation Block Object!"));
      }
    }
    const OdString path = io->getFilePath(OD_T("Select a path and file name for export"), 0x10001 | OdEd::kGfpForSave,
                                          OdString::kEmpty, OD_T("kvnObj"), OdString::kEmpty, OD_T("*.kvnObj"));
    block->exportToFile(path);
    io->putString(OD_T("Block Object Exported!"));
  }
  catch (const OdEdCancel&)
  {
  }
}

void _exportxblockprj_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  const QString xBlocks = requireXBlocksFolder();
  if (!db || !io || xBlocks.isEmpty())
    return;
  const QString name = io->getString(OD_T("Insert xBlock Name")).toQString();
  // The second test is needed as well: an empty last part, as in "lib/", leaves the xBlocks folder
  // itself, which is a directory and would pass the first.
  if (!QFileInfo(xBlocks + QLatin1Char('/') + folderNameOf(name)).isDir() || folderNameOf(name).isEmpty())
    throw OdError(OD_T("Unable to find xBlock"));
  const QString path = io->getFilePath(OD_T("Select a path and file name for export"), 0x40009 | OdEd::kGfpForSave,
                                       OdString::kEmpty, OD_T("kvnObj"), OdString::fromQString(name),
                                       OD_T("*.kvnObj"))
                         .toQString();
  if (path.isEmpty())
    return;
  // A busy indicator, where there are widgets.
  std::unique_ptr<QProgressDialog> progress;
  // A widget needs a QApplication. With a plain QCoreApplication the cast gives null and the
  // export runs without the dialog.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    progress.reset(new QProgressDialog(tr("Exporting xBlock. Please Wait..."), QString(), 0, 0));
  if (IkvnEventLoop* events = kvnFindService<IkvnEventLoop>())
    events->processPendingEvents();

  // The package is written to a new file that replaces the old one only
  // when complete: a failed export keeps the old package.
  bool exported = false;
  QString reason;
  try
  {
    const QMap<QString, OdDbObjectId> defined = kvnOdDbXBlocksManager::getXBlocksInDb(db, ' ');
    if (defined.contains(name))
    {
      kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(defined.value(name));
      if (!block.isNull())
      {
        block->exportToFile(OdString::fromQString(path));
        exported = true;
      }
    }
    else
    {
      // What the import brings into the drawing goes again afterwards.
      kvn::utils::DatabaseTransactionScope transaction(db, true);
      const OdDbObjectId referenceId =
        kvnDbXBlock::importFromProject(db, OdString::fromQString(name), OdGeMatrix3d::kIdentity);
      if (!referenceId.isNull())
      {
        kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromReference(referenceId);
        if (!block.isNull())
        {
          block->exportToFile(OdString::fromQString(path));
          exported = true;
        }
      }
    }
  }
  catch (const OdError& e)
  {
    // The error is kept for the message box instead of being passed on, so the user gets one
    // result message either way.
    reason = e.description().toQString();
  }
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
  {
    // Success needs both the finished call and a file at the path.
    if (exported && QFileInfo(path).isFile())
      app->messageBox(QStringLiteral("Export results"), QStringLiteral("xBlock Export Succeeded"), QString(), QString(),
                      QMessageBox::Information, QMessageBox::Ok, 5000);
    else
      app->messageBox(QStringLiteral("Export results"), QStringLiteral("xBlock Export Failed"), QString(), reason,
                      QMessageBox::Warning, QMessageBox::Ok, 5000);
  }
}

void _modifyxblockprj_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  const QString xBlocks = requireXBlocksFolder();
  if (!db || !io || xBlocks.isEmpty())
    return;
  const QString typed = io->getString(OD_T("Insert xBlock Name")).toQString();
  const QString descriptor = xBlocks + QLatin1Char('/') + folderNameOf(typed) + QStringLiteral("/xBlockInfo.dat");
  if (folderNameOf(typed).isEmpty() || !QFileInfo(descriptor).isFile())
    throw OdError(OdString::fromQString(QStringLiteral("Unable to find xBlock") + typed));
  // The loaded info is kept and only the edited fields are replaced below, so whatever else it
  // holds is written back as it was read.
  kvnXBlockInfo info = kvnOdDbXBlocksManager::sizedXBlockInfo();
  QString error;
  if (!kvnOdDbXBlocksManager::loadXBlockInfo(OdString::fromQString(descriptor), info, &error))
    throw OdError(OdString::fromQString(error.isEmpty() ? QStringLiteral("Unable to find xBlock") + typed : error));
  BlockDescriptorEdit edit;
  edit.database = db;
  edit.name = info.name;
  edit.creatorId = info.creatorID;
  edit.collectionId = info.collectionID;
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
  {
    edit.files[r] = info.subObjectPaths[r];
    edit.units[r] = info.units[r];
    edit.scales[r] = info.scales[r];
  }
  // The panel edits this copy, and leaving the dialog without accepting returns before the
  // descriptor is touched.
  ConfigurablePropBasePtr panel = kvnXBlockDefinition::makeModifyPanel(edit);
  if (!kvnXBlockDefinition::runDialog(panel.get()))
    return;
  info.name = edit.name;
  info.creatorID = edit.creatorId;
  info.collectionID = edit.collectionId;
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
  {
    info.subObjectPaths[r] = edit.files[r];
    info.units[r] = edit.units[r];
    info.scales[r] = edit.scales[r];
  }
  // The descriptor must be on disk before the purge and the reload below; if it cannot be written,
  // the block in the drawing is left alone.
  if (!kvnOdDbXBlocksManager::saveXBlockInfo(OdString::fromQString(descriptor), info))
    throw OdError(eCreateFailed, OdString::fromQString(descriptor));
  kvnOdDbXBlocksManager::purgeXBlock(edit.name);
  kvnOdDbXBlocksManager::fixXBlockContentFolders(edit.name);
  kvnOdDbXBlocksManager::reloadxBlock(edit.name, false);
}

void _duplicatexblock_func(OdEdCommandContext* pCmdCtx)
{
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  const QString xBlocks = requireXBlocksFolder();
  if (!io || xBlocks.isEmpty())
    return;
  IkvnConsole* console = getConsole();
  const bool typed = console && console->keywordPromptMode();
  QString source;
  if (typed)
    source = io->getString(OD_T("xblock name or path")).toQString();
  // A typed source may be a path that exists, a folder name or a keyword. Only when it is no
  // existing path are the project's folders searched.
  if (source.isEmpty() || !QFileInfo::exists(source))
  {
    const QStringList folders = QDir(xBlocks).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (folders.isEmpty())
      throw OdError(OD_T("No xBlocks in Project"));
    QStringList keywords;
    // The keyword list is separated by spaces, so "Oak Tree" is offered as "Oak_Tree". The loop
    // works on copies of the names: folders keeps the real ones, and both lists share their
    // indexes.
    for (QString folder : folders)
      keywords << folder.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (!source.isEmpty())
    {
      const int byName = folders.indexOf(source);
      const int byKeyword = keywords.indexOf(source);
      if (byName >= 0)
        source = QDir(xBlocks).filePath(folders[byName]);
      else if (byKeyword >= 0)
        source = QDir(xBlocks).filePath(folders[byKeyword]);
    }
    if (source.isEmpty() || !QFileInfo::exists(source))
    {
      int chosen = -1;
      try
      {
        // The answer is an index into folders as well. Empty input leaves chosen at -1, so source
        // stays as it was.
        chosen = io->getKeyword(OdString::fromQString(QStringLiteral("Select an xBlock Archive[") +
                                                      keywords.join(QLatin1Char('/')) + QLatin1Char(']')),
                                OdString::fromQString(keywords.join(QLatin1Char(' '))), -1);
      }
      catch (const OdEdEmptyInput&)
      {
      }
      if (chosen >= 0 && chosen < folders.size())
        source = QDir(xBlocks).filePath(folders[chosen]);
    }
  }
  if (!source.isEmpty() && QFileInfo::exists(source))
  {
    const QFileInfo info(source);
    const QString parent = info.absolutePath();
    QString targetName;
    // At the prompt the target name is asked for and checked; otherwise a free name next to the
    // source is taken.
    if (typed)
    {
      targetName = io->getString(OD_T("target name")).toQString();
      checkFolderName(targetName);
    }
    else
      targetName = uniqueFilePath(info.fileName(), parent);
    const QString target = parent + QLatin1Char('/') + targetName;
    // Copying a folder onto itself is skipped. Both paths are cleaned first, so that different
    // spellings of one path compare as equal.
    if (QDir::cleanPath(target) != QDir::cleanPath(info.absoluteFilePath()))
      kvnOdDbXBlocksManager::copyFolderRecursively(info.absoluteFilePath(), target);
    return;
  }
  // Reached when nothing was found. A typed name that matches no folder is an error, while an
  // empty source means the user chose nothing, and the command ends quietly.
  if (!source.isEmpty())
    throw OdError(OD_T("XBlock not found"));
}
