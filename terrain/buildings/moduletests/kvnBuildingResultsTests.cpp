// The building's results as numbers: a 12 x 9 m house with 20 windows, flat
// or pitched, in a metre and a millimetre drawing, gives its triangles, the
// area and volume of its faces, the area of each face group and its rows;
// saved and opened again it rebuilds to the same.
#include "kvnBuildingModuleFixture.h"
#include "../tests/kvnBuildingFigures.h"
#include "kvnDbBuilding.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbVersion.h"
#include "kvnOCTextureManager.h"
#include "kvnTexturedFaces.h"

#include "OdDbDatabase.h"
#include "../../builders/tests/kvnWrittenAndRead.h"

#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Compound.hxx>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

struct Results
{
  int triangles = 0;
  double area = 0.0, volume = 0.0;
  std::vector<double> groups;  // area per face group, manager after manager
  std::vector<double> rows;
};

Results resultsOf(const kvnDbBuilding& building)
{
  Results r;
  r.triangles = kvnTrianglesOf(building);
  for (const auto& manager : building.textureManagers())
  {
    if (!manager)
      continue;
    TopoDS_Compound faces;
    BRep_Builder builder;
    builder.MakeCompound(faces);
    for (int g = 0; g < manager->nbTexturedFaces(); ++g)
    {
      r.groups.push_back(manager->calculateTotalArea(g));
      kvnAddTexturedFaces(*manager, g, builder, faces);
    }
    GProp_GProps surface, volume;
    BRepGProp::SurfaceProperties(faces, surface);
    BRepGProp::VolumeProperties(faces, volume);
    r.area += surface.Mass();
    r.volume += volume.Mass();
  }
  const CBillOfMaterials& bom = building.getBOMForRead();
  for (int i = 0; i < bom.rowCount(); ++i)
    r.rows.push_back(bom.rowAt(i)->value);
  return r;
}

void expectNear(double got, double expected, double scale, const char* what)
{
  EXPECT_NEAR(got, expected, 1e-6 * std::max(std::fabs(expected), scale)) << what;
}

// Equal within 1e-6 of the size (area per unit squared, volume per unit cubed), triangles within 1 %.
void expectSame(const Results& got, const Results& expected, double unit)
{
  EXPECT_NEAR(got.triangles, expected.triangles, 0.01 * expected.triangles);
  expectNear(got.area, expected.area, unit * unit, "area");
  expectNear(got.volume, expected.volume, unit * unit * unit, "volume");
  ASSERT_EQ(got.groups.size(), expected.groups.size());
  for (size_t i = 0; i < got.groups.size(); ++i)
    expectNear(got.groups[i], expected.groups[i], unit * unit, "group area");
  ASSERT_EQ(got.rows.size(), expected.rows.size());
  for (size_t i = 0; i < got.rows.size(); ++i)
    expectNear(got.rows[i], expected.rows[i], unit, "row");
}

class BuildingResultsTest : public BuildingModuleTest
{
protected:
  void SetUp() override
  {
    BuildingModuleTest::SetUp();
    openProject();
  }

  // The 12 x 9 house from the origin, counter-clockwise, built, with 20
  // windows 1.2 m square spread along its walls 1 m up, facing out.
  OdDbObjectId addHouse(OdDbDatabase* pDb, double unit, Roof_Types roof, const SBuildingParameters* params = nullptr)
  {
    OdGePoint3dArray corners;
    for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(12, 0, 0), OdGePoint3d(12, 9, 0), OdGePoint3d(0, 9, 0)})
      corners.append(OdGePoint3d(p.x * unit, p.y * unit, 0));
    const OdDbObjectId id = addBuilding(pDb, corners, kvnDbXSpline::PointTangentsMode::Sharp, roof);
    {
      kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
      if (params)
        building->setParams(*params, false);
      building->invalidateBuilding(true, true);
    }
    const OdDbObjectId block = addWindowBlock(pDb, true, 1.2 * unit, 1.2 * unit);
    const double lengths[4] = {12, 9, 12, 9};
    for (int i = 0; i < 20; ++i)
    {
      double s = 42.0 * (i + 0.5) / 20;
      int side = 0;
      while (s > lengths[side])
        s -= lengths[side++];
      const OdGePoint3d& a = corners[side];
      const OdGeVector3d along = (corners[(side + 1) % 4] - a).normal();
      const OdDbObjectId placed =
        addPlacedAt(pDb, a + along * (s * unit) + OdGeVector3d(0, 0, unit), OdGeVector3d(along.y, -along.x, 0.0));
      placeOnBuilding(id, placed, block);
    }
    kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite))->invalidateBuilding(true, true);
    return id;
  }
};

} // namespace

