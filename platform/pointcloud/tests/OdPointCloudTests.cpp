// The point-cloud stand-in: attachments by reference through the module,
// their filing (file, undo, copy, wblock), the shared definition, the
// marker's extents and transforms, and what is refused.
#include "OdDbPointCloud.h"
#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdGeExtents3d.h"
#include "OdRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace
{
// Gives each test its own runtime, loaded module, empty drawing and temporary folder with one scan
// file. The folder goes away with the fixture, so paths must not outlive a test.
class PointCloudTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The order matters: the linker and services come from the runtime, and the classes exist once
    // the module is loaded, which the check of desc() confirms before any entity is made.
    m_runtime.reset(new OdDbRuntimeScope);
    m_module = odrxDynamicLinker()->loadModule(OD_T("AcDbPointCloudObj"), false);
    ASSERT_FALSE(m_module.isNull());
    ASSERT_NE(OdDbPointCloudEx::desc(), nullptr);
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_scan = scanFile("site.rcs");
  }
  void TearDown() override
  {
    // Undone in reverse: the drawing goes first because its objects belong to the module's
    // classes, then the fixture's own hold on the module, then the module, and the runtime last.
    m_pDb.release();
    m_module.release();
    odrxDynamicLinker()->unloadModule(OD_T("AcDbPointCloudObj"));
    m_runtime.reset();
  }
  OdString scanFile(const char* name)
  {
    const QString path = QDir(m_dir.path()).filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is arbitrary, since attaching asks just whether the path names a regular file.
    file.write("scan");
    return OdString::fromQString(path);
  }
  OdResult attach(const OdString& path, OdDbObjectId& id, double scale = 1.0,
                  const OdGePoint3d& at = OdGePoint3d::kOrigin)
  {
    // Follows the sequence a program uses: create the entity, give it the drawing's defaults, then
    // let the creation function link and append it.
    OdDbPointCloudExPtr pCloud = OdDbPointCloudEx::createObject();
    pCloud->setDatabaseDefaults(m_pDb);
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdResult res = oddbCreatePointCloudExEntity(pSpace, pCloud, path, at, scale, 0.0, OdGeVector3d::kZAxis);
    // Read after a failure as well: an entity that was not appended has a null id, and the refusal
    // cases rely on that.
    id = pCloud->objectId();
    return res;
  }
  OdDbPointCloudExPtr cloud(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
  {
    // The pointer returned keeps the entity open for as long as it lives. Used as a temporary, it
    // closes the entity at the end of the statement.
    return OdDbPointCloudEx::cast(id.safeOpenObject(mode).get());
  }
  OdUInt32 definitions(OdDbDatabase* pDb) const
  {
    // Passing false keeps the count from creating the dictionary it is counting; a drawing without
    // one has 0 definitions.
    OdDbDictionaryPtr pDict = OdDbDictionary::cast(OdDbPointCloudDef::dictionaryId(pDb, false).openObject().get());
    return pDict.isNull() ? 0u : pDict->numEntries();
  }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdRxModulePtr m_module;
  OdDbDatabasePtr m_pDb;
  QTemporaryDir m_dir;
  OdString m_scan;
};
} // namespace

