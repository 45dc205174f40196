// The selection frame drawn in a plan view, a rotated view and between
// clipping planes; the tracker's own model made by the view's device.
#include "GraphTrackerBase.h"
#include "kvnPixelDevice.h"

#include "OdDbServicesTestUtils.h"
#include "OdGeMatrix3d.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiRecorder.h"
#include "OdGs.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsView.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

namespace {

// A viewport looking along a given direction, with optional clipping.
class TestViewport : public OdGiViewport
{
public:
  OdGeMatrix3d worldToEye;
  OdGePoint3d camera{0, 0, 10};
  OdGeVector3d dir{0, 0, 1};
  bool clipFront = false, clipBack = false;
  double front = 0.0, back = 0.0;

  OdGeMatrix3d getWorldToEyeTransform() const override { return worldToEye; }
  OdGePoint3d getCameraLocation() const override { return camera; }
  OdGeVector3d viewDir() const override { return dir; }
  bool getFrontAndBackClipValues(bool& f, bool& b, double& fv, double& bv) const override
  {
    f = clipFront;
    b = clipBack;
    fv = front;
    bv = back;
    return true;
  }
};

struct Drawn
{
  std::vector<OdGePoint3d> points;
  OdUInt32 drawFlags = 0;
  OdGiFillType fill = kOdGiFillAlways;
  OdCmEntityColor color;
  OdCmTransparency transparency;
};

Drawn draw(const RectFrame* frame, OdGiViewport* viewport)
{
  OdGiRecorder recorder;
  if (viewport)
    recorder.setViewport(viewport);
  recorder.record(frame);
  const OdGiRecordedGeometry rec = recorder.takeRecording();
  Drawn d;
  EXPECT_EQ(rec.records().size(), 1u);
  if (rec.records().size() != 1)
    return d;
  const OdGiRecord r = rec.records()[0];
  EXPECT_EQ(r.kind, OdGiRecord::kPolygon);
  for (OdUInt32 i = 0; i < r.points.size(); ++i)
    d.points.push_back(r.points[i]);
  d.drawFlags = rec.traitsOf(r).drawFlags;
  d.fill = rec.traitsOf(r).fillType;
  d.color = rec.traitsOf(r).trueColor;
  d.transparency = rec.traitsOf(r).transparency;
  return d;
}

OdSmartPtr<RectFrame> frameFrom(const OdGePoint3d& base, const OdGePoint3d& cursor)
{
  OdSmartPtr<RectFrame> frame = OdRxObjectImpl<RectFrame>::createObject();
  frame->setBasePoint(base);
  frame->setValue(cursor);
  return frame;
}

TEST(RectFrame, PlanViewCorners)
{
  OdSmartPtr<RectFrame> frame = frameFrom(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 5, 0));
  const Drawn d = draw(frame, nullptr);
  ASSERT_EQ(d.points.size(), 4u);
  EXPECT_TRUE(frame->corner(1).isEqualTo(OdGePoint3d(0, 5, 0)));
  EXPECT_TRUE(frame->corner(3).isEqualTo(OdGePoint3d(10, 0, 0)));
  EXPECT_TRUE(d.points[1].isEqualTo(OdGePoint3d(0, 5, 0)));
  EXPECT_EQ(d.drawFlags & 0x80u, 0x80u);
  EXPECT_EQ(d.fill, kOdGiFillNever);
  EXPECT_TRUE(frame->basePoint().isEqualTo(OdGePoint3d::kOrigin));
}

TEST(RectFrame, RotatedViewGivesAScreenRectangle)
{
  OdStaticRxObject<TestViewport> vp;
  vp.worldToEye = OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 2, 3).normal()) *
                  OdGeMatrix3d::rotation(0.3, OdGeVector3d::kXAxis);
  OdSmartPtr<RectFrame> frame = frameFrom(OdGePoint3d(1, 2, 3), OdGePoint3d(7, -4, 9));
  const Drawn d = draw(frame, &vp);
  ASSERT_EQ(d.points.size(), 4u);
  std::vector<OdGePoint3d> eye;
  for (const OdGePoint3d& p : d.points)
    eye.push_back(vp.worldToEye * p);
  EXPECT_NEAR(eye[0].x, eye[1].x, 1e-9);
  EXPECT_NEAR(eye[1].y, eye[2].y, 1e-9);
  EXPECT_NEAR(eye[2].x, eye[3].x, 1e-9);
  EXPECT_NEAR(eye[3].y, eye[0].y, 1e-9);
  EXPECT_TRUE(d.points[2].isEqualTo(OdGePoint3d(7, -4, 9)));
}

