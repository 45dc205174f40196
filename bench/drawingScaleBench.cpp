// Work that must grow with the drawing no faster than n log n, each beside a
// plain loop over the same items:
// - 100,000 layers added to the layer table and found by name, against a
//   std::unordered_map of their lower-case names;
// - 20,000 anonymous blocks numbered by the block table, against formatting
//   their names;
// - the extents of a reference to blocks that insert the next twice over 40
//   levels (2^40 lines) and of every reference of a chain of 100,000 blocks,
//   against the extents of as many lines;
// - a face of 40,000 holes triangulated, against a fan over its corners.
// Each checks what it made after the timed loop.
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdGiTessellation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "kvnBenchCheck.h"
#include "kvnBenchDbRuntime.h"

namespace
{
const int kLayers = 100000;
const int kAnonymous = 20000;
const int kChain = 100000;
const int kHoleRows = 200;  // 200 x 200 holes

// Makes "Bed 0" to "Bed 99999". The mixed case matters: the callers change the case of these names
// to test or to build case-blind lookups.
OdString layerName(int i) { return OdString().format(L"Bed %d", i); }

void BM_AddAndFindLayers(benchmark::State& state)
{
  // Comes before the first database is created and outside the timed loop, so starting the run
  // time is not measured.
  kvnBenchDbRuntime<>();
  long long found = 0;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbLayerTablePtr pTable = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kLayers; ++i)
    {
      OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
      pLayer->setName(layerName(i));
      pTable->add(pLayer);
    }
    found = 0;
    // The layers went in as "Bed 7" and are asked for as "BED 7", so a hit counts only if the
    // table ignores case. A table that told the cases apart would leave found at 0 and fail the
    // check below.
    for (int i = 0; i < kLayers; ++i)
      found += pTable->has(layerName(i).makeUpper()) ? 1 : 0;
    // Letting go of the drawing is kept out of the timing. The table's pointer goes first, so it
    // does not outlive the database it came from.
    state.PauseTiming();
    pTable.release();
    pDb.release();
    state.ResumeTiming();
  }
  // One item is a layer both added and found, so the rate covers two table operations.
  state.SetItemsProcessed(state.iterations() * kLayers);
  kvnBenchExpect(state, "layers found", found, kLayers);
}

void BM_AddAndFindLayersPlainMap(benchmark::State& state)
{
  long long found = 0;
  for (auto _ : state)
  {
    std::unordered_map<std::wstring, int> names;
    // Keys are lowered here and again at the lookup, so both sides agree. The key is copied into a
    // std::wstring before the temporary OdString dies.
    for (int i = 0; i < kLayers; ++i)
      names.emplace(layerName(i).makeLower().c_str(), i);
    found = 0;
    for (int i = 0; i < kLayers; ++i)
      found += names.count(layerName(i).makeLower().c_str()) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kLayers);
  kvnBenchExpect(state, "names found", found, kLayers);
}

void BM_NumberAnonymousBlocks(benchmark::State& state)
{
  kvnBenchDbRuntime<>();
  OdString last;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbBlockTablePtr pTable = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    // A new database in each round lets the numbering start afresh. Without it the second round
    // would go on from the first and the expected last name would no longer fit.
    for (int i = 0; i < kAnonymous; ++i)
    {
      OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
      pBlock->setName(L"*U");
      pTable->add(pBlock);
      // The name is read after add(), because before it the block is still called plain "*U". Only
      // the last one is read, which keeps 19,999 string reads out of the measured work.
      if (i + 1 == kAnonymous)
        last = pBlock->getName();
    }
    state.PauseTiming();
    pTable.release();
    pDb.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAnonymous);
  // Numbers run from 0, so 20,000 blocks must end at "*U19999".
  kvnBenchCheck(state, last == OdString().format(L"*U%d", kAnonymous - 1), "the last block's name is " + last.toUtf8());
}

void BM_FormatAnonymousNames(benchmark::State& state)
{
  OdString last;
  for (auto _ : state)
    for (int i = 0; i < kAnonymous; ++i)
    {
      last = OdString(L"*U") + OdString().format(L"%d", i);
      benchmark::DoNotOptimize(last.c_str());
    }
  state.SetItemsProcessed(state.iterations() * kAnonymous);
  kvnBenchCheck(state, last == OdString().format(L"*U%d", kAnonymous - 1), "the last name is " + last.toUtf8());
}

