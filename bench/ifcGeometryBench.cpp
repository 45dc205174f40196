// IFC geometry: generated buildings of 10^3, 10^4 and 5 10^4 products (walls
// with one or two openings, mapped windows, polygonal slabs, triangulated
// terrain patches) composed on one thread and with OpenMP, drawn through a
// layout view into a triangle-counting simplifier, against web-ifc's
// StreamAllMeshes on the same files (tools/ifccheck, when installed) and a
// plain loop that copies as many triangles into arrays.
//   build/bench/ifcGeometryBench
#include "OdIfcGeometryFixtures.h"
#include "OdIfcGsManager.h"

#include "kvnBenchIfcCheck.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <map>
#include <vector>

#include <omp.h>

namespace
{
// The generated building of about that many products (openings not counted).
const std::string& textOf(long products)
{
  static std::map<long, std::string> texts;
  std::string& t = texts[products];
  if (t.empty())
    t = ifcfix::building(int(products * 4 / 5));
  return t;
}

QString fileOf(long products)
{
  const QString path = QDir::temp().filePath(QStringLiteral("kvnIfcGeometryBench-%1.ifc").arg(products));
  if (!QFileInfo::exists(path))
  {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
      f.write(QByteArray::fromStdString(textOf(products)));
  }
  return path;
}

OdIfcFilePtr readOf(long products)
{
  OdIfcFilePtr file = ifcfix::readText(textOf(products));
  return file;
}

std::size_t capture(OdIfcFile* file)
{
  OdGsDevicePtr holder = OdRxObjectImpl<ifcfix::CaptureDevice, OdGsDevice>::createObject();
  ifcfix::CaptureDevice* device = static_cast<ifcfix::CaptureDevice*>(holder.get());
  device->simplifier.countOnly = true;
  OdGiContextForIfcDatabasePtr context = OdGiContextForIfcDatabase::createObject();
  context->setDatabase(file);
  OdGsIfcLayoutHelperPtr helper = OdIfcGsManager::setupActiveLayoutViews(holder.get(), context);
  helper->onSize(OdGsDCRect(0, 1000, 1000, 0));
  helper->update();
  return device->simplifier.triangleCount;
}

void sizes(benchmark::internal::Benchmark* b)
{
  for (long n : {1000L, 10000L, 50000L})
    b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(1);
}

void compose(benchmark::State& state, int threads)
{
  const int before = omp_get_max_threads();
  omp_set_num_threads(threads > 0 ? threads : before);
  for (auto _ : state)
  {
    state.PauseTiming();
    OdIfcFilePtr file = readOf(state.range(0));
    state.ResumeTiming();
    benchmark::DoNotOptimize(file->composeEntities());
    state.PauseTiming();
    int skipped = 0;
    for (const auto& kv : file->composeSkips())
      skipped += kv.second;
    state.counters["skipped"] = skipped;
    state.counters["products"] = double(file->getModelInMode()->getEntityExtent("IfcProduct").size());
    file.release();
    state.ResumeTiming();
  }
  omp_set_num_threads(before);
}

void BM_ComposeOneThread(benchmark::State& state) { compose(state, 1); }
BENCHMARK(BM_ComposeOneThread)->Apply(sizes);

void BM_ComposeOpenMP(benchmark::State& state)
{
  compose(state, 0);
  state.counters["threads"] = omp_get_max_threads();
}
BENCHMARK(BM_ComposeOpenMP)->Apply(sizes);

// The target: composition with OpenMP and one capture of the whole model.
void BM_ComposeAndCapture(benchmark::State& state)
{
  for (auto _ : state)
  {
    state.PauseTiming();
    OdIfcFilePtr file = readOf(state.range(0));
    state.ResumeTiming();
    file->composeEntities();
    state.counters["triangles"] = double(capture(file.get()));
    state.PauseTiming();
    file.release();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ComposeAndCapture)->Apply(sizes);

void BM_Capture(benchmark::State& state)
{
  OdIfcFilePtr file = readOf(state.range(0));
  file->composeEntities();
  for (auto _ : state)
    state.counters["triangles"] = double(capture(file.get()));
}
BENCHMARK(BM_Capture)->Apply(sizes);

// As many triangles as the capture gives, copied corner by corner into arrays.
void BM_CopyLoop(benchmark::State& state)
{
  static std::map<long, std::size_t> counts;
  std::size_t& triangles = counts[state.range(0)];
  if (!triangles)
  {
    OdIfcFilePtr file = readOf(state.range(0));
    file->composeEntities();
    triangles = capture(file.get());
  }
  std::vector<OdGePoint3d> source(3 * triangles);
  for (std::size_t i = 0; i < source.size(); ++i)
    source[i].set(double(i), double(i % 7), double(i % 13));
  for (auto _ : state)
  {
    std::vector<float> vertices;
    std::vector<int> indices;
    vertices.reserve(9 * triangles);
    indices.reserve(3 * triangles);
    for (std::size_t i = 0; i < source.size(); ++i)
    {
      vertices.push_back(float(source[i].x));
      vertices.push_back(float(source[i].y));
      vertices.push_back(float(source[i].z));
      indices.push_back(int(i));
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(indices.data());
  }
  state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_CopyLoop)->Apply(sizes);

// web-ifc's open and StreamAllMeshes of the same file, in a child process
// (the whole process time is measured; its own open and mesh times are counters).
void BM_WebIfcStreamAllMeshes(benchmark::State& state)
{
  const kvnBenchIfcCheck check;
  if (!check.ready(state))
    return;
  const QString path = fileOf(state.range(0));
  for (auto _ : state)
  {
    const QJsonObject o = check.run({path, "--no-lines"});
    double triangles = 0;
    const QJsonObject meshes = o["meshes"].toObject();
    for (auto it = meshes.begin(); it != meshes.end(); ++it)
      triangles += it.value().toObject()["triangles"].toDouble();
    state.counters["openMs"] = o["openMs"].toDouble();
    state.counters["triangles"] = triangles;
    state.counters["products"] = double(meshes.size());
  }
}
BENCHMARK(BM_WebIfcStreamAllMeshes)->Apply(sizes);
} // namespace

BENCHMARK_MAIN();
