// Polyline grips, their menu and the polyline page as a user meets them: the
// module loaded into the program's services, a drawing in a document view
// with its grip manager, clicks on the view, commands and answers typed at
// the console, the palette's property services.
#include "OdDbPolylineGripPointsPE.h"
#include "OdDbXmlPropOdDbPolyline.h"
#include "kvnPolylineGripMenu.h"
#include "kvnGripRightClick.h"

#include "kvnConsoleService.h"
#include "../../../module/tests/kvnGripViewHost.h"
#include "../../../module/tests/kvnDraftConsoleTest.h"
#include "../../tests/kvnPolylineTestVertices.h"

#include "IkvnViewSystem.h"
#include "OdPropServices.h"
#include "OdPropServicesImpl.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbGripMenu.h"
#include "OdDbPolyline.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

const double kPi = 3.14159265358979323846;

using V = kvnPolyVertex;

class PolylineGripUserTest : public kvnDraftConsoleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    registerPropServices();
    startEditor(OD_T("kvnPolylineGripUserTests"));
    ASSERT_NO_FATAL_FAILURE(loadDraftModules());
    m_grips.install();
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  }
  void TearDown() override
  {
    m_grips.remove();
    stopDraftTools();
    unregisterPropServices();
  }
  OdDbObjectId add(const std::vector<V>& vertices, bool closed = false)
  {
    OdDbBlockTableRecordPtr ms = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->setDatabaseDefaults(db());
    for (unsigned i = 0; i < vertices.size(); ++i)
      p->addVertexAt(i, OdGePoint2d(vertices[i].x, vertices[i].y), vertices[i].bulge);
    p->setClosed(closed);
    return ms->appendOdDbEntity(p);
  }
  static OdDbPolylinePtr open(const OdDbObjectId& id) { return kvnOpenPolyline(id); }
  static std::vector<V> verticesOf(const OdDbObjectId& id) { return kvnPolylineVertices(id); }
  QString history() const { return m_console->history().join(QLatin1Char('\n')); }

  // A view of the drawing over x 5 +- 20, y 0 +- 15, its host kept.
  IkvnView* showDrawing()
  {
    IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, true);
    EXPECT_TRUE(view && view->widget() && m_grips.host);
    QCoreApplication::processEvents();
    view->setView(OdGePoint3d(5, 0, 10), OdGePoint3d(5, 0, 0), OdGeVector3d::kYAxis, 40, 30, 50, false);
    view->refresh(true);
    return view;
  }
  void select(const OdDbObjectId& id)
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
    set->append(id);
    getConsole()->setWorkingSelectionSet(db(), set);
    getViewSystem()->updateViews(db());
  }
  static QPoint screen(IkvnView* view, const OdGePoint3d& p)
  {
    QPoint at;
    EXPECT_TRUE(view->worldToScreen(p, at));
    return at;
  }
  // A right click on the (hot) grip at the point: the menu's texts, and the
  // item at index chosen with the keys (none for -1).
  QStringList rightClickMenu(IkvnView* view, const OdGePoint3d& grip, int choose)
  {
    QWidget* widget = view->widget();
    QStringList shown;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu)
        return;
      for (QAction* a : menu->actions())
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
      if (choose < 0)
      {
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
      }
      for (int i = 0; i <= choose; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, screen(view, grip));
    QCoreApplication::processEvents();
    return shown;
  }

  // Runs answer from the event loop as soon as a point prompt of the drawing
  // waits (checked at every turn of the loop, a bounded number of times).
  void whenPointPromptWaits(std::function<void()> answer, int turns = 10000)
  {
    QTimer::singleShot(0, [this, answer, turns] {
      if (getConsole()->pendingPrompt(db()).kind == IkvnPendingPrompt::kPoint)
        answer();
      else if (turns > 0)
        whenPointPromptWaits(answer, turns - 1);
    });
  }

  kvnGripViewHost m_grips;
};

