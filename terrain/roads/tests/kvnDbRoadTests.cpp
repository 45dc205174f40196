/*
 * Exercises roads inside a drawing: section presets, elevations, builds, the bill of materials,
 * join points, marker materials, copies, IFC data and unit changes. Many tests append a road with
 * addRoad, which leaves it closed, and then reopen it by id inside a block. The end of that block
 * closes the road, and the build counter read afterwards tells whether the close built anything,
 * so the braces are part of what is tested. Other tests keep one pointer open and build at once by
 * passing true to setParams or by calling BuildRoad.
 */
#include "OdDbXmlPropRoad.h"
#include "kvnFakeIfcProject.h"
#include "kvnDbRoad.h"
#include "kvnRoadsTestFixture.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnRoadLofts.h"
#include "CRoadElevationProfile.h"
#include "CRoadSectionManager.h"
#include "TPolyline.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"
#include "OdDbIdMapping.h"
#include "../../builders/tests/kvnCloneCopies.h"

#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Surface.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS_Face.hxx>

#include <gtest/gtest.h>

namespace {

class RoadTest : public kvnRoadsModuleTest
{
protected:
  void SetUp() override
  {
    // A fatal failure inside the helper returns only from the helper; this macro also leaves
    // SetUp, before m_pDb is used.
    ASSERT_NO_FATAL_FAILURE(startRoadDrawing(OD_T("ROAD_TESTS")));
    // The lengths of these tests are metres.
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  }

  // A road on an axis through n points, in model space, closed again.
  OdDbObjectId addRoad(int n = 5, bool closedAxis = false)
  {
    kvnDbRoadPtr road = kvnDbRoad::createObject();
    road->setDatabaseDefaults(m_pDb);
    road->resetUnits(m_pDb);
    OdGePoint3dArray points;
    for (int i = 0; i < n; ++i)
      points.append(OdGePoint3d(20.0 * i, (i % 2) * 8.0, 0.0));
    road->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Spline);
    // The toggle comes after the points because it closes the axis they form.
    if (closedAxis)
      road->toggleOpenClosed();
    // Both smart pointers go out of scope at the return, which closes the road and the model
    // space, so callers work from the id.
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(road);
  }

  // The road stays open as long as the returned pointer lives. In a one-line use such as
  // open(id)->buildVersion() it closes again at the end of the statement.
  kvnDbRoadPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite)
  {
    return kvnDbRoad::cast(id.safeOpenObject(mode));
  }
};

} // namespace

// Matching is exact in case and spacing, and whatever does not match falls back to type 0. So
// "ROAD 2" and "Road2" both give 0 where "Road 2" gives 3, and in the other direction -1 and 7
// both give "Road".
TEST_F(RoadTest, SectionTypeTexts)
{
  const struct
  {
    const char* text;
    int type;
  } toType[] = {{"Road", 0}, {"Ramp", 1}, {"Rural", 2}, {"Road 2", 3}, {"road", 0}, {"ROAD 2", 0}, {"", 0}, {"Road2", 0}};
  for (const auto& c : toType)
    EXPECT_EQ(OdDbXmlPropRoad::String2SectionType(OdString(c.text)), c.type) << c.text;
  const struct
  {
    int type;
    const char* text;
  } toText[] = {{0, "Road"}, {1, "Ramp"}, {2, "Rural"}, {3, "Road 2"}, {-1, "Road"}, {7, "Road"}};
  for (const auto& c : toText)
    EXPECT_EQ(OdDbXmlPropRoad::SectionType2String(c.type), OdString(c.text)) << c.type;
}

