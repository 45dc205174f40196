// Patios attached to buildings and pools, stairs linked to pools, and the
// terrain meeting a constrained patio.
#include "kvnPatioTestFixture.h"

#include "kvnDbBuilding.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbSwimPool.h"
#include "kvnPatioOwnerKinds.h"
#include "kvnPatiosOwners.h"
#include "kvnSiteKinds.h"
#include "kvnTerrainModeller.h"

#include "OdDbIdMapping.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbPolyline.h"
#include "OdDbSelectionSet.h"
#include "IkvnDrawingIdentity.h"

using PatioOwnersTest = PatioTest;

// The link between a patio and its owner has two ends: the owner id kept by the patio and the list
// kept by the building. Both ends are checked after each change, because a link broken on one side
// only would leave a building listing a patio that no longer names it, or the reverse. The paving
// area then shows what the link does to the build.
TEST_F(PatioOwnersTest, APatioAroundABuildingLeavesItsFootprintFreeAndDetachesAgain)
{
  kvnDbBuildingPtr building = addBuilding(rectangle(4, 4, 8, 8, 0.0, false));
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 12, 12, 0.0));
  // Wrapping the raw pointer makes a second smart pointer to the building already open here, so
  // the building can still be queried after the call.
  patio->attachToOwner(OdDbObjectPtr(building.get()));
  EXPECT_EQ(patio->getEntityOwner(), building->objectId());
  EXPECT_TRUE(building->doesHavePatioEntities());
  // A second owner does not take an attached patio.
  kvnDbBuildingPtr other = addBuilding(rectangle(20, 20, 24, 24, 0.0, false));
  // The refusal raises no error and leaves both lists as they were. A patio has to be detached
  // before another owner can have it.
  patio->attachToOwner(OdDbObjectPtr(other.get()));
  EXPECT_EQ(patio->getEntityOwner(), building->objectId());
  EXPECT_FALSE(other->doesHavePatioEntities());
  EXPECT_FALSE(building->getCutShape().IsNull());
  // Built explicitly before the row is read, so the test does not depend on attaching to refresh
  // the quantities.
  patio->BuildPatio(true);
  // The paving is what the house leaves: 144 - 16.
  EXPECT_NEAR(rowValue(patio->getBOMForRead(), "Surface"), 128.0, 1e-2);
  patio->detachFromOwner();
  EXPECT_FALSE(patio->getEntityOwner().isValid());
  EXPECT_FALSE(building->doesHavePatioEntities());
  // Built again with no owner, the patio gets its full 12 x 12 outline back, so the earlier cut
  // leaves no trace.
  patio->BuildPatio(true);
  EXPECT_NEAR(rowValue(patio->getBOMForRead(), "Surface"), 144.0, 1e-2);
  // Another class is no owner.
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
  // The patio is free at this point, so the refusal comes from the stair's class and not from an
  // owner already in place.
  patio->attachToOwner(OdDbObjectPtr(stair.get()));
  EXPECT_FALSE(patio->getEntityOwner().isValid());
}

namespace {

// Patios kept on a polyline: its list and the count of cuts asked.
class PolylinePatioOwner : public kvnIPatioOwner
{
public:
  // Both arguments are kept by reference: the owner is shared as a const object and its methods
  // are const, so what they record has to live outside it. The caller's list and counter must
  // outlive it.
  PolylinePatioOwner(OdDbObjectIdArray& listed, int& cuts) : m_listed(listed), m_cuts(cuts) {}
  void listPatio(OdDbObject*, OdDbObject* patio, bool add) const override
  {
    // The casts to void give both arms of the conditional one type, whatever append and remove
    // return. Nothing here looks for duplicates: a patio added twice would be listed twice.
    add ? void(m_listed.append(patio->objectId())) : void(m_listed.remove(patio->objectId()));
  }
  // The shape is left as it came, so the test can count the requests but learns nothing about a
  // cut's geometry.
  void patioCut(OdDbObject*, TopoDS_Shape&) const override { ++m_cuts; }

private:
  OdDbObjectIdArray& m_listed;
  int& m_cuts;
};

} // namespace