// Loading the module gives every polyline its grips and its palette page,
// under both class names; unloading takes them back.
TEST_F(PolylineGripUserTest, TheModuleGivesPolylinesTheirGripsAndPage)
{
  ASSERT_TRUE(OdDbPolylineGripPointsPE::cast(OdDbPolyline::desc()->getX(OdDbGripPointsPE::desc())).get());
  const OdDbObjectId id = add({{0, 0}, {4, 0, 1}, {8, 0}});
  {
    OdDbEntityPtr p = OdDbEntity::cast(id.safeOpenObject());
    OdDbGripDataPtrArray grips;
    ASSERT_EQ(p->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
    EXPECT_EQ(grips.size(), 5u);
    for (OdDbGripDataPtr& g : grips)
      OdDbPolylineGripPointsPE::gripStatus(g.get(), nullptr, OdDbGripOperations::kGripEnd);
    OdGePoint3dArray quadrants;
    ASSERT_EQ(p->getOsnapPoints(OdDb::kOsModeQuad, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), quadrants), eOk);
    EXPECT_EQ(quadrants.size(), 1u) << "the quadrant of the arc from (4,0) to (8,0)";
  }
  OdPropServices* services = getPropServices();
  ASSERT_NE(services, nullptr);
  auto pages = [&](const OdChar* className) {
    int found = 0;
    for (const OdPropBasePtr& source : services->createSources(id, className))
      found += dynamic_cast<kvnDbPL::OdDbXmlPropOdDbPolyline*>(source.get()) ? 1 : 0;
    return found;
  };
  EXPECT_EQ(pages(OD_T("OdDbPolyline")), 1);
  EXPECT_EQ(pages(OD_T("AcDbPolyline")), 1);

  // The palette shows the page and hands edits back to it.
  const OdStringArray classes = odPropClassNames(id);
  OdString xml;
  services->getObjectPropertiesXml(xml, OD_T("Pages"), id, classes);
  EXPECT_GE(xml.find(OD_T("##0PLPointsRow.3Pt_X.3")), 0) << xml.toQString().toStdString();
  OdString result;
  OdPropSource::Action_t action = 0;
  services->setValueXmlProps(result, id, classes, OD_T("Pages/Polyline/##CPLPolylineInfo/##0PLClosed"), OD_T("true"),
                             OdString(), action);
  EXPECT_TRUE(result.isEmpty()) << result.toQString().toStdString();
  EXPECT_TRUE(open(id)->isClosed());
  ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
  EXPECT_FALSE(open(id)->isClosed()) << "one undo step";

  m_console = nullptr;
  unloadModules();
  EXPECT_EQ(pages(OD_T("OdDbPolyline")), 0);
  EXPECT_EQ(pages(OD_T("AcDbPolyline")), 0);
  EXPECT_TRUE(OdDbPolyline::desc()->getX(OdDbGripPointsPE::desc()).isNull());
}

// "Add Point" lets the user pick a point on the curve ("pointoncurve"),
// typed at the console while the grip's menu action runs.
TEST_F(PolylineGripUserTest, AddPointTakesThePointPickedOnTheCurve)
{
  OdDbObjectId polyline;
  int grip = 1;
  addCommand(QStringLiteral("plgripaddpoint"), [&](OdEdCommandContext*) {
    OdDbGripDataPtrArray grips;
    {
      OdDbEntityPtr p = OdDbEntity::cast(polyline.safeOpenObject());
      p->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0);
    }
    const kvnGripRightClick click = kvnRightClickGrip(grips, grip, polyline);
    OdDbGripMenu::takeMenu(click.menu);
    for (OdDbGripDataPtr& g : grips)
      OdDbPolylineGripPointsPE::gripStatus(g.get(), nullptr, OdDbGripOperations::kGripEnd);
    if (click.action)
      click.action(PL::kAddPoint);
  });
  const double quarter = std::tan(kPi / 8);
  const struct
  {
    const char* name;
    std::vector<V> before;
    QStringList answers;
    std::vector<V> after;
  } cases[] = {
    {"a straight segment", {{0, 0}, {4, 0}}, {QStringLiteral("1,0")}, {{0, 0}, {1, 0}, {4, 0}}},
    {"an arc: two arcs on the old circle", {{0, 0, 1}, {2, 0}}, {QStringLiteral("1,-1")},
     {{0, 0, quarter}, {1, -1, quarter}, {2, 0}}},
    {"on a vertex", {{0, 0}, {4, 0}, {4, 4}}, {QStringLiteral("4,0")}, {{0, 0}, {4, 0}, {4, 4}}},
    {"the pick cancelled", {{0, 0}, {4, 0}}, {}, {{0, 0}, {4, 0}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    polyline = add(c.before);
    m_console->clearHistory();
    QStringList script = {QStringLiteral("plgripaddpoint")};
    script << c.answers;
    m_console->runScript(script);
    EXPECT_TRUE(m_console->isIdle());
    const std::vector<V> got = verticesOf(polyline);
    ASSERT_EQ(got.size(), c.after.size()) << history().toStdString();
    for (unsigned i = 0; i < got.size(); ++i)
    {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i].x, c.after[i].x, 1e-6);
      EXPECT_NEAR(got[i].y, c.after[i].y, 1e-6);
      EXPECT_NEAR(got[i].bulge, c.after[i].bulge, 1e-6);
    }
    if (c.after.size() != c.before.size())
    {
      ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
      EXPECT_EQ(verticesOf(polyline).size(), c.before.size()) << "one undo step";
    }
  }
}

