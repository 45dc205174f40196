// The geometry bridge's hot loops against their peers, in one run:
//   crossing tests against the sampling alone, booleans against Clipper,
//   fixPolyline against a two-pointer compaction, sortConnectedCurves against
//   ShapeAnalysis_FreeBounds::ConnectEdgesToWires, ocArrayCopy against std::copy.
#include "kvnOCTools.h"

#include "OdGeLineSeg3d.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepGProp.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI.hxx>
#include <gp_Pln.hxx>
#include <GProp_GProps.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
  // A smooth random closed or open curve through n points on a wobbly circle.
  opencascade::handle<Geom_BSplineCurve> randomSpline(int n, bool closed, unsigned seed)
  {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> wobble(0.9, 1.1);
    OdGePoint3dArray controls;
    const int m = closed ? n + 1 : n;
    for (int i = 0; i < m; ++i)
    {
      const double a = 2.0 * M_PI * (i % n) / n * (closed ? 1.0 : 0.9);
      const double r = 100.0 * (i == n ? 1.0 : wobble(rng));
      controls.append(OdGePoint3d(r * std::cos(a), r * std::sin(a), 0.0));
    }
    if (closed)
      controls.last() = controls.first();
    OdGeDoubleArray knots;
    for (int i = 0; i < 4; ++i)
      knots.append(0.0);
    for (int i = 1; i < m - 3; ++i)
      knots.append(i);
    for (int i = 0; i < 4; ++i)
      knots.append(m - 3);
    return kvnOCTools::ocConvertCurve(3, false, controls, OdGeDoubleArray(), knots, false);
  }

  void BM_SelfCrossing(benchmark::State& state)
  {
    const auto curve = randomSpline(int(state.range(0)), state.range(1) != 0, 3);
    for (auto _ : state)
      benchmark::DoNotOptimize(kvnOCTools::ocIsCurveAutoIntersecting(curve, 1e-9));
  }
  BENCHMARK(BM_SelfCrossing)->ArgsProduct({ { 10, 100, 1000, 5000 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

  void BM_SamplingOnly(benchmark::State& state)
  {
    const auto curve = randomSpline(int(state.range(0)), state.range(1) != 0, 3);
    for (auto _ : state)
    {
      const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(curve, true, 0.08726646259971647);
      OdGePoint3dArray pts;
      kvnOCTools::ocWireToPolyline(wire, pts, true, 1e-10);
      benchmark::DoNotOptimize(pts.size());
    }
  }
  BENCHMARK(BM_SamplingOnly)->ArgsProduct({ { 10, 100, 1000, 5000 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

  // Open CASCADE's own self-intersection of the curve's plan, for reference.
  void BM_OccSelfIntersection2d(benchmark::State& state)
  {
    const auto curve = randomSpline(int(state.range(0)), state.range(1) != 0, 3);
    const opencascade::handle<Geom2d_Curve> plan = GeomAPI::To2d(curve, gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
    for (auto _ : state)
    {
      Geom2dAPI_InterCurveCurve inter(plan, 1e-9);
      benchmark::DoNotOptimize(inter.NbPoints());
    }
  }
  BENCHMARK(BM_OccSelfIntersection2d)->ArgsProduct({ { 10, 100, 1000 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

  void BM_PairCrossing(benchmark::State& state)
  {
    const auto a = randomSpline(1000, false, 5), b = randomSpline(1000, false, 6);
    for (auto _ : state)
      benchmark::DoNotOptimize(kvnOCTools::ocIsCurveIntersectingCurve(a, b, 1e-9));
  }
  BENCHMARK(BM_PairCrossing)->Unit(benchmark::kMillisecond);

  std::vector<OdGePoint3d> star(int n, double cx, unsigned seed)
  {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> r(50.0, 100.0);
    std::vector<OdGePoint3d> pts;
    for (int i = 0; i < n; ++i)
    {
      const double a = 2.0 * M_PI * i / n;
      const double rr = (i % 2) ? r(rng) : 100.0;
      pts.push_back(OdGePoint3d(cx + rr * std::cos(a), rr * std::sin(a), 0.0));
    }
    return pts;
  }

  TopoDS_Face faceOf(const std::vector<OdGePoint3d>& pts)
  {
    OdGePoint3dArray a;
    for (const auto& p : pts)
      a.append(p);
    return kvnOCTools::ocMakeFace(a, false);
  }

  double areaOf(const NCollection_List<TopoDS_Shape>& faces)
  {
    double s = 0.0;
    for (const auto& f : faces)
    {
      GProp_GProps props;
      BRepGProp::SurfaceProperties(f, props);
      s += props.Mass();
    }
    return s;
  }

  ClipperLib::Path pathOf(const std::vector<OdGePoint3d>& pts)
  {
    ClipperLib::Path path;
    for (const auto& p : pts)
      path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::llround(p.x * 1e6)), ClipperLib::cInt(std::llround(p.y * 1e6))));
    return path;
  }

  const kvnOCTools::OcBoolOpType kOps[] = { kvnOCTools::kFuse, kvnOCTools::kCut, kvnOCTools::kCommon };
  const ClipperLib::ClipType kClipOps[] = { ClipperLib::ctUnion, ClipperLib::ctDifference, ClipperLib::ctIntersection };

  void BM_BooleanOcc(benchmark::State& state)
  {
    const int n = int(state.range(0));
    const TopoDS_Face a = faceOf(star(n, 0.0, 1)), b = faceOf(star(n, 60.0, 2));
    double area = 0.0;
    for (auto _ : state)
    {
      NCollection_List<TopoDS_Shape> result;
      kvnOCTools::ocMakeFaceOperation(a, b, result, kOps[state.range(1)]);
      area = areaOf(result);
    }
    state.counters["area"] = area;
  }
  BENCHMARK(BM_BooleanOcc)->ArgsProduct({ { 100, 1000, 10000 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

  void BM_BooleanClipper(benchmark::State& state)
  {
    const int n = int(state.range(0));
    const ClipperLib::Path a = pathOf(star(n, 0.0, 1)), b = pathOf(star(n, 60.0, 2));
    double area = 0.0;
    for (auto _ : state)
    {
      ClipperLib::Clipper clipper;
      clipper.AddPath(a, ClipperLib::ptSubject, true);
      clipper.AddPath(b, ClipperLib::ptClip, true);
      ClipperLib::Paths out;
      clipper.Execute(kClipOps[state.range(1)], out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      area = 0.0;
      // Outer rings count positive, holes negative.
      for (const auto& p : out)
        area += ClipperLib::Area(p);
      area = std::fabs(area);
      area /= 1e12;
    }
    state.counters["area"] = area;
  }
  BENCHMARK(BM_BooleanClipper)->ArgsProduct({ { 100, 1000, 10000 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

  OdGePoint3dArray noisyPolyline(int n)
  {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    OdGePoint3dArray pts;
    double x = 0.0, y = 0.0;
    while (int(pts.size()) < n)
    {
      const double r = u(rng);
      if (r < 0.15 && !pts.isEmpty())
        pts.append(pts.last());  // duplicate
      else if (r < 0.3 && pts.size() >= 1)
      {
        x += 0.5;
        pts.append(OdGePoint3d(x, y, 0));  // collinear with the next step along x
        x += 0.5;
        pts.append(OdGePoint3d(x, y, 0));
      }
      else
      {
        x += u(rng);
        y += u(rng) - 0.5;
        pts.append(OdGePoint3d(x, y, 0));
      }
    }
    return pts;
  }

  void BM_FixPolyline(benchmark::State& state)
  {
    const OdGePoint3dArray source = noisyPolyline(int(state.range(0)));
    for (auto _ : state)
    {
      OdGePoint3dArray pts = source;
      kvnOCTools::fixPolyline(pts, true, 1e-6, 0.001);
      benchmark::DoNotOptimize(pts.size());
    }
  }
  BENCHMARK(BM_FixPolyline)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

  // The peer: the same removals as a plain two-pointer compaction.
  void BM_TwoPointer(benchmark::State& state)
  {
    const OdGePoint3dArray source = noisyPolyline(int(state.range(0)));
    for (auto _ : state)
    {
      OdGePoint3dArray pts = source;
      OdGePoint3d* d = pts.asArrayPtr();
      int out = 1;
      for (int i = 1; i < int(pts.size()); ++i)
      {
        const OdGePoint3d p = d[i];
        if (out >= 2 && p.distanceTo(d[out - 1]) <= 0.001)
          --out;
        else if (out >= 2)
        {
          const OdGeVector3d ab = p - d[out - 2];
          const double l2 = ab.lengthSqrd();
          double t = l2 > 0 ? (d[out - 1] - d[out - 2]).dotProduct(ab) / l2 : 0.0;
          t = std::min(1.0, std::max(0.0, t));
          if (d[out - 1].distanceTo(d[out - 2] + ab * t) <= 1e-6)
            --out;
        }
        d[out++] = p;
      }
      pts.resize(out);
      benchmark::DoNotOptimize(pts.size());
    }
  }
  BENCHMARK(BM_TwoPointer)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> chainPieces(int n, int chains)
  {
    std::vector<std::pair<OdGePoint3d, OdGePoint3d>> pieces;
    const int per = n / chains;
    for (int c = 0; c < chains; ++c)
      for (int i = 0; i < per; ++i)
        pieces.push_back({ OdGePoint3d(i, c * 10.0 + (i % 3), 0), OdGePoint3d(i + 1, c * 10.0 + ((i + 1) % 3), 0) });
    std::mt19937 rng(4);
    std::shuffle(pieces.begin(), pieces.end(), rng);
    return pieces;
  }

  void BM_SortConnected(benchmark::State& state)
  {
    OdArray<OdSharedPtr<OdGeCurve3d>> curves;
    for (const auto& p : chainPieces(int(state.range(0)), int(state.range(1))))
      curves.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(p.first, p.second)));
    for (auto _ : state)
      benchmark::DoNotOptimize(kvnOCTools::sortConnectedCurves(curves, false, 1e-6).size());
  }
  BENCHMARK(BM_SortConnected)->ArgsProduct({ { 100, 1000, 10000 }, { 1, 100 } })->Unit(benchmark::kMillisecond);

  void BM_ConnectEdgesToWires(benchmark::State& state)
  {
    opencascade::handle<TopTools_HSequenceOfShape> edges = new TopTools_HSequenceOfShape;
    for (const auto& p : chainPieces(int(state.range(0)), int(state.range(1))))
      edges->Append(TopoDS_Shape(BRepBuilderAPI_MakeEdge(kvnOCTools::ocPtConv(p.first), kvnOCTools::ocPtConv(p.second)).Edge()));
    for (auto _ : state)
    {
      opencascade::handle<TopTools_HSequenceOfShape> wires;
      ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, 1e-6, false, wires);
      benchmark::DoNotOptimize(wires->Length());
    }
  }
  BENCHMARK(BM_ConnectEdgesToWires)->ArgsProduct({ { 100, 1000, 10000 }, { 1, 100 } })->Unit(benchmark::kMillisecond);

  void BM_ArrayCopy(benchmark::State& state)
  {
    OdGePoint3dArray src;
    for (int i = 0; i < state.range(0); ++i)
      src.append(OdGePoint3d(i, -i, 2 * i));
    for (auto _ : state)
    {
      NCollection_Array1<gp_Pnt> dst;
      kvnOCTools::ocArrayCopy(src, &dst, 0, -1);
      benchmark::DoNotOptimize(dst.Length());
    }
  }
  BENCHMARK(BM_ArrayCopy)->RangeMultiplier(10)->Range(10, 1000000);

  void BM_StdCopy(benchmark::State& state)
  {
    OdGePoint3dArray src;
    for (int i = 0; i < state.range(0); ++i)
      src.append(OdGePoint3d(i, -i, 2 * i));
    for (auto _ : state)
    {
      NCollection_Array1<gp_Pnt> dst(1, int(src.size()));
      std::transform(src.begin(), src.end(), &dst.ChangeFirst(),
        [](const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); });
      benchmark::DoNotOptimize(dst.Length());
    }
  }
  BENCHMARK(BM_StdCopy)->RangeMultiplier(10)->Range(10, 1000000);
}

BENCHMARK_MAIN();
