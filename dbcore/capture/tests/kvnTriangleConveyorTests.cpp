// The triangle conveyor and the triangulation helper: only triangles reach
// the receiver, unchanged, in model coordinates whatever the document view.
#include "kvnCaptureTestFixture.h"
#include "kvnCustomGeometrySimplifier.h"
#include "kvnTriangulationHelper.h"
#include "kvnTestSupport.h"

#include "IkvnViewSystem.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbText.h"
#include "OdGeExtents3d.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsView.h"
#include "OdRxDynamicLinker.h"

#include <vector>

namespace {

// One call of the receiver, kept for checking afterwards. The corners are copied, because the
// vertex list need not outlive the call. The vertex data is kept only as an address to compare and
// must not be read later.
struct ReceivedTriangle
{
  OdGePoint3d corners[3];
  const OdGiVertexData* vertexData = nullptr;
  bool hasNormal = false;
  // Meaningful only when hasNormal is set; otherwise it is the zero vector.
  OdGeVector3d normal;
};

// Stores the triangles in the order they arrive and judges nothing, so the tests see exactly what
// came through the simplifier.
class RecordingReceiver : public kvnIGeometryReceiver
{
public:
  std::vector<ReceivedTriangle> triangles;
  void receiveTriangle(const OdGePoint3d* vertexList, const OdGiVertexData* vertexData, const OdInt32* indices,
                       const OdGeVector3d* normal) override
  {
    ReceivedTriangle t;
    for (int k = 0; k < 3; ++k)
      t.corners[k] = vertexList[indices[k]];
    t.vertexData = vertexData;
    t.hasNormal = normal != nullptr;
    if (normal)
      t.normal = *normal;
    triangles.push_back(t);
  }
  OdGeExtents3d extents() const
  {
    OdGeExtents3d box;
    // With no triangles the box stays empty and its corners mean nothing, so the tests also check
    // the count.
    for (const ReceivedTriangle& t : triangles)
      for (const OdGePoint3d& p : t.corners)
        box.addPoint(p);
    return box;
  }
};

class ConveyorTest : public CaptureDrawingTest
{
protected:
  // Three kinds of entity that draw without triangles. They are added to the drawing before they
  // are returned, and the tests use them to show that curves and strokes never reach the receiver.
  std::vector<OdDbEntityPtr> curvesAndText()
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(5, 5, 0));
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setRadius(2);
    OdDbTextPtr text = OdDbText::createObject();
    text->setTextString(OD_T("Garden"));
    text->setHeight(1);
    std::vector<OdDbEntityPtr> result{line.get(), circle.get(), text.get()};
    for (OdDbEntityPtr& e : result)
      append(e);
    return result;
  }
};

void expectBoxExtents(const RecordingReceiver& receiver, const OdGePoint3d& low, const OdGePoint3d& high)
{
  const OdGeExtents3d box = receiver.extents();
  EXPECT_TRUE(box.minPoint().isEqualTo(low, OdGeTol(1e-9))) << box.minPoint().x << " " << box.minPoint().y;
  EXPECT_TRUE(box.maxPoint().isEqualTo(high, OdGeTol(1e-9))) << box.maxPoint().x << " " << box.maxPoint().y;
}

} // namespace

