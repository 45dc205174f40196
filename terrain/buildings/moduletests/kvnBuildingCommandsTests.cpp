// Buildings at the console: "InvalidateEntity" with a building's reference
// rebuilds it, a reference that names nothing changes nothing, "exportBom"
// writes the building's rows, and an outline edit asks the attached patios
// to rebuild.
#include "kvnBuildingModuleFixture.h"
#include "OdDbXmlPropBuilding.h"
#include "../../builders/tests/kvnPageXml.h"
#include "kvnDbBuilding.h"
#include "kvnDbPitchedRoof.h"
#include "kvnDbPatio.h"
#include "kvnDbCuttingShape.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbXBlock.h"
#include "kvnFakeIfcProject.h"
#include "kvnFakeProjectManager.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingIdentity.h"
#include "kvnBuildingsCommands.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"
#include "kvnStepSource.h"

#include "OdStaticRxObject.h"

#include "OdDbBlockTable.h"
#include "OdDbObjectIterator.h"
#include "OdDbSelectionSet.h"
#include "OdGeMatrix3d.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The empty subclass gives these tests a suite name of their own, because TEST_F uses the
// fixture's class name as the suite name. The console, the drawing helpers and the queue helpers
// come from the base fixture.
class BuildingCommandsTest : public BuildingModuleTest
{
};

} // namespace

TEST_F(BuildingCommandsTest, InvalidateEntityRebuildsTheBuildingAndExportBomWritesItsRows)
{
  // The unit is set before the building is added, so the lengths and areas checked below are plain
  // metres.
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId id = addBuilding(pDb);
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject());
    // A building that was only added has no meshes yet, so the meshes found later must come from
    // the command. The braces let go of the building before the console needs to open it.
    EXPECT_EQ(building->meshes().getMeshCount(), 0);
  }
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(id);
  // The reference is first turned back into the id, so a failure further down can't be blamed on a
  // reference that names the wrong object.
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->objectIdFromReference(reference, pDb.get()), id);
  // With the history emptied first, the timing line looked for below can only come from this run
  // of the command.
  m_console->clearHistory();
  EXPECT_TRUE(m_console->runScript({QStringLiteral("InvalidateEntity"), reference}));
  EXPECT_TRUE(historyHas(QStringLiteral("Building time = "))) << "the timing line";
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject());
    EXPECT_GT(building->meshes().getMeshCount(), 0);
    EXPECT_EQ(building->getBOMForRead().rowCount(), 3);
  }
  // A reference that names nothing ends quietly.
  EXPECT_TRUE(m_console->runScript({QStringLiteral("InvalidateEntity"), QStringLiteral("nothing_here_1")}));

  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject());
    // The rows from the rebuild above are still there, so the command neither cleared nor rebuilt
    // this building when the name led nowhere.
    EXPECT_EQ(building->getBOMForRead().rowCount(), 3) << "after a reference that names nothing";
  }
  // QTemporaryDir deletes the directory and the exported file when the test ends, also when an
  // expectation fails.
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("bom.csv"));
  EXPECT_TRUE(m_console->runScript({QStringLiteral("exportBom"), path}));
  const QByteArray csv = kvn::testing::readFile(path);
  EXPECT_TRUE(csv.startsWith("Building,B.")) << csv.constData();
  // The fixture's outline encloses 10 x 10 = 100 square metres and is 4 x 10 = 40 metres round,
  // which gives the two values looked for in the rows.
  EXPECT_TRUE(csv.contains(",,Foot print area,Area,100,")) << csv.constData();
  EXPECT_TRUE(csv.contains(",,Perimeter,Length,40,")) << csv.constData();
}

TEST_F(BuildingCommandsTest, AnOutlineEditAsksTheAttachedPatiosToRebuild)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addBuilding(pDb);
  OdDbObjectId patioId;
  {
    kvnDbPatioPtr patio = kvnDbPatio::createObject();
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    patioId = space->appendOdDbEntity(patio);
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    // The patio is appended to model space before it is attached, so it already has the object id
    // that the queued reference is built from.
    building->addPatio(patio);
    building->updateParams();
  }
  // The result is thrown away on purpose: whatever the set-up queued must not satisfy the check
  // after the edit.
  takeQueued();
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    building->setControlPointAt(1, OdGePoint3d(12, -2, 0));
  }
  const QStringList queued = takeQueued();
  // The list is searched for one line instead of being compared whole, since the edit may queue
  // other commands besides the patio's. The line is the command name, a space and the patio's
  // reference.
  EXPECT_TRUE(queued.contains(QStringLiteral("InvalidateEntity ") +
                              kvnFindService<IkvnDrawingIdentity>()->objectReference(patioId)))
    << queued.join(QLatin1Char('|')).toStdString();
}

TEST_F(BuildingCommandsTest, AScaledBuildingPostsNothingAndRebuildsWhenClosed)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addBuilding(pDb);
  // The temporary pointer is released at the end of the statement, so the building is closed again
  // before the next line opens it to read.
  kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite))->updateParams();
  // Row 0 holds the footprint area. An ASSERT is used because the 400 expected after scaling means
  // something only if the area starts at 100.
  ASSERT_NEAR(kvnDbBuilding::cast(id.safeOpenObject())->getBOMForRead().rowAt(0)->value, 100.0, 1e-6);
  takeQueued();
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    // Scaling by 2 doubles both sides of the outline, so the area grows by 2 x 2, from 100 to 400.
    // The area is read after this block because the rebuild takes place when the building is
    // closed.
    building->transformBy(OdGeMatrix3d::scaling(2.0));
  }
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(id);
  // Lines about other objects are tolerated; what must be absent is a line that names this
  // building, since it rebuilds on close without the help of a command.
  for (const QString& line : takeQueued())
    EXPECT_FALSE(line.contains(reference)) << line.toStdString();
  EXPECT_NEAR(kvnDbBuilding::cast(id.safeOpenObject())->getBOMForRead().rowAt(0)->value, 400.0, 1e-6)
    << "rebuilt on close from the outline it had before";
}

