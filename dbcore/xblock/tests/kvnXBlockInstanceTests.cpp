// The instances of a block's representations: found or attached on first
// request, shared by equal paths and by blocks of one drawing, shown one at a time.
#include "kvnXBlockTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "OdDbXRefMan.h"
#include "OdDbSubentPath.h"

namespace {

// Checks how a block gets the instances of its representations and how it gives them away. Tests
// write small drawings with drawingAt, set their paths on blocks from newBlock and request
// instances, which the block then owns; sub-entities and explodes work from these. Object ids tell
// a shared instance from a new one, while block table records tell whether two instances show the
// same attached drawing.
class InstanceTest : public XBlockTest
{
protected:
  void SetUp() override
  {
    XBlockTest::SetUp();
    // Gives the host a file in m_dir, next to the drawings of the tests, so that a reference can
    // be stored relative to its folder.
    m_pDb->writeFile(OdString::fromQString(m_dir.filePath(QStringLiteral("host.dwg"))));
  }
  // A drawing with one line, saved at the path.
  QString drawingAt(const QString& name)
  {
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(10, 5, 0));
    space->appendOdDbEntity(line);
    const QString path = m_dir.filePath(name);
    drawing->writeFile(OdString::fromQString(path));
    return path;
  }
  kvnDbXBlockPtr newBlock(const OdString& name)
  {
    kvnDbXBlockPtr block = kvnDbXBlock::createObject();
    // Added to the model space at once, so the block has the object id that the owner checks
    // compare with.
    addToModelSpace(block);
    block->setName(name);
    return block;
  }
  // A block with a plan drawing and a model drawing ("tree.dwg", "model.dwg").
  kvnDbXBlockPtr oakWithPlanAndModel()
  {
    // Both files are written before their paths are set. No instance is made here; each test
    // decides when that happens.
    const QString tree = drawingAt(QStringLiteral("tree.dwg"));
    const QString model = drawingAt(QStringLiteral("model.dwg"));
    kvnDbXBlockPtr block = newBlock(OD_T("Oak"));
    block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(tree), OdString());
    block->setStoredSubObjectPath(kvnDbXBlock::kCAD3D, OdString::fromQString(model), OdString());
    return block;
  }
  // Counts the attached drawings: layouts and the placeholder blocks of engine assets are no
  // external references and are passed over.
  int externalReferences() const
  {
    int count = 0;
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      if (OdDbBlockTableRecordPtr(it->getRecord())->isFromExternalReference())
        ++count;
    return count;
  }
};

} // namespace

// There are two levels of sharing: equal paths within a block share one instance, while two blocks
// have an instance each but refer to one record of the drawing.
TEST_F(InstanceTest, BlocksOfOneDrawingShareItsReferenceAndEqualPathsShareOneInstance)
{
  const QString tree = drawingAt(QStringLiteral("tree.dwg"));
  kvnDbXBlockPtr oak = newBlock(OD_T("Oak")), elm = newBlock(OD_T("Elm"));
  oak->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(tree), OdString());
  elm->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(tree), OdString());
  // The second argument allows the fallback to the plan and the third shows the instance. With
  // both false the call gets the instance and leaves what is shown alone.
  OdDbBlockReferencePtr first = oak->getInstanceForRepresentation(kvnDbXBlock::kCAD2D, false, false);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first->ownerId(), oak->objectId());
  OdDbBlockTableRecordPtr record = first->blockTableRecord().safeOpenObject();
  EXPECT_TRUE(record->isFromExternalReference());
  EXPECT_TRUE(OdDbXRefMan::isResolved(record));
  // Named from the folder of the drawing that holds it, which may move with its project.
  const QString hostFile = record->database()->getFilename().toQString();
  const QString stored = record->pathName().toQString();
  // Canonical paths make the stored relative path and the full one comparable. A stored path that
  // led to no file would give an empty string and fail here.
  EXPECT_EQ(QFileInfo(hostFile.isEmpty() ? stored : QFileInfo(hostFile).dir().filePath(stored)).canonicalFilePath(),
            QFileInfo(tree).canonicalFilePath());
  // Without a file name the host has no folder to start from, and then the full path is expected.
  EXPECT_EQ(QDir::isRelativePath(stored), !hostFile.isEmpty()) << stored.toStdString();
  // All five paths are equal: one instance serves them.
  for (int r = 1; r < kvnDbXBlock::kRepresentations; ++r)
    EXPECT_EQ(oak->getInstanceForRepresentation(kvnDbXBlock::RepresentationType(r), false, false)->objectId(),
              first->objectId());
  // Only the plan's path was set for this block, so its kCAD3D request is served from the plan's
  // drawing.
  OdDbBlockReferencePtr other = elm->getInstanceForRepresentation(kvnDbXBlock::kCAD3D, false, false);
  ASSERT_FALSE(other.isNull());
  EXPECT_NE(other->objectId(), first->objectId());
  EXPECT_EQ(other->blockTableRecord(), first->blockTableRecord());
  EXPECT_EQ(externalReferences(), 1);
}

