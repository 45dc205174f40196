// The copies of "copy": cloneByTransforms of 1,000 lines by 100 offsets in
// one transaction, next to a plain loop that clones, appends and transforms
// the same lines (no terrain service in either); and one frame of the copy
// preview (a cursor update and a draw) of 100,000 selected lines under 100
// offsets with the preview limit, next to the same frame without it. The
// frames draw into a counting draw that takes every point through the model
// transform, as a view's recording would, without keeping 10^7 images.
#include "kvnEditRoutines.h"
#include "kvnEditTrackers.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include "kvnBenchPlainDrawing.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "kvnBenchCheck.h"

namespace {

using namespace kvn::drafttools;

const int kCloned = 1000, kOffsets = 100, kPreviewed = 100000;

// Counts the points drawn; each goes through the model transforms in force.
class CountingDraw : public OdStaticRxObject<OdGiWorldDraw>
{
public:
  mutable OdUInt64 points = 0;
  mutable OdGePoint3d last;

  OdGiGeometry& rawGeometry() const override { return m_geometry; }
  OdGiWorldGeometry& geometry() const override { return m_geometry; }
  OdGiSubEntityTraits& subEntityTraits() const override { return m_traits; }
  OdGiRegenType regenType() const override { return kOdGiStandardDisplay; }
  bool regenAbort() const override { return false; }
  bool isDragging() const override { return true; }
  OdGiContext* context() const override { return nullptr; }
  OdUInt32 numberOfIsolines() const override { return 4; }
  double deviation(const OdGiDeviationType, const OdGePoint3d&) const override { return 0.0; }

private:
  class Geometry : public OdStaticRxObject<OdGiWorldGeometry>
  {
  public:
    CountingDraw* m_owner = nullptr;
    std::vector<OdGeMatrix3d> m_stack{OdGeMatrix3d::kIdentity};
    void take(OdInt32 n, const OdGePoint3d* p)
    {
      for (OdInt32 i = 0; i < n; ++i)
        m_owner->last = m_stack.back() * p[i];
      m_owner->points += OdUInt64(n);
    }
    void circle(const OdGePoint3d& c, double, const OdGeVector3d&) override { take(1, &c); }
    void circle(const OdGePoint3d& a, const OdGePoint3d&, const OdGePoint3d&) override { take(1, &a); }
    void circularArc(const OdGePoint3d& c, double, const OdGeVector3d&, const OdGeVector3d&, double,
                     OdGiArcType) override
    {
      take(1, &c);
    }
    void circularArc(const OdGePoint3d& a, const OdGePoint3d&, const OdGePoint3d&, OdGiArcType) override
    {
      take(1, &a);
    }
    void polyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d*, OdGsMarker) override { take(n, p); }
    void polygon(OdInt32 n, const OdGePoint3d* p) override { take(n, p); }
    void pline(const OdGiPolyline&, OdUInt32, OdUInt32) override {}
    void mesh(OdInt32 r, OdInt32 c, const OdGePoint3d* p, const OdGiEdgeData*, const OdGiFaceData*,
              const OdGiVertexData*) override
    {
      take(r * c, p);
    }
    void shell(OdInt32 n, const OdGePoint3d* p, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
               const OdGiVertexData*) override
    {
      take(n, p);
    }
    void text(const OdGePoint3d& p, const OdGeVector3d&, const OdGeVector3d&, double, double, double,
              const OdString&) override
    {
      take(1, &p);
    }
    void text(const OdGePoint3d& p, const OdGeVector3d&, const OdGeVector3d&, const OdChar*, OdInt32, bool,
              const OdGiTextStyle*) override
    {
      take(1, &p);
    }
    void shape(const OdGePoint3d& p, const OdGeVector3d&, const OdGeVector3d&, int, const OdGiTextStyle*) override
    {
      take(1, &p);
    }
    void xline(const OdGePoint3d& a, const OdGePoint3d&) override { take(1, &a); }
    void ray(const OdGePoint3d& a, const OdGePoint3d&) override { take(1, &a); }
    void nurbs(const OdGeNurbCurve3d&) override {}
    void ellipArc(const OdGeEllipArc3d&, const OdGePoint3d*, OdGiArcType) override {}
    void worldLine(const OdGePoint3d p[2]) override { take(2, p); }
    void draw(const OdGiDrawable* pDrawable) override
    {
      if (pDrawable)
        pDrawable->worldDraw(m_owner);
    }
    void pushModelTransform(const OdGeMatrix3d& m) override { m_stack.push_back(m_stack.back() * m); }
    void pushModelTransform(const OdGeVector3d&) override { m_stack.push_back(m_stack.back()); }
    void popModelTransform() override { m_stack.pop_back(); }
    OdGeMatrix3d getModelToWorldTransform() const override { return m_stack.back(); }
    OdGeMatrix3d getWorldToModelTransform() const override { return m_stack.back().inverse(); }
    void pushClipBoundary(OdGiClipBoundary*) override {}
    void popClipBoundary() override {}
    void setExtents(const OdGePoint3d*) override {}
  };
  mutable Geometry m_geometry;
  mutable OdStaticRxObject<OdGiTraitsDataTraits> m_traits;

public:
  CountingDraw() { m_geometry.m_owner = this; }
};

