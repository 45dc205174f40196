// The module object as the program loads it: its commands with their
// identities, typed at the console as a user types them, and the start-up
// tables of classes, property sources and commands.
#include "kvnTerrainModeller.h"
#include "kvnTerrainModellerTables.h"

#include "kvnBorderCommands.h"
#include "kvnBuildingsCommands.h"
#include "kvnDimensionsCommands.h"
#include "kvnExchangeCommands.h"
#include "kvnFencesCommands.h"
#include "kvnFillsCommands.h"
#include "kvnInvalidateEntityCommand.h"
#include "kvnPatiosCommands.h"
#include "kvnPlaceObjectsCommands.h"
#include "kvnPoolsCommands.h"
#include "kvnProfileSolidsCommands.h"
#include "kvnRoadsCommands.h"
#include "kvnSiteObjectsCommands.h"
#include "kvnSolidsCommands.h"
#include "kvnWallsCommands.h"
#include "kvnZonesCommands.h"

#include "kvnDbBorder.h"
#include "kvnDbBox.h"
#include "kvnDbBuilding.h"
#include "kvnDbStair.h"
#include "kvnDbWall.h"
#include "kvnDbXSpline.h"
#include "kvnDbXZone.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnCarriedWall.h"
#include "kvnSiteKinds.h"
#include "kvnTerrainParents.h"
#include "kvnTerrainSelectionFilter.h"
#include "OdDbXmlPropBorder.h"
#include "OdDbXmlPropSwimPool.h"
#include "kvnDbSwimPool.h"

#include "IkvnConsole.h"
#include "IkvnTerrainModellerModule.h"
#include "OdPropServicesImpl.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnTerrainConsoleTest.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdEdInputSource.h"
#include "OdDbDatabase.h"
#include "kvnDbVersion.h"
#include "OdEdCommandStack.h"
#include "OdStaticRxObject.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"
#include "../../builders/tests/kvnWrittenAndRead.h"
#include "../../border/tests/kvnBorderKindRows.h"
#include "../../zones/tests/kvnZonesKindRows.h"
#include "../../walls/tests/kvnWallsKindRows.h"
#include "../../siteobjects/tests/kvnSiteObjectsKindRows.h"
#include "../../buildings/moduletests/kvnBuildingsKindRows.h"
#include "../../patios/tests/kvnPatiosKindRows.h"
#include "../../pools/moduletests/kvnPoolsKindRows.h"
#include "../../fills/tests/kvnFillsKindRows.h"
#include "../../roads/tests/kvnRoadsKindRows.h"
#include "../../solids/tests/kvnSolidsKindRows.h"
#include "../../profilesolids/tests/kvnProfileSolidsKindRows.h"
#include "../../placeobjects/tests/kvnPlaceObjectsKindRows.h"
#include "../../fences/moduletests/kvnFencesKindRows.h"
#include "../../exchange/tests/kvnExchangeKindRows.h"
#include "../../dimensions/tests/kvnDimensionsKindRows.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <type_traits>

namespace {

// The property-source factories the module registers for the class, in page order.
std::vector<OdPropSourceFactory> factoriesOf(const char* className)
{
  // The whole table is scanned and its order kept, so position i here can be compared with
  // position i of what createSources returns. A class without a row gives an empty vector, not an
  // error.
  std::vector<OdPropSourceFactory> factories;
  for (const kvnTerrainSourceRow& row : kvnTerrainSourceTable())
    if (std::string(row.className) == className)
      factories.push_back(row.factory);
  return factories;
}

// The module's own: the rebuild command, its reactor and the grip-data pair kvnDbCore registers.
const kvnCommandRow kModuleCommandRows[] = {
  kvnCommandRowOf<kvnInvalidateEntityCommand>("InvalidateEntity").withoutUndo().withPanel().ownRun(),
};
// Position matters as well as content: TheModulesOwnClassesAreTheirRows compares a row whose
// registeredHere is false with the class table at the same index. Such a row must therefore stand
// at the same place in both lists.
const kvnClassRow kModuleClassRows[] = {
  {"GripAppDataWrapper", "OdRxObject", "", false},
  {"GenericGripData", "OdRxObject", "", false},
  {"kvnDbEntitiesReactor", "OdDbObject", "kvnDbEntitiesReactor"},
};

// What each folder states of its commands and classes.
const std::vector<kvnCommandRow> kCommandRows = kvnJoinedRows(kModuleCommandRows, kBorderCommandRows, kZonesCommandRows,
  kWallsCommandRows, kSiteObjectsCommandRows, kBuildingsCommandRows, kPatiosCommandRows, kPoolsCommandRows,
  kFillsCommandRows, kRoadsCommandRows, kSolidsCommandRows, kProfileSolidsCommandRows, kPlaceObjectsCommandRows,
  kFencesCommandRows, kExchangeCommandRows, kDimensionsCommandRows);
// The dimensions folder joins the command list above but contributes no class rows here. A class
// missing from this list makes EveryClassHasItsFoldersRow fail, because that test compares whole
// sets of names.
const std::vector<kvnClassRow> kClassRows = kvnJoinedRows(kModuleClassRows, kBorderClassRows, kZonesClassRows,
  kWallsClassRows, kSiteObjectsClassRows, kBuildingsClassRows, kPatiosClassRows, kPoolsClassRows, kFillsClassRows,
  kRoadsClassRows, kSolidsClassRows, kProfileSolidsClassRows, kPlaceObjectsClassRows, kFencesClassRows,
  kExchangeClassRows);

// The names of commands, in their order.
std::vector<std::string> namesOf(const std::vector<kvnOdEdCommand*>& commands)
{
  // The names are copied out as plain strings, so the result stays usable after the commands
  // themselves are gone; the unload test depends on that. No pointer in the list may be null,
  // since each one is dereferenced.
  std::vector<std::string> names;
  for (kvnOdEdCommand* command : commands)
    names.push_back(command->globalName().toQString().toStdString());
  return names;
}

// Shared ground for the tests that need the loaded module. They reach it through m_module and type
// commands through m_console, both supplied by the base. A test that unloads the module sets
// m_module to null first and assigns it again if it goes on using it.
class TerrainModellerTest : public kvnKindRowsTest
{
protected:
  TerrainModellerTest() : kvnKindRowsTest(OD_T("kvnTerrainModellerTests")) {}

