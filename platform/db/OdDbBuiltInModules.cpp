/*
 * Registers the built-in modules by name, some with a creator that gives them behaviour and the
 * rest as bare names. A static initializer runs the registration while the library loads. When
 * "TD_Db" is initialized it publishes its own address in g_dbRuntime and registers the database
 * classes; odDbIsPlatformClass later compares a class's module with that address.
 */
#include "OdDbBuiltInModules.h"

#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdRxModule.h"
#include "OdPsPlotStyleTable.h"
#include "OdRxRasterServices.h"
#include "OdRxClass.h"
#include "OdDbWipeout.h"

#include <atomic>

namespace
{
// "RxRasterServices" and "PlotStyleServices" have creators of their own and are listed here for
// odDbBuiltInModuleNames; the registration loop passes over them.
const OdChar* const kEmptyModules[] = {
  OD_T("DbConstraints"),     OD_T("ExEntityIntersection"), OD_T("GripPoints"),       OD_T("ExFieldEvaluator"),
  OD_T("ExDimAssoc"),        OD_T("ExDynamicBlocks"),      OD_T("ExEvalWatchers"),   OD_T("RxRasterServices"),
  OD_T("ModelerGeometry"),   OD_T("TD_SvgExport"),         OD_T("TD_STLExport"),     OD_T("TD_ColladaExport"),
  OD_T("TD_RasterExport"),   OD_T("TD_Tf"),                OD_T("STLImport"),        OD_T("TD_PdfExport"),
  OD_T("PDFiumModule"),      OD_T("AcDbPointCloudObj"),
  OD_T("PointCloudHost"),    OD_T("RcsFileServices"),      OD_T("ExCommands"),       OD_T("PlotStyleServices"),
  OD_T("DbCryptModule"),     OD_T("OdOleItemHandler"),     OD_T("TD_UndoHistory"),   OD_T("PdfPublish"),
  OD_T("OdPrcModule"),       OD_T("OdPrcBaseExport"),      OD_T("OdDwg2PrcExport"),
};

// The database run time: its classes are registered when it loads and stay
// until the run time stops (objects may outlive the module's last lock).
std::atomic<const OdRxModule*> g_dbRuntime{nullptr};

class OdDbRuntimeModule : public OdRxModule
{
public:
  void initApp() override
  {
    // The address is stored before the classes are registered, so a check made during registration
    // already recognizes this module.
    g_dbRuntime.store(this);
    odDbRootInitialize();
    odDbInitServicesClasses();
  }
  void uninitApp() override
  {
    // The exchange clears the pointer only while it still names this module, so an address stored
    // since by another instance stays. It needs a variable it can write to, hence the local copy.
    const OdRxModule* self = this;
    g_dbRuntime.compare_exchange_strong(self, nullptr);
  }
};

OdRxModule* createDbRuntimeModule(const OdString& moduleName)
{
  return OdRxStaticModule<OdDbRuntimeModule>::createModule(moduleName);
}

// "WipeOut": the wipeout entity class, registered while the module is loaded.
class OdDbWipeoutModule : public OdRxModule
{
public:
  void initApp() override { odDbWipeoutModuleInit(); }
  void uninitApp() override { odDbWipeoutModuleUninit(); }
};

OdRxModule* createWipeoutModule(const OdString& moduleName)
{
  return OdRxStaticModule<OdDbWipeoutModule>::createModule(moduleName);
}

OdRxModule* createPlotStyleServicesModule(const OdString& moduleName)
{
  return OdRxStaticModule<OdPsPlotStyleServices>::createModule(moduleName);
}

OdRxModule* createRasterServicesModule(const OdString& moduleName)
{
  return OdRxStaticModule<OdRxRasterServices>::createModule(moduleName);
}

// Layers that give a module behaviour register their own creator under its
// name; the empty module only stands in where none is registered yet.
void registerEmptyIfMissing(const OdChar* name)
{
  if (!odrxIsBuiltInModule(name))
    odrxRegisterBuiltInModule(name);
}

// The comma expression gives the void function a value, so that initializing a constant can run it
// at load time.
const bool g_registered = (odDbRegisterBuiltInModules(), true);
} // namespace

void odDbRegisterBuiltInModules()
{
  odrxRegisterBuiltInModule(OD_T("TD_Db"), &createDbRuntimeModule);
  odrxRegisterBuiltInModule(OD_T("PlotStyleServices"), &createPlotStyleServicesModule);
  odrxRegisterBuiltInModule(OD_T("RxRasterServices"), &createRasterServicesModule);
  odrxRegisterBuiltInModule(OD_T("WipeOut"), &createWipeoutModule);
  // This loop must come after the registrations with creators: it skips names that are taken, and
  // run first it would claim two of theirs for empty modules.
  for (const OdChar* name : kEmptyModules)
    registerEmptyIfMissing(name);
}

bool odDbIsPlatformClass(const OdRxClass* pClass)
{
  if (!pClass)
    return false;
  // A null module counts as the platform's. Before "TD_Db" has started g_dbRuntime is null, and
  // then no class that has a module passes.
  const OdRxModule* pModule = pClass->module();
  return !pModule || pModule == g_dbRuntime.load();
}

OdStringArray odDbBuiltInModuleNames()
{
  // Just the two names that kEmptyModules lacks are added by hand; adding the other two modules
  // with creators would list them twice.
  OdStringArray names;
  names.append(OD_T("TD_Db"));
  names.append(OD_T("WipeOut"));
  for (const OdChar* name : kEmptyModules)
    names.append(name);
  return names;
}
