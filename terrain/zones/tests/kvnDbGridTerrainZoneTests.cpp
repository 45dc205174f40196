/*
 * Checks the grid terrain zone from its outline to its surface: how rows and columns are cut, how
 * grid points are edited, when the grid is kept or laid again, and how the zone is recorded,
 * copied and exploded. Most tests place a zone on a sharp outline in model space, build the grid
 * with refreshInternalGrid or setParams, and read it back through gridRows and getInternalPoint. A
 * row maps the column index of a run's first point to the run's points, and many checks count on
 * from that key. Zones must be in a drawing before they build anything.
 */
#include "kvnDbGridTerrainZone.h"
#include "kvnGridZoneParams.h"
#include "kvnZoneTestFixture.h"
#include "../../builders/tests/kvnOneWordTranslator.h"
#include "kvnFakeIfcProject.h"
#include "kvnModuleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdDbTaggedFiler.h"
#include "TMeshBuilder.h"
#include "kvnDbBorder.h"
#include "OdGeMatrix3d.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>

namespace {

class GridZoneTest : public ZoneTestBase
{
protected:
  void TearDown() override
  {
    m_zone = nullptr;
    ZoneTestBase::TearDown();
  }

  // A zone on a closed outline of sharp corners, in model space, open for write.
  kvnDbGridTerrainZonePtr addZone(const OdGePoint3dArray& corners, bool close = true)
  {
    // With close false the outline stays open, which the validation test relies on.
    return newZoneOn<kvnDbGridTerrainZone>(corners, close);
  }

  kvnDbGridTerrainZonePtr m_zone;
};

} // namespace

TEST_F(GridZoneTest, SquareGridRunsAndColumnIndices)
{
  kvnDbGridTerrainZonePtr zone = addZone(square(10.0, 2.0));
  zone->refreshInternalGrid(false);
  const auto& rows = zone->gridRows();
  ASSERT_LE(rows.size(), 10u);
  const OdGeVector3d diagonal = zone->extentDiagonal();
  const double l = 0.75 * diagonal.length();
  int filled = 0;
  for (const auto& row : rows)
  {
    if (row.empty())
      continue;
    ++filled;
    ASSERT_EQ(row.size(), 1u) << "a square gives one run per row";
    const int k = row.begin()->first;
    const OdGePoint3dArray& run = row.begin()->second;
    ASSERT_GE(run.size(), 3u);
    EXPECT_NEAR(run.first().x, -10.0, 1e-6) << "the run starts on the outline";
    EXPECT_NEAR(run.last().x, 10.0, 1e-6) << "and ends on it";
    // The two ends are left out because they lie on the outline, not on a column line.
    for (unsigned p = 1; p + 1 < run.size(); ++p)
    {
      // Position p has column index k + p, on column line k + p - 1.
      const int j = k + int(p) - 1;
      EXPECT_NEAR(run[p].x, l * ((j + 1.0) / 8 - 1.0), 1e-6);
      EXPECT_NEAR(run[p].z, 2.0, 1e-9);
    }
  }
  // Without this the loop above could skip every row and still pass.
  EXPECT_GT(filled, 4);
  EXPECT_FALSE(zone->columnCuts().empty());
  EXPECT_LE(zone->columnCuts().size(), 8u);
  EXPECT_FALSE(zone->columnLines().empty());

  // The entry point is a grid point but never internal.
  const int k = rows[1].begin()->first;
  EXPECT_NO_THROW(zone->getInternalPoint(1, k));
  EXPECT_FALSE(zone->isPointInternal(1, k, 1, -1));
  EXPECT_TRUE(zone->isPointInternal(1, k + 1, 1, -1));
  EXPECT_FALSE(zone->isPointInternal(0, k + 1, 2, -1)) << "depth 2 needs the rows on both sides";
  // isPointInternal answers false for a row outside the grid, whereas getInternalPoint below
  // throws for a row or column it does not have.
  EXPECT_FALSE(zone->isPointInternal(-1, 0, 1, -1));
  try
  {
    zone->getInternalPoint(1, k + 1000);
    ADD_FAILURE() << "no throw";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.description(), OdString(OD_T("Out of range")));
  }
  bool internal = true;
  EXPECT_THROW(zone->getInternalPoint(int(rows.size()), k, internal, 2), OdError);
}

