/*
 * Keeps one drawing in step with a viewer that runs behind a sender, and embeds the viewer's
 * window in a widget. Initializing builds the sender, the device and the layout views and enters
 * the session in a registry keyed by drawing. From then on a refresh sends materials and visible
 * geometry, and a timer picks up the viewer's window and draws what was deferred. A busy flag
 * keeps refreshes from nesting and holds back the reactor, while a depth count merges nested
 * transactions into one. The viewer's frames cross threads through a locked holder.
 */
#include "kvnDbUnrealRenderSession.h"

#include "kvnEngineFrame.h"
#include "kvnEntityExport.h"
#include "kvnEngineReferences.h"
#include "kvnEngineRender.h"
#include "kvnUnrealRenderDevice.h"
#include "kvnUnrealWidget.h"

#include "IkvnGraphics.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "IkvnViewSystem.h"

#include "OdCmEntityColor.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbObjectIterator.h"
#include "OdGeGbl.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsView.h"
#include "OdRxClass.h"
#include "OdEdUserIO.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cmath>

ODRX_NO_CONS_DEFINE_MEMBERS(kvnDbUnrealRenderSession, OdDbDatabaseReactor)

namespace {

// The pointers do not own their sessions: initialize enters a session and the destructor takes it
// out again. Being a local static, the map is built on first use.
QMap<OdDbDatabase*, kvnDbUnrealRenderSession*>& sessionRegistry()
{
  static QMap<OdDbDatabase*, kvnDbUnrealRenderSession*> registry;
  return registry;
}

const char* const kRendererName = "UnrealRender";

// Passes the drawing's notifications on to a session. The drawing holds a
// reference on its reactors: were the session its own reactor, that reference
// would keep it, its link and the link's channel alive after its widget went.
class SessionReactor : public OdDbDatabaseReactor
{
public:
  // Cleared by the session's destructor. The drawing may keep this reactor longer than the session
  // lives, and a notification arriving then finds null and does nothing.
  kvnDbUnrealRenderSession* session = nullptr;
  void objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override
  {
    if (session)
      session->objectAppended(pDb, pObject);
  }
  void objectUnAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override
  {
    if (session)
      session->objectUnAppended(pDb, pObject);
  }
  void objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override
  {
    if (session)
      session->objectReAppended(pDb, pObject);
  }
  void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) override
  {
    if (session)
      session->objectModified(pDb, pObject);
  }
  void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased) override
  {
    if (session)
      session->objectErased(pDb, pObject, erased);
  }
};

} // namespace

// Frames --------------------------------------------------------------------------------------

void kvnViewerFrame::deliver(const std::shared_ptr<kvnViewerFrame>& frame, const QImage& image)
{
  {
    // The lock covers just the exchange of the image and is released before the repaint is posted,
    // so take does not wait on the event queue.
    std::lock_guard<std::mutex> hold(frame->lock);
    frame->image = image;
  }
  // The repaint runs on the GUI thread, where the view pointer may be read.
  std::weak_ptr<kvnViewerFrame> weak = frame;
  // Posting to the application object brings the lambda onto its thread. Only a weak pointer
  // travels with the event, so a queued repaint does not prolong the frame's life and does nothing
  // once the frame has gone.
  QMetaObject::invokeMethod(
      qApp,
      [weak] {
        if (std::shared_ptr<kvnViewerFrame> f = weak.lock())
          if (f->view)
            f->view->update();
      },
      Qt::QueuedConnection);
}

QImage kvnViewerFrame::take() const
{
  // The image is copied under the lock. QImage shares its pixels between copies, so this is cheap,
  // and the caller's copy stays valid when the next frame replaces the one held here.
  std::lock_guard<std::mutex> hold(lock);
  return image;
}

// Sender --------------------------------------------------------------------------------------

