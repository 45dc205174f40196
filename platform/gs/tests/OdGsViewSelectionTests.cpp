// Views: the world-device mappings and camera moves; selection in every mode
// against a hand-made scene; the model following changes of the drawing.
#include "OdGsDeviceTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbSolid.h"
#include "OdDbText.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsSelectionReactor.h"
#include "OdGsViewImpl.h"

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
class GsSelectionTest : public GsDeviceDbTest
{
protected:
  void SetUp() override
  {
    GsDeviceDbTest::SetUp();
    m_pView->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
  }

  OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b, OdDbObjectId block = OdDbObjectId())
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(a);
    p->setEndPoint(b);
    return append(p, block);
  }
  // A new empty block of that name.
  OdDbObjectId newBlock(const OdChar* name)
  {
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(name);
    return pTable->add(pBlock);
  }
  // A reference to the block at a point, in owner (else model space).
  OdDbObjectId reference(OdDbObjectId blockId, const OdGePoint3d& at, OdDbObjectId owner = OdDbObjectId(),
                         double rotation = 0.0)
  {
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    pRef->setBlockTableRecord(blockId);
    pRef->setPosition(at);
    pRef->setRotation(rotation);
    return append(pRef, owner);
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

TEST_F(GsSelectionTest, EyeToScreenAndTheClipSettingsOfAView)
{
  // Eye to screen is world to device after the viewing matrix.
  const OdGePoint3d eye(3, -4, 2);
  const OdGePoint3d direct = m_pView->eyeToScreenMatrix() * eye;
  const OdGePoint3d viaWorld = m_pView->worldToDeviceMatrix() * (m_pView->viewingMatrix().inverse() * eye);
  EXPECT_NEAR(direct.x, viaWorld.x, kTol);
  EXPECT_NEAR(direct.y, viaWorld.y, kTol);
  EXPECT_NEAR(direct.x, 530.0, 1e-9);
  EXPECT_NEAR(direct.y, 540.0, 1e-9);

  OdIntArray counts;
  OdGePoint2dArray points;
  m_pView->viewportClipRegion(counts, points);
  EXPECT_TRUE(counts.isEmpty());
  EXPECT_TRUE(points.isEmpty());
  const int loops[] = {3, 4};
  const OdGePoint2d corners[] = {{0, 0}, {10, 0}, {0, 10}, {20, 20}, {30, 20}, {30, 30}, {20, 30}};
  m_pView->setViewportClipRegion(2, loops, corners);
  const int refused[] = {2, -1};
  m_pView->setViewportClipRegion(2, refused, corners);
  m_pView->viewportClipRegion(counts, points);
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(counts[1], 4);
  ASSERT_EQ(points.size(), 7u);
  EXPECT_EQ(points[6], OdGePoint2d(20, 30));
  m_pView->removeViewportClipRegion();
  m_pView->viewportClipRegion(counts, points);
  EXPECT_TRUE(counts.isEmpty());

  // Front and back clipping, also as the view's viewport tells drawables.
  const OdGiViewport& viewport = static_cast<OdGsViewImpl*>(m_pView.get())->viewport();
  bool front = true, back = true;
  double frontZ = 1, backZ = 1;
  EXPECT_FALSE(viewport.getFrontAndBackClipValues(front, back, frontZ, backZ));
  EXPECT_FALSE(front || back);
  m_pView->setEnableFrontClip(true);
  m_pView->setFrontClip(5);
  m_pView->setBackClip(-3);
  EXPECT_TRUE(viewport.getFrontAndBackClipValues(front, back, frontZ, backZ));
  EXPECT_TRUE(front);
  EXPECT_FALSE(back);
  EXPECT_EQ(frontZ, 5);
  EXPECT_EQ(backZ, -3);
  m_pView->setEnableBackClip(true);
  EXPECT_TRUE(m_pView->isBackClipped());
  EXPECT_EQ(m_pView->backClip(), -3);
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
    const OdDbObjectId blockId = newBlock(OD_T("B"));
    blockLine = line(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0), blockId);
    ref = reference(blockId, OdGePoint3d(80, 80, 0));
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
// A pick inside two faces hands the one in front to the reactor first: from
// above the roof before the ground that reaches round it (drawn first), from
// below the ground.
TEST_F(GsSelectionTest, APickInsideTwoFacesTakesTheOneInFrontFirst)
{
  const auto face = [this](double from, double to, double z) {
    OdDbFacePtr p = OdDbFace::createObject();
    const OdGePoint3d corners[4] = {{from, from, z}, {to, from, z}, {to, to, z}, {from, to, z}};
    for (OdUInt16 i = 0; i < 4; ++i)
      p->setVertexAt(i, corners[i]);
    return append(p);
  };
  const OdDbObjectId ground = face(0, 100, 0), roof = face(40, 60, 5);
  showModelSpace();
  Collector above;
  select({dc(50, 50)}, OdGsView::kPoint, &above);
  ASSERT_EQ(above.tops.size(), 2u);
  EXPECT_EQ(above.tops[0], (OdDbStub*)roof);
  m_pView->setView(OdGePoint3d(50, 50, -10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
  Collector below;
  select({dc(50, 50)}, OdGsView::kPoint, &below);
  ASSERT_EQ(below.tops.size(), 2u);
  EXPECT_EQ(below.tops[0], (OdDbStub*)ground);
}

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

// ---- clip boundaries ------------------------------------------------------------

namespace
{
// A block shown as a clipped reference shows it: the block's entities and a
// filled square under the reference's transform, inside a clip boundary given
// in block coordinates.
class ClippedBlockView : public OdGiDrawableImpl<>
{
public:
  OdDbObjectId block;
  OdGeMatrix3d blockToWorld;
  OdGiClipBoundary clip;
  bool hasInner = false;
  OdGiClipBoundary inner;  // pushed inside the first
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    pWd->geometry().pushModelTransform(blockToWorld);
    OdGiClipBoundary boundary = clip;
    pWd->geometry().pushClipBoundary(&boundary);
    OdGiClipBoundary innerBoundary = inner;
    if (hasInner)
      pWd->geometry().pushClipBoundary(&innerBoundary);
    OdDbBlockTableRecordPtr pBlock = block.safeOpenObject();
    for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
      pWd->geometry().draw(it->entity().get());
    pWd->subEntityTraits().setFillType(kOdGiFillAlways);
    const OdGePoint3d square[4] = {OdGePoint3d(0, 2, 0), OdGePoint3d(10, 2, 0), OdGePoint3d(10, 6, 0),
                                   OdGePoint3d(0, 6, 0)};
    pWd->geometry().polygon(4, square);
    if (hasInner)
      pWd->geometry().popClipBoundary();
    pWd->geometry().popClipBoundary();
    pWd->geometry().popModelTransform();
    return true;
  }
};

// The top-level transient drawables of the hits.
struct TransientHits : public OdGsSelectionReactor
{
  std::set<const OdGiDrawable*> tops;
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override
  {
    const OdGiPathNode* p = &node;
    while (p->parent())
      p = p->parent();
    tops.insert(p->transientDrawable());
    return kContinue;
  }
};
}

// Three clipped views of one block, a line from (0, 0) to (10, 0) with a
// filled square above it: a rectangle keeping the left half, an L-shaped
// outline with a notch over the middle, and a front plane alone that cuts
// away the lifted copy.
TEST_F(GsSelectionTest, PicksCountOnlyWhatLiesInsideClipBoundaries)
{
  OdDbObjectId blockId;
  {
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(OD_T("Clipped"));
    blockId = pTable->add(pBlock);
  }
  line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), blockId);

  auto make = [&](const OdGeMatrix3d& xform) {
    OdSmartPtr<ClippedBlockView> p = OdRxObjectImpl<ClippedBlockView>::createObject();
    p->block = blockId;
    p->blockToWorld = xform;
    return p;
  };
  // At (20, 20), twice the size: the left half is x 20..30, y 20..32.
  OdSmartPtr<ClippedBlockView> half = make(OdGeMatrix3d::translation(OdGeVector3d(20, 20, 0)) * OdGeMatrix3d::scaling(2.0));
  half->clip.m_Points.append(OdGePoint2d(0, -1));
  half->clip.m_Points.append(OdGePoint2d(5, 7));
  // At (20, 60): an L keeping x 0..3 and x 7..10 below y 1, and all of x 0..10 above it.
  OdSmartPtr<ClippedBlockView> notched = make(OdGeMatrix3d::translation(OdGeVector3d(20, 60, 0)));
  for (const OdGePoint2d& p : {OdGePoint2d(0, -1), OdGePoint2d(3, -1), OdGePoint2d(3, 1), OdGePoint2d(7, 1),
                               OdGePoint2d(7, -1), OdGePoint2d(10, -1), OdGePoint2d(10, 7), OdGePoint2d(0, 7)})
    notched->clip.m_Points.append(p);
  // At (60, 60) lifted to z 5, with the clip space at the block's base: z above 1 is cut away.
  OdSmartPtr<ClippedBlockView> lifted = make(OdGeMatrix3d::translation(OdGeVector3d(60, 60, 5)));
  lifted->clip.m_xToClipSpace = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5));
  lifted->clip.m_bClippingFront = true;
  lifted->clip.m_dFrontClipZ = 1.0;
  // The same, its front plane above the copy: all of it shows.
  OdSmartPtr<ClippedBlockView> shown = make(OdGeMatrix3d::translation(OdGeVector3d(60, 80, 5)));
  shown->clip.m_xToClipSpace = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5));
  shown->clip.m_bClippingFront = true;
  shown->clip.m_dFrontClipZ = 6.0;
  shown->clip.m_bClippingBack = true;
  shown->clip.m_dBackClipZ = 4.0;
  // At (20, 40), the left half again and inside it one more boundary keeping y above 1.
  OdSmartPtr<ClippedBlockView> twice = make(OdGeMatrix3d::translation(OdGeVector3d(20, 40, 0)));
  twice->clip = half->clip;
  twice->hasInner = true;
  twice->inner.m_Points.append(OdGePoint2d(-1, 1));
  twice->inner.m_Points.append(OdGePoint2d(11, 7));
  for (OdGiDrawable* p : {(OdGiDrawable*)half.get(), (OdGiDrawable*)notched.get(), (OdGiDrawable*)lifted.get(),
                          (OdGiDrawable*)shown.get(), (OdGiDrawable*)twice.get()})
    ASSERT_TRUE(m_pView->add(p, m_pModel));

  const OdGiDrawable* H = half.get();
  const OdGiDrawable* N = notched.get();
  const OdGiDrawable* S = shown.get();
  const OdGiDrawable* T = twice.get();
  struct Case
  {
    const char* name;
    std::vector<OdGsDCPoint> pts;
    OdGsView::SelectionMode mode;
    std::set<const OdGiDrawable*> expected;
  };
  const Case cases[] = {
    {"point on the kept part of the line", {dc(25, 20)}, OdGsView::kPoint, {H}},
    {"point on the cut part of the line", {dc(35, 20)}, OdGsView::kPoint, {}},
    {"point in the kept part of the square", {dc(25, 28)}, OdGsView::kPoint, {H}},
    {"point in the cut part of the square", {dc(35, 28)}, OdGsView::kPoint, {}},
    {"window around the kept part only", {dc(19, 19), dc(31, 33)}, OdGsView::kWindow, {H}},
    {"window cutting the kept part", {dc(19, 19), dc(28, 33)}, OdGsView::kWindow, {}},
    {"crossing over the cut part only", {dc(32, 18), dc(39, 34)}, OdGsView::kCrossing, {}},
    {"crossing over the kept line", {dc(24, 19), dc(26, 21)}, OdGsView::kCrossing, {H}},
    {"fence through the cut part", {dc(35, 0), dc(35, 55)}, OdGsView::kFence, {}},
    {"fence through the kept part", {dc(25, 0), dc(25, 35)}, OdGsView::kFence, {H}},
    {"window polygon around the kept part", {dc(19, 19), dc(31, 19), dc(31, 33), dc(19, 33)}, OdGsView::kWPoly, {H}},
    {"crossing polygon over the cut part", {dc(32, 18), dc(39, 18), dc(39, 34)}, OdGsView::kCPoly, {}},
    {"point on the line in the notch", {dc(25, 60)}, OdGsView::kPoint, {}},
    {"point on the line left of the notch", {dc(21, 60)}, OdGsView::kPoint, {N}},
    {"point on the line right of the notch", {dc(29, 60)}, OdGsView::kPoint, {N}},
    {"crossing in the notch below the square", {dc(24, 59), dc(26, 60.5)}, OdGsView::kCrossing, {}},
    {"window around the left piece of the line", {dc(19, 59), dc(24, 61)}, OdGsView::kWindow, {}},
    {"window around the notched view", {dc(19, 58), dc(31, 67)}, OdGsView::kWindow, {N}},
    {"point on the copy cut by the front plane", {dc(65, 60)}, OdGsView::kPoint, {}},
    {"window around the copy cut by the front plane", {dc(59, 58), dc(71, 67)}, OdGsView::kWindow, {}},
    {"point on the copy between the planes", {dc(65, 80)}, OdGsView::kPoint, {S}},
    {"point on the line cut by the inner boundary", {dc(22, 40)}, OdGsView::kPoint, {}},
    {"point in the square inside both boundaries", {dc(22, 44)}, OdGsView::kPoint, {T}},
    {"point in the square cut by the outer boundary", {dc(28, 44)}, OdGsView::kPoint, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    TransientHits hits;
    m_pView->select(c.pts.data(), int(c.pts.size()), &hits, c.mode);
    EXPECT_EQ(hits.tops, c.expected);
  }
}

