// The publishing PRC model of a drawing's IFC products.
//  (a) collectPlacedObjectTriangles of a placed object whose block holds a
//      mesh of about 10 000 triangles through 1 000 nested block references
//      (10 references of a block of 100 references of the mesh's block),
//      against a plain loop that applies the same 1 000 transforms to the
//      mesh's arrays as the vectoriser gave them and appends each triangle;
//      the mesh is drawn once ("meshes" and "placements" counters).
//  (b) writePublishingPrc of a tree of 10 000 visible products of 200
//      triangles each, against the same 2 000 000 triangles appended from
//      the same arrays into one tessellation of one structure and written.
// Both answers are compared before any time counts. KVN_PUBLISH_BENCH_SCALE
// divides the reference and product counts.
//   build/bench/publishPrcBench [--benchmark_filter=...]
#include "kvnIfcProductTriangles.h"
#include "kvnPrcSetup.h"
#include "kvnPrcTriangles.h"
#include "kvnPublishingPrc.h"
#include "kvnPublishingTestSupport.h"

#include "kvnBenchWavyMesh.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPolyMesh.h"
#include "kvnIfcCapture.h"
#include "kvnPlacedBlockWalk.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "OdDbBlockReference.h"
#include "OdDbSymbolTable.h"
#include "OdRxClass.h"
#include "OdRxSystemServices.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <string>

#include "kvnBenchCheck.h"
#include "kvnBenchScale.h"

