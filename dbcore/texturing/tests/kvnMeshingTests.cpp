/*
 * Tests the meshing of textured-face groups into flat arrays of points, texture coordinates,
 * normals and triangle records, and the manager that holds the groups. Most tests build a group
 * from kernel faces and pass it to run, which calls either the serial or the fully parallel form;
 * the serial arrays then serve as the reference for the parallel ones. The triangulation is kept
 * on the kernel face itself, so tests that need a fresh mesh clean the shape first. Tests that
 * change the OpenMP thread count set it back to the processor count at the end.
 */
#include "kvnOCTextureManager.h"
#include "kvnTextureSpace.h"
#include "kvnTextureSpaceOnCurve.h"
#include "kvnOCTools.h"
#include "kvnOCTestUtils.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Poly_Triangulation.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Sphere.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <map>
#include <tuple>
#include <gtest/gtest.h>
#include <omp.h>

namespace
{
  TopoDS_Face square(double x0, double size) { return octest::squareFace(x0, 0.0, size); }

  // One output of the meshing. points, uvs and normals run in parallel, one entry per node; faces
  // holds records of four numbers, the count 3 followed by three 0-based indices into points.
  struct Mesh
  {
    OdGePoint3dArray points, uvs;
    OdGeVector3dArray normals;
    OdArray<long> faces;
  };

  // Meshes into empty arrays. Both forms get the same deflection 0.03 and angle 0.52 (radians,
  // about 30 degrees), since other values would give other nodes and make the comparisons
  // meaningless.
  Mesh run(const std::shared_ptr<kvnTexturedFaces>& group, bool parallel, bool swap = false, double du = 0,
    double dv = 0)
  {
    Mesh m;
    if (parallel)
      kvnOCTextureManager::appendMeshFullyParallelExecution(group, m.points, m.uvs, m.normals, m.faces, 0.03, 0.52,
        swap, du, dv);
    else
      kvnOCTextureManager::appendMesh(group, m.points, m.uvs, m.normals, m.faces, 0.03, 0.52, swap, du, dv);
    return m;
  }
}

TEST(kvnTexturedMeshing, BothFormsGiveEqualArraysAndASecondCallAppends)
{
  auto group = std::make_shared<kvnTexturedFaces>(std::make_shared<kvnTextureSpaceFromCylinder>(gp_Pnt(0, 0, 0),
    gp_Pnt(0, 0, 1), 0.0));
  group->addFace(square(0, 2), 0.0, 0.0, 0);
  group->addFace(square(3, 1), 0.0, 0.0, 0);
  const Mesh serial = run(group, false);
  ASSERT_GT(serial.points.size(), 0u);
  ASSERT_EQ(serial.uvs.size(), serial.points.size());
  ASSERT_EQ(serial.normals.size(), serial.points.size());
  ASSERT_EQ(serial.faces.size() % 4, 0u);
  for (int threads : { 1, 4 })
  {
    // The thread count holds for later parallel regions too, so it is put back after the loop;
    // otherwise the following tests would run with 4 threads.
    omp_set_num_threads(threads);
    const Mesh par = run(group, true);
    EXPECT_TRUE(kvnOCTools::odgeArrayEqual(serial.points, par.points));
    EXPECT_TRUE(kvnOCTools::odgeArrayEqual(serial.uvs, par.uvs));
    EXPECT_TRUE(serial.faces == par.faces);
  }
  omp_set_num_threads(omp_get_num_procs());
  for (unsigned i = 0; i < serial.faces.size(); i += 4)
  {
    EXPECT_EQ(serial.faces[i], 3);
    for (int k = 1; k <= 3; ++k)
      EXPECT_LT(serial.faces[i + k], long(serial.points.size()));
  }

  Mesh twice = serial;
  kvnOCTextureManager::appendMesh(group, twice.points, twice.uvs, twice.normals, twice.faces, 0.03, 0.52, false, 0, 0);
  ASSERT_EQ(twice.points.size(), 2 * serial.points.size());
  // Appended triangles must point at the appended nodes: with 8 nodes already there, an index 2 of
  // the second call is stored as 10.
  EXPECT_EQ(twice.faces[serial.faces.size() + 1], serial.faces[1] + long(serial.points.size()));

  const Mesh empty = run(std::make_shared<kvnTexturedFaces>(), false);
  EXPECT_TRUE(empty.points.isEmpty());
  EXPECT_TRUE(empty.faces.isEmpty());
}

