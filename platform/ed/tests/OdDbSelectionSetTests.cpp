// Selection in a viewport through OdDbSelectionSet::select: every mode on a
// hand-made scene, filters, the kept graphics following the drawing, and
// sub-entity paths; the set's path members.
#include "../../gs/tests/OdGsTestFixture.h"

#include "OdAbstractViewPE.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbSelectionSet.h"
#include "OdEdInitialize.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The selection call takes a count and a plain array, so a test's points go there as size() and
// data().
typedef std::vector<OdGePoint3d> Points;

// Accepts whatever id it is asked about except the one it was built with. accept is const, hence
// the mutable counter, which a test reads afterwards to learn how often the selection asked.
class RefuseOne : public OdDbSelectionFilter
{
public:
  explicit RefuseOne(const OdDbObjectId& id) : m_id(id) {}
  bool accept(const OdDbObjectId& id) const override
  {
    // Counted before the comparison, so the refused entity counts as well: four entities asked
    // about give 4 although three pass.
    ++asked;
    return id != m_id;
  }
  mutable int asked = 0;

private:
  OdDbObjectId m_id;
};
} // namespace

// Model space seen from above through the active viewport, 100 x 100 units
// around (50, 50): A and B lines low left, C a circle high right, D a
// polyline of two segments high left.
class SelectionSetTest : public GsDbTest
{
protected:
  // The base fixture goes first because the rest needs m_pDb. The entities are appended in the
  // order A, B, C, D, and the expected lists in the tests rely on that order.
  void SetUp() override
  {
    GsDbTest::SetUp();
    odedInitialize();
    OdDbObjectPtr pVp = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
    OdAbstractViewPE::cast(pVp)->setView(pVp, OdGePoint3d(50, 50, 0), OdGeVector3d::kZAxis, OdGeVector3d::kYAxis,
                                         100, 100, false);
    // Ends the write open here, so that a later open of the viewport, such as the one that changes
    // the view in a test, does not meet this one.
    pVp.release();
    A = line(10, 10, 20, 10);
    B = line(30, 30, 40, 40);
    OdDbCirclePtr pCircle = OdDbCircle::createObject();
    pCircle->setCenter(OdGePoint3d(70, 70, 0));
    pCircle->setRadius(5);
    C = append(pCircle);
    OdDbPolylinePtr pPoly = OdDbPolyline::createObject();
    // Segment 0 runs from (10, 60) to (30, 60) and segment 1 from there up to (30, 80). Sub-entity
    // markers count from 1, so segment 1 has marker 2.
    pPoly->addVertexAt(0, OdGePoint2d(10, 60));
    pPoly->addVertexAt(1, OdGePoint2d(30, 60));
    pPoly->addVertexAt(2, OdGePoint2d(30, 80));
    D = append(pPoly);
  }
  // The kept graphics go with the drawing (its goodbye), not with a clear.
  void TearDown() override
  {
    // The reverse of SetUp: the editor is shut down while the base fixture's drawing and run time
    // are still there.
    odedUninitialize();
    GsDbTest::TearDown();
  }
  OdDbObjectId line(double x0, double y0, double x1, double y1)
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(OdGePoint3d(x0, y0, 0));
    p->setEndPoint(OdGePoint3d(x1, y1, 0));
    return append(p);
  }
  // Mode and sub-entity mode come in as int and are cast here, so a test can also pass numbers
  // such as -3 that it expects to be refused. The filter is a plain OdRxObject for the same
  // reason: a test hands in an object that is no filter.
  OdDbSelectionSetPtr select(const Points& pts, int mode, int subents = 0, const OdRxObject* pFilter = nullptr)
  {
    return OdDbSelectionSet::select(m_pDb->activeViewportId(), int(pts.size()), pts.data(),
                                    OdDbVisualSelection::Mode(mode), OdDbVisualSelection::SubentSelectionMode(subents),
                                    pFilter);
  }
  // Keeps the order of the iterator. The tests compare whole vectors, so a right set in the wrong
  // order fails too.
  static std::vector<OdDbObjectId> ids(const OdDbSelectionSet* pSet)
  {
    std::vector<OdDbObjectId> result;
    for (OdDbSelectionSetIteratorPtr it = pSet->newIterator(); !it->done(); it->next())
      result.push_back(it->objectId());
    return result;
  }
  static Points pts(std::initializer_list<std::pair<double, double>> xy)
  {
    Points result;
    for (const auto& p : xy)
      result.push_back(OdGePoint3d(p.first, p.second, 0));
    return result;
  }

  OdDbObjectId A, B, C, D;
};

