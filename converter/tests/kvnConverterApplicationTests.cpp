// The converter's application object, alive for the whole run as in the
// program: its name and files, its modules, and the shell operations that
// find no main window.
#include "kvnConverterApplication.h"
#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnGraphics.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnPicking.h"

#include "OdDbLine.h"
#include "OdRxDynamicLinker.h"
#include "OdqHostBoxes.h"
#include "OdqServices.h"
#include "kvnFakeEngineRender.h"
#include "kvnRefreshProbe.h"
#include "kvnTestSupport.h"

#include "kvnCapturedStream.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QRecursiveMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

// The one application that main() creates, shared by all tests here, so a test has to undo what it
// registers. Null when there is no application or it is of another class.
kvnConverterApplication* app() { return qobject_cast<kvnConverterApplication*>(QCoreApplication::instance()); }

} // namespace

TEST(ConverterApplication, NameAndFiles)
{
  // The lines below go through app(), so the test stops here if it is null.
  ASSERT_NE(app(), nullptr);
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->applicationName(), "Brovane Model Files Converter");
  EXPECT_EQ(QCoreApplication::applicationName(), "Brovane Model Files Converter");
  EXPECT_TRUE(QCoreApplication::organizationName().isEmpty());
  EXPECT_TRUE(QCoreApplication::organizationDomain().isEmpty());
  // Qt builds this folder from the organization and application names, so the names checked above
  // also decide where the settings lie.
  const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().fileName(), config + "/settings/Brovane Model Files Converter.ini");
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().format(), QSettings::IniFormat);
  EXPECT_TRUE(QFileInfo(config + "/thumbnails").isDir());
  // No "Tavisto/Contents" setting: the default, expanded and absolute.
  EXPECT_EQ(app()->contentLibraryFolder(),
            QFileInfo(kvnFindService<IkvnAppSettings>()->expandPathVariables("%Public%/Documents/Dorvel Libraries/content_library"))
              .absoluteFilePath());
  // The program's entry of "App Paths".
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
  // The key is made from the program's path and the value is that path itself.
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(kvnConverterApplication::appPathsKey(program)).toString(), program);
  // The key takes just the file name, with a dot after it: "/opt/kvnModelConvert" ends in
  // "kvnModelConvert./Path" and the folder "/opt" does not appear.
  EXPECT_EQ(kvnConverterApplication::appPathsKey("/opt/kvnModelConvert"),
            "HKEY_CURRENT_USER/Software/ODA/Windows/CurrentVersion/App Paths/kvnModelConvert./Path");
}

TEST(ConverterApplication, TemporaryFolderOfItsOwn)
{
  const QString folder = app()->temporaryFolder();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_TRUE(QFileInfo(folder).isDir());
  const QString base = kvnFindService<IkvnDocuments>()->hostAppServices()->getTempPath().toQString();
  // The base is joined to the name without a separator, so it has to end in one. What follows the
  // dash is left open.
  EXPECT_TRUE(folder.startsWith(base + "Brovane Model Files Converter-")) << folder.toStdString();
}

TEST(ConverterApplication, ModulesLoadedByName)
{
  EXPECT_TRUE(app()->moduleLoadFailures().isEmpty()) << app()->moduleLoadFailures().join('\n').toStdString();
  // The failure list would not show a name that was never tried, so each listed name is looked up
  // in the linker too.
  for (const QString& name : kvnConverterApplication::moduleNames())
    EXPECT_FALSE(odrxDynamicLinker()->getModule(OdString::fromQString(name)).isNull()) << name.toStdString();
  // A module can load and still register nothing, so the services are looked for by their ids as
  // well.
  for (const char* id : {"kvn.IConsole", "kvn.IViewSystem", "kvn.IProjMan", "kvn.IMultiImporter", "kvn.kvnIExporter",
                         "kvn.IPhysicsMaterials", "kvn.IAppProps"})
    EXPECT_NE(app()->findService(id), nullptr) << id;
}

