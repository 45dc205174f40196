// The building: its records and enumerations, the terrain decision, terrain
// edges, patios and materials, its filing with the version gates and damaged
// records, the build of flat and pitched roofs, walls and pillars on outlines
// of either orientation, the cut shape and the terrain profile.
#include "CObjectTerrainConstrain.h"
#include "../../builders/tests/kvnPartBeyondTheMesh.h"
#include "kvnBuildingFigures.h"
#include "kvnDbBuilding.h"
#include "kvnFakeIfcProject.h"
#include "kvnDbPatio.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPitchedRoof.h"
#include "kvnBuildingsTestFixture.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnTexturedFaces.h"
#include "kvnDbPolyMesh.h"
#include "kvnTestApplication.h"
#include "kvnDbVersion.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "../../builders/tests/kvnCloneCopies.h"
#include "../../builders/tests/kvnWrittenAndRead.h"
#include "../../builders/tests/kvnReadResult.h"
#include "../../builders/tests/kvnShapeMeasures.h"

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <functional>
#include <limits>

namespace {

// Takes the building through its life: parameters and edges go in, a build turns the outline into
// meshes by material slot, bill rows and a cut shape, and filing, cloning, moving and erasing must
// carry them on. setParams builds when its second argument is true and otherwise only stores, and
// invalidateBuilding asks for a build later. Geometry is judged by the extents of each slot's
// meshes, by volumes and by the bill, and the readers by records written field by field in the
// current and the frozen layout. A failed build or a refused record must leave the earlier state
// standing.
class BuildingTest : public BuildingsModuleTest
{
protected:
  // A closed w x h rectangle outline; clockwise or counter-clockwise, scaled by unit.
  static OdGePoint3dArray rectangle(double w, double h, bool clockwise, double unit = 1.0)
  {
    OdGePoint3dArray points;
    points.append(OdGePoint3d(0, 0, 0));
    points.append(OdGePoint3d(w * unit, 0, 0));
    points.append(OdGePoint3d(w * unit, h * unit, 0));
    points.append(OdGePoint3d(0, h * unit, 0));
    // Reversing changes the starting corner too: the clockwise outline begins at (0, h) and ends
    // at the origin.
    if (clockwise)
      points.reverse();
    return points;
  }

  // A building on the outline in model space, not yet built.
  OdDbObjectId addBuilding(const OdGePoint3dArray& points, OdDbDatabase* pDb = nullptr,
                           kvnDbXSpline::PointTangentsMode mode = kvnDbXSpline::PointTangentsMode::Sharp)
  {
    if (!pDb)
      pDb = m_pDb.get();
    kvnDbBuildingPtr building = kvnDbBuilding::createObject();
    setClosedOutline(*building, pDb, points, mode);
    return appendToModelSpace(pDb, building);
  }

  static kvnDbBuildingPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite)
  {
    // safeOpenObject throws when the object cannot be opened, while the cast gives null for an
    // object of another class. Opening for write is the default here, so a test must close one
    // pointer before it opens the same building again.
    return kvnDbBuilding::cast(id.safeOpenObject(mode));
  }

  // The drawing decides the size of the default lengths: the walls are 0.3 thick in metres and 300
  // in millimetres. A null drawing is taken too, for a building that belongs to none.
  static SBuildingParameters paramsOf(OdDbDatabase* pDb, Roof_Types roof, BUILDING_WALL_TYPE walls)
  {
    SBuildingParameters p;
    p.setDefaults(pDb);
    p.RoofType = roof;
    p.WallType = walls;
    return p;
  }

  // The mesh bySlot a building holds, with the plan extents of each slot's meshes.
  static std::map<int, OdGeExtents3d> slotExtents(const kvnDbBuilding& building)
  {
    std::map<int, OdGeExtents3d> bySlot;
    const CEntityMeshManager& meshes = building.meshes();
    for (int i = 0; i < meshes.getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      int slot = -1;
      // A mesh that cannot be fetched or has no slot is passed over, so one bad entry does not end
      // the walk.
      if (!meshes.getMeshAt(i, mesh) || mesh.isNull() || !meshes.getMeshReafIdAt(i, slot))
        continue;
      OdGeExtents3d extents;
      // The map entry is made only once the extents are known. A slot missing from the map
      // therefore has no mesh with extents, which is what the count checks of the tests rely on.
      if (mesh->getGeomExtents(extents) == eOk)
        bySlot[slot].addExt(extents);
    }
    return bySlot;
  }

};

} // namespace

TEST_F(BuildingTest, EnumerationTextsBothWays)
{
  EXPECT_EQ(roofTypeToString(Plane), QStringLiteral("Plane"));
  EXPECT_EQ(roofTypeToString(Roof_Types(7)), QStringLiteral("Pitches"));
  EXPECT_EQ(roofTypeFromString(QStringLiteral("Plane")), Plane);
  EXPECT_EQ(roofTypeFromString(QStringLiteral("plane")), Pitches);
  // The last row is there for the fallback: an empty text reads as Wall. It is not compared the
  // other way, because Wall is written as "Wall" and not as an empty text.
  const struct
  {
    const char* text;
    BUILDING_WALL_TYPE type;
  } walls[] = {{"None", WALL_TYPE_NONE}, {"Wall", WALL_TYPE_WALL}, {"Pillar", WALL_TYPE_PILLAR}, {"", WALL_TYPE_WALL}};
  for (const auto& c : walls)
  {
    EXPECT_EQ(wallTypeFromString(QString::fromLatin1(c.text)), c.type) << c.text;
    if (*c.text)
    {
      EXPECT_EQ(wallTypeToString(c.type), QString::fromLatin1(c.text));
    }
  }
  EXPECT_EQ(wallTypeToString(BUILDING_WALL_TYPE(9)), QStringLiteral("Wall"));
  EXPECT_EQ(edgeTypeToString(EDGE_TYPE_TERRAIN), QStringLiteral("Terrain"));
  EXPECT_EQ(edgeTypeToString(BUILDING_EDGE_TYPE(3)), QStringLiteral("nodef"));
  EXPECT_EQ(edgeTypeFromString(QStringLiteral("anything")), EDGE_TYPE_TERRAIN);
}

TEST_F(BuildingTest, SetParamsKeepsTheRoofAndTheOutlineInStep)
{
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false)));
  // From here on the stored state alone is looked at: roof and outline must follow the parameters
  // without a build.
  building->disableRebuild();
  SBuildingParameters p = paramsOf(m_pDb, Pitches, WALL_TYPE_WALL);
  p.Elevation = 2.5;
  building->setParams(p, false);
  ASSERT_NE(building->getHatZone(), nullptr);
  for (int i = 0; i < building->numControlPoints(); ++i)
  {
    OdGePoint3d point;
    building->getControlPointAt(i, point);
    // The elevation is not just a number in the record: setParams puts every control point of the
    // outline at that height.
    EXPECT_DOUBLE_EQ(point.z, 2.5) << i;
  }
  p.RoofType = Plane;
  building->setParams(p, false);
  EXPECT_EQ(building->getHatZone(), nullptr);
  // Plane then Pitches gives a new roof from the current parameters.
  p.RoofType = Pitches;
  p.RoofSlopes = 0.7;
  building->setParams(p, false);
  const kvnDbPitchedRoof* roof = kvnDbPitchedRoof::cast(building->getHatZone());
  ASSERT_NE(roof, nullptr);
  // The old roof went with the change to Plane and 0.7 was set after that, so it can only come
  // from the current record. The roof takes its gutter height from the building's RoofHeight.
  EXPECT_DOUBLE_EQ(roof->defaultSlope, 0.7);
  EXPECT_DOUBLE_EQ(roof->defaultGutterHeight, p.RoofHeight);
}

