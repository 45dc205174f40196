/*
 * Places library blocks on surfaces interactively, and has an owner recalculate its placed objects
 * on request. A placing pass creates an object, gives it to a tracker that previews it under the
 * cursor, waits for a point, then resolves that point to a surface and files the object. The
 * options are one shared set: the property page writes them, the tracker applies them to the
 * preview, and a later run starts from them. The page reaches a running pass through m_tracker,
 * which executeCommand sets and its EndRun guard clears. A run is one transaction, ended when
 * something was placed and aborted otherwise, so any new exit from executeCommand must leave
 * through that guard.
 */
#include "kvnPlaceObjectsCommands.h"

#include "kvnSiteCommandSet.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnPicking.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "IkvnTerrainModellerModule.h"
#include "IkvnViewSystem.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdGsModel.h"
#include "OdGsView.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"
#include "PickHelper.h"
#include "kvnBorderReactorLocker.h"
#include "kvnCommandUtilities.h"
#include "kvnContentLibraryPath.h"
#include "kvnDbBorder.h"
#include "kvnDbCoreModule.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbXBlock.h"
#include "kvnDynamicSelectionFilter.h"
#include "ExDbUserIO.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSourceObjectPath.h"
#include "kvnToolBarCommandManager.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace {

const OdChar* kCategory = OD_T("PlaceObj_Parameters");

void printLine(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

// Builds the full path under which setPropertyValue receives an option. With a prefix of "P_",
// "Scale" gives "PlaceObj_Parameters/P_Scale" and "Buttons/BlockPath" gives
// "PlaceObj_Parameters/P_Buttons/BlockPath". getPropertyValues has to name its properties and its
// button category the same way, or edits on the page match nothing.
OdString optionPath(const OdString& prefix, const char* name)
{
  return OdString(kCategory) + OD_T("/") + prefix + OdString::fromQString(QLatin1String(name));
}

// The view of the object's drawing and its graphics view.
OdGsView* graphicsViewOf(OdDbDatabase* db, IkvnView** docView = nullptr)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && db ? views->viewOfDatabase(db) : nullptr;
  // Written even when there is no view, so the caller gets null rather than an old pointer.
  if (docView)
    *docView = view;
  return view ? view->graphicsView() : nullptr;
}

// A surface's normal turned towards the viewer: the side picked is the one seen.
OdGeVector3d facingViewer(const OdGeVector3d& normal, IkvnView* view)
{
  if (!view || normal.isZeroLength())
    return normal;
  // The vector runs from the eye to the target, so a positive dot product means the normal points
  // away from the viewer. Looking straight down gives (0, 0, -1); a normal of (0, 0, -1) then has
  // product 1 and is turned to (0, 0, 1).
  const OdGeVector3d viewing = view->target() - view->position();
  return !viewing.isZeroLength() && viewing.dotProduct(normal) > 0.0 ? -normal : normal;
}

// The object and its block left out of the application's pick while alive.
class PreviewExclusion
{
public:
  PreviewExclusion(const OdDbObjectId& self, const OdDbObjectId& block)
  {
    IkvnPicking* app = kvnFindService<IkvnPicking>();
    // Without the picking service, or with a filter of another type, m_filter stays null and both
    // constructor and destructor do nothing.
    m_filter = app ? dynamic_cast<kvnDynamicSelectionFilter*>(app->selectionFilter(0)) : nullptr;
    if (!m_filter)
      return;
    m_ids.push_back(self);
    if (block.isValid() && !block.isErased())
      m_ids.push_back(block);
    for (const OdDbObjectId& id : m_ids)
      m_filter->excludedIds().push_back(id);
  }
  ~PreviewExclusion()
  {
    if (!m_filter)
      return;
    // Takes out one entry per id that was added, instead of cutting the list back to its old
    // length. Entries added by others in the meantime survive, and so does a second entry of the
    // same id.
    for (const OdDbObjectId& id : m_ids)
    {
      OdDbObjectIdArray& ids = m_filter->excludedIds();
      for (unsigned i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
        {
          ids.removeAt(i);
          break;
        }
    }
  }
  // A copy would remove the same ids a second time when it is destroyed, and so could end another
  // exclusion of the same object.
  PreviewExclusion(const PreviewExclusion&) = delete;
  PreviewExclusion& operator=(const PreviewExclusion&) = delete;

private:
  kvnDynamicSelectionFilter* m_filter = nullptr;
  OdDbObjectIdArray m_ids;
};

// The project's xBlocks; none without a project.
QStringList projectXBlocks()
{
  try
  {
    return kvnOdDbXBlocksManager::getXBlocksInProject(' ');
  }
  catch (const OdError&)
  {
    return QStringList();
  }
}

// A lookup that throws OdError counts as no such block, the same answer as a null result.
bool drawingHasXBlock(OdDbDatabase* db, const QString& name)
{
  try
  {
    return !kvnOdDbXBlocksManager::getXBlockByName(db, name, true).isNull();
  }
  catch (const OdError&)
  {
    return false;
  }
}

}

// ---- tracker

void PlaceObjctTracker::applyOptions(const kvnPlaceObjectOptions& o)
{
  if (!m_object)
    return;
  // The single scale option goes to all three axes: 2 becomes (2, 2, 2).
  m_object->setParams(OdGeScale3d(o.scale, o.scale, o.scale), o.blockName, o.oriented, o.linked, o.constrained,
                      o.extraAngX, o.extraAngY, o.extraAngZ, true);
  // The named xBlock is taken from the drawing, or brought in from the project.
  if (OdDbDatabase* db = previewDatabase(); db && !o.blockName.isEmpty())
  {
    // setBlockTableRecord throws OdError for a record without an xBlock and leaves the object
    // unchanged. The error ends here as a console line, so a bad block does not stop the placing
    // run.
    try
    {
      const QString name = o.blockName.toQString();
      kvnDbXBlockPtr x = kvnOdDbXBlocksManager::getXBlockByName(db, name, projectXBlocks().contains(name));
      if (!x.isNull())
        m_object->setBlockTableRecord(x->ownerId());
    }
    catch (const OdError& e)
    {
      printLine(QStringLiteral("PlaceObjectOnSurface: ") + e.description().toQString());
    }
  }
  // The preview carries no elevation or deepness of its own. executeCommand sets the option values
  // once the point is picked.
  m_object->setElevation(0.0, 0.0, false);
}

