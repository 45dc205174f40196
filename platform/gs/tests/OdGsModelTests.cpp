// The graphics model: its spatial index against a plain scan of the nodes,
// and the work that operations on a few entities do (counted, not timed).
#include "OdGsDeviceTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbSubentPath.h"
#include "OdDbText.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiPathNode.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsModelImpl.h"
#include "OdGsSelectionReactor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
// A transient drawable: the diagonal of its box, or an xline through it.
class BoxDrawable : public OdGiDrawableImpl<>
{
public:
  OdGePoint3d lo, hi;
  bool unbounded = false;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    if (unbounded)
      pWd->geometry().xline(lo, hi);
    else
    {
      const OdGePoint3d pts[2] = {lo, hi};
      pWd->geometry().polyline(2, pts);
    }
    return true;
  }
};

bool meets(const OdGsNode* p, double x0, double y0, double x1, double y1)
{
  if (p->isUnbounded())
    return true;
  const OdGeExtents3d& e = p->extents();
  return e.isValidExtents() && e.minPoint().x <= x1 && e.maxPoint().x >= x0 && e.minPoint().y <= y1 &&
         e.maxPoint().y >= y0;
}
}

class GsModelTest : public GsDeviceDbTest
{
protected:
  void TearDown() override
  {
    m_drawables.clear();
    GsDeviceDbTest::TearDown();
  }
  OdGsModelImpl& model() { return static_cast<OdGsModelImpl&>(*m_pModel); }

  void addBox(const OdGePoint3d& lo, const OdGePoint3d& hi, bool unbounded = false)
  {
    OdSmartPtr<BoxDrawable> p = OdRxObjectImpl<BoxDrawable>::createObject();
    p->lo = lo;
    p->hi = hi;
    p->unbounded = unbounded;
    m_drawables.push_back(p);
    ASSERT_TRUE(m_pView->add(p, m_pModel));
  }

  // The index's answer, and the plain scan's, as sets of nodes.
  void expectQueryMatchesScan(double x0, double y0, double x1, double y1, const char* what)
  {
    std::vector<OdGsNode*> found;
    model().query(x0, y0, x1, y1, found);
    std::vector<OdGsNode*> expected;
    for (OdGsNode* p : model().nodes())
      if (p && meets(p, x0, y0, x1, y1))
        expected.push_back(p);
    std::vector<OdGsNode*> sortedFound = found;
    std::sort(sortedFound.begin(), sortedFound.end());
    std::sort(expected.begin(), expected.end());
    // The index may hand over nodes whose box only touches within its
    // tolerance; it must miss none and repeat none.
    EXPECT_TRUE(std::includes(sortedFound.begin(), sortedFound.end(), expected.begin(), expected.end()))
        << what << " box " << x0 << " " << y0 << " " << x1 << " " << y1;
    EXPECT_EQ(std::adjacent_find(sortedFound.begin(), sortedFound.end()), sortedFound.end()) << what;
    for (OdGsNode* p : found)
    {
      const double tol = 1e-6 * (1.0 + std::fabs(x0) + std::fabs(x1) + std::fabs(y0) + std::fabs(y1));
      EXPECT_TRUE(meets(p, x0 - tol, y0 - tol, x1 + tol, y1 + tol)) << what;
    }
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                               [](const OdGsNode* a, const OdGsNode* b) { return a->sequence() < b->sequence(); }))
        << what;
  }

  std::vector<OdSmartPtr<BoxDrawable>> m_drawables;
};

TEST_F(GsModelTest, SpatialIndexAnswersAsAPlainScanOnRandomBoxes)
{
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Mixed sizes: many tiny, some spanning many cells, a few huge, some far away.
  auto randomBox = [&](OdGePoint3d& lo, OdGePoint3d& hi) {
    const double kind = unit(rng);
    double cx = unit(rng) * 1000.0, cy = unit(rng) * 1000.0, size;
    if (kind < 0.6)
      size = unit(rng) * 0.5;
    else if (kind < 0.85)
      size = unit(rng) * 200.0;
    else if (kind < 0.95)
      size = 1e6 * unit(rng);
    else
    {
      cx = 1e12 * (unit(rng) - 0.5);
      cy = -3e11 + unit(rng);
      size = unit(rng) * 10.0;
    }
    lo = OdGePoint3d(cx - size * unit(rng), cy - size * unit(rng), 0.0);
    hi = OdGePoint3d(cx + size * unit(rng), cy + size * unit(rng), unit(rng));
  };
  for (int i = 0; i < 3000; ++i)
  {
    OdGePoint3d lo, hi;
    randomBox(lo, hi);
    addBox(lo, hi);
  }
  addBox(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), true);
  addBox(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0));  // a point

  auto check = [&](const char* what) {
    for (int q = 0; q < 150; ++q)
    {
      OdGePoint3d lo, hi;
      randomBox(lo, hi);
      expectQueryMatchesScan(lo.x, lo.y, hi.x, hi.y, what);
    }
    const double big = std::numeric_limits<double>::max() / 4.0;
    expectQueryMatchesScan(-big, -big, big, big, what);
    expectQueryMatchesScan(-1e300, -1e300, 1e300, 1e300, what);
    expectQueryMatchesScan(500.0, 500.0, 500.0, 500.0, what);
    expectQueryMatchesScan(2e15, 2e15, 3e15, 3e15, what);
  };
  check("after the first build");
  const OdUInt64 builds = model().work().indexBuilds;

  // A few changed drawables wait beside the built index; dropped ones go.
  for (int i = 0; i < 40; ++i)
  {
    randomBox(m_drawables[size_t(i) * 7]->lo, m_drawables[size_t(i) * 7]->hi);
    model().onModified(m_drawables[size_t(i) * 7].get(), static_cast<OdGiDrawable*>(nullptr));
  }
  for (int i = 0; i < 30; ++i)
    m_pView->erase(m_drawables[size_t(i) * 11 + 3]);
  for (int i = 0; i < 20; ++i)
  {
    OdGePoint3d lo, hi;
    randomBox(lo, hi);
    addBox(lo, hi);
  }
  check("with changes beside the index");
  EXPECT_EQ(model().work().indexBuilds, builds);

  // More new drawables than it holds build it again.
  for (int i = 0; i < 3100; ++i)
  {
    OdGePoint3d lo, hi;
    randomBox(lo, hi);
    addBox(lo, hi);
  }
  check("after it was built again");
  EXPECT_GT(model().work().indexBuilds, builds);
}

// An index of many nodes reads their boxes on the model's threads: it answers
// as a plain scan, and the same nodes in the same order as one built on one
// thread over the same drawing.
TEST_F(GsModelTest, SpatialIndexBuiltOnThreadsAnswersAsOneBuiltOnOneThread)
{
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 70000; ++i)
  {
    // Mostly short lines, every tenth one long, spanning many cells.
    const double size = i % 10 == 0 ? unit(rng) * 300.0 : unit(rng) * 0.5;
    const double cx = unit(rng) * 1000.0, cy = unit(rng) * 1000.0;
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(OdGePoint3d(cx - size, cy - size * unit(rng), 0.0));
    p->setEndPoint(OdGePoint3d(cx + size * unit(rng), cy + size, 0.0));
    append(p);
  }
  OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  model().setRecordingThreads(4);
  ASSERT_TRUE(m_pView->add(pSpace, m_pModel));
  OdGsViewPtr pOneView = m_pDevice->createView();
  m_pDevice->addView(pOneView);
  OdGsModelPtr pOne = m_pDevice->createModel();
  OdGsModelImpl& one = static_cast<OdGsModelImpl&>(*pOne);
  one.setRecordingThreads(1);
  ASSERT_TRUE(pOneView->add(pSpace, pOne));
  model().update();
  one.update();
  for (int q = 0; q < 60; ++q)
  {
    const double x = unit(rng) * 1100.0 - 50.0, y = unit(rng) * 1100.0 - 50.0, size = unit(rng) * 40.0;
    expectQueryMatchesScan(x, y, x + size, y + size, "on threads");
    std::vector<OdGsNode*> threaded, single;
    model().query(x, y, x + size, y + size, threaded);
    one.query(x, y, x + size, y + size, single);
    ASSERT_EQ(threaded.size(), single.size());
    for (size_t i = 0; i < threaded.size(); ++i)
      EXPECT_EQ(threaded[i]->id(), single[i]->id());
  }
  EXPECT_EQ(model().work().indexBuilds, one.work().indexBuilds);
  pOneView->eraseAll();
  m_pDevice->eraseView(pOneView);
}

// A drawing of n lines on a grid, the first five on layer "Fence", shown in
// the view; erasing, modifying, highlighting a few lines and changing the
// layer must record and visit the same nodes whatever n is.
class GsModelWorkTest : public GsModelTest
{
protected:
  struct Work
  {
    OdUInt64 recorded, visited, builds;
  };
  Work work() const
  {
    const OdGsModelWork& w = const_cast<GsModelWorkTest*>(this)->model().work();
    return Work{w.recorded, w.nodesVisited, w.indexBuilds};
  }

  // n lines on a grid of rows of perRow, shown in the fixture's model, up to date.
  std::vector<OdDbObjectId> showGrid(int n, int perRow)
  {
    std::vector<OdDbObjectId> ids;
    for (int i = 0; i < n; ++i)
    {
      OdDbLinePtr p = OdDbLine::createObject();
      p->setStartPoint(OdGePoint3d(i % perRow, i / perRow, 0.0));
      p->setEndPoint(OdGePoint3d(i % perRow + 0.5, i / perRow + 0.5, 0.0));
      ids.push_back(append(p));
    }
    OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    EXPECT_TRUE(m_pView->add(pSpace, m_pModel));
    model().update();
    return ids;
  }

  // n lines shown in the fixture's model (which takes their slots) and in a
  // second model of a second view; both up to date.
  OdGsModelImpl& showInTwoModels(int n, std::vector<OdDbObjectId>& ids, OdGsViewPtr& pSecondView,
                                 OdGsModelPtr& pSecond)
  {
    for (int i = 0; i < n; ++i)
    {
      OdDbLinePtr p = OdDbLine::createObject();
      p->setStartPoint(OdGePoint3d(i, 0, 0));
      p->setEndPoint(OdGePoint3d(i + 0.5, 1, 0));
      ids.push_back(append(p));
    }
    OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    EXPECT_TRUE(m_pView->add(pSpace, m_pModel));
    pSecondView = m_pDevice->createView();
    m_pDevice->addView(pSecondView);
    pSecond = m_pDevice->createModel();
    EXPECT_TRUE(pSecondView->add(pSpace, pSecond));
    OdGsModelImpl& second = static_cast<OdGsModelImpl&>(*pSecond);
    model().update();
    second.update();
    return second;
  }

