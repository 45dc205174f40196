/*
 * Turns the running program into a bare viewer. The receiver is made first, then a repeating timer
 * strips the main window and prepares the active view. The window is gone through again on each
 * tick, so docks, tab bars and document views that appear later are caught as well. The view's
 * setup ends for good once m_styleSent is set.
 */
#include "kvnRemoteMode.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "QtnRibbonMainWindow.h"
#include "kvnBoundedImage.h"
#include "kvnExternalRenderReceiver.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QDebug>
#include <QIcon>
#include <QPixmap>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>

namespace {
const int kCad3D = 2;
// The largest side a window icon is kept at.
const int kWindowIconSide = 256;
}

QString kvnHostProgramPath(qint64 hostProcessId)
{
  if (hostProcessId <= 0)
    return QString();
  // For id 42 the link is /proc/42/exe. When it does not exist the result is empty, which
  // kvnApplyRemoteWindowIcon takes as no host.
  const QFileInfo exe(QStringLiteral("/proc/%1/exe").arg(hostProcessId));
  return exe.exists() ? exe.symLinkTarget() : QString();
}

bool kvnApplyRemoteWindowIcon(qint64 hostProcessId)
{
  const QString host = kvnHostProgramPath(hostProcessId);
  if (host.isEmpty())
    return false;
  const QString picture = QFileInfo(host).absolutePath() + QStringLiteral("/bvrender.png");
  if (!QFileInfo::exists(picture))
    return false;
  return kvnApplyWindowIconFile(picture);
}

bool kvnApplyWindowIconFile(const QString& picture)
{
  // The host's picture comes from outside: read within the bound.
  QString error;
  const QImage image = kvnReadBoundedImage(picture, kWindowIconSide, &error);
  if (image.isNull())
  {
    qWarning().noquote() << QStringLiteral("the window icon %1 cannot be used: %2").arg(picture, error);
    return false;
  }
  // This sets the icon of the application. prepareRemoteWindow copies it to the main window in its
  // one-time part only, so the icon has to be set before the first tick to be copied there.
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
  return true;
}

kvnRemoteMode::kvnRemoteMode() = default;

kvnRemoteMode::~kvnRemoteMode()
{
  // The receiver is made only by a start that went through, so after an empty or refused queue id
  // there is nothing to delete.
  if (m_started)
    deleteRemoteRenderReceiver();
}

bool kvnRemoteMode::start(QMainWindow* window, const QString& queueId)
{
  // No queue id is the normal start of the program and counts as success. isStarted stays false
  // then.
  if (queueId.isEmpty() || !window)
    return true;
  if (startRemoteRenderReceiver(queueId) == kvnRemoteStart::BadQueue) {
    QCoreApplication::exit(2);
    return false;
  }
  m_started = true;
  m_window = window;
  window->show();
  // The window owns the timer, so the ticks end with the window, and m_timer turns null by itself.
  m_timer = new QTimer(window);
  m_timer->setInterval(100);
  connect(m_timer, &QTimer::timeout, this, &kvnRemoteMode::remoteViewTick);
  m_timer->start();
  return true;
}

// Sets the view up over several ticks. A view named "Top" of type 0 gets the name "3D" and type 2
// in one tick; a later tick finds both in place and only then posts the style command.
void kvnRemoteMode::remoteViewTick()
{
  prepareRemoteWindow();
  IkvnViewSystem* views = getViewSystem();
  if (m_styleSent || !views)
    return;
  IkvnView* view = views->activeView();
  if (!view)
    return;
  const QString name = view->viewName();
  if (view->representationType(0) == kCad3D && (name.isEmpty() || name == QLatin1String("3D"))) {
    m_styleSent = true;
    if (IkvnConsole* console = getConsole())
      console->postponeCommand(QStringLiteral("vscurrent realistic"), false, nullptr, 0, false);
  }
  view->setViewName(QStringLiteral("3D"));
  view->setRepresentationType(kCad3D, 0);
}

bool kvnRemoteMode::prepareRemoteWindow()
{
  QMainWindow* window = m_window.data();
  if (!IkvnApplication::instance() || !window || window->property("IsClosing").toBool() ||
      window->property("MainWindowClosed").toBool())
    return false;
  QMdiArea* area = qobject_cast<QMdiArea*>(window->centralWidget());
  // The mark is a property of the window, so this part runs once per window although the timer
  // calls in every 100 ms.
  if (!window->property("SlaveUI_Initialized").toBool()) {
    window->setProperty("SlaveUI_Initialized", true);
    window->setWindowFlag(Qt::WindowCloseButtonHint, false);
    window->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    if (area) {
      area->showMaximized();
      area->setTabsClosable(false);
    }
    window->setDockOptions(QMainWindow::ForceTabbedDocks);
    if (auto* ribbon = qobject_cast<Qtitan::RibbonMainWindow*>(window))
      ribbon->setRibbonBar(nullptr);
    window->setMenuWidget(nullptr);
    window->setWindowIcon(QApplication::windowIcon());
    // Changing window flags hides a window that is shown, so it has to be shown again at the end.
    window->showNormal();
  }
  for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
    const bool kept =
      dock->objectName() == QLatin1String("ViewportsManager") || dock->objectName() == QLatin1String("MaterialsGallery");
    if (kept && dock->isHidden())
      dock->show();
    else if (!kept && !dock->isHidden())
      dock->hide();
  }
  // The search goes through all descendants, so the tab bars of the document area and of tabbed
  // docks are hidden too.
  for (QTabBar* bar : window->findChildren<QTabBar*>())
    if (bar->isVisible())
      bar->hide();
  bool viewFound = false;
  if (area) {
    for (QMdiSubWindow* sub : area->subWindowList()) {
      QWidget* content = sub->widget();
      const QString className = content ? QString::fromLatin1(content->metaObject()->className()).trimmed() : QString();
      if (className != QLatin1String("kvnView")) {
        if (!sub->isHidden())
          sub->hide();
        continue;
      }
      if (!content->windowIcon().isNull())
        content->setWindowIcon(QIcon());
      QLayout* layout = content->layout();
      QWidget* inner = layout && layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
      // The view's first layout item holds a column of widgets. Items 2 and 1 of it are hidden and
      // item 0 stays; a column of two items loses only item 1.
      if (QVBoxLayout* bars = inner ? qobject_cast<QVBoxLayout*>(inner->layout()) : nullptr) {
        for (int i : {2, 1})
          if (i < bars->count() && bars->itemAt(i)->widget() && !bars->itemAt(i)->widget()->isHidden())
            bars->itemAt(i)->widget()->hide();
      }
      viewFound = true;
    }
  }
  return viewFound;
}
