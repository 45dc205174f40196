// The border's record through the filers and a drawing file, its parameters
// and validation, and the world-file images it files.
#include "kvnBorderTestFixture.h"

#include "kvnDbConstrainCurve.h"
#include "kvnDbFence.h"
#include "kvnDbVersion.h"
#include "kvnImageWorldFileObject.h"
#include "kvnDbRoad.h"
#include "kvnRoadJoinPointData.h"

#include "OdDbLine.h"
#include "OdGeMatrix3d.h"

#include "OdDbDictionary.h"
#include "OdDbTaggedFiler.h"

#include <QTemporaryDir>

namespace {

// The record of a border as a filer of the type writes it.
OdSmartPtr<OdDbTaggedFiler> recordOf(const kvnDbBorder* border, OdDb::FilerType type, OdDbDatabase* pDb)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, pDb);
  border->dwgOutFields(filer.get());
  // The filer stands at its end after writing, and the caller is to read from the start.
  filer->rewind();
  return filer;
}

} // namespace

TEST_F(BorderTest, RecordRoundTripsThroughCopyAndUndoFilers)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId fence = appendToModelSpace(pDb, kvnDbFence::createObject());
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 1.5), true);
  // The fence goes onto the list of the drawing's border, and its id has to come back from the
  // record below.
  kvnDbBorder::StaticAddToUpdateList(pDb, fence);
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get());
    border->setCreaseAngle(35.0, false);
    border->SetAutoBuild(false);
  }
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kUndoFiler}) {
    SCOPED_TRACE(int(type));
    OdSmartPtr<OdDbTaggedFiler> filer = recordOf(border, type, pDb);
    kvnDbBorderPtr copy = kvnDbBorder::createObject();
    ASSERT_EQ(copy->dwgInFields(filer.get()), eOk);
    // The reader must take exactly what the writer put down. A field left over or read too many
    // would shift whatever follows the border in the same stream.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_TRUE(copy->isInitialised());
    EXPECT_EQ(copy->getCreaseAngle(), 35.0);
    EXPECT_FALSE(copy->GetAutoBuild());
    EXPECT_EQ(copy->terrainBuilder().triangleCount(), border->terrainBuilder().triangleCount());
    EXPECT_EQ(copy->baseSurfaceBuilder().triangleCount(), border->baseSurfaceBuilder().triangleCount());
    EXPECT_EQ(copy->meshManager().getMeshCount(), border->meshManager().getMeshCount());
    EXPECT_TRUE(copy->getBOMForRead() == border->getBOMForRead());
    ASSERT_EQ(copy->updateList().size(), 1u);
    EXPECT_EQ(copy->updateList()[0], fence);
    EXPECT_EQ(copy->ifcGlobalId(), border->ifcGlobalId());
    // An IFC GlobalId is 22 characters long. The copy keeps the border's own id and does not make
    // a new one.
    EXPECT_EQ(copy->ifcGlobalId().getLength(), 22);
    double z = 0.0;
    // No build has run on the copy, so the height comes from the triangulation in the record.
    EXPECT_TRUE(copy->getElevation(5.0, 5.0, z, false));
    EXPECT_DOUBLE_EQ(z, 1.5);
  }
}

