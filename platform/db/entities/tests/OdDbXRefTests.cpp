// External references: attach, what a reference to one shows, loading when
// a drawing is read, cycles, and the two binds.
#include "OdDbEntityTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbSymbolTable.h"
#include "OdDbXRefMan.h"
#include "OdGiRecorder.h"

#include <QDir>
#include <QTemporaryDir>

namespace
{
// Keeps the drawings of a test together in one temporary directory, removed with the fixture, so
// that they can refer to each other by bare file name.
class XRefTest : public EntityDbTest
{
protected:
  // A drawing with one line from (0, 0) to (1, 1) on the layer LEAVES, saved as name.
  QString writeTree(const QString& name)
  {
    // A drawing of its own, apart from the host m_pDb, so the file is all that the two share.
    OdDbDatabasePtr pTree = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    addLayer(pTree, OD_T("LEAVES"));
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setDatabaseDefaults(pTree);
    // The start point stays at the origin, which gives the block extents of one by one unit.
    pLine->setEndPoint(OdGePoint3d(1, 1, 0));
    OdDbBlockTableRecordPtr pSpace = pTree->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    pSpace->appendOdDbEntity(pLine);
    // The layer is given by name, so it must already be in the drawing's layer table; addLayer
    // above saw to that.
    EXPECT_EQ(pLine->setLayer(OD_T("LEAVES")), eOk);
    const QString path = QDir(m_dir.path()).filePath(name);
    pTree->writeFile(OdString::fromQString(path));
    return path;
  }
  // Takes the drawing as an argument because both the tree and the host get layers.
  static OdDbObjectId addLayer(OdDbDatabase* pDb, const OdString& name)
  {
    OdDbLayerTablePtr pTable = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(name);
    return pTable->add(pLayer);
  }
  // The reference is neither scaled nor turned, so what it shows is the block's content moved by
  // the given point.
  OdDbObjectId place(const OdDbObjectId& blockId, const OdGePoint3d& at)
  {
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    pRef->setDatabaseDefaults(m_pDb);
    pRef->setBlockTableRecord(blockId);
    pRef->setPosition(at);
    return append(pRef);
  }
  void saveHost(const QString& name) { m_pDb->writeFile(OdString::fromQString(QDir(m_dir.path()).filePath(name))); }
  // A name the table lacks gives a null id.
  static bool hasLayer(OdDbDatabase* pDb, const OdString& name)
  {
    OdDbSymbolTablePtr pLayers = pDb->getLayerTableId().safeOpenObject();
    return !pLayers->getAt(name).isNull();
  }

  QTemporaryDir m_dir;
};

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a failure the
// extents come back as constructed.
OdGeExtents3d extentsOf(const OdDbObjectId& id)
{
  OdDbEntityPtr pEnt = id.safeOpenObject();
  OdGeExtents3d ext;
  EXPECT_EQ(pEnt->getGeomExtents(ext), eOk);
  return ext;
}
} // namespace

TEST_F(XRefTest, AnAttachedDrawingIsShownAndMeasuredWherePlaced)
{
  writeTree(QStringLiteral("tree.dwg"));
  // The host is saved beside the tree before the attach, so that the bare name tree.dwg can be
  // found from the host's own directory.
  saveHost(QStringLiteral("host.dwg"));
  // Starts as an error, so eOk below proves that attach wrote the result.
  OdResult res = eInvalidInput;
  const OdDbObjectId block = OdDbXRefMan::attach(m_pDb, OD_T("tree.dwg"), OD_T("T"), false, &res);
  ASSERT_FALSE(block.isNull());
  EXPECT_EQ(res, eOk);
  OdDbBlockTableRecordPtr pBlock = block.safeOpenObject();
  EXPECT_TRUE(pBlock->isFromExternalReference());
  EXPECT_TRUE(OdDbXRefMan::isResolved(pBlock));
  // The link runs both ways: from the block to the loaded drawing, and from that drawing back to
  // its host.
  EXPECT_EQ(OdDbXRefMan::hostDatabase(OdDbXRefMan::xrefDatabase(pBlock)), m_pDb.get());
  const OdDbObjectId ref = place(block, OdGePoint3d(10, 0, 0));
  const OdGeExtents3d ext = extentsOf(ref);
  // The line from (0, 0) to (1, 1), moved by (10, 0), reaches from (10, 0) to (11, 1).
  EXPECT_TRUE(ext.minPoint().isEqualTo(OdGePoint3d(10, 0, 0)));
  EXPECT_TRUE(ext.maxPoint().isEqualTo(OdGePoint3d(11, 1, 0)));
  // Draws the reference as well, so that what is shown agrees with what is measured.
  OdGiRecorder recorder;
  recorder.record(OdDbEntityPtr(ref.safeOpenObject()).get());
  EXPECT_TRUE(recorder.currentExtents().maxPoint().isEqualTo(OdGePoint3d(11, 1, 0)));
  // A reference is not taken apart before it is bound.
  OdRxObjectPtrArray pieces;
  EXPECT_EQ(OdDbEntityPtr(ref.safeOpenObject())->explode(pieces), eNotApplicable);
  // The name is taken; a path that names no drawing leaves the block unresolved.
  EXPECT_TRUE(OdDbXRefMan::attach(m_pDb, OD_T("tree.dwg"), OD_T("T"), false, &res).isNull());
  EXPECT_EQ(res, eDuplicateKey);
  const OdDbObjectId lost = OdDbXRefMan::attach(m_pDb, OD_T("nothing.dwg"), OD_T("L"), false, &res);
  // A missing file still gives a block; the failure is told through the result alone.
  ASSERT_FALSE(lost.isNull());
  EXPECT_EQ(res, eFileNotFound);
  EXPECT_FALSE(OdDbXRefMan::isResolved(OdDbBlockTableRecordPtr(lost.safeOpenObject())));
  OdGeExtents3d none;
  // With no drawing behind the block there is nothing to measure, so the call must not answer eOk.
  EXPECT_NE(OdDbEntityPtr(place(lost, OdGePoint3d()).safeOpenObject())->getGeomExtents(none), eOk);
}

