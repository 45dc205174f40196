// "Cylinder", "Box", "Prism", "Ramp", "Sphere" and "Torus" through the console
// as a user types them, one table row per command: the first run, settings
// kept in another unit, multiple insert and a cancel, a second drawing; the
// panel during a run; the box on the terrain and in the border's update list.
#include "kvnSolidsCommands.h"
#include "kvnSolidCommandTestKit.h"

#include "kvnDbBorder.h"
#include "kvnDbBox.h"
#include "kvnDbCylinder.h"
#include "kvnDbPrism.h"
#include "kvnDbRamp.h"
#include "kvnDbSphere.h"
#include "kvnDbTorus.h"

#include "IkvnConsole.h"
#include "OdPropServicesImpl.h"
#include "kvnConsoleService.h"
#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdEdException.h"
#include "OdEdInputSource.h"
#include "OdGiRecorder.h"

#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The common base of the six kinds, through which one loop can read the numbers, placement and
// meshes of any row's solid.
typedef kvnParametricSolid<OdDbEntity> Solid;

// One row of the table that the looping tests run through. A row holds plain function pointers, so
// its lambdas capture nothing and reach their command through static state alone.
struct CommandCase
{
  const char* command;
  OdRxClass* (*desc)();
  // The settings section and the keys of the numbers, in the solid's order.
  const char* section;
  // Position counts: the first key belongs to the solid's first number and must be a length,
  // because the unit test stores 1500 mm under it and expects 1.5. The prism's side count
  // therefore comes last.
  std::vector<const char*> keys;
  // The numbers of a first run without settings, as the solid holds them.
  std::vector<double> firstRun;
  // Both functions change state that belongs to the command class and outlives a run, so a test
  // that calls multi needs reset before it can count on single insert again.
  void (*reset)();
  void (*multi)();
  // Its first number is its height over the point it stands on.
  bool standsOnPoint = false;
};

// C can't be deduced from the parameter and is named at each call; that lets the rows pass a bare
// braced list, which becomes the command's own Values.
template <class C>
void resetValues(const typename C::Values& v)
{
  C::values() = v;
  C::insertMode() = kvnOdDbSplineStaticEx::InsertSingle;
}

// Leaves the numbers alone and stays in force for later runs until resetValues puts InsertSingle
// back.
template <class C>
void multiInsert()
{
  C::insertMode() = kvnOdDbSplineStaticEx::InsertMulti;
}

// The order of the rows matters: tests pick Box as 1, Ramp as 3 and Sphere as 4. Sections and keys
// are compared letter for letter with what the commands write, kvnShpere included. The ramp's
// reset gives a first height of 0.0 while its solid is expected to hold 0.01, so the two lists of
// a row need not be equal.
const CommandCase kCommands[] = {
  {"Cylinder", &kvnDbCylinder::desc, "kvnCylinder", {"Height", "Radius"}, {2.0, 2.0},
   [] { resetValues<kvnCylinderCommand>({2.0, 2.0, 0.0, OdDb::kUnitsMeters}); }, &multiInsert<kvnCylinderCommand>, true},
  {"Box", &kvnDbBox::desc, "kvnBox", {"Height", "Length", "Width"}, {3.0, 2.0, 2.0},
   [] { resetValues<kvnBoxCommand>({3.0, 2.0, 2.0, 0.0, 1.0, OdDb::kUnitsMeters}); }, &multiInsert<kvnBoxCommand>, true},
  {"Prism", &kvnDbPrism::desc, "kvnPrism", {"Height", "SideLength", "SidesNumber"}, {2.0, 1.0, 4.0},
   [] { resetValues<kvnPrismCommand>({2.0, 1.0, 4.0, 0.0, OdDb::kUnitsMeters}); }, &multiInsert<kvnPrismCommand>, true},
  // The ramp's first height starts below its least.
  {"Ramp", &kvnDbRamp::desc, "kvnRamp", {"Width", "Length", "Height_1", "Height_2"}, {2.0, 3.0, 0.01, 1.0},
   [] { resetValues<kvnRampCommand>({2.0, 3.0, 0.0, 1.0, 0.0, OdDb::kUnitsMeters}); }, &multiInsert<kvnRampCommand>},
  {"Sphere", &kvnDbSphere::desc, "kvnShpere", {"Radius"}, {2.0},
   [] { resetValues<kvnSphereCommand>({2.0, 0.0, OdDb::kUnitsMeters}); }, &multiInsert<kvnSphereCommand>},
  {"Torus", &kvnDbTorus::desc, "kvnTorus", {"Radius_1", "Radius_2"}, {2.0, 0.5},
   [] { resetValues<kvnTorusCommand>({2.0, 0.5, 0.0, OdDb::kUnitsMeters}); }, &multiInsert<kvnTorusCommand>},
};

