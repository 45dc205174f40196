#include "kvnTrianglesSolidData.h"

#include "OdError.h"
#include "OdGeScale3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

OdArray<OdInt32> ints(std::initializer_list<OdInt32> list)
{
  OdArray<OdInt32> a;
  for (OdInt32 v : list)
    a.append(v);
  return a;
}

struct Mesh
{
  OdArray<OdGePoint3d> points;
  OdArray<OdInt32> faces = ints({3, 0, 1, 2, 3, 2, 1, 3});
  OdArray<OdGeVector3d> normals;
  OdArray<OdGePoint3d> tex;
  OdArray<OdInt32> codes = ints({1, 2, 0, 0, 0, 0});
  Mesh()
  {
    for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0)})
    {
      points.append(p);
      tex.append(OdGePoint3d(p.x, p.y, 1));
    }
    normals.append(OdGeVector3d(1, 1, 0).normal());
    for (int i = 0; i < 3; ++i)
      normals.append(OdGeVector3d::kZAxis);
  }
};

double at(IVector* v, int i)
{
  v->addRef();
  const double c = v->component(i);
  v->release();
  return c;
}

} // namespace

TEST(TrianglesSolidDataTest, QueriesOfTwoTriangles)
{
  Mesh m;
  const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)) * OdGeMatrix3d::scaling(2.0);
  TrianglesToSolidDataWrapper data(m.points, m.faces, m.normals, m.tex, m.codes, move, 255);
  EXPECT_EQ(data.pointCount(), 4);
  EXPECT_EQ(data.faceCount(), 2);
  EXPECT_EQ(data.cornerCount(), 6);
  EXPECT_EQ(data.faceSize(), 3);
  EXPECT_EQ(data.cornerVertex(1, 2), 3);
  EXPECT_EQ(data.solidFlag(), 255);
  EXPECT_EQ(data.cornerFlag(0, 0), 1);
  EXPECT_EQ(data.cornerFlag(0, 1), 0);
  EXPECT_EQ(data.cornerMarkedVertex(0, 1), 1);
  EXPECT_EQ(data.cornerMarkedVertex(0, 0), 0);
  EXPECT_DOUBLE_EQ(at(data.pointAt(3), 0), 12.0);
  EXPECT_DOUBLE_EQ(at(data.pointAt(3), 1), 2.0);
  EXPECT_DOUBLE_EQ(at(data.cornerNormal(0, 1), 2), 1.0) << "normals unscaled and untranslated";
  EXPECT_DOUBLE_EQ(at(data.cornerTexCoord(1, 2), 0), 1.0) << "texture coordinates untransformed";
}

TEST(TrianglesSolidDataTest, EveryIndexIsChecked)
{
  Mesh m;
  m.faces = ints({3, 0, 1, 2, 3, 9, 1});
  TrianglesToSolidDataWrapper data(m.points, m.faces, m.normals, m.tex, m.codes, OdGeMatrix3d(), 1);
  EXPECT_EQ(data.faceCount(), 1);
  EXPECT_EQ(data.cornerCount(), 3);
  EXPECT_THROW(data.pointAt(4), OdError);
  EXPECT_THROW(data.pointAt(-1), OdError);
  EXPECT_THROW(data.cornerVertex(1, 2), OdError);
  EXPECT_THROW(data.cornerVertex(0, 3), OdError);
  EXPECT_THROW(data.cornerFlag(2, 0), OdError);
  Mesh bad;
  bad.faces = ints({3, 0, 1, 7});
  TrianglesToSolidDataWrapper broken(bad.points, bad.faces, bad.normals, bad.tex, bad.codes, OdGeMatrix3d(), 1);
  EXPECT_THROW(broken.cornerNormal(0, 2), OdError);
  EXPECT_THROW(broken.cornerTexCoord(0, 2), OdError);
}

// Under a non-uniform scale normals stay perpendicular to the surface.
TEST(TrianglesSolidDataTest, NormalsUnderANonUniformScale)
{
  Mesh m;
  const OdGeMatrix3d stretch = OdGeMatrix3d::scaling(OdGeScale3d(4, 1, 1), OdGePoint3d::kOrigin);
  TrianglesToSolidDataWrapper data(m.points, m.faces, m.normals, m.tex, m.codes, stretch, 1);
  // The plane x + y = c becomes x / 4 + y = c: its normal is along (1, 4).
  IVector* n = data.cornerNormal(0, 0);
  n->addRef();
  const double x = n->component(0), y = n->component(1);
  EXPECT_EQ(n->release(), 0u) << "the vector frees itself";
  EXPECT_NEAR(y / x, 4.0, 1e-9);
  EXPECT_NEAR(std::hypot(x, y), 1.0, 1e-9) << "the normal keeps its length";
}

TEST(TrianglesSolidDataTest, ReferenceCountsAndAttributes)
{
  Mesh m;
  TrianglesToSolidDataWrapper data(m.points, m.faces, m.normals, m.tex, m.codes, OdGeMatrix3d(), 1);
  EXPECT_EQ(data.addRef(), 1u);
  EXPECT_EQ(data.release(), 0u);
  EXPECT_EQ(data.pointCount(), 4) << "still usable";
  OdDbObjectId none;
  for (int index : {0, 1, 7})
  {
    TrianglesDataAttrWrapper attr(&none, nullptr, index);
    EXPECT_EQ(attr.colorIndex(), index >= 2 ? index : 1);
    EXPECT_EQ(attr.inheritedColorIndex(), attr.colorIndex());
    EXPECT_EQ(std::wstring(attr.idName()), std::wstring(L"new"));
  }
}
