// "chamfer", "fillet", "trim", "extend" and "corner" typed at the console in
// a view of the view system's stand-in looking at the square 0..100: each
// prompt answered in turn as it waits (entities picked, points picked after
// a cursor move or typed), the drawing they leave, undo, Esc and the panel.
#include "kvnModifyKeys.h"
#include "kvnModifySettings.h"
#include "kvnModifyPanels.h"

#include "../../module/tests/kvnDraftConsoleTest.h"
#include "kvnRecordingAppProps.h"

#include "IkvnViewSystem.h"

#include "OdDbArc.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdPropSource.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>

#include <deque>
#include <functional>

// The entry point is called directly only to pass a null context; the other tests type the
// command's name at the console.
void _chamfer_func(OdEdCommandContext* pCmdCtx);

using namespace kvn::drafttools;

namespace {

// The corner command turns this property off while it runs and puts it back at the end, so tests
// set it to true first to see both changes.
const QString kGroupSelection = QStringLiteral("Vars/DoGroupSelection");

// A test queues the answers to the prompts first with select, pick, type, click, escape or
// editPanel, and nothing happens until run starts the command and plays them in order. The prompts
// that were asked stay in m_prompts after the run, so their number tells whether a command ended,
// restarted or asked again.
class ModifyCommandsTest : public kvnDraftPromptTest
{
protected:
  // The settings are cleared first so that a value left in the store can't change a default a test
  // relies on. The property service is registered before the tools are loaded. The view looks
  // straight down at (50, 50), 100 units wide and high, so a point with coordinates from 0 to 100
  // lies in it and can be picked.
  void SetUp() override
  {
    clearSettings();
    startPlatform();
    startEditor(OD_T("kvnModifyCommandsTests"));
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    ASSERT_NO_FATAL_FAILURE(loadDraftTools());
    IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, true);
    ASSERT_NE(view, nullptr);
    view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 50.0, false);
  }
  // The tools stop before the property service is withdrawn, and the settings are cleared again so
  // that nothing a test or a panel wrote reaches the next one.
  void TearDown() override
  {
    stopDraftTools();
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    clearSettings();
  }
  // The same store the commands use: a value set here before run is what the command starts with,
  // and a choice made in a panel can be read back here.
  static QSettings& settings() { return kvnModifySettings(); }
  static void clearSettings() { kvnClearModifySettings(); }
  OdDbObjectId addArc(const OdGePoint3d& centre, double radius, double start, double end)
  {
    return append(kvnNewArc(centre, radius, start, end));
  }
  // A null id stands for model space. The tests count on block order: what a command appends comes
  // after what the test drew, so with two lines drawn the new segment or arc is all[2].
  std::vector<OdDbObjectId> entities(OdDbObjectId space = OdDbObjectId()) const
  {
    std::vector<OdDbObjectId> out;
    OdDbBlockTableRecordPtr block = (space.isNull() ? db()->getModelSpaceId() : space).safeOpenObject();
    for (const OdDbObjectId& id : block->entityIds())
      out.push_back(id);
    return out;
  }
  // The direction counts: a line with the right ends in swapped order fails. That is how the tests
  // check that an edit moves one end and doesn't turn the line round.
  static ::testing::AssertionResult lineIs(const OdDbObjectId& id, const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdDbLinePtr line = OdDbLine::cast(id.openObject());
    if (line.isNull())
      return ::testing::AssertionFailure() << "not a line";
    const OdGeTol tol(1e-9);
    if (line->startPoint().isEqualTo(a, tol) && line->endPoint().isEqualTo(b, tol))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << line->startPoint().x << "," << line->startPoint().y << ")-("
                                         << line->endPoint().x << "," << line->endPoint().y << ")";
  }

  // The entity picked at the point.
  void select(const char* prompt, const OdDbObjectId& id, const OdGePoint3d& at)
  {
    // The pick point is pushed along with the selection because the commands need both: the entity
    // tells which line, the point tells which side of the corner stays or, for a chamfer by two
    // points, where the cut begins. The values are captured by copy since the step runs later,
    // inside run.
    step(prompt, [this, id, at]() {
      m_console->pushPick(at);
      m_console->pushSelection(OdDbObjectIdArray{id}, false);
    });
  }
  // A click with the left button on the view where the point is drawn.
  void click(const char* prompt, const OdGePoint3d& at)
  {
    // The view is looked up when the step runs, not when it is queued, so it belongs to the
    // drawing that is current at the click. Points are rounded to whole pixels here, which is why
    // tests with clicks compare with a wide tolerance.
    step(prompt, [this, at]() {
      IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, false);
      ASSERT_NE(view, nullptr);
      QPoint pixel;
      ASSERT_TRUE(view->worldToScreen(at, pixel));
      QWidget* widget = view->widget();
      ASSERT_NE(widget, nullptr);
      // The button that caused the event is given in both, but the buttons still held are none on
      // release. sendEvent delivers at once, so the events may live on the stack.
      QMouseEvent press(QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(widget, &press);
      QCoreApplication::sendEvent(widget, &release);
    });
  }
  void escape(const char* prompt)
  {
    // Cancels in the middle of the waiting prompt, as Esc does; whether the command then ends or
    // begins a new edit is up to the command.
    step(prompt, [this]() { m_console->cancelRunningCommand(db()); });
  }
  void editPanel(const char* prompt, const OdString& path, const char* value)
  {
    // Exactly one panel must be open while the prompt waits. A panel change may only post its
    // request to the command, so the posted events are sent before the step ends; otherwise the
    // prompt would go on as if nothing had changed.
    step(prompt, [this, path, value]() {
      const QList<OdPropSource*> panels = m_console->toolPanels(db());
      ASSERT_EQ(panels.size(), 1);
      OdPropSource::Action_t action = OdPropSource::Action_t(0);
      panels.front()->setPropertyValue(path, OdString(value), action);
      QCoreApplication::sendPostedEvents();
    });
  }
  // What the prompt asks when it comes, for tests of the order of prompts.
  void expectPrompt(const char* prompt) { step(prompt, []() {}); }
  // Runs the command through the steps; the end of the steps cancels it.
  void run(const QString& command)
  {
    // However the command ended, its panel must be gone afterwards. The steps are cleared so that
    // one test can run several commands, each with its own answers, while m_prompts is left for
    // the checks that follow.
    runSteps(command);
    EXPECT_TRUE(m_console->toolPanels(db()).isEmpty());
    m_steps.clear();
  }
  // Panel properties are addressed by the option's key below "Properties/", so tests name the key
  // record and not a literal path.
  static OdString path(const OptionKeyRecord& record) { return OdString(OD_T("Properties/")) + record.optionKey(); }

  // Registered by address as a service, so it has to live until TearDown has unregistered it.
  kvnRecordingAppProps m_props;
};