// Showing one instance hides the other, and the fallback to the plan happens when the caller
// allows it.
TEST_F(InstanceTest, OneInstanceIsShownAndAMissingDrawingFallsBackToThePlan)
{
  const QString plan = drawingAt(QStringLiteral("plan.dwg")), model = drawingAt(QStringLiteral("model.dwg"));
  kvnDbXBlockPtr block = newBlock(OD_T("Bench"));
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(plan), OdString());
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD3D, OdString::fromQString(model), OdString());
  OdDbBlockReferencePtr planned = block->getInstanceForRepresentation(kvnDbXBlock::kCAD2D, false, false);
  OdDbBlockReferencePtr modelled = block->getInstanceForRepresentation(kvnDbXBlock::kCAD3D, false, false);
  ASSERT_FALSE(planned.isNull());
  ASSERT_FALSE(modelled.isNull());
  // kRender3D has no path of its own here. The checks below expect the model to become visible and
  // the plan to be hidden, so the model's drawing goes before the plan's for it.
  block->getInstanceForRepresentation(kvnDbXBlock::kRender3D, true, true);
  EXPECT_EQ(block->lastRepresentation(), kvnDbXBlock::kRender3D);
  EXPECT_EQ(OdDbEntityPtr(modelled->objectId().safeOpenObject())->visibility(), OdDb::kVisible);
  EXPECT_EQ(OdDbEntityPtr(planned->objectId().safeOpenObject())->visibility(), OdDb::kInvisible);
  // A drawing that is gone: the plan's instance with fallback, none without.
  block->setStoredSubObjectPath(kvnDbXBlock::kNavigation3D, OdString::fromQString(m_dir.filePath("gone.dwg")),
                                OdString());
  // gone.dwg was never written; a file that cannot be found gives null and no exception.
  EXPECT_TRUE(block->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, false, false).isNull());
  OdDbBlockReferencePtr fallen = block->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, true, false);
  ASSERT_FALSE(fallen.isNull());
  EXPECT_EQ(fallen->objectId(), planned->objectId());
  // The five representations run from 0 to 4, so 5 is the first value out of range. That throws,
  // unlike a missing drawing.
  EXPECT_THROW(block->getInstanceForRepresentation(kvnDbXBlock::RepresentationType(5), false, false), OdError);
}

// Such a path names no drawing file, so the instance refers to an ordinary empty block that keeps
// the path in its comments.
TEST_F(InstanceTest, AnEngineAssetGetsOneEmptyPlaceholderBlock)
{
  kvnDbXBlockPtr block = newBlock(OD_T("Deer"));
  block->setStoredSubObjectPath(kvnDbXBlock::kNavigation3D, OD_T("Pak:/Game/Animals/Deer"), OdString());
  OdDbBlockReferencePtr instance = block->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, false, false);
  ASSERT_FALSE(instance.isNull());
  OdDbBlockTableRecordPtr placeholder = instance->blockTableRecord().safeOpenObject();
  EXPECT_FALSE(placeholder->isFromExternalReference());
  EXPECT_EQ(placeholder->comments(), OdString(OD_T("Pak:/Game/Animals/Deer")));
  EXPECT_EQ(placeholder->numEntities(), 0u);
  // Asking for the same path again gives the same record, so repeated requests do not pile up
  // placeholders.
  EXPECT_EQ(kvnOdDbXBlocksManager::attachRepresentationXRef(m_pDb, OD_T("Pak:/Game/Animals/Deer")),
            placeholder->objectId());
}

