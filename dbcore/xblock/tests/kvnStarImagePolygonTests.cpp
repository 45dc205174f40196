// A star image polygon: the picture facing the viewer chosen, drawn as one
// textured quad through the entity's own material, filed, and its atlas of
// pictures kept in the project's Textures folder.
#include "kvnXBlockTestFixture.h"

#include "kvnClaimedPictures.h"
#include "kvnDbStarImagePolygon.h"
#include "kvnFakeConsole.h"
#include "kvnTestSupport.h"

#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdGeMatrix3d.h"
#include "OdGiRecorder.h"
#include "OdRxObjectImpl.h"
#include "IkvnDrawingIdentity.h"

#include <QImage>

#include <stdexcept>

namespace {

// The polygon's class is registered after the base has set up and unregistered before the base
// tears down. Tests make their own polygons, so each can choose whether the entity is in a block
// before pictures are set.
class StarImageTest : public XBlockTest
{
protected:
  void SetUp() override
  {
    XBlockTest::SetUp();
    kvnDbStarImagePolygon::rxInit();
  }
  void TearDown() override
  {
    kvnDbStarImagePolygon::rxUninit();
    XBlockTest::TearDown();
  }
  kvnDbStarImagePolygonPtr newPolygon()
  {
    // The polygon takes the drawing's defaults but is not in a block yet. Tests that need it there
    // call addToModelSpace themselves.
    kvnDbStarImagePolygonPtr polygon = kvnDbStarImagePolygon::createObject();
    polygon->setDatabaseDefaults(m_pDb);
    return polygon;
  }
  static QImage filled(int width, int height, QRgb colour)
  {
    // The format carries alpha, so a colour of 0 is fully clear and not an opaque black.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
  }
  static kvnDbStarImagePolygon::StarImageElement elementOf(const kvnDbStarImagePolygon* polygon, int i)
  {
    // This gives a copy, which later changes to the polygon do not touch. The index has to be in
    // range, because the element is dereferenced without a check.
    return *polygon->elementAtIndex(i);
  }
};

// A viewport whose camera looks from location toward the origin.
class CameraViewport : public OdGiViewport
{
public:
  // By default the eye is on the negative Y side, so a picture with the normal (0, -1, 0) faces
  // it. Tests move the eye by setting this field.
  OdGePoint3d m_location = OdGePoint3d(0, -10, 0);
  OdGePoint3d getCameraLocation() const override { return m_location; }
  OdGePoint3d getCameraTarget() const override { return OdGePoint3d::kOrigin; }
};

// The one shell a draw gave, or null.
const OdGiRecordedMesh* shellOf(const OdGiRecordedGeometry& drawn, OdCmTransparency* transparency = nullptr)
{
  // The mesh pointer is taken out of a record, so the recording must be kept in a variable while
  // the mesh is read. Calls made on a temporary recording only compare the result with null.
  const OdGiRecordedMesh* found = nullptr;
  for (const OdGiRecord& record : drawn.records())
    if (record.kind == OdGiRecord::kShell) {
      EXPECT_EQ(found, nullptr) << "one quad only";
      found = record.mesh;
      // A record refers to the traits in force when it was drawn by an index into a separate list.
      if (transparency)
        *transparency = drawn.traits()[record.traitsIndex].transparency;
    }
  return found;
}

} // namespace

