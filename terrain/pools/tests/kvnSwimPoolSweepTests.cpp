// The pool's sweeps along dense outlines: the wall, coping and footing
// profiles along a free-form outline of many short sides, and a pool whose
// corners the kernel's pipe shell cannot trim, and a curved stretch.
#include "kvnSwimPoolTestFixture.h"
#include "kvnSwimPoolProfiles.h"
#include "../../builders/tests/kvnShapeMeasures.h"
#include "../../builders/tests/kvnShapeMeasures.h"

#include "SSwimPoolCopingProfile.h"
#include "kvnDbSwimPoolFiled.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnSweepHelpers.h"
#include "kvnTexturedFaces.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class SwimPoolSweepTest : public SwimPoolFixture
{
};

// The benchmark's free-form outline: a wavy ring about 12 m across.
std::vector<gp_Pnt> wavyRing(int vertices)
{
  std::vector<gp_Pnt> points;
  for (int i = 0; i < vertices; ++i)
  {
    const double a = 2.0 * M_PI * i / vertices;
    const double r = 6.0 + 0.8 * std::sin(5 * a);
    points.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
  }
  return points;
}

opencascade::handle<Geom_BSplineCurve> sharpCurve(const std::vector<gp_Pnt>& points, bool closed = true)
{
  OdGePoint3dArray through;
  for (const gp_Pnt& p : points)
    through.append(OdGePoint3d(p.X(), p.Y(), p.Z()));
  if (closed)
    through.append(through.first());
  return kvnOCTools::ocConvertCurve(kvnDbXSpline::fromPassingPoints(through, kvnOdDbSplineStaticEx::Sharp).get(), true);
}

struct Profile
{
  const char* name;
  TopoDS_Wire wire;
  // The build maps the footing's and the wall's groups each its own way.
  bool mappedByGroup;
};

// The final build's footing, wall and standard coping at their default sizes.
std::vector<Profile> poolProfiles()
{
  SSwimPoolCopingProfile coping(SWIMPOOL_BORDER_STANDARD, 0.35, 0.035, 0.0, 1);
  coping.arcDeflection = 1e-4;
  return { { "footing", kvnSwimPoolProfiles::makeRectangleProfile(1.0, 0.3, 0.0, -2.0), true },
           { "wall", kvnSwimPoolProfiles::makeWallProfile(0.3, -2.0), true },
           { "coping", TopoDS::Wire(makeCopingProfile(coping)), false } };
}

} // namespace

namespace {

// The profile's area and the height of its centroid to the left of the path.
void areaAndCentroid(const TopoDS_Wire& profile, double& area, double& left)
{
  GProp_GProps props;
  BRepGProp::SurfaceProperties(BRepBuilderAPI_MakeFace(profile, true).Face(), props);
  area = props.Mass();
  left = props.CentreOfMass().Y();
}

// The length of the path the profile's centroid takes along a polygon with
// mitred corners and square ends: every corner shortens a line on its inner
// side by twice the tangent of half the turn.
double centroidPathLength(const std::vector<gp_Pnt>& points, bool closed, double left)
{
  double length = 0.0;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i)
  {
    if (closed || i + 1 < n)
      length += points[i].Distance(points[(i + 1) % n]);
    if (!closed && (i == 0 || i + 1 == n))
      continue;
    const gp_Pnt& p = points[(i + n - 1) % n];
    const gp_Pnt& v = points[i];
    const gp_Pnt& q = points[(i + 1) % n];
    const double turn = kvnSweep::normalizeAnglePi(kvnSweep::planarAngle(v, q) - kvnSweep::planarAngle(p, v));
    length -= 2.0 * left * std::tan(turn / 2.0);
  }
  return length;
}

// The faces the texture manager groups along the path, group by group.
std::vector<int> pathGroups(const TopoDS_Shape& solid, const opencascade::handle<Geom_BSplineCurve>& path)
{
  kvnOCTextureManager manager;
  manager.PathGenerated(solid, path);
  std::vector<int> counts;
  for (int g = 0; g < manager.nbTexturedFaces(); ++g)
  {
    std::shared_ptr<kvnTexturedFaces> group;
    counts.push_back(manager.getTexturedFaces(g, group) && group ? group->nbFaces() : 0);
  }
  return counts;
}