TEST_F(GridZoneTest, ConcaveOutlineGivesTwoRunsInARow)
{
  // A U whose notch spans x from -4 to 4 above y = -4. A row line below the notch gives one run;
  // one above y = -4 crosses both arms and gives two.
  OdGePoint3dArray u;
  for (const auto& xy : {std::make_pair(-10.0, -10.0), {10.0, -10.0}, {10.0, 10.0}, {4.0, 10.0}, {4.0, -4.0},
         {-4.0, -4.0}, {-4.0, 10.0}, {-10.0, 10.0}})
    u.append(OdGePoint3d(xy.first, xy.second, 0.0));
  kvnDbGridTerrainZonePtr zone = addZone(u);
  zone->refreshInternalGrid(false);
  bool twoRuns = false;
  for (const auto& row : zone->gridRows())
  {
    if (row.size() != 2)
      continue;
    twoRuns = true;
    for (const auto& run : row)
    {
      EXPECT_GE(run.second.size(), 2u);
      // A run with a key of zero or more holds its entry, at least one column crossing and its
      // exit, so three points; a run with a negative key need only have its two ends.
      if (run.first >= 0)
      {
        EXPECT_GE(run.second.size(), 3u) << "a keyed run holds a column crossing";
      }
    }
  }
  EXPECT_TRUE(twoRuns);
}

TEST_F(GridZoneTest, EditsOfTheGrid)
{
  kvnDbGridTerrainZonePtr zone = addZone(square(10.0));
  zone->refreshInternalGrid(false);
  // Depth 2 gives the points that offsetPoint is willing to move; those at depth 1 are refused
  // further down.
  const std::vector<InternalGridPoint> inner = zone->collectInternalPoints(2);
  ASSERT_FALSE(inner.empty());
  const InternalGridPoint centre = inner[inner.size() / 2];
  // With true as the last argument the neighbours follow in part: a lift of 1.0 raises the point
  // by 1.0 and the one to its right by 0.2. With false the point moves alone.
  ASSERT_TRUE(zone->offsetPoint(centre.row, centre.column, 1.0, true));
  EXPECT_NEAR(zone->getInternalPoint(centre.row, centre.column).z, 1.0, 1e-12);
  bool internal = false;
  const OdGePoint3d& right = zone->getInternalPoint(centre.row, centre.column + 1, internal, 2);
  // The neighbour may lie too close to the outline to be moved, so its height is checked only when
  // it is internal at depth 2 as well.
  if (internal)
  {
    EXPECT_NEAR(right.z, 0.2, 1e-12);
  }
  // Boundary and depth-1 points are not moved.
  const int k = zone->gridRows()[centre.row].begin()->first;
  EXPECT_FALSE(zone->offsetPoint(centre.row, k, 1.0, true));
  EXPECT_FALSE(zone->offsetPoint(0, zone->gridRows()[0].begin()->first + 1, 1.0, false));

  // Reset: every inner point at the mean of its run's ends.
  OdGePoint3d end = zone->getInternalPoint(centre.row, k);
  end.z = 2.0;
  // Unlike offsetPoint, setInternalPoint accepts the ends of a run, which lets the test give them
  // heights of their own.
  ASSERT_TRUE(zone->setInternalPoint(centre.row, k, end));
  const OdGePoint3dArray& run = zone->gridRows()[centre.row].begin()->second;
  OdGePoint3d last = run.last();
  last.z = 4.0;
  // Column indices run on without gaps from the key, so the last point of the run is at k + size -
  // 1.
  ASSERT_TRUE(zone->setInternalPoint(centre.row, k + int(run.size()) - 1, last));
  EXPECT_FALSE(zone->setInternalPoint(centre.row, k + 1000, last));
  zone->resetGridElevations();
  const OdGePoint3dArray& reset = zone->gridRows()[centre.row].begin()->second;
  EXPECT_EQ(reset.first().z, 2.0);
  EXPECT_EQ(reset.last().z, 4.0);
  // The ends keep their 2.0 and 4.0, and each point between them gets (2 + 4) / 2 = 3, whatever it
  // was edited to before.
  for (unsigned p = 1; p + 1 < reset.size(); ++p)
    EXPECT_EQ(reset[p].z, 3.0);
}