TEST_F(BuildingCommandsTest, AMoveLeavesThePatiosSelectedInTheBuildingsOwnDrawingWithAnotherDrawingCurrent)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addBuilding(pDb);
  OdDbObjectId selectedId, otherId;
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    // Two patios are attached in the same way and differ in one respect, that the first will be
    // selected. Any difference in how they move therefore comes from the selection.
    for (OdDbObjectId* patioId : {&selectedId, &otherId})
    {
      kvnDbPatioPtr patio = kvnDbPatio::createObject();
      // The patio needs an outline of its own here, because the test follows its control point 0
      // through the move.
      patio->setPassingPoints(square(2.0), kvnDbXSpline::PointTangentsMode::Sharp);
      *patioId = space->appendOdDbEntity(patio);
      building->addPatio(patio);
    }
  }
  OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(pDb);
  selection->append(selectedId);
  // The selection is stored for the building's own drawing. The move has to look it up there and
  // not in the drawing that is current, whose selection is empty.
  m_console->setWorkingSelectionSet(pDb, selection);
  // Another drawing is current, with nothing selected.
  OdDbDatabasePtr current = newDrawing();
  ASSERT_NE(current.get(), pDb.get());
  // The patio is opened for the length of one call and the point is returned by value, so neither
  // patio is still open when the building moves them.
  auto firstPoint = [](const OdDbObjectId& patioId) {
    OdGePoint3d p;
    kvnDbPatio::cast(patioId.safeOpenObject())->getControlPointAt(0, p);
    return p;
  };
  const OdGePoint3d selectedBefore = firstPoint(selectedId), otherBefore = firstPoint(otherId);
  kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite))->transformBy(OdGeMatrix3d::translation(OdGeVector3d(3, 0, 0)));
  // In a real edit the selected patio is moved by the edit itself. If the building moved it as
  // well it would end 6 along x instead of 3, so here, where the building alone is transformed, it
  // must stay put.
  EXPECT_TRUE(firstPoint(selectedId).isEqualTo(selectedBefore)) << "moved by the same edit, not twice";
  EXPECT_TRUE(firstPoint(otherId).isEqualTo(otherBefore + OdGeVector3d(3, 0, 0)));
}

namespace {

// Walks model space and keeps the ids of the entities that cast to a building; the cast yields
// null for other types. Ids are returned instead of open pointers, so callers can reopen the
// buildings for writing.
std::vector<OdDbObjectId> buildingsIn(OdDbDatabase* pDb)
{
  std::vector<OdDbObjectId> ids;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (kvnDbBuilding::cast(it->objectId().openObject().get()).get())
      ids.push_back(it->objectId());
  return ids;
}

} // namespace

TEST_F(BuildingCommandsTest, TheBuildingCommandMakesAClockwiseBuiltBuildingAndKeepsItsParameters)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // Drawn counter-clockwise, closed by entering the first point again.
  m_console->runScript({QStringLiteral("Building"), QStringLiteral("0,0"), QStringLiteral("12,0"),
                        QStringLiteral("12,9"), QStringLiteral("0,9"), QStringLiteral("0,0")});
  std::vector<OdDbObjectId> ids = buildingsIn(pDb);
  // Stops here unless there is exactly one building, because ids[0] is used below. The console
  // history is printed to show where the command gave up.
  ASSERT_EQ(ids.size(), 1u) << m_console->history().join(QLatin1Char('\n')).toStdString();
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(ids[0].safeOpenObject());
    EXPECT_TRUE(building->isClosed());
    // The points were typed counter-clockwise, so a clockwise result shows that the command turned
    // the outline round before it built.
    EXPECT_TRUE(kvnOCTools::isSplineClockWise(building.get()));
    EXPECT_GT(building->meshes().getMeshCount(), 0);
    ASSERT_TRUE(building->materialManager());
    // The manager holds one material for each slot, so a mesh's slot number can be used as an
    // index into it.
    EXPECT_EQ(building->materialManager()->getCount(), int(kvnDbBuilding::kSlotCount));
    // The footprint is 12 x 9 = 108 square metres. Entering the first point again closed the
    // outline and did not distort the area.
    EXPECT_NEAR(building->getBOMForRead().rowAt(0)->value, 108.0, 1e-6);
  }
  // The parameters go to the settings and come back on the next run.
  SBuildingParameters changed = kvnBuildBuildingCommand::s_params;
  changed.RoofHeight = 4.5;
  changed.RoofType = Plane;
  // The drawing is passed along because the lengths are stored together with the unit they were
  // given in, which lets a drawing in another unit convert them when it loads them.
  kvnBuildBuildingCommand::saveBuildingParamsToSettings(changed, pDb);
  SBuildingParameters loaded;
  kvnBuildBuildingCommand::loadBuildingParamsFromSettings(loaded, pDb);
  EXPECT_EQ(loaded.RoofHeight, 4.5);
  EXPECT_EQ(loaded.RoofType, Plane);
  // Saved in metres, read in a millimetre drawing.
  OdDbDatabasePtr mm = newDrawing();
  mm->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnBuildBuildingCommand::loadBuildingParamsFromSettings(loaded, mm);
  // 4.5 m becomes 4.5 x 1000 = 4500 drawing units in a millimetre drawing.
  EXPECT_NEAR(loaded.RoofHeight, 4500.0, 1e-9);
  // A cancelled outline leaves nothing.
  m_console->runScript({QStringLiteral("Building"), QStringLiteral("0,0"), QStringLiteral("5,0")});
  // The millimetre drawing is the one checked because it was created last and is current when the
  // script runs. Two points followed by the end of the script do not finish an outline.
  EXPECT_TRUE(buildingsIn(mm).empty());
}

