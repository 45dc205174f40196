#include "OdqMainWindow.h"

#include "IkvnConsole.h"
#include "OdqServices.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonStatusBar.h"
#include "ViewMdiArea.h"
#include "kvnApplication.h"
#include "kvnCommandStrings.h"
#include "kvnOdAppProps.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

namespace {
bool g_workSessionStarted = false;
}

OdqMainWindow::OdqMainWindow(const kvnModuleLoader& consoleLoader)
  : Qtitan::RibbonMainWindow(nullptr)
{
  setObjectName(QStringLiteral("OdqMainWindow"));
  kvnApplication* app = kvnApplication::instance();
  m_initialStyleName = QApplication::style() ? QApplication::style()->objectName() : QString();

  // The ribbon with its system button; the pages come from the customisation files.
  ribbonBar()->addSystemButton(tr("Home"));
  setStatusBar(new Qtitan::RibbonStatusBar(this));
  statusBar()->setObjectName(QStringLiteral("statusBar"));
  ribbonBar()->setFrameThemeEnabled(true);
  ribbonBar()->setKeyTipsEnabled(false);
  buildOptionsMenu();
  statusBar()->showMessage(tr("Please wait..."));

  m_documentArea = new ViewMdiArea(this);
  connect(m_documentArea, &QMdiArea::subWindowActivated, this, &OdqMainWindow::subWindowActivated);
  setCentralWidget(m_documentArea);

  setProperty("IsClosing", false);
  if (app) {
    app->setProperty("MainWindowClosed", false);
    app->setMainWindow(this);
    kvnFindService<IkvnMainWindow>()->restoreWidgetGeometry(this, QString(), 1280, 800);
    setWindowTitle(kvnFindService<IkvnAppSettings>()->appTitle());
    if (kvnFindService<IkvnAppSettings>()->hasStartupProject())
      g_workSessionStarted = true;
  }
  QApplication::setActiveWindow(this);

  m_consoleLoaded = kvnLoadConsoleModule(consoleLoader);

  createShortcuts();
  setAcceptDrops(true);
  m_setUp = true;
  updateThemeActions();
  if (app)
    applyTheme(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("24.1/objectProps/theme")).toString());
  arrangeDocks();
  QTimer::singleShot(1000, this, [this]() { restoreDockedBrowsers(); });
  ensureSystemButton();
  createLayersDock();
}

OdqMainWindow::~OdqMainWindow()
{
  kvnApplication* app = kvnApplication::instance();
  // Modules drop the user-interface objects that must not outlive the window.
  if (app)
    app->broadcastRefresh(QStringLiteral("<event-refresh:system_message>"), QStringLiteral("destroy_crytical_ui"));
  if (app && kvnFindService<IkvnMainWindow>()->mainWindow() == this)
    app->setMainWindow(nullptr);
}

bool OdqMainWindow::workSessionStarted()
{
  return g_workSessionStarted;
}

void OdqMainWindow::createShortcuts()
{
  // The document commands; the full set comes with the customisation files.
  const struct { QKeySequence::StandardKey key; const char* command; } shortcuts[] = {
    { QKeySequence::New, "qnew" },
    { QKeySequence::Open, "open" },
    { QKeySequence::Save, "qsave" },
  };
  for (const auto& s : shortcuts) {
    QShortcut* shortcut = new QShortcut(QKeySequence(s.key), this);
    const QString command = QString::fromLatin1(s.command);
    connect(shortcut, &QShortcut::activated, this, [command]() {
      if (IkvnConsole* console = getConsole())
        console->postponeCommand(QStringLiteral("^C^C") + command, true, nullptr, 0, false);
    });
  }
  // The window's own four; text fields keep Backspace for themselves.
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this, &QWidget::close);
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &OdqMainWindow::showHelp);
  connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, this, &OdqMainWindow::toggleOrtho);
  connect(new QShortcut(QKeySequence(Qt::Key_Backspace), this), &QShortcut::activated, this,
          &OdqMainWindow::sendUndoToCommandLine);
}



void OdqMainWindow::closeEvent(QCloseEvent* event)
{
  kvnApplication* app = kvnApplication::instance();
  // The remote viewer's window has no close button: its host program decides.
  const bool remote = app && kvnFindService<IkvnAppSettings>()->isRemoteMode();
  if (remote)
    event->ignore();
  if (!property("IsClosing").toBool()) {
    saveWindowState();
    setProperty("IsClosing", true);
  }
  IkvnConsole* console = getConsole();
  if (!console) {
    if (!remote)
      finishClose(event);
    return;
  }
  const QList<OdDbDatabase*> drawings = console->openDatabases();
  if (drawings.isEmpty() && !m_documentArea->activeSubWindow()) {
    finishClose(event);
    return;
  }
  // Closing the window must not drop unsaved drawings: "quit" asks for each
  // one and ends the program when all are closed. Queued: run here it would
  // enter this handler again.
  event->ignore();
  if (!drawings.isEmpty() && !console->databaseFlag(drawings.first()))
    console->postponeCommand(QLatin1String(kvnCmdCancelAndQuit), false, nullptr, 0, false);
}

void OdqMainWindow::finishClose(QCloseEvent* event)
{
  kvnApplication* app = kvnApplication::instance();
  IkvnConsole* console = getConsole();
  // The platform's variables are kept only from a window without drawings.
  if ((!console || console->openDatabases().isEmpty()) && !m_documentArea->activeSubWindow())
    OdqServices::instance()->saveSystemVariables();
  if (app) {
    app->setMainWindowClosing(true);
    // The application properties and the window's geometry are kept only
    // for a run with a start-up project.
    if (kvnFindService<IkvnAppSettings>()->hasStartupProject()) {
      if (kvnOdAppProps* props = app->appProps())
        props->savePropertiesFile();
      kvnFindService<IkvnMainWindow>()->saveWidgetGeometry(this, QString());
    }
    kvnFindService<IkvnAppSettings>()->settings().sync();
    app->setProperty("MainWindowClosed", true);
  }
  event->accept();
  setProperty("MainWindowClosed", true);
}
