// The editable spline's hot paths against their peers, in one run:
//   the creation tracker's update and a grip move against the bare crossing
//   test on the same NURBS data, segment labels against one pass of span
//   lengths, the extents refresh against a bare Open CASCADE box, point
//   welding against std::unordered_map over quantised integer triples.
#include "OdDbSplineGripPointsPE.h"
#include "kvnDbVersion.h"
#include "kvnDbXSpline.h"
#include "kvnDbOcInteropCurve.h"
#include "kvnOCSplineNurbs.h"
#include "kvnOCTools.h"
#include "kvnSplineTrackers.h"

#include "OdDbServicesTestUtils.h"

#include "OdGeKnotVector.h"
#include "OdGeNurbCurve3d.h"
#include "OdGiRecorder.h"
#include "OdRxClass.h"

#include <BRepBndLib.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Edge.hxx>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <tuple>
#include <unordered_map>

#include "kvnBenchCheck.h"

namespace
{
  typedef kvnOdDbSplineStaticEx Ex;

  // The run time and the spline class for the whole run.
  struct Runtime
  {
    Runtime()
    {
      scope.reset(new OdDbRuntimeScope);
      kvnDbXSpline::rxInit();
      OdDbPBSplineGripAppData::rxInit();
      kvnDbOcInteropCurve::rxInit();
    }
    std::unique_ptr<OdDbRuntimeScope> scope;
  };
  Runtime& runtime()
  {
    static Runtime r;
    return r;
  }

  // Passing points on a wobbly open arc, as a surveyed outline would give.
  kvnDbXSplinePtr wobblySpline(int n, double radius = 100.0)
  {
    runtime();
    std::mt19937 rng(7);
    // The wobble keeps to the spacing of the points: 5 % at 100 points or
    // fewer, less through more, so that the curve through them does not loop.
    const double amplitude = 0.05 * std::min(1.0, 100.0 / n);
    std::uniform_real_distribution<double> wobble(1.0 - amplitude, 1.0 + amplitude);
    OdGePoint3dArray points;
    for (int i = 0; i < n; ++i)
    {
      const double a = 1.8 * M_PI * i / (n - 1);
      const double r = radius * wobble(rng);
      points.append(OdGePoint3d(r * std::cos(a), r * std::sin(a), 0.0));
    }
    return kvnDbXSpline::fromPassingPoints(points, Ex::Spline);
  }

  class ExposedSpline : public kvnDbXSpline
  {
  public:
    using kvnDbXSpline::computeCurveExtent;
  };

  void BM_BareCrossingTest(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(int(state.range(0)));
    kvnOCSplineNurbs d;
    d.read(s);
    bool crossing = true;
    for (auto _ : state)
      benchmark::DoNotOptimize(
        crossing = kvnOCTools::odIsCurveAutoIntersecting(d.degree, d.rational, d.points, d.knots, d.weights, 1e-6));
    // The open arc of 324 degrees does not cross itself.
    kvnBenchCheck(state, !d.points.empty() && !crossing, "the arc was found crossing itself");
  }
  BENCHMARK(BM_BareCrossingTest)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

  void BM_CreationTrackerUpdate(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(int(state.range(0)));
    OdGePoint3d end;
    s->getEndPoint(end);
    OdStaticRxObject<kvnSplineCreationTracker> tracker(s.get(), false, nullptr);
    int k = 0;
    bool moved = false;
    for (auto _ : state)
    {
      // The update of one cursor position (setValue without the view check).
      benchmark::DoNotOptimize(moved = tracker.moveTrailingEnd(end + OdGeVector3d(0.01 * (k++ % 7), 0.0, 0.0)));
    }
    // The spline ends where the last update put its trailing end.
    OdGePoint3d now;
    s->getEndPoint(now);
    kvnBenchCheck(state, moved, "the trailing end did not move");
    kvnBenchCheck(state, now.distanceTo(end + OdGeVector3d(0.01 * ((k - 1) % 7), 0.0, 0.0)) < 1e-9,
                  "the spline does not end at the last cursor position");
  }
  BENCHMARK(BM_CreationTrackerUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

  // The place of the spline's grip at index, as a user sees it.
  OdGePoint3d gripPoint(const kvnDbXSplinePtr& s, unsigned index)
  {
    OdDbGripDataPtrArray grips;
    s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0);
    const OdGePoint3d p = index < grips.size() ? grips[index]->gripPoint() : OdGePoint3d(1e300, 0, 0);
    for (OdDbGripDataPtr& g : grips)
      kvnSplineGripStatus(g.get(), nullptr, OdDbGripOperations::kGripEnd);
    return p;
  }

