// Shape operations of the geometry bridge against their peers in one run:
// meshing against BRepMesh_IncrementalMesh plus a plain read of its
// triangulation, shell welding against an unordered_map of quantised
// triples, the Clipper wrappers against bare Clipper calls, the wire offsets
// against bare Clipper and BRepOffsetAPI_MakeOffset, plane cuts against a
// bare half-space cut, the open-curve offset against the bare sampling and a
// Clipper open-path offset, the curve boolean against its bare steps, and the
// strip layout against a loop of only the cuts and splits it makes (Clipper
// cutting the same strips beside it).
#include "kvnBenchLawnShapes.h"
#include "kvnClipperTools.h"
#include "kvnClipperCurveOffsets.h"
#include "kvnOCTools.h"
#include "kvnOCPolyMeshing.h"
#include "kvnOCOffsets.h"
#include "kvnOcFaceItem.h"
#include "kvnOcLayouts.h"
#include "kvnOcShapeInfo.h"
#include "kvnOcShell.h"
#include "kvnShapeBoundaryCurves.h"

#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "kvnPlanSplines.h"
#include "OdDbPolyline.h"
#include "OdDbSubDMesh.h"
#include "kvnDbCompositeCurve.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbXSpline.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GProp_GProps.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Poly_Triangulation.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>
#include <gp_Pln.hxx>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>

#include "kvnBenchCheck.h"

namespace
{
  // The platform services and one database that the platform benchmarks share. Members are
  // destroyed in reverse order of declaration, so db goes first, while the scope whose services it
  // was created with still exists; swapping the two fields would turn that round.
  struct Runtime
  {
    Runtime()
    {
      // The scope has to come first, because the class registrations and the database below are
      // made under it.
      scope.reset(new OdDbRuntimeScope);
      // A class is registered only while it has no descriptor yet, so one that something else has
      // already registered is not registered a second time. The three checks after this one work
      // the same way.
      if (!kvnDbPolyMesh::desc())
        kvnDbPolyMesh::rxInit();
      if (!kvnOcShell::desc())
        kvnOcShell::rxInit();
      if (!kvnDbXSpline::desc())
        kvnDbXSpline::rxInit();
      if (!kvnDbCompositeCurve::desc())
        kvnDbCompositeCurve::rxInit();
      db = odDbCreateDatabase(&scope->services(), OdDb::kMetric);
    }
    std::unique_ptr<OdDbRuntimeScope> scope;
    OdDbDatabasePtr db;
  };

  Runtime& runtime()
  {
    // Built on the first call and kept until the program exits. Benchmarks call this ahead of
    // their timed loop, directly or through CurvePair, so that the start-up cost stays out of the
    // timings and the classes are registered before createObject needs them.
    static Runtime r;
    return r;
  }

  // 0: a box, 1: a bicubic B-spline patch, 2: a sewn shell of 1,000 faces.
  TopoDS_Shape shapeOf(int kind)
  {
    // Six flat sides, two triangles each: the 12 that plausibleTriangles asks for.
    if (kind == 0)
      return BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    if (kind == 1)
    {
      // A 6 x 6 grid of poles, 2 apart in x and y and lifted by a sine-cosine wave of height up to
      // 3, so the patch is curved and its triangle count depends on the deflections.
      TColgp_Array2OfPnt poles(1, 6, 1, 6);
      for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
          poles.SetValue(i, j, gp_Pnt(i * 2.0, j * 2.0, std::sin(i) * std::cos(j) * 3.0));
      // Knots 0, 1, 2, 3 with multiplicities 4, 1, 1, 4. They sum to 10, which a cubic with 6
      // poles requires (6 + 3 + 1), and leave three spans in each direction. Changing the pole
      // count or the degree means changing these as well.
      TColStd_Array1OfReal knots(1, 4);
      TColStd_Array1OfInteger mults(1, 4);
      for (int i = 1; i <= 4; ++i)
      {
        knots.SetValue(i, i - 1);
        mults.SetValue(i, (i == 1 || i == 4) ? 4 : 1);
      }
      // The same knots and multiplicities serve both directions, as the pole grid is square.
      opencascade::handle<Geom_BSplineSurface> s = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
      return BRepBuilderAPI_MakeFace(s, 1e-7).Face();
    }
    // 40 x 25 cells with two triangular faces each, so 2,000 flat faces go into the sewing;
    // plausibleTriangles relies on that number.
    BRepBuilderAPI_Sewing sewing(1e-6);
    for (int i = 0; i < 40; ++i)
      for (int j = 0; j < 25; ++j)
      {
        // Corner heights depend only on the grid indices, and neighbouring cells compute a shared
        // corner with the same expression: z10 of cell (0, 0) is z00 of cell (1, 0). Edges
        // therefore coincide well within the sewing tolerance of 1e-6.
        const double z00 = std::sin(i * 0.3) + std::cos(j * 0.2), z10 = std::sin((i + 1) * 0.3) + std::cos(j * 0.2);
        const double z11 = std::sin((i + 1) * 0.3) + std::cos((j + 1) * 0.2), z01 = std::sin(i * 0.3) + std::cos((j + 1) * 0.2);
        // The two triangles of a cell share the diagonal from (i, j) to (i + 1, j + 1) and both
        // run counter-clockwise seen from above, so their normals agree.
        BRepBuilderAPI_MakePolygon quad(gp_Pnt(i, j, z00), gp_Pnt(i + 1, j, z10), gp_Pnt(i + 1, j + 1, z11), true);
        sewing.Add(BRepBuilderAPI_MakeFace(quad.Wire(), true).Face());
        BRepBuilderAPI_MakePolygon other(gp_Pnt(i, j, z00), gp_Pnt(i + 1, j + 1, z11), gp_Pnt(i, j + 1, z01), true);
        sewing.Add(BRepBuilderAPI_MakeFace(other.Wire(), true).Face());
      }
    sewing.Perform();
    return sewing.SewedShape();
  }

