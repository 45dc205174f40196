/*
 * Places a drawing file in the current drawing as an external reference, a block or a group. The
 * four commands differ only in the way they pass to placeModel, which finds the file, checks it
 * and branches to placeAsReference or placeAsBlock. Both bring the model to the target units and
 * register with a PlacementUndo what they create. That object takes everything back when it goes
 * out of scope, on an error as well as a cancel, unless keepWhenPlaced has found that something
 * was placed.
 */
#include "kvnPlaceModelCommands.h"
#include "kvnSafeRemoval.h"

#include "kvnBlockInsertion.h"
#include "kvnInsertCommandSet.h"
#include "kvnDbCoreDrawing.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnDrawingImport.h"
#include "kvnReadableFile.h"
#include "kvnResourceCopy.h"
#include "kvnXBlockInsertCommands.h"
#include "kvnXDragTracker.h"

#include "IkvnDocuments.h"
#include "IkvnDrawingUnits.h"
#include "IkvnDrawingMaterials.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayout.h"
#include "OdDbObjectIterator.h"
#include "OdDbXRefMan.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdResBuf.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <vector>

// The factor that turns lengths in the first unit into the second. From inches to millimetres it
// is 0.0254 / 0.001 = 25.4.
double kvnPlacementUnitsScale(OdDb::UnitsValue from, OdDb::UnitsValue to)
{
  return OdUnitsFormatter::metersPerUnit(from) / OdUnitsFormatter::metersPerUnit(to);
}

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnPlaceModelCommands", text); }

const OdChar* const kReferenceFrameVariables[] = {OD_T("XDWGFADECTL"), OD_T("XCLIPFRAME"), OD_T("IMAGEFRAME")};

// The first two attach the file and keep it as a separate drawing; the last two copy its contents
// in. ReferenceWithPanel also scales to the paper's units when a layout is current.
enum class Way { Reference, ReferenceWithPanel, Block, Group };

bool isReferenceWay(Way way) { return way == Way::Reference || way == Way::ReferenceWithPanel; }

// Prefers the application's services and falls back to the drawing's own, so the result can still
// be null and callers check it.
OdDbHostAppServices* hostServices(OdDbDatabase* pDb)
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  return app && app->hostAppServices() ? app->hostAppServices() : pDb->appServices();
}

// What a run made, taken back unless something was placed.
class PlacementUndo
{
public:
  explicit PlacementUndo(OdDbDatabase* pDb) : m_pDb(pDb) {}
  // Undoing is the default: a return or an exception that skips keep() rolls the run back. Each
  // step therefore has to register its result as soon as it exists.
  ~PlacementUndo()
  {
    if (!m_kept)
      rollBack();
  }
  void keep() { m_kept = true; }

  // The three frame variables set to 0, their values kept for the roll-back.
  void clearFrameVariables()
  {
    for (const OdChar* name : kReferenceFrameVariables)
    {
      // The old value has to be read before the next line overwrites it.
      m_variables.push_back({name, m_pDb->getSysVar(name)});
      m_pDb->setSysVar(name, OdResBuf::newRb(OdResBuf::kRtInt16, OdInt16(0)));
    }
  }
  void madeDefinition(const OdDbObjectId& id) { m_definition = id; }
  void copiedFile(const QString& path) { m_copiedFile = path; }
  // Takes a snapshot of the project's resource entries. Call it before the drawing is copied in,
  // since the roll-back removes what was added after the snapshot.
  void watchResources() { m_resources = kvnProjectResourceEntries(); m_watchResources = true; }

private:
  void rollBack()
  {
    try
    {
      if (!m_definition.isNull() && !m_definition.isErased())
      {
        OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(m_definition.openObject(OdDb::kForWrite));
        if (!record.isNull())
        {
          // An external reference is unloaded before its record is erased; a plain block copy is
          // only erased.
          if (record->isFromExternalReference())
            OdDbXRefMan::unload(record);
          record->erase();
        }
      }
      // Restored in reverse order of saving, so if a variable had been saved twice, its oldest
      // value would be written last and win.
      for (auto it = m_variables.rbegin(); it != m_variables.rend(); ++it)
        if (!it->second.isNull())
          m_pDb->setSysVar(it->first, it->second.get());
    }
    catch (const OdError&)
    {
      // The files below go in any case.
    }
    if (!m_copiedFile.isEmpty())
      kvnRemoveFile(m_copiedFile);
    // Without the flag, an empty set would be taken as a snapshot of an empty project, and every
    // resource would count as added by this run.
    if (m_watchResources)
      kvnRemoveProjectResourcesAddedSince(m_resources);
  }

