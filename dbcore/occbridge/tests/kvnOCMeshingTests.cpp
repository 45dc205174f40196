/*
 * Turns Open CASCADE shapes into poly meshes, platform meshes and plain triangle lists, and checks
 * their counts, normals, winding and coverage. Cubes are used where the numbers can be worked out
 * by hand, and a turned and shifted cube shows whether face locations and reversed faces are
 * respected. The last test compares a large perforated face meshed in tiles with the same face
 * meshed whole, by area and by sampling points. The fixture supplies the database in which the
 * materials are made.
 */
#include "kvnOCTools.h"
#include "kvnOCPolyMeshing.h"
#include "../../polymesh/tests/kvnPolyMeshTestFixture.h"

#include "OdDbServicesTestUtils.h"

#include "kvnDbPolyMesh.h"

#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbSubDMesh.h"
#include "OdGePlane.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Pln.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax1.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace kvn::polymesh;

namespace
{
  class kvnOCMeshing : public PolyMeshDrawingTest
  {
  protected:
    // The mesh is created empty and filled by the converter, with the materials going into the
    // inherited m_pDb. Fixed deflection values make two calls on the same shape comparable face by
    // face.
    kvnDbPolyMeshPtr polyMesh(const TopoDS_Shape& shape, bool flip, const OdString& material = OdString())
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
      kvnOCPolyMeshing::ocTopoShapeToKvnPolyMesh(shape, 0.1, 0.5, false, mesh, m_pDb, material,
        OdCmEntityColor(200, 10, 10), flip, 0.5);
      return mesh;
    }
  };

  // A unit cube turned and moved by its location: faces carry it, and some
  // faces of a box are reversed.
  TopoDS_Shape locatedCube()
  {
    // Centred on the origin, so the rotation below leaves the centre where it is.
    TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-0.5, -0.5, -0.5), 1, 1, 1).Shape();
    gp_Trsf trsf;
    trsf.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(10, 0, 0));
    // The right-hand factor acts first: the cube turns about the origin and then moves. Its centre
    // ends at (10, 0, 0), which the tests use as reference; in the other order the rotation would
    // swing it elsewhere.
    return box.Moved(TopLoc_Location(move * trsf));
  }
}

