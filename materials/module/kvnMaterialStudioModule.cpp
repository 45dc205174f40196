/*
 * Puts the material library into the host program: it registers the materials service and the
 * commands, docks the gallery and holds the link to the preview server. initApp registers at once
 * but leaves server and gallery to m_deferred, so methods such as previewServer and selectMaterial
 * call startDeferred first to have them now; uninitApp takes the registrations back. Refresh
 * events end in a queued checkRefreshProjectFolder call on the gallery. Material queries, imports
 * and conversions go on to helpers such as kvnMaterialService and kvnLegacyMaterials. The
 * file-level pointers to module, server and project module are shared state that outlives a single
 * call.
 */
#include "kvnMaterialStudioModule.h"
#include "IkvnMessages.h"
#include "kvnSafeRemoval.h"
#include "MaterialEditorPropertiesProvider.h"
#include "OdPropServices.h"

#include "MaterialModuleThumbnailsServer.h"
#include "kvnLegacyMaterials.h"
#include "kvnMaterialCreation.h"
#include "kvnMaterialPreviews.h"
#include "kvnMaterialService.h"
#include "kvnMaterialsGalleryDialog.h"
#include "kvnMaterialsGalleryWidget.h"
#include "kvnOdAdvancedMaterialWrapper.h"
#include "kvnAfterStartup.h"
#include "kvnBoundedImage.h"

#include "IkvnMainWindow.h"
#include "kvnServices.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnProjectManager.h"
#include "IkvnRadeonRenderModule.h"

#include "OdDbEntity.h"
#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "IkvnDrawingIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QPixmap>

namespace
{
// Compared by gallery() with the Qt meta-object name, so it must stay equal to the qualified class
// name. After a rename on one side only, gallery() answers null and the calls made through it
// quietly do nothing.
const char* const kGalleryClass = "Tavisto::MaterialsGalleryWidget";
const char* const kGalleryKey = "materials_editor/gallery";

// Names the module constructed last; static code such as previewServer() reaches the instance
// through it.
kvnMaterialStudioModule* g_module = nullptr;
// Module-wide: set while a refresh is handled.
bool g_refreshing = false;
// The project module projectManager loaded, held once loaded.
OdRxModule* g_projectModule = nullptr;
// The link to the preview server.
MaterialModuleThumbnailsServer* g_previewServer = nullptr;

// The application folder's scenes and thumbnails, listed once per run.
kvnPreviewSceneFiles& applicationScenes()
{
  // Built at the first call, not at load time, because applicationDirPath() needs the
  // QCoreApplication object to exist.
  static kvnPreviewSceneFiles scenes(QCoreApplication::applicationDirPath());
  return scenes;
}
} // namespace

kvnMaterialStudioModule::kvnMaterialStudioModule()
{
  g_module = this;
}

kvnMaterialStudioModule::~kvnMaterialStudioModule()
{
  m_legacyImports.reset();
  // Cleared only while it still names this object; a module constructed later has taken the
  // pointer over and keeps it.
  if (g_module == this)
    g_module = nullptr;
}

// The service id comes first, then the refresh events, parted by bars. registerService and
// unregisterService get this same string. The event names must match those compared in refresh():
// one listed here without a branch there would be received and ignored.
QString kvnMaterialStudioModule::registration()
{
  return QStringLiteral(KVN_IPHYSICSMATERIALS_IID "|<event-refresh:sessionmaterial_changed>"
                                                  "|<event-refresh:database_changed>"
                                                  "|<event-refresh:database_closed>");
}

kvnMaterialStudioModule* kvnMaterialStudioModule::instance()
{
  return g_module;
}

std::vector<OdEdCommand*> kvnMaterialStudioModule::commands()
{
  // The pointers name members of the module, so the caller frees nothing. initApp and uninitApp
  // both walk this list, which means a command added here is registered and removed without
  // further changes.
  return {&m_materials,     &m_applymaterial,  &m_replacematerial, &m_applymaterialtowhole,
          &m_pickmaterial,  &m_injectmaterial, &m_dependencies};
}