TEST_F(GridZoneTest, ElevationsFollowTheOutlineAndParametersClearTheGrid)
{
  kvnDbGridTerrainZonePtr zone = addZone(square(10.0));
  zone->refreshInternalGrid(false);
  const std::vector<InternalGridPoint> inner = zone->collectInternalPoints(2);
  ASSERT_FALSE(inner.empty());
  zone->offsetPoint(inner[0].row, inner[0].column, 3.0, false);
  // Moved up by 1: every grid point follows once, the edit is kept.
  zone->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 1)));
  // The move has already lifted the grid, so the refresh must not add the outline's rise a second
  // time: the edited point goes from 3 to 4, the untouched one from 0 to 1.
  zone->refreshInternalGrid(false);
  EXPECT_NEAR(zone->getInternalPoint(inner[0].row, inner[0].column).z, 4.0, 1e-9);
  EXPECT_NEAR(zone->getInternalPoint(inner[1].row, inner[1].column).z, 1.0, 1e-9);
  // Raised by editing its points instead: the refresh carries the grid up.
  const OdGePoint3dArray passing = zone->getPassingPoints();
  for (int i = 0; i < int(passing.size()); ++i)
    zone->setPassingPointAt(i, passing[i] + OdGeVector3d(0, 0, 1));
  // Setting the passing points changes the outline but not the grid. The refresh has to notice the
  // rise of 1 and pass it on, giving 4 + 1 = 5 and 1 + 1 = 2, with the edit of 3 still in place.
  zone->refreshInternalGrid(false);
  EXPECT_NEAR(zone->getInternalPoint(inner[0].row, inner[0].column).z, 5.0, 1e-9);
  EXPECT_NEAR(zone->getInternalPoint(inner[1].row, inner[1].column).z, 2.0, 1e-9);

  // Same counts and rotation, elevation within 0.001: nothing is cleared.
  zone->setParams(0, 8, 8, 0.00005, 0.0005, false);
  // The steps of 0.00005 in rotation and 0.0005 in elevation are too small to count as changes.
  // Clearing the grid for them would throw away every edited point.
  EXPECT_FALSE(zone->gridRows().empty());
  zone->setParams(0, 8, 8, 0.0, 0.0, false);
  EXPECT_FALSE(zone->gridRows().empty());
  // A new elevation empties the grid; the rebuild uses the raised outline.
  zone->setParams(3, 8, 8, 0.0, 0.5, true);
  EXPECT_TRUE(zone->hasRaisedOutline());
  ASSERT_FALSE(zone->gridRows().empty());
  // The outline is at 2.0 after the two lifts, and the elevation of 0.5 puts the ends of the runs
  // at 2.5.
  EXPECT_NEAR(zone->gridRows()[1].begin()->second.first().z, 2.5, 1e-6);
  zone->setParams(3, 6, 8, 0.0, 0.0, true);
  EXPECT_FALSE(zone->hasRaisedOutline());
  // Six rows allow at most two more entries, just as the default eight are held to ten in the
  // first test.
  EXPECT_LE(zone->gridRows().size(), 8u);
  const kvnGridZoneParams p = kvnGridZoneParamsOf(zone);
  EXPECT_EQ(p.source, 3);
  EXPECT_EQ(p.rows, 6);
  EXPECT_EQ(p.columns, 8);
  EXPECT_EQ(p.elevation, 0.0);
}

