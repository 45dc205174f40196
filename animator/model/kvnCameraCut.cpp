/*
 * Works out where a cut's output goes on disk. framePath joins the folder from outputFolder, a
 * base built from the track and clip names, and an extension that comes from outputExtension or,
 * for numbered frames, is an image one. Nothing is cached and no folder is made here, so a changed
 * setting or name moves the paths of later calls.
 */
#include "kvnCameraCut.h"

#include "kvnAnimationTrack.h"
#include "kvnDbFbxSceneWrapper.h"

#include "IkvnAppSettings.h"

#include <QDir>
#include <QFileInfo>

const char* const kvnCameraCut::kProductionPathKey = "AnimationProductionPath";
const char* const kvnCameraCut::kProductionDeleteImagesKey = "AnimationProductionDeleteImages";

QString kvnCameraCut::outputFolder() const
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString fallback = isImage ? QStringLiteral("{Pictures}") : QStringLiteral("{Video}");
  if (!app)
    return QString();
  QSettings& settings = app->settings();
  const QString key = QString::fromLatin1(kProductionPathKey);
  if (settings.contains(key))
    return settings.value(key).toString();
  return app->expandPathVariables(fallback);
}

QString kvnCameraCut::outputExtension() const
{
  // The position in this list is the outputFormat value that animation records store, so entries
  // must keep their places: 4, the default, is mp4.
  const char* const extensions[] = {"jpg", "png", "hdr", "avi", "mp4", "mov", "flv", "mkv", "jpg", "png"};
  return QString::fromLatin1(outputFormat >= 0 && outputFormat < 10 ? extensions[outputFormat] : "avi");
}

QString kvnCameraCut::framePath(int frameNumber) const
{
  const bool numbered = !isImage && frameNumber != -1;
  // Frames of a video are JPEG images, but PNG for uncompressed AVI.
  const QString extension = !numbered ? outputExtension()
                            : outputFormat == 3 && encoding == 3 ? QStringLiteral("png")
                                                                 : QStringLiteral("jpg");
  const QString track = cameraTrack.get() ? cameraTrack->trackName() : QString();
  const QString base = kvnFbx::validSymbolName(track + QLatin1Char(' ') + clipName);
  // With base B, frame 7 of an mp4 cut becomes B/B_7.jpg in the output folder, and the video
  // itself B.mp4.
  const QString path = numbered ? QStringLiteral("%1/%2/%2_%3.%4").arg(outputFolder(), base).arg(frameNumber).arg(extension)
                                : QStringLiteral("%1/%2.%3").arg(outputFolder(), base, extension);
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
