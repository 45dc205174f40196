/*
 * Drives the process-wide application object and the main window mostly through interfaces looked
 * up with kvnFindService, then checks what is left in the settings, the status bar, the service
 * registry and the lists of recorded boxes. The windows are built with a console loader that
 * returns a null module, and a fake console takes the console's place where a test needs one.
 * Since the application outlives each test, state set in one is visible to the next: box lists are
 * cleared before boxes are counted, and service registrations and the application name are put
 * back. Code that queues work needs the test itself to run the events before the result shows.
 */
#include "kvnApplication.h"
#include "IkvnDrawingUnits.h"
#include "IkvnGraphics.h"
#include "kvnShellTestSupport.h"

#include "IkvnAppProps.h"
#include "OdqHostBoxes.h"
#include "OdqMainWindow.h"
#include "OdqServices.h"
#include "kvnFakeConsole.h"
#include "kvnOdAppProps.h"
#include "kvnProgressWindows.h"
#include "kvnStartupSwitches.h"
#include "kvnTestSupport.h"

#include "kvnDisplayUnitsRecord.h"
#include "OdError.h"
#include "kvnShellBox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMdiArea>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// A receiver for broadcasts. Q_OBJECT makes its slot known to the meta-object system, and because
// the class lives in a .cpp file the generated .moc has to be included at the end of that file.
class Subscriber : public QObject
{
  Q_OBJECT

public:
  QStringList received;

public slots:
  // Topic and data are joined into one string, so a single list comparison checks both of them and
  // the number of calls.
  void refresh(const QString& topic, const QString& data) { received << topic + "=" + data; }
};

kvnApplication* app()
{
  return kvnApplication::instance();
}

TEST(kvnApplication, isTheInterfaceAndPublishesItself)
{
  ASSERT_NE(app(), nullptr);
  // Both sides are brought to the same base type, as the addresses of two base parts of one object
  // may differ.
  EXPECT_EQ(IkvnApplication::instance(), static_cast<IkvnApplication*>(app()));
  EXPECT_EQ(app()->findService("kvn.IApplication"), static_cast<QObject*>(app()));
  EXPECT_NE(qobject_cast<IkvnAppProps*>(app()->findService("KVN.IAppProps")), nullptr);
  EXPECT_NE(kvnFindService<IkvnDocuments>()->hostAppServices(), nullptr) << "the platform runs through the host services";
  EXPECT_TRUE(kvnFindService<IkvnEventLoop>()->isGuiThread());
}

TEST(kvnApplication, registryWiring)
{
  // Ids lower-cased without blanks.
  auto first = std::make_unique<QObject>();
  // One string makes two registrations, split at the bar: a service id, folded to
  // "kvn.itestservice", and a subscription to a refresh topic.
  EXPECT_TRUE(app()->registerService("kvn.ITest Service|<event-refresh:Test_Topic>", first.get()));
  EXPECT_EQ(app()->findService("KVN.itestservice"), first.get());

  // A second object is refused while the first lives; once it is destroyed
  // the id is free again.
  QObject second;
  EXPECT_FALSE(app()->registerService("kvn.ITestService", &second));
  // The registry does not own the object. Destroying it makes the next lookup return null instead
  // of a dangling pointer.
  first.reset();
  EXPECT_EQ(app()->findService("kvn.ITestService"), nullptr);
  EXPECT_TRUE(app()->registerService("kvn.ITestService", &second));
  EXPECT_EQ(app()->findService("kvn.ITestService"), &second);

  // A subscriber gets the topic as broadcast; one without refresh is dropped.
  Subscriber subscriber;
  QObject deaf;
  // Unlike a service id, a topic takes several objects, so both registrations succeed. The
  // differing case of the two names still leads to one topic.
  EXPECT_TRUE(app()->registerService("<event-refresh:TEST_TOPIC>", &subscriber));
  EXPECT_TRUE(app()->registerService("<event-refresh:test_topic>", &deaf));
  app()->broadcastRefresh("<event-refresh:test_topic>", "d");
  EXPECT_EQ(subscriber.received, QStringList({ "<event-refresh:test_topic>=d" }));
  // Of the three objects once subscribed, the first was destroyed and the deaf one was dropped by
  // the broadcast, which leaves one.
  const QList<QPointer<QObject>> left = app()->findServices("<event-refresh:test_topic>");
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left.first().data(), &subscriber);

  // Both objects live on this test's stack while the registry lives on, so they are taken out
  // before they go out of scope.
  EXPECT_TRUE(app()->unregisterService("kvn.ITestService", &second));
  EXPECT_TRUE(app()->unregisterService("<event-refresh:test_topic>", &subscriber));
  EXPECT_EQ(app()->findService("kvn.ITestService"), nullptr);
}