// The patios know their owners only by the kinds' capabilities: a class that
// offers a patio owner (a polyline here) takes patios and gives their cut.
TEST_F(PatioOwnersTest, AnyKindOfferingAPatioOwnerTakesPatiosAndGivesTheirCut)
{
  // Declared before the kind and its registration, so they are destroyed after them and the
  // references held by the patio owner stay valid.
  OdDbObjectIdArray listed;
  int cuts = 0;
  kvnSiteKind kind;
  // The address of the function is stored, not the class description it returns.
  kind.desc = &OdDbPolyline::desc;
  kind.offer(std::make_shared<const PolylinePatioOwner>(listed, cuts));
  kvnSiteKinds::Registration registration({kind});
  OdDbPolylinePtr owner = OdDbPolyline::createObject();
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // The link is kept as an object id, and a new entity has none until it is appended to a
  // database.
  space->appendOdDbEntity(owner);
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 12, 12, 0.0));
  EXPECT_TRUE(kvnPatioOwners::isPatioOwner(owner));
  EXPECT_TRUE(kvnPatioOwners::patioOwnerClasses().contains(OdDbPolyline::desc()));
  patio->attachToOwner(OdDbObjectPtr(owner.get()));
  EXPECT_EQ(patio->getEntityOwner(), owner->objectId());
  EXPECT_TRUE(listed.contains(patio->objectId()));
  // No build has run, so this direct request is the one counted. The total of 1 also shows that
  // attaching asked for no cut.
  kvnPatioOwners::cutShape(owner->objectId());
  EXPECT_EQ(cuts, 1);
  // Detaching goes through the same listPatio as attaching, this time with add false.
  patio->detachFromOwner();
  EXPECT_TRUE(listed.isEmpty());
  EXPECT_FALSE(patio->getEntityOwner().isValid());
}

TEST_F(PatioOwnersTest, APatioTakesAPoolAsItsOwner)
{
  kvnDbSwimPoolPtr pool = addPool(4, 4, 4, 3);
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 12, 12, 0.0));
  patio->attachToOwner(OdDbObjectPtr(pool.get()));
  EXPECT_EQ(patio->getEntityOwner(), pool->objectId());
  // On the patio's side nothing differs from a building as owner; the pool keeps its patios in the
  // list returned by decks().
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
  // These two values fix the height asked for below: elevation 0.0 less water level 0.4 gives
  // -0.4.
  p.Elevation = 0.0;
  p.WaterLevel = 0.4;
  first->setParameters(p);
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 1, 0)));
  const OdDbObjectId id = stair->objectId();
  stair->SetCutEntityObjectId(first->objectId(), false);
  EXPECT_TRUE(first->cutEntities().contains(id));
  // Preset to a value that is not the answer, so that -0.4 can only come from the call.
  double height = 1.0;
  EXPECT_TRUE(stair->GetCutEntityElevation(height));
  EXPECT_DOUBLE_EQ(height, -0.4);
  // Re-linked: the first pool lets go of it.
  stair->SetCutEntityObjectId(second->objectId(), false);
  EXPECT_FALSE(first->cutEntities().contains(id));
  EXPECT_TRUE(second->cutEntities().contains(id));
  // Erasing takes the stair out of the pool's list but not the link out of the stair: un-erasing
  // it below restores the entry without the pool being named again.
  stair->erase(true);
  EXPECT_FALSE(second->cutEntities().contains(id));
  stair->erase(false);
  EXPECT_TRUE(second->cutEntities().contains(id)) << "un-erased: back in the list";
  // The service unlinks it and builds it free.
  EXPECT_TRUE(m_module->detachStairFromCutEntity(stair));
  EXPECT_FALSE(stair->getCutEntityObjectId().isValid());
  EXPECT_FALSE(second->cutEntities().contains(id));
  EXPECT_FALSE(stair->GetCutEntityElevation(height));
  // With no pool the call returns false and also sets the height to 0.0, replacing the -0.4 left
  // from before.
  EXPECT_DOUBLE_EQ(height, 0.0);
}

