// The main window's small slots: ortho mode, "undo" to the command line, the
// console object's angle-and-distance input, and the parking of docks and
// toolbars while the backstage covers the window.
#include "OdqMainWindow.h"

#include "kvnApplication.h"
#include "kvnBackstageView.h"
#include "kvnCustomization.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"

#include "IkvnProjectManager.h"
#include "IkvnViewSystem.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QToolBar>
#include "QtnRibbonQuickAccessBar.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonSystemButton.h"

// Flips ortho in the console's current drawing. The refresh goes out after the new value is set,
// so listeners that read the variable back see the changed state. Without a console or a current
// drawing nothing changes and nothing is sent.
void OdqMainWindow::toggleOrtho()
{
  IkvnConsole* console = getConsole();
  OdDbDatabasePtr pDb = console ? OdDbDatabase::cast(console->currentDatabase()) : OdDbDatabasePtr();
  if (pDb.isNull())
    return;
  pDb->setORTHOMODE(!pDb->getORTHOMODE());
  if (IkvnServices* app = IkvnServices::instance())
    app->broadcastRefresh(QStringLiteral("<event-refresh:appvar_changed>"), QStringLiteral("orthomode"));
}

// Hands the word to the console's command input as if it had been typed. With no console, context
// or input the request is dropped.
void OdqMainWindow::sendUndoToCommandLine()
{
  IkvnConsole* console = getConsole();
  IkvnCommandContext* context = console ? IkvnCommandContext::from(console->commandContext()) : nullptr;
  if (IkvnCommandInput* input = context ? context->commandInput() : nullptr)
    input->deliverInput(QStringLiteral("undo"));
}

// The slot is called by its name, so this file needs no type for the console's object. The call
// asks with false as its second argument, where syncActiveDrawing passes true.
void OdqMainWindow::inputAngleAndDistance()
{
  IkvnConsole* console = getConsole();
  OdRxObject* db = console ? console->currentDatabase() : nullptr;
  if (QObject* object = db ? console->databaseObject(db, false) : nullptr)
    QMetaObject::invokeMethod(object, "inputAngleAndDistance");
}

// The system button opens the backstage; pressed before the backstage is
// made, it asks for it.
void OdqMainWindow::ensureSystemButton()
{
  Qtitan::RibbonBar* bar = ribbonBar();
  if (bar && !bar->systemButton())
  {
    bar->addSystemButton(windowIcon(), tr("Home"));
    if (bar->systemButton())
      bar->systemButton()->setObjectName(tr("File"));
  }
  Qtitan::RibbonSystemButton* button = bar ? bar->systemButton() : nullptr;
  if (button && !button->property("kvnMakesBackstage").toBool())
  {
    // The mark on the button keeps repeated calls, such as those from ensureBackstage, from
    // connecting the signal a second time.
    button->setProperty("kvnMakesBackstage", true);
    connect(button, &Qtitan::RibbonSystemButton::backstageRequested, this, &OdqMainWindow::ensureBackstage);
  }
  kvnApplication* app = kvnApplication::instance();
  // A run started with a project has its docks placed already: the first
  // hide of the backstage leaves their layout alone.
  if (app && kvnFindService<IkvnAppSettings>()->hasStartupProject())
    kvnBackstageState::projectOpen = m_projectOpenCopy = true;
}

void OdqMainWindow::ensureBackstage()
{
  // The button has to exist before setBackstage below can tie the view to it.
  ensureSystemButton();
  if (m_backstage)
    return;
  Qtitan::RibbonBar* bar = ribbonBar();
  m_backstage = new kvnBackstageView(bar);
  m_backstage->setParent(this);
  // Hidden before the signals are connected, so this hide cannot reach onHideBackstage, which may
  // make a new project.
  m_backstage->hide();
  connect(m_backstage.data(), &Qtitan::RibbonBackstageView::aboutToShow, this, &OdqMainWindow::onShowBackstage);
  connect(m_backstage.data(), &Qtitan::RibbonBackstageView::aboutToHide, this, &OdqMainWindow::onHideBackstage);
  if (bar && bar->systemButton())
    bar->systemButton()->setBackstage(m_backstage);
  kvnApplication* app = kvnApplication::instance();
  if (kvnCustomization* customization = app ? app->windows().customizationIfMade() : nullptr)
    customization->buildBackstage(m_backstage);
}

kvnBackstageView* OdqMainWindow::backstage()
{
  ensureBackstage();
  return m_backstage.data();
}

bool OdqMainWindow::isBackstageVisible() const { return m_backstage && m_backstage->isVisible(); }

// m_backstageTime is also set on showing, so the view must be hidden for the time to count as that
// of closing. Closed 1999 ms ago gives true, 2000 ms ago gives false.
bool OdqMainWindow::isBackstageRecentlyHidden() const
{
  return m_backstage && !m_backstage->isVisible() && m_backstageTime.isValid() &&
         m_backstageTime.msecsTo(QDateTime::currentDateTime()) < 2000;
}

void OdqMainWindow::showBackStage()
{
  ensureBackstage();
  if (m_backstage)
    m_backstage->open();
}

