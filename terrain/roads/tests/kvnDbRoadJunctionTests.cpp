// The road junction placed and built as the command places it: its join
// points as roads find them, directly and through the terrain border, its
// geometry, transforms, filing and the terrain session's build counter.
#include "kvnBorderTestFixture.h"
#include "kvnRoadsTestFixture.h"

#include "CObjectTerrainConstrain.h"
#include "kvnDbRoad.h"
#include "kvnDbRoadJunction.h"
#include "kvnDbVersion.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "../../builders/tests/kvnWrittenAndRead.h"
#include "../../builders/tests/kvnReadResult.h"


#include <cmath>
#include <functional>
#include <limits>

namespace {

// Places junctions in a fresh drawing and checks what comes back from them, from the border, from
// attached roads and from the record reader. The fixture's helper does one build per junction and
// returns only an id; tests reopen that id for each step, so changes are committed when the
// temporary pointer closes. Expected coordinates follow from the default sizes: half the road, 2,
// plus a foot path of 2 plus the radius of 3 puts an arm 7 from the centre. Several tests empty
// the command queue or console history first, because what they assert is what the next step alone
// adds.
class JunctionTest : public BorderTest
{
protected:
  // A default junction (right side, road width 4, foot paths 2, radius 3) at
  // the centre, elevation 2.3: its arms at (0, +-7) and (7, 0), attached at 2.
  static OdDbObjectId addJunction(OdDbDatabase* pDb, const std::function<void(SRoadJunctionParams&)>& edit = {},
                                  const OdGePoint3d& centre = OdGePoint3d::kOrigin)
  {
    // Set before the append and setDefaults, both of which are given the database: the sizes
    // expected throughout are in metres. Each call sets the unit again, so a test that changes it
    // does so after placing.
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    OdDbObjectId id;
    kvnDbRoadJunctionPtr junction = kvnAppendJunction(pDb, id);
    SRoadJunctionParams p;
    p.setDefaults(pDb);
    p.Elevation = 2.3;
    p.centerX = centre.x;
    p.centerY = centre.y;
    p.centerZ = centre.z;
    // Runs after the elevation and centre are filled in, so a case may override anything. The
    // default is an empty std::function, which would throw if called.
    if (edit)
      edit(p);
    // The centre is stored without a build and setParams then builds once, which is why a new
    // junction has build version 1.
    junction->setCenter(centre, false);
    junction->setParams(p, true);
    return id;
  }
  // safeOpenObject throws when the object can't be opened. A pointer used as a temporary, as in
  // open(id)->transformBy(...), closes at the end of its statement, and later steps rely on that
  // close.
  static kvnDbRoadJunctionPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite)
  {
    return kvnDbRoadJunction::cast(id.safeOpenObject(mode));
  }
  static void expectPoint(const OdGePoint3d& got, const OdGePoint3d& want, const char* what)
  {
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
    EXPECT_NEAR(got.z, want.z, 1e-6) << what;
  }
};

} // namespace

