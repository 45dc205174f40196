// Area shapes against the bare bridge calls they make, in one run:
// - the boolean shape with the ClipperLib engine against the two
//   discretisations, one clMakePolygonsOperation and a wire plus an
//   editable-spline approximation per result polygon;
// - the boolean shape with the Open CASCADE engine against the two faces,
//   ocMakeShapesOperation and the conversion of the result wires;
// - triangle hatches of the result faces against a bare ocTopoShapeToTriangles.
// Sources are random star contours of 100, 1,000 and 10,000 vertices.
#include "kvnClipperTools.h"
#include "kvnDbCompositeCurve.h"
#include "kvnDbOcInteropCurve.h"
#include "kvnDbPolyShape.h"
#include "kvnDbVersion.h"
#include "kvnDbXSpline.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdDbServicesTestUtils.h"
#include "OdGeCurve3d.h"

#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "kvnBenchCheck.h"

#include <string>

namespace
{
  // The shape as its derived classes see it: hatches can be made again.
  class BenchShape : public kvnDbPolyShape
  {
  public:
    using kvnDbPolyShape::generateFacePolygons;
    using kvnDbPolyShape::resultHatches;
  };

  // What the benchmarks share: the database services, the registered entity classes and one
  // database that takes all the shapes.
  struct Runtime
  {
    Runtime()
    {
      // The services come first, as the class registration and the database below depend on them.
      scope.reset(new OdDbRuntimeScope);
      // A class without a descriptor is not registered yet; the test keeps one that is from being
      // registered again.
      if (!kvnDbXSpline::desc())
        kvnDbXSpline::rxInit();
      if (!kvnDbCompositeCurve::desc())
        kvnDbCompositeCurve::rxInit();
      if (!kvnDbOcInteropCurve::desc())
        kvnDbOcInteropCurve::rxInit();
      kvnDbPolyShapeBase::rxInit();
      kvnDbPolyShape::rxInit();
      db = odDbCreateDatabase(&scope->services(), OdDb::kMetric);
      stampKvnDbVersion(db);
    }
    // Declared before the database, so it is destroyed after it and the services outlive the
    // drawing.
    std::unique_ptr<OdDbRuntimeScope> scope;
    OdDbDatabasePtr db;
  };

  Runtime& runtime()
  {
    // Built at the first call, which comes from a running benchmark and not from static
    // initialisation; later calls get the same database.
    static Runtime r;
    return r;
  }

