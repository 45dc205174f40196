// Views: the world-device mappings and camera moves; selection in every mode
// against a hand-made scene; the model following changes of the drawing.
#include "OdGsTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbText.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsSelectionReactor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace
{
const double kTol = 1e-6;

// Collects the top-level ids and the innermost node's id and marker of each hit.
class Collector : public OdGsSelectionReactor
{
public:
  std::vector<OdDbStub*> tops, leaves;
  std::vector<OdGsMarker> markers;
  std::vector<int> depths;

  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override
  {
    const OdGiPathNode* p = &node;
    int depth = 1;
    while (p->parent())
    {
      p = p->parent();
      ++depth;
    }
    tops.push_back(p->persistentDrawableId());
    leaves.push_back(node.persistentDrawableId());
    markers.push_back(node.selectionMarker());
    depths.push_back(depth);
    return kContinue;
  }
  std::set<OdDbStub*> topSet() const { return std::set<OdDbStub*>(tops.begin(), tops.end()); }
};

}

// A drawing of 100 x 100 units seen from above in 1000 x 1000 pixels: one
// unit is ten pixels, device y runs down.
class GsSelectionTest : public GsDbTest
{
protected:
  void SetUp() override
  {
    GsDbTest::SetUp();
    m_pContext = OdGiContextForDbDatabase::createObject();
    m_pContext->setDatabase(m_pDb);
    m_pDevice = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
    m_pDevice->setUserGiContext(m_pContext);
    m_pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 1000), OdGsDCPoint(1000, 0)));
    m_pView = m_pDevice->createView();
    m_pDevice->addView(m_pView);
    m_pView->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    m_pModel = m_pDevice->createModel();
  }
  void TearDown() override
  {
    m_pView.release();
    m_pModel.release();
    m_pDevice.release();
    m_pContext.release();
    GsDbTest::TearDown();
  }

  OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b, OdDbObjectId block = OdDbObjectId())
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(a);
    p->setEndPoint(b);
    return append(p, block);
  }
  void showModelSpace()
  {
    OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    ASSERT_TRUE(m_pView->add(pSpace, m_pModel));
  }
  static OdGsDCPoint dc(double x, double y) { return OdGsDCPoint(std::lround(x * 10), std::lround(1000 - y * 10)); }
  std::set<OdDbStub*> select(const std::vector<OdGsDCPoint>& pts, OdGsView::SelectionMode mode, Collector* pOut = nullptr)
  {
    Collector collector;
    m_pView->select(pts.data(), int(pts.size()), &collector, mode);
    if (pOut)
      *pOut = collector;
    return collector.topSet();
  }

  OdGiContextForDbDatabasePtr m_pContext;
  OdGsDevicePtr m_pDevice;
  OdGsViewPtr m_pView;
  OdGsModelPtr m_pModel;
};

TEST_F(GsSelectionTest, WorldAndDeviceRoundTripWithYDown)
{
  struct ViewCase
  {
    const char* name;
    std::function<void(OdGsView*)> set;
  };
  const ViewCase cases[] = {
    {"top", [](OdGsView* v) { v->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100); }},
    {"wide field", [](OdGsView* v) { v->setView(OdGePoint3d(0, 0, 5), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 300, 20); }},
    {"orbited", [](OdGsView* v) { v->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100); v->orbit(0.4, 0.7); }},
    {"perspective",
     [](OdGsView* v) {
       v->setView(OdGePoint3d(10, -40, 60), OdGePoint3d(50, 50, 0), OdGeVector3d::kZAxis, 100, 100, OdGsView::kPerspective);
     }},
  };
  const OdGePoint3d pts[] = {OdGePoint3d(50, 50, 0), OdGePoint3d(10, 80, 3), OdGePoint3d(-20, 7, -5)};
  for (const ViewCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    c.set(m_pView);
    const OdGeMatrix3d w2d = m_pView->worldToDeviceMatrix();
    const OdGeMatrix3d d2w = w2d.inverse();
    for (const OdGePoint3d& p : pts)
    {
      const OdGePoint3d back = d2w * (w2d * p);
      EXPECT_NEAR(back.x, p.x, kTol);
      EXPECT_NEAR(back.y, p.y, kTol);
      EXPECT_NEAR(back.z, p.z, kTol);
    }
    // The target lies at the centre; what is up on screen has the smaller device y.
    const OdGePoint3d centre = w2d * m_pView->target();
    EXPECT_NEAR(centre.x, 500.0, 1e-6);
    EXPECT_NEAR(centre.y, 500.0, 1e-6);
    const OdGePoint3d up = w2d * (m_pView->target() + m_pView->upVector() * 1.0);
    EXPECT_LT(up.y, centre.y);
  }
  // Ten pixels per unit in the top view.
  cases[0].set(m_pView);
  const OdGePoint3d d = m_pView->worldToDeviceMatrix() * OdGePoint3d(20, 10, 0);
  EXPECT_NEAR(d.x, 200.0, 1e-9);
  EXPECT_NEAR(d.y, 900.0, 1e-9);
}

