// The object snap manager over a real view of the platform: 400 x 400 pixels
// over 100 x 100 units (4 pixels a unit, y up), an aperture of 10 pixels.
#include "kvnGripTestFixture.h"

#include "OSnapManager.h"

#include "OdDbBlockReference.h"
#include "OdDbEllipse.h"
#include "OdDbLinetypeTableRecord.h"
#include "OdDbBlockTable.h"
#include "OdDbText.h"
#include "OdEdPointTrackerWithSnapInfo.h"
#include "OdGiRecorder.h"
#include "OdGsViewImpl.h"
#include "SimplifiedViewportInfo.h"
#include "kvnFakeConsole.h"
#include "kvnRecordingAppProps.h"
#include "kvnTestApplication.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <string>

namespace {

// Replaces the source of the active modes by a plain mask. The default sets the low sixteen bits;
// a test narrows the mask to one mode to prove that this mode, and no better ranked one, gave the
// point.
class TestSnapManager : public OSnapManager
{
public:
  unsigned modes = 0xFFFF;
  unsigned snapModes() override { return modes; }
};

unsigned bit(int mode) { return OdBaseSnapManager::snapModeBit(mode); }

// Wants its modes in its order for every entity but the refused one.
class SnapInfoTracker : public OdStaticRxObject<OdEdPointTrackerWithSnapInfo>
{
public:
  // Null until a test sets it, so that no entity of the drawing is refused by default.
  OdDbObjectId refused;
  std::vector<int> wanted;
  int targetTests = 0;
  // The interface makes this method const, hence the cast for the counter. The count tells a test
  // how many entities the selection offered before it stopped.
  bool isTargetEntity(const OdDbEntity* pEnt) const override
  {
    ++const_cast<SnapInfoTracker*>(this)->targetTests;
    return pEnt->objectId() != refused;
  }
  // Appends in the order of wanted, duplicates included; the order of the points in the manager's
  // buffer follows from it.
  void getSnapModes(const OdDbEntity*, OdArray<int>& modes) override
  {
    for (int m : wanted)
      modes.append(m);
  }
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}
  void setValue(const OdGePoint3d&) override {}
};

} // namespace

// Adds a snap manager with a known aperture to the drawing fixture. A test fills the drawing, runs
// a query through snapAt() and then reads the manager's state. The manager remembers its last snap
// between queries, so table-driven tests replace m_snap for each case.
class SnapTest : public GripTest
{
protected:
  void SetUp() override
  {
    GripTest::SetUp();
    m_runtime->services().setAPERTURE(10);
    m_pIntersections = odrxDynamicLinker()->loadModule(OD_T("ExEntityIntersection"), false);
    m_snap.reset(new OdStaticRxObject<TestSnapManager>());
  }
  void TearDown() override
  {
    // The manager erases its help lines from the drawing when it is destroyed, so it has to go
    // before the base class releases the database and the view.
    m_snap.reset();
    m_pIntersections.release();
    odrxDynamicLinker()->unloadModule(OD_T("ExEntityIntersection"));
    GripTest::TearDown();
  }
  TestSnapManager& snap() { return *m_snap; }
  // Runs a query at the world point; answers the point it leaves.
  OdGePoint3d snapAt(double x, double y, const OdGePoint3d* last = nullptr, bool* changed = nullptr)
  {
    // The view is brought up to date first, so that entities added or changed since the last query
    // take part in this one.
    view()->update();
    OdGePoint3d p(x, y, 0);
    bool tracking = false, cancel = false;
    // The query moves p in place when it snaps and leaves it alone otherwise. Its return value
    // tells whether the snap changed, not whether there is one.
    const bool c = snap().snap(view(), p, last, &tracking, &cancel);
    if (changed)
      *changed = c;
    return p;
  }
  OdDbObjectId circle(const OdGePoint3d& c, double r, OdDbObjectId block = OdDbObjectId())
  {
    OdDbCirclePtr p = OdDbCircle::createObject();
    p->setCenter(c);
    p->setRadius(r);
    return appendTo(p, block);
  }
  OdDbObjectId appendTo(OdDbEntity* pEnt, OdDbObjectId block)
  {
    // A null block id stands for model space, which lets the helpers with an optional block
    // parameter serve both places.
    if (block.isNull())
      return append(pEnt);
    OdDbBlockTableRecordPtr b = block.safeOpenObject(OdDb::kForWrite);
    return b->appendOdDbEntity(pEnt);
  }
  OdDbObjectId lineIn(OdDbObjectId block, const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(a);
    p->setEndPoint(b);
    return appendTo(p, block);
  }
  OdDbObjectId text(const OdGePoint3d& at)
  {
    OdDbTextPtr p = OdDbText::createObject();
    p->setPosition(at);
    p->setTextString(OD_T("T"));
    return append(p);
  }
  OdDbObjectId block(const char* name)
  {
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(OdString(name));
    return pTable->add(pBlock);
  }
  // The rotation is in radians. The parameter "into" nests the reference in another block, or in
  // the same one for a block that contains itself.
  OdDbObjectId reference(OdDbObjectId blockId, const OdGePoint3d& at, double rotation = 0.0,
                         OdDbObjectId into = OdDbObjectId())
  {
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    pRef->setBlockTableRecord(blockId);
    pRef->setPosition(at);
    pRef->setRotation(rotation);
    return appendTo(pRef, into);
  }
  // The tolerance is in drawing units, far below the quarter unit that one pixel covers.
  static bool near(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) < 1e-6; }

  std::unique_ptr<OdStaticRxObject<TestSnapManager>> m_snap;
  OdRxModulePtr m_pIntersections;
};

// Candidates offered one after another at pixel offsets from the pick point:
// priority before distance, ties, a candidate on the cursor, the radius bound
// and modes outside the priority table.
TEST_F(SnapTest, CandidatesRankByPriorityThenDistance)
{
  struct Offer
  {
    int mode;
    double dx;  // pixels right of the pick point
    double dy;
  };
  struct Case
  {
    const char* name;
    std::vector<Offer> offers;
    // Modes 1, 2 and 12 act as tabled here; 14, 15 and 20 are outside the priority table.
    int mode;    // the mode that stays (0: none)
    int winner;  // the offer that stays
  };
  // Priority is compared first, so End at 9 pixels beats Mid at 2, and mode 12 at 8 pixels beats
  // mode 14 at 1 whichever comes first. Within one priority only a strictly nearer candidate wins:
  // the offers (5, 0) and (0, 5) tie and the first stays. The radius is exclusive, 10 being
  // refused and 9.9 taken. A candidate at distance 0 does not hold its place against a later one
  // at 6 pixels.
  const std::vector<Case> cases = {
    {"End far beats Mid near", {{2, 2, 0}, {1, 9, 0}}, 1, 1},
    {"first of equal distances stays", {{1, 5, 0}, {1, 0, 5}}, 1, 0},
    {"nearer of one priority wins", {{1, 8, 0}, {1, 0, 3}}, 1, 1},
    {"a candidate on the cursor is replaced", {{1, 0, 0}, {1, 6, 0}}, 1, 1},
    {"at the radius is not taken", {{1, 10, 0}}, 0, -1},
    {"just inside the radius is taken", {{1, 9.9, 0}}, 1, 0},
    {"untabled loses to a tabled mode", {{1, 8, 0}, {14, 1, 0}}, 1, 0},
    {"untabled beats no snap", {{20, 6, 0}}, 20, 0},
    {"untabled against untabled by distance", {{14, 6, 0}, {15, 3, 0}}, 15, 1},
    {"tabled beats untabled", {{14, 1, 0}, {12, 8, 0}}, 12, 1},
  };
  for (const Case& c : cases)
  {
    // A snap left by the previous case would compete with the new offers.
    m_snap.reset(new OdStaticRxObject<TestSnapManager>());
    snapAt(50, 50);  // empty: no candidate, binds the view
    ASSERT_EQ(snap().snapMode(), 0) << c.name;
    const OdGePoint3d pick(50, 50, 0);
    std::vector<OdGePoint3d> points;
    for (const Offer& o : c.offers)
    {
      // Offsets are given in pixels and divided by 4 to get units: 9 pixels right of the pick
      // point is x = 52.25.
      points.emplace_back(50 + o.dx / 4, 50 + o.dy / 4, 0);
      snap().addSnapPointAt(o.mode, points.back(), &pick, view());
    }
    EXPECT_EQ(snap().snapMode(), c.mode) << c.name;
    // Where nothing is to stay, winner is -1 and must not be used as an index.
    if (c.winner >= 0)
    {
      EXPECT_TRUE(near(snap().snapPoint(), points[size_t(c.winner)])) << c.name;
    }
  }
}