// Two lines meeting at (20, 20): along +x and along +y.
struct Corner
{
  OdDbObjectId x, y;
};

TEST_F(ModifyCommandsTest, ChamferByLengthCutsTheCornerAndUndoTakesItBack)
{
  // Option 1 is the form where the length is that of the segment itself. Across a right angle both
  // lines lose the same piece w, with w * w + w * w = 2 * 2, so w is the square root of 2 and the
  // lines now start about 1.414 from the corner.
  settings().setValue(chamfer::settingsPrefix() + QStringLiteral("option"), 1);
  settings().setValue(chamfer::settingsPrefix() + QStringLiteral("length"), 2.0);
  const OdDbObjectId x = addLine({20, 20, 0}, {30, 20, 0}), y = addLine({20, 20, 0}, {20, 30, 0});
  {
    // The block closes the line opened for writing before the command needs to open it.
    OdDbLinePtr first = x.safeOpenObject(OdDb::kForWrite);
    first->setColorIndex(3);
  }
  // The preselected line answers the first prompt, so only the second one is queued.
  preselect({x});
  pick("Select another line:", {20, 26, 0});
  run(QStringLiteral("chamfer"));
  const double w = std::sqrt(2.0);
  EXPECT_TRUE(lineIs(x, {20 + w, 20, 0}, {30, 20, 0}));
  EXPECT_TRUE(lineIs(y, {20, 20 + w, 0}, {20, 30, 0}));
  const std::vector<OdDbObjectId> all = entities();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(lineIs(all[2], {20 + w, 20, 0}, {20, 20 + w, 0}));
  OdDbEntityPtr segment = all[2].safeOpenObject();
  EXPECT_EQ(segment->colorIndex(), 3) << "the first line's colour";
  EXPECT_EQ(m_prompts, QStringList{QStringLiteral("Select another line:")}) << "the preselected line was taken";
  // The two shortened lines and the new segment go back together: one undo leaves two entities and
  // the old start point.
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_EQ(entities().size(), 2u);
  EXPECT_TRUE(lineIs(x, {20, 20, 0}, {30, 20, 0}));
}

