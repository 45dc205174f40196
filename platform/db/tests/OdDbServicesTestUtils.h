#ifndef OD_DB_SERVICES_TEST_UTILS_H
#define OD_DB_SERVICES_TEST_UTILS_H

// The run time for one test: started here unless it runs already (and then
// stopped here again), with host services and the database module loaded.
#include "OdDbHostAppServices.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

class OdDbTestHostServices : public ExHostAppServices
{
public:
  std::vector<std::string> warnings;
  using OdDbBaseHostAppServices::warning;
  void warning(const char*, const OdString& message) override { warnings.push_back(message.toUtf8()); }
};

class OdDbRuntimeScope
{
public:
  OdDbRuntimeScope()
  {
    if (!odrxIsInitialized())
    {
      odrxInitialize(&m_system);
      m_started = true;
    }
    m_pDbModule = odrxDynamicLinker()->loadModule(OD_T("TD_Db"), false);
  }
  ~OdDbRuntimeScope()
  {
    m_pDbModule = nullptr;
    if (m_started)
      odrxUninitialize();
  }
  OdDbTestHostServices& services() { return m_services; }

private:
  OdStaticRxObject<ExSystemServices> m_system;
  OdStaticRxObject<OdDbTestHostServices> m_services;
  bool m_started = false;
  OdRxModulePtr m_pDbModule;
};

#endif
