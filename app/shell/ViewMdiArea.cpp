/*
 * Keeps the tabbed document area and the console's current drawing in step. A press on a tab is
 * noted as a property of the area, and the activation that follows goes to syncActiveDrawing,
 * which either accepts the sub-window and moves the console to its drawing or turns the tab bar
 * back. subWindowActivated separately notes the main window's last active document.
 */
#include "ViewMdiArea.h"

#include "OdqMainWindow.h"

#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"

#include <QMdiSubWindow>
#include <QTabBar>

ViewMdiArea::ViewMdiArea(QWidget* parent) : QMdiArea(parent)
{
  setObjectName(QStringLiteral("MdiArea"));
  setViewMode(QMdiArea::TabbedView);
  setTabsClosable(true);
  setTabsMovable(true);
  setDocumentMode(true);
  // The tab bar exists only once the tabbed view mode is set, so this must follow setViewMode. A
  // press is signalled before the tab changes, so the index is noted by the time of the
  // activation.
  if (QTabBar* bar = tabBar())
    connect(bar, &QTabBar::tabBarClicked, this, [this](int index) { setProperty("LastClicked", index); });
  connect(this, &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow* subWindow) { OdqMainWindow::syncActiveDrawing(this, subWindow); });
}

QTabBar* ViewMdiArea::tabBar() const { return findChild<QTabBar*>(); }

void ViewMdiArea::setLastActive(QMdiSubWindow* subWindow)
{
  m_lastActive = subWindow;
  setProperty("LastActive", qint64(quintptr(subWindow)));
}

namespace {

IkvnView* viewOfSubWindow(QMdiSubWindow* subWindow) { return qobject_cast<IkvnView*>(subWindow); }

} // namespace

void OdqMainWindow::syncActiveDrawing(QMdiArea* mdiArea, QMdiSubWindow* subWindow)
{
  IkvnConsole* console = getConsole();
  IkvnViewSystem* views = getViewSystem();
  auto* area = qobject_cast<ViewMdiArea*>(mdiArea);
  if (!console || !views || !area)
    return;
  QTabBar* bar = area->tabBar();
  const int clicked = area->property("LastClicked").toInt();
  OdRxObject* current = console->currentDatabase();
  IkvnView* view = viewOfSubWindow(subWindow);
  if (!view || !bar)
    return;
  OdRxObject* db = view->database();
  // After a press on tab 2 both numbers are 2 and the activation is accepted. If code activates
  // tab 0 while 2 was last clicked, it is accepted only when its drawing is already the console's.
  if (current == db || clicked == bar->currentIndex())
  {
    if (area->lastActive() == subWindow)
      return;
    QPointer<QMdiSubWindow> previous = area->lastActive();
    // Noted before the console switches, so a nested activation of the same sub-window ends at the
    // check above.
    area->setLastActive(subWindow);
    area->setProperty("LastClicked", bar->currentIndex());
    if (current == db)
      return;
    console->makeCurrent(db);
    console->databaseObject(db, true);
    if (QWidget* widget = view->widget())
    {
      if (IkvnServices* app = IkvnServices::instance())
        app->broadcastRefresh(QStringLiteral("<event-refresh:window_activated>"), widget->windowTitle());
      view->activate(true);
    }
    if (IkvnPropSystem* props = getPropSystem())
      props->refreshPalette(db);
    if (IkvnView* before = viewOfSubWindow(previous))
      if (before->is3D())
      {
        before->setModeText(tr("3D"));
        QPointer<QMdiSubWindow> guard = subWindow;
        QMetaObject::invokeMethod(
          subWindow,
          [guard]() {
            if (IkvnView* again = viewOfSubWindow(guard))
              again->refresh(false);
          },
          Qt::QueuedConnection);
      }
    return;
  }
  // Not clicked and not the console's drawing: back to the tab last clicked.
  bar->setCurrentIndex(clicked);
  if (IkvnView* currentView = views->viewOf(current, 0, 0, false))
  {
    currentView->refresh(false);
    currentView->activate(true);
  }
}

void OdqMainWindow::subWindowActivated(QMdiSubWindow* subWindow)
{
  IkvnViewSystem* views = getViewSystem();
  if (!views || !getConsole())
    return;
  IkvnView* active = views->activeView();
  if (!active)
    return;
  QMdiSubWindow* activeWindow = nullptr;
  // Climbs from the view's widget to the sub-window around it; if there is none, the signalled
  // sub-window is used.
  for (QWidget* w = active->widget(); w && !activeWindow; w = w->parentWidget())
    activeWindow = qobject_cast<QMdiSubWindow*>(w);
  m_lastActiveDocument = activeWindow ? activeWindow : subWindow;
}
