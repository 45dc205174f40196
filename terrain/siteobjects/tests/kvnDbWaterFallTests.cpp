/*
 * Checks a waterfall sheet hung from a spline: its shape, its parts, its property page, how it
 * reacts to transforms and line edits, and its stored record. Most tests add a waterfall over a
 * few points through addFall, then read the mesh vertices back and compare them with coordinates
 * worked out by hand. The record test writes fields into a tagged filer, rewinds it and reads them
 * into a fresh object. Where an object is reopened through its id, the earlier pointers are
 * released first, because closing it is what starts the rebuild.
 */
#include "kvnDbVersion.h"
#include "../../builders/tests/kvnPartBeyondTheMesh.h"
#include "kvnDbWaterFall.h"
#include "kvnIndexedPropKeys.h"
#include "OdDbXmlPropWaterFall.h"
#include "kvnSiteObjectTestFixture.h"

#include "OdDbDictionary.h"
#include "OdPropContext.h"

#include <functional>

namespace {

// Every vertex of the sheet, in world coordinates.
std::vector<OdGePoint3d> sheetVertices(const kvnDbWaterFall& fall) { return meshVertices(fall); }

OdGeExtents3d sheetExtents(const kvnDbWaterFall& fall) { return meshExtents(fall); }

// The order is elevation, height, offset, curvature, with the three lengths in drawing units. The
// stored record has the same order, but with a reserved number between height and offset.
waterfallParams params(double elevation, double height, double offset, double curvature)
{
  waterfallParams p;
  p.elevation = elevation;
  p.height = height;
  p.horizontalOffset = offset;
  p.curvature = curvature;
  return p;
}

// The prefix is state kept between calls and is not an argument of makePropKey, so it is set again
// before each key is made.
OdString pageKeyOf(const char* name)
{
  setPropKeyPrefix(OD_T("WATERFALL"));
  return makePropKey(OdString(name), L'0');
}

} // namespace

class WaterFallTest : public SiteObjectTest
{
protected:
  // With build false the object is added without building its sheet, which suits a test that fills
  // it from a record afterwards.
  kvnDbWaterFallPtr addFall(OdDbDatabase* pDb, std::initializer_list<OdGePoint3d> through, const waterfallParams& p,
                            bool build = true, OdDb::UnitsValue units = OdDb::kUnitsMeters)
  {
    return addOnSpline<kvnDbWaterFall>(pDb, through, p, build, units);
  }
};

// From (0,0) to (10,0) the left is +Y: the straight spine runs from the lip at
// (y 0, z lip) to the foot at (y offset, z lip - height).
TEST_F(WaterFallTest, TheSpineIsStraightUpToTheOffsetThresholdAndCurvedAboveIt)
{
  struct Case
  {
    OdDb::UnitsValue units;
    double scale;  // drawing units per metre
    double offset;
    bool curved;
  };
  for (const Case& c : {Case{OdDb::kUnitsMeters, 1.0, 0.1, false}, Case{OdDb::kUnitsMeters, 1.0, 2.0, true},
                        Case{OdDb::kUnitsMeters, 1.0, -2.0, false}, Case{OdDb::kUnitsMillimeters, 1000.0, 50.0, false},
                        Case{OdDb::kUnitsMillimeters, 1000.0, 2000.0, true}})
  {
    SCOPED_TRACE(c.offset);
    OdDbDatabasePtr pDb = newDrawing();
    const double s = c.scale;
    // Points, elevation and height grow with the scale, so the metre and millimetre cases describe
    // the same fall. Only the offset is given per case in drawing units: 0.1 m and 50 mm stay
    // straight, 2 m and 2000 mm curve, and -2 m stays straight although it is just as long.
    kvnDbWaterFallPtr fall = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10 * s, 0, 0)},
                                     params(1 * s, 3 * s, c.offset, 100.0), true, c.units);
    ASSERT_GT(fall->meshManager().getMeshCount(), 0);
    const OdGeExtents3d box = sheetExtents(*fall);
    EXPECT_NEAR(box.minPoint().x, 0.0, 1e-6 * s);
    EXPECT_NEAR(box.maxPoint().x, 10.0 * s, 1e-6 * s);
    // A positive offset puts the foot on the +Y side, so it shows as the largest y. A negative one
    // puts it at the smallest y.
    EXPECT_NEAR(c.offset > 0 ? box.maxPoint().y : box.minPoint().y, c.offset, 1e-6 * s);
    EXPECT_NEAR(box.minPoint().z, 1.0 * s, 1e-6 * s);
    double deviation = 0.0;  // above the straight line from lip to foot
    // The straight line has z = 4s at y 0 and z = s at y = offset. For offset 2 in metres, a
    // vertex at y 1 lies on it at 4 - 3 * 1 / 2 = 2.5, and whatever is higher counts as deviation.
    // It starts at 0, so vertices below the line would not show here.
    for (const OdGePoint3d& p : sheetVertices(*fall))
      deviation = std::max(deviation, p.z - (4.0 * s - 3.0 * s * p.y / c.offset));
    if (c.curved)
      EXPECT_GT(deviation, 1.0 * s);
    else
      EXPECT_NEAR(deviation, 0.0, 1e-6 * s);
  }
}