// The final build's spine: one edge per side of the sharp outline.
TopoDS_Wire sidesOf(const opencascade::handle<Geom_BSplineCurve>& curve)
{
  BRepBuilderAPI_MakeWire wire;
  double start = curve->FirstParameter();
  for (int k = 2; k <= curve->NbKnots(); ++k)
  {
    if (k < curve->NbKnots() && curve->Multiplicity(k) < curve->Degree())
      continue;
    opencascade::handle<Geom_BSplineCurve> side = opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
    side->Segment(start, curve->Knot(k));
    wire.Add(BRepBuilderAPI_MakeEdge(side).Edge());
    start = curve->Knot(k);
  }
  return wire.Wire();
}

int groupedFaces(const TopoDS_Shape& solid, const opencascade::handle<Geom_BSplineCurve>& path)
{
  int grouped = 0;
  for (int g : pathGroups(solid, path))
    grouped += g;
  return grouped;
}

} // namespace

// The benchmark's 800-vertex outline, which the pipe shell cannot sweep: each
// profile goes round it as a valid solid of one face per side and profile
// edge, its volume the profile's area times its centroid's path; every face
// of the footing and the wall finds its texture group along the outline.
TEST_F(SwimPoolSweepTest, TheWallCopingAndFootingGoRoundAnOutlineOfManyShortSides)
{
  const std::vector<gp_Pnt> ring = wavyRing(800);
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : ring)
    polygon.Add(p);
  polygon.Close();
  const opencascade::handle<Geom_BSplineCurve> curve = sharpCurve(ring);
  double perimeter = 0.0;
  for (size_t i = 0; i < ring.size(); ++i)
    perimeter += ring[i].Distance(ring[(i + 1) % ring.size()]);
  for (const Profile& profile : poolProfiles())
  {
    SCOPED_TRACE(profile.name);
    const TopoDS_Shape solid = kvnSweep::mitredPolygonSweep(polygon.Wire(), profile.wire);
    ASSERT_FALSE(solid.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(solid, true, true).IsValid());
    EXPECT_EQ(kvnSubShapeCount(solid, TopAbs_FACE), 800 * kvnSubShapeCount(profile.wire, TopAbs_EDGE));
    double area = 0.0, left = 0.0;
    areaAndCentroid(profile.wire, area, left);
    const double volume = kvnShapeVolume(solid);
    EXPECT_NEAR(volume, area * perimeter, 0.1 * area * perimeter);
    EXPECT_NEAR(volume, area * centroidPathLength(ring, true, left), 1e-9 * volume);
    if (profile.mappedByGroup)
    {
      EXPECT_EQ(groupedFaces(solid, curve), kvnSubShapeCount(solid, TopAbs_FACE));
    }
  }
}

// Outlines the pipe shell sweeps soundly: the mitred sweep makes the same
// solid, face for face, the footing's and the wall's faces in the same
// texture groups, each group's area the same. Round a clockwise outline the
// pipe shell's corners stray (its volume off by up to 6e-4): the mitred sweep
// keeps the profile's area times its centroid's path there.
TEST_F(SwimPoolSweepTest, TheMitredSweepIsThePipeShellsSolidWhereThatIsSound)
{
  struct Case
  {
    const char* name;
    std::vector<gp_Pnt> outline;
    bool closed;
    double tolerance;
  };
  const Case cases[] = {
    { "a 10 x 6 m rectangle", { gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 6, 0), gp_Pnt(0, 6, 0) }, true, 1e-6 },
    { "a wavy ring of 10 sides", wavyRing(10), true, 1e-6 },
    { "an open corner", { gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 6, 0) }, false, 1e-6 },
    { "the rectangle clockwise", { gp_Pnt(0, 0, 0), gp_Pnt(0, 6, 0), gp_Pnt(10, 6, 0), gp_Pnt(10, 0, 0) }, true, 1e-3 },
  };
  for (const Case& c : cases)
    for (const Profile& profile : poolProfiles())
    {
      SCOPED_TRACE(std::string(c.name) + ", " + profile.name);
      const opencascade::handle<Geom_BSplineCurve> curve = sharpCurve(c.outline, c.closed);
      TopoDS_Shape placed = profile.wire;
      kvnSweep::placeProfileOnCurve(curve, placed, curve->FirstParameter(), 0.0, false);
      const TopoDS_Wire spine = sidesOf(curve);
      const TopoDS_Shape pipe = kvnSweep::makePipeShellSolid(spine, &placed, nullptr, kvnSweep::zAxisDirection(), false);
      ASSERT_FALSE(pipe.IsNull());
      ASSERT_TRUE(BRepCheck_Analyzer(pipe).IsValid());
      const TopoDS_Shape mitred = kvnSweep::mitredPolygonSweep(spine, profile.wire);
      ASSERT_FALSE(mitred.IsNull());
      EXPECT_TRUE(BRepCheck_Analyzer(mitred).IsValid());
      EXPECT_EQ(kvnSubShapeCount(mitred, TopAbs_FACE), kvnSubShapeCount(pipe, TopAbs_FACE));
      EXPECT_NEAR(kvnShapeVolume(mitred), kvnShapeVolume(pipe), std::max(1e-4, c.tolerance) * kvnShapeVolume(pipe));
      double area = 0.0, left = 0.0;
      areaAndCentroid(profile.wire, area, left);
      const double expected = area * centroidPathLength(c.outline, c.closed, left);
      EXPECT_NEAR(kvnShapeVolume(mitred), expected, 1e-6 * expected);
      if (profile.mappedByGroup)
      {
        EXPECT_EQ(pathGroups(mitred, curve), pathGroups(pipe, curve));
        const std::vector<double> mitredAreas = kvnPathGroupAreas(mitred, curve), pipeAreas = kvnPathGroupAreas(pipe, curve);
        ASSERT_EQ(mitredAreas.size(), pipeAreas.size());
        for (size_t g = 0; g < pipeAreas.size(); ++g)
          EXPECT_NEAR(mitredAreas[g], pipeAreas[g], c.tolerance * (1.0 + pipeAreas[g])) << "group " << g;
      }
    }
}

