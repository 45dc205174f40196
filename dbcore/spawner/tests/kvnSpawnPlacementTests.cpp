// The placement: the terrain grid and its limits, outlines, collisions, the
// random deviations and their limits, the same instances on any number of
// threads, and the placement on the faces of a solid.
#include "kvnSpawnerFixture.h"
#include "kvnSpawnPlacement.h"

#include "OdDb3dSolid.h"
#include "OdError.h"
#include "OdGiRecorder.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace {

// Fixture for tests that refill a spawner and check the transforms it gets, as counts, grid
// positions, axes or whole lists. Where the thread count varies, the lists from different counts
// are compared with one reference list.
class PlacementTest : public SpawnerTest
{
protected:
  void SetUp() override
  {
    SpawnerTest::SetUp();
    m_block = makeBlock("Oak");
  }
  void TearDown() override
  {
    // The thread count is a static setting that outlives the fixture, so it is put back for the
    // tests that follow.
    kvnSpawnPlacement::setThreadCount(0);
    SpawnerTest::TearDown();
  }
  QVector<OdGeMatrix3d> recompute(const OdDbObjectId& spawner)
  {
    kvnDbAssetsSpawner::tryToRecomputeAssetsSpawner(spawner);
    return instancesOf(spawner);
  }
  static std::set<std::pair<double, double>> origins(const QVector<OdGeMatrix3d>& instances)
  {
    std::set<std::pair<double, double>> found;
    for (const OdGeMatrix3d& m : instances)
      found.insert(std::make_pair(m.getCsOrigin().x, m.getCsOrigin().y));
    return found;
  }
  // The turn about the axis of an upright instance, in degrees.
  static double turnOf(const OdGeMatrix3d& m)
  {
    // The reference is the x axis an unturned instance gets. Measured about Z, the angle runs from
    // 0 up to 360 and not from -180 to 180, so the caller has to fold it.
    const OdGeVector3d x = m.getCsXAxis(), reference = OdGeVector3d::kZAxis.perpVector();
    return reference.angleTo(x, OdGeVector3d::kZAxis) * 180.0 / M_PI;
  }
  OdDbObjectId m_block;
};

} // namespace

