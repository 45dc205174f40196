// A block drawn and measured through the instance of the representation it
// shows, under the representation's scale, without changing the drawing.
#include "kvnXBlockTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "OdDbSubentPath.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGiRecorder.h"

#include <QCoreApplication>
#include <QSet>

namespace {

// Checks that drawing, measuring and picking a block work from instances that exist already and
// leave the database unmodified, and that instances survive saving and reopening. A test typically
// puts a block into the model space of m_pDb, gives it drawings written by drawingAt, gets the
// instances from makeInstances or the Qt event queue, and compares recorded extents with the
// line's end point times the scale. saveHost comes before a stretch that must only read, so that
// isModified afterwards tells what that stretch did.
class DrawTest : public XBlockTest
{
protected:
  void SetUp() override
  {
    XBlockTest::SetUp();
    m_host = m_dir.filePath(QStringLiteral("host.dwg"));
    // The host gets its file name before a test attaches anything, in the same folder as the
    // drawings from drawingAt.
    saveHost();
  }
  // Saving clears the drawing's modified state.
  void saveHost() { m_pDb->writeFile(OdString::fromQString(m_host)); }
  // A representation drawing with one line from the origin to end, saved.
  QString drawingAt(const QString& name, const OdGePoint3d& end)
  {
    // Created with the default contents, so that there is a model space to open on the next line.
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    // The start point stays at the origin, so the extents run from (0, 0, 0) to end as long as no
    // coordinate of end is negative.
    line->setEndPoint(end);
    space->appendOdDbEntity(line);
    const QString path = m_dir.filePath(name);
    drawing->writeFile(OdString::fromQString(path));
    return path;
  }
  // Counts all records of the block table, layouts included, so the tests compare two counts and
  // expect no fixed number. Without an argument it counts in m_pDb; a drawing read from disk is
  // passed in.
  int blockRecords(OdDbDatabase* pDb = nullptr) const
  {
    int count = 0;
    OdDbBlockTablePtr table = (pDb ? pDb : m_pDb.get())->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      ++count;
    return count;
  }
  QString m_host;
};

} // namespace

// Takes one block through its states in order: no path, a path but no instance, an instance made
// by the event queue, and a refused move.
TEST_F(DrawTest, TheShownDrawingIsDrawnAndMeasuredUnderTheScale)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  addToModelSpace(block);
  block->setName(OD_T("Tree"));
  // Undefined units bring no conversion into the result, so the 2.0 set next is the whole factor.
  block->setUnitForRepr(kvnDbXBlock::kCAD2D, OdDb::kUnitsUndefined);
  block->setScaleForRepr(kvnDbXBlock::kCAD2D, 2.0);

  OdGeExtents3d extents;
  EXPECT_EQ(block->getGeomExtents(extents), eNullExtents) << "nothing to show yet";

  // Only the plan drawing is there: every representation falls back to it.
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D,
                                OdString::fromQString(drawingAt(QStringLiteral("tree.dwg"), OdGePoint3d(10, 5, 0))),
                                OdString());
  // Naming the block and setting its path modified the drawing. Without this save the isModified
  // check below could not tell whether drawing the block did it.
  saveHost();
  // Taken before the first draw, as the base of both checks: the same count while drawing, one
  // more once the queued call has attached tree.dwg.
  const int records = blockRecords();
  // Drawing and measuring find no instance yet: they show nothing, change
  // nothing and ask for the instance after the regeneration.
  EXPECT_FALSE(odgiRecordDrawable(block, nullptr).extents().isValidExtents());
  EXPECT_EQ(block->getGeomExtents(extents), eNullExtents);
  EXPECT_FALSE(m_pDb->isModified()) << "drawing changes nothing";
  EXPECT_EQ(blockRecords(), records) << "nothing attached while drawing";
  // existingInstance looks without attaching, so the check does not itself make the instance that
  // the queued call is to make.
  EXPECT_TRUE(block->existingInstance(kvnDbXBlock::kCAD2D).isNull());

  // The request left by the draw waits in the Qt event queue, and nothing else in the test runs
  // that queue.
  QCoreApplication::processEvents();
  ASSERT_FALSE(block->existingInstance(kvnDbXBlock::kCAD2D).isNull()) << "made by the queued call";
  EXPECT_EQ(blockRecords(), records + 1);
  ASSERT_EQ(block->getGeomExtents(extents), eOk);
  // The line's end (10, 5, 0) times 2.0. Its start is the origin, which scaling leaves in place.
  EXPECT_EQ(extents.maxPoint(), OdGePoint3d(20, 10, 0));
  EXPECT_EQ(extents.minPoint(), OdGePoint3d(0, 0, 0));

  // Attaching the drawing modified the host again, so it is saved again before the next draw that
  // must only read.
  saveHost();
  const OdGiRecordedGeometry drawn = odgiRecordDrawable(block, nullptr);
  EXPECT_TRUE(drawn.extents().isValidExtents());
  EXPECT_NEAR(drawn.extents().maxPoint().x, 20.0, 1e-9);
  EXPECT_NEAR(drawn.extents().maxPoint().y, 10.0, 1e-9);
  EXPECT_FALSE(m_pDb->isModified()) << "drawing changes nothing";
  // This draw found its instance, so it had no reason to leave a request behind.
  EXPECT_EQ(kvnOdDbXBlocksManager::makeRequestedInstances(), 0) << "nothing more asked for";

  // The move is refused, and the extents asked for next prove that nothing was applied: a moved
  // block would end at (21, 10, 0).
  EXPECT_EQ(block->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))), eNotApplicable);
  ASSERT_EQ(block->getGeomExtents(extents), eOk);
  EXPECT_EQ(extents.maxPoint(), OdGePoint3d(20, 10, 0));
}