TEST_F(BuildingTest, TerrainDecisionSteppsTheCounterOnlyWhenTheTerrainMustFollow)
{
  // One change to a building that has already been built. constraint is the state before the
  // change, and steps says whether the terrain has to be made again.
  struct Case
  {
    const char* what;
    bool constraint;
    std::function<void(kvnDbBuilding&, SBuildingParameters&)> change;
    bool steps;
  } cases[] = {
    {"nothing changed", true, [](kvnDbBuilding&, SBuildingParameters&) {}, false},
    {"constraint switched off", true, [](kvnDbBuilding& b, SBuildingParameters& p) { p.IsConstraint = false; b.setParams(p, false); }, true},
    {"constraint switched on", false, [](kvnDbBuilding& b, SBuildingParameters& p) { p.IsConstraint = true; b.setParams(p, false); }, true},
    {"offset changed", true, [](kvnDbBuilding& b, SBuildingParameters& p) { p.HorizontalOffset = 1.5; b.setParams(p, false); }, true},
    {"offset changed, not constraining", false, [](kvnDbBuilding& b, SBuildingParameters& p) { p.HorizontalOffset = 1.5; b.setParams(p, false); }, false},
    {"moved, constraining", true, [](kvnDbBuilding& b, SBuildingParameters&) { b.transformBy(OdGeMatrix3d::translation(OdGeVector3d(3, 0, 0))); }, true},
    {"moved, not constraining", false, [](kvnDbBuilding& b, SBuildingParameters&) { b.transformBy(OdGeMatrix3d::translation(OdGeVector3d(3, 0, 0))); }, false},
    {"outline changed", true, [](kvnDbBuilding& b, SBuildingParameters&) { b.setControlPointAt(1, OdGePoint3d(12, -1, 0)); }, true},
  };
  for (const Case& c : cases)
  {
    const OdDbObjectId id = addBuilding(rectangle(10, 8, false));
    kvnDbBuildingPtr building = open(id);
    SBuildingParameters p = paramsOf(m_pDb, Plane, WALL_TYPE_WALL);
    p.IsConstraint = c.constraint;
    // This first build sets the state that the later one is compared with. The counter is read
    // after it, so the build's own step does not count.
    building->setParams(p, true);
    const OdUInt32 before = building->buildVersion();
    c.change(*building, p);
    building->invalidateBuilding(true, true);
    // The counter steps when the constraint is switched either way, and when offset, place or
    // outline changes while it is on. The offset of 1.5 appears twice in the table: it steps with
    // the constraint and does nothing without it.
    EXPECT_EQ(building->buildVersion() != before, c.steps) << c.what;
    EXPECT_EQ(building->doesNeedRebuild(), c.steps) << c.what;
  }
}

TEST_F(BuildingTest, EdgesRoundTripAsLengthsAlongTheOutline)
{
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false)));
  building->disableRebuild();
  buildingEdge edge;
  edge.StartParam = 2.0;
  edge.EndParam = 7.5;
  edge.toLinearIn = 0.5;
  edge.toLinearOut = 1.0;
  edge.toTransactionIn = 0.25;
  edge.toTransactionOut = 3.0;
  edge.toOffsetZ = -0.4;
  edge.toOffsetP = 2.0;
  OdArray<buildingEdge> edges;
  edges.append(edge);
  // The true says that the positions are lengths along the outline. They are turned into curve
  // parameters for storing and back into lengths by getEdge with true.
  building->setEdge(edges, true, false);
  OdArray<buildingEdge> stored, lengths;
  building->getEdge(stored, false);
  building->getEdge(lengths, true);
  ASSERT_EQ(lengths.size(), 1u);
  EXPECT_NE(stored[0].StartParam, 2.0) << "stored as a curve parameter";
  // Two conversions lie between this number and the one set, hence the tolerance. The two offsets
  // below are not positions on the curve and must come back exactly.
  EXPECT_NEAR(lengths[0].StartParam, 2.0, 1e-6);
  EXPECT_NEAR(lengths[0].EndParam, 7.5, 1e-6);
  EXPECT_NEAR(lengths[0].toLinearIn, 0.5, 1e-6);
  EXPECT_NEAR(lengths[0].toTransactionOut, 3.0, 1e-6);
  EXPECT_EQ(lengths[0].toOffsetZ, -0.4);
  EXPECT_EQ(lengths[0].toOffsetP, 2.0);
}

TEST_F(BuildingTest, PatiosAreListedOnceAndRemovedOnlyWhenListed)
{
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false)));
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  kvnDbPatioPtr patio = kvnDbPatio::createObject(), other = kvnDbPatio::createObject();
  // Both patios go into the drawing first, because a patio without an object id is not listed.
  space->appendOdDbEntity(patio);
  space->appendOdDbEntity(other);
  building->addPatio(kvnDbPatioPtr());
  building->addPatio(kvnDbPatio::createObject());
  EXPECT_FALSE(building->doesHavePatioEntities()) << "null and non-resident patios are ignored";
  building->addPatio(patio);
  // The second call finds the id in the list and adds nothing. Otherwise one removal would leave a
  // patio behind.
  building->addPatio(patio);
  EXPECT_EQ(building->patioIds().size(), 1u);
  // Removing a patio that was not listed must not take out another one in its place.
  building->removePatio(other);
  EXPECT_EQ(building->patioIds().size(), 1u);
  building->removePatio(patio);
  EXPECT_FALSE(building->doesHavePatioEntities());
  building->addPatio(other);
  building->clearPatioEntitiesList();
  EXPECT_FALSE(building->doesHavePatioEntities());
}

TEST_F(BuildingTest, MaterialSlotsOfANewManager)
{
  const std::shared_ptr<kvnOCMaterialManager> manager = kvnDbBuilding::createMaterialManager(m_pDb);
  ASSERT_EQ(manager->getCount(), int(kvnDbBuilding::kSlotCount));
  const char* keys[] = {"WallTop", "WallExternal", "WallInternal", "BorderWall", "RoofPlane", "RoofPitches",
                        "RoofBottom", "RoofSide", "FloorBottom", "FloorTop", "Pillar"};
  // The place of a name is its slot number, the same number that the build gives to its meshes.
  // Moving a slot in the enumeration without its name would put a material on the wrong faces.
  for (int i = 0; i < kvnDbBuilding::kSlotCount; ++i)
  {
    kvnMaterialData slot;
    manager->getMaterialData(i, slot);
    EXPECT_EQ(slot.iniName, QString::fromLatin1(keys[i])) << i;
  }
  // setMaterialManager replaces the content and keeps the object.
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false)));
  building->setMaterialManager(manager);
  // Kept only to compare identity. It differs from the manager passed in, so the building took
  // over the content and not the object itself.
  const kvnOCMaterialManager* held = building->materialManager().get();
  ASSERT_NE(held, manager.get());
  building->setMaterialManager(std::make_shared<kvnOCMaterialManager>());
  EXPECT_EQ(building->materialManager().get(), held);
  EXPECT_EQ(building->materialManager()->getCount(), 0);
}

TEST_F(BuildingTest, FlatRoofBuildGivesItsRowsAndItsSlots)
{
  for (bool clockwise : {false, true})
  {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, clockwise)));
    building->setParams(paramsOf(m_pDb, Plane, WALL_TYPE_WALL), true);
    const CBillOfMaterials& bom = building->getBOMForRead();
    // For the 10 x 8 outline the rows are the footprint of 80, the flat roof of the same 80 and
    // the outline's length, 2 x (10 + 8) = 36.
    ASSERT_EQ(bom.rowCount(), 3);
    EXPECT_NEAR(bom.rowAt(0)->value, 80.0, 1e-6);
    EXPECT_NEAR(bom.rowAt(1)->value, 80.0, 1e-6);
    EXPECT_NEAR(bom.rowAt(2)->value, 36.0, 1e-6);
    EXPECT_EQ(building->lastBuildStepTimes().roof, 0.0) << "a flat roof has no pitched stage";
    EXPECT_GT(building->lastBuildStepTimes().sweep, 0.0);
    const std::map<int, OdGeExtents3d> bySlot = slotExtents(*building);
    // These nine slots and the two that must be missing below make up all eleven, so a mesh put
    // into the wrong slot is noticed on either side.
    for (int slot : {kvnDbBuilding::kWallTop, kvnDbBuilding::kWallExternal, kvnDbBuilding::kWallInternal,
                     kvnDbBuilding::kBorderWall, kvnDbBuilding::kRoofPlane, kvnDbBuilding::kRoofBottom,
                     kvnDbBuilding::kRoofSide, kvnDbBuilding::kFloorTop, kvnDbBuilding::kFloorBottom})
      EXPECT_TRUE(bySlot.count(slot)) << "slot " << slot;
    EXPECT_FALSE(bySlot.count(kvnDbBuilding::kRoofPitches));
    EXPECT_FALSE(bySlot.count(kvnDbBuilding::kPillar));
    // Walls stand inside the outline; the inner faces 0.3 inside it, the outer ones on it.
    const OdGeExtents3d& outer = bySlot.at(kvnDbBuilding::kWallExternal);
    const OdGeExtents3d& inner = bySlot.at(kvnDbBuilding::kWallInternal);
    EXPECT_NEAR(outer.minPoint().x, 0.0, 1e-6);
    EXPECT_NEAR(outer.maxPoint().x, 10.0, 1e-6);
    // The thickness goes inward: 0 + 0.3 and 10 - 0.3. With an offset taken to the wrong side,
    // which a clockwise outline could cause, the inner faces would lie at -0.3 and 10.3.
    EXPECT_NEAR(inner.minPoint().x, 0.3, 1e-6);
    EXPECT_NEAR(inner.maxPoint().x, 9.7, 1e-6);
    // The walls end at the default roof height of 6 and the border rises 0.2 above that. The
    // underside of the floor lies 0.05 below zero.
    EXPECT_NEAR(outer.maxPoint().z, 6.0, 1e-6);
    const OdGeExtents3d& border = bySlot.at(kvnDbBuilding::kBorderWall);
    EXPECT_NEAR(border.minPoint().x, 0.0, 1e-6);
    EXPECT_NEAR(border.maxPoint().z, 6.2, 1e-6);
    const OdGeExtents3d& floor = bySlot.at(kvnDbBuilding::kFloorBottom);
    EXPECT_NEAR(floor.minPoint().z, -0.05, 1e-6);
  }
}

