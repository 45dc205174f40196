#include "kvnOCTextureManager.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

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

  // A made shape with no history.
  class ShapeWithoutHistory : public BRepBuilderAPI_MakeShape
  {
  public:
    explicit ShapeWithoutHistory(const TopoDS_Shape& shape)
    {
      myShape = shape;
      Done();
    }
  };

  // The groups by a plain scan: the profile's edges take groups 3, 4, 1, 2, 3, ... (those that exist), each
  // the result's faces that are the same as the ones its edge generated or the profile's modified ones, in
  // the history's order; a face is placed once, and the rest go to group 0 in the result's order. Groups
  // from 5 on stay empty.
  std::vector<std::vector<TopoDS_Face>> groupsByScan(BRepBuilderAPI_MakeShape& builder, const TopoDS_Wire& profile)
  {
    std::vector<TopoDS_Face> all;
    for (TopExp_Explorer ex(builder.Shape(), TopAbs_FACE); ex.More(); ex.Next())
      all.push_back(TopoDS::Face(ex.Current()));
    std::vector<TopoDS_Edge> edges;
    for (BRepTools_WireExplorer ex(profile); ex.More(); ex.Next())
      edges.push_back(ex.Current());
    std::vector<std::vector<TopoDS_Face>> groups(edges.size() + 1);
    std::vector<bool> taken(all.size(), false);
    auto take = [&](const TopTools_ListOfShape& shapes, size_t g) {
      for (const TopoDS_Shape& s : shapes)
        for (size_t i = 0; i < all.size(); ++i)
          if (s.ShapeType() == TopAbs_FACE && !taken[i] && all[i].IsSame(s))
          {
            taken[i] = true;
            groups[g].push_back(all[i]);
            break;
          }
    };
    size_t g = 3;
    for (const TopoDS_Edge& edge : edges)
    {
      if (g < groups.size())
      {
        take(builder.Generated(edge), g);
        take(builder.Modified(profile), g);
      }
      g = g == 4 ? 1 : g + 1;
    }
    for (size_t i = 0; i < all.size(); ++i)
      if (!taken[i])
        groups[0].push_back(all[i]);
    return groups;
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

TEST(kvnOCTextureGroups, APipeShellOfManyFacesGivesTheGroupsOfAPlainScan)
{
  // A seven-corner section along a bent line of 40 spans: seven faces a span, and two caps.
  BRepBuilderAPI_MakePolygon path;
  for (int i = 0; i <= 40; ++i)
    path.Add(gp_Pnt(2.0 * i, 0.8 * std::sin(0.3 * i), 0.05 * i));
  BRepBuilderAPI_MakePolygon section;
  for (int i = 0; i < 7; ++i)
  {
    const double a = 2.0 * M_PI * i / 7.0;
    section.Add(gp_Pnt(0.0, 0.6 * std::cos(a), 0.5 * std::sin(a)));
  }
  section.Close();
  const TopoDS_Wire profile = section.Wire();
  BRepOffsetAPI_MakePipeShell pipe(path.Wire());
  pipe.SetMode(gp_Dir(0, 0, 1));
  pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
  pipe.Add(profile, false, false);
  pipe.Build();
  ASSERT_TRUE(pipe.IsDone());
  ASSERT_TRUE(pipe.MakeSolid());

  const std::vector<std::vector<TopoDS_Face>> expected = groupsByScan(pipe, profile);
  ASSERT_EQ(expected.size(), 8u);
  for (size_t g = 1; g <= 4; ++g)
    EXPECT_GE(expected[g].size(), 40u) << g;
  EXPECT_GE(expected[0].size(), 2u);

  kvnOCTextureManager m;
  ASSERT_TRUE(m.PipeShellGenerated(pipe, 0.25, 0.75, 6, profile, TopoDS_Wire()));
  ASSERT_EQ(m.nbTexturedFaces(), 8);
  for (int g = 0; g < 8; ++g)
  {
    std::shared_ptr<kvnTexturedFaces> group;
    ASSERT_TRUE(m.getTexturedFaces(g, group));
    const std::vector<TopoDS_Face>& want = expected[size_t(g)];
    ASSERT_EQ(group->nbFaces(), int(want.size())) << g;
    for (int i = 0; i < group->nbFaces(); ++i)
    {
      kvnFaceObject record;
      ASSERT_TRUE(group->getFace(i, record));
      EXPECT_TRUE(record.face.IsEqual(want[size_t(i)])) << g << " " << i;
      EXPECT_EQ(record.rangeStart, 0.25);
      EXPECT_EQ(record.rangeEnd, 0.75);
      EXPECT_EQ(record.tag, 6);
      EXPECT_FALSE(record.axisLine);
    }
    if (g >= 1 && g <= 4)
    {
      EXPECT_TRUE(group->getMainShape().IsSame(pipe.Shape())) << g;
    }
  }
}

TEST(kvnOCTextureGroups, FacesOfNestedShapesComeInTheExplorersOrderAndPlacement)
{
  // A compound of a box and a moved, reversed compound of a prism's solid and a loose face: with no history
  // every face goes to group 0, in the explorer's order, placed and oriented as the explorer gives it.
  const TopoDS_Face base = BRepBuilderAPI_MakeFace(
    BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true).Wire()).Face();
  BRep_Builder b;
  TopoDS_Compound inner, outer;
  b.MakeCompound(inner);
  b.Add(inner, BRepPrimAPI_MakePrism(base, gp_Vec(0, 0, 2)).Shape());
  b.Add(inner, base);
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(5, 0, 0));
  b.MakeCompound(outer);
  b.Add(outer, BRepPrimAPI_MakeBox(2, 1, 1).Shape());
  b.Add(outer, inner.Moved(TopLoc_Location(shift)).Reversed());
  std::vector<TopoDS_Face> explored;
  for (TopExp_Explorer ex(outer, TopAbs_FACE); ex.More(); ex.Next())
    explored.push_back(TopoDS::Face(ex.Current()));
  ASSERT_EQ(explored.size(), 13u);

  ShapeWithoutHistory made(outer);
  const TopoDS_Wire profile = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(0, 1, 0), true).Wire();
  kvnOCTextureManager m;
  ASSERT_TRUE(m.PipeShellGenerated(made, 0.0, 0.0, 0, profile, TopoDS_Wire()));
  std::shared_ptr<kvnTexturedFaces> rest;
  ASSERT_TRUE(m.getTexturedFaces(0, rest));
  ASSERT_EQ(rest->nbFaces(), 13);
  for (int i = 0; i < 13; ++i)
  {
    TopoDS_Face face;
    rest->getFace(i, face);
    EXPECT_TRUE(face.IsEqual(explored[size_t(i)])) << i;
  }
}

