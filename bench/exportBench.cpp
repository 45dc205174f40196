// The scene export's per-triangle path on a site: a terrain mesh of about a
// million triangles and 500 references to a block holding a 10k-triangle
// mesh of 10 materials (KVN_EXPORT_BENCH_SCALE divides both triangle counts
// and the references, for a quicker run). The ".glb" pair runs on the site
// divided by 10 more (KVN_EXPORT_BENCH_GLB_SCALE): the library's own GLB
// writer (the bare write) grows much faster than the triangles.
//  (a) exportDatabaseView into a receiver that only counts, against a plain
//      loop over the same shells' face lists that touches every corner: one
//      receiver taking the triangles one at a time, one taking their runs;
//  (b) exportGeneral3dFile to ".obj" and ".glb", against Assimp's exporter
//      writing an equal scene built directly from the same triangles;
//  (c) the bytes the general 3D receiver holds per stored triangle, against
//      the triangle's own 108 (three corners of position, normal, texture);
//  (d) case (a) with the scene exchange receiver, which tessellates each
//      occurrence context once and makes every occurrence's mesh and actor,
//      here without writing the mesh files.
//  (e) glTF of many placed copies: N references to a block of one square
//      face as ".glb" against the same drawing's ".obj" (N = 10^5), and the
//      ".glb" of 10^6 with the process's peak memory (within 4 GiB); the
//      ".glb" reads back with a node for every copy sharing one mesh.
//   build/bench/exportBench [--benchmark_filter=...]
#include "OdDbServicesTestUtils.h"
#include "kvnAssimpSceneReceiver.h"
#include "kvnDatasmithSceneReceiver.h"
#include "kvnBenchModelFile.h"
#include "kvnBenchRounds.h"
#include "kvnExportGeometryDevice.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbSubDMesh.h"
#include "OdGs.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace
{
int scaleFrom(const char* name, int fallback)
{
  const char* s = std::getenv(name);
  const int v = s ? std::atoi(s) : fallback;
  return v > 0 ? v : fallback;
}

int scale() { return scaleFrom("KVN_EXPORT_BENCH_SCALE", 1); }

// A grid of n x n quads as 2 n^2 triangles.
void grid(int n, double step, OdGePoint3dArray& points, OdInt32Array& faces)
{
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x)
      points.push_back(OdGePoint3d(x * step, y * step, std::sin(x * 0.05) * std::cos(y * 0.07)));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
    {
      const int a = y * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
      for (int v : {3, a, b, c, 3, a, c, d})
        faces.push_back(v);
    }
}

// One run time for both sites.
OdDbRuntimeScope& runtime()
{
  static std::unique_ptr<OdDbRuntimeScope> scope;
  if (!scope)
  {
    scope.reset(new OdDbRuntimeScope);
    odgsInitialize();
    registerExportDeviceClass();
  }
  return *scope;
}

struct Site
{
  OdDbDatabasePtr db;
  // The shells as the plain loop sees them: the terrain once, the block per reference.
  OdGePoint3dArray terrainPoints, blockPoints;
  OdInt32Array terrainFaces, blockFaces;
  std::vector<int> blockFaceMaterial;
  int references = 0;
  long long triangles = 0;

