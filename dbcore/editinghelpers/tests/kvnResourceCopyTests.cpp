// Resource copies into project folders: images found beside the drawing, in
// the project's models folder or replaced by the default; nothing
// overwritten; light profiles; the errors that end an operation.
#include "kvnClaimedPictures.h"
#include "kvnFakeProjectManager.h"
#include "kvnResourceCopy.h"

#include "kvnServices.h"
#include "kvnTestSupport.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdDbRasterImage.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QDataStream>

#include <gtest/gtest.h>

namespace {

// Host services keeping what they are told.
struct TellingServices : ExHostAppServices
{
  void warning(const char*, const OdString& message) override { told.push_back(message.toQString()); }
  QStringList told;
};

class ResourceCopyTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!odrxIsInitialized())
    {
      odrxInitialize(&m_system);
      m_started = true;
    }
    m_dbModule = odrxDynamicLinker()->loadModule(OD_T("TD_Db"), false);
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
    m_drawing = write("drawings/plan.dwg", "x");
    m_picture = write("missing.png", "missing");
  }
  void TearDown() override
  {
    m_pDb.release();
    m_dbModule.release();
    if (m_started)
      odrxUninitialize();
  }
  QString write(const QString& relative, const QByteArray& content)
  {
    const QString path = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
  }
  OdDbObjectId addImage(const QString& source)
  {
    OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbObjectId dictId = pNod->getAt(OD_T("ACAD_IMAGE_DICT"));
    if (dictId.isNull())
      dictId = pNod->setAt(OD_T("ACAD_IMAGE_DICT"), OdDbDictionary::createObject());
    OdDbDictionaryPtr pImages = dictId.safeOpenObject(OdDb::kForWrite);
    OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::createObject();
    pDef->setSourceFileName(OdString::fromQString(source));
    static int n = 0;
    return pImages->setAt(OdString::fromQString(QStringLiteral("img%1").arg(++n)), pDef);
  }
  OdDbObjectId addLight(const QString& webFile)
  {
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLightPtr pLight = OdDbLight::createObject();
    pLight->setLightType(OdDbLight::kWebLight);
    pLight->setWebFile(OdString::fromQString(webFile));
    pSpace->appendOdDbEntity(pLight);
    return pLight->objectId();
  }
  OdDbObjectId addMaterial(const QString& name, const QString& diffuse)
  {
    OdDbDictionaryPtr pDict = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
    pMaterial->setName(OdString::fromQString(name));
    OdDbMaterialColor color;
    OdDbMaterialMap map;
    map.setSourceFileName(OdString::fromQString(diffuse));
    pMaterial->setDiffuse(color, map);
    return pDict->setAt(OdString::fromQString(name), pMaterial);
  }
  QString diffuseOf(const OdDbObjectId& id)
  {
    OdDbMaterialPtr pMaterial = id.safeOpenObject();
    OdDbMaterialColor color;
    OdDbMaterialMap map;
    pMaterial->diffuse(color, map);
    return map.sourceFileName().toQString();
  }
  QString sourceOf(const OdDbObjectId& id)
  {
    return OdDbRasterImageDef::cast(id.openObject())->sourceFileName().toQString();
  }

  QTemporaryDir m_dir;
  OdStaticRxObject<ExSystemServices> m_system;
  OdStaticRxObject<TellingServices> m_services;
  OdRxModulePtr m_dbModule;
  OdDbDatabasePtr m_pDb;
  QString m_drawing, m_picture;
  bool m_started = false;
};