// ---- perspective views -------------------------------------------------------------

// A grid of short lines seen in a steep perspective: the pick at each line's
// picture finds that line alone, near the camera and far from it; what lies
// behind the camera is not picked.
TEST_F(GsSelectionTest, PerspectivePicksFindNearAndFarEntities)
{
  std::vector<OdDbObjectId> lines;
  std::vector<OdGePoint3d> mids;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j)
    {
      const OdGePoint3d a(i * 10.0, j * 10.0, 0), b(i * 10.0 + 4.0, j * 10.0 + 2.0, 0);
      lines.push_back(line(a, b));
      mids.push_back(a + (b - a) / 2.0);
    }
  const OdDbObjectId behind = line(OdGePoint3d(95, -60, 0), OdGePoint3d(99, -60, 0));
  showModelSpace();
  m_pView->setView(OdGePoint3d(97, -40, 15), OdGePoint3d(97, 40, 0), OdGeVector3d::kZAxis, 60, 60,
                   OdGsView::kPerspective);

  const OdGeMatrix3d w2d = m_pView->worldToDeviceMatrix();
  int checked = 0;
  for (size_t k = 0; k < lines.size(); ++k)
  {
    const OdGePoint3d d = w2d * mids[k];
    if (d.x < 5 || d.x > 995 || d.y < 5 || d.y > 995)
      continue;
    SCOPED_TRACE(k);
    ++checked;
    const OdGsDCPoint p(std::lround(d.x), std::lround(d.y));
    EXPECT_EQ(select({p}, OdGsView::kPoint), std::set<OdDbStub*>{lines[k]});
  }
  EXPECT_GT(checked, 50);

  // A window around the picture of the nearest visible line and of the farthest.
  for (size_t k : {size_t(9 * 20 + 1), size_t(9 * 20 + 19)})
  {
    SCOPED_TRACE(k);
    const OdGePoint3d a = w2d * OdGePoint3d(90, k % 20 * 10.0, 0), b = w2d * OdGePoint3d(94, k % 20 * 10.0 + 2.0, 0);
    const OdGsDCPoint lo(std::lround(std::min(a.x, b.x)) - 2, std::lround(std::min(a.y, b.y)) - 2);
    const OdGsDCPoint hi(std::lround(std::max(a.x, b.x)) + 2, std::lround(std::max(a.y, b.y)) + 2);
    EXPECT_EQ(select({lo, hi}, OdGsView::kWindow), std::set<OdDbStub*>{lines[k]});
  }

  // Everything in front of the camera, nothing behind it.
  const std::set<OdDbStub*> all = select({OdGsDCPoint(0, 0), OdGsDCPoint(1000, 1000)}, OdGsView::kCrossing);
  EXPECT_EQ(all.count(behind), 0u);
  EXPECT_GT(all.size(), size_t(checked) - 1);

  // Seen from high above, the pick's frustum covers the model: every node is tested.
  m_pView->setView(OdGePoint3d(100, 100, 2000), OdGePoint3d(100, 100, 0), OdGeVector3d::kYAxis, 400, 400,
                   OdGsView::kPerspective);
  std::set<OdDbStub*> everything(lines.begin(), lines.end());
  everything.insert(behind);
  EXPECT_EQ(select({OdGsDCPoint(0, 0), OdGsDCPoint(1000, 1000)}, OdGsView::kCrossing), everything);
}