// The first use, "Two points", on a square corner picked with clicks in the
// view: the chamfer runs between the two picked points.
TEST_F(ModifyCommandsTest, ChamferByTwoPointsCutsASquareCornerBetweenTheClicks)
{
  // A drawing of its own in a document window of a main window, to click on.
  QMainWindow window;
  window.resize(900, 700);
  // From here db() is the new drawing, so the view set up in SetUp no longer counts and has to be
  // looked up and set again.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, true);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->widget(), nullptr);
  window.show();
  if (QMdiSubWindow* sub = dynamic_cast<QMdiSubWindow*>(view))
    sub->showMaximized();
  // The window must have its final size before the view is set and points are turned into pixels,
  // or the clicks would land elsewhere.
  QCoreApplication::processEvents();
  view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 50.0, false);
  const OdDbObjectId x = addLine({20, 20, 0}, {50, 20, 0}), y = addLine({20, 20, 0}, {20, 50, 0});
  click("Select a line:", {35, 20, 0});
  click("Select another line:", {20, 30, 0});
  run(QStringLiteral("chamfer"));
  // The clicks land on whole pixels: within half a pixel of the points.
  const OdGeTol pixel(0.2);
  OdDbLinePtr first = x.safeOpenObject(), second = y.safeOpenObject();
  // Only the end at the corner moves to the click and takes on its rounding; the far end must stay
  // exact.
  EXPECT_TRUE(first->startPoint().isEqualTo({35, 20, 0}, pixel)) << first->startPoint().x;
  EXPECT_TRUE(first->endPoint().isEqualTo({50, 20, 0}));
  EXPECT_TRUE(second->startPoint().isEqualTo({20, 30, 0}, pixel)) << second->startPoint().y;
  EXPECT_TRUE(second->endPoint().isEqualTo({20, 50, 0}));
  const std::vector<OdDbObjectId> all = entities();
  ASSERT_EQ(all.size(), 3u);
  OdDbLinePtr segment = OdDbLine::cast(all[2].openObject());
  ASSERT_FALSE(segment.isNull());
  // The segment is made from the same rounded points as the lines, so these ends are compared with
  // the default tolerance and not with the pixel one.
  EXPECT_TRUE(segment->startPoint().isEqualTo(first->startPoint()));
  EXPECT_TRUE(segment->endPoint().isEqualTo(second->startPoint()));
}

// Both lines picked by typed points: the typed point is the pick point, as
// a click there would be.
TEST_F(ModifyCommandsTest, ChamferByTwoPointsWithTypedPointsCutsBetweenThem)
{
  // A view 20 units wide around (5, 5) shows about -5 to 15, so both typed points lie in it and
  // find the line drawn there.
  getViewSystem()->viewOfDatabase(db(), 0, 0, false)->setView(OdGePoint3d(5, 5, 10), OdGePoint3d(5, 5, 0),
                                                              OdGeVector3d::kYAxis, 20, 20, 50.0, false);
  // The second line runs towards the corner, so the chamfer has to move its end and not its start:
  // it becomes (0, 10) to (0, 3).
  const OdDbObjectId x = addLine({0, 0, 0}, {10, 0, 0}), y = addLine({0, 10, 0}, {0, 0, 0});
  type("Select a line:", QStringLiteral("7,0"));
  type("Select another line:", QStringLiteral("0,3"));
  run(QStringLiteral("chamfer"));
  EXPECT_TRUE(lineIs(x, {7, 0, 0}, {10, 0, 0}));
  EXPECT_TRUE(lineIs(y, {0, 10, 0}, {0, 3, 0}));
  const std::vector<OdDbObjectId> all = entities();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(lineIs(all[2], {7, 0, 0}, {0, 3, 0}));
}

// Neither line reaches the corner: the first starts at x = 22, the second at y = 23. Both are
// lengthened to (20, 20), where the unbounded lines meet, and nothing is added between them.
TEST_F(ModifyCommandsTest, AChamferOfZeroLengthOnlyMeetsAtTheCorner)
{
  settings().setValue(chamfer::settingsPrefix() + QStringLiteral("option"), 1);
  settings().setValue(chamfer::settingsPrefix() + QStringLiteral("length"), 0.0);
  const OdDbObjectId x = addLine({22, 20, 0}, {30, 20, 0}), y = addLine({20, 23, 0}, {20, 30, 0});
  select("Select a line:", x, {25, 20, 0});
  pick("Select another line:", {20, 26, 0});
  run(QStringLiteral("chamfer"));
  EXPECT_TRUE(lineIs(x, {20, 20, 0}, {30, 20, 0}));
  EXPECT_TRUE(lineIs(y, {20, 20, 0}, {20, 30, 0}));
  EXPECT_EQ(entities().size(), 2u) << "no segment of zero length";
}