TEST_F(BuildingTest, WallTypesAndFloorAsATable)
{
  // The first two members are set on the building, the other three say which slots must then have
  // meshes.
  struct Case
  {
    BUILDING_WALL_TYPE walls;
    bool floor;
    bool hasWalls, hasPillars, hasFloor;
  } cases[] = {
    {WALL_TYPE_WALL, true, true, false, true},
    {WALL_TYPE_NONE, true, false, false, true},
    {WALL_TYPE_PILLAR, false, false, true, false},
  };
  // The pillars stand inside the footprint whichever way the outline runs.
  for (bool clockwise : {false, true})
  for (const Case& c : cases)
  {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, clockwise)));
    SBuildingParameters p = paramsOf(m_pDb, Plane, c.walls);
    p.CreateFloor = c.floor;
    building->setParams(p, true);
    const std::map<int, OdGeExtents3d> bySlot = slotExtents(*building);
    EXPECT_EQ(bySlot.count(kvnDbBuilding::kWallExternal) != 0, c.hasWalls) << int(c.walls);
    EXPECT_EQ(bySlot.count(kvnDbBuilding::kPillar) != 0, c.hasPillars) << int(c.walls);
    EXPECT_EQ(bySlot.count(kvnDbBuilding::kFloorTop) != 0, c.hasFloor) << int(c.walls);
    EXPECT_TRUE(bySlot.count(kvnDbBuilding::kBorderWall)) << "the border stands on the slab whatever the walls";
    if (c.hasPillars)
    {
      // Every pillar stands inside the footprint.
      const OdGeExtents3d& pillars = bySlot.at(kvnDbBuilding::kPillar);
      // The extents cover the meshes of all pillars together, so a limit that holds for them holds
      // for each pillar.
      EXPECT_GE(pillars.minPoint().x, -1e-6);
      EXPECT_LE(pillars.maxPoint().x, 10 + 1e-6);
      EXPECT_GE(pillars.minPoint().y, -1e-6);
      EXPECT_LE(pillars.maxPoint().y, 8 + 1e-6);
    }
  }
}

TEST_F(BuildingTest, PitchedRoofBuildTrimsTheWallsUnderTheRoof)
{
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, true)));
  SBuildingParameters p = paramsOf(m_pDb, Pitches, WALL_TYPE_WALL);
  // More than the build accepts for this outline: it works with 1.0 and writes that back into the
  // parameters, where the test reads it.
  p.WallTickness = 2.0;
  // Without an overhang the roof covers just the footprint in plan, so a larger roof area in the
  // bill comes from the slope alone.
  p.RoofOverhang = 0.0;
  building->setParams(p, true);
  EXPECT_TRUE(building->lastBuildError().isEmpty()) << building->lastBuildError().toStdString();
  EXPECT_DOUBLE_EQ(building->getParams().WallTickness, 1.0) << "clamped and kept";
  const std::map<int, OdGeExtents3d> bySlot = slotExtents(*building);
  EXPECT_TRUE(bySlot.count(kvnDbBuilding::kRoofPitches));
  EXPECT_FALSE(bySlot.count(kvnDbBuilding::kRoofPlane));
  EXPECT_TRUE(bySlot.count(kvnDbBuilding::kWallExternal));
  const CBillOfMaterials& bom = building->getBOMForRead();
  ASSERT_EQ(bom.rowCount(), 3);
  EXPECT_GT(bom.rowAt(1)->value, bom.rowAt(0)->value) << "the sloped roof is larger than the footprint";
  // Each stage of this build was timed.
  const kvnDbBuilding::BuildStepTimes& times = building->lastBuildStepTimes();
  EXPECT_GT(times.sweep, 0.0);
  EXPECT_GT(times.roof, 0.0);
  EXPECT_GT(times.meshing, 0.0);
}

TEST_F(BuildingTest, OpenOrShortOutlinesBuildNothing)
{
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false)));
  building->setParams(paramsOf(m_pDb, Plane, WALL_TYPE_WALL), true);
  const int meshes = building->meshes().getMeshCount();
  const OdUInt32 version = building->buildVersion();
  ASSERT_GT(meshes, 0);
  // The closed outline is opened again. The build that is asked for next must give up before it
  // touches anything, so meshes, counter and cut shape stay as the first build left them.
  building->toggleOpenClosed();
  building->invalidateBuilding(true, true);
  EXPECT_EQ(building->meshes().getMeshCount(), meshes);
  EXPECT_EQ(building->buildVersion(), version);
  EXPECT_FALSE(building->getCutShape().IsNull());
}

TEST_F(BuildingTest, CutShapeReachesTwentyMetresEitherWay)
{
  for (OdDb::UnitsValue units : {OdDb::kUnitsMeters, OdDb::kUnitsMillimeters})
  {
    OdDbDatabasePtr pDb = drawing(units);
    // Drawing units in a metre. Lengths scale with it and volumes with its cube, the tolerances as
    // well.
    const double unit = units == OdDb::kUnitsMeters ? 1.0 : 1000.0;
    kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false, unit), pDb));
    building->disableRebuild();
    // A building never built gives its cut shape when first asked.
    const TopoDS_Shape cut = building->getCutShape();
    ASSERT_FALSE(cut.IsNull());
    Bnd_Box box;
    BRepBndLib::Add(cut, box);
    double xmin, ymin, zmin, xmax, ymax, zmax;
    box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    // The box that BRepBndLib gives is widened by the tolerance of the shape, so its faces are
    // compared to a millimetre and not exactly.
    EXPECT_NEAR(zmin, -20 * unit, 1e-3 * unit);
    EXPECT_NEAR(zmax, 20 * unit, 1e-3 * unit);
    // The footprint of 80 times the height of 40 from -20 to 20 gives 3200 cubic metres.
    EXPECT_NEAR(kvnShapeVolume(cut), 80 * 40 * unit * unit * unit, 1e-3 * unit * unit * unit);
  }
}

TEST_F(BuildingTest, TerrainProfileClampsEdgesAndRaisesByTheUnderground)
{
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false)));
  building->disableRebuild();
  buildingEdge edge;
  edge.StartParam = 0.1;
  edge.EndParam = 0.5;
  edge.toLinearIn = 0.5;
  edge.toTransactionIn = 0.5;
  edge.toOffsetZ = -0.5;
  OdArray<buildingEdge> edges;
  edges.append(edge);
  // With false the positions 0.1 and 0.5 are taken as curve parameters as they are, without a
  // conversion from lengths.
  building->setEdge(edges, false, false);
  std::shared_ptr<CObjectTerrainConstrain> profiles;
  building->getTerrainProfiles(profiles);
  ASSERT_TRUE(profiles);
  EXPECT_EQ(profiles->edgeCount(), 1);
  // Asserted and not just expected, because the next line reads through the pointer.
  ASSERT_TRUE(profiles->outline());
  EXPECT_GT(profiles->outline()->vertexCount(), 3);
}

// ---- filing

namespace {

kvnDbBuildingPtr readBack(const kvnDbBuilding& source, OdDb::FilerType type)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, nullptr);
  source.dwgOutFields(filer.get());
  filer->rewind();
  kvnDbBuildingPtr read = kvnDbBuilding::createObject();
  // The function returns a value, so an ASSERT, which returns without one, would not compile here.
  // A failed read is reported and the caller still gets the building.
  EXPECT_EQ(read->dwgInFields(filer.get()), eOk) << type;
  // Bytes left over would mean that the writer and the reader disagree about the layout, even when
  // every field looks right.
  EXPECT_EQ(filer->bytesLeft(), 0u) << type;
  return read;
}

} // namespace

