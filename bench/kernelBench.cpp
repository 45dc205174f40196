// Copy-on-write arrays against std::vector, and OdString <-> QString.
#include "OdArray.h"
#include "OdString.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void BM_OdArrayCopyThenFirstWrite(benchmark::State& state)
{
  OdDoubleArray source;
  source.resize(static_cast<unsigned>(state.range(0)), 1.0);
  for (auto _ : state)
  {
    OdDoubleArray copy(source);  // shares the buffer
    benchmark::DoNotOptimize(copy.getPtr());
    copy[0] = 2.0;  // the first write pays for the copy
    benchmark::DoNotOptimize(copy.getPtr());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OdArrayCopyReadOnly(benchmark::State& state)
{
  OdDoubleArray source;
  source.resize(static_cast<unsigned>(state.range(0)), 1.0);
  for (auto _ : state)
  {
    const OdDoubleArray copy(source);
    benchmark::DoNotOptimize(copy[copy.size() - 1]);
  }
}

void BM_StdVectorCopy(benchmark::State& state)
{
  const std::vector<double> source(static_cast<size_t>(state.range(0)), 1.0);
  for (auto _ : state)
  {
    std::vector<double> copy(source);
    copy[0] = 2.0;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OdStringToQString(benchmark::State& state)
{
  const OdString text(L'x', static_cast<int>(state.range(0)));
  for (auto _ : state)
  {
    QString q = text.toQString();
    benchmark::DoNotOptimize(q.constData());
  }
}

void BM_QStringToOdString(benchmark::State& state)
{
  const QString text(static_cast<int>(state.range(0)), QLatin1Char('x'));
  for (auto _ : state)
  {
    OdString s = OdString::fromQString(text);
    benchmark::DoNotOptimize(s.c_str());
  }
}
}

BENCHMARK(BM_OdArrayCopyThenFirstWrite)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_OdArrayCopyReadOnly)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_StdVectorCopy)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_OdStringToQString)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_QStringToOdString)->Arg(16)->Arg(256)->Arg(4096);

BENCHMARK_MAIN();