TEST_F(ModifyCommandsTest, ChamferFormsThroughTheConsole)
{
  // How far from the corner each line must start. Form 2 takes its two lengths as they are, 1 and
  // 2. Form 3 takes an angle of 45 degrees and a length of 1, and since the tangent of 45 degrees
  // is 1, both pieces are 1.
  const struct
  {
    int option;
    double along1, along2;
  } forms[] = {{2, 1.0, 2.0}, {3, 1.0, 1.0}};
  settings().setValue(chamfer::settingsPrefix() + QStringLiteral("lengths.first"), 1.0);
  settings().setValue(chamfer::settingsPrefix() + QStringLiteral("lengths.second"), 2.0);
  settings().setValue(chamfer::settingsPrefix() + QStringLiteral("angleAndLength.first"), 0.7853981633974483);
  settings().setValue(chamfer::settingsPrefix() + QStringLiteral("angleAndLength.second"), 1.0);
  for (const auto& form : forms)
  {
    // The lengths and the angle stay set for both passes; only the chosen form changes.
    settings().setValue(chamfer::settingsPrefix() + QStringLiteral("option"), form.option);
    const OdDbObjectId x = addLine({20, 20, 0}, {30, 20, 0}), y = addLine({20, 20, 0}, {20, 30, 0});
    select("Select a line:", x, {25, 20, 0});
    pick("Select another line:", {20, 26, 0});
    run(QStringLiteral("chamfer"));
    EXPECT_TRUE(lineIs(x, {20 + form.along1, 20, 0}, {30, 20, 0})) << form.option;
    EXPECT_TRUE(lineIs(y, {20, 20 + form.along2, 0}, {20, 30, 0})) << form.option;
    // A new drawing for the next form, because the lines are drawn at the same place again and a
    // pick would otherwise find those of the last pass. The new view must be pointed at the square
    // as well.
    m_console->runScript({QStringLiteral("qnew")});
    getViewSystem()->viewOfDatabase(db(), 0, 0, true)->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0),
                                                               OdGeVector3d::kYAxis, 100, 100, 50.0, false);
  }
}

TEST_F(ModifyCommandsTest, ChamferTwoPointsWithATypedSecondPointAndMultiInsert)
{
  // This key hangs directly below the root key, not below the settings prefix the other options
  // use.
  settings().setValue(chamfer::rootKey().toQString() + QStringLiteral("/DUD_MultiInsert"), true);
  const OdDbObjectId x = addLine({20, 20, 0}, {30, 20, 0}), y = addLine({20, 20, 0}, {20, 30, 0});
  const OdDbObjectId a = addLine({60, 60, 0}, {70, 60, 0}), b = addLine({60, 60, 0}, {60, 70, 0});
  select("Select a line:", x, {23, 20, 0});
  type("Select another line:", QStringLiteral("20,24"));
  select("Select a line:", a, {62, 60, 0});
  pick("Select another line:", {60, 65, 0});
  // After the second chamfer the command asks for a first line once more; the steps end here,
  // which cancels it.
  expectPrompt("Select a line:");
  run(QStringLiteral("chamfer"));
  EXPECT_TRUE(lineIs(x, {23, 20, 0}, {30, 20, 0}));
  EXPECT_TRUE(lineIs(y, {20, 24, 0}, {20, 30, 0}));
  EXPECT_TRUE(lineIs(a, {62, 60, 0}, {70, 60, 0}));
  EXPECT_TRUE(lineIs(b, {60, 65, 0}, {60, 70, 0}));
  // Four lines and one segment for each of the two corners.
  EXPECT_EQ(entities().size(), 6u);
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_TRUE(lineIs(a, {60, 60, 0}, {70, 60, 0})) << "the last edit is one undo step";
  EXPECT_TRUE(lineIs(x, {23, 20, 0}, {30, 20, 0}));
}

TEST_F(ModifyCommandsTest, ChamferRestartsWithTheFormChosenWhileTheSecondLineIsAsked)
{
  // Only the length is stored; the form is left at its default, so a cut by length can come only
  // from the choice in the panel.
  settings().setValue(chamfer::settingsPrefix() + QStringLiteral("length"), 2.0);
  const OdDbObjectId x = addLine({20, 20, 0}, {30, 20, 0}), y = addLine({20, 20, 0}, {20, 30, 0});
  select("Select a line:", x, {23, 20, 0});
  editPanel("Select another line:", path(chamfer::key(chamfer::kLength)), "true");
  // The restart drops the line already picked, so the first prompt comes again and must be
  // answered again.
  select("Select a line:", x, {23, 20, 0});
  pick("Select another line:", {20, 26, 0});
  run(QStringLiteral("chamfer"));
  const double w = std::sqrt(2.0);
  EXPECT_TRUE(lineIs(x, {20 + w, 20, 0}, {30, 20, 0}));
  EXPECT_TRUE(lineIs(y, {20, 20 + w, 0}, {20, 30, 0}));
  EXPECT_EQ(settings().value(chamfer::settingsPrefix() + QStringLiteral("option")).toInt(), 1)
    << "the panel's choice is there at the next run";
}