  OdDbDatabase* m_pDb;
  std::vector<std::pair<OdString, OdResBufPtr>> m_variables;
  OdDbObjectId m_definition;
  QString m_copiedFile;
  QSet<QString> m_resources;
  bool m_watchResources = false;
  bool m_kept = false;
};

bool hasLiveReferences(const OdDbObjectId& blockId)
{
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(blockId.openObject());
  if (record.isNull())
    return false;
  OdDbObjectIdArray ids;
  record->getBlockReferenceIds(ids);
  return !ids.isEmpty();
}

// The run keeps what it made when it placed something, and says so when not.
void keepWhenPlaced(PlacementUndo& undo, bool placed, OdEdUserIO* io)
{
  if (placed)
    undo.keep();
  else if (io)
    io->putString(OdString::fromQString(tr("No insertion point was given: nothing was placed.")));
}

// Zero when the drawing has no group dictionary. The false argument asks not to create one just
// for counting.
OdUInt32 groupCount(OdDbDatabase* pDb)
{
  OdDbDictionaryPtr groups = OdDbDictionary::cast(pDb->getGroupDictionaryId(false).openObject());
  return groups.isNull() ? 0 : groups->numEntries();
}

// Typed input (a script, a command given its words) answers the prompts; a
// person who started the command chooses the drawing in the project's dialog.
bool typedInput(IkvnConsole* console, OdEdCommandContext* context)
{
  // Both conditions are needed: a console in keyword mode without waiting text still belongs to a
  // person, who gets the dialog.
  return console->keywordPromptMode() && console->hasTextInput(context);
}

// The model file, or an empty text when none was given.
QString chooseModelFile(OdEdUserIO* io, bool typed, IkvnProjectManager* projects, OdDbDatabase* pDb, Way way)
{
  if (typed)
    return io->getFilePath(OD_T("DWG path"), isReferenceWay(way) ? 0x80000 : 0x100000).toQString();
  // Only the reference ways offer these project and library folders; for a block or group the list
  // stays empty.
  QStringList places;
  if (isReferenceWay(way))
    places << projects->projectPathForKind(1, pDb, true) << projects->projectPathForKind(2, pDb, true)
           << projects->libraryPathForKind(1);
  return projects->selectProjectFile(QString(), QString(), QStringLiteral("*.dwg"), places, nullptr, false);
}