kvnUnrealViewerSender::kvnUnrealViewerSender(kvnDbUnrealRenderSession* session, const wchar_t* textureFolder,
                                             int queueId)
  : RenderLinkSenderFlattener(textureFolder, &kvnDbUnrealRenderSession::requestMaterialMaps, queueId,
                              [session](const char* reference) { session->forceRefresh(reference); })
  , m_session(session)
{
  // Frames come on the listener thread, each to this sender's own session.
  std::shared_ptr<kvnViewerFrame> frame = session->frame();
  // The callback holds the frame, not the session, so a frame that arrives late still has
  // somewhere to go.
  setFrameCallback([frame](const QImage& image) { kvnViewerFrame::deliver(frame, image); });
}

kvnUnrealViewerSender::~kvnUnrealViewerSender() { closeSender(); }

void kvnUnrealViewerSender::onRenderInit()
{
  RenderLinkSenderFlattener::onRenderInit();
  kvnDbUnrealRenderSession* session = m_session;
  // The handle comes back through a callback and is only stored by the session. The widget
  // receives it later, at a tick of the draw timer.
  getWindowHandle([session](const void* handle) { session->deliverViewerWindow(quintptr(handle)); });
}

void kvnUnrealViewerSender::onRenderExit()
{
  RenderLinkSenderFlattener::onRenderExit();
  // A zero handle is the signal by which the draw timer notices that the viewer has gone; it then
  // clears the widget's window and deletes the sender.
  m_session->m_viewerWindow = 0;
}

void kvnUnrealViewerSender::onRenderDataSaved() { RenderLinkSenderFlattener::onRenderDataSaved(); }

// Session -------------------------------------------------------------------------------------

kvnDbUnrealRenderSession::kvnDbUnrealRenderSession()
  : m_frame(std::make_shared<kvnViewerFrame>()), m_alive(std::make_shared<bool>(true))
{
}

kvnDbUnrealRenderSession::~kvnDbUnrealRenderSession()
{
  *m_alive = false;
  // The order matters. Pending requests go first, then the viewer is told to exit and clear while
  // the sender still exists, and the reactor leaves the drawing while m_database still points to
  // it. The sender is deleted after its last use, and the drawing is released at the end.
  withdrawPakRequests(this);
  if (m_sender)
    m_sender->requestRenderExit();
  if (!m_database.isNull())
  {
    if (m_sender)
      m_sender->clearSession();
    m_entityParents.clear();
    m_subEntities.clear();
    QMap<OdDbDatabase*, kvnDbUnrealRenderSession*>& registry = sessionRegistry();
    registry.remove(m_database.get());
    if (m_reactorOnDatabase)
      removeReactorNow();
  }
  // The drawing or others may still hold the reactor, and the same goes for the device below, so
  // their pointers back to this session are cleared before the session's own references are
  // dropped.
  if (SessionReactor* reactor = static_cast<SessionReactor*>(m_reactor.get()))
    reactor->session = nullptr;
  m_reactor.release();
  delete m_sceneSettingsFile;
  m_sceneSettingsFile = nullptr;
  delete m_sender;
  m_sender = nullptr;
  if (kvnUnrealRenderDevice* device = dynamic_cast<kvnUnrealRenderDevice*>(m_device.get()))
    device->session = nullptr;
  m_layoutHelper.release();
  m_device.release();
  m_giContext.release();
  m_database.release();
}

IkvnProjectManager* kvnDbUnrealRenderSession::projectManager() { return kvnFindService<IkvnProjectManager>(); }
IkvnConsole* kvnDbUnrealRenderSession::console() { return kvnFindService<IkvnConsole>(); }
IkvnViewSystem* kvnDbUnrealRenderSession::viewSystem() { return kvnFindService<IkvnViewSystem>(); }

// A null drawing stands for the console's current one. The result is null when there is no
// console, no current drawing, or no session for it.
kvnDbUnrealRenderSession* kvnDbUnrealRenderSession::sessionForDatabase(OdDbDatabase* pDb)
{
  if (!pDb)
  {
    IkvnConsole* c = console();
    pDb = c ? OdDbDatabase::cast(c->currentDatabase()).get() : nullptr;
  }
  if (!pDb)
    return nullptr;
  return sessionRegistry().value(pDb, nullptr);
}

