/*
 * Checks kvnTexturedFaces in two cases: records stored and fetched by index together with the
 * group's identifier, and the lookup of a texture coordinate for a point. The second case asks a
 * face with only its surface, then one with an axis, then an empty record, and sets a texture
 * space last because the space answers even for the empty record.
 */
#include "kvnTexturedFaces.h"
#include "kvnTextureSpace.h"
#include "kvnOCTools.h"
#include "kvnOCTestUtils.h"

#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <gtest/gtest.h>

namespace
{
  TopoDS_Face square(double x0, double size) { return octest::squareFace(x0, 0.0, size); }
}

TEST(kvnTexturedFacesGroup, FacesVerticesTrianglesByIndex)
{
  kvnTexturedFaces group;
  EXPECT_EQ(group.getMaterialID(), -1);
  group.addFace(square(0, 2), 1.0, 2.0, 7);
  // A null face is not stored, so the axis face below gets index 1 and the count is 2.
  group.addFace(TopoDS_Face(), 0.0, 0.0, 0);
  group.addFace(square(5, 1), std::make_shared<gp_Lin>(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
  ASSERT_EQ(group.nbFaces(), 2);
  kvnFaceObject record;
  ASSERT_TRUE(group.getFace(0, record));
  EXPECT_EQ(record.tag, 7);
  EXPECT_EQ(record.rangeEnd, 2.0);
  // The marker 99 shows that a failed getFace leaves the record untouched.
  record.tag = 99;
  EXPECT_FALSE(group.getFace(2, record));
  EXPECT_FALSE(group.getFace(-1, record));
  EXPECT_EQ(record.tag, 99);
  // Sides 2 and 1 give 4 + 1 = 5.
  EXPECT_NEAR(group.calculateTotalArea(), 5.0, 1e-9);

  kvnVertexObject v;
  v.point = gp_Pnt(1, 2, 3);
  EXPECT_EQ(group.AddVertex(v), 0);
  // An equal point gets a new index; vertices are not merged.
  EXPECT_EQ(group.AddVertex(v), 1);
  // Only vertices 0 and 1 exist; the triangle keeps index 5 as given.
  group.AddTriangle(0, 1, 5);
  kvnTriangleObject t;
  ASSERT_TRUE(group.GetTriangle(0, t));
  EXPECT_EQ(t.vertex2, 5);
  EXPECT_FALSE(group.GetTriangle(1, t));
  EXPECT_FALSE(group.GetVertex(2, v));

  // Copies keep the identifier; new groups get their own.
  const kvnTexturedFaces copy(group);
  OdGUID a, b, c;
  group.getGUID(a);
  copy.getGUID(b);
  kvnTexturedFaces().getGUID(c);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  // So does a group made for a texture space, and no group's id is the null one.
  OdGUID d;
  kvnTexturedFaces(std::shared_ptr<kvnTextureSpace>()).getGUID(d);
  EXPECT_FALSE(d == a);
  EXPECT_FALSE(d == c);
  EXPECT_FALSE(a == OdGUID());
  EXPECT_FALSE(d == OdGUID());
}

TEST(kvnTexturedFacesGroup, TextureCoordinatesThroughSpaceSurfaceOrAxis)
{
  kvnTexturedFaces group;
  group.addFace(square(0, 2), 0.0, 0.0, 0);
  group.addFace(square(0, 2), std::make_shared<gp_Lin>(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
  kvnFaceObject plain, axis;
  group.getFace(0, plain);
  group.getFace(1, axis);

  gp_Pnt2d uv(0, 0);
  ASSERT_TRUE(group.getUVTexture(plain, gp_Pnt(1.5, 0.5, 0), uv));
  // The face's plane parameters: a point of the plane answers its own position.
  const gp_Pnt back = BRep_Tool::Surface(plain.face)->Value(uv.X(), uv.Y());
  EXPECT_LE(back.Distance(gp_Pnt(1.5, 0.5, 0)), 1e-7);

  // Along the X axis the point lies at -3, and it is 4 away from it.
  ASSERT_TRUE(group.getUVTexture(axis, gp_Pnt(-3, 4, 0), uv));
  EXPECT_NEAR(uv.X(), -3.0, 1e-12);
  EXPECT_NEAR(uv.Y(), 4.0, 1e-12);

  kvnFaceObject none;
  EXPECT_FALSE(group.getUVTexture(none, gp_Pnt(), uv));

  group.setTexturedSpace(std::make_shared<kvnTextureSpacePlanar>());
  ASSERT_TRUE(group.getUVTexture(none, gp_Pnt(7, 8, 9), uv));
  EXPECT_EQ(uv.X(), 7.0);
  EXPECT_EQ(uv.Y(), 8.0);
}
