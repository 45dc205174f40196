/*
 * Tests the list that an owning entity keeps of the objects placed on it: adding, moving,
 * removing, saving, loading, copying between owners and drawings, and recalculating. The link has
 * two sides, the entry in the owner's list and the owner id held by the object, and much of the
 * checking is about what happens when the two disagree. Objects are reached by id and opened for a
 * short scope, so each step sees what the step before it left behind. The test owner counts adds
 * and removes and records the flag of each recalculation, which shows whether an event ran and not
 * just its result. Later tests need no listed objects: they check the curve geometry, which
 * classes count as owners, and the defaults of plain curves.
 */
#include "kvnPlaceObjectsTestFixture.h"

#include "kvnDbBuilding.h"
#include "kvnDbContourLine.h"
#include "kvnDbWall.h"

#include "OdDbIdMapping.h"
#include "OdDbSelectionSet.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Lin.hxx>

// The parent named here matters: as a child of kvnDbConstrainCurve the test owner is one of the
// cases that must be accepted as an owner through descent.
ODRX_DEFINE_MEMBERS_EX(kvnTestPlacedObjectOwner, kvnDbConstrainCurve, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("kvnTestPlacedObjectOwner"), OD_T("kvnTestPlacedObjectOwner"))

namespace {

// Takes an object off its owner's books without telling the owner, then erases it.
void eraseBehindOwnersBack(const OdDbObjectId& id)
{
  // Resetting the link has to come before the erase. With the link still set, the erase could
  // reach the owner and drop the entry, and the tests that need an entry pointing at an erased
  // object would have none.
  kvnDbPlaceObjectOnSurfacePtr object = kvnDbPlaceObjectOnSurface::cast(id.safeOpenObject(OdDb::kForWrite).get());
  object->ResetEntityOwner();
  object->erase(true);
}

// The filer keeps what is written in memory, and reading starts at the current position, so
// callers seek to the start between writing and reading. The database is the one against which ids
// and handles are resolved.
OdSmartPtr<OdDbTaggedFiler> filerOf(OdDbDatabase* pDb, OdDb::FilerType type = OdDb::kCopyFiler)
{
  return OdDbTaggedFiler::create(type, pDb);
}

}


// A drawing with one owner of placed objects, made before each test.
class PlaceObjectOwnerTest : public PlaceObjectsTest
{
protected:
  // The base set-up runs first because newDrawing and addOwner come from it.
  void SetUp() override
  {
    PlaceObjectsTest::SetUp();
    m_drawing = newDrawing();
    m_ownerId = addOwner(m_drawing);
  }
  // Undoes SetUp in reverse: the drawing is let go while what the base class set up still stands.
  void TearDown() override
  {
    m_drawing.release();
    PlaceObjectsTest::TearDown();
  }

  OdDbDatabasePtr m_drawing;
  // Kept as an id and not as an open pointer, so that each statement opens the owner in the mode
  // it needs and closes it again.
  OdDbObjectId m_ownerId;
};

TEST_F(PlaceObjectOwnerTest, AddingTwiceKeepsOneEntryTellsTheOwnerEachTimeAndRefreshesTheEntry)
{
  const OdDbObjectId id = addListed(m_drawing, m_ownerId, OdGePoint3d(2, 1, 0));
  {
    kvnDbPlaceObjectOnSurfacePtr object = placed(id);
    EXPECT_EQ(object->ownerEntityId(), m_ownerId);
    EXPECT_DOUBLE_EQ(object->userDouble(2), 7.0);
  }
  // Moved behind the list's back, then added again: the entry follows.
  {
    kvnDbPlaceObjectOnSurfacePtr object = placed(id);
    // With the link cut, the move that follows cannot refresh the entry by itself. The count of
    // two adds further down, one from addListed and one from the explicit call, confirms this.
    object->ResetEntityOwner();
    object->setInsertPoint(OdGePoint3d(4, 0, 0), OdGeVector3d::kYAxis, false);
  }
  owner(m_ownerId)->addPlacedObject(id);
  kvnTestPlacedObjectOwnerPtr o = owner(m_ownerId, OdDb::kForRead);
  ASSERT_EQ(o->placedObjectCount(), 1);
  EXPECT_EQ(o->adds, 2);
  // The entry started at (2, 1, 0). After the second add its point, normal and distance all come
  // from the object's present state, the distance being 4.0 for a point at x = 4.
  const kvnPlacedObjectRef& entry = o->pom_getObjectRef(0);
  EXPECT_TRUE(entry.insertPoint.isEqualTo(OdGePoint3d(4, 0, 0)));
  EXPECT_TRUE(entry.normal.isEqualTo(OdGeVector3d::kYAxis));
  EXPECT_NEAR(entry.distanceAlongOwner, 4.0, 1e-6);
}