// Brackets the search distance from both sides: 0.05 off an arm is found and 0.11 off is not. The
// same record is then used the way a road uses it, refreshed after the junction has moved.
TEST_F(JunctionTest, TheNearestJoinPointWithinATenth)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addJunction(pDb);
  kvnDbRoadJunctionPtr junction = open(id);
  const struct
  {
    const char* name;
    double x, y;
    int end; // 0: none found
  } cases[] = {
    {"on arm 1", 0.0, 7.0, 1},
    {"0.05 from arm 2", 0.05, -7.0, 2},
    {"0.11 from arm 3", 7.11, 0.0, 0},
    {"on arm 3", 7.0, 0.0, 3},
    {"between the arms", 3.0, 3.0, 0},
    {"where no arm is built (4)", -7.0, 0.0, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnRoadJoinPointData found;
    // No arm has the number 9, so a miss that wrote to the record would show.
    found.end = 9;
    EXPECT_EQ(junction->GetRoadJoinPointNearest(c.x, c.y, found), c.end != 0);
    if (c.end == 0)
    {
      EXPECT_EQ(found.end, 9) << "the record is left as it was";
      continue;
    }
    EXPECT_TRUE(found.isValid());
    EXPECT_EQ(found.end, c.end);
    EXPECT_EQ(found.ownerId, id);
    // Roads join at the attach height of 2.0, which is the elevation 2.3 less the foot path
    // thickness of 0.3.
    EXPECT_NEAR(found.point.z, 2.0, 1e-9);
  }

  // A road's copy is refreshed from the arm it names, once the junction moved.
  kvnRoadJoinPointData found;
  ASSERT_TRUE(junction->GetRoadJoinPointNearest(7.0, 0.0, found));
  // Arm 3 goes from x = 7 to 17. The record still holds the old point until the update below,
  // which goes by its owner and arm number.
  junction->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  junction->UpdateRoadJoinPointData(found);
  expectPoint(found.point, OdGePoint3d(17, 0, 2), "arm 3 moved");
  EXPECT_EQ(found.end, 3);
  kvnRoadJoinPointData other = found;
  // A null owner with a valid arm number: the owner has to match before anything is written.
  other.ownerId = OdDbObjectId();
  const OdGePoint3d before = other.point;
  junction->UpdateRoadJoinPointData(other);
  EXPECT_TRUE(other.point.isEqualTo(before)) << "a record of another owner is left";

  // End snaps in the order 1, 2, 4, 3 of the built arms.
  OdGePoint3dArray snaps;
  // Arm 4 isn't built on a right side junction, so three snaps remain and arm 3, last in the
  // order, is at index 2.
  ASSERT_EQ(junction->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps), eOk);
  ASSERT_EQ(snaps.size(), 3u);
  expectPoint(snaps[2], OdGePoint3d(17, 0, 2), "snap of arm 3");
  // Emptied first, so that the array shows only what the midpoint mode adds.
  snaps.clear();
  junction->getOsnapPoints(OdDb::kOsModeMid, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps);
  EXPECT_TRUE(snaps.isEmpty());
}

// The centre is away from the origin, so geometry left in local coordinates would miss the
// expected numbers by 100 and 50.
TEST_F(JunctionTest, TheDefaultJunctionsGeometry)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addJunction(pDb, {}, OdGePoint3d(100, 50, 0));
  kvnDbRoadJunctionPtr j = open(id, OdDb::kForRead);
  EXPECT_TRUE(j->lastBuildError().isEmpty()) << j->lastBuildError().toStdString();
  EXPECT_EQ(j->buildVersion(), 1u);
  EXPECT_GT(j->getMeshManager().getMeshCount(), 0);
  expectPoint(j->joinPoint(1).point, OdGePoint3d(100, 57, 2.0), "join point 1");
  expectPoint(j->joinPoint(2).point, OdGePoint3d(100, 43, 2.0), "join point 2");
  expectPoint(j->joinPoint(3).point, OdGePoint3d(107, 50, 2.0), "join point 3");
  EXPECT_TRUE(j->joinPoint(1).direction.isEqualTo(OdGeVector3d(0, 1, 0)));
  EXPECT_TRUE(j->joinPoint(3).direction.isEqualTo(OdGeVector3d(1, 0, 0)));
  // A right side junction has arms 1 to 3 only.
  EXPECT_FALSE(j->joinPoint(4).valid);

  // The outline: closed, at the elevation, once round the junction (its
  // signed area is that of the covered plan, without doubling back).
  const TPolyline& outline = j->perimeter();
  ASSERT_GT(outline.vertexCount(), 8);
  EXPECT_TRUE(outline.isClosed());
  double area = 0.0, minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  // Shoelace sum, giving twice the signed area. nextVertex returns null after the last vertex, so
  // the edge back to the first is supplied by hand; without it the sum would lack the closing
  // side.
  for (TVertex* v = outline.firstVertex(); v; v = outline.nextVertex(v))
  {
    const OdGePoint3d a = v->getPoint();
    TVertex* n = outline.nextVertex(v) ? outline.nextVertex(v) : outline.firstVertex();
    const OdGePoint3d b = n->getPoint();
    area += a.x * b.y - b.x * a.y;
    EXPECT_NEAR(a.z, 2.3, 1e-9);
    minX = std::min(minX, a.x), maxX = std::max(maxX, a.x), minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
  }
  // The left side has no branch and ends at the foot path, 100 - 4 = 96, while the right side
  // reaches the mouth of arm 3 at 100 + 7 = 107.
  EXPECT_NEAR(minX, 96.0, 1e-6);
  EXPECT_NEAR(maxX, 107.0, 1e-6);
  EXPECT_NEAR(minY, 43.0, 1e-6);
  EXPECT_NEAR(maxY, 57.0, 1e-6);
  // The through road with its foot paths (8 x 14), the branch with its foot
  // paths out to the mouth (3 x 8) and the two corners between the back
  // curve of radius 3 and its square: 112 + 24 + 2 (9 - 9 pi / 4).
  const double expected = 8.0 * 14.0 + 3.0 * 8.0 + 2.0 * (9.0 - 9.0 * 3.14159265358979 / 4.0);
  // The expected area is 112 + 24 + 3.86 = 139.86. The absolute value accepts either direction of
  // travel, and the tolerance allows for corners summed as straight chords between vertices.
  EXPECT_NEAR(std::fabs(area) / 2.0, expected, 0.2);

  OdGeExtents3d extents;
  ASSERT_TRUE(j->getMeshManager().getGeomExtents(extents));
  EXPECT_NEAR(extents.minPoint().x, 96.0, 0.05);
  EXPECT_NEAR(extents.maxPoint().x, 107.0, 0.05);
  // The meshes lie around the elevation, from 2.2 to 2.5; the attach height of 2.0 is below them.
  EXPECT_NEAR(extents.minPoint().z, 2.2, 0.05);
  EXPECT_NEAR(extents.maxPoint().z, 2.5, 0.05);
}

