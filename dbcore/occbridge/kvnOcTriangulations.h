#ifndef KVN_OC_TRIANGULATIONS_H
#define KVN_OC_TRIANGULATIONS_H

// The faces of a meshed shape with their triangulations.
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Trsf.hxx>

// Calls visit(face, triangulation, placement) for each face of the shape that
// has a triangulation, in the shape's order, until visit answers false.
template <class Visit>
void ocForEachTriangulation(const TopoDS_Shape& shape, Visit&& visit)
{
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
  {
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    TopLoc_Location location;
    const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(face, location);
    if (!tri.IsNull() && !visit(face, tri, location.Transformation()))
      return;
  }
}

#endif