// Builds one drawing in a test fixture run as a plain object, then times two ways of getting
// triangles or a PRC file out of it. PublishScene::start brings up the platform, fills the drawing
// and keeps the raw arrays the plain ways read. main points g_scene at that scene before
// sameAnswers and the benchmarks run, because the benchmark functions reach their input through
// it. The triangle ways all fill a TriangleInfoList, so timeTriangles can time one and hold its
// last result against the other's.
ODRX_DEFINE_MEMBERS_EX(kvnTestIfcEntity, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNTESTIFCENTITY"), OD_T("publishPrcBench"));

namespace {

// Used as a divisor below, so it has to be at least 1.
int scale() { return kvnBenchScale("KVN_PUBLISH_BENCH_SCALE"); }

class PublishScene : public kvnModuleTest
{
public:
  // Empty because main makes the fixture itself and calls start; no test runner is involved.
  void TestBody() override {}

  // Stops at the first step that fails and answers false; the destructor then takes down what was
  // started.
  bool start()
  {
    startPlatform();
    startEditor(OD_T("publishPrcBench"));
    if (loadModule(OD_T("kvnConsole.dll")).isNull() || loadModule(OD_T("kvnTerrainModeller")).isNull())
      return false;
    // The modules are registered first so that the linker can find them by name; m_prc then holds
    // them loaded.
    odPrcRegisterModules();
    for (const OdChar* name : {OD_T("OdPrcModule"), OD_T("OdPrcBaseExport"), OD_T("OdDwg2PrcExport")})
      m_prc.push_back(odrxDynamicLinker()->loadModule(name, false));
    // The class must be registered before makeProducts creates its entities, and stays so until
    // the destructor.
    kvnTestIfcEntity::rxInit();
    kvnConsoleService* console = dynamic_cast<kvnConsoleService*>(getConsole());
    if (!console)
      return false;
    // The command makes the drawing that currentDatabase answers on the next line.
    console->executeCommand(QStringLiteral("qnew"));
    m_pDb = OdDbDatabase::cast(console->currentDatabase());
    return !m_pDb.isNull() && makePlaced() && makeProducts();
  }
  ~PublishScene() override
  {
    // The drawing and the export context go first, while the entity class and the PRC modules they
    // may need are still there; the platform stops last.
    m_pDb.release();
    m_pContext.release();
    kvnTestIfcEntity::rxUninit();
    m_prc.clear();
    stopPlatform();
  }

  // (a)
  OdDbObjectId placed;
  // One matrix a placement, with the object's own transformation already multiplied in, so
  // plainLoop needs a single product a corner.
  std::vector<OdGeMatrix3d> transforms;
  OdArray<OdGePoint3d, OdMemoryAllocator<OdGePoint3d>> vertices;
  OdArray<OdGeVector3d, OdMemoryAllocator<OdGeVector3d>> normals;
  // Groups of four: a leading entry the loops skip, then three corner indices into vertices and
  // normals.
  OdArray<long, OdMemoryAllocator<long>> indices;
  size_t meshes = 0, placements = 0;
  // (b)
  std::shared_ptr<kvnIBimRepresentationTree> tree;
  // One strip shared by all the products; the single-structure way reads the same arrays.
  kvn::polymesh::VisualizationData product;
  // The products' transforms in the order the tree holds them.
  std::vector<OdGeMatrix3d> productPlaces;
  OdPrcExportContextPtr m_pContext;
  // Receives the PRC files, and is deleted with them when the scene goes.
  QTemporaryDir dir;
  OdDbDatabasePtr m_pDb;

private:
  OdDbObjectId newBlock(const OdString& name) { return kvn::testing::newBlock(m_pDb, name); }
  OdDbObjectId append(const OdDbObjectId& blockId, OdDbEntity* entity)
  {
    return kvn::testing::appendTo(blockId, entity);
  }
  void reference(const OdDbObjectId& into, const OdDbObjectId& blockId, const OdGeVector3d& at)
  {
    kvn::testing::referenceIn(into, blockId, at);
  }

  // Nests Leaf in Mid in Top, places Top through one object, then walks that object once to get
  // the plain loop's matrices and arrays.
  bool makePlaced()
  {
    const OdDbObjectId leaf = newBlock(OD_T("Leaf")), mid = newBlock(OD_T("Mid")), top = newBlock(OD_T("Top"));
    kvnDbPolyMeshPtr mesh = benchWavyMesh(10000);
    if (mesh.isNull())
    {
      std::fprintf(stderr, "publishPrcBench: the mesh did not build\n");
      return false;
    }
    mesh->setupVisualization(1, false, true, false);
    append(leaf, mesh);
    // Integer division can give 0, so at least one reference is kept: scale 3 gives 33 and 330
    // placements in all, scale 200 gives 1 and 10 placements.
    const int inner = 100 / scale() > 0 ? 100 / scale() : 1;
    for (int i = 0; i < inner; ++i)
      reference(mid, leaf, OdGeVector3d(i * 200.0, 0, 0));
    // The two steps add up: reference i = 2 of Mid inside reference j = 3 of Top puts the mesh at
    // (400, 600, 0) before the object's own transformation.
    for (int j = 0; j < 10; ++j)
      reference(top, mid, OdGeVector3d(0, j * 200.0, 0));
    kvnDbPlaceObjectOnSurfacePtr object = kvnDbPlaceObjectOnSurface::createObject();
    placed = append(m_pDb->getModelSpaceId(), object);
    object->setInsertPoint(OdGePoint3d(10, 0, 0), OdGeVector3d::kZAxis, true);
    // The qualified name calls the block reference's own setter, whatever the derived class
    // declares under that name.
    object->OdDbBlockReference::setBlockTableRecord(top);
    // The plain loop's input: the same placements and the mesh as the vectoriser draws it.
    kvnNavigationGeometry geometry;
    // The mesh has to come back once with a list of placements; the code below reads meshes[0]
    // alone, so any other count ends the set-up.
    if (kvnCollectNavigationGeometry(object, geometry) != eOk || geometry.meshes.size() != 1)
    {
      std::fprintf(stderr, "publishPrcBench: the placed object's walk found %d meshes\n", int(geometry.meshes.size()));
      return false;
    }
    meshes = geometry.meshes.size();
    placements = geometry.meshes[0].second.size();
    // The rightmost matrix acts first on a point: the object's transformation, then the placement.
    for (const OdGeMatrix3d& t : geometry.meshes[0].second)
      transforms.push_back(t * object->getTransformation());
    kvn::ifc::VectorializerInitHelper vectorizer(m_pDb);
    vectorizer.draw(geometry.meshes[0].first.get());
    // Copied into the scene because the vectoriser is local to this function.
    vertices = *vectorizer.getVertices();
    normals = *vectorizer.getNormals();
    indices = *vectorizer.getIndices();
    // One triangle takes four entries, so fewer than four means there is nothing to compare.
    if (indices.size() < 4)
      std::fprintf(stderr, "publishPrcBench: the vectoriser drew no triangles\n");
    return indices.size() >= 4;
  }

  // Makes one strip, then a root, a project under it and the products under that, each product an
  // entity in model space with a node pointing at it.
  bool makeProducts()
  {
    // 200 triangles of a strip, its own normals.
    std::vector<OdGePoint3d> points;
    std::vector<OdGeVector3d> up;
    std::vector<OdInt32> faces;
    // 101 pairs of points bound 100 quads; point 2i lies on the edge y = 0 and 2i + 1 on the edge
    // y = 1.
    for (int i = 0; i < 101; ++i)
    {
      points.emplace_back(i, 0, 0.01 * i);
      points.emplace_back(i, 1, 0.02 * i);
      up.push_back(OdGeVector3d::kZAxis);
      up.push_back(OdGeVector3d::kZAxis);
    }
    // Two triangles a quad, each led by its corner count: i = 0 gives 3, 0, 1, 2 and 3, 1, 3, 2.
    // The list ends with 800 entries for 200 triangles.
    for (OdInt32 i = 0; i < 100; ++i)
      for (OdInt32 f : {3, 2 * i, 2 * i + 1, 2 * i + 2, 3, 2 * i + 1, 2 * i + 3, 2 * i + 2})
        faces.push_back(f);
    product = visData(points, up, faces);
    const int count = 10000 / scale();
    auto root = kvn::ifc::model::RepresentationNode::create();
    auto project = kvn::ifc::model::RepresentationNode::create();
    project->setType(OD_T("project"));
    // Parent and child are linked separately, here and for the products below.
    project->setParent(root);
    root->getChildren().push_back(project);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < count; ++i)
    {
      kvnTestIfcEntityPtr entity = kvnTestIfcEntity::createObject();
      kvnTestIfcEntity::Part part;
      part.data.push_back(product);
      entity->parts = {part};
      // A grid of 100 to a row: product 205 stands at (600, 6, 0). The strip is 100 long and 1
      // wide, so steps of 120 and 3 keep the products apart.
      entity->transform = OdGeMatrix3d::translation(OdGeVector3d((i % 100) * 120.0, (i / 100) * 3.0, 0));
      productPlaces.push_back(entity->transform);
      entity->setDatabaseDefaults(m_pDb);
      auto n = kvn::ifc::model::RepresentationNode::create();
      n->setType(i % 2 ? OD_T("wall") : OD_T("slab"));
      // The node refers to the entity by the id it gets on being appended, so the entity must
      // enter the drawing first.
      n->setReprInstId(space->appendOdDbEntity(entity), true);
      n->setParent(project);
      project->getChildren().push_back(n);
    }
    tree = std::make_shared<kvn::ifc::model::RepresentationTree>(root);
    m_pContext = OdPrcExportContext::createObject();
    return true;
  }

  std::vector<OdRxModulePtr> m_prc;
};

// Not owned: it points at main's local scene.
PublishScene* g_scene = nullptr;

void plainLoop(TriangleInfoList& list)
{
  const PublishScene& s = *g_scene;
  // Placements outside, triangles inside; sameAnswers compares by index and so relies on
  // collectPlaced giving this order too.
  for (const OdGeMatrix3d& m : s.transforms)
    for (unsigned i = 3; i < s.indices.size(); i += 4)
    {
      const long a = s.indices[i - 2], b = s.indices[i - 1], c = s.indices[i];
      // The matrix turns a normal without moving it, since a vector takes no translation. The
      // colour is fixed and plays no part in the comparisons, which read corners.
      kvn::pdf::appendTriangle(list, m * s.normals[a], m * s.normals[b], m * s.normals[c], m * s.vertices[a],
                               m * s.vertices[b], m * s.vertices[c], 192, 192, 192, 255);
    }
}

void collectPlaced(TriangleInfoList& list)
{
  // Opening the object is part of the timed work.
  kvnDbPlaceObjectOnSurfacePtr object = g_scene->placed.safeOpenObject();
  kvn::pdf::collectPlacedObjectTriangles(*object, *object, g_scene->m_pDb, kvn::pdf::TriangleColor(), list);
}

// The sum of the triangles' corner coordinates.
double fingerprint(const TriangleInfoList& list)
{
  // Independent of the triangles' order apart from rounding; corners (0,0,0), (1,0,0), (0,1,0) add
  // 2.
  double sum = 0;
  for (unsigned i = 0; i < list.size(); ++i)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k)
        sum += list[i].vertices[c][k];
  return sum;
}

