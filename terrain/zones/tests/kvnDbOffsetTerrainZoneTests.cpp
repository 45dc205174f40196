// The offset zone: rings stepped in from a square outline, the ring mesh,
// displacements of one ring, grips and transforms, and its record.
#include "kvnDbOffsetTerrainZone.h"
#include "kvnZoneTestFixture.h"
#include "kvnDbXZone.h"
#include "kvnDbRadialTerrainZone.h"
#include "kvnFakeIfcProject.h"
#include "kvnModuleTest.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The short name for one entry of the zone's ring list. The first test declares a struct of the
// same name that hides it there.
typedef kvnDbOffsetTerrainZone::TerrainZoneOffset Ring;

class OffsetZoneTest : public ZoneTestBase
{
protected:
  // A square of side 2 * half with sharp corners at height z, closed, in
  // model space, open for write; clockwise when asked.
  kvnDbOffsetTerrainZonePtr addZone(double half, double z = 0.0, bool clockwise = false)
  {
    OdGePoint3dArray p = square(half, z);
    if (clockwise)
      p.reverse();
    kvnDbOffsetTerrainZonePtr zone = newZoneOn<kvnDbOffsetTerrainZone>(p);
    zone->resetUnits(m_pDb);
    return zone;
  }

  // Each pair is a step from the ring before, not from the outline: {2, 1}, {3, -0.5} stands for
  // rings 2 and 5 in, at heights 1 and 0.5 over the outline. The displacements are left alone
  // here; once setRings has passed the list on, the zone holds one per editable point.
  static kvnDbOffsetTerrainZone::Offsets rings(std::initializer_list<std::pair<double, double>> distanceLevel)
  {
    kvnDbOffsetTerrainZone::Offsets out;
    for (const auto& dl : distanceLevel)
    {
      Ring r;
      r.offsetDistance = dl.first;
      r.offsetLevel = dl.second;
      out.append(r);
    }
    return out;
  }

  // setParams takes the height source, the levels and the rings together, so the first two are
  // read back and handed over unchanged. The old rings are fetched only because getParams fills
  // all three. The last argument asks for the rebuild, which lets a test read curves and mesh
  // straight afterwards.
  static void setRings(kvnDbOffsetTerrainZone* zone, const kvnDbOffsetTerrainZone::Offsets& r)
  {
    OdInt32 source = 0;
    OdArray<double> levels;
    kvnDbOffsetTerrainZone::Offsets old;
    zone->getParams(source, levels, old);
    zone->setParams(source, levels, r, true);
  }

  // Takes the box from 201 samples, both ends included, not from the control points, which may lie
  // off the curve. Any sample on a side of a square gives that side's coordinate, so the box holds
  // even when no sample falls on a corner.
  static OdGeExtents3d extentsOf(const OdGeNurbCurve3d& curve)
  {
    OdGeExtents3d box;
    for (int i = 0; i <= 200; ++i)
    {
      const double t = curve.startParam() + (curve.endParam() - curve.startParam()) * i / 200.0;
      box.addPoint(curve.evalPoint(t));
    }
    return box;
  }
};

} // namespace