// A path that stops short of the box's end faces: their centres have no
// perpendicular foot on it and take its nearer end, the faces looking along
// the path.
TEST(kvnOCTextureGroups, FacesBeyondThePathsEndsTakeTheEnd)
{
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2, 1, 1).Shape();
  TColgp_Array1OfPnt pts(1, 2);
  pts.SetValue(1, gp_Pnt(0.25, 0.5, 0.5));
  pts.SetValue(2, gp_Pnt(1.75, 0.5, 0.5));
  kvnOCTextureManager path;
  ASSERT_NO_THROW(path.PathGenerated(box, GeomAPI_PointsToBSpline(pts, 1, 1).Curve()));
  const int expected[] = { 0, 2, 2, 0, 2, 0, 0 };
  for (int g = 0; g < 7; ++g)
    EXPECT_EQ(facesIn(path, g), expected[g]) << g;
}

// A swept shape along a path of many spans: each face takes the group of
// the path's direction at the nearest foot of its centre on a span, as a
// plain scan of every span finds it.
TEST(kvnOCTextureGroups, APathOfManySpansGivesTheGroupsOfAPlainScanOfItsSpans)
{
  TColgp_Array1OfPnt pts(1, 61);
  BRepBuilderAPI_MakePolygon spine;
  for (int i = 0; i <= 60; ++i)
  {
    const double a = 1.5 * M_PI * i / 60.0;
    pts.SetValue(i + 1, gp_Pnt(6.0 * std::cos(a) + 0.5 * std::cos(7 * a), 4.0 * std::sin(a), 0.3 * std::sin(3 * a)));
    spine.Add(pts.Value(i + 1));
  }
  const opencascade::handle<Geom_BSplineCurve> path = GeomAPI_PointsToBSpline(pts, 1, 1).Curve();
  ASSERT_GE(path->NbKnots(), 17);
  BRepBuilderAPI_MakePolygon section(gp_Pnt(6.5, 0, -0.2), gp_Pnt(6.5, 0, 0.4), gp_Pnt(6.9, 0, 0.4),
    gp_Pnt(6.9, 0, -0.2), true);
  BRepOffsetAPI_MakePipeShell pipe(spine.Wire());
  pipe.SetMode(gp_Dir(0, 0, 1));
  pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
  pipe.Add(section.Wire(), false, false);
  pipe.Build();
  ASSERT_TRUE(pipe.IsDone());

  kvnOCTextureManager m;
  ASSERT_TRUE(m.PathGenerated(pipe.Shape(), path));
  std::vector<std::vector<TopoDS_Face>> want(7);
  for (TopExp_Explorer ex(pipe.Shape(), TopAbs_FACE); ex.More(); ex.Next())
  {
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    gp_Pnt centre, foot;
    kvnOCTextureManager::getCenterOfFace(face, centre);
    double best = 1e300, t = 0.0;
    for (int k = 1; k < path->NbKnots(); ++k)
    {
      GeomAPI_ProjectPointOnCurve projection(centre, path, path->Knot(k), path->Knot(k + 1));
      for (int i = 1; i <= projection.NbPoints(); ++i)
        if (projection.Distance(i) < best)
        {
          best = projection.Distance(i);
          t = projection.Parameter(i);
        }
    }
    // A centre with a foot on no span takes the whole path's, or its nearer end.
    if (best > 1e299)
    {
      const double first = path->FirstParameter(), last = path->LastParameter();
      GeomAPI_ProjectPointOnCurve whole(centre, path, first, last);
      t = whole.NbPoints() > 0 ? whole.LowerDistanceParameter()
          : centre.SquareDistance(path->Value(first)) <= centre.SquareDistance(path->Value(last)) ? first : last;
    }
    gp_Vec tangent;
    path->D1(t, foot, tangent);
    const int g = m.getFaceOrientation(face, tangent.Normalized());
    ASSERT_TRUE(g >= 0 && g < 7);
    want[size_t(g)].push_back(face);
  }
  for (int g = 0; g < 7; ++g)
  {
    std::shared_ptr<kvnTexturedFaces> group;
    ASSERT_TRUE(m.getTexturedFaces(g, group));
    ASSERT_EQ(group->nbFaces(), int(want[size_t(g)].size())) << g;
    for (int i = 0; i < group->nbFaces(); ++i)
    {
      kvnFaceObject record;
      ASSERT_TRUE(group->getFace(i, record));
      EXPECT_TRUE(record.face.IsEqual(want[size_t(g)][size_t(i)])) << g << " " << i;
    }
  }
}