  void BM_GripMove(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(int(state.range(0)));
    OdDbGripDataPtrArray grips;
    s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0);
    OdDbVoidPtrArray one;
    one.append(grips[grips.size() / 2]->appData());
    const OdGePoint3d before = gripPoint(s, grips.size() / 2);
    double sign = 1.0;
    for (auto _ : state)
    {
      s->moveGripPointsAt(one, OdGeVector3d(0.01 * sign, 0.0, 0.0), 0);
      sign = -sign;
    }
    // The moves go right and left in turn: after an odd count the grip is
    // 0.01 to the right, else back where it was.
    const OdGePoint3d after = gripPoint(s, grips.size() / 2);
    const OdGePoint3d expected = before + OdGeVector3d(sign < 0 ? 0.01 : 0.0, 0.0, 0.0);
    kvnBenchCheck(state, after.distanceTo(expected) < 1e-9, "the grip is not where the moves took it");
    for (OdDbGripDataPtr& g : grips)
      kvnSplineGripStatus(g.get(), nullptr, OdDbGripOperations::kGripEnd);
  }
  BENCHMARK(BM_GripMove)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

  void BM_SegmentLabels(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(50, 2000.0);
    OdGiRecorder recorder;
    long long round = 0;
    int texts = 0;
    for (auto _ : state)
    {
      s->drawSegmentDistances(&recorder.viewportDraw());
      if (++round == (long long)state.max_iterations)
      {
        state.PauseTiming();
        for (const OdGiRecord& record : recorder.recording().records())
          texts += record.kind == OdGiRecord::kText;
        state.ResumeTiming();
      }
      recorder.startNext();
    }
    kvnBenchCheck(state, texts > 0, "the last round drew no labels");
  }
  BENCHMARK(BM_SegmentLabels)->Unit(benchmark::kMicrosecond);

  void BM_SpanLengthsInOnePass(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(50, 2000.0);
    kvnOCSplineNurbs d;
    d.read(s);
    double total = 0.0;
    for (auto _ : state)
    {
      const GeomAdaptor_Curve curve(kvnOCTools::ocConvertCurve(s.get(), false));
      total = 0.0;
      for (int i = 1; i < 50; ++i)
        total += GCPnts_AbscissaPoint::Length(curve, i == 1 ? 0.0 : d.knots[3 * (i - 1) + 1], d.knots[3 * i + 1]);
      benchmark::DoNotOptimize(total);
    }
    // The spans add up to the spline's length.
    double endParam = 0.0, length = 0.0;
    s->getEndParam(endParam);
    s->getDistAtParam(endParam, length);
    kvnBenchCheck(state, length > 1e4 && std::fabs(total - length) < 1e-6 * length,
                  "the spans measure " + std::to_string(total) + " for " + std::to_string(length));
  }
  BENCHMARK(BM_SpanLengthsInOnePass)->Unit(benchmark::kMicrosecond);

  // The wobbly arc of radius 100 (within 5 %) from 0 to 324 degrees: its box
  // reaches about 100 to the right, above, to the left and below.
  void arcExtentsChecked(benchmark::State& state, const OdGePoint3d& lo, const OdGePoint3d& hi)
  {
    auto near = [](double v, double r) { return std::fabs(v) > 0.9 * r && std::fabs(v) < 1.1 * r; };
    kvnBenchCheck(state, near(lo.x, 100.0) && near(lo.y, 100.0) && near(hi.x, 100.0) && near(hi.y, 100.0) && lo.x < 0
                           && lo.y < 0 && std::fabs(lo.z) < 1e-6 && std::fabs(hi.z) < 1e-6,
                  "the box is not the arc's");
  }

  void BM_ExtentsRefresh(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(1000);
    ExposedSpline* exposed = static_cast<ExposedSpline*>(s.get());
    for (auto _ : state)
      benchmark::DoNotOptimize(exposed->computeCurveExtent(true));
    const OdGeExtents3d extents = s->curveExtent();
    kvnBenchCheck(state, s->isCurveExtentValid(), "the extents were not computed");
    arcExtentsChecked(state, extents.minPoint(), extents.maxPoint());
  }
  BENCHMARK(BM_ExtentsRefresh)->Unit(benchmark::kMicrosecond);

  void BM_BareBoxOfPrebuiltEdge(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(1000);
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(kvnOCTools::ocConvertCurve(s.get(), false)).Edge();
    gp_Pnt lo, hi;
    for (auto _ : state)
    {
      Bnd_Box box;
      BRepBndLib::Add(edge, box, true);
      benchmark::DoNotOptimize(lo = box.CornerMin());
      hi = box.CornerMax();
    }
    arcExtentsChecked(state, OdGePoint3d(lo.X(), lo.Y(), lo.Z()), OdGePoint3d(hi.X(), hi.Y(), hi.Z()));
  }
  BENCHMARK(BM_BareBoxOfPrebuiltEdge)->Unit(benchmark::kMicrosecond);

  // A 1 km half circle as an interop curve.
  kvnDbOcInteropCurvePtr kilometreCurve()
  {
    runtime();
    const gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1000.0 / M_PI);
    kvnDbOcInteropCurvePtr c = kvnDbOcInteropCurve::createObject();
    c->ocGeCurveAdapter().setFromOcCurve(BRepBuilderAPI_MakeEdge(circle, 0.0, M_PI).Edge());
    return c;
  }

  // Two deflections far enough apart that each asks for a new sampling.
  const double kFine[2] = {0.001, 0.0014};

  // The samples of the half circle, every one on it, from one end to the
  // other, and as many as the peer's when given.
  template <class Points>
  void samplesChecked(benchmark::State& state, const Points& points, long long peer)
  {
    const double radius = 1000.0 / M_PI;
    bool onCircle = points.size() > 100;
    for (const auto& p : points)
      onCircle = onCircle && std::fabs(std::hypot(p.x, p.y) - radius) < 1e-6 && std::fabs(p.z) < 1e-9;
    kvnBenchCheck(state, onCircle, "the samples are not on the half circle");
    if (!onCircle)
      return;
    kvnBenchCheck(state, std::fabs(points[0].x - radius) < 1e-6 && std::fabs(points[points.size() - 1].x + radius) < 1e-6,
                  "the samples do not run from one end to the other");
    if (peer >= 0)
      kvnBenchExpect(state, "samples", (long long)points.size(), peer);
  }

  void BM_InteropSampling(benchmark::State& state)
  {
    kvnDbOcInteropCurvePtr c = kilometreCurve();
    int k = 0;
    for (auto _ : state)
      c->refreshCache(kFine[k++ & 1]);
    state.counters["points"] = double(c->cachedPoints().size());
    // As many as the bare sampling gives at the last deflection.
    GCPnts_QuasiUniformDeflection sampler(*c->ocGeCurveAdapter().ocAdaptor(), kFine[(k - 1) & 1], GeomAbs_C0);
    samplesChecked(state, c->cachedPoints(), sampler.NbPoints());
  }
  BENCHMARK(BM_InteropSampling)->Unit(benchmark::kMillisecond);

  void BM_BareQuasiUniformDeflection(benchmark::State& state)
  {
    kvnDbOcInteropCurvePtr c = kilometreCurve();
    const Adaptor3d_Curve& adaptor = *c->ocGeCurveAdapter().ocAdaptor();
    int k = 0;
    std::vector<OdGePoint3d> last;
    for (auto _ : state)
    {
      GCPnts_QuasiUniformDeflection sampler(adaptor, kFine[k++ & 1], GeomAbs_C0);
      std::vector<gp_Pnt> points;
      points.reserve(sampler.NbPoints());
      for (Standard_Integer i = 1; i <= sampler.NbPoints(); ++i)
        points.push_back(sampler.Value(i));
      benchmark::DoNotOptimize(points.data());
      if (state.max_iterations == (benchmark::IterationCount)k)
      {
        state.PauseTiming();
        for (const gp_Pnt& p : points)
          last.emplace_back(p.X(), p.Y(), p.Z());
        state.ResumeTiming();
      }
    }
    samplesChecked(state, last, -1);
  }
  BENCHMARK(BM_BareQuasiUniformDeflection)->Unit(benchmark::kMillisecond);

  void BM_InteropRedrawWithValidCache(benchmark::State& state)
  {
    kvnDbOcInteropCurvePtr c = kilometreCurve();
    c->refreshCache(kFine[0]);
    const OdGePoint3dArray first = c->cachedPoints();
    for (auto _ : state)
      c->refreshCache(kFine[0]);
    samplesChecked(state, c->cachedPoints(), (long long)first.size());
  }
  BENCHMARK(BM_InteropRedrawWithValidCache)->Unit(benchmark::kMicrosecond);

  std::vector<OdGePoint3d> meshPoints(int n)
  {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> grid(0, 999);
    std::vector<OdGePoint3d> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i)
      points.push_back(OdGePoint3d(grid(rng) * 0.1, grid(rng) * 0.1, grid(rng) * 0.01));
    return points;
  }

  // The distinct points among the mesh points, each a multiple of 0.1 or
  // 0.01 on a grid of 1000 steps a side.
  long long distinctPoints(const std::vector<OdGePoint3d>& points)
  {
    std::vector<long long> keys;
    keys.reserve(points.size());
    for (const OdGePoint3d& p : points)
      keys.push_back((std::llround(p.x * 10) * 1000 + std::llround(p.y * 10)) * 1000 + std::llround(p.z * 100));
    std::sort(keys.begin(), keys.end());
    return (long long)(std::unique(keys.begin(), keys.end()) - keys.begin());
  }

  void BM_WeldWithPointKey(benchmark::State& state)
  {
    const std::vector<OdGePoint3d> points = meshPoints(int(state.range(0)));
    size_t welded = 0;
    for (auto _ : state)
    {
      std::unordered_map<kvnWeldKey, OdUInt32, kvnWeldKeyHash> map;
      map.reserve(points.size());
      for (const OdGePoint3d& p : points)
        map.emplace(kvnWeldKey(p, 1e-6), OdUInt32(map.size()));
      benchmark::DoNotOptimize(welded = map.size());
    }
    kvnBenchExpect(state, "welded points", (long long)welded, distinctPoints(points));
  }
  BENCHMARK(BM_WeldWithPointKey)->Arg(1000000)->Unit(benchmark::kMillisecond);

  struct TripleHash
  {
    size_t operator()(const std::tuple<long long, long long, long long>& t) const
    {
      const size_t a = std::hash<long long>()(std::get<0>(t));
      const size_t b = std::hash<long long>()(std::get<1>(t));
      const size_t c = std::hash<long long>()(std::get<2>(t));
      return a ^ (b * 0x9e3779b97f4a7c15ull) ^ (c * 0xc2b2ae3d27d4eb4full);
    }
  };

  void BM_WeldWithIntegerTriples(benchmark::State& state)
  {
    const std::vector<OdGePoint3d> points = meshPoints(int(state.range(0)));
    size_t welded = 0;
    for (auto _ : state)
    {
      std::unordered_map<std::tuple<long long, long long, long long>, OdUInt32, TripleHash> map;
      map.reserve(points.size());
      for (const OdGePoint3d& p : points)
        map.emplace(std::make_tuple(std::llround(p.x / 1e-6), std::llround(p.y / 1e-6), std::llround(p.z / 1e-6)),
                    OdUInt32(map.size()));
      benchmark::DoNotOptimize(welded = map.size());
    }
    kvnBenchExpect(state, "welded points", (long long)welded, distinctPoints(points));
  }
  BENCHMARK(BM_WeldWithIntegerTriples)->Arg(1000000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