TEST(kvnApplication, settingsFileKeepsTheBuiltInName)
{
  const QString expected = QDir(kvnFindService<IkvnAppSettings>()->appConfigFolder()).filePath("settings/MirrelOrbis.ini");
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().fileName(), expected);
  // The property changes the reported application name but not the path of the settings file, so
  // renaming the application does not lose the stored settings.
  app()->setProperty("FixedAppName", "Other");
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->applicationName(), QString("Other"));
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().fileName(), expected);
  // An invalid QVariant takes the override away and the built-in name is back for the tests that
  // follow.
  app()->setProperty("FixedAppName", QVariant());
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->applicationName(), QString("MirrelOrbis"));
}

TEST(kvnApplication, widgetGeometryKeys)
{
  QWidget widget;
  widget.setGeometry(40, 50, 300, 200);
  // Without a main window the pair does nothing; with one it forwards to it.
  kvnFindService<IkvnMainWindow>()->saveWidgetGeometry(&widget, "modal");
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains("24.1/modal/w"));
  // Without this, closing the last window would ask the application to quit while further tests
  // still need it.
  app()->setQuitOnLastWindowClosed(false);
  // The window's console loader. Its null module pointer stands for a console that cannot be
  // loaded.
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  kvnFindService<IkvnMainWindow>()->saveWidgetGeometry(&widget, "modal");
  QSettings& s = kvnFindService<IkvnAppSettings>()->settings();
  EXPECT_EQ(s.value("24.1/modal/w").toInt(), 300);
  EXPECT_EQ(s.value("24.1/modal/h").toInt(), 200);
  EXPECT_TRUE(s.contains("24.1/modal/x"));
  EXPECT_TRUE(s.contains("24.1/modal/y"));
  EXPECT_EQ(s.value("24.1/modal/_state").toInt(), 0);

  QWidget other;
  // The 10 by 10 passed here is only a fallback. A size was saved under "modal", so the widget
  // becomes 300 by 200.
  kvnFindService<IkvnMainWindow>()->restoreWidgetGeometry(&other, "modal", 10, 10);
  EXPECT_EQ(other.size(), QSize(300, 200));
  QWidget fresh;
  // Nothing is stored under this key, so the fallback of 350 by 120 is used.
  kvnFindService<IkvnMainWindow>()->restoreWidgetGeometry(&fresh, "never_saved", 350, 120);
  EXPECT_EQ(fresh.size(), QSize(350, 120));
  // The window is about to be destroyed without close(), which would have set this flag, so it is
  // set by hand.
  window->setProperty("IsClosing", true);
}

TEST(kvnApplication, nestedEventHoldsProcessOnceReleased)
{
  int runs = 0;
  // Holds are counted: two calls with true need two with false before events run again.
  kvnFindService<IkvnEventLoop>()->holdEventProcessing(true);
  kvnFindService<IkvnEventLoop>()->holdEventProcessing(true);
  // Queued, so the lambda waits for event processing even though it is posted from the same
  // thread. It refers to a local and has to run before the test returns.
  QMetaObject::invokeMethod(app(), [&runs]() { ++runs; }, Qt::QueuedConnection);
  kvnFindService<IkvnEventLoop>()->processPendingEvents();
  kvnFindService<IkvnEventLoop>()->holdEventProcessing(false);
  EXPECT_EQ(runs, 0);
  // The last release delivers the waiting events itself: the count goes from 0 to 1 with no
  // further processing call.
  kvnFindService<IkvnEventLoop>()->holdEventProcessing(false);
  EXPECT_EQ(runs, 1);
}

TEST(kvnApplication, adoptedThreadsAreJoinedOnTheExitPath)
{
  // Atomic because the worker writes it and the test's thread reads it.
  std::atomic<bool> done{ false };
  kvnFindService<IkvnEventLoop>()->adoptWorkerThread(OdSharedPtr<std::thread>(new std::thread([&done]() {
    // The delay keeps the worker busy when the join starts, so the flag is true afterwards only if
    // the join really waited.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = true;
  })));
  app()->eventLoop().joinAdoptedThreads();
  EXPECT_TRUE(done.load());
}

