// The editing host of document views, driven as a user does: the drawing's
// selection through the console, presses and clicks on the view's widget.
#include "kvnDocumentViewTest.h"

#include "IkvnConsole.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdDbCircle.h"
#include "OdDbGripMenu.h"
#include "OdDbGripPointsPE.h"
#include "OdDbLine.h"
#include "OdStaticRxObject.h"
#include "OdRxClass.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

// Circles hand out their centre as one grip whose right-click handler gives
// the menu the test sets up, and records the item chosen.
bool g_giveMenu = true;
int g_handlerCalls = 0;
int g_chosen = -1;
void chosenItem(unsigned int id) { g_chosen = int(id); }
OdResult gripMenuHandler(OdDbGripDataArray& hot, OdDbStubPtrArray& ents, OdString& name, ODHMENU& menu,
                         ContextMenuItemIndexPtr& callback)
{
  ++g_handlerCalls;
  if (!g_giveMenu || hot.size() != 1 || ents.size() != 1)
    return eOk;
  auto* m = new OdDbGripMenu();
  m->insertItem(0, 3, OD_T("Add vertex"));
  m->appendSeparator();
  auto sub = std::make_shared<OdDbGripMenu>();
  sub->insertItem(0, 7, OD_T("Remove"));
  m->appendSubMenu(OD_T("More"), sub);
  name = OD_T("Centre");
  menu = m->handle();
  callback = &chosenItem;
  return eOk;
}

class MenuGripPE : public OdDbGripPointsPE
{
public:
  OdResult getGripPoints(const OdDbEntity* pEnt, OdDbGripDataPtrArray& grips, const double, const int,
                         const OdGeVector3d&, const int) const override
  {
    OdDbCirclePtr c = OdDbCircle::cast(pEnt);
    if (c.isNull())
      return eNotHandled;
    OdDbGripDataPtr g(new OdDbGripData());
    g->setGripPoint(c->center());
    g->setRtClk(&gripMenuHandler);
    g->setMapGripHotToRtClk(true);
    grips.append(g);
    return eOk;
  }
  OdResult moveGripPointsAt(OdDbEntity*, const OdDbVoidPtrArray&, const OdGeVector3d&, int) override { return eOk; }
  using OdDbGripPointsPE::getGripPoints;
  using OdDbGripPointsPE::moveGripPointsAt;
};

