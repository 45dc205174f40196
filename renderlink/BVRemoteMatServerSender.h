#ifndef BV_REMOTE_MAT_SERVER_SENDER_H
#define BV_REMOTE_MAT_SERVER_SENDER_H

// The application's end of the material preview channel: it creates the
// channel, starts the preview server, sends thumbnail and map requests and
// hands the replies to its subclass (on the listener thread). A send that
// finds the previous message unconsumed for 5 seconds ends the server's use
// for good. A subclass calls shutdown() first in its destructor.
#include "BVInterProcessMessagesManager.h"
#include "BVRemoteMatMessages.h"

#include <QString>

#include <atomic>

class BVRemoteMatServerSender : public BVInterProcessMessagesManager, public BVLoggingMessagesObserver
{
public:
  enum RequestKind
  {
    kThumbnailRequest,
    kMapsRequest,
  };

  static constexpr int kSendTimeoutSeconds = 5;

  BVRemoteMatServerSender(const QString& workingDirectory, const QString& contentsPath, int queueId);
  ~BVRemoteMatServerSender();

  // Starts the program detached with the contents path and the queue id.
  void startServer(const QString& programPath);
  bool isServerRunning() const { return running; }
  void createMaterialPreview(uint64_t windowHandle, int width, int height, const char* materialFile,
                             const char* materialName, int renderSeconds, const char* previewGeometry,
                             double lightIntensity, PreviewOnRenderBusyPolicy busyPolicy, float textureScale,
                             const char* outputImagePath);
  void createMaterialPreview(int width, int height, const char* materialFile, const char* materialName,
                             int renderSeconds, const char* previewGeometry, double lightIntensity,
                             PreviewOnRenderBusyPolicy busyPolicy, float textureScale, const char* outputImagePath);
  void generateMaterialMaps(const char* materialName, const char* materialFile, int firstSetting, int secondSetting,
                            int thirdSetting, int fourthSetting, float floatSetting, MaterialQualityType quality,
                            MaterialImageFormat format, const char* outputFolder, bool firstFlag, bool secondFlag);
  void requestExit();
  virtual void onAppInit();
  virtual void onAppExit();

  // A time-out of the send is swallowed and ends the server's use.
  void sendMessage(const char* name, const void* data, int length) override;

  virtual void onThumbnailGenerated(const char* materialName, const QString& imagePath) = 0;
  virtual void onMaterialMapsGenerated(const char* materialName, bool success, const QString& diffuse,
                                       const QString& alpha, const QString& emission, const QString& normal,
                                       const QString& specular, const QString& glossiness,
                                       const QString& ambientOcclusion) = 0;
  // A pass of a preview asked for a window, B G R A rows (a 32-bit ARGB image on this
  // machine): the application paints it. On the listener thread; the bytes live for the call.
  virtual void onPreviewFrame(uint64_t windowHandle, int width, int height, int stride, const char* pixels);
  // The server stopped answering: no reply to a waiting request will come.
  virtual void onServerLost();
  // A request made while the server is not running, and so never answered.
  virtual void onRequestDropped(RequestKind kind, const char* materialName);

protected:
  void onMessage(const char* name, const char* data, int length) override;

  std::atomic<bool> serverInitialized{false};
  QString workingDirectory;
  QString contentsPath;
};

#endif
