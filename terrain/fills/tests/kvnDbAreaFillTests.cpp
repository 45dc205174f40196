// The area fill: its derived parameters, its layout and copies, filing in
// every version, transform, erase and undo, copies through the service, and
// its dictionary.
#include "kvnFillTestFixture.h"
#include "kvnAreaFillLayout.h"
#include "kvnRecordingFiler.h"
#include "kvnInvalidateEntityCommand.h"

#include "OdDbDatabase.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

// Checks the area fill from its derived figures down to the copies it places in a drawing. The
// tests make an outline, set the grid with gridParams() and the blocks as items, then read back
// through getParameters(), placements() and references(). The setters take a flag: with true they
// lay the fill out at once, with false they update the figures and leave the copies to a later
// rebuild(). Blocks are added before the fill, because a name not found leaves its positions
// empty. One test uses no drawing and holds AreaFillPolygon against a plain parity count.
TEST_F(FillTest, TheSettersKeepTheDerivedParametersConsistent)
{
  kvnDbAreaFillPtr fill = newAreaFill(square(100));
  AreaFillParameters p;
  fill->getParameters(p);
  EXPECT_EQ(p.CoveredPartPercent, 90.0);
  EXPECT_EQ(p.RowDistance, 5.0);
  EXPECT_EQ(p.TotalElements, 0);
  // Setting the parameters unchanged makes the fill derive its figures; before that the total
  // reads 0. The outline is 100 x 100 = 10000, 90 percent of it is 9000, one element takes 5 x 5 =
  // 25, and 9000 / 25 = 360.
  fill->setParameters(p, false);
  fill->getParameters(p);
  EXPECT_NEAR(p.TotalArea, 10000.0, 1e-6);
  EXPECT_NEAR(p.CoveredArea, 9000.0, 1e-6);
  EXPECT_DOUBLE_EQ(p.AreaXElement, 25.0);
  EXPECT_DOUBLE_EQ(p.ElementsXArea, 0.04);
  EXPECT_EQ(p.TotalElements, 360);

  struct Case { const char* name; void (kvnDbAreaFill::*set)(double, bool); double value; double area; double side; int total; };
  // The cases share one fill and depend on their order. The covered area stays 9000: 9000 / 100 =
  // 90 per element, 9000 / 16 = 562.5 counted as 562, and 1 / 0.25 = 4 gives 2250. The row
  // distance of 9 then meets the elements distance of 2 left by the third case: 9 * 2 = 18 and
  // 9000 / 18 = 500.
  const Case cases[] = {
    {"total elements", &kvnDbAreaFill::setTotalElements, 100, 90.0, std::sqrt(90.0), 100},
    {"area per element", &kvnDbAreaFill::setAreaPerElement, 16, 16.0, 4.0, 562},
    {"elements per area", &kvnDbAreaFill::setElementsPerArea, 0.25, 4.0, 2.0, 2250},
    {"row distance", &kvnDbAreaFill::setRowDistance, 9, 9.0 * 2.0, -1, 500},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    (fill.get()->*c.set)(c.value, false);
    fill->getParameters(p);
    EXPECT_NEAR(p.AreaXElement, c.area, 1e-9);
    EXPECT_NEAR(p.ElementsXArea, 1.0 / c.area, 1e-12);
    EXPECT_EQ(p.TotalElements, c.total);
    // The first three setters turn the area per element into a square cell, so both distances
    // become its root. A negative side marks the setter that changes one distance alone.
    if (c.side > 0)
    {
      EXPECT_NEAR(p.RowDistance, c.side, 1e-12);
      EXPECT_NEAR(p.ElementsDistanceAdapted, c.side, 1e-12);
    }
  }
  // A zero distance leaves unbounded values, and no count from them.
  fill->setElementsDistance(0.0, false);
  // The area per element is now 0, so dividing by it gives infinity, which has no int value; the
  // total has to be 0 instead.
  fill->getParameters(p);
  EXPECT_EQ(p.TotalElements, 0);
}

