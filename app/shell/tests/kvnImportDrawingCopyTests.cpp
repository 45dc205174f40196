// A drawing brought into a project through a copy with a new identity, with
// the program's application object: the copy, its identity and pictures, the
// source untouched, and the refusals that leave nothing behind so that a
// retry works.
#include "kvnApplication.h"
#include "kvnTestSupport.h"
#include "kvnDrawingImport.h"
#include "kvnFakeProjectManager.h"
#include "kvnProjectFolderTestSupport.h"
#include "kvnShellTestSupport.h"

#include "IkvnPhysicsMaterialsModule.h"

#include "ExDbUserIO.h"
#include "OdDbMaterial.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbFace.h"
#include "OdDbRasterImage.h"
#include "OdEdInputSource.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The material module's service, recording what it is asked to convert.
class RecordingPhysics : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  // File names without their folders, in the order of the calls.
  QStringList converted;
  OdDbObjectId lastMaterial;
  // Reports success and writes nothing, so the caller goes on as after a real conversion.
  bool convertXMLMaterial2Json(const QString& path, OdDbDatabase*, const OdDbObjectId& materialId) override
  {
    converted.append(QFileInfo(path).fileName());
    lastMaterial = materialId;
    return true;
  }
};

IkvnApplication* app() { return kvnApplication::instance(); }

// Adds to the project folder a default picture and a source drawing outside the project, so that a
// test can import it and compare both sides.
class ImportTest : public kvnProjectFolderTest
{
protected:
  void SetUp() override
  {
    kvnProjectFolderTest::SetUp();
    // Needs the folder that the base class sets up, hence the order. Its content differs from any
    // real picture, so a copy of it would be recognisable.
    m_picture = kvn::testing::writeFile(m_dir.filePath("missing.png"), "default picture");
  }
  // A drawing outside the project with one picture stored as a Windows path.
  QString sourceDrawing(OdString* pIdentity = nullptr)
  {
    const QString path = m_dir.filePath("outside/garden.dwg");
    QDir().mkpath(QFileInfo(path).absolutePath());
    OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbDictionaryPtr pImages = OdDbDictionary::createObject();
    pNod->setAt(OD_T("ACAD_IMAGE_DICT"), pImages);
    OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::createObject();
    // A relative Windows path to a picture that exists nowhere on the disk.
    pDef->setSourceFileName(OD_T("pics\\site.jpg"));
    pImages->setAt(OD_T("site"), pDef);
    // The objects were opened or made for writing; releasing the pointers closes them before the
    // drawing is used further and written.
    pNod.release();
    pImages.release();
    pDef.release();
    // Taken before the file is written, so the test can compare it with the identity of the copy.
    const OdString identity = kvnFindService<IkvnDrawingIdentity>()->getDbGuid(pDb);
    if (pIdentity)
      *pIdentity = identity;
    pDb->writeFile(OdString::fromQString(path));
    return path;
  }
  // Gives the picture's path as the drawing stores it. It expects the dictionary and the "site"
  // entry that sourceDrawing made and does not check for them.
  static QString imagePath(OdDbDatabase* pDb)
  {
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
    OdDbDictionaryPtr pImages = pNod->getAt(OD_T("ACAD_IMAGE_DICT")).safeOpenObject();
    return OdDbRasterImageDef::cast(pImages->getAt(OD_T("site")).openObject())->sourceFileName().toQString();
  }

  // Collects what one import prints. Each import gets a new one, so a message checked belongs to
  // that call alone.
  struct Reporter
  {
    OdSmartPtr<OdEdScriptedInputSource> source = OdEdScriptedInputSource::createObject();
    // Built from source, so it has to stay declared after it.
    OdSmartPtr<ExDbUserIO> io = ExDbUserIO::createObject(source);
    // Joins the output lines and then the error lines without separators. A test that compares the
    // result for equality thereby also demands that nothing else was printed.
    QString printed() const
    {
      QString all;
      for (const OdString& line : source->output())
        all += line.toQString();
      for (const OdString& line : source->errors())
        all += line.toQString();
      return all;
    }
  };

  QString m_picture;
};