TEST_F(ModifyCommandsTest, EscapeEndsAtTheFirstPickAndRestartsLater)
{
  const OdDbObjectId x = addLine({20, 20, 0}, {30, 20, 0});
  addLine({20, 20, 0}, {20, 30, 0});
  for (const char* command : {"chamfer", "trim", "extend", "fillet", "corner"})
  {
    // Trim and extend accept arcs too, so their first prompt reads differently.
    escape(QString::fromLatin1(command) == QLatin1String("trim") || QString::fromLatin1(command) == QLatin1String("extend")
             ? "Select a line or arc:"
             : "Select a line:");
    run(QString::fromLatin1(command));
    EXPECT_EQ(m_prompts.size(), 1) << command;
  }
  // A later Esc starts a new edit of chamfer and trim; fillet and corner end.
  const struct
  {
    const char* command;
    const char* first;
    const char* later;
    bool restarts;
  } later[] = {{"chamfer", "Select a line:", "Select another line:", true},
               {"trim", "Select a line or arc:", "Select a trim point:", true},
               {"extend", "Select a line or arc:", "Select a trim point:", true},
               {"fillet", "Select a line:", "Select another line:", false},
               {"corner", "Select a line:", "Select another line:", false}};
  // The point display mode is compared after each cancelled command, since a command that changes
  // it for its markers must put it back on Esc as well.
  const OdInt16 mode = db()->getPDMODE();
  for (const auto& c : later)
  {
    select(c.first, x, {25, 20, 0});
    escape(c.later);
    // With a restart the new edit asks for the first entity again and a second Esc there ends the
    // command: three prompts in all, against two for a command that ends at once.
    if (c.restarts)
      escape(c.first);
    run(QString::fromLatin1(c.command));
    EXPECT_EQ(m_prompts.size(), c.restarts ? 3 : 2) << c.command;
    EXPECT_EQ(db()->getPDMODE(), mode) << c.command;
  }
  // The same one prompt further on: Esc at the side question also goes back to the first prompt,
  // giving four prompts, and the line stays as it was although a trim point had been given.
  select("Select a line or arc:", x, {25, 20, 0});
  type("Select a trim point:", QStringLiteral("24,20"));
  escape("Select side to keep:");
  escape("Select a line or arc:");
  run(QStringLiteral("trim"));
  EXPECT_EQ(m_prompts.size(), 4);
  EXPECT_TRUE(lineIs(x, {20, 20, 0}, {30, 20, 0}));
}

TEST_F(ModifyCommandsTest, ThePanelsExitEndsTheCommand)
{
  const OdDbObjectId x = addLine({20, 20, 0}, {30, 20, 0});
  select("Select a line:", x, {25, 20, 0});
  editPanel("Select another line:", OdString(OD_T("FindEntityOptions/FindEnityToolbar/Exit")), "");
  // Only the history written after this point is searched, so output from before the run can't
  // match.
  const int before = m_console->history().size();
  run(QStringLiteral("chamfer"));
  EXPECT_EQ(m_prompts.size(), 2);
  // No step is left for a new edit, so if one began, its first prompt would be cancelled and leave
  // this text in the history.
  const QStringList asked = m_console->history().mid(before).filter(QStringLiteral("Select a line: *Cancel*"));
  EXPECT_TRUE(asked.isEmpty()) << "no new edit after Exit";
}

TEST_F(ModifyCommandsTest, PreselectionsThatAreNotOneLine)
{
  const OdDbObjectId x = addLine({20, 20, 0}, {30, 20, 0}), y = addLine({20, 20, 0}, {20, 30, 0});
  OdDbObjectId circle;
  {
    // The block table record and the circle are closed at the end of this block, before the
    // commands run.
    OdDbBlockTableRecordPtr ms = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbCirclePtr c = OdDbCircle::createObject();
    c->setCenter({50, 50, 0});
    c->setRadius(3);
    circle = ms->appendOdDbEntity(c);
  }
  preselect({circle});
  run(QStringLiteral("fillet"));
  EXPECT_TRUE(m_prompts.isEmpty()) << "a preselected circle ends the command";
  preselect({circle});
  run(QStringLiteral("trim"));
  EXPECT_TRUE(m_prompts.isEmpty());
  // Two lines are each a valid choice, but together they don't say which is the first, so the
  // command asks as if nothing were selected.
  preselect({x, y});
  escape("Select a line:");
  run(QStringLiteral("fillet"));
  EXPECT_EQ(m_prompts.size(), 1) << "two preselected entities prompt";
}