TEST_F(RoadTest, DefaultSectionsOfTheFourTypes)
{
  struct Block
  {
    int code;
    const char* name;
    int slot;
  };
  const struct
  {
    ROAD_SECTION_TYPE type;
    // The road way stands in the right list only, so each left list is one block shorter than its
    // right one.
    std::vector<Block> right, left;
  } cases[] = {
    {ROAD_SECTION_ROAD, {{1, "Road Way", 0}, {6, "Right SideSlope", 4}}, {{6, "Left SideSlope", 4}}},
    {ROAD_SECTION_RAMP, {{1, "Road Way", 0}, {2, "Right FootPath", 1}, {4, "Right Wall", 3}},
      {{2, "Left FootPath", 1}, {4, "Left Wall", 3}}},
    {ROAD_SECTION_RURAL, {{1, "Road Way", 5}, {5, "Right Shoulder", 6}, {6, "Right SideSlope", 4}},
      {{5, "Left Shoulder", 6}, {6, "Left SideSlope", 4}}},
    {ROAD_SECTION_ROAD2, {{1, "Road Way", 0}, {2, "Right FootPath", 1}, {6, "Right SideSlope", 4}},
      {{2, "Left FootPath", 1}, {6, "Left SideSlope", 4}}},
  };
  kvnDbRoadPtr road = kvnDbRoad::createObject();
  for (const auto& c : cases)
  {
    CRoadSectionManager m;
    kvnDbRoad::createSection(c.type, m);
    for (int side = 0; side < 2; ++side)
    {
      const auto& expected = side ? c.left : c.right;
      const auto& blocks = side ? m.leftBlocks() : m.rightBlocks();
      // The counts must agree before the loop below indexes the blocks by the expected list.
      ASSERT_EQ(blocks.size(), expected.size()) << c.type << " side " << side;
      for (size_t i = 0; i < expected.size(); ++i)
      {
        EXPECT_EQ(blocks[i]->blockType(), expected[i].code) << c.type;
        EXPECT_EQ(blocks[i]->name(), OdString(expected[i].name)) << c.type;
        EXPECT_EQ(blocks[i]->getMaterialSlot(0), expected[i].slot) << c.type;
        EXPECT_EQ(blocks[i]->parameterCount(), 2) << c.type;
      }
      // A new road holds the same preset for each type.
      const auto& own = side ? road->sectionManager(c.type).leftBlocks() : road->sectionManager(c.type).rightBlocks();
      EXPECT_EQ(own.size(), expected.size());
    }
  }
  // Type NONE has no preset, so an empty manager stays empty.
  CRoadSectionManager none;
  kvnDbRoad::createSection(ROAD_SECTION_NONE, none);
  EXPECT_TRUE(none.rightBlocks().empty());
  EXPECT_EQ(kvnDbRoad::getIniSectionName(), QStringLiteral("kvnDbRoad"));
  EXPECT_TRUE(road->getAllowGripsMoveZ());
  // An IFC guid packs 128 bits into 22 characters.
  EXPECT_EQ(road->ifcData().guid.getLength(), 22);
  EXPECT_NE(kvnDbRoad::createObject()->ifcData().guid, road->ifcData().guid);
  const QMap<QString, QVariant>& dictionary = road->getParametersDictionary();
  ASSERT_EQ(dictionary.size(), 1);
  EXPECT_EQ(dictionary.value(QStringLiteral("EntityType")).toString(), QStringLiteral("Road"));
  // Parameters are accepted from another road but refused from a plain spline, although the road
  // is itself derived from the spline.
  EXPECT_TRUE(road->copyParametersFrom(kvnDbRoad::createObject()));
  EXPECT_FALSE(road->copyParametersFrom(kvnDbXSpline::createObject()));
}

// The elevation list always takes its length from the axis. Three values on five points come back
// as 1, 2, 3, 0, 0, and a closed axis gives one value fewer than its editable points, since the
// last of those repeats the first.
TEST_F(RoadTest, PointsElevationFollowTheAxis)
{
  const OdDbObjectId id = addRoad(5);
  {
    kvnDbRoadPtr road = open(id);
    // Without a section the build makes no lofts, which keeps this test to the elevations.
    road->setParams(ROAD_SECTION_NONE, false);
    OdArray<double> three;
    three.append(1.0);
    three.append(2.0);
    three.append(3.0);
    road->setPointsElevation(three, false);
    EXPECT_TRUE(road->rebuildCheck());
  }
  OdArray<double> out;
  // The block above has ended, so this reads the road after its close.
  open(id, OdDb::kForRead)->getPointsElevation(out);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[2], 3.0);
  EXPECT_EQ(out[3], 0.0);
  EXPECT_EQ(out[4], 0.0);
  // Four points closed: five editable points, the last on the first.
  const OdDbObjectId ring = addRoad(4, true);
  kvnDbRoadPtr closed = open(ring, OdDb::kForRead);
  ASSERT_TRUE(closed->isClosed());
  ASSERT_EQ(closed->getNumBasicEditablePoints(), 5);
  closed->getPointsElevation(out);
  EXPECT_EQ(out.size(), 4u);
}