TEST_F(BuildingResultsTest, AHouseWithWindowsGivesItsFiguresAndRebuildsToThemWhenOpenedAgain)
{
  // Roof, wall, floor, border and pillar groups in that order.
  const std::vector<double> pitchedGroups = {177.82377, 177.82377, 11.8225359, 19.443, 239.229947, 21.3365346,
                                             246.716664, 27.7817345, 7.2, 0, 108, 108, 2.1};
  const std::vector<double> flatGroups = {95.76, 95.76, 3.96, 19.443, 209.508, 19.443, 222.468, 25.5282078, 7.2, 0,
                                          108, 108, 2.1, 12.24, 7.92, 12.24, 8.4, 0.67882251, 0, 0};
  struct Case
  {
    const char* name;
    Roof_Types roof;
    OdDb::UnitsValue units;
    Results expected;  // in metres
  };
  const Case cases[] = {
    {"pitched", Pitches, OdDb::kUnitsMeters, {524, 1147.27795517, 93.7127664241, pitchedGroups, {108, 177.823769705, 42}}},
    {"pitched, millimetres", Pitches, OdDb::kUnitsMillimeters,
     {524, 1147.27795517, 93.7127664241, pitchedGroups, {108, 177.823769705, 42}}},
    {"flat", Plane, OdDb::kUnitsMeters, {544, 958.649030278, 82.2204, flatGroups, {108, 108, 42}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const double unit = c.units == OdDb::kUnitsMillimeters ? 1000.0 : 1.0;
    Results expected = c.expected;
    expected.area *= unit * unit;
    expected.volume *= unit * unit * unit;
    for (double& g : expected.groups)
      g *= unit * unit;
    for (size_t i = 0; i < expected.rows.size(); ++i)
      expected.rows[i] *= i < 2 ? unit * unit : unit;
    OdDbDatabasePtr pDb = newDrawing();
    stampKvnDbVersion(pDb);
    pDb->setINSUNITS(c.units);
    const OdDbObjectId id = addHouse(pDb, unit, c.roof);
    {
      kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject());
      ASSERT_TRUE(building->lastBuildError().isEmpty()) << building->lastBuildError().toStdString();
      expectSame(resultsOf(*building), expected, unit);
    }
    QTemporaryDir dir;
    OdDbDatabasePtr read = kvnWrittenAndRead(pDb, dir, "house.dwg");
    ASSERT_FALSE(read.isNull());
    kvnDbBuildingPtr back = kvnDbBuilding::cast(read->getOdDbObjectId(id.getHandle()).safeOpenObject(OdDb::kForWrite));
    ASSERT_FALSE(back.isNull());
    back->invalidateBuilding(true, true);
    expectSame(resultsOf(*back), expected, unit);
  }
}

// What a build keeps for the next is made again when its inputs change: a
// house rebuilt after each edit gives what a house with the same history
// gives when a build with other inputs comes between the edit and the build,
// so that nothing kept serves it.
TEST_F(BuildingResultsTest, ARebuildAfterAnEditGivesWhatABuildWithNothingKeptGives)
{
  struct Edit
  {
    const char* name;
    void (*apply)(SBuildingParameters&);
  };
  const Edit edits[] = {
    {"roof height", [](SBuildingParameters& p) { p.RoofHeight += 0.5; }},
    {"wall thickness", [](SBuildingParameters& p) { p.WallTickness += 0.1; }},
    {"border", [](SBuildingParameters& p) { p.PlaneHeightBorder += 0.2; }},
    {"elevation", [](SBuildingParameters& p) { p.Elevation += 0.3; }},
  };
  auto build = [](const OdDbObjectId& id, const SBuildingParameters& p) {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    building->setParams(p, false);
    building->invalidateBuilding(true, true);
  };
  for (Roof_Types roof : {Plane, Pitches})
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    const OdDbObjectId edited = addHouse(pDb, 1.0, roof), reference = addHouse(pDb, 1.0, roof);
    SBuildingParameters p = kvnDbBuilding::cast(edited.safeOpenObject(OdDb::kForWrite))->getParams();
    for (const Edit& e : edits)
    {
      SCOPED_TRACE(testing::Message() << (roof == Plane ? "flat, " : "pitched, ") << e.name);
      e.apply(p);
      build(edited, p);
      SBuildingParameters other = p;
      other.WallTickness += 0.01;
      other.Elevation += 0.01;
      other.PlaneHeightBorder += 0.01;
      build(reference, other);
      build(reference, p);
      const Results a = resultsOf(*kvnDbBuilding::cast(edited.safeOpenObject()));
      const Results b = resultsOf(*kvnDbBuilding::cast(reference.safeOpenObject()));
      EXPECT_EQ(a.triangles, b.triangles);
      expectSame(a, b, 1.0);
    }
  }
}