TEST_F(StarImageTest, TheElementMostParallelToTheViewIsChosen)
{
  kvnDbStarImagePolygonPtr polygon = newPolygon();
  // Both outputs start with values that differ from the expected ones, so the checks show that
  // they are written even when no element is found.
  OdGeVector3d normal(1, 1, 1);
  bool doubleFace = false;
  EXPECT_EQ(polygon->getElementForView(OdGeVector3d::kYAxis, OdGeMatrix3d(), &normal, &doubleFace), nullptr);
  EXPECT_TRUE(normal.isZeroLength());
  EXPECT_TRUE(doubleFace) << "no elements: a zero normal and double face";

  struct Case
  {
    const char* what;
    std::vector<std::pair<OdGeVector3d, bool>> elements;
    OdGeVector3d view;
    int chosen;  // -1: none
  };
  // The view vector points from the picture towards the viewer. A single-faced element needs a
  // positive dot product with it: in the first case the products are -1 and 0, so an edge-on
  // picture does not count either. In the third, (1, 0, 0) has a cosine of about 0.45 and (1, 1,
  // 0) about 0.95, so the second wins. The last two cases have very long view vectors, so the
  // choice must rest on the angle and not on the length.
  const Case cases[] = {
    {"every element faces away", {{OdGeVector3d(0, -1, 0), false}, {OdGeVector3d(-1, 0, 0), false}},
     OdGeVector3d(0, 1, 0), -1},
    {"a double-faced one may be seen from behind", {{OdGeVector3d(0, -1, 0), true}}, OdGeVector3d(0, 1, 0.2), 0},
    {"the closest in angle", {{OdGeVector3d(1, 0, 0), false}, {OdGeVector3d(1, 1, 0), false}},
     OdGeVector3d(1, 2, 0), 1},
    {"a parallel one at once, later ones unseen",
     {{OdGeVector3d(1, 0.2, 0), false}, {OdGeVector3d(0, 2, 0), false}, {OdGeVector3d(0, 1, 0), false}},
     OdGeVector3d(0, 5, 0), 1},
    {"a tie keeps the earlier", {{OdGeVector3d(1, 1, 0), false}, {OdGeVector3d(-1, 1, 0), false}},
     OdGeVector3d(0, 1, 0), 0},
    {"a viewer two kilometres off in a millimetre drawing", {{OdGeVector3d(1, 1, 0), false}},
     OdGeVector3d(0, 2000000, 0), 0},
    {"the same, the closest in angle", {{OdGeVector3d(1, 0, 0), false}, {OdGeVector3d(1, 1, 0), false}},
     OdGeVector3d(2000000, 4000000, 0), 1},
  };
  for (const Case& c : cases) {
    QVector<OdGeVector3d> normals;
    QVector<QImage> images;
    QVector<bool> faces;
    for (const auto& e : c.elements) {
      normals.append(e.first);
      images.append(filled(4, 2, qRgb(0, 0, 255)));
      faces.append(e.second);
    }
    // setAllImages replaces the whole set, so one polygon can serve all the cases without elements
    // left over from the one before.
    polygon->setAllImages(normals, images, faces);
    const kvnDbStarImagePolygon::StarImageElement* chosen =
      polygon->getElementForView(c.view, OdGeMatrix3d(), &normal, &doubleFace);
    if (c.chosen < 0) {
      EXPECT_EQ(chosen, nullptr) << c.what;
      continue;
    }
    EXPECT_EQ(chosen, polygon->elementAtIndex(c.chosen).get()) << c.what;
    // The normal handed back has unit length even when the element's own is longer: (0, 2, 0)
    // comes back as (0, 1, 0).
    EXPECT_TRUE(normal.isEqualTo(c.elements[c.chosen].first.normal())) << c.what;
    EXPECT_EQ(doubleFace, c.elements[c.chosen].second) << c.what;
  }
  // The normals are taken under the transform.
  polygon->setAllImages({OdGeVector3d(1, 0, 0)}, {filled(4, 2, qRgb(0, 0, 255))}, {false});
  // A quarter turn about Z takes (1, 0, 0) to (0, 1, 0), straight at the viewer. Without the
  // transform the dot product would be 0 and nothing would be chosen. The last argument shows that
  // the double face output may be left out.
  EXPECT_NE(polygon->getElementForView(OdGeVector3d(0, 1, 0), OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis),
                                       &normal, nullptr),
            nullptr);
  EXPECT_TRUE(normal.isEqualTo(OdGeVector3d(0, 1, 0)));
}

