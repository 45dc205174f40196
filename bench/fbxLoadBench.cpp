// FBX loading: the scene wrapper's whole load (import, normalisation and
// extraction into mesh containers) against the bare Assimp read of the same
// file with the same flags, the load no wrapper can go below. Inputs are
// subdivided cubes (hard edges, a UV seam on every edge) and UV spheres
// (smooth, one UV seam) of about 10k, 100k and 1M faces, written as ASCII
// FBX by Assimp's exporter into $TMPDIR.
// Before timing, two loads and loads at 1 and 8 threads are checked to give
// identical containers.
//   build/bench/fbxLoadBench [--benchmark_filter=...]
#include "OdDbServicesTestUtils.h"
#include "kvnDbFbxRegistration.h"
#include "kvnDbFbxSceneWrapper.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <omp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>

#include "kvnBenchCheck.h"

namespace
{
// The scene's root and its one mesh with one material of that name; the mesh, to fill.
aiMesh* oneMeshScene(aiScene& scene, const char* material)
{
  scene.mRootNode = new aiNode("Root");
  scene.mNumMaterials = 1;
  scene.mMaterials = new aiMaterial*[1]{new aiMaterial()};
  aiString name(material);
  scene.mMaterials[0]->AddProperty(&name, AI_MATKEY_NAME);
  aiMesh* mesh = new aiMesh();
  scene.mNumMeshes = 1;
  scene.mMeshes = new aiMesh*[1]{mesh};
  return mesh;
}

// The scene's mesh under one node of that name, written to path as ASCII FBX; the path.
std::string written(aiScene& scene, const char* nodeName, const QString& path)
{
  aiNode* node = new aiNode(nodeName);
  node->mNumMeshes = 1;
  node->mMeshes = new unsigned int[1]{0};
  scene.mRootNode->addChildren(1, &node);
  Assimp::Exporter exporter;
  if (exporter.Export(&scene, "fbxa", path.toStdString()) != AI_SUCCESS)
    fprintf(stderr, "export failed: %s\n", exporter.GetErrorString());
  return path.toStdString();
}

// One aiMesh of n x n quads per cube side, corners shared within a side.
int sideFor(int faces);

std::string cubeFile(int n)
{
  const QString path = QDir::temp().filePath(QStringLiteral("fbxLoadBench_%1.fbx").arg(n));
  if (QFileInfo::exists(path))
    return path.toStdString();
  aiScene scene;
  aiMesh* mesh = oneMeshScene(scene, "Paint");
  const int perSide = (n + 1) * (n + 1);
  mesh->mPrimitiveTypes = aiPrimitiveType_POLYGON;
  mesh->mNumVertices = 6 * perSide;
  mesh->mVertices = new aiVector3D[mesh->mNumVertices];
  mesh->mNormals = new aiVector3D[mesh->mNumVertices];
  mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
  mesh->mNumUVComponents[0] = 2;
  mesh->mNumFaces = 6 * n * n;
  mesh->mFaces = new aiFace[mesh->mNumFaces];
  const aiVector3D axes[6][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
  unsigned int f = 0;
  for (int s = 0; s < 6; ++s)
  {
    const aiVector3D& u = axes[s][0];
    const aiVector3D& v = axes[s][1];
    const aiVector3D& w = axes[s][2];
    const aiVector3D origin = w * 0.5f - (u + v) * 0.5f + (w.x + w.y + w.z < 0 ? aiVector3D() : aiVector3D());
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
      {
        const int k = s * perSide + j * (n + 1) + i;
        mesh->mVertices[k] = origin + u * (float(i) / n) + v * (float(j) / n);
        mesh->mNormals[k] = w;
        mesh->mTextureCoords[0][k] = aiVector3D(float(i) / n, float(j) / n, 0);
      }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i, ++f)
      {
        const unsigned int a = s * perSide + j * (n + 1) + i;
        mesh->mFaces[f].mNumIndices = 4;
        mesh->mFaces[f].mIndices = new unsigned int[4]{a, a + 1, a + 1 + (n + 1), a + (n + 1)};
      }
  }
  return written(scene, "Cube", path);
}

// A UV sphere of rings x segments faces: quads, triangles at the poles,
// smooth normals and a UV seam along one meridian (its corners are written
// twice, with u 0 and u 1).
std::string sphereFile(int rings)
{
  const int segments = 2 * rings;
  const QString path = QDir::temp().filePath(QStringLiteral("fbxLoadBench_sphere_%1.fbx").arg(rings));
  if (QFileInfo::exists(path))
    return path.toStdString();
  aiScene scene;
  aiMesh* mesh = oneMeshScene(scene, "Leaf");
  const int columns = segments + 1;
  mesh->mPrimitiveTypes = aiPrimitiveType_POLYGON | aiPrimitiveType_TRIANGLE;
  mesh->mNumVertices = (rings + 1) * columns;
  mesh->mVertices = new aiVector3D[mesh->mNumVertices];
  mesh->mNormals = new aiVector3D[mesh->mNumVertices];
  mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
  mesh->mNumUVComponents[0] = 2;
  for (int r = 0; r <= rings; ++r)
    for (int c = 0; c < columns; ++c)
    {
      const double theta = M_PI * r / rings, phi = 2.0 * M_PI * (c % segments) / segments;
      const aiVector3D p(float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)),
                         float(std::cos(theta)));
      const int k = r * columns + c;
      mesh->mVertices[k] = r == 0 ? aiVector3D(0, 0, 1) : r == rings ? aiVector3D(0, 0, -1) : p;
      mesh->mNormals[k] = mesh->mVertices[k];
      mesh->mTextureCoords[0][k] = aiVector3D(float(c) / segments, 1.0f - float(r) / rings, 0);
    }
  mesh->mNumFaces = rings * segments;
  mesh->mFaces = new aiFace[mesh->mNumFaces];
  unsigned int f = 0;
  for (int r = 0; r < rings; ++r)
    for (int c = 0; c < segments; ++c, ++f)
    {
      const unsigned int a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
      if (r == 0)
        mesh->mFaces[f].mIndices = new unsigned int[3]{a, d, e};
      else if (r == rings - 1)
        mesh->mFaces[f].mIndices = new unsigned int[3]{a, d, b};
      else
        mesh->mFaces[f].mIndices = new unsigned int[4]{a, d, e, b};
      mesh->mFaces[f].mNumIndices = (r == 0 || r == rings - 1) ? 3 : 4;
    }
  return written(scene, "Sphere", path);
}

