// The point-on-curve marker as a viewport records it: circles of a constant
// pixel size and the distance labels to the neighbouring vertices.
#include "kvnPOCEntity.h"
#include "kvnPointOnCurveTracker.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdGiRecorder.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A top view of k pixels per drawing unit.
class ZoomViewport : public OdGiViewport
{
public:
  double k = 1.0;
  // At k pixels per unit a length of n pixels is n / k units, so changing k stands for zooming.
  void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& density, bool) const override { density.set(k, k); }
};

// Draws only the marker's labels of one stretch.
class LabelsOnly : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  const kvnPointOnCurveMarker* marker = nullptr;
  const OdDbCurve* curve = nullptr;
  double x = 0, before = 0, after = 0;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 0; }
  // False says that the drawing depends on the viewport, which makes the recorder go on to
  // subViewportDraw, where the labels can ask for the pixel density.
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw* draw) const override { marker->drawDistanceLabels(draw, curve, x, before, after); }
};

// labels and heights are filled together, so heights[i] belongs to labels[i]; radii has an order
// of its own.
struct Drawn
{
  std::vector<double> radii;
  std::vector<OdString> labels;
  std::vector<double> heights;
};

Drawn drawn(const OdGiDrawable* marker, double k)
{
  OdStaticRxObject<ZoomViewport> viewport;
  viewport.k = k;
  OdGiRecorder recorder;
  // The viewport has to be in place before record(), as the marker asks it for the density while
  // it draws.
  recorder.setViewport(&viewport);
  recorder.record(marker);
  const OdGiRecordedGeometry g = recorder.takeRecording();
  Drawn out;
  for (const OdGiRecord& r : g.records())
  {
    if (r.kind == OdGiRecord::kCircle)
      out.radii.push_back(r.majorAxis.length());
    if (r.kind == OdGiRecord::kText && r.text)
    {
      out.labels.push_back(r.text->text);
      out.heights.push_back(r.text->style.textSize());
    }
  }
  return out;
}

class PointOnCurveMarkerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    // An L with two sides of 10, so its vertices lie at 0, 10 and 20 along the curve.
    m_pl = OdDbPolyline::createObject();
    m_pl->addVertexAt(0, OdGePoint2d(0, 0));
    m_pl->addVertexAt(1, OdGePoint2d(10, 0));
    m_pl->addVertexAt(2, OdGePoint2d(10, 10));
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(m_pl);
    m_marker = OdRxObjectImpl<kvnPointOnCurveMarker>::createObject();
  }
  // The marker placed on the polyline by its adapter.
  void place(const OdGePoint3d& point)
  {
    // The adapter is looked up by entity, and its attach() gives the support the marker draws
    // from. Until place() has set support and point, the marker records no circles.
    POC::IPOCEntity* adapter = POC::adapterFor(OdDbEntityPtr(m_pl.get()));
    ASSERT_NE(adapter, nullptr);
    m_marker->support = adapter->attach(OdDbEntityPtr(m_pl.get()));
    m_marker->point = point;
  }

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdDbPolylinePtr m_pl;
  OdSmartPtr<kvnPointOnCurveMarker> m_marker;
};

} // namespace

TEST_F(PointOnCurveMarkerTest, CirclesAndLabelsKeepTheirPixelSizeAtAnyZoom)
{
  EXPECT_TRUE(drawn(m_marker, 2.0).radii.empty()) << "nothing before a point is placed";
  place(OdGePoint3d(4, 0, 0));
  for (double k : {2.0, 8.0})
  {
    SCOPED_TRACE(k);
    const Drawn d = drawn(m_marker, k);
    ASSERT_EQ(d.radii.size(), 3u);
    // The radius is 8 pixels, which is 4 units at k = 2 and 1 unit at k = 8; the 10 pixel text is
    // 5 and 1.25 units high. The label texts do not change with k, being drawing distances: 4 back
    // to (0,0) and 6 on to (10,0).
    for (double r : d.radii)
      EXPECT_NEAR(r, 8.0 / k, 1e-12);
    EXPECT_EQ(d.labels, std::vector<OdString>({OD_T("4.00"), OD_T("6.00")}));
    for (double h : d.heights)
      EXPECT_NEAR(h, 10.0 / k, 1e-12);
  }
}

TEST_F(PointOnCurveMarkerTest, AMarkerOnTheVertexBeforeLabelsOnlyTheWayOn)
{
  OdStaticRxObject<LabelsOnly> labels;
  labels.marker = m_marker;
  labels.curve = m_pl;
  // With the marker and the vertex before it both at 10, the way back is 0 and gets no label; the
  // way on is 20 - 10, written as 10.00.
  labels.x = labels.before = 10;
  labels.after = 20;
  const Drawn d = drawn(&labels, 4.0);
  ASSERT_EQ(d.labels.size(), 1u);
  EXPECT_EQ(d.labels.front(), OdString(OD_T("10.00")));
}
