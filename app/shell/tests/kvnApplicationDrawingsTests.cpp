// Drawing identity, the drawing's resources in its project and external
// references that moved inside the project, through the application interface.
#include "kvnApplication.h"
#include "kvnTestSupport.h"
#include "kvnFakeConsole.h"
#include "kvnFakeEngineRender.h"
#include "kvnFakePhysicsRender.h"
#include "kvnFakeMaterialRecords.h"
#include "kvnFakeProjectManager.h"
#include "kvnProjectFolderTestSupport.h"
#include "kvnShellTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbMaterial.h"
#include "OdDbRasterImage.h"
#include "OdDbSymbolTable.h"
#include "OdDbXRefMan.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The application object that the test main creates before the tests run, seen through the
// interface that other modules use.
IkvnApplication* app() { return kvnApplication::instance(); }

// The helpers build entries directly with the database classes, so the services under test meet
// images and references they did not make themselves.
class DrawingsTest : public kvnProjectFolderTest
{
protected:
  // The drawing lives in memory and has no file until a test calls writeFile. Some tests depend on
  // that state: a forced renewal is refused while there is no file.
  OdDbDatabasePtr newDrawing() { return kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric); }
  // Stores an image definition without placing an image in the drawing. The source is kept as
  // given and not looked up, so a relative name such as "pond.png" gets its meaning from the
  // folder the drawing is saved in. The key is fixed: a second call on the same drawing replaces
  // the first picture.
  OdDbObjectId addImage(OdDbDatabase* pDb, const QString& source)
  {
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbObjectId dictId = pNod->getAt(OD_T("ACAD_IMAGE_DICT"));
    if (dictId.isNull())
      dictId = pNod->setAt(OD_T("ACAD_IMAGE_DICT"), OdDbDictionary::createObject());
    OdDbDictionaryPtr pImages = dictId.safeOpenObject(OdDb::kForWrite);
    OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::createObject();
    pDef->setSourceFileName(OdString::fromQString(source));
    return pImages->setAt(OD_T("picture"), pDef);
  }
  // Opens the definition anew at each call, so it gives the path stored now, after whatever a
  // renewal did to it.
  static QString sourceOf(const OdDbObjectId& id)
  {
    return OdDbRasterImageDef::cast(id.openObject())->sourceFileName().toQString();
  }
  // Adds a block record that carries a path and loads nothing. The path may lead to no file or to
  // the drawing itself; what becomes of it is decided when the references are reloaded.
  OdDbObjectId addReference(OdDbDatabase* pDb, const QString& name, const QString& path)
  {
    OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::createObject();
    pRecord->setName(OdString::fromQString(name));
    pRecord->setPathName(OdString::fromQString(path));
    return pBlocks->add(pRecord);
  }
};

TEST_F(DrawingsTest, identityIsMadeOnceKeptThroughSaveAndOpen)
{
  OdDbDatabasePtr pDb = newDrawing();
  // These two checks have to come before the first getDbGuid, which gives the drawing an identity;
  // readDbGuid and hasDbGuid are expected to look without making one.
  EXPECT_TRUE(kvnFindService<IkvnDrawingIdentity>()->readDbGuid(pDb).isEmpty());
  EXPECT_FALSE(kvnFindService<IkvnDrawingIdentity>()->hasDbGuid(pDb));
  const QString identity = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb).toQString();
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(identity).hasMatch()) << identity.toStdString();
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb).toQString(), identity);
  EXPECT_TRUE(kvnFindService<IkvnDrawingIdentity>()->hasDbGuid(pDb));
  EXPECT_TRUE(kvnFindService<IkvnDrawingIdentity>()->getDbGuid(nullptr).isEmpty());

  // Saved apart from the project's Models folder, with no entry in the project information, so the
  // identity read back has to come from the drawing file.
  const QString path = m_dir.filePath("elsewhere/plan.dwg");
  QDir().mkpath(QFileInfo(path).absolutePath());
  pDb->writeFile(OdString::fromQString(path));
  OdDbDatabasePtr again = kvnFindService<IkvnDocuments>()->readDrawingFile(OdString::fromQString(path));
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->readDbGuid(again).toQString(), identity);

  // An entry of another class is refused.
  OdDbDatabasePtr odd = newDrawing();
  OdDbDictionaryPtr pNod = odd->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  pNod->setAt(OD_T("DbGuid"), OdDbDictionary::createObject());
  // The dictionary is let go before the service opens it, so that the wrong class of the entry is
  // the one reason left for the throw.
  pNod.release();
  EXPECT_THROW(kvnFindService<IkvnDrawingIdentity>()->readDbGuid(odd), OdError);
}

