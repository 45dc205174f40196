// The application interface's geometry services over large blocks: the
// rectangle test over every entity of a block of lines and arcs (100k and 1M),
// the same block with one 10 km curve of a millimetre drawing, and
// cachedGeomExtents on the first and on later calls.
//   build/bench/appGeometryBench
#include "kvnApplication.h"
#include "kvnBenchApplication.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbSymbolTable.h"
#include "OdGeLine3d.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "kvnBenchCheck.h"
#include "kvnBenchRounds.h"

namespace {

kvnApplication* g_app = nullptr;

OdDbObjectId appendLine(OdDbBlockTableRecord* pBlock, const OdGePoint3d& start, const OdGePoint3d& end)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(start);
  pLine->setEndPoint(end);
  return pBlock->appendOdDbEntity(pLine);
}

struct Scene
{
  OdDbDatabasePtr pDb;
  std::vector<OdDbEntityPtr> entities;  // held open for read
};

std::map<std::pair<int, bool>, std::unique_ptr<Scene>> g_scenes;

Scene& sceneOf(int count, bool longCurve)
{
  auto& slot = g_scenes[{count, longCurve}];
  if (slot)
    return *slot;
  slot = std::make_unique<Scene>();
  Scene& scene = *slot;
  scene.pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  OdDbBlockTableRecordPtr pSpace = scene.pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  std::vector<OdDbObjectId> ids;
  ids.reserve(count + 1);
  const int side = static_cast<int>(std::sqrt(double(count))) + 1;
  for (int i = 0; i < count; ++i)
  {
    const double x = (i % side) * 1000.0, y = (i / side) * 1000.0;
    if (i % 2)
    {
      ids.push_back(appendLine(pSpace, OdGePoint3d(x, y, 0), OdGePoint3d(x + 800, y + 300, 0)));
    }
    else
    {
      OdDbArcPtr pArc = OdDbArc::createObject();
      pArc->setCenter(OdGePoint3d(x + 400, y + 400, 0));
      pArc->setRadius(300);
      pArc->setStartAngle(0);
      pArc->setEndAngle(3.0);
      ids.push_back(pSpace->appendOdDbEntity(pArc));
    }
  }
  if (longCurve)  // 10 km in millimetres
    ids.push_back(appendLine(pSpace, OdGePoint3d(-5e6, -20, 0), OdGePoint3d(5e6, -20, 0)));
  pSpace.release();
  scene.entities.reserve(ids.size());
  for (const OdDbObjectId& id : ids)
    scene.entities.push_back(OdDbEntityPtr(id.safeOpenObject()));
  return scene;
}

// A 1920x1080 view over the whole scene; a point pick in its middle.
void rectangleTest(benchmark::State& state, bool longCurve)
{
  Scene& scene = sceneOf(static_cast<int>(state.range(0)), longCurve);
  const double side = std::sqrt(double(state.range(0))) * 1000.0;
  // The whole scene (and the long curve's 10^7) across the view's width, its
  // middle at the view's middle.
  const double scale = 1920.0 / (side + (longCurve ? 1e7 : 0.0));
  const OdGeMatrix3d toDevice = OdGeMatrix3d::translation(OdGeVector3d(960.0 - scale * side / 2, 540.0 - scale * side / 2, 0)) *
                                OdGeMatrix3d::scaling(scale);
  const OdGeLine3d pick(OdGePoint3d(side / 2, side / 2, 10), OdGeVector3d(0, 0, -1));
  const QRect rectangle(QPoint(959, 539), QPoint(961, 541));
  QRecursiveMutex mutex;
  const auto hitsOf = [&]() {
    int hits = 0;
    for (const OdDbEntityPtr& pEntity : scene.entities)
    {
      QMap<OdUInt64, OdGePoint3d> map;
      if (kvnFindService<IkvnPicking>()->entityRectangleHit(pEntity, rectangle, OdGeMatrix3d::kIdentity, toDevice, 0, pick, map, &mutex))
        ++hits;
    }
    return hits;
  };
  const auto [expected, hits] = kvnBenchSameEachRound(state, hitsOf);
  // The rectangle in the middle of the view meets entities there, the same each round.
  kvnBenchCheck(state, expected > 0, "the rectangle in the middle of the view meets nothing");
  kvnBenchExpect(state, "entities hit", hits, expected);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.entities.size()));
}