TEST_F(OffsetZoneTest, RingsStepInwardsFromTheOutlineAtTheirCumulativeDistancesAndLevels)
{
  // The result wanted for one ring: half is 10 less the distances so far, z the outline's height
  // plus the levels so far. {2, 1}, {3, -0.5} on an outline at height 5 gives 10 - 2 = 8 at 6,
  // then 8 - 3 = 5 at 5.5.
  struct Ring
  {
    double half;  // half the side of the ring's square
    double z;
  };
  // In the case that ends early the second step reaches 2 + 11 = 13, past the middle of a square
  // of half side 10. That ring has no inside left, and the step of 1 after it is dropped as well,
  // so one curve is expected from three entries.
  const struct
  {
    const char* what;
    double outlineZ;
    bool clockwise;
    std::initializer_list<std::pair<double, double>> given;
    std::vector<Ring> expected;
  } cases[] = {
    {"one ring 2 in, 1 up", 0.0, false, {{2.0, 1.0}}, {{8.0, 1.0}}},
    {"a negative distance puts it outside", 0.0, false, {{-2.0, 1.0}}, {{12.0, 1.0}}},
    {"two rings, cumulative", 0.0, false, {{2.0, 1.0}, {3.0, -0.5}}, {{8.0, 1.0}, {5.0, 0.5}}},
    {"a ring wider than the outline ends the list", 0.0, false, {{2.0, 1.0}, {11.0, 1.0}, {1.0, 1.0}},
      {{8.0, 1.0}}},
    {"an outline at height 5: the rings above it", 5.0, false, {{2.0, 1.0}}, {{8.0, 6.0}}},
    {"a clockwise outline rises the same way", 5.0, true, {{2.0, 1.0}, {3.0, -0.5}}, {{8.0, 6.0}, {5.0, 5.5}}},
  };
  for (const auto& c : cases)
  {
    kvnDbOffsetTerrainZonePtr zone = addZone(10.0, c.outlineZ, c.clockwise);
    setRings(zone, rings(c.given));
    // The counts must agree before the loop below, which indexes the curves by the expected list.
    ASSERT_EQ(zone->ringCurves().size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < c.expected.size(); ++i)
    {
      const OdGeExtents3d box = extentsOf(zone->ringCurves()[OdUInt32(i)]);
      // The fit of the mitred polygon stays within a few hundredths of it.
      EXPECT_NEAR(box.maxPoint().x, c.expected[i].half, 0.05) << c.what << " ring " << i;
      EXPECT_NEAR(box.minPoint().y, -c.expected[i].half, 0.05) << c.what << " ring " << i;
      // Lowest and highest point are both held to the same height, so a ring that tilts or sags
      // fails even if one end is right.
      EXPECT_NEAR(box.minPoint().z, c.expected[i].z, 1e-6) << c.what << " ring " << i;
      EXPECT_NEAR(box.maxPoint().z, c.expected[i].z, 1e-6) << c.what << " ring " << i;
    }
    EXPECT_FALSE(zone->ringCurvesOutdated()) << c.what;
    EXPECT_FALSE(zone->ringMeshOutdated()) << c.what;
    // The index equal to the count is one past the last curve. In the case that ends early it is
    // 1, an entry the ring list was given but for which no curve exists, so the call has to go by
    // the curves built and not by the entries asked for.
    const OdGeNurbCurve3d* curve = nullptr;
    EXPECT_FALSE(zone->getSplineAtOffset(int(zone->ringCurves().size()), curve)) << c.what;
  }
}

TEST_F(OffsetZoneTest, TheRingMeshCoversTheBandAndTheCentreOnlyWithCentreFill)
{
  kvnDbOffsetTerrainZonePtr zone = addZone(10.0);
  setRings(zone, rings({{2.0, 1.0}}));
  ASSERT_FALSE(zone->ringMesh().isNull());
  // Centre fill is on without having been set, so this count holds the band between outline and
  // ring as well as the inside of the ring.
  const unsigned filled = zone->ringMesh()->getFaces().size();
  EXPECT_GT(filled, 0u);
  // Starts far below every vertex, so the first one replaces it.
  double top = -1e9;
  for (const auto& v : zone->ringMesh()->getVertices())
    top = std::max(top, v.getPosition().z);
  EXPECT_NEAR(top, 1.0, 1e-6) << "the centre at the ring's height";
  ASSERT_TRUE(zone->materialManager());
  kvnMaterialData slot;
  zone->materialManager()->getMaterialData(0, slot);
  EXPECT_EQ(slot.materialName, QStringLiteral("Grass6"));

  zone->setCentreFill(false, true);
  const unsigned band = zone->ringMesh()->getFaces().size();
  EXPECT_GT(band, 0u);
  EXPECT_LT(band, filled) << "the inside of the ring is a hole";

  // Centre fill is still off from the step above, and the result depends on that: with neither
  // band nor centre the mesh exists but has no faces. Turning the fill on again then covers the
  // whole outline.
  setRings(zone, rings({}));
  EXPECT_EQ(zone->ringMesh()->getFaces().size(), 0u) << "no ring and no centre fill: nothing to cover";
  zone->setCentreFill(true, true);
  EXPECT_GT(zone->ringMesh()->getFaces().size(), 0u) << "the outline alone";
}

