// Site objects' rebuilds as the user triggers them (the final mode where there
// are modes), each beside its floor in the same run: the meshing of the same
// final shapes at the same deflection plus copying the triangles out
// (kvnBenchMeshFloor). Each case checks its result against the expected one
// before it is timed and again after its timed loop. One section per object kind;
// the pool, stair, road and terrain-zone cases are in siteObjectRebuildShells.cpp.
#include "kvnBenchMeshFloor.h"
#include "kvnMeshShellFigures.h"

#include "CBillOfMaterials.h"
#include "CEntityMeshManager.h"
#include "ThruSectionsAlgo.h"
#include "kvnDbCone.h"
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnOCTools.h"
#include "kvnSiteObjectPath.h"
#include "kvnDbFence.h"
#include "kvnDbLawn.h"
#include "kvnOcShapeInfo.h"
#include "kvnDbPolyMesh.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdDbServicesTestUtils.h"
#include "OdError.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakePrism.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

// ---- building ----

#include "kvnBenchBuildingScene.h"
#include "kvnDbPatio.h"
#include "kvnDbPolyMesh.h"
#include "kvnBenchWall.h"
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

// The building, garden wall and patio cases share one loaded scene, kept to
// the program's end.
kvnBenchBuildingScene* bldTheScene()
{
  static kvnBenchBuildingScene* scene = nullptr;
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
    scene = new kvnBenchBuildingScene;
    bool started = false;
    try
    {
      started = scene->start();
    }
    catch (const OdError& e)
    {
      std::fprintf(stderr, "the terrain module did not load: %s\n", e.description().toUtf8().c_str());
    }
    if (!started)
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

// Times the rebuild beside its floor, in one run: each round builds, then
// takes untimed what the floor works on (prepare) and times the floor on it.
template <class Build, class Prepare, class Floor>
void timeAgainstFloor(benchmark::State& state, Build build, Prepare prepare, Floor floor)
{
  double buildMs = 0.0, floorMs = 0.0;
  for (auto _ : state)
  {
    QElapsedTimer timer;
    timer.start();
    build();
    buildMs += 1e-6 * double(timer.nsecsElapsed());
    const auto input = prepare();
    timer.restart();
    floor(input);
    floorMs += 1e-6 * double(timer.nsecsElapsed());
  }
  const double runs = double(state.iterations());
  state.counters["build_ms"] = buildMs / runs;
  state.counters["floor_ms"] = floorMs / runs;
  state.counters["ratio"] = floorMs > 0.0 ? buildMs / floorMs : 0.0;
}

// The floor of the rebuild's final shapes: meshing them at the build's deflection.
template <class Build, class Shapes>
void bldTimeAgainstFloor(benchmark::State& state, Build build, Shapes shapes, double deflection)
{
  timeAgainstFloor(state, build, shapes, [deflection](const std::vector<TopoDS_Shape>& finals) {
    const kvnBenchMeshCopy copy = kvnBenchMeshFloor(finals, deflection, 0.52);
    benchmark::DoNotOptimize(copy.triangles.data());
  });
}

// A 12 x 9 m building, counter-clockwise from the origin, with 20 windows
// 1.2 m square spread along its walls, 1 m above the floor, facing out.
OdDbObjectId bldHouse(OdDbDatabase* pDb, double unit, Roof_Types roof)
{
  kvnBenchBuildingScene* scene = bldTheScene();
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
  kvnBenchBuildingScene* scene = bldTheScene();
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
  kvnBenchBuildingScene* scene = bldTheScene();
  if (!scene)
  {
    state.SkipWithError("the terrain module did not load");
    return;
  }
  const WALL_BUILD_MODE mode = state.range(0) != 0 ? WALL_CURVED : WALL_SEGMENTED;
  OdDbDatabasePtr pDb = scene->drawing(OdDb::kUnitsMeters);
  kvnDbWallPtr wall = kvnBenchZigzagWall(pDb, 9, mode);
  wall->BuildWall();
  // The wall keeps no shapes: its builder's, made again on the same path and parameters.
  auto shapes = [&]() {
    CWallBuilder builder;
    wall->runBuilder(builder, pDb);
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

namespace {

// One run time for the fence, lawn, curb, hedge and cone cases; a class
// another case registered first is left as it is. The scene's module loads
// first, whichever case runs first: its classes are the module's own, as in
// the program (a class registered here first would fail the module's load).
OdDbRuntimeScope& siteObjectScope()
{
  bldTheScene();
  static OdDbRuntimeScope scope;
  static const bool classes = [] {
    if (!kvnDbXSpline::desc())
      kvnDbXSpline::rxInit();
    if (!kvnDbPolyMesh::desc())
      kvnDbPolyMesh::rxInit();
    if (!kvnDbFence::desc())
      kvnDbFence::rxInit();
    if (!kvnDbPolyShapeBase::desc())
      kvnDbPolyShapeBase::rxInit();
    if (!kvnDbLawn::desc())
      kvnDbLawn::rxInit();
    if (!kvnDbCurb::desc())
      kvnDbCurb::rxInit();
    if (!kvnDbHedge::desc())
      kvnDbHedge::rxInit();
    if (!kvnDbCone::desc())
      kvnDbCone::rxInit();
    return true;
  }();
  (void)classes;
  return scope;
}

// 30 m straight, a column every 0.15 m and 20 round rails a span:
// 4,000 rails.
SFenceParameters roundRailFence(OdDbDatabase* db)
{
  SFenceParameters p;
  p.setDefaults(db);
  p.ColumnSpacing = 0.15;
  p.ColumnHeight = 2.0;
  p.RailLowerOffset = p.RailUpperOffset = 0.1;
  p.RailNumbers = 20;
  p.RailSectionType = SFenceParameters::kCircular;
  p.RailDiameter = 0.04;
  p.BoardType = SFenceParameters::kNoBoards;
  return p;
}

kvnDbFencePtr roundRailFenceIn(OdDbDatabase* db)
{
  kvnDbFencePtr fence = kvnDbFence::createObject();
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(30, 0, 0));
  kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(fence.get()));
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(fence);
  fence->resetUnits(db);
  fence->setParams(roundRailFence(db), true);
  return fence;
}

// The fence's own final shapes: its column template and every rail between
// two columns, as the build places them.
std::vector<TopoDS_Shape> fenceFinalShapes(const kvnDbFence& fence)
{
  SFenceParameters p;
  fence.getParams(p);
  std::vector<TopoDS_Shape> shapes;
  BRepBuilderAPI_MakeFace column(kvnFenceParts::polygon(0, 0, p.ColumnWidth, p.ColumnLenght, 0), false);
  shapes.push_back(BRepPrimAPI_MakePrism(column.Face(), gp_Vec(0, 0, p.BuildHeight)).Shape());
  const TopoDS_Wire profile = kvnFenceParts::circle(0, 0, p.RailDiameter, 0, false);
  const OdArray<SFenceColumn>& columns = fence.columns();
  const double step = (p.ColumnHeight - p.RailLowerOffset - p.RailUpperOffset - p.RailHeight) / (p.RailNumbers - 1);
  for (size_t i = 1; i < columns.size(); ++i)
  {
    const OdGePoint3d& a = columns[i - 1].position;
    const OdGePoint3d& b = columns[i].position;
    for (int j = 0; j < p.RailNumbers; ++j)
    {
      const double up = p.RailLowerOffset + p.RailHeight / 2 + j * step;
      shapes.push_back(fenceStraightMember(profile, a + OdGeVector3d(0, 0, up), b + OdGeVector3d(0, 0, up)));
    }
  }
  return shapes;
}

kvnMeshShellFigures fenceFigures(const kvnDbFence& fence)
{
  kvnMeshShellFigures f;
  f.add(fence.partMeshes());
  f.add(fence.railMeshes());
  return f;
}

// The landed build's result of the fixture.
// (No terrain under it: no length on terrain, no surface.)
const kvnMeshShellFigures kLandedFence = {400180, 97.4704201138, 1.04666487258};
const double kLandedFenceBom[4] = {0.0, 0.0, 202.0, 0.0};

bool fenceMatchesLanded(benchmark::State& state, const kvnDbFence& fence)
{
  const kvnMeshShellFigures f = fenceFigures(fence);
  SFenceParameters p;
  fence.getParams(p);
  const double bom[4] = {p.TerrainLength, p.SurfaceArea, double(p.ColumnsCount), double(p.BoardsCount)};
  std::printf("fence: triangles %ld area %.12g volume %.12g bom %.12g %.12g %.12g %.12g\n", f.triangles, f.area,
              f.volume, bom[0], bom[1], bom[2], bom[3]);
  bool same = std::abs(f.triangles - kLandedFence.triangles) <= kLandedFence.triangles / 100 &&
              std::fabs(f.area - kLandedFence.area) <= 1e-6 * kLandedFence.area &&
              std::fabs(f.volume - kLandedFence.volume) <= 1e-6 * kLandedFence.volume;
  for (int i = 0; i < 4; ++i)
    same = same && std::fabs(bom[i] - kLandedFenceBom[i]) <= 1e-6 * std::fabs(kLandedFenceBom[i]);
  if (!same)
    state.SkipWithError("the fence differs from the landed build");
  return same;
}

void BM_FenceRoundRailsRebuild(benchmark::State& state)
{
  OdDbDatabasePtr db = odDbCreateDatabase(&siteObjectScope().services(), OdDb::kMetric);
  db->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbFencePtr fence = roundRailFenceIn(db);
  if (!fenceMatchesLanded(state, *fence))
    return;
  for (auto _ : state)
    fence->invalidateFence();
  if (!fenceMatchesLanded(state, *fence))
    return;
  state.counters["triangles"] = double(fenceFigures(*fence).triangles);
  fence->erase(true);
}
BENCHMARK(BM_FenceRoundRailsRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FenceRoundRailsFloor(benchmark::State& state)
{
  OdDbDatabasePtr db = odDbCreateDatabase(&siteObjectScope().services(), OdDb::kMetric);
  db->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbFencePtr fence = roundRailFenceIn(db);
  const std::vector<TopoDS_Shape> shapes = fenceFinalShapes(*fence);
  kvnBenchTimeMeshFloor(state, shapes, 0.03, 0.52);
  fence->erase(true);
}
BENCHMARK(BM_FenceRoundRailsFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// ---- patio ----

namespace {

// A 20 x 15 m patio around the 12 x 9 m house standing 4 m in from its
// corner, the house its owner: the paving is what the house leaves.
void BM_Patio(benchmark::State& state)
{
  kvnBenchBuildingScene* scene = bldTheScene();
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


// ---- curb ----

namespace {

// The figures of an object built along a spline: its meshes' triangles,
// area and volume, then its bill-of-materials values.
std::vector<double> loftedFigures(const CEntityMeshManager& meshes, const CBillOfMaterials& bom)
{
  kvnMeshShellFigures f;
  f.add(meshes);
  std::vector<double> out = {double(f.triangles), f.area, f.volume};
  for (int i = 0; i < bom.rowCount(); ++i)
    out.push_back(bom.rowAt(i)->value);
  return out;
}

// Triangles within 1 %, the rest within 1e-6 relative.
bool loftedMatches(benchmark::State& state, const char* what, const std::vector<double>& f,
                   const std::vector<double>& landed)
{
  std::printf("%s:", what);
  for (double v : f)
    std::printf(" %.12g", v);
  std::printf("\n");
  bool same = f.size() == landed.size() && !f.empty() && std::fabs(f[0] - landed[0]) <= 0.01 * landed[0];
  for (size_t i = 1; same && i < f.size(); ++i)
    same = std::fabs(f[i] - landed[i]) <= 1e-6 * std::fabs(landed[i]);
  if (!same)
    state.SkipWithError("the result differs from the landed build");
  return same;
}

// The loft's own pieces, as the object meshes them.
std::vector<TopoDS_Shape> loftPieces(ThruSectionsAlgo& loft)
{
  std::vector<TopoDS_Shape> shapes;
  if (!loft.build())
    return shapes;
  for (int i = 0; i < loft.resultCount(); ++i)
  {
    ThruSectionsResult r;
    if (loft.getResult(i, r))
      shapes.push_back(r.shape);
  }
  return shapes;
}

void splineOf(const kvnDbXSpline* spline, TPolyline& path)
{
  kvn::siteobjects::splinePath(kvnOCTools::ocConvertCurve(spline, false), path);
  path.assignStations(0.0);
}

OdDbDatabasePtr siteObjectDrawing()
{
  OdDbDatabasePtr db = odDbCreateDatabase(&siteObjectScope().services(), OdDb::kMetric);
  db->setINSUNITS(OdDb::kUnitsMeters);
  return db;
}

// 60 m of garden path edge: an S of 13 passing points with sharp corners.
OdGePoint3dArray gardenEdge()
{
  OdGePoint3dArray points;
  for (int i = 0; i <= 12; ++i)
    points.append(OdGePoint3d(5.0 * i, 6.0 * std::sin(i * 0.6), 0.0));
  return points;
}

// An object lofted along a spline, rebuilt as its build command does once its
// result was checked.
template <class Ptr, class Build>
void timeLoftedRebuild(benchmark::State& state, const char* what, Ptr (*make)(OdDbDatabase*), Build build,
                       const std::vector<double>& landed)
{
  OdDbDatabasePtr db = siteObjectDrawing();
  Ptr object = make(db);
  if (!loftedMatches(state, what, loftedFigures(object->meshManager(), object->getBOMForRead()), landed))
    return;
  for (auto _ : state)
    build(*object);
  loftedMatches(state, what, loftedFigures(object->meshManager(), object->getBOMForRead()), landed);
  object->erase(true);
}

// The object's loft pieces at the build's 0.03.
template <class Ptr>
void timeLoftFloor(benchmark::State& state, Ptr (*make)(OdDbDatabase*))
{
  OdDbDatabasePtr db = siteObjectDrawing();
  Ptr object = make(db);
  TPolyline path;
  splineOf(object, path);
  ThruSectionsAlgo loft(path);
  object->setUpLoft(loft);
  const std::vector<TopoDS_Shape> shapes = loftPieces(loft);
  kvnBenchTimeMeshFloor(state, shapes, 0.03, 0.52);
  object->erase(true);
}

kvnDbCurbPtr curbIn(OdDbDatabase* db)
{
  kvnDbCurbPtr curb = kvnDbCurb::createObject();
  kvnDbXSpline::fromPassingPoints(gardenEdge(), kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(curb.get()));
  curb->setDatabaseDefaults(db);
  curb->resetUnits(db);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(curb);
  SCurbParameters p;
  p.setDefaults(db);
  p.width = 0.12;
  p.height = 0.3;
  p.cornerMaxWidth = 0.2;
  curb->setParams(p, true);
  return curb;
}

const std::vector<double> kLandedCurb = {100, 56.7196585938, 2.42775679688, 67.4376888022};

void BM_CurbRebuild(benchmark::State& state)
{
  timeLoftedRebuild(state, "curb", curbIn, [](kvnDbCurb& curb) { curb.BuildCurb(); }, kLandedCurb);
}
BENCHMARK(BM_CurbRebuild)->Unit(benchmark::kMillisecond);

void BM_CurbFloor(benchmark::State& state) { timeLoftFloor(state, curbIn); }
BENCHMARK(BM_CurbFloor)->Unit(benchmark::kMillisecond);

} // namespace

// ---- hedge ----

namespace {

kvnDbHedgePtr hedgeIn(OdDbDatabase* db)
{
  kvnDbHedgePtr hedge = kvnDbHedge::createObject();
  kvnDbXSpline::fromPassingPoints(gardenEdge(), kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(hedge.get()));
  hedge->setDatabaseDefaults(db);
  hedge->resetUnits(db);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(hedge);
  SHedgeParameters p;
  p.setDefaults(db);
  p.width = 0.6;
  p.height = 1.5;
  p.cornerMaxWidth = 0.7;
  p.cornerType = SHedgeParameters::kFillet;
  hedge->setParams(p, true);
  return hedge;
}

const std::vector<double> kLandedHedge = {820, 285.556392849, 44.5028787988, 67.4376888022};

void BM_HedgeRebuild(benchmark::State& state)
{
  timeLoftedRebuild(state, "hedge", hedgeIn, [](kvnDbHedge& hedge) { hedge.BuildHedge(); }, kLandedHedge);
}
BENCHMARK(BM_HedgeRebuild)->Unit(benchmark::kMillisecond);

void BM_HedgeFloor(benchmark::State& state) { timeLoftFloor(state, hedgeIn); }
BENCHMARK(BM_HedgeFloor)->Unit(benchmark::kMillisecond);

} // namespace

// ---- area and linear fills ----

#include "kvnDbAreaFill.h"
#include "kvnDbLinearFill.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockReference.h"

namespace {

// A fill's result is its copies: block references of the library blocks at
// the placements. Its floor is writing them: each reference of the result
// opened and given its placement's transform, as the rebuild must at least do.

OdDbObjectId fillLibraryBlock(OdDbDatabase* pDb, const char* name)
{
  OdDbObjectId blockId, definitionId;
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::newBlockInContainer(pDb, blockId, definitionId);
  block->setName(OdString(name));
  kvnOdDbXBlocksManager::nameChanged();
  return definitionId;
}

FillItem fillItem(const char* name, double distance = 0.0)
{
  FillItem it;
  it.name = OdString(name);
  it.distance = distance;
  return it;
}

// What a fill gives: its copies and the sum of their positions.
struct fillResult
{
  size_t copies = 0;
  double x = 0.0, y = 0.0;
};

void fillAdd(fillResult& r, const FillPlacementList& placements)
{
  for (const FillPlacement& p : placements)
  {
    const OdGePoint3d at = p.transform * OdGePoint3d::kOrigin;
    ++r.copies;
    r.x += at.x;
    r.y += at.y;
  }
}

bool fillChecked(benchmark::State& state, const char* name, const fillResult& got, const fillResult& expected)
{
  if (std::getenv("KVN_BENCH_PRINT_RESULTS"))
    std::printf("%s: {%zu, %.12g, %.12g}\n", name, got.copies, got.x, got.y);
  if (got.copies == expected.copies && bldNear(got.x, expected.x) && bldNear(got.y, expected.y))
    return true;
  state.SkipWithError(("the result is not the expected one: " + std::to_string(got.copies) + " copies").c_str());
  return false;
}

// Writes every copy's transform into its reference, as the floor.
void fillWrite(const FillPlacementList& placements)
{
  for (const FillPlacement& p : placements)
  {
    OdDbBlockReferencePtr reference = p.blockReferenceId.safeOpenObject(OdDb::kForWrite);
    reference->setBlockTransform(p.transform);
  }
}

// Times the rebuild beside writing its copies, in one run.
template <class Build, class Placements>
void fillTimeAgainstFloor(benchmark::State& state, Build build, Placements placements)
{
  timeAgainstFloor(state, build, placements, [](const std::vector<const FillPlacementList*>& lists) {
    for (const FillPlacementList* list : lists)
      fillWrite(*list);
  });
}

// A 1,000 m2 bed: an irregular 60-gon, a 1 m grid of two shrubs, its rows
// turned between two angles at each rebuild (every copy moves).
void BM_AreaFillRebuild(benchmark::State& state)
{
  kvnBenchBuildingScene* scene = bldTheScene();
  if (!scene)
  {
    state.SkipWithError("the terrain module did not load");
    return;
  }
  OdDbDatabasePtr pDb = scene->drawing(OdDb::kUnitsMeters);
  fillLibraryBlock(pDb, "Shrub A");
  fillLibraryBlock(pDb, "Shrub B");
  OdGePoint3dArray outline;
  const double radius = std::sqrt(1000.0 / 3.14159265358979323846);
  for (int i = 0; i < 60; ++i)
  {
    const double a = 2.0 * 3.14159265358979323846 * i / 60.0, r = radius * (1.0 + 0.1 * std::sin(5.0 * a));
    outline.append(OdGePoint3d(r * std::cos(a), r * std::sin(a), 0.0));
  }
  outline.append(outline.first());
  kvnDbAreaFillPtr fill = kvnDbAreaFill::createObject();
  kvnDbXSpline::fromPassingPoints(outline, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(fill.get()));
  fill->setDatabaseDefaults(pDb);
  fill->resetUnitTransform(pDb);
  AreaFillParameters p;
  p.RowDistance = p.ElementsDistance = 1.0;
  p.CoveredPartPercent = 100.0;
  p.RowAngle = 0.2;
  fill->setParameters(p, false);
  fill->setItems({fillItem("Shrub A"), fillItem("Shrub B")}, false);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(fill);
  fill->rebuild();
  auto result = [&]() {
    fillResult r;
    fillAdd(r, fill->placements());
    return r;
  };
  // The copies of the landed layout; their positions are checked again after the timed runs.
  if (!fillChecked(state, "area fill", {result().copies, 0.0, 0.0}, {1006, 0.0, 0.0}))
    return;
  const fillResult before = result();
  // A turned grid moves the copies: a rebuild that kept them would time nothing.
  p.RowAngle = 0.3;
  fill->setParameters(p, true);
  const fillResult turnedOnce = result();
  p.RowAngle = 0.2;
  fill->setParameters(p, true);
  if (bldNear(turnedOnce.x, before.x) && bldNear(turnedOnce.y, before.y))
  {
    state.SkipWithError("turning the rows moved no copy");
    return;
  }
  bool turned = false;
  fillTimeAgainstFloor(
    state,
    [&]() {
      p.RowAngle = turned ? 0.2 : 0.3;
      turned = !turned;
      fill->setParameters(p, true);
    },
    [&]() { return std::vector<const FillPlacementList*>{&fill->placements()}; });
  if (turned)
  {
    p.RowAngle = 0.2;
    fill->setParameters(p, true);
  }
  // The timed rebuilds come back to the same copies.
  if (!fillChecked(state, "area fill again", result(), before))
    return;
  state.counters["copies"] = double(fill->placements().size());
  state.SetLabel("1,000 m2, 1 m grid, two items");
}
BENCHMARK(BM_AreaFillRebuild)->Unit(benchmark::kMillisecond)->Iterations(6);

// A 200 m avenue: trees every 8 m on both sides 4 m off the guide and
// shrubs every 0.5 m along it; the shrubs' spacing changed at each rebuild.
void BM_LinearFillRebuild(benchmark::State& state)
{
  kvnBenchBuildingScene* scene = bldTheScene();
  if (!scene)
  {
    state.SkipWithError("the terrain module did not load");
    return;
  }
  OdDbDatabasePtr pDb = scene->drawing(OdDb::kUnitsMeters);
  fillLibraryBlock(pDb, "Tree");
  fillLibraryBlock(pDb, "Shrub");
  OdGePoint3dArray guide;
  for (int i = 0; i <= 20; ++i)
    guide.append(OdGePoint3d(10.0 * i, 6.0 * std::sin(0.3 * i), 0.0));
  kvnDbLinearFillPtr fill = kvnDbLinearFill::createObject();
  kvnDbXSpline::fromPassingPoints(guide, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(fill.get()));
  fill->setDatabaseDefaults(pDb);
  fill->resetUnitTransform(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(fill);
  LinearFillPathList paths(2);
  paths[0].position = kPathLeftRight;
  paths[0].distance = 4.0;
  paths[0].items = {fillItem("Tree", 8.0)};
  paths[1].position = kPathCenter;
  paths[1].items = {fillItem("Shrub", 0.5)};
  fill->setPaths(paths, true);
  auto result = [&]() {
    fillResult r;
    fillAdd(r, fill->placementsOf(0));
    fillAdd(r, fill->placementsOf(1));
    return r;
  };
  const fillResult before = result();
  if (!fillChecked(state, "linear fill", {before.copies, 0.0, 0.0}, {456, 0.0, 0.0}))
    return;
  bool wider = false;
  fillTimeAgainstFloor(
    state,
    [&]() {
      paths[1].items[0].distance = wider ? 0.5 : 0.55;
      wider = !wider;
      fill->setPaths(paths, true);
    },
    [&]() { return std::vector<const FillPlacementList*>{&fill->placementsOf(0), &fill->placementsOf(1)}; });
  if (wider)
  {
    paths[1].items[0].distance = 0.5;
    fill->setPaths(paths, true);
  }
  if (!fillChecked(state, "linear fill again", result(), before))
    return;
  state.counters["copies"] = double(before.copies);
  state.SetLabel("200 m, trees both sides, shrubs along");
}
BENCHMARK(BM_LinearFillRebuild)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace


// ---- lawn ----

namespace {

// A lawn of about 150 m2: a disc of 64 vertices, 7 m across the radius.
OdDbPolylinePtr lawnDisc()
{
  OdDbPolylinePtr pl = OdDbPolyline::createObject();
  const double pi = 3.14159265358979323846;
  for (unsigned i = 0; i < 64; ++i)
    pl->addVertexAt(i, OdGePoint2d(7.0 * std::cos(2 * pi * i / 64), 7.0 * std::sin(2 * pi * i / 64)));
  pl->setClosed(true);
  return pl;
}

// 2 x 25 m rolls along y, the Optimized layout.
kvnDbLawnPtr discLawnIn(OdDbDatabase* db)
{
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  lawn->setWidth(2.0);
  lawn->setLength(25.0);
  lawn->setAngle(0.0);
  lawn->setAlgId(0);
  lawn->setExtraLength(0.0);
  lawn->setMinLength(0.0);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(lawn);
  lawn->setSourceEntity(OdDbEntityPtr(lawnDisc().get()));
  lawn->updateResults();
  return lawn;
}

// The figures of a layout: the report's rows, then the pieces and rolls.
std::vector<double> lawnFigures(const kvnDbLawn& lawn)
{
  double pieces = 0.0, used = 0.0, faceArea = 0.0;
  for (const kvnDbLawn::Roll& roll : lawn.rolls())
  {
    pieces += double(roll.pieces.size());
    used += roll.usedLength;
  }
  for (const TopoDS_Face& face : lawn.resultFaces())
    faceArea += ocShapeArea(face);
  return {double(lawn.getCountRolls()), lawn.getLawnArea(), lawn.getLawnPerimeter(), lawn.getTapeLength(),
          lawn.getPGJTapeLength(), lawn.getGlueWeight(), double(lawn.getStaplePiece()), lawn.getSandWeight(),
          lawn.getAntiWeedArea(), lawn.getEdgingLength(), pieces, used, double(lawn.resultFaces().size()), faceArea,
          double(lawn.resultCurves().size())};
}

// The faces' area is the pieces in place (the lawn's area, 153.69) and the
// same pieces on the roll sheet, which is drawn no larger than the contour.
const std::vector<double> kLandedLawn = {5, 153.690876037, 43.9646361974, 116.481710656, 72.5170744589,
                                          29.1204276641, 3, 7684.54380184, 161.375419839, 46.1628680072,
                                          7, 86.5170744589, 14, 196.051923744, 181};

// With the console loaded, only a drawing the console has open lays out its
// shapes: the lawn is made in one of the scene's drawings when the scene runs.
OdDbDatabasePtr lawnDrawing()
{
  if (kvnBenchBuildingScene* scene = bldTheScene())
    return scene->drawing(OdDb::kUnitsMeters);
  return siteObjectDrawing();
}

bool lawnMatchesLanded(benchmark::State& state, const kvnDbLawn& lawn)
{
  const std::vector<double> f = lawnFigures(lawn);
  std::printf("lawn:");
  for (double v : f)
    std::printf(" %.12g", v);
  std::printf("\n");
  bool same = f.size() == kLandedLawn.size();
  for (size_t i = 0; same && i < f.size(); ++i)
    same = std::fabs(f[i] - kLandedLawn[i]) <= 1e-6 * std::fabs(kLandedLawn[i]);
  if (!same)
    state.SkipWithError(("the lawn differs from the landed build: " + lawn.lastReport().toQString().toStdString()).c_str());
  return same;
}

void BM_LawnRebuild(benchmark::State& state)
{
  OdDbDatabasePtr db = lawnDrawing();
  kvnDbLawnPtr lawn = discLawnIn(db);
  if (!lawnMatchesLanded(state, *lawn))
    return;
  for (auto _ : state)
  {
    lawn->invalidateResults(false);
    lawn->updateResults();
  }
  if (!lawnMatchesLanded(state, *lawn))
    return;
  state.counters["faces"] = double(lawn->resultFaces().size());
  lawn->erase();
}
BENCHMARK(BM_LawnRebuild)->Unit(benchmark::kMillisecond);

// The lawn's faces, its pieces and its roll sheet, meshed at 1 cm.
void BM_LawnFloor(benchmark::State& state)
{
  OdDbDatabasePtr db = lawnDrawing();
  kvnDbLawnPtr lawn = discLawnIn(db);
  const std::vector<TopoDS_Shape> shapes(lawn->resultFaces().begin(), lawn->resultFaces().end());
  kvnBenchTimeMeshFloor(state, shapes, 0.01);
  lawn->erase();
}
BENCHMARK(BM_LawnFloor)->Unit(benchmark::kMillisecond);

} // namespace

// ---- parametric solids ----

namespace {

// A cone 3 m high, 2 m across its base radius and 0.5 m across its top.
kvnDbConePtr coneIn(OdDbDatabase* db)
{
  kvnDbConePtr cone = kvnDbCone::createObject();
  cone->setDatabaseDefaults(db);
  cone->resetUnits(db);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(cone);
  cone->setParams(3.0, 0.5, 2.0, true);
  return cone;
}

const std::vector<double> kLandedCone = {8708, 39.6904291264, 16.4862207439};

void BM_ConeRebuild(benchmark::State& state)
{
  OdDbDatabasePtr db = siteObjectDrawing();
  kvnDbConePtr cone = coneIn(db);
  if (!loftedMatches(state, "cone", loftedFigures(cone->meshManager(), CBillOfMaterials()), kLandedCone))
    return;
  for (auto _ : state)
    cone->Build(true);
  loftedMatches(state, "cone", loftedFigures(cone->meshManager(), CBillOfMaterials()), kLandedCone);
  cone->erase(true);
}
BENCHMARK(BM_ConeRebuild)->Unit(benchmark::kMillisecond);

// The cone's solid at its 3 mm and its angle.
void BM_ConeFloor(benchmark::State& state)
{
  OdDbDatabasePtr db = siteObjectDrawing();
  const std::vector<TopoDS_Shape> shapes = {
    BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0, 0.5, 3.0).Shape()};
  kvnBenchTimeMeshFloor(state, shapes, kvnDbCone::linearDeflection(db), kvnDbCone::kAngularDeflection);
}
BENCHMARK(BM_ConeFloor)->Unit(benchmark::kMillisecond);

} // namespace

// ---- placed objects ----

#include "kvnDbPlaceObjectOnSurface.h"

namespace {

// A hundred benches placed on the drawing, each moved by 0.5 m and back at
// every rebuild, as a drag of the selection does; the floor writes the same
// transforms into a hundred plain block references.
void BM_PlacedObjectsMove(benchmark::State& state)
{
  kvnBenchBuildingScene* scene = bldTheScene();
  if (!scene)
  {
    state.SkipWithError("the terrain module did not load");
    return;
  }
  OdDbDatabasePtr pDb = scene->drawing(OdDb::kUnitsMeters);
  const OdDbObjectId blockId = kvnBenchBuildingScene::addWindowBlock(pDb, false);
  std::vector<OdDbObjectId> placed, plain;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < 100; ++i)
  {
    const OdGePoint3d at(3.0 * (i % 10), 3.0 * (i / 10), 0.0);
    const OdDbObjectId id = kvnBenchBuildingScene::addPlacedAt(pDb, at, OdGeVector3d::kZAxis);
    kvnDbPlaceObjectOnSurface::cast(id.safeOpenObject(OdDb::kForWrite))->setBlockTableRecord(blockId);
    placed.push_back(id);
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setDatabaseDefaults(pDb);
    reference->setBlockTableRecord(blockId);
    plain.push_back(space->appendOdDbEntity(reference));
  }
  auto sum = [&]() {
    double x = 0.0;
    for (const OdDbObjectId& id : placed)
      x += OdDbBlockReference::cast(id.safeOpenObject())->position().x;
    return x;
  };
  const double before = sum();
  if (!bldNear(before, 1350.0))
  {
    state.SkipWithError(("the objects are not where they were placed: " + std::to_string(before)).c_str());
    return;
  }
  bool moved = false;
  timeAgainstFloor(
    state,
    [&]() {
      const double dx = moved ? 0.0 : 0.5;
      moved = !moved;
      for (int i = 0; i < 100; ++i)
      {
        kvnDbPlaceObjectOnSurfacePtr object =
          kvnDbPlaceObjectOnSurface::cast(placed[size_t(i)].safeOpenObject(OdDb::kForWrite));
        object->setInsertPoint(OdGePoint3d(3.0 * (i % 10) + dx, 3.0 * (i / 10), 0.0), OdGeVector3d::kZAxis, true);
      }
    },
    [&]() {
      std::vector<OdGeMatrix3d> transforms;
      for (const OdDbObjectId& id : placed)
        transforms.push_back(OdDbBlockReference::cast(id.safeOpenObject())->blockTransform());
      return transforms;
    },
    [&](const std::vector<OdGeMatrix3d>& transforms) {
      for (size_t i = 0; i < plain.size(); ++i)
        OdDbBlockReference::cast(plain[i].safeOpenObject(OdDb::kForWrite))->setBlockTransform(transforms[i]);
    });
  const double expected = moved ? before + 50.0 : before;
  if (!bldNear(sum(), expected))
    state.SkipWithError("the moved objects are not where they were moved to");
  state.SetLabel("100 objects on the ground");
}
BENCHMARK(BM_PlacedObjectsMove)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace


BENCHMARK_MAIN();
