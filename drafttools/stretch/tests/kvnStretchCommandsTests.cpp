// The stretch window records and selector against a graphics view of the
// drawing, and "Stretch", "StretchVec" and "StretchVecInd" typed at the
// console with scripted windows and displacements.
#include "kvnStretchKeywords.h"
#include "kvnStretchTracker.h"
#include "kvnStretchWindow.h"

#include "kvnConsoleInput.h"
#include "../../module/tests/kvnDraftPropsTest.h"
#include "kvnRecordingViewSystem.h"
#include "kvnStubView.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdError.h"
#include "OdGiContextForDbDatabase.h"
#include "kvnPixelDevice.h"
#include "OdGsModel.h"
#include "OdPropContext.h"
#include "OdRxClass.h"

#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

using namespace kvn::drafttools::stretch;

namespace {

// A line whose stretch fails while armed.
class FailingLine : public OdDbLine
{
public:
  ODDB_DECLARE_MEMBERS(FailingLine);
  FailingLine() = default;
  static bool armed;

protected:
  // Reached only when part of the line is inside the window: a line wholly inside is translated
  // and would not fail here.
  OdResult subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override
  {
    if (armed)
      throw OdError(eInvalidInput);
    return OdDbLine::subMoveStretchPointsAt(indices, offset);
  }
};
bool FailingLine::armed = false;

} // namespace

ODRX_DEFINE_MEMBERS_EX(FailingLine, OdDbLine, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("FAILINGLINE"), OD_T("StretchTests"));