// The pointers to the table and the block end with the call, and callers go on with the id alone,
// opening the block again when they append to it.
OdDbObjectId newBlock(OdDbDatabase* pDb, const OdString& name)
{
  OdDbBlockTablePtr pTable = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(name);
  return pTable->add(pBlock);
}

void appendTo(const OdDbObjectId& blockId, OdDbEntity* pEnt)
{
  OdDbBlockTableRecordPtr pBlock = blockId.safeOpenObject(OdDb::kForWrite);
  pBlock->appendOdDbEntity(pEnt);
}

// The first id is the block being inserted, the second the block that receives the reference. Both
// have the same type, so swapping them compiles and turns the nesting round. The reference's id is
// read after the append, since joining a database is what gives it one.
OdDbObjectId insertInto(const OdDbObjectId& blockId, const OdDbObjectId& into, double x)
{
  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  pRef->setBlockTableRecord(blockId);
  pRef->setPosition(OdGePoint3d(x, 0, 0));
  appendTo(into, pRef);
  return pRef->objectId();
}

OdDbLinePtr unitLine()
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setEndPoint(OdGePoint3d(1, 0, 0));
  return pLine;
}

// Blocks that each insert the next twice over forty levels, then a chain of
// blocks each inserting the next once down to a line: the references to
// measure, the first the reference to the forty levels.
struct NestedDrawing
{
  OdDbDatabasePtr pDb;
  std::vector<OdDbObjectId> references;
};

NestedDrawing nestedDrawing()
{
  NestedDrawing d;
  d.pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
  OdDbObjectId inner = newBlock(d.pDb, L"Twice0");
  appendTo(inner, unitLine());
  for (int level = 1; level <= 40; ++level)
  {
    const OdDbObjectId block = newBlock(d.pDb, OdString().format(L"Twice%d", level));
    insertInto(inner, block, 0.0);
    // The second copy starts where the first ends: level 1 spans 0 to 1 and 1 to 2, level 2 spans
    // 0 to 2 and 2 to 4. The width doubles each time and reaches 2^40 at level 40, with just 80
    // references stored.
    insertInto(inner, block, std::ldexp(1.0, level - 1));
    inner = block;
  }
  // Must stay the first entry, as the width check reads references[0].
  d.references.push_back(insertInto(inner, d.pDb->getModelSpaceId(), 0.0));
  OdDbObjectId next = newBlock(d.pDb, L"Chain0");
  appendTo(next, unitLine());
  // Adds 99,999 references, making 100,000 with the one above. Following each down to the line
  // anew would take about 100,000² / 2, or 5 billion, steps.
  for (int i = 1; i < kChain; ++i)
  {
    const OdDbObjectId block = newBlock(d.pDb, OdString().format(L"Chain%d", i));
    d.references.push_back(insertInto(next, block, 0.0));
    next = block;
  }
  return d;
}

void BM_NestedBlockExtents(benchmark::State& state)
{
  kvnBenchDbRuntime<>();
  const NestedDrawing d = nestedDrawing();
  double width = 0.0;
  for (auto _ : state)
  {
    // A change in between: every block is measured again.
    appendTo(newBlock(d.pDb, OdString().format(L"Change%d", int(state.iterations()))), unitLine());
    for (const OdDbObjectId& id : d.references)
    {
      OdGeExtents3d extents;
      OdDbEntityPtr(id.safeOpenObject())->getGeomExtents(extents);
      benchmark::DoNotOptimize(extents);
    }
    // Measured once more after the sweep, with no change in between, to get the width for the
    // check.
    OdGeExtents3d top;
    OdDbEntityPtr(d.references[0].safeOpenObject())->getGeomExtents(top);
    width = top.maxPoint().x - top.minPoint().x;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(d.references.size()));
  // Exact comparison works because all offsets and widths are powers of two, which a double holds
  // without rounding.
  kvnBenchCheck(state, width == std::ldexp(1.0, 40), "the forty levels measure " + std::to_string(width));
}