TEST_F(PatioOwnersTest, TheTerrainMeetsAConstrainedPatioOnly)
{
  // The terrain lies flat at 3 and the patio at 1, so the height read between them tells whether
  // the patio pulled the terrain down.
  addBorder(m_pDb, square(40.0, 3.0), true);
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(m_pDb);
  for (bool constrained : {false, true})
  {
    SCOPED_TRACE(constrained ? "constrained" : "free");
    kvnDbPatioPtr patio = addPatio(rectangle(10, 10, 20, 20, 1.0));
    patio->setParams(1.0, 0.0, 2.0, 0.05, 0.2, constrained);
    const OdDbObjectId id = patio->objectId();
    kvnDbBorder::AddToReactorList(m_pDb, id);
    // Letting go of the pointer closes the patio, which was open for its parameters, before the
    // rebuild works on the drawing.
    patio.release();
    kvnDbBorder::RebuildMainBorder(m_pDb, OdDbObjectId(), false);
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject());
    // Between the outline (at 1) and its profile 2 away.
    double z = 0.0;
    // The point is 1 outside the patio's edge at x = 10, within the profile's reach of 2. A free
    // patio leaves 3 there, a constrained one brings it close to 1.
    ASSERT_TRUE(border->getElevation(9.0, 15.0, z, false));
    if (constrained)
      EXPECT_NEAR(z, 1.0, 0.05) << "the terrain meets the patio beside its outline";
    else
      EXPECT_NEAR(z, 3.0, 1e-6);
    border.release();
    // The border is shared by both passes, so the free patio must be gone before the constrained
    // one is tried.
    id.safeOpenObject(OdDb::kForWrite)->erase(true);
    kvnDbBorder::clearTerrainBuildRequest(m_pDb);
  }
}

TEST_F(PatioOwnersTest, AStairLinkedToABuiltPoolIsCutToItsInteriorBelowTheWaterLevel)
{
  kvnDbSwimPoolPtr pool = addPool(0, 0, 6, 4);
  // The pool is built first because the stair is cut with its interior; the assertion below stops
  // the test if there is no such solid.
  pool->build(true);
  TopoDS_Shape interior;
  pool->getInnerSolid(interior);
  ASSERT_FALSE(interior.IsNull());
  const SSwimPoolParameters p = pool->getParameters();
  // Across the pool, with its flight going in.
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(1, 0.5, 0), OdGePoint3d(5, 0.5, 0)));
  stair->SetCutEntityObjectId(pool->objectId(), false);
  // Set after the link, so the meshes read next come from a stair that already knows its pool. No
  // separate build is called.
  stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, false, 0.0, 0.0, true);
  ASSERT_GT(stair->meshes().getMeshCount(), 0) << m_console->history().join(QLatin1Char('\n')).toStdString();
  OdGeExtents3d ext;
  ASSERT_TRUE(stair->meshes().getGeomExtents(ext));
  // For a pool at elevation 0 with a water level of 0.4, the limit would be 0 + 1 - 0.4 = 0.6.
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
  // The same stair and pool as in the test before, with 0.02 and 0.01 where that one had zeros.
  // The number of threads must not change the resulting meshes.
  stair->setParams(0.0, 1.0, 0.2, 0.3, 0.3, false, 0.02, 0.01, true);
  expectTheSameMeshesOnOneThreadAndOnAll(stair);
}

