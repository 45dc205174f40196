// Selecting by property in a model space of a million light entities on 50
// layers and 100,000 texts of about 50 characters:
// - the layer pass of "select_by_layer" (the counting walk and the selecting
//   walk over model space) next to one plain walk that reads each entity's
//   layer name;
// - the text match without options over the texts next to QString::contains
//   with case folding on the same texts;
// - the keep-pass of "unselect_by_layer" over a selection of 100,000 next to
//   a plain loop over the same ids that opens each entity, reads its layer
//   and appends it to a new set.
#include "kvnBenchLayeredDrawing.h"
#include "kvnSelectionAlgos.h"
#include "kvnTraversals.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbPoint.h"
#include "OdDbSelectionSet.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <QString>
#include <QStringList>

#include "kvnBenchPlainDrawing.h"

#include <benchmark/benchmark.h>

namespace {

const int kEntities = 1000000;
const int kLayers = 50;
const int kTexts = 100000;
const int kSelected = 100000;

using namespace kvn::utils::db;

struct Fixture : kvnBenchPlainDrawing
{
  OdDbSelectionSetPtr selection;
  QStringList texts;

  Fixture()
  {
    const OdDbObjectIdArray layerIds = kvnBenchAddNumberedLayers(pDb, kLayers);
    selection = OdDbSelectionSet::createObject(pDb);
    const int selectEvery = kEntities / kSelected;
    kvnBenchAddLayeredPoints(
      pDb, layerIds, kEntities, selection, [](int i) { return i % kLayers; },
      [selectEvery](int i) { return i % selectEvery == 0; });
    const QString words[] = {QStringLiteral("Quercus robur"), QStringLiteral("paving slab"),
                             QStringLiteral("lawn edge"), QStringLiteral("Oak tree"), QStringLiteral("hedge")};
    for (int i = 0; i < kTexts; ++i)
    {
      QString text = QStringLiteral("Plot %1: ").arg(i);
      for (int w = 0; text.size() < 50; ++w)
        text += words[(i + w) % 5] + QLatin1Char(' ');
      texts << text;
    }
  }
};

Fixture& fixture()
{
  static Fixture s_fixture;
  return s_fixture;
}

// The two walks of "select_by_layer": count, then select five layers.
void BM_LayerPass(benchmark::State& state)
{
  Fixture& f = fixture();
  for (auto _ : state)
  {
    CreateLayerInfoForSelectionAlgo info;
    traverseModelSpace(f.pDb, &info, OdDb::kForRead);
    NameKeys chosen;
    int n = 0;
    for (const auto& entry : *info.result())
      if (n++ % 10 == 0)
        chosen.insert(entry.first);
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(f.pDb);
    SelectByLayerAlgo select(set, chosen);
    traverseModelSpace(f.pDb, &select, OdDb::kForRead);
    if (set->numEntities() != OdUInt32(kEntities / 10))
      state.SkipWithError("wrong selection");
  }
}

// One plain walk reading every entity's layer name.
void BM_LayerPlainVisit(benchmark::State& state)
{
  Fixture& f = fixture();
  for (auto _ : state)
    benchmark::DoNotOptimize(kvnBenchModelSpaceLayerNames(f.pDb));
}

void BM_TextMatch(benchmark::State& state)
{
  Fixture& f = fixture();
  const kvn::utils::text::SearchTextMatcher matcher(QStringLiteral("oak"),
                                                    kvn::utils::text::SearchText::SearchOptions());
  for (auto _ : state)
  {
    int found = 0;
    for (const QString& text : f.texts)
      found += matcher.matches(text);
    benchmark::DoNotOptimize(found);
  }
}

void BM_TextContains(benchmark::State& state)
{
  Fixture& f = fixture();
  const QString search = QStringLiteral("oak");
  for (auto _ : state)
  {
    int found = 0;
    for (const QString& text : f.texts)
      found += text.contains(search, Qt::CaseInsensitive);
    benchmark::DoNotOptimize(found);
  }
}

// "unselect_by_layer"'s keep-pass with five layers ticked.
void BM_KeepPass(benchmark::State& state)
{
  Fixture& f = fixture();
  NameKeys chosen;
  for (int i = 0; i < kLayers; i += 10)
    chosen.insert(OdString().format(OD_T("Layer %02d"), i));
  for (auto _ : state)
  {
    OdDbSelectionSetPtr kept = keepMembersWithoutKeys<LayerKeyReader>(f.selection, chosen);
    benchmark::DoNotOptimize(kept->numEntities());
  }
}

void BM_KeepPlainLoop(benchmark::State& state)
{
  Fixture& f = fixture();
  for (auto _ : state)
  {
    OdDbSelectionSetPtr kept = OdDbSelectionSet::createObject(f.pDb);
    for (const OdDbObjectId& id : f.selection->objectIdArray())
    {
      OdDbEntityPtr entity = id.openObject();
      if (entity->layerId() != OdDbObjectId())
        kept->append(id);
    }
    benchmark::DoNotOptimize(kept->numEntities());
  }
}

} // namespace

BENCHMARK(BM_LayerPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerPlainVisit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepPlainLoop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