// Empty unless someone assigns it, in which case initialize takes its sender instead of the
// standard one. The session deletes the sender it gets, so a factory must return one allocated
// with new.
kvnDbUnrealRenderSession::SenderFactory& kvnDbUnrealRenderSession::senderFactory()
{
  static SenderFactory factory;
  return factory;
}

int kvnDbUnrealRenderSession::nextQueueId()
{
  static std::atomic<unsigned> counter{0};
  // The process id separates processes and the counter separates sessions within one. Unsigned
  // arithmetic may wrap without harm, the mask keeps 31 bits so the id is not negative, and 0 is
  // replaced by 1. Two calls in a row differ by 40503, modulo the mask.
  const unsigned mixed = unsigned(::getpid()) * 2654435761u + 40503u * ++counter;
  const int id = int(mixed & 0x7fffffffu);
  return id ? id : 1;
}

void kvnDbUnrealRenderSession::initialize(OdDbDatabase* pDb)
{
  if (!pDb)
    return;
  m_database = pDb;
  // Entered before the sender is made, so sessionForDatabase finds this session from here on.
  sessionRegistry().insert(pDb, this);

  QString textureFolder;
  if (IkvnProjectManager* projects = projectManager())
    textureFolder = projects->projectPathForKind(4, pDb, true);
  const std::wstring folder = textureFolder.toStdWString();
  const int queueId = nextQueueId();
  SenderFactory& factory = senderFactory();
  m_sender = factory ? factory(this, folder.c_str(), queueId) : new kvnUnrealViewerSender(this, folder.c_str(), queueId);

  // Left open on purpose and closed after the widget has the viewer's window. If the viewer is not
  // started yet, only the depth goes to 1. A later refresh raises it to 2 and opens the
  // transaction, its end sees 2 and leaves it open, and the delayed end sees 1 and closes it.
  beginTransaction("Session_Init_Wait_Wiget");

  auto simplifier = std::make_shared<kvnUnrealRenderSimplifier>();
  kvnUnrealRenderDevicePtr device = kvnUnrealRenderDevice::createObject(simplifier);
  device->session = this;
  m_device = device;
  OdGiContextForDbDatabasePtr context = OdGiContextForDbDatabase::createObject();
  const ODCOLORREF white = ODRGB(255, 255, 255);
  context->setPaletteBackground(white);
  device->setBackgroundColor(white);
  // The palette is built for a white background and so has to match the colour given to both the
  // context and the device.
  device->setLogicalPalette(odcmAcadPalette(white), 256);
  context->setDatabase(pDb, true);
  m_giContext = context;
  m_layoutHelper = OdDbGsManager::setupLayoutViews(pDb, device, context);
  // The views exist only after setupLayoutViews, so the simplifier gets its draw context here and
  // not when it is created.
  if (kvnUnrealRenderGsView* view = activeView())
    simplifier->setDrawContext(view->drawContext());

  if (IkvnProjectManager* projects = projectManager())
  {
    kvnEngineRender* module = kvnEngineRender::instance();
    const QString sceneName = module ? module->currentScenePath(pDb) : QString();
    if (!sceneName.isEmpty())
    {
      const QString path = projects->projectPathFor(sceneName, 11, pDb);
      if (!path.isEmpty())
        loadSceneSettings(path);
    }
  }
  // Does nothing unless the viewer is already started and this drawing is current and shown with
  // this renderer.
  refresh(QString());
}

void kvnDbUnrealRenderSession::setWidget(QWidget* widget)
{
  m_widget = widget;
  if (!widget)
    return;
  m_drawTimer = new QTimer(widget);
  m_drawTimer->setInterval(500);
  // The widget is both parent of the timer and context of the connection, so when it is destroyed
  // the ticks end with it.
  QObject::connect(m_drawTimer, &QTimer::timeout, widget, [this] { drawSkippedDrawings(); });
  if (BVUnrealWidget* host = qobject_cast<BVUnrealWidget*>(widget))
    QObject::connect(
        host, &BVUnrealWidget::onInputEvent, host,
        [this](BVInputEvent event) {
          if (m_sender && m_sender->isServerRunning() && m_sender->isViewerStarted())
            m_sender->sendInputEvent(event);
        },
        Qt::DirectConnection);
  m_drawTimer->start();
}

