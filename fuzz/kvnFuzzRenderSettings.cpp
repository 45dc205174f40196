// The path tracer's stored settings ("kvnRender/settings.json" under the
// configuration folder, here the process's own folder), read as the service
// starts, and an image file read as the service reads one.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnPhysicsRenderService.h"

#include <QDir>
#include <QFile>
#include <QPixmap>

namespace
{
// The configuration folder the service reads while it lives.
class ConfigurationHere
{
public:
  explicit ConfigurationHere(const QString& folder)
    : m_saved(qgetenv("XDG_CONFIG_HOME")), m_was(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
  {
    qputenv("XDG_CONFIG_HOME", folder.toUtf8());
  }
  ~ConfigurationHere()
  {
    if (m_was)
      qputenv("XDG_CONFIG_HOME", m_saved);
    else
      qunsetenv("XDG_CONFIG_HOME");
  }

private:
  QByteArray m_saved;
  bool m_was;
};
} // namespace

int kvnFuzzRenderSettings(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QString config = kvnFuzzPath(QStringLiteral("config"));
  QDir().mkpath(config + QStringLiteral("/kvnRender"));
  QFile file(config + QStringLiteral("/kvnRender/settings.json"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    kvnFuzzFail("cannot write the settings file");
  file.close();
  ConfigurationHere here(config);
  kvnPhysicsRenderService service;
  if (!service.imageProductionSettings() || !service.animationProductionSettings())
    kvnFuzzFail("the service has no production settings");
  service.loadImage(kvnFuzzWrite(QStringLiteral("picture"), bytes));
  return 0;
}
