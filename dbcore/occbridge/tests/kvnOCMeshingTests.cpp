#include "kvnOCTools.h"

#include "OdDbServicesTestUtils.h"

#include "kvnDbPolyMesh.h"

#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbSubDMesh.h"
#include "OdGePlane.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Ax1.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace kvn::polymesh;

namespace
{
  class kvnOCMeshing : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      m_runtime.reset(new OdDbRuntimeScope);
      if (!kvnDbPolyMesh::desc())
        kvnDbPolyMesh::rxInit();
      m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    }
    void TearDown() override
    {
      m_pDb.release();
      if (kvnDbPolyMesh::desc())
        kvnDbPolyMesh::rxUninit();
      m_runtime.reset();
    }

    kvnDbPolyMeshPtr polyMesh(const TopoDS_Shape& shape, bool flip, const OdString& material = OdString())
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
      kvnOCTools::ocTopoShapeToKvnPolyMesh(shape, 0.1, 0.5, false, mesh, m_pDb, material,
        OdCmEntityColor(200, 10, 10), flip, 0.5);
      return mesh;
    }

    std::unique_ptr<OdDbRuntimeScope> m_runtime;
    OdDbDatabasePtr m_pDb;
  };

  // A unit cube turned and moved by its location: faces carry it, and some
  // faces of a box are reversed.
  TopoDS_Shape locatedCube()
  {
    TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-0.5, -0.5, -0.5), 1, 1, 1).Shape();
    gp_Trsf trsf;
    trsf.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(10, 0, 0));
    return box.Moved(TopLoc_Location(move * trsf));
  }
}

TEST_F(kvnOCMeshing, ACubeGivesUnweldedPatchesWithClassifiedEdges)
{
  const TopoDS_Shape cube = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
  const kvnDbPolyMeshPtr mesh = polyMesh(cube, false);
  EXPECT_EQ(mesh->getVertices().size(), 24u);
  EXPECT_EQ(mesh->getFaces().size(), 12u);
  EXPECT_EQ(mesh->getEdges().size(), 30u);
  int diagonals = 0, outlines = 0;
  for (const Edge& e : mesh->getEdges())
  {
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
    EXPECT_GT(f.getNormal().dotProduct(p - centre), 0.0);
    ASSERT_EQ(f.getUvqs().size(), 3u);
    EXPECT_EQ(f.getUvqs()[0].z, 1.0);
    for (int k = 0; k < 3; ++k)
    {
      const Edge& e = mesh->getEdges()[f.getOuterLoopEdges()[k]];
      const Id a = f.getOuterLoop()[k], b = f.getOuterLoop()[(k + 1) % 3];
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
  EXPECT_EQ(first->getFaces()[0].materialObjectId(), id);
  EXPECT_EQ(second->getFaces()[11].materialObjectId(), id);
  OdDbMaterialPtr material = id.safeOpenObject();
  EXPECT_TRUE(material->twoSided());
  const kvnDbPolyMeshPtr named = polyMesh(cube, false, OD_T("Stone"));
  EXPECT_EQ(named->getFaces()[0].materialObjectId(), dict->getAt(OD_T("Stone")));

  kvnDbPolyMeshPtr untouched = kvnDbPolyMesh::createObject();
  kvnOCTools::ocTopoShapeToKvnPolyMesh(cube, 0.1, 0.5, false, untouched, OdDbDatabasePtr(), OdString(),
    OdCmEntityColor(), false, 0.5);
  EXPECT_TRUE(untouched->getVertices().isEmpty());
  kvnOCTools::ocTopoShapeToKvnPolyMesh(cube, 0.1, 0.5, false, kvnDbPolyMeshPtr(), m_pDb, OdString(),
    OdCmEntityColor(), false, 0.5);
  kvnOCTools::ocShapeAppend2OdMesh(cube, OdSmartPtr<OdDbSubDMesh>(), 0.26, 0, nullptr);
}

TEST_F(kvnOCMeshing, TrianglesOfSeveralFacesFollowTheFaceOrder)
{
  OdArray<OdArray<OdGePoint3d>> triangles;
  triangles.resize(3);
  kvnOCTools::ocTopoShapeToTriangles(BRepPrimAPI_MakeBox(2, 1, 1).Shape(), 0.0871557, 0.0872665, true, triangles);
  ASSERT_EQ(triangles.size(), 12u);
  // The first face of a box is its x = 0 side.
  for (int i = 0; i < 2; ++i)
    for (const OdGePoint3d& p : triangles[i])
      EXPECT_NEAR(p.x, 0.0, 1e-12);
  const TopoDS_Shape moved = locatedCube();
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
  ASSERT_EQ(faces.size(), 48u);
  const OdGePoint3d centre(10, 0, 0);
  for (unsigned i = 0; i < vertices.size(); ++i)
    EXPECT_GT(normals[i].dotProduct(vertices[i] - centre), 0.4) << i;
  // Each triangle winds about its outward normal.
  for (unsigned i = 0; i < faces.size(); i += 4)
  {
    const OdGePoint3d& a = vertices[faces[i + 1]];
    const OdGePoint3d& b = vertices[faces[i + 2]];
    const OdGePoint3d& c = vertices[faces[i + 3]];
    EXPECT_GT((b - a).crossProduct(c - a).dotProduct(a - centre), 0.0) << i;
  }
}

TEST_F(kvnOCMeshing, PlatformMeshAppendsLiftsOntoTheFloorAndHonoursAbort)
{
  OdSmartPtr<OdDbSubDMesh> mesh = OdDbSubDMesh::createObject();
  ASSERT_EQ(mesh->setBox(1, 1, 1), eOk);
  OdGePoint3dArray before;
  mesh->getVertices(before);

  std::atomic<bool> abort(true);
  kvnOCTools::ocShapeAppend2OdMesh(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -2), 1, 1, 1).Shape(), mesh, abort, 0.26, 0,
    nullptr);
  OdGePoint3dArray after;
  mesh->getVertices(after);
  EXPECT_EQ(after, before);

  const OdGePlane floor(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis);
  kvnOCTools::ocShapeAppend2OdMesh(BRepPrimAPI_MakeBox(gp_Pnt(5, 0, -2), 1, 1, 1).Shape(), mesh, 0.26, 0, &floor);
  mesh->getVertices(after);
  ASSERT_GT(after.size(), before.size());
  for (const OdGePoint3d& p : after)
    EXPECT_GE(p.z, 0.0);
  // The vertices the mesh had before are lifted too, and its normals and
  // texture coordinates run over all vertices.
  int lifted = 0;
  for (unsigned i = 0; i < before.size(); ++i)
    if (before[i].z < 0.0 && after[i].z == 0.0)
      ++lifted;
  EXPECT_EQ(lifted, std::count_if(before.begin(), before.end(), [](const OdGePoint3d& p) { return p.z < 0.0; }));
  OdGeVector3dArray normals;
  mesh->getNormalArray(normals);
  EXPECT_EQ(normals.size(), after.size());
}
