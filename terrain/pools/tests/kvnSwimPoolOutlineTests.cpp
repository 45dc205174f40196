// The pool's outline cache, positions along it, its curve container, its
// terrain profile and its transformation.
#include "kvnSwimPoolTestFixture.h"
#include "../../builders/tests/kvnProfileOutline.h"

#include "CObjectTerrainConstrain.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Bnd_Box.hxx>

#include <cmath>

namespace {

class SwimPoolOutlineTest : public SwimPoolFixture
{
protected:
  // The corners run up the left side first: (0,0), (0,h), (w,h), (w,0). For 8 by 4 the signed area
  // is -32, which makes the outline clockwise, against the direction of the fixture's rectangle.
  static OdDbPolylinePtr clockwiseRectangle(double w, double h)
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->addVertexAt(0, OdGePoint2d(0, 0));
    p->addVertexAt(1, OdGePoint2d(0, h));
    p->addVertexAt(2, OdGePoint2d(w, h));
    p->addVertexAt(3, OdGePoint2d(w, 0));
    p->setClosed(true);
    return p;
  }
};

} // namespace

TEST_F(SwimPoolOutlineTest, TheCacheIsOneClosedSplineOfOneOrientation)
{
  struct Case
  {
    const char* name;
    OdDbCurvePtr outline;
  };
  // The same four corners without the closing segment. The cache must supply that segment itself.
  OdDbPolylinePtr open = rectangle(0, 0, 8, 4);
  open->setClosed(false);
  const Case cases[] = {
    { "counter-clockwise straight segments", OdDbCurvePtr(rectangle(0, 0, 8, 4)) },
    { "clockwise straight segments", OdDbCurvePtr(clockwiseRectangle(8, 4)) },
    { "an open outline", OdDbCurvePtr(open) },
  };
  // 0 stands for "none seen yet". It cannot be mistaken for a result, because each orientation is
  // first expected to be above 0. The first case sets the value that the others must match.
  int orientation = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbSwimPoolPtr pool = poolOver(c.outline);
    OdDbSplinePtr cache = pool->outlineCache();
    ASSERT_FALSE(cache.isNull());
    EXPECT_TRUE(cache->isClosed());
    OdGePoint3d first, last;
    cache->getControlPointAt(0, first);
    // A closed cache stores its first control point again as its last, so code that walks the
    // points meets the start twice.
    cache->getControlPointAt(cache->numControlPoints() - 1, last);
    EXPECT_TRUE(first.isEqualTo(last)) << "the last vertex is the first";
    const int o = kvnOCTools::getCurveOrientation(cache.get());
    EXPECT_GT(o, 0);
    if (orientation == 0)
      orientation = o;
    EXPECT_EQ(o, orientation);
  }
  kvnDbSwimPoolPtr empty = kvnDbSwimPool::createObject();
  addToModelSpace(empty);
  // Without an outline the call must still leave a spline behind, one with no control points, so
  // readers test the point count and not for null.
  empty->computeSplineCache();
  ASSERT_FALSE(empty->outlineCache().isNull()) << "always a cache, empty without a result";
  EXPECT_EQ(empty->outlineCache()->numControlPoints(), 0);
}

