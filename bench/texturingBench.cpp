// Meshing with texture coordinates against Open CASCADE's own meshing of the
// same shape plus reading its nodes and UV nodes, in one run; and the grouping
// of a pipe shell's faces against a plain loop over the builder's lists.
//
// Shapes: 0 a pipe shell of a 10-edge profile along a 100 m B-spline, 1 the
// same along 1 km, 2 the faces of a box. Deflections as the wall and road
// builds pass them. CPU times are those of the whole process (all threads),
// iterations are timed by the wall clock; each iteration meshes a clean shape.
// The ratios: BM_AppendMesh / BM_PeerMesh of the same shape (CPU and wall),
// BM_AppendMeshFullyParallel / BM_AppendMesh of the same case (wall).
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnPlanSplines.h"
#include "kvnTextureSpace.h"
#include "kvnTextureSpaceOnCurve.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Poly_Triangulation.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "kvnBenchCheck.h"

namespace
{
  constexpr double kLinear = 0.03, kAngular = 0.52;
  constexpr double kPi = 3.14159265358979323846;

  // Ten corners of a section 1.2 wide and about 1 high, as (across, up).
  std::vector<gp_Pnt2d> sectionCorners()
  {
    std::vector<gp_Pnt2d> out;
    for (int i = 0; i < 10; ++i)
    {
      const double a = 2.0 * kPi * i / 10.0;
      out.emplace_back(0.6 * std::cos(a), 0.5 + 0.45 * std::sin(a) + (i % 2 ? 0.05 : 0.0));
    }
    return out;
  }

