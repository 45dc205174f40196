// The point-on-curve registry and the polyline adapter: closest points and
// the stretch between two vertices that holds a point.
#include "kvnPOCEntity.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbLine.h"
#include "OdError.h"

#include <gtest/gtest.h>

namespace {

// Checks how an adapter is found for an entity and what the polyline adapter reports about points
// on its curve. adapterFor picks the first adapter in the registry that supports the entity;
// attach then binds a polyline and returns a marker, which answers segmentRange until reset drops
// the curve. The registry is reached through free functions and not held by the fixture, so a test
// that adds an adapter must also remove it. Polylines can be created only while the runtime scope
// made in SetUp exists.
class POCTest : public ::testing::Test
{
protected:
  void SetUp() override { m_runtime.reset(new OdDbRuntimeScope); }
  void TearDown() override { m_runtime.reset(); }

  // The segments are straight, so distances along the curve are plain sums of side lengths.
  static OdDbPolylinePtr polyline(std::initializer_list<OdGePoint2d> points, bool closed)
  {
    OdDbPolylinePtr pPolyline = OdDbPolyline::createObject();
    unsigned i = 0;
    for (const OdGePoint2d& p : points)
      pPolyline->addVertexAt(i++, p);
    pPolyline->setClosed(closed);
    return pPolyline;
  }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
};

struct RangeCase
{
  const char* name;
  bool closed;
  OdGePoint3d point;
  // Lengths along the curve from its start: to the point, and to the vertices before and after it.
  double distance, start, end;
};

TEST_F(POCTest, PolylineSegmentRange)
{
  // The test square has vertices at 0, 10, 20 and 30, and closing it adds a side that ends at 40.
  // (10, 4) is 10 + 4 = 14 along, between 10 and 20; (0, 5) is halfway down the closing side, at
  // 35. At a vertex the range has no length.
  const RangeCase cases[] = {
    {"inside the first segment of an open polyline", false, OdGePoint3d(5, 0, 0), 5, 0, 10},
    {"inside the second segment", false, OdGePoint3d(10, 4, 0), 14, 10, 20},
    {"at a vertex: floor and ceil coincide", false, OdGePoint3d(10, 0, 0), 10, 10, 10},
    {"on the closing segment of a closed polyline", true, OdGePoint3d(0, 5, 0), 35, 30, 40},
  };
  POC::IPOCEntity* pAdapter = nullptr;
  for (const RangeCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbPolylinePtr pPolyline = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, c.closed);
    pAdapter = POC::adapterFor(pPolyline);
    ASSERT_NE(pAdapter, nullptr);
    POC::IPOCMarkerSupport* pMarker = pAdapter->attach(pPolyline);
    ASSERT_NE(pMarker, nullptr);
    EXPECT_EQ(pMarker->curve().get(), pPolyline.get());
    // No expected value is negative, so an output left unset fails the comparison.
    double distance = -1, start = -1, end = -1;
    ASSERT_TRUE(pMarker->segmentRange(c.point, distance, start, end));
    EXPECT_NEAR(distance, c.distance, 1e-9);
    EXPECT_NEAR(start, c.start, 1e-9);
    EXPECT_NEAR(end, c.end, 1e-9);
  }
  pAdapter->reset();
  POC::IPOCMarkerSupport* pMarker = pAdapter->attach(polyline({{0, 0}, {1, 0}}, false));
  pAdapter->reset();
  // Left uninitialised: after a false result the outputs must not be read.
  double d, s, e;
  // The marker may still be called after the reset; it has merely lost its curve.
  EXPECT_TRUE(pMarker->curve().isNull());
  EXPECT_FALSE(pMarker->segmentRange(OdGePoint3d(), d, s, e)) << "nothing attached";
}

