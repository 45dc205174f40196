// The terrain queries every site object makes, each next to the plain form it
// must agree with, on one terrain of about 200000 triangles (fixed seeds):
//  - 5000 random heights through the mesh query the border answers with
//    (TMeshBuilder::zAt, what kvnDbBorder::getElevation calls) against a scan
//    of every triangle in index order with the same vertex rule;
//  - 1000 profiles through the edge grid against the drape over every edge.
// Each pair checks its answers equal before it is timed.
#include "kvnBenchTerrain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "kvnBenchCheck.h"
#include "kvnBenchRounds.h"

#include <string>

namespace {

const TMeshBuilder& terrain() { return benchTerrain(); }

double side() { return benchTerrainSide(); }

// The scan the query must agree with: the lowest-index triangle that answers,
// a vertex within 0.001 giving its own height.
bool scanZ(const TMeshBuilder& mesh, double x, double y, double& z)
{
  for (T_SINT32 t = 1; t <= mesh.triangleCount(); ++t) {
    const TMeshTriangle& tri = mesh.triangle(t);
    const TMeshVertex* v[3] = {&mesh.vertex(tri.a), &mesh.vertex(tri.b), &mesh.vertex(tri.c)};
    for (const TMeshVertex* p : v)
      if ((p->x - x) * (p->x - x) + (p->y - y) * (p->y - y) < 1e-6) {
        z = p->z;
        return true;
      }
    const OdGePoint3d a(v[0]->x, v[0]->y, v[0]->z), b(v[1]->x, v[1]->y, v[1]->z), c(v[2]->x, v[2]->y, v[2]->z);
    if (!TMeshBuilder::pointInTriangle(a, b, c, OdGePoint3d(x, y, 0.0)))
      continue;
    const OdGeVector3d n = (b - a).crossProduct(c - a);
    if (std::fabs(n.z) < 1e-12)
      continue;
    z = a.z - (n.x * (x - a.x) + n.y * (y - a.y)) / n.z;
    return true;
  }
  return false;
}

std::vector<OdGePoint3d> queryPoints(int count)
{
  std::mt19937 random(7);
  std::uniform_real_distribution<double> where(-10.0, side() + 10.0);
  std::vector<OdGePoint3d> points;
  for (int i = 0; i < count; ++i)
    points.emplace_back(where(random), where(random), 0.0);
  return points;
}

void fail(const char* what)
{
  std::fprintf(stderr, "answers differ: %s\n", what);
  std::abort();
}

void checkHeights()
{
  static bool checked = false;
  if (checked)
    return;
  checked = true;
  const TMeshBuilder& mesh = terrain();
  for (const OdGePoint3d& p : queryPoints(200)) {
    double a = 0.0, b = 0.0;
    const bool fa = mesh.zAt(p, a), fb = scanZ(mesh, p.x, p.y, b);
    if (fa != fb || (fa && std::fabs(a - b) > 1e-9))
      fail("heights");
  }
}

void heights(benchmark::State& state, bool byScan)
{
  checkHeights();
  const TMeshBuilder& mesh = terrain();
  const std::vector<OdGePoint3d> points = queryPoints(5000);
  double sum = 0.0;
  long long hits = 0;
  for (auto _ : state) {
    sum = 0.0;
    hits = 0;
    for (const OdGePoint3d& p : points) {
      double z = 0.0;
      if (byScan ? scanZ(mesh, p.x, p.y, z) : mesh.zAt(p, z)) {
        sum += z;
        ++hits;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  // Most points lie on the terrain, none off its square; the scan's answers are the index's.
  long long inSquare = 0;
  double indexed = 0.0;
  long long indexedHits = 0;
  for (const OdGePoint3d& p : points) {
    inSquare += p.x >= 0 && p.y >= 0 && p.x <= side() && p.y <= side() ? 1 : 0;
    double z = 0.0;
    if (byScan && mesh.zAt(p, z)) {
      indexed += z;
      ++indexedHits;
    }
  }
  kvnBenchCheck(state, hits > inSquare / 2 && hits <= inSquare,
                std::to_string(hits) + " heights for " + std::to_string(inSquare) + " points over the terrain");
  if (byScan)
    kvnBenchCheck(state, hits == indexedHits && std::fabs(sum - indexed) <= 1e-9 * (1.0 + std::fabs(indexed)),
                  "the scan's heights are not the index's");
  state.counters["triangles"] = mesh.triangleCount();
}

void HeightsThroughTheIndex(benchmark::State& state) { heights(state, false); }
void HeightsByScan(benchmark::State& state) { heights(state, true); }

// Station-long road pieces: a start and a point 20 units on, as roads ask.
std::vector<std::pair<OdGePoint3d, OdGePoint3d>> paths(int count)
{
  std::mt19937 random(11);
  std::uniform_real_distribution<double> where(0.0, side());
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> result;
  for (int i = 0; i < count; ++i) {
    const OdGePoint3d a(where(random), where(random), 0.0);
    const double t = angle(random);
    result.emplace_back(a, OdGePoint3d(a.x + 20.0 * std::cos(t), a.y + 20.0 * std::sin(t), 0.0));
  }
  return result;
}

void checkProfiles()
{
  static bool checked = false;
  if (checked)
    return;
  checked = true;
  const TMeshBuilder& mesh = terrain();
  for (const auto& ab : paths(50)) {
    TPolyline path, a, b;
    path.appendPoint(ab.first);
    path.appendPoint(ab.second);
    mesh.drape(path, a);
    mesh.drapeAllEdges(path, b);
    if (a.vertexCount() != b.vertexCount())
      fail("profile lengths");
    for (TVertex *u = a.firstVertex(), *v = b.firstVertex(); u && v; u = a.nextVertex(u), v = b.nextVertex(v))
      if (u->x() != v->x() || u->y() != v->y() || u->z() != v->z())
        fail("profile points");
  }
}

void profiles(benchmark::State& state, bool everyEdge)
{
  checkProfiles();
  const TMeshBuilder& mesh = terrain();
  const auto pieces = paths(1000);
  const long long vertices = kvnBenchSumEachRound(state, pieces, [&mesh, everyEdge](const auto& ab) {
    TPolyline path, profile;
    path.appendPoint(ab.first);
    path.appendPoint(ab.second);
    if (everyEdge)
      mesh.drapeAllEdges(path, profile);
    else
      mesh.drape(path, profile);
    return profile.vertexCount();
  });
  // Each piece's two ends and the edges it crosses; over every edge the grid's answer.
  kvnBenchCheck(state, vertices > 2LL * (long long)pieces.size(), std::to_string(vertices) + " profile vertices");
  if (everyEdge) {
    long long grid = 0;
    for (const auto& ab : pieces) {
      TPolyline path, profile;
      path.appendPoint(ab.first);
      path.appendPoint(ab.second);
      mesh.drape(path, profile);
      grid += profile.vertexCount();
    }
    kvnBenchExpect(state, "profile vertices", vertices, grid);
  }
  state.counters["edges"] = mesh.edgeCount();
}

void ProfilesThroughTheEdgeGrid(benchmark::State& state) { profiles(state, false); }
void ProfilesOverEveryEdge(benchmark::State& state) { profiles(state, true); }

} // namespace

BENCHMARK(HeightsThroughTheIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(HeightsByScan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ProfilesThroughTheEdgeGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(ProfilesOverEveryEdge)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