TEST_F(ResourceCopyTest, imagesAreFoundOrReplacedAndCopiedWithoutOverwriting)
{
  kvnFakeProjectManager projects(m_dir.filePath("project"));
  IkvnServices::instance()->registerService("kvn.IProjMan", &projects);
  write("drawings/site.png", "beside");
  write("project/Models/tree.png", "models");
  const QString target = m_dir.filePath("project/Images/id1");
  write("project/Images/id1/kept.png", "old copy");
  write("drawings/kept.png", "new");
  const OdDbObjectId beside = addImage("site.png");
  const OdDbObjectId models = addImage("sub/tree.png");
  const OdDbObjectId gone = addImage("/nowhere/lost.png");
  const OdDbObjectId kept = addImage("kept.png");
  write("elsewhere/bark.png", "bark");
  const OdDbObjectId absolute = addImage(m_dir.filePath("elsewhere/bark.png"));

  ASSERT_TRUE(copyRasterImageResources(nullptr, m_pDb, m_drawing, m_picture, "../project/Images/id1", target, nullptr));
  IkvnServices::instance()->unregisterService("kvn.IProjMan", &projects);

  EXPECT_EQ(sourceOf(beside), QString("../project/Images/id1/site.png"));
  EXPECT_EQ(sourceOf(models), QString("../project/Images/id1/tree.png"));
  // A picture found nowhere keeps its name (no stand-in is copied under it), told once.
  EXPECT_EQ(sourceOf(gone), QString("/nowhere/lost.png"));
  EXPECT_FALSE(QFileInfo::exists(target + "/lost.png"));
  ASSERT_EQ(m_services.told.size(), 1);
  EXPECT_TRUE(m_services.told[0].contains("1 picture(s) of \"plan.dwg\" not found")) << m_services.told[0].toStdString();
  EXPECT_TRUE(m_services.told[0].contains("/nowhere/lost.png")) << m_services.told[0].toStdString();
  EXPECT_EQ(kvn::testing::readFile(target + "/tree.png"), QByteArray("models"));
  // A full path is taken as it is, outside the drawing's folder and the project too.
  EXPECT_EQ(sourceOf(absolute), QString("../project/Images/id1/bark.png"));
  EXPECT_EQ(kvn::testing::readFile(target + "/bark.png"), QByteArray("bark"));
  EXPECT_EQ(kvn::testing::readFile(target + "/kept.png"), QByteArray("old copy")) << "never overwritten";
  // Another picture of the same name gets a copy of its own.
  EXPECT_EQ(sourceOf(kept), QString("../project/Images/id1/kept_1.png"));
  EXPECT_EQ(kvn::testing::readFile(target + "/kept_1.png"), QByteArray("new"));
  EXPECT_EQ(QFileInfo(target + "/site.png").permissions() & QFileDevice::ExeOwner, 0);
  (void)kept;
}

