#include "kvnStartup.h"
#include "kvnRemoteMode.h"
#include "kvnExternalRenderReceiver.h"

#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "OdqMainWindow.h"
#include "OdqHostBoxes.h"
#include "OdqServices.h"
#include "kvnAfterStartup.h"
#include "kvnApplication.h"
#include "kvnModuleTable.h"
#include "kvnDocumentViewEditing.h"
#include "kvnOdAppProps.h"
#include "kvnShellBox.h"
#include "kvnLocalTimeZone.h"
#include "kvnStartupFiles.h"
#include "kvnStartupProject.h"
#include "OdqPurgeTemp.h"
#include "kvnStartupSwitches.h"
#include "kvnPolyMeshSettings.h"
#include "kvnTempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QIcon>
#include <QMdiSubWindow>
#include <QPixmapCache>
#include <QPointer>
#include <QTimer>

#include <clocale>
#include <exception>
#include <memory>
#include <cstdio>

#include <unistd.h>

namespace {

void loadQuietly(const OdChar* name, bool silent, bool asApp = false)
{
  try {
    if (OdRxDynamicLinker* linker = odrxDynamicLinker()) {
      if (asApp)
        linker->loadApp(name, silent);
      else
        linker->loadModule(name, silent);
    }
  } catch (const OdError& e) {
    // The host services' loader has shown the box; the start-up goes on.
    qWarning("\"%s\" was not loaded: %s", qUtf8Printable(OdString(name).toQString()),
             qUtf8Printable(e.description().toQString()));
  } catch (const std::exception& e) {
    qWarning("\"%s\" was not loaded: %s", qUtf8Printable(OdString(name).toQString()), e.what());
  }
}

// The help pages' web engine refuses to start as root with its sandbox on
// (and the process then dies): a program run as root shows them without it.
void allowWebPagesAsRoot()
{
  if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    return;
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  std::fprintf(stderr, "Running as root: help pages are shown without the web engine's sandbox.\n");
}

// The end of a start-up that cannot go on: nothing is left running.
int endStartup(kvnApplication* app, OdqMainWindow* window, int code)
{
  delete window;
  app->prepareExit();
  app->shutdownPlatform();
  return code;
}

// The start-up is over once its first drawing is shown: at the first paint
// of a document window after the event loop runs (of any part of the main
// window when no project opens). Work the modules left until then is queued
// after that paint; a start-up whose project shows no drawing ends after
// kFallbackMs.
class StartupEndWatch : public QObject
{
public:
  static const int kFallbackMs = 5000;

  StartupEndWatch(QWidget* window, bool waitForDocument)
    : m_window(window), m_waitForDocument(waitForDocument)
  {
    QCoreApplication::instance()->installEventFilter(this);
    QMetaObject::invokeMethod(this, [this]() { m_running = true; }, Qt::QueuedConnection);
    QTimer::singleShot(kFallbackMs, this, [this]() { finish(); });
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Paint && m_running && watched->isWidgetType() && shows(static_cast<QWidget*>(watched)))
      finish();
    return false;
  }

private:
  bool shows(QWidget* widget) const
  {
    if (!m_window || widget->window() != m_window)
      return false;
    if (!m_waitForDocument)
      return true;
    for (QWidget* w = widget; w; w = w->parentWidget())
      if (qobject_cast<QMdiSubWindow*>(w))
        return true;
    return false;
  }
  void finish()
  {
    if (m_finished)
      return;
    m_finished = true;
    QCoreApplication::instance()->removeEventFilter(this);
    kvnAfterStartup::finishStartup();
  }

  QPointer<QWidget> m_window;
  bool m_waitForDocument = false;
  bool m_running = false;
  bool m_finished = false;
};

} // namespace

bool kvnMayDeleteAfterOpen(const QString& projectFile)
{
  const QString temp = QDir(QDir::tempPath()).canonicalPath();
  const QString file = QFileInfo(projectFile).canonicalFilePath();
  return !temp.isEmpty() && !file.isEmpty() && file.startsWith(temp + QLatin1Char('/'));
}