TEST_F(kvnOCMeshing, ACubeGivesUnweldedPatchesWithClassifiedEdges)
{
  const TopoDS_Shape cube = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
  const kvnDbPolyMeshPtr mesh = polyMesh(cube, false);
  // Vertices are not shared between the sides of the cube: 6 sides with 4 corners give 24, with 2
  // triangles each 12, and with 4 outline edges and a diagonal each 30.
  EXPECT_EQ(mesh->getVertices().size(), 24u);
  EXPECT_EQ(mesh->getFaces().size(), 12u);
  EXPECT_EQ(mesh->getEdges().size(), 30u);
  int diagonals = 0, outlines = 0;
  for (const Edge& e : mesh->getEdges())
  {
    // Only a diagonal lies between two triangles of one side. An outline edge has a single face,
    // because the neighbouring side has vertices and edges of its own.
    if (e.getFaceIds().size() == 2)
    {
      ++diagonals;
      EXPECT_TRUE(e.hasSmooth());
      EXPECT_EQ(e.visibility(), Edge::kInvisible);
    }
    else
    {
      ++outlines;
      EXPECT_EQ(e.getFaceIds().size(), 1u);
      EXPECT_FALSE(e.hasSmooth());
      EXPECT_EQ(e.visibility(), Edge::kVisible);
    }
  }
  EXPECT_EQ(diagonals, 6);
  EXPECT_EQ(outlines, 24);
  // Outward normals, one texture point per corner with q = 1, loops whose
  // edges join their corners.
  const OdGePoint3d centre(0.5, 0.5, 0.5);
  for (const Face& f : mesh->getFaces())
  {
    const OdGePoint3d& p = mesh->getVertices()[f.getOuterLoop()[0]].getPosition();
    // The vector from the centre to a corner has a positive part along the outward normal, so the
    // sign alone tells outward from inward.
    EXPECT_GT(f.getNormal().dotProduct(p - centre), 0.0);
    ASSERT_EQ(f.getUvqs().size(), 3u);
    EXPECT_EQ(f.getUvqs()[0].z, 1.0);
    for (int k = 0; k < 3; ++k)
    {
      const Edge& e = mesh->getEdges()[f.getOuterLoopEdges()[k]];
      const Id a = f.getOuterLoop()[k], b = f.getOuterLoop()[(k + 1) % 3];
      // Edge k of a loop joins corners k and k + 1, wrapping at 3. The edge stores the smaller
      // vertex id first, so its own direction says nothing about the direction of the loop.
      EXPECT_TRUE((e.getStartVertexId() == std::min(a, b)) && (e.getEndVertexId() == std::max(a, b)));
    }
  }
  // Flipped, every normal points inward and every loop runs the other way.
  const kvnDbPolyMeshPtr flipped = polyMesh(cube, true);
  ASSERT_EQ(flipped->getFaces().size(), 12u);
  for (unsigned i = 0; i < 12; ++i)
  {
    const Face& a = mesh->getFaces()[i];
    const Face& b = flipped->getFaces()[i];
    EXPECT_TRUE(a.getNormal().isEqualTo(-b.getNormal()));
    // Flipping keeps the first corner and swaps the other two, so a, b, c becomes a, c, b. The
    // comparison relies on both meshes listing their triangles in the same order.
    EXPECT_EQ(a.getOuterLoop()[0], b.getOuterLoop()[0]);
    EXPECT_EQ(a.getOuterLoop()[1], b.getOuterLoop()[2]);
  }
}

TEST_F(kvnOCMeshing, TheDefaultMaterialIsMadeOnceAndNullTargetsDoNothing)
{
  const TopoDS_Shape cube = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
  const kvnDbPolyMeshPtr first = polyMesh(cube, false);
  const kvnDbPolyMeshPtr second = polyMesh(cube, false);
  OdDbDictionaryPtr dict = m_pDb->getMaterialDictionaryId().safeOpenObject();
  const OdDbObjectId id = dict->getAt(OD_T("kvnDefaultMaterial"));
  ASSERT_FALSE(id.isNull());
  // Two separate conversions have to refer to the same dictionary entry. The first face of one
  // mesh and the last face of the other are compared with it.
  EXPECT_EQ(first->getFaces()[0].materialObjectId(), id);
  EXPECT_EQ(second->getFaces()[11].materialObjectId(), id);
  OdDbMaterialPtr material = id.safeOpenObject();
  EXPECT_TRUE(material->twoSided());
  const kvnDbPolyMeshPtr named = polyMesh(cube, false, OD_T("Stone"));
  EXPECT_EQ(named->getFaces()[0].materialObjectId(), dict->getAt(OD_T("Stone")));

  // Without a database the converter must leave the mesh empty. For the null meshes that follow
  // there is nothing to inspect, so the test is that the calls return.
  kvnDbPolyMeshPtr untouched = kvnDbPolyMesh::createObject();
  kvnOCPolyMeshing::ocTopoShapeToKvnPolyMesh(cube, 0.1, 0.5, false, untouched, OdDbDatabasePtr(), OdString(),
    OdCmEntityColor(), false, 0.5);
  EXPECT_TRUE(untouched->getVertices().isEmpty());
  kvnOCPolyMeshing::ocTopoShapeToKvnPolyMesh(cube, 0.1, 0.5, false, kvnDbPolyMeshPtr(), m_pDb, OdString(),
    OdCmEntityColor(), false, 0.5);
  kvnOCTools::ocShapeAppend2OdMesh(cube, OdSmartPtr<OdDbSubDMesh>(), 0.26, 0, nullptr);
}

