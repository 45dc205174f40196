// "constraincurve" and "contourline" typed at the console: their options,
// settings, panels, multi insert and material collectors.
#include "kvnBorderTestFixture.h"

#include "kvnBorderCommands.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"

#include "OdDbObjectIterator.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"
#include "../../builders/tests/kvnPageXml.h"

#include <QRegularExpression>
#include <QSettings>

#include <functional>

namespace {

// The service is looked up at each call and dereferenced at once, so this may only be called while
// the module that provides it is loaded.
QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

// Collects the lines of one kind in the order the model space iterator gives them, so index 0 is
// the line drawn first. The returned pointers keep the objects open. Drop them before a command or
// an edit has to write to the same lines.
template <class Entity>
std::vector<OdSmartPtr<Entity>> linesIn(OdDbDatabase* pDb)
{
  std::vector<OdSmartPtr<Entity>> found;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  // Erased entities stay in the block's list, and safeOpenObject throws on them, so they are
  // passed over before the open. The cast then gives null for entities of another class, which
  // leaves them out as well.
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (!it->objectId().isErased())
      if (OdSmartPtr<Entity> e = Entity::cast(it->objectId().safeOpenObject().get()))
        found.push_back(e);
  return found;
}

// The command under another name, looking at its panel at each picked point.
class ProbedConstrainCurveCommand : public kvnCreateConstrainCurveCommand
{
public:
  OdString groupName() const override { return OD_T("kvnTerrainBorderTests"); }
  // A name of its own keeps the probe apart from the module's "constraincurve". The test removes
  // the command by this same group and name, so the strings have to match there.
  OdString globalName() const override { return OD_T("cc_probe"); }
  // The hook into a running command: the base asks for a height at a point, the probe runs first
  // and may edit the panel, and only then does the base method answer. An edit made at the first
  // point is therefore in place before that point's height is looked up.
  bool queryElevation(const OdGePoint3d& point, double& elevation) override
  {
    // Calling an empty std::function throws, so a command without a probe goes straight to the
    // base.
    if (probe)
      probe(*this);
    return kvnCreateConstrainCurveCommand::queryElevation(point, elevation);
  }
  // Holds a lambda that captures the test's locals by reference, so it must not be called after
  // the test body has ended.
  std::function<void(kvnCreateConstrainCurveCommand&)> probe;
};

// The page writer takes a non-const source, so the const is cast away here. A command is a
// property source too, which is how its panel can be read like an entity's page.
QString panelOf(const OdPropBase& source) { return kvnPageXmlAsGiven(const_cast<OdPropBase*>(&source)); }

} // namespace

// What a user last chose outlives a run in two places: the static s_options of each command and
// the stored settings group of each kind of line. Both would carry over from one test to the next,
// so the fixture resets them around each test.
class TerrainLineCommandTest : public BorderTest
{
protected:
  // The base comes first here and last in TearDown, because settings() needs the running services
  // between the two.
  void SetUp() override
  {
    BorderTest::SetUp();
    settings().remove(QStringLiteral("kvnDbConstrainCurve"));
    settings().remove(QStringLiteral("kvnDbContourLine"));
    kvnCreateConstrainCurveCommand::s_options = kvnTerrainLineOptions();
    kvnCreateContourLineCommand::s_options = kvnTerrainLineOptions();
    // The tests expect an untouched contour line at elevation 0, so the level is set explicitly
    // over the one the default options bring.
    kvnCreateContourLineCommand::s_options.level = 0.0;
  }
  void TearDown() override
  {
    settings().remove(QStringLiteral("kvnDbConstrainCurve"));
    settings().remove(QStringLiteral("kvnDbContourLine"));
    kvnCreateConstrainCurveCommand::s_options = kvnTerrainLineOptions();
    BorderTest::TearDown();
  }
  template <class Command>
  Command* command(const char* name)
  {
    return moduleCommand<Command>(name);
  }
};

