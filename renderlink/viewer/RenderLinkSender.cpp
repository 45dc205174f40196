/*
 * Starts a viewer program, packs scene operations into named binary messages for it, and turns its
 * replies into callbacks. Most operations first ask canSend(), which needs a running channel, a
 * viewer that has announced itself and, where its process is watched, one that is still alive.
 * Incoming messages enter through onMessage(), which picks a handler by kind; the handler reads
 * the payload, checks it and only then acts. Requests that expect an answer store their callback
 * under an id or path before sending, and the reply looks it up again. Material maps are the
 * exception: their reply carries no sender, so a process-wide registry finds the one that asked
 * last.
 */
#include "RenderLinkSender.h"
#include "kvnSafeRemoval.h"

#include <QDebug>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <future>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

using M = RenderLinkMessages;

namespace
{
// Map suffixes in the order of the "MATMAPS" payload.
const char* const kMapSuffixes[7] = {"_diffuse.jpg", "_alpha.jpg",  "_emission.jpg", "_normal.jpg",
                                     "_specular.jpg", "_glossy.jpg", "_ao.jpg"};
// The positions of the emission and ambient-occlusion maps, which a cache may lack.
constexpr int kEmission = 2;
constexpr int kAmbientOcclusion = 6;

// Guards the asset callback below, which belongs to the process and not to one sender: whichever
// sender sets it last replaces it for all of them.
std::mutex g_assetLock;
RenderLinkSender::AssetCallback g_assetCallback;

// The noreturn mark lets a method with a result, such as isPaused(), end in this call without a
// return statement.
[[noreturn]] void notImplemented()
{
  throw std::runtime_error("not implemented");
}

// Takes the callback of a key out of its map (under the lock): it is called at most once.
template <typename Callback>
Callback takePending(std::mutex& lock, QHash<QString, Callback>& pending, const QString& key, bool& known)
{
  // The lock covers only the lookup and removal. The caller runs the callback after it is
  // released, so a callback may start a new request, which takes the same lock. The known flag
  // tells a key that was never stored from one stored with an empty callback; both give back an
  // empty Callback.
  std::lock_guard<std::mutex> guard(lock);
  known = pending.contains(key);
  return known ? pending.take(key) : Callback();
}

std::string utf8(const QString& text)
{
  return text.toStdString();
}

// Returns a descriptor that stays tied to this one process even if its number is used again later,
// or -1 where the system cannot give one; checkViewerProcess() then falls back to a signal test.
int openPidFd(qint64 pid)
{
#ifdef SYS_pidfd_open
  return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
  (void)pid;
  return -1;
#endif
}
} // namespace

// The senders that exist, so that a material-map reply, which carries no
// sender, goes out through the one that asked, and never through one that is gone.
struct RenderLinkSenderRegistry
{
  // Guards live() and target(), which hand out bare references: hold it for as long as either is
  // used. add() and remove() take it themselves, and it is not recursive, so calling them with it
  // held would deadlock.
  static std::mutex& lock()
  {
    static std::mutex registryLock;
    return registryLock;
  }
  static std::unordered_map<uint64_t, RenderLinkSender*>& live()
  {
    static std::unordered_map<uint64_t, RenderLinkSender*> senders;
    return senders;
  }
  // The id of the sender that asked for maps last, or 0 for none. Ids start at 1, so looking up 0
  // in live() finds nothing.
  static uint64_t& target()
  {
    static uint64_t id = 0;
    return id;
  }
  // Ids count up and are not handed out twice. A late reply therefore cannot reach a new sender
  // that happens to sit at the address of a destroyed one, as it could if the pointer itself were
  // remembered.
  static uint64_t add(RenderLinkSender* sender)
  {
    static uint64_t next = 0;
    std::lock_guard<std::mutex> guard(lock());
    live()[++next] = sender;
    return next;
  }
  static void remove(uint64_t id)
  {
    std::lock_guard<std::mutex> guard(lock());
    live().erase(id);
    if (target() == id)
      target() = 0;
  }
};

// The base receives this sender as its observer before the members exist, so run() comes last,
// once the process object, its connection and the registry entry are in place. A null session path
// becomes an empty one.
RenderLinkSender::RenderLinkSender(const wchar_t* sessionPath, MaterialMapsGenerator generator, int queueId)
  : BVInterProcessMessagesManager(this, queueId, kSendTimeoutSeconds)
  , BVLoggingMessagesObserver("Sender")
  , m_sessionPath(sessionPath ? sessionPath : L"")
  , m_generator(generator)
  , m_renderProcess(new QProcess)
{
  QObject::connect(m_renderProcess.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                   [this](int exitCode, QProcess::ExitStatus) { onRenderProcessExit(exitCode); });
  m_registryId = RenderLinkSenderRegistry::add(this);
  run();
}

RenderLinkSender::~RenderLinkSender()
{
  closeSender();
}

