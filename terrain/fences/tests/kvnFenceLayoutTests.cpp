// The fence's spine, terrain samples and column layout, and how the fence
// answers moves, rotations and scales.
#include "kvnFenceTestFixture.h"

#include "TTerrainAccess.h"

#include "OdGeMatrix3d.h"

#include <cmath>
#include <set>

namespace {

// Checks how control points become a spine, terrain samples and a row of columns, and what is
// recomputed when the fence is transformed. The tests lay out a fence, set a terrain whose height
// is a base plus a slope along x where one is wanted, and build; the getters then show the result
// of that build. The terrain has to be in place before the build, since samples and column heights
// are taken from it then. The helpers here run the fixture's build and reduce columns to pairs
// that compare as a whole. The transform tests read buildCount before and after, which tells a
// plain move from a rebuild.
class FenceLayoutTest : public FenceOnTerrainFixture
{
protected:
  // Builds the fence with its parameters changed by the given function.
  void build(kvnDbFence* fence, const std::function<void(SFenceParameters&)>& change = {})
  {
    buildFence(fence, change);
  }

  // Stations are rounded to six decimals so that whole layouts can be compared with == despite
  // rounding errors in the summed lengths.
  static std::vector<std::pair<int, double>> kindsAndStations(const kvnDbFence* fence)
  {
    std::vector<std::pair<int, double>> out;
    for (const SFenceColumn& c : fence->columns())
      out.emplace_back(c.kind, std::round(c.station * 1e6) / 1e6);
    return out;
  }
};

} // namespace

TEST_F(FenceLayoutTest, SpineFromEveryThirdControlPointAndSamplesAtTheSpacing)
{
  useTerrain(2.0, 0.0);
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 10, 0, 0 }, { 10, 9, 0 } });
  build(fence);
  const TPolyline& spine = fence->spine();
  ASSERT_EQ(spine.vertexCount(), 3);
  EXPECT_EQ(spine.lastVertex()->getPoint(), OdGePoint3d(10, 9, 2)) << "draped";
  // Stations run on along the stretches: 10 for the first plus 9 for the second.
  EXPECT_DOUBLE_EQ(spine.lastVertex()->station(), 19.0);
  // Ends, then 2, 4, 6, 8 on the 10-unit segment and 2, 4, 6 on the 9-unit one.
  const OdGePoint3dArray& samples = fence->spineSamples();
  // Two ends, four samples on the first stretch and three on the second make nine. The two ends
  // come first in the array, so index 5 is the sample at 8 on the first stretch and index 8 the
  // one at 6 on the second. A sample at 8 on the 9-unit stretch would stand only 1 before its end
  // and is left out.
  ASSERT_EQ(samples.size(), 9u);
  EXPECT_EQ(samples[0], OdGePoint3d(0, 0, 2));
  EXPECT_EQ(samples[1], OdGePoint3d(10, 9, 2));
  EXPECT_EQ(samples[5], OdGePoint3d(8, 0, 2));
  EXPECT_EQ(samples[8], OdGePoint3d(10, 6, 2));
  EXPECT_FALSE(fence->didSpineChanged());
  // Only the terrain rises, from 2.0 to 2.5, and nothing is built, so the stored samples no longer
  // agree with the ground.
  useTerrain(2.5, 0.0);
  EXPECT_TRUE(fence->didSpineChanged());

  // Without a terrain nothing is sampled.
  TTerrainAccess::setElevationFunction(nullptr);
  build(fence);
  EXPECT_TRUE(fence->spineSamples().isEmpty());
  EXPECT_EQ(fence->spine().firstVertex()->z(), 0.0);

  // A fence with no control points at all must still build, leaving an empty spine and no columns.
  kvnDbFencePtr point = kvnDbFence::createObject();
  addToModelSpace(point);
  build(point);
  EXPECT_EQ(point->spine().vertexCount(), 0) << "too few control points";
  EXPECT_TRUE(point->columns().isEmpty());
}

