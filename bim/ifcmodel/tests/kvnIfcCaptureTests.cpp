// The capture pipeline: every triangle the platform makes arrives as three
// corners of its own with a normal and a texture coordinate each, in the
// drawable's own coordinates; curves add nothing; each draw replaces the last.
#include "kvnIfcCapture.h"

#include "OdDbServicesTestUtils.h"
#include "kvnMetricDrawingTest.h"

#include "OdDbDatabase.h"
#include "OdGiDrawable.h"
#include "OdGiWorldDraw.h"
#include "OdGs.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using kvn::ifc::GiGeometrySimplifier;

namespace
{
// A unit square at height 5 as one shell face, with optional vertex normals
// and mapping coordinates; or, as curves only, a line and a circle.
class SquareDrawable : public OdGiDrawableImpl<>
{
public:
  bool withNormals = false;
  bool withMapping = false;
  bool curvesOnly = false;
  // Moves the square along x, so that the output of two draws can be told apart.
  double offset = 0;

  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    const OdGePoint3d pts[4] = {OdGePoint3d(offset, 0, 5), OdGePoint3d(offset + 1, 0, 5),
                                OdGePoint3d(offset + 1, 1, 5), OdGePoint3d(offset, 1, 5)};
    if (curvesOnly)
    {
      // The polyline takes the first two corners, so this is the square's lower edge.
      pWd->geometry().polyline(2, pts);
      pWd->geometry().circle(pts[0], 1.0, OdGeVector3d::kZAxis);
      return true;
    }
    const OdInt32 faces[5] = {4, 0, 1, 2, 3};
    // All four are unit vectors (0.36 + 0.64 = 1). Corners 1 and 2 lean different ways, so a
    // normal handed to the wrong corner shows up; corners 0 and 3 keep the plain face normal.
    const OdGeVector3d normals[4] = {OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0.6, 0.8), OdGeVector3d(0.6, 0, 0.8),
                                     OdGeVector3d(0, 0, 1)};
    // With offset 0 each pair equals its corner's x and y, which lets a test check the mapping
    // without knowing the order of the triangles.
    const OdGePoint3d uvs[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0),
                                OdGePoint3d(0, 1, 0)};
    OdGiVertexData data;
    if (withNormals)
      data.setNormals(normals);
    if (withMapping)
      data.setMappingCoords(uvs);
    // The 5 is the length of the face list: one count and four indices.
    pWd->geometry().shell(4, pts, 5, faces, nullptr, nullptr, &data);
    return true;
  }
};

// OdStaticRxObject keeps reference counting from deleting the object, so a square can live on the
// stack and still be passed as a drawable pointer.
typedef OdStaticRxObject<SquareDrawable> Square;

class IfcCaptureTest : public kvnMetricDrawingTest
{
protected:
  void registerClasses() override { odgsInitialize(); }
};

// Copies the indices into a vector that can be compared with a literal. It needs a draw
// beforehand: until then getIndices() is null, and it is dereferenced here.
std::vector<long> indicesOf(const kvn::ifc::VectorializerInitHelper& helper)
{
  return std::vector<long>(helper.getIndices()->begin(), helper.getIndices()->end());
}
} // namespace

TEST_F(IfcCaptureTest, AQuadrilateralBecomesTwoTrianglesOfTheirOwnCorners)
{
  kvn::ifc::VectorializerInitHelper helper(m_pDb);
  EXPECT_EQ(helper.getIndices(), nullptr);
  EXPECT_EQ(helper.getNormals(), nullptr);
  EXPECT_EQ(helper.getVertices(), nullptr);
  EXPECT_EQ(helper.getUvqs(), nullptr);

  Square square;
  helper.draw(&square);
  // Each triangle is a count of 3 and three running corner numbers, so two triangles give 2 * 4 =
  // 8 entries. The two corners on the diagonal are not merged, hence six corners and not four.
  EXPECT_EQ(indicesOf(helper), (std::vector<long>{3, 0, 1, 2, 3, 3, 4, 5}));
  ASSERT_EQ(helper.getVertices()->size(), 6u);
  ASSERT_EQ(helper.getNormals()->size(), 6u) << "the face normal of each triangle, per corner";
  ASSERT_EQ(helper.getUvqs()->size(), 6u);
  for (unsigned i = 0; i < 6; ++i)
  {
    const OdGePoint3d& p = (*helper.getVertices())[i];
    EXPECT_NEAR(p.z, 5.0, 1e-9) << "the drawable's own coordinates";
    EXPECT_TRUE(p.x > -1e-9 && p.x < 1 + 1e-9 && p.y > -1e-9 && p.y < 1 + 1e-9);
    EXPECT_TRUE((*helper.getNormals())[i].isParallelTo(OdGeVector3d::kZAxis));
    EXPECT_EQ((*helper.getUvqs())[i], OdGePoint3d(0, 0, 1)) << "no mapping coordinates";
  }
}

TEST_F(IfcCaptureTest, VertexNormalsAndMappingCoordinatesGoWithTheirCorners)
{
  kvn::ifc::VectorializerInitHelper helper(m_pDb);
  Square square;
  square.withNormals = square.withMapping = true;
  helper.draw(&square);
  ASSERT_EQ(helper.getVertices()->size(), 6u);
  ASSERT_EQ(helper.getNormals()->size(), 6u);
  for (unsigned i = 0; i < 6; ++i)
  {
    const OdGePoint3d& p = (*helper.getVertices())[i];
    const OdGePoint3d& uv = (*helper.getUvqs())[i];
    EXPECT_NEAR(uv.x, p.x, 1e-9) << "the square's mapping is its x and y";
    EXPECT_NEAR(uv.y, p.y, 1e-9);
    const OdGeVector3d& n = (*helper.getNormals())[i];
    // Corners are found by position, because the diagonal the triangulation picks decides their
    // order and which of them come twice.
    if (p.isEqualTo(OdGePoint3d(1, 0, 5)))
    {
      EXPECT_TRUE(n.isEqualTo(OdGeVector3d(0, 0.6, 0.8)));
    }
    if (p.isEqualTo(OdGePoint3d(1, 1, 5)))
    {
      EXPECT_TRUE(n.isEqualTo(OdGeVector3d(0.6, 0, 0.8)));
    }
  }
}

