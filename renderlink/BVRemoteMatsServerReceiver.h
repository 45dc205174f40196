#ifndef BV_REMOTE_MATS_SERVER_RECEIVER_H
#define BV_REMOTE_MATS_SERVER_RECEIVER_H

// The preview server's end of the material preview channel: it opens the
// channel the application made, announces itself, and runs every request on
// a bounded pool (the listener only copies and queues, so the application's
// next send is never held up by a render). A subclass calls
// shutdownServer() first in its destructor, so that no request reaches it
// half destroyed.
#include "BVInterProcessMessagesManager.h"
#include "BVRemoteMatMessages.h"
#include "BVStarterProcess.h"

#include <QString>
#include <QThreadPool>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

class BVRemoteMatsServerReceiver : public BVInterProcessMessagesManager, public BVLoggingMessagesObserver
{
public:
  static constexpr int kSendTimeoutSeconds = 180;

  BVRemoteMatsServerReceiver(const QString& sessionPath, const QString& contentsPath, int queueId);
  virtual ~BVRemoteMatsServerReceiver();

  // Announces the server; requests received before it wait for this call.
  virtual void notifyAppStarted();
  virtual void notifyAppExit();
  void notifyThumbnailGenerated(const char* materialName, const QString& imagePath);
  void notifyMaterialMapsGenerated(const char* materialName, bool success, const QString& diffuse,
                                   const QString& alpha, const QString& emission, const QString& normal,
                                   const QString& specular, const QString& glossiness,
                                   const QString& ambientOcclusion);
  // One pass of a preview for a window of the application: BGRA rows.
  void notifyPreviewFrame(uint64_t windowHandle, int width, int height, int stride, const char* pixels);
  // The process that started this one while it runs, else 0.
  uint32_t getParentProcessId();
  QString sessionPath() const { return m_sessionPath; }

  virtual void onExitRequested() = 0;
  virtual void onGenerateMaterialMaps(const char* materialName, const char* materialFile, int firstSetting,
                                      int secondSetting, int thirdSetting, int fourthSetting, float floatSetting,
                                      MaterialQualityType quality, MaterialImageFormat format,
                                      const char* outputFolder, bool firstFlag, bool secondFlag) = 0;
  virtual void onCreateMaterialPreview(const char* materialName, uint64_t windowHandle, int width, int height,
                                       const char* materialFile, int renderSeconds, const char* previewGeometry,
                                       double lightIntensity, PreviewOnRenderBusyPolicy busyPolicy,
                                       float textureScale, const char* outputImagePath) = 0;

protected:
  void onMessage(const char* name, const char* data, int length) override;

  // Stops the listener, lets the running requests finish, closes the channel.
  void shutdownServer();
  // Waits until every request taken so far has finished.
  void waitForRequests() { m_pool.waitForDone(); }
  // The most requests that run at once.
  int maxConcurrentRequests() const { return m_pool.maxThreadCount(); }

private:
  void runRequest(const std::string& name, const std::vector<char>& payload);
  void queueRequest(std::string kind, std::vector<char> payload);

  QString m_sessionPath;
  QString m_contentsPath;
  QThreadPool m_pool;
  std::mutex m_requestLock;
  bool m_serving = false;
  std::vector<std::pair<std::string, std::vector<char>>> m_waitingRequests;
  BVStarterProcess m_starter;
};

#endif
