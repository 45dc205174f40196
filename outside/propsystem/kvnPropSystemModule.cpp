// The property system module: publishes kvnPropSystem under "kvn.IPropSystem"
// with its refresh topics and installs its value-converter registry into the
// property services; uninitApp takes both back and deletes the service (with
// its palette dock).
#include "kvnPropSystem.h"

#include "OdPropServices.h"

#include "kvnCallJournal.h"

#include "OdRxModule.h"

#include <memory>

class kvnPropSystemModule : public OdRxModule
{
public:
  void initApp() override
  {
    m_pService.reset(new kvnPropSystem);
    if (IkvnServices* app = IkvnServices::instance())
      if (!app->registerService(kvnPropSystem::registration(), m_pService.get()))
        qWarning("kvnPropSystem: another property system is registered already");
    if (OdPropServices* services = getPropServices())
      services->setValueConverters(&m_pService->converters());
    if (kvnCallJournal::isEnabled())
      kvnCallJournal::record(QStringLiteral("kvnPropSystem"), QStringLiteral("initApp"));
  }

  void uninitApp() override
  {
    if (kvnCallJournal::isEnabled())
      kvnCallJournal::record(QStringLiteral("kvnPropSystem"), QStringLiteral("uninitApp"));
    if (OdPropServices* services = getPropServices())
      if (m_pService && services->valueConverters() == &m_pService->converters())
        services->setValueConverters(nullptr);
    if (IkvnServices* app = IkvnServices::instance())
      app->unregisterService(kvnPropSystem::registration(), m_pService.get());
    m_pService.reset();
  }

private:
  std::unique_ptr<kvnPropSystem> m_pService;
};

ODRX_DEFINE_DYNAMIC_MODULE(kvnPropSystemModule);
