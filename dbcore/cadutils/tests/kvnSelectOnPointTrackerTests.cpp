// Hover picks through a real view over a drawing made here: whole entities,
// sub-entities by marker, the held pick across moves, and the highlight
// switched off when the tracker goes.
#include "kvnPixelDevice.h"
#include "kvnSelectOnPointTracker.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSubentPath.h"
#include "OdDbText.h"
#include "OdGeMatrix3d.h"
#include "OdGiPathNode.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsView.h"
#include "OdResBuf.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kvn::utils::selection::tracker;

namespace {

struct HighlightCall
{
  OdDbStub* id;
  bool on;
  OdGsMarker sub; // 0: the whole entity
};
// The overrides of subHighlight are const and run on objects the drawing opens, so they report
// through this global list. SetUp empties it for each test.
std::vector<HighlightCall> g_highlights;

class HoverLine : public OdDbLine
{
public:
  ODDB_DECLARE_MEMBERS(HoverLine);
  HoverLine() = default;

protected:
  // Only records the call and does not pass it to the base class, so the tests count calls instead
  // of looking at the model. A null path means the whole entity and is stored as 0.
  void subHighlight(bool on, const OdDbFullSubentPath* pSub, bool) const override
  {
    g_highlights.push_back({objectId(), on, pSub ? pSub->subentId().index() : 0});
  }
};
ODRX_DEFINE_MEMBERS_EX(HoverLine, OdDbLine, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("HOVERLINE"), OD_T("HoverTests"));

// A polyline whose edges are its sub-entities, one per segment marker.
class HoverPolyline : public OdDbPolyline
{
public:
  ODDB_DECLARE_MEMBERS(HoverPolyline);
  HoverPolyline() = default;

protected:
  void subHighlight(bool on, const OdDbFullSubentPath* pSub, bool) const override
  {
    g_highlights.push_back({objectId(), on, pSub ? pSub->subentId().index() : 0});
  }
  // Turns a marker into the edge with the same index, so the sub value in a recorded highlight can
  // be compared with the marker of the pick. Types other than edges, and markers below 1, are
  // refused.
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker marker, const OdGePoint3d&,
                                       const OdGeMatrix3d&, OdDbFullSubentPathArray& paths,
                                       const OdDbObjectIdArray*) const override
  {
    if (type != OdDb::kEdgeSubentType || marker < 1)
      return eInvalidInput;
    paths.push_back(OdDbFullSubentPath(objectId(), type, marker));
    return eOk;
  }
};
ODRX_DEFINE_MEMBERS_EX(HoverPolyline, OdDbPolyline, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("HOVERPOLYLINE"), OD_T("HoverTests"));

// A drawing of 100 x 100 units in 1000 x 1000 pixels, seen from above.
class HoverTest : public ::testing::Test
{
protected:
  // The graphics system and the two classes must be set up before objects of theirs are made. Both
  // entities are appended before model space is added to the view.
  void SetUp() override
  {
    odgsInitialize();
    HoverLine::rxInit();
    HoverPolyline::rxInit();
    g_highlights.clear();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    // At 10 pixels to a unit, these 6 pixels are 0.6 units in the drawing.
    m_pDb->setSysVar(OD_T("PICKBOX"), OdResBuf::newRb(5003, OdInt16(6)));
    m_pDevice = kvnPixelDevice(m_pDb, m_pContext);
    m_pView = kvnAddView(m_pDevice);
    // The view is centred on (50, 50) and 100 units wide and high, so it covers 0 to 100 on both
    // axes. The points given to the tracker can be read as plain drawing coordinates.
    m_pView->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    m_pModel = m_pDevice->createModel();
    m_line = append(line(OdGePoint3d(10, 10, 0), OdGePoint3d(40, 10, 0)));
    OdSmartPtr<HoverPolyline> pl = HoverPolyline::createObject();
    // Segment 1 runs from (10, 60) to (40, 60) and segment 2 from there up to (40, 90); the picks
    // below count on these places.
    pl->addVertexAt(0, OdGePoint2d(10, 60));
    pl->addVertexAt(1, OdGePoint2d(40, 60));
    pl->addVertexAt(2, OdGePoint2d(40, 90));
    m_polyline = append(pl);
    OdDbObjectPtr space = m_pDb->getModelSpaceId().safeOpenObject();
    ASSERT_TRUE(m_pView->add(space, m_pModel));
  }
  // Everything that uses the graphics system or holds entities goes first: view, model, device,
  // context, then the drawing with its HoverLine and HoverPolyline objects. Only then may the
  // classes be unregistered and the graphics system shut down.
  void TearDown() override
  {
    m_pView.release();
    m_pModel.release();
    m_pDevice.release();
    m_pContext.release();
    m_pDb.release();
    HoverPolyline::rxUninit();
    HoverLine::rxUninit();
    odgsUninitialize();
  }
  OdSmartPtr<HoverLine> line(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdSmartPtr<HoverLine> p = HoverLine::createObject();
    p->setStartPoint(a);
    p->setEndPoint(b);
    return p;
  }
  // The block record is open for write only within this call. It is closed on return, so SetUp can
  // open model space again to add it to the view.
  OdDbObjectId append(OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    entity->setDatabaseDefaults(m_pDb);
    return ms->appendOdDbEntity(entity);
  }
  // Counts calls for the entity in one direction, on or off, whether they named the whole entity
  // or one edge.
  int highlightsOf(const OdDbObjectId& id, bool on) const
  {
    int n = 0;
    for (const HighlightCall& c : g_highlights)
      n += c.id == static_cast<OdDbStub*>(id) && c.on == on ? 1 : 0;
    return n;
  }

