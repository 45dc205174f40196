// The instances of a block's representations: found or attached on first
// request, shared by equal paths and by blocks of one drawing, shown one at a time.
#include "kvnXBlockTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "OdDbXRefMan.h"

namespace {

class InstanceTest : public XBlockTest
{
protected:
  void SetUp() override
  {
    XBlockTest::SetUp();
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
    addToModelSpace(block);
    block->setName(name);
    return block;
  }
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

TEST_F(InstanceTest, BlocksOfOneDrawingShareItsReferenceAndEqualPathsShareOneInstance)
{
  const QString tree = drawingAt(QStringLiteral("tree.dwg"));
  kvnDbXBlockPtr oak = newBlock(OD_T("Oak")), elm = newBlock(OD_T("Elm"));
  oak->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(tree), OdString());
  elm->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(tree), OdString());
  OdDbBlockReferencePtr first = oak->getInstanceForRepresentation(kvnDbXBlock::kCAD2D, false, false);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first->ownerId(), oak->objectId());
  OdDbBlockTableRecordPtr record = first->blockTableRecord().safeOpenObject();
  EXPECT_TRUE(record->isFromExternalReference());
  EXPECT_TRUE(OdDbXRefMan::isResolved(record));
  EXPECT_EQ(QFileInfo(record->pathName().toQString()).canonicalFilePath(), QFileInfo(tree).canonicalFilePath());
  // All five paths are equal: one instance serves them.
  for (int r = 1; r < kvnDbXBlock::kRepresentations; ++r)
    EXPECT_EQ(oak->getInstanceForRepresentation(kvnDbXBlock::RepresentationType(r), false, false)->objectId(),
              first->objectId());
  OdDbBlockReferencePtr other = elm->getInstanceForRepresentation(kvnDbXBlock::kCAD3D, false, false);
  ASSERT_FALSE(other.isNull());
  EXPECT_NE(other->objectId(), first->objectId());
  EXPECT_EQ(other->blockTableRecord(), first->blockTableRecord());
  EXPECT_EQ(externalReferences(), 1);
}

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
  block->getInstanceForRepresentation(kvnDbXBlock::kRender3D, true, true);
  EXPECT_EQ(block->lastRepresentation(), kvnDbXBlock::kRender3D);
  EXPECT_EQ(OdDbEntityPtr(modelled->objectId().safeOpenObject())->visibility(), OdDb::kVisible);
  EXPECT_EQ(OdDbEntityPtr(planned->objectId().safeOpenObject())->visibility(), OdDb::kInvisible);
  // A drawing that is gone: the plan's instance with fallback, none without.
  block->setStoredSubObjectPath(kvnDbXBlock::kNavigation3D, OdString::fromQString(m_dir.filePath("gone.dwg")),
                                OdString());
  EXPECT_TRUE(block->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, false, false).isNull());
  OdDbBlockReferencePtr fallen = block->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, true, false);
  ASSERT_FALSE(fallen.isNull());
  EXPECT_EQ(fallen->objectId(), planned->objectId());
  EXPECT_THROW(block->getInstanceForRepresentation(kvnDbXBlock::RepresentationType(5), false, false), OdError);
}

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
  EXPECT_EQ(kvnOdDbXBlocksManager::attachRepresentationXRef(m_pDb, OD_T("Pak:/Game/Animals/Deer")),
            placeholder->objectId());
}