TEST_F(kvnOCMeshing, TrianglesOfSeveralFacesFollowTheFaceOrder)
{
  OdArray<OdArray<OdGePoint3d>> triangles;
  // Three empty entries are put in beforehand. The size of 12 afterwards shows that the output is
  // replaced; appending would give 15.
  triangles.resize(3);
  kvnOCTools::ocTopoShapeToTriangles(BRepPrimAPI_MakeBox(2, 1, 1).Shape(), 0.0871557, 0.0872665, true, triangles);
  ASSERT_EQ(triangles.size(), 12u);
  // The first face of a box is its x = 0 side.
  for (int i = 0; i < 2; ++i)
    for (const OdGePoint3d& p : triangles[i])
      EXPECT_NEAR(p.x, 0.0, 1e-12);
  const TopoDS_Shape moved = locatedCube();
  // The array still holds the triangles of the first box, so this also shows that they are
  // dropped. Each corner of a unit cube is sqrt(0.75) from its centre, here (10, 0, 0), which
  // holds only if the location is applied.
  kvnOCTools::ocTopoShapeToTriangles(moved, 0.1, 0.5, false, triangles);
  for (const auto& t : triangles)
    for (const OdGePoint3d& p : t)
      EXPECT_NEAR(p.distanceTo(OdGePoint3d(10, 0, 0)), std::sqrt(0.75), 1e-9);
}

TEST_F(kvnOCMeshing, PlatformMeshNormalsFollowLocatedAndReversedFaces)
{
  // Every vertex normal of a cube's mesh points away from its centre.
  OdSmartPtr<OdDbSubDMesh> mesh = OdDbSubDMesh::createObject();
  kvnOCTools::ocShapeAppend2OdMeshLinDef(locatedCube(), mesh, 0.26, 0.01, 0, nullptr);
  OdGePoint3dArray vertices, uvs;
  OdGeVector3dArray normals;
  OdInt32Array faces;
  mesh->getVertices(vertices);
  mesh->getNormalArray(normals);
  mesh->getVertexTextureArray(uvs);
  mesh->getFaceArray(faces);
  ASSERT_EQ(vertices.size(), 24u);
  ASSERT_EQ(normals.size(), 24u);
  ASSERT_EQ(uvs.size(), 24u);
  // The face array stores each triangle as its corner count followed by three indices, so 12
  // triangles take 12 x 4 = 48 entries.
  ASSERT_EQ(faces.size(), 48u);
  const OdGePoint3d centre(10, 0, 0);
  // Each side lies 0.5 from the centre, so a unit normal square to its side gives 0.5 here. The
  // bound of 0.4 leaves room for rounding but not for a normal turned inward.
  for (unsigned i = 0; i < vertices.size(); ++i)
    EXPECT_GT(normals[i].dotProduct(vertices[i] - centre), 0.4) << i;
  // Each triangle winds about its outward normal.
  for (unsigned i = 0; i < faces.size(); i += 4)
  {
    // The entry at i is the corner count, so the indices start at i + 1.
    const OdGePoint3d& a = vertices[faces[i + 1]];
    const OdGePoint3d& b = vertices[faces[i + 2]];
    const OdGePoint3d& c = vertices[faces[i + 3]];
    // The cross product follows the order of the corners. A triangle wound the wrong way would
    // make the product negative even if the stored vertex normals were right.
    EXPECT_GT((b - a).crossProduct(c - a).dotProduct(a - centre), 0.0) << i;
  }
}