  // Declared before the other members, so it is built first and destroyed last; the drawing and
  // the ids need it.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdSmartPtr<OdGiContextForDbDatabase> m_pContext;
  OdSmartPtr<OdGsDevice> m_pDevice;
  OdGsViewPtr m_pView;
  OdGsModelPtr m_pModel;
  OdDbObjectId m_line, m_polyline;
  // Empty until a test fills it, and with no class in it nothing is picked.
  std::unordered_set<OdRxClass*> m_classes;
  std::vector<int> m_types;
  int m_filterCalls = 0;
  // Accepts everything and counts its calls, so a test can tell whether the tracker asked at all.
  // It captures the fixture, which outlives the trackers made in a test.
  PickFilter filter()
  {
    return [this](OdDbObjectId, std::int64_t) {
      ++m_filterCalls;
      return true;
    };
  }
};

TEST_F(HoverTest, AWholeEntityIsHighlightedOnceAndKeptWhileTheCursorStays)
{
  m_classes = {HoverLine::desc()};
  SelectOnPointTracker tracker(m_pDb, m_pView, m_classes, filter(), m_types);
  SelectOnPointTracker::PickedEntity picked;
  // Before the first setValue there is no pick to report.
  EXPECT_FALSE(tracker.pickedEntity(picked));
  // The point lies on the line that runs from x = 10 to x = 40 at y = 10.
  tracker.setValue(OdGePoint3d(20, 10, 0));
  ASSERT_TRUE(tracker.pickedEntity(picked));
  EXPECT_EQ(picked.entityId, m_line);
  EXPECT_EQ(picked.marker, 0);
  EXPECT_EQ(m_filterCalls, 0) << "no marker: the filter is not asked";
  // A second, small move over the same line keeps the pick and the highlight.
  tracker.setValue(OdGePoint3d(20.2, 10, 0));
  EXPECT_TRUE(tracker.pickedEntity(picked));
  // The move by 0.2 units is 2 pixels. The tracker finds the same entity again and sends no second
  // highlight, and no switching off in between.
  EXPECT_EQ(highlightsOf(m_line, true), 1);
  EXPECT_EQ(highlightsOf(m_line, false), 0);
  // Empty space clears it.
  tracker.setValue(OdGePoint3d(80, 30, 0));
  EXPECT_FALSE(tracker.pickedEntity(picked));
  EXPECT_EQ(highlightsOf(m_line, false), 1);
}

TEST_F(HoverTest, SubEntitiesByMarkerAndTheFilter)
{
  m_classes = {HoverPolyline::desc(), HoverLine::desc()};
  // With edges allowed, a hit that has a marker can be held as a sub-entity.
  m_types = {OdDb::kEdgeSubentType};
  SelectOnPointTracker tracker(m_pDb, m_pView, m_classes, filter(), m_types);
  tracker.setValue(OdGePoint3d(40, 75, 0)); // the second segment
  SelectOnPointTracker::PickedEntity picked;
  ASSERT_TRUE(tracker.pickedEntity(picked));
  EXPECT_EQ(picked.entityId, m_polyline);
  EXPECT_EQ(picked.marker, 2);
  // The polyline hit has a marker, so here the filter is asked, once for the one move.
  EXPECT_EQ(m_filterCalls, 1);
  ASSERT_FALSE(g_highlights.empty());
  // The index comes from subGetSubentPathsAtGsMarker, which copies the marker, so segment 2 shows
  // up as 2.
  EXPECT_EQ(g_highlights.back().sub, 2) << "the edge under the cursor";
  // Another entity replaces the pick.
  tracker.setValue(OdGePoint3d(20, 10, 0));
  ASSERT_TRUE(tracker.pickedEntity(picked));
  EXPECT_EQ(picked.entityId, m_line);
  // The old highlight goes off when the new pick is taken, without a move over empty space in
  // between.
  EXPECT_EQ(highlightsOf(m_polyline, false), 1);
}