// The graphics system, started for a scope and ended after all in it.
struct GsScope
{
  GsScope() { odgsInitialize(); }
  ~GsScope() { odgsUninitialize(); }
  GsScope(const GsScope&) = delete;
  GsScope& operator=(const GsScope&) = delete;
};

// A drawing in one view of a vectorizing device, in a runtime of its own.
struct ViewedDrawing
{
  OdDbRuntimeScope runtime;
  GsScope gs;
  OdDbDatabasePtr pDb = runtime.services().createDatabase(true, OdDb::kMetric);
  OdGiContextForDbDatabasePtr context;
  OdGsDevicePtr device = kvnVectorizeDevice(pDb, context);
  OdGsViewPtr view = kvnAddView(device);
};

TEST(RectFrame, ClippingPlanesMoveTheDrawnCornersOnlyWithAModel)
{
  OdDbRuntimeScope runtime;
  odgsInitialize();
  {
    OdStaticRxObject<TestViewport> vp;
    vp.clipFront = vp.clipBack = true;
    vp.front = -4.0;
    vp.back = -8.0; // the plane midway: camera + (-6) * dir, z = 4
    OdSmartPtr<RectFrame> frame = frameFrom(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 5, 1));
    const Drawn without = draw(frame, &vp);
    ASSERT_EQ(without.points.size(), 4u);
    EXPECT_NEAR(without.points[0].z, 0.0, 1e-9) << "no model: not moved";

    OdSmartPtr<OdGsDevice> device = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
    frame->setModel(device->createModel());
    const Drawn with = draw(frame, &vp);
    ASSERT_EQ(with.points.size(), 4u);
    for (const OdGePoint3d& p : with.points)
      EXPECT_NEAR(p.z, 4.0, 1e-9);
    EXPECT_TRUE(frame->basePoint().isEqualTo(OdGePoint3d::kOrigin)) << "the base point is kept";

    vp.clipBack = false;
    const Drawn one = draw(frame, &vp);
    ASSERT_EQ(one.points.size(), 4u);
    EXPECT_NEAR(one.points[2].z, 1.0, 1e-9) << "one clipping plane: not moved";
    frame->setModel(nullptr);
  }
  odgsUninitialize();
}

TEST(GraphTrackerBase, TheViewsDeviceMakesTheModel)
{
  ViewedDrawing scene;
  OdSmartPtr<RectFrame> frame = OdRxObjectImpl<RectFrame>::createObject();
  EXPECT_EQ(frame->addDrawables(nullptr), 0);
  EXPECT_EQ(frame->model(), nullptr);
  EXPECT_EQ(frame->addDrawables(scene.view), 1);
  ASSERT_NE(frame->model(), nullptr);
  EXPECT_EQ(frame->model()->renderType(), OdGsModel::kDirect);
  EXPECT_FALSE(frame->model()->isViewExtentsCalculationEnabled());
  EXPECT_EQ(frame->model()->renderModeOverride(), OdGsView::k2DOptimized);
  EXPECT_EQ(frame->model()->visualStyle(), find2dWireframeVisualStyle(scene.pDb));
  EXPECT_NE(find2dWireframeVisualStyle(scene.pDb), nullptr);
  OdGsModel* made = frame->model();
  OdGsViewPtr second = scene.device->createView();
  scene.device->addView(second);
  frame->addDrawables(second);
  EXPECT_EQ(frame->model(), made) << "one model for two views";
  frame->removeDrawables(second);
  frame->removeDrawables(scene.view);

  OdSmartPtr<RectFrame> given = OdRxObjectImpl<RectFrame>::createObject();
  OdGsModelPtr own = scene.device->createModel();
  given->setModel(own);
  given->addDrawables(scene.view);
  EXPECT_EQ(given->model(), own.get());
  EXPECT_EQ(own->renderType(), OdGsModel::kMain) << "a given model keeps its settings";
  given->removeDrawables(scene.view);
  frame.release();
  given.release();
  scene.view.release();
  second.release();
  scene.device.release();
}