// The layout expected is 20 / 4 = 5 rows of 20 / 5 = 4 positions. The bounds are strict, so no
// copy may lie on the outline itself.
TEST_F(FillTest, ASquareIsFilledRowByRowWithTheItemsInTurn)
{
  const OdDbObjectId a = addBlock("A");
  const OdDbObjectId b = addBlock("B");
  // Rows 4 apart, positions 5 apart on a 20 x 20 square.
  const OdDbObjectId id = addAreaFill(square(20), gridParams(4, 5), {item("A"), item("B")});
  kvnDbAreaFillPtr fill = id.safeOpenObject();
  const FillPlacementList& placements = fill->placements();
  ASSERT_FALSE(placements.empty());
  // Every copy is inside, on the row grid, and the items alternate along a row.
  std::map<long, std::vector<std::pair<double, int>>> rows;
  for (const FillPlacement& p : placements)
  {
    const OdGePoint3d q = (p.transform * OdGePoint3d::kOrigin);
    EXPECT_GT(q.x, 0.0);
    EXPECT_LT(q.x, 20.0);
    EXPECT_GT(q.y, 0.0);
    EXPECT_LT(q.y, 20.0);
    EXPECT_EQ(p.blockRecordId, p.itemIndex == 0 ? a : b);
    // Rows are keyed by y in whole thousandths, so rounding noise in a double cannot split one row
    // in two.
    rows[std::lround(q.y * 1000)].push_back({q.x, p.itemIndex});
  }
  EXPECT_EQ(rows.size(), 5u) << "rows 4 apart across 20";
  for (auto& row : rows)
  {
    EXPECT_EQ(row.second.size(), 4u) << "positions 5 apart across 20";
    for (size_t k = 1; k < row.second.size(); ++k)
    {
      // The difference is signed, so this also requires the placements of a row to come in order
      // of rising x.
      EXPECT_NEAR(row.second[k].first - row.second[k - 1].first, 5.0, 1e-9);
      EXPECT_NE(row.second[k].second, row.second[k - 1].second);
    }
  }
  EXPECT_EQ(references().size(), placements.size());
  const FillPlacedCounts counts = fill->placedCountByName();
  EXPECT_EQ(counts.value(QStringLiteral("A")) + counts.value(QStringLiteral("B")), int(placements.size()));
}

// Three items share one grid, so one layout shows a front copy with a turn of its own of 0.3, a
// right copy and a random copy for the same row angle.
TEST_F(FillTest, EachCopyIsTurnedAsItsItemSaysInEveryRowDirection)
{
  addBlock("A");
  addBlock("B");
  addBlock("C");
  const double pi = 3.14159265358979323846;
  FillItem a = item("A", kOrientFront, 0.3), b = item("B", kOrientRight), c = item("C", kOrientRandom);
  // A row runs both ways along its line: a front copy follows the line for
  // every row angle (200 degrees as 20, -2.5 as its line's 0.64).
  for (const double rowAngle : {0.0, 0.4, -2.5, 200.0 * pi / 180.0})
  {
    SCOPED_TRACE(rowAngle);
    AreaFillParameters params = gridParams(2, 1.5);
    params.RowAngle = rowAngle;
    const OdDbObjectId id = addAreaFill(square(20), params, {a, b, c});
    kvnDbAreaFillPtr fill = id.safeOpenObject();
    std::map<int, std::set<long>> turns; // each item's turns, in millionths of a radian
    for (const FillPlacement& p : fill->placements())
    {
      const double turn = turnOf(p);
      const OdGeMatrix3d made = OdGeMatrix3d::translation(at(p).asVector()) *
                                OdGeMatrix3d::rotation(turn, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin);
      EXPECT_TRUE(p.transform.isEqualTo(made, OdGeTol(1e-12))) << "a plain turn about the copy's place";
      // Rounding to millionths lets equal turns fall together in the set, so its size is the
      // number of different turns.
      turns[p.itemIndex].insert(std::lround(std::remainder(turn, 2 * pi) * 1e6));
      if (p.itemIndex == 2)
      {
        // This holds at a row angle of 0.4 too, which is about 22.92 degrees, so the row angle is
        // not added to a random turn.
        const double degrees = std::remainder(turn, 2 * pi) * 180.0 / pi;
        EXPECT_NEAR(degrees, std::round(degrees), 1e-6) << "a random turn is a whole degree";
      }
    }
    ASSERT_EQ(turns.size(), 3u);
    ASSERT_EQ(turns[0].size(), 1u) << "the front item keeps one turn";
    ASSERT_EQ(turns[1].size(), 1u) << "the right item keeps one turn";
    // The remainder is taken by pi, not 2 pi, because a row line has no direction: -2.5 and -2.5 +
    // pi = 0.64 are the same line. The tolerance covers the rounding to millionths.
    EXPECT_NEAR(std::remainder(*turns[0].begin() * 1e-6 - 0.3 - rowAngle, pi), 0.0, 2e-6)
      << "the front item lies along its row";
    // Both items share the row's direction, so it cancels out: the right copy stands at pi / 2
    // from it and the front copy at its own 0.3. A full turn is the period here, so a right copy
    // facing left would fail.
    EXPECT_NEAR(std::remainder((*turns[1].begin() - *turns[0].begin()) * 1e-6 - (pi / 2 - 0.3), 2 * pi), 0.0, 2e-6);
    EXPECT_GT(turns[2].size(), 5u) << "random turns differ from copy to copy";
  }
}