  std::vector<Work> operations(int lines)
  {
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(OD_T("Fence"));
    const OdDbObjectId layerId =
        OdDbSymbolTablePtr(m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite))->add(pLayer);
    pLayer.release();
    std::vector<OdDbObjectId> ids;
    for (int i = 0; i < lines; ++i)
    {
      OdDbLinePtr p = OdDbLine::createObject();
      p->setStartPoint(OdGePoint3d(i % 100, i / 100, 0.0));
      p->setEndPoint(OdGePoint3d(i % 100 + 0.5, i / 100 + 0.5, 0.0));
      if (i < 5)
        p->setLayer(layerId);
      ids.push_back(append(p));
    }
    OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    EXPECT_TRUE(m_pView->add(pSpace, m_pModel));
    model().update();
    EXPECT_EQ(model().work().recorded, OdUInt64(lines));

    std::vector<Work> steps;
    auto step = [&](const std::function<void()>& op) {
      const Work before = work();
      op();
      model().update();
      const Work after = work();
      steps.push_back(Work{after.recorded - before.recorded, after.visited - before.visited,
                           after.builds - before.builds});
    };
    step([&] {
      for (int i = 0; i < 10; ++i)
        ids[size_t(i) * 10 + 20].safeOpenObject(OdDb::kForWrite)->erase(true);
    });
    step([&] {
      for (int i = 0; i < 10; ++i)
      {
        OdDbLinePtr p = ids[size_t(i) * 10 + 25].safeOpenObject(OdDb::kForWrite);
        p->setEndPoint(OdGePoint3d(0.0, 0.0, 1.0));
      }
    });
    step([&] {
      OdDbLayerTableRecordPtr p = layerId.safeOpenObject(OdDb::kForWrite);
      OdCmColor color;
      color.setColorIndex(3);
      p->setColor(color);
    });
    step([&] {
      for (int i = 0; i < 10; ++i)
        m_pModel->highlight(OdGiTopPathNode(ids[size_t(i) * 10 + 27].stub()), true, m_pView);
    });
    step([&] {
      for (int i = 0; i < 10; ++i)
        ids[size_t(i) * 10 + 20].safeOpenObject(OdDb::kForWrite, true)->erase(false);
    });
    for (int i = 0; i < 10; ++i)
    {
      EXPECT_TRUE(m_pModel->isHighlighted(OdGiTopPathNode(ids[size_t(i) * 10 + 27].stub()), m_pView));
      EXPECT_FALSE(m_pModel->isHighlighted(OdGiTopPathNode(ids[size_t(i) * 10 + 28].stub()), m_pView));
    }
    // The model still shows what the drawing holds.
    size_t live = 0;
    for (OdGsNode* p : model().nodes())
      live += p != nullptr;
    EXPECT_EQ(live, size_t(lines));
    return steps;
  }
};

TEST_F(GsModelWorkTest, AFewEntitiesCostTheSameInSmallAndLargeDrawings)
{
  const std::vector<Work> small = operations(300);
  TearDown();
  SetUp();
  const std::vector<Work> large = operations(6000);
  const char* names[] = {"erase", "modify", "layer", "highlight", "unerase"};
  // Styles that come from a layer are looked up as the view draws: a layer
  // change records nothing again.
  const OdUInt64 recorded[] = {0, 10, 0, 0, 10};
  ASSERT_EQ(small.size(), large.size());
  for (size_t i = 0; i < small.size(); ++i)
  {
    EXPECT_EQ(small[i].recorded, recorded[i]) << names[i];
    EXPECT_EQ(large[i].recorded, recorded[i]) << names[i];
    EXPECT_EQ(large[i].visited, small[i].visited) << names[i];
    EXPECT_EQ(large[i].builds, 0u) << names[i];
  }
}

TEST_F(GsModelWorkTest, ClosingAViewOfManyDrawablesAddedOneByOneIsLinear)
{
  for (int i = 0; i < 20000; ++i)
    addBox(OdGePoint3d(i, 0, 0), OdGePoint3d(i + 0.5, 1, 0));
  model().update();
  EXPECT_EQ(model().work().recorded, 20000u);
  // Each drawable is its own root here; every one goes in one pass.
  m_pView->eraseAll();
  size_t live = 0;
  for (OdGsNode* p : model().nodes())
    live += p != nullptr;
  EXPECT_EQ(live, 0u);
  for (const auto& p : m_drawables)
    EXPECT_EQ(p->gsNode(), nullptr);
}

// A view holds each drawable once per model; one erased can be added again.
TEST_F(GsModelTest, AViewHoldsADrawableOncePerModel)
{
  addBox(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  OdGiDrawable* pBox = m_drawables.back().get();
  OdGsViewImpl& view = dynamic_cast<OdGsViewImpl&>(*m_pView);
  OdGsModelPtr pOther = m_pDevice->createModel();
  EXPECT_TRUE(m_pView->add(pBox, m_pModel));
  EXPECT_EQ(view.addedDrawables().size(), 1u);
  EXPECT_TRUE(m_pView->add(pBox, pOther));
  EXPECT_EQ(view.addedDrawables().size(), 2u);
  EXPECT_TRUE(m_pView->erase(pBox));
  EXPECT_EQ(view.addedDrawables().size(), 1u);
  EXPECT_TRUE(m_pView->add(pBox, m_pModel));
  EXPECT_TRUE(m_pView->add(pBox, pOther));
  EXPECT_EQ(view.addedDrawables().size(), 2u);
  m_pView->eraseAll();
  EXPECT_TRUE(view.addedDrawables().empty());
  EXPECT_TRUE(m_pView->add(pBox, m_pModel));
  EXPECT_EQ(view.addedDrawables().size(), 1u);
}

namespace
{
// Draws a nested transient drawable it makes for the draw and lets go of
// right after, so the recording has met a drawable that is gone.
class Marker : public OdGiDrawableImpl<>
{
public:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    const OdGePoint3d pts[2] = {OdGePoint3d(40, 40, 0), OdGePoint3d(60, 60, 0)};
    pWd->geometry().polyline(2, pts);
    return true;
  }
};

class Holder : public OdGiDrawableImpl<>
{
public:
  mutable const OdGiDrawable* pLastChild = nullptr;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    OdSmartPtr<Marker> pChild = OdRxObjectImpl<Marker>::createObject();
    pLastChild = pChild.get();
    pWd->subEntityTraits().setSelectionMarker(7);
    pWd->geometry().draw(pChild);
    return true;
  }
};

struct PathCollector : public OdGsSelectionReactor
{
  std::vector<std::vector<const OdGiDrawable*>> paths;
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override
  {
    std::vector<const OdGiDrawable*> path;
    for (const OdGiPathNode* p = &node; p; p = p->parent())
      path.insert(path.begin(), p->transientDrawable());
    paths.push_back(path);
    return kContinue;
  }
};
}

// The recorder met the nested drawable while it lived; selection must not
// hand its address to the reactor once it is gone, only what is known alive.
TEST_F(GsModelTest, SelectionHandsOutOnlyDrawablesKnownAlive)
{
  OdSmartPtr<Holder> pHolder = OdRxObjectImpl<Holder>::createObject();
  ASSERT_TRUE(m_pView->add(pHolder, m_pModel));
  m_pView->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
  PathCollector collector;
  const OdGsDCPoint pick(500, 500);
  m_pView->select(&pick, 1, &collector, OdGsView::kPoint);
  ASSERT_EQ(collector.paths.size(), 1u);
  ASSERT_EQ(collector.paths[0].size(), 2u);
  EXPECT_EQ(collector.paths[0][0], pHolder.get());
  EXPECT_NE(pHolder->pLastChild, nullptr);
  EXPECT_EQ(collector.paths[0][1], nullptr) << "the nested drawable is gone";
}

namespace
{
// A flat grid of n x n unit squares at the origin, two triangles each, face
// i carrying marker i + 1.
class GridShell : public OdGiDrawableImpl<>
{
public:
  int n = 50;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    std::vector<OdGePoint3d> vertices;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        vertices.emplace_back(i, j, 0.0);
    std::vector<OdInt32> faces;
    std::vector<OdGsMarker> markers;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
      {
        const OdInt32 v = j * (n + 1) + i;
        faces.insert(faces.end(), {3, v, v + 1, v + n + 2, 3, v, v + n + 2, v + n + 1});
        markers.push_back(OdGsMarker(markers.size() + 1));
        markers.push_back(OdGsMarker(markers.size() + 1));
      }
    OdGiFaceData faceData;
    faceData.setSelectionMarkers(markers.data());
    pWd->geometry().shell(OdInt32(vertices.size()), vertices.data(), OdInt32(faces.size()), faces.data(), nullptr,
                          &faceData);
    return true;
  }
};

struct MarkerCollector : public OdGsSelectionReactor
{
  std::vector<OdGsMarker> markers;
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override
  {
    markers.push_back(node.selectionMarker());
    return kContinue;
  }
};

// Shows the drawable alone over [0, 50] x [0, 50]: one unit is 20 pixels, the
// view's corner at the origin.
bool showAloneOverFiftyUnits(OdGsView& view, OdGsModel* pModel, OdGiDrawable* pDrawable)
{
  view.eraseAll();
  if (!view.add(pDrawable, pModel))
    return false;
  view.setView(OdGePoint3d(25, 25, 10), OdGePoint3d(25, 25, 0), OdGeVector3d::kYAxis, 50, 50);
  return true;
}

// The markers a point pick at (x, y) finds in a view shown as above.
std::vector<OdGsMarker> markersPickedAt(OdGsView& view, double x, double y)
{
  const OdGsDCPoint pick(int(std::lround(x * 20)), int(std::lround(1000 - y * 20)));
  MarkerCollector collector;
  view.select(&pick, 1, &collector, OdGsView::kPoint);
  return collector.markers;
}
}