// Order matters here. Leaving the registry comes first: it waits for a map reply that is being
// sent through this sender and keeps later ones from finding it. Then the channel is shut down,
// and last the process descriptor is closed. A second call returns at once, so the destructor may
// follow an earlier explicit call.
void RenderLinkSender::closeSender()
{
  if (m_closed)
    return;
  m_closed = true;
  RenderLinkSenderRegistry::remove(m_registryId);
  shutdown();
  std::lock_guard<std::mutex> guard(m_viewerLock);
  if (m_viewerPidFd >= 0)
    ::close(m_viewerPidFd);
  m_viewerPidFd = -1;
}

// ---------------------------------------------------------------------------
// State and guards

void RenderLinkSender::onRenderProcessExit(int)
{
  m_processExited = true;
}

bool RenderLinkSender::isViewerStarted()
{
  checkViewerProcess();
  return m_viewerStarted;
}

bool RenderLinkSender::isServerRunning()
{
  return running;
}

// A viewer started detached leaves the QProcess state at NotRunning, so for it the answer rests on
// m_processExited, which startViewer() clears and checkViewerProcess() sets again.
bool RenderLinkSender::isProcessRunning()
{
  checkViewerProcess();
  const QProcess::ProcessState state = m_renderProcess->state();
  return state != QProcess::NotRunning || !m_processExited;
}

// The two cheap tests come first and spare the system call when nothing can be sent anyway.
// checkViewerProcess() may clear m_viewerStarted, which is why the flag is read again afterwards
// and not assumed to be still true.
bool RenderLinkSender::canSend()
{
  if (!m_viewerStarted || !running)
    return false;
  checkViewerProcess();
  return m_viewerStarted;
}

// Replaces the watched process and closes the descriptor of the one before, so at most one is
// open. A pid of 0 or less leaves nothing to watch.
void RenderLinkSender::watchViewer(qint64 pid)
{
  std::lock_guard<std::mutex> guard(m_viewerLock);
  if (m_viewerPidFd >= 0)
    ::close(m_viewerPidFd);
  m_viewerPid = pid;
  m_viewerPidFd = pid > 0 ? openPidFd(pid) : -1;
}

// Notices a viewer that ended without sending its exit message. It does not block, so it can run
// before each send. It takes m_viewerLock, which is not recursive: do not call it with that lock
// held.
void RenderLinkSender::checkViewerProcess()
{
  if (m_viewerPid <= 0)
    return;
  std::lock_guard<std::mutex> guard(m_viewerLock);
  // Read again under the lock, because another thread may have recorded the end, or begun to watch
  // another process, since the test above.
  const qint64 pid = m_viewerPid;
  if (pid <= 0)
    return;
  bool ended = false;
  // A process descriptor becomes readable when its process ends, and the zero timeout makes poll()
  // a mere question. Without a descriptor, signal 0 tests for existence and delivers nothing. Only
  // ESRCH counts as ended: a failure such as EPERM means that the process exists but may not be
  // signalled.
  if (m_viewerPidFd >= 0)
  {
    pollfd watch{m_viewerPidFd, POLLIN, 0};
    ended = ::poll(&watch, 1, 0) > 0;
  }
  else
    ended = ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
  if (!ended)
    return;
  if (m_viewerPidFd >= 0)
    ::close(m_viewerPidFd);
  m_viewerPidFd = -1;
  // With the pid at 0 later calls return at their first test, so the end of a process is recorded
  // and logged once, and onRenderInit() is free to watch the next viewer.
  m_viewerPid = 0;
  m_viewerStarted = false;
  m_processExited = true;
  qDebug().noquote() << "The viewer process" << pid << "has ended";
}

void RenderLinkSender::send(const char* name, const std::vector<char>& payload)
{
  sendMessage(name, payload.data(), int(payload.size()));
}

// ---------------------------------------------------------------------------
// Starting the viewer

void RenderLinkSender::startViewer(const QStringList& arguments, const wchar_t* exe, bool withResult)
{
  // Only one viewer at a time: while one counts as running, the call logs this and changes
  // nothing. The withResult argument affects only the log line at the end.
  if (isProcessRunning())
  {
    qDebug() << "Process already running...";
    return;
  }
  const QString program = QString::fromWCharArray(exe ? exe : L"");
  m_renderProcess->setProgram(program);
  m_renderProcess->setArguments(arguments);
  m_renderProcess->setWorkingDirectory(QString::fromStdWString(m_sessionPath));
  // A detached viewer is adopted by another process at once: tell it its starter.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Set on a copy of this process's environment, so the variable reaches the viewer and is not
  // added to our own.
  environment.insert(QStringLiteral("KVN_PARENT_PID"), QString::number(::getpid()));
  m_renderProcess->setProcessEnvironment(environment);
  qint64 pid = 0;
  // An empty program name, which is also what a null exe becomes, is never handed to QProcess and
  // counts as not started.
  const bool started = !program.isEmpty() && m_renderProcess->startDetached(&pid);
  if (started && QFileInfo::exists(program))
  {
    // Cleared before the watch begins. In the other order a viewer that ends at once could be
    // noticed by another thread first, and this line would then overwrite its "exited" with
    // "running", with no watched pid left to correct it.
    m_processExited = false;
    watchViewer(pid);
  }
  if (withResult)
    qDebug().noquote().nospace() << "startRender " << (started ? "true" : "false");
  else
    qDebug() << "startRender";
}

