// Curves on the plane stored on plane faces' edges: the ones an ask projects,
// the same triangles meshed with them, and a shape filed after the scoped
// form written as before.
#include "kvnOcPlaneCurves.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A plane polygon face in a tilted plane, on the plane itself or on the
// plane trimmed: its edges hold no curves on it.
TopoDS_Face tiltedPolygon(bool trimmed = false)
{
  const gp_Pln plane(gp_Pnt(1, 2, 3), gp_Dir(0.2, -0.3, 1.0));
  BRepBuilderAPI_MakePolygon polygon;
  const std::vector<gp_Pnt2d> corners = { { 0, 0 }, { 4, 0 }, { 5, 2 }, { 2, 3.5 }, { -1, 2 } };
  for (const gp_Pnt2d& c : corners)
    polygon.Add(ElSLib::Value(c.X(), c.Y(), plane));
  polygon.Close();
  if (!trimmed)
    return BRepBuilderAPI_MakeFace(plane, polygon.Wire(), true).Face();
  const opencascade::handle<Geom_Surface> surface =
    new Geom_RectangularTrimmedSurface(new Geom_Plane(plane), -10.0, 10.0, -10.0, 10.0);
  return BRepBuilderAPI_MakeFace(surface, polygon.Wire(), true).Face();
}

// Counts the edges that hold a curve of their own on the face. CurveOnSurface answers for a plane
// face even when nothing is stored, projecting the edge's 3D curve for that call, so a non-null
// curve would prove nothing. The flag is what tells the two apart.
int storedCurves(const TopoDS_Face& face)
{
  int stored = 0;
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next())
  {
    double first = 0, last = 0;
    Standard_Boolean isStored = Standard_False;
    BRep_Tool::CurveOnSurface(TopoDS::Edge(ex.Current()), face, first, last, &isStored);
    stored += isStored ? 1 : 0;
  }
  return stored;
}

// The whole shape as the text writer files it, curves on surfaces and triangulation included, so
// one string comparison shows a change in either.
std::string text(const TopoDS_Shape& shape)
{
  std::ostringstream out;
  BRepTools::Write(shape, out);
  return out.str();
}

// Node coordinates first, then each triangle's node numbers, as one flat list. Equal lists mean
// the same nodes in the same order and the same triangles. The face's location is not applied, and
// a face without a triangulation gives an empty list.
std::vector<double> nodes(const TopoDS_Face& face)
{
  TopLoc_Location loc;
  const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(face, loc);
  std::vector<double> xyz;
  if (tri.IsNull())
    return xyz;
  for (int i = 1; i <= tri->NbNodes(); ++i)
    for (int k = 1; k <= 3; ++k)
      xyz.push_back(tri->Node(i).Coord(k));
  for (int i = 1; i <= tri->NbTriangles(); ++i)
  {
    int a, b, c;
    tri->Triangle(i).Get(a, b, c);
    xyz.insert(xyz.end(), { double(a), double(b), double(c) });
  }
  return xyz;
}

} // namespace

TEST(OcPlaneCurves, TheCurvesStoredAreTheOnesAnAskProjects)
{
  for (bool trimmed : { false, true })
  {
    SCOPED_TRACE(trimmed ? "on the plane trimmed" : "on the plane");
    const TopoDS_Face face = tiltedPolygon(trimmed);
    ASSERT_EQ(storedCurves(face), 0);
    // Copied before anything is stored, so the copy's edges still hold no curves and each ask on
    // it below is projected afresh.
    const TopoDS_Face plain = TopoDS::Face(BRepBuilderAPI_Copy(face).Shape());
    std::vector<std::pair<TopoDS_Edge, TopoDS_Face>> stored;
    // The face is const, but its edges are shared underlying shapes, so storing shows through
    // every handle to them. The list receives one entry for each curve added, here one for each of
    // the five sides.
    kvnOcStorePlaneCurves(face, &stored);
    EXPECT_EQ(stored.size(), 5u);
    EXPECT_EQ(storedCurves(face), 5);
    // Asked again, nothing is left to store.
    stored.clear();
    kvnOcStorePlaneCurves(face, &stored);
    EXPECT_TRUE(stored.empty());
    // Both faces are walked in step, which pairs each edge with its own copy because copying keeps
    // the order of the edges.
    TopExp_Explorer a(face, TopAbs_EDGE), b(plain, TopAbs_EDGE);
    for (; a.More() && b.More(); a.Next(), b.Next())
    {
      double f1, l1, f2, l2;
      const auto c1 = BRep_Tool::CurveOnSurface(TopoDS::Edge(a.Current()), face, f1, l1);
      const auto c2 = BRep_Tool::CurveOnSurface(TopoDS::Edge(b.Current()), plain, f2, l2);
      ASSERT_FALSE(c1.IsNull());
      ASSERT_FALSE(c2.IsNull());
      EXPECT_EQ(f1, f2);
      EXPECT_EQ(l1, l2);
      // Zero tolerance asks for identical points, at both ends and inside the range.
      for (double t : { 0.0, 0.3, 1.0 })
        EXPECT_TRUE(c1->Value(f1 + t * (l1 - f1)).IsEqual(c2->Value(f2 + t * (l2 - f2)), 0.0));
    }
  }
}

TEST(OcPlaneCurves, AScopeMeshesAsBeforeAndLeavesTheShapeAsItWas)
{
  const TopoDS_Face face = tiltedPolygon();
  const TopoDS_Face plain = TopoDS::Face(BRepBuilderAPI_Copy(face).Shape());
  // Taken before any meshing, as a triangulation would be written into the text too and the
  // comparison after the first scope would no longer be of the curves alone.
  const std::string before = text(face);
  {
    const kvnOcScopedPlaneCurves curves(face);
    EXPECT_EQ(storedCurves(face), 5);
  }
  EXPECT_EQ(storedCurves(face), 0);
  EXPECT_EQ(text(face), before);
  {
    // The second scope is open while the face is meshed, so the mesher finds stored curves here
    // and has to project them on the copy.
    const kvnOcScopedPlaneCurves curves(face);
    BRepMesh_IncrementalMesh(face, 0.01, false, 0.5, false);
  }
  BRepMesh_IncrementalMesh(plain, 0.01, false, 0.5, false);
  // An empty list on both sides would compare equal, hence the check that the mesh exists. The
  // comparison is exact, node order included.
  const std::vector<double> meshed = nodes(face);
  EXPECT_FALSE(meshed.empty());
  EXPECT_EQ(meshed, nodes(plain));
  EXPECT_EQ(storedCurves(face), 0);
}
