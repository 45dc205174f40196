/*
 * Turns messages of the render link into calls on a kvnRemoteScene. The scene overrides copy what
 * their pointers show, wrap the copies in a closure and hand it to runOnMainWindowThread, which
 * runs it at once or leaves it to drain. The queue is shared by the listener and the GUI thread
 * under receiverLock(), the mutex the scene also takes for its id map. The free functions at the
 * end manage the process-wide receiver and a timer whose ticks report the start to the host and
 * notice its end. Destruction has a fixed order: refuse new calls, close the link, then drop the
 * queue and an open transaction.
 */
#include "kvnExternalRenderReceiver.h"

#include "IkvnMainWindow.h"
#include "IkvnProjectManager.h"
#include "IkvnViewSystem.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMainWindow>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <vector>

namespace
{
// Owned by the start and delete functions at the end; the destructor clears it too, so current()
// does not return a deleted receiver.
kvnExternalRenderReceiver* g_receiver = nullptr;
// The timer is a child of the application object, which deletes it; the QPointer then reads null
// instead of dangling.
QPointer<QTimer> g_watch;

// A null text becomes an empty string. The QString has its own characters, so a queued call does
// not depend on the caller's buffer.
QString latin1(const char* text)
{
  return QString::fromLatin1(text ? text : "");
}

// Null values give count zeros, not an empty vector, so the result has count elements in both
// cases.
std::vector<float> copyOf(const float* values, size_t count)
{
  return values ? std::vector<float>(values, values + count) : std::vector<float>(count, 0.0f);
}

// A placement's 16 floats, kept in the call itself.
std::array<float, 16> transformOf(const float* values)
{
  // Null leaves 16 zeros. For a group or an instance the scene then refuses the placement, because
  // axes of length zero form no coordinate system.
  std::array<float, 16> t{};
  if (values)
    std::copy(values, values + 16, t.begin());
  return t;
}

// The main window decides the thread; without one the application object does, and without that
// the result is null, which isOnMainWindowThread takes as "already there".
QThread* guiThread()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  if (QMainWindow* window = app ? app->mainWindow() : nullptr)
    return window->thread();
  QCoreApplication* core = QCoreApplication::instance();
  return core ? core->thread() : nullptr;
}

// Ends a failing call without ending the ones after it: the exception is logged here and drain
// goes on with its batch. finish uses it as well, so such an exception does not leave the
// destructor.
void runGuarded(const std::function<void()>& call)
{
  try
  {
    call();
  }
  catch (const OdError& error)
  {
    qDebug().noquote() << "A host message ended:" << error.description().toQString();
  }
  catch (const std::exception& error)
  {
    qDebug().noquote() << "A host message ended:" << error.what();
  }
}
} // namespace

bool isOnMainWindowThread()
{
  QThread* thread = guiThread();
  return !thread || QThread::currentThread() == thread;
}

OdDbDatabasePtr currentDatabase()
{
  return kvnRemoteScene::currentDatabase();
}

// " 4711 " gives 4711; "0", "-3", "12x" and a number too large for int give false. On false
// queueId keeps its former value.
bool kvnParseQueueId(const QString& text, int& queueId)
{
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  if (!ok || value <= 0)
    return false;
  queueId = value;
  return true;
}

// ---------------------------------------------------------------------------
// Life

kvnExternalRenderReceiver::kvnExternalRenderReceiver(const QString& sessionPath, int queueId)
  : RenderLinkReceiver(sessionPath.toStdWString().c_str(), queueId)
{
}

kvnExternalRenderReceiver::~kvnExternalRenderReceiver()
{
  // Set before the link closes: from here new calls are dropped, and a listener waiting in
  // getWindowHandle sees the flag and returns, so it does not wait for an answer that no longer
  // comes.
  m_closing = true;
  closeReceiver();
  finish();
  if (g_receiver == this)
    g_receiver = nullptr;
}

