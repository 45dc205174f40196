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

#include "kvnBenchCheck.h"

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

  // The marks of the spline divided into that many parts, by the plain call.
  long long plainMarks(int parts)
  {
    OdDbCurvePtr curve = spline.safeOpenObject();
    HL::HLSegmentList marks;
    HL::divideOrMeasure(HL::makeDivideRequest(curve, OdUInt32(parts), 1.0, true), marks);
    return (long long)marks.size();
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

// A division into n parts marks both ends and the n - 1 points between.
void marksChecked(benchmark::State& state, long long marks, long long parts)
{
  kvnBenchExpect(state, "marks", marks, parts + 1);
}

void BM_DividerRebuild(benchmark::State& state)
{
  Fixture& f = fixture();
  const OdDbObjectId id = f.divider(int(state.range(0)));
  int marks = 0;
  for (auto _ : state)
  {
    kvnDbHelpEntityDeviderPtr d = id.safeOpenObject(OdDb::kForWrite);
    d->rebuild();
    benchmark::DoNotOptimize(marks = d->numEntities());
  }
  marksChecked(state, marks, state.range(0));
  kvnBenchExpect(state, "marks of the plain call", f.plainMarks(int(state.range(0))), marks);
  OdDbObjectPtr(id.safeOpenObject(OdDb::kForWrite))->erase();
}

void BM_DividerPlainLoop(benchmark::State& state)
{
  Fixture& f = fixture();
  size_t segments = 0;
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
    benchmark::DoNotOptimize(segments = made.size());
  }
  marksChecked(state, (long long)segments, state.range(0));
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
  // The divider answered the last change: its middle mark sits on the
  // spline as it is now.
  kvnDbHelpEntityDeviderPtr d = id.safeOpenObject();
  marksChecked(state, d->numEntities(), 100);
  OdDbEntityPtr middle = d->entityAt(50);
  OdGeExtents3d box;
  OdGePoint3d onCurve(1e300, 0, 0);
  if (!middle.isNull() && middle->getGeomExtents(box) == eOk)
    OdDbCurvePtr(f.spline.safeOpenObject())->getClosestPointTo(box.center(), onCurve);
  kvnBenchCheck(state, onCurve.distanceTo(box.center()) < 0.05, "the middle mark is not on the changed spline");
  d.release();
  OdDbObjectPtr(id.safeOpenObject(OdDb::kForWrite))->erase();
}

} // namespace

BENCHMARK(BM_DividerRebuild)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DividerPlainLoop)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveModifications)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