TEST_F(PlacementTest, TheTerrainGridFollowsTheDensityAndTheOutline)
{
  struct Case
  {
    const char* what;
    std::function<OdDbObjectId()> bed;
    double density;
    int count;
    double step;
  };
  // The step is 1 / density and the far edge is left out: columns 0 to 9 give 100 points, and 0,
  // 2, 4, 6, 8 give 25. A closed outline also drops points on its edge, leaving 1 to 9 each way,
  // 81; the triangle keeps x + y below 10, so 8 + 7 + ... + 1 = 36. Of the columns 95 to 104 those
  // up to 100 lie on the terrain, 6 x 10 = 60.
  const Case cases[] = {
    {"density 1 over an open 10 x 10 outline", [this] { return addRectangle(0, 0, 10, 10, false); }, 1.0, 100, 1.0},
    {"density 0.5: a step of 2", [this] { return addRectangle(0, 0, 10, 10, false); }, 0.5, 25, 2.0},
    {"a closed outline keeps its inside only", [this] { return addRectangle(0, 0, 10, 10, true); }, 1.0, 81, 1.0},
    {"a closed triangle", [this] { return addOutline({OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(0, 10)}, true); },
     1.0, 36, 1.0},
    {"an open triangle: its box", [this] { return addOutline({OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(0, 10)}, false); },
     1.0, 100, 1.0},
    {"half off the terrain", [this] { return addRectangle(95, 0, 105, 10, false); }, 1.0, 60, 1.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const OdDbObjectId spawner = addSpawner({c.bed()}, plainInfo(m_block, c.density));
    const QVector<OdGeMatrix3d> instances = recompute(spawner);
    EXPECT_EQ(instances.size(), c.count);
    for (const OdGeMatrix3d& m : instances)
    {
      const OdGePoint3d p = m.getCsOrigin();
      EXPECT_DOUBLE_EQ(std::fmod(p.x, c.step), 0.0);
      EXPECT_DOUBLE_EQ(std::fmod(p.y, c.step), 0.0);
      // The test terrain rises by half of x. With no tilt asked for, an instance takes its height
      // from the slope but not its direction.
      EXPECT_DOUBLE_EQ(p.z, 0.5 * p.x) << "on the terrain";
      EXPECT_EQ(m.getCsZAxis(), OdGeVector3d::kZAxis);
    }
  }
}

TEST_F(PlacementTest, TooLargeAGridIsRefusedAndKeepsThePreviousInstances)
{
  const OdDbObjectId small = addRectangle(0, 0, 10, 10, false);
  const OdDbObjectId spawner = addSpawner({small}, plainInfo(m_block, 1.0));
  ASSERT_EQ(recompute(spawner).size(), 100);
  // 250,000 columns of one row, then 249,999.
  const OdDbObjectId wide = addRectangle(0, 20, 250000.5, 21.5, false);
  // The half unit in the width keeps rounding away from the count: 250000.5 gives 250,000 columns,
  // and a height of 1.5 gives one row. The limit looks at the grid and not at what would be
  // placed, as just 101 of those columns meet the terrain.
  kvnDbAssetsSpawnerPtr(spawner.safeOpenObject(OdDb::kForWrite))->addAssociatedEntity(wide);
  try
  {
    kvnDbAssetsSpawner::tryToRecomputeAssetsSpawner(spawner);
    ADD_FAILURE() << "refused";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.description(), OdString(OD_T("Too many instances!")));
  }
  EXPECT_EQ(instancesOf(spawner).size(), 100) << "nothing half placed";
  {
    OdDbPolylinePtr pline = wide.safeOpenObject(OdDb::kForWrite);
    pline->setPointAt(1, OdGePoint2d(249999.5, 20));
    pline->setPointAt(2, OdGePoint2d(249999.5, 21.5));
  }
  EXPECT_EQ(recompute(spawner).size(), 100 + 101) << "the terrain answers for the columns 0 to 100";
}

TEST_F(PlacementTest, WithoutABlockTheFirstByNameIsTaken)
{
  makeBlock("Pine");
  const OdDbObjectId birch = makeBlock("Birch");
  const OdDbObjectId spawner = addSpawner({addRectangle(0, 0, 10, 10, false)}, plainInfo(OdDbObjectId(), 1.0));
  EXPECT_EQ(recompute(spawner).size(), 100);
  kvnDbAssetsSpawnerPtr s = spawner.safeOpenObject();
  // The refill writes the block it chose back into the entry, so the null id it started from is
  // gone afterwards.
  EXPECT_EQ(s->spawnObjectsInfoForRead()[0].spawnedXBlockId, kvnDbXBlockPtr(birch.safeOpenObject())->objectId());
  EXPECT_EQ(s->spawnObjectsInfoForRead()[0].spawnedXBlockName(), QStringLiteral("Birch"));
}

TEST_F(PlacementTest, FootprintsCollideOnlyWhenAskedAndAZeroFootprintOnlyAtTheSamePlace)
{
  struct Case
  {
    const char* what;
    OdGeVector3d footprint;
    bool spawnOnCollision;
    int count;
  };
  // With boxes 2.5 wide on a step of 1, the points 0, 3, 6 and 9 stay clear of each other in both
  // directions, 4 x 4 = 16, and the second bed finds no room. Zero boxes meet just where their
  // points coincide, so the first bed keeps its 100 and the second loses its own.
  const Case cases[] = {
    {"collisions allowed", OdGeVector3d(3, 3, 1), true, 200},
    {"2.5 x 2.5 footprints on a grid of 1", OdGeVector3d(2.5, 2.5, 1), false, 16},
    {"zero footprints: the second bed's points are taken", OdGeVector3d(0, 0, 0), false, 100},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    kvnDbXBlockPtr(m_block.safeOpenObject(OdDb::kForWrite))->setFootPrint(c.footprint);
    AssetSpawnInfo info = plainInfo(m_block, 1.0);
    info.spawnOnCollision = c.spawnOnCollision;
    const OdDbObjectId spawner =
      addSpawner({addRectangle(0, 0, 10, 10, false), addRectangle(0, 0, 10, 10, false)}, info);
    // The spawners of the earlier rows stand on the same points and do not lower the count:
    // collisions are tested within one spawner.
    EXPECT_EQ(recompute(spawner).size(), c.count);
  }
}