// Where the mitred sweep holds, the footing and the wall made in the plane
// are its solids, each texture group of the same area; the coping is no
// rectangle and is left to the sweeps.
TEST_F(SwimPoolSweepTest, ARectangleMadeInThePlaneIsTheMitredSolidGroupForGroup)
{
  const std::vector<gp_Pnt> outlines[] = {
    { gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 6, 0), gp_Pnt(0, 6, 0) },
    wavyRing(10),
    { gp_Pnt(0, 0, 0), gp_Pnt(0, 6, 0), gp_Pnt(10, 6, 0), gp_Pnt(10, 0, 0) },
  };
  for (const std::vector<gp_Pnt>& outline : outlines)
    for (const Profile& profile : poolProfiles())
    {
      SCOPED_TRACE(std::string(profile.name) + ", " + std::to_string(outline.size()) + " sides");
      const opencascade::handle<Geom_BSplineCurve> curve = sharpCurve(outline);
      const TopoDS_Wire spine = sidesOf(curve);
      const TopoDS_Shape band = kvnSweep::mitredBandPrism(spine, profile.wire);
      if (!profile.mappedByGroup)
      {
        EXPECT_TRUE(band.IsNull());
        continue;
      }
      ASSERT_FALSE(band.IsNull());
      const TopoDS_Shape mitred = kvnSweep::mitredPolygonSweep(spine, profile.wire);
      ASSERT_FALSE(mitred.IsNull());
      EXPECT_NEAR(kvnShapeVolume(band), kvnShapeVolume(mitred), 1e-6 * kvnShapeVolume(mitred));
      const std::vector<double> bandAreas = kvnPathGroupAreas(band, curve), mitredAreas = kvnPathGroupAreas(mitred, curve);
      ASSERT_EQ(bandAreas.size(), mitredAreas.size());
      for (size_t g = 0; g < mitredAreas.size(); ++g)
        EXPECT_NEAR(bandAreas[g], mitredAreas[g], 1e-6 * (1.0 + mitredAreas[g])) << "group " << g;
    }
}

// A two-sided piece of a dense outline, as an edge feature leaves it, whose
// corner the kernel's pipe shell leaves untrimmed (a shell in two pieces of
// twice the volume): the pool's sweep gives the sound mitred solid.
TEST_F(SwimPoolSweepTest, APieceWhoseCornerThePipeShellCannotTrimIsMitred)
{
  const std::vector<gp_Pnt> ring = wavyRing(400);
  OdGePoint3dArray through;
  for (int i = 61; i <= 63; ++i)
    through.append(OdGePoint3d(ring[size_t(i)].X(), ring[size_t(i)].Y(), 0.0));
  const opencascade::handle<Geom_BSplineCurve> piece =
    kvnOCTools::ocConvertCurve(kvnDbXSpline::fromPassingPoints(through, kvnOdDbSplineStaticEx::Sharp).get(), true);
  ASSERT_FALSE(piece.IsNull());
  std::vector<gp_Pnt> corner;
  for (int k = 1; k <= piece->NbKnots(); ++k)
    corner.push_back(piece->Value(piece->Knot(k)));
  for (const Profile& profile : poolProfiles())
  {
    SCOPED_TRACE(profile.name);
    const TopoDS_Shape solid = kvnSwimPoolSweep(piece, profile.wire, false, M_PI / 90.0, 0.01);
    ASSERT_FALSE(solid.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(solid).IsValid());
    EXPECT_EQ(kvnSubShapeCount(solid, TopAbs_FACE), 2 * kvnSubShapeCount(profile.wire, TopAbs_EDGE) + 2);
    double area = 0.0, left = 0.0;
    areaAndCentroid(profile.wire, area, left);
    const double expected = area * centroidPathLength(corner, false, left);
    EXPECT_NEAR(kvnShapeVolume(solid), expected, 1e-6 * expected);
    EXPECT_EQ(groupedFaces(solid, piece), kvnSubShapeCount(solid, TopAbs_FACE));
  }
}

