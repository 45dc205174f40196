// The advanced IFC import: generated buildings of 10^3 and 10^4 products
// read, composed, drawn through the capturing device into proxies with one
// mesh per shell and appended to model space, against its road underneath
// in the same run (the read, the composition and a draw through a plain
// capture view that only counts triangles); and the shell simplifier's
// vertex copy, serial and parallel, on shells of 8 to 10^6 vertices.
//   build/bench/ifcImportBench
#include "kvnBenchIfcMain.h"
#include "kvnDbIfcReprProxy.h"
#include "kvnDbPolyMesh.h"
#include "kvnIfcDumper.h"
#include "kvnIfcServices.h"
#include "kvnIfcVectorizeDevice.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "OdGs.h"
#include "OdIfcGeometryFixtures.h"
#include "OdIfcGsManager.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "kvnBenchCheck.h"

namespace
{
std::unique_ptr<OdDbRuntimeScope> g_runtime;

// The generated building of about that many products.
const std::string& textOf(long products)
{
  static std::map<long, std::string> texts;
  std::string& t = texts[products];
  if (t.empty())
    t = ifcfix::building(int(products * 4 / 5));
  return t;
}

void sizes(benchmark::internal::Benchmark* b)
{
  for (long n : {1000L, 10000L})
    b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(3);
}

void BM_Import(benchmark::State& state)
{
  long long proxies = 0, meshesMade = 0, appended = 0, dropped = -1;
  for (auto _ : state)
  {
    state.PauseTiming();
    OdDbDatabasePtr pDb = odDbCreateDatabase(&g_runtime->services(), OdDb::kMetric);
    state.ResumeTiming();
    OdIfcFilePtr file = ifcfix::readText(textOf(state.range(0)));
    file->composeEntities();
    kvnIfcDumperPtr dumper = kvnIfcDumper::createObject();
    dumper->m_database = pDb;
    dumper->m_defaultMaterialId = pDb->getModelSpaceId();
    kvnIfcDrawFile(file, dumper);
    {
      OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      for (const OdSmartPtr<OdDbEntity>& e : dumper->m_entities)
        ms->appendOdDbEntity(e);
    }
    state.PauseTiming();
    std::size_t meshes = 0;
    for (const OdSmartPtr<OdDbEntity>& e : dumper->m_entities)
      meshes += kvnDbIfcReprProxy::cast(e)->getDbEntities().size();
    state.counters["proxies"] = double(dumper->m_entities.size());
    state.counters["meshes"] = double(meshes);
    state.counters["dropped"] = dumper->m_droppedShells;
    proxies = (long long)dumper->m_entities.size();
    meshesMade = (long long)meshes;
    dropped = dumper->m_droppedShells;
    appended = 0;
    {
      OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject();
      for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
        ++appended;
    }
    dumper.release();
    file.release();
    pDb.release();
    state.ResumeTiming();
  }
  // A proxy in model space for each product with a body, each with its
  // meshes, no shell dropped.
  kvnBenchExpect(state, "proxies", proxies, state.range(0));
  kvnBenchExpect(state, "entities in model space", appended, proxies);
  kvnBenchExpect(state, "shells dropped", dropped, 0);
  kvnBenchCheck(state, meshesMade >= proxies, "a proxy has no mesh");
}
BENCHMARK(BM_Import)->Apply(sizes);

// Underneath: the same read and composition, and one update of a layout view
// whose simplifier only counts triangles.
void BM_ReadComposeCount(benchmark::State& state)
{
  for (auto _ : state)
  {
    OdIfcFilePtr file = ifcfix::readText(textOf(state.range(0)));
    file->composeEntities();
    OdGsDevicePtr holder = OdRxObjectImpl<ifcfix::CaptureDevice, OdGsDevice>::createObject();
    ifcfix::CaptureDevice* device = static_cast<ifcfix::CaptureDevice*>(holder.get());
    device->simplifier.countOnly = true;
    OdGiContextForIfcDatabasePtr context = OdGiContextForIfcDatabase::createObject();
    context->setDatabase(file);
    OdGsIfcLayoutHelperPtr helper = OdIfcGsManager::setupActiveLayoutViews(holder.get(), context);
    helper->onSize(OdGsDCRect(0, 1000, 0, 1000));
    helper->update();
    state.counters["triangles"] = double(device->simplifier.triangleCount);
    state.PauseTiming();
    helper.release();
    holder.release();
    file.release();
    state.ResumeTiming();
  }
  // The building's 24 triangles a product, as web-ifc meshes it too.
  kvnBenchExpect(state, "triangles", (long long)state.counters["triangles"], 24 * state.range(0));
}
BENCHMARK(BM_ReadComposeCount)->Apply(sizes);

void copySizes(benchmark::internal::Benchmark* b)
{
  for (long n : {8L, 64L, 512L, 4096L, 32768L, 262144L, 1000000L, 4000000L})
    b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

void vertexCopy(benchmark::State& state, bool parallel)
{
  std::vector<OdGePoint3d> points(std::size_t(state.range(0)));
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i].set(double(i), 1.0, 2.0);
  kvnIfcDumperPtr dumper = kvnIfcDumper::createObject();
  kvnIfcGeometrySimplifier simplifier(dumper);
  for (auto _ : state)
  {
    simplifier.copyVertices(OdInt32(points.size()), points.data(), parallel);
    benchmark::DoNotOptimize(simplifier.shellVertices().getPtr());
  }
  // Every vertex copied, the last one too.
  const auto& copied = simplifier.shellVertices();
  kvnBenchExpect(state, "vertices copied", (long long)copied.size(), state.range(0));
  if (!copied.isEmpty())
    kvnBenchCheck(state, copied[copied.size() - 1] == points.back() && copied[0] == points.front(),
                  "the copy is not the shell's vertices");
}
void BM_VertexCopySerial(benchmark::State& state) { vertexCopy(state, false); }
BENCHMARK(BM_VertexCopySerial)->Apply(copySizes);
void BM_VertexCopyParallel(benchmark::State& state) { vertexCopy(state, true); }
BENCHMARK(BM_VertexCopyParallel)->Apply(copySizes);
} // namespace

int main(int argc, char** argv) { return kvnRunIfcImportBenchmarks(argc, argv, g_runtime, true); }