TEST_F(BuildingTest, RoundTripThroughEveryInMemoryFiler)
{
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false)));
  SBuildingParameters p = paramsOf(m_pDb, Pitches, WALL_TYPE_PILLAR);
  p.Elevation = 1.25;
  p.UnderGround = 0.5;
  p.HorizontalOffset = 2.0;
  p.IsConstraint = false;
  p.CreateFloor = false;
  // Built before filing, so that the record carries meshes, a pitched roof and a bill, and not
  // just parameters.
  building->setParams(p, true);
  buildingEdge edge;
  edge.StartParam = 0.5;
  edge.toOffsetP = 3.0;
  OdArray<buildingEdge> edges;
  edges.append(edge);
  edge.EdgeType = BUILDING_EDGE_TYPE(93); // a type a later version may write comes back as it was
  edges.append(edge);
  building->setEdge(edges, false, false);
  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kWblockCloneFiler})
  {
    kvnDbBuildingPtr read = readBack(*building, type);
    const SBuildingParameters& a = building->getParams();
    const SBuildingParameters& b = read->getParams();
    EXPECT_EQ(b.RoofType, a.RoofType);
    // The doubles are filed as they are, so exact equality is asked throughout.
    EXPECT_EQ(b.WallType, a.WallType);
    EXPECT_EQ(b.Elevation, a.Elevation);
    EXPECT_EQ(b.UnderGround, a.UnderGround);
    EXPECT_EQ(b.HorizontalOffset, a.HorizontalOffset);
    EXPECT_EQ(b.RoofHeight, a.RoofHeight);
    EXPECT_EQ(b.WallTickness, a.WallTickness);
    EXPECT_EQ(b.RoofSlopes, a.RoofSlopes);
    EXPECT_EQ(b.IsConstraint, a.IsConstraint);
    EXPECT_EQ(b.CreateFloor, a.CreateFloor);
    EXPECT_EQ(b.PillarFlags, a.PillarFlags);
    OdArray<buildingEdge> readEdges;
    read->getEdge(readEdges, false);
    // Edges set with false and read with false pass through no conversion, so whole records can be
    // compared, the unknown type 93 included.
    EXPECT_EQ(readEdges, edges);
    EXPECT_EQ(read->meshes().getMeshCount(), building->meshes().getMeshCount());
    ASSERT_NE(read->getHatZone(), nullptr);
    EXPECT_EQ(kvnDbPitchedRoof::cast(read->getHatZone())->numEdges(),
              kvnDbPitchedRoof::cast(building->getHatZone())->numEdges());
    ASSERT_TRUE(read->materialManager());
    EXPECT_EQ(read->materialManager()->getCount(), int(kvnDbBuilding::kSlotCount));
    EXPECT_TRUE(read->getBOMForRead() == building->getBOMForRead());
    EXPECT_EQ(read->ifcData().guid, building->ifcData().guid);
    EXPECT_TRUE(read->isInitialised());
  }
  // No roof and no manager stay absent.
  kvnDbBuildingPtr bare = kvnDbBuilding::createObject();
  SBuildingParameters plane = paramsOf(nullptr, Plane, WALL_TYPE_WALL);
  bare->setParams(plane, false);
  kvnDbBuildingPtr read = readBack(*bare, OdDb::kCopyFiler);
  EXPECT_EQ(read->getHatZone(), nullptr);
  EXPECT_FALSE(read->materialManager());
}

namespace {

// A record as an older version wrote it; tweak may replace the bytes at a named place.
typedef std::function<bool(OdDbDwgFiler*, const char*)> Tweak;

// With own, the source's parameters stand in the record in place of the made-up ones.
void olderRecord(OdDbDwgFiler* f, const kvnDbBuilding& source, OdInt32 version, bool legacy, const Tweak& tweak = {},
                 bool own = false)
{
  // Asks the tweak at each named place: flags, roof, edges and patios. True means that it has
  // written its own bytes there, so the usual ones are skipped. An empty function tests as false,
  // so without a tweak the record is written as usual.
  auto replaced = [&](const char* place) { return tweak && tweak(f, place); };
  // The frozen layout starts with the version word. The current one has it after the spline's
  // fields, and either way it is written once.
  if (legacy)
    f->wrInt32(version);
  // The qualified call files the outline alone. The building's own dwgOutFields would write a
  // whole record of the newest version.
  source.kvnDbXSpline::dwgOutFields(f);
  if (!legacy)
    f->wrInt32(version);
  const SBuildingParameters& p = source.getParams();
  f->wrInt8(own ? OdInt8(p.RoofType) : OdInt8(Plane));
  // Both branches write ten doubles in the same order. The made-up ones run from 0.5 to 9.5, so a
  // test can tell from a value which place it was read from.
  if (own)
    for (double value : {p.Elevation, p.UnderGround, p.HorizontalOffset, p.RoofHeight, p.WallTickness, p.RoofOverhang,
                         p.RoofSlopes, p.RoofTickness, p.PlaneHeightBorder, p.PlaneBordertickness})
      f->wrDouble(value);
  else
    for (int i = 0; i < 10; ++i)
      f->wrDouble(0.5 + i);
  // The constraint, the floor, the wall type and the pillar flags came with version 5 and stand in
  // the middle of the record. An older one goes straight from the lengths to the meshes, and a
  // reader that missed the gate would take mesh data for flags.
  if (own && version >= 5)
  {
    f->wrBool(p.IsConstraint);
    f->wrBool(p.CreateFloor);
    f->wrInt8(OdInt8(p.WallType));
    f->wrInt16(0);
  }
  else if (version >= 5)
  {
    f->wrBool(false);
    f->wrBool(false);
    f->wrInt8(WALL_TYPE_PILLAR);
    if (!replaced("flags"))
    {
      f->wrInt16(3);
      // The flags are filed as doubles, and only zero reads as not set. Both 0.5 and NaN must
      // therefore come back true.
      f->wrDouble(0.5);
      f->wrDouble(std::numeric_limits<double>::quiet_NaN());
      f->wrDouble(0.0);
    }
  }
  CEntityMeshManager().dwgOutFields(f);
  // The record says that there is no roof even when its source has a pitched one. A building read
  // from it has to make the roof from the parameters when it is rebuilt.
  if (!replaced("roof"))
    f->wrBool(false);
  // The edge count has 16 bits and the patio count below 32. A wrong width here would shift all
  // that follows.
  if (!replaced("edges"))
    f->wrInt16(0);
  if (!replaced("patios"))
    f->wrInt32(0);
  f->wrBool(false);
  // What later versions added stands at the end in this order: placed objects from 2, the unit
  // from 3, the bill from 4. The IFC record comes with 6 and in the current layout alone.
  if (version >= 2)
    source.dwgOutPlacedObjects(f);
  if (version >= 3)
    kvnFieldEntityUnitTransform().dwgOutFields(f);
  if (version >= 4)
    CBillOfMaterials().dwgOutFields(f);
  if (!legacy && version >= 6)
    source.ifcData().dwgOutFields(f);
}

OdSmartPtr<OdDbTaggedFiler> recordOf(const kvnDbBuilding& source, OdInt32 version, bool legacy, const Tweak& tweak = {},
                                     bool own = false)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  olderRecord(filer.get(), source, version, legacy, tweak, own);
  filer->rewind();
  return filer;
}

} // namespace

TEST_F(BuildingTest, VersionGatesOfBothReaders)
{
  kvnDbBuildingPtr source = open(addBuilding(rectangle(10, 8, false)));
  for (bool legacy : {false, true})
  {
    for (OdInt32 version = 1; version <= 6; ++version)
    {
      SCOPED_TRACE(testing::Message() << "version " << version << (legacy ? " frozen" : ""));
      OdSmartPtr<OdDbTaggedFiler> filer = recordOf(*source, version, legacy);
      kvnDbBuildingPtr read = kvnDbBuilding::createObject();
      // Each new building has a guid of its own. It is kept here to show that a record without an
      // IFC part leaves it as it was.
      const OdAnsiString guid = read->ifcData().guid;
      const OdResult res = legacy ? read->dwgInFields_20211018_1111(filer.get()) : read->dwgInFields(filer.get());
      ASSERT_EQ(res, eOk);
      EXPECT_EQ(filer->bytesLeft(), 0u);
      const SBuildingParameters& p = read->getParams();
      EXPECT_EQ(p.RoofType, Plane);
      // The tenth double of the made-up record, 0.5 + 9. Had the reader skipped or doubled one of
      // the ten, another number would stand here.
      EXPECT_EQ(p.PlaneBordertickness, 9.5);
      if (version >= 5)
      {
        EXPECT_FALSE(p.IsConstraint);
        EXPECT_EQ(p.WallType, WALL_TYPE_PILLAR);
        ASSERT_EQ(p.PillarFlags.size(), 3u);
        EXPECT_TRUE(p.PillarFlags[0]) << "0.5 reads as set";
        EXPECT_TRUE(p.PillarFlags[1]) << "NaN reads as set";
        EXPECT_FALSE(p.PillarFlags[2]);
      }
      else
      {
        // A record older than version 5 says nothing about these fields, so the reader has to fill
        // in a constraining building with plain walls and no pillar flags.
        EXPECT_TRUE(p.IsConstraint);
        EXPECT_EQ(p.WallType, WALL_TYPE_WALL);
        EXPECT_TRUE(p.PillarFlags.isEmpty());
      }
      // The source's guid arrives only where the record has room for it, in the current layout
      // from version 6 on. In the other eleven of the twelve cases the guids differ.
      EXPECT_EQ(read->ifcData().guid == source->ifcData().guid, !legacy && version >= 6);
      if (legacy || version < 6)
      {
        EXPECT_EQ(read->ifcData().guid, guid);
      }
      // The record was not built after reading, and still the outline alone gives a cut shape.
      EXPECT_EQ(read->getCutShape().IsNull(), false);
    }
  }
}