  // The module's commands the stack knows, in its order.
  std::vector<kvnOdEdCommand*> commandsOnTheStack() const
  {
    // Held as base pointers because the stack's iterator hands out OdEdCommand. Matching is by
    // object and not by name, so a command from elsewhere that happens to share a name is not
    // counted as the module's.
    std::set<OdEdCommand*> made;
    for (kvnOdEdCommand* command : m_module->commands()->all())
      made.insert(command);
    std::vector<kvnOdEdCommand*> found;
    // Membership is tested before the cast, so the dynamic_cast works on an object that is known
    // to have come from the module's own set and gives back its kvnOdEdCommand pointer.
    for (OdEdCommandIteratorPtr it = odedRegCmds()->newIterator(); !it->done(); it->next())
      if (made.count(it->command().get()))
        found.push_back(dynamic_cast<kvnOdEdCommand*>(it->command().get()));
    return found;
  }

};

// Every command the module makes has its folder's row, and every row's command is made, once.
TEST_F(TerrainModellerTest, EveryCommandHasItsFoldersRow)
{
  // A set would silently swallow a duplicate, so the result of each insert is checked as well.
  // Together with the comparison of the two sets this gives a one-to-one match between made
  // commands and rows.
  std::set<std::string> made, stated;
  for (kvnOdEdCommand* command : m_module->commands()->all())
    EXPECT_TRUE(made.insert(command->globalName().toQString().toStdString()).second)
      << "made twice: " << command->globalName().toQString().toStdString();
  for (const kvnCommandRow& row : kCommandRows)
    EXPECT_TRUE(stated.insert(row.name).second) << "stated twice: " << row.name;
  EXPECT_EQ(made, stated);
  EXPECT_EQ(m_module->commands()->find(OD_T("nosuchcommand")), nullptr);
}

// The module's own command is its row.
TEST_F(TerrainModellerTest, TheModulesOwnCommandIsItsRow)
{
  // The lambda puts just the rebuild command into the set, so this comparison does not depend on
  // what the other folders add.
  expectCommandRows(kModuleCommandRows, [](kvnSiteCommandSet& set) { set.add<kvnInvalidateEntityCommand>(); });
}

TEST_F(TerrainModellerTest, StartUpAddsTheStackedCommandsInTheirOrderAndKeepsTheOthersOff)
{
  // Every command of the adding order is one the module makes, stated once, typed by its users and on the
  // stack under its name; the stack holds no other of the module's (the reactor test below sees the order).
  const std::vector<kvnOdEdCommand*> added = kvnTerrainCommandsAdded(*m_module->commands());
  // With an empty list the loop below would check nothing, and the later comparison of sets could
  // pass with nothing on the stack.
  ASSERT_FALSE(added.empty());
  std::set<std::string> seen;
  for (kvnOdEdCommand* command : added)
  {
    ASSERT_NE(command, nullptr);
    const std::string name = command->globalName().toQString().toStdString();
    EXPECT_TRUE(seen.insert(name).second) << "added twice: " << name;
    const auto row = std::find_if(kCommandRows.begin(), kCommandRows.end(),
                                  [&name](const kvnCommandRow& r) { return name == r.name; });
    // Stops the test before row is dereferenced, which would be undefined for the end iterator of
    // a name that has no row.
    ASSERT_NE(row, kCommandRows.end()) << name;
    EXPECT_NE(row->typed, kvnTyped::kBuiltOnly) << name;
    // The lookup must lead to this very object, not merely to some command of the same name. The
    // cast to the base makes both sides the same pointer type.
    EXPECT_EQ(odedRegCmds()->lookupCmd(command->globalName()).get(), static_cast<OdEdCommand*>(command)) << name;
  }
  const std::vector<kvnOdEdCommand*> stacked = commandsOnTheStack();
  // Compared as sets, so a difference in order passes here while a missing or additional command
  // does not.
  EXPECT_EQ(std::set<kvnOdEdCommand*>(stacked.begin(), stacked.end()),
            std::set<kvnOdEdCommand*>(added.begin(), added.end()));
  // The other half of the rule: a kBuiltOnly command exists in the module's set, where code can
  // find it, but typing its name at the console reaches nothing.
  for (const kvnCommandRow& row : kCommandRows)
  {
    if (row.typed != kvnTyped::kBuiltOnly)
      continue;
    EXPECT_TRUE(odedRegCmds()->lookupCmd(OdString(row.name)).isNull()) << row.name;
    EXPECT_NE(m_module->commands()->find(OdString(row.name)), nullptr) << "made all the same: " << row.name;
  }
  // Removing one that was never added is no error.
  EXPECT_NO_THROW(odedRegCmds()->removeCmd(OD_T("vIraz"), OD_T("gridterrainzone")));
}

TEST_F(TerrainModellerTest, MaterialCollectorIsKeptPerDrawing)
{
  // One command object serves all the drawings, so its collector has to follow the drawing it runs
  // in. The sequence new drawing, Box, Box, new drawing, Box is expected to give collectors A, A,
  // B, where B belongs to the second database.
  auto* box = m_module->commands()->find<kvnBoxCommand>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->materialCollector());
  m_console->executeCommand(QStringLiteral("qnew"));
  OdRxObject* first = m_console->currentDatabase();
  m_console->executeCommand(QStringLiteral("Box"));
  const auto collector = box->materialCollector();
  ASSERT_TRUE(collector);
  EXPECT_EQ(box->materialCollectorDatabase(), first);
  m_console->executeCommand(QStringLiteral("Box"));
  EXPECT_EQ(box->materialCollector(), collector) << "a second run in one drawing keeps the collector";

