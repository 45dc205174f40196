// Site objects' rebuilds as the user triggers them (the final mode where there
// are modes), each beside its floor in the same run: the meshing of the same
// final shapes at the same deflection plus copying the triangles out
// (kvnBenchMeshFloor). Each case checks its result against the expected one
// before it is timed. One section per object kind.
#include "kvnBenchMeshFloor.h"

#include <benchmark/benchmark.h>

// ---- building ----

#include "kvnBuildingModuleFixture.h"
#include "kvnDbPatio.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbWall.h"
#include "CWallBuilder.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnTestApplication.h"
#include "kvnTexturedFaces.h"
#include "kvnTestSupport.h"

#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The terrain module loaded once for the building, garden wall and patio
// cases, with a project for the windows' xBlocks; kept to the program's end.
class bldScene : public BuildingModuleTest
{
public:
  void TestBody() override {}
  bool start()
  {
    SetUp();
    if (m_module == nullptr || m_console == nullptr)
      return false;
    openProject();
    return true;
  }
  OdDbDatabasePtr drawing(OdDb::UnitsValue units)
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(units);
    return pDb;
  }
  using BuildingModuleTest::addBuilding;
  using BuildingModuleTest::addPlacedAt;
  using BuildingModuleTest::addWindowBlock;
  using BuildingModuleTest::placeOnBuilding;
};

bldScene* bldTheScene()
{
  static bldScene* scene = nullptr;
  static bool tried = false;
  if (!tried)
  {
    tried = true;
    static int argc = 1;
    static char name[] = "siteObjectRebuildBench";
    static char* argv[] = {name, nullptr};
    kvn::testing::prepareTestProgram(argc, argv, true);
    if (!QCoreApplication::instance())
      new kvnTestApplication(argc, argv);
    scene = new bldScene;
    if (!scene->start())
      scene = nullptr;
  }
  return scene;
}

// Every face of every group of the managers, as the build leaves them.
std::vector<TopoDS_Shape> bldShapesOf(const std::vector<std::shared_ptr<kvnOCTextureManager>>& managers)
{
  std::vector<TopoDS_Shape> shapes;
  for (const auto& manager : managers)
  {
    if (!manager)
      continue;
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    bool any = false;
    for (int g = 0; g < manager->nbTexturedFaces(); ++g)
    {
      std::shared_ptr<kvnTexturedFaces> group;
      if (!manager->getTexturedFaces(g, group) || !group)
        continue;
      for (int f = 0; f < group->nbFaces(); ++f)
      {
        TopoDS_Face face;
        if (group->getFace(f, face) && !face.IsNull())
        {
          builder.Add(compound, face);
          any = true;
        }
      }
    }
    if (any)
      shapes.push_back(compound);
  }
  return shapes;
}

int bldTriangles(const CEntityMeshManager& meshes)
{
  int count = 0;
  for (int i = 0; i < meshes.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (meshes.getMeshAt(i, mesh) && !mesh.isNull())
      count += int(mesh->getFaces().size());
  }
  return count;
}

// What a build gives: triangles of its meshes, area and volume of its faces, its rows.
struct bldResult
{
  int triangles = 0;
  double area = 0.0;
  double volume = 0.0;
  std::vector<double> rows;
};

bldResult bldResultOf(const CEntityMeshManager& meshes, const std::vector<TopoDS_Shape>& shapes,
                      const CBillOfMaterials& bom)
{
  bldResult r;
  r.triangles = bldTriangles(meshes);
  for (const TopoDS_Shape& shape : shapes)
  {
    GProp_GProps surface, volume;
    BRepGProp::SurfaceProperties(shape, surface);
    BRepGProp::VolumeProperties(shape, volume);
    r.area += surface.Mass();
    r.volume += volume.Mass();
  }
  for (int i = 0; i < bom.rowCount(); ++i)
    r.rows.push_back(bom.rowAt(i)->value);
  return r;
}

bool bldNear(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(b), 1e-9); }

