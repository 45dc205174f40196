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
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

namespace
{
  // A smooth random closed or open curve through n points on a wobbly circle.
  opencascade::handle<Geom_BSplineCurve> randomSpline(int n, bool closed, unsigned seed)
  {
    // The generator is seeded per call, so equal arguments give the same curve: the three
    // benchmarks that pass seed 3 work on identical geometry and their times can be set side by
    // side.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> wobble(0.9, 1.1);
    OdGePoint3dArray controls;
    // A closed curve takes one control point more than n, which the code below places on top of
    // the first.
    const int m = closed ? n + 1 : n;
    for (int i = 0; i < m; ++i)
    {
      // The modulo brings the extra point of a closed curve back to angle 0. The factor 0.9 leaves
      // an open curve with a gap: for n = 10 its last point stands at 9/10 of 324 degrees, that is
      // 291.6, well short of the start.
      const double a = 2.0 * M_PI * (i % n) / n * (closed ? 1.0 : 0.9);
      // The extra point draws nothing from the generator; its radius of 100 is only a filler,
      // overwritten just below.
      const double r = 100.0 * (i == n ? 1.0 : wobble(rng));
      controls.append(OdGePoint3d(r * std::cos(a), r * std::sin(a), 0.0));
    }
    // The radius of the first point is random, so the end has to be copied from it for the two to
    // coincide exactly.
    if (closed)
      controls.last() = controls.first();
    // A clamped cubic knot vector: four equal knots at each end make the curve start and end on
    // its outer control points, while the inner ones only pull it. The count must be m + 4. For m
    // = 10 that is four zeros, 1 to 6, and four sevens, 14 in all. At least four control points
    // are needed.
    OdGeDoubleArray knots;
    for (int i = 0; i < 4; ++i)
      knots.append(0.0);
    for (int i = 1; i < m - 3; ++i)
      knots.append(i);
    for (int i = 0; i < 4; ++i)
      knots.append(m - 3);
    return kvnOCTools::ocConvertCurve(3, false, controls, OdGeDoubleArray(), knots, false);
  }