void kvnMaterialStudioModule::initApp()
{
  // Without the OdDbEntity class description the drawing database classes are not registered. The
  // throw comes before the first registration, so a failed start leaves nothing to take back.
  if (!OdDbEntity::desc())
    throw OdError(OdResult(255));
  IkvnServices* app = IkvnServices::instance();
  if (app)
    app->registerService(registration(), this);
  // Drawing materials in the property palette show the material page.
  if (OdPropServices* services = getPropServices())
    for (const OdChar* name : {OD_T("OdDbMaterial"), OD_T("AcDbMaterial")})
      services->registerSourceFactory(name, &MaterialEditorPropertiesProvider::createSource, -1);
  m_commandStack = odedRegCmds();
  for (OdEdCommand* command : commands())
    m_commandStack->addCommand(command);
  // The server's start and the gallery wait for the start-up's first drawing.
  delete m_deferred.data();
  // Asked now and captured by value, since the answer may differ once the deferred work runs.
  // Loaded during start-up, late is true and the new gallery gets a queued refresh; loaded
  // afterwards, late is false and that extra refresh is left out.
  const bool late = kvnAfterStartup::startupPending();
  // The callback captures this, which is why uninitApp deletes m_deferred before the module can go
  // away.
  m_deferred = new kvnAfterStartup([this, late]() {
    startPreviewServer();
    createGalleryMaterialsEditor();
    // Made after the start-up project opened: it shows the project's materials.
    if (QWidget* widget = late ? gallery() : nullptr)
      QMetaObject::invokeMethod(widget, "checkRefreshProjectFolder", Qt::QueuedConnection);
  });
}

// Runs the waiting work immediately for a caller that needs the gallery or the server before
// start-up has finished. With m_deferred null it does nothing, so callers need not check first.
void kvnMaterialStudioModule::startDeferred()
{
  if (m_deferred)
    m_deferred->runNow();
}

// The command stack is the one of initApp: the module may be unloaded while
// the run time goes down and the editor no longer answers.
void kvnMaterialStudioModule::uninitApp()
{
  // A factory is withdrawn by class name and function together: both names and createSource have
  // to be the ones initApp registered.
  if (OdPropServices* services = getPropServices())
    for (const OdChar* name : {OD_T("OdDbMaterial"), OD_T("AcDbMaterial")})
      services->unregisterSourceFactory(name, &MaterialEditorPropertiesProvider::createSource);
  // Callbacks still waiting are dropped, not answered.
  if (g_previewServer && g_previewServer->isServerRunning())
  {
    g_previewServer->pending().clear();
    g_previewServer->onAppExit();
  }
  // Not started yet: never started.
  delete m_deferred.data();
  // The chooser's code goes with the module.
  delete m_chooser.data();
  // The local smart pointer keeps the stack referenced while the member is emptied. A second
  // uninitApp then finds a null stack and skips the removal. Commands are removed by group and
  // global name, so those two strings must not change between load and unload.
  OdEdCommandStackPtr stack = m_commandStack;
  m_commandStack.release();
  if (!stack.isNull())
    for (OdEdCommand* command : commands())
      stack->removeCmd(command->groupName(), command->globalName());
  if (IkvnServices* app = IkvnServices::instance())
    app->unregisterService(registration(), this);
  stopPreviewServer();
  m_legacyImports.reset();
  m_nameCaches.clear();
  // The platform goes down after the last module: the project module is given back here.
  if (g_projectModule)
  {
    // Balances the addRef in projectManager(). Setting the pointer to null lets a later
    // projectManager() call load the module again instead of using a released one.
    g_projectModule->release();
    g_projectModule = nullptr;
  }
}

void kvnMaterialStudioModule::refresh(const QString& qsKey, const QString& qsArg)
{
  (void)qsArg;
  // A refresh that arrives while another is being handled is dropped, not kept for later. The
  // gallery's own update is not affected by the flag: it is queued and runs from the event loop,
  // after refresh() has returned.
  if (g_refreshing)
    return;
  g_refreshing = true;
  if (qsKey == QLatin1String("<event-refresh:sessionmaterial_changed>"))
    invalidateSessionGallery();
  else if (qsKey == QLatin1String("<event-refresh:database_changed>") ||
           qsKey == QLatin1String("<event-refresh:database_closed>"))
  {
    if (QWidget* widget = gallery())
      QMetaObject::invokeMethod(widget, "checkRefreshProjectFolder", Qt::QueuedConnection);
  }
  g_refreshing = false;
}

