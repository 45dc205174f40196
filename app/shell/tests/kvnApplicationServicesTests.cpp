// The application interface's small services: shared objects, filter
// extensions, object references, drawing-format modules, the project switch
// and events sent from a worker thread.
#include "kvnApplication.h"
#include "kvnShellTestSupport.h"

#include "OdEdException.h"
#include "OdqHostBoxes.h"

#include "IkvnEngineRender.h"

#include "OdDbLayerTableRecord.h"
#include "OdDbSymbolTable.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <tuple>

#include <QDialog>
#include <QEvent>

#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

// Checks the application's small services as their callers meet them, by looking an interface up
// and comparing its answers with the object behind it. The first tests fix how services are handed
// out, the middle ones cover shared state, file filters, object references and the startup
// project, and the last ones cover events and queued calls. Services and startup switches belong
// to the one application object, so what a test registers or sets there stays until it is undone.
// Queued work runs only when an event loop turns, which the last tests bring about with
// processEvents or a dialog's exec.
IkvnApplication* app() { return kvnApplication::instance(); }

// Each service is handed out as the object of its own that provides it,
// never the application.
TEST(kvnApplicationServices, everyServiceIsHandedOutAsTheObjectThatProvidesIt)
{
  kvnApplication* application = kvnApplication::instance();
  IkvnApplication* face = application;
  // A row holds the id, the QObject that should provide the service, the pointer the typed lookup
  // gave and the interface pointer expected. The last two are compared as bare addresses, so the
  // expected side is cast to its interface first: with several base classes the interface part can
  // lie at another address than the QObject part.
  auto entry = [](const char* id, QObject* provider, const void* found, const void* expected) {
    return std::make_tuple(id, provider, found, expected);
  };
  const std::tuple<const char*, QObject*, const void*, const void*> cases[] = {
    entry("kvn.IApplication", application, kvnFindService<IkvnApplication>(), face),
    entry("kvn.IAppSettings", &application->appSettings(), kvnFindService<IkvnAppSettings>(),
          static_cast<IkvnAppSettings*>(&application->appSettings())),
    entry("kvn.IBlocks", &application->blocks(), kvnFindService<IkvnBlocks>(),
          static_cast<IkvnBlocks*>(&application->blocks())),
    entry("kvn.IDocuments", &application->documents(), kvnFindService<IkvnDocuments>(),
          static_cast<IkvnDocuments*>(&application->documents())),
    entry("kvn.IDrawingIdentity", &application->identities(), kvnFindService<IkvnDrawingIdentity>(),
          static_cast<IkvnDrawingIdentity*>(&application->identities())),
    entry("kvn.IDrawingMaterials", &application->materials(), kvnFindService<IkvnDrawingMaterials>(),
          static_cast<IkvnDrawingMaterials*>(&application->materials())),
    entry("kvn.IDrawingUnits", &application->units(), kvnFindService<IkvnDrawingUnits>(),
          static_cast<IkvnDrawingUnits*>(&application->units())),
    entry("kvn.IEventLoop", &application->eventLoop(), kvnFindService<IkvnEventLoop>(),
          static_cast<IkvnEventLoop*>(&application->eventLoop())),
    entry("kvn.IGraphics", &application->graphics(), kvnFindService<IkvnGraphics>(),
          static_cast<IkvnGraphics*>(&application->graphics())),
    entry("kvn.IMainWindow", &application->windows(), kvnFindService<IkvnMainWindow>(),
          static_cast<IkvnMainWindow*>(&application->windows())),
    entry("kvn.IMessages", &application->messages(), kvnFindService<IkvnMessages>(),
          static_cast<IkvnMessages*>(&application->messages())),
    entry("kvn.IPicking", &application->picking(), kvnFindService<IkvnPicking>(),
          static_cast<IkvnPicking*>(&application->picking())),
    entry("kvn.IPlotStyles", &application->plotStyles(), kvnFindService<IkvnPlotStyles>(),
          static_cast<IkvnPlotStyles*>(&application->plotStyles())),
    entry("kvn.ISharedState", &application->sharedState(), kvnFindService<IkvnSharedState>(),
          static_cast<IkvnSharedState*>(&application->sharedState())),
    entry("kvn.ITerrainPoints", &application->terrainPoints(), kvnFindService<IkvnTerrainPoints>(),
          static_cast<IkvnTerrainPoints*>(&application->terrainPoints())),
  };
  std::set<QObject*> providers;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::get<0>(c));
    EXPECT_EQ(face->findService(QString::fromLatin1(std::get<0>(c))), std::get<1>(c));
    EXPECT_EQ(std::get<2>(c), std::get<3>(c));
    providers.insert(std::get<1>(c));
  }
  // A set drops duplicates, so equal sizes mean that no two ids share a provider: fifteen rows
  // need fifteen objects.
  EXPECT_EQ(providers.size(), std::size(cases)) << "one object per service";
}