// Follows the counter through a series of edits: 0 while the road is not set up, 1 at the first
// close, still 1 after a colour change, 2 after a moved point, and 3 after a build inside the edit
// that the close does not repeat.
TEST_F(RoadTest, CloseRebuildsOnlyAfterAChange)
{
  const OdDbObjectId id = addRoad();
  EXPECT_EQ(open(id, OdDb::kForRead)->buildVersion(), 0u) << "a road that was never set up is not built";
  {
    kvnDbRoadPtr road = open(id);
    // No section: the change test's bookkeeping without the lofts.
    CRoadSectionManager section;
    road->setParams(ROAD_SECTION_NONE, section, false);
  }
  EXPECT_EQ(open(id, OdDb::kForRead)->buildVersion(), 1u) << "set up: the first close builds";
  EXPECT_FALSE(open(id, OdDb::kForRead)->sectionTypeChanged());
  {
    kvnDbRoadPtr road = open(id);
    // The road is opened for write and really modified here, so the unchanged counter shows that
    // the close looks at the axis and not just at whether something was written.
    road->setColorIndex(3);
  }
  EXPECT_EQ(open(id, OdDb::kForRead)->buildVersion(), 1u) << "the axis did not change";
  {
    kvnDbRoadPtr road = open(id);
    road->setPassingPointAt(2, OdGePoint3d(40, 12, 0));
  }
  EXPECT_EQ(open(id, OdDb::kForRead)->buildVersion(), 2u) << "a moved point rebuilds";
  {
    kvnDbRoadPtr road = open(id);
    road->setParams(ROAD_SECTION_NONE, true);
    // Passing true builds inside the call, so the counter has already advanced before the close.
    EXPECT_EQ(road->buildVersion(), 3u);
  }
  EXPECT_EQ(open(id, OdDb::kForRead)->buildVersion(), 3u) << "an edit that built does not build again";

  // A ramp built once keeps its counter until its type changes (a road
  // without an axis builds no lofts).
  kvnDbRoadPtr ramp = kvnDbRoad::createObject();
  // This road is never added to the drawing, so no close comes in between and the counter moves
  // only through the calls below.
  ramp->setParams(ROAD_SECTION_RAMP, true);
  EXPECT_EQ(ramp->buildVersion(), 1u);
  ramp->BuildRoad(true);
  EXPECT_EQ(ramp->buildVersion(), 1u);
  ramp->setParams(ROAD_SECTION_ROAD, true);
  EXPECT_EQ(ramp->buildVersion(), 2u);
  // The exception for ramps does not cover this type: building an unchanged ROAD again still
  // counts, from 2 to 3.
  ramp->BuildRoad(true);
  EXPECT_EQ(ramp->buildVersion(), 3u);
}

// A translation advances the counter within transformBy, from 1 to 2, and leaves nothing for the
// close to do. A scaling leaves the counter alone but marks the section as changed, and the close
// then builds and clears the mark.
TEST_F(RoadTest, MovingKeepsTheBuildScalingRebuildsAtClose)
{
  const OdDbObjectId id = addRoad();
  {
    kvnDbRoadPtr road = open(id);
    road->setParams(ROAD_SECTION_NONE, false);
  }
  ASSERT_EQ(open(id, OdDb::kForRead)->buildVersion(), 1u);
  {
    kvnDbRoadPtr road = open(id);
    EXPECT_EQ(road->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 5, 0))), eOk);
    EXPECT_EQ(road->buildVersion(), 2u) << "a move advances the counter";
    EXPECT_FALSE(road->sectionTypeChanged());
  }
  EXPECT_EQ(open(id, OdDb::kForRead)->buildVersion(), 2u) << "and the close after it does not build";
  {
    kvnDbRoadPtr road = open(id);
    EXPECT_EQ(road->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
    EXPECT_EQ(road->buildVersion(), 2u);
    EXPECT_TRUE(road->sectionTypeChanged());
  }
  EXPECT_EQ(open(id, OdDb::kForRead)->buildVersion(), 3u) << "a scaled road is rebuilt at its close";
  EXPECT_FALSE(open(id, OdDb::kForRead)->sectionTypeChanged());
}