TEST_F(WaterFallTest, TheLipNeverLiesBelowItsMinimumAndTheChordMaySlant)
{
  OdDbDatabasePtr pDb = newDrawing();
  // Elevation -5 plus height 2 would put the lip at -3, so it is raised to the minimum 0.1. The
  // full height still hangs below it: 0.1 - 2 = -1.9. With offset 0 the sheet is vertical and has
  // no extent in y.
  kvnDbWaterFallPtr low = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, params(-5, 2, 0, 0));
  OdGeExtents3d box = sheetExtents(*low);
  EXPECT_NEAR(box.maxPoint().z, 0.1, 1e-6);
  EXPECT_NEAR(box.minPoint().z, -1.9, 1e-6);
  EXPECT_NEAR(box.maxPoint().y - box.minPoint().y, 0.0, 1e-6);

  // Each end keeps its own level: the lip runs from 0 + 2 to 5 + 2 = 7, and the foot from 0 to 5.
  // The lowest point is therefore the foot at the start and the highest the lip at the end.
  kvnDbWaterFallPtr slant = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 5)}, params(0, 2, 1, 0));
  box = sheetExtents(*slant);
  EXPECT_NEAR(box.maxPoint().z, 7.0, 1e-6);
  EXPECT_NEAR(box.minPoint().z, 0.0, 1e-6);
}

TEST_F(WaterFallTest, AClosedLineFallsToItsMiddleParameterWithAStraightSpine)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbWaterFallPtr fall = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0),
                                         OdGePoint3d(0, 10, 0), OdGePoint3d(0, 0, 0)},
                                   params(0, 2, 1, 100));
  ASSERT_TRUE(fall->isClosed());
  // The first and last points of a closed line coincide and give no direction, so the chord ends
  // at the point halfway through the parameter range.
  double start = 0, end = 0;
  fall->getStartParam(start);
  fall->getEndParam(end);
  OdGePoint3d middle;
  fall->getPointAtParam((start + end) / 2, middle);
  ASSERT_GT(fall->meshManager().getMeshCount(), 0);
  const OdGeExtents3d box = sheetExtents(*fall);
  // The chord from (0,0) to the middle point, the foot 1 to its left.
  const OdGeVector3d chord = (middle - OdGePoint3d(0, 0, 0)).normalize();
  // The chord turned a quarter to the left in plan. Testing each vertex against one plane across
  // it proves the spine straight despite curvature 100: across 0 gives z 2 at the lip, and across
  // 1 gives z 0 at the foot.
  const OdGeVector3d left(-chord.y, chord.x, 0);
  for (const OdGePoint3d& p : sheetVertices(*fall))
  {
    const double across = (p - OdGePoint3d(0, 0, 0)).dotProduct(left);
    EXPECT_NEAR(p.z, 2.0 - 2.0 * across, 1e-6);
  }
  EXPECT_NEAR(box.maxPoint().z, 2.0, 1e-6);
}

