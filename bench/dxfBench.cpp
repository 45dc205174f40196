// DXF files against the drawing format, in one run: save and open a drawing
// of one million lines and ten thousand block references both ways (DXF
// write and read should take at most three times the drawing format's save
// and open); memory per line once each is open. Each result is checked after
// its timed loop: a saved file is read back and its entities counted.
#include "kvnBenchLineDrawing.h"

#include "OdDbDxfFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

struct Fixture : kvnBenchLineDrawing
{
  QTemporaryDir dir;
  OdString drawingPath, dxfPath;

  Fixture()
  {
    drawingPath = OdString::fromQString(dir.filePath(QStringLiteral("bench.dwg")));
    dxfPath = OdString::fromQString(dir.filePath(QStringLiteral("bench.dxf")));
    // The opens also run on their own (--benchmark_filter).
    pDb->writeFile(drawingPath);
    pDb->writeFile(dxfPath, OdDb::kDxf);
  }
};

Fixture& fixture()
{
  static Fixture f;
  return f;
}

void save(benchmark::State& state, OdDb::SaveType type)
{
  Fixture& f = fixture();
  const OdString& path = type == OdDb::kDxf ? f.dxfPath : f.drawingPath;
  for (auto _ : state)
    f.pDb->writeFile(path, type);
  // The file written is read back: the drawing, of the format asked for.
  QFile file(path.toQString());
  file.open(QIODevice::ReadOnly);
  const QByteArray head = file.read(64);
  const bool isDxf = OdDbDxfFile::looksLikeDxf(reinterpret_cast<const OdUInt8*>(head.constData()), size_t(head.size()));
  if (isDxf != (type == OdDb::kDxf))
    state.SkipWithError(isDxf ? "a DXF file was written" : "no DXF file was written");
  else
    try
    {
      OdDbDatabasePtr pRead = odDbReadDrawing(path, nullptr);
      kvnBenchLineDrawingChecked(state, pRead);
    }
    catch (const OdError& e)
    {
      state.SkipWithError(("the file written cannot be read: " + e.description().toUtf8()).c_str());
    }
  state.counters["bytes"] = static_cast<double>(file.size());
  state.SetBytesProcessed(state.iterations() * file.size());
}

void open(benchmark::State& state, const OdString& path)
{
  double perLine = 0.0;
  OdDbDatabasePtr pRead;
  for (auto _ : state)
  {
    state.PauseTiming();
    pRead.release();
    const double before = kvnBenchHeapBytes();
    state.ResumeTiming();
    pRead = odDbReadDrawing(path, nullptr);
    state.PauseTiming();
    perLine = (kvnBenchHeapBytes() - before) / kvnBenchDrawingLines;
    state.ResumeTiming();
  }
  kvnBenchLineDrawingChecked(state, pRead);
  state.counters["bytes_per_line"] = perLine;
}

void BM_SaveDrawing(benchmark::State& state) { save(state, OdDb::kDwg); }
void BM_SaveDxf(benchmark::State& state) { save(state, OdDb::kDxf); }
void BM_OpenDrawing(benchmark::State& state) { open(state, fixture().drawingPath); }
void BM_OpenDxf(benchmark::State& state) { open(state, fixture().dxfPath); }
} // namespace

BENCHMARK(BM_SaveDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenDxf)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
