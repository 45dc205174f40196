// The main window's docks: the dock options, the help dock and the layers dock.
#include "OdqMainWindow.h"

#include "kvnApplication.h"
#include "kvnLayersDockWidget.h"

#include <QDockWidget>

namespace {
const QDockWidget::DockWidgetFeatures kAllFeatures = QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                                     QDockWidget::DockWidgetFloatable |
                                                     QDockWidget::DockWidgetVerticalTitleBar;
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
    if (kvnApplication* app = kvnApplication::instance())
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
  kvnApplication* app = kvnApplication::instance();
  if (app)
  {
    app->addDockWidget(QStringLiteral("LayersDockable"), dock, Qt::LeftDockWidgetArea, QSize(500, 250));
    app->watchDockWidget(QStringLiteral("LayersDockable"), dock);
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
