// Pool builds: one outline built in each build mode (the draft and medium
// modes trade accuracy for speed), a move of a built pool against a rebuild
// (a move at unit scale keeps the meshes), and the build's growth with the
// number of outline vertices, the edge features against a plain build, and
// one curved pool in a metre and in a millimetre drawing; the bottom solids
// assembled against the healed prisms, the free-form build's growth with its
// bottom, a dense free-form outline in the medium and the final build, and the
// filed inner solid as text against the binary form.
#include "TMeshConversions.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbSwimPool.h"
#include "kvnDbXSpline.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCTextureManager.h"
#include "kvnSwimPoolBottom.h"
#include "kvnTexturedFaces.h"

#include "OdDbServicesTestUtils.h"
#include "kvnBenchPool.h"
#include "kvnBenchSiteDrawing.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdGeMatrix3d.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <GProp_GProps.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

OdDbDatabasePtr poolDrawing()
{
  return kvnBenchSiteDrawing<kvnDbXSpline, kvnDbPolyMesh, kvnDbPolyShapeBase, kvnDbPolyShape, kvnDbSwimPool>();
}

// A regular polygon of the given vertex count, 12 m across.
OdDbPolylinePtr polygon(int vertices)
{
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  for (int i = 0; i < vertices; ++i)
  {
    const double a = 2.0 * M_PI * i / vertices;
    p->addVertexAt(unsigned(i), OdGePoint2d(6.0 * std::cos(a), 6.0 * std::sin(a)));
  }
  p->setClosed(true);
  return p;
}

kvnDbSwimPoolPtr poolIn(OdDbDatabase* db, int vertices, int mode) { return kvnBenchPoolOver(db, polygon(vertices), mode); }

// What a build leaves: its meshes, their triangles, the inner solid's volume.
struct PoolResult
{
  int meshes = 0;
  double triangles = 0.0;
  double innerVolume = 0.0;
};

PoolResult poolResult(const kvnDbSwimPool* pool)
{
  PoolResult r;
  r.meshes = pool->meshes().getMeshCount();
  for (int i = 0; i < r.meshes; ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (pool->meshes().getMeshAt(i, mesh) && !mesh.isNull())
      r.triangles += double(mesh->getFaces().size());
  }
  TopoDS_Shape inner;
  pool->getInnerSolid(inner);
  if (!inner.IsNull())
  {
    GProp_GProps props;
    BRepGProp::VolumeProperties(inner, props);
    r.innerVolume = std::fabs(props.Mass());
  }
  return r;
}

// After the timed loop: the last build must have made meshes, and the same
// result as the same pool made anew and built once, untimed.
template <class Make>
bool poolChecked(benchmark::State& state, const kvnDbSwimPool* timed, Make make)
{
  const PoolResult got = poolResult(timed);
  kvnDbSwimPoolPtr fresh = make();
  fresh->build(true);
  const PoolResult want = poolResult(fresh);
  fresh->erase(true);
  const bool same = got.meshes > 0 && got.triangles > 0 && got.meshes == want.meshes &&
                    got.triangles == want.triangles &&
                    std::fabs(got.innerVolume - want.innerVolume) <= 1e-6 * std::max(1.0, want.innerVolume);
  if (!same)
    state.SkipWithError(("the build gave " + std::to_string(got.meshes) + " meshes, " +
                         std::to_string(got.triangles) + " triangles, inner " + std::to_string(got.innerVolume) +
                         " m3 for " + std::to_string(want.meshes) + ", " + std::to_string(want.triangles) + ", " +
                         std::to_string(want.innerVolume)).c_str());
  return same;
}

// The pool made once, built in the timed loop and checked after it; null when
// the check failed.
template <class Make>
kvnDbSwimPoolPtr timedBuilds(benchmark::State& state, Make make)
{
  kvnDbSwimPoolPtr pool = make();
  for (auto _ : state)
    pool->build(true);
  return poolChecked(state, pool, make) ? pool : kvnDbSwimPoolPtr();
}