TEST_F(XRefTest, AReadDrawingLoadsItsReferencesAndStopsAtACycle)
{
  writeTree(QStringLiteral("tree.dwg"));
  OdDbXRefMan::attach(m_pDb, OD_T("tree.dwg"), OD_T("T"), false);
  // The host refers to itself through a second drawing that refers back.
  OdDbXRefMan::attach(m_pDb, OD_T("back.dwg"), OD_T("B"), false);
  // Saved after both attaches, so the file holds the references T and B. The file back.dwg is not
  // written until the next block; the read below is what has to find it.
  saveHost(QStringLiteral("host.dwg"));
  {
    OdDbDatabasePtr pBack = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    OdDbXRefMan::attach(pBack, OD_T("host.dwg"), OD_T("H"), false);
    pBack->writeFile(OdString::fromQString(QDir(m_dir.path()).filePath(QStringLiteral("back.dwg"))));
  }
  // Reading the host loads T and B, and loading B meets H, which names the host again.
  OdDbDatabasePtr pRead =
      m_runtime->services().readFile(OdString::fromQString(QDir(m_dir.path()).filePath(QStringLiteral("host.dwg"))));
  OdDbSymbolTablePtr pBlocks = pRead->getBlockTableId().safeOpenObject();
  OdDbBlockTableRecordPtr pTree = pBlocks->getAt(OD_T("T")).safeOpenObject();
  EXPECT_TRUE(OdDbXRefMan::isResolved(pTree));
  OdDbBlockTableRecordPtr pBack = pBlocks->getAt(OD_T("B")).safeOpenObject();
  // An ASSERT, because the lines below go on into the drawing loaded for B.
  ASSERT_TRUE(OdDbXRefMan::isResolved(pBack));
  OdDbDatabase* pBackDb = OdDbXRefMan::xrefDatabase(pBack);
  OdDbSymbolTablePtr pBackBlocks = pBackDb->getBlockTableId().safeOpenObject();
  EXPECT_FALSE(OdDbXRefMan::isResolved(OdDbBlockTableRecordPtr(pBackBlocks->getAt(OD_T("H")).safeOpenObject())))
      << "the host is not read again below itself";
}

TEST_F(XRefTest, PlainBindPrefixesTheRecordsAndInsertBindMergesThem)
{
  writeTree(QStringLiteral("tree.dwg"));
  saveHost(QStringLiteral("host.dwg"));
  // The host has a layer of the same name, so the insert bind has a record to merge with and the
  // plain bind one to keep apart from.
  addLayer(m_pDb, OD_T("LEAVES"));
  // Both binds run on the same host, the plain one first, under the block names P and I. The layer
  // checks after the loop see the results of both.
  for (const bool insert : {false, true})
  {
    SCOPED_TRACE(insert ? "insert bind" : "plain bind");
    const OdString name = insert ? OD_T("I") : OD_T("P");
    const OdDbObjectId block = OdDbXRefMan::attach(m_pDb, OD_T("tree.dwg"), name, false);
    const OdDbObjectId ref = place(block, OdGePoint3d(5, 5, 0));
    // Open for write, because bind turns this very block into an ordinary one.
    OdDbBlockTableRecordPtr pBlock = block.safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(OdDbXRefMan::bind(pBlock, insert), eOk);
    EXPECT_FALSE(pBlock->isFromExternalReference());
    EXPECT_FALSE(OdDbXRefMan::isResolved(pBlock));
    ASSERT_EQ(pBlock->numEntities(), 1u);
    OdDbEntityPtr pLine = OdDbEntity::cast(pBlock->newIterator()->entity().get());
    ASSERT_FALSE(pLine.isNull());
    // The line now belongs to the host and no longer to the tree's drawing.
    EXPECT_EQ(pLine->database(), m_pDb.get());
    // The plain bind builds the name from the block name, $0$ and the old layer name: P, $0$ and
    // LEAVES.
    EXPECT_EQ(pLine->layer().toQString(), insert ? QString("LEAVES") : QString("P$0$LEAVES"));
    // The placed reference survives the bind: the corner (1, 1) moved by (5, 5) is still (6, 6).
    EXPECT_TRUE(extentsOf(ref).maxPoint().isEqualTo(OdGePoint3d(6, 6, 0)));
  }
  EXPECT_TRUE(hasLayer(m_pDb, OD_T("P$0$LEAVES")));
  // The merged layer must not leave a prefixed twin behind.
  EXPECT_FALSE(hasLayer(m_pDb, OD_T("I$0$LEAVES")));
}