  explicit Site(int k)
  {
    db = runtime().services().createDatabase(true, OdDb::kMetric);
    const int terrainSide = int(std::sqrt(500000.0 / k));  // 2 n^2 = 1M triangles
    const int blockSide = int(std::sqrt(5000.0 / k));      // 10k triangles
    references = 500 / k;
    grid(terrainSide, 1.0, terrainPoints, terrainFaces);
    grid(blockSide, 0.01, blockPoints, blockFaces);
    OdDbDictionaryPtr dictionary = db->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbObjectIdArray materials;
    for (int m = 0; m < 10; ++m)
    {
      OdDbMaterialPtr material = OdDbMaterial::createObject();
      const OdString name = OdString::fromQString(QStringLiteral("M%1").arg(m));
      material->setName(name);
      materials.push_back(dictionary->setAt(name, material));
    }
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbSubDMeshPtr terrain = OdDbSubDMesh::createObject();
    terrain->setDatabaseDefaults(db);
    terrain->setSubDMesh(terrainPoints, terrainFaces, 0);
    terrain->setMaterial(materials[0]);
    space->appendOdDbEntity(terrain);
    OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Tree"));
    const OdDbObjectId blockId = blocks->add(block);
    OdDbSubDMeshPtr tree = OdDbSubDMesh::createObject();
    tree->setDatabaseDefaults(db);
    tree->setSubDMesh(blockPoints, blockFaces, 0);
    const int blockTriangles = int(blockFaces.size() / 4);
    for (int f = 0; f < blockTriangles; ++f)
    {
      blockFaceMaterial.push_back(f * 10 / blockTriangles);
      tree->setFaceMaterial(f, materials[blockFaceMaterial.back()]);
    }
    block->appendOdDbEntity(tree);
    for (int r = 0; r < references; ++r)
    {
      OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
      reference->setDatabaseDefaults(db);
      reference->setBlockTableRecord(blockId);
      reference->setBlockTransform(OdGeMatrix3d::translation(OdGeVector3d(r % 25 * 20.0, r / 25 * 20.0, 0)));
      space->appendOdDbEntity(reference);
    }
    triangles = terrainFaces.size() / 4 + (long long)references * blockTriangles;
  }
};

Site& site()
{
  static Site s(scale());
  return s;
}

Site& glbSite()
{
  static Site s(scale() * scaleFrom("KVN_EXPORT_BENCH_GLB_SCALE", 10));
  return s;
}

Site& siteFor(const char* suffix) { return std::string(suffix) == "glb" ? glbSite() : site(); }

class CountingReceiver : public kvnIGeometryExportReceiver
{
public:
  long long triangles = 0;
  double sum = 0;
  void beginEntity(OdDbObjectId, OdDbObjectId, OdDbEntity*, const OdGeMatrix3d&, bool& draw) override { draw = true; }
  void endEntity(OdDbEntity*) override {}
  void addTriangle(int i0, int i1, int i2, int, const OdDbObjectId&, const OdGePoint3d* v, const OdGeVector3d*,
                   const OdGePoint3d*, const OdDbObjectId&, const OdGeMatrix3d&) override
  {
    ++triangles;
    sum += v[i0].x + v[i1].y + v[i2].z;
  }
  virtual ~CountingReceiver() = default;
};

// The same count taken from runs of triangles: the same corners touched.
class RunCountingReceiver : public CountingReceiver
{
public:
  void addTriangles(const kvnExportTriangleRun& run) override
  {
    const OdGePoint3d* v = run.vertices;
    double runSum = 0;
    for (int t = 0; t < run.count; ++t)
    {
      const int* c = run.corners + 3 * t;
      runSum += v[c[0]].x + v[c[1]].y + v[c[2]].z;
    }
    triangles += run.count;
    sum += runSum;
  }
};

template <class Receiver>
void exportCounting(benchmark::State& state)
{
  Site& s = site();
  long long delivered = 0;
  for (auto _ : state)
  {
    Receiver receiver;
    exportDatabaseView(s.db, s.db->activeViewportId(), &receiver, 4);
    benchmark::DoNotOptimize(receiver.sum);
    delivered = receiver.triangles;
  }
  if (delivered != s.triangles)
    state.SkipWithError("the view export did not deliver every triangle");
  state.counters["triangles"] = double(s.triangles);
}

void BM_ExportDatabaseViewCounting(benchmark::State& state) { exportCounting<CountingReceiver>(state); }
void BM_ExportDatabaseViewRunCounting(benchmark::State& state) { exportCounting<RunCountingReceiver>(state); }

