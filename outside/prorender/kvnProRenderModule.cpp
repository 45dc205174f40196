// The module "kvnProRenderModule" (kvnProRenderModule.tx): the GPU path
// tracer service under "kvn.IRadeonRender" and, when the view system is
// there, the view kind "RadeonRender"; uninitApp undoes both in reverse order.
#include "kvnRadeonRenderService.h"
#include "kvnRenderSession.h"

#include "OdRxModule.h"

#include <memory>

namespace {

class kvnProRenderModule : public OdRxModule
{
public:
  void initApp() override
  {
    m_pService.reset(new kvnRadeonRenderService);
    if (IkvnServices* app = IkvnServices::instance())
      if (!app->registerService(QString::fromLatin1(IkvnRadeonRenderModule::serviceId()), m_pService.get()))
        m_pService->session()->report(kvnRadeonRenderService::tr(
          "Another GPU path tracer is registered already; kvnProRenderModule stays unused."));
    m_pService->session()->registerViewKind(QStringLiteral("RadeonRender"));
    m_pService->session()->journal(QStringLiteral("initApp"));
  }
  void uninitApp() override
  {
    if (!m_pService)
      return;
    m_pService->session()->journal(QStringLiteral("uninitApp"));
    m_pService->session()->unregisterViewKind();
    if (IkvnServices* app = IkvnServices::instance())
      app->unregisterService(QString::fromLatin1(IkvnRadeonRenderModule::serviceId()), m_pService.get());
    m_pService.reset();
  }

private:
  std::unique_ptr<kvnRadeonRenderService> m_pService;
};

} // namespace

ODRX_DEFINE_DYNAMIC_MODULE(kvnProRenderModule);
