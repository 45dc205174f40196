// The module "kvnRender" (kvnRender.tx): the physics renderer service under
// "kvn.IPhysicsRender" and, when the view system is there, the view kind
// "Tavisto"; uninitApp undoes both in reverse order.
#include "kvnPhysicsRenderService.h"
#include "kvnRenderSession.h"

#include "OdRxModule.h"

#include <memory>

namespace {

class kvnRenderModule : public OdRxModule
{
public:
  void initApp() override
  {
    m_pService.reset(new kvnPhysicsRenderService);
    if (IkvnServices* app = IkvnServices::instance())
      if (!app->registerService(QString::fromLatin1(IkvnPhysicsRenderModule::serviceId()), m_pService.get()))
        m_pService->session()->report(
          kvnPhysicsRenderService::tr("Another physics renderer is registered already; kvnRender stays unused."));
    m_pService->registerWithViewSystem();
    m_pService->session()->journal(QStringLiteral("initApp"));
  }
  void uninitApp() override
  {
    if (!m_pService)
      return;
    m_pService->session()->journal(QStringLiteral("uninitApp"));
    m_pService->unregisterFromViewSystem();
    if (IkvnServices* app = IkvnServices::instance())
      app->unregisterService(QString::fromLatin1(IkvnPhysicsRenderModule::serviceId()), m_pService.get());
    m_pService.reset();
  }

private:
  std::unique_ptr<kvnPhysicsRenderService> m_pService;
};

} // namespace

ODRX_DEFINE_DYNAMIC_MODULE(kvnRenderModule);