void PlaceObjctTracker::setValue(const OdGePoint3d& point)
{
  if (!m_object)
    return;
  // Compares squared distance, so the limit is a move of 0.01 drawing units. A step of 0.005 gives
  // 0.000025 and is skipped; a step of 0.02 gives 0.0004 and moves the preview. This keeps a
  // nearly still cursor from causing a pick and a rebuild.
  if (point.distanceTo(m_lastPoint) * point.distanceTo(m_lastPoint) <= 0.0001)
    return;
  const double elevation = kvnPlaceObjectCommand::options().elevation;
  moveTo(point, &elevation);
  // Recorded only for moves that were acted on, so small skipped steps add up until together they
  // pass the limit.
  m_lastPoint = point;
}

// Finds the surface under the input point, sets the insert point and normal from it, rebuilds the
// block placement and has it redrawn. A null elevation means that the object's own elevation is
// used when an owner constrains the point.
void PlaceObjctTracker::moveTo(const OdGePoint3d& input, const double* elevation)
{
  if (!m_object)
    return;
  OdDbDatabase* db = previewDatabase();
  IkvnView* docView = nullptr;
  OdGsView* view = graphicsViewOf(db, &docView);
  if (!view)
    return;
  m_object->setDragging(true);
  // Clears the dragging flag on every way out of the function, an exception included. The object
  // must therefore outlive this call.
  struct EndDrag
  {
    kvnDbPlaceObjectOnSurface* object;
    ~EndDrag() { object->setDragging(false); }
  } endDrag{m_object};
  // The preview lies under the cursor. Without the exclusion the pick could hit the object itself
  // and place it on its own surface.
  PreviewExclusion exclusion(m_object->objectId(), m_object->getXBlockObjectId());
  OdGePoint3d point = input;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  OdGsMarker marker = 0;
  OdDbEntityPtr entity;
  IkvnTerrainModellerModule* terrain = getTerrainModeller();
  // A block with sub-borders reshapes the terrain, so it follows the terrain alone and other
  // entities under the cursor are ignored. Its normal stays vertical. Without a main border or an
  // elevation the point stays as it was input.
  if (m_object->blockHasSubBorders())
  {
    OdGePoint3d onTerrain;
    const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(db);
    if (terrain && borderId.isValid() && terrain->getClickedPointElevation(OdDbDatabasePtr(db), input, onTerrain))
    {
      point = onTerrain;
      entity = OdDbEntity::cast(borderId.openObject(OdDb::kForRead).get());
    }
  }
  else
  {
    OdDbObjectId materialOwner;
    OdGePoint3d hit;
    if (PickHelper::getPointOnEntity(OdDbDatabasePtr(db), input, view, hit, entity, normal, marker, materialOwner,
                                     5000) &&
        !entity.isNull())
      point = hit;
    else
    {
      // A pick that failed or named no entity must not pass a leftover entity or normal on to the
      // steps below, which choose their branch by whether entity is null.
      entity.release();
      normal = OdGeVector3d::kZAxis;
      // Off every surface and off the terrain the object stays under the cursor.
      OdGePoint3d onTerrain;
      if (terrain && terrain->getClickedPointElevation(OdDbDatabasePtr(db), input, onTerrain))
        point = onTerrain;
    }
  }
  // Here the object lies on no picked entity: it stands upright with marker 0, at the terrain
  // height if one was found above.
  if (entity.isNull())
    m_object->setInsertPoint(toTPoint(point), OdGeVector3d::kZAxis, 0, false);
  else
  {
    if (m_object->IsConstrained() && isPlacedObjectOwner(entity))
    {
      if (kvnPlaceObjectManager* owner = placeObjectManagerOf(entity.get()))
      {
        // The tracker passes the elevation option because applyOptions set the preview's own
        // elevation to zero. Reading it from the object would constrain the preview differently
        // from the final placement.
        double e = 0.0, deepness = 0.0;
        if (elevation)
          e = *elevation;
        else
          m_object->getElevation(e, deepness);
        owner->pom_ConstrainCoordinates(e, point, point);
      }
    }
    m_object->setInsertPoint(toTPoint(point), facingViewer(normal, docView), OdInt64(marker), false);
  }
  // Both setInsertPoint branches pass false for rebuild, so the placement is rebuilt here, once
  // per move and after point, normal and marker are all set.
  m_object->CreateXBlock(true);
  // An object already in the drawing is redrawn through the view system by its id. One without an
  // id is known only to the graphics model that addDrawables took, so that model is told of the
  // change.
  if (m_object->objectId().isValid())
  {
    if (IkvnViewSystem* views = getViewSystem())
      views->redrawObject(m_object->objectId(), db);
  }
  else if (m_model)
    m_model->onModified(m_object, static_cast<OdGiDrawable*>(nullptr));
}

OdDbDatabase* PlaceObjctTracker::previewDatabase() const
{
  if (!m_object)
    return nullptr;
  // A new object may have no database before it is appended. The one given through setDatabase
  // stands in, so that views and terrain can be found during the preview.
  return m_object->database() ? m_object->database() : m_db;
}