TEST_F(StarImageTest, TheAtlasHoldsEveryPictureAtTheLargestWidth)
{
  kvnDbStarImagePolygonPtr polygon = newPolygon();
  addToModelSpace(polygon);
  // Three empty arrays agree in length but are refused all the same.
  EXPECT_THROW(polygon->setAllImages({}, {}, {}), std::exception);
  try {
    polygon->setAllImages({OdGeVector3d::kXAxis}, {filled(2, 1, 0), filled(2, 1, 0)}, {false, false});
    // This is reached only when nothing was thrown; without it a call that accepts the input would
    // pass unnoticed.
    ADD_FAILURE() << "lengths differ";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "setAllImages: Invalid Input. Arrays Length!");
  }
  try {
    // The ratios are 1.00 and 1.02, too far apart. The accepted pair further down has 1.000 and
    // 1.005.
    polygon->setAllImages({OdGeVector3d::kXAxis, OdGeVector3d::kYAxis}, {filled(100, 100, 0), filled(102, 100, 0)},
                          {false, false});
    ADD_FAILURE() << "ratios differ";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "setAllImages: Invalid Input. Images Ratio Mismatch!");
  }
  EXPECT_EQ(polygon->numElements(), 0) << "refused input changes nothing";
  polygon->setAllImages({OdGeVector3d::kXAxis, OdGeVector3d::kYAxis}, {filled(200, 200, 0), filled(201, 200, 0)},
                        {false, false});
  EXPECT_EQ(polygon->numElements(), 2) << "ratios within 0.01 go together";

  // All three pictures have the ratio 2, so they can share one cell size. The largest width, 400,
  // sets it to 400 by 200, and three cells make the atlas 400 by 600.
  polygon->setAllImages({OdGeVector3d(2, 0, 0), OdGeVector3d::kYAxis, -OdGeVector3d::kXAxis},
                        {filled(200, 100, qRgb(255, 0, 0)), filled(400, 200, qRgb(0, 255, 0)),
                         filled(300, 150, qRgba(0, 0, 255, 0))},
                        {false, true, false});
  ASSERT_EQ(polygon->numElements(), 3);
  EXPECT_EQ(elementOf(polygon, 0).normal, OdGeVector3d(2, 0, 0)) << "normals are taken as given";
  EXPECT_TRUE(elementOf(polygon, 1).doubleFace);
  for (int i = 0; i < 3; ++i) {
    // Texture positions are fractions of the atlas: element 1 starts at 1/3 and is 1/3 high,
    // whatever size its picture came in.
    EXPECT_DOUBLE_EQ(elementOf(polygon, i).textureOrigin[1], i / 3.0);
    EXPECT_DOUBLE_EQ(elementOf(polygon, i).textureSize[1], 1 / 3.0);
    EXPECT_DOUBLE_EQ(elementOf(polygon, i).textureSize[0], 1.0);
  }
  const QImage atlas(polygon->atlasPath());
  ASSERT_EQ(atlas.size(), QSize(400, 600)) << polygon->atlasPath().toStdString();
  EXPECT_TRUE(polygon->atlasPath().startsWith(m_projects.m_root + QStringLiteral("/Textures/")));
  // The red picture was only 200 wide, so red at column 399 shows that it was scaled to the full
  // cell. Row 399 is the last of the second cell, and row 599 the last of the third.
  EXPECT_EQ(atlas.pixel(399, 0), qRgb(255, 0, 0));
  EXPECT_EQ(atlas.pixel(0, 399), qRgb(0, 255, 0));
  EXPECT_EQ(qAlpha(atlas.pixel(10, 599)), 0);
  const QImage alpha(polygon->alphaPath());
  ASSERT_FALSE(alpha.isNull());
  EXPECT_NE(alpha.pixel(0, 0), alpha.pixel(10, 599)) << "the alpha picture tells the clear cell apart";

  // The material is the entity's own, named after it, pointing at both files
  // from the drawing's folder.
  OdDbMaterialPtr material = polygon->ownMaterialId().safeOpenObject();
  EXPECT_EQ(polygon->materialId(), polygon->ownMaterialId());
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(polygon->objectId());
  EXPECT_EQ(material->name().toQString(), reference);
  OdDbDictionaryPtr materials = m_pDb->getMaterialDictionaryId().safeOpenObject();
  // The object reference serves both as the material's name and as its key in the dictionary, and
  // both have to lead to the same object.
  EXPECT_EQ(materials->getAt(OdString::fromQString(reference)), polygon->ownMaterialId());
  OdDbMaterialColor colour;
  OdDbMaterialMap map;
  material->diffuse(colour, map);
  EXPECT_EQ(colour.method(), OdDbMaterialColor::kOverride);
  const QDir folder = QFileInfo(m_pDb->getFilename().toQString()).absoluteDir();
  EXPECT_EQ(map.sourceFileName().toQString(), folder.relativeFilePath(polygon->atlasPath()));
  double percentage = 0;
  // The same map variable is filled again, now with the opacity map instead of the diffuse one.
  material->opacity(percentage, map);
  EXPECT_EQ(map.sourceFileName().toQString(), folder.relativeFilePath(polygon->alphaPath()));
}

