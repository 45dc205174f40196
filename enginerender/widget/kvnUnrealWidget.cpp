/*
 * Shows the external viewer's pictures inside a Qt widget and carries user input, visibility and
 * start-up between the two. Showing the widget starts the viewer process; once a window handle
 * arrives, the inner frame view is created and a queued signal begins the start-up steps, which
 * close the warm-up transaction opened in the constructor. In navigation mode input goes to the
 * viewer as packed events, otherwise as signals to the console's receivers. The widget holds one
 * reference on the session, and its sender may be absent, so check both before use.
 */
#include "kvnUnrealWidget.h"

#include "kvnDbUnrealRenderSession.h"
#include "kvnEngineRender.h"

#include "IkvnEventLoop.h"
#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <atomic>

namespace {

// Written whenever an executable is chosen and read through isGeneration5, so it stays false until
// the first choice.
std::atomic<bool> g_generation5{false};

// Registering and unregistering must use the same text, so both take it from here.
const char* const kRegistration = "QUnrealDbRenderWidget<event-refresh:database_changed>|<event-refresh:dwg_layout_"
                                  "changed>|<event-refresh:dwg_cvport_changed>|<event-refresh:view_changed>";

IkvnView* activeDocumentView()
{
  IkvnViewSystem* views = kvnFindService<IkvnViewSystem>();
  return views ? views->activeView() : nullptr;
}

} // namespace

// Frame view ------------------------------------------------------------------------------

kvnViewerFrameView::kvnViewerFrameView(std::shared_ptr<kvnViewerFrame> frame, QWidget* parent)
  : QWidget(parent), m_frame(std::move(frame))
{
  // Mouse events pass through the picture to the host widget, which holds the input handlers.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (m_frame)
    m_frame->view = this;
}

kvnViewerFrameView::~kvnViewerFrameView()
{
  // The frame is shared and may already point to a newer view, so only a pointer to this view is
  // cleared.
  if (m_frame && m_frame->view == this)
    m_frame->view = nullptr;
}

void kvnViewerFrameView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QImage image = m_frame ? m_frame->take() : QImage();
  if (image.isNull())
  {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Stretches the picture to the whole widget, whatever its proportions.
  painter.drawImage(rect(), image);
}

// Host widget -----------------------------------------------------------------------------

BVUnrealWidget::BVUnrealWidget(QWidget* parent) : QWidget(parent)
{
  m_layout = new QVBoxLayout(this);
  m_layout->setMargin(0);
  m_layout->setContentsMargins(0, 0, 0, 0);
  // The call is qualified because a derived override cannot run during this constructor. Handle 0
  // puts an empty frame into the layout, so m_inner is set from the start.
  BVUnrealWidget::setWindowHandle(0);
  hide();
  setFocusPolicy(Qt::StrongFocus);
  // The filter sits on the application, so eventFilter sees events of other objects too and must
  // check the target.
  qApp->installEventFilter(this);
}

BVUnrealWidget::~BVUnrealWidget() = default;

// Swaps the inner widget: the old one goes first, then a frame view is made for a non-zero handle
// or an empty frame for 0. The frame source must be set before a non-zero handle arrives, because
// the frame view takes m_frame when it is built.
void BVUnrealWidget::setWindowHandle(quintptr handle)
{
  if (m_inner)
  {
    m_layout->removeWidget(m_inner);
    delete m_inner;
    m_inner = nullptr;
  }
  m_viewerWindow = handle;
  if (handle)
    m_inner = new kvnViewerFrameView(m_frame, this);
  else
    m_inner = new QFrame(this);
  m_inner->setContentsMargins(0, 0, 0, 0);
  m_inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_layout->addWidget(m_inner);
  setVisible(handle != 0);
  if (handle)
    emit handleCaptured();
  // Sets the geometry again half a second later. The timer is bound to this widget and lapses if
  // the widget is destroyed first.
  QTimer::singleShot(500, this, [this] { updateInnerGeometry(); });
}

void BVUnrealWidget::updateInnerGeometry()
{
  if (m_inner)
    m_inner->setGeometry(rect());
}

