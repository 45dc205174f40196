// The module object of kvnBimKit ("kvnBimKit.tx"): the main program loads it by
// name at start-up.
#include "OdRxModule.h"

#include "kvnBimModuleService.h"
#include "kvnBimTypes.h"
#include "kvnDbBimActors.h"
#include "kvnDbBimSpatial.h"
#include "kvnDbBimSpatialProps.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnDbIfcRepresentationInstance.h"
#include "kvnIfcDataTree.h"

#include "IkvnApplication.h"
#include "OdPropServices.h"

#include <memory>

namespace {

// Both initApp and uninitApp walk this table, so a page added here is registered and withdrawn
// under the same name and factory.
struct PageFactory
{
  const OdChar* className;
  OdPropSourceFactory factory;
};

const PageFactory kPages[] = {
  {OD_T("kvnDbBimProject"), &kvnDbBimProjectXmlPropFactory},
  {OD_T("kvnDbBimSite"), &kvnDbBimSiteXmlPropFactory},
  {OD_T("kvnDbBimBuilding"), &kvnDbBimBuildingXmlPropFactory},
  {OD_T("kvnDbBimBuildingStorey"), &kvnDbBimBuildingStoreyXmlPropFactory},
};

class kvnBimKitModule : public OdRxModule
{
public:
  // The classes, their pages and the service, in this order; uninitApp undoes
  // them in reverse.
  void initApp() override
  {
    kvn::bim::trNotAvailable();
    kvn::ifc::DisplayTexts::get();
    kvnDbBimActorsRxInit();
    kvnDbBimSite::rxInit();
    kvnDbBimBuilding::rxInit();
    kvnDbBimBuildingStorey::rxInit();
    kvnDbBimProject::rxInit();
    kvnDbIfcRepresentationInstance::rxInit();
    kvnDbIfcProjectInstance::rxInit();
    // The property services are optional: without them the classes and the module service are
    // still set up, only the pages are left out.
    if (OdPropServices* services = getPropServices())
      for (const PageFactory& page : kPages)
        services->registerSourceFactory(page.className, page.factory, -1);
    // The service must exist before the next call, which hands its raw pointer to the application.
    m_service.reset(new kvnBimModuleService());
    if (IkvnApplication* app = getApplication())
      app->registerService(QString::fromLatin1(kvnBimModuleService::registration()), m_service.get());
  }

  void uninitApp() override
  {
    if (IkvnApplication* app = getApplication())
      app->unregisterService(QString::fromLatin1(kvnBimModuleService::registration()), m_service.get());
    // Destroyed only after the application has been told to drop the pointer; the other way round
    // it would hold a dangling one.
    m_service.reset();
    if (OdPropServices* services = getPropServices())
      for (const PageFactory& page : kPages)
        services->unregisterSourceFactory(page.className, page.factory);
    // By now the pages that refer to these classes by name are withdrawn. A class added to initApp
    // needs its rxUninit here, at the mirrored place.
    kvnDbIfcProjectInstance::rxUninit();
    kvnDbIfcRepresentationInstance::rxUninit();
    kvnDbBimProject::rxUninit();
    kvnDbBimBuildingStorey::rxUninit();
    kvnDbBimBuilding::rxUninit();
    kvnDbBimSite::rxUninit();
    kvnDbBimActorsRxUninit();
  }

private:
  // Sole owner of the service; the application gets just a plain pointer, valid between initApp
  // and uninitApp.
  std::unique_ptr<kvnBimModuleService> m_service;
};

} // namespace

ODRX_DEFINE_DYNAMIC_MODULE(kvnBimKitModule);