// A part is the point of its face; a marker the cache names but its mesh does
// not hold (a damaged cache) gives no part rather than an error.
TEST_F(WaterFallTest, APartIsThePointOfItsFaceAndAMarkerBeyondTheMeshGivesNone)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbWaterFallPtr fall = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, params(0, 2, 1, 0));
  ASSERT_GT(fall->meshManager().getMeshCount(), 0);
  OdDbFullSubentPathArray paths;
  ASSERT_EQ(fall->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 1, OdGePoint3d(), OdGeMatrix3d::kIdentity, paths),
            eOk);
  ASSERT_EQ(paths.size(), 1u);
  // The face marker comes back as a class subentity with the same index. Indices start at 1, so
  // index 0 below has no part.
  EXPECT_EQ(paths[0].subentId(), OdDbSubentId(OdDb::kClassSubentType, 1));
  EXPECT_FALSE(fall->subentPtr(paths[0]).isNull());
  EXPECT_TRUE(fall->subentPtr(OdDbFullSubentPath(fall->objectId(), OdDb::kClassSubentType, 0)).isNull());

  kvnExpectNoPartBeyondTheMesh(*fall);
}

// A failed build keeps the sheet it had and says so once.
TEST_F(WaterFallTest, EndsOnOneAnotherInPlanGiveNoSheetAndOneLine)
{
  OdDbDatabasePtr pDb = newDrawing();
  m_console->clearHistory();
  // The two points differ only in z, so the chord has no direction in plan and the sheet has no
  // side to fall to.
  kvnDbWaterFallPtr fall = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 5)}, params(0, 2, 1, 0));
  EXPECT_EQ(fall->meshManager().getMeshCount(), 0);
  int lines = 0;
  for (const QString& l : m_console->history())
    lines += l.contains(QStringLiteral("kvnDbWaterFall: the build failed")) ? 1 : 0;
  EXPECT_EQ(lines, 1);

  kvnDbWaterFallPtr good = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, params(0, 2, 1, 0));
  const int meshes = good->meshManager().getMeshCount();
  ASSERT_GT(meshes, 0);
  // The new points share one plan position, so this build fails too. An x extent still reaching 10
  // shows that the old sheet is kept, where a sheet at the new points would lie near x 3.
  good->setPassingPoints(points({OdGePoint3d(3, 3, 0), OdGePoint3d(3, 3, 1)}), kvnOdDbSplineStaticEx::Sharp);
  good->BuildWaterFall(true);
  EXPECT_EQ(good->meshManager().getMeshCount(), meshes);
  EXPECT_NEAR(sheetExtents(*good).maxPoint().x, 10.0, 1e-6);
}