// The queue id comes first, so that the viewer can find the channel; the options follow. For queue
// 5, a 1280 by 720 picture at 0,0 and vr set, the arguments are: 5 -vr -ResX=1280 -ResY=720
// -WinX=0 -WinY=0.
void RenderLinkSender::startRender(const wchar_t* exe, int winX, int winY, int resX, int resY, bool vr)
{
  QStringList arguments{QString::number(queueId())};
  if (vr)
    arguments << QStringLiteral("-vr");
  arguments << QStringLiteral("-ResX=%1").arg(resX) << QStringLiteral("-ResY=%1").arg(resY)
            << QStringLiteral("-WinX=%1").arg(winX) << QStringLiteral("-WinY=%1").arg(winY);
  startViewer(arguments, exe, true);
}

// Mind the sense of the flag: false adds "-vr", true passes the queue id alone. Size and position
// are left to the viewer.
void RenderLinkSender::startRender(const wchar_t* exe, bool flag)
{
  QStringList arguments{QString::number(queueId())};
  if (!flag)
    arguments << QStringLiteral("-vr");
  startViewer(arguments, exe, false);
}

// Only asks. m_viewerStarted stays set until the viewer answers with its own exit message, see
// onRenderExit(), or its process is seen to have ended.
void RenderLinkSender::requestRenderExit()
{
  if (!isViewerStarted())
  {
    qDebug() << "unable to send exit message. render process not running";
    return;
  }
  sendMessage(M::kExit, "EXIT", 4);
  qDebug() << "requestRenderExit";
}

void RenderLinkSender::requestSaveData()
{
  if (!isViewerStarted())
  {
    qDebug() << "unable to send save message. render process not running";
    return;
  }
  sendMessage(M::kSave, "SAVE", 4);
  qDebug() << "requestSaveData";
}

// ---------------------------------------------------------------------------
// Scene, camera, sun

void RenderLinkSender::setCamera(float p1, float p2, float p3, float p4, float p5, float p6, float p7, float p8,
                                 float p9, bool firstFlag, bool secondFlag, float q1, float q2, float q3, float q4,
                                 const char* text)
{
  if (!canSend())
    return;
  // Payloads have no field names, so the order of the writes is the format: nine floats, two
  // flags, four floats, then the text. The reading side must take the fields in the same order and
  // with the same types; this holds for every Writer block below.
  send(M::kSetCamera, M::Writer::build([&](M::Writer& w) {
         for (float p : {p1, p2, p3, p4, p5, p6, p7, p8, p9})
           w.real(p);
         w.flag(firstFlag);
         w.flag(secondFlag);
         for (float q : {q1, q2, q3, q4})
           w.real(q);
         w.text(text);
       }));
}

void RenderLinkSender::setSunByPos(int north, float azimuth, float elevation)
{
  if (!canSend())
    return;
  send(M::kSetSunByPos, M::Writer::build([&](M::Writer& w) {
         w.int32(north);
         w.real(azimuth);
         w.real(elevation);
       }));
}

void RenderLinkSender::setSunByTime(float latitude, float longitude, float north, int time)
{
  if (!canSend())
    return;
  send(M::kSetSunByTime, M::Writer::build([&](M::Writer& w) {
         w.real(latitude);
         w.real(longitude);
         w.real(north);
         w.int32(time);
       }));
}

void RenderLinkSender::setToneMapper(float a, float b, float c, bool d, float e)
{
  if (!canSend())
    return;
  send(M::kSetToneMap, M::Writer::build([&](M::Writer& w) {
         w.real(a);
         w.real(b);
         w.real(c);
         w.flag(d);
         w.real(e);
       }));
}

// Tells the viewer first, then deletes the map files cached for the entity if its id contains
// "DbMaterial" anywhere. If the viewer cannot take the message, the method returns before touching
// a file.
void RenderLinkSender::removeEntity(const char* id, const char* parent, bool first, bool second)
{
  if (!canSend())
    return;
  send(M::kRemoveEntity, M::Writer::build([&](M::Writer& w) {
         w.text(id);
         w.text(parent);
         w.flag(first);
         w.flag(second);
       }));
  const std::string entity = id ? id : "";
  if (entity.find("DbMaterial") == std::string::npos)
    return;
  // The id becomes part of a file name that is deleted below, so it has to pass the same test as
  // the names for which maps are made.
  if (!isSafeMapName(entity))
  {
    qDebug().noquote() << "Cached maps are not removed for an unsafe id:" << QString::fromStdString(entity);
    return;
  }
  for (int i = 0; i < 7; ++i)
  {
    const QString path = mapPath(entity, i);
    if (QFile::exists(path))
      kvnRemoveFile(path);
  }
}