TEST_F(SwimPoolOutlineTest, PositionsAlongTheOutlineAsLengths)
{
  kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 8, 4));
  OdGePoint3d start, end, p;
  double angle = 1, param = 1;
  // The outline is 24 long, so -5 and 1e6 lie off either end. Both calls still succeed and give
  // the nearest end, which on a closed outline is the same point.
  ASSERT_TRUE(pool->getPointAtLength(-5.0, start, angle, param));
  ASSERT_TRUE(pool->getPointAtLength(1e6, end, angle, param));
  EXPECT_TRUE(start.isEqualTo(end, OdGeTol(1e-6))) << "clamped to the closed outline's two ends";
  ASSERT_TRUE(pool->getPointAtLength(2.0, p, angle, param));
  double length = 0;
  // The point is lifted 0.5 off the outline. getClosestPoint writes its result back into it, so
  // afterwards it must lie on p again, with the length of 2.0 that p was made from.
  OdGePoint3d near = p + OdGeVector3d(0, 0, 0.5);
  ASSERT_TRUE(pool->getClosestPoint(near, angle, length, param));
  EXPECT_NEAR(length, 2.0, 1e-3);
  EXPECT_TRUE(near.isEqualTo(p, OdGeTol(1e-3)));

  SSwimPoolEdge edge;
  edge.EdgeType = SWIMPOOL_EDGE_TERRAIN;
  edge.StartParam = 3.0;
  edge.EndParam = 7.5;
  edge.toLinearIn = 1.0;
  OdArray<SSwimPoolEdge> edges;
  edges.append(edge);
  // The first flag says that the positions are lengths along the outline. The pool converts them
  // to curve parameters, and getEdges with true converts them back.
  pool->setEdges(edges, true, false);
  OdArray<SSwimPoolEdge> stored, asLengths;
  pool->getEdges(stored, false);
  pool->getEdges(asLengths, true);
  EXPECT_NE(stored[0].EndParam, 7.5) << "kept as a parameter";
  EXPECT_NEAR(asLengths[0].StartParam, 3.0, 1e-6);
  EXPECT_NEAR(asLengths[0].EndParam, 7.5, 1e-6);
  EXPECT_NEAR(asLengths[0].toLinearIn, 1.0, 1e-6);

  // The terrain edge's run before the outline's start is clamped there.
  std::shared_ptr<CObjectTerrainConstrain> constrain;
  pool->getTerrainProfiles(constrain);
  ASSERT_TRUE(constrain);
  EXPECT_TRUE(constrain->outline());
  EXPECT_EQ(constrain->edgeCount(), 1);

  kvnDbSwimPoolPtr bare = kvnDbSwimPool::createObject();
  OdGePoint3d untouched(1, 2, 3);
  // All three start at 5, so the sum of 0 below shows that a failed call still resets them, while
  // the point it was given stays as it was.
  angle = length = param = 5;
  EXPECT_FALSE(bare->getClosestPoint(untouched, angle, length, param));
  EXPECT_EQ(untouched, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(angle + length + param, 0.0);
}

TEST_F(SwimPoolOutlineTest, TheCurveContainerHandsOutAPlainShapeAndTakesACurve)
{
  kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 8, 4));
  OdDbCurvePtr curve = pool->getCurve();
  ASSERT_FALSE(curve.isNull());
  // isA gives the exact class, so a shape of a derived class, such as the pool itself, would not
  // pass.
  EXPECT_EQ(curve->isA(), kvnDbPolyShape::desc()) << "an area shape without pool data";
  EXPECT_FALSE(curve->objectId().isValid());
  pool->setCurve(OdDbCurvePtr(rectangle(0, 0, 12, 6)));
  double area = 0;
  // setCurve renews the cache at once: the area is 12 x 6 = 72 instead of the earlier 32. The
  // meshes are not renewed with it, hence the rebuild expected next.
  ASSERT_EQ(pool->outlineCache()->getArea(area), eOk);
  EXPECT_NEAR(area, 72.0, 1e-3);
  EXPECT_TRUE(pool->needsRebuild());
}

