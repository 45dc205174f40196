/*
 * Runs commands in tests from a list of input lines in place of a user. Each call to context()
 * makes a new input source, fills it with the lines and builds a command context on it and the
 * test's database. The fixture's members hold both, so a returned pointer is meant for use until
 * the next call or TearDown.
 */
#ifndef KVN_SCRIPTED_COMMAND_FIXTURE_H
#define KVN_SCRIPTED_COMMAND_FIXTURE_H
// The curve fixture with the command layer and a scripted command context.
#include "kvnCurvesTestFixture.h"

#include "ExDbCommandContext.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"

class ScriptedCurvesTest : public CurvesTest
{
protected:
  void SetUp() override
  {
    CurvesTest::SetUp();
    odedInitialize();
  }
  void TearDown() override
  {
    // The context goes before the source it reads from, and both before the command layer and the
    // database are torn down.
    m_pContext.release();
    m_pSource.release();
    odedUninitialize();
    CurvesTest::TearDown();
  }
  ExDbCommandContext* context(std::initializer_list<const OdChar*> script) { return scriptedContext(script); }
  // The same for a script held in a container of lines.
  template <class Lines>
  ExDbCommandContext* scriptedContext(const Lines& script)
  {
    m_pSource = OdEdScriptedInputSource::createObject({});
    for (const OdChar* line : script)
      m_pSource->appendScript(OdString(line));
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    return m_pContext.get();
  }
  int entitiesInModelSpace()
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    int n = 0;
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        ++n;
    return n;
  }

  OdEdScriptedInputSourcePtr m_pSource;
  ExDbCommandContextPtr m_pContext;
};

#endif
