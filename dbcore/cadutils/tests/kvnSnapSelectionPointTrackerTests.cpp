// The snap selection tracker in a real view over a drawing made here, with
// the application's selection: the candidates of lines, arcs and polylines
// for the running snap modes inside and outside the pick box, the chooser
// dialog taking another row, the highlight gone after it, and the rubber band.
#include "kvnPixelDevice.h"
#include "kvnSnapSelectionPointTracker.h"

#include "OdPropServicesImpl.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbHostAppServices.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSubentPath.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsView.h"
#include "OdResBuf.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kvn::utils::tracker;

namespace {

const double kPi = 3.14159265358979323846;

std::vector<std::pair<OdDbStub*, bool>> g_highlights;

class SnapLine : public OdDbLine
{
public:
  ODDB_DECLARE_MEMBERS(SnapLine);
  SnapLine() = default;

protected:
  void subHighlight(bool on, const OdDbFullSubentPath*, bool) const override
  {
    g_highlights.push_back({objectId(), on});
  }
};
ODRX_DEFINE_MEMBERS_EX(SnapLine, OdDbLine, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("SNAPLINE"), OD_T("SnapTests"));

// 100 x 100 units in 1000 x 1000 pixels seen from above: 10 pixels a unit;
// PICKBOX 10 is a box of one unit around the cursor.
class SnapTrackerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    odgsInitialize();
    SnapLine::rxInit();
    registerPropServices();
    g_highlights.clear();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_pDb->setSysVar(OD_T("PICKBOX"), OdResBuf::newRb(5003, OdInt16(10)));
    m_osmode = m_pDb->appServices()->getOSMODE();
    m_pDevice = kvnPixelDevice(m_pDb, m_pContext);
    m_pView = kvnAddView(m_pDevice);
    m_pView->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    m_pModel = m_pDevice->createModel();
    OdSmartPtr<SnapLine> line = SnapLine::createObject();
    line->setStartPoint(OdGePoint3d(10, 10, 0));
    line->setEndPoint(OdGePoint3d(40, 10, 0));
    m_line = append(line);
    // A second line meets the first at its end (40, 10).
    OdSmartPtr<SnapLine> up = SnapLine::createObject();
    up->setStartPoint(OdGePoint3d(40, 10, 0));
    up->setEndPoint(OdGePoint3d(40, 30, 0));
    m_up = append(up);
    OdDbArcPtr arc = OdDbArc::createObject();
    arc->setCenter(OdGePoint3d(70, 70, 0));
    arc->setRadius(10);
    arc->setStartAngle(0);
    arc->setEndAngle(kPi);
    m_arc = append(arc);
    OdDbPolylinePtr pl = OdDbPolyline::createObject();
    pl->addVertexAt(0, OdGePoint2d(10, 60));
    pl->addVertexAt(1, OdGePoint2d(30, 60));
    pl->addVertexAt(2, OdGePoint2d(30, 90));
    m_polyline = append(pl);
    ASSERT_TRUE(m_pView->add(m_pDb->getModelSpaceId().safeOpenObject(), m_pModel));
  }
  void TearDown() override
  {
    m_pDb->appServices()->setOSMODE(m_osmode);
    m_pView.release();
    m_pModel.release();
    m_pDevice.release();
    m_pContext.release();
    m_pDb.release();
    unregisterPropServices();
    SnapLine::rxUninit();
    odgsUninitialize();
  }
  OdDbObjectId append(OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    entity->setDatabaseDefaults(m_pDb);
    return ms->appendOdDbEntity(entity);
  }
  void setOsmode(OdInt16 bits) { m_pDb->appServices()->setOSMODE(bits); }
  static bool has(const std::vector<SnapCandidate>& list, const OdDbObjectId& id, int mode, const OdGePoint3d& p)
  {
    return std::any_of(list.begin(), list.end(), [&](const SnapCandidate& c) {
      return c.object == id && c.mode == mode && c.point.isEqualTo(p, OdGeTol(1e-9));
    });
  }

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdInt16 m_osmode = 0;
  OdSmartPtr<OdGiContextForDbDatabase> m_pContext;
  OdSmartPtr<OdGsDevice> m_pDevice;
  OdGsViewPtr m_pView;
  OdGsModelPtr m_pModel;
  OdDbObjectId m_line, m_up, m_arc, m_polyline;
};

