// The shell services' main window: menus, the customisation manager, window
// geometry, the modules' docks, help addresses and the document editor.
#include "kvnShellServices.h"

#include "OdqHtmlPages.h"
#include "OdqMainWindow.h"
#include "kvnCustomGroup.h"
#include "kvnCustomItems.h"
#include "kvnCustomization.h"
#include "kvnHelpCommands.h"
#include "kvnCustomizationDialog.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QSettings>

namespace {

const char kWindowStateKey[] = "24.1/objectProps/WindowState";

bool isSideArea(Qt::DockWidgetArea area)
{
  return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

void setVerticalTitleBar(QDockWidget* dock, bool vertical)
{
  QDockWidget::DockWidgetFeatures features = dock->features();
  features.setFlag(QDockWidget::DockWidgetVerticalTitleBar, vertical);
  dock->setFeatures(features);
}

bool dockVisible(const QDockWidget* dock)
{
  QWidget* parent = dock->parentWidget();
  return parent ? dock->isVisibleTo(parent) || dock->isVisible() : dock->isVisible();
}

QString siblingNames(QMainWindow* window, QDockWidget* dock)
{
  QStringList names;
  for (QDockWidget* other : window->tabifiedDockWidgets(dock))
    if (!other->objectName().isEmpty())
      names.append(other->objectName());
  return names.join(QLatin1Char(','));
}

// The application is going down (the event loop's answer).
bool closing()
{
  IkvnEventLoop* events = kvnFindService<IkvnEventLoop>();
  return events ? events->isClosing() : QCoreApplication::closingDown();
}

} // namespace

kvnMainWindow::kvnMainWindow(const QList<kvnModuleLoadResult>& moduleResults, const bool& startedWithProject)
  : m_moduleResults(moduleResults), m_startedWithProject(startedWithProject), m_menu(new QMenu)
{
}

kvnMainWindow::~kvnMainWindow() = default;

kvnCustomization* kvnMainWindow::customization() const
{
  auto* events = dynamic_cast<kvnEventLoop*>(kvnFindService<IkvnEventLoop>());
  if (!m_customization && !(events && events->isClosingMarked()))
  {
    kvnCustomization::setDialogFactory(&kvnCustomizationDialog::create);
    m_customization.reset(new kvnCustomization);
  }
  return m_customization.get();
}

void kvnMainWindow::releaseCustomization()
{
  m_customization.reset();
}

// The geometry pair of the main window service: the main window's, with
// the main window as reference; nothing without a main window.
void kvnMainWindow::saveWidgetGeometry(QWidget* widget, const QString& key)
{
  if (widget && m_window)
    OdqMainWindow::saveWidgetGeometry(widget, key);
}

void kvnMainWindow::restoreWidgetGeometry(QWidget* widget, const QString& key, int defaultWidth, int defaultHeight)
{
  if (widget && m_window)
    OdqMainWindow::restoreWidgetGeometry(m_window, widget, key, defaultWidth, defaultHeight);
}

QString kvnMainWindow::cuiFileForModule(const QString&) const
{
  // The customisation manager keeps the modules' customisation files.
  return QString();
}

bool kvnMainWindow::isHelpDockVisible() const
{
  if (!m_window)
    return false;
  QWidget* dock = m_window->findChild<QWidget*>(QStringLiteral("HelpDockContainer"));
  return dock && dock->isVisible();
}

bool kvnMainWindow::isBackstageVisible() const
{
  auto* window = qobject_cast<OdqMainWindow*>(m_window.data());
  return window && window->isBackstageVisible();
}

QString kvnMainWindow::helpUrlFor(const QString& command)
{
  IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
  if (!settings)
    return QString();
  // The pages the enabled groups' macros name, by the command each runs.
  const auto macroPages = [this]() {
    QList<QPair<QString, QString>> pages;
    if (kvnCustomization* custom = customization())
      for (const QString& name : custom->enabledGroupNames())
        if (kvnCustomGroup* group = custom->group(name))
          for (const kvnMenuMacroPtr& macro : group->macros())
            if (!macro->helpUrl().isEmpty())
              pages.append({kvnMacroCommandName(macro->command(true)), macro->helpUrl()});
    return pages;
  };
  return m_helpAddresses.addressOf(command, settings->settings(), macroPages);
}

bool kvnMainWindow::openInDocumentEditor(const QString& path, bool modal)
{
  return !path.isEmpty() && odqOpenInDocumentEditor(path, modal);
}

// ---- Docks

bool kvnMainWindow::dockSavingAllowed() const
{
  OdqMainWindow* window = qobject_cast<OdqMainWindow*>(m_window.data());
  IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
  return !m_dockPlacementInProgress && OdqMainWindow::workSessionStarted() && !closing() && window &&
         !window->property("IsClosing").toBool() && !window->isBackstageVisible() &&
         !window->backstageRecentlyToggled() && settings && settings->hasStartupProject();
}

void kvnMainWindow::saveDockWidgetState(const QString& key, QDockWidget* dock)
{
  if (!dock || !dockSavingAllowed())
    return;
  QMainWindow* window = m_window.data();
  const Qt::DockWidgetArea area = window->dockWidgetArea(dock);
  setVerticalTitleBar(dock, isSideArea(area));
  IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
  if (!settings)
    return;
  QSettings& s = settings->settings();
  s.setValue(key + QStringLiteral("/area"), int(area));
  s.setValue(key + QStringLiteral("/floating"), dock->isFloating());
  s.setValue(key + QStringLiteral("/siblings"), siblingNames(window, dock));
  s.setValue(key + QStringLiteral("/pos"), dock->pos());
  s.setValue(key + QStringLiteral("/size"), dock->size());
  s.setValue(key + QStringLiteral("/visible"), dockVisible(dock));
  s.setValue(QLatin1String(kWindowStateKey), window->saveState(0));
  m_dockKeys.insert(dock, key);
}

void kvnMainWindow::addDockWidget(const QString& key, QDockWidget* dock, Qt::DockWidgetArea area,
                                   const QSize& defaultSize)
{
  if (!dock)
    return;
  QMainWindow* window = m_window.data();
  QWidget* parent = dock->parentWidget();
  if (parent && parent != window && !qobject_cast<QMdiArea*>(parent))
    return;
  OdqMainWindow* main = qobject_cast<OdqMainWindow*>(window);
  if (closing() || !main || main->property("IsClosing").toBool())
    return;
  m_dockPlacementInProgress = true;
  setVerticalTitleBar(dock, true);

  IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
  if (!settings)
    return;
  QSettings& s = settings->settings();
  auto value = [&](const char* suffix, const QVariant& fallback) {
    return key.isEmpty() ? fallback : s.value(key + QLatin1String(suffix), fallback);
  };
  Qt::DockWidgetArea savedArea = Qt::DockWidgetArea(value("/area", int(area)).toInt());
  bool floating = value("/floating", false).toBool();
  const QStringList siblings = value("/siblings", QString()).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
  const QPoint pos = value("/pos", QPoint(0, 0)).toPoint();
  const QSize size = value("/size", defaultSize).toSize();
  const bool visible = value("/visible", true).toBool();

  const QByteArray state = s.value(QLatin1String(kWindowStateKey)).toByteArray();
  if (!state.isEmpty())
    window->restoreState(state, 0);
  window->restoreDockWidget(dock);

  Qt::DockWidgetArea addArea = area;
  if (area == Qt::NoDockWidgetArea) {
    floating = true;
    addArea = Qt::LeftDockWidgetArea;
  }
  if (floating)
    dock->setGeometry(pos.x(), pos.y(), size.width(), size.height());
  else if (savedArea == Qt::NoDockWidgetArea)
    savedArea = area;

  const Qt::DockWidgetArea currentArea = window->dockWidgetArea(dock);
  const bool currentFloating = dock->isFloating();
  const QList<QDockWidget*> tabified = window->tabifiedDockWidgets(dock);
  const bool currentVisible = dockVisible(dock);

  bool siblingFound = false;
  for (const QString& name : siblings) {
    QDockWidget* found = window->findChild<QDockWidget*>(name);
    if (!found || found == dock)
      continue;
    siblingFound = true;
    if (!tabified.contains(found))
      window->tabifyDockWidget(found, dock);
    break;
  }
  const bool inWindow = dock->parentWidget() == window && currentArea != Qt::NoDockWidgetArea;
  if (!siblingFound && ((savedArea != Qt::NoDockWidgetArea && savedArea != currentArea) || !inWindow)) {
    bool joined = false;
    if (savedArea != Qt::NoDockWidgetArea && inWindow) {
      for (QDockWidget* other : window->findChildren<QDockWidget*>()) {
        if (other != dock && window->dockWidgetArea(other) == savedArea) {
          window->tabifyDockWidget(other, dock);
          joined = true;
        }
      }
    }
    if (!joined)
      window->addDockWidget(addArea, dock);
  }
  if (floating != currentFloating)
    dock->setFloating(floating);
  if (visible != currentVisible)
    dock->setHidden(!visible);
  setVerticalTitleBar(dock, isSideArea(savedArea));
  if (!m_dockKeys.contains(dock))
    m_dockKeys.insert(dock, key);
  main->holdDockForBackstage(dock, visible);
  m_dockPlacementInProgress = false;
}

void kvnMainWindow::saveAllDockWidgetStates()
{
  if (!m_window)
    return;
  for (QDockWidget* dock : m_window->findChildren<QDockWidget*>()) {
    const QString key = m_dockKeys.value(dock);
    if (!key.isEmpty())
      saveDockWidgetState(key, dock);
  }
}

void kvnMainWindow::restoreAllDockWidgets()
{
  if (!m_window)
    return;
  for (QDockWidget* dock : m_window->findChildren<QDockWidget*>()) {
    const QString key = m_dockKeys.value(dock);
    if (!key.isEmpty())
      addDockWidget(key, dock, Qt::LeftDockWidgetArea, QSize(500, 250));
  }
}

void kvnMainWindow::watchDockWidget(const QString& key, QDockWidget* dock)
{
  if (!dock)
    return;
  m_dockKeys.insert(dock, key);
  disconnect(dock, &QDockWidget::dockLocationChanged, this, &kvnMainWindow::onWatchedWidgetDockChange);
  disconnect(dock, &QDockWidget::visibilityChanged, this, &kvnMainWindow::onWatchedWidgetVisibility);
  connect(dock, &QDockWidget::dockLocationChanged, this, &kvnMainWindow::onWatchedWidgetDockChange);
  connect(dock, &QDockWidget::visibilityChanged, this, &kvnMainWindow::onWatchedWidgetVisibility);
}

void kvnMainWindow::trackDockWidget(const QString& key, QDockWidget* dock)
{
  watchDockWidget(key, dock);
  if (!dock)
    return;
  disconnect(dock, &QDockWidget::visibilityChanged, this, &kvnMainWindow::onTrackedWidgetVisibility);
  connect(dock, &QDockWidget::visibilityChanged, this, &kvnMainWindow::onTrackedWidgetVisibility);
}

void kvnMainWindow::saveWatchedDock(QDockWidget* dock)
{
  if (!dock || !m_startedWithProject || !dockSavingAllowed())
    return;
  // A main window being hidden or closed hides its docks too: not the user's doing.
  if (dock->parentWidget() && !dock->parentWidget()->isVisible())
    return;
  saveDockWidgetState(m_dockKeys.value(dock), dock);
}

void kvnMainWindow::onWatchedWidgetDockChange(Qt::DockWidgetArea)
{
  saveWatchedDock(qobject_cast<QDockWidget*>(sender()));
}

void kvnMainWindow::onTrackedWidgetVisibility(bool)
{
  saveWatchedDock(qobject_cast<QDockWidget*>(sender()));
}

void kvnMainWindow::onWatchedWidgetVisibility(bool)
{
  // Showing or hiding is written by the dock's next save, not here.
}

