/*
 * Feeds closed outlines and per-edge pitches to the roof solver, gathers the plates it hands to a
 * sink and checks their number, edge numbers and heights. An outline repeats its first record at
 * the end, edges count from 1 and angles are in degrees. Expected ridge heights follow from
 * geometry: the distance from the eaves to the ridge in plan, times the tangent of the pitch. The
 * sink sorts plates by kind, and the tests read the roof slopes from kind 2.
 */
#include "kvnRoofSolver.h"

#include "OdGePoint2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>

namespace {

struct Plate
{
  int edge, kind;
  std::vector<LoopRecord> records;
};

// The records arrive as a pointer and a count, and are copied during the call so that the checks
// do not depend on the solver's buffer afterwards.
class CollectingSink : public RoofPlateSink
{
public:
  void outputPlate(const LoopRecord* records, int count, int edgeNumber, int kind) override
  {
    plates.push_back(Plate{edgeNumber, kind, std::vector<LoopRecord>(records, records + count)});
  }
  std::vector<Plate> ofKind(int kind) const
  {
    std::vector<Plate> out;
    for (const Plate& p : plates)
      if (p.kind == kind)
        out.push_back(p);
    return out;
  }
  // Without a plate of kind 2 this returns -1e300, so a height check then fails by a wide margin
  // instead of passing by chance.
  double topOfRoof() const
  {
    double z = -1e300;
    for (const Plate& p : ofKind(2))
      for (const LoopRecord& r : p.records)
        z = std::max(z, r.point.z);
    return z;
  }
  std::vector<Plate> plates;
};

// Turns n points into n + 1 records at height 0, the last one a copy of the first, so a rectangle
// gives five records and four edges.
std::vector<LoopRecord> outline(std::initializer_list<OdGePoint2d> points)
{
  std::vector<LoopRecord> out;
  for (const OdGePoint2d& p : points)
  {
    LoopRecord r;
    r.label0 = r.label2 = 1;
    r.label1 = 1;
    r.point = OdGePoint3d(p.x, p.y, 0);
    out.push_back(r);
  }
  out.push_back(out.front());
  return out;
}

// Gives each edge one pitch that starts at height 0. Edge e is entry e - 1 of the list, which
// matters to tests that alter an entry afterwards.
std::vector<RoofPitch> allEdges(int edges, double angle)
{
  std::vector<RoofPitch> p;
  for (int e = 1; e <= edges; ++e)
    p.push_back(RoofPitch{e, angle, 0.0});
  return p;
}

const double kDeg = M_PI / 180;

} // namespace

TEST(RoofSolverTest, HipRoofOfARectangle)
{
  for (bool clockwise : {false, true})
  {
    SCOPED_TRACE(clockwise);
    const std::vector<LoopRecord> ccw = outline({{0, 0}, {10, 0}, {10, 6}, {0, 6}});
    const std::vector<LoopRecord> cw = outline({{0, 0}, {0, 6}, {10, 6}, {10, 0}});
    CollectingSink sink;
    ASSERT_TRUE(kvnRoofSolver::computeRoofPlates(clockwise ? cw : ccw, allEdges(4, 30), sink, RoofSolverParameters()));
    const std::vector<Plate> roof = sink.ofKind(2);
    EXPECT_EQ(roof.size(), 4u);
    EXPECT_EQ(sink.ofKind(1).size(), 4u);
    // The slopes from the two long sides meet halfway across the width of 6, so the ridge is at 3
    // * tan(30) = 1.732, whichever way the outline turns.
    EXPECT_NEAR(sink.topOfRoof(), 3 * std::tan(30 * kDeg), 1e-6);
    std::map<int, int> byEdge;
    for (const Plate& p : roof)
      ++byEdge[p.edge];
    EXPECT_EQ(byEdge.size(), 4u) << "one plate per outline edge";
  }
}

TEST(RoofSolverTest, GableEndsGiveNoPlate)
{
  // Edges 2 and 4 are the short sides. At 90 degrees they rise as vertical gables, which leaves
  // the two long slopes to meet at 3 * tan(35) = 2.10.
  std::vector<RoofPitch> pitches = {{1, 35, 0}, {2, 90, 0}, {3, 35, 0}, {4, 90, 0}};
  CollectingSink sink;
  ASSERT_TRUE(kvnRoofSolver::computeRoofPlates(outline({{0, 0}, {10, 0}, {10, 6}, {0, 6}}), pitches, sink,
                                               RoofSolverParameters()));
  EXPECT_EQ(sink.ofKind(2).size(), 2u);
  EXPECT_NEAR(sink.topOfRoof(), 3 * std::tan(35 * kDeg), 1e-6);
}