TEST_F(OffsetZoneTest, ADisplacementMovesOnlyItsOwnRing)
{
  kvnDbOffsetTerrainZonePtr zone = addZone(20.0);
  // The steps add up to 2, 8 and 10, which puts the rings at half sides 18, 12 and 10. The wide
  // gap outside ring 1 leaves room for the pull of 3 below: its corner goes from -12 to -15 and
  // stays inside ring 0 at -18.
  setRings(zone, rings({{2.0, 0.0}, {6.0, 0.0}, {2.0, 0.0}}));
  ASSERT_EQ(zone->ringCurves().size(), 3u);
  // The boxes are kept as values, because the drag below rebuilds the curves they are compared
  // with.
  std::vector<OdGeExtents3d> before;
  for (const OdGeNurbCurve3d& c : zone->ringCurves())
    before.push_back(extentsOf(c));
  // Ring points are numbered ring after ring, n to each: n + 0 is point 0 of ring 1, n + 1 the
  // next one, and 3 * n would be the first point of a fourth ring.
  const int n = zone->getNumBasicEditablePoints();
  ASSERT_EQ(int(zone->zoneOffsetData()[1].displacements.size()), n) << "one displacement per editable point";
  // The corner (-20, -20) of ring 1 pulled 3 further left; on the closed
  // outline its repeat at the end moves with it.
  ASSERT_TRUE(zone->applyOffsetByGripPoint(n + 0, OdGePoint3d(-3.0, 0.0, 0.0), true));
  EXPECT_DOUBLE_EQ(zone->zoneOffsetData()[1].displacements[0].x, -3.0);
  EXPECT_DOUBLE_EQ(zone->zoneOffsetData()[1].displacements[n - 1].x, -3.0);
  ASSERT_EQ(zone->ringCurves().size(), 3u);
  // Ring 2 is stepped in from ring 1, yet it must stay put: distances add up from ring to ring,
  // displacements do not.
  for (int i : {0, 2})
  {
    const OdGeExtents3d after = extentsOf(zone->ringCurves()[i]);
    EXPECT_NEAR(after.minPoint().x, before[i].minPoint().x, 1e-6) << i;
  }
  // Only more than 1 of the 3 units is asked for, as the fitted curve need not follow the pulled
  // corner in full.
  EXPECT_LT(extentsOf(zone->ringCurves()[1]).minPoint().x, before[1].minPoint().x - 1.0);
  // Pulled across ring 0 it would cross it: refused, the displacement kept.
  EXPECT_FALSE(zone->applyOffsetByGripPoint(n + 1, OdGePoint3d(0.0, -8.0, 0.0), true));
  // A pull of 8 would take the point from -12 to -20, beyond ring 0 at -18. The stored value must
  // still be 0, so the check has to leave no trace of the refused move.
  EXPECT_DOUBLE_EQ(zone->zoneOffsetData()[1].displacements[1].y, 0.0);
  EXPECT_FALSE(zone->applyOffsetByGripPoint(3 * n, OdGePoint3d(1.0, 0.0, 0.0), true)) << "no fourth ring";
  kvnDbOffsetTerrainZone::Offsets r;

  // A list longer than the outline's points is used up to the points it has.
  r = zone->zoneOffsetData();
  r[0].displacements.resize(40, OdGePoint2d(0.5, 0.0));
  zone->zoneOffsetData() = r;
  // The list was written into the zone directly and not through setParams, so the rebuild has to
  // be asked for here.
  zone->invalidateGrid(true);
  EXPECT_EQ(zone->ringCurves().size(), 3u);
}

TEST_F(OffsetZoneTest, ValidateNamesTheFirstFailingTest)
{
  kvnDbOffsetTerrainZonePtr zone = addZone(10.0);
  OdString message;
  EXPECT_TRUE(zone->validate(message));
  EXPECT_TRUE(message.isEmpty());
  kvnDbOffsetTerrainZonePtr open = kvnDbOffsetTerrainZone::createObject();
  OdGePoint3dArray p;
  // A zigzag whose ends, (0, 0) and (40, 0), do not meet, so closure is the test that fails.
  for (int i = 0; i < 5; ++i)
    p.append(OdGePoint3d(10.0 * i, (i % 2) * 5.0, 0.0));
  open->setPassingPoints(p, kvnDbXSpline::PointTangentsMode::Sharp);
  EXPECT_FALSE(open->validate(message));
  EXPECT_EQ(message, OdString(OD_T("Not Closed!")));
  OdGePoint3dArray three;
  // Two points only, (0, 5) and (10, 5).
  for (int i = 0; i < 2; ++i)
    three.append(OdGePoint3d(10.0 * i, 5.0, 0.0));
  open->setPassingPoints(three, kvnDbXSpline::PointTangentsMode::Sharp);
  // With the curve closed the closure test passes, and validate gets as far as counting the
  // points. The same message variable is used again, so the new text must replace the old one.
  open->toggleOpenClosed();
  EXPECT_FALSE(open->validate(message));
  EXPECT_EQ(message, OdString(OD_T("Not Enough Control Points!")));
}

