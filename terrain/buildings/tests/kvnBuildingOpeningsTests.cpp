// The wall openings: tool lengths and set-back as a table, and the one
// boolean against one cut per tool on a straight wall.
#include "kvnBuildingOpenings.h"
#include "../../builders/tests/kvnPolylineSpline.h"
#include "../../builders/tests/kvnShapeMeasures.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>

#include <gtest/gtest.h>

#include <vector>

using namespace kvnBuildingOpenings;

namespace {

opencascade::handle<Geom_BSplineCurve> closedPolygon(const std::vector<gp_Pnt>& corners)
{
  std::vector<gp_Pnt> points = corners;
  points.push_back(corners.front());
  return kvnPolylineSpline(points);
}

// A window outline on the wall face y = 0, from x to x + w and 1 to 2 high.
opencascade::handle<Geom_BSplineCurve> window(double x, double w)
{
  return closedPolygon({gp_Pnt(x, 0, 1), gp_Pnt(x + w, 0, 1), gp_Pnt(x + w, 0, 2), gp_Pnt(x, 0, 2)});
}


} // namespace

TEST(BuildingOpeningsTest, ToolLengthAndSetBack)
{
  struct Case
  {
    double cutSize, depth, length, setBack;
  } cases[] = {
    {0.0, 0.0, 0.3 + 0.25 + 0.03 + 0.03, 0.3 + 0.03 + 0.125},
    {0.0, 0.2, 0.61, 0.3 + 0.03 + 0.2 + 0.125},
    {1.0, 0.0, 1.0 + 0.25 + 0.1, 0.3 + 0.125},
  };
  for (const Case& c : cases)
  {
    double length = 0, setBack = 0;
    toolExtent(0.3, 0.25, c.cutSize, c.depth, length, setBack);
    EXPECT_NEAR(length, c.length, 1e-12) << c.cutSize;
    EXPECT_NEAR(setBack, c.setBack, 1e-12) << c.cutSize;
  }
}

TEST(BuildingOpeningsTest, TheMarginIsAQuarterMetreAtLeastInEitherUnit)
{
  struct Case
  {
    double unitsPerMetre, thickness, margin;
  } cases[] = {
    {1.0, 0.3, 0.25},
    {1.0, 0.8, 0.4},
    {1000.0, 300.0, 250.0},
    {1000.0, 800.0, 400.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(toolMargin(c.unitsPerMetre, c.thickness), c.margin) << c.unitsPerMetre << " " << c.thickness;
}

TEST(BuildingOpeningsTest, OneBooleanCutsWhatOneCutPerToolCuts)
{
  // The wall lies behind its face y = 0; the placed objects face out of it (-y).
  const TopoDS_Shape wall = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 0.3, 3).Shape();
  std::vector<TopoDS_Shape> tools;
  for (int i = 0; i < 6; ++i)
    tools.push_back(makeTool(window(0.5 + 1.5 * i, 0.8), gp_Vec(0, -1, 0), 0.3, 0.25, 0.0, 0.0));
  tools.push_back(TopoDS_Shape());
  TopoDS_Shape together = wall, apart = wall;
  EXPECT_EQ(cutAll(together, tools), 1) << "the null tool is left out";
  EXPECT_EQ(cutOneByOne(apart, tools), 1);
  EXPECT_NEAR(kvnShapeVolume(together), 10 * 0.3 * 3 - 6 * 0.8 * 1 * 0.3, 1e-9);
  EXPECT_NEAR(kvnShapeVolume(together), kvnShapeVolume(apart), 1e-9);
  EXPECT_EQ(kvnSubShapeCount(together, TopAbs_FACE), kvnSubShapeCount(apart, TopAbs_FACE));
  // A tool that misses the wall changes nothing and is not refused.
  TopoDS_Shape untouched = wall;
  EXPECT_EQ(cutAll(untouched, {makeTool(window(20, 1), gp_Vec(0, -1, 0), 0.3, 0.25, 0.0, 0.0)}), 0);
  EXPECT_NEAR(kvnShapeVolume(untouched), 9.0, 1e-9);
  EXPECT_TRUE(makeTool(opencascade::handle<Geom_BSplineCurve>(), gp_Vec(0, -1, 0), 0.3, 0.25, 0, 0).IsNull());
}
