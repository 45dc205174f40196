// The border asks the site-object kinds registered with it, and only those.
#include "kvnBorderTestFixture.h"

#include "kvnDbTerrainSession.h"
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

OdDbObjectId addCircle(OdDbDatabase* pDb, const OdGePoint3d& centre)
{
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setDatabaseDefaults(pDb);
  circle->setCenter(centre);
  circle->setRadius(2.0);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return space->appendOdDbEntity(circle);
}

bool tracked(const OdDbObjectId& borderId, const OdDbObjectId& id)
{
  return kvnDbBorder::cast(borderId.safeOpenObject().get())->getDbTerrainReactor()->isTracked(id);
}

void rebuild(const OdDbObjectId& borderId)
{
  kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->BuildTerrain(OdDbObjectId(), false);
}

} // namespace

TEST_F(BorderTest, ARegisteredKindIsTrackedAndItsProvidersShapeTheBuild)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  CountingKind counting;
  kvnSiteKinds::Registration registration({counting.kind()});
  const OdDbObjectId circle = addCircle(pDb, OdGePoint3d(10, 10, 0));
  EXPECT_TRUE(tracked(borderId, circle));
  EXPECT_TRUE(kvnDbBorder::isRelatedToTerrain(circle));
  rebuild(borderId);
  EXPECT_EQ(counting.profiles, 1);
  EXPECT_EQ(counting.cuts, 1);
}

TEST_F(BorderTest, AKindNoLongerRegisteredIsNotAskedAndItsObjectsAreNotTracked)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  CountingKind counting;
  OdDbObjectId before;
  {
    kvnSiteKinds::Registration registration({counting.kind()});
    before = addCircle(pDb, OdGePoint3d(5, 5, 0));
    ASSERT_TRUE(tracked(borderId, before));
  }
  // Still on the tracked list, its kind gone: the build goes on without asking it.
  const OdDbObjectId after = addCircle(pDb, OdGePoint3d(15, 15, 0));
  EXPECT_FALSE(tracked(borderId, after));
  EXPECT_FALSE(kvnDbBorder::isRelatedToTerrain(before));
  rebuild(borderId);
  EXPECT_EQ(counting.profiles, 0);
  EXPECT_EQ(counting.cuts, 0);
  double z = -1.0;
  EXPECT_TRUE(kvnDbBorder::cast(borderId.safeOpenObject().get())->getElevation(10.0, 10.0, z, false));
  EXPECT_NEAR(z, 0.0, 1e-9);
}
