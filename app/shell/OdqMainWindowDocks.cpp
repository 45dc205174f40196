// The main window's docks: the dock options, the help dock and the layers dock.
#include "OdqMainWindow.h"

#include "kvnApplication.h"
#include "kvnLayersDockWidget.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
const QDockWidget::DockWidgetFeatures kAllFeatures = QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                                     QDockWidget::DockWidgetFloatable |
                                                     QDockWidget::DockWidgetVerticalTitleBar;

// No dock's content may ask for more than this: the docks of one area sit
// side by side and their minimums add up to the window's.
const int kDockMinimumWidthCap = 240;
const int kDockMinimumHeightCap = 120;
// A dock's own floor (QSize), kept whatever its content asks for.
const char* const kDockFloor = "kvnDockMinimum";

// The minimum a content set for itself, noted when first seen.
const char* const kOwnMinimum = "kvnOwnMinimum";

// Gives a dock's content (the main window's layout reads the content's
// minimum, not the dock's) the minimum it asks for within the caps, at
// least the minimum it set itself and the dock's floor.
void fitDockMinimum(QDockWidget* dock)
{
  QWidget* content = dock->widget();
  if (!content)
    return;
  if (!content->property(kOwnMinimum).isValid())
    content->setProperty(kOwnMinimum, content->minimumSize());
  const QSize hint = content->minimumSizeHint();
  QSize minimum(qMin(hint.width(), kDockMinimumWidthCap), qMin(hint.height(), kDockMinimumHeightCap));
  minimum = minimum.expandedTo(content->property(kOwnMinimum).toSize()).expandedTo(dock->property(kDockFloor).toSize());
  if (content->minimumSize() != minimum)
    content->setMinimumSize(minimum);
}

// Keeps the minimum of a dock fitted whenever its content changes.
class DockMinimumGuard : public QObject
{
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
      if (auto* dock = qobject_cast<QDockWidget*>(watched))
        fitDockMinimum(dock);
    return QObject::eventFilter(watched, event);
  }
};
} // namespace

bool OdqMainWindow::event(QEvent* event)
{
  // A child is only a dock once made: guarded when it is polished or the
  // layout it joined asks for room.
  if (event->type() == QEvent::ChildPolished || event->type() == QEvent::LayoutRequest)
    for (QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!dock->property("kvnDockGuarded").toBool())
      {
        dock->setProperty("kvnDockGuarded", true);
        dock->installEventFilter(new DockMinimumGuard(dock));
        fitDockMinimum(dock);
      }
  const bool handled = Qtitan::RibbonMainWindow::event(event);
  if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
    QTimer::singleShot(0, this, &OdqMainWindow::fitIntoScreen);
  return handled;
}

void OdqMainWindow::fitIntoScreen()
{
  if (!isVisible() || isMaximized() || isFullScreen() || isMinimized())
    return;
  QScreen* shown = windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
  if (!shown)
    return;
  const QRect area = shown->availableGeometry();
  const QRect frame = frameGeometry();
  if (area.contains(frame))
    return;
  // The frame's own margins stay around the fitted window.
  const QSize margins = frame.size() - size();
  const QSize fitted = size().boundedTo(area.size() - margins).expandedTo(minimumSizeHint().boundedTo(area.size() - margins));
  if (fitted != size())
    resize(fitted);
  const QSize outer = fitted + margins;
  const int x = qBound(area.left(), frame.x(), qMax(area.left(), area.right() + 1 - outer.width()));
  const int y = qBound(area.top(), frame.y(), qMax(area.top(), area.bottom() + 1 - outer.height()));
  if (QPoint(x, y) != frame.topLeft())
    move(x, y);
}

void OdqMainWindow::arrangeDocks()
{
  setDockOptions(QMainWindow::DockOptions(0x39));
  setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
  setTabPosition(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea, QTabWidget::West);
  setTabPosition(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea, QTabWidget::South);

  // The help dock stays empty until a help page is shown in it.
  if (!findChild<QDockWidget*>(QStringLiteral("HelpDockContainer")))
  {
    m_helpDock = new QDockWidget(tr("Documentation Resources"), this);
    m_helpDock->setAttribute(Qt::WA_DeleteOnClose, false);
    m_helpDock->setObjectName(QStringLiteral("HelpDockContainer"));
    m_helpDock->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_helpDock->setFeatures(kAllFeatures);
    addDockWidget(Qt::RightDockWidgetArea, m_helpDock);
    m_helpDock->hide();
    if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
      app->watchDockWidget(QStringLiteral("helpwidget"), m_helpDock);
  }
}

void OdqMainWindow::createLayersDock()
{
  if (m_layersDock)
    return;
  auto* dock = new kvnLayersDockWidget(this);
  m_layersDock = dock;
  dock->setObjectName(QStringLiteral("LayersDockable"));
  dock->setWindowTitle(tr("Layer Properties Manager"));
  dock->setAllowedAreas(Qt::AllDockWidgetAreas);
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  dock->hide();
  // The manager's table needs room for a few layers.
  dock->setProperty(kDockFloor, QSize(200, 200));
  kvnApplication* app = kvnApplication::instance();
  if (app)
  {
    kvnFindService<IkvnMainWindow>()->addDockWidget(QStringLiteral("LayersDockable"), dock, Qt::LeftDockWidgetArea, QSize(500, 250));
    kvnFindService<IkvnMainWindow>()->watchDockWidget(QStringLiteral("LayersDockable"), dock);
  }
  if (dockWidgetArea(dock) == Qt::NoDockWidgetArea && !dock->isFloating())
    addDockWidget(Qt::LeftDockWidgetArea, dock);
  dock->hide();
}

void OdqMainWindow::showLayersWidget()
{
  createLayersDock();
  if (!m_layersDock)
    return;
  m_layersDock->setVisible(true);
  m_layersDock->show();
  m_layersDock->raise();
}