void BM_PoolBuildMode(benchmark::State& state)
{
  OdDbDatabasePtr db = poolDrawing();
  const auto make = [&]() { return poolIn(db, 8, int(state.range(0))); };
  kvnDbSwimPoolPtr pool = timedBuilds(state, make);
  if (pool.isNull())
    return;
  state.counters["meshes"] = pool->meshes().getMeshCount();
}
BENCHMARK(BM_PoolBuildMode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PoolMoveBuilt(benchmark::State& state)
{
  OdDbDatabasePtr db = poolDrawing();
  kvnDbSwimPoolPtr pool = poolIn(db, 8, 1);
  pool->build(true);
  const PoolResult built = poolResult(pool);
  OdGeExtents3d before;
  pool->getGeomExtents(before);
  int moves = 0;
  for (auto _ : state)
  {
    pool->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0.5, 0.0, 0.0)));
    ++moves;
  }
  state.counters["rebuild asked"] = pool->needsRebuild() ? 1 : 0;
  // The moved pool keeps its meshes and stands where the moves took it.
  OdGeExtents3d after;
  pool->getGeomExtents(after);
  const PoolResult moved = poolResult(pool);
  if (built.meshes == 0 || moved.meshes != built.meshes || moved.triangles != built.triangles ||
      std::fabs(after.minPoint().x - before.minPoint().x - 0.5 * moves) > 1e-6)
    state.SkipWithError("the moved pool lost its meshes or is not where it was moved to");
}
BENCHMARK(BM_PoolMoveBuilt)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PoolBuildVertices(benchmark::State& state)
{
  OdDbDatabasePtr db = poolDrawing();
  const auto make = [&]() { return poolIn(db, int(state.range(0)), 1); };
  timedBuilds(state, make);
}
BENCHMARK(BM_PoolBuildVertices)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3);