bool kvnDbUnrealRenderSession::isCurrentDatabase() const
{
  if (m_database.isNull())
    return false;
  IkvnConsole* c = console();
  return c && c->currentDatabase() == m_database.get();
}

// True when the drawing is the console's current one, its view uses this renderer and the viewer
// has started. The last argument of the lookup is false so that asking does not create a view.
bool kvnDbUnrealRenderSession::isActive() const
{
  IkvnViewSystem* views = viewSystem();
  if (!views || m_database.isNull())
    return false;
  IkvnView* view = views->viewOfDatabase(m_database.get(), 0, 0, false);
  if (!view || !isCurrentDatabase())
    return false;
  return view->rendererName() == QLatin1String(kRendererName) && m_sender && m_sender->isViewerStarted();
}

// Transactions --------------------------------------------------------------------------------

void kvnDbUnrealRenderSession::beginTransaction(const char* name)
{
  // The depth grows even when nothing can be opened, so every begin needs its end. A nested begin
  // may be the one that opens the transaction, if the viewer started in the meantime.
  ++m_transactionDepth;
  if (!m_transactionOpen && m_sender && m_sender->isViewerStarted())
  {
    m_sender->beginTransaction(name);
    m_transactionOpen = true;
  }
}

void kvnDbUnrealRenderSession::endTransaction(bool flag)
{
  const int before = m_transactionDepth;
  --m_transactionDepth;
  // The depth before the decrement is compared, so only the outermost end closes the transaction.
  // Inner ends pass their flag in vain.
  if (before == 1 && m_transactionOpen && m_sender && m_sender->isViewerStarted())
  {
    m_sender->endTransaction(flag);
    m_transactionOpen = false;
  }
}

// Reactor -------------------------------------------------------------------------------------

void kvnDbUnrealRenderSession::addReactorNow()
{
  // The flag makes repeated calls harmless: the drawing gets the reactor once. The reactor object
  // is made on first need and reused when it is taken off and put back.
  if (!m_database.isNull() && !m_reactorOnDatabase)
  {
    if (m_reactor.isNull())
    {
      OdSmartPtr<SessionReactor> reactor = OdRxObjectImpl<SessionReactor>::createObject();
      reactor->session = this;
      m_reactor = reactor;
    }
    m_database->addReactor(m_reactor.get());
    m_reactorOnDatabase = true;
  }
}

void kvnDbUnrealRenderSession::removeReactorNow()
{
  if (!m_database.isNull() && m_reactorOnDatabase)
  {
    m_database->removeReactor(m_reactor.get());
    m_reactorOnDatabase = false;
  }
}

void kvnDbUnrealRenderSession::attachReactor()
{
  // During a refresh only the wish is recorded, because the refresh has taken the reactor off
  // itself. Its guard reads this flag at the end and puts the reactor back only if it is still
  // wanted.
  m_reactorAttached = true;
  if (!m_busy)
    addReactorNow();
}

void kvnDbUnrealRenderSession::detachReactor()
{
  m_reactorAttached = false;
  if (!m_busy)
    removeReactorNow();
}

// Scene settings ------------------------------------------------------------------------------