// Returns the number of drawables handed over: 1 for the object, 0 without one.
int PlaceObjctTracker::addDrawables(OdGsView* view)
{
  if (!m_object)
    return 0;
  OdDbDatabase* db = previewDatabase();
  // The preview is drawn by the view until the object is in the drawing.
  if (view && !m_object->objectId().isValid())
  {
    IkvnView* docView = nullptr;
    graphicsViewOf(db, &docView);
    m_model = docView ? docView->graphicsModel(true) : nullptr;
    view->add(m_object, m_model);
    if (m_model)
      m_model->onModified(m_object, static_cast<OdGiDrawable*>(nullptr));
  }
  // Held while the preview is shown; removeDrawables is the counterpart and releases it for the
  // same database.
  if (IkvnTerrainModellerModule* terrain = getTerrainModeller())
    terrain->lockMainBorderReactor(db);
  return 1;
}

void PlaceObjctTracker::removeDrawables(OdGsView* view)
{
  if (!m_object)
    return;
  if (view)
    view->erase(m_object);
  // moveTo notifies this model when the object has no id, so the pointer is dropped as soon as the
  // view no longer draws the object.
  m_model = nullptr;
  if (IkvnTerrainModellerModule* terrain = getTerrainModeller())
    terrain->unlockMainBorderReactor(previewDatabase());
}

// ---- command

kvnPlaceObjectOptions& kvnPlaceObjectCommand::options()
{
  // One set for the whole process, shared by all instances of the command and all drawings. It is
  // returned by reference, so a write by the page is seen at once by a running pass.
  static kvnPlaceObjectOptions o;
  return o;
}

bool kvnPlaceObjectCommand::contentLibraryPath(const QString& relative, QString& full, QString& error)
{
  return kvnContentLibraryPath(relative, full, error);
}

bool kvnPlaceObjectCommand::nextAnswerIsPoint()
{
  IkvnConsole* console = getConsole();
  QString next;
  OdGePoint3d point;
  // Looks at the next queued text without taking it, so an answer such as 10,20,0 is still there
  // for the point prompt.
  return console && console->peekTextInput(next) &&
         ExDbUserIO::parsePoint(OdString::fromQString(next), OdGePoint3d::kOrigin, point);
}

// Resolves a queued path to a block name. A library file comes first: a block of its base name
// already in the drawing is reused, otherwise the file is imported. If that gives no name, the
// typed text is looked up as a block name in the drawing, then in the project. With nothing typed,
// the project's first xBlock is taken.
void kvnPlaceObjectCommand::getObjectOptionsInCommandContext(OdEdCommandContext* context, QString& objectPath,
                                                            QString& blockName, QString& filePath, bool& isNewPath,
                                                            QMap<QString, QString>* parameters, bool* refused,
                                                            const QString& commandName)
{
  // The results are reset first because the function can return early, and the caller then reads
  // them as they stand.
  objectPath.clear();
  blockName.clear();
  filePath.clear();
  isNewPath = false;
  if (refused)
    *refused = false;
  QString additional, typed;
  IkvnConsole* console = getConsole();
  // A typed point waiting is the command's next answer (where the object
  // goes), never the object or its options.
  auto pending = [&]() {
    // Evaluated anew before each prompt, since an answer taken changes what is queued. With
    // nothing queued the prompts are skipped, so a user who starts the command by hand is not
    // asked for a path.
    return console && context && console->hasTextInput(context) && console->hasMoreTextInput() &&
           !nextAnswerIsPoint();
  };
  const QString prefix = commandName + QStringLiteral(": ");
  objectPath = QStringLiteral("Objects");
  bool withOptions = false;
  if (pending())
  {
    const QString answer = context->userIO()->getString(OdString::fromQString(QObject::tr("Path:"))).toQString();
    if (!answer.contains(QLatin1Char('=')))
      typed = answer;
    // An answer with an equals sign is taken as options and the path stays "Objects". Otherwise
    // the path is quoted and put under Objects when it is not there already: Trees/Oak.kvnObj
    // becomes "Objects/Trees/Oak.kvnObj".
    if (answer.contains(QLatin1Char('=')))
      additional = answer;
    else if (answer.startsWith(QLatin1String("Objects/")))
      objectPath = QLatin1Char('"') + answer + QLatin1Char('"');
    else
      objectPath = QStringLiteral("\"Objects/") + answer + QLatin1Char('"');
    withOptions = true;
  }
  QString relative = objectPath;
  relative.remove(QLatin1Char('"'));
  // "Objects/None" asks for no object on purpose.
  const bool namesNone = relative.contains(QLatin1String("Objects/None"), Qt::CaseInsensitive);
  QString full, error;
  OdDbDatabasePtr db = context ? OdDbDatabase::cast(context->baseDatabase()) : OdDbDatabasePtr();
  if (!contentLibraryPath(relative, full, error))
  {
    // A path that leaves the library imports nothing.
    if (IkvnPhysicsMaterialsModule* m = getPhysicsMaterialsModule(); m && !m->libraryContentsPath().isEmpty())
      printLine(prefix + error);
    // Back to the bare folder, which also keeps isNewPath false below. The typed text is kept, so
    // it can still match a block by name.
    objectPath = QStringLiteral("Objects");
  }
  else if (!relative.isEmpty() && QFileInfo(full).isFile() && !db.isNull())
  {
    // Only the last extension is cut off: Oak.v2.kvnObj is looked up as Oak.v2.
    const QString base = QFileInfo(full).completeBaseName();
    // A block already in the drawing is reused, which saves importing its file again.
    if (drawingHasXBlock(db, base))
      blockName = base;
    const QString notAPackage = kvnNotAPackageReason(full);
    if (blockName.isEmpty() && !notAPackage.isEmpty() && !projectXBlocks().contains(base, Qt::CaseInsensitive))
    {
      // The path is reported although nothing was imported. The caller stores it as
      // objectFilePath, which the "Change object" button needs to be enabled.
      filePath = full;
      printLine(prefix + notAPackage);
    }
    else if (blockName.isEmpty())
    {
      filePath = full;
      const OdDbObjectId ref = kvnDbXBlock::importFromFile(db, OdString::fromQString(full), OdGeMatrix3d::kIdentity,
                                                           OdSmartPtr<OdDbBlockReference>(), true);
      if (ref.isValid())
      {
        kvnDbXBlockPtr x = kvnOdDbXBlocksManager::getxBlockFromReference(ref);
        if (!x.isNull())
          blockName = x->getName().toQString();
        // The import leaves a reference in the drawing, while only the block definition is wanted.
        // It is erased after the name has been read through it; the other order would lose the way
        // to the name.
        OdDbObjectPtr temporary = ref.openObject(OdDb::kForWrite);
        if (!temporary.isNull())
          temporary->erase(true);
      }
    }
  }
  // True when a path was given but led to no block. A match by name further down takes it back.
  isNewPath = blockName.isEmpty() && !objectPath.isEmpty() && objectPath != QLatin1String("Objects");
  if (blockName.isEmpty())
  {
    const QStringList project = projectXBlocks();
    // A name typed at "Path:" that is no file of the library may be one of the
    // drawing's or the project's own xBlocks.
    const QString name = QFileInfo(typed).completeBaseName();
    if (typed.isEmpty())
    {
      if (!project.isEmpty())
        blockName = project.first();
    }
    else if (!db.isNull() && drawingHasXBlock(db, name))
      blockName = name;
    else
    {
      // Letter case is ignored and the project's spelling is returned, so typing oak finds Oak.
      for (const QString& own : project)
        if (own.compare(name, Qt::CaseInsensitive) == 0)
          blockName = own;
    }
    if (!typed.isEmpty() && !blockName.isEmpty())
      isNewPath = false;
    else if (!typed.isEmpty() && filePath.isEmpty() && !namesNone)
      printLine(prefix + QObject::tr("there is no object \"%1\" in the content catalog or the project.").arg(typed));
  }
  // The options follow an object found: a refused one takes none of the next answers.
  if (!typed.isEmpty() && blockName.isEmpty() && !namesNone)
  {
    // Returning before the options prompt leaves the remaining queued text for whatever asks next.
    if (refused)
      *refused = true;
    return;
  }
  if (withOptions && pending())
    additional = context->userIO()->getString(OdString::fromQString(QObject::tr("AdditionalParams:"))).toQString();
  if (parameters && !additional.isEmpty() && additional.contains(QLatin1Char('=')))
  {
    // Brackets are dropped and the rest is split at semicolons, then at equals signs:
    // {Scale=2;Linked=True} gives Scale with 2 and Linked with True.
    QString text = additional;
    for (QChar c : {QLatin1Char('{'), QLatin1Char('}'), QLatin1Char('['), QLatin1Char(']')})
      text.remove(c);
    for (const QString& part : text.trimmed().split(QLatin1Char(';')))
    {
      const QStringList pieces = part.split(QLatin1Char('='));
      // A part without an equals sign is skipped. Of a part with several, the first two pieces
      // count: a=b=c stores b under a. A name given twice keeps its last value.
      if (pieces.size() >= 2)
        parameters->insert(pieces[0], pieces[1]);
    }
  }
}