// A pick on a large shell finds the face under it (by its marker) as a pick
// on a small one does; the large one answers through its face index.
TEST_F(GsModelTest, PicksOnLargeShellsFindTheFaceUnderThePoint)
{
  for (int n : {8, 50})
  {
    SCOPED_TRACE(n);
    OdSmartPtr<GridShell> pShell = OdRxObjectImpl<GridShell>::createObject();
    pShell->n = n;
    ASSERT_TRUE(showAloneOverFiftyUnits(*m_pView, m_pModel, pShell));
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cell(0, n - 1);
    for (int k = 0; k < 25; ++k)
    {
      const int i = cell(rng), j = cell(rng);
      const bool upper = (k & 1) != 0;  // the triangle over the diagonal or under it
      const double x = i + (upper ? 0.25 : 0.75), y = j + (upper ? 0.75 : 0.25);
      const std::vector<OdGsMarker> markers = markersPickedAt(*m_pView, x, y);
      ASSERT_EQ(markers.size(), 1u) << x << " " << y;
      EXPECT_EQ(markers[0], OdGsMarker(2 * (j * n + i) + (upper ? 2 : 1))) << x << " " << y;
    }
    // A crossing window over a few cells and one wholly around the shell.
    MarkerCollector crossing, window, outside;
    const OdGsDCPoint box[2] = {OdGsDCPoint(40, 960), OdGsDCPoint(70, 930)};
    m_pView->select(box, 2, &crossing, OdGsView::kCrossing);
    EXPECT_EQ(crossing.markers.size(), 1u);
    const OdGsDCPoint all[2] = {OdGsDCPoint(-5, 1005), OdGsDCPoint(n * 20 + 5, 995 - n * 20)};
    m_pView->select(all, 2, &window, OdGsView::kWindow);
    EXPECT_EQ(window.markers.size(), 1u);
    const OdGsDCPoint part[2] = {OdGsDCPoint(-5, 1005), OdGsDCPoint(n * 10, 995 - n * 10)};
    m_pView->select(part, 2, &outside, OdGsView::kWindow);
    EXPECT_TRUE(outside.markers.empty());
  }
}

// Erasing most of a drawing and changing much of the rest compacts the
// model's nodes, its block's children and its record store; what remains
// shows and picks as before.
TEST_F(GsModelWorkTest, CompactionKeepsWhatRemains)
{
  const std::vector<OdDbObjectId> ids = showGrid(6000, 100);
  const size_t recordsBefore = model().store().records.size();
  for (size_t i = 0; i < ids.size(); ++i)
    if (i % 5 != 0)
      ids[i].safeOpenObject(OdDb::kForWrite)->erase(true);
  for (size_t i = 0; i < ids.size(); i += 5)
  {
    OdDbLinePtr p = ids[i].safeOpenObject(OdDb::kForWrite);
    p->setEndPoint(p->startPoint() + OdGeVector3d(0.25, 0.0, 0.0));
  }
  model().update();
  std::vector<OdGsNode*> live;
  for (OdGsNode* p : model().nodes())
    if (p)
      live.push_back(p);
  ASSERT_EQ(live.size(), 1200u);
  EXPECT_LT(model().nodes().size(), 6000u) << "the nodes' order was compacted";
  EXPECT_LT(model().store().records.size(), recordsBefore) << "the record store was compacted";
  for (size_t k = 0; k < live.size(); ++k)
  {
    OdGsNode* p = live[k];
    const size_t i = k * 5;
    ASSERT_EQ(p->id(), ids[i].stub());
    const OdGiRecordedGeometry rec = p->recording();
    ASSERT_EQ(rec.records().size(), 1u);
    const OdGiRecord r = rec.records()[0];
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_DOUBLE_EQ(r.points[0].x, double(i % 100));
    EXPECT_DOUBLE_EQ(r.points[1].x, double(i % 100) + 0.25);
    EXPECT_DOUBLE_EQ(r.points[1].y, double(i / 100));
  }
  for (int q = 0; q < 50; ++q)
    expectQueryMatchesScan(q * 2.0, q * 1.1, q * 2.0 + 3.0, q * 1.1 + 2.0, "after compaction");
}

// An entity that hands its id over to a new object: the node follows the
// new object, which is then found (and dropped when erased) through its slot.
// Lines changed and then erased before the model sees either, and as many
// new ones: a node dropped while it waits to be recorded may be taken again
// by a new line in the same batch, which is still recorded once.
TEST_F(GsModelWorkTest, ANodeDroppedWhileDirtyAndTakenAgainIsRecordedOnce)
{
  // Enough that a node's two places in the batch are in different parts of its picking.
  const int kLines = 40000;
  model().setRecordingThreads(4);
  std::vector<OdDbObjectId> ids;
  auto addLine = [&](int i, double length) {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(OdGePoint3d(i % 200, i / 200, 0.0));
    p->setEndPoint(OdGePoint3d(i % 200 + length, i / 200, 0.0));
    ids.push_back(append(p));
  };
  for (int i = 0; i < kLines; ++i)
    addLine(i, 0.5);
  OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  ASSERT_TRUE(m_pView->add(pSpace, m_pModel));
  model().update();
  for (int round = 0; round < 2; ++round)
  {
    for (size_t i = 0; i < size_t(kLines); i += 2)
    {
      {
        OdDbLinePtr p = ids[i].safeOpenObject(OdDb::kForWrite);
        p->setEndPoint(p->startPoint() + OdGeVector3d(0.25, 0.0, 0.0));
      }
      ids[i].safeOpenObject(OdDb::kForWrite)->erase(true);
    }
    for (int i = 0; i < kLines; i += 2)
      ids[size_t(i)] = OdDbObjectId();
    for (int i = 0; i < kLines; i += 2)
    {
      addLine(i, 0.75);
      ids[size_t(i)] = ids.back();
      ids.pop_back();
    }
    const OdUInt64 before = work().recorded;
    model().update();
    EXPECT_EQ(work().recorded - before, OdUInt64(kLines / 2)) << round;
    std::vector<const OdGsNode*> live;
    for (const OdGsNode* p : model().nodes())
      if (p)
        live.push_back(p);
    ASSERT_EQ(live.size(), size_t(kLines)) << round;
    std::set<OdDbStub*> seen;
    for (const OdGsNode* p : live)
    {
      EXPECT_TRUE(seen.insert(p->id()).second) << "one node an object";
      const OdGiRecordedGeometry rec = p->recording();
      ASSERT_EQ(rec.records().size(), 1u) << round;
      const OdGiRecord r = rec.records()[0];
      ASSERT_EQ(r.points.size(), 2u);
      const auto at = std::find(ids.begin(), ids.end(), OdDbObjectId(p->id()));
      ASSERT_NE(at, ids.end());
      const size_t i = size_t(at - ids.begin());
      EXPECT_DOUBLE_EQ(r.points[1].x - r.points[0].x, i % 2 ? 0.5 : 0.75) << round << " line " << i;
    }
  }
}

// A new object tells nothing of its changes before its first close, also
// across a downgrade: drawn while it is still open, it is drawn again at
// each update until it is closed, and then no more.
TEST_F(GsModelWorkTest, AnObjectDrawnBeforeItsFirstCloseIsDrawnAsItIsClosed)
{
  OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  ASSERT_TRUE(m_pView->add(pSpace, m_pModel));
  pSpace.release();
  model().update();
  OdDbLinePtr p = OdDbLine::createObject();
  p->setStartPoint(OdGePoint3d(0, 0, 0));
  p->setEndPoint(OdGePoint3d(1, 0, 0));
  const OdDbObjectId id = append(p);
  auto drawnEnd = [&]() {
    model().update();
    const OdGsNode* pNode = model().findNode(id.stub());
    return pNode && pNode->recording().records().size() == 1 ? pNode->recording().records()[0].points[1].x : -1.0;
  };
  EXPECT_DOUBLE_EQ(drawnEnd(), 1.0);
  p->setEndPoint(OdGePoint3d(5, 0, 0));
  p->downgradeOpen();
  EXPECT_DOUBLE_EQ(drawnEnd(), 5.0) << "new, open for read";
  p->upgradeOpen();
  p->setEndPoint(OdGePoint3d(9, 0, 0));
  EXPECT_DOUBLE_EQ(drawnEnd(), 9.0) << "open for write again";
  p->setEndPoint(OdGePoint3d(12, 0, 0));
  p.release();
  EXPECT_DOUBLE_EQ(drawnEnd(), 12.0) << "as it was closed";
  const OdUInt64 recorded = work().recorded;
  model().update();
  EXPECT_EQ(work().recorded, recorded) << "closed: recorded only when it changes";
}

TEST_F(GsModelWorkTest, ANodeFollowsTheObjectItsIdIsHandedTo)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setEndPoint(OdGePoint3d(1, 1, 0));
  const OdDbObjectId id = append(pLine);
  pLine.release();
  OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  ASSERT_TRUE(m_pView->add(pSpace, m_pModel));
  model().update();
  OdDbLinePtr pOld = id.safeOpenObject(OdDb::kForWrite);
  OdDbLinePtr pNew = OdDbLine::createObject();
  pNew->setStartPoint(OdGePoint3d(5, 5, 0));
  pNew->setEndPoint(OdGePoint3d(6, 5, 0));
  pOld->handOverTo(pNew);
  pOld.release();
  pNew.release();
  model().update();
  OdGsNode* pNode = model().findNode(id.stub());
  ASSERT_NE(pNode, nullptr);
  const OdGiRecordedGeometry rec = pNode->recording();
  ASSERT_EQ(rec.records().size(), 1u);
  EXPECT_DOUBLE_EQ(rec.records()[0].points[0].x, 5.0);
  id.safeOpenObject(OdDb::kForWrite)->erase(true);
  model().update();
  size_t live = 0;
  for (OdGsNode* p : model().nodes())
    live += p != nullptr;
  EXPECT_EQ(live, 0u);
}

// A replacement under the old object's identity (added without an owner,
// ids swapped, the old one erased, as a dimension's kind change makes it):
// the view draws the new object under the id and nothing of the old one.
TEST_F(GsModelWorkTest, ANodeShowsTheObjectThatTookItsIdBySwap)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setEndPoint(OdGePoint3d(1, 1, 0));
  const OdDbObjectId id = append(pLine);
  pLine.release();
  OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  ASSERT_TRUE(m_pView->add(pSpace, m_pModel));
  model().update();
  {
    OdDbLinePtr pOld = id.safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr pNew = OdDbLine::createObject();
    pNew->setStartPoint(OdGePoint3d(5, 5, 0));
    pNew->setEndPoint(OdGePoint3d(6, 5, 0));
    m_pDb->addOdDbObject(pNew);
    pOld->swapIdWith(pNew->objectId());
    // The model hears of the object that now holds the id (a swap tells it nothing).
    pOld->erase();
    model().onModified(pNew.get(), m_pDb->getModelSpaceId().stub());
  }
  model().update();
  OdGsNode* pNode = model().findNode(id.stub());
  ASSERT_NE(pNode, nullptr);
  const OdGiRecordedGeometry rec = pNode->recording();
  ASSERT_EQ(rec.records().size(), 1u);
  EXPECT_DOUBLE_EQ(rec.records()[0].points[0].x, 5.0);
  size_t live = 0;
  for (OdGsNode* p : model().nodes())
    live += p != nullptr;
  EXPECT_EQ(live, 1u) << "the old object's node went with it";
}