// A 20 x 15 m building typed at the console, either way round, in metres and
// in millimetres, with the default overhang and with one of 0.4 m: its pitched
// roof reaches past the walls by the overhang on every side.
TEST_F(BuildingCommandsTest, ThePitchedRoofOverhangsTheWallsWhicheverWayTheOutlineIsTyped)
{
  // Listed counter-clockwise, in metres. Reading the table from its end, with index 3 - i, gives
  // the same rectangle clockwise.
  const double corners[][2] = {{20, 55}, {40, 55}, {40, 70}, {20, 70}};
  const struct
  {
    OdDb::UnitsValue units;
    // The number of drawing units in a metre. Lengths are multiplied by it and areas by its
    // square, so the expectations can be written once in metres.
    double unit;
  } drawings[] = {{OdDb::kUnitsMeters, 1.0}, {OdDb::kUnitsMillimeters, 1000.0}};
  for (const auto& d : drawings)
    for (double overhang : {0.0, 0.4})
      for (bool clockwise : {false, true})
      {
        // Twelve combinations run in this one test, so the trace names the one that failed. An
        // overhang of 0 is shown as 1.0, the default it stands for.
        SCOPED_TRACE(testing::Message() << "unit " << d.unit << ", overhang " << (overhang > 0 ? overhang : 1.0)
                                        << (clockwise ? ", clockwise" : ", counter-clockwise"));
        OdDbDatabasePtr pDb = newDrawing();
        pDb->setINSUNITS(d.units);
        SBuildingParameters p;
        p.setDefaults(pDb);
        p.RoofType = Pitches;
        // 0: the default the command starts with.
        if (overhang > 0)
          p.RoofOverhang = overhang * d.unit;
        // The command takes its starting parameters from the settings, so the roof type and
        // overhang are handed to it by saving them before it is run.
        kvnBuildBuildingCommand::saveBuildingParamsToSettings(p, pDb);
        // In metres, like the corners: 1.0 is what the command's default overhang comes to in
        // either unit.
        const double expected = overhang > 0 ? overhang : 1.0;
        QStringList lines{QStringLiteral("Building")};
        for (int i = 0; i < 4; ++i)
        {
          const auto& c = corners[clockwise ? 3 - i : i];
          lines << QStringLiteral("%1,%2").arg(c[0] * d.unit, 0, 'g', 12).arg(c[1] * d.unit, 0, 'g', 12);
        }
        // The empty line is a bare Enter. It ends the outline after the fourth corner, without the
        // first point being entered again.
        lines << QString();
        m_console->clearHistory();
        m_console->runScript(lines);
        const std::vector<OdDbObjectId> ids = buildingsIn(pDb);
        ASSERT_EQ(ids.size(), 1u) << m_console->history().join(QLatin1Char('\n')).toStdString();
        kvnDbBuildingPtr building = kvnDbBuilding::cast(ids[0].safeOpenObject(OdDb::kForWrite));
        ASSERT_TRUE(building->lastBuildError().isEmpty()) << building->lastBuildError().toStdString();
        // The parameter is kept in drawing units, so an overhang of 0.4 m reads 400 in the
        // millimetre drawing. The tolerance is scaled in the same way.
        EXPECT_NEAR(building->getParams().RoofOverhang, expected * d.unit, 1e-9 * d.unit);
        // Both boxes start out invalid and grow with each mesh added. The two ASSERTs after the
        // loop therefore also prove that at least one mesh was found for the roof and one for the
        // walls.
        OdGeExtents3d roof, walls;
        const CEntityMeshManager& meshes = building->meshes();
        for (int i = 0; i < meshes.getMeshCount(); ++i)
        {
          kvnDbPolyMeshPtr mesh;
          int slot = -1;
          OdGeExtents3d extents;
          // Entries without a usable mesh, slot or extents are passed over, because empty extents
          // would spoil the union.
          if (!meshes.getMeshAt(i, mesh) || mesh.isNull() || !meshes.getMeshReafIdAt(i, slot) ||
              mesh->getGeomExtents(extents) != eOk)
            continue;
          // The slot number tells what a mesh belongs to. Pitches and external walls are measured
          // apart, since the overhang is the distance between their two boxes.
          if (slot == kvnDbBuilding::kRoofPitches)
            roof.addExt(extents);
          else if (slot == kvnDbBuilding::kWallExternal)
            walls.addExt(extents);
        }
        ASSERT_TRUE(roof.isValidExtents());
        ASSERT_TRUE(walls.isValidExtents());
        // One centimetre in either unit, small against the least overhang tried, 0.4 m.
        const double tolerance = 0.01 * d.unit;
        EXPECT_NEAR(walls.minPoint().x, 20 * d.unit, tolerance);
        EXPECT_NEAR(walls.maxPoint().y, 70 * d.unit, tolerance);
        // With an overhang of 0.4 the roof runs from 19.6 to 40.4 in x and from 54.6 to 70.4 in y,
        // while the walls keep to the typed corners. An overhang laid inwards would fail on all
        // four sides.
        EXPECT_NEAR(roof.minPoint().x, (20 - expected) * d.unit, tolerance);
        EXPECT_NEAR(roof.maxPoint().x, (40 + expected) * d.unit, tolerance);
        EXPECT_NEAR(roof.minPoint().y, (55 - expected) * d.unit, tolerance);
        EXPECT_NEAR(roof.maxPoint().y, (70 + expected) * d.unit, tolerance);
        // The roof's area is that of the eaves' plan on its slopes: more than the footprint's.
        const CBillOfMaterials& bom = building->getBOMForRead();
        ASSERT_EQ(bom.rowCount(), 3);
        EXPECT_NEAR(bom.rowAt(0)->value, 300.0 * d.unit * d.unit, 1e-6 * d.unit * d.unit);
        // With an overhang of 0.4 the eaves' plan is 20.8 x 15.8 = 328.64 square metres. The
        // sloping surface above it must be larger, so this is a lower bound and not an exact
        // value.
        EXPECT_GT(bom.rowAt(1)->value, (20 + 2 * expected) * (15 + 2 * expected) * d.unit * d.unit);
      }
  // The settings outlive the drawings and are shared with the other tests, so the saved section is
  // removed to let those start from the defaults.
  kvnFindService<IkvnAppSettings>()->settings().remove(kvnDbBuilding::getIniSectionName());
}

