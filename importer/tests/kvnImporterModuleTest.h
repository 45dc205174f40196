#ifndef KVN_IMPORTER_MODULE_TEST_H
#define KVN_IMPORTER_MODULE_TEST_H

#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"

#include "OdDbServicesTestUtils.h"

// The platform and editor running under the program's name with the console,
// the drawing core and the importer loaded; the console and the application
// use the test's host services.
class kvnImporterModuleTest : public kvnModuleTest
{
protected:
  void startImporter(const OdChar* program)
  {
    startPlatform();
    startEditor(program);
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnImporter")).isNull());
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    m_console->setHostAppServices(&m_services);
    app()->hostServices = &m_services;
  }

  OdStaticRxObject<OdDbTestHostServices> m_services;
  kvnConsoleService* m_console = nullptr;
};

#endif
