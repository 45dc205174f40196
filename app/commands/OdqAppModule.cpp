#include "OdqAppModule.h"

namespace {
OdRxModule* g_appModule = nullptr;
}

void OdqAppModule::initApp() {}

void OdqAppModule::uninitApp() {}

OdRxModule* getAppModule()
{
  return g_appModule;
}

bool createAppModule()
{
  if (g_appModule)
    return false;
  OdRxModule* module = new OdRxStaticModule<OdqAppModule>(OD_T("OdqAppModule"));
  try {
    module->initApp();
  } catch (...) {
    module->deleteModuleObject();
    throw;
  }
  g_appModule = module;
  return true;
}

void releaseAppModule()
{
  if (!g_appModule)
    return;
  OdRxModule* module = g_appModule;
  g_appModule = nullptr;
  module->uninitApp();
  module->deleteModuleObject();
}