// A drawing naming an SVG or an icon that holds a picture far larger than
// itself (as a file made to exhaust memory does): the size is read within the
// bound, so the held picture is never decoded and the definition keeps its
// size; a plain aerial past the side bound has its size from its header.
TEST_F(ResourceCopyTest, aPictureHoldingAPictureBeyondTheBoundGivesNoSizeAndIsNotDecoded)
{
  const QByteArray held = kvnPngClaiming(30000, 30000);
  write("drawings/inline.svg", kvnSvgLinking(kvnDataUri(held)));
  write("drawings/icon.ico", kvnIconHolding(held));
  write("drawings/aerial.png", kvnPngClaiming(70000, 20000));
  const struct
  {
    const char* file;
    OdGeVector2d size; // of the definition, after the copy
  } cases[] = {{"inline.svg", OdGeVector2d(640, 320)},
               {"icon.ico", OdGeVector2d(640, 320)},
               {"aerial.png", OdGeVector2d(70000, 20000)}};
  std::vector<OdDbObjectId> definitions;
  for (const auto& c : cases)
  {
    definitions.push_back(addImage(QString::fromLatin1(c.file)));
    OdDbRasterImageDefPtr(definitions.back().safeOpenObject(OdDb::kForWrite))->setSize(OdGeVector2d(640, 320));
  }
  // A decoder reached by the held picture says that it cannot be made.
  bool copied = false;
  const QStringList warnings = kvn::testing::warningsOf([&] {
    copied = copyRasterImageResources(nullptr, m_pDb, m_drawing, m_picture, "../Images/id1",
                                      m_dir.filePath("project/Images/id1"), nullptr);
  });
  ASSERT_TRUE(copied);
  for (size_t i = 0; i < definitions.size(); ++i)
  {
    SCOPED_TRACE(cases[i].file);
    EXPECT_EQ(OdDbRasterImageDefPtr(definitions[i].safeOpenObject())->size(), cases[i].size);
  }
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A picture found at another size in pixels than its definition gives: the
// definition takes the picture's size, and each image keeps its place and
// size in the drawing and its clip, given in the picture's pixels (the
// boundary's edges half a pixel out of the outer pixels' centres). A missing
// picture keeps its name and size, the clip as it was, however often the
// drawing is opened.
TEST_F(ResourceCopyTest, anImageOfAPictureOfAnotherSizeKeepsItsPlaceAndClip)
{
  const QString target = m_dir.filePath("project/Images/id1");
  QImage picture(64, 32, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(m_dir.filePath("drawings/photo.png")));
  QImage standIn(16, 16, QImage::Format_RGB32);
  standIn.fill(Qt::magenta);
  ASSERT_TRUE(standIn.save(m_picture, "PNG"));
  const struct
  {
    const char* file;
    OdGeVector2d size;  // of the definition, after the copy
    OdGePoint2d clip[2];
  } cases[] = {{"photo.png", OdGeVector2d(64, 32), {OdGePoint2d(15.5, 7.5), OdGePoint2d(47.5, 23.5)}},
               {"lost.png", OdGeVector2d(640, 320), {OdGePoint2d(159.5, 79.5), OdGePoint2d(479.5, 239.5)}}};
  std::vector<OdDbObjectId> images;
  for (const auto& c : cases)
  {
    const OdDbObjectId def = addImage(QString::fromLatin1(c.file));
    OdDbRasterImageDefPtr(def.safeOpenObject(OdDb::kForWrite))->setSize(OdGeVector2d(640, 320));
    OdDbRasterImagePtr pImage = OdDbRasterImage::createObject();
    pImage->setImageDefId(def);
    ASSERT_EQ(pImage->setOrientation(OdGePoint3d(1, 2, 0), OdGeVector3d(20, 0, 0), OdGeVector3d(0, 10, 0)), eOk);
    OdGePoint2dArray clip;
    clip.append(OdGePoint2d(159.5, 79.5));
    clip.append(OdGePoint2d(479.5, 239.5));
    ASSERT_EQ(pImage->setClipBoundary(OdDbRasterImage::kRect, clip), eOk);
    images.push_back(OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))
                       ->appendOdDbEntity(pImage));
  }
  // Twice, as the drawing's copy is opened again.
  for (int round = 0; round < 2; ++round)
    ASSERT_TRUE(copyRasterImageResources(nullptr, m_pDb, m_drawing, m_picture, "../project/Images/id1", target,
                                         nullptr));
  for (size_t i = 0; i < images.size(); ++i)
  {
    SCOPED_TRACE(cases[i].file);
    OdDbRasterImagePtr pImage = images[i].safeOpenObject();
    EXPECT_EQ(pImage->imageSize(true), cases[i].size);
    OdGePoint3d origin;
    OdGeVector3d u, v;
    pImage->getOrientation(origin, u, v);
    EXPECT_EQ(origin, OdGePoint3d(1, 2, 0));
    EXPECT_EQ(u, OdGeVector3d(20, 0, 0));
    EXPECT_EQ(v, OdGeVector3d(0, 10, 0));
    ASSERT_EQ(pImage->clipBoundary().size(), 2u);
    for (int k = 0; k < 2; ++k)
      EXPECT_TRUE(pImage->clipBoundary()[k].isEqualTo(cases[i].clip[k])) << pImage->clipBoundary()[k].x << ", "
                                                                           << pImage->clipBoundary()[k].y;
  }
}

TEST_F(ResourceCopyTest, anExistingCopyOfTheSameContentIsOnlyRepointed)
{
  const QString target = m_dir.filePath("project/Images/id1");
  write("project/Images/id1/oak.png", "oak");
  write("drawings/oak.png", "oak");
  const OdDbObjectId oak = addImage("oak.png");
  ASSERT_TRUE(copyRasterImageResources(nullptr, m_pDb, m_drawing, m_picture, "../Images/id1", target, nullptr));
  EXPECT_EQ(sourceOf(oak), QString("../Images/id1/oak.png"));
  EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{"oak.png"});
}

TEST_F(ResourceCopyTest, refusedAtOnceWithoutDrawingOrDefault)
{
  EXPECT_FALSE(copyRasterImageResources(nullptr, OdDbDatabasePtr(), m_drawing, m_picture, "x", m_dir.path(), nullptr));
  EXPECT_FALSE(copyRasterImageResources(nullptr, m_pDb, m_dir.filePath("none.dwg"), m_picture, "x", m_dir.path(), nullptr));
  EXPECT_FALSE(copyRasterImageResources(nullptr, m_pDb, m_drawing, m_dir.filePath("none.png"), "x", m_dir.path(), nullptr));
}

