#ifndef KVN_SWIM_POOL_MODULE_FIXTURE_H
#define KVN_SWIM_POOL_MODULE_FIXTURE_H

// The terrain module with the console, a new drawing in metres and pools made
// in its model space.
#include "kvnBorderTestFixture.h"

#include "kvnDbSwimPool.h"

#include "OdDbPolyline.h"

class SwimPoolModuleTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    m_pDb = newDrawing();
    ASSERT_FALSE(m_pDb.isNull());
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  }
  void TearDown() override
  {
    m_pDb.release();
    BorderTest::TearDown();
  }

  // A pool in the draft mode over the rectangle, built.
  OdDbObjectId addPool(double x, double y, double w, double h)
  {
    OdDbPolylinePtr outline = OdDbPolyline::createObject();
    outline->addVertexAt(0, OdGePoint2d(x, y));
    outline->addVertexAt(1, OdGePoint2d(x + w, y));
    outline->addVertexAt(2, OdGePoint2d(x + w, y + h));
    outline->addVertexAt(3, OdGePoint2d(x, y + h));
    outline->setClosed(true);
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
    pool->setDatabaseDefaults(m_pDb);
    SSwimPoolParameters p = pool->getParameters();
    p.BuildMode = SWIMPOOL_BUILD_DRAFT;
    pool->setParameters(p);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(pool);
    pool->setCurve(OdDbCurvePtr(outline.get()));
    return id;
  }

  OdDbDatabasePtr m_pDb;
};

#endif
