// The advanced IFC import of real files: the public test files of web-ifc
// (fetched outside the repository by scripts/fetch-ifc-files, into the folder
// KVN_IFC_FILES names, else <temp>/kvnIfcPublicFiles), each read from disk,
// composed, drawn through the capturing device into proxies with one mesh per
// shell and appended to model space, as importIfcAdv does; beside web-ifc's
// open and mesh stream of the same file (tools/ifccheck: its own open and
// mesh times, node's start left out, are the case's time; the whole child
// process is a counter; "ours" is the import's time over web-ifc's). "peakMB" is the import's peak resident memory above
// the one before it (freed memory handed back to the system first); "digest"
// sums the meshes' corners, to compare two builds. Pin the run (taskset -c
// 0-2): node inherits the cores. BM_Save saves the drawing of each import
// and opens it again.
//   taskset -c 0-2 build/bench/ifcPublicFilesBench --benchmark_repetitions=3
#include "kvnBenchIfcMain.h"
#include "kvnDbIfcReprProxy.h"
#include "kvnDbPolyMesh.h"
#include "kvnIfcDumper.h"
#include "kvnIfcServices.h"
#include "kvnIfcVectorizeDevice.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "OdGs.h"

#include "kvnBenchIfcCheck.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdlib>
#include <malloc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