TEST_F(BuildingCommandsTest, StoredLengthsThatAreNoFiniteNumberKeepTheDefaults)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  SBuildingParameters defaults;
  // The defaults are taken for the same drawing as the load below, so both sides of the
  // comparisons are in the same unit.
  defaults.setDefaults(pDb);
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  const QString section = kvnDbBuilding::getIniSectionName();
  settings.setValue(section + QStringLiteral("/RoofHeight"), QStringLiteral("high"));
  // Unlike "high", the texts "nan" and "inf" do convert to a double in Qt. Testing whether the
  // conversion succeeded would let them through; the value itself has to be checked for being
  // finite.
  settings.setValue(section + QStringLiteral("/WallTickness"), QStringLiteral("nan"));
  settings.setValue(section + QStringLiteral("/Elevation"), QStringLiteral("inf"));
  // One good value sits among the bad ones, to show that each entry is judged by itself and a bad
  // neighbour does not discard the whole section.
  settings.setValue(section + QStringLiteral("/UnderGround"), 0.75);
  SBuildingParameters loaded;
  kvnBuildBuildingCommand::loadBuildingParamsFromSettings(loaded, pDb);
  settings.remove(section);
  EXPECT_EQ(loaded.RoofHeight, defaults.RoofHeight);
  EXPECT_EQ(loaded.WallTickness, defaults.WallTickness);
  EXPECT_EQ(loaded.Elevation, defaults.Elevation);
  EXPECT_EQ(loaded.UnderGround, 0.75);
}

// Stored lengths outside their bounds are held within them once converted:
// the wall thickness within 0.05 .. 1 m, the roof height within 0.4 .. 100 m.
TEST_F(BuildingCommandsTest, StoredLengthsOutsideTheirBoundsLoadWithinThem)
{
  const struct
  {
    // The unit the stored numbers are in, and the unit of the drawing that loads them.
    OdDb::UnitsValue saved, drawing;
    double unit;  // the drawing's unit in metres
    double wall, roof, expectedWall, expectedRoof;  // expected in metres
  } cases[] = {
    {OdDb::kUnitsMeters, OdDb::kUnitsMeters, 1.0, 2.0, 0.1, 1.0, 0.4},
    {OdDb::kUnitsMeters, OdDb::kUnitsMeters, 1.0, 0.01, 150.0, 0.05, 100.0},
    {OdDb::kUnitsMeters, OdDb::kUnitsMillimeters, 0.001, 2.0, 0.1, 1.0, 0.4},
    {OdDb::kUnitsMillimeters, OdDb::kUnitsMeters, 1.0, 2000.0, 100.0, 1.0, 0.4},
    {OdDb::kUnitsMeters, OdDb::kUnitsMeters, 1.0, 0.3, 6.0, 0.3, 6.0},
  };
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  const QString section = kvnDbBuilding::getIniSectionName();
  // In the third case 2 m of wall becomes 2000 mm, is cut to 1000 mm, and times 0.001 gives the
  // expected 1.0. In the fourth, 100 mm of roof height becomes 0.1 m and is raised to 0.4. The
  // last case lies within both bounds and must come back unchanged.
  for (const auto& c : cases)
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(c.drawing);
    settings.setValue(section + QStringLiteral("/WallTickness"), c.wall);
    settings.setValue(section + QStringLiteral("/RoofHeight"), c.roof);
    // The stored unit goes in as the integer value of the enum. Without it the loader could not
    // tell 2000 millimetres from 2000 metres.
    settings.setValue(section + QStringLiteral("/DisplaysUnit"), int(c.saved));
    SBuildingParameters loaded;
    kvnBuildBuildingCommand::loadBuildingParamsFromSettings(loaded, pDb);
    EXPECT_NEAR(loaded.WallTickness * c.unit, c.expectedWall, 1e-9) << c.wall << " saved in " << int(c.saved);
    EXPECT_NEAR(loaded.RoofHeight * c.unit, c.expectedRoof, 1e-9) << c.roof << " saved in " << int(c.saved);
  }
  settings.remove(section);
}

// While the command runs its panel reports every parameter edit it takes as
// handled (action 12), the value changed or not, and shows the materials
// with only the chosen slot open.
TEST_F(BuildingCommandsTest, ThePanelReportsEveryParameterEditItTakes)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnBuildBuildingCommand* command = moduleCommand<kvnBuildBuildingCommand>("Building");
  ASSERT_NE(command, nullptr);
  // OdStaticRxObject lets a reference-counted object live on the stack: releasing the last
  // reference does not delete it, the end of the scope does.
  OdStaticRxObject<kvnStepSource> source;
  // The expectations sit inside the step below and would be skipped unnoticed if the command never
  // asked for input. This flag is checked at the end to rule that out.
  bool asked = false;
  // The step is only stored here and runs later, inside runCommandWith, while the command waits
  // for input. Capturing by reference works because the locals it uses are still alive then.
  source.steps.push_back([&]() {
    asked = true;
    const OdString height = OD_T("##0BuildingRoofHeight");
    for (const OdChar* value : {OD_T("7"), OD_T("7")})
    {
      // Reset on each pass, so the 12 expected below must have been set by this very call and not
      // be left over from the first.
      OdPropSource::Action_t action = 0;
      EXPECT_TRUE(command->setPropertyValue(height, value, action));
      EXPECT_EQ(action, OdPropSource::Action_t(12)) << "the same value again is handled too";
    }
    // The edit lands in the static parameters, where it can be read without a building.
    EXPECT_EQ(kvnBuildBuildingCommand::s_params.RoofHeight, 7.0);
    OdString xml;
    EXPECT_TRUE(command->getPropertyValuesXml(xml));
    // The material blocks: the slot the user opened, else none, not every one.
    int blocks = 0, open = 0;
    // The pattern excludes angle brackets, so each match stays inside one opening tag. The minimum
    // height of 235 is what picks the material blocks out of the rest of the panel's markup.
    QRegularExpressionMatchIterator it =
      QRegularExpression(QStringLiteral("<[^<>]*minheight=\"235\"[^<>]*>")).globalMatch(xml.toQString());
    while (it.hasNext())
    {
      ++blocks;
      open += it.next().captured(0).contains(QStringLiteral("expanded=\"true\"")) ? 1 : 0;
    }
    // More than one block has to be found, otherwise "at most one open" below would hold for a
    // panel that shows no materials at all.
    EXPECT_GT(blocks, 1);
    EXPECT_LE(open, 1);
    // Answering the prompt with a cancel ends the command, so the drawing is expected to hold no
    // building afterwards.
    return OdEdInputEvent::makeCancel();
  });
  runCommandWith(*command, source, pDb);
  kvnFindService<IkvnAppSettings>()->settings().remove(kvnDbBuilding::getIniSectionName());
  EXPECT_TRUE(asked);
  EXPECT_TRUE(buildingsIn(pDb).empty());
}