TEST_F(BorderTest, NewerTruncatedAndNestedBrokenRecordsAreRefused)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  // The fields the spline writes come first: the version word follows them.
  OdSmartPtr<OdDbTaggedFiler> spline = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
  border->kvnDbXSpline::dwgOutFields(spline.get());
  const OdUInt64 versionAt = spline->tell();

  // Each case writes a broken record by hand and leaves the filer at its end; the loop rewinds it
  // before the read.
  struct Case { const char* name; std::function<void(OdDbTaggedFiler&)> write; };
  const Case cases[] = {
    {"newer version", [&](OdDbTaggedFiler& f) { border->kvnDbXSpline::dwgOutFields(&f); f.wrInt32(14); f.wrInt8(0); }},
    {"cut after the version", [&](OdDbTaggedFiler& f) { border->kvnDbXSpline::dwgOutFields(&f); f.wrInt32(13); }},
    {"newer image", [&](OdDbTaggedFiler& f) {
       // A whole record whose terrain image says version 2.
       OdSmartPtr<OdDbTaggedFiler> whole = recordOf(border, OdDb::kCopyFiler, pDb);
       (void)whole;
       border->kvnDbXSpline::dwgOutFields(&f);
       // A version 9 record with empty parts, written in the order the reader expects and ending
       // with the image's own version word, 2. The refusal therefore comes deep inside, after
       // meshes, builders and the bill of materials were read. The order matters: with a field
       // swapped or dropped, the read could fail earlier and the case would pass without reaching
       // the image.
       f.wrInt32(9);
       f.wrInt8(0);
       CEntityMeshManager().dwgOutFields(&f);
       f.wrInt32(0);
       f.wrBool(false);
       TMeshBuilder().dwgOutFields(&f);
       f.wrInt32(0);
       TMeshBuilder().dwgOutFields(&f);
       kvnFieldEntityUnitTransform().dwgOutFields(&f);
       CBillOfMaterials().dwgOutFields(&f);
       f.wrBool(true);
       f.wrSoftPointerId(OdDbObjectId());
       f.wrBool(false);
       f.wrBool(false);
       f.wrDouble(0);
       f.wrDouble(0);
       f.wrDouble(0);
       f.wrInt32(2);
     }},
  };
  (void)versionAt;
  // A refusal may be an error code or the platform's exception; both count. Any other exception
  // goes through and fails the test.
  const auto refuses = [](kvnDbBorder* target, OdDbDwgFiler* filer) {
    try {
      return target->dwgInFields(filer) != eOk;
    } catch (const OdError&) {
      return true;
    }
  };
  const std::vector<OdUInt8> whole = recordOf(border, OdDb::kCopyFiler, pDb)->takeData();
  // Two thirds of the bytes: a record of 900 would be cut at 600.
  const std::vector<OdUInt8> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 2 / 3));
  for (const Case& c : cases) {
    // A fresh border and one that holds a built terrain: the second is left as it was.
    for (const bool initialised : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (initialised ? ", built border" : ", new border"));
      OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
      c.write(*filer);
      filer->rewind();
      kvnDbBorderPtr target = kvnDbBorder::createObject();
      if (initialised)
      {
        ASSERT_EQ(target->dwgInFields(recordOf(border, OdDb::kCopyFiler, pDb).get()), eOk);
      }
      EXPECT_TRUE(refuses(target, filer.get()));
      if (initialised)
      {
        // After the refusal the border writes the same bytes as before. A read that stored fields
        // as they came in would leave a mix of the old terrain and the broken record.
        EXPECT_TRUE(recordOf(target, OdDb::kCopyFiler, pDb)->takeData() == whole);
      }
    }
  }
  // The border's own record cut short, after the spline and the meshes have been read.
  kvnDbBorderPtr target = kvnDbBorder::createObject();
  ASSERT_EQ(target->dwgInFields(recordOf(border, OdDb::kCopyFiler, pDb).get()), eOk);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
  // The rest of the record is unaltered, so the read runs well into it before the data ends.
  filer->openForRead(cut.data(), cut.size());
  EXPECT_TRUE(refuses(target, filer.get()));
  EXPECT_TRUE(recordOf(target, OdDb::kCopyFiler, pDb)->takeData() == whole);
}