// A space that costs a projection per node spreads the nodes of a face of
// about two thousand nodes over the threads; the arrays stay those of the
// serial form, bit for bit.
TEST(kvnTexturedMeshing, ACostlySpaceOverManyNodesGivesTheSerialArrays)
{
  // The path runs from x = -12 to 12, past both sides of the sphere of radius 10, with a slight
  // bend so that projecting onto it is not a plain read of x.
  TColgp_Array1OfPnt pts(1, 3);
  pts.SetValue(1, gp_Pnt(-12, 0, 0));
  pts.SetValue(2, gp_Pnt(0, 1, 0));
  pts.SetValue(3, gp_Pnt(12, 0, 0));
  const opencascade::handle<Geom_BSplineCurve> path = GeomAPI_PointsToBSpline(pts, 2, 2).Curve();
  BRepBuilderAPI_MakePolygon section(gp_Pnt(0, -10, -10), gp_Pnt(0, 10, -10), gp_Pnt(0, 10, 10));
  auto group = std::make_shared<kvnTexturedFaces>(std::make_shared<kvnTextureSpaceOnPartialCurve>(path,
    section.Wire(), false));
  group->addFace(BRepBuilderAPI_MakeFace(gp_Sphere(gp_Ax3(), 10.0)).Face(), 0.0, 0.0, 0);
  const Mesh serial = run(group, false);
  // Guards the test itself: with few nodes there would be little to spread over the threads.
  ASSERT_GT(serial.points.size(), 1000u);
  for (int threads : { 1, 4 })
  {
    omp_set_num_threads(threads);
    const Mesh par = run(group, true);
    ASSERT_EQ(par.points.size(), serial.points.size());
    for (unsigned i = 0; i < serial.points.size(); ++i)
    {
      ASSERT_EQ(par.points[i], serial.points[i]) << i;
      ASSERT_EQ(par.uvs[i].x, serial.uvs[i].x) << i;
      ASSERT_EQ(par.uvs[i].y, serial.uvs[i].y) << i;
      ASSERT_EQ(par.normals[i], serial.normals[i]) << i;
    }
    EXPECT_TRUE(serial.faces == par.faces);
  }
  omp_set_num_threads(omp_get_num_procs());
}

TEST(kvnTexturedMeshing, ReversedAndPlacedFacesWindAndFaceTheirWay)
{
  auto up = std::make_shared<kvnTexturedFaces>();
  up->addFace(square(0, 1), 0.0, 0.0, 0);
  auto down = std::make_shared<kvnTexturedFaces>();
  down->addFace(TopoDS::Face(square(0, 1).Reversed()), 0.0, 0.0, 0);
  const Mesh a = run(up, false), b = run(down, false);
  ASSERT_EQ(a.faces.size(), b.faces.size());
  // Reversal swaps the first and third index of a record and leaves the second, so the triangle
  // (0, 1, 2) becomes (2, 1, 0).
  EXPECT_EQ(a.faces[1], b.faces[3]);
  EXPECT_EQ(a.faces[3], b.faces[1]);
  EXPECT_GT(a.normals[0].z, 0.9);
  EXPECT_LT(b.normals[0].z, -0.9);

  // A face placed upside down by its location: positions and normals follow it.
  gp_Trsf flip;
  // Half a turn about X takes (x, y, z) to (x, -y, -z), so the square's y range 0..1 becomes -1..0
  // and its normal points down. Moved changes only the location, so the stored nodes have to be
  // transformed on output.
  flip.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 3.14159265358979323846);
  auto placed = std::make_shared<kvnTexturedFaces>();
  placed->addFace(TopoDS::Face(square(0, 1).Moved(TopLoc_Location(flip))), 0.0, 0.0, 0);
  const Mesh c = run(placed, false);
  ASSERT_GT(c.points.size(), 0u);
  EXPECT_LE(c.points[0].y, 1e-9);
  EXPECT_LT(c.normals[0].z, -0.9);
}