// The junctions of all cases stand on the same centre in one drawing. They don't disturb each
// other because each is queried through its own id, not through the border.
TEST_F(JunctionTest, SidesModesAndCrossings)
{
  OdDbDatabasePtr pDb = newDrawing();
  const struct
  {
    const char* name;
    std::function<void(SRoadJunctionParams&)> edit;
    bool arm3, arm4;
    // A y of 0 turns the check of this point off, as in the skewed case.
    OdGePoint3d top;     // join point 1
    // 2.3 - 0.3 = 2.0 in the cases with raised foot paths, and the full elevation of 2.3 in rural
    // mode.
    double attach;
  } cases[] = {
    {"left", [](SRoadJunctionParams& p) { p.JunctionType = JUNCTION_LEFT_SIDE; }, false, true, {0, 7, 2.0}, 2.0},
    {"two sides", [](SRoadJunctionParams& p) { p.JunctionType = JUNCTION_TWO_SIDES; }, true, true, {0, 7, 2.0}, 2.0},
    {"top crossing", [](SRoadJunctionParams& p) { p.CreateZebraCrossingTop = true; }, true, false, {0, 10, 2.0}, 2.0},
    {"rural", [](SRoadJunctionParams& p) { p.JunctionMode = JUNCTION_MODE_RURAL; }, true, false, {0, 7, 2.3}, 2.3},
    {"radii differ",
     [](SRoadJunctionParams& p) {
       // With two branches of different radius the larger one places arm 1: 2 + 2 + 5 = 9, where
       // the right radius of 3 would give 7.
       p.JunctionType = JUNCTION_TWO_SIDES;
       p.EngagementRadiusLeft = 5.0;
     },
     true, true, {0, 9, 2.0}, 2.0},
    {"skewed and narrow, crossings",
     [](SRoadJunctionParams& p) {
       p.EngagementAngleRight = 0.3;
       p.EngagementWidthRight = 3.0;
       p.CreateZebraCrossingRight = true;
     },
     true, false, {0, 0, 2.0}, 2.0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = addJunction(pDb, c.edit);
    kvnDbRoadJunctionPtr j = open(id, OdDb::kForRead);
    // An assertion rather than an expectation: after a failed build the join points below would
    // mean nothing.
    ASSERT_TRUE(j->lastBuildError().isEmpty()) << j->lastBuildError().toStdString();
    EXPECT_EQ(j->joinPoint(3).valid, c.arm3);
    EXPECT_EQ(j->joinPoint(4).valid, c.arm4);
    if (c.top.y != 0.0)
      expectPoint(j->joinPoint(1).point, c.top, "join point 1");
    EXPECT_NEAR(j->getAttachElevation(), c.attach, 1e-9);
    // A road finds every built arm at the attach height.
    for (int index = 1; index <= 4; ++index)
    {
      if (!j->joinPoint(index).valid)
        continue;
      kvnRoadJoinPointData found;
      // The junction stands on the origin, so this point is also the vector outwards from its
      // centre, which the direction check below uses.
      const OdGePoint3d at = j->joinPoint(index).point;
      EXPECT_NEAR(at.z, c.attach, 1e-9) << index;
      ASSERT_TRUE(open(id)->GetRoadJoinPointNearest(at.x, at.y, found)) << index;
      EXPECT_EQ(found.end, index);
      // Every join direction points away from the junction.
      EXPECT_GT(OdGeVector3d(at.x, at.y, 0).dotProduct(j->joinPoint(index).direction), 0.0) << index;
    }
    EXPECT_TRUE(j->perimeter().isClosed());
    SRoadJunctionParams p;
    j->getParams(p);
    // Holds for the rural case too, where the attach height no longer subtracts the thickness: the
    // mode changes the result, not the stored parameter.
    EXPECT_DOUBLE_EQ(p.footPathThick, 0.3) << "the stored thickness is kept";
    EXPECT_FALSE(p.FootPathOut);
  }
}

// Follows the counter through one open junction: same parameters leave it at first, a wider road
// gives first + 1, losing a branch gives first + 2, and neither storing without a build nor a
// failed build moves it further.
TEST_F(JunctionTest, RebuildsAdvanceTheCounterOnlyWhenTheOutlineChanged)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addJunction(pDb, [](SRoadJunctionParams& p) { p.JunctionType = JUNCTION_TWO_SIDES; });
  kvnDbRoadJunctionPtr j = open(id);
  const OdUInt32 first = j->buildVersion();
  SRoadJunctionParams p;
  j->getParams(p);
  // A full rebuild is asked for, but its outline equals the last one, so the counter stays.
  j->setParams(p, true);
  EXPECT_EQ(j->buildVersion(), first);
  p.roadWayWidth = 5.0;
  j->setParams(p, true);
  EXPECT_EQ(j->buildVersion(), first + 1);
  // One side now: the left branch's join point is cleared.
  p.JunctionType = JUNCTION_RIGHT_SIDE;
  j->setParams(p, true);
  EXPECT_FALSE(j->joinPoint(4).valid);
  // Without rebuild nothing moves.
  p.roadWayWidth = 6.0;
  // The width of 6 is stored but not built, so the outline is still the one for width 5.
  j->setParams(p, false);
  EXPECT_EQ(j->buildVersion(), first + 2);

  // A build that cannot finish keeps the previous meshes, outline and join points.
  const int meshes = j->getMeshManager().getMeshCount();
  const OdGePoint3d arm1 = j->joinPoint(1).point;
  // A centre that is not a number makes the build fail after a good one, so there are earlier
  // results to keep.
  j->setCenter(OdGePoint3d(std::numeric_limits<double>::quiet_NaN(), 0, 0), true);
  EXPECT_FALSE(j->lastBuildError().isEmpty());
  EXPECT_EQ(j->getMeshManager().getMeshCount(), meshes);
  EXPECT_TRUE(j->joinPoint(1).point.isEqualTo(arm1));
  // The outline in use is still the old one, so a failed build must not announce a new one through
  // the counter.
  EXPECT_EQ(j->buildVersion(), first + 2);
}