// Gives null in three cases: no dock yet, a dock without a widget, or a widget of another class.
// The callers reach the widget through QMetaObject::invokeMethod, so the method names in their
// strings must match invokable methods of the gallery; a wrong name shows up only at run time.
QWidget* kvnMaterialStudioModule::gallery() const
{
  QWidget* widget = m_galleryDock ? m_galleryDock->widget() : nullptr;
  return widget && widget->inherits(kGalleryClass) ? widget : nullptr;
}

void kvnMaterialStudioModule::invalidateSessionGallery()
{
  if (QWidget* widget = gallery())
    QMetaObject::invokeMethod(widget, "checkRefreshProjectFolder", Qt::QueuedConnection);
}

// Needs a main window. Without one it returns with m_galleryDock unset, gallery() keeps answering
// null, and selections and refreshes have no effect.
void kvnMaterialStudioModule::createGalleryMaterialsEditor()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  QMainWindow* window = app ? app->mainWindow() : nullptr;
  if (!window)
    return;
  QDockWidget* dock = new QDockWidget(tr("Materials Library"), window);
  // Closing the dock only hides it, so m_galleryDock and the gallery inside stay valid for later
  // selections and refreshes.
  dock->setAttribute(Qt::WA_DeleteOnClose, false);
  // QMainWindow finds a dock in its saved state by object name; a changed name would lose the
  // place the user gave it.
  dock->setObjectName(QStringLiteral("MaterialsGallery"));
  dock->setAllowedAreas(Qt::AllDockWidgetAreas);
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  // Set before the gallery widget is built. A call to gallery() during that construction finds a
  // dock with no widget and gets null, not a half-built object.
  m_galleryDock = dock;
  dock->setWidget(new Tavisto::MaterialsGalleryWidget(true, dock, 0, 0, QStringLiteral("MaterialsGallery")));
  // The key must be the same in both calls, which is why it comes from one constant.
  app->watchDockWidget(QLatin1String(kGalleryKey), dock);
  app->addDockWidget(QLatin1String(kGalleryKey), dock, Qt::BottomDockWidgetArea, QSize(500, 250));
  // Makes the layout take in the new dock now rather than at a later pass of the event loop.
  if (window->layout())
    window->layout()->activate();
}

// The call is direct because a queued one could not bring back a return value. The result stays
// null when there is no gallery, nothing is selected or the method cannot be invoked, so callers
// have to test it.
const Tavisto::GalleryMaterialItem* kvnMaterialStudioModule::getGallerySelectedMaterial()
{
  startDeferred();
  QWidget* widget = gallery();
  const Tavisto::GalleryMaterialItem* item = nullptr;
  if (widget)
    QMetaObject::invokeMethod(widget, "currentMaterialItem", Qt::DirectConnection,
                              Q_RETURN_ARG(const Tavisto::GalleryMaterialItem*, item));
  return item;
}

// Runs directly, so the gallery has handled the selection on return. Without a gallery the request
// is dropped and not remembered.
void kvnMaterialStudioModule::selectMaterial(const QString& materialPath)
{
  startDeferred();
  if (QWidget* widget = gallery())
    QMetaObject::invokeMethod(widget, "selectMaterial", Qt::DirectConnection, Q_ARG(QString, materialPath));
}

// Turns the id into a path and hands it to the overload above, which also starts the deferred
// work. With project folder P and reference R the path is "P/R.xml"; with no project manager the
// folder part is empty and "/R.xml" is passed.
void kvnMaterialStudioModule::selectMaterial(const OdDbObjectId& id)
{
  IkvnProjectManager* projects = getProjectManager();
  const QString folder = projects ? projects->projectPathForKind(7, nullptr, true) : QString();
  IkvnPhysicsMaterialsModule* service = this;
  service->selectMaterial(folder + QLatin1Char('/') + objectId2String(id) + QStringLiteral(".xml"));
}

QString kvnMaterialStudioModule::libraryContentsPath() const
{
  return kvnMaterialLibraryContentsPath();
}

// One dialog is made at the first request and then reused by selectMaterialModal and
// editMaterialModal. Each leaves its own mix of gallery and editor showing, so each must set both
// before the dialog runs. Null means that there is no main window to own it.
Tavisto::MaterialsGalleryDialog* kvnMaterialStudioModule::chooser()
{
  if (!m_chooser)
  {
    IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
    QMainWindow* window = app ? app->mainWindow() : nullptr;
    if (!window)
      return nullptr;
    m_chooser = new Tavisto::MaterialsGalleryDialog(window);
    m_chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    // Changing window flags hides a widget that is already shown, so this belongs here, before the
    // first run, and not in the methods that show the dialog.
    m_chooser->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_chooser->setWindowFlag(Qt::WindowCloseButtonHint, false);
  }
  return m_chooser;
}

