// "select_smart" typed at the console: the dialog answered in turn, the
// interactive methods given their points and picks on the command line, and
// the dialog opening again by itself after them.
#include "kvnSmartSelectFixture.h"

#include "kvnDraftToolsCommands.h"

#include "OdRxObjectImpl.h"

namespace {

using namespace kvnSmartSelectTesting;

// Types the command at the test console and plays the user inside the dialog. The answers are
// handed over first; the script then supplies the reply to the restore prompt and the method's
// points or picks. The tests look at the resulting selection, the dialogs shown and the runs
// queued. One answer is enough for run(), as the dialog that follows the method is simply closed.
class SmartCommandTest : public SmartSelectTest
{
protected:
  // The method (and sub-method) chosen and Apply pressed.
  static Answer applyMethod(const QString& method, const QString& subMethod = QString(), bool remove = false)
  {
    // The mode is sent before the method and sub-method because a change of mode resets the
    // sub-method. The strings are captured by copy, since the answer runs after this function has
    // returned.
    return [=](OdPropSource* source) {
      if (remove)
        sendTo(source, QStringLiteral("btn_remove"), QStringLiteral("true"));
      sendTo(source, QStringLiteral("cmb_method"), method);
      if (!subMethod.isEmpty())
        sendTo(source, QStringLiteral("cmb_method_options"), subMethod);
      s_work->click(QDialogButtonBox::ApplyRole);
    };
  }
  void SetUp() override
  {
    SmartSelectTest::SetUp();
    // Answers made by the static applyMethod have no fixture object to reach, so they click
    // through this pointer, set anew for the running test.
    s_work = &m_work;
  }
  // One run from the typed command to the dialog that follows the method
  // (when one opens), which is closed.
  void run(QStringList script, std::vector<Answer> answers)
  {
    answerDialogs(std::move(answers));
    // The two prepends work backwards: the script ends up as the command, the empty reply, then
    // the method's own input.
    script.prepend(QString());        // "Loading dialog options": no restore
    script.prepend(QStringLiteral("select_smart"));
    m_console->runScript(script);
    // Two dialogs are the usual outcome, the one answered and the one opened again. Tests that
    // expect only one check the count themselves afterwards.
    waitForDialogs(2);
  }
  static AnsweringWork* s_work;
};

AnsweringWork* SmartCommandTest::s_work = nullptr;

TEST_F(SmartCommandTest, AFirstRunOpensWithTheDefaultsAndCloseRemembers)
{
  newDrawing();
  answerDialogs({[this](OdPropSource* source) {
    const QList<PageElement> page = pageOf(source);
    EXPECT_EQ(elementOf(page, QStringLiteral("cmb_method"))["Value"], QStringLiteral("Properies Only"));
    EXPECT_EQ(elementOf(page, QStringLiteral("cmb_filter"))["Value"], QStringLiteral("Color"));
    EXPECT_EQ(elementOf(page, QStringLiteral("color_filter_grid_row[0]"))["IsCurrent"], QStringLiteral("true"));
    sendTo(source, QStringLiteral("cmb_filter"), QStringLiteral("Layer"));
    click(QDialogButtonBox::RejectRole);
  }});
  // The empty second line answers the restore prompt, as it does in run().
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_smart"), QString()}));
  ASSERT_EQ(m_work.shown.size(), 1);
  EXPECT_EQ(m_work.shown[0].title, QStringLiteral("Smart select"));
  EXPECT_EQ(m_work.shown[0].buttons, int(QDialogButtonBox::Apply | QDialogButtonBox::Close));
  // Close runs no method, so no further command is queued.
  EXPECT_EQ(queuedRuns(), 0);
  EXPECT_TRUE(m_console->isIdle());

  // The next run opens with the saved filter.
  answerDialogs({[](OdPropSource* source) {
    EXPECT_EQ(elementOf(pageOf(source), QStringLiteral("cmb_filter"))["Value"], QStringLiteral("Layer"));
  }});
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_smart"), QString()}));
  EXPECT_EQ(m_work.shown.size(), 1);
}

TEST_F(SmartCommandTest, TheRestoreArgumentInAnyLetterCase)
{
  newDrawing();
  store("DataSaved", true);
  store("DoAddToWorkingSelectionSet", true);
  store("SelectionMethod", QStringLiteral("Properies Only"));
  store("SelectionPropertyFilter", QStringLiteral("Layer"));
  store("FilterGridDataSelectedCount", 1);
  // One saved tick: entry 0 holds row 1, so a restore must tick layer_filter_grid_select[1] and
  // nothing needs to be clicked.
  store("FilterGridDataSelected_0", 1);
  const struct
  {
    const char* line;
    bool restored;
  } cases[] = {{"select_smart true", true}, {"select_smart TRUE", true}, {"select_smart True", true},
               {"select_smart yes", false}, {"select_smart", false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.line);
    answerDialogs({});
    QStringList script{QString::fromLatin1(c.line)};
    // An argument typed on the command line takes the place of the prompt, so only the bare
    // command needs the extra empty reply.
    if (!QLatin1String(c.line).contains(QLatin1Char(' ')))
      script << QString();
    ASSERT_TRUE(m_console->runScript(script));
    ASSERT_EQ(m_work.shown.size(), 1);
    // The Layer grid is on the page whether or not the ticks are restored, because the saved
    // filter is loaded either way. Without a restore the row is therefore present and "false", not
    // absent.
    EXPECT_EQ(m_work.shown[0].values.value(kPrefix + QStringLiteral("layer_filter_grid_select[1]")),
              c.restored ? QStringLiteral("true") : QStringLiteral("false"));
  }
}

TEST_F(SmartCommandTest, ApplyWithTheFiltersKeepsTheDialogOpen)
{
  newDrawing();
  // Starts at -1 so that the check for 1 fails if the answer never runs.
  int refreshesAfterApply = -1;
  answerDialogs({[&](OdPropSource* source) {
    sendTo(source, QStringLiteral("cmb_filter"), QStringLiteral("Layer"));
    sendTo(source, QStringLiteral("layer_filter_grid_select[2]"), QStringLiteral("true"));
    // Taken after the filter and the tick were sent, so that only the refreshes caused by Apply
    // are counted.
    const int before = m_work.refreshes;
    click(QDialogButtonBox::ApplyRole);
    refreshesAfterApply = m_work.refreshes - before;
    EXPECT_EQ(sortedSelection(), (std::vector<int>{0, 4})) << "while the dialog is open";
    EXPECT_EQ(elementOf(pageOf(source), QStringLiteral("btn_unselect_all"))["Enabled"], QStringLiteral("true"));
    // Row 2 gave entities 0 and 4; row 1 brings 1 and 2. Add mode keeps the earlier ones, so the
    // second Apply ends with all four.
    sendTo(source, QStringLiteral("layer_filter_grid_select[1]"), QStringLiteral("true"));
    click(QDialogButtonBox::ApplyRole);
    click(QDialogButtonBox::RejectRole);
  }});
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_smart"), QString()}));
  EXPECT_EQ(refreshesAfterApply, 1) << "the page written anew";
  EXPECT_EQ(sortedSelection(), (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(m_work.shown.size(), 1);
  EXPECT_EQ(queuedRuns(), 0);
}

TEST_F(SmartCommandTest, DrawPolygonOpensTheDialogAgainAndEscapeEndsTheChain)
{
  regionDrawing();
  // The four points draw the square from 10,10 to 60,60, and of the region drawing's entities only
  // 0 lies wholly inside it.
  run({QStringLiteral("10,10"), QStringLiteral("60,10"), QStringLiteral("60,60"), QStringLiteral("10,60"),
       QStringLiteral("Done")},
      {applyMethod(QStringLiteral("Draw Polygon"), QStringLiteral("Inside"))});
  ASSERT_EQ(m_work.shown.size(), 2) << "opened again by itself";
  EXPECT_EQ(sortedSelection(), (std::vector<int>{0}));
  EXPECT_EQ(m_work.shown[1].values.value(kPrefix + QStringLiteral("cmb_method")), QStringLiteral("Draw Polygon"));
  EXPECT_EQ(m_work.shown[1].values.value(kPrefix + QStringLiteral("cmb_method_options")), QStringLiteral("Inside"));
  // The finished polygon answers true, which queues the one run that opened the second dialog.
  EXPECT_EQ(queuedRuns(), 1);

  // Empties the selection so that entity 0 from the first polygon can't hide a wrong result below.
  select({});
  // Escape: the prompt is cancelled when the input runs out.
  run({QStringLiteral("10,10"), QStringLiteral("60,10")},
      {applyMethod(QStringLiteral("Draw Polygon"), QStringLiteral("Inside"))});
  EXPECT_EQ(m_work.shown.size(), 1) << "no dialog after Escape";
  EXPECT_TRUE(selected().empty());
  // This is still the run queued by the first polygon; Escape has added none.
  EXPECT_EQ(queuedRuns(), 1);
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(SmartCommandTest, EachPolygonSubMethodInAddAndRemoveMode)
{
  // Against the square, entity 0 is inside, 1 is outside, and 2 and 3 count as crossing where a
  // sub-method combines intersection with inside or outside. "Intersection Only" takes 2 but not
  // 3, both when adding and when removing. The cases with two points or with "Exit" leave the
  // selection as it was, and an empty end stands for Enter.
  const struct
  {
    const char* subMethod;
    bool remove;
    std::vector<int> before;
    const char* end;
    int points;
    std::vector<int> after;
  } cases[] = {
      {"Inside", false, {1}, "Done", 4, {0, 1}},
      {"Inside and Intersection", false, {}, "Done", 4, {0, 2, 3}},
      {"Outside", false, {0}, "Done", 4, {0, 1}},
      {"Outside and Intersection", false, {}, "", 4, {1, 2, 3}},
      {"Intersection Only", false, {1}, "Done", 4, {1, 2}},
      {"Outside", false, {}, "Done", -1, {0, 1, 2, 3}},
      {"Inside", false, {1}, "Done", 2, {1}},
      {"Inside", false, {1}, "Exit", 4, {1}},
      {"Inside", true, {0, 1, 2, 3}, "Done", 4, {1, 2, 3}},
      {"Inside and Intersection", true, {0, 1, 2, 3}, "Done", 4, {1}},
      {"Intersection Only", true, {0, 1, 2, 3}, "", 4, {0, 1, 3}},
  };
  regionDrawing();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.subMethod) + (c.remove ? " removed, " : " added, ") + c.end + " after " +
                 std::to_string(c.points));
    select(c.before);
    // A negative count stands for a small triangle away from the four entities, so "Outside"
    // selects them all.
    QStringList script = c.points < 0 ? QStringList{QStringLiteral("70,10"), QStringLiteral("75,10"),
                                                    QStringLiteral("75,15")}
                                      : square().mid(0, c.points);
    script << QString::fromLatin1(c.end);
    run(script, {applyMethod(QStringLiteral("Draw Polygon"), QString::fromLatin1(c.subMethod), c.remove)});
    EXPECT_EQ(sortedSelection(), c.after);
    // Holds for the two-point and "Exit" cases too, since the polygon method answers true even
    // when it selects nothing.
    EXPECT_EQ(m_work.shown.size(), 2);
  }
}

TEST_F(SmartCommandTest, SelectCurveTakesTheLastClosedCurve)
{
  regionDrawing();
  const OdDbObjectId borderId = squareBorder();
  const OdDbObjectId openId = openCurve();

  // Three picks are made, but the result is that of the border alone: entity 0, as with the drawn
  // square and "Inside".
  run({handle(openId), handleOf(1), handle(borderId)},
      {applyMethod(QStringLiteral("Select Curve"), QStringLiteral("Inside"))});
  EXPECT_EQ(sortedSelection(), (std::vector<int>{0}));
  EXPECT_EQ(m_work.shown.size(), 2);

  // Exit at the curve prompt ends the chain.
  select({1});
  // "Exit" leaves runCurveMethod as an exception, so unlike the polygon and the fence it brings no
  // second dialog.
  run({QStringLiteral("Exit")}, {applyMethod(QStringLiteral("Select Curve"))});
  EXPECT_EQ(sortedSelection(), (std::vector<int>{1}));
  EXPECT_EQ(m_work.shown.size(), 1);
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(SmartCommandTest, TheFenceBothWaysKeepingTheSelectionInAddMode)
{
  regionDrawing();
  // The order of the corners decides the kind of box: from 10,10 to 60,60 it is a window that
  // takes only entity 0, and the other way round a crossing box that takes 0, 2 and 3. "Exit"
  // after the first corner reopens the dialog, while an empty script runs out of input, counts as
  // Escape and leaves a single dialog.
  const struct
  {
    const char* name;
    QStringList points;
    bool remove;
    std::vector<int> before;
    std::vector<int> after;
    int shown;
  } cases[] = {
      {"window, kept", {"10,10", "60,60"}, false, {1}, {0, 1}, 2},
      {"crossing", {"60,60", "10,10"}, false, {}, {0, 2, 3}, 2},
      {"remove window", {"10,10", "60,60"}, true, {0, 1, 2}, {1, 2}, 2},
      {"remove crossing", {"60,60", "10,10"}, true, {0, 1, 2}, {1}, 2},
      {"Exit", {"10,10", "Exit"}, false, {1}, {1}, 2},
      {"Escape", {}, false, {1}, {1}, 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    select(c.before);
    run(c.points, {applyMethod(QStringLiteral("Fence"), QString(), c.remove)});
    EXPECT_EQ(sortedSelection(), c.after);
    EXPECT_EQ(m_work.shown.size(), c.shown);
  }
}

TEST_F(SmartCommandTest, TheSampleSelectsAndUnselectsExactlyItsClass)
{
  newDrawing();
  // Entity 5 is of another class than the sample, so it shows that adding keeps what was selected
  // before.
  select({5});
  run({handleOf(1)}, {applyMethod(QStringLiteral("Entity Type Sample"))});
  EXPECT_EQ(sortedSelection(), (std::vector<int>{0, 1, 2, 4, 5})) << "the lines; not the hidden one";
  EXPECT_EQ(m_work.shown.size(), 2);

  run({handleOf(0)}, {applyMethod(QStringLiteral("Entity Type Sample"), QString(), true)});
  EXPECT_EQ(sortedSelection(), (std::vector<int>{5}));

  // An empty pick gives no class; the method then answers true without touching the selection, so
  // the dialog opens again.
  run({QString()}, {applyMethod(QStringLiteral("Entity Type Sample"))});
  EXPECT_EQ(sortedSelection(), (std::vector<int>{5})) << "no sample";
  EXPECT_EQ(m_work.shown.size(), 2);
}

TEST_F(SmartCommandTest, ClosingByTheFrameAfterAnApplyStartsNothing)
{
  regionDrawing();
  answerDialogs({[](OdPropSource* source) {
    // This Apply uses a property filter and keeps the dialog open, so applied() stays false.
    // Choosing an interactive method afterwards must not turn it into a request to run that
    // method.
    s_work->click(QDialogButtonBox::ApplyRole); // the colour filter, nothing ticked
    sendTo(source, QStringLiteral("cmb_method"), QStringLiteral("Draw Polygon"));
    // closed by the window frame: no button
  }});
  QStringList script{QStringLiteral("select_smart"), QString()};
  // The square's points are supplied so that a polygon method started by mistake would have input
  // to select with, and the empty selection below would fail.
  m_console->runScript(script + square());
  waitForDialogs(1);
  EXPECT_TRUE(selected().empty()) << "no polygon was asked for";
  EXPECT_EQ(queuedRuns(), 0);
  EXPECT_EQ(m_work.shown.size(), 1);
}

TEST_F(SmartCommandTest, DeleteFromTheDialogErasesTheSelection)
{
  newDrawing();
  select({1, 5});
  answerDialogs({[](OdPropSource* source) {
    int action = 0;
    EXPECT_TRUE(sendTo(source, QStringLiteral("btn_select_delete"), QStringLiteral("true"), &action));
    // 12 asks for the page to be written anew, which is needed here because the deletion changes
    // the selection the page describes.
    EXPECT_EQ(action, 12);
    s_work->click(QDialogButtonBox::RejectRole);
  }});
  ASSERT_TRUE(m_console->runScript({QStringLiteral("select_smart"), QString()}));
  EXPECT_TRUE(m_ids[1].isErased());
  EXPECT_TRUE(m_ids[5].isErased());
  // Entity 0 was not selected and has to survive.
  EXPECT_FALSE(m_ids[0].isErased());
  EXPECT_TRUE(selected().empty());
}

} // namespace

namespace {

using namespace kvnSmartSelectTesting;

// A drawing's command context without any input.
class BareContext : public OdDbCommandContext
{
public:
  // Set by the test before use. It is a plain pointer and does not keep the drawing alive.
  OdDbDatabase* pDb = nullptr;
  OdEdUserIO* userIO() override { return nullptr; }
  OdRxObject* baseDatabase() override { return pDb; }
  void setArbitraryData(const OdString&, OdRxObject*) override {}
  OdRxObjectPtr arbitraryData(const OdString&) const override { return OdRxObjectPtr(); }
};

TEST_F(SmartCommandTest, WithoutAConsoleTheCommandEndsQuietly)
{
  newDrawing();
  answerDialogs({});
  OdSmartPtr<BareContext> context = OdRxObjectImpl<BareContext>::createObject();
  context->pDb = db();
  const QString id = QString::fromLatin1(IkvnConsole::serviceId());
  // With the service gone getConsole() returns null, which is the state under test.
  ASSERT_TRUE(app()->unregisterService(id, m_console));
  ASSERT_EQ(getConsole(), nullptr);
  // Called directly, because the console that would run a typed line is no longer registered.
  _select_smart_func(context.get());
  // Puts back the service that was taken away above.
  app()->registerService(id, m_console);
  EXPECT_TRUE(m_work.shown.isEmpty()) << "no dialog";
  // A missing console ends the command without an error, but a null context is a caller's mistake
  // and throws.
  EXPECT_THROW(_select_smart_func(nullptr), OdError) << "no drawing's context";
}

} // namespace
