// The polyline grips through the grip extension's operations on small
// polylines of a drawing: numbering, points, moves, stretch, snaps, the
// grip drawing; the grip menu through its handler and item action.
#include "OdDbPolylineGripPointsPE.h"
#include "kvnPolylineGripMenu.h"
#include "kvnGripRightClick.h"
#include "../../tests/kvnPolylineTestVertices.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbGripMenu.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGiRecorder.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

using V = kvnPolyVertex;

// Every test runs on a fresh runtime, an empty metric drawing and newly registered grip classes,
// so no test sees polylines or undo steps of another.
class PolylineGripsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The runtime comes first: the drawing is created with its services.
    m_runtime.reset(new OdDbRuntimeScope);
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    registerPolylineGripClasses();
  }
  void TearDown() override
  {
    // Taken down in the reverse order of SetUp. The drawing is released by hand because the member
    // itself is destroyed only after TearDown, when the runtime is already gone.
    unregisterPolylineGripClasses();
    m_pDb.release();
    m_runtime.reset();
  }

  // A vertex is x, y, bulge, start width, end width, so {4, 0, 0, 0.5, 1.0} is a straight segment
  // from (4,0) that widens from 0.5 to 1. The tests leave out trailing values that are zero.
  OdDbObjectId add(const std::vector<V>& vertices, bool closed = false,
                   const OdGeVector3d& normal = OdGeVector3d::kZAxis)
  {
    return kvnAppendPolyline(m_pDb, vertices, closed, normal);
  }
  // Mostly used as a temporary, so the object is let go at the end of the statement and the next
  // call can open it in another mode.
  static OdDbPolylinePtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
  {
    return kvnOpenPolyline(id, mode);
  }
  static std::vector<V> verticesOf(const OdDbObjectId& id) { return kvnPolylineVertices(id); }
  static void expectVertices(const OdDbObjectId& id, const std::vector<V>& expected, double tol = 1e-9)
  {
    const std::vector<V> got = verticesOf(id);
    // A different count ends the helper here, before the loop could read past the shorter list. It
    // ends only the helper; the calling test goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (unsigned i = 0; i < got.size(); ++i)
    {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i].x, expected[i].x, tol);
      EXPECT_NEAR(got[i].y, expected[i].y, tol);
      EXPECT_NEAR(got[i].bulge, expected[i].bulge, tol);
      EXPECT_NEAR(got[i].startWidth, expected[i].startWidth, tol);
      EXPECT_NEAR(got[i].endWidth, expected[i].endWidth, tol);
    }
  }
  // Tells each grip that has a status function that the grip operation is over, then empties the
  // array. Tests that take grips call this once they no longer need them or their application
  // data.
  static void release(OdDbGripDataPtrArray& grips)
  {
    for (OdDbGripDataPtr& g : grips)
      if (g->gripOpStatFunc())
        g->gripOpStatFunc()(g.get(), nullptr, OdDbGripOperations::kGripEnd);
    grips.clear();
  }
  OdDbGripDataPtrArray gripsOf(const OdDbObjectId& id)
  {
    // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a value.
    // The caller ends the grips with release().
    OdDbGripDataPtrArray grips;
    EXPECT_EQ(m_pe.getGripPoints(open(id), grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
    return grips;
  }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
  // The extension object is called directly, so these tests do not depend on how it is looked up
  // for a class.
  OdStaticRxObject<OdDbPolylineGripPointsPE> m_pe;
};

// Grip g: vertex g / 2 for even g, the middle of segment (g - 1) / 2 for odd g.
TEST_F(PolylineGripsTest, GripNumberingPointsDataAndFlags)
{
  // An open polyline of n vertices has 2n - 1 grips and a closed one 2n, the extra one being the
  // middle of the closing segment: 3 vertices give 5 or 6. A single vertex has one grip even when
  // closed, as it has no segment with a middle.
  const struct
  {
    int vertices;
    bool closed;
    int grips;
  } cases[] = {{0, false, 0}, {1, false, 1}, {1, true, 1}, {2, false, 3}, {2, true, 4}, {3, false, 5}, {3, true, 6}};
  const std::vector<V> all = {{0, 0}, {4, 0}, {4, 4}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.vertices << (c.closed ? " closed" : " open"));
    const OdDbObjectId id = add(std::vector<V>(all.begin(), all.begin() + c.vertices), c.closed);
    OdDbGripDataPtrArray grips = gripsOf(id);
    OdGePoint3dArray points;
    // The plain point form has to give the same points in the same order as the grip data form, so
    // both are held against one expected point below.
    ASSERT_EQ(m_pe.getGripPoints(open(id), points), eOk);
    ASSERT_EQ(int(grips.size()), c.grips);
    ASSERT_EQ(int(points.size()), c.grips);
    for (int g = 0; g < c.grips; ++g)
    {
      SCOPED_TRACE(g);
      const OdDbGripData& grip = *grips[g];
      OdGePoint3d expected;
      // Segment k runs from parameter k to k + 1, so its middle is at k + 0.5: grip 3 is segment
      // 1, at parameter 1.5.
      if (g % 2 == 0)
        open(id)->getPointAt(unsigned(g / 2), expected);
      else
        open(id)->getPointAtParam((g - 1) / 2 + 0.5, expected);
      EXPECT_TRUE(grip.gripPoint().isEqualTo(expected));
      EXPECT_TRUE(points[g].isEqualTo(expected));
      const OdDbPolylineGripAppData* data = appDataOf(&grip);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->m_isVertex, g % 2 == 0);
      // The index counts vertices and segments separately: grips 4 and 5 both have index 2, and
      // m_isVertex tells them apart. gripNumber() puts the two together again.
      EXPECT_EQ(data->m_index, g / 2);
      EXPECT_EQ(data->gripNumber(), g);
      EXPECT_EQ(grip.appDataOdRxClass(), OdDbPolylineGripAppData::desc());
      EXPECT_EQ(grip.rtClk(), &PL::polylineGripMenu);
      EXPECT_EQ(grip.viewportDraw(), &OdDbPolylineGripPointsPE::drawGrip);
      // The mask leaves out 0x08, 0x10 and 0x20, so these bits may be set or clear.
      EXPECT_EQ(grip.bitFlags() & 0xC7u, 0x85u) << "0x01, 0x04 and 0x80 set, 0x02 and 0x40 clear";
    }
    // Segment 2 runs from (4,4) back to (0,0).
    if (c.vertices == 3 && c.closed)
    {
      EXPECT_TRUE(grips[5]->gripPoint().isEqualTo(OdGePoint3d(2, 2, 0))) << "the closing segment's middle";
    }
    release(grips);
  }
}

