// DXF files against the drawing format, in one run: save and open a drawing
// of one million lines and ten thousand block references both ways (DXF
// write and read should take at most three times the drawing format's save
// and open); memory per line once each is open. Each result is checked after
// its timed loop.
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbSymbolTable.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
const int kLines = 1000000;
const int kInserts = 10000;

double heapBytes()
{
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

struct Fixture
{
  OdStaticRxObject<ExSystemServices> services;
  QTemporaryDir dir;
  OdString drawingPath, dxfPath;
  OdDbDatabasePtr pDb;

  Fixture()
  {
    odrxInitialize(&services);
    odDbRootInitialize();
    drawingPath = OdString::fromQString(dir.filePath(QStringLiteral("bench.dwg")));
    dxfPath = OdString::fromQString(dir.filePath(QStringLiteral("bench.dxf")));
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
    // The opens also run on their own (--benchmark_filter).
    pDb->writeFile(drawingPath);
    pDb->writeFile(dxfPath, OdDb::kDxf);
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

// The model space's entities and the last line's end.
void checkOpened(benchmark::State& state, OdDbDatabase* pRead)
{
  OdDbBlockTableRecordPtr pSpace = pRead->getModelSpaceId().safeOpenObject();
  const OdDbObjectIdArray& ids = pSpace->entityIds();
  OdDbLinePtr pLast = OdDbLine::cast(ids[kLines - 1].openObject());
  if (ids.size() != static_cast<unsigned>(kLines + kInserts) || pLast.isNull() ||
      pLast->endPoint() != OdGePoint3d(kLines, 0.5 * (kLines - 1) + 2.0, 0.0))
    state.SkipWithError("the drawing read back is not the one written");
}

void save(benchmark::State& state, OdDb::SaveType type)
{
  Fixture& f = fixture();
  const OdString& path = type == OdDb::kDxf ? f.dxfPath : f.drawingPath;
  for (auto _ : state)
    f.pDb->writeFile(path, type);
  QFile file(path.toQString());
  file.open(QIODevice::ReadOnly);
  const QByteArray head = file.read(12);
  if (type == OdDb::kDxf && !head.startsWith("  0\nSECTION\n"))
    state.SkipWithError("no DXF file was written");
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
    const double before = heapBytes();
    state.ResumeTiming();
    pRead = odDbReadDrawing(path, nullptr);
    state.PauseTiming();
    perLine = (heapBytes() - before) / kLines;
    state.ResumeTiming();
  }
  checkOpened(state, pRead);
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
