/*
 * Checks the solids and the textured triangle groups that come from extruding faces, wires, shells
 * and single segments. Solids are judged by volume, height range and face count, all worked out
 * from simple outlines. The texture manager is passed into the extrusion calls and filled by them;
 * the tests then read its groups by index, where 0 is the upper cap, 1 the lower cap and 2 the
 * sides for prisms and extruded shells. Segment calls also carry two running lengths, so their
 * order matters: each call starts its texture coordinates where the previous one stopped.
 */
#include "kvnOCTools.h"
#include "kvnOCTexturedPrisms.h"

#include "kvnOCTextureManager.h"
#include "kvnTexturedFaces.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp_Face.hxx>
#include <BRep_Builder.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  TopoDS_Wire rectangle(double x0, double y0, double x1, double y1, double z)
  {
    BRepBuilderAPI_MakePolygon p(gp_Pnt(x0, y0, z), gp_Pnt(x1, y0, z), gp_Pnt(x1, y1, z), gp_Pnt(x0, y1, z), true);
    return p.Wire();
  }

  // The signed volume depends on how the faces are oriented, so the absolute value is taken. An
  // extrusion downwards then compares like one upwards.
  double volume(const TopoDS_Shape& s)
  {
    GProp_GProps props;
    BRepGProp::VolumeProperties(s, props);
    return std::fabs(props.Mass());
  }

  // The bounding box is widened by the tolerances of the shape, so callers compare its ends with
  // 1e-6 and not exactly.
  void zRange(const TopoDS_Shape& s, double& lo, double& hi)
  {
    Bnd_Box box;
    BRepBndLib::Add(s, box);
    double x0, y0, x1, y1;
    box.Get(x0, y0, lo, x1, y1, hi);
  }

  std::shared_ptr<kvnTexturedFaces> group(const std::shared_ptr<kvnOCTextureManager>& m, int i)
  {
    std::shared_ptr<kvnTexturedFaces> g;
    m->getTexturedFaces(i, g);
    return g;
  }

  // EXPECT does not stop the test: when the index is refused, the failure is recorded and v is
  // returned as it was constructed.
  kvnVertexObject vertexOf(const std::shared_ptr<kvnTexturedFaces>& g, int i)
  {
    kvnVertexObject v;
    EXPECT_TRUE(g->GetVertex(i, v));
    return v;
  }
}

TEST(kvnOCPrisms, PrismsOfFacesWiresAndHoledOutlines)
{
  EXPECT_TRUE(kvnOCTools::ocMakePrism(TopoDS_Shape(), 2.0).IsNull());
  const TopoDS_Wire outline = rectangle(0, 0, 4, 3, 0);
  // The outline is 4 by 3, so a height of 2 gives 24. A closed wire is extruded to a full solid,
  // just as the face made from it is below.
  EXPECT_NEAR(volume(kvnOCTools::ocMakePrism(outline, 2.0)), 24.0, 1e-9);
  const TopoDS_Shape face = BRepBuilderAPI_MakeFace(outline).Face();
  const TopoDS_Shape down = kvnOCTools::ocMakePrism(face, -1.0);
  EXPECT_NEAR(volume(down), 12.0, 1e-9);
  double lo, hi;
  zRange(down, lo, hi);
  EXPECT_NEAR(lo, -1.0, 1e-6);

  // An offset this small would leave a ring with almost no wall, and the expected answer is a null
  // shape.
  EXPECT_TRUE(kvnOCTools::ocMakeHoledPrism(outline, 0.0009, 1.0).IsNull());
  // A negative offset puts the second outline inside and the given one stays outside: 12 - 3.6 *
  // 2.6 = 2.64. A positive offset puts it outside and the given outline becomes the hole: 5 * 4 -
  // 12 = 8. The sign of the height just picks the side of z = 0 on which the ring lies.
  const struct
  {
    double offset, height, area, lo, hi;
  } cases[] = {
    { -0.2, 1.0, 12.0 - 3.6 * 2.6, 0.0, 1.0 },
    { -0.2, -1.0, 12.0 - 3.6 * 2.6, -1.0, 0.0 },
    { 0.5, 2.0, 5.0 * 4.0 - 12.0, 0.0, 2.0 },
  };
  for (const auto& c : cases)
  {
    const TopoDS_Shape ring = kvnOCTools::ocMakeHoledPrism(outline, c.offset, c.height);
    ASSERT_FALSE(ring.IsNull());
    EXPECT_NEAR(volume(ring), c.area * std::fabs(c.height), 1e-6) << c.offset << " " << c.height;
    zRange(ring, lo, hi);
    EXPECT_NEAR(lo, c.lo, 1e-6);
    EXPECT_NEAR(hi, c.hi, 1e-6);
  }
}

