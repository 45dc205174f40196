// General 3D and model package import at the sizes of site furniture and trees:
// - a generated OBJ of 1,000,000 triangles in one mesh and in 1,000 meshes: the
//   whole import into a drawing against `assimp info` of the same file (where
//   installed) and the library's own read in this process with the same flags,
//   and the protected read alone; the phases of the import (the
//   read, the mesh arrays of the conversion loop, the mesh building, the
//   visualisation set-up) each timed on their own;
// - a generated "Model.bin" of 1,000,000 corners: readModelRecords into a
//   drawing and readModelRecord alone against a plain read of the same bytes;
// - 200 texture names that exist only deep in a generated tree of 50,000
//   files: resolveTexturePath (the cache makes later names cheaper) against
//   one `find <root> -iname <name>` per name.
// Files go to $TMPDIR.
//   build/bench/generalImportBench [--benchmark_filter=...]
#include "AssimpHelper.h"
#include "kvnBenchCheck.h"
#include "kvnBenchMeshFaces.h"
#include "OdAssimpRead.h"
#include "kvnAssimpMaterials.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeProjectManager.h"
#include "kvnModelPackageReader.h"
#include "kvnModelPackageWriter.h"
#include "kvnTestApplication.h"
#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A grid of 2 * n * n triangles split into `meshes` objects.
QString objFile(int meshes)
{
  const QString path = QDir::temp().filePath(QStringLiteral("generalImportBench_%1.obj").arg(meshes));
  if (QFileInfo::exists(path))
    return path;
  const int n = 708;  // 2 * 708 * 708 = 1,002,528 triangles
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    std::abort();
  QByteArray out;
  out.reserve(64 << 20);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      out += "v " + QByteArray::number(i * 0.01) + " " + QByteArray::number(std::sin(i * 0.05) * 0.1) + " " +
             QByteArray::number(j * 0.01) + "\n";
  const int rowsPerMesh = std::max(1, n / meshes);
  int object = 0;
  for (int j = 0; j < n; ++j)
  {
    if (meshes > 1 && j % rowsPerMesh == 0 && object < meshes)
      out += "o part" + QByteArray::number(object++) + "\n";
    for (int i = 0; i < n; ++i)
    {
      const int a = j * (n + 1) + i + 1, b = a + 1, c = a + n + 1, d = c + 1;
      out += "f " + QByteArray::number(a) + " " + QByteArray::number(b) + " " + QByteArray::number(d) + "\nf " +
             QByteArray::number(a) + " " + QByteArray::number(d) + " " + QByteArray::number(c) + "\n";
    }
  }
  file.write(out);
  return path;
}

const long long kObjTriangles = 2LL * 708 * 708;

long long sceneTriangles(const aiScene* scene)
{
  long long faces = 0;
  for (unsigned m = 0; scene && m < scene->mNumMeshes; ++m)
    faces += scene->mMeshes[m]->mNumFaces;
  return faces;
}

struct Platform
{
  OdDbRuntimeScope runtime;
  Platform() { kvnDbPolyMesh::rxInit(); }
  OdDbDatabasePtr freshDatabase() { return runtime.services().createDatabase(true, OdDb::kMetric); }
};
Platform& platform()
{
  static Platform* s = new Platform();  // to the end of the process
  return *s;
}

LoadingOptions importOptions()
{
  LoadingOptions options;
  options.triangulate = true;
  options.joinIdenticalVertices = true;
  return options;
}

void WholeImport(benchmark::State& state)
{
  const QString path = objFile(int(state.range(0)));
  AssimpHelper helper;
  OdDbDatabasePtr pDb;
  OdDbObjectId reference, block;
  for (auto _ : state)
  {
    // The drawing of the run before is freed off the timed path: no user waits for it.
    state.PauseTiming();
    pDb.release();
    state.ResumeTiming();
    pDb = platform().freshDatabase();
    if (!helper.import(path.toUtf8(), importOptions(), pDb.get(), reference, block))
    {
      state.SkipWithError("the import failed");
      return;
    }
  }
  // The block of the last import holds every triangle of the file.
  kvnBenchExpect(state, "triangles imported", kvnBenchMeshFacesIn(block, 2), kObjTriangles);
}

void ProtectedRead(benchmark::State& state)
{
  const QString path = objFile(int(state.range(0)));
  long long triangles = 0;
  for (auto _ : state)
  {
    OdAssimpReadResult read = odAssimpReadProtected(assimpReadRequest(path.toStdString(), importOptions()));
    if (!read.scene)
    {
      state.SkipWithError(read.error.c_str());
      return;
    }
    state.PauseTiming();
    triangles = sceneTriangles(read.scene);
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "triangles read", triangles, kObjTriangles);
}