TEST_F(kvnOCMeshing, PlatformMeshAppendsLiftsOntoTheFloorAndHonoursAbort)
{
  OdSmartPtr<OdDbSubDMesh> mesh = OdDbSubDMesh::createObject();
  ASSERT_EQ(mesh->setBox(1, 1, 1), eOk);
  // Kept as the state to compare with, both after the aborted call and after the lift.
  OdGePoint3dArray before;
  mesh->getVertices(before);

  // The flag is already set when the call starts, so the mesh must come back with exactly the
  // vertices it had.
  std::atomic<bool> abort(true);
  kvnOCTools::ocShapeAppend2OdMesh(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -2), 1, 1, 1).Shape(), mesh, abort, 0.26, 0,
    nullptr);
  OdGePoint3dArray after;
  mesh->getVertices(after);
  EXPECT_EQ(after, before);

  const OdGePlane floor(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis);
  // The box spans z from -2 to -1 and so lies wholly below the floor. With the plane passed in, no
  // vertex may end under z = 0.
  kvnOCTools::ocShapeAppend2OdMesh(BRepPrimAPI_MakeBox(gp_Pnt(5, 0, -2), 1, 1, 1).Shape(), mesh, 0.26, 0, &floor);
  mesh->getVertices(after);
  ASSERT_GT(after.size(), before.size());
  for (const OdGePoint3d& p : after)
    EXPECT_GE(p.z, 0.0);
  // The vertices the mesh had before are lifted too, and its normals and
  // texture coordinates run over all vertices.
  int lifted = 0;
  // Old vertices keep their indices and new ones follow them, which is why before and after can be
  // compared at the same i.
  for (unsigned i = 0; i < before.size(); ++i)
    if (before[i].z < 0.0 && after[i].z == 0.0)
      ++lifted;
  EXPECT_EQ(lifted, std::count_if(before.begin(), before.end(), [](const OdGePoint3d& p) { return p.z < 0.0; }));
  OdGeVector3dArray normals;
  mesh->getNormalArray(normals);
  EXPECT_EQ(normals.size(), after.size());
}

namespace
{
  // A square of side 100 in the plane with a 24 x 24 grid of wobbly octagonal holes (4,612 edges).
  TopoDS_Face perforatedSquare(const gp_Pln& plane)
  {
    // Works in the coordinates of the plane, so the same outline can be laid flat or tilted.
    auto at = [&](double u, double v) { return ElSLib::Value(u, v, plane); };
    BRepBuilderAPI_MakePolygon outer;
    for (const gp_Pnt2d& c : {gp_Pnt2d(0, 0), gp_Pnt2d(100, 0), gp_Pnt2d(100, 100), gp_Pnt2d(0, 100)})
      outer.Add(at(c.X(), c.Y()));
    outer.Close();
    // The outer wire has to come first, because the holes are added to the face made from it.
    BRepBuilderAPI_MakeFace made(plane, outer.Wire());
    for (int i = 0; i < 24; ++i)
      for (int j = 0; j < 24; ++j)
      {
        BRepBuilderAPI_MakePolygon hole;
        for (int k = 0; k < 8; ++k)
        {
          // Clockwise: a hole.
          const double a = -2 * M_PI * k / 8 + 0.1 * (i + j);
          // The remainder runs from 0 to 4, so the radius takes the values 1.2, 1.3 and so on up
          // to 1.6. With centres 4 apart, neighbouring holes keep a gap of at least 0.8, and the
          // outermost ones stay between 2.5 and 97.7, clear of the sides.
          const double r = 1.2 + 0.4 * ((i * 7 + j * 3 + k) % 5) / 4.0;
          hole.Add(at(4.1 + 4 * i + r * std::cos(a), 4.1 + 4 * j + r * std::sin(a)));
        }
        hole.Close();
        made.Add(hole.Wire());
      }
    return made.Face();
  }

  struct PlaneTriangle
  {
    gp_Pnt2d a, b, c;
  };

