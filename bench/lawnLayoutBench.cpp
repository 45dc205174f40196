// The lawn's Optimized and Continuos layouts over a rectangle, an L shape,
// discs of 64 and 256 vertices and a site of several hectares, at 0 and 30
// degrees, against a plain loop that makes only the plane cuts the strip
// layout prescribes for the same candidates and strips. One splitter call
// per candidate and Clipper against the same strip rectangles are reported
// beside them. Each layout also checks that its pieces add up to the lawn.
#include "kvnBenchLawnShapes.h"
#include "kvnDbLawn.h"
#include "kvnOCTools.h"
#include "kvnOcFaceItem.h"
#include "kvnOcShapeInfo.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdDbServicesTestUtils.h"

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>
#include <gp_Pln.hxx>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

namespace
{
  const double kPi = 3.14159265358979323846;
  // The width is the spacing of the strips in all four benchmarks, so they divide the lawn alike;
  // the length is used only by the layout itself.
  const double kRollWidth = 2.0, kRollLength = 25.0;

  // Holds the run time and the one drawing the layouts work in. The scope has to come first in the
  // constructor, because the class registrations and the database, which is created on the scope's
  // services, rely on it. Members are destroyed in reverse order, so db, declared after scope,
  // lets go of the drawing before the run time ends.
  struct Runtime
  {
    Runtime()
    {
      scope.reset(new OdDbRuntimeScope);
      kvnDbPolyShapeBase::rxInit();
      kvnDbLawn::rxInit();
      db = odDbCreateDatabase(&scope->services(), OdDb::kMetric);
      db->setINSUNITS(OdDb::kUnitsMeters);
    }
    std::unique_ptr<OdDbRuntimeScope> scope;
    OdDbDatabasePtr db;
  };

  Runtime& runtime()
  {
    // Built on the first call and then shared by every benchmark of the process, so whatever a
    // benchmark leaves in the drawing is still there for the next one.
    static Runtime r;
    return r;
  }

  const char* shapeName(int kind)
  {
    // The order must match the kinds benchLawnContour takes. The index is not checked: kind has to
    // stay within 0 to 4, the range the registrations at the end produce.
    const char* names[] = {"rectangle", "L", "disc64", "disc256", "site"};
    return names[kind];
  }

  OdDbPolylinePtr polyline(int kind)
  {
    OdDbPolylinePtr pl = OdDbPolyline::createObject();
    unsigned i = 0;
    for (const OdGePoint2d& q : benchLawnContour(kind))
      pl->addVertexAt(i++, q);
    pl->setClosed(true);
    return pl;
  }

  // The rotated face, its box and the folded, sorted, distinct strip starts,
  // as the Optimized layout makes them.
  struct Candidates
  {
    TopoDS_Face face;
    OdGeExtents3d box;
    std::vector<double> starts;
  };

  // Turns the contour by angle (radians) about the origin, makes a face of it and gathers the x of
  // each turned vertex together with the face's left and right limits. stripStarts reduces these
  // to the starts to try. The benchmarks call this before their timed loops, so none of this
  // preparation is measured.
  Candidates candidatesOf(int kind, double angle)
  {
    runtime();  // the polyline class, also when the layouts are not run first
    Candidates c;
    const OdGeMatrix3d R = OdGeMatrix3d::rotation(angle, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin);
    OdDbPolylinePtr pl = polyline(kind);
    pl->transformBy(R);
    kvnOCTools::ocMakeFaceFromCurve(entityToGeomCurve(OdDbEntityPtr(pl.get())), c.face);
    c.face = kvnOCTools::simplifyFace(c.face, 0.004363323129985824, 0.001);
    // The face's own box, as the layout takes it.
    OdGePoint3d low, high;
    // The box is taken after simplifyFace, so it belongs to the face that is really cut, while the
    // x values below come from the polyline's own vertices.
    ocShapeBounds2d(c.face, low, high);
    c.box = OdGeExtents3d(OdGePoint3d(low.x, low.y, 0.0), OdGePoint3d(high.x, high.y, 0.0));
    std::vector<double> xs;
    for (unsigned i = 0; i < pl->numVerts(); ++i)
    {
      OdGePoint3d p;
      pl->getPointAt(i, p);
      xs.push_back(p.x);
    }
    xs.push_back(low.x);
    xs.push_back(high.x);
    c.starts = kvnDbLawn::stripStarts(xs, low.x, kRollWidth);
    return c;
  }