// The medium build of the octagon without edges (0) and with a glass edge, a
// safety step and an attached basin on three of its sides (1).
void BM_PoolBuildEdges(benchmark::State& state)
{
  OdDbDatabasePtr db = poolDrawing();
  const auto make = [&]() {
    kvnDbSwimPoolPtr pool = poolIn(db, 8, 1);
    if (state.range(0) == 1)
    {
      const double side = 12.0 * std::sin(M_PI / 8.0);
      OdArray<SSwimPoolEdge> edges;
      for (int kind : { int(SWIMPOOL_EDGE_GLASS), int(SWIMPOOL_EDGE_SAFETY_STEP), int(SWIMPOOL_EDGE_POOL) })
      {
        SSwimPoolEdge e;
        e.EdgeType = kind;
        e.StartParam = (2 * edges.size() + 0.2) * side;
        e.EndParam = (2 * edges.size() + 0.8) * side;
        edges.append(e);
      }
      pool->setEdges(edges, true, false);
    }
    return pool;
  };
  kvnDbSwimPoolPtr pool = timedBuilds(state, make);
  if (pool.isNull())
    return;
  state.counters["meshes"] = pool->meshes().getMeshCount();
}
BENCHMARK(BM_PoolBuildEdges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// An 8 x 4 m outline with its long sides bowed out, the rounded infinity
// coping, the medium build, in metres (0) and in millimetres (1).
void BM_PoolBuildCurvedUnits(benchmark::State& state)
{
  const bool millimetres = state.range(0) == 1;
  const double scale = millimetres ? 1000.0 : 1.0;
  OdDbDatabasePtr db = poolDrawing();
  if (millimetres)
    db->setINSUNITS(OdDb::kUnitsMillimeters);
  const auto make = [&]() {
    OdDbPolylinePtr outline = OdDbPolyline::createObject();
    outline->addVertexAt(0, OdGePoint2d(0, 0), 0.25);
    outline->addVertexAt(1, OdGePoint2d(8 * scale, 0));
    outline->addVertexAt(2, OdGePoint2d(8 * scale, 4 * scale), 0.25);
    outline->addVertexAt(3, OdGePoint2d(0, 4 * scale));
    outline->setClosed(true);
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(pool);
    pool->resetUnitTransform(db);
    SSwimPoolParameters p = pool->getParameters();
    p.BuildMode = SWIMPOOL_BUILD_MEDIUM;
    p.CopingType = SWIMPOOL_BORDER_INFINITY_ROUNDED;
    if (millimetres)
    {
      kvnFieldEntityUnitTransform toDrawing;
      toDrawing.initConvertFrom(db, OdDb::kUnitsMeters);
      p.convertUnits(toDrawing);
    }
    pool->setParameters(p);
    pool->setCurve(OdDbCurvePtr(outline));
    return pool;
  };
  kvnDbSwimPoolPtr pool = timedBuilds(state, make);
  if (pool.isNull())
    return;
  double faces = 0;
  for (int i = 0; i < pool->meshes().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (pool->meshes().getMeshAt(i, mesh) && !mesh.isNull())
      faces += double(mesh->getFaces().size());
  }
  state.counters["meshes"] = pool->meshes().getMeshCount();
  state.counters["faces"] = faces;
}
BENCHMARK(BM_PoolBuildCurvedUnits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

double volumeOf(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return std::fabs(props.Mass());
}

int faceCount(const TopoDS_Shape& shape)
{
  int n = 0;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
    ++n;
  return n;
}

// A bottom of about the given number of triangles: a ring 12 m across whose
// depth waves along it around a deeper hopper ring, triangulated as the build
// triangulates, coplanar faces merged.
struct Bottom
{
  TopoDS_Shape shape;
  int triangles = 0;
};

const Bottom& bottomOf(int triangles)
{
  static std::map<int, Bottom> made;
  auto it = made.find(triangles);
  if (it != made.end())
    return it->second;
  const auto ringOf = [](int n, double radius, double depth, double wave) {
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < n; ++i)
    {
      const double a = 2.0 * M_PI * i / n;
      polygon.Add(gp_Pnt(radius * std::cos(a), radius * std::sin(a),
                         -depth - wave * (std::sin(3 * a) + 0.4 * std::cos(7 * a))));
    }
    polygon.Close();
    return polygon.Wire();
  };
  const int hopper = 12;
  const std::vector<TopoDS_Wire> constraints = { ringOf(hopper, 1.5, 2.6, 0.05) };
  const TopoDS_Shape triangulated =
    triangulateRing(ringOf(std::max(8, triangles - 2 * hopper + 2), 6.0, 1.6, 0.4), 0.0, 0.0, &constraints, false);
  ShapeUpgrade_UnifySameDomain unify(triangulated, true, true, false);
  unify.Build();
  Bottom& b = made[triangles];
  b.shape = unify.Shape();
  b.triangles = faceCount(triangulated);
  return b;
}

// The bottom stage: the slab and the inner solid with the slab's groups and
// the water volume, healed prisms with the cut (0) against the assembled
// solids with the measured volume (1); the volumes of one against the other.
void BM_PoolBottomStage(benchmark::State& state)
{
  const Bottom& bottom = bottomOf(int(state.range(0)));
  const bool assembled = state.range(1) == 1;
  SSwimPoolBottomInput in;
  in.bottom = bottom.shape;
  in.up = gp_Vec(0, 0, 1);
  in.thickness = 0.2;
  in.height = 3.3;
  in.waterOrigin = gp_Pnt(0, 0, -0.1);
  // A build makes its solids while the previous build's are still held and
  // lets those go after it: each pass here keeps its results until the
  // passes end, so that no pass frees or reuses another one's.
  std::vector<SSwimPoolBottomSolids> made;
  std::vector<std::unique_ptr<kvnOCTextureManager>> groups;
  made.reserve(size_t(state.max_iterations));
  groups.reserve(size_t(state.max_iterations));
  for (auto _ : state)
  {
    made.emplace_back();
    groups.emplace_back(new kvnOCTextureManager);
    if (assembled)
      swimPoolBottomSolids(in, groups.back().get(), made.back());
    else
      swimPoolBottomSolidsHealed(in, groups.back().get(), made.back());
    benchmark::ClobberMemory();
  }
  const SSwimPoolBottomSolids out = made.back();
  made.clear();
  groups.clear();
  // The healed form's solids of each bottom, kept for the assembled run's
  // comparison when both ran in one process.
  static std::map<int, SSwimPoolBottomSolids> healed;
  if (!assembled)
    healed[int(state.range(0))] = out;
  state.counters["triangles"] = bottom.triangles;
  state.counters["bottom faces"] = faceCount(bottom.shape);
  const auto other = healed.find(int(state.range(0)));
  if (assembled && other != healed.end())
  {
    const auto rel = [](double a, double b) { return std::fabs(a - b) / std::max(1e-12, std::fabs(b)); };
    state.counters["slab vol rel diff"] = rel(volumeOf(out.slab), volumeOf(other->second.slab));
    state.counters["inner vol rel diff"] = rel(volumeOf(out.inner), volumeOf(other->second.inner));
    state.counters["water vol rel diff"] = rel(out.waterVolume, other->second.waterVolume);
  }
  state.counters["water m3"] = out.waterVolume;
  state.counters["slab m3"] = volumeOf(out.slab);
  state.counters["inner m3"] = volumeOf(out.inner);
  state.counters["water cut"] = out.waterCut ? 1 : 0;
  const bool valid = !out.slab.IsNull() && !out.inner.IsNull() && BRepCheck_Analyzer(out.slab).IsValid() &&
                     BRepCheck_Analyzer(out.inner).IsValid();
  state.counters["valid"] = valid ? 1 : 0;
  // The last pass's solids are valid, hold water, and the assembled form
  // gives the healed form's volumes.
  bool same = valid && out.waterVolume > 0.0;
  if (same && assembled && other != healed.end())
  {
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-3 * std::max(1e-12, std::fabs(b)); };
    same = near(volumeOf(out.slab), volumeOf(other->second.slab)) &&
           near(volumeOf(out.inner), volumeOf(other->second.inner)) &&
           near(out.waterVolume, other->second.waterVolume);
  }
  if (!same)
    state.SkipWithError("the bottom's solids are not valid or differ from the healed form's");
}
BENCHMARK(BM_PoolBottomStage)
  ->ArgsProduct({ { 200, 800, 3200 }, { 0 } })
  ->ArgNames({ "triangles", "assembled" })
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);
BENCHMARK(BM_PoolBottomStage)
  ->ArgsProduct({ { 200, 800, 3200 }, { 1 } })
  ->ArgNames({ "triangles", "assembled" })
  ->Unit(benchmark::kMillisecond)
  ->Iterations(5);

