// DXF files against the drawing format, in one run: save and open a drawing
// of one million lines and ten thousand block references both ways (DXF
// write and read should take at most three times the drawing format's save
// and open); memory per line once each is open. Each result is checked after
// its timed loop: a saved file is read back and its entities counted.
// Beside them DXF text read: a million entities of the kinds read through
// their classes' own fields (circles, arcs, texts, polylines), and one HATCH
// of 10^6 loops, each checked after the loop.
#include "kvnBenchDxfText.h"
#include "kvnBenchLineDrawing.h"

#include "OdDbDxfFile.h"
#include "entities/OdDbCircle.h"
#include "entities/OdDbHatch.h"
#include "entities/OdDbPolyline.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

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

// The file of DXF text, written once.
OdString textFile(const char* name, const std::function<QByteArray()>& make)
{
  static QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(name));
  if (!QFile::exists(path))
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(make()) < 0)
      std::abort();
  }
  return OdString::fromQString(path);
}

const int kEntitiesOfAKind = 250000;
const int kHatchLoops = 1000000;

// Reads the file in each iteration; what was read last is checked by check (an error, else empty).
void openText(benchmark::State& state, const OdString& path, const std::function<std::string(OdDbDatabase*)>& check)
{
  fixture();  // the run time
  OdDbDatabasePtr pRead;
  for (auto _ : state)
  {
    state.PauseTiming();
    pRead.release();
    state.ResumeTiming();
    pRead = odDbReadDrawing(path, nullptr);
  }
  const std::string error = pRead.isNull() ? std::string("nothing was read") : check(pRead);
  if (!error.empty())
    state.SkipWithError(error.c_str());
}

void BM_OpenDxfEntities(benchmark::State& state)
{
  const OdString path = textFile("entities.dxf", [] { return kvnBenchDxf::entities(kEntitiesOfAKind); });
  openText(state, path, [](OdDbDatabase* pDb) {
    int circles = 0, polylines = 0, all = 0;
    OdGePoint3d lastCenter;
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step(), ++all)
    {
      OdDbEntityPtr pEnt = it->entity();
      if (OdDbCirclePtr pCircle = OdDbCircle::cast(pEnt))
      {
        ++circles;
        lastCenter = pCircle->center();
      }
      else if (OdDbPolylinePtr pPoly = OdDbPolyline::cast(pEnt))
        polylines += pPoly->numVerts() == 4;
    }
    const int n = kEntitiesOfAKind;
    if (all != 4 * n || circles != n || polylines != n || lastCenter != OdGePoint3d(n - 1, (n - 1) % 997 + 0.25, 0))
      return "read " + std::to_string(all) + " entities, " + std::to_string(circles) + " circles, " +
             std::to_string(polylines) + " polylines of four vertices";
    return std::string();
  });
}

void BM_OpenDxfHatch(benchmark::State& state)
{
  const OdString path = textFile("hatch.dxf", [] { return kvnBenchDxf::hatch(kHatchLoops); });
  openText(state, path, [](OdDbDatabase* pDb) {
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
    OdDbObjectIteratorPtr it = pSpace->newIterator();
    OdDbHatchPtr pHatch = it->done() ? OdDbHatchPtr() : OdDbHatch::cast(it->entity());
    if (pHatch.isNull())
      return std::string("no hatch was read");
    if (pHatch->numLoops() != kHatchLoops)
      return "the hatch has " + std::to_string(pHatch->numLoops()) + " loops";
    OdInt32 type = 0;
    OdGePoint2dArray vertices;
    OdGeDoubleArray bulges;
    pHatch->getLoopAt(kHatchLoops - 1, type, vertices, bulges);
    const int i = kHatchLoops - 1;
    if (vertices.size() != 4 || vertices[2] != OdGePoint2d(i % 1000 * 2 + 1, i / 1000 * 2 + 1))
      return std::string("the last loop is not the file's");
    return std::string();
  });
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
BENCHMARK(BM_OpenDxfEntities)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenDxfHatch)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