TEST(OdqMainWindow, leastWindowWithoutConsole)
{
  // The box count below must cover only what building this window adds.
  kvnClearShellBoxes();
  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  EXPECT_TRUE(window->isSetUp());
  // A missing console is reported in a box, yet the window still finishes its set-up.
  EXPECT_FALSE(window->consoleLoaded());
  ASSERT_EQ(kvnShellBoxes().size(), 1);
  EXPECT_EQ(kvnShellBoxes().first().text, QString("File \"kvnConsole.dll\" was not found."));

  QMdiArea* area = qobject_cast<QMdiArea*>(window->centralWidget());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->viewMode(), QMdiArea::TabbedView);
  EXPECT_TRUE(area->tabsClosable());
  EXPECT_EQ(window->statusBar()->currentMessage(), QString("Please wait..."));
  EXPECT_EQ(kvnFindService<IkvnMainWindow>()->mainWindow(), window.get());

  window->show();
  window->resize(640, 480);
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(window->property("IsClosing").toBool());
  EXPECT_TRUE(window->property("MainWindowClosed").toBool());
  // The closing state belongs to the window's lifetime: true from an accepted close until the
  // window is destroyed, then false again.
  EXPECT_TRUE(kvnFindService<IkvnEventLoop>()->isClosing());
  window.reset();
  EXPECT_EQ(kvnFindService<IkvnMainWindow>()->mainWindow(), nullptr);
  EXPECT_FALSE(kvnFindService<IkvnEventLoop>()->isClosing());
}

// The title is the built-in one unless "/title:" named another; the window's
// geometry and the application properties are kept only for a run with a
// start-up project, the platform's variables for every run.
TEST(OdqMainWindow, titleAndKeptStateFollowTheStartupSwitches)
{
  app()->setQuitOnLastWindowClosed(false);
  QTemporaryDir config;
  kvnOdAppProps* props = app()->appProps();
  ASSERT_NE(props, nullptr);
  // Puts the properties file into the temporary folder, where the test can read it before and
  // after closing.
  ASSERT_TRUE(props->startUp(config.path()));
  const QString propsFile = kvnOdAppProps::propertiesFilePath(config.path());
  // Each row gives a start-up project, a name override, the title expected and whether closing
  // keeps the geometry and properties. Only the row with a project expects them kept, while the
  // override affects the title alone.
  const struct
  {
    const char* project;
    QVariant fixedName;
    const char* title;
    bool kept;
  } cases[] = {
    {"", QVariant(), "MIRREL ORBIS v1.22.505.0", false},
    {"", QVariant(QString("Site Planner")), "Site Planner", false},
    {"/projects/site.kvnPrj", QVariant(), "MIRREL ORBIS v1.22.505.0", true},
  };
  int value = 0;
  for (const auto& c : cases) {
    // The first and third rows share a title, so the project is added to tell them apart in a
    // failure message.
    SCOPED_TRACE(c.title + std::string(c.project));
    kvnStartupSwitches switches;
    switches.projectFile = c.project;
    app()->setStartupSwitches(switches);
    app()->setProperty("FixedAppName", c.fixedName);
    // Both keys are removed first, so finding one after the close proves that this pass wrote it.
    kvnFindService<IkvnAppSettings>()->settings().remove("24.1/w");
    kvnFindService<IkvnAppSettings>()->settings().remove("24.1/vars/td/PICKBOX");
    // Each pass stores a new number, 6001, 6002 and then 6003, so a saved file cannot happen to
    // equal the one before.
    ASSERT_TRUE(props->setValue(OD_T("Vars/propobjlimit"), OdVariant(OdInt32(6000 + ++value)), OD_T("int")));
    // Read after the value is set and before the window closes, so a difference later comes from
    // what happened in between.
    const QByteArray propsBefore = kvn::testing::readFile(propsFile);

    auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
    auto window = std::make_unique<OdqMainWindow>(noConsole);
    EXPECT_EQ(window->windowTitle(), QString(c.title));
    window->show();
    window->resize(640, 480);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().contains("24.1/w"), c.kept);
    // For a run without a project the changed property stays in memory and the file keeps its
    // bytes.
    EXPECT_EQ(kvn::testing::readFile(propsFile) != propsBefore, c.kept);
    EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->settings().contains("24.1/vars/td/PICKBOX"));
    // The window goes before the next pass builds its own, as the application publishes one main
    // window at a time.
    window.reset();
  }
  // The override and the switches belong to the shared application and would otherwise reach later
  // tests.
  app()->setProperty("FixedAppName", QVariant());
  app()->setStartupSwitches(kvnStartupSwitches());
}