TEST(kvnTexturedMeshing, OffsetsSwapAndFreeGeometry)
{
  auto group = std::make_shared<kvnTexturedFaces>(std::make_shared<kvnTextureSpacePlanar>());
  group->addFace(square(0, 1), 0.0, 0.0, 0);
  const Mesh plain = run(group, false);
  const Mesh shifted = run(group, false, true, 1.0, 2.0);
  ASSERT_EQ(plain.uvs.size(), shifted.uvs.size());
  // The offsets are added before the swap: with du = 1 and dv = 2 the pair (0.25, 0.5) becomes
  // (1.25, 2.5) and is written as (2.5, 1.25).
  EXPECT_NEAR(shifted.uvs[0].x, plain.uvs[0].y + 2.0, 1e-12);
  EXPECT_NEAR(shifted.uvs[0].y, plain.uvs[0].x + 1.0, 1e-12);

  const int n = int(plain.points.size());
  for (int i = 0; i < 3; ++i)
  {
    kvnVertexObject v;
    v.point = gp_Pnt(i, 5, 0);
    v.uv = gp_Pnt2d(i, 0);
    group->AddVertex(v);
  }
  group->AddTriangle(0, 1, 2);
  group->AddTriangle(0, 1, 7);  // names a vertex that does not exist
  const Mesh withFree = run(group, false);
  // Free vertices follow the nodes of the faces, so free indices 0, 1, 2 come out as n, n + 1, n +
  // 2. The vertices are all written, but only the first triangle adds a record of four.
  ASSERT_EQ(int(withFree.points.size()), n + 3);
  ASSERT_EQ(withFree.faces.size(), plain.faces.size() + 4);
  const unsigned last = withFree.faces.size() - 4;
  EXPECT_EQ(withFree.faces[last + 1], n);
  EXPECT_EQ(withFree.faces[last + 3], n + 2);

  auto onlyTriangles = std::make_shared<kvnTexturedFaces>();
  // With no free vertices even index 0 is out of range, so the triangle is left out.
  onlyTriangles->AddTriangle(0, 1, 2);
  EXPECT_TRUE(run(onlyTriangles, false).faces.isEmpty());
}

TEST(kvnTexturedMeshing, ManagerGroups)
{
  kvnOCTextureManager manager;
  manager.newTexturedFaces(2);
  std::shared_ptr<kvnTexturedFaces> third;
  manager.newTexturedFaces(third);
  // The manager already holds three groups, and asking for two must not drop one.
  manager.resizeTexturedFaces(2);
  EXPECT_EQ(manager.nbTexturedFaces(), 3);
  manager.setMaterialRefID(4);
  // The call without an index sets every group to 4; this one then overrides group 1 alone, which
  // is why the third group still has 4 below.
  manager.setMaterialRefID(1, 7);
  int id = -5;
  manager.getMaterialRefID(1, id);
  EXPECT_EQ(id, 7);
  // No group has index 9, so the output keeps the 7 from the call before.
  manager.getMaterialRefID(9, id);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(third->getMaterialID(), 4);
  OdGUID guid;
  third->getGUID(guid);
  std::shared_ptr<kvnTexturedFaces> found;
  ASSERT_TRUE(manager.findTexturedFaces(guid, found));
  EXPECT_EQ(found.get(), third.get());
  EXPECT_FALSE(manager.findTexturedFaces(OdGUID::generate(), found));
  // A 3 by 3 square gives the area 9; the index 5 below has no group and gives 0.
  third->addFace(square(0, 3), 0.0, 0.0, 0);
  EXPECT_NEAR(manager.calculateTotalArea(2), 9.0, 1e-9);
  EXPECT_EQ(manager.calculateTotalArea(5), 0.0);
}