TEST_F(PlacementTest, RandomDeviationsStayWithinTheirLimitsAndNeedALimitAbove0001)
{
  const OdDbObjectId bed = addRectangle(10, 10, 40, 40, false);
  AssetSpawnInfo info = plainInfo(m_block, 1.0);
  info.randomPos = true;
  info.axisRotationMaxAngle = 180.0;
  info.scaleMaxDiff = 0.2;
  const QVector<OdGeMatrix3d> instances = recompute(addSpawner({bed}, info));
  ASSERT_EQ(instances.size(), 900);
  double lowest = 180.0, highest = -180.0, smallest = 2.0, largest = 0.0;
  for (int n = 0; n < instances.size(); ++n)
  {
    const OdGeMatrix3d& m = instances[n];
    // Point n of the grid is column n / 30, row n % 30, jittered by half a step at most.
    const OdGePoint3d p = m.getCsOrigin();
    // For n = 65 this gives column 65 / 30 = 2 and row 65 % 30 = 5, so 12 and 15. Either may be x,
    // as the check accepts both ways of walking the grid.
    const double a = 10.0 + n / 30, b = 10.0 + n % 30;
    EXPECT_TRUE((std::fabs(p.x - a) <= 0.5 && std::fabs(p.y - b) <= 0.5) ||
                (std::fabs(p.x - b) <= 0.5 && std::fabs(p.y - a) <= 0.5))
      << n;
    double turn = turnOf(m);
    if (turn >= 180.0)
      turn -= 360.0;
    lowest = std::min(lowest, turn);
    highest = std::max(highest, turn);
    const double scale = m.getCsZAxis().length();
    smallest = std::min(smallest, scale);
    largest = std::max(largest, scale);
  }
  EXPECT_GE(lowest, -180.0 - 1e-9);
  EXPECT_LT(highest, 180.0);
  // The limits alone would also hold if nothing were turned, so some of the 900 instances have to
  // come near both ends.
  EXPECT_LT(lowest, -150.0);
  EXPECT_GT(highest, 150.0);
  // The scale limit works as a factor both ways: 0.2 allows up to 1.2 and down to 1 / 1.2 = 0.833,
  // not down to 0.8.
  EXPECT_GE(smallest, 1.0 / 1.2 - 1e-9);
  EXPECT_LT(largest, 1.2);

  AssetSpawnInfo tiny = plainInfo(m_block, 1.0);
  // These three limits are at or below 0.001, which has to count as no deviation at all. A limit
  // of exactly 0.001 still leaves the instance upright, unturned and unscaled.
  tiny.scaleMaxDiff = 0.0005;
  tiny.axisRotationMaxAngle = 0.001;
  tiny.normalMaxAngle = 0.0;
  OdGeMatrix3d upright;
  upright.setCoordSystem(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis.perpVector(),
                         OdGeVector3d::kZAxis.crossProduct(OdGeVector3d::kZAxis.perpVector()), OdGeVector3d::kZAxis);
  for (const OdGeMatrix3d& m : recompute(addSpawner({bed}, tiny)))
  {
    OdGeMatrix3d linear = m;
    linear.setTranslation(OdGeVector3d(0, 0, 0));
    EXPECT_EQ(linear, upright);
  }

  AssetSpawnInfo tilted = plainInfo(m_block, 1.0);
  tilted.normalMaxAngle = 10.0;
  double most = 0.0;
  for (const OdGeMatrix3d& m : recompute(addSpawner({bed}, tilted)))
    most = std::max(most, m.getCsZAxis().angleTo(OdGeVector3d::kZAxis));
  EXPECT_GT(most, 1.0 * M_PI / 180.0);
  EXPECT_LT(most, 15.0 * M_PI / 180.0);
}

