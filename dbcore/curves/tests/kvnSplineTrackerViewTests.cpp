// The creation tracker in a view of the view system's stand-in: the preview
// and the profile are shown, the preview highlighted, while the prompt runs.
#include "kvnCurvesViewTestFixture.h"
#include "kvnSplineTrackers.h"
#include "kvnTestSupport.h"

#include "IkvnSplineVertexInterface.h"
#include "IkvnViewSystem.h"
#include "OdGsModel.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <set>

namespace {

// The transient drawables a selection hits.
class TransientHits : public OdGsSelectionReactor
{
public:
  OdUInt32 selected(const OdGiPathNode& path, const OdGiViewport&) override
  {
    const OdGiPathNode* top = &path;
    while (top->parent())
      top = top->parent();
    if (top->transientDrawable())
      hits.insert(top->transientDrawable());
    return kContinue;
  }
  std::set<const OdGiDrawable*> hits;
};

// A hook whose profile is a line a little above the preview's first and last points.
class LineProfile : public IkvnSplineVertexInterface
{
public:
  bool queryElevation(const OdGePoint3d&, double&) override { return false; }
  void newPoint(const OdGePoint3d&) override {}
  void undoPoint() override {}
  void reversePoints() override {}
  void clearPoints() override {}
  bool getProfileImplemented() override { return true; }
  bool getProfile(OdSmartPtr<OdDbDatabase>, const OdSmartPtr<OdDbSpline>& spline, OdGePoint3dArray& points) override
  {
    OdGePoint3d a, b;
    spline->getStartPoint(a);
    spline->getEndPoint(b);
    points.clear();
    points.append(a + OdGeVector3d(0, 1, 0));
    points.append(b + OdGeVector3d(0, 1, 0));
    return true;
  }
};

class SplineTrackerViewTest : public CurvesViewTest
{
protected:
  std::set<const OdGiDrawable*> shown(OdGsView* view)
  {
    TransientHits hits;
    const OdGsDCPoint box[2] = {OdGsDCPoint(-100000, -100000), OdGsDCPoint(100000, 100000)};
    view->select(box, 2, &hits, OdGsView::kCrossing);
    return hits.hits;
  }
};

} // namespace

TEST_F(SplineTrackerViewTest, PreviewAndProfileAreShownHighlightedWhileThePromptRuns)
{
  IkvnView* view = getViewSystem()->viewOfDatabase(m_pDb.get(), 0, 0, true);
  ASSERT_NE(view, nullptr);
  OdGsView* gsView = view->graphicsView();
  ASSERT_NE(gsView, nullptr);
  OdGsModel* model = view->graphicsModel(true);
  ASSERT_NE(model, nullptr);

  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(10, 0, 0));
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp);
  LineProfile hook;
  AdvSplineDrawablePtr profile = OdRxObjectImpl<AdvSplineDrawable>::createObject();
  OdStaticRxObject<kvnSplineCreationTracker> tracker(s.get(), true, &hook, m_pDb.get(), profile.get());
  const kvn::utilities::TopLevelEntityPathNode path(tracker.preview());

  EXPECT_EQ(tracker.addDrawables(gsView), 1);
  EXPECT_EQ(tracker.model(), model);
  EXPECT_EQ(profile->view(), gsView);
  EXPECT_TRUE(model->isHighlighted(path, gsView));
  tracker.setValue(OdGePoint3d(10, 5, 0));
  EXPECT_TRUE(tracker.accepted());
  EXPECT_TRUE(s->getPassingPoints().last().isEqualTo(OdGePoint3d(10, 5, 0))) << "with a view the cursor moves the span";
  ASSERT_EQ(profile->points().size(), 2u);
  const std::set<const OdGiDrawable*> during = shown(gsView);
  EXPECT_EQ(during.count(tracker.preview()), 1u);
  EXPECT_EQ(during.count(profile.get()), 1u);
  EXPECT_EQ(during.count(s.get()), 0u) << "the spline itself is not in the view";

  tracker.removeDrawables(gsView);
  EXPECT_FALSE(model->isHighlighted(path, gsView));
  EXPECT_EQ(profile->view(), nullptr);
  const std::set<const OdGiDrawable*> after = shown(gsView);
  EXPECT_EQ(after.count(tracker.preview()), 0u);
  EXPECT_EQ(after.count(profile.get()), 0u);
}