TEST(kvnTexturedMeshing, FaceHelpersAndAddingAllFaces)
{
  kvnOCTextureManager manager;
  const TopoDS_Face up = square(0, 2);
  gp_Pnt c;
  gp_Vec n;
  kvnOCTextureManager::getCenterOfFaceAndNormal(up, c, n);
  EXPECT_LE(c.Distance(gp_Pnt(1, 1, 0)), 1e-9);
  EXPECT_GT(n.Z(), 0.0);
  EXPECT_EQ(manager.getFaceOrientation(up), 0);
  // The reversed flag is ignored: still facing up.
  EXPECT_EQ(manager.getFaceOrientation(TopoDS::Face(up.Reversed())), 0);
  gp_Trsf tilt;
  // Turning the square by 89.5 degrees leaves its normal half a degree off the horizontal (z about
  // 0.009), which yields 2. The turn by 88 degrees below leaves z about 0.035 and yields 3, so the
  // limit lies between these two tilts.
  tilt.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 3.14159265358979323846 / 2 - 0.5 * 3.14159265358979323846 / 180);
  EXPECT_EQ(manager.getFaceOrientation(TopoDS::Face(up.Moved(TopLoc_Location(tilt)))), 2);
  tilt.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 3.14159265358979323846 / 2 - 2 * 3.14159265358979323846 / 180);
  EXPECT_EQ(manager.getFaceOrientation(TopoDS::Face(up.Moved(TopLoc_Location(tilt)))), 3);
  EXPECT_EQ(manager.getFaceOrientation(up, gp_Vec(1, 0, 0)), 2);
  // A normal half-way between v and Z goes to v.
  gp_Trsf half;
  half.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), 3.14159265358979323846 / 4);
  EXPECT_EQ(manager.getFaceOrientation(TopoDS::Face(up.Moved(TopLoc_Location(half))), gp_Vec(1, 0, 0)), 4);

  EXPECT_NEAR(kvnOCTextureManager::calcDistancePointToShape(gp_Pnt(1, 1, 3), up), 3.0, 1e-9);
  // Beside the square the distance runs to its nearest edge, x = 2, and not to the plane, which
  // the point lies in.
  EXPECT_NEAR(kvnOCTextureManager::calcDistancePointToShape(gp_Pnt(5, 1, 0), up), 3.0, 1e-9);

  // The manager starts without groups: it is filled up to three, and the face goes into the group
  // with index 1.
  EXPECT_TRUE(manager.AddAllFacesEx(3, 1, up));
  EXPECT_EQ(manager.nbTexturedFaces(), 3);
  std::shared_ptr<kvnTexturedFaces> g;
  manager.getTexturedFaces(1, g);
  EXPECT_EQ(g->nbFaces(), 1);
  // A smaller count and an index past the list leave the number of groups at three.
  EXPECT_TRUE(manager.AddAllFacesEx(1, 9, up));
  EXPECT_EQ(manager.nbTexturedFaces(), 3);
}

TEST(kvnTexturedMeshing, NodesWithoutASpaceGetTheirOwnSurfaceParametersOnAnyThreadCount)
{
  // A wavy free-form face: no formula gives its nodes' parameters.
  TColgp_Array2OfPnt grid(1, 6, 1, 6);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      grid(i, j) = gp_Pnt(0.4 * i, 0.4 * j, 0.15 * std::sin(1.3 * i) * std::cos(0.9 * j));
  const opencascade::handle<Geom_BSplineSurface> surface = GeomAPI_PointsToBSplineSurface(grid).Surface();
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(surface, 1e-7).Face();
  auto group = std::make_shared<kvnTexturedFaces>();
  group->addFace(face, 0.0, 0.0, 0);
  for (int threads : { 1, 4 })
  {
    omp_set_num_threads(threads);
    for (bool parallel : { false, true })
    {
      const Mesh m = run(group, parallel);
      ASSERT_GT(m.points.size(), 10u);
      TopLoc_Location location;
      const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(face, location);
      ASSERT_FALSE(tri.IsNull());
      // The group has one face and no free vertices, so point i is node i + 1 of its
      // triangulation. The face has no location of its own, so nodes and surface points can be
      // compared as they are.
      ASSERT_EQ(int(m.points.size()), tri->NbNodes());
      for (unsigned i = 0; i < m.points.size(); ++i)
      {
        // The mesher's own parameters of the node, which the surface takes back to it and a projection made
        // for the node alone finds again.
        const gp_Pnt node(m.points[i].x, m.points[i].y, m.points[i].z);
        const gp_Pnt2d own = tri->UVNode(int(i) + 1);
        ASSERT_EQ(m.uvs[i].x, own.X()) << "node " << i << (parallel ? " parallel" : " serial");
        ASSERT_EQ(m.uvs[i].y, own.Y()) << "node " << i;
        ASSERT_LT(surface->Value(own.X(), own.Y()).Distance(node), 1e-9) << "node " << i;
        // A new analysis for each node keeps the search state of the previous projection from
        // influencing this one.
        const opencascade::handle<ShapeAnalysis_Surface> alone = new ShapeAnalysis_Surface(BRep_Tool::Surface(face));
        ASSERT_LT(alone->ValueOfUV(node, 0.01).Distance(own), 1e-9) << "node " << i;
      }
    }
  }
  omp_set_num_threads(omp_get_num_procs());
}