TEST_F(BuildingCommandsTest, ACancelledOutlineIsReleasedWithoutAnyIfcBookkeeping)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // Set up before the first script, so that anything a cancelled outline entered in the project
  // would be recorded.
  kvnIfcProjectScope scope(pDb);
  m_console->runScript({QStringLiteral("Building"), QStringLiteral("0,0"), QStringLiteral("5,0")});
  EXPECT_TRUE(buildingsIn(pDb).empty());
  EXPECT_TRUE(scope.project()->nodes.empty()) << "never entered in the project";
  EXPECT_TRUE(scope.module().treeChanges.empty());
  // Then a finished outline enters the project once.
  m_console->runScript({QStringLiteral("Building"), QStringLiteral("0,0"), QStringLiteral("8,0"),
                        QStringLiteral("8,6"), QStringLiteral("0,6"), QStringLiteral("0,0")});
  const std::vector<OdDbObjectId> ids = buildingsIn(pDb);
  ASSERT_EQ(ids.size(), 1u) << m_console->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(scope.project()->holds(ids[0]));
  // One node, although the building is touched several times while it is drawn and built: entering
  // it must not be repeated.
  EXPECT_EQ(scope.project()->nodes.size(), 1u);
}

TEST_F(BuildingCommandsTest, AConstrainingBuildingPostsTheTerrainBuildOnlyWhenItsCounterSteps)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId borderId = addBorder(pDb, square(60.0, 0.0), true);
  const OdDbObjectId id = addBuilding(pDb);
  // Discards the builds queued by adding the border and the building, so the count after the edit
  // starts at zero.
  takeQueuedBuilds(pDb);
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    SBuildingParameters p = building->getParams();
    // A constraining building shapes the terrain, so a new elevation makes the built terrain out
    // of date and one build has to be asked for.
    p.Elevation = 3.0;
    building->setParams(p, true);
  }
  EXPECT_EQ(takeQueuedBuilds(pDb).size(), 1) << "the first build moves the counter";
  OdDbEntity::cast(id.safeOpenObject(OdDb::kForWrite).get())->setColorIndex(2);
  // The whole queue is looked at here, not just the terrain builds, so a colour change must post
  // nothing of any kind.
  EXPECT_TRUE(takeQueued().isEmpty()) << "a colour does not move the terrain";
  // The terrain builds with the building among its constraints.
  kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->BuildTerrain(OdDbObjectId(), false);
  double z = 0.0;
  // Getting an elevation at all shows that the terrain was built with the building in it; the
  // height itself is not compared.
  EXPECT_TRUE(kvnDbBorder::cast(borderId.safeOpenObject().get())->getElevation(10.0, 5.0, z, false));
  // A building that does not constrain never asks for the terrain.
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    SBuildingParameters p = building->getParams();
    p.IsConstraint = false;
    building->setParams(p, true);
  }
  // Taking the building out of the constraints changes the terrain once more, hence one last
  // request. After that the move and the rebuild below must post nothing.
  EXPECT_EQ(takeQueued().size(), 1) << "switching the constraint off moves it once";
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    building->transformBy(OdGeMatrix3d::translation(OdGeVector3d(2, 0, 0)));
    building->invalidateBuilding(true, true);
  }
  EXPECT_TRUE(takeQueued().isEmpty());
}

namespace {

// Converts the insert point to the geometry library's type so that tests can compare coordinates,
// and drops the normal. The id must name a placed object. It is opened for this call alone, so the
// caller can open it for writing afterwards.
OdGePoint3d insertOf(const OdDbObjectId& id)
{
  tagT_POINT3D p{};
  OdGeVector3d n;
  kvnDbPlaceObjectOnSurface::cast(id.safeOpenObject().get())->getInsertPoint(p, n);
  return OdGePoint3d(p.x, p.y, p.z);
}

} // namespace

TEST_F(BuildingCommandsTest, PlacedObjectsKeepTheirSpanFractionAndFaceWhenTheOutlineMoves)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId id = addBuilding(pDb);
  // The square runs clockwise from (0, 0) up its side x = 0; the walls stand
  // inside, 0.3 thick. One object on the outer face facing out, one on the
  // inner face facing in.
  const OdDbObjectId outer = addPlacedAt(pDb, OdGePoint3d(0, 2.5, 1), -OdGeVector3d::kXAxis);
  const OdDbObjectId inner = addPlacedAt(pDb, OdGePoint3d(0.3, 7.5, 1), OdGeVector3d::kXAxis);
  const OdGePoint3d outerBefore = insertOf(outer), innerBefore = insertOf(inner);
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    for (const OdDbObjectId& object : {outer, inner})
    {
      building->addPlacedObject(object);
      // addPlacedObject makes the object one of the building's; this call then works out the side,
      // span and fraction and stores them in the object, which is why it is opened for writing.
      building->pom_EventAddObject(kvnDbPlaceObjectOnSurface::cast(object.safeOpenObject(OdDb::kForWrite).get()));
    }
  }
  // Side 0 is the outer face and side 1 the inner one.
  EXPECT_EQ(kvnDbPlaceObjectOnSurface::cast(outer.safeOpenObject().get())->savedSide(), 0);
  EXPECT_EQ(kvnDbPlaceObjectOnSurface::cast(inner.safeOpenObject().get())->savedSide(), 1);
  // Spans are counted from 1, so the first side of the outline is span 1.
  EXPECT_EQ(kvnDbPlaceObjectOnSurface::cast(outer.safeOpenObject().get())->savedSpanIndex(), 1);
  // The first side is stretched to twice its length: both follow at the same fraction.
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    // Rebuilding is held off during the transform, so the objects are moved by the explicit
    // recalculation below and by nothing else.
    building->disableRebuild();
    // The side grows from 10 to 20. The outer object sat at 2.5 / 10 = 0.25 and goes to 0.25 x 20
    // = 5; the inner one sat at 0.75 and goes to 15. Both are twice the old y.
    building->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(1, 2, 1), OdGePoint3d::kOrigin));
    building->enableRebuild();
    for (int i = 0; i < building->placedObjectCount(); ++i)
      building->pom_EventRecalcObject(
        kvnDbPlaceObjectOnSurface::cast(building->placedObjectIdAt(i).safeOpenObject(OdDb::kForWrite).get()), true);
  }
  const OdGePoint3d a = insertOf(outer), b = insertOf(inner);
  EXPECT_NEAR(a.y, 2 * outerBefore.y, 1e-6);
  EXPECT_NEAR(a.x, 0.0, 1e-6) << "on the outline, facing out";
  EXPECT_NEAR(b.y, 2 * innerBefore.y, 1e-6);
  EXPECT_NEAR(b.x, 0.3, 1e-6) << "on the inner face, one wall thickness in";
  EXPECT_NEAR(a.z, outerBefore.z, 1e-6);
  // Erasing the building erases its objects, with or without the BIM module.
  id.safeOpenObject(OdDb::kForWrite)->erase(true);
  EXPECT_TRUE(outer.isErased());
  EXPECT_TRUE(inner.isErased());
}