TEST_F(ImportTest, TheCopyGetsANewIdentityAndItsPicturesWhileTheSourceStays)
{
  OdString sourceIdentity;
  const QString source = sourceDrawing(&sourceIdentity);
  // Read before the import, so that the later comparison covers the file byte by byte.
  const QByteArray sourceBytes = kvn::testing::readFile(source);
  const QString copy = m_root + "/Models/garden.dwg";

  Reporter reporter;
  OdDbDatabasePtr pCopy = importDrawingCopy(reporter.io, source, copy, m_picture, QString(), QString(), nullptr);
  ASSERT_FALSE(pCopy.isNull());
  EXPECT_TRUE(reporter.printed().isEmpty()) << reporter.printed().toStdString();
  const QString identity = kvnFindService<IkvnDrawingIdentity>()->readDbGuid(pCopy).toQString();
  EXPECT_FALSE(identity.isEmpty());
  EXPECT_NE(identity, sourceIdentity.toQString());
  EXPECT_EQ(kvn::testing::readFile(source), sourceBytes) << "the source is untouched";
  // The picture found nowhere keeps its name: no stand-in is copied under it.
  EXPECT_EQ(imagePath(pCopy), QStringLiteral("pics\\site.jpg"));
  EXPECT_FALSE(QFileInfo(m_root + "/Images/" + identity + "/site.jpg").exists());
  // Let go before the file is read, so that the next checks rest on the disk and not on the
  // drawing in memory.
  pCopy.release();

  // The copy on disk is the renewed drawing.
  OdDbDatabasePtr pRead = kvnFindService<IkvnDocuments>()->readDrawingFile(OdString::fromQString(copy));
  ASSERT_FALSE(pRead.isNull());
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->readDbGuid(pRead).toQString(), identity);
}

// All steps use the same copy path. A refusal that left a file there would make the next import
// fail as on a taken path, so the successful import at the end also vouches for the steps before
// it.
TEST_F(ImportTest, ATakenCopyPathIsRefusedAndAFailedImportLeavesNothingSoARetryWorks)
{
  const QString source = sourceDrawing();
  const QString copy = m_root + "/Models/garden.dwg";
  kvn::testing::writeFile(copy, "already there");
  {
    Reporter reporter;
    EXPECT_THROW(importDrawingCopy(reporter.io, source, copy, m_picture, QString(), QString(), nullptr),
                 kvnExImportDwg);
    EXPECT_EQ(reporter.printed(), QString("Import failed!"));
    EXPECT_EQ(kvn::testing::readFile(copy), QByteArray("already there")) << "the existing file is untouched";
  }
  // Frees the path again; the cases below are to fail for their own reasons.
  QFile::remove(copy);

  // A copy that does not read as a drawing is removed again.
  const QString broken = kvn::testing::writeFile(m_dir.filePath("outside/broken.dwg"), "no drawing here");
  {
    Reporter reporter;
    QByteArray logged;
    QDataStream log(&logged, QIODevice::WriteOnly);
    EXPECT_THROW(importDrawingCopy(reporter.io, broken, copy, m_picture, QString(), QString(), &log),
                 kvnExImportDwg);
    // With the reader's reason, which names the file given.
    const QString expected = "Impossible to read the file to import! " + broken + ": ";
    EXPECT_TRUE(reporter.printed().startsWith(expected)) << reporter.printed().toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy)) << "the copy this call made is gone";
    EXPECT_EQ(kvn::testing::readFile(broken), QByteArray("no drawing here"));
    // The log holds a length followed by the bytes, so it is read back with the same stream type:
    // its first entry must be the printed message in UTF-8.
    QDataStream read(logged);
    QByteArray text;
    read >> text;
    EXPECT_EQ(text, reporter.printed().toUtf8());
  }

  // A large file that is no drawing is refused from its head: it is never
  // copied (the file system here takes no file of more than 64 KiB).
  const QString large = kvn::testing::writeFile(m_dir.filePath("outside/large.dwg"), QByteArray(1 << 20, 'x'));
  {
    Reporter reporter;
    // The file has 1048576 bytes, sixteen times the limit of 65536, so copying it would fail. The
    // reader's message then shows that the refusal came before the copy.
    kvn::testing::withFileSizeLimit(64 * 1024, [&] {
      EXPECT_THROW(importDrawingCopy(reporter.io, large, copy, m_picture, QString(), QString(), nullptr),
                   kvnExImportDwg);
    });
    EXPECT_TRUE(reporter.printed().startsWith("Impossible to read the file to import! " + large + ": "))
      << reporter.printed().toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));
  }

  // Without the project service the resources cannot move: the identity
  // counts as not renewed.
  app()->unregisterService("kvn.IProjMan", m_projects.get());
  {
    Reporter reporter;
    EXPECT_THROW(importDrawingCopy(reporter.io, source, copy, m_picture, QString(), QString(), nullptr),
                 kvnExImportDwg);
    EXPECT_EQ(reporter.printed(), QString("New guid is not valid!"));
    EXPECT_FALSE(QFileInfo::exists(copy));
  }
  // Put back before the retry, which needs the service to renew the identity.
  app()->registerService("kvn.IProjMan", m_projects.get());

  Reporter reporter;
  EXPECT_FALSE(importDrawingCopy(reporter.io, source, copy, m_picture, QString(), QString(), nullptr).isNull())
    << reporter.printed().toStdString();
}