// Three attachments of two files must leave two definitions. Refused calls must then leave the
// number of entities and of definitions as they were.
TEST_F(PointCloudTest, AttachmentsOfOneFileShareTheirDefinitionAndWhatIsRefusedAddsNothing)
{
  OdDbObjectId first, second, other;
  ASSERT_EQ(attach(m_scan, first), eOk);
  ASSERT_EQ(attach(m_scan, second, 2.0, OdGePoint3d(10, 0, 0)), eOk);
  ASSERT_EQ(attach(scanFile("other.rcs"), other), eOk);
  EXPECT_EQ(cloud(first)->pointCloudDefId(), cloud(second)->pointCloudDefId());
  EXPECT_NE(cloud(first)->pointCloudDefId(), cloud(other)->pointCloudDefId());
  EXPECT_EQ(definitions(m_pDb), 2u);
  OdDbPointCloudDefPtr pDef = OdDbPointCloudDef::cast(cloud(first)->pointCloudDefId().safeOpenObject().get());
  // The stored path is absolute, and so is the fixture's path in the temporary folder, which
  // allows a direct comparison.
  EXPECT_EQ(pDef->sourceFileName(), m_scan);
  EXPECT_FALSE(pDef->isLoaded()) << "no points are read";

  struct Case
  {
    const char* name;
    OdString path;
    double scale;
    OdResult expected;
  };
  // The first three fail at the file check and the last two at the scale check. The missing file
  // is made by adding a suffix to the path of one that exists, so its folder is there and just the
  // file is not.
  const Case cases[] = {
    {"a folder", OdString::fromQString(m_dir.path()), 1.0, eFileNotFound},
    {"a missing file", scanFile("x.rcs") + OD_T(".gone"), 1.0, eFileNotFound},
    {"no path", OdString(), 1.0, eFileNotFound},
    {"a zero scale", m_scan, 0.0, eInvalidInput},
    {"a negative scale", m_scan, -1.0, eInvalidInput},
  };
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  const OdUInt32 before = pSpace->numEntities();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbObjectId id;
    EXPECT_EQ(attach(c.path, id, c.scale), c.expected);
    EXPECT_TRUE(id.isNull());
  }
  EXPECT_EQ(pSpace->numEntities(), before);
  EXPECT_EQ(definitions(m_pDb), 2u);

  // The scan services say plainly that the points are not read.
  OdRxModulePtr pServices = odrxDynamicLinker()->loadModule(OD_T("RcsFileServices.tx"), false);
  // The cast shows that the name led to this library's module and not to a placeholder registered
  // under the same name.
  OdRcsFileServices* pRcs = dynamic_cast<OdRcsFileServices*>(pServices.get());
  ASSERT_NE(pRcs, nullptr);
  OdString reason;
  EXPECT_FALSE(pRcs->canReadPoints(m_scan, &reason));
  // The reason has to name the file in question, so a fixed sentence would not pass.
  EXPECT_TRUE(reason.toQString().contains(QStringLiteral("site.rcs")));
}

TEST_F(PointCloudTest, TheMarkerShowsWhereTheScanLiesAndTransformsComposeIntoItsPlacement)
{
  OdDbObjectId id;
  ASSERT_EQ(attach(m_scan, id, 2.0, OdGePoint3d(5, 5, 0)), eOk);
  OdGeExtents3d extents;
  ASSERT_EQ(cloud(id)->getGeomExtents(extents), eOk);
  // The unit box at scale 2 placed at (5, 5, 0) reaches 2 units along each axis, hence the far
  // corner (7, 7, 2).
  EXPECT_TRUE(extents.minPoint().isEqualTo(OdGePoint3d(5, 5, 0)));
  EXPECT_TRUE(extents.maxPoint().isEqualTo(OdGePoint3d(7, 7, 2)));

  // Moved, turned a quarter about the origin and scaled by 3.
  const OdGeMatrix3d xform = OdGeMatrix3d::scaling(3.0) * OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis) *
                             OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0));
  ASSERT_EQ(cloud(id, OdDb::kForWrite)->transformBy(xform), eOk);
  OdDbPointCloudExPtr p = cloud(id);
  // Traced by hand: (5, 5, 0) moves to (6, 5, 0), a quarter turn makes it (-5, 6, 0), and the
  // factor 3 gives (-15, 18, 0). The scale becomes 2 times 3.
  EXPECT_TRUE(p->location().isEqualTo(OdGePoint3d(-15, 18, 0))) << p->location().x << " " << p->location().y;
  EXPECT_NEAR(p->scale(), 6.0, 1e-9);
  EXPECT_NEAR(p->rotation(), M_PI / 2, 1e-9);
  // Comparing whole matrices shows that the four separate values, put together again, lose nothing
  // of the composed transform.
  EXPECT_TRUE(p->placement().isEqualTo(xform * OdGeMatrix3d::translation(OdGeVector3d(5, 5, 0)) *
                                       OdGeMatrix3d::scaling(2.0)));
  // The entity is still open for reading through p and has to be let go before it is opened for
  // writing.
  p.release();
  EXPECT_EQ(cloud(id, OdDb::kForWrite)->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(1, 2, 1))),
            eCannotScaleNonUniformly);
  EXPECT_NEAR(cloud(id)->scale(), 6.0, 1e-9) << "a refused transform changes nothing";
}