// The typed heights 7 and 9 are not kept: each point gets the default level of 2 m, which is 2 *
// 1000 = 2000 in this drawing. The second half reads the stored options back in a drawing with
// another unit.
TEST_F(TerrainLineCommandTest, AFirstConstraintCurveLiesTwoMetresHighAndItsOptionsAreStored)
{
  OdDbDatabasePtr pDb = newDrawing();
  // The unit has to be set before the command runs, as the default lengths are turned into drawing
  // units by it.
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  // The empty last line is the Enter that ends the point input and lets the command finish the
  // curve.
  m_console->runScript({QStringLiteral("constraincurve"), QStringLiteral("0,0,7"), QStringLiteral("1000,0,9"),
                        QStringLiteral("2000,500"), QString()});
  auto curves = linesIn<kvnDbConstrainCurve>(pDb);
  ASSERT_EQ(curves.size(), 1u) << m_console->history().join(QLatin1Char('\n')).toStdString();
  OdArray<double> elevations;
  kvnLineSource source;
  kvnLineSmoothing smoothing;
  kvnPointModeArray modes;
  curves[0]->getParams(source, smoothing, elevations, modes);
  ASSERT_EQ(elevations.size(), 3u);
  // Two metres in millimetres, as the offset.
  for (double z : elevations)
    EXPECT_DOUBLE_EQ(z, 2000.0);
  EXPECT_FALSE(curves[0]->hasWall());
  // The second-line offset of 2 m in millimetres, stored with the drawing's unit.
  EXPECT_DOUBLE_EQ(curves[0]->doubleLineOffset(), 2000.0);
  // The level is stored as a plain number in drawing units, so it only has a meaning together with
  // the unit stored beside it.
  EXPECT_DOUBLE_EQ(settings().value(QStringLiteral("kvnDbConstrainCurve/Level")).toDouble(), 2000.0);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbConstrainCurve/DisplaysUnit")).toInt(), int(OdDb::kUnitsMillimeters));

  // Read in a metre drawing: the level and the offset come converted.
  settings().setValue(QStringLiteral("kvnDbConstrainCurve/Level"), 2000.0);
  // Text where a number belongs must not stop the command: the curve drawn below comes out as
  // kSingle.
  settings().setValue(QStringLiteral("kvnDbConstrainCurve/LineType"), QStringLiteral("not a number"));
  OdDbDatabasePtr pM = newDrawing();
  pM->setINSUNITS(OdDb::kUnitsMeters);
  // Set directly in the static options, since no panel is open to choose it. The next run picks it
  // up and gives the curve a wall.
  kvnCreateConstrainCurveCommand::s_options.wallType = 1;
  m_console->runScript({QStringLiteral("constraincurve"), QStringLiteral("0,0"), QStringLiteral("10,0"), QString()});
  curves = linesIn<kvnDbConstrainCurve>(pM);
  ASSERT_EQ(curves.size(), 1u);
  curves[0]->getParams(source, smoothing, elevations, modes);
  // 2000 stored with millimetres is 2000 / 1000 = 2 in the metre drawing.
  EXPECT_DOUBLE_EQ(elevations[1], 2.0);
  EXPECT_DOUBLE_EQ(curves[0]->doubleLineOffset(), 2.0);
  EXPECT_EQ(curves[0]->curveType(), kvnDbConstrainCurve::kSingle);
  ASSERT_TRUE(curves[0]->hasWall());
  EXPECT_DOUBLE_EQ(curves[0]->wall()->getParams().wallWidth, 0.5);
  // The wall takes the panel's material choice.
  EXPECT_TRUE(curves[0]->wall()->carriedMaterialManager());
  EXPECT_TRUE(command<kvnCreateConstrainCurveCommand>("constraincurve")->materialCollector()->hasMaterialManager());
}

