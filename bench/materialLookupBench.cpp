// Finding drawing materials by their record's display name: 2,000 lookups
// (each name once, the cache's first fill included) in a drawing of 2,000
// materials with records, against one pass that builds the record of every
// material once.
//   build/bench/materialLookupBench
// Target: the 2,000 lookups at most 2 x the one pass.
#include "kvnMaterialNameCache.h"
#include "kvnOdAdvancedMaterialWrapper.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include "kvnBenchPlainDrawing.h"

#include <benchmark/benchmark.h>

#include "kvnBenchCheck.h"

namespace
{
const int kMaterials = 2000;

QString displayName(int i)
{
  return QStringLiteral("Garden material %1").arg(i);
}

struct Fixture : kvnBenchPlainDrawing
{
  Fixture()
  {
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kMaterials; ++i)
    {
      OdDbMaterialPtr material = OdDbMaterial::createObject();
      material->setName(OdString::fromQString(QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'))));
      const OdDbObjectId id = dictionary->setAt(material->name(), material);
      material = nullptr;
      kvnOdAdvancedMaterialWrapper record(OdDbMaterial::cast(id.openObject().get()));
      const kvnOdAdvancedMaterialWrapper preset(QColor::fromHsv(i % 360, 128, 200));
      record.setJson(preset.json());
      record.setDisplayName(displayName(i));
      record.setDescription(QStringLiteral("Paving, planting and water materials of the site, number %1").arg(i));
      record.saveToDatabase();
    }
  }
};

Fixture& fixture()
{
  static Fixture f;
  return f;
}

void BM_LookupEveryName(benchmark::State& state)
{
  Fixture& f = fixture();
  long long found = 0;
  for (auto _ : state)
  {
    kvnMaterialNameCaches caches;
    found = 0;
    for (int i = 0; i < kMaterials; ++i)
      found += int(caches.find(f.pDb.get(), displayName(i), true).size());
    if (found != kMaterials)
      state.SkipWithError("a material was not found");
    benchmark::DoNotOptimize(found);
  }
  kvnBenchExpect(state, "materials found", found, kMaterials);
}

void BM_BuildEveryRecordOnce(benchmark::State& state)
{
  Fixture& f = fixture();
  long long layers = 0, records = 0;
  for (auto _ : state)
  {
    layers = 0;
    records = 0;
    OdDbDictionaryPtr dictionary = f.pDb->getMaterialDictionaryId(false).safeOpenObject();
    for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(OdRx::kDictSorted); !it->done(); it->next())
    {
      layers += kvnOdAdvancedMaterialWrapper(OdDbMaterial::cast(it->objectId().openObject().get())).layerCount();
      ++records;
    }
    benchmark::DoNotOptimize(layers);
  }
  // Every material's record is the preset of a colour, of one layer count.
  const long long presetLayers = kvnOdAdvancedMaterialWrapper(QColor::fromHsv(0, 128, 200)).layerCount();
  kvnBenchCheck(state, presetLayers > 0, "a colour's preset has no layers");
  // The drawing's own three (by layer, by block, global) are walked too, one layer each.
  kvnBenchExpect(state, "records built", records, kMaterials + 3);
  kvnBenchExpect(state, "layers of the records", layers, presetLayers * kMaterials + 3);
}
} // namespace

BENCHMARK(BM_LookupEveryName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildEveryRecordOnce)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
