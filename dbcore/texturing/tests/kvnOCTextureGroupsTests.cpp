#include "kvnOCTextureManager.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gtest/gtest.h>

#include <memory>

namespace
{
  int facesIn(const kvnOCTextureManager& m, int g)
  {
    std::shared_ptr<kvnTexturedFaces> group;
    return m.getTexturedFaces(g, group) ? group->nbFaces() : -1;
  }

  opencascade::handle<Geom_BSplineCurve> alongX()
  {
    TColgp_Array1OfPnt pts(1, 2);
    pts.SetValue(1, gp_Pnt(-1, 0.5, 0.5));
    pts.SetValue(2, gp_Pnt(3, 0.5, 0.5));
    return GeomAPI_PointsToBSpline(pts, 1, 1).Curve();
  }
}

TEST(kvnOCTextureGroups, PrismsByDistanceHeightAndAxis)
{
  const TopoDS_Face base = BRepBuilderAPI_MakeFace(
    BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true).Wire()).Face();
  const TopoDS_Shape box = BRepPrimAPI_MakePrism(base, gp_Vec(0, 0, 2)).Shape();
  for (bool baseFirst : { false, true })
  {
    kvnOCTextureManager m;
    EXPECT_TRUE(m.MakePrismGenerated(box, base, 2.0, baseFirst));
    EXPECT_EQ(facesIn(m, 0), 1);
    EXPECT_EQ(facesIn(m, 1), 1);
    EXPECT_EQ(facesIn(m, 2), 4);
    // Calling again adds the faces again.
    m.MakePrismGenerated(box, base, 2.0, baseFirst);
    EXPECT_EQ(facesIn(m, 2), 8);
  }
  kvnOCTextureManager byHeight;
  byHeight.MakePrismGenerated(box, 0.0, 2.0);
  EXPECT_EQ(facesIn(byHeight, 0), 1);
  EXPECT_EQ(facesIn(byHeight, 1), 1);
  EXPECT_EQ(facesIn(byHeight, 2), 4);
  kvnOCTextureManager withAxis;
  withAxis.MakePrismGenerated(box, base, 2.0, gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0));
  std::shared_ptr<kvnTexturedFaces> bottom;
  ASSERT_TRUE(withAxis.getTexturedFaces(1, bottom));
  ASSERT_EQ(bottom->nbFaces(), 1);
  kvnFaceObject record;
  bottom->getFace(0, record);
  ASSERT_TRUE(record.axisLine);
}

TEST(kvnOCTextureGroups, DirectionAndVerticalClasses)
{
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2, 1, 1).Shape();
  kvnOCTextureManager path;
  path.PathGenerated(box, alongX());
  ASSERT_EQ(path.nbTexturedFaces(), 7);
  // A box's planes all have their natural normal along +X, +Y or +Z (the far
  // sides are reversed faces): the surface normal decides, not the flag.
  const int expected[] = { 0, 2, 2, 0, 2, 0, 0 };
  for (int g = 0; g < 7; ++g)
    EXPECT_EQ(facesIn(path, g), expected[g]) << g;
  kvnOCTextureManager split;
  split.SplitFaces(box, gp_Vec(1, 0, 0));
  for (int g = 0; g < 7; ++g)
    EXPECT_EQ(facesIn(split, g), expected[g]) << g;
  kvnOCTextureManager two;
  two.newTexturedFaces(2);
  two.SplitFaces2(box);
  EXPECT_EQ(two.nbTexturedFaces(), 6);
  EXPECT_EQ(facesIn(two, 0), 2);
  EXPECT_EQ(facesIn(two, 1), 0);
  EXPECT_EQ(facesIn(two, 2), 4);
}

TEST(kvnOCTextureGroups, PipeHistoryAndSweeps)
{
  // A loft of two triangles: edge 1 to group 3, edge 2 has no group 4 and joins the caps, edge 3 to group 1.
  const TopoDS_Wire a =
    BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(0, 1, 0), true).Wire();
  const TopoDS_Wire b =
    BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 3), gp_Pnt(1, 0, 3), gp_Pnt(0, 1, 3), true).Wire();
  BRepOffsetAPI_ThruSections loft(true, true);
  loft.AddWire(a);
  loft.AddWire(b);
  loft.Build();
  ASSERT_TRUE(loft.IsDone());
  kvnOCTextureManager m;
  EXPECT_TRUE(m.PipeShellGenerated(loft, 0.0, 0.0, 0, a, TopoDS_Wire()));
  EXPECT_EQ(m.nbTexturedFaces(), 4);
  EXPECT_EQ(facesIn(m, 3), 1);
  EXPECT_EQ(facesIn(m, 1), 1);
  EXPECT_EQ(facesIn(m, 0), 3);
  EXPECT_FALSE(m.PipeShellGenerated(loft, 0.0, 0.0, 0, TopoDS_Wire(), TopoDS_Wire()));

  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2, 1, 1).Shape();
  auto start = std::make_shared<kvnTexturedFaces>(), end = std::make_shared<kvnTexturedFaces>(),
       side = std::make_shared<kvnTexturedFaces>();
  EXPECT_TRUE(m.SweepGenerated(box, start, end, side, alongX()));
  EXPECT_EQ(start->nbFaces(), 1);
  EXPECT_EQ(end->nbFaces(), 1);
  EXPECT_EQ(side->nbFaces(), 4);
  std::shared_ptr<kvnTexturedFaces> none;
  EXPECT_FALSE(m.SweepGenerated(box, start, none, side, alongX()));
  EXPECT_EQ(start->nbFaces(), 1);
}