TEST_F(GridZoneTest, PreconditionsAndValidation)
{
  // Three corners closed: seven control points, a grid but too few to validate.
  OdGePoint3dArray two;
  two.append(OdGePoint3d(0, 0, 0));
  two.append(OdGePoint3d(10, 0, 0));
  kvnDbGridTerrainZonePtr few = addZone(two, false);
  ASSERT_LT(few->numControlPoints(), 7);
  few->refreshInternalGrid(false);
  EXPECT_TRUE(few->gridRows().empty());
  OdString message;
  // The outline is open as well, yet the message names the control points: validate looks at their
  // number before it looks at the closing.
  EXPECT_FALSE(few->validate(message));
  EXPECT_EQ(message, OdString(OD_T("Not Enough Control Points!")));

  OdGePoint3dArray four = square(5.0);
  four.append(OdGePoint3d(-5, 0, 0));
  kvnDbGridTerrainZonePtr open = addZone(four, false);
  // Five points are enough to get past the count, so this outline reaches the check for closing.
  EXPECT_FALSE(open->validate(message));
  EXPECT_EQ(message, OdString(OD_T("Not Closed!")));

  // Taken in this order, the corners give two sides that are the diagonals of the square and cross
  // at (50, 50).
  OdGePoint3dArray bow;
  for (const auto& xy : {std::make_pair(0.0, 0.0), {100.0, 100.0}, {100.0, 0.0}, {0.0, 100.0}})
    bow.append(OdGePoint3d(xy.first, xy.second, 0.0));
  kvnDbGridTerrainZonePtr crossed = addZone(bow);
  EXPECT_FALSE(crossed->validate(message));
  EXPECT_EQ(message, OdString(OD_T("Auto Intersecting!")));
  EXPECT_TRUE(addZone(square(5.0))->validate(message));
  // The message still held the text of the failure before; a zone that validates must empty it.
  EXPECT_TRUE(message.isEmpty());

  // Without a drawing nothing is built.
  kvnDbGridTerrainZonePtr loose = kvnDbGridTerrainZone::createObject();
  loose->setPassingPoints(square(5.0), kvnDbXSpline::PointTangentsMode::Sharp);
  loose->toggleOpenClosed();
  loose->refreshInternalGrid(false);
  EXPECT_TRUE(loose->gridRows().empty());
}

// n points give a cubic with 3n - 2 control points and 3n + 2 knots: 4 and 8 for two points, 7 and
// 11 for three. One point gives an empty curve. The end knots are fourfold and the inner ones
// threefold, which makes the curve pass through every third control point.
TEST(GridZoneCurves, SplineFromPoints)
{
  struct Case
  {
    int points;
    int controlPoints;
    std::vector<double> knots;
  };
  const Case cases[] = {
    {1, 0, {}},
    {2, 4, {0, 0, 0, 0, 1, 1, 1, 1}},
    {3, 7, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}},
  };
  for (const Case& c : cases)
  {
    OdGePoint3dArray pts;
    // Every second point is raised to y = 1, so three points do not lie on one line.
    for (int i = 0; i < c.points; ++i)
      pts.append(OdGePoint3d(10.0 * i, i % 2, 0.0));
    const OdGeNurbCurve3d curve = kvnDbGridTerrainZone::getSplineFromPoints(pts, 0.0);
    ASSERT_EQ(curve.numControlPoints(), c.controlPoints) << c.points;
    if (c.controlPoints == 0)
      continue;
    EXPECT_EQ(curve.degree(), 3);
    const OdGeKnotVector& knots = curve.knots();
    ASSERT_EQ(knots.length(), int(c.knots.size()));
    for (int i = 0; i < knots.length(); ++i)
      EXPECT_EQ(knots[i], c.knots[i]) << c.points << " knot " << i;
    for (int i = 0; i < c.points; ++i)
      EXPECT_TRUE(curve.controlPointAt(3 * i).isEqualTo(pts[i])) << "the curve passes each point";
  }
}