namespace
{
  // A section of six corners in the plane x = 0 (closed: a tube, open: a channel) swept along a wavy 20 m
  // curve: neighbouring faces share their long edges.
  TopoDS_Shape sweptSection(const opencascade::handle<Geom_BSplineCurve>& path, bool closed)
  {
    BRepBuilderAPI_MakePolygon section;
    for (int i = 0; i < 6; ++i)
    {
      // Corners every 60 degrees on an ellipse around (0, 0, 0.5): the first is (0, 0.6, 0.5), the
      // second about (0, 0.3, 0.89). Left open, the six corners have five sides and so sweep five
      // faces.
      const double a = 2.0 * M_PI * i / 6.0;
      section.Add(gp_Pnt(0.0, 0.6 * std::cos(a), 0.5 + 0.45 * std::sin(a)));
    }
    if (closed)
      section.Close();
    BRepOffsetAPI_MakePipeShell pipe(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(path).Edge()).Wire());
    // A fixed Z direction keeps the section upright along the wavy path.
    pipe.SetMode(gp_Dir(0, 0, 1));
    // Without contact and correction the section is swept from where it stands; it is neither
    // moved onto the path nor turned square to it.
    pipe.Add(section.Wire(), false, false);
    pipe.Build();
    return pipe.Shape();
  }

  ::testing::AssertionResult sameArrays(const Mesh& a, const Mesh& b)
  {
    // The lengths are compared first because the loop below indexes both meshes by the size of the
    // first.
    if (a.points.size() != b.points.size() || a.uvs.size() != b.uvs.size() || a.normals.size() != b.normals.size()
      || !(a.faces == b.faces))
      return ::testing::AssertionFailure() << "lengths or triangles differ";
    for (unsigned i = 0; i < a.points.size(); ++i)
    {
      // Tuples of plain doubles compare exactly, with no tolerance, as a bit for bit claim
      // requires.
      const auto key = [i](const Mesh& m) {
        return std::make_tuple(m.points[i].x, m.points[i].y, m.points[i].z, m.normals[i].x, m.normals[i].y,
          m.normals[i].z, m.uvs[i].x, m.uvs[i].y);
      };
      if (key(a) != key(b))
        return ::testing::AssertionFailure() << "node " << i << " differs";
    }
    return ::testing::AssertionSuccess();
  }
}

// The faces of a group are meshed together: on a tube and on an open channel, with a closed-form space, a
// curve space and none, the fully parallel form gives the serial form's arrays bit for bit, each time the
// shape is meshed afresh, and the faces on either side of a shared edge have its nodes in common.
TEST(kvnTexturedMeshing, FacesSharingEdgesGiveTheSerialArraysInEitherForm)
{
  TColgp_Array1OfPnt pts(1, 5);
  for (int i = 1; i <= 5; ++i)
    pts.SetValue(i, gp_Pnt(5.0 * (i - 1), 2.0 * std::sin(1.1 * i), 0.3 * i));
  const opencascade::handle<Geom_BSplineCurve> path = GeomAPI_PointsToBSpline(pts, 3, 3).Curve();
  const std::shared_ptr<kvnTextureSpace> spaces[] = {
    std::make_shared<kvnTextureSpaceFromCylinder>(path->StartPoint(), path->EndPoint(), 0.6),
    std::make_shared<kvnTextureSpaceOnCurve>(path, 0.0, true), nullptr };
  for (bool closed : { true, false })
  {
    const TopoDS_Shape shape = sweptSection(path, closed);
    for (const auto& space : spaces)
    {
      SCOPED_TRACE(std::string(closed ? "tube" : "channel") + (space ? "" : ", no space"));
      auto group = std::make_shared<kvnTexturedFaces>(space);
      for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
        group->addFace(TopoDS::Face(ex.Current()), 0.0, 0.0, 0);
      ASSERT_EQ(group->nbFaces(), closed ? 6 : 5);
      // Removes the triangulation left on the faces. The groups hold the same underlying faces as
      // the shape, so without this a later run could find the earlier mesh and the comparison
      // would prove nothing.
      BRepTools::Clean(shape);
      const Mesh serial = run(group, false);
      ASSERT_GT(serial.points.size(), 100u);
      for (int round = 0; round < 2; ++round)
      {
        BRepTools::Clean(shape);
        EXPECT_TRUE(sameArrays(serial, run(group, true))) << "round " << round;
        BRepTools::Clean(shape);
        EXPECT_TRUE(sameArrays(serial, run(group, false))) << "round " << round << ", serial";
      }

      // The nodes that another face has at the same position.
      std::map<std::tuple<double, double, double>, int> faceOf;
      // faceOf remembers the first face seen at a position; a node that a different face has at
      // exactly that position adds one to shared. A node common to two faces is thus counted once,
      // by the later face.
      int face = -1, shared = 0;
      TopLoc_Location loc;
      // The arrays list the faces in the order they were added, which is the explorer's order, so
      // adding up node counts gives where each face's nodes begin.
      unsigned first = 0;
      for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
      {
        ++face;
        const unsigned n = unsigned(BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc)->NbNodes());
        for (unsigned i = first; i < first + n; ++i)
        {
          const auto at = std::make_tuple(serial.points[i].x, serial.points[i].y, serial.points[i].z);
          const auto it = faceOf.find(at);
          if (it == faceOf.end())
            faceOf.emplace(at, face);
          else if (it->second != face)
            ++shared;
        }
        first += n;
      }
      EXPECT_EQ(first, serial.points.size());
      // The faces are ruled between the section's corners, so every node lies on a long edge: a shared edge
      // gives both its faces the same nodes, so a face in two shares half its nodes.
      const int faces = closed ? 6 : 5, sharedEdges = closed ? 6 : 4;
      // Let a long edge have k nodes. The channel's 5 faces then have 10k nodes in all and its 4
      // shared edges give 4k shared ones, and 2 * 4k * 5 equals 10k * 4. For the tube 12k and 6k
      // satisfy the same equation. Multiplying out avoids a division and the need to know k.
      EXPECT_EQ(2 * shared * faces, int(serial.points.size()) * sharedEdges);
    }
  }
}