double touchShell(const OdGePoint3dArray& points, const OdInt32Array& faces)
{
  double sum = 0;
  for (int i = 0; i < int(faces.size()); i += faces[i] + 1)
    sum += points[faces[i + 1]].x + points[faces[i + 2]].y + points[faces[i + 3]].z;
  return sum;
}

void BM_PlainShellLoop(benchmark::State& state)
{
  Site& s = site();
  const auto corners = [&s]() {
    double sum = touchShell(s.terrainPoints, s.terrainFaces);
    for (int r = 0; r < s.references; ++r)
      sum += touchShell(s.blockPoints, s.blockFaces);
    return sum;
  };
  const auto [expected, sum] = kvnBenchSameEachRound(state, corners);
  if (sum != expected || !std::isfinite(sum))
    state.SkipWithError("the plain loop did not touch the corners");
}

// After the timed loop: the written file reads back with every triangle of
// the site and the width of the site's scene, as the bare writer's file of
// the same scene does.
void fileChecked(benchmark::State& state, const Site& s, const std::string& path)
{
  const kvnBenchModelFile f = kvnBenchReadModelFile(path);
  const double width = std::max(s.terrainPoints.last().x, (s.references - 1) % 25 * 20.0 + s.blockPoints.last().x) -
                       std::min(0.0, s.terrainPoints.first().x);
  if (f.triangles != s.triangles || std::fabs(f.width - width) > 1e-3 * width)
    state.SkipWithError(("the file reads back with " + std::to_string(f.triangles) + " triangles " +
                         std::to_string(f.width) + " wide for " + std::to_string(s.triangles) + ", " +
                         std::to_string(width)).c_str());
}

void BM_ExportGeneral3dFile(benchmark::State& state, const char* suffix)
{
  Site& s = siteFor(suffix);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("site.") + QLatin1String(suffix));
  for (auto _ : state)
    if (!exportGeneral3dFile(s.db, s.db->activeViewportId(), OdString::fromQString(path), 4))
    {
      state.SkipWithError("the export failed");
      return;
    }
  fileChecked(state, s, path.toStdString());
}

// The equal scene straight from the shells: a node per occurrence, a mesh per material.
void addMeshes(aiScene& scene, std::vector<aiMesh*>& meshes, std::vector<aiNode*>& nodes,
               const OdGePoint3dArray& points, const OdInt32Array& faces, const std::vector<int>* faceMaterial,
               double dx)
{
  std::vector<std::vector<int>> byMaterial(10);
  for (int i = 0, f = 0; i < int(faces.size()); i += faces[i] + 1, ++f)
    byMaterial[faceMaterial ? (*faceMaterial)[f] : 0].push_back(i);
  aiNode* node = new aiNode("node" + std::to_string(nodes.size()));
  node->mParent = scene.mRootNode;
  node->mTransformation.a4 = ai_real(dx);
  std::vector<unsigned> own;
  for (int m = 0; m < 10; ++m)
  {
    if (byMaterial[m].empty())
      continue;
    aiMesh* mesh = new aiMesh;
    mesh->mName = aiString("mesh" + std::to_string(meshes.size()));
    const unsigned count = unsigned(byMaterial[m].size() * 3);
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mMaterialIndex = unsigned(m);
    mesh->mNumVertices = count;
    mesh->mVertices = new aiVector3D[count];
    mesh->mNormals = new aiVector3D[count];
    mesh->mTextureCoords[0] = new aiVector3D[count];
    mesh->mNumUVComponents[0] = 2;
    mesh->mNumFaces = count / 3;
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    unsigned k = 0;
    for (int start : byMaterial[m])
    {
      aiFace& face = mesh->mFaces[k / 3];
      face.mNumIndices = 3;
      face.mIndices = new unsigned[3]{k, k + 1, k + 2};
      const OdGePoint3d& a = points[faces[start + 1]];
      const OdGeVector3d n = (points[faces[start + 2]] - a).crossProduct(points[faces[start + 3]] - a).normal();
      for (int c = 1; c <= 3; ++c, ++k)
      {
        const OdGePoint3d& p = points[faces[start + c]];
        mesh->mVertices[k] = aiVector3D(ai_real(p.x), ai_real(p.y), ai_real(p.z));
        mesh->mNormals[k] = aiVector3D(ai_real(n.x), ai_real(n.y), ai_real(n.z));
        mesh->mTextureCoords[0][k] = aiVector3D(ai_real(p.x), ai_real(-p.y), 0);
      }
    }
    own.push_back(unsigned(meshes.size()));
    meshes.push_back(mesh);
  }
  node->mNumMeshes = unsigned(own.size());
  node->mMeshes = new unsigned[own.size()];
  std::copy(own.begin(), own.end(), node->mMeshes);
  nodes.push_back(node);
}