void BVUnrealWidget::closeEvent(QCloseEvent* event)
{
  // No foreign window to minimise: the viewer only hears of the close.
  emit onInputEvent(makeInputEvent(kInputWindowClosed, 0, 0, 0));
  QWidget::closeEvent(event);
}

// Render widget ---------------------------------------------------------------------------

QUnrealDbRenderWidget::QUnrealDbRenderWidget(kvnDbUnrealRenderSession* session, QWidget* parent)
  : BVUnrealWidget(parent), m_session(session)
{
  if (m_session)
  {
    // Balanced by the release in the destructor.
    m_session->addRef();
    setFrameSource(m_session->frame());
  }
  // A date far in the past lets the first showEvent pass its ten-second test.
  m_lastViewerStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
  setGeometry(0, 0, 640, 480);

  if (IkvnConsole* console = kvnFindService<IkvnConsole>())
  {
    struct Input
    {
      int kind;
      const char* signal;
      const char* method;
    };
    static const Input inputs[] = {
        {5, SIGNAL(mouseMove(IkvnView*, QEvent*, bool&)), "mouseMove"},
        {2, SIGNAL(mousePress(IkvnView*, QEvent*, bool&)), "mousePress"},
        {3, SIGNAL(mouseRelease(IkvnView*, QEvent*, bool&)), "mouseRelease"},
        {4, SIGNAL(mouseDoubleClick(IkvnView*, QEvent*, bool&)), "mouseDoubleClick"},
        {31, SIGNAL(mouseWheel(IkvnView*, QEvent*, bool&)), "mouseWheel"},
        {6, SIGNAL(keyPress(IkvnView*, QEvent*, bool&)), "keyPress"},
        {7, SIGNAL(keyRelease(IkvnView*, QEvent*, bool&)), "keyRelease"},
    };
    OdRxObject* db = console->currentDatabase();
    for (const Input& input : inputs)
      if (QObject* receiver = console->inputReceiver(input.kind, db))
      {
        // The leading 1 is the code that the SLOT macro puts before a signature, needed here
        // because the name is built at run time. The method lookup wants the bare signature and so
        // skips that character. A receiver without the slot is left unconnected.
        const QByteArray slot = QByteArray("1") + input.method + "(IkvnView*,QEvent*,bool&)";
        if (receiver->metaObject()->indexOfMethod(slot.constData() + 1) >= 0)
          connect(this, input.signal, receiver, slot.constData());
      }
  }
  if (IkvnServices* app = IkvnServices::instance())
    app->registerService(QString::fromLatin1(kRegistration), this);
  if (m_session)
  {
    m_reactorAttached = true;
    m_session->attachReactor();
    // This transaction stays open until firstRunPacks ends it, after the viewer's window has
    // arrived.
    m_session->beginTransaction("Warmup...");
  }
  // Queued, so the start-up begins only after setWindowHandle, including the derived part that
  // settles visibility, has returned.
  connect(this, &BVUnrealWidget::handleCaptured, this, &QUnrealDbRenderWidget::startUpSequence,
          Qt::QueuedConnection);
  // Without tracking, Qt reports moves only while a button is held.
  setMouseTracking(true);
}

QUnrealDbRenderWidget::~QUnrealDbRenderWidget()
{
  // Removed first, so no application event enters the filter while the widget is being taken
  // apart.
  qApp->removeEventFilter(this);
  if (IkvnServices* app = IkvnServices::instance())
    app->unregisterService(QString::fromLatin1(kRegistration), this);
  if (m_session)
  {
    if (m_reactorAttached)
      m_session->detachReactor();
    kvnDbUnrealRenderSession* session = m_session;
    // Cleared before the release, so anything the release calls back into finds a widget without a
    // session.
    m_session = nullptr;
    session->release();
  }
}

