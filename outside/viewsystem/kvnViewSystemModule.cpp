// The module "kvnViewSystem" (kvnViewSystem.tx; the program loads it as
// "kvnViewSystem.dll"). initApp registers the view system service under
// "kvn.IViewSystem", subscribed to the refresh topics it follows; uninitApp
// closes every view and unregisters it.
#include "OdRxModule.h"
#include "kvnViewJournal.h"
#include "kvnViewSystem.h"

#include <memory>

namespace {

const char* const kRegistration =
  "kvn.IViewSystem|<event-refresh:selection_changed>|<event-refresh:database_closed>";

class kvnViewSystemModule : public OdRxModule
{
public:
  void initApp() override
  {
    KVN_VIEW_JOURNAL("initApp");
    m_pService.reset(new kvnViewSystem);
    IkvnServices* app = IkvnServices::instance();
    if (!app)
    {
      qWarning("kvnViewSystem: the application has no service registry; the view system is not offered");
      return;
    }
    if (!app->registerService(QString::fromLatin1(kRegistration), m_pService.get()))
      qWarning("kvnViewSystem: another view system holds \"kvn.IViewSystem\"");
  }

  void uninitApp() override
  {
    KVN_VIEW_JOURNAL("uninitApp");
    if (IkvnServices* app = IkvnServices::instance())
      app->unregisterService(QString::fromLatin1(kRegistration), m_pService.get());
    m_pService.reset();
  }

private:
  std::unique_ptr<kvnViewSystem> m_pService;
};

} // namespace

ODRX_DEFINE_DYNAMIC_MODULE(kvnViewSystemModule);