// Returns the file path or reference of the chosen item. The string is empty when there is no main
// window, when the dialog is cancelled or when no item is selected, and the caller cannot tell
// these apart.
QString kvnMaterialStudioModule::selectMaterialModal(const OdDbObjectId& id)
{
  Tavisto::MaterialsGalleryDialog* dialog = chooser();
  if (!dialog)
    return QString();
  Tavisto::MaterialsGalleryWidget* widget = dialog->gallery();
  widget->setGalleryVisible(true);
  widget->setEditorVisible(false);
  widget->selectMaterial(objectId2String(id));
  // Reads the selection at the time it is called, so after the modal run it gives the user's
  // choice and not the material preselected from id.
  const auto chosen = [widget]() {
    const Tavisto::GalleryMaterialItem* item = widget->editingItem();
    return item ? item->filePath() : QString();
  };
  // The shared dialog is already running, so it is not run a second time; the answer is whatever
  // item is current after the selection above.
  if (dialog->isVisible())
    return chosen();
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  // editMaterialModal saves under the same key, so the geometry found here is that of whichever of
  // the two ran last.
  const QString key = QStringLiteral("MaterialsEditModal");
  app->restoreWidgetGeometry(dialog, key, 600, 200);
  const int result = kvnRunModalDialog(dialog);
  app->saveWidgetGeometry(dialog, key);
  return result == QDialog::Accepted ? chosen() : QString();
}

// Opens one drawing material in the shared dialog with the gallery part hidden. Accepting saves
// the edits; cancelling discards them and puts a library file back from its copy. Nothing is
// returned, so listeners learn of a cancel through the refresh broadcast.
void kvnMaterialStudioModule::editMaterialModal(const OdDbObjectId& id)
{
  // A null or erased id has no material to edit, so the shared dialog is left untouched.
  if (!id.isValid() || id.isErased())
    return;
  Tavisto::MaterialsGalleryDialog* dialog = chooser();
  if (!dialog)
    return;
  Tavisto::MaterialsGalleryWidget* widget = dialog->gallery();
  const QString reference = objectId2String(id);
  widget->setEditorVisible(false);
  widget->selectMaterial(reference);
  const Tavisto::GalleryMaterialItem* item = widget->editingItem();
  // Editing starts only if the gallery really landed on the requested material. When the reference
  // is not found, the current item may be none or another one, and opening the editor would then
  // change the wrong material.
  if (item && item->filePath() == reference)
  {
    widget->setEditorVisible(true);
    widget->setGalleryVisible(false);
    widget->editSelection(false);
    if (!dialog->isVisible())
    {
      // A library file is kept aside while the dialog runs, for a cancel.
      const QString path = item->filePath();
      // The copy goes to the temporary folder under the bare file name: a material "wood/oak.xml"
      // is kept as "oak.xml.backup" there.
      const QString backup =
        QDir::temp().filePath(QFileInfo(path).fileName() + QStringLiteral(".backup"));
      // The comma expression runs only for an existing file. It first removes an old backup,
      // because QFile::copy refuses to overwrite, and then yields the result of the copy. backedUp
      // is therefore true only when a fresh copy exists; a reference that names no file gives
      // false and the restore below is skipped.
      const bool backedUp = QFileInfo(path).isFile() && (kvnRemoveFile(backup), QFile::copy(path, backup));
      IkvnMainWindow* windows = kvnFindService<IkvnMainWindow>();
      const QString key = QStringLiteral("MaterialsEditModal");
      if (windows)
        windows->restoreWidgetGeometry(dialog, key, 450, 650);
      const int result = kvnRunModalDialog(dialog);
      if (windows)
        windows->saveWidgetGeometry(dialog, key);
      if (result == QDialog::Accepted)
      {
        // Saving comes first and the backup is removed after it, so the old state stays on disk
        // until the save call has returned.
        widget->checkSaveMaterial();
        if (backedUp)
          kvnRemoveFile(backup);
      }
      else
      {
        widget->discardEdits();
        // The file is replaced only once the copy back is complete beside it.
        const QString restored = path + QStringLiteral(".restore");
        if (backedUp)
        {
          // A leftover from an earlier run would make the copy below fail, since QFile::copy does
          // not replace an existing target.
          kvnRemoveFile(restored);
          if (QFile::copy(backup, restored))
          {
            // QFile::rename does not overwrite either, so the edited file has to go first. For
            // "oak.xml" the order is: copy the backup to "oak.xml.restore", remove "oak.xml",
            // rename. If the copy fails, "oak.xml" is not touched by this block.
            kvnRemoveFile(path);
            QFile::rename(restored, path);
          }
        }
        kvnRemoveFile(backup);
        // Sent on cancel only. This module lists the same event in its own registration and
        // answers it by queuing a gallery check.
        if (IkvnServices* services = IkvnServices::instance())
          services->broadcastRefresh(QStringLiteral("<event-refresh:sessionmaterial_changed>"), path);
      }
    }
  }
  // Reached after a finished run, after a material that was not found and when the dialog was
  // already open. The selection is emptied in each case, so the shared dialog does not hold on to
  // this material.
  widget->selectMaterial(QString());
  QMetaObject::invokeMethod(widget, "checkRefreshProjectFolder", Qt::QueuedConnection);
}