namespace {

// Answers with its one stub view for the test's drawing and with null for any other database.
class StretchViewSystem : public kvnRecordingViewSystem
{
public:
  kvnStubView view;
  IkvnView* viewOfDatabase(OdRxObject* db, int, int, bool) override { return db == view.db ? &view : nullptr; }
};

const OdGePoint3d P(double x, double y, double z = 0) { return OdGePoint3d(x, y, z); }

class StretchTest : public kvnDraftPropsTest
{
protected:
  void SetUp() override
  {
    startWithProps(OD_T("kvnStretchCommandsTests"));
    // The stub view system is registered before the modules are loaded and any command runs.
    // showDrawing() comes last because it needs the drawing made by "qnew".
    app()->registerService(QStringLiteral("kvn.IViewSystem"), &m_views);
    ASSERT_NO_FATAL_FAILURE(loadDraftModules(false));
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    showDrawing();
  }
  void TearDown() override
  {
    // The stub holds a bare pointer to the graphics view, so it is cleared before the view is
    // released. The graphics objects go before the drawing's environment is stopped, and the
    // service is unregistered at the very end.
    m_views.view.gsView = nullptr;
    m_model.release();
    m_view.release();
    m_device.release();
    m_context.release();
    stopWithProps();
    app()->unregisterService(QStringLiteral("kvn.IViewSystem"), &m_views);
  }
  // 100 x 100 units in 1000 x 1000 pixels.
  void showDrawing()
  {
    m_device = kvnPixelDevice(db(), m_context);
    m_view = kvnAddView(m_device);
    // One drawing unit is ten pixels, so a window from (18,8) to (22,12) is 40 pixels wide and
    // high.
    m_view->setView(P(50, 50, 10), P(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    m_model = m_device->createModel();
    OdDbObjectPtr space = db()->getModelSpaceId().safeOpenObject();
    ASSERT_TRUE(m_view->add(space, m_model));
    m_views.view.db = db();
    m_views.view.gsView = m_view.get();
  }
  // Works for OdDbLine and for classes derived from it, so that a test can add a line that fails
  // on purpose.
  template <class Entity = OdDbLine>
  OdDbObjectId addLine(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdDbBlockTableRecordPtr block = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<Entity> line = Entity::createObject();
    line->setDatabaseDefaults(db());
    line->setStartPoint(a);
    line->setEndPoint(b);
    return block->appendOdDbEntity(line);
  }
  std::pair<OdGePoint3d, OdGePoint3d> ends(const OdDbObjectId& id) const
  {
    OdDbLinePtr line = id.safeOpenObject();
    return {line->startPoint(), line->endPoint()};
  }
  // Compares by distance, as points that went through a stretch need not match bit for bit.
  static bool same(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) < 1e-6; }
  bool at(const OdDbObjectId& id, const OdGePoint3d& a, const OdGePoint3d& b) const
  {
    const auto e = ends(id);
    return same(e.first, a) && same(e.second, b);
  }
  StretchWindow window(const OdGePoint3d& c1, const OdGePoint3d& c2) const
  {
    StretchWindow w;
    w.view = m_view.get();
    w.setCorners(c1, c2);
    return w;
  }

  StretchViewSystem m_views;
  OdGiContextForDbDatabasePtr m_context;
  OdGsDevicePtr m_device;
  OdGsViewPtr m_view;
  OdGsModelPtr m_model;
};

TEST_F(StretchTest, RecordsTakeThePointsInsideTheWindow)
{
  // The points of this line lie at x = 10, 15 and 20, and the window spans 18 to 22, so only index
  // 2 is inside.
  const OdDbObjectId crossed = addLine(P(10, 10), P(20, 10));
  const OdDbObjectId inside = addLine(P(19, 9), P(21, 11));
  // The end (18,8) is exactly a corner of the window, while the start and the middle (9,4) are
  // outside.
  const OdDbObjectId border = addLine(P(0, 0), P(18, 8));
  OdDbObjectId arc, circle;
  {
    OdDbBlockTableRecordPtr block = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbArcPtr a = OdDbArc::createObject();
    a->setCenter(P(30, 10));
    a->setRadius(10);
    a->setStartAngle(0);
    a->setEndAngle(3.14159265358979 / 2);
    arc = block->appendOdDbEntity(a);
    OdDbCirclePtr c = OdDbCircle::createObject();
    c->setCenter(P(60, 60));
    c->setRadius(5);
    circle = block->appendOdDbEntity(c);
  }
  const StretchWindow w = window(P(18, 8), P(22, 12));
  struct Case
  {
    OdDbObjectId id;
    bool grips;
    std::vector<int> inside;
    const char* what;
  };
  const Case cases[] = {
    // A line's stretch points are its start, middle and end.
    {crossed, false, {2}, "one end inside"},
    {inside, false, {0, 1, 2}, "wholly inside"},
    {border, false, {2}, "a point on the border is inside"},
  };
  for (const Case& c : cases)
  {
    OdDbEntityPtr entity = c.id.safeOpenObject();
    const StretchRecord record(entity.get(), &w);
    EXPECT_EQ(record.usesGrips(), c.grips) << c.what;
    EXPECT_EQ(std::vector<int>(record.indices().begin(), record.indices().end()), c.inside) << c.what;
    // The record upgrades the entity to read its points; this checks that the upgrade was undone.
    EXPECT_FALSE(entity->isWriteEnabled()) << c.what << ": opened for read, read again after";
  }
  {
    OdDbEntityPtr entity = arc.safeOpenObject();
    // The arc starts at angle 0, that is at (40,10): centre x 30 plus radius 10. This window
    // surrounds that end.
    const StretchWindow end = window(P(38, 8), P(42, 12));
    const StretchRecord record(entity.get(), &end);
    EXPECT_TRUE(record.usesGrips()) << "an arc by its grip points";
    OdGePoint3dArray grips;
    entity->getGripPoints(grips);
    EXPECT_EQ(record.points().size(), grips.size());
    ASSERT_FALSE(record.indices().isEmpty());
  }
  {
    OdDbEntityPtr entity = circle.safeOpenObject();
    // The circle spans 55 to 65 in both directions, so the window from 50 to 70 holds all its
    // stretch points and every index must be recorded.
    const StretchWindow around = window(P(50, 50), P(70, 70));
    const StretchRecord record(entity.get(), &around);
    EXPECT_FALSE(record.usesGrips()) << "a circle by its stretch points";
    OdGePoint3dArray points;
    entity->getStretchPoints(points);
    EXPECT_EQ(record.points().size(), points.size());
    EXPECT_EQ(record.indices().size(), record.points().size());
  }
  {
    // A whole move when every point is inside; one end otherwise.
    OdDbEntityPtr entity = inside.safeOpenObject(OdDb::kForWrite);
    // Both entities are already open for write, so the record neither upgrades nor downgrades
    // them. The first line goes from 19 and 21 to 24 and 26; the second moves only its end, from
    // 20 to 25.
    StretchRecord(entity.get(), &w).apply(OdGeVector3d(5, 0, 0));
    OdDbEntityPtr other = crossed.safeOpenObject(OdDb::kForWrite);
    StretchRecord(other.get(), &w).apply(OdGeVector3d(5, 0, 0));
  }
  EXPECT_TRUE(at(inside, P(24, 9), P(26, 11)));
  EXPECT_TRUE(at(crossed, P(10, 10), P(25, 10)));
}

TEST_F(StretchTest, ACornerOutsideTheDeviceRangeIsAnError)
{
  try
  {
    // At ten pixels a unit this corner lies about 1e13 pixels out, far beyond the 32-bit limit of
    // roughly 2.1e9.
    window(P(1e12, 0), P(0, 0));
    ADD_FAILURE() << "a corner outside 32 bits was taken";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(int(e.code()), 310);
  }
  const OdDbObjectId line = addLine(P(10, 10), P(20, 10));
  // The same error raised inside the command has to end it, with the line unmoved and the console
  // free again.
  m_console->runScript({QStringLiteral("Stretch"), QStringLiteral("1e12,8"), QStringLiteral("22,12"),
                        QStringLiteral("0,0"), QStringLiteral("5,0")});
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_TRUE(at(line, P(10, 10), P(20, 10)));
}

TEST_F(StretchTest, TheSelectorPreviewsWithinTheLimitAndStretchesAll)
{
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < 6; ++i)
    ids.push_back(addLine(P(10, 10 + i), P(20, 10 + i)));
  // The selector copies the window, so a temporary will do here.
  Selector selector(window(P(18, 5), P(22, 20)));
  OdGsDCPoint corners[2] = {selector.window().min, selector.window().max};
  m_view->select(corners, 2, &selector, OdGsView::kCrossing);
  ASSERT_EQ(selector.records().size(), 6u);
  selector.startPreview(P(0, 0), 2000);
  EXPECT_EQ(selector.drawables().size(), 6u);
  // Starting again drops the six earlier copies and makes two new ones, from the records at
  // positions 0 and 3.
  selector.startPreview(P(0, 0), 2);
  ASSERT_EQ(selector.drawables().size(), 2u) << "every third of six";
  kvnStretchTracker tracker(&selector);
  tracker.setValue(P(3, 0));
  // Records are in object id order, so the first copy belongs to the first line added.
  OdDbLinePtr shown = OdDbLine::cast(selector.drawables()[0].get());
  ASSERT_FALSE(shown.isNull());
  EXPECT_TRUE(same(shown->endPoint(), P(23, 10))) << "the copy is stretched";
  // The copy is the same object as before, only reset and stretched anew, so the pointer taken
  // above shows the new end: 20 + 4 = 24.
  tracker.setValue(P(4, 0));
  EXPECT_TRUE(same(shown->endPoint(), P(24, 10))) << "from the object again, not from the last preview";
  EXPECT_TRUE(at(ids[0], P(10, 10), P(20, 10))) << "the drawing is untouched by the preview";
  selector.endPreview();
  // All six lines move although only two were previewed: the limit applies to the copies, not to
  // the stretch.
  selector.applyAll(OdGeVector3d(1, 0, 0));
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(at(ids[size_t(i)], P(10, 10 + i), P(21, 10 + i)));
}

TEST_F(StretchTest, StretchAsksEachWindowItsDisplacement)
{
  const OdDbObjectId a = addLine(P(10, 10), P(20, 10));
  const OdDbObjectId b = addLine(P(10, 30), P(20, 30));
  // The first window takes the end of one line at (20,10), the second the start of the other at
  // (10,30). Each window is followed by its own base point and second point.
  m_console->runScript({QStringLiteral("Stretch"), QStringLiteral("18,8"), QStringLiteral("22,12"),
                        QStringLiteral("0,0"), QStringLiteral("5,0"), QStringLiteral("8,28"), QStringLiteral("12,32"),
                        QStringLiteral("0,0"), QStringLiteral("0,3"), QStringLiteral("Exit")});
  EXPECT_TRUE(at(a, P(10, 10), P(25, 10)));
  EXPECT_TRUE(at(b, P(10, 33), P(20, 30)));
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty()) << "the panels left with the command";
  // The two windows are two undo records, so a single undo restores the second line and leaves the
  // first one stretched.
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_TRUE(at(b, P(10, 30), P(20, 30))) << "undo takes back one window";
  EXPECT_TRUE(at(a, P(10, 10), P(25, 10)));
}