void RenderLinkSender::removeEntityMeshes(const char* id)
{
  if (!canSend())
    return;
  send(M::kRemoveMeshes, M::Writer::build([&](M::Writer& w) { w.text(id); }));
}

void RenderLinkSender::clearSession()
{
  if (!canSend())
    return;
  sendMessage(M::kClearSession, "", 0);
  qDebug() << "clearSession";
}

void RenderLinkSender::addMesh(const char* id, const char* parent, const char* third, const float* positions,
                               const float* normals, const float* uv0, const float* uv1, const bool* flags,
                               const int* faceCorners, int faceCount, int vertexCount, const char* material,
                               const char* second)
{
  if (!canSend())
    return;
  // Negative counts become 0, and the 64-bit type keeps the products below from overflowing: 3 *
  // 1,000,000,000 does not fit in 32 bits. For 4 vertices the arrays hold 12 positions, 12
  // normals, 8 values for each uv set and 4 flags. faceCount is the number of ints read from
  // faceCorners, not multiplied by anything.
  const int64_t v = std::max(0, vertexCount);
  const int64_t f = std::max(0, faceCount);
  send(M::kAddMesh, M::Writer::build([&](M::Writer& w) {
         w.text(id);
         w.text(parent);
         w.text(third);
         w.floats(positions, 3 * v);
         w.floats(normals, 3 * v);
         w.floats(uv0, 2 * v);
         w.floats(uv1, 2 * v);
         w.bools(flags, v);
         w.ints(faceCorners, f);
         w.int32(int32_t(f));
         w.text(material);
         w.text(second);
       }));
}

void RenderLinkSender::addGroup(const char* id, const char* parent, const char* third, const float* transform,
                                const char* key)
{
  if (!canSend())
    return;
  send(M::kAddGroup, M::Writer::build([&](M::Writer& w) {
         w.text(id);
         w.text(parent);
         w.text(third);
         w.transform(transform);
         w.text(key);
       }));
}

void RenderLinkSender::addInstance(const char* id, const char* parent, const char* component, const char* asset,
                                   const float* transform, const char* key)
{
  if (!canSend())
    return;
  send(M::kAddInstance, M::Writer::build([&](M::Writer& w) {
         w.text(id);
         w.text(parent);
         w.text(component);
         w.text(asset);
         w.transform(transform);
         w.text(key);
       }));
}

void RenderLinkSender::spawnInstances(const char* id, const char* parent, const char* component, const char* asset,
                                      int count, const float* transforms, const char* key)
{
  // Tested before canSend(), so a negative count is reported even when no viewer is there.
  if (count < 0)
  {
    qDebug() << "spawnInstances with a negative count is refused:" << count;
    return;
  }
  if (!canSend())
    return;
  send(M::kSpawnInstances, M::Writer::build([&](M::Writer& w) {
         w.text(id);
         w.text(parent);
         w.text(component);
         w.text(asset);
         // The key travels before the count and the matrices, although it is the last parameter.
         w.text(key);
         // A null array is announced as 0 instances whatever count says. Each instance has a
         // matrix of 16 floats, so 3 instances send 48; the product is 64-bit because 16 *
         // 200,000,000 would overflow an int.
         w.int32(transforms ? count : 0);
         w.floats(transforms, 16 * int64_t(count));
       }));
}

void RenderLinkSender::addComponentDef(const char* id, const char* second, bool flag, const char* fourth)
{
  if (!canSend())
    return;
  send(M::kAddComponent, M::Writer::build([&](M::Writer& w) {
         w.text(id);
         w.text(second);
         w.flag(flag);
         w.text(fourth);
       }));
}

void RenderLinkSender::addMaterial(const char* id, const char* second, const char* third, int colour, float opacity,
                                   const char* sixth, const char* seventh)
{
  if (!canSend())
    return;
  send(M::kAddMaterial, M::Writer::build([&](M::Writer& w) {
         w.text(id);
         w.text(second);
         w.text(third);
         w.int32(colour);
         w.real(opacity);
         w.text(sixth);
         w.text(seventh);
       }));
}

void RenderLinkSender::beginTransaction(const char* name)
{
  sendMessage(M::kBeginTransaction, name ? name : "", name ? int(std::strlen(name)) : 0);
}

// The payload alone tells the two endings apart: "ABORT" gives the transaction up, an empty one
// completes it.
void RenderLinkSender::endTransaction(bool abort)
{
  if (abort)
    sendMessage(M::kEndTransaction, "ABORT", 5);
  else
    sendMessage(M::kEndTransaction, "", 0);
}

void RenderLinkSender::onRenderInit()
{
  // From here on canSend() can succeed; before this message the guarded operations return without
  // sending.
  m_viewerStarted = true;
  // A viewer that somebody else started is watched from the channel's side.
  if (m_viewerPid <= 0)
  {
    // A pid recorded by startViewer() is kept. If the channel knows no peer either, nothing is
    // watched, and only the viewer's own exit message clears m_viewerStarted.
    const int peer = peerProcessId();
    if (peer > 0)
      watchViewer(peer);
  }
  qDebug() << "onRemoteRenderInit";
}