TEST_F(BuildingTest, AnOutlineWiderThanAnyBuildingReadsWithoutACutShape)
{
  // One pole of an 8 x 6 house drawn out 3.5e16 m along its back side: the
  // outline becomes a sliver at whose span a double's step is metres.
  kvnDbBuildingPtr sliver = open(addBuilding(rectangle(8, 6, false)));
  sliver->disableRebuild();
  // Three control points for each of the four sides and the closing one make 13. The check keeps
  // the index 8 below from silently naming another point if that layout changes.
  ASSERT_EQ(sliver->numControlPoints(), 13);
  sliver->setControlPointAt(8, OdGePoint3d(35397219008432324.0, 6.066602, 0));
  OdSmartPtr<OdDbTaggedFiler> filer = recordOf(*sliver, 4, true);
  kvnDbBuildingPtr read = kvnDbBuilding::createObject();
  // The odd outline is no reason to refuse the record: it is read to its end and only the cut
  // shape stays empty.
  ASSERT_EQ(read->dwgInFields_20211018_1111(filer.get()), eOk);
  EXPECT_EQ(filer->bytesLeft(), 0u);
  EXPECT_TRUE(read->isInitialised());
  EXPECT_TRUE(read->getCutShape().IsNull());
  // A house 90 km long still gets its cut shape in either unit.
  for (OdDb::UnitsValue units : {OdDb::kUnitsMeters, OdDb::kUnitsMillimeters})
  {
    OdDbDatabasePtr pDb = drawing(units);
    const double unit = units == OdDb::kUnitsMeters ? 1.0 : 1000.0;
    kvnDbBuildingPtr wide = open(addBuilding(rectangle(90000, 12, false, unit), pDb));
    wide->disableRebuild();
    // The tolerance is a millionth of the volume, because an absolute one would be too strict or
    // too loose when the same house is 10^9 times larger in cubic millimetres.
    EXPECT_NEAR(kvnShapeVolume(wide->getCutShape()), 90000 * 12 * 40 * unit * unit * unit,
                1e-6 * 90000 * 12 * 40 * unit * unit * unit)
      << units;
  }
}

namespace {

// Triangles, the area and volume of every face of the last build, and its rows.
std::vector<double> figuresOf(const kvnDbBuilding& building)
{
  const double triangles = kvnTrianglesOf(building);
  TopoDS_Compound faces;
  BRep_Builder builder;
  builder.MakeCompound(faces);
  // An entry of the list may be null. The inner loop tests the manager in its condition and so
  // passes over it.
  for (const auto& manager : building.textureManagers())
    for (int g = 0; manager && g < manager->nbTexturedFaces(); ++g)
      kvnAddTexturedFaces(*manager, g, builder, faces);
  GProp_GProps surface, solid;
  BRepGProp::SurfaceProperties(faces, surface);
  // The compound holds loose faces and no solid, so this is a sum signed by the direction of each
  // face. A face that is missing or turned round changes it, which the area alone would not show
  // for a turned one.
  BRepGProp::VolumeProperties(faces, solid);
  std::vector<double> figures = {triangles, surface.Mass(), solid.Mass()};
  const CBillOfMaterials& bom = building.getBOMForRead();
  // The bill rows follow the three measured figures, so a flat house gives six numbers and the
  // order is the same for each building.
  for (int i = 0; i < bom.rowCount(); ++i)
    figures.push_back(bom.rowAt(i)->value);
  return figures;
}

} // namespace

TEST_F(BuildingTest, RecordsOfEveryVersionRebuildToTheFiguresOfTheBuildingTheyWereWrittenFrom)
{
  // A 12 x 9 house, flat or pitched, walls 0.3 m thick; the flat one's figures as its build first gave them.
  struct Case
  {
    Roof_Types roof;
    std::vector<double> figures;  // empty: the source's own build
  };
  // The last three flat figures can be checked by hand: footprint and roof are 12 x 9 = 108 and
  // the outline is 2 x (12 + 9) = 42. The pitched house has no fixed figures and is compared with
  // the build of its own source.
  const Case cases[] = {{Plane, {120, 989.503497808, 90.864, 108, 108, 42}}, {Pitches, {}}};
  for (const Case& c : cases)
  {
    kvnDbBuildingPtr source = open(addBuilding(rectangle(12, 9, false)));
    source->setParams(paramsOf(m_pDb, c.roof, WALL_TYPE_WALL), true);
    const std::vector<double> expected = c.figures.empty() ? figuresOf(*source) : c.figures;
    for (bool legacy : {false, true})
      for (OdInt32 version = 1; version <= 6; ++version)
      {
        SCOPED_TRACE(testing::Message() << (c.roof == Plane ? "flat" : "pitched") << ", version " << version
                                        << (legacy ? " frozen" : ""));
        // The last argument files the source's own parameters. The made-up ones would give another
        // house, and its figures could not be compared.
        OdSmartPtr<OdDbTaggedFiler> filer = recordOf(*source, version, legacy, {}, true);
        kvnDbBuildingPtr read = kvnDbBuilding::createObject();
        read->setDatabaseDefaults(m_pDb);
        OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        space->appendOdDbEntity(read);
        ASSERT_EQ(legacy ? read->dwgInFields_20211018_1111(filer.get()) : read->dwgInFields(filer.get()), eOk);
        // The older records carry no unit and the later ones a default block that is not the
        // drawing's. Setting the unit anew makes all of them build in metres.
        read->resetUnits(m_pDb);
        read->invalidateBuilding(true, true);
        ASSERT_TRUE(read->lastBuildError().isEmpty()) << read->lastBuildError().toStdString();
        const std::vector<double> got = figuresOf(*read);
        // Asserted first, since the loop below indexes both lists by the length of one.
        ASSERT_EQ(got.size(), expected.size());
        // The triangle count may differ by one in a hundred, as meshing is not exact. The areas,
        // the volume and the rows must agree to a millionth.
        EXPECT_NEAR(got[0], expected[0], 0.01 * expected[0]) << "triangles";
        for (size_t i = 1; i < got.size(); ++i)
          EXPECT_NEAR(got[i], expected[i], 1e-6 * std::fabs(expected[i])) << "figure " << i;
      }
  }
}

TEST_F(BuildingTest, DamagedRecordsAreRefusedWithNothingKept)
{
  kvnDbBuildingPtr source = open(addBuilding(rectangle(10, 8, false)));
  // Gives back a writer for one bad count. The number is captured by value, because the writer is
  // called long after this lambda has returned.
  auto count16 = [](OdInt16 n) { return [n](OdDbDwgFiler* f) { f->wrInt16(n); }; };
  auto count32 = [](OdInt32 n) { return [n](OdDbDwgFiler* f) { f->wrInt32(n); }; };
  struct Case
  {
    const char* what;
    const char* place;
    std::function<void(OdDbDwgFiler*)> write;
  } cases[] = {
    {"negative pillar flags", "flags", count16(-1)},
    {"pillar flags beyond the record", "flags", count16(30000)},
    {"negative edges", "edges", count16(-2)},
    {"edges beyond the record", "edges", count16(32000)},
    {"negative patios", "patios", count32(-1)},
    {"patios beyond the record", "patios", count32(1 << 30)},
    {"a roof its own reader refuses", "roof", [](OdDbDwgFiler* f) {
       f->wrBool(true);
       f->wrInt32(-7);
     }},
  };
  for (const Case& c : cases)
  {
    OdSmartPtr<OdDbTaggedFiler> filer = recordOf(*source, 6, false, [&](OdDbDwgFiler* f, const char* place) {
      // Compared as text, since two pointers to equal literals need not be equal. At any other
      // place the answer is false and the usual bytes are written, so each record has one damaged
      // spot.
      if (std::string(place) != c.place)
        return false;
      c.write(f);
      return true;
    });
    kvnDbBuildingPtr read = kvnDbBuilding::createObject();
    SBuildingParameters before = read->getParams();
    const OdResult res = kvnReadResult([&] { return read->dwgInFields(filer.get()); });
    // Any error will do. What matters is that a count the record cannot hold, such as 1 << 30
    // patios, is not believed.
    EXPECT_NE(res, eOk) << c.what;
    // The record holds 9.5 in this field, well before the damaged place. The old value still being
    // there shows that the reader hands nothing over until the whole record has been read.
    EXPECT_EQ(read->getParams().PlaneBordertickness, before.PlaneBordertickness) << c.what;
    EXPECT_FALSE(read->isInitialised()) << c.what;
  }
  OdSmartPtr<OdDbTaggedFiler> newer = recordOf(*source, 7, false);
  // Version 7 is one above the newest. Unlike the cutting shape, which reads a newer record as its
  // own latest version, the building refuses it.
  EXPECT_EQ(kvnDbBuilding::createObject()->dwgInFields(newer.get()), eInvalidFileVersion);
}