TEST(kvnOCPrisms, ShellsExtrudeToALevelAndSortTheirFaces)
{
  const TopoDS_Shape shell = BRepBuilderAPI_MakeFace(rectangle(0, 0, 2, 2, 0)).Face();
  // The shell already lies at level 0, so there is nothing to extrude and the result is null.
  // Dereferencing the temporary unique_ptr gives an lvalue holding a null manager, which lives
  // until the whole expression ends.
  EXPECT_TRUE(kvnOCTexturedPrisms::ExtrudeShell(shell, TopoDS_Wire(), 0.0,
    *std::make_unique<std::shared_ptr<kvnOCTextureManager>>()).IsNull());
  // The group of the shell depends on the direction. Extruded down to -1 the shell is on top and
  // goes to group 0, its cap to group 1; extruded up to 2 the two change places.
  const struct
  {
    double level;
    int shellGroup, capGroup;
  } cases[] = { { -1.0, 0, 1 }, { 2.0, 1, 0 } };
  for (const auto& c : cases)
  {
    std::shared_ptr<kvnOCTextureManager> manager = std::make_shared<kvnOCTextureManager>();
    const TopoDS_Shape solid = kvnOCTexturedPrisms::ExtrudeShell(shell, TopoDS_Wire(), c.level, manager);
    ASSERT_FALSE(solid.IsNull());
    EXPECT_EQ(solid.ShapeType(), TopAbs_SOLID);
    EXPECT_NEAR(volume(solid), 4.0 * std::fabs(c.level), 1e-6);
    ASSERT_EQ(manager->nbTexturedFaces(), 3);
    EXPECT_EQ(group(manager, c.shellGroup)->nbFaces(), 1) << c.level;
    EXPECT_EQ(group(manager, c.capGroup)->nbFaces(), 1) << c.level;
    EXPECT_EQ(group(manager, 2)->nbFaces(), 4) << c.level;
  }
  // Without a manager the same solid, sorted nowhere; with the boundary given.
  std::shared_ptr<kvnOCTextureManager> none;
  EXPECT_NEAR(volume(kvnOCTexturedPrisms::ExtrudeShell(shell, rectangle(0, 0, 2, 2, 0), -3.0, none)), 12.0, 1e-6);
}

TEST(kvnOCPrisms, AShellWhosePiecesDoNotMeetExtrudesEachPiece)
{
  // Two squares apart: sewing gives two shells, not one.
  BRep_Builder builder;
  // A compound carries both squares in one argument although they share no edge. Each must become
  // its own solid, with one face from the input, one cap and four sides.
  TopoDS_Compound pieces;
  builder.MakeCompound(pieces);
  builder.Add(pieces, BRepBuilderAPI_MakeFace(rectangle(0, 0, 2, 2, 0)).Face());
  builder.Add(pieces, BRepBuilderAPI_MakeFace(rectangle(5, 0, 7, 2, 0)).Face());
  std::shared_ptr<kvnOCTextureManager> manager = std::make_shared<kvnOCTextureManager>();
  TopoDS_Shape result;
  ASSERT_NO_THROW(result = kvnOCTexturedPrisms::ExtrudeShell(pieces, TopoDS_Wire(), -1.0, manager));
  ASSERT_FALSE(result.IsNull());
  int solids = 0;
  for (TopExp_Explorer s(result, TopAbs_SOLID); s.More(); s.Next())
    ++solids;
  EXPECT_EQ(solids, 2);
  ASSERT_EQ(manager->nbTexturedFaces(), 3);
  // Both squares and their eight sides are sorted.
  EXPECT_EQ(group(manager, 0)->nbFaces(), 2);
  // Four sides for each of the two squares; a piece that was extruded but not sorted would leave
  // four here.
  EXPECT_EQ(group(manager, 2)->nbFaces(), 8);
}