void BM_BareAssimpWrite(benchmark::State& state, const char* format, const char* suffix)
{
  Site& s = siteFor(suffix);
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("bare.") + QLatin1String(suffix)).toStdString();
  for (auto _ : state)
  {
    aiScene scene;
    scene.mRootNode = new aiNode("RootNode");
    scene.mNumMaterials = 10;
    scene.mMaterials = new aiMaterial*[10];
    for (int m = 0; m < 10; ++m)
    {
      scene.mMaterials[m] = new aiMaterial;
      const aiString name(std::string("M") + char('0' + m));
      scene.mMaterials[m]->AddProperty(&name, AI_MATKEY_NAME);
    }
    std::vector<aiMesh*> meshes;
    std::vector<aiNode*> nodes;
    addMeshes(scene, meshes, nodes, s.terrainPoints, s.terrainFaces, nullptr, 0.0);
    for (int r = 0; r < s.references; ++r)
      addMeshes(scene, meshes, nodes, s.blockPoints, s.blockFaces, &s.blockFaceMaterial, r * 20.0);
    scene.mNumMeshes = unsigned(meshes.size());
    scene.mMeshes = new aiMesh*[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), scene.mMeshes);
    scene.mRootNode->mNumChildren = unsigned(nodes.size());
    scene.mRootNode->mChildren = new aiNode*[nodes.size()];
    std::copy(nodes.begin(), nodes.end(), scene.mRootNode->mChildren);
    Assimp::Exporter exporter;
    if (exporter.Export(&scene, format, path, aiProcess_FlipUVs) != aiReturn_SUCCESS)
    {
      state.SkipWithError("the bare write failed");
      return;
    }
  }
  fileChecked(state, s, path);
}

void BM_ReceiverBytesPerTriangle(benchmark::State& state)
{
  Site& s = site();
  QTemporaryDir dir;
  double perTriangle = 0.0;
  for (auto _ : state)
  {
    AssimpSceneReceiver receiver(dir.filePath("site.obj"), dir.filePath("site_Textures"), QString());
    exportDatabaseView(s.db, s.db->activeViewportId(), &receiver, 4);
    perTriangle = double(receiver.storedBytes()) / double(s.triangles);
    state.counters["bytesPerTriangle"] = perTriangle;
    state.counters["ratioToTriangle"] = perTriangle / (3.0 * 3 * 3 * sizeof(float));
  }
  // Every triangle holds at least its three corners' positions.
  if (!(perTriangle >= 3.0 * 3 * sizeof(float)))
    state.SkipWithError("the receiver holds less than the triangles' corners");
}

// The scene exchange receiver whole, meshes and actors of every occurrence
// included, except that no mesh file is written.
class MeshlessSceneReceiver : public SceneReceiver
{
public:
  using SceneReceiver::SceneReceiver;

protected:
  std::shared_ptr<IDatasmithMeshElement> exportMesh(const QString& name, const FDatasmithMesh& mesh) override
  {
    benchmark::DoNotOptimize(mesh.GetFacesCount());
    return std::make_shared<IDatasmithMeshElement>(name);
  }
};