TEST_F(SelectionSetTest, EachModePicksExactlyTheExpectedEntities)
{
  struct Case
  {
    const char* name;
    int mode;
    Points points;
    std::vector<OdDbObjectId> expected;
  };
  // A spans x 10 to 20 at y 10 and B runs from (30, 30) to (40, 40), so the box (15, 5)-(35, 35)
  // cuts both: a window takes neither, a crossing takes both. The fence meets A at (15, 10) with
  // its first leg and B at (35, 35) with its last. C spans 65 to 75, so a polygon ending at x 72
  // cuts it, and (70, 75) lies on its top. Two points make no polygon, which gives an empty set
  // and no exception.
  const std::vector<Case> cases = {
    {"window around A and B", OdDbVisualSelection::kWindow, pts({{0, 0}, {45, 45}}), {A, B}},
    {"window cutting A and B takes neither", OdDbVisualSelection::kWindow, pts({{15, 5}, {35, 35}}), {}},
    {"crossing cutting A and B", OdDbVisualSelection::kCrossing, pts({{15, 5}, {35, 35}}), {A, B}},
    {"crossing drawn right to left", OdDbVisualSelection::kCrossing, pts({{35, 35}, {15, 5}}), {A, B}},
    {"fence through A then across B", OdDbVisualSelection::kFence, pts({{15, 5}, {15, 15}, {30, 40}, {40, 30}}),
     {A, B}},
    {"window polygon around C", OdDbVisualSelection::kWPoly, pts({{60, 60}, {80, 60}, {80, 80}, {60, 80}}), {C}},
    {"window polygon cutting C", OdDbVisualSelection::kWPoly, pts({{60, 60}, {72, 60}, {72, 80}, {60, 80}}), {}},
    {"crossing polygon over D's first segment", OdDbVisualSelection::kCPoly,
     pts({{25, 55}, {35, 55}, {35, 65}, {25, 65}}), {D}},
    {"point on C", OdDbVisualSelection::kPoint, pts({{70, 75}}), {C}},
    {"point pick (0) on C", OdDbVisualSelection::kPick, pts({{70, 75}}), {C}},
    {"point on nothing", OdDbVisualSelection::kPoint, pts({{50, 50}}), {}},
    {"too few points for a polygon", OdDbVisualSelection::kCPoly, pts({{0, 0}, {100, 100}}), {}},
  };
  for (const Case& c : cases)
  {
    OdDbSelectionSetPtr pSet = select(c.points, c.mode);
    // A selection that finds nothing still returns a set, never null in these cases. ASSERT stops
    // the test here because the next lines dereference it.
    ASSERT_FALSE(pSet.isNull()) << c.name;
    EXPECT_EQ(ids(pSet), c.expected) << c.name;
    EXPECT_EQ(pSet->database(), m_pDb.get()) << c.name;
    EXPECT_EQ(OdSelectionSet::cast(pSet.get()).get(), pSet.get()) << c.name;
  }
}