TEST(kvnOCPrisms, TexturedSegmentsRunTheirLengthsOn)
{
  std::shared_ptr<kvnOCTextureManager> m = std::make_shared<kvnOCTextureManager>();
  // Both lengths go in and come out: they hold the texture distance already covered along each
  // side, here 10 before the first segment.
  double lengthA = 10.0, lengthB = 10.0;
  // Side A is 4 long, side B 6: averaged, both advance by 5.
  kvnOCTexturedPrisms::ocMakePrism(0.0, gp_Pnt(0, 0, 1), gp_Pnt(0, 1, 1), gp_Pnt(4, 0, 1), gp_Pnt(6, 1, 1), m, lengthA,
    lengthB, false, false, kvnOCTexturedPrisms::OcPrismUVAverage, false, false);
  // The advance is (4 + 6) / 2 = 5, so 10 becomes 15 on both sides and the caps keep a common u
  // across the strip.
  EXPECT_DOUBLE_EQ(lengthA, 15.0);
  EXPECT_DOUBLE_EQ(lengthB, 15.0);
  EXPECT_EQ(m->nbTexturedFaces(), 3);
  // Level 0 below the corners at z = 1: the given corners are the upper cap, group 0.
  const auto top = group(m, 0), bottom = group(m, 1), sides = group(m, 2);
  ASSERT_EQ(top->NbVertices(), 4);
  ASSERT_EQ(bottom->NbVertices(), 4);
  EXPECT_EQ(sides->NbVertices(), 16);
  EXPECT_EQ(sides->NbTriagles(), 8);
  // Corners 0 and 1 are the start cross-section at u = 10, corners 2 and 3 the end at u = 15.
  // Across the strip v is the distance from side A: 1 at the start, and from (4, 0) to (6, 1) at
  // the end it is sqrt(4 + 1).
  const struct
  {
    int index;
    double u, v, z;
  } topCorners[] = { { 0, 10, 0, 1 }, { 1, 10, 1, 1 }, { 2, 15, 0, 1 }, { 3, 15, std::sqrt(5.0), 1 } };
  for (const auto& c : topCorners)
  {
    const kvnVertexObject v = vertexOf(top, c.index);
    EXPECT_DOUBLE_EQ(v.uv.X(), c.u) << c.index;
    EXPECT_DOUBLE_EQ(v.uv.Y(), c.v) << c.index;
    EXPECT_DOUBLE_EQ(v.point.Z(), c.z) << c.index;
    EXPECT_DOUBLE_EQ(v.normal[2], 1.0);
    EXPECT_DOUBLE_EQ(vertexOf(bottom, c.index).point.Z(), 0.0);
  }
  // Side vertices: P, P' of the start cross-section, with v the height above the level.
  EXPECT_DOUBLE_EQ(vertexOf(sides, 1).uv.Y(), 1.0);
  EXPECT_DOUBLE_EQ(vertexOf(sides, 1).point.Z(), 0.0);

  // The next segment continues u where this one stopped; unit coordinates
  // change only the given cap.
  kvnOCTexturedPrisms::ocMakePrism(0.0, gp_Pnt(4, 0, 1), gp_Pnt(6, 1, 1), gp_Pnt(8, 0, 1), gp_Pnt(9, 1, 1), m, lengthA,
    lengthB, true, true, kvnOCTexturedPrisms::OcPrismUVSeparate, false, false);
  EXPECT_EQ(m->nbTexturedFaces(), 6);
  // With separate lengths side A advances by its own 8 - 4 = 4, from 15 to 19.
  EXPECT_DOUBLE_EQ(lengthA, 19.0);
  // The second segment is appended to the same groups, so the pointers taken after the first call
  // see it: its corners are 4 to 7. Corner 6 has the unit u of 1 on the given cap, while the
  // opposite cap still runs from 15 to 19.
  EXPECT_EQ(top->NbVertices(), 8);
  EXPECT_DOUBLE_EQ(vertexOf(top, 6).uv.X(), 1.0);
  EXPECT_DOUBLE_EQ(vertexOf(bottom, 4).uv.X(), 15.0);
  EXPECT_DOUBLE_EQ(vertexOf(bottom, 6).uv.X(), 19.0);

  // Collinear corners along the normal: nothing added, the lengths still run on.
  const int before = group(m, 0)->NbVertices() + group(m, 1)->NbVertices() + group(m, 2)->NbVertices();
  kvnOCTexturedPrisms::ocMakePrism(0.5, gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(3, 0, 0), gp_Pnt(4, 0, 0), m, lengthA,
    lengthB, false, false, kvnOCTexturedPrisms::OcPrismUVSeparate, false, true);
  EXPECT_EQ(group(m, 0)->NbVertices() + group(m, 1)->NbVertices() + group(m, 2)->NbVertices(), before);
  // Side A goes from x = 0 to x = 3, so 19 becomes 22 even though no triangle was made. Without
  // that the texture of a following segment would be shifted.
  EXPECT_DOUBLE_EQ(lengthA, 22.0);
}