// The last round's triangles: the mesh's at every placement, with the
// coordinates of the other way's.
void expectPlacedTriangles(benchmark::State& state, size_t count, double sum, void (*other)(TriangleInfoList&))
{
  TriangleInfoList list;
  other(list);
  const double expected = fingerprint(list);
  // For instance, 1 000 placements of 40 000 indices call for 10 000 000 triangles.
  kvnBenchExpect(state, "triangles", (long long)count,
                 (long long)(g_scene->transforms.size() * (g_scene->indices.size() / 4)));
  // The tolerance grows with the sum, and the added 1 keeps it above zero when the sum is near 0;
  // a sum of 2 000 000 may differ by about 2.
  kvnBenchCheck(state, std::fabs(sum - expected) <= 1e-6 * (std::fabs(expected) + 1.0),
                "the triangles' coordinates add up to " + std::to_string(sum) + " for " + std::to_string(expected));
}

template <void (*Collect)(TriangleInfoList&), void (*Other)(TriangleInfoList&)>
void timeTriangles(benchmark::State& state)
{
  size_t count = 0;
  double sum = 0;
  long long round = 0;
  for (auto _ : state)
  {
    TriangleInfoList list;
    Collect(list);
    benchmark::DoNotOptimize(list.size());
    // Only the last round is summed up, with the clock stopped, as the sum reads all the corners.
    // Freeing the list at the end of the round is timed.
    if (++round == (long long)state.max_iterations)
    {
      state.PauseTiming();
      count = list.size();
      sum = fingerprint(list);
      state.ResumeTiming();
    }
  }
  expectPlacedTriangles(state, count, sum, Other);
}