TEST_F(DrawingsTest, aProjectDrawingGetsItsStoredIdentityBackUnlessRenewed)
{
  const QString path = m_root + "/Models/garden.dwg";
  OdDbDatabasePtr pDb = newDrawing();
  pDb->writeFile(OdString::fromQString(path));
  // The project information is keyed by the path relative to the project folder. The drawing
  // itself has no identity yet, so the value expected below can come only from this entry.
  m_projects->info.insert("Models/garden.dwg", QString("0123456789abcdef0123456789abcdef"));
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb).toQString(), QString("0123456789abcdef0123456789abcdef"));

  // A second drawing without an identity takes over the same path, and so the same stored entry.
  // What differs is the second argument: with true the stored identity is passed over, and the new
  // one is recorded in its place.
  OdDbDatabasePtr fresh = newDrawing();
  fresh->writeFile(OdString::fromQString(path));
  const QString renewed = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(fresh, true).toQString();
  EXPECT_NE(renewed, QString("0123456789abcdef0123456789abcdef"));
  EXPECT_EQ(m_projects->info.value("Models/garden.dwg").toString(), renewed);
}

TEST_F(DrawingsTest, aRenewalMovesTheResourcesOrKeepsTheOldIdentity)
{
  const QString path = m_root + "/Models/yard.dwg";
  kvn::testing::writeFile(m_root + "/Models/pond.png", "pond");
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId image = addImage(pDb, "pond.png");
  OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  const QString old = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb).toQString();
  // Two names start with the drawing's own identity and one with a foreign prefix. The renewal has
  // to rename the first two, keeping the numbers 3 and 12, and leave the third as it is.
  for (const QString& name : { old + "_kvnDbXBlock_3", old + "_kvnDbXBlock_12", QString("ffff_kvnDbXBlock_1") }) {
    OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::createObject();
    pRecord->setName(OdString::fromQString(name));
    pBlocks->add(pRecord);
  }
  pBlocks.release();

  // Without a file the resources cannot move: the answer is empty and the
  // drawing keeps its identity.
  EXPECT_TRUE(kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb, true).isEmpty());
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->readDbGuid(pDb).toQString(), old);

  // Saving gives the drawing a folder, Models, in which "pond.png" is found; from here on the
  // resources can be copied and the same call succeeds.
  pDb->writeFile(OdString::fromQString(path));
  const QString renewed = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb, true).toQString();
  ASSERT_FALSE(renewed.isEmpty());
  EXPECT_NE(renewed, old);
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->readDbGuid(pDb).toQString(), renewed);
  // The new source is relative to the drawing's folder: from Models,
  // "../Images/<identity>/pond.png" leads to the copy under the project's Images folder, which the
  // next line looks for.
  EXPECT_EQ(sourceOf(image), "../Images/" + renewed + "/pond.png");
  EXPECT_TRUE(QFileInfo(m_root + "/Images/" + renewed + "/pond.png").isFile());
  pBlocks = pDb->getBlockTableId().safeOpenObject();
  EXPECT_TRUE(pBlocks->has(OdString::fromQString(renewed + "_kvnDbXBlock_3")));
  EXPECT_TRUE(pBlocks->has(OdString::fromQString(renewed + "_kvnDbXBlock_12")));
  EXPECT_TRUE(pBlocks->has(OD_T("ffff_kvnDbXBlock_1")));

  // A drawing whose file is gone: the copies refuse, the identity stays.
  QFile::remove(path);
  // The refusal must come before anything is changed for good: a half-done renewal would leave the
  // drawing with an identity whose folders hold nothing.
  EXPECT_TRUE(kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb, true).isEmpty());
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->readDbGuid(pDb).toQString(), renewed);

  // renewDbGuid without full moves nothing.
  const QString quick = kvnFindService<IkvnDrawingIdentity>()->renewDbGuid(pDb, false).toQString();
  EXPECT_NE(quick, renewed);
  // The image still points to the folder of the previous identity, which shows that only the
  // identity was exchanged.
  EXPECT_EQ(sourceOf(image), "../Images/" + renewed + "/pond.png");
}

