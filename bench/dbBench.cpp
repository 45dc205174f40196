// The drawing file: save and open a drawing of one million lines and ten
// thousand block references, next to writing and reading the same number of
// bytes with plain buffered I/O (64 KB chunks through stdio: the baseline of
// both); memory per line once the drawing is open.
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdRxClass.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <malloc.h>
#include <memory>
#include <vector>

namespace
{
const int kLines = 1000000;
const int kInserts = 10000;

// Bytes the heap has handed out (small blocks and mapped large ones).
double heapBytes()
{
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

struct Fixture
{
  OdStaticRxObject<ExSystemServices> services;
  QTemporaryDir dir;
  OdString drawingPath;
  OdString plainPath;
  qint64 drawingBytes = 0;
  OdDbDatabasePtr pDb;

  Fixture()
  {
    odrxInitialize(&services);
    odDbRootInitialize();
    drawingPath = OdString::fromQString(dir.filePath(QStringLiteral("bench.dwg")));
    plainPath = OdString::fromQString(dir.filePath(QStringLiteral("plain.bin")));
    pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kLines; ++i)
    {
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setStartPoint(OdGePoint3d(i, 0.5 * i, 0.0));
      pLine->setEndPoint(OdGePoint3d(i + 1.0, 0.5 * i + 2.0, 0.0));
      pSpace->appendOdDbEntity(pLine);
    }
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(OD_T("Tree"));
    OdDbObjectId blockId = OdDbSymbolTablePtr(pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(pBlock);
    for (int i = 0; i < 2; ++i)
    {
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setEndPoint(OdGePoint3d(1.0, i, 0.0));
      pBlock->appendOdDbEntity(pLine);
    }
    for (int i = 0; i < kInserts; ++i)
    {
      OdDbBlockReferencePtr pInsert = OdDbBlockReference::createObject();
      pInsert->setBlockTableRecord(blockId);
      pInsert->setPosition(OdGePoint3d(i, -i, 0.0));
      pSpace->appendOdDbEntity(pInsert);
    }
    // The open and plain-read benchmarks also run on their own (--benchmark_filter).
    pDb->writeFile(drawingPath);
    drawingBytes = QFileInfo(drawingPath.toQString()).size();
  }
  ~Fixture()
  {
    pDb.release();
    odDbRootUninitialize();
    odrxUninitialize();
  }
};

Fixture& fixture()
{
  static Fixture f;
  return f;
}

// Fails the benchmark unless the drawing holds the fixture: every line and
// reference in model space, in order, the last of each where it was put.
bool drawingChecked(benchmark::State& state, OdDbDatabase* pDb)
{
  int lines = 0, inserts = 0;
  OdGePoint3d lastEnd, lastPosition;
  OdDbBlockTableRecordPtr pSpace;
  if (pDb)
    pSpace = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pSpace.isNull() ? OdDbObjectIteratorPtr() : pSpace->newIterator();
       !it.isNull() && !it->done(); it->step())
  {
    OdDbEntityPtr pEnt = it->entity();
    if (OdDbLinePtr pLine = OdDbLine::cast(pEnt))
    {
      ++lines;
      lastEnd = pLine->endPoint();
    }
    else if (OdDbBlockReferencePtr pInsert = OdDbBlockReference::cast(pEnt))
    {
      ++inserts;
      lastPosition = pInsert->position();
    }
  }
  const bool same = lines == kLines && inserts == kInserts &&
                    lastEnd == OdGePoint3d(kLines, 0.5 * (kLines - 1) + 2.0, 0.0) &&
                    lastPosition == OdGePoint3d(kInserts - 1, -(kInserts - 1), 0.0);
  if (!same)
    state.SkipWithError(("the drawing holds " + std::to_string(lines) + " lines and " + std::to_string(inserts) +
                         " references").c_str());
  return same;
}

void BM_SaveDrawing(benchmark::State& state)
{
  Fixture& f = fixture();
  for (auto _ : state)
    f.pDb->writeFile(f.drawingPath);
  f.drawingBytes = QFileInfo(f.drawingPath.toQString()).size();
  // The last save opens as the drawing saved.
  drawingChecked(state, odDbReadDrawing(f.drawingPath, nullptr));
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
  for (auto _ : state)
  {
    state.PauseTiming();
    const double before = heapBytes();
    state.ResumeTiming();
    OdDbDatabasePtr pRead = odDbReadDrawing(f.drawingPath, nullptr);
    state.PauseTiming();
    // Everything the open drawing holds, counted per line (the inserts included).
    perLine = (heapBytes() - before) / kLines;
    const bool same = drawingChecked(state, pRead);
    pRead.release();
    state.ResumeTiming();
    if (!same)
      break;
  }
  state.counters["bytes_per_line"] = perLine;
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