int ringsFor(int faces)
{
  int r = 2;
  while (2 * r * r < faces)
    ++r;
  return r;
}

// Argument 2: 0 cube, 1 sphere.
std::string fileFor(int faces, int shape)
{
  return shape == 0 ? cubeFile(sideFor(faces)) : sphereFile(ringsFor(faces));
}

int sideFor(int faces)
{
  int n = 1;
  while (6 * n * n < faces)
    ++n;
  return n;
}

struct Platform
{
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr db;
  Platform()
  {
    kvnDbFbxInitApp();
    db = runtime.services().createDatabase(true, OdDb::kMetric);
  }
  ~Platform()
  {
    db.release();
    kvnDbFbxUninitApp();
  }
  OdDbDatabasePtr freshDatabase() { return runtime.services().createDatabase(true, OdDb::kMetric); }
  kvnDbFbxSceneWrapperPtr load(const std::string& path) { return load(path, db); }
  kvnDbFbxSceneWrapperPtr load(const std::string& path, OdDbDatabase* pDb)
  {
    kvnDbFbxSceneWrapperPtr pWrapper = kvnDbFbxSceneWrapper::createObject();
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    pSpace->appendOdDbEntity(pWrapper);
    pWrapper->setSourceFile(OdString::fromQString(QString::fromStdString(path)));
    return pWrapper;
  }
};

Platform& platform()
{
  static Platform p;
  return p;
}

bool sameContainers(const kvnDbFbxSceneWrapper* a, const kvnDbFbxSceneWrapper* b)
{
  const auto& ma = a->getMeshDataContainers();
  const auto& mb = b->getMeshDataContainers();
  if (ma.keys() != mb.keys())
    return false;
  for (auto key : ma.keys())
  {
    const auto& x = *ma[key];
    const auto& y = *mb[key];
    if (x.faceList != y.faceList || x.vertices != y.vertices || x.vertexNormals != y.vertexNormals ||
        x.vertexMappingCoords != y.vertexMappingCoords || x.faceNormals != y.faceNormals)
      return false;
  }
  return true;
}

// The faces written for the file of that size and shape.
long long facesWritten(int faces, int shape)
{
  if (shape == 0)
    return 6LL * sideFor(faces) * sideFor(faces);
  return 2LL * ringsFor(faces) * ringsFor(faces);
}