// Resets every command whatever a test ran, since both fixtures call it before set-up and after
// tear-down and the kept values would otherwise reach the next test.
void resetAll()
{
  for (const CommandCase& c : kCommands)
    c.reset();
}

// Callers rely on the order of placing: the newest solid is last, so boxes[1] is the second box
// and prisms.back() the latest prism.
std::vector<OdDbEntityPtr> solidsIn(OdDbDatabase* pDb, OdRxClass* cls)
{
  return kvnModelSpaceOf(pDb, cls);
}

// Needs a drawing that has a main border, as safeOpenObject throws on a null id; tests check the
// border's id first.
bool inUpdateList(OdDbDatabase* pDb, const OdDbObjectId& id)
{
  kvnDbBorderPtr border = kvnDbBorder::getMainBorderId(pDb).safeOpenObject();
  for (const OdDbObjectId& entry : border->updateList())
    if (entry == id)
      return true;
  return false;
}

// The pointer is borrowed and lives no longer than the entity pointer it came from. It is null for
// an entity that is no parametric solid, and callers use it unchecked, so pass only what solidsIn
// found for a solid's class.
const Solid* frameOf(const OdDbEntityPtr& e)
{
  return dynamic_cast<const Solid*>(e.get());
}

// The drawing is in metres, the unit of the reset values, so a row's numbers reach the solid
// unscaled.
class SolidCommandsTest : public kvnSolidConsoleTest
{
protected:
  SolidCommandsTest() : kvnSolidConsoleTest(OD_T("kvnSolidCommandsTests"), true) {}
  void resetValues() override { resetAll(); }

  // Searches the current drawing only: after "qnew" the count starts again at zero, and solids of
  // the drawing before must have been fetched earlier.
  std::vector<OdDbEntityPtr> placed(const CommandCase& c) const { return solidsIn(current(), c.desc()); }
  QString history() const { return m_console->history().join(QLatin1Char('\n')); }
};

TEST_F(SolidCommandsTest, AFirstRunPlacesTheCommandsSolidAndKeepsItsValues)
{
  // All six commands share one drawing here; the count of one holds because placed() filters by
  // the row's class.
  for (const CommandCase& c : kCommands)
  {
    SCOPED_TRACE(c.command);
    m_console->executeCommand(QStringLiteral("%1 4,5,0").arg(QLatin1String(c.command)));
    const std::vector<OdDbEntityPtr> solids = placed(c);
    ASSERT_EQ(solids.size(), 1u) << history().toStdString();
    // Compares the whole vector, so a missing, extra or reordered number fails as well as a wrong
    // one.
    EXPECT_EQ(frameOf(solids[0])->parameterValues(), c.firstRun);
    EXPECT_EQ(frameOf(solids[0])->placement().getCsOrigin(), OdGePoint3d(4, 5, 0));
    EXPECT_GT(frameOf(solids[0])->meshManager().getMeshCount(), 0);
    // With no terrain an upright solid stands on the point, its height above it.
    if (c.standsOnPoint)
    {
      // The box, for one, must reach from z = 0 to z = 3, its first number.
      OdGeExtents3d extents;
      ASSERT_TRUE(frameOf(solids[0])->meshManager().getGeomExtents(extents));
      EXPECT_NEAR(extents.minPoint().z, 0.0, 1e-6);
      EXPECT_NEAR(extents.maxPoint().z, c.firstRun[0], 1e-6);
    }
    QSettings& s = m_settings.settings();
    for (const char* key : c.keys)
      EXPECT_TRUE(s.contains(QStringLiteral("%1/%2").arg(QLatin1String(c.section), QLatin1String(key)))) << key;
    // The unit is stored beside the numbers, as a later run needs it to convert them.
    EXPECT_EQ(s.value(QStringLiteral("%1/DisplaysUnit").arg(QLatin1String(c.section))).toInt(), int(OdDb::kUnitsMeters));
    EXPECT_TRUE(m_console->isIdle());
  }
}

