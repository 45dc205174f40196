// The whole-selection, group and polygon paths over a model space of a
// million light entities:
// - select_inverse's routine with 100,000 selected, next to a plain walk of
//   the same model space appending each entity not in a hash set;
// - adding 10,000 entities to a group of 10,000 as group_add does, next to
//   one append of the same ids;
// - a window-polygon query of 1000 corners over the whole drawing, next to
//   the view's bare window query of the polygon's bounding box.
#include "kvnGroupEditing.h"
#include "kvnPolygonSelection.h"
#include "kvnSelectionHandOver.h"

#include "kvnFakeConsole.h"

#include "OdAbstractViewPE.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbGroup.h"
#include "OdDbPoint.h"
#include "OdDbSelectionSet.h"
#include "OdEdInitialize.h"
#include "OdGs.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <QSet>

#include <benchmark/benchmark.h>

#include <cmath>

#include "kvnBenchCheck.h"

#include <cmath>
#include <string>

namespace {

const int kEntities = 1000000;
const int kSelected = 100000;
const int kGroupSize = 10000;
const int kCorners = 1000;

// The fake console, keeping the size of the selection last committed.
struct Console : kvnFakeConsole
{
  long long committed = -1;
  void setWorkingSelectionSet(OdRxObject* db, OdDbSelectionSet* set) override
  {
    kvnFakeConsole::setWorkingSelectionSet(db, set);
    committed = set ? (long long)set->numEntities() : -1;
  }
};

struct Fixture
{
  OdStaticRxObject<ExSystemServices> services;
  OdDbDatabasePtr pDb;
  Console console;
  OdDbObjectIdArray all;
  OdDbObjectId groupId;
  OdDbObjectIdArray added;
  OdGePoint3dArray polygon;

  Fixture()
  {
    odrxInitialize(&services);
    odDbRootInitialize();
    odgsInitialize();
    odedInitialize();
    pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    pDb->disableUndoRecording(true);
    console.selection = OdDbSelectionSet::createObject(pDb);
    {
      OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      all.reserve(kEntities);
      for (int i = 0; i < kEntities; ++i)
      {
        OdDbPointPtr point = OdDbPoint::createObject();
        point->setPosition(OdGePoint3d(i % 1000, i / 1000, 0.0));
        all.append(space->appendOdDbEntity(point));
        if (i % (kEntities / kSelected) == 0)
          console.selection->append(all.last());
      }
    }
    OdDbGroupPtr group = OdDbGroup::createObject();
    {
      OdDbDictionaryPtr groups = pDb->getGroupDictionaryId(true).safeOpenObject(OdDb::kForWrite);
      groupId = groups->setAt(OD_T("Beds"), group);
    }
    OdDbObjectIdArray members;
    for (int i = 0; i < kGroupSize; ++i)
    {
      members.append(all[unsigned(2 * i)]);
      added.append(all[unsigned(2 * i + 1)]);
    }
    group->append(members);
    group.release();
    OdDbObjectPtr vp = pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
    OdAbstractViewPE::cast(vp)->setView(vp, OdGePoint3d(500, 500, 0), OdGeVector3d::kZAxis, OdGeVector3d::kYAxis,
                                        1100, 1100, false);
    // A star-shaped polygon around the drawing's middle, its bounding box the drawing.
    for (int i = 0; i < kCorners; ++i)
    {
      const double a = 2.0 * 3.14159265358979323846 * i / kCorners;
      const double r = i % 2 ? 520.0 : 700.0;
      polygon.append(OdGePoint3d(500 + r * std::cos(a), 500 + r * std::sin(a), 0));
    }
  }
  void resetGroup()
  {
    OdDbGroupPtr group = groupId.safeOpenObject(OdDb::kForWrite);
    group->remove(added);
  }
};

// Left to the process's end: the drawing outlives every benchmark.
Fixture& fixture()
{
  static Fixture* s_fixture = new Fixture;
  return *s_fixture;
}

long long groupSize(Fixture& f)
{
  OdDbGroupPtr group = f.groupId.safeOpenObject();
  return (long long)group->numEntities();
}

// The points inside the star: at least those nearer its middle than its inner
// corners' edges, at most those within its outer corners.
void expectInStar(benchmark::State& state, long long found)
{
  long long surely = 0, possibly = 0;
  for (int i = 0; i < kEntities; ++i)
  {
    const double r = std::hypot(i % 1000 - 500.0, i / 1000 - 500.0);
    surely += r < 519.0 ? 1 : 0;
    possibly += r <= 700.0 ? 1 : 0;
  }
  kvnBenchCheck(state, found >= surely && found <= possibly,
                std::to_string(found) + " points found, " + std::to_string(surely) + " surely inside");
}

void BM_InvertSelection(benchmark::State& state)
{
  Fixture& f = fixture();
  bool inverted = false;
  for (auto _ : state)
  {
    inverted = kvn::utils::db::invertSelection(&f.console, f.pDb);
    benchmark::DoNotOptimize(inverted);
  }
  kvnBenchCheck(state, inverted, "the selection was not inverted");
  kvnBenchExpect(state, "entities selected", f.console.committed, kEntities - kSelected);
}

void BM_InverseWalk(benchmark::State& state)
{
  Fixture& f = fixture();
  long long inverse = 0;
  for (auto _ : state)
  {
    QSet<OdDbStub*> ids;
    for (const OdDbObjectId& id : f.console.selection->objectIdArray())
      ids.insert(id);
    OdDbSelectionSetPtr result = OdDbSelectionSet::createObject(f.pDb);
    OdDbBlockTableRecordPtr space = f.pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->objectId().openObject();
      if (!ids.contains(entity->objectId()))
        result->append(entity->objectId());
    }
    benchmark::DoNotOptimize(result->numEntities());
    inverse = result->numEntities();
  }
  kvnBenchExpect(state, "entities selected", inverse, kEntities - kSelected);
}

