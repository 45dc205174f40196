// kvnMaterialStudio as the program loads it: the service with its refresh
// topics, the commands of "xMaterials", the "Materials Library" dock and the
// operations of the module itself.
#include "kvnMaterialStudioModule.h"
#include "kvnAfterStartup.h"
#include "MaterialEditorPropertiesProvider.h"
#include "OdPropServicesImpl.h"
#include "kvnMaterialsGalleryWidget.h"

#include "kvnClaimedPictures.h"
#include "kvnMaterialsPhysicsRender.h"
#include "kvnFakeProjectManager.h"
#include "kvnGalleryTestDoubles.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "IkvnPhysicsRenderModule.h"

#include "ExDbCommandContext.h"
#include "OdEdCommandStack.h"
#include "OdEdInputSource.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPixmap>
#include <QTemporaryDir>

#include <chrono>
#include <future>

namespace
{
// The library gallery, counting its refreshes and keeping the selection it was given.
class CountingGallery : public Tavisto::MaterialsGalleryWidget
{
  Q_OBJECT

public:
  // The item names files that need not exist: the tests compare its address and read nothing from
  // it. It is a member, so a pointer to it is valid as long as the gallery lives.
  explicit CountingGallery(QWidget* parent)
      : Tavisto::MaterialsGalleryWidget(true, parent, 0, 0, QStringLiteral("MaterialsGallery")),
        item(nullptr, 0, QStringLiteral("none.jsinfo"), QStringLiteral("none.jpg"), QSize(48, 48), nullptr)
  {
  }
  // Counts slot calls. The refresh test sets it back to 0 before each topic, so a count belongs to
  // one topic.
  int refreshes = 0;
  QString selected;
  Tavisto::GalleryMaterialItem item;
  // Q_INVOKABLE puts the method in the meta-object, so it can be called by name through a plain
  // QWidget pointer. It answers null until selectMaterial() has been given a non-empty path.
  Q_INVOKABLE const Tavisto::GalleryMaterialItem* currentMaterialItem() const
  {
    return selected.isEmpty() ? nullptr : &item;
  }

public slots:
  // Being slots, these two can also be reached by name through the meta-object. Renaming one
  // breaks such a call at run time, not at compile time.
  void checkRefreshProjectFolder() { ++refreshes; }
  void selectMaterial(QString path) { selected = path; }
};
} // namespace

namespace
{
using Renderer = kvnMaterialsPhysicsRender;

const OdChar* const kModule = OD_T("kvnMaterialStudio");
// Kept in the order in which the module adds them; the registration test compares the recorded
// order with the same seven names.
const char* const kCommands[] = {"materials",      "applymaterial",  "replacematerial", "applymaterialtowhole",
                                 "pickmaterial",   "injectmaterial", "dependencies"};

struct CommandRun
{
  std::vector<OdString> output;
};

// Runs one command with scripted input and no drawing: the null argument is the context's
// database. An OdError thrown by the command passes through to the caller, so a test that expects
// an error must catch it and gets no CommandRun back.
CommandRun runCommand(const char* name)
{
  OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject();
  OdSmartPtr<ExDbCommandContext> context = ExDbCommandContext::createObject(source.get(), nullptr);
  odedRegCmds()->executeCommand(OdString(name), context.get());
  return CommandRun{source->output()};
}

// Starts a fresh platform and editor for each test but does not load the module, so a test can
// first set the main window, the settings or the start-up state. Tests that unload the module
// themselves clear m_loaded and then call unloadModules().
class MaterialStudioModuleTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    // The gallery's library folders are made in a folder of the test's own.
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), m_contents.path());
    startPlatform();
    startEditor(OD_T("kvnMaterialStudioModuleTests"));
  }
  void TearDown() override
  {
    // Lets go of the module before the platform stops; a reference kept longer would be released
    // after the platform is gone.
    m_loaded = nullptr;
    stopPlatform();
    // The window is a local of the test body and no longer exists here, so the application double
    // must not carry its address into the next test.
    app()->window = nullptr;
    app()->dockCalls.clear();
    // Removing the group key takes the keys below it along, among them
    // materials_editor/gallery/visible, so the next test starts without a stored visibility.
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("materials_editor"));
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("Tavisto/Contents"));
  }
  // The reactor is attached just for the load, so m_added records the commands this module adds
  // and not later ones. The names are not cleared between calls: a second load in one test appends
  // to them. The result is null when the module did not register itself.
  kvnMaterialStudioModule* load()
  {
    odedRegCmds()->addReactor(&m_added);
    m_loaded = loadModule(kModule);
    odedRegCmds()->removeReactor(&m_added);
    return kvnMaterialStudioModule::instance();
  }
  static IkvnPhysicsMaterialsModule* materials() { return service<IkvnPhysicsMaterialsModule>(); }

  // The names of the commands added, in order.
  struct Added : OdEdCommandStackReactor
  {
    QStringList names;
    void commandAdded(OdEdCommand* pCmd) override { names << pCmd->globalName().toQString(); }
  };
  // A static Rx object is not deleted by reference counting, so the reactor can be a plain member
  // of the fixture.
  OdStaticRxObject<Added> m_added;
  // Keeps a reference to the module. It must be null before unloadModules(), or the module object
  // would still be held by the test while it is unloaded.
  OdRxModulePtr m_loaded;
  QTemporaryDir m_contents;
};
} // namespace