TEST_F(PlaceObjectOwnerTest, AMovedListedObjectRefreshesItsEntrySoARebuildUsesTheNewPlace)
{
  const OdDbObjectId id = addListed(m_drawing, m_ownerId, OdGePoint3d(2, 0, 0));
  // The object is still linked here, so moving it makes the owner take it in again: adds goes from
  // 1 to 2 without a call to addPlacedObject, and the stored distance goes to 6.0.
  placed(id)->setInsertPoint(OdGePoint3d(6, 0, 0), OdGeVector3d::kZAxis, true);
  kvnTestPlacedObjectOwnerPtr o = owner(m_ownerId, OdDb::kForRead);
  EXPECT_EQ(o->adds, 2);
  EXPECT_NEAR(o->pom_getObjectRef(0).distanceAlongOwner, 6.0, 1e-6);
  EXPECT_TRUE(o->pom_getObjectRef(0).insertPoint.isEqualTo(OdGePoint3d(6, 0, 0)));
}

TEST_F(PlaceObjectOwnerTest, RemovingUnlistsAndDetachesAndAnUnknownIdChangesNothing)
{
  const OdDbObjectId listed = addPlaced(m_drawing, OdGePoint3d(1, 0, 0));
  const OdDbObjectId other = addPlaced(m_drawing, OdGePoint3d(3, 0, 0));
  owner(m_ownerId)->addPlacedObject(listed);
  // Sets only the object's side of the link; the owner's list does not learn of it. Removal goes
  // by the list, so the call below fires no event and leaves this link in place.
  placed(other)->SetEntityOwner(m_ownerId);
  owner(m_ownerId)->removePlacedObject(other);
  EXPECT_EQ(owner(m_ownerId, OdDb::kForRead)->placedObjectCount(), 1);
  EXPECT_EQ(owner(m_ownerId, OdDb::kForRead)->removes, 0);
  EXPECT_EQ(placed(other, OdDb::kForRead)->ownerEntityId(), m_ownerId);
  // A null id is ignored as well, which is why removes ends at 1: only the listed object counts.
  owner(m_ownerId)->removePlacedObject(OdDbObjectId());
  owner(m_ownerId)->removePlacedObject(listed);
  EXPECT_EQ(owner(m_ownerId, OdDb::kForRead)->placedObjectCount(), 0);
  EXPECT_EQ(owner(m_ownerId, OdDb::kForRead)->removes, 1);
  EXPECT_FALSE(placed(listed, OdDb::kForRead)->haveOwner());
}

TEST_F(PlaceObjectOwnerTest, IndexLimitsGiveANullIdOrThrowTheNamedError)
{
  const OdDbObjectId id = addListed(m_drawing, m_ownerId, OdGePoint3d(1, 0, 0));
  kvnTestPlacedObjectOwnerPtr o = owner(m_ownerId);
  EXPECT_EQ(o->placedObjectIdAt(0), id);
  // With one entry, 0 is the only valid index. The values tried are one below it, one past the end
  // and one far outside.
  for (int index : {-1, 1, 100})
  {
    SCOPED_TRACE(index);
    EXPECT_TRUE(o->placedObjectIdAt(index).isNull());
    try
    {
      o->pom_getObjectRef(index);
      // ADD_FAILURE records the failure and carries on, so the remaining indexes are still tried.
      ADD_FAILURE() << "no error";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.description(), OdString(OD_T("index out of range pom_getObjectRef")));
    }
    // The pointer to const picks the const overload, which has to refuse the same indexes as the
    // other one.
    const kvnTestPlacedObjectOwner* constOwner = o.get();
    EXPECT_THROW(constOwner->pom_getObjectRef(index), OdError);
  }
}