TEST_F(SnapTest, SnappedPointIsReportedOnlyForAModeBelowOneHundred)
{
  snapAt(50, 50);
  const OdGePoint3d pick(50, 50, 0);
  int mode = -1;
  OdGePoint3d p(0, 0, 0);
  EXPECT_FALSE(snap().getSnappedPoint(mode, p));  // no snap
  // Mode 100 is accepted as a snap at 2 pixels, yet it is held back from callers asking for a
  // snapped point.
  snap().addSnapPointAt(100, OdGePoint3d(50.5, 50, 0), &pick, view());
  EXPECT_EQ(snap().snapMode(), 100);
  EXPECT_FALSE(snap().getSnappedPoint(mode, p));
  // The End point lies at 4 pixels, twice as far as the candidate of mode 100, and still takes its
  // place.
  snap().addSnapPointAt(1, OdGePoint3d(51, 50, 0), &pick, view());
  // The call fills mode and p. Passing the same p again then compares the snap with itself, which
  // is why the next call answers false.
  ASSERT_TRUE(snap().getSnappedPoint(mode, p));
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(near(p, OdGePoint3d(51, 50, 0)));
  // The very point is no news.
  EXPECT_FALSE(snap().getSnappedPoint(mode, p));
}

// Queries over entities: the cursor jumps to the best point of the aperture.
TEST_F(SnapTest, QueryTakesTheBestPointOfTheEntitiesUnderTheAperture)
{
  // The midpoint of this line is x = 45.5, which the expected points below rely on.
  line(OdGePoint3d(40, 50, 0), OdGePoint3d(51, 50, 0));
  circle(OdGePoint3d(20, 20, 0), 1);
  const OdGePoint3d last(45, 30, 0);
  struct Case
  {
    double x, y;
    const OdGePoint3d* last;
    int mode;
    OdGePoint3d point;
  };
  // At (43, 50.5) the near end is 12 pixels away and the midpoint about 10.2, both outside the
  // aperture, so Near is what remains. With the last point (45, 30) the foot of the perpendicular
  // is (45, 50), about 8.2 pixels away, and it outranks Near.
  const Case cases[] = {
    {51.5, 50.5, nullptr, 1, OdGePoint3d(51, 50, 0)},  // End
    {45.5, 50.5, nullptr, 2, OdGePoint3d(45.5, 50, 0)},  // Mid at 45.5
    {43, 50.5, nullptr, 10, OdGePoint3d(43, 50, 0)},  // Near without a last point
    {43, 50.5, &last, 8, OdGePoint3d(45, 50, 0)},     // Perp from the last point
    {20.2, 20, nullptr, 3, OdGePoint3d(20, 20, 0)},   // Cen
    {70, 70, nullptr, 0, OdGePoint3d(70, 70, 0)},     // nothing: the point stays
  };
  for (const Case& c : cases)
  {
    m_snap.reset(new OdStaticRxObject<TestSnapManager>());
    const OdGePoint3d p = snapAt(c.x, c.y, c.last);
    EXPECT_EQ(snap().snapMode(), c.mode) << c.x << "," << c.y;
    EXPECT_TRUE(near(p, c.point)) << c.x << "," << c.y << ": " << p.x << "," << p.y;
    // A query ends with the radius at the aperture, whether it found a point or not.
    EXPECT_EQ(snap().hitRadius(), 10.0);
  }
}

