#ifndef MATERIAL_MODULE_THUMBNAILS_SERVER_H
#define MATERIAL_MODULE_THUMBNAILS_SERVER_H

// The material module's link to the preview server: the render link's sender
// with the callbacks its requests wait on. Replies, "EXIT" and a lost server
// answer them on the link's listener thread; a timer on the thread that made
// the link answers those waiting longer than the time limit.
#include "kvnMaterialPreviews.h"

#include "BVRemoteMatServerSender.h"

#include <memory>

class QTimer;

class MaterialModuleThumbnailsServer : public BVRemoteMatServerSender, public kvnPreviewLink
{
public:
  // The program beside the main program.
  static constexpr const char* kProgramName = "kvnMatPreviewServer";

  MaterialModuleThumbnailsServer(const QString& workingFolder, const QString& contentsPath, int queueId);
  ~MaterialModuleThumbnailsServer() override;

  bool isServerRunning() const override { return BVRemoteMatServerSender::isServerRunning(); }
  void sendPreviewRequest(uint64_t window, int width, int height, const char* materialFile, const char* name,
                          int quality, const char* geometry, double light, int busyPolicy, float uvScale,
                          const char* output) override;
  void sendMapsRequest(const char* name, const char* materialFile, int first, int second, int third, int fourth,
                       float value, int quality, int format, const char* outputFolder, bool firstFlag,
                       bool secondFlag) override;

  void onThumbnailGenerated(const char* materialName, const QString& imagePath) override;
  void onMaterialMapsGenerated(const char* materialName, bool success, const QString& diffuse,
                               const QString& alpha, const QString& emission, const QString& normal,
                               const QString& specular, const QString& glossiness,
                               const QString& ambientOcclusion) override;
  void onPreviewFrame(uint64_t windowHandle, int width, int height, int stride, const char* pixels) override;
  void onAppExit() override;
  void onServerLost() override;
  void onRequestDropped(RequestKind kind, const char* materialName) override;

private:
  std::unique_ptr<QTimer> m_expiry;
};

#endif