void BM_RectangleHit(benchmark::State& state) { rectangleTest(state, false); }
void BM_RectangleHitWithLongCurve(benchmark::State& state) { rectangleTest(state, true); }
BENCHMARK(BM_RectangleHit)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectangleHitWithLongCurve)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A block of count lines and arcs (and one 10 km curve) inserted once in model space.
struct BlockScene
{
  OdDbDatabasePtr pDb;
  OdDbBlockReferencePtr pReference;
};
std::map<std::pair<int, bool>, std::unique_ptr<BlockScene>> g_blockScenes;

BlockScene& blockSceneOf(int count, bool longCurve)
{
  auto& slot = g_blockScenes[{count, longCurve}];
  if (slot)
    return *slot;
  slot = std::make_unique<BlockScene>();
  slot->pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  OdDbSymbolTablePtr pBlocks = slot->pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(OD_T("site"));
  const OdDbObjectId blockId = pBlocks->add(pBlock);
  const int side = static_cast<int>(std::sqrt(double(count))) + 1;
  for (int i = 0; i < count; ++i)
  {
    const double x = (i % side) * 1000.0, y = (i / side) * 1000.0;
    appendLine(pBlock, OdGePoint3d(x, y, 0), OdGePoint3d(x + 800, y + 300, 0));
  }
  if (longCurve)
    appendLine(pBlock, OdGePoint3d(-5e6, -20, 0), OdGePoint3d(5e6, -20, 0));
  pBlock.release();
  pBlocks.release();
  OdDbBlockTableRecordPtr pSpace = slot->pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockReferencePtr pReference = OdDbBlockReference::createObject();
  pReference->setBlockTableRecord(blockId);
  const OdDbObjectId referenceId = pSpace->appendOdDbEntity(pReference);
  pReference.release();
  pSpace.release();
  slot->pReference = referenceId.safeOpenObject();
  return *slot;
}

void pickTest(benchmark::State& state, bool longCurve)
{
  BlockScene& scene = blockSceneOf(static_cast<int>(state.range(0)), longCurve);
  const double side = std::sqrt(double(state.range(0))) * 1000.0;
  kvnPickViewInfo view;
  view.worldToDevice = OdGeMatrix3d::scaling(1920.0 / side);
  view.location = OdGePoint3d(side / 2, side / 2, 1e6);
  view.target = OdGePoint3d(side / 2, side / 2, 0);
  view.eye = view.location;
  const OdGePoint3d point(side / 2 + 100, side / 2 + 40, 0);
  const auto picked = [&]() {
    kvnPickCandidateArray candidates;
    kvnFindService<IkvnPicking>()->pickInBlockReference(view, scene.pReference, 1, &point, 0, 1, nullptr, OdGeMatrix3d::kIdentity,
                                candidates, std::function<bool(const int&)>(), nullptr);
    return (long long)candidates.size();
  };
  const long long expected = picked();
  long long candidates = 0;
  for (auto _ : state)
  {
    candidates = picked();
    benchmark::DoNotOptimize(candidates);
  }
  // The pick stops after its bound of 500 tests; which ones the threads
  // reach first varies, not whether the pick finds candidates within it.
  kvnBenchCheck(state, expected > 0 && candidates > 0 && candidates <= 501,
                "the pick found " + std::to_string(candidates) + " candidates");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PickInBlockReference(benchmark::State& state) { pickTest(state, false); }
void BM_PickInBlockReferenceWithLongCurve(benchmark::State& state) { pickTest(state, true); }
BENCHMARK(BM_PickInBlockReference)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickInBlockReferenceWithLongCurve)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// After the loop: the last box handed out is the last entity's own extents.
void extentsChecked(benchmark::State& state, const OdDbEntityPtr& pEntity, const OdGeBoundBlock3d& box)
{
  OdGeExtents3d own;
  const bool same = pEntity->getGeomExtents(own) == eOk && box.minPoint().isEqualTo(own.minPoint(), OdGeTol(1e-6)) &&
                    box.maxPoint().isEqualTo(own.maxPoint(), OdGeTol(1e-6));
  kvnBenchCheck(state, same, "the cached extents are not the entity's own");
}