// A free-form outline of the given vertex count (a wavy ring about 12 m
// across, its depths waving along it) with a hopper. The bottom's triangles
// follow the depth wire's segments, not the vertex count: a side whose
// depths bend it is sampled into several (about five a side at 200
// vertices), a short one stays one segment (800 vertices).
kvnDbSwimPoolPtr freeFormPool(OdDbDatabase* db, int vertices, int mode, int hopperVertices = 8)
{
  OdDbPolylinePtr outline = OdDbPolyline::createObject();
  for (int i = 0; i < vertices; ++i)
  {
    const double a = 2.0 * M_PI * i / vertices;
    const double r = 6.0 + 0.8 * std::sin(5 * a);
    outline->addVertexAt(unsigned(i), OdGePoint2d(r * std::cos(a), r * std::sin(a)));
  }
  outline->setClosed(true);
  kvnDbSwimPoolPtr pool = kvnBenchPoolOver(db, outline, mode);
  OdGeDoubleArray depths;
  for (int i = 0; i < vertices; ++i)
  {
    const double a = 2.0 * M_PI * i / vertices;
    depths.append(1.5 + 0.4 * std::sin(3 * a) + 0.15 * std::cos(11 * a));
  }
  pool->setDepths(depths, false);
  OdGePoint3dArray hopperPoints;
  for (int i = 0; i < hopperVertices; ++i)
  {
    const double a = 2.0 * M_PI * i / hopperVertices;
    hopperPoints.append(OdGePoint3d(1.5 * std::cos(a), 1.5 * std::sin(a), 0.0));
  }
  hopperPoints.append(hopperPoints.first());
  pool->setHopper(OdDbCurvePtr(kvnDbXSpline::fromPassingPoints(hopperPoints, kvnOdDbSplineStaticEx::Sharp)), 2.6);
  return pool;
}

int bottomFaces(const kvnDbSwimPool* pool)
{
  std::shared_ptr<kvnOCTextureManager> bottom = pool->edgeTextureManager(2);
  std::shared_ptr<kvnTexturedFaces> base;
  if (!bottom || !bottom->getTexturedFaces(0, base) || !base)
    return 0;
  return base->nbFaces();
}

// The faces of all groups of one of the build's managers: 0 when the part
// was not built.
int managerFaces(const kvnDbSwimPool* pool, int slot)
{
  std::shared_ptr<kvnOCTextureManager> manager = pool->edgeTextureManager(slot);
  int faces = 0;
  for (int g = 0; manager && g < manager->nbTexturedFaces(); ++g)
  {
    std::shared_ptr<kvnTexturedFaces> group;
    if (manager->getTexturedFaces(g, group) && group)
      faces += group->nbFaces();
  }
  return faces;
}

// The whole free-form build in the final mode with outlines of 200 and 800
// vertices (their bottoms' faces and the wall's, coping's and footing's
// faces counted).
void BM_PoolBuildFreeFormFinal(benchmark::State& state)
{
  OdDbDatabasePtr db = poolDrawing();
  const auto make = [&]() { return freeFormPool(db, int(state.range(0)), SWIMPOOL_BUILD_FINAL); };
  kvnDbSwimPoolPtr pool = timedBuilds(state, make);
  if (pool.isNull())
    return;
  state.counters["bottom faces"] = bottomFaces(pool);
  state.counters["meshes"] = pool->meshes().getMeshCount();
  TopoDS_Shape inner;
  pool->getInnerSolid(inner);
  state.counters["inner faces"] = faceCount(inner);
  state.counters["wall faces"] = managerFaces(pool, 0);
  state.counters["coping faces"] = managerFaces(pool, 3);
  state.counters["footing faces"] = managerFaces(pool, 4);
}
BENCHMARK(BM_PoolBuildFreeFormFinal)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(1);