kvnExternalRenderReceiver* kvnExternalRenderReceiver::current()
{
  return g_receiver;
}

void kvnExternalRenderReceiver::finish()
{
  {
    // The lock covers the queue alone. It is given back before the transaction is aborted, since
    // that works on the drawing and may take longer.
    QMutexLocker lock(&receiverLock());
    if (!m_queue.empty())
      qDebug() << m_queue.size() << "host messages were left unhandled at the end";
    m_queue.clear();
  }
  runGuarded([this] { m_scene.abortOpenTransaction(); });
}

void kvnExternalRenderReceiver::timerTick()
{
  // A parent id of 0 is read as the end of the host. It is tested first, so nothing is sent to a
  // host that is gone.
  if (getParentProcessId() == 0)
  {
    qDebug() << "The host has ended; so does the viewer";
    QCoreApplication::exit(0);
    return;
  }
  if (m_viewerStarted || currentDatabase().isNull())
    return;
  // Set before the message goes out, so a further tick does not send it twice. Until a drawing is
  // open, the ticks return above and try again.
  m_viewerStarted = true;
  notifyRenderStarted();
}

// ---------------------------------------------------------------------------
// The queue

void kvnExternalRenderReceiver::runOnMainWindowThread(std::function<void()> call)
{
  // Chooses between running the call now and queueing it. The choice and the append happen under
  // one lock, so the order of the calls is the order in which they got the lock.
  bool post = false;
  {
    QMutexLocker lock(&receiverLock());
    if (m_closing)
      return;
    // The thread test comes first, so m_draining, which drain changes without the lock, is read on
    // the GUI thread. With calls waiting or a drain under way, even a GUI-thread call goes to the
    // back of the queue; run at once, it would overtake older messages.
    if (isOnMainWindowThread() && m_queue.empty() && !m_draining)
    {
      // The call runs without the lock, so the listener can go on appending during a long one.
      lock.unlock();
      runGuarded(call);
      return;
    }
    // Read before the append: the call that finds the queue empty posts the drain, later ones rely
    // on it. Three messages in a row thus post one event, not three.
    post = m_queue.empty();
    m_queue.push_back(std::move(call));
  }
  if (post)
    QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
}

void kvnExternalRenderReceiver::drain()
{
  if (m_draining)
    return;  // a call that lets events through: the outer loop goes on
  m_draining = true;
  // The calls are taken over in batches: one lock per batch, not per call.
  std::deque<std::function<void()>> batch;
  for (;;)
  {
    {
      QMutexLocker lock(&receiverLock());
      if (m_queue.empty())
        break;
      // The swap leaves m_queue empty, so a message arriving while the batch runs posts another
      // drain. This loop may take that message first; the later drain then finds nothing and ends.
      batch.swap(m_queue);
    }
    // The flag is read again before each call, so once closing has begun the rest of the batch is
    // dropped unrun.
    for (std::function<void()>& call : batch)
      if (!m_closing)
        runGuarded(call);
    batch.clear();
  }
  m_draining = false;
}

int kvnExternalRenderReceiver::queuedCalls() const
{
  // Counts what waits in m_queue; calls that drain has already taken into its batch are not
  // included.
  QMutexLocker lock(&receiverLock());
  return int(m_queue.size());
}

// ---------------------------------------------------------------------------
// Scene

void kvnExternalRenderReceiver::onMaterialMapReady(const char*, const wchar_t*, int) {}

void kvnExternalRenderReceiver::setCamera(float p1, float p2, float p3, float p4, float p5, float p6, float p7,
                                          float p8, float p9, bool firstFlag, bool, float q1, float, float, float,
                                          const char*)
{
  // The nine floats travel in a vector held by the closure, and p.data() is read when the call
  // runs. Of the remaining arguments the first flag and q1 are passed on.
  const std::vector<float> p = {p1, p2, p3, p4, p5, p6, p7, p8, p9};
  runOnMainWindowThread([this, p, firstFlag, q1] { m_scene.setCamera(p.data(), firstFlag, q1); });
}