TEST(RoofSolverTest, SecondSlopeSplitsTheEdgesPlate)
{
  std::vector<RoofPitch> pitches = allEdges(4, 45);
  // A second entry for the same edge changes its slope from the given height: edge 1 climbs at 45
  // degrees up to height 1 and at 20 degrees above it, hence two plates.
  pitches.push_back(RoofPitch{1, 20, 1.0});
  CollectingSink sink;
  ASSERT_TRUE(kvnRoofSolver::computeRoofPlates(outline({{0, 0}, {10, 0}, {10, 6}, {0, 6}}), pitches, sink,
                                               RoofSolverParameters()));
  int ofEdge1 = 0;
  for (const Plate& p : sink.ofKind(2))
    ofEdge1 += p.edge == 1 ? 1 : 0;
  EXPECT_EQ(ofEdge1, 2);
}

TEST(RoofSolverTest, RefusedInputs)
{
  CollectingSink sink;
  EXPECT_FALSE(kvnRoofSolver::computeRoofPlates(outline({{0, 0}, {10, 0}, {5, 5}}), allEdges(3, 30), sink,
                                                RoofSolverParameters()))
    << "a triangle";
  std::vector<RoofPitch> tooMany;
  for (int i = 0; i < 3001; ++i)
    tooMany.push_back(RoofPitch{1, 30, double(i)});
  EXPECT_FALSE(kvnRoofSolver::computeRoofPlates(outline({{0, 0}, {10, 0}, {10, 6}, {0, 6}}), tooMany, sink,
                                                RoofSolverParameters()))
    << "a pitch list beyond the table";
  // Both refusals must come before any plate is handed out, because the two calls share this sink.
  EXPECT_TRUE(sink.plates.empty());
}

// A point placed on a straight edge: with one profile on both sides it goes;
// with two profiles the roof cannot rise there and says so.
TEST(RoofSolverTest, CollinearOutlinePoints)
{
  const std::vector<LoopRecord> five = outline({{0, 0}, {5, 0}, {10, 0}, {10, 6}, {0, 6}});
  CollectingSink same;
  ASSERT_TRUE(kvnRoofSolver::computeRoofPlates(five, allEdges(5, 30), same, RoofSolverParameters()));
  // Edges 1 and 2 lie on one line with equal pitches and merge, so five edges give four plates.
  EXPECT_EQ(same.ofKind(2).size(), 4u);
  EXPECT_NEAR(same.topOfRoof(), 3 * std::tan(30 * kDeg), 1e-6);
  std::vector<RoofPitch> mixed = allEdges(5, 30);
  // Entry 1 belongs to edge 2, the half from (5, 0) to (10, 0); its neighbour on the same line
  // stays at 30 degrees.
  mixed[1].angle = 50;
  CollectingSink differ;
  EXPECT_FALSE(kvnRoofSolver::computeRoofPlates(five, mixed, differ, RoofSolverParameters()));
}

TEST(RoofSolverTest, HeightCapComesFromTheParameters)
{
  RoofSolverParameters low;
  // The ridge would be at 1.732, above this cap, and the whole computation is refused rather than
  // the roof cut off at the cap.
  low.maxHeight = 1.0;
  CollectingSink sink;
  EXPECT_FALSE(kvnRoofSolver::computeRoofPlates(outline({{0, 0}, {10, 0}, {10, 6}, {0, 6}}), allEdges(4, 30), sink,
                                                low))
    << "the ridge lies above the cap";
  RoofSolverParameters high;
  // A rectangle a thousand times larger has its ridge at 1732.05, which this cap leaves room for.
  high.maxHeight = 999000.0;
  CollectingSink mm;
  EXPECT_TRUE(kvnRoofSolver::computeRoofPlates(outline({{0, 0}, {10000, 0}, {10000, 6000}, {0, 6000}}),
                                               allEdges(4, 30), mm, high));
  EXPECT_NEAR(mm.topOfRoof(), 3000 * std::tan(30 * kDeg), 1e-3);
}

// An L: the wavefront loses an edge on the way and the inner corner's edges
// meet the outer ones; every edge still gets its plate.
TEST(RoofSolverTest, LShapedOutline)
{
  CollectingSink sink;
  ASSERT_TRUE(kvnRoofSolver::computeRoofPlates(outline({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}),
                                               allEdges(6, 30), sink, RoofSolverParameters()));
  std::map<int, int> byEdge;
  for (const Plate& p : sink.ofKind(2))
    ++byEdge[p.edge];
  EXPECT_EQ(byEdge.size(), 6u);
  // Both arms of the L are 4 wide, so the slopes meet 2 in from the eaves, at 2 * tan(30) = 1.155.
  EXPECT_NEAR(sink.topOfRoof(), 2 * std::tan(30 * kDeg), 1e-6);
}