TEST_F(ConveyorTest, SimplifierPassesVertexDataAndNormalUnchanged)
{
  RecordingReceiver receiver;
  OdSharedPtr<kvnCustomGeometrySimplifier> simplifier = kvnCustomGeometrySimplifier::createObject(&receiver);
  ASSERT_EQ(simplifier->receiver(), &receiver);
  const OdGePoint3d points[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  const OdInt32 indices[3] = {0, 1, 2};
  // The indices of triangleOut refer to the list set last, so the vertex data has to come before
  // each triangle it belongs to.
  simplifier->setVertexData(3, points, nullptr);
  simplifier->triangleOut(indices, nullptr);
  OdGiVertexData data;
  const OdGeVector3d normal(0, 0, 2);  // passed on as it came, not normalised
  simplifier->setVertexData(3, points, &data);
  simplifier->triangleOut(indices, &normal);
  // Polylines and polygons are dropped.
  simplifier->polylineOut(3, points);
  simplifier->polygonOut(3, points, &normal);
  // Four output calls but two triangles: the polyline and the polygon left no trace.
  ASSERT_EQ(receiver.triangles.size(), 2u);
  EXPECT_EQ(receiver.triangles[0].vertexData, nullptr);
  EXPECT_FALSE(receiver.triangles[0].hasNormal);
  // The same address, so the data was handed through and not copied.
  EXPECT_EQ(receiver.triangles[1].vertexData, &data);
  ASSERT_TRUE(receiver.triangles[1].hasNormal);
  EXPECT_EQ(receiver.triangles[1].normal, normal);

  // A copy keeps the receiver.
  kvnCustomGeometrySimplifier copy(*simplifier);
  EXPECT_EQ(copy.receiver(), &receiver);
}

TEST_F(ConveyorTest, VectorizerStreamsOnlyTheTrianglesOfWhatItDraws)
{
  RecordingReceiver receiver;
  OdSharedPtr<kvnCustomGeometrySimplifier> simplifier = kvnCustomGeometrySimplifier::createObject(&receiver);
  OdGiContextForDbDatabasePtr context = OdGiContextForDbDatabase::createObject();
  context->setDatabase(m_pDb, true);
  OdSharedPtr<kvnCustomBaseVectorizer> vectorizer = kvnCustomBaseVectorizer::createObject(context, simplifier.get());
  ASSERT_EQ(vectorizer->simplifier(), simplifier.get());
  // The simplifier needs the draw context of the vectorizer that feeds it, so this is set before
  // anything is drawn.
  simplifier->setDrawContext(vectorizer->drawContext());
  vectorizer->beginViewVectorization();
  for (const OdDbEntityPtr& e : curvesAndText())
    vectorizer->draw(e.get());
  // Checked before the solid is drawn, so that a triangle from the curves or the text cannot hide
  // among those of the box.
  EXPECT_TRUE(receiver.triangles.empty());
  OdDb3dSolidPtr solid = box(2, 3, 4, OdGePoint3d(10, 0, 0));
  append(solid);
  vectorizer->draw(solid.get());
  vectorizer->endViewVectorization();
  // Six sides of two triangles. The extents are the corner (10, 0, 0) plus the size (2, 3, 4),
  // hence (12, 3, 4).
  EXPECT_EQ(receiver.triangles.size(), 12u);
  expectBoxExtents(receiver, OdGePoint3d(10, 0, 0), OdGePoint3d(12, 3, 4));
}

TEST_F(ConveyorTest, HelperWithoutDatabaseOrReceiverStaysEmpty)
{
  RecordingReceiver receiver;
  // A missing database or receiver must not fail in the constructor; the helper only reports that
  // it is not ready.
  EXPECT_FALSE(kvnTriangulationHelper(nullptr, &receiver, 0.8).isReady());
  EXPECT_FALSE(kvnTriangulationHelper(m_pDb, nullptr, 0.8).isReady());
  kvnTriangulationHelper helper(m_pDb, &receiver, 0.8);
  EXPECT_TRUE(helper.isReady());
  for (const OdDbEntityPtr& e : curvesAndText())
    helper.triangulate(e.get());
  EXPECT_TRUE(receiver.triangles.empty());
}

TEST_F(ConveyorTest, SmallerDeviationGivesMoreTrianglesOnASphere)
{
  OdDb3dSolidPtr sphere = OdDb3dSolid::createObject();
  sphere->createSphere(3);
  append(sphere);
  size_t counts[3] = {};
  const double deviations[3] = {0.8, 0.05, 0.01};
  for (int i = 0; i < 3; ++i)
  {
    // A new receiver for each deviation, otherwise the counts would add up and grow in any case.
    RecordingReceiver receiver;
    kvnTriangulationHelper helper(m_pDb, &receiver, deviations[i]);
    helper.triangulate(sphere);
    counts[i] = receiver.triangles.size();
    // The deviation limits how far the flat triangles stray from the surface between corners. The
    // corners themselves lie on the sphere at radius 3, however coarse the mesh.
    for (const ReceivedTriangle& t : receiver.triangles)
      for (const OdGePoint3d& p : t.corners)
        EXPECT_NEAR(p.distanceTo(OdGePoint3d::kOrigin), 3.0, 1e-9);
  }
  // Without this check a first pass that gave nothing would still satisfy the comparisons below.
  EXPECT_GT(counts[0], 0u);
  EXPECT_LT(counts[0], counts[1]);
  EXPECT_LT(counts[1], counts[2]);
}

namespace {

const OdChar* const kViewModule = OD_T("kvnViewSystem");

// Adds the view module, so that a document view exists while the helper works.
class ConveyorViewTest : public ConveyorTest
{
protected:
  void SetUp() override
  {
    ConveyorTest::SetUp();
    // The folder has to be known to the linker before the module is loaded by its bare name.
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    m_pViewModule = odrxDynamicLinker()->loadModule(kViewModule, false);
    ASSERT_FALSE(m_pViewModule.isNull());
    ASSERT_NE(getViewSystem(), nullptr);
  }
  void TearDown() override
  {
    // TearDown also runs when SetUp stopped at a failed assertion, so the view system may be
    // missing. The views go first, while their drawing and their module still exist.
    if (IkvnViewSystem* views = getViewSystem())
      views->releaseViews(m_pDb.get());
    // This reference is dropped before the unload, so that the fixture does not hold on to a
    // module that is going away.
    m_pViewModule.release();
    odrxDynamicLinker()->unloadModule(kViewModule);
    ConveyorTest::TearDown();
  }
  OdRxModulePtr m_pViewModule;
};

} // namespace

TEST_F(ConveyorViewTest, BoxTrianglesAreInModelCoordinatesInPerspectiveAndParallelViews)
{
  OdDb3dSolidPtr solid = box(2, 3, 4, OdGePoint3d(10, -5, 1));
  append(solid);
  IkvnView* view = getViewSystem()->viewOfDatabase(m_pDb.get(), 0, 0, true);
  ASSERT_NE(view, nullptr);
  // The view has to be the active one, otherwise the test would not show that the document view
  // leaves the triangles alone.
  ASSERT_EQ(getViewSystem()->activeView(), view);
  OdGsView* gsView = view->graphicsView();
  ASSERT_NE(gsView, nullptr);
  for (OdGsView::Projection projection : {OdGsView::kPerspective, OdGsView::kParallel})
  {
    // The camera looks from the side at the middle of the box, (11, -3.5, 3), so coordinates that
    // went through the view would miss the expected extents.
    gsView->setView(OdGePoint3d(30, 20, 25), OdGePoint3d(11, -3.5, 3), OdGeVector3d::kZAxis, 20, 15, projection);
    ASSERT_EQ(gsView->isPerspective(), projection == OdGsView::kPerspective);
    RecordingReceiver receiver;
    // Made after the view has changed, so each helper starts under the projection being tested.
    kvnTriangulationHelper helper(m_pDb, &receiver, 0.8);
    helper.triangulate(solid);
    EXPECT_EQ(receiver.triangles.size(), 12u) << int(projection);
    // Model coordinates in both projections: the corner (10, -5, 1) plus the size (2, 3, 4) gives
    // (12, -2, 5).
    expectBoxExtents(receiver, OdGePoint3d(10, -5, 1), OdGePoint3d(12, -2, 5));
  }
}