// Triangles within 1 %, area, volume and rows within 1e-6 relative of the expected build.
bool bldChecked(benchmark::State& state, const char* name, const bldResult& got, const bldResult& expected)
{
  std::string why;
  if (std::abs(got.triangles - expected.triangles) > 0.01 * expected.triangles)
    why = "triangles " + std::to_string(got.triangles) + " for " + std::to_string(expected.triangles);
  else if (!bldNear(got.area, expected.area))
    why = "area " + std::to_string(got.area);
  else if (!bldNear(got.volume, expected.volume))
    why = "volume " + std::to_string(got.volume);
  else if (got.rows.size() != expected.rows.size())
    why = "row count " + std::to_string(got.rows.size());
  else
    for (size_t i = 0; i < got.rows.size() && why.empty(); ++i)
      if (!bldNear(got.rows[i], expected.rows[i]))
        why = "row " + std::to_string(i) + " " + std::to_string(got.rows[i]);
  if (std::getenv("KVN_BENCH_PRINT_RESULTS"))
  {
    std::printf("%s: {%d, %.12g, %.12g, {", name, got.triangles, got.area, got.volume);
    for (double v : got.rows)
      std::printf("%.12g, ", v);
    std::printf("}}\n");
  }
  if (why.empty())
    return true;
  state.SkipWithError(("the result is not the expected one: " + why).c_str());
  return false;
}

// Times the rebuild beside the floor of its final shapes, in one run.
template <class Build, class Shapes>
void bldTimeAgainstFloor(benchmark::State& state, Build build, Shapes shapes, double deflection)
{
  double buildMs = 0.0, floorMs = 0.0;
  for (auto _ : state)
  {
    QElapsedTimer timer;
    timer.start();
    build();
    buildMs += 1e-6 * double(timer.nsecsElapsed());
    const std::vector<TopoDS_Shape> finals = shapes();
    timer.restart();
    const kvnBenchMeshCopy copy = kvnBenchMeshFloor(finals, deflection, 0.52);
    floorMs += 1e-6 * double(timer.nsecsElapsed());
    benchmark::DoNotOptimize(copy.triangles.data());
  }
  const double runs = double(state.iterations());
  state.counters["build_ms"] = buildMs / runs;
  state.counters["floor_ms"] = floorMs / runs;
  state.counters["ratio"] = floorMs > 0.0 ? buildMs / floorMs : 0.0;
}

// A 12 x 9 m building, counter-clockwise from the origin, with 20 windows
// 1.2 m square spread along its walls, 1 m above the floor, facing out.
OdDbObjectId bldHouse(OdDbDatabase* pDb, double unit, Roof_Types roof)
{
  bldScene* scene = bldTheScene();
  OdGePoint3dArray corners;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(12, 0, 0), OdGePoint3d(12, 9, 0), OdGePoint3d(0, 9, 0)})
    corners.append(OdGePoint3d(p.x * unit, p.y * unit, 0));
  const OdDbObjectId id = scene->addBuilding(pDb, corners, kvnDbXSpline::PointTangentsMode::Sharp, roof);
  // The windows are placed on the built walls.
  kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite))->invalidateBuilding(true, true);
  const OdDbObjectId block = scene->addWindowBlock(pDb, true, 1.2 * unit, 1.2 * unit);
  const double perimeter = 42.0;
  for (int i = 0; i < 20; ++i)
  {
    double s = perimeter * (i + 0.5) / 20;
    int side = 0;
    const double lengths[4] = {12, 9, 12, 9};
    while (s > lengths[side])
      s -= lengths[side++];
    const OdGePoint3d& a = corners[side];
    const OdGePoint3d& b = corners[(side + 1) % 4];
    const OdGeVector3d along = (b - a).normal();
    const OdGePoint3d at = a + along * (s * unit) + OdGeVector3d(0, 0, unit);
    const OdDbObjectId placed = scene->addPlacedAt(pDb, at, OdGeVector3d(along.y, -along.x, 0.0));
    scene->placeOnBuilding(id, placed, block);
    // Each window gives its one cutting shape.
    OdArray<OdDbObjectId> cutters;
    OdArray<OdGeMatrix3d> matrices;
    if (kvnDbPlaceObjectOnSurface::cast(placed.safeOpenObject(OdDb::kForWrite))
          ->GetCutFillSplineArray(&cutters, matrices) != 1)
      return OdDbObjectId();
  }
  return id;
}