TEST_F(PlaceObjectOwnerTest, DeadEntriesAreSkippedFoundByIndexAndLeftOutWhenWritten)
{
  const OdDbObjectId live = addPlaced(m_drawing, OdGePoint3d(1, 0, 0));
  // The object to be erased is listed first, so it holds index 0 and the live one index 1.
  // Skipping it therefore means going on to a later entry, not just stopping early.
  const OdDbObjectId dead = addListed(m_drawing, m_ownerId, OdGePoint3d(2, 0, 0));
  owner(m_ownerId)->addPlacedObject(live);
  eraseBehindOwnersBack(dead);
  owner(m_ownerId)->recalcPlacedObjects(false);
  {
    kvnTestPlacedObjectOwnerPtr o = owner(m_ownerId, OdDb::kForRead);
    EXPECT_EQ(o->placedObjectCount(), 2);
    EXPECT_EQ(o->indexOf(dead), 0);
    // Two entries but one recorded flag: the recalculation ran the event for the live object only,
    // while the count and indexOf still see the dead entry.
    EXPECT_EQ(o->recalcs, std::vector<bool>{false});
  }
  OdSmartPtr<OdDbTaggedFiler> f = filerOf(m_drawing);
  owner(m_ownerId, OdDb::kForRead)->dwgOutPlacedObjects(f);
  f->seek(0, OdDb::kSeekFromStart);
  // The record opens with the version and then the number of entries that follow. That number is 1
  // and not placedObjectCount's 2, so a reader never looks for the entry left out.
  EXPECT_EQ(f->rdInt32(), 2);
  EXPECT_EQ(f->rdInt32(), 1);
  // The two reads above moved the position past the header, and dwgInPlacedObjects expects to
  // start at the version.
  f->seek(0, OdDb::kSeekFromStart);
  ASSERT_EQ(owner(m_ownerId)->dwgInPlacedObjects(m_drawing, f), eOk);
  // A fatal failure inside a helper only returns from the helper; the macro makes it end the test
  // too.
  ASSERT_NO_FATAL_FAILURE(expectListsOnly(m_ownerId, live));
}

TEST_F(PlaceObjectOwnerTest, ListRoundTripsAndAnEmptyListWritesVersionTwoAndNoEntries)
{
  OdSmartPtr<OdDbTaggedFiler> empty = filerOf(m_drawing);
  owner(m_ownerId, OdDb::kForRead)->dwgOutPlacedObjects(empty);
  empty->seek(0, OdDb::kSeekFromStart);
  EXPECT_EQ(empty->rdInt32(), 2);
  EXPECT_EQ(empty->rdInt32(), 0);

  const OdDbObjectId a = addPlaced(m_drawing, OdGePoint3d(1, 0, 0));
  const OdDbObjectId b = addPlaced(m_drawing, OdGePoint3d(3, 0, 0), OdGeVector3d::kXAxis);
  owner(m_ownerId)->addPlacedObject(a);
  owner(m_ownerId)->addPlacedObject(b);
  OdSmartPtr<OdDbTaggedFiler> f = filerOf(m_drawing);
  owner(m_ownerId, OdDb::kForRead)->dwgOutPlacedObjects(f);
  f->seek(0, OdDb::kSeekFromStart);
  // Reading into a fresh owner shows that the entries come from the record and not from a list
  // that was already there.
  kvnTestPlacedObjectOwnerPtr other = owner(addOwner(m_drawing));
  ASSERT_EQ(other->dwgInPlacedObjects(m_drawing, f), eOk);
  ASSERT_EQ(other->placedObjectCount(), 2);
  const kvnPlacedObjectRef& second = other->pom_getObjectRef(1);
  EXPECT_EQ(second.object.objectId(), b);
  EXPECT_NEAR(second.distanceAlongOwner, 3.0, 1e-6);
  EXPECT_TRUE(second.normal.isEqualTo(OdGeVector3d::kXAxis));
  EXPECT_TRUE(second.insertPoint.isEqualTo(OdGePoint3d(3, 0, 0)));
}

