/*
 * Passes material preview requests to the preview server and brings its answers back to the
 * callbacks waiting for them. Outgoing calls turn plain integers into the link's enum types and go
 * to the base sender; replies go to pending(), which finds the callback by material name. Preview
 * frames skip that queue and go straight to the gallery widget. When the server exits, is lost or
 * drops a request, the base handler runs first and the requests concerned are then answered false.
 */
#include "MaterialModuleThumbnailsServer.h"

#include "kvnMaterialsGalleryWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QTimer>

MaterialModuleThumbnailsServer::MaterialModuleThumbnailsServer(const QString& workingFolder,
                                                               const QString& contentsPath, int queueId)
  : BVRemoteMatServerSender(workingFolder, contentsPath, queueId)
{
  // Without an application object no timer is made, so requests do not expire by age.
  if (QCoreApplication::instance())
  {
    m_expiry.reset(new QTimer);
    // With a check each minute and a limit of 15 minutes, a forgotten request is answered between
    // 15 and about 16 minutes after it was made.
    m_expiry->setInterval(60 * 1000);
    QObject::connect(m_expiry.get(), &QTimer::timeout,
                     [this]() { pending().failExpired(kvnPendingPreviews::Clock::now()); });
    m_expiry->start();
  }
}

// The listener goes first: no reply reaches the callbacks while they go.
MaterialModuleThumbnailsServer::~MaterialModuleThumbnailsServer()
{
  shutdown();
  // The timer's handler uses pending(), so the timer goes before the queues are emptied.
  m_expiry.reset();
  pending().clear();
}

void MaterialModuleThumbnailsServer::sendPreviewRequest(uint64_t window, int width, int height,
                                                        const char* materialFile, const char* name, int quality,
                                                        const char* geometry, double light, int busyPolicy,
                                                        float uvScale, const char* output)
{
  createMaterialPreview(window, width, height, materialFile, name, quality, geometry, light,
                        PreviewOnRenderBusyPolicy(busyPolicy), uvScale, output);
}

void MaterialModuleThumbnailsServer::sendMapsRequest(const char* name, const char* materialFile, int first,
                                                     int second, int third, int fourth, float value, int quality,
                                                     int format, const char* outputFolder, bool firstFlag,
                                                     bool secondFlag)
{
  generateMaterialMaps(name, materialFile, first, second, third, fourth, value, MaterialQualityType(quality),
                       MaterialImageFormat(format), outputFolder, firstFlag, secondFlag);
}

void MaterialModuleThumbnailsServer::onThumbnailGenerated(const char* materialName, const QString& imagePath)
{
  pending().thumbnailGenerated(materialName, imagePath);
}

void MaterialModuleThumbnailsServer::onMaterialMapsGenerated(const char* materialName, bool success,
                                                             const QString& diffuse, const QString& alpha,
                                                             const QString& emission, const QString& normal,
                                                             const QString& specular, const QString& glossiness,
                                                             const QString& ambientOcclusion)
{
  // The order here is the order in which the callback receives the seven paths.
  const QString maps[7] = {diffuse, alpha, emission, normal, specular, glossiness, ambientOcclusion};
  pending().materialMapsGenerated(materialName, success, maps);
}

// A pass of a preview rendered for a window: the reader checked its sizes.
void MaterialModuleThumbnailsServer::onPreviewFrame(uint64_t windowHandle, int width, int height, int stride,
                                                    const char* pixels)
{
  // The QImage wraps the pixels without copying them, so the frame is valid only as long as the
  // caller's buffer.
  const QImage frame(reinterpret_cast<const uchar*>(pixels), width, height, stride, QImage::Format_ARGB32);
  Tavisto::MaterialsGalleryWidget::onEditingPreviewFrame(quint64(windowHandle), frame);
}

void MaterialModuleThumbnailsServer::onAppExit()
{
  BVRemoteMatServerSender::onAppExit();
  pending().failAll();
}

void MaterialModuleThumbnailsServer::onServerLost()
{
  BVRemoteMatServerSender::onServerLost();
  pending().failAll();
}

void MaterialModuleThumbnailsServer::onRequestDropped(RequestKind kind, const char* materialName)
{
  BVRemoteMatServerSender::onRequestDropped(kind, materialName);
  // Thumbnails and maps can wait under the same name, so the kind decides which queue loses its
  // newest entry.
  if (kind == kThumbnailRequest)
    pending().thumbnailDropped(materialName);
  else
    pending().mapsDropped(materialName);
}