// A record whose face was set to none contributes nothing; the other faces mesh as they would alone.
TEST(kvnTexturedMeshing, ARecordWithoutAFaceIsPassedOver)
{
  auto alone = std::make_shared<kvnTexturedFaces>();
  alone->addFace(square(3, 1), 0.0, 0.0, 0);
  auto group = std::make_shared<kvnTexturedFaces>();
  group->addFace(square(0, 2), 0.0, 0.0, 0);
  group->addFace(square(3, 1), 0.0, 0.0, 0);
  // The record stays in the list with a null face; addFace would have ignored one, so setFace is
  // the way to get this state.
  group->setFace(0, TopoDS_Face());
  const Mesh expected = run(alone, false);
  ASSERT_GT(expected.points.size(), 0u);
  for (bool parallel : { false, true })
  {
    const Mesh m = run(group, parallel);
    EXPECT_TRUE(kvnOCTools::odgeArrayEqual(expected.points, m.points));
    EXPECT_TRUE(kvnOCTools::odgeArrayEqual(expected.uvs, m.uvs));
    EXPECT_TRUE(expected.faces == m.faces);
  }
  // Meshed together with other groups, then appended.
  auto other = std::make_shared<kvnTexturedFaces>();
  other->addFace(square(0, 2), 0.0, 0.0, 0);
  other->setFace(0, TopoDS_Face());
  // Meshing and appending are separate steps here: meshTogether puts triangulations on the faces
  // of several groups at once, and appendMeshed then collects those of one group. The second group
  // holds nothing but a null face.
  kvnOCTextureManager::meshTogether({ group, other }, 0.03, 0.52);
  Mesh m;
  kvnOCTextureManager::appendMeshed(group, m.points, m.uvs, m.normals, m.faces, false, 0.0, 0.0);
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(expected.points, m.points));
  EXPECT_TRUE(expected.faces == m.faces);
}

// A costly space over a few small faces (a box's): the fully parallel form may split a few dozen nodes into
// ranges that start inside faces and on their first nodes, and still gives the serial arrays.
TEST(kvnTexturedMeshing, ACostlySpaceOverAFewSmallFacesGivesTheSerialArrays)
{
  BRepBuilderAPI_MakePolygon section;
  for (int i = 0; i < 10; ++i)
  {
    const double a = 2.0 * M_PI * i / 10.0;
    section.Add(gp_Pnt(0.6 * std::cos(a), 0.0, 0.5 + 0.45 * std::sin(a)));
  }
  section.Close();
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(10.0, 8.0, 3.0).Shape();
  auto group = std::make_shared<kvnTexturedFaces>(
    std::make_shared<kvnTextureSpaceLinear>(gp_Pnt(5, 4, 0), gp_Pnt(5, 4, 3), 0.0, section.Wire()));
  for (TopExp_Explorer ex(box, TopAbs_FACE); ex.More(); ex.Next())
    group->addFace(TopoDS::Face(ex.Current()), 0.0, 0.0, 0);
  BRepTools::Clean(box);
  const Mesh serial = run(group, false);
  // Six faces with four corners each: nodes are not merged between faces, so 24 is the least there
  // can be.
  ASSERT_GE(serial.points.size(), 24u);
  for (int repeat = 0; repeat < 3; ++repeat)
  {
    // Each round meshes afresh, so differences that depend on how the threads happen to run get
    // several chances to show.
    BRepTools::Clean(box);
    EXPECT_TRUE(sameArrays(run(group, true), serial)) << repeat;
  }
}

