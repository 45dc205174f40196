// The smart selection's property filters over a model space of a million
// light entities on 50 layers, each next to its plain loop:
// - counting the layers (the filter's refresh) and applying 10 ticked layers
//   in Add mode, next to one plain walk reading each entity's layer name;
// - the same in Remove mode with 100,000 selected, next to a plain loop over
//   a copy of the selection reading each member's layer name.
#include "kvnBenchLayeredDrawing.h"
#include "kvnSelectSmartDialog.h"
#include "kvnSmartSelectFilters.h"

#include "kvnFakeConsole.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbPoint.h"
#include "OdDbSelectionSet.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include "kvnBenchPlainDrawing.h"

#include <benchmark/benchmark.h>

#include "kvnBenchCheck.h"

namespace {

const int kEntities = 1000000;
// Every layer's name, "Layer NN", is eight letters long.
const long long kLayerNameLength = 8;
const int kLayers = 50;
const int kSelected = 100000;
const int kTicked = 10;

using namespace kvn::selection::smart;

struct Fixture : kvnBenchPlainDrawing
{
  OdDbSelectionSetPtr selection;
  kvnFakeConsole console;

  Fixture()
  {
    const OdDbObjectIdArray layerIds = kvnBenchAddNumberedLayers(pDb, kLayers);
    selection = OdDbSelectionSet::createObject(pDb);
    // Every layer holds selected entities too.
    kvnBenchAddLayeredPoints(
      pDb, layerIds, kEntities, selection, [](int i) { return i / (kEntities / kSelected) % kLayers; },
      [](int i) { return i % (kEntities / kSelected) == 0; });
  }
  // The working selection: empty in Add mode, the 100,000 in Remove mode.
  void resetSelection(bool add)
  {
    console.selection = OdDbSelectionSet::createObject(pDb);
    if (!add)
      console.selection->append(selection);
  }
  // A dialog with the layer filter counted and 10 layers ticked.
  std::unique_ptr<SelectSmartDialog> dialog(bool add)
  {
    resetSelection(add);
    auto d = std::make_unique<SelectSmartDialog>(pDb.get(), nullptr, &console);
    OdPropSource::Action_t action = 0;
    d->setPropertyValue(OD_T("#selectsmartdialog#cmb_filter"), OD_T("Layer"), action);
    if (!add)
      d->setPropertyValue(OD_T("#selectsmartdialog#btn_remove"), OD_T("true"), action);
    for (OdUInt32 row = 0; row < OdUInt32(kLayers); row += kLayers / kTicked)
      d->data().ticked(kFilterLayer).insert(row);
    return d;
  }
};

Fixture& fixture()
{
  static Fixture s_fixture;
  return s_fixture;
}

// The filter's refresh in Add or Remove mode.
void refreshLayers(benchmark::State& state, bool add)
{
  Fixture& f = fixture();
  auto d = f.dialog(add);
  for (auto _ : state)
    d->refreshFilterData();
  if (!d->data().layer.info || d->data().layer.info->size() != std::size_t(kLayers))
    state.SkipWithError("wrong layer count");
}

// The ticked layers applied in Add or Remove mode to a fresh selection each
// round, which then holds the count expected.
void applyLayers(benchmark::State& state, bool add, long long expected)
{
  Fixture& f = fixture();
  auto d = f.dialog(add);
  bool applied = false;
  for (auto _ : state)
  {
    f.resetSelection(add);
    applied = applyPropertyFilter(d->data(), kFilterLayer);
    benchmark::DoNotOptimize(applied);
  }
  kvnBenchCheck(state, applied, "the filter was not applied");
  kvnBenchExpect(state, "entities selected", f.console.selection->numEntities(), expected);
}

void BM_RefreshLayersAdd(benchmark::State& state) { refreshLayers(state, true); }

// The entities of the ten ticked layers added.
void BM_ApplyLayersAdd(benchmark::State& state) { applyLayers(state, true, kEntities / kLayers * kTicked); }

// One walk over model space reading every entity's layer name.
void BM_PlainModelSpaceVisit(benchmark::State& state)
{
  Fixture& f = fixture();
  std::size_t length = 0;
  for (auto _ : state)
  {
    length = kvnBenchModelSpaceLayerNames(f.pDb);
    benchmark::DoNotOptimize(length);
  }
  kvnBenchExpect(state, "letters of the layer names", (long long)length, kLayerNameLength * kEntities);
}

void BM_RefreshLayersRemove(benchmark::State& state) { refreshLayers(state, false); }

// The selected entities of the ten ticked layers removed.
void BM_ApplyLayersRemove(benchmark::State& state)
{
  applyLayers(state, false, kSelected - kSelected / kLayers * kTicked);
}

// A copy of the selection, and a loop over it reading each member's layer.
void BM_PlainSelectionCopyLoop(benchmark::State& state)
{
  Fixture& f = fixture();
  std::size_t length = 0;
  for (auto _ : state)
  {
    OdDbSelectionSetPtr copy = OdDbSelectionSet::createObject(f.pDb);
    copy->append(f.selection);
    length = 0;
    for (const OdDbObjectId& id : copy->objectIdArray())
    {
      OdDbEntityPtr entity = id.openObject();
      length += entity->layer().getLength();
    }
    benchmark::DoNotOptimize(length);
  }
  kvnBenchExpect(state, "letters of the layer names", (long long)length, kLayerNameLength * kSelected);
}

} // namespace

BENCHMARK(BM_RefreshLayersAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyLayersAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainModelSpaceVisit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshLayersRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyLayersRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSelectionCopyLoop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