// The shared state found under its id is the state the application answers
// with; one made apart keeps its own.
TEST(kvnApplicationServices, theSharedStateIsAnObjectOfItsOwnThatWorksWithoutTheApplication)
{
  IkvnSharedState* found = kvnFindService<IkvnSharedState>();
  ASSERT_NE(found, nullptr);
  EXPECT_NE(static_cast<QObject*>(&kvnApplication::instance()->sharedState()), static_cast<QObject*>(kvnApplication::instance()));
  // The id wraps a made-up address that is compared here but not opened. This 0x10 and the 0x20
  // further down only have to be non-null and different.
  const OdDbObjectId menuObject(reinterpret_cast<OdDbStub*>(quintptr(0x10)));
  kvnFindService<IkvnSharedState>()->setContextObjectId(menuObject);
  EXPECT_EQ(found->contextObjectId(), menuObject);
  // The shared state outlives the test, so its context object goes back to null. The last check
  // relies on this: it still finds null after another state object was given an id.
  kvnFindService<IkvnSharedState>()->setContextObjectId(OdDbObjectId());

  // The shared objects: the first object under a key stays; a clear releases them all.
  {
    kvnSharedState table;
    const auto first = std::make_shared<int>(1);
    table.putSharedObject(7, first);
    table.putSharedObject(7, std::make_shared<int>(2));
    // This key does not fit in 32 bits. The table holds pointers without their type, an int beside
    // a QString, so a reader has to cast back to the type that was put in.
    table.putSharedObject(1ull << 40, std::make_shared<QString>(QStringLiteral("ramp")));
    EXPECT_EQ(table.sharedObjectCount(), 2);
    EXPECT_EQ(table.sharedObject(7), first);
    EXPECT_EQ(*std::static_pointer_cast<QString>(table.sharedObject(1ull << 40)), QStringLiteral("ramp"));
    EXPECT_EQ(table.sharedObject(8), nullptr);
    // One count is the local pointer and one the table's. After the clear only the local one is
    // left, which shows that the table let go of the object.
    EXPECT_EQ(first.use_count(), 2);
    table.clearObjectCache();
    EXPECT_EQ(table.sharedObjectCount(), 0);
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_TRUE(table.emptyString().isEmpty());
  }

  kvnSharedState state;
  const OdDbObjectId apart(reinterpret_cast<OdDbStub*>(quintptr(0x20)));
  state.setContextObjectId(apart);
  EXPECT_EQ(state.contextObjectId(), apart);
  EXPECT_TRUE(found->contextObjectId().isNull());
}

TEST(kvnApplicationServices, filterExtensions)
{
  // Extensions are taken from the patterns in brackets and joined with the separator, across all
  // parts of the filter: the first row gives dwg, dxf and dwt. An empty separator asks for the
  // first extension alone. Patterns that match everything, and a text without a pattern, give an
  // empty answer.
  const struct
  {
    const char* filter;
    const char* separator;
    const char* expected;
  } cases[] = {
    { "Drawings (*.dwg *.dxf);;Templates (*.dwt)", ";", "dwg;dxf;dwt" },
    { "Drawings (*.dwg *.dxf)", "", "dwg" },
    { "All files (*)", ";", "" },
    { "Everything (*.*)", ";", "" },
    { "No pattern", ",", "" },
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvnFindService<IkvnDocuments>()->filterExtensions(c.filter, c.separator), QString(c.expected)) << c.filter;
}

