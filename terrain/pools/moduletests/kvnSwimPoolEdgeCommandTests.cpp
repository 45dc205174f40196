// "SwimpoolEdge" typed at the console: the "Path:" answer, the preselected
// pool, picks on the outline, the panel's positions and its Preview and Apply
// buttons, and every way out of a run.
#include "kvnSwimPoolModuleFixture.h"

#include "kvnDbSwimPool.h"
#include "kvnPoolsCommands.h"

#include "OdDbObjectIterator.h"
#include "OdEdCommandStack.h"
#include "OdEdException.h"
#include "OdStaticRxObject.h"

#include <functional>

namespace {

// The command with a hook at each "Pick range:" prompt, before it waits.
class EdgeProbe : public kvnSwimPoolEdgeCommand
{
public:
  // Registered under a name of its own, beside the module's command.
  OdString globalName() const override { return OD_T("SwimpoolEdgeProbe"); }
  // Receives the number of the prompt, counted from 0. It may edit the panel as a user would while
  // the command waits, or throw to end the run.
  std::function<void(EdgeProbe&, int)> hook;
  int prompts = 0;

  // The root of the path changes with the "Path:" answer, so it is taken from the state and the
  // tests name just the part below it. Returns whether the edit was taken.
  bool edit(const char* rest, const char* value, int* action = nullptr)
  {
    OdPropSource::Action_t a = OdPropSource::Action_t(0);
    const OdString path = state().panelRootName + OD_T("/") + OdString::fromQString(QLatin1String(rest));
    const bool taken = setPropertyValue(path, OdString::fromQString(QLatin1String(value)), a);
    if (action)
      *action = int(a);
    return taken;
  }
  QString panel() const
  {
    OdString xml;
    // The panel's query is not const in the command; the cast lets the helper be called on a const
    // probe.
    const_cast<EdgeProbe*>(this)->getPropertyValuesXml(xml);
    return xml.toQString();
  }

protected:
  // The hook runs before the count goes up, so a hook that throws leaves its own prompt uncounted.
  // After a hook that returns, the module's pickRange takes over and acts on a button pressed in
  // the meantime.
  OdGePoint3d pickRange(OdEdUserIO* io) override
  {
    if (hook)
      hook(*this, prompts);
    ++prompts;
    return kvnSwimPoolEdgeCommand::pickRange(io);
  }
};

class SwimPoolEdgeCommandTest : public SwimPoolModuleTest
{
protected:
  void SetUp() override
  {
    SwimPoolModuleTest::SetUp();
    kvnSwimPoolEdgeCommand::state() = kvnSwimPoolEdgeCommand::State();
    odedRegCmds()->addCommand(&m_probe);
    // A pool of 10 by 5 from the origin, so its outline is 30 long; the positions expected below
    // follow from that.
    m_poolId = addPool(0, 0, 10, 5);
  }
  void TearDown() override
  {
    // The probe is a member of the fixture and must leave the command stack before it is
    // destroyed.
    odedRegCmds()->removeCmd(OD_T("vIraz"), OD_T("SwimpoolEdgeProbe"));
    kvnSwimPoolEdgeCommand::state() = kvnSwimPoolEdgeCommand::State();
    SwimPoolModuleTest::TearDown();
  }

  // Puts the pool into the console's working selection, so the command starts with it and the
  // scripts need no answer for choosing one.
  void preselectPool()
  {
    OdDbSelectionSetPtr selection = m_console->workingSelectionSet(m_pDb);
    ASSERT_FALSE(selection.isNull());
    selection->append(m_poolId);
  }
  // Reads the list from the pool in the drawing, not from the command's state, so it shows what a
  // run really left there. With true the ranges come as distances along the outline, as in the
  // panel's absolute fields.
  OdArray<SSwimPoolEdge> edges() const
  {
    OdArray<SSwimPoolEdge> list;
    kvnDbSwimPool::cast(m_poolId.safeOpenObject().get())->getEdges(list, true);
    return list;
  }
  // A run with the pool preselected: the "Path:" text quoted on the
  // command's own line (a ';' would end the word), then the hook at each
  // pick prompt.
  void run(const char* path, QStringList picks = {})
  {
    preselectPool();
    m_probe.prompts = 0;
    QStringList lines{*path ? QStringLiteral("SwimpoolEdgeProbe \"%1\"").arg(QLatin1String(path))
                            : QStringLiteral("SwimpoolEdgeProbe")};
    m_console->runScript(lines + picks);
  }
  // Counts over the whole history; a test that runs the command repeatedly clears it first.
  int linesWith(const QString& text) const { return m_console->history().filter(text).size(); }

  OdDbObjectId m_poolId;
  OdStaticRxObject<EdgeProbe> m_probe;
};

} // namespace