TEST_F(RoadTest, SectionManagerOfTheCurrentType)
{
  kvnDbRoadPtr road = kvnDbRoad::createObject();
  // Addresses are compared, so the result must be the road's own manager and not an equal copy.
  EXPECT_EQ(road->getSectionManager(), &road->sectionManager(0));
  road->setParams(ROAD_SECTION_RURAL, false);
  EXPECT_EQ(road->getSectionManager(), &road->sectionManager(2));
  CRoadSectionManager custom;
  kvnDbRoad::createSection(ROAD_SECTION_RURAL, custom);
  custom.rightBlocks()[1]->setParameter(OD_T("Width"), 1.25);
  // Type NONE is -1 and has no manager of its own, so the current one falls back to index 0 and
  // the custom section is not stored anywhere. The rural width therefore remains at its preset of
  // 0.4.
  road->setParams(ROAD_SECTION_NONE, custom, false);
  EXPECT_EQ(road->getSectionManager(), &road->sectionManager(0));
  double w = 0;
  road->sectionManager(2).rightBlocks()[1]->getParameter(OD_T("Width"), w);
  EXPECT_EQ(w, 0.4) << "type -1 copies no section";
  // With a real type the same call replaces that type's section, and the width becomes 1.25.
  road->setParams(ROAD_SECTION_RURAL, custom, false);
  road->sectionManager(2).rightBlocks()[1]->getParameter(OD_T("Width"), w);
  EXPECT_EQ(w, 1.25);
  OdGePlane plane;
  // Starting from the opposite value shows that getPlane sets it; the call returns eOk even though
  // the road is not planar.
  OdDb::Planarity planarity = OdDb::kPlanar;
  EXPECT_EQ(road->getPlane(plane, planarity), eOk);
  EXPECT_EQ(planarity, OdDb::kNonPlanar);
}

TEST_F(RoadTest, BuildLaysSectionsAlongTheAxis)
{
  struct Case
  {
    const char* what;
    ROAD_SECTION_TYPE type;
    double length;
    int stations;
  };
  // Stations are steps plus one. At 200 long, 100 steps are 2 apart and give 101 stations; at 600
  // long, 150 steps are 4 apart and give 151.
  const Case cases[] = {
    {"200 long: 100 steps", ROAD_SECTION_ROAD2, 200.0, 101},
    {"600 long: 150 steps", ROAD_SECTION_ROAD, 600.0, 151},
    {"no section", ROAD_SECTION_NONE, 200.0, 0},
  };
  for (const Case& c : cases)
  {
    // The points get heights 3, 4 and 5 so that the check for z 0 further down has something to
    // flatten.
    kvnDbRoadPtr road = kvnAppendRoad(
      m_pDb, {OdGePoint3d(0, 0, 3.0), OdGePoint3d(c.length / 2, 0, 4.0), OdGePoint3d(c.length, 0, 5.0)});
    road->setParams(c.type, true);
    // Each station adds one point on either edge, so 101 stations make an outline of 202 vertices.
    EXPECT_EQ(road->outline().vertexCount(), 2 * c.stations) << c.what;
    if (c.stations > 0)
    {
      EXPECT_TRUE(road->outline().isClosed()) << c.what;
      EXPECT_GT(road->meshes().getMeshCount(), 0) << c.what;
    }
    else
      EXPECT_EQ(road->meshes().getMeshCount(), 0) << c.what;
    // The axis lies at z 0 after the build.
    for (const OdGePoint3d& p : road->getPassingPoints())
      EXPECT_EQ(p.z, 0.0) << c.what;
    OdArray<double> elevations;
    road->getPointsElevation(elevations);
    EXPECT_EQ(elevations.size(), 3u) << c.what;
    // The terrain gets the outline as its one profile.
    std::shared_ptr<CObjectTerrainConstrain> constraint;
    road->getTerrainProfiles(constraint);
    ASSERT_TRUE(constraint);
    // The single profile is expected even without a section; it then has no vertices.
    ASSERT_EQ(constraint->profiles()->count(), 1) << c.what;
    EXPECT_EQ(constraint->profiles()->first()->vertexCount(), 2 * c.stations) << c.what;
  }
}