// A load that fails must leave nothing behind: neither the service nor a command may be found
// after the error.
TEST_F(MaterialStudioModuleTest, WithoutTheEntityClassNothingIsRegistered)
{
  // SetUp has already started a full platform, so it is stopped and started again with false; the
  // check of OdDbEntity::desc() confirms that the entity class is really absent before the load is
  // tried.
  stopPlatform();
  startPlatform(false);
  startEditor(OD_T("kvnMaterialStudioModuleTests"));
  ASSERT_EQ(OdDbEntity::desc(), nullptr);
  // Stays 0 when nothing is thrown, so a load that succeeds fails the comparison with 255 as well.
  int code = 0;
  try
  {
    // Calls the linker directly with its silent flag off, so that the failure arrives as an
    // OdError instead of a null module.
    odrxDynamicLinker()->loadModule(kModule, false);
  }
  catch (const OdError& e)
  {
    code = e.code();
  }
  EXPECT_EQ(code, 255);
  EXPECT_EQ(app()->findService(QStringLiteral("kvn.IPhysicsMaterials")), nullptr);
  EXPECT_TRUE(odedRegCmds()->lookupCmd(OD_T("materials")).isNull());
}

TEST_F(MaterialStudioModuleTest, RegistersTheServiceAndTheCommandsAndTakesThemBack)
{
  kvnMaterialStudioModule* module = load();
  ASSERT_NE(module, nullptr);
  QObject* object = app()->findService(QStringLiteral("kvn.IPhysicsMaterials"));
  ASSERT_EQ(object, module);
  // The module has three bases, each at its own address within the object. The casts shift the
  // pointer to the right base, and the two qt_metacast checks below compare raw addresses, so they
  // fail if an interface is left out of Q_INTERFACES or resolves to the wrong base.
  EXPECT_EQ(getPhysicsMaterialsModule(), static_cast<IkvnPhysicsMaterialsModule*>(module));
  EXPECT_EQ(object->qt_metacast("kvn.IPhysicsMaterials"), static_cast<void*>(materials()));
  EXPECT_EQ(object->qt_metacast("OdRxModule"), static_cast<void*>(m_loaded.get()));
  // The registration text is split at "|": the one object is found under its service id and under
  // each refresh topic, once per topic.
  for (const char* topic : {"<event-refresh:sessionmaterial_changed>", "<event-refresh:database_changed>",
                            "<event-refresh:database_closed>"})
    EXPECT_EQ(app()->findServices(QLatin1String(topic)).size(), 1) << topic;
  EXPECT_EQ(kvnMaterialStudioModule::registration(),
            QStringLiteral("kvn.IPhysicsMaterials|<event-refresh:sessionmaterial_changed>|"
                           "<event-refresh:database_changed>|<event-refresh:database_closed>"));

  // The seven commands in member order, four without the undo-marker bit.
  for (const char* name : kCommands)
  {
    OdEdCommandPtr command = odedRegCmds()->lookupCmd(OdString(name));
    ASSERT_FALSE(command.isNull()) << name;
    EXPECT_EQ(command->groupName(), OdString(OD_T("xMaterials")));
    EXPECT_EQ(command->localName(), command->globalName());
    EXPECT_EQ(command->flags() & 0x01000000, 0) << name;
  }
  // This list comes from the reactor, so it proves the order of adding, which lookups by name
  // cannot show.
  EXPECT_EQ(m_added.names, QStringList({"materials", "applymaterial", "replacematerial", "applymaterialtowhole",
                                        "pickmaterial", "injectmaterial", "dependencies"}));

  // Without a drawing's view the five commands that pick end with the error
  // 402; without a drawing "dependencies" ends with its own.
  for (const char* name : kCommands)
  {
    // Wrapped so that == compares the text; two const char pointers would be compared by address.
    const QLatin1String command(name);
    if (command == QLatin1String("materials"))
      continue;
    if (command == QLatin1String("dependencies"))
    {
      // Remains empty if the command ends without an error, which then fails the comparison.
      QString error;
      try
      {
        runCommand(name);
      }
      catch (const OdError& e)
      {
        error = e.description().toQString();
      }
      EXPECT_EQ(error, QStringLiteral("No Database"));
      continue;
    }
    int code = 0;
    try
    {
      runCommand(name);
    }
    catch (const OdError& e)
    {
      code = e.code();
    }
    EXPECT_EQ(code, 402) << name;
  }

  // The reference goes first, then the module. Everything checked at load is looked up again to
  // see that unloading took it back.
  m_loaded = nullptr;
  unloadModules();
  EXPECT_EQ(app()->findService(QStringLiteral("kvn.IPhysicsMaterials")), nullptr);
  EXPECT_TRUE(app()->findServices(QStringLiteral("<event-refresh:database_closed>")).isEmpty());
  for (const char* name : kCommands)
    EXPECT_TRUE(odedRegCmds()->lookupCmd(OdString(name)).isNull()) << name;
}

