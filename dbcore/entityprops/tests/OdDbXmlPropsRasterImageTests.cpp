/*
 * Edits raster images through their property page and checks the orientation, the display settings
 * and the stored file name. addImage() creates a definition in the image dictionary and an image
 * that refers to it; the helpers then work on m_id, the image added last. Size, origin and
 * rotation are judged by the two side vectors of the image, the file by the name in its
 * definition. The drawing is saved in a folder beside the project, which gives relative image
 * paths a fixed starting point.
 */
#include "OdDbXmlPropsRasterImage.h"
#include "kvnTestSupport.h"
#include "kvnPropPageFixture.h"

#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "kvnPropPageTesting.h"
#include "kvnFakeConsole.h"
#include "kvnFakeProjectManager.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbRasterImage.h"
#include "OdDbRasterImageDef.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class RasterPageTest : public kvnPropPageTest
{
protected:
  void registerSources() override { OdDbXmlPropsRasterImage::registerRasterImagePropertiesSource(); }
  void unregisterSources() override { OdDbXmlPropsRasterImage::unregisterRasterImagePropertiesSource(); }
  void SetUp() override
  {
    kvnPropPageTest::SetUp();
    QDir().mkpath(m_dir.filePath("site"));
    // Gives the drawing a place on disk, in "site" next to "project". Image paths relative to it
    // begin with "../project", as the last test expects.
    m_pDb->writeFile(OdString::fromQString(m_dir.filePath("site/plan.dwg")));
    m_projects.m_root = m_dir.filePath("project");
    registerConsole();
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    unregisterConsole();
    kvnPropPageTest::TearDown();
  }

  // A 200 x 100 image turned by the angle (degrees), v = u turned a quarter (or mirrored).
  OdDbObjectId addImage(double degrees = 0.0, const QString& file = QString(), double pixels = 640,
                        bool mirrored = false)
  {
    OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbObjectId dictId = nod->getAt(OD_T("ACAD_IMAGE_DICT"));
    // The dictionary is created by the first image and reused by later ones, so earlier
    // definitions stay in place.
    if (dictId.isNull())
      dictId = nod->setAt(OD_T("ACAD_IMAGE_DICT"), OdDbDictionary::createObject());
    OdDbDictionaryPtr images = dictId.safeOpenObject(OdDb::kForWrite);
    OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
    def->setSourceFileName(OdString::fromQString(file));
    def->setSize(OdGeVector2d(pixels, 320));
    // Keeps the keys distinct for the whole run; setting an existing key would replace the
    // definition of another image.
    static int n = 0;
    const OdDbObjectId defId = images->setAt(OdString::fromQString(QString("img%1").arg(++n)), def);
    OdDbRasterImagePtr image = OdDbRasterImage::createObject();
    image->setImageDefId(defId);
    // The vectors span the full image, so their lengths are its width and height, not the size of
    // one pixel. A negative v mirrors the picture.
    OdGeVector3d u = OdGeVector3d::kXAxis * 200.0, v = OdGeVector3d::kYAxis * (mirrored ? -100.0 : 100.0);
    u.rotateBy(degrees * M_PI / 180.0, OdGeVector3d::kZAxis);
    v.rotateBy(degrees * M_PI / 180.0, OdGeVector3d::kZAxis);
    // Tilts the image out of the XY plane in addition to mirroring it, so one edit has to put both
    // right.
    if (mirrored)
      v.z = 30.0;
    image->setOrientation(OdGePoint3d(10, 20, 0), u, v);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return m_id = space->appendOdDbEntity(image);
  }
  OdPropBasePtr source()
  {
    std::vector<OdPropBasePtr> sources = propServices()->createSources(m_id, OD_T("AcDbRasterImage"));
    EXPECT_EQ(sources.size(), 1u);
    return sources.empty() ? createRasterImagePropertiesSource() : sources.front();
  }
  bool set(const char* path, const QString& value, OdPropSource::Action_t* action = nullptr)
  {
    OdPropSource::Action_t local = 0;
    return source()->setPropertyValue(OdString(path), OdString::fromQString(value), action ? *action : local);
  }
  QDomElement row(const char* name) { return findProperty(describedPage(source().get()), QLatin1String(name)); }
  OdDbRasterImagePtr image() { return m_id.safeOpenObject(); }
  // The name exactly as the definition holds it, which may be relative or empty; resolving it is
  // left to the caller.
  OdString stored() { return OdDbRasterImageDefPtr(image()->imageDefId().safeOpenObject())->sourceFileName(); }
  void orientation(OdGeVector3d& u, OdGeVector3d& v)
  {
    OdGePoint3d origin;
    image()->getOrientation(origin, u, v);
  }

  QTemporaryDir m_dir;
  kvnFakeProjectManager m_projects;
  OdDbObjectId m_id;
};

} // namespace

TEST_F(RasterPageTest, SizesKeepTheRotationAndTheAspectRatio)
{
  addImage(-30.0);
  OdPropBasePtr s = source();
  // An angle of -30 degrees is shown as 330. The expected text comes from the same formatter, so
  // the test does not depend on the angle format of the drawing.
  EXPECT_EQ(row("IMRRotation").attribute("Value"),
            OdPropContext::valueToString(s.get(), OdVariant(330.0 * M_PI / 180.0), OD_T("angle")).toQString());
  struct Case
  {
    const char* path;
    const char* value;
    // The cases run in order on one image: 200 x 100 becomes 50 x 25, then a height of 50 gives
    // 100 x 50, and a width of 200 restores 200 x 100.
    double width, height;
  } cases[] = {{"IMRRealSizeX", "50", 50, 25}, {"IMRRealSizeY", "50", 100, 50}, {"IMRRealSizeX", "200", 200, 100}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(set(c.path, c.value, &action));
    EXPECT_EQ(action, 12);
    OdGeVector3d u, v;
    orientation(u, v);
    EXPECT_NEAR(u.length(), c.width, 1e-9);
    EXPECT_NEAR(v.length(), c.height, 1e-9);
    EXPECT_NEAR(std::atan2(u.y, u.x), -30.0 * M_PI / 180.0, 1e-9);
  }
}