// The faces of a wrapper's containers, walked in their lists.
long long containerFaces(const kvnDbFbxSceneWrapper* wrapper)
{
  long long faces = 0;
  const auto& containers = wrapper->getMeshDataContainers();
  for (auto key : containers.keys())
  {
    const std::vector<OdInt32>& list = containers[key]->faceList;
    for (size_t i = 0; i < list.size(); i += size_t(std::abs(list[i])) + 1)
      ++faces;
  }
  return faces;
}

void BareRead(benchmark::State& state)
{
  const std::string path = fileFor(int(state.range(0)), int(state.range(1)));
  long long faces = -1;
  for (auto _ : state)
  {
    Assimp::Importer importer;
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
    importer.SetPropertyBool(AI_CONFIG_FBX_CONVERT_TO_M, false);
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* scene = importer.ReadFile(
      path, aiProcess_ValidateDataStructure | aiProcess_FindDegenerates | aiProcess_SortByPType);
    benchmark::DoNotOptimize(scene);
    state.PauseTiming();
    faces = 0;
    for (unsigned m = 0; scene && m < scene->mNumMeshes; ++m)
      faces += scene->mMeshes[m]->mNumFaces;
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "faces read", faces, facesWritten(int(state.range(0)), int(state.range(1))));
}

void WrapperLoad(benchmark::State& state)
{
  const std::string path = fileFor(int(state.range(0)), int(state.range(2)));
  omp_set_num_threads(int(state.range(1)));
  long long faces = -1;
  for (auto _ : state)
  {
    state.PauseTiming();
    OdDbDatabasePtr db = platform().freshDatabase();
    state.ResumeTiming();
    kvnDbFbxSceneWrapperPtr pWrapper = platform().load(path, db);
    benchmark::DoNotOptimize(pWrapper->getMeshDataContainers().size());
    pWrapper->erase(true);
    state.PauseTiming();
    faces = containerFaces(pWrapper);
    // An erased wrapper stays in its drawing with its containers: one drawing per load,
    // or a long run holds every load's meshes.
    pWrapper.release();
    db.release();
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "faces loaded", faces, facesWritten(int(state.range(0)), int(state.range(2))));
}
// The first load of a file in the process: each iteration a fresh copy under a
// name not used before in this run (repetitions included), so the reader runs
// in its child and hands the scene back.
void WrapperFirstLoad(benchmark::State& state)
{
  const std::string path = fileFor(int(state.range(0)), int(state.range(2)));
  omp_set_num_threads(int(state.range(1)));
  static int n = 0;
  long long faces = -1;
  for (auto _ : state)
  {
    state.PauseTiming();
    const QString copy = QDir::temp().filePath(QStringLiteral("fbxLoadBench_first_%1.fbx").arg(n++));
    QFile::remove(copy);
    QFile::copy(QString::fromStdString(path), copy);
    OdDbDatabasePtr db = platform().freshDatabase();
    state.ResumeTiming();
    kvnDbFbxSceneWrapperPtr pWrapper = platform().load(copy.toStdString(), db);
    benchmark::DoNotOptimize(pWrapper->getMeshDataContainers().size());
    pWrapper->erase(true);
    state.PauseTiming();
    faces = containerFaces(pWrapper);
    // Every copy is a file of its own: its wrapper, its drawing and its entry in the
    // scene cache go before the next, or a long run holds every scene it has read.
    pWrapper.release();
    db.release();
    kvnDbFbxSceneWrapper::destroyFBXManager();
    kvnDbFbxSceneWrapper::initFBXManager();
    QFile::remove(copy);
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "faces loaded", faces, facesWritten(int(state.range(0)), int(state.range(2))));
}
}

// Arguments: faces, shape (0 cube, 1 sphere); the wrapper also threads.
BENCHMARK(BareRead)->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(WrapperLoad)->ArgsProduct({{10000, 100000, 1000000}, {1, 8}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(WrapperFirstLoad)->ArgsProduct({{10000, 100000, 1000000}, {1, 8}, {0, 1}})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  for (int shape : {0, 1})
  {
    const std::string path = fileFor(100000, shape);
    omp_set_num_threads(1);
    kvnDbFbxSceneWrapperPtr one = platform().load(path);
    kvnDbFbxSceneWrapperPtr again = platform().load(path);
    omp_set_num_threads(8);
    kvnDbFbxSceneWrapperPtr eight = platform().load(path);
    const bool same = sameContainers(one, again) && sameContainers(one, eight);
    printf("containers identical across loads and thread counts: %s\n", same ? "yes" : "NO");
    if (!same)
      return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
