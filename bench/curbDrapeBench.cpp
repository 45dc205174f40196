// The curb's drape: a 200 m S-curve of 120 plan vertices laid on synthetic
// terrains of about 20 000, 180 000 and 1 000 000 triangles (fixed seeds),
// through the edge grid the border's profile uses against the drape over every
// edge, then thinned as the curb thins it. The two point lists are checked
// equal before anything is timed; the grid's build is reported apart, and so is
// a pass over 100 curbs after one terrain build (one grid build included).
#include "TMeshBuilder.h"
#include "TPolyline.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

#include "kvnBenchCheck.h"

namespace {

// Terrain vertices spread over a square sized for the triangle count.
std::unique_ptr<TMeshBuilder> makeTerrain(int vertices, bool withEdges)
{
  std::unique_ptr<TMeshBuilder> m(new TMeshBuilder);
  const double side = std::sqrt(double(vertices)) * 2.0;
  std::mt19937 random(42);
  std::uniform_real_distribution<double> where(0.0, side);
  for (int i = 0; i < vertices; ++i)
  {
    const double x = where(random), y = where(random);
    m->addVertex(x, y, 5.0 * std::sin(x / 40.0) * std::cos(y / 55.0));
  }
  m->triangulate(true, false);
  if (withEdges)
    m->buildEdges();
  return m;
}

const TMeshBuilder& terrain(int vertices)
{
  static std::map<int, std::unique_ptr<TMeshBuilder>> terrains;
  std::unique_ptr<TMeshBuilder>& t = terrains[vertices];
  if (!t)
    t = makeTerrain(vertices, true);
  return *t;
}

// The S-curve in plan: 120 vertices over 200 m near the terrain's middle.
void sCurve(int vertices, TPolyline& path)
{
  const double side = std::sqrt(double(vertices)) * 2.0;
  const double x0 = side / 2.0 - 100.0, y0 = side / 2.0;
  path.clear();
  for (int i = 0; i < 120; ++i)
  {
    const double t = i / 119.0;
    path.appendPoint(OdGePoint3d(x0 + 200.0 * t, y0 + 30.0 * std::sin(t * 2.0 * M_PI), 0.0), true);
  }
}

void thin(TPolyline& path)
{
  path.removeShortSegments(true, 0.25);
  path.removeDetours(15.0, true);
  path.removeLevelVertices(0.1);
  path.closeIfEndsMeet();
}

void drape(const TMeshBuilder& mesh, const TPolyline& plan, TPolyline& out, bool everyEdge)
{
  out.clear();
  if (everyEdge)
    mesh.drapeAllEdges(plan, out);
  else
    mesh.drape(plan, out);
  thin(out);
}

void check(int vertices)
{
  static std::map<int, bool> checked;
  if (checked[vertices])
    return;
  checked[vertices] = true;
  const TMeshBuilder& mesh = terrain(vertices);
  TPolyline plan;
  sCurve(vertices, plan);
  TPolyline a, b;
  drape(mesh, plan, a, false);
  drape(mesh, plan, b, true);
  if (a.vertexCount() != b.vertexCount())
  {
    std::fprintf(stderr, "drapes differ in length\n");
    std::abort();
  }
  for (TVertex *u = a.firstVertex(), *v = b.firstVertex(); u && v; u = a.nextVertex(u), v = b.nextVertex(v))
    if (u->x() != v->x() || u->y() != v->y() || u->z() != v->z())
    {
      std::fprintf(stderr, "drapes differ\n");
      std::abort();
    }
}

// A drape as the check sees it: its points, its ends, and how far its points
// lie from the surface the terrain samples.
struct Draped
{
  int points = 0;
  OdGePoint3d first, last;
  double offSurface = 0;
};

Draped summary(const TPolyline& out)
{
  Draped d;
  d.points = out.vertexCount();
  for (TVertex* v = out.firstVertex(); v; v = out.nextVertex(v))
  {
    const double z = 5.0 * std::sin(v->x() / 40.0) * std::cos(v->y() / 55.0);
    d.offSurface = std::max(d.offSurface, std::fabs(v->z() - z));
    if (v == out.firstVertex())
      d.first = OdGePoint3d(v->x(), v->y(), v->z());
    d.last = OdGePoint3d(v->x(), v->y(), v->z());
  }
  return d;
}

// The drape runs from the plan's first point to its last, on the surface the
// terrain samples, with more points than its two ends; when given, it has the
// peer's points. On the smallest terrain the plan's ends lie on its border,
// which the random points leave a little inside, with long thin triangles.
void drapeChecked(benchmark::State& state, const Draped& d, const TPolyline& plan, int peerPoints)
{
  const OdGePoint3d start(plan.firstVertex()->x(), plan.firstVertex()->y(), 0.0);
  const OdGePoint3d end(plan.lastVertex()->x(), plan.lastVertex()->y(), 0.0);
  kvnBenchCheck(state, d.points > 10, "the drape has " + std::to_string(d.points) + " points");
  const double reach = state.range(0) <= 10000 ? 10.0 : 1e-6;
  kvnBenchCheck(state, OdGePoint3d(d.first.x, d.first.y, 0).distanceTo(start) < reach
                         && OdGePoint3d(d.last.x, d.last.y, 0).distanceTo(end) < reach,
                "the drape does not run from the plan's first point to its last");
  kvnBenchCheck(state, d.offSurface < (state.range(0) <= 10000 ? 0.5 : 0.05), "a draped point lies " + std::to_string(d.offSurface) + " off the terrain");
  if (peerPoints >= 0)
    kvnBenchExpect(state, "draped points", d.points, peerPoints);
}

// The points of the drape through the grid, the peer of the one over every edge.
int gridPoints(const TMeshBuilder& mesh, const TPolyline& plan)
{
  TPolyline out;
  drape(mesh, plan, out, false);
  return out.vertexCount();
}

void CurbDrape(benchmark::State& state, bool everyEdge)
{
  const int vertices = int(state.range(0));
  check(vertices);
  const TMeshBuilder& mesh = terrain(vertices);
  TPolyline plan;
  sCurve(vertices, plan);
  int points = 0;
  Draped last;
  for (auto _ : state)
  {
    TPolyline out;
    drape(mesh, plan, out, everyEdge);
    points = out.vertexCount();
    benchmark::DoNotOptimize(points);
    state.PauseTiming();
    last = summary(out);
    state.ResumeTiming();
  }
  state.counters["triangles"] = mesh.triangleCount();
  state.counters["points"] = points;
  drapeChecked(state, last, plan, everyEdge ? gridPoints(mesh, plan) : -1);
}

void CurbDrapeThroughTheGrid(benchmark::State& state) { CurbDrape(state, false); }
void CurbDrapeOverEveryEdge(benchmark::State& state) { CurbDrape(state, true); }

// 100 curbs asked after one terrain build: the edge list and grid built once, then every curb draped.
void HundredCurbsAfterATerrainBuild(benchmark::State& state, bool everyEdge)
{
  const int vertices = int(state.range(0));
  check(vertices);
  std::unique_ptr<TMeshBuilder> mesh = makeTerrain(vertices, false);
  TPolyline plan;
  sCurve(vertices, plan);
  int points = 0;
  for (auto _ : state)
  {
    mesh->buildEdges();
    points = 0;
    for (int i = 0; i < 100; ++i)
    {
      TPolyline out;
      drape(*mesh, plan, out, everyEdge);
      points += out.vertexCount();
    }
    benchmark::DoNotOptimize(points);
  }
  // A hundred times the points of one curb through the grid.
  const int one = gridPoints(*mesh, plan);
  kvnBenchCheck(state, one > 10, "a curb has " + std::to_string(one) + " points");
  kvnBenchExpect(state, "draped points", points, 100LL * one);
}

void HundredCurbsThroughTheGrid(benchmark::State& state) { HundredCurbsAfterATerrainBuild(state, false); }
void HundredCurbsOverEveryEdge(benchmark::State& state) { HundredCurbsAfterATerrainBuild(state, true); }

void EdgeListAndGridBuild(benchmark::State& state)
{
  std::unique_ptr<TMeshBuilder> mesh = makeTerrain(int(state.range(0)), false);
  for (auto _ : state)
    mesh->buildEdges();
  state.counters["triangles"] = mesh->triangleCount();
  // Each triangle has three edges, each inner edge shared by two: with one
  // outer face, edges = vertices + triangles - 1.
  kvnBenchCheck(state, mesh->triangleCount() > int(state.range(0)), "the terrain has too few triangles");
  kvnBenchExpect(state, "edges", mesh->edgeCount(), (long long)mesh->vertexCount() + mesh->triangleCount() - 1);
}

} // namespace

BENCHMARK(CurbDrapeThroughTheGrid)->Arg(10000)->Arg(90000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(CurbDrapeOverEveryEdge)->Arg(10000)->Arg(90000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(EdgeListAndGridBuild)->Arg(10000)->Arg(90000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(HundredCurbsThroughTheGrid)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(HundredCurbsOverEveryEdge)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
