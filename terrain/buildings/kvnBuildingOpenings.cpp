/*
 * Cuts openings out of a building's walls with prism tools. makeTool sweeps an outline across the
 * wall, over the length and from the set-back that toolExtent works out. cutAll drops the null
 * tools and passes the rest to cutRange, which tries a single boolean and splits the set when that
 * fails; cutOneByOne runs a separate boolean for each tool. Both replace the walls only after a
 * successful cut and return how many tools were left out.
 */
#include "kvnBuildingOpenings.h"

#include "kvnOCTools.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Standard_Failure.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>

namespace kvnBuildingOpenings {

namespace {

bool cutWith(const TopoDS_Shape& walls, const std::vector<TopoDS_Shape>& tools, TopoDS_Shape& result)
{
  try
  {
    TopTools_ListOfShape arguments, toolList;
    arguments.Append(walls);
    for (const TopoDS_Shape& tool : tools)
      toolList.Append(tool);
    BRepAlgoAPI_Cut cut;
    cut.SetRunParallel(true);
    // Oriented boxes drop the pairs of tools and wall faces that cannot meet
    // before any intersection is tried (most of them, along a long wall).
    cut.SetUseOBB(true);
    // Nothing reads the history of the cut.
    cut.SetToFillHistory(false);
    cut.SetArguments(arguments);
    cut.SetTools(toolList);
    cut.Build();
    if (!cut.IsDone() || cut.HasErrors())
      return false;
    result = cut.Shape();
    return !result.IsNull();
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}

// The shift is 0.0001 drawing units along z, whatever the unit. The copy flag leaves the geometry
// of the original tool alone.
TopoDS_Shape raised(const TopoDS_Shape& tool)
{
  gp_Trsf up;
  up.SetTranslation(gp_Vec(0, 0, 0.0001));
  return BRepBuilderAPI_Transform(tool, up, true).Shape();
}

int cutRange(TopoDS_Shape& walls, const std::vector<TopoDS_Shape>& tools)
{
  if (tools.empty())
    return 0;
  TopoDS_Shape result;
  if (cutWith(walls, tools, result))
  {
    walls = result;
    return 0;
  }
  if (tools.size() == 1)
  {
    try
    {
      // raised runs outside the try block of cutWith, so a failure while moving the tool is caught
      // here and counts as a tool left out.
      if (cutWith(walls, {raised(tools.front())}, result))
      {
        walls = result;
        return 0;
      }
    }
    catch (const Standard_Failure&)
    {
    }
    return 1;
  }
  // With five tools the halves hold two and three, and the second is cut from walls the first has
  // already changed. If only the last tool is bad, the three split into one and two, the two into
  // single tools, and the result is 1 with four openings cut.
  const auto middle = tools.begin() + std::ptrdiff_t(tools.size() / 2);
  const std::vector<TopoDS_Shape> first(tools.begin(), middle), second(middle, tools.end());
  return cutRange(walls, first) + cutRange(walls, second);
}

} // namespace

double toolMargin(double unitsPerMetre, double wallThickness)
{
  // With 1000 units to the metre, a wall of 300 gives max(250, 150) = 250 and one of 600 gives
  // 300. A negative thickness falls back to the quarter metre.
  return std::max(0.25 * unitsPerMetre, 0.5 * wallThickness);
}

void toolExtent(double t, double m, double cutSize, double depth, double& length, double& setBack)
{
  // Without a cut size the tool spans the whole wall: t = 0.3, m = 0.25 and depth 0 give length
  // 0.61 and set-back 0.455, so it runs from -0.455 to 0.155 along the direction.
  double s = t, e1 = t / 10.0, e2 = t / 10.0;
  if (std::fabs(cutSize) > 1e-10)
  {
    // A cut size replaces the thickness in the length but not in the set-back: 0.2 with the same
    // wall gives length 0.47 and set-back 0.425.
    s = cutSize;
    e1 = 0.0;
    e2 = cutSize / 10.0;
  }
  length = s + m + e1 + e2;
  setBack = t + e1 + depth + 0.5 * m;
}

TopoDS_Shape makeTool(const opencascade::handle<Geom_BSplineCurve>& outline, const gp_Vec& direction,
                      double wallThickness, double margin, double cutSize, double depth)
{
  if (outline.IsNull() || direction.Magnitude() <= 1e-12)
    return TopoDS_Shape();
  try
  {
    const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSplineEx(outline, 0.08726646259971647);
    // A unit vector makes length and setBack plain distances in drawing units, however long the
    // given direction is.
    const gp_Vec along = direction.Normalized();
    double length = 0.0, setBack = 0.0;
    toolExtent(wallThickness, margin, cutSize, depth, length, setBack);
    BRepBuilderAPI_MakeFace face(wire, false);
    if (!face.IsDone())
      return TopoDS_Shape();
    BRepPrimAPI_MakePrism prism(face.Face(), along * length, false, true);
    if (!prism.IsDone())
      return TopoDS_Shape();
    gp_Trsf back;
    back.SetTranslation(along * -setBack);
    return BRepBuilderAPI_Transform(prism.Shape(), back, false).Shape();
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
}

int cutAll(TopoDS_Shape& walls, const std::vector<TopoDS_Shape>& tools)
{
  std::vector<TopoDS_Shape> usable;
  for (const TopoDS_Shape& tool : tools)
    if (!tool.IsNull())
      usable.push_back(tool);
  // Null tools count as left out: four tools with one null return 1 when the other three cut well.
  return cutRange(walls, usable) + int(tools.size() - usable.size());
}

int cutOneByOne(TopoDS_Shape& walls, const std::vector<TopoDS_Shape>& tools)
{
  // The plain cut with the boolean's own defaults (one thread, full history,
  // no oriented boxes), once as placed and once raised.
  const auto plainCut = [&walls](const TopoDS_Shape& tool, bool raise) {
    try
    {
      BRepAlgoAPI_Cut cut(walls, raise ? raised(tool) : tool);
      if (!cut.IsDone() || cut.Shape().IsNull())
        return false;
      walls = cut.Shape();
      return true;
    }
    catch (const Standard_Failure&)
    {
      return false;
    }
  };
  int left = 0;
  // Each successful cut becomes the base of the next, and the raised try runs only after the plain
  // one has failed.
  for (const TopoDS_Shape& tool : tools)
    if (tool.IsNull() || !(plainCut(tool, false) || plainCut(tool, true)))
      ++left;
  return left;
}

} // namespace kvnBuildingOpenings