TEST_F(GsSelectionTest, ZoomExtentsFitsTheBox)
{
  const OdGePoint3d lo(200, -30, 0), hi(260, 10, 5);
  m_pView->zoomExtents(lo, hi);
  const OdGeMatrix3d w2d = m_pView->worldToDeviceMatrix();
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (int i = 0; i < 8; ++i)
  {
    const OdGePoint3d p = w2d * OdGePoint3d((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  EXPECT_GE(x0, -1e-6);
  EXPECT_LE(x1, 1000 + 1e-6);
  EXPECT_GE(y0, -1e-6);
  EXPECT_LE(y1, 1000 + 1e-6);
  // The wider side fills the device, the box is centred.
  EXPECT_NEAR(x1 - x0, 1000.0, 1e-6);
  EXPECT_NEAR((y0 + y1) / 2.0, 500.0, 1e-6);
  m_pView->zoom(2.0);
  EXPECT_NEAR(m_pView->fieldWidth(), 30.0, 1e-9);
}

// The scene: two lines, a circle with a short line inside its box, a
// polyline, a block reference and a text.
TEST_F(GsSelectionTest, EveryModePicksExactlyTheExpectedEntities)
{
  const OdDbObjectId l1 = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId l2 = line(OdGePoint3d(10, 50, 0), OdGePoint3d(30, 70, 0));
  OdDbObjectId circle, poly, ref, text, blockLine;
  {
    OdDbCirclePtr p = OdDbCircle::createObject();
    p->setCenter(OdGePoint3d(60, 20, 0));
    p->setRadius(5);
    circle = append(p);
  }
  const OdDbObjectId inner = line(OdGePoint3d(61.5, 20, 0), OdGePoint3d(63, 20, 0));
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->addVertexAt(0, OdGePoint2d(50, 50));
    p->addVertexAt(1, OdGePoint2d(70, 50));
    p->addVertexAt(2, OdGePoint2d(70, 60));
    poly = append(p);
  }
  {
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(OD_T("B"));
    const OdDbObjectId blockId = pTable->add(pBlock);
    pBlock.release();
    blockLine = line(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0), blockId);
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    pRef->setBlockTableRecord(blockId);
    pRef->setPosition(OdGePoint3d(80, 80, 0));
    ref = append(pRef);
  }
  {
    OdDbTextPtr p = OdDbText::createObject();
    p->setPosition(OdGePoint3d(10, 85, 0));
    p->setHeight(4);
    p->setTextString(OD_T("Hi"));
    text = append(p);
  }
  showModelSpace();

  struct Case
  {
    const char* name;
    std::vector<OdGsDCPoint> pts;
    OdGsView::SelectionMode mode;
    std::set<OdDbStub*> expected;
  };
  const Case cases[] = {
    {"point on a line", {dc(20, 10)}, OdGsView::kPoint, {l1}},
    {"point on the inner line, inside the circle's box", {dc(62, 20)}, OdGsView::kPoint, {inner}},
    {"point on the circle", {dc(65, 20)}, OdGsView::kPoint, {circle}},
    {"point box of two corners", {dc(64.5, 19.5), dc(65.5, 20.5)}, OdGsView::kPoint, {circle}},
    {"point in empty space", {dc(40, 40)}, OdGsView::kPoint, {}},
    {"point in the text", {dc(12, 86)}, OdGsView::kPoint, {text}},
    {"point on the block's line", {dc(82, 80)}, OdGsView::kPoint, {ref}},
    {"window around both lines", {dc(5, 5), dc(35, 75)}, OdGsView::kWindow, {l1, l2}},
    {"window cutting both lines", {dc(5, 5), dc(25, 75)}, OdGsView::kWindow, {}},
    {"window around the circle", {dc(54, 14), dc(66, 26)}, OdGsView::kWindow, {circle, inner}},
    {"window around the inner line only", {dc(61, 19), dc(64, 21)}, OdGsView::kWindow, {inner}},
    {"crossing cutting both lines", {dc(5, 5), dc(25, 75)}, OdGsView::kCrossing, {l1, l2}},
    {"crossing inside the circle", {dc(61, 19), dc(64, 21)}, OdGsView::kCrossing, {inner}},
    {"crossing at the block", {dc(81, 79), dc(82, 81)}, OdGsView::kCrossing, {ref}},
    {"crossing of reversed corners", {dc(25, 75), dc(5, 5)}, OdGsView::kCrossing, {l1, l2}},
    {"fence through both lines", {dc(20, 0), dc(20, 100)}, OdGsView::kFence, {l1, l2}},
    {"fence through the circle and the polyline", {dc(57, 0), dc(57, 55), dc(75, 55)}, OdGsView::kFence, {circle, poly}},
    {"window polygon around the circle", {dc(50, 10), dc(70, 10), dc(70, 30), dc(50, 30)}, OdGsView::kWPoly, {circle, inner}},
    {"window polygon too small for the polyline", {dc(45, 45), dc(75, 45), dc(75, 58)}, OdGsView::kWPoly, {}},
    {"crossing polygon over the polyline", {dc(55, 45), dc(75, 45), dc(75, 65)}, OdGsView::kCPoly, {poly}},
    {"crossing polygon over the text and the block", {dc(11, 79), dc(90, 79), dc(90, 90), dc(11, 90)}, OdGsView::kCPoly,
     {text, ref}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(select(c.pts, c.mode), c.expected);
  }

  // The block's line comes as a path: the line under the reference.
  Collector collector;
  select({dc(82, 80)}, OdGsView::kPoint, &collector);
  ASSERT_EQ(collector.leaves.size(), 1u);
  EXPECT_EQ(collector.leaves[0], blockLine.stub());
  EXPECT_EQ(collector.depths[0], 2);

  // Other codes are refused with eNotImplementedYet (3).
  const OdGsDCPoint two[2] = {dc(0, 0), dc(100, 100)};
  Collector none;
  for (int code : {5, 6, 15, 17, -1})
  {
    try
    {
      m_pView->select(two, 2, &none, OdGsView::SelectionMode(code));
      ADD_FAILURE() << "mode " << code << " was accepted";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(int(e.code()), 3);
    }
  }
  EXPECT_TRUE(none.tops.empty());
}

// A reactor that takes descriptions, and one that stops after the first hit.
TEST_F(GsSelectionTest, ReactorAnswersAreHonoured)
{
  line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  line(OdGePoint3d(10, 20, 0), OdGePoint3d(30, 20, 0));
  line(OdGePoint3d(10, 30, 0), OdGePoint3d(30, 30, 0));
  showModelSpace();
  const OdGsDCPoint box[2] = {dc(5, 5), dc(35, 35)};

  struct Descriptions : public OdGsSelectionReactor
  {
    int seen = 0;
    bool selected(const OdGiDrawableDesc& desc) override
    {
      EXPECT_TRUE(desc.persistId != nullptr);
      desc.nDrawableAttributes |= 0x20;
      return ++seen < 2;
    }
  } descriptions;
  m_pView->select(box, 2, &descriptions, OdGsView::kCrossing);
  EXPECT_EQ(descriptions.seen, 2);

  struct First : public OdGsSelectionReactor
  {
    int seen = 0;
    OdUInt32 selected(const OdGiPathNode&, const OdGiViewport&) override
    {
      ++seen;
      return kBreak;
    }
  } first;
  m_pView->select(box, 2, &first, OdGsView::kWindow);
  EXPECT_EQ(first.seen, 1);
}

// Changes of the drawing reach the model: a moved line is picked at its new
// place, an erased one no more, an appended one at once.
TEST_F(GsSelectionTest, ModelFollowsTheDrawing)
{
  const OdDbObjectId moved = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  const OdDbObjectId erased = line(OdGePoint3d(10, 50, 0), OdGePoint3d(30, 50, 0));
  showModelSpace();
  EXPECT_EQ(select({dc(20, 10)}, OdGsView::kPoint), std::set<OdDbStub*>{moved});
  {
    OdDbLinePtr p = moved.safeOpenObject(OdDb::kForWrite);
    p->setStartPoint(OdGePoint3d(10, 30, 0));
    p->setEndPoint(OdGePoint3d(30, 30, 0));
  }
  EXPECT_TRUE(select({dc(20, 10)}, OdGsView::kPoint).empty());
  EXPECT_EQ(select({dc(20, 30)}, OdGsView::kPoint), std::set<OdDbStub*>{moved});
  {
    OdDbObjectPtr p = erased.safeOpenObject(OdDb::kForWrite);
    p->erase();
  }
  EXPECT_TRUE(select({dc(5, 45), dc(35, 55)}, OdGsView::kCrossing).empty());
  const OdDbObjectId added = line(OdGePoint3d(60, 60, 0), OdGePoint3d(70, 70, 0));
  EXPECT_EQ(select({dc(55, 55), dc(75, 75)}, OdGsView::kWindow), std::set<OdDbStub*>{added});

  // Taken out of the view, model space is picked no more.
  EXPECT_EQ(select({dc(0, 0), dc(100, 100)}, OdGsView::kWindow), (std::set<OdDbStub*>{moved, added}));
  OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  EXPECT_TRUE(m_pView->erase(pSpace));
  EXPECT_TRUE(select({dc(0, 0), dc(100, 100)}, OdGsView::kWindow).empty());
  EXPECT_FALSE(m_pView->erase(pSpace));
}

// A transient drawable without a model is drawn anew at every update;
// with a model, onModified brings its new geometry.
TEST_F(GsSelectionTest, TransientDrawablesAreRecordedAgain)
{
  class Marker : public OdGiDrawableImpl<>
  {
  public:
    OdGePoint3d at;
    OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
    bool subWorldDraw(OdGiWorldDraw* pWd) const override
    {
      const OdGePoint3d pts[2] = {at, at + OdGeVector3d(5, 0, 0)};
      pWd->geometry().polyline(2, pts);
      return true;
    }
  };
  OdSmartPtr<Marker> pMarker = OdRxObjectImpl<Marker>::createObject();
  pMarker->at.set(10, 10, 0);
  OdGsModelPtr pModel = m_pDevice->createModel();
  pModel->setRenderType(OdGsModel::kDirect);
  pModel->setEnableViewExtentsCalculation(false);
  ASSERT_TRUE(m_pView->add(pMarker, pModel));
  ASSERT_TRUE(pMarker->gsNode() != nullptr);
  EXPECT_EQ(pMarker->gsNode()->model(), pModel.get());

  struct Transients : public OdGsSelectionReactor
  {
    std::vector<const OdGiDrawable*> hits;
    OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override
    {
      hits.push_back(node.transientDrawable());
      return kContinue;
    }
  };
  auto pick = [&](double x, double y) {
    Transients reactor;
    const OdGsDCPoint p = dc(x, y);
    m_pView->select(&p, 1, &reactor, OdGsView::kPoint);
    return reactor.hits;
  };
  EXPECT_EQ(pick(12, 10), std::vector<const OdGiDrawable*>{pMarker.get()});
  pMarker->at.set(40, 40, 0);
  pModel->onModified(pMarker, static_cast<OdGiDrawable*>(nullptr));
  EXPECT_TRUE(pick(12, 10).empty());
  EXPECT_EQ(pick(42, 40), std::vector<const OdGiDrawable*>{pMarker.get()});
  EXPECT_TRUE(m_pView->erase(pMarker));
  EXPECT_EQ(pMarker->gsNode(), nullptr);

  // Without a model: the next update records it where it is then.
  ASSERT_TRUE(m_pView->add(pMarker, nullptr));
  m_pView->update();
  EXPECT_EQ(pick(42, 40).size(), 1u);
  pMarker->at.set(70, 70, 0);
  m_pView->update();
  EXPECT_TRUE(pick(42, 40).empty());
  EXPECT_EQ(pick(72, 70).size(), 1u);
}