TEST_F(BorderTest, ASavedTerrainAnswersAtOnceAfterOpeningAndItsSessionStillPosts)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 4.0), true);
  // A curve beside the border gives the reopened session something to track.
  const OdDbObjectId curve = appendToModelSpace(pDb, kvnDbConstrainCurve::createObject());
  OdDbDatabasePtr pRead = savedAndRead(pDb, "site.dwg");
  ASSERT_FALSE(pRead.isNull());
  const OdDbObjectId readBorder = kvnDbBorder::getMainBorderId(pRead);
  ASSERT_FALSE(readBorder.isNull());
  EXPECT_EQ(readBorder.getHandle(), borderId.getHandle());
  // Object ids belong to one open drawing, while handles are kept in the file. The curve is
  // therefore looked up by its handle in the drawing read back.
  const OdDbObjectId readCurve = pRead->getOdDbObjectId(curve.getHandle());
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(readBorder.safeOpenObject().get());
    double z = 0.0;
    // Nothing in this test builds the terrain after reading, so height 4 has to come from the
    // file.
    EXPECT_TRUE(border->getElevation(10.0, 10.0, z, false));
    EXPECT_DOUBLE_EQ(z, 4.0);
    EXPECT_EQ(border->meshManager().getMeshCount(), 1);
    ASSERT_FALSE(border->isDbTerrainReactorNull());
    // The reactor has to exist and know the curve right after the read, otherwise the change below
    // would go unheard.
    EXPECT_TRUE(border->getDbTerrainReactor()->isTracked(readCurve));
  }
  // Exactly one main-border record, and the session hears the drawing it was read into.
  OdDbDictionaryPtr nod = pRead->getNamedObjectsDictionaryId().safeOpenObject();
  int records = 0;
  for (OdDbDictionaryIteratorPtr it = nod->newIterator(); !it->done(); it->next())
    records += it->name() == OdString(OD_T("DbMainBorderId")) ? 1 : 0;
  EXPECT_EQ(records, 1);
  // Empties what has been queued so far, so that the next look shows the effect of the colour
  // change alone.
  takeQueued();
  // The opened object is a temporary that closes at the end of the statement. The change is thus
  // complete before the queue is read.
  OdDbEntity::cast(readCurve.safeOpenObject(OdDb::kForWrite).get())->setColorIndex(5);
  const QStringList posted = takeQueued();
  ASSERT_EQ(posted.size(), 1);
  EXPECT_TRUE(posted.first().startsWith(QStringLiteral("BuildTerrain ")));
  // The command names what changed, by class and handle.
  EXPECT_TRUE(posted.first().endsWith(QStringLiteral("_kvnDbConstrainCurve_") + readCurve.getHandle().ascii().toQString()));
  // Further changes before the build runs ask for no second one; once it ran, the next change asks again.
  OdDbEntity::cast(readCurve.safeOpenObject(OdDb::kForWrite).get())->setColorIndex(6);
  OdDbEntity::cast(readCurve.safeOpenObject(OdDb::kForWrite).get())->setColorIndex(7);
  EXPECT_TRUE(takeQueued().isEmpty());
  EXPECT_TRUE(kvnDbBorder::isTerrainBuildRequested(pRead));
  kvnDbBorder::clearTerrainBuildRequest(pRead);
  OdDbEntity::cast(readCurve.safeOpenObject(OdDb::kForWrite).get())->setColorIndex(8);
  EXPECT_EQ(takeQueued().size(), 1);
  // The last change left a request pending; it is taken back here.
  kvnDbBorder::clearTerrainBuildRequest(pRead);
}

