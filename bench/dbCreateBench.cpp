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

#include <algorithm>
#include <vector>

#include "kvnBenchCheck.h"

namespace
{
// BM_CreateInserts alone does not use this count. Line indices run from 0, so the last line of a
// full drawing has index kLines - 1.
const int kLines = 1000000;

struct Runtime
{
  // Constructed before the constructor body registers it and destroyed after the destructor body
  // has uninitialized, so the libraries have it for as long as they are up.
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

// The static is built on the first call and torn down at process exit; later calls do nothing.
// Each benchmark calls this before it creates its first object, whichever of them runs first.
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

// Model space is opened for write once and stays open through the loop; its pointer goes on
// return, so callers can open the record again.
OdDbDatabasePtr newDrawing(int lines = kLines)
{
  OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < lines; ++i)
    pSpace->appendOdDbEntity(newLine(i));
  return pDb;
}

// Model space's entities, and the last of them.
struct Space
{
  long long entities = 0;
  OdDbEntityPtr last;
};

// Walks model space from the start and overwrites `last` at each step, so it ends on the final
// entity. An empty space gives 0 and a null pointer. The default iterator passes over erased
// entities, which BM_EraseAll relies on.
Space space(OdDbDatabase* pDb)
{
  Space s;
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
  {
    ++s.entities;
    s.last = it->entity();
  }
  return s;
}

// The drawing holds the lines, the last of them line i.
void linesChecked(benchmark::State& state, const Space& s, long long lines, int i)
{
  kvnBenchExpect(state, "lines in model space", s.entities, lines);
  OdDbLinePtr last = OdDbLine::cast(s.last);
  // The cast gives null for a null entity or one that is not a line, so the null test has to come
  // before the points are read.
  kvnBenchCheck(state, !last.isNull() && last->startPoint() == OdGePoint3d(i, 0.5 * i, 0.0)
                         && last->endPoint() == OdGePoint3d(i + 1.0, 0.5 * i + 2.0, 0.0),
                "the last line is not the last one appended");
}

// Model space opened for each line, as commands append, inside an undo group.
void BM_CreateDrawingEachOpen(benchmark::State& state)
{
  runtime();
  Space made;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    pDb->startUndoRecord();
    const OdDbObjectId spaceId = pDb->getModelSpaceId();
    for (int i = 0; i < kLines; ++i)
    {
      // Declared inside the loop so that the record is closed after each append; the open and
      // close are part of the time measured.
      OdDbBlockTableRecordPtr pSpace = spaceId.safeOpenObject(OdDb::kForWrite);
      pSpace->appendOdDbEntity(newLine(i));
    }
    state.PauseTiming();
    made = space(pDb);
    // Only the count is needed after the loop, so the entity is let go before its drawing.
    made.last.release();
    pDb.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  kvnBenchExpect(state, "lines in model space", made.entities, kLines);
}

void BM_FillVector(benchmark::State& state)
{
  runtime();
  Space filled;
  for (auto _ : state)
  {
    // No reserve here, so the vector's regrowth is part of the baseline's time.
    std::vector<OdDbLinePtr> lines;
    for (int i = 0; i < kLines; ++i)
      lines.push_back(newLine(i));
    benchmark::DoNotOptimize(lines.data());
    state.PauseTiming();
    filled.entities = (long long)lines.size();
    // This reference keeps the last line alive through the clear below, which destroys the others
    // while the clock is stopped.
    filled.last = lines.back();
    lines.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  linesChecked(state, filled, kLines, kLines - 1);
}

void BM_CreateDrawing(benchmark::State& state)
{
  runtime();
  bool lastLineRight = false;
  long long entities = 0;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = newDrawing();
    state.PauseTiming();
    {
      // The inner block drops the entity pointers before the drawing is released, and all of it is
      // untimed.
      const Space s = space(pDb);
      entities = s.entities;
      OdDbLinePtr last = OdDbLine::cast(s.last);
      // With i = 999,999 the end point is (1000000, 500001.5, 0).
      lastLineRight = !last.isNull() && last->endPoint() == OdGePoint3d(kLines, 0.5 * (kLines - 1) + 2.0, 0.0);
    }
    pDb.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  kvnBenchExpect(state, "lines in model space", entities, kLines);
  kvnBenchCheck(state, lastLineRight, "the last line is not the last one appended");
}

void BM_DestroyDrawing(benchmark::State& state)
{
  runtime();
  // The release destroys the drawing only when it holds the last reference.
  long long references = 0, entities = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    OdDbDatabasePtr pDb = newDrawing();
    // The temporary Space dies with this statement, so its entity pointer is gone before the
    // references are counted and the release is timed.
    entities = space(pDb).entities;
    references = pDb->numRefs();
    state.ResumeTiming();
    pDb.release();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  kvnBenchExpect(state, "lines in the drawing destroyed", entities, kLines);
  kvnBenchExpect(state, "references to the drawing before its release", references, 1);
}

// Every line opened for write and erased, inside an undo group.
void BM_EraseAll(benchmark::State& state)
{
  runtime();
  // `left` starts at -1 because 0 is the expected result: a loop that never ran cannot pass the
  // check.
  long long erased = 0, left = -1;
  for (auto _ : state)
  {
    state.PauseTiming();
    OdDbDatabasePtr pDb = newDrawing();
    // The ids are gathered first, untimed, so that no iterator is open on model space while its
    // entities are being erased.
    std::vector<OdDbObjectId> ids;
    ids.reserve(kLines);
    {
      OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
      for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
        ids.push_back(it->objectId());
    }
    pDb->startUndoRecord();
    state.ResumeTiming();
    // The opened line is a temporary, closed at the end of each statement before the next one is
    // opened.
    for (const OdDbObjectId& id : ids)
      id.safeOpenObject(OdDb::kForWrite)->erase();
    state.PauseTiming();
    // An id stays usable after its object is erased, so the same list can be asked afterwards.
    erased = std::count_if(ids.begin(), ids.end(), [](const OdDbObjectId& id) { return id.isErased(); });
    left = space(pDb).entities;
    pDb.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  kvnBenchExpect(state, "lines erased", erased, kLines);
  kvnBenchExpect(state, "entities left in model space", left, 0);
}
}

// A thousand lines appended one per undo group (one command each), to a
// drawing of 10,000 and of 1,000,000 lines: the cost of an append does not
// grow with the drawing.
void BM_AppendPerCommand(benchmark::State& state)
{
  runtime();
  const int kAppends = 1000;
  Space made;
  for (auto _ : state)
  {
    state.PauseTiming();
    // The starting size comes from the benchmark's argument, and building it is not timed.
    OdDbDatabasePtr pDb = newDrawing(int(state.range(0)));
    const OdDbObjectId spaceId = pDb->getModelSpaceId();
    state.ResumeTiming();
    for (int i = 0; i < kAppends; ++i)
    {
      pDb->startUndoRecord();
      OdDbBlockTableRecordPtr pSpace = spaceId.safeOpenObject(OdDb::kForWrite);
      pSpace->appendOdDbEntity(newLine(i));
    }
    // One more record than there are lines, so that the last append's group is also ended within
    // the measured time.
    pDb->startUndoRecord();
    state.PauseTiming();
    made = space(pDb);
    pDb.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
  linesChecked(state, made, state.range(0) + kAppends, kAppends - 1);
  made.last.release();
}

// References of one block (trees of a planting plan) appended to model space.
void BM_CreateInserts(benchmark::State& state)
{
  runtime();
  const int inserts = int(state.range(0));
  long long references = 0;
  OdGePoint3d last;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbBlockTableRecordPtr pTree = OdDbBlockTableRecord::createObject();
    pTree->setName(OD_T("Tree"));
    // The block joins the table first, since the inserts refer to it by the id that add returns;
    // the table itself is closed at the end of this statement.
    const OdDbObjectId treeId =
      OdDbSymbolTablePtr(pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(pTree);
    pTree->appendOdDbEntity(newLine(0));
    pTree.release();
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < inserts; ++i)
    {
      OdDbBlockReferencePtr pInsert = OdDbBlockReference::createObject();
      pInsert->setBlockTableRecord(treeId);
      // Position follows the index, as with the lines: insert 9,999 sits at (9999, -9999, 0).
      pInsert->setPosition(OdGePoint3d(i, -i, 0.0));
      pSpace->appendOdDbEntity(pInsert);
    }
    state.PauseTiming();
    // The write pointer is given up before space() opens the same record for reading.
    pSpace.release();
    {
      const Space s = space(pDb);
      references = s.entities;
      OdDbBlockReferencePtr insert = OdDbBlockReference::cast(s.last);
      // A missing insert yields a point far from any expected position, so the comparison after
      // the loop fails instead of reading a null pointer.
      last = insert.isNull() ? OdGePoint3d(1e300, 0, 0) : insert->position();
      // Checked inside the loop because treeId belongs to this iteration's drawing.
      kvnBenchCheck(state, !insert.isNull() && insert->blockTableRecord() == treeId, "the last insert is not of the tree");
    }
    pDb.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * inserts);
  kvnBenchExpect(state, "inserts in model space", references, inserts);
  kvnBenchCheck(state, last == OdGePoint3d(inserts - 1, 1 - inserts, 0.0), "the last insert is not where it was put");
}

// Iteration counts are fixed throughout, which stops the library from choosing its own number of
// repeats; untimed setup would be repeated with each of them.
BENCHMARK(BM_FillVector)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreateDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreateDrawingEachOpen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DestroyDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EraseAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CreateInserts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Both sizes time the same 1,000 appends, so their times compare directly.
BENCHMARK(BM_AppendPerCommand)->Arg(10000)->Arg(kLines)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
