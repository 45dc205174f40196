// The terrain kernel's derived outputs, each next to the plain pass it is
// measured against (fixed meshes of about 1 000 000 triangles):
//  - boundary loops of a surround with 200 holes against one pass over the
//    edge list counting the boundary edges;
//  - contours at 100 levels against one pass over the triangles counting the
//    level crossings;
//  - cut and fill of two meshes over a 1 km site at a 1 m cell against the
//    same number of bare zAt calls;
//  - the terrain import of an exchange file of 2,000 contour polylines of
//    500 points (reading and making the contour lines, on 1 and on 8 of
//    Open CASCADE's threads) against the bare reader of the same file.
#include "TMeshBuilder.h"
#include "kvnBorderImport.h"
#include "kvnDbContourLine.h"
#include "kvnDbXSpline.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include <OSD_Parallel.hxx>
#include <OSD_ThreadPool.hxx>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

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

// The outer boundary and the 200 holes' edges.
const long long kBoundaryEdges = 4LL * kSide + 200LL * 4 * 6;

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
  // The outline and every hole, of all the boundary edges.
  TPolylineManager manager;
  m.boundaryPolylines(manager);
  long long corners = 0;
  for (TPolyline* p = manager.first(); p; p = manager.next(p))
    corners += p->isClosed() ? p->vertexCount() : 0;
  kvnBenchExpect(state, "loops", loops, 201);
  kvnBenchExpect(state, "loop corners", corners, kBoundaryEdges);
}

void BoundaryEdgesCounted(benchmark::State& state)
{
  const TMeshBuilder& m = surround();
  T_SINT32 n = 0;
  for (auto _ : state) {
    n = 0;
    for (T_SINT32 e = 1; e <= m.edgeCount(); ++e)
      n += m.edge(e).useCount == 1 ? 1 : 0;
    benchmark::DoNotOptimize(n);
  }
  kvnBenchExpect(state, "boundary edges", n, kBoundaryEdges);
}

double contourInterval()
{
  double lo = 0, hi = 0;
  site(0.0).zRange(lo, hi);
  return (hi - lo) / 101.0;
}

// The level crossings of the site's triangles, each a segment of a contour.
double levelCrossings(const TMeshBuilder& m, double interval)
{
  double n = 0;
  for (T_SINT32 k = 1; k <= m.triangleCount(); ++k) {
    const TMeshTriangle& t = m.triangle(k);
    const double a = m.vertex(t.a).z, b = m.vertex(t.b).z, c = m.vertex(t.c).z;
    const double lo = std::min(a, std::min(b, c)), hi = std::max(a, std::max(b, c));
    n += std::max(0.0, std::floor(hi / interval) - std::ceil(lo / interval) + 1.0);
  }
  return n;
}

void Contours(benchmark::State& state)
{
  const TMeshBuilder& m = site(0.0);
  const double interval = contourInterval();
  T_SINT32 lines = 0;
  long long segments = 0;
  for (auto _ : state) {
    TPolylineManager manager;
    lines = m.contours(interval, 4, manager);
    state.PauseTiming();
    segments = 0;
    for (TPolyline* p = manager.first(); p; p = manager.next(p))
      segments += p->vertexCount() - (p->isClosed() ? 0 : 1);
    state.ResumeTiming();
  }
  state.counters["lines"] = lines;
  // About one segment in each triangle a level crosses (a level through a
  // corner may count apart).
  const double crossings = levelCrossings(m, interval);
  kvnBenchCheck(state, lines > 0 && std::fabs(segments - crossings) <= 1e-3 * crossings,
                std::to_string(segments) + " contour segments for " + std::to_string(crossings) + " level crossings");
}

void LevelCrossingsCounted(benchmark::State& state)
{
  const TMeshBuilder& m = site(0.0);
  const double interval = contourInterval();
  double n = 0;
  for (auto _ : state) {
    n = 0;
    for (T_SINT32 k = 1; k <= m.triangleCount(); ++k) {
      const TMeshTriangle& t = m.triangle(k);
      const double a = m.vertex(t.a).z, b = m.vertex(t.b).z, c = m.vertex(t.c).z;
      const double lo = std::min(a, std::min(b, c)), hi = std::max(a, std::max(b, c));
      n += std::max(0.0, std::floor(hi / interval) - std::ceil(lo / interval) + 1.0);
    }
    benchmark::DoNotOptimize(n);
  }
  // About as many as the contours' segments.
  TPolylineManager manager;
  m.contours(interval, 4, manager);
  long long segments = 0;
  for (TPolyline* p = manager.first(); p; p = manager.next(p))
    segments += p->vertexCount() - (p->isClosed() ? 0 : 1);
  kvnBenchCheck(state, segments > 0 && std::fabs(n - segments) <= 1e-3 * segments,
                std::to_string(n) + " level crossings for " + std::to_string(segments) + " contour segments");
}