void OdqMainWindow::onShowBackstage()
{
  if (m_backstageShown)
    return;
  m_backstageShown = true;
  m_backstageTime = QDateTime::currentDateTime();
  // Without an open project the view may not be closed; onHideBackstage returns early while this
  // is set.
  if (m_backstage)
    m_backstage->setClosePrevented(!kvnBackstageState::projectOpen);
  if (IkvnConsole* console = getConsole())
    if (!console->activeCommandName(nullptr).isEmpty())
      console->cancelActiveCommand(nullptr);
  if (m_documentArea && m_documentArea->isVisible() && m_savedLayout.isNull())
  {
    // Taken before the document area is hidden. A layout already kept is not replaced, so a later
    // call cannot store the parked state over it.
    m_savedLayout = saveState(0);
    m_documentArea->hide();
    m_documentArea->setEnabled(false);
  }
  if (m_savedVisibility.isEmpty())
  {
    // isHidden() tells only of a widget's own hidden state, so a toolbar inside a covered parent
    // still counts as shown.
    for (QToolBar* toolbar : findChildren<QToolBar*>())
      m_savedVisibility.insert(toolbar, !toolbar->isHidden());
    for (QDockWidget* dock : findChildren<QDockWidget*>())
    {
      m_savedVisibility.insert(dock, !dock->isHidden());
      // Floating docks go at once, docked ones with the deferred step.
      if (dock->window() != this && !dock->isHidden())
        dock->hide();
    }
    QTimer::singleShot(500, this, &OdqMainWindow::hideDocksForBackstage);
  }
  setBackstageParkedControlsEnabled(false);
  if (m_backstage)
    m_backstage->updateCurrentProjectControls();
}

void OdqMainWindow::hideDocksForBackstage()
{
  // The backstage may have been closed again within the 500 ms, and then the docks must stay as
  // they are.
  if (!isBackstageVisible())
    return;
  for (QDockWidget* dock : findChildren<QDockWidget*>())
  {
    // Docks recorded by onShowBackstage keep their entry. The floating ones are hidden by now and
    // would otherwise be noted as hidden for good.
    if (!m_savedVisibility.contains(dock))
      m_savedVisibility.insert(dock, !dock->isHidden());
    if (!dock->isHidden())
      dock->hide();
  }
}

// A widget that shows itself under the backstage is noted as visible and hidden again, to appear
// when onHideBackstage runs. Calls with visible false change nothing, so hiding it here does not
// spoil the note.
void OdqMainWindow::holdForBackstage(QWidget* widget, bool visible)
{
  if (!widget || !visible || !isBackstageVisible())
    return;
  m_savedVisibility.insert(widget, true);
  widget->hide();
}

void OdqMainWindow::onToolbarVisibilityChanged(QToolBar* toolbar, bool visible) { holdForBackstage(toolbar, visible); }

void OdqMainWindow::setBackstageParkedControlsEnabled(bool enabled)
{
  Qtitan::RibbonBar* bar = ribbonBar();
  if (bar && bar->quickAccessBar())
    bar->quickAccessBar()->setEnabled(enabled);
  if (m_minimizeButton)
    m_minimizeButton->setEnabled(enabled);
  if (m_optionsMenu)
    m_optionsMenu->menuAction()->setEnabled(enabled);
}

void OdqMainWindow::onHideBackstage()
{
  // A hide during a resize, or while closing is prevented, is not a real close: the saved layout
  // and visibility are kept for the next one.
  if (m_resizing || (m_backstage && m_backstage->isClosePrevented()))
    return;
  m_backstageShown = false;
  m_backstageTime = QDateTime::currentDateTime();
  // The layout first: the visibility kept for each widget has the last word.
  if (!m_savedLayout.isNull())
  {
    m_documentArea->show();
    m_documentArea->setEnabled(true);
    restoreState(m_savedLayout, 0);
    m_savedLayout = QByteArray();
  }
  // These two docks come back visible whatever was recorded, so their entries are set before the
  // loops below apply them.
  for (const char* name : {"NavigationSettings", "RenderSettings"})
    if (QDockWidget* dock = findChild<QDockWidget*>(QLatin1String(name)))
      m_savedVisibility.insert(dock, true);
  // Only the widgets still there: one destroyed meanwhile is not in the lists.
  for (QToolBar* toolbar : findChildren<QToolBar*>())
    if (m_savedVisibility.contains(toolbar))
      toolbar->setVisible(m_savedVisibility.value(toolbar));
  for (QDockWidget* dock : findChildren<QDockWidget*>())
    if (m_savedVisibility.contains(dock))
      dock->setVisible(m_savedVisibility.value(dock));
  m_savedVisibility.clear();
  setBackstageParkedControlsEnabled(true);
  // While the window closes, no project is made, no docks are restored and the views are not told.
  const bool closing = property("IsClosing").toBool();
  if (!kvnBackstageState::projectOpen && !closing)
  {
    if (IkvnProjectManager* projects = getProjectManager())
      projects->newProject(false);
    kvnBackstageState::projectOpen = true;
  }
  // m_projectOpenCopy still holds the value from the previous hide. On a first hide without a
  // project it is false, so the docks are restored once, after this method has returned; the copy
  // then becomes true and later hides skip this.
  if (!m_projectOpenCopy && !closing)
    if (kvnApplication* app = kvnApplication::instance())
      QTimer::singleShot(0, app, [app]() { app->windows().restoreAllDockWidgets(); });
  m_projectOpenCopy = kvnBackstageState::projectOpen;
  if (!closing)
    if (IkvnViewSystem* views = getViewSystem())
    {
      views->backstageHidden(false);
      views->backstageHiddenUpdate();
    }
}

void OdqMainWindow::resizeEvent(QResizeEvent* event)
{
  // Set around the base handler, so that a hide signalled from inside it is ignored by
  // onHideBackstage.
  m_resizing = true;
  Qtitan::RibbonMainWindow::resizeEvent(event);
  if (isBackstageVisible())
  {
    // The backstage as context: gone by then, nothing runs.
    QPointer<kvnBackstageView> backstage = m_backstage;
    QMetaObject::invokeMethod(
      backstage.data(), [backstage]() {
        if (backstage)
          backstage->raise();
      },
      Qt::QueuedConnection);
  }
  m_resizing = false;
}
