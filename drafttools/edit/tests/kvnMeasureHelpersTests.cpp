// The distance measure in the world and a view's UCS, its clipboard text,
// and the self-intersection test of curves.
#include "kvnMeasureHelpers.h"

#include "kvnRecordingViewSystem.h"
#include "kvnStubView.h"
#include "kvnTestApplication.h"

#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbPolyline.h"
#include "OdDbSpline.h"
#include "OdDbXline.h"
#include "OdUnitsFormatter.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>

using namespace kvn::drafttools;

namespace {

// Stands in for the application's view system and knows a view for one database. The tests change
// the view's UCS or make its projection fail, and reach the case without a view by passing another
// database or null.
class MeasureViewSystem : public kvnRecordingViewSystem
{
public:
  kvnStubView view;
  IkvnView* viewOfDatabase(OdRxObject* db, int, int, bool) override { return db == view.db ? &view : nullptr; }
};

class MeasureTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_db = m_runtime.services().createDatabase(true, OdDb::kMetric);
    // The stub compares database pointers, so it must learn the new drawing before a measure is
    // taken.
    m_views.view.db = m_db.get();
    kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IViewSystem"), &m_views);
  }
  void TearDown() override
  {
    // m_views dies with the fixture while the application object goes on, so the registration is
    // taken back here.
    kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IViewSystem"), &m_views);
  }
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_db;
  MeasureViewSystem m_views;
};

TEST_F(MeasureTest, WorldRotatedUcsAndNoView)
{
  {
    const DistanceMeasure m(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0), m_db.get());
    EXPECT_TRUE(m.ucsValid);
    EXPECT_DOUBLE_EQ(m.length3d, 5.0);
    EXPECT_DOUBLE_EQ(m.lengthUcs, 5.0);
    EXPECT_TRUE(m.delta3d.isEqualTo(OdGeVector3d(3, 4, 0)));
    EXPECT_TRUE(m.deltaUcs.isEqualTo(OdGeVector3d(3, 4, 0)));
  }
  // A UCS turned 90 degrees about Z and moved: the UCS deltas turn with it.
  m_views.view.ucsToWorld = OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)) *
                            OdGeMatrix3d::rotation(std::acos(-1.0) / 2, OdGeVector3d::kZAxis);
  {
    const DistanceMeasure m(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0), m_db.get());
    // Compared with a tolerance, unlike the world length, because the rotation leaves rounding
    // errors in the projected points.
    EXPECT_NEAR(m.lengthUcs, 5.0, 1e-12);
    // The UCS X axis now points along world Y and its Y axis along world -X, so the world delta
    // (3, 4) reads as (4, -3). The shift by 10 drops out because a delta is the difference of two
    // points.
    EXPECT_TRUE(m.deltaUcs.isEqualTo(OdGeVector3d(4, -3, 0)));
    EXPECT_TRUE(m.delta3d.isEqualTo(OdGeVector3d(3, 4, 0)));
  }
  // The view is still found, but its projection fails. The UCS values then fall back to zero with
  // ucsValid false, and the world values stay usable.
  m_views.view.projects = false;
  {
    const DistanceMeasure m(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0), m_db.get());
    EXPECT_FALSE(m.ucsValid);
    EXPECT_DOUBLE_EQ(m.length3d, 5.0);
    EXPECT_DOUBLE_EQ(m.lengthUcs, 0.0) << "zero images where the projection fails";
  }
  // Has no view, since the stub answers for m_db alone. Together with null it shows that the world
  // distance needs neither a view nor a database.
  const OdDbDatabasePtr unseen = m_runtime.services().createDatabase(true, OdDb::kMetric);
  for (OdDbDatabase* db : {static_cast<OdDbDatabase*>(nullptr), unseen.get()})
  {
    const DistanceMeasure m(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0), db);
    EXPECT_DOUBLE_EQ(m.length3d, 5.0) << "no view: the world distance all the same";
    EXPECT_TRUE(m.delta3d.isEqualTo(OdGeVector3d(3, 4, 0)));
    EXPECT_FALSE(m.ucsValid);
    EXPECT_DOUBLE_EQ(m.lengthUcs, 0.0);
  }
}

