// The stretch of a window over 10^4 lines and polylines: one preview update
// (every record's copy reset and stretched) with the preview limit, next to
// the same update without it; the stretch itself, next to a plain loop that
// moves the same stretch points of the same objects. And moveto: 10^5
// planar entities of a drawing of 10^6 put onto an elevation, next to a
// plain loop that translates the same entities.
#include "kvnMoveToElevation.h"
#include "kvnStretchWindow.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include "kvnBenchPlainDrawing.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "kvnBenchCheck.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace kvn::drafttools;
using namespace kvn::drafttools::stretch;

const int kStretched = 10000, kLifted = 100000, kDrawing = 1000000;

struct Fixture : kvnBenchPlainDrawing
{
  StretchWindow window;
  std::unique_ptr<Selector> selector;
  OdDbSelectionSetPtr lifted;

  Fixture()
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // Without a view the window's device is the world: the window takes the
    // right ends of the lines and polylines, which run from x = 0 to x = 10.
    window.setCorners(OdGePoint3d(5, -1, 0), OdGePoint3d(20, kStretched, 0));
    selector.reset(new Selector(window));
    for (int i = 0; i < kStretched; ++i)
    {
      OdDbEntityPtr entity;
      if (i % 2)
      {
        OdDbLinePtr line = OdDbLine::createObject();
        line->setStartPoint(OdGePoint3d(0, i, 0));
        line->setEndPoint(OdGePoint3d(10, i, 0));
        entity = line;
      }
      else
      {
        OdDbPolylinePtr polyline = OdDbPolyline::createObject();
        for (unsigned k = 0; k < 6; ++k)
          polyline->addVertexAt(k, OdGePoint2d(2.0 * k, i + 0.25 * (k % 2)));
        entity = polyline;
      }
      entity->setDatabaseDefaults(pDb);
      selector->add(space->appendOdDbEntity(entity));
    }
    lifted = OdDbSelectionSet::createObject(pDb);
    for (int i = 0; i < kDrawing - kStretched; ++i)
    {
      OdDbEntityPtr entity;
      if (i % 9 == 0 && lifted->numEntities() < unsigned(kLifted))
      {
        OdDbCirclePtr circle = OdDbCircle::createObject();
        circle->setCenter(OdGePoint3d(i % 1000, i / 1000, 5));
        circle->setRadius(0.25);
        entity = circle;
      }
      else
      {
        OdDbPointPtr point = OdDbPoint::createObject();
        point->setPosition(OdGePoint3d(i % 1000, i / 1000, 0));
        entity = point;
      }
      const OdDbObjectId id = space->appendOdDbEntity(entity);
      if (entity->isKindOf(OdDbCircle::desc()))
        lifted->append(id);
    }
  }
};

Fixture& fixture()
{
  static Fixture s_fixture;
  return s_fixture;
}

// The x of the first stretched point of the first record.
double firstStretchedX(Fixture& f)
{
  const auto& entry = *f.selector->records().begin();
  OdGePoint3dArray points;
  entry.second.entity()->getStretchPoints(points);
  return points[unsigned(entry.second.indices()[0])].x;
}

// The heights of the first and the last lifted circle.
std::pair<double, double> liftedHeights(Fixture& f)
{
  const OdDbObjectIdArray& ids = f.lifted->objectIdArray();
  OdDbCirclePtr first = ids.first().safeOpenObject(), last = ids.last().safeOpenObject();
  return {first->center().z, last->center().z};
}

// The loop's moves there and back leave one step where the rounds were odd.
void expectMovedBy(benchmark::State& state, double before, double after, double step)
{
  const double expected = before + (state.iterations() % 2 ? step : 0.0);
  kvnBenchCheck(state, std::fabs(after - expected) < 1e-9,
                "moved to " + std::to_string(after) + " for " + std::to_string(expected));
}

void previewUpdate(benchmark::State& state, unsigned limit)
{
  Fixture& f = fixture();
  f.selector->startPreview(OdGePoint3d::kOrigin, limit);
  double x = 1.0;
  for (auto _ : state)
  {
    f.selector->setPoint(OdGePoint3d(x, 0, 0));
    x = x > 2.0 ? 1.0 : x + 0.5;
  }
  // As many copies as the limit lets, each record's at most.
  kvnBenchExpect(state, "copies previewed", (long long)f.selector->drawables().size(),
                 std::min<long long>(limit, kStretched));
  state.counters["previewed"] = double(f.selector->drawables().size());
  f.selector->endPreview();
}

void BM_StretchPreviewLimited(benchmark::State& state) { previewUpdate(state, 2000); }
void BM_StretchPreviewUnlimited(benchmark::State& state) { previewUpdate(state, unsigned(kStretched)); }

void BM_StretchApply(benchmark::State& state)
{
  Fixture& f = fixture();
  double sign = 1.0;
  const double before = firstStretchedX(f);
  for (auto _ : state)
  {
    f.selector->applyAll(OdGeVector3d(sign, 0, 0));
    sign = -sign;
  }
  kvnBenchExpect(state, "records", (long long)f.selector->records().size(), kStretched);
  expectMovedBy(state, before, firstStretchedX(f), 1.0);
}

void BM_StretchApplyPlainLoop(benchmark::State& state)
{
  Fixture& f = fixture();
  double sign = 1.0;
  const double before = firstStretchedX(f);
  for (auto _ : state)
  {
    for (const auto& entry : f.selector->records())
      entry.second.entity()->moveStretchPointsAt(entry.second.indices(), OdGeVector3d(sign, 0, 0));
    sign = -sign;
  }
  expectMovedBy(state, before, firstStretchedX(f), 1.0);
}

void BM_MoveSelectionToElevation(benchmark::State& state)
{
  Fixture& f = fixture();
  double z = 1.0, last = 0.0;
  for (auto _ : state)
  {
    moveSelectionToElevation(f.lifted, f.pDb, z);
    last = z;
    z = z == 1.0 ? 2.0 : 1.0;
  }
  // Every lifted circle at the last elevation given.
  kvnBenchExpect(state, "circles lifted", (long long)f.lifted->numEntities(), kLifted);
  const auto heights = liftedHeights(f);
  kvnBenchCheck(state, heights.first == last && heights.second == last, "the circles are not at the elevation");
}

void BM_MoveSelectionToElevationPlainLoop(benchmark::State& state)
{
  Fixture& f = fixture();
  double dz = 1.0;
  const auto before = liftedHeights(f);
  for (auto _ : state)
  {
    for (const OdDbObjectId& id : f.lifted->objectIdArray())
    {
      OdDbEntityPtr entity = id.openObject(OdDb::kForWrite);
      entity->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, dz)));
    }
    dz = -dz;
  }
  const auto after = liftedHeights(f);
  expectMovedBy(state, before.first, after.first, 1.0);
  expectMovedBy(state, before.second, after.second, 1.0);
}

} // namespace

BENCHMARK(BM_StretchPreviewLimited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchPreviewUnlimited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchApply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchApplyPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveSelectionToElevation)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_MoveSelectionToElevationPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_MAIN();