// ---- edits inside blocks -------------------------------------------------------------

// Appending to, changing in and erasing from a block reach the references
// that show it, also through a nested reference and for a block that was
// empty when the reference was drawn.
TEST_F(GsSelectionTest, EditsInsideABlockReachItsReferences)
{
  const OdDbObjectId inner = newBlock(OD_T("Inner"));
  const OdDbObjectId outer = newBlock(OD_T("Outer"));
  const OdDbObjectId empty = newBlock(OD_T("Empty"));
  const OdDbObjectId moved = line(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0), inner);
  reference(inner, OdGePoint3d(0, 10, 0), outer);
  const OdDbObjectId direct = reference(inner, OdGePoint3d(10, 10, 0));
  const OdDbObjectId nested = reference(outer, OdGePoint3d(50, 10, 0));
  const OdDbObjectId ofEmpty = reference(empty, OdGePoint3d(10, 70, 0));
  showModelSpace();

  EXPECT_EQ(select({dc(12, 10)}, OdGsView::kPoint), std::set<OdDbStub*>{direct});
  EXPECT_EQ(select({dc(52, 20)}, OdGsView::kPoint), std::set<OdDbStub*>{nested});

  // The line moves 20 up inside its block.
  {
    OdDbLinePtr p = moved.safeOpenObject(OdDb::kForWrite);
    p->setStartPoint(OdGePoint3d(0, 20, 0));
    p->setEndPoint(OdGePoint3d(5, 20, 0));
  }
  EXPECT_TRUE(select({dc(12, 10)}, OdGsView::kPoint).empty());
  EXPECT_EQ(select({dc(12, 30)}, OdGsView::kPoint), std::set<OdDbStub*>{direct});
  EXPECT_TRUE(select({dc(52, 20)}, OdGsView::kPoint).empty());
  EXPECT_EQ(select({dc(52, 40)}, OdGsView::kPoint), std::set<OdDbStub*>{nested});

  // A second line in the inner block, then erased again.
  const OdDbObjectId added = line(OdGePoint3d(0, 5, 0), OdGePoint3d(5, 5, 0), inner);
  EXPECT_EQ(select({dc(12, 15)}, OdGsView::kPoint), std::set<OdDbStub*>{direct});
  EXPECT_EQ(select({dc(52, 25)}, OdGsView::kPoint), std::set<OdDbStub*>{nested});
  {
    OdDbObjectPtr p = added.safeOpenObject(OdDb::kForWrite);
    p->erase();
  }
  EXPECT_TRUE(select({dc(12, 15)}, OdGsView::kPoint).empty());
  EXPECT_TRUE(select({dc(52, 25)}, OdGsView::kPoint).empty());

  // The first entity of a block that was empty.
  EXPECT_TRUE(select({dc(12, 70)}, OdGsView::kPoint).empty());
  line(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0), empty);
  EXPECT_EQ(select({dc(12, 70)}, OdGsView::kPoint), std::set<OdDbStub*>{ofEmpty});
}