TEST_F(PatioOwnersTest, APoolRebuildsAndMovesOnlyTheStairsCutIntoIt)
{
  kvnDbSwimPoolPtr first = addPool(0, 0, 5, 4);
  kvnDbSwimPoolPtr second = addPool(10, 0, 5, 4);
  kvnDbStairPtr a = addStair(line(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 1, 0)));
  kvnDbStairPtr b = addStair(line(OdGePoint3d(1, 3, 0), OdGePoint3d(3, 3, 0)));
  // The ids are taken while the stairs are open, since both pointers are released before the pools
  // act on them.
  const OdDbObjectId idA = a->objectId(), idB = b->objectId();
  a->SetCutEntityObjectId(first->objectId(), false);
  b->SetCutEntityObjectId(first->objectId(), false);
  // The stair was already listed when it was linked, so adding it again must leave two entries and
  // not three.
  first->addCutEntity(idA);
  EXPECT_EQ(first->cutEntities().size(), 2u) << "listed once";
  // A list from elsewhere (an older drawing) still names a stair of the first pool.
  second->addCutEntity(idA);
  a.release();
  b.release();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  ASSERT_NE(app, nullptr);

  // Empties the queue of whatever the setup asked for, so the comparison below sees this call's
  // requests alone.
  takeQueued();
  first->invalidateCutEntities();
  EXPECT_EQ(takeQueued(), QStringList({ QStringLiteral("InvalidateEntity ") + app->objectReference(idB),
                                        QStringLiteral("InvalidateEntity ") + app->objectReference(idA) }))
    << "the later registered first";
  second->invalidateCutEntities();
  EXPECT_TRUE(takeQueued().isEmpty()) << "a stair cut into another pool is not rebuilt";
  EXPECT_FALSE(second->cutEntities().contains(idA)) << "and is dropped";

  const auto startOf = [](const OdDbObjectId& id) {
    // Opened afresh at each call, so the point read is the current one, and closed again on return
    // so the next move can open the stair.
    OdSmartPtr<kvnDbStair> stair = kvnDbStair::cast(id.openObject(OdDb::kForRead));
    OdGePoint3d point;
    EXPECT_EQ(stair->getStartPoint(point), eOk);
    return point;
  };
  // The stale entry has to be put back, because the invalidation above dropped it. Moving the pool
  // must make the same check by itself.
  second->addCutEntity(idA);
  const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0));
  ASSERT_EQ(second->transformBy(move), eOk);
  EXPECT_TRUE(startOf(idA).isEqualTo(OdGePoint3d(1, 1, 0))) << "the other pool does not move it";
  EXPECT_FALSE(second->cutEntities().contains(idA));
  ASSERT_EQ(first->transformBy(move), eOk);
  // One move of 5 takes y from 1 to 6; had the second pool moved the stair as well, it would be at
  // 11.
  EXPECT_TRUE(startOf(idA).isEqualTo(OdGePoint3d(1, 6, 0)));
  EXPECT_TRUE(startOf(idB).isEqualTo(OdGePoint3d(1, 8, 0)));
}

TEST_F(PatioOwnersTest, APoolLeavesWhatTheSelectionOfItsOwnDrawingMovesToThatEdit)
{
  kvnDbSwimPoolPtr pool = addPool(0, 0, 5, 4);
  kvnDbPatioPtr patio = addPatio(rectangle(-2, -2, 7, 6, 0.0));
  patio->attachToOwner(OdDbObjectPtr(pool.get()));
  kvnDbStairPtr stair = addStair(line(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 1, 0)));
  stair->SetCutEntityObjectId(pool->objectId(), false);
  const OdDbObjectId patioId = patio->objectId(), stairId = stair->objectId();
  patio.release();
  stair.release();
  const auto startOf = [](const OdDbObjectId& id) {
    OdDbCurvePtr curve = OdDbCurve::cast(id.openObject(OdDb::kForRead));
    OdGePoint3d point;
    EXPECT_EQ(curve->getStartPoint(point), eOk);
    return point;
  };
  // The edit selected the patio and the stair with the pool in the pool's
  // drawing; another drawing, with nothing selected, is current.
  OdDbSelectionSetPtr edited = OdDbSelectionSet::createObject(m_pDb);
  edited->append(patioId);
  edited->append(stairId);
  m_console->setWorkingSelectionSet(m_pDb, edited);
  // The pool has to look up the selection of the database it belongs to. Asking the current
  // drawing would find nothing selected, and the pool would move both entities.
  OdDbDatabasePtr other = newDrawing();
  ASSERT_NE(other.get(), m_pDb.get());
  const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0));
  // Only the pool is transformed here and no edit moves the others, so their unchanged start
  // points show that the pool left them alone.
  ASSERT_EQ(pool->transformBy(move), eOk);
  EXPECT_TRUE(startOf(patioId).isEqualTo(OdGePoint3d(-2, -2, 0))) << "moved once, by the edit";
  EXPECT_TRUE(startOf(stairId).isEqualTo(OdGePoint3d(1, 1, 0)));
  // Not selected: the pool takes them along.
  m_console->setWorkingSelectionSet(m_pDb, OdDbSelectionSet::createObject(m_pDb));
  ASSERT_EQ(pool->transformBy(move), eOk);
  EXPECT_TRUE(startOf(patioId).isEqualTo(OdGePoint3d(-2, 3, 0)));
  EXPECT_TRUE(startOf(stairId).isEqualTo(OdGePoint3d(1, 6, 0)));
}

