// Plane polygons triangulated directly against the mesher: the same corners,
// parameters, winding and (off a circle) diagonal, on tilted, placed and
// reversed faces; the faces it leaves to the mesher left as they were.
#include "kvnOcPlanePolygonMesh.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Poly_Triangulation.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

const gp_Pln tilted(gp_Pnt(1, 2, 3), gp_Dir(0.2, -0.3, 1.0));

// Corners are given in the plane's own parameters, and the face is built on that same plane, so
// they are also the parameters expected at its nodes. The last argument of MakeFace turns the wire
// if needed to bound the finite side, so corners listed clockwise still give a bounded face.
TopoDS_Face polygonFace(const std::vector<gp_Pnt2d>& corners, const gp_Pln& plane = tilted)
{
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt2d& c : corners)
    polygon.Add(ElSLib::Value(c.X(), c.Y(), plane));
  polygon.Close();
  return BRepBuilderAPI_MakeFace(plane, polygon.Wire(), true).Face();
}

struct Node
{
  gp_Pnt p;
  gp_Pnt2d uv;
};

// The triangles as their corners' points and parameters, each triangle
// turned to start at its least corner, sorted: the same for two
// triangulations of one face whatever their node numbers.
std::vector<std::array<double, 15>> triangles(const TopoDS_Face& face)
{
  TopLoc_Location location;
  const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(face, location);
  std::vector<std::array<double, 15>> out;
  if (tri.IsNull())
    return out;
  for (int i = 1; i <= tri->NbTriangles(); ++i)
  {
    int n[3];
    tri->Triangle(i).Get(n[0], n[1], n[2]);
    std::array<Node, 3> corner;
    // Points are taken to world space through the face's location. A triangulation without
    // parameters gets 1e9 for them, far from any real value here, so it cannot pass for one that
    // has them.
    for (int k = 0; k < 3; ++k)
      corner[size_t(k)] = { tri->Node(n[k]).Transformed(location.Transformation()),
                            tri->HasUVNodes() ? tri->UVNode(n[k]) : gp_Pnt2d(1e9, 1e9) };
    const auto less = [](const Node& a, const Node& b) {
      return std::make_tuple(a.p.X(), a.p.Y(), a.p.Z()) < std::make_tuple(b.p.X(), b.p.Y(), b.p.Z());
    };
    // Turning keeps the cyclic order, so corners 2, 3, 1 become 1, 2, 3 while 1, 3, 2 stays
    // different. Sorting the corners instead would hide a wrong winding.
    std::rotate(corner.begin(), std::min_element(corner.begin(), corner.end(), less), corner.end());
    // Five values for each corner: x, y, z, u, v. The comparison below relies on this layout when
    // it picks a tolerance by k % 5.
    std::array<double, 15> t{};
    for (int k = 0; k < 3; ++k)
    {
      const Node& c = corner[size_t(k)];
      const double v[5] = { c.p.X(), c.p.Y(), c.p.Z(), c.uv.X(), c.uv.Y() };
      std::copy(v, v + 5, t.begin() + 5 * k);
    }
    out.push_back(t);
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct Case
{
  const char* name;
  std::vector<gp_Pnt2d> corners;
};

class kvnOcPlanePolygonMesh : public ::testing::TestWithParam<Case>
{
};

TEST_P(kvnOcPlanePolygonMesh, sameTrianglesAsTheMesher)
{
  gp_Trsf placed;
  placed.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
  // Replaces only the translation and keeps the rotation. Coordinates in the millions show up a
  // mesh stored in world space instead of in the face's own.
  placed.SetTranslationPart(gp_Vec(2e5, 6e6, 40));
  for (const bool located : { false, true })
    for (const bool reversed : { false, true })
    {
      SCOPED_TRACE(std::string(located ? "placed" : "in place") + (reversed ? ", reversed" : ""));
      // Two separately built faces: copies of one would share the underlying face that holds the
      // triangulation, and each mesh would overwrite or stand in for the other.
      TopoDS_Face mine = polygonFace(GetParam().corners), theirs = polygonFace(GetParam().corners);
      if (located)
      {
        mine.Move(TopLoc_Location(placed));
        theirs.Move(TopLoc_Location(placed));
      }
      if (reversed)
      {
        // Reversing changes only the orientation of this handle. The triangles are read back
        // without regard to it, so the reversed runs check that the stored winding is the mesher's
        // and not one already turned.
        mine.Reverse();
        theirs.Reverse();
      }
      ASSERT_TRUE(kvnOcMeshPlanePolygon(mine, 0.01));
      BRepMesh_IncrementalMesh(theirs, 0.01, false, 0.5, false);
      const auto got = triangles(mine), want = triangles(theirs);
      // A convex polygon of n corners without added points splits into n - 2 triangles, 1 for a
      // triangle and 2 for a quad. This also keeps two empty results from passing as equal.
      ASSERT_EQ(got.size(), GetParam().corners.size() - 2);
      ASSERT_EQ(got.size(), want.size());
      // The tolerance grows with the coordinate: at y near 6e6 it is about 0.006, as the placement
      // costs digits. Values 3 and 4 of each corner are parameters, unaffected by the placement,
      // and stay at 1e-9.
      for (size_t t = 0; t < got.size(); ++t)
        for (size_t k = 0; k < 15; ++k)
          EXPECT_NEAR(got[t][k], want[t][k], 1e-9 * std::max(1.0, k % 5 < 3 ? std::fabs(want[t][k]) : 0.0))
            << "triangle " << t << ", value " << k;
    }
}

// No quad here has its corners on one circle, so the diagonal is settled. In the kite the angles
// at (3, -1) and (3, 1) are 135 degrees each, more than 180 together, so the diagonal must join
// those two; always splitting from the first corner would fail.
INSTANTIATE_TEST_SUITE_P(Polygons, kvnOcPlanePolygonMesh,
                         ::testing::Values(Case{ "triangle", { { 0, 0 }, { 4, 0 }, { 1, 3 } } },
                                           Case{ "quad", { { 0, 0 }, { 5, 0 }, { 4, 1 }, { 0.5, 1.5 } } },
                                           Case{ "mitredSide", { { 0, 0 }, { 0.31, 0.02 }, { 0.33, 0.35 }, { -0.05, 0.3 } } },
                                           Case{ "longThin", { { 0, 0 }, { 12, 0.01 }, { 12.02, 0.06 }, { -0.01, 0.05 } } },
                                           Case{ "clockwise", { { 0, 0 }, { 1, 3 }, { 4, 0.5 } } },
                                           Case{ "kite", { { 0, 0 }, { 3, -1 }, { 5, 0 }, { 3, 1 } } }),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A rectangle's corners lie on one circle: either diagonal is the mesher's;
// the corners, parameters and winding are the same.
TEST(kvnOcPlanePolygonMeshRectangle, sameCornersAndWinding)
{
  TopoDS_Face mine = polygonFace({ { 0, 0 }, { 3, 0 }, { 3, 2 }, { 0, 2 } });
  ASSERT_TRUE(kvnOcMeshPlanePolygon(mine, 0.01));
  TopLoc_Location location;
  const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(mine, location);
  ASSERT_FALSE(tri.IsNull());
  EXPECT_EQ(tri->NbNodes(), 4);
  EXPECT_EQ(tri->NbTriangles(), 2);
  for (int i = 1; i <= 2; ++i)
  {
    int a, b, c;
    tri->Triangle(i).Get(a, b, c);
    // Positive when a, b, c turn counter-clockwise in u, v. For (0, 0), (3, 0), (3, 2) it is 3 * 2
    // - 0 * 3 = 6, and either diagonal passes.
    const gp_Vec2d ab(tri->UVNode(a), tri->UVNode(b)), ac(tri->UVNode(a), tri->UVNode(c));
    EXPECT_GT(ab.Crossed(ac), 0.0) << "triangle " << i << " winds counter-clockwise in the plane";
  }
}

// A concave quad, a pentagon, three corners in a line, a face with an arc or a hole:
// the mesher's, the face untouched.
TEST(kvnOcPlanePolygonMeshLeft, facesLeftToTheMesher)
{
  std::vector<std::pair<std::string, TopoDS_Face>> faces;
  // The corner (1, 1) lies inside the triangle of the other three, so the turn there is the
  // opposite of the rest: (-3, 1) crossed with (-1, 3) is -8.
  faces.emplace_back("concave", polygonFace({ { 0, 0 }, { 4, 0 }, { 1, 1 }, { 0, 4 } }));
  faces.emplace_back("pentagon", polygonFace({ { 0, 0 }, { 4, 0 }, { 5, 2 }, { 2, 3.5 }, { -1, 2 } }));
  // Four corners, but the turn at (2, 0) is zero, so one of the two possible splits would hold a
  // triangle without area.
  faces.emplace_back("straight corner", polygonFace({ { 0, 0 }, { 2, 0 }, { 4, 0 }, { 2, 2 } }));
  {
    // Three edges and three corners, like a plain triangle; only the kind of the first edge's
    // curve tells it apart. The arc runs from a to b through m, one unit off the chord.
    const gp_Pnt a = ElSLib::Value(0, 0, tilted), b = ElSLib::Value(4, 0, tilted), m = ElSLib::Value(2, 1, tilted),
                 c = ElSLib::Value(2, 3, tilted);
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, m, b).Value()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(b, c).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(c, a).Edge());
    faces.emplace_back("arc", BRepBuilderAPI_MakeFace(tilted, wire.Wire(), true).Face());
  }
  {
    // Listed clockwise, against the outer square, as a hole's wire has to be. The square alone
    // would be meshed directly, so the second wire is what must turn the face away.
    BRepBuilderAPI_MakePolygon hole;
    for (const gp_Pnt2d& c : { gp_Pnt2d(1, 1), gp_Pnt2d(1, 2), gp_Pnt2d(2, 2) })
      hole.Add(ElSLib::Value(c.X(), c.Y(), tilted));
    hole.Close();
    BRepBuilderAPI_MakeFace withHole(polygonFace({ { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } }));
    withHole.Add(hole.Wire());
    faces.emplace_back("hole", withHole.Face());
  }
  for (const auto& face : faces)
  {
    // A refusal has to leave no triangulation behind, otherwise a caller that meshes what is left
    // over could take the face for done.
    EXPECT_FALSE(kvnOcMeshPlanePolygon(face.second, 0.01)) << face.first;
    TopLoc_Location location;
    EXPECT_TRUE(BRep_Tool::Triangulation(face.second, location).IsNull()) << face.first;
  }
}

} // namespace