// A quarter circle of 5 m radius turning left, as an edge feature leaves a
// curved stretch: the mitred sweep refuses it and the pool's sweep follows
// the curve, each profile edge one face between the two end sections, the
// volume the profile's area times its centroid's arc (the centroid to the
// left, towards the centre).
TEST_F(SwimPoolSweepTest, ACurvedStretchIsSweptAlongItsCurve)
{
  const double radius = 5.0;
  const opencascade::handle<Geom_BSplineCurve> arc = GeomConvert::CurveToBSplineCurve(
    GC_MakeArcOfCircle(gp_Pnt(radius, 0, 0), gp_Pnt(radius * M_SQRT1_2, radius * M_SQRT1_2, 0), gp_Pnt(0, radius, 0))
      .Value());
  ASSERT_FALSE(arc.IsNull());
  const TopoDS_Wire spine = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc).Edge()).Wire();
  for (const Profile& profile : poolProfiles())
  {
    SCOPED_TRACE(profile.name);
    EXPECT_TRUE(kvnSweep::mitredPolygonSweep(spine, profile.wire).IsNull());
    const TopoDS_Shape solid = kvnSwimPoolSweep(arc, profile.wire, false, M_PI / 90.0, 0.01);
    ASSERT_FALSE(solid.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(solid).IsValid());
    EXPECT_EQ(kvnSubShapeCount(solid, TopAbs_FACE), kvnSubShapeCount(profile.wire, TopAbs_EDGE) + 2);
    double area = 0.0, left = 0.0;
    areaAndCentroid(profile.wire, area, left);
    const double expected = area * (radius - left) * M_PI / 2.0;
    EXPECT_NEAR(kvnShapeVolume(solid), expected, 1e-4 * expected);
  }
}

// Along a path of many sides each face takes the group that its centre's
// projection on the whole path gives it.
TEST_F(SwimPoolSweepTest, EachFaceAlongAManySidedPathTakesTheGroupOfItsNearestPoint)
{
  const std::vector<gp_Pnt> ring = wavyRing(120);
  const opencascade::handle<Geom_BSplineCurve> curve = sharpCurve(ring);
  const TopoDS_Wire spine = sidesOf(curve);
  for (const Profile& profile : poolProfiles())
  {
    SCOPED_TRACE(profile.name);
    const TopoDS_Shape solid = kvnSweep::mitredPolygonSweep(spine, profile.wire);
    ASSERT_FALSE(solid.IsNull());
    kvnOCTextureManager manager;
    manager.resizeTexturedFaces(7);
    std::vector<double> expected(7, 0.0);
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next())
    {
      const TopoDS_Face& face = TopoDS::Face(it.Current());
      gp_Pnt centre;
      kvnOCTextureManager::getCenterOfFace(face, centre);
      GeomAPI_ProjectPointOnCurve projection(centre, curve);
      ASSERT_GT(projection.NbPoints(), 0);
      gp_Pnt p;
      gp_Vec tangent;
      curve->D1(projection.LowerDistanceParameter(), p, tangent);
      GProp_GProps props;
      BRepGProp::SurfaceProperties(face, props);
      expected[size_t(manager.getFaceOrientation(face, tangent.Normalized()))] += props.Mass();
    }
    const std::vector<double> areas = kvnPathGroupAreas(solid, curve);
    ASSERT_EQ(areas.size(), expected.size());
    for (size_t g = 0; g < areas.size(); ++g)
      EXPECT_NEAR(areas[g], expected[g], 1e-9 * (1.0 + expected[g])) << "group " << g;
  }
}
