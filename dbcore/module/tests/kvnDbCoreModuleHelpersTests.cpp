// The module's static drawing helpers on drawings made here: blocks from
// built-in drawings, reactors in extension dictionaries, application names,
// the UCS normal.
#include "kvnDbCoreModule.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbLine.h"
#include "OdDbRegAppTable.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbXrecord.h"
#include "OdResBuf.h"
#include "OdRxClass.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets an empty target drawing in memory and, on disk, a small source drawing to import
// from.
class ModuleHelpersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    OdDbDatabasePtr source = m_runtime.services().createDatabase(true, OdDb::kMetric);
    OdDbBlockTableRecordPtr ms = source->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // Two lines from the origin, ending at (1,0,0) and (2,0,0); the import test expects to find
    // exactly these two entities in the new block.
    for (int i = 0; i < 2; ++i)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setDatabaseDefaults(source);
      line->setEndPoint(OdGePoint3d(1 + i, 0, 0));
      ms->appendOdDbEntity(line);
    }
    // Model space is closed before the drawing is written.
    ms.release();
    m_drawing = m_dir.filePath("bench.dwg");
    source->writeFile(OdString::fromQString(m_drawing));
  }
  // Counts every record, the model and paper space blocks included, so tests compare it with an
  // earlier count and not with a fixed number.
  int blockCount() const
  {
    OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject();
    int n = 0;
    for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
      ++n;
    return n;
  }
  // Builds the same path as importBlockFromResources does without a settings service. The two must
  // change together: listing a folder that does not exist also gives an empty list, so a differing
  // path would let the checks pass without looking at anything.
  static QStringList leftInTempBlocks()
  {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                         QCoreApplication::applicationName() + QStringLiteral("/tempBlocks");
    return QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  }
  int entitiesIn(const OdDbObjectId& block) const
  {
    OdDbBlockTableRecordPtr record = block.safeOpenObject();
    int n = 0;
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
      ++n;
    return n;
  }

  // Declared first and so destroyed last: the drawing pointer below must go before the runtime
  // that serves it.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  QTemporaryDir m_dir;
  QString m_drawing;
};

TEST_F(ModuleHelpersTest, TheSamePathTwiceGivesOneBlock)
{
  const int before = blockCount();
  const OdDbObjectId first = kvnDbCoreModule::importBlockFromResources(m_pDb, m_drawing, false);
  ASSERT_FALSE(first.isNull());
  OdDbBlockTableRecordPtr record = first.safeOpenObject();
  // The slashes of the path become underscores, so "/tmp/x/bench.dwg" gives
  // "ResBlock__tmp_x_bench.dwg".
  EXPECT_EQ(record->getName().toQString(), QStringLiteral("ResBlock_") + QString(m_drawing).replace('/', '_'));
  record.release();
  EXPECT_EQ(entitiesIn(first), 2);
  // The second call returns from the name look-up, before a temporary folder is made.
  EXPECT_EQ(kvnDbCoreModule::importBlockFromResources(m_pDb, m_drawing, false), first);
  EXPECT_EQ(blockCount(), before + 1);
  EXPECT_TRUE(leftInTempBlocks().isEmpty()) << "the temporary copies are gone";
}

TEST_F(ModuleHelpersTest, ReferencesTwiceGiveTwoBlocksAndHideFramesAndFading)
{
  // Set to 1 beforehand, so that the 0 expected below can come from the import alone.
  m_pDb->setSysVar(OD_T("XCLIPFRAME"), OdResBuf::newRb(OdResBuf::kRtInt16, OdInt16(1)));
  const OdDbObjectId a = kvnDbCoreModule::importBlockFromResources(m_pDb, m_drawing, true);
  const OdDbObjectId b = kvnDbCoreModule::importBlockFromResources(m_pDb, m_drawing, true);
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  EXPECT_NE(a, b);
  OdDbBlockTableRecordPtr ra = a.safeOpenObject(), rb = b.safeOpenObject();
  EXPECT_TRUE(ra->isFromExternalReference());
  // Both names share the path part and differ in the UUID at the end.
  EXPECT_NE(ra->getName(), rb->getName());
  EXPECT_TRUE(ra->getName().toQString().startsWith(QStringLiteral("ResBlock_")));
  for (const OdChar* var : {OD_T("XDWGFADECTL"), OD_T("XCLIPFRAME"), OD_T("IMAGEFRAME")})
    EXPECT_EQ(m_pDb->getSysVar(var)->getInt16(), 0) << OdString(var).toUtf8();
  EXPECT_TRUE(leftInTempBlocks().isEmpty());
}