TEST_F(PointCloudTest, AttachmentsSurviveTheFileUndoCopyAndWblock)
{
  OdDbObjectId id;
  ASSERT_EQ(attach(m_scan, id, 2.5, OdGePoint3d(1, 2, 3)), eOk);
  // Comparing the file name goes through the definition, so it also proves that the pointer
  // resolves. The last check makes sure the pointer leads into the drawing expected and not back
  // to the source.
  const auto same = [&](const OdDbPointCloudEx* p, OdDbDatabase* pDb) {
    EXPECT_EQ(p->sourceFileName(), m_scan);
    EXPECT_TRUE(p->location().isEqualTo(OdGePoint3d(1, 2, 3)));
    EXPECT_DOUBLE_EQ(p->scale(), 2.5);
    EXPECT_EQ(p->pointCloudDefId().database(), pDb);
  };

  // The file.
  const OdString path = OdString::fromQString(QDir(m_dir.path()).filePath(QStringLiteral("scan.dwg")));
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  ASSERT_FALSE(pRead.isNull());
  // Object ids belong to one open drawing, whereas the handle is kept in the file, so the entity
  // is found again by its handle.
  OdDbPointCloudExPtr pReadCloud = OdDbPointCloudEx::cast(pRead->getOdDbObjectId(id.getHandle()).safeOpenObject().get());
  ASSERT_FALSE(pReadCloud.isNull());
  same(pReadCloud, pRead);
  EXPECT_EQ(definitions(pRead), 1u);

  // Undo of a change.
  m_pDb->startUndoRecord();
  // The entity is closed again at the end of this statement, before undo() runs; the scale must
  // then return from 9 to 2.5.
  ASSERT_EQ(cloud(id, OdDb::kForWrite)->setScale(9.0), eOk);
  m_pDb->undo();
  same(cloud(id), m_pDb);

  // A copy in the drawing shares the definition; a wblock copy takes one along.
  OdDbObjectIdArray ids;
  ids.append(id);
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  m_pDb->deepCloneObjects(ids, m_pDb->getModelSpaceId(), *pMap);
  OdDbIdPair pair(id);
  // compute() takes the source id as the key and fills in the id of its clone; a failure means the
  // entity was not cloned.
  ASSERT_TRUE(pMap->compute(pair));
  same(cloud(pair.value()), m_pDb);
  EXPECT_EQ(cloud(pair.value())->pointCloudDefId(), cloud(id)->pointCloudDefId());

  OdDbDatabasePtr pDest = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdDbIdMappingPtr pWblock = OdDbIdMapping::createObject();
  // The entity alone is listed for cloning. Its definition has to follow through the hard pointer,
  // which the check against pDest confirms.
  m_pDb->wblockCloneObjects(ids, pDest->getModelSpaceId(), *pWblock, OdDb::kDrcIgnore);
  OdDbIdPair wpair(id);
  ASSERT_TRUE(pWblock->compute(wpair));
  same(cloud(wpair.value()), pDest);
}

