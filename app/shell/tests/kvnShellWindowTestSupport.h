#ifndef KVN_SHELL_WINDOW_TEST_SUPPORT_H
#define KVN_SHELL_WINDOW_TEST_SUPPORT_H

// The main window's tests: the window closed with its drawings and modules,
// and a terrain modeller registered for a scope.
#include "OdqMainWindow.h"
#include "OdqServices.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnTerrainModellerModule.h"
#include "OdRxDynamicLinker.h"
#include "kvnUniversalRegistrationQObject.h"

#include <memory>

// Closes up to 8 drawings with their changes dropped, then the window, and
// unloads the view system and the console; nothing where no window was made.
inline void closeMainWindow(std::unique_ptr<OdqMainWindow>& window, OdRxModulePtr& views, IkvnConsole* console)
{
  if (!window)
    return;
  for (int i = 0; console && i < 8 && console->currentDatabase(); ++i)
  {
    console->setDatabaseModified(console->currentDatabase(), false);
    console->executeCommand(QStringLiteral("close"));
  }
  window->setProperty("IsClosing", true);
  window.reset();
  views = nullptr;
  odrxDynamicLinker()->unloadModule(OD_T("kvnViewSystem"));
  odrxDynamicLinker()->unloadModule(OD_T("kvnConsole"));
  OdqServices::resetModuleSearchContext();
}

// A terrain modeller registered with the application while this lives.
class kvnScopedTerrainModeller
{
public:
  kvnScopedTerrainModeller(IkvnApplication* app, OdRxObject* modeller) : m_app(app)
  {
    m_carrier.setObject(OdRxObjectPtr(modeller), kvnUniversalRegistrationQObject::RefreshCallback());
    registered = m_app->registerService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId()), &m_carrier);
  }
  ~kvnScopedTerrainModeller()
  {
    m_app->unregisterService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId()), &m_carrier);
  }
  kvnScopedTerrainModeller(const kvnScopedTerrainModeller&) = delete;
  kvnScopedTerrainModeller& operator=(const kvnScopedTerrainModeller&) = delete;

  bool registered = false;

private:
  IkvnApplication* m_app;
  kvnUniversalRegistrationQObject m_carrier;
};

#endif