void BM_PlacedObjectTriangles(benchmark::State& state)
{
  timeTriangles<collectPlaced, plainLoop>(state);
  state.counters["meshes"] = double(g_scene->meshes);
  state.counters["placements"] = double(g_scene->placements);
}

// The same pair swapped, so each way is checked against the other.
void BM_PlacedObjectPlainLoop(benchmark::State& state) { timeTriangles<plainLoop, collectPlaced>(state); }

// The products' box: the strip at every product's place.
OdGeExtents3d productsBox()
{
  OdGeExtents3d box;
  for (const OdGeMatrix3d& m : g_scene->productPlaces)
    for (const OdGePoint3d& p : g_scene->product.vertexList)
      box.addPoint(m * p);
  return box;
}

// A written file of some size.
void expectWritten(benchmark::State& state, const OdString& path)
{
  const QFileInfo file(path.toQString());
  kvnBenchCheck(state, file.exists() && file.size() > 1000,
                "the file " + path.toUtf8() + " holds " + std::to_string(file.size()) + " bytes");
}

void BM_WritePublishingPrc(benchmark::State& state)
{
  const OdString path = OdString::fromQString(g_scene->dir.filePath(QStringLiteral("tree.prc")));
  // A file left by an earlier run must not satisfy expectWritten.
  QFile::remove(path.toQString());
  OdGeExtents3d box;
  for (auto _ : state)
    benchmark::DoNotOptimize(box = kvn::pdf::writePublishingPrc(g_scene->tree, path, g_scene->m_pDb));
  // The model holds every product where it stands.
  const OdGeExtents3d expected = productsBox();
  // Validity is tested first, so the corners of an empty box are never measured.
  kvnBenchCheck(state, box.isValidExtents() && box.minPoint().distanceTo(expected.minPoint()) < 1e-3 &&
                         box.maxPoint().distanceTo(expected.maxPoint()) < 1e-3,
                "the model's box is not the products'");
  expectWritten(state, path);
}