TEST_F(OffsetZoneTest, GripsAndTransforms)
{
  kvnDbOffsetTerrainZonePtr zone = addZone(10.0);
  setRings(zone, rings({{2.0, 1.0}}));
  // Kept only to compare addresses, never dereferenced: the same address later means the mesh was
  // moved in place, another one that it was built anew.
  const kvnDbPolyMesh* mesh = zone->ringMesh().get();
  OdGePoint3dArray grips;
  ASSERT_EQ(zone->getGripPoints(grips), eOk);
  ASSERT_GE(grips.size(), 2u);
  // The last grip moves the whole zone: the mesh moves with it, no rebuild.
  OdIntArray last;
  last.append(int(grips.size()) - 1);
  ASSERT_EQ(zone->moveGripPointsAt(last, OdGeVector3d(5.0, 0.0, 0.0)), eOk);
  EXPECT_EQ(zone->ringMesh().get(), mesh) << "moved, not rebuilt";
  // The ring's right side was at 10 - 2 = 8 and has gone along by 5.
  EXPECT_NEAR(extentsOf(zone->ringCurves()[0]).maxPoint().x, 13.0, 0.05);
  // A corner grip rebuilds.
  OdIntArray first;
  first.append(0);
  ASSERT_EQ(zone->moveGripPointsAt(first, OdGeVector3d(-1.0, 0.0, 0.0)), eOk);
  EXPECT_NE(zone->ringMesh().get(), mesh);

  // Scaling by 2 doubles distances and levels and keeps the displacements.
  kvnDbOffsetTerrainZone::Offsets r = zone->zoneOffsetData();
  r[0].displacements[1] = OdGePoint2d(0.25, 0.5);
  zone->zoneOffsetData() = r;
  ASSERT_EQ(zone->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
  EXPECT_DOUBLE_EQ(zone->zoneOffsetData()[0].offsetDistance, 4.0);
  EXPECT_DOUBLE_EQ(zone->zoneOffsetData()[0].offsetLevel, 2.0);
  EXPECT_DOUBLE_EQ(zone->zoneOffsetData()[0].displacements[1].y, 0.5);
  // Were the factor applied, the distance would come to 4 * 1.0005 = 4.002, which the exact
  // comparison would catch.
  ASSERT_EQ(zone->transformBy(OdGeMatrix3d::scaling(1.0005)), eOk);
  EXPECT_DOUBLE_EQ(zone->zoneOffsetData()[0].offsetDistance, 4.0) << "within 0.001 of 1 is no scale";

  OdRxObjectPtrArray parts;
  ASSERT_EQ(zone->explode(parts), eOk);
  EXPECT_EQ(parts.size(), 2u) << "the outline and one ring";
}

// The zones offer no object snaps, not even on their outlines: the terrain
// zones answer as the grid zone does.
TEST_F(OffsetZoneTest, NoZoneOffersSnapPoints)
{
  const std::vector<std::pair<const char*, OdDbEntityPtr>> zones = {
    {"offset", newZoneOn<kvnDbOffsetTerrainZone>(square(10.0))},
    {"combined", newZoneOn<kvnDbXZone>(square(10.0))},
    {"radial", newZoneOn<kvnDbRadialTerrainZone>(square(10.0))}};
  for (const auto& z : zones)
  {
    SCOPED_TRACE(z.first);
    for (OdDb::OsnapMode mode : {OdDb::kOsModeEnd, OdDb::kOsModeNear, OdDb::kOsModeMid})
    {
      OdGePoint3dArray snaps;
      // The pick point (10, 0, 0) lies on the right side of the square, so the refusal cannot come
      // from picking too far away.
      EXPECT_EQ(z.second->getOsnapPoints(mode, 0, OdGePoint3d(10.0, 0.0, 0.0), OdGePoint3d(), OdGeMatrix3d(), snaps),
                OdResult(295));
      EXPECT_TRUE(snaps.isEmpty());
    }
  }
}

TEST_F(OffsetZoneTest, TheRecordRoundTripsAndABrokenOneLeavesTheZone)
{
  kvnDbOffsetTerrainZonePtr zone = addZone(10.0);
  // False puts the rebuild off; setRings on the next line does it with the new angle already in
  // place.
  zone->setCreaseAngle(30.0, false);
  setRings(zone, rings({{2.0, 1.0}, {1.0, 0.5}}));
  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kUndoFiler})
  {
    kvnDbOffsetTerrainZonePtr read;
    // The helper's own fatal checks end only the helper. This wrapper ends the test too, before an
    // unread zone is used.
    ASSERT_NO_FATAL_FAILURE(readBack(zone.get(), type, read));
    EXPECT_DOUBLE_EQ(read->getCreaseAngle(), 30.0);
    ASSERT_EQ(read->zoneOffsetData().size(), 2u);
    EXPECT_DOUBLE_EQ(read->zoneOffsetData()[1].offsetLevel, 0.5);
    EXPECT_EQ(read->zoneOffsetData()[1].displacements.size(), zone->zoneOffsetData()[1].displacements.size());
    EXPECT_EQ(read->ringCurves().size(), 2u);
    ASSERT_FALSE(read->ringMesh().isNull());
    EXPECT_EQ(read->ringMesh()->getFaces().size(), zone->ringMesh()->getFaces().size());
    EXPECT_TRUE(read->materialManager());
    EXPECT_EQ(read->ifcData().guid, zone->ifcData().guid);
  }

  // Refusals: a newer version, a ring count beyond the bytes left.
  const std::vector<OdUInt8> whole = [&] {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
    zone->dwgOutFields(f);
    return f->takeData();
  }();
  OdSmartPtr<OdDbTaggedFiler> base = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  // The qualified call goes round the zone's override and writes the spline's part alone. Its
  // length is where the zone's own fields begin in the whole record.
  zone->kvnDbXSpline::dwgOutFields(base);
  const size_t at = base->takeData().size();
  // One damaged record: write puts down the opening fields of the zone's own part, up to the value
  // that must be refused.
  struct Tweak
  {
    const char* what;
    std::function<void(OdDbDwgFiler*)> write;
  };
  const Tweak tweaks[] = {
    {"version 5", [](OdDbDwgFiler* f) { f->wrInt32(5); }},
    {"a ring count beyond the bytes", [](OdDbDwgFiler* f) {
       f->wrInt32(4);
       f->wrUInt8(0);
       // At two doubles, 16 bytes, a ring, 1 << 28 rings need 2^32 bytes, which is 0 in 32 bits. A
       // size worked out in 32 bits would therefore let this count pass.
       f->wrInt32(1 << 28);
     }},
    {"a displacement count beyond the bytes", [](OdDbDwgFiler* f) {
       f->wrInt32(4);
       f->wrUInt8(0);
       f->wrInt32(1);
       f->wrDouble(1.0);
       f->wrDouble(1.0);
       // 1 << 27 points of 16 bytes make 2^31 bytes, one more than a signed 32-bit number holds.
       f->wrInt32(1 << 27);
     }},
  };
  for (const Tweak& t : tweaks)
  {
    kvnDbOffsetTerrainZonePtr read = kvnDbOffsetTerrainZone::createObject();
    // A mark set before the read: if it is still 12 afterwards, the failed read has not touched
    // the zone's settings.
    read->setCreaseAngle(12.0, false);
    EXPECT_NE(readTweaked(zone.get(), t.write, read), eOk) << t.what;
    EXPECT_TRUE(read->zoneOffsetData().isEmpty()) << t.what;
    EXPECT_DOUBLE_EQ(read->getCreaseAngle(), 12.0) << t.what;
    EXPECT_TRUE(read->ringMesh().isNull()) << t.what;
  }
  EXPECT_GT(whole.size(), at);
}

