// The drawing file: save and open a drawing of one million lines and ten
// thousand block references, next to writing and reading the same number of
// bytes with plain buffered I/O (64 KB chunks through stdio: the baseline of
// both); memory per line once the drawing is open, and the open's CPU time
// over all its threads.
#include "kvnBenchLineDrawing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

struct Fixture : kvnBenchLineDrawing
{
  QTemporaryDir dir;
  OdString drawingPath;
  OdString plainPath;
  qint64 drawingBytes = 0;

  Fixture()
  {
    drawingPath = OdString::fromQString(dir.filePath(QStringLiteral("bench.dwg")));
    plainPath = OdString::fromQString(dir.filePath(QStringLiteral("plain.bin")));
    // The open and plain-read benchmarks also run on their own (--benchmark_filter).
    pDb->writeFile(drawingPath);
    drawingBytes = QFileInfo(drawingPath.toQString()).size();
  }
};

// CPU seconds of the whole process (every thread), user and system.
double processCpuSeconds()
{
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Fixture& fixture()
{
  static Fixture f;
  return f;
}

void BM_SaveDrawing(benchmark::State& state)
{
  Fixture& f = fixture();
  for (auto _ : state)
    f.pDb->writeFile(f.drawingPath);
  f.drawingBytes = QFileInfo(f.drawingPath.toQString()).size();
  // The last save opens as the drawing saved.
  kvnBenchLineDrawingChecked(state, odDbReadDrawing(f.drawingPath, nullptr));
  state.counters["bytes"] = static_cast<double>(f.drawingBytes);
  state.SetBytesProcessed(state.iterations() * f.drawingBytes);
}

void BM_PlainWrite(benchmark::State& state)
{
  Fixture& f = fixture();
  std::vector<char> chunk(1 << 16, 'x');
  const std::string path = f.plainPath.toUtf8();
  for (auto _ : state)
  {
    FILE* out = std::fopen(path.c_str(), "wb");
    for (qint64 left = f.drawingBytes; left > 0; left -= static_cast<qint64>(chunk.size()))
      std::fwrite(chunk.data(), 1, static_cast<size_t>(std::min<qint64>(left, chunk.size())), out);
    std::fclose(out);
  }
  if (QFileInfo(f.plainPath.toQString()).size() != f.drawingBytes)
    state.SkipWithError("the plain write did not write the drawing's size");
  state.SetBytesProcessed(state.iterations() * f.drawingBytes);
}

void BM_OpenDrawing(benchmark::State& state)
{
  Fixture& f = fixture();
  double perLine = 0.0;
  double cpu = 0.0;
  for (auto _ : state)
  {
    state.PauseTiming();
    const double before = kvnBenchHeapBytes();
    const double cpuBefore = processCpuSeconds();
    state.ResumeTiming();
    OdDbDatabasePtr pRead = odDbReadDrawing(f.drawingPath, nullptr);
    state.PauseTiming();
    cpu += processCpuSeconds() - cpuBefore;
    // Everything the open drawing holds, counted per line (the inserts included).
    perLine = (kvnBenchHeapBytes() - before) / kvnBenchDrawingLines;
    const bool same = kvnBenchLineDrawingChecked(state, pRead);
    pRead.release();
    state.ResumeTiming();
    if (!same)
      break;
  }
  state.counters["bytes_per_line"] = perLine;
  // The open's CPU time over all its threads, milliseconds an open: on a
  // shared machine a steadier figure than the time it took.
  state.counters["cpu_ms_all_threads"] = cpu * 1000.0 / double(state.iterations());
  state.SetBytesProcessed(state.iterations() * f.drawingBytes);
}

void BM_PlainRead(benchmark::State& state)
{
  Fixture& f = fixture();
  std::vector<char> chunk(1 << 16);
  const std::string path = f.drawingPath.toUtf8();
  size_t read = 0;
  for (auto _ : state)
  {
    FILE* in = std::fopen(path.c_str(), "rb");
    size_t total = 0, n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0)
      total += n;
    std::fclose(in);
    benchmark::DoNotOptimize(total);
    read = total;
  }
  if (qint64(read) != f.drawingBytes)
    state.SkipWithError("the plain read did not read the drawing's bytes");
  state.SetBytesProcessed(state.iterations() * f.drawingBytes);
}
}

// Save first: the others use its file and size.
BENCHMARK(BM_SaveDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
