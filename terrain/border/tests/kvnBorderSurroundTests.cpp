// The surround of an imported terrain: its texture space and its mesh.
#include "kvnBorderTestFixture.h"

#include "kvnTextureSpaceSurround.h"
#include "kvnOdDbXBlocksManager.h"

#include "IkvnViewSystem.h"
#include "OdGiRecorder.h"

// Checks the ground around an imported terrain: the texture coordinate of a model point, the mesh
// made from the surround triangles, and the height at which the border is drawn. The first test
// works on plain world-file objects. The other two put a built square border into a new drawing
// through the fixture and then judge it by mesh tag, marker or recorded extents.
TEST(SurroundTextureSpace, LooksThePointUpInTheImageAfterTheOffsets)
{
  // One model unit per pixel, rows counted downwards from y 50.
  kvnImageWorldFileObject image;
  image.setParameters(1.0, 0.0, 0.0, -1.0, 0.0, 50.0);
  image.setImageSize(100, 50, false);
  kvnFaceObject face;
  struct Case { const char* name; double offsetX, offsetY, x, y; };
  // The offset is added to the point before the lookup: 20 + 5 = 25 and 42 - 2 = 40, so both cases
  // reach column 25, row 50 - 40 = 10. That gives u = 25 / 100 and v = 1 - 10 / 50, so v counts up
  // from the bottom row.
  for (const Case& c : {Case{"no offset", 0.0, 0.0, 25.0, 40.0}, Case{"shifted", 5.0, -2.0, 20.0, 42.0}}) {
    SCOPED_TRACE(c.name);
    gp_Pnt2d uv;
    ASSERT_TRUE(kvnTextureSpaceSurround(image, c.offsetX, c.offsetY).getUVTexture(face, gp_Pnt(c.x, c.y, 7.0), uv));
    EXPECT_NEAR(uv.X(), 0.25, 1e-12);
    EXPECT_NEAR(uv.Y(), 0.8, 1e-12);
  }
  gp_Pnt2d uv;
  EXPECT_FALSE(kvnTextureSpaceSurround(kvnImageWorldFileObject(), 0, 0).getUVTexture(face, gp_Pnt(1, 1, 0), uv));
  kvnImageWorldFileObject sizeless = image;
  sizeless.setImageSize(0, 0, false);
  EXPECT_FALSE(kvnTextureSpaceSurround(sizeless, 0, 0).getUVTexture(face, gp_Pnt(1, 1, 0), uv));
  // All coefficients zero cannot be inverted, so no pixel belongs to the point.
  kvnImageWorldFileObject flat;
  flat.setParameters(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
  flat.setImageSize(10, 10, false);
  EXPECT_FALSE(kvnTextureSpaceSurround(flat, 0, 0).getUVTexture(face, gp_Pnt(1, 1, 0), uv));
}

TEST_F(BorderTest, ASurroundTriangulationBecomesATag3MeshFromMarkerZero)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
    // Without surround triangles a built border has no mesh of tag 3, and -1 is the answer for a
    // tag not found.
    EXPECT_EQ(border->meshManager().findMeshByTag(3), -1);
  }
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get());
    TMeshBuilder& surround = border->surroundBuilder();
    const T_SINT32 a = surround.addVertex(-10, -10, 0), b = surround.addVertex(30, -10, 0),
                   c = surround.addVertex(30, 30, 0), d = surround.addVertex(-10, 30, 0);
    TMeshTriangle t1, t2;
    t1.a = a; t1.b = b; t1.c = c;
    t2.a = a; t2.b = c; t2.c = d;
    surround.appendTriangle(t1);
    surround.appendTriangle(t2);
    border->BuildTerrain(OdDbObjectId(), false);
  }
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  const int index = border->meshManager().findMeshByTag(3);
  // Index 0 is not enough: the surround has to stand behind another mesh.
  ASSERT_GT(index, 0);
  int reference = -1;
  kvnDbPolyMeshPtr mesh, byMarker;
  ASSERT_TRUE(border->meshManager().getMeshAt(index, mesh));
  ASSERT_TRUE(border->meshManager().findMeshByMarker(0, byMarker, reference));
  EXPECT_EQ(byMarker.get(), mesh.get());
  EXPECT_EQ(reference, 1);
  // The filed triangulation is kept as it was.
  EXPECT_EQ(border->surroundBuilder().triangleCount(), 2);
  EXPECT_EQ(border->surroundBuilder().vertexCount(), 4);
}

TEST_F(BorderTest, TheArtisticPlanDrawsTheTerrainAThousandUnitsBelow)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 2.0), true);
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  const auto lowest = [&]() {
    OdGiRecorder recorder;
    recorder.record(border.get());
    return recorder.currentExtents().minPoint().z;
  };
  EXPECT_NEAR(lowest(), 2.0, 1e-6);
  ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
  IkvnViewSystem* views = getViewSystem();
  ASSERT_NE(views, nullptr);
  ASSERT_NE(views->viewOfDatabase(pDb.get(), 0, 0, true), nullptr);
  kvnOdDbXBlocksManager::setCurrentRepresentationType(pDb, kvnDbXBlock::kArtistic2D, 0);
  ASSERT_EQ(kvnOdDbXBlocksManager::currentRepresentationType(pDb, 0), kvnDbXBlock::kArtistic2D);
  // 2 - 1000 = -998. The border stays open for read throughout, so the shift comes from drawing
  // and not from changed geometry.
  EXPECT_NEAR(lowest(), -998.0, 1e-6);
  kvnOdDbXBlocksManager::setCurrentRepresentationType(pDb, kvnDbXBlock::kCAD3D, 0);
  EXPECT_NEAR(lowest(), 2.0, 1e-6);
}