TEST_F(MeasureTest, TheClipboardTextUsesTheDrawingsUnits)
{
  const DistanceMeasure m(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0), m_db.get());
  copyDistanceText(m, m_db.get());
  // The numbers are formatted by the drawing's own formatter, so the expected text holds whatever
  // units a new metric drawing has. The labels are compared to the letter, with the two spaces
  // before "Delta UCS(" and the closing "; ".
  const auto f = [&](double v) { return m_db->formatter().formatLinear(v).toQString(); };
  const QString expected = QStringLiteral("Length 3d: ") + f(5) + QStringLiteral(", Length UCS: ") + f(5) +
                           QStringLiteral(", Delta 3d: (") + f(3) + QStringLiteral(", ") + f(4) +
                           QStringLiteral(", ") + f(0) + QStringLiteral("),  Delta UCS(") + f(3) +
                           QStringLiteral(", ") + f(4) + QStringLiteral(", ") + f(0) + QStringLiteral("); ");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected.toStdString());
  // The same two points through computeDistResults and distanceText must give the very text that
  // went to the clipboard.
  EXPECT_EQ(distanceText(computeDistResults(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0), m_db.get()), m_db.get())
              .toQString()
              .toStdString(),
            expected.toStdString());
}

TEST_F(MeasureTest, SelfIntersectionOfSplinesPolylinesAndCurvesWithoutASpline)
{
  // Builds a spline of degree 1, which runs straight from one control point to the next. The first
  // and last knots are doubled: four points get 0, 0, 1, 2, 3, 3, the points plus the degree plus
  // one.
  auto spline = [](std::initializer_list<OdGePoint3d> points) {
    OdDbSplinePtr s = OdDbSpline::createObject();
    OdGePoint3dArray controls;
    for (const OdGePoint3d& p : points)
      controls.append(p);
    OdGeDoubleArray knots;
    knots.append(0);
    for (unsigned i = 0; i < controls.size(); ++i)
      knots.append(double(i));
    knots.append(double(controls.size() - 1));
    // EXPECT and not ASSERT, because ASSERT returns without a value and the lambda returns a
    // spline.
    EXPECT_EQ(s->setNurbsData(1, false, false, false, controls, knots, OdGeDoubleArray()), eOk);
    return s;
  };
  // A figure eight of straight pieces crosses itself; an open zig-zag does not.
  EXPECT_TRUE(isCurveSelfIntersecting(
    spline({OdGePoint3d(0, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(0, 4, 0)})));
  EXPECT_FALSE(isCurveSelfIntersecting(
    spline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(3, 1, 0)})));
  OdDbPolylinePtr square = OdDbPolyline::createObject();
  square->addVertexAt(0, OdGePoint2d(0, 0));
  square->addVertexAt(1, OdGePoint2d(4, 0));
  square->addVertexAt(2, OdGePoint2d(4, 4));
  square->addVertexAt(3, OdGePoint2d(0, 4));
  square->setClosed(true);
  EXPECT_FALSE(isCurveSelfIntersecting(square)) << "a closed polyline meets itself only at its start";
  // The same corners as the figure eight: the first and third sides cross at (2, 2), away from a
  // vertex, which is what tells it from the square.
  OdDbPolylinePtr bowTie = OdDbPolyline::createObject();
  bowTie->addVertexAt(0, OdGePoint2d(0, 0));
  bowTie->addVertexAt(1, OdGePoint2d(4, 4));
  bowTie->addVertexAt(2, OdGePoint2d(4, 0));
  bowTie->addVertexAt(3, OdGePoint2d(0, 4));
  bowTie->setClosed(true);
  EXPECT_TRUE(isCurveSelfIntersecting(bowTie));
  // An xline is infinite and has no spline form. The answer is then false and not an error, as it
  // is for a null curve.
  OdDbXlinePtr xline = OdDbXline::createObject();
  xline->setUnitDir(OdGeVector3d::kXAxis);
  EXPECT_FALSE(isCurveSelfIntersecting(xline)) << "no spline form";
  EXPECT_FALSE(isCurveSelfIntersecting(nullptr));
}

} // namespace