// The offset zone and the combined zone built on it each enter the tree under their own key.
TEST_F(OffsetZoneTest, TheDefaultIfcProjectListsTheZoneUnderItsOwnKey)
{
  kvnIfcProjectScope scope(m_pDb);
  const OdDbObjectId id = addZone(5.0)->objectId();
  kvnExpectProjectMembership(scope, id, OD_T("offsetterrainzone"), OD_T("offsetterrainzone"), true);
  kvnDbOffsetTerrainZonePtr zone = id.safeOpenObject();
  EXPECT_EQ(zone->getSubentVisName(0), OdString(OD_T("OffsetTerrainZone")));

  kvnDbXZonePtr combined = kvnDbXZone::createObject();
  EXPECT_EQ(combined->getSubentVisName(0), OdString(OD_T("XZone")));
  // The combined zone answers with the guid of its own data, xzoneIfcData.
  EXPECT_EQ(combined->getGUID(0), combined->xzoneIfcData().guid);
  combined->setDatabaseDefaults(m_pDb);
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId xid = space->appendOdDbEntity(combined);
  // Letting go of both pointers closes the block and the zone, so neither is still open for write
  // when the project is looked at.
  space = nullptr;
  combined = nullptr;
  kvnFakeIfcProjectPtr project = scope.project();
  // Looked up by object id, since the project also lists the offset zone added above.
  auto it = std::find_if(project->nodes.begin(), project->nodes.end(),
                         [&](const kvnFakeIfcProject::Node& n) { return n.entity == xid; });
  ASSERT_NE(it, project->nodes.end());
  EXPECT_EQ(it->name, OdString(OD_T("xzone")));
}