// Lines whose points take their height from elsewhere say so once when a
// point was given at another height, and say nothing when none was; a
// border given at a height is closed by its first point given again.
TEST_F(TerrainLineCommandTest, HeightsGivenWithPointsThatTheLineDoesNotKeepAreTold)
{
  // One run of a command: the lines typed, the message expected, and the unit of the drawing it
  // runs in.
  struct Case
  {
    const char* what;
    // An empty last line ends a constraint curve or contour line. The borders have none, because
    // giving the first point again closes them.
    QStringList lines;
    const char* told;  // nullptr: nothing said
    OdDb::UnitsValue units = OdDb::kUnitsMeters;
  };
  const OdDb::UnitsValue mm = OdDb::kUnitsMillimeters;
  // The message names the elevation in drawing units, so the default 2 m reads 2 or 2000 by the
  // unit, while 0 reads the same in both. The cases with coordinates in the hundred thousands and
  // millions check that a large x and y do not disturb the comparison of heights.
  const Case cases[] = {
    {"constraint curve at 0 and 8", {"constraincurve", "0,20,0", "120,20,8", "200,20,8", ""},
     "The curve's points take the elevation 2 of its panel"},
    {"constraint curve at its level", {"constraincurve", "0,20,2", "120,20,2", ""}, nullptr},
    {"constraint curve at 0 and 8 m in millimetres",
     {"constraincurve", "0,20000,0", "120000,20000,8000", "200000,20000,8000", ""},
     "The curve's points take the elevation 2000 of its panel", mm},
    {"constraint curve at its level in millimetres", {"constraincurve", "0,20000,2000", "120000,20000,2000", ""},
     nullptr, mm},
    {"constraint curve at survey coordinates",
     {"constraincurve", "500000,5000020,0", "500120,5000020,8", "500200,5000020,8", ""},
     "The curve's points take the elevation 2 of its panel"},
    {"contour line at 4 and 6", {"contourline", "0,0,4", "10,0,6", ""},
     "The contour line lies at the elevation 0 of its panel"},
    {"contour line at 4 and 6 m in millimetres", {"contourline", "0,0,4000", "10000,0,6000", ""},
     "The contour line lies at the elevation 0 of its panel", mm},
    {"border with heights", {"border_create", "0,0,5", "20,0,5", "20,20,5", "0,20,5", "0,0,5"},
     "The border lies at the elevation 0 of its panel"},
    {"border without heights", {"border_create", "0,0", "20,0", "20,20", "0,20", "0,0"}, nullptr},
    {"border with heights in millimetres",
     {"border_create", "0,0,5000", "20000,0,5000", "20000,20000,5000", "0,20000,5000", "0,0,5000"},
     "The border lies at the elevation 0 of its panel", mm},
    {"border with heights at survey coordinates",
     {"border_create", "500000,5000000,5", "500020,5000000,5", "500020,5000020,5", "500000,5000020,5",
      "500000,5000000,5"},
     "The border lies at the elevation 0 of its panel"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(c.units);
    // A finished run stores its level in its own unit, 2000 for a millimetre case for example.
    // Options and settings are therefore both reset, so that each case starts from the defaults
    // whatever ran before it.
    kvnCreateConstrainCurveCommand::s_options = kvnTerrainLineOptions();
    kvnCreateContourLineCommand::s_options.level = 0.0;
    settings().remove(QStringLiteral("kvnDbConstrainCurve"));
    settings().remove(QStringLiteral("kvnDbContourLine"));
    // The history grows over all the cases, so its size before the run marks where this case's
    // lines begin.
    const int before = m_console->history().size();
    m_console->runScript(c.lines);
    const QString said = m_console->history().mid(before).join(QLatin1Char('\n'));
    // A border given at a height closes on its first point as one given without.
    if (c.lines[0] == QLatin1String("border_create"))
    {
      EXPECT_FALSE(kvnDbBorder::getMainBorderId(pDb).isNull()) << said.toStdString();
    }
    // The two wordings are alternatives of one pattern, so a case that expects silence fails on
    // either of them.
    const QString marker = QStringLiteral("not at the heights given|not the heights given");
    if (c.told)
    {
      // Exactly once, even where two or more points were given at another height. The text
      // includes the words after the number, so "elevation 2 of" cannot match "elevation 2000 of".
      EXPECT_EQ(said.count(QLatin1String(c.told)), 1) << said.toStdString();
    }
    else
    {
      EXPECT_FALSE(said.contains(QRegularExpression(marker))) << said.toStdString();
    }
  }
}

// Both scripts run out while the command still wants input, one after a single point and one
// before any. Neither may leave a line or write options. SetUp removed the settings groups, so a
// key found here can only come from these runs.
TEST_F(TerrainLineCommandTest, ACancelledCurveLeavesNothingAndStoresNothing)
{
  OdDbDatabasePtr pDb = newDrawing();
  m_console->runScript({QStringLiteral("constraincurve"), QStringLiteral("0,0")});
  EXPECT_TRUE(linesIn<kvnDbConstrainCurve>(pDb).empty());
  EXPECT_FALSE(settings().contains(QStringLiteral("kvnDbConstrainCurve/Level")));
  m_console->runScript({QStringLiteral("contourline")});
  EXPECT_TRUE(linesIn<kvnDbContourLine>(pDb).empty());
  EXPECT_FALSE(settings().contains(QStringLiteral("kvnDbContourLine/Level")));
}

// The color and layer of a line pass to the next one in the same run, while its transparency comes
// from the drawing's current setting.
TEST_F(TerrainLineCommandTest, MultiInsertCopiesTheTraitsButNotTheTransparency)
{
  OdDbDatabasePtr pDb = newDrawing();
  // With this mode the command starts another line after each finished one, so the script below
  // can draw several lines under one command name.
  settings().setValue(QStringLiteral("kvnDbContourLine/InsertMode"), 2);
  pDb->setCECOLOR(OdCmColor(OdCmEntityColor::kByACI));
  m_console->runScript({QStringLiteral("contourline"), QStringLiteral("0,0"), QStringLiteral("10,0"), QString()});
  auto lines = linesIn<kvnDbContourLine>(pDb);
  ASSERT_EQ(lines.size(), 1u);
  {
    OdDbEntityPtr first = lines[0]->objectId().safeOpenObject(OdDb::kForWrite);
    // The first line is given traits unlike the drawing's current ones, the transparency among
    // them.
    first->setColorIndex(3);
    first->setTransparency(OdCmTransparency(OdUInt8(100)));
  }
  // Releases the open lines before the next run.
  lines.clear();
  // The first line was drawn, then this run goes on with the next two.
  m_console->runScript({QStringLiteral("contourline"), QStringLiteral("0,5"), QStringLiteral("10,5"), QString(),
                        QStringLiteral("0,9"), QStringLiteral("10,9"), QString(), QStringLiteral("0,20")});
  lines = linesIn<kvnDbContourLine>(pDb);
  // One line from the first run and two from the second. The single point "0,20" begins another
  // line that is never finished, so it adds nothing.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2]->color(), lines[1]->color());
  EXPECT_EQ(lines[2]->layerId(), lines[1]->layerId());
  EXPECT_EQ(lines[2]->transparency(), pDb->getCETRANSPARENCY());
}

// The first part checks that typed heights give way to the panel's level. The second checks that
// sizes stored from a metre drawing arrive in millimetres.
TEST_F(TerrainLineCommandTest, AContourLineLiesAtThePanelsElevationAndItsWallSizesComeBackConverted)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  m_console->runScript({QStringLiteral("contourline"), QStringLiteral("0,0,4"), QStringLiteral("10,0,6"), QString()});
  auto lines = linesIn<kvnDbContourLine>(pDb);
  ASSERT_EQ(lines.size(), 1u);
  // Every control point is checked, not just the passing points, so the whole curve has to lie in
  // the plane of the level.
  for (int k = 0; k < lines[0]->numControlPoints(); ++k) {
    OdGePoint3d c;
    lines[0]->getControlPointAt(k, c);
    EXPECT_DOUBLE_EQ(c.z, 0.0);
  }
  // Written after the run in the metre drawing, so these numbers count as metres: 3.5 becomes 3500
  // and the width 0.5 becomes 500 in the next drawing.
  settings().setValue(QStringLiteral("kvnDbContourLine/Level"), 3.5);
  settings().setValue(QStringLiteral("kvnDbContourLine/WallWidth"), 0.5);
  settings().setValue(QStringLiteral("kvnDbContourLine/LineSide"), 1);
  settings().setValue(QStringLiteral("kvnDbContourLine/LineType"), 1);
  kvnCreateContourLineCommand::s_options.wallType = 2;
  OdDbDatabasePtr pMm = newDrawing();
  pMm->setINSUNITS(OdDb::kUnitsMillimeters);
  m_console->runScript({QStringLiteral("contourline"), QStringLiteral("0,0,4"), QStringLiteral("10000,0,6"), QString()});
  lines = linesIn<kvnDbContourLine>(pMm);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0]->getElevation(), 3500.0);
  EXPECT_EQ(lines[0]->lineSide(), kvnDbContourLine::kRight);
  EXPECT_EQ(lines[0]->lineType(), kvnDbContourLine::kDouble);
  ASSERT_TRUE(lines[0]->hasWall());
  EXPECT_DOUBLE_EQ(lines[0]->wall()->getParams().wallWidth, 500.0);
  // The wall type 2 chosen in the options arrives at the wall as stepped mode 1.
  EXPECT_EQ(lines[0]->wall()->getParams().steppedMode, 1);
  // The finished run writes the width back in its own unit, so the stored 0.5 is now 500.
  EXPECT_DOUBLE_EQ(settings().value(QStringLiteral("kvnDbContourLine/WallWidth")).toDouble(), 500.0);
}