  m_console->executeCommand(QStringLiteral("qnew"));
  OdRxObject* second = m_console->currentDatabase();
  // If both runs had taken place in one drawing, the check for a different collector below would
  // mean nothing, so the test stops here in that case.
  ASSERT_NE(second, first);
  m_console->executeCommand(QStringLiteral("Box"));
  const auto secondCollector = box->materialCollector();
  EXPECT_NE(secondCollector, collector);
  EXPECT_EQ(box->materialCollectorDatabase(), second);
  EXPECT_EQ(secondCollector->expandedSlot(), -1);
}

// A command of the base whose run ends in a cancel or an error.
class FailingCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("kvnTerrainModellerTests"); }
  OdString globalName() const override { return OD_T("failing"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext*) override
  {
    // Recorded before either throw, so the test can tell that the run really started and had a
    // database at that moment. The function has no normal return: cancel chooses between
    // OdEdCancel and an OdError with eInvalidInput.
    seen = getDatabase().get();
    if (cancel)
      throw OdEdCancel();
    throw OdError(eInvalidInput);
  }
  bool cancel = true;
  // Compared by address and never dereferenced, so it takes no part in keeping the database alive.
  OdDbDatabase* seen = nullptr;
};

TEST_F(TerrainModellerTest, CommandIsIdleAfterACancelAndAfterAnError)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  // The command lives on the C++ stack and its lifetime is not governed by reference counting. It
  // must therefore be taken off the command stack before this function ends, or a dead object
  // would stay registered.
  OdStaticRxObject<FailingCommand> command;
  odedRegCmds()->addCommand(&command);
  for (bool cancel : {true, false})
  {
    command.cancel = cancel;
    // Cleared for each round, so the second one, which throws the error, cannot pass on the
    // pointer left by the cancel round.
    command.seen = nullptr;
    m_console->executeCommand(QStringLiteral("failing"));
    EXPECT_EQ(command.seen, m_console->currentDatabase()) << "the run had its drawing";
    EXPECT_TRUE(command.getDatabase().isNull()) << "let go on the way out, cancel " << cancel;
  }
  // The checks in the loop are EXPECTs, which record a failure and carry on, so this removal is
  // reached even when one of them fails.
  odedRegCmds()->removeCmd(command.groupName(), command.globalName());
}

TEST_F(TerrainModellerTest, WithoutAConsoleAPanelCommandRunsWithoutItsPanel)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabasePtr pDb = OdDbDatabase::cast(m_console->currentDatabase());
  ASSERT_FALSE(pDb.isNull());
  const QString id = QString::fromLatin1(IkvnConsole::serviceId());
  // This takes away the registration but not the console object, which is why m_console can still
  // be used directly further down while getConsole returns null.
  app()->unregisterService(id, m_console);
  ASSERT_EQ(getConsole(), nullptr);
  kvnOdEdCommand* patio = m_module->commands()->find<kvnPatioCommand>();
  ASSERT_NE(patio, nullptr);
  ASSERT_TRUE(patio->implementPropertiesSource());
  OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject();
  // The command is run through its own context because the way through the console is what this
  // test takes away. The scripted source is created without any input, and the run must still end
  // without an exception.
  ExDbCommandContextPtr context = ExDbCommandContext::createObject(source.get(), pDb.get());
  EXPECT_NO_THROW(patio->execute(context.get()));
  EXPECT_TRUE(patio->getDatabase().isNull());
  app()->registerService(id, m_console);
  // Going through OdPropBase settles by which base the OdPropSource pointer is reached, so that
  // the address looked up is that of the patio command's own property source part.
  EXPECT_FALSE(m_console->toolPanels(pDb.get()).contains(static_cast<OdPropSource*>(static_cast<OdPropBase*>(patio))));
}

TEST_F(TerrainModellerTest, BorderIndexArithmeticAndPointEquality)
{
  // The expected values follow one layout: editable point p sits at control point 3p, its handles
  // at 3p - 1 and 3p + 1. Point 2 is therefore control point 6, and point 0 has -1 as its first
  // handle. Going back is integer division: control point 5 belongs to point 1, and 6 to point 2.
  typedef kvnCreateBorderCommand B;
  // A one-point spline is refused by the platform, so the counts start at none and four.
  const struct { int controlPoints; int editable; } counts[] = {{0, 0}, {4, 2}, {6, 2}, {7, 3}};
  // A further editable point counts once its group of three control points is complete: 4 control
  // points give 2, 6 still give 2, and 7 give 3.
  for (const auto& c : counts)
  {
    OdDbSplinePtr spline = OdDbSpline::createObject();
    OdGePoint3dArray points;
    for (int i = 0; i < c.controlPoints; ++i)
      points.append(OdGePoint3d(i, 0, 0));
    // The degree has to be below the number of control points, so it is capped at n - 1 and never
    // falls below 0: 4 points give degree 3, and 0 points give degree 0.
    const int degree = std::min(3, std::max(c.controlPoints - 1, 0));
    OdGeDoubleArray knots, weights;
    // A NURBS curve needs as many knots as control points plus degree plus one: 4 points of degree
    // 3 take the 8 knots 0 to 7, and 7 points take 11. The weights stay empty because the curve is
    // not rational.
    for (int i = 0; i < c.controlPoints + degree + 1; ++i)
      knots.append(double(i));
    // For the row with no points the spline is left as created; the check on numControlPoints
    // below confirms that such a spline reports 0.
    if (c.controlPoints > 0)
      spline->setNurbsData(degree, false, false, false, points, knots, weights, 0.0, 0.0);
    EXPECT_EQ(spline->numControlPoints(), c.controlPoints);
    EXPECT_EQ(B::getNumBasicEditablePoints(spline.get()), c.editable) << c.controlPoints;
  }
  EXPECT_EQ(B::getNumBasicEditablePoints(nullptr), 0);
  const struct { int v, point; } fromCv[] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}};
  for (const auto& c : fromCv)
    EXPECT_EQ(B::getPointIndexFromCVIndex(c.v), c.point) << c.v;
  EXPECT_EQ(B::getPointCVIndex(2), 6);
  EXPECT_EQ(B::getTangent1CVIndex(0), -1) << "no handle before the first point";
  EXPECT_EQ(B::getTangent2CVIndex(0), 1);
  const OdGePoint3d o(1, 2, 3);
  // The tolerance is applied to each coordinate and includes its limit. The offset (0.5, -0.5,
  // 0.5) is about 0.87 long, yet it passes at 0.5, whereas 0.5000001 on a single axis fails. With
  // tolerance 0.0 the coordinates must be identical, so even a difference of 1e-12 counts.
  EXPECT_TRUE(B::pointsEqual(o, o, 0.0));
  EXPECT_FALSE(B::pointsEqual(o, o + OdGeVector3d(1e-12, 0, 0), 0.0));
  EXPECT_TRUE(B::pointsEqual(o, o + OdGeVector3d(0.5, -0.5, 0.5), 0.5));
  EXPECT_FALSE(B::pointsEqual(o, o + OdGeVector3d(0, 0, 0.5000001), 0.5));
}