// A project whose drawing folders follow each drawing's identity, as the
// project manager's do.
class IdentityFolders : public kvnFakeProjectManager
{
public:
  using kvnFakeProjectManager::kvnFakeProjectManager;
  // The identity is read at each call, so the answer before a renewal is the old folder and the
  // answer after it the new one. It is read and not requested, so that asking for a path does not
  // give a drawing an identity.
  QString drawingPathForKind(int kind, OdDbDatabase* pDb, bool absolute) override
  {
    return projectPathForKind(kind, kvnFindService<IkvnDrawingIdentity>()->readDbGuid(pDb).toQString(), absolute);
  }
};

// Gives the same scene name for each object. The name has no folder; the test puts the file in the
// folder of the drawing's identity.
class NamedScenePhysics : public kvnFakePhysicsRender
{
public:
  QString renderSceneFileName(OdRxObject*) const override { return QStringLiteral("sun.scene"); }
};

// The second renderer's scene has a name of its own, so the test can tell whether both scenes were
// copied or just one.
class NamedSceneEngine : public kvnFakeEngineRender
{
public:
  QString currentScenePath(OdDbDatabase*) override { return QStringLiteral("walk.uscene"); }
};

// A material record that stands for its drawing material and counts its writes.
class CountedRecord : public FakeRecord
{
public:
  // The counter belongs to the caller and must outlive the record, which may be held through a
  // shared pointer for longer than the call that made it.
  explicit CountedRecord(int* writes) : m_writes(writes) {}
  bool isDbMaterialValid() const override { return true; }
  // The call is counted before the answer is chosen, so a write with a path counts too, though it
  // is reported as failed; success is reported for an empty path.
  bool writeDbMaterial(const QString& path) override
  {
    ++*m_writes;
    return path.isEmpty();
  }

private:
  int* m_writes;
};

// Each request makes a new record, but all of them add to the one counter here, so the total
// covers every material that was written.
class CountingMaterials : public FakeMaterials
{
public:
  int writes = 0;
  OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const OdDbObjectId&) override
  {
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>(new CountedRecord(&writes));
  }
};

// A renewal takes the drawing's render scenes of both renderers to the new
// identity's folder and has the material module write its records back; a
// first identity moves nothing.
TEST_F(DrawingsTest, aRenewalTakesTheRenderScenesAlongAndRewritesTheMaterialRecords)
{
  IdentityFolders projects(m_root);
  // The fixture's project manager steps aside first, so that its service id is free for the one
  // that follows the drawing's identity.
  host()->unregisterService("kvn.IProjMan", m_projects.get());
  ASSERT_TRUE(host()->registerService("kvn.IProjMan", &projects));
  NamedScenePhysics physics;
  NamedSceneEngine engine;
  CountingMaterials materials;
  ASSERT_TRUE(host()->registerService(QString::fromLatin1(IkvnPhysicsRenderModule::serviceId()), &physics));
  ASSERT_TRUE(host()->registerService(QString::fromLatin1(IkvnEngineRender::serviceId()), &engine));
  ASSERT_TRUE(host()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &materials));

  OdDbDatabasePtr pDb = newDrawing();
  pDb->writeFile(OdString::fromQString(m_root + "/Models/terrace.dwg"));
  const QString old = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb).toQString();
  EXPECT_EQ(materials.writes, 0) << "a first identity rewrites nothing";
  const QString oldScenes = m_root + "/RenderScenes/" + old;
  // The scenes are written after the first identity is made, because the folder's name contains
  // it.
  kvn::testing::writeFile(oldScenes + "/sun.scene", "sun");
  kvn::testing::writeFile(oldScenes + "/walk.uscene", "walk");
  OdDbDictionaryPtr pMaterials = pDb->getMaterialDictionaryId(true).safeOpenObject();
  // Counted before the renewal and compared with the writes after it: one write is expected for
  // each entry of the material dictionary.
  const int materialCount = int(pMaterials->numEntries());
  pMaterials.release();

  const QString renewed = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb, true).toQString();
  ASSERT_FALSE(renewed.isEmpty());
  const QString newScenes = m_root + "/RenderScenes/" + renewed;
  EXPECT_EQ(kvn::testing::readFile(newScenes + "/sun.scene"), QByteArray("sun"));
  EXPECT_EQ(kvn::testing::readFile(newScenes + "/walk.uscene"), QByteArray("walk"));
  EXPECT_TRUE(QFileInfo(oldScenes + "/sun.scene").isFile()) << "copied, not moved";
  // Without this check the next one could pass with 0 writes for 0 materials and prove nothing.
  EXPECT_GT(materialCount, 0);
  EXPECT_EQ(materials.writes, materialCount);

  // The application outlives this test while the services are local objects, so each is taken out
  // before it is destroyed. The fixture's own manager then goes back in for the code that runs
  // afterwards.
  host()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &materials);
  host()->unregisterService(QString::fromLatin1(IkvnEngineRender::serviceId()), &engine);
  host()->unregisterService(QString::fromLatin1(IkvnPhysicsRenderModule::serviceId()), &physics);
  host()->unregisterService("kvn.IProjMan", &projects);
  host()->registerService("kvn.IProjMan", m_projects.get());
}