// Past the float range, meshes and model files hold no number: a drawing
// with a corner there is refused as one whose values are none, and a corner
// within the range imports.
TEST_F(ImportTest, ACoordinateBeyondTheFloatRangeIsRefusedWithAMessage)
{
  // The largest float is about 3.40282e+38: 1e39 and -1e39 lie beyond it on either side, 1e38
  // within. The last value shows that a merely large coordinate still imports.
  for (const double far : {1e39, -1e39, 1e38})
  {
    SCOPED_TRACE(far);
    const QString path = m_dir.filePath("outside/far.dwg");
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
      OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
      OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      OdDbFacePtr face = OdDbFace::createObject();
      face->setVertexAt(0, OdGePoint3d(0, 0, 0));
      face->setVertexAt(1, OdGePoint3d(far, 0, 0));
      face->setVertexAt(2, OdGePoint3d(far, 1, 0));
      face->setVertexAt(3, OdGePoint3d(0, 1, 0));
      space->appendOdDbEntity(face);
      // Space and face are closed before the drawing is written, and the block's end lets go of
      // the database before the import reads the file.
      space.release();
      face.release();
      pDb->writeFile(OdString::fromQString(path));
    }
    const QString copy = m_root + "/Models/far.dwg";
    Reporter reporter;
    // Only 1e38 takes this branch; both values of size 1e39 go on to the refusal below.
    if (std::fabs(far) < 3.4e38)
    {
      EXPECT_FALSE(importDrawingCopy(reporter.io, path, copy, m_picture, QString(), QString(), nullptr).isNull())
        << reporter.printed().toStdString();
      // The path is the same in each round, and an import onto an existing file is refused.
      QFile::remove(copy);
      continue;
    }
    EXPECT_THROW(importDrawingCopy(reporter.io, path, copy, m_picture, QString(), QString(), nullptr), kvnExImportDwg);
    // The same message for both signs: the size of the coordinate counts.
    EXPECT_EQ(reporter.printed(), QString("The file to import has a coordinate beyond 3.40282e+38, the range of the "
                                          "model formats; it is not imported!"));
    EXPECT_FALSE(QFileInfo::exists(copy));
  }
}

TEST_F(ImportTest, MaterialFilesFollowTheMaterialUnderItsObjectReference)
{
  RecordingPhysics physics;
  app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &physics);
  // The fake project service answers with this identity, which names the target folder
  // "Materials/id1".
  m_projects->drawingIdentity = "id1";
  const QString drawing = m_root + "/Models/yard.dwg";
  OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  pDb->writeFile(OdString::fromQString(drawing));
  OdDbDictionaryPtr pDict = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  OdDbMaterialPtr pOak = OdDbMaterial::createObject();
  pOak->setName(OD_T("Oak_2"));
  // The id is kept because the material is renamed below and could no longer be found as "Oak_2".
  const OdDbObjectId oak = pDict->setAt(OD_T("Oak_2"), pOak);
  pOak.release();
  pDict.release();
  kvn::testing::writeFile(m_root + "/Materials/Oak/Oak_2.xml", "<material/>");
  kvn::testing::writeFile(m_root + "/Materials/Oak/Oak_2.png", "preview");
  // Lies in the same folder but belongs to no material of the drawing, so it must not be taken
  // along.
  kvn::testing::writeFile(m_root + "/Materials/Oak/Elm_1.xml", "<other/>");

  ASSERT_TRUE(resetMaterialTexturePaths(nullptr, pDb, drawing, m_picture, "../Textures", m_root + "/Textures/id1",
                                        "Oak", false, nullptr));
  // The reference serves as the material's new name and as the base name of its files:
  // "Oak/Oak_2.xml" becomes "id1/<reference>.xml", and the preview follows in the same way.
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(oak);
  ASSERT_FALSE(reference.isEmpty());
  EXPECT_EQ(OdDbMaterial::cast(oak.openObject())->name().toQString(), reference);
  EXPECT_EQ(kvn::testing::readFile(m_root + "/Materials/id1/" + reference + ".xml"), QByteArray("<material/>"));
  EXPECT_TRUE(QFileInfo(m_root + "/Materials/id1/" + reference + ".png").isFile());
  EXPECT_FALSE(QFileInfo::exists(m_root + "/Materials/id1/Elm_1.xml")) << "another material's file stays";
  // Exactly one conversion, under the new name: the preview is not handed over, nor is the file
  // left behind.
  EXPECT_EQ(physics.converted, QStringList{reference + ".xml"});
  EXPECT_EQ(physics.lastMaterial, oak);
  // The service lives on this frame and must be withdrawn before it is destroyed.
  app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &physics);
}

} // namespace

#include "kvnImportDrawingCopyTests.moc"