TEST_F(BorderTest, ValidateAndPerPointElevations)
{
  OdDbDatabasePtr pDb = newDrawing();
  struct Case { const char* name; OdGePoint3dArray points; bool valid; const char* message; };
  OdGePoint3dArray open, crossing, triangle;
  // Four corners without a return to the first.
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(0, 10, 0)})
    open.push_back(p);
  // The first edge, (0, 0) to (10, 10), and the third, (10, 0) to (0, 10), cross at (5, 5),
  // although the outline is properly closed.
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(0, 10, 0),
                               OdGePoint3d(0, 0, 0)})
    crossing.push_back(p);
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(0, 10, 0), OdGePoint3d(0, 0, 0)})
    triangle.push_back(p);
  // Closed, but with two distinct points, so it encloses no area.
  OdGePoint3dArray two;
  two.push_back(OdGePoint3d(0, 0, 0));
  two.push_back(OdGePoint3d(10, 0, 0));
  two.push_back(OdGePoint3d(0, 0, 0));
  const Case cases[] = {
    {"square", square(10.0), true, ""},
    {"triangle", triangle, true, ""},
    {"open", open, false, "Not Closed!"},
    {"crossing", crossing, false, "Auto Intersecting!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvnDbBorderPtr border = kvnDbBorder::createObject();
    kvnDbXSpline::fromPassingPoints(c.points, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(border.get()));
    // The message starts with old text, to see that a valid border empties it and an invalid one
    // replaces it.
    OdString message = OD_T("old");
    EXPECT_EQ(border->validate(message), c.valid);
    EXPECT_EQ(message, OdString(c.message)) << message.toQString().toStdString();
  }
  kvnDbBorderPtr few = kvnDbBorder::createObject();
  kvnDbXSpline::fromPassingPoints(two, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(few.get()));
  OdString message;
  EXPECT_FALSE(few->validate(message));
  EXPECT_EQ(message, OdString(OD_T("Not Enough Control Points!")));

  // Fewer elevations than points: only the first points change, handles with them.
  kvnDbBorderPtr border = kvnDbBorder::createObject();
  kvnDbXSpline::fromPassingPoints(square(10.0), kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(border.get()));
  OdArray<double> heights;
  heights.push_back(2.0);
  heights.push_back(3.0);
  EXPECT_FALSE(border->isInitialised());
  // Two heights for the five points of the closed square. A change of the parameters is also what
  // marks the border as initialised.
  border->setParams(7, heights);
  EXPECT_TRUE(border->isInitialised());
  OdInt32 source = 0;
  OdArray<double> read;
  border->getParams(source, read);
  EXPECT_EQ(source, 7);
  // Five points have 13 control points, and (13 + 2) / 3 = 5: one height comes back per point,
  // however few were given.
  ASSERT_EQ(read.size(), static_cast<unsigned int>((border->numControlPoints() + 2) / 3));
  EXPECT_EQ(read[0], 2.0);
  EXPECT_EQ(read[1], 3.0);
  EXPECT_EQ(read[2], 0.0);
  OdGePoint3d handle;
  ASSERT_EQ(border->getControlPointAt(kvnDbXSpline::getTangent2CVIndex(1), handle), eOk);
  // The handle after point 1 has taken that point's new height, 3, so the curve stays level there.
  EXPECT_EQ(handle.z, 3.0);
  // Equal values within 1e-10 change nothing and leave the flag as it was.
  kvnDbBorderPtr same = kvnDbBorder::createObject();
  kvnDbXSpline::fromPassingPoints(square(10.0), kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(same.get()));
  OdArray<double> zeros;
  // 1e-12 differs from the present height 0 by less than the tolerance, and source 0 brings no
  // change either.
  zeros.push_back(1e-12);
  same->setParams(0, zeros);
  EXPECT_FALSE(same->isInitialised());
}