TEST_F(PatioOwnersTest, CopiesKeepTheirPoolOnlyWhenItComesAlongAndTakeANewIdentityOnlyInsideTheDrawing)
{
  OdDbObjectId layerId;
  {
    OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OD_T("Steps"));
    layerId = layers->add(layer);
  }
  // Ids and identities are kept outside the block, whose end closes the pool, patio and stair
  // before they are cloned.
  OdDbObjectId poolId, patioId, stairId;
  OdDAI::CompressedGUID patioGuid, stairGuid;
  {
    kvnDbSwimPoolPtr pool = addPool(0, 0, 5, 4);
    kvnDbPatioPtr patio = addPatio(rectangle(-2, -2, 7, 6, 0.0));
    patio->attachToOwner(OdDbObjectPtr(pool.get()));
    kvnDbStairPtr stair = addStair(line(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 1, 0)));
    stair->SetCutEntityObjectId(pool->objectId(), false);
    ASSERT_EQ(stair->setLayer(layerId), eOk);
    ASSERT_EQ(stair->setColorIndex(3), eOk);
    ASSERT_EQ(stair->setLineWeight(OdDb::kLnWt050), eOk);
    poolId = pool->objectId();
    patioId = patio->objectId();
    stairId = stair->objectId();
    patioGuid = patio->ifcData().GlobalId;
    stairGuid = stair->ifcData().GlobalId;
  }
  const auto copyOf = [](OdDbIdMapping& map, const OdDbObjectId& id) {
    // The pair is looked up by its source id, and compute fills in the copy's. An object that was
    // not cloned fails the expectation.
    OdDbIdPair pair(id);
    EXPECT_TRUE(map.compute(pair));
    return pair.value();
  };
  const auto wblock = [&](const OdDbObjectIdArray& ids, OdDbDatabase* dest) {
    OdDbIdMappingPtr map = OdDbIdMapping::createObject();
    map->setDestDb(dest);
    m_pDb->wblockCloneObjects(ids, dest->getModelSpaceId(), *map, OdDb::kDrcIgnore);
    return map;
  };
  OdDbObjectIdArray pieces;
  pieces.append(patioId);
  pieces.append(stairId);

  // Into another drawing without their pool: free, with their own identity and properties.
  OdDbDatabasePtr alone = odDbCreateDatabase(m_pDb->appServices(), OdDb::kMetric);
  stampKvnDbVersion(alone);
  alone->setINSUNITS(OdDb::kUnitsMeters);
  OdDbIdMappingPtr map = wblock(pieces, alone);
  {
    kvnDbPatioPtr patio = kvnDbPatio::cast(copyOf(*map, patioId).openObject());
    kvnDbStairPtr stair = kvnDbStair::cast(copyOf(*map, stairId).openObject());
    ASSERT_FALSE(patio.isNull());
    ASSERT_FALSE(stair.isNull());
    EXPECT_EQ(patio->database(), alone.get());
    EXPECT_FALSE(patio->getEntityOwner().isValid()) << "no owner named by a handle of the other drawing";
    EXPECT_FALSE(stair->getCutEntityObjectId().isValid());
    EXPECT_EQ(patio->ifcData().GlobalId, patioGuid);
    EXPECT_EQ(stair->ifcData().GlobalId, stairGuid);
    EXPECT_EQ(stair->colorIndex(), 3);
    EXPECT_EQ(stair->lineWeight(), OdDb::kLnWt050);
    // Compared by name, because the copy's layer is a record of the other database and has another
    // id than layerId.
    EXPECT_EQ(stair->layer(), OdString(OD_T("Steps")));
  }

  // With their pool: linked to the pool's copy.
  OdDbDatabasePtr along = odDbCreateDatabase(m_pDb->appServices(), OdDb::kMetric);
  stampKvnDbVersion(along);
  along->setINSUNITS(OdDb::kUnitsMeters);
  OdDbObjectIdArray all;
  for (const OdDbObjectId& id : {poolId, patioId, stairId})
    all.append(id);
  map = wblock(all, along);
  {
    const OdDbObjectId poolCopy = copyOf(*map, poolId);
    // Makes sure the pool's id really is the copy's, so that the links compared below cannot be
    // pointing back into the source drawing.
    ASSERT_EQ(poolCopy.database(), along.get());
    kvnDbPatioPtr patio = kvnDbPatio::cast(copyOf(*map, patioId).openObject());
    kvnDbStairPtr stair = kvnDbStair::cast(copyOf(*map, stairId).openObject());
    ASSERT_FALSE(patio.isNull());
    ASSERT_FALSE(stair.isNull());
    EXPECT_EQ(patio->getEntityOwner(), poolCopy);
    EXPECT_EQ(stair->getCutEntityObjectId(), poolCopy);
  }

  // Inside the drawing: other IFC elements.
  map = OdDbIdMapping::createObject();
  // An IFC GlobalId must be unique within a model, so a copy beside its original needs a new one,
  // while the copies in other drawings kept theirs.
  m_pDb->deepCloneObjects(pieces, m_pDb->getModelSpaceId(), *map);
  {
    kvnDbPatioPtr patio = kvnDbPatio::cast(copyOf(*map, patioId).openObject());
    kvnDbStairPtr stair = kvnDbStair::cast(copyOf(*map, stairId).openObject());
    ASSERT_FALSE(patio.isNull());
    ASSERT_FALSE(stair.isNull());
    EXPECT_NE(patio->ifcData().GlobalId, patioGuid);
    EXPECT_NE(stair->ifcData().GlobalId, stairGuid);
  }
}

