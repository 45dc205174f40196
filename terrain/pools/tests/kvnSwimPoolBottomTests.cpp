// The bottom solids against the healed reference form: the same solids, valid,
// the same slab groups and the same water volume, measured or cut.
#include "kvnSwimPoolBottom.h"
#include "../../builders/tests/kvnShapeMeasures.h"

#include "TMeshConversions.h"
#include "kvnOCTextureManager.h"
#include "kvnTexturedFaces.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

double volumeOf(const TopoDS_Shape& shape)
{
  return std::fabs(kvnShapeVolume(shape));
}

TopoDS_Wire ring(int n, double radius, const std::function<double(double)>& z)
{
  BRepBuilderAPI_MakePolygon polygon;
  for (int i = 0; i < n; ++i)
  {
    const double a = 2.0 * M_PI * i / n;
    polygon.Add(gp_Pnt(radius * std::cos(a), radius * std::sin(a), z(a)));
  }
  polygon.Close();
  return polygon.Wire();
}

// The bottom as the build makes it: the ring triangulated around the
// constraint wires, coplanar faces merged.
TopoDS_Shape bottomOf(const TopoDS_Wire& outline, const std::vector<TopoDS_Wire>& constraints)
{
  TopoDS_Shape bottom = triangulateRing(outline, 0.0, 0.0, constraints.empty() ? nullptr : &constraints, false);
  ShapeUpgrade_UnifySameDomain unify(bottom, true, true, false);
  unify.Build();
  return unify.Shape();
}

struct Case
{
  const char* name;
  std::function<TopoDS_Shape()> bottom;
  gp_Vec up;
  double waterLevel; // height of the water plane
  bool measured;     // the water volume is found without the cut
};

double relative(double a, double b)
{
  return std::fabs(a - b) / std::max(1e-12, std::fabs(b));
}

} // namespace