TEST_F(PlaceObjectOwnerTest, AnOldOneHandleListDropsMissingObjectsAndTakesTheDistanceFromTheObject)
{
  const OdDbObjectId kept = addPlaced(m_drawing, OdGePoint3d(2, 3, 0), OdGeVector3d::kYAxis);
  // The value 4.5 differs from the object's x of 2, so the distance checked at the end can only
  // have come from this stored number and not from measuring the insert point again.
  placed(kept)->setUserDouble(2, 4.5);
  const OdDbObjectId erased = addPlaced(m_drawing, OdGePoint3d(5, 0, 0));
  placed(erased)->erase(true);
  OdSmartPtr<OdDbTaggedFiler> f = filerOf(m_drawing);
  // Version 1 holds a count and then one handle for each object, with no distance, normal or
  // point. Of the three handles one resolves to a live object, one to nothing and one to an erased
  // object, so a single entry remains.
  f->wrInt32(1);
  f->wrInt32(3);
  f->wrDbHandle(kept.getHandle());
  f->wrDbHandle(OdDbHandle(0xFFFFF));
  f->wrDbHandle(erased.getHandle());
  f->seek(0, OdDb::kSeekFromStart);
  ASSERT_EQ(owner(m_ownerId)->dwgInPlacedObjects(m_drawing, f), eOk);
  kvnTestPlacedObjectOwnerPtr o = owner(m_ownerId, OdDb::kForRead);
  ASSERT_EQ(o->placedObjectCount(), 1);
  EXPECT_EQ(o->placedObjectIdAt(0), kept);
  EXPECT_DOUBLE_EQ(o->pom_getObjectRef(0).distanceAlongOwner, 4.5);
  EXPECT_TRUE(o->pom_getObjectRef(0).insertPoint.isEqualTo(OdGePoint3d(2, 3, 0)));
  EXPECT_TRUE(o->pom_getObjectRef(0).normal.isEqualTo(OdGeVector3d::kYAxis));
}