void BM_ExportDatabaseViewSceneReceiver(benchmark::State& state)
{
  Site& s = site();
  size_t actors = 0;
  for (auto _ : state)
  {
    std::shared_ptr<IDatasmithScene> scene = FDatasmithSceneFactory::CreateScene(QStringLiteral("site"));
    MeshlessSceneReceiver receiver(scene);
    exportDatabaseView(s.db, s.db->activeViewportId(), &receiver, 4);
    actors = scene->GetActors().size();
  }
  if (actors != size_t(1 + s.references))
    state.SkipWithError("the scene export did not place every occurrence");
}

// N references of a one-face block in rows of 1000, two units apart.
OdDbDatabasePtr copiesDrawing(int copies)
{
  static std::map<int, OdDbDatabasePtr> made;
  OdDbDatabasePtr& db = made[copies];
  if (!db.isNull())
    return db;
  db = runtime().services().createDatabase(true, OdDb::kMetric);
  OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OD_T("Tile"));
  const OdDbObjectId blockId = blocks->add(block);
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)})
    points.push_back(p);
  OdInt32Array faces;
  for (int v : {4, 0, 1, 2, 3})
    faces.push_back(v);
  OdDbSubDMeshPtr tile = OdDbSubDMesh::createObject();
  tile->setDatabaseDefaults(db);
  tile->setSubDMesh(points, faces, 0);
  block->appendOdDbEntity(tile);
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int r = 0; r < copies; ++r)
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setDatabaseDefaults(db);
    reference->setBlockTableRecord(blockId);
    reference->setBlockTransform(OdGeMatrix3d::translation(OdGeVector3d(r % 1000 * 2.0, r / 1000 * 2.0, 0)));
    space->appendOdDbEntity(reference);
  }
  return db;
}

double peakMegabytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_PlacedCopies(benchmark::State& state, const char* suffix)
{
  const int copies = int(state.range(0));
  OdDbDatabasePtr db = copiesDrawing(copies);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("copies.") + QLatin1String(suffix));
  for (auto _ : state)
    if (!exportGeneral3dFile(db, db->activeViewportId(), OdString::fromQString(path), 4))
    {
      state.SkipWithError("the export failed");
      return;
    }
  const double peak = peakMegabytes();
  state.counters["peakMB"] = peak;
  state.counters["copies"] = copies;
  const double width = (copies < 1000 ? copies - 1 : 999) * 2.0 + 1.0;
  if (std::string(suffix) == "obj")
  {
    const kvnBenchModelFile f = kvnBenchReadModelFile(path.toStdString());
    if (f.triangles != 2LL * copies || std::fabs(f.width - width) > 1e-3 * width)
      state.SkipWithError("the OBJ file does not read back with every copy");
    return;
  }
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(path.toStdString(), 0);
  if (!scene || !scene->mRootNode || scene->mRootNode->mNumChildren != unsigned(copies) || scene->mNumMeshes != 1 ||
      scene->mRootNode->mChildren[copies - 1]->mMeshes[0] != 0)
    state.SkipWithError("the glTF file does not read back with a node for every copy sharing one mesh");
  else if (peak > 4096.0)
    state.SkipWithError("the export took more than 4 GiB");
}

} // namespace

BENCHMARK(BM_ExportDatabaseViewCounting)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportDatabaseViewRunCounting)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainShellLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportDatabaseViewSceneReceiver)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ExportGeneral3dFile, obj, "obj")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BareAssimpWrite, obj, "obj", "obj")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ExportGeneral3dFile, glb, "glb")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BareAssimpWrite, glb, "glb2", "glb")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReceiverBytesPerTriangle)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlacedCopies, obj, "obj")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlacedCopies, glb, "glb")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlacedCopies, glb, "glb")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
