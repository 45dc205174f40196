// The drawable trackers' own graphics model across views, the model rules,
// uncounted references and the pick box.
#include "kvnPixelDevice.h"
#include "kvnBaseTrackers.h"

#include "OdDbServicesTestUtils.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiWorldDraw.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsView.h"
#include "OdResBuf.h"
#include "OdRxObjectImpl.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvn::utils::tracker;

namespace {

// A rubber band from the origin to the cursor.
class BandTracker : public BasePointTracker
{
public:
  using BasePointTracker::BasePointTracker;
  OdGePoint3d cursor;
  // The point is stored before update(), because subWorldDraw draws from cursor.
  void setValue(const OdGePoint3d& point) override
  {
    cursor = point;
    update();
  }

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    const OdGePoint3d points[2] = {OdGePoint3d::kOrigin, cursor};
    pWd->geometry().polyline(2, points);
    return true;
  }
};

// Draws nothing but reports success; its tests look just at the model it holds.
class Highlighter : public BaseDrawableSSetTracker
{
public:
  using BaseDrawableSSetTracker::BaseDrawableSSetTracker;

protected:
  bool subWorldDraw(OdGiWorldDraw*) const override { return true; }
};

class TrackerViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    odgsInitialize();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_pDevice = kvnPixelDevice(m_pDb, m_pContext);
    for (OdGsViewPtr& view : m_views)
    {
      view = kvnAddView(m_pDevice);
      view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    }
  }
  // Releases in the reverse order of SetUp: views, device, context, database. The members would
  // otherwise let go after odgsUninitialize, when the graphics system is already shut down.
  void TearDown() override
  {
    for (OdGsViewPtr& view : m_views)
      view.release();
    m_pDevice.release();
    m_pContext.release();
    m_pDb.release();
    odgsUninitialize();
  }

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdSmartPtr<OdGiContextForDbDatabase> m_pContext;
  OdSmartPtr<OdGsDevice> m_pDevice;
  OdGsViewPtr m_views[2];
};

TEST_F(TrackerViewTest, OneModelServesTwoViews)
{
  BandTracker band(m_pDb);
  band.update();
  EXPECT_FALSE(band.hasModel()) << "update before any view makes no model";
  // The first view makes the model, and the second must reuse it. Removing the band from both
  // views does not drop it either.
  EXPECT_EQ(band.addDrawables(m_views[0]), 1);
  ASSERT_TRUE(band.hasModel());
  OdGsModel* first = band.model();
  EXPECT_EQ(first->renderType(), OdGsModel::kDirect);
  EXPECT_FALSE(first->isViewExtentsCalculationEnabled());
  EXPECT_EQ(first->renderModeOverride(), OdGsView::kNone) << "no override for these trackers";
  band.addDrawables(m_views[1]);
  EXPECT_EQ(band.model(), first);
  band.setValue(OdGePoint3d(3, 4, 0));
  band.removeDrawables(m_views[0]);
  band.removeDrawables(m_views[1]);
  EXPECT_EQ(band.gsModel(), first);
  EXPECT_TRUE(band.hasGsModel());
}

TEST_F(TrackerViewTest, ModelRules)
{
  Highlighter h(m_pDb);
  h.makeModel(nullptr, true);
  EXPECT_FALSE(h.hasModel());
  h.makeModel(m_views[0], false);
  ASSERT_TRUE(h.hasModel());
  // This extra reference keeps the old model alive past the forced replacement, so its address
  // cannot be reused and its count can still be read. The count then falls by one: the tracker's
  // own reference.
  OdGsModelPtr held = h.model();
  h.makeModel(m_views[0], false);
  EXPECT_EQ(h.model(), held.get()) << "kept without force";
  const long refs = held->numRefs();
  h.setModel(held);
  EXPECT_EQ(held->numRefs(), refs) << "the model held: no count changes";
  h.createGsModel(m_views[0], true);
  ASSERT_TRUE(h.hasModel());
  EXPECT_NE(h.model(), held.get()) << "forced: a new model";
  EXPECT_EQ(h.model()->renderType(), OdGsModel::kDirect);
  EXPECT_EQ(held->numRefs(), refs - 1) << "the old one released";
  h.releaseGsModel();
  EXPECT_FALSE(h.hasModel());
  h.invalidate();
}

TEST_F(TrackerViewTest, ReferencesDoNotCountAndANullDrawingIsRefused)
{
  BandTracker band(m_pDb);
  // The tracker lives on the stack, so a smart pointer to it must not count: a count that reached
  // zero would delete an object that was never on the heap.
  OdEdPointTrackerPtr borrowed(&band);
  borrowed->addRef();
  borrowed->release();
  borrowed.release();
  EXPECT_EQ(band.numRefs(), 1);
  EXPECT_EQ(band.database(), m_pDb.get());
  try
  {
    BandTracker none(nullptr);
    ADD_FAILURE() << "a tracker without a drawing was made";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(int(e.code()), 418);
  }
}

TEST_F(TrackerViewTest, PickBoxFromPickbox)
{
  m_pDb->setSysVar(OD_T("PICKBOX"), OdResBuf::newRb(5003, OdInt16(5)));
  // Starts from a device point and maps it back to world, so the expected pixels are known. With a
  // PICKBOX of 5 the corners lie 2.5 either side and are rounded last: 50.6 - 2.5 = 48.1 gives 48.
  // Rounding the centre first would give 51 - 2.5 = 48.5, hence 49.
  const OdGePoint3d world = m_views[0]->worldToDeviceMatrix().inverse() * OdGePoint3d(100.4, 50.6, 0);
  OdGsDCPoint box[2];
  pickBox(m_views[0], m_pDb, world, box);
  EXPECT_EQ(box[0], OdGsDCPoint(98, 48));
  EXPECT_EQ(box[1], OdGsDCPoint(103, 53));
}

} // namespace

TEST(DeviceRoundingTest, HalvesGoAwayFromZeroAndOverflowIsAnError)
{
  // The range check applies to the rounded value: 2147483647.4 still fits, while 2147483647.5
  // rounds up to 2147483648 and is an error. The lowest value is spelled -2147483647 - 1 because
  // 2147483648 does not fit an int literal.
  const struct
  {
    double value;
    OdInt32 rounded;
  } cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, -1}, {-1.5, -2}, {-2.49, -2},
               {2147483647.4, 2147483647}, {-2147483648.4, -2147483647 - 1}};
  for (const auto& c : cases)
    EXPECT_EQ(roundToDeviceCoordinate(c.value), c.rounded) << c.value;
  // NaN compares false with everything, so a range check has to be written to reject it too.
  for (double bad : {2147483647.5, -2147483648.6, 1e300, std::nan("")})
  {
    try
    {
      roundToDeviceCoordinate(bad);
      ADD_FAILURE() << bad;
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(int(e.code()), 310);
    }
  }
}