QString folderOfDrawing(OdDbDatabase* pDb)
{
  // A drawing that was never saved has no file name and so no folder; relativeToDrawing then falls
  // back to an absolute path.
  const QString file = pDb->getFilename().toQString();
  return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

// The path as the current drawing refers to it: relative to its folder when
// it has a file, else absolute.
QString relativeToDrawing(OdDbDatabase* pDb, const QString& path)
{
  const QString folder = folderOfDrawing(pDb);
  return folder.isEmpty() ? QFileInfo(path).absoluteFilePath() : QDir(folder).relativeFilePath(path);
}

// The reader's message for a file that does not load as a drawing.
[[noreturn]] void raiseUnreadable(OdDbDatabase* pDb, const QString& path, OdResult result)
{
  // Reads the file once more just for the error this raises, which says more than a result code.
  // The throw below is reached when that read raises nothing.
  if (OdDbHostAppServices* services = hostServices(pDb))
    services->readFile(OdString::fromQString(path), false, false, Oda::kShareDenyNo);
  // A load can yield no database and still report eOk; that code is replaced so that the error
  // does not carry a success value.
  throw OdError(result == eOk ? eInvalidDrawing : result);
}

// Target units of the placement: the drawing's, or in a layout the paper's.
// Decided before anything is attached.
OdDb::UnitsValue placementUnits(OdDbDatabase* pDb, bool paperUnits)
{
  const OdDb::UnitsValue drawingUnits = kvnDrawingUnit(pDb);
  if (!paperUnits)
    return drawingUnits;
  OdDbLayoutPtr layout = OdDbLayout::cast(pDb->currentLayoutId().openObject());
  // Model space has a layout of its own, and there the drawing's units apply; only a true paper
  // layout goes on to the switch.
  if (layout.isNull() || layout->getBlockTableRecordId() == pDb->getModelSpaceId())
    return drawingUnits;
  switch (layout->plotPaperUnits())
  {
  case OdDbLayout::kInches:
    return OdDb::kUnitsInches;
  case OdDbLayout::kMillimeters:
    return OdDb::kUnitsMillimeters;
  default:
    throw OdError(eInvalidInput, OdString::fromQString(tr("The paper units of the layout are neither inches nor "
                                                          "millimetres: the model cannot be scaled to them.")));
  }
}

void placeAsReference(OdEdCommandContext* context, OdDbDatabase* pDb, IkvnProjectManager* projects, QString file,
                      bool multiple, Way way)
{
  // Stands before the undo object and the file copy, so unsupported paper units stop the run with
  // nothing to take back.
  const OdDb::UnitsValue to = placementUnits(pDb, way == Way::ReferenceWithPanel);
  PlacementUndo undo(pDb);
  if (!projects->isInsideProject(file))
  {
    const QString folder = projects->projectPathForKind(2, pDb, true);
    if (folder.isEmpty())
      throw OdError(eNotApplicable, OdString::fromQString(tr("There is no project folder to copy \"%1\" into.")
                                                            .arg(QFileInfo(file).fileName())));
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(QFileInfo(file).fileName());
    // A file of that name already in the folder is used as it stands and not registered, so a
    // roll-back deletes only a copy made by this run.
    if (!QFileInfo::exists(copy))
    {
      if (!QFile::copy(file, copy))
        throw OdError(eCopyFailed,
                      OdString::fromQString(tr("\"%1\" could not be copied into %2.").arg(file, folder)));
      undo.copiedFile(copy);
      // The copy takes over the permissions of its source, which may be read-only; these let the
      // owner write it again.
      QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    }
    file = copy;
  }
  // The block is named after the path below the project root, so files with the same name in
  // different folders start from different texts. validSymbolName then makes the text usable as a
  // block name.
  const QString root = projects->projectPathForKind(0, pDb, true);
  const OdString blockName =
    kvnFbx::validSymbolName(OdString::fromQString(root.isEmpty() ? QFileInfo(file).fileName()
                                                                 : QDir(root).relativeFilePath(file)));
  // With the drawing in /p/dwg and the model at /p/Objects/a.dwg this gives ../Objects/a.dwg,
  // which still holds when the whole project is moved.
  const OdString referencePath = OdString::fromQString(relativeToDrawing(pDb, file));
  undo.clearFrameVariables();

  OdDbObjectId blockId;
  {
    // Looks for a reference already attached under this name, so that placing the same file again
    // adds no second definition. The braces close the table before attach has to change it.
    OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done() && blockId.isNull(); it->step())
    {
      OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(it->getRecordId().openObject());
      if (!record.isNull() && record->isFromExternalReference() && record->getName() == blockName)
        blockId = record->objectId();
    }
  }
  OdResult result = eOk;
  if (blockId.isNull())
  {
    blockId = OdDbXRefMan::attach(pDb, referencePath, blockName, false, &result);
    if (blockId.isNull())
      throw OdError(result == eOk ? eInvalidInput : result);
    // Registered only when attached here: a definition found in the drawing may be in use
    // elsewhere and must survive a roll-back.
    undo.madeDefinition(blockId);
  }
  OdDbDatabase* pXref = nullptr;
  {
    // The record is open for writing only inside these braces, so it is closed again before the
    // references are inserted.
    OdDbBlockTableRecordPtr record = blockId.safeOpenObject(OdDb::kForWrite);
    result = OdDbXRefMan::load(record);
    pXref = OdDbXRefMan::xrefDatabase(record);
  }
  if (!pXref)
    raiseUnreadable(pDb, file, result);
  relinkXrefPaths(pDb, pXref->getFilename());

  // The reference itself carries the scale, as its file must stay unchanged. A model in
  // millimetres placed in a drawing in metres gets 0.001 / 1 = 0.001.
  OdGeMatrix3d transform = OdGeMatrix3d::scaling(kvnPlacementUnitsScale(kvnDrawingUnit(pXref), to));
  if (way == Way::ReferenceWithPanel)
    insertBlockInstancesWithPanel(context, blockId, transform, QString(), multiple);
  else
    insertBlockInstances(context, blockId, transform, QString(), multiple);
  keepWhenPlaced(undo, hasLiveReferences(blockId), context->userIO());
}

