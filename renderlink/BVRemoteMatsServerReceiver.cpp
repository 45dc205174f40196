/*
 * Serves the preview requests on the server's side. The listener thread only copies a request and
 * hands it on; a thread pool then unpacks it and calls the subclass's handler, and the notify
 * methods pack the answers and send them back. Requests are held in a list until notifyAppStarted
 * says the server is complete, with m_requestLock guarding the list and the m_serving flag.
 * Shutdown runs the other way: listener, pool, then channel.
 */
#include "BVRemoteMatsServerReceiver.h"

#include <QDebug>
#include <QThread>

#include <cstring>
#include <exception>
#include <unistd.h>

BVRemoteMatsServerReceiver::BVRemoteMatsServerReceiver(const QString& sessionPath, const QString& contentsPath,
                                                       int queueId)
  : BVInterProcessMessagesManager(this, queueId, kSendTimeoutSeconds)
  , BVLoggingMessagesObserver("Receiver")
  , m_sessionPath(sessionPath)
  , m_contentsPath(contentsPath)
{
  // Requests run in arrival order on at most as many threads as the machine has cores.
  m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
  // Comes last, since the listener may call onMessage at once and that needs the lock and the
  // waiting list.
  run();
}

BVRemoteMatsServerReceiver::~BVRemoteMatsServerReceiver()
{
  shutdownServer();
}

// The order matters: with the listener stopped no new request enters the pool, and the channel
// stays open until the running requests have sent their replies. It must not be called from a
// request handler, because waitForDone would then wait for the very task that called it.
void BVRemoteMatsServerReceiver::shutdownServer()
{
  stopListener();
  m_pool.waitForDone();
  closeChannel();
}

void BVRemoteMatsServerReceiver::notifyAppStarted()
{
  // Requests that came while the server was still being made run from now on.
  std::vector<std::pair<std::string, std::vector<char>>> waiting;
  {
    // The flag and the list change under one lock, so a request arriving meanwhile either is in
    // the list taken here or finds m_serving true; none is left behind. Queueing happens after the
    // lock is released.
    std::lock_guard<std::mutex> lock(m_requestLock);
    m_serving = true;
    waiting.swap(m_waitingRequests);
  }
  for (auto& request : waiting)
    queueRequest(std::move(request.first), std::move(request.second));
  sendMessage(BVRemoteMatMessages::kInit, nullptr, 0);
}

void BVRemoteMatsServerReceiver::queueRequest(std::string kind, std::vector<char> payload)
{
  // The task owns its kind and payload, but holds a bare this, so the pool has to be empty before
  // the object goes.
  m_pool.start([this, kind = std::move(kind), payload = std::move(payload)]() { runRequest(kind, payload); });
}

void BVRemoteMatsServerReceiver::notifyAppExit()
{
  // Nobody to tell: the send would only wait out its time-out.
  if (!peerProcessId())
  {
    qDebug() << "No application on the channel to tell of the exit";
    return;
  }
  sendMessage(BVRemoteMatMessages::kExit, nullptr, 0);
}

// The reply has no request number; the material name and the image path are all the application
// can match it by.
void BVRemoteMatsServerReceiver::notifyThumbnailGenerated(const char* materialName, const QString& imagePath)
{
  BVThumbnailReply reply;
  reply.materialName = materialName ? materialName : "";
  reply.imagePath = imagePath.toStdU16String();
  const std::vector<char> bytes = BVRemoteMatMessages::write(reply);
  sendMessage(BVRemoteMatMessages::kThumbnail, bytes.data(), int(bytes.size()));
}

void BVRemoteMatsServerReceiver::notifyMaterialMapsGenerated(const char* materialName, bool success,
                                                             const QString& diffuse, const QString& alpha,
                                                             const QString& emission, const QString& normal,
                                                             const QString& specular, const QString& glossiness,
                                                             const QString& ambientOcclusion)
{
  if (!running)
    return;
  // A failure is logged here and not sent, so a MATMAPS message from this method carries success
  // as 1.
  if (!success)
  {
    qDebug().noquote() << "Unable to create maps for material " + QString::fromUtf8(materialName ? materialName : "");
    return;
  }
  BVMapsReply reply;
  reply.materialName = materialName ? materialName : "";
  reply.success = true;
  // This order is the wire order, and the application assigns the paths by position, so both ends
  // have to change together.
  const QString* paths[] = {&diffuse, &alpha, &emission, &normal, &specular, &glossiness, &ambientOcclusion};
  for (size_t i = 0; i < 7; ++i)
    reply.paths[i] = paths[i]->toStdU16String();
  const std::vector<char> bytes = BVRemoteMatMessages::write(reply);
  sendMessage(BVRemoteMatMessages::kMapsReply, bytes.data(), int(bytes.size()));
}

