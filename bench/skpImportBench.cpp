// A generated SketchUp test model of 500,000 faces in 2,000 connected groups
// at the top level and 200 component definitions of 500 faces, each placed 20
// times, in one run: the API stand-in's opening of the file alone; buildV2 of
// the same faces into polygon meshes of the same sizes; the whole import into
// a drawing. Target: the import at most 3x the opening plus the plain build.
#include "kvnBenchDbRuntime.h"
#include "SkpImporter.h"
#include "SUModelApi.h"
#include "kvnDbBillboard.h"
#include "kvnDbPolyMesh.h"
#include "kvnSkpTestModel.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>

#include "kvnBenchCheck.h"

namespace
{
void runtime() { kvnBenchDbRuntime<kvnDbPolyMesh, kvnDbBillboard, kvnDbBillboardMapper>(); }

const int kGroups = 2000, kGroupRows = 10, kGroupColumns = 25;       // 250 faces each
const int kDefinitions = 200, kDefinitionRows = 20, kDefinitionColumns = 25, kPlacements = 20;

// A grid of quads at (x, y) on a gentle slope.
void grid(kvnSkpTestModel::Entities& e, double x, double y, int rows, int columns)
{
  const int first = int(e.vertices.size());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c)
      e.vertex(x + c, y + r, 0.01 * (r + c));
  auto at = [&](int r, int c) { return first + r * (columns + 1) + c; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      e.face({{at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)}}, 0);
}

const QString& modelFile()
{
  static QTemporaryDir s_dir;
  static QString s_path;
  if (s_path.isEmpty())
  {
    kvnSkpTestModel m;
    m.material("Lawn", 0, {{60, 160, 60, 255}});
    for (int g = 0; g < kGroups; ++g)
      grid(m.entities, (g % 50) * 30.0, (g / 50) * 15.0, kGroupRows, kGroupColumns);
    for (int d = 0; d < kDefinitions; ++d)
    {
      const int def = m.definition("{DEF-" + std::to_string(d) + "}", "Bench " + std::to_string(d));
      grid(m.definitions[size_t(def)].entities, 0, 0, kDefinitionRows, kDefinitionColumns);
      for (int p = 0; p < kPlacements; ++p)
        m.entities.instances.push_back(kvnSkpTestModel::place(def, 40.0 * p, 1000.0 + 30.0 * d, 0));
    }
    s_path = s_dir.filePath("study.skp");
    if (!m.save(s_path))
      std::abort();
  }
  return s_path;
}

// The entities of model space, the faces of its meshes and the named blocks.
struct DrawingFigures
{
  long long entities = 0, meshFaces = 0, blocks = 0;
};

DrawingFigures figuresOf(OdDbDatabase* pDb)
{
  DrawingFigures f;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    ++f.entities;
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(it->entity());
    if (!mesh.isNull())
      f.meshFaces += mesh->getFaces().size();
  }
  OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr block = it->getRecordId().safeOpenObject();
    f.blocks += block->isLayout() ? 0 : 1;
  }
  return f;
}

void BM_OpenModel(benchmark::State& state)
{
  const QByteArray path = modelFile().toUtf8();
  size_t faces = 0, instances = 0, definitions = 0;
  for (auto _ : state)
  {
    SUModelRef model = SU_INVALID;
    SUModelLoadStatus status;
    if (SUModelCreateFromFileWithStatus(&model, path.constData(), &status) != SU_ERROR_NONE)
      std::abort();
    state.PauseTiming();
    SUEntitiesRef entities = SU_INVALID;
    SUModelGetEntities(model, &entities);
    SUEntitiesGetNumFaces(entities, &faces);
    SUEntitiesGetNumInstances(entities, &instances);
    SUModelGetNumComponentDefinitions(model, &definitions);
    SUModelRelease(&model);
    state.ResumeTiming();
  }
  // The top level's grids and placements, and the definitions.
  kvnBenchExpect(state, "top-level faces", (long long)faces, (long long)kGroups * kGroupRows * kGroupColumns);
  kvnBenchExpect(state, "placements", (long long)instances, (long long)kDefinitions * kPlacements);
  kvnBenchExpect(state, "definitions", (long long)definitions, kDefinitions);
}

// One mesh of a rows x columns grid through buildV2, appended to the record.
void buildGrid(OdDbBlockTableRecord* record, int rows, int columns)
{
  OdGePoint3dArray points;
  OdArray<OdGePoint3d> uvqs;
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c)
    {
      points.append(OdGePoint3d(c, r, 0.01 * (r + c)));
      uvqs.append(OdGePoint3d(c, -r, 0));
    }
  OdArray<OdInt32> faces;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
    {
      const int a = r * (columns + 1) + c;
      faces.append(4);
      faces.append(a);
      faces.append(a + 1);
      faces.append(a + columns + 2);
      faces.append(a + columns + 1);
    }
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  mesh->setDatabaseDefaults(record->database());
  if (!mesh->buildV2(points, uvqs, faces, boost::none, boost::none, boost::none, boost::none, false, 0.0, 1e-10))
    std::abort();
  mesh->setupVisualization(false, true);
  record->appendOdDbEntity(mesh);
}

void BM_PlainBuildV2(benchmark::State& state)
{
  runtime();
  DrawingFigures built;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int g = 0; g < kGroups; ++g)
      buildGrid(space, kGroupRows, kGroupColumns);
    OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    for (int d = 0; d < kDefinitions; ++d)
    {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
      block->setName(OdString::fromQString(QStringLiteral("B%1").arg(d)));
      table->add(block);
      buildGrid(block, kDefinitionRows, kDefinitionColumns);
    }
    state.PauseTiming();
    table.release();
    space.release();
    built = figuresOf(pDb);
    pDb.release();
    state.ResumeTiming();
  }
  // A mesh a group, a block a definition.
  kvnBenchExpect(state, "meshes", built.entities, kGroups);
  kvnBenchExpect(state, "mesh faces", built.meshFaces, (long long)kGroups * kGroupRows * kGroupColumns);
  kvnBenchExpect(state, "blocks", built.blocks, kDefinitions);
}

void BM_WholeImport(benchmark::State& state)
{
  runtime();
  const QByteArray path = modelFile().toUtf8();
  DrawingFigures imported;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    SkpImporter importer;
    LoadingOptions options;
    if (importer.setup(path, pDb.get(), options) != 0)
      std::abort();
    OdDbObjectId result, block;
    if (importer.importFile(result, block) != 0)
      std::abort();
    state.PauseTiming();
    imported = figuresOf(pDb);
    pDb.release();
    state.ResumeTiming();
  }
  // A mesh a group and a reference a placement in model space, a block a definition.
  kvnBenchExpect(state, "model space entities", imported.entities, kGroups + (long long)kDefinitions * kPlacements);
  kvnBenchExpect(state, "mesh faces", imported.meshFaces, (long long)kGroups * kGroupRows * kGroupColumns);
  kvnBenchExpect(state, "blocks", imported.blocks, kDefinitions);
}
} // namespace

BENCHMARK(BM_OpenModel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainBuildV2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WholeImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