TEST(WorldFileImage, NamesFollowTheImagesSuffix)
{
  QTemporaryDir dir;
  // The name comes back with the folder's canonical path. The temporary folder may lie behind a
  // symbolic link, so the expected path is resolved in the same way.
  const QString folder = QFileInfo(dir.path()).canonicalFilePath();
  struct Case { const char* image; const char* world; };
  // The world suffix is the first and last letter of the image's suffix with a w behind them, in
  // the same case: JPG gives JGW, jpeg gives jgw. The last suffix decides, so plan.v2.tif keeps
  // its v2, and a name without a suffix has no world file.
  const Case cases[] = {{"site.tif", "site.tfw"}, {"SITE.JPG", "SITE.JGW"}, {"site.jpeg", "site.jgw"},
                        {"site.png", "site.pgw"}, {"plan.v2.tif", "plan.v2.tfw"}, {"site", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    const QString expected = *c.world ? folder + QLatin1Char('/') + QLatin1String(c.world) : QString();
    EXPECT_EQ(kvnImageWorldFileObject::worldFileName(QDir(dir.path()).filePath(QLatin1String(c.image))), expected);
  }
  // No folder, no world file (not one at the root of the file system).
  EXPECT_TRUE(kvnImageWorldFileObject::worldFileName(QStringLiteral("/no/such/folder/base.tif")).isEmpty());
  kvnImageWorldFileObject image;
  EXPECT_FALSE(image.load(QStringLiteral("/no/such/folder/base.tif")));
  EXPECT_FALSE(image.save(QStringLiteral("/no/such/folder/base.tif")));
}

TEST(WorldFileImage, ReadsLooseFilesAndMapsPixelsBothWays)
{
  QTemporaryDir dir;
  const QString imagePath = QDir(dir.path()).filePath(QStringLiteral("site.tif"));
  // The six lines are the x size of a pixel, the two rotations, the y size and the origin.
  // Trailing blanks and Windows line ends must not disturb the reading.
  kvn::testing::writeFile(QDir(dir.path()).filePath(QStringLiteral("site.tfw")), "1 \r\n0\r\n0\r\n-1  \r\n100\r\n200\r\n");
  kvnImageWorldFileObject image;
  ASSERT_TRUE(image.load(imagePath));
  image.setImageSize(10, 10, false);
  OdGePoint2d model, pixel;
  ASSERT_TRUE(image.pixelToModel(OdGePoint2d(0, 0), model));
  EXPECT_EQ(model, OdGePoint2d(100, 200));
  ASSERT_TRUE(image.modelToPixel(OdGePoint2d(105, 195), pixel));
  // 105 - 100 = 5 columns to the right and 200 - 195 = 5 rows down, at one unit per pixel.
  EXPECT_EQ(pixel, OdGePoint2d(5, 5));
  image.setImageSize(10, 10, true);
  ASSERT_TRUE(image.modelToPixel(OdGePoint2d(105, 195), pixel));
  // With the last argument true, rows count from the bottom: 10 - 1 - 5 = 4.
  EXPECT_EQ(pixel, OdGePoint2d(5, 4));

  // Missing lines keep their values; text that is no number reads 0.
  kvn::testing::writeFile(QDir(dir.path()).filePath(QStringLiteral("site.tfw")), "0.5\nabc\n");
  // The same object is loaded again. The first line sets 0.5 and "abc" makes the first rotation 0,
  // while the y size -1 and the origin stay from the load before.
  ASSERT_TRUE(image.load(imagePath));
  EXPECT_EQ(image.pixelSize(), OdGePoint2d(0.5, -1));
  EXPECT_EQ(image.rotationD(), 0.0);
  EXPECT_EQ(image.origin(), OdGePoint2d(100, 200));

  kvnImageWorldFileObject rotated;
  rotated.setParameters(0.5, 0.1, 0.2, -0.5, 10, 20);
  rotated.setImageSize(100, 100, true);
  // Out and back through a rotated image has to end on the same pixel, which holds only if the row
  // flip is applied in both directions.
  ASSERT_TRUE(rotated.pixelToModel(OdGePoint2d(7, 9), model));
  ASSERT_TRUE(rotated.modelToPixel(model, pixel));
  EXPECT_NEAR(pixel.x, 7, 1e-9);
  EXPECT_NEAR(pixel.y, 9, 1e-9);
  kvnImageWorldFileObject scale;
  scale.setParameters(0.5, 0, 0, -0.5, 0, 0);
  // 10 units at 0.5 units per pixel are 20 pixels.
  EXPECT_DOUBLE_EQ(scale.pixelsForDistance(10.0), 20.0);
  kvnImageWorldFileObject singular;
  // The determinant is 1 * 1 - 1 * 1 = 0, so there is no inverse; a distance then answers 0
  // pixels.
  singular.setParameters(1, 1, 1, 1, 0, 0);
  EXPECT_FALSE(singular.modelToPixel(OdGePoint2d(1, 1), pixel));
  EXPECT_EQ(singular.pixelsForDistance(10.0), 0.0);

  ASSERT_TRUE(rotated.save(imagePath));
  kvnImageWorldFileObject back;
  ASSERT_TRUE(back.load(imagePath));
  EXPECT_EQ(back.pixelSize(), OdGePoint2d(0.5, -0.5));
  // The two rotations differ, 0.1 and 0.2, so swapping their lines on writing or on reading would
  // show here.
  EXPECT_EQ(back.rotationB(), 0.2);
}

TEST(WorldFileImage, FilesVersionOneAndRefusesVersionTwo)
{
  kvnImageWorldFileObject image;
  image.setParameters(0.5, 0.1, 0.2, -0.5, 10, 20);
  image.setImageSize(30, 40, true);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  image.dwgOutFields(filer.get());
  filer->rewind();
  kvnImageWorldFileObject back;
  ASSERT_TRUE(back.dwgInFields(filer.get()));
  EXPECT_TRUE(back == image);
  OdSmartPtr<OdDbTaggedFiler> newer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  // The version word stands alone. It has to be refused before any field is read, and the object
  // stays as invalid as it was created.
  newer->wrInt32(2);
  newer->rewind();
  kvnImageWorldFileObject untouched;
  EXPECT_FALSE(untouched.dwgInFields(newer.get()));
  EXPECT_FALSE(untouched.isValid());
}

TEST_F(BorderTest, RoadJoinPointRecordRoundTripsAndClearsWithoutARoad)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId road = appendToModelSpace(pDb, kvnDbRoad::createObject());
  const OdDbObjectId line = appendToModelSpace(pDb, OdDbLine::createObject());
  kvnRoadJoinPointData a;
  a.valid = true;
  a.end = 2;
  a.ownerId = road;
  a.point.set(1, 2, 3);
  a.direction.set(0, 1, 0);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
  a.dwgOutFields(filer.get());
  filer->rewind();
  kvnRoadJoinPointData b;
  b.dwgInFields(filer.get());
  EXPECT_TRUE(b.isValid());
  EXPECT_EQ(b.end, 2);
  EXPECT_EQ(b.ownerId, road);
  EXPECT_EQ(b.point, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(b.direction, OdGeVector3d(0, 1, 0));
  b.transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  // The point moves with the transformation: 1 + 10 = 11.
  EXPECT_EQ(b.point, OdGePoint3d(11, 2, 3));
  b.refresh();
  EXPECT_TRUE(b.isValid());
  // The id still leads to an object, but not to a road. The refresh then clears the record, the
  // end included, where a moment ago the road kept it valid.
  b.ownerId = line;
  b.refresh();
  EXPECT_FALSE(b.isValid());
  EXPECT_EQ(b.end, 0);
}

TEST_F(BorderTest, NoJoinPointWithoutARoadThatOffersOne)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnRoadJoinPointData record;
  // The 7 is there to be found again: a search without a result must not write to the caller's
  // record.
  record.end = 7;
  EXPECT_FALSE(kvnDbBorder::GetRoadJoinPointNearest(pDb, OdDbObjectId(), 0.0, 0.0, record));
  addBorder(pDb, square(20.0), true);
  // A built border alone is not enough; no road has been added to the drawing.
  EXPECT_FALSE(kvnDbBorder::GetRoadJoinPointNearest(pDb, OdDbObjectId(), 0.0, 0.0, record));
  EXPECT_EQ(record.end, 7);
}