TEST_F(HoverTest, NothingIsPickedWithoutClassesOrSubEntityTypes)
{
  SelectOnPointTracker::PickedEntity picked;
  {
    // The cursor is right on the line, so only the empty class set keeps it from being picked.
    SelectOnPointTracker none(m_pDb, m_pView, m_classes, filter(), m_types);
    none.setValue(OdGePoint3d(20, 10, 0));
    EXPECT_FALSE(none.pickedEntity(picked));
  }
  m_classes = {HoverPolyline::desc()};
  SelectOnPointTracker noTypes(m_pDb, m_pView, m_classes, filter(), m_types);
  noTypes.setValue(OdGePoint3d(25, 60, 0));
  EXPECT_FALSE(noTypes.pickedEntity(picked)) << "a marker and no sub-entity types: not held";
  // Both trackers turn the hit down without asking the filter.
  EXPECT_EQ(m_filterCalls, 0);
  EXPECT_TRUE(g_highlights.empty());
  SelectOnPointTracker noView(m_pDb, nullptr, m_classes, filter(), m_types);
  noView.setValue(OdGePoint3d(25, 60, 0));
  EXPECT_FALSE(noView.pickedEntity(picked));
  // Without a view of its own the tracker has nothing to add to another one, and reports 0
  // drawables.
  EXPECT_EQ(noView.addDrawables(m_pView), 0);
}

TEST_F(HoverTest, TheTrackerSwitchesTheHighlightOffAndLeavesAnErasedEntityAlone)
{
  m_classes = {HoverLine::desc()};
  {
    // The inner block ends the tracker's life, so its destructor runs before the counts are read.
    SelectOnPointTracker tracker(m_pDb, m_pView, m_classes, filter(), m_types);
    tracker.setValue(OdGePoint3d(20, 10, 0));
  }
  EXPECT_EQ(highlightsOf(m_line, true), 1);
  EXPECT_EQ(highlightsOf(m_line, false), 1) << "switched off with the tracker";
  g_highlights.clear();
  {
    SelectOnPointTracker tracker(m_pDb, m_pView, m_classes, filter(), m_types);
    tracker.setValue(OdGePoint3d(20, 10, 0));
    // The entity is erased while the tracker still holds it. The temporary pointer closes it at
    // the end of the statement, before the tracker is destroyed.
    m_line.safeOpenObject(OdDb::kForWrite)->erase();
  }
  EXPECT_EQ(highlightsOf(m_line, false), 0) << "an erased entity is not touched";
}

// A pick that lands on an attribute holds and lights its block reference.
TEST_F(HoverTest, AnAttributePicksItsBlockReference)
{
  OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OD_T("Tagged"));
  const OdDbObjectId blockId = table->add(block);
  table.release();
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setBlockTableRecord(blockId);
  const OdDbObjectId refId = append(ref);
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  attribute->setTag(OD_T("NAME"));
  attribute->setTextString(OD_T("Oak"));
  const OdDbObjectId attributeId =
      OdDbBlockReferencePtr(refId.safeOpenObject(OdDb::kForWrite))->appendAttribute(attribute);
  // The drawing has changed since SetUp, so the device is brought up to date before the highlight
  // of the reference is looked up in the model.
  m_pDevice->update();

  // Both classes accepted: the attribute still gives way to its reference.
  m_classes = {OdDbAttribute::desc(), OdDbBlockReference::desc()};
  // The reactor is driven by hand here, without a tracker or a real pick, so the path it receives
  // is known exactly.
  SimplifiedSelectionReactor reactor(filter(), m_classes, m_types);
  // A path is built from the innermost node outwards: the attribute is the leaf and the block
  // reference its parent.
  SimplifiedGsPath attributeNode;
  attributeNode.id = attributeId;
  attributeNode.parentNode = std::make_unique<SimplifiedGsPath>();
  attributeNode.parentNode->id = refId;
  const OdSmartPtr<OdGiViewport> viewport = OdRxObjectImpl<OdGiViewport>::createObject();
  reactor.beginRun(nullptr, nullptr);
  // The hit is taken, and kBreak tells the selection to stop looking for more.
  EXPECT_EQ(reactor.selected(attributeNode, *viewport), OdUInt32(OdGsSelectionReactor::kBreak));
  reactor.endRun();
  ASSERT_TRUE(reactor.path);
  EXPECT_EQ(reactor.path->id, static_cast<OdDbStub*>(refId));
  // The held path is cut down to the reference alone; the attribute node is not kept.
  EXPECT_FALSE(reactor.path->parentNode);
  // A block reference has no recording override, so the highlight is checked in the graphics model
  // itself.
  EXPECT_TRUE(m_pModel->isHighlighted(OdGiTopPathNode(refId)));
  reactor.clear();
  EXPECT_FALSE(m_pModel->isHighlighted(OdGiTopPathNode(refId)));
}

TEST(SimplifiedGsPath, NodesOwnTheirParents)
{
  SimplifiedGsPath leaf;
  leaf.parentNode = std::make_unique<SimplifiedGsPath>();
  EXPECT_EQ(leaf.parent(), leaf.parentNode.get());
  EXPECT_EQ(leaf.transientDrawable(), nullptr);
  EXPECT_EQ(leaf.selectionMarker(), 0);
  // A bare node has no transform to give, and asking for one throws instead of returning some
  // matrix.
  EXPECT_THROW(leaf.modelToWorldTransform(), OdError);
}

} // namespace