TEST(CADFenceSelectionTracker, DirectionColoursAndClampedOpacity)
{
  using kvn::utils::selection::tracker::CADFenceSelectionTracker;
  const struct
  {
    OdGePoint3d cursor;
    double opacity;
    OdInt16 color;
    OdUInt8 alpha;
  } cases[] = {{OdGePoint3d(10, 5, 0), 0.5, 3, 127},
               {OdGePoint3d(-10, 5, 0), 0.5, 5, 127},
               {OdGePoint3d(10, 5, 0), 0.999, 3, 254},
               {OdGePoint3d(10, -5, 0), 1.5, 3, 255},
               {OdGePoint3d(-1, -5, 0), -0.5, 5, 0}};
  for (const auto& c : cases)
  {
    OdSmartPtr<CADFenceSelectionTracker> fence =
        CADFenceSelectionTracker::create(OdGePoint3d::kOrigin, nullptr, 3, 5, c.opacity);
    EXPECT_TRUE(fence->basePoint().isEqualTo(OdGePoint3d::kOrigin));
    fence->setValue(c.cursor);
    const Drawn d = draw(fence, nullptr);
    ASSERT_EQ(d.points.size(), 4u);
    EXPECT_EQ(d.fill, kOdGiFillAlways);
    EXPECT_TRUE(d.color.isByACI());
    EXPECT_EQ(d.color.colorIndex(), c.color);
    EXPECT_EQ(d.transparency.alpha(), c.alpha);
    EXPECT_TRUE(d.points[3].isEqualTo(OdGePoint3d(c.cursor.x, 0, 0)));
  }
}

TEST(GraphTrackerBase, VisualStylesByName)
{
  using kvn::utils::db::findVisualStyleByName;
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr pDb = runtime.services().createDatabase(true, OdDb::kMetric);
  const OdDbObjectId wire = findVisualStyleByName(pDb, OD_T("2dWireframe"));
  EXPECT_FALSE(wire.isNull());
  EXPECT_EQ(static_cast<OdDbStub*>(wire), find2dWireframeVisualStyle(pDb));
  EXPECT_TRUE(findVisualStyleByName(pDb, OD_T("No such style")).isNull());
  EXPECT_TRUE(findVisualStyleByName(pDb, OdString()).isNull());
  EXPECT_TRUE(findVisualStyleByName(nullptr, OD_T("2dWireframe")).isNull());
}

TEST(CADFenceSelectionTracker, TheBoxCommandsFenceHoldsItsViewAndMakesItsModelThere)
{
  using namespace kvn::utils::selection::tracker;
  ViewedDrawing scene;
  OdSmartPtr<CADFenceSelectionTracker> fence = createFenceTracker(OdGePoint3d(1, 2, 0), scene.view, 3, 6, 0.25);
  EXPECT_EQ(fence->view(), scene.view.get());
  EXPECT_TRUE(fence->basePoint().isEqualTo(OdGePoint3d(1, 2, 0)));
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(fence->corner(i).isEqualTo(OdGePoint3d(1, 2, 0)) || i % 2 == 1);
  EXPECT_EQ(fence->model(), nullptr);
  EXPECT_EQ(fence->addDrawables(scene.view), 1);
  EXPECT_NE(fence->model(), nullptr);
  fence->setValue(OdGePoint3d(-4, 5, 0));
  const Drawn left = draw(fence, nullptr);
  EXPECT_EQ(left.color.colorIndex(), 6);
  fence->setValue(OdGePoint3d(4, 5, 0));
  const Drawn right = draw(fence, nullptr);
  EXPECT_EQ(right.color.colorIndex(), 3);
  EXPECT_NEAR(right.transparency.alpha(), 63, 1);
  fence->removeDrawables(scene.view);
  fence.release();
  scene.view.release();
  scene.device.release();
}

} // namespace