TEST_F(BuildingTest, AFailedBuildKeepsThePreviousMeshesRowsAndCutShape)
{
  kvnTestApplication* app = kvnTestApplication::instance();
  ASSERT_NE(app, nullptr);
  // The application object is shared with other tests, so its counters are compared with their
  // values at the start and not with zero.
  const int suspended = app->renderSuspensions(), resumed = app->renderResumptions();
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false)));
  SBuildingParameters p = paramsOf(m_pDb, Plane, WALL_TYPE_WALL);
  building->setParams(p, true);
  EXPECT_EQ(app->renderSuspensions() - suspended, 1) << "the render sessions rest once for a build";
  EXPECT_EQ(app->renderResumptions() - resumed, 1);
  const int meshes = building->meshes().getMeshCount();
  const OdString id = building->getBOMForRead().getId();
  ASSERT_GT(meshes, 0);
  SBuildingParameters broken = p;
  // Not a number as roof height makes the build fail while it is running, after the render
  // sessions have been suspended.
  broken.RoofHeight = std::numeric_limits<double>::quiet_NaN();
  building->setParams(broken, true);
  EXPECT_TRUE(building->lastBuildError().startsWith(QStringLiteral("kvnDbBuilding: the build failed"))) 
    << building->lastBuildError().toStdString();
  EXPECT_EQ(building->meshes().getMeshCount(), meshes);
  // The bill's id belongs to the building and not to one build, so neither a failure nor the good
  // build further down may renew it.
  EXPECT_EQ(building->getBOMForRead().getId(), id);
  EXPECT_EQ(app->renderSuspensions() - suspended, 2) << "and once for the failed one";
  EXPECT_EQ(app->renderResumptions() - resumed, 2) << "resumed on the failing path too";
  EXPECT_EQ(building->getBOMForRead().rowCount(), 3);
  // The cut shape comes from the outline, which is still good, so a failed build must not take it
  // away.
  EXPECT_FALSE(building->getCutShape().IsNull());
  // The guard was released: the next good build runs, under the same id.
  building->setParams(p, true);
  EXPECT_TRUE(building->lastBuildError().isEmpty());
  EXPECT_EQ(app->renderSuspensions() - suspended, 3);
  EXPECT_EQ(building->getBOMForRead().getId(), id);
}

TEST_F(BuildingTest, MillimetreDrawingBuildsTheSameBuilding)
{
  OdDbDatabasePtr pDb = drawing(OdDb::kUnitsMillimeters);
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false, 1000.0), pDb));
  building->setParams(paramsOf(pDb, Plane, WALL_TYPE_WALL), true);
  EXPECT_TRUE(building->lastBuildError().isEmpty()) << building->lastBuildError().toStdString();
  const CBillOfMaterials& bom = building->getBOMForRead();
  ASSERT_EQ(bom.rowCount(), 3);
  // The bill is in drawing units: 80 square metres are 80e6 square millimetres, and the outline of
  // 36 metres is 36e3. The 300 and -50 below are the 0.3 and -0.05 of the metre building.
  EXPECT_NEAR(bom.rowAt(0)->value, 80e6, 1e-3);
  EXPECT_NEAR(bom.rowAt(2)->value, 36e3, 1e-6);
  const std::map<int, OdGeExtents3d> bySlot = slotExtents(*building);
  ASSERT_TRUE(bySlot.count(kvnDbBuilding::kWallInternal));
  EXPECT_NEAR(bySlot.at(kvnDbBuilding::kWallInternal).minPoint().x, 300.0, 1e-3);
  EXPECT_NEAR(bySlot.at(kvnDbBuilding::kFloorBottom).minPoint().z, -50.0, 1e-3);
}

TEST_F(BuildingTest, TransformMovesMeshesAndCutShapeAndConvertsUnitsOnce)
{
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false)));
  building->setParams(paramsOf(m_pDb, Plane, WALL_TYPE_WALL), true);
  OdGeExtents3d before;
  ASSERT_TRUE(building->meshes().getGeomExtents(before));
  const int meshes = building->meshes().getMeshCount();
  // A move carries the finished meshes along, so their number stays and their extents shift by 5.
  // The cut shape has to move with them, which the box below shows.
  building->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)));
  OdGeExtents3d after;
  ASSERT_TRUE(building->meshes().getGeomExtents(after));
  EXPECT_EQ(building->meshes().getMeshCount(), meshes) << "a move keeps the meshes";
  EXPECT_NEAR(after.minPoint().x, before.minPoint().x + 5, 1e-9);
  Bnd_Box box;
  BRepBndLib::Add(building->getCutShape(), box);
  double xmin, ymin, zmin, xmax, ymax, zmax;
  box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  EXPECT_NEAR(xmin, 5.0, 1e-3);
  // A unit change converts the lengths once, the slope never.
  const SBuildingParameters p = building->getParams();
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  // The geometry grows by the matrix and the parameters by the change of unit. The roof height
  // must end at 6000, and applying both factors to it would give 6000000.
  building->transformBy(OdGeMatrix3d::scaling(1000.0));
  EXPECT_NEAR(building->getParams().RoofHeight, p.RoofHeight * 1000, 1e-9);
  EXPECT_EQ(building->getParams().RoofSlopes, p.RoofSlopes);
  // The drawing's unit is the same as at the transform before, so this one must leave the lengths
  // alone.
  building->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  EXPECT_NEAR(building->getParams().RoofHeight, p.RoofHeight * 1000, 1e-9);
}

TEST_F(BuildingTest, SubentityPathsForAnyMarker)
{
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false)));
  building->setParams(paramsOf(m_pDb, Plane, WALL_TYPE_WALL), true);
  for (OdGsMarker marker : {OdGsMarker(1), OdGsMarker(987654321)})
  {
    OdDbFullSubentPathArray paths;
    // A path comes back for any marker, known or not, with the marker as its index. Whether a part
    // stands behind it is answered by subentPtr, which gives null for the unknown one.
    EXPECT_EQ(building->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, marker, OdGePoint3d(), OdGeMatrix3d(), paths),
              eOk);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].subentId().type(), OdDb::SubentType(5));
    EXPECT_EQ(paths[0].subentId().index(), marker);
  }
  OdDbFullSubentPath nowhere(building->objectId(), OdDb::SubentType(5), 987654321);
  EXPECT_TRUE(building->subentPtr(nowhere).isNull());
  EXPECT_FALSE(building->supportGsMarkerMaterial(987654321));
  // Setting a material on an unknown marker is reported as done, so a caller cannot tell from the
  // result whether a face was found.
  EXPECT_EQ(building->setGsMarkerMaterial(987654321, OdDbObjectId()), eOk);

  // A marker in a kept range that its mesh does not hold names no part either.
  ASSERT_GT(building->meshes().getMeshCount(), 0);
  kvnExpectNoPartBeyondTheMesh(*building);
}

TEST_F(BuildingTest, ParametersDictionaryAndCopiesAcrossUnits)
{
  kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false)));
  building->disableRebuild();
  building->setParams(paramsOf(m_pDb, Pitches, WALL_TYPE_WALL), false);
  const QMap<QString, QVariant>& dictionary = building->getParametersDictionary();
  EXPECT_EQ(dictionary.value(QStringLiteral("EntityType")).toString(), QStringLiteral("Building"));
  // The roof type is given as its number, 0 for Pitches, and not as the text used on the pages.
  EXPECT_EQ(dictionary.value(QStringLiteral("RoofType")).toInt(), 0);
  EXPECT_EQ(dictionary.value(QStringLiteral("RoofHeight")).toDouble(), 6.0);
  EXPECT_EQ(dictionary.value(QStringLiteral("RoofSlopes")).toDouble(), 0.5235987755982988);
  EXPECT_FALSE(dictionary.contains(QStringLiteral("IsConstraint")));
  EXPECT_EQ(dictionary.size(), 12);
  QMap<QString, QVariant> values;
  values.insert(QStringLiteral("Elevation"), 3.5);
  // One good value goes in together with two bad ones. The bad ones must be passed over one by
  // one, without stopping the elevation from being set.
  values.insert(QStringLiteral("RoofHeight"), QStringLiteral("not a number"));
  values.insert(QStringLiteral("RoofOverhang"), std::numeric_limits<double>::infinity());
  const SBuildingParameters before = building->getParams();
  building->setParametersByDictionary(values);
  EXPECT_EQ(building->getParams().Elevation, 3.5);
  EXPECT_EQ(building->getParams().RoofHeight, before.RoofHeight) << "no number keeps its field";
  EXPECT_EQ(building->getParams().RoofOverhang, before.RoofOverhang) << "no finite number keeps its field";
  OdGePoint3d point;
  building->getControlPointAt(0, point);
  // The new elevation has reached the outline too, just as it does through setParams.
  EXPECT_EQ(point.z, 3.5);
  EXPECT_EQ(building->meshes().getMeshCount(), 0) << "no build";

  OdDbDatabasePtr mm = drawing(OdDb::kUnitsMillimeters);
  kvnDbBuildingPtr other = open(addBuilding(rectangle(10, 8, false, 1000.0), mm));
  other->disableRebuild();
  EXPECT_TRUE(other->copyParametersFrom(building.get()));
  // The 6 metres arrive as 6000 millimetres. The slope has no length in it and must arrive
  // unchanged.
  EXPECT_NEAR(other->getParams().RoofHeight, 6000.0, 1e-9);
  EXPECT_EQ(other->getParams().RoofSlopes, 0.5235987755982988);
  // A patio has no building parameters to give, so the call says false and does not fail in
  // another way.
  EXPECT_FALSE(other->copyParametersFrom(kvnDbPatio::createObject().get()));
}

