/*
 * Drives the grip manager through a test fixture: entities go into a selection set, the manager
 * reconciles its records with that set, and the tests read back records, grip states, view
 * drawables and prompts. Changing the set has no effect until syncWithSelection runs, and an
 * entity edit shows in the grips once the Qt event loop has run, so the order edit, sync,
 * processEvents, check matters throughout. Two tests hold the manager's spatial indexes against
 * plain scans over all grips, with seeded random data. The last test draws readable text into a
 * recorder and compares position and direction.
 */
#include "kvnGripTestFixture.h"
#include "kvnFakeConsole.h"

#include "OdDbGripPointsPE.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdGiRecorder.h"
#include "OdGsViewImpl.h"
#include "OdGeMatrix3d.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"
#include "kvnReadableText.h"

#include <QCoreApplication>

#include <random>

namespace {

OdGePoint3d endOf(const OdDbObjectId& id)
{
  return OdDbLine::cast(id.safeOpenObject())->endPoint();
}

// The write-opened entity closes when p leaves scope, and that close is what sends the
// modification notice; a caller can count on the notice having gone out on return.
void moveLine(const OdDbObjectId& id, const OdGeVector3d& by)
{
  OdDbEntityPtr p = id.safeOpenObject(OdDb::kForWrite);
  p->transformBy(OdGeMatrix3d::translation(by));
}

// Counts the drawing's notifications of one object's changes.
struct ModifiedCount : OdDbDatabaseReactor
{
  OdDbObjectId id;
  int count = 0;
  // The comparison adds 1 for the watched object and 0 for others, so one reactor can sit on a
  // whole drawing.
  void objectModified(const OdDbDatabase*, const OdDbObject* pObject) override { count += pObject->objectId() == id; }
};

// Circles hand out their centre as one grip with a hot-grip callback whose
// answer the test sets.
OdResult g_hotAnswer = eOk;
std::vector<OdDbStub*> g_hotCalls;
// Logs the entity before answering, so a test can tell which entities were asked even when the
// answer makes the manager rebuild their grips.
OdResult hotGrip(OdDbGripData*, OdDbStub* id, int)
{
  g_hotCalls.push_back(id);
  return g_hotAnswer;
}

// Once registered on the circle class this replaces a circle's usual grips with a single one,
// which keeps index 0 of a record meaningful. The using declarations bring back the base overloads
// that the two overrides would otherwise hide.
class CentreGripPE : public OdDbGripPointsPE
{
public:
  OdResult getGripPoints(const OdDbEntity* pEnt, OdDbGripDataPtrArray& grips, const double, const int,
                         const OdGeVector3d&, const int) const override
  {
    OdDbCirclePtr c = OdDbCircle::cast(pEnt);
    if (c.isNull())
      return eNotHandled;
    OdDbGripDataPtr g(new OdDbGripData());
    g->setGripPoint(c->center());
    g->setHotGripFunc(&hotGrip);
    grips.append(g);
    return eOk;
  }
  // With one grip an entity there is nothing to tell apart, so the app data is ignored and the
  // whole offset goes to the centre.
  OdResult moveGripPointsAt(OdDbEntity* pEnt, const OdDbVoidPtrArray&, const OdGeVector3d& offset, int) override
  {
    OdDbCirclePtr c = OdDbCircle::cast(pEnt);
    c->setCenter(c->center() + offset);
    return eOk;
  }
  using OdDbGripPointsPE::getGripPoints;
  using OdDbGripPointsPE::moveGripPointsAt;
};

} // namespace

// ---- Records and coincident grips

TEST_F(GripTest, SelectedEntitiesShowOneGripWhereGripsMeet)
{
  const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId b = line(OdGePoint3d(30, 10, 0), OdGePoint3d(30, 40, 0));
  select({a, b});
  ASSERT_EQ(grips().entityRecords.size(), 2u);
  OdExGripDataPtrArray at = gripsAt(30, 10);
  ASSERT_EQ(at.size(), 2u);  // both entities' grips at the shared point
  EXPECT_TRUE(at[0]->shared && at[1]->shared);
  // Two unequal flags mean that exactly one of the pair is hidden, without fixing which entity's
  // grip is drawn.
  EXPECT_NE(at[0]->invisible, at[1]->invisible);
  EXPECT_FALSE(gripsAt(10, 10)[0]->shared);

  // Deselecting one keeps the other's records; erasing removes grips at once.
  m_pSet->remove(b);
  // The same set object was edited in place, so the manager has to be told to compare again. With
  // b's grips gone, a's end at 30,10 must lose its shared mark although a itself did not change.
  grips().syncWithSelection(m_pSet);
  EXPECT_EQ(grips().entityRecords.count(a), 1u);
  EXPECT_FALSE(gripsAt(30, 10)[0]->shared);
  // The temporary pointer closes at the end of the statement. No processEvents follows: an erasure
  // has to take the record away at once, while a modification may wait for the event loop.
  OdDbEntityPtr(a.safeOpenObject(OdDb::kForWrite))->erase(true);
  EXPECT_TRUE(grips().entityRecords.empty());
  OdDbEntityPtr(a.openObject(OdDb::kForWrite, true))->erase(false);
  EXPECT_TRUE(grips().entityRecords.empty());  // unerase does nothing
}

