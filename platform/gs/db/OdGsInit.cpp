// Registration of the graphics system's run-time classes and modules, the
// bitmap device module, and the database link.
#include "OdDbHostAppServices.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsAbstractViewPE.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsBitmapDevice.h"
#include "OdGsDbLink.h"
#include "OdGsLayoutHelper.h"
#include "OdGsModelImpl.h"
#include "OdGsPainterDevice.h"
#include "OdRxClass.h"
#include "OdRxClassTable.h"
#include "OdRxObjectImpl.h"
#include "OdRxSystemServices.h"
#include "OdRxVariantValue.h"

namespace
{
// Parents before children.
const OdRxClassEntry kClasses[] = {
  ODRX_CLASS_ENTRY(OdGsCache),
  ODRX_CLASS_ENTRY(OdGsView),
  ODRX_CLASS_ENTRY(OdGsViewImpl),
  ODRX_CLASS_ENTRY(OdGsBaseVectorizeView),
  ODRX_CLASS_ENTRY(OdGsBaseVectorizeViewJoin),
  ODRX_CLASS_ENTRY(OdGsBaseVectorizeViewDef),
  ODRX_CLASS_ENTRY(OdGiBaseVectorizer),
  ODRX_CLASS_ENTRY(OdGsBitmapView),
  ODRX_CLASS_ENTRY(OdGsPainterView),
  ODRX_CLASS_ENTRY(OdGsModel),
  ODRX_CLASS_ENTRY(OdGsModelImpl),
  ODRX_CLASS_ENTRY(OdGsDevice),
  ODRX_CLASS_ENTRY(OdGsBaseVectorizeDevice),
  ODRX_CLASS_ENTRY(OdGsBitmapDevice),
  ODRX_CLASS_ENTRY(OdGsPainterDevice),
  ODRX_CLASS_ENTRY(OdGsLayoutHelper),
  ODRX_CLASS_ENTRY(OdGsLayoutHelperImpl),
  ODRX_CLASS_ENTRY(OdGsModelLayoutHelper),
  ODRX_CLASS_ENTRY(OdGsPaperLayoutHelper),
  ODRX_CLASS_ENTRY(OdGsModule),
  ODRX_CLASS_ENTRY(OdGiContextForDbDatabase),
};
}

void odgsInitialize()
{
  // The order matters: the run-time system must be up before classes are registered, and the view
  // extension comes last because it attaches to the OdGsView descriptor that the class table has
  // just created.
  odrxRequireInitialized();
  odgiInitialize();
  odgsInstallDbLink();
  odrxInitClasses(kClasses);
  odgsRegisterBitmapModule();
  odgsInitAbstractViewPE();
}

void odgsUninitialize()
{
  // Without a running class system there is nothing to take down, so a late call returns quietly.
  if (!odrxIsInitialized())
    return;
  // Detached first, while the OdGsView descriptor it hangs on still exists. The database link is
  // not removed here.
  odgsUninitAbstractViewPE();
  odrxUninitClasses(kClasses);
}

namespace
{
OdRxObjectPtr makeBitmapDeviceForHost(OdRxModule* pModule, OdRxObject*, OdDbBaseDatabase*, OdUInt32)
{
  // The cast yields null for a null module as well as for one that is no graphics module, and the
  // host then gets a null device.
  OdGsModule* pGsModule = dynamic_cast<OdGsModule*>(pModule);
  if (!pGsModule)
    return OdRxObjectPtr();
  OdGsDevicePtr pDevice = pGsModule->createBitmapDevice();
  return OdRxObjectPtr(pDevice.get());
}

// Makes the bitmap device available as a loadable module. Loading it initializes the whole
// graphics system, but unloading leaves the classes registered, since odgsUninitialize has to be
// called separately. Its general device and its bitmap device are the same kind.
class OdGsBitmapModule : public OdGsModule
{
public:
  void initApp() override { odgsInitialize(); }
  void uninitApp() override {}
  OdGsDevicePtr createDevice() override { return createBitmapDevice(); }
  OdGsDevicePtr createBitmapDevice() override
  {
    return OdGsDevicePtr(OdRxObjectImpl<OdGsBitmapDevice, OdGsDevice>::createObject());
  }
};

OdRxModule* createBitmapModule(const OdString& moduleName)
{
  return OdRxStaticModule<OdGsBitmapModule>::createModule(moduleName);
}
}

void odgsRegisterBitmapModule()
{
  // Only the factory function is registered under the name; no module object is made at this
  // point.
  odrxRegisterBuiltInModule(OD_T("WinBitmap.txv"), &createBitmapModule);
  // Gives the database layer a way to get a bitmap device without depending on the graphics
  // classes.
  odDbSetBitmapDeviceMaker(&makeBitmapDeviceForHost);
}

namespace
{
// Loading the bridge is enough for graphics models to reach the database.
const bool g_bridgeRegistered = (odgsRegisterBitmapModule(), odgsInstallDbLink(), true);
}