TEST_F(ModifyCommandsTest, FilletRoundsThePickedSidesWithAndWithoutFlip)
{
  // Crossing lines: the corner at (20, 20), picked on +x and on +y.
  const OdDbObjectId x = addLine({10, 20, 0}, {30, 20, 0}), y = addLine({20, 10, 0}, {20, 30, 0});
  // The pick at x = 25 keeps the part towards +x, the one at y = 26 the part towards +y. The
  // radius is not set, so the default of 1 applies: at a right angle the arc touches each line one
  // radius from the corner, at (21, 20) and (20, 21), with its centre at (21, 21).
  select("Select a line:", x, {25, 20, 0});
  pick("Select another line:", {20, 26, 0});
  run(QStringLiteral("fillet"));
  EXPECT_TRUE(lineIs(x, {21, 20, 0}, {30, 20, 0}));
  EXPECT_TRUE(lineIs(y, {20, 21, 0}, {20, 30, 0}));
  std::vector<OdDbObjectId> all = entities();
  ASSERT_EQ(all.size(), 3u);
  OdDbArcPtr arc = OdDbArc::cast(all[2].openObject());
  ASSERT_FALSE(arc.isNull());
  EXPECT_TRUE(arc->center().isEqualTo({21, 21, 0}, OdGeTol(1e-9)));
  EXPECT_NEAR(arc->radius(), 1.0, 1e-9);
  EXPECT_NEAR(arc->totalAngle(), 3.14159265358979323846 / 2, 1e-9);
  // The pointer is let go before undo, which removes the arc it refers to.
  arc.release();
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_EQ(entities().size(), 2u);
  EXPECT_TRUE(lineIs(x, {10, 20, 0}, {30, 20, 0})) << "undo takes the fillet back";

  // The picks now lie at x = 15 and y = 14, so the opposite arms stay and the touching points move
  // to 19. Flip leaves the lines and the centre as they would be without it and draws the other
  // part of the circle: 270 degrees instead of 90.
  settings().setValue(fillet::settingsPrefix() + QStringLiteral("doFlip"), true);
  select("Select a line:", x, {15, 20, 0});
  pick("Select another line:", {20, 14, 0});
  run(QStringLiteral("fillet"));
  EXPECT_TRUE(lineIs(x, {10, 20, 0}, {19, 20, 0})) << "the other side of the corner";
  EXPECT_TRUE(lineIs(y, {20, 10, 0}, {20, 19, 0}));
  all = entities();
  ASSERT_EQ(all.size(), 3u);
  arc = OdDbArc::cast(all[2].openObject());
  EXPECT_TRUE(arc->center().isEqualTo({19, 19, 0}, OdGeTol(1e-9)));
  EXPECT_NEAR(arc->totalAngle(), 3 * 3.14159265358979323846 / 2, 1e-9) << "three quarters with Flip";
}

// As with a chamfer of zero length, both lines are lengthened to (20, 20) where they would meet,
// and the arc is left out.
TEST_F(ModifyCommandsTest, FilletWithZeroRadiusOnlyMeetsAtTheCorner)
{
  settings().setValue(fillet::settingsPrefix() + QStringLiteral("radius"), 0.0);
  const OdDbObjectId x = addLine({22, 20, 0}, {30, 20, 0}), y = addLine({20, 23, 0}, {20, 30, 0});
  select("Select a line:", x, {25, 20, 0});
  pick("Select another line:", {20, 26, 0});
  run(QStringLiteral("fillet"));
  EXPECT_TRUE(lineIs(x, {20, 20, 0}, {30, 20, 0}));
  EXPECT_TRUE(lineIs(y, {20, 20, 0}, {20, 30, 0}));
  EXPECT_EQ(entities().size(), 2u) << "no arc of zero radius";
}

TEST_F(ModifyCommandsTest, TrimKeepsTheChosenSideAndExtendLengthens)
{
  const OdDbObjectId line = addLine({20, 20, 0}, {30, 20, 0});
  const OdInt16 mode = db()->getPDMODE();
  select("Select a line or arc:", line, {22, 20, 0});
  type("Select a trim point:", QStringLiteral("24,20"));
  // The typed point is off the line and only tells the side: x = 28 lies beyond the trim point at
  // 24, so the part up to 30 stays and the start moves.
  type("Select side to keep:", QStringLiteral("28,21"));
  run(QStringLiteral("trim"));
  EXPECT_TRUE(lineIs(line, {24, 20, 0}, {30, 20, 0}));
  EXPECT_EQ(db()->getPDMODE(), mode);

  select("Select a line or arc:", line, {26, 20, 0});
  // The point is brought square onto the line, (34, 22) to (34, 20). That is past the end at 30,
  // so there is only one possible result and no side to ask for.
  type("Select a trim point:", QStringLiteral("34,22"));
  run(QStringLiteral("extend"));
  EXPECT_TRUE(lineIs(line, {24, 20, 0}, {34, 20, 0})) << "lengthened without a side question";
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_TRUE(lineIs(line, {24, 20, 0}, {30, 20, 0}));
}

