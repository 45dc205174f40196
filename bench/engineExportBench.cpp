// The real-time engine view's full export: a site of a polygon-mesh terrain
// of 1,000,000 triangles and 10,000 small solids (KVN_ENGINE_BENCH_SCALE
// divides both, for a quicker run).
//  (a) the session's refresh into a link that counts the bytes it would send
//      (vectorise, simplify, pack and the flattener's messages together);
//  (b) the simplifier alone: collectTriangle over the terrain's triangles;
//  (c) the packing alone (packMesh of those records) against a plain loop
//      that packs the same triangles into the same float arrays;
//  (d) Assimp's exporter writing the same triangles to a binary glTF.
//   build/bench/engineExportBench [--benchmark_filter=...]
#include "kvnEngineFakes.h"
#include "kvnEntityExport.h"
#include "kvnUnrealRenderDevice.h"
#include "kvnUnrealRenderSimplifier.h"

#include "kvnFakeConsole.h"
#include "kvnBenchTestApplication.h"
#include "kvnTestApplication.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSubDMesh.h"
#include "OdGs.h"
#include "OdRxObjectImpl.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include <QFile>

#include "kvnBenchCheck.h"
#include "kvnBenchScale.h"

namespace
{
int scale() { return kvnBenchScale("KVN_ENGINE_BENCH_SCALE"); }

struct Site
{
  std::unique_ptr<OdDbRuntimeScope> runtime;
  OdDbDatabasePtr db;
  OdGePoint3dArray points;
  OdInt32Array faces;
  int solids = 0;
  kvnFakeConsole console;
  kvnEngineViewSystem views;