void kvnDbUnrealRenderSession::loadSceneSettings(const QString& path)
{
  if (m_database.isNull())
    return;
  // The previous scene's settings go before the new file is looked at, so a refused file leaves an
  // empty map and not the old values.
  delete m_sceneSettingsFile;
  m_sceneSettingsFile = nullptr;
  m_sceneSettings.clear();
  // A file too large or not readable as settings is refused whole and left as it is: the scene
  // shows the defaults and nothing is saved over it.
  const QFileInfo info(path);
  // The size is checked before the file is parsed. A file that does not exist has size 0 and
  // passes, giving an empty set of settings that can later be saved to that path.
  QSettings* file = info.size() <= kMaxSceneFileSize ? new QSettings(path, QSettings::IniFormat) : nullptr;
  const QStringList keys = file && file->status() == QSettings::NoError ? file->allKeys() : QStringList();
  // The status is asked again because listing the keys parses the sections and can itself bring a
  // format error to light.
  if (!file || file->status() != QSettings::NoError || keys.size() > kMaxSceneKeys)
  {
    delete file;
    const QString text = QCoreApplication::translate("kvnDbUnrealRenderSession",
                                                     "The scene settings file %1 is damaged and was not read.")
                             .arg(QDir::toNativeSeparators(path));
    qWarning().noquote() << text;
    if (IkvnConsole* c = console())
      if (OdEdUserIO* io = c->messageSink())
        io->putString(OdString::fromQString(text));
  }
  else
  {
    m_sceneSettingsFile = file;
    for (const QString& key : keys)
      m_sceneSettings.insert(key, file->value(key));
  }
  applySceneSettings();
  if (kvnEngineRender* module = kvnEngineRender::instance())
    module->updateSettingsDialog();
}

void kvnDbUnrealRenderSession::saveSceneSettings()
{
  // There is no file after a refused load, which is what keeps the damaged one from being
  // overwritten. Keys that the map lacks are not removed from the file.
  if (!m_sceneSettingsFile)
    return;
  for (auto it = m_sceneSettings.constBegin(); it != m_sceneSettings.constEnd(); ++it)
    m_sceneSettingsFile->setValue(it.key(), it.value());
  m_sceneSettingsFile->sync();
}

// Refresh -------------------------------------------------------------------------------------

kvnUnrealRenderGsView* kvnDbUnrealRenderSession::activeView() const
{
  // Null before the layout views are set up, and also when the active view is of another class, so
  // callers have to test the result.
  return m_layoutHelper.isNull() ? nullptr : dynamic_cast<kvnUnrealRenderGsView*>(m_layoutHelper->activeView());
}

namespace {

// The usable extents of model space: valid, a diagonal above 0.001 and within 1e6 of the origin.
bool measureModelSpace(OdDbDatabase* pDb, OdGeExtents3d& extents)
{
  extents = OdGeExtents3d();
  OdDbObjectPtr object = pDb->getModelSpaceId().openObject();
  OdDbBlockTableRecord* space = OdDbBlockTableRecord::cast(object.get()).get();
  if (!space || space->getGeomExtents(extents) != eOk)
    extents = OdGeExtents3d();
  // An empty space, or one whose extents cannot be had, keeps the default extents, which are not
  // valid. A single point is valid but has a diagonal of 0 and is refused by the next test.
  if (!extents.isValidExtents())
    return false;
  if (extents.diagonal().length() <= 0.001)
    return false;
  return extents.isWithinRange(OdGePoint3d::kOrigin, 1000000.0);
}

} // namespace