TEST_F(JunctionTest, AFailedBuildSaysSoInOneConsoleLineNamingTheJunction)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addJunction(pDb, [](SRoadJunctionParams& p) { p.JunctionType = JUNCTION_TWO_SIDES; });
  kvnDbRoadJunctionPtr j = open(id);
  // Placing the junction may have written to the console; the count of exactly one line below
  // needs an empty history.
  m_console->clearHistory();
  j->setCenter(OdGePoint3d(std::numeric_limits<double>::quiet_NaN(), 0, 0), true);
  const QStringList lines = m_console->history().filter(QStringLiteral("not built"));
  ASSERT_EQ(lines.size(), 1) << m_console->history().join(QLatin1Char('\n')).toStdString();
  // The console line and the stored error are the same text, so either can be used to find the
  // cause.
  EXPECT_EQ(lines[0], j->lastBuildError());
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Road Junction "))) << lines[0].toStdString();
  // A build that succeeds again says nothing and clears the error.
  m_console->clearHistory();
  j->setCenter(OdGePoint3d(1, 2, 0), true);
  EXPECT_TRUE(j->lastBuildError().isEmpty());
  EXPECT_TRUE(m_console->history().filter(QStringLiteral("not built")).isEmpty());
  // A type no text names (a damaged record) keeps the junction as it was and says which.
  const int meshes = j->getMeshManager().getMeshCount();
  SRoadJunctionParams damaged = j->params();
  // The cast gives the enum a value outside the three known types, as a damaged record could. The
  // build has to report it, number included, instead of falling through to one of the known
  // layouts.
  damaged.JunctionType = ROAD_JUNCTION_TYPE(7);
  m_console->clearHistory();
  j->setParams(damaged, true);
  const QStringList unknown = m_console->history().filter(QStringLiteral("not built"));
  ASSERT_EQ(unknown.size(), 1) << m_console->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(unknown[0].endsWith(QStringLiteral("its junction type 7 is none of the three"))) << unknown[0].toStdString();
  EXPECT_EQ(j->getMeshManager().getMeshCount(), meshes);
}

