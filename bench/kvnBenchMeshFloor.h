// The floor of a site object's rebuild: Open CASCADE's meshing of the object's
// final shapes at the build's deflection, plus copying the triangles out, as
// the object does when it writes its mesh.
#pragma once

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

struct kvnBenchMeshCopy
{
  std::vector<double> points;   // x, y, z per node
  std::vector<int> triangles;   // three node indices per triangle, offset per face

  std::size_t triangleCount() const { return triangles.size() / 3; }
};

// Meshes a fresh copy of every shape (earlier triangulations removed first) and
// copies the nodes and triangles out.
inline kvnBenchMeshCopy kvnBenchMeshFloor(const std::vector<TopoDS_Shape>& shapes, double deflection,
                                          double angle = 0.5, bool parallel = true)
{
  kvnBenchMeshCopy out;
  for (const TopoDS_Shape& shape : shapes)
  {
    if (shape.IsNull())
      continue;
    BRepTools::Clean(shape);
    BRepMesh_IncrementalMesh mesher(shape, deflection, Standard_False, angle, parallel ? Standard_True : Standard_False);
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
    {
      const TopoDS_Face& face = TopoDS::Face(ex.Current());
      TopLoc_Location loc;
      const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
      if (tri.IsNull())
        continue;
      const int base = int(out.points.size() / 3);
      const gp_Trsf trsf = loc.Transformation();
      for (int i = 1; i <= tri->NbNodes(); ++i)
      {
        const gp_Pnt p = tri->Node(i).Transformed(trsf);
        out.points.push_back(p.X());
        out.points.push_back(p.Y());
        out.points.push_back(p.Z());
      }
      for (int i = 1; i <= tri->NbTriangles(); ++i)
      {
        int a, b, c;
        tri->Triangle(i).Get(a, b, c);
        if (face.Orientation() == TopAbs_REVERSED)
          std::swap(b, c);
        out.triangles.push_back(base + a - 1);
        out.triangles.push_back(base + b - 1);
        out.triangles.push_back(base + c - 1);
      }
    }
  }
  return out;
}

// Times the floor on the shapes; after the loop the last round's triangles must
// be those of an untimed round made before it.
inline void kvnBenchTimeMeshFloor(benchmark::State& state, const std::vector<TopoDS_Shape>& shapes,
                                  double deflection, double angle = 0.5)
{
  const std::size_t expected = kvnBenchMeshFloor(shapes, deflection, angle).triangleCount();
  std::size_t triangles = 0;
  for (auto _ : state)
    triangles = kvnBenchMeshFloor(shapes, deflection, angle).triangleCount();
  state.counters["triangles"] = double(triangles);
  if (expected == 0 || triangles != expected)
    state.SkipWithError(("the floor gave " + std::to_string(triangles) + " triangles for " +
                         std::to_string(expected)).c_str());
}