// Each round adds the same members to the group and resets it after the count.
template <class Add>
void groupAddTimed(benchmark::State& state, Add add)
{
  Fixture& f = fixture();
  long long members = 0;
  for (auto _ : state)
  {
    add(f);
    state.PauseTiming();
    members = groupSize(f);
    f.resetGroup();
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "group members", members, 2 * kGroupSize);
}

void BM_GroupAdd(benchmark::State& state)
{
  groupAddTimed(state, [&state](Fixture& f) {
    if (kvn::groups::addToGroup(f.groupId, f.added) != unsigned(kGroupSize))
      state.SkipWithError("nothing added");
  });
}

void BM_GroupAppend(benchmark::State& state)
{
  groupAddTimed(state, [&state](Fixture& f) {
    OdDbGroupPtr group = f.groupId.safeOpenObject(OdDb::kForWrite);
    if (group->append(f.added) != eOk)
      state.SkipWithError("nothing appended");
  });
}

void BM_PolygonQuery(benchmark::State& state)
{
  Fixture& f = fixture();
  long long inside = 0;
  for (auto _ : state)
  {
    OdDbSelectionSetPtr found = kvn::selection::polygonQuery(f.pDb, f.polygon, OdDbVisualSelection::kWPoly);
    benchmark::DoNotOptimize(found->numEntities());
    inside = found->numEntities();
  }
  expectInStar(state, inside);
}

void BM_BoundingBoxWindow(benchmark::State& state)
{
  Fixture& f = fixture();
  OdGeExtents3d box;
  for (const OdGePoint3d& p : f.polygon)
    box.addPoint(p);
  const OdGePoint3d corners[2] = {box.minPoint(), box.maxPoint()};
  long long inside = 0;
  for (auto _ : state)
  {
    OdDbSelectionSetPtr found =
        OdDbSelectionSet::select(f.pDb->activeViewportId(), 2, corners, OdDbVisualSelection::kWindow);
    benchmark::DoNotOptimize(found->numEntities());
    inside = found->numEntities();
  }
  // The star's box holds the whole drawing.
  kvnBenchExpect(state, "points in the box", inside, kEntities);
}

} // namespace

BENCHMARK(BM_InvertSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InverseWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolygonQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundingBoxWindow)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