// The viewer has said goodbye, but its process may still be closing down. m_processExited is
// therefore left alone and follows when the process itself is seen to end.
void RenderLinkSender::onRenderExit()
{
  m_viewerStarted = false;
  qDebug() << "onRemoteRenderExit";
}

void RenderLinkSender::onRenderDataSaved()
{
  qDebug() << "onRenderSave";
}

void RenderLinkSender::sendInputEvent(BVInputEvent event)
{
  send(M::kInputEvent, M::Writer::build([&](M::Writer& w) {
         for (int32_t word : event.words)
           w.int32(word);
       }));
}

void RenderLinkSender::addFile(const wchar_t*, bool, bool, LoadModelCallback, LoadModelProgressCallback)
{
  notImplemented();
}

void RenderLinkSender::setFileTransform(const char* id, const float* transform)
{
  if (!canSend())
    return;
  send(M::kSetFileTransform, M::Writer::build([&](M::Writer& w) {
         w.text(id);
         w.transform(transform);
       }));
}

void RenderLinkSender::setFileVisible(const char* id, bool visible)
{
  if (!canSend())
    return;
  send(M::kSetFileVisible, M::Writer::build([&](M::Writer& w) {
         w.text(id);
         w.flag(visible);
       }));
}

void RenderLinkSender::placeAsset(const wchar_t* path, bool first, bool second, LoadModelCallback loaded)
{
  if (!canSend())
    return;
  // A fresh id for each call lets several loads run at once, even of the same path, with each
  // reply reaching its own callback.
  const QString requestId = QUuid::createUuid().toString(QUuid::WithBraces);
  {
    // Stored before the message goes out, because the reply may be handled on another thread
    // before send() returns. It also comes after canSend(), so that no entry is left behind for a
    // request that was not made.
    std::lock_guard<std::mutex> guard(m_pendingLock);
    m_loadModel.insert(requestId, loaded);
  }
  // wchar_t is 32 bits wide on Linux, while wide text travels as UTF-16, hence the conversion.
  const std::u16string widePath = M::toUtf16(path);
  send(M::kAddFile, M::Writer::build([&](M::Writer& w) {
         w.text(utf8(requestId));
         w.wideText(widePath);
         w.flag(first);
         w.flag(second);
       }));
}

void RenderLinkSender::setAssetTransform(const char* id, const float* transform)
{
  // The qualified name selects this class's own version, even where a subclass overrides
  // setFileTransform(). setAssetVisible() does the same.
  RenderLinkSender::setFileTransform(id, transform);
}

void RenderLinkSender::setAssetVisible(const char* id, bool visible)
{
  RenderLinkSender::setFileVisible(id, visible);
}

void RenderLinkSender::getWindowHandle(GetHandleCallback callback)
{
  if (!canSend())
    return;
  const QString requestId = QUuid::createUuid().toString(QUuid::WithBraces);
  {
    // Same order as in placeAsset(): test, store, send.
    std::lock_guard<std::mutex> guard(m_pendingLock);
    m_getHandle.insert(requestId, callback);
  }
  send(M::kGetHandle, M::Writer::build([&](M::Writer& w) { w.text(utf8(requestId)); }));
}

void RenderLinkSender::setNavigationSpeed(int)
{
  notImplemented();
}

void RenderLinkSender::enableVR(bool)
{
  notImplemented();
}

void RenderLinkSender::setRenderPaused(bool paused)
{
  // Only a change is sent. With m_paused at false, the calls true, true, false send two messages.
  // The state is updated after the send, so a call made without a viewer does not count as done.
  if (!canSend() || paused == m_paused)
    return;
  send(M::kSetPause, M::Writer::build([&](M::Writer& w) { w.flag(paused); }));
  m_paused = paused;
}

bool RenderLinkSender::isPaused()
{
  notImplemented();
}

void RenderLinkSender::setNavigationType(UnrealNavigationType type)
{
  if (!canSend())
    return;
  send(M::kSetNavigationType, M::Writer::build([&](M::Writer& w) { w.int32(int32_t(type)); }));
}

void RenderLinkSender::takePicture(const wchar_t* path, int first, int second)
{
  if (!canSend())
    return;
  const std::u16string widePath = M::toUtf16(path);
  send(M::kTakePicture, M::Writer::build([&](M::Writer& w) {
         w.wideText(widePath);
         w.int32(first);
         w.int32(second);
       }));
}

void RenderLinkSender::addLight(const char* id, const char* parent, float a, int b, LightType type, float c, float d,
                                float e, float f, bool g, float h, const wchar_t* text, const float* transform,
                                bool k)
{
  const std::u16string wide = M::toUtf16(text);
  send(M::kAddLight, M::Writer::build([&](M::Writer& w) {
         w.text(id);
         w.text(parent);
         w.real(a);
         w.int32(b);
         w.int32(int32_t(type));
         w.real(c);
         w.real(d);
         w.real(e);
         w.real(f);
         w.flag(g);
         w.real(h);
         // The last parameter goes ahead of the text and the transform in the payload.
         w.flag(k);
         w.wideText(wide);
         w.transform(transform);
       }));
}