// Two kinds of transform take different paths: a rotation moves the built outline and join points
// and advances the counter, while a scale leaves the counter alone and at most converts the
// parameters to the drawing's new unit.
TEST_F(JunctionTest, RigidMovesAndScales)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addJunction(pDb);
  const OdUInt32 first = open(id, OdDb::kForRead)->buildVersion();
  takeQueued();
  // A quarter turn about the origin sends (x, y) to (-y, x): arm 3 goes from (7, 0) to (0, 7), and
  // the outline's first point from (-4, 7) to (-7, -4).
  open(id)->transformBy(OdGeMatrix3d::rotation(3.14159265358979 / 2, OdGeVector3d::kZAxis));
  {
    kvnDbRoadJunctionPtr j = open(id, OdDb::kForRead);
    EXPECT_EQ(j->buildVersion(), first + 1);
    expectPoint(j->joinPoint(3).point, OdGePoint3d(0, 7, 2), "arm 3 turned");
    EXPECT_TRUE(j->joinPoint(3).direction.isEqualTo(OdGeVector3d(0, 1, 0), OdGeTol(1e-9)));
    const TVertex* v = j->perimeter().firstVertex();
    expectPoint(v->getPoint(), OdGePoint3d(-7, -4, 2.3), "the outline's first point turned");
  }
  // Drops what the rotation queued, so that the command found further down comes from the scale.
  takeQueued();
  // A scale never scales it: it asks for a rebuild; after a change of units it converts once.
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  // The unit was changed just before, so the lengths are converted from metres to millimetres:
  // width 4 to 4000, elevation 2.3 to 2300, arm 3 from 7 to 7000.
  open(id)->transformBy(OdGeMatrix3d::scaling(1000.0));
  {
    kvnDbRoadJunctionPtr j = open(id, OdDb::kForRead);
    // Still the count after the rotation: the conversion itself is not counted as a new outline,
    // and the rebuild is left to the queued command.
    EXPECT_EQ(j->buildVersion(), first + 1);
    EXPECT_DOUBLE_EQ(j->params().roadWayWidth, 4000.0);
    EXPECT_DOUBLE_EQ(j->params().Elevation, 2300.0);
    expectPoint(j->joinPoint(3).point, OdGePoint3d(0, 7000, 2000), "arm 3 converted");
  }
  const QStringList queued = takeQueued();
  EXPECT_TRUE(queued.contains(QStringLiteral("InvalidateEntity ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(id))) << queued.join("|").toStdString();
  // The unit is unchanged this time, so the factor of 2 has to be ignored; applying it would give
  // 8000.
  open(id)->transformBy(OdGeMatrix3d::scaling(2.0));
  EXPECT_DOUBLE_EQ(open(id, OdDb::kForRead)->params().roadWayWidth, 4000.0) << "no second conversion";
}

// First writes and reads with the junction's own methods, then with a record assembled by hand.
// The hand-made one is read undamaged first, which proves its layout, so a later refusal comes
// from the damage and not from a field out of place.
TEST_F(JunctionTest, FilingRoundTripsAndRefusesDamagedRecords)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addJunction(pDb, [](SRoadJunctionParams& p) {
    p.JunctionType = JUNCTION_TWO_SIDES;
    p.CreateZebraCrossingLeft = true;
  });
  kvnDbRoadJunctionPtr source = open(id, OdDb::kForRead);
  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kWblockCloneFiler})
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, pDb.get());
    source->dwgOutFields(filer.get());
    // Writing leaves the filer at the end; reading has to start again at the first field.
    filer->rewind();
    kvnDbRoadJunctionPtr read = kvnDbRoadJunction::createObject();
    ASSERT_EQ(read->dwgInFields(filer.get()), eOk) << type;
    // Nothing may be left over: the reader takes exactly the fields the writer wrote, or whatever
    // follows in a stream would be misread.
    EXPECT_EQ(filer->bytesLeft(), 0u);
    EXPECT_TRUE(read->params() == source->params());
    EXPECT_EQ(read->ifcData().guid, source->ifcData().guid);
    EXPECT_EQ(read->getMeshManager().getMeshCount(), source->getMeshManager().getMeshCount());
    EXPECT_TRUE(read->perimeter().isEqual(source->perimeter()));
    for (int i = 1; i <= 4; ++i)
      EXPECT_TRUE(read->joinPoint(i).point.isEqualTo(source->joinPoint(i).point)) << i;
    ASSERT_TRUE(read->materialManager());
    EXPECT_EQ(read->materialManager()->getCount(), 7);
  }
  // A record whole after its damage, so that only the reader's checks can refuse it: the version
  // word, a material record no reader knows (one Int32 long), the unit transform's unit.
  const auto whole = [&source](OdInt32 version, bool failingMaterials, OdInt32 unit,
                               const OdGePoint3d& origin = OdGePoint3d::kOrigin) {
    // The closure keeps a reference to source and copies of the other arguments, so it can be
    // stored in the table below but must not outlive source.
    return [&source, version, failingMaterials, unit, origin](OdDbDwgFiler* f) {
      // The order from here on mirrors dwgInFields. A field added to the junction's record has to
      // be added here at the same place, or the undamaged control read fails.
      f->wrInt32(version);
      source->params().dwgOutFields(f, 6);
      for (int i = 1; i <= 4; ++i)
        source->joinPoint(i).dwgOutFields(f);
      f->wrPoint3d(origin);
      for (const OdGeVector3d& axis : {OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis})
        f->wrVector3d(axis);
      source->perimeter().dwgOutFields(f);
      source->getMeshManager().dwgOutFields(f);
      // False means that no material record follows and the next field comes at once. True is
      // followed by the 99 alone, with the rest of the record still written after it.
      f->wrBool(failingMaterials);
      if (failingMaterials)
        f->wrInt32(99);
      f->wrInt32(0);
      for (int i = 0; i < 5; ++i)
        f->wrDouble(1.0);
      f->wrInt32(unit);
      source->ifcData().dwgOutFields(f);
    };
  };
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb.get());
    // The qualified call writes only the base entity's part. The virtual one would write the
    // junction's own fields as well, ahead of the hand-made ones.
    source->OdDbEntity::dwgOutFields(filer.get());
    whole(6, false, OdDb::kUnitsMeters)(filer.get());
    filer->rewind();
    kvnDbRoadJunctionPtr read = kvnDbRoadJunction::createObject();
    ASSERT_EQ(read->dwgInFields(filer.get()), eOk) << "the undamaged record reads";
    EXPECT_EQ(filer->bytesLeft(), 0u);
  }
  // Damaged: a newer version, a record cut short, a field of another kind, a nested record
  // that fails. The junction stays as it was.
  const struct
  {
    const char* what;
    std::function<void(OdDbDwgFiler*)> write;
  } damaged[] = {
    {"version 7, otherwise whole", whole(7, false, OdDb::kUnitsMeters)},
    {"a material record that fails", whole(6, true, OdDb::kUnitsMeters)},
    {"a unit transform that fails", whole(6, false, 9999)},
    {"a placement that is no number",
     whole(6, false, OdDb::kUnitsMeters, OdGePoint3d(std::numeric_limits<double>::quiet_NaN(), 0, 0))},
    {"version 7", [&](OdDbDwgFiler* f) { f->wrInt32(7); source->params().dwgOutFields(f, 6); }},
    {"short parameters", [&](OdDbDwgFiler* f) { f->wrInt32(6); f->wrInt32(1); }},
    {"join points missing", [&](OdDbDwgFiler* f) { f->wrInt32(6); source->params().dwgOutFields(f, 6); }},
    {"a double for a join point", [&](OdDbDwgFiler* f) {
       f->wrInt32(6);
       source->params().dwgOutFields(f, 6);
       f->wrDouble(1.0);
     }},
  };
  // Every case is read into a new junction with default parameters and no meshes, so anything
  // taken over from a refused record shows.
  for (const auto& d : damaged)
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb.get());
    source->OdDbEntity::dwgOutFields(filer.get());
    d.write(filer.get());
    filer->rewind();
    kvnDbRoadJunctionPtr read = kvnDbRoadJunction::createObject();
    SRoadJunctionParams before;
    read->getParams(before);
    const OdResult res = kvnReadResult([&] { return read->dwgInFields(filer.get()); });
    EXPECT_NE(res, eOk) << d.what;
    EXPECT_TRUE(read->params() == before) << d.what;
    // In the material and unit cases the meshes come before the damage and read well. The count
    // stays 0 only if the reader holds its results back until the whole record has passed.
    EXPECT_EQ(read->getMeshManager().getMeshCount(), 0) << d.what;
  }
}

