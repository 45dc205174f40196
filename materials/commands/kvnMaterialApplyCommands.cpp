// The bodies of the material commands: apply in three modes, inject, pick and
// the gallery toggle. They take the gallery's selected material through the
// module and work on what the user clicks in the drawing's view.
#include "kvnMaterialApplyCommands.h"

#include "kvnGalleryItems.h"
#include "kvnMaterialCommands.h"
#include "kvnMaterialStudioModule.h"

#include "IkvnAppSettings.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnProjectManager.h"
#include "IkvnViewSystem.h"
#include "PickHelper.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbXBlock.h"
#include "kvnIMultiMaterialEntity.h"

#include "OdDbLayerTable.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>

#include <functional>

namespace
{
// Null without the view service or when it has no view of the drawing, so the callers test the
// result before they use it.
IkvnView* viewOf(OdDbDatabase* pDb)
{
  IkvnViewSystem* views = kvnFindService<IkvnViewSystem>();
  return views ? views->viewOfDatabase(pDb, 0, 0, false) : nullptr;
}

// Null while the physics renderer's module is not there; the cursor is then changed in the
// drawing's view alone.
QWidget* renderWidget()
{
  IkvnPhysicsRenderModule* render = getPhysicsRenderModule();
  return render ? render->renderWidget() : nullptr;
}

// x and y are the hot spot inside the image, in pixels: the apply command passes 11, 45, so that
// pixel of the basket marks the clicked point, not the image's corner.
QCursor commandCursor(const char* resource, int x, int y)
{
  return QCursor(QPixmap(QLatin1String(resource)), x, y);
}

// Throws when the context is not one of a drawing. The commands call this ahead of their try block
// and before any cursor or undo record is touched, so the error reaches whoever started the
// command and there is nothing to put back.
OdDbCommandContext* drawingContext(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = OdDbCommandContext::cast(pCmdCtx).get();
  if (!context)
    throw OdError(eNotThatKindOfClass);
  return context;
}

// Returns a point in world coordinates. A cancelled prompt does not return: it leaves as an
// exception, and that is how the click loops come to their end.
OdGePoint3d promptPoint(OdEdUserIO* io, const char* prompt)
{
  return io->getPoint(OdString::fromQString(QCoreApplication::translate("kvnMaterialCommands", prompt)), 67, nullptr,
                      OdString(), nullptr);
}

// These are free functions with no QObject class to supply the translation context, so it is named
// by hand. The same context has to be used wherever these texts are looked up.
QString tr(const char* text)
{
  return QCoreApplication::translate("kvnMaterialCommands", text);
}

// n fills %n and selects the plural form; a %1 in the same text stays for a later arg().
QString tr(const char* text, int n)
{
  return QCoreApplication::translate("kvnMaterialCommands", text, nullptr, n);
}

void say(OdEdUserIO* io, const QString& text)
{
  io->putString(OdString::fromQString(text));
}

// The name a user knows a material by: its record's display name, else its
// description (a library import's file name), else its own.
QString shownName(const OdDbMaterialPtr& material)
{
  const QString display = kvnOdAdvancedMaterialWrapper(material).displayName();
  // A display name of "DbMaterial" counts as no name at all, so the user is shown the description
  // or the record's name instead.
  if (!display.isEmpty() && display != QLatin1String("DbMaterial"))
    return display;
  const QString description = material->description().toQString();
  return description.isEmpty() ? material->name().toQString() : description;
}

// Redraws through the console's own command. Without the console service nothing is redrawn, but
// the materials already assigned stay assigned.
void regen()
{
  if (IkvnConsole* console = kvnFindService<IkvnConsole>())
    console->runCommandNow(QStringLiteral("regen"), false, nullptr);
}

// What a command takes of the gallery's item, copied at once: the item may go
// with a list refresh while the command runs.
struct Source
{
  // Stays false when there is no module or nothing is selected in the gallery.
  bool valid = false;
  // True for a material that already belongs to the drawing; nothing is then imported from a file.
  bool drawingMaterial = false;
  // For a library item, a file or a name below the library's material folder, which resolveSource
  // completes. For a drawing's material the last part, without its extension, is the text of the
  // object id.
  QString path;
  // The content itself, which inject copies from when the source is one of the drawing's
  // materials.
  kvnOdAdvancedMaterialWrapper material;
};

// Apply calls this before each prompt, so a new choice made in the gallery while a prompt waits
// counts from the click after it. Inject calls it once and keeps the same source for the whole
// run.
Source gallerySource(kvnMaterialStudioModule* module)
{
  Source source;
  const Tavisto::GalleryMaterialItem* item = module ? module->getGallerySelectedMaterial() : nullptr;
  if (!item)
    return source;
  source.valid = true;
  source.path = item->filePath();
  source.material = item->material();
  source.drawingMaterial = item->isDrawingMaterial();
  return source;
}

// Completes a library name to a file: "Wood/Oak" becomes the library's contents path followed by
// /Materials/Wood/Oak.jsinfo. Paths of existing files and the drawing's own materials are left as
// they are. The module is asked to convert only when the .jsinfo file is not there yet, so a file
// already present is used unchanged.
void resolveSource(kvnMaterialStudioModule* module, OdDbDatabase* pDb, Source& source)
{
  if (source.drawingMaterial || QFileInfo::exists(source.path))
    return;
  source.path = module->libraryContentsPath() + QStringLiteral("/Materials/") + source.path + QStringLiteral(".jsinfo");
  if (!QFileInfo::exists(source.path))
    module->convertXMLMaterial2Json(source.path, OdDbDatabasePtr(pDb), nullptr);
}

// The renderer's pick at a device point: the entity's and the material's ids.
void rendererPick(IkvnView* view, const OdGePoint3d& point, OdDbObjectId& entity, OdDbObjectId& material,
                  bool& materialText, QString* materialReference)
{
  IkvnPhysicsRenderModule* render = getPhysicsRenderModule();
  IkvnViewSystem* views = kvnFindService<IkvnViewSystem>();
  // On this early return the out values are not touched. The callers therefore pass null ids and
  // take a null result as the sign to use the drawing's own pick.
  if (!render || !render->isActive() || !views || !view)
    return;
  const IkvnViewSystem::PickHook hook = views->rendererPickHook();
  if (!hook)
    return;
  // The prompt answers in world coordinates while the hook wants device pixels. The casts cut the
  // fraction off: 120.8, 45.3 is asked for as 120, 45.
  const OdGePoint3d device = view->worldToDeviceMatrix() * point;
  OdGePoint3d world;
  QString entityText, materialTextValue;
  hook(QPoint(int(device.x), int(device.y)), world, entityText, materialTextValue);
  // Entity and material are taken over independently, since the hook may answer one without the
  // other.
  if (!entityText.isEmpty())
    entity = kvnMaterialStudioModule::string2ObjectId(entityText);
  if (!materialTextValue.isEmpty())
  {
    material = kvnMaterialStudioModule::string2ObjectId(materialTextValue);
    materialText = true;
  }
  if (materialReference)
    *materialReference = materialTextValue;
}

// With a marker the entity supports, just that part takes the material; in all other cases the
// whole entity does. The entity itself is asked about the marker, so a caller may pass -1 when it
// has none.
void assignMaterial(OdDbEntity* pEntity, OdGsMarker marker, const OdDbObjectId& material)
{
  if (auto* multi = dynamic_cast<kvnIMultiMaterialEntity*>(pEntity))
  {
    if (multi->supportGsMarkerMaterial(marker))
      multi->setGsMarkerMaterial(marker, material);
    else
      pEntity->setMaterial(material, true);
  }
  else
    pEntity->setMaterial(material, true);
}

// The gallery's material as one of the drawing's, brought in from the library
// when it is new (asking before an overwrite); null when it cannot be had.
OdDbObjectId drawingMaterialOf(OdDbDatabase* pDb, kvnMaterialStudioModule* module, const Source& source,
                               QString& name)
{
  // The name is the file name up to its last dot, so "Oak.v2.jsinfo" gives "Oak.v2". It is set
  // before anything can fail because the caller's error message shows it.
  name = QFileInfo(source.path).fileName();
  if (name.contains(QLatin1Char('.')))
    name.truncate(name.lastIndexOf(QLatin1Char('.')));
  OdDbObjectId id;
  // Here the name is not a name to search for but the text of the material's id, so it is turned
  // straight into the id.
  if (source.drawingMaterial)
    return kvnMaterialStudioModule::string2ObjectId(name);
  const OdDbObjectIdArray found = module->findSessionMaterialsByName(pDb, name, true);
  if (found.isEmpty())
  {
    // The import writes the new id into id. When it sets none, the null id goes back and
    // broughtMaterial reports the failure.
    module->importyMaterialToProject(pDb, source.path, id, true, false);
    return id;
  }
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  // Without the message service nobody can be asked, and the answer is No: the drawing's material
  // is never overwritten unasked.
  const int answer =
    app ? app->messageBox(QCoreApplication::translate("kvnMaterialCommands", "Overwrite Project Material"),
                          QCoreApplication::translate("kvnMaterialCommands",
                                                      "A material with the same name is already present in the "
                                                      "project.\nWould you like to overwrite it?"),
                          QString(), QString(), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, -1)
        : int(QMessageBox::No);
  // Yes rewrites the drawing's material of that name from the file.
  id = found.first();
  // Both answers return the first material found under the name. After No the entity gets the
  // drawing's version as it stands, not the library's.
  if (answer == QMessageBox::Yes)
    module->importyMaterialToProject(pDb, source.path, id, true, true);
  return id;
}

// The material's name as the user knows it; empty when the id is no material.
QString materialNameOf(const OdDbObjectId& id)
{
  // A null id, or one that cannot be opened, ends in the empty string below.
  const OdDbObjectPtr materialObject = id.isNull() ? OdDbObjectPtr() : id.openObject(OdDb::kForRead);
  if (materialObject.isNull())
    return QString();
  // An id that opens as some other kind of object raises an error instead, which ends the run with
  // a message.
  if (OdDbMaterial::cast(materialObject.get()).isNull())
    throw OdError(eNotThatKindOfClass);
  return shownName(OdDbMaterial::cast(materialObject.get()));
}

// The gallery's selected material, resolved; false, said, without one.
bool selectedSource(OdDbDatabase* pDb, OdEdUserIO* io, kvnMaterialStudioModule* module, Source& source)
{
  source = gallerySource(module);
  // The empty path is refused before resolveSource sees it, because that would build a file name
  // out of nothing but the folder and the extension.
  if (!source.valid || source.path.isEmpty())
  {
    io->putString(OD_T("No material selected!"));
    return false;
  }
  resolveSource(module, pDb, source);
  return true;
}

// The source as one of the drawing's materials and its shown name; null, said,
// when it cannot be had.
OdDbObjectId broughtMaterial(OdDbDatabase* pDb, OdEdUserIO* io, kvnMaterialStudioModule* module,
                             const Source& source, QString& materialName)
{
  QString name;
  const OdDbObjectId id = drawingMaterialOf(pDb, module, source, name);
  // The name also serves as the check of the id: an empty one means there is no material to
  // assign, and the caller gets a null id whatever id was found.
  materialName = materialNameOf(id);
  if (!materialName.isEmpty())
    return id;
  say(io, tr("The material \"%1\" could not be found or brought into the drawing.").arg(name));
  return OdDbObjectId();
}

// Gives one object the material as the mode says; false when it cannot be changed.
bool paintEntity(const OdDbObjectId& entityId, OdGsMarker marker, const OdDbObjectId& id, int mode)
{
  // An object that is not an entity casts to null and is reported as unchangeable instead of
  // ending the run.
  OdDbEntityPtr pEntity = OdDbEntity::cast(entityId.openObject(OdDb::kForWrite).get());
  if (pEntity.isNull())
    return false;
  pEntity->assertWriteEnabled();
  // Only a poly mesh tells the three modes apart. For other entities the mode is not looked at,
  // and the marker alone decides between a part and the whole.
  if (auto* mesh = dynamic_cast<kvnDbPolyMesh*>(pEntity.get()))
  {
    // The marker must be 0 or above for a mode that works on faces. Preselected objects come with
    // -1 and so fall through to the last branch, which gives the whole mesh the material in any
    // mode.
    if (mode == FaceOnly && marker >= 0)
      mesh->setGsMarkerMaterial(marker, id);
    else if (mode == ReplaceSame && marker >= 0)
    {
      // The clicked face's material has to be read before the replacement, as it says which one is
      // exchanged: a click on a face with material A exchanges A for the new one and leaves a face
      // with B alone.
      const OdDbObjectId old = mesh->getGsMarkerMaterial(marker);
      mesh->replaceMaterial(old, id, true);
      mesh->autodetectMaterialMode();
    }
    else
    {
      mesh->setMaterial(id, true);
      mesh->autodetectMaterialMode();
    }
  }
  else
    assignMaterial(pEntity.get(), marker, id);
  return true;
}

// The objects selected before the command, as the user selected them.
OdDbObjectIdArray preselectedObjects(OdDbDatabase* pDb)
{
  // Stays empty without the console, without a selection set, or when all that was selected is
  // gone.
  OdDbObjectIdArray ids;
  IkvnConsole* console = kvnFindService<IkvnConsole>();
  const OdDbSelectionSetPtr selection = console ? console->workingSelectionSet(pDb) : OdDbSelectionSetPtr();
  if (selection.isNull())
    return ids;
  // A selection can still name objects erased since it was made; these are dropped here so that
  // they are not opened for writing later.
  for (OdDbSelectionSetIteratorPtr it = selection->newIterator(); !it->done(); it->next())
    if (!it->objectId().isNull() && !it->objectId().isErased())
      ids.push_back(it->objectId());
  return ids;
}

// Objects selected before the command take the material at once, each whole;
// false when none was selected (the command then asks for clicks).
bool applyToPreselected(OdDbCommandContext* context, kvnMaterialStudioModule* module, int mode)
{
  OdDbDatabase* pDb = context->database();
  const OdDbObjectIdArray ids = preselectedObjects(pDb);
  if (ids.isEmpty())
    return false;
  OdEdUserIO* io = context->userIO();
  Source source;
  // A failure also answers true: objects were selected, so the command must end here and not go on
  // to ask for clicks.
  if (!selectedSource(pDb, io, module, source))
    return true;
  QString materialName;
  const OdDbObjectId id = broughtMaterial(pDb, io, module, source, materialName);
  if (id.isNull())
    return true;
  int painted = 0;
  // The marker -1 stands for no particular face, which makes paintEntity treat the object as a
  // whole.
  for (const OdDbObjectId& entity : ids)
    painted += paintEntity(entity, -1, id, mode) ? 1 : 0;
  // With five objects selected and one that cannot be changed, the user first reads about the 1
  // and then that 4 were given the material.
  if (painted < int(ids.size()))
    say(io, tr("%n selected object(s) cannot be changed.", int(ids.size()) - painted));
  say(io, tr("Material \"%1\" applied to %n object(s).", painted).arg(materialName));
  if (IkvnConsole* console = kvnFindService<IkvnConsole>())
    console->clearSelection(pDb);
  // One redraw after the loop serves all the objects.
  regen();
  return true;
}

// One click of the apply body; false ends the command.
bool applyCycle(OdDbCommandContext* context, kvnMaterialStudioModule* module, int mode)
{
  OdDbDatabase* pDb = context->database();
  OdEdUserIO* io = context->userIO();
  Source source;
  // The gallery is read before the prompt, so without a selected material the user is not asked to
  // click at all.
  if (!selectedSource(pDb, io, module, source))
    return false;
  IkvnView* view = viewOf(pDb);
  const OdGePoint3d point = promptPoint(io, "Select Entity");
  OdGsView* gsView = view ? view->graphicsView() : nullptr;
  // Without a view no later click could succeed either, so this ends the command, whereas a click
  // that misses lets the user try again.
  if (!gsView)
  {
    say(io, tr("The drawing has no view to pick in."));
    return false;
  }
  OdDbObjectId entityId, materialId;
  OdGsMarker marker = -1;
  // The result is not used, because false also comes with a real hit whose marker is 0 or below.
  // Whether something was hit is told by entityId.
  pickEntityAndMaterial(pDb, point, gsView, entityId, marker, materialId);
  if (entityId.isNull())
  {
    say(io, tr("No object at that point: nothing was given the material."));
    return true;
  }
  QString materialName;
  // The material is brought in only after a hit, so a click into empty space neither imports
  // anything nor raises the overwrite question.
  const OdDbObjectId id = broughtMaterial(pDb, io, module, source, materialName);
  if (id.isNull())
    return true;
  if (!paintEntity(entityId, marker, id, mode))
  {
    say(io, tr("The picked object cannot be changed."));
    return true;
  }
  say(io, tr("Material \"%1\" applied.").arg(materialName));
  regen();
  return true;
}

// One click of the inject body; false ends the command.
void injectCycle(OdDbCommandContext* context, kvnMaterialStudioModule* module, const Source& source)
{
  OdDbDatabase* pDb = context->database();
  OdEdUserIO* io = context->userIO();
  OdDbObjectId entityId, materialId;
  OdGsMarker marker = -1;
  const OdGePoint3d point = promptPoint(io, "Select Entity");
  IkvnView* view = viewOf(pDb);
  OdGsView* gsView = view ? view->graphicsView() : nullptr;
  if (!gsView)
  {
    say(io, tr("The drawing has no view to pick in."));
    // This function has no result to stop the caller's endless loop with, so it ends the run the
    // way a cancelled prompt does.
    throw OdEdCancel();
  }
  bool fromRenderer = false;
  // The renderer is asked first and gives no marker, so marker is still -1 after its hit. The
  // drawing's own pick follows only when no entity came back.
  rendererPick(view, point, entityId, materialId, fromRenderer, nullptr);
  if (entityId.isNull())
    pickEntityAndMaterial(pDb, point, gsView, entityId, marker, materialId);
  if (entityId.isNull())
  {
    say(io, tr("No object at that point: no material was changed."));
    return;
  }
  {
    // The entity is held open for writing inside this block only, so it is closed again before the
    // redraw.
    OdDbEntityPtr pEntity = OdDbEntity::cast(entityId.openObject(OdDb::kForWrite).get());
    if (pEntity.isNull())
    {
      say(io, tr("The picked object cannot be changed."));
      return;
    }
    // Has to be noted now: the import below can write an id into materialId, and afterwards it
    // could not be told whether the entity had a material of its own.
    const bool hadNoMaterial = materialId.isNull();
    const bool libraryFile = !source.drawingMaterial && QFileInfo::exists(source.path);
    // The file's content goes into the material the click found. With no material found materialId
    // is null, and the import supplies the id that is assigned further down.
    if (libraryFile)
      module->importyMaterialToProject(pDb, source.path, materialId, true, true);
    else if (source.drawingMaterial && !hadNoMaterial)
    {
      kvnOdAdvancedMaterialWrapper from(source.material);
      // The content of the picked material is changed, not the entity's reference to it. If a wall
      // and a floor share one material, a click on the wall alters the floor too.
      OdSharedPtr<IkvnAdvancedMaterialWrapper> target = module->getExtendedMaterial(materialId);
      if (!target.isNull())
      {
        // A source that holds layers only has no such settings to give, so the target keeps its
        // own.
        if (!from.isLayersOnly())
        {
          target->setAnimationPower(from.animationPower());
          target->setAnimationSpeed(from.animationSpeed());
          target->setOcclusion(from.occlusion());
          target->setAnimationType(from.animationType());
          target->setDisplacement(from.displacement());
        }
        target->copyLayersFrom(from, true);
        // The entity is not kept open while the material is written to the drawing. It is opened
        // anew afterwards, and that result is tested again.
        pEntity.release();
        target->writeDbMaterial(QString());
        pEntity = OdDbEntity::cast(entityId.openObject(OdDb::kForWrite).get());
        if (pEntity.isNull())
          return;
      }
    }
    if (hadNoMaterial)
    {
      // Nothing came over that the entity could be given.
      if (materialId.isNull())
      {
        io->putString(OD_T("Nothing was transferred: the entity has no material to receive the content."));
        return;
      }
      // A hit from the renderer carries no marker, yet an entity with several materials needs one
      // to place this. The second pick is made for the marker alone; its ids go into throwaway
      // variables so that the entity already chosen stands.
      if (dynamic_cast<kvnIMultiMaterialEntity*>(pEntity.get()) && marker == -1)
      {
        OdDbObjectId ignoredEntity, ignoredMaterial;
        pickEntityAndMaterial(pDb, point, gsView, ignoredEntity, marker, ignoredMaterial);
      }
      assignMaterial(pEntity.get(), marker, materialId);
    }
  }
  regen();
}

// Handles a single click: the material found, as the text of its id, is handed to the module to be
// selected. The renderer's answer comes first, then the drawing's own pick.
void pickCycle(OdDbCommandContext* context, kvnMaterialStudioModule* module)
{
  OdDbDatabase* pDb = context->database();
  OdEdUserIO* io = context->userIO();
  const OdGePoint3d point = promptPoint(io, "Pick entity Material");
  IkvnView* view = viewOf(pDb);
  OdGsView* gsView = view ? view->graphicsView() : nullptr;
  QString materialText;
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  if (view && gsView)
  {
    OdDbObjectId entityId, materialId;
    bool fromRenderer = false;
    rendererPick(view, point, entityId, materialId, fromRenderer, &materialText);
    // A material named by the renderer is taken at once; the drawing's pick and the check for
    // foreign entities run only without one.
    if (materialText.isEmpty())
    {
      OdGsMarker marker = -1;
      // The renderer may have named an entity without a material. Both ids are cleared so that
      // what follows rests on one pick alone.
      entityId = OdDbObjectId();
      materialId = OdDbObjectId();
      pickEntityAndMaterial(pDb, point, gsView, entityId, marker, materialId);
      if (materialId.isValid())
        materialText = kvnMaterialStudioModule::objectId2String(materialId);
      if (!entityId.isNull())
      {
        // The pick answers the innermost entity: inside a multi-representation
        // block that is one of its representation drawing, another database.
        const OdDbObjectPtr entity = entityId.openObject(OdDb::kForRead);
        if (!entity.isNull() && (entity->isKindOf(kvnDbXBlock::desc()) || entity->database() != pDb))
        {
          // Emptying the text keeps the foreign material from being selected at the end.
          materialText.clear();
          if (app)
            app->messageBox(QCoreApplication::translate("kvnMaterialCommands", "Unable to edit imported material"),
                            QCoreApplication::translate("kvnMaterialCommands",
                                                        "Unable to edit imported material. Materials owned by xref "
                                                        "objects must by edited in their original file."),
                            QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, -1);
        }
      }
    }
    // Nothing found under the point: the point goes to the console.
    if (materialText.isEmpty())
    {
      // The casts cut towards zero: a point at 10.7, -3.2, 0 is handed over as 10,-3,0. The last
      // point set below keeps the full coordinates.
      if (IkvnConsole* console = kvnFindService<IkvnConsole>())
        console->handOverText(QString::asprintf("%d,%d,%d", int(point.x), int(point.y), int(point.z)));
      if (OdDbUserIO* dbIO = OdDbUserIO::cast(io).get())
        dbIO->setLastPoint(point);
    }
  }
  if (!materialText.isEmpty())
    module->selectMaterial(materialText);
  else if (app)
    app->messageBox(QCoreApplication::translate("kvnMaterialCommands", "Failed Pick on Entity"),
                    QCoreApplication::translate("kvnMaterialCommands", "Unable to find any geometry under the mouse."),
                    QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 2000);
}

// Cursors restored whatever ends the body.
struct OverrideCursorRestore
{
  // Takes one cursor off Qt's stack of override cursors; with an empty stack the call does
  // nothing.
  ~OverrideCursorRestore() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// If this throws, the destructor does not run, and nothing needs putting back because no cursor
// has been changed yet.
SaveCursor::SaveCursor(OdDbDatabase* pDb, const QCursor& cursor) : m_pDb(pDb)
{
  IkvnView* view = viewOf(pDb);
  if (!view)
    throw OdError(OdResult(402));
  // Must come before the new cursor is set, or the command's own cursor would be saved and put
  // back.
  m_saved = view->viewCursor();
  view->setViewCursor(cursor);
  if (QWidget* widget = renderWidget())
    widget->setCursor(cursor);
}

// The view is looked up again instead of being kept, since it may have been closed during the
// command. A missing view is passed over quietly here, as a destructor must not throw.
SaveCursor::~SaveCursor()
{
  IkvnView* view = viewOf(m_pDb);
  if (!view)
    return;
  view->setViewCursor(m_saved);
  // One cursor was saved, the view's, so the renderer's widget is given that one as well.
  if (QWidget* widget = renderWidget())
    widget->setCursor(m_saved);
}

OdRxModulePtr loadMaterialStudioModule()
{
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(OD_T("kvnMaterialStudio.dll"), false);
  return module;
}

// Null when the module cannot be loaded or is of another class. The caller does not own the
// result: the smart pointer ends here, and the pointer is good only as long as the linker keeps
// the module loaded.
kvnMaterialStudioModule* materialStudioModule()
{
  OdRxModulePtr module = loadMaterialStudioModule();
  return dynamic_cast<kvnMaterialStudioModule*>(module.get());
}

bool pickEntityAndMaterial(OdDbDatabase* pDb, const OdGePoint3d& point, OdGsView* pView, OdDbObjectId& entityId,
                           OdGsMarker& marker, OdDbObjectId& materialId)
{
  OdGePoint3d hit;
  OdDbEntityPtr pEntity;
  OdGeVector3d normal;
  OdGsMarker hitMarker = 0;
  OdDbObjectId blockReference;
  // On a miss the out values stay as the caller set them, so they should be null beforehand.
  if (!PickHelper::getPointOnEntity(OdDbDatabasePtr(pDb), point, pView, hit, pEntity, normal, hitMarker,
                                    blockReference, 10000000) ||
      pEntity.isNull())
    return false;
  // Filled in before the marker is tested, so a hit without a usable marker still tells the caller
  // its entity.
  entityId = pEntity->objectId();
  marker = hitMarker;
  materialId = pEntity->materialId();
  // In this case the material is the entity's own entry, not followed any further: it may still be
  // the ByLayer or ByBlock one.
  if (hitMarker <= 0)
    return false;
  if (auto* multi = dynamic_cast<kvnIMultiMaterialEntity*>(pEntity.get()))
  {
    // A material set on the hit face goes before the entity's. This comes ahead of the two tests
    // below, so that a face set to ByLayer is followed to the layer too.
    const OdDbObjectId own = multi->getGsMarkerMaterial(hitMarker);
    if (own.isValid())
      materialId = own;
  }
  if (materialId.isValid() && materialId == pDb->byLayerMaterialId())
  {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(pEntity->layerId().openObject().get());
    if (!layer.isNull())
      materialId = layer->materialId();
  }
  else if (materialId.isValid() && materialId == pDb->byBlockMaterialId() && blockReference.isValid())
  {
    // Followed one step: the answer is what the block reference itself holds, even if that is
    // again ByLayer.
    OdDbEntityPtr reference = OdDbEntity::cast(blockReference.openObject().get());
    if (!reference.isNull())
      materialId = reference->materialId();
  }
  return true;
}

void materialsCommand(OdEdCommandContext*)
{
  kvnMaterialStudioModule* module = materialStudioModule();
  QDockWidget* dock = module ? module->galleryDockPanel() : nullptr;
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (!dock || !app)
    return;
  const QString key = QStringLiteral("materials_editor/gallery/visible");
  // A setting never stored reads as true, so the first run stores false and hides the gallery.
  app->settings().setValue(key, !app->settings().value(key, true).toBool());
  // The dock may be destroyed before the queued call runs; the guarded pointer is then null and
  // the call does nothing.
  QPointer<QDockWidget> guarded(dock);
  // Queued, so the panel changes once control is back in the event loop. The setting is read again
  // there instead of being captured, so after two quick toggles both calls apply the final state.
  QMetaObject::invokeMethod(
    QCoreApplication::instance(),
    [guarded]() {
      IkvnAppSettings* application = kvnFindService<IkvnAppSettings>();
      if (guarded && application)
        guarded->setVisible(application->settings().value(QStringLiteral("materials_editor/gallery/visible"), true)
                              .toBool());
    },
    Qt::QueuedConnection);
}

namespace
{
// The start the apply and inject bodies share: the cursor, one undo record
// for the run, the services; then the body until a prompt is cancelled or
// anything else ends it.
void runChangingBody(OdEdCommandContext* pCmdCtx, const QCursor& commandCursor,
                     const std::function<void(OdDbCommandContext*, kvnMaterialStudioModule*)>& body)
{
  OdDbCommandContext* context = drawingContext(pCmdCtx);
  OdDbDatabase* pDb = context->database();
  // Declared before the cursor guard and therefore destroyed after it: the view gets its old
  // cursor back first, then the override cursor goes.
  const OverrideCursorRestore restore;
  const SaveCursor cursor(pDb, commandCursor);
  // Opened once, ahead of the body, so the changes of all clicks in the run fall under the same
  // record.
  pDb->startUndoRecord();
  if (!kvnFindService<IkvnProjectManager>() || !kvnFindService<IkvnViewSystem>())
  {
    say(context->userIO(), tr("Materials are applied only in a program with projects and views."));
    return;
  }
  // The prompt's exceptions are caught ahead of the general errors, so that a cancel ends the
  // command without an error message. Nothing thrown by the body gets past this function.
  try
  {
    if (kvnMaterialStudioModule* module = materialStudioModule())
      body(context, module);
  }
  catch (const OdEdException&)
  {
    // A prompt cancelled or ended: the command's normal end.
  }
  catch (const OdError& error)
  {
    say(context->userIO(), tr("The material could not be applied: %1").arg(error.description().toQString()));
  }
  catch (...)
  {
    say(context->userIO(), tr("The material could not be applied."));
  }
}
} // namespace

void applyMaterialCommand(OdEdCommandContext* pCmdCtx, int mode)
{
  runChangingBody(pCmdCtx, commandCursor(":/material_editor_dialog/basketCursor.png", 11, 45),
                  [mode](OdDbCommandContext* context, kvnMaterialStudioModule* module) {
                    // Objects selected beforehand are dealt with in one go, and no click is asked
                    // for. Otherwise the loop runs until a click answers false or the prompt is
                    // cancelled.
                    if (applyToPreselected(context, module, mode))
                      return;
                    while (applyCycle(context, module, mode))
                    {
                    }
                  });
}

void injectMaterialCommand(OdEdCommandContext* pCmdCtx)
{
  runChangingBody(pCmdCtx, commandCursor(":/material_editor_dialog/injectCursor.png", 2, 29),
                  [](OdDbCommandContext* context, kvnMaterialStudioModule* module) {
                    Source source = gallerySource(module);
                    if (!source.valid)
                    {
                      context->userIO()->putString(OD_T("No material selected!"));
                      return;
                    }
                    resolveSource(module, context->database(), source);
                    // There is no exit of its own here: the loop is left by an exception, as a
                    // rule the cancelled prompt, which runChangingBody catches.
                    for (;;)
                      injectCycle(context, module, source);
                  });
}

void pickMaterialCommand(OdEdCommandContext* pCmdCtx)
{
  // No undo record is started, unlike in the changing commands, because picking only reads the
  // drawing.
  OdDbCommandContext* context = drawingContext(pCmdCtx);
  const OverrideCursorRestore restore;
  const SaveCursor cursor(context->database(), commandCursor(":/material_editor_dialog/pipetteCursor.png", 2, 29));
  // Whatever ends the pick, a cancel included, ends it without a message. The context check and
  // the cursor guard stand before the block, so their errors still reach the caller.
  try
  {
    if (kvnMaterialStudioModule* module = materialStudioModule())
      pickCycle(context, module);
  }
  catch (...)
  {
  }
}