TEST(kvnApplicationServices, objectReferencesNameTheDrawingTheClassAndTheHandle)
{
  OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  EXPECT_TRUE(kvnFindService<IkvnDrawingIdentity>()->objectReference(OdDbObjectId()).isEmpty());
  // The block table is a valid object and still has no reference, so a caller must expect an empty
  // answer for more than the null id.
  EXPECT_TRUE(kvnFindService<IkvnDrawingIdentity>()->objectReference(pDb->getBlockTableId()).isEmpty());
  const OdDbObjectId layer = pDb->getLayerZeroId();
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(layer);
  const QString identity = kvnFindService<IkvnDrawingIdentity>()->readDbGuid(pDb).toQString();
  // Guards the comparison below: with an empty identity, a reference that starts with a bare
  // underscore would pass as correct.
  ASSERT_EQ(identity.size(), 32);
  OdDbObjectPtr pLayer = layer.openObject();
  EXPECT_EQ(reference, identity + "_" + pLayer->isA()->name().toQString() + "_" + layer.getHandle().ascii().toQString());
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->objectReferenceOf(pLayer), reference);
}

namespace {

// An engine renderer that counts its suspensions.
class CountingEngine : public QObject, public IkvnEngineRender
{
  Q_OBJECT
  Q_INTERFACES(IkvnEngineRender)
public:
  int suspended = 0, resumed = 0;
  QString assetsLibraryPath() override { return QString(); }
  void setSceneSettings(const QString&, const QVariant&, bool, bool) override {}
  void suspendSessionDbReactors() override { ++suspended; }
  void resumeSessionDbReactors() override { ++resumed; }
};

} // namespace

TEST(kvnApplicationServices, renderSessionSuspensionsReachTheEngineRenderer)
{
  CountingEngine engine;
  // The graphics service reaches the engine through the registry, so registering the stub under
  // this id is enough for it to be called.
  ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IUnrealRender"), &engine));
  kvnFindService<IkvnGraphics>()->suspendRenderSessions();
  // Calls are passed on one by one. Two suspensions and one resumption arrive as exactly that,
  // neither merged nor balanced against each other.
  kvnFindService<IkvnGraphics>()->suspendRenderSessions();
  kvnFindService<IkvnGraphics>()->resumeRenderSessions();
  EXPECT_EQ(engine.suspended, 2);
  EXPECT_EQ(engine.resumed, 1);
  // The engine is a local object and must leave the registry before it is destroyed.
  app()->unregisterService(QStringLiteral("kvn.IUnrealRender"), &engine);
}

TEST(kvnApplicationServices, drawingFormatModulesByExtensionInAnyCase)
{
  // The program folder of the tests holds no drawing-format module.
  EXPECT_EQ(kvnFindService<IkvnDocuments>()->databaseModuleForExtension(OD_T(".DWG")), nullptr);
  EXPECT_EQ(kvnFindService<IkvnDocuments>()->databaseModuleForExtension(OD_T("Dwg")), nullptr);
  // An empty extension, like the null object below, is answered with null and not with an
  // exception.
  EXPECT_EQ(kvnFindService<IkvnDocuments>()->databaseModuleForExtension(OdString()), nullptr);
  EXPECT_EQ(kvnFindService<IkvnDocuments>()->databaseModuleForObject(nullptr), nullptr);
}