// Every entity of the block scaled about the block's origin.
void scaleBlockEntities(const OdDbObjectId& blockId, double scale)
{
  OdDbBlockTableRecordPtr block = blockId.safeOpenObject();
  // Scaling about the block's origin leaves the base point where it is, so the insertion point
  // still meets the same spot of the model.
  const OdGeMatrix3d scaling = OdGeMatrix3d::scaling(scale, block->origin());
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity(OdDb::kForWrite);
    if (!entity.isNull())
      entity->transformBy(scaling);
  }
}

void placeAsBlock(OdEdCommandContext* context, OdDbDatabase* pDb, IkvnProjectManager* projects, const QString& file,
                  bool multiple, Way way)
{
  OdDbHostAppServices* services = hostServices(pDb);
  if (!services)
    throw OdError(eNoDatabase);
  // Read before the undo object exists, because a file that fails to load has changed nothing in
  // the drawing.
  OdDbDatabasePtr source = services->readFile(OdString::fromQString(file), false, false, Oda::kShareDenyNo);
  if (source.isNull())
    throw OdError(eInvalidDrawing);
  PlacementUndo undo(pDb);
  // Has to precede copyDrawingAsBlock, or resources added by the copy would be in the snapshot and
  // outlive a roll-back.
  undo.watchResources();
  // A fresh unique name for each run, so placing the same file twice gives two independent blocks
  // and cannot clash with an existing one.
  const OdString blockName = OdString::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces));
  const OdDbObjectId blockId = kvnDbCoreDrawing::copyDrawingAsBlock(pDb, source, blockName);
  if (blockId.isNull())
    throw OdError(eInvalidInput);
  undo.madeDefinition(blockId);
  // The copy is scaled into the drawing's unit and inserted unscaled: its
  // entities see the drawing's unit as they are scaled, so objects that keep
  // lengths of their own convert them as in a drawing whose unit changed.
  const double scale = kvnPlacementUnitsScale(kvnDrawingUnit(source), kvnDrawingUnit(pDb));
  // Equal units divide to exactly 1.0, so the plain comparison is enough to skip opening every
  // entity for writing.
  if (scale != 1.0)
    scaleBlockEntities(blockId, scale);
  // Left as identity, because the entities already have their final size; a scale here would be
  // applied twice.
  OdGeMatrix3d transform;

  QString absolute[3], relative[3];
  // Kinds 3, 4 and 5 land in slots 0, 1 and 2, which serve raster images, material textures and
  // light web files below. A kind without a folder leaves both of its paths empty.
  for (int kind = 3; kind <= 5; ++kind)
  {
    absolute[kind - 3] = projects->projectPathForKind(kind, pDb, true);
    relative[kind - 3] = absolute[kind - 3].isEmpty() ? QString() : relativeToDrawing(pDb, absolute[kind - 3]);
  }
  OdEdUserIO* io = context->userIO();
  const kvnResourceReporter reporter = [io](const QString& message) {
    if (io)
      io->putString(OdString::fromQString(message));
  };
  IkvnDrawingMaterials* app = kvnFindService<IkvnDrawingMaterials>();
  const QString missing = app ? app->missingTextureImage() : QString();
  const QString library = projects->libraryPathForKind(5);
  const QString defaultWebFile = library + QStringLiteral("/hof025.ies");
  relinkRasterImages(&reporter, pDb, file, missing, relative[0], absolute[0], nullptr);
  relinkMaterialTextures(&reporter, pDb, file, missing, relative[1], absolute[1], QString(), true, nullptr);
  relinkLightWebFiles(&reporter, pDb, file, defaultWebFile, relative[2], absolute[2], nullptr);

  if (way == Way::Group)
  {
    // For a group, success is judged by a higher group count, so the count has to be taken before
    // the insertion.
    const OdUInt32 groupsBefore = groupCount(pDb);
    insertAsGroup(context, blockId, transform, QString());
    keepWhenPlaced(undo, groupCount(pDb) > groupsBefore, io);
  }
  else
  {
    insertBlockInstances(context, blockId, transform, QString(), multiple);
    keepWhenPlaced(undo, hasLiveReferences(blockId), io);
  }
  source.release();
}