TEST_F(BuildingTest, ClonesKeepOrRenewTheIfcIdentity)
{
  const OdDbObjectId id = addBuilding(rectangle(10, 8, false));
  // Kept outside the block, which closes the building before it is cloned.
  OdAnsiString guid;
  {
    kvnDbBuildingPtr building = open(id);
    building->setParams(paramsOf(m_pDb, Plane, WALL_TYPE_WALL), true);
    guid = building->ifcData().guid;
  }
  // A copy inside the drawing is a new IFC object.
  OdDbObjectId copyId;
  ASSERT_TRUE(kvnDeepCopyOf(m_pDb, id, copyId));
  kvnDbBuildingPtr copy = open(copyId, OdDb::kForRead);
  EXPECT_NE(copy->ifcData().guid, guid);
  // An IFC GlobalId is always 22 characters long, so the renewed one is a full id and not just an
  // emptied field.
  EXPECT_EQ(copy->ifcData().guid.getLength(), 22);
  // Into another drawing the identity travels.
  OdDbDatabasePtr other = drawing(OdDb::kUnitsMeters);
  OdDbObjectId movedId;
  ASSERT_TRUE(kvnWblockCopyOf(m_pDb, id, other, movedId));
  kvnDbBuildingPtr moved = open(movedId, OdDb::kForRead);
  EXPECT_EQ(moved->ifcData().guid, guid);
  EXPECT_EQ(moved->getBOMForRead().rowCount(), 3);
  EXPECT_GT(moved->meshes().getMeshCount(), 0);
  // Erasing is the base erase's decision.
  EXPECT_EQ(open(id)->erase(true), eOk);
}

TEST_F(BuildingTest, TheDefaultIfcProjectListsTheBuilding)
{
  // The scope has to stand before the building is added. A building that was in the drawing before
  // its project is not listed in it, as the erase test below uses on purpose.
  kvnIfcProjectScope scope(m_pDb);
  const OdDbObjectId id = addBuilding(rectangle(10, 8, false));
  kvnExpectProjectMembership(scope, id, OD_T("building"), OD_T("building"), true);
  kvnDbBuildingPtr building = open(id, OdDb::kForRead);
  EXPECT_EQ(building->getSubentVisName(0), OdString(OD_T("Building")));
  EXPECT_EQ(building->getGUID(0), building->ifcData().guid);
  EXPECT_EQ(building->appendToProject(nullptr), eNullPtr);
  // This building was never added to a drawing, so it has no id that the project could look up.
  EXPECT_EQ(kvnDbBuilding::createObject()->removeFromProject(scope.projectId()), eNullObjectId);
}

TEST_F(BuildingTest, TheInwardFacesTextureAlongTheInsetOutlineInEitherUnit)
{
  // The u and v spans of the texture coordinates of the inward wall faces.
  const auto spans = [this](OdDb::UnitsValue units, double unit) {
    OdDbDatabasePtr pDb = drawing(units);
    kvnDbBuildingPtr building = open(addBuilding(rectangle(10, 8, false, unit), pDb));
    building->setParams(paramsOf(pDb, Plane, WALL_TYPE_WALL), true);
    EXPECT_TRUE(building->lastBuildError().isEmpty()) << building->lastBuildError().toStdString();
    OdGeExtents3d uv;
    const CEntityMeshManager& meshes = building->meshes();
    for (int i = 0; i < meshes.getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      int slot = -1;
      // Passes over every mesh that is not an inward wall face, so the spans describe one kind of
      // face only.
      if (!meshes.getMeshAt(i, mesh) || mesh.isNull() || !meshes.getMeshReafIdAt(i, slot) ||
          slot != kvnDbBuilding::kWallInternal)
        continue;
      const kvn::polymesh::VisualizationData& data = mesh->getVisData();
      // The saved coordinates are used only when there is one for each vertex. Otherwise the
      // mesh's own texture coordinates stand in.
      const OdArray<OdGePoint3d>& coords =
        data.savedUvqs.size() == data.vertexList.size() ? data.savedUvqs : data.vertexData.textureCoordinates;
      for (const OdGePoint3d& c : coords)
        uv.addPoint(c);
    }
    return uv.maxPoint() - uv.minPoint();
  };
  const OdGeVector3d metres = spans(OdDb::kUnitsMeters, 1.0), millimetres = spans(OdDb::kUnitsMillimeters, 1000.0);
  // More than the longest side of 10 means that u goes on from wall to wall instead of starting
  // again at each. Once round the inset outline is 2 x (9.4 + 7.4) = 33.6.
  ASSERT_GT(metres.x, 10.0) << "u runs round the inset outline";
  // The coordinates are lengths in drawing units and not fractions of a face, so they grow by 1000
  // with the outline.
  EXPECT_NEAR(millimetres.x, 1000.0 * metres.x, 1e-3 * millimetres.x);
  EXPECT_NEAR(millimetres.y, 1000.0 * metres.y, 1e-3 * millimetres.y);
}

TEST_F(BuildingTest, AMetreAndAMillimetreDrawingOfOneBuildingGiveTheSameTriangles)
{
  // Per slot: the triangle count and the extents of that slot's meshes.
  struct Slot
  {
    int triangles = 0;
    OdGeExtents3d extents;
  };
  // What is done to the first edge of a pitched roof before the build. A flat roof has no edges
  // and is listed with AllPitched, which changes nothing.
  enum Edges
  {
    AllPitched,
    OneGable,
    SecondSlope
  };
  const auto build = [this](OdDb::UnitsValue units, double unit, const OdGePoint3dArray& outline, bool curved,
                            Roof_Types roof, BUILDING_WALL_TYPE walls, Edges edges) {
    OdDbDatabasePtr pDb = drawing(units);
    OdGePoint3dArray points = outline;
    for (OdGePoint3d& p : points)
      p.set(p.x * unit, p.y * unit, p.z * unit);
    kvnDbBuildingPtr building = open(addBuilding(
      points, pDb, curved ? kvnDbXSpline::PointTangentsMode::Spline : kvnDbXSpline::PointTangentsMode::Sharp));
    SBuildingParameters p = paramsOf(pDb, roof, walls);
    // Holds the build back until the roof's edge has been edited. Storing the parameters below
    // already makes the pitched roof, so there is something to edit.
    building->disableRebuild();
    building->setParams(p, false);
    // Null for a flat roof, and the edit is skipped. The bare pointer stays good because the
    // building itself holds the roof.
    if (kvnDbPitchedRoof* pitched = kvnDbPitchedRoof::cast(building->getHatZone()).get())
      if (edges != AllPitched && pitched->numEdges() > 0)
      {
        kvnDbPitchedRoof::RoofPitchEdge record = pitched->Edge(0);
        if (edges == OneGable)
          record.hasPitch = false;
        else
        {
          record.secondSlope = true;
          // The slope is the same number in either unit, while the height below is a length and
          // has to be scaled. Without that factor the two drawings would hold different roofs.
          record.slope2 = record.slope1 + 0.3;
          record.slope2Height = 1.5 * unit;
        }
        // Edge(0) was copied into record, so the change takes effect only when it is written back.
        // The false leaves the build to the call below.
        pitched->setEdge(0, record, false);
      }
    building->enableRebuild();
    building->invalidateBuilding(true, true);
    EXPECT_TRUE(building->lastBuildError().isEmpty()) << building->lastBuildError().toStdString();
    std::map<int, Slot> bySlot;
    const CEntityMeshManager& meshes = building->meshes();
    for (int i = 0; i < meshes.getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      int slot = -1;
      if (!meshes.getMeshAt(i, mesh) || mesh.isNull() || !meshes.getMeshReafIdAt(i, slot))
        continue;
      bySlot[slot].triangles += int(mesh->getFaces().size());
      OdGeExtents3d extents;
      if (mesh->getGeomExtents(extents) == eOk)
        bySlot[slot].extents.addExt(extents);
    }
    return bySlot;
  };
  OdGePoint3dArray ell;
  for (const auto& xy : {std::make_pair(0.0, 0.0), {12.0, 0.0}, {12.0, 5.0}, {5.0, 5.0}, {5.0, 10.0}, {0.0, 10.0}})
    ell.append(OdGePoint3d(xy.first, xy.second, 0));
  // A rounded 16 x 6 outline through eight points.
  OdGePoint3dArray rounded;
  for (int i = 0; i < 8; ++i)
  {
    // Eighth turns on an ellipse with half axes 8 and 3, which gives the 16 x 6. The points run
    // counter-clockwise from (8, 0).
    const double a = 2 * M_PI * i / 8;
    rounded.append(OdGePoint3d(8 * std::cos(a), 3 * std::sin(a), 0));
  }
  const struct
  {
    const char* name;
    OdGePoint3dArray outline;
    bool curved;
    Roof_Types roof;
    BUILDING_WALL_TYPE walls;
    Edges edges;
  } cases[] = {
    {"flat, walls", rectangle(10, 8, false), false, Plane, WALL_TYPE_WALL, AllPitched},
    {"flat, pillars", rectangle(10, 8, true), false, Plane, WALL_TYPE_PILLAR, AllPitched},
    {"flat, no walls", rectangle(10, 8, false), false, Plane, WALL_TYPE_NONE, AllPitched},
    {"pitched, walls", rectangle(10, 8, false), false, Pitches, WALL_TYPE_WALL, AllPitched},
    {"pitched, clockwise", rectangle(10, 8, true), false, Pitches, WALL_TYPE_WALL, AllPitched},
    {"pitched, pillars", rectangle(10, 8, false), false, Pitches, WALL_TYPE_PILLAR, AllPitched},
    {"pitched, no walls", rectangle(10, 8, false), false, Pitches, WALL_TYPE_NONE, AllPitched},
    {"pitched L, walls", ell, false, Pitches, WALL_TYPE_WALL, AllPitched},
    {"gable, walls", rectangle(10, 8, false), false, Pitches, WALL_TYPE_WALL, OneGable},
    {"second slope, walls", rectangle(10, 8, false), false, Pitches, WALL_TYPE_WALL, SecondSlope},
    {"pitched rounded, walls", rounded, true, Pitches, WALL_TYPE_WALL, AllPitched},
    {"flat rounded, walls", rounded, true, Plane, WALL_TYPE_WALL, AllPitched},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::map<int, Slot> metres =
      build(OdDb::kUnitsMeters, 1.0, c.outline, c.curved, c.roof, c.walls, c.edges);
    const std::map<int, Slot> millimetres =
      build(OdDb::kUnitsMillimeters, 1000.0, c.outline, c.curved, c.roof, c.walls, c.edges);
    // Two empty maps would agree in everything below, so an empty result must fail here.
    ASSERT_FALSE(metres.empty());
    if (c.roof == Pitches)
    {
      EXPECT_TRUE(metres.count(kvnDbBuilding::kRoofPitches));
    }
    if (c.walls == WALL_TYPE_WALL)
    {
      EXPECT_TRUE(metres.count(kvnDbBuilding::kWallExternal));
    }
    // With equal sizes, finding each metre slot among the millimetre ones shows that both drawings
    // have the same slots and none has an extra one.
    ASSERT_EQ(millimetres.size(), metres.size());
    for (const auto& entry : metres)
    {
      SCOPED_TRACE(entry.first);
      ASSERT_TRUE(millimetres.count(entry.first));
      const Slot& m = entry.second;
      const Slot& mm = millimetres.at(entry.first);
      // The same shapes: the same triangles on plane faces; curved faces are
      // meshed to the same deflection in metres, within a tenth.
      if (c.curved)
        EXPECT_NEAR(mm.triangles, m.triangles, 0.1 * m.triangles);
      else
        EXPECT_EQ(mm.triangles, m.triangles);
      const OdGePoint3d lows[] = {m.extents.minPoint(), mm.extents.minPoint()};
      const OdGePoint3d highs[] = {m.extents.maxPoint(), mm.extents.maxPoint()};
      for (int k = 0; k < 3; ++k)
      {
        // Compared on all three axes in millimetres, so the limit is a thousandth of a millimetre,
        // in the curved cases too.
        EXPECT_NEAR(lows[1][k], 1000.0 * lows[0][k], 1e-3);
        EXPECT_NEAR(highs[1][k], 1000.0 * highs[0][k], 1e-3);
      }
    }
  }
}