void CutFill(benchmark::State& state)
{
  const TMeshBuilder& a = site(0.0);
  const TMeshBuilder& b = site(3.0);
  double neg = 0, pos = 0;
  bool done = false;
  for (auto _ : state)
    done = a.cutFillVolume(&b, 1.0, neg, pos);
  state.counters["fill"] = pos;
  // The second mesh lies 3 cos(x / 50) above the first: its parts above and
  // below over the site, within the meshes' interpolation.
  OdGePoint3d mn, mx;
  a.boundingBox(mn, mx);
  double above = 0, below = 0;
  const int steps = 100000;
  for (int i = 0; i < steps; ++i) {
    const double x = mn.x + (mx.x - mn.x) * (i + 0.5) / steps, d = 3.0 * std::cos(x / 50.0) * (mx.x - mn.x) / steps;
    (d > 0 ? above : below) += std::fabs(d) * (mx.y - mn.y);
  }
  kvnBenchCheck(state, done && std::fabs(pos - above) <= 0.01 * above && std::fabs(std::fabs(neg) - below) <= 0.01 * below,
                "cut " + std::to_string(neg) + " and fill " + std::to_string(pos) + " for " + std::to_string(below) +
                  " and " + std::to_string(above));
}

void BareHeights(benchmark::State& state)
{
  const TMeshBuilder& a = site(0.0);
  const TMeshBuilder& b = site(3.0);
  OdGePoint3d mn, mx;
  a.boundingBox(mn, mx);
  const int ni = static_cast<int>(mx.x - mn.x), nj = static_cast<int>(mx.y - mn.y);
  double sum = 0;
  for (auto _ : state) {
    sum = 0;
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
  // The same heights from the one-pass lookup, which uses no index.
  std::vector<OdGePoint3d> points;
  for (int i = 0; i <= ni; ++i)
    for (int j = 0; j <= nj; ++j)
      points.push_back(OdGePoint3d(mn.x + i, mn.y + j, 0.0));
  double expected = 0;
  for (const TMeshBuilder* m : {&a, &b}) {
    std::vector<double> z;
    std::vector<bool> found;
    m->zAtPoints(points, z, found);
    for (double h : z)
      expected += h;
  }
  kvnBenchCheck(state, std::fabs(sum - expected) <= 1e-9 * points.size() * 100.0,
                "the heights add up to " + std::to_string(sum) + " for " + std::to_string(expected));
}

// The exchange file of the import cases: a small lot under 2,000 wavy
// contour polylines of 500 points, 0.5 apart, each at its own height.
struct ImportFile
{
  QTemporaryDir dir;
  std::wstring path;
  OdDbDatabasePtr db;
};
ImportFile* g_import = nullptr;

void writeImportFile(ImportFile& f)
{
  TMeshBuilder mesh;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      mesh.addVertex(i * 1000.0, j * 1000.0, 0.0);
  TMeshTriangle t;
  t.a = 1, t.b = 3, t.c = 4;
  mesh.appendTriangle(t);
  t.a = 1, t.b = 4, t.c = 2;
  mesh.appendTriangle(t);
  TPolylineManager lines;
  for (int k = 0; k < 2000; ++k) {
    TPolyline* line = lines.addNew();
    for (int v = 0; v < 500; ++v)
      line->appendPoint(OdGePoint3d(v * 0.5, k * 0.5 + 0.2 * std::sin(v / 7.0 + k), 0.05 * k));
  }
  TPolyline perimeter;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1000, 0, 0), OdGePoint3d(1000, 1000, 0),
                               OdGePoint3d(0, 1000, 0)})
    perimeter.appendPoint(p);
  perimeter.setClosed(true);
  f.path = f.dir.filePath(QStringLiteral("lot.ter")).toStdWString();
  if (!mesh.writeSurroundFile(f.path, std::string(), &lines, &perimeter))
    std::abort();
}

bool readImportFile(TPolylineManager& polylines)
{
  TMeshBuilder scratch;
  TPolyline perimeter;
  std::string name;
  OdGePoint3d origin;
  return scratch.readSurroundFile(origin, g_import->path, name, polylines, perimeter);
}