TEST_F(FenceLayoutTest, ColumnsAtVerticesGatesAndTheSpacing)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 9, 0, 0 } });
  build(fence);
  typedef std::vector<std::pair<int, double>> Layout;
  // Kind 0 stands at the spine's vertices and kind 1 at the spacing of 2 between them. No column
  // comes at 8, so the last bay is 3 long, from 6 to 9.
  EXPECT_EQ(kindsAndStations(fence), (Layout{ { 0, 0 }, { 1, 2 }, { 1, 4 }, { 1, 6 }, { 0, 9 } }));

  struct Case
  {
    const char* name;
    std::vector<OdGePoint3d> spine;
    SFenceGate gate;
    bool placed;
    Layout columns;
  };
  // A gate of width 1.9 between columns 0.1 wide opens 1 on either side of its centre.
  const Case cases[] = {
    { "on a straight stretch, with the columns on its ends removed once",
      { { 0, 0, 0 }, { 12, 0, 0 } }, gateAt(5, 1.9), true,
      { { 0, 0 }, { 1, 2 }, { 2, 4 }, { 3, 6 }, { 1, 8 }, { 1, 10 }, { 0, 12 } } },
    { "across a vertex: kept, unplaced, the columns stay",
      { { 0, 0, 0 }, { 6, 0, 0 }, { 6, 6, 0 } }, gateAt(6, 1.9), false,
      { { 0, 0 }, { 1, 2 }, { 1, 4 }, { 0, 6 }, { 1, 8 }, { 1, 10 }, { 0, 12 } } },
    { "too narrow: kept, unplaced", { { 0, 0, 0 }, { 6, 0, 0 } }, gateAt(3, 0.005), false,
      { { 0, 0 }, { 1, 2 }, { 1, 4 }, { 0, 6 } } },
    { "beyond the end: kept, unplaced", { { 0, 0, 0 }, { 6, 0, 0 } }, gateAt(50, 1.9), false,
      { { 0, 0 }, { 1, 2 }, { 1, 4 }, { 0, 6 } } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbFencePtr f = kvnDbFence::createObject();
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : c.spine)
      points.append(p);
    kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(f.get()));
    addToModelSpace(f);
    OdArray<SFenceGate> gates;
    gates.append(c.gate);
    // The gates go in before the build because the build decides whether each one can be placed;
    // the same array is then read back with that answer.
    f->setGates(gates, false);
    build(f);
    f->getGates(gates);
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0].placed, c.placed);
    EXPECT_EQ(kindsAndStations(f), c.columns);
    if (c.placed)
    {
      // The hinge points lie on the axes of the gate's columns, 5 - 1 and 5 + 1, not at the edges
      // of the clear opening, 4.05 and 5.95.
      EXPECT_EQ(gates[0].startHinge, OdGePoint3d(4, 0, 0));
      EXPECT_EQ(gates[0].endHinge, OdGePoint3d(6, 0, 0));
      EXPECT_NEAR(gates[0].direction, 0.0, 1e-12);
    }
  }
}

TEST_F(FenceLayoutTest, FinalColumnsStandOnTheTerrainTurnedAlongTheirStretch)
{
  useTerrain(1.0, 0.1);
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 10, 0, 0 }, { 10, 6, 0 } });
  build(fence, [](SFenceParameters& p) {
    p.Elevation = 0.25;
    p.Stepped = true;
  });
  const OdArray<SFenceColumn>& columns = fence->columns();
  // Six columns stand at 0, 2, 4, 6, 8 and 10 on the first stretch and three more at 12, 14 and
  // 16. Index 1 is therefore at x = 2, where the slope adds 0.2, and index 7 is at station 14 on
  // the stretch that runs along y.
  ASSERT_EQ(columns.size(), 9u);
  EXPECT_DOUBLE_EQ(columns[1].position.z, 1.0 + 0.2 + 0.25);
  EXPECT_NEAR(columns[1].rotation, 0.0, 1e-12);
  EXPECT_NEAR(columns[7].rotation, M_PI_2, 1e-12);
  SFenceParameters p;
  fence->getParams(p);
  EXPECT_EQ(p.ColumnsCount, 9);
  // The ground climbs from 1 at x = 0 to 2 at x = 10, so the step is 1.0 although neighbours
  // differ by only 0.2. BuildHeight grows by the same 1.0.
  EXPECT_NEAR(p.MaxStep, 1.0, 1e-12) << "first against last";
  EXPECT_NEAR(p.BuildHeight, p.ColumnHeight + 1.0, 1e-12);
  EXPECT_GT(p.TerrainLength, -1.0);

  // Stepped: each column reaches up to its higher neighbour's top.
  EXPECT_NEAR(fence->columns()[0].stepExtra, 0.2, 1e-9);
  // Column 4 at x = 8 stands 0.2 below column 5 at x = 10. From there on x stays the same, so the
  // ground is level up to the last column.
  EXPECT_NEAR(fence->columns()[4].stepExtra, 0.2, 1e-9);
  EXPECT_NEAR(fence->columns()[8].stepExtra, 0.0, 1e-9) << "the level end";
}