// Covers both cases in one run: without a main window the module loads but makes no dock, and with
// one it makes the dock, toggles it and leaves it behind when unloaded.
TEST_F(MaterialStudioModuleTest, TheDockExistsOnlyWithAMainWindowAndMaterialsTogglesIt)
{
  {
    kvnMaterialStudioModule* module = load();
    ASSERT_NE(module, nullptr);
    // galleryDockPanel() tries to make the dock before it answers, so null here means that none
    // could be made, not that it is still waiting.
    EXPECT_EQ(module->galleryDockPanel(), nullptr);
    EXPECT_EQ(module->getGallerySelectedMaterial(), nullptr);
    EXPECT_TRUE(runCommand("materials").output.empty());
    // The key must be absent, not merely false: without a dock the command stores no visibility at
    // all.
    EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains(QStringLiteral("materials_editor/gallery/visible")));
    m_loaded = nullptr;
    unloadModules();
  }
  QMainWindow window;
  // Set before the load, because the dock is made over the window the application reports.
  app()->window = &window;
  kvnMaterialStudioModule* module = load();
  QDockWidget* dock = module->galleryDockPanel();
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->parent(), &window);
  EXPECT_EQ(dock->windowTitle(), QStringLiteral("Materials Library"));
  EXPECT_EQ(dock->objectName(), QStringLiteral("MaterialsGallery"));
  EXPECT_EQ(dock->allowedAreas(), Qt::AllDockWidgetAreas);
  EXPECT_EQ(dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                QDockWidget::DockWidgetFloatable);
  // Closing must hide the dock and not destroy it, or "materials" would have nothing to show
  // again.
  EXPECT_FALSE(dock->testAttribute(Qt::WA_DeleteOnClose));
  ASSERT_NE(dock->widget(), nullptr);
  EXPECT_EQ(dock->widget()->objectName(), QStringLiteral("MaterialsGallery"));
  // The order matters here: the dock is watched before it is added. The 8 is the value of
  // Qt::BottomDockWidgetArea, which the area check below confirms.
  EXPECT_EQ(app()->dockCalls, QStringList({QStringLiteral("watch materials_editor/gallery"),
                                           QStringLiteral("add materials_editor/gallery 8 500 250")}));
  EXPECT_EQ(window.dockWidgetArea(dock), Qt::BottomDockWidgetArea);
  EXPECT_NE(qobject_cast<Tavisto::MaterialsGalleryWidget*>(dock->widget()), nullptr);
  // Nothing selected in the gallery yet.
  EXPECT_EQ(module->getGallerySelectedMaterial(), nullptr);
  // Nothing is checked afterwards: the call just has to return when the path names no existing
  // file.
  module->selectMaterial(QStringLiteral("x.jsinfo"));

  // Twice: hidden, then shown again, each later on the event loop.
  EXPECT_TRUE(runCommand("materials").output.empty());
  // The setting changes at once while the dock follows on the event loop, so the two disagree
  // until processEvents(). isHidden() is used because the window is never shown, which would make
  // isVisible() false throughout.
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("materials_editor/gallery/visible")).toBool());
  EXPECT_FALSE(dock->isHidden());
  QCoreApplication::processEvents();
  EXPECT_TRUE(dock->isHidden());
  runCommand("materials");
  EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("materials_editor/gallery/visible")).toBool());
  QCoreApplication::processEvents();
  EXPECT_FALSE(dock->isHidden());
  m_loaded = nullptr;
  unloadModules();
  EXPECT_EQ(dock->parent(), &window) << "the main window keeps its dock";
}