TEST_F(WaterFallTest, ThePageShowsAndSetsTheFourValues)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  waterfallParams p;
  struct Case
  {
    const char* name;
    const char* value;
    bool taken;
    double waterfallParams::*field;
    double expected;
  };
  // The cases run in order on the same p, so a refused text must leave the value that the case
  // before it set. Height 0.05 is taken but raised to 0.1, then 3 replaces it, and the unknown
  // name Width at the end still finds height 3. A foot mark is refused for the curvature, which is
  // no length.
  for (const Case& c : {Case{"Height", "0.05", true, &waterfallParams::height, 0.1},
                        Case{"Height", "3", true, &waterfallParams::height, 3.0},
                        Case{"Curvature", "5", true, &waterfallParams::curvature, 5.0},
                        Case{"Curvature", "1'", false, &waterfallParams::curvature, 5.0},
                        Case{"Elevation", "2.5", true, &waterfallParams::elevation, 2.5},
                        Case{"Elevation", "abc", false, &waterfallParams::elevation, 2.5},
                        Case{"HorizontalOffset", "-1", true, &waterfallParams::horizontalOffset, -1.0},
                        Case{"Width", "1", false, &waterfallParams::height, 3.0}})
  {
    SCOPED_TRACE(std::string(c.name) + " " + c.value);
    EXPECT_EQ(p.setProperty(pDb, pageKeyOf(c.name), OdString(c.value)), c.taken);
    EXPECT_DOUBLE_EQ(p.*c.field, c.expected);
  }
  // A foot and inch drawing reads lengths through its format, the curvature as a plain number.
  pDb->setINSUNITS(OdDb::kUnitsFeet);
  // LUNITS 4 is the architectural format, in which lengths are written in feet and inches.
  pDb->setLUNITS(4);
  EXPECT_TRUE(p.setProperty(pDb, pageKeyOf("Curvature"), OD_T("12")));
  EXPECT_DOUBLE_EQ(p.curvature, 12.0);

  kvnDbWaterFallPtr fall = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, params(0, 2, 1, 0));
  OdPropBasePtr source = OdDbXmlPropWaterFall::createObject();
  source->setObjectStub(fall->objectId());
  OdString text;
  ASSERT_TRUE(source->getPropertyValuesXml(text));
  const QString xml = text.toQString();
  for (const char* name : {"Elevation", "Height", "HorizontalOffset", "Curvature"})
    EXPECT_TRUE(xml.contains(pageKeyOf(name).toQString())) << name;
  EXPECT_TRUE(xml.contains(QStringLiteral("WaterFall Params")));
  EXPECT_TRUE(xml.contains(QStringLiteral("Min=\"0.1\"")));
  // Gives up the write access before the page edits the object through its id. The pointer still
  // refers to the same object, so the new offset and the rebuilt sheet can be read through it
  // afterwards.
  fall->downgradeOpen();
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  ASSERT_TRUE(source->setPropertyValue(pageKeyOf("HorizontalOffset"), OD_T("4"), action));
  EXPECT_DOUBLE_EQ(fall->getParams().horizontalOffset, 4.0);
  EXPECT_NEAR(sheetExtents(*fall).maxPoint().y, 4.0, 1e-6);
  EXPECT_FALSE(source->setPropertyValue(OD_T("nothing"), OD_T("1"), action));
}

TEST_F(WaterFallTest, AMoveMovesTheSheetAScaleQueuesARebuildAndAUnitChangeConvertsOnce)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbWaterFallPtr fall = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, params(1, 2, 1, 50));
  const OdGeExtents3d before = sheetExtents(*fall);
  // Empties the queue of what the creation put there, so that the next look shows only what the
  // move queued.
  takeQueued();
  ASSERT_EQ(fall->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0))), eOk);
  EXPECT_NEAR(sheetExtents(*fall).minPoint().y, before.minPoint().y + 5, 1e-9);
  EXPECT_TRUE(takeQueued().isEmpty());

  // The drawing unit changes together with the scale. A metre length of 1 becomes 1000, while the
  // curvature is no length and stays 50.
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  ASSERT_EQ(fall->transformBy(OdGeMatrix3d::scaling(1000.0)), eOk);
  const QStringList queued = takeQueued();
  ASSERT_EQ(queued.size(), 1);
  EXPECT_EQ(queued.first(), QStringLiteral("InvalidateEntity ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(fall->objectId()));
  // The second pass reads the values after one more transform. A conversion done again there would
  // make the elevation 1000000 instead of 1000.
  for (int i = 0; i < 2; ++i)
  {
    const waterfallParams p = fall->getParams();
    EXPECT_DOUBLE_EQ(p.elevation, 1000.0);
    EXPECT_DOUBLE_EQ(p.height, 2000.0);
    EXPECT_DOUBLE_EQ(p.horizontalOffset, 1000.0);
    EXPECT_DOUBLE_EQ(p.curvature, 50.0);
    ASSERT_EQ(fall->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))), eOk);
  }
}

