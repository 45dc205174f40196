#include "kvnScriptedCommandFixture.h"

#include "kvnBlockInsertion.h"
#include "kvnModelSpaceEntities.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include <vector>

namespace {

class BlockInsertionTest : public ScriptedCurvesTest
{
protected:
  void SetUp() override
  {
    ScriptedCurvesTest::SetUp();
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Tree"));
    m_block = blocks->add(block);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(1, 0, 0));
    block->appendOdDbEntity(line);
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    ScriptedCurvesTest::TearDown();
  }
  std::vector<OdGePoint3d> placed()
  {
    std::vector<OdGePoint3d> at;
    for (const OdDbBlockReferencePtr& r : modelSpaceEntities<OdDbBlockReference>(m_pDb))
      at.push_back(r->position());
    return at;
  }
  kvnFakeConsole m_console;
  OdDbObjectId m_block;
};

TEST_F(BlockInsertionTest, InstancesAreDraggedOneAfterAnotherUntilEscOrEmptyInput)
{
  struct Case
  {
    const char* name;
    std::vector<const OdChar*> script;
    bool repeat;
    QString restart;
    size_t instances;
    bool restarted;
  };
  const std::vector<Case> cases = {
    {"repeat ends at Esc without a restart", {OD_T("5,5"), OD_T("8,0"), OD_T("^C")}, true,
     QStringLiteral("insertxblockinstance"), 2, false},
    {"an empty input restarts the command", {OD_T("5,5"), OD_T("")}, true, QStringLiteral("insertxblockinstance"), 1,
     true},
    {"without repeat one instance and no restart", {OD_T("5,5"), OD_T("7,7")}, false,
     QStringLiteral("insertxblockinstance"), 1, false},
    {"an empty first input with no restart command inserts nothing", {OD_T("")}, true, QString(), 0, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_pSource = OdEdScriptedInputSource::createObject({});
    for (const OdChar* line : c.script)
      m_pSource->appendScript(OdString(line));
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    const size_t before = placed().size();
    m_console.calls = 0;
    OdGeMatrix3d transform;
    insertBlockInstances(m_pContext.get(), m_block, transform, c.restart, c.repeat);
    EXPECT_EQ(placed().size() - before, c.instances);
    EXPECT_EQ(m_console.calls > 0, c.restarted);
    if (c.restarted)
      EXPECT_EQ(m_console.last.text, c.restart);
    if (c.instances > 0)
      EXPECT_TRUE(transform.getCsOrigin().isEqualTo(placed().back())) << c.name;
  }
}

TEST_F(BlockInsertionTest, ContinueBlockInsertLeavesTheCallersTransformAlone)
{
  m_pSource = OdEdScriptedInputSource::createObject({OD_T("5,5"), OD_T("^C")});
  m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
  const OdGeMatrix3d transform = OdGeMatrix3d::scaling(2.0);
  kvn::utilities::commandEx::continueBlockInsert(m_pContext.get(), m_block, transform, QString(), true);
  EXPECT_EQ(transform, OdGeMatrix3d::scaling(2.0));
  EXPECT_EQ(placed().size(), 1u);
  EXPECT_EQ(insertionSpaceId(m_pDb), m_pDb->getModelSpaceId());
}

} // namespace