  // The lawn's area from its contour.
  double contourArea(int kind)
  {
    // Shoelace formula: the cross products of successive vertices add up to twice the signed area.
    // The modulo joins the last vertex to the first, and fabs makes the result independent of the
    // contour's direction. A 2 x 1 rectangle from the origin gives 0 + 2 + 2 + 0 = 4, hence an
    // area of 2.
    const auto& contour = benchLawnContour(kind);
    double twice = 0.0;
    for (size_t i = 0; i < contour.size(); ++i)
    {
      const OdGePoint2d& a = contour[i];
      const OdGePoint2d& b = contour[(i + 1) % contour.size()];
      twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
  }

  // The strips of the first candidate in the last round cover the lawn.
  void coverChecked(benchmark::State& state, int kind, double area)
  {
    // The tolerance is relative, one millionth of the lawn, so the same check fits a small
    // rectangle and the large site. A contour without area fails outright.
    const double lawn = contourArea(kind);
    kvnBenchCheck(state, lawn > 0 && std::fabs(area - lawn) <= 1e-6 * lawn,
                  "the strips cover " + std::to_string(area) + " of the lawn's " + std::to_string(lawn));
  }

  long stripCount(const Candidates& c, double start)
  {
    // The number of strips from start to the right side of the box, a partly filled last one
    // included: 9 units give ceil(4.5) = 5. The small subtraction keeps rounding noise from adding
    // an empty strip: 10 units that come out as 5.0000000001 widths still give 5, not 6.
    return long(std::ceil((c.box.maxPoint().x - start) / kRollWidth - 1e-9));
  }

  // Times the whole layout of a lawn entity. Arguments are the shape, the angle in degrees and the
  // algorithm, 0 for optimized and 1 for continuos. Making the lawn and setting its source happen
  // once, before the loop; the areas are checked after it, on the results of the last round.
  void BM_LawnLayout(benchmark::State& state)
  {
    const int kind = int(state.range(0));
    const double angle = state.range(1) * kPi / 180.0;
    const int alg = int(state.range(2));
    OdDbDatabase* db = runtime().db;
    kvnDbLawnPtr lawn = kvnDbLawn::createObject();
    lawn->setWidth(kRollWidth);
    lawn->setLength(kRollLength);
    lawn->setAngle(angle);
    lawn->setAlgId(alg);
    lawn->setExtraLength(0.0);
    lawn->setMinLength(0.0);
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(lawn);
    lawn->setSourceEntity(OdDbEntityPtr(polyline(kind).get()));
    for (auto _ : state)
    {
      lawn->invalidateResults(false);
      lawn->updateResults();
    }
    // The rolls tell how many pieces there are, and only that many faces from the front of
    // resultFaces are summed. The "faces" counter reports the full length of the list, so a
    // difference between the two shows up in the output.
    size_t pieces = 0;
    for (const kvnDbLawn::Roll& roll : lawn->rolls())
      pieces += roll.pieces.size();
    double area = 0.0;
    for (size_t i = 0; i < pieces && i < lawn->resultFaces().size(); ++i)
      area += ocShapeArea(lawn->resultFaces()[i]);
    // The lower bound on the divisor avoids a division by zero for a lawn that reports no area.
    const double relative = std::fabs(area - lawn->getLawnArea()) / std::max(1e-12, lawn->getLawnArea());
    state.counters["pieces"] = double(pieces);
    state.counters["rolls"] = lawn->getCountRolls();
    state.counters["areaOk"] = relative <= 1e-6 ? 1.0 : 0.0;
    state.counters["areaErr"] = relative;
    state.counters["faces"] = double(lawn->resultFaces().size());
    state.SetLabel(std::string(shapeName(kind)) + (alg == 0 ? " optimized" : " continuos"));
    // The pieces add up to the lawn, whose area is its contour's.
    kvnBenchCheck(state, pieces > 0, "the layout has no pieces");
    kvnBenchCheck(state, relative <= 1e-6, "the pieces cover " + std::to_string(area) + " of " + std::to_string(lawn->getLawnArea()));
    coverChecked(state, kind, lawn->getLawnArea());
    // The drawing outlives this run, so the lawn is erased rather than left in model space for the
    // following ones.
    lawn->erase();
  }

  // Only the two half-space cuts per strip per candidate.
  void BM_PlainCuts(benchmark::State& state)
  {
    const int kind = int(state.range(0));
    const Candidates c = candidatesOf(kind, state.range(1) * kPi / 180.0);
    const double yMid = (c.box.minPoint().y + c.box.maxPoint().y) / 2.0;
    long cuts = 0;
    long long round = 0;
    double area = 0.0;
    for (auto _ : state)
    {
      cuts = 0;
      // round is raised before the comparison and so counts from 1; it equals max_iterations in
      // the final round only. The area is therefore gathered once, however many rounds the library
      // chooses.
      const bool last = ++round == (long long)state.max_iterations;
      for (double a : c.starts)
      {
        const long S = stripCount(c, a);
        for (long k = 0; k < S; ++k)
        {
          // PL and PR lie on the strip's left and right edges at the same height. With a = 0 and k
          // = 1 they are at x = 2 and x = 4. Passing them in swapped order makes the second cut
          // work on the other edge, from the opposite side.
          const gp_Pnt PL(a + k * kRollWidth, yMid, 0), PR(a + (k + 1) * kRollWidth, yMid, 0);
          TopoDS_Shape strip = ocCutByPlane(c.face, PL, PR);
          if (!strip.IsNull())
            strip = ocCutByPlane(strip, PR, PL);
          benchmark::DoNotOptimize(strip);
          // Two are counted for each strip, even where the first cut leaves nothing and the second
          // is skipped, so the counter is twice the number of strips over all candidates.
          cuts += 2;
          // Each candidate covers the lawn by itself, so adding up more than one would multiply
          // the area. The exact comparison of doubles works because a is a copy of an element of
          // the same list, whose values are distinct.
          if (last && a == c.starts.front() && !strip.IsNull())
          {
            state.PauseTiming();
            area += ocShapeArea(strip);
            state.ResumeTiming();
          }
        }
      }
    }
    state.counters["candidates"] = double(c.starts.size());
    state.counters["cuts"] = double(cuts);
    state.SetLabel(shapeName(kind));
    coverChecked(state, kind, area);
  }

  // One splitter call per candidate with all strip planes as tools.
  void BM_SplitterPerCandidate(benchmark::State& state)
  {
    const int kind = int(state.range(0));
    const Candidates c = candidatesOf(kind, state.range(1) * kPi / 180.0);
    const double h = c.box.maxPoint().y - c.box.minPoint().y + 2.0;
    long long round = 0;
    double area = 0.0;
    for (auto _ : state)
    {
      const bool last = ++round == (long long)state.max_iterations;
      for (double a : c.starts)
      {
        TopTools_ListOfShape arguments, tools;
        arguments.Append(c.face);
        const long S = stripCount(c, a);
        // Only the edges between neighbouring strips become tools, hence k from 1 to S - 1: five
        // strips need four planes, at a + 2, a + 4, a + 6 and a + 8.
        for (long k = 1; k < S; ++k)
        {
          const gp_Pln plane(gp_Pnt(a + k * kRollWidth, 0, 0), gp_Dir(1, 0, 0));
          tools.Append(BRepBuilderAPI_MakeFace(plane, c.box.minPoint().y - 1.0, c.box.minPoint().y - 1.0 + h, -1, 1));
        }
        BRepAlgoAPI_Splitter splitter;
        splitter.SetArguments(arguments);
        splitter.SetTools(tools);
        splitter.Build();
        benchmark::DoNotOptimize(splitter.Shape());
        if (last && a == c.starts.front())
        {
          state.PauseTiming();
          // Assigned, not added as in the other loops: one splitter result holds all the pieces of
          // the candidate.
          area = ocShapeArea(splitter.Shape());
          state.ResumeTiming();
        }
      }
    }
    state.SetLabel(shapeName(kind));
    coverChecked(state, kind, area);
  }

  // Clipper intersecting the same polygon with the same strip rectangles.
  void BM_ClipperStrips(benchmark::State& state)
  {
    const int kind = int(state.range(0));
    const double angle = state.range(1) * kPi / 180.0;
    const Candidates c = candidatesOf(kind, angle);
    // Clipper works on integers, so coordinates are multiplied by a million and cut to whole
    // numbers: 2.5 becomes 2500000. Areas come back larger by the square of the scale, which the
    // sum below divides out again.
    const double scale = 1e6;
    ClipperLib::Path subject;
    for (const OdGePoint2d& q : benchLawnContour(kind))
    {
      // The same turn about the origin that candidatesOf applies to the polyline, written out
      // because the contour's plain points are used here. The two must agree, or the strips would
      // not fit the subject.
      const double x = q.x * std::cos(angle) - q.y * std::sin(angle), y = q.x * std::sin(angle) + q.y * std::cos(angle);
      subject.emplace_back(ClipperLib::cInt(x * scale), ClipperLib::cInt(y * scale));
    }
    // One unit beyond the box at the bottom and top, so that only the upright sides of a strip
    // rectangle cut the contour.
    const ClipperLib::cInt y0 = ClipperLib::cInt((c.box.minPoint().y - 1) * scale),
                           y1 = ClipperLib::cInt((c.box.maxPoint().y + 1) * scale);
    long long round = 0;
    double area = 0.0;
    for (auto _ : state)
    {
      const bool last = ++round == (long long)state.max_iterations;
      for (double a : c.starts)
      {
        const long S = stripCount(c, a);
        for (long k = 0; k < S; ++k)
        {
          // The right edge of strip k and the left edge of strip k + 1 come from the same
          // expression and round to the same integer, so neighbours neither overlap nor leave a
          // gap.
          const ClipperLib::cInt x0 = ClipperLib::cInt((a + k * kRollWidth) * scale),
                                 x1 = ClipperLib::cInt((a + (k + 1) * kRollWidth) * scale);
          // A new clipper for each strip, since added paths stay in the object and earlier
          // rectangles would otherwise take part in later intersections.
          ClipperLib::Clipper clipper;
          clipper.AddPath(subject, ClipperLib::ptSubject, true);
          clipper.AddPath({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, ClipperLib::ptClip, true);
          ClipperLib::Paths out;
          clipper.Execute(ClipperLib::ctIntersection, out);
          benchmark::DoNotOptimize(out);
          if (last && a == c.starts.front())
            for (const ClipperLib::Path& piece : out)
              area += std::fabs(ClipperLib::Area(piece)) / (scale * scale);
        }
      }
    }
    state.SetLabel(shapeName(kind));
    coverChecked(state, kind, area);
  }

  void shapesAndAngles(benchmark::internal::Benchmark* b)
  {
    // Ten runs, five shapes at two angles. The order of the arguments is what range(0) and
    // range(1) read.
    for (int kind = 0; kind < 5; ++kind)
      for (int angle : {0, 30})
        b->Args({kind, angle});
  }

  void layouts(benchmark::internal::Benchmark* b)
  {
    // Twenty runs; the algorithm comes third, as BM_LawnLayout reads it from range(2).
    for (int kind = 0; kind < 5; ++kind)
      for (int angle : {0, 30})
        for (int alg : {0, 1})
          b->Args({kind, angle, alg});
  }
} // namespace

BENCHMARK(BM_LawnLayout)->Apply(layouts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCuts)->Apply(shapesAndAngles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitterPerCandidate)->Apply(shapesAndAngles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipperStrips)->Apply(shapesAndAngles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