TEST_F(PlaceObjectOwnerTest, NewerShortAndOverlongListsAreRefusedAndTheListKept)
{
  const OdDbObjectId id = addListed(m_drawing, m_ownerId, OdGePoint3d(1, 0, 0));
  struct Case
  {
    const char* name;
    std::function<void(OdDbDwgFiler*)> write;
  };
  // Each record has one thing wrong with it. The newer version, for instance, comes with a count
  // of 0, so nothing but the version number can be the reason for refusing it.
  const Case cases[] = {
    {"newer version", [](OdDbDwgFiler* f) { f->wrInt32(3); f->wrInt32(0); }},
    {"negative count", [](OdDbDwgFiler* f) { f->wrInt32(2); f->wrInt32(-1); }},
    {"count beyond the record", [](OdDbDwgFiler* f) { f->wrInt32(2); f->wrInt32(1000000); }},
    {"one entry fewer than counted", [id](OdDbDwgFiler* f) {
       // The count says two, but one whole entry follows: a 16-bit number, the distance, the
       // object id, the normal and the insert point, in that order. The first entry reads well, so
       // the list may be replaced only once the last one has been read.
       f->wrInt32(2); f->wrInt32(2); f->wrInt16(1); f->wrDouble(1.0); f->wrSoftPointerId(id);
       f->wrVector3d(OdGeVector3d::kZAxis); f->wrPoint3d(OdGePoint3d::kOrigin); }},
    {"entry of other kinds", [](OdDbDwgFiler* f) {
       // Here the data does not run out at once; it is of the wrong kind. An entry starts with a
       // 16-bit number, and the filer holds a double in that place.
       f->wrInt32(2); f->wrInt32(1); f->wrDouble(1.0); f->wrDouble(1.0); f->wrDouble(1.0);
       f->wrDouble(1.0); f->wrDouble(1.0); f->wrDouble(1.0); f->wrDouble(1.0); f->wrDouble(1.0); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = filerOf(m_drawing);
    c.write(f);
    f->seek(0, OdDb::kSeekFromStart);
    EXPECT_NE(owner(m_ownerId)->dwgInPlacedObjects(m_drawing, f), eOk);
    // The owner is shared by all the cases, so each one relies on the list having survived the one
    // before. The assertion stops the loop at the first case that changes it.
    ASSERT_NO_FATAL_FAILURE(expectListsOnly(m_ownerId, id));
  }
}

TEST_F(PlaceObjectOwnerTest, OwnerMovesLinkedObjectsOnceAndLeavesUnlinkedAndSelectedOnes)
{
  const OdDbObjectId linked = addPlaced(m_drawing, OdGePoint3d(1, 0, 0));
  const OdDbObjectId unlinked = addPlaced(m_drawing, OdGePoint3d(2, 0, 0));
  const OdDbObjectId selected = addPlaced(m_drawing, OdGePoint3d(3, 0, 0));
  {
    kvnDbPlaceObjectOnSurfacePtr o = placed(unlinked);
    // Apart from its position, this call is all that sets the object apart from the linked one,
    // and it is what keeps it at (2, 0, 0) when the owner moves.
    o->setParams(OdGeScale3d(1, 1, 1), OdString(), true, false, true, 0, 0, 0, true);
  }
  for (const OdDbObjectId& id : {linked, unlinked, selected})
    owner(m_ownerId)->addPlacedObject(id);
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(m_drawing);
  set->append(selected);
  // The transform looks at the drawing's working selection set and passes over objects found
  // there, so the set must be in place before the call.
  m_console->setWorkingSelectionSet(m_drawing, set);
  const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(0, 10, 0));
  EXPECT_EQ(owner(m_ownerId)->transformPlacedObjects(move), eOk);
  // An empty set replaces the one above, so the selection lasts no longer than the call being
  // tested.
  m_console->setWorkingSelectionSet(m_drawing, OdDbSelectionSet::createObject(m_drawing));
  EXPECT_TRUE(insertOf(linked).isEqualTo(OdGePoint3d(1, 10, 0)));
  EXPECT_TRUE(insertOf(unlinked).isEqualTo(OdGePoint3d(2, 0, 0)));
  EXPECT_TRUE(insertOf(selected).isEqualTo(OdGePoint3d(3, 0, 0)));
  kvnDbPlaceObjectOnSurfacePtr moved = placed(linked, OdDb::kForRead);
  // The mark that the owner is moving the object must be gone afterwards, or later moves of the
  // object would still be taken for the owner's.
  EXPECT_FALSE(moved->isOwnerTransforming());
  // The insert point and the block's own transform have to move together; both end at (1, 10, 0),
  // which also shows that the translation was applied once and not twice.
  EXPECT_TRUE(moved->blockTransform().getCsOrigin().isEqualTo(OdGePoint3d(1, 10, 0)));
  // The owner-driven move tells nobody: the owner heard only the three adds.
  EXPECT_EQ(owner(m_ownerId, OdDb::kForRead)->adds, 3);
}

TEST_F(PlaceObjectOwnerTest, RecalcRunsTheOwnersEventWithTheRepositionFlag)
{
  const OdDbObjectId id = addListed(m_drawing, m_ownerId, OdGePoint3d(1, 0, 0));
  placed(id)->setUserDouble(3, 2.0);
  // With false the event runs and is recorded, but the object stays at z = 0. The same call with
  // true lifts it to 7.0, so the flag decides whether the object is placed anew.
  owner(m_ownerId)->recalcPlacedObjects(false);
  EXPECT_DOUBLE_EQ(insertOf(id).z, 0.0);
  owner(m_ownerId)->recalcPlacedObjects(true);
  EXPECT_DOUBLE_EQ(insertOf(id).z, 7.0);
  EXPECT_EQ(owner(m_ownerId, OdDb::kForRead)->recalcs, (std::vector<bool>{false, true}));
}

TEST_F(PlaceObjectOwnerTest, DeepCopyReplacesEachObjectByAnOwnedCopyAndStopsAtTheFirstFailure)
{
  const OdDbObjectId a = addPlaced(m_drawing, OdGePoint3d(1, 0, 0));
  const OdDbObjectId b = addPlaced(m_drawing, OdGePoint3d(2, 0, 0));
  const OdDbObjectId c = addPlaced(m_drawing, OdGePoint3d(3, 0, 0));
  for (const OdDbObjectId& id : {a, b, c})
    owner(m_ownerId)->addPlacedObject(id);
  const OdDbObjectId copyOwner = addOwner(m_drawing);
  // The copies go into the list of the owner being called, in place of the originals, while their
  // link names copyOwner. The list is thus changed in place, and its old ids have to be kept
  // beforehand if they are needed.
  ASSERT_TRUE(owner(m_ownerId)->deepCopyPlacedObjects(copyOwner));
  {
    kvnTestPlacedObjectOwnerPtr o = owner(m_ownerId, OdDb::kForRead);
    for (int i = 0; i < 3; ++i)
    {
      const OdDbObjectId copy = o->placedObjectIdAt(i);
      EXPECT_NE(copy, (i == 0 ? a : i == 1 ? b : c));
      // Two kinds of owner are checked: ownerEntityId is the entity the object is placed on,
      // ownerId the block that contains it in the database.
      EXPECT_EQ(placed(copy, OdDb::kForRead)->ownerEntityId(), copyOwner);
      EXPECT_EQ(placed(copy, OdDb::kForRead)->ownerId(), m_drawing->getModelSpaceId());
    }
  }
  // The second entry's object is gone: the first is copied again, then the copy stops.
  const OdDbObjectId firstCopy = owner(m_ownerId, OdDb::kForRead)->placedObjectIdAt(0);
  const OdDbObjectId secondCopy = owner(m_ownerId, OdDb::kForRead)->placedObjectIdAt(1);
  const OdDbObjectId thirdCopy = owner(m_ownerId, OdDb::kForRead)->placedObjectIdAt(2);
  eraseBehindOwnersBack(secondCopy);
  // There is no rollback. Entry 0 already holds a new copy when entry 1 fails, and entries 1 and 2
  // keep their ids, so a false result can leave a list that is partly replaced.
  EXPECT_FALSE(owner(m_ownerId)->deepCopyPlacedObjects(copyOwner));
  kvnTestPlacedObjectOwnerPtr o = owner(m_ownerId, OdDb::kForRead);
  EXPECT_NE(o->placedObjectIdAt(0), firstCopy);
  EXPECT_EQ(o->placedObjectIdAt(1), secondCopy);
  EXPECT_EQ(o->placedObjectIdAt(2), thirdCopy);
}

TEST_F(PlaceObjectsTest, WblockCloneIntoAnotherDrawingClonesEachObjectIntoTheOwnersBlock)
{
  OdDbDatabasePtr source = newDrawing();
  const OdDbObjectId ownerId = addOwner(source);
  const OdDbObjectId a = addPlaced(source, OdGePoint3d(1, 0, 0));
  const OdDbObjectId b = addPlaced(source, OdGePoint3d(2, 0, 0));
  owner(ownerId)->addPlacedObject(a);
  owner(ownerId)->addPlacedObject(b);
  OdDbDatabasePtr dest = newDrawing();
  // The owner's clone, read back through the clone filer, still lists the sources.
  OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
  // The mapping records which source object became which clone, and has to know both drawings and
  // the cloning context before anything is cloned with it.
  mapping->setOrigDb(source);
  mapping->setDestDb(dest);
  mapping->setDeepCloneContext(OdDb::kDcWblkObjects);
  kvnTestPlacedObjectOwnerPtr clone = kvnTestPlacedObjectOwner::createObject();
  const OdDbObjectId cloneId = modelSpace(dest)->appendOdDbEntity(clone);
  {
    // The filer type tells the writer and the reader that a clone is under way. The ids come
    // through as those of the source drawing, to be translated later by wblockClonePlacedObjects.
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kWblockCloneFiler, source);
    owner(ownerId, OdDb::kForRead)->dwgOutPlacedObjects(f);
    f->seek(0, OdDb::kSeekFromStart);
    ASSERT_EQ(clone->dwgInPlacedObjects(dest, f), eOk);
  }
  // One object went along already.
  OdDbObjectId bClone;
  {
    // Cloning b by hand enters the pair b and bClone in the mapping. The owner's pass must then
    // find that pair and list bClone, not make a second copy.
    OdDbObjectPtr copied = placed(b, OdDb::kForRead)->wblockClone(*mapping, modelSpace(dest), false);
    bClone = copied->objectId();
  }
  clone->wblockClonePlacedObjects(*mapping, false);
  ASSERT_EQ(clone->placedObjectCount(), 2);
  const OdDbObjectId aClone = clone->placedObjectIdAt(0);
  EXPECT_EQ(clone->placedObjectIdAt(1), bClone);
  ASSERT_TRUE(aClone.isValid());
  EXPECT_EQ(aClone.database(), dest.get());
  kvnDbPlaceObjectOnSurfacePtr aObject = placed(aClone, OdDb::kForRead);
  EXPECT_EQ(aObject->ownerId(), dest->getModelSpaceId());
  // Ownership is checked from both ends: the clone names the model space as its owner, and the
  // model space lists the clone.
  EXPECT_TRUE(modelSpace(dest)->entityIds().contains(aClone));
  (void)cloneId;
}

