// The module "kvnConsole" (kvnConsole.tx): registers the console service
// "kvn.IConsole" with the application and its document commands on the
// command stack; KVN_CONSOLE_SCRIPT names a script run once the event loop runs.
#include "kvnConsoleService.h"

#include "IkvnDocuments.h"
#include "OdDbHostAppServices.h"
#include "OdRxModule.h"
#include "kvnCallJournal.h"

#include <QCoreApplication>
#include <QPointer>

#include <cstdio>

namespace {

class kvnConsoleModule : public OdRxModule
{
public:
  void initApp() override
  {
    if (kvnCallJournal::isEnabled())
      kvnCallJournal::record(QStringLiteral("kvnConsole"), QStringLiteral("initApp"));
    m_service = new kvnConsoleService;
    // A failure on the way leaves nothing of the module registered: the
    // service and its commands would be called after the module is gone.
    try
    {
      m_service->registerCommands();
      m_service->attachToMainWindow();
      if (IkvnServices* app = IkvnServices::instance())
      {
        // Drawings are made, read and saved through the program's host services
        // (version entry, passwords, file search) when it has them.
        IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
        if (OdDbHostAppServices* pServices = documents ? documents->hostAppServices() : nullptr)
          m_service->setHostAppServices(pServices);
        app->registerService(QString::fromLatin1(IkvnConsole::serviceId()), m_service);
        app->registerService(QString::fromLatin1(IkvnPasswordAsker::serviceId()), m_service);
        app->registerService(QString::fromLatin1(IkvnDrawingFiles::serviceId()), m_service);
      }
      else
        std::fprintf(stderr, "kvnConsole: there is no application object; the console service is not registered.\n");
      const QString script = qEnvironmentVariable("KVN_CONSOLE_SCRIPT");
      m_service->setEndsProgramWhenAnswersRunOut(!script.isEmpty());
      if (!script.isEmpty())
        m_service->loadStartupScript(script);
    }
    catch (...)
    {
      uninitApp();
      throw;
    }
  }

  void uninitApp() override
  {
    if (kvnCallJournal::isEnabled())
      kvnCallJournal::record(QStringLiteral("kvnConsole"), QStringLiteral("uninitApp"));
    if (IkvnServices* app = IkvnServices::instance())
    {
      app->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), m_service);
      app->unregisterService(QString::fromLatin1(IkvnPasswordAsker::serviceId()), m_service);
      app->unregisterService(QString::fromLatin1(IkvnDrawingFiles::serviceId()), m_service);
    }
    delete m_service.data();
  }

private:
  QPointer<kvnConsoleService> m_service;
};

} // namespace

ODRX_DEFINE_DYNAMIC_MODULE(kvnConsoleModule);