TEST(OdqMainWindow, closingWithoutDrawingsSavesTheSystemVariables)
{
  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  OdqServices* services = OdqServices::instance();
  ASSERT_TRUE(services->isInitialized());
  services->setPICKBOX(6);
  // With the old entry gone, the "6" found after closing can only be the value set just above.
  kvnFindService<IkvnAppSettings>()->settings().remove("24.1/vars/td/PICKBOX");
  window->show();
  EXPECT_TRUE(window->close());
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value("24.1/vars/td/PICKBOX").toString(), QString("6"));
  window.reset();
  // The services object is shared by the tests, so the changed variable is set back.
  services->restoreSystemVariableDefaults();
}

// A console with one drawing open.
class OneDrawingConsole : public kvnFakeConsole
{
public:
  // Not owned: the test holds the database through its own smart pointer for as long as the
  // console is registered.
  OdDbDatabase* drawing = nullptr;
  // The list gets one entry even while the pointer is null, so the drawing is set before the
  // console is registered.
  void openDatabases(QList<OdDbDatabase*>& databases) const override { databases = { drawing }; }
};

TEST(OdqMainWindow, closingWithADrawingOpenLeavesTheVariablesToTheQuit)
{
  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  OneDrawingConsole console;
  OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  console.drawing = pDb.get();
  ASSERT_TRUE(app()->registerService("kvn.IConsole", &console));
  OdqServices::instance()->setPICKBOX(7);
  kvnFindService<IkvnAppSettings>()->settings().remove("24.1/vars/td/PICKBOX");
  window->show();
  // With a drawing open the close is refused, and a quit command goes to the console without echo
  // instead. The variables are not written at this point.
  EXPECT_FALSE(window->close());
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains("24.1/vars/td/PICKBOX"));
  EXPECT_EQ(console.last.text, QString("^C^C quit"));
  EXPECT_FALSE(console.last.echo);
  app()->unregisterService("kvn.IConsole", &console);
  // The refused close left the window open, so the flag is set by hand before the window is
  // destroyed, and that happens while the console object still exists.
  window->setProperty("IsClosing", true);
  window.reset();
  OdqServices::instance()->restoreSystemVariableDefaults();
}

TEST(OdqMainWindow, aWarningReachesTheStatusBarAndTheSelfClosingBoxAlsoFromAWorker)
{
  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  odqClearHeadlessBoxes();
  // With a null title the box is headed "Warning". The status bar has no heading, so its text
  // carries the prefix, and a line break at the end.
  OdqServices::instance()->warning(nullptr, OD_T("check the layer"));
  EXPECT_EQ(window->statusBar()->currentMessage(), QString("Warning: check the layer\n"));
  ASSERT_EQ(odqHeadlessBoxes().size(), 1);
  EXPECT_EQ(odqHeadlessBoxes().first().title, QString("Warning"));
  // Titled Warning, the box says the prefix no second time.
  EXPECT_EQ(odqHeadlessBoxes().first().text, QString("check the layer"));
  EXPECT_EQ(odqHeadlessBoxes().first().icon, QMessageBox::Warning);

  // The worker is joined before the GUI thread handles anything: it never waited.
  std::thread worker([]() { OdqServices::instance()->warning("", OD_T("from a worker")); });
  worker.join();
  // The worker's call has returned but its box is only queued. Handling events on this thread
  // brings the count from 1 to 2.
  EXPECT_EQ(odqHeadlessBoxes().size(), 1);
  QCoreApplication::processEvents();
  ASSERT_EQ(odqHeadlessBoxes().size(), 2);
  EXPECT_EQ(odqHeadlessBoxes().last().text, QString("from a worker"));
  window.reset();
}