TEST_F(SwimPoolEdgeCommandTest, ThePathAnswerSetsTypePanelAndCategory)
{
  struct Case
  {
    const char* path;
    int type;
    const char* root;
    const char* category;
  };
  // The order matters: "Object" has no second part and must keep the category set by the row
  // before it. The last row shows that the type is matched with its case, so "glass" falls to the
  // type without a top while the panel's name takes the text as typed, and that an empty second
  // part clears the category.
  const Case cases[] = {
    {"Glass;Objects/Pool", SWIMPOOL_EDGE_GLASS, "EdgeSwimPoolGlass_Parameters", "Objects/Pool"},
    {"Object", SWIMPOOL_EDGE_OBJECT, "EdgeSwimPoolObject_Parameters", "Objects/Pool"},
    {"", SWIMPOOL_EDGE_SAFETY_STEP, "EdgeSwimPool_Parameters", "Objects"},
    {"glass;", SWIMPOOL_EDGE_NO_TOP, "EdgeSwimPoolglass_Parameters", ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    QString panel;
    // Copies the panel while the command waits and then cancels, so the checks on the state and
    // the list see a run that was left with Esc.
    m_probe.hook = [&](EdgeProbe& p, int) {
      panel = p.panel();
      throw OdEdCancel();
    };
    m_console->clearHistory();
    run(c.path);
    EXPECT_EQ(linesWith(QStringLiteral("Path:")), *c.path ? 1 : 0) << "asked only with a text on the command's line";
    const kvnSwimPoolEdgeCommand::State& s = kvnSwimPoolEdgeCommand::state();
    EXPECT_EQ(s.edge.EdgeType, c.type);
    EXPECT_EQ(s.panelRootName, OdString::fromQString(QLatin1String(c.root)));
    EXPECT_EQ(s.objectsCategory, QString::fromLatin1(c.category)) << "an answer without a second part keeps it";
    EXPECT_TRUE(panel.contains(QStringLiteral("Name=\"%1\"").arg(QLatin1String(c.root))));
    for (const char* name : {"EdgeStart", "AbsEdgeStart", "GetStart", "EdgeEnd", "AbsEdgeEnd", "GetEnd", "SPE_EdgeType",
                             "Apply", "Preview"})
      EXPECT_TRUE(panel.contains(QStringLiteral("Name=\"%1\"").arg(QLatin1String(name)))) << name;
    EXPECT_FALSE(panel.contains(QStringLiteral("SPE_StartParam"))) << "the panel has its own range";
    EXPECT_TRUE(edges().isEmpty()) << "a cancel writes nothing";
  }
}

// A preview writes its edge into the pool so that it can be seen. Later previews and Apply must
// replace that edge rather than add another, and leaving without Apply must take it out.
TEST_F(SwimPoolEdgeCommandTest, PreviewPreviewApplyLeavesOneEdgeAndPreviewThenCancelLeavesNone)
{
  // Preview twice with other ranges, then Apply: one edge, the last range.
  m_probe.hook = [](EdgeProbe& p, int) {
    ASSERT_TRUE(p.edit("StartParams/AbsEdgeStart", "1"));
    ASSERT_TRUE(p.edit("EndParams/AbsEdgeEnd", "4"));
    ASSERT_TRUE(p.edit("Buttons/Preview", "true"));
    // The list was empty, so the previewed edge stands at index 0; the second Preview must reuse
    // that place.
    ASSERT_EQ(p.state().lastPreviewIndex, 0);
    ASSERT_TRUE(p.edit("EndParams/AbsEdgeEnd", "6"));
    ASSERT_TRUE(p.edit("Buttons/Preview", "true"));
    ASSERT_TRUE(p.edit("Buttons/Apply", "true"));
  };
  run("Glass");
  OdArray<SSwimPoolEdge> list = edges();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].EdgeType, int(SWIMPOOL_EDGE_GLASS));
  EXPECT_NEAR(list[0].StartParam, 1.0, 1e-6);
  EXPECT_NEAR(list[0].EndParam, 6.0, 1e-6);
  // The hook returned and its prompt was counted; a second prompt would mean that Apply had not
  // ended the run.
  EXPECT_EQ(m_probe.prompts, 1) << "Apply ended the run at its prompt";

  // Preview, then Esc at the prompt: the list is as it was.
  m_probe.hook = [](EdgeProbe& p, int) {
    ASSERT_TRUE(p.edit("Buttons/Preview", "true"));
    throw OdEdCancel();
  };
  run("Pool");
  // The edge applied by the first run remains and the previewed one is gone.
  ASSERT_EQ(edges().size(), 1u);

  // Apply without a Preview appends one edge.
  m_probe.hook = [](EdgeProbe& p, int) { ASSERT_TRUE(p.edit("Buttons/Apply", "true")); };
  run("Terrain");
  list = edges();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].EdgeType, int(SWIMPOOL_EDGE_TERRAIN));
}

// A run that ends by an error rather than at the point prompt takes the
// previewed edge back as well.
TEST_F(SwimPoolEdgeCommandTest, AnErrorAfterAPreviewWithdrawsThePreviewedEdge)
{
  m_probe.hook = [](EdgeProbe& p, int) {
    ASSERT_TRUE(p.edit("Buttons/Preview", "true"));
    // An error leaves the run by another way than the cancel at the prompt, so the withdrawal
    // cannot depend on the cancel being caught.
    throw OdError(eInvalidInput);
  };
  run("Glass");
  EXPECT_TRUE(edges().isEmpty());
  // -1 stands for no previewed edge; an index kept here would point the next run at an edge that
  // is not its own.
  EXPECT_EQ(kvnSwimPoolEdgeCommand::state().lastPreviewIndex, -1);
}