TEST_F(SolidCommandsTest, SettingsKeptInAnotherUnitAreConverted)
{
  for (const CommandCase& c : kCommands)
  {
    SCOPED_TRACE(c.command);
    // The values kept by the class are put back first, so that 1.5 can come only from the
    // settings.
    c.reset();
    QSettings& s = m_settings.settings();
    s.setValue(QStringLiteral("%1/%2").arg(QLatin1String(c.section), QLatin1String(c.keys[0])), 1500.0);
    s.setValue(QStringLiteral("%1/DisplaysUnit").arg(QLatin1String(c.section)), int(OdDb::kUnitsMillimeters));
    m_console->executeCommand(QStringLiteral("qnew"));
    // SetUp gives metres to the first drawing only; each "qnew" needs the unit set again.
    current()->setINSUNITS(OdDb::kUnitsMeters);
    m_console->executeCommand(QStringLiteral("%1 0,0,0").arg(QLatin1String(c.command)));
    const std::vector<OdDbEntityPtr> solids = placed(c);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_NEAR(frameOf(solids[0])->parameterValues()[0], 1.5, 1e-9) << "1500 mm in a metre drawing";
    // Number and unit must be rewritten together: 1.5 left beside millimetres would be read as
    // 0.0015 m by the next run.
    EXPECT_NEAR(s.value(QStringLiteral("%1/%2").arg(QLatin1String(c.section), QLatin1String(c.keys[0]))).toDouble(),
                1.5, 1e-9);
    EXPECT_EQ(s.value(QStringLiteral("%1/DisplaysUnit").arg(QLatin1String(c.section))).toInt(), int(OdDb::kUnitsMeters));
  }
}

TEST_F(SolidCommandsTest, MultipleInsertGoesOnUntilACancelWhichErasesOnlyThePendingSolid)
{
  for (const CommandCase& c : kCommands)
  {
    SCOPED_TRACE(c.command);
    c.multi();
    // Three points feed three passes; the fourth finds the input used up, which cancels it and
    // ends the command.
    m_console->executeCommand(QStringLiteral("%1 1,0,0 2,0,0 3,0,0").arg(QLatin1String(c.command)));
    const std::vector<OdDbEntityPtr> solids = placed(c);
    ASSERT_EQ(solids.size(), 3u) << "the pass cancelled after the last point leaves none";
    for (size_t i = 0; i < solids.size(); ++i)
    {
      // The points were typed at x = 1, 2 and 3, so solid i lies at i + 1.
      EXPECT_EQ(frameOf(solids[i])->placement().getCsOrigin(), OdGePoint3d(double(i + 1), 0, 0));
      EXPECT_EQ(frameOf(solids[i])->getMaterialManager(), frameOf(solids[0])->getMaterialManager())
        << "one set of slots per drawing";
    }
    // Back to single insert. The rows after the first run in the drawing this loop opens below,
    // whose unit is not set; that does no harm, as only counts, origins, slots and keys are
    // checked.
    c.reset();
    // A cancel at the first point leaves nothing and still writes the values.
    m_settings.settings().clear();
    m_console->executeCommand(QStringLiteral("qnew"));
    m_console->executeCommand(QLatin1String(c.command));
    EXPECT_TRUE(placed(c).empty());
    // The settings were cleared just before, so the key can come only from the cancelled run.
    EXPECT_TRUE(m_settings.settings().contains(QStringLiteral("%1/%2").arg(QLatin1String(c.section), QLatin1String(c.keys[0]))));
  }
}

