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

#include <cmath>
#include <memory>
#include <random>
#include <tuple>
#include <unordered_map>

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
    std::uniform_real_distribution<double> wobble(0.95, 1.05);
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
    for (auto _ : state)
      benchmark::DoNotOptimize(
        kvnOCTools::odIsCurveAutoIntersecting(d.degree, d.rational, d.points, d.knots, d.weights, 1e-6));
  }
  BENCHMARK(BM_BareCrossingTest)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

  void BM_CreationTrackerUpdate(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(int(state.range(0)));
    OdGePoint3d end;
    s->getEndPoint(end);
    OdStaticRxObject<kvnSplineCreationTracker> tracker(s.get(), false, nullptr);
    int k = 0;
    for (auto _ : state)
    {
      // The update of one cursor position (setValue without the view check).
      benchmark::DoNotOptimize(tracker.moveTrailingEnd(end + OdGeVector3d(0.01 * (k++ % 7), 0.0, 0.0)));
    }
  }
  BENCHMARK(BM_CreationTrackerUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

  void BM_GripMove(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(int(state.range(0)));
    OdDbGripDataPtrArray grips;
    s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0);
    OdDbVoidPtrArray one;
    one.append(grips[grips.size() / 2]->appData());
    double sign = 1.0;
    for (auto _ : state)
    {
      s->moveGripPointsAt(one, OdGeVector3d(0.01 * sign, 0.0, 0.0), 0);
      sign = -sign;
    }
    for (OdDbGripDataPtr& g : grips)
      kvnSplineGripStatus(g.get(), nullptr, OdDbGripOperations::kGripEnd);
  }
  BENCHMARK(BM_GripMove)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

  void BM_SegmentLabels(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(50, 2000.0);
    OdGiRecorder recorder;
    for (auto _ : state)
    {
      s->drawSegmentDistances(&recorder.viewportDraw());
      recorder.startNext();
    }
  }
  BENCHMARK(BM_SegmentLabels)->Unit(benchmark::kMicrosecond);

  void BM_SpanLengthsInOnePass(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(50, 2000.0);
    kvnOCSplineNurbs d;
    d.read(s);
    for (auto _ : state)
    {
      const GeomAdaptor_Curve curve(kvnOCTools::ocConvertCurve(s.get(), false));
      double total = 0.0;
      for (int i = 1; i < 50; ++i)
        total += GCPnts_AbscissaPoint::Length(curve, i == 1 ? 0.0 : d.knots[3 * (i - 1) + 1], d.knots[3 * i + 1]);
      benchmark::DoNotOptimize(total);
    }
  }
  BENCHMARK(BM_SpanLengthsInOnePass)->Unit(benchmark::kMicrosecond);

  void BM_ExtentsRefresh(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(1000);
    ExposedSpline* exposed = static_cast<ExposedSpline*>(s.get());
    for (auto _ : state)
      benchmark::DoNotOptimize(exposed->computeCurveExtent(true));
  }
  BENCHMARK(BM_ExtentsRefresh)->Unit(benchmark::kMicrosecond);

  void BM_BareBoxOfPrebuiltEdge(benchmark::State& state)
  {
    kvnDbXSplinePtr s = wobblySpline(1000);
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(kvnOCTools::ocConvertCurve(s.get(), false)).Edge();
    for (auto _ : state)
    {
      Bnd_Box box;
      BRepBndLib::Add(edge, box, true);
      benchmark::DoNotOptimize(box.CornerMin());
    }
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

  void BM_InteropSampling(benchmark::State& state)
  {
    kvnDbOcInteropCurvePtr c = kilometreCurve();
    int k = 0;
    for (auto _ : state)
      c->refreshCache(kFine[k++ & 1]);
    state.counters["points"] = double(c->cachedPoints().size());
  }
  BENCHMARK(BM_InteropSampling)->Unit(benchmark::kMillisecond);

  void BM_BareQuasiUniformDeflection(benchmark::State& state)
  {
    kvnDbOcInteropCurvePtr c = kilometreCurve();
    const Adaptor3d_Curve& adaptor = *c->ocGeCurveAdapter().ocAdaptor();
    int k = 0;
    for (auto _ : state)
    {
      GCPnts_QuasiUniformDeflection sampler(adaptor, kFine[k++ & 1], GeomAbs_C0);
      std::vector<gp_Pnt> points;
      points.reserve(sampler.NbPoints());
      for (Standard_Integer i = 1; i <= sampler.NbPoints(); ++i)
        points.push_back(sampler.Value(i));
      benchmark::DoNotOptimize(points.data());
    }
  }
  BENCHMARK(BM_BareQuasiUniformDeflection)->Unit(benchmark::kMillisecond);

  void BM_InteropRedrawWithValidCache(benchmark::State& state)
  {
    kvnDbOcInteropCurvePtr c = kilometreCurve();
    c->refreshCache(kFine[0]);
    for (auto _ : state)
      c->refreshCache(kFine[0]);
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

  void BM_WeldWithPointKey(benchmark::State& state)
  {
    const std::vector<OdGePoint3d> points = meshPoints(int(state.range(0)));
    for (auto _ : state)
    {
      std::unordered_map<kvnWeldKey, OdUInt32, kvnWeldKeyHash> map;
      map.reserve(points.size());
      for (const OdGePoint3d& p : points)
        map.emplace(kvnWeldKey(p, 1e-6), OdUInt32(map.size()));
      benchmark::DoNotOptimize(map.size());
    }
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
    for (auto _ : state)
    {
      std::unordered_map<std::tuple<long long, long long, long long>, OdUInt32, TripleHash> map;
      map.reserve(points.size());
      for (const OdGePoint3d& p : points)
        map.emplace(std::make_tuple(std::llround(p.x / 1e-6), std::llround(p.y / 1e-6), std::llround(p.z / 1e-6)),
                    OdUInt32(map.size()));
      benchmark::DoNotOptimize(map.size());
    }
  }
  BENCHMARK(BM_WeldWithIntegerTriples)->Arg(1000000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