  // The closed section in a frame: across along x, up along y, about origin.
  TopoDS_Wire sectionWire(const gp_Pnt& origin, const gp_Vec& across, const gp_Vec& up)
  {
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt2d& c : sectionCorners())
      polygon.Add(origin.Translated(across * c.X() + up * c.Y()));
    polygon.Close();
    return polygon.Wire();
  }

  struct Pipe
  {
    opencascade::handle<Geom_BSplineCurve> path;
    TopoDS_Wire profile;
    std::unique_ptr<BRepOffsetAPI_MakePipeShell> builder;
    TopoDS_Shape shape;
  };

  // Along one edge, or (pieces) along the curve's spans as a wire of edges,
  // ten faces each.
  std::unique_ptr<Pipe> makePipe(double length, bool pieces)
  {
    auto pipe = std::make_unique<Pipe>();
    pipe->path = kvnRoadAxis(length);
    gp_Pnt p0;
    gp_Vec t0;
    pipe->path->D1(pipe->path->FirstParameter(), p0, t0);
    const gp_Vec up(0, 0, 1), across = up.Crossed(t0).Normalized();
    pipe->profile = sectionWire(p0, across, up);
    const TopoDS_Wire path = pieces ? kvnOCTools::ocApproximateWireFromBSpline(pipe->path, false, 0.1)
                                    : BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(pipe->path).Edge()).Wire();
    pipe->builder = std::make_unique<BRepOffsetAPI_MakePipeShell>(path);
    pipe->builder->SetMode(gp_Dir(0, 0, 1));
    pipe->builder->SetTransitionMode(BRepBuilderAPI_RightCorner);
    // The 1 km curve has more spans than the sweep's default surface takes.
    pipe->builder->SetMaxSegments(1000);
    pipe->builder->Add(pipe->profile, false, false);
    pipe->builder->Build();
    pipe->shape = pipe->builder->Shape();
    return pipe;
  }

  // Built once: the 1 km sweeps take a while. 0 and 1 along one edge of
  // 100 m and 1 km, 2 the 1 km one along its spans.
  Pipe& pipe(int which)
  {
    static std::map<int, std::unique_ptr<Pipe>> pipes;
    auto& p = pipes[which];
    if (!p)
      p = makePipe(which == 0 ? 100.0 : 1000.0, which == 2);
    return *p;
  }

  const TopoDS_Shape& box()
  {
    static const TopoDS_Shape shape = BRepPrimAPI_MakeBox(10.0, 8.0, 3.0).Shape();
    return shape;
  }

  const TopoDS_Shape& shapeOf(int which) { return which < 2 ? pipe(which).shape : box(); }

  // The first and last point of the shape's axis (the box's is vertical).
  void axisOf(int which, gp_Pnt& a, gp_Pnt& b)
  {
    if (which < 2)
    {
      a = pipe(which).path->StartPoint();
      b = pipe(which).path->EndPoint();
    }
    else
    {
      a = gp_Pnt(5, 4, 0);
      b = gp_Pnt(5, 4, 3);
    }
  }

  // 0 planar, 1 normalised, 2 cylinder, 3 linear with the section as profile.
  std::shared_ptr<kvnTextureSpace> closedFormSpace(int which, int kind)
  {
    gp_Pnt a, b;
    axisOf(which, a, b);
    switch (kind)
    {
    case 0:
      return std::make_shared<kvnTextureSpacePlanar>(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 1));
    case 1:
      return std::make_shared<kvnTextureSpaceNormalized>(2.0, 2.0, 1.0, 1.0, 0.0, 0.0, false);
    case 2:
      return std::make_shared<kvnTextureSpaceFromCylinder>(a, b, 0.6);
    default:
      return std::make_shared<kvnTextureSpaceLinear>(a, b, 0.0,
        sectionWire(gp_Pnt(0, 0, 0), gp_Vec(1, 0, 0), gp_Vec(0, 0, 1)));
    }
  }

  // 0 along the path with v the height, 1 the same offset 0.3 sideways, 2 the
  // partial-curve space with the section.
  std::shared_ptr<kvnTextureSpace> curveSpace(int which, int kind)
  {
    const auto& path = pipe(which).path;
    if (kind == 2)
      return std::make_shared<kvnTextureSpaceOnPartialCurve>(path,
        sectionWire(gp_Pnt(0, 0, 0), gp_Vec(0, 0.1, 0), gp_Vec(0, 0, 0.1)), true);
    return std::make_shared<kvnTextureSpaceOnCurve>(path, kind == 1 ? 0.3 : 0.0, true);
  }

  std::shared_ptr<kvnTexturedFaces> groupOf(const TopoDS_Shape& shape, const std::shared_ptr<kvnTextureSpace>& space)
  {
    auto group = std::make_shared<kvnTexturedFaces>(space);
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      group->addFace(TopoDS::Face(ex.Current()), 0.0, 0.0, 0);
    return group;
  }

  struct Arrays
  {
    OdGePoint3dArray points, uvs;
    OdGeVector3dArray normals;
    OdArray<long> faces;
  };

  void meshInto(const std::shared_ptr<kvnTexturedFaces>& group, bool parallel, Arrays& a)
  {
    if (parallel)
      kvnOCTextureManager::appendMeshFullyParallelExecution(group, a.points, a.uvs, a.normals, a.faces, kLinear,
        kAngular, false, 0, 0);
    else
      kvnOCTextureManager::appendMesh(group, a.points, a.uvs, a.normals, a.faces, kLinear, kAngular, false, 0, 0);
  }

  bool equal(const Arrays& a, const Arrays& b)
  {
    if (a.points.size() != b.points.size() || a.faces.size() != b.faces.size())
      return false;
    for (unsigned i = 0; i < a.points.size(); ++i)
      if (a.points[i] != b.points[i] || a.uvs[i] != b.uvs[i] || a.normals[i] != b.normals[i])
        return false;
    for (unsigned i = 0; i < a.faces.size(); ++i)
      if (a.faces[i] != b.faces[i])
        return false;
    return true;
  }

  // The nodes of Open CASCADE's meshing of a clean copy of the shape.
  long long peerNodes(const TopoDS_Shape& shape)
  {
    BRepTools::Clean(shape);
    BRepMesh_IncrementalMesh(shape, kLinear, false, kAngular, true);
    long long nodes = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
    {
      TopLoc_Location loc;
      const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
      nodes += tri.IsNull() ? 0 : tri->NbNodes();
    }
    BRepTools::Clean(shape);
    return nodes;
  }

  long long facesOf(const TopoDS_Shape& shape)
  {
    long long faces = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      ++faces;
    return faces;
  }

  void meshLoop(benchmark::State& state, const TopoDS_Shape& shape, const std::shared_ptr<kvnTexturedFaces>& group,
    bool parallel)
  {
    // The two forms must give equal arrays (checked once, untimed, with the
    // serial case).
    Arrays serial, fully;
    BRepTools::Clean(shape);
    meshInto(group, false, serial);
    if (!parallel)
    {
      BRepTools::Clean(shape);
      meshInto(group, true, fully);
      if (!equal(serial, fully))
      {
        state.SkipWithError("the two meshing forms differ");
        return;
      }
    }
    Arrays last;
    long long round = 0;
    for (auto _ : state)
    {
      state.PauseTiming();
      BRepTools::Clean(shape);
      Arrays a;
      state.ResumeTiming();
      meshInto(group, parallel, a);
      benchmark::DoNotOptimize(a.points.asArrayPtr());
      if (++round == (long long)state.max_iterations)
      {
        state.PauseTiming();
        last = a;
        state.ResumeTiming();
      }
    }
    state.counters["nodes"] = double(serial.points.size());
    // The last meshing gave the arrays of the serial one, a node per peer's node.
    kvnBenchCheck(state, !serial.points.isEmpty() && equal(last, serial), "the last meshing differs from the serial one");
    kvnBenchExpect(state, "nodes", (long long)last.points.size(), peerNodes(shape));
  }

  template <bool Parallel>
  void BM_AppendMesh(benchmark::State& state)
  {
    const int which = int(state.range(0));
    const TopoDS_Shape& shape = shapeOf(which);
    meshLoop(state, shape, groupOf(shape, closedFormSpace(which, int(state.range(1)))), Parallel);
  }

  template <bool Parallel>
  void BM_AppendMeshOnCurve(benchmark::State& state)
  {
    const int which = int(state.range(0));
    const TopoDS_Shape& shape = shapeOf(which);
    meshLoop(state, shape, groupOf(shape, curveSpace(which, int(state.range(1)))), Parallel);
  }

  // Open CASCADE's meshing of the whole shape (its faces in parallel, or on one
  // thread) and a plain read of every node and UV node.
  template <bool InParallel>
  void BM_PeerMesh(benchmark::State& state)
  {
    const TopoDS_Shape& shape = shapeOf(int(state.range(0)));
    int nodes = 0;
    for (auto _ : state)
    {
      state.PauseTiming();
      BRepTools::Clean(shape);
      state.ResumeTiming();
      BRepMesh_IncrementalMesh(shape, kLinear, false, kAngular, InParallel);
      double sum = 0.0;
      nodes = 0;
      for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      {
        TopLoc_Location loc;
        const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
        if (tri.IsNull())
          continue;
        const bool hasUV = tri->HasUVNodes();
        for (int j = 1; j <= tri->NbNodes(); ++j)
        {
          sum += tri->Node(j).X();
          if (hasUV)
            sum += tri->UVNode(j).X();
        }
        nodes += tri->NbNodes();
      }
      benchmark::DoNotOptimize(sum);
    }
    state.counters["nodes"] = nodes;
    // Every face meshed, as many nodes as the textured meshing's.
    kvnBenchCheck(state, nodes > 0, "no nodes");
    Arrays arrays;
    BRepTools::Clean(shape);
    meshInto(groupOf(shape, closedFormSpace(int(state.range(0)), 0)), false, arrays);
    kvnBenchExpect(state, "nodes", nodes, (long long)arrays.points.size());
  }

  void shapesAndSpaces(benchmark::internal::Benchmark* b)
  {
    b->ArgNames({"shape", "space"});
    for (int shape = 0; shape < 3; ++shape)
      for (int space = 0; space < 4; ++space)
        b->Args({shape, space});
  }

  void pipesAndCurveSpaces(benchmark::internal::Benchmark* b)
  {
    b->ArgNames({"shape", "space"});
    for (int shape = 0; shape < 2; ++shape)
      for (int space = 0; space < 3; ++space)
        b->Args({shape, space});
  }

  void timed(benchmark::internal::Benchmark* b) { b->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond); }

  BENCHMARK_TEMPLATE(BM_AppendMesh, false)->Apply(shapesAndSpaces)->Apply(timed);
  BENCHMARK_TEMPLATE(BM_AppendMesh, true)->Name("BM_AppendMeshFullyParallel")->Apply(shapesAndSpaces)->Apply(timed);
  BENCHMARK_TEMPLATE(BM_AppendMeshOnCurve, false)->Apply(pipesAndCurveSpaces)->Apply(timed);
  BENCHMARK_TEMPLATE(BM_AppendMeshOnCurve, true)->Name("BM_AppendMeshOnCurveFullyParallel")
    ->Apply(pipesAndCurveSpaces)->Apply(timed);
  BENCHMARK_TEMPLATE(BM_PeerMesh, true)->ArgName("shape")->DenseRange(0, 2)->Apply(timed);
  BENCHMARK_TEMPLATE(BM_PeerMesh, false)->Name("BM_PeerMeshOneThread")->ArgName("shape")->DenseRange(0, 2)->Apply(timed);

  // Sorting the 1 km pipe shell's faces into groups by the builder's history
  // (pipe 1: ten faces; pipe 2: ten faces per span of the path). The groups
  // are made and dropped outside the timing, on both sides.
  void BM_PipeShellGenerated(benchmark::State& state)
  {
    Pipe& p = pipe(int(state.range(0)));
    size_t faces = 0;
    for (auto _ : state)
    {
      state.PauseTiming();
      auto manager = std::make_unique<kvnOCTextureManager>();
      manager->resizeTexturedFaces(11);
      state.ResumeTiming();
      manager->PipeShellGenerated(*p.builder, 0.0, 1.0, 0, p.profile, TopoDS_Wire());
      state.PauseTiming();
      faces = 0;
      for (int g = 0; g < manager->nbTexturedFaces(); ++g)
      {
        std::shared_ptr<kvnTexturedFaces> group;
        manager->getTexturedFaces(g, group);
        faces += size_t(group->nbFaces());
      }
      manager.reset();
      state.ResumeTiming();
    }
    state.counters["faces"] = double(faces);
    kvnBenchExpect(state, "grouped faces", (long long)faces, facesOf(p.shape));
  }

  // The peer: the faces each profile edge generated, straight from the builder,
  // each appended to its edge's group.
  void BM_PipeShellGeneratedLoop(benchmark::State& state)
  {
    Pipe& p = pipe(int(state.range(0)));
    size_t faces = 0;
    for (auto _ : state)
    {
      state.PauseTiming();
      auto groups = std::make_unique<std::vector<std::vector<TopoDS_Face>>>(11);
      state.ResumeTiming();
      int g = 0;
      for (BRepTools_WireExplorer ex(p.profile); ex.More(); ex.Next(), ++g)
        for (const TopoDS_Shape& s : p.builder->Generated(ex.Current()))
          if (s.ShapeType() == TopAbs_FACE)
            (*groups)[size_t(g)].push_back(TopoDS::Face(s));
      state.PauseTiming();
      faces = 0;
      for (const auto& group : *groups)
        faces += group.size();
      groups.reset();
      state.ResumeTiming();
    }
    state.counters["faces"] = double(faces);
    kvnBenchExpect(state, "grouped faces", (long long)faces, facesOf(p.shape));
  }
  BENCHMARK(BM_PipeShellGenerated)->ArgName("pipe")->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_PipeShellGeneratedLoop)->ArgName("pipe")->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