TEST(kvnApplication, drawingUnitsAreCheckedAndRecorded)
{
  OdDbHostAppServices* host = kvnFindService<IkvnDocuments>()->hostAppServices();
  ASSERT_NE(host, nullptr);
  // Each row gives the drawing's unit, its LUNITS before and after the check, and the number of
  // boxes expected. Metres turn 4 into 2 without a box, while an undefined unit or miles leave
  // LUNITS at 2 and raise one box.
  const struct
  {
    OdDb::UnitsValue units;
    OdInt16 lunitsBefore;
    OdInt16 lunitsAfter;
    int boxes;
  } cases[] = {
    { OdDb::kUnitsMeters, 4, 2, 0 },   // architectural becomes decimal silently
    { OdDb::kUnitsInches, 4, 4, 0 },   // inches are left alone
    { OdDb::kUnitsUndefined, 2, 2, 1 },
    { OdDb::kUnitsMiles, 2, 2, 1 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.units));
    // A new database for each row, so units set for one row do not carry over.
    OdDbDatabasePtr pDb = host->createDatabase(true, OdDb::kMetric);
    pDb->setINSUNITS(c.units);
    pDb->setLUNITS(c.lunitsBefore);
    odqClearHeadlessBoxes();
    kvnFindService<IkvnDrawingUnits>()->checkDrawingUnits(pDb);
    EXPECT_EQ(pDb->getLUNITS(), c.lunitsAfter);
    ASSERT_EQ(odqHeadlessBoxes().size(), c.boxes);
    if (c.boxes) {
      EXPECT_TRUE(odqHeadlessBoxes().first().text.startsWith("Units out of target"));
    }
  }

  OdDbDatabasePtr pDb = host->createDatabase(true, OdDb::kMetric);
  // Changed twice on purpose: the record must hold the last unit, metres, whose INSUNITS code is
  // 6, and not the first.
  kvnChangeDrawingUnit(pDb, OdDb::kUnitsCentimeters, false);
  kvnChangeDrawingUnit(pDb, OdDb::kUnitsMeters, false);
  EXPECT_EQ(pDb->getINSUNITS(), OdDb::kUnitsMeters);
  EXPECT_EQ(kvnDisplayUnitsRecord(pDb), QStringLiteral("6"));
  // A null database is refused with false instead of being dereferenced.
  EXPECT_FALSE(kvnChangeDrawingUnit(nullptr, OdDb::kUnitsMeters, false));
}

TEST(kvnApplication, readDrawingFileGoesThroughTheHostServices)
{
  QTemporaryDir dir;
  const OdString path = OdString::fromQString(dir.filePath("plan.dwg"));
  OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  // Metres with LUNITS 4 is the pair that the units check changes, so reading back 2 shows that
  // the check ran on the loaded drawing.
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  pDb->setLUNITS(4);
  pDb->writeFile(path);
  OdDbDatabasePtr read = kvnFindService<IkvnDocuments>()->readDrawingFile(path);
  ASSERT_FALSE(read.isNull());
  EXPECT_TRUE(OdqServices::hasCurrentVersionEntry(read));
  EXPECT_EQ(read->getLUNITS(), 2) << "the units check ran on the read";
  // A missing file ends in an exception, not in a null pointer, so callers have to be ready to
  // catch OdError.
  EXPECT_THROW(kvnFindService<IkvnDocuments>()->readDrawingFile(OdString::fromQString(dir.filePath("missing.dwg"))), OdError);
}

TEST(kvnApplication, aSelfClosingBoxIsNotedWithoutADisplay)
{
  odqClearHeadlessBoxes();
  // With nobody to click, the call does not wait. It returns Yes out of the two buttons offered
  // and notes the box in the list.
  EXPECT_EQ(kvnFindService<IkvnMessages>()->messageBox("Title", "Text", "More", QString(), QMessageBox::Information,
                              QMessageBox::Yes | QMessageBox::No, 3000),
            QMessageBox::Yes);
  ASSERT_EQ(odqHeadlessBoxes().size(), 1);
  EXPECT_EQ(odqHeadlessBoxes().first().title, QString("Title"));
}

// A command's result shown in a box reaches the console too when no box
// can be seen, as a script's user reads it.
// Said once: the log does not say it again beside the console.
namespace {
// A Qt message handler is a plain function pointer and cannot capture a local, so the texts are
// gathered here.
QStringList g_logged;
void keepLogged(QtMsgType, const QMessageLogContext&, const QString& text) { g_logged << text; }
} // namespace