class EditingHostTest : public kvnDocumentViewTest
{
protected:
  void SetUp() override { startDocumentViews(); }
  void TearDown() override { stopDocumentViews(); }
  OdDbObjectId line(OdDbDatabase* db, const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(a);
    l->setEndPoint(b);
    return ms->appendOdDbEntity(l);
  }
  // The drawing's view, shown, looking down at (5, 0) over 40 by 30; null without a view widget.
  IkvnView* framedView(OdDbDatabase* db)
  {
    IkvnView* view = getViewSystem()->viewOfDatabase(db, 0, 0, true);
    if (!view || !view->widget())
      return nullptr;
    QCoreApplication::processEvents();
    view->setView(OdGePoint3d(5, 0, 10), OdGePoint3d(5, 0, 0), OdGeVector3d::kYAxis, 40, 30, 50, false);
    return view;
  }
  // A new drawing of one line from (0, 0) to (10, 0) under OSMODE in a framed
  // view with its editing host, and two cursor places: near the line's end
  // and away from everything. False when the view or its host is missing.
  struct SnapScene
  {
    kvnDocumentViewEditing* host = nullptr;
    OdDbDatabase* db = nullptr;
    IkvnView* view = nullptr;
    QWidget* widget = nullptr;
    QPoint nearEnd, elsewhere;
  };
  bool snapScene(int osmode, SnapScene& s)
  {
    getViewSystem()->setEditingHostFactory([&s](IkvnView* view) { return s.host = new kvnDocumentViewEditing(view); });
    s.db = newDrawing();
    line(s.db, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
    s.db->appServices()->setOSMODE(OdInt16(osmode));
    s.view = framedView(s.db);
    if (!s.view || !s.host)
      return false;
    s.widget = s.view->widget();
    s.view->refresh(true);
    return s.view->worldToScreen(OdGePoint3d(10.15, 0.1, 0), s.nearEnd) &&
           s.view->worldToScreen(OdGePoint3d(14, 8, 0), s.elsewhere);
  }
  // Closes the drawing without asking to save, and waits for its views to go.
  void closeUnsaved(OdDbDatabase* db)
  {
    getConsole()->setDatabaseModified(db, false);
    getConsole()->executeCommand(QStringLiteral("close"));
    ASSERT_TRUE(waitUntil([] { return getConsole()->openDatabases().isEmpty(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(EditingHostTest, EveryDocumentViewHasItsManagerUntilItCloses)
{
  const int before = kvnDocumentViewEditing::managerCount();
  OdDbDatabase* db = newDrawing();
  IkvnView* view = getViewSystem()->viewOfDatabase(db, 0, 0, true);
  ASSERT_TRUE(view);
  EXPECT_EQ(kvnDocumentViewEditing::managerCount(), before + 1);
  // What the managers set up in the drawing is no edit of it.
  EXPECT_FALSE(getConsole()->isDatabaseModified(db));
  getViewSystem()->releaseViews(db);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(kvnDocumentViewEditing::managerCount(), before);
}

// The drawing goes first (its command context with it), the window after.
TEST_F(EditingHostTest, ClosingADrawingWithGripsShownLeavesNothingBehind)
{
  struct Case
  {
    const char* name;
    std::function<void(IkvnView*)> close;
  };
  const Case cases[] = {
    {"close command", [](IkvnView*) { getConsole()->executeCommand(QStringLiteral("close")); }},
    {"window closed",
     [](IkvnView* view) {
       QWidget* w = view->widget();
       while (w && !qobject_cast<QMdiSubWindow*>(w) && !w->isWindow())
         w = w->parentWidget();
       ASSERT_TRUE(w);
       w->close();
     }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDocumentViewEditing* host = nullptr;
    getViewSystem()->setEditingHostFactory([&host](IkvnView* view) { return host = new kvnDocumentViewEditing(view); });
    OdDbDatabase* db = newDrawing();
    const OdDbObjectId id = line(db, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
    IkvnView* view = getViewSystem()->viewOfDatabase(db, 0, 0, true);
    ASSERT_TRUE(view && view->widget() && host);
    select(db, id);
    OdExGripDataPtrArray warm;
    host->manager()->gripsWithStatus(kGripWarm, warm);
    ASSERT_FALSE(warm.isEmpty());
    warm.clear();
    const int before = kvnDocumentViewEditing::managerCount();
    getConsole()->setDatabaseModified(db, false);
    c.close(view);
    ASSERT_TRUE(waitUntil([] { return getConsole()->openDatabases().isEmpty(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kvnDocumentViewEditing::managerCount(), before - 1);
  }
}

TEST_F(EditingHostTest, ClickOnAnEndGripThenElsewhereStretchesAndUndoRestores)
{
  kvnDocumentViewEditing* host = nullptr;
  getViewSystem()->setEditingHostFactory([&host](IkvnView* view) { return host = new kvnDocumentViewEditing(view); });
  // The second click answers the stretch prompt while the first press runs
  // it, also on another grip: no second stretch starts inside the first.
  const struct
  {
    const char* name;
    OdGePoint3d start, end, answer;
    unsigned gripsAtAnswer;  // after the undo
  } cases[] = {
    {"elsewhere", {0, 0, 0}, {10, 0, 0}, {12, 4, 0}, 0},
    {"on the other end's grip", {0, 5, 0}, {10, 5, 0}, {0, 5, 0}, 1},
  };
  OdDbDatabase* db = newDrawing();
  IkvnView* view = framedView(db);
  ASSERT_TRUE(view && view->widget());
  QWidget* widget = view->widget();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = line(db, c.start, c.end);
    select(db, id);
    QPoint grip, target;
    ASSERT_TRUE(view->worldToScreen(c.end, grip));
    ASSERT_TRUE(view->worldToScreen(c.answer, target));
    QTimer::singleShot(0, [&] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, target); });
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, grip);
    OdDbLinePtr stretched = OdDbLine::cast(id.safeOpenObject());
    EXPECT_NEAR(stretched->endPoint().distanceTo(c.answer), 0, 0.2);
    EXPECT_TRUE(stretched->startPoint().isEqualTo(c.start));
    stretched.release();
    getConsole()->executeCommand(QStringLiteral("undo"));
    EXPECT_TRUE(OdDbLine::cast(id.safeOpenObject())->endPoint().isEqualTo(c.end));
    // The grips follow the line back.
    QCoreApplication::processEvents();
    ASSERT_NE(host, nullptr);
    OdExGripDataPtrArray atEnd, atAnswer;
    host->manager()->gripsAtScreenPoint(grip.x(), grip.y(), atEnd);
    host->manager()->gripsAtScreenPoint(target.x(), target.y(), atAnswer);
    EXPECT_EQ(atEnd.size(), 1u);
    EXPECT_EQ(atAnswer.size(), c.gripsAtAnswer);
  }
}

// Drawing with "line" as a user does: the clicks near an end point take the
// end point itself while OSMODE lets snapping run.
TEST_F(EditingHostTest, PointPromptsSnapTheCursorWhileOsmodeAllows)
{
  struct Case
  {
    int osmode;
    bool snaps;
  };
  const Case cases[] = {{37, true}, {0, false}, {37 | 0x4000, false}, {1, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.osmode);
    SnapScene scene;
    ASSERT_TRUE(snapScene(c.osmode, scene));
    kvnDocumentViewEditing* host = scene.host;
    OdDbDatabase* db = scene.db;
    QWidget* widget = scene.widget;
    const QPoint nearEnd = scene.nearEnd, elsewhere = scene.elsewhere;
    bool queryError = true;
    QTimer::singleShot(0, [&] {
      // A cursor beyond the device range: the query's error is caught, no snap.
      OdGePoint3d far(1e13, 0, 0);
      queryError = host->trackPoint(QPoint(0, 0), far);
      QTest::mouseMove(widget, nearEnd);
      QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, nearEnd);
      QTimer::singleShot(0, [&] {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, elsewhere);
        QTimer::singleShot(0, [] { getConsole()->handOverText(QString()); });
      });
    });
    getConsole()->executeCommand(QStringLiteral("line"));
    EXPECT_FALSE(queryError);
    OdDbLinePtr drawn;
    {
      OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
      for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
        drawn = OdDbLine::cast(it->entity());
    }
    ASSERT_FALSE(drawn.isNull());
    const OdGePoint3d start = drawn->startPoint();
    EXPECT_EQ(start.isEqualTo(OdGePoint3d(10, 0, 0), OdGeTol(1e-9)), c.snaps) << start.x << "," << start.y;
    EXPECT_NEAR(start.x, 10, 0.3);
    EXPECT_EQ(host->snapManager()->storedSnapModes(), OdUInt32(c.osmode));
    closeUnsaved(db);
  }
}

// A point typed, then the cursor moved onto the line and clicked: with
// PERP the point taken is the foot of the perpendicular, away from the
// cursor; with NEAR alone it is the line's point under the cursor.
TEST_F(EditingHostTest, TheClickOnTheLineTakesThePointOfTheSnapModeOn)
{
  const struct
  {
    const char* name;
    int osmode;
    bool perpendicular;  // else the cursor's point on the line
  } cases[] = {
    {"perpendicular", 128, true},
    {"perpendicular and nearest", 128 | 512, true},
    {"nearest", 512, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    SnapScene scene;
    ASSERT_TRUE(snapScene(c.osmode, scene));
    QWidget* widget = scene.widget;
    QPoint onLine;
    ASSERT_TRUE(scene.view->worldToScreen(OdGePoint3d(3.2, 0, 0), onLine));
    // Each answer once its prompt waits (the console waits one round of
    // events for it): the first point typed, the second clicked.
    std::function<void(int)> drive = [&](int step) {
      QTimer::singleShot(0, [&, step] {
        const QString waiting = getConsole()->pendingPrompt(scene.db).prompt;
        if (step == 0 && waiting.startsWith(QLatin1String("Specify first point")))
        {
          getConsole()->handOverText(QStringLiteral("3,-6"));
          drive(1);
        }
        else if (step == 1 && waiting.startsWith(QLatin1String("Specify next point")))
        {
          QTest::mouseMove(widget, onLine + QPoint(0, 20));
          QTest::mouseMove(widget, onLine);
          QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, onLine);
          QTimer::singleShot(0, [] { getConsole()->handOverText(QString()); });
        }
        else if (getConsole()->openDatabases().contains(scene.db))
          drive(step);
      });
    };
    drive(0);
    getConsole()->executeCommand(QStringLiteral("line"));
    OdDbLinePtr drawn;
    {
      OdDbBlockTableRecordPtr ms = scene.db->getModelSpaceId().safeOpenObject();
      for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
        drawn = OdDbLine::cast(it->entity());
    }
    ASSERT_FALSE(drawn.isNull());
    EXPECT_TRUE(drawn->startPoint().isEqualTo(OdGePoint3d(3, -6, 0), OdGeTol(1e-9)));
    const OdGePoint3d end = drawn->endPoint();
    const OdGePoint3d expected = c.perpendicular ? OdGePoint3d(3, 0, 0) : OdGePoint3d(3.2, 0, 0);
    EXPECT_TRUE(end.isEqualTo(expected, OdGeTol(c.perpendicular ? 1e-9 : 0.05))) << end.x << "," << end.y;
    closeUnsaved(scene.db);
  }
}

// The marker of a snapped point leaves the view with its command.
TEST_F(EditingHostTest, TheSnapMarkerGoesWhenItsCommandEnds)
{
  SnapScene scene;
  ASSERT_TRUE(snapScene(37, scene));
  kvnDocumentViewEditing* host = scene.host;
  QWidget* widget = scene.widget;
  const QPoint nearEnd = scene.nearEnd, elsewhere = scene.elsewhere;
  int modeWhileAsked = 0;
  QTimer::singleShot(0, [&] {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, elsewhere);
    QTimer::singleShot(0, [&] {
      QTest::mouseMove(widget, nearEnd);
      QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, nearEnd);
      QTimer::singleShot(0, [&] {
        modeWhileAsked = host->snapManager()->snapMode();
        getConsole()->handOverText(QString());
      });
    });
  });
  getConsole()->executeCommand(QStringLiteral("line"));
  EXPECT_EQ(modeWhileAsked, int(OdDb::kOsModeEnd)) << "the end was snapped and marked";
  EXPECT_EQ(host->snapManager()->snapMode(), int(OdBaseSnapManager::kNoSnap));
  closeUnsaved(scene.db);
}

// The grip stretch point snaps to the end of another line.
TEST_F(EditingHostTest, TheGripStretchPointIsSnapped)
{
  kvnDocumentViewEditing* host = nullptr;
  getViewSystem()->setEditingHostFactory([&host](IkvnView* view) { return host = new kvnDocumentViewEditing(view); });
  OdDbDatabase* db = newDrawing();
  const OdDbObjectId id = line(db, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  line(db, OdGePoint3d(12, 4, 0), OdGePoint3d(20, 10, 0));
  IkvnView* view = framedView(db);
  ASSERT_TRUE(view && view->widget());
  QWidget* widget = view->widget();
  view->refresh(true);
  select(db, id);
  QPoint grip, target;
  ASSERT_TRUE(view->worldToScreen(OdGePoint3d(10, 0, 0), grip));
  ASSERT_TRUE(view->worldToScreen(OdGePoint3d(12.2, 4.1, 0), target));
  OdEdInputTracker* promptTracker = nullptr;
  QTimer::singleShot(0, [&] {
    // The waiting prompt names its tracker: the grip manager drags the grips.
    promptTracker = getConsole()->pendingPrompt(db).tracker;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, target);
  });
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, grip);
  EXPECT_TRUE(OdDbLine::cast(id.safeOpenObject())->endPoint().isEqualTo(OdGePoint3d(12, 4, 0), OdGeTol(1e-9)));
  ASSERT_TRUE(host);
  EXPECT_EQ(promptTracker, static_cast<OdEdInputTracker*>(host->manager()));
  EXPECT_EQ(host->snapManager()->tracker(), promptTracker);
}

// A right click on a hot grip shows the menu its entity's handler gives and
// hands the chosen item to the handler's callback; no menu, nothing shown.
TEST_F(EditingHostTest, ARightClickOnAHotGripShowsItsEntitysMenu)
{
  static OdStaticRxObject<MenuGripPE> pe;
  OdDbCircle::desc()->addX(OdDbGripPointsPE::desc(), &pe);
  OdDbDatabase* db = newDrawing();
  OdDbObjectId id;
  {
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbCirclePtr c = OdDbCircle::createObject();
    c->setCenter(OdGePoint3d(5, 0, 0));
    c->setRadius(2);
    id = ms->appendOdDbEntity(c);
  }
  IkvnView* view = framedView(db);
  ASSERT_TRUE(view && view->widget());
  QWidget* widget = view->widget();
  select(db, id);
  QPoint grip;
  ASSERT_TRUE(view->worldToScreen(OdGePoint3d(5, 0, 0), grip));
  struct Case { bool menu; const char* pick; int chosen; } cases[] = {
    {true, "Add vertex", 3}, {true, "More/Remove", 7}, {true, nullptr, -1}, {false, nullptr, -1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.pick ? c.pick : (c.menu ? "closed" : "no menu"));
    g_giveMenu = c.menu;
    g_handlerCalls = 0;
    g_chosen = -1;
    // A right click on a warm grip is the view's own.
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, grip);
    EXPECT_EQ(g_handlerCalls, 0);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, grip);  // hot, no stretch
    QStringList shown;
    bool popup = false;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      popup = menu != nullptr;
      if (!menu)
        return;
      for (QAction* a : menu->actions())
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
      // Chosen with the keys, as a user does: the first item, or down past the separator into the sub-menu.
      if (!c.pick)
      {
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
      }
      QTest::keyClick(menu, Qt::Key_Down);
      if (QString::fromLatin1(c.pick).contains('/'))
      {
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Right);
      }
      QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, grip);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_handlerCalls, 1);
    EXPECT_EQ(popup, c.menu);
    if (c.menu)
    {
      EXPECT_EQ(shown, (QStringList{"Add vertex", "-", "More"}));
    }
    EXPECT_EQ(g_chosen, c.chosen);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, grip);  // warm again
  }
  OdDbCircle::desc()->delX(OdDbGripPointsPE::desc());
}

} // namespace

