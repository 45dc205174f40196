#include "kvnCameraCut.h"

#include "IkvnApplication.h"

const char* const kvnCameraCut::kProductionPathKey = "AnimationProductionPath";
const char* const kvnCameraCut::kProductionDeleteImagesKey = "AnimationProductionDeleteImages";

QString kvnCameraCut::outputFolder() const
{
  IkvnApplication* app = getApplication();
  const QString fallback = isImage ? QStringLiteral("{Pictures}") : QStringLiteral("{Video}");
  if (!app)
    return QString();
  QSettings& settings = app->settings();
  const QString key = QString::fromLatin1(kProductionPathKey);
  if (settings.contains(key))
    return settings.value(key).toString();
  return app->expandPathVariables(fallback);
}