void RenderLinkSender::mountExternalPak(const wchar_t* path, MountAssetCallback callback)
{
  const std::u16string widePath = M::toUtf16(path);
  {
    std::lock_guard<std::mutex> guard(m_pendingLock);
    // The path itself is the key, since the reply repeats it. Asking again for the same path
    // before the reply arrives replaces the earlier callback.
    m_mountAsset.insert(QString::fromStdU16String(widePath), callback);
  }
  send(M::kMountPak, M::Writer::build([&](M::Writer& w) { w.wideText(widePath); }));
}

void RenderLinkSender::enumExternalContents(AssetCallback callback)
{
  {
    // Stored before the request, since names may come back at once. It is not taken out on use as
    // other callbacks are, because the viewer answers with one message per name.
    std::lock_guard<std::mutex> guard(g_assetLock);
    g_assetCallback = callback;
  }
  sendMessage(M::kListAssets, "\x01", 1);
}

void RenderLinkSender::sendConsoleCommand(const QString& command)
{
  send(M::kExecCommand, M::Writer::build([&](M::Writer& w) { w.text(utf8(command)); }));
}

void RenderLinkSender::assureEntityConnected(const QString& child, const QString& parent)
{
  send(M::kConnectEntity, M::Writer::build([&](M::Writer& w) {
         w.text(utf8(child));
         w.text(utf8(parent));
       }));
}

void RenderLinkSender::setEntityCustomMethod(const char*, const QString&)
{
  notImplemented();
}

// ---------------------------------------------------------------------------
// Material maps

bool RenderLinkSender::isSafeMapName(const std::string& name)
{
  // Without a separator the only ".." segment is the whole name.
  if (name == "..")
    return false;
  // The name is put straight behind the session path, so a '/' would move the file to another
  // folder. The cast matters where char is signed: the bytes of a UTF-8 letter, such as 0xC3 0xA9,
  // would otherwise be negative and look like control characters. An empty name passes.
  for (const char c : name)
    if (c == '/' || uint8_t(c) < 0x20 || c == 0x7f)
      return false;
  return true;
}

// No separator is inserted, so the session path has to end with its own. With "/s/" and
// "DbMaterial7", position 3 gives "/s/DbMaterial7_normal.jpg".
QString RenderLinkSender::mapPath(const std::string& name, int position) const
{
  return QString::fromStdWString(m_sessionPath) + QString::fromStdString(name) +
         QLatin1String(kMapSuffixes[position]);
}

void RenderLinkSender::generateMaterialMaps(const char* name, int first, int second, int third, int fourth,
                                            float value, MaterialQualityType quality, MaterialImageFormat format,
                                            bool firstFlag, bool secondFlag)
{
  {
    // Marks this sender as the one to answer. The block ends the lock before anything else runs,
    // because replyMaterialMaps(), which may be called from this very method, takes it again.
    std::lock_guard<std::mutex> guard(RenderLinkSenderRegistry::lock());
    RenderLinkSenderRegistry::target() = m_registryId;
  }
  if (!canSend())
    return;
  const std::string material = name ? name : "";
  if (!isSafeMapName(material))
  {
    qDebug().noquote() << "Maps are not made for an unsafe material name:" << QString::fromStdString(material);
    return;
  }
  QString paths[7];
  bool cached = true;
  for (int i = 0; i < 7; ++i)
  {
    paths[i] = mapPath(material, i);
    const bool exists = QFile::exists(paths[i]);
    // These two maps may be missing: the path is emptied and the cache still counts as complete.
    // Any of the other five missing sends the whole set to the generator, even if the rest exist.
    if (!exists && (i == kEmission || i == kAmbientOcclusion))
      paths[i].clear();
    else if (!exists)
      cached = false;
  }
  if (cached)
  {
    std::wstring wide[7];
    for (int i = 0; i < 7; ++i)
      wide[i] = paths[i].toStdWString();
    replyMaterialMaps(material.c_str(), true, wide[0].c_str(), wide[1].c_str(), wide[2].c_str(), wide[3].c_str(),
                      wide[4].c_str(), wide[5].c_str(), wide[6].c_str());
    return;
  }
  if (!m_generator)
  {
    qDebug().noquote() << "No map generator: maps for material" << QString::fromStdString(material)
                       << "are not made";
    return;
  }
  // The reply goes in as a plain function pointer, which cannot carry this object; that is why the
  // target id was set above.
  m_generator(first, second, material.c_str(), &RenderLinkSender::replyMaterialMaps, third, fourth, double(value),
              quality, format, firstFlag, secondFlag);
}