TEST_F(SolidCommandsTest, ASecondDrawingGetsItsOwnSlots)
{
  for (const CommandCase& c : kCommands)
  {
    SCOPED_TRACE(c.command);
    m_console->executeCommand(QStringLiteral("%1 0,0,0").arg(QLatin1String(c.command)));
    // Taken before "qnew", and held so that both solids can be compared afterwards.
    const std::vector<OdDbEntityPtr> first = placed(c);
    m_console->executeCommand(QStringLiteral("qnew"));
    m_console->executeCommand(QStringLiteral("%1 0,0,0").arg(QLatin1String(c.command)));
    const std::vector<OdDbEntityPtr> second = placed(c);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Compares the inner managers, which must be two objects even though the same command made
    // both solids.
    EXPECT_NE(frameOf(first[0])->getMaterialManager()->materialManager(),
              frameOf(second[0])->getMaterialManager()->materialManager());
  }
}

TEST_F(SolidCommandsTest, TheRampLiesAtThePickedPointAndTheOthersWhereTheDragShowedThem)
{
  // Only the elevation is stored, without a unit. The point's z of 2 plus 1.5 gives the centre's
  // 3.5.
  m_settings.settings().setValue(QStringLiteral("kvnShpere/Elevation"), 1.5);
  m_console->executeCommand(QStringLiteral("Sphere 4,5,2"));
  std::vector<OdDbEntityPtr> spheres = placed(kCommands[4]);
  ASSERT_EQ(spheres.size(), 1u);
  EXPECT_EQ(frameOf(spheres[0])->placement().getCsOrigin(), OdGePoint3d(4, 5, 3.5)) << "the centre, raised";
  EXPECT_EQ(frameOf(spheres[0])->getElevation(), 1.5);
  m_console->executeCommand(QStringLiteral("Ramp 4,5,2"));
  std::vector<OdDbEntityPtr> ramps = placed(kCommands[3]);
  ASSERT_EQ(ramps.size(), 1u);
  OdGeExtents3d e;
  frameOf(ramps[0])->meshManager().getGeomExtents(e);
  // With width 2 and length 3 round (4, 5), the least x is 4 - 1 = 3 and the least y is 5 - 1.5 =
  // 3.5.
  EXPECT_NEAR(e.minPoint().x, 3.0, 1e-9) << "its footprint centred on the point";
  EXPECT_NEAR(e.minPoint().y, 3.5, 1e-9);
}