// Resends materials and visible geometry in one transaction. The mode "first_run" also defers
// every live entity of model space beforehand. The early returns take nothing; after the guard is
// set up, its destructor does all the releasing, whether the work finishes or raises.
void kvnDbUnrealRenderSession::refresh(const QString& mode)
{
  if (m_busy || !isActive() || m_database.isNull())
    return;
  m_extentsRejected = !measureModelSpace(m_database.get(), m_modelExtents);
  if (m_extentsRejected)
    return;
  ++m_refreshes;
  IkvnMessages* messages = kvnFindService<IkvnMessages>();
  IkvnGraphics* graphics = kvnFindService<IkvnGraphics>();

  // Every way out of the refresh releases what it took, in this order:
  // transaction, camera, reactor, dialog, busy flag, render lock.
  struct Guard
  {
    explicit Guard(kvnDbUnrealRenderSession* session) : s(session) {}
    kvnDbUnrealRenderSession* s;
    bool* done = nullptr;
    std::unique_ptr<IRenderLocker> lock;
    bool transaction = false;
    bool completed = false;
    ~Guard()
    {
      // The end passes through the depth count, so inside an outer transaction it closes nothing.
      // The camera follows only after a complete refresh, and the busy flag falls after the
      // reactor is back.
      if (transaction)
        s->endTransaction(false);
      if (completed)
        s->updateCameraFromView();
      if (s->m_reactorAttached)
        s->addReactorNow();
      if (done)
      {
        *done = true;
        // The dialog reads the flag until it has closed.
        bool* flag = done;
        QTimer::singleShot(2000, qApp, [flag] { delete flag; });
      }
      s->m_busy = false;
      lock.reset();
    }
  } guard(this);

  m_busy = true;
  kvnUnrealRenderGsView* view = activeView();
  // The progress dialog is for long runs: when nothing is registered yet, or when more than 10 ids
  // are pending. With exactly 10 the refresh runs without it.
  if (m_entityParents.isEmpty() || (view && view->m_pendingIds.size() > 10))
  {
    ++m_progressShown;
    guard.done = new bool(false);
    if (messages)
      messages->showBusyProgress(QCoreApplication::translate("kvnDbUnrealRenderSession", "Synchronizing Scene"),
                                 guard.done, std::function<void()>(), m_widget.data());
  }
  // Changes reported while the refresh runs would draw objects that it is already sending, so the
  // reactor is off until the guard restores it.
  removeReactorNow();
  beginTransaction("refresh");
  guard.transaction = true;
  if (graphics)
    guard.lock.reset(graphics->createRenderLocker("kvnDbUnrealRenderSession::refresh", nullptr, nullptr));
  try
  {
    // Materials go out ahead of the geometry. Dictionary entries that are no materials are passed
    // over.
    if (m_sender && isActive() && !m_extentsRejected)
    {
      OdDbObjectPtr object = m_database->getMaterialDictionaryId(true).openObject();
      if (OdDbDictionary* materials = OdDbDictionary::cast(object.get()).get())
        for (OdDbDictionaryIteratorPtr it = materials->newIterator(OdRx::kDictSorted); !it->done(); it->next())
        {
          OdDbObjectPtr material = it->objectId().openObject();
          if (OdDbMaterial::cast(material.get()).get())
            sendMaterial(material.get());
        }
    }
    if (mode == QLatin1String("first_run") && view)
    {
      view->defer(m_database->getModelSpaceId());
      OdDbObjectPtr object = m_database->getModelSpaceId().openObject();
      if (OdDbBlockTableRecord* space = OdDbBlockTableRecord::cast(object.get()).get())
        for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
          if (!it->objectId().isErased())
            view->defer(it->objectId());
      view->invalidate();
    }
    enumVisibleGeometries();
    // Reached only if nothing was raised. Otherwise the handlers below log the reason, the refresh
    // ends there and the viewer's camera is left alone.
    guard.completed = true;
  }
  catch (const OdError& error)
  {
    qWarning().noquote() << QStringLiteral("The viewer's refresh stopped: %1").arg(error.description().toQString());
  }
  catch (const std::exception& error)
  {
    qWarning().noquote() << QStringLiteral("The viewer's refresh stopped: %1").arg(QString::fromLocal8Bit(error.what()));
  }
}