void RenderLinkSender::replyMaterialMaps(const char* name, bool success, const wchar_t* diffuse, const wchar_t* alpha,
                                         const wchar_t* emission, const wchar_t* normal, const wchar_t* specular,
                                         const wchar_t* glossy, const wchar_t* ambientOcclusion)
{
  // A failure is only logged here; the viewer gets no message about it.
  if (!success)
  {
    qDebug().noquote() << "Unable to create maps for material " + QString::fromUtf8(name ? name : "");
    return;
  }
  const wchar_t* const paths[7] = {diffuse, alpha, emission, normal, specular, glossy, ambientOcclusion};
  // Held while sending: a sender is not destroyed halfway through its reply.
  std::lock_guard<std::mutex> guard(RenderLinkSenderRegistry::lock());
  // Looked up by id and not by a kept pointer, so a sender that has left the registry is simply
  // not found. sendMaterialMaps() takes m_viewerLock while this lock is held, so code that holds
  // m_viewerLock must not ask for the registry lock.
  const auto found = RenderLinkSenderRegistry::live().find(RenderLinkSenderRegistry::target());
  if (found == RenderLinkSenderRegistry::live().end())
  {
    qDebug().noquote() << "Maps of material" << QString::fromUtf8(name ? name : "")
                       << "are dropped: the sender that asked is gone";
    return;
  }
  found->second->sendMaterialMaps(name, paths);
}

void RenderLinkSender::sendMaterialMaps(const char* name, const wchar_t* const paths[7])
{
  if (!canSend())
    return;
  std::u16string wide[7];
  for (int i = 0; i < 7; ++i)
    wide[i] = M::toUtf16(paths[i]);
  send(M::kMaterialMaps, M::Writer::build([&](M::Writer& w) {
         w.text(name);
         for (const std::u16string& path : wide)
           w.wideText(path);
       }));
}

// ---------------------------------------------------------------------------
// Replies

void RenderLinkSender::dropMalformed(const char* name, const std::string& reason)
{
  // The handlers call this before they look up a callback, so a malformed reply leaves the pending
  // entry where it was.
  onError(M::kMalformedMessage, (std::string("malformed ") + name + " dropped: " + reason).c_str());
}

void RenderLinkSender::readGenerateMaps(const char* data, int length)
{
  M::Reader r(data, length);
  // The fields are all read first and r.ok() is tested once afterwards; no value is used before
  // that test. The other handlers follow the same pattern.
  int settings[4];
  for (int& setting : settings)
    setting = r.int32();
  const float value = r.real();
  const MaterialQualityType quality = MaterialQualityType(r.int32());
  const MaterialImageFormat format = MaterialImageFormat(r.int32());
  const std::string material = r.text();
  const bool cut = r.lastTextCut();
  const bool firstFlag = r.flag();
  const bool secondFlag = r.flag();
  if (!r.ok())
    return dropMalformed(M::kGenerateMaps, r.error());
  // A NUL inside the name hides the rest of it.
  if (cut || !isSafeMapName(material))
  {
    qDebug().noquote() << "Maps are not made for an unsafe material name:" << QString::fromStdString(material);
    return;
  }
  // The generator runs on a worker task; the next message waits for it.
  std::async(std::launch::async, [&] {
    // Exceptions are caught inside the task because wait() does not rethrow them; one that slipped
    // out would vanish in the future without a log line. Capturing the locals by reference works
    // since wait() returns before they go out of scope.
    try
    {
      generateMaterialMaps(material.c_str(), settings[0], settings[1], settings[2], settings[3], value, quality,
                           format, firstFlag, secondFlag);
    }
    catch (const std::exception& error)
    {
      qDebug() << "Material maps ended:" << error.what();
    }
  }).wait();
}

void RenderLinkSender::onModelLoaded(const char* data, int length)
{
  M::Reader r(data, length);
  const std::string id = r.text();
  const bool success = r.flag();
  if (!r.ok())
    return dropMalformed(M::kModelLoaded, r.error());
  const QString key = QString::fromStdString(id);
  bool known = false;
  const LoadModelCallback callback = takePending(m_pendingLock, m_loadModel, key, known);
  bool hadProgress = false;
  // The load is over, so its progress entry goes too, whatever the result was. Whether there was
  // one makes no difference.
  takePending(m_pendingLock, m_loadProgress, key, hadProgress);
  // Runs on the thread that called onMessage(), without m_pendingLock. A request stored with an
  // empty callback is known and passes silently; only an id that was not pending is logged.
  if (callback)
    callback(id.c_str(), success);
  else if (!known)
    qDebug().noquote() << "Reply for an unknown request:" << key;
  qDebug() << "Sender onModelLoaded";
}

void RenderLinkSender::onModelLoadingProgress(const char* data, int length)
{
  M::Reader r(data, length);
  const std::string id = r.text();
  const int progress = r.int32();
  if (!r.ok())
    return dropMalformed(M::kLoadProgress, r.error());
  LoadModelProgressCallback callback;
  {
    std::lock_guard<std::mutex> guard(m_pendingLock);
    // Copied and left in place, because a load can report progress many times; onModelLoaded()
    // removes it. value() gives an empty callback for an unknown id, which is then ignored without
    // a log line.
    callback = m_loadProgress.value(QString::fromStdString(id));
  }
  if (callback)
    callback(id.c_str(), progress);
  qDebug() << "Sender onModelLoadingProgress";
}

