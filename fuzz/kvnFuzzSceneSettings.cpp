// A real-time view's scene settings file (an INI file, which project
// archives carry) as the drawing's session reads it, and written back;
// without a viewer nothing is sent.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnDbUnrealRenderSession.h"
#include "kvnUnrealRenderDevice.h"

#include "OdRxObjectImpl.h"

int kvnFuzzSceneSettings(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  static const bool registered = [] {
    if (!kvnUnrealRenderDevice::desc())
      kvnUnrealRenderDevice::rxInit();
    if (!kvnDbUnrealRenderSession::desc())
      kvnDbUnrealRenderSession::rxInit();
    // No viewer: the session sends nothing.
    kvnDbUnrealRenderSession::senderFactory() = [](kvnDbUnrealRenderSession*, const wchar_t*, int) {
      return static_cast<kvnUnrealViewerSender*>(nullptr);
    };
    return true;
  }();
  (void)registered;
  const QString path =
    kvnFuzzWrite(QStringLiteral("scene.ini"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnDbUnrealRenderSessionPtr session = OdRxObjectImpl<kvnDbUnrealRenderSession>::createObject();
  session->initialize(pDb);
  session->endTransaction(false);
  session->loadSceneSettings(path);
  session->saveSceneSettings();
  session->loadSceneSettings(path);
  return 0;
}