TEST_F(PlacementTest, AnotherModeKeepsItsInstances)
{
  AssetSpawnInfo info = plainInfo(m_block, 1.0);
  info.placeMode = InstancePlacementMode(2);
  // Terrain placement would fill this bed with 100 instances. The list starts with one placed by
  // hand, and the refill has to leave that one alone.
  info.instances.append(OdGeMatrix3d::translation(OdGeVector3d(5, 5, 5)));
  const OdDbObjectId spawner = addSpawner({addRectangle(0, 0, 10, 10, false)}, info);
  EXPECT_EQ(recompute(spawner), info.instances);
}

TEST_F(PlacementTest, TheSameInstancesOnOneAndManyThreadsAndAgain)
{
  kvnDbXBlockPtr(m_block.safeOpenObject(OdDb::kForWrite))->setFootPrint(OdGeVector3d(0.8, 0.8, 1));
  AssetSpawnInfo info;
  info.spawnedXBlockId = m_block;
  // A step of 0.25 under a footprint of 0.8 makes neighbours collide, so the result depends on the
  // order in which boxes are kept. Splitting the work must not change that order, nor may a tilt
  // depend on which thread takes the point.
  info.density = 4.0;
  info.normalMaxAngle = 5.0;
  info.spawnOnCollision = false;
  const OdDbObjectId spawner =
    addSpawner({addRectangle(0, 0, 40, 40, true), addOutline({OdGePoint2d(30, 30), OdGePoint2d(60, 50)}, false)}, info);
  kvnSpawnPlacement::setThreadCount(1);
  const QVector<OdGeMatrix3d> one = recompute(spawner);
  ASSERT_GT(one.size(), 1000);
  kvnSpawnPlacement::setThreadCount(8);
  EXPECT_EQ(recompute(spawner), one);
  EXPECT_EQ(recompute(spawner), one) << "a second refill";
  kvnSpawnPlacement::setThreadCount(0);
  EXPECT_EQ(recompute(spawner), one);
}

// With collisions, the instances kept are those of the same beds without
// collisions whose footprint box meets none kept before it in grid order:
// two overlapping beds and a path, dense enough for most boxes to meet
// others, on one thread and on several.
TEST_F(PlacementTest, CollisionsKeepInGridOrderEachBoxThatMeetsNoneKeptBefore)
{
  const OdGeVector3d footprint(0.8, 0.5, 1.0);
  kvnDbXBlockPtr(m_block.safeOpenObject(OdDb::kForWrite))->setFootPrint(footprint);
  AssetSpawnInfo info;
  info.spawnedXBlockId = m_block;
  info.density = 3.0;
  info.normalMaxAngle = 20.0;
  const OdDbObjectId spawner = addSpawner({addRectangle(0, 0, 12, 12, true), addRectangle(6, 4, 18, 16, true),
                                           addOutline({OdGePoint2d(2, 10), OdGePoint2d(16, 14)}, false)},
                                          info);
  // The entry leaves spawnOnCollision at its default, and the filter below needs that to mean
  // allowed: this list has to hold the instances that are refused later.
  const QVector<OdGeMatrix3d> all = recompute(spawner);
  // The box around the footprint box moved by each instance's transform.
  const auto boxOf = [&](const OdGeMatrix3d& m) {
    OdGeExtents3d box;
    // The three bits of corner choose the near or far side on x, y and z: 5 is binary 101, so far
    // in x, near in y, far in z. The footprint runs from the instance's origin, not around it, and
    // the axis-aligned box around a tilted one can be larger than the footprint.
    for (int corner = 0; corner < 8; ++corner)
      box.addPoint(m * OdGePoint3d(corner & 1 ? footprint.x : 0.0, corner & 2 ? footprint.y : 0.0,
                                   corner & 4 ? footprint.z : 0.0));
    return box;
  };
  const auto meet = [](const OdGeExtents3d& a, const OdGeExtents3d& b) {
    // One axis with a gap is enough to keep boxes apart. The comparison is strict, so boxes that
    // just touch, such as 0 to 1 and 1 to 2, count as meeting.
    for (int c = 0; c < 3; ++c)
      if (a.maxPoint()[c] < b.minPoint()[c] || b.maxPoint()[c] < a.minPoint()[c])
        return false;
    return true;
  };
  QVector<OdGeMatrix3d> expected;
  std::vector<OdGeExtents3d> keptBoxes;
  for (const OdGeMatrix3d& m : all)
  {
    const OdGeExtents3d box = boxOf(m);
    // Tested against kept boxes alone, so a refused box blocks nobody. If B meets A, and C meets B
    // but not A, then A and C stay.
    if (std::none_of(keptBoxes.begin(), keptBoxes.end(), [&](const OdGeExtents3d& k) { return meet(k, box); }))
    {
      keptBoxes.push_back(box);
      expected.append(m);
    }
  }
  ASSERT_GT(all.size(), 1500);
  ASSERT_LT(expected.size(), all.size() / 2) << "most boxes meet one kept before them";
  {
    kvnDbAssetsSpawnerPtr s = spawner.safeOpenObject(OdDb::kForWrite);
    // This changes the flag and nothing else. The comparison holds only if the next run draws the
    // same tilts for the same points, so the random values must not depend on whether collisions
    // are allowed.
    s->spawnObjectsInfoForWrite()[0].spawnOnCollision = false;
  }
  for (int threads : {1, 3, 8})
  {
    SCOPED_TRACE(threads);
    kvnSpawnPlacement::setThreadCount(threads);
    EXPECT_EQ(recompute(spawner), expected);
  }
}