void kvnExternalRenderReceiver::setSunByPos(int north, float azimuth, float elevation)
{
  runOnMainWindowThread([this, north, azimuth, elevation] {
    // The start of the search is chosen when the call runs, not when the message arrives, so "now"
    // is the time of execution.
    m_scene.setSunByPos(north, azimuth, elevation,
                        m_sunSearchStart.isValid() ? m_sunSearchStart : QDateTime::currentDateTime());
  });
}

void kvnExternalRenderReceiver::setSunByTime(float latitude, float longitude, float north, int time)
{
  runOnMainWindowThread(
    [this, latitude, longitude, north, time] { m_scene.setSunByTime(latitude, longitude, north, time); });
}

void kvnExternalRenderReceiver::setToneMapper(float, float, float, bool, float) {}

void kvnExternalRenderReceiver::removeEntity(const char* id, const char*, bool, bool)
{
  runOnMainWindowThread([this, id = latin1(id)] { m_scene.removeEntity(id); });
}

void kvnExternalRenderReceiver::removeEntityMeshes(const char* id)
{
  runOnMainWindowThread([this, id = latin1(id)] { m_scene.removeEntityMeshes(id); });
}

void kvnExternalRenderReceiver::clearSession()
{
  runOnMainWindowThread([this] { m_scene.clearSession(); });
}

void kvnExternalRenderReceiver::addMesh(const char* id, const char* parent, const char* third,
                                        const float* positions, const float*, const float* uv0, const float*,
                                        const bool*, const int* faceCorners, int faceCount, int vertexCount,
                                        const char* material, const char*)
{
  // Negative counts become 0 before they size a buffer. The buffers sit behind shared pointers
  // because std::function may copy its closure; a copy then shares the mesh data instead of
  // doubling it.
  const int corners = std::max(0, vertexCount);
  const int faces = std::max(0, faceCount);
  auto p = std::make_shared<std::vector<float>>(positions ? copyOf(positions, 3 * size_t(corners))
                                                          : std::vector<float>());
  auto uv = std::make_shared<std::vector<float>>(uv0 ? copyOf(uv0, 2 * size_t(corners)) : std::vector<float>());
  auto f = std::make_shared<std::vector<int>>(faceCorners ? std::vector<int>(faceCorners, faceCorners + faces)
                                                          : std::vector<int>());
  // Drops a mesh that has corners but no positions: with 4 corners and null positions the sizes
  // are 12 and 0. The scene may therefore read three floats for each corner.
  if (size_t(corners) * 3 != p->size())
    return;
  // Missing texture coordinates are passed as null, which the scene tells apart from given ones.
  // Missing face counts leave an empty vector, so the face count passed on is 0.
  runOnMainWindowThread([this, id = latin1(id), parent = latin1(parent), layer = latin1(third), p, uv, f, corners,
                         material = latin1(material)] {
    m_scene.addMesh(id, parent, layer, p->data(), uv->empty() ? nullptr : uv->data(), corners, f->data(),
                    int(f->size()), material);
  });
}

void kvnExternalRenderReceiver::addGroup(const char* id, const char* parent, const char*, const float* transform,
                                         const char* key)
{
  runOnMainWindowThread([this, id = latin1(id), parent = latin1(parent), t = transformOf(transform),
                         key = latin1(key)] { m_scene.addGroup(id, parent, t.data(), key); });
}

void kvnExternalRenderReceiver::addInstance(const char* id, const char* parent, const char* component,
                                            const char*, const float* transform, const char* key)
{
  runOnMainWindowThread([this, id = latin1(id), parent = latin1(parent), component = latin1(component),
                         t = transformOf(transform), key = latin1(key)] {
    m_scene.addInstance(id, parent, component, t.data(), key);
  });
}