// Two models over one drawing (two windows): the first takes each object's
// node slot, the second finds its nodes beside; both follow changes, and
// closing the first leaves the second working.
TEST_F(GsModelWorkTest, TwoModelsOverOneDrawingFollowItsChanges)
{
  std::vector<OdDbObjectId> ids;
  OdGsViewPtr pSecondView;
  OdGsModelPtr pSecond;
  OdGsModelImpl& second = showInTwoModels(20, ids, pSecondView, pSecond);
  auto liveNodes = [](OdGsModelImpl& m) {
    size_t n = 0;
    for (OdGsNode* p : m.nodes())
      n += p != nullptr;
    return n;
  };
  for (int i = 0; i < 20; ++i)
  {
    ASSERT_NE(model().findNode(ids[size_t(i)].stub()), nullptr);
    ASSERT_NE(second.findNode(ids[size_t(i)].stub()), nullptr);
    EXPECT_NE(model().findNode(ids[size_t(i)].stub()), second.findNode(ids[size_t(i)].stub()));
  }
  const OdUInt64 recorded1 = model().work().recorded, recorded2 = second.work().recorded;
  ids[3].safeOpenObject(OdDb::kForWrite)->erase(true);
  {
    OdDbLinePtr p = ids[4].safeOpenObject(OdDb::kForWrite);
    p->setEndPoint(OdGePoint3d(9, 9, 0));
  }
  EXPECT_EQ(liveNodes(model()), 19u);
  EXPECT_EQ(liveNodes(second), 19u);
  EXPECT_EQ(model().work().recorded, recorded1 + 1);
  EXPECT_EQ(second.work().recorded, recorded2 + 1);
  EXPECT_DOUBLE_EQ(second.findNode(ids[4].stub())->recording().records()[0].points[1].x, 9.0);

  m_pView->eraseAll();
  EXPECT_EQ(liveNodes(model()), 0u);
  {
    OdDbLinePtr p = ids[5].safeOpenObject(OdDb::kForWrite);
    p->setEndPoint(OdGePoint3d(7, 7, 0));
  }
  ids[6].safeOpenObject(OdDb::kForWrite)->erase(true);
  EXPECT_EQ(liveNodes(second), 18u);
  EXPECT_DOUBLE_EQ(second.findNode(ids[5].stub())->recording().records()[0].points[1].x, 7.0);
  pSecondView->eraseAll();
  EXPECT_EQ(liveNodes(second), 0u);
}

// A highlight lands on the node of the model it is asked of, found through
// the object's slot or beside it, and goes with the node: a dropped node's
// highlight does not come back with the entity, nor does a model that shows
// nothing of an entity highlight another model's node.
TEST_F(GsModelWorkTest, AHighlightStaysWithItsNodeInItsModel)
{
  std::vector<OdDbObjectId> ids;
  OdGsViewPtr pSecondView;
  OdGsModelPtr pSecond;
  OdGsModelImpl& second = showInTwoModels(10, ids, pSecondView, pSecond);
  OdGsModelImpl* models[2] = {&model(), &second};
  // Per model, the entities expected highlighted (by index); each node agrees.
  auto expectHighlighted = [&](std::set<int> first, std::set<int> other, const char* when) {
    for (int m = 0; m < 2; ++m)
      for (int i = 0; i < 10; ++i)
      {
        const bool expected = (m == 0 ? first : other).count(i) != 0;
        EXPECT_EQ(models[m]->isHighlighted(OdGiTopPathNode(ids[size_t(i)].stub()), nullptr), expected)
            << when << ": model " << m << ", entity " << i;
        if (const OdGsNode* pNode = models[m]->findNode(ids[size_t(i)].stub()))
        {
          EXPECT_EQ(pNode->isHighlighted(), expected) << when << ": node of model " << m << ", entity " << i;
        }
      }
  };
  model().highlight(OdGiTopPathNode(ids[2].stub()), true, m_pView);
  model().highlight(OdGiTopPathNode(ids[5].stub()), true, m_pView);
  second.highlight(OdGiTopPathNode(ids[5].stub()), true, pSecondView);
  second.highlight(OdGiTopPathNode(ids[7].stub()), true, pSecondView);
  expectHighlighted({2, 5}, {5, 7}, "highlighted");
  model().highlight(OdGiTopPathNode(ids[5].stub()), false, m_pView);
  expectHighlighted({2}, {5, 7}, "one taken off");

  // Erased: the nodes go; unerased: new nodes, not highlighted.
  ids[2].safeOpenObject(OdDb::kForWrite)->erase(true);
  ids[7].safeOpenObject(OdDb::kForWrite)->erase(true);
  expectHighlighted({}, {5}, "erased");
  ids[2].safeOpenObject(OdDb::kForWrite, true)->erase(false);
  ids[7].safeOpenObject(OdDb::kForWrite, true)->erase(false);
  model().update();
  second.update();
  expectHighlighted({}, {5}, "unerased");

  // The first model shows nothing now: its highlight finds no node of its
  // own and touches none of the second's.
  m_pView->eraseAll();
  model().highlight(OdGiTopPathNode(ids[8].stub()), true, m_pView);
  expectHighlighted({}, {5}, "first view closed");
  second.highlight(OdGiTopPathNode(ids[8].stub()), true, pSecondView);
  expectHighlighted({}, {5, 8}, "second after the first closed");
  pSecondView->eraseAll();
}

// An entity's own highlight reaches the model that draws it: alone it lights
// itself, with a path through a block reference it lights the reference.
TEST_F(GsModelWorkTest, AnEntitysOwnHighlightLightsItsNodeOrItsPathsTop)
{
  const std::vector<OdDbObjectId> ids = showGrid(3, 3);
  OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(OD_T("Lit"));
  const OdDbObjectId block = pTable->add(pBlock);
  pBlock.release();
  pTable.release();
  OdDbLinePtr pInner = OdDbLine::createObject();
  pInner->setEndPoint(OdGePoint3d(1, 0, 0));
  const OdDbObjectId inner = append(pInner, block);
  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  pRef->setBlockTableRecord(block);
  const OdDbObjectId ref = append(pRef);
  model().update();
  auto lit = [&](const OdDbObjectId& id) { return model().isHighlighted(OdGiTopPathNode(id.stub()), m_pView); };

  OdDbEntityPtr(ids[1].safeOpenObject())->highlight(true);
  EXPECT_TRUE(lit(ids[1]));
  EXPECT_FALSE(lit(ids[0]));
  OdDbObjectIdArray path;
  path.push_back(ref);
  path.push_back(inner);
  const OdDbFullSubentPath sub(path, OdDbSubentId());
  OdDbEntityPtr(inner.safeOpenObject())->highlight(true, &sub);
  EXPECT_TRUE(lit(ref));
  OdDbEntityPtr(inner.safeOpenObject())->highlight(false, &sub);
  OdDbEntityPtr(ids[1].safeOpenObject())->highlight(false);
  EXPECT_FALSE(lit(ref));
  EXPECT_FALSE(lit(ids[1]));
}

// A model finds the node that is an object's graphics cache from the cache's
// address alone, only where the node is its own live node in its slots; a
// highlight through that slot is the highlight of the path.
TEST_F(GsModelWorkTest, AModelFindsItsOwnNodesFromTheCachesAddress)
{
  std::vector<OdDbObjectId> ids;
  OdGsViewPtr pSecondView;
  OdGsModelPtr pSecond;
  OdGsModelImpl& second = showInTwoModels(4, ids, pSecondView, pSecond);
  for (const OdDbObjectId& id : ids)
  {
    OdGsCache* pCache = id.safeOpenObject()->gsNode();
    ASSERT_NE(pCache, nullptr);
    ASSERT_EQ(pCache->model(), &model());
    OdUInt32 slot = 0;
    ASSERT_TRUE(model().cacheSlot(pCache, slot));
    EXPECT_FALSE(second.cacheSlot(pCache, slot)) << "the second model keeps its nodes beside the slots";
    model().highlightSlot(slot, true);
    EXPECT_TRUE(model().isHighlighted(OdGiTopPathNode(id.stub()), nullptr));
    EXPECT_FALSE(second.isHighlighted(OdGiTopPathNode(id.stub()), nullptr));
    model().highlightSlot(slot, false);
    EXPECT_FALSE(model().isHighlighted(OdGiTopPathNode(id.stub()), nullptr));
  }
  OdUInt32 slot = 0;
  int outside = 0;
  EXPECT_FALSE(model().cacheSlot(nullptr, slot));
  EXPECT_FALSE(model().cacheSlot(reinterpret_cast<const OdGsCache*>(&outside), slot));
  // An erased entity's node is no live node any more.
  OdGsCache* pGone = ids[1].safeOpenObject()->gsNode();
  ids[1].safeOpenObject(OdDb::kForWrite)->erase(true);
  EXPECT_FALSE(model().cacheSlot(pGone, slot));

  // A model that goes is counted, so that a caller that kept it knows.
  const OdUInt64 before = odgsModelsDestroyed();
  pSecondView->eraseAll();
  m_pDevice->eraseView(pSecondView);
  pSecondView.release();
  pSecond.release();
  EXPECT_EQ(odgsModelsDestroyed(), before + 1);
}

// Nodes spread over many chunks of the model's storage (the table that finds
// a chunk from an address grows on the way): each entity's cache gives a slot
// of its own, and highlights through paths and slots mark exactly their
// entities, as the nodes themselves tell.
TEST_F(GsModelWorkTest, EveryNodeOfALargeModelIsFoundFromTheCachesAddress)
{
  const std::vector<OdDbObjectId> ids = showGrid(60000, 250);
  std::set<OdUInt32> slots;
  for (size_t i = 0; i < ids.size(); ++i)
  {
    OdUInt32 slot = 0;
    ASSERT_TRUE(model().cacheSlot(ids[i].safeOpenObject()->gsNode(), slot)) << i;
    ASSERT_TRUE(slots.insert(slot).second) << i;
    if (i % 7 == 0)
      m_pModel->highlight(OdGiTopPathNode(ids[i].stub()), true, m_pView);
    else if (i % 7 == 3)
      model().highlightSlot(slot, true);
  }
  for (size_t i = 0; i < ids.size(); ++i)
  {
    const OdGsNode* pNode = model().findNode(ids[i].stub());
    ASSERT_NE(pNode, nullptr) << i;
    EXPECT_EQ(pNode->isHighlighted(), i % 7 == 0 || i % 7 == 3) << i;
  }
}