// ---- Run-time classes

using TerrainClassesTest = TerrainModellerTest;

// Every class the module registers has its folder's row, in the module's table once.
TEST_F(TerrainClassesTest, EveryClassHasItsFoldersRow)
{
  // Rows with registeredHere set to false are included on both sides, so the class table has to
  // list the grip-data pair too, although another module registers it.
  std::set<std::string> registered, stated;
  for (const kvnTerrainClassRow& row : kvnTerrainClassTable())
    EXPECT_TRUE(registered.insert(row.className).second) << "listed twice: " << row.className;
  for (const kvnClassRow& row : kClassRows)
    EXPECT_TRUE(stated.insert(row.name).second) << "stated twice: " << row.name;
  EXPECT_EQ(registered, stated);
}

// The module's own classes are their rows: the grip-data pair is kvnDbCore's.
TEST_F(TerrainClassesTest, TheModulesOwnClassesAreTheirRows)
{
  std::vector<kvnSiteKindEntry> own;
  // Entries are picked by class name and collected in the order of the kind table, not in that of
  // kModuleClassRows.
  for (const kvnSiteKindEntry& entry : kvnTerrainKindTable())
    for (const kvnClassRow& row : kModuleClassRows)
      if (std::string(entry.className) == row.name)
        own.push_back(entry);
  expectClassRows(kModuleClassRows, own);
  const auto& rows = kvnTerrainClassTable();
  // The second bound keeps the loop from reading past the end if the class table is shorter than
  // the module's own rows. For a class registered elsewhere, a null rxInit means the table offers
  // nothing to call.
  for (size_t i = 0; i < std::size(kModuleClassRows) && i < rows.size(); ++i)
    if (!kModuleClassRows[i].registeredHere)
    {
      EXPECT_EQ(std::string(rows[i].className), kModuleClassRows[i].name) << "initialised first";
      EXPECT_FALSE(rows[i].registeredHere);
      EXPECT_EQ(rows[i].rxInit, nullptr);
    }
}

TEST_F(TerrainClassesTest, RegistrationTwiceAndRemovalTwiceThrowTheirCodes)
{
  OdRxClass* before = kvnDbWall::desc();
  // Loading the module has already registered the class, so this call is the second registration.
  // FAIL ends the test if nothing is thrown. The descriptor must be the same afterwards, which
  // shows that the refused call changed nothing.
  try { kvnDbWall::rxInit(); FAIL(); } catch (const OdError& e) { EXPECT_EQ(int(e.code()), 314); }
  EXPECT_EQ(kvnDbWall::desc(), before);
  kvnDbWall::rxUninit();
  EXPECT_EQ(kvnDbWall::desc(), nullptr);
  try { kvnDbWall::rxUninit(); FAIL(); } catch (const OdError& e) { EXPECT_EQ(int(e.code()), 255); }
  // Creating an object needs the class descriptor, so without registration it fails with the same
  // code as a second removal. Casting null on the next line returns null even in this state and
  // does not throw.
  try { kvnDbWall::createObject(); FAIL(); } catch (const OdError& e) { EXPECT_EQ(int(e.code()), 255); }
  EXPECT_TRUE(kvnDbWall::cast(nullptr).isNull());
  // Puts the registration back, since code that later removes the class would otherwise meet the
  // exception that the second rxUninit has just shown.
  kvnDbWall::rxInit();
  EXPECT_NE(kvnDbWall::desc(), nullptr);
}

TEST_F(TerrainClassesTest, CastsFindTheirClassAndCountReferences)
{
  EXPECT_TRUE(kvnDbBorder::cast(nullptr).isNull());
  OdDbEntityPtr plain = kvnTerrainXSplineParent::createObject();
  EXPECT_TRUE(kvnDbBorder::cast(plain.get()).isNull()) << "an object of the parent class";

  kvnDbXZonePtr zone = kvnDbXZone::createObject();
  EXPECT_EQ(zone->numRefs(), 1);
  {
    // A successful cast returns a smart pointer with its own reference, so the count goes from 1
    // to 2 and falls back to 1 when this block ends. The address stays that of the zone.
    kvnDbOffsetTerrainZonePtr asParent = kvnDbOffsetTerrainZone::cast(zone.get());
    EXPECT_EQ(asParent.get(), zone.get());
    EXPECT_EQ(zone->numRefs(), 2);
  }
  EXPECT_EQ(zone->numRefs(), 1);
  EXPECT_TRUE(kvnDbBorder::cast(zone.get()).isNull());

  // The stair's first base is not its run-time parent: the cast still points at the stair.
  kvnDbStairPtr stair = kvnDbStair::createObject();
  OdRxObject* asObject = stair.get();
  kvnDbStairPtr again = kvnDbStair::cast(asObject);
  EXPECT_EQ(again.get(), stair.get());
  EXPECT_EQ(static_cast<void*>(again.get()), static_cast<void*>(stair.get()));
  // The two bases lie at different addresses inside the stair. This gives the checks above their
  // weight: a cast that reinterpreted the pointer without adjusting it would land on the wrong
  // base.
  EXPECT_NE(static_cast<void*>(static_cast<kvnIMultiMaterialEntity*>(stair.get())),
            static_cast<void*>(static_cast<OdRxObject*>(stair.get())));

  kvnDbBoxPtr one = kvnDbBox::createObject();
  kvnDbBoxPtr two = kvnDbBox::createObject();
  EXPECT_NE(one.get(), two.get());
  EXPECT_EQ(one->numRefs(), 1);
  EXPECT_EQ(two->numRefs(), 1);
  // The interface is found through C++ RTTI and not through the run-time class tree: the box
  // carries it and the stair does not.
  EXPECT_NE(dynamic_cast<kvnIStaticRegisteredToTerrain*>(one.get()), nullptr);
  EXPECT_EQ(dynamic_cast<kvnIStaticRegisteredToTerrain*>(stair.get()), nullptr);
}

