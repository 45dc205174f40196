// Patios attached to buildings and pools, stairs linked to pools, and the
// terrain meeting a constrained patio.
#include "kvnPatioTestFixture.h"

#include "kvnDbBuilding.h"
#include "kvnDbSwimPool.h"
#include "kvnTerrainModeller.h"

#include "OdDbPolyline.h"

namespace {

OdDbPolylinePtr outline(double x, double y, double w, double h)
{
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  p->addVertexAt(0, OdGePoint2d(x, y));
  p->addVertexAt(1, OdGePoint2d(x + w, y));
  p->addVertexAt(2, OdGePoint2d(x + w, y + h));
  p->addVertexAt(3, OdGePoint2d(x, y + h));
  p->setClosed(true);
  return p;
}

} // namespace

class PatioOwnersTest : public PatioTest
{
protected:
  // The building closes its outline itself: the repeated first point is left off.
  kvnDbBuildingPtr addBuilding(OdGePoint3dArray points)
  {
    points.removeLast();
    kvnDbBuildingPtr building = kvnDbBuilding::createObject();
    building->setDatabaseDefaults(m_pDb);
    building->resetUnits(m_pDb);
    building->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Sharp);
    building->toggleOpenClosed();
    building->disableRebuild();
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(building);
    return building;
  }
  kvnDbSwimPoolPtr addPool(double x, double y, double w, double h)
  {
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
    pool->setDatabaseDefaults(m_pDb);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(pool);
    pool->setCurve(outline(x, y, w, h));
    return pool;
  }
};

TEST_F(PatioOwnersTest, APatioAroundABuildingLeavesItsFootprintFreeAndDetachesAgain)
{
  kvnDbBuildingPtr building = addBuilding(rectangle(4, 4, 8, 8, 0.0, false));
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 12, 12, 0.0));
  patio->attachToOwner(OdDbObjectPtr(building.get()));
  EXPECT_EQ(patio->getEntityOwner(), building->objectId());
  EXPECT_TRUE(building->doesHavePatioEntities());
  // A second owner does not take an attached patio.
  kvnDbBuildingPtr other = addBuilding(rectangle(20, 20, 24, 24, 0.0, false));
  patio->attachToOwner(OdDbObjectPtr(other.get()));
  EXPECT_EQ(patio->getEntityOwner(), building->objectId());
  EXPECT_FALSE(other->doesHavePatioEntities());
  EXPECT_FALSE(building->getCutShape().IsNull());
  patio->BuildPatio(true);
  // The paving is what the house leaves: 144 - 16.
  EXPECT_NEAR(rowValue(patio->getBOMForRead(), "Surface"), 128.0, 1e-2);
  patio->detachFromOwner();
  EXPECT_FALSE(patio->getEntityOwner().isValid());
  EXPECT_FALSE(building->doesHavePatioEntities());
  patio->BuildPatio(true);
  EXPECT_NEAR(rowValue(patio->getBOMForRead(), "Surface"), 144.0, 1e-2);
  // Another class is no owner.
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
  patio->attachToOwner(OdDbObjectPtr(stair.get()));
  EXPECT_FALSE(patio->getEntityOwner().isValid());
}

TEST_F(PatioOwnersTest, APatioTakesAPoolAsItsOwner)
{
  kvnDbSwimPoolPtr pool = addPool(4, 4, 4, 3);
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 12, 12, 0.0));
  patio->attachToOwner(OdDbObjectPtr(pool.get()));
  EXPECT_EQ(patio->getEntityOwner(), pool->objectId());
  EXPECT_TRUE(pool->decks().contains(patio->objectId()));
  patio->detachFromOwner();
  EXPECT_FALSE(pool->decks().contains(patio->objectId()));
  EXPECT_FALSE(patio->getEntityOwner().isValid());
}

TEST_F(PatioOwnersTest, AStairFollowsItsPoolsListWhenLinkedRelinkedUnlinkedAndErased)
{
  kvnDbSwimPoolPtr first = addPool(0, 0, 5, 4);
  kvnDbSwimPoolPtr second = addPool(10, 0, 5, 4);
  SSwimPoolParameters p = first->getParameters();
  p.Elevation = 0.0;
  p.WaterLevel = 0.4;
  first->setParameters(p);
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 1, 0)));
  const OdDbObjectId id = stair->objectId();
  stair->SetCutEntityObjectId(first->objectId(), false);
  EXPECT_TRUE(first->cutEntities().contains(id));
  double height = 1.0;
  EXPECT_TRUE(stair->GetCutEntityElevation(height));
  EXPECT_DOUBLE_EQ(height, -0.4);
  // Re-linked: the first pool lets go of it.
  stair->SetCutEntityObjectId(second->objectId(), false);
  EXPECT_FALSE(first->cutEntities().contains(id));
  EXPECT_TRUE(second->cutEntities().contains(id));
  stair->erase(true);
  EXPECT_FALSE(second->cutEntities().contains(id));
  stair->erase(false);
  EXPECT_TRUE(second->cutEntities().contains(id)) << "un-erased: back in the list";
  // The service unlinks it and builds it free.
  EXPECT_TRUE(m_module->detachStairFromCutEntity(stair));
  EXPECT_FALSE(stair->getCutEntityObjectId().isValid());
  EXPECT_FALSE(second->cutEntities().contains(id));
  EXPECT_FALSE(stair->GetCutEntityElevation(height));
  EXPECT_DOUBLE_EQ(height, 0.0);
}