void kvnExternalRenderReceiver::spawnInstances(const char* id, const char* parent, const char* component,
                                               const char*, int count, const float* transforms, const char* key)
{
  // Null transforms make the count 0, so the scene is not asked to read placements that were not
  // sent.
  const int n = transforms ? std::max(0, count) : 0;
  auto t = std::make_shared<std::vector<float>>(copyOf(transforms, 16 * size_t(n)));
  runOnMainWindowThread([this, id = latin1(id), parent = latin1(parent), component = latin1(component), n, t,
                         key = latin1(key)] { m_scene.spawnInstances(id, parent, component, n, t->data(), key); });
}

void kvnExternalRenderReceiver::addComponentDef(const char* id, const char*, bool, const char*)
{
  runOnMainWindowThread([this, id = latin1(id)] { m_scene.addComponentDef(id); });
}

void kvnExternalRenderReceiver::addMaterial(const char* id, const char* second, const char* third, int colour,
                                            float opacity, const char* sixth, const char* seventh)
{
  runOnMainWindowThread([this, id = latin1(id), name = latin1(second), texture = latin1(third), colour, opacity,
                         map = latin1(sixth), parameters = latin1(seventh)] {
    m_scene.addMaterial(id, name, texture, colour, opacity, map, parameters);
  });
}

void kvnExternalRenderReceiver::addLight(const char* id, const char* parent, float a, int b, LightType type, float c,
                                         float d, float, float, bool g, float, const wchar_t*,
                                         const float* transform, bool)
{
  // The scene takes a as intensity, b as colour, c as hotspot, d as falloff and g as the shadow
  // flag; the unnamed arguments are not used.
  runOnMainWindowThread([this, id = latin1(id), parent = latin1(parent), a, b, type, c, d, g,
                         t = transformOf(transform)] { m_scene.addLight(id, parent, a, b, int(type), c, d, g, t.data()); });
}

void kvnExternalRenderReceiver::assureEntityConnected(const char* child, const char* parent)
{
  runOnMainWindowThread(
    [this, child = latin1(child), parent = latin1(parent)] { m_scene.assureEntityConnected(child, parent); });
}

// ---------------------------------------------------------------------------
// Transactions, save, exit

void kvnExternalRenderReceiver::onBeginTransaction(const char* name)
{
  // The name is kept as a std::string, so c_str() still points to valid text when the queued call
  // runs. Base class and scene are both told inside the call, in step with the scene messages
  // around it.
  runOnMainWindowThread([this, name = std::string(name ? name : "")] {
    RenderLinkReceiver::onBeginTransaction(name.c_str());
    m_scene.beginTransaction();
  });
}

void kvnExternalRenderReceiver::onEndTransaction(bool abort)
{
  runOnMainWindowThread([this, abort] {
    // An end without a begin is ignored for both. The depth is tested inside the queued call, when
    // the begins sent before it have already run.
    if (m_scene.transactionDepth() < 1)
      return;
    RenderLinkReceiver::onEndTransaction(abort);
    m_scene.endTransaction(abort);
  });
}

void kvnExternalRenderReceiver::onExitRequest()
{
  // Goes through the queue, so the messages received before the exit request are handled first.
  runOnMainWindowThread([] { QCoreApplication::exit(0); });
}

void kvnExternalRenderReceiver::onSaveRequest()
{
  runOnMainWindowThread([this] {
    m_scene.saveProject();
    notifyRenderSessionSaved();
  });
}

// ---------------------------------------------------------------------------
// What the program does not offer: answered as failed where the host waits.

void kvnExternalRenderReceiver::addFile(const wchar_t*, bool, bool, const char* requestId)
{
  // Answered directly on the calling thread, without the queue, as no part of the drawing is
  // involved: progress 100 first, then completion with failure.
  notifyLoadProgress(requestId, 100);
  notifyLoadCompled(requestId, false);
}