  Site()
  {
    runtime.reset(new OdDbRuntimeScope);
    odgsInitialize();
    kvnUnrealRenderDevice::rxInit();
    kvnDbUnrealRenderSession::rxInit();
    db = runtime->services().createDatabase(true, OdDb::kMetric);
    const int k = scale();
    const int n = int(std::sqrt(500000.0 / k));  // 2 n^2 triangles
    for (int y = 0; y <= n; ++y)
      for (int x = 0; x <= n; ++x)
        points.push_back(OdGePoint3d(x, y, std::sin(x * 0.05) * std::cos(y * 0.07)));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
      {
        const int a = y * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
        for (int v : {3, a, b, c, 3, a, c, d})
          faces.push_back(v);
      }
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbSubDMeshPtr terrain = OdDbSubDMesh::createObject();
    terrain->setDatabaseDefaults(db);
    terrain->setSubDMesh(points, faces, 0);
    space->appendOdDbEntity(terrain);
    solids = 10000 / k;
    for (int i = 0; i < solids; ++i)
    {
      OdDb3dSolidPtr box = OdDb3dSolid::createObject();
      box->setDatabaseDefaults(db);
      box->createBox(0.5, 0.5, 0.5);
      box->transformBy(OdGeMatrix3d::translation(OdGeVector3d(i % 100 * 2.0, i / 100 * 2.0, 3)));
      space->appendOdDbEntity(box);
    }
    console.current = db.get();
    views.view.db = db.get();
    kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IConsole"), &console);
    kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IViewSystem"), &views);
  }
  long long terrainTriangles() const { return (long long)(faces.size() / 4); }
  // The first corner of triangle t as the engine takes it: centimetres, x mirrored.
  OdGePoint3d engineCorner(long long t) const
  {
    const OdGePoint3d& q = points[faces[size_t(4 * t + 1)]];
    return OdGePoint3d(float(-100.0 * q.x), float(100.0 * q.y), float(100.0 * q.z));
  }
};

// The packed floats hold every terrain triangle's corners in order: the
// first and the last triangle's first corners are the shell's, converted.
void packedChecked(benchmark::State& state, const Site& s, const std::vector<float>& positions,
                   const std::vector<float>& normals, const std::vector<float>& uvs)
{
  const long long triangles = s.terrainTriangles();
  kvnBenchExpect(state, "positions packed", (long long)positions.size(), 9 * triangles);
  kvnBenchExpect(state, "normals packed", (long long)normals.size(), 9 * triangles);
  kvnBenchExpect(state, "uvs packed", (long long)uvs.size(), 6 * triangles);
  if (positions.size() != size_t(9 * triangles) || triangles == 0)
    return;
  for (long long t : {0LL, triangles - 1})
  {
    const OdGePoint3d corner = s.engineCorner(t);
    const float* p = &positions[size_t(9 * t)];
    if (!kvnBenchCheck(state, std::fabs(p[0] - corner.x) < 1e-3 && std::fabs(p[1] - corner.y) < 1e-3
                                && std::fabs(p[2] - corner.z) < 1e-3,
                       "triangle " + std::to_string(t) + " is not packed from the shell"))
      return;
  }
}

Site& site()
{
  static Site s;
  return s;
}

void BM_EngineRefresh(benchmark::State& state)
{
  Site& s = site();
  long long bytes = 0, meshes = 0;
  kvnDbUnrealRenderSession::senderFactory() = [](kvnDbUnrealRenderSession* session, const wchar_t* folder, int id) {
    kvnJournalSender* sender = new kvnJournalSender(session, folder, id);
    sender->started = true;
    sender->keepMeshes = false;
    sender->onRenderInit();
    return sender;
  };
  for (auto _ : state)
  {
    state.PauseTiming();
    kvnDbUnrealRenderSessionPtr session = OdRxObjectImpl<kvnDbUnrealRenderSession>::createObject();
    state.ResumeTiming();
    // initialize ends with the full export.
    session->initialize(s.db.get());
    state.PauseTiming();
    auto* link = static_cast<kvnJournalSender*>(session->m_sender);
    bytes = link->bytes;
    meshes = link->callsStarting(QStringLiteral("addMesh")).size();
    session.release();
    state.ResumeTiming();
  }
  kvnDbUnrealRenderSession::senderFactory() = nullptr;
  state.counters["bytes"] = double(bytes);
  state.counters["meshes"] = double(meshes);
  state.counters["triangles"] = double(s.terrainTriangles() + 12LL * s.solids);
  // A mesh for the terrain and one for each solid, and at least their
  // triangles' positions sent.
  kvnBenchExpect(state, "meshes sent", meshes, 1 + s.solids);
  kvnBenchCheck(state, bytes >= 36LL * (s.terrainTriangles() + 12LL * s.solids),
                "the export sent " + std::to_string(bytes) + " bytes");
}

// The terrain's triangles as the simplifier receives them.
void collectTerrain(const Site& s)
{
  kvnCurrentEntity& e = currentEntity();
  e.triangles.clear();
  e.materialIndex = -1;
  e.entityId = QStringLiteral("terrain");
  e.triangles.reserveMore(size_t(s.terrainTriangles()));
  const OdGeVector3d up(0, 0, 1);
  for (int i = 0; i < int(s.faces.size()); i += 4)
    kvnUnrealRenderSimplifier::collectTriangle(&s.faces[i + 1], &up, s.points.asArrayPtr(), nullptr, nullptr, 0);
}

void BM_Simplify(benchmark::State& state)
{
  Site& s = site();
  for (auto _ : state)
    collectTerrain(s);
  state.counters["records"] = double(currentEntity().triangles.size());
  // No triangle of the grid is degenerate: each gives a record.
  kvnBenchExpect(state, "records", (long long)currentEntity().triangles.size(), s.terrainTriangles());
}

void BM_Pack(benchmark::State& state)
{
  Site& s = site();
  collectTerrain(s);
  std::vector<int> records(currentEntity().triangles.size());
  for (size_t i = 0; i < records.size(); ++i)
    records[i] = int(i);
  kvnPackedMesh mesh;
  for (auto _ : state)
  {
    packMesh(currentEntity().triangles, records, mesh);
    benchmark::DoNotOptimize(mesh.positions.data());
  }
  kvnBenchExpect(state, "faces packed", mesh.faces, s.terrainTriangles());
  packedChecked(state, s, mesh.positions, mesh.normals, mesh.uvs);
}

// The same floats straight from the shell: positions converted, the face's normal, (u, -v).
void BM_PlainPackLoop(benchmark::State& state)
{
  Site& s = site();
  const long long triangles = s.terrainTriangles();
  std::vector<float> positions, normals, uvs;
  for (auto _ : state)
  {
    positions.resize(size_t(triangles) * 9);
    normals.resize(size_t(triangles) * 9);
    uvs.resize(size_t(triangles) * 6);
    const OdGePoint3d* p = s.points.asArrayPtr();
    for (long long t = 0; t < triangles; ++t)
    {
      const OdInt32* f = &s.faces[size_t(4 * t + 1)];
      for (int k = 0; k < 3; ++k)
      {
        const OdGePoint3d& q = p[f[k]];
        float* po = &positions[size_t(9 * t + 3 * k)];
        po[0] = float(-100.0 * q.x);
        po[1] = float(100.0 * q.y);
        po[2] = float(100.0 * q.z);
        float* no = &normals[size_t(9 * t + 3 * k)];
        no[0] = 0;
        no[1] = 0;
        no[2] = 1;
        float* uo = &uvs[size_t(6 * t + 2 * k)];
        uo[0] = po[0];
        uo[1] = po[1];
      }
    }
    benchmark::DoNotOptimize(positions.data());
  }
  packedChecked(state, s, positions, normals, uvs);
}

void BM_AssimpGlb(benchmark::State& state)
{
  Site& s = site();
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("site.glb")).toStdString();
  for (auto _ : state)
  {
    aiScene scene;
    scene.mRootNode = new aiNode("root");
    scene.mNumMaterials = 1;
    scene.mMaterials = new aiMaterial*[1]{new aiMaterial};
    const unsigned count = unsigned(1 + s.solids);
    scene.mNumMeshes = count;
    scene.mMeshes = new aiMesh*[count];
    auto meshOf = [](const std::vector<aiVector3D>& corners) {
      aiMesh* mesh = new aiMesh;
      mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
      mesh->mNumVertices = unsigned(corners.size());
      mesh->mVertices = new aiVector3D[corners.size()];
      mesh->mNormals = new aiVector3D[corners.size()];
      std::copy(corners.begin(), corners.end(), mesh->mVertices);
      for (size_t i = 0; i < corners.size(); ++i)
        mesh->mNormals[i] = aiVector3D(0, 0, 1);
      mesh->mNumFaces = unsigned(corners.size() / 3);
      mesh->mFaces = new aiFace[mesh->mNumFaces];
      for (unsigned f = 0; f < mesh->mNumFaces; ++f)
      {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned[3]{3 * f, 3 * f + 1, 3 * f + 2};
      }
      return mesh;
    };
    std::vector<aiVector3D> corners;
    corners.reserve(s.faces.size() / 4 * 3);
    for (int i = 0; i < int(s.faces.size()); i += 4)
      for (int k = 1; k <= 3; ++k)
      {
        const OdGePoint3d& q = s.points[s.faces[i + k]];
        corners.emplace_back(float(q.x), float(q.y), float(q.z));
      }
    scene.mMeshes[0] = meshOf(corners);
    for (int b = 0; b < s.solids; ++b)
    {
      std::vector<aiVector3D> box(36, aiVector3D(float(b % 100 * 2.0), float(b / 100 * 2.0), 3));
      for (size_t i = 0; i < box.size(); ++i)
        box[i].x += float(i % 3) * 0.25f, box[i].y += float((i / 3) % 2) * 0.25f;
      scene.mMeshes[1 + b] = meshOf(box);
    }
    scene.mRootNode->mNumMeshes = count;
    scene.mRootNode->mMeshes = new unsigned[count];
    for (unsigned m = 0; m < count; ++m)
      scene.mRootNode->mMeshes[m] = m;
    Assimp::Exporter exporter;
    if (exporter.Export(&scene, "glb2", path) != AI_SUCCESS)
      state.SkipWithError("assimp could not export");
  }
  // A binary glTF that reads back with the terrain's and the boxes' triangles.
  QFile file(QString::fromStdString(path));
  const bool opened = file.open(QIODevice::ReadOnly);
  kvnBenchCheck(state, opened && file.read(4) == "glTF", "the file written is not a binary glTF");
  Assimp::Importer importer;
  const aiScene* read = importer.ReadFile(path, 0);
  long long triangles = 0;
  for (unsigned m = 0; read && m < read->mNumMeshes; ++m)
    triangles += read->mMeshes[m]->mNumFaces;
  kvnBenchCheck(state, read != nullptr, "the file written does not read back");
  kvnBenchExpect(state, "triangles read back", triangles, s.terrainTriangles() + 12LL * s.solids);
}

BENCHMARK(BM_EngineRefresh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Simplify)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlainPackLoop)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AssimpGlb)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
  return kvnRunTestApplicationBenchmarks(argc, argv);
}