// Uses the render module's loader when that module is present and reads the file here otherwise.
// On this second path an unreadable picture gives a null image and a warning in the log, not an
// exception.
QImage kvnMaterialStudioModule::loadImage(const QString& path)
{
  if (IkvnPhysicsRenderModule* render = getPhysicsRenderModule())
    return render->loadImage(path).toImage();
  // A picture from outside, read within the bound.
  QString error;
  const QImage image = kvnReadBoundedImage(path, kvnMaxImageSide, &error);
  if (image.isNull())
    qWarning("kvnMaterialStudio: the picture \"%s\" cannot be read: %s", qUtf8Printable(path), qUtf8Printable(error));
  return image;
}

// Loads the project module at the first call and keeps it. A failed load is not remembered, so the
// next call tries again. The result is null when the module is absent or does not implement
// IkvnProjectManager, because dynamic_cast gives null for both.
IkvnProjectManager* kvnMaterialStudioModule::projectManager()
{
  if (!g_projectModule)
  {
    OdRxModulePtr module = odrxDynamicLinker()->loadModule(OD_T("kvnProjects.dll"), false);
    if (!module.isNull())
    {
      // The smart pointer gives up its reference at the end of this block; the extra addRef keeps
      // the module loaded until uninitApp releases it.
      g_projectModule = module.get();
      g_projectModule->addRef();
    }
  }
  return dynamic_cast<IkvnProjectManager*>(g_projectModule);
}

// The text form of an id, used in this class where the gallery expects a material path. It is
// empty when no drawing identity service is registered; string2ObjectId goes the other way and
// returns a null id in that case.
QString kvnMaterialStudioModule::objectId2String(const OdDbObjectId& id)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  return app ? app->objectReference(id) : QString();
}

QString kvnMaterialStudioModule::object2IdString(const OdDbObject* pObject)
{
  return pObject ? objectId2String(pObject->objectId()) : QString();
}

OdDbObjectId kvnMaterialStudioModule::string2ObjectId(const QString& reference)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  return app ? app->objectIdFromReference(reference, nullptr) : OdDbObjectId();
}

// The name caches belong to the module and are handed to each search, so they last from call to
// call until uninitApp clears them.
OdDbObjectIdArray kvnMaterialStudioModule::findSessionMaterialsByName(OdDbDatabase* pDb, const QString& name,
                                                                     bool firstOnly) const
{
  return kvnMaterialService::findSessionMaterialsByName(pDb, name, firstOnly, &m_nameCaches);
}

