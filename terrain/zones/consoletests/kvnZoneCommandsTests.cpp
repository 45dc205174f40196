// The offset, radial and grid zone commands run through the console, their
// panels, and the three zones' pages.
#include "../tests/kvnGridZoneParams.h"
#include "../../builders/tests/kvnKeyEdits.h"
#include "kvnPondTestFixture.h"
#include "kvnZonesCommands.h"

#include "OdDbObjectIterator.h"
#include "OdGiRecorder.h"
#include "OdDbXmlPropGridTerrainZone.h"
#include "OdDbXmlPropOffsetTerrainZone.h"
#include "OdDbXmlPropRadialTerrainZone.h"
#include "OdDbXmlPropXZone.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "kvnDbGridTerrainZone.h"
#include "kvnDbOffsetTerrainZone.h"
#include "kvnDbRadialTerrainZone.h"
#include "kvnDbXZone.h"

#include <functional>

namespace {

// The command under a name of its own on the stack, with a hook that edits
// its panel while the run holds its drawing.
template <class Command>
class Probed : public Command
{
public:
  // Keeps the pointer and not a copy, so the name must outlive the command; the tests pass string
  // literals.
  explicit Probed(const char* name) : m_name(name) {}
  OdString groupName() const override { return OD_T("kvnZoneTests"); }
  OdString globalName() const override { return OdString(m_name); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override
  {
    // The hook comes before the base command, so the values it sets in the panel are the ones the
    // zone is then made with. It already runs inside the dispatched command, which is why edits
    // are taken here and refused before a run.
    if (before)
      before(*this);
    Command::executeCommand(pCmdCtx);
  }
  // Left empty, the command runs with its panel untouched. A test may change it between runs of
  // the same command.
  std::function<void(Command&)> before;

private:
  const char* m_name;
};

// Compares the exact class, so an entity of a derived class is not counted, and skips erased ones.
// The ids come in the order of the space's iterator, and the tests rely on a newly made zone being
// last.
template <class T>
std::vector<OdDbObjectId> entitiesIn(OdDbDatabase* pDb)
{
  std::vector<OdDbObjectId> ids;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (!it->objectId().isErased() && it->objectId().safeOpenObject()->isA() == T::desc())
      ids.push_back(it->objectId());
  return ids;
}

// Four corners of a 20 by 20 square, then an empty line that ends the outline. Unlike the pond
// scripts, the first corner is not typed again.
QStringList outlineScript(const char* command)
{
  return {QString::fromLatin1(command), QStringLiteral("0,0"), QStringLiteral("20,0"), QStringLiteral("20,20"),
          QStringLiteral("0,20"), QString()};
}

// The rings of the offset zone.
kvnDbOffsetTerrainZone::Offsets ringsOf(const OdDbObjectId& id)
{
  // Opens the zone anew on each call and returns a copy of its rings, so the result shows the zone
  // as it is now and stays usable after the zone is closed. The source and the levels are fetched
  // only because getParams fills them too.
  kvnDbOffsetTerrainZonePtr zone = id.safeOpenObject();
  OdInt32 source = 0;
  OdArray<double> levels;
  kvnDbOffsetTerrainZone::Offsets out;
  zone->getParams(source, levels, out);
  return out;
}

} // namespace

class ZoneCommandTest : public PondTest
{
protected:
  void SetUp() override
  {
    PondTest::SetUp();
    // The options are static and keep panel edits from one run to the next, so the defaults are
    // put back before a test counts on them.
    kvnCreateOffsetTerrainZoneCommand::options() = kvnCreateOffsetTerrainZoneCommand::Options();
    kvnCreateRadialTerrainZoneCommand::options() = kvnCreateRadialTerrainZoneCommand::Options();
    kvnGridTerrainZoneCommand::options() = kvnGridTerrainZoneCommand::Options();
  }
  template <class Command>
  void run(Probed<Command>& cmd, const QStringList& lines)
  {
    // The command is registered only for the length of the script. It belongs to the caller's
    // stack, and the registry must not hold it once the caller returns; this also lets one command
    // be run several times.
    odedRegCmds()->addCommand(&cmd);
    m_console->runScript(lines);
    odedRegCmds()->removeCmd(cmd.groupName(), cmd.globalName());
  }
  QString transcript() const { return m_console->history().join(QLatin1Char('\n')); }
};

// Typed by their names at the console, the zone commands each make their zone.
TEST_F(ZoneCommandTest, EachZoneCommandAnswersItsNameAndMakesItsZone)
{
  const struct
  {
    const char* name;
    // Counts only zones of the kind its command makes. The three cases share one drawing, yet each
    // count is 1.
    std::function<size_t()> made;
  } cases[] = {
    {"gridterrainzone", [this] { return entitiesIn<kvnDbGridTerrainZone>(m_pDb).size(); }},
    {"radialterrainzone", [this] { return entitiesIn<kvnDbRadialTerrainZone>(m_pDb).size(); }},
    {"offsetterrainzone", [this] { return entitiesIn<kvnDbOffsetTerrainZone>(m_pDb).size(); }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Without this the transcript would still hold the output of the earlier cases, and an unknown
    // name could not be told from theirs.
    m_console->clearHistory();
    m_console->runScript(outlineScript(c.name));
    EXPECT_FALSE(transcript().contains(QStringLiteral("Unknown command"))) << transcript().toStdString();
    EXPECT_EQ(c.made(), 1u) << transcript().toStdString();
  }
}

TEST_F(ZoneCommandTest, TheOffsetZoneCommandGivesEqualRingsFromItsPanel)
{
  OdStaticRxObject<Probed<kvnCreateOffsetTerrainZoneCommand>> cmd("otz_probe");
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  EXPECT_FALSE(cmd.setPropertyValue(OD_T("OTZP_MaxZones"), OD_T("3"), action)) << "no run, no edit";
  // No hook is set yet, so this run shows the defaults: two rings, each 1.0 further out and 0.2 in
  // level.
  run(cmd, outlineScript("otz_probe"));
  std::vector<OdDbObjectId> zones = entitiesIn<kvnDbOffsetTerrainZone>(m_pDb);
  ASSERT_EQ(zones.size(), 1u) << transcript().toStdString();
  ASSERT_EQ(ringsOf(zones[0]).size(), 2u) << "the untouched panel: two rings";
  EXPECT_DOUBLE_EQ(ringsOf(zones[0])[1].offsetDistance, 1.0);
  EXPECT_DOUBLE_EQ(ringsOf(zones[0])[1].offsetLevel, 0.2);
  QString panel;
  cmd.before = [&](kvnCreateOffsetTerrainZoneCommand& c) {
    // The valid edits come first, so a refused one that took effect would change the three rings
    // checked below. A ring count below one is refused, 0.5 included, and so is 101. A key without
    // its prefix or in another case is not known.
    kvnExpectCommandEdits(c, {{"OTZP_MaxZones", "3", true}, {"OTZP_OffsetDistance", "1.5", true},
                    {"OTZP_OffsetLevel", "-0.25", true}, {"OTZP_StartEndAngle", "30", true},
                    {"OTZP_MaxZones", "0", false}, {"OTZP_MaxZones", "-2", false}, {"OTZP_MaxZones", "0.5", false},
                    {"OTZP_MaxZones", "many", false}, {"OTZP_MaxZones", "101", false},
                    {"OTZP_OffsetDistance", "far", false}, {"MaxZones", "4", false}, {"OTZP_maxzones", "4", false}});
    // Read after the edits and still inside the run; the text is only searched for names, not for
    // values.
    OdString xml;
    c.getPropertyValuesXml(xml);
    panel = xml.toQString();
  };
  run(cmd, outlineScript("otz_probe"));
  zones = entitiesIn<kvnDbOffsetTerrainZone>(m_pDb);
  // The zone of the first run is still in the drawing, so the edited one is the second.
  ASSERT_EQ(zones.size(), 2u) << transcript().toStdString();
  const kvnDbOffsetTerrainZone::Offsets made = ringsOf(zones[1]);
  ASSERT_EQ(made.size(), 3u);
  for (const auto& ring : made)
  {
    EXPECT_DOUBLE_EQ(ring.offsetDistance, 1.5);
    EXPECT_DOUBLE_EQ(ring.offsetLevel, -0.25);
  }
  for (const char* part : {"OTZP_MaxZones", "OTZP_OffsetDistance", "OTZP_OffsetLevel", "OTZP_StartEndAngle", "Max Zones"})
    EXPECT_TRUE(panel.contains(QLatin1String(part))) << part;
  // A cancel leaves no zone.
  cmd.before = nullptr;
  // The script runs out after one point, which cancels the command. The hook was taken off first,
  // so this run edits nothing, and the count must stay at the two zones made before.
  run(cmd, {QStringLiteral("otz_probe"), QStringLiteral("5,5")});
  EXPECT_EQ(entitiesIn<kvnDbOffsetTerrainZone>(m_pDb).size(), 2u);
}

TEST_F(ZoneCommandTest, TheRadialAndGridCommandsTakeTheirPanelsAndAnswerTrueWhenTheyStore)
{
  OdStaticRxObject<Probed<kvnCreateRadialTerrainZoneCommand>> radial("rtz_probe");
  radial.before = [](kvnCreateRadialTerrainZoneCommand& c) {
    // Again valid edits first. The contours of the panel are the zones per segment of the entity,
    // and its start angle is the entity's startEndAngle, as the checks after the run show.
    kvnExpectCommandEdits(c, {{"CTZP_Segments", "6", true}, {"CTZP_Contours", "1", true}, {"CTZP_ZOffset", "2.5", true},
                    {"CTZP_StartAngle", "30", true}, {"CTZP_Segments", "0", false}, {"CTZP_Contours", "-1", false},
                    {"CTZP_Segments", "x", false}, {"Segments", "7", false}});
  };
  run(radial, outlineScript("rtz_probe"));
  const std::vector<OdDbObjectId> radials = entitiesIn<kvnDbRadialTerrainZone>(m_pDb);
  ASSERT_EQ(radials.size(), 1u) << transcript().toStdString();
  {
    kvnDbRadialTerrainZonePtr zone = radials[0].safeOpenObject();
    EXPECT_EQ(zone->numSegments(), 6);
    EXPECT_EQ(zone->numZonesPerSegment(), 1);
    EXPECT_DOUBLE_EQ(zone->zOffset(), 2.5);
    EXPECT_DOUBLE_EQ(zone->startEndAngle(), 30.0);
  }
  OdStaticRxObject<Probed<kvnGridTerrainZoneCommand>> grid("gtz_probe");
  grid.before = [](kvnGridTerrainZoneCommand& c) {
    // Columns are reached under two keys: DivisionX sets 4, and the later attempt to set Columns
    // to 0 must leave that 4 alone.
    kvnExpectCommandEdits(c, {{"GTZP_DivisionX", "4", true}, {"GTZP_Rows", "6.8", true}, {"GTZP_RotationAngle", "0.5", true},
                    {"GTZP_Columns", "0", false}, {"GTZP_DivisionY", "-3", false}, {"Rows", "3", false}});
  };
  run(grid, outlineScript("gtz_probe"));
  const std::vector<OdDbObjectId> grids = entitiesIn<kvnDbGridTerrainZone>(m_pDb);
  ASSERT_EQ(grids.size(), 1u) << transcript().toStdString();
  kvnDbGridTerrainZonePtr zone = grids[0].safeOpenObject();
  const kvnGridZoneParams p = kvnGridZoneParamsOf(zone);
  // "6.8" is cut to 6 and not rounded to 7.
  EXPECT_EQ(p.rows, 6);
  EXPECT_EQ(p.columns, 4);
  EXPECT_DOUBLE_EQ(p.rotation, 0.5);
  // No edit touched the elevation, so the new zone has the default.
  EXPECT_DOUBLE_EQ(p.elevation, 0.0);
}

// A grid zone drawn by its command draws its own surface; a move keeps its
// elevation and a change of the drawing's unit converts it once.
TEST_F(ZoneCommandTest, AGridZoneDrawsItsSurfaceAndItsElevationFollowsTheUnit)
{
  // The unit is set before the zone is made, so the zone starts out in metres and the later change
  // to millimetres is a real one.
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  OdStaticRxObject<Probed<kvnGridTerrainZoneCommand>> grid("gtz_units");
  run(grid, outlineScript("gtz_units"));
  const std::vector<OdDbObjectId> grids = entitiesIn<kvnDbGridTerrainZone>(m_pDb);
  ASSERT_EQ(grids.size(), 1u) << transcript().toStdString();
  kvnDbGridTerrainZonePtr zone = grids[0].safeOpenObject(OdDb::kForWrite);
  kvnGridZoneParams p = kvnGridZoneParamsOf(zone);
  // The zone's own values are handed back, so that only the elevation changes, to 1.5.
  zone->setParams(p.source, p.rows, p.columns, p.rotation, 1.5, true);
  ASSERT_FALSE(zone->getSurfaceMesh().isNull());
  // Records the zone's drawing afresh at each call and counts the meshes in it. The grid's lines
  // alone would leave the count at zero.
  const auto drawnMeshes = [&]() { return odgiRecordDrawable(zone, nullptr).store().meshes.size(); };
  EXPECT_GT(drawnMeshes(), 0u) << "the surface is drawn with the grid";

  zone->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  EXPECT_DOUBLE_EQ(kvnGridZoneParamsOf(zone).elevation, 1.5) << "a move in the same unit";
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  // The scale is the first transform after the change of unit, and turns 1.5 into 1500. The move
  // after it must not convert again, which would give 1500000.
  zone->transformBy(OdGeMatrix3d::scaling(1000.0));
  zone->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  EXPECT_NEAR(kvnGridZoneParamsOf(zone).elevation, 1500.0, 1e-9);
}

class ZonePageTest : public PondTest
{
protected:
  // The corners are left open, without the first one repeated; addZone closes the outline.
  OdGePoint3dArray corners() const
  {
    OdGePoint3dArray p;
    for (const OdGePoint3d& q : {OdGePoint3d(0, 0, 0), OdGePoint3d(20, 0, 0), OdGePoint3d(20, 20, 0), OdGePoint3d(0, 20, 0)})
      p.append(q);
    return p;
  }
  template <class Zone>
  OdDbObjectId addZone()
  {
    OdSmartPtr<Zone> zone = Zone::createObject();
    zone->setDatabaseDefaults(m_pDb);
    zone->setPassingPoints(corners(), kvnDbXSpline::PointTangentsMode::Sharp);
    // Toggles and does not set: the outline is open after its points are given, so exactly one
    // call closes it.
    zone->toggleOpenClosed();
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(zone);
    zone->resetUnits(m_pDb);
    // The id is taken while the zone is still open. The smart pointer then goes out of scope,
    // which closes the zone so that the pages can open it.
    return zone->objectId();
  }
  static bool edit(OdPropBasePtr page, const OdDbObjectId& id, const char* name, const char* value)
  {
    // The page works on the object it was last given, so this has to come before the edit. The
    // result is false when the page refuses the key or the value.
    page->setObjectStub(id);
    OdPropSource::Action_t a = OdPropSource::Action_t(0);
    return page->setPropertyValue(OdString(name), OdString(value), a);
  }
  static std::string xml(OdPropBasePtr page, const OdDbObjectId& id)
  {
    page->setObjectStub(id);
    OdString text;
    // A failed check does not stop the helper: the caller still gets the text and reports what it
    // misses in it.
    EXPECT_TRUE(page->getPropertyValuesXml(text));
    return std::string(text.toUtf8().c_str());
  }
};

TEST_F(ZonePageTest, TheOffsetZonePageSetsTheRingCountDistanceAndLevel)
{
  const OdDbObjectId id = addZone<kvnDbOffsetTerrainZone>();
  auto rings = [&]() { return ringsOf(id); };
  // The text searched for ends after the digit, without the closing quote, so both 5 and 5.00 are
  // found.
  EXPECT_NE(xml(OdDbXmlPropOffsetTerrainZone::createObject(), id).find("Name=\"OffsetDistance\" Value=\"5"),
            std::string::npos)
    << "a zone without rings shows 5";
  // Makes a new page for each edit, so an edit can only build on what the zone itself has stored.
  const auto page = [] { return OdDbXmlPropOffsetTerrainZone::createObject(); };
  ASSERT_TRUE(edit(page(), id, "Offset Terrain Zone/MaxZones", "2"));
  // Stops the test on a wrong count, since the next line reads the second ring.
  ASSERT_EQ(rings().size(), 2u);
  EXPECT_DOUBLE_EQ(rings()[1].offsetDistance, 0.0) << "rings after none are of distance 0";
  // One edit of the distance or the level goes to the rings together: the second ring is checked,
  // not just the first.
  ASSERT_TRUE(edit(page(), id, "Offset Terrain Zone/OffsetDistance", "1.5"));
  ASSERT_TRUE(edit(page(), id, "Offset Terrain Zone/OffsetLevel", "0.25"));
  EXPECT_DOUBLE_EQ(rings()[1].offsetDistance, 1.5);
  EXPECT_DOUBLE_EQ(rings()[1].offsetLevel, 0.25);
  // 4.9 is cut to 4. The two rings kept are joined by two new ones that copy the first ring, so
  // the fourth has the distance 1.5 and not 0.
  ASSERT_TRUE(edit(page(), id, "Offset Terrain Zone/MaxZones", "4.9"));
  ASSERT_EQ(rings().size(), 4u);
  EXPECT_DOUBLE_EQ(rings()[3].offsetDistance, 1.5) << "new rings take the first ring's values";
  // Lowering the count drops the surplus rings; the one left is the base for the refused edits
  // below.
  ASSERT_TRUE(edit(page(), id, "Offset Terrain Zone/MaxZones", "1"));
  EXPECT_EQ(rings().size(), 1u);
  kvnExpectKeyEdits({{"Offset Terrain Zone/MaxZones", "0", false}, {"Offset Terrain Zone/MaxZones", "-3", false},
                     {"Offset Terrain Zone/MaxZones", "101", false}, {"Offset Terrain Zone/OffsetLevel", "up", false},
                     {"MaxZones", "2", false}, {"Offset Terrain Zone/maxzones", "2", false}},
                    [&](const char* key, const char* value) {
                      // A refusal must also change nothing, so the ring count is checked after
                      // each edit and not only the answer.
                      const bool taken = edit(page(), id, key, value);
                      EXPECT_EQ(rings().size(), 1u) << key << " = " << value;
                      return taken;
                    });
  const std::string shown = xml(OdDbXmlPropOffsetTerrainZone::createObject(), id);
  for (const char* part : {"Name=\"Offset Terrain Zone\"", "Name=\"MaxZones\" Value=\"1\"", "Name=\"OffsetLevel\""})
    EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
  // The key and value are valid, but the id is that of a grid zone, so the page must refuse by the
  // kind of its object.
  EXPECT_FALSE(edit(OdDbXmlPropOffsetTerrainZone::createObject(), addZone<kvnDbGridTerrainZone>(),
                    "Offset Terrain Zone/MaxZones", "2"))
    << "another kind of zone";
}

TEST_F(ZonePageTest, TheRadialZonePageSetsSpokesZonesTaperAndOffset)
{
  const OdDbObjectId id = addZone<kvnDbRadialTerrainZone>();
  const auto page = [] { return OdDbXmlPropRadialTerrainZone::createObject(); };
  // One edit with its expected answer and the whole state expected after it. The rows build on one
  // another, so their order matters.
  struct Case
  {
    const char* name;
    const char* value;
    bool taken;
    int segments, zones;
    double taper, offset;
  };
  kvnDbRadialTerrainZonePtr start = id.safeOpenObject();
  // The table takes the zone's own starting values for what has not been edited yet, so it does
  // not depend on the defaults.
  const int s0 = start->numSegments(), z0 = start->numZonesPerSegment();
  const double t0 = start->startEndAngle(), o0 = start->zOffset();
  // Closes the zone, which would otherwise still be open for read when the first edit has to write
  // to it.
  start.release();
  // 8.5 is cut to 8 segments. The four refused rows repeat the state of the row before them, so a
  // value that slipped through shows in the same row.
  const Case cases[] = {
    {"Radial Terrain Zone/Segments", "8.5", true, 8, z0, t0, o0},
    {"Radial Terrain Zone/Zones", "1", true, 8, 1, t0, o0},
    {"Radial Terrain Zone/TaperFactor", "20", true, 8, 1, 20.0, o0},
    {"Radial Terrain Zone/GridZOffset", "1.5", true, 8, 1, 20.0, 1.5},
    {"Radial Terrain Zone/Segments", "0", false, 8, 1, 20.0, 1.5},
    {"Radial Terrain Zone/Zones", "-1", false, 8, 1, 20.0, 1.5},
    {"Radial Terrain Zone/TaperFactor", "steep", false, 8, 1, 20.0, 1.5},
    {"Segments", "6", false, 8, 1, 20.0, 1.5},
  };
  (void)s0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    EXPECT_EQ(edit(page(), id, c.name, c.value), c.taken);
    // Opened inside the loop, so it is closed again before the next edit.
    kvnDbRadialTerrainZonePtr zone = id.safeOpenObject();
    EXPECT_EQ(zone->numSegments(), c.segments);
    EXPECT_EQ(zone->numZonesPerSegment(), c.zones);
    EXPECT_DOUBLE_EQ(zone->startEndAngle(), c.taper);
    EXPECT_DOUBLE_EQ(zone->zOffset(), c.offset);
  }
  const std::string shown = xml(OdDbXmlPropRadialTerrainZone::createObject(), id);
  for (const char* part : {"Name=\"Radial Terrain Zone\"", "Name=\"Segments\" Value=\"8\"", "Name=\"TaperFactor\"",
                           "Name=\"GridZOffset\""})
    EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
  // The page accepts an edit of Zones, as the table shows, but does not list it among its values.
  EXPECT_EQ(shown.find("Name=\"Zones\""), std::string::npos) << "taken on edits only";
}

TEST_F(ZonePageTest, TheGridZonePageShowsAndSetsTheHalfSize)
{
  const OdDbObjectId id = addZone<kvnDbGridTerrainZone>();
  {
    kvnDbGridTerrainZonePtr zone = id.safeOpenObject(OdDb::kForWrite);
    // The odd size 7 shows how the half is taken: 7 / 2 is shown as 3.
    zone->setParams(0, 7, 7, 0.25, 0.0, false);
  }
  EXPECT_NE(xml(OdDbXmlPropGridTerrainZone::createObject(), id).find("Name=\"Columns\" Value=\"3\""), std::string::npos);
  const auto page = [] { return OdDbXmlPropGridTerrainZone::createObject(); };
  struct Case
  {
    const char* name;
    const char* value;
    bool taken;
    // The rows and the columns expected after the edit; the page sets both to the same number.
    int size;
  };
  // The value is doubled before it is cut: 3 gives 6, and 2.5 gives 5 and not 4. 0.5 is refused
  // although its double would be 1, since the half size itself must be at least one. The two keys
  // taken set the same size, and Rows is not a key of this page.
  for (const Case& c : {Case{"Grid Terrain Zone/Columns", "3", true, 6}, Case{"Grid Terrain Zone/DivisionX", "2.5", true, 5},
                        Case{"Grid Terrain Zone/Columns", "0.5", false, 5}, Case{"Grid Terrain Zone/Columns", "0", false, 5},
                        Case{"Grid Terrain Zone/Columns", "wide", false, 5}, Case{"Grid Terrain Zone/Rows", "4", false, 5},
                        Case{"Columns", "4", false, 5}})
  {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    EXPECT_EQ(edit(page(), id, c.name, c.value), c.taken);
    const kvnGridZoneParams p = kvnGridZoneParamsOf(kvnDbGridTerrainZonePtr(id.safeOpenObject()));
    EXPECT_EQ(p.rows, c.size);
    EXPECT_EQ(p.columns, c.size);
    // An edit of the size must carry the rotation over unchanged.
    EXPECT_DOUBLE_EQ(p.rotation, 0.25);
  }
  {
    kvnDbGridTerrainZonePtr zone = id.safeOpenObject(OdDb::kForWrite);
    // Half of 1 would be cut to 0, a value the page itself refuses, so it shows 1 instead.
    zone->setParams(0, 1, 1, 0.25, 0.0, false);
  }
  EXPECT_NE(xml(OdDbXmlPropGridTerrainZone::createObject(), id).find("Name=\"Columns\" Value=\"1\""), std::string::npos);
}

// A combined zone's central grid or radial zone is shown through its own page
// beside "xZone", and an edit under its category reaches it; the centre stays
// filed inside the zone.
TEST_F(ZonePageTest, TheCombinedZoneShowsAndEditsItsCentreThroughTheCentresPage)
{
  const OdDbObjectId id = addZone<kvnDbXZone>();
  const auto page = [] { return OdDbXmlPropXZone::createObject(); };
  // Opens the zone for the one expression that uses it. Keeping the pointer would leave the zone
  // open while the next edit has to write to it.
  const auto zone = [&] { return kvnDbXZone::cast(id.safeOpenObject()); };
  // The centre is still a plane here, which has no page of its own, so the text must not name the
  // grid's category.
  ASSERT_TRUE(edit(page(), id, "xZone/TZP_AddOffset", "true"));
  EXPECT_EQ(xml(page(), id).find("Grid Terrain Zone"), std::string::npos) << "a plane centre";

  // Changing the shape creates the grid inside the zone; the check that follows guards the calls
  // that read it.
  ASSERT_TRUE(edit(page(), id, "xZone/TZP_CentralShape", "Grid"));
  ASSERT_FALSE(zone()->getGridEntityPtr().isNull());
  const std::string grid = xml(page(), id);
  for (const char* part : {"Name=\"xZone\"", "Name=\"Grid Terrain Zone\"", "Name=\"Columns\""})
    EXPECT_NE(grid.find(part), std::string::npos) << part << "\n" << grid;
  // Also checks that rows and columns agree, since the page sets them as one size.
  const auto gridSize = [&] {
    const kvnGridZoneParams p = kvnGridZoneParamsOf(zone()->getGridEntityPtr());
    EXPECT_EQ(p.rows, p.columns);
    return p.columns;
  };
  // Doubled just as on the grid zone's own page, so 3 gives 6. The refused edit after it must
  // leave that 6.
  EXPECT_TRUE(edit(page(), id, "Grid Terrain Zone/Columns", "3"));
  EXPECT_EQ(gridSize(), 6);
  EXPECT_FALSE(edit(page(), id, "Grid Terrain Zone/Columns", "0.5")) << "a half size below one";
  EXPECT_EQ(gridSize(), 6);
  // The grid has no id because it was never added to the drawing, so it can be reached only
  // through the combined zone.
  EXPECT_TRUE(zone()->getGridEntityPtr()->objectId().isNull()) << "the centre is no object of the drawing";

  // The radial centre takes the place of the grid, and the page shown beside "xZone" changes with
  // it.
  ASSERT_TRUE(edit(page(), id, "xZone/TZP_CentralShape", "Radial"));
  ASSERT_FALSE(zone()->getRadialEntityPtr().isNull());
  const std::string radial = xml(page(), id);
  EXPECT_NE(radial.find("Name=\"Radial Terrain Zone\""), std::string::npos) << radial;
  EXPECT_EQ(radial.find("Name=\"Grid Terrain Zone\""), std::string::npos) << "only the current centre";
  EXPECT_TRUE(edit(page(), id, "Radial Terrain Zone/Segments", "9"));
  {
    OdInt32 source = 0;
    OdArray<double> heights;
    int segments = 0, zones = 0;
    double taper = 0.0, offset = 0.0;
    // All six values have to be fetched at once; only the segments were edited, so only they are
    // checked.
    zone()->getRadialEntityPtr()->getParams(source, heights, segments, zones, taper, offset);
    EXPECT_EQ(segments, 9);
  }
  // The same edit was taken while the centre was a grid. The category is matched against the
  // present centre, so it is refused now.
  EXPECT_FALSE(edit(page(), id, "Grid Terrain Zone/Columns", "3")) << "no grid centre now";
}