namespace {

// The start-up switches of the command line, the first run's project
// template and the start-up project; false, said, for a queue id of
// "/remote:" that is no positive number.
bool applyStartupSwitches(kvnApplication* app, const QStringList& arguments)
{
  kvnStartupSwitches switches = kvnStartupSwitches::parse(arguments);
  // A host that hands a queue nobody can open would wait for ever.
  int queueId = 0;
  if (!switches.remoteQueueId.isEmpty() && !kvnParseQueueId(switches.remoteQueueId, queueId)) {
    std::fprintf(stderr, "The queue id \"%s\" of /remote: is not a positive number; the program ends.\n",
                 qUtf8Printable(switches.remoteQueueId));
    return false;
  }
  if (switches.hasFixedAppName)
    app->setProperty("FixedAppName", switches.fixedAppName);
  if (switches.remoteQueueId.isEmpty() && QFileInfo::exists(QStringLiteral(":/APPICON.ico")))
    app->setWindowIcon(QIcon(QStringLiteral(":/APPICON.ico")));
  else if (!switches.remoteQueueId.isEmpty())
    kvnApplyRemoteWindowIcon(switches.hostProcessId);
  // A new project is made from a template: the first run writes one.
  {
    QString error;
    if (!kvnEnsureProjectTemplate(kvnFindService<IkvnAppSettings>()->appDocumentsFolder(), kvnFindService<IkvnDocuments>()->hostAppServices(), &error) && !error.isEmpty())
      qWarning("%s", qUtf8Printable(error));
  }
  switches.projectFile = kvnFindStartupProjectFile(switches.projectFile, kvnFindService<IkvnAppSettings>()->appDocumentsFolder());
  // A bare project name that names no project yet: a new project of the
  // user's projects folder, made now.
  if (kvnIsBareProjectName(switches.projectFile) && !QFileInfo::exists(switches.projectFile)) {
    const QString file = kvnUserProjectFile(kvnFindService<IkvnAppSettings>()->appDocumentsFolder(), switches.projectFile);
    QString error;
    if (kvnWriteNewProjectFile(file, kvnFindService<IkvnDocuments>()->hostAppServices(), &error))
      switches.projectFile = file;
    else
      qWarning("%s", qUtf8Printable(error));
  }
  app->setStartupSwitches(switches);
  return true;
}

// The host services' object snap modes from the settings and the grip limit.
void configureHostServices(kvnApplication* app)
{
  if (OdDbHostAppServices* host = kvnFindService<IkvnDocuments>()->hostAppServices()) {
    const OdInt32 osmode =
      app->appProps() ? app->appProps()->intValue(OD_T("Vars/osmode"), 4133) : OdInt32(4133);
    const OdInt16 low = static_cast<OdInt16>(osmode & 0xFFFF);
    if (host->getOSMODE() != low)
      host->setOSMODE(low);
    host->setGRIPOBJLIMIT(250);
  }

}

// The window is shown maximized once the event loop runs, on the backstage
// when there is no project.
void showWindowWhenRunning(kvnApplication* app, OdqMainWindow* window)
{
  QPointer<OdqMainWindow> shown(window);
  QMetaObject::invokeMethod(
    app,
    [shown, app]() {
      if (!shown)
        return;
      shown->activateWindow();
      shown->raise();
      shown->showMaximized();
      if (kvnFindService<IkvnAppSettings>()->hasStartupProject())
        app->setStartedWithProject(true);
      else if (!kvnFindService<IkvnAppSettings>()->isRemoteMode())
        shown->showBackStage();  // no project: the day starts on the backstage
    },
    Qt::QueuedConnection);

}

// The start-up project opened once the event loop runs, after any kept work
// is offered; the viewer side of a host program starts with it.
void openStartupProjectWhenRunning(kvnApplication* app, kvnRemoteMode* remoteMode)
{
  if (getProjectManager()) {
    // Work an earlier run could not pack back into its project is offered
    // first; taken up, it is this run's project. Nobody answers a headless
    // run, and the lines of a start-up script are no answers to it: the work
    // waits for a start without one.
    auto recovered = std::make_shared<bool>(false);
    if (!odqHostIsHeadless() && !kvnFindService<IkvnAppSettings>()->isRemoteMode() &&
        !qEnvironmentVariableIsSet("KVN_CONSOLE_SCRIPT"))
      QMetaObject::invokeMethod(
        app,
        [recovered]() {
          if (IkvnProjectManager* projects = getProjectManager())
            *recovered = projects->offerKeptWork();
        },
        Qt::QueuedConnection);
    const kvnStartupSwitches& s = app->startupSwitches();
    if (!s.projectFile.isEmpty() && QFileInfo::exists(s.projectFile)) {
      QMetaObject::invokeMethod(
        app,
        [app, remoteMode, recovered]() {
          const kvnStartupSwitches& s = app->startupSwitches();
          IkvnProjectManager* projects = getProjectManager();
          if (!projects || *recovered)
            return;
          bool deleteAfterOpen = s.deleteAfterOpen;
          if (deleteAfterOpen && !kvnMayDeleteAfterOpen(s.projectFile)) {
            qWarning("\"/deleteAfterOpen:true\" is ignored for \"%s\": it is not a temporary copy.",
                     qUtf8Printable(s.projectFile));
            deleteAfterOpen = false;
          }
          // Waiting events stay waiting until the opening has queued its
          // drawing: a script's first line would otherwise run in the middle
          // of it, when a progress window lets events through.
          struct EventHold
          {
            kvnApplication* owner;
            explicit EventHold(kvnApplication* a) : owner(a) { kvnFindService<IkvnEventLoop>()->holdEventProcessing(true); }
            ~EventHold() { kvnFindService<IkvnEventLoop>()->holdEventProcessing(false); }
          } hold(app);
          try {
            // A refused project leaves the working folder as it was.
            const QString before = projects->projectPathForDrawing(0, nullptr, true);
            projects->openProject(OdString::fromQString(s.projectFile), OdString::fromQString(s.projectName),
                                  OdString::fromQString(s.projectDescription), s.resetTemplateOnOpen,
                                  deleteAfterOpen, false);
            // A script written for that project does not run without it.
            IkvnConsole* console = getConsole();
            if (console && projects->projectPathForDrawing(0, nullptr, true) == before &&
                console->endScriptedRun(QStringLiteral("The start-up project \"%1\" did not open")
                                          .arg(QDir::toNativeSeparators(s.projectFile))))
              return;
            remoteMode->start(kvnFindService<IkvnMainWindow>()->mainWindow(), s.remoteQueueId);
          } catch (const OdError& e) {
            kvnShowShellBox(QMessageBox::Critical, kvnFindService<IkvnAppSettings>()->applicationName(), e.description().toQString(),
                            kvnFindService<IkvnMainWindow>()->mainWindow());
          }
        },
        Qt::QueuedConnection);
    }
  } else {
    app->resetStartupProject();
  }

}

} // namespace

