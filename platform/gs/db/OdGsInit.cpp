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
#include "OdRxObjectImpl.h"
#include "OdRxSystemServices.h"
#include "OdRxVariantValue.h"

namespace
{
struct ClassEntry
{
  OdRxClass* (*desc)();
  void (*init)();
  void (*uninit)();
};

#define ODGS_CLASS(C) {&C::desc, static_cast<void (*)()>(&C::rxInit), &C::rxUninit}

// Parents before children.
const ClassEntry kClasses[] = {
  ODGS_CLASS(OdGsCache),
  ODGS_CLASS(OdGsView),
  ODGS_CLASS(OdGsViewImpl),
  ODGS_CLASS(OdGsBaseVectorizeView),
  ODGS_CLASS(OdGsBaseVectorizeViewJoin),
  ODGS_CLASS(OdGsBaseVectorizeViewDef),
  ODGS_CLASS(OdGiBaseVectorizer),
  ODGS_CLASS(OdGsBitmapView),
  ODGS_CLASS(OdGsPainterView),
  ODGS_CLASS(OdGsModel),
  ODGS_CLASS(OdGsModelImpl),
  ODGS_CLASS(OdGsDevice),
  ODGS_CLASS(OdGsBaseVectorizeDevice),
  ODGS_CLASS(OdGsBitmapDevice),
  ODGS_CLASS(OdGsPainterDevice),
  ODGS_CLASS(OdGsLayoutHelper),
  ODGS_CLASS(OdGsLayoutHelperImpl),
  ODGS_CLASS(OdGsModelLayoutHelper),
  ODGS_CLASS(OdGsPaperLayoutHelper),
  ODGS_CLASS(OdGsModule),
  ODGS_CLASS(OdGiContextForDbDatabase),
};
}

void odgsInitialize()
{
  if (!odrxIsInitialized())
    throw OdError(eNotInitializedYet, L"the run time is not initialised (odrxInitialize)");
  odgiInitialize();
  odgsInstallDbLink();
  for (const ClassEntry& c : kClasses)
    if (!c.desc())
      c.init();
  odgsRegisterBitmapModule();
  odgsInitAbstractViewPE();
}

void odgsUninitialize()
{
  if (!odrxIsInitialized())
    return;
  odgsUninitAbstractViewPE();
  for (int i = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0])) - 1; i >= 0; --i)
    if (kClasses[i].desc())
      kClasses[i].uninit();
}

namespace
{
OdRxObjectPtr makeBitmapDeviceForHost(OdRxModule* pModule, OdRxObject*, OdDbBaseDatabase*, OdUInt32)
{
  OdGsModule* pGsModule = dynamic_cast<OdGsModule*>(pModule);
  if (!pGsModule)
    return OdRxObjectPtr();
  OdGsDevicePtr pDevice = pGsModule->createBitmapDevice();
  return OdRxObjectPtr(pDevice.get());
}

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
  odrxRegisterBuiltInModule(OD_T("WinBitmap.txv"), &createBitmapModule);
  odDbSetBitmapDeviceMaker(&makeBitmapDeviceForHost);
}

namespace
{
// Loading the bridge is enough for graphics models to reach the database.
const bool g_bridgeRegistered = (odgsRegisterBitmapModule(), odgsInstallDbLink(), true);
}