// One copy in the user's cache folder, kept for every run: nothing in the
// temporary folder or the current one.
TEST_F(DrawingsTest, missingTexturePictureIsOneCopyInTheUsersCacheFolder)
{
  // Both listings are taken before the first call, since that call is the one that could leave a
  // file behind; the last two checks compare against them.
  const QStringList tempBefore = QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  const QStringList currentBefore = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  const QString first = kvnFindService<IkvnDrawingMaterials>()->missingTexturePath();
  ASSERT_FALSE(first.isEmpty());
  EXPECT_TRUE(QFileInfo(first).isFile());
  EXPECT_GT(QFileInfo(first).size(), 0);
  // A second call has to give the same path again, not another copy under a new name.
  EXPECT_EQ(kvnFindService<IkvnDrawingMaterials>()->missingTexturePath(), first);
  EXPECT_EQ(QFileInfo(first).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
  EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tempBefore);
  EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), currentBefore);
}

TEST_F(DrawingsTest, aDrawingReadInAProjectHasItsImagesCopiedToItsIdentity)
{
  const QString path = m_root + "/Models/plot.dwg";
  kvn::testing::writeFile(m_root + "/Models/tree.png", "tree");
  OdDbDatabasePtr pDb = newDrawing();
  addImage(pDb, "tree.png");
  const QString identity = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb).toQString();
  // Set before the drawing is read, because the reading is what copies the images and it needs to
  // know the folder they go to.
  m_projects->drawingIdentity = identity;
  pDb->writeFile(OdString::fromQString(path));
  // The first database is dropped, so what is checked below comes from the file and from the work
  // done while reading it.
  pDb.release();

  OdDbDatabasePtr read = kvnFindService<IkvnDocuments>()->readDrawingFile(OdString::fromQString(path));
  ASSERT_FALSE(read.isNull());
  EXPECT_TRUE(QFileInfo(m_root + "/Images/" + identity + "/tree.png").isFile());
  OdDbDictionaryPtr pNod = read->getNamedObjectsDictionaryId().safeOpenObject();
  OdDbDictionaryPtr pImages = pNod->getAt(OD_T("ACAD_IMAGE_DICT"), OdDb::kForRead);
  ASSERT_FALSE(pImages.isNull());
  EXPECT_EQ(sourceOf(pImages->getAt(OD_T("picture"))), "../Images/" + identity + "/tree.png");
  // The raster settings of a drawing in metres.
  OdDbObjectPtr pVars = pNod->getAt(OD_T("ACAD_IMAGE_VARS"), OdDb::kForRead);
  ASSERT_FALSE(pVars.isNull());
  EXPECT_EQ(pVars->isA()->name(), OdString(OD_T("AcDbRasterVariables")));
}