// The whole build of the house with its windows, as an edit that changes no
// shape asks for it (a material, a refresh), or with changed geometry: the
// roof height 10 cm up or back down at every build, so nothing kept from the
// build before serves (an even number of builds ends as it started).
void bldBuilding(benchmark::State& state, bool millimetres, Roof_Types roof, const bldResult& expected,
                 bool changing = false)
{
  bldScene* scene = bldTheScene();
  if (!scene)
  {
    state.SkipWithError("the terrain module did not load");
    return;
  }
  OdDbDatabasePtr pDb = scene->drawing(millimetres ? OdDb::kUnitsMillimeters : OdDb::kUnitsMeters);
  const double unit = millimetres ? 1000.0 : 1.0;
  const OdDbObjectId id = bldHouse(pDb, unit, roof);
  if (id.isNull())
  {
    state.SkipWithError("a window gives no cutting shape");
    return;
  }
  kvnDbBuildingPtr b = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
  b->invalidateBuilding(true, true);
  auto shapes = [&]() {
    return bldShapesOf(b->textureManagers());
  };
  if (!b->lastBuildError().isEmpty())
  {
    state.SkipWithError(b->lastBuildError().toStdString().c_str());
    return;
  }
  const std::string label = std::string(millimetres ? "mm" : "m") + (roof == Plane ? " flat" : " pitched");
  if (std::getenv("KVN_BENCH_PRINT_RESULTS"))
    for (const auto& manager : b->textureManagers())
    {
      for (int g = 0; manager && g < manager->nbTexturedFaces(); ++g)
        std::printf("%.9g ", manager->calculateTotalArea(g));
      std::printf("| ");
    }
  if (!bldChecked(state, label.c_str(), bldResultOf(b->meshes(), shapes(), b->getBOMForRead()), expected))
    return;
  bool raised = false;
  bldTimeAgainstFloor(
    state,
    [&]() {
      if (changing)
      {
        SBuildingParameters p = b->getParams();
        p.RoofHeight += (raised ? -0.1 : 0.1) * unit;
        raised = !raised;
        b->setParams(p, false);
      }
      b->invalidateBuilding(true, true);
    },
    shapes, 0.03 * unit);
  // The timed rebuilds give the same result again.
  if (!bldChecked(state, label.c_str(), bldResultOf(b->meshes(), shapes(), b->getBOMForRead()), expected))
    return;
  state.counters["openings_ms"] = b->lastBuildStepTimes().openings;
  state.counters["roof_ms"] = b->lastBuildStepTimes().roof;
  state.counters["sweep_ms"] = b->lastBuildStepTimes().sweep;
  state.counters["meshing_ms"] = b->lastBuildStepTimes().meshing;
  state.SetLabel(label + ", 20 windows" + (changing ? ", height changed" : ""));
}

// The figures of the build as it stood before the faster methods.
const bldResult kBldPitchedMetre = {524, 1147.27795517, 93.7127664241, {108, 177.823769705, 42}};
const bldResult kBldPitchedMillimetre = {524, 1147277955.17, 93712766424.1, {108e6, 177823769.705, 42000}};
const bldResult kBldFlatMetre = {544, 958.649030278, 82.2204, {108, 108, 42}};
const bldResult kBldFlatMillimetre = {544, 958649030.278, 82220400000, {108e6, 108e6, 42000}};

void BM_BuildingPitched(benchmark::State& state)
{
  const bool mm = state.range(0) != 0;
  bldBuilding(state, mm, Pitches, mm ? kBldPitchedMillimetre : kBldPitchedMetre);
}
void BM_BuildingFlat(benchmark::State& state)
{
  const bool mm = state.range(0) != 0;
  bldBuilding(state, mm, Plane, mm ? kBldFlatMillimetre : kBldFlatMetre);
}
void BM_BuildingPitchedChanged(benchmark::State& state)
{
  const bool mm = state.range(0) != 0;
  bldBuilding(state, mm, Pitches, mm ? kBldPitchedMillimetre : kBldPitchedMetre, true);
}
void BM_BuildingFlatChanged(benchmark::State& state)
{
  const bool mm = state.range(0) != 0;
  bldBuilding(state, mm, Plane, mm ? kBldFlatMillimetre : kBldFlatMetre, true);
}
BENCHMARK(BM_BuildingPitched)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BuildingFlat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BuildingPitchedChanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BuildingFlatChanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

// ---- garden wall ----

