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

#include <string>

#include <QString>
#include <QStringList>

#include "kvnBenchPlainDrawing.h"

#include <benchmark/benchmark.h>

#include "kvnBenchCheck.h"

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
  long long layers = 0, selected = 0;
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
    layers = (long long)info.result()->size();
    selected = set->numEntities();
  }
  // Every layer counted; five of the fifty chosen, a tenth of the entities.
  kvnBenchExpect(state, "layers counted", layers, kLayers);
  kvnBenchExpect(state, "entities selected", selected, kEntities / 10);
}

// One plain walk reading every entity's layer name.
void BM_LayerPlainVisit(benchmark::State& state)
{
  Fixture& f = fixture();
  std::size_t length = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(length = kvnBenchModelSpaceLayerNames(f.pDb));
  // "Layer nn" for every entity.
  kvnBenchExpect(state, "characters of layer names", (long long)length, 8LL * kEntities);
}

// The texts that hold "oak" in any case, counted by their lower-case bytes.
long long textsWithOak(const QStringList& texts)
{
  long long n = 0;
  for (const QString& text : texts)
    n += text.toLower().toStdString().find("oak") != std::string::npos;
  return n;
}

void textsChecked(benchmark::State& state, int found)
{
  const long long expected = textsWithOak(fixture().texts);
  kvnBenchCheck(state, expected > 0 && expected < kTexts, "the texts are all alike");
  kvnBenchExpect(state, "texts found", found, expected);
}

void BM_TextMatch(benchmark::State& state)
{
  Fixture& f = fixture();
  const kvn::utils::text::SearchTextMatcher matcher(QStringLiteral("oak"),
                                                    kvn::utils::text::SearchText::SearchOptions());
  int found = 0;
  for (auto _ : state)
  {
    found = 0;
    for (const QString& text : f.texts)
      found += matcher.matches(text);
    benchmark::DoNotOptimize(found);
  }
  textsChecked(state, found);
}

void BM_TextContains(benchmark::State& state)
{
  Fixture& f = fixture();
  const QString search = QStringLiteral("oak");
  int found = 0;
  for (auto _ : state)
  {
    found = 0;
    for (const QString& text : f.texts)
      found += text.contains(search, Qt::CaseInsensitive);
    benchmark::DoNotOptimize(found);
  }
  textsChecked(state, found);
}

// "unselect_by_layer"'s keep-pass with five layers ticked, Layer 00 to 04:
// the selection (every tenth point) lies on layers 00, 10, 20, 30 and 40, so
// the pass takes out the fifth on Layer 00.
void BM_KeepPass(benchmark::State& state)
{
  Fixture& f = fixture();
  NameKeys chosen;
  for (int i = 0; i < 5; ++i)
    chosen.insert(OdString().format(OD_T("Layer %02d"), i));
  long long kept = 0;
  for (auto _ : state)
  {
    OdDbSelectionSetPtr set = keepMembersWithoutKeys<LayerKeyReader>(f.selection, chosen);
    benchmark::DoNotOptimize(kept = set->numEntities());
  }
  kvnBenchExpect(state, "members kept", kept, kSelected - kSelected / 5);
}

void BM_KeepPlainLoop(benchmark::State& state)
{
  Fixture& f = fixture();
  long long kept = 0;
  for (auto _ : state)
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(f.pDb);
    for (const OdDbObjectId& id : f.selection->objectIdArray())
    {
      OdDbEntityPtr entity = id.openObject();
      if (entity->layerId() != OdDbObjectId())
        set->append(id);
    }
    benchmark::DoNotOptimize(kept = set->numEntities());
  }
  // Every member has a layer.
  kvnBenchExpect(state, "members kept", kept, kSelected);
}

} // namespace

BENCHMARK(BM_LayerPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerPlainVisit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepPlainLoop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
