// "Road" typed at the console as a user types it: the road type asked first,
// then the axis; one road in single insert, roads until cancel in multi
// insert, the road being drawn erased on cancel, the insert mode remembered.
#include "kvnBorderTestFixture.h"

#include "OdDbXmlPropRoad.h"
#include "kvnDbRoad.h"
#include "kvnOCMaterialManager.h"
#include "kvnRoadsCommands.h"
#include "CBillOfMaterials.h"
#include "kvnDbPolyMesh.h"

#include "IkvnAppSettings.h"
#include "../../builders/tests/kvnCountedPaletteRefreshes.h"
#include "OdDbSelectionSet.h"
#include "OdDbObjectIterator.h"

#include <QSettings>

namespace {

// Feeds scripted lines to the console and checks the roads left in model space, the state held by
// kvnRoadCommand and the stored insert mode. The held type, section and mode are static and the
// settings outlive a run, so one test could change the next; SetUp puts them back each time. A
// test makes a drawing, runs the script, then reads the roads through roadsIn(), taking its order
// as the order of drawing. The last test rebuilds a placed road directly instead of running the
// command again.
class RoadCommandTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    kvnRoadCommand::sectionType() = ROAD_SECTION_NONE;
    kvnRoadCommand::section().clear();
    kvnRoadCommand::insertMode() = kvnOdDbSplineStaticEx::InsertSingle;
    // Removing the group's name removes the keys under it as well, so kvnDbRoad/InsertMode is
    // absent at the start of each test.
    settings().remove(QStringLiteral("kvnDbRoad"));
  }

  // Returns the service's own settings object, not a copy, so a value written by a test is the one
  // a run finds. The service must be registered before the call, as the result is dereferenced at
  // once.
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

  kvnRoadCommand* command() { return moduleCommand<kvnRoadCommand>("Road"); }

  static std::vector<OdDbObjectId> roadsIn(OdDbDatabase* pDb) { return modelSpaceIdsOf<kvnDbRoad>(pDb); }

  // "Road", the answer to "Road Type:", the axis points and, when finish is
  // set, the empty line that ends the axis.
  static QStringList road(const char* type, std::initializer_list<const char*> points, bool finish = true)
  {
    // road("Ramp", {"0,0", "50,10", "100,0"}) gives six lines: the command, the type, three points
    // and the empty line.
    QStringList lines{QStringLiteral("Road"), QString::fromUtf8(type)};
    for (const char* p : points)
      lines << QString::fromLatin1(p);
    if (finish)
      lines << QString();
    return lines;
  }

  QString history() const { return m_console->history().join(QLatin1Char('\n')); }
};

} // namespace

