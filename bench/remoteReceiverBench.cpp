// The remote receiver's stream: 10^5 placements and one mesh of 10^6 corners
// handed from a listener thread through the queue and drained on the GUI
// thread, next to the same operations called directly on the GUI thread;
// the mesh operation next to a plain loop that fills the same arrays and
// builds once; and the sun's date-time search for an elevation the site
// reaches within a day and one it never reaches (rounds reported).
#include "kvnExternalRenderReceiver.h"
#include "kvnFakeConsole.h"
#include "kvnRemoteSun.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbServicesTestUtils.h"
#include "kvnDbPolyMesh.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

#include "kvnBenchCheck.h"

#include <string>

namespace
{
const int kInstances = 100000;
const int kCorners = 1000000;

struct Bench
{
  std::unique_ptr<OdDbRuntimeScope> runtime;
  OdDbDatabasePtr pDb;
  kvnFakeConsole console;
  std::unique_ptr<kvnExternalRenderReceiver> receiver;

  void freshDrawing()
  {
    receiver->scene().forget();
    pDb = runtime->services().createDatabase(true, OdDb::kMetric);
    console.current = pDb.get();
    receiver->scene().addComponentDef("c");
  }
  void drain()
  {
    while (receiver->queuedCalls() > 0)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
};
Bench* g_bench = nullptr;

// The entities of the drawing's model space, and the corners of its meshes.
std::pair<long long, long long> modelFigures()
{
  long long entities = 0, corners = 0;
  OdDbBlockTableRecordPtr space = g_bench->pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    ++entities;
    kvnDbPolyMeshPtr poly = kvnDbPolyMesh::cast(it->entity());
    if (!poly.isNull())
      corners += poly->getVertices().size();
  }
  return {entities, corners};
}

// Every placement of the stream in the drawing.
void expectInstances(benchmark::State& state)
{
  const auto figures = modelFigures();
  kvnBenchExpect(state, "placements", figures.first, kInstances);
}

// The one mesh of the stream in the drawing, with its corners.
void expectMesh(benchmark::State& state)
{
  // The quads' corners shared where they meet: 501 x 501 of the 500 x 500 grid.
  const auto figures = modelFigures();
  kvnBenchExpect(state, "meshes", figures.first, 1);
  kvnBenchExpect(state, "mesh corners", figures.second, 501LL * 501);
}

const float* placement(int i)
{
  static float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  t[12] = float(i % 1000);
  t[13] = float(i / 1000);
  return t;
}

// Quads over a grid: kCorners unshared corners.
struct MeshData
{
  std::vector<float> positions, uv;
  std::vector<int> faces;
  MeshData()
  {
    for (int q = 0; q < kCorners / 4; ++q)
    {
      const float x = float(q % 500), y = float(q / 500);
      const float corners[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
      for (const auto& c : corners)
      {
        positions.insert(positions.end(), {c[0], c[1], 0.0f});
        uv.insert(uv.end(), {c[0], c[1]});
      }
      faces.push_back(4);
    }
  }
};
const MeshData& mesh()
{
  static const MeshData data;
  return data;
}

// Each round does its work on a fresh drawing, made outside the timing.
template <class Work>
void onFreshDrawings(benchmark::State& state, Work work)
{
  for (auto _ : state)
  {
    state.PauseTiming();
    g_bench->freshDrawing();
    state.ResumeTiming();
    work();
  }
}

// The calls as the listener thread makes them, then the queue drained here.
template <class Calls>
void fromListener(Calls calls)
{
  std::thread listener(calls);
  listener.join();
  g_bench->drain();
}

void BM_InstancesQueued(benchmark::State& state)
{
  onFreshDrawings(state, [] {
    fromListener([] {
      for (int i = 0; i < kInstances; ++i)
        g_bench->receiver->addInstance(QByteArray::number(i).constData(), "Model", "c", "", placement(i), "");
    });
  });
  expectInstances(state);
}
BENCHMARK(BM_InstancesQueued)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InstancesDirect(benchmark::State& state)
{
  onFreshDrawings(state, [] {
    for (int i = 0; i < kInstances; ++i)
      g_bench->receiver->scene().addInstance(QString::number(i), "Model", "c", placement(i), "");
  });
  expectInstances(state);
}
BENCHMARK(BM_InstancesDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MeshQueued(benchmark::State& state)
{
  const MeshData& m = mesh();
  onFreshDrawings(state, [&m] {
    fromListener([&m] {
      g_bench->receiver->addMesh("m", "Model", "", m.positions.data(), nullptr, m.uv.data(), nullptr, nullptr,
                                 m.faces.data(), int(m.faces.size()), kCorners, "", "");
    });
  });
  expectMesh(state);
}
BENCHMARK(BM_MeshQueued)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MeshDirect(benchmark::State& state)
{
  const MeshData& m = mesh();
  onFreshDrawings(state, [&m] {
    g_bench->receiver->scene().addMesh("m", "Model", "", m.positions.data(), m.uv.data(), kCorners, m.faces.data(),
                                       int(m.faces.size()), "");
  });
  expectMesh(state);
}
BENCHMARK(BM_MeshDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same three arrays and one build, nothing else.
void BM_MeshPlainLoop(benchmark::State& state)
{
  const MeshData& m = mesh();
  onFreshDrawings(state, [&m] {
    kvnDbPolyMeshPtr poly = kvnDbPolyMesh::createObject();
    poly->setDatabaseDefaults(g_bench->pDb);
    OdGePoint3dArray vertices;
    OdArray<OdGePoint3d> coordinates;
    OdArray<OdInt32> faces;
    vertices.reserve(kCorners);
    coordinates.reserve(kCorners);
    faces.reserve(unsigned(kCorners + m.faces.size()));
    int k = 0;
    for (int c : m.faces)
    {
      faces.append(c);
      for (int i = 0; i < c; ++i, ++k)
      {
        vertices.append(OdGePoint3d(m.positions[3 * k], m.positions[3 * k + 1], m.positions[3 * k + 2]));
        coordinates.append(OdGePoint3d(m.uv[2 * k], m.uv[2 * k + 1], 0.0));
        faces.append(k);
      }
    }
    poly->buildV2(vertices, coordinates, faces, unsigned(faces.size()), boost::none, boost::none, boost::none, true,
                  78.0, 1e-10);
    poly->setupVisualization(true, false);
    OdDbBlockTableRecordPtr space = g_bench->pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(poly);
  });
  expectMesh(state);
}
BENCHMARK(BM_MeshPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SunSearch(benchmark::State& state)
{
  const QDateTime start(QDate(2024, 6, 1), QTime(6, 0, 0));
  const int elevation = int(state.range(0));
  int rounds = 0;
  kvnSunSearch found;
  for (auto _ : state)
  {
    found = findDateTimeForSunPosition(elevation, 180, start);
    rounds = found.rounds;
  }
  const kvnSunCost cost = sunPositionCost(found.dateTime, elevation, 180);
  // 30 degrees met within a degree; 89 never, the nearest at least five short.
  const bool reached = cost.elevationDistance < 1.0;
  kvnBenchCheck(state, rounds > 0 && rounds < kMaxSunSearchRounds && reached == (elevation == 30),
                "the search ended " + std::to_string(cost.elevationDistance) + " degrees off after " +
                  std::to_string(rounds) + " rounds");
  if (elevation != 30)
    kvnBenchCheck(state, cost.elevationDistance > 5.0, "the site's sun came near 89 degrees");
  state.counters["rounds"] = rounds;
}
// 30 degrees is reached within the day; 89 never at the site.
BENCHMARK(BM_SunSearch)->Arg(30)->Arg(89)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  kvnTestApplication app(argc, argv);
  {
    Bench bench;
    g_bench = &bench;
    bench.runtime.reset(new OdDbRuntimeScope);
    kvnDbPolyMesh::rxInit();
    app.registerService(QString::fromLatin1(IkvnConsole::serviceId()), &bench.console);
    bench.receiver.reset(new kvnExternalRenderReceiver(QString(), -(int(::getpid()) * 16 + 5)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench.receiver.reset();
    app.unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &bench.console);
    bench.pDb.release();
    kvnDbPolyMesh::rxUninit();
    bench.runtime.reset();
    g_bench = nullptr;
  }
  return 0;
}
