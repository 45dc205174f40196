#ifndef KVN_FENCE_TEST_FIXTURE_H
#define KVN_FENCE_TEST_FIXTURE_H
// A run time with the spline and fence classes and a new drawing in metres.
#include "kvnCurvesTestFixture.h"

#include "kvnDbFence.h"
#include "kvnDbPolyMesh.h"

class FenceFixture : public CurvesTest
{
protected:
  void SetUp() override
  {
    CurvesTest::SetUp();
    if (!kvnDbPolyMesh::desc())
    {
      kvnDbPolyMesh::rxInit();
      m_ownsPolyMesh = true;
    }
    kvnDbFence::rxInit();
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  }
  void TearDown() override
  {
    kvnDbFence::rxUninit();
    if (m_ownsPolyMesh)
      kvnDbPolyMesh::rxUninit();
    CurvesTest::TearDown();
  }

  bool m_ownsPolyMesh = false;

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