TEST_F(FenceLayoutTest, VariantsComeFromOneHalfThenTheOther)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 9, 0, 0 } });
  // A fixed seed makes the order of the draws repeatable, though the sets below do not depend on
  // that order.
  std::srand(7);
  for (int round = 0; round < 2; ++round)
  {
    std::set<int> low, high;
    // Seven draws that fill a set of seven cannot repeat an index, and the same goes for the eight
    // that follow. The second round shows that the cycle starts again after all 15.
    for (int i = 0; i < 7; ++i)
      low.insert(fence->getRandomColumnIndex());
    for (int i = 0; i < 8; ++i)
      high.insert(fence->getRandomColumnIndex());
    EXPECT_EQ(low, (std::set<int>{ 0, 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(high, (std::set<int>{ 7, 8, 9, 10, 11, 12, 13, 14 }));
  }
  EXPECT_EQ(fence->getMaxDifferentBboards(), 15);
  build(fence, [](SFenceParameters& p) { p.UVScrambling = false; });
  EXPECT_EQ(fence->getRandomBoardIndex(), 0);
  EXPECT_EQ(fence->getMaxDifferentColumns(), 1);
}

TEST_F(FenceLayoutTest, PointOnCurveFindsTheStationAndTheDirection)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 10, 0, 0 }, { 10, 10, 0 } });
  build(fence);
  OdGePoint3d point(3, 0.5, 7);
  // Both results start with wrong values, so the checks fail if the call does not write them. The
  // point is also an output: it is replaced by its foot on the spine.
  double direction = 1.0, station = 0.0;
  ASSERT_TRUE(fence->PointOnCurve(point, direction, station, 1.0));
  EXPECT_DOUBLE_EQ(station, 3.0);
  EXPECT_NEAR(direction, 0.0, 1e-12);
  EXPECT_EQ(point, OdGePoint3d(3, 0, 0));
  OdGePoint3d far(3, 500, 0);
  EXPECT_FALSE(fence->PointOnCurve(far, direction, station, 1.0));
}

TEST_F(FenceLayoutTest, TheSampleSlackAndTheGateSearchAreMetresInAnyUnit)
{
  // Even a flat terrain at zero is needed here, because without one there would be no samples to
  // count.
  useTerrain(0.0, 0.0);
  for (const auto& unit : { std::make_pair(OdDb::kUnitsMeters, 1.0), std::make_pair(OdDb::kUnitsMillimeters, 1000.0) })
  {
    const double s = unit.second;
    SCOPED_TRACE(s);
    m_pDb->setINSUNITS(unit.first);
    kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 9.5 * s, 0, 0 } });
    build(fence, [&](SFenceParameters& p) {
      p.setDefaults(m_pDb);
      p.ColumnsCount = -1;
      p.ColumnSpacing = 2.0 * s;
    });
    // Ends, then 2, 4, 6 and 8: the last one 1.5 m before the end, within the 0.9 m slack.
    EXPECT_EQ(fence->spineSamples().size(), 6u);
    OdGePoint3d off(3.0 * s, 50.0 * s, 0.0);
    double direction = 1.0, station = 0.0;
    ASSERT_TRUE(fence->PointOnCurve(off, direction, station, 1.0 * s)) << "found within 100 m";
    EXPECT_NEAR(station, 3.0 * s, 1e-9 * s);
  }
}