TEST_F(PatioOwnersTest, TheTerrainMeetsAConstrainedPatioOnly)
{
  addBorder(m_pDb, square(40.0, 3.0), true);
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(m_pDb);
  for (bool constrained : {false, true})
  {
    SCOPED_TRACE(constrained ? "constrained" : "free");
    kvnDbPatioPtr patio = addPatio(rectangle(10, 10, 20, 20, 1.0));
    patio->setParams(1.0, 0.0, 2.0, 0.05, 0.2, constrained);
    const OdDbObjectId id = patio->objectId();
    kvnDbBorder::AddToReactorList(m_pDb, id);
    patio.release();
    kvnDbBorder::RebuildMainBorder(m_pDb, OdDbObjectId(), false);
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject());
    // Between the outline (at 1) and its profile 2 away.
    double z = 0.0;
    ASSERT_TRUE(border->getElevation(9.0, 15.0, z, false));
    if (constrained)
      EXPECT_NEAR(z, 1.0, 0.05) << "the terrain meets the patio beside its outline";
    else
      EXPECT_NEAR(z, 3.0, 1e-6);
    border.release();
    id.safeOpenObject(OdDb::kForWrite)->erase(true);
    kvnDbBorder::clearTerrainBuildRequest(m_pDb);
  }
}

TEST_F(PatioOwnersTest, AStairLinkedToABuiltPoolIsCutToItsInteriorBelowTheWaterLevel)
{
  kvnDbSwimPoolPtr pool = addPool(0, 0, 6, 4);
  pool->build(true);
  TopoDS_Shape interior;
  pool->getInnerSolid(interior);
  ASSERT_FALSE(interior.IsNull());
  const SSwimPoolParameters p = pool->getParameters();
  // Across the pool, with its flight going in.
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(1, 0.5, 0), OdGePoint3d(5, 0.5, 0)));
  stair->SetCutEntityObjectId(pool->objectId(), false);
  stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, false, 0.0, 0.0, true);
  ASSERT_GT(stair->meshes().getMeshCount(), 0) << m_console->history().join(QLatin1Char('\n')).toStdString();
  OdGeExtents3d ext;
  ASSERT_TRUE(stair->meshes().getGeomExtents(ext));
  EXPECT_LE(ext.maxPoint().z, p.Elevation + 1.0 - p.WaterLevel + 1e-6) << "its top is measured from the water level";
  EXPECT_GE(ext.minPoint().x, -1e-6);
  EXPECT_LE(ext.maxPoint().x, 6.0 + 1e-6) << "cut to the pool's interior";
}

TEST_F(PatioOwnersTest, ACoveredStairCutToAPoolHasTheSameMeshesOnOneThreadAndOnAll)
{
  kvnDbSwimPoolPtr pool = addPool(0, 0, 6, 4);
  pool->build(true);
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(1, 0.5, 0), OdGePoint3d(5, 0.5, 0)));
  stair->SetCutEntityObjectId(pool->objectId(), false);
  stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, false, 0.02, 0.01, true);
  expectTheSameMeshesOnOneThreadAndOnAll(stair);
}

TEST_F(PatioOwnersTest, APoolRebuildsAndMovesOnlyTheStairsCutIntoIt)
{
  kvnDbSwimPoolPtr first = addPool(0, 0, 5, 4);
  kvnDbSwimPoolPtr second = addPool(10, 0, 5, 4);
  kvnDbStairPtr a = addStair(line(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 1, 0)));
  kvnDbStairPtr b = addStair(line(OdGePoint3d(1, 3, 0), OdGePoint3d(3, 3, 0)));
  const OdDbObjectId idA = a->objectId(), idB = b->objectId();
  a->SetCutEntityObjectId(first->objectId(), false);
  b->SetCutEntityObjectId(first->objectId(), false);
  first->addCutEntity(idA);
  EXPECT_EQ(first->cutEntities().size(), 2u) << "listed once";
  // A list from elsewhere (an older drawing) still names a stair of the first pool.
  second->addCutEntity(idA);
  a.release();
  b.release();
  IkvnApplication* app = IkvnApplication::instance();
  ASSERT_NE(app, nullptr);

  takeQueued();
  first->invalidateCutEntities();
  EXPECT_EQ(takeQueued(), QStringList({ QStringLiteral("InvalidateEntity ") + app->objectReference(idB),
                                        QStringLiteral("InvalidateEntity ") + app->objectReference(idA) }))
    << "the later registered first";
  second->invalidateCutEntities();
  EXPECT_TRUE(takeQueued().isEmpty()) << "a stair cut into another pool is not rebuilt";
  EXPECT_FALSE(second->cutEntities().contains(idA)) << "and is dropped";

  const auto startOf = [](const OdDbObjectId& id) {
    OdSmartPtr<kvnDbStair> stair = kvnDbStair::cast(id.openObject(OdDb::kForRead));
    OdGePoint3d point;
    EXPECT_EQ(stair->getStartPoint(point), eOk);
    return point;
  };
  second->addCutEntity(idA);
  const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0));
  ASSERT_EQ(second->transformBy(move), eOk);
  EXPECT_TRUE(startOf(idA).isEqualTo(OdGePoint3d(1, 1, 0))) << "the other pool does not move it";
  EXPECT_FALSE(second->cutEntities().contains(idA));
  ASSERT_EQ(first->transformBy(move), eOk);
  EXPECT_TRUE(startOf(idA).isEqualTo(OdGePoint3d(1, 6, 0)));
  EXPECT_TRUE(startOf(idB).isEqualTo(OdGePoint3d(1, 8, 0)));
}
