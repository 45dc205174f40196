// Surface picks at cursor rate: one line against a terrain mesh of about 20 000,
// 180 000 and 1 000 000 triangles (a jittered wavy grid, fixed seed), through
// the mesh's face index against the test of every face over the same mesh.
// Before anything is timed, the two answers (result, face marker, point,
// normal) are compared over a set of lines; the index build is reported apart,
// and so is a cursor move on the largest terrain as the place command's tracker
// makes it (a pick from above, then one along the surface normal to settle the
// object's foot).
#include "kvnBenchDbRuntime.h"
#include "kvnBenchWavyMesh.h"
#include "kvnDbPolyMesh.h"
#include "kvnPolyMeshRayIndex.h"

#include "OdDbDatabase.h"
#include "OdGeLine3d.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

namespace {

void runtime() { kvnBenchDbRuntime<kvnDbPolyMesh>(); }

double sideOf(int triangles) { return benchWavySide(triangles); }

kvnDbPolyMeshPtr makeTerrain(int triangles)
{
  kvnDbPolyMeshPtr mesh = benchWavyMesh(triangles);
  if (mesh.isNull())
  {
    std::fprintf(stderr, "placed_object_pick: the terrain of %d triangles did not build\n", triangles);
    std::exit(1);
  }
  return mesh;
}

// The cursor's lines: from a camera above and aside, towards points spread over the terrain.
std::vector<OdGeLine3d> cursorLines(int triangles, int count, unsigned int seed)
{
  const double side = sideOf(triangles);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> where(-0.05 * side, 1.05 * side);
  const OdGePoint3d eye(side / 2.0, -side / 3.0, side / 2.0);
  std::vector<OdGeLine3d> lines;
  for (int i = 0; i < count; ++i)
  {
    const OdGePoint3d target(where(random), where(random), 0.0);
    lines.emplace_back(eye, target - eye);
  }
  return lines;
}

const kvnDbPolyMesh& terrain(int triangles)
{
  static std::map<int, kvnDbPolyMeshPtr> made;
  kvnDbPolyMeshPtr& m = made[triangles];
  if (m.isNull())
  {
    runtime();
    m = makeTerrain(triangles);
    // Both answers must agree before a time counts.
    int hits = 0;
    for (const OdGeLine3d& line : cursorLines(triangles, 200, 7))
    {
      int fullMarker = -1, fastMarker = -1;
      OdGePoint3d fullPoint, fastPoint;
      OdGeVector3d fullNormal, fastNormal;
      const OdResult full =
        m->rayIntersect(line, OdGeMatrix3d::kIdentity, fullMarker, fullPoint, &fullNormal, false);
      const OdResult fast = m->rayIntersect(line, OdGeMatrix3d::kIdentity, fastMarker, fastPoint, &fastNormal, true);
      if (full != fast || (full == eOk && (fullMarker != fastMarker || fullPoint != fastPoint ||
                                           fullNormal != fastNormal)))
      {
        std::fprintf(stderr, "placed_object_pick: the answers differ at %d triangles\n", triangles);
        std::exit(1);
      }
      hits += full == eOk;
    }
    std::fprintf(stderr, "placed_object_pick: %u faces, 200 lines, %d hits, answers equal\n",
                 m->getFaces().size(), hits);
  }
  return *m;
}

void pickLoop(benchmark::State& state, bool indexed)
{
  const int triangles = static_cast<int>(state.range(0));
  const kvnDbPolyMesh& mesh = terrain(triangles);
  const std::vector<OdGeLine3d> lines = cursorLines(triangles, 64, 99);
  std::size_t i = 0;
  long long hits = 0;
  int marker = 0;
  OdGePoint3d point;
  OdResult last = eOk;
  for (auto _ : state)
  {
    OdGeVector3d normal;
    last = mesh.rayIntersect(lines[i++ % lines.size()], OdGeMatrix3d::kIdentity, marker, point, &normal, indexed);
    benchmark::DoNotOptimize(last);
    hits += last == eOk;
  }
  // Most lines meet the terrain; the last answer is the other search's.
  int otherMarker = -1;
  OdGePoint3d otherPoint;
  OdGeVector3d otherNormal;
  const OdResult other = mesh.rayIntersect(lines[(i - 1) % lines.size()], OdGeMatrix3d::kIdentity, otherMarker,
                                           otherPoint, &otherNormal, !indexed);
  kvnBenchCheck(state, hits > 0, "no line met the terrain");
  kvnBenchCheck(state, last == other && (last != eOk || (marker == otherMarker && point == otherPoint)),
                "the last pick differs from the other search's");
}

void BM_PickEveryFace(benchmark::State& state) { pickLoop(state, false); }
void BM_PickIndexed(benchmark::State& state) { pickLoop(state, true); }

void BM_IndexBuild(benchmark::State& state)
{
  const kvnDbPolyMesh& mesh = terrain(static_cast<int>(state.range(0)));
  long long faces = 0;
  for (auto _ : state)
  {
    kvnPolyMeshRayIndex index(mesh.getVertices(), mesh.getFaces());
    benchmark::DoNotOptimize(index.faceCount());
    faces = (long long)index.faceCount();
  }
  kvnBenchExpect(state, "faces indexed", faces, (long long)mesh.getFaces().size());
}

// One cursor move of the tracker: the pick from the view, then the pick down
// the surface normal from just above the hit that puts the object's foot.
void cursorMove(benchmark::State& state, bool indexed)
{
  const int triangles = static_cast<int>(state.range(0));
  const kvnDbPolyMesh& mesh = terrain(triangles);
  const std::vector<OdGeLine3d> lines = cursorLines(triangles, 64, 5);
  std::size_t i = 0;
  long long moves = 0, feet = 0;
  double worst = 0.0;
  for (auto _ : state)
  {
    int marker = 0;
    OdGePoint3d point;
    OdGeVector3d normal;
    if (mesh.rayIntersect(lines[i++ % lines.size()], OdGeMatrix3d::kIdentity, marker, point, &normal, indexed) ==
        eOk)
    {
      const OdGePoint3d hit = point;
      const OdGeLine3d foot(point + normal, -normal);
      const OdResult down = mesh.rayIntersect(foot, OdGeMatrix3d::kIdentity, marker, point, &normal, indexed);
      benchmark::DoNotOptimize(down);
      ++moves;
      feet += down == eOk;
      worst = std::max(worst, down == eOk ? point.distanceTo(hit) : 0.0);
    }
  }
  // The foot down the normal from just above a hit is the hit itself.
  kvnBenchCheck(state, moves > 0, "no cursor line met the terrain");
  kvnBenchExpect(state, "feet found", feet, moves);
  kvnBenchCheck(state, worst < 1e-6, "a foot lies " + std::to_string(worst) + " from its hit");
}

void BM_CursorMoveEveryFace(benchmark::State& state) { cursorMove(state, false); }
void BM_CursorMoveIndexed(benchmark::State& state) { cursorMove(state, true); }

} // namespace

BENCHMARK(BM_PickEveryFace)->Arg(20000)->Arg(180000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickIndexed)->Arg(20000)->Arg(180000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexBuild)->Arg(20000)->Arg(180000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorMoveEveryFace)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMoveIndexed)->Arg(1000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