TEST_F(InstanceTest, SubEntitiesAndExplodesGoThroughTheInstances)
{
  kvnDbXBlockPtr block = oakWithPlanAndModel();
  // With undefined units no conversion is added, and the picked reference has to carry exactly the
  // 2.0 set next.
  block->setUnitForRepr(kvnDbXBlock::kCAD3D, OdDb::kUnitsUndefined);
  block->setScaleForRepr(kvnDbXBlock::kCAD3D, 2.0);
  OdDbObjectIdArray ids;
  ids.append(block->objectId());
  // Sub-entities only read: the instances are made first.
  EXPECT_TRUE(block->subentPtr(OdDbFullSubentPath(ids, OdDbSubentId(OdDb::kClassSubentType, 3))).isNull());
  // From here on both instances exist, and the same pick that gave null above gives a reference.
  ASSERT_TRUE(block->makeInstances());

  // Index 3 is the CAD3D representation, under its scale; another type gives nothing.
  OdDbEntityPtr sub = block->subentPtr(OdDbFullSubentPath(ids, OdDbSubentId(OdDb::kClassSubentType, 3)));
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(sub.get());
  ASSERT_FALSE(reference.isNull());
  OdDbBlockReferencePtr modelled = block->getInstanceForRepresentation(kvnDbXBlock::kCAD3D, false, false);
  EXPECT_EQ(reference->blockTableRecord(), modelled->blockTableRecord());
  EXPECT_TRUE(reference->objectId().isNull()) << "in no drawing";
  // The scale is in the transform of the picked reference itself, so a caller need not apply it
  // again.
  EXPECT_NEAR(reference->blockTransform().scale(), 2.0, 1e-9);
  EXPECT_TRUE(block->subentPtr(OdDbFullSubentPath(ids, OdDbSubentId(OdDb::kEdgeSubentType, 3))).isNull());
  // Index 0: the last representation drawn.
  block->getInstanceForRepresentation(kvnDbXBlock::kCAD2D, true, true);
  reference = OdDbBlockReference::cast(block->subentPtr(OdDbFullSubentPath(ids, OdDbSubentId(OdDb::kClassSubentType, 0))).get());
  ASSERT_FALSE(reference.isNull());
  EXPECT_EQ(reference->blockTableRecord(),
            block->getInstanceForRepresentation(kvnDbXBlock::kCAD2D, false, false)->blockTableRecord());

  // Explode: each distinct instance once, the instances themselves.
  OdRxObjectPtrArray parts;
  ASSERT_EQ(block->explode(parts), eOk);
  ASSERT_EQ(parts.size(), 2u);
  // The ids are equal, so explode gives the block's own instance and no copy, the plan's first.
  EXPECT_EQ(OdDbBlockReference::cast(parts[0].get())->objectId(),
            block->getInstanceForRepresentation(kvnDbXBlock::kCAD2D, false, false)->objectId());

  OdDbBlockTableRecordPtr target = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // A null target is reported by the error code. The array still holds the block's id from above.
  EXPECT_EQ(block->explodeRepresentationToBlock(kvnDbXBlock::kCAD3D, nullptr, &ids), eNullPtr);
  kvnDbXBlockPtr empty = newBlock(OD_T("Empty"));
  EXPECT_EQ(empty->explodeRepresentationToBlock(kvnDbXBlock::kRender3D, target, &ids), eOk);
  // The one entry is the block's own id, put in for the sub-entity paths. A block without a
  // drawing counts as success.
  EXPECT_EQ(ids.size(), 1u) << "no instance, nothing appended";
  // Back to reading, so that the explode has to open the record for write itself, which the last
  // check looks at.
  target->downgradeOpen();
  ASSERT_EQ(block->explodeRepresentationToBlock(kvnDbXBlock::kCAD3D, target, &ids), eOk);
  ASSERT_EQ(ids.size(), 2u);
  // The new id is at index 1, behind the block's own. It differs from the instance's, so the block
  // keeps what it had.
  EXPECT_NE(ids[1], modelled->objectId()) << "a copy";
  EXPECT_TRUE(target->isWriteEnabled()) << "opened for write when it was not";
}

// Unlike the explode of one representation, this moves the instances into the record with their
// ids, and the block is left without them.
TEST_F(InstanceTest, ExplodingIntoABlockHandsTheInstancesThemselvesOver)
{
  kvnDbXBlockPtr block = oakWithPlanAndModel();
  // Just the ids are kept. The pointers end with their lines, so the test does not hold the
  // instances open when they change owner.
  const OdDbObjectId plan = block->getInstanceForRepresentation(kvnDbXBlock::kCAD2D, false, false)->objectId();
  const OdDbObjectId modelled = block->getInstanceForRepresentation(kvnDbXBlock::kCAD3D, false, false)->objectId();

  OdDbBlockTableRecordPtr target = OdDbBlockTableRecord::createObject();
  target->setName(OD_T("Exploded"));
  OdDbBlockTablePtr(m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(target);
  // explodeToBlock gets the record open for reading and has to upgrade it, as checked below.
  target->downgradeOpen();
  OdDbObjectIdArray ids;
  // Both refusals come before the real call, which still finds the two instances in place: a null
  // argument moves nothing.
  EXPECT_EQ(block->explodeToBlock(target, nullptr), eNullPtr);
  EXPECT_EQ(block->explodeToBlock(nullptr, &ids), eNullPtr);
  ASSERT_EQ(block->explodeToBlock(target, &ids), eOk);
  // The five representations share two drawings: two instances, each once, with their ids.
  ASSERT_EQ(ids.size(), 2u);
  // The order follows the representations, the plan before the model.
  EXPECT_EQ(ids[0], plan);
  EXPECT_EQ(ids[1], modelled);
  EXPECT_TRUE(target->isWriteEnabled());
  // The record was empty before, so its contents must be these ids in the same order.
  EXPECT_EQ(target->entityIds(), ids);
  for (const OdDbObjectId& id : ids)
    EXPECT_EQ(id.safeOpenObject()->ownerId(), target->objectId());
  // The block lets go of them: a new request makes a new instance, the handed one stays the record's.
  OdDbBlockReferencePtr renewed = block->getInstanceForRepresentation(kvnDbXBlock::kCAD2D, false, false);
  ASSERT_FALSE(renewed.isNull());
  EXPECT_NE(renewed->objectId(), plan);
  // Making the new instance must not take the old one back from the record.
  EXPECT_EQ(plan.safeOpenObject()->ownerId(), target->objectId());

  // A block without a drawing hands over nothing.
  kvnDbXBlockPtr empty = newBlock(OD_T("Empty"));
  // A fresh array, since ids still holds the two instances of the first block.
  OdDbObjectIdArray none;
  EXPECT_EQ(empty->explodeToBlock(target, &none), eOk);
  EXPECT_TRUE(none.isEmpty());
}