// The plan and the model have drawings of their own, so a pick that mixes them up gives the wrong
// block table record.
TEST_F(DrawTest, DrawingAndSubEntitiesOfThePlanAndTheModelOnlyRead)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  addToModelSpace(block);
  block->setName(OD_T("Bench"));
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D,
                                OdString::fromQString(drawingAt(QStringLiteral("plan.dwg"), OdGePoint3d(4, 1, 0))),
                                OdString());
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD3D,
                                OdString::fromQString(drawingAt(QStringLiteral("model.dwg"), OdGePoint3d(4, 1, 3))),
                                OdString());
  // The instances as a load or a path change leaves them.
  ASSERT_TRUE(block->makeInstances());
  // The result tells whether anything had to be made, so a second call with both instances in
  // place answers false.
  EXPECT_FALSE(block->makeInstances()) << "made once";
  // Showing a representation can change visibility and the last representation. Both are noted
  // here and compared after the rounds, since drawing and picking must leave them alone.
  const OdDb::Visibility planShown = block->existingInstance(kvnDbXBlock::kCAD2D)->visibility();
  const OdDb::Visibility modelShown = block->existingInstance(kvnDbXBlock::kCAD3D)->visibility();
  const OdInt32 last = block->lastRepresentation();
  OdDbObjectIdArray path;
  // The path holds just the block's id; the index of the sub-entity chooses the representation.
  path.append(block->objectId());
  saveHost();

  // The plan drawn, the model and the plan picked, again and again.
  for (int round = 0; round < 3; ++round)
  {
    const OdGiRecordedGeometry drawn = odgiRecordDrawable(block, nullptr);
    ASSERT_TRUE(drawn.extents().isValidExtents());
    // Unit and scale are left at their defaults here, so the factor is asked of the block and not
    // written as a number.
    EXPECT_NEAR(drawn.extents().maxPoint().x, 4.0 * block->getScaleForRepr(kvnDbXBlock::kCAD2D, true), 1e-9);
    // Index 3 is the model, 1 the plan, and 0 the last representation, which is the plan here. The
    // model is picked first: if that pick changed the last representation, the pick of 0 after it
    // would give the wrong record.
    for (const int index : {3, 1, 0})
    {
      SCOPED_TRACE(index);
      OdDbBlockReferencePtr sub = OdDbBlockReference::cast(
        block->subentPtr(OdDbFullSubentPath(path, OdDbSubentId(OdDb::kClassSubentType, index))).get());
      ASSERT_FALSE(sub.isNull());
      // The picked reference is a separate object and not the instance, so the two are compared by
      // the block table record they refer to.
      EXPECT_EQ(sub->blockTableRecord(),
                block->existingInstance(index == 3 ? kvnDbXBlock::kCAD3D : kvnDbXBlock::kCAD2D)->blockTableRecord());
    }
    EXPECT_FALSE(m_pDb->isModified());
    EXPECT_EQ(kvnOdDbXBlocksManager::makeRequestedInstances(), 0);
  }
  EXPECT_EQ(block->existingInstance(kvnDbXBlock::kCAD2D)->visibility(), planShown);
  EXPECT_EQ(block->existingInstance(kvnDbXBlock::kCAD3D)->visibility(), modelShown);
  EXPECT_EQ(block->lastRepresentation(), last);
}