// The three failures leave at different points: the missing resource at the file copy, the text
// file when it is read as a drawing, and the same text file as a reference when it does not
// resolve and its record is erased.
TEST_F(ModuleHelpersTest, AMissingFileOrOneThatIsNoDrawingAddsNothing)
{
  const QString notDrawing = m_dir.filePath("notes.dwg");
  QFile f(notDrawing);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("this is no drawing");
  f.close();
  const int before = blockCount();
  const QString resourceName = QStringLiteral(":/blocks/missing.dwg");
  EXPECT_TRUE(kvnDbCoreModule::importBlockFromResources(m_pDb, resourceName, false).isNull());
  EXPECT_TRUE(kvnDbCoreModule::importBlockFromResources(m_pDb, notDrawing, false).isNull());
  EXPECT_TRUE(kvnDbCoreModule::importBlockFromResources(m_pDb, notDrawing, true).isNull())
    << "no reference left pointing at a copy that is gone";
  // The record attached for the failed reference is erased, and the table iterator passes over
  // erased records.
  EXPECT_EQ(blockCount(), before);
  EXPECT_TRUE(leftInTempBlocks().isEmpty()) << "no temporary copy is left behind";
  EXPECT_TRUE(kvnDbCoreModule::importBlockFromResources(nullptr, m_drawing, false).isNull());
}

// OdDbXrecord serves as the reactor class because the helper asks for nothing more than a class
// that creates an OdDbObject.
TEST_F(ModuleHelpersTest, AReactorAttachedTwiceIsThereOnce)
{
  OdDbObjectId lineId;
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(m_pDb);
    lineId = ms->appendOdDbEntity(line);
  }
  // The line is opened for read on purpose, which leaves the upgrade to write to the helper. The
  // second round finds both the dictionary entry and the reactor and adds neither.
  for (int i = 0; i < 2; ++i)
    kvnDbCoreModule::createReactorAndAttachToEntity(lineId.safeOpenObject(), OdDbXrecord::desc());
  OdDbEntityPtr line = lineId.safeOpenObject();
  EXPECT_EQ(line->getPersistentReactors().size(), 1u);
  OdDbDictionaryPtr dict = line->extensionDictionary().safeOpenObject();
  EXPECT_EQ(dict->numEntries(), 1u);
  EXPECT_TRUE(dict->has(OdDbXrecord::desc()->name()));
  // The entity's reactor must be the very object in the dictionary, not a second one of the same
  // class.
  EXPECT_TRUE(line->hasPersistentReactor(dict->getAt(OdDbXrecord::desc()->name())));
}

// Counts are compared with the state before, since a new drawing may already have registered
// names.
TEST_F(ModuleHelpersTest, AnApplicationNameRegisteredTwiceIsOneRecord)
{
  auto count = [this] {
    OdDbRegAppTablePtr apps = m_pDb->getRegAppTableId().safeOpenObject();
    int n = 0;
    for (OdDbSymbolTableIteratorPtr it = apps->newIterator(); !it->done(); it->step())
      ++n;
    return n;
  };
  const int before = count();
  kvnDbCoreModule::assureDbAppInitialized(m_pDb, OD_T("KVN_GARDEN"));
  kvnDbCoreModule::assureDbAppInitialized(m_pDb, OD_T("KVN_GARDEN"));
  EXPECT_EQ(count(), before + 1);
  OdDbRegAppTablePtr apps = m_pDb->getRegAppTableId().safeOpenObject();
  EXPECT_TRUE(apps->has(OD_T("KVN_GARDEN")));
  // A null drawing must simply be ignored; the test passes if this call returns.
  kvnDbCoreModule::assureDbAppInitialized(OdDbDatabasePtr(), OD_T("KVN_GARDEN"));
}

// With X along world Y and Y along world Z, the normal is Y x Z, which is world X. That differs
// from the Z axis expected on paper, so the two answers cannot be confused.
TEST_F(ModuleHelpersTest, TheUcsNormalOnPaperIsTheZAxis)
{
  m_pDb->setUCSXDIR(OdGeVector3d::kYAxis);
  m_pDb->setUCSYDIR(OdGeVector3d::kZAxis);
  EXPECT_TRUE(kvnDbCoreModule::ucsNormal(m_pDb).isEqualTo(OdGeVector3d::kXAxis));
  m_pDb->setCurrentLayout(m_pDb->getPaperSpaceId());
  EXPECT_TRUE(kvnDbCoreModule::ucsNormal(m_pDb).isEqualTo(OdGeVector3d::kZAxis));
  // Entering viewport 2 of the layout works in model space again, so the UCS set above counts once
  // more.
  m_pDb->setCVPORT(2);
  EXPECT_TRUE(kvnDbCoreModule::ucsNormal(m_pDb).isEqualTo(OdGeVector3d::kXAxis)) << "a floating viewport";
}

} // namespace