// The ramp typed with its low end at zero height keeps the least edge of one
// centimetre there in every unit.
TEST_F(SolidCommandsTest, TheRampsLowEdgeIsOneCentimetreInEveryUnit)
{
  // Each unit with its number per metre, which scales the typed point, the tolerance and the
  // result.
  for (const auto& u : {std::make_pair(OdDb::kUnitsMeters, 1.0), std::make_pair(OdDb::kUnitsMillimeters, 1000.0)})
  {
    SCOPED_TRACE(u.second);
    // The round before leaves its values in its own unit and with the raised low edge; the reset
    // brings back a height of zero in metres.
    kCommands[3].reset();
    m_console->executeCommand(QStringLiteral("qnew"));
    current()->setINSUNITS(u.first);
    m_console->executeCommand(QStringLiteral("Ramp %1,%2,0").arg(4.0 * u.second).arg(5.0 * u.second));
    const std::vector<OdDbEntityPtr> ramps = placed(kCommands[3]);
    ASSERT_EQ(ramps.size(), 1u) << history().toStdString();
    // The drawn vertices at the low end (the least y) span its edge's height.
    const OdGiRecordedGeometry drawn = odgiRecordDrawable(ramps[0], nullptr);
    // Two passes are needed: the least y over all meshes must be known before the vertices lying
    // on it can be picked.
    double low = 1e300;
    for (const auto& mesh : drawn.store().meshes)
      for (const OdGePoint3d& v : mesh->vertices)
        low = std::min(low, v.y);
    double bottom = 1e300, top = -1e300;
    for (const auto& mesh : drawn.store().meshes)
      for (const OdGePoint3d& v : mesh->vertices)
        if (std::fabs(v.y - low) <= 1e-6 * u.second)
        {
          bottom = std::min(bottom, v.z);
          top = std::max(top, v.z);
        }
    // Also catches an empty selection, which would leave bottom at 1e300 and top at -1e300.
    ASSERT_LT(bottom, top);
    // In millimetres the edge is 10 high, and 10 / 1000 gives the same 0.01 as in metres.
    EXPECT_NEAR((top - bottom) / u.second, 0.01, 1e-6);
  }
}

// ---- the box on the terrain

TEST_F(SolidCommandsTest, APlacedBoxJoinsTheBordersUpdateListAndIsRebuiltInPlace)
{
  OdDbDatabase* pDb = current();
  m_console->executeCommand(QStringLiteral("Box 3,3,0"));
  std::vector<OdDbEntityPtr> boxes = placed(kCommands[1]);
  ASSERT_EQ(boxes.size(), 1u);
  // Lets go of the opened boxes, so the test holds none open while later commands work on the
  // drawing; from here on ids are kept instead.
  boxes.clear();
  EXPECT_FALSE(kvnDbBorder::getMainBorderId(pDb).isValid()) << "no border: no list, nothing to join";

  // The corners of a 20 by 20 square, the first repeated to close it; the boxes placed next lie
  // inside.
  m_console->runScript({QStringLiteral("border_create"), QStringLiteral("0,0"), QStringLiteral("20,0"),
                        QStringLiteral("20,20"), QStringLiteral("0,20"), QStringLiteral("0,0")});
  ASSERT_TRUE(kvnDbBorder::getMainBorderId(pDb).isValid()) << history().toStdString();
  m_console->executeCommand(QStringLiteral("Box 5,5,0"));
  boxes = placed(kCommands[1]);
  ASSERT_EQ(boxes.size(), 2u);
  const OdDbObjectId registered = boxes[1]->objectId();
  boxes.clear();
  EXPECT_TRUE(inUpdateList(pDb, registered));
  // A box erased before a build leaves the list with that build.
  m_console->executeCommand(QStringLiteral("Box 8,8,0"));
  boxes = placed(kCommands[1]);
  ASSERT_EQ(boxes.size(), 3u);
  const OdDbObjectId erased = boxes[2]->objectId();
  boxes.clear();
  OdDbEntityPtr(erased.safeOpenObject(OdDb::kForWrite))->erase(true);
  const OdGePoint3d before = kvnDbBoxPtr(registered.safeOpenObject())->placement().getCsOrigin();
  // Cleared so that the "Box time" awaited below must come from this build.
  m_console->clearHistory();
  m_console->executeCommand(QStringLiteral("buildterrain"));
  // The build may go on after executeCommand returns, so its results are waited for, not read at
  // once.
  EXPECT_TRUE(waitUntil([&]() { return !inUpdateList(pDb, erased); })) << history().toStdString();
  EXPECT_TRUE(inUpdateList(pDb, registered));
  EXPECT_TRUE(waitUntil([&]() { return history().contains(QStringLiteral("Box time")); }))
    << history().toStdString();
  EXPECT_EQ(kvnDbBoxPtr(registered.safeOpenObject())->placement().getCsOrigin(), before) << "rebuilt, not moved";
}

