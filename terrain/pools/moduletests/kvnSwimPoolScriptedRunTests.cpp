// A pool drawn at the console given an overflow edge and an "Object" edge by
// "SwimpoolEdge", a hopper by "SwimpoolHopper", a patio attached to it, patio
// and stair edited in the palette, and the drawing saved and opened again.
#include "kvnSwimPoolModuleFixture.h"

#include "../../builders/tests/kvnViewOfDrawingTest.h"
#include "kvnDbPatio.h"
#include "kvnDbStair.h"
#include "kvnDbVersion.h"
#include "kvnPoolsCommands.h"

#include "OdEdCommandStack.h"
#include "OdPropServicesImpl.h"
#include "../../builders/tests/kvnWrittenAndRead.h"

#include <QDir>

#include <functional>

namespace {

// "SwimpoolEdge" as registered, with a hook where the user works the tool
// panel while the command waits for a pick.
class PanelAtPick : public kvnSwimPoolEdgeCommand
{
public:
  OdString globalName() const override { return OD_T("SwimpoolEdgeAtPick"); }
  std::function<void()> hook;

protected:
  OdGePoint3d pickRange(OdEdUserIO* io) override
  {
    if (hook)
      hook();
    return kvnSwimPoolEdgeCommand::pickRange(io);
  }
};

class SwimPoolScriptedRunTest : public kvnViewOfDrawingTest<SwimPoolLibraryTest>
{
protected:
  void SetUp() override
  {
    kvnViewOfDrawingTest::SetUp();
    if (HasFatalFailure())
      return;
    odedRegCmds()->addCommand(&m_edge);
    kvnSwimPoolEdgeCommand::state() = kvnSwimPoolEdgeCommand::State();
    kvnSwimPoolHopperCommand::state() = kvnSwimPoolHopperCommand::State();
  }
  void TearDown() override
  {
    odedRegCmds()->removeCmd(OD_T("vIraz"), OD_T("SwimpoolEdgeAtPick"));
    kvnSwimPoolEdgeCommand::state() = kvnSwimPoolEdgeCommand::State();
    kvnSwimPoolHopperCommand::state() = kvnSwimPoolHopperCommand::State();
    SwimPoolLibraryTest::TearDown();
  }
  static QString handleOf(const OdDbObjectId& id) { return id.getHandle().ascii().toQString(); }
  QString transcript() const { return m_console->history().join(QLatin1Char('\n')); }

  // The edge command's tool panel as the console shows it, edited as a user does.
  bool onPanel(const char* rest, const char* value)
  {
    for (OdPropSource* panel : m_console->toolPanels(m_pDb.get()))
    {
      OdPropSource::Action_t action = OdPropSource::Action_t(0);
      const OdString path = kvnSwimPoolEdgeCommand::state().panelRootName + OD_T("/") + OdString(rest);
      if (panel->setPropertyValue(path, OdString(value), action))
        return true;
    }
    return false;
  }
  // An edit in the palette: the first page of the object's class that takes it.
  static bool inPalette(const OdDbObjectId& id, const char* className, const char* path, const char* value)
  {
    for (const OdPropBasePtr& source : propServices()->createSources(id, OdString(className)))
    {
      OdPropSource::Action_t action = OdPropSource::Action_t(0);
      if (source->setPropertyValue(OdString(path), OdString(value), action))
        return true;
    }
    return false;
  }

  OdStaticRxObject<PanelAtPick> m_edge;
};

} // namespace