void BM_LineExtents(benchmark::State& state)
{
  kvnBenchDbRuntime<>();
  std::vector<OdDbLinePtr> lines;
  // The <= gives 100,001 lines, one for each extents call of a nested round: 100,000 references
  // and the repeated first.
  for (int i = 0; i <= kChain; ++i)
    lines.push_back(unitLine());
  double width = 0.0;
  for (auto _ : state)
    for (const OdDbLinePtr& pLine : lines)
    {
      OdGeExtents3d extents;
      pLine->getGeomExtents(extents);
      width = extents.maxPoint().x - extents.minPoint().x;
      benchmark::DoNotOptimize(extents);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(lines.size()));
  kvnBenchCheck(state, width == 1.0, "a line measures " + std::to_string(width));
}

// A square with a 1 x 1 hole in each 2 x 2 cell.
struct HoledFace
{
  std::vector<OdGePoint3d> points;
  // Indices into points. The first loop is the outer square, the others are holes.
  std::vector<std::vector<OdInt32>> loops;
};

HoledFace holedFace()
{
  HoledFace f;
  const double side = 2.0 * kHoleRows;
  f.points = {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
  f.loops = {{0, 1, 2, 3}};
  for (int i = 0; i < kHoleRows; ++i)
    for (int j = 0; j < kHoleRows; ++j)
    {
      // Taken before the corners are added, so it is the index of the hole's first one: 4 for the
      // first hole, 8 for the second. The hole in cell 0,0 runs from 0.5 to 1.5, leaving 0.5 to
      // the cell's edge, so holes touch neither each other nor the border. They wind clockwise,
      // against the counterclockwise outer square.
      const OdInt32 first = OdInt32(f.points.size());
      const double x = 2.0 * i + 0.5, y = 2.0 * j + 0.5;
      f.points.insert(f.points.end(), {OdGePoint3d(x, y, 0), OdGePoint3d(x, y + 1, 0), OdGePoint3d(x + 1, y + 1, 0),
                                       OdGePoint3d(x + 1, y, 0)});
      f.loops.push_back({first, first + 1, first + 2, first + 3});
    }
  return f;
}

// Sums signed areas: a triangle counterclockwise seen from +Z adds, a clockwise one subtracts, so
// wrongly turned triangles show up too. An empty list gives 0.
double areaOf(const HoledFace& f, const std::vector<OdInt32>& triangles)
{
  double area = 0.0;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
  {
    const OdGePoint3d& a = f.points[size_t(triangles[t])];
    area += 0.5 * (f.points[size_t(triangles[t + 1])] - a).crossProduct(f.points[size_t(triangles[t + 2])] - a).z;
  }
  return area;
}

void BM_TriangulateFaceOfHoles(benchmark::State& state)
{
  const HoledFace f = holedFace();
  std::vector<OdInt32> triangles;
  for (auto _ : state)
  {
    triangles.clear();
    odgiTriangulateFace(f.points.data(), f.loops, OdGeVector3d::kZAxis, triangles);
    benchmark::DoNotOptimize(triangles.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(f.points.size()));
  const double side = 2.0 * kHoleRows;
  // The square is 400 x 400 = 160,000 and the holes take 40,000, so 120,000 must remain. Filled
  // holes or missing triangles miss that by far more than the tolerance, which is there for
  // rounding.
  kvnBenchCheck(state, std::fabs(areaOf(f, triangles) - (side * side - kHoleRows * kHoleRows)) < 1e-6,
                "the triangles cover " + std::to_string(areaOf(f, triangles)));
}

// Every loop as a fan: as many triangles, no search.
void BM_FanOverTheCorners(benchmark::State& state)
{
  const HoledFace f = holedFace();
  std::vector<OdInt32> triangles;
  for (auto _ : state)
  {
    triangles.clear();
    // Four corners give the triangles 0,1,2 and 0,2,3. With 40,001 loops that makes 80,002, the
    // holes being covered like the outer square.
    for (const std::vector<OdInt32>& loop : f.loops)
      for (size_t k = 1; k + 1 < loop.size(); ++k)
        triangles.insert(triangles.end(), {loop[0], loop[k], loop[k + 1]});
    benchmark::DoNotOptimize(triangles.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(f.points.size()));
  kvnBenchExpect(state, "fan triangles", static_cast<long long>(triangles.size() / 3), 2LL * static_cast<long long>(f.loops.size()));
}
} // namespace

BENCHMARK(BM_AddAndFindLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndFindLayersPlainMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberAnonymousBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatAnonymousNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedBlockExtents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineExtents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangulateFaceOfHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FanOverTheCorners)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