// A plane face bounded by many nodes is meshed whole whatever its shape: a
// wavy polygon, one with a hole, one turned over, a square whose sides are
// runs of collinear nodes. The triangles cover the face once (their areas add
// up to its area), all wind its way, and use its boundary nodes only.
TEST(kvnTexturedMeshing, PlaneFacesOfManyNodesAreMeshedWhole)
{
  struct Case
  {
    const char* name;
    int sides, holeSides;
    bool square, reversed;
  };
  // The node counts lie on both sides of 256, where the choice of mesher at the end of the loop
  // changes. A holeSides of 0 means no hole.
  const Case cases[] = {
    { "wavy 100", 100, 0, false, false },
    { "wavy 250", 250, 0, false, false },
    { "wavy 1000", 1000, 0, false, false },
    { "wavy 1000 with a hole", 1000, 12, false, false },
    { "wavy 3000 turned over", 3000, 0, false, true },
    { "square of 4 x 150 collinear nodes", 600, 0, true, false },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    BRepBuilderAPI_MakePolygon outline;
    for (int i = 0; i < c.sides; ++i)
    {
      if (c.square)
      {
        // Each side takes 150 steps, with t from -2 up to 2 - 4/150. The end corner is left to the
        // next side: node 149 is about (1.973, -2) and node 150 is (2, -2), so no corner comes
        // twice and the outline runs counterclockwise.
        const int side = c.sides / 4, k = i % side;
        const double t = 4.0 * k / side - 2.0;
        const gp_Pnt corners[4] = { gp_Pnt(t, -2, 0), gp_Pnt(2, t, 0), gp_Pnt(-t, 2, 0), gp_Pnt(-2, -t, 0) };
        outline.Add(corners[i / side]);
        continue;
      }
      // Five waves take the radius between 5.2 and 6.8, well clear of the hole's radius of 1.5.
      const double a = 2.0 * M_PI * i / c.sides, r = 6.0 + 0.8 * std::sin(5.0 * a);
      outline.Add(gp_Pnt(r * std::cos(a), r * std::sin(a), 0.0));
    }
    outline.Close();
    BRepBuilderAPI_MakeFace made(outline.Wire(), true);
    if (c.holeSides > 0)
    {
      BRepBuilderAPI_MakePolygon hole;
      for (int i = 0; i < c.holeSides; ++i)
      {
        // The negative angle runs the hole clockwise, against the outline, so that the face's
        // material lies outside it.
        const double a = -2.0 * M_PI * i / c.holeSides;
        hole.Add(gp_Pnt(1.5 * std::cos(a), 1.5 * std::sin(a), 0.0));
      }
      hole.Close();
      made.Add(hole.Wire());
    }
    ASSERT_TRUE(made.IsDone());
    const TopoDS_Face face = c.reversed ? TopoDS::Face(made.Face().Reversed()) : made.Face();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    auto group = std::make_shared<kvnTexturedFaces>();
    group->addFace(face, 0.0, 0.0, 0);
    const Mesh m = run(group, false);
    EXPECT_EQ(int(m.points.size()), c.sides + c.holeSides);
    // A polygon of n nodes with h holes splits into n - 2 + 2h triangles. The wavy 100 gives 98
    // records, or 392 numbers; 1000 sides with a hole of 12 give 1012 triangles, or 4048 numbers.
    // Nodes added inside or on the sides would break this count.
    ASSERT_EQ(int(m.faces.size()), 4 * (c.sides + c.holeSides - 2 + 2 * (c.holeSides > 0 ? 1 : 0)));
    const double facing = c.reversed ? -1.0 : 1.0;
    double area = 0.0;
    int against = 0;
    for (unsigned i = 0; i < m.faces.size(); i += 4)
    {
      const OdGePoint3d& a = m.points[unsigned(m.faces[i + 1])];
      const OdGeVector3d cross = (m.points[unsigned(m.faces[i + 2])] - a).crossProduct(m.points[unsigned(m.faces[i + 3])] - a);
      // Lengths are unsigned, so a gap makes the sum too small and an overlap too large. The
      // winding is counted separately, by the sign of cross.z against the way the face looks.
      area += 0.5 * cross.length();
      against += cross.z * facing < 0.0 ? 1 : 0;
    }
    EXPECT_NEAR(area, props.Mass(), 1e-9 * props.Mass());
    EXPECT_EQ(against, 0);
    // The same triangles as the kernel's own meshing of a copy with the mesher the face's nodes choose.
    const TopoDS_Face copy = TopoDS::Face(BRepBuilderAPI_Copy(face, true, false).Shape());
    // The copy was made without its mesh, so this meshing starts from nothing, with the same
    // deflection and angle as run.
    IMeshTools_Parameters params;
    params.Deflection = 0.03;
    params.Angle = 0.52;
    params.MeshAlgo = c.sides + c.holeSides > 256 ? IMeshTools_MeshAlgoType_Delabella : IMeshTools_MeshAlgoType_Watson;
    BRepMesh_IncrementalMesh(copy, params);
    TopLoc_Location location;
    const opencascade::handle<Poly_Triangulation> own = BRep_Tool::Triangulation(copy, location);
    ASSERT_FALSE(own.IsNull());
    ASSERT_EQ(own->NbNodes(), int(m.points.size()));
    ASSERT_EQ(4 * own->NbTriangles(), int(m.faces.size()));
    for (int i = 1; i <= own->NbNodes(); ++i)
      EXPECT_EQ(m.points[unsigned(i - 1)], OdGePoint3d(own->Node(i).X(), own->Node(i).Y(), own->Node(i).Z()));
    for (int i = 1; i <= own->NbTriangles(); ++i)
    {
      int a = 0, b = 0, d = 0;
      own->Triangle(i).Get(a, b, d);
      const long* record = m.faces.asArrayPtr() + 4 * (i - 1);
      // The middle vertex stays put under reversal while the outer two may trade places, hence the
      // minimum. On a reversed face the kernel's (5, 9, 7) is recorded as 3, 6, 8, 4: the middle
      // is 9 - 1, and the smaller of 6 and 4 is 5 - 1.
      EXPECT_EQ(record[2], b - 1);
      EXPECT_EQ(std::min(record[1], record[3]), std::min(a, d) - 1);
    }
  }
}