// Loaded during the program's start-up, the gallery and the preview server
// wait for its end; a command that needs the gallery first makes it then,
// once.
TEST_F(MaterialStudioModuleTest, TheGalleryWaitsForTheStartupUnlessACommandNeedsItFirst)
{
  QMainWindow window;
  app()->window = &window;
  // The calls expected for one creation of the dock. Comparing the whole list also catches a
  // second creation, which would append the same two entries.
  const QStringList made = {QStringLiteral("watch materials_editor/gallery"),
                            QStringLiteral("add materials_editor/gallery 8 500 250")};
  for (const bool commandFirst : {false, true}) {
    SCOPED_TRACE(commandFirst ? "a command first" : "the start-up's end first");
    // Both passes share the window and the recorded calls, so each pass must begin with an empty
    // list.
    app()->dockCalls.clear();
    // Has to come before load(): the module decides while loading whether to wait.
    kvnAfterStartup::beginStartup();
    kvnMaterialStudioModule* module = load();
    ASSERT_NE(module, nullptr);
    // Running the event loop must not be enough to make the gallery while the start-up is still
    // pending.
    QCoreApplication::processEvents();
    EXPECT_TRUE(app()->dockCalls.isEmpty());
    EXPECT_EQ(window.findChild<QDockWidget*>(QStringLiteral("MaterialsGallery")), nullptr);
    if (commandFirst) {
      EXPECT_TRUE(runCommand("materials").output.empty());
      EXPECT_EQ(app()->dockCalls, made);
      EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("materials_editor/gallery/visible")).toBool());
      // Drops the visibility stored by the command, so that it does not affect what follows.
      kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("materials_editor"));
    }
    kvnAfterStartup::finishStartup();
    EXPECT_FALSE(kvnAfterStartup::startupPending());
    QCoreApplication::processEvents();
    // The same list is expected in both passes. After a command the dock already exists, so the
    // end of the start-up adds nothing; otherwise it is made now.
    EXPECT_EQ(app()->dockCalls, made);
    // This getter asks for the deferred start again; the unchanged list two lines below shows that
    // the repeated request does nothing.
    ASSERT_NE(module->galleryDockPanel(), nullptr);
    EXPECT_NE(module->previewServer(), nullptr);
    EXPECT_EQ(app()->dockCalls, made);
    m_loaded = nullptr;
    unloadModules();
    // The dock belongs to the window and survives the unload. Without deleting it, the second pass
    // would find the first pass's dock where it expects none.
    delete window.findChild<QDockWidget*>(QStringLiteral("MaterialsGallery"));
  }
  // Unloaded before the start-up ended: nothing is left to run.
  app()->dockCalls.clear();
  // The module is gone when the start-up ends, so its deferred start must have been dropped with
  // it; an empty call list proves that it did not run.
  kvnAfterStartup::beginStartup();
  ASSERT_NE(load(), nullptr);
  m_loaded = nullptr;
  unloadModules();
  kvnAfterStartup::finishStartup();
  QCoreApplication::processEvents();
  EXPECT_TRUE(app()->dockCalls.isEmpty());
}