// Edge numbers are 16 bits wide: an outline of 260 edges keeps them apart.
TEST(RoofSolverTest, OutlinesBeyond255EdgesKeepTheirNumbers)
{
  std::vector<LoopRecord> ring;
  const int n = 260;
  for (int i = 0; i < n; ++i)
  {
    LoopRecord r;
    r.point = OdGePoint3d(10 * std::cos(2 * M_PI * i / n), 10 * std::sin(2 * M_PI * i / n), 0);
    ring.push_back(r);
  }
  ring.push_back(ring.front());
  CollectingSink sink;
  ASSERT_TRUE(kvnRoofSolver::computeRoofPlates(ring, allEdges(n, 30), sink, RoofSolverParameters()));
  int maxEdge = 0;
  for (const Plate& p : sink.ofKind(2))
    maxEdge = std::max(maxEdge, p.edge);
  // Held in 8 bits, edge 256 would come back as 0 and edge 260 as 4, so no number above 255 could
  // appear here.
  EXPECT_GT(maxEdge, 255);
  EXPECT_EQ(sink.ofKind(2).size(), size_t(n));
}

// The same roof in metres and in millimetres: the outline, the heights and the
// thickness a thousand times larger, the unit told; the same plates, scaled
// (solved at millimetre size the ring loses plates to the metre tolerances).
TEST(RoofSolverTest, AMillimetreOutlineGivesTheMetrePlatesScaled)
{
  std::vector<LoopRecord> ring;
  const int n = 64;
  for (int i = 0; i < n; ++i)
  {
    LoopRecord r;
    r.label0 = r.label2 = 1;
    r.label1 = 1;
    const double a = 2 * M_PI * i / n;
    // The ring is an ellipse with half axes of 20 and 6, so its edges differ in length and
    // direction.
    r.point = OdGePoint3d(20 * std::cos(a), 6 * std::sin(a), 0);
    ring.push_back(r);
  }
  ring.push_back(ring.front());
  std::vector<RoofPitch> ringPitches = allEdges(n, 30);
  ringPitches.push_back(RoofPitch{3, 15, 0.5});
  std::vector<RoofPitch> ellPitches = allEdges(6, 40);
  ellPitches.push_back(RoofPitch{1, 20, 1.0});
  const struct
  {
    const char* name;
    std::vector<LoopRecord> outline;
    std::vector<RoofPitch> pitches;
  } cases[] = {
    {"rounded ring with a second slope", ring, ringPitches},
    {"L with a second slope", outline({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}), ellPitches},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    CollectingSink metres;
    ASSERT_TRUE(kvnRoofSolver::computeRoofPlates(c.outline, c.pitches, metres, RoofSolverParameters()));
    std::vector<LoopRecord> large = c.outline;
    for (LoopRecord& r : large)
      r.point.set(r.point.x * 1000, r.point.y * 1000, r.point.z * 1000);
    std::vector<RoofPitch> pitches = c.pitches;
    // Start heights are lengths and scale with the outline; the angles stay as they are.
    for (RoofPitch& p : pitches)
      p.startHeight *= 1000;
    RoofSolverParameters inMillimetres;
    // The unit alone is not enough: thickness and height cap are also lengths in the caller's unit
    // and must grow by the same factor.
    inMillimetres.lengthUnit = 1000.0;
    inMillimetres.thickness *= 1000;
    inMillimetres.maxHeight *= 1000;
    CollectingSink millimetres;
    ASSERT_TRUE(kvnRoofSolver::computeRoofPlates(large, pitches, millimetres, inMillimetres));
    ASSERT_EQ(millimetres.plates.size(), metres.plates.size());
    // Plates and records are compared index by index, so the order of output must agree between
    // the two runs as well. The checks on sizes are assertions because they guard this indexing.
    for (size_t i = 0; i < metres.plates.size(); ++i)
    {
      const Plate& m = metres.plates[i];
      const Plate& mm = millimetres.plates[i];
      EXPECT_EQ(mm.edge, m.edge);
      EXPECT_EQ(mm.kind, m.kind);
      ASSERT_EQ(mm.records.size(), m.records.size());
      // The limit is in millimetres, so the two solutions may differ by no more than 1e-9 of a
      // metre.
      for (size_t k = 0; k < m.records.size(); ++k)
        EXPECT_LE(mm.records[k].point.distanceTo(m.records[k].point * 1000.0), 1e-6);
    }
  }
}