// The same rule on random layouts: one to four beds, closed or open,
// overlapping or apart, with footprints from a fraction of the grid step to
// several steps and flat to tall, tilted or upright, each compared with a
// direct test of every kept box before it, on one thread and on several.
TEST_F(PlacementTest, CollisionsKeepWhatADirectTestKeepsOnRandomLayouts)
{
  struct Case
  {
    unsigned seed;
    int beds;
    double density;
    OdGeVector3d footprint;
    double tilt;
  };
  const Case cases[] = {
    {1, 1, 2.0, OdGeVector3d(0.4, 0.3, 1.0), 0.0},  {2, 2, 3.0, OdGeVector3d(0.8, 0.5, 1.0), 20.0},
    {3, 3, 1.0, OdGeVector3d(2.5, 1.5, 0.5), 0.0},  {4, 4, 4.0, OdGeVector3d(0.3, 0.9, 0.05), 30.0},
    {5, 2, 2.5, OdGeVector3d(1.2, 1.2, 3.0), 10.0}, {6, 3, 4.0, OdGeVector3d(3.0, 2.0, 1.0), 0.0},
  };
  const auto meet = [](const OdGeExtents3d& a, const OdGeExtents3d& b) {
    for (int c = 0; c < 3; ++c)
      if (a.maxPoint()[c] < b.minPoint()[c] || b.maxPoint()[c] < a.minPoint()[c])
        return false;
    return true;
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.seed);
    // The seed makes a layout repeatable, but the standard leaves the algorithm of
    // uniform_real_distribution to the library. No count can be written down here, so the expected
    // list is built from the run itself.
    std::mt19937 random(c.seed);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    kvnDbXBlockPtr(m_block.safeOpenObject(OdDb::kForWrite))->setFootPrint(c.footprint);
    OdDbObjectIdArray beds;
    for (int b = 0; b < c.beds; ++b)
    {
      const double x = uniform(0.0, 15.0), y = uniform(0.0, 15.0);
      beds.append(addRectangle(x, y, x + uniform(4.0, 14.0), y + uniform(4.0, 14.0), b % 2 == 0));
    }
    AssetSpawnInfo info;
    info.spawnedXBlockId = m_block;
    info.density = c.density;
    info.normalMaxAngle = c.tilt;
    info.spawnOnCollision = true;
    const OdDbObjectId spawner = addSpawner(beds, info);
    const QVector<OdGeMatrix3d> all = recompute(spawner);
    QVector<OdGeMatrix3d> expected;
    std::vector<OdGeExtents3d> keptBoxes;
    for (const OdGeMatrix3d& m : all)
    {
      OdGeExtents3d box;
      for (int corner = 0; corner < 8; ++corner)
        box.addPoint(m * OdGePoint3d(corner & 1 ? c.footprint.x : 0.0, corner & 2 ? c.footprint.y : 0.0,
                                     corner & 4 ? c.footprint.z : 0.0));
      if (std::none_of(keptBoxes.begin(), keptBoxes.end(), [&](const OdGeExtents3d& k) { return meet(k, box); }))
      {
        keptBoxes.push_back(box);
        expected.append(m);
      }
    }
    ASSERT_GT(all.size(), 50);
    ASSERT_LT(expected.size(), all.size()) << "some boxes meet one kept before them";
    {
      kvnDbAssetsSpawnerPtr s = spawner.safeOpenObject(OdDb::kForWrite);
      s->spawnObjectsInfoForWrite()[0].spawnOnCollision = false;
    }
    for (int threads : {1, 8})
    {
      SCOPED_TRACE(threads);
      kvnSpawnPlacement::setThreadCount(threads);
      EXPECT_EQ(recompute(spawner), expected);
    }
  }
}