TEST_F(TerrainLineCommandTest, ThePanelShowsItsRowsByTypeAndWallAndTakesTheTerrainElevation)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 6.0), true);
  (void)borderId;
  // The command lives on the stack while the registry refers to it, so it has to be removed again
  // before this scope ends.
  OdStaticRxObject<ProbedConstrainCurveCommand> probed;
  odedRegCmds()->addCommand(&probed);
  kvnCreateConstrainCurveCommand& c = probed;
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // Outside a run nothing is shown or taken.
  EXPECT_FALSE(c.setPropertyValue(OD_T("Constrain_Parameters/CCP_Type"), OD_T("Double"), action));
  QStringList seen;
  int step = 0;
  // Runs inside the command, once for each height it asks for. Only the first call edits the
  // panel; later calls fall through to the default case.
  probed.probe = [&](kvnCreateConstrainCurveCommand& cmd) {
    OdPropSource::Action_t a = OdPropSource::Action_t(0);
    switch (step++) {
    case 0:
      seen << panelOf(cmd);
      EXPECT_TRUE(cmd.setPropertyValue(OD_T("Constrain_Parameters/CCP_Type"), OD_T("Double"), a));
      // The action is an output: 12 comes back from an edit that changed the option, and 0 from
      // one that set the value it already had, as the second "True" below does.
      EXPECT_EQ(int(a), 12);
      // Set back to 0 so that the 12 checked next can only come from the following call.
      a = OdPropSource::Action_t(0);
      EXPECT_TRUE(cmd.setPropertyValue(OD_T("Constrain_Parameters/CCP_WallType"), OD_T("Linear"), a));
      EXPECT_EQ(int(a), 12);
      // A side that is not in the list and an offset that is not a number are both refused.
      EXPECT_FALSE(cmd.setPropertyValue(OD_T("Constrain_Parameters/CCP_Side"), OD_T("Up"), a));
      EXPECT_FALSE(cmd.setPropertyValue(OD_T("Constrain_Parameters/CCP_Offset"), OD_T("abc"), a));
      EXPECT_TRUE(cmd.setPropertyValue(OD_T("Constrain_Parameters/CCP_Hole"), OD_T("TRUE"), a));
      seen << panelOf(cmd);
      a = OdPropSource::Action_t(0);
      EXPECT_TRUE(cmd.setPropertyValue(OD_T("Constrain_Parameters/CCP_GetTerrainElevation"), OD_T("true"), a));
      EXPECT_EQ(int(a), 12);
      a = OdPropSource::Action_t(0);
      EXPECT_TRUE(cmd.setPropertyValue(OD_T("Constrain_Parameters/CCP_GetTerrainElevation"), OD_T("True"), a));
      EXPECT_EQ(int(a), 0);
      break;
    default:
      break;
    }
  };
  m_console->runScript({QStringLiteral("cc_probe"), QStringLiteral("2,2,0"), QStringLiteral("10,2,0"),
                        QStringLiteral("12,8,0"), QString()});
  // Has to come before the probe and the locals it captured go out of scope.
  odedRegCmds()->removeCmd(OD_T("kvnTerrainBorderTests"), OD_T("cc_probe"));
  // Two snapshots, one before and one after the edits, prove that the probe ran and ran its edits
  // only once. The checks below index both.
  ASSERT_EQ(seen.size(), 2);
  EXPECT_TRUE(seen[0].contains(QStringLiteral("CCP_Elevation")));
  // A single curve without a wall has no side and no wall sizes to show. The rows appear in the
  // second snapshot, after the type became Double and the wall Linear.
  EXPECT_FALSE(seen[0].contains(QStringLiteral("CCP_Side")));
  EXPECT_FALSE(seen[0].contains(QStringLiteral("CCP_WallWidth")));
  EXPECT_TRUE(seen[0].contains(QStringLiteral("Materials")) || seen[0].contains(QStringLiteral("MUIC")));
  EXPECT_TRUE(seen[1].contains(QStringLiteral("CCP_Side")));
  EXPECT_TRUE(seen[1].contains(QStringLiteral("CCP_Offset")));
  EXPECT_TRUE(seen[1].contains(QStringLiteral("CCP_WallTopHeight")));
  auto curves = linesIn<kvnDbConstrainCurve>(pDb);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_TRUE(curves[0]->getHoleFlag());
  EXPECT_EQ(curves[0]->curveType(), kvnDbConstrainCurve::kDouble);
  EXPECT_TRUE(curves[0]->hasWall());
  // With the terrain elevation on, no view answers a height here: the points keep the z they were picked with.
  kvnLineSource source;
  kvnLineSmoothing smoothing;
  OdArray<double> elevations;
  kvnPointModeArray modes;
  curves[0]->getParams(source, smoothing, elevations, modes);
  ASSERT_EQ(elevations.size(), 3u);
  for (double z : elevations)
    EXPECT_DOUBLE_EQ(z, 0.0);
  EXPECT_TRUE(c.getProfileImplemented());
  // The command says it implements profiles, yet asking for one in a new, empty drawing has to
  // answer false. The temporary array lives until the end of this statement, long enough for the
  // call.
  EXPECT_FALSE(c.getProfile(newDrawing(), OdDbSplinePtr(curves[0].get()), *std::make_unique<OdGePoint3dArray>()));
  kvnCreateConstrainCurveCommand::s_options.terrainElevation = false;
}

// The collector belongs to a drawing, not to a run: a second run in the same drawing keeps it, and
// a run in another drawing replaces it. The scripts end at the first prompt, so the collector must
// already be there before any point is given.
TEST_F(TerrainLineCommandTest, ASecondDrawingGetsItsOwnMaterialCollector)
{
  auto* cmd = command<kvnCreateContourLineCommand>("contourline");
  ASSERT_NE(cmd, nullptr);
  OdDbDatabasePtr first = newDrawing();
  m_console->runScript({QStringLiteral("contourline")});
  const auto collector = cmd->materialCollector();
  ASSERT_TRUE(collector);
  EXPECT_TRUE(collector->hasMaterialManager());
  m_console->runScript({QStringLiteral("contourline")});
  EXPECT_EQ(cmd->materialCollector(), collector);
  OdDbDatabasePtr second = newDrawing();
  m_console->runScript({QStringLiteral("contourline")});
  EXPECT_NE(cmd->materialCollector(), collector);
  EXPECT_EQ(cmd->materialCollectorDatabase(), second.get());
}