TEST(kvnOCPrisms, VerticalSegmentsAndPyramids)
{
  std::shared_ptr<kvnOCTextureManager> m = std::make_shared<kvnOCTextureManager>();
  double a = 0.0, b = 0.0;
  // This overload takes a base level and a height with flat points: 2 + (-1) = 1 is the z of the
  // given corners.
  kvnOCTexturedPrisms::ocMakePrism(2.0, -1.0, gp_Pnt2d(0, 0), gp_Pnt2d(0, 1), gp_Pnt2d(3, 0), gp_Pnt2d(3, 1), m, a, b,
    false, false, kvnOCTexturedPrisms::OcPrismUVSeparate);
  // A negative height puts the given corners (z = 1) below the base level: the lower cap, group 1.
  EXPECT_DOUBLE_EQ(vertexOf(group(m, 1), 0).point.Z(), 1.0);
  EXPECT_DOUBLE_EQ(vertexOf(group(m, 0), 0).point.Z(), 2.0);
  EXPECT_DOUBLE_EQ(a, 3.0);

  std::shared_ptr<kvnOCTextureManager> p = std::make_shared<kvnOCTextureManager>();
  // Unlike the prisms, the pyramid puts its base and sides into a single group.
  kvnOCTexturedPrisms::ocMakePyramid(2.0, gp_Pnt(1, 1, 0), -4.0, 2.0, p);
  ASSERT_EQ(p->nbTexturedFaces(), 1);
  const auto g = group(p, 0);
  ASSERT_EQ(g->NbVertices(), 8);
  EXPECT_EQ(g->NbTriagles(), 6);
  EXPECT_DOUBLE_EQ(vertexOf(g, 0).point.X(), 3.0);
  EXPECT_DOUBLE_EQ(vertexOf(g, 3).uv.X(), 4.0);
  EXPECT_DOUBLE_EQ(vertexOf(g, 3).uv.Y(), 2.0);
  EXPECT_DOUBLE_EQ(vertexOf(g, 4).uv.X(), std::sqrt(20.0) / 2.0);
  EXPECT_DOUBLE_EQ(vertexOf(g, 4).point.Z(), 2.0);
}