TEST_F(TerrainClassesTest, ADrawingKeepsEveryEntityClassThroughSaveAndOpen)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabasePtr pDb = OdDbDatabase::cast(m_console->currentDatabase());
  ASSERT_FALSE(pDb.isNull());
  std::vector<std::pair<OdDbHandle, OdString>> written;
  {
    // Opened for writing in a block of its own, so that model space and the new entities are
    // released before the drawing is written out.
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (const kvnTerrainClassRow& row : kvnTerrainClassTable())
    {
      OdRxClass* cls = odrxGetClass(OdString(row.className));
      // The table also lists classes that are no entities, such as kvnDbEntitiesReactor, and these
      // cannot be placed in model space. The null test comes first because a name may have no
      // registered class.
      if (!cls || !cls->isDerivedFrom(OdDbEntity::desc()))
        continue;
      OdDbEntityPtr pEnt = OdDbEntity::cast(cls->create());
      ASSERT_FALSE(pEnt.isNull()) << row.className;
      const OdDbObjectId id = space->appendOdDbEntity(pEnt);
      // The handle is kept and not the object id: an id belongs to the database it came from,
      // while the handle is stored in the file and finds the same object in the database read
      // back.
      written.emplace_back(id.getHandle(), cls->name());
    }
  }
  // Every class with property pages is an entity a drawing keeps, and no other class is.
  std::set<OdString> paged, drawn;
  for (const kvnTerrainSourceRow& row : kvnTerrainSourceTable())
    paged.insert(OdString(row.className));
  for (const auto& item : written)
    drawn.insert(item.second);
  ASSERT_EQ(drawn, paged);
  // The set drops repeats, so equal sizes show that no class was written twice.
  ASSERT_EQ(written.size(), drawn.size());
  // The format stamp the program's host gives every drawing it creates.
  stampKvnDbVersion(pDb);
  // Declared before pRead, so the database read from the directory is released first and the
  // directory is deleted with its contents afterwards.
  QTemporaryDir dir;
  OdDbDatabasePtr pRead = kvnWrittenAndRead(pDb, dir, "site.dwg");
  ASSERT_FALSE(pRead.isNull());
  for (const auto& item : written)
  {
    SCOPED_TRACE(item.second.toQString().toStdString());
    OdDbObjectPtr pObj = pRead->getOdDbObjectId(item.first).safeOpenObject();
    // An object whose class is not known when a drawing is opened comes back as a proxy under
    // another class, so both the name and the proxy flag are checked.
    EXPECT_EQ(pObj->isA()->name(), item.second);
    EXPECT_FALSE(pObj->isAProxy());
  }
}

TEST_F(TerrainClassesTest, PickFilterTakesTheMainBorderAndTheObjectsOfTheTerrain)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabasePtr pDb = OdDbDatabase::cast(m_console->currentDatabase());
  ASSERT_FALSE(pDb.isNull());
  std::map<std::string, OdDbObjectId> ids;
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // The list mixes classes the filter takes with classes it refuses. kvnDbXZone is accepted
    // although kvnDbOffsetTerrainZone, to which it can be cast, is not, so acceptance does not
    // simply pass along the class tree.
    const char* names[] = {"kvnDbConstrainCurve", "kvnDbContourLine", "kvnDbSwimPool", "kvnDbPond", "kvnDbRoad",
                           "kvnDbRoadJunction", "kvnDbAreaFill", "kvnDbXZone", "kvnDbGridTerrainZone",
                           "kvnDbRadialTerrainZone", "kvnDbOffsetTerrainZone", "kvnDbCuttingShape", "kvnDbLinearFill",
                           "kvnDbFence", "kvnDbWall", "kvnDbCurb", "kvnDbPatio", "kvnDbBox"};
    for (const char* name : names)
      ids[name] = space->appendOdDbEntity(OdDbEntity::cast(odrxGetClass(OdString(name))->create()));
    ids["main border"] = space->appendOdDbEntity(kvnDbBorder::createObject());
    ids["other border"] = space->appendOdDbEntity(kvnDbBorder::createObject());
    // A building is of the terrain while it shapes it.
    for (const bool constraint : {true, false}) {
      kvnDbBuildingPtr building = kvnDbBuilding::createObject();
      SBuildingParameters params = building->getParams();
      params.IsConstraint = constraint;
      building->setParams(params, false);
      ids[constraint ? "constraint building" : "building beside the terrain"] = space->appendOdDbEntity(building);
    }
  }
  OdRxObjectPtr object = kvnTerrainSelectionFilter::createObject();
  EXPECT_EQ(object->numRefs(), 1);
  // A plain pointer without a reference of its own; it is valid as long as object, which holds the
  // filter, is in scope.
  kvnTerrainSelectionFilter* filter = static_cast<kvnTerrainSelectionFilter*>(object.get());
  EXPECT_TRUE(filter->terrainBorderId.isNull());
  // The border is recognised by its id and not by its class: both borders are kvnDbBorder objects,
  // and the one set here is accepted while the other is refused.
  filter->terrainBorderId = ids["main border"];
  const std::set<std::string> accepted = {"kvnDbConstrainCurve", "kvnDbContourLine", "kvnDbSwimPool", "kvnDbPond",
                                          "kvnDbRoad", "kvnDbRoadJunction", "kvnDbAreaFill", "kvnDbXZone",
                                          "main border", "constraint building"};
  for (const auto& entry : ids)
    EXPECT_EQ(filter->accept(entry.second), accepted.count(entry.first) == 1) << entry.first;
  EXPECT_FALSE(filter->accept(OdDbObjectId()));
}

