// The radial zone: spokes from equal steps along the boundary to the centre,
// their Bezier profiles, the computed mesh, the parameter clamps and the
// record, a never-built zone included.
#include "kvnDbRadialTerrainZone.h"
#include "kvnZoneTestFixture.h"
#include "kvnFakeIfcProject.h"
#include "kvnModuleTest.h"

#include "TMeshBuilder.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdGeMatrix3d.h"

#include <gtest/gtest.h>

namespace {

class RadialZoneTest : public ZoneTestBase
{
protected:
  // A square of side 2 * half around the origin at height z, closed, in model space.
  kvnDbRadialTerrainZonePtr addZone(double half, double z = 0.0, bool inDrawing = true)
  {
    return newZoneOn<kvnDbRadialTerrainZone>(square(half, z), true, inDrawing);
  }

  // Sends the four radial values with source 0 and no levels. With rebuild false the values are
  // only stored and clamped, which is enough for a zone that is in no drawing.
  static void set(kvnDbRadialTerrainZone* zone, int spokes, int zones, double taper, double offset, bool rebuild)
  {
    zone->setParams(0, OdArray<double>(), spokes, zones, taper, offset, rebuild);
  }
};

} // namespace

TEST_F(RadialZoneTest, DefaultsAndTheParameterClamps)
{
  kvnDbRadialTerrainZonePtr zone = kvnDbRadialTerrainZone::createObject();
  EXPECT_EQ(zone->numSegments(), 5);
  EXPECT_EQ(zone->numZonesPerSegment(), 1);
  EXPECT_DOUBLE_EQ(zone->startEndAngle(), 10.0);
  EXPECT_DOUBLE_EQ(zone->zOffset(), 5.0);
  EXPECT_EQ(zone->ifcData().tag, OdString(OD_T("KVNCUSTOMRADIALTERRAINZONE")));
  const struct
  {
    // What the zone keeps of the values given: spokes are held to 3 to 180, zones per spoke to at
    // least 1. So 500 spokes become 180, while 3 and 180 themselves pass unchanged.
    int spokes, zones, heldSpokes, heldZones;
  } cases[] = {{0, 0, 3, 1}, {-4, -2, 3, 1}, {3, 1, 3, 1}, {180, 4, 180, 4}, {500, 2, 180, 2}};
  for (const auto& c : cases)
  {
    set(zone, c.spokes, c.zones, 10.0, 5.0, false);
    EXPECT_EQ(zone->numSegments(), c.heldSpokes) << c.spokes;
    EXPECT_EQ(zone->numZonesPerSegment(), c.heldZones) << c.zones;
  }
}

TEST_F(RadialZoneTest, SpokeProfilesFollowTheTaperFactor)
{
  // The profile depends only on the two points and the taper, so the zone needs neither an outline
  // nor a drawing.
  kvnDbRadialTerrainZonePtr zone = kvnDbRadialTerrainZone::createObject();
  OdGePoint3dArray spoke;
  spoke.append(OdGePoint3d(0, 0, 0));
  spoke.append(OdGePoint3d(10, 0, 5));
  const double d = spoke[0].distanceTo(spoke[1]);
  const struct
  {
    double taper;
    // In these cases it is the taper's distance from 100, held between 6 and 98: 10 gives 90, 97
    // and 103 both give 3 and are raised to 6, -50 and 200 give 150 and 100 and are cut to 98.
    double a;  // the percentage the handles use
  } cases[] = {{10.0, 90.0}, {97.0, 6.0}, {103.0, 6.0}, {-50.0, 98.0}, {200.0, 98.0}};
  for (const auto& c : cases)
  {
    set(zone, 5, 1, c.taper, 5.0, false);
    const opencascade::handle<Geom_BSplineCurve> profile = zone->getSplineFromPointsEx(spoke);
    ASSERT_FALSE(profile.IsNull()) << c.taper;
    ASSERT_EQ(profile->NbPoles(), 4) << c.taper;
    // The handle length along the spoke. For a = 90 the first handle takes a fifth of it and lies
    // at x = 10 * 0.9 / 5 = 1.8, the second is measured back from the centre, at x = 10 - 9 = 1.
    // Poles count from 1, so these are poles 2 and 3.
    const double e = d * c.a / 100.0;
    EXPECT_NEAR(profile->Pole(2).Z(), 0.0, 1e-12) << "Q1 at the boundary's height";
    EXPECT_NEAR(profile->Pole(3).Z(), 5.0, 1e-12) << "Q2 at the centre's height";
    EXPECT_NEAR(profile->Pole(2).X(), 10.0 * (e / 5.0) / d, 1e-9) << c.taper;
    EXPECT_NEAR(profile->Pole(3).X(), 10.0 - 10.0 * e / d, 1e-9) << c.taper;
  }
  OdGePoint3dArray three = spoke;
  three.append(OdGePoint3d(20, 0, 0));
  EXPECT_TRUE(zone->getSplineFromPointsEx(three).IsNull()) << "only two points make a profile";
  OdGePoint3dArray none;
  none.append(OdGePoint3d(1, 1, 1));
  none.append(OdGePoint3d(1, 1, 1));
  EXPECT_TRUE(zone->getSplineFromPointsEx(none).IsNull()) << "a spoke of no length has no direction";
}