// Packs the long argument list into two structures and passes the module along for the creation
// code to use. The four flags stand side by side with the same type, so a swapped pair at a call
// site still compiles; check their order there. A new parameter has no effect until it is copied
// into values or options here.
OdDbObjectId kvnMaterialStudioModule::createMaterial(OdDbDatabase* pDb, const QString& name, const QString& diffuseMap,
                                                     const QColor& diffuse, float opacity, const QString& opacityMap,
                                                     bool fromLibrary, bool partialLibraryMatch, bool reuseExisting,
                                                     bool overwriteExisting, const QColor& emissive,
                                                     const QColor& specular, const QString& specularMap,
                                                     const QString& normalMap, double roughness, double clearcoat,
                                                     double clearcoatRoughness, double metalness, QVector2D mapScale,
                                                     QVector2D mapOffset)
{
  kvnMaterialCreation::PlainMaterial values;
  values.diffuseMap = diffuseMap;
  values.diffuse = diffuse;
  values.opacity = opacity;
  values.opacityMap = opacityMap;
  values.emissive = emissive;
  values.specular = specular;
  values.specularMap = specularMap;
  values.normalMap = normalMap;
  values.roughness = roughness;
  values.clearcoat = clearcoat;
  values.clearcoatRoughness = clearcoatRoughness;
  values.metalness = metalness;
  values.mapScale = mapScale;
  values.mapOffset = mapOffset;
  kvnMaterialCreation::Options options;
  options.fromLibrary = fromLibrary;
  options.partialLibraryMatch = partialLibraryMatch;
  options.reuseExisting = reuseExisting;
  options.overwriteExisting = overwriteExisting;
  return kvnMaterialCreation::createMaterial(*this, pDb, name, values, options);
}

// Does the import within the call and delivers the result through id; the overload below hands
// back a future instead.
void kvnMaterialStudioModule::createMaterialFromXML(OdDbDatabase* pDb, const QString& path, OdDbObjectId& id,
                                                    bool updateSameName, QMap<QString, QString> options)
{
  kvnLegacyMaterials::createMaterialFromXML(pDb, path, id, updateSameName, options);
}

std::future<OdDbObjectId> kvnMaterialStudioModule::createMaterialFromXML(OdDbDatabase* pDb, const QString& path,
                                                                         bool updateSameName,
                                                                         QMap<QString, QString> options)
{
  // The queue is made at the first request and kept for later ones, until uninitApp or the
  // destructor drops it.
  if (!m_legacyImports)
  {
    m_legacyImports.reset(new kvnLegacyImportQueue());
    // The first request may come from a worker thread, and a QObject belongs to the thread that
    // made it. Moving it lets its queued calls and events run in the application's thread. Qt
    // allows the move only from the owning thread, which holds here because the object was just
    // created.
    if (QCoreApplication* application = QCoreApplication::instance())
      m_legacyImports->moveToThread(application->thread());
  }
  return m_legacyImports->request(pDb, path, updateSameName, options);
}

// Does the same conversion as convertOldLibraryMaterial but passes this module as the service,
// where the other looks the service up. The path is a reference handed on to the converter, so
// callers should pass a variable of their own.
bool kvnMaterialStudioModule::convertXMLMaterial2Json(QString& path, OdSmartPtr<OdDbDatabase> pDb,
                                                      OdDbObjectId* materialId)
{
  return kvnLegacyMaterials::convertOldLibraryMaterial(path, pDb.get(), materialId, this);
}

bool kvnMaterialStudioModule::convertOldLibraryMaterial(QString& path, OdSmartPtr<OdDbDatabase> pDb,
                                                        OdDbObjectId* materialId)
{
  return kvnLegacyMaterials::convertOldLibraryMaterial(path, pDb.get(), materialId, getPhysicsMaterialsModule());
}

QMap<QString, QDomElement> kvnMaterialStudioModule::parseInterfaceXml(const QDomElement& list)
{
  return kvnLegacyMaterials::parseInterfaceXml(list);
}

bool kvnMaterialStudioModule::parseParamXml(const QString& name, const QDomElement& element,
                                            kvnMaterialSurfaceLayer::PerPixelValue& value, QString& nameOut)
{
  return kvnLegacyMaterials::parseParamXml(name, element, value, nameOut);
}

void kvnMaterialStudioModule::convertParamValue(const QString& name, const QDomElement& element,
                                                kvnMaterialSurfaceLayer::PerPixelValue& value)
{
  kvnLegacyMaterials::convertParamValue(name, element, value);
}

// The material queries from here to getMaterialMaps keep no state in the module; a change in their
// results belongs in kvnMaterialService.
bool kvnMaterialStudioModule::materialExists(const OdDbObjectId& id, QString& name)
{
  return kvnMaterialService::materialExists(id, name);
}

bool kvnMaterialStudioModule::isTextureMaterial(const OdDbObjectId& id, QString* texture)
{
  return kvnMaterialService::isTextureMaterial(id, texture);
}