TEST_F(RoadTest, ElevationsShapeTheSectionsAndTightBendsDropStations)
{
  // A hairpin far tighter than the section is wide.
  kvnDbRoadPtr road =
    kvnAppendRoad(m_pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0), OdGePoint3d(100, 4, 0), OdGePoint3d(0, 4, 0)});
  OdArray<double> elevations;
  for (double e : {10.0, 10.0, 10.0, 10.0})
    elevations.append(e);
  // The elevations are stored without building, so that the setParams call below builds once with
  // them in place.
  road->setPointsElevation(elevations, false);
  road->setParams(ROAD_SECTION_ROAD2, true);
  // The legs of the hairpin lie 4 apart, while this section reaches 5 to each side: half of the 6
  // wide road way plus a 2 wide footpath. Neighbouring stations therefore cross in the bend.
  const int outline = road->outline().vertexCount();
  EXPECT_GT(outline, 0);
  EXPECT_LT(outline, 2 * 101) << "stations crossing the last accepted one are dropped";
  // The road's edges lie at the section's outer elevations: the footpath tops, 0.2 above the axis.
  for (TVertex* v = road->outline().firstVertex(); v; v = road->outline().nextVertex(v))
    EXPECT_NEAR(v->z(), 10.2, 1e-9);
  // The diagonals of a square meet at (1, 1), inside both segments. The pair after that is
  // parallel.
  EXPECT_TRUE(kvnDbRoad::segmentsCross(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(0, 2, 0),
    OdGePoint3d(2, 0, 0)));
  EXPECT_FALSE(kvnDbRoad::segmentsCross(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0),
    OdGePoint3d(1, 1, 0)));
  // The lines through these segments do meet, at (1.5, 1.5), but beyond the end of both, so the
  // test has to limit itself to the segments.
  EXPECT_FALSE(kvnDbRoad::segmentsCross(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(3, 0, 0),
    OdGePoint3d(4, -1, 0)));
}

TEST_F(RoadTest, ALineThatFailsIsLeftOutAndAClosedAxisBuilds)
{
  kvnDbRoadPtr road = kvnDbRoad::createObject();
  road->setDatabaseDefaults(m_pDb);
  OdGePoint3dArray points;
  for (const auto& xy : {std::make_pair(0.0, 0.0), {200.0, 0.0}, {200.0, 150.0}, {0.0, 150.0}})
    points.append(OdGePoint3d(xy.first, xy.second, 0.0));
  road->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Spline);
  // Closing joins the last corner back to the first, which turns the four points into a ring.
  road->toggleOpenClosed();
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(road);
  // A wall of width 0 repeats its points: its wire raises at every station.
  CRoadSectionManager section;
  kvnDbRoad::createSection(ROAD_SECTION_RAMP, section);
  // Block 2 on the right of a ramp is its wall.
  section.rightBlocks()[2]->setParameter(OD_T("Width"), 0.0);
  road->setParams(ROAD_SECTION_RAMP, section, true);
  EXPECT_GT(road->outline().vertexCount(), 0);
  EXPECT_GT(road->meshes().getMeshCount(), 0) << "the other lines still make their lofts";
  OdArray<double> elevations;
  road->getPointsElevation(elevations);
  // The closed axis repeats its first point as an editable point, and that repeat has no elevation
  // of its own.
  EXPECT_EQ(int(elevations.size()), road->getNumBasicEditablePoints() - 1);
}