// The expected answer comes from parityCrosses applied to the edges one by one, so points exactly
// on an edge are decided by the same rule on both sides of the comparison.
TEST(AreaFillPolygon, AnswersThePlainParityTestOfEachLoopEvenOnItsEdgesAndCorners)
{
  // A C shape of straight and level edges and a wavy 60-gon beside it, as two wires.
  std::vector<std::vector<gp_Pnt>> loops(2);
  for (const auto& xy : {std::make_pair(0.0, 0.0), {10.0, 0.0}, {10.0, 4.0}, {6.0, 4.0}, {6.0, 8.0}, {10.0, 8.0},
                         {10.0, 12.0}, {0.0, 12.0}})
    loops[0].emplace_back(xy.first, xy.second, 0.0);
  for (int i = 0; i < 60; ++i)
  {
    const double a = 2.0 * 3.14159265358979323846 * i / 60.0, r = 5.0 * (1.0 + 0.2 * std::sin(5.0 * a));
    loops[1].emplace_back(20.0 + r * std::cos(a), 6.0 + r * std::sin(a), 0.0);
  }
  BRep_Builder builder;
  TopoDS_Compound outline;
  builder.MakeCompound(outline);
  for (const std::vector<gp_Pnt>& loop : loops)
  {
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : loop)
      polygon.Add(p);
    polygon.Close();
    builder.Add(outline, polygon.Wire());
  }
  const AreaFillPolygon polygon(outline);
  // A point is inside when one loop holds it. Crossings are counted per loop and not added up over
  // the loops, so nested loops would not cut holes.
  const auto plain = [&](double x, double y) {
    for (const std::vector<gp_Pnt>& loop : loops)
    {
      double x0 = loop[0].X(), x1 = x0, y0 = loop[0].Y(), y1 = y0;
      for (const gp_Pnt& p : loop)
      {
        x0 = std::min(x0, p.X()), x1 = std::max(x1, p.X()), y0 = std::min(y0, p.Y()), y1 = std::max(y1, p.Y());
      }
      // The box is closed, so points on its border go on to the parity count.
      if (!(x0 <= x && x <= x1 && y0 <= y && y <= y1))
        continue;
      int crossings = 0;
      for (size_t i = 0; i < loop.size(); ++i)
      {
        // Adding the size before the modulo wraps index 0 to the last vertex, which brings in the
        // closing edge without an unsigned underflow.
        const gp_Pnt& a = loop[(i + loop.size() - 1) % loop.size()];
        const gp_Pnt& b = loop[i];
        crossings += parityCrosses(x, y, a.X(), a.Y(), b.X(), b.Y()) ? 1 : 0;
      }
      if (crossings & 1)
        return true;
    }
    return false;
  };
  std::vector<std::pair<double, double>> points;
  // The grid reaches past both loops, and its steps are exact in binary, so many points fall right
  // on the level and upright edges of the C, such as x = 6 and y = 4.
  for (double x = -1.0; x <= 27.0; x += 0.5)
    for (double y = -1.0; y <= 13.0; y += 0.25)
      points.emplace_back(x, y);
  for (const std::vector<gp_Pnt>& loop : loops)
    for (size_t i = 0; i < loop.size(); ++i)
    {
      const gp_Pnt& a = loop[i];
      const gp_Pnt& b = loop[(i + 1) % loop.size()];
      // Corners and edge midpoints of the wavy loop do not lie on the grid, so they are added
      // here.
      points.emplace_back(a.X(), a.Y());
      points.emplace_back(0.5 * (a.X() + b.X()), 0.5 * (a.Y() + b.Y()));
    }
  int inside = 0;
  for (const auto& q : points)
  {
    EXPECT_EQ(polygon.contains(q.first, q.second), plain(q.first, q.second)) << q.first << ", " << q.second;
    inside += plain(q.first, q.second) ? 1 : 0;
  }
  // Guards against a comparison that agrees only because both sides answer false everywhere.
  EXPECT_GT(inside, 100);
}