TEST_F(BuildingCommandsTest, ARebuildPutsThePlacedObjectsBackOnFlatAndPitchedRoofs)
{
  // Both roof types run in a drawing of their own, so the second pass can't lean on anything the
  // first one built.
  for (Roof_Types roof : {Plane, Pitches})
  {
    SCOPED_TRACE(roof == Plane ? "flat" : "pitched");
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    const OdDbObjectId id = addBuilding(pDb, square(10.0), kvnDbXSpline::PointTangentsMode::Sharp, roof);
    const OdDbObjectId object = addPlacedAt(pDb, OdGePoint3d(0, 2.5, 1), -OdGeVector3d::kXAxis);
    {
      kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
      // The building is built once before the object is attached, so what follows is a true
      // rebuild and not a first build.
      building->invalidateBuilding(true, false);
      building->addPlacedObject(object);
      building->pom_EventAddObject(kvnDbPlaceObjectOnSurface::cast(object.safeOpenObject(OdDb::kForWrite).get()));
    }
    // The object's kept place moved halfway along its side: only a recalculating rebuild puts it there.
    ASSERT_NEAR(insertOf(object).y, 2.5, 1e-6);
    // The stored fraction is changed behind the object's back, while its insert point still says
    // 2.5. Half of the 10 m side is 5.0, the place expected after the rebuild.
    kvnDbPlaceObjectOnSurface::cast(object.safeOpenObject(OdDb::kForWrite).get())->setSavedSpanFraction(0.5);
    kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite))->invalidateBuilding(true, true);
    EXPECT_NEAR(insertOf(object).y, 5.0, 1e-6);
    EXPECT_NEAR(insertOf(object).x, 0.0, 1e-6);
  }
}

TEST_F(BuildingCommandsTest, AnObjectOnTheClosingSideKeepsTheLastSpan)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId id = addBuilding(pDb);
  // The closing side runs from (10, 0) back to the start; its end is the last knot.
  const OdDbObjectId object = addPlacedAt(pDb, OdGePoint3d(2.5, 0, 1), -OdGeVector3d::kYAxis);
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    building->addPlacedObject(object);
    building->pom_EventAddObject(kvnDbPlaceObjectOnSurface::cast(object.safeOpenObject(OdDb::kForWrite).get()));
  }
  {
    kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::cast(object.safeOpenObject().get());
    EXPECT_EQ(placed->savedSpanIndex(), 4) << "the last of the four spans";
    // The side runs from x = 10 down to 0, so an object at x = 2.5 lies about 7.5 / 10 = 0.75
    // along it. A fraction below one half would mean that the side was measured from the wrong
    // end.
    EXPECT_GT(placed->savedSpanFraction(), 0.5);
    EXPECT_LT(placed->savedSpanFraction(), 1.0);
  }
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    building->disableRebuild();
    // The closing side now runs from x = 20 to 0. Three quarters of the way along is 20 - 15 = 5,
    // the x expected below.
    building->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(2, 1, 1), OdGePoint3d::kOrigin));
    building->enableRebuild();
    building->pom_EventRecalcObject(kvnDbPlaceObjectOnSurface::cast(object.safeOpenObject(OdDb::kForWrite).get()),
                                    true);
  }
  EXPECT_NEAR(insertOf(object).x, 5.0, 1e-6);
  EXPECT_NEAR(insertOf(object).y, 0.0, 1e-6);
}

namespace {

// Whether the building's faces in the plane x = 0 cover the point (0, y, z).
bool outerFaceCovers(const kvnDbBuilding& building, double y, double z)
{
  const CEntityMeshManager& meshes = building.meshes();
  // The meshes are not filtered by slot: whichever of them has a face in the plane x = 0 over the
  // point counts as covering it.
  for (int i = 0; i < meshes.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (!meshes.getMeshAt(i, mesh) || mesh.isNull())
      continue;
    OdInt32 vertexCount = 0, faceListSize = 0;
    const OdGePoint3d* vertices = nullptr;
    const OdInt32* faces = nullptr;
    mesh->getShellData(vertexCount, vertices, faceListSize, faces);
    // The vertices are in the mesh's own coordinates, so they are brought into the drawing before
    // x is compared with the plane.
    const OdGeMatrix3d toWorld = mesh->getTransformationMatrix();
    for (OdInt32 at = 0; at < faceListSize;)
    {
      // The face list holds a count followed by that many vertex indices; 4, 0, 1, 2, 3 is one
      // quad and takes five entries. The absolute value is taken because shell data may carry a
      // negative count, and the number of indices is the same either way.
      const OdInt32 n = std::abs(faces[at]);
      OdGePoint2dArray corners;  // (y, z) of the face's corners in the plane x = 0
      // A face with fewer than three corners, or one whose last index would lie beyond the end of
      // the list, is ruled out before any index is read.
      bool flat = n >= 3 && at + n < faceListSize;
      for (OdInt32 k = 1; flat && k <= n; ++k)
      {
        const OdInt32 index = faces[at + k];
        // The index is checked before it is used, so a bad one rejects the face instead of reading
        // outside the vertex array.
        flat = index >= 0 && index < vertexCount;
        if (!flat)
          break;
        const OdGePoint3d p = toWorld * vertices[index];
        flat = std::fabs(p.x) < 1e-6;
        corners.append(OdGePoint2d(p.y, p.z));
      }
      // The step to the next face comes before the rejection below, so a skipped face still moves
      // the walk on and the loop ends.
      at += n + 1;
      if (!flat)
        continue;
      // Inside a triangle of the fan when the three signed areas agree.
      for (unsigned k = 1; k + 1 < corners.size(); ++k)
      {
        const OdGePoint2d& a = corners[0];
        const OdGePoint2d& b = corners[k];
        const OdGePoint2d& c = corners[k + 1];
        auto side = [&](const OdGePoint2d& p, const OdGePoint2d& q) {
          // Twice the signed area of the triangle p, q and the tested point; its sign tells on
          // which side of the edge the point lies. In these 2D points x holds the world y, and y
          // holds the world z. From (0, 0) to (10, 0) with the point (5, 1.6) it gives 10 x 1.6 =
          // 16.
          return (q.x - p.x) * (z - p.y) - (q.y - p.y) * (y - p.x);
        };
        const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
        // Both signs are accepted because a face may wind either way. Zero counts as agreeing, so
        // a point on an edge is covered.
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))
          return true;
      }
    }
  }
  return false;
}