// A refill writes over the list it replaces only when nothing else holds it:
// from a larger list, from a smaller one of the same storage, and beside a
// copy held elsewhere, which keeps the previous instances.
TEST_F(PlacementTest, ARefillWritesOverItsListOnlyWhenNothingElseHoldsIt)
{
  AssetSpawnInfo info;
  info.spawnedXBlockId = m_block;
  info.normalMaxAngle = 5.0;
  const OdDbObjectId spawner = addSpawner({addRectangle(0, 0, 40, 40, true)}, info);
  const auto setDensity = [&](double density) {
    kvnDbAssetsSpawnerPtr(spawner.safeOpenObject(OdDb::kForWrite))->spawnObjectsInfoForWrite()[0].density = density;
  };
  // A plain QVector copy shares its storage and would itself be a holder of the list. Building
  // from iterators makes separate storage, so these copies do not stand in the way of writing in
  // place.
  const auto deepCopy = [](const QVector<OdGeMatrix3d>& list) { return QVector<OdGeMatrix3d>(list.begin(), list.end()); };
  const double densities[] = {1.0, 0.9, 1.0, 0.75, 0.8};
  setDensity(densities[0]);
  recompute(spawner);
  for (size_t k = 1; k < sizeof(densities) / sizeof(densities[0]); ++k)
  {
    SCOPED_TRACE(densities[k]);
    // A plain copy, unlike before. A refill that wrote into storage shared with it would change
    // held as well, and the comparison with before would show it.
    QVector<OdGeMatrix3d> held = instancesOf(spawner);
    const QVector<OdGeMatrix3d> before = deepCopy(held);
    setDensity(densities[k]);
    const QVector<OdGeMatrix3d> fresh = deepCopy(recompute(spawner));
    ASSERT_NE(fresh.size(), before.size());
    EXPECT_EQ(held.size(), before.size()) << "a list held elsewhere keeps its instances";
    EXPECT_EQ(held, before);
    // Gives up the share, then goes back to the previous density and forward again, so the same
    // step runs with the test no longer holding the list. The result has to match the one obtained
    // beside a holder.
    held.clear();
    setDensity(densities[k - 1]);
    recompute(spawner);
    setDensity(densities[k]);
    recompute(spawner);
    EXPECT_EQ(instancesOf(spawner), fresh) << "written over in place";
  }
}