// The view builds its graphics again when its drawing shows another layout:
// the grips of a selection made after going to a layout and back are on the
// screen and drag, and the drawing keeps one manager.
TEST_F(EditingHostTest, GripsFollowTheViewBackFromALayout)
{
  kvnDocumentViewEditing* host = nullptr;
  rememberHost(host);
  OdDbDatabase* db = newDrawing();
  const OdDbObjectId id = line(db, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  IkvnView* view = framedView(db);
  ASSERT_TRUE(view && view->widget() && host);
  const int managers = kvnDocumentViewEditing::managerCount();
  for (const char* layout : {"Layout1", "Model"})
  {
    getConsole()->executeCommand(QStringLiteral("ctab %1").arg(QLatin1String(layout)));
    view->refresh(true);
    QCoreApplication::processEvents();
  }
  view->setView(OdGePoint3d(5, 0, 10), OdGePoint3d(5, 0, 0), OdGeVector3d::kYAxis, 40, 30, 50, false);
  view->refresh(true);
  EXPECT_EQ(kvnDocumentViewEditing::managerCount(), managers);
  select(db, id);
  QPoint grip, target;
  ASSERT_TRUE(view->worldToScreen(OdGePoint3d(10, 0, 0), grip));
  ASSERT_TRUE(view->worldToScreen(OdGePoint3d(12, 4, 0), target));
  OdExGripDataPtrArray atEnd;
  host->manager()->gripsAtScreenPoint(grip.x(), grip.y(), atEnd);
  EXPECT_EQ(atEnd.size(), 1u) << "the end's grip";
  QWidget* widget = view->widget();
  QTimer::singleShot(0, [&] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, target); });
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, grip);
  EXPECT_NEAR(OdDbLine::cast(id.safeOpenObject())->endPoint().distanceTo(OdGePoint3d(12, 4, 0)), 0, 0.2);
}