namespace {

// Says where objects come from when nothing can be chosen.
void sayWhereObjectsComeFrom()
{
  // Tells a missing library folder from an empty one, and prints nothing when the folder holds
  // something. A subfolder counts as content without being searched.
  QString folder, error;
  if (!kvnContentLibraryPath(QStringLiteral("Objects"), folder, error))
    printLine(QObject::tr("PlaceObjectOnSurface: there is no content catalog (%1); set the library folder in the "
                          "options, then put xBlock drawings into its Objects folder.")
                .arg(error));
  else if (QDir(folder).entryList({QStringLiteral("*.kvnObj")}, QDir::Files).isEmpty() &&
           QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
    printLine(QObject::tr("PlaceObjectOnSurface: the content catalog holds no objects yet; make an object package "
                          "(.kvnObj) of a drawing with \"xblockstool\", put it into %1 and choose it with the "
                          "panel's buttons or type its path at \"Path:\".")
                .arg(QDir::toNativeSeparators(folder)));
}

enum class Pick { Point, Ended, Failed };

// The insert point of a pass. Ended: a cancel, an empty answer or a keyword
// ends placing. Failed: an error inside the pass took this pass's object away
// as a cancel does, with a console line.
Pick pickInsertPoint(OdEdCommandContext* pCmdCtx, kvnDbPlaceObjectOnSurface* object, PlaceObjctTracker& tracker,
                     const kvnPlaceObjectOptions& o, OdGePoint3d& picked)
{
  try
  {
    // Loops because a point given before a block is chosen cannot be used. The user can pick a
    // block on the property page while the prompt waits, and the condition looks at both the
    // option and the object.
    for (;;)
    {
      // Exit and an empty answer end placing, with or without an object chosen.
      picked = pCmdCtx->userIO()->getPoint(OdString::fromQString(QObject::tr("Pick insert point:")),
                                           2 | OdEd::kInpThrowEmpty, nullptr, OD_T("Exit"), &tracker);
      // Without a block nothing can be placed: say so and ask again.
      if (!o.blockName.isEmpty() || object->getXBlockObjectId().isValid())
        break;
      printLine(QObject::tr("PlaceObjectOnSurface: no object is chosen; choose one with the panel's buttons."));
    }
  }
  catch (const OdEdException&)
  {
    // OdEdException derives from OdError, so it has to be caught first. In the other order a plain
    // cancel would be reported as a failure.
    return Pick::Ended;
  }
  catch (const OdError& e)
  {
    // The tracker lets go of the object before it is erased, so nothing moves or draws it
    // afterwards. Undo recording goes back on before the erase.
    tracker.setObject(nullptr);
    object->disableUndoRecording(false);
    if (object->objectId().isValid() && !object->isErased())
      object->erase(true);
    printLine(QObject::tr("PlaceObjectOnSurface: %1").arg(e.description().toQString()));
    return Pick::Failed;
  }
  return Pick::Point;
}

// Where a picked point puts the object, and the placed-object owner it joins.
struct Placement
{
  OdGePoint3d insert;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  OdGsMarker marker = 0;
  // Stays null unless a constrained pick lands on a placed-object owner; executeCommand lists the
  // object with an owner only when this is valid.
  OdDbObjectId ownerId;
  // The owner cuts holes for its objects: it is rebuilt once the object is placed.
  bool ownerCutsHoles = false;
};

// A block with sub-borders goes to the picked point at zero height; another
// onto the entity under the point (kept within a placed-object owner when
// constrained, updated with the border on it), or else onto the terrain.
Placement placementAt(const OdDbDatabasePtr& db, const OdGePoint3d& picked, OdGsView* gsView, IkvnView* active,
                      kvnDbPlaceObjectOnSurface* object, const kvnPlaceObjectOptions& o)
{
  Placement at;
  OdGePoint3d& insert = at.insert;
  OdGeVector3d& normal = at.normal;
  insert = picked;
  bool found = false;
  if (object->blockHasSubBorders())
  {
    // Counts as found, so neither the entity pick nor the terrain step below replaces the picked x
    // and y. A pick at (5, 7, 3) gives (5, 7, 0).
    insert = OdGePoint3d(picked.x, picked.y, 0.0);
    found = true;
  }
  else
  {
    // The object has already been appended to the drawing at this point, so without the exclusion
    // the pick could hit it.
    PreviewExclusion exclusion(object->objectId(), object->getXBlockObjectId());
    OdDbEntityPtr entity;
    OdDbObjectId materialOwner;
    OdGePoint3d hit;
    if (PickHelper::getPointOnEntity(db, picked, gsView, hit, entity, normal, at.marker, materialOwner, 5000) &&
        !entity.isNull())
    {
      found = true;
      insert = hit;
      normal = facingViewer(normal, active);
      // An unconstrained object keeps the raw hit. It joins no owner and is not put on the
      // border's update list in this branch.
      if (o.constrained)
      {
        // The terrain is only read: an open for write would file it for undo.
        OdDbEntityPtr target = OdDbEntity::cast(entity->objectId().openObject(OdDb::kForRead).get());
        if (isPlacedObjectOwner(target))
        {
          // Opened for write only once it is known to be an owner, so other entities that are hit
          // stay open for read.
          target->upgradeOpen();
          if (kvnPlaceObjectManager* owner = placeObjectManagerOf(target.get()))
          {
            owner->pom_ConstrainCoordinates(o.elevation, insert, insert);
            at.ownerId = target->objectId();
            at.ownerCutsHoles = owner->pom_OwnerImpHoles();
          }
        }
        else if (target->isKindOf(kvnDbBorder::desc()))
          kvnDbBorder::StaticAddToUpdateList(db, object->objectId());
      }
    }
    else
      normal = OdGeVector3d::kZAxis;
  }
  if (!found)
  {
    IkvnTerrainModellerModule* terrain = getTerrainModeller();
    // Without a terrain module or a main border the insert point stays the picked one.
    if (terrain && kvnDbBorder::getMainBorderId(db).isValid())
    {
      OdGePoint3d onTerrain;
      const bool ok = terrain->getClickedPointElevation(db, picked, onTerrain);
      insert = onTerrain;
      if (ok)
        kvnDbBorder::StaticAddToUpdateList(db, object->objectId());
    }
  }
  return at;
}

} // namespace

// Runs placing passes until the user ends them, one object per pass. Any pass may use a block
// chosen on the property page while its prompt waited, because the page acts on the tracker's
// object through m_tracker.
void kvnPlaceObjectCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* active = views ? views->activeView() : nullptr;
  OdGsView* gsView = active ? active->graphicsView() : nullptr;
  if (!gsView)
  {
    qCDebug(lcPlaceObjects) << "NO Active GS View";
    return;
  }
  // A set m_tracker means a run is in progress. A second one would replace the pointer that the
  // property page and EndRun rely on.
  if (m_tracker)
  {
    printLine(QObject::tr("PlaceObjectOnSurface is already placing an object."));
    return;
  }
  OdDbDatabasePtr db = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  if (db.isNull())
    return;
  IkvnConsole* console = getConsole();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  kvnPlaceObjectOptions& o = options();
  kvnCommandUtilities::unselectAllEntity();
  // Started before the options are read, because reading them can already import a block, and an
  // abort has to take that back too.
  db->startTransaction();
  // Declared before endRun and so destroyed after it: the lock is still held while the transaction
  // is ended or aborted.
  borderReactorLocker locker(db.get());
  OdStaticRxObject<PlaceObjctTracker> tracker;
  tracker.setDatabase(db.get());
  // The tracker lives on the stack. EndRun is declared later, is destroyed first, and resets this
  // pointer before the tracker goes.
  m_tracker = &tracker;
  // A run that places nothing leaves the drawing as it was: the blocks it
  // brought in on the way go again, and with them the choice of one of them.
  struct EndRun
  {
    kvnPlaceObjectCommand* command;
    OdDbDatabase* db;
    kvnPlaceObjectOptions& options;
    // The choice as it stood at the start of the run, put back when the block chosen during it
    // does not survive the abort.
    const OdString blockName, objectFilePath;
    // Set once an object is placed and not reset, so a cancel in a later pass of a multiple insert
    // keeps the objects placed before it.
    bool placed = false;
    ~EndRun()
    {
      command->m_tracker = nullptr;
      if (placed)
      {
        db->endTransaction();
        return;
      }
      // The abort has to come before the check below, which must see the drawing without the
      // blocks this run imported.
      db->abortTransaction();
      // Asked without bringing the block in again from the project.
      if (!options.blockName.isEmpty() &&
          !kvnOdDbXBlocksManager::getXBlocksInDb(db, ' ').contains(options.blockName.toQString()))
      {
        options.blockName = blockName;
        options.objectFilePath = objectFilePath;
      }
    }
  } endRun{this, db.get(), o, o.blockName, o.objectFilePath};