// One pass over the entities each round, their cached extents dropped before
// it (first calls) or kept from a pass before the timing (later calls).
void extentsPasses(benchmark::State& state, OdDbDatabase* pDb, const std::vector<OdDbEntityPtr>& entities, bool first)
{
  OdGeBoundBlock3d box;
  if (!first)
    for (const OdDbEntityPtr& pEntity : entities)
      kvnFindService<IkvnPicking>()->cachedGeomExtents(pEntity, OdGeMatrix3d::kIdentity, box, nullptr);
  for (auto _ : state)
  {
    if (first)
    {
      state.PauseTiming();
      g_app->picking().extentsCache().drop(pDb);
      state.ResumeTiming();
    }
    for (const OdDbEntityPtr& pEntity : entities)
      benchmark::DoNotOptimize(kvnFindService<IkvnPicking>()->cachedGeomExtents(pEntity, OdGeMatrix3d::kIdentity, box, nullptr));
  }
  extentsChecked(state, entities.back(), box);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(entities.size()));
}

// One pass over 100k entities whose extents are not cached, and one over the same entities cached.
void BM_CachedExtentsFirstCall(benchmark::State& state)
{
  Scene& scene = sceneOf(100000, false);
  extentsPasses(state, scene.pDb, scene.entities, true);
}
BENCHMARK(BM_CachedExtentsFirstCall)->Unit(benchmark::kMillisecond);

void BM_CachedExtentsLaterCall(benchmark::State& state)
{
  Scene& scene = sceneOf(100000, false);
  extentsPasses(state, scene.pDb, scene.entities, false);
}
BENCHMARK(BM_CachedExtentsLaterCall)->Unit(benchmark::kMillisecond);


// The same two passes over 1,000 references to one block of 200 lines: an
// entity whose extents cost a walk, as most site objects' do.
struct ReferenceScene
{
  OdDbDatabasePtr pDb;
  std::vector<OdDbEntityPtr> references;  // held open for read
};

std::unique_ptr<ReferenceScene> g_referenceScene;

ReferenceScene& referenceScene()
{
  if (g_referenceScene)
    return *g_referenceScene;
  g_referenceScene = std::make_unique<ReferenceScene>();
  ReferenceScene& scene = *g_referenceScene;
  scene.pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  OdDbSymbolTablePtr pBlocks = scene.pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(OD_T("tree"));
  const OdDbObjectId blockId = pBlocks->add(pBlock);
  for (int i = 0; i < 200; ++i)
    appendLine(pBlock, OdGePoint3d(i, 0, 0), OdGePoint3d(i + 0.5, i % 7, 0));
  pBlock.release();
  pBlocks.release();
  OdDbBlockTableRecordPtr pSpace = scene.pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < 1000; ++i)
  {
    OdDbBlockReferencePtr pReference = OdDbBlockReference::createObject();
    pReference->setBlockTableRecord(blockId);
    pReference->setPosition(OdGePoint3d((i % 40) * 300.0, (i / 40) * 300.0, 0));
    ids.push_back(pSpace->appendOdDbEntity(pReference));
  }
  pSpace.release();
  for (const OdDbObjectId& id : ids)
    scene.references.push_back(OdDbEntityPtr(id.safeOpenObject()));
  return scene;
}

void BM_CachedExtentsOfReferencesFirstCall(benchmark::State& state)
{
  ReferenceScene& scene = referenceScene();
  extentsPasses(state, scene.pDb, scene.references, true);
}
BENCHMARK(BM_CachedExtentsOfReferencesFirstCall)->Unit(benchmark::kMicrosecond);

void BM_CachedExtentsOfReferencesLaterCall(benchmark::State& state)
{
  ReferenceScene& scene = referenceScene();
  extentsPasses(state, scene.pDb, scene.references, false);
}
BENCHMARK(BM_CachedExtentsOfReferencesLaterCall)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
  return kvnRunApplicationBenchmarks(argc, argv, g_app, [] {
    g_scenes.clear();
    g_blockScenes.clear();
    g_referenceScene.reset();
  });
}