TEST_F(DrawingsTest, externalReferencesThatMovedInsideTheProjectAreFoundAgain)
{
  // One empty drawing is written to two places: the copy the reference should find and the decoy.
  OdDbDatabasePtr tree = newDrawing();
  QDir().mkpath(m_root + "/Objects/plants");
  tree->writeFile(OdString::fromQString(m_root + "/Objects/plants/tree.dwg"));
  // A decoy of the same name whose path does not end as the stored one.
  QDir().mkpath(m_root + "/Other");
  tree->writeFile(OdString::fromQString(m_root + "/Other/tree.dwg"));

  const QString hostPath = m_root + "/Models/host.dwg";
  OdDbDatabasePtr host = newDrawing();
  // The host needs a file before the reload: relative paths are formed from its folder, and the
  // reference to itself needs a path to name.
  host->writeFile(OdString::fromQString(hostPath));
  // No such file exists, but the end of the path, "Objects/plants/tree.dwg", is found under the
  // project folder. Other/tree.dwg shares just the file name and must not be chosen.
  const OdDbObjectId moved = addReference(host, "tree", "/old/site/Models/x/Objects/plants/tree.dwg");
  const OdDbObjectId lost = addReference(host, "lost", "/old/site/nothing.dwg");
  const OdDbObjectId self = addReference(host, "self", hostPath);

  kvnFindService<IkvnBlocks>()->reloadExternalReferences(host, false);
  OdDbBlockTableRecordPtr pMoved = moved.safeOpenObject();
  ASSERT_TRUE(OdDbXRefMan::isResolved(pMoved));
  // The record is rewritten relative to the host's folder: from Models, one step up and then down
  // into Objects/plants.
  EXPECT_EQ(pMoved->pathName().toQString(), QString("../Objects/plants/tree.dwg"));
  EXPECT_EQ(OdDbXRefMan::hostDatabase(OdDbXRefMan::xrefDatabase(pMoved)), host.get());

  OdDbBlockTableRecordPtr pLost = lost.safeOpenObject();
  EXPECT_FALSE(OdDbXRefMan::isResolved(pLost));
  // The doubled slash is part of the expected value: the host's folder and a slash were put before
  // a stored path that itself begins with one.
  EXPECT_EQ(pLost->pathName().toQString(), m_root + "/Models//old/site/nothing.dwg")
    << "the last path tried stays";
  EXPECT_FALSE(OdDbXRefMan::isResolved(OdDbBlockTableRecordPtr(self.safeOpenObject()))) << "a cycle is not followed";

  // By now the record holds the rewritten path, so a second reload also shows that this path leads
  // to the drawing.
  kvnFindService<IkvnBlocks>()->reloadExternalReferences(host, true);
  EXPECT_TRUE(OdDbXRefMan::isResolved(OdDbBlockTableRecordPtr(moved.safeOpenObject())));
}