struct Fixture : kvnBenchPlainDrawing
{
  OdDbSelectionSetPtr cloned, previewed;
  OdArray<OdGeMatrix3d> offsets;

  Fixture()
  {
    cloned = OdDbSelectionSet::createObject(pDb);
    previewed = OdDbSelectionSet::createObject(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kPreviewed; ++i)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setDatabaseDefaults(pDb);
      line->setStartPoint(OdGePoint3d(i % 1000, i / 1000, 0));
      line->setEndPoint(OdGePoint3d(i % 1000 + 0.5, i / 1000, 0));
      const OdDbObjectId id = space->appendOdDbEntity(line);
      previewed->append(id);
      if (i < kCloned)
        cloned->append(id);
    }
    for (int k = 1; k <= kOffsets; ++k)
      offsets.append(OdGeMatrix3d::translation(OdGeVector3d(0, 0, k)));
  }
};

Fixture& fixture()
{
  static Fixture s_fixture;
  return s_fixture;
}

// Model space's entities, and the sum of their heights (the clones', as
// the originals lie at 0), outside the timing.
void countSpace(OdDbDatabase* pDb, long long& entities, double& heights)
{
  entities = 0;
  heights = 0;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    ++entities;
    OdDbLinePtr line = OdDbLine::cast(it->entity());
    if (!line.isNull())
      heights += line->startPoint().z + line->endPoint().z;
  }
}

// A clone of each line under each offset, raised by it: the clones' heights
// add up to 2 x 1000 x (1 + ... + 100). Each round clones inside a
// transaction that is aborted after the count.
template <class Clone>
void clonesTimed(benchmark::State& state, Clone clone)
{
  Fixture& f = fixture();
  long long entities = 0;
  double heights = 0;
  for (auto _ : state)
  {
    f.pDb->startTransaction();
    clone(f);
    state.PauseTiming();
    countSpace(f.pDb, entities, heights);
    f.pDb->abortTransaction();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCloned * kOffsets);
  kvnBenchExpect(state, "entities with the clones", entities, kPreviewed + kCloned * kOffsets);
  kvnBenchCheck(state, heights == 2.0 * kCloned * (kOffsets * (kOffsets + 1) / 2), "the clones are not raised by the offsets");
}

void BM_CloneByTransforms(benchmark::State& state)
{
  clonesTimed(state, [&state](Fixture& f) {
    if (!cloneByTransforms(f.cloned, f.offsets, f.pDb))
      state.SkipWithError("the clones were not made");
  });
}

void BM_CloneByTransformsPlainLoop(benchmark::State& state)
{
  clonesTimed(state, [](Fixture& f) {
    OdDbBlockTableRecordPtr space = f.pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (const OdDbObjectId& id : f.cloned->objectIdArray())
    {
      OdDbEntityPtr source = id.safeOpenObject();
      for (const OdGeMatrix3d& matrix : f.offsets)
      {
        OdDbEntityPtr clone = OdDbEntity::cast(source->clone());
        space->appendOdDbEntity(clone);
        clone->transformBy(matrix);
      }
    }
  });
}

void copyFrame(benchmark::State& state, unsigned limit)
{
  Fixture& f = fixture();
  const OdGePoint3d base = OdGePoint3d::kOrigin;
  OdArray<OdGeMatrix3d> offsets;
  CopyOptions options;
  options.doCopyBy = 1;
  options.copiesCount = kOffsets;
  copy::CopyPointTracker tracker(f.previewed, &base, &offsets, &options);
  tracker.setPreviewLimit(limit);
  CountingDraw draw;
  double x = 1.0;
  for (auto _ : state)
  {
    tracker.setValue(OdGePoint3d(x, 1.0, 0.0));
    x += 0.001;
    tracker.drawable()->worldDraw(&draw);
  }
  state.counters["points"] = double(draw.points) / double(state.iterations());
  // Each frame draws the tracker's own line (two points), then both ends of
  // every line the sample shows under each copy, the last copy 100 times the
  // cursor's offset away; without the limit the sample is every line.
  const PreviewSample sample = previewSample(kPreviewed, kOffsets, limit);
  if (limit == 0xFFFFFFFFu)
    kvnBenchExpect(state, "lines previewed", sample.count, kPreviewed);
  kvnBenchExpect(state, "points drawn", (long long)draw.points,
                 (long long)state.iterations() * (2 + 2 * sample.count * kOffsets));
  const int lastLine = int((sample.count - 1) * sample.step);
  const OdGePoint3d lastEnd(lastLine % 1000 + 0.5 + kOffsets * (x - 0.001), lastLine / 1000 + kOffsets * 1.0, 0.0);
  kvnBenchCheck(state, draw.last.distanceTo(lastEnd) < 1e-6, "the last copy is not at the cursor's offset");
}

void BM_CopyFrameLimited(benchmark::State& state) { copyFrame(state, selectionPreviewLimit()); }
void BM_CopyFrameUnlimited(benchmark::State& state) { copyFrame(state, 0xFFFFFFFFu); }

} // namespace

BENCHMARK(BM_CloneByTransforms)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CloneByTransformsPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyFrameLimited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFrameUnlimited)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
