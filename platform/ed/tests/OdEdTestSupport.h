/*
 * Runs command and prompt tests without a user: a test puts answers into a scripted source, and
 * the context built on it feeds them to the prompts. The fixture starts the run time, the database
 * module, the editor and a drawing in that order, and TearDown undoes it starting with the
 * drawing. A test may go on adding answers through m_pSource until the prompts have used them.
 */
#ifndef OD_ED_TEST_SUPPORT_H
#define OD_ED_TEST_SUPPORT_H

// A run time, a new drawing and a scripted command context for one test.
#include "ExDbCommandContext.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdEdCommand.h"
#include "OdEdCommandStack.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

inline std::ostream& operator<<(std::ostream& os, const OdString& s)
{
  return os << s.toUtf8();
}

// A command whose body is a function.
class TestCommand : public OdEdCommand
{
public:
  // Without a body the command does nothing when run, which is enough for lookup tests.
  TestCommand(const OdString& group, const OdString& global, const OdString& local,
              std::function<void(OdEdCommandContext*)> body = {})
    : m_group(group), m_global(global), m_local(local), m_body(std::move(body))
  {
  }
  OdString groupName() const override { return m_group; }
  OdString globalName() const override { return m_global; }
  OdString localName() const override { return m_local.isEmpty() ? m_global : m_local; }
  void execute(OdEdCommandContext* pCtx) override
  {
    if (m_body)
      m_body(pCtx);
  }

private:
  OdString m_group, m_global, m_local;
  std::function<void(OdEdCommandContext*)> m_body;
};

class OdEdTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Starts the run time only if nobody has, and m_started makes TearDown stop just what this
    // fixture started.
    if (!odrxIsInitialized())
    {
      odrxInitialize(&m_system);
      m_started = true;
    }
    m_pDbModule = odrxDynamicLinker()->loadModule(OD_T("TD_Db"), false);
    odedInitialize();
    m_pDb = m_services.createDatabase();
  }
  void TearDown() override
  {
    m_pDb = nullptr;
    odedUninitialize();
    m_pDbModule = nullptr;
    if (m_started)
      odrxUninitialize();
  }

  // A context on the drawing that answers from the script.
  ExDbCommandContextPtr context(std::initializer_list<const OdChar*> script)
  {
    // Each call makes a new source and replaces m_pSource, so errors and prompts read afterwards
    // belong to the latest context.
    m_pSource = OdEdScriptedInputSource::createObject(script);
    return ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
  }
  OdDbUserIO* io(const ExDbCommandContextPtr& pCtx) { return pCtx->dbUserIO(); }

  OdStaticRxObject<ExSystemServices> m_system;
  OdStaticRxObject<ExHostAppServices> m_services;
  bool m_started = false;
  OdRxModulePtr m_pDbModule;
  OdDbDatabasePtr m_pDb;
  OdEdScriptedInputSourcePtr m_pSource;
};

#endif