// Opening a project with reset template: every drawing under Models gets an
// identity of its own, the drawings' references to one another follow, and
// the resource folders of identities no drawing has any more go.
TEST_F(DrawingsTest, renewedDrawingsGetNewIdentitiesAndKeepTheirReferencesToEachOther)
{
  // One drawing lies directly in Models, one in a folder below it and one in Objects, so the test
  // covers both the descent into subfolders and the limit to Models.
  const QString bedPath = m_root + "/Models/bed.dwg";
  const QString pathPath = m_root + "/Models/parts/path.dwg";
  const QString asidePath = m_root + "/Objects/aside.dwg";
  QDir().mkpath(m_root + "/Models/parts");
  QDir().mkpath(m_root + "/Objects");
  OdDbDatabasePtr bed = newDrawing(), path = newDrawing(), aside = newDrawing();
  bed->writeFile(OdString::fromQString(bedPath));
  path->writeFile(OdString::fromQString(pathPath));
  const QString bedOld = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(bed).toQString();
  const QString pathOld = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(path).toQString();
  const QString asideId = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(aside).toQString();
  // The name is both the dictionary key and the material's own name. The tests put another
  // drawing's identity in front, as in "<identity>_Gravel", and that part has to follow the other
  // drawing's renewal.
  auto addMaterial = [](OdDbDatabase* pDb, const QString& name) {
    OdDbDictionaryPtr pMaterials = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
    pMaterial->setName(OdString::fromQString(name));
    pMaterials->setAt(OdString::fromQString(name), pMaterial);
  };
  // Each drawing refers to the other by path and by a material of its identity.
  addReference(bed, "path", "parts/path.dwg");
  addMaterial(bed, pathOld + "_Gravel");
  addReference(path, "bed", "../bed.dwg");
  addMaterial(path, bedOld + "_Soil");
  // A second save: the references and materials were added after the first one, and the renewal is
  // to find them in the files.
  bed->writeFile(OdString::fromQString(bedPath));
  path->writeFile(OdString::fromQString(pathPath));
  aside->writeFile(OdString::fromQString(asidePath));
  bed.release();
  path.release();

  // Writes an identity in its dashed form. The dashes go in from the back, so that an insertion
  // does not shift the places still to come: "00112233445566778899aabbccddeeff" becomes
  // "00112233-4455-6677-8899-aabbccddeeff".
  auto uuidFolder = [](const QString& identity) {
    QString dashed = identity;
    for (int at : {20, 16, 12, 8})
      dashed.insert(at, '-');
    return dashed;
  };
  const QString nobody = "00112233445566778899aabbccddeeff";
  // Nobody's folders appear once in the plain and once in the dashed form, and both have to be
  // recognised as orphans.
  const QStringList stale = {m_root + "/Textures/" + nobody, m_root + "/IFC/" + uuidFolder(nobody)};
  // These stay for two reasons: the first two belong to the drawing in Objects, which counts as an
  // owner though it is not renewed, and "shared" and "0123" do not have the form of an identity.
  const QStringList kept = {m_root + "/Textures/" + asideId, m_root + "/Materials/" + uuidFolder(asideId),
                            m_root + "/Textures/shared", m_root + "/Images/0123"};
  for (const QString& folder : stale + kept)
    kvn::testing::writeFile(folder + "/file.txt", "x");
  std::unique_ptr<kvnFakeProjectManager> unowned = std::make_unique<kvnFakeProjectManager>();
  EXPECT_TRUE(unowned->orphanResourceFolders().isEmpty()) << "no project, no orphans";
  QStringList orphans = m_projects->orphanResourceFolders();
  // Both lists are sorted, so the comparison does not depend on the order in which the folders are
  // found.
  orphans.sort();
  QStringList expected = stale;
  expected.sort();
  EXPECT_EQ(orphans, expected);

  m_projects->renewDrawingGuids();

  OdDbDatabasePtr bedAgain = kvnFindService<IkvnDocuments>()->readDrawingFile(OdString::fromQString(bedPath));
  OdDbDatabasePtr pathAgain = kvnFindService<IkvnDocuments>()->readDrawingFile(OdString::fromQString(pathPath));
  OdDbDatabasePtr asideAgain = kvnFindService<IkvnDocuments>()->readDrawingFile(OdString::fromQString(asidePath));
  const QString bedNew = kvnFindService<IkvnDrawingIdentity>()->readDbGuid(bedAgain).toQString();
  const QString pathNew = kvnFindService<IkvnDrawingIdentity>()->readDbGuid(pathAgain).toQString();
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(bedNew).hasMatch()) << bedNew.toStdString();
  EXPECT_NE(bedNew, bedOld);
  EXPECT_NE(pathNew, pathOld);
  EXPECT_NE(bedNew, pathNew);
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->readDbGuid(asideAgain).toQString(), asideId) << "only the drawings under Models are renewed";

  auto materials = [](OdDbDatabase* pDb) {
    QStringList names;
    OdDbDictionaryPtr pMaterials = pDb->getMaterialDictionaryId(true).safeOpenObject();
    for (OdDbDictionaryIteratorPtr it = pMaterials->newIterator(); !it->done(); it->next())
      names << OdDbMaterial::cast(it->objectId().openObject())->name().toQString();
    return names;
  };
  // The check goes crosswise: the material in bed must carry the new identity of path, and the
  // other way round. Renewing each drawing by itself would leave the old prefixes here.
  EXPECT_TRUE(materials(bedAgain).contains(pathNew + "_Gravel")) << materials(bedAgain).join(",").toStdString();
  EXPECT_TRUE(materials(pathAgain).contains(bedNew + "_Soil")) << materials(pathAgain).join(",").toStdString();
  auto referencePath = [](OdDbDatabase* pDb, const char* name) {
    OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject();
    return OdDbBlockTableRecord::cast(pBlocks->getAt(OdString(name)).openObject())->pathName().toQString();
  };
  // The files kept their places, so the stored paths must come out unchanged.
  EXPECT_EQ(referencePath(bedAgain, "path"), QString("parts/path.dwg"));
  EXPECT_EQ(referencePath(pathAgain, "bed"), QString("../bed.dwg"));

  for (const QString& folder : stale)
    EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
  for (const QString& folder : kept)
    EXPECT_TRUE(QFileInfo(folder + "/file.txt").isFile()) << folder.toStdString();

  // While a drawing of the project cannot be read, no folder is taken for an orphan.
  kvn::testing::writeFile(stale.first() + "/file.txt", "x");
  kvn::testing::writeFile(m_root + "/Objects/broken.dwg", "not a drawing");
  // The renewal may throw on the broken drawing or pass over it; the test accepts both. What
  // counts is the folder recreated above, which was removed as an orphan a moment ago and now has
  // to stay.
  try {
    m_projects->renewDrawingGuids();
  } catch (const OdError&) {
  }
  EXPECT_TRUE(QFileInfo(stale.first() + "/file.txt").isFile());
}