TEST_F(ResourceCopyTest, aWebLightWithoutProfileEndsTheOperationWithItsMessage)
{
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbLightPtr pLight = OdDbLight::createObject();
  pLight->setLightType(OdDbLight::kWebLight);
  pSpace->appendOdDbEntity(pLight);
  const OdDbObjectId lightId = pLight->objectId();
  pLight.release();
  pSpace.release();

  QString reported;
  kvnResourceReporter reporter = [&](const QString& message) { reported = message; };
  QByteArray logged;
  QDataStream log(&logged, QIODevice::WriteOnly);
  EXPECT_THROW(copyLightWebFileResources(&reporter, m_pDb, m_drawing, QString(), "../IES", m_dir.path(), &log),
               kvnExImportDwg);
  EXPECT_EQ(reported, QString("IES default file not provided!"));
  QDataStream read(logged);
  QByteArray text;
  char* end = nullptr;
  read >> text >> end;
  EXPECT_EQ(text, QByteArray("IES default file not provided!"));
  EXPECT_STREQ(end, "\n");
  delete[] end;

  // Also with a default profile: a light without a file is refused, not guessed.
  const QString profile = write("hof025.ies", "default profile");
  const QString target = m_dir.filePath("project/IES/id1");
  reported.clear();
  EXPECT_THROW(copyLightWebFileResources(&reporter, m_pDb, m_drawing, profile, "../IES/id1", target, nullptr),
               kvnExImportDwg);
  EXPECT_EQ(reported, QString("IES default file not provided!"));
  EXPECT_FALSE(QFileInfo::exists(target)) << "nothing copied";

  // A missing profile becomes the default under its own name; a second light
  // of that profile shares the copy, one of another content beside the
  // drawing gets a copy of its own. Every light points into the project.
  const OdDbObjectId second = addLight("C:\\lights\\lamp.ies");
  write("drawings/spot/lamp.ies", "another profile");
  const OdDbObjectId third = addLight("spot/lamp.ies");
  OdDbLight::cast(lightId.openObject(OdDb::kForWrite))->setWebFile(OD_T("pics\\lamp.ies"));
  ASSERT_TRUE(copyLightWebFileResources(nullptr, m_pDb, m_drawing, profile, "../IES/id1", target, nullptr));
  EXPECT_EQ(OdDbLight::cast(lightId.openObject())->webFile().toQString(), QString("../IES/id1/lamp.ies"));
  EXPECT_EQ(OdDbLight::cast(second.openObject())->webFile().toQString(), QString("../IES/id1/lamp.ies"));
  EXPECT_EQ(OdDbLight::cast(third.openObject())->webFile().toQString(), QString("../IES/id1/lamp_1.ies"));
  EXPECT_EQ(kvn::testing::readFile(target + "/lamp.ies"), QByteArray("default profile"));
  EXPECT_EQ(kvn::testing::readFile(target + "/lamp_1.ies"), QByteArray("another profile"));
  EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 2);
}

TEST_F(ResourceCopyTest, aTextureWhoseCopyFailsKeepsItsPathAndTheWalkGoesOn)
{
  write("drawings/Textures/grass.png", "grass");
  const QString absolute = write("elsewhere/stone.png", "stone");
  write("drawings/Textures/sub/bark.png", "other bark");
  write("project/Textures/id1/bark.png", "bark");
  const OdDbObjectId grass = addMaterial("grass", "grass.png");
  const OdDbObjectId stone = addMaterial("stone", absolute);
  const OdDbObjectId bark = addMaterial("bark", "sub\\bark.png");
  const QString target = m_dir.filePath("project/Textures/id1");

  // The target folder cannot be made (a file holds its name): every copy fails.
  const QString blocked = write("blocked", "a file");
  for (bool useDefault : {false, true})
  {
    SCOPED_TRACE(useDefault ? "with the default" : "without the default");
    QByteArray logged;
    QDataStream log(&logged, QIODevice::WriteOnly);
    ASSERT_TRUE(copyMaterialTextureResources(nullptr, m_pDb, m_drawing, m_picture, "../Textures/id1", blocked,
                                             QString(), useDefault, &log))
      << "a texture that cannot be copied does not fail the walk";
    EXPECT_EQ(diffuseOf(grass), QString("grass.png")) << "the link is kept";
    EXPECT_EQ(diffuseOf(stone), absolute);
    EXPECT_TRUE(logged.contains("success: false"));
    EXPECT_FALSE(logged.contains("success: true"));
  }

  // Copied: relative, absolute and backslash paths, and a clash of names with
  // other content taken under a free name.
  ASSERT_TRUE(copyMaterialTextureResources(nullptr, m_pDb, m_drawing, m_picture, "../Textures/id1", target, QString(),
                                           true, nullptr));
  EXPECT_EQ(diffuseOf(grass), QString("../Textures/id1/grass.png"));
  EXPECT_EQ(diffuseOf(stone), QString("../Textures/id1/stone.png"));
  EXPECT_EQ(diffuseOf(bark), QString("../Textures/id1/bark_1.png"));
  EXPECT_EQ(kvn::testing::readFile(target + "/bark_1.png"), QByteArray("other bark"));
  EXPECT_EQ(kvn::testing::readFile(target + "/bark.png"), QByteArray("bark"));
}