TEST_F(GridZoneTest, TransformGripsAndExplode)
{
  kvnDbGridTerrainZonePtr zone = addZone(square(10.0));
  zone->refreshInternalGrid(false);
  const std::vector<InternalGridPoint> inner = zone->collectInternalPoints(2);
  OdGePoint3dArray own, all;
  // A plain spline on the same outline tells how many grips belong to the outline, so the rest can
  // be matched with the internal points.
  kvnDbXSplinePtr outline = kvnDbXSpline::createObject();
  outline->setPassingPoints(square(10.0), kvnDbXSpline::PointTangentsMode::Sharp);
  outline->toggleOpenClosed();
  outline->getGripPoints(own);
  ASSERT_EQ(zone->getGripPoints(all), eOk);
  EXPECT_EQ(all.size(), own.size() + inner.size()) << "the grid points follow the outline's grips";

  // A quarter turn about the centre turns the grid with the outline and keeps one angle unit.
  const OdGePoint3d before = zone->getInternalPoint(inner[0].row, inner[0].column);
  // The turn is about the origin, which is also the centre of the square. The point before it is
  // held by value, since transformBy changes the grid that getInternalPoint refers to.
  const OdGeMatrix3d turn = OdGeMatrix3d::rotation(3.14159265358979323846 / 2, OdGeVector3d::kZAxis);
  ASSERT_EQ(zone->transformBy(turn), eOk);
  EXPECT_TRUE(zone->getInternalPoint(inner[0].row, inner[0].column).isEqualTo(turn * before));
  EXPECT_NEAR(kvnGridZoneParamsOf(zone).rotation, 3.14159265358979323846 / 2, 1e-12);
  // A refresh after the turn lays the same grid again.
  const size_t count = zone->collectInternalPoints(2).size();
  // The stored rotation must match the turned grid, here in radians. If it did not, this refresh
  // would lay the rows in another direction over the outline.
  zone->refreshInternalGrid(false);
  EXPECT_EQ(zone->collectInternalPoints(2).size(), count);

  OdRxObjectPtrArray pieces;
  ASSERT_EQ(zone->explode(pieces), eOk);
  size_t runs = 0;
  for (const auto& row : zone->gridRows())
    runs += row.size();
  // The pieces are the outline, one per run and one per column line. The outline comes first.
  EXPECT_EQ(pieces.size(), 1 + runs + zone->columnLines().size());
  EXPECT_TRUE(OdDbSpline::cast(pieces[0]).get() != nullptr);

  // Moving an outline grip lays the grid again over the moved outline.
  OdIntArray first;
  // Grip 0 belongs to the outline, as the outline's grips come before the grid points.
  first.append(0);
  ASSERT_EQ(zone->moveGripPointsAt(first, OdGeVector3d(-5, 0, 0)), eOk);
  EXPECT_FALSE(zone->gridRows().empty());
}

TEST_F(GridZoneTest, TheRecordKeepsTheGridAndABrokenOneLeavesTheZone)
{
  kvnDbGridTerrainZonePtr zone = addZone(square(10.0, 1.0));
  // Six rows and a rotation of 0.3 differ from the defaults, so a zone that read nothing back
  // could not pass.
  zone->setParams(0, 6, 6, 0.3, 0.0, true);
  ASSERT_FALSE(zone->gridRows().empty());
  const std::vector<InternalGridPoint> points = zone->collectInternalPoints(2);
  ASSERT_FALSE(points.empty());
  zone->offsetPoint(points[0].row, points[0].column, 2.0, false);
  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kUndoFiler})
  {
    kvnDbGridTerrainZonePtr read;
    // A fatal failure inside readBack leaves only that function; the wrapper stops this test too,
    // before it uses a zone that was not read.
    ASSERT_NO_FATAL_FAILURE(readBack(zone.get(), type, read));
    const kvnGridZoneParams p = kvnGridZoneParamsOf(read);
    EXPECT_EQ(p.rows, 6);
    EXPECT_DOUBLE_EQ(p.rotation, 0.3);
    ASSERT_EQ(read->gridRows().size(), zone->gridRows().size());
    EXPECT_EQ(read->columnLines().size(), zone->columnLines().size());
    EXPECT_DOUBLE_EQ(read->getInternalPoint(points[0].row, points[0].column).z,
      zone->getInternalPoint(points[0].row, points[0].column).z) << "the raised point";
    EXPECT_EQ(read->ifcData().guid, zone->ifcData().guid);
  }
  // A row count beyond the bytes left is refused with the zone as it was.
  kvnDbGridTerrainZonePtr refused;
  EXPECT_NE(readTweaked(zone.get(),
                        [](OdDbDwgFiler* f) {
                          // These writes have to follow the order in which the zone reads its
                          // record, or the last number would not be taken as the row count. That
                          // number, 1 << 29, is 536870912 rows with no row data behind it.
                          f->wrInt32(3);
                          f->wrUInt8(0);
                          f->wrDouble(0.0);
                          f->wrInt32(4);
                          f->wrInt32(4);
                          f->wrDouble(0.0);
                          f->wrDouble(0.0);
                          f->wrBool(false);
                          f->wrBool(false);
                          f->wrInt32(1 << 29);
                        },
                        refused),
            eOk);
  // The fours written ahead of the row count must not show up here: a refused record changes
  // nothing, not even the values read before the refusal.
  EXPECT_EQ(kvnGridZoneParamsOf(refused).rows, 8) << "the defaults stay";
  EXPECT_TRUE(refused->gridRows().empty());
}