// A drawing not saved in the project yet owns its folders: an open one, and
// one the project information records; an unreadable drawing stops the scan.
class OpenDrawingsConsole : public kvnFakeConsole
{
public:
  // Filled by the test, which keeps the drawings alive; the console holds plain pointers and hands
  // the list out on request.
  QList<OdDbDatabase*> open;
  void openDatabases(QList<OdDbDatabase*>& databases) const override { databases = open; }
};

TEST_F(DrawingsTest, resourcesOfDrawingsNotSavedInTheProjectAreNoOrphans)
{
  OdDbDatabasePtr unsaved = newDrawing();
  const QString openId = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(unsaved).toQString();
  const QString recordedId = "00112233445566778899aabbccddeeff";
  const QString nobody = "ffeeddccbbaa99887766554433221100";
  m_projects->info.insert("Models/new.dwg", recordedId);
  // Three folders of the same form, one each for an open drawing, a recorded drawing without a
  // file and nobody, so just the last may be reported.
  for (const QString& identity : {openId, recordedId, nobody})
    kvn::testing::writeFile(m_root + "/Textures/" + identity + "/bark.jpg", "x");
  OpenDrawingsConsole console;
  console.open << unsaved.get();
  ASSERT_TRUE(app()->registerService("kvn.IConsole", &console));
  EXPECT_EQ(m_projects->orphanResourceFolders(), QStringList{m_root + "/Textures/" + nobody});

  kvn::testing::writeFile(m_root + "/Models/broken.dwg", "not a drawing");
  // The same folder was an orphan a few lines above. With one unreadable drawing the answer is
  // empty, since that drawing might be its owner.
  EXPECT_TRUE(m_projects->orphanResourceFolders().isEmpty());
  app()->unregisterService("kvn.IConsole", &console);
}

// One drawing's identity renewed in place; a drawing deleted with its own
// resource folders except Environments; paths outside the project left alone.
TEST_F(DrawingsTest, aDrawingIsResetOrDeletedWithItsFolders)
{
  const QString plan = m_root + "/Models/plan.dwg";
  OdDbDatabasePtr pDb = newDrawing();
  const QString before = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb).toQString();
  pDb->writeFile(OdString::fromQString(plan));
  pDb.release();
  const QString outside = m_dir.filePath("outside.dwg");
  // The copy carries the same identity as the original, so an untouched copy still answers with
  // the value from before the reset.
  QFile::copy(plan, outside);

  m_projects->resetDrawingGuid("Models/plan.dwg");
  const QString after = kvnFindService<IkvnDrawingIdentity>()->readDbGuid(kvnFindService<IkvnDocuments>()->readDrawingFile(OdString::fromQString(plan))).toQString();
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(after).hasMatch()) << after.toStdString();
  EXPECT_NE(after, before);
  m_projects->resetDrawingGuid(outside);
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->readDbGuid(kvnFindService<IkvnDocuments>()->readDrawingFile(OdString::fromQString(outside))).toQString(), before);
  // A path inside the project with no file behind it: the call has to return without throwing.
  m_projects->resetDrawingGuid("Models/missing.dwg");

  // The folders are made for the identity after the reset, the one the deletion will read from the
  // drawing. Environments is among them to show that it is spared.
  for (const char* kind : {"Textures", "IES", "Materials", "MDL", "Images", "Environments"})
    kvn::testing::writeFile(m_root + "/" + kind + "/" + after + "/file.txt", "x");
  kvn::testing::writeFile(m_root + "/Textures/other/file.txt", "x");
  m_projects->deleteDrawing(outside);
  EXPECT_TRUE(QFileInfo::exists(outside)) << "a drawing outside the project stays";
  m_projects->deleteDrawing(plan);
  EXPECT_FALSE(QFileInfo::exists(plan));
  for (const char* kind : {"Textures", "IES", "Materials", "MDL", "Images"})
    EXPECT_FALSE(QFileInfo::exists(m_root + "/" + kind + "/" + after)) << kind;
  EXPECT_TRUE(QFileInfo::exists(m_root + "/Environments/" + after + "/file.txt"));
  EXPECT_TRUE(QFileInfo::exists(m_root + "/Textures/other/file.txt"));
}

} // namespace