TEST_F(MaterialStudioModuleTest, RefreshesReachTheGalleryLaterAndOnlyOnce)
{
  QMainWindow window;
  app()->window = &window;
  kvnMaterialStudioModule* module = load();
  ASSERT_NE(module->galleryDockPanel(), nullptr);
  // Sends one refresh to the real gallery and drains the event loop, so that nothing queued is
  // left when the counting gallery takes its place.
  module->refresh(QStringLiteral("<event-refresh:database_closed>"), QString());
  QCoreApplication::processEvents();
  auto* gallery = new CountingGallery(module->galleryDockPanel());
  // The dock takes ownership of the widget, so the test does not delete it.
  module->galleryDockPanel()->setWidget(gallery);
  struct Case
  {
    const char* topic;
    // The refreshes expected for one delivery of the topic. The last row is a topic without its
    // brackets and prefix, which must not match.
    int refreshes;
  } cases[] = {{"<event-refresh:sessionmaterial_changed>", 1}, {"<event-refresh:database_changed>", 1},
               {"<event-refresh:database_closed>", 1},         {"<event-refresh:something_else>", 0},
               {"database_closed", 0}};
  for (const Case& c : cases)
  {
    gallery->refreshes = 0;
    // Delivers each topic twice, once through the registered topics and once directly. A known
    // topic therefore gives 2 * 1 = 2 refreshes and an unknown one 2 * 0 = 0.
    app()->broadcastRefresh(QLatin1String(c.topic), QString());
    module->refresh(QLatin1String(c.topic), QString());
    // Still 0 here, since the module queues the refresh instead of calling the gallery inside the
    // notification.
    EXPECT_EQ(gallery->refreshes, 0) << "queued: " << c.topic;
    QCoreApplication::processEvents();
    EXPECT_EQ(gallery->refreshes, 2 * c.refreshes) << c.topic;
  }
  EXPECT_EQ(module->getGallerySelectedMaterial(), nullptr);
  module->selectMaterial(QStringLiteral("Materials/Oak.jsinfo"));
  EXPECT_EQ(gallery->selected, QStringLiteral("Materials/Oak.jsinfo"));
  EXPECT_EQ(module->getGallerySelectedMaterial(), &gallery->item);
  kvnFakeProjectManager projects(QDir::tempPath() + QStringLiteral("/kvnMaterialStudioProject"));
  app()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
  // A null id has no material name, so the path made from it ends in "/Materials/.xml" below the
  // project's root.
  module->selectMaterial(OdDbObjectId());
  // The fake is a local object, so its registration must end before it is destroyed.
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
  EXPECT_EQ(gallery->selected, projects.m_root + QStringLiteral("/Materials/.xml"));
  QDir(projects.m_root).removeRecursively();
}

TEST_F(MaterialStudioModuleTest, LibraryPathImagesAndTheProjectModule)
{
  // Takes back the folder set by SetUp, so that the first check sees the default path.
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("Tavisto/Contents"));
  kvnMaterialStudioModule* module = load();
  QTemporaryDir dir;
  EXPECT_EQ(module->libraryContentsPath(),
            QDir(kvnFindService<IkvnAppSettings>()->expandPathVariables(QStringLiteral("%Public%/Documents/Dorvel Libraries/content_library")))
              .absolutePath());
  // The stored path is normalised when read: ".../lib/../library" must come back as ".../library".
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), dir.path() + QStringLiteral("/lib/../library"));
  EXPECT_EQ(module->libraryContentsPath(), dir.path() + QStringLiteral("/library"));

  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString file = dir.filePath(QStringLiteral("p.png"));
  ASSERT_TRUE(picture.save(file));
  EXPECT_EQ(module->loadImage(file).size(), QSize(4, 3));
  EXPECT_TRUE(module->loadImage(dir.filePath(QStringLiteral("missing.png"))).isNull());
  // The double answers with a 7 x 5 picture while the file holds 4 x 3, so the size tells whether
  // the renderer or the module itself read it.
  Renderer renderer;
  app()->registerService(QStringLiteral("kvn.IPhysicsRender"), &renderer);
  EXPECT_EQ(module->loadImage(file).size(), QSize(7, 5));
  app()->unregisterService(QStringLiteral("kvn.IPhysicsRender"), &renderer);
  // One entry proves that the renderer was asked once, and not for the two loads made before it
  // was registered.
  EXPECT_EQ(renderer.loaded, QStringList({file}));

  // The first call loads kvnProjects; the second must return the same pointer.
  IkvnProjectManager* projects = kvnMaterialStudioModule::projectManager();
  ASSERT_NE(projects, nullptr);
  EXPECT_FALSE(odrxDynamicLinker()->getModule(OD_T("kvnProjects")).isNull());
  EXPECT_EQ(kvnMaterialStudioModule::projectManager(), projects);
  EXPECT_EQ(projects, getProjectManager());

  // Conversions of nothing give nothing: a null id or object becomes an empty string, and text
  // that is no object reference becomes a null id.
  EXPECT_TRUE(kvnMaterialStudioModule::objectId2String(OdDbObjectId()).isEmpty());
  EXPECT_TRUE(kvnMaterialStudioModule::object2IdString(nullptr).isEmpty());
  EXPECT_TRUE(kvnMaterialStudioModule::string2ObjectId(QStringLiteral("Model")).isNull());
  m_loaded = nullptr;
  unloadModules();
  // kvnProjects was loaded on demand by projectManager(), so it is unloaded here by name, after
  // the module that uses it.
  odrxDynamicLinker()->unloadModule(OD_T("kvnProjects"));
}