TEST_F(GripTest, TheViewHoldsOneDrawableDrawingEachEntitysGrips)
{
  const OdGsViewImpl* impl = dynamic_cast<OdGsViewImpl*>(view());
  ASSERT_NE(impl, nullptr);
  // Counts are taken relative to this number, since the view may already hold drawables that have
  // nothing to do with grips.
  const size_t before = impl->addedDrawables().size();
  const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId b = line(OdGePoint3d(30, 10, 0), OdGePoint3d(30, 40, 0));
  select({a, b});
  // Three grips a line for two lines. The coincident pair at 30,10 counts twice because sharing
  // hides a grip but does not remove it.
  ASSERT_EQ(gripCount(), 6u);
  EXPECT_EQ(impl->addedDrawables().size(), before + 2);
  const auto recorded = [](const OdGiDrawable* d) {
    OdGiRecorder recorder;
    recorder.record(d);
    return recorder.recording().records().size();
  };
  // The entity's drawable draws what its visible grips draw, in one pass.
  for (const OdDbObjectId& id : {a, b})
  {
    const OdBaseGripManager::EntityGripSet& record = grips().entityRecords.at(id);
    ASSERT_FALSE(record.drawable.isNull());
    size_t own = 0;
    for (const OdExGripDataPtr& g : record.grips)
      own += g->invisible ? 0 : recorded(g.get());
    // Without this, an entity that draws nothing would pass the next comparison as 0 equals 0.
    EXPECT_GT(own, 0u);
    EXPECT_EQ(recorded(record.drawable.get()), own);
  }
  // A moved entity's grips are rebuilt in the drawable the view already holds.
  const OdGiDrawable* held = grips().entityRecords.at(b).drawable.get();
  moveLine(b, OdGeVector3d(5, 0, 0));
  QCoreApplication::processEvents();
  // Pointer identity shows that the rebuild took over the old drawable; an equal count alone would
  // also fit a removal followed by an addition.
  EXPECT_EQ(grips().entityRecords.at(b).drawable.get(), held);
  EXPECT_EQ(impl->addedDrawables().size(), before + 2);
  EXPECT_TRUE(gripsAt(35, 40).size() == 1u);
  // Unselected, the views hold none of them.
  m_pSet = OdDbSelectionSet::createObject(m_pDb);
  // The fresh set is empty, so reconciling drops both records and their two drawables leave the
  // view.
  grips().syncWithSelection(m_pSet);
  EXPECT_EQ(impl->addedDrawables().size(), before);
}

TEST_F(GripTest, GripsUnderTheCursorWithinGripSizePixels)
{
  select({line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0))});
  // The reach is a square with its edge included. With size 5, the offset 5,5 hits although it is
  // about 7 pixels away, while 6,0 misses.
  const int size = grips().gripSize;
  struct Case { int dx, dy; bool found; } cases[] = {
    {0, 0, true}, {size, size, true}, {-size, size, true}, {size + 1, 0, false}, {0, -size - 1, false}};
  for (const Case& c : cases)
  {
    OdExGripDataPtrArray out;
    grips().gripsAtScreenPoint(px(10) + c.dx, py(10) + c.dy, out);
    EXPECT_EQ(!out.isEmpty(), c.found) << c.dx << "," << c.dy;
  }
}