  QString objectPath, blockName, filePath;
  bool isNewPath = false;
  getObjectOptionsInCommandContext(pCmdCtx, objectPath, blockName, filePath, isNewPath, nullptr);
  o.objectPath = objectPath;
  // An object chosen in an earlier run stays until the command string names another.
  if (!blockName.isEmpty())
    o.blockName = OdString::fromQString(blockName);
  if (!filePath.isEmpty())
    o.objectFilePath = OdString::fromQString(filePath);
  if (o.blockName.isEmpty() && o.objectFilePath.isEmpty())
    sayWhereObjectsComeFrom();

  bool first = true;
  for (bool done = false; !done;)
  {
    if (console)
      console->refreshToolPanels();
    kvnDbPlaceObjectOnSurfacePtr object = kvnDbPlaceObjectOnSurface::createObject();
    object->setDatabaseDefaults(db);
    object->resetUnits(db);
    OdDbBlockTableRecordPtr space =
      OdDbBlockTableRecord::cast(kvnDbCoreModule::activeBlockTableRecord(db).openObject(OdDb::kForWrite).get());
    if (space.isNull())
      return;
    // The preview changes the object at each move. Recording stays off until it has its final
    // place, so these intermediate states are not filed for undo.
    object->disableUndoRecording(true);
    tracker.setObject(object.get());
    tracker.applyOptions(o);
    // The insert toolbar for this pass's object, bound to the insert mode; it goes with the pass.
    std::unique_ptr<kvnToolBarCommandManager> toolbar;
    if (dynamic_cast<OdDbCommandContext*>(pCmdCtx))
      toolbar.reset(new kvnToolBarCommandManager(pCmdCtx, object.get(), o.insertMode, false));
    if (console)
      console->refreshToolPanels();
    if (first && isNewPath)
    {
      // Does the same as the "Reset object" button: the path given led to no block, so the chooser
      // opens. The choice reaches this pass's object through m_tracker, which is why it happens
      // after setObject. The value passed is not read by that branch.
      Action_t action = Action_t(0);
      setPropertyValue(optionPath(m_prefix, "BlockPath"), OD_T("true"), action);
    }
    first = false;
    OdGePoint3d picked;
    const Pick pick = pickInsertPoint(pCmdCtx, object.get(), tracker, o, picked);
    // The object has already been erased by pickInsertPoint. EndRun then keeps or rolls back the
    // run, depending on whether an earlier pass placed something.
    if (pick == Pick::Failed)
      return;
    // A cancel, an empty answer or a keyword ends placing.
    if (pick == Pick::Ended)
      done = true;
    // The preview ends here. From now on neither the tracker nor a page edit through it can change
    // the object being filed.
    tracker.setObject(nullptr);
    if (done)
    {
      if (object->objectId().isValid() && !object->isErased())
        object->erase(true);
      break;
    }
    try
    {
      if (!object->objectId().isValid())
        space->appendOdDbEntity(object);
      // Must follow the append: placementAt hands the object's id to the pick exclusion and the
      // border's update list, and an object outside the drawing has none.
      const Placement at = placementAt(db, picked, gsView, active, object.get(), o);
      object->setInsertPoint(toTPoint(at.insert), at.normal, OdInt64(at.marker), true);
      object->setElevation(o.elevation, o.deepness, false);
      object->disableUndoRecording(false);
      if (at.ownerId.isValid())
      {
        OdDbObjectPtr owner = at.ownerId.openObject(OdDb::kForWrite);
        if (kvnPlaceObjectManager* manager = placeObjectManagerOf(owner.get()))
          manager->addPlacedObject(object->objectId());
      }
      // Run after the object has been listed with its owner, so that the rebuild of the owner can
      // take the new object into account.
      if (at.ownerCutsHoles && console && app)
        console->runCommandNow(QStringLiteral("InvalidateEntity ") + app->objectReference(at.ownerId), false, db.get());
      endRun.placed = true;
      // Modes other than InsertMulti stop after one object; InsertMulti goes round again with a
      // fresh object and the same options.
      if (o.insertMode != kvnOdDbSplineStaticEx::InsertMulti)
        done = true;
      object->downgradeOpen();
    }
    catch (const OdError& e)
    {
      // An error here ends the whole run, not just this pass. Objects from earlier passes stay,
      // because endRun.placed is already true for them.
      object->disableUndoRecording(false);
      // The object may have been downgraded to read before the error arrived, and erasing needs it
      // open for write.
      if (!object->isWriteEnabled())
        object->upgradeOpen();
      if (object->objectId().isValid() && !object->isErased())
        object->erase(true);
      printLine(QObject::tr("PlaceObjectOnSurface: %1").arg(e.description().toQString()));
      return;
    }
  }
}

