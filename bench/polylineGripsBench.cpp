// The polyline grips on a polyline of 10^5 vertices with straight and arc
// segments: the grip query (grip data) against the stretch query of the same
// vertices, and the move of every second grip against the stretch move of the
// same vertices; the property description of a polyline of 10^4 vertices
// against writing as many rows with plain OdPropContext calls.
#include "OdDbPolylineGripPointsPE.h"
#include "OdDbXmlPropOdDbPolyline.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdPropContext.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "kvnBenchCheck.h"

#include <cmath>
#include <string>

namespace {

// The times a text holds a part.
long long occurrences(const OdString& text, const OdString& part)
{
  // Matches do not overlap, as the search resumes behind the last one: "ab" is found twice in
  // "abab". The part must not be empty, since its length is what moves the search on.
  long long n = 0;
  for (int at = text.find(part); at >= 0; at = text.find(part, at + part.getLength()))
    ++n;
  return n;
}

double xOf(const OdDbPolyline* p, unsigned index)
{
  OdGePoint2d at;
  p->getPointAt(index, at);
  return at.x;
}

// The x a vertex has after the moves of the loop from x0: one step there, one back.
bool movedBy(const OdDbPolyline* p, unsigned index, double x0, const benchmark::State& state)
{
  OdGePoint2d at;
  p->getPointAt(index, at);
  // The move loops flip their sign on every pass, so an odd number of passes ends one step of 1e-6
  // away and an even number back at x0. The tolerance is a thousandth of the step, enough to tell
  // the two apart.
  const double expected = x0 + (state.iterations() % 2 ? 1e-6 : 0.0);
  return std::fabs(at.x - expected) < 1e-9;
}

struct Scene
{
  // Declared first so that it is destroyed last: the database is created with this scope's
  // services.
  std::unique_ptr<OdDbRuntimeScope> runtime;
  OdDbDatabasePtr db;
  OdDbObjectId large, described;
  OdStaticRxObject<OdDbPolylineGripPointsPE> pe;

  Scene()
  {
    runtime.reset(new OdDbRuntimeScope);
    db = odDbCreateDatabase(&runtime->services(), OdDb::kMetric);
    // Without this, the repeated moves could record undo data and add that to their time.
    db->disableUndoRecording(true);
    registerPolylineGripClasses();
    // The checks below rely on these sizes: 100000 vertices with last index 99999, and 10000
    // described rows, which BM_PlainRows writes in its own loop.
    large = add(100000);
    described = add(10000);
  }
  // Undoes the constructor backwards: the classes, then the database, while the runtime member
  // still stands.
  ~Scene()
  {
    unregisterPolylineGripClasses();
    db.release();
  }
  OdDbObjectId add(unsigned n)
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    // A zigzag between y = 0 and y = 0.5 in which every third segment is an arc: vertices 0, 3 and
    // 6 carry the bulge 0.3, the others are straight.
    for (unsigned i = 0; i < n; ++i)
      p->addVertexAt(i, OdGePoint2d(i, (i % 2) * 0.5), i % 3 == 0 ? 0.3 : 0.0, 0.1, 0.2);
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // Both pointers close the objects when add returns, so a benchmark can open the polyline again
    // by its id.
    return ms->appendOdDbEntity(p);
  }
};

Scene& scene()
{
  // Made on first use, which comes before the timed loop of whichever benchmark runs first. All
  // benchmarks share it, so changes to the large polyline carry over to the next one.
  static Scene s;
  return s;
}

void BM_GripPointsData(benchmark::State& state)
{
  OdDbPolylinePtr p = OdDbPolyline::cast(scene().large.safeOpenObject());
  long long shown = 0;
  for (auto _ : state)
  {
    OdDbGripDataPtrArray grips;
    scene().pe.getGripPoints(p, grips, 1.0, 5, OdGeVector3d::kZAxis, 0);
    benchmark::DoNotOptimize(grips.size());
    // Ending each grip is kept out of the measured time. The array itself goes at the end of the
    // pass, after timing has resumed.
    state.PauseTiming();
    shown = grips.size();
    for (OdDbGripDataPtr& g : grips)
      OdDbPolylineGripPointsPE::gripStatus(g.get(), nullptr, OdDbGripOperations::kGripEnd);
    state.ResumeTiming();
  }
  const long long count = OdDbPolylineGripPointsPE::gripCount(p);
  kvnBenchCheck(state, count >= 100000, "the polyline has " + std::to_string(count) + " grips");
  kvnBenchExpect(state, "grips", shown, count);
}
BENCHMARK(BM_GripPointsData)->Unit(benchmark::kMillisecond);

void BM_StretchPoints(benchmark::State& state)
{
  OdDbPolylinePtr p = OdDbPolyline::cast(scene().large.safeOpenObject());
  long long points = 0;
  for (auto _ : state)
  {
    OdGePoint3dArray stretch;
    scene().pe.getStretchPoints(p, stretch);
    benchmark::DoNotOptimize(stretch.size());
    points = stretch.size();
  }
  kvnBenchExpect(state, "stretch points", points, 100000);
}
BENCHMARK(BM_StretchPoints)->Unit(benchmark::kMillisecond);