// A drawing read from a DXF file of an older version has no material
// dictionary: it has no textures to copy, which is no error (the drawing's
// move into a project went no further).
TEST_F(ResourceCopyTest, aDrawingWithoutMaterialsHasNoTexturesToCopy)
{
  {
    OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(pNod->remove(OD_T("ACAD_MATERIAL")), eOk);
  }
  ASSERT_TRUE(m_pDb->getMaterialDictionaryId(false).isNull());
  const QString target = m_dir.filePath("project/Textures/id1");
  EXPECT_TRUE(copyMaterialTextureResources(nullptr, m_pDb, m_drawing, m_picture, "../Textures/id1", target, QString(),
                                           true, nullptr));
  EXPECT_TRUE(m_pDb->getMaterialDictionaryId(false).isNull()) << "the drawing is not changed";
}

TEST_F(ResourceCopyTest, aLinkCycleInTheProjectEndsTheSearchByName)
{
  kvnFakeProjectManager projects(m_dir.filePath("project"));
  IkvnServices::instance()->registerService("kvn.IProjMan", &projects);
  write("project/deep/down/bark.png", "bark");
  QDir().mkpath(m_dir.filePath("project/a"));
  ASSERT_TRUE(QFile::link(m_dir.filePath("project"), m_dir.filePath("project/a/loop")));
  OdDbDictionaryPtr pDict = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
  pMaterial->setName(OD_T("bark"));
  OdDbMaterialColor color;
  OdDbMaterialMap map;
  map.setSourceFileName(OD_T("C:\\textures\\bark.png"));
  pMaterial->setDiffuse(color, map);
  const OdDbObjectId id = pDict->setAt(OD_T("bark"), pMaterial);
  pMaterial.release();
  pDict.release();

  const QString target = m_dir.filePath("project/Textures/id1");
  ASSERT_TRUE(copyMaterialTextureResources(nullptr, m_pDb, m_drawing, m_picture, "../Textures/id1", target, QString(),
                                           true, nullptr));
  IkvnServices::instance()->unregisterService("kvn.IProjMan", &projects);
  OdDbMaterialPtr pRead = id.safeOpenObject();
  pRead->diffuse(color, map);
  EXPECT_EQ(map.sourceFileName().toQString(), QString("../Textures/id1/bark.png"));
  EXPECT_EQ(kvn::testing::readFile(target + "/bark.png"), QByteArray("bark")) << "found by name below the project";
}

} // namespace