void RenderLinkSender::onPakMounted(const char* data, int length)
{
  M::Reader r(data, length);
  const std::u16string path = r.wideText();
  const bool success = r.flag();
  if (!r.ok())
    return dropMalformed(M::kPakMounted, r.error());
  // Built from UTF-16 just as mountExternalPak() builds its key, so the path has to come back
  // unchanged to find its callback.
  const QString key = QString::fromStdU16String(path);
  bool known = false;
  const MountAssetCallback callback = takePending(m_pendingLock, m_mountAsset, key, known);
  if (callback)
    callback(M::toWide(path).c_str(), success);
  else if (!known)
    qDebug().noquote() << "Reply for an unknown package:" << key;
  qDebug() << "Sender onPakMounted";
}

void RenderLinkSender::onEnumAsset(const char* data, int length)
{
  M::Reader r(data, length);
  const std::string name = r.text();
  if (!r.ok())
    return dropMalformed(M::kEnumAsset, r.error());
  AssetCallback callback;
  {
    std::lock_guard<std::mutex> guard(g_assetLock);
    // Copied under the lock and called outside it, so the callback may itself call
    // enumExternalContents().
    callback = g_assetCallback;
  }
  if (callback)
    callback(name.c_str());
  qDebug() << "Sender onEnumAsset";
}

void RenderLinkSender::onHandleRetrieved(const char* data, int length)
{
  M::Reader r(data, length);
  const std::string id = r.text();
  const uint64_t handle = r.handle();
  if (!r.ok())
    return dropMalformed(M::kHandle, r.error());
  const QString key = QString::fromStdString(id);
  bool known = false;
  const GetHandleCallback callback = takePending(m_pendingLock, m_getHandle, key, known);
  // The handle travels as 64 bits and goes through uintptr_t to become a pointer. It belongs to
  // the viewer's process, so it is a value to pass on, not memory to read here.
  if (callback)
    callback(reinterpret_cast<const void*>(uintptr_t(handle)));
  else if (!known)
    qDebug().noquote() << "Reply for an unknown request:" << key;
  qDebug() << "Sender onHandleRetrieved";
}

// A copy taken under the lock, as in the three methods below: requests that start or finish later
// do not change what the caller holds.
QHash<QString, RenderLinkSender::LoadModelCallback> RenderLinkSender::pendingLoadModelCallbacks() const
{
  std::lock_guard<std::mutex> guard(m_pendingLock);
  return m_loadModel;
}

QHash<QString, RenderLinkSender::GetHandleCallback> RenderLinkSender::pendingGetHandleCallbacks() const
{
  std::lock_guard<std::mutex> guard(m_pendingLock);
  return m_getHandle;
}

QHash<QString, RenderLinkSender::LoadModelProgressCallback> RenderLinkSender::pendingLoadModelProgressCallbacks() const
{
  std::lock_guard<std::mutex> guard(m_pendingLock);
  return m_loadProgress;
}

QHash<QString, RenderLinkSender::MountAssetCallback> RenderLinkSender::pendingMountAssetCallbacks() const
{
  std::lock_guard<std::mutex> guard(m_pendingLock);
  return m_mountAsset;
}

// ---------------------------------------------------------------------------
// Observer

void RenderLinkSender::onMessage(const char* name, const char* data, int length)
{
  // Held as a std::string so that the comparisons below look at the characters and not at
  // addresses. kExit is used in both directions: here it is the viewer's notice that it leaves,
  // while requestRenderExit() sends it as a request. A kind that matches nothing is ignored.
  const std::string kind = M::delivered(name);
  if (kind == M::kInit)
    onRenderInit();
  else if (kind == M::kExit)
    onRenderExit();
  else if (kind == M::kSaved)
    onRenderDataSaved();
  else if (kind == M::kGenerateMaps)
    readGenerateMaps(data, length);
  else if (kind == M::kModelLoaded)
    onModelLoaded(data, length);
  else if (kind == M::kHandle)
    onHandleRetrieved(data, length);
  else if (kind == M::kLoadProgress)
    onModelLoadingProgress(data, length);
  else if (kind == M::kEnumAsset)
    onEnumAsset(data, length);
  else if (kind == M::kPakMounted)
    onPakMounted(data, length);
  else if (kind == M::kFrame)
    onFrame(data, length);
}

void RenderLinkSender::onFrame(const char* data, int length)
{
  std::string reason;
  // A null image is the sign of failure, and the reason is then filled in for the log. Without a
  // frame callback a good picture is decoded and dropped.
  const QImage frame = M::readFrame(data, length, &reason);
  if (frame.isNull())
    return dropMalformed(M::kFrame, reason);
  if (m_frameCallback)
    m_frameCallback(frame);
}