TEST_F(SelectionSetTest, FilterRefusesOneAndOnlyFiltersAreTaken)
{
  // OdStaticRxObject lets a reference-counted class live as a local, so the counter can still be
  // read after the selection has finished with the filter.
  OdStaticRxObject<RefuseOne> refuseB(B);
  OdDbSelectionSetPtr pSet = select(pts({{0, 0}, {100, 100}}), OdDbVisualSelection::kCrossing, 0, &refuseB);
  EXPECT_EQ(ids(pSet), std::vector<OdDbObjectId>({A, C, D}));
  EXPECT_EQ(refuseB.asked, 4);  // once per entity

  OdDbSelectionSetPtr pNotAFilter = OdDbSelectionSet::createObject(m_pDb.get());
  // A selection set is an OdRxObject but not an OdDbSelectionFilter. It has to be refused with an
  // exception, since ignoring it would silently select everything.
  EXPECT_THROW(select(pts({{0, 0}, {100, 100}}), OdDbVisualSelection::kCrossing, 0, pNotAFilter.get()),
               OdError_NotThatKindOfClass);
  // Numbers that are not taken as a mode end in an OdError. The code is checked in a catch block
  // because EXPECT_THROW compares the type alone.
  for (int mode : {1, 7, 17, -3})
  {
    try
    {
      select(pts({{0, 0}, {100, 100}}), mode);
      ADD_FAILURE() << "mode " << mode << " was taken";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eNotImplementedYet) << mode;
    }
  }
  EXPECT_THROW(OdDbSelectionSet::select(OdDbObjectId(), 1, pts({{0, 0}}).data()), OdError);
  // An object without a view is no viewport.
  EXPECT_THROW(OdDbSelectionSet::select(A, 1, pts({{15, 10}}).data(), OdDbVisualSelection::kPoint),
               OdError_NotThatKindOfClass);
}

TEST_F(SelectionSetTest, KeptGraphicsFollowTheDrawingAndTheViewport)
{
  const Points lowLeft = pts({{0, 0}, {25, 25}});
  EXPECT_EQ(ids(select(lowLeft, OdDbVisualSelection::kWindow)), std::vector<OdDbObjectId>({A}));
  {
    // The block ends the write open of A before the next selection looks at the drawing.
    OdDbEntityPtr pA = A.safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(pA->transformBy(OdGeMatrix3d::translation(OdGeVector3d(50, 50, 0))), eOk);
  }
  // A now runs from (60, 60) to (70, 60), so the low left window is empty and the window (55,
  // 55)-(72, 62) holds it. C begins at y 65 and stays outside.
  EXPECT_TRUE(ids(select(lowLeft, OdDbVisualSelection::kWindow)).empty());
  EXPECT_EQ(ids(select(pts({{55, 55}, {72, 62}}), OdDbVisualSelection::kWindow)), std::vector<OdDbObjectId>({A}));
  // A new entity and an erased one.
  const OdDbObjectId E = line(2, 2, 4, 4);
  {
    OdDbEntityPtr pB = B.safeOpenObject(OdDb::kForWrite);
    pB->erase();
  }
  // Same window as for A and B at the start, but A has moved away and B is erased, which leaves E
  // alone.
  EXPECT_EQ(ids(select(pts({{0, 0}, {45, 45}}), OdDbVisualSelection::kWindow)), std::vector<OdDbObjectId>({E}));
  // The viewport's camera is read at every call: zoomed in on E, a point pick
  // of a few pixels no longer reaches a line one unit away.
  const Points nearE = pts({{3, 2}});
  // E lies on y = x, so (3, 2) is about 0.71 units from it. With 100 units across the viewport
  // that is beyond the reach of a point pick.
  EXPECT_EQ(ids(select(nearE, OdDbVisualSelection::kPoint)), std::vector<OdDbObjectId>());
  {
    OdDbObjectPtr pVp = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
    // With 2000 units across instead of 100, a pixel covers twenty times the distance, so the same
    // 0.71 units now fall within the pick's reach.
    OdAbstractViewPE::cast(pVp)->setView(pVp, OdGePoint3d(3, 3, 0), OdGeVector3d::kZAxis, OdGeVector3d::kYAxis,
                                         2000, 2000, false);
  }
  EXPECT_EQ(ids(select(nearE, OdDbVisualSelection::kPoint)), std::vector<OdDbObjectId>({E}));
  // Dropped graphics are built again.
  odDbClearSelectionCache();
  EXPECT_EQ(ids(select(nearE, OdDbVisualSelection::kPoint)), std::vector<OdDbObjectId>({E}));
}