TEST_F(RoadTest, BuildFillsTheBillOfMaterialsAndTheEndRecords)
{
  OdDbObjectId id;
  kvnDbRoadPtr road = kvnAppendRoad(m_pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0), OdGePoint3d(200, 0, 0)}, &id);
  road->setParams(ROAD_SECTION_ROAD2, true);
  ASSERT_TRUE(road->materialManager()) << "the first build makes the seven slots";
  // The presets refer to material slots by number up to 6, so the manager needs seven.
  EXPECT_EQ(road->materialManager()->getCount(), 7);
  const CBillOfMaterials& bom = road->getBOMForRead();
  ASSERT_EQ(bom.rowCount(), 4);
  const char* names[] = {"Summary", "Asfalt area", "Left border area", "Right border area"};
  const int kinds[] = {kBomLength, kBomArea, kBomArea, kBomArea};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(bom.rowAt(i)->name, OdString(names[i]));
    EXPECT_EQ(bom.rowAt(i)->kind, kinds[i]);
  }
  // The summary row is the axis length. The areas are width times length: 6 by 200 gives 1200 for
  // the road way, and 2 by 200 gives 400 for each footpath.
  EXPECT_NEAR(bom.rowAt(0)->value, 200.0, 1e-6);
  EXPECT_NEAR(bom.rowAt(1)->value, 6.0 * 200.0, 1e-6);
  EXPECT_NEAR(bom.rowAt(2)->value, 2.0 * 200.0, 1e-6) << "a footpath beyond the road way on each side";
  EXPECT_NEAR(bom.rowAt(3)->value, 2.0 * 200.0, 1e-6);
  EXPECT_FALSE(bom.getId().isEmpty());
  road->setParams(ROAD_SECTION_ROAD2, true);
  EXPECT_EQ(road->getBOMForRead().rowCount(), 4) << "rows are refilled, not added";

  // The ends as join points: within 0.01, the nearer one, the start on a tie.
  kvnRoadJoinPointData found;
  // The probe lies 0.005 from the start, inside the reach of 0.01. The direction found points away
  // from the road, so it is -X at this end.
  ASSERT_TRUE(road->GetRoadJoinPointNearest(0.005, 0.0, found));
  EXPECT_EQ(found.end, 1);
  EXPECT_EQ(found.ownerId, id);
  EXPECT_TRUE(found.direction.isEqualTo(OdGeVector3d(-1, 0, 0), OdGeTol(1e-9)));
  ASSERT_TRUE(road->GetRoadJoinPointNearest(199.995, 0.0, found));
  EXPECT_EQ(found.end, 2);
  kvnRoadJoinPointData untouched;
  // The odd value 7 shows that a failed search leaves the caller's record untouched.
  untouched.end = 7;
  EXPECT_FALSE(road->GetRoadJoinPointNearest(100.0, 0.0, untouched));
  EXPECT_EQ(untouched.end, 7);
  // The copy still names end 2, and only its point is spoiled; the update brings the point back to
  // that end at (200, 0, 0).
  kvnRoadJoinPointData stale = found;
  stale.point = OdGePoint3d(1, 2, 3);
  road->UpdateRoadJoinPointData(stale);
  EXPECT_TRUE(stale.point.isEqualTo(OdGePoint3d(200, 0, 0)));
}

TEST_F(RoadTest, AMarkersMaterialGoesToItsSlotAndMeshes)
{
  const OdDbObjectId id = addRoad();
  kvnDbRoadPtr road = open(id);
  // The manager is set before the build, so the build already finds its material slots.
  road->setMaterialManager(kvnDbRoad::createMaterialManager(m_pDb));
  road->BuildRoad(true);
  ASSERT_GT(road->meshes().getMeshCount(), 0);
  // The first marker some mesh carries.
  OdGsMarker marker = -1;
  // Markers are tried upwards from 0, and the loop stops at the first one that is supported; if
  // none is, marker stays at -1 and the assertion below ends the test.
  for (OdGsMarker m = 0; m < 100000 && marker < 0; ++m)
    if (road->supportGsMarkerMaterial(m))
      marker = m;
  ASSERT_GE(marker, 0);
  EXPECT_FALSE(road->supportGsMarkerMaterial(-5));
  EXPECT_TRUE(road->getGsMarkerMaterial(-5).isNull());
  EXPECT_EQ(road->setGsMarkerMaterial(-5, m_pDb->globalMaterialId()), eOk) << "no mesh, nothing changed";

  const OdDbObjectId global = m_pDb->globalMaterialId();
  ASSERT_EQ(road->setGsMarkerMaterial(marker, global), eOk);
  EXPECT_EQ(road->getGsMarkerMaterial(marker), global);
  OdDbFullSubentPathArray paths;
  ASSERT_EQ(road->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, marker, OdGePoint3d(), OdGeMatrix3d(), paths), eOk);
  ASSERT_EQ(paths.size(), 1u);
  // The face's subentity index is the marker itself, so a picked face can be traced back without a
  // lookup.
  EXPECT_EQ(paths[0].subentId().index(), marker);
}

