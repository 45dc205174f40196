#ifndef KVN_CONSOLE_DRAWING_TEST_H
#define KVN_CONSOLE_DRAWING_TEST_H

// The exporter's command tests: the console module and its new drawing
// ("qnew"), typed in once the test has loaded the modules it needs.
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"

#include "OdDbDatabase.h"

#include <gtest/gtest.h>

class kvnConsoleDrawingTest : public kvnModuleTest
{
protected:
  // The platform, the editor of the command group and the console module,
  // as the program runs commands. The caller returns when this or
  // openNewDrawing failed (HasFatalFailure).
  void startConsole(const OdString& commandGroup)
  {
    startPlatform();
    startEditor(commandGroup);
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
  }
  void openNewDrawing()
  {
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    m_pDb = OdDbDatabase::cast(m_console->currentDatabase()).get();
    ASSERT_NE(m_pDb, nullptr);
  }
  void forgetDrawing()
  {
    m_console = nullptr;
    m_pDb = nullptr;
  }

  kvnConsoleService* m_console = nullptr;
  OdDbDatabase* m_pDb = nullptr;
};

#endif