bool kvnMaterialStudioModule::isColorMaterial(const OdDbObjectId& id, QColor* color)
{
  return kvnMaterialService::isColorMaterial(id, color);
}

bool kvnMaterialStudioModule::exportMaterialTexture(const OdDbObjectId& id, QString path)
{
  return kvnMaterialService::exportMaterialTexture(id, path);
}

// type is kept for the callers and never read or written.
bool kvnMaterialStudioModule::getMaterialOpacity(const OdDbObjectId& id, QString& map, float& opacity, int& type,
                                                 const QString& folder)
{
  (void)type;
  return kvnMaterialService::getMaterialOpacity(id, map, opacity, folder);
}

QString kvnMaterialStudioModule::getMaterialShaderName(const OdDbObjectId& id)
{
  return kvnMaterialService::getMaterialShaderName(id);
}

OdSharedPtr<IkvnAdvancedMaterialWrapper> kvnMaterialStudioModule::getExtendedMaterial(const QString& pathOrReference)
{
  return kvnMaterialService::getExtendedMaterial(pathOrReference);
}

OdSharedPtr<IkvnAdvancedMaterialWrapper> kvnMaterialStudioModule::getExtendedMaterial(const OdDbObjectId& materialId)
{
  return kvnMaterialService::getExtendedMaterial(materialId);
}

OdSharedPtr<IkvnAdvancedMaterialWrapper>
kvnMaterialStudioModule::createExtendedMaterial(const IkvnAdvancedMaterialWrapper* other)
{
  return kvnMaterialService::createExtendedMaterial(other);
}

// Despite its name this takes the same route as getExtendedMaterial for a path or reference, so
// both give the same kind of result.
OdSharedPtr<IkvnAdvancedMaterialWrapper> kvnMaterialStudioModule::createExtendedMaterial(const QString& pathOrReference)
{
  return kvnMaterialService::getExtendedMaterial(pathOrReference);
}

OdSharedPtr<IkvnAdvancedMaterialWrapper> kvnMaterialStudioModule::createExtendedMaterial(OdSmartPtr<OdDbMaterial> material)
{
  return kvnMaterialService::createExtendedMaterial(material);
}

// Unlike the overloads around it, this one also hands over the module itself, so the service code
// can call back into it.
OdSharedPtr<IkvnAdvancedMaterialWrapper> kvnMaterialStudioModule::createExtendedMaterial(OdSmartPtr<OdDbDatabase> pDb,
                                                                                         const QString& name)
{
  return kvnMaterialService::createExtendedMaterial(pDb.get(), name, this);
}

OdSharedPtr<IkvnAdvancedMaterialWrapper> kvnMaterialStudioModule::createExtendedColorMaterial(QColor color)
{
  return kvnMaterialService::createExtendedColorMaterial(color);
}

OdSharedPtr<IkvnAdvancedMaterialWrapper> kvnMaterialStudioModule::createExtendedTextureMaterial(const QString& texture)
{
  return kvnMaterialService::createExtendedTextureMaterial(texture);
}

void kvnMaterialStudioModule::dumpMaterial(const IkvnAdvancedMaterialWrapper& material)
{
  kvnMaterialService::dumpMaterial(material);
}

void kvnMaterialStudioModule::dumpMaterial(OdSmartPtr<OdDbMaterial> material)
{
  kvnMaterialService::dumpMaterial(material);
}

bool kvnMaterialStudioModule::getMaterialMaps(const OdDbObjectId& id,
                                              QMap<MaterialMapType, std::shared_ptr<materialTextureParameterRef>>& maps)
{
  return kvnMaterialService::getMaterialMaps(id, maps);
}

// Generates the exported entry point through which the dynamic linker creates the module; the
// linker then calls initApp, and uninitApp before unloading.
ODRX_DEFINE_DYNAMIC_MODULE(kvnMaterialStudioModule);

// Only a program with a main window asks for previews. The server program
// ends by itself when this process is gone.
void kvnMaterialStudioModule::startPreviewServer()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  // The last test keeps it to one server: a repeated call returns here and does not replace a link
  // that may have requests waiting.
  if (!app || !app->mainWindow() || g_previewServer)
    return;
  // The pointer is set whether or not the program starts, as the outcome of startServer is not
  // looked at. A non-null pointer thus does not prove a running server, and uninitApp asks
  // isServerRunning() separately.
  g_previewServer = new MaterialModuleThumbnailsServer(QString(), libraryContentsPath(), 0);
  g_previewServer->startServer(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                               QLatin1String(MaterialModuleThumbnailsServer::kProgramName));
}