TEST_F(RoadCommandTest, TheRoadTypeAnswerChoosesTheSectionOfTheBuiltRoad)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // "a lane" names no road type and is expected to give ROAD_SECTION_ROAD. That cannot be left
  // over from the "Road" case before it, because a run resets the held type to "Road 2" when it
  // starts.
  const struct
  {
    const char* answer;
    ROAD_SECTION_TYPE type;
  } cases[] = {{"Road 2", ROAD_SECTION_ROAD2}, {"Rural", ROAD_SECTION_RURAL}, {"Ramp", ROAD_SECTION_RAMP},
               {"Road", ROAD_SECTION_ROAD}, {"a lane", ROAD_SECTION_ROAD}};
  // Each case is drawn 40 further up so that the axes stay apart: the second one runs 0,40 to
  // 40,45 to 80,40.
  double y = 0.0;
  for (const auto& c : cases)
  {
    // The three texts are named variables because road() receives bare pointers into them; they
    // have to live until the script lines are built.
    const QByteArray from = QByteArray::number(y).prepend("0,");
    const QByteArray mid = QByteArray("40,").append(QByteArray::number(y + 5.0));
    const QByteArray to = QByteArray("80,").append(QByteArray::number(y));
    m_console->runScript(road(c.answer, {from.constData(), mid.constData(), to.constData()}));
    y += 40.0;
    // The newest road is taken to be the last in the list. The assert guards back(), which must
    // not be called on an empty vector.
    const std::vector<OdDbObjectId> roads = roadsIn(pDb);
    ASSERT_FALSE(roads.empty()) << c.answer << "\n" << history().toStdString();
    kvnDbRoadPtr made = kvnDbRoad::cast(roads.back().safeOpenObject());
    // Starts as NONE, which no case expects, so a getParams that left it alone would fail the
    // check.
    ROAD_SECTION_TYPE type = ROAD_SECTION_NONE;
    made->getParams(type);
    EXPECT_EQ(type, c.type) << c.answer;
    EXPECT_EQ(kvnRoadCommand::sectionType(), c.type) << c.answer;
    // The command's section is the one the road received.
    EXPECT_EQ(static_cast<const kvnDbRoad*>(made.get())->getSectionManager()->rightBlocks().size(), kvnRoadCommand::section().rightBlocks().size()) << c.answer;
    EXPECT_GT(made->meshes().getMeshCount(), 0) << "built as it closed: " << c.answer;
    EXPECT_GT(made->buildVersion(), 0u) << c.answer;
    ASSERT_TRUE(made->materialManager()) << c.answer;
    EXPECT_EQ(made->materialManager()->getCount(), 7) << c.answer;
  }
  EXPECT_EQ(roadsIn(pDb).size(), sizeof(cases) / sizeof(cases[0])) << "single insert: one road per run";
  // Single insert is stored as 1 and multi insert as 2. A missing key would read as 0, so this
  // also proves that the run wrote it.
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbRoad/InsertMode")).toInt(), 1);
  EXPECT_TRUE(historyHas(QStringLiteral("Road time = ")));
}

TEST_F(RoadCommandTest, EveryRunStartsFromRoad2AndThePanelShowsTheHeldType)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnRoadCommand* cmd = command();
  ASSERT_NE(cmd, nullptr);
  OdString xml;
  EXPECT_FALSE(cmd->getPropertyValuesXml(xml)) << "no drawing outside a run, no panel";
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(cmd->setPropertyValue(OD_T("Road_Parameters/SectionType"), OD_T("Ramp"), action));
  OdStringArray values, icons;
  // The list of choices is available outside a run, unlike the values themselves, which are
  // refused above for want of a drawing.
  ASSERT_TRUE(cmd->getPropertyPossibleValues(OD_T("Road_Parameters/SectionType"), values, icons));
  // Asserted, not just expected, because entries 0 and 3 are indexed next.
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], OdString(OD_T("Road")));
  EXPECT_EQ(values[3], OdString(OD_T("Road 2")));
  EXPECT_FALSE(cmd->getPropertyPossibleValues(OD_T("SectionType"), values, icons)) << "nothing after a slash";

  // Cancelled before the axis has two points: the held type is already "Road 2".
  m_console->runScript({QStringLiteral("Road")});
  EXPECT_EQ(kvnRoadCommand::sectionType(), ROAD_SECTION_ROAD2);
  // SetUp cleared the held section, so these two blocks were put there by the cancelled run
  // itself.
  EXPECT_EQ(kvnRoadCommand::section().leftBlocks().size(), 2u) << "footpath and side slope";
  EXPECT_TRUE(roadsIn(pDb).empty());

  // "Road" chosen for one run comes back as "Road 2" at the next start.
  kvnRoadCommand::sectionType() = ROAD_SECTION_ROAD;
  m_console->runScript({QStringLiteral("Road")});
  EXPECT_EQ(kvnRoadCommand::sectionType(), ROAD_SECTION_ROAD2);
  EXPECT_TRUE(roadsIn(pDb).empty()) << "a cancelled run leaves nothing";
  EXPECT_FALSE(settings().contains(QStringLiteral("kvnDbRoad/InsertMode"))) << "nothing saved on cancel";
}