TEST(SwimPoolBottomTest, TheSolidsGroupsAndWaterVolumeAreTheHealedPrismsOnes)
{
  const auto flat = [](double) { return -2.0; };
  const auto wavy = [](double a) { return -1.6 - 0.5 * std::sin(3 * a) - 0.2 * std::cos(7 * a); };
  const std::vector<Case> cases = {
    { "flat disc", [&] { return bottomOf(ring(24, 5.0, flat), {}); }, gp_Vec(0, 0, 1), -0.1, true },
    { "wavy ring", [&] { return bottomOf(ring(60, 6.0, wavy), {}); }, gp_Vec(0, 0, 1), -0.1, true },
    { "wavy ring with a deep hopper",
      [&] { return bottomOf(ring(60, 6.0, wavy), { ring(16, 1.5, [](double) { return -3.0; }) }); },
      gp_Vec(0, 0, 1), -0.1, true },
    // A level face around the hopper holds it as a hole.
    { "level ring around a sunken hopper",
      [&] {
        return bottomOf(ring(60, 6.0, flat),
                        { ring(16, 2.5, flat), ring(12, 1.0, [](double) { return -2.6; }) });
      },
      gp_Vec(0, 0, 1), -0.1, true },
    // Part of the bottom above the water plane, a hopper deeper than the
    // inner solid is high, or both: the water columns are clamped.
    { "bottom reaching over the water", [&] { return bottomOf(ring(60, 6.0, wavy), {}); }, gp_Vec(0, 0, 1), -1.5,
      true },
    { "hopper below the inner solid's top",
      [&] { return bottomOf(ring(60, 6.0, wavy), { ring(16, 1.5, [](double) { return -3.7; }) }); },
      gp_Vec(0, 0, 1), -0.1, true },
    { "over the water and below the top",
      [&] { return bottomOf(ring(60, 6.0, wavy), { ring(16, 1.5, [](double) { return -4.9; }) }); },
      gp_Vec(0, 0, 1), -1.5, true },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    SSwimPoolBottomInput in;
    in.bottom = c.bottom();
    ASSERT_FALSE(in.bottom.IsNull());
    if (std::string(c.name) == "level ring around a sunken hopper")
    {
      int holed = 0;
      for (TopExp_Explorer ex(in.bottom, TopAbs_FACE); ex.More(); ex.Next())
      {
        int wires = 0;
        for (TopExp_Explorer w(ex.Current(), TopAbs_WIRE); w.More(); w.Next())
          ++wires;
        holed += wires > 1 ? 1 : 0;
      }
      EXPECT_GE(holed, 1);
    }
    in.up = c.up;
    in.thickness = 0.2;
    in.height = 3.2;
    in.waterOrigin = gp_Pnt(0, 0, c.waterLevel);
    kvnOCTextureManager fastGroups, referenceGroups;
    SSwimPoolBottomSolids fast, reference;
    ASSERT_TRUE(swimPoolBottomSolids(in, &fastGroups, fast));
    ASSERT_TRUE(swimPoolBottomSolidsHealed(in, &referenceGroups, reference));
    for (const TopoDS_Shape* s : { &fast.slab, &fast.inner })
    {
      ASSERT_FALSE(s->IsNull());
      EXPECT_TRUE(BRepCheck_Analyzer(*s).IsValid());
      EXPECT_EQ(s->ShapeType(), TopAbs_SOLID);
      // Turned outward: a positive signed volume.
      GProp_GProps props;
      BRepGProp::VolumeProperties(*s, props);
      EXPECT_GT(props.Mass(), 0.0);
    }
    EXPECT_LT(relative(volumeOf(fast.slab), volumeOf(reference.slab)), 1e-6);
    EXPECT_LT(relative(volumeOf(fast.inner), volumeOf(reference.inner)), 1e-6);
    if (std::string(c.name) == "flat disc")
    {
      EXPECT_NEAR(volumeOf(fast.slab), 0.2 * kvnShapeArea(in.bottom), 1e-9);
    }
    ASSERT_TRUE(fast.hasWaterVolume);
    ASSERT_TRUE(reference.hasWaterVolume);
    EXPECT_GT(fast.waterVolume, 1.0);
    EXPECT_LT(relative(fast.waterVolume, reference.waterVolume), 1e-6);
    // The measured form is taken only where it holds; elsewhere the cut.
    EXPECT_EQ(fast.waterCut, !c.measured);
    EXPECT_TRUE(reference.waterCut);
    // The cut keeps what the half-space above the water plane leaves.
    {
      BRepPrimAPI_MakeHalfSpace half(BRepBuilderAPI_MakeFace(gp_Pln(in.waterOrigin, gp_Dir(in.up))).Face(),
                                     in.waterOrigin.Translated(in.up));
      const double below = volumeOf(BRepAlgoAPI_Cut(reference.inner, half.Solid()).Shape());
      EXPECT_LT(relative(reference.waterVolume, below), 1e-9);
      EXPECT_LT(relative(fast.waterVolume, below), 1e-9);
    }
    // The slab's groups: the bottom's faces, their copies and the sides. On a
    // level bottom the distance rule of the reference sorts them the same; on
    // a wavy one it calls many copies sides.
    ASSERT_EQ(fastGroups.nbTexturedFaces(), 3);
    ASSERT_EQ(referenceGroups.nbTexturedFaces(), 3);
    int bottomFaces = 0;
    for (TopExp_Explorer ex(in.bottom, TopAbs_FACE); ex.More(); ex.Next())
      ++bottomFaces;
    double fastTotal = 0.0, referenceTotal = 0.0;
    for (int g = 0; g < 3; ++g)
    {
      SCOPED_TRACE(g);
      std::shared_ptr<kvnTexturedFaces> a, b;
      ASSERT_TRUE(fastGroups.getTexturedFaces(g, a));
      ASSERT_TRUE(referenceGroups.getTexturedFaces(g, b));
      double area = 0.0;
      for (int i = 0; i < a->nbFaces(); ++i)
      {
        TopoDS_Face face;
        ASSERT_TRUE(a->getFace(i, face));
        area += kvnShapeArea(face);
      }
      fastTotal += area;
      for (int i = 0; i < b->nbFaces(); ++i)
      {
        TopoDS_Face face;
        ASSERT_TRUE(b->getFace(i, face));
        referenceTotal += kvnShapeArea(face);
      }
      if (g < 2)
      {
        EXPECT_EQ(a->nbFaces(), bottomFaces);
        EXPECT_NEAR(area, kvnShapeArea(in.bottom), 1e-9 * area);
      }
      if (std::string(c.name) == "flat disc")
      {
        EXPECT_EQ(a->nbFaces(), b->nbFaces());
      }
    }
    // The sides stand on the bottom's free edges only (the reference's prism
    // of a shell is a compound of solids with a wall on every inner edge too).
    double sides = 0.0;
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(in.bottom, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    for (int i = 1; i <= edgeFaces.Extent(); ++i)
      if (edgeFaces(i).Extent() == 1)
      {
        const TopoDS_Edge& edge = TopoDS::Edge(edgeFaces.FindKey(i));
        const gp_Vec run(BRep_Tool::Pnt(TopExp::FirstVertex(edge)), BRep_Tool::Pnt(TopExp::LastVertex(edge)));
        sides += (run - gp_Vec(c.up) * run.Dot(gp_Vec(c.up))).Magnitude() * in.thickness;
      }
    EXPECT_NEAR(fastTotal, 2 * kvnShapeArea(in.bottom) + sides, 1e-9 * fastTotal);
    EXPECT_LE(fastTotal, referenceTotal * (1 + 1e-9));
  }
}

TEST(SwimPoolBottomTest, NoBottomGivesNoSolids)
{
  SSwimPoolBottomInput in;
  in.up = gp_Vec(0, 0, 1);
  SSwimPoolBottomSolids out;
  out.waterVolume = 5.0;
  EXPECT_FALSE(swimPoolBottomSolids(in, nullptr, out));
  EXPECT_TRUE(out.inner.IsNull());
  EXPECT_FALSE(out.hasWaterVolume);
}