TEST_F(PolylineGripsTest, TheMiddleGripOfAnArcLiesOnTheArc)
{
  // A counter-clockwise half circle from (0,0) to (2,0), through (1,-1).
  const OdDbObjectId id = add({{0, 0, 1}, {2, 0}});
  OdDbGripDataPtrArray grips = gripsOf(id);
  ASSERT_EQ(grips.size(), 3u);
  // The height of an arc over its chord is the bulge times half the chord, here 1 * 1. A positive
  // bulge lies to the right of the direction of travel, so the middle is below the chord.
  EXPECT_TRUE(grips[1]->gripPoint().isEqualTo(OdGePoint3d(1, -1, 0), OdGeTol(1e-9)));
  release(grips);
}

// Out of the world plane, at an elevation, with arcs either way and a
// coincident segment: every grip where the polyline puts its vertex or the
// middle of its segment.
TEST_F(PolylineGripsTest, GripPointsOfATiltedPolylineLieOnIt)
{
  const OdDbObjectId id = add({{0, 0, 0.7}, {3, 1, -1.5}, {3, 1}, {5, -2, 0.2}, {1, 4}}, true, OdGeVector3d(1, 2, 3));
  // The elevation is set through a temporary, so the write access ends with this statement and the
  // polyline can be opened for read afterwards.
  OdDbPolylinePtr(open(id, OdDb::kForWrite))->setElevation(-2.5);
  OdGePoint3dArray points;
  ASSERT_EQ(m_pe.getGripPoints(open(id), points), eOk);
  // Five vertices of a closed polyline: five vertex grips and five middles.
  ASSERT_EQ(points.size(), 10u);
  for (unsigned g = 0; g < points.size(); ++g)
  {
    OdGePoint3d expected;
    // The division is a whole one: grip 3 gives 1 + 0.5, the middle of segment 1, whose two ends
    // are both (3,1). Even there the polyline must answer with a point.
    if (g % 2 == 0)
      open(id)->getPointAt(g / 2, expected);
    else
      ASSERT_EQ(open(id)->getPointAtParam(g / 2 + 0.5, expected), eOk);
    EXPECT_TRUE(points[g].isEqualTo(expected, OdGeTol(1e-9))) << g;
  }
}