TEST_F(POCTest, PolylineClosestPointAndWrongClass)
{
  OdDbPolylinePtr pPolyline = polyline({{0, 0}, {10, 0}}, false);
  POC::IPOCEntity* pAdapter = POC::adapterFor(pPolyline);
  ASSERT_NE(pAdapter, nullptr);
  OdGePoint3d closest;
  ASSERT_TRUE(pAdapter->closestPoint(pPolyline, OdGePoint3d(3, 7, 0), closest));
  EXPECT_TRUE(closest.isEqualTo(OdGePoint3d(3, 0, 0)));

  OdDbLinePtr pLine = OdDbLine::createObject();
  EXPECT_FALSE(pAdapter->isSupported(pLine));
  EXPECT_EQ(POC::adapterFor(pLine), nullptr);
  try
  {
    // A wrong class makes attach throw rather than return null.
    pAdapter->attach(pLine);
    ADD_FAILURE() << "a line was attached to the polyline adapter";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.code(), eNotThatKindOfClass);
  }
}

// A polyline whose own closest-point search fails.
class NoClosestPointPolyline : public OdDbPolyline
{
public:
  // Failing here forces the adapter to take its second route, the projection on the curve.
  OdResult getClosestPointTo(const OdGePoint3d&, OdGePoint3d&, bool) const override { return eNotApplicable; }
};

TEST_F(POCTest, PolylineClosestPointFallsBackToTheCurveProjection)
{
  // kOdRxObjAttach takes over the reference that new created; adding another would leak the
  // object.
  OdDbPolylinePtr pPolyline(new NoClosestPointPolyline, kOdRxObjAttach);
  pPolyline->addVertexAt(0, OdGePoint2d(0, 0));
  pPolyline->addVertexAt(1, OdGePoint2d(10, 0));
  pPolyline->addVertexAt(2, OdGePoint2d(10, 10));
  POC::IPOCEntity* pAdapter = POC::adapterFor(pPolyline);
  ASSERT_NE(pAdapter, nullptr);
  OdGePoint3d closest;
  ASSERT_TRUE(pAdapter->closestPoint(pPolyline, OdGePoint3d(14, 6, 0), closest));
  // The nearest side runs up x = 10, so (14, 6) projects to (10, 6).
  EXPECT_TRUE(closest.isEqualTo(OdGePoint3d(10, 6, 0), OdGeTol(1e-6))) << closest.x << "," << closest.y;
  OdDbPolylinePtr pEmpty(new NoClosestPointPolyline, kOdRxObjAttach);
  EXPECT_FALSE(pAdapter->closestPoint(pEmpty, OdGePoint3d(1, 1, 0), closest)) << "nothing to project on";
}

// An adapter that takes every entity, as a module would add one.
class AnyEntityAdapter : public POC::IPOCEntity
{
public:
  bool isSupported(const OdDbEntityPtr& pEntity) override { return !pEntity.isNull(); }
  void reset() override {}
  POC::IPOCMarkerSupport* attach(const OdDbEntityPtr&) override { return nullptr; }
  bool closestPoint(const OdDbEntityPtr&, const OdGePoint3d&, OdGePoint3d&) override { return false; }
};

TEST_F(POCTest, RegistryIsAskedInOrder)
{
  // The registry already holds adapters, so sizes are compared with this count and not with fixed
  // numbers.
  const size_t before = POC::adapters().size();
  // A local object whose address goes into the registry, so it must be removed before the test
  // returns.
  AnyEntityAdapter any;
  OdDbPolylinePtr pPolyline = polyline({{0, 0}, {1, 0}}, false);
  POC::IPOCEntity* pPolylineAdapter = POC::adapterFor(pPolyline);

  POC::addAdapter(&any);  // last: the polyline adapter still answers first
  POC::addAdapter(&any);  // once only
  EXPECT_EQ(POC::adapters().size(), before + 1);
  EXPECT_EQ(POC::adapterFor(pPolyline), pPolylineAdapter);
  EXPECT_EQ(POC::adapterFor(OdDbLine::createObject()), &any);
  POC::removeAdapter(&any);

  // Index 0 puts it ahead of the polyline adapter, and as it accepts any entity it now answers for
  // polylines too.
  POC::addAdapter(&any, 0);
  EXPECT_EQ(POC::adapterFor(pPolyline), &any);
  POC::removeAdapter(&any);
  EXPECT_EQ(POC::adapters().size(), before);
  EXPECT_EQ(POC::adapterFor(pPolyline), pPolylineAdapter);
}

} // namespace
