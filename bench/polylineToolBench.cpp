// A scripted polyline of 10^4 vertices added through the polyline tool's
// wrapper (projection onto the drawing plane, one grouped change and a view
// update per vertex), next to a plain loop that adds the same vertices to an
// OdDbPolyline with one undo group per vertex. The wrapper's owner answers
// the widths and updates no view (there is none here).
#include "kvnBenchDbRuntime.h"
#include "kvnPolylineToolFakes.h"
#include "kvnPolylineWrapper.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

namespace {

const int kVertices = 10000;

OdGePoint3d vertex(int i) { return OdGePoint3d(i * 0.5, (i % 7) * 0.25, 0.0); }

OdDbDatabasePtr freshDrawing()
{
  kvnBenchDbRuntime<>();
  return odDbCreateDatabase(nullptr, OdDb::kMetric);
}

void BM_WrapperVertices(benchmark::State& state)
{
  for (auto _ : state)
  {
    state.PauseTiming();
    OdDbDatabasePtr db = freshDrawing();
    FakeViewModel owner;
    state.ResumeTiming();
    PL::kvnPolylineWrapper wrapper(db, OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis), &owner);
    wrapper.start(vertex(0));
    for (int i = 1; i < kVertices; ++i)
      wrapper.addLineVertex(vertex(i));
    if (wrapper.numVerts() != kVertices)
      state.SkipWithError("vertices missing");
    state.PauseTiming();
    wrapper.detach();
    db.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_PlainLoopVertices(benchmark::State& state)
{
  for (auto _ : state)
  {
    state.PauseTiming();
    OdDbDatabasePtr db = freshDrawing();
    state.ResumeTiming();
    db->startUndoRecord();
    OdDbPolylinePtr polyline = OdDbPolyline::createObject();
    {
      OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      space->appendOdDbEntity(polyline);
    }
    polyline->setDatabaseDefaults(db.get(), true);
    polyline->addVertexAt(0, OdGePoint2d(vertex(0).x, vertex(0).y));
    polyline->setWidthsAt(0, 0.001, 0.001);
    polyline->downgradeOpen();
    db->endUndoRecord();
    for (int i = 1; i < kVertices; ++i)
    {
      db->startUndoRecord();
      polyline->upgradeOpen();
      polyline->addVertexAt(unsigned(i), OdGePoint2d(vertex(i).x, vertex(i).y));
      polyline->setWidthsAt(unsigned(i - 1), 0.001, 0.001);
      polyline->downgradeOpen();
      db->endUndoRecord();
    }
    if (int(polyline->numVerts()) != kVertices)
      state.SkipWithError("vertices missing");
    state.PauseTiming();
    polyline.release();
    db.release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(BM_WrapperVertices)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainLoopVertices)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
