/*
 * Drives the preview server from the application's side. Requests are packed on the caller's
 * thread and go out through the sendMessage override, while answers come in through onMessage,
 * which unpacks them and calls the subclass. Two flags steer this: running, cleared by the first
 * failed send, decides whether preview and map requests are sent or dropped, and
 * serverInitialized, set and cleared by the server's own messages, decides whether an exit can be
 * asked for. Starting the server process is a separate step after construction.
 */
#include "BVRemoteMatServerSender.h"

#include <QDebug>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstring>
#include <exception>
#include <unistd.h>

BVRemoteMatServerSender::BVRemoteMatServerSender(const QString& workingDirectory, const QString& contentsPath,
                                                 int queueId)
  : BVInterProcessMessagesManager(this, queueId, kSendTimeoutSeconds)
  , BVLoggingMessagesObserver("Sender")
  , workingDirectory(workingDirectory)
  , contentsPath(contentsPath)
{
  // Called from the body, when both bases and the members exist, because messages handled from
  // here on use them.
  run();
}

BVRemoteMatServerSender::~BVRemoteMatServerSender()
{
  // The subclass part is already gone here, so a message handled now could no longer reach its
  // overrides; that is why a subclass has to shut down in its own destructor.
  shutdown();
}

void BVRemoteMatServerSender::startServer(const QString& programPath)
{
  QProcess process;
  process.setProgram(programPath);
  // The arguments go as a list, not through a shell, so a contents path with spaces stays one
  // argument. The server must get this queue id to open the same channel.
  process.setArguments({contentsPath, QString::number(queueId())});
  process.setWorkingDirectory(workingDirectory);
  // A detached server is adopted by another process at once: tell it its starter.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("KVN_PARENT_PID"), QString::number(::getpid()));
  // This replaces the whole environment the child would inherit, so the variable was added to a
  // copy of the current one.
  process.setProcessEnvironment(environment);
  const bool started = process.startDetached();
  // The result only says whether the process could be launched. That the server is ready is
  // learned later, from its INIT message.
  qDebug().noquote() << "startMatsServer result:" << (started ? "true" : "false");
}

void BVRemoteMatServerSender::createMaterialPreview(uint64_t windowHandle, int width, int height,
                                                    const char* materialFile, const char* materialName,
                                                    int renderSeconds, const char* previewGeometry,
                                                    double lightIntensity, PreviewOnRenderBusyPolicy busyPolicy,
                                                    float textureScale, const char* outputImagePath)
{
  // A dropped request is reported at once on the caller's thread. One whose send fails further
  // down is not reported here; onServerLost stands for it.
  if (!running)
  {
    onRequestDropped(kThumbnailRequest, materialName);
    return;
  }
  BVThumbnailRequest request;
  request.windowHandle = windowHandle;
  request.width = width;
  request.height = height;
  request.renderSeconds = renderSeconds;
  // The payload holds a float, so a double loses digits on the way: 0.1 arrives as about
  // 0.1000000015.
  request.lightIntensity = float(lightIntensity);
  request.busyPolicy = busyPolicy;
  request.textureScale = textureScale;
  request.materialName = materialName ? materialName : "";
  request.materialFile = materialFile ? materialFile : "";
  request.previewGeometry = previewGeometry ? previewGeometry : "";
  request.outputImagePath = outputImagePath ? outputImagePath : "";
  const std::vector<char> bytes = BVRemoteMatMessages::write(request);
  sendMessage(BVRemoteMatMessages::kThumbnail, bytes.data(), int(bytes.size()));
}

// Sends 0 as the window handle. The file comes before the name here, but after it in
// generateMaterialMaps; both are const char*, so the compiler does not notice a swap.
void BVRemoteMatServerSender::createMaterialPreview(int width, int height, const char* materialFile,
                                                    const char* materialName, int renderSeconds,
                                                    const char* previewGeometry, double lightIntensity,
                                                    PreviewOnRenderBusyPolicy busyPolicy, float textureScale,
                                                    const char* outputImagePath)
{
  createMaterialPreview(0, width, height, materialFile, materialName, renderSeconds, previewGeometry, lightIntensity,
                        busyPolicy, textureScale, outputImagePath);
}