TEST(ConverterApplication, WindowOperationsDoNothing)
{
  EXPECT_EQ(kvnFindService<IkvnMainWindow>()->mainWindow(), nullptr);
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->isRemoteMode());
  EXPECT_FALSE(kvnFindService<IkvnMainWindow>()->isBackstageVisible());
  // Taken before the calls: a save that wrote a new key would show in the comparison at the end.
  const QStringList before = kvnFindService<IkvnAppSettings>()->settings().allKeys();
  QDockWidget dock;
  dock.setObjectName("converterTestDock");
  kvnFindService<IkvnMainWindow>()->addDockWidget("converterTestDock", &dock, Qt::LeftDockWidgetArea, QSize(200, 300));
  kvnFindService<IkvnMainWindow>()->saveDockWidgetState("converterTestDock", &dock);
  kvnFindService<IkvnMainWindow>()->watchDockWidget("converterTestDock", &dock);
  QWidget widget;
  // Unlike the 640 by 480 handed to the restore below, so a restore that took effect would change
  // the size.
  widget.resize(123, 45);
  kvnFindService<IkvnMainWindow>()->saveWidgetGeometry(&widget, "converterTestWidget");
  kvnFindService<IkvnMainWindow>()->restoreWidgetGeometry(&widget, "converterTestWidget", 640, 480);
  kvnFindService<IkvnMessages>()->showStatusMessage("nothing to show", 100);
  // A main window that took the dock in would have become its parent or shown it.
  EXPECT_EQ(dock.parent(), nullptr);
  EXPECT_FALSE(dock.isVisible());
  EXPECT_EQ(widget.size(), QSize(123, 45));
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().allKeys(), before);
}

TEST(ConverterApplication, RefreshGoesStraightToSubscribers)
{
  kvnRefreshProbe probe;
  // The topics the probe subscribes to are part of the id it is registered under, each after a
  // "|".
  ASSERT_TRUE(app()->registerService("kvn.TestProbe|<event-refresh:database_changed>|<event-refresh:database_closed>",
                                     &probe));
  // No event loop runs between the broadcasts and the checks, so the probe must be called inside
  // broadcastRefresh; a queued delivery would leave its lists empty.
  app()->broadcastRefresh("<event-refresh:database_changed>", "a");
  app()->broadcastRefresh("<event-refresh:database_closed>", "b");
  // The probe is a local object and has to leave the registry before it is destroyed. The plain
  // name is given here, without the topics.
  app()->unregisterService("kvn.TestProbe", &probe);
  EXPECT_EQ(probe.topics, QStringList({"<event-refresh:database_changed>", "<event-refresh:database_closed>"}));
  EXPECT_EQ(probe.data, QStringList({"a", "b"}));
  // No render service here: both do nothing.
  kvnFindService<IkvnGraphics>()->suspendRenderSessions();
  kvnFindService<IkvnGraphics>()->resumeRenderSessions();
}

// As in the program, the real-time engine's sessions are suspended and
// resumed with the other renderers'.
TEST(ConverterApplication, RenderSessionSuspensionsReachTheEngineRenderer)
{
  // The loaded engine module stands aside for a counting one.
  const QString id = QStringLiteral("kvn.IUnrealRender");
  // Kept so that it can be put back for the tests that follow; null when no such service is
  // registered.
  QObject* loaded = app()->findService(id);
  if (loaded)
    app()->unregisterService(id, loaded);
  kvnFakeEngineRender engine;
  ASSERT_TRUE(app()->registerService(id, &engine));
  // Two suspensions and one resumption: the unequal counts show that each call is passed on,
  // neither merged with the one before nor mistaken for the other kind.
  kvnFindService<IkvnGraphics>()->suspendRenderSessions();
  kvnFindService<IkvnGraphics>()->suspendRenderSessions();
  kvnFindService<IkvnGraphics>()->resumeRenderSessions();
  // The local engine goes out and the loaded one comes back before the counts are checked, so a
  // failed expectation leaves the registry as it was.
  app()->unregisterService(id, &engine);
  if (loaded)
    app()->registerService(id, loaded);
  EXPECT_EQ(engine.suspended, 2);
  EXPECT_EQ(engine.resumed, 1);
}