void AssimpInfo(benchmark::State& state)
{
  const QString program = QStandardPaths::findExecutable(QStringLiteral("assimp"));
  if (program.isEmpty())
  {
    state.SkipWithError("assimp (assimp-utils) is not installed");
    return;
  }
  const QString path = objFile(int(state.range(0)));
  QByteArray out;
  for (auto _ : state)
  {
    QProcess process;
    process.start(program, {QStringLiteral("info"), path});
    process.waitForFinished(-1);
    out = process.readAllStandardOutput();
  }
  // Its summary counts every face of the file.
  const int at = out.indexOf("\nFaces:");
  const long long faces = at < 0 ? -1 : out.mid(at + 8, out.indexOf('\n', at + 1) - at - 8).trimmed().toLongLong();
  kvnBenchExpect(state, "faces by assimp info", faces, kObjTriangles);
}

// The library's own read in this process with the import's flags and settings.
void AssimpRead(benchmark::State& state)
{
  const QString path = objFile(int(state.range(0)));
  const OdAssimpReadRequest request = assimpReadRequest(path.toStdString(), importOptions());
  long long triangles = 0;
  for (auto _ : state)
  {
    Assimp::Importer importer;
    odAssimpConfigure(importer, request);
    const aiScene* scene = importer.ReadFile(request.path, request.flags);
    if (!scene)
    {
      state.SkipWithError(importer.GetErrorString());
      return;
    }
    state.PauseTiming();
    triangles = sceneTriangles(scene);
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "triangles read by the library", triangles, kObjTriangles);
}

// The phases, on the scene of one read.
struct Phases
{
  OdAssimpReadResult read;
  std::vector<kvnAssimpMeshArrays> arrays;
};
Phases& phases(int meshes)
{
  static std::map<int, std::unique_ptr<Phases>> s_phases;
  auto& p = s_phases[meshes];
  if (!p)
  {
    p.reset(new Phases);
    p->read = odAssimpReadProtected(assimpReadRequest(objFile(meshes).toStdString(), importOptions()));
    for (unsigned m = 0; p->read.scene && m < p->read.scene->mNumMeshes; ++m)
      p->arrays.push_back(assimpMeshArrays(*p->read.scene->mMeshes[m]));
  }
  return *p;
}

void ConversionLoop(benchmark::State& state)
{
  Phases& p = phases(int(state.range(0)));
  const int count = int(p.read.scene->mNumMeshes);
  std::vector<size_t> faceLists(size_t(count), 0);
  for (auto _ : state)
  {
#pragma omp parallel for schedule(static)
    for (int m = 0; m < count; ++m)
    {
      const kvnAssimpMeshArrays arrays = assimpMeshArrays(*p.read.scene->mMeshes[m]);
      benchmark::DoNotOptimize(arrays);
      faceLists[size_t(m)] = size_t(arrays.faceList.size());
    }
  }
  // The last loop made each mesh's arrays as the import keeps them.
  for (int m = 0; m < count; ++m)
    if (faceLists[size_t(m)] != size_t(p.arrays[size_t(m)].faceList.size()))
    {
      state.SkipWithError("the conversion loop did not make the meshes' face lists");
      return;
    }
}

std::vector<kvnDbPolyMeshPtr> built(Phases& p, OdDbDatabase* pDb)
{
  std::vector<kvnDbPolyMeshPtr> meshes(p.arrays.size());
  const OdDbObjectId material = pDb->globalMaterialId();
  const int count = int(p.arrays.size());
#pragma omp parallel for schedule(static)
  for (int m = 0; m < count; ++m)
  {
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    const kvnAssimpMeshArrays& a = p.arrays[size_t(m)];
    mesh->buildWithoutCreasingAnglesFV3(a.positions, a.normals, a.textureCoordinates, a.faceList, material, false,
                                        1e-5f);
    meshes[size_t(m)] = mesh;
  }
  return meshes;
}

void MeshBuilding(benchmark::State& state)
{
  Phases& p = phases(int(state.range(0)));
  OdDbDatabasePtr pDb = platform().freshDatabase();
  std::vector<kvnDbPolyMeshPtr> meshes;
  for (auto _ : state)
  {
    meshes = built(p, pDb.get());
    benchmark::DoNotOptimize(meshes.data());
  }
  long long faces = 0;
  for (const kvnDbPolyMeshPtr& mesh : meshes)
    faces += mesh.isNull() ? 0 : (long long)mesh->getFaces().size();
  kvnBenchExpect(state, "triangles built", faces, kObjTriangles);
}

void VisualisationSetUp(benchmark::State& state)
{
  Phases& p = phases(int(state.range(0)));
  OdDbDatabasePtr pDb = platform().freshDatabase();
  long long faces = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    std::vector<kvnDbPolyMeshPtr> meshes = built(p, pDb.get());
    state.ResumeTiming();
    const int count = int(meshes.size());
#pragma omp parallel for schedule(static)
    for (int m = 0; m < count; ++m)
      meshes[size_t(m)]->setupVisualization(false, true);
    state.PauseTiming();
    faces = 0;
    for (const kvnDbPolyMeshPtr& mesh : meshes)
      faces += (long long)mesh->getFaces().size();
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "triangles set up", faces, kObjTriangles);
}

// The faces of the package's record once in a drawing: its quads.
const long long kPackageFaces = 250000;