void placeModel(OdEdCommandContext* context, Way way)
{
  IkvnConsole* console = getConsole();
  IkvnProjectManager* projects = getProjectManager();
  OdDbCommandContextPtr dbContext = OdDbCommandContext::cast(context);
  OdDbDatabase* pDb = dbContext.isNull() ? nullptr : dbContext->database();
  OdEdUserIO* io = context ? context->userIO() : nullptr;
  // Without a console, project manager, drawing or user input the command ends silently, as there
  // may be nowhere to report to.
  if (!console || !projects || !pDb || !io)
    return;
  const bool typed = typedInput(console, context);
  const QString file = chooseModelFile(io, typed, projects, pDb, way);
  if (file.isEmpty())
  {
    io->putString(OdString::fromQString(tr("No drawing was chosen: nothing was placed.")));
    return;
  }
  // Tested apart from readability so that a mistyped path gets its own message. Both tests run
  // before anything in the drawing is changed.
  if (!QFileInfo::exists(file))
  {
    io->putError(OdString::fromQString(tr("There is no drawing \"%1\": nothing was placed.").arg(file)));
    return;
  }
  QString why;
  if (!kvnIsReadableFile(file, &why))
  {
    io->putError(
      OdString::fromQString(tr("The drawing \"%1\" cannot be read (%2): nothing was placed.").arg(file, why)));
    return;
  }
  // A person can always place several copies. Typed input has to ask for it: the prompt defaults
  // to 0, meaning one, and any other number means several.
  bool multiple = true;
  if (typed)
    multiple = io->getInt(OdString::fromQString(tr("Multi Insert")), OdEd::kInpDefault, 0) != 0;
  if (isReferenceWay(way))
    placeAsReference(context, pDb, projects, file, multiple, way);
  else
    placeAsBlock(context, pDb, projects, file, multiple, way);
}

} // namespace

// The four command entry points add nothing but the way, so checks and messages stay the same for
// all of them.
void _placemodel_func(OdEdCommandContext* pCmdCtx) { placeModel(pCmdCtx, Way::Reference); }
void _placemodelex_func(OdEdCommandContext* pCmdCtx) { placeModel(pCmdCtx, Way::ReferenceWithPanel); }
void _importtoblock_func(OdEdCommandContext* pCmdCtx) { placeModel(pCmdCtx, Way::Block); }
void _placemodelasgroup_func(OdEdCommandContext* pCmdCtx) { placeModel(pCmdCtx, Way::Group); }