namespace {

// A garden wall of 9 points zigzagging 4 m along and 3 m across (32 m), 0.3 m
// wide with a 3 cm coping overhang, segmented or curved.
void BM_GardenWall(benchmark::State& state)
{
  bldScene* scene = bldTheScene();
  if (!scene)
  {
    state.SkipWithError("the terrain module did not load");
    return;
  }
  const WALL_BUILD_MODE mode = state.range(0) != 0 ? WALL_CURVED : WALL_SEGMENTED;
  OdDbDatabasePtr pDb = scene->drawing(OdDb::kUnitsMeters);
  kvnDbWallPtr wall = kvnDbWall::createObject();
  OdGePoint3dArray path;
  for (int i = 0; i < 9; ++i)
    path.append(OdGePoint3d(4.0 * i, (i % 2) * 3.0, 0.0));
  kvnDbXSpline::fromPassingPoints(path, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(wall.get()));
  wall->disableRebuild();
  OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(wall);
  wall->resetUnits(pDb);
  wall->enabledRebuild();
  SWallParameters p;
  p.buildMode = mode;
  p.wallWidth = 0.3;
  p.wallTopOverhang = 0.03;
  wall->setParams(p, false);
  wall->BuildWall();
  // The wall keeps no shapes: its builder's, made again on the same path and parameters.
  auto shapes = [&]() {
    CWallBuilder builder;
    const SWallParameters& q = wall->getParams();
    opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(wall.get(), false);
    builder.setParameters(q.wallWidth, q.wallHeight, q.wallTopHeight, q.wallTopOverhang);
    builder.setSteppedMode(q.steppedMode);
    builder.setSide(q.wallSide);
    builder.setCurvedMode(q.buildMode == WALL_CURVED);
    builder.prepare(curve);
    for (unsigned j = 0; j < q.pointHeights.size(); ++j)
      builder.setPointHeight(int(j), q.pointHeights[j]);
    builder.build(curve, pDb);
    std::shared_ptr<kvnOCTextureManager> body, coping;
    builder.textureManagers(body, coping);
    return bldShapesOf({body, coping});
  };
  const std::vector<double> rows = {0, 38.65, 80, 80.9, 23.19, 0.945};
  const bldResult expected = {mode == WALL_CURVED ? 360 : 872, 239.026303688, 25.248822, rows};
  if (!bldChecked(state, mode == WALL_CURVED ? "wall curved" : "wall segmented", bldResultOf(wall->meshManager(), shapes(), wall->getBOMForRead()), expected))
    return;
  bldTimeAgainstFloor(state, [&]() { wall->BuildWall(); }, shapes, 0.03);
  if (!bldChecked(state, "wall", bldResultOf(wall->meshManager(), shapes(), wall->getBOMForRead()), expected))
    return;
  state.SetLabel(mode == WALL_CURVED ? "curved" : "segmented");
}
BENCHMARK(BM_GardenWall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// ---- fence ----

// ---- swimming pool with its edges ----

// ---- patio ----

namespace {

// A 20 x 15 m patio around the 12 x 9 m house standing 4 m in from its
// corner, the house its owner: the paving is what the house leaves.
void BM_Patio(benchmark::State& state)
{
  bldScene* scene = bldTheScene();
  if (!scene)
  {
    state.SkipWithError("the terrain module did not load");
    return;
  }
  OdDbDatabasePtr pDb = scene->drawing(OdDb::kUnitsMeters);
  OdGePoint3dArray house;
  for (const OdGePoint3d& p : {OdGePoint3d(4, 3, 0), OdGePoint3d(16, 3, 0), OdGePoint3d(16, 12, 0), OdGePoint3d(4, 12, 0)})
    house.append(p);
  const OdDbObjectId houseId = scene->addBuilding(pDb, house, kvnDbXSpline::PointTangentsMode::Sharp, Plane);
  kvnDbBuilding::cast(houseId.safeOpenObject(OdDb::kForWrite))->invalidateBuilding(true, true);
  kvnDbPatioPtr patio = kvnDbPatio::createObject();
  OdGePoint3dArray outline;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 15, 0), OdGePoint3d(20, 15, 0), OdGePoint3d(20, 0, 0),
                               OdGePoint3d(0, 0, 0)})
    outline.append(p);
  kvnDbXSpline::fromPassingPoints(outline, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(patio.get()));
  patio->setDatabaseDefaults(pDb);
  patio->resetUnits(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(patio);
  patio->attachToOwner(houseId.safeOpenObject(OdDb::kForWrite));
  patio->BuildPatio(true);
  auto shapes = [&]() { return bldShapesOf({patio->topTextureManager(), patio->bottomTextureManager()}); };
  if (!bldChecked(state, "patio", bldResultOf(patio->meshes(), shapes(), patio->getBOMForRead()),
                  bldResult{64, 796, 48, {192, 5.6, 70}}))
    return;
  bldTimeAgainstFloor(state, [&]() { patio->BuildPatio(true); }, shapes, 0.03);
  if (!bldChecked(state, "patio", bldResultOf(patio->meshes(), shapes(), patio->getBOMForRead()),
                  bldResult{64, 796, 48, {192, 5.6, 70}}))
    return;
  state.SetLabel("20 x 15 m around its house");
}
BENCHMARK(BM_Patio)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// ---- stair ----

// ---- road ----

// ---- terrain zones ----

// ---- curb ----

// ---- hedge ----

// ---- area and linear fills ----

// ---- lawn ----

// ---- parametric solids ----

// ---- placed objects ----

BENCHMARK_MAIN();