// One record of 1,000,000 corners: a grid of quads, every corner its own.
const QByteArray& packageBytes()
{
  static QByteArray s_bytes;
  if (s_bytes.isEmpty())
  {
    kvnPackageRecord r;
    const int n = 500;  // 250,000 quads of four corners
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        r.positions.push_back({{double(i), double(j), 0.0}});
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
      {
        kvnPackageLoop loop(4);
        const quint32 a = quint32(j * (n + 1) + i);
        const quint32 corners[4] = {a, a + 1, a + quint32(n) + 2, a + quint32(n) + 1};
        for (int k = 0; k < 4; ++k)
          loop[size_t(k)].position = corners[k];
        r.faces.push_back({loop});
      }
    s_bytes = kvnPackageGeometry({r});
  }
  return s_bytes;
}

void PlainRead(benchmark::State& state)
{
  QByteArray copy = packageBytes();
  qint64 read = 0;
  for (auto _ : state)
  {
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray bytes = buffer.readAll();
    benchmark::DoNotOptimize(bytes.constData());
    read = bytes.size();
  }
  kvnBenchExpect(state, "bytes read", read, copy.size());
}

void ReadModelRecord(benchmark::State& state)
{
  QByteArray copy = packageBytes();
  ModelRecord record;
  for (auto _ : state)
  {
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(4);
    record = readModelRecord(buffer, 0);
    benchmark::DoNotOptimize(record.faceList.getPtr());
  }
  // 250,000 loops of four corners, each with its count.
  kvnBenchExpect(state, "face list entries", (long long)record.faceList.size(), 250000LL * 5);
}

void ReadModelRecords(benchmark::State& state)
{
  QByteArray copy = packageBytes();
  long long faces = 0;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = platform().freshDatabase();
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    readModelRecords(buffer, pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite), true, false, 30.0, false, 0.0,
                     false, nullptr, {}, {}, 0);
    state.PauseTiming();
    // The record's mesh, in the block of the reference placed in model space.
    faces = 0;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (OdDbBlockReferencePtr reference = OdDbBlockReference::cast(it->entity()))
        faces += kvnBenchMeshFacesIn(reference->blockTableRecord(), 0);
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "faces read into the drawing", faces, kPackageFaces);
}

// 50,000 files in folders ten deep; the 200 textures all in one deep folder.
struct TextureTree
{
  QTemporaryDir dir;
  QStringList names;
  TextureTree()
  {
    const QString root = dir.path();
    int made = 0;
    for (int a = 0; a < 50 && made < 50000; ++a)
      for (int b = 0; b < 10 && made < 50000; ++b)
      {
        const QString folder = root + QStringLiteral("/a%1/b%2/c/d/e/f/g/h").arg(a).arg(b);
        QDir().mkpath(folder);
        for (int f = 0; f < 100 && made < 50000; ++f, ++made)
          QFile(folder + QStringLiteral("/file%1.dat").arg(made)).open(QIODevice::WriteOnly);
      }
    const QString deep = root + QStringLiteral("/a49/b9/c/d/e/f/g/h/textures");
    QDir().mkpath(deep);
    for (int t = 0; t < 200; ++t)
    {
      names << QStringLiteral("tex%1.png").arg(t);
      QFile(deep + QLatin1Char('/') + names.last()).open(QIODevice::WriteOnly);
    }
  }
};
TextureTree& tree()
{
  static TextureTree* s = new TextureTree();
  return *s;
}

void ResolveTextures(benchmark::State& state)
{
  kvnFakeProjectManager projects(tree().dir.path());
  kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
  const QString folder = tree().dir.path() + QLatin1Char('/');
  for (auto _ : state)
  {
    clearTextureFolderCache();
    for (const QString& name : tree().names)
    {
      QString path = QStringLiteral("C:/old/maps/") + name;
      resolveTexturePath(path, folder);
      if (!QFileInfo(path).isFile())
        state.SkipWithError("a texture was not found");
    }
  }
  kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
}

void FindPerName(benchmark::State& state)
{
  const QString program = QStandardPaths::findExecutable(QStringLiteral("find"));
  if (program.isEmpty())
  {
    state.SkipWithError("find is not installed");
    return;
  }
  int found = 0;
  for (auto _ : state)
  {
    found = 0;
    for (const QString& name : tree().names)
    {
      QProcess process;
      process.start(program, {tree().dir.path(), QStringLiteral("-iname"), name});
      process.waitForFinished(-1);
      found += process.readAllStandardOutput().trimmed().endsWith(name.toUtf8()) ? 1 : 0;
    }
  }
  kvnBenchExpect(state, "textures found", found, tree().names.size());
}
} // namespace

BENCHMARK(WholeImport)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AssimpInfo)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ProtectedRead)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AssimpRead)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ConversionLoop)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshBuilding)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(VisualisationSetUp)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadModelRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadModelRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ResolveTextures)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FindPerName)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  kvnTestApplication app(argc, argv);
  odAssimpStartReadingService();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