void kvnDbUnrealRenderSession::drawSkippedDrawings()
{
  BVUnrealWidget* host = qobject_cast<BVUnrealWidget*>(m_widget.data());
  if (host)
  {
    const quintptr window = m_viewerWindow;
    // The window handle has arrived but the widget does not have it yet. It is passed on once,
    // since the widget then reports a window and this branch is not taken again.
    if (!host->viewerWindow() && window)
    {
      host->setWindowHandle(window);
      std::weak_ptr<bool> alive = m_alive;
      // The widget may outlive the session, and the timer is bound to the widget only. The shared
      // flag, set to false by the destructor, is therefore checked before the session is touched.
      // The end balances the transaction begun in initialize.
      QTimer::singleShot(500, host, [this, alive] {
        if (alive.expired() || !*alive.lock())
          return;
        qDebug() << "Lazy Session Init completed...Refreshing render scene.";
        endTransaction(false);
      });
    }
    else if (host->viewerWindow() && !window)
    {
      host->setWindowHandle(0);
      if (m_sender)
      {
        // The widget still has a window but the viewer has reported its exit. Once the sender is
        // deleted and null, later ticks stop at the test below.
        m_sender->onRenderExit();
        delete m_sender;
        m_sender = nullptr;
      }
    }
  }
  // An open transaction holds drawing back, so nothing deferred is drawn until the one begun in
  // initialize has been closed. The busy flag keeps a tick out when a refresh lets events through.
  if (!m_sender || !m_widget || !m_viewerWindow || m_layoutHelper.isNull() || m_database.isNull() ||
      m_transactionOpen || m_busy || !isActive())
    return;
  kvnUnrealRenderGsView* view = activeView();
  if (!view || !isDrawingPossible() || view->m_pendingIds.empty())
    return;
  beginTransaction("AsyncDrawSkippedDrawings");
  {
    struct End
    {
      kvnDbUnrealRenderSession* s;
      kvnUnrealRenderGsView* view;
      ~End()
      {
        // The vectorization was opened inside the transaction and so is closed first. As a
        // destructor this also runs when drawing raises.
        view->endViewVectorization();
        s->endTransaction(false);
      }
    } end{this, view};
    view->beginViewVectorization();
    view->drawPendingObjects();
    if (m_sender)
      m_sender->assureEntityConnected(rootInstanceId(m_database.get()), QStringLiteral("Model"));
  }
  // Outside the block above, so the transaction has ended before the settings are applied again.
  applySceneSettings();
}

void kvnDbUnrealRenderSession::deliverViewerWindow(quintptr handle) { m_viewerWindow = handle; }

// Registry ------------------------------------------------------------------------------------

bool kvnDbUnrealRenderSession::isKnown(const QString& reference, const QString& parent) const
{
  const auto found = m_entityParents.constFind(reference);
  if (found == m_entityParents.constEnd())
    return false;
  // An empty parent asks whether the entity is held at all, and materials are not tied to a
  // parent. With A registered under P, the question for A under P or under no parent is answered
  // yes, and for A under Q no.
  if (!parent.isEmpty() && !isMaterialReference(reference))
    return found->contains(parent);
  return !found->isEmpty();
}

void kvnDbUnrealRenderSession::registerEntity(const QString& reference, const QString& parent)
{
  // Without a started viewer nothing was really sent, so nothing is recorded, and the entity still
  // counts as unknown later.
  if (!m_sender || !m_sender->isViewerStarted())
    return;
  QStringList& parents = m_entityParents[reference];
  if (parent.isEmpty() || isMaterialReference(reference))
  {
    // An entity without a parent, or a material, is listed as its own parent. The list is then not
    // empty, which is how isKnown recognises it.
    if (!parents.contains(reference))
      parents.append(reference);
    return;
  }
  if (!parents.contains(parent))
    parents.append(parent);
  // References with this mark are parts of another entity. They are also grouped under that
  // entity, so that its removal can take them out too.
  if (reference.contains(QLatin1String("[SE:")))
    m_subEntities[parent].append(reference);
}

bool kvnDbUnrealRenderSession::isKnownToViewer(const QString& reference, const QString& parent) const
{
  // The link files an entity's own node as a definition placed under its
  // parent, so for those it answers whether it holds the entity at all.
  return isKnown(reference, parent) && m_sender &&
         (m_sender->isEntityValid(reference, parent) || m_sender->isEntityValid(reference, QString()));
}

// Camera and game time ----------------------------------------------------------------------

void kvnDbUnrealRenderSession::updateCameraFromView()
{
  // The camera is left alone when another drawing is current or the reactors are suspended. The
  // drawing's own graphics view is preferred; the session's layout view serves when there is none.
  if (!isCurrentDatabase() || kvnEngineRender::isReactorSuspended() || m_layoutHelper.isNull() ||
      m_database.isNull())
    return;
  if (IkvnViewSystem* views = viewSystem())
    if (IkvnView* view = views->viewOfDatabase(m_database.get(), 0, 0, false))
      if (OdGsView* gsView = view->graphicsView())
      {
        sendViewCamera(gsView);
        return;
      }
  sendViewCamera(m_layoutHelper->activeView());
}

