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
#include <string>
#include <vector>

#include <omp.h>

#include "kvnBenchCheck.h"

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

// The triangles one capture of the composed building gives, found once.
std::size_t triangleCount(long products)
{
  static std::map<long, std::size_t> counts;
  std::size_t& triangles = counts[products];
  if (!triangles)
  {
    OdIfcFilePtr file = readOf(products);
    file->composeEntities();
    triangles = capture(file.get());
  }
  return triangles;
}

// The capture gave the building's triangles, more than one a product.
void trianglesChecked(benchmark::State& state, double triangles)
{
  kvnBenchCheck(state, triangles > double(state.range(0)), "the capture gave " + std::to_string(triangles) + " triangles");
  kvnBenchExpect(state, "triangles", (long long)triangles, (long long)triangleCount(state.range(0)));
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
  OdResult composed = eOk;
  int skipped = 0;
  double products = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    OdIfcFilePtr file = readOf(state.range(0));
    state.ResumeTiming();
    benchmark::DoNotOptimize(composed = file->composeEntities());
    state.PauseTiming();
    skipped = 0;
    for (const auto& kv : file->composeSkips())
      skipped += kv.second;
    state.counters["skipped"] = skipped;
    products = double(file->getModelInMode()->getEntityExtent("IfcProduct").size());
    state.counters["products"] = products;
    file.release();
    state.ResumeTiming();
  }
  omp_set_num_threads(before);
  // Every product composed, none skipped.
  kvnBenchCheck(state, composed == eOk, "the composition failed");
  kvnBenchExpect(state, "products skipped", skipped, 0);
  kvnBenchCheck(state, products >= double(state.range(0)), "the building has " + std::to_string(products) + " products");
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
  trianglesChecked(state, state.counters["triangles"]);
}
BENCHMARK(BM_ComposeAndCapture)->Apply(sizes);

void BM_Capture(benchmark::State& state)
{
  OdIfcFilePtr file = readOf(state.range(0));
  file->composeEntities();
  for (auto _ : state)
    state.counters["triangles"] = double(capture(file.get()));
  trianglesChecked(state, state.counters["triangles"]);
}
BENCHMARK(BM_Capture)->Apply(sizes);

// As many triangles as the capture gives, copied corner by corner into arrays.
void BM_CopyLoop(benchmark::State& state)
{
  const std::size_t triangles = triangleCount(state.range(0));
  std::vector<OdGePoint3d> source(3 * triangles);
  for (std::size_t i = 0; i < source.size(); ++i)
    source[i].set(double(i), double(i % 7), double(i % 13));
  std::vector<float> lastVertices;
  std::vector<int> lastIndices;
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
    lastVertices.swap(vertices);
    lastIndices.swap(indices);
  }
  state.counters["triangles"] = double(triangles);
  // Every corner copied: the last one's index and coordinates.
  const std::size_t corners = 3 * triangles;
  kvnBenchExpect(state, "floats", (long long)lastVertices.size(), 3LL * (long long)corners);
  kvnBenchExpect(state, "indices", (long long)lastIndices.size(), (long long)corners);
  if (!lastIndices.empty() && lastVertices.size() == 3 * corners)
    kvnBenchCheck(state, lastIndices.back() == int(corners - 1) && lastVertices[3 * corners - 3] == float(corners - 1)
                           && lastVertices[3 * corners - 1] == float((corners - 1) % 13),
                  "the last corner is not the source's");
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
  // A mesh for each product with a body, and the capture's triangles.
  kvnBenchExpect(state, "products meshed by web-ifc", (long long)state.counters["products"], state.range(0));
  trianglesChecked(state, state.counters["triangles"]);
}
BENCHMARK(BM_WebIfcStreamAllMeshes)->Apply(sizes);
} // namespace

BENCHMARK_MAIN();