TEST(PlaceObjectManagerGeometry, ProjectionOnTheOwnerCurveGivesParameterHorizontalDistanceAndHeight)
{
  // The curve runs along x from 0 to 10 at z = 1, so a parameter equals an x value and heights are
  // measured from 1.
  Handle(Geom_Curve) line = new Geom_TrimmedCurve(new Geom_Line(gp_Pnt(0, 0, 1), gp_Dir(1, 0, 0)), 0.0, 10.0);
  struct Case
  {
    gp_Pnt point;
    double parameter, distance, height;
  };
  // Distance is taken in plan and has no sign, height has one. For (4, -1, 5) the distance is 1
  // and the height 5 - 1 = 4. For (13, 4, 2) the nearest point is the end (10, 0, 1), giving a
  // distance of sqrt(3² + 4²) = 5 and a height of 1.
  const Case cases[] = {
    {gp_Pnt(3, 2, 1), 3.0, 2.0, 0.0},
    {gp_Pnt(4, -1, 5), 4.0, 1.0, 4.0},
    {gp_Pnt(7, 0, -1), 7.0, 0.0, -2.0},
    // Beyond an end: the nearer end.
    {gp_Pnt(13, 4, 2), 10.0, 5.0, 1.0},
    {gp_Pnt(-2, 0, 1), 0.0, 2.0, 0.0},
  };
  for (const Case& c : cases)
  {
    // Starting from -1, a value no case expects for all three, makes an output that was never
    // written show up.
    double u = -1, d = -1, h = -1;
    ASSERT_TRUE(kvnPlaceObjectManager::projectOnOwnerCurve(line, c.point, u, d, h));
    EXPECT_NEAR(u, c.parameter, 1e-9);
    EXPECT_NEAR(d, c.distance, 1e-9);
    EXPECT_NEAR(h, c.height, 1e-9);
  }
  double u = -1, d = -1, h = -1;
  // Without a curve the call reports false but still sets the parameter and the distance to 0, so
  // a caller does not go on with old values.
  EXPECT_FALSE(kvnPlaceObjectManager::projectOnOwnerCurve(Handle(Geom_Curve)(), gp_Pnt(0, 0, 0), u, d, h));
  EXPECT_EQ(u, 0.0);
  EXPECT_EQ(d, 0.0);
}

