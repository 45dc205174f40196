/*
 * Runs the preview server process: it receives requests, has them rendered, and reports frames and
 * finished thumbnails back to the parent. The receiver queues the output path of a request under
 * its material key and starts the job through generateThumbnail; onThumbnailRendered later takes
 * that entry, saves the frame and notifies the parent. A watchdog thread ends the process when the
 * parent is gone. Shutdown has a fixed order: the watchdog stops first, then the jobs, and the
 * receiver is destroyed last.
 */
#include "kvnMaterialsServerApp.h"
#include "kvnMaterialPreviewScene.h"
#include "kvnSafeRemoval.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace
{
std::atomic<kvnMaterialsServerApp*> g_app{nullptr};
}

kvnMaterialsServerReceiver::kvnMaterialsServerReceiver(const QString& sessionPath, const QString& contentsPath,
                                                       int queueId)
  : BVRemoteMatsServerReceiver(sessionPath, contentsPath, queueId)
{
}

kvnMaterialsServerReceiver::~kvnMaterialsServerReceiver()
{
  // Called here rather than left to the base destructor, because virtual calls made during it
  // still reach the overrides of this class.
  shutdownServer();
}

void kvnMaterialsServerReceiver::onExitRequested()
{
  // Queued, so the exit runs in the application's event loop and not inside the message handler
  // that asked for it.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void kvnMaterialsServerReceiver::onGenerateMaterialMaps(const char*, const char*, int, int, int, int, float,
                                                        MaterialQualityType, MaterialImageFormat, const char*, bool,
                                                        bool)
{
}

void kvnMaterialsServerReceiver::onCreateMaterialPreview(const char* materialName, uint64_t windowHandle, int width,
                                                         int height, const char* materialFile, int renderSeconds,
                                                         const char* previewGeometry, double lightIntensity,
                                                         PreviewOnRenderBusyPolicy busyPolicy, float textureScale,
                                                         const char* outputImagePath)
{
  kvnMaterialsServerApp* app = kvnMaterialsServerApp::instance();
  if (!app)
    return;
  // A snapshot for this one job. The call below returns only when the job has ended, so the
  // pointer to this local stays valid throughout.
  const bool contextExists = previewServerState().renderContext != nullptr;
  const QByteArray key(materialName);
  generateThumbnail(
    app->manager(), windowHandle, width, height, QByteArray(materialFile), key,
    [app](const QByteArray& k, kvnMaterialPreviewScene& scene) { app->onThumbnailRendered(k, scene); },
    renderSeconds, QByteArray(previewGeometry), lightIntensity, int(busyPolicy), textureScale, &contextExists);
}

void kvnMaterialsServerReceiver::onMessage(const char* name, const char* data, int length)
{
  BVThumbnailRequest request;
  kvnMaterialsServerApp* app = kvnMaterialsServerApp::instance();
  // The name may fill its whole field without a terminating zero, hence the bounded length.
  if (app && std::string(name, strnlen(name, kNameSize)) == BVRemoteMatMessages::kThumbnail &&
      BVRemoteMatMessages::read(data, length, request))
    app->addPendingOutput(QByteArray::fromStdString(request.materialName),
                          QString::fromStdString(request.outputImagePath));
  BVRemoteMatsServerReceiver::onMessage(name, data, length);
}