// Records as a drawing files them: a newer version, a place that is none,
// a definition of another class and a cut record are refused, and the
// entity read into keeps what it had.
TEST_F(PointCloudTest, BrokenRecordsAreRefusedAndLeaveTheEntityAsItWas)
{
  OdDbObjectId id;
  ASSERT_EQ(attach(m_scan, id, 2.0, OdGePoint3d(4, 4, 0)), eOk);
  const OdDbObjectId defId = cloud(id)->pointCloudDefId();
  // Builds a record by hand in the order of OdDbPointCloudEx::dwgOutFields(), so it must change
  // together with that method. The default location differs from the entity's (4, 4, 0), so that a
  // partly applied record would show.
  const auto record = [&](OdInt16 version, OdDbObjectId def, double scale, const OdGeVector3d& normal,
                          const OdGePoint3d& location = OdGePoint3d(7, 7, 7)) {
    OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    OdDbPointCloudExPtr pBase = OdDbPointCloudEx::createObject();
    // The qualified call bypasses the override and writes the entity part alone; the version and
    // the fields after it can then be chosen freely.
    static_cast<OdDbEntity*>(pBase.get())->OdDbEntity::dwgOutFields(out);
    out->wrInt16(version);
    out->wrHardPointerId(def);
    out->wrPoint3d(location);
    out->wrDouble(scale);
    out->wrDouble(0.0);
    out->wrVector3d(normal);
    return out->takeData();
  };
  // A refusal may come back as a result or as an exception, and both are turned into a code. The
  // bytes are taken by value so that the buffer lives as long as the reading.
  const auto readInto = [&](OdDbObject* pObject, std::vector<OdUInt8> bytes) {
    OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    in->openForRead(bytes.data(), bytes.size());
    try
    {
      return pObject->dwgInFields(in);
    }
    catch (const OdError& e)
    {
      return e.code();
    }
  };
  {
    // A sound record has to read first; otherwise the refusals below could come from the way the
    // record is built and not from the defect under test.
    OdDbPointCloudExPtr pFresh = OdDbPointCloudEx::createObject();
    ASSERT_EQ(readInto(pFresh, record(1, defId, 3.0, OdGeVector3d::kZAxis)), eOk) << "the sound record reads";
    EXPECT_DOUBLE_EQ(pFresh->scale(), 3.0);
  }
  {
    // A normal that is no unit is made one once: the record read writes what reads back the same.
    OdDbPointCloudExPtr pFirst = OdDbPointCloudEx::createObject();
    // Normalising can change the last bits of a vector each time it is done. Comparing the bytes
    // of two writings catches a reader that does it again to a vector that is already a unit.
    ASSERT_EQ(readInto(pFirst, record(1, defId, 3.0, OdGeVector3d(-1, 5, -0.1))), eOk);
    OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    pFirst->dwgOutFields(out);
    const std::vector<OdUInt8> written = out->takeData();
    OdDbPointCloudExPtr pAgain = OdDbPointCloudEx::createObject();
    ASSERT_EQ(readInto(pAgain, written), eOk);
    OdSmartPtr<OdDbTaggedFiler> outAgain = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    pAgain->dwgOutFields(outAgain);
    EXPECT_EQ(outAgain->takeData(), written);
  }
  std::vector<OdUInt8> cut = record(1, defId, 3.0, OdGeVector3d::kZAxis);
  // The normal is filed last, so the loss shows after the fields before it have been read.
  cut.resize(cut.size() - 6);
  struct Case
  {
    const char* name;
    std::vector<OdUInt8> bytes;
  };
  // Each record has one defect and is otherwise sound, so each refusal can be traced to a single
  // check.
  const Case cases[] = {
    {"a newer version", record(2, defId, 3.0, OdGeVector3d::kZAxis)},
    {"no scale", record(1, defId, 0.0, OdGeVector3d::kZAxis)},
    {"no normal", record(1, defId, 3.0, OdGeVector3d())},
    {"a place that is no number", record(1, defId, 3.0, OdGeVector3d::kZAxis, OdGePoint3d(std::nan(""), 0, 0))},
    {"a definition of another class", record(1, m_pDb->getLayerZeroId(), 3.0, OdGeVector3d::kZAxis)},
    {"a cut record", cut},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The same entity serves all cases, so a change left behind by one would also be seen in the
    // next.
    OdDbPointCloudExPtr p = cloud(id, OdDb::kForWrite);
    EXPECT_NE(readInto(p, c.bytes), eOk);
    EXPECT_DOUBLE_EQ(p->scale(), 2.0);
    EXPECT_TRUE(p->location().isEqualTo(OdGePoint3d(4, 4, 0)));
    // The case with a layer in place of the definition is the one that would show here; the others
    // file the entity's own definition id.
    EXPECT_EQ(p->pointCloudDefId(), defId);
  }

  // A definition of a newer version.
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  OdDbPointCloudDefPtr pBase = OdDbPointCloudDef::createObject();
  // Again the base part alone, followed by a version one higher than the class writes, and a path
  // that must not reach the definition.
  static_cast<OdDbObject*>(pBase.get())->OdDbObject::dwgOutFields(out);
  out->wrInt16(2);
  out->wrString(OD_T("/elsewhere.rcs"));
  out->wrBool(true);
  OdDbPointCloudDefPtr pDef = defId.safeOpenObject(OdDb::kForWrite);
  EXPECT_NE(readInto(pDef, out->takeData()), eOk);
  EXPECT_EQ(pDef->sourceFileName(), m_scan);
}