TEST_F(SwimPoolOutlineTest, MovingKeepsTheMeshesAndScalingAsksForARebuild)
{
  kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 8, 4));
  pool->build(true);
  const int meshes = pool->meshes().getMeshCount();
  ASSERT_GT(meshes, 0);
  OdGeExtents3d before, after;
  pool->meshes().getGeomExtents(before);
  const OdUInt32 version = pool->buildVersion();
  TopoDS_Shape solidBefore;
  pool->getInnerSolid(solidBefore);
  // A quarter turn about (100, 0) takes (x, y) to (100 - y, x - 100), so the corner (8, 4) lands
  // on (96, -92).
  pool->transformBy(OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis, OdGePoint3d(100, 0, 0)));
  EXPECT_EQ(pool->meshes().getMeshCount(), meshes);
  EXPECT_FALSE(pool->needsRebuild());
  // The version goes up although nothing is rebuilt, so a new version number does not by itself
  // mean new meshes.
  EXPECT_EQ(pool->buildVersion(), version + 1);
  pool->meshes().getGeomExtents(after);
  EXPECT_NEAR(after.minPoint().x, 100.0 - before.maxPoint().y, 1e-6) << "the meshes turned with the pool";
  // The inner solid the stairs cut with turns with the pool, not only moved
  // by the image of the origin.
  TopoDS_Shape solid;
  pool->getInnerSolid(solid);
  Bnd_Box a, b;
  // The two flags leave out the triangulation and the shape tolerance. Either could widen the box
  // by more than the 1e-6 allowed below.
  BRepBndLib::AddOptimal(solidBefore, a, false, false);
  BRepBndLib::AddOptimal(solid, b, false, false);
  double ax0, ay0, az0, ax1, ay1, az1, bx0, by0, bz0, bx1, by1, bz1;
  a.Get(ax0, ay0, az0, ax1, ay1, az1);
  b.Get(bx0, by0, bz0, bx1, by1, bz1);
  // The new x is 100 - y, so the largest old y gives the smallest new x. That is why minimum and
  // maximum change places for x but not for y.
  EXPECT_NEAR(bx0, 100.0 - ay1, 1e-6) << "turned a quarter about (100, 0)";
  EXPECT_NEAR(bx1, 100.0 - ay0, 1e-6);
  EXPECT_NEAR(by0, ax0 - 100.0, 1e-6);
  EXPECT_NEAR(by1, ax1 - 100.0, 1e-6);
  EXPECT_NEAR(bz0, az0, 1e-6);
  GProp_GProps va, vb;
  BRepGProp::VolumeProperties(solidBefore, va);
  BRepGProp::VolumeProperties(solid, vb);
  // A turn keeps the volume, which catches a solid that was distorted but still fills the same
  // box. The tolerance is relative to the volume.
  EXPECT_NEAR(vb.Mass(), va.Mass(), 1e-9 * std::fabs(va.Mass()));

  pool->transformBy(OdGeMatrix3d::scaling(2.0));
  // Unlike the turn, a scaling also changes sizes such as wall thicknesses, so the meshes cannot
  // simply be moved along.
  EXPECT_TRUE(pool->needsRebuild());
  EXPECT_EQ(pool->buildVersion(), version + 2);

  // A pool outside a drawing moves nothing of its build.
  kvnDbSwimPoolPtr free = kvnDbSwimPool::createObject();
  free->transformBy(OdGeMatrix3d::scaling(3.0));
  EXPECT_TRUE(free->needsRebuild()) << "as constructed";
  EXPECT_EQ(free->buildVersion(), 1u);
}

// A curved outline's terrain profile is sampled alike in metres and
// millimetres: as many points either way.
TEST_F(SwimPoolOutlineTest, ACurvedOutlinesTerrainProfileHasAsManyPointsInEveryUnit)
{
  std::vector<std::vector<OdGePoint3d>> polygons;
  for (const double s : {1.0, 1000.0})
  {
    SCOPED_TRACE(s);
    // The unit is set before the outline and the pool are made, so both passes describe the same 8
    // m by 4 m pool, once with 1 and once with 1000 drawing units to the metre.
    m_pDb->setINSUNITS(s == 1.0 ? OdDb::kUnitsMeters : OdDb::kUnitsMillimeters);
    OdDbPolylinePtr outline = rectangle(0, 0, 8 * s, 4 * s);
    // A bulge is the tangent of a quarter of the arc's angle, here about 124 degrees. It has no
    // unit and is therefore not multiplied by s.
    outline->setBulgeAt(1, 0.6);
    kvnDbSwimPoolPtr pool = poolOver(OdDbCurvePtr(outline));
    polygons.push_back(kvnProfileOutlineIn(*pool, s));
  }
  // (The fixture's pool keeps its default offsets, in either unit: only the polygon's points are compared.)
  ASSERT_GT(polygons[0].size(), 6u) << "the arc is sampled";
  EXPECT_EQ(polygons[1].size(), polygons[0].size());
}