TEST_F(GridZoneTest, TheSurfaceMeshFollowsTheGridInsideTheOutline)
{
  kvnDbGridTerrainZonePtr zone = addZone(square(10.0));
  zone->setParams(0, 6, 6, 0.0, 0.0, true);
  ASSERT_FALSE(zone->getSurfaceMesh().isNull());
  ASSERT_GT(zone->getSurfaceMesh()->getFaces().size(), 0u);
  double lowest = 1e9, highest = -1e9;
  for (const auto& v : zone->getSurfaceMesh()->getVertices())
  {
    lowest = std::min(lowest, v.getPosition().z);
    highest = std::max(highest, v.getPosition().z);
    EXPECT_LE(std::fabs(v.getPosition().x), 10.001) << "trimmed by the outline (the untrimmed net reaches 14)";
  }
  EXPECT_NEAR(highest, 0.0, 1e-6) << "a flat grid gives a flat surface";
  ASSERT_TRUE(zone->materialManager());

  // A raised grid point lifts the surface.
  const std::vector<InternalGridPoint> points = zone->collectInternalPoints(2);
  ASSERT_FALSE(points.empty());
  zone->offsetPoint(points[points.size() / 2].row, points[points.size() / 2].column, 3.0, false);
  // The flags ask for the surface alone. Laying the grid again is not needed, as offsetPoint has
  // already changed it.
  zone->invalidateGrid(false, true, false);
  highest = -1e9;
  for (const auto& v : zone->getSurfaceMesh()->getVertices())
    highest = std::max(highest, v.getPosition().z);
  // The point was lifted by 3, but the limit is 1: the test asks for a clear rise and not for a
  // surface that passes through the point.
  EXPECT_GT(highest, 1.0);

  TMeshBuilder terrain;
  zone->AddTriangles(&terrain);
  EXPECT_GT(terrain.triangleCount(), 0);
  EXPECT_EQ(terrain.vertexCount(), int(zone->getSurfaceMesh()->getVertices().size()));
  (void)lowest;

  // Moved, the zone carries its surface along before any rebuild.
  OdGeExtents3d before, after;
  ASSERT_EQ(zone->getSurfaceMesh()->getGeomExtents(before), eOk);
  const OdGeVector3d shift(100.0, -50.0, 2.0);
  ASSERT_EQ(zone->transformBy(OdGeMatrix3d::translation(shift)), eOk);
  ASSERT_EQ(zone->getSurfaceMesh()->getGeomExtents(after), eOk);
  // Comparing both corners of the extents shows that the mesh moved by the whole shift, in height
  // as well, and kept its size.
  EXPECT_TRUE(after.minPoint().isEqualTo(before.minPoint() + shift));
  EXPECT_TRUE(after.maxPoint().isEqualTo(before.maxPoint() + shift));
}

