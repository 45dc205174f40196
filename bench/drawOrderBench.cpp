// Draw order on a block of 1,000,000 points: "draworder_front" and
// "draworder_above" of 100,000 of them (the commands' work after their
// prompts: the walk of the selection by owning block and the table's move,
// in one transaction), and the table's moves alone, each next to a plain loop
// that builds the same new order from the block's entity list with a hash
// set; and building the graphics model of a block (a regeneration) with a
// sort-entities table next to one without.
//   build/bench/drawOrderBench
#include "kvnDrawOrder.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbSelectionSet.h"
#include "OdDbDatabase.h"
#include "OdDbPoint.h"
#include "OdDbSortentsTable.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBitmapDevice.h"
#include "OdGsModelImpl.h"
#include "OdRxObjectImpl.h"
#include "kvnBenchGs.h"

#include <benchmark/benchmark.h>

#include <unordered_set>
#include <vector>

#include "kvnBenchCheck.h"

namespace
{
const int kEntities = 1000000;
const int kMoved = 100000;

kvnBenchRuntime& runtime()
{
  static kvnBenchRuntime r;
  return r;
}

struct Block
{
  OdDbDatabasePtr pDb;
  OdDbObjectIdArray all;
  OdDbObjectIdArray moved;  // every tenth
  OdDbObjectId target;      // one in the middle that is not moved

  explicit Block(int count)
  {
    runtime();
    pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < count; ++i)
    {
      OdDbPointPtr p = OdDbPoint::createObject();
      p->setPosition(OdGePoint3d(i % 1000, i / 1000, 0));
      all.append(pSpace->appendOdDbEntity(p));
    }
    for (int i = 0; i < count; i += count / kMoved)
      moved.append(all[i]);
    target = all[count / 2 + 1];
  }
  OdDbSortentsTablePtr table()
  {
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return OdDbSortentsTable::cast(pSpace->getSortentsTable(true));
  }
};

Block& block()
{
  static Block b(kEntities);
  return b;
}

// The same result by hand: the rest in block order, the moved ones put in at one place.
OdDbObjectIdArray plainOrder(const Block& b, bool atTop)
{
  const OdDbObjectIdArray& entities = b.all;
  std::unordered_set<OdDbObjectId> moved(b.moved.begin(), b.moved.end());
  OdDbObjectIdArray order, taken;
  order.reserve(entities.size());
  for (const OdDbObjectId& id : entities)
    if (!id.isErased())
      (moved.count(id) ? taken : order).append(id);
  if (atTop)
  {
    order.append(taken);
    return order;
  }
  OdDbObjectIdArray result;
  result.reserve(order.size() + taken.size());
  for (const OdDbObjectId& id : order)
  {
    result.append(id);
    if (id == b.target)
      result.append(taken);
  }
  return result;
}

// After the loop: the block's draw order is the plain loop's.
void orderChecked(benchmark::State& state, Block& b, bool atTop)
{
  OdDbObjectIdArray order;
  const bool same = b.table()->getFullDrawOrder(order) == eOk && order == plainOrder(b, atTop);
  kvnBenchCheck(state, same, atTop ? "the moved points are not drawn last" : "the moved points are not drawn above the target");
}

void BM_MoveToTop(benchmark::State& state)
{
  Block& b = block();
  for (auto _ : state)
  {
    OdDbSortentsTablePtr t = b.table();
    benchmark::DoNotOptimize(t->moveToTop(b.moved));
  }
  orderChecked(state, b, true);
}

void command(benchmark::State& state, kvn::drafttools::DrawOrderPlacement placement)
{
  Block& b = block();
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(b.pDb);
  for (const OdDbObjectId& id : b.moved)
    set->append(id);
  for (auto _ : state)
  {
    b.pDb->startTransaction();
    benchmark::DoNotOptimize(kvn::drafttools::applyDrawOrder(set, placement, b.target));
    b.pDb->endTransaction();
  }
  orderChecked(state, b, placement == kvn::drafttools::DrawOrderPlacement::kTop);
}

void BM_DrawOrderFront(benchmark::State& state) { command(state, kvn::drafttools::DrawOrderPlacement::kTop); }
void BM_DrawOrderAbove(benchmark::State& state) { command(state, kvn::drafttools::DrawOrderPlacement::kAbove); }

// The order made by hand, each round.
void plainLoop(benchmark::State& state, bool atTop)
{
  Block& b = block();
  size_t size = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(size = plainOrder(b, atTop).size());
  kvnBenchExpect(state, "ordered entities", (long long)size, (long long)b.all.size());
}

void BM_MoveToTopPlainLoop(benchmark::State& state) { plainLoop(state, true); }

void BM_MoveAbove(benchmark::State& state)
{
  Block& b = block();
  for (auto _ : state)
  {
    OdDbSortentsTablePtr t = b.table();
    benchmark::DoNotOptimize(t->moveAbove(b.moved, b.target));
  }
  orderChecked(state, b, false);
}

void BM_MoveAbovePlainLoop(benchmark::State& state) { plainLoop(state, false); }

// A new graphics model of model space, recorded once.
void regenerate(benchmark::State& state, bool ordered)
{
  static Block plain(kEntities / 10), sorted(kEntities / 10);
  Block& b = ordered ? sorted : plain;
  if (ordered)
    b.table()->moveToBottom(b.moved);
  for (auto _ : state)
  {
    OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
    pContext->setDatabase(b.pDb);
    OdGsDevicePtr pDevice = OdRxObjectImpl<OdGsBitmapDevice, OdGsDevice>::createObject();
    pDevice->setUserGiContext(pContext);
    pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 100), OdGsDCPoint(100, 0)));
    OdGsViewPtr pView = pDevice->createView();
    pDevice->addView(pView);
    OdGsModelPtr pModel = pDevice->createModel();
    OdDbObjectPtr pSpace = b.pDb->getModelSpaceId().safeOpenObject();
    pView->add(pSpace, pModel);
    static_cast<OdGsModelImpl&>(*pModel).update();
    benchmark::ClobberMemory();
    state.PauseTiming();
    // Every point recorded, in the order the table gives: the moved ones
    // (every tenth, from the first) drawn first when sorted.
    const std::vector<OdGsNode*>& nodes = static_cast<OdGsModelImpl&>(*pModel).nodes();
    const bool same = nodes.size() == b.all.size() && nodes[1] &&
                      nodes[1]->id() == (ordered ? b.moved[1] : b.all[1]).stub();
    kvnBenchCheck(state, same, "the model does not hold the points in their draw order");
    state.ResumeTiming();
  }
}

void BM_RegenerateWithoutTable(benchmark::State& state) { regenerate(state, false); }
void BM_RegenerateWithTable(benchmark::State& state) { regenerate(state, true); }
} // namespace

BENCHMARK(BM_DrawOrderFront)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOrderAbove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveToTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveToTopPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveAbove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveAbovePlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegenerateWithoutTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegenerateWithTable)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