TEST_F(RoadCommandTest, MultiInsertDrawsUntilCancelWithThePreviousRoadsTraits)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // SetUp left the static mode at InsertSingle, so two roads can only come from a run that takes
  // its mode from the settings.
  settings().setValue(QStringLiteral("kvnDbRoad/InsertMode"), 2);
  // "Road" is typed once. The later roads in the same run begin directly with the answer to the
  // type question, which is why the lines added below carry no command name.
  QStringList script = road("Ramp", {"0,0", "50,10", "100,0"});
  script << QStringLiteral("Rural") << QStringLiteral("0,60") << QStringLiteral("50,70") << QStringLiteral("100,60")
         << QString();
  // The third road is cancelled after one point.
  script << QStringLiteral("Road 2") << QStringLiteral("0,120");
  m_console->runScript(script);
  const std::vector<OdDbObjectId> roads = roadsIn(pDb);
  ASSERT_EQ(roads.size(), 2u) << history().toStdString();
  kvnDbRoadPtr first = kvnDbRoad::cast(roads[0].safeOpenObject());
  kvnDbRoadPtr second = kvnDbRoad::cast(roads[1].safeOpenObject());
  ROAD_SECTION_TYPE a = ROAD_SECTION_NONE, b = ROAD_SECTION_NONE;
  first->getParams(a);
  second->getParams(b);
  EXPECT_EQ(a, ROAD_SECTION_RAMP);
  EXPECT_EQ(b, ROAD_SECTION_RURAL);
  // The script says nothing about layer, colour, linetype or line weight, so the second road has
  // to match the first without being told.
  EXPECT_EQ(second->layerId(), first->layerId());
  EXPECT_EQ(second->color(), first->color());
  EXPECT_EQ(second->linetypeId(), first->linetypeId());
  EXPECT_EQ(second->lineWeight(), first->lineWeight());
  EXPECT_GT(first->meshes().getMeshCount(), 0);
  EXPECT_GT(second->meshes().getMeshCount(), 0);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbRoad/InsertMode")).toInt(), 2);
}

TEST_F(RoadCommandTest, ASecondRoadStartedAtTheEndOfTheFirstTakesItsJoinPoint)
{
  // The handle along the join is 10 m whatever the drawing's unit (it was 10 units: 10 ft in feet).
  const struct
  {
    const char* name;
    OdDb::UnitsValue units;
    // Drawing units per metre: 1 / 0.3048 is about 3.2808, so the 300 m border is about 984 ft
    // wide.
    double scale;
  } cases[] = {{"metres", OdDb::kUnitsMeters, 1.0}, {"feet", OdDb::kUnitsFeet, 1.0 / 0.3048}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(c.units);
    // The terrain border finds the join points among the roads it tracks.
    addBorder(pDb, square(300.0 * c.scale), true);
    // Takes points in metres and types them in drawing units. Both runs send 120,50 through the
    // same formatting, so the end of the first road and the start of the second are the same text
    // and rounding cannot part them.
    auto axis = [&](std::initializer_list<std::pair<double, double>> points) {
      QStringList lines{QStringLiteral("Road"), QStringLiteral("Road 2")};
      for (const auto& p : points)
        lines << QStringLiteral("%1,%2").arg(p.first * c.scale).arg(p.second * c.scale);
      lines << QString();
      return lines;
    };
    m_console->runScript(axis({{20, 50}, {70, 50}, {120, 50}}));
    m_console->runScript(axis({{120, 50}, {170, 60}, {220, 80}}));
    const std::vector<OdDbObjectId> roads = roadsIn(pDb);
    ASSERT_EQ(roads.size(), 2u) << history().toStdString();
    kvnDbRoadPtr second = kvnDbRoad::cast(roads[1].safeOpenObject());
    EXPECT_TRUE(second->startJoin().valid);
    EXPECT_EQ(second->startJoin().ownerId, roads[0]);
    EXPECT_EQ(second->startJoin().end, 2) << "the first road's end";
    // Nothing lies at the far end of the second road, at 220,80, so only its start may be joined.
    EXPECT_FALSE(second->endJoin().valid);
    OdGePoint3d start, handle;
    // Control point 0 is the start of the axis and point 1 its handle. Their distance must be 10
    // in metres and about 32.81 in feet, with the tolerance scaled alike.
    second->getControlPointAt(0, start);
    second->getControlPointAt(1, handle);
    EXPECT_NEAR(start.distanceTo(handle), 10.0 * c.scale, 1e-6 * c.scale);
  }
}