TEST_F(FenceLayoutTest, TransformsRefuseScaleKeepTheSizeMoveOrRebuild)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 9, 0, 0 } });
  build(fence);
  const int built = fence->buildCount();

  OdGeMatrix3d squash;
  squash.setToScaling(OdGeScale3d(1, 2, 1));
  // A scale that differs between the axes is refused with a result code, and the columns must
  // still be where they were.
  EXPECT_EQ(fence->transformBy(squash), static_cast<OdResult>(136));
  EXPECT_EQ(fence->columns()[4].position, OdGePoint3d(9, 0, 0)) << "nothing changed";

  // A hundredth of 9 is 0.09, below the spacing of 2. The call still reports eOk, so callers
  // cannot tell from the result that nothing was scaled.
  EXPECT_EQ(fence->transformBy(OdGeMatrix3d::scaling(0.01)), eOk);
  OdGePoint3d end;
  // Control point 3 is the spine's second vertex, since a vertex is every third control point.
  fence->getControlPointAt(3, end);
  EXPECT_EQ(end, OdGePoint3d(9, 0, 0)) << "no shorter than one spacing: unchanged";

  EXPECT_EQ(fence->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 5, 0))), eOk);
  EXPECT_EQ(fence->buildCount(), built) << "moved without terrain: no build";
  EXPECT_EQ(fence->columns()[4].position, OdGePoint3d(14, 5, 0));

  // About (5, 5) the last column's offset (9, 0) turns into (0, 9), which puts it at (5, 14).
  EXPECT_EQ(fence->transformBy(OdGeMatrix3d::rotation(M_PI_2, OdGeVector3d::kZAxis, OdGePoint3d(5, 5, 0))), eOk);
  EXPECT_EQ(fence->buildCount(), built);
  EXPECT_TRUE(fence->columns()[4].position.isEqualTo(OdGePoint3d(5, 14, 0)));
  EXPECT_NEAR(fence->columns()[1].rotation, M_PI_2, 1e-12) << "the rotations turn with the columns";

  // The given centre is not used: about (100, 100) the end would land at (-90, -72). With the
  // first vertex (5, 5) held, the length of 9 doubles to 18 and the end comes to y = 23.
  EXPECT_EQ(fence->transformBy(OdGeMatrix3d::scaling(2.0, OdGePoint3d(100, 100, 0))), eOk);
  fence->getControlPointAt(3, end);
  EXPECT_TRUE(end.isEqualTo(OdGePoint3d(5, 23, 0))) << "scaled about the first vertex";

  useTerrain(0.0, 0.0);
  // Building again on the terrain stores samples, so the next two moves are judged by whether the
  // ground under the fence changes.
  build(fence);
  const int onFlat = fence->buildCount();
  EXPECT_EQ(fence->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))), eOk);
  EXPECT_EQ(fence->buildCount(), onFlat) << "flat terrain: moved";
  useTerrain(0.0, 0.1);
  EXPECT_EQ(fence->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))), eOk);
  EXPECT_EQ(fence->buildCount(), onFlat + 1) << "onto a slope: built again";
}

TEST_F(FenceLayoutTest, AMoveAfterTheDrawingsUnitChangedConvertsTheFenceOnce)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 9000, 0, 0 } });
  build(fence);
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  ASSERT_EQ(fence->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))), eOk);
  SFenceParameters p;
  fence->getParams(p);
  // 1.3 m is 1300 in millimetres, and the spacing of 2 becomes 2000. Converting again on the
  // second move would give 1,300,000.
  EXPECT_DOUBLE_EQ(p.ColumnHeight, 1300.0);
  EXPECT_DOUBLE_EQ(fence->columns()[1].station, 2000.0);
  ASSERT_EQ(fence->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))), eOk);
  fence->getParams(p);
  EXPECT_DOUBLE_EQ(p.ColumnHeight, 1300.0) << "once";
}
