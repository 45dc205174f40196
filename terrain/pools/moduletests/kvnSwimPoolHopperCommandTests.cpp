// "SwimpoolHopper" typed at the console: the pool picked in a view, the
// panel's depth, the drawn outline taken as the pool's hopper, a cancelled
// outline and the multi insert.
#include "kvnSwimPoolModuleFixture.h"

#include "../../builders/tests/kvnViewOfDrawingTest.h"
#include "kvnDbSwimPool.h"
#include "kvnPoolsCommands.h"

#include "OdEdCommandStack.h"
#include "OdStaticRxObject.h"

#include <functional>

namespace {

// The module's command, counting its runs.
class HopperProbe : public kvnSwimPoolHopperCommand
{
public:
  // A name of its own lets a script start this probe and not the module's registered command.
  OdString globalName() const override { return OD_T("SwimpoolHopperProbe"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override
  {
    // Counted before the base class runs, so a run that is cancelled at a prompt counts too.
    ++runs;
    kvnSwimPoolHopperCommand::executeCommand(pCmdCtx);
  }
  int runs = 0;
};

// Each test starts with one 10 by 5 pool at the origin and the probe on the command stack. Scripts
// name the pool by its handle at the pick prompt, and pool() opens it again on each call, so the
// checks read what the command left in the drawing.
class SwimPoolHopperCommandTest : public kvnViewOfDrawingTest<SwimPoolModuleTest>
{
protected:
  void SetUp() override
  {
    kvnViewOfDrawingTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the pool would be made in a fixture that is not ready.
    if (HasFatalFailure())
      return;
    // The state is shared by all objects of the command class and outlives a test. Without the
    // reset here and in TearDown, a depth of 3.5 or an insert mode of 2 would carry over into the
    // next test.
    kvnSwimPoolHopperCommand::state() = kvnSwimPoolHopperCommand::State();
    m_poolId = addPool(0, 0, 10, 5);
    odedRegCmds()->addCommand(&m_probe);
  }
  void TearDown() override
  {
    // The command must leave the stack before m_probe is destroyed, since the probe is a member of
    // the fixture and not owned by the stack.
    odedRegCmds()->removeCmd(OD_T("vIraz"), OD_T("SwimpoolHopperProbe"));
    kvnSwimPoolHopperCommand::state() = kvnSwimPoolHopperCommand::State();
    SwimPoolModuleTest::TearDown();
  }
  kvnDbSwimPoolPtr pool() const { return kvnDbSwimPool::cast(m_poolId.safeOpenObject().get()); }
  QString poolHandle() const { return m_poolId.getHandle().ascii().toQString(); }
  static QStringList triangle()
  {
    // Three corners inside the pool; the empty entry ends the outline prompt.
    return {QStringLiteral("2,1"), QStringLiteral("6,1"), QStringLiteral("4,4"), QString()};
  }

  OdDbObjectId m_poolId;
  OdStaticRxObject<HopperProbe> m_probe;
};

} // namespace

TEST_F(SwimPoolHopperCommandTest, TheDrawnOutlineBecomesTheHopperAtTheShownDepth)
{
  const int builds = pool()->buildCount();
  m_console->runScript(QStringList{QStringLiteral("SwimpoolHopperProbe"), poolHandle()} + triangle());
  kvnDbSwimPoolPtr p = pool();
  ASSERT_TRUE(p->hasHopper()) << m_console->history().join(QLatin1Char('\n')).toStdString();
  // From a fresh state the command works out the depth itself: 1.1 * 2 = 2.2. The same value must
  // reach the command's state, the pool and the hopper's list of depths.
  EXPECT_NEAR(kvnSwimPoolHopperCommand::state().HopperDepth, 2.2, 1e-9) << "1.1 times the pool's depth";
  EXPECT_NEAR(p->getHopperDepth(), 2.2, 1e-9);
  OdGeDoubleArray depths;
  p->getHopperDepths(depths);
  ASSERT_FALSE(depths.isEmpty());
  EXPECT_NEAR(depths[0], 2.2, 1e-9);
  EXPECT_GT(p->buildCount(), builds) << "rebuilt with its hopper";
  EXPECT_EQ(m_probe.runs, 1) << "single insert";

  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  EXPECT_FALSE(m_probe.setPropertyValue(OD_T("SPHopper_Parameters/HopperDepth"), OD_T("3"), action))
    << "no panel while the command does not run";
}

TEST_F(SwimPoolHopperCommandTest, ThePanelTakesItsDepthByPath)
{
  // Replaces the whole command body with panel edits, so that they happen while the command is
  // running; outside a run the setter refuses them.
  class PanelHopper : public kvnSwimPoolHopperCommand
  {
  public:
    OdString globalName() const override { return OD_T("SwimpoolHopperPanel"); }
    void executeCommand(OdEdCommandContext*) override
    {
      OdPropSource::Action_t action = OdPropSource::Action_t(0);
      struct Case
      {
        const char* path;
        const char* value;
        bool taken;
      };
      // The cases run in order on one state: 3 is taken, then 3.5 under another group name, and
      // the three refused edits leave 3.5. A path needs a group part, the property name is
      // case-sensitive and the value must be a number.
      for (const Case& c : {Case{"SPHopper_Parameters/HopperDepth", "3", true}, Case{"Other/HopperDepth", "3.5", true},
                            Case{"HopperDepth", "4", false}, Case{"SPHopper_Parameters/hopperdepth", "4", false},
                            Case{"SPHopper_Parameters/HopperDepth", "deep", false}})
        EXPECT_EQ(setPropertyValue(OdString(c.path), OdString(c.value), action), c.taken) << c.path << " " << c.value;
      EXPECT_EQ(int(action), 0);
      OdString xml;
      EXPECT_TRUE(getPropertyValuesXml(xml));
      panel = xml.toQString();
    }
    QString panel;
  };
  OdStaticRxObject<PanelHopper> panel;
  odedRegCmds()->addCommand(&panel);
  m_console->runScript({QStringLiteral("SwimpoolHopperPanel")});
  // Removed at once because the command object is local to this test.
  odedRegCmds()->removeCmd(OD_T("vIraz"), OD_T("SwimpoolHopperPanel"));
  EXPECT_DOUBLE_EQ(kvnSwimPoolHopperCommand::state().HopperDepth, 3.5);
  EXPECT_TRUE(panel.panel.contains(QStringLiteral("Name=\"SPHopper_Parameters\""))) << panel.panel.toStdString();
  EXPECT_TRUE(panel.panel.contains(QStringLiteral("Name=\"HopperDepth\" Value=\"3.5\" Type=\"distance\"")));
}

TEST_F(SwimPoolHopperCommandTest, ACancelledOutlineLeavesThePoolAndMultiInsertStartsAgainAtThePoolPick)
{
  // The script stops after the pool's handle, so the outline prompt gets no input and counts as
  // cancelled.
  m_console->runScript({QStringLiteral("SwimpoolHopperProbe"), poolHandle()});
  EXPECT_FALSE(pool()->hasHopper());
  EXPECT_EQ(m_probe.runs, 1);

  kvnSwimPoolHopperCommand::state().InsertMode = 2;
  m_probe.runs = 0;
  // A cancelled outline, then the next run's pool pick is cancelled: the chain ends.
  m_console->runScript({QStringLiteral("SwimpoolHopperProbe"), poolHandle()});
  EXPECT_FALSE(pool()->hasHopper());
  EXPECT_GE(m_console->history().filter(QStringLiteral("Select entity")).size(), 2);
}