TEST_F(RadialZoneTest, TheGridRebuildMakesSpokesToTheCentreAndAMesh)
{
  kvnDbRadialTerrainZonePtr zone = addZone(10.0, 2.0);
  set(zone, 8, 2, 10.0, 3.0, true);
  // The boundary is at height 2 and the offset is 3, hence the centre at 5 further down. Two zones
  // per spoke need three points: boundary, middle and centre.
  ASSERT_EQ(zone->spokes().size(), 8u);
  OdGePoint3d centre = zone->spokes()[0].last();
  for (const OdGePoint3dArray& spoke : zone->spokes())
  {
    ASSERT_EQ(spoke.size(), 3u);
    EXPECT_TRUE(spoke.last().isEqualTo(centre));
    EXPECT_NEAR(spoke.first().z, 2.0, 1e-9) << "on the boundary";
    EXPECT_TRUE(spoke[1].isEqualTo(spoke.first() + (centre - spoke.first()) * 0.5, OdGeTol(1e-9)))
      << "the point between on the spoke";
  }
  EXPECT_NEAR(centre.x, 0.0, 1e-6);
  EXPECT_NEAR(centre.y, 0.0, 1e-6);
  EXPECT_NEAR(centre.z, 5.0, 1e-9) << "the start's height plus the offset";
  ASSERT_FALSE(zone->getComputedMesh().isNull());
  EXPECT_GT(zone->getComputedMesh()->getFaces().size(), 0u);
  TMeshBuilder terrain;
  zone->AddTriangles(&terrain);
  EXPECT_GT(terrain.triangleCount(), 0);

  // Preconditions: outside a drawing nothing is built.
  kvnDbRadialTerrainZonePtr loose = addZone(10.0, 0.0, false);
  set(loose, 6, 1, 10.0, 3.0, true);
  // The call asked for a rebuild, so the empty list comes from the missing drawing and not from
  // the flag.
  EXPECT_TRUE(loose->spokes().isEmpty());
  EXPECT_TRUE(loose->getComputedMesh().isNull());

  // A move carries spokes and mesh along without a rebuild.
  const kvnDbPolyMesh* mesh = zone->getComputedMesh().get();
  // Comparing addresses shows that the mesh was shifted in place; the centre goes from x = 0 to 5
  // with it.
  ASSERT_EQ(zone->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0))), eOk);
  EXPECT_EQ(zone->getComputedMesh().get(), mesh);
  EXPECT_NEAR(zone->spokes()[0].last().x, 5.0, 1e-6);
  OdRxObjectPtrArray parts;
  ASSERT_EQ(zone->explode(parts), eOk);
  // Eight spokes and the boundary make nine; the mesh adds no part.
  EXPECT_EQ(parts.size(), 9u) << "the boundary and one profile per spoke";
}

TEST_F(RadialZoneTest, TheRecordRoundTripsANeverBuiltZoneToo)
{
  kvnDbRadialTerrainZonePtr built = addZone(10.0);
  set(built, 6, 1, 20.0, -2.0, true);
  // This zone keeps its defaults of 5 spokes and 1 zone and is in no drawing, so it has no mesh to
  // write.
  kvnDbRadialTerrainZonePtr never = addZone(10.0, 0.0, false);
  for (kvnDbRadialTerrainZone* zone : {built.get(), never.get()})
  {
    kvnDbRadialTerrainZonePtr read;
    ASSERT_NO_FATAL_FAILURE(readBack(zone, OdDb::kCopyFiler, read));
    EXPECT_EQ(read->numSegments(), zone->numSegments());
    EXPECT_DOUBLE_EQ(read->zOffset(), zone->zOffset());
    // The count is checked against the parameter and not against the writer's own spokes, because
    // a zone that was never built has none. The reader still ends up with the full table, here 5
    // spokes of 1 + 1 = 2 points.
    ASSERT_EQ(int(read->spokes().size()), zone->numSegments());
    for (const OdGePoint3dArray& spoke : read->spokes())
      EXPECT_EQ(int(spoke.size()), zone->numZonesPerSegment() + 1);
    // A missing mesh must come back as missing, not as an empty one.
    EXPECT_EQ(read->getComputedMesh().isNull(), zone->getComputedMesh().isNull());
    EXPECT_EQ(read->ifcData().guid, zone->ifcData().guid);
  }
  // Spoke counts beyond the bytes left are refused before anything is made.
  kvnDbRadialTerrainZonePtr refused;
  EXPECT_NE(readTweaked(never.get(),
                        [](OdDbDwgFiler* f) {
                          f->wrInt32(3);
                          f->wrUInt8(0);
                          // 90000 spokes of 90000 zones make 8.1 billion points, more than 32 bits
                          // can count, so the product has to be formed in a wider type before it
                          // is compared with the bytes left.
                          f->wrInt32(90000);
                          f->wrInt32(90000);
                          f->wrDouble(10.0);
                          f->wrDouble(5.0);
                        },
                        refused),
            eOk);
  // Still the default 5, not 90000 or a clamped 180: the counts are judged before any of them is
  // stored.
  EXPECT_EQ(refused->numSegments(), 5);
  EXPECT_TRUE(refused->spokes().isEmpty());
}

TEST_F(RadialZoneTest, TheDefaultIfcProjectListsTheZone)
{
  kvnIfcProjectScope scope(m_pDb);
  const OdDbObjectId id = addZone(5.0)->objectId();
  kvnExpectProjectMembership(scope, id, OD_T("radialterrainzone"), OD_T("radialterrainzone"), true);
  kvnDbRadialTerrainZonePtr zone = id.safeOpenObject();
  EXPECT_EQ(zone->getVisDataCount(0), 1u);
  EXPECT_NE(zone->getVisDataAt(0, 0), nullptr);
  // The zone has one piece of visual data, at index 0; an index past it gives null.
  EXPECT_EQ(zone->getVisDataAt(1, 0), nullptr);
}

TEST_F(RadialZoneTest, ACopyInTheDrawingTakesAGuidOfItsOwn)
{
  expectACopyInTheDrawingTakesAGuidOfItsOwn(newZoneOn<kvnDbRadialTerrainZone>(square(10.0, 1.0)));
}