// A module source that shows one row, so that the page building writes its page.
template <class T>
class Showing : public T
{
public:
  // A static function, so its address fits OdPropSourceFactory, and the same address can be given
  // first to register the source and later to unregister it.
  static OdPropBasePtr create() { return OdPropBasePtr(OdRxObjectImpl<Showing<T>>::createObject()); }
  // Replaces the rows of T with a single fixed one but leaves the rest of T alone, so the page
  // name and index in the result are still those of the module's source.
  bool getPropertyValues(OdPropContext& root) const override
  {
    root.addProperty(OD_T("Shown"), OD_T("1"), OD_T("string"));
    return true;
  }
};

TEST_F(TerrainClassesTest, PagesComeInTheOrderOfTheirPageIndices)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabasePtr pDb = OdDbDatabase::cast(m_console->currentDatabase());
  ASSERT_FALSE(pDb.isNull());
  // The factories are listed in a different order from the one expected: the spawner page is
  // registered last but must come second. Registration order alone therefore cannot satisfy the
  // test.
  const struct
  {
    const char* className;
    OdDbEntityPtr entity;
    std::vector<OdPropSourceFactory> factories;
    std::vector<std::string> order;
  } cases[] = {
    {"kvnDbBorder", kvnDbBorder::createObject(),
     {&Showing<OdDbXmlPropBorder>::create, &Showing<OdDbXmlPropBorderMaterial>::create,
      &Showing<OdDbXmlPropBorderBillOfMaterial>::create, &Showing<OdDbXmlPropBorderSpawner>::create},
     {"Border", "Spawner", "Materials", "BoM"}},
    {"kvnDbSwimPool", kvnDbSwimPool::createObject(),
     {&Showing<OdDbXmlPropSwimPool>::create, &Showing<OdDbXmlPropSwimPoolMaterial>::create,
      &Showing<OdDbXmlPropSwimPoolBillOfMaterial>::create, &Showing<OdDbXmlPropSwimPoolEdges>::create},
     {"SwimPool", "Edges", "Materials", "BoM"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.className);
    OdDbObjectId id;
    {
      OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      id = space->appendOdDbEntity(c.entity);
    }
    const OdString name(c.className);
    // The module's own sources are taken out first, so the pages in the XML come from the Showing
    // variants registered next.
    for (const kvnTerrainSourceRow& row : kvnTerrainSourceTable())
      if (OdString(row.className) == name)
        propServices()->unregisterSourceFactory(name, row.factory);
    for (OdPropSourceFactory factory : c.factories)
      propServices()->registerSourceFactory(name, factory, -1);
    OdStringArray classes;
    classes.append(name);
    OdString xml;
    propServices()->getObjectPropertiesXml(xml, OD_T("Entity"), id, classes);
    // Each page category names its tab and carries its order value.
    std::vector<std::pair<int, std::string>> pages;
    const QString text = xml.toQString();
    // Both captures must come from one tag, which is why the text between them may not contain a
    // closing angle bracket. The pattern also relies on Name standing before pageindex within the
    // tag.
    QRegularExpression page(QStringLiteral("Name=\"([^\"]+)\"[^>]*pageindex=\"(\\d+)\""));
    for (auto it = page.globalMatch(text); it.hasNext();)
    {
      const auto m = it.next();
      pages.emplace_back(m.captured(2).toInt(), m.captured(1).toStdString());
    }
    // Pairs compare by index first and by name second, so two pages with the same index would come
    // out in alphabetical order and not in the order of the XML.
    std::stable_sort(pages.begin(), pages.end());
    std::vector<std::string> order;
    for (const auto& p : pages)
      order.push_back(p.second);
    EXPECT_EQ(order, c.order) << text.toStdString();
    // Removed at the end of each round, so the test's factories do not stay registered for the
    // class.
    for (OdPropSourceFactory factory : c.factories)
      propServices()->unregisterSourceFactory(name, factory);
  }
}

TEST_F(TerrainClassesTest, ClosedSplineStartsFromTheContextsSplineAndClosesOnEnter)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabasePtr pDb = OdDbDatabase::cast(m_console->currentDatabase());
  ASSERT_FALSE(pDb.isNull());
  // Three points are typed, and the empty string stands for the enter that ends the input.
  OdEdScriptedInputSourcePtr source =
    OdEdScriptedInputSource::createObject({OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("")});
  ExDbCommandContextPtr context = ExDbCommandContext::createObject(source.get(), pDb.get());
  OdDbEntityPtr drawn = kvnTerrainModeller::createClosedXSpline(context.get(), false);
  kvnDbXSplinePtr spline = kvnDbXSpline::cast(drawn.get());
  ASSERT_FALSE(spline.isNull());
  EXPECT_TRUE(spline->isClosed()) << "enter finishes a closed spline";

  // Anything but an editable spline under "SplineObject" is refused, and the entry is cleared.
  OdEdScriptedInputSourcePtr none = OdEdScriptedInputSource::createObject({OD_T("")});
  ExDbCommandContextPtr other = ExDbCommandContext::createObject(none.get(), pDb.get());
  other->setArbitraryData(OD_T("SplineObject"), OdDbLine::createObject().get());
  EXPECT_THROW(kvnTerrainModeller::createClosedXSpline(other.get(), false), OdError_NotThatKindOfClass);
  // Read after the exception, so it shows that the entry is cleared on the failing path as well
  // and cannot be picked up by a later run on the same context.
  EXPECT_TRUE(other->arbitraryData(OD_T("SplineObject")).isNull());
}