TEST(PlaceObjectManagerGeometry, SideDirectionTurnsTheTangentLeftOrRight)
{
  Handle(Geom_Curve) line = new Geom_TrimmedCurve(new Geom_Line(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 0.0, 10.0);
  struct Case
  {
    bool right;
    gp_Vec expected;
  };
  // The tangent is (1, 0, 0). A quarter turn to the left, seen from above, gives (0, 1, 0) and to
  // the right (0, -1, 0); the length stays 1.
  for (const Case& c : {Case{false, gp_Vec(0, 1, 0)}, Case{true, gp_Vec(0, -1, 0)}})
  {
    gp_Pnt p;
    gp_Vec v;
    kvnPlaceObjectManager::sideDirectionAt(line, 2.0, p, c.right, v);
    EXPECT_NEAR(p.X(), 2.0, 1e-12);
    EXPECT_NEAR((v - c.expected).Magnitude(), 0.0, 1e-12) << c.right;
  }
}

TEST_F(PlaceObjectsTest, OwnersAreTheOwningClassesAndWhatDerivesFromThem)
{
  OdDbDatabasePtr pDb = newDrawing();
  struct Case
  {
    OdDbEntityPtr entity;
    bool owner;
  };
  // A placed object is not itself an owner, and a null pointer gives false without being followed.
  const Case cases[] = {
    {OdDbEntityPtr(kvnDbBuilding::createObject()), true},
    {OdDbEntityPtr(kvnDbWall::createObject()), true},
    {OdDbEntityPtr(kvnDbConstrainCurve::createObject()), true},
    {OdDbEntityPtr(kvnDbContourLine::createObject()), true},
    {OdDbEntityPtr(kvnTestPlacedObjectOwner::createObject()), true},
    {OdDbEntityPtr(kvnDbPlaceObjectOnSurface::createObject()), false},
    {OdDbEntityPtr(kvnDbBorder::createObject()), false},
    {OdDbEntityPtr(), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isPlacedObjectOwner(c.entity), c.owner) << (c.entity.isNull() ? "null" : c.entity->isA()->name().toQString().toStdString());
}

TEST_F(PlaceObjectsTest, CurvesWithoutACarriedWallNameThemselvesAsOwnerAndIgnoreTheEvents)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 2, 3));
  for (OdDbEntityPtr curve : {OdDbEntityPtr(kvnDbConstrainCurve::createObject()),
                              OdDbEntityPtr(kvnDbContourLine::createObject())})
  {
    kvnPlaceObjectManager* manager = placeObjectManagerOf(curve.get());
    ASSERT_NE(manager, nullptr);
    // An entity has no object id until it is in a database. Without this step both sides of the
    // comparison below would be null and would prove nothing.
    modelSpace(pDb)->appendOdDbEntity(curve);
    // The wall a curve carries is never in the drawing: the owner is the curve.
    EXPECT_EQ(manager->pom_getOwnerObjectId(), curve->objectId());
    EXPECT_FALSE(manager->pom_OwnerImpHoles());
    kvnDbPlaceObjectOnSurfacePtr object = placed(id);
    // Preset to a value that must survive: pom_GetElevationFromParent is to leave its output
    // alone, just as setting 9.0 is to leave userDouble(3) at 0. The same object serves both
    // curves, so the first round must not change it.
    double elevation = 4.0;
    manager->pom_EventAddObject(object);
    manager->pom_EventRecalcObject(object, true);
    manager->pom_SetElevationFromParent(object, 9.0);
    manager->pom_GetElevationFromParent(object, elevation);
    manager->pom_EventRemoveObject(object);
    EXPECT_DOUBLE_EQ(elevation, 4.0);
    EXPECT_DOUBLE_EQ(object->userDouble(3), 0.0);
    OdGePoint3d out;
    manager->pom_ConstrainCoordinates(2.0, OdGePoint3d(1, 2, 3), out);
    EXPECT_TRUE(out.isEqualTo(OdGePoint3d(1, 2, 3)));
    OdGePoint3d p;
    double d = 0;
    OdGeVector3d n;
    try
    {
      manager->pom_GetPosFromSavedParams(object, p, d, n);
      ADD_FAILURE() << "no error";
    }
    catch (const OdError& e)
    {
      // Unlike the events, which do nothing, asking for a saved position is an error, since there
      // is no point the curve could give back.
      EXPECT_EQ(e.code(), eNotImplementedYet);
    }
  }
}