TEST_F(SwimPoolScriptedRunTest, EdgesHopperPatioAndStairAreMadeEditedSavedAndOpenedWithNothingLost)
{
  addBench();
  m_console->runScript({QStringLiteral("Swimpool"), QStringLiteral("0,0"), QStringLiteral("10,0"),
                        QStringLiteral("10,5"), QStringLiteral("0,5"), QString()});
  const std::vector<OdDbObjectId> pools = entities<kvnDbSwimPool>();
  ASSERT_EQ(pools.size(), 1u) << transcript().toStdString();
  const OdDbObjectId poolId = pools[0];

  // The overflow edge: its range on the panel, Preview, then Apply.
  bool worked = false;
  m_edge.hook = [&] {
    worked = onPanel("StartParams/AbsEdgeStart", "1") && onPanel("EndParams/AbsEdgeEnd", "6") &&
             onPanel("Buttons/Preview", "true") && onPanel("Buttons/Apply", "true");
  };
  m_console->runScript({QStringLiteral("SwimpoolEdgeAtPick SlopeInfinity"), handleOf(poolId)});
  ASSERT_TRUE(worked) << transcript().toStdString();
  // The "Object" edge along the far side, then its object from the library in the palette.
  worked = false;
  m_edge.hook = [&] {
    worked = onPanel("StartParams/AbsEdgeStart", "16") && onPanel("EndParams/AbsEdgeEnd", "19") &&
             onPanel("Buttons/Apply", "true");
  };
  m_console->runScript({QStringLiteral("SwimpoolEdgeAtPick \"Object;Objects/Benches\""), handleOf(poolId)});
  ASSERT_TRUE(worked) << transcript().toStdString();
  m_setob.answer = QStringLiteral("Objects/Benches/Bench.kvnObj");
  EXPECT_TRUE(inPalette(poolId, "kvnDbSwimPool", "1/SPE_AddObject", "true"));
  EXPECT_EQ(m_setob.runs, 1);

  m_console->runScript({QStringLiteral("SwimpoolHopper"), handleOf(poolId), QStringLiteral("2,1"),
                        QStringLiteral("6,1"), QStringLiteral("4,4"), QString()});

  // A free patio round the pool ("Draw" at the owner prompt), attached to it
  // afterwards; a stair beside it.
  m_console->runScript({QStringLiteral("Patio"), QStringLiteral("Draw"), QStringLiteral("-3,-3"), QStringLiteral("13,-3"),
                        QStringLiteral("13,8"), QStringLiteral("-3,8"), QString()});
  const std::vector<OdDbObjectId> patios = entities<kvnDbPatio>();
  ASSERT_EQ(patios.size(), 1u) << transcript().toStdString();
  const OdDbObjectId patioId = patios[0];
  EXPECT_FALSE(kvnDbPatio::cast(patioId.safeOpenObject().get())->getEntityOwner().isValid());
  m_console->runScript({QStringLiteral("Patio_Attach"), handleOf(patioId), handleOf(poolId)});
  m_console->runScript({QStringLiteral("Stair"), QString(), QStringLiteral("20,0"), QStringLiteral("24,0"), QString()});
  const std::vector<OdDbObjectId> stairs = entities<kvnDbStair>();
  ASSERT_EQ(stairs.size(), 1u) << transcript().toStdString();
  const OdDbObjectId stairId = stairs[0];
  EXPECT_TRUE(inPalette(patioId, "kvnDbPatio", "Patio Params/Thickness", "0.3"));
  EXPECT_TRUE(inPalette(patioId, "kvnDbPatio", "Edges/PPP_AddEdge", "true"));
  EXPECT_TRUE(inPalette(stairId, "kvnDbStair", "Stair Params/Height", "1.5"));

  QTemporaryDir dir;
  stampKvnDbVersion(m_pDb);
  OdDbDatabasePtr read = kvnWrittenAndRead(m_pDb, dir, "pool.dwg");
  ASSERT_FALSE(read.isNull());
  const auto reopened = [&](const OdDbObjectId& id) { return read->getOdDbObjectId(id.getHandle()).safeOpenObject(); };

  kvnDbSwimPoolPtr pool = kvnDbSwimPool::cast(reopened(poolId).get());
  ASSERT_FALSE(pool.isNull());
  OdArray<SSwimPoolEdge> edges;
  pool->getEdges(edges, true);
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[0].EdgeType, int(SWIMPOOL_EDGE_SLOPE_INFINITY));
  EXPECT_NEAR(edges[0].StartParam, 1.0, 1e-6);
  EXPECT_NEAR(edges[0].EndParam, 6.0, 1e-6);
  EXPECT_EQ(edges[1].EdgeType, int(SWIMPOOL_EDGE_OBJECT));
  EXPECT_NEAR(edges[1].StartParam, 16.0, 1e-6);
  EXPECT_EQ(edges[1].opBlockName, OdString(OD_T("Bench")));
  EXPECT_TRUE(pool->hasHopper());
  EXPECT_NEAR(pool->getHopperDepth(), 1.1 * pool->getParameters().Depth, 1e-9);
  ASSERT_EQ(pool->decks().size(), 1u);
  EXPECT_EQ(pool->decks()[0].getHandle(), patioId.getHandle());

  kvnDbPatioPtr patio = kvnDbPatio::cast(reopened(patioId).get());
  ASSERT_FALSE(patio.isNull());
  EXPECT_EQ(patio->getEntityOwner().getHandle(), poolId.getHandle());
  double elevation = 0, aboveGround = 0, offset = 0, thickness = 0, bottom = 0;
  bool constrained = false;
  patio->getParams(elevation, aboveGround, offset, thickness, bottom, constrained);
  EXPECT_DOUBLE_EQ(thickness, 0.3);
  OdArray<patioEdge> patioEdges;
  patio->getEdge(patioEdges, true);
  EXPECT_EQ(patioEdges.size(), 1u);

  kvnDbStairPtr stair = kvnDbStair::cast(reopened(stairId).get());
  ASSERT_FALSE(stair.isNull());
  EXPECT_DOUBLE_EQ(stair->params().Height, 1.5);
}