void kvnDbUnrealRenderSession::sendViewCamera(OdGsView* view)
{
  if (!view || !m_sender)
    return;
  OdGePoint3d position = view->position();
  const OdGePoint3d target = view->target();
  OdGeVector3d up = view->upVector();
  const bool perspective = view->isPerspective();
  const double width = view->fieldWidth();

  OdGeVector3d direction = position - target;
  if (direction.length() > 0.0)
    direction.normalize();
  // Looking straight along z leaves the vertical undefined. The position is tipped by 2.5 degrees
  // around the target, and the up vector is set along y according to the side viewed from.
  if (direction.isParallelTo(OdGeVector3d::kZAxis))
  {
    position.rotateBy(0.04363323129985824, OdGeVector3d::kXAxis, target);
    up = direction.z < 0.0 ? OdGeVector3d(0, 1, 0) : OdGeVector3d(0, -1, 0);
  }
  // The viewer's x axis runs the other way, so x changes sign in the position, the target and,
  // through toEngineVector, the up vector.
  const OdGePoint3d mirroredPosition = OdGePoint3d(-position.x, position.y, position.z);
  const OdGePoint3d mirroredTarget = OdGePoint3d(-target.x, target.y, target.z);
  const OdGeVector3d mirroredUp = toEngineVector(up);

  // From drawing units to centimetres. With a unit of 0.001 m the factor is 0.1, so a target x of
  // 5000 is sent as -500.
  const double S = 100.0 * metresPerDrawingUnit(m_database.get());
  const float tx = float(S * mirroredTarget.x), ty = float(S * mirroredTarget.y), tz = float(S * mirroredTarget.z);
  const float px = float(S * mirroredPosition.x), py = float(S * mirroredPosition.y),
              pz = float(S * mirroredPosition.z);
  OdGeVector3d unitUp = mirroredUp;
  if (unitUp.length() > 0.0)
    unitUp.normalize();
  const float fieldWidth = float(S * width);
  double rx = double(px) - tx, ry = double(py) - ty, rz = double(pz) - tz;
  const double rl = std::sqrt(rx * rx + ry * ry + rz * rz);
  // Position and target may coincide. The direction then stays zero instead of being divided by
  // zero, and the camera is placed on the target.
  if (rl > 0.0)
  {
    rx /= rl;
    ry /= rl;
    rz /= rl;
  }
  // A parallel view has no distance of its own, so 1000 is used. In perspective it comes from the
  // projection matrix: an entry of -0.01 gives 100 drawing units, which the factor S then scales.
  double distance = 1000.0;
  if (perspective)
  {
    const double m32 = view->projectionMatrix().entry[3][2];
    if (m32 != 0.0)
      distance = -(1.0 / m32) * S;
  }
  // The angle from the view axis to the edge of the field, in degrees, which is half the full
  // opening. A scaled field width of 2000 at distance 1000 gives atan(1), or 45.
  const float angle = float(std::atan((fieldWidth / 2.0) / distance) * 180.0 / M_PI);
  const float lx = float(tx + rx * distance), ly = float(ty + ry * distance), lz = float(tz + rz * distance);
  m_sender->setCamera(lx, ly, lz, tx, ty, tz, float(unitUp.x), float(unitUp.y), float(unitUp.z), false, false, angle,
                      1.0f, 0.0f, 0.0f, "");
}

void kvnDbUnrealRenderSession::setGameTime(float seconds)
{
  // Dropped without notice when the viewer is not running; it is not kept for later. The number
  // has up to six significant digits, so 12.5 is sent as "setgametime 12.5".
  if (m_sender && m_sender->isServerRunning() && m_sender->isViewerStarted())
    m_sender->sendConsoleCommand(QStringLiteral("setgametime ") + QString::number(double(seconds), 'g', 6));
}