// Looks for UE5 first and then UE4, and within each prefers the shipping build. If only the plain
// UE5 file exists, that one is taken. If nothing exists, the result is the plain UE4 path, which
// is not on disk; the caller can still show it in its message.
QString QUnrealDbRenderWidget::chooseViewerExecutable(const QString& programFolder, bool* generation5)
{
  auto choose = [&](const QString& generation) {
    const QString base =
        programFolder + QStringLiteral("/kvnUnrealViewerResources/%1/kvnViewer/Binaries/Linux/kvnViewer").arg(generation);
    const QString shipping = base + QStringLiteral("-Linux-Shipping");
    return QFileInfo::exists(shipping) ? shipping : base;
  };
  QString path = choose(QStringLiteral("UE5"));
  const bool five = QFileInfo::exists(path);
  if (!five)
    path = choose(QStringLiteral("UE4"));
  g_generation5 = five;
  if (generation5)
    *generation5 = five;
  return path;
}

bool QUnrealDbRenderWidget::isGeneration5() { return g_generation5; }

void QUnrealDbRenderWidget::startViewer()
{
  // A viewer that has started, or whose process is still coming up, is left alone, so repeated
  // calls do not launch a second one.
  RenderLinkSenderFlattener* sender = m_session ? m_session->m_sender : nullptr;
  if (!sender || sender->isViewerStarted() || sender->isProcessRunning())
    return;
  const QString path = chooseViewerExecutable(QCoreApplication::applicationDirPath());
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  const std::wstring exe = path.toStdWString();
  sender->startRender(exe.c_str(), origin.x(), origin.y(), width(), height(), false);
  if (!sender->isProcessRunning())
    if (IkvnConsole* console = kvnFindService<IkvnConsole>())
      console->printMessage(tr("The real-time viewer did not start: %1").arg(QDir::toNativeSeparators(path)));
}

bool QUnrealDbRenderWidget::sendsToViewer() const
{
  RenderLinkSenderFlattener* sender = m_session ? m_session->m_sender : nullptr;
  return sender && sender->isServerRunning() && sender->isViewerStarted();
}

void QUnrealDbRenderWidget::setWindowHandle(quintptr handle)
{
  BVUnrealWidget::setWindowHandle(handle);
  // The base class has just shown the widget for any non-zero handle; the session has the last
  // word.
  setVisible(m_session && m_session->isViewerVisible());
}

void QUnrealDbRenderWidget::showEvent(QShowEvent* event)
{
  BVUnrealWidget::showEvent(event);
  if (!m_session || !m_session->m_sender)
    return;
  const QDateTime now = QDateTime::currentDateTime();
  // Limits start attempts to one in ten seconds: hiding the widget and showing it again 4 seconds
  // later does not try again. The time is noted even if startViewer finds nothing to do.
  if (m_lastViewerStart.msecsTo(now) > 10000)
  {
    m_lastViewerStart = now;
    startViewer();
  }
  m_session->m_sender->setRenderPaused(false);
  // A full refresh runs once per showing; hideEvent clears the flag so the next showing gets one
  // too.
  if (!m_shown)
  {
    m_shown = true;
    // The flag keeps attach and detach paired, since the constructor has already attached if it
    // was given a session.
    if (!m_reactorAttached)
    {
      m_reactorAttached = true;
      m_session->attachReactor();
    }
    m_session->refresh(QString(), QString());
  }
}

void QUnrealDbRenderWidget::hideEvent(QHideEvent* event)
{
  BVUnrealWidget::hideEvent(event);
  if (!m_session || !m_session->m_sender)
    return;
  m_session->m_sender->setRenderPaused(true);
  // The session hears of the hiding only if a showing was recorded before.
  if (m_shown)
    m_session->viewHidden();
  m_shown = false;
}

void QUnrealDbRenderWidget::resizeEvent(QResizeEvent* event)
{
  BVUnrealWidget::resizeEvent(event);
  updateInnerGeometry();
  // Put off until the resize has been handled. Several resizes can queue several steps before the
  // first one runs, which is why fullScreenStep tests the flag again.
  if (m_session && m_session->m_sender && m_session->m_sender->isViewerStarted() && isFullScreen() &&
      !m_fullScreenApplied)
    QTimer::singleShot(0, this, [this] { fullScreenStep(); });
  emit resized(size());
}

