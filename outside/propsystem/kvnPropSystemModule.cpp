// The property system module: publishes kvnPropSystem under "kvn.IPropSystem"
// with its refresh topics; uninitApp takes it back and deletes it (with its
// palette dock).
#include "kvnPropSystem.h"

#include "kvnCallJournal.h"

#include "OdRxModule.h"

#include <memory>

class kvnPropSystemModule : public OdRxModule
{
public:
  void initApp() override
  {
    m_pService.reset(new kvnPropSystem);
    if (IkvnApplication* app = IkvnApplication::instance())
      if (!app->registerService(kvnPropSystem::registration(), m_pService.get()))
        qWarning("kvnPropSystem: another property system is registered already");
    if (kvnCallJournal::isEnabled())
      kvnCallJournal::record(QStringLiteral("kvnPropSystem"), QStringLiteral("initApp"));
  }

  void uninitApp() override
  {
    if (kvnCallJournal::isEnabled())
      kvnCallJournal::record(QStringLiteral("kvnPropSystem"), QStringLiteral("uninitApp"));
    if (IkvnApplication* app = IkvnApplication::instance())
      app->unregisterService(kvnPropSystem::registration(), m_pService.get());
    m_pService.reset();
  }

private:
  std::unique_ptr<kvnPropSystem> m_pService;
};

ODRX_DEFINE_DYNAMIC_MODULE(kvnPropSystemModule);