void kvnExternalRenderReceiver::setFileTransform(const char*, const float*) {}
void kvnExternalRenderReceiver::setFileVisible(const char*, bool) {}
void kvnExternalRenderReceiver::setNavigationType(int) {}
void kvnExternalRenderReceiver::setRenderPaused(bool) {}
void kvnExternalRenderReceiver::sendInputEvent(const BVInputEvent*) {}
void kvnExternalRenderReceiver::takePicture(const wchar_t*, int, int) {}
void kvnExternalRenderReceiver::enableVR(bool) {}

void kvnExternalRenderReceiver::mountExternalPak(const wchar_t* path)
{
  notifyMountPak(path, false);
}

void kvnExternalRenderReceiver::enumExternalContents() {}

void kvnExternalRenderReceiver::setNavigationSpeed(int speed)
{
  runOnMainWindowThread([this, speed] { m_scene.setNavigationSpeed(speed); });
}

void kvnExternalRenderReceiver::sendConsoleCommand(const char* command)
{
  runOnMainWindowThread([this, text = latin1(command)] { m_scene.consoleCommand(text); });
}

void* kvnExternalRenderReceiver::getWindowHandle()
{
  // Asks for the window id, which has to happen on the GUI thread because winId() may create the
  // native window.
  auto handle = [] {
    IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
    QMainWindow* window = app ? app->mainWindow() : nullptr;
    return window ? reinterpret_cast<void*>(quintptr(window->winId())) : nullptr;
  };
  if (isOnMainWindowThread())
    return handle();
  // The promise is shared with the closure, so it still exists if this function gives up waiting
  // before the call has run.
  auto answer = std::make_shared<std::promise<void*>>();
  std::future<void*> result = answer->get_future();
  runOnMainWindowThread([answer, handle] { answer->set_value(handle()); });
  // Waits in steps of 50 ms instead of without limit: a call dropped at closing would not fulfil
  // the promise, and the flag ends the wait within about one step.
  while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
    if (m_closing)
      return nullptr;
  return result.get();
}

// ---------------------------------------------------------------------------
// The process-wide receiver

kvnRemoteStart startRemoteRenderReceiver(const QString& queueIdText)
{
  if (queueIdText.isEmpty())
    return kvnRemoteStart::NoQueue;
  int queueId = 0;
  // Checked before the old receiver is deleted, so a bad queue id leaves a running receiver as it
  // is.
  if (!kvnParseQueueId(queueIdText, queueId))
  {
    std::fprintf(stderr, "The queue id \"%s\" of /remote: is not a positive number; remote mode does not start.\n",
                 qUtf8Printable(queueIdText));
    return kvnRemoteStart::BadQueue;
  }
  // The old receiver goes first; its destructor closes its link before the new one is made.
  deleteRemoteRenderReceiver();
  IkvnProjectManager* projects = getProjectManager();
  const QString session = projects ? projects->projectPathFor(QString(), 0, nullptr) : QString();
  g_receiver = new kvnExternalRenderReceiver(session, queueId);
  if (IkvnViewSystem* views = getViewSystem())
    if (IkvnView* view = views->activeView())
    {
      view->setViewName(QStringLiteral("3D"));
      view->setRepresentationType(2, 0);
    }
  // The timer outlives a receiver and is used again at the next start, so its signal is connected
  // once and a tick does not arrive twice.
  if (!g_watch)
  {
    g_watch = new QTimer(QCoreApplication::instance());
    QObject::connect(g_watch.data(), &QTimer::timeout, g_watch.data(), &remoteReceiverTimerTick);
  }
  g_watch->start(1000);
  return kvnRemoteStart::Started;
}

void deleteRemoteRenderReceiver()
{
  // Stopped before the receiver is deleted, so no further ticks are due; start() sets it going
  // again.
  if (g_watch)
    g_watch->stop();
  delete g_receiver;
  g_receiver = nullptr;
}

void remoteReceiverTimerTick()
{
  // Goes through the global pointer and not a captured receiver, so a tick without a receiver does
  // nothing.
  if (g_receiver)
    g_receiver->timerTick();
}