kvnMaterialsServerApp::kvnMaterialsServerApp(const QString& sessionPath, const QString& contentsPath, int queueId)
{
  // Without its folder the server runs on and writes no thumbnail (never one
  // into the folder it was started in: a TMPDIR that names nothing gives an
  // empty temporary path).
  const QString temp = QDir::tempPath();
  if (QDir::isAbsolutePath(temp))
    m_output = std::make_unique<QTemporaryDir>(QDir(temp).filePath(QStringLiteral("kvnMatPreviewServer-XXXXXX")));
  // Restricts the folder to the user the server runs as.
  if (hasOutputFolder())
    QFile::setPermissions(m_output->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  else
    std::fprintf(stderr, "The preview server has no folder for its thumbnails in the temporary folder \"%s\": %s. "
                 "No thumbnail is written.\n", qUtf8Printable(qEnvironmentVariable("TMPDIR", temp)),
                 m_output ? qUtf8Printable(m_output->errorString()) : "it does not exist");
  // Started before the render context is created, so a parent that dies during a slow start-up is
  // still noticed.
  m_watchdog = std::thread(&kvnMaterialsServerApp::watch, this);
  kvnPreviewServerState& state = previewServerState();
  state.sessionPath = sessionPath;
  state.contentsPath = contentsPath;
  state.resourcesFolder = (sessionPath + QStringLiteral("/resources")).toStdString();
  createRenderContext();
  m_manager = std::make_unique<MaterialsPreviewManager>(
    [this](const QByteArray& name, uint64_t) { return previewSession(name); });
  m_manager->closingDown = [this] { return m_closing.load() || QCoreApplication::closingDown(); };
  // No window of another process is painted here: the parent gets each pass as pixels.
  m_manager->frameSink = [this](uint64_t window, int width, int height, const QByteArray& bgra) {
    // A frame that cannot be sent is only logged; an exception leaving here would end the render
    // job.
    try
    {
      if (m_receiver)
        m_receiver->notifyPreviewFrame(window, width, height, width * 4, bgra.constData());
    }
    catch (const std::exception& error)
    {
      qDebug() << "Frame not sent:" << error.what();
    }
  };
  // Set before the receiver exists, since its handlers find the application through instance() and
  // drop a preview request when that is null.
  g_app = this;
  m_receiver = std::make_unique<kvnMaterialsServerReceiver>(sessionPath, contentsPath, queueId);
  try
  {
    m_receiver->notifyAppStarted();
  }
  catch (const std::exception& error)
  {
    qDebug() << "INIT not sent:" << error.what();
  }
  // Until this assignment the watchdog relies on what it knows of the starter; from here on it
  // asks the receiver.
  std::lock_guard<std::mutex> lock(m_watchLock);
  m_watched = m_receiver.get();
}

kvnMaterialsServerApp::~kvnMaterialsServerApp()
{
  shutdown();
  stopWatching();
  g_app = nullptr;
}

kvnMaterialsServerApp* kvnMaterialsServerApp::instance() { return g_app; }

// Runs once; the destructor calls it again without effect. The watchdog has to be joined first
// because it uses a plain pointer to the receiver, and the exit message has to go out before the
// receiver is destroyed.
void kvnMaterialsServerApp::shutdown()
{
  if (m_shutDown)
    return;
  m_shutDown = true;
  stopWatching();
  // Jobs in their pass loop stop at their next pass; new ones give -1 at once.
  m_closing = true;
  m_manager->closed = true;
  m_receiver->finishRequests();
  try
  {
    m_receiver->notifyAppExit();
  }
  catch (const std::exception& error)
  {
    qDebug() << "EXIT not sent:" << error.what();
  }
  m_receiver.reset();
}

// An unknown name gets the first session in map order, so "ball_wnd" without an entry of its own
// still renders. Different render keys can therefore share one scene. Null is returned only when
// there are no sessions.
std::shared_ptr<kvnMaterialPreviewScene> kvnMaterialsServerApp::previewSession(const QByteArray& name) const
{
  const kvnPreviewSessions& sessions = previewServerState().sessions;
  if (sessions.empty())
    return nullptr;
  auto it = sessions.find(QString::fromUtf8(name));
  return it != sessions.end() ? it->second : sessions.begin()->second;
}

void kvnMaterialsServerApp::watch()
{
  std::unique_lock<std::mutex> lock(m_watchLock);
  for (;;)
  {
    // The wait releases the lock while it sleeps and returns true only for a stop. A timeout falls
    // through to the parent check, which keeps the lock so that the receiver pointer cannot be
    // cleared during the call.
    if (m_watchWake.wait_for(lock, std::chrono::milliseconds(kWatchdogMs), [this] { return m_stopWatching; }))
      return;
    // Until the channel is there, the starter the process knows of itself; a
    // process that knows none yet waits for the channel's creator.
    uint32_t parent = 1;
    if (m_watched)
      parent = m_watched->getParentProcessId();
    else if (m_starterAtStart.knownWithoutChannel())
      parent = m_starterAtStart.processId(OdIpcProcessStamp());
    // Zero means the parent is gone. The starting value 1 merely stands for "not known to be gone"
    // and keeps the loop going when neither source can answer.
    if (parent != 0)
      continue;
    qDebug() << "Parent process not found! Autokill, Banzai!!!";
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    // A main thread still at its start-up (or stuck) never runs the queued
    // exit: the process ends here.
    if (!m_watchWake.wait_for(lock, std::chrono::milliseconds(kExitGraceMs), [this] { return m_stopWatching; }))
    {
      // _Exit runs no destructors and flushes no streams, so the temporary folder and stdout are
      // dealt with by hand.
      if (hasOutputFolder())
        kvnRemoveFolderTree(m_output->path());
      std::fflush(stdout);
      std::_Exit(0);
    }
    return;
  }
}

// The flag changes under the lock, so the watchdog cannot miss it between its test and its sleep.
// Further calls are harmless because a joined thread is no longer joinable, and the thread never
// tries to join itself.
void kvnMaterialsServerApp::stopWatching()
{
  {
    std::lock_guard<std::mutex> lock(m_watchLock);
    m_stopWatching = true;
    m_watched = nullptr;
  }
  m_watchWake.notify_all();
  if (m_watchdog.joinable() && m_watchdog.get_id() != std::this_thread::get_id())
    m_watchdog.join();
}

void kvnMaterialsServerApp::addPendingOutput(const QByteArray& materialKey, const QString& outputPath)
{
  std::lock_guard<std::mutex> lock(m_outputsLock);
  m_pendingOutputs[materialKey].push_back(outputPath);
}

// Outputs of one key are served in the order they were requested. The entry stays at the front
// while the file is written and is removed whether or not writing and sending succeed.
void kvnMaterialsServerApp::onThumbnailRendered(const QByteArray& materialKey, kvnMaterialPreviewScene& session)
{
  QString file;
  {
    std::lock_guard<std::mutex> lock(m_outputsLock);
    auto it = m_pendingOutputs.find(materialKey);
    if (it == m_pendingOutputs.end() || it->second.empty())
    {
      qDebug() << "No output waits for the thumbnail of" << materialKey;
      return;
    }
    if (!hasOutputFolder())
    {
      it->second.pop_front();
      qDebug() << "The thumbnail of" << materialKey << "is not written: the server has no folder for it";
      return;
    }
    // Never where the request says: into the server's own folder, under a name of its own.
    const QString suffix = QFileInfo(it->second.front()).suffix();
    // Only the suffix of the requested path is used: "out/a.png" as the first request gives
    // "thumbnail-1.png", and a path without a suffix then gives "thumbnail-2".
    file = QDir(m_output->path())
             .filePath(QStringLiteral("thumbnail-%1%2").arg(++m_written).arg(suffix.isEmpty() ? QString() : "." + suffix));
  }
  // Saved without m_outputsLock, so new requests can be queued during the write.
  session.saveFrameBuffer(file.toUtf8().constData());
  if (QFileInfo(file).isFile())
  {
    try
    {
      if (m_receiver)
        m_receiver->notifyThumbnailGenerated(materialKey.constData(), file);
    }
    catch (const std::exception& error)
    {
      qDebug() << "THUMBGEN not sent:" << error.what();
    }
  }
  else
    qDebug() << "The thumbnail of" << materialKey << "could not be written to" << file;
  std::lock_guard<std::mutex> lock(m_outputsLock);
  // Looked up again, because the lock was released in between and the map may have changed.
  auto it = m_pendingOutputs.find(materialKey);
  if (it != m_pendingOutputs.end() && !it->second.empty())
    it->second.pop_front();
}

// Takes the third argument as a decimal number: "17" gives 17, while "17a" or a missing argument
// gives 0.
int previewServerQueueId(const QStringList& arguments)
{
  bool ok = false;
  const int id = arguments.size() >= 3 ? arguments[2].toInt(&ok, 10) : 0;
  return ok ? id : 0;
}

int kvnMaterialsServerMain(int argc, char** argv)
{
  qDebug() << "Initializing Module kvnMaterialsServerApp";
  // The program's own folder, before the application object exists.
  const QString sessionPath = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
  const QString contentsPath = sessionPath + QStringLiteral("/Resources");
  int code = 0;
  {
    QCoreApplication application(argc, argv);
    const int queueId = previewServerQueueId(QCoreApplication::arguments());
    {
      // The inner scope destroys the server before the application object, which its shutdown may
      // still need.
      kvnMaterialsServerApp app(sessionPath, contentsPath, queueId);
      qDebug() << "Module kvnMaterialsServerApp Initialized session path: " << sessionPath
               << " - contents path: " << contentsPath;
      code = application.exec();
      app.shutdown();
    }
  }
  Q_UNUSED(code);
  return 0;
}
