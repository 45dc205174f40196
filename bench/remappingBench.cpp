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
#include "OdDbFiler.h"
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
class IdFiler : public OdDbDwgFiler
{
public:
  OdUInt64 ids = 0;
  OdDb::FilerType filerType() const override { return OdDb::kIdFiler; }
  OdDbDatabase* database() const override { return nullptr; }
  void seek(OdInt64, OdDb::FilerSeekType) override {}
  OdUInt64 tell() const override { return 0; }
  bool rdBool() override { return false; }
  OdInt8 rdInt8() override { return 0; }
  OdUInt8 rdUInt8() override { return 0; }
  OdInt16 rdInt16() override { return 0; }
  OdUInt16 rdUInt16() override { return 0; }
  OdInt32 rdInt32() override { return 0; }
  OdUInt32 rdUInt32() override { return 0; }
  OdInt64 rdInt64() override { return 0; }
  OdUInt64 rdUInt64() override { return 0; }
  double rdDouble() override { return 0; }
  OdString rdString() override { return OdString(); }
  void rdBytes(void*, OdUInt32) override {}
  void* rdAddress() override { return nullptr; }
  OdGePoint2d rdPoint2d() override { return OdGePoint2d(); }
  OdGePoint3d rdPoint3d() override { return OdGePoint3d(); }
  OdGeVector2d rdVector2d() override { return OdGeVector2d(); }
  OdGeVector3d rdVector3d() override { return OdGeVector3d(); }
  OdGeScale3d rdScale3d() override { return OdGeScale3d(); }
  double rdThickness() override { return 0; }
  OdGeVector3d rdExtrusion() override { return OdGeVector3d(); }
  OdDbHandle rdDbHandle() override { return OdDbHandle(); }
  OdDbObjectId rdSoftOwnershipId() override { return OdDbObjectId(); }
  OdDbObjectId rdHardOwnershipId() override { return OdDbObjectId(); }
  OdDbObjectId rdSoftPointerId() override { return OdDbObjectId(); }
  OdDbObjectId rdHardPointerId() override { return OdDbObjectId(); }
  void wrBool(bool) override {}
  void wrInt8(OdInt8) override {}
  void wrUInt8(OdUInt8) override {}
  void wrInt16(OdInt16) override {}
  void wrUInt16(OdUInt16) override {}
  void wrInt32(OdInt32) override {}
  void wrUInt32(OdUInt32) override {}
  void wrInt64(OdInt64) override {}
  void wrUInt64(OdUInt64) override {}
  void wrDouble(double) override {}
  void wrString(const OdString&) override {}
  void wrBytes(const void*, OdUInt32) override {}
  void wrAddress(const void*) override {}
  void wrPoint2d(const OdGePoint2d&) override {}
  void wrPoint3d(const OdGePoint3d&) override {}
  void wrVector2d(const OdGeVector2d&) override {}
  void wrVector3d(const OdGeVector3d&) override {}
  void wrScale3d(const OdGeScale3d&) override {}
  void wrThickness(double) override {}
  void wrExtrusion(const OdGeVector3d&) override {}
  void wrDbHandle(const OdDbHandle&) override {}
  void wrSoftOwnershipId(const OdDbObjectId&) override { ++ids; }
  void wrHardOwnershipId(const OdDbObjectId&) override { ++ids; }
  void wrSoftPointerId(const OdDbObjectId&) override { ++ids; }
  void wrHardPointerId(const OdDbObjectId&) override { ++ids; }
};

void BM_Analysis(benchmark::State& state)
{
  Scene& s = scene();
  for (auto _ : state)
  {
    kvnDwgRemappingDialog::Tables tables = kvnDwgRemappingDialog::buildTables(s.templateDb, s.importDb);
    benchmark::DoNotOptimize(tables[kvnLayers]->references.size());
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_Analysis)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainWalk(benchmark::State& state)
{
  Scene& s = scene();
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
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