TEST_F(PlaceObjectOwnerTest, RecalcCommandWorksOnlyFromACommandStringAndEndsQuietlyOnBadReferences)
{
  const OdDbObjectId id = addListed(m_drawing, m_ownerId, OdGePoint3d(1, 0, 0));
  // Typed alone it asks nothing and does nothing.
  m_console->executeCommand(QStringLiteral("RecalcEntityPlaceObjects"));
  EXPECT_TRUE(owner(m_ownerId, OdDb::kForRead)->recalcs.empty());
  // With the reference in the same string the command runs the recalculation with the reposition
  // flag set, hence the single true.
  m_console->executeCommand(QStringLiteral("RecalcEntityPlaceObjects ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(m_ownerId));
  EXPECT_EQ(owner(m_ownerId, OdDb::kForRead)->recalcs, std::vector<bool>{true});
  // A reference of nothing, or of an object that owns no placed objects; a
  // word that is no reference is said.
  m_console->clearHistory();
  // This word has the form of a reference but leads to no object, so the command ends without a
  // message. The word export does not have that form, and only then is the user told.
  m_console->executeCommand(QStringLiteral("RecalcEntityPlaceObjects nothing_kvnDbWall_FFFFF"));
  EXPECT_TRUE(m_console->history().filter(QStringLiteral("names no object")).isEmpty());
  m_console->executeCommand(QStringLiteral("RecalcEntityPlaceObjects export"));
  EXPECT_TRUE(m_console->history().contains(
    QStringLiteral("\"export\" names no object of the drawing: an object's reference is asked for.")))
    << m_console->history().join(QLatin1Char('\n')).toStdString();
  // The reference is valid but names the placed object and not its owner. The recorded flags stay
  // at the one from the earlier run, so the command does not go on from the object to its owner.
  m_console->executeCommand(QStringLiteral("RecalcEntityPlaceObjects ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(id));
  EXPECT_EQ(owner(m_ownerId, OdDb::kForRead)->recalcs, std::vector<bool>{true});
}