// Uses the border's search, the terrain constraint and the session's queue on one junction, then
// builds the terrain and samples it at the junction's edge.
TEST_F(JunctionTest, TheBorderFindsJunctionsAndRebuildsOnlyWhenTheirOutlineChanged)
{
  OdDbDatabasePtr pDb = newDrawing();
  addBorder(pDb, square(40.0), true);
  const OdDbObjectId id = addJunction(pDb, {}, OdGePoint3d(20, 20, 0));
  kvnRoadJoinPointData found;
  // Arm 2 of a junction at (20, 20) is at (20, 13). The null id excludes no object; the call below
  // excludes the only junction there is, and so finds nothing.
  ASSERT_TRUE(kvnDbBorder::GetRoadJoinPointNearest(pDb, OdDbObjectId(), 20.0, 13.0, found));
  EXPECT_EQ(found.ownerId, id);
  EXPECT_EQ(found.end, 2);
  EXPECT_FALSE(kvnDbBorder::GetRoadJoinPointNearest(pDb, id, 20.0, 13.0, found)) << "the excluded junction is skipped";

  std::shared_ptr<CObjectTerrainConstrain> constraint;
  open(id, OdDb::kForRead)->getTerrainProfiles(constraint);
  ASSERT_TRUE(constraint);
  ASSERT_TRUE(constraint->outline());
  // The terrain is constrained by the same outline that the junction keeps as its perimeter.
  EXPECT_EQ(constraint->outline()->vertexCount(), open(id, OdDb::kForRead)->perimeter().vertexCount());
  // An unbuilt junction has none.
  kvnDbRoadJunction::createObject()->getTerrainProfiles(constraint);
  // The pointer still held the built junction's constraint, so an unbuilt junction has to reset
  // it, not just leave it alone.
  EXPECT_FALSE(constraint);

  // The session learns the counter of a new junction at its first change after the close that placed it.
  open(id)->setColorIndex(2);
  // Clears what the first change queued; from here the session knows the counter and can compare.
  takeQueuedBuilds(pDb);
  // A change that leaves the outline posts no terrain build ...
  open(id)->setColorIndex(3);
  const QStringList afterColour = takeQueued();
  EXPECT_TRUE(afterColour.isEmpty()) << afterColour.join("|").toStdString();
  // ... a new outline does.
  {
    kvnDbRoadJunctionPtr j = open(id);
    SRoadJunctionParams p;
    j->getParams(p);
    p.roadWayWidth = 5.0;
    j->setParams(p, true);
  }
  // The whole queue is compared: one terrain build naming this junction and nothing else.
  EXPECT_EQ(takeQueued(), QStringList{QStringLiteral("BuildTerrain ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(id)});

  // The terrain meets the junction's outline at its elevation.
  kvnDbBorder::cast(kvnDbBorder::getMainBorderId(pDb).safeOpenObject(OdDb::kForWrite))
    ->BuildTerrain(OdDbObjectId(), false);
  kvnDbBorderPtr border = kvnDbBorder::cast(kvnDbBorder::getMainBorderId(pDb).safeOpenObject(OdDb::kForRead));
  double z = 0.0;
  // With the road 5 wide the left edge is at 20 - (2.5 + 2) = 15.5, so the sample lies on the
  // outline itself.
  ASSERT_TRUE(border->getElevation(15.5, 20.0, z, false));
  EXPECT_NEAR(z, 2.3, 1e-6);
}

// Follows one attachment through its life: detected, moved with the junction, saved and reopened,
// and let go when its arm disappears.
TEST_F(JunctionTest, ARoadEndAttachesAndFollowsTheJunction)
{
  OdDbDatabasePtr pDb = newDrawing();
  addBorder(pDb, square(100.0), true);
  const OdDbObjectId id = addJunction(pDb, {}, OdGePoint3d(50, 50, 0));
  kvnDbRoadPtr road = kvnDbRoad::createObject();
  road->setDatabaseDefaults(pDb);
  OdGePoint3dArray points;
  // The points are (57, 50), (67, 51), (77, 50) and (87, 51). The first lies exactly on arm 3 of
  // the junction at (50, 50), within reach of the detection.
  for (int i = 0; i < 4; ++i)
    points.append(OdGePoint3d(57.0 + 10.0 * i, 50.0 + (i % 2), 0.0));
  road->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Spline);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId roadId = space->appendOdDbEntity(road);
  road->AutoDetectRoadJunction();
  EXPECT_TRUE(road->startJoin().isValid());
  EXPECT_EQ(road->startJoin().ownerId, id);
  EXPECT_EQ(road->startJoin().end, 3);
  road->BuildRoad(true);
  // Road and model space are closed here, so that the steps below open the road by id and see its
  // committed state.
  road.release();
  space.release();
  // Opens the road anew on each call and closes it on return, so it never reads a stale copy or
  // blocks a rebuild.
  auto firstPoint = [&]() {
    kvnDbRoadPtr r = kvnDbRoad::cast(roadId.safeOpenObject());
    OdGePoint3d p;
    r->getControlPointAt(0, p);
    return p;
  };
  // Only the position in plan is taken from the arm: the control point keeps z = 0 although the
  // arm attaches at 2.0.
  EXPECT_NEAR(firstPoint().distanceTo(OdGePoint3d(57, 50, 0)), 0.0, 1e-6);

  // The junction moves: the road queues its own rebuild, once, and its end follows.
  takeQueued();
  open(id)->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 10, 0)));
  const QString rebuild = QStringLiteral("InvalidateEntity ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(roadId);
  EXPECT_EQ(takeQueued().count(rebuild), 1);
  // A change of the junction that leaves its join points where they are asks nothing of the road.
  open(id)->setColorIndex(3);
  EXPECT_EQ(takeQueued().count(rebuild), 0);
  m_console->clearHistory();
  // Moving the junction only queued the rebuild. Running the command here brings the road's first
  // point from y = 50 to 60.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("InvalidateEntity"), kvnFindService<IkvnDrawingIdentity>()->objectReference(roadId)}));
  EXPECT_NEAR(firstPoint().distanceTo(OdGePoint3d(57, 60, 0)), 0.0, 1e-6);

  // The road keeps its junction through a save and an open, and follows it there too.
  {
    QTemporaryDir dir;
    stampKvnDbVersion(pDb);
    OdDbDatabasePtr read = kvnWrittenAndRead(pDb, dir, "roads.dwg");
    ASSERT_FALSE(read.isNull());
    // Object ids belong to one database, whereas handles are kept in the file, so the handle is
    // what finds the same objects in the reopened drawing.
    const OdDbObjectId readRoad = read->getOdDbObjectId(roadId.getHandle());
    const OdDbObjectId readJunction = read->getOdDbObjectId(id.getHandle());
    {
      kvnDbRoadPtr back = kvnDbRoad::cast(readRoad.safeOpenObject());
      ASSERT_FALSE(back.isNull());
      EXPECT_TRUE(back->startJoin().isValid());
      // The stored owner has to point at the junction of the reopened drawing, not at the one it
      // was saved from.
      EXPECT_EQ(back->startJoin().ownerId, readJunction);
      EXPECT_EQ(back->startJoin().end, 3);
      EXPECT_FALSE(back->endJoin().isValid());
    }
    takeQueued();
    // This moves the junction in the reopened drawing from y = 60 to 65; the one in the first
    // drawing stays at 60, as the last check expects.
    open(readJunction)->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0)));
    EXPECT_EQ(takeQueued().count(QStringLiteral("InvalidateEntity ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(readRoad)), 1);
    kvnDbRoad::cast(readRoad.safeOpenObject(OdDb::kForWrite))->BuildRoad(true);
    OdGePoint3d p;
    kvnDbRoad::cast(readRoad.safeOpenObject())->getControlPointAt(0, p);
    EXPECT_NEAR(p.distanceTo(OdGePoint3d(57, 65, 0)), 0.0, 1e-6);
  }
  // The arm is no longer built: the road keeps its end and lets the junction go.
  {
    kvnDbRoadJunctionPtr j = open(id);
    SRoadJunctionParams p;
    j->getParams(p);
    // A left side junction builds arm 4 instead of arm 3, the one this road is attached to.
    p.JunctionType = JUNCTION_LEFT_SIDE;
    j->setParams(p, true);
  }
  {
    kvnDbRoadPtr r = kvnDbRoad::cast(roadId.safeOpenObject(OdDb::kForWrite));
    r->BuildRoad(true);
    EXPECT_FALSE(r->startJoin().isValid());
  }
  // Letting go clears the join but not the position: the end stays where the arm last was.
  EXPECT_NEAR(firstPoint().distanceTo(OdGePoint3d(57, 60, 0)), 0.0, 1e-6);
}