// A copy inside the drawing is a new IFC element; a copy into another drawing
// is the same element there, with its section, meshes and materials.
TEST_F(RoadTest, CopiesRenewTheIfcIdentityOnlyInsideTheDrawing)
{
  // The guid and the mesh count are kept in local variables because the source road is closed
  // before it is copied.
  const OdDbObjectId id = addRoad();
  OdAnsiString guid;
  int meshes = 0;
  {
    kvnDbRoadPtr road = open(id);
    road->setMaterialManager(kvnDbRoad::createMaterialManager(m_pDb));
    road->setParams(ROAD_SECTION_RURAL, false);
    road->BuildRoad(true);
    guid = road->ifcData().guid;
    meshes = road->meshes().getMeshCount();
    ASSERT_GT(meshes, 0);
  }
  OdDbObjectId copyId;
  ASSERT_TRUE(kvnDeepCopyOf(m_pDb, id, copyId));
  {
    kvnDbRoadPtr copy = open(copyId, OdDb::kForRead);
    EXPECT_NE(copy->ifcData().guid, guid);
    EXPECT_EQ(copy->ifcData().guid.getLength(), 22);
  }

  OdDbDatabasePtr other = OdDbDatabase::createObject();
  other->initialize(OdDb::kMetric);
  OdDbObjectId movedId;
  ASSERT_TRUE(kvnWblockCopyOf(m_pDb, id, other, movedId));
  kvnDbRoadPtr moved = open(movedId, OdDb::kForRead);
  EXPECT_EQ(moved->database(), other.get());
  EXPECT_EQ(moved->ifcData().guid, guid);
  // Starting from ROAD makes sure that RURAL was really read from the copy.
  ROAD_SECTION_TYPE type = ROAD_SECTION_ROAD;
  moved->getParams(type);
  EXPECT_EQ(type, ROAD_SECTION_RURAL);
  EXPECT_EQ(moved->meshes().getMeshCount(), meshes) << "drawn without a rebuild";
  ASSERT_TRUE(moved->materialManager());
  ASSERT_GT(moved->materialManager()->getCount(), 0);
  for (int i = 0; i < moved->materialManager()->getCount(); ++i)
  {
    kvnMaterialData slot;
    moved->materialManager()->getMaterialData(i, slot);
    ASSERT_FALSE(slot.materialId.isNull()) << i;
    // An id copied without translation would still belong to the source drawing, so each slot's
    // database is checked as well.
    EXPECT_EQ(slot.materialId.database(), other.get()) << "slot " << i << " points into the destination";
  }
  // The source keeps its own.
  EXPECT_EQ(open(id, OdDb::kForRead)->ifcData().guid, guid);
}

TEST_F(RoadTest, TheDefaultIfcProjectListsTheRoad)
{
  kvnIfcProjectScope scope(m_pDb);
  const OdDbObjectId id = addRoad();
  kvnExpectProjectMembership(scope, id, OD_T("road"), OD_T("road"), true);
  kvnDbRoadPtr road = open(id, OdDb::kForRead);
  EXPECT_EQ(road->getSubentVisName(0), OdString(OD_T("Road")));
  EXPECT_EQ(road->getGUID(0), road->ifcData().guid);
  // Each mesh is one piece of visual data for the IFC side, so the two counts must agree.
  EXPECT_EQ(road->getVisDataCount(0), static_cast<unsigned long>(road->meshes().getMeshCount()));
}

// The drawing's unit changed without converting its objects: a road moved
// afterwards brings its lengths and its bill into the new unit, the bill in
// millimetres as the rebuilt road gives it.
TEST_F(RoadTest, ARoadMovedAfterAUnitChangeGivesItsBillInTheNewUnit)
{
  kvnDbRoadPtr road = kvnAppendRoad(m_pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0), OdGePoint3d(200, 0, 0)});
  // The road takes the drawing's metres as its unit here; the move further down can notice the
  // change to millimetres only against that.
  road->resetUnits(m_pDb);
  road->setParams(ROAD_SECTION_ROAD2, true);
  // The values are copied out because the move rewrites the road's own bill.
  std::vector<double> before;
  for (int i = 0; i < road->getBOMForRead().rowCount(); ++i)
    before.push_back(road->getBOMForRead().rowAt(i)->value);
  ASSERT_EQ(before.size(), 4u);
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  // Changing the drawing's unit does not touch the road; the transform is the call that brings it
  // into the new unit.
  ASSERT_EQ(road->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0))), eOk);
  const CBillOfMaterials& bom = road->getBOMForRead();
  ASSERT_EQ(bom.rowCount(), 4);
  for (int i = 0; i < 4; ++i)
  {
    // A metre is 1000 millimetres, so lengths grow by 1e3 and areas by its square, 1e6. The 200
    // summary becomes 200000 and the 1200 area becomes 1.2e9. The tolerance grows along with them
    // and stays at one millionth of the expected value.
    const double factor = bom.rowAt(i)->kind == kBomArea ? 1e6 : 1e3;
    EXPECT_NEAR(bom.rowAt(i)->value, before[i] * factor, 1e-6 * factor * before[i]) << i;
  }
}

