// Meshing with texture coordinates against Open CASCADE's own meshing of the
// same faces plus reading their nodes and UV nodes, in one run.
#include "kvnOCTextureManager.h"
#include "kvnTextureSpace.h"
#include "kvnTextureSpaceOnCurve.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>

namespace
{
  // Meshes the group's faces afresh on every iteration.
  template <bool Parallel>
  void meshLoop(benchmark::State& state, const TopoDS_Shape& shape, const std::shared_ptr<kvnTexturedFaces>& group)
  {
    for (auto _ : state)
    {
      BRepTools::Clean(shape);
      OdGePoint3dArray points, uvs;
      OdGeVector3dArray normals;
      OdArray<long> faces;
      if (Parallel)
        kvnOCTextureManager::appendMeshFullyParallelExecution(group, points, uvs, normals, faces, 0.03, 0.52, false,
          0, 0);
      else
        kvnOCTextureManager::appendMesh(group, points, uvs, normals, faces, 0.03, 0.52, false, 0, 0);
      state.counters["nodes"] = double(points.size());
    }
  }

  // A column of radius r and height h: its mantle meshes into many nodes.
  TopoDS_Shape column(double r, double h) { return BRepPrimAPI_MakeCylinder(r, h).Shape(); }

  std::shared_ptr<kvnTexturedFaces> groupOf(const TopoDS_Shape& shape)
  {
    auto group = std::make_shared<kvnTexturedFaces>(
      std::make_shared<kvnTextureSpaceFromCylinder>(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 1), 0.0));
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      group->addFace(TopoDS::Face(ex.Current()), 0.0, 0.0, 0);
    return group;
  }

  template <bool Parallel>
  void BM_AppendMesh(benchmark::State& state)
  {
    const TopoDS_Shape shape = column(double(state.range(0)), 8.0);
    const auto group = groupOf(shape);
    meshLoop<Parallel>(state, shape, group);
  }
  BENCHMARK_TEMPLATE(BM_AppendMesh, false)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
  BENCHMARK_TEMPLATE(BM_AppendMesh, true)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

  void BM_IncrementalMeshAndRead(benchmark::State& state)
  {
    const TopoDS_Shape shape = column(double(state.range(0)), 8.0);
    for (auto _ : state)
    {
      BRepTools::Clean(shape);
      BRepMesh_IncrementalMesh(shape, 0.03, false, 0.52, true);
      double sum = 0.0;
      int nodes = 0;
      for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      {
        TopLoc_Location loc;
        const auto tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
        if (tri.IsNull())
          continue;
        for (int j = 1; j <= tri->NbNodes(); ++j)
        {
          sum += tri->Node(j).X();
          if (tri->HasUVNodes())
            sum += tri->UVNode(j).X();
        }
        nodes += tri->NbNodes();
      }
      benchmark::DoNotOptimize(sum);
      state.counters["nodes"] = nodes;
    }
  }
  BENCHMARK(BM_IncrementalMeshAndRead)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
}

namespace
{
  // A wall ribbon 3 high along a 100 m wavy plan curve.
  opencascade::handle<Geom_BSplineCurve> wallAxis()
  {
    TColgp_Array1OfPnt pts(1, 21);
    for (int i = 1; i <= 21; ++i)
      pts.SetValue(i, gp_Pnt((i - 1) * 5.0, 4.0 * std::sin(i * 0.6), 0.0));
    return GeomAPI_PointsToBSpline(pts).Curve();
  }

  TopoDS_Shape wall() { return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeEdge(wallAxis()).Edge(), gp_Vec(0, 0, 3)).Shape(); }

  // 0: along the curve with v the height, 1: the same with a sideways offset, 2: the partial-curve space.
  template <bool Parallel>
  void BM_AppendMeshOnCurve(benchmark::State& state)
  {
    const TopoDS_Shape shape = wall();
    std::shared_ptr<kvnTextureSpace> space;
    if (state.range(0) == 2)
      space = std::make_shared<kvnTextureSpaceOnPartialCurve>(wallAxis());
    else
      space = std::make_shared<kvnTextureSpaceOnCurve>(wallAxis(), state.range(0) == 1 ? 0.3 : 0.0, true);
    auto group = std::make_shared<kvnTexturedFaces>(space);
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      group->addFace(TopoDS::Face(ex.Current()), 0.0, 0.0, 0);
    meshLoop<Parallel>(state, shape, group);
  }
  BENCHMARK_TEMPLATE(BM_AppendMeshOnCurve, false)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
  BENCHMARK_TEMPLATE(BM_AppendMeshOnCurve, true)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

  void BM_WallMeshAndRead(benchmark::State& state)
  {
    const TopoDS_Shape shape = wall();
    for (auto _ : state)
    {
      BRepTools::Clean(shape);
      BRepMesh_IncrementalMesh(shape, 0.03, false, 0.52, true);
      double sum = 0.0;
      for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      {
        TopLoc_Location loc;
        const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
        if (tri.IsNull())
          continue;
        for (int i = 1; i <= tri->NbNodes(); ++i)
          sum += tri->Node(i).X() + (tri->HasUVNodes() ? tri->UVNode(i).X() : 0.0);
      }
      benchmark::DoNotOptimize(sum);
    }
  }
  BENCHMARK(BM_WallMeshAndRead)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