TEST_F(SolidCommandsTest, ElevationFromTerrainOffKeepsThePointsHeightAndAddsTheElevation)
{
  // Set on the class itself, with no settings stored. The switch is a number, 0.0 for off; the box
  // then lies at 2 + 0.5 = 2.5.
  kvnBoxCommand::values().elevation = 0.5;
  kvnBoxCommand::values().elevationFromTerrain = 0.0;
  m_console->executeCommand(QStringLiteral("Box 1,1,2"));
  const std::vector<OdDbEntityPtr> boxes = placed(kCommands[1]);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(frameOf(boxes[0])->placement().getCsOrigin(), OdGePoint3d(1, 1, 2.5));
}

// ---- the panel during a run

class SolidPanelTest : public kvnSolidPanelTest
{
protected:
  // Only the prism and the box are registered, so tests on this fixture can run just those two
  // commands.
  SolidPanelTest()
    : kvnSolidPanelTest(OD_T("kvnSolidPanelTests"), {{&kvnDbPrism::rxInit, &kvnDbPrism::rxUninit},
                                                      {&kvnDbBox::rxInit, &kvnDbBox::rxUninit}},
                        true)
  {
  }
  void resetValues() override { resetAll(); }

  void run(OdEdCommand& command, kvnStepSource& source) { runCommandWith(command, source, m_pDb); }
};

TEST_F(SolidPanelTest, PanelEditsReshapeTheDraggedPrismAndATooSmallCountIsRaised)
{
  OdStaticRxObject<kvnPrismCommand> command;
  OdStaticRxObject<kvnStepSource> source;
  QString xml;
  std::vector<double> dragged;
  // Steps run inside run(), when the command asks for input. That is the only time the panel
  // exists, so the edits are made here and the results kept in the captured locals.
  source.steps.push_back([&]() {
    // The three refused edits must leave the accepted ones standing: 5 for the height and 6 for
    // the sides, as checked after the run.
    xml = editPanel(command, {{OD_T("Prism_Parameters/SidesNumber"), OD_T("6"), true},
                              {OD_T("Prism_Parameters/Height"), OD_T("5"), true},
                              {OD_T("Prism_Parameters/Height"), OD_T("tall"), false},
                              {OD_T("Prism_Parameters/SidesNumber"), OD_T("many"), false},
                              {OD_T("Prism_Parameters/Radius"), OD_T("5"), false}});
    const std::vector<OdDbEntityPtr> prisms = solidsIn(m_pDb, kvnDbPrism::desc());
    EXPECT_EQ(prisms.size(), 1u);
    // A plain test instead of ASSERT, which returns without a value and can't be used in a lambda
    // that returns an event.
    if (!prisms.empty())
      dragged = frameOf(prisms[0])->parameterValues();
    // A hover doesn't answer the point prompt, so the command asks again and the next step gives
    // the pick.
    return OdEdInputEvent::makeHoverPoint(OdGePoint3d(7, 1, 0));
  });
  source.steps.push_back([]() { return OdEdInputEvent::makePick(OdGePoint3d(7, 1, 0)); });
  run(command, source);

  EXPECT_TRUE(xml.contains(QStringLiteral("Prism_Parameters"))) << xml.toStdString();
  expectInOrder(xml, quoted({"Height", "SideLength", "SidesNumber", "Elevation"}));
  EXPECT_TRUE(xml.contains(QStringLiteral("\"int\"")));
  EXPECT_EQ(dragged, std::vector<double>({5.0, 1.0, 6.0})) << "the dragged prism was rebuilt at once";
  EXPECT_EQ(m_settings.settings().value(QStringLiteral("kvnPrism/SidesNumber")).toInt(), 6);

  // A count too small the prism raises; one beyond its 16-bit file field the
  // panel keeps at 32767, and so do the settings. That prism's side is one the
  // modeller refuses at once: meshing 32767 sides takes minutes.
  const struct { const OdChar* typed; const OdChar* side; double placed; QString shown; } counts[] = {
    {OD_T("2"), OD_T("1"), 3.0, QString()}, {OD_T("100000"), OD_T("1e300"), 32767.0, QStringLiteral("32767")}};
  // The prism of the first run stays in the drawing, so these runs must bring the count to 2 and
  // then 3.
  size_t runs = 1;
  for (const auto& c : counts)
  {
    SCOPED_TRACE(c.placed);
    OdStaticRxObject<kvnStepSource> again;
    QString shown;
    again.steps.push_back([&]() {
      OdPropSource::Action_t action = 0;
      // The side goes first because an edit rebuilds the prism at once: with the count first,
      // 32767 sides of the old length would be meshed.
      EXPECT_TRUE(command.setPropertyValue(OD_T("Prism_Parameters/SideLength"), c.side, action));
      EXPECT_TRUE(command.setPropertyValue(OD_T("Prism_Parameters/SidesNumber"), c.typed, action));
      OdString text;
      EXPECT_TRUE(command.getPropertyValuesXml(text));
      shown = text.toQString();
      return OdEdInputEvent::makePick(OdGePoint3d(0, 0, 0));
    });
    run(command, again);
    const std::vector<OdDbEntityPtr> prisms = solidsIn(m_pDb, kvnDbPrism::desc());
    ASSERT_EQ(prisms.size(), ++runs);
    EXPECT_EQ(frameOf(prisms.back())->parameterValues()[2], c.placed);
    // The row with "2" has no text to compare; only its raised count on the solid is checked.
    if (!c.shown.isEmpty())
    {
      EXPECT_TRUE(shown.contains(QStringLiteral("Value=\"%1\"").arg(c.shown))) << shown.toStdString();
      EXPECT_EQ(m_settings.settings().value(QStringLiteral("kvnPrism/SidesNumber")).toString(), c.shown);
    }
  }
  OdString text;
  EXPECT_FALSE(command.getPropertyValuesXml(text)) << "no panel outside a run";
}

