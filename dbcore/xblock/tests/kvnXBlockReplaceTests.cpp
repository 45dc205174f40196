// replaceXBlocksByRepresentation: every container's xBlock replaced by its
// CAD2D content in one transaction.
#include "kvnXBlockTestFixture.h"

#include "kvnOdDbXBlocksManager.h"
#include "kvnXBlockReplace.h"

#include "OdDbRefusingReactor.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdRxClass.h"

#include <QFile>

namespace {

// The containers of a test stand in m_pDb, while each drawing is a database of its own, written to
// a file that the xBlock refers to only by path. A test compares contents() before and after the
// call: the class name of a container's single entity tells whether the xBlock or its replacement
// stands there.
class XBlockReplaceTest : public XBlockTest
{
protected:
  // A container whose xBlock's CAD2D drawing is the file.
  OdDbObjectId container(const char* name, const QString& drawing)
  {
    // Both ids are filled by the call. The container's id is the one handed back, because the
    // container stays while the entity in it is exchanged.
    OdDbObjectId blockId, containerId;
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::newBlockInContainer(m_pDb, blockId, containerId);
    block->setName(OdString::fromQString(QString::fromLatin1(name)));
    block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(drawing), OdString());
    return containerId;
  }
  QString drawing(const char* name)
  {
    OdDbDatabasePtr content = m_runtime->services().createDatabase(true, OdDb::kMetric);
    content->setINSUNITS(OdDb::kUnitsMeters);
    OdDbBlockTableRecordPtr space = content->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(content);
    line->setEndPoint(OdGePoint3d(1, 0, 0));
    space->appendOdDbEntity(line);
    // The model space was opened for write; it is let go before the database is written out.
    space.release();
    const QString path = m_dir.filePath(QString::fromLatin1(name));
    content->writeFile(OdString::fromQString(path));
    return path;
  }
  // The classes of the block's entities, in order.
  QStringList contents(const OdDbObjectId& blockId) const
  {
    QStringList names;
    OdDbBlockTableRecordPtr block = blockId.safeOpenObject();
    // The default open mode is enough here, since the entities are only looked at.
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
      names << it->objectId().safeOpenObject()->isA()->name().toQString();
    return names;
  }
};

} // namespace

TEST_F(XBlockReplaceTest, EveryXBlockBecomesItsRepresentationsContent)
{
  m_pDb->writeFile(OdString::fromQString(m_dir.filePath("site.dwg")));
  const OdDbObjectId a = container("A", drawing("a.dwg")), b = container("B", drawing("b.dwg"));
  ASSERT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').size(), 2);
  EXPECT_EQ(contents(a), QStringList{"kvnDbXBlock"});
  EXPECT_TRUE(replaceXBlocks(m_pDb, kvnDbXBlock::kCAD2D));
  EXPECT_EQ(contents(a), QStringList{"OdDbBlockReference"});
  EXPECT_EQ(contents(b), QStringList{"OdDbBlockReference"});
  // A transaction left open by either outcome would show up as a count above zero.
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
  EXPECT_FALSE(replaceXBlocks(nullptr, kvnDbXBlock::kCAD2D));
}

TEST_F(XBlockReplaceTest, AFailureInALaterBlockLeavesTheEarlierOneAsItWas)
{
  const OdDbObjectId a = container("A", drawing("a.dwg")), b = container("B", drawing("b.dwg"));
  // The id is taken while B still holds its xBlock; the same id serves to attach the reactor and
  // to take it off again.
  const OdDbObjectId refused = kvnOdDbXBlocksManager::getxBlockFromTableRecord(b)->objectId();
  OdDbRefusingReactor reactor;
  // The temporary pointer closes the xBlock at the end of the statement, so the test itself
  // doesn't hold it open during the replacement.
  OdDbObjectPtr(refused.safeOpenObject())->addReactor(&reactor);
  EXPECT_FALSE(replaceXBlocks(m_pDb, kvnDbXBlock::kCAD2D));
  // Without this check a refusal at the first block would also give false and leave both
  // containers unchanged, and the test would prove nothing about undoing.
  EXPECT_FALSE(reactor.armed) << "the second block was reached";
  EXPECT_EQ(contents(a), QStringList{"kvnDbXBlock"}) << "the first block's replacement was undone";
  EXPECT_EQ(contents(b), QStringList{"kvnDbXBlock"});
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
  // The reactor lives on this function's stack, so it has to come off before the function ends,
  // and before the second run, which is to succeed.
  OdDbObjectPtr(refused.safeOpenObject())->removeReactor(&reactor);
  EXPECT_TRUE(replaceXBlocks(m_pDb, kvnDbXBlock::kCAD2D)) << "nothing half-done stands in the way";
  EXPECT_EQ(contents(a), QStringList{"OdDbBlockReference"});
}
