// A divider of 100 and of 10^4 parts on a spline of 10^3 control points: one
// rebuild of its marks, next to a plain loop of the same division and the
// creation of as many help segments; and 100 changes of the spline inside
// one open for write, next to a single change (each ends in one rebuild).
#include "kvnDbHelpEntityDevider.h"
#include "kvnDbHelpLinear.h"
#include "kvnHLDivideMeasure.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSpline.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

const int kControls = 1000;

struct Fixture
{
  OdStaticRxObject<ExSystemServices> services;
  OdDbDatabasePtr pDb;
  OdDbObjectId spline;

  Fixture()
  {
    odrxInitialize(&services);
    odDbRootInitialize();
    kvnDbHelpCurve::rxInit();
    kvnDbHelpSegment::rxInit();
    kvnDbHelpEntity::rxInit();
    kvnDbHelpCompositeEntity::rxInit();
    kvnDbHelpEntityDevider::rxInit();
    pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    pDb->disableUndoRecording(true);
    OdDbSplinePtr s = OdDbSpline::createObject();
    OdGePoint3dArray controls;
    for (int i = 0; i < kControls; ++i)
      controls.push_back(OdGePoint3d(i, 5.0 * std::sin(i * 0.1), 0));
    OdGeDoubleArray knots;
    for (int i = 0; i < 4; ++i)
      knots.push_back(0.0);
    for (int i = 1; i < kControls - 3; ++i)
      knots.push_back(double(i));
    for (int i = 0; i < 4; ++i)
      knots.push_back(double(kControls - 3));
    s->setNurbsData(3, false, false, false, controls, knots, OdGeDoubleArray());
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    spline = space->appendOdDbEntity(s);
  }

  OdDbObjectId divider(int parts)
  {
    kvnDbHelpEntityDeviderPtr d = kvnDbHelpEntityDevider::createObject();
    d->set(parts, 1.0, true);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(d);
    d->attach(OdDbEntity::cast(spline.safeOpenObject()));
    return id;
  }
};

Fixture& fixture()
{
  static Fixture f;
  return f;
}

void BM_DividerRebuild(benchmark::State& state)
{
  Fixture& f = fixture();
  const OdDbObjectId id = f.divider(int(state.range(0)));
  for (auto _ : state)
  {
    kvnDbHelpEntityDeviderPtr d = id.safeOpenObject(OdDb::kForWrite);
    d->rebuild();
    benchmark::DoNotOptimize(d->numEntities());
  }
  OdDbObjectPtr(id.safeOpenObject(OdDb::kForWrite))->erase();
}

void BM_DividerPlainLoop(benchmark::State& state)
{
  Fixture& f = fixture();
  for (auto _ : state)
  {
    OdDbCurvePtr curve = f.spline.safeOpenObject();
    HL::HLSegmentList marks;
    HL::divideOrMeasure(HL::makeDivideRequest(curve, OdUInt32(state.range(0)), 1.0, true), marks);
    std::vector<OdDbEntityPtr> made;
    made.reserve(marks.size());
    for (const HL::HLSegmentData& mark : marks)
    {
      kvnDbHelpSegmentPtr segment = kvnDbHelpSegment::createObject();
      segment->set(mark.first, mark.second);
      made.push_back(segment);
    }
    benchmark::DoNotOptimize(made.size());
  }
}

// The spline changed state.range(0) times in one open; the divider of 100
// parts answers when it closes.
void BM_CurveModifications(benchmark::State& state)
{
  Fixture& f = fixture();
  const OdDbObjectId id = f.divider(100);
  int step = 0;
  for (auto _ : state)
  {
    OdDbSplinePtr s = f.spline.safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < state.range(0); ++i)
      s->setControlPointAt(kControls / 2, OdGePoint3d(kControls / 2, double(++step % 7), 0));
    s.release();
  }
  OdDbObjectPtr(id.safeOpenObject(OdDb::kForWrite))->erase();
}

} // namespace

BENCHMARK(BM_DividerRebuild)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DividerPlainLoop)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveModifications)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