// The free-form outline of 800 and 3200 vertices in the medium build and in
// the final build, side by side in one run.
void BM_PoolBuildFreeFormModes(benchmark::State& state)
{
  OdDbDatabasePtr db = poolDrawing();
  const auto make = [&]() { return freeFormPool(db, int(state.range(0)), int(state.range(1))); };
  kvnDbSwimPoolPtr pool = timedBuilds(state, make);
  if (pool.isNull())
    return;
  state.counters["meshes"] = pool->meshes().getMeshCount();
  state.counters["wall faces"] = managerFaces(pool, 0);
  state.counters["coping faces"] = managerFaces(pool, 3);
  state.counters["footing faces"] = managerFaces(pool, 4);
}
BENCHMARK(BM_PoolBuildFreeFormModes)
  ->ArgsProduct({ { 800, 3200 }, { SWIMPOOL_BUILD_MEDIUM, SWIMPOOL_BUILD_FINAL } })
  ->ArgNames({ "vertices", "mode" })
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);

// The final build of the 200-vertex outline with hoppers of 8 and 1100
// vertices: the outline stays, the bottom's faces grow.
void BM_PoolBuildFreeFormBottom(benchmark::State& state)
{
  OdDbDatabasePtr db = poolDrawing();
  const auto make = [&]() { return freeFormPool(db, 200, SWIMPOOL_BUILD_FINAL, int(state.range(0))); };
  kvnDbSwimPoolPtr pool = timedBuilds(state, make);
  if (pool.isNull())
    return;
  state.counters["bottom faces"] = bottomFaces(pool);
  state.counters["meshes"] = pool->meshes().getMeshCount();
}
BENCHMARK(BM_PoolBuildFreeFormBottom)->Arg(8)->Arg(1100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The filed inner solid of the free-form pool of the given vertex count:
// the filer's text form (0) against the binary form (1), written and read
// back; the size in bytes and the time of each half.
void BM_PoolInnerSolidFiling(benchmark::State& state)
{
  static std::map<int, TopoDS_Shape> solids;
  TopoDS_Shape& inner = solids[int(state.range(0))];
  if (inner.IsNull())
  {
    OdDbDatabasePtr db = poolDrawing();
    kvnDbSwimPoolPtr pool = freeFormPool(db, int(state.range(0)), SWIMPOOL_BUILD_FINAL);
    pool->build(true);
    pool->getInnerSolid(inner);
  }
  const bool binary = state.range(1) == 1;
  double bytes = 0.0, writeMs = 0.0, readMs = 0.0;
  TopoDS_Shape last;
  for (auto _ : state)
  {
    const auto t0 = std::chrono::steady_clock::now();
    std::stringstream out;
    if (binary)
      BinTools::Write(inner, out);
    else
      BRepTools::Write(inner, out);
    const std::string data = out.str();
    const auto t1 = std::chrono::steady_clock::now();
    std::istringstream in(data);
    TopoDS_Shape back;
    if (binary)
      BinTools::Read(back, in);
    else
    {
      BRep_Builder builder;
      BRepTools::Read(back, in, builder);
    }
    const auto t2 = std::chrono::steady_clock::now();
    bytes = double(data.size());
    writeMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    readMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    benchmark::DoNotOptimize(back);
    last = back;
  }
  // The solid read back has the written one's faces and volume.
  if (last.IsNull() || faceCount(last) != faceCount(inner) ||
      std::fabs(volumeOf(last) - volumeOf(inner)) > 1e-9 * std::max(1.0, volumeOf(inner)))
    state.SkipWithError("the solid read back is not the one written");
  state.counters["faces"] = faceCount(inner);
  state.counters["bytes"] = bytes;
  state.counters["write ms"] = writeMs;
  state.counters["read ms"] = readMs;
}
BENCHMARK(BM_PoolInnerSolidFiling)
  ->ArgsProduct({ { 200 }, { 0, 1 } })
  ->ArgNames({ "vertices", "binary" })
  ->Unit(benchmark::kMillisecond)
  ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
