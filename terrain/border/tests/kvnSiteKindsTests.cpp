// The border asks the site-object kinds registered with it, and only those.
#include "kvnBorderTestFixture.h"

#include "kvnDbTerrainSession.h"
#include "kvnIRoadJoinPoints.h"
#include "kvnRoadJoinPointData.h"
#include "kvnSiteKinds.h"

#include "OdDbCircle.h"

namespace {

// A kind the border has never heard of: circles, with providers that count their calls.
struct CountingKind
{
  int profiles = 0;
  int cuts = 0;

  kvnSiteKind kind()
  {
    kvnSiteKind k;
    k.desc = &OdDbCircle::desc;
    k.tracked = k.relatedToTerrain = true;
    k.profiles = [this](OdDbObject*, std::shared_ptr<CObjectTerrainConstrain>&) {
      ++profiles;
      return false;
    };
    k.cut = [this](OdDbObject*, kvnTerrainPass&) { ++cuts; };
    return k;
  }
};

// Circles as road ends: the join point at the centre, which a refresh moves by one along x.
class CircleJoinPoints : public kvnIRoadJoinPoints
{
public:
  bool nearest(OdDbObject* object, double x, double y, kvnRoadJoinPointData& record) const override
  {
    const OdGePoint3d centre = OdDbCircle::cast(object)->center();
    if (centre.distanceTo(OdGePoint3d(x, y, centre.z)) > 0.01)
      return false;
    record.valid = true;
    record.end = 1;
    record.ownerId = object->objectId();
    record.point = centre;
    return true;
  }
  void refresh(const OdDbObject*, kvnRoadJoinPointData& record) const override { record.point.x += 1.0; }
};

OdDbObjectId addCircle(OdDbDatabase* pDb, const OdGePoint3d& centre)
{
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setDatabaseDefaults(pDb);
  circle->setCenter(centre);
  circle->setRadius(2.0);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return space->appendOdDbEntity(circle);
}

} // namespace

// A drawing with a built border and the counting kind, not yet registered.
class SiteKindsTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    m_db = newDrawing();
    m_borderId = addBorder(m_db, square(20.0), true);
  }

  void TearDown() override
  {
    m_db.release();
    BorderTest::TearDown();
  }

  bool tracked(const OdDbObjectId& id) const
  {
    return kvnDbBorder::cast(m_borderId.safeOpenObject().get())->getDbTerrainReactor()->isTracked(id);
  }

  // A rebuild that asks each of the counting kind's providers that many times.
  void rebuildAsking(int calls)
  {
    kvnDbBorder::cast(m_borderId.safeOpenObject(OdDb::kForWrite).get())->BuildTerrain(OdDbObjectId(), false);
    EXPECT_EQ(m_counting.profiles, calls);
    // The cut is also asked what it gives meshes of its own, for the build's inputs.
    EXPECT_EQ(m_counting.cuts, 2 * calls);
  }

  OdDbDatabasePtr m_db;
  OdDbObjectId m_borderId;
  CountingKind m_counting;
};

TEST_F(SiteKindsTest, ARegisteredKindIsTrackedAndItsProvidersShapeTheBuild)
{
  kvnSiteKinds::Registration registration({m_counting.kind()});
  const OdDbObjectId circle = addCircle(m_db, OdGePoint3d(10, 10, 0));
  EXPECT_TRUE(tracked(circle));
  EXPECT_TRUE(kvnDbBorder::isRelatedToTerrain(circle));
  rebuildAsking(1);
}

TEST_F(SiteKindsTest, AKindNoLongerRegisteredIsNotAskedAndItsObjectsAreNotTracked)
{
  OdDbObjectId before;
  {
    kvnSiteKinds::Registration registration({m_counting.kind()});
    before = addCircle(m_db, OdGePoint3d(5, 5, 0));
    ASSERT_TRUE(tracked(before));
  }
  // Still on the tracked list, its kind gone: the build goes on without asking it.
  const OdDbObjectId after = addCircle(m_db, OdGePoint3d(15, 15, 0));
  EXPECT_FALSE(tracked(after));
  EXPECT_FALSE(kvnDbBorder::isRelatedToTerrain(before));
  rebuildAsking(0);
  double z = -1.0;
  EXPECT_TRUE(kvnDbBorder::cast(m_borderId.safeOpenObject().get())->getElevation(10.0, 10.0, z, false));
  EXPECT_NEAR(z, 0.0, 1e-9);
}

// Road join points are asked of the capability: any tracked kind that offers it is joined, and the
// records it owns refresh through it.
TEST_F(SiteKindsTest, AKindOfferingRoadJoinPointsIsFoundByTheBorderAndRefreshesItsRecords)
{
  kvnSiteKind kind = m_counting.kind();
  kind.offer<CircleJoinPoints>();
  kvnSiteKinds::Registration registration({kind});
  const OdDbObjectId circle = addCircle(m_db, OdGePoint3d(10, 10, 0));
  kvnRoadJoinPointData record;
  EXPECT_FALSE(kvnDbBorder::GetRoadJoinPointNearest(m_db, OdDbObjectId(), 3.0, 3.0, record));
  ASSERT_TRUE(kvnDbBorder::GetRoadJoinPointNearest(m_db, OdDbObjectId(), 10.0, 10.0, record));
  EXPECT_EQ(record.ownerId, circle);
  EXPECT_FALSE(kvnDbBorder::GetRoadJoinPointNearest(m_db, circle, 10.0, 10.0, record)) << "the excluded one";
  record.refresh();
  EXPECT_TRUE(record.isValid());
  EXPECT_DOUBLE_EQ(record.point.x, 11.0);
}

TEST_F(SiteKindsTest, AJoinRecordOfAKindWithoutRoadJoinPointsIsCleared)
{
  kvnSiteKinds::Registration registration({m_counting.kind()});
  kvnRoadJoinPointData record;
  record.valid = true;
  record.end = 1;
  record.ownerId = addCircle(m_db, OdGePoint3d(10, 10, 0));
  EXPECT_FALSE(kvnDbBorder::GetRoadJoinPointNearest(m_db, OdDbObjectId(), 10.0, 10.0, record));
  record.refresh();
  EXPECT_FALSE(record.isValid());
}

// A build that fails in its cuts, after the objects shaped on the base were
// asked about the new base: the border keeps the terrain and base it had.
TEST_F(SiteKindsTest, ABuildFailingInItsCutsLeavesTheTerrainAndBaseAsTheyWere)
{
  kvnSiteKind kind = m_counting.kind();
  // The cut of a built terrain fails (asked on empty meshes for the build's inputs, it gives none).
  kind.cut = [](OdDbObject*, kvnTerrainPass& pass) {
    if (pass.terrain.triangleCount() > 0)
      throw OdError(eInvalidInput);
  };
  kvnSiteKinds::Registration registration({kind});
  addCircle(m_db, OdGePoint3d(10, 10, 0));
  kvnDbBorderPtr border = kvnDbBorder::cast(m_borderId.safeOpenObject(OdDb::kForWrite).get());
  border->setElevation(3.0);
  border->BuildTerrain(OdDbObjectId(), false, true);
  for (bool base : {false, true}) {
    double z = -1.0;
    EXPECT_TRUE(border->getElevation(10.0, 10.0, z, base));
    EXPECT_NEAR(z, 0.0, 1e-9) << (base ? "base" : "terrain");
  }
}