  // A closed contour of n corners around (cx, cy). The angles rise steadily, so it runs
  // counter-clockwise and does not cross itself, and the same seed gives the same contour again.
  OdDbPolylinePtr star(int n, double cx, double cy, unsigned seed)
  {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> radius(0.6, 1.0);
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    for (int i = 0; i < n; ++i)
    {
      const double a = 2 * M_PI * i / n;
      // Even corners lie 6 to 10 from the centre and odd ones 4.2 to 7: a random factor of 0.8
      // puts an even corner at 8 and an odd one at 5.6.
      const double r = (i % 2 ? 0.7 : 1.0) * radius(rng) * 10;
      p->addVertexAt(unsigned(i), OdGePoint2d(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    p->setClosed(true);
    return p;
  }

  // Makes a new shape in the shared model space, with engine and result type set before the
  // arguments. The shapes stay in the database, so each call adds one more.
  kvnDbPolyShapePtr shapeOf(int n, kvnDbPolyShape::kvnPolyShapeOperation op, kvnDbPolyShapeBase::GeomEngine engine,
                            kvnDbPolyShape::EResultType type = kvnDbPolyShape::kContour)
  {
    Runtime& r = runtime();
    kvnDbPolyShapePtr shape = kvnDbPolyShape::createObject();
    OdDbBlockTableRecordPtr ms = r.db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(shape);
    shape->setGeomEngine(engine);
    shape->setResultType(type);
    // The centres are 5 apart, while no corner lies nearer than 4.2 to its own centre, so the
    // stars overlap without one covering the other. Union, difference and intersection thus all
    // have a result.
    shape->setArguments(star(n, 0, 0, 1), star(n, 4, 3, 2), op);
    return shape;
  }

  // Turns a source curve into the point list that the polygon operation takes. The entity is cast
  // without a test, so it must be a curve, as the stars are.
  OdGePoint2dArray discretise(const OdDbEntity* entity)
  {
    OdGePoint2dArray points;
    OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::odDbCurveToGeCurve(static_cast<const OdDbCurve*>(entity), 1e-6);
    kvnOCTools::ocCurveToPolyline2D(kvnOCTools::ocCurveWrapper(ge), points, 0.008726646259971648, gp_Pnt(0, 0, 0),
                                    OdGeVector3d::kZAxis);
    kvnOCTools::fixPolyline2D(points, true, 1e-6, 0.001);
    return points;
  }

  // This table and the next two are read with the same index, the benchmark's second argument: 0
  // is the union, 1 is A without B, 2 is what both share. Their order must stay alike, or the bare
  // calls would do another operation than the shape.
  const kvnClipperTools::PolygonOpType kClipperOps[] = {kvnClipperTools::PolygonOpUnion,
                                                         kvnClipperTools::PolygonOpDifference,
                                                         kvnClipperTools::PolygonOpIntersection};
  const kvnDbPolyShape::kvnPolyShapeOperation kShapeOps[] = {kvnDbPolyShape::kFuse, kvnDbPolyShape::kSubtractAB,
                                                             kvnDbPolyShape::kIntersect};
  const kvnOCTools::OcBoolOpType kOcOps[] = {kvnOCTools::kFuse, kvnOCTools::kCut, kvnOCTools::kCommon};

  // The bare Clipper operation on the shape's sources: its polygons.
  OdArray<OdArray<OdGePoint2d>> clipperPolygonsOf(const kvnDbPolyShape* shape, int op)
  {
    // The contours are read back from the shape and not made anew, so both ways work on the same
    // input.
    const OdGePoint2dArray a = discretise(shape->sourceEntityA());
    const OdGePoint2dArray b = discretise(shape->sourceEntityB());
    OdArray<OdGePoint2d> ca, cb;
    ca.assign(a.begin(), a.end());
    cb.assign(b.begin(), b.end());
    OdArray<OdArray<OdGePoint2d>> out;
    kvnClipperTools::clMakePolygonsOperation(ca, cb, out, kClipperOps[op], kvnClipperTools::PolygonFillNonZero);
    return out;
  }

  // The outlines the shape's last computation left.
  long long resultOutlines(const kvnDbPolyShape* shape)
  {
    return shape->hasResult() ? (long long)shape->resultCurves().size() : 0;
  }

  // The shape's result curves, computed again.
  long long shapeCurves(kvnDbPolyShape* shape)
  {
    // The old result is invalidated first, so that the count comes from a computation made now.
    // The bare benchmarks call this after their loop, outside the timing.
    shape->invalidateResults(false);
    shape->updateResults();
    return resultOutlines(shape);
  }

  // A result of as many outlines as the shape's, one at least; where the
  // stars of 1,000 corners break into hundreds of pieces the shape keeps a
  // few fewer than the bare calls make (at most one in a hundred).
  void expectOutlines(benchmark::State& state, long long bare, long long shape)
  {
    // The second check runs only if the first one held. In whole numbers, 250 bare outlines allow
    // the shape 248 (100 x 2 is within 250) but not 247, and below 100 the counts must be equal.
    if (kvnBenchCheck(state, bare > 0, "the bare operation gave nothing"))
      kvnBenchCheck(state, shape <= bare && 100 * (bare - shape) <= bare,
                    "the shape made " + std::to_string(shape) + " outlines, the bare calls " + std::to_string(bare));
  }

  void BM_ShapeClipper(benchmark::State& state)
  {
    kvnDbPolyShapePtr shape = shapeOf(int(state.range(0)), kShapeOps[state.range(1)], kvnDbPolyShapeBase::kClipper);
    for (auto _ : state)
    {
      // Without an application the invalidation leaves the computation to the caller.
      shape->invalidateResults(false);
      shape->updateResults();
      benchmark::DoNotOptimize(shape->hasResult());
    }
    // The bare operation runs once, after the loop, to give the count to compare with.
    expectOutlines(state, (long long)clipperPolygonsOf(shape.get(), int(state.range(1))).size(),
                   resultOutlines(shape.get()));
  }

  void BM_BareClipper(benchmark::State& state)
  {
    // The shape serves as the holder of the two sources and, after the loop, as the count to
    // compare with; its own computation is not timed in the loop.
    kvnDbPolyShapePtr shape = shapeOf(int(state.range(0)), kShapeOps[state.range(1)], kvnDbPolyShapeBase::kClipper);
    long long polygons = 0;
    for (auto _ : state)
    {
      // The discretisation of both sources is inside the timing, since the shape has to do it as
      // well.
      const OdArray<OdArray<OdGePoint2d>> out = clipperPolygonsOf(shape.get(), int(state.range(1)));
      for (const OdArray<OdGePoint2d>& polygon : out)
      {
        OdGePoint2dArray closed;
        closed.assign(polygon.begin(), polygon.end());
        // The first point is repeated at the end so that the wire closes.
        closed.append(closed.first());
        TopoDS_Wire wire;
        kvnOCTools::ocPolyline2DToWire(closed, wire, gp_Pnt(0, 0, 0), OdGeVector3d::kZAxis, false);
        // Passing the curve on keeps the compiler from dropping the approximation, whose result is
        // not used otherwise.
        benchmark::DoNotOptimize(kvnOCXSplineOps::ocApproxXSplineFromWire(wire, 0.5235987755982988));
      }
      polygons = out.size();
    }
    expectOutlines(state, polygons, shapeCurves(shape.get()));
  }

  // Declared ahead because ocShapesOf calls it before its definition.
  bool faceOf(const OdDbEntity* entity, NCollection_List<TopoDS_Shape>& faces);

  // The bare Open CASCADE operation on the shape's sources: its shapes.
  NCollection_List<TopoDS_Shape> ocShapesOf(const kvnDbPolyShape* shape, int op)
  {
    // The operation takes lists of shapes; each operand is a list with the one face made from its
    // contour.
    NCollection_List<TopoDS_Shape> a, b, out;
    faceOf(shape->sourceEntityA(), a);
    faceOf(shape->sourceEntityB(), b);
    kvnOCTools::ocMakeShapesOperation(a, b, out, kOcOps[op]);
    return out;
  }

  // The wires of the bare Open CASCADE operation on the shape's sources.
  long long bareWires(const kvnDbPolyShape* shape, int op)
  {
    const NCollection_List<TopoDS_Shape> out = ocShapesOf(shape, op);
    // Wires are counted and not faces, so a face with one hole counts as two outlines.
    long long n = 0;
    for (NCollection_List<TopoDS_Shape>::Iterator it(out); it.More(); it.Next())
      for (TopExp_Explorer wires(it.Value(), TopAbs_WIRE); wires.More(); wires.Next())
        ++n;
    return n;
  }

  // Appends the face bounded by the entity's curve. When no face can be made it returns false and
  // leaves the list as it was.
  bool faceOf(const OdDbEntity* entity, NCollection_List<TopoDS_Shape>& faces)
  {
    OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::odDbCurveToGeCurve(static_cast<const OdDbCurve*>(entity), 1e-6);
    // A curve of negative orientation is reversed before the face is made, so both operands go in
    // with the same sense.
    if (kvnOCTools::getCurveOrientation(ge.get()) < 0)
      ge->reverseParam();
    TopoDS_Face face;
    if (!kvnOCTools::ocMakeFaceFromCurve(kvnOCTools::convertToGeomCurve(ge.get()), face))
      return false;
    faces.Append(face);
    return true;
  }

  void BM_ShapeOpenCascade(benchmark::State& state)
  {
    kvnDbPolyShapePtr shape =
      shapeOf(int(state.range(0)), kShapeOps[state.range(1)], kvnDbPolyShapeBase::kOpenCascade);
    for (auto _ : state)
    {
      // Without an application the invalidation leaves the computation to the caller.
      shape->invalidateResults(false);
      shape->updateResults();
      benchmark::DoNotOptimize(shape->hasResult());
    }
    // Compared by wires, because the shape's result curves are outlines too.
    expectOutlines(state, bareWires(shape.get(), int(state.range(1))), resultOutlines(shape.get()));
  }

  void BM_BareOpenCascade(benchmark::State& state)
  {
    kvnDbPolyShapePtr shape =
      shapeOf(int(state.range(0)), kShapeOps[state.range(1)], kvnDbPolyShapeBase::kOpenCascade);
    long long outlines = 0;
    for (auto _ : state)
    {
      // Counted from zero in each round, so the figure left after the loop is that of one
      // operation.
      outlines = 0;
      const NCollection_List<TopoDS_Shape> out = ocShapesOf(shape.get(), int(state.range(1)));
      for (NCollection_List<TopoDS_Shape>::Iterator it(out); it.More(); it.Next())
        for (TopExp_Explorer wires(it.Value(), TopAbs_WIRE); wires.More(); wires.Next())
        {
          // Converting each wire to a database curve belongs to the timed work, as the shape's
          // result consists of such curves.
          OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::convertToGeCurve(wires.Current());
          benchmark::DoNotOptimize(kvnOCXSplineOps::odGeCurve3dToDbCurve(ge.get(), nullptr));
          ++outlines;
        }
    }
    expectOutlines(state, outlines, shapeCurves(shape.get()));
  }

  void BM_TriangleHatches(benchmark::State& state)
  {
    // A surface result is asked for, since the hatches are made from the result faces.
    kvnDbPolyShapePtr made = shapeOf(int(state.range(0)), kShapeOps[state.range(1)],
                                     kvnDbPolyShapeBase::kOpenCascade, kvnDbPolyShape::kSurface);
    BenchShape* shape = static_cast<BenchShape*>(made.get());
    for (auto _ : state)
    {
      // Emptied in each round, so the number checked after the loop is that of one round. The
      // boolean operation is not repeated here; the loop makes the hatches from faces already
      // there.
      shape->resultHatches().clear();
      shape->generateFacePolygons();
      benchmark::DoNotOptimize(shape->resultHatches().size());
    }
    // A hatch a result face.
    kvnBenchCheck(state, !shape->resultFaces().empty(), "the shape has no faces");
    kvnBenchExpect(state, "hatches", shape->resultHatches().size(), (long long)shape->resultFaces().size());
  }

  void BM_BareTriangles(benchmark::State& state)
  {
    kvnDbPolyShapePtr shape = shapeOf(int(state.range(0)), kShapeOps[state.range(1)],
                                      kvnDbPolyShapeBase::kOpenCascade, kvnDbPolyShape::kSurface);
    // The faces are fetched before the loop, which leaves the boolean operation out of the timing.
    const std::vector<TopoDS_Face> faces = static_cast<const kvnDbPolyShape*>(shape.get())->resultFaces();
    long long made = 0;
    for (auto _ : state)
    {
      made = 0;
      for (const TopoDS_Face& face : faces)
      {
        // A new array for each face, so its size is the number of triangles of that face alone.
        OdArray<OdArray<OdGePoint3d>> triangles;
        kvnOCTools::ocTopoShapeToTriangles(face, 0.08715574274765817, 0.08726646259971647, true, triangles);
        benchmark::DoNotOptimize(triangles.size());
        made += triangles.size();
      }
    }
    // The bound is one triangle a face on average: 3 faces must give at least 3 triangles in all.
    kvnBenchCheck(state, !faces.empty() && made >= (long long)faces.size(), "the faces made too few triangles");
  }

  // Nine runs for each benchmark: every corner count with each of the three operations. The second
  // argument is the index into the operation tables, so its limit must match their length.
  void sizes(benchmark::internal::Benchmark* b)
  {
    for (int n : {100, 1000, 10000})
      for (int op = 0; op < 3; ++op)
        b->Args({n, op});
    b->Unit(benchmark::kMillisecond);
  }
} // namespace

// Each shape benchmark is registered just before its bare counterpart with the same arguments, so
// their rows can be compared one to one.
BENCHMARK(BM_ShapeClipper)->Apply(sizes);
BENCHMARK(BM_BareClipper)->Apply(sizes);
BENCHMARK(BM_ShapeOpenCascade)->Apply(sizes);
BENCHMARK(BM_BareOpenCascade)->Apply(sizes);
BENCHMARK(BM_TriangleHatches)->Apply(sizes);
BENCHMARK(BM_BareTriangles)->Apply(sizes);
BENCHMARK_MAIN();