// Keeps the building open for the length of the test only, so it can be opened for writing and
// rebuilt between two probes.
bool coveredAt(const OdDbObjectId& id, double y, double z)
{
  kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject());
  return outerFaceCovers(*building, y, z);
}

} // namespace

TEST_F(BuildingCommandsTest, AWindowBlockWithAnActiveCuttingShapeOpensTheWallWhereItIsPlaced)
{
  openProject();

  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId id = addBuilding(pDb);
  kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite))->invalidateBuilding(true, true);
  // Without this check before the window is placed, an uncovered point later on could mean that
  // there had been no wall there in the first place.
  ASSERT_TRUE(coveredAt(id, 5.0, 1.6)) << "wall where the window will be";
  ASSERT_TRUE(coveredAt(id, 2.0, 1.6));

  // Two windows on the outer face of the side x = 0: the one whose shape is
  // inactive leaves the wall closed.
  const OdDbObjectId open = addPlacedAt(pDb, OdGePoint3d(0, 5, 1), -OdGeVector3d::kXAxis);
  const OdDbObjectId closed = addPlacedAt(pDb, OdGePoint3d(0, 2, 1), -OdGeVector3d::kXAxis);
  const OdDbObjectId activeBlock = addWindowBlock(pDb, true), inactiveBlock = addWindowBlock(pDb, false);
  // The two windows differ in the active flag of their block's shape and in their place along the
  // wall, and are treated alike from here on.
  for (const auto& pair : {std::make_pair(open, activeBlock), std::make_pair(closed, inactiveBlock)})
  {
    kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::cast(pair.first.safeOpenObject(OdDb::kForWrite));
    placed->setBlockTableRecord(pair.second);
    OdArray<OdDbObjectId> shapes;
    OdArray<OdGeMatrix3d> matrices;
    // Both blocks report one shape, the inactive one too. The flag therefore takes effect when the
    // wall is cut, not when the shapes are collected.
    EXPECT_EQ(placed->GetCutFillSplineArray(&shapes, matrices), 1);
  }
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    for (const OdDbObjectId& object : {open, closed})
    {
      building->addPlacedObject(object);
      building->pom_EventAddObject(kvnDbPlaceObjectOnSurface::cast(object.safeOpenObject(OdDb::kForWrite).get()));
    }
    // The rebuild follows once both windows are attached, so a single build has to cut for one and
    // leave the other closed.
    building->invalidateBuilding(true, true);
    EXPECT_TRUE(building->lastBuildError().isEmpty()) << building->lastBuildError().toStdString();
  }
  EXPECT_FALSE(coveredAt(id, 5.0, 1.6)) << "the active shape cut through the outer face";
  // The first probe is 0.6 above the insert point, near the middle of the opening; this one is
  // towards its upper corner, so a cut that is too small or shifted is noticed.
  EXPECT_FALSE(coveredAt(id, 5.5, 2.1));
  EXPECT_TRUE(coveredAt(id, 5.0, 2.5)) << "above the window";
  EXPECT_TRUE(coveredAt(id, 2.0, 1.6)) << "the inactive shape cut nothing";

  // Switched off, the shape's window closes at the next build.
  {
    OdDbBlockTableRecordPtr block = activeBlock.safeOpenObject();
    OdDbObjectIteratorPtr it = block->newIterator();
    // The shape is expected to be the block's first entity, where the iterator starts. It is
    // opened for writing although the block itself is open for reading.
    kvnDbCuttingShapePtr shape = kvnDbCuttingShape::cast(it->entity(OdDb::kForWrite));
    ASSERT_FALSE(shape.isNull());
    // The third argument switches the shape off. The braces close it before the building is
    // rebuilt and reads it.
    shape->setParams(0.0, 0.0, false);
  }
  kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite))->invalidateBuilding(true, true);
  EXPECT_TRUE(coveredAt(id, 5.0, 1.6));
}