TEST(ConverterApplication, EntityBoxMeasuredEachTime)
{
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(0, 0, 0));
  line->setEndPoint(OdGePoint3d(2, 1, 0));
  OdGeBoundBlock3d box;
  QRecursiveMutex mutex;
  ASSERT_TRUE(kvnFindService<IkvnPicking>()->cachedGeomExtents(line.get(), OdGeMatrix3d::kIdentity, box, &mutex));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(2, 1, 0));
  line->setEndPoint(OdGePoint3d(4, 3, 0));
  // From here on the mutex is null, which these calls have to accept as well.
  kvnFindService<IkvnPicking>()->removeCachedGeomExtents(line.get(), nullptr);
  ASSERT_TRUE(kvnFindService<IkvnPicking>()->cachedGeomExtents(line.get(), OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)), box, nullptr));
  // The new end point (4,3,0) moved by 1 along x gives (5,3,0). A box left from before the change
  // would give (3,1,0).
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(5, 3, 0));
  // Scaling by zero leaves no usable box and a null entity has none: both are answered with false.
  EXPECT_FALSE(kvnFindService<IkvnPicking>()->cachedGeomExtents(line.get(), OdGeMatrix3d::scaling(0.0), box, nullptr));
  EXPECT_FALSE(kvnFindService<IkvnPicking>()->cachedGeomExtents(nullptr, OdGeMatrix3d::kIdentity, box, nullptr));
}

TEST(ConverterApplication, MessageBoxWithoutDisplayNeverWaits)
{
  // With a display the box would really open, and the checks below would not hold.
  ASSERT_TRUE(odqHostIsHeadless());
  // Asked for a click, and closing itself after a while as warnings do.
  for (const int closeAfter : {0, 5000}) {
    SCOPED_TRACE(closeAfter);
    // A box that waited would run an event loop: the first event it handles
    // notes that and closes the box, so the test ends either way.
    bool waited = false;
    QTimer closer;
    closer.setSingleShot(true);
    // The flag is taken by reference; the timer is declared after it and so is destroyed first.
    QObject::connect(&closer, &QTimer::timeout, [&waited] {
      waited = true;
      if (QWidget* box = QApplication::activeModalWidget())
        box->close();
    });
    // The test runs no event loop of its own, so this can fire only if messageBox() runs one.
    closer.start(0);
    int answer = 0;
    // Standard error is redirected for this one call, so what is compared is the text written
    // while the box was asked for.
    const QByteArray err = kvnCapturedStream(stderr, [&] {
      answer = kvnFindService<IkvnMessages>()->messageBox("Module Load Error", "kvnX.tx was not found", QString(), QString(),
                                 QMessageBox::Critical, QMessageBox::Ok | QMessageBox::Cancel, closeAfter);
    });
    EXPECT_FALSE(waited) << "the box waited";
    // Ok is the answer although Cancel was offered too, with and without a closing time.
    EXPECT_EQ(answer, QMessageBox::Ok);
    // The test's own handler adds the warning the box notes; the program drops it.
    EXPECT_TRUE(err.startsWith("Module Load Error: kvnX.tx was not found\n")) << err.constData();
  }
}

// A queued call that raises is not dropped: the run keeps its first error.
TEST(ConverterApplication, AQueuedCallThatRaisesKeepsItsError)
{
  // Both calls wait in the queue until processEvents() below delivers them in order. The bad_alloc
  // comes first and reads "out of memory"; the runtime_error after it must not replace that text.
  QMetaObject::invokeMethod(app(), [] { throw std::bad_alloc(); }, Qt::QueuedConnection);
  QMetaObject::invokeMethod(app(), [] { throw std::runtime_error("second"); }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_EQ(app()->queuedCallFailure(), "out of memory");
}

// A main of its own, because the application has to exist before the first test and be destroyed
// after the last, with a check after that.
int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests returns before the application and its modules are set up.
  if (::testing::GTEST_FLAG(list_tests))
    return RUN_ALL_TESTS();
  // A platform the caller chose stands. This has to be set before the application is constructed,
  // which is when Qt reads it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Declared outside the block below, so it is there before the application and lasts until after
  // it.
  kvn::testing::TempHome home;
  // The modules come from the program folder.
  OdqServices::setModuleSearchContext(kvn::testing::binDir(), QStringList());
  int code = 0;
  // Copied out of the application, since the path is needed once the application is gone.
  QString temporary;
  {
    // The inner block ends the application's life before the check that follows it.
    kvnConverterApplication application(argc, argv);
    temporary = application.temporaryFolder();
    code = RUN_ALL_TESTS();
  }
  // The run's own temporary folder goes with the application.
  if (!temporary.isEmpty() && QFileInfo::exists(temporary)) {
    // A folder left behind fails the run even when every test passed.
    std::fprintf(stderr, "the temporary folder %s was left behind\n", qPrintable(temporary));
    return 1;
  }
  return code;
}