namespace
{
std::unique_ptr<OdDbRuntimeScope> g_runtime;

QString filesFolder()
{
  const QString named = qEnvironmentVariable("KVN_IFC_FILES");
  return named.isEmpty() ? QDir::temp().filePath(QStringLiteral("kvnIfcPublicFiles")) : named;
}

// What an import made: the proxies appended to model space, the shells it dropped.
struct Made
{
  std::vector<OdSmartPtr<OdDbEntity>> proxies;
  int dropped = 0;
};

// importIfcAdv's work on the file, into the drawing.
Made import(const QString& path, OdDbDatabase* pDb)
{
  OdStaticRxObject<kvnIfcServices> services;
  kvnIfcRunTime runTime(true);
  kvnIfcDumperPtr dumper = kvnIfcDumper::createObject();
  dumper->m_database = pDb;
  dumper->m_defaultMaterialId = pDb->getModelSpaceId();
  OdIfcFilePtr file = services.createDatabase(0);
  Made made;
  if (file.isNull() || file->readFile(OdString::fromQString(path)) != eOk)
    return made;
  const OdResult composed = file->composeEntities();
  if (composed == OdResult(55) || composed == OdResult(418))
    return made;
  dumper->m_worldToDrawing.setToScaling(file->composedLengthUnit() * 1000.0);
  kvnIfcDrawFile(file, dumper);
  file.release();
  OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (const OdSmartPtr<OdDbEntity>& e : dumper->m_entities)
    ms->appendOdDbEntity(e);
  made.proxies.swap(dumper->m_entities);
  made.dropped = dumper->m_droppedShells;
  return made;
}

// The figures of an import, for the checks: its meshes, their faces and a
// digest of their corners (equal for equal meshes in equal order).
struct Figures
{
  long long proxies = 0;
  long long meshes = 0;
  long long faces = 0;
  long long appended = 0;
  double digest = 0.0;
};

Figures figuresOf(const Made& made, OdDbDatabase* pDb)
{
  Figures f;
  f.proxies = (long long)made.proxies.size();
  for (const OdSmartPtr<OdDbEntity>& e : made.proxies)
    for (const auto& mesh : kvnDbIfcReprProxy::cast(e)->getDbEntities())
    {
      ++f.meshes;
      OdInt32 vertices = 0, faceListSize = 0;
      const OdGePoint3d* points = nullptr;
      const OdInt32* faces = nullptr;
      kvnDbPolyMesh::cast(mesh)->getShellData(vertices, points, faceListSize, faces);
      for (OdInt32 i = 0; i < faceListSize; i += 1 + std::abs(faces[i]))
        ++f.faces;
      for (OdInt32 i = 0; i < vertices; ++i)
        f.digest += (points[i].x + 3 * points[i].y + 7 * points[i].z) * double(1 + i % 5);
    }
  OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    ++f.appended;
  return f;
}

// The products web-ifc meshes in each file where the import makes as many
// proxies (ISSUE_171: web-ifc meshes the curves of 23 more).
const std::map<QString, long long> kProxies = {
    {"AC20-FZK-Haus.ifc", 83}, {"ISSUE_005_haus.ifc", 83}, {"ISSUE_021_Mini Project.ifc", 2636},
    {"ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc", 7}, {"ISSUE_171_IfcSurfaceCurveSweptAreaSolid.ifc", 57},
    {"IfcOpenHouse_IFC4.ifc", 35}, {"KIT-Simple-Road-Test-Web-IFC4x3_RC2.ifc", 66}, {"Office_A_20110811.ifc", 803},
    {"Sample_entities.ifc", 2}, {"duplex.ifc", 215}, {"example.ifc", 115}, {"tested_sample_project.ifc", 93}};

// The import's time of each file, for the ratios beside web-ifc's.
std::map<QString, double>& importMs()
{
  static std::map<QString, double> m;
  return m;
}

void BM_Import(benchmark::State& state, const QString& path)
{
  Figures got;
  int dropped = 0;
  double peak = 0.0;
  for (auto _ : state)
  {
    state.PauseTiming();
    OdDbDatabasePtr pDb = odDbCreateDatabase(&g_runtime->services(), OdDb::kMetric);
    // What earlier runs freed goes back to the system first.
    malloc_trim(0);
    Made made;
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    const qint64 growth = kvn::testing::peakResidentGrowth([&] { made = import(path, pDb); });
    importMs()[path] = double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    peak = double(growth) / (1024.0 * 1024.0);
    got = figuresOf(made, pDb);
    dropped = made.dropped;
    made.proxies.clear();
    pDb.release();
    state.ResumeTiming();
  }
  state.counters["proxies"] = double(got.proxies);
  state.counters["meshes"] = double(got.meshes);
  state.counters["faces"] = double(got.faces);
  state.counters["digest"] = got.digest;
  state.counters["peakMB"] = peak;
  // A proxy in model space for each product drawn, each with its meshes, no shell dropped.
  const auto expected = kProxies.find(QFileInfo(path).fileName());
  if (expected != kProxies.end())
    kvnBenchExpect(state, "proxies", got.proxies, expected->second);
  kvnBenchCheck(state, got.proxies > 0, "nothing was imported");
  kvnBenchExpect(state, "entities in model space", got.appended, got.proxies);
  kvnBenchExpect(state, "shells dropped", dropped, 0);
  kvnBenchCheck(state, got.meshes >= got.proxies, "a proxy has no mesh");
}

// The drawing holding the import, saved: the save's time, the file's size
// beside the IFC file's ("perIfc") and by triangle drawn, the open's time;
// the opened drawing must hold the same meshes and corners.
void BM_Save(benchmark::State& state, const QString& path)
{
  OdDbDatabasePtr pDb = odDbCreateDatabase(&g_runtime->services(), OdDb::kMetric);
  Made made = import(path, pDb);
  const Figures before = figuresOf(made, pDb);
  made.proxies.clear();
  QTemporaryDir dir;
  const QString saved = dir.filePath(QStringLiteral("saved.dwg"));
  for (auto _ : state)
    pDb->writeFile(OdString::fromQString(saved));
  pDb.release();
  const double bytes = double(QFileInfo(saved).size());
  QElapsedTimer timer;
  timer.start();
  OdDbDatabasePtr opened = g_runtime->services().readFile(OdString::fromQString(saved));
  state.counters["openMs"] = double(timer.nsecsElapsed()) / 1e6;
  Made back;
  OdDbBlockTableRecordPtr ms = opened->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    back.proxies.push_back(OdDbEntity::cast(it->objectId().safeOpenObject()));
  ms.release();
  const Figures after = figuresOf(back, opened);
  state.counters["savedMB"] = bytes / (1024.0 * 1024.0);
  state.counters["perIfc"] = bytes / double(QFileInfo(path).size());
  state.counters["bytesPerFace"] = before.faces ? bytes / double(before.faces) : 0.0;
  state.counters["faces"] = double(after.faces);
  kvnBenchExpect(state, "meshes read back", after.meshes, before.meshes);
  kvnBenchExpect(state, "faces read back", after.faces, before.faces);
  kvnBenchCheck(state, std::abs(after.digest - before.digest) <= 1e-6 * std::max(1.0, std::abs(before.digest)),
                "the corners read back differ");
}

// web-ifc's open and mesh stream of the file, its own times: the stream
// alone (each mesh's arrays read, as the import reads its shells) is the
// case's time; "withBoxesMs" is the form that also loops over every vertex
// for the boxes, and "ours"/"oursWithBoxes" the import's ratio to each.
void BM_WebIfc(benchmark::State& state, const QString& path)
{
  const kvnBenchIfcCheck check;
  if (!check.ready(state))
    return;
  QJsonObject o, boxed;
  double alone = 0.0, withBoxes = 0.0;
  for (auto _ : state)
  {
    QElapsedTimer process;
    process.start();
    o = check.run({path, "--no-lines", "--no-schema", "--no-boxes"});
    state.counters["processMs"] = double(process.elapsed());
    alone = o.value("openMs").toDouble() + o.value("meshMs").toDouble();
    state.SetIterationTime(alone / 1000.0);
    state.PauseTiming();
    boxed = check.run({path, "--no-lines", "--no-schema"});
    withBoxes = boxed.value("openMs").toDouble() + boxed.value("meshMs").toDouble();
    state.ResumeTiming();
  }
  state.counters["withBoxesMs"] = withBoxes;
  const auto ours = importMs().find(path);
  if (ours != importMs().end() && alone > 0 && withBoxes > 0)
  {
    state.counters["ours"] = ours->second / alone;
    state.counters["oursWithBoxes"] = ours->second / withBoxes;
  }
  kvnBenchCheck(state, !boxed.contains("error") && boxed.value("meshes").toObject().size() ==
                                                       o.value("meshes").toObject().size(),
                "the two forms of the stream give different products");
  double triangles = 0;
  const QJsonObject meshes = o.value("meshes").toObject();
  for (auto it = meshes.begin(); it != meshes.end(); ++it)
    triangles += it.value().toObject().value("triangles").toDouble();
  state.counters["products"] = double(meshes.size());
  state.counters["faces"] = triangles;
  kvnBenchCheck(state, !o.contains("error") && o.contains("meshMs"),
                "web-ifc failed: " + o.value("error").toString().toStdString());
}
} // namespace

int main(int argc, char** argv)
{
  return kvnRunIfcImportBenchmarks(argc, argv, g_runtime, false, [] {
    const QDir folder(filesFolder());
    const QStringList files = folder.entryList({QStringLiteral("*.ifc")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
      qWarning("No IFC files in %s: scripts/fetch-ifc-files fetches them", qPrintable(folder.path()));
    for (const QString& name : files)
    {
      const QString path = folder.filePath(name);
      const std::string label = name.toStdString();
      benchmark::RegisterBenchmark(("BM_Import/" + label).c_str(), [path](benchmark::State& s) { BM_Import(s, path); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
      benchmark::RegisterBenchmark(("BM_WebIfc/" + label).c_str(), [path](benchmark::State& s) { BM_WebIfc(s, path); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseManualTime();
      benchmark::RegisterBenchmark(("BM_Save/" + label).c_str(), [path](benchmark::State& s) { BM_Save(s, path); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    }
  });
}