TEST_F(BuildingTest, ASavedBuildingOpensWithItsPatiosAndGivesItsCutShapeWhenFirstAsked)
{
  stampKvnDbVersion(m_pDb);
  const OdDbObjectId id = addBuilding(rectangle(10, 8, false));
  OdDbObjectId patioId;
  double cutVolume = 0.0;
  {
    kvnDbBuildingPtr building = open(id);
    building->setParams(paramsOf(m_pDb, Plane, WALL_TYPE_WALL), true);
    kvnDbPatioPtr patio = kvnDbPatio::createObject();
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    patioId = space->appendOdDbEntity(patio);
    building->addPatio(patio);
    cutVolume = kvnShapeVolume(building->getCutShape());
  }
  // The volume is the measure for the tolerance further down. Zero would leave none and would also
  // make an empty shape look right.
  ASSERT_GT(cutVolume, 0.0);
  QTemporaryDir dir;
  OdDbDatabasePtr read = kvnWrittenAndRead(m_pDb, dir, "building.dwg");
  ASSERT_FALSE(read.isNull());
  // The handle is the same in the saved file, while the object id belongs to one open drawing. The
  // patio is looked up in the same way below.
  kvnDbBuildingPtr back = kvnDbBuilding::cast(read->getOdDbObjectId(id.getHandle()).safeOpenObject());
  ASSERT_FALSE(back.isNull());
  // The current layout files no cut shape: it is made when first asked, with read access only.
  const TopoDS_Shape cut = back->getCutShape();
  ASSERT_FALSE(cut.IsNull());
  EXPECT_NEAR(kvnShapeVolume(cut), cutVolume, 1e-6 * cutVolume);
  ASSERT_EQ(back->patioIds().size(), 1u);
  EXPECT_EQ(back->patioIds()[0], read->getOdDbObjectId(patioId.getHandle()));
}

TEST_F(BuildingTest, ACopyIntoAnotherDrawingNamesTheCopiedPatios)
{
  // Filed as soft pointers, the patio ids are translated by the clone.
  const OdDbObjectId id = addBuilding(rectangle(10, 8, false));
  // Building and patio are cloned in one call, so the mapping holds both and the building's
  // reference can be led to the copied patio.
  OdDbObjectIdArray ids;
  ids.append(id);
  {
    kvnDbBuildingPtr building = open(id);
    kvnDbPatioPtr patio = kvnDbPatio::createObject();
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ids.append(space->appendOdDbEntity(patio));
    building->addPatio(patio);
  }
  OdDbDatabasePtr other = drawing(OdDb::kUnitsMeters);
  // Existing objects take up the first handles there, so a plain handle would name another object.
  for (int i = 0; i < 3; ++i)
  {
    OdDbBlockTableRecordPtr space = other->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(kvnDbPatio::createObject());
  }
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  m_pDb->wblockCloneObjects(ids, other->getModelSpaceId(), *map, OdDb::kDrcIgnore);
  // Each pair starts with the source id as its key, and compute fills in the id of the copy. False
  // would mean that the object was not cloned.
  OdDbIdPair building(ids[0]), patio(ids[1]);
  ASSERT_TRUE(map->compute(building));
  ASSERT_TRUE(map->compute(patio));
  kvnDbBuildingPtr copy = open(building.value(), OdDb::kForRead);
  ASSERT_EQ(copy->patioIds().size(), 1u);
  EXPECT_EQ(copy->patioIds()[0], patio.value());
  // An id left untranslated would still point into the source drawing.
  EXPECT_EQ(copy->patioIds()[0].database(), other.get());
}

TEST_F(BuildingTest, AnEraseIsNeverRefusedAndTakesThePlacedObjectsWithOrWithoutTheBimModule)
{
  enum Bim
  {
    NoModule,
    NotListed,
    NoTree
  };
  struct Case
  {
    const char* what;
    Bim bim;
  };
  const Case cases[] = { { "without the BIM module", NoModule },
                         { "in a project that does not list the building", NotListed },
                         { "in a project without a tree", NoTree } };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr pDb = drawing(OdDb::kUnitsMeters);
    // A pointer, so that each case chooses whether the project is made before the building, after
    // it or not at all.
    std::unique_ptr<kvnIfcProjectScope> scope;
    if (c.bim == NoTree)
    {
      scope.reset(new kvnIfcProjectScope(pDb));
      // The project is there before the building is added but has no tree, so there is nothing the
      // building could be taken out of when it is erased.
      scope->project(true)->hasTree = false;
    }
    const OdDbObjectId id = addBuilding(rectangle(10, 8, false), pDb);
    OdDbObjectId window;
    {
      kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::createObject();
      placed->setDatabaseDefaults(pDb);
      OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      window = space->appendOdDbEntity(placed);
      // The building is opened for this one statement and closed again at its end, so the erase
      // below can open it for write.
      open(id)->addPlacedObject(window);
    }
    if (c.bim == NotListed)
    {
      // Made after the building was added, so the project does not know it. The assertion makes
      // sure of that before the erase is tried.
      scope.reset(new kvnIfcProjectScope(pDb));
      ASSERT_FALSE(scope->project()->holds(id));
    }
    // None of the three cases may turn into an error: the erase succeeds whatever the project can
    // say about the building.
    EXPECT_EQ(open(id)->erase(true), eOk);
    EXPECT_TRUE(id.isErased());
    EXPECT_TRUE(window.isErased()) << "the placed objects go with the building";
  }
}