TEST_F(StarImageTest, OnePictureIsReplacedOrAppendedByItsNormal)
{
  kvnDbStarImagePolygonPtr polygon = newPolygon();
  // Not in a block yet: the entity is added to its drawing to have a handle.
  polygon->setImageAtNormal(OdGeVector3d(0, -2, 0), filled(40, 20, qRgb(255, 0, 0)), false);
  EXPECT_FALSE(polygon->objectId().isNull());
  ASSERT_EQ(polygon->numElements(), 1);
  // setAllImages keeps normals as given, but this call stores unit vectors. That is why the later
  // call with (0, -1, 0) finds the element made from (0, -2, 0).
  EXPECT_EQ(elementOf(polygon, 0).normal, OdGeVector3d(0, -1, 0)) << "an appended normal is normalised";
  EXPECT_EQ(QImage(polygon->atlasPath()).size(), QSize(40, 20)) << "the first picture keeps its size";
  const OdDbObjectId material = polygon->ownMaterialId();
  EXPECT_FALSE(material.isNull());

  // A new normal appends a cell scaled to the atlas; all cells become 1/n high.
  polygon->setImageAtNormal(OdGeVector3d(1, 0, 0), filled(100, 100, qRgb(0, 255, 0)), true);
  ASSERT_EQ(polygon->numElements(), 2);
  QImage atlas(polygon->atlasPath());
  // The square picture is fitted to the existing 40 by 20 cell, without the ratio check of
  // setAllImages. Two cells make the atlas 40 high, and row 30 lies in the second one, which
  // covers rows 20 to 39.
  EXPECT_EQ(atlas.size(), QSize(40, 40));
  EXPECT_EQ(atlas.pixel(0, 30), qRgb(0, 255, 0));
  EXPECT_DOUBLE_EQ(elementOf(polygon, 1).textureOrigin[1], 0.5);
  EXPECT_DOUBLE_EQ(elementOf(polygon, 0).textureSize[1], 0.5);
  EXPECT_TRUE(elementOf(polygon, 1).doubleFace);

  // An equal normal replaces its cell and keeps the count and the material.
  polygon->setImageAtNormal(OdGeVector3d(0, -1, 0), filled(40, 20, qRgb(0, 0, 255)), false);
  EXPECT_EQ(polygon->numElements(), 2);
  // The picture is loaded again because the atlas lives in a file; the image read earlier still
  // shows the old pixels.
  atlas = QImage(polygon->atlasPath());
  EXPECT_EQ(atlas.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(atlas.pixel(0, 30), qRgb(0, 255, 0));
  EXPECT_EQ(polygon->ownMaterialId(), material);

  // Without its atlas the old elements go: the new picture fills the texture.
  ASSERT_TRUE(QFile::remove(polygon->atlasPath()));
  polygon->setImageAtNormal(OdGeVector3d(0, 0, 1), filled(10, 10, qRgb(9, 9, 9)), false);
  // The elements only describe places in the atlas, so without the file they have nothing to show.
  // The count falls from 2 to 1 instead of rising to 3.
  ASSERT_EQ(polygon->numElements(), 1);
  EXPECT_DOUBLE_EQ(elementOf(polygon, 0).textureOrigin[1], 0.0);
  EXPECT_DOUBLE_EQ(elementOf(polygon, 0).textureSize[1], 1.0);
}

// An atlas file claiming a huge size is refused before a decode, the reason
// said at the console; the new picture fills the texture.
TEST_F(StarImageTest, AnAtlasClaimingAHugeSizeIsRefusedWithItsReason)
{
  kvnFakeConsole console;
  IkvnServices::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  kvnDbStarImagePolygonPtr polygon = newPolygon();
  polygon->setImageAtNormal(OdGeVector3d(0, -1, 0), filled(40, 20, qRgb(255, 0, 0)), false);
  // The atlas is overwritten in place. The polygon has a path to write to only because a first
  // picture was set.
  kvn::testing::writeFile(polygon->atlasPath(), kvnPngClaiming(100000, 100000));
  polygon->setImageAtNormal(OdGeVector3d(1, 0, 0), filled(10, 10, qRgb(9, 9, 9)), false);
  // The console is taken out before the checks: a failed ASSERT leaves the function at once, and
  // the service list would still hold the address of a local object.
  IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  EXPECT_EQ(console.printed, QStringLiteral("The picture %1 cannot be used: the picture of 100000 x 100000 pixels is "
                                            "larger than 65535 pixels on a side.")
                               .arg(QDir::toNativeSeparators(polygon->atlasPath())));
  ASSERT_EQ(polygon->numElements(), 1);
  // The new atlas takes the size of the new picture, not the 40 by 20 cell of the one it replaces.
  EXPECT_EQ(QImage(polygon->atlasPath()).size(), QSize(10, 10));
}

TEST_F(StarImageTest, TheFacingPictureIsDrawnAsOneQuadThroughItsOwnMaterial)
{
  kvnDbStarImagePolygonPtr polygon = newPolygon();
  addToModelSpace(polygon);
  OdRxObjectImpl<CameraViewport> viewport;
  EXPECT_EQ(shellOf(odgiRecordDrawable(polygon, nullptr, kOdGiStandardDisplay, &viewport)), nullptr)
    << "no material, nothing drawn";

  // These numbers set the box checked below. A width of 4 around X = 1 runs from -1 to 3. A height
  // of 2 puts the foot 0.005 * 2 = 0.01 under Z = 3, so the quad runs from 2.99 to 4.99.
  polygon->setPosition(OdGePoint3d(1, 2, 3));
  polygon->setViewSize(OdGeVector2d(4, 2));
  polygon->setImageAtNormal(OdGeVector3d(0, -1, 0), filled(40, 20, qRgb(255, 0, 0)), false);
  polygon->setImageAtNormal(OdGeVector3d(0, 0, 1), filled(40, 20, qRgb(0, 255, 0)), false);

  // Side view: the quad stands on the anchor, its foot 0.005 of its height below.
  OdCmTransparency transparency;
  // The recording is kept in a variable because the quad's vertices and faces are read from it
  // further down.
  const OdGiRecordedGeometry side = odgiRecordDrawable(polygon, nullptr, kOdGiStandardDisplay, &viewport);
  const OdGiRecordedMesh* quad = shellOf(side, &transparency);
  ASSERT_NE(quad, nullptr);
  ASSERT_EQ(quad->vertices.size(), 4u);
  OdGeExtents3d box;
  for (const OdGePoint3d& v : quad->vertices)
    box.addPoint(v);
  EXPECT_NEAR(box.minPoint().x, -1.0, 1e-9);
  EXPECT_NEAR(box.maxPoint().x, 3.0, 1e-9);
  EXPECT_NEAR(box.minPoint().z, 3.0 - 0.01, 1e-9);
  EXPECT_NEAR(box.maxPoint().z, 3.0 - 0.01 + 2.0, 1e-9);
  // The quad stands in the plane of the anchor's Y.
  EXPECT_NEAR(box.minPoint().y, 2.0, 1e-9);
  // A face list holds the number of corners and then their indices, so one quad takes five
  // entries.
  ASSERT_EQ(quad->faceList.size(), 5u);
  EXPECT_EQ(quad->faceList[0], 4);
  ASSERT_EQ(quad->faceMaterials.size(), 1u);
  EXPECT_EQ(OdDbObjectId(quad->faceMaterials[0]), polygon->ownMaterialId());
  for (OdUInt8 visibility : quad->edgeVisibility)
    EXPECT_EQ(visibility, kOdGiInvisible);
  ASSERT_EQ(quad->vertexMappingCoords.size(), 4u);
  // With two pictures the first has the upper half of the atlas, from 0 to 0.5. Corners 0 and 2
  // lie opposite each other, so these two points span exactly that cell.
  EXPECT_EQ(quad->vertexMappingCoords[0], OdGePoint3d(1, 0.5, 0));
  EXPECT_EQ(quad->vertexMappingCoords[2], OdGePoint3d(0, 0, 0));
  EXPECT_TRUE(transparency.isByAlpha());
  EXPECT_EQ(transparency.alpha(), 0) << "no view manages it: present but clear";

  // Top view: flat, centred on the anchor, 0.01 above the transform's origin.
  viewport.m_location = OdGePoint3d(0, 0, 10);
  // From above, the second picture, with the normal (0, 0, 1), is the one that faces the eye.
  const OdGiRecordedGeometry top = odgiRecordDrawable(polygon, nullptr, kOdGiStandardDisplay, &viewport);
  quad = shellOf(top);
  ASSERT_NE(quad, nullptr);
  // addPoint only makes a box grow, so it has to start empty again or the side view's corners
  // would still count.
  box = OdGeExtents3d();
  for (const OdGePoint3d& v : quad->vertices)
    box.addPoint(v);
  // The anchor's Z of 3 plays no part in this view, while its X and Y still place the centre.
  EXPECT_NEAR(box.minPoint().z, 0.01, 1e-9);
  EXPECT_NEAR(box.maxPoint().z, 0.01, 1e-9);
  EXPECT_NEAR((box.minPoint().x + box.maxPoint().x) / 2, 1.0, 1e-9);
  EXPECT_NEAR((box.minPoint().y + box.maxPoint().y) / 2, 2.0, 1e-9);

  // Another material stops the display.
  OdDbMaterialPtr other = OdDbMaterial::createObject();
  other->setName(OD_T("Other"));
  OdDbDictionaryPtr materials = m_pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
  // Filing the material in the dictionary gives it the id that setMaterial needs. The polygon's
  // current material then differs from its own one, and that difference alone stops the drawing.
  polygon->setMaterial(materials->setAt(OD_T("Other"), other));
  EXPECT_EQ(shellOf(odgiRecordDrawable(polygon, nullptr, kOdGiStandardDisplay, &viewport)), nullptr);
  // False asks for drawing per viewport, as the picture depends on where the eye is. The null
  // argument shows that the answer does not need the drawing context.
  EXPECT_EQ(polygon->worldDraw(nullptr), false);
}

TEST_F(StarImageTest, MovedAtlasFilesAreFoundAgainWhenDrawn)
{
  kvnDbStarImagePolygonPtr polygon = newPolygon();
  addToModelSpace(polygon);
  // The half-clear colour gives the alpha picture something to hold, so both files have to be
  // found again.
  polygon->setImageAtNormal(OdGeVector3d(0, -1, 0), filled(8, 8, qRgba(255, 0, 0, 128)), false);
  // The paths are noted before the move, since drawing changes where the material points.
  const QString atlas = polygon->atlasPath(), alpha = polygon->alphaPath();
  const QString moved = m_projects.m_root + QStringLiteral("/Textures/moved/");
  QDir().mkpath(moved);
  // Only the folder changes and the file names stay, so the files can still be found by name below
  // Textures.
  ASSERT_TRUE(QFile::rename(atlas, moved + QFileInfo(atlas).fileName()));
  ASSERT_TRUE(QFile::rename(alpha, moved + QFileInfo(alpha).fileName()));

  OdRxObjectImpl<CameraViewport> viewport;
  // Drawing is what starts the search. It has to come before the material is opened, or the old
  // paths would be read.
  EXPECT_NE(shellOf(odgiRecordDrawable(polygon, nullptr, kOdGiStandardDisplay, &viewport)), nullptr);
  OdDbMaterialPtr material = polygon->ownMaterialId().safeOpenObject();
  OdDbMaterialColor colour;
  OdDbMaterialMap map;
  material->diffuse(colour, map);
  const QDir folder = QFileInfo(m_pDb->getFilename().toQString()).absoluteDir();
  EXPECT_EQ(map.sourceFileName().toQString(), folder.relativeFilePath(moved + QFileInfo(atlas).fileName()));
  EXPECT_EQ(colour.method(), OdDbMaterialColor::kOverride) << "the colour is kept";
  double percentage = 0;
  material->opacity(percentage, map);
  EXPECT_EQ(map.sourceFileName().toQString(), folder.relativeFilePath(moved + QFileInfo(alpha).fileName()));
}

TEST_F(StarImageTest, ARecordReadsBackAndOlderLayoutsSkipTheirField)
{
  kvnDbStarImagePolygonPtr polygon = newPolygon();
  addToModelSpace(polygon);
  polygon->setPosition(OdGePoint3d(1, 2, 3));
  polygon->setExtents(OdGeExtents3d(OdGePoint3d(-1, -1, 0), OdGePoint3d(1, 1, 4)));
  polygon->setViewSize(OdGeVector2d(2, 4));
  polygon->setImageAtNormal(OdGeVector3d(0, -1, 0), filled(8, 4, qRgb(1, 2, 3)), true);
  // A second picture makes the record carry more than one element, with a texture origin other
  // than 0.
  polygon->setImageAtNormal(OdGeVector3d(1, 0, 0), filled(8, 4, qRgb(1, 2, 3)), false);

  OdSmartPtr<OdDbTaggedFiler> out = filer(OdDb::kFileFiler);
  polygon->dwgOutFields(out);
  // The copy starts without elements or a material of its own, so what is checked below came from
  // the record.
  kvnDbStarImagePolygonPtr copy = newPolygon();
  OdSmartPtr<OdDbTaggedFiler> in = filer(OdDb::kFileFiler);
  // The bytes are kept in a local variable because the reading filer is given only a pointer and a
  // length.
  const std::vector<OdUInt8> bytes = out->takeData();
  in->openForRead(bytes.data(), bytes.size());
  ASSERT_EQ(copy->dwgInFields(in), eOk);
  EXPECT_EQ(copy->position(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(copy->extents().maxPoint(), OdGePoint3d(1, 1, 4));
  EXPECT_EQ(copy->viewSize(), OdGeVector2d(2, 4));
  ASSERT_EQ(copy->numElements(), 2);
  EXPECT_TRUE(elementOf(copy, 0).doubleFace);
  EXPECT_EQ(elementOf(copy, 1).normal, OdGeVector3d(1, 0, 0));
  EXPECT_DOUBLE_EQ(elementOf(copy, 1).textureOrigin[1], 0.5);
  EXPECT_EQ(copy->ownMaterialId(), polygon->materialId()) << "the material it carries is its own";

  // Older layouts: 101 carries a text, earlier ones a handle, after the position.
  for (const OdInt32 version : {101, 100}) {
    OdSmartPtr<OdDbTaggedFiler> old = filer(OdDb::kFileFiler);
    // The qualified call writes just the base entity's part. The rest is then written by hand in
    // the order it is read: version, position, the old field, two corners of the extents, the view
    // size and the element count.
    static_cast<OdDbEntity*>(polygon.get())->OdDbEntity::dwgOutFields(old);
    old->wrInt32(version);
    old->wrPoint3d(OdGePoint3d(5, 6, 7));
    if (version == 101)
      old->wrString(OD_T("old"));
    else
      old->wrDbHandle(OdDbHandle(0x42));
    old->wrPoint3d(OdGePoint3d(0, 0, 0));
    old->wrPoint3d(OdGePoint3d(1, 1, 1));
    old->wrVector2d(OdGeVector2d(3, 3));
    // With a count of 0 the record ends here, as no element data follows.
    old->wrInt32(0);
    const std::vector<OdUInt8> oldBytes = old->takeData();
    kvnDbStarImagePolygonPtr read = newPolygon();
    OdSmartPtr<OdDbTaggedFiler> oldIn = filer(OdDb::kFileFiler);
    oldIn->openForRead(oldBytes.data(), oldBytes.size());
    ASSERT_EQ(read->dwgInFields(oldIn), eOk) << version;
    EXPECT_EQ(read->position(), OdGePoint3d(5, 6, 7)) << version;
    // The view size comes after the skipped field. If that field were read as the wrong kind, the
    // values behind it would shift and this check would fail.
    EXPECT_EQ(read->viewSize(), OdGeVector2d(3, 3)) << version;
  }

  // A negative element count is refused and the entity keeps what it had.
  OdSmartPtr<OdDbTaggedFiler> bad = filer(OdDb::kFileFiler);
  static_cast<OdDbEntity*>(polygon.get())->OdDbEntity::dwgOutFields(bad);
  // Layout 102 has no extra field, so the extents follow the position directly.
  bad->wrInt32(102);
  bad->wrPoint3d(OdGePoint3d(9, 9, 9));
  bad->wrPoint3d(OdGePoint3d(0, 0, 0));
  bad->wrPoint3d(OdGePoint3d(1, 1, 1));
  bad->wrVector2d(OdGeVector2d(3, 3));
  // The bad count comes last, when the position (9, 9, 9) and the sizes have already been read.
  bad->wrInt32(-1);
  const std::vector<OdUInt8> badBytes = bad->takeData();
  OdSmartPtr<OdDbTaggedFiler> badIn = filer(OdDb::kFileFiler);
  badIn->openForRead(badBytes.data(), badBytes.size());
  EXPECT_NE(copy->dwgInFields(badIn), eOk);
  // The copy still has the position from the good record. Values read may therefore be taken over
  // only once the count has proved valid, not one by one as they arrive.
  EXPECT_EQ(copy->position(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(copy->numElements(), 2);
}

TEST_F(StarImageTest, ATransformTurnsTheNormalsAndKeepsTheSizes)
{
  kvnDbStarImagePolygonPtr polygon = newPolygon();
  addToModelSpace(polygon);
  polygon->setImageAtNormal(OdGeVector3d(1, 0, 0), filled(4, 4, 0), false);
  const OdGeExtents3d extents = polygon->extents();
  // The rightmost matrix acts first. The anchor goes from the origin to (1, 0, 0), is turned to
  // (0, 1, 0) and scaled to (0, 3, 0); in another order it would end elsewhere.
  ASSERT_EQ(polygon->transformBy(OdGeMatrix3d::scaling(3.0) *
                                 OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis) *
                                 OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))),
            eOk);
  // The normal is turned but keeps unit length, with no trace of the factor 3 or of the
  // translation.
  EXPECT_TRUE(elementOf(polygon, 0).normal.isEqualTo(OdGeVector3d(0, 1, 0)));
  // The view size stays 1 by 1 under a scaling by 3: a transform moves the anchor and does not
  // enlarge the picture.
  EXPECT_EQ(polygon->viewSize(), OdGeVector2d(1, 1));
  EXPECT_EQ(polygon->extents().maxPoint(), extents.maxPoint());
  EXPECT_TRUE(polygon->position().isEqualTo(OdGePoint3d(0, 3, 0)));
  OdGeExtents3d measured;
  ASSERT_EQ(polygon->getGeomExtents(measured), eOk);
  // The measured box keeps its corner although the anchor is now at (0, 3, 0).
  EXPECT_EQ(measured.minPoint(), OdGePoint3d(-0.5, -0.5, 0));
}