TEST_F(RasterPageTest, AMirroredOrTiltedImageIsMadePlainByAnEdit)
{
  addImage(0.0, QString(), 640, true);
  EXPECT_TRUE(set("IMROriginX", "5"));
  OdGePoint3d origin;
  OdGeVector3d u, v;
  image()->getOrientation(origin, u, v);
  EXPECT_EQ(origin, OdGePoint3d(5, 20, 0));
  EXPECT_NEAR(v.z, 0.0, 1e-12);
  // Before the edit u x v pointed to negative Z, as u = (200, 0, 0) and v = (0, -100, 30) give z =
  // -20000. Pointing along +Z now means neither mirrored nor tilted.
  EXPECT_TRUE(u.crossProduct(v).normal().isEqualTo(OdGeVector3d::kZAxis));
}

TEST_F(RasterPageTest, DisplaySettingsAreClampedAndLargeImagesShowTheirPixels)
{
  addImage(0.0, QString(), 40000);
  // 40000 is above 32767, so a count passed through a signed 16-bit value would come out negative.
  EXPECT_EQ(row("IMRPixelSizeX").attribute("Value"), QString("40000"));
  struct Case
  {
    const char* path;
    const char* value;
    // Values outside 0 to 100 are accepted and limited. 300 is there as well as 150 because, cut
    // to eight bits before the limit, it would turn into 44 and look valid.
    int stored;
  } cases[] = {{"IMRBrightness", "150", 100}, {"IMRBrightness", "300", 100}, {"IMRContrast", "-5", 0},
               {"IMRFade", "35", 35}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.value);
    EXPECT_TRUE(set(c.path, c.value));
    const OdDbRasterImagePtr i = image();
    const int now = QByteArray(c.path).contains("Bright") ? i->brightness()
                    : QByteArray(c.path).contains("Contrast") ? i->contrast()
                                                               : i->fade();
    EXPECT_EQ(now, c.stored);
  }
  EXPECT_FALSE(set("IMRFade", "lots"));
  EXPECT_FALSE(set("Other", "1"));
}

TEST_F(RasterPageTest, ImageFilesAreCheckedAndCopiedIntoTheProject)
{
  const QString images = m_projects.drawingPathForKind(3, m_pDb.get(), true);
  // Occupies the name the copy would take, with other content, so neither overwriting nor reusing
  // it would be right.
  kvn::testing::writeFile(images + "/photo.png", "other picture");
  // Outside the folder that holds the project.
  QTemporaryDir camera;
  const QString chosen = camera.filePath("photo.png");
  kvn::testing::writeFile(chosen, "aerial photograph");
  addImage();

  OdPropSource::Action_t action = 5;
  m_console.printed.clear();
  EXPECT_FALSE(set("IMRImagePath", m_dir.filePath("camera/missing.png"), &action));
  // The refused edit resets the seeded 5 to 0, and the definition keeps its empty name.
  EXPECT_EQ(action, 0);
  EXPECT_FALSE(m_console.printed.isEmpty());
  EXPECT_TRUE(stored().isEmpty());

  // The property is accepted with the "ImgDef/" group in front as well as without it.
  ASSERT_TRUE(set("ImgDef/IMRImagePath", chosen, &action));
  EXPECT_EQ(action, 12);
  QFile kept(images + "/photo.png");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("other picture"));
  // The stored name is resolved against the folder of the drawing; absoluteFilePath() would return
  // an absolute name unchanged, so either form leads to the copy.
  const QString copy = QDir(m_dir.filePath("site")).absoluteFilePath(stored().toQString());
  EXPECT_NE(QFileInfo(copy).fileName(), QString("photo.png"));
  QFile copied(copy);
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), QByteArray("aerial photograph"));

  // The same file again: the copy is found and nothing changes.
  EXPECT_TRUE(set("IMRImagePath", chosen, &action));
  // 0 and not 12, because the earlier copy is recognised by its content although its name differs
  // from the chosen file.
  EXPECT_EQ(action, 0);
  EXPECT_TRUE(set("IMRImagePath", QString(), &action));
  // An empty path is a valid edit that clears the name, unlike the path of a missing file.
  EXPECT_EQ(action, 12);
  EXPECT_TRUE(stored().isEmpty());
}

TEST_F(RasterPageTest, AStoredNameFoundInTheProjectIsPreviewedFromThere)
{
  const QString images = m_projects.drawingPathForKind(3, m_pDb.get(), true);
  kvn::testing::writeFile(images + "/aerial.png", "png");
  addImage(0.0, "aerial.png");
  // The definition holds just "aerial.png", which does not exist beside the drawing, so it has to
  // be looked up in the project's image folder. The preview gets the absolute path, the path row
  // the one relative to "site".
  EXPECT_EQ(row("IMRImagePreview").attribute("Value"), QFileInfo(images + "/aerial.png").absoluteFilePath());
  EXPECT_EQ(row("IMRImagePath").attribute("Value"), QString("../project/Images/aerial.png"));
}