  // The first argument is the number of control points, the second is 1 for a closed curve and 0
  // for an open one.
  void BM_SelfCrossing(benchmark::State& state)
  {
    const auto curve = randomSpline(int(state.range(0)), state.range(1) != 0, 3);
    // Starts at the failing answer, so the check passes only on a result written by the loop.
    bool crossing = true;
    for (auto _ : state)
    {
      crossing = kvnOCTools::ocIsCurveAutoIntersecting(curve, 1e-9);
      benchmark::DoNotOptimize(crossing);
    }
    // A wobbly circle, open or closed, never crosses itself.
    kvnBenchCheck(state, !crossing, "the curve was found crossing itself");
  }
  BENCHMARK(BM_SelfCrossing)->ArgsProduct({ { 10, 100, 1000, 5000 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

  // Takes the same arguments and seed as BM_SelfCrossing, so each row here is the sampling share
  // to hold against the row of the same size and closure there.
  void BM_SamplingOnly(benchmark::State& state)
  {
    const auto curve = randomSpline(int(state.range(0)), state.range(1) != 0, 3);
    unsigned sampled = 0;
    for (auto _ : state)
    {
      const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(curve, true, 0.08726646259971647);
      OdGePoint3dArray pts;
      kvnOCTools::ocWireToPolyline(wire, pts, true, 1e-10);
      benchmark::DoNotOptimize(pts.size());
      sampled = pts.size();
    }
    kvnBenchCheck(state, sampled > unsigned(state.range(0)),
                  "the curve of " + std::to_string(state.range(0)) + " points sampled at " + std::to_string(sampled));
  }
  BENCHMARK(BM_SamplingOnly)->ArgsProduct({ { 10, 100, 1000, 5000 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

  // Open CASCADE's own self-intersection of the curve's plan, for reference.
  void BM_OccSelfIntersection2d(benchmark::State& state)
  {
    const auto curve = randomSpline(int(state.range(0)), state.range(1) != 0, 3);
    // The control points all have z = 0, so taking the curve into the XY plane loses nothing of
    // its shape.
    const opencascade::handle<Geom2d_Curve> plan = GeomAPI::To2d(curve, gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
    // A count of -1 cannot come from the intersector and fails the check below, which asks for
    // zero or more.
    int points = -1;
    for (auto _ : state)
    {
      // Given a single curve and a tolerance, this constructor looks for the curve's intersections
      // with itself; the work is done here, and NbPoints only reads the result.
      Geom2dAPI_InterCurveCurve inter(plan, 1e-9);
      benchmark::DoNotOptimize(inter.NbPoints());
      points = inter.NbPoints();
    }
    // No crossing; a closed plan may meet itself where it closes.
    kvnBenchCheck(state, points >= 0 && points <= (state.range(1) ? 1 : 0),
                  "the plan meets itself at " + std::to_string(points) + " points");
  }
  BENCHMARK(BM_OccSelfIntersection2d)->ArgsProduct({ { 10, 100, 1000 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

  void BM_PairCrossing(benchmark::State& state)
  {
    // The different seeds matter: both curves keep their control points between radii 90 and 110
    // at the same angles, and only the separate random radii make them weave through each other.
    const auto a = randomSpline(1000, false, 5), b = randomSpline(1000, false, 6);
    bool crossing = false;
    for (auto _ : state)
    {
      crossing = kvnOCTools::ocIsCurveIntersectingCurve(a, b, 1e-9);
      benchmark::DoNotOptimize(crossing);
    }
    // Two wobbly arcs of the same circle cross.
    kvnBenchCheck(state, crossing, "the two curves were not found crossing");
  }
  BENCHMARK(BM_PairCrossing)->Unit(benchmark::kMillisecond);

  // Even corners lie at radius 100 and odd ones at a random radius from 50 to 100. The angle grows
  // steadily through one turn, so the outline runs counter-clockwise without crossing itself,
  // which the area formulas below depend on. With n = 100 the corners are 3.6 degrees apart.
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

  // An operation may leave several faces, so their areas are added up; for surface properties with
  // no density given, Mass is the area.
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

  // Clipper works on integers, so coordinates are scaled by 1e6 and rounded: 60.5 becomes
  // 60500000. Areas then come out scaled by 1e12, and every reader of them has to divide by that;
  // the two factors must change together.
  ClipperLib::Path pathOf(const std::vector<OdGePoint3d>& pts)
  {
    ClipperLib::Path path;
    for (const auto& p : pts)
      path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::llround(p.x * 1e6)), ClipperLib::cInt(std::llround(p.y * 1e6))));
    return path;
  }

  // The area of a closed polygon in plan.
  double shoelace(const std::vector<OdGePoint3d>& pts)
  {
    double twice = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i)
    {
      const OdGePoint3d& p = pts[i];
      // The modulo joins the last corner to the first, closing the ring.
      const OdGePoint3d& q = pts[(i + 1) % pts.size()];
      twice += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twice) / 2;
  }

  // The two tables run in parallel: one index, taken from the benchmark argument, must name the
  // same operation in both. Index 2 has to stay the intersection, because BM_BooleanClipper asks
  // for it by number.
  const kvnOCTools::OcBoolOpType kOps[] = { kvnOCTools::kFuse, kvnOCTools::kCut, kvnOCTools::kCommon };
  const ClipperLib::ClipType kClipOps[] = { ClipperLib::ctUnion, ClipperLib::ctDifference, ClipperLib::ctIntersection };

  // Clipper's area of the operation on the two stars.
  double clipperArea(int n, int op)
  {
    // Sizes, centres and seeds must match those in the boolean benchmarks, or the areas compared
    // would belong to different stars. The star at 0 is the subject, so the difference is the
    // first star less the second.
    const ClipperLib::Path a = pathOf(star(n, 0.0, 1)), b = pathOf(star(n, 60.0, 2));
    ClipperLib::Clipper clipper;
    clipper.AddPath(a, ClipperLib::ptSubject, true);
    clipper.AddPath(b, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    clipper.Execute(kClipOps[op], out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0.0;
    for (const auto& p : out)
      area += ClipperLib::Area(p);
    // Holes have the opposite sign to outer rings, so the sum is already net of them; the absolute
    // value is taken only once, at the end.
    return std::fabs(area) / 1e12;
  }

  void BM_BooleanOcc(benchmark::State& state)
  {
    const int n = int(state.range(0));
    // The faces are built once outside the loop, so the time covers the operation and the area of
    // its result, not the making of the faces.
    const TopoDS_Face a = faceOf(star(n, 0.0, 1)), b = faceOf(star(n, 60.0, 2));
    double area = 0.0;
    for (auto _ : state)
    {
      NCollection_List<TopoDS_Shape> result;
      kvnOCTools::ocMakeFaceOperation(a, b, result, kOps[state.range(1)]);
      area = areaOf(result);
    }
    // The same area as Clipper's on the same polygons.
    const double clipped = clipperArea(n, int(state.range(1)));
    // The tolerance is relative because the areas differ by operation; requiring a positive
    // Clipper area also rules out two empty results agreeing with each other.
    kvnBenchCheck(state, clipped > 0 && std::fabs(area - clipped) < 1e-6 * clipped,
                  "the boolean's area " + std::to_string(area) + " for Clipper's " + std::to_string(clipped));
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
      // A Clipper object keeps the paths added to it, so each round starts with a new one and the
      // time includes adding the paths.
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
    // Union and common together cover both stars once; the cut is the first less the common.
    const double first = shoelace(star(n, 0.0, 1)), second = shoelace(star(n, 60.0, 2));
    const double common = clipperArea(n, 2);
    // With stars of 20000 and 19000 and a common part of 8000, the union is 31000 and the cut
    // 12000. The common part itself comes from Clipper, so for index 2 it is the bounds in the
    // check that tie it to the shoelace areas.
    const double expected = state.range(1) == 0 ? first + second - common : state.range(1) == 1 ? first - common : common;
    kvnBenchCheck(state, common > 0 && common < std::min(first, second) && std::fabs(area - expected) < 1e-6 * expected,
                  "the area " + std::to_string(area) + " for " + std::to_string(expected));
    state.counters["area"] = area;
  }
  BENCHMARK(BM_BooleanClipper)->ArgsProduct({ { 100, 1000, 10000 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

  // About 15 in 100 draws repeat the last point, another 15 make a straight double step and the
  // rest move at random. The first point always takes the last branch, as there is nothing yet to
  // repeat or extend. A double step adds two points, so the result may hold n + 1.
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

  // The removals of fixPolyline as a plain two-pointer compaction.
  void compactTwoPointer(OdGePoint3dArray& pts)
  {
    // The first point is kept unconditionally, so the array must hold at least one. The kept
    // points fill d[0] to d[out - 1], and out does not pass i, so no unread point is overwritten.
    OdGePoint3d* d = pts.asArrayPtr();
    int out = 1;
    for (int i = 1; i < int(pts.size()); ++i)
    {
      const OdGePoint3d p = d[i];
      // Of two close points the later one stays: out steps back and the write below replaces the
      // earlier. A repeat of the very first point is stored at first, and goes when the next
      // distinct point finds it lying on the segment's start.
      if (out >= 2 && p.distanceTo(d[out - 1]) <= 0.001)
        --out;
      else if (out >= 2)
      {
        // The last kept point is measured against the segment from the one before it to p. For
        // (0,0), (0.5,0) and p = (1,0), t is 0.5 and the distance 0, so the middle point is
        // dropped and p takes its place. The test on l2 avoids dividing by zero when both ends
        // coincide.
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
  }

  // The polyline fixed has fewer points than the noisy one, and the same
  // points as the other's answer on it.
  void expectFixed(benchmark::State& state, const OdGePoint3dArray& source, const OdGePoint3dArray& got,
                   const OdGePoint3dArray& other)
  {
    if (!kvnBenchCheck(state, got.size() > 1 && got.size() < source.size(), "nothing was removed"))
      return;
    // Starting from the size comparison keeps the loop from reading past the end of the shorter
    // array.
    bool same = got.size() == other.size();
    for (unsigned i = 0; same && i < got.size(); ++i)
      same = got[i].isEqualTo(other[i], OdGeTol(1e-9));
    kvnBenchCheck(state, same,
                  std::to_string(got.size()) + " points kept where the other kept " + std::to_string(other.size()));
  }

  void BM_FixPolyline(benchmark::State& state)
  {
    const OdGePoint3dArray source = noisyPolyline(int(state.range(0)));
    OdGePoint3dArray fixed;
    for (auto _ : state)
    {
      OdGePoint3dArray pts = source;
      // The tolerances must equal those written into compactTwoPointer, or the two answers would
      // differ for reasons other than the algorithm.
      kvnOCTools::fixPolyline(pts, true, 1e-6, 0.001);
      benchmark::DoNotOptimize(pts.size());
      fixed = pts;  // shares the buffer
    }
    // The peer runs once, after the timed loop, only to supply the expected points.
    OdGePoint3dArray compact = source;
    compactTwoPointer(compact);
    expectFixed(state, source, fixed, compact);
  }
  BENCHMARK(BM_FixPolyline)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

  // The peer: the same removals as a plain two-pointer compaction.
  void BM_TwoPointer(benchmark::State& state)
  {
    const OdGePoint3dArray source = noisyPolyline(int(state.range(0)));
    OdGePoint3dArray compact;
    for (auto _ : state)
    {
      OdGePoint3dArray pts = source;
      compactTwoPointer(pts);
      benchmark::DoNotOptimize(pts.size());
      compact = pts;  // shares the buffer
    }
    OdGePoint3dArray fixed = source;
    kvnOCTools::fixPolyline(fixed, true, 1e-6, 0.001);
    expectFixed(state, source, compact, fixed);
  }
  BENCHMARK(BM_TwoPointer)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> chainPieces(int n, int chains)
  {
    // Each chain is a zigzag along x with y going 0, 1, 2, 0 above its own base. Piece 4 of chain
    // 2 runs from (4, 21) to (5, 22), and piece 5 starts from exactly that point. Bases are 10
    // apart and the zigzag is 2 high, so different chains stay at least 8 apart, far beyond the
    // joining tolerance. The division drops a remainder, so n should be a multiple of chains.
    std::vector<std::pair<OdGePoint3d, OdGePoint3d>> pieces;
    const int per = n / chains;
    for (int c = 0; c < chains; ++c)
      for (int i = 0; i < per; ++i)
        pieces.push_back({ OdGePoint3d(i, c * 10.0 + (i % 3), 0), OdGePoint3d(i + 1, c * 10.0 + ((i + 1) % 3), 0) });
    // The shuffle hides the order of the pieces, and its fixed seed gives both joining benchmarks
    // the same order.
    std::mt19937 rng(4);
    std::shuffle(pieces.begin(), pieces.end(), rng);
    return pieces;
  }

  void BM_SortConnected(benchmark::State& state)
  {
    OdArray<OdSharedPtr<OdGeCurve3d>> curves;
    for (const auto& p : chainPieces(int(state.range(0)), int(state.range(1))))
      curves.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(p.first, p.second)));
    long long chains = 0, pieces = 0;
    for (auto _ : state)
    {
      const auto sorted = kvnOCTools::sortConnectedCurves(curves, false, 1e-6);
      benchmark::DoNotOptimize(sorted.size());
      // Counting the pieces is kept out of the time; the sorted result is still freed after timing
      // resumes.
      state.PauseTiming();
      chains = sorted.size();
      pieces = 0;
      for (const auto& chain : sorted)
        pieces += chain.size();
      state.ResumeTiming();
    }
    kvnBenchExpect(state, "chains", chains, state.range(1));
    // The number of chains alone would not show a piece lost from a chain, so the pieces are
    // counted too.
    kvnBenchExpect(state, "pieces sorted", pieces, (long long)curves.size());
  }
  BENCHMARK(BM_SortConnected)->ArgsProduct({ { 100, 1000, 10000 }, { 1, 100 } })->Unit(benchmark::kMillisecond);

  void BM_ConnectEdgesToWires(benchmark::State& state)
  {
    opencascade::handle<TopTools_HSequenceOfShape> edges = new TopTools_HSequenceOfShape;
    // Every edge is made from points and gets its own vertices, so neighbours coincide in position
    // but share no vertex. That is why the call below passes false for shared and joins by
    // distance.
    for (const auto& p : chainPieces(int(state.range(0)), int(state.range(1))))
      edges->Append(TopoDS_Shape(BRepBuilderAPI_MakeEdge(kvnOCTools::ocPtConv(p.first), kvnOCTools::ocPtConv(p.second)).Edge()));
    long long chains = 0;
    for (auto _ : state)
    {
      opencascade::handle<TopTools_HSequenceOfShape> wires;
      ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, 1e-6, false, wires);
      benchmark::DoNotOptimize(wires->Length());
      chains = wires->Length();
    }
    kvnBenchExpect(state, "wires", chains, state.range(1));
  }
  BENCHMARK(BM_ConnectEdgesToWires)->ArgsProduct({ { 100, 1000, 10000 }, { 1, 100 } })->Unit(benchmark::kMillisecond);

  // The copy holds the points in order: the length and both ends.
  bool sameCopy(const OdGePoint3dArray& src, const NCollection_Array1<gp_Pnt>& dst)
  {
    // Coordinates are copied, not computed, so they are compared exactly. The three coordinates of
    // the last point differ, as in (9, -9, 18) for ten points, so a swapped pair would show.
    auto same = [](const OdGePoint3d& p, const gp_Pnt& q) { return p.x == q.X() && p.y == q.Y() && p.z == q.Z(); };
    return dst.Length() == int(src.size()) && same(src.first(), dst.First()) && same(src.last(), dst.Last());
  }

  // Each round copies the case's count of points into a new array; the last
  // copy is kept by a swap of the blocks, so the one before is freed here as
  // the copy was.
  template <class Copy>
  void copiesTimed(benchmark::State& state, Copy copy)
  {
    OdGePoint3dArray src;
    for (int i = 0; i < state.range(0); ++i)
      src.append(OdGePoint3d(i, -i, 2 * i));
    NCollection_Array1<gp_Pnt> last;
    for (auto _ : state)
    {
      NCollection_Array1<gp_Pnt> dst = copy(src);
      benchmark::DoNotOptimize(dst.Length());
      last.Move(dst);
    }
    kvnBenchCheck(state, sameCopy(src, last), "the copy is not the points given");
  }

  void BM_ArrayCopy(benchmark::State& state)
  {
    copiesTimed(state, [](const OdGePoint3dArray& src) {
      // The array is handed over empty, so sizing it is part of the time measured, as the
      // allocation is in BM_StdCopy.
      NCollection_Array1<gp_Pnt> dst;
      kvnOCTools::ocArrayCopy(src, &dst, 0, -1);
      return dst;
    });
  }
  BENCHMARK(BM_ArrayCopy)->RangeMultiplier(10)->Range(10, 1000000);

  void BM_StdCopy(benchmark::State& state)
  {
    copiesTimed(state, [](const OdGePoint3dArray& src) {
      NCollection_Array1<gp_Pnt> dst(1, int(src.size()));
      // The plain pointer to the first element serves as the output iterator because the array's
      // storage is contiguous; it needs at least one element, and the smallest case has ten.
      std::transform(src.begin(), src.end(), &dst.ChangeFirst(),
        [](const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); });
      return dst;
    });
  }
  BENCHMARK(BM_StdCopy)->RangeMultiplier(10)->Range(10, 1000000);
}

// This defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