void BM_MoveEverySecondGrip(benchmark::State& state)
{
  OdDbPolylinePtr p = OdDbPolyline::cast(scene().large.safeOpenObject(OdDb::kForWrite));
  OdIntArray indices;
  const int count = OdDbPolylineGripPointsPE::gripCount(p);
  // Indices 0, 2, 4 and so on, counted in grips and not in vertices.
  for (int g = 0; g < count; g += 2)
    indices.append(g);
  // Alternating steps keep the polyline in place however many passes run.
  double sign = 1.0;
  // Read from the polyline, not assumed to be 0, since an earlier run with an odd number of passes
  // leaves it shifted by 1e-6.
  const double x0 = xOf(p, 0);
  for (auto _ : state)
  {
    scene().pe.moveGripPointsAt(p, indices, OdGeVector3d(1e-6 * sign, 0, 0));
    sign = -sign;
  }
  // The first grip is the first vertex's.
  kvnBenchExpect(state, "vertices", p->numVerts(), 100000);
  kvnBenchCheck(state, movedBy(p, 0, x0, state), "the first vertex was not moved");
}
BENCHMARK(BM_MoveEverySecondGrip)->Unit(benchmark::kMillisecond);

void BM_MoveStretchPoints(benchmark::State& state)
{
  OdDbPolylinePtr p = OdDbPolyline::cast(scene().large.safeOpenObject(OdDb::kForWrite));
  OdIntArray indices;
  // Stretch indices are vertex numbers, so this moves the whole polyline; the check can therefore
  // look at both its ends.
  for (unsigned i = 0; i < p->numVerts(); ++i)
    indices.append(int(i));
  double sign = 1.0;
  const double first = xOf(p, 0), last = xOf(p, 99999);
  for (auto _ : state)
  {
    scene().pe.moveStretchPointsAt(p, indices, OdGeVector3d(1e-6 * sign, 0, 0));
    sign = -sign;
  }
  kvnBenchExpect(state, "vertices", p->numVerts(), 100000);
  kvnBenchCheck(state, movedBy(p, 0, first, state) && movedBy(p, 99999, last, state), "the vertices were not moved");
}
BENCHMARK(BM_MoveStretchPoints)->Unit(benchmark::kMillisecond);

void BM_PolylineDescription(benchmark::State& state)
{
  OdPropBasePtr source = kvnDbPL::OdDbXmlPropOdDbPolyline::create();
  source->setObjectStub(scene().described);
  OdString xml;
  for (auto _ : state)
  {
    // Emptied in each pass so that the count after the loop sees the rows of one pass only.
    xml = OdString();
    source->getPropertyValuesXml(xml);
    benchmark::DoNotOptimize(xml.getLength());
  }
  // Each of the 10^4 rows names the row name in fifteen places, as the plain rows do.
  kvnBenchExpect(state, "row names", occurrences(xml, OD_T("##0PLPointsRow")), 15 * 10000);
}
BENCHMARK(BM_PolylineDescription)->Unit(benchmark::kMillisecond);

// The same rows, cells and attributes, written with fixed texts.
void BM_PlainRows(benchmark::State& state)
{
  OdPropBasePtr source = kvnDbPL::OdDbXmlPropOdDbPolyline::create();
  source->setObjectStub(scene().described);
  // Seven cells a row, so one pass writes 10000 rows and 70000 cells.
  const OdString cells[] = {OD_T("Num"), OD_T("Pt_X.1"), OD_T("Pt_Y.1"), OD_T("PtType.1"),
                            OD_T("Pt_B.1"), OD_T("Pt_SW.1"), OD_T("Pt_EW.1")};
  long long rows = 0;
  for (auto _ : state)
  {
    // The inner block ends all contexts, innermost first, before the buffer's length is read. Each
    // row context likewise ends before the next row begins.
    OdPropContext::Buffer buffer(new OdString);
    {
      OdPropContext root(buffer, source.get(), OD_T("Entity"), OdString(), 0, OD_T("Property"));
      OdPropContext category = root.addCategory(OD_T("##CPLPolylinePoints"));
      OdPropContext grid = category.addProperty(OD_T("Points"), OdString(), OD_T("grid"));
      for (int i = 0; i < 10000; ++i)
      {
        OdPropContext row = grid.addProperty(OD_T("##0PLPointsRow.1"), OdString(), OD_T("row"));
        row.attr(OD_T("SubEntPath"), OD_T("2A1_0_4"));
        for (const OdString& cell : cells)
          row.addProperty(OD_T("##0PLPointsRow.1") + cell, OD_T("1.2345"), OD_T("double"))
              .setVisibleName(OD_T("X"))
              .setEnabled(true)
              .attr(OD_T("SubEntPath"), OD_T("2A1_0_4"));
      }
    }
    benchmark::DoNotOptimize(buffer->getLength());
    // Counting scans the whole text, so it is left out of the time.
    state.PauseTiming();
    rows = occurrences(*buffer, OD_T("##0PLPointsRow"));
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "row names", rows, 15 * 10000);
}
BENCHMARK(BM_PlainRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