TEST_F(OffsetZoneTest, ACopyInTheDrawingTakesAGuidOfItsOwn)
{
  expectACopyInTheDrawingTakesAGuidOfItsOwn(newZoneOn<kvnDbOffsetTerrainZone>(square(10.0, 1.0)));
}

// The offset curve of a ring is the outline as drawn offset to the ring's
// cumulative distance; a point is found on a ring exactly or at its knots.
TEST_F(OffsetZoneTest, OffsetCurvesAndPointsOnThemFollowTheRings)
{
  kvnDbOffsetTerrainZonePtr zone = addZone(10.0);
  setRings(zone, rings({{2.0, 1.0}, {3.0, 0.0}}));
  ASSERT_EQ(zone->ringCurves().size(), 2u);
  const struct
  {
    int ring;
    double half;
  } offsets[] = {{0, 8.0}, {1, 5.0}};
  for (const auto& o : offsets)
  {
    const opencascade::handle<Geom_BSplineCurve> curve = zone->makeOffsetCurveAtZone(o.ring);
    ASSERT_FALSE(curve.IsNull()) << o.ring;
    OdGeExtents3d box;
    for (int i = 0; i <= 200; ++i)
    {
      const double t = curve->FirstParameter() + (curve->LastParameter() - curve->FirstParameter()) * i / 200.0;
      box.addPoint(kvnOCTools::ocPtConv(curve->Value(t)));
    }
    EXPECT_NEAR(box.maxPoint().x, o.half, 0.05) << o.ring;
    EXPECT_NEAR(box.minPoint().y, -o.half, 0.05) << o.ring;
  }
  // Beside the middle of ring 0's right side: exactly on it, or at a knot of it.
  const OdGePoint3d beside(9.0, 0.3, 1.0);
  OdGePoint3d exact, knot;
  ASSERT_EQ(zone->findPointOnOffsetCurve(beside, 0, exact, true), eOk);
  EXPECT_NEAR(exact.x, 8.0, 0.05);
  EXPECT_NEAR(exact.y, 0.3, 0.05);
  ASSERT_EQ(zone->findPointOnOffsetCurve(beside, 0, knot, false), eOk);
  // No knot can be nearer than the nearest point of the whole curve; the 1e-9 allows for rounding.
  EXPECT_GE(knot.distanceTo(beside), exact.distanceTo(beside) - 1e-9);
  const OdGeNurbCurve3d& ring0 = zone->ringCurves()[0];
  // The knots are parameters, so each is evaluated to a point, and one match is enough. Repeated
  // knots give the same point again and do no harm.
  bool atKnot = false;
  for (int i = 0; i < ring0.knots().length(); ++i)
    atKnot = atKnot || ring0.evalPoint(ring0.knots()[i]).isEqualTo(knot);
  EXPECT_TRUE(atKnot);
  // Two rings make 0 and 1 the valid indices; 2 is the first beyond them.
  EXPECT_EQ(zone->findPointOnOffsetCurve(beside, 2, knot, false), eInvalidIndex);
}