TEST_F(ModifyCommandsTest, BreakSplitsLinesAndArcsInTheirBlock)
{
  settings().setValue(trim::settingsPrefix() + QStringLiteral("doBreak"), true);
  const OdDbObjectId ps = db()->getPaperSpaceId();
  const OdDbObjectId line = addLine({20, 20, 0}, {30, 20, 0}, ps);
  select("Select a line or arc:", line, {22, 20, 0});
  type("Select a trim point:", QStringLiteral("24,20"));
  run(QStringLiteral("trim"));
  // The picked line keeps its id and becomes the first part; the second part is a new entity
  // appended to the block that owns the line, here paper space, and not to model space.
  EXPECT_TRUE(lineIs(line, {20, 20, 0}, {24, 20, 0}));
  std::vector<OdDbObjectId> inLayout = entities(ps);
  ASSERT_EQ(inLayout.size(), 2u) << "the second part lands in the layout";
  EXPECT_TRUE(lineIs(inLayout[1], {24, 20, 0}, {30, 20, 0}));

  // The line now ends at (24, 20), so a break there would leave a part of zero length.
  select("Select a line or arc:", line, {22, 20, 0});
  type("Select a trim point:", QStringLiteral("24,20"));
  run(QStringLiteral("trim"));
  EXPECT_EQ(entities(ps).size(), 2u) << "a break at an end changes nothing";

  const OdDbObjectId beyond = addLine({20, 10, 0}, {30, 10, 0});
  select("Select a line or arc:", beyond, {22, 10, 0});
  type("Select a trim point:", QStringLiteral("34,11"));
  run(QStringLiteral("trim"));
  // (34, 11) falls on (34, 10), beyond the end at 30. The picked line is lengthened to it, and the
  // new one runs backwards from 34 to 30.
  EXPECT_TRUE(lineIs(beyond, {20, 10, 0}, {34, 10, 0}));
  ASSERT_EQ(entities().size(), 2u);
  EXPECT_TRUE(lineIs(entities()[1], {34, 10, 0}, {30, 10, 0})) << "beyond an end: back to the old end";
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_EQ(entities().size(), 1u);
  EXPECT_TRUE(lineIs(beyond, {20, 10, 0}, {30, 10, 0}));

  const double pi = 3.14159265358979323846;
  const OdDbObjectId arc = addArc({50, 50, 0}, 10, 0, pi);
  // The upper half circle is split where the ray from the centre through the typed point crosses
  // it. (50, 65) lies straight above the centre, so the split is at a quarter turn; its distance
  // of 15 against a radius of 10 doesn't matter.
  select("Select a line or arc:", arc, {50, 60, 0});
  type("Select a trim point:", QStringLiteral("50,65"));
  run(QStringLiteral("trim"));
  std::vector<OdDbObjectId> all = entities();
  // The line from before, the first half of the arc under its old id, and the new second half.
  ASSERT_EQ(all.size(), 3u);
  OdDbArcPtr first = arc.safeOpenObject(), second = all[2].safeOpenObject();
  EXPECT_NEAR(first->startAngle(), 0, 1e-9);
  EXPECT_NEAR(first->endAngle(), pi / 2, 1e-9);
  EXPECT_NEAR(second->startAngle(), pi / 2, 1e-9);
  EXPECT_NEAR(second->endAngle(), pi, 1e-9);

  select("Select a line or arc:", second->objectId(), {40, 50, 0});
  // Straight to the left of the centre, at an angle of pi, which is where this half ends.
  type("Select a trim point:", QStringLiteral("35,50"));
  // Both arcs are closed before the command runs, as it may have to open them for writing.
  second.release();
  first.release();
  run(QStringLiteral("trim"));
  EXPECT_EQ(entities().size(), 3u) << "a break at an arc's end is refused";
}

TEST_F(ModifyCommandsTest, TrimAnArcOnTheSideThatIsKept)
{
  const double pi = 3.14159265358979323846;
  const OdDbObjectId arc = addArc({50, 50, 0}, 10, 0, pi);
  select("Select a line or arc:", arc, {50, 60, 0});
  type("Select a trim point:", QStringLiteral("50,70"));
  // Seen from the centre this point is 8 to the left and 7 up, about 139 degrees. That lies
  // between the cut at 90 and the end at 180, so the second half stays.
  type("Select side to keep:", QStringLiteral("42,57"));
  run(QStringLiteral("trim"));
  OdDbArcPtr kept = arc.safeOpenObject();
  EXPECT_NEAR(kept->startAngle(), pi / 2, 1e-9);
  EXPECT_NEAR(kept->endAngle(), pi, 1e-9);
}

