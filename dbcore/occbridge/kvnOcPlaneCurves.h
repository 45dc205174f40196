#pragma once

// Curves on the plane for the edges of plane faces. Without a stored one,
// Open CASCADE projects an edge on its plane face again at each ask, and the
// mesher, the surface adaptors and the mass properties ask many times a face;
// stored once, each ask is a look-up. The curve stored is the one an ask
// projects, so what is made of the shape stays as it was.

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <utility>
#include <vector>

// Stores the curves the plane faces of the shape lack on their edges; each
// edge and face given one is appended to `stored` when asked.
void kvnOcStorePlaneCurves(const TopoDS_Shape& shape,
                           std::vector<std::pair<TopoDS_Edge, TopoDS_Face>>* stored = nullptr);

// The curves stored for the life of the object and taken off again after it,
// so that a shape filed later writes what it wrote before (the meshes made
// meanwhile stay).
class kvnOcScopedPlaneCurves
{
public:
  explicit kvnOcScopedPlaneCurves(const TopoDS_Shape& shape);
  ~kvnOcScopedPlaneCurves();
  kvnOcScopedPlaneCurves(const kvnOcScopedPlaneCurves&) = delete;
  kvnOcScopedPlaneCurves& operator=(const kvnOcScopedPlaneCurves&) = delete;

private:
  std::vector<std::pair<TopoDS_Edge, TopoDS_Face>> m_stored;
};
