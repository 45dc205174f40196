// The analysis of a drawing brought into a project: the six remapping tables
// of an incoming drawing of 1,000,000 entities over a few hundred layers,
// styles, linetypes and materials against a template of a hundred symbols,
// with the one walk that finds the uses and every reference (BM_Analysis);
// beside it one plain walk that opens every entity for read and files it
// through an id filer, the least the analysis must do (BM_PlainWalk).
// Target: BM_Analysis at most 1.5 times BM_PlainWalk.
//   build/bench/remappingBench
#include "kvnDwgRemappingDialog.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbReferences.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbLinetypeTable.h"
#include "OdDbMaterial.h"
#include "OdDbText.h"
#include "OdDbTextStyleTable.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "kvnBenchCheck.h"

#include <string>

namespace
{
const int kEntities = 1000000;

struct Runtime
{
  OdStaticRxObject<ExSystemServices> system;
  OdStaticRxObject<ExHostAppServices> services;
  Runtime()
  {
    odrxInitialize(&system);
    odDbRootInitialize();
  }
};

Runtime& runtime()
{
  static Runtime r;
  return r;
}

OdDbObjectId addRecord(const OdDbObjectId& table, OdDbSymbolTableRecord* record, const OdString& name)
{
  record->setName(name);
  return OdDbSymbolTable::cast(table.safeOpenObject(OdDb::kForWrite))->add(record);
}

OdDbObjectId addMaterial(OdDbDatabase* db, const OdString& name)
{
  OdDbMaterialPtr material = OdDbMaterial::createObject();
  material->setName(name);
  return OdDbDictionary::cast(db->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite))->setAt(name, material);
}

struct Symbols
{
  std::vector<OdDbObjectId> layers, styles, linetypes, materials, dimStyles;
};

// count symbols of each kind; names "<kind><i>" so that template and drawing share some.
Symbols addSymbols(OdDbDatabase* db, int layers, int styles, int linetypes, int materials, int dimStyles, int colour)
{
  Symbols s;
  for (int i = 0; i < layers; ++i)
  {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setColorIndex(static_cast<OdInt16>(1 + (i + colour) % 200));
    s.layers.push_back(addRecord(db->getLayerTableId(), layer, OdString().format(L"Layer%d", i)));
  }
  for (int i = 0; i < styles; ++i)
  {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setTextSize(0.1 * (i % 5 + 1));
    s.styles.push_back(addRecord(db->getTextStyleTableId(), style, OdString().format(L"Style%d", i)));
  }
  for (int i = 0; i < linetypes; ++i)
    s.linetypes.push_back(addRecord(db->getLinetypeTableId(), OdDbLinetypeTableRecord::createObject(),
                                    OdString().format(L"LT%d", i)));
  for (int i = 0; i < materials; ++i)
    s.materials.push_back(addMaterial(db, OdString().format(L"Material%d", i)));
  for (int i = 0; i < dimStyles; ++i)
    s.dimStyles.push_back(addRecord(db->getDimStyleTableId(), OdDbDimStyleTableRecord::createObject(),
                                    OdString().format(L"Dim%d", i)));
  return s;
}

struct Scene
{
  OdDbDatabasePtr templateDb, importDb;
  Scene()
  {
    OdDbHostAppServices* services = &runtime().services;
    templateDb = services->createDatabase(true, OdDb::kMetric);
    addSymbols(templateDb, 40, 15, 15, 20, 10, 0);
    importDb = services->createDatabase(true, OdDb::kMetric);
    const Symbols s = addSymbols(importDb, 300, 100, 100, 100, 20, 3);
    OdDbBlockTableRecordPtr space =
      OdDbBlockTableRecord::cast(importDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite));
    for (int i = 0; i < kEntities; ++i)
    {
      OdDbEntityPtr entity;
      if (i % 100 == 0)
      {
        OdDbTextPtr text = OdDbText::createObject();
        text->setTextStyle(s.styles[static_cast<size_t>(i / 100) % s.styles.size()]);
        entity = text;
      }
      else if (i % 100 == 1)
      {
        OdDbRotatedDimensionPtr dim = OdDbRotatedDimension::createObject();
        dim->setDimensionStyle(s.dimStyles[static_cast<size_t>(i / 100) % s.dimStyles.size()]);
        entity = dim;
      }
      else
      {
        OdDbLinePtr line = OdDbLine::createObject();
        line->setStartPoint(OdGePoint3d(i % 1000, i / 1000, 0));
        line->setEndPoint(OdGePoint3d(i % 1000 + 0.8, i / 1000 + 0.4, 0));
        entity = line;
      }
      entity->setDatabaseDefaults(importDb);
      entity->setLayer(s.layers[static_cast<size_t>(i) % s.layers.size()]);
      if (i % 7 == 0)
        entity->setLinetype(s.linetypes[static_cast<size_t>(i / 7) % s.linetypes.size()]);
      if (i % 11 == 0)
        entity->setMaterial(s.materials[static_cast<size_t>(i / 11) % s.materials.size()]);
      space->appendOdDbEntity(entity);
    }
  }
};

Scene& scene()
{
  static Scene s;
  return s;
}

// Files nothing but counts the ids it is given.
class IdFiler : public OdDbWriteOnlyIdFiler
{
public:
  OdUInt64 ids = 0;
  void notePointer(const OdDbObjectId&) override { ++ids; }
  void noteOwnership(const OdDbObjectId&) override { ++ids; }
};

void BM_Analysis(benchmark::State& state)
{
  Scene& s = scene();
  kvnDwgRemappingDialog::Tables tables;
  for (auto _ : state)
  {
    tables = kvnDwgRemappingDialog::buildTables(s.templateDb, s.importDb);
    benchmark::DoNotOptimize(tables[kvnLayers]->references.size());
  }
  // The uses the scene makes: every entity on a layer, every hundredth a
  // text and the one after it a dimension, every seventh with a linetype and
  // every eleventh with a material (each of these last two kinds has one use
  // more of the drawing's own, in the table's records).
  const long long expected[][2] = {{300, kEntities},
                                   {100, kEntities / 100},
                                   {101, (kEntities + 6) / 7 + 1},
                                   {0, 0},
                                   {20, kEntities / 100},
                                   {101, (kEntities + 10) / 11 + 1}};
  if (kvnBenchExpect(state, "tables", (long long)tables.size(), 6))
    for (const auto& t : tables)
    {
      long long refs = 0;
      for (const auto& r : t->references)
        refs += r.size();
      const std::string name = t->title.toStdString();
      kvnBenchExpect(state, (name + " symbols used").c_str(), t->references.size(), expected[t->kind][0]);
      kvnBenchExpect(state, (name + " uses").c_str(), refs, expected[t->kind][1]);
    }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_Analysis)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainWalk(benchmark::State& state)
{
  Scene& s = scene();
  OdUInt64 ids = 0;
  for (auto _ : state)
  {
    OdStaticRxObject<IdFiler> filer;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(s.importDb->getModelSpaceId().safeOpenObject());
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity();
      entity->dwgOut(&filer);
    }
    benchmark::DoNotOptimize(filer.ids);
    ids = filer.ids;
  }
  // Every entity files its owner, its layer and its handles; texts and
  // dimensions their style and more: the figure this scene gives.
  kvnBenchExpect(state, "ids filed", (long long)ids, 3030000);
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