  // Takes the corners back to plane coordinates, so flat and tilted faces can be measured by the
  // same code. On the way it checks that each corner lies in the plane.
  std::vector<PlaneTriangle> inPlane(const OdArray<OdArray<OdGePoint3d>>& triangles, const gp_Pln& plane)
  {
    std::vector<PlaneTriangle> out;
    for (const OdArray<OdGePoint3d>& t : triangles)
    {
      gp_Pnt2d q[3];
      for (int k = 0; k < 3; ++k)
      {
        const gp_Pnt p(t[k].x, t[k].y, t[k].z);
        EXPECT_LT(plane.Distance(p), 1e-9);
        double u = 0, v = 0;
        ElSLib::Parameters(plane, p, u, v);
        q[k].SetCoord(u, v);
      }
      out.push_back({q[0], q[1], q[2]});
    }
    return out;
  }

  // Twice the signed area of the triangle: positive when a, b, c run counter-clockwise, and 0 when
  // they lie on one line.
  double cross2(const gp_Pnt2d& a, const gp_Pnt2d& b, const gp_Pnt2d& c)
  {
    return (b.X() - a.X()) * (c.Y() - a.Y()) - (b.Y() - a.Y()) * (c.X() - a.X());
  }

  double areaOf(const std::vector<PlaneTriangle>& triangles)
  {
    // Absolute values make the sum independent of winding, which may differ for a reversed face.
    // Overlapping triangles would add up, so an area that fits is not enough and coverage() is
    // needed as well.
    double area = 0;
    for (const PlaneTriangle& t : triangles)
      area += 0.5 * std::fabs(cross2(t.a, t.b, t.c));
    return area;
  }

  // How many triangles hold each of a 200 x 200 grid of sample points strictly inside.
  std::vector<int> coverage(const std::vector<PlaneTriangle>& triangles)
  {
    const int cells = 50;
    const double size = 100.0 / cells;
    // Sorting the triangles into 50 x 50 cells of size 2 spares testing each sample against each
    // triangle.
    std::vector<std::vector<size_t>> grid(cells * cells);
    for (size_t i = 0; i < triangles.size(); ++i)
    {
      const PlaneTriangle& t = triangles[i];
      // Clamping keeps corners on the far side in range: x = 100 gives cell 50, which becomes 49.
      auto cell = [&](double x) { return std::max(0, std::min(cells - 1, int(std::floor(x / size)))); };
      const int x0 = cell(std::min({t.a.X(), t.b.X(), t.c.X()})), x1 = cell(std::max({t.a.X(), t.b.X(), t.c.X()}));
      const int y0 = cell(std::min({t.a.Y(), t.b.Y(), t.c.Y()})), y1 = cell(std::max({t.a.Y(), t.b.Y(), t.c.Y()}));
      // A triangle is entered in each cell its bounding box touches. A point inside the triangle
      // is inside that box too, so looking up the one cell of the point misses no candidate.
      for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
          grid[size_t(x * cells + y)].push_back(i);
    }
    std::vector<int> counts;
    for (int i = 0; i < 200; ++i)
      for (int j = 0; j < 200; ++j)
      {
        // The uneven offsets keep the samples off round coordinates, where sides tend to lie; a
        // point exactly on a shared side would count for neither triangle. The largest coordinate
        // is 99.5 + 0.2134567, still in the last cell.
        const gp_Pnt2d p(0.5 * i + 0.2134567, 0.5 * j + 0.1357913);
        int count = 0;
        for (size_t k : grid[size_t(int(p.X() / size) * cells + int(p.Y() / size))])
        {
          const PlaneTriangle& t = triangles[k];
          // The sign evens out the winding, so one test of the three sides serves for triangles
          // running either way.
          const double s = cross2(t.a, t.b, t.c) > 0 ? 1.0 : -1.0;
          if (s * cross2(t.a, t.b, p) > 0 && s * cross2(t.b, t.c, p) > 0 && s * cross2(t.c, t.a, p) > 0)
            ++count;
        }
        counts.push_back(count);
      }
    return counts;
  }
}