// The window's outline drawn at the console, as a user draws it in the
// window's own plane, and then put in the window's block: placed on the
// building it opens the wall like a shape made in code.
TEST_F(BuildingCommandsTest, ACuttingShapeDrawnByItsCommandOpensTheWallOfTheBuildingItsWindowIsPlacedOn)
{
  openProject();
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // The outline is 1.2 wide, centred on the origin, and 1.2 high from its base. The origin becomes
  // the insert point of the window, and the empty line ends the input.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("CuttingShape"), QStringLiteral("-0.6,0"), QStringLiteral("0.6,0"),
                                    QStringLiteral("0.6,1.2"), QStringLiteral("-0.6,1.2"), QString()}));
  OdDbObjectId drawn;
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      if (!kvnDbCuttingShape::cast(it->entity()).isNull())
      {
        // A shape found earlier in the walk would make the id valid already, so this also fails if
        // the command drew two.
        EXPECT_FALSE(drawn.isValid()) << "one shape drawn";
        drawn = it->objectId();
      }
    }
  }
  ASSERT_TRUE(drawn.isValid());

  const OdDbObjectId blockId = addEmptyWindowBlock(pDb, OD_T("Window"));
  {
    OdDbEntityPtr shape = drawn.safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = blockId.safeOpenObject(OdDb::kForWrite);
    // The drawn shape already belongs to model space, so a copy goes into the block.
    block->appendOdDbEntity(OdDbEntity::cast(shape->clone()));
    // With the original gone, an opening in the wall can only come from the copy inside the
    // window's block.
    shape->erase();
  }

  const OdDbObjectId id = addBuilding(pDb);
  kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite))->invalidateBuilding(true, true);
  ASSERT_TRUE(coveredAt(id, 5.0, 1.6)) << "wall where the window will be";
  const OdDbObjectId placed = addPlacedAt(pDb, OdGePoint3d(0, 5, 1), -OdGeVector3d::kXAxis);
  placeOnBuilding(id, placed, blockId);
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    building->invalidateBuilding(true, true);
    EXPECT_TRUE(building->lastBuildError().isEmpty()) << building->lastBuildError().toStdString();
  }
  EXPECT_FALSE(coveredAt(id, 5.0, 1.6)) << "the drawn shape cut through the outer face";
  // Placed at (0, 5, 1) the shape opens the wall from y = 4.4 to 5.6 and from z = 1.0 to 2.2. The
  // point (5.5, 2.1) is just inside that, while z = 2.5 and y = 3.0 in the next two checks are
  // outside.
  EXPECT_FALSE(coveredAt(id, 5.5, 2.1));
  EXPECT_TRUE(coveredAt(id, 5.0, 2.5)) << "above the window";
  EXPECT_TRUE(coveredAt(id, 3.0, 1.6)) << "beside the window";
}

// The palette shows what a window selection takes: reading a building's pages,
// the roof's among them, asks for no terrain build and takes no handle of the
// drawing, for a building drawn at the console (its terrain build run) and one
// of a drawing read back; nor does a change that does not rebuild it.
TEST_F(BuildingCommandsTest, ThePalettesPagesOfABuildingAskForNoTerrainBuildAndTakeNoHandle)
{
  OdDbDatabasePtr drawn = newDrawing();
  drawn->setINSUNITS(OdDb::kUnitsMeters);
  addBorder(drawn, square(60.0, 0.0), true);
  SBuildingParameters params;
  params.setDefaults(drawn);
  params.RoofType = Pitches;
  // The command is given its parameters through the static copy here, so that the building it
  // draws has a pitched roof for the roof's page to show.
  kvnBuildBuildingCommand::s_params = params;
  m_console->runScript({QStringLiteral("Building"), QStringLiteral("10,10"), QStringLiteral("22,10"),
                        QStringLiteral("22,19"), QStringLiteral("10,19"), QStringLiteral("10,10")});
  ASSERT_EQ(buildingsIn(drawn).size(), 1u) << m_console->history().join(QLatin1Char('\n')).toStdString();
  const QStringList builds = takeQueuedBuilds(drawn);
  ASSERT_EQ(builds.size(), 1) << "the building asks for the terrain once";
  // The terrain is built before anything is measured, so the drawing is settled and a request
  // found later must come from the pages.
  m_console->runScript(builds);
  OdDbDatabasePtr read = savedAndRead(drawn, "read.dwg");
  ASSERT_FALSE(read.isNull());
  // The same checks run on a building that this session built and on one that came from a file,
  // since a page could touch something that was never set up after reading.
  for (OdDbDatabase* pDb : {drawn.get(), read.get()})
  {
    SCOPED_TRACE(pDb == drawn.get() ? "drawn" : "read back");
    const std::vector<OdDbObjectId> ids = buildingsIn(pDb);
    ASSERT_EQ(ids.size(), 1u);
    takeQueuedBuilds(pDb);
    // The seed is the next handle the drawing will give out, and it advances when an object is
    // added to the drawing. An unchanged seed thus shows that reading the pages added none.
    const OdDbHandle seed = pDb->handseed();
    for (OdPropBasePtr page : {OdPropBasePtr(OdDbXmlPropBuilding::createObject()),
                               OdPropBasePtr(OdDbXmlPropBuildingRoof::createObject()),
                               OdPropBasePtr(OdDbXmlPropBuildingMaterial::createObject())})
    {
      page->setObjectStub(ids[0]);
      EXPECT_FALSE(kvnPageXml(page.get()).isEmpty());
    }
    {
      kvnDbBuildingPtr building = ids[0].safeOpenObject();
      ASSERT_NE(static_cast<const kvnDbBuilding&>(*building).getHatZone(), nullptr);
      // The roof is held by the building itself and is not an object of the drawing, so it has no
      // valid id. Reading the pages must not have put it there.
      EXPECT_FALSE(static_cast<const kvnDbBuilding&>(*building).getHatZone()->objectId().isValid());
    }
    EXPECT_EQ(pDb->handseed(), seed);
    // An edit on the roof's page reaches the roof the building holds.
    {
      OdPropBasePtr page = OdDbXmlPropBuildingRoof::createObject();
      page->setObjectStub(ids[0]);
      OdPropSource::Action_t action = 0;
      // The 0 in the path is the roof edge, the same one read back below as Edge(0). No building
      // pointer is held during the call, so the page is free to open the building itself.
      EXPECT_TRUE(page->setPropertyValue(OD_T("Pitched Roof/0/gutter_height"), OD_T("4.5"), action));
      kvnDbBuildingPtr building = ids[0].safeOpenObject();
      const kvnDbPitchedRoof* roof =
        kvnDbPitchedRoof::cast(static_cast<const kvnDbBuilding&>(*building).getHatZone()).get();
      ASSERT_NE(roof, nullptr);
      EXPECT_DOUBLE_EQ(roof->Edge(0).gutterHeight, 4.5);
    }
    QStringList queued = takeQueued();
    // Checked after both the page reads and the roof edit, so neither of them may have queued
    // anything.
    EXPECT_TRUE(queued.isEmpty()) << queued.join(' ').toStdString();
    // Nor does a colour: the building is not rebuilt.
    OdDbEntity::cast(ids[0].safeOpenObject(OdDb::kForWrite).get())->setColorIndex(2);
    queued = takeQueued();
    EXPECT_TRUE(queued.isEmpty()) << "a colour: " << queued.join(' ').toStdString();
  }
}