// The missing item still uses up its turn. If it were skipped, A would fill all 20 positions
// instead of 10.
TEST_F(FillTest, AMissingBlockLeavesItsPositionsEmptyAndTheCyclingGoesOn)
{
  addBlock("A");
  const OdDbObjectId id = addAreaFill(square(20), gridParams(4, 5), {item("A"), item("Missing")});
  kvnDbAreaFillPtr fill = id.safeOpenObject();
  EXPECT_EQ(fill->placements().size(), 10u) << "every other one of 20 positions";
  for (const FillPlacement& p : fill->placements())
    EXPECT_EQ(p.itemIndex, 0);
}

TEST_F(FillTest, TrianglePositionsShiftOddRowsByHalfADistance)
{
  addBlock("A");
  AreaFillParameters p = gridParams(4, 5);
  p.PositionType = kAreaFillTriangle;
  const OdDbObjectId id = addAreaFill(square(20), p, {item("A")});
  kvnDbAreaFillPtr fill = id.safeOpenObject();
  std::map<long, double> firstX;
  for (const FillPlacement& pl : fill->placements())
  {
    const OdGePoint3d q = (pl.transform * OdGePoint3d::kOrigin);
    const long row = std::lround(q.y * 1000);
    if (!firstX.count(row) || q.x < firstX[row])
      firstX[row] = q.x;
  }
  ASSERT_EQ(firstX.size(), 5u);
  std::vector<double> xs;
  // Taking off whole steps makes rows comparable when one loses its first position at the outline:
  // a start of 5.0 becomes 0.0, which is still 2.5 from its neighbour.
  for (auto& r : firstX)
    xs.push_back(std::fmod(r.second, 5.0));
  for (size_t i = 1; i < xs.size(); ++i)
    EXPECT_NEAR(std::fabs(xs[i] - xs[i - 1]), 2.5, 1e-9) << "neighbouring rows differ by half a step";
}

// An offset moves the copies when it points along the rows and changes nothing when it points
// across them, so turning the rows by 90 degrees swaps the roles of X and Y.
TEST_F(FillTest, OffsetsMoveTheGridOnlyAlongTheirOwnAxisOfTheRowAngle)
{
  addBlock("A");
  struct Case { const char* name; double angle; double offsetX; double offsetY; bool same; };
  // An offset of 1 is less than either step, 4 or 5, so a moved grid cannot land on itself and
  // pass for an unmoved one.
  const Case cases[] = {
    {"OffsetY at 0 degrees", 0.0, 0.0, 1.0, true},
    {"OffsetX at 0 degrees", 0.0, 1.0, 0.0, false},
    {"OffsetX at 90 degrees", 1.57079632679489661923, 1.0, 0.0, true},
    {"OffsetY at 90 degrees", 1.57079632679489661923, 0.0, 1.0, false},
  };
  const auto layout = [this](const AreaFillParameters& p) {
    // A fill is added per call and the earlier ones stay in the drawing, so the points are read
    // from the fill and not from references().
    const OdDbObjectId id = addAreaFill(square(20), p, {item("A")});
    kvnDbAreaFillPtr fill = id.safeOpenObject();
    std::vector<OdGePoint3d> points;
    for (const FillPlacement& pl : fill->placements())
      points.push_back((pl.transform * OdGePoint3d::kOrigin));
    return points;
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    AreaFillParameters p = gridParams(4, 5);
    p.RowAngle = c.angle;
    AreaFillParameters q = p;
    q.OffsetX = c.offsetX;
    q.OffsetY = c.offsetY;
    const std::vector<OdGePoint3d> a = layout(p), b = layout(q);
    ASSERT_FALSE(a.empty());
    bool same = a.size() == b.size();
    // Points are compared by index, so a change in their order counts as a difference too.
    for (size_t i = 0; same && i < a.size(); ++i)
      same = a[i].isEqualTo(b[i]);
    EXPECT_EQ(same, c.same);
  }
}