TEST(kvnApplicationServices, theProjectSwitchEndsTheStartupProject)
{
  kvnApplication* application = kvnApplication::instance();
  // A copy is changed and handed back whole, so the other switches keep the values they had.
  kvnStartupSwitches switches = application->startupSwitches();
  switches.projectFile = "/tmp/some.kvnPrj";
  application->setStartupSwitches(switches);
  EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->hasStartupProject());
  // Saving the state also ends the startup project: afterwards the application answers as if it
  // had been started without one.
  kvnFindService<IkvnAppSettings>()->saveStateBeforeProjectSwitch();
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->hasStartupProject());
}

// Counts user events and passes the rest on to QObject, so unrelated events do not disturb the
// count.
class EventProbe : public QObject
{
public:
  int received = 0;
  bool event(QEvent* e) override
  {
    if (e->type() == QEvent::User) {
      ++received;
      return true;
    }
    return QObject::event(e);
  }
};

TEST(kvnApplicationServices, anEventSentFromAWorkerNeverWaitsForABusyGuiThread)
{
  EventProbe probe;
  // The GUI thread joins the worker without running an event loop: a
  // blocking hand-over would never return.
  std::thread worker([&probe]() {
    // The event lives on the worker's stack and is gone after the join, yet it is handled later.
    // The delivery must therefore not depend on this object still being there.
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&probe, &event);
  });
  worker.join();
  // The GUI thread has only waited in join so far, so nothing can have been handled. The event
  // arrives with the next turn of its loop.
  EXPECT_EQ(probe.received, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(probe.received, 1);
}

} // namespace

namespace {

// A queued call that raises while nothing waits for it (a modal dialog's
// loop, the main loop) is dropped; the loop goes on with the next call.
TEST(kvnApplicationServices, aQueuedCallThatRaisesIsDroppedAndTheLoopGoesOn)
{
  // The dialog's own loop runs both queued calls in order. If the exception of the first one left
  // the loop, the second would not get to accept the dialog.
  QDialog dialog;
  bool raised = false, closed = false;
  QMetaObject::invokeMethod(
    qApp, [&]() {
      raised = true;
      throw std::runtime_error("restart a prompt that is gone");
    },
    Qt::QueuedConnection);
  QMetaObject::invokeMethod(
    qApp, [&]() {
      closed = true;
      dialog.accept();
    },
    Qt::QueuedConnection);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(raised);
  EXPECT_TRUE(closed);

  bool after = false;
  // The same must hold for a thrown value that is no std::exception, here an int, and for a loop
  // turned by processEvents.
  QMetaObject::invokeMethod(qApp, []() { throw 1; }, Qt::QueuedConnection);
  QMetaObject::invokeMethod(qApp, [&]() { after = true; }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_TRUE(after);
}

// The user is told of a task that ended with an error; an answer for a prompt
// that is gone is no error.
TEST(kvnApplicationServices, aQueuedCallThatFailsTellsTheUser)
{
  // told is the whole text of the expected box, or null where no box may appear. An ordinary
  // exception is reported with its own message, running out of memory with a fixed wording, and a
  // cancelled prompt not at all.
  const struct
  {
    std::function<void()> call;
    const char* told;
  } cases[] = {
    {[] { throw std::bad_alloc(); }, "A task ended with an error: out of memory"},
    {[] { throw std::runtime_error("the file is too large"); }, "A task ended with an error: the file is too large"},
    {[] { throw OdEdCancel(); }, nullptr},
  };
  for (const auto& c : cases)
  {
    // Several turns let calls left over from before, and calls they queue in turn, finish before
    // the boxes are cleared. The turns after the call give a box that comes a round later the time
    // to appear.
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
    odqClearHeadlessBoxes();
    QMetaObject::invokeMethod(qApp, c.call, Qt::QueuedConnection);
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
    QStringList texts;
    for (const OdqHostBox& box : odqHeadlessBoxes())
      texts << box.text;
    // Comparing the whole list catches a second box for one failure as well as a wrong text.
    EXPECT_EQ(texts, c.told ? QStringList{QString::fromUtf8(c.told)} : QStringList()) << (c.told ? c.told : "cancel");
  }
}

} // namespace

#include "kvnApplicationServicesTests.moc"