// Reads the saved host into a second database, where the instance from the file has to be drawn at
// once and at its old size.
TEST_F(DrawTest, AnOpenedDrawingShowsItsBlocksThroughTheFiledInstances)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  const OdDbObjectId id = addToModelSpace(block);
  block->setName(OD_T("Tree"));
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D,
                                OdString::fromQString(drawingAt(QStringLiteral("tree.dwg"), OdGePoint3d(10, 5, 0))),
                                OdString());
  ASSERT_TRUE(block->makeInstances());
  const OdGeExtents3d before = odgiRecordDrawable(block, nullptr).extents();
  ASSERT_TRUE(before.isValidExtents());
  // The block is let go before saving; from here on it is found by its handle.
  block.release();
  saveHost();

  OdDbDatabasePtr opened = m_runtime->services().readFile(OdString::fromQString(m_host));
  // An object id belongs to one database, while the handle is filed with the object, so the handle
  // finds the same block in the opened drawing.
  kvnDbXBlockPtr read = kvnDbXBlock::cast(opened->getOdDbObjectId(id.getHandle()).openObject().get());
  ASSERT_FALSE(read.isNull());
  // The record of tree.dwg comes with the file and is counted here already, so any increase would
  // be a second attachment.
  const int records = blockRecords(opened);
  const OdGeExtents3d after = odgiRecordDrawable(read, nullptr).extents();
  ASSERT_TRUE(after.isValidExtents()) << "the filed instance is drawn at once";
  EXPECT_EQ(after.maxPoint(), before.maxPoint());
  EXPECT_FALSE(opened->isModified());
  // Work that the first draw may have queued gets its chance to run before extents and records are
  // compared again.
  QCoreApplication::processEvents();
  EXPECT_EQ(odgiRecordDrawable(read, nullptr).extents().maxPoint(), before.maxPoint());
  EXPECT_EQ(blockRecords(opened), records) << "the attached drawing is found again, not attached twice";
}