int kvnRunQuillonOrbis(int argc, char** argv)
{
  kvnSettleLocalTimeZone();
  std::setlocale(LC_NUMERIC, "C");
  std::setlocale(LC_TIME, "");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  allowWebPagesAsRoot();
  // Before anything makes a temporary file: a TMPDIR nothing can be made in
  // gives way to a private folder of the user's, said once the console is there.
  const kvnTempFolderChoice temp = kvnSettleTempFolder(QString::fromLatin1(kvnApplication::builtInName()));

  // The application object lives to the end of the process.
  static int s_argc = argc;
  kvnApplication* app = nullptr;
  try {
    app = new kvnApplication(s_argc, argv);
  } catch (const OdError& e) {
    if (!temp.message.isEmpty())
      std::fprintf(stderr, "%s\n", qUtf8Printable(temp.message));
    std::fprintf(stderr, "The platform did not start: %s\n", e.what());
    return 1;
  }

  // The empty temporary folders runs of this user's left when they were killed.
  kvnRemoveStaleRunFolders();

  QStringList arguments = app->arguments();
  if (!arguments.isEmpty())
    arguments.removeFirst();

  const QString configFolder = kvnFindService<IkvnAppSettings>()->appConfigFolder();
  kvnCreateFirstRunFolders(configFolder, kvnFindService<IkvnAppSettings>()->appDocumentsFolder(), QCoreApplication::applicationDirPath(),
                           QCoreApplication::translate("kvnStartup", "Projects"));
  app->setLanguage(kvnFindService<IkvnAppSettings>()->currentLanguage());

  if (!applyStartupSwitches(app, arguments))
    return endStartup(app, nullptr, 2);

  kvnFindService<IkvnAppSettings>()->setIntOption2(1);
  kvnFindService<IkvnAppSettings>()->setIntOption1(1);
  kvnPolyMeshSettings::setMaterialPanels(true);

  OdqMainWindow* window = new OdqMainWindow;
  if (!window->isSetUp())
    return endStartup(app, window, 1);

  QPixmapCache::setCacheLimit(40960);
  QDir().mkpath(QDir(configFolder).filePath(QStringLiteral("cui")));
  QDir().mkpath(QDir(configFolder).filePath(QStringLiteral("settings")));

  // Not silent, unless the window's own load found no console: its box has
  // said so, and a second load would only show another box for the same module.
  if (window->consoleLoaded())
    loadQuietly(OD_T("kvnConsole.dll"), false);

  if (kvnOdAppProps* props = app->appProps())
    props->startUp(configFolder);

  IkvnConsole* console = getConsole();
  if (!console) {
    // Without the console nothing can be done; scripts waiting for the
    // program see a failure.
    if (!temp.message.isEmpty())
      qWarning("%s", qUtf8Printable(temp.message));
    qWarning("There is no console service; the program ends.");
    return endStartup(app, window, 1);
  }
  if (!temp.message.isEmpty())
    console->putMessage(temp.message);

  loadQuietly(OD_T("TD_UndoHistory"), true, true);

  configureHostServices(app);

  const QString language = kvnFindService<IkvnAppSettings>()->currentLanguage();
  if (!kvnFindService<IkvnAppSettings>()->isRemoteMode())
    kvnQueueCustomizationFiles(console, configFolder, language);

  // What the modules leave until the first drawing is shown waits from here.
  kvnAfterStartup::beginStartup();
  kvnModuleLoadOptions options;
  options.withProject = kvnFindService<IkvnAppSettings>()->hasStartupProject();
  // The host services show "Module Load Error" for the program folder.
  options.loaderShowsBoxes = odrxSystemServices() == OdqServices::instance()->systemServices();
  app->setModuleLoadResults(kvnLoadModules(options));
  // Every document view gets its grip manager.
  kvnDocumentViewEditing::install(getViewSystem());
  // Working folders that ended runs left behind.
  odqPurgeWorkingFolders(odqWorkingFoldersRoot(), odqCurrentWorkingFolder());

  app->setLanguage(kvnFindService<IkvnAppSettings>()->currentLanguage());
  window->showNormal();

  showWindowWhenRunning(app, window);
  StartupEndWatch startupEnd(window, kvnFindService<IkvnAppSettings>()->hasStartupProject() && getProjectManager());

  // The viewer side of a host program, set up once the project is open; it
  // ends after the event loop.
  auto remote = std::make_unique<kvnRemoteMode>();
  kvnRemoteMode* remoteMode = remote.get();
  openStartupProjectWhenRunning(app, remoteMode);

  kvnFindService<IkvnMessages>()->showStatusMessage(QCoreApplication::translate("kvnStartup", "Please wait..."), 200);

  const int code = app->exec();
  remote.reset();

  // A quit from the console ends the loop without closing the window; the
  // close handling still saves what it saves.
  if (window && !window->property("MainWindowClosed").toBool()) {
    window->setProperty("IsClosing", true);
    window->close();
  }
  delete window;
  // The project module packs a changed working folder back into its project
  // file when it goes down with the platform.
  app->prepareExit();
  app->shutdownPlatform();
  return code;
}