TEST_F(IfcCaptureTest, CurvesGiveEmptyArraysAndEachDrawReplacesTheLast)
{
  kvn::ifc::VectorializerInitHelper helper(m_pDb);
  Square curves;
  curves.curvesOnly = true;
  helper.draw(&curves);
  // A draw without triangles still makes the arrays; before the first draw they are null.
  ASSERT_NE(helper.getIndices(), nullptr);
  EXPECT_TRUE(helper.getIndices()->empty());
  EXPECT_TRUE(helper.getVertices()->empty());
  EXPECT_TRUE(helper.getNormals()->empty());
  EXPECT_TRUE(helper.getUvqs()->empty());

  Square first, second;
  // The second square spans x from 10 to 11 and the first from 0 to 1, so a corner left over from
  // the first draw would fail the bound below.
  second.offset = 10;
  helper.draw(&first);
  helper.draw(&second);
  EXPECT_EQ(indicesOf(helper), (std::vector<long>{3, 0, 1, 2, 3, 3, 4, 5}));
  for (const OdGePoint3d& p : *helper.getVertices())
    EXPECT_GE(p.x, 10 - 1e-9) << "only the second square";
}

TEST_F(IfcCaptureTest, AHelperWithoutDatabaseCapturesNothing)
{
  kvn::ifc::VectorializerInitHelper helper(nullptr);
  Square square;
  helper.draw(&square);
  EXPECT_EQ(helper.getIndices(), nullptr);
  EXPECT_EQ(helper.getVertices(), nullptr);
}

TEST(IfcCaptureSimplifier, TrianglesWithoutNormalsAddNoNormalsAndACollectorUnbindsWhenItGoes)
{
  OdSharedPtr<GiGeometrySimplifier> simplifier = GiGeometrySimplifier::createObject();
  const OdGePoint3d points[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0),
                                 OdGePoint3d(0, 1, 0)};
  const OdInt32 first[3] = {0, 1, 2};
  const OdInt32 second[3] = {0, 2, 3};
  // The indices given to triangleOut count into these points, so they have to be set first.
  simplifier->setVertexData(4, points, nullptr);
  {
    // The collector binds itself to the simplifier when it is made and unbinds when it is
    // destroyed; the block ends its life before the null check that follows.
    GiGeometrySimplifier::TriangleCollector collector(simplifier.get());
    EXPECT_EQ(simplifier->triangleCollector(), &collector);
    simplifier->triangleOut(first, nullptr);
    const OdGeVector3d up(0, 0, 1);
    simplifier->triangleOut(second, &up);
    EXPECT_EQ(std::vector<long>(collector.indices.begin(), collector.indices.end()),
              (std::vector<long>{3, 0, 1, 2, 3, 3, 4, 5}));
    ASSERT_EQ(collector.vertices.size(), 6u);
    // Corner 4 is the middle one of the second triangle: second[1] is 2, hence points[2].
    EXPECT_EQ(collector.vertices[4], points[2]);
    // Normals then no longer run parallel to the vertices: the three here belong to corners 3 to
    // 5.
    EXPECT_EQ(collector.normals.size(), 3u) << "the first triangle came without any normal";
    ASSERT_EQ(collector.uvqs.size(), 6u);
    EXPECT_EQ(collector.uvqs[0], OdGePoint3d(0, 0, 1));
  }
  EXPECT_EQ(simplifier->triangleCollector(), nullptr);
  simplifier->triangleOut(first, nullptr);  // dropped without a collector
}

TEST_F(IfcCaptureTest, AViewUpdateRefusesADrawableThatIsNoIfcInstance)
{
  OdSharedPtr<GiGeometrySimplifier> simplifier = GiGeometrySimplifier::createObject();
  EXPECT_TRUE(kvn::ifc::GsVectorizeDevice::createObject(nullptr).isNull());
  OdGsDevicePtr device = kvn::ifc::GsVectorizeDevice::createObject(simplifier.get());
  ASSERT_FALSE(device.isNull());
  OdGsViewPtr view = device->createView();
  auto* capture = dynamic_cast<kvn::ifc::GsVectorizeView*>(view.get());
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->mode(), OdGsView::kFlatShaded);
  EXPECT_DOUBLE_EQ(capture->deviation(kOdGiMaxDevForCurve, OdGePoint3d(3, 4, 5)), 0.8);
  Square square;
  view->add(&square, nullptr);
  GiGeometrySimplifier::TriangleCollector collector(simplifier.get());
  // Caught by hand and not with EXPECT_THROW, because the error code is checked as well.
  try
  {
    view->update();
    FAIL() << "a square is no IFC instance";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
  // The update flag has to be cleared on the way out of an exception too.
  EXPECT_FALSE(capture->isInUpdate());
  EXPECT_EQ(collector.indices.size(), 8u) << "drawn before the check";
  EXPECT_EQ(simplifier->drawContext(), capture->drawContext());
  // Outside an update any drawable is taken.
  capture->draw(&square);
  // A draw on the view adds to the bound collector and does not clear it: 8 entries from the
  // update and 8 more from this draw.
  EXPECT_EQ(collector.indices.size(), 16u);
  // The square is declared after the view and so is destroyed before it; the view must let go of
  // it first.
  view->eraseAll();
}
