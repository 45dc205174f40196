// "Pond" and "SelectBorder" typed at the console as a user types them.
#include "kvnPondTestFixture.h"
#include "../../builders/tests/kvnKeyEdits.h"
#include "kvnZonesCommands.h"

#include "OdDbObjectIterator.h"
#include "OdDbSelectionSet.h"
#include "OdRxObjectImpl.h"
#include "kvnTestApplication.h"
#include "../../builders/tests/kvnPageXml.h"
#include "IkvnAppSettings.h"

#include <QSettings>

#include <functional>

namespace {

std::vector<OdDbObjectId> pondsIn(OdDbDatabase* pDb) { return modelSpaceIdsOf<kvnDbPond>(pDb); }

// The same stored settings serve the tests and the command, so what one test leaves here becomes
// the starting values of the next run.
QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

// "Pond" run as a user runs it, then the probe while the run's drawing is still held.
class ProbedPondCommand : public kvnPondCommand
{
public:
  // The probe registers under a group and name of its own, and these two strings are also what
  // removeCmd needs to find it again.
  OdString groupName() const override { return OD_T("kvnPondTests"); }
  OdString globalName() const override { return OD_T("pond_probe"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override
  {
    // The base run goes to its end first, so the probe meets the command with its run finished but
    // its drawing still held. Outside a run the command refuses panel edits.
    kvnPondCommand::executeCommand(pCmdCtx);
    if (probe)
      probe(*this);
  }
  // May be empty, and then the command is a plain pond run. It is called inside executeCommand, so
  // what the lambda captures by reference must live until runScript returns.
  std::function<void(kvnPondCommand&)> probe;
};

QString panelOf(const OdPropBase& source) { return kvnPageXmlAsGiven(const_cast<OdPropBase*>(&source)); }

} // namespace

class PondCommandTest : public PondTest
{
protected:
  void SetUp() override
  {
    PondTest::SetUp();
    // Removing the group key drops the values below it as well. Saved settings and the static
    // options both outlive a command, so both are reset; otherwise a depth saved by one test would
    // turn up as the default of another.
    settings().remove(QStringLiteral("kvnDbPond"));
    kvnPondCommand::options() = kvnPondCommandOptions();
  }
  void TearDown() override
  {
    settings().remove(QStringLiteral("kvnDbPond"));
    PondTest::TearDown();
  }
  QString transcript() const { return m_console->history().join(QLatin1Char('\n')); }
  // Fills v in the order elevation, depth, depth taper, water level. The pond is opened for read
  // and let go on return.
  static void params(const OdDbObjectId& id, double v[4])
  {
    kvnDbPondPtr pond = id.safeOpenObject();
    pond->getParams(v[0], v[1], v[2], v[3]);
  }
};

TEST_F(PondCommandTest, APondDrawnOnTheTerrainTakesItsHeightAndIsBuiltOnce)
{
  // The border lies at height 3, and that is the only source of the elevation expected below.
  addBorder(m_pDb, square(40.0, 3.0), true);
  // The fifth point repeats the first and so closes the outline.
  m_console->runScript(script({"Pond", "5,5", "15,5", "15,15", "5,15", "5,5", ""}));
  const std::vector<OdDbObjectId> ponds = pondsIn(m_pDb);
  ASSERT_EQ(ponds.size(), 1u) << transcript().toStdString();
  double v[4];
  params(ponds[0], v);
  // The height is read off the terrain and gets a tolerance, while the other three are untouched
  // defaults and must match exactly.
  EXPECT_NEAR(v[0], 3.0, 1e-9) << "the first point's terrain height";
  EXPECT_DOUBLE_EQ(v[1], 2.0);
  EXPECT_DOUBLE_EQ(v[2], 1.0);
  EXPECT_DOUBLE_EQ(v[3], 1.0);
  kvnDbPondPtr pond = ponds[0].safeOpenObject();
  EXPECT_TRUE(pond->isClosed());
  // The count covers the whole run: setting the elevation, the outline and the traits must not
  // cause a second build.
  EXPECT_EQ(pond->buildCount(), 1) << transcript().toStdString();
  EXPECT_NEAR(slotExtents(pond, 0).maxPoint().z, 3.0, 1e-6);
  ASSERT_TRUE(pond->materialManager());
  EXPECT_EQ(pond->materialManager()->getCount(), 6);
  // The run writes its values back, the elevation taken from the terrain included, together with
  // the unit they are in. The next run needs that unit to read them rightly.
  EXPECT_DOUBLE_EQ(settings().value(QStringLiteral("kvnDbPond/Elevation")).toDouble(), 3.0);
  EXPECT_DOUBLE_EQ(settings().value(QStringLiteral("kvnDbPond/Depth")).toDouble(), 2.0);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbPond/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  // Drops a terrain build request still pending for this drawing, so that none outlives the test.
  kvnDbBorder::clearTerrainBuildRequest(m_pDb);
}

TEST_F(PondCommandTest, CancelOnTheFirstOutlineLeavesNoPond)
{
  // Three ways to stop short: the keyword, a script that runs out after one point, and one that
  // runs out at once. The drawing is shared by the three, so a pond left by one would fail the
  // next too.
  for (const QStringList& lines : {script({"Pond", "Exit"}), script({"Pond", "5,5"}), script({"Pond"})})
  {
    SCOPED_TRACE(lines.join(QLatin1Char(' ')).toStdString());
    m_console->runScript(lines);
    EXPECT_TRUE(pondsIn(m_pDb).empty()) << transcript().toStdString();
    EXPECT_TRUE(m_console->isIdle());
  }
}

TEST_F(PondCommandTest, ValuesSavedInAnotherUnitComeBackAsTheSameLengths)
{
  // Saved in millimetres and read into a drawing in metres: 500 becomes 0.5, 1500 becomes 1.5, 250
  // becomes 0.25 and 750 becomes 0.75.
  settings().setValue(QStringLiteral("kvnDbPond/Elevation"), 500.0);
  settings().setValue(QStringLiteral("kvnDbPond/Depth"), 1500.0);
  settings().setValue(QStringLiteral("kvnDbPond/DepthTaper"), 250.0);
  settings().setValue(QStringLiteral("kvnDbPond/WaterLevel"), 750.0);
  settings().setValue(QStringLiteral("kvnDbPond/DisplaysUnit"), int(OdDb::kUnitsMillimeters));
  // No terrain: the Elevation stays what the settings say.
  m_console->runScript(script({"Pond", "0,0", "8,0", "8,8", "0,8", "0,0", ""}));
  const std::vector<OdDbObjectId> ponds = pondsIn(m_pDb);
  ASSERT_EQ(ponds.size(), 1u) << transcript().toStdString();
  double v[4];
  params(ponds[0], v);
  EXPECT_NEAR(v[0], 0.5, 1e-12);
  EXPECT_NEAR(v[1], 1.5, 1e-12);
  EXPECT_NEAR(v[2], 0.25, 1e-12);
  EXPECT_NEAR(v[3], 0.75, 1e-12);
  // Values and unit are rewritten together. A depth of 1.5 stored beside the old millimetres would
  // come back as 0.0015 on the next run.
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbPond/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  EXPECT_NEAR(settings().value(QStringLiteral("kvnDbPond/Depth")).toDouble(), 1.5, 1e-12);
}

TEST_F(PondCommandTest, MultiInsertGoesOnWithTheNextPondAndItsTraits)
{
  addBorder(m_pDb, square(40.0, 2.0), true);
  // With this mode the command asks for another outline once one is closed, so "20,20" starts the
  // second pond without a new "Pond". "Exit" at the third outline ends the run and keeps the two
  // ponds made.
  settings().setValue(QStringLiteral("kvnDbPond/InsertMode"), 2);
  m_console->runScript(script({"Pond", "2,2", "8,2", "8,8", "2,8", "2,2", "20,20", "28,20", "28,28", "20,28",
                               "20,20", "Exit"}));
  const std::vector<OdDbObjectId> ponds = pondsIn(m_pDb);
  ASSERT_EQ(ponds.size(), 2u) << transcript().toStdString();
  kvnDbPondPtr first = ponds[0].safeOpenObject();
  kvnDbPondPtr second = ponds[1].safeOpenObject();
  EXPECT_EQ(second->layerId(), first->layerId());
  EXPECT_EQ(second->color(), first->color());
  EXPECT_EQ(second->lineWeight(), first->lineWeight());
  double a[4], b[4];
  first->getParams(a[0], a[1], a[2], a[3]);
  second->getParams(b[0], b[1], b[2], b[3]);
  for (int i = 0; i < 4; ++i)
    EXPECT_DOUBLE_EQ(a[i], b[i]) << i;
  EXPECT_NEAR(b[0], 2.0, 1e-9) << "each pond's first point reads the terrain";
  EXPECT_EQ(first->buildCount(), 1);
  EXPECT_EQ(second->buildCount(), 1);
  kvnDbBorder::clearTerrainBuildRequest(m_pDb);
}

TEST_F(PondCommandTest, ThePanelTakesItsFourValuesByTheirFullNamesOnly)
{
  // The command lives on the stack and is not deleted by reference counting, so it has to leave
  // the registry before this function ends.
  OdStaticRxObject<ProbedPondCommand> probed;
  kvnPondCommand& c = probed;
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  EXPECT_FALSE(c.setPropertyValue(OD_T("Pond_Parameters/POND_Depth"), OD_T("3"), action)) << "no run, no edit";
  OdStringArray values, icons;
  EXPECT_FALSE(c.getPropertyPossibleValues(OD_T("Pond_Parameters/POND_Depth"), values, icons));
  odedRegCmds()->addCommand(&probed);
  QString panel;
  // The accepted edits come first and the refused ones after them. A refused "9" that slipped
  // through would therefore show as a depth of 9 instead of 3. Refused are a text that is no
  // number, a key without its category and a key in the wrong case.
  probed.probe = [&](kvnPondCommand& cmd) {
    kvnExpectCommandEdits(cmd,
      {
        {"Pond_Parameters/POND_Elevation", "1.25", true},
        {"Pond_Parameters/POND_Depth", "3", true},
        {"Pond_Parameters/POND_DepthTaper", "-0.5", true},
        {"Pond_Parameters/POND_WaterLevel", "0.5", true},
        {"Pond_Parameters/POND_Depth", "deep", false},
        {"POND_Depth", "9", false},
        {"Pond_Parameters/POND_depth", "9", false},
      });
    panel = panelOf(cmd);
  };
  m_console->runScript(script({"pond_probe", "Exit"}));
  odedRegCmds()->removeCmd(OD_T("kvnPondTests"), OD_T("pond_probe"));
  // The options are static, so the edited values can still be read after the run is over and the
  // command removed.
  const kvnPondCommandOptions& o = kvnPondCommand::options();
  EXPECT_DOUBLE_EQ(o.Elevation, 1.25);
  EXPECT_DOUBLE_EQ(o.Depth, 3.0);
  EXPECT_DOUBLE_EQ(o.DepthTaper, -0.5);
  EXPECT_DOUBLE_EQ(o.WaterLevel, 0.5);
  for (const char* part : {"Pond_Parameters", "POND_Elevation", "POND_Depth", "POND_DepthTaper", "POND_WaterLevel",
                           "Water Level", "Depth Taper"})
    EXPECT_TRUE(panel.contains(QLatin1String(part))) << part << "\n" << panel.toStdString();
  EXPECT_TRUE(panel.contains(QStringLiteral("MUIC"))) << "the Materials tab follows";
}

TEST_F(PondCommandTest, SelectBorderSelectsTheBorderOnceOrSaysThereIsNone)
{
  kvnTestApplication* application = app();
  // The application object keeps its lists between tests, so they are emptied before boxes are
  // counted.
  application->messageBoxes.clear();
  application->messageBoxTimeouts.clear();
  m_console->runScript(script({"SelectBorder"}));
  ASSERT_EQ(application->messageBoxes.size(), 1);
  EXPECT_TRUE(application->messageBoxes[0].startsWith(QStringLiteral("No Border: ")));
  EXPECT_EQ(application->messageBoxTimeouts, QList<int>{2000});
  EXPECT_TRUE(m_console->isIdle());
  const OdDbObjectId border = addBorder(m_pDb, square(40.0), true);
  m_console->runScript(script({"SelectBorder"}));
  // The second run finds the border already selected. It must neither add it again, so the set
  // stays at one entity, nor show another box, so the count stays at the one from the run without
  // a border.
  m_console->runScript(script({"SelectBorder"}));
  EXPECT_EQ(application->messageBoxes.size(), 1);
  OdDbSelectionSetPtr selection = m_console->workingSelectionSet(m_pDb);
  ASSERT_FALSE(selection.isNull());
  ASSERT_EQ(selection->numEntities(), 1u);
  EXPECT_EQ(selection->objectIdArray()[0], border);
}
