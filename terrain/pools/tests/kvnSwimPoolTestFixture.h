#ifndef KVN_SWIM_POOL_TEST_FIXTURE_H
#define KVN_SWIM_POOL_TEST_FIXTURE_H
// A run time with the curve, area-shape, mesh and pool classes, a stamped
// drawing in metres and small pool outlines.
#include "kvnCurvesTestFixture.h"

#include "kvnDbPatio.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbSwimPool.h"

#include "OdDbPolyline.h"
#include "../../builders/tests/kvnRectangleOutline.h"

class SwimPoolFixture : public CurvesTest
{
protected:
  void SetUp() override
  {
    CurvesTest::SetUp();
    own(kvnDbPolyMesh::desc(), &kvnDbPolyMesh::rxInit, &kvnDbPolyMesh::rxUninit);
    own(kvnDbPolyShapeBase::desc(), &kvnDbPolyShapeBase::rxInit, &kvnDbPolyShapeBase::rxUninit);
    own(kvnDbPolyShape::desc(), &kvnDbPolyShape::rxInit, &kvnDbPolyShape::rxUninit);
    own(kvnDbPatio::desc(), &kvnDbPatio::rxInit, &kvnDbPatio::rxUninit);
    kvnDbSwimPool::rxInit();
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    stampDrawing();
  }
  void TearDown() override
  {
    kvnDbSwimPool::rxUninit();
    for (auto it = m_uninits.rbegin(); it != m_uninits.rend(); ++it)
      (*it)();
    m_uninits.clear();
    CurvesTest::TearDown();
  }

  void own(OdRxClass* registered, void (*init)(), void (*uninit)())
  {
    if (registered)
      return;
    init();
    m_uninits.push_back(uninit);
  }

  static OdDbPolylinePtr rectangle(double x, double y, double w, double h) { return kvnRectangleOutline(x, y, w, h); }

  // A pool in model space over the curve, in the draft mode unless told.
  kvnDbSwimPoolPtr poolOver(OdDbCurvePtr outline, int mode = SWIMPOOL_BUILD_DRAFT)
  {
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
    addToModelSpace(pool);
    SSwimPoolParameters p = pool->getParameters();
    p.BuildMode = mode;
    pool->setParameters(p);
    pool->setCurve(outline);
    return pool;
  }

  // How many of the pool's meshes have the material slot.
  static int meshesOfMaterial(const kvnDbSwimPool* pool, int slot)
  {
    int count = 0;
    for (int i = 0; i < pool->meshes().getMeshCount(); ++i)
    {
      int material = -1;
      if (pool->meshes().getMeshReafIdAt(i, material) && material == slot)
        ++count;
    }
    return count;
  }

  std::vector<void (*)()> m_uninits;
};

#endif