TEST_F(PlacementTest, AroundObjectsInstancesStandOnTheFacesAlongTheirNormals)
{
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->setDatabaseDefaults(m_pDb);
  solid->createBox(10, 10, 2);
  // createBox centres the solid on the origin, so this shift brings it to 0 to 10 in x and y and 0
  // to 2 in z, the bounds used in the checks below.
  solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 5, 1)));
  const OdDbObjectId box = addToModelSpace(solid);
  AssetSpawnInfo info = plainInfo(m_block, 1.0);
  info.placeMode = PlaceAroundObjects;
  const OdDbObjectId spawner = addSpawner({box}, info);
  const QVector<OdGeMatrix3d> all = recompute(spawner);
  ASSERT_GT(all.size(), 100);
  int up = 0, down = 0, side = 0;
  for (const OdGeMatrix3d& m : all)
  {
    const OdGePoint3d p = m.getCsOrigin();
    const OdGeVector3d n = m.getCsZAxis();
    EXPECT_TRUE(n.isUnitLength());
    if (n.isEqualTo(OdGeVector3d::kZAxis))
    {
      ++up;
      EXPECT_NEAR(p.z, 2.0, 1e-9);
    }
    else if (n.isEqualTo(-OdGeVector3d::kZAxis))
    {
      ++down;
      EXPECT_NEAR(p.z, 0.0, 1e-9);
    }
    else
      ++side;
    EXPECT_TRUE(p.x > -1e-9 && p.x < 10 + 1e-9 && p.y > -1e-9 && p.y < 10 + 1e-9 && p.z > -1e-9 && p.z < 2 + 1e-9);
  }
  EXPECT_GT(up, 50);
  EXPECT_GT(down, 50);
  EXPECT_GT(side, 0);

  struct Case
  {
    const char* what;
    OdArray<OdGeVector3d> normals;
    double angle;
    OdArray<std::pair<double, double>> ranges;
    std::function<bool(const OdGeMatrix3d&)> excluded;
  };
  // The excluded function repeats a row's settings in terms of a placed transform. The top face is
  // at z = 2, so the range from 1.5 takes it away along with the upper part of the sides. Its end
  // at 3 needs no test on a solid that stops at 2.
  const Case cases[] = {
    {"faces looking up", {OdGeVector3d(0, 0, 1)}, 10.0, {},
     [](const OdGeMatrix3d& m) { return m.getCsZAxis().isEqualTo(OdGeVector3d::kZAxis); }},
    {"an angle of 0 excludes nothing", {OdGeVector3d(0, 0, 1)}, 0.0, {}, [](const OdGeMatrix3d&) { return false; }},
    {"the heights 1.5 to 3", {}, 45.0, {std::make_pair(1.5, 3.0)},
     [](const OdGeMatrix3d& m) { return m.getCsOrigin().z >= 1.5; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    {
      kvnDbAssetsSpawnerPtr s = spawner.safeOpenObject(OdDb::kForWrite);
      AssetSpawnInfo& spec = s->spawnObjectsInfoForWrite()[0];
      spec.excludedNormals = c.normals;
      spec.excludedNormalsAngle = c.angle;
      spec.excludedElevationRanges = c.ranges;
    }
    int kept = 0;
    // The unfiltered first placement is still in all, so this count is what exclusion alone
    // leaves. An excluded point is dropped, not moved elsewhere.
    for (const OdGeMatrix3d& m : all)
      kept += c.excluded(m) ? 0 : 1;
    const QVector<OdGeMatrix3d> placed = recompute(spawner);
    EXPECT_EQ(placed.size(), kept);
    for (const OdGeMatrix3d& m : placed)
      EXPECT_FALSE(c.excluded(m));
  }

  kvnSpawnPlacement::setThreadCount(1);
  // The height range of the last row is still in force, so this compares random positions and
  // exclusion together.
  kvnDbAssetsSpawnerPtr(spawner.safeOpenObject(OdDb::kForWrite))->spawnObjectsInfoForWrite()[0].randomPos = true;
  const QVector<OdGeMatrix3d> one = recompute(spawner);
  kvnSpawnPlacement::setThreadCount(8);
  EXPECT_EQ(recompute(spawner), one) << "the same on many threads";
}