// A 20 x 15 m patio around a flat-roofed 12 x 9 m house: its triangles and
// rows as its build first gave them, the paving what the house leaves.
TEST_F(PatioOwnersTest, APatioAroundAHouseGivesItsTrianglesAndRows)
{
  kvnDbBuildingPtr building = addBuilding(rectangle(4, 3, 16, 12, 0.0, false));
  SBuildingParameters p;
  p.setDefaults(m_pDb);
  p.RoofType = Plane;
  building->setParams(p, false);
  building->enableRebuild();
  // The house is rebuilt with its flat roof before the patio is attached and built, since the
  // patio's paving depends on the house's shape.
  building->invalidateBuilding(true, true);
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 20, 15, 0.0));
  patio->attachToOwner(OdDbObjectPtr(building.get()));
  patio->BuildPatio(true);
  int triangles = 0;
  for (int i = 0; i < patio->meshes().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (patio->meshes().getMeshAt(i, mesh) && !mesh.isNull())
      triangles += int(mesh->getFaces().size());
  }
  // The tolerance is below one triangle, so for a whole number only 64 passes.
  EXPECT_NEAR(triangles, 64, 0.64);
  const CBillOfMaterials& bom = patio->getBOMForRead();
  // Asserted, not just expected, because the loop below reads rows 0 to 2.
  ASSERT_EQ(bom.rowCount(), 3);
  // The first value is the paving: 20 x 15 = 300, less the house's 12 x 9 = 108, leaves 192.
  const double rows[] = {192, 5.6, 70};
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(bom.rowAt(i)->value, rows[i], 1e-6 * rows[i]) << "row " << i;
}
