// Hiding in a model space of a million points: "blank_unselected" with a
// selection of 100,000 of them and "blank_reverse" after it, each next to a
// plain loop over the same model space that opens the same entities for
// write and sets the same visibility (no membership test, no manager). The
// commands' work is run as the commands run it: the traversal, the blank
// manager's groups and their record in the drawing.
#include "kvnBlankCommands.h"
#include "kvnBlankManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPoint.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include "kvnBenchPlainDrawing.h"

#include <benchmark/benchmark.h>

#include "kvnBenchCheck.h"

namespace {

const int kEntities = 1000000;
const int kSelectedEvery = 10;

struct Fixture : kvnBenchPlainDrawing
{
  OdDbObjectIdArray selected;

  Fixture()
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kEntities; ++i)
    {
      OdDbPointPtr point = OdDbPoint::createObject();
      point->setPosition(OdGePoint3d(i % 1000, i / 1000, 0.0));
      const OdDbObjectId id = space->appendOdDbEntity(point);
      if (i % kSelectedEvery == 0)
        selected.append(id);
    }
  }
  OdDbBlockTableRecordPtr modelSpace() { return pDb->getModelSpaceId().safeOpenObject(); }
  // The hidden entities among the selected ones (every tenth in the walk)
  // and among the others, outside the timing.
  void countHidden(long long& selectedHidden, long long& othersHidden)
  {
    selectedHidden = othersHidden = 0;
    OdDbBlockTableRecordPtr space = modelSpace();
    int i = 0;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step(), ++i)
      if (OdDbEntityPtr(it->objectId().safeOpenObject())->visibility() == OdDb::kInvisible)
        ++(i % kSelectedEvery == 0 ? selectedHidden : othersHidden);
  }
  // The unselected entities hidden as "blank_unselected" hides them, as one
  // group of the manager.
  bool blankUnselected(kvnBlankManager& manager)
  {
    kvn::blanking::TraverseBlockTableForBlankUnselectedAlgo algo(&selected);
    return kvn::utils::db::traverseModelSpace(pDb, &algo, OdDb::kForRead) && !algo.result.isEmpty() &&
           manager.blank(pDb, algo.result);
  }
  // The same entities hidden by their place in the walk.
  void hideUnselectedPlain()
  {
    OdDbBlockTableRecordPtr space = modelSpace();
    int i = 0;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step(), ++i)
      if (i % kSelectedEvery != 0)
        OdDbEntityPtr(it->objectId().safeOpenObject(OdDb::kForWrite))->setVisibility(OdDb::kInvisible);
  }
  // Every entity visible again, outside the timing.
  void showAll()
  {
    OdDbBlockTableRecordPtr space = modelSpace();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      OdDbEntityPtr(it->objectId().safeOpenObject(OdDb::kForWrite))->setVisibility(OdDb::kVisible);
  }
};

Fixture& fixture()
{
  static Fixture s_fixture;
  return s_fixture;
}

// Each round hides (timed) after what prepare does, then counts the hidden
// and undoes it (outside the timing). The last round hid the others and left
// the selection shown, or (reversed) the other way round.
template <class Prepare, class Hide, class Undo>
void hidingTimed(benchmark::State& state, bool reversed, Prepare prepare, Hide hide, Undo undo)
{
  Fixture& f = fixture();
  long long selectedHidden = -1, othersHidden = -1;
  for (auto _ : state)
  {
    state.PauseTiming();
    kvnBlankManager manager;
    prepare(f, manager);
    state.ResumeTiming();
    hide(f, manager);
    state.PauseTiming();
    f.countHidden(selectedHidden, othersHidden);
    undo(f, manager);
    state.ResumeTiming();
  }
  const long long selected = kEntities / kSelectedEvery;
  kvnBenchExpect(state, "selected entities hidden", selectedHidden, reversed ? selected : 0);
  kvnBenchExpect(state, "other entities hidden", othersHidden, reversed ? 0 : kEntities - selected);
}

void nothing(Fixture&, kvnBlankManager&) {}
void forgetGroups(Fixture& f, kvnBlankManager& manager) { manager.unblankAllAndForget(f.pDb); }
void showAll(Fixture& f, kvnBlankManager&) { f.showAll(); }
void hideUnselectedPlain(Fixture& f, kvnBlankManager&) { f.hideUnselectedPlain(); }
void blankUnselected(Fixture& f, kvnBlankManager& manager) { f.blankUnselected(manager); }

// The unselected entities hidden as one group, as "blank_unselected" does.
void BM_BlankUnselected(benchmark::State& state)
{
  hidingTimed(state, false, nothing, [&state](Fixture& f, kvnBlankManager& manager) {
    if (!f.blankUnselected(manager))
      state.SkipWithError("nothing was hidden");
  }, forgetGroups);
}

// The plain loop beside it.
void BM_BlankUnselectedPlainLoop(benchmark::State& state)
{
  hidingTimed(state, false, nothing, hideUnselectedPlain, showAll);
}

// "blank_reverse" after "blank_unselected": the hidden shown, the visible hidden.
void BM_BlankReverse(benchmark::State& state)
{
  hidingTimed(state, true, blankUnselected, [&state](Fixture& f, kvnBlankManager& manager) {
    kvn::blanking::TraverseForReverseBlockTableAlgo algo(f.pDb);
    if (!kvn::utils::db::traverseModelSpace(f.pDb, &algo, OdDb::kForRead))
      state.SkipWithError("the traversal stopped");
    manager.unblankAll(f.pDb);
    manager.blank(f.pDb, algo.result);
  }, forgetGroups);
}

// Every entity's visibility flipped.
void BM_BlankReversePlainLoop(benchmark::State& state)
{
  hidingTimed(state, true, hideUnselectedPlain, [](Fixture& f, kvnBlankManager&) {
    OdDbBlockTableRecordPtr space = f.modelSpace();
    int i = 0;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step(), ++i)
      OdDbEntityPtr(it->objectId().safeOpenObject(OdDb::kForWrite))
          ->setVisibility(i % kSelectedEvery != 0 ? OdDb::kVisible : OdDb::kInvisible);
  }, showAll);
}

} // namespace

BENCHMARK(BM_BlankUnselected)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BlankUnselectedPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BlankReverse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BlankReversePlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