TEST(kvnApplication, aBoxWithoutADisplayIsPrintedOnTheConsole)
{
  kvnFakeConsole console;
  ASSERT_TRUE(app()->registerService("kvn.IConsole", &console));
  g_logged.clear();
  // Installed just around the one call and then put back, so the list holds only what is logged
  // while the box is handled.
  const QtMessageHandler before = qInstallMessageHandler(keepLogged);
  kvnFindService<IkvnMessages>()->messageBox("Command result", "Conversion done!", "2 meshes", QString(), QMessageBox::Information,
                    QMessageBox::Ok, 0);
  qInstallMessageHandler(before);
  app()->unregisterService("kvn.IConsole", &console);
  // The console line is built as title, colon and text, with the additional text on a line of its
  // own.
  EXPECT_EQ(console.printed, QString("Command result: Conversion done!\n2 meshes"));
  // Only lines with the box's own text count, so unrelated log output does not fail the test.
  EXPECT_TRUE(g_logged.filter("Conversion done!").isEmpty()) << g_logged.join('\n').toStdString();
}

TEST(kvnApplication, renderLockersAndBusyProgress)
{
  // The caller owns the locker, and it can be created with both pointer arguments null.
  std::unique_ptr<IRenderLocker> locker(kvnFindService<IkvnGraphics>()->createRenderLocker("test", nullptr, nullptr));
  EXPECT_NE(locker.get(), nullptr);
  locker.reset();

  bool done = false;
  // The dialog watches the flag through its address, so the flag has to outlive the dialog. The
  // empty function means there is nothing to cancel with.
  kvnFindService<IkvnMessages>()->showBusyProgress("Working", &done, std::function<void()>(), nullptr);
  QProgressDialog* dialog = nullptr;
  // The call returns no dialog, so it is looked for among the visible top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<kvnBusyProgressDialog*>(w))
      if (d->isVisible())
        dialog = d;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->labelText(), QString("Working"));
  EXPECT_TRUE(dialog->findChildren<QPushButton*>().isEmpty()) << "no cancel button without a callback";
  EXPECT_GE(dialog->minimumWidth(), 375);
  // Turns null when the dialog is deleted, which lets the loop below notice the end without
  // touching a dead object.
  QPointer<QProgressDialog> watched(dialog);
  done = true;
  QElapsedTimer timer;
  timer.start();
  // Setting the flag does not close the dialog at once, so events are run until it is gone, for
  // three seconds at most so that a failure cannot hang the test.
  while (watched && timer.elapsed() < 3000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Qt holds back deferred deletions when events are processed outside a running event loop, so
    // they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(watched.isNull());
}

TEST(kvnApplication, theWaitingDialogOfTheInterfaceCancelsThroughItsCallback)
{
  IkvnApplication* face = IkvnApplication::instance();
  ASSERT_NE(face, nullptr);
  bool done = false;
  int cancelled = 0;
  kvnFindService<IkvnMessages>()->showWaitingDialog("Adding", done, [&cancelled]() { ++cancelled; }, nullptr);
  kvnBusyProgressDialog* dialog = nullptr;
  // The label is compared as well, so that another progress dialog still on screen is not taken
  // for this one.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<kvnBusyProgressDialog*>(w))
      if (d->isVisible() && d->labelText() == QLatin1String("Adding"))
        dialog = d;
  ASSERT_NE(dialog, nullptr);
  EXPECT_GE(dialog->minimumWidth(), 375);
  const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1) << "a cancel button with a callback";
  // The flag stays false here, so it is the click alone that hides the dialog and runs the
  // callback.
  buttons.first()->click();
  EXPECT_EQ(cancelled, 1) << "once, though closing the dialog reports a cancel again";
  EXPECT_FALSE(dialog->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // A dialog closed by its flag calls no cancel.
  bool finished = false;
  // This callback raises the same counter, so the 1 left by the click must still be 1 once this
  // dialog has gone.
  kvnFindService<IkvnMessages>()->showWaitingDialog("Finishing", finished, [&cancelled]() { ++cancelled; }, nullptr);
  QPointer<QProgressDialog> watched;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<kvnBusyProgressDialog*>(w))
      if (d->isVisible() && d->labelText() == QLatin1String("Finishing"))
        watched = d;
  ASSERT_FALSE(watched.isNull());
  finished = true;
  QElapsedTimer timer;
  timer.start();
  while (watched && timer.elapsed() < 3000) {
    kvnFindService<IkvnEventLoop>()->processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(cancelled, 1);
}

} // namespace

#include "kvnApplicationTests.moc"
