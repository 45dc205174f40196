// The terrain kernel's derived outputs, each next to the plain pass it is
// measured against (fixed meshes of about 1 000 000 triangles):
//  - boundary loops of a surround with 200 holes against one pass over the
//    edge list counting the boundary edges;
//  - contours at 100 levels against one pass over the triangles counting the
//    level crossings;
//  - cut and fill of two meshes over a 1 km site at a 1 m cell against the
//    same number of bare zAt calls.
#include "TMeshBuilder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const int kSide = 707; // cells a side: about 1 000 000 triangles

// A grid of kSide x kSide cells of size cell, two triangles a cell, the cells
// for which hole answers true left out.
template <class Z, class Hole>
TMeshBuilder* gridMesh(double cell, Z z, Hole hole)
{
  TMeshBuilder* m = new TMeshBuilder;
  for (int j = 0; j <= kSide; ++j)
    for (int i = 0; i <= kSide; ++i)
      m->addVertex(i * cell, j * cell, z(i * cell, j * cell));
  auto id = [](int i, int j) { return 1 + j * (kSide + 1) + i; };
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      if (hole(i, j))
        continue;
      TMeshTriangle t;
      t.a = id(i, j), t.b = id(i, j + 1), t.c = id(i + 1, j + 1);
      m->appendTriangle(t);
      t.a = id(i, j), t.b = id(i + 1, j + 1), t.c = id(i + 1, j);
      m->appendTriangle(t);
    }
  m->buildEdges();
  double h = 0.0;
  m->zAt(OdGePoint3d(0.5, 0.5, 0.0), h); // the location index, built once
  return m;
}

double wave(double x, double y) { return 50.0 * std::sin(x / 97.0) * std::cos(y / 131.0) + 0.01 * x; }

const TMeshBuilder& surround()
{
  // 200 holes of 6 x 6 cells on a 20 x 10 pattern.
  static std::unique_ptr<TMeshBuilder> m(gridMesh(1.0, wave, [](int i, int j) {
    const int step = kSide / 21, rows = kSide / 11;
    const int hi = i / step, hj = j / rows;
    return hi >= 1 && hi <= 20 && hj >= 1 && hj <= 10 && i % step < 6 && j % rows < 6;
  }));
  return *m;
}

const TMeshBuilder& site(double dz)
{
  auto z = [dz](double x, double y) { return wave(x, y) + dz * std::cos(x / 50.0); };
  const double cell = 1000.0 / kSide;
  if (dz == 0.0) {
    static std::unique_ptr<TMeshBuilder> a(gridMesh(cell, z, [](int, int) { return false; }));
    return *a;
  }
  static std::unique_ptr<TMeshBuilder> b(gridMesh(cell, z, [](int, int) { return false; }));
  return *b;
}

void BoundaryLoops(benchmark::State& state)
{
  const TMeshBuilder& m = surround();
  T_SINT32 loops = 0;
  for (auto _ : state) {
    TPolylineManager manager;
    m.boundaryPolylines(manager);
    loops = manager.count();
  }
  state.counters["loops"] = loops;
  state.counters["triangles"] = m.triangleCount();
}

void BoundaryEdgesCounted(benchmark::State& state)
{
  const TMeshBuilder& m = surround();
  for (auto _ : state) {
    T_SINT32 n = 0;
    for (T_SINT32 e = 1; e <= m.edgeCount(); ++e)
      n += m.edge(e).useCount == 1 ? 1 : 0;
    benchmark::DoNotOptimize(n);
  }
}

double contourInterval()
{
  double lo = 0, hi = 0;
  site(0.0).zRange(lo, hi);
  return (hi - lo) / 101.0;
}

void Contours(benchmark::State& state)
{
  const TMeshBuilder& m = site(0.0);
  const double interval = contourInterval();
  T_SINT32 lines = 0;
  for (auto _ : state) {
    TPolylineManager manager;
    lines = m.contours(interval, 4, manager);
  }
  state.counters["lines"] = lines;
}

void LevelCrossingsCounted(benchmark::State& state)
{
  const TMeshBuilder& m = site(0.0);
  const double interval = contourInterval();
  for (auto _ : state) {
    double n = 0;
    for (T_SINT32 k = 1; k <= m.triangleCount(); ++k) {
      const TMeshTriangle& t = m.triangle(k);
      const double a = m.vertex(t.a).z, b = m.vertex(t.b).z, c = m.vertex(t.c).z;
      const double lo = std::min(a, std::min(b, c)), hi = std::max(a, std::max(b, c));
      n += std::max(0.0, std::floor(hi / interval) - std::ceil(lo / interval) + 1.0);
    }
    benchmark::DoNotOptimize(n);
  }
}

void CutFill(benchmark::State& state)
{
  const TMeshBuilder& a = site(0.0);
  const TMeshBuilder& b = site(3.0);
  double neg = 0, pos = 0;
  for (auto _ : state)
    a.cutFillVolume(&b, 1.0, neg, pos);
  state.counters["fill"] = pos;
}

void BareHeights(benchmark::State& state)
{
  const TMeshBuilder& a = site(0.0);
  const TMeshBuilder& b = site(3.0);
  OdGePoint3d mn, mx;
  a.boundingBox(mn, mx);
  const int ni = static_cast<int>(mx.x - mn.x), nj = static_cast<int>(mx.y - mn.y);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i <= ni; ++i)
      for (int j = 0; j <= nj; ++j) {
        const OdGePoint3d p(mn.x + i, mn.y + j, 0.0);
        double z = 0;
        a.zAt(p, z);
        sum += z;
        b.zAt(p, z);
        sum += z;
      }
    benchmark::DoNotOptimize(sum);
  }
}

} // namespace

BENCHMARK(BoundaryLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundaryEdgesCounted)->Unit(benchmark::kMillisecond);
BENCHMARK(Contours)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelCrossingsCounted)->Unit(benchmark::kMillisecond);
BENCHMARK(CutFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BareHeights)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