// A sewn shell of triangles waving in depth, closed up and down to a level
// along a boundary that runs its free edges either way (the faces assembled
// onto the shell's own edges), and along a boundary a little off them (sewn):
// each gives the faces, groups and volume the sewing along the shell's own
// free edges gives, as one valid solid.
TEST(kvnOCPrisms, AShellClosedAlongItsBoundaryGivesTheSewnFaces)
{
  // The rim heights run between -1.2 and -0.8 and the common apex is at -2. The levels 1 and -4
  // used below therefore clear the whole shell, one above and one below, and no side face
  // collapses or crosses it.
  const int n = 40;
  std::vector<gp_Pnt> rim;
  for (int i = 0; i < n; ++i)
  {
    const double a = 2.0 * M_PI * i / n, r = 3.0 + 0.3 * std::sin(5.0 * a);
    rim.emplace_back(r * std::cos(a), r * std::sin(a), -1.0 - 0.2 * std::sin(3.0 * a));
  }
  // Each triangle is built with edges of its own. Sewing merges the coinciding ones, so that the
  // rim edges are the free edges left and the result is a single shell.
  BRepBuilderAPI_Sewing sewing;
  for (int i = 0; i < n; ++i)
    sewing.Add(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, -2), rim[size_t(i)],
      rim[size_t((i + 1) % n)], true).Wire(), true).Face());
  sewing.Perform();
  const TopoDS_Shape shell = sewing.SewedShape();
  ASSERT_EQ(shell.ShapeType(), TopAbs_SHELL);
  // Walks the same rim points forwards or backwards; reversed, i = 0 takes point 39. The shift
  // moves the whole boundary along x, away from the shell's edges.
  const auto boundaryOf = [&](bool reversed, double shift) {
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < n; ++i)
    {
      const gp_Pnt& p = rim[size_t(reversed ? n - 1 - i : i)];
      polygon.Add(gp_Pnt(p.X() + shift, p.Y(), p.Z()));
    }
    polygon.Close();
    return polygon.Wire();
  };
  // Area, centre and outward normal of each face, and each face's group.
  struct Face
  {
    double area;
    gp_Pnt centre;
    gp_Dir normal;
    int group;
  };
  // Reads the faces from the groups, not from the solid, so that each one comes with its group
  // index. The normal is taken at the middle of the parameter bounds, and BRepGProp_Face turns it
  // to suit the face's orientation.
  const auto facesOf = [](const TopoDS_Shape& solid, const std::shared_ptr<kvnOCTextureManager>& manager) {
    std::vector<Face> faces;
    for (int g = 0; g < 3; ++g)
      for (int i = 0; i < group(manager, g)->nbFaces(); ++i)
      {
        kvnFaceObject record;
        group(manager, g)->getFace(i, record);
        GProp_GProps props;
        BRepGProp::SurfaceProperties(record.face, props);
        BRepGProp_Face surface(record.face);
        double u0, u1, v0, v1;
        surface.Bounds(u0, u1, v0, v1);
        gp_Pnt p;
        gp_Vec normal;
        surface.Normal(0.5 * (u0 + u1), 0.5 * (v0 + v1), p, normal);
        faces.push_back(Face { props.Mass(), props.CentreOfMass(), gp_Dir(normal), g });
      }
    // A face of the solid that no group holds, or one recorded twice, makes the two counts differ.
    int count = 0;
    for (TopExp_Explorer f(solid, TopAbs_FACE); f.More(); f.Next())
      ++count;
    EXPECT_EQ(count, int(faces.size()));
    return faces;
  };
  for (double level : { 1.0, -4.0 })
  {
    std::shared_ptr<kvnOCTextureManager> sewnGroups = std::make_shared<kvnOCTextureManager>();
    const TopoDS_Shape sewn = kvnOCTexturedPrisms::ExtrudeShell(shell, TopoDS_Wire(), level, sewnGroups);
    ASSERT_FALSE(sewn.IsNull());
    const std::vector<Face> want = facesOf(sewn, sewnGroups);
    // 40 triangles, 40 sides and one cap make 81 faces.
    ASSERT_EQ(int(want.size()), 2 * n + 1);
    const struct
    {
      const char* name;
      bool reversed;
      double shift;
    } boundaries[] = { { "along", false, 0.0 }, { "back", true, 0.0 }, { "off", false, 1e-5 } };
    // The null-boundary result above is the reference. The largest shift, 1e-5, stays below the
    // 1e-4 used to compare centres, areas and volumes, so a shifted boundary can still match face
    // for face.
    for (const auto& b : boundaries)
    {
      SCOPED_TRACE(std::string(b.name) + " to " + std::to_string(level));
      std::shared_ptr<kvnOCTextureManager> groups = std::make_shared<kvnOCTextureManager>();
      const TopoDS_Shape solid = kvnOCTexturedPrisms::ExtrudeShell(shell, boundaryOf(b.reversed, b.shift), level, groups);
      ASSERT_FALSE(solid.IsNull());
      EXPECT_EQ(solid.ShapeType(), TopAbs_SOLID);
      EXPECT_TRUE(BRepCheck_Analyzer(solid).IsValid());
      EXPECT_NEAR(volume(solid), volume(sewn), 1e-4);
      const std::vector<Face> got = facesOf(solid, groups);
      ASSERT_EQ(got.size(), want.size());
      int same = 0;
      // Faces may come in another order, so each is looked up by centre and area. The break lets a
      // face count at most once, and it counts when its group and normal direction agree too; all
      // 81 must.
      for (const Face& g : got)
        for (const Face& w : want)
          if (g.centre.Distance(w.centre) < 1e-4 && std::fabs(g.area - w.area) < 1e-4)
          {
            same += g.group == w.group && g.normal.Dot(w.normal) > 1.0 - 1e-6 ? 1 : 0;
            break;
          }
      EXPECT_EQ(same, int(want.size()));
    }
  }
}