  // Copies the geometry (true) but no triangulation (false). OpenCASCADE stores a mesh in the
  // faces themselves, where handles to the same shape share it, so without a copy the second
  // iteration would find the first one's mesh and have little left to do. The copy is timed in
  // each of the meshing benchmarks alike.
  TopoDS_Shape freshCopy(const TopoDS_Shape& s) { return BRepBuilderAPI_Copy(s, true, false).Shape(); }

  // The linear deflection in model units and the angular one in radians, about 15 degrees.
  const double kLin = 0.05, kAng = 0.26;

  // The triangles BRepMesh_IncrementalMesh makes of a fresh copy, as the peer meshes it.
  long long peerTriangles(const TopoDS_Shape& shape)
  {
    const TopoDS_Shape s = freshCopy(shape);
    // The temporary object meshes in its constructor; the result stays in the faces of s. The
    // deflection is absolute (false) and the meshing parallel (true), the same settings as in
    // BM_MeshPeer.
    BRepMesh_IncrementalMesh(s, kLin, false, kAng, true);
    long long n = 0;
    for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next())
    {
      TopLoc_Location loc;
      const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
      // A face without a triangulation adds nothing, so a failed face shows up as a count that is
      // too low.
      n += tri.IsNull() ? 0 : tri->NbTriangles();
    }
    return n;
  }

  // The box's two triangles a side, and the shell's two a quad; the patch's
  // mesh is made finer than its 3 x 3 spans.
  bool plausibleTriangles(int kind, long long n)
  {
    // Flat faces give exact counts whatever the deflection. For the patch, 3 x 3 spans at two
    // triangles each would be 18, so a mesh that follows the curvature has to exceed that.
    return kind == 0 ? n == 12 : kind == 2 ? n == 2000 : n > 18;
  }

  // The peer's triangles; where the patch is meshed at other deflections
  // (samePatch false), a plausible count for it.
  void expectTriangles(benchmark::State& state, long long got, bool samePatch = true)
  {
    // Runs after the timed loop and meshes the shape once more with the peer. The peer's own count
    // is tested first, so that a wrong reference cannot agree with an equally wrong result.
    const int kind = int(state.range(0));
    const long long peer = peerTriangles(shapeOf(kind));
    if (!kvnBenchCheck(state, plausibleTriangles(kind, peer), "the peer meshed " + std::to_string(peer) + " triangles"))
      return;
    // Only the patch can be let off the exact comparison: the box and the shell are flat-faced,
    // and their 12 and 2,000 triangles do not change with the deflections.
    if (kind == 1 && !samePatch)
      kvnBenchCheck(state, plausibleTriangles(kind, got), "the patch meshed in " + std::to_string(got) + " triangles");
    else
      kvnBenchExpect(state, "triangles", got, peer);
  }

  void BM_MeshPeer(benchmark::State& state)
  {
    const TopoDS_Shape shape = shapeOf(int(state.range(0)));
    double last = 0.0;
    for (auto _ : state)
    {
      const TopoDS_Shape s = freshCopy(shape);
      BRepMesh_IncrementalMesh(s, kLin, false, kAng, true);
      // Nodes, UV nodes and triangle corners all go into one sum that is handed to DoNotOptimize,
      // so the compiler cannot drop the reading that is being timed.
      double sum = 0.0;
      for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next())
      {
        TopLoc_Location loc;
        const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
        if (tri.IsNull())
          continue;
        // Poly_Triangulation counts its nodes and triangles from 1 up to and including the total.
        for (int i = 1; i <= tri->NbNodes(); ++i)
          sum += tri->Node(i).X() + (tri->HasUVNodes() ? tri->UVNode(i).X() : 0.0);
        for (int i = 1; i <= tri->NbTriangles(); ++i)
        {
          int a, b, c;
          tri->Triangle(i).Get(a, b, c);
          sum += a + b + c;
        }
      }
      benchmark::DoNotOptimize(sum);
      last = sum;
    }
    // Each triangle's corners count at least 1 + 2 + 3.
    const long long triangles = peerTriangles(shape);
    // For the box the lower bound is 6 x 12 = 72. A loop that skipped the triangles would fall
    // short of it, even with a correct mesh.
    kvnBenchCheck(state, plausibleTriangles(int(state.range(0)), triangles) && last >= 6.0 * double(triangles),
                  std::to_string(triangles) + " triangles read, summing to " + std::to_string(last));
  }
  // Runs kinds 0, 1 and 2; state.range(0) carries the kind into shapeOf. The other meshing
  // benchmarks are registered with the same kinds, so their rows can be compared one to one.
  BENCHMARK(BM_MeshPeer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

  void BM_MeshTriangles(benchmark::State& state)
  {
    const TopoDS_Shape shape = shapeOf(int(state.range(0)));
    // One array serves all iterations, so the count check after the loop holds only if each call
    // replaces the contents instead of adding to them.
    OdArray<OdArray<OdGePoint3d>> triangles;
    for (auto _ : state)
      kvnOCTools::ocTopoShapeToTriangles(freshCopy(shape), kLin, kAng, false, triangles);
    expectTriangles(state, (long long)triangles.size());
  }
  BENCHMARK(BM_MeshTriangles)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

  void BM_MeshPlatform(benchmark::State& state)
  {
    const TopoDS_Shape shape = shapeOf(int(state.range(0)));
    runtime();
    OdSmartPtr<OdDbSubDMesh> last;
    for (auto _ : state)
    {
      OdSmartPtr<OdDbSubDMesh> mesh = OdDbSubDMesh::createObject();
      // The angular deflection goes before the linear one here, the reverse of the other meshing
      // calls in these benchmarks. Both are doubles, so the compiler would not notice a swap.
      kvnOCTools::ocShapeAppend2OdMeshLinDef(freshCopy(shape), mesh, kAng, kLin, 0, nullptr);
      last = mesh;  // the one before freed here, as it was
    }
    // Starts at an impossible count, so that a call which left it untouched would fail the check.
    OdInt32 faces = -1;
    last->numOfFaces(faces);
    // The linear deflection is taken relative to the patch's size here.
    expectTriangles(state, faces, false);
  }
  BENCHMARK(BM_MeshPlatform)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

  void BM_MeshPolyMesh(benchmark::State& state)
  {
    const TopoDS_Shape shape = shapeOf(int(state.range(0)));
    // Initialised ahead of the loop; the mesh class must be registered before createObject, and
    // the call below takes the database.
    Runtime& r = runtime();
    kvnDbPolyMeshPtr last;
    for (auto _ : state)
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
      kvnOCPolyMeshing::ocTopoShapeToKvnPolyMesh(freshCopy(shape), kLin, kAng, false, mesh, r.db, OdString(),
        OdCmEntityColor(), false, 0.5);
      last = mesh;  // the one before freed here, as it was
    }
    // The mesh's faces are the triangles.
    kvnBenchCheck(state, last->isValid(), "the mesh is not valid");
    expectTriangles(state, (long long)last->getFaces().size());
  }
  BENCHMARK(BM_MeshPolyMesh)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

  void BM_MeshShell(benchmark::State& state)
  {
    const TopoDS_Shape shape = shapeOf(int(state.range(0)));
    runtime();
    kvnOcShellPtr last;
    for (auto _ : state)
    {
      kvnOcShellPtr shell = kvnOcShell::createObject();
      // A new shell for each iteration: appending to the same one would pile up the faces and
      // spoil the count. For the box, 36 face list entries then stand for 12 triangles.
      shell->append(freshCopy(shape), true, false, kLin, kAng, false);
      last = shell;  // the one before freed here, as it was
    }
    // Three face list entries a triangle.
    expectTriangles(state, last->facesCount() / 3);
  }
  BENCHMARK(BM_MeshShell)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

  // Points with 30 % repeats, and their normals.
  void weldInput(int n, OdArray<OdGePoint3d>& points, OdArray<OdGeVector3d>& normals, OdArray<OdInt32>& faces)
  {
    // The seed is fixed, so BM_WeldShell and BM_WeldPeer weld the same points, and so do repeated
    // runs of one build.
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> d(0.0, 1000.0);
    points.clear();
    normals.clear();
    faces.clear();
    // The checks of both welding benchmarks compute the same product and truncate it the same way,
    // so they agree with this count: 70,000 distinct points out of 100,000.
    const int distinct = int(n * 0.7);
    for (int i = 0; i < n; ++i)
    {
      // The distinct points come first. Later ones copy one of them by index, to the last bit, so
      // a repeat falls on its original at any welding tolerance. The remainder needs distinct to
      // be above zero, hence n of at least 2.
      if (i < distinct)
        points.append(OdGePoint3d(d(gen), d(gen), d(gen)));
      else
        points.append(points[unsigned(gen() % unsigned(distinct))]);
      normals.append(OdGeVector3d(0, 0, 1));
    }
    // Each face is a corner count of 3 followed by three point indices. Points left over when n is
    // not a multiple of 3 belong to no face: with 100,000 points the last one is left out.
    for (int i = 0; i + 2 < n; i += 3)
      for (OdInt32 v : { 3, i, i + 1, i + 2 })
        faces.append(v);
  }

  void BM_WeldShell(benchmark::State& state)
  {
    runtime();
    OdArray<OdGePoint3d> points;
    OdArray<OdGeVector3d> normals;
    OdArray<OdInt32> faces;
    weldInput(int(state.range(0)), points, normals, faces);
    const OdArray<OdInt32> none;
    kvnOcShellPtr last;
    // The shell is created inside the loop, so each iteration welds into an empty one. For 100,000
    // points the check expects 140,000 vertices: 70,000 kept points and as many reversed copies.
    for (auto _ : state)
    {
      kvnOcShellPtr shell = kvnOcShell::createObject();
      shell->append(points, normals, none, true);
      last = shell;  // the one before freed here, as it was
    }
    // The repeats welded onto the points they repeat; each kept point has its reversed copy.
    kvnBenchExpect(state, "welded vertices", (long long)last->vertices().size(), 2 * (long long)(state.range(0) * 0.7));
  }
  BENCHMARK(BM_WeldShell)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

  // A point's coordinates as whole multiples of the welding step. Integers can be compared
  // exactly, which a hash map needs and rounded doubles would not give.
  struct Triple
  {
    int64_t x, y, z;
    bool operator==(const Triple& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct TripleHash
  {
    // Multiplying before each exclusive-or makes the order of the coordinates count, so (1, 2, 3)
    // and (3, 2, 1) generally hash apart. Equal triples give equal hashes, as operator== requires.
    size_t operator()(const Triple& t) const
    {
      size_t h = std::hash<int64_t>()(t.x);
      h = h * 1000003u ^ std::hash<int64_t>()(t.y);
      return h * 1000003u ^ std::hash<int64_t>()(t.z);
    }
  };

  void BM_WeldPeer(benchmark::State& state)
  {
    OdArray<OdGePoint3d> points;
    OdArray<OdGeVector3d> normals;
    OdArray<OdInt32> faces;
    weldInput(int(state.range(0)), points, normals, faces);
    long long welded = 0, indexed = 0;
    for (auto _ : state)
    {
      // Map and outputs start empty and unreserved in each iteration, so the growth and rehashing
      // are part of the timing.
      std::unordered_map<Triple, uint32_t, TripleHash> map;
      std::vector<OdGePoint3d> out;
      std::vector<uint32_t> index(points.size());
      for (unsigned i = 0; i < points.size(); ++i)
      {
        // Rounds to the nearest multiple of 1e-10. The largest coordinate, 1000, becomes 1e13, far
        // inside the 64-bit range. Points closer than the step can still round to different
        // triples; the repeats here are exact copies, so that does not arise.
        const Triple t{ std::llround(points[i].x / 1e-10), std::llround(points[i].y / 1e-10),
          std::llround(points[i].z / 1e-10) };
        // emplace leaves an existing entry as it is, and out.size() is read before the point is
        // pushed, so a new point gets the index it is about to take. Points A, B, A give out = {A,
        // B} and index = {0, 1, 0}.
        const auto r = map.emplace(t, uint32_t(out.size()));
        if (r.second)
          out.push_back(points[i]);
        index[i] = r.first->second;
      }
      benchmark::DoNotOptimize(index.data());
      welded = out.size();
      indexed = index.size();
    }
    kvnBenchExpect(state, "welded vertices", welded, (long long)(state.range(0) * 0.7));
    kvnBenchExpect(state, "points indexed", indexed, state.range(0));
  }
  BENCHMARK(BM_WeldPeer)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

  // A smooth star-like outline: no self-crossings, so the offset does real work only.
  OdArray<OdGePoint2d> wobblyPolygon(int n)
  {
    OdArray<OdGePoint2d> p;
    for (int i = 0; i < n; ++i)
    {
      // The radius swings between 90 and 110 in seven lobes, counter-clockwise. The last corner
      // stops one step short of the first, so callers have to close the outline themselves.
      const double a = 2 * M_PI * i / n, r = 100.0 * (1.0 + 0.1 * std::sin(7 * a));
      p.append(OdGePoint2d(r * std::cos(a), r * std::sin(a)));
    }
    return p;
  }

  ClipperLib::Path intPath(const OdArray<OdGePoint2d>& p)
  {
    ClipperLib::Path path;
    // Clipper works on integers, so coordinates are scaled by 1e6 and rounded: 110 becomes
    // 110,000,000. Offsets and tolerances passed along with such a path need the same scale, and
    // results have to be multiplied by 1e-6.
    for (const OdGePoint2d& q : p)
      path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::llround(q.x * 1e6)), ClipperLib::cInt(std::llround(q.y * 1e6))));
    return path;
  }

  void BM_ClipperOffset(benchmark::State& state)
  {
    const OdArray<OdGePoint2d> poly = wobblyPolygon(int(state.range(0)));
    OdArray<OdArray<OdGePoint2d>> result;
    for (auto _ : state)
      kvnClipperTools::clMakePolygonOffset(poly, 1.5, result, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    // One outline around the smooth one, of as many corners or more.
    kvnBenchExpect(state, "offset outlines", (long long)result.size(), 1);
    // The size test guards result[0] in the condition. The message needs its own guard, because
    // its text is built even when the check passes.
    kvnBenchCheck(state, result.size() == 1 && result[0].size() >= poly.size(),
                  "the offset has " + std::to_string(result.empty() ? 0 : result[0].size()) + " corners");
  }
  BENCHMARK(BM_ClipperOffset)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

  void BM_ClipperOffsetPeer(benchmark::State& state)
  {
    // Converted to integers once, outside the timing, so this measures Clipper's offset alone.
    const ClipperLib::Path path = intPath(wobblyPolygon(int(state.range(0))));
    long long outlines = 0, corners = 0;
    for (auto _ : state)
    {
      // A miter limit of 2 and an arc tolerance of 0.00625 units, scaled like the path. The
      // offsetter is made anew each time, since paths added to it accumulate.
      ClipperLib::ClipperOffset offset(2.0, 0.00625 * 1e6);
      offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
      ClipperLib::Paths out;
      // An offset of 1.5 units in the path's integer scale; positive, so it goes outwards.
      offset.Execute(out, 1.5e6);
      benchmark::DoNotOptimize(out.data());
      outlines = out.size();
      corners = out.empty() ? 0 : out[0].size();
    }
    kvnBenchExpect(state, "offset outlines", outlines, 1);
    kvnBenchCheck(state, corners >= (long long)path.size(), "the offset has " + std::to_string(corners) + " corners");
  }
  BENCHMARK(BM_ClipperOffsetPeer)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

  // Two closed wobbly outlines of that many corners, the second 30 along x.
  void overlappingOutlines(int corners, OdArray<OdGePoint2d>& a, OdArray<OdGePoint2d>& b)
  {
    a = wobblyPolygon(corners);
    b = a;
    for (OdGePoint2d& p : b)
      p.x += 30.0;
    // The first point is repeated at the end, so 1,000 corners become 1,001 points. Clipper drops
    // such a closing repeat when it adds a closed path.
    a.append(a.first());
    b.append(b.first());
  }

  void BM_ClipperBoolean(benchmark::State& state)
  {
    OdArray<OdGePoint2d> a, b;
    overlappingOutlines(int(state.range(0)), a, b);
    long long outlines = 0;
    for (auto _ : state)
    {
      OdArray<OdArray<OdGePoint2d>> result;
      kvnClipperTools::clMakePolygonsOperation(a, b, result, kvnClipperTools::PolygonOpUnion,
        kvnClipperTools::PolygonFillNonZero);
      outlines = result.size();
    }
    // The two overlapping outlines make one.
    kvnBenchExpect(state, "union outlines", outlines, 1);
  }
  BENCHMARK(BM_ClipperBoolean)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

  void BM_ClipperBooleanPeer(benchmark::State& state)
  {
    OdArray<OdGePoint2d> a, b;
    overlappingOutlines(int(state.range(0)), a, b);
    const ClipperLib::Path pa = intPath(a), pb = intPath(b);
    long long outlines = 0;
    for (auto _ : state)
    {
      ClipperLib::Clipper c;
      // Both outlines go in as subjects. They run the same way round, so where they overlap the
      // winding number is 2, which the non-zero rule fills; the even-odd rule would leave a hole
      // there.
      c.AddPath(pa, ClipperLib::ptSubject, true);
      c.AddPath(pb, ClipperLib::ptSubject, true);
      ClipperLib::Paths out;
      c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      benchmark::DoNotOptimize(out.data());
      outlines = out.size();
    }
    kvnBenchExpect(state, "union outlines", outlines, 1);
  }
  BENCHMARK(BM_ClipperBooleanPeer)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

  TopoDS_Wire polygonWire(int n)
  {
    BRepBuilderAPI_MakePolygon p;
    for (const OdGePoint2d& q : wobblyPolygon(n))
      p.Add(gp_Pnt(q.x, q.y, 0));
    // Adds the edge from the last corner back to the first, so n corners give n edges.
    p.Close();
    return p.Wire();
  }

  // The edges of a shape.
  long long edgesOf(const TopoDS_Shape& shape)
  {
    long long n = 0;
    for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next())
      ++n;
    return n;
  }

  // An offset of the smooth outline: a wire of about its edges, around it.
  void expectOffset(benchmark::State& state, const TopoDS_Shape& offset, const TopoDS_Wire& wire)
  {
    // A null offset counts as zero edges, so the check fails and the function returns before the
    // length is measured. Half the given edges are enough, which leaves room for short ones being
    // merged.
    const long long edges = offset.IsNull() ? 0 : edgesOf(offset), given = edgesOf(wire);
    if (!kvnBenchCheck(state, edges >= given / 2, std::to_string(edges) + " edges offset of " + std::to_string(given)))
      return;
    GProp_GProps a, b;
    BRepGProp::LinearProperties(offset, a);
    BRepGProp::LinearProperties(wire, b);
    // Moving a smooth closed outline by 1.5 changes its length by 2 pi x 1.5, about 9.4. The
    // accepted range runs from 1 to one and a half times that, about 14.1; it rejects an unchanged
    // outline but allows either direction.
    kvnBenchCheck(state, std::fabs(a.Mass() - b.Mass()) > 1.0 && std::fabs(a.Mass() - b.Mass()) < 2 * M_PI * 1.5 * 1.5,
                  "the offset is " + std::to_string(a.Mass()) + " long for " + std::to_string(b.Mass()));
  }

  void BM_SimpleOffsetWire(benchmark::State& state)
  {
    const TopoDS_Wire w = polygonWire(int(state.range(0)));
    TopoDS_Wire offset;
    for (auto _ : state)
    {
      offset = kvnOCTools::ocSimpleOffsetWire(w, 1.5);
      benchmark::DoNotOptimize(offset);
    }
    expectOffset(state, offset, w);
  }
  BENCHMARK(BM_SimpleOffsetWire)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

  void BM_SimpleOffsetWirePeer(benchmark::State& state)
  {
    const OdArray<OdGePoint2d> poly = wobblyPolygon(int(state.range(0)));
    TopoDS_Wire offset;
    for (auto _ : state)
    {
      ClipperLib::ClipperOffset offsetter(2.0, 0.00625 * 1e6);
      // The conversion to integers is inside the loop here, unlike in BM_ClipperOffsetPeer,
      // because a wire-to-wire offset has to convert both ways.
      offsetter.AddPath(intPath(poly), ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
      ClipperLib::Paths out;
      offsetter.Execute(out, 1.5e6);
      BRepBuilderAPI_MakePolygon p;
      for (const ClipperLib::IntPoint& q : out[0])
        p.Add(gp_Pnt(double(q.X) * 1e-6, double(q.Y) * 1e-6, 0));
      // Clipper returns a closed outline without repeating its first point, so the last edge has
      // to be added here.
      p.Close();
      benchmark::DoNotOptimize(p.Wire());
      offset = p.Wire();
    }
    expectOffset(state, offset, polygonWire(int(state.range(0))));
  }
  BENCHMARK(BM_SimpleOffsetWirePeer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

  void BM_WireOffset(benchmark::State& state)
  {
    const TopoDS_Wire w = polygonWire(int(state.range(0)));
    TopoDS_Wire last;
    bool made = false;
    for (auto _ : state)
    {
      TopoDS_Wire out;
      made = kvnOCOffsets::ocMakeWireOffset(w, 1.5, out);
      benchmark::DoNotOptimize(made);
      last = out;
    }
    // The lengths are compared only if the last call reported an offset; otherwise there is just
    // the one failure to read.
    if (kvnBenchCheck(state, made, "no offset was made"))
      expectOffset(state, last, w);
  }
  BENCHMARK(BM_WireOffset)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

  void BM_WireOffsetPeer(benchmark::State& state)
  {
    const TopoDS_Wire w = polygonWire(int(state.range(0)));
    TopoDS_Shape last;
    for (auto _ : state)
    {
      // Joins the offset edges by extending them to their intersection, the counterpart of
      // Clipper's miter joins, and asks for a closed result (false).
      BRepOffsetAPI_MakeOffset maker(w, GeomAbs_Intersection, false);
      maker.Perform(1.5, 0.0);
      benchmark::DoNotOptimize(maker.Shape());
      // A failed offset is kept as a null shape, which expectOffset reports as zero edges.
      last = maker.IsDone() ? maker.Shape() : TopoDS_Shape();
    }
    expectOffset(state, last, w);
  }
  BENCHMARK(BM_WireOffsetPeer)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

  double areaOf(const TopoDS_Shape& shape)
  {
    GProp_GProps props;
    // A null shape skips the computation and leaves the mass at its initial zero, so an empty cut
    // has area 0.
    if (!shape.IsNull())
      BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
  }

  // The cut keeps the same area as the other cut, a part of the whole face.
  void expectCut(benchmark::State& state, const TopoDS_Shape& cut, const TopoDS_Shape& other, const TopoDS_Face& face)
  {
    // The reference area must be 30 to 90 % of the face before the two are compared, so two cuts
    // that both returned nothing, or both the whole face, do not pass. Cutting at x = 10 keeps
    // about 56 %: half the outline and a band 10 wide.
    const double got = areaOf(cut), expected = areaOf(other), whole = areaOf(face);
    kvnBenchCheck(state, expected > 0.3 * whole && expected < 0.9 * whole && std::fabs(got - expected) < 1e-6 * whole,
                  "the cut keeps " + std::to_string(got) + " for " + std::to_string(expected) + " of " +
                    std::to_string(whole));
  }

  void BM_CutByPlane(benchmark::State& state)
  {
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(polygonWire(int(state.range(0)))).Face();
    TopoDS_Shape cut;
    for (auto _ : state)
    {
      cut = ocCutByPlane(face, gp_Pnt(10, 0, 0), gp_Pnt(0, 0, 0));
      benchmark::DoNotOptimize(cut);
    }
    // The part of the outline short of x = 10, as the bare cut keeps it.
    const TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(10, 0, 0), gp_Dir(1, 0, 0))).Face();
    expectCut(state, cut, BRepAlgoAPI_Cut(face, BRepPrimAPI_MakeHalfSpace(plane, gp_Pnt(20, 0, 0)).Solid()).Shape(), face);
  }
  BENCHMARK(BM_CutByPlane)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);

  void BM_CutByPlanePeer(benchmark::State& state)
  {
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(polygonWire(int(state.range(0)))).Face();
    TopoDS_Shape last;
    for (auto _ : state)
    {
      const TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(10, 0, 0), gp_Dir(1, 0, 0))).Face();
      // The half-space is the side holding the reference point (20, 0, 0), and the cut removes it.
      // The point therefore lies on the discarded side, whereas the second point given to
      // ocCutByPlane lies on the kept one.
      const TopoDS_Shape half = BRepPrimAPI_MakeHalfSpace(plane, gp_Pnt(20, 0, 0)).Solid();
      BRepAlgoAPI_Cut cut(face, half);
      benchmark::DoNotOptimize(cut.Shape());
      last = cut.Shape();
    }
    // Checked against the bridge's cut, as BM_CutByPlane is checked against the bare one, so a
    // disagreement fails both.
    expectCut(state, last, ocCutByPlane(face, gp_Pnt(10, 0, 0), gp_Pnt(0, 0, 0)), face);
  }
  BENCHMARK(BM_CutByPlanePeer)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);
  opencascade::handle<Geom_BSplineCurve> planCurve(double length)
  {
    return kvnPlanSpline(length, [length](double x) { return kvnWaveOverBow(x, length); });
  }

  // 0: 100 m, 1: 1 km; round caps, 1 m to each side, 1 cm sampling.
  void BM_OpenCurveOffset(benchmark::State& state)
  {
    runtime();  // the spline class the sides are fitted with
    const opencascade::handle<Geom_BSplineCurve> curve = planCurve(state.range(0) ? 1000.0 : 100.0);
    size_t points = 0;
    bool sides = false;
    for (auto _ : state)
    {
      OdArray<OdGePoint3d> side1, side2;
      kvnClipperCurveOffsets::clMakeOpenCurveOffsetPolylineOut(curve.get(), 1.0,
        kvnClipperCurveOffsets::OpenCurveOffsetRound, side1, side2, 0.01);
      points = side1.size() + side2.size();
      sides = !side1.isEmpty() && !side2.isEmpty();
    }
    // Both sides, more points than metres of the curve.
    const double length = state.range(0) ? 1000.0 : 100.0;
    // Both sides together must have more than one point per metre, for instance over 100 on the
    // short curve; a side reduced to its end points would be caught that way.
    kvnBenchCheck(state, sides && double(points) > length,
                  std::to_string(points) + " points on the sides of " + std::to_string(length) + " m");
    state.counters["points"] = double(points);
  }
  BENCHMARK(BM_OpenCurveOffset)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

  void BM_OpenCurveOffsetPeer(benchmark::State& state)
  {
    const opencascade::handle<Geom_BSplineCurve> curve = planCurve(state.range(0) ? 1000.0 : 100.0);
    size_t points = 0;
    long long outlines = 0;
    for (auto _ : state)
    {
      GeomAdaptor_Curve adaptor(curve);
      // Samples the curve so that the chords stay within about 0.01 of it, the sampling distance
      // the bridge is given. The sampler counts its points from 1.
      GCPnts_QuasiUniformDeflection sampler(adaptor, 0.01, GeomAbs_C0);
      ClipperLib::Path path;
      for (int i = 1; i <= sampler.NbPoints(); ++i)
      {
        const gp_Pnt p = sampler.Value(i);
        path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::llround(p.X() * 1e6)),
          ClipperLib::cInt(std::llround(p.Y() * 1e6))));
      }
      ClipperLib::ClipperOffset offset(2.0, 0.00625 * 1e6);
      // etOpenRound treats the path as open and rounds its ends, so the arc tolerance of 0.00625
      // units decides how many points the caps get. The miter setting applies to the joins along
      // the curve.
      offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etOpenRound);
      ClipperLib::Paths out;
      offset.Execute(out, 1e6);
      points = out.empty() ? 0 : out[0].size();
      outlines = out.size();
    }
    // One outline round the curve, more points than metres of it.
    const double length = state.range(0) ? 1000.0 : 100.0;
    kvnBenchExpect(state, "offset outlines", outlines, 1);
    kvnBenchCheck(state, double(points) > length,
                  std::to_string(points) + " points round " + std::to_string(length) + " m");
    state.counters["points"] = double(points);
  }
  BENCHMARK(BM_OpenCurveOffsetPeer)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

  OdDbPolylinePtr closedPolyline(const OdArray<OdGePoint2d>& points)
  {
    OdDbPolylinePtr pl = OdDbPolyline::createObject();
    unsigned i = 0;
    for (const OdGePoint2d& q : points)
      pl->addVertexAt(i++, q);
    // The closed flag supplies the last segment, so the points must not repeat the first one at
    // the end.
    pl->setClosed(true);
    return pl;
  }

  // Two overlapping closed polylines of n vertices: 0 common, 1 union, 2 cut.
  struct CurvePair
  {
    explicit CurvePair(int n)
    {
      // Polylines need the runtime, so it is started before the first createObject. That also
      // keeps the start-up out of the loops that later call runtime().db.
      runtime();
      OdArray<OdGePoint2d> a = wobblyPolygon(n), b = a;
      for (OdGePoint2d& p : b)
        p.x += 30.0;
      first = closedPolyline(a);
      second = closedPolyline(b);
    }
    OdDbPolylinePtr first, second;
  };

  void BM_CurveBoolean(benchmark::State& state)
  {
    const CurvePair pair(int(state.range(0)));
    size_t curves = 0;
    for (auto _ : state)
    {
      OdArray<OdDbEntityPtr> result;
      OdString message;
      // state.range(1) is passed straight through as the operation code, 0 to 2 as listed at
      // CurvePair. The result array is new in each iteration, so its size counts one operation's
      // curves.
      curveEntitiesBoolean(OdDbEntityPtr(pair.first.get()), OdDbEntityPtr(pair.second.get()), int(state.range(1)),
        runtime().db, result, message);
      curves = result.size();
    }
    // The common part and the union are one outline each; the wobbles cut the rest in two.
    kvnBenchExpect(state, "curves", (long long)curves, state.range(1) == 2 ? 2 : 1);
    state.counters["curves"] = double(curves);
  }
  // Six runs: both vertex counts with each of the three operations.
  BENCHMARK(BM_CurveBoolean)->ArgsProduct({ { 100, 1000 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

  // The conversions, the curve operation and the outer wires' conversion.
  void BM_CurveBooleanPeer(benchmark::State& state)
  {
    const CurvePair pair(int(state.range(0)));
    // The order has to match the codes 0, 1 and 2, since state.range(1) is the index.
    const kvnOCTools::OcBoolOpType ops[] = { kvnOCTools::kCommon, kvnOCTools::kFuse, kvnOCTools::kCut };
    size_t curves = 0;
    for (auto _ : state)
    {
      const OdSharedPtr<OdGeCurve3d> ga = kvnOCTools::odDbCurveToGeCurve(pair.first.get(), 1e-6);
      const OdSharedPtr<OdGeCurve3d> gb = kvnOCTools::odDbCurveToGeCurve(pair.second.get(), 1e-6);
      opencascade::handle<Geom_Curve> a = kvnOCTools::convertToGeomCurve(ga.get());
      opencascade::handle<Geom_Curve> b = kvnOCTools::convertToGeomCurve(gb.get());
      // Reverse turns the curve round in place, for the common part and the cut but not for the
      // union, so it belongs after the conversion and before the operation.
      if (state.range(1) != 1)
        b->Reverse();
      NCollection_List<TopoDS_Shape> faces;
      kvnOCTools::ocMakeCurveOperation(a, b, faces, ops[state.range(1)]);
      OdArray<OdDbEntityPtr> result;
      // One operation can yield several faces, and the boundary curves of all of them are gathered
      // in one array; the cut's two curves are counted that way.
      for (const TopoDS_Shape& face : faces)
        appendShapeBoundaryCurves(face, runtime().db, result);
      curves = result.size();
    }
    kvnBenchExpect(state, "curves", (long long)curves, state.range(1) == 2 ? 2 : 1);
    state.counters["curves"] = double(curves);
  }
  BENCHMARK(BM_CurveBooleanPeer)->ArgsProduct({ { 100, 1000 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

  // 0 a rectangle of 20 x 15 m, 1 an L shape, 2 a disc of 256 vertices; strips
  // 2 m wide, pieces at most 10 m long.
  const double kStripWidth = 2.0, kPieceLength = 10.0;
  // The rectangle's ten strips in two each, as the plain cuts find them too;
  // and the strips alone, as Clipper cuts them.
  const long long kLaidPieces[] = {20, 27, 32};
  // Indexed by the kind of lawn, like the counts above. The rectangle gives 20 / 2 = 10 strips.
  // The convex disc cannot yield more than one piece a strip, so its 12 is also its number of
  // strips.
  const long long kStripPieces[] = {10, 15, 12};

  struct Lawn
  {
    explicit Lawn(int kind)
    {
      // Kind 2 here is contour 3 of benchLawnContour; kinds 0 and 1 keep their numbers.
      const std::vector<OdGePoint2d> p = benchLawnContour(kind == 2 ? 3 : kind);
      BRepBuilderAPI_MakePolygon polygon;
      for (const OdGePoint2d& q : p)
        polygon.Add(gp_Pnt(q.x, q.y, 0));
      polygon.Close();
      face = BRepBuilderAPI_MakeFace(polygon.Wire()).Face();
      OdGePoint3d low, high;
      ocShapeBounds2d(face, low, high);
      box = OdGeExtents3d(OdGePoint3d(low.x, low.y, 0.0), OdGePoint3d(high.x, high.y, 0.0));
      // The small deduction keeps rounding noise in the bounds from adding an empty strip: a width
      // of 20.0000000004 gives 10.0000000002 before it and still 10 strips after it.
      strips = long(std::ceil((high.x - low.x) / kStripWidth - 1e-9));
    }
    TopoDS_Face face;
    OdGeExtents3d box;
    long strips = 0;
  };

  void BM_LayoutStrips(benchmark::State& state)
  {
    const Lawn lawn(int(state.range(0)));
    size_t pieces = 0;
    for (auto _ : state)
    {
      std::vector<kvnOcFaceItem> laid;
      benchmark::DoNotOptimize(
        layoutStripsByPlanes(lawn.face, lawn.box.minPoint().x, kStripWidth, kPieceLength, lawn.box, laid));
      pieces = laid.size();
    }
    kvnBenchExpect(state, "pieces", (long long)pieces, kLaidPieces[state.range(0)]);
    state.counters["pieces"] = double(pieces);
  }
  BENCHMARK(BM_LayoutStrips)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

  // The same strip cuts, and one splitter call with a plane every 10 m for
  // each piece longer than that.
  void BM_LayoutStripsPlainCuts(benchmark::State& state)
  {
    const Lawn lawn(int(state.range(0)));
    // The height at which the cutting points are placed. Each pair differs only in x, so the cuts
    // run parallel to the y axis.
    const double x0 = lawn.box.minPoint().x, yMid = (lawn.box.minPoint().y + lawn.box.maxPoint().y) / 2.0;
    size_t pieces = 0;
    for (auto _ : state)
    {
      pieces = 0;
      for (long k = 0; k < lawn.strips; ++k)
      {
        const gp_Pnt PL(x0 + k * kStripWidth, yMid, 0), PR(x0 + (k + 1) * kStripWidth, yMid, 0);
        TopoDS_Shape strip = lawn.face;
        // The first strip needs only its right cut and the last only its left; a lawn one strip
        // wide needs none. The first point places the plane and the second names the side to keep,
        // so swapping them would keep the rest of the lawn.
        if (lawn.strips > 1 && k == 0)
          strip = ocCutByPlane(strip, PR, PL);
        else if (lawn.strips > 1 && k == lawn.strips - 1)
          strip = ocCutByPlane(strip, PL, PR);
        else if (lawn.strips > 1)
        {
          strip = ocCutByPlane(strip, PL, PR);
          // The second cut works on what the first left, which may be nothing.
          if (!strip.IsNull())
            strip = ocCutByPlane(strip, PR, PL);
        }
        if (strip.IsNull())
          continue;
        // A strip across a concave outline can fall into several faces, and each is counted and
        // split on its own.
        for (TopExp_Explorer ex(strip, TopAbs_FACE); ex.More(); ex.Next())
        {
          OdGePoint3d low, high;
          ocShapeBounds2d(ex.Current(), low, high);
          // The number of pieces after splitting: a height of 15 gives 2, and exactly 10 gives 1,
          // because the deduction absorbs rounding noise just above a whole multiple.
          const long n = long(std::ceil((high.y - low.y) / kPieceLength - 1e-9));
          ++pieces;
          if (n < 2)
            continue;
          TopTools_ListOfShape arguments, tools;
          arguments.Append(ex.Current());
          // n pieces need n - 1 planes, measured from the lower end: a piece 15 high gets one
          // plane, making parts of 10 and 5. Each tool is a finite face reaching 100 either way
          // from x = 0, so the lawn has to lie within that range.
          for (long i = 1; i < n; ++i)
            tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0.0, low.y + i * kPieceLength, 0.0), gp_Dir(0, 1, 0)),
              -100.0, 100.0, -100.0, 100.0).Face());
          BRepAlgoAPI_Splitter splitter;
          splitter.SetArguments(arguments);
          splitter.SetTools(tools);
          // Lets the splitter treat geometry within 0.001 as touching; the non-destructive setting
          // on the next line keeps it from modifying the face being explored.
          splitter.SetFuzzyValue(0.001);
          splitter.SetNonDestructive(true);
          splitter.Build();
          // The count is arithmetic: the face was counted once above, and each plane across it
          // adds one more.
          pieces += size_t(n - 1);
        }
      }
    }
    kvnBenchExpect(state, "pieces", (long long)pieces, kLaidPieces[state.range(0)]);
    state.counters["pieces"] = double(pieces);
  }
  BENCHMARK(BM_LayoutStripsPlainCuts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

  // Clipper intersecting the same outline with the same strip rectangles.
  void BM_LayoutStripsClipper(benchmark::State& state)
  {
    const Lawn lawn(int(state.range(0)));
    ClipperLib::Path subject;
    // The explorer meets a corner once for each edge that ends there, so neighbouring edges
    // deliver it twice in a row. Comparing with the last point added removes those repeats.
    for (TopExp_Explorer ex(lawn.face, TopAbs_VERTEX); ex.More(); ex.Next())
    {
      const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(ex.Current()));
      const ClipperLib::IntPoint q(ClipperLib::cInt(std::llround(p.X() * 1e6)), ClipperLib::cInt(std::llround(p.Y() * 1e6)));
      if (subject.empty() || !(subject.back() == q))
        subject.push_back(q);
    }
    // The strip rectangles reach one unit beyond the lawn at top and bottom, so only their long
    // sides cut the outline.
    const ClipperLib::cInt y0 = ClipperLib::cInt((lawn.box.minPoint().y - 1) * 1e6),
                           y1 = ClipperLib::cInt((lawn.box.maxPoint().y + 1) * 1e6);
    size_t pieces = 0;
    for (auto _ : state)
    {
      pieces = 0;
      for (long k = 0; k < lawn.strips; ++k)
      {
        // The right side of strip k and the left side of strip k + 1 come from the same expression
        // and truncate to the same integer, so the strips neither overlap nor leave a gap.
        const ClipperLib::cInt x0 = ClipperLib::cInt((lawn.box.minPoint().x + k * kStripWidth) * 1e6),
                               x1 = ClipperLib::cInt((lawn.box.minPoint().x + (k + 1) * kStripWidth) * 1e6);
        ClipperLib::Clipper clipper;
        clipper.AddPath(subject, ClipperLib::ptSubject, true);
        clipper.AddPath({ { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } }, ClipperLib::ptClip, true);
        ClipperLib::Paths out;
        // Uses Clipper's default even-odd rule, which fills the same area as non-zero here because
        // neither path crosses itself.
        clipper.Execute(ClipperLib::ctIntersection, out);
        // Counts the outlines of the strips without cutting them to length, which is why the check
        // uses kStripPieces and not kLaidPieces.
        pieces += out.size();
      }
    }
    kvnBenchExpect(state, "strip pieces", (long long)pieces, kStripPieces[state.range(0)]);
    state.counters["pieces"] = double(pieces);
  }
  BENCHMARK(BM_LayoutStripsClipper)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
}

// Supplies main, which runs the benchmarks registered by the BENCHMARK lines; --benchmark_filter
// selects some of them by name.
BENCHMARK_MAIN();
