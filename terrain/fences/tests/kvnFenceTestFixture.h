#ifndef KVN_FENCE_TEST_FIXTURE_H
#define KVN_FENCE_TEST_FIXTURE_H
// A run time with the spline and fence classes and a new drawing in metres.
#include "kvnCurvesTestFixture.h"

#include "kvnDbFence.h"

class FenceFixture : public CurvesTest
{
protected:
  void SetUp() override
  {
    CurvesTest::SetUp();
    kvnDbFence::rxInit();
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  }
  void TearDown() override
  {
    kvnDbFence::rxUninit();
    CurvesTest::TearDown();
  }

  // A straight fence of the given passing points, in the drawing.
  kvnDbFencePtr fenceAlong(std::initializer_list<OdGePoint3d> points)
  {
    kvnDbFencePtr fence = kvnDbFence::createObject();
    kvnDbXSpline::fromPassingPoints(pts(points), kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(fence.get()));
    addToModelSpace(fence);
    fence->resetUnits(m_pDb);
    return fence;
  }
};

#endif