// The outline is two 10 x 10 squares joined by a corridor 1 high. A border of 1 on both sides
// closes the corridor and leaves two separate 8 x 8 squares, 128 in all.
TEST_F(FillTest, AnInsetThatSplitsTheOutlineKeepsEveryPart)
{
  addBlock("A");
  OdGePoint3dArray dumbbell;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0), OdGePoint3d(10, 10, 0),
                               OdGePoint3d(10, 5.5, 0), OdGePoint3d(20, 5.5, 0), OdGePoint3d(20, 10, 0),
                               OdGePoint3d(30, 10, 0), OdGePoint3d(30, 0, 0), OdGePoint3d(20, 0, 0),
                               OdGePoint3d(20, 4.5, 0), OdGePoint3d(10, 4.5, 0), OdGePoint3d(10, 0, 0),
                               OdGePoint3d(0, 0, 0)})
    dumbbell.push_back(p);
  AreaFillParameters p = gridParams(2, 2);
  p.VoidBorder = 1.0;
  const OdDbObjectId id = addAreaFill(dumbbell, p, {item("A")});
  kvnDbAreaFillPtr fill = id.safeOpenObject();
  fill->getParameters(p);
  EXPECT_EQ(p.VoidBorder, 1.0) << "the offset worked";
  EXPECT_NEAR(p.TotalArea, 2 * 8.0 * 8.0, 1.0) << "both squares, less the border";
  int left = 0, right = 0;
  for (const FillPlacement& pl : fill->placements())
  {
    const OdGePoint3d q = at(pl);
    left += q.x > 1 && q.x < 9 ? 1 : 0;
    right += q.x > 21 && q.x < 29 ? 1 : 0;
    EXPECT_FALSE(q.x > 9.01 && q.x < 20.99) << "nothing in the corridor or the border";
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

// The outline lies at height 3 while the copies are expected at 0 or on the ground at 2, so the
// outline's own height must not reach them.
TEST_F(FillTest, AreaCopiesSitOnTheTerrainAndNotWhereItHasNoGround)
{
  addBlock("A");
  // Without terrain: height 0.
  OdDbObjectId id = addAreaFill(square(20, 3.0), gridParams(4, 5), {item("A")});
  {
    kvnDbAreaFillPtr fill = id.safeOpenObject();
    ASSERT_EQ(fill->placements().size(), 20u);
    for (const FillPlacement& pl : fill->placements())
      EXPECT_EQ(at(pl).z, 0.0);
    EXPECT_TRUE(fill->pathData().points().empty()) << "no terrain, no draped outline";
  }
  // A terrain over the left half only.
  OdGePoint3dArray ground;
  for (const OdGePoint3d& p : {OdGePoint3d(-5, -5, 2), OdGePoint3d(-5, 25, 2), OdGePoint3d(10, 25, 2),
                               OdGePoint3d(10, -5, 2), OdGePoint3d(-5, -5, 2)})
    ground.push_back(p);
  // The ground ends at x = 10 and is added before the second fill, which is laid out on it as it
  // is created.
  addBorder(m_pDb, ground, true);
  id = addAreaFill(square(20, 3.0), gridParams(4, 5), {item("A")});
  kvnDbAreaFillPtr fill = id.safeOpenObject();
  ASSERT_FALSE(fill->placements().empty());
  EXPECT_LT(fill->placements().size(), 20u);
  for (const FillPlacement& pl : fill->placements())
  {
    EXPECT_LE(at(pl).x, 10.0);
    EXPECT_NEAR(at(pl).z, 2.0, 1e-9);
  }
  EXPECT_GE(fill->pathData().points().size(), 2u) << "the outline draped where there is ground";
}

TEST_F(FillTest, AnAreaLayoutOfMoreThanAMillionPositionsIsRefusedAndTheCopiesStay)
{
  addBlock("A");
  const OdDbObjectId id = addAreaFill(square(20), gridParams(4, 5), {item("A")});
  kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
  const FillPlacementList before = fill->placements();
  ASSERT_FALSE(before.empty());
  // A step of 1e-6 asks for 2e7 x 2e7 positions and is refused as too many. The other values give
  // no grid at all, which counts as an empty layout and takes the copies away.
  for (double bad : {1e-6, 0.0, -1.0, std::nan(""), HUGE_VAL})
  {
    SCOPED_TRACE(bad);
    AreaFillParameters p = gridParams(bad, bad);
    fill->setParameters(p, true);
    if (bad == 1e-6)
    {
      ASSERT_EQ(fill->placements().size(), before.size()) << "refused: the copies stay";
      EXPECT_TRUE(historyHas(QStringLiteral("was not laid out")));
    }
    else
      EXPECT_TRUE(fill->placements().empty()) << "nothing placed, the copies erased";
    // Restoring the grid lets the next value start from a full layout, and shows that the fill
    // recovers from a refused or empty one.
    fill->setParameters(gridParams(4, 5), true);
    ASSERT_EQ(fill->placements().size(), before.size());
  }
}

TEST_F(FillTest, NewCopiesGoToTheBlockThatOwnsTheFill)
{
  addBlock("A");
  kvnDbAreaFillPtr fill = newAreaFill(square(20));
  fill->setParameters(gridParams(4, 5), false);
  fill->setItems({item("A")}, false);
  OdDbBlockTableRecordPtr layout = m_pDb->getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId layoutId = layout->objectId();
  layout->appendOdDbEntity(fill);
  // The layout block is closed first, because the rebuild adds its copies to that same block.
  layout.release();
  fill->rebuild();
  ASSERT_FALSE(fill->placements().empty());
  for (const FillPlacement& pl : fill->placements())
    EXPECT_EQ(pl.blockReferenceId.safeOpenObject()->ownerId(), layoutId);
  EXPECT_TRUE(references().empty()) << "nothing in model space";
}

// Changing the drawing's unit from metres to millimetres multiplies the lengths by 1000. The
// transform is the identity, so the unit is the one thing that can change them.
TEST_F(FillTest, AUnitChangeConvertsItemsAndDistancesAtTheNextTransform)
{
  addBlock("A");
  FillItem it = item("A");
  it.distance = 2.0;
  const OdDbObjectId id = addAreaFill(square(20), gridParams(4, 5), {it});
  kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  ASSERT_EQ(fill->transformBy(OdGeMatrix3d::kIdentity), eOk);
  AreaFillParameters p;
  fill->getParameters(p);
  EXPECT_NEAR(p.RowDistance, 4000.0, 1e-6);
  EXPECT_NEAR(p.ElementsDistance, 5000.0, 1e-6);
  FillItemList items;
  fill->getItems(items);
  EXPECT_NEAR(items[0].distance, 2000.0, 1e-9);
  EXPECT_EQ(fill->unitTransform().getLastUnit(), OdDb::kUnitsMillimeters);
}

TEST_F(FillTest, ARebuildAfterASetterWithoutOneUsesTheCurrentOutlineAndBorder)
{
  addBlock("A");
  const OdDbObjectId id = addAreaFill(square(20), gridParams(4, 5), {item("A")});
  kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
  // A setter without a rebuild works out the inset of the outline as it is now.
  fill->setRowDistance(4, false);
  // The outline moves after the setter has worked out an inset, so a rebuild using that earlier
  // inset would place copies between 0 and 20.
  ASSERT_EQ(fill->transformBy(OdGeMatrix3d::translation(OdGeVector3d(100, 0, 0))), eOk);
  fill->rebuild();
  ASSERT_FALSE(fill->placements().empty());
  ASSERT_EQ(references().size(), fill->placements().size());
  for (const OdDbBlockReferencePtr& reference : references())
    EXPECT_GT(reference->position().x, 100.0) << "laid out where the outline is now";
  AreaFillParameters p = gridParams(4, 5);
  p.VoidBorder = 5;
  fill->setRowDistance(4, false);
  fill->setParameters(p, false);
  fill->rebuild();
  fill->getParameters(p);
  // A border of 5 leaves 20 - 2 * 5 = 10 a side, so 100. The inset kept from the border before it
  // would give 400.
  EXPECT_NEAR(p.TotalArea, 100.0, 1e-6) << "the new border's inset";
}