TEST_F(WaterFallTest, TheRecordRoundTripsTheFrozenLayoutIsReadAndBadRecordsAreRefused)
{
  OdDbDatabasePtr pDb = newDrawing();
  stampKvnDbVersion(pDb);
  kvnDbWaterFallPtr fall = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, params(1, 2, 3, 40));
  // Written: the spline, then version 2, the four values around the reserved 0.0.
  OdSmartPtr<OdDbTaggedFiler> f = written(fall, pDb);
  kvnDbWaterFallPtr skip = kvnDbWaterFall::createObject();
  // Reads the spline part through the parent class, so the filer stands exactly at the first field
  // that the waterfall itself wrote.
  skip->kvnTerrainXSplineParent::dwgInFields(f);
  EXPECT_EQ(f->rdInt32(), 2);
  for (double v : {1.0, 2.0, 0.0, 3.0, 40.0})
    EXPECT_DOUBLE_EQ(f->rdDouble(), v);
  EXPECT_TRUE(f->rdBool());

  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kFileFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbWaterFallPtr read = kvnDbWaterFall::createObject();
    ASSERT_EQ(read->dwgInFields(written(fall, pDb, type)), eOk);
    const waterfallParams p = read->getParams();
    EXPECT_DOUBLE_EQ(p.elevation, 1.0);
    EXPECT_DOUBLE_EQ(p.height, 2.0);
    EXPECT_DOUBLE_EQ(p.horizontalOffset, 3.0);
    EXPECT_DOUBLE_EQ(p.curvature, 40.0);
    EXPECT_EQ(read->meshManager().getMeshCount(), fall->meshManager().getMeshCount());
    EXPECT_TRUE(bool(read->materialManager()));
  }

  // The reserved field is read and dropped; version 1 ends after the values.
  auto record = [&](OdDbDatabase* db, OdDb::FilerType type, bool versionFirst, OdInt32 version, int cut) {
    // Builds a record by hand. The cut is the number of fields kept: up to 5 it counts the
    // numbers, and 6 adds the tail with the flag, the meshes and the unit transform, which only
    // version 2 has. The 99.0 fills the reserved place, so a reader that took it as the offset
    // would show 99 instead of 7.
    OdSmartPtr<OdDbTaggedFiler> g = OdDbTaggedFiler::create(type, db);
    if (versionFirst)
      g->wrInt32(version);
    fall->kvnTerrainXSplineParent::dwgOutFields(g);
    if (!versionFirst)
      g->wrInt32(version);
    int n = 0;
    for (double v : {5.0, 6.0, 99.0, 7.0, 8.0})
      if (n++ < cut)
        g->wrDouble(v);
    if (version >= 2 && cut > 5)
    {
      g->wrBool(false);
      CEntityMeshManager().dwgOutFields(g);
      fall->unitTransform().dwgOutFields(g);
    }
    // Writing leaves the filer at its end, and the reader has to start from the first field.
    g->seek(0, OdDb::kSeekFromStart);
    return g;
  };
  kvnDbWaterFallPtr one = kvnDbWaterFall::createObject();
  ASSERT_EQ(one->dwgInFields(record(pDb, OdDb::kCopyFiler, false, 1, 5)), eOk);
  EXPECT_DOUBLE_EQ(one->getParams().horizontalOffset, 7.0);
  EXPECT_DOUBLE_EQ(one->getParams().curvature, 8.0);
  EXPECT_EQ(one->meshManager().getMeshCount(), 0);

  // A drawing without the format stamp: the version word comes before the spline.
  OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  nod->remove(OD_T("kvnDbVersion"));
  nod = nullptr;
  kvnDbWaterFallPtr frozen = kvnDbWaterFall::createObject();
  ASSERT_EQ(frozen->dwgInFields(record(pDb, OdDb::kFileFiler, true, 2, 6)), eOk);
  EXPECT_DOUBLE_EQ(frozen->getParams().elevation, 5.0);
  // The record carries false where the written waterfall has true, and accordingly no material
  // manager comes back.
  EXPECT_FALSE(bool(frozen->materialManager()));
  // The same unstamped drawing, but a copy filer: here the spline still comes before the version
  // word, so the order depends on the filer type as well as on the stamp.
  kvnDbWaterFallPtr copied = kvnDbWaterFall::createObject();
  ASSERT_EQ(copied->dwgInFields(record(pDb, OdDb::kCopyFiler, false, 2, 6)), eOk);
  EXPECT_DOUBLE_EQ(copied->getParams().height, 6.0);

  // A version above 2 and records cut short: refused, nothing of them taken.
  struct Bad
  {
    OdDb::FilerType type;
    bool versionFirst;
    OdInt32 version;
    int cut;
  };
  // The records hold elevation 5 and each is read into a built waterfall with elevation 1, so
  // values taken before the refusal would show. Cut 3 ends inside the numbers, and cut 5 ends just
  // before the flag that version 2 needs.
  for (const Bad& b : {Bad{OdDb::kCopyFiler, false, 3, 6}, Bad{OdDb::kFileFiler, true, 3, 6},
                       Bad{OdDb::kCopyFiler, false, 2, 3}, Bad{OdDb::kCopyFiler, false, 2, 5}})
  {
    SCOPED_TRACE(b.version * 10 + b.cut);
    kvnDbWaterFallPtr bad = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, params(1, 2, 3, 40));
    const int meshes = bad->meshManager().getMeshCount();
    EXPECT_NE(bad->dwgInFields(record(pDb, b.type, b.versionFirst, b.version, b.cut)), eOk);
    EXPECT_DOUBLE_EQ(bad->getParams().elevation, 1.0);
    EXPECT_EQ(bad->meshManager().getMeshCount(), meshes);
  }
}

