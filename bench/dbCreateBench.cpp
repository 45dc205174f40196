// Building and taking down a drawing of one million lines in memory: appending
// them to model space, next to filling a std::vector with the same line
// objects (the baseline); destroying the drawing; erasing every line. Each
// benchmark builds its own drawing, so they also run on their own
// (--benchmark_filter).
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kLines = 1000000;

struct Runtime
{
  OdStaticRxObject<ExSystemServices> services;
  Runtime()
  {
    odrxInitialize(&services);
    odDbRootInitialize();
  }
  ~Runtime()
  {
    odDbRootUninitialize();
    odrxUninitialize();
  }
};

void runtime()
{
  static Runtime r;
}

OdDbLinePtr newLine(int i)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(OdGePoint3d(i, 0.5 * i, 0.0));
  pLine->setEndPoint(OdGePoint3d(i + 1.0, 0.5 * i + 2.0, 0.0));
  return pLine;
}

OdDbDatabasePtr newDrawing(int lines = kLines)
{
  OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < lines; ++i)
    pSpace->appendOdDbEntity(newLine(i));
  return pDb;
}

// Model space opened for each line, as commands append, inside an undo group.
void BM_CreateDrawingEachOpen(benchmark::State& state)
{
  runtime();
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    pDb->startUndoRecord();
    const OdDbObjectId spaceId = pDb->getModelSpaceId();
    for (int i = 0; i < kLines; ++i)
    {
      OdDbBlockTableRecordPtr pSpace = spaceId.safeOpenObject(OdDb::kForWrite);
      pSpace->appendOdDbEntity(newLine(i));
    }
    state.PauseTiming();
    pDb.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_FillVector(benchmark::State& state)
{
  runtime();
  for (auto _ : state)
  {
    std::vector<OdDbLinePtr> lines;
    for (int i = 0; i < kLines; ++i)
      lines.push_back(newLine(i));
    benchmark::DoNotOptimize(lines.data());
    state.PauseTiming();
    lines.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_CreateDrawing(benchmark::State& state)
{
  runtime();
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = newDrawing();
    state.PauseTiming();
    pDb.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_DestroyDrawing(benchmark::State& state)
{
  runtime();
  for (auto _ : state)
  {
    state.PauseTiming();
    OdDbDatabasePtr pDb = newDrawing();
    state.ResumeTiming();
    pDb.release();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// Every line opened for write and erased, inside an undo group.
void BM_EraseAll(benchmark::State& state)
{
  runtime();
  for (auto _ : state)
  {
    state.PauseTiming();
    OdDbDatabasePtr pDb = newDrawing();
    std::vector<OdDbObjectId> ids;
    ids.reserve(kLines);
    {
      OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
      for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
        ids.push_back(it->objectId());
    }
    pDb->startUndoRecord();
    state.ResumeTiming();
    for (const OdDbObjectId& id : ids)
      id.safeOpenObject(OdDb::kForWrite)->erase();
    state.PauseTiming();
    pDb.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
}

// A thousand lines appended one per undo group (one command each), to a
// drawing of 10,000 and of 1,000,000 lines: the cost of an append does not
// grow with the drawing.
void BM_AppendPerCommand(benchmark::State& state)
{
  runtime();
  const int kAppends = 1000;
  for (auto _ : state)
  {
    state.PauseTiming();
    OdDbDatabasePtr pDb = newDrawing(int(state.range(0)));
    const OdDbObjectId spaceId = pDb->getModelSpaceId();
    state.ResumeTiming();
    for (int i = 0; i < kAppends; ++i)
    {
      pDb->startUndoRecord();
      OdDbBlockTableRecordPtr pSpace = spaceId.safeOpenObject(OdDb::kForWrite);
      pSpace->appendOdDbEntity(newLine(i));
    }
    pDb->startUndoRecord();
    state.PauseTiming();
    pDb.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}

// References of one block (trees of a planting plan) appended to model space.
void BM_CreateInserts(benchmark::State& state)
{
  runtime();
  const int inserts = int(state.range(0));
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbBlockTableRecordPtr pTree = OdDbBlockTableRecord::createObject();
    pTree->setName(OD_T("Tree"));
    const OdDbObjectId treeId =
      OdDbSymbolTablePtr(pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(pTree);
    pTree->appendOdDbEntity(newLine(0));
    pTree.release();
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < inserts; ++i)
    {
      OdDbBlockReferencePtr pInsert = OdDbBlockReference::createObject();
      pInsert->setBlockTableRecord(treeId);
      pInsert->setPosition(OdGePoint3d(i, -i, 0.0));
      pSpace->appendOdDbEntity(pInsert);
    }
    state.PauseTiming();
    pSpace.release();
    pDb.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * inserts);
}

BENCHMARK(BM_FillVector)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreateDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreateDrawingEachOpen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DestroyDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EraseAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CreateInserts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AppendPerCommand)->Arg(10000)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