// A large plane polygon is meshed in tiles; the triangles cover the face as
// the mesher's triangles of the whole face do: same area, every sample point
// in exactly the same number of triangles (one inside, none in the holes).
TEST_F(kvnOCMeshing, LargePlanePolygonsMeshInTilesThatCoverTheFaceAsTheWholeFaceMeshDoes)
{
  // One case lies parallel to the xy plane and the other is tilted and reversed, so location in
  // space and orientation are both exercised.
  const gp_Pln flat(gp_Ax3(gp_Pnt(0, 0, 2), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)));
  const gp_Pln tilted(gp_Ax3(gp_Pnt(1, 2, 3), gp_Dir(0, -0.5, std::sqrt(0.75)), gp_Dir(1, 0, 0)));
  const struct
  {
    gp_Pln plane;
    bool reversed;
  } cases[] = {{flat, false}, {tilted, true}};
  for (const auto& c : cases)
  {
    TopoDS_Face face = perforatedSquare(c.plane);
    if (c.reversed)
      face.Reverse();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    NCollection_List<TopoDS_Shape> tiles;
    // The tiles are made here directly to check their number, orientation and size, apart from the
    // triangles taken below.
    ASSERT_TRUE(kvnOCTools::ocPolygonFaceTiles(face, kvnOCTools::kMeshTileVertices, tiles));
    EXPECT_GT(tiles.Size(), 4);
    for (NCollection_List<TopoDS_Shape>::Iterator it(tiles); it.More(); it.Next())
    {
      EXPECT_EQ(it.Value().Orientation(), face.Orientation());
      // Counts edges, which equals the number of vertices because each loop is closed.
      int vertices = 0;
      for (TopExp_Explorer e(it.Value(), TopAbs_EDGE); e.More(); e.Next())
        ++vertices;
      EXPECT_LE(vertices, kvnOCTools::kMeshTileVertices);
    }

    OdArray<OdArray<OdGePoint3d>> tiled;
    kvnOCTools::ocTopoShapeToTriangles(face, 0.0871557, 0.0872665, true, tiled);
    // The whole face through the mesher, as smaller faces are meshed.
    BRepMesh_IncrementalMesh(face, 0.0871557, true, 0.0872665, true);
    TopLoc_Location location;
    // The mesher stores its triangles with the face, and they are read back from there.
    const opencascade::handle<Poly_Triangulation> whole = BRep_Tool::Triangulation(face, location);
    ASSERT_FALSE(whole.IsNull());
    OdArray<OdArray<OdGePoint3d>> plain;
    // Triangles and nodes of Poly_Triangulation are numbered from 1.
    for (int i = 1; i <= whole->NbTriangles(); ++i)
    {
      int n[3];
      whole->Triangle(i).Get(n[0], n[1], n[2]);
      OdArray<OdGePoint3d> t;
      for (int k : n)
      {
        // Nodes are stored in the local frame of the face, so the location has to be applied
        // before comparing them with points in space.
        const gp_Pnt p = whole->Node(k).Transformed(location.Transformation());
        t.append(OdGePoint3d(p.X(), p.Y(), p.Z()));
      }
      plain.append(t);
    }

    const std::vector<PlaneTriangle> a = inPlane(tiled, c.plane), b = inPlane(plain, c.plane);
    EXPECT_NEAR(areaOf(a), props.Mass(), 1e-6 * props.Mass());
    EXPECT_NEAR(areaOf(b), props.Mass(), 1e-6 * props.Mass());
    const std::vector<int> ca = coverage(a), cb = coverage(b);
    int inside = 0, mismatched = 0;
    for (size_t i = 0; i < ca.size(); ++i)
    {
      // A sample is at fault if the two meshes disagree, or if more than one triangle covers it.
      // The second condition catches an overlap present in both meshes, which plain comparison
      // would let through.
      mismatched += ca[i] != cb[i] || ca[i] > 1;
      inside += ca[i];
    }
    EXPECT_EQ(mismatched, 0);
    // The holes take about a third of the square.
    EXPECT_NEAR(double(inside) / double(ca.size()), props.Mass() / 10000.0, 0.01);
  }
}