// A node with a null normal (one that no triangle with an area holds): the
// face is meshed all the same, the node with the default normal and the
// others with their own.
TEST(kvnTexturedMeshing, ANodeOfNoTriangleGetsTheDefaultNormal)
{
  TopoDS_Face face = square(0, 2);
  BRepMesh_IncrementalMesh(face, 0.03, false, 0.52);
  TopLoc_Location at;
  const Handle(Poly_Triangulation) meshed = BRep_Tool::Triangulation(face, at);
  ASSERT_FALSE(meshed.IsNull());
  const int n = meshed->NbNodes();
  // One node more than the mesh it copies but the same number of triangles, so the last node
  // belongs to none. The flag reserves room for UV nodes, which are set below.
  Handle(Poly_Triangulation) loose = new Poly_Triangulation(n + 1, meshed->NbTriangles(), true);
  for (int i = 1; i <= n; ++i)
  {
    loose->SetNode(i, meshed->Node(i));
    loose->SetUVNode(i, meshed->UVNode(i));
  }
  loose->SetNode(n + 1, gp_Pnt(1, 1, 0));
  loose->SetUVNode(n + 1, gp_Pnt2d(1, 1));
  for (int i = 1; i <= meshed->NbTriangles(); ++i)
    loose->SetTriangle(i, meshed->Triangle(i));
  loose->ComputeNormals();
  // This has to come after ComputeNormals, which makes the normals array and fills it for the
  // whole triangulation. Setting the null normal explicitly fixes the case under test whatever was
  // computed for the loose node.
  loose->SetNormal(n + 1, gp_Vec3f(0.0f, 0.0f, 0.0f));
  BRep_Builder().UpdateFace(face, loose);
  auto group = std::make_shared<kvnTexturedFaces>();
  group->addFace(face, 0.0, 0.0, 0);
  Mesh m;
  // appendMeshed is called directly, as the face already carries the triangulation made by hand,
  // and a fresh meshing might replace it. A null vector cannot be normalized, so an exception is
  // what is being ruled out.
  ASSERT_NO_THROW(kvnOCTextureManager::appendMeshed(group, m.points, m.uvs, m.normals, m.faces, false, 0.0, 0.0));
  ASSERT_EQ(m.normals.size(), unsigned(n + 1));
  // The default normal is X, which lies in the plane of the square and so cannot be mistaken for a
  // real normal of this face.
  EXPECT_TRUE(m.normals[unsigned(n)].isEqualTo(OdGeVector3d(1, 0, 0)));
  for (unsigned i = 0; i < unsigned(n); ++i)
    EXPECT_NEAR(std::fabs(m.normals[i].z), 1.0, 1e-6) << i;
}