TEST_F(RoadCommandTest, ARunOnAnotherDrawingMakesItsOwnMaterialSlots)
{
  OdDbDatabasePtr first = newDrawing();
  m_console->runScript(road("Road 2", {"0,0", "50,0", "100,0"}));
  kvnRoadCommand* cmd = command();
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->materialCollectorDatabase(), first.get());
  // Holding the pointer keeps the first collector alive, so a later one cannot be given the same
  // address and the comparison after the second drawing means what it says.
  const std::shared_ptr<kvnMaterialUICollector> firstCollector = cmd->materialCollector();
  ASSERT_TRUE(firstCollector);
  m_console->runScript(road("Road 2", {"0,20", "50,20", "100,20"}));
  EXPECT_EQ(cmd->materialCollector(), firstCollector) << "the same drawing keeps its slots";

  OdDbDatabasePtr second = newDrawing();
  m_console->runScript(road("Road 2", {"0,0", "50,0", "100,0"}));
  EXPECT_EQ(cmd->materialCollectorDatabase(), second.get());
  EXPECT_NE(cmd->materialCollector(), firstCollector);
  EXPECT_EQ(roadsIn(second).size(), 1u);
}

// A road drawn in millimetres or centimetres is the metre road scaled: the
// same stations, section widths scaled, the same triangles and the same bill
// in metres.
TEST_F(RoadCommandTest, AMillimetreRoadIsTheMetreRoadScaled)
{
  // Lengths, extents and bill rows are stored divided back to metres, so that builds in different
  // units compare directly; stations and triangles are plain counts.
  struct Built
  {
    int stations = 0;
    int triangles = 0;
    double roadWay = 0.0;
    OdGeExtents3d extents;
    std::vector<double> bill;
  };
  const auto build = [this](OdDb::UnitsValue units, double unit) {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(units);
    kvnRoadCommand::sectionType() = ROAD_SECTION_NONE;
    // Qt writes a double with six significant digits by default. For millimetres the end is
    // 100000, the longest whole number that still comes out without an exponent; a longer axis
    // would be typed as 1e+06.
    const QByteArray mid = QByteArray::number(50.0 * unit) + "," + QByteArray::number(8.0 * unit);
    const QByteArray end = QByteArray::number(100.0 * unit) + ",0";
    m_console->runScript(road("Rural", {"0,0", mid.constData(), end.constData()}));
    Built b;
    const std::vector<OdDbObjectId> roads = roadsIn(pDb);
    EXPECT_EQ(roads.size(), 1u) << history().toStdString();
    // An ASSERT cannot be used in a lambda that returns a value, so the failure is recorded above
    // and an empty result returned. Its zero stations then stop the test at the first assert on
    // the metre road.
    if (roads.size() != 1)
      return b;
    kvnDbRoadPtr made = kvnDbRoad::cast(roads[0].safeOpenObject());
    // The outline has two vertices for each station, one on either side of the road.
    b.stations = made->outline().vertexCount() / 2;
    static_cast<const kvnDbRoad*>(made.get())->getSectionManager()->rightBlocks()[0]->getParameter(OD_T("Width"), b.roadWay);
    b.roadWay /= unit;
    const CEntityMeshManager& meshes = made->meshes();
    for (int i = 0; i < meshes.getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      if (!meshes.getMeshAt(i, mesh) || mesh.isNull())
        continue;
      b.triangles += int(mesh->getFaces().size());
      OdGeExtents3d e;
      if (mesh->getGeomExtents(e) == eOk)
        b.extents.addExt(OdGeExtents3d(OdGePoint3d::kOrigin + e.minPoint().asVector() / unit,
                                       OdGePoint3d::kOrigin + e.maxPoint().asVector() / unit));
    }
    const CBillOfMaterials& bom = made->getBOMForRead();
    // Area rows scale with the square of the unit: for millimetres they are divided by 1,000,000,
    // the other rows by 1,000.
    for (int i = 0; i < bom.rowCount(); ++i)
      b.bill.push_back(bom.rowAt(i)->value / std::pow(unit, bom.rowAt(i)->kind == kBomArea ? 2 : 1));
    return b;
  };
  const Built metres = build(OdDb::kUnitsMeters, 1.0);
  ASSERT_GT(metres.stations, 0);
  ASSERT_GT(metres.triangles, 0);
  ASSERT_EQ(metres.bill.size(), 4u);
  EXPECT_GT(metres.bill[1], 0.0) << "asphalt area";
  const struct
  {
    OdDb::UnitsValue units;
    double unit;
  } cases[] = {{OdDb::kUnitsMillimeters, 1000.0}, {OdDb::kUnitsCentimeters, 100.0}};
  for (const auto& c : cases)
  {
    const Built other = build(c.units, c.unit);
    EXPECT_EQ(other.stations, metres.stations) << c.unit;
    EXPECT_NEAR(other.roadWay, metres.roadWay, 1e-9) << c.unit;
    // The triangle count may differ by 2 percent, so 1,000 triangles in metres allow 980 to 1,020;
    // the station count above must match exactly.
    EXPECT_NEAR(double(other.triangles), double(metres.triangles), 0.02 * metres.triangles) << c.unit;
    EXPECT_NEAR(other.extents.minPoint().distanceTo(metres.extents.minPoint()), 0.0, 0.01) << c.unit;
    EXPECT_NEAR(other.extents.maxPoint().distanceTo(metres.extents.maxPoint()), 0.0, 0.01) << c.unit;
    ASSERT_EQ(other.bill.size(), metres.bill.size()) << c.unit;
    // The tolerance is relative for rows above 1 and a flat 1e-6 below: a row of 500 may differ by
    // 0.0005, a row of 0 by 0.000001.
    for (size_t i = 0; i < metres.bill.size(); ++i)
      EXPECT_NEAR(other.bill[i], metres.bill[i], 1e-6 * std::max(1.0, metres.bill[i])) << c.unit << " row " << i;
  }
}

// A rebuilt road that the working selection holds has its palette shown
// again; one outside it leaves the palette alone.
TEST_F(RoadCommandTest, ARebuiltRoadInTheWorkingSelectionRefreshesThePalette)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  m_console->runScript(road("Road 2", {"0,0", "50,0", "100,0"}));
  const std::vector<OdDbObjectId> roads = roadsIn(pDb);
  ASSERT_EQ(roads.size(), 1u) << history().toStdString();
  for (const bool selected : {true, false})
  {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(pDb);
    if (selected)
      selection->append(roads[0]);
    m_console->setWorkingSelectionSet(pDb, selection);
    // Made anew in each pass and before the rebuild, so that the second pass does not count the
    // refreshes of the first.
    kvnCountedPaletteRefreshes props;
    // The opened road is a temporary, let go at the end of this statement, so the write is over
    // before the count is checked.
    kvnDbRoad::cast(roads[0].safeOpenObject(OdDb::kForWrite))->BuildRoad(true);
    EXPECT_EQ(props.refreshes > 0, selected);
  }
  m_console->setWorkingSelectionSet(pDb, OdDbSelectionSet::createObject(pDb));
}