// Each node of the lofts' mesh carries its own parameters on its face's
// surface as texture coordinates, in metres and millimetres: a hairpin far
// tighter than the section is wide, where the faces bend back on themselves
// and a point's nearest parameters are not always its own.
TEST_F(RoadTest, EachNodeOfTheLoftsMeshCarriesItsOwnSurfaceParameters)
{
  // Coordinates and tolerances are multiplied by u, so both passes test the same shape in metres
  // and in millimetres.
  for (const double u : {1.0, 1000.0})
  {
    kvnDbRoadPtr road = kvnAppendRoad(m_pDb,
      {OdGePoint3d(0, 0, 0), OdGePoint3d(100 * u, 0, 0), OdGePoint3d(100 * u, 4 * u, 0), OdGePoint3d(0, 4 * u, 0)});
    const opencascade::handle<Geom_BSplineCurve> axis = kvnOCTools::ocConvertCurve(road, false);
    ASSERT_FALSE(axis.IsNull());
    CRoadSectionManager section;
    kvnDbRoad::createSection(ROAD_SECTION_ROAD2, section);
    CRoadElevationProfile profile;
    profile.addPoint(0.0, 10.0);
    profile.addPoint(400.0, 10.0);
    TPolyline outline;
    kvnOCTextureManager faces;
    // The lofts are built directly, without a road build, because the test needs the faces
    // themselves and not just the finished meshes.
    ASSERT_GT(kvnBuildRoadLofts(axis, section, profile, outline, faces, kvnRoadTerrainSection(), u), 10);
    int nodes = 0;
    for (int g = 0; g < faces.nbTexturedFaces(); ++g)
    {
      std::shared_ptr<kvnTexturedFaces> group;
      ASSERT_TRUE(faces.getTexturedFaces(g, group));
      OdGePoint3dArray points, uvs;
      OdGeVector3dArray normals;
      OdArray<long> triangles;
      // This has to come before the loop below, which takes the node count from the triangulation
      // stored on each face.
      kvnOCTextureManager::appendMeshFullyParallelExecution(group, points, uvs, normals, triangles, 0.03 * u, 0.52,
        false, 0.0, 0.0);
      // The faces' nodes follow one another in the group's order.
      unsigned i = 0;
      // The index i runs on through the whole group and is not reset for each face. A face without
      // a triangulation adds no points, so skipping it keeps i in step.
      for (int f = 0; f < group->nbFaces(); ++f)
      {
        TopoDS_Face face;
        group->getFace(f, face);
        TopLoc_Location location;
        const opencascade::handle<Poly_Triangulation> tri = BRep_Tool::Triangulation(face, location);
        if (tri.IsNull())
          continue;
        const opencascade::handle<Geom_Surface> surface = BRep_Tool::Surface(face);
        for (int k = 0; k < tri->NbNodes(); ++k, ++i, ++nodes)
        {
          ASSERT_LT(i, points.size());
          // Evaluating the surface at the node's own texture coordinates must give the node back.
          // Parameters taken from another fold of the surface would land elsewhere.
          const gp_Pnt at = surface->Value(uvs[i].x, uvs[i].y);
          ASSERT_LT(at.Distance(gp_Pnt(points[i].x, points[i].y, points[i].z)), 1e-6 * u)
            << "unit " << u << ", group " << g << ", face " << f << ", node " << k;
        }
      }
      // Every point of the group must have been matched to a face node, with none left over.
      EXPECT_EQ(i, points.size());
    }
    // Guards against passing with nothing checked, for example if no face had a triangulation.
    EXPECT_GT(nodes, 1000);
  }
}