void BVRemoteMatServerSender::generateMaterialMaps(const char* materialName, const char* materialFile,
                                                   int firstSetting, int secondSetting, int thirdSetting,
                                                   int fourthSetting, float floatSetting, MaterialQualityType quality,
                                                   MaterialImageFormat format, const char* outputFolder,
                                                   bool firstFlag, bool secondFlag)
{
  if (!running)
  {
    onRequestDropped(kMapsRequest, materialName);
    return;
  }
  BVMapsRequest request;
  request.settings = {firstSetting, secondSetting, thirdSetting, fourthSetting};
  request.floatSetting = floatSetting;
  request.quality = quality;
  request.format = format;
  request.materialName = materialName ? materialName : "";
  request.materialFile = materialFile ? materialFile : "";
  request.outputFolder = outputFolder ? outputFolder : "";
  request.firstFlag = firstFlag;
  request.secondFlag = secondFlag;
  const std::vector<char> bytes = BVRemoteMatMessages::write(request);
  sendMessage(BVRemoteMatMessages::kMapsRequest, bytes.data(), int(bytes.size()));
}

void BVRemoteMatServerSender::requestExit()
{
  // Tests serverInitialized and not running: the exit goes out only between the server's INIT and
  // its EXIT.
  if (!serverInitialized)
  {
    qDebug() << "unable to send exit message. render process not running";
    return;
  }
  // The length 4 leaves out the literal's terminating zero.
  sendMessage(BVRemoteMatMessages::kExit, "EXIT", 4);
  qDebug() << "requestRenderExit";
}

// An override should call this one too, or serverInitialized stays false and requestExit sends
// nothing.
void BVRemoteMatServerSender::onAppInit()
{
  serverInitialized = true;
  qDebug() << "onMaterialServerInit";
}

void BVRemoteMatServerSender::onAppExit()
{
  serverInitialized = false;
  qDebug() << "onMaterialServerExit";
}

// Hides the exception from the request methods, so their callers see a failure only through
// onServerLost and isServerRunning.
void BVRemoteMatServerSender::sendMessage(const char* name, const void* data, int length)
{
  try
  {
    BVInterProcessMessagesManager::sendMessage(name, data, length);
  }
  catch (const std::exception& error)
  {
    // The exchange lets one caller alone see true: if two threads fail together, the first calls
    // onServerLost and the second only logs. The call comes on the thread that was sending.
    const bool wasRunning = running.exchange(false);
    qDebug() << "Sending" << name << "failed:" << error.what();
    if (wasRunning)
      onServerLost();
  }
}

void BVRemoteMatServerSender::onServerLost()
{
  qDebug() << "The material preview server does not answer; no more requests are sent";
}

void BVRemoteMatServerSender::onRequestDropped(RequestKind kind, const char* materialName)
{
  qDebug() << (kind == kThumbnailRequest ? "Thumbnail" : "Maps") << "request dropped, server not running:"
           << (materialName ? materialName : "");
}

void BVRemoteMatServerSender::onMessage(const char* name, const char* data, int length)
{
  if (!std::strcmp(name, BVRemoteMatMessages::kInit))
    onAppInit();
  else if (!std::strcmp(name, BVRemoteMatMessages::kExit))
    onAppExit();
  else if (!std::strcmp(name, BVRemoteMatMessages::kMapsReply))
  {
    BVMapsReply reply;
    if (!BVRemoteMatMessages::read(data, length, reply))
    {
      qDebug() << "A map reply shorter than its layout is ignored:" << length << "bytes";
      return;
    }
    QString paths[7];
    for (size_t i = 0; i < 7; ++i)
      paths[i] = QString::fromUtf16(reply.paths[i].data(), int(reply.paths[i].size()));
    // The paths are passed by position, in the order the server filled them. The name points into
    // reply, which ends with this call, so a subclass that hands work to another thread must copy
    // it.
    onMaterialMapsGenerated(reply.materialName.c_str(), reply.success, paths[0], paths[1], paths[2], paths[3],
                            paths[4], paths[5], paths[6]);
  }
  else if (!std::strcmp(name, BVRemoteMatMessages::kFrame))
  {
    BVPreviewFrame frame;
    if (!BVRemoteMatMessages::read(data, length, frame))
    {
      qDebug() << "A preview frame whose sizes do not fit is ignored:" << length << "bytes";
      return;
    }
    onPreviewFrame(frame.windowHandle, frame.width, frame.height, frame.stride, frame.pixels.data());
  }
  else if (!std::strcmp(name, BVRemoteMatMessages::kThumbnail))
  {
    BVThumbnailReply reply;
    if (!BVRemoteMatMessages::read(data, length, reply))
    {
      qDebug() << "A thumbnail reply shorter than its layout is ignored:" << length << "bytes";
      return;
    }
    onThumbnailGenerated(reply.materialName.c_str(),
                         QString::fromUtf16(reply.imagePath.data(), int(reply.imagePath.size())));
  }
}

// Frames are ignored by default, so a subclass that shows no previews in windows need not override
// this.
void BVRemoteMatServerSender::onPreviewFrame(uint64_t, int, int, int, const char*)
{
}