// Builds the page from the shared options, so it shows the same values whether or not a placing
// run is active. Returns false when there is no drawing.
bool kvnPlaceObjectCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  const kvnPlaceObjectOptions& o = options();
  OdPropContext c = root.addCategory(kCategory);
  c.setVisibleName(OdString::fromQString(QObject::tr("Parameters")));
  c.setExpandable(true);
  {
    OdString thumbnail;
    // The picture comes from the object being placed, so outside a run the text stays empty.
    if (m_tracker && m_tracker->object())
      m_tracker->object()->GetThumbnail(thumbnail);
    OdPropContext image = c.addProperty(OD_T("XBlockThumbnail"), thumbnail, OD_T("image"));
    image.setEnabled(false);
    image.setImageHeight(72);
  }
  auto add = [&](const char* name, const char* label, const OdVariant& value, const char* type) {
    const OdString typeText = OdString::fromQString(QLatin1String(type));
    // The name is prefix plus option name, the form optionPath rebuilds when the edited value
    // comes back. The type text chooses how the value is turned into text.
    OdPropContext p = c.addProperty(m_prefix + OdString::fromQString(QLatin1String(name)),
                                    OdPropContext::valueToString(this, value, typeText), typeText);
    p.setVisibleName(OdString::fromQString(QObject::tr(label)));
    return p;
  };
  add("Elevation", "Elevation", OdVariant(o.elevation), "distance");
  add("Deepness", "Deepness", OdVariant(o.deepness), "distance");
  add("Scale", "Scale", OdVariant(o.scale), "double");
  add("Oriented", "Oriented", OdVariant(o.oriented), "bool");
  add("Linked", "Linked", OdVariant(o.linked), "bool");
  add("Constrained", "Constrained", OdVariant(o.constrained), "bool");
  add("ExtraAngX", "Extra Ang X", OdVariant(o.extraAngX), "angle");
  add("ExtraAngY", "Extra Ang Y", OdVariant(o.extraAngY), "angle");
  add("ExtraAngZ", "Extra Ang Z", OdVariant(o.extraAngZ), "angle");
  // Stored but applied to nothing: shown disabled so no typed value is silently dropped.
  add("ExtraAngN", "Extra Ang Normal", OdVariant(o.extraAngN), "angle").setEnabled(false);
  add("XBlockPRJ", "Block", OdVariant(o.blockName), "combo");
  // The category carries the prefix, while the buttons in it do not. That is why setPropertyValue
  // also accepts the "Buttons/" forms.
  OdPropContext buttons = c.addCategory(m_prefix + OD_T("Buttons"));
  buttons.setVisibleName(OdString());
  buttons.setExpandable(false);
  buttons.setLayout(1);
  buttons.addButton(OD_T("BlockPath"), OdString::fromQString(QObject::tr("Reset object")));
  buttons.addButton(OD_T("BlockPath2"), OdString::fromQString(QObject::tr("Change object")))
    .setEnabled(!o.objectFilePath.isEmpty());
  return true;
}