namespace {

// How far p lies outside the closed polygon in plan (0 inside).
double distanceOutside(const OdGePoint3dArray& polygon, const OdGePoint3d& p)
{
  // Counts how often a ray from p towards larger x crosses the sides, an odd number meaning
  // inside, and meanwhile keeps the distance to the nearest side. For a square reaching from -10
  // to 10, the point (10.27, 0) crosses none and gives 0.27.
  bool inside = false;
  double nearest = 1e300;
  const unsigned n = polygon.size();
  // Starting j at the last point takes in the closing side, so the polygon need not repeat its
  // first point.
  for (unsigned i = 0, j = n - 1; i < n; j = i++)
  {
    const OdGePoint3d& a = polygon[i];
    const OdGePoint3d& b = polygon[j];
    // A level side fails the first test, so the division by b.y - a.y is not reached with zero.
    // The one-sided comparison also counts a corner shared by two sides only once.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // t is the foot of the perpendicular on the side, held between 0 and 1 so that beyond an end
    // the distance is to the corner. Neighbouring polygon points must differ, as the divisor is
    // the squared length of the side.
    const double t = std::max(0.0, std::min(1.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy)));
    nearest = std::min(nearest, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return inside ? 0.0 : nearest;
}

} // namespace

// The trimmed surface used to swing up to 0.27 outside a sharp corner of the
// outline (the trim curve projected across the corner as one smooth piece).
// A refresh of the grid alone gives the surface mesh the drawing's defaults again.
TEST_F(GridZoneTest, AGridRefreshGivesTheSurfaceMeshTheDrawingsDefaults)
{
  kvnDbGridTerrainZonePtr zone = addZone(square(10.0));
  zone->setParams(0, 6, 6, 0.0, 0.0, true);
  ASSERT_FALSE(zone->getSurfaceMesh().isNull());
  // Both values are set away from the usual ones first, so the comparison below shows that the
  // refresh has really put the defaults back.
  zone->getSurfaceMesh()->setColorIndex(3);
  zone->getSurfaceMesh()->setLineWeight(OdDb::kLnWt050);
  zone->invalidateGrid(true, false, false);
  // A new mesh given the same drawing's defaults serves as the reference, so no fixed colour or
  // line weight is assumed.
  kvnDbPolyMeshPtr defaults = kvnDbPolyMesh::createObject();
  defaults->setDatabaseDefaults(zone->database());
  EXPECT_EQ(zone->getSurfaceMesh()->color(), defaults->color());
  EXPECT_EQ(zone->getSurfaceMesh()->lineWeight(), defaults->lineWeight());
}

TEST_F(GridZoneTest, TheTrimmedSurfaceStaysInsideSharpCorners)
{
  // The diamond has its corners on the axes, so its sides run at an angle to the unrotated grid;
  // the L adds a corner that points inwards.
  OdGePoint3dArray diamond;
  for (const OdGePoint2d& p : {OdGePoint2d(0, -12), OdGePoint2d(12, 0), OdGePoint2d(0, 12), OdGePoint2d(-12, 0)})
    diamond.append(OdGePoint3d(p.x, p.y, 0.0));
  OdGePoint3dArray ell;
  for (const OdGePoint2d& p : {OdGePoint2d(-10, -10), OdGePoint2d(10, -10), OdGePoint2d(10, 0), OdGePoint2d(0, 0),
         OdGePoint2d(0, 10), OdGePoint2d(-10, 10)})
    ell.append(OdGePoint3d(p.x, p.y, 0.0));
  const struct
  {
    const char* name;
    OdGePoint3dArray outline;
  } cases[] = {{"a 20-unit square", square(10.0)}, {"a diamond", diamond}, {"an L", ell}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbGridTerrainZonePtr zone = addZone(c.outline);
    zone->setParams(0, 6, 6, 0.0, 0.0, true);
    ASSERT_FALSE(zone->getSurfaceMesh().isNull());
    // An empty mesh would leave worst at 0 and pass, so there must be vertices to measure.
    ASSERT_GT(zone->getSurfaceMesh()->getVertices().size(), 0u);
    double worst = 0.0;
    for (const auto& v : zone->getSurfaceMesh()->getVertices())
      worst = std::max(worst, distanceOutside(c.outline, v.getPosition()));
    EXPECT_LT(worst, 1e-3);
    EXPECT_FALSE(zone->getSurfaceMesh()->getIsSolid());
    EXPECT_EQ(kvnDbBorder::getTransactionsCount(), 0) << "the reactor bracket is closed again";
  }
}

// The same for a smooth outline through the corners of a square.
TEST_F(GridZoneTest, TheTrimmedSurfaceStaysInsideASmoothOutline)
{
  // Built by hand because the outline has to be smooth, while addZone makes sharp corners. The
  // zone goes into model space before setParams, since outside a drawing no grid is built.
  kvnDbGridTerrainZonePtr zone = kvnDbGridTerrainZone::createObject();
  zone->setDatabaseDefaults(m_pDb);
  zone->setPassingPoints(square(10.0), kvnDbXSpline::PointTangentsMode::Spline);
  zone->toggleOpenClosed();
  addToModelSpace(zone);
  zone->setParams(0, 6, 6, 0.0, 0.0, true);
  ASSERT_FALSE(zone->getSurfaceMesh().isNull());
  ASSERT_GT(zone->getSurfaceMesh()->getVertices().size(), 0u);
  OdGePoint3dArray poly;
  double s0 = 0, s1 = 0;
  zone->getStartParam(s0);
  zone->getEndParam(s1);
  // Samples the curve into a polygon for distanceOutside. The last sample stops one step short of
  // the end parameter, as on a closed curve the end would repeat the first point. At 4000 samples
  // the sides stray from the curve by far less than the limit of 1e-3.
  for (int i = 0; i < 4000; ++i)
  {
    OdGePoint3d p;
    zone->getPointAtParam(s0 + (s1 - s0) * i / 4000.0, p);
    poly.append(p);
  }
  double worst = 0;
  for (const auto& v : zone->getSurfaceMesh()->getVertices())
    worst = std::max(worst, distanceOutside(poly, v.getPosition()));
  EXPECT_LT(worst, 1e-3);
}

TEST_F(GridZoneTest, TheDefaultIfcProjectListsTheZone)
{
  kvnIfcProjectScope scope(m_pDb);
  // Only the id is kept: the pointer from addZone ends with this statement, and the zone is opened
  // again below once the project has been checked.
  const OdDbObjectId id = addZone(square(10.0))->objectId();
  kvnExpectProjectMembership(scope, id, OD_T("gridterrainzone"), OD_T("gridterrainzone"), true);
  kvnDbGridTerrainZonePtr zone = id.safeOpenObject();
  EXPECT_EQ(zone->getSubentVisName(0), OdString(OD_T("bGridTerrainZone")));
  EXPECT_EQ(zone->getGUID(0), zone->ifcData().guid);
}

TEST_F(GridZoneTest, ACopyInTheDrawingTakesAGuidOfItsOwn)
{
  expectACopyInTheDrawingTakesAGuidOfItsOwn(newZoneOn<kvnDbGridTerrainZone>(square(10.0, 1.0)));
}

TEST_F(GridZoneTest, ALanguageChosenLaterLeavesTheDescriptionOfNewZonesAsTheModuleLoadedIt)
{
  // Taken before the translator is installed, so it holds the text in the language the module was
  // loaded with.
  const std::string loaded = kvnDbGridTerrainZone::createObject()->ifcData().description.toQString().toStdString();
  kvnOneWordTranslator later("N/A", QStringLiteral("k. A."));
  ASSERT_TRUE(QCoreApplication::installTranslator(&later));
  // Proves that the translator does change this very text; without that, the two comparisons below
  // would pass even if the description were translated anew for each zone.
  EXPECT_EQ(QObject::tr("N/A").toStdString(), "k. A.") << "the new language is in force";
  EXPECT_EQ(kvnDbGridTerrainZone::createObject()->ifcData().description.toQString().toStdString(), loaded);
  EXPECT_EQ(addZone(square(10.0))->ifcData().description.toQString().toStdString(), loaded);
  // A translator acts on the whole application, so it is taken out again before other tests run.
  QCoreApplication::removeTranslator(&later);
}