// Three representations use two drawings, so two instances are expected. Opening and saving twice
// brings out a reference that is lost, doubled or made anew on the way.
TEST_F(DrawTest, EachOpeningFindsTheFiledInstancesAgain)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  const OdDbObjectId id = addToModelSpace(block);
  block->setName(OD_T("Tree"));
  const OdString plan = OdString::fromQString(drawingAt(QStringLiteral("plan.dwg"), OdGePoint3d(10, 5, 0)));
  const OdString model = OdString::fromQString(drawingAt(QStringLiteral("model.dwg"), OdGePoint3d(4, 4, 4)));
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, plan, OdString());
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD3D, model, OdString());
  block->setStoredSubObjectPath(kvnDbXBlock::kRender3D, model, OdString());
  ASSERT_TRUE(block->makeInstances());
  const OdDbObjectId planInstance = block->existingInstance(kvnDbXBlock::kCAD2D)->objectId();
  // Taken through kRender3D but compared with the kCAD3D instance after each opening, which also
  // shows that the equal paths still share one.
  const OdDbObjectId modelInstance = block->existingInstance(kvnDbXBlock::kRender3D)->objectId();
  const OdGeExtents3d before = odgiRecordDrawable(block, nullptr).extents();
  ASSERT_TRUE(before.isValidExtents());
  block.release();
  saveHost();

  // The references the block owns in a drawing, by handle.
  const auto instancesIn = [&](OdDbDatabase* pDb) {
    QSet<OdUInt64> handles;
    const OdDbObjectId owner = pDb->getOdDbObjectId(id.getHandle());
    // handseed is the next handle the drawing will give out, so this looks at each handle in use.
    // A value without an object gives a null pointer and is passed over.
    for (OdUInt64 h = 1; h < OdUInt64(pDb->handseed()); ++h)
    {
      OdDbBlockReferencePtr ref = OdDbBlockReference::cast(pDb->getOdDbObjectId(OdDbHandle(h)).openObject().get());
      if (!ref.isNull() && ref->ownerId() == owner)
        handles.insert(h);
    }
    return handles;
  };
  const QSet<OdUInt64> filed{OdUInt64(planInstance.getHandle()), OdUInt64(modelInstance.getHandle())};
  // Tries the count on the host first: the block owns these two references and no others before
  // any reopening.
  ASSERT_EQ(instancesIn(m_pDb), filed);
  for (int opening = 0; opening < 2; ++opening)
  {
    SCOPED_TRACE(opening);
    OdDbDatabasePtr opened = m_runtime->services().readFile(OdString::fromQString(m_host));
    kvnDbXBlockPtr read = kvnDbXBlock::cast(opened->getOdDbObjectId(id.getHandle()).openObject().get());
    ASSERT_FALSE(read.isNull());
    // Drawn before the event queue runs, so the extents can come just from an instance that was in
    // the file.
    const OdGeExtents3d shown = odgiRecordDrawable(read, nullptr).extents();
    EXPECT_TRUE(shown.isValidExtents()) << "the first draw shows the filed instance";
    EXPECT_EQ(shown.maxPoint(), before.maxPoint());
    QCoreApplication::processEvents();
    EXPECT_FALSE(read->makeInstances()) << "every representation has its instance";
    EXPECT_EQ(read->existingInstance(kvnDbXBlock::kCAD3D)->objectId().getHandle(), modelInstance.getHandle());
    EXPECT_FALSE(opened->isModified());
    EXPECT_EQ(instancesIn(opened), filed);
    read.release();
    // Overwrites host.dwg, so the second round reads what the first one saved.
    opened->writeFile(OdString::fromQString(m_host));
  }
}

// The filed id still leads to a living reference, but one with another owner. The block has to
// pass it over, make an instance of its own and leave the other where it is.
TEST_F(DrawTest, AFiledIdThatIsNoInstanceOfTheBlockIsMadeAgain)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  const OdDbObjectId id = addToModelSpace(block);
  block->setName(OD_T("Tree"));
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D,
                                OdString::fromQString(drawingAt(QStringLiteral("plan.dwg"), OdGePoint3d(10, 5, 0))),
                                OdString());
  ASSERT_TRUE(block->makeInstances());
  const OdDbObjectId first = block->existingInstance(kvnDbXBlock::kCAD2D)->objectId();
  block.release();
  // The instance goes over to the model space: the block no longer owns it.
  OdDbObjectIdArray moved;
  moved.append(first);
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // The reference keeps its id and handle in the new owner, so only the owner tells that it is
    // no longer the block's instance.
    ASSERT_EQ(ms->assumeOwnershipOf(moved), eOk);
  }
  saveHost();
  OdDbDatabasePtr opened = m_runtime->services().readFile(OdString::fromQString(m_host));
  kvnDbXBlockPtr read = kvnDbXBlock::cast(opened->getOdDbObjectId(id.getHandle()).openObject().get());
  ASSERT_FALSE(read.isNull());
  // Null, although an object with the filed handle is in the drawing.
  EXPECT_TRUE(read->existingInstance(kvnDbXBlock::kCAD2D).isNull());
  ASSERT_TRUE(read->makeInstances());
  OdDbBlockReferencePtr made = read->existingInstance(kvnDbXBlock::kCAD2D);
  ASSERT_FALSE(made.isNull());
  EXPECT_NE(made->objectId().getHandle(), first.getHandle());
  EXPECT_EQ(made->ownerId(), read->objectId());
  OdDbEntityPtr kept = opened->getOdDbObjectId(first.getHandle()).openObject();
  ASSERT_FALSE(kept.isNull());
  EXPECT_EQ(kept->ownerId(), opened->getModelSpaceId()) << "the model space keeps its reference";
}

