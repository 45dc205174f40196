// Building a property set against copying one: Pset_WallCommon as the garden
// wall makes it, without a translator and with a catalogue that translates
// some of its keys, against a copy of one prototype; and the set rebuilt from
// its table after every language change, as without the prototypes.
#include "kvnBenchCoreApplication.h"
#include "kvnPsets.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>

#include "kvnBenchCheck.h"

using namespace kvn::ifc::v4_3_TC1;

namespace {

const int kSets = 100000;
// The properties of the wall's common set.
const long long kWallCommonProps = 11;

// Every set of the last round held the set's properties.
void expectProps(benchmark::State& state, long long props, long long sets)
{
  kvnBenchExpect(state, "properties made", props, kWallCommonProps * sets);
}

// The sets' names translated by the catalogue: some differ from their keys.
long long translatedNames(const Pset_WallCommon& set)
{
  long long n = 0;
  for (const auto& entry : set.getProps())
    n += entry.second.name != QString::fromStdWString(entry.first) ? 1 : 0;
  return n;
}

// Times the construction of kSets sets and checks the properties they made.
void timeConstruction(benchmark::State& state)
{
  long long props = 0;
  for (auto _ : state)
  {
    props = 0;
    for (int i = 0; i < kSets; ++i)
    {
      Pset_WallCommon set;
      benchmark::DoNotOptimize(set.getProps().size());
      props += set.getProps().size();
    }
  }
  expectProps(state, props, kSets);
}

void BM_ConstructWallCommon(benchmark::State& state)
{
  timeConstruction(state);
  state.SetItemsProcessed(state.iterations() * kSets);
}
BENCHMARK(BM_ConstructWallCommon)->Unit(benchmark::kMillisecond);

void BM_ConstructWallCommonTranslated(benchmark::State& state)
{
  QTranslator translator;
  if (!translator.load(QStringLiteral(KVN_PSET_TEST_QM)) || !QCoreApplication::installTranslator(&translator))
  {
    state.SkipWithError("the test catalogue does not load");
    return;
  }
  timeConstruction(state);
  kvnBenchCheck(state, translatedNames(Pset_WallCommon()) > 0, "the catalogue translated no name");
  state.SetItemsProcessed(state.iterations() * kSets);
  QCoreApplication::removeTranslator(&translator);
}
BENCHMARK(BM_ConstructWallCommonTranslated)->Unit(benchmark::kMillisecond);

void BM_CopyWallCommon(benchmark::State& state)
{
  const Pset_WallCommon prototype;
  long long props = 0;
  for (auto _ : state)
  {
    props = 0;
    for (int i = 0; i < kSets; ++i)
    {
      Pset_WallCommon set(prototype);
      benchmark::DoNotOptimize(set.getProps().size());
      props += set.getProps().size();
    }
  }
  expectProps(state, props, kSets);
  state.SetItemsProcessed(state.iterations() * kSets);
}
BENCHMARK(BM_CopyWallCommon)->Unit(benchmark::kMillisecond);

// Every set built from its table: a language change before each one.
void BM_RebuildWallCommonFromTable(benchmark::State& state)
{
  QEvent change(QEvent::LanguageChange);
  long long props = 0;
  for (auto _ : state)
  {
    props = 0;
    for (int i = 0; i < kSets / 10; ++i)
    {
      QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
      Pset_WallCommon set;
      benchmark::DoNotOptimize(set.getProps().size());
      props += set.getProps().size();
    }
  }
  expectProps(state, props, kSets / 10);
  state.SetItemsProcessed(state.iterations() * kSets / 10);
}
BENCHMARK(BM_RebuildWallCommonFromTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return kvnRunCoreApplicationBenchmarks(argc, argv);
}