// Select, click a grip, click elsewhere: the middle grip of a straight
// segment moves the segment; undo puts it back.
TEST_F(PolylineGripUserTest, DraggingAMiddleGripInTheViewMovesTheSegment)
{
  const OdDbObjectId id = add({{0, 0}, {10, 0}, {10, 8}});
  IkvnView* view = showDrawing();
  ASSERT_TRUE(view);
  select(id);
  QWidget* widget = view->widget();
  const QPoint target = screen(view, OdGePoint3d(5, 3, 0));
  QTimer::singleShot(0, [&] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, target); });
  const QPoint grip = screen(view, OdGePoint3d(5, 0, 0));
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, grip);
  const std::vector<V> moved = verticesOf(id);
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_NEAR(moved[0].y, 3, 0.2);
  EXPECT_NEAR(moved[1].y, 3, 0.2);
  EXPECT_NEAR(moved[1].x, 10, 0.2);
  EXPECT_EQ(moved[2].y, 8) << "the far vertex stays";
  getConsole()->executeCommand(QStringLiteral("undo"));
  EXPECT_EQ(verticesOf(id)[0].y, 0.0);
  EXPECT_EQ(verticesOf(id)[1].y, 0.0);
}

// A right click on a hot grip shows the grip's menu; its items change the
// polyline, each one undo step.
TEST_F(PolylineGripUserTest, TheGripMenuOfAHotGripInTheView)
{
  const OdDbObjectId id = add({{0, 0}, {10, 0}, {10, 8}});
  IkvnView* view = showDrawing();
  ASSERT_TRUE(view);
  select(id);
  QWidget* widget = view->widget();
  auto makeHot = [&](const OdGePoint3d& at) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, screen(view, at));
  };
  {
    SCOPED_TRACE("a vertex grip: close the polyline");
    makeHot(OdGePoint3d(10, 0, 0));
    EXPECT_EQ(rightClickMenu(view, OdGePoint3d(10, 0, 0), 2),
              (QStringList{"Add Point", "Delete Point", "Close Curve"}));
    EXPECT_TRUE(open(id)->isClosed());
    getConsole()->executeCommand(QStringLiteral("undo"));
    EXPECT_FALSE(open(id)->isClosed());
  }
  select(id);
  {
    SCOPED_TRACE("a segment grip: bend it");
    makeHot(OdGePoint3d(10, 4, 0));
    EXPECT_EQ(rightClickMenu(view, OdGePoint3d(10, 4, 0), 2),
              (QStringList{"Add Point", "Close Curve", "-", "Convert to arc"}));
    EXPECT_EQ(open(id)->getBulgeAt(1), 0.1);
    getConsole()->executeCommand(QStringLiteral("undo"));
    EXPECT_EQ(open(id)->getBulgeAt(1), 0.0);
  }
  select(id);
  {
    SCOPED_TRACE("Add Point picked in the view");
    makeHot(OdGePoint3d(5, 0, 0));
    // The pick on the curve answers the point prompt once it waits.
    whenPointPromptWaits([&] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, screen(view, {3, 0, 0})); });
    EXPECT_EQ(rightClickMenu(view, OdGePoint3d(5, 0, 0), 0).value(0), QStringLiteral("Add Point"));
    ASSERT_TRUE(waitUntil([&] { return open(id)->numVerts() == 4; })) << history().toStdString();
    OdGePoint2d added;
    open(id)->getPointAt(1, added);
    EXPECT_NEAR(added.x, 3, 0.1) << "where the click was";
    EXPECT_NEAR(added.y, 0, 1e-9) << "on the curve";
    getConsole()->executeCommand(QStringLiteral("undo"));
    EXPECT_EQ(open(id)->numVerts(), 3u);
  }
}

} // namespace