// The file's 2,000 polylines of 500 points, the last at its height.
void expectImportLines(benchmark::State& state, long long lines, long long points, double lastHeight)
{
  kvnBenchExpect(state, "polylines", lines, 2000);
  kvnBenchExpect(state, "points", points, 2000LL * 500);
  kvnBenchCheck(state, std::fabs(lastHeight - 0.05 * 1999) < 1e-9, "the last line lies at " + std::to_string(lastHeight));
}

void ImportRead(benchmark::State& state)
{
  bool read = false;
  long long lines = 0, points = 0;
  double lastHeight = 0;
  for (auto _ : state) {
    TPolylineManager polylines;
    read = readImportFile(polylines);
    if (!read)
      state.SkipWithError("the exchange file was not read");
    benchmark::DoNotOptimize(polylines.first());
    state.PauseTiming();
    lines = polylines.count();
    points = 0;
    for (TPolyline* p = polylines.first(); p; p = polylines.next(p))
      points += p->vertexCount();
    lastHeight = polylines.last() && polylines.last()->firstVertex() ? polylines.last()->firstVertex()->getPoint().z : 0;
    state.ResumeTiming();
  }
  if (read)
    expectImportLines(state, lines, points, lastHeight);
}

// The reading and the contour lines on the given number of threads; each
// run checks that every polyline gave its line.
void Import(benchmark::State& state)
{
  // Open CASCADE's own pool, whose thread count can be set (its TBB form takes
  // every core). A loop over n items reserves min(n, pool size) threads, so
  // the pool itself is sized: its default launch count does not bind there.
  const bool occtThreads = OSD_Parallel::ToUseOcctThreads();
  OSD_Parallel::SetUseOcctThreads(true);
  const Handle(OSD_ThreadPool)& pool = OSD_ThreadPool::DefaultPool();
  const int before = pool->NbThreads();
  pool->Init(static_cast<int>(state.range(0)));
  long long lines = 0;
  int lastSkipped = -1;
  std::vector<OdSmartPtr<kvnDbContourLine>> last;
  for (auto _ : state) {
    TPolylineManager polylines;
    if (!readImportFile(polylines))
      state.SkipWithError("the exchange file was not read");
    int skipped = 0;
    const std::vector<kvnContourSource> sources = kvnContourSources(polylines, skipped);
    const std::vector<OdSmartPtr<kvnDbContourLine>> made = kvnContourLinesFromSources(g_import->db, sources, skipped);
    if (made.size() != 2000 || skipped != 0)
      state.SkipWithError("not every polyline gave its contour line");
    state.PauseTiming();
    lines = (long long)made.size();
    lastSkipped = skipped;
    last = made;
    state.ResumeTiming();
  }
  pool->Init(before);
  OSD_Parallel::SetUseOcctThreads(occtThreads);
  // Every polyline gave its line, each through its polyline's ends at its height.
  kvnBenchExpect(state, "contour lines", lines, 2000);
  kvnBenchExpect(state, "polylines skipped", lastSkipped, 0);
  int off = 0;
  for (size_t k = 0; k < last.size(); ++k) {
    OdGePoint3d start, end;
    const double y = k * 0.5 + 0.2 * std::sin(double(k)), y1 = k * 0.5 + 0.2 * std::sin(499 / 7.0 + double(k));
    if (last[k].isNull() || last[k]->getStartPoint(start) != eOk || last[k]->getEndPoint(end) != eOk ||
        start.distanceTo(OdGePoint3d(0, y, 0.05 * k)) > 1e-6 || end.distanceTo(OdGePoint3d(249.5, y1, 0.05 * k)) > 1e-6)
      ++off;
  }
  kvnBenchExpect(state, "contour lines off their polyline", off, 0);
}

} // namespace

BENCHMARK(BoundaryLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundaryEdgesCounted)->Unit(benchmark::kMillisecond);
BENCHMARK(Contours)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelCrossingsCounted)->Unit(benchmark::kMillisecond);
BENCHMARK(CutFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BareHeights)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Import)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
  kvn::testing::prepareTestProgram(argc, argv, false);
  QCoreApplication app(argc, argv);
  OdDbRuntimeScope runtime;
  kvnDbXSpline::rxInit();
  kvnDbContourLine::rxInit();
  ImportFile file;
  file.db = runtime.services().createDatabase(true, OdDb::kMetric);
  file.db->setINSUNITS(OdDb::kUnitsMeters);
  writeImportFile(file);
  g_import = &file;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_import = nullptr;
  file.db.release();
  kvnDbContourLine::rxUninit();
  kvnDbXSpline::rxUninit();
  return 0;
}
