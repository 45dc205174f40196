// The main window's small slots: ortho mode, "undo" to the command line and
// the console object's angle-and-distance input.
#include "OdqMainWindow.h"

#include "kvnApplication.h"
#include "kvnBackstageView.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"

#include <QPointer>
#include <QResizeEvent>
#include "QtnRibbonBar.h"
#include "QtnRibbonSystemButton.h"

void OdqMainWindow::toggleOrtho()
{
  IkvnConsole* console = getConsole();
  OdDbDatabasePtr pDb = console ? OdDbDatabase::cast(console->currentDatabase()) : OdDbDatabasePtr();
  if (pDb.isNull())
    return;
  pDb->setORTHOMODE(!pDb->getORTHOMODE());
  if (IkvnApplication* app = IkvnApplication::instance())
    app->broadcastRefresh(QStringLiteral("<event-refresh:appvar_changed>"), QStringLiteral("orthomode"), 1);
}

void OdqMainWindow::sendUndoToCommandLine()
{
  IkvnConsole* console = getConsole();
  IkvnCommandContext* context = console ? IkvnCommandContext::from(console->commandContext()) : nullptr;
  if (IkvnCommandInput* input = context ? context->commandInput() : nullptr)
    input->deliverInput(QStringLiteral("undo"));
}

void OdqMainWindow::inputAngleAndDistance()
{
  IkvnConsole* console = getConsole();
  OdRxObject* db = console ? console->currentDatabase() : nullptr;
  if (QObject* object = db ? console->databaseObject(db, false) : nullptr)
    QMetaObject::invokeMethod(object, "inputAngleAndDistance");
}

void OdqMainWindow::ensureBackstage()
{
  Qtitan::RibbonBar* bar = ribbonBar();
  if (bar && !bar->systemButton())
  {
    bar->addSystemButton(windowIcon(), tr("Home"));
    if (bar->systemButton())
      bar->systemButton()->setObjectName(tr("File"));
  }
  if (!m_backstage)
  {
    m_backstage = new kvnBackstageView(bar);
    m_backstage->setParent(this);
    m_backstage->hide();
    connect(m_backstage.data(), &Qtitan::RibbonBackstageView::aboutToShow, this, &OdqMainWindow::onShowBackstage);
    connect(m_backstage.data(), &Qtitan::RibbonBackstageView::aboutToHide, this, &OdqMainWindow::onHideBackstage);
    if (bar && bar->systemButton())
      bar->systemButton()->setBackstage(m_backstage);
  }
  kvnApplication* app = kvnApplication::instance();
  if (app && app->hasStartupProject())
    kvnBackstageState::projectOpen = true;
}

bool OdqMainWindow::isBackstageVisible() const { return m_backstage && m_backstage->isVisible(); }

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
  m_backstageTime = QDateTime::currentDateTime();
  m_backstageShown = true;
}

void OdqMainWindow::onHideBackstage()
{
  m_backstageTime = QDateTime::currentDateTime();
  m_backstageShown = false;
}

void OdqMainWindow::resizeEvent(QResizeEvent* event)
{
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