TEST_F(SelectionSetTest, SubentityModeGivesThePolylineSegmentsPath)
{
  // On D's second segment (segment 1: marker 2).
  const Points onSecond = pts({{30, 70}});
  // Without a sub-entity mode the hit on a segment selects D as a whole, so it is a member with no
  // paths.
  OdDbSelectionSetPtr pWhole = select(onSecond, OdDbVisualSelection::kPoint);
  ASSERT_EQ(ids(pWhole), std::vector<OdDbObjectId>({D}));
  EXPECT_EQ(pWhole->subentCount(D), 0u);

  // Both modes give the same result where the hit part has a marker. They differ for an entity
  // without one, as the circle shows below.
  for (int mode : {OdDbVisualSelection::kEnableSubents, OdDbVisualSelection::kSubentsOnlyEnabled})
  {
    OdDbSelectionSetPtr pSet = select(onSecond, OdDbVisualSelection::kPoint, mode);
    ASSERT_EQ(ids(pSet), std::vector<OdDbObjectId>({D})) << mode;
    OdDbSelectionSetIteratorPtr it = pSet->newIterator();
    ASSERT_EQ(it->subentCount(), 1u) << mode;
    OdDbFullSubentPath path;
    ASSERT_TRUE(it->getSubentity(0, path)) << mode;
    // D sits directly in model space, so its path has one id. An entity inside a block reference
    // would have the reference's id before its own.
    ASSERT_EQ(path.objectIds().size(), 1u) << mode;
    EXPECT_EQ(path.objectIds()[0], D) << mode;
    EXPECT_EQ(path.subentId(), OdDbSubentId(OdDb::kClassSubentType, 2)) << mode;
    EXPECT_TRUE(pSet->isMember(path)) << mode;
  }
  // Sub-entities only: the circle has no marked part, so nothing; with
  // sub-entities enabled it comes whole.
  EXPECT_TRUE(ids(select(pts({{70, 75}}), OdDbVisualSelection::kPoint, OdDbVisualSelection::kSubentsOnlyEnabled)).empty());
  OdDbSelectionSetPtr pCircle = select(pts({{70, 75}}), OdDbVisualSelection::kPoint, OdDbVisualSelection::kEnableSubents);
  EXPECT_EQ(ids(pCircle), std::vector<OdDbObjectId>({C}));
  EXPECT_EQ(pCircle->subentCount(C), 0u);
}

TEST_F(SelectionSetTest, PathsAreMembersOfTheirTopLevelEntity)
{
  OdDbSelectionSetPtr pSet = OdDbSelectionSet::createObject(m_pDb.get());
  OdDbObjectIdArray nested;
  nested.append(B);  // stands for a block reference holding D
  nested.append(D);
  // The ids run from the outermost object to the innermost, so the set files both paths under B,
  // and D itself does not become a member.
  const OdDbFullSubentPath p1(nested, OdDbSubentId(OdDb::kClassSubentType, 1));
  const OdDbFullSubentPath p2(nested, OdDbSubentId(OdDb::kClassSubentType, 2));
  EXPECT_TRUE(pSet->append(p1));
  // A repeated path is refused, while another path of the same entity counts as a change although
  // B is already a member.
  EXPECT_FALSE(pSet->append(p1));
  EXPECT_TRUE(pSet->append(p2));
  EXPECT_TRUE(pSet->append(A));
  EXPECT_EQ(ids(pSet), std::vector<OdDbObjectId>({B, A}));
  EXPECT_EQ(pSet->subentCount(B), 2u);
  EXPECT_FALSE(pSet->isMember(D));

  OdDbSelectionSetPtr pCopy = OdDbSelectionSet::createObject(m_pDb.get());
  // Appending a set carries the paths over, not just the entity ids: B arrives with both of its
  // paths.
  pCopy->append(pSet.get());
  EXPECT_EQ(pCopy->subentCount(B), 2u);

  EXPECT_TRUE(pSet->remove(p1));
  EXPECT_FALSE(pSet->remove(p1));
  EXPECT_TRUE(pSet->isMember(B));
  EXPECT_TRUE(pSet->remove(p2));  // the last path takes the entity along
  EXPECT_FALSE(pSet->isMember(B));
  EXPECT_EQ(ids(pSet), std::vector<OdDbObjectId>({A}));

  // pSet holds only A by now, so B stays in the copy. Removing B by its id then drops its two
  // paths with it.
  pCopy->remove(pSet.get());
  EXPECT_EQ(ids(pCopy), std::vector<OdDbObjectId>({B}));
  EXPECT_TRUE(pCopy->remove(B));
  EXPECT_EQ(pCopy->subentCount(B), 0u);
}