TEST_F(PolylineGripsTest, AnEntityOfAnotherClassGetsTheClassError)
{
  OdDbLinePtr line = OdDbLine::createObject();
  OdDbGripDataPtrArray grips;
  OdGePoint3dArray points;
  OdIntArray indices;
  // Index 0 would be a valid grip of a polyline, so the class of the entity is the one thing left
  // to object to.
  indices.append(0);
  EXPECT_THROW(m_pe.getGripPoints(line, grips, 1.0, 5, OdGeVector3d::kZAxis, 0), OdError_NotThatKindOfClass);
  EXPECT_THROW(m_pe.getGripPoints(line, points), OdError_NotThatKindOfClass);
  EXPECT_THROW(m_pe.moveGripPointsAt(line, indices, OdGeVector3d(1, 0, 0)), OdError_NotThatKindOfClass);
  EXPECT_THROW(m_pe.getStretchPoints(line, points), OdError_NotThatKindOfClass);
  EXPECT_THROW(m_pe.moveStretchPointsAt(line, indices, OdGeVector3d(1, 0, 0)), OdError_NotThatKindOfClass);
  EXPECT_THROW(m_pe.getOsnapPoints(line, OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points),
               OdError_NotThatKindOfClass);
}

// A vertex grip moves its vertex, a straight middle both ends of its segment, and an arc middle
// changes the bulge while the ends stay. The rows then combine grips whose vertices overlap, and
// add the cases where no arc is left.
TEST_F(PolylineGripsTest, MovesOfGripsAsATable)
{
  const OdGeVector3d o(1, 1, 0);
  const struct Case
  {
    const char* name;
    std::vector<V> before;
    bool closed;
    // Grip numbers, not vertex numbers: {2, 3} is vertex 1 with the middle of segment 1. There
    // vertex 1 moves once, from (4,0) to (5,1), while the two middles {1, 3} move it twice, to
    // (6,2).
    std::vector<int> grips;
    OdGeVector3d offset;
    // For a reshaped arc the new bulge is the new height over half the chord: the middle of {0, 0,
    // 1}, {2, 0} goes from (1,-1) to (1,-2), so 2 / 1 = 2. A middle that lands on the chord or on
    // an end vertex gives 0.
    std::vector<V> after;
  } cases[] = {
    {"a vertex alone", {{0, 0}, {4, 0}, {4, 4}}, false, {2}, o, {{0, 0}, {5, 1}, {4, 4}}},
    {"a straight middle moves both vertices", {{0, 0}, {4, 0}, {4, 4}}, false, {1}, o, {{1, 1}, {5, 1}, {4, 4}}},
    {"the closing segment's middle", {{0, 0}, {4, 0}, {4, 4}}, true, {5}, o, {{1, 1}, {4, 0}, {5, 5}}},
    // The arc through (0,0), (1,-2), (2,0): centre (1,-0.75), radius 1.25.
    {"an arc middle reshapes the arc", {{0, 0, 1}, {2, 0}}, false, {1}, OdGeVector3d(0, -1, 0),
     {{0, 0, 2}, {2, 0}}},
    {"a vertex with the straight segment after it", {{0, 0}, {4, 0}, {4, 4}}, false, {2, 3}, o,
     {{0, 0}, {5, 1}, {5, 5}}},
    {"a vertex with the arc after it stays", {{0, 0}, {2, 0, 1}, {4, 0}}, false, {2, 3}, OdGeVector3d(0, -1, 0),
     {{0, 0}, {2, 0, 2}, {4, 0}}},
    {"two adjacent straight middles move their shared vertex twice", {{0, 0}, {4, 0}, {4, 4}}, false, {1, 3}, o,
     {{1, 1}, {6, 2}, {5, 5}}},
    {"an arc middle onto its chord straightens it and the move goes on", {{0, 0, 1}, {2, 0}, {4, 0}}, false,
     {1, 4}, OdGeVector3d(0, 1, 0), {{0, 0, 0}, {2, 0}, {4, 1}}},
    {"an arc middle onto an end vertex straightens it", {{0, 0, 1}, {2, 0}}, false, {1}, OdGeVector3d(-1, 1, 0),
     {{0, 0, 0}, {2, 0}}},
    {"vertex 0 of a closed polyline with the closing segment", {{0, 0}, {4, 0}, {4, 4}}, true, {0, 5}, o,
     {{1, 1}, {4, 0}, {5, 5}}},
    {"the last vertex with the closing segment", {{0, 0}, {4, 0}, {4, 4}}, true, {4, 5}, o,
     {{1, 1}, {4, 0}, {5, 5}}},
    {"grip numbers outside the polyline are skipped", {{0, 0}, {4, 0}}, false, {-1, 3, 7}, o, {{0, 0}, {4, 0}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = add(c.before, c.closed);
    OdIntArray indices;
    for (int g : c.grips)
      indices.append(g);
    // Numbers without a grip are no error: -1, 3 and 7 on an open polyline of two vertices, whose
    // grips are 0 to 2, still answer eOk.
    EXPECT_EQ(m_pe.moveGripPointsAt(open(id, OdDb::kForWrite), indices, c.offset), eOk);
    expectVertices(id, c.after);
    // The row is found by its name, so the text here has to be changed together with the one in
    // the table. The check asks the polyline itself whether the arc passes through the moved
    // point.
    if (std::string(c.name) == "an arc middle reshapes the arc")
    {
      OdGePoint3d middle;
      open(id)->getPointAtParam(0.5, middle);
      EXPECT_TRUE(middle.isEqualTo(OdGePoint3d(1, -2, 0), OdGeTol(1e-9))) << middle.x << "," << middle.y;
    }
  }
}

// The application-data form turns the polyline's data into grip numbers and
// skips other data; world offsets enter the polyline's own plane.
TEST_F(PolylineGripsTest, MovesByApplicationDataAndOutOfTheWorldPlane)
{
  const OdDbObjectId id = add({{0, 0}, {4, 0}, {4, 4}});
  OdDbGripDataPtrArray grips = gripsOf(id);
  OdRxObjectPtr foreign = OdRxObjectImpl<OdRxObject>::createObject();
  OdDbVoidPtrArray data;
  // The array holds bare pointers, so the grips and the foreign object have to live until the move
  // is done; that is why the grips are released only after it.
  data.append(grips[1]->appData());
  data.append(foreign.get());
  EXPECT_EQ(m_pe.moveGripPointsAt(open(id, OdDb::kForWrite), data, OdGeVector3d(0, 2, 0), 0), eOk);
  // Grip 1 is the middle of straight segment 0, so vertices 0 and 1 go up by 2 and vertex 2 stays.
  expectVertices(id, {{0, 2}, {4, 2}, {4, 4}});
  release(grips);

  // Seen from below (normal -Z) the plane's x runs against the world's.
  const OdDbObjectId below = add({{0, 0}, {4, 0}}, false, -OdGeVector3d::kZAxis);
  // Compared as world points, because the stored coordinates run the other way: plane point (4,0)
  // is world (-4,0,0), and a world move of +1 in x makes it (-3,0,0), stored as (3,0).
  OdGePoint3d before;
  open(below)->getPointAt(1, before);
  OdIntArray one;
  // Grip 2 is vertex 1.
  one.append(2);
  ASSERT_EQ(m_pe.moveGripPointsAt(open(below, OdDb::kForWrite), one, OdGeVector3d(1, 0, 0)), eOk);
  OdGePoint3d after;
  open(below)->getPointAt(1, after);
  EXPECT_TRUE(after.isEqualTo(before + OdGeVector3d(1, 0, 0))) << after.x << "," << after.y << "," << after.z;
}

TEST_F(PolylineGripsTest, StretchPointsAreTheVerticesAndKeepBulgesAndWidths)
{
  const OdDbObjectId id = add({{0, 0, 0.5, 1, 2}, {4, 0, -0.25}, {4, 4}}, true);
  OdGePoint3dArray points;
  ASSERT_EQ(m_pe.getStretchPoints(open(id), points), eOk);
  // One point per vertex and none for the segment middles, unlike the grips.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_TRUE(points[2].isEqualTo(OdGePoint3d(4, 4, 0)));
  // Here the indices are vertex numbers: 2 means vertex 2, which as a grip would be number 4.
  // There is no vertex 9, and it is passed over without an error.
  OdIntArray indices;
  indices.append(0);
  indices.append(2);
  indices.append(9);
  ASSERT_EQ(m_pe.moveStretchPointsAt(open(id, OdDb::kForWrite), indices, OdGeVector3d(1, 2, 3)), eOk);
  // Vertex 0 goes from (0,0) to (1,2) and vertex 2 from (4,4) to (5,6). The z part of the offset
  // does not show in plane coordinates, and bulges and widths stay with their vertices even where
  // only one end of an arc moves.
  expectVertices(id, {{1, 2, 0.5, 1, 2}, {4, 0, -0.25}, {5, 6}});
}

TEST_F(PolylineGripsTest, SnapPointsForEachMode)
{
  const OdGeMatrix3d plan;
  // Expects eOk for every question, so a mode with nothing to offer has to answer with an empty
  // list and not with an error. Marker 0 names no edge.
  auto snaps = [&](const OdDbObjectId& id, OdDb::OsnapMode mode, OdGsMarker marker = 0,
                   const OdGePoint3d& pick = OdGePoint3d(), const OdGeMatrix3d& toEye = OdGeMatrix3d()) {
    OdGePoint3dArray out;
    EXPECT_EQ(m_pe.getOsnapPoints(open(id), mode, marker, pick, OdGePoint3d(), toEye, out), eOk);
    return out;
  };
  // Order counts as well as position: the points are expected in the order of the segments.
  auto same = [](const OdGePoint3dArray& got, std::vector<OdGePoint3d> expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (unsigned i = 0; i < got.size(); ++i)
      EXPECT_TRUE(got[i].isEqualTo(expected[i], OdGeTol(1e-9))) << i << ": " << got[i].x << "," << got[i].y;
  };
  const OdDbObjectId square = add({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
  same(snaps(square, OdDb::kOsModeEnd), {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  {
    SCOPED_TRACE("middles without the closing segment's");
    // The closing segment's middle would be (0,2,0). It is left out when the whole polyline is
    // asked, yet given when marker 4 names that edge below.
    same(snaps(square, OdDb::kOsModeMid), {{2, 0, 0}, {4, 2, 0}, {2, 4, 0}});
  }
  // A half circle from (0,0) to (2,0) bulging towards +Y, then a straight segment.
  const OdDbObjectId arc = add({{0, 0, -1}, {2, 0}, {2, 3}});
  // The half circle has its centre halfway along its chord, at (1,0), with radius 1; the straight
  // segment has no centre to add.
  same(snaps(arc, OdDb::kOsModeCen), {{1, 0, 0}});
  {
    SCOPED_TRACE("the quadrant on the arc only");
    // The circle's quadrant points are (2,0), (1,1), (0,0) and (1,-1). The last is off the arc,
    // and the two that are its end points are not reported either.
    same(snaps(arc, OdDb::kOsModeQuad), {{1, 1, 0}});
  }
  {
    SCOPED_TRACE("an arc outside the UCS plane has no quadrants: the answer says the axis is wrong");
    const OdDbObjectId upright = add({{0, 0, -1}, {2, 0}}, false, OdGeVector3d::kYAxis);
    OdGePoint3dArray none;
    // Called directly and not through snaps(), which would fail on any answer but eOk.
    EXPECT_EQ(m_pe.getOsnapPoints(open(upright), OdDb::kOsModeQuad, 0, OdGePoint3d(), OdGePoint3d(), plan, none),
              eInvalidAxis);
    EXPECT_TRUE(none.isEmpty());
    // In a UCS of its own plane it has them.
    m_pDb->setUCSXDIR(OdGeVector3d::kXAxis);
    // With X along world X and Y along -Z, the UCS normal X x Y is world +Y, which is the normal
    // of the arc.
    m_pDb->setUCSYDIR(-OdGeVector3d::kZAxis);
    EXPECT_EQ(snaps(upright, OdDb::kOsModeQuad).size(), 1u);
    // Y is put back so that the checks below run in the world UCS again; X was world X all along.
    m_pDb->setUCSYDIR(OdGeVector3d::kYAxis);
  }
  {
    SCOPED_TRACE("nearest seen along the view direction");
    const OdDbObjectId corner = add({{0, 0}, {10, 0}, {10, 10}});
    // The pick is 2 away from the segment at x = 10 and 5 away from the one at y = 0, so the
    // upright segment wins.
    same(snaps(corner, OdDb::kOsModeNear, 0, OdGePoint3d(8, 5, 0)), {{10, 5, 0}});
    // Looking along (0,1,1) the pick (8,5,5) lies over (8,0,0).
    const OdGeMatrix3d oblique = OdGeMatrix3d::worldToPlane(OdGeVector3d(0, 1, 1));
    // Going back from the pick by 5 * (0,1,1) gives exactly (8,0,0), so seen along the view the
    // distance is 0. Measured in space the other segment would be nearer.
    same(snaps(corner, OdDb::kOsModeNear, 0, OdGePoint3d(8, 5, 5), oblique), {{8, 0, 0}});
  }
  {
    SCOPED_TRACE("a marker naming an edge asks that edge");
    // Markers count edges from 1: marker 2 is segment 1, from (4,0) to (4,4), and marker 4 the
    // closing one, from (0,4) to (0,0).
    same(snaps(square, OdDb::kOsModeEnd, 2), {{4, 0, 0}, {4, 4, 0}});
    same(snaps(square, OdDb::kOsModeMid, 4), {{0, 2, 0}});
    EXPECT_EQ(snaps(square, OdDb::kOsModeEnd, 9).size(), 4u) << "no such edge: the polyline's own rules";
  }
  // A mode the polyline has no points for gives an empty list with eOk.
  EXPECT_TRUE(snaps(square, OdDb::kOsModeIns).isEmpty());
}

TEST_F(PolylineGripsTest, GripDrawingColoursByDrawTypeAndKind)
{
  const OdDbObjectId id = add({{0, 0}, {4, 0}});
  OdDbGripDataPtrArray grips = gripsOf(id);
  ASSERT_EQ(grips.size(), 3u);
  // Grip 0 is a vertex and grip 1 a segment middle. Both are drawn warm, since that is where the
  // two kinds are expected to differ; index is not looked at in the row with trueBlack.
  const struct
  {
    int grip;
    OdDbGripOperations::DrawType type;
    bool trueBlack;
    OdUInt16 index;
  } cases[] = {{0, OdDbGripOperations::kWarmGrip, true, 0},      {1, OdDbGripOperations::kWarmGrip, false, 5},
               {0, OdDbGripOperations::kHoverGrip, false, 1},    {1, OdDbGripOperations::kHotGrip, false, 6},
               {0, OdDbGripOperations::kDragImageGrip, false, 5}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "grip " << c.grip << " type " << int(c.type));
    OdGiRecorder recorder;
    // Away from both grips, at (0,0,0) and (2,0,0), so a square drawn at the grip instead of at
    // the dragged point would be noticed.
    OdGePoint3d image(7, 8, 0);
    // The point is passed for the drag image alone; for the other types it is null and the square
    // belongs at the grip point.
    grips[c.grip]->viewportDraw()(grips[c.grip].get(), &recorder.viewportDraw(), nullptr, c.type,
                                  c.type == OdDbGripOperations::kDragImageGrip ? &image : nullptr, 5);
    const OdGiRecordedGeometry recording = recorder.recording();
    ASSERT_EQ(recording.records().size(), 1u);
    const OdGiRecord square = recording.records()[0];
    EXPECT_EQ(square.kind, OdGiRecord::kPolygon);
    const OdGiTraitsData& traits = recording.traitsOf(square);
    EXPECT_EQ(traits.fillType, kOdGiFillAlways);
    if (c.trueBlack)
    {
      // Black is expected as a true colour and not as an index. No component can be negative, so a
      // sum of 0 means that all three are 0.
      EXPECT_TRUE(traits.trueColor.isByColor());
      EXPECT_EQ(traits.trueColor.red() + traits.trueColor.green() + traits.trueColor.blue(), 0);
    }
    else
      EXPECT_EQ(traits.colorIndex(), c.index);
    // Starts at the origin and adds each corner divided by the number of corners, which ends at
    // their average, the middle of the square.
    OdGePoint3d centre;
    const OdGiPointSpan points = square.points;
    for (const OdGePoint3d& p : points)
      centre += p.asVector() / points.size();
    const OdGePoint3d expected = c.type == OdDbGripOperations::kDragImageGrip ? image : grips[c.grip]->gripPoint();
    EXPECT_TRUE(centre.isEqualTo(expected, OdGeTol(1e-6))) << centre.x << "," << centre.y;
  }
  {
    SCOPED_TRACE("a grip of another application data class is not drawn");
    // A copy that differs from the drawn grip in its application data class alone, so the class
    // must be what stops the drawing.
    OdDbGripData foreign(*grips[0]);
    foreign.setAppDataOdRxClass(OdDbLine::desc());
    OdGiRecorder recorder;
    OdDbPolylineGripPointsPE::drawGrip(&foreign, &recorder.viewportDraw(), nullptr, OdDbGripOperations::kWarmGrip,
                                       nullptr, 5);
    EXPECT_TRUE(recorder.recording().records().empty());
  }
  release(grips);
}

// The menu ---------------------------------------------------------------------------

class PolylineGripMenuTest : public PolylineGripsTest
{
protected:
  // The menu of grip g of the polyline: its items as "id text" ("-" for a
  // separator); the action handed out in action.
  std::vector<std::string> menuOf(const OdDbObjectId& id, int g, ContextMenuItemIndexPtr* action = nullptr)
  {
    // Goes through the handler stored in the grip, as a right click would, and not straight to
    // polylineGripMenu.
    OdDbGripDataPtrArray grips = gripsOf(id);
    const kvnGripRightClick click = kvnRightClickGrip(grips, g, id);
    EXPECT_EQ(click.result, eOk);
    // The grips end before an item is run, so the action has to manage with what the handler kept.
    release(grips);
    if (action)
      *action = click.action;
    std::vector<std::string> out;
    // Takes over the menu, so it is freed when the function returns. No menu gives an empty list.
    std::unique_ptr<OdDbGripMenu> items = OdDbGripMenu::takeMenu(click.menu);
    if (!items)
      return out;
    for (const OdDbGripMenu::Item& item : items->items())
      out.push_back(item.separator ? std::string("-") : std::to_string(item.id) + " " + item.text.toUtf8());
    return out;
  }
  // Grip g's menu, then its item; the drawing's undo brings the polyline back.
  void choose(const OdDbObjectId& id, int g, unsigned item)
  {
    ContextMenuItemIndexPtr action = nullptr;
    // Only the action is wanted here; the call also stores the grip and the polyline that the
    // action will use, so it has to come right before it.
    menuOf(id, g, &action);
    ASSERT_EQ(action, &PL::polylineGripMenuAction);
    // The item is passed whether or not the menu offered it, which lets a test ask for "Delete
    // Point" on a segment grip.
    action(item);
  }
};

TEST_F(PolylineGripMenuTest, ItemsOfferedForVertexAndSegmentGrips)
{
  typedef std::vector<std::string> Items;
  const struct
  {
    const char* name;
    std::vector<V> vertices;
    bool closed;
    int grip;
    // In menu order. "2 Delete Point" is missing where only two vertices are left, and the
    // separator appears only ahead of the convert item, so never for a vertex. Grip 3 of the
    // closed pair is its closing segment.
    Items items;
  } cases[] = {
    {"vertex of three, open", {{0, 0}, {4, 0}, {4, 4}}, false, 2, {"1 Add Point", "2 Delete Point", "3 Close Curve"}},
    {"vertex of two, open", {{0, 0}, {4, 0}}, false, 0, {"1 Add Point", "3 Close Curve"}},
    {"vertex of three, closed", {{0, 0}, {4, 0}, {4, 4}}, true, 4, {"1 Add Point", "2 Delete Point", "3 Open Curve"}},
    {"vertex of two, closed", {{0, 0}, {4, 0}}, true, 2, {"1 Add Point", "3 Open Curve"}},
    {"straight segment of three, closed", {{0, 0}, {4, 0}, {4, 4}}, true, 5,
     {"1 Add Point", "3 Open Curve", "-", "4 Convert to arc"}},
    {"arc segment of two, open", {{0, 0, 0.5}, {4, 0}}, false, 1,
     {"1 Add Point", "3 Close Curve", "-", "4 Convert to line"}},
    {"straight segment of two, closed", {{0, 0}, {4, 0}}, true, 3,
     {"1 Add Point", "3 Open Curve", "-", "4 Convert to arc"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(menuOf(add(c.vertices, c.closed), c.grip), c.items);
  }
}

TEST_F(PolylineGripMenuTest, NoHotGripNoEntityOrNoPolylineGiveNoMenu)
{
  const OdDbObjectId id = add({{0, 0}, {4, 0}});
  OdDbGripDataPtrArray grips = gripsOf(id);
  OdString name;
  ODHMENU menu = nullptr;
  ContextMenuItemIndexPtr cb = nullptr;
  OdDbGripDataArray none, hot;
  hot.append(*grips[0]);
  OdDbStubPtrArray ents, noEnts, nullEnt;
  ents.append(id);
  // A null entry becomes a null object id, which the handler answers without opening anything.
  nullEnt.append(nullptr);
  EXPECT_EQ(PL::polylineGripMenu(none, ents, name, menu, cb), eOk);
  EXPECT_EQ(PL::polylineGripMenu(hot, noEnts, name, menu, cb), eOk);
  EXPECT_EQ(PL::polylineGripMenu(hot, nullEnt, name, menu, cb), eOk);
  // The three calls share menu and cb, both null at the start, so a value written by any of them
  // would show up here.
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(cb, nullptr);
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    OdDbStubPtrArray lineEnt;
    lineEnt.append(ms->appendOdDbEntity(line));
    // The line and the block are let go before the handler opens the line by its id.
    line.release();
    ms.release();
    EXPECT_THROW(PL::polylineGripMenu(hot, lineEnt, name, menu, cb), OdError_NotThatKindOfClass);
  }
  release(grips);
  // The action with nothing stored changes nothing.
  PL::polylineGripMenuAction(PL::kOpenClose);
  EXPECT_FALSE(open(id)->isClosed());
}

// Each row runs one item on its own polyline, compares the result, then undoes once and expects
// the starting vertices and closed flag back.
TEST_F(PolylineGripMenuTest, ItemActionsAreEachOneUndoStep)
{
  const struct
  {
    const char* name;
    std::vector<V> before;
    bool closed;
    // Again grip numbers: 2 is vertex 1, 6 is vertex 3, and 1 is segment 0.
    int grip;
    unsigned item;
    // Deleting (1,1) between (0,0) and (2,0) leaves an arc of height 1 over half a chord of 1, to
    // the left of travel, hence bulge -1. When the last vertex of an open polyline goes, the new
    // last vertex loses its 0.7; when vertex 0 goes, vertex 1 keeps its own 0.4.
    std::vector<V> after;
    bool closedAfter;
  } cases[] = {
    {"delete between straight segments", {{0, 0}, {1, 1}, {2, 0}}, false, 2, PL::kDeletePoint, {{0, 0}, {2, 0}}, false},
    // The merged arc passes through the deleted (1,1): a half circle.
    {"delete with an arc before", {{0, 0, -0.3}, {1, 1}, {2, 0}}, false, 2, PL::kDeletePoint,
     {{0, 0, -1}, {2, 0}}, false},
    {"delete with an arc after", {{0, 0}, {1, 1, -0.3}, {2, 0}}, false, 2, PL::kDeletePoint, {{0, 0, -1}, {2, 0}},
     false},
    {"delete with collinear neighbours", {{0, 0, 0.2}, {1, 0}, {2, 0}}, false, 2, PL::kDeletePoint,
     {{0, 0, 0}, {2, 0}}, false},
    {"delete the last vertex of an open polyline", {{0, 0}, {1, 0}, {2, 0, 0.7}, {3, 1}}, false, 6, PL::kDeletePoint,
     {{0, 0}, {1, 0}, {2, 0, 0}}, false},
    {"delete vertex 0 of an open polyline", {{0, 0, 0.3}, {1, 0, 0.4}, {2, 0}}, false, 0, PL::kDeletePoint,
     {{1, 0, 0.4}, {2, 0}}, false},
    {"delete a vertex of a closed polyline", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true, 4, PL::kDeletePoint,
     {{0, 0}, {4, 0}, {0, 4}}, true},
    {"close with the widths carried over", {{0, 0}, {4, 0, 0, 0.5, 1.0}, {4, 4}}, false, 0, PL::kOpenClose,
     {{0, 0}, {4, 0, 0, 0.5, 1.0}, {4, 4, 0, 0.5, 1.0}}, true},
    {"open a closed polyline", {{0, 0}, {4, 0}, {4, 4}}, true, 1, PL::kOpenClose, {{0, 0}, {4, 0}, {4, 4}}, false},
    {"convert to arc", {{0, 0}, {4, 0}}, false, 1, PL::kConvertSegment, {{0, 0, 0.1}, {4, 0}}, false},
    {"convert to line", {{0, 0, 0.6}, {4, 0}}, false, 1, PL::kConvertSegment, {{0, 0, 0}, {4, 0}}, false},
    {"delete on a segment grip does nothing", {{0, 0}, {1, 1}, {2, 0}}, false, 1, PL::kDeletePoint,
     {{0, 0}, {1, 1}, {2, 0}}, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = add(c.before, c.closed);
    const std::vector<V> before = verticesOf(id);
    // Sets a mark after the polyline was added, so that the undo below takes back the item's
    // change and not the polyline.
    m_pDb->startUndoRecord();
    m_pDb->endUndoRecord();
    choose(id, c.grip, c.item);
    expectVertices(id, c.after);
    EXPECT_EQ(open(id)->isClosed(), c.closedAfter);
    // An odd grip number is a segment grip.
    if (c.item == PL::kDeletePoint && c.grip % 2 == 1)
      continue;  // nothing changed: nothing to undo
    // One undo has to be enough even where an item makes several edits, as a delete that sets a
    // bulge and then removes the vertex.
    m_pDb->undo();
    expectVertices(id, before);
    EXPECT_EQ(open(id)->isClosed(), c.closed);
  }
}

TEST_F(PolylineGripMenuTest, APolylineErasedBeforeTheChoiceIsLeftAlone)
{
  const OdDbObjectId id = add({{0, 0}, {4, 0}});
  ContextMenuItemIndexPtr action = nullptr;
  menuOf(id, 1, &action);
  ASSERT_NE(action, nullptr);
  // Erased between the right click and the choice, while the handler's stored id still names the
  // polyline.
  open(id, OdDb::kForWrite)->erase();
  action(PL::kConvertSegment);
  // The second argument lets an erased object be opened. A conversion would have left a bulge of
  // 0.1 here.
  EXPECT_EQ(OdDbPolyline::cast(id.openObject(OdDb::kForRead, true))->getBulgeAt(0), 0.0);
  // Without a console "Add Point" does nothing.
  const OdDbObjectId other = add({{0, 0}, {4, 0}});
  // A new right click fills the state again after the action above emptied it, so the item does
  // reach its own code before it gives up.
  choose(other, 1, PL::kAddPoint);
  EXPECT_EQ(verticesOf(other).size(), 2u);
}

} // namespace