// ---- Start-up, the service and unload

// The names of the module's commands added to the stack and taken off it, in order.
class StackNotes : public OdEdCommandStackReactor
{
public:
  void commandAdded(OdEdCommand* command) override { note(added, command); }
  void commandWillBeRemoved(OdEdCommand* command) override { note(removed, command); }
  std::vector<std::string> added;
  std::vector<std::string> removed;

private:
  static void note(std::vector<std::string>& notes, OdEdCommand* command)
  {
    // The name is copied while the command still exists, so the notes can be compared after the
    // unload. Names outside kCommandRows are dropped, which keeps the platform's own commands out
    // of the two lists.
    const std::string name = command->globalName().toQString().toStdString();
    for (const kvnCommandRow& row : kCommandRows)
      if (name == row.name)
        notes.push_back(name);
  }
};

TEST_F(TerrainModellerTest, ServiceIsTheModuleWhileLoadedAndUnloadTakesEverythingBack)
{
  OdStaticRxObject<StackNotes> notes;
  odedRegCmds()->addReactor(&notes);
  // An ASSERT returns from the test at once, so the reactor is taken off in a destructor. The
  // guard is declared after notes and is therefore destroyed before it, while the reactor object
  // is still alive.
  struct Unhook
  {
    ~Unhook() { odedRegCmds()->removeReactor(notes); }
    StackNotes* notes;
  } unhook{&notes};
  // Taken off in the adding order, but "Swimpool" after "AreaFill".
  const std::vector<std::string> adding = namesOf(kvnTerrainCommandsAdded(*m_module->commands()));
  std::vector<std::string> removing = adding;
  // Worked example: A, Swimpool, B, AreaFill, C becomes A, B, AreaFill, C here and A, B, AreaFill,
  // Swimpool, C after the insert. The second search has to run after the erase, which invalidates
  // earlier iterators. Both names must be in the list.
  removing.erase(std::find(removing.begin(), removing.end(), "Swimpool"));
  removing.insert(std::find(removing.begin(), removing.end(), "AreaFill") + 1, "Swimpool");

  EXPECT_EQ(getTerrainModeller(), static_cast<IkvnTerrainModellerModule*>(m_module));
  for (const char* name : {"kvnDbBorder", "kvnDbPlaceObjectOnSurface", "kvnDbOffsetTerrainZone"})
    EXPECT_EQ(propServices()->createSources(OdDbObjectId(), OdString(name)).size(), factoriesOf(name).size()) << name;
  EXPECT_NE(odrxGetClass(OD_T("kvnDbCurb")), nullptr);
  OdRxClass* grip = odrxGetClass(OD_T("GripAppDataWrapper"));
  ASSERT_NE(grip, nullptr) << "kvnDbCore's, loaded as a prerequisite";
  EXPECT_NE(kvnSiteKinds::first(&kvnSiteKind::profiles), nullptr);
  EXPECT_NE(kvnSiteKinds::firstCapability<kvnICarriedWallMaker>(), nullptr);

  // The plain pointer would dangle once the module is gone, so it is cleared before the unload.
  m_module = nullptr;
  unloadModules();
  EXPECT_EQ(getTerrainModeller(), nullptr);
  EXPECT_TRUE(kvnSiteKinds::all().empty());
  EXPECT_EQ(notes.removed, removing);
  for (const std::string& name : adding)
    EXPECT_TRUE(odedRegCmds()->lookupCmd(OdString(name.c_str())).isNull()) << name;
  // Rows registered elsewhere are left out, because the grip-data classes belong to kvnDbCore and
  // this test makes no claim about them after the unload.
  for (const kvnTerrainClassRow& row : kvnTerrainClassTable())
    if (row.registeredHere)
    {
      EXPECT_EQ(odrxGetClass(OdString(row.className)), nullptr) << row.className;
    }
  for (const kvnTerrainSourceRow& row : kvnTerrainSourceTable())
    EXPECT_TRUE(propServices()->createSources(OdDbObjectId(), OdString(row.className)).empty()) << row.className;

  // A second load registers everything again.
  OdRxModulePtr again = loadModule(OD_T("kvnTerrainModeller"));
  ASSERT_FALSE(again.isNull());
  // Points the fixture at the new module object, since commandsOnTheStack reads the module's
  // commands through m_module.
  m_module = dynamic_cast<kvnTerrainModeller*>(again.get());
  ASSERT_NE(m_module, nullptr);
  EXPECT_NE(odrxGetClass(OD_T("kvnDbFence")), nullptr);
  EXPECT_NE(getTerrainModeller(), nullptr);
  EXPECT_EQ(commandsOnTheStack().size(), adding.size());
  // The reactor was attached after the first load, so this list holds the additions of the second
  // load alone and can be compared with the adding order directly.
  EXPECT_EQ(notes.added, adding);
}

TEST_F(TerrainModellerTest, PropertyServicesCreateTheSourcesOfAClassInTableOrder)
{
  const std::vector<OdPropBasePtr> sources = propServices()->createSources(OdDbObjectId(), OD_T("kvnDbBuilding"));
  const std::vector<OdPropSourceFactory> factories = factoriesOf("kvnDbBuilding");
  ASSERT_EQ(sources.size(), factories.size());
  ASSERT_FALSE(sources.empty());
  for (size_t i = 0; i < sources.size(); ++i)
  {
    auto* info = dynamic_cast<IPropBasePageInfo*>(sources[i].get());
    // Each factory call makes a new object, so the sources cannot be compared by address; the
    // display name and page index are compared in its place. The smart pointer keeps the new
    // source alive while expected points into it.
    OdPropBasePtr made = factories[i]();
    auto* expected = dynamic_cast<IPropBasePageInfo*>(made.get());
    ASSERT_NE(info, nullptr);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(info->getDisplayName(), expected->getDisplayName()) << i;
    EXPECT_EQ(info->getPageIndex(), expected->getPageIndex()) << i;
  }
}