TEST(SnapModes, OsmodeBitsGiveTheirModesInBitOrder)
{
  EXPECT_TRUE(snapModesOfOsmode(0).empty());
  EXPECT_EQ(snapModesOfOsmode(1 | 2 | 512), (std::vector<int>{1, 2, 10}));
  EXPECT_EQ(snapModesOfOsmode(1024 | 4096 | 16384), std::vector<int>()) << "bits without a mode";
  EXPECT_EQ(snapModesOfOsmode(2048 | 8192 | 16), (std::vector<int>{5, 11, 12}));
}

TEST_F(SnapTrackerTest, CandidatesOfTheRunningModesInsideThePickBoxOnly)
{
  setOsmode(1 | 2); // end and middle
  SnapSelectionPointTracker tracker(m_pDb, m_pView, nullptr);
  // At the shared end of the two lines both offer it; the far ends lie outside.
  tracker.setValue(OdGePoint3d(40.2, 10.2, 0));
  const std::vector<SnapCandidate>& at = tracker.candidates();
  EXPECT_TRUE(has(at, m_line, 1, OdGePoint3d(40, 10, 0)));
  EXPECT_TRUE(has(at, m_up, 1, OdGePoint3d(40, 10, 0)));
  EXPECT_FALSE(has(at, m_line, 1, OdGePoint3d(10, 10, 0)));
  EXPECT_FALSE(has(at, m_line, 2, OdGePoint3d(25, 10, 0))) << "the middle is outside the box";
  EXPECT_EQ(at.size(), 2u);
  // The middle of the line; a new move forgets the old candidates.
  tracker.setValue(OdGePoint3d(25.3, 10, 0));
  ASSERT_EQ(tracker.candidates().size(), 1u);
  EXPECT_TRUE(has(tracker.candidates(), m_line, 2, OdGePoint3d(25, 10, 0)));
  // The arc's and the polyline's ends and middles.
  tracker.setValue(OdGePoint3d(80, 70.4, 0));
  EXPECT_TRUE(has(tracker.candidates(), m_arc, 1, OdGePoint3d(80, 70, 0)));
  tracker.setValue(OdGePoint3d(70, 80, 0));
  EXPECT_TRUE(has(tracker.candidates(), m_arc, 2, OdGePoint3d(70, 80, 0)));
  tracker.setValue(OdGePoint3d(30, 75.2, 0));
  EXPECT_TRUE(has(tracker.candidates(), m_polyline, 2, OdGePoint3d(30, 75, 0)));
  // Near the line, but no snap point in the box.
  tracker.setValue(OdGePoint3d(15, 10, 0));
  EXPECT_TRUE(tracker.candidates().empty());
  // A changed OSMODE is read at the next move: nearest and centre.
  setOsmode(512 | 4);
  tracker.setValue(OdGePoint3d(15, 10.2, 0));
  ASSERT_EQ(tracker.candidates().size(), 1u);
  EXPECT_TRUE(has(tracker.candidates(), m_line, 10, OdGePoint3d(15, 10, 0)));
  tracker.setValue(OdGePoint3d(70, 70, 0));
  EXPECT_TRUE(tracker.candidates().empty()) << "the centre is no part of the arc in the box";
  setOsmode(0);
  tracker.setValue(OdGePoint3d(40, 10, 0));
  EXPECT_TRUE(tracker.candidates().empty());
}