namespace
{
// A contour-like polyline of n points zigzagging over [0, 50] x [0, 50],
// segment i carrying marker 100 + i.
class Contour : public OdGiDrawableImpl<>
{
public:
  int n = 3000;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    std::vector<OdGePoint3d> pts;
    for (int i = 0; i < n; ++i)
    {
      const int row = i / 60, col = i % 60;
      const double x = (row % 2 ? 59 - col : col) * (50.0 / 59.0);
      pts.emplace_back(x, row * (50.0 / (n / 60)), 0.0);
    }
    pWd->geometry().polyline(OdInt32(pts.size()), pts.data(), nullptr, 100);
    return true;
  }
};
}

// A pick on a long polyline finds the segment under the point (by its
// marker), through the polyline's segment index.
TEST_F(GsModelTest, PicksOnLongPolylinesFindTheSegmentUnderThePoint)
{
  for (int n : {600, 3000})
  {
    SCOPED_TRACE(n);
    OdSmartPtr<Contour> pContour = OdRxObjectImpl<Contour>::createObject();
    pContour->n = n;
    ASSERT_TRUE(showAloneOverFiftyUnits(*m_pView, m_pModel, pContour));
    const int rows = n / 60;
    const double rowStep = 50.0 / rows;
    for (int row = 0; row + 1 < rows; row += 7)
      for (int col = 3; col < 58; col += 11)
      {
        // The middle of segment col of the row (a horizontal run).
        const int i = row * 60 + col;
        const double x0 = (row % 2 ? 59 - col : col) * (50.0 / 59.0);
        const double x1 = (row % 2 ? 59 - col - 1 : col + 1) * (50.0 / 59.0);
        const double x = 0.5 * (x0 + x1), y = row * rowStep;
        const std::vector<OdGsMarker> markers = markersPickedAt(*m_pView, x, y);
        ASSERT_EQ(markers.size(), 1u) << x << " " << y;
        EXPECT_EQ(markers[0], OdGsMarker(100 + i)) << x << " " << y;
      }
  }
}

namespace
{
// A grid shell of n by n cells; with data: face colours and markers, edge
// visibility and vertex normals.
class DataShell : public OdGiDrawableImpl<>
{
public:
  int n = 80;
  bool withData = true;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    std::vector<OdGePoint3d> vertices;
    std::vector<OdGeVector3d> normals;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
      {
        vertices.emplace_back(i, j, 0.01 * i * j);
        normals.push_back(OdGeVector3d(0.01 * i, 0.02 * j, 1.0));
      }
    std::vector<OdInt32> faces;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
      {
        const OdInt32 v = j * (n + 1) + i;
        faces.insert(faces.end(), {4, v, v + 1, v + n + 2, v + n + 1});
      }
    std::vector<OdUInt16> colors(size_t(n) * n);
    std::vector<OdGsMarker> markers(colors.size());
    for (size_t f = 0; f < colors.size(); ++f)
    {
      colors[f] = OdUInt16(1 + f % 200);
      markers[f] = OdGsMarker(f + 1);
    }
    std::vector<OdUInt8> visibility(colors.size() * 4, kOdGiVisible);
    OdGiFaceData faceData;
    faceData.setColors(colors.data());
    faceData.setSelectionMarkers(markers.data());
    OdGiEdgeData edgeData;
    edgeData.setVisibility(visibility.data());
    OdGiVertexData vertexData;
    vertexData.setNormals(normals.data());
    pWd->geometry().shell(OdInt32(vertices.size()), vertices.data(), OdInt32(faces.size()), faces.data(),
                          withData ? &edgeData : nullptr, withData ? &faceData : nullptr,
                          withData ? &vertexData : nullptr);
    return true;
  }
};

const OdGiRecordedMesh* onlyMesh(OdGsModelImpl& model)
{
  const std::vector<OdGsNode*>& nodes = model.nodes();
  for (OdGsNode* pNode : nodes)
    if (pNode)
      for (const OdGiRecord& r : pNode->recording().records())
        if (r.mesh)
          return r.mesh;
  return nullptr;
}

template <class A>
std::vector<typename A::value_type> items(const A& a)
{
  return std::vector<typename A::value_type>(a.begin(), a.end());
}
}

// A shell recorded again fills the memory of its last recording: what it
// holds then is what a first recording holds, whatever the last one gave.
TEST_F(GsModelTest, AShellRecordedAgainHoldsWhatAFirstRecordingHolds)
{
  OdSmartPtr<DataShell> pShell = OdRxObjectImpl<DataShell>::createObject();
  ASSERT_TRUE(m_pView->add(pShell, m_pModel));
  ASSERT_NE(onlyMesh(model()), nullptr);
  const struct
  {
    int n;
    bool withData;
  } steps[] = {{70, false}, {90, true}, {90, false}, {64, true}};
  for (const auto& step : steps)
  {
    SCOPED_TRACE(testing::Message() << step.n << (step.withData ? " with data" : " without"));
    pShell->n = step.n;
    pShell->withData = step.withData;
    m_pModel->onModified(pShell.get(), static_cast<OdGiDrawable*>(nullptr));
    const OdGiRecordedMesh* pAgain = onlyMesh(model());
    ASSERT_NE(pAgain, nullptr);

    OdGsModelPtr pFresh = m_pDevice->createModel();
    OdSmartPtr<DataShell> pCopy = OdRxObjectImpl<DataShell>::createObject();
    pCopy->n = step.n;
    pCopy->withData = step.withData;
    OdGsViewPtr pView = m_pDevice->createView();
    ASSERT_TRUE(pView->add(pCopy, pFresh));
    const OdGiRecordedMesh* pFirst = onlyMesh(static_cast<OdGsModelImpl&>(*pFresh));
    ASSERT_NE(pFirst, nullptr);

    EXPECT_EQ(items(pAgain->vertices), items(pFirst->vertices));
    EXPECT_EQ(items(pAgain->faceList), items(pFirst->faceList));
    EXPECT_EQ(items(pAgain->faceColors), items(pFirst->faceColors));
    EXPECT_EQ(items(pAgain->faceMarkers), items(pFirst->faceMarkers));
    EXPECT_EQ(items(pAgain->edgeVisibility), items(pFirst->edgeVisibility));
    EXPECT_EQ(items(pAgain->vertexNormals), items(pFirst->vertexNormals));
    EXPECT_EQ(pAgain->faceData() != nullptr, pFirst->faceData() != nullptr);
    EXPECT_EQ(pAgain->edgeData() != nullptr, pFirst->edgeData() != nullptr);
    EXPECT_EQ(pAgain->vertexData() != nullptr, pFirst->vertexData() != nullptr);
    EXPECT_EQ(pAgain->numFaces(), step.n * step.n);
    EXPECT_EQ(model().extents().maxPoint().x >= step.n, true);
    pView->eraseAll();
  }
}

namespace
{
// A polyline, a circle, a text and a small shell.
class NestLeaf : public OdGiDrawableImpl<>
{
public:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    const OdGePoint3d pts[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)};
    pWd->geometry().polyline(3, pts);
    pWd->geometry().circle(OdGePoint3d(0.5, 0.5, 0), 0.25, OdGeVector3d::kZAxis);
    pWd->geometry().text(OdGePoint3d(0, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 0.2, 1.0, 0.0, OD_T("t"));
    const OdInt32 faces[4] = {3, 0, 1, 2};
    pWd->geometry().shell(3, pts, 4, faces);
    return true;
  }
};

// Copies of a leaf, each under a transform of its own.
class Nest : public OdGiDrawableImpl<>
{
public:
  int copies = 50;
  double x = 0.0;
  OdSmartPtr<NestLeaf> pLeaf = OdRxObjectImpl<NestLeaf>::createObject();
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    for (int i = 0; i < copies; ++i)
    {
      pWd->geometry().pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(x + 2.0 * i, 0, 0)));
      pWd->geometry().draw(pLeaf.get());
      pWd->geometry().popModelTransform();
    }
    return true;
  }
};

// What the nodes' recordings hold, node by node: each record's kind and points.
std::vector<std::vector<std::pair<int, std::vector<OdGePoint3d>>>> recordingsOf(OdGsModelImpl& model)
{
  std::vector<std::vector<std::pair<int, std::vector<OdGePoint3d>>>> all;
  for (const OdGsNode* pNode : model.nodes())
  {
    if (!pNode)
      continue;
    all.emplace_back();
    for (const OdGiRecord& r : pNode->recording().records())
      all.back().emplace_back(int(r.kind), std::vector<OdGePoint3d>(r.points.begin(), r.points.end()));
  }
  return all;
}

// The size of every table of the store.
std::vector<size_t> tablesOf(const OdGiRecordStore& s)
{
  return {s.records.size(), s.points.size(),    s.extras.size(),    s.conics.size(),     s.curves.size(), s.texts.size(),
          s.meshes.size(),  s.images.size(),    s.drawables.size(), s.transforms.size(), s.clips.size()};
}
}

// The last recording in the store, recorded again, takes its own room: the
// store keeps its size (a drawable drawn to the budget and regenerated holds
// one recording, not two). One recorded before others leaves its room to
// the compaction; both hold what they drew.
TEST_F(GsModelTest, TheLastRecordingRecordedAgainTakesItsOwnRoom)
{
  OdSmartPtr<Nest> pFirst = OdRxObjectImpl<Nest>::createObject();
  ASSERT_TRUE(m_pView->add(pFirst, m_pModel));
  const auto drawn = recordingsOf(model());
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].size(), 200u);
  const std::vector<size_t> once = tablesOf(model().store());
  for (int again = 0; again < 3; ++again)
  {
    m_pModel->onModified(pFirst.get(), static_cast<OdGiDrawable*>(nullptr));
    EXPECT_EQ(recordingsOf(model()), drawn);
    EXPECT_EQ(tablesOf(model().store()), once) << again;
  }

  OdSmartPtr<Nest> pSecond = OdRxObjectImpl<Nest>::createObject();
  pSecond->x = 200.0;
  ASSERT_TRUE(m_pView->add(pSecond, m_pModel));
  const auto both = recordingsOf(model());
  ASSERT_EQ(both.size(), 2u);
  const size_t records = model().store().records.size();
  m_pModel->onModified(pFirst.get(), static_cast<OdGiDrawable*>(nullptr));
  EXPECT_EQ(recordingsOf(model()), both);
  EXPECT_EQ(model().store().records.size(), records + 200) << "the first's room is garbage";
  m_pModel->onModified(pFirst.get(), static_cast<OdGiDrawable*>(nullptr));
  EXPECT_EQ(recordingsOf(model()), both);
  EXPECT_EQ(model().store().records.size(), records + 200) << "now the last";
  m_pView->eraseAll();
}