// An object that is no terrain modeller.
class OtherModule : public OdRxObject
{
public:
  static OdRxObjectPtr create() { return OdRxObjectImpl<OtherModule>::createObject(); }
};

TEST_F(TerrainModellerTest, TerrainModellerIsFoundOnlyThroughExactlyOneCarrierOfTheModule)
{
  // The module is unloaded first to free its service id, under which the test then registers one
  // unsuitable object after another. Each is unregistered before the next, because the id takes a
  // single object.
  m_module = nullptr;
  unloadModules();
  const QString id = QString::fromLatin1(IkvnTerrainModellerModule::serviceId());
  EXPECT_EQ(getTerrainModeller(), nullptr) << "nothing registered";

  QObject plain;
  app()->registerService(id, &plain);
  EXPECT_EQ(getTerrainModeller(), nullptr) << "not a carrier";
  app()->unregisterService(id, &plain);

  kvnUniversalRegistrationQObject empty;
  app()->registerService(id, &empty);
  EXPECT_EQ(getTerrainModeller(), nullptr) << "a carrier holding nothing";
  // The same carrier stays registered while its content changes, so the lookup has to examine the
  // held object at each call.
  empty.setObject(OtherModule::create(), {});
  EXPECT_EQ(getTerrainModeller(), nullptr) << "a carrier holding another kind of object";
  app()->unregisterService(id, &empty);

  OdRxModulePtr module = loadModule(OD_T("kvnTerrainModeller"));
  ASSERT_FALSE(module.isNull());
  EXPECT_NE(getTerrainModeller(), nullptr);
  kvnUniversalRegistrationQObject second;
  EXPECT_FALSE(app()->registerService(id, &second)) << "the id takes one object";
  // The refused registration must not disturb the first one: the lookup still returns the
  // interface of the module just loaded.
  EXPECT_EQ(getTerrainModeller(), static_cast<IkvnTerrainModellerModule*>(dynamic_cast<kvnTerrainModeller*>(module.get())));
}

TEST(TerrainCarrierTest, RefreshCallsTheCallbackWhenThereIsOne)
{
  kvnUniversalRegistrationQObject carrier;
  EXPECT_EQ(carrier.getObject<OdRxObject>(), nullptr);
  // No callback is set yet, so this call has nothing to pass on and must simply do no harm.
  QMetaObject::invokeMethod(&carrier, "refresh", Q_ARG(QString, QStringLiteral("a")), Q_ARG(QString, QStringLiteral("b")));
  QStringList calls;
  carrier.setObject(OdRxObjectPtr(), [&](const QString& key, const QString& arg) { calls << key + QLatin1Char('|') + arg; });
  // The carrier lives in the calling thread, so the invocation is direct and calls is already
  // filled when it returns. The callback runs although the object given to setObject was null.
  ASSERT_TRUE(QMetaObject::invokeMethod(&carrier, "refresh", Q_ARG(QString, QStringLiteral("topic")),
                                        Q_ARG(QString, QStringLiteral("data"))));
  EXPECT_EQ(calls, QStringList{QStringLiteral("topic|data")});
  EXPECT_EQ(QString::fromLatin1(carrier.metaObject()->className()), QStringLiteral("kvnUniversalRegistrationQObject"));
  // methodCount includes inherited methods, so the difference is what the carrier adds to QObject.
  // Another signal, slot or invokable method would change it and fail here.
  EXPECT_EQ(carrier.metaObject()->methodCount() - QObject::staticMetaObject.methodCount(), 1);
}

TEST(TerrainStartUpTest, LoadingWithoutTheDrawingRunTimeFailsBeforeAnythingIsPublished)
{
  // A local class gives access to the fixture's platform functions without its usual set-up: the
  // object is built by hand, so the test framework does not call SetUp on it. TestBody has to be
  // defined because it is pure virtual in the framework's base.
  struct Platform : kvnModuleTest
  {
    void TestBody() override {}
    void run()
    {
      startPlatform(false);
      // An EXPECT and not an ASSERT, so that stopPlatform is still reached when the load
      // unexpectedly succeeds.
      EXPECT_ANY_THROW(odrxDynamicLinker()->loadModule(OD_T("kvnTerrainModeller"), false));
      EXPECT_EQ(app()->findService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId())), nullptr);
      stopPlatform();
    }
  } platform;
  platform.run();
}

// A prerequisite that does not start (here kvnDbCore, whose spline class is
// already registered) fails the load: the module object goes with nothing
// of it left behind, and a later load of the same module fails the same way.
TEST(TerrainStartUpTest, AFailedPrerequisiteFailsTheLoadAndLeavesNothingPublished)
{
  struct Platform : kvnModuleTest
  {
    void TestBody() override {}
    void run()
    {
      startPlatform(true);
      // Registering the class early makes the registration attempted by kvnDbCore a second one,
      // which throws. It stays in place for both attempts, so the second fails for the same reason
      // as the first.
      kvnDbXSpline::rxInit();
      for (int attempt = 0; attempt < 2; ++attempt)
      {
        EXPECT_ANY_THROW(odrxDynamicLinker()->loadModule(OD_T("kvnTerrainModeller"), false)) << attempt;
        EXPECT_EQ(app()->findService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId())), nullptr) << attempt;
        EXPECT_TRUE(odrxDynamicLinker()->getModule(OD_T("kvnTerrainModeller")).isNull()) << attempt;
      }
      // Undoes the registration made above before the platform stops. It also relies on the failed
      // loads having left that registration alone, since removing a class that is not registered
      // throws.
      kvnDbXSpline::rxUninit();
      stopPlatform();
    }
  } platform;
  platform.run();
}

} // namespace