// The dialog's rows as the property services deliver their edits; the run
// of the dialog itself needs the program's property controls.
TEST_F(SnapTrackerTest, TheChooserTakesTheRowMadeCurrentAndLeavesNoHighlight)
{
  setOsmode(1);
  SnapSelectionPointTracker tracker(m_pDb, m_pView, nullptr);
  tracker.setValue(OdGePoint3d(40, 10, 0));
  ASSERT_EQ(tracker.candidates().size(), 2u);
  // Without property services no dialog opens: the first candidate, and no
  // highlight left behind.
  SnapCandidate chosen;
  tracker.chooseSnap(chosen, nullptr);
  EXPECT_EQ(chosen.object, m_line);
  ASSERT_EQ(g_highlights.size(), 2u);
  EXPECT_EQ(g_highlights.front(), std::make_pair(static_cast<OdDbStub*>(m_line), true));
  EXPECT_EQ(g_highlights.back(), std::make_pair(static_cast<OdDbStub*>(m_line), false));

  g_highlights.clear();
  const OdString scope = OD_T("#kvn::utils::tracker::snapselectionpointtracker::dialog_20220526_0907#");
  SnapSelectionPointTracker::Dialog& dialog = tracker.dialog();
  dialog.chosen = &chosen;
  dialog.highlight(m_line);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  EXPECT_FALSE(dialog.setPropertyValue(scope + OD_T("krow[2]"), OD_T("<SetCurrent>"), action)) << "beyond the list";
  EXPECT_FALSE(dialog.setPropertyValue(scope + OD_T("krow[1]"), OD_T("true"), action));
  EXPECT_FALSE(dialog.setPropertyValue(scope + OD_T("kgrid"), OD_T("<SetCurrent>"), action));
  EXPECT_TRUE(dialog.setPropertyValue(OD_T("Properties/") + scope + OD_T("krow[1]"), OD_T("<setcurrent>"), action));
  EXPECT_EQ(chosen.object, m_up);
  EXPECT_EQ(dialog.currentRow, 1);
  EXPECT_EQ(g_highlights.back(), std::make_pair(static_cast<OdDbStub*>(m_up), true));
  dialog.unhighlight();
  int on = 0;
  for (const auto& h : g_highlights)
    on += h.second ? 1 : -1;
  EXPECT_EQ(on, 0);
  dialog.chosen = nullptr;
}

TEST_F(SnapTrackerTest, TheDialogGridListsEachCandidate)
{
  setOsmode(1);
  SnapSelectionPointTracker tracker(m_pDb, m_pView, nullptr);
  tracker.setValue(OdGePoint3d(40, 10, 0));
  tracker.dialog().createSource();
  OdString text;
  tracker.dialog().source()->getPropertyValuesXml(text);
  const QString xml = text.toQString();
  EXPECT_TRUE(xml.contains(QStringLiteral("krow[1]"))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("Value=\"Endpoint\"")));
  EXPECT_TRUE(xml.contains(QStringLiteral("Value=\"SnapLine\""))) << "the class name";
}

TEST_F(SnapTrackerTest, WhatIsNoEntityOffersNothing)
{
  setOsmode(1);
  SnapSelectionPointTracker::Selector selector;
  selector.database = m_pDb;
  selector.view = m_pView;
  EXPECT_FALSE(selector.collectSnapPoints(m_pDb->getLayerZeroId(), 0)) << "a layer reported by the view";
  EXPECT_FALSE(selector.collectSnapPoints(nullptr, 0));
  EXPECT_TRUE(selector.candidates.empty());
}

TEST_F(SnapTrackerTest, OnlyARubberBandIsDrawn)
{
  SnapSelectionPointTracker plain(m_pDb, m_pView, nullptr);
  EXPECT_EQ(plain.addDrawables(m_pView), 0);
  plain.removeDrawables(m_pView);
  const OdGePoint3d base(1, 2, 0);
  SnapSelectionPointTracker band(m_pDb, m_pView, &base);
  EXPECT_TRUE(band.hasRubberBand());
  EXPECT_EQ(band.addDrawables(m_pView), 1);
  band.setValue(OdGePoint3d(40, 10, 0));
  EXPECT_FALSE(band.candidates().empty()) << "a rubber band still collects";
  band.removeDrawables(m_pView);
}

} // namespace