bool kvnPlaceObjectCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                      OdStringArray&) const
{
  // Matched as a part of the path, since the category and the prefix come before the name.
  if (getDatabase().isNull() || path.find(OD_T("XBlockPRJ")) < 0)
    return false;
  for (const QString& name : projectXBlocks())
    values.push_back(OdString::fromQString(name));
  return true;
}

// Finds the option the path names, converts the text, stores it and applies all options to a
// preview if there is one. Returns false for a path it does not know, a number that cannot be
// read, or no drawing.
bool kvnPlaceObjectCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  kvnPlaceObjectOptions& o = options();
  auto is = [&](const char* name) { return path == optionPath(m_prefix, name); };
  auto reapply = [&]() {
    // Outside a run there is no preview to update; the stored option is used when the next run
    // starts.
    if (m_tracker)
      m_tracker->applyOptions(o);
    return true;
  };
  struct Length
  {
    const char* name;
    double kvnPlaceObjectOptions::*field;
    // Chooses the conversion: true reads the text as an angle, false as a linear value in the
    // drawing's format.
    bool angle;
  };
  static const Length numbers[] = {
    {"Elevation", &kvnPlaceObjectOptions::elevation, false}, {"Deepness", &kvnPlaceObjectOptions::deepness, false},
    {"Scale", &kvnPlaceObjectOptions::scale, false},         {"ExtraAngX", &kvnPlaceObjectOptions::extraAngX, true},
    {"ExtraAngY", &kvnPlaceObjectOptions::extraAngY, true},  {"ExtraAngZ", &kvnPlaceObjectOptions::extraAngZ, true},
    {"ExtraAngN", &kvnPlaceObjectOptions::extraAngN, true},
  };
  for (const Length& n : numbers)
  {
    if (!is(n.name))
      continue;
    try
    {
      // The conversion throws before anything is assigned, so unreadable text leaves the option at
      // its old value.
      o.*n.field = n.angle ? db->formatter().unformatAngle(value) : db->formatter().unformatLinear(value);
    }
    catch (const OdError&)
    {
      return false;
    }
    return reapply();
  }
  struct Flag
  {
    const char* name;
    bool kvnPlaceObjectOptions::*field;
  };
  static const Flag flags[] = {{"Oriented", &kvnPlaceObjectOptions::oriented},
                               {"Linked", &kvnPlaceObjectOptions::linked},
                               {"Constrained", &kvnPlaceObjectOptions::constrained}};
  for (const Flag& f : flags)
  {
    if (!is(f.name))
      continue;
    // Letter case is ignored and any other text means false: "TRUE" sets the flag, "1" clears it.
    o.*f.field = value.iCompare(OD_T("True")) == 0;
    return reapply();
  }
  if (is("XBlockPRJ"))
  {
    o.blockName = value;
    action = Action_t(12);
    return reapply();
  }
  if (is("BlockPath") || is("Buttons/BlockPath"))
  {
    // While a chooser is open, another press counts as handled but opens no second one. The guard
    // below clears the flag however the chooser ends.
    if (m_bBusy)
      return true;
    m_bBusy = true;
    struct Clear
    {
      bool& flag;
      ~Clear() { flag = false; }
    } clear{m_bBusy};
    // The chooser opens in the folder: quotes taken off, the slash inside them.
    QString folder = o.objectPath;
    folder.remove(QLatin1Char('"'));
    // An objectPath of "Objects/Trees" in quotes is passed on as "Objects/Trees/", again in
    // quotes.
    return runChooser(QLatin1Char('"') + folder + QStringLiteral("/\""), action);
  }
  if (is("BlockPath2") || is("Buttons/BlockPath2"))
  {
    QString file = o.objectFilePath.toQString();
    IkvnProjectManager* projects = getProjectManager();
    QString folder = o.objectPath;
    folder.remove(QLatin1Char('"'));
    if (projects && projects->isContentLibraryPath(file))
    {
      // Shortens a library file to its path from the object folder on. With folder Objects,
      // C:/Lib/Objects/Oak.kvnObj is found at 7 and becomes Objects/Oak.kvnObj. A file that does
      // not contain the folder is passed on whole.
      const int at = file.indexOf(folder + QLatin1Char('/'));
      if (at >= 0)
        file = file.mid(at);
      o.objectFilePath = OdString::fromQString(file);
    }
    return runChooser(QLatin1Char('"') + file + QLatin1Char('"'), action);
  }
  return false;
}