TEST_F(GripTest, GridAnswersAsThePlainScan)
{
  // Zero lifts the limit on selected entities; both cases select hundreds or thousands of lines
  // and need their grips shown.
  m_runtime->services().setGRIPOBJLIMIT(0);
  // Sparse grips (the widest cells) and dense ones on a pixel lattice (small
  // cells, many inside the grip's reach, many coincident grips).
  struct Case { int lines; double span, step; } cases[] = {{300, 100, 1}, {6000, 30, 0.25}};
  for (const Case& c : cases)
  {
    m_pSet = OdDbSelectionSet::createObject(m_pDb);
    attach();
    view()->setView(OdGePoint3d(50, 50, 1), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    std::mt19937 rnd(7);
    std::uniform_real_distribution<double> coord(0, c.span);
    // Rounds down to the lattice: with step 0.25, 7.9 gives floor(31.6) = 31 and so 7.75. The
    // dense case has 120 x 120 such places for 12000 line ends, hence many coincident grips.
    const auto at = [&]() { return std::floor(coord(rnd) / c.step) * c.step; };
    std::vector<OdDbObjectId> ids;
    for (int i = 0; i < c.lines; ++i)
    {
      const OdGePoint3d p(at(), at(), 0);
      ids.push_back(line(p, OdGePoint3d(at(), at(), 0)));
      m_pSet->append(ids.back());
    }
    grips().syncWithSelection(m_pSet);
    // An edit of a few lines, as a user makes it between two hovers: some
    // moved, one erased, one deselected, one added.
    std::uniform_int_distribution<size_t> pick(0, ids.size() - 1);
    // The range of pick was fixed from the first build, so lines appended here are not picked
    // later. Entries of ids are never taken out, which keeps the indices valid after an erasure.
    const auto edit = [&]() {
      for (int k = 0; k < 12; ++k)
      {
        const OdDbObjectId id = ids[pick(rnd)];
        // An earlier edit may have erased this line, and safeOpenObject throws on an erased
        // object.
        if (id.isErased())
          continue;
        OdDbLinePtr p = id.safeOpenObject(OdDb::kForWrite);
        p->setStartPoint(OdGePoint3d(at(), at(), 0));
      }
      const OdDbObjectId gone = ids[pick(rnd)];
      if (!gone.isErased())
        gone.safeOpenObject(OdDb::kForWrite)->erase();
      m_pSet->remove(ids[pick(rnd)]);
      ids.push_back(line(OdGePoint3d(at(), at(), 0), OdGePoint3d(at(), at(), 0)));
      m_pSet->append(ids.back());
      // Reconciling handles the removed and added lines; the event loop after it settles the moved
      // ones. Both are needed before the records match the drawing again.
      grips().syncWithSelection(m_pSet);
      QCoreApplication::processEvents();
    };
    // The reference answer: the first grip in record order whose device point lies within the grip
    // size, then the later grips that coincide with it in world space to 1e-4. The second test is
    // not in pixels, so neighbours that merely look close on screen stay out.
    auto scan = [&](int x, int y) {
      OdExGripDataPtrArray out;
      const OdGeMatrix3d m = view()->worldToDeviceMatrix();
      const OdGeTol tol(1e-4, 1e-4);
      for (auto& r : grips().entityRecords)
        for (const OdExGripDataPtr& g : r.second.grips)
        {
          if (out.isEmpty())
          {
            const OdGePoint3d d = m * g->point;
            if (std::fabs(x - d.x) <= grips().gripSize && std::fabs(y - d.y) <= grips().gripSize)
              out.append(g);
          }
          else if (g->point.isEqualTo(out[0]->point, tol))
            out.append(g);
        }
      return out;
    };
    int hits = 0;
    // Rounds work in pairs. An even round queries a newly built grid; the odd one after it edits
    // first and queries the folded grid, then zooms so that the next pair starts from a new build.
    for (int round = 0; round < 6; ++round)
    {
      if (round % 2)
        edit();  // folded into the grid of the round before
      // Device points over the grips' square.
      const OdGeMatrix3d m = view()->worldToDeviceMatrix();
      // Device y may run against world y, so the corners can come out in either order; the min and
      // max below sort that out. The 8 pixel margin adds points past the reach of a size 5 grip.
      const OdGePoint3d lo = m * OdGePoint3d(0, 0, 0), hi = m * OdGePoint3d(c.span, c.span, 0);
      // This px and the py below hide the fixture's helpers of the same names, which turn world
      // coordinates into device ones; here they are random generators.
      std::uniform_int_distribution<int> px(int(std::min(lo.x, hi.x)) - 8, int(std::max(lo.x, hi.x)) + 8);
      std::uniform_int_distribution<int> py(int(std::min(lo.y, hi.y)) - 8, int(std::max(lo.y, hi.y)) + 8);
      for (int i = 0; i < 400; ++i)
      {
        const int x = px(rnd), y = py(rnd);
        OdExGripDataPtrArray got;
        grips().gripsAtScreenPoint(x, y, got);
        const OdExGripDataPtrArray want = scan(x, y);
        // Equal sizes are asserted first because the loop indexes both arrays. The elements are
        // then compared by position, so the order of the answer counts too.
        ASSERT_EQ(got.size(), want.size()) << c.lines << ": " << x << "," << y;
        for (unsigned k = 0; k < got.size(); ++k)
          EXPECT_EQ(got[k].get(), want[k].get()) << c.lines << ": " << x << "," << y;
        hits += got.isEmpty() ? 0 : 1;
      }
      if (round % 2)
        view()->zoom(1.7);  // a new view matrix rebuilds the grid
    }
    // Guards against a run of misses: two empty answers also agree, and of 2400 look-ups more than
    // 100 must have found a grip.
    EXPECT_GT(hits, 100) << c.lines;
  }
}

namespace {

// Coincident grips: the first unshared grip along x (ties in record order)
// takes every later grip within the tolerance; the first of the group without
// the skip flag shows. Checked against that plain sweep over all grips.
void expectPlainSweep(OdBaseGripManager& manager, const char* when)
{
  std::vector<OdExGripData*> all;
  for (auto& r : manager.entityRecords)
    for (const OdExGripDataPtr& g : r.second.grips)
      all.push_back(g.get());
  std::vector<size_t> order(all.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  // Stability matters: grips with the same x must stay in record order, since that order decides
  // which one leads a group and which one shows.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return all[a]->point.x < all[b]->point.x; });
  const OdGeTol tol(1e-6, 1e-6);
  std::vector<bool> shared(all.size(), false), invisible(all.size(), false);
  size_t groups = 0;
  for (size_t a = 0; a < order.size(); ++a)
  {
    // A grip already taken cannot start a group, so closeness does not chain. With x at 0, 8e-7
    // and 1.6e-6 the first takes the second; the third is too far from the first and stays
    // unshared.
    if (shared[order[a]])
      continue;
    std::vector<size_t> group{order[a]};
    // Later grips are not tested for being shared already. One that lies near two leaders of
    // different y joins both groups, and the later group's choice of the visible grip overwrites
    // the earlier one.
    for (size_t b = a + 1; b < order.size(); ++b)
      if (all[order[a]]->point.isEqualTo(all[order[b]]->point, tol))
        group.push_back(order[b]);
    if (group.size() < 2)
      continue;
    ++groups;
    // The leader stays visible when every member has the skip flag or has no grip data, so a group
    // never vanishes altogether.
    size_t visible = group.front();
    for (size_t g : group)
      if (!all[g]->gripData.isNull() && !(all[g]->gripData->bitFlags() & OdDbGripData::kSkipWhenShared))
      {
        visible = g;
        break;
      }
    for (size_t g : group)
    {
      shared[g] = true;
      invisible[g] = g != visible;
    }
  }
  EXPECT_GT(groups, 20u) << when;
  for (size_t i = 0; i < all.size(); ++i)
  {
    EXPECT_EQ(all[i]->shared, shared[i]) << when << ": " << all[i]->point.x << "," << all[i]->point.y;
    EXPECT_EQ(all[i]->invisible, invisible[i]) << when << ": " << all[i]->point.x << "," << all[i]->point.y;
  }
}

} // namespace

// Chains of near points and far-out points included; then rounds of a few
// entities moved, erased, deselected or added, each settled as a user's edit,
// resolve as the sweep over all grips would.
TEST_F(GripTest, CoincidentGripsResolveAsThePlainSweepAlongX)
{
  m_runtime->services().setGRIPOBJLIMIT(0);
  attach();
  std::mt19937 rnd(5);
  std::uniform_int_distribution<int> lattice(0, 12);
  std::uniform_int_distribution<int> nudge(-3, 3);
  auto at = [&]() {
    // Lattice points moved by up to 1.2e-6: some within the tolerance of each other, some not.
    return OdGePoint3d(lattice(rnd) * 5 + nudge(rnd) * 4e-7, lattice(rnd) * 5 + nudge(rnd) * 4e-7, 0);
  };
  // Enough grips for the merge's radix ordering.
  std::vector<OdDbObjectId> ids;
  // 3000 line ends fall on 13 x 13 lattice places, so the groups are large, and the nudges split
  // them at the edge of the tolerance.
  for (int i = 0; i < 1500; ++i)
  {
    ids.push_back(line(at(), at()));
    m_pSet->append(ids.back());
  }
  // A coordinate of 1e300 divided into small cells does not fit a 64-bit cell number, so such
  // points test the index's limits. Both lines start at the same far point, which makes a
  // coincident pair out there.
  m_pSet->append(line(OdGePoint3d(1e300, 1e300, 0), OdGePoint3d(-1e300, 1e300, 0)));
  m_pSet->append(line(OdGePoint3d(1e300, 1e300, 0), OdGePoint3d(-1e300, -1e300, 0)));
  grips().syncWithSelection(m_pSet);
  expectPlainSweep(grips(), "shown");
  // Covers the first 1500 lines; the two far lines and those added in later rounds are not in ids
  // and stay as they were made.
  std::uniform_int_distribution<size_t> pick(0, ids.size() - 1);
  for (int round = 0; round < 12; ++round)
  {
    const std::string when = "round " + std::to_string(round);
    // One round changes enough grips for a merge over all of them.
    for (int k = 0; k < (round == 6 ? 400 : 20); ++k)
    {
      const OdDbObjectId id = ids[pick(rnd)];
      if (id.isErased())
        continue;
      OdDbLinePtr p = id.safeOpenObject(OdDb::kForWrite);
      p->setStartPoint(at());
      // Every second edit moves both ends and the others move the start alone, so some rebuilt
      // entities keep a grip exactly where it was and must rejoin its group.
      if (k % 2)
        p->setEndPoint(at());
    }
    // Rounds 1, 4, 7 and 10 also change the selection, mixing released and new records with the
    // pending modifications of the same round.
    if (round % 3 == 1)
    {
      const OdDbObjectId gone = ids[pick(rnd)];
      if (!gone.isErased())
        gone.safeOpenObject(OdDb::kForWrite)->erase();
      m_pSet->remove(ids[pick(rnd)]);
      const OdDbObjectId added = line(at(), at());
      m_pSet->append(added);
      grips().syncWithSelection(m_pSet);
    }
    QCoreApplication::processEvents();
    expectPlainSweep(grips(), when.c_str());
  }
}

TEST_F(GripTest, GripSizeOutsideItsRangeIsBounded)
{
  // The accepted range is 1 to 255: 0 and -4 are raised to 1, 300 is cut to 255, and 7 passes
  // unchanged.
  struct Case { OdInt16 value; int taken; } cases[] = {{0, 1}, {-4, 1}, {300, 255}, {7, 7}};
  for (const Case& c : cases)
  {
    m_runtime->services().setGRIPSIZE(c.value);
    // Attaching again makes the manager take the new size; the pixel size is then checked to be
    // finite and positive for the out-of-range settings as well.
    attach();
    EXPECT_EQ(grips().gripSize, c.taken) << c.value;
    EXPECT_TRUE(std::isfinite(grips().pixelWorldSize())) << c.value;
    EXPECT_GT(grips().pixelWorldSize(), 0) << c.value;
  }
}

// A selection past GRIPOBJLIMIT shows no grips; back within it they come back.
TEST_F(GripTest, ASelectionPastTheGripObjectLimitShowsNoGrips)
{
  m_runtime->services().setGRIPOBJLIMIT(2);
  attach();
  const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId b = line(OdGePoint3d(10, 20, 0), OdGePoint3d(30, 20, 0));
  const OdDbObjectId c = line(OdGePoint3d(10, 30, 0), OdGePoint3d(30, 30, 0));
  select({a, b});
  EXPECT_EQ(grips().entityRecords.size(), 2u);
  // The fixture adds to the current set, so this makes three entities against a limit of two, and
  // the grips of a and b go as well, not just those of c.
  select({c});
  EXPECT_TRUE(grips().entityRecords.empty());
  EXPECT_TRUE(gripsAt(10, 30).isEmpty());
  m_pSet->remove(a);
  grips().syncWithSelection(m_pSet);
  EXPECT_EQ(grips().entityRecords.size(), 2u);
  m_runtime->services().setGRIPOBJLIMIT(100);
}

// ---- Database notifications

TEST_F(GripTest, BurstOfModificationsSettlesToTheMovedGrips)
{
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < 20; ++i)
  {
    ids.push_back(line(OdGePoint3d(i, 0, 0), OdGePoint3d(i, 10, 0)));
    m_pSet->append(ids.back());
  }
  grips().syncWithSelection(m_pSet);
  // All twenty edits happen before the event loop runs, so their notices pile up and are settled
  // together.
  for (const OdDbObjectId& id : ids)
    moveLine(id, OdGeVector3d(0, 20, 0));
  QCoreApplication::processEvents();
  for (int i = 0; i < 20; ++i)
  {
    // Indexing the map creates an empty record for a missing entity; the size check on the next
    // line would then stop the test with 0 instead of 3.
    const OdExGripDataPtrArray& g = grips().entityRecords[ids[size_t(i)]].grips;
    ASSERT_EQ(g.size(), 3u);
    // The start point moved from y 0 to y 20. It may stand first or second, so the check does not
    // depend on the exact order of a line's grips.
    EXPECT_TRUE(g[0]->point.isEqualTo(OdGePoint3d(i, 20, 0)) || g[1]->point.isEqualTo(OdGePoint3d(i, 20, 0)));
  }
  // An unselected entity's change builds nothing.
  const OdDbObjectId other = line(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 5, 0));
  moveLine(other, OdGeVector3d(1, 0, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(grips().entityRecords.count(other), 0u);
}

TEST_F(GripTest, ModificationWithoutAViewRaisesNothingAndWaitsForTheSelection)
{
  const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  select({a});
  // Null helper and model leave the manager attached to its context but without a view, so it has
  // no pixel size or view direction to ask grips with.
  grips().attachHost(nullptr, nullptr, m_pContext.get(), [this](OdDbCommandContext*) { return m_pSet; });
  EXPECT_NO_THROW(moveLine(a, OdGeVector3d(0, 5, 0)));
  EXPECT_NO_THROW(QCoreApplication::processEvents());
  grips().attachHost(m_pHelper, m_pHelper->gsModel(), m_pContext.get(), [this](OdDbCommandContext*) { return m_pSet; });
  grips().syncWithSelection(m_pSet);
  EXPECT_EQ(gripsAt(30, 15).size(), 1u);
}

// A selection reaching a manager whose host has no view (its view gone) builds
// no grips and says nothing; once a view is back, the selection's grips show.
TEST_F(GripTest, SelectionWithoutAViewBuildsNoGripsAndSaysNothing)
{
  const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  kvnFakeConsole console;
  IkvnServices* app = IkvnServices::instance();
  ASSERT_TRUE(app->registerService("kvn.IConsole", &console));
  grips().attachHost(nullptr, nullptr, m_pContext.get(), [this](OdDbCommandContext*) { return m_pSet; });
  select({a});
  EXPECT_TRUE(grips().entityRecords.empty());
  // Asking for the rebuild directly, not through the selection, must be just as quiet without a
  // view.
  grips().rebuildEntityGrips(a);
  EXPECT_TRUE(console.printed.isEmpty()) << console.printed.toStdString();
  // The fake console is a local object, so it has to be unregistered before it goes out of scope.
  app->unregisterService("kvn.IConsole", &console);
  grips().attachHost(m_pHelper, m_pHelper->gsModel(), m_pContext.get(), [this](OdDbCommandContext*) { return m_pSet; });
  grips().syncWithSelection(m_pSet);
  EXPECT_EQ(gripsAt(30, 10).size(), 1u);
}

// An entity on a locked layer shows no grips, so no press drags it; one
// beside it on an open layer does.
TEST_F(GripTest, EntitiesOnALockedLayerShowNoGrips)
{
  OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr locked = OdDbLayerTableRecord::createObject();
  locked->setName(OD_T("Locked"));
  locked->setIsLocked(true);
  const OdDbObjectId lockedId = layers->add(locked);
  // The record and the table are closed before the layer is used; while open for write they could
  // not be opened for reading when the layer's lock is looked up.
  locked.release();
  layers.release();
  const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId b = line(OdGePoint3d(10, 40, 0), OdGePoint3d(30, 40, 0));
  OdDbEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setLayer(lockedId);
  select({a, b});
  EXPECT_EQ(grips().entityRecords.count(a), 0u);
  EXPECT_TRUE(gripsAt(30, 10).empty());
  EXPECT_EQ(gripsAt(30, 40).size(), 1u);
}

// An entity edited again after its grips went (its layer locked, then open
// again) shows them anew where it is: no record found before stands for it.
TEST_F(GripTest, EntityEditedAfterItsGripsWentShowsThemAnew)
{
  OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr locked = OdDbLayerTableRecord::createObject();
  locked->setName(OD_T("Locked"));
  locked->setIsLocked(true);
  const OdDbObjectId lockedId = layers->add(locked);
  locked.release();
  layers.release();
  const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId b = line(OdGePoint3d(10, 40, 0), OdGePoint3d(30, 40, 0));
  const OdDbObjectId open = OdDbEntityPtr(a.safeOpenObject())->layerId();
  select({a, b});
  // This first edit gives the manager a chance to remember where a's record lies, which is what
  // the later steps must make it forget.
  moveLine(a, OdGeVector3d(0, 5, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(gripsAt(30, 15).size(), 1u);
  OdDbEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setLayer(lockedId);
  QCoreApplication::processEvents();
  // The record is gone now, so an iterator remembered for it is dead. Reopening the layer and
  // editing again must look the entity up anew.
  EXPECT_EQ(grips().entityRecords.count(a), 0u);
  OdDbEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setLayer(open);
  QCoreApplication::processEvents();
  moveLine(a, OdGeVector3d(0, 5, 0));
  QCoreApplication::processEvents();
  ASSERT_EQ(grips().entityRecords.count(a), 1u);
  // The line went from y 10 to 15 and then 20, so a grip still at 15 would be a leftover of the
  // earlier record.
  EXPECT_TRUE(gripsAt(30, 15).empty());
  EXPECT_EQ(gripsAt(30, 20).size(), 1u);
  EXPECT_EQ(gripsAt(30, 40).size(), 1u);
}

// ---- Hover

TEST_F(GripTest, HoverTurnsTheGripAndEndsOnce)
{
  select({line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0))});
  EXPECT_TRUE(grips().hoverAt(px(10), py(10)));
  ASSERT_EQ(grips().hoverGrips.size(), 1u);
  EXPECT_EQ(grips().hoverGrips[0]->status, kGripHover);
  // Keeps the grip alive and at hand, because leaving it empties hoverGrips and its status is read
  // after that.
  OdExGripDataPtr g = grips().hoverGrips[0];
  EXPECT_TRUE(grips().hoverAt(px(60), py(60)));   // leaving the grip
  EXPECT_EQ(g->status, kGripWarm);
  // Nothing was hovered and nothing is found, so there is no change to report; the result tells
  // whether the hover changed, not whether the call worked.
  EXPECT_FALSE(grips().hoverAt(px(61), py(60)));
}

// Hover keeps no entity open between events: a change made meanwhile is told
// when its command closes the entity, and an erased one is passed over.
TEST_F(GripTest, HoveredEntityChangedOrErasedMeanwhileIsSkipped)
{
  OdStaticRxObject<ModifiedCount> modified;
  const OdDbObjectId a = line(OdGePoint3d(10, 50, 0), OdGePoint3d(90, 50, 0));
  // The line is not selected, so this hovers the entity itself and not one of its grips.
  grips().hoverAt(px(50), py(50));
  ASSERT_EQ(grips().hoveredEntities.size(), 1u);
  modified.id = a;
  m_pDb->addReactor(&modified);
  moveLine(a, OdGeVector3d(0, 1, 0));
  // Taken off before the erasure below, so the count covers the move alone, and before the local
  // reactor is destroyed.
  m_pDb->removeReactor(&modified);
  EXPECT_EQ(modified.count, 1);
  OdDbEntityPtr(a.safeOpenObject(OdDb::kForWrite))->erase(true);
  EXPECT_NO_THROW(grips().clearHover());
  EXPECT_TRUE(grips().hoveredEntities.isEmpty());
}

// ---- Hot grips and stretching

TEST_F(GripTest, StretchMovesTheGripAndUndoesInOneStep)
{
  const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId b = line(OdGePoint3d(30, 10, 0), OdGePoint3d(30, 40, 0));
  select({a, b});
  // The answers are queued beforehand because pressAt runs the whole stretch prompt before it
  // returns. The line must end at the last point, 40,20, with no trace of 35,12.
  m_pSource->appendScript({OD_T("~35,12"), OD_T("!40,20")});
  EXPECT_TRUE(grips().pressAt(px(30), py(10), false));
  ASSERT_FALSE(m_pSource->prompts().empty());
  EXPECT_EQ(m_pSource->prompts()[0].prompt, OdString(OD_T("Specify stretch point or [Base point/Copy/Undo/eXit]:")));
  EXPECT_TRUE(endOf(a).isEqualTo(OdGePoint3d(40, 20, 0)));
  // One press at the shared point heats both coincident grips, so b's start follows a's end and
  // the corner stays joined.
  EXPECT_TRUE(OdDbLine::cast(b.safeOpenObject())->startPoint().isEqualTo(OdGePoint3d(40, 20, 0)));
  EXPECT_FALSE(grips().hasDrags());
  EXPECT_EQ(gripsAt(40, 20).size(), 2u);  // grips follow the entities
  OdExGripDataPtrArray hot;
  grips().gripsWithStatus(kGripDragImage, hot);
  EXPECT_TRUE(hot.isEmpty());
  // A single undo must restore both lines, so the stretch has to be recorded as one step however
  // many entities it moved.
  m_pDb->undo();
  EXPECT_TRUE(endOf(a).isEqualTo(OdGePoint3d(30, 10, 0)));
  EXPECT_TRUE(OdDbLine::cast(b.safeOpenObject())->startPoint().isEqualTo(OdGePoint3d(30, 10, 0)));
}

TEST_F(GripTest, StretchEndedWithoutAPointLeavesNothing)
{
  // In the base point case the offset is measured from 30,20 to 40,30, that is 10,10, so the end
  // at 30,10 lands on 40,20 like the other moved cases.
  struct Case { std::initializer_list<const OdChar*> script; bool moved; } cases[] = {
    {{OD_T("^C")}, false},
    {{OD_T("eXit")}, false},
    {{OD_T("Copy"), OD_T("!40,20")}, true},
    {{OD_T("Undo"), OD_T("^C")}, false},
    {{OD_T("Base"), OD_T("!30,20"), OD_T("!40,30")}, true},
  };
  for (const Case& c : cases)
  {
    const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
    // A new set for each case keeps lines of earlier cases, which remain in the drawing at the
    // same place, from being pressed too.
    m_pSet = OdDbSelectionSet::createObject(m_pDb);
    select({a});
    m_pSource->appendScript(c.script);
    grips().pressAt(px(30), py(10), false);
    EXPECT_EQ(endOf(a).isEqualTo(OdGePoint3d(30, 10, 0)), !c.moved);
    if (c.moved)
    {
      EXPECT_TRUE(endOf(a).isEqualTo(OdGePoint3d(40, 20, 0)));
    }
    EXPECT_FALSE(grips().hasDrags());
    OdExGripDataPtrArray left;
    grips().gripsWithStatus(kGripDragImage, left);
    EXPECT_TRUE(left.isEmpty());
    grips().gripsWithStatus(kGripHot, left);
    EXPECT_TRUE(left.isEmpty());
  }
}

TEST_F(GripTest, ShiftPressTogglesWithoutStretching)
{
  const OdDbObjectId a = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId b = line(OdGePoint3d(30, 10, 0), OdGePoint3d(30, 40, 0));
  select({a, b});
  EXPECT_TRUE(grips().pressAt(px(30), py(10), true));
  OdExGripDataPtrArray at = gripsAt(30, 10);
  EXPECT_EQ(at[0]->status, kGripHot);
  EXPECT_EQ(at[1]->status, kGripHot);
  EXPECT_TRUE(m_pSource->prompts().empty());
  EXPECT_TRUE(grips().pressAt(px(30), py(10), true));
  // Read through the array fetched before the second press, so this also relies on the toggle
  // changing the same grips without rebuilding them.
  EXPECT_EQ(at[0]->status, kGripWarm);
  EXPECT_EQ(at[1]->status, kGripWarm);
  EXPECT_FALSE(grips().pressAt(px(60), py(60), true));
}

TEST_F(GripTest, EveryEntityAskingForARebuildIsRebuilt)
{
  // Static because the class description keeps a pointer to the extension, which therefore has to
  // outlive its registration.
  static OdStaticRxObject<CentreGripPE> pe;
  OdDbCircle::desc()->addX(OdDbGripPointsPE::desc(), &pe);
  auto circle = [&](double x) {
    OdDbCirclePtr c = OdDbCircle::createObject();
    c->setCenter(OdGePoint3d(x, 50, 0));
    c->setRadius(5);
    return append(c);
  };
  // Close enough to be pressed together, too far apart to be shared.
  const OdDbObjectId c1 = circle(50), c2 = circle(50.00005);
  select({c1, c2});
  // Holding the old grips by smart pointer keeps their memory in use, so a rebuilt grip cannot get
  // the same address and pass for the old one.
  OdExGripDataPtr g1 = grips().entityRecords[c1].grips[0];
  OdExGripDataPtr g2 = grips().entityRecords[c2].grips[0];
  ASSERT_FALSE(g1->shared);
  g_hotAnswer = eGripRebuildRequired;
  g_hotCalls.clear();
  // The qualified name skips the derived class's override and runs the base press alone.
  grips().OdBaseGripManager::pressAt(px(50), py(50), false);
  EXPECT_EQ(g_hotCalls.size(), 2u);
  EXPECT_NE(grips().entityRecords[c1].grips[0].get(), g1.get());
  EXPECT_NE(grips().entityRecords[c2].grips[0].get(), g2.get());
  g_hotAnswer = eOk;
  // The registration applies to every circle in the process, so it is undone here to give later
  // tests the usual circle grips.
  OdDbCircle::desc()->delX(OdDbGripPointsPE::desc());
}

// ---- Text drawn to read forwards

// In a top view: a direction whose larger screen component points left or
// down is reversed, and the text keeps its box (width 3 x 2, height 2).
TEST(ReadableText, TurnsByTheLargerScreenComponentAndKeepsItsBox)
{
  struct Case
  {
    OdGeVector3d direction;
    OdGeVector3d drawnDirection;
    OdGePoint3d drawnAt;
  };
  const OdGeVector3d downRight = OdGeVector3d(0.1, -1, 0).normal();
  const OdGeVector3d upLeft = OdGeVector3d(-0.1, 1, 0).normal();
  // For -X the direction becomes +X and the position goes back 6 and down 2, from 10,10 to 4,8.
  // For -Y, across is -X, so the position becomes 10 + 2, 10 - 6. upLeft stays because its larger
  // component, y, points up.
  const Case cases[] = {
    {OdGeVector3d::kXAxis, OdGeVector3d::kXAxis, OdGePoint3d(10, 10, 0)},
    {-OdGeVector3d::kXAxis, OdGeVector3d::kXAxis, OdGePoint3d(4, 8, 0)},
    {-OdGeVector3d::kYAxis, OdGeVector3d::kYAxis, OdGePoint3d(12, 4, 0)},
    {upLeft, upLeft, OdGePoint3d(10, 10, 0)},
    {downRight, -downRight, OdGePoint3d(12.587, 4.229, 0)},
  };
  OdGiTextStyle style;
  style.setTextSize(2.0);
  for (const Case& c : cases)
  {
    OdGiRecorder recorder;
    // Length -1 takes the whole string, 3 characters, which at text size 2 gives the width of 6
    // behind the expected positions.
    drawReadableText(&recorder.viewportDraw(), OdGePoint3d(10, 10, 0), OdGeVector3d::kZAxis, c.direction,
                     OD_T("abc"), -1, false, &style, true);
    const OdGiRecordedGeometry drawn = recorder.recording();
    ASSERT_EQ(drawn.records().size(), 1u);
    const OdGiRecordedText* text = drawn.records()[0].text;
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->direction.isEqualTo(c.drawnDirection, OdGeTol(1e-6))) << c.direction.x << "," << c.direction.y;
    // The expected coordinates of the slanted case are rounded to three decimals, so the position
    // gets a looser tolerance than the direction.
    EXPECT_TRUE(text->position.isEqualTo(c.drawnAt, OdGeTol(1e-3))) << c.direction.x << "," << c.direction.y;
  }
}