void QUnrealDbRenderWidget::fullScreenStep()
{
  if (m_fullScreenApplied || !m_session || !m_session->m_sender)
    return;
  RenderLinkSenderFlattener* sender = m_session->m_sender;
  if (sendsToViewer())
  {
    sender->sendConsoleCommand(QStringLiteral("r.FullScreenMode 1"));
    // A widget of 1920 by 1080 sends "r.setRes 1920x1080w".
    sender->sendConsoleCommand(QStringLiteral("r.setRes %1x%2w").arg(width()).arg(height()));
  }
  // Set even when no viewer could take the commands, so the step is not repeated.
  m_fullScreenApplied = true;
  if (IkvnView* view = activeDocumentView())
  {
    view->activate(true);
    if (IkvnEventLoop* app = kvnFindService<IkvnEventLoop>())
      app->processPendingEvents();
    view->activate(true);
    activateWindow();
  }
}

void QUnrealDbRenderWidget::startUpSequence()
{
  if (m_session)
  {
    QPointer<QUnrealDbRenderWidget> self(this);
    // The commands wait 250 ms while the camera is sent on at once. Session and sender are checked
    // again when the timer fires, because either may have gone by then.
    QTimer::singleShot(250, this, [self] {
      if (self && self->m_session && self->m_session->m_sender)
        self->startUpCommands();
    });
    m_session->updateCameraFromView();
  }
}

// Relies on the caller having checked the session and its sender.
void QUnrealDbRenderWidget::startUpCommands()
{
  RenderLinkSenderFlattener* sender = m_session->m_sender;
  sender->setToneMapper(1.0f, 1.0f, 1.0f, true, 1.0f);
  sender->sendConsoleCommand(QStringLiteral("DisableAllScreenMessages"));
  sender->sendConsoleCommand(QStringLiteral("spawneruseinstances 1"));
  if (!isGeneration5())
    sender->sendConsoleCommand(QStringLiteral("r.raytracing.ForceAllRayTracingEffects"));
  // The widget may have been hidden during the wait, so the pause state is taken from m_shown.
  sender->setRenderPaused(!m_shown);
  firstRunPacks();
}

void QUnrealDbRenderWidget::firstRunPacks()
{
  kvnEngineRender* module = kvnEngineRender::instance();
  const QString library = module ? module->assetsLibraryPath() : QString();
  // Without the module or a library path the packs are skipped, but the transaction below is still
  // ended and the refresh still runs.
  if (!library.isEmpty() && m_session->m_sender)
    for (const char* pack : {"/Basic Nature Pack/Resources/TreesPak.pak", "/Dorvel Nature Pack/Resources/DorvelNaturePack.pak"})
    {
      const QString path = library + QLatin1String(pack);
      // A pack that is not installed is passed over silently, and no callback is given for the
      // others.
      if (QFileInfo::exists(path))
        m_session->m_sender->mountExternalPak(path.toStdWString().c_str(), nullptr);
    }
  // Ends the warm-up transaction before the first refresh is asked for.
  m_session->endTransaction(true);
  m_session->refresh(QStringLiteral("first_run"), QString());
  if (m_inner)
    QTimer::singleShot(0, this, [this] { updateInnerGeometry(); });
}

// Input -----------------------------------------------------------------------------------

namespace {

int pressType(Qt::MouseButton button, bool press)
{
  switch (button)
  {
  case Qt::LeftButton:
    return press ? kInputLeftPress : kInputLeftRelease;
  case Qt::RightButton:
    return press ? kInputRightPress : kInputRightRelease;
  case Qt::MiddleButton:
    return press ? kInputMiddlePress : kInputMiddleRelease;
  default:
    // Zero marks a button the viewer has no event for; in navigation mode such a click is dropped.
    return 0;
  }
}

} // namespace