TEST_F(BorderTest, ATerrainMarkerTakesTheMaterialForEveryTerrainMeshAndTheRecordKeepsIt)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  OdDbObjectId material;
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
    ASSERT_TRUE(border->materialManager() != nullptr);
    QString ini;
    border->materialManager()->getIniName(0, ini);
    EXPECT_EQ(ini, QStringLiteral("Terrain"));
    QString name;
    border->materialManager()->getMaterialNameEx(0, name);
    EXPECT_EQ(name, QStringLiteral("Grass6"));
    // Marker 1 belongs to a terrain mesh and leads to material slot 0, which the checks below
    // read. The very large marker belongs to no mesh.
    EXPECT_TRUE(border->supportGsMarkerMaterial(1));
    EXPECT_FALSE(border->supportGsMarkerMaterial(1000000));
  }
  material = pDb->globalMaterialId();
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get());
    EXPECT_EQ(border->setGsMarkerMaterial(1, material), eOk);
    // An unknown marker is accepted without an error but has no effect: the null id passed here
    // must not wipe the material just put into slot 0.
    EXPECT_EQ(border->setGsMarkerMaterial(1000000, OdDbObjectId()), eOk);
  }
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  kvnMaterialData slot;
  border->materialManager()->getMaterialData(0, slot);
  EXPECT_EQ(slot.materialId, material);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
  border->dwgOutFields(filer.get());
  filer->rewind();
  kvnDbBorderPtr copy = kvnDbBorder::createObject();
  ASSERT_EQ(copy->dwgInFields(filer.get()), eOk);
  ASSERT_TRUE(copy->materialManager() != nullptr);
  kvnMaterialData copied;
  copy->materialManager()->getMaterialData(0, copied);
  // The material travels in the border's own record, so the copy has it without being added to a
  // drawing.
  EXPECT_EQ(copied.materialId, material);
}