namespace
{
// An entity of the program's own: a short diagonal; it notes the threads it
// was drawn on and says it is safe off the GUI thread only when told.
class ThreadProbe : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(ThreadProbe);
  OdGePoint3d at;
  bool safe = false;
  static std::mutex& mutex()
  {
    static std::mutex m;
    return m;
  }
  static std::set<std::thread::id>& threads()
  {
    static std::set<std::thread::id> s;
    return s;
  }
  bool subIsSafeOffGuiThread() const override { return safe; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    assertReadEnabled();
    if (!safe)
    {
      std::lock_guard<std::mutex> lock(mutex());
      threads().insert(std::this_thread::get_id());
    }
    const OdGePoint3d pts[2] = {at, at + OdGeVector3d(0.3, 0.6, 0.0)};
    pWd->geometry().polyline(2, pts);
    return true;
  }
};
ODRX_DEFINE_MEMBERS_EX(ThreadProbe, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("THREADPROBE"), OD_T("GsTests"))

struct IdCollector : public OdGsSelectionReactor
{
  std::vector<std::vector<OdDbStub*>> paths;
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override
  {
    std::vector<OdDbStub*> path;
    for (const OdGiPathNode* p = &node; p; p = p->parent())
      path.insert(path.begin(), p->persistentDrawableId());
    paths.push_back(path);
    return kContinue;
  }
};
}

// A drawing of every kind the recording meets: lines, circles, polylines,
// texts, references of a block (one holding an entity that must be drawn on
// the GUI thread), entities of the program's own that are and are not safe
// off it, and an erased line. Built on 1, 2 and 8 threads, the model is the
// same: its store, every node's range and box, the extents, and the picks.
class GsParallelRecordingTest : public GsModelTest
{
protected:
  void SetUp() override
  {
    GsModelTest::SetUp();
    ThreadProbe::rxInit();
  }
  void TearDown() override
  {
    // The probes go with the drawing, before their class.
    m_pView.release();
    m_pModel.release();
    m_pDb.release();
    ThreadProbe::rxUninit();
    GsModelTest::TearDown();
  }

  void fillDrawing()
  {
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbObjectId blocks[2];
    for (int b = 0; b < 2; ++b)
    {
      OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
      pBlock->setName(b ? OD_T("WithProbe") : OD_T("Plain"));
      blocks[b] = pTable->add(pBlock);
      pBlock.release();
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setEndPoint(OdGePoint3d(0.5, 0.0, 0.0));
      append(pLine, blocks[b]);
      OdDbCirclePtr pCircle = OdDbCircle::createObject();
      pCircle->setRadius(0.25);
      append(pCircle, blocks[b]);
      if (b)
      {
        OdSmartPtr<ThreadProbe> pProbe = ThreadProbe::createObject();
        append(pProbe, blocks[b]);
      }
    }
    pTable.release();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    for (int i = 0; i < 6000; ++i)
    {
      const OdGePoint3d p(u(rng), u(rng), 0.0);
      switch (i % 7)
      {
      case 0:
      case 1:
      {
        OdDbLinePtr pLine = OdDbLine::createObject();
        pLine->setStartPoint(p);
        pLine->setEndPoint(p + OdGeVector3d(u(rng) / 50.0, 0.7, 0.0));
        const OdDbObjectId id = append(pLine);
        if (i % 500 == 0)
          id.safeOpenObject(OdDb::kForWrite)->erase(true);
        break;
      }
      case 2:
      {
        OdDbCirclePtr pCircle = OdDbCircle::createObject();
        pCircle->setCenter(p);
        pCircle->setRadius(0.1 + u(rng) / 200.0);
        pCircle->setColorIndex(OdUInt16(1 + i % 200));
        append(pCircle);
        break;
      }
      case 3:
      {
        OdDbPolylinePtr pPoly = OdDbPolyline::createObject();
        for (int k = 0; k < 4; ++k)
          pPoly->addVertexAt(k, OdGePoint2d(p.x + k * 0.2, p.y + (k % 2) * 0.3), k == 1 ? 0.5 : 0.0);
        append(pPoly);
        break;
      }
      case 4:
      {
        OdDbTextPtr pText = OdDbText::createObject();
        pText->setPosition(p);
        pText->setHeight(0.5);
        pText->setTextString(OD_T("Oak"));
        append(pText);
        break;
      }
      case 5:
      {
        OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
        pRef->setBlockTableRecord(blocks[(i / 7) % 2]);
        pRef->setPosition(p);
        pRef->setRotation(u(rng) / 10.0);
        append(pRef);
        break;
      }
      default:
      {
        OdSmartPtr<ThreadProbe> pProbe = ThreadProbe::createObject();
        pProbe->at = p;
        pProbe->safe = (i / 7) % 2 == 0;
        append(pProbe);
      }
      }
    }
  }

  struct Built
  {
    std::vector<OdGiRecordStore::Stored> records;
    std::vector<OdGePoint3d> points;
    // Ids by handle: each build is of a drawing of its own.
    std::vector<std::tuple<OdUInt64, OdInt32, OdInt32, OdGsMarker>> drawables;
    std::vector<OdGiTraitsData> traits;
    size_t transforms = 0, conics = 0, extras = 0, texts = 0;
    std::vector<std::tuple<OdUInt64, OdUInt32, OdUInt32, OdUInt32, bool>> nodes;
    std::vector<std::pair<OdGePoint3d, OdGePoint3d>> boxes;
    OdGeExtents3d extents;
    std::vector<std::vector<std::vector<OdUInt64>>> picks;
    OdUInt64 inParallel = 0;
  };
  static OdUInt64 handle(OdDbStub* id) { return id ? OdDbObjectId(id).getHandle().value() : 0; }

  Built build(int threads, size_t segment = OdGsModelImpl::kRecordingSegment)
  {
    model().setRecordingThreads(threads);
    model().setRecordingSegment(segment);
    OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    EXPECT_TRUE(m_pView->add(pSpace, m_pModel));
    model().update();
    Built b;
    const OdGiRecordStore& store = model().store();
    b.records = store.records;
    b.points = store.points;
    for (const OdGiRecordStore::StoredDrawable& d : store.drawables)
      b.drawables.emplace_back(handle(d.id), d.parent, d.transform, d.markerInParent);
    b.traits = store.traits();
    b.transforms = store.transforms.size();
    b.conics = store.conics.size();
    b.extras = store.extras.size();
    b.texts = store.texts.size();
    for (OdGsNode* p : model().nodes())
      if (p)
      {
        const OdGiRecordingRange r = p->recording().range();
        b.nodes.emplace_back(handle(p->drawableIds()[0]), r.recordBegin, r.recordCount, r.drawableCount, p->isUnbounded());
        b.boxes.emplace_back(p->extents().minPoint(), p->extents().maxPoint());
      }
    b.extents = model().extents();
    b.inParallel = model().work().recordedInParallel;
    m_pView->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    for (int k = 0; k < 40; ++k)
    {
      IdCollector collector;
      const OdGsDCPoint pick(25 * k % 1000, 37 * k % 1000);
      const OdGsDCPoint box[2] = {pick, OdGsDCPoint(pick.x + 60, pick.y + 40)};
      if (k % 2)
        m_pView->select(&pick, 1, &collector, OdGsView::kPoint);
      else
        m_pView->select(box, 2, &collector, OdGsView::kCrossing);
      std::vector<std::vector<OdUInt64>> paths;
      for (const std::vector<OdDbStub*>& path : collector.paths)
      {
        paths.emplace_back();
        for (OdDbStub* id : path)
          paths.back().push_back(handle(id));
      }
      b.picks.push_back(paths);
    }
    m_pView->eraseAll();
    return b;
  }
};

TEST_F(GsParallelRecordingTest, TheModelIsTheSameOnOneTwoAndEightThreadsAndInSegments)
{
  fillDrawing();
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    EXPECT_TRUE(pLine->isSafeOffGuiThread()) << "a standard entity";
    OdSmartPtr<ThreadProbe> pProbe = ThreadProbe::createObject();
    EXPECT_FALSE(pProbe->isSafeOffGuiThread()) << "an entity of the program's own";
  }
  ThreadProbe::threads().clear();
  const Built one = build(1);
  ASSERT_GT(one.nodes.size(), size_t(OdGsModelImpl::kParallelRecording));
  EXPECT_EQ(one.inParallel, 0u);
  OdUInt64 inParallel = 0;
  size_t picked = 0;
  for (const auto& paths : one.picks)
    picked += paths.size();
  EXPECT_GT(picked, 40u);
  // Three threads taking the batch 700 nodes at a time: segments that start
  // among and after nodes drawn on the GUI thread, traits met in earlier ones.
  const std::pair<int, size_t> runs[] = {
      {2, OdGsModelImpl::kRecordingSegment}, {8, OdGsModelImpl::kRecordingSegment}, {3, 700}};
  for (const auto& run : runs)
  {
    const int threads = run.first;
    TearDown();
    SetUp();
    fillDrawing();
    ThreadProbe::threads().clear();
    const Built many = build(threads, run.second);
    EXPECT_EQ(model().recordingThreads(), threads);
    // All but the nodes drawn on the GUI thread, whatever the number of threads.
    EXPECT_GT(many.inParallel, one.nodes.size() / 2) << threads;
    if (inParallel)
    {
      EXPECT_EQ(many.inParallel, inParallel);
    }
    inParallel = many.inParallel;
    // Drawables not safe off the GUI thread, nested ones among them, were drawn on it.
    EXPECT_EQ(ThreadProbe::threads(), std::set<std::thread::id>{std::this_thread::get_id()}) << threads;
    ASSERT_EQ(many.records.size(), one.records.size()) << threads;
    for (size_t i = 0; i < one.records.size(); ++i)
    {
      const OdGiRecordStore::Stored &a = one.records[i], &b = many.records[i];
      ASSERT_TRUE(a.kind == b.kind && a.flags == b.flags && a.traits == b.traits && a.pointBegin == b.pointBegin &&
                  a.pointCount == b.pointCount && a.drawable == b.drawable && a.clip == b.clip && a.part == b.part)
          << threads << " threads, record " << i;
    }
    EXPECT_EQ(many.points, one.points) << threads;
    // Traits name records of their own drawing: the same sets in the same order.
    EXPECT_EQ(many.traits.size(), one.traits.size()) << threads;
    EXPECT_EQ(many.transforms, one.transforms) << threads;
    EXPECT_EQ(many.conics, one.conics) << threads;
    EXPECT_EQ(many.extras, one.extras) << threads;
    EXPECT_EQ(many.texts, one.texts) << threads;
    // Ids are of a new drawing each time: compare by handle.
    ASSERT_EQ(many.nodes.size(), one.nodes.size()) << threads;
    ASSERT_EQ(many.drawables.size(), one.drawables.size()) << threads;
    for (size_t i = 0; i < one.nodes.size(); ++i)
    {
      EXPECT_EQ(std::get<0>(many.nodes[i]), std::get<0>(one.nodes[i])) << threads << " node " << i;
      EXPECT_EQ(std::get<1>(many.nodes[i]), std::get<1>(one.nodes[i])) << threads << " node " << i;
      EXPECT_EQ(std::get<2>(many.nodes[i]), std::get<2>(one.nodes[i])) << threads << " node " << i;
      EXPECT_EQ(std::get<3>(many.nodes[i]), std::get<3>(one.nodes[i])) << threads << " node " << i;
      EXPECT_EQ(std::get<4>(many.nodes[i]), std::get<4>(one.nodes[i])) << threads << " node " << i;
      EXPECT_EQ(many.boxes[i], one.boxes[i]) << threads << " node " << i;
    }
    for (size_t i = 0; i < one.drawables.size(); ++i)
    {
      EXPECT_EQ(std::get<0>(many.drawables[i]), std::get<0>(one.drawables[i])) << threads;
      EXPECT_EQ(std::get<1>(many.drawables[i]), std::get<1>(one.drawables[i])) << threads;
      EXPECT_EQ(std::get<2>(many.drawables[i]), std::get<2>(one.drawables[i])) << threads;
      EXPECT_EQ(std::get<3>(many.drawables[i]), std::get<3>(one.drawables[i])) << threads;
    }
    EXPECT_EQ(many.extents.minPoint(), one.extents.minPoint()) << threads;
    EXPECT_EQ(many.extents.maxPoint(), one.extents.maxPoint()) << threads;
    ASSERT_EQ(many.picks.size(), one.picks.size());
    for (size_t k = 0; k < one.picks.size(); ++k)
    {
      EXPECT_EQ(many.picks[k], one.picks[k]) << threads << " pick " << k;
    }
  }
}