TEST_F(ModifyCommandsTest, CornerMeetsAtTheIntersectionAndRestoresWhatItChanged)
{
  // True and 3 differ from the values the command sets while it runs, so a value that was not put
  // back would show.
  m_props.values[kGroupSelection] = true;
  db()->setPDMODE(3);
  // The first pair doesn't touch: the lines would meet at (26, 20), so one grows from 24 to 26 and
  // the other from 21 down to 20. The second pair crosses at (45, 40), so there the pick points
  // decide which halves stay.
  const OdDbObjectId a = addLine({20, 20, 0}, {24, 20, 0}), b = addLine({26, 21, 0}, {26, 25, 0});
  const OdDbObjectId c = addLine({40, 40, 0}, {50, 40, 0}), d = addLine({45, 35, 0}, {45, 45, 0});
  select("Select a line:", a, {22, 20, 0});
  pick("Select another line:", {26, 23, 0});
  select("Select a line:", c, {48, 40, 0});
  pick("Select another line:", {45, 43, 0});
  // Corner asks for the next pair after each edit without any setting for it, so it has to be
  // ended with Esc.
  escape("Select a line:");
  bool offDuringRun = true;
  // Takes the place of the first queued step: it gives the same answer but first notes the state
  // while the command waits. The old step, now second, is erased below. A missing property reads
  // as true here, so it can't pass for one that was turned off.
  m_steps.push_front({QStringLiteral("Select a line:"), [this, &offDuringRun, a]() {
                        offDuringRun = !m_props.values.value(kGroupSelection, true) && db()->getPDMODE() == 2;
                        m_console->pushPick({22, 20, 0});
                        m_console->pushSelection(OdDbObjectIdArray{a}, false);
                      }});
  m_steps.erase(m_steps.begin() + 1);
  run(QStringLiteral("corner"));
  EXPECT_TRUE(lineIs(a, {20, 20, 0}, {26, 20, 0}));
  EXPECT_TRUE(lineIs(b, {26, 20, 0}, {26, 25, 0}));
  EXPECT_TRUE(lineIs(c, {45, 40, 0}, {50, 40, 0})) << "the side that was picked stays";
  EXPECT_TRUE(lineIs(d, {45, 40, 0}, {45, 45, 0}));
  EXPECT_TRUE(offDuringRun);
  EXPECT_TRUE(m_props.values.value(kGroupSelection));
  EXPECT_EQ(db()->getPDMODE(), 3);
  // Only the second pair is taken back; the first corner stays.
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_TRUE(lineIs(c, {40, 40, 0}, {50, 40, 0}));
  EXPECT_TRUE(lineIs(a, {20, 20, 0}, {26, 20, 0})) << "each corner is one undo step";
}

TEST_F(ModifyCommandsTest, ErrorsEndTheCommandsAndRestoreWhatTheyChanged)
{
  m_props.values[kGroupSelection] = true;
  db()->setPDMODE(3);
  db()->setPDSIZE(1.5);
  // A trim point at the arc's centre gives no point.
  const OdDbObjectId arc = addArc({50, 50, 0}, 10, 0, 3.14159265358979323846);
  // From the centre no direction leads to the circle, so no trim point can be found; the command
  // ends after this second prompt instead of asking again.
  select("Select a line or arc:", arc, {50, 60, 0});
  type("Select a trim point:", QStringLiteral("50,50"));
  run(QStringLiteral("trim"));
  EXPECT_EQ(m_prompts.size(), 2);
  // A line along the view direction cannot be cornered.
  const OdDbObjectId upright = addLine({20, 20, 0}, {20, 20, 5});
  // Seen from above this line is a single point and has no direction in the plane of the view, so
  // the command ends after the first pick, before a second line is asked for.
  select("Select a line:", upright, {20, 20, 0});
  run(QStringLiteral("corner"));
  EXPECT_EQ(m_prompts.size(), 1);
  EXPECT_EQ(db()->getPDMODE(), 3);
  EXPECT_EQ(db()->getPDSIZE(), 1.5);
  EXPECT_TRUE(m_props.values.value(kGroupSelection));
}

TEST_F(ModifyCommandsTest, ARestartRequestAfterItsCommandEndedDoesNothing)
{
  // The panels write through pointers to these two, so they are declared outside the blocks and
  // outlive both panels.
  chamfer::Options options;
  bool multi = false;
  {
    // The panel is gone at the end of this block while the restart it asked for is still waiting
    // in the event queue.
    chamfer::MagicPanel panel(db(), &options, &multi);
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(panel.setPropertyValue(path(chamfer::key(chamfer::kTwoLength)), OD_T("true"), action));
  }
  // The request runs in the main loop with no command at all, then while a
  // prompt of another command waits.
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_console->isIdle());
  const OdDbObjectId x = addLine({20, 20, 0}, {30, 20, 0});
  {
    // No events are processed after this change, so its request is still pending when fillet
    // starts and is delivered while a fillet prompt waits.
    chamfer::MagicPanel late(db(), &options, &multi);
    OdPropSource::Action_t action = 0;
    late.setPropertyValue(path(chamfer::key(chamfer::kLength)), OD_T("true"), action);
  }
  select("Select a line:", x, {25, 20, 0});
  escape("Select another line:");
  run(QStringLiteral("fillet"));
  EXPECT_EQ(m_prompts.size(), 2) << "the fillet prompts were not ended by the old request";
  // The choice itself was written to the options at once; only the restart was left without a
  // command to act on.
  EXPECT_EQ(options.option, 1);
}

TEST_F(ModifyCommandsTest, WithoutADrawingContextTheCommandEndsQuietly)
{
  // There is nothing to compare: the test passes if the call returns without a crash or an
  // escaping exception.
  _chamfer_func(nullptr);
  SUCCEED();
}

} // namespace