TEST_F(SolidPanelTest, TheBoxPanelShowsElevationFromTerrainAndAnErrorDuringThePickLeavesNoBox)
{
  OdStaticRxObject<kvnBoxCommand> command;
  OdStaticRxObject<kvnStepSource> source;
  QString xml;
  // The return type is spelled out because the body only throws; it would be deduced as void,
  // which is no input event.
  source.steps.push_back([&]() -> OdEdInputEvent {
    xml = editPanel(command, {{OD_T("Box_Parameters/Elevation_From_Terrain"), OD_T("FALSE"), true}});
    // The panel's "FALSE" arrives in the kept values as 0.0, at once and before any pick.
    EXPECT_EQ(kvnBoxCommand::values().elevationFromTerrain, 0.0);
    throw OdError(eInvalidInput, OD_T("the input broke"));
  });
  run(command, source);
  // The XML was taken before the edit, so these are the rows as the command first offers them.
  for (const char* row : {"\"Height\"", "\"Length\"", "\"Width\"", "\"Elevation\"", "\"Elevation_From_Terrain\""})
    EXPECT_TRUE(xml.contains(QLatin1String(row))) << row;
  EXPECT_TRUE(xml.contains(QStringLiteral("Elevation from Terrain")));
  EXPECT_TRUE(xml.contains(QStringLiteral("\"bool\"")));
  EXPECT_TRUE(solidsIn(m_pDb, kvnDbBox::desc()).empty()) << "the box of the broken pass is erased";
  // The error ends in the console's text and doesn't leave run(), or the test would stop there.
  EXPECT_TRUE(m_console.printed.contains(QStringLiteral("the input broke"))) << m_console.printed.toStdString();
}

} // namespace
