// The module object of kvnProjects ("kvnProjects.tx"): the main program loads it by
// name at start-up.
#include "OdRxModule.h"

#include "kvnProjectManager.h"

#include "IkvnApplication.h"

#include <memory>

namespace {

class kvnProjectsModule : public OdRxModule
{
public:
  // The project manager service; uninitApp takes it down again.
  void initApp() override
  {
    m_manager.reset(new kvnProjectManager());
    if (IkvnApplication* app = getApplication())
      app->registerService(QString::fromLatin1(kvnProjectManager::registration()), m_manager.get());
  }

  void uninitApp() override
  {
    if (IkvnApplication* app = getApplication())
      app->unregisterService(QString::fromLatin1(kvnProjectManager::registration()), m_manager.get());
    m_manager.reset();
  }

private:
  std::unique_ptr<kvnProjectManager> m_manager;
};

} // namespace

ODRX_DEFINE_DYNAMIC_MODULE(kvnProjectsModule);