// A grip edit of the line rebuilds at close, also for a waterfall read from a file.
TEST_F(WaterFallTest, AnEditOfTheLineRebuildsAtClose)
{
  OdDbDatabasePtr pDb = newDrawing();
  stampKvnDbVersion(pDb);
  kvnDbWaterFallPtr made = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, params(0, 2, 1, 0));
  const OdDbObjectId madeId = made->objectId();
  // Its own short line and zero values are placeholders, replaced by the record read next. It is
  // in the drawing already, so it has an id to reopen it by.
  kvnDbWaterFallPtr read = addFall(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)}, params(0, 0, 0, 0), false);
  ASSERT_EQ(read->dwgInFields(written(made, pDb, OdDb::kFileFiler)), eOk);
  const OdDbObjectId readId = read->objectId();
  made = nullptr;
  read = nullptr;
  for (const OdDbObjectId& id : {madeId, readId})
  {
    {
      // The inner block ends the write access, and that close rebuilds the sheet. Only the object
      // opened after it can show the new length of 20.
      kvnDbWaterFallPtr fall = id.safeOpenObject(OdDb::kForWrite);
      EXPECT_TRUE(fall->rebuildsOnClose());
      EXPECT_NEAR(sheetExtents(*fall).maxPoint().x, 10.0, 1e-6);
      fall->setPassingPoints(points({OdGePoint3d(0, 0, 0), OdGePoint3d(20, 0, 0)}), kvnOdDbSplineStaticEx::Sharp);
    }
    kvnDbWaterFallPtr fall = id.safeOpenObject(OdDb::kForRead);
    EXPECT_NEAR(sheetExtents(*fall).maxPoint().x, 20.0, 1e-6);
  }
}