namespace
{
// Draws one of several kinds of primitive under traits of its own: arcs,
// texts, shells, meshes, polygons with a normal of their own, xlines and
// rays; safe off the GUI thread unless told.
class MixedProbe : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(MixedProbe);
  OdGePoint3d at;
  int kind = 0;
  bool safe = true;
  bool subIsSafeOffGuiThread() const override { return safe; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    assertReadEnabled();
    OdGiGeometry& g = pWd->geometry();
    pWd->subEntityTraits().setColor(OdUInt16(1 + kind));
    pWd->subEntityTraits().setLineWeight(kind % 2 ? OdDb::kLnWt050 : OdDb::kLnWt025);
    const OdGePoint3d quad[4] = {at, at + OdGeVector3d(0.4, 0, 0), at + OdGeVector3d(0.4, 0.4, 0),
                                 at + OdGeVector3d(0, 0.4, 0.1)};
    switch (kind)
    {
    case 0:
      g.circularArc(at, 0.3, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 2.0, kOdGiArcChord);
      break;
    case 1:
      g.text(at, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 0.2, 1.0, 0.0, OD_T("Bed"));
      break;
    case 2:
    {
      const OdInt32 faces[] = {4, 0, 1, 2, 3, 3, 0, 2, 3};
      g.shell(4, quad, 9, faces);
      break;
    }
    case 3:
      g.mesh(2, 2, quad);
      break;
    case 4:
    {
      const OdGeVector3d normal(0.0, 0.6, 0.8);
      g.polygon(3, quad, &normal);
      pWd->subEntityTraits().setSelectionMarker(7);
      g.polyline(4, quad);
      break;
    }
    default:
      if (kind == 5)
        g.xline(at, quad[2]);
      else
        g.ray(at, quad[1]);
      break;
    }
    return true;
  }
};
ODRX_DEFINE_MEMBERS_EX(MixedProbe, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("MIXEDPROBE"), OD_T("GsTests"))
}

// The records of many workers go into the model's store in parts, on the
// model's threads: records, points, traits indices, every side table and
// every node's range are those one thread makes, whether the drawing needs
// the GUI thread here and there or not at all.
class GsParallelMergeTest : public GsParallelRecordingTest
{
protected:
  void SetUp() override
  {
    GsParallelRecordingTest::SetUp();
    MixedProbe::rxInit();
  }
  void TearDown() override
  {
    m_pView.release();
    m_pModel.release();
    m_pDb.release();
    MixedProbe::rxUninit();
    GsParallelRecordingTest::TearDown();
  }

  // Lines and circles on several layers in several colours, texts, probes
  // of every kind, and references of a block that holds a reference of
  // another block and a probe drawing a mesh; with guiOnly, every 997th
  // entity draws only on the GUI thread.
  void fillMixed(bool guiOnly)
  {
    OdDbObjectId layers[3];
    for (int k = 0; k < 3; ++k)
    {
      OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
      pLayer->setName(OdString().format(OD_T("Bed%d"), k));
      layers[k] = OdDbSymbolTablePtr(m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite))->add(pLayer);
    }
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr pInner = OdDbBlockTableRecord::createObject();
    pInner->setName(OD_T("Inner"));
    const OdDbObjectId inner = pTable->add(pInner);
    pInner.release();
    OdDbBlockTableRecordPtr pOuter = OdDbBlockTableRecord::createObject();
    pOuter->setName(OD_T("Outer"));
    const OdDbObjectId outer = pTable->add(pOuter);
    pOuter.release();
    pTable.release();
    {
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setEndPoint(OdGePoint3d(0.5, 0.2, 0.0));
      pLine->setLayer(layers[1]);
      m_innerLine = append(pLine, inner);
      OdDbCirclePtr pCircle = OdDbCircle::createObject();
      pCircle->setRadius(0.2);
      append(pCircle, inner);
      OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
      pRef->setBlockTableRecord(inner);
      pRef->setPosition(OdGePoint3d(1.0, 0.0, 0.0));
      pRef->setRotation(0.5);
      append(pRef, outer);
      OdSmartPtr<MixedProbe> pProbe = MixedProbe::createObject();
      pProbe->kind = 3;
      append(pProbe, outer);
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    for (int i = 0; i < 9000; ++i)
    {
      const OdGePoint3d p(u(rng), u(rng), 0.0);
      if (guiOnly && i % 997 == 0)
      {
        OdSmartPtr<MixedProbe> pProbe = MixedProbe::createObject();
        pProbe->at = p;
        pProbe->kind = i % 7;
        pProbe->safe = false;
        append(pProbe);
        continue;
      }
      switch (i % 6)
      {
      case 0:
      case 1:
      {
        OdDbLinePtr pLine = OdDbLine::createObject();
        pLine->setStartPoint(p);
        pLine->setEndPoint(p + OdGeVector3d(0.5, u(rng) / 100.0, 0.0));
        pLine->setLayer(layers[i % 3]);
        pLine->setColorIndex(OdUInt16(1 + i % 5));
        append(pLine);
        break;
      }
      case 2:
      {
        OdDbCirclePtr pCircle = OdDbCircle::createObject();
        pCircle->setCenter(p);
        pCircle->setRadius(0.1 + u(rng) / 300.0);
        pCircle->setLayer(layers[(i / 6) % 3]);
        append(pCircle);
        break;
      }
      case 3:
      {
        OdDbTextPtr pText = OdDbText::createObject();
        pText->setPosition(p);
        pText->setHeight(0.3);
        pText->setTextString(OD_T("Rose"));
        append(pText);
        break;
      }
      case 4:
      {
        OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
        pRef->setBlockTableRecord((i / 6) % 2 ? outer : inner);
        pRef->setPosition(p);
        pRef->setRotation(u(rng) / 20.0);
        append(pRef);
        break;
      }
      default:
      {
        OdSmartPtr<MixedProbe> pProbe = MixedProbe::createObject();
        pProbe->at = p;
        // Xlines and rays seldom: they are in every view.
        pProbe->kind = (i / 6) % 50 == 0 ? 5 + (i / 300) % 2 : (i / 6) % 5;
        append(pProbe);
      }
      }
    }
  }

  struct Merged
  {
    std::vector<OdGiRecordStore::Stored> records;
    std::vector<OdGePoint3d> points;
    std::vector<OdGiTraitsData> traits;
    std::vector<std::tuple<OdGeVector3d, OdGsMarker>> extras;
    std::vector<std::tuple<OdGePoint3d, OdGeVector3d, OdGeVector3d, double, double, int>> conics;
    std::vector<OdString> texts;
    std::vector<std::vector<OdGePoint3d>> meshes;
    std::vector<std::tuple<OdUInt64, OdInt32, OdInt32, OdGsMarker>> drawables;
    std::vector<OdGeMatrix3d> transforms;
    // Handle, records, drawables, clips, implicit top, unbounded.
    std::vector<std::tuple<OdUInt64, OdUInt32, OdUInt32, OdUInt32, OdUInt32, OdUInt32, OdUInt32, bool, bool>> nodes;
    OdUInt64 inParallel = 0;
  };

  // Each build but the first in a drawing and a model of its own.
  Merged buildMixed(bool guiOnly, int threads)
  {
    if (m_built)
    {
      TearDown();
      SetUp();
    }
    m_built = true;
    fillMixed(guiOnly);
    model().setRecordingThreads(threads);
    OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    EXPECT_TRUE(m_pView->add(pSpace, m_pModel));
    model().update();
    Merged m;
    const OdGiRecordStore& store = model().store();
    m.records = store.records;
    m.points = store.points;
    // Ids are of a new drawing each time: they stand for their handles.
    auto byHandle = [](OdDbStub* id) { return reinterpret_cast<OdDbStub*>(static_cast<uintptr_t>(handle(id))); };
    for (OdGiTraitsData t : store.traits())
    {
      t.layer = byHandle(t.layer);
      t.lineType = byHandle(t.lineType);
      t.material = byHandle(t.material);
      t.plotStyleNameId = byHandle(t.plotStyleNameId);
      t.visualStyle = byHandle(t.visualStyle);
      m.traits.push_back(t);
    }
    for (const OdGiRecordStore::Extra& e : store.extras)
      m.extras.emplace_back(e.normal, e.baseSubEntMarker);
    for (const OdGiRecordStore::Conic& c : store.conics)
      m.conics.emplace_back(c.center, c.majorAxis, c.minorAxis, c.startAngle, c.endAngle, int(c.arcType));
    for (const auto& pText : store.texts)
      m.texts.push_back(pText->text);
    for (const auto& pMesh : store.meshes)
      m.meshes.emplace_back(pMesh->vertices.begin(), pMesh->vertices.end());
    for (const OdGiRecordStore::StoredDrawable& d : store.drawables)
      m.drawables.emplace_back(handle(d.id), d.parent, d.transform, d.markerInParent);
    m.transforms = store.transforms;
    for (OdGsNode* p : model().nodes())
      if (p)
      {
        const OdGiRecordingRange r = p->recording().range();
        m.nodes.emplace_back(handle(p->drawableIds()[0]), r.recordBegin, r.recordCount, r.drawableBegin,
                             r.drawableCount, r.clipBegin, r.clipCount, r.implicitTop, p->isUnbounded());
      }
    m.inParallel = model().work().recordedInParallel;
    m_pView->eraseAll();
    return m;
  }
  bool m_built = false;
  OdDbObjectId m_innerLine;
};