// With the cursor on a curve, centre, quadrant, perpendicular and tangent
// snap to their points though these lie beyond the aperture (10 pixels,
// 2.5 units), and beat the nearest point.
TEST_F(SnapTest, ModesAwayFromTheCursorSnapWhileItIsOnTheCurve)
{
  line(OdGePoint3d(10, 80, 0), OdGePoint3d(90, 80, 0));
  circle(OdGePoint3d(20, 20, 0), 5);
  const OdGePoint3d aboveLine(30, 60, 0), belowCircle(20, 0, 0);
  // The tangent points seen from (20, 0), 20 units below the centre, have the cosine r/d = 5/20 =
  // 0.25 at the centre. They lie 5 * 0.25 = 1.25 below it, at y = 18.75, and about 4.84 to either
  // side.
  const double tx = 5 * std::sqrt(1 - 0.25 * 0.25), ty = 20 - 5 * 0.25;  // tangents from (20,0)
  const double deg = 3.14159265358979323846 / 180;
  // Each cursor lies on or next to its curve but more than 10 pixels from the expected point. The
  // foot (30, 80) is 40 pixels away and the centre about 20. At 40 degrees the quadrant at 0
  // degrees is closer than the one at 90, yet still about 14 pixels off. Of the two tangent points
  // the one on the cursor's side is expected.
  struct Case
  {
    const char* name;
    unsigned modes;
    OdGePoint3d cursor;
    const OdGePoint3d* last;
    int mode;
    OdGePoint3d point;
  } cases[] = {
    {"perpendicular", bit(OdDb::kOsModePerp), {40, 80.2, 0}, &aboveLine, OdDb::kOsModePerp, {30, 80, 0}},
    {"perpendicular before near", bit(OdDb::kOsModePerp) | bit(OdDb::kOsModeNear), {40, 80.2, 0}, &aboveLine,
     OdDb::kOsModePerp, {30, 80, 0}},
    {"centre", bit(OdDb::kOsModeCen), {25.1, 20, 0}, nullptr, OdDb::kOsModeCen, {20, 20, 0}},
    {"quadrant", bit(OdDb::kOsModeQuad), {20 + 5 * std::cos(40 * deg), 20 + 5 * std::sin(40 * deg), 0}, nullptr,
     OdDb::kOsModeQuad, {25, 20, 0}},
    {"tangent", bit(OdDb::kOsModeTan), {20 + 5 * std::cos(20 * deg), 20 + 5 * std::sin(20 * deg), 0}, &belowCircle,
     OdDb::kOsModeTan, {20 + tx, ty, 0}},
    {"tangent on the other side", bit(OdDb::kOsModeTan),
     {20 - 5 * std::cos(20 * deg), 20 + 5 * std::sin(20 * deg), 0}, &belowCircle, OdDb::kOsModeTan, {20 - tx, ty, 0}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_snap.reset(new OdStaticRxObject<TestSnapManager>());
    // With the mask narrowed, a point of another mode cannot hide a failure of the one under test.
    snap().modes = c.modes;
    const OdGePoint3d p = snapAt(c.cursor.x, c.cursor.y, c.last);
    EXPECT_EQ(snap().snapMode(), c.mode);
    EXPECT_TRUE(near(p, c.point)) << p.x << "," << p.y;
  }
}

// The cursor moves from about 5.7 to about 2.8 pixels from the end (51, 50). The point found is
// the same, so the second query reports no change although it still snaps.
TEST_F(SnapTest, PreviousSnapHoldsWhileTheCursorComesCloser)
{
  line(OdGePoint3d(40, 50, 0), OdGePoint3d(51, 50, 0));
  bool changed = false;
  snapAt(52, 51, nullptr, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(snap().snapMode(), 1);
  snapAt(51.5, 50.5, nullptr, &changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(snap().snapMode(), 1);
  // Away from every point: the snap goes.
  const OdGePoint3d p = snapAt(80, 80, nullptr, &changed);
  // Losing the snap resets the mode to 0 and leaves the cursor point as it was given.
  EXPECT_EQ(snap().snapMode(), 0);
  EXPECT_TRUE(near(p, OdGePoint3d(80, 80, 0)));
}

TEST_F(SnapTest, CancelledOrDegenerateQueriesSnapNothing)
{
  line(OdGePoint3d(40, 50, 0), OdGePoint3d(51, 50, 0));
  view()->update();
  // The end is 0.8 pixels away, so without the cancel flag this query would snap.
  OdGePoint3d p(51.2, 50, 0);
  bool tracking = true, cancel = true;
  snap().snap(view(), p, nullptr, &tracking, &cancel);
  EXPECT_EQ(snap().snapMode(), 0);
  // Tracking went in as true: a cancelled query still resets it.
  EXPECT_FALSE(tracking);
  EXPECT_TRUE(near(p, OdGePoint3d(51.2, 50, 0)));

  // Device x of exactly 0 ends the query.
  cancel = false;
  p = OdGePoint3d(0, 50, 0);
  EXPECT_FALSE(snap().snap(view(), p, nullptr, &tracking, &cancel));
  // Beyond the 32-bit device range the platform's error reaches the caller.
  p = OdGePoint3d(1e12, 50, 0);
  // The error is passed on and not turned into "no snap", so callers have to be ready for it.
  EXPECT_THROW(snap().snap(view(), p, nullptr, &tracking, &cancel), OdError);
}

// The working selection is not snapped to; entities of blocks are met once.
TEST_F(SnapTest, SelectionSkipsTheWorkingSelectionAndStopsAtItsCaps)
{
  const OdDbObjectId l = line(OdGePoint3d(40, 50, 0), OdGePoint3d(51, 50, 0));
  kvnFakeConsole console;
  console.selection = OdDbSelectionSet::createObject(m_pDb);
  console.selection->append(l);
  IkvnServices* app = IkvnServices::instance();
  // The registry is given the address of a local object, so the service is unregistered again
  // before the test ends.
  ASSERT_TRUE(app->registerService("kvn.IConsole", &console));
  snapAt(51.2, 50);
  EXPECT_EQ(snap().snapMode(), 0);
  // The same query at the same place snaps as soon as the line leaves the selection, which shows
  // that the selection alone had kept it out.
  console.selection->remove(l);
  snapAt(51.2, 50);
  EXPECT_EQ(snap().snapMode(), 1);
  app->unregisterService("kvn.IConsole", &console);

  // At most 100 curves are gathered.
  for (int i = 0; i < 120; ++i)
    line(OdGePoint3d(30, 30 + i * 0.001, 0), OdGePoint3d(70, 31 + i * 0.001, 0));
  // At x = 50 the 120 lines run from y = 30.5 to 30.619, within half a pixel of the cursor. All of
  // them are under the aperture, so it is the cap that leaves 100.
  snap().modes = bit(OdDb::kOsModeNear);
  snapAt(50, 30.5);
  EXPECT_EQ(snap().candidateCurves().size(), 100u);
}

TEST_F(SnapTest, ReferencesOfABlockGiveTheirEntitiesInWorldCoordinates)
{
  // The block's line ends at (10, 0). The plain reference puts that end at (30, 20); the one
  // turned by 90 degrees puts it at (60, 70).
  const OdDbObjectId b = block("B");
  lineIn(b, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  reference(b, OdGePoint3d(20, 20, 0));
  reference(b, OdGePoint3d(60, 60, 0), M_PI / 2);
  struct Case
  {
    double x, y;
    OdGePoint3d point;
  };
  const Case cases[] = {
    {30.3, 20.2, OdGePoint3d(30, 20, 0)},  // the end of the plain reference
    {60.2, 70.3, OdGePoint3d(60, 70, 0)},  // the end of the turned one
  };
  for (const Case& c : cases)
  {
    m_snap.reset(new OdStaticRxObject<TestSnapManager>());
    const OdGePoint3d p = snapAt(c.x, c.y);
    EXPECT_EQ(snap().snapMode(), 1);
    EXPECT_TRUE(near(p, c.point)) << p.x << "," << p.y;
    ASSERT_EQ(snap().candidateCurves().size(), 1u);
    // A candidate keeps the curve in block coordinates together with the transform to world
    // coordinates, so the block's own end point must map onto the snapped point.
    const OdGePoint3d w = snap().candidateCurves()[0].transform * OdGePoint3d(10, 0, 0);
    EXPECT_TRUE(near(w, c.point));
  }
}

TEST_F(SnapTest, SimplifiedViewportGivesItsModelTransform)
{
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  // A query over an empty spot gives the manager its view and leaves no candidates behind.
  snapAt(80, 80);
  OdGeMatrix3d shift;
  shift.setToTranslation(OdGeVector3d(5, 7, 0));
  OdStaticRxObject<SimplifiedViewportInfo> vp;
  vp.setModelTransform(shift);
  EXPECT_TRUE(vp.modelTransform() == shift);
  OdGiTopPathNode node(l);
  // The selection callback is called directly with a viewport that has a transform of its own. The
  // candidate must take over that transform, and the selection is told to go on.
  EXPECT_EQ(snap().selected(node, vp), OdUInt32(OdGsSelectionReactor::kContinue));
  ASSERT_EQ(snap().candidateCurves().size(), 1u);
  EXPECT_TRUE(snap().candidateCurves()[0].transform == shift);
}

// A tracker with snap information: its target test, its modes in its order,
// its fields; the radius widened for each entity only.
TEST_F(SnapTest, SnapInfoTrackerChoosesEntitiesAndModes)
{
  // The two lines cross at (50, 50), close to the cursor, so both are offered to the tracker and
  // the refused one must give no points.
  const OdDbObjectId a = line(OdGePoint3d(40, 50, 0), OdGePoint3d(60, 50, 0));
  const OdDbObjectId b = line(OdGePoint3d(50, 40, 0), OdGePoint3d(50, 60, 0));
  SnapInfoTracker tracker;
  tracker.refused = b;
  tracker.wanted = {OdDb::kOsModeMid, OdDb::kOsModeEnd};
  snap().setTracker(&tracker);
  const OdGePoint3d p = snapAt(48, 50.5);
  // One test for each line: the refused one is asked about too.
  EXPECT_EQ(tracker.targetTests, 2);
  // Far beyond the aperture the End point of the wide radius wins.
  EXPECT_EQ(snap().snapMode(), 1);
  // The end (40, 50) is about 32 pixels from the cursor and the midpoint about 8. Both are within
  // the widened radius, where End outranks Mid although the tracker named Mid first.
  EXPECT_TRUE(near(p, OdGePoint3d(40, 50, 0)));
  EXPECT_TRUE(tracker.m_SnapContext.bValid);
  EXPECT_EQ(tracker.m_SnapContext.mode, 1);
  EXPECT_EQ(tracker.m_SnapContext.entId, a);
  EXPECT_TRUE(near(tracker.m_SnapContext.point, OdGePoint3d(40, 50, 0)));
  // The widening must not outlast the entity, or the next query would gather from too wide an
  // area.
  EXPECT_EQ(snap().hitRadius(), 10.0);
  // The points stay in the buffer in the tracker's order.
  ASSERT_EQ(snap().pointBuffer().size(), 3u);
  EXPECT_TRUE(near(snap().pointBuffer()[0], OdGePoint3d(50, 50, 0)));
  EXPECT_TRUE(near(snap().pointBuffer()[1], OdGePoint3d(40, 50, 0)));

  // More than 50 points stop the selection.
  for (int i = 0; i < 40; ++i)
    line(OdGePoint3d(20, 20 + i * 0.01, 0), OdGePoint3d(30, 20 + i * 0.01, 0));
  // Each line now gives its two ends. After 25 lines there are 50 points, which is not yet more
  // than 50, so a 26th line is tested and the buffer ends at 52.
  tracker.wanted = {OdDb::kOsModeEnd};
  tracker.targetTests = 0;
  snapAt(25, 20.2);
  EXPECT_EQ(tracker.targetTests, 26);
  EXPECT_EQ(snap().pointBuffer().size(), 52u);
  // The tracker is local to the test and the manager lives on until TearDown(), so it must let go
  // of the pointer here.
  snap().setTracker(nullptr);
}

// Intersections: plain curves, extended ones, curves of two references with
// different transforms and curves handed in, each with its own transform.
TEST_F(SnapTest, IntersectionsAreFoundInWorldCoordinates)
{
  // A case draws its scene, queries at the cursor and expects one intersection. With "extra" set,
  // a further line is handed to the query without being in the drawing.
  struct Case
  {
    const char* name;
    std::function<void()> scene;
    OdGePoint3d cursor;
    OdGePoint3d point;
    bool extra;
  };
  const OdDbObjectId b = block("B");
  lineIn(b, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  // The first two lines are y = x and x + y = 100. The second scene's line stops at x = 43; the
  // circle crosses y = 50 at 50 - sqrt(100 - 64) = 44, so the hit exists only on the extension.
  // The references cover x from 45 to 55 on y = 50 and y from 45 to 55 on x = 50. Intersecting
  // them in block coordinates would compare the same line with itself.
  const std::vector<Case> cases = {
    {"two lines",
     [&] {
       line(OdGePoint3d(40, 40, 0), OdGePoint3d(70, 70, 0));
       line(OdGePoint3d(30, 70, 0), OdGePoint3d(60, 40, 0));
     },
     OdGePoint3d(50.5, 50, 0), OdGePoint3d(50, 50, 0), false},
    {"a line and a circle, the line extended",
     [&] {
       line(OdGePoint3d(30, 50, 0), OdGePoint3d(43, 50, 0));
       circle(OdGePoint3d(50, 58, 0), 10);
     },
     OdGePoint3d(44.3, 50.3, 0), OdGePoint3d(44, 50, 0), false},
    {"two references turned differently",
     [&] {
       reference(b, OdGePoint3d(45, 50, 0));
       reference(b, OdGePoint3d(50, 45, 0), M_PI / 2);
     },
     OdGePoint3d(50.5, 50.5, 0), OdGePoint3d(50, 50, 0), false},
    {"a referenced curve and one handed in",
     [&] { reference(b, OdGePoint3d(45, 50, 0)); }, OdGePoint3d(50.5, 50.5, 0), OdGePoint3d(50, 50, 0), true},
  };
  for (const Case& c : cases)
  {
    {
      // Scenes of earlier cases are erased, or their curves would add pairs to the count. The
      // inner scope lets go of the record before scene() opens it for writing again.
      OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
        it->entity(OdDb::kForWrite)->erase();
    }
    c.scene();
    m_snap.reset(new OdStaticRxObject<TestSnapManager>());
    snap().modes = bit(OdDb::kOsModeIntersec);
    std::vector<OdDbEntityPtr> extra;
    if (c.extra)
    {
      // This line only reaches y = 1, so it has to be extended to meet the reference at (50, 50).
      OdDbLinePtr l = OdDbLine::createObject();
      l->setStartPoint(OdGePoint3d(50, 0, 0));
      l->setEndPoint(OdGePoint3d(50, 1, 0));
      extra.push_back(l);
    }
    view()->update();
    OdGePoint3d p = c.cursor;
    bool tracking = false;
    snap().snapWithCurves(view(), p, nullptr, &tracking, extra);
    EXPECT_EQ(snap().snapMode(), OdDb::kOsModeIntersec) << c.name;
    EXPECT_TRUE(near(p, c.point)) << c.name << ": " << p.x << "," << p.y;
    // Two curves make one pair; a higher count would mean that a curve was gathered twice or
    // leftovers were met.
    EXPECT_EQ(snap().intersectionPairs(), 1) << c.name;
  }
}

namespace {
// A line whose intersections fail with the platform's error.
class ThrowingLine : public OdDbLine
{
protected:
  using OdDbLine::subIntersectWith;
  // Throws where the platform would normally return a result code. The using-declaration keeps the
  // base's other overloads visible, which this override would otherwise hide.
  OdResult subIntersectWith(const OdDbEntity*, OdDb::Intersect, OdGePoint3dArray&, OdGsMarker,
                            OdGsMarker) const override
  {
    throw OdError(eInvalidInput);
  }
};
} // namespace

// A curve whose intersection throws gives no points; the others still meet.
TEST_F(SnapTest, ACurveWhoseIntersectionThrowsGivesNothing)
{
  line(OdGePoint3d(40, 40, 0), OdGePoint3d(70, 70, 0));
  line(OdGePoint3d(30, 70, 0), OdGePoint3d(60, 40, 0));
  // The attach flag makes the smart pointer take over the reference that comes with new, without
  // adding a second one.
  OdSmartPtr<ThrowingLine> bad(new ThrowingLine, kOdRxObjAttach);
  bad->setStartPoint(OdGePoint3d(50, 0, 0));
  bad->setEndPoint(OdGePoint3d(50, 1, 0));
  snap().modes = bit(OdDb::kOsModeIntersec);
  view()->update();
  OdGePoint3d p(50.5, 50, 0);
  bool tracking = false;
  EXPECT_NO_THROW(snap().snapWithCurves(view(), p, nullptr, &tracking, {OdDbEntityPtr(bad.get())}));
  // Three curves make three pairs. Two of them involve the throwing line and give nothing; the
  // third still yields (50, 50), so an error ends its own pair and not the search.
  EXPECT_EQ(snap().intersectionPairs(), 3);
  EXPECT_EQ(snap().snapMode(), OdDb::kOsModeIntersec);
  EXPECT_TRUE(near(p, OdGePoint3d(50, 50, 0))) << p.x << "," << p.y;
}

// Tracking points: the window of eight, duplicates, the walk of the drawing.
TEST_F(SnapTest, TrackingPointsKeepAWindowOfEightWithoutDuplicates)
{
  TrackingPoints list;
  // Builds a record from its marker and path alone, the two things in which these records differ.
  auto rec = [](OdGsMarker marker, std::initializer_list<OdDbStub*> path) {
    TrackingPoint r;
    r.marker = marker;
    for (OdDbStub* s : path)
      r.path.append(OdDbObjectId(s));
    return r;
  };
  // The ids are made-up addresses that serve as distinct values. They may be compared but not
  // opened.
  OdDbStub* ids[3] = {reinterpret_cast<OdDbStub*>(0x10), reinterpret_cast<OdDbStub*>(0x20),
                      reinterpret_cast<OdDbStub*>(0x30)};
  EXPECT_TRUE(snap().addTrackingPoint(list, rec(0, {})));
  EXPECT_FALSE(snap().addTrackingPoint(list, rec(0, {})));  // two empty paths are equal
  EXPECT_TRUE(snap().addTrackingPoint(list, rec(1, {})));
  EXPECT_TRUE(snap().addTrackingPoint(list, rec(0, {ids[0]})));
  // Equality takes in the marker and the whole path in order: a longer path, or the same ids
  // reversed, makes a new point.
  EXPECT_TRUE(snap().addTrackingPoint(list, rec(0, {ids[0], ids[1]})));
  EXPECT_FALSE(snap().addTrackingPoint(list, rec(0, {ids[0], ids[1]})));
  EXPECT_TRUE(snap().addTrackingPoint(list, rec(0, {ids[1], ids[0]})));
  for (int m = 2; m < 5; ++m)
    EXPECT_TRUE(snap().addTrackingPoint(list, rec(m, {ids[2]})));
  // Two points with empty paths, three with ids 0 and 1, and three with id 2 fill the window
  // exactly, so the next one has to push out the first.
  ASSERT_EQ(list.size(), 8u);
  EXPECT_TRUE(snap().addTrackingPoint(list, rec(9, {ids[2]})));
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.front().marker, 1);  // the oldest went
  EXPECT_EQ(list.back().marker, 9);
}

TEST_F(SnapTest, QueriesRememberCentresMet)
{
  // The circles are 32 pixels apart and have a radius of 4 pixels, so each query below meets one
  // of them.
  for (int i = 0; i < 10; ++i)
    circle(OdGePoint3d(10 + i * 8, 50, 0), 1);
  for (int i = 0; i < 10; ++i)
  {
    bool tracking = false;
    view()->update();
    OdGePoint3d p(10 + i * 8 + 0.3, 50, 0);
    bool cancel = false;
    snap().snap(view(), p, nullptr, &tracking, &cancel);
    EXPECT_TRUE(tracking);
  }
  ASSERT_EQ(snap().centerPoints().size(), 8u);
  // Of the ten centres the first two, at x = 10 and 18, have dropped out of the window, which
  // leaves 26 in front.
  EXPECT_TRUE(near(snap().centerPoints().front().point, OdGePoint3d(26, 50, 0)));
  // Meeting the same circle again adds nothing.
  snapAt(82.3, 50);
  EXPECT_EQ(snap().centerPoints().size(), 8u);
  EXPECT_TRUE(near(snap().centerPoints().front().point, OdGePoint3d(26, 50, 0)));
}

TEST_F(SnapTest, InitialTrackingPointsWalkTheDrawingOnceAndStopAtSeven)
{
  // Seven of ten centres; texts give the insertion points.
  for (int i = 0; i < 10; ++i)
    circle(OdGePoint3d(i, 0, 0), 1);
  for (int i = 0; i < 3; ++i)
    text(OdGePoint3d(i, 5, 0));
  // The limit of the initial walk is seven, one below the window of eight that queries fill.
  EXPECT_TRUE(snap().initTrackingPoints(m_pDb));
  EXPECT_EQ(snap().centerPoints().size(), 7u);
  EXPECT_EQ(snap().insertionPoints().size(), 0u);  // the walk stopped before the texts
  // An object that is not a database is refused, but the points of the previous drawing are
  // cleared all the same.
  OdDbObjectPtr notDb = OdDbLine::createObject();
  EXPECT_FALSE(snap().initTrackingPoints(notDb));
  EXPECT_TRUE(snap().centerPoints().empty());
}

TEST_F(SnapTest, InitialTrackingPointsThroughBlocks)
{
  // A block that references itself, one without points referenced many
  // times, and one with a circle referenced twice.
  const OdDbObjectId self = block("SELF");
  circle(OdGePoint3d(1, 1, 0), 1, self);
  // Following this reference would place the circle again at (111, 11), then (211, 11), and so on
  // without end.
  reference(self, OdGePoint3d(100, 0, 0), 0, self);
  const OdDbObjectId empty = block("EMPTY");
  for (int i = 0; i < 5; ++i)
    lineIn(empty, OdGePoint3d(i, 0, 0), OdGePoint3d(i, 1, 0));
  const OdDbObjectId ring = block("RING");
  circle(OdGePoint3d(0, 0, 0), 1, ring);
  reference(empty, OdGePoint3d(0, 0, 0), 0, ring);  // nested, still empty
  reference(self, OdGePoint3d(10, 10, 0));
  // Twenty references that yield nothing come before the rings in model space; they must neither
  // use up the limit nor end the walk.
  for (int i = 0; i < 20; ++i)
    reference(empty, OdGePoint3d(i, 40, 0));
  reference(ring, OdGePoint3d(30, 30, 0));
  reference(ring, OdGePoint3d(60, 30, 0));
  text(OdGePoint3d(5, 5, 0));
  EXPECT_TRUE(snap().initTrackingPoints(m_pDb));
  // SELF contributes its centre (1, 1) once, placed by the reference at (10, 10). RING contributes
  // one centre for each of its two references.
  const OdGePoint3d expected[] = {OdGePoint3d(11, 11, 0), OdGePoint3d(30, 30, 0), OdGePoint3d(60, 30, 0)};
  ASSERT_EQ(snap().centerPoints().size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(near(snap().centerPoints()[size_t(i)].point, expected[i])) << i;
  ASSERT_EQ(snap().insertionPoints().size(), 1u);
  EXPECT_TRUE(near(snap().insertionPoints()[0].point, OdGePoint3d(5, 5, 0)));
}

// Blocks that each insert the next twice: each definition is walked once and
// its points placed by its references (16 levels place the text 2^16 times,
// 40 levels nest deeper than the walk goes).
TEST_F(SnapTest, InitialTrackingPointsWalkEachBlockOnce)
{
  for (const int levels : {16, 40})
  {
    SCOPED_TRACE(levels);
    // Both fans end up in the same block table, so the level count is part of the names to keep
    // them apart.
    const std::string name = "FAN" + std::to_string(levels) + "_";
    OdDbObjectId inner = block((name + "IN").c_str());
    OdDbTextPtr label = OdDbText::createObject();
    label->setPosition(OdGePoint3d(1, 2, 0));
    label->setTextString(OD_T("T"));
    appendTo(label, inner);
    // The body sees levels - 1 down to 0, so the last block made is the outermost.
    for (int level = levels; level-- > 0;)
    {
      const OdDbObjectId outer = block((name + std::to_string(level)).c_str());
      reference(inner, OdGePoint3d(0, 0, 0), 0, outer);
      // The second reference is shifted by 2^level. Every combination of references thus gives
      // another x, and no two placements of the text coincide.
      reference(inner, OdGePoint3d(std::ldexp(1.0, level), 0, 0), 0, outer);
      inner = outer;
    }
    const OdDbObjectId top = reference(inner, OdGePoint3d(0, 0, 0));
    ASSERT_TRUE(snap().initTrackingPoints(m_pDb));
    // The bound covers the fan's blocks, the innermost one with the text, and model space: 16 + 1
    // + 1 = 18. Walking by reference instead would take tens of thousands of visits.
    EXPECT_LE(snap().trackingBlockWalks(), levels + 2);
    EXPECT_TRUE(snap().centerPoints().empty());
    if (levels == 16)
    {
      // The limit of seven applies to placed points too, although the text was read from a single
      // definition.
      ASSERT_EQ(snap().insertionPoints().size(), 7u);
      EXPECT_TRUE(near(snap().insertionPoints()[0].point, OdGePoint3d(1, 2, 0)));
      // The second point comes from the innermost pair of references: 1 + 2^15 = 32769 for 16
      // levels.
      EXPECT_TRUE(near(snap().insertionPoints()[1].point, OdGePoint3d(1 + std::ldexp(1.0, levels - 1), 2, 0)));
    }
    else
      EXPECT_TRUE(snap().insertionPoints().empty());
    // Without this the next pass would find the first fan's points in model space as well.
    OdDbEntityPtr(top.safeOpenObject(OdDb::kForWrite))->erase();
  }
}

// Refreshing: each list follows its own entities (the insertion list may be
// longer than the centre list).
TEST_F(SnapTest, RefreshFollowsEachListsOwnEntities)
{
  const OdDbObjectId c0 = circle(OdGePoint3d(10, 10, 0), 1);
  const OdDbObjectId c1 = circle(OdGePoint3d(20, 10, 0), 1);
  const OdDbObjectId t0 = text(OdGePoint3d(0, 30, 0));
  const OdDbObjectId t1 = text(OdGePoint3d(5, 30, 0));
  const OdDbObjectId t2 = text(OdGePoint3d(9, 30, 0));
  ASSERT_TRUE(snap().initTrackingPoints(m_pDb));
  ASSERT_EQ(snap().centerPoints().size(), 2u);
  ASSERT_EQ(snap().insertionPoints().size(), 3u);
  // One centre and one text are moved, and another of each is erased. With two centres against
  // three texts, indexes of one list cannot be used for the other.
  OdDbCirclePtr(c1.safeOpenObject(OdDb::kForWrite))->setCenter(OdGePoint3d(25, 15, 0));
  OdDbEntityPtr(c0.safeOpenObject(OdDb::kForWrite))->erase();
  OdDbTextPtr(t2.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(9, 35, 0));
  OdDbEntityPtr(t0.safeOpenObject(OdDb::kForWrite))->erase();
  snap().refreshTrackingPoints();
  // Points of erased entities are dropped and the rest are read again from their entities, in
  // their old order.
  ASSERT_EQ(snap().centerPoints().size(), 1u);
  EXPECT_TRUE(near(snap().centerPoints()[0].point, OdGePoint3d(25, 15, 0)));
  ASSERT_EQ(snap().insertionPoints().size(), 2u);
  EXPECT_EQ(snap().insertionPoints()[0].path[0], t1);
  EXPECT_TRUE(near(snap().insertionPoints()[1].point, OdGePoint3d(9, 35, 0)));
}

// A point met inside blocks keeps the references that place it, so a
// refresh leaves it where the drawing shows it (a circle moved in its block
// moves with the references).
TEST_F(SnapTest, RefreshKeepsPointsOfBlocksWhereTheReferencesPlaceThem)
{
  const OdDbObjectId ring = block("RINGS");
  const OdDbObjectId c = circle(OdGePoint3d(1, 0, 0), 1, ring);
  const OdDbObjectId holder = block("HOLDER");
  const OdDbObjectId inner = reference(ring, OdGePoint3d(0, 5, 0), 0, holder);
  const OdDbObjectId outer = reference(holder, OdGePoint3d(30, 30, 0));
  ASSERT_TRUE(snap().initTrackingPoints(m_pDb));
  ASSERT_EQ(snap().centerPoints().size(), 1u);
  const OdDbObjectIdArray path = snap().centerPoints()[0].path;
  // The path runs from the innermost entity outward: the circle, the reference that holds its
  // block, then the reference in model space.
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0], c);
  EXPECT_EQ(path[1], inner);
  EXPECT_EQ(path[2], outer);
  snap().refreshTrackingPoints();
  ASSERT_EQ(snap().centerPoints().size(), 1u);
  // (1, 0) is moved by (0, 5) and then by (30, 30). Taking only the circle's own centre would
  // bring the point back to (1, 0).
  EXPECT_TRUE(near(snap().centerPoints()[0].point, OdGePoint3d(31, 35, 0)));
  OdDbCirclePtr(c.safeOpenObject(OdDb::kForWrite))->setCenter(OdGePoint3d(2, 1, 0));
  snap().refreshTrackingPoints();
  EXPECT_TRUE(near(snap().centerPoints()[0].point, OdGePoint3d(32, 36, 0)));
}

// The crosses of the tracking points are snapped to: a cross hit with marker
// i offers the centre record i and the insertion record i.
TEST_F(SnapTest, TrackingCrossesAreSnapTargets)
{
  // The curve is about 39 pixels from the cursor used below, so the centre can only be reached
  // through its cross.
  circle(OdGePoint3d(50, 50, 0), 10);
  const OdDbObjectId t = text(OdGePoint3d(51, 50.5, 0));
  ASSERT_TRUE(snap().initTrackingPoints(m_pDb));
  // With the text gone, only its cross is left to give the insertion point.
  OdDbEntityPtr(t.safeOpenObject(OdDb::kForWrite))->erase();
  // The manager is itself the drawable that shows the crosses. It has to be in the view for a
  // query to hit them, and it is taken out again before it is destroyed.
  ASSERT_TRUE(view()->add(&snap(), nullptr));
  struct Case
  {
    unsigned modes;
    int mode;
    OdGePoint3d point;
  };
  // Both crosses carry marker 0, since each list counts from 0. The active mode decides which list
  // the hit is looked up in.
  const Case cases[] = {
    {bit(OdDb::kOsModeCen), 3, OdGePoint3d(50, 50, 0)},
    {bit(OdDb::kOsModeIns), 7, OdGePoint3d(51, 50.5, 0)},
  };
  for (const Case& c : cases)
  {
    snap().modes = c.modes;
    const OdGePoint3d p = snapAt(50.3, 50.2);
    EXPECT_EQ(snap().snapMode(), c.mode);
    EXPECT_TRUE(near(p, c.point)) << p.x << "," << p.y;
    // The manager stays in the view and is not replaced between cases, so a query over an empty
    // spot clears the snap instead.
    snapAt(90, 90);
  }
  view()->erase(&snap());
}

// Markers as recorded primitives, in eye coordinates of the view.
TEST_F(SnapTest, MarkersDrawTheShapeOfTheirMode)
{
  kvnRecordingAppProps props;
  props.ints[QStringLiteral("Options/Display/SnapMarkerSize")] = 5;
  IkvnServices* app = IkvnServices::instance();
  ASSERT_TRUE(app->registerService("kvn.IAppProps", &props));
  OdGsViewImpl* impl = dynamic_cast<OdGsViewImpl*>(view());
  ASSERT_NE(impl, nullptr);
  // Recorded points are in world coordinates; this brings them back to the eye coordinates in
  // which the marker sizes are checked.
  const OdGeMatrix3d W = impl->viewport().getWorldToEyeTransform();
  const OdGePoint3d pick(50, 50, 0);
  snapAt(80, 80);
  struct Case
  {
    int mode;
    std::vector<std::pair<OdGiRecord::Kind, int>> shape;  // kind and point count of each primitive
  };
  const auto poly = OdGiRecord::kPolygon, line = OdGiRecord::kPolyline, circ = OdGiRecord::kCircle;
  // Most outlines come twice, because the shape is drawn a second time slightly larger to look
  // thicker. Circles are listed with 0 points, as their point count is not compared.
  const std::vector<Case> cases = {
    {1, {{poly, 4}, {poly, 4}}},
    {2, {{poly, 3}, {poly, 3}}},
    {3, {{circ, 0}}},
    {5, {{poly, 4}, {poly, 4}}},
    {8, {{line, 3}, {line, 3}, {line, 3}, {line, 3}}},
    {9, {{circ, 0}, {line, 2}, {line, 2}}},
    {10, {{poly, 4}, {poly, 4}}},
    {6, {{poly, 2}, {poly, 2}, {poly, 4}}},
    {13, {{poly, 2}, {poly, 2}, {poly, 4}}},
  };
  // One pixel is 0.25 units, which makes a marker size of 5 equal to 1.25 units.
  const double t = 5 * 0.25;  // five pixels in eye units
  for (const Case& c : cases)
  {
    m_snap.reset(new OdStaticRxObject<TestSnapManager>());
    snapAt(80, 80);
    snap().addSnapPointAt(c.mode, pick, &pick, view());
    ASSERT_EQ(snap().snapMode(), c.mode);
    OdGiRecorder recorder(m_pGiContext.get());
    // The marker's size in units depends on the view's scale, so the recorder needs the viewport
    // before it records.
    recorder.setViewport(&impl->viewport());
    recorder.record(&snap());
    const OdGiRecordedGeometry rec = recorder.recording();
    const auto records = rec.records();
    ASSERT_EQ(records.size(), c.shape.size()) << c.mode;
    for (size_t i = 0; i < records.size(); ++i)
    {
      const OdGiRecord r = records[i];
      EXPECT_EQ(r.kind, c.shape[i].first) << c.mode << " " << i;
      if (c.shape[i].first != circ)
      {
        EXPECT_EQ(int(r.points.size()), c.shape[i].second) << c.mode << " " << i;
      }
      EXPECT_EQ(rec.traitsOf(r).trueColor.colorIndex(), 2);
      EXPECT_EQ(rec.traitsOf(r).fillType, kOdGiFillNever);
    }
    // The first outline of the square runs at t around the point, the second a pixel out.
    if (c.mode == 1)
    {
      const OdGePoint3d c0 = W * pick;
      const OdGePoint3d a = W * records[0].points[0], b = W * records[1].points[0];
      // The two outlines lie at 1.25 and 1.5 units from the snap point.
      EXPECT_NEAR(a.x - c0.x, t, 1e-9);
      EXPECT_NEAR(b.x - c0.x, t + 0.25, 1e-9);
    }
    if (c.mode == 3)
    {
      // The centre mark has a radius of 1.4 times the marker size, here 1.75 units or 7 pixels.
      EXPECT_NEAR(records[0].majorAxis.length(), 1.4 * t, 1e-9);
    }
  }

  // The crosses: one plus sign per record, markers counted per list.
  m_snap.reset(new OdStaticRxObject<TestSnapManager>());
  circle(OdGePoint3d(10, 10, 0), 1);
  circle(OdGePoint3d(20, 10, 0), 1);
  text(OdGePoint3d(30, 10, 0));
  snap().initTrackingPoints(m_pDb);
  OdGiRecorder recorder(m_pGiContext.get());
  recorder.setViewport(&impl->viewport());
  recorder.record(&snap());
  const OdGiRecordedGeometry rec = recorder.recording();
  const auto records = rec.records();
  ASSERT_EQ(records.size(), 6u);
  // Each cross is two primitives with the same marker. The two centres come first with 0 and 1,
  // then the insertion point starts again at 0.
  const int markers[] = {0, 0, 1, 1, 0, 0};
  // Centres are drawn in colour 7 and insertion points in colour 4, which tells the lists apart
  // where the markers repeat.
  const int colours[] = {7, 7, 7, 7, 4, 4};
  for (size_t i = 0; i < 6; ++i)
  {
    EXPECT_EQ(records[i].marker, markers[i]) << i;
    EXPECT_EQ(rec.traitsOf(records[i]).trueColor.colorIndex(), colours[i]) << i;
  }

  // The marker size from the setting, within 1 to 64.
  const std::pair<int, int> sizes[] = {{5, 5}, {0, 1}, {-3, 1}, {64, 64}, {65, 64}, {20, 20}};
  for (const auto& s : sizes)
  {
    props.ints[QStringLiteral("Options/Display/SnapMarkerSize")] = s.first;
    EXPECT_EQ(snap().snapMarkerSize(), s.second) << s.first;
  }
  app->unregisterService("kvn.IAppProps", &props);
  // The last setting was 20, so the 5 is the default used when no settings service is registered.
  EXPECT_EQ(snap().snapMarkerSize(), 5);
}

namespace {
// A view that keeps the rectangles it is asked to repaint.
class RecordingView : public OdGsViewImpl
{
public:
  std::vector<OdGsDCRect> rects;
  // Keeps the rectangle and passes it on, so the view still behaves as usual. The
  // using-declaration keeps the base's other overloads callable.
  void invalidate(const OdGsDCRect& r) override
  {
    rects.push_back(r);
    OdGsViewImpl::invalidate(r);
  }
  using OdGsViewImpl::invalidate;
};

} // namespace

// The queries ask the view to repaint the old and the new marker, the
// tracking points their crosses.
TEST_F(SnapTest, RepaintRectanglesSurroundMarkersAndCrosses)
{
  line(OdGePoint3d(40, 50, 0), OdGePoint3d(51, 50, 0));
  circle(OdGePoint3d(20, 20, 0), 1);
  // A separate view with the same device size and camera as the fixture's, so the factor of 4
  // pixels a unit holds here too.
  OdStaticRxObject<RecordingView> v;
  v.init(m_pDevice.get());
  v.setUserGiContext(m_pGiContext.get());
  v.onDeviceSize(OdGsDCRect(OdGsDCPoint(0, 400), OdGsDCPoint(400, 0)));
  v.setView(OdGePoint3d(50, 50, 1), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
  OdDbObjectPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
  ASSERT_TRUE(v.add(ms, nullptr));
  v.update();
  auto query = [&](double x, double y) {
    OdGePoint3d p(x, y, 0);
    bool tracking = false, cancel = false;
    snap().snap(&v, p, nullptr, &tracking, &cancel);
  };
  const long s = 10;  // twice the marker size of 5
  // The end (51, 50) is at device (204, 200); the first snap also repaints
  // around the new manager's snap point, the origin (0, 400).
  query(51.2, 50);
  ASSERT_EQ(v.rects.size(), 2u);
  // The rectangle takes its x range first, then its y range.
  EXPECT_TRUE(v.rects[0] == OdGsDCRect(-s, s, 400 - s, 400 + s));
  EXPECT_TRUE(v.rects[1] == OdGsDCRect(204 - s, 204 + s, 200 - s, 200 + s));
  query(20.2, 20);  // the centre (20, 20) at (80, 320): the old and the new marker
  ASSERT_EQ(v.rects.size(), 4u);
  EXPECT_TRUE(v.rects[2] == OdGsDCRect(204 - s, 204 + s, 200 - s, 200 + s));
  EXPECT_TRUE(v.rects[3] == OdGsDCRect(80 - s, 80 + s, 320 - s, 320 + s));
  query(80, 80);  // nothing: the old marker goes
  // A query that ends without a snap repaints only where the old marker was; there is no new one
  // to add a second rectangle.
  ASSERT_EQ(v.rects.size(), 5u);
  EXPECT_TRUE(v.rects[4] == OdGsDCRect(80 - s, 80 + s, 320 - s, 320 + s));
  v.rects.clear();
  snap().invalidateTrackingPoints(snap().centerPoints());
  ASSERT_EQ(v.rects.size(), 1u);
  // The cross of the centre at (80, 320) takes one marker size to each side, 5 pixels, against
  // twice that for a snap marker.
  EXPECT_TRUE(v.rects[0] == OdGsDCRect(75, 85, 315, 325));
  v.eraseAll();
}

// ---- help lines -----------------------------------------------------------------------------

namespace {
// A console whose running command has a name and whose drawing a state.
class NamedConsole : public kvnFakeConsole
{
public:
  QString name;
  OdUInt32 state = 0;
  QString activeCommandName(OdRxObject*) const override { return name; }
  OdUInt32 commandBusyState(OdRxObject*) const override { return state; }
};

// Takes degrees and sets radians. An end below the start gives an arc that runs across 0 degrees.
OdDbArcPtr arc(double fromDeg, double toDeg)
{
  OdDbArcPtr a = OdDbArc::createObject();
  a->setCenter(OdGePoint3d(1, 2, 0));
  a->setRadius(3);
  a->setStartAngle(fromDeg * M_PI / 180.0);
  a->setEndAngle(toDeg * M_PI / 180.0);
  return a;
}
} // namespace

// Tests help lines without waiting: the manager reads the time from m_now, and the timer's handler
// is called by hand. A test rests the cursor with restOn() and then jumps to a moment with
// tickAt().
class HelpLineTest : public SnapTest
{
protected:
  void SetUp() override
  {
    SnapTest::SetUp();
    m_now = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
    snap().setClock([this] { return m_now; });
  }
  void TearDown() override
  {
    // Only some tests register the settings. They have to leave the registry before m_props is
    // destroyed with the fixture.
    if (m_propsRegistered)
      IkvnServices::instance()->unregisterService("kvn.IAppProps", &m_props);
    SnapTest::TearDown();
  }
  void useProps()
  {
    ASSERT_TRUE(IkvnServices::instance()->registerService("kvn.IAppProps", &m_props));
    m_propsRegistered = true;
  }
  // The cursor rests on the line from t = 0.
  void restOn(double x, double y)
  {
    // A manager made during a test does not have the test clock yet, so it is set again here
    // before the query.
    snap().setClock([this] { return m_now; });
    snapAt(x, y);
  }
  void tickAt(int ms)
  {
    const QDateTime start = m_now;
    // The time is moved for this one call and then put back, so each tick counts from the moment
    // the cursor came to rest: 1000 followed by 1001 is one millisecond on, not 2001.
    m_now = start.addMSecs(ms);
    snap().onHelpLineTimer();
    m_now = start;
  }
  int liveHelpLines()
  {
    int n = 0;
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    // Counts construction lines in model space. The drawings of these tests contain none of their
    // own, so every one found is a help line.
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      n += it->entity()->isKindOf(OdDbXline::desc()) ? 1 : 0;
    return n;
  }
  QDateTime m_now;
  kvnRecordingAppProps m_props;
  bool m_propsRegistered = false;
};

TEST_F(HelpLineTest, EachSourceCurveGetsItsHelpLine)
{
  struct Case
  {
    const char* name;
    OdDbCurvePtr source;
    const OdRxClass* kind;  // null: none
  };
  OdDbEllipsePtr half = OdDbEllipse::createObject();
  half->set(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d(4, 0, 0), 0.5, 0, M_PI);
  OdDbEllipsePtr whole = OdDbEllipse::createObject();
  whole->set(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d(4, 0, 0), 0.5);
  OdDbLinePtr l = OdDbLine::createObject();
  l->setEndPoint(OdGePoint3d(10, 0, 0));
  // A help line completes or extends its source. An arc from 350 to 10 degrees spans 20 degrees
  // and gets its full circle. One of 359.2 degrees is nearly closed and gets nothing, and neither
  // does one of 0.4 degrees. Circles, full ellipses and construction lines have nothing left to
  // extend.
  const std::vector<Case> cases = {
    {"arc across 0 degrees", arc(350, 10), OdDbCircle::desc()},
    {"arc of 359.2 degrees", arc(0.5, 359.7), nullptr},
    {"short arc across 0 the other way", arc(359.8, 0.2), nullptr},
    {"arc of 90 degrees", arc(0, 90), OdDbCircle::desc()},
    {"half ellipse", half, OdDbEllipse::desc()},
    {"full ellipse", whole, nullptr},
    {"line", l, OdDbXline::desc()},
    {"circle", OdDbCircle::createObject(), nullptr},
    {"construction line", OdDbXline::createObject(), nullptr},
  };
  for (const Case& c : cases)
  {
    OdDbEntityPtr h = OdBaseSnapManager::makeHelpLine(c.source);
    EXPECT_EQ(h.isNull(), c.kind == nullptr) << c.name;
    if (c.kind && !h.isNull())
    {
      EXPECT_TRUE(h->isA() == c.kind) << c.name;
    }
  }
  OdDbXlinePtr x = OdBaseSnapManager::makeHelpLine(l);
  // The base point is not the line's start but a point 100 units behind it, in line with the
  // source.
  EXPECT_TRUE(near(x->basePoint(), OdGePoint3d(-100, 0, 0)));
  EXPECT_TRUE(x->unitDir().isEqualTo(OdGeVector3d(1, 0, 0)));
  OdDbCirclePtr circ = OdBaseSnapManager::makeHelpLine(arc(350, 10));
  EXPECT_TRUE(near(circ->center(), OdGePoint3d(1, 2, 0)));
  EXPECT_EQ(circ->radius(), 3);
  OdDbEllipsePtr e = OdBaseSnapManager::makeHelpLine(half);
  // The half ellipse is completed to a full turn and keeps its ratio.
  EXPECT_NEAR(e->endAngle() - e->startAngle(), 2 * M_PI, 1e-9);
  EXPECT_EQ(e->radiusRatio(), 0.5);
}

// A resting cursor gets its help line after the timeout, which goes again
// after twice the timeout (at most 2.5 s) while no command runs.
TEST_F(HelpLineTest, HelpLinesComeAndGoWithTheIdleTime)
{
  useProps();
  struct Case
  {
    int timeout;       // the setting, 0: none
    int createdAfter;  // ms: none at this, one just after
    int goneAfter;
  };
  // Without a setting the timeout is 1000 ms, so the line goes after 2000. With 2000 the doubled
  // time would be 4000 and is cut to 2500. A setting of 50 is raised to 100, which gives 100 and
  // 200. The case without a setting has to come first, because m_props keeps the values of later
  // ones.
  const Case cases[] = {{0, 1000, 2000}, {2000, 2000, 2500}, {50, 100, 200}};
  const OdDbObjectId source = line(OdGePoint3d(20, 50, 0), OdGePoint3d(80, 50, 0));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.timeout);
    if (c.timeout)
      m_props.ints[QStringLiteral("Vars/AutoHelpLinesTimeout")] = c.timeout;
    m_snap.reset(new OdStaticRxObject<TestSnapManager>());
    restOn(40, 50.2);
    EXPECT_EQ(snap().helpLineTimer()->interval(), std::max(100, c.timeout ? c.timeout : 1000));
    EXPECT_TRUE(snap().helpLineTimer()->isActive());
    tickAt(c.createdAfter);
    // Both limits are exclusive: nothing happens at the exact time, only one millisecond later.
    EXPECT_EQ(liveHelpLines(), 0);
    tickAt(c.createdAfter + 1);
    EXPECT_EQ(liveHelpLines(), 1);
    EXPECT_EQ(snap().helpLines().size(), 1);
    // The key ties the help line to its source, which is how a second one for the same curve is
    // prevented.
    EXPECT_EQ(snap().helpLineKeys().front(), OdBaseSnapManager::helpLineKey(source));
    // The same source never gets a second one.
    tickAt(c.createdAfter + 2);
    EXPECT_EQ(liveHelpLines(), 1);
    tickAt(c.goneAfter);
    EXPECT_EQ(liveHelpLines(), 1);
    tickAt(c.goneAfter + 1);
    EXPECT_EQ(liveHelpLines(), 0);
    // With no help line left the timer has nothing to do and stops.
    EXPECT_FALSE(snap().helpLineTimer()->isActive());
  }
}

TEST_F(HelpLineTest, HelpLinesAreDashedConstructionLinesThatAreSnappedTo)
{
  line(OdGePoint3d(20, 50, 0), OdGePoint3d(40, 50, 0));
  restOn(30.5, 50.2);
  tickAt(1001);
  ASSERT_EQ(snap().helpLines().size(), 1);
  OdDbEntityPtr h = snap().helpLines().first();
  EXPECT_EQ(h->colorIndex(), 3);
  EXPECT_EQ(h->linetypeScale(), 0.03);
  OdDbLinetypeTableRecordPtr lt = h->linetypeId().safeOpenObject();
  EXPECT_EQ(lt->getName(), OdString(OD_T("Dashed")));
  // Beyond the line's end the help line meets another line.
  line(OdGePoint3d(60, 40, 0), OdGePoint3d(60, 60, 0));
  // The source ends at x = 40 and the new line stands at x = 60, so the two meet only through the
  // help line at (60, 50).
  snap().modes = bit(OdDb::kOsModeIntersec);
  const OdGePoint3d p = snapAt(60.3, 50.3);
  EXPECT_EQ(snap().snapMode(), OdDb::kOsModeIntersec);
  EXPECT_TRUE(near(p, OdGePoint3d(60, 50, 0))) << p.x << "," << p.y;
}

TEST_F(HelpLineTest, HelpLinesGoWhenSwitchedOffOrTheCommandChanges)
{
  useProps();
  line(OdGePoint3d(20, 50, 0), OdGePoint3d(40, 50, 0));
  restOn(30, 50.2);
  tickAt(1001);
  ASSERT_EQ(liveHelpLines(), 1);
  m_props.values[QStringLiteral("Vars/AutoHelpLines")] = false;
  restOn(30, 50.2);
  // The setting is read during a query: the next one after switching off erases the line and stops
  // the timer.
  EXPECT_EQ(liveHelpLines(), 0);
  EXPECT_FALSE(snap().helpLineTimer()->isActive());
  m_props.values[QStringLiteral("Vars/AutoHelpLines")] = true;

  NamedConsole console;
  console.name = QStringLiteral("line");
  console.state = 1;
  IkvnServices* app = IkvnServices::instance();
  ASSERT_TRUE(app->registerService("kvn.IConsole", &console));
  // Setting the tracker is the moment at which the manager compares the running command with the
  // one it knew, even when the tracker is null.
  snap().setTracker(nullptr);
  restOn(30, 50.2);
  tickAt(1001);
  ASSERT_EQ(liveHelpLines(), 1);
  // A running command keeps them however long the cursor rests.
  tickAt(5000);
  EXPECT_EQ(liveHelpLines(), 1);
  snap().setTracker(nullptr);  // same command
  EXPECT_EQ(liveHelpLines(), 1);
  console.name = QStringLiteral("circle");
  snap().setTracker(nullptr);
  // A different command name drops the help lines, while the same name a few lines above kept
  // them.
  EXPECT_EQ(liveHelpLines(), 0);
  app->unregisterService("kvn.IConsole", &console);
}

// Help lines never reach a saved drawing, the undo history or the modified
// state, and go with the manager.
TEST_F(HelpLineTest, HelpLinesStayOutOfFilesUndoAndTheModifiedState)
{
  line(OdGePoint3d(20, 50, 0), OdGePoint3d(40, 50, 0));
  // The process id in the name keeps test runs that overlap from writing to the same file.
  const QString file = QDir::temp().filePath(QStringLiteral("kvnHelpLines%1.dwg").arg(QCoreApplication::applicationPid()));
  // Saving first gives a drawing that counts as unmodified, so any later change of that state
  // comes from the help line.
  m_pDb->writeFile(OdString::fromQString(file));
  ASSERT_FALSE(m_pDb->isModified());
  // Undo steps from building the scene are removed, or hasUndo() could be true without any help
  // line.
  m_pDb->clearUndo();
  m_pDb->startUndoRecord();
  restOn(30, 50.2);
  tickAt(1001);
  ASSERT_EQ(liveHelpLines(), 1);
  EXPECT_FALSE(m_pDb->isModified());
  EXPECT_FALSE(m_pDb->hasUndo());

  m_pDb->writeFile(OdString::fromQString(file));
  EXPECT_EQ(liveHelpLines(), 1);  // back after the save
  EXPECT_FALSE(m_pDb->isModified());
  {
    // The file is read into a second database, since the open drawing still shows its help line
    // and would say nothing about the saved contents.
    OdDbDatabasePtr read = odDbReadDrawing(OdString::fromQString(file), &m_runtime->services());
    OdDbBlockTableRecordPtr ms = read->getModelSpaceId().safeOpenObject();
    int xlines = 0, lines = 0;
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    {
      xlines += it->entity()->isKindOf(OdDbXline::desc()) ? 1 : 0;
      lines += it->entity()->isKindOf(OdDbLine::desc()) ? 1 : 0;
    }
    EXPECT_EQ(xlines, 0);
    EXPECT_EQ(lines, 1);
  }
  QFile::remove(file);

  // The manager takes its help lines and its timer with it.
  QPointer<QTimer> timer = snap().helpLineTimer();
  m_snap.reset();
  EXPECT_TRUE(timer.isNull());
  EXPECT_EQ(liveHelpLines(), 0);
  EXPECT_FALSE(m_pDb->isModified());
  EXPECT_FALSE(m_pDb->hasUndo());
  m_snap.reset(new OdStaticRxObject<TestSnapManager>());
}

// "Dashed" from "acadiso.lin" of the templates folder, else made.
TEST_F(HelpLineTest, TheDashedLinetypeComesFromTheTemplatesFolder)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings* settings = kvnFindService<IkvnAppSettings>()->applicationSettings();
  const QString key = QStringLiteral("project_manager/vars/templatesFolder");
  // The settings are the application's own, so the earlier value is kept and put back at the end.
  const QVariant before = settings->value(key);
  settings->setValue(key, dir.path());
  struct Case
  {
    const char* name;
    const char* content;  // null: no file
    double firstDash;
  };
  // The first dash shows where the linetype came from: 0.5 is the file's definition, 0.2 the
  // built-in one. The file spells the name "DASHED" and the request "Dashed", so the lookup must
  // ignore case.
  const Case cases[] = {
    {"from the file", "*DASHED,Dashed __ __ __\nA,.5,-.25\n", 0.5},
    {"a file without it", "*CENTER,Center\nA,1.25,-.25,.25,-.25\n", 0.2},
    {"no file", nullptr, 0.2},
  };
  for (const Case& c : cases)
  {
    // The file of the previous case would otherwise still be there for the case that expects none.
    QFile::remove(dir.filePath(QStringLiteral("acadiso.lin")));
    if (c.content)
    {
      QFile f(dir.filePath(QStringLiteral("acadiso.lin")));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    // Each case needs a new database, as a linetype once added would be found again without
    // looking at the file.
    OdDbDatabasePtr db = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    const OdDbObjectId id = snap().ensureLinetype(db, OD_T("Dashed"));
    ASSERT_TRUE(id.isValid()) << c.name;
    OdDbLinetypeTableRecordPtr lt = id.safeOpenObject();
    ASSERT_EQ(lt->numDashes(), 2) << c.name;
    EXPECT_NEAR(lt->dashLengthAt(0), c.firstDash, 1e-9) << c.name;
    EXPECT_FALSE(db->isModified()) << c.name;
    // Asking a second time returns the existing record instead of adding another.
    EXPECT_EQ(snap().ensureLinetype(db, OD_T("Dashed")), id);
  }
  OdDbLinetypeTableRecordPtr made = snap().ensureLinetype(odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric),
                                                          OD_T("Dashed")).safeOpenObject();
  EXPECT_EQ(made->patternLength(), 0.1);
  EXPECT_NEAR(made->dashLengthAt(1), -0.2, 1e-9);
  // A key that did not exist before is removed again, rather than left behind with an empty value.
  if (before.isValid())
    settings->setValue(key, before);
  else
    settings->remove(key);
}