void kvnMaterialStudioModule::stopPreviewServer()
{
  if (!g_previewServer)
    return;
  // uninitApp clears the requests itself only for a running server; this covers the other case, so
  // none are waiting when the link is deleted.
  g_previewServer->pending().clear();
  delete g_previewServer;
  g_previewServer = nullptr;
}

// Starts the deferred work through g_module before reading the pointer. The result is still null
// in a program without a main window and after uninitApp, so callers must test it.
kvnPreviewLink* kvnMaterialStudioModule::previewServer()
{
  if (g_module)
    g_module->startDeferred();
  return g_previewServer;
}

void kvnMaterialStudioModule::generateMaterialMaps(const kvnMaterialMapsRequest& r)
{
  // Must come before g_previewServer is read, since the deferred work is what sets it. The pointer
  // can remain null and is passed on as it is.
  startDeferred();
  kvnMaterialPreviews::generateMaterialMaps(g_previewServer, r.width, r.height, r.name, r.materialFile, r.callback,
                                            r.settings[0], r.settings[1], r.value, r.quality, r.format,
                                            r.outputFolder, r.switches[0], r.switches[1]);
}

// The callback travels as an untyped pointer and is cast back here, so the compiler cannot check
// it. Callers must pass a function of exactly the ThumbnailReadyCallback type.
void kvnMaterialStudioModule::generateMaterialPreview(void* window, int width, int height, const char* materialFile,
                                                      const char* name, int quality, const char* geometry,
                                                      double light, int policy, float uvScale, const char* output,
                                                      void* callback)
{
  startDeferred();
  kvnMaterialPreviews::generateMaterialPreview(g_previewServer, window, width, height, materialFile, name, quality,
                                               geometry, light, policy, uvScale, output,
                                               reinterpret_cast<ThumbnailReadyCallback>(callback));
}

QStringList kvnMaterialStudioModule::getMaterialsPreviewSessionNames()
{
  // The presence of both render modules is asked at each call, so the names can change after one
  // is loaded, while the scene files come from the shared object made once.
  return applicationScenes().sessionNames(kvnFindService<IkvnRadeonRenderModule>() != nullptr,
                                          getPhysicsRenderModule() != nullptr);
}

QImage* kvnMaterialStudioModule::getMaterialsPreviewDefaultThumbnail(const char* session)
{
  return applicationScenes().defaultThumbnail(session);
}

void kvnMaterialStudioModule::storeProjectMaterialThumbnail(const char* name, bool ok, const wchar_t* imagePath)
{
  kvnMaterialPreviews::storeProjectMaterialThumbnail(name, ok, imagePath);
}

QStringList kvnMaterialStudioModule::findGalleryMaterial(const QString& name, bool partialMatch,
                                                         const QString& subFolder, bool fallbackToRoot) const
{
  // The library path is fetched anew for each search and handed to the index, which itself stays
  // with the module between calls.
  return m_libraryIndex.findGalleryMaterial(libraryContentsPath(), name, partialMatch, subFolder, fallbackToRoot);
}

QVariant kvnMaterialStudioModule::getMaterialInfo(const QString& path, const QString& key) const
{
  return kvnMaterialFiles::getMaterialInfo(path, key);
}

void kvnMaterialStudioModule::setMaterialInfo(const QString& path, const QString& key, const QVariant& value)
{
  kvnMaterialFiles::setMaterialInfo(path, key, value);
}

QStringList kvnMaterialStudioModule::getMaterialInfoKeys(const QString& path)
{
  return kvnMaterialFiles::getMaterialInfoKeys(path);
}

// A record of its own: the texture pass changes it in memory only.
bool kvnMaterialStudioModule::exportSessionMaterial(OdDbObjectId id, const QString& folder,
                                                    const QString& fileName) const
{
  OdSharedPtr<IkvnAdvancedMaterialWrapper> record = kvnMaterialService::getExtendedMaterial(id);
  // The null test comes first, so an id that gives no record returns false before the record is
  // dereferenced or a file is exported.
  return !record.isNull() && kvnMaterialFiles::exportMaterial(*record, folder, fileName);
}