TEST_F(StretchTest, StretchVecKeepsItsDisplacementUntilBack)
{
  const OdDbObjectId a = addLine(P(10, 10), P(20, 10));
  // The end goes from 20 to 22 and then to 24 with the same displacement. Back asks for a new one,
  // (0,1), and the last window lifts the end to (24,11). No Exit is typed, so the command ends
  // with the input.
  m_console->runScript({QStringLiteral("StretchVec"), QStringLiteral("0,0"), QStringLiteral("2,0"),
                        QStringLiteral("18,8"), QStringLiteral("30,12"), QStringLiteral("20,8"),
                        QStringLiteral("30,12"), QStringLiteral("Back"), QStringLiteral("0,0"),
                        QStringLiteral("0,1"), QStringLiteral("22,8"), QStringLiteral("30,12")});
  // Window one takes the end at 20, window two the end at 22; then (0,1).
  EXPECT_TRUE(at(a, P(10, 10), P(24, 11)));
  EXPECT_TRUE(m_console->isIdle()) << "Esc at the end of the input ends it";
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty());
}

TEST_F(StretchTest, TheBackButtonAnswersTheWindowPrompt)
{
  bool pressed = false, askedAgain = false;
  // Runs from the event loop while the command waits at a prompt. Each try that does not finish
  // the job queues the next one, up to a fixed number, so a prompt that does not appear cannot
  // keep the test going for ever.
  std::function<void(int)> watch = [&](int tries) {
    QTimer::singleShot(0, m_console, [&, tries]() {
      const QString prompt = m_console->pendingPrompt(db()).prompt;
      if (pressed && prompt == QStringLiteral("Move point [Exit]"))
      {
        askedAgain = true;
        return;
      }
      if (!pressed && prompt == QStringLiteral("First point of window [Back/Exit]") &&
          m_console->toolPanels(db()).size() == 2)
      {
        OdPropSource::Action_t action = 0;
        // The window panel is shown after the Exit panel, so it is the last of the two.
        OdPropSource* panelB = m_console->toolPanels(db()).last();
        EXPECT_FALSE(panelB->setPropertyValue(OD_T("Forward"), OD_T("true"), action)) << "no such keyword";
        pressed = panelB->setPropertyValue(OD_T("Back"), OD_T("true"), action);
      }
      if (tries > 0)
        watch(tries - 1);
    });
  };
  watch(400);
  // The script stops after the displacement, which leaves the window prompt to be answered by the
  // button.
  m_console->runScript({QStringLiteral("StretchVec"), QStringLiteral("0,0"), QStringLiteral("2,0")});
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(askedAgain) << "Back asks the displacement again";
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(StretchTest, StretchVecIndStretchesEachPickedSet)
{
  const OdDbObjectId a = addLine(P(10, 10), P(20, 10));
  // The line is picked in two separate answers, and the empty string ends the picking. The end
  // moves from 20 to 21, still inside the window that reaches to 22, and so moves again to 22.
  m_console->runScript({QStringLiteral("StretchVecInd"), QStringLiteral("0,0"), QStringLiteral("1,0"),
                        QStringLiteral("18,8"), QStringLiteral("22,12"), handle(a), handle(a), QString(),
                        QStringLiteral("Exit")});
  EXPECT_TRUE(at(a, P(10, 10), P(22, 10))) << "picked twice, stretched twice";
  EXPECT_TRUE(m_console->isIdle());
  // Each picked set has its own undo record, so one undo brings the end from 22 back to 21 and not
  // to 20.
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_TRUE(at(a, P(10, 10), P(21, 10))) << "one picked set per undo step";
}

TEST_F(StretchTest, AnErrorInsideAWindowLeavesTheDrawingAsBeforeIt)
{
  FailingLine::rxInit();
  const OdDbObjectId a = addLine(P(10, 10), P(20, 10));
  // Added after the plain line, so it comes later in object id order. The plain line has already
  // moved when this one throws, and finding it back in place proves the rollback.
  const OdDbObjectId failing = addLine<FailingLine>(P(10, 11), P(20, 11));
  FailingLine::armed = true;
  // The window holds just the right ends of both lines, which sends them through the point move
  // that the armed line refuses.
  m_console->runScript({QStringLiteral("StretchVec"), QStringLiteral("0,0"), QStringLiteral("5,0"),
                        QStringLiteral("18,8"), QStringLiteral("22,12")});
  FailingLine::armed = false;
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_TRUE(at(a, P(10, 10), P(20, 10))) << "the window's transaction was rolled back";
  EXPECT_TRUE(at(failing, P(10, 11), P(20, 11)));
  // A new drawing is opened before the class is taken out of the runtime, so that the current
  // drawing holds no object of it.
  m_console->runScript({QStringLiteral("qnew")});
  FailingLine::rxUninit();
}

TEST_F(StretchTest, KeywordPanelsWithoutAContextDoNothing)
{
  OdStringArray words;
  words.append(OD_T("Exit"));
  Keywords keywords(words, nullptr, db());
  OdPropSource::Action_t action = 0;
  // Without a command context even a known keyword is refused, since there is no prompt to post it
  // to.
  EXPECT_FALSE(keywords.setPropertyValue(OD_T("Exit"), OD_T("true"), action));
  keywords.show();
  EXPECT_EQ(m_console->toolPanels(db()).size(), 1);
  // The same press through the panel arrives at the same method by way of the callback, and is
  // refused as well.
  EXPECT_FALSE(keywords.panel()->setPropertyValue(OD_T("Exit"), OD_T("true"), action));
}

TEST_F(StretchTest, WithoutAViewTheCommandEndsBeforeAnyPrompt)
{
  const OdDbObjectId a = addLine(P(10, 10), P(20, 10));
  // With no graphics view the command cancels before it asks for a corner, so the point in the
  // script is not used as one.
  m_views.view.gsView = nullptr;
  m_console->runScript({QStringLiteral("Stretch"), QStringLiteral("18,8")});
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_TRUE(at(a, P(10, 10), P(20, 10)));
}

TEST_F(StretchTest, TheStretchTrackerPreviewsAHelpRectangle)
{
  kvnRectDrawableBasePtr rect =
    kvnRectDrawableBase::create(P(0, 0), P(4, 0), std::make_unique<HL::RectCalculator>());
  HL::RectDrawableSource source(rect);
  kvnStretchTracker tracker(&source);
  EXPECT_EQ(tracker.addDrawables(m_view.get()), 1);
  // The base edge runs from (0,0) to (4,0) and the cursor gives only the height: at (1,3) the
  // rectangle reaches (4,3), whatever the cursor's x.
  tracker.setValue(P(1, 3));
  OdGeExtents3d extents;
  rect->getGeomExtents(extents);
  EXPECT_EQ(extents.maxPoint(), P(4, 3));
  tracker.setValue(P(1, -3));
  rect->getGeomExtents(extents);
  EXPECT_EQ(extents.minPoint(), P(0, -3)) << "the rectangle follows the cursor's side";
  tracker.removeDrawables(m_view.get());
  // A tracker without a source must still take a cursor position and add one drawable.
  kvnStretchTracker none(nullptr);
  EXPECT_EQ(none.addDrawables(m_view.get()), 1);
  none.setValue(P(1, 1));
  none.removeDrawables(m_view.get());
}

TEST_F(StretchTest, StretchPreviewsWhileTheCursorMoves)
{
  const OdDbObjectId a = addLine(P(10, 10), P(20, 10));
  bool previewed = false, untouched = false;
  std::function<void(int)> hover = [&](int tries) {
    QTimer::singleShot(0, m_console, [&, tries]() {
      const IkvnPendingPrompt waiting = m_console->pendingPrompt(db());
      if (waiting.prompt == QStringLiteral("To point [Exit]") && waiting.tracker)
      {
        // Two hovers in a row show that preview moves neither add up nor touch the entity; the
        // line is read between the last hover and the pick.
        m_console->pushHover(P(3, 0));
        m_console->pushHover(P(4, 0));
        previewed = true;
        untouched = at(a, P(10, 10), P(20, 10));
        // The pick at 5 answers the prompt, so the end lands at 20 + 5 = 25 rather than at 24 from
        // the last hover.
        m_console->pushPick(P(5, 0));
        return;
      }
      if (tries > 0)
        hover(tries - 1);
    });
  };
  hover(400);
  // The script ends with the base point, so the second point is left to the queued hovers and
  // pick.
  m_console->runScript({QStringLiteral("Stretch"), QStringLiteral("18,8"), QStringLiteral("22,12"),
                        QStringLiteral("0,0")});
  EXPECT_TRUE(previewed);
  EXPECT_TRUE(untouched) << "the preview leaves the drawing alone";
  EXPECT_TRUE(at(a, P(10, 10), P(25, 10))) << "stretched by the pick, not the last hover";
  EXPECT_TRUE(m_console->isIdle());
}

} // namespace
