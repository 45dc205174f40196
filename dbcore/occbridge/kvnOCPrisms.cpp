// Prisms over faces and wires and hollow prisms; the textured ones are in
// texturing/.
#include "kvnOCTools.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gce_MakePln.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
  // The sweeps and the cut below pass their result through here, so callers get shapes that
  // ShapeFix has already gone over.
  TopoDS_Shape repaired(const TopoDS_Shape& shape)
  {
    ShapeFix_Shape fix(shape);
    fix.Perform();
    return fix.Shape();
  }
}

// A negative height sweeps the profile downwards along Z. A null profile, a sweep that is not done
// and a kernel exception all end in the same null shape.
TopoDS_Shape kvnOCTools::ocMakePrism(const TopoDS_Shape& profile, double height)
{
  if (profile.IsNull())
    return TopoDS_Shape();
  try
  {
    BRepPrimAPI_MakePrism prism(profile, gp_Vec(0, 0, height), false, true);
    prism.Build();
    if (!prism.IsDone())
      return TopoDS_Shape();
    return repaired(prism.Shape());
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
}

TopoDS_Shape kvnOCTools::ocMakePrism(const TopoDS_Wire& outline, double height)
{
  if (outline.IsNull())
    return TopoDS_Shape();
  // The flag false lets the kernel accept a surface other than a plane through the wire.
  BRepBuilderAPI_MakeFace face(outline, false);
  if (!face.IsDone())
    return TopoDS_Shape();
  return ocMakePrism(TopoDS_Shape(face.Face()), height);
}

TopoDS_Shape kvnOCTools::ocMakeHoledPrism(const TopoDS_Wire& outline, double offset, double height)
{
  // An offset closer to zero than 0.001 would leave no wall between the outer body and the hole.
  if (outline.IsNull() || std::fabs(offset) < 0.001)
    return TopoDS_Shape();
  const TopoDS_Wire o = ocSimpleOffsetWire(outline, offset);
  // The hole body overshoots both ends by 0.5, so the cut never has to deal with coincident end
  // faces. Height 10 gives a hole from -0.5 to 10.5, and height -10 one from 0.5 to -10.5.
  const double shift = height > 0.0 ? -0.5 : 0.5;
  // A negative offset makes the given outline the outer wall and the offset wire the hole; a
  // positive one swaps the two roles.
  const TopoDS_Wire outer = offset < 0.0 ? outline : o;
  const TopoDS_Wire hole = ocSimpleTranslateWire(offset < 0.0 ? o : outline, shift);
  BRepBuilderAPI_MakeFace outerFace(outer, false), holeFace(hole, false);
  if (!outerFace.IsDone() || !holeFace.IsDone())
    return TopoDS_Shape();
  BRepPrimAPI_MakePrism outerBody(outerFace.Face(), gp_Vec(0, 0, height), false, true);
  BRepPrimAPI_MakePrism holeBody(holeFace.Face(), gp_Vec(0, 0, height > 0.0 ? height + 1.0 : height - 1.0), false,
    true);
  outerBody.Build();
  holeBody.Build();
  if (!outerBody.IsDone() || !holeBody.IsDone())
    return TopoDS_Shape();
  BRepAlgoAPI_Cut cut(repaired(outerBody.Shape()), repaired(holeBody.Shape()));
  cut.Build();
  if (!cut.IsDone())
    return TopoDS_Shape();
  return repaired(cut.Shape());
}