namespace {

// One map relocated: already in the target, under the source's "Textures"
// folder, in the project's material files or the material's own folder, and
// found nowhere with and without the placeholder.
TEST_F(ResourceCopyTest, aTextureIsRelocatedFromWhereverItIsFound)
{
  kvnFakeProjectManager projects(m_dir.filePath("project"));
  projects.drawingIdentity = QStringLiteral("id1");
  IkvnServices::instance()->registerService("kvn.IProjMan", &projects);
  const QString target = m_dir.filePath("project/Textures/id1");
  write("project/Textures/id1/kept.png", "kept");
  write("drawings/Textures/leaf.png", "leaf");
  write("project/Materials/id1/moss.png", "moss");
  write("own/bark.png", "bark");
  kvnTextureRelocation relocation;
  relocation.sourceDrawing = m_drawing;
  relocation.targetFolder = target;
  relocation.targetReference = QStringLiteral("../Textures/id1");
  relocation.database = m_pDb;
  relocation.placeholder = m_picture;
  struct Case
  {
    const char* stored;
    const char* materialFolder;
    bool placeholder;
    bool found;
    const char* path;
    const char* copied;
  };
  for (const Case& c : {Case{"kept.png", "", false, true, "../Textures/id1/kept.png", "kept"},
                        Case{"leaf.png", "", false, true, "../Textures/id1/leaf.png", "leaf"},
                        Case{"maps\\moss.png", "", false, true, "../Textures/id1/moss.png", "moss"},
                        Case{"bark.png", "own", false, true, "../Textures/id1/bark.png", "bark"},
                        Case{"gone.png", "", false, false, "gone.png", nullptr},
                        Case{"gone.png", "", true, true, "../Textures/id1/gone.png", "missing"}})
  {
    SCOPED_TRACE(c.stored);
    relocation.usePlaceholder = c.placeholder;
    QString texture = QString::fromLatin1(c.stored);
    const QString own = *c.materialFolder ? m_dir.filePath(QString::fromLatin1(c.materialFolder)) : QString();
    EXPECT_EQ(relocateTextureFile(texture, own, relocation), c.found);
    EXPECT_EQ(texture, QString::fromLatin1(c.path));
    if (c.copied)
    {
      EXPECT_EQ(kvn::testing::readFile(QDir(target).filePath(QFileInfo(QString::fromLatin1(c.path)).fileName())),
                QByteArray(c.copied));
    }
  }
  IkvnServices::instance()->unregisterService("kvn.IProjMan", &projects);
}

} // namespace

// A drawing written to a file outside the working folder names each picture
// by a file that stays: the source a copy of the working folder came from
// while it is there as it was copied, else a copy beside the file; a relative name of another
// picture is made from the file's folder. Within the working folder nothing
// changes. A write that fails takes the names and copies back.
TEST_F(ResourceCopyTest, aDrawingWrittenOutsideTheWorkingFolderNamesPicturesThatStay)
{
  const QString work = m_dir.filePath("work");
  const QString drawing = write("work/Models/site.dwg", "x");
  const QString copy = write("work/Images/id/pic.png", "copy");
  const QString source = write("user/pic.png", "copy");
  const QString changed = write("user/changed.png", "changed since");
  const QString near = write("out/maps/pic.png", "copy");
  const QString other = write("drawings/other.png", "other");
  const struct
  {
    const char* name;
    QString stored, recorded, target;
    QString expected;  // empty: the copy beside the target
  } rows[] = {
    {"a recorded source that is there", "../Images/id/pic.png", source, m_dir.filePath("out/a.dxf"), source},
    {"a recorded source below the file's folder", "../Images/id/pic.png", near, m_dir.filePath("out/a.dxf"),
     "maps/pic.png"},
    {"a recorded source that is gone", "../Images/id/pic.png", m_dir.filePath("user/gone.png"),
     m_dir.filePath("out/a.dxf"), QString()},
    {"a recorded source changed since", "../Images/id/pic.png", changed, m_dir.filePath("out/a.dxf"), QString()},
    {"a copy without record", copy, QString(), m_dir.filePath("out/a.dxf"), QString()},
    {"a picture outside, named relatively", "../../drawings/other.png", QString(), m_dir.filePath("out/a.dxf"),
     other},
    {"a file in the working folder", "../Images/id/pic.png", source, m_dir.filePath("work/Models/b.dwg"),
     "../Images/id/pic.png"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const OdDbObjectId id = addImage(row.stored);
    const kvnPictureRenames renames = kvnNamePicturesForFile(
      m_pDb, drawing, row.target, work, [&](const QString& file) { return file == copy ? row.recorded : QString(); });
    const QString resources = QFileInfo(row.target).absoluteFilePath() + "_Resources";
    if (row.expected.isEmpty())
    {
      EXPECT_EQ(sourceOf(id), "./a.dxf_Resources/pic.png");
      EXPECT_TRUE(kvnSameFileContent(resources + "/pic.png", copy));
    }
    else
      EXPECT_EQ(sourceOf(id), row.expected);
    // Written again, the names stand.
    kvnPictureRenames again = kvnNamePicturesForFile(m_pDb, row.target, row.target, work, nullptr);
    EXPECT_TRUE(again.before.empty());
    // A failed write takes back the name and what it copied.
    kvnPictureRenames failed = renames;
    kvnTakeBackPictureNames(failed);
    EXPECT_EQ(sourceOf(id), row.stored);
    EXPECT_FALSE(QFileInfo::exists(resources));
    OdDbObjectPtr(id.openObject(OdDb::kForWrite))->erase();
  }
}