void BVRemoteMatsServerReceiver::notifyPreviewFrame(uint64_t windowHandle, int width, int height, int stride,
                                                    const char* pixels)
{
  if (!running || !pixels || width <= 0 || height <= 0 || stride < width * 4)
    return;
  BVPreviewFrame frame;
  frame.windowHandle = windowHandle;
  frame.width = width;
  frame.height = height;
  frame.stride = stride;
  // Copies whole rows with their padding, so the caller's buffer must hold stride * height bytes,
  // the last row's padding included. At 800 x 600 with stride 3200 that is 1920000 bytes. The
  // factors are widened first to keep the product out of int.
  frame.pixels.assign(pixels, pixels + size_t(stride) * size_t(height));
  const std::vector<char> bytes = BVRemoteMatMessages::write(frame);
  sendMessage(BVRemoteMatMessages::kFrame, bytes.data(), int(bytes.size()));
}

uint32_t BVRemoteMatsServerReceiver::getParentProcessId()
{
  return m_starter.processId(m_senderData.creator());
}

void BVRemoteMatsServerReceiver::onMessage(const char* name, const char* data, int length)
{
  // The length is bounded because a name that fills its field may have no terminating zero.
  const std::string kind(name, strnlen(name, kNameSize));
  if (kind != BVRemoteMatMessages::kExit && kind != BVRemoteMatMessages::kMapsRequest &&
      kind != BVRemoteMatMessages::kThumbnail)
    return;
  // Copied because the request runs after this call has returned. A negative length gives an empty
  // payload.
  std::vector<char> payload(data, data + std::max(0, length));
  {
    // The listener starts in the constructor: no request may reach a subclass not yet made.
    std::lock_guard<std::mutex> lock(m_requestLock);
    if (!m_serving)
    {
      m_waitingRequests.emplace_back(kind, std::move(payload));
      return;
    }
  }
  queueRequest(kind, std::move(payload));
}

void BVRemoteMatsServerReceiver::runRequest(const std::string& kind, const std::vector<char>& payload)
{
  // A request still queued when running is cleared ends here without reaching its handler.
  if (!running)
    return;
  try
  {
    if (kind == BVRemoteMatMessages::kExit)
      onExitRequested();
    else if (kind == BVRemoteMatMessages::kMapsRequest)
    {
      BVMapsRequest r;
      if (!BVRemoteMatMessages::read(payload.data(), int(payload.size()), r))
      {
        qDebug() << "A map request shorter than its layout is ignored:" << payload.size() << "bytes";
        return;
      }
      onGenerateMaterialMaps(r.materialName.c_str(), r.materialFile.c_str(), r.settings[0], r.settings[1],
                             r.settings[2], r.settings[3], r.floatSetting, r.quality, r.format,
                             r.outputFolder.c_str(), r.firstFlag, r.secondFlag);
    }
    else
    {
      // Thumbnails are what remains, as onMessage lets just three kinds through. A new kind needs
      // a branch here as well as a place in that filter, or it would be read as a thumbnail
      // request.
      BVThumbnailRequest r;
      if (!BVRemoteMatMessages::read(payload.data(), int(payload.size()), r))
      {
        qDebug() << "A thumbnail request shorter than its layout is ignored:" << payload.size() << "bytes";
        return;
      }
      // The pointers lead into r and hold only until the handler returns.
      onCreateMaterialPreview(r.materialName.c_str(), r.windowHandle, r.width, r.height, r.materialFile.c_str(),
                              r.renderSeconds, r.previewGeometry.c_str(), double(r.lightIntensity), r.busyPolicy,
                              r.textureScale, r.outputImagePath.c_str());
    }
  }
  catch (const std::exception& error)
  {
    // A reply that timed out is lost; the request ends here.
    qDebug() << "Request" << kind.c_str() << "ended:" << error.what();
  }
  catch (...)
  {
    // Exceptions of other types stop here too, since one that left the task would end up in the
    // pool's thread, which has no use for it, and bring the process down.
    qDebug() << "Request" << kind.c_str() << "ended by an unknown exception";
  }
}

