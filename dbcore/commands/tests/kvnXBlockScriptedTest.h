#ifndef KVN_XBLOCK_SCRIPTED_TEST_H
#define KVN_XBLOCK_SCRIPTED_TEST_H

// The drawing of the xBlock tests with the editor's commands: a command
// context on scripted answers made anew by source(), and lines added to
// model space or a block.
#include "kvnXBlockTestFixture.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"

class XBlockScriptedTest : public XBlockTest
{
protected:
  void SetUp() override
  {
    XBlockTest::SetUp();
    odedInitialize();
  }
  void TearDown() override
  {
    m_context.release();
    m_source.release();
    odedUninitialize();
    XBlockTest::TearDown();
  }
  OdEdScriptedInputSource& source()
  {
    m_source = OdEdScriptedInputSource::createObject();
    m_context = ExDbCommandContext::createObject(m_source.get(), m_pDb.get());
    return *m_source;
  }
  OdEdCommandContext* context() { return m_context.get(); }
  OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b, OdDbObjectId owner = OdDbObjectId())
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(a);
    p->setEndPoint(b);
    OdDbBlockTableRecordPtr space = (owner.isNull() ? m_pDb->getModelSpaceId() : owner).safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(p);
  }
  OdEdScriptedInputSourcePtr m_source;
  ExDbCommandContextPtr m_context;
};

#endif