QString kvnPlaceObjectCommand::runSetob(OdDbDatabase* db, const QString& argument)
{
  return kvnRunContentCatalog(db, QStringLiteral("setob ") + argument);
}

bool kvnPlaceObjectCommand::importLibraryBlock(OdDbDatabase* db, const QString& relative, QString& full,
                                               OdDbObjectId& blockRecord, OdString& blockName)
{
  // The block record and name are handed out on success only, so after a failure the caller's
  // values are as before. A failure without an error text stays silent.
  kvnLibraryBlock block;
  QString error;
  // An item that cannot be imported leaves the object as it was.
  if (!kvnImportLibraryBlock(db, relative, full, block, error))
  {
    if (!error.isEmpty())
      printLine(QStringLiteral("PlaceObjectOnSurface: ") + error);
    return false;
  }
  blockRecord = block.blockRecord;
  blockName = block.name;
  return true;
}

bool kvnPlaceObjectCommand::runChooser(const QString& argument, Action_t& action)
{
  if (!getConsole())
    return true;
  const QString chosen = runSetob(getDatabase().get(), argument);
  // An empty answer means nothing was chosen, and the options stay as they are. The press counts
  // as handled in either case.
  if (!chosen.isEmpty())
    loadChosenObject(chosen, action);
  return true;
}

bool kvnPlaceObjectCommand::loadChosenObject(const QString& relative, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  kvnPlaceObjectOptions& o = options();
  QString full, error;
  // Checked before any option is touched, so a path that leaves the library changes nothing.
  if (!contentLibraryPath(relative, full, error))
  {
    printLine(QStringLiteral("PlaceObjectOnSurface: ") + error);
    return false;
  }
  // Kept even if the import below fails, so that "Change object" can start from this file.
  o.objectFilePath = OdString::fromQString(full);
  OdDbObjectId record;
  OdString name;
  if (importLibraryBlock(db.get(), relative, full, record, name))
  {
    if (m_tracker && m_tracker->object())
      m_tracker->object()->setBlockTableRecord(record);
    // Has to be set before applyOptions runs, which looks the block up by this name and would
    // otherwise put the previous block back on the object.
    o.blockName = name;
  }
  action = Action_t(12);
  if (m_tracker)
    m_tracker->applyOptions(o);
  // The path is kept where it is read: on the xBlock the object's block record stands for.
  if (m_tracker && m_tracker->object() && m_tracker->object()->getXBlockObjectId().isValid())
    if (kvnDbXBlockPtr x = kvnOdDbXBlocksManager::getxBlockFromTableRecord(m_tracker->object()->getXBlockObjectId()))
      setSourceObjectPath(x->objectId(), relative);
  return true;
}

// Takes one object reference from the command string and has that object recalculate what is
// placed on it. A null, erased or unopenable object, or one that is no owner, is left alone.
void kvnRecalcEntityPlaceObjectsCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  IkvnConsole* console = getConsole();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  // Only a command string carries the reference: typed alone it does nothing.
  if (!console || !app || !console->hasTextInput(pCmdCtx) || !console->hasMoreTextInput())
    return;
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  OdString text;
  try
  {
    text = pCmdCtx->userIO()->getString(OdString::fromQString(QObject::tr("Object ID:")));
  }
  catch (const OdError&)
  {
    return;
  }
  const OdDbObjectId id = app->objectIdFromReference(text.toQString(), pDb.get());
  // A word that is no reference is said; one of an object gone since it was
  // posted is passed over.
  if (!id.isValid() || id.isErased())
  {
    if (!IkvnDrawingIdentity::hasReferenceForm(text.toQString()))
      pCmdCtx->userIO()->putError(OdString::fromQString(IkvnDrawingIdentity::noObjectText(text.toQString())));
    else
      qCDebug(lcPlaceObjects) << "RecalcEntityPlaceObjects: no object for" << text.toQString();
    return;
  }
  OdDbObjectPtr object;
  try
  {
    // An object that cannot be opened for write is passed over without a message.
    object = id.openObject(OdDb::kForWrite);
  }
  catch (const OdError&)
  {
    return;
  }
  if (kvnPlaceObjectManager* manager = placeObjectManagerOf(object.get()))
    manager->recalcPlacedObjects(true);
  else
    qCDebug(lcPlaceObjects) << "RecalcEntityPlaceObjects: not an owner of placed objects:" << text.toQString();
}

void kvnAddPlaceObjectsCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnPlaceObjectCommand>();
  commands.add<kvnRecalcEntityPlaceObjectsCommand>();
}