TEST_F(GsParallelMergeTest, ManyThreadsMergeIntoTheStoreOneThreadMakes)
{
  for (bool guiOnly : {false, true})
  {
    const Merged one = buildMixed(guiOnly, 1);
    ASSERT_GT(one.nodes.size(), size_t(OdGsModelImpl::kParallelRecording));
    EXPECT_EQ(one.inParallel, 0u);
    // The drawing has every part the merge copies.
    EXPECT_GE(one.traits.size(), 10u);
    EXPECT_FALSE(one.extras.empty());
    EXPECT_FALSE(one.conics.empty());
    EXPECT_FALSE(one.texts.empty());
    EXPECT_FALSE(one.meshes.empty());
    EXPECT_FALSE(one.transforms.empty());
    EXPECT_TRUE(std::any_of(one.nodes.begin(), one.nodes.end(), [](const auto& n) { return std::get<8>(n); }));
    EXPECT_TRUE(std::any_of(one.nodes.begin(), one.nodes.end(), [](const auto& n) { return std::get<4>(n) > 2; }))
        << "a reference of a block holding a reference";
    for (int threads : {3, 8})
    {
      const Merged many = buildMixed(guiOnly, threads);
      const std::string what = std::string(guiOnly ? "with" : "without") + " GUI-only entities, " +
                               std::to_string(threads) + " threads";
      EXPECT_EQ(many.inParallel + (guiOnly ? 10u : 0u), one.nodes.size()) << what;
      ASSERT_EQ(many.records.size(), one.records.size()) << what;
      for (size_t i = 0; i < one.records.size(); ++i)
      {
        const OdGiRecordStore::Stored &a = one.records[i], &b = many.records[i];
        ASSERT_TRUE(a.kind == b.kind && a.flags == b.flags && a.traits == b.traits && a.pointBegin == b.pointBegin &&
                    a.pointCount == b.pointCount && a.drawable == b.drawable && a.clip == b.clip && a.part == b.part)
            << what << ", record " << i;
      }
      EXPECT_EQ(many.points, one.points) << what;
      EXPECT_TRUE(many.traits == one.traits) << what;
      EXPECT_EQ(many.extras, one.extras) << what;
      EXPECT_EQ(many.conics, one.conics) << what;
      EXPECT_EQ(many.texts, one.texts) << what;
      EXPECT_EQ(many.meshes, one.meshes) << what;
      EXPECT_EQ(many.drawables, one.drawables) << what;
      EXPECT_EQ(many.transforms, one.transforms) << what;
      EXPECT_EQ(many.nodes, one.nodes) << what;
    }
  }
}

// What the references use is found on the workers for many: a change of an
// entity in a block that another block references records again the same
// nodes as in a model built on one thread.
TEST_F(GsParallelMergeTest, AChangeInANestedBlockRecordsTheSameReferencesOnAnyNumberOfThreads)
{
  std::vector<std::vector<OdUInt64>> again;
  for (int threads : {1, 4})
  {
    if (m_built)
    {
      TearDown();
      SetUp();
    }
    m_built = true;
    fillMixed(false);
    model().setRecordingThreads(threads);
    OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    ASSERT_TRUE(m_pView->add(pSpace, m_pModel));
    model().update();
    std::map<const OdGsNode*, OdUInt64> generations;
    for (const OdGsNode* p : model().nodes())
      if (p)
        generations[p] = p->generation();
    {
      OdDbLinePtr pLine = m_innerLine.safeOpenObject(OdDb::kForWrite);
      pLine->setEndPoint(OdGePoint3d(0.7, 0.3, 0.0));
    }
    model().update();
    again.emplace_back();
    for (const OdGsNode* p : model().nodes())
      if (p && p->generation() != generations[p])
        again.back().push_back(handle(p->drawableIds()[0]));
    m_pView->eraseAll();
  }
  // Every reference of either block, and nothing else.
  EXPECT_GT(again[0].size(), 1000u);
  EXPECT_EQ(again[1], again[0]);
}

namespace
{
// Draws a line in a standard regeneration and a circle in a render one.
class TypeProbe : public OdGiDrawableImpl<>
{
public:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    if (pWd->regenType() == kOdGiRenderCommand)
      pWd->geometry().circle(OdGePoint3d(5, 5, 0), 1.0, OdGeVector3d::kZAxis);
    else
    {
      const OdGePoint3d pts[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0)};
      pWd->geometry().polyline(2, pts);
    }
    return true;
  }
};

// An entity that, drawing, opens another object for write each time, gives
// it colour 3 when it has another and draws it nested; it counts its draws.
class WritingProbe : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(WritingProbe);
  OdDbObjectId target;
  mutable int draws = 0;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    assertReadEnabled();
    ++draws;
    if (OdDbEntityPtr pTarget = OdDbEntity::cast(target.openObject(OdDb::kForWrite)))
    {
      if (pTarget->colorIndex() != 3)
        pTarget->setColorIndex(3);
      // Drawn nested too, as an animation draws the references it places.
      pWd->geometry().draw(pTarget);
    }
    return true;
  }
};
ODRX_DEFINE_MEMBERS_EX(WritingProbe, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("WRITINGPROBE"), OD_T("GsTests"))

OdGiRecord::Kind firstKind(OdGsModelImpl* pModel)
{
  for (OdGsNode* pNode : pModel->nodes())
    if (pNode && !pNode->recording().isEmpty())
      return pNode->recording().records().front().kind;
  return OdGiRecord::kText;
}
} // namespace

// One model shown in a wireframe and a shaded view: each view draws the
// recording of its regeneration type, and both follow a change.
TEST_F(GsModelTest, WireframeAndShadedViewsOfOneModelDrawTheirOwnRegeneration)
{
  OdSmartPtr<TypeProbe> pProbe = OdRxObjectImpl<TypeProbe>::createObject();
  OdGsViewPtr pShaded = m_pDevice->createView();
  m_pDevice->addView(pShaded);
  ASSERT_TRUE(pShaded->setMode(OdGsView::kGouraudShaded));
  ASSERT_TRUE(m_pView->add(pProbe, m_pModel));
  ASSERT_TRUE(pShaded->add(pProbe, m_pModel));
  m_pDevice->update();
  OdGsViewImpl& wire = dynamic_cast<OdGsViewImpl&>(*m_pView);
  OdGsViewImpl& shaded = dynamic_cast<OdGsViewImpl&>(*pShaded);
  ASSERT_EQ(wire.models().size(), 1u);
  ASSERT_EQ(shaded.models().size(), 1u);
  EXPECT_EQ(wire.models().front(), &model());
  EXPECT_NE(shaded.models().front(), &model());
  EXPECT_EQ(firstKind(wire.models().front()), OdGiRecord::kPolyline);
  EXPECT_EQ(firstKind(shaded.models().front()), OdGiRecord::kCircle);

  // A view switched to a shaded mode takes the render recording too.
  ASSERT_TRUE(m_pView->setMode(OdGsView::kFlatShaded));
  m_pDevice->update();
  EXPECT_EQ(wire.models().front(), shaded.models().front());
  ASSERT_TRUE(m_pView->setMode(OdGsView::kWireframe));

  const OdUInt64 before = shaded.models().front()->work().recorded;
  m_pModel->onModified(pProbe, static_cast<OdDbStub*>(nullptr));
  m_pDevice->update();
  EXPECT_EQ(shaded.models().front()->work().recorded, before + 1);
  EXPECT_EQ(firstKind(shaded.models().front()), OdGiRecord::kCircle);
  pShaded->eraseAll();
  m_pView->eraseAll();
}

class GsDrawTimeWriteTest : public GsModelTest
{
protected:
  void SetUp() override
  {
    GsModelTest::SetUp();
    WritingProbe::rxInit();
  }
  void TearDown() override
  {
    m_pView.release();
    m_pModel.release();
    m_pDb.release();
    WritingProbe::rxUninit();
    GsModelTest::TearDown();
  }
};

// What an entity writes while it draws records no undo and leaves the
// drawing's modified flag alone; the object written shows as written in the
// same update, and the writer is not recorded again for its own writes.
TEST_F(GsDrawTimeWriteTest, WritesWhileDrawingAddNoUndoAndDoNotRecordTheWriterAgain)
{
  OdDbObjectId lineId, probeId;
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setEndPoint(OdGePoint3d(4, 0, 0));
    pLine->setColorIndex(1);
    lineId = append(pLine);
    OdSmartPtr<WritingProbe> pProbe = WritingProbe::createObject();
    pProbe->target = lineId;
    probeId = append(pProbe);
  }
  const bool modified = m_pDb->isModified();
  m_pDb->startUndoRecord();
  ASSERT_FALSE(m_pDb->hasUndo());

  OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  ASSERT_TRUE(m_pView->add(pSpace, m_pModel));
  pSpace.release();
  m_pDevice->update();
  EXPECT_FALSE(m_pDb->hasUndo());
  EXPECT_EQ(m_pDb->isModified(), modified);
  EXPECT_EQ(OdDbEntity::cast(lineId.openObject())->colorIndex(), 3);
  OdGsNode* pLineNode = model().findNode(lineId.stub());
  ASSERT_NE(pLineNode, nullptr);
  const OdGiRecordedGeometry rec = pLineNode->recording();
  ASSERT_FALSE(rec.isEmpty());
  EXPECT_EQ(rec.traitsOf(rec.records().front()).colorIndex(), 3);

  // Updates with nothing changed record nothing: the writer does not loop.
  const OdUInt64 recorded = model().work().recorded;
  m_pDevice->update();
  m_pDevice->update();
  EXPECT_EQ(model().work().recorded, recorded);
  EXPECT_GT(OdSmartPtr<WritingProbe>(WritingProbe::cast(probeId.openObject()))->draws, 0);

  m_pDb->endUndoRecord();
  m_pView->eraseAll();
}
