// Copy-on-write arrays against std::vector, and OdString <-> QString.
#include "OdArray.h"
#include "OdString.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <vector>

#include "kvnBenchCheck.h"

namespace
{
// Times a copy plus the write that detaches it. The copy is kept in `last` so that, after the
// loop, values and buffer addresses can be compared with the source's.
void BM_OdArrayCopyThenFirstWrite(benchmark::State& state)
{
  OdDoubleArray source;
  source.resize(static_cast<unsigned>(state.range(0)), 1.0);
  OdDoubleArray last;
  for (auto _ : state)
  {
    OdDoubleArray copy(source);  // shares the buffer
    benchmark::DoNotOptimize(copy.getPtr());
    copy[0] = 2.0;  // the first write pays for the copy
    benchmark::DoNotOptimize(copy.getPtr());
    state.PauseTiming();
    // Assigned off the clock: `last` shares the written buffer, so the end of the iteration only
    // drops a reference, and the previous iteration's buffer is released here, untimed.
    last = copy;
    state.ResumeTiming();
  }
  // The write went to a copy of its own: the source is as it was.
  kvnBenchCheck(state, last.size() == source.size() && last[0] == 2.0 && source[0] == 1.0 &&
                         last[last.size() - 1] == 1.0 && last.getPtr() != source.getPtr(),
                "the written copy shares or lost the source's values");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OdArrayCopyReadOnly(benchmark::State& state)
{
  OdDoubleArray source;
  source.resize(static_cast<unsigned>(state.range(0)), 1.0);
  bool shared = true;
  for (auto _ : state)
  {
    // The const matters: it selects the const operator[], while the non-const one counts as a
    // write and would detach the buffer.
    const OdDoubleArray copy(source);
    benchmark::DoNotOptimize(copy[copy.size() - 1]);
    // Accumulated over the iterations, so a single detached copy fails the case.
    shared = shared && copy.getPtr() == source.getPtr();
  }
  // A copy only read shares the source's buffer.
  kvnBenchCheck(state, shared, "a copy only read did not share the buffer");
}

void BM_StdVectorCopy(benchmark::State& state)
{
  const std::vector<double> source(static_cast<size_t>(state.range(0)), 1.0);
  std::vector<double> last;
  for (auto _ : state)
  {
    std::vector<double> copy(source);
    copy[0] = 2.0;
    benchmark::DoNotOptimize(copy.data());
    state.PauseTiming();
    // The swap moves no elements; `copy` takes the previous iteration's vector and frees it once
    // timing has resumed.
    last.swap(copy);
    state.ResumeTiming();
  }
  kvnBenchCheck(state, last.size() == source.size() && last[0] == 2.0 && last.back() == 1.0, "the copy is not the source's");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OdStringToQString(benchmark::State& state)
{
  const OdString text(L'x', static_cast<int>(state.range(0)));
  QString q;
  for (auto _ : state)
  {
    q = text.toQString();
    // constData() reads without detaching, which data() might do.
    benchmark::DoNotOptimize(q.constData());
  }
  kvnBenchCheck(state, q == QString(int(state.range(0)), QLatin1Char('x')), "the text did not convert");
}

void BM_QStringToOdString(benchmark::State& state)
{
  const QString text(static_cast<int>(state.range(0)), QLatin1Char('x'));
  OdString s;
  for (auto _ : state)
  {
    s = OdString::fromQString(text);
    benchmark::DoNotOptimize(s.c_str());
  }
  // The expected text comes from the fill constructor, character first and count second (QString
  // takes them the other way round), so the check doesn't depend on toQString().
  kvnBenchCheck(state, s == OdString(L'x', int(state.range(0))), "the text did not convert");
}
}

// Element counts: 1 << 10 doubles take 8 KiB, 1 << 20 take 8 MiB. The three array cases use the
// same sizes so their rows compare directly.
BENCHMARK(BM_OdArrayCopyThenFirstWrite)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_OdArrayCopyReadOnly)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_StdVectorCopy)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_OdStringToQString)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_QStringToOdString)->Arg(16)->Arg(256)->Arg(4096);

BENCHMARK_MAIN();