// Answers the triangles written.
size_t writeSingleStructure(const OdString& path)
{
  // Collects all the products' triangles into one list, then builds file, structure, occurrence,
  // part and body in that order, each made from the one before, and hangs a single tessellation on
  // the body.
  const PublishScene& s = *g_scene;
  const kvn::polymesh::VisualizationData& v = s.product;
  TriangleInfoList list;
  for (const OdGeMatrix3d& m : s.productPlaces)
    for (unsigned i = 3; i < v.faceList.size(); i += 4)
    {
      const OdInt32 a = v.faceList[i - 2], b = v.faceList[i - 1], c = v.faceList[i];
      // The normals go in untransformed because the product places are pure translations.
      kvn::pdf::appendTriangle(list, v.vertexData.normals[a], v.vertexData.normals[b], v.vertexData.normals[c],
                               m * v.vertexList[a], m * v.vertexList[b], m * v.vertexList[c], 192, 192, 192, 255);
    }
  OdPrcFilePtr file = kvn::pdf::createPrcFile();
  OdPrcFileStructurePtr structure = kvn::pdf::addPrcFileStructure(file);
  OdPrcProductOccurrencePtr occurrence = OdPrcProductOccurrence::createObject();
  structure->fileStructureTree().internalData().setRootProductOccurrence(structure->addObject(occurrence));
  OdPrcPartDefinitionPtr part = kvn::pdf::addPrcPartDefinition(structure, occurrence);
  OdPrcPolyBrepModelPtr body = kvn::pdf::addPolyBrepModel(*structure, *part);
  body->representationItemContent().tessellation() =
    OdPrcBaseTessDataPtr(kvn::pdf::buildPrcTessellation(*structure, list, *s.m_pContext).get());
  // Replaces the previous round's file, so each round writes from the start.
  OdStreamBufPtr stream = odrxSystemServices()->createFile(path, Oda::kFileWrite, Oda::kShareDenyNo, Oda::kCreateAlways);
  file->writeFile(stream.get(), OdPrcFileSettings());
  return list.size();
}

void BM_WriteSingleStructure(benchmark::State& state)
{
  const OdString path = OdString::fromQString(g_scene->dir.filePath(QStringLiteral("single.prc")));
  QFile::remove(path.toQString());
  size_t triangles = 0;
  for (auto _ : state)
    triangles = writeSingleStructure(path);
  // At full size 10 000 places times 800 / 4 triangles make 2 000 000.
  kvnBenchExpect(state, "triangles written", (long long)triangles,
                 (long long)(g_scene->productPlaces.size() * (g_scene->product.faceList.size() / 4)));
  expectWritten(state, path);
}

// The same triangles both ways, before any time counts.
bool sameAnswers()
{
  TriangleInfoList a, b;
  collectPlaced(a);
  plainLoop(b);
  // Two empty lists would agree, so emptiness counts as failure.
  if (a.size() != b.size() || a.empty())
    return false;
  // A sample, about 10 000 of 10 000 000 triangles. 997 shares no factor with 10 000, so for a
  // mesh of that size successive placements are sampled at different triangles.
  for (unsigned i = 0; i < a.size(); i += 997)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k)
        if (std::abs(a[i].vertices[c][k] - b[i].vertices[c][k]) > 1e-3f)
          return false;
  // Here the box need only be valid; BM_WritePublishingPrc compares it with the products' box.
  const OdGeExtents3d box = kvn::pdf::writePublishingPrc(
    g_scene->tree, OdString::fromQString(g_scene->dir.filePath(QStringLiteral("check.prc"))), g_scene->m_pDb);
  return box.isValidExtents();
}

} // namespace

// The fixed count is what max_iterations holds in timeTriangles, so round 3 is the one checked.
BENCHMARK(BM_PlacedObjectTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlacedObjectPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WritePublishingPrc)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteSingleStructure)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
  kvn::testing::prepareTestProgram(argc, argv, true);
  kvnTestApplication app(argc, argv);
  // Declared after the application, so it is destroyed before it, on the early returns too.
  PublishScene scene;
  if (!scene.start())
  {
    std::fprintf(stderr, "publishPrcBench: the drawing was not made\n");
    return 1;
  }
  // Must come before sameAnswers, which already reads the scene through it.
  g_scene = &scene;
  if (!sameAnswers())
  {
    std::fprintf(stderr, "publishPrcBench: the two ways disagree\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_scene = nullptr;
  return 0;
}