#include "kvnMaterialStudioModuleTests.moc"

// Without a renderer the module reads the picture itself, within the bound:
// a header claiming 100000 x 100000 pixels is refused before a decode.
TEST_F(MaterialStudioModuleTest, APictureClaimingAHugeSizeIsRefusedWithItsReason)
{
  kvnMaterialStudioModule* module = load();
  QTemporaryDir dir;
  // The file claims 100000 pixels on each side, above the bound of 65535, so the size in its
  // header is enough to refuse it.
  const QString huge = kvn::testing::writeFile(dir.filePath(QStringLiteral("huge.png")), kvnPngClaiming(100000, 100000));
  QImage image;
  // Collects the warnings issued while the lambda runs. The whole list is compared, so one warning
  // with exactly this text is expected.
  const QStringList warnings = kvn::testing::warningsOf([&] { image = module->loadImage(huge); });
  EXPECT_TRUE(image.isNull());
  EXPECT_EQ(warnings, QStringList(QStringLiteral("kvnMaterialStudio: the picture \"%1\" cannot be read: the picture of "
                                                 "100000 x 100000 pixels is larger than 65535 pixels on a side")
                                    .arg(huge)));
}

TEST_F(MaterialStudioModuleTest, TheServiceHandsOutRecordsAndLeavesNoReactorOnItsDrawings)
{
  load();
  IkvnPhysicsMaterialsModule* service = materials();
  ASSERT_NE(service, nullptr);
  OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
  // The map is keyed by the raw database pointer, so the entry is removed at the end of the test,
  // before the drawing is released.
  app()->drawingIdentities.insert(pDb.get(), OD_T("00000000000000000000000000000000"));
  OdDbObjectId id;
  {
    // The wrapper lives in an inner block, so it is released before the module is unloaded.
    OdSharedPtr<IkvnAdvancedMaterialWrapper> created = service->createExtendedMaterial(pDb, QStringLiteral("Gravel"));
    ASSERT_FALSE(created.isNull());
    // The lookup below searches the drawing's records, so the new material has to be saved first.
    created->saveToDatabase();
    const OdDbObjectIdArray found = service->findSessionMaterialsByName(pDb.get(), QStringLiteral("Gravel"), true);
    ASSERT_EQ(found.size(), 1u);
    id = found[0];
    EXPECT_EQ(service->getExtendedMaterial(id)->displayName(), QStringLiteral("Gravel"));
    QString name;
    EXPECT_TRUE(service->materialExists(id, name));
    // The name handed back is the record's object reference, not the display name "Gravel".
    EXPECT_EQ(name, kvnFindService<IkvnDrawingIdentity>()->objectReference(id));
    EXPECT_EQ(service->getMaterialShaderName(id), QStringLiteral("Diffuse"));
  }
  // After the unload the record is opened for writing and changed. A reactor left on it would then
  // call into a module that is no longer there.
  m_loaded = nullptr;
  unloadModules();
  // The drawing outlives the module: its changes reach no reactor of it.
  OdDbMaterial::cast(id.openObject(OdDb::kForWrite).get())->setDescription(OD_T("changed"));
  app()->drawingIdentities.remove(pDb.get());
}