namespace
{
// The model-to-world transform of each hit as the viewport tells it.
struct ModelTransforms : public OdGsSelectionReactor
{
  std::vector<OdDbStub*> leaves;
  std::vector<OdGeMatrix3d> transforms;
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport& vp) override
  {
    leaves.push_back(node.persistentDrawableId());
    transforms.push_back(vp.getEyeToWorldTransform() * vp.getModelToEyeTransform());
    return kContinue;
  }
};
}

// Crossing selection tells each hit drawable's transform through the
// viewport, and the view keeps a flag word for its clients.
TEST_F(GsSelectionTest, CrossingHitsCarryTheirModelTransformInTheViewport)
{
  const OdDbObjectId plain = line(OdGePoint3d(10, 10, 0), OdGePoint3d(30, 10, 0));
  OdDbObjectId blockLine;
  {
    const OdDbObjectId blockId = newBlock(OD_T("B"));
    blockLine = line(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0), blockId);
    reference(blockId, OdGePoint3d(60, 60, 0), OdDbObjectId(), M_PI / 2);
  }
  showModelSpace();
  OdGsViewImpl* pImpl = static_cast<OdGsViewImpl*>(m_pView.get());
  EXPECT_EQ(pImpl->viewFlags(), 0u);
  pImpl->setViewFlags(OdGsViewImpl::kSnapQuery);
  EXPECT_EQ(pImpl->viewFlags(), 0x800u);

  struct Case
  {
    double x, y;
    OdDbObjectId leaf;
    OdGePoint3d modelPoint, worldPoint;
  };
  const Case cases[] = {
    {20, 10, plain, OdGePoint3d(1, 2, 0), OdGePoint3d(1, 2, 0)},
    {60, 62.5, blockLine, OdGePoint3d(1, 0, 0), OdGePoint3d(60, 61, 0)},
  };
  for (const Case& c : cases)
  {
    ModelTransforms hits;
    const OdGsDCPoint box[2] = {dc(c.x - 0.5, c.y - 0.5), dc(c.x + 0.5, c.y + 0.5)};
    m_pView->select(box, 2, &hits, OdGsView::kCrossing);
    ASSERT_EQ(hits.leaves.size(), 1u) << c.x;
    EXPECT_EQ(hits.leaves[0], (OdDbStub*)c.leaf);
    const OdGePoint3d w = hits.transforms[0] * c.modelPoint;
    EXPECT_NEAR(w.x, c.worldPoint.x, kTol);
    EXPECT_NEAR(w.y, c.worldPoint.y, kTol);
  }
}