// With the start at 5 and the end at 2 both buttons are taken as edits, hence the true results,
// but neither writes an edge.
TEST_F(SwimPoolEdgeCommandTest, AnEndNotBeyondTheStartIsRefusedWithOneLine)
{
  m_probe.hook = [](EdgeProbe& p, int) {
    ASSERT_TRUE(p.edit("StartParams/AbsEdgeStart", "5"));
    ASSERT_TRUE(p.edit("EndParams/AbsEdgeEnd", "2"));
    ASSERT_TRUE(p.edit("Buttons/Preview", "true"));
    ASSERT_TRUE(p.edit("Buttons/Apply", "true"));
    throw OdEdCancel();
  };
  run("Glass");
  EXPECT_TRUE(edges().isEmpty());
  EXPECT_EQ(linesWith(QStringLiteral("must lie beyond its start")), 2) << "one line for each button";
}

// Start and end are each held twice, as an absolute and a relative position, and an edit of one
// must carry the other along. The test then picks the start on the outline and checks that a new
// run begins with the last range.
TEST_F(SwimPoolEdgeCommandTest, PicksAndPanelPositionsMoveTheRangeAndTheNextRunStartsThere)
{
  std::vector<double> seen;
  m_probe.hook = [&](EdgeProbe& p, int call) {
    const kvnSwimPoolEdgeCommand::State& s = p.state();
    if (call == 0)
    {
      // A relative start moves the absolute one, and the other way round.
      int action = 0;
      ASSERT_TRUE(p.edit("StartParams/AbsEdgeStart", "2.5", &action));
      EXPECT_EQ(action, 12);
      // Going from 2.5 to 1.5 shifts the absolute start by 1, up or down depending on the
      // direction in which the outline runs.
      ASSERT_TRUE(p.edit("StartParams/EdgeStart", "1.5"));
      seen.push_back(s.AbsEdgeStart);
      ASSERT_TRUE(p.edit("EndParams/AbsEdgeEnd", "8"));
      seen.push_back(s.EdgeEnd);
      ASSERT_TRUE(p.edit("EndParams/EdgeEnd", "1"));
      seen.push_back(s.AbsEdgeEnd);
      EXPECT_FALSE(p.edit("EndParams/EdgeEnd", "far")) << "an unreadable length is refused";
      // Asks for the start to be picked; the point for it is the line the script supplies to the
      // prompt.
      EXPECT_TRUE(p.edit("StartParams/GetStart", "true"));
    }
    else if (call == 1)
      seen.push_back(s.AbsEdgeStart);
    else
      throw OdEdCancel();
  };
  // The picked point lies 0.2 off the side and has to be brought onto the outline, at x = 3.
  run("NoTop", {QStringLiteral("3,0.2")});
  ASSERT_EQ(seen.size(), 4u);
  // The outline runs from its first corner along one side; both directions are one length apart.
  EXPECT_NEAR(std::fabs(seen[0] - 2.5), 1.0, 1e-6) << seen[0];
  EXPECT_GT(seen[1], 0.0);
  EXPECT_NEAR(kvnSwimPoolEdgeCommand::state().EdgeEnd, 1.0, 1e-6);
  const double picked = seen[3];
  // 3 along the outline from its first corner, or 30 - 3 = 27 when it runs the other way round.
  EXPECT_TRUE(std::fabs(picked - 3.0) < 1e-6 || std::fabs(picked - 27.0) < 1e-6) << picked;

  // The next run starts with the last absolute values.
  double start = -1.0, end = -1.0;
  m_probe.hook = [&](EdgeProbe& p, int) {
    start = p.state().AbsEdgeStart;
    end = p.state().AbsEdgeEnd;
    throw OdEdCancel();
  };
  // Read before the second run, which works on the same static state.
  const double lastEnd = kvnSwimPoolEdgeCommand::state().AbsEdgeEnd;
  run("NoTop");
  EXPECT_NEAR(start, picked, 1e-6);
  EXPECT_NEAR(end, lastEnd, 1e-6);
}

TEST_F(SwimPoolEdgeCommandTest, WithoutAPoolTheRunEndsAndThePanelStillAnswers)
{
  // Without a preselected pool the script ends at the command's question for one, so reaching a
  // pick prompt is a failure in itself.
  m_probe.hook = [](EdgeProbe&, int) { ADD_FAILURE() << "no pick without a pool"; };
  m_probe.prompts = 0;
  m_console->runScript({QStringLiteral("SwimpoolEdgeProbe Glass")});
  EXPECT_EQ(m_probe.prompts, 0);
  EXPECT_TRUE(edges().isEmpty());
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  EXPECT_FALSE(m_probe.setPropertyValue(OD_T("EdgeSwimPool_Parameters/StartParams/EdgeStart"), OD_T("1"), action))
    << "no panel while the command does not run";
}