TEST_F(MaterialStudioModuleTest, TheServiceConvertsLegacyMaterialsAndAnswersPendingImportsAtUnload)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), dir.path());
  // Has no extension, because the .xml source and the .jsinfo file made from it share this path.
  const QString stem = dir.filePath(QStringLiteral("Materials/Wood/Oak"));
  QDir().mkpath(QFileInfo(stem).absolutePath());
  QFile xml(stem + QStringLiteral(".xml"));
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  // The definition declares no parameters, so no parameter value can account for the shader type
  // checked below.
  xml.write("<material><base><definitionName><string>Polished Gold</string></definitionName>"
            "<Interface><paramCount>0</paramCount></Interface></base></material>");
  xml.close();
  load();
  IkvnPhysicsMaterialsModule* service = materials();
  ASSERT_NE(service, nullptr);
  EXPECT_FALSE(kvnMaterialStudioModule::Async_RenderMaterialCreation);
  OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
  app()->drawingIdentities.insert(pDb.get(), OD_T("00000000000000000000000000000000"));

  QString path = stem + QStringLiteral(".xml");
  OdDbObjectId id;
  // The path is passed by reference, so the imports further down use whatever it holds after this
  // call.
  EXPECT_TRUE(service->convertXMLMaterial2Json(path, pDb, &id));
  EXPECT_FALSE(id.isNull());
  EXPECT_EQ(service->getExtendedMaterial(stem + QStringLiteral(".jsinfo"))->surfaceLayer(0).value(
              QStringLiteral("shaderType")).toInt(), 1);

  // The import is answered from the event loop of this same thread. Waiting on the future without
  // running events would block for good, so the test processes events and then polls with a zero
  // timeout.
  std::future<OdDbObjectId> done = service->createMaterialFromXML(pDb.get(), path, false, {});
  QCoreApplication::processEvents();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(service->getMaterialShaderName(done.get()), QStringLiteral("Metallic"));

  // White with opacity 0.5 and no maps: the partial opacity leads to the "Translucent" shader.
  const OdDbObjectId made = service->createMaterial(pDb.get(), QStringLiteral("Glass"), QString(), Qt::white, 0.5f,
                                                    QString(), false, false, false, false, Qt::black, Qt::black,
                                                    QString(), QString(), 0.1, 0, 0, 0, QVector2D(1, 1),
                                                    QVector2D(0, 0));
  EXPECT_EQ(service->getMaterialShaderName(made), QStringLiteral("Translucent"));
  // The importers' channel form (FBX scenes, borders) makes materials here too.
  IkvnPhysicsMaterialsModule::ImportedChannels channels;
  channels.diffuse.setRGB(255, 255, 255);
  channels.emissive.setRGB(0, 0, 0);
  channels.specular.setRGB(0, 0, 0);
  channels.opacity = 0.5f;
  channels.roughness = 0.1;
  const OdDbObjectId imported = service->createMaterial(pDb.get(), QStringLiteral("Leaf"), channels);
  ASSERT_FALSE(imported.isNull());
  EXPECT_EQ(service->getMaterialShaderName(imported), QStringLiteral("Translucent"));
  // With this flag set, the same name returns the existing record's id instead of making another.
  channels.useExisting = true;
  EXPECT_EQ(service->createMaterial(pDb.get(), QStringLiteral("Leaf"), channels), imported) << "reused by name";

  // No events run between this call and the unload, so the import is still waiting when the module
  // goes.
  std::future<OdDbObjectId> pending = service->createMaterialFromXML(pDb.get(), path, false, {});
  m_loaded = nullptr;
  unloadModules();
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  // The unload answers a waiting import with a null id, so get() returns instead of blocking or
  // throwing.
  EXPECT_TRUE(pending.get().isNull());
  // Runs whatever is still queued, to show that a leftover event does not reach the unloaded
  // module.
  QCoreApplication::processEvents();
  app()->drawingIdentities.remove(pDb.get());
}

TEST_F(MaterialStudioModuleTest, DrawingMaterialsShowTheMaterialPageWhileTheModuleIsLoaded)
{
  registerPropServices();
  OdPropServices* services = getPropServices();
  ASSERT_NE(services, nullptr);
  // Counts the material pages among the property sources offered for a class name; the
  // dynamic_cast leaves out sources of other kinds.
  const auto pages = [&](const OdChar* className) {
    int found = 0;
    for (const OdPropBasePtr& source : services->createSources(OdDbObjectId(), className))
      if (dynamic_cast<MaterialEditorPropertiesProvider*>(source.get()))
        ++found;
    return found;
  };
  load();
  // The class answers to both its Od and its Ac name, and the page must appear exactly once under
  // either.
  EXPECT_EQ(pages(OD_T("OdDbMaterial")), 1);
  EXPECT_EQ(pages(OD_T("AcDbMaterial")), 1);
  m_loaded = nullptr;
  unloadModules();
  EXPECT_EQ(pages(OD_T("AcDbMaterial")), 0) << "taken back with the module";
  // Balances registerPropServices() above, after the module has withdrawn its page.
  unregisterPropServices();
}