// Needs neither a path nor an instance. An edge sub-entity is no error either, but it gives no
// markers.
TEST_F(DrawTest, ARepresentationPathHasTheSixMarkers)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  addToModelSpace(block);
  OdDbObjectIdArray ids;
  ids.append(block->objectId());
  OdGsMarkerArray markers;
  ASSERT_EQ(block->getGsMarkersAtSubentPath(OdDbFullSubentPath(ids, OdDbSubentId(OdDb::kClassSubentType, 1)), markers), eOk);
  ASSERT_EQ(markers.size(), 6u);
  EXPECT_EQ(markers[5], 5);
  // Emptied by hand, so the check below does not depend on whether the call clears the array.
  markers.clear();
  ASSERT_EQ(block->getGsMarkersAtSubentPath(OdDbFullSubentPath(ids, OdDbSubentId(OdDb::kEdgeSubentType, 1)), markers), eOk);
  EXPECT_TRUE(markers.isEmpty());
}

// A block whose drawings are in metres, in a millimetre drawing: what the
// export writes of it (its representation exploded into a block, the
// instances handed over) is the size the block draws, a thousand times its
// drawing's numbers.
TEST_F(DrawTest, InAMillimetreDrawingTheExplodedRepresentationsAreTheSizeTheBlockDraws)
{
  // Metres in a millimetre drawing give the factor 1000, so the line's end (2, 1, 0) is drawn at
  // (2000, 1000, 0).
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  addToModelSpace(block);
  block->setName(OD_T("Bench"));
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D,
                                OdString::fromQString(drawingAt(QStringLiteral("bench.dwg"), OdGePoint3d(2, 1, 0))),
                                OdString());
  // All representations get the same unit, so the factor is the same whichever of them is drawn.
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
    block->setUnitForRepr(kvnDbXBlock::RepresentationType(r), OdDb::kUnitsMeters);
  ASSERT_TRUE(block->makeInstances());
  saveHost();
  const OdGeExtents3d drawn = odgiRecordDrawable(block, nullptr).extents();
  ASSERT_TRUE(drawn.isValidExtents());
  EXPECT_NEAR(drawn.maxPoint().x, 2000.0, 1e-6);
  EXPECT_NEAR(drawn.maxPoint().y, 1000.0, 1e-6);

  // Records the part by itself, without the block, so it sees the scale the part carries. A part
  // that had lost the factor would measure 2 by 1.
  const auto expectDrawnSize = [&](const OdDbObjectId& id) {
    OdDbEntityPtr part = id.safeOpenObject();
    const OdGeExtents3d extents = odgiRecordDrawable(part, nullptr).extents();
    ASSERT_TRUE(extents.isValidExtents());
    EXPECT_TRUE(extents.minPoint().isEqualTo(drawn.minPoint(), OdGeTol(1e-6)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(drawn.maxPoint(), OdGeTol(1e-6)))
      << extents.maxPoint().x << " " << extents.maxPoint().y;
  };
  OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr exported = OdDbBlockTableRecord::createObject();
  exported->setName(OD_T("Exported"));
  table->add(exported);
  OdDbObjectIdArray ids;
  // This puts a copy into the record and the block keeps its instance. It has to come before
  // explodeToBlock, which takes the instance away.
  ASSERT_EQ(block->explodeRepresentationToBlock(kvnDbXBlock::kCAD2D, exported, &ids), eOk);
  ASSERT_EQ(ids.size(), 1u);
  {
    SCOPED_TRACE("the representation exploded");
    expectDrawnSize(ids[0]);
  }
  OdDbBlockTableRecordPtr handed = OdDbBlockTableRecord::createObject();
  handed->setName(OD_T("Handed"));
  table->add(handed);
  // The id of the copy is still in the array; left there, ids[0] would not be the instance handed
  // over.
  ids.clear();
  ASSERT_EQ(block->explodeToBlock(handed, &ids), eOk);
  // One instance, since the representations without a path fall back to the plan's drawing and
  // share it.
  ASSERT_EQ(ids.size(), 1u);
  {
    SCOPED_TRACE("the instance handed over");
    expectDrawnSize(ids[0]);
  }
}