void QUnrealDbRenderWidget::mouseInput(QMouseEvent* event, bool press)
{
  // Tracked before the view is looked up, so the state stays current even when no document view is
  // active.
  if (press)
    m_buttonDown = true;
  else
    m_buttonDown = false;
  IkvnView* view = activeDocumentView();
  if (!view)
    return;
  if (m_navigationMode)
  {
    const int type = pressType(event->button(), press);
    if (type)
      emit onInputEvent(makeInputEvent(type, 0, event->pos().x(), event->pos().y()));
    return;
  }
  bool accepted = false;
  if (press)
    emit mousePress(view, event, accepted);
  else
    emit mouseRelease(view, event, accepted);
}

void QUnrealDbRenderWidget::mousePressEvent(QMouseEvent* event) { mouseInput(event, true); }
void QUnrealDbRenderWidget::mouseReleaseEvent(QMouseEvent* event) { mouseInput(event, false); }

void QUnrealDbRenderWidget::mouseMoveEvent(QMouseEvent* event)
{
  IkvnView* view = activeDocumentView();
  if (!view)
    return;
  if (m_navigationMode)
  {
    // The first value is the mask of held buttons, 0 for a plain move, followed by the position
    // within the widget.
    emit onInputEvent(makeInputEvent(kInputMouseMove, int(event->buttons()), event->pos().x(), event->pos().y()));
    return;
  }
  bool accepted = false;
  emit mouseMove(view, event, accepted);
}

void QUnrealDbRenderWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
  IkvnView* view = activeDocumentView();
  // Double clicks are not passed to the viewer in navigation mode.
  if (!view || m_navigationMode)
    return;
  bool accepted = false;
  emit mouseDoubleClick(view, event, accepted);
}

void QUnrealDbRenderWidget::wheelEvent(QWheelEvent* event)
{
  IkvnView* view = activeDocumentView();
  if (!view)
    return;
  if (m_navigationMode)
  {
    // Qt reports 120 for one notch of a common wheel, negative when turned towards the user. The
    // fractional position is cut to whole pixels, so 10.7 becomes 10.
    emit onInputEvent(makeInputEvent(kInputWheel, event->angleDelta().y(), int(event->position().x()), int(event->position().y())));
    return;
  }
  bool accepted = false;
  emit mouseWheel(view, event, accepted);
}

void QUnrealDbRenderWidget::keyInput(QKeyEvent* event, bool press)
{
  // Tested before any view is looked up, so the viewer receives keys even without an active
  // document view, unlike mouse input.
  if (m_navigationMode)
  {
    emit onInputEvent(makeInputEvent(press ? kInputKeyPress : kInputKeyRelease, event->key(), 0, 0));
    return;
  }
  bool accepted = event->isAccepted();
  // This may be null, and the key signals are emitted all the same.
  IkvnView* view = activeDocumentView();
  if (press)
    emit keyPress(view, event, accepted);
  else
    emit keyRelease(view, event, accepted);
}

// Keys reach the handlers through the event filter.
void QUnrealDbRenderWidget::keyPressEvent(QKeyEvent* event) { event->accept(); }
// Accepting the event stops Qt from offering the key to the parent widget after the filter has
// dealt with it.
void QUnrealDbRenderWidget::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

bool QUnrealDbRenderWidget::eventFilter(QObject* watched, QEvent* event)
{
  // Keys addressed to the widget reach the key handlers once, here.
  if (watched == this && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
  {
    keyInput(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
  }
  // The event is not swallowed here, so unless the base filter stops it, it goes on to
  // keyPressEvent or keyReleaseEvent, which only accept it.
  return BVUnrealWidget::eventFilter(watched, event);
}

void QUnrealDbRenderWidget::refresh(QString qsKey, QString qsArg)
{
  if (qsKey == QLatin1String("<event-refresh:selection_changed>"))
    return;
  // Changes that arrive while the widget is hidden are dropped, since the next showing asks for a
  // refresh with empty arguments.
  if (!m_session || !m_reactorAttached || isHidden())
    return;
  m_session->refresh(qsKey, qsArg);
}

void QUnrealDbRenderWidget::updateRenderCamera()
{
  if (m_session)
    m_session->updateCameraFromView();
}
