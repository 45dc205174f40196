// "pline" and "pline_cont" at the console, typed as a user types them (and
// the tool panel used while a prompt waits), in a view of the view system's
// stand-in: the polylines they leave, the prompts shown, the settings, undo
// vertex by vertex; and the wrapper on the same drawing.
#include "kvnPolyLineViewModel.h"
#include "kvnPolylineDrawables.h"
#include "kvnHLViewModel.h"
#include "kvnPolylineAttributeTexts.h"

#include "kvnCallJournal.h"
#include "../../module/tests/kvnDraftConsoleTest.h"

#include "IkvnViewSystem.h"
#include "OdPropServices.h"
#include "OdPropServicesImpl.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdDbRefusingReactor.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"
#include "OdStaticRxObject.h"

#include <QDomDocument>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <deque>
#include <functional>

namespace {

const double kPi = 3.14159265358979323846;

// Runs the commands in two ways. script() types fixed lines one after another; run() answers
// prompts from a queue of steps, which lets a test look at the panel or the drawing while a prompt
// waits. The drawing is then read back through polylines(), open() and points().
class PolylineCommandTest : public kvnDraftConsoleTest
{
protected:
  void SetUp() override
  {
    // The commands save their settings when they end, so values from an earlier run are removed
    // before anything reads them.
    settings().remove(QStringLiteral("kvnDbPLVM"));
    startPlatform();
    registerPropServices();
    startEditor(OD_T("kvnPolylineCommandTests"));
    // A fatal failure inside openInView() would return from that function only; the macro makes
    // SetUp() stop as well.
    ASSERT_NO_FATAL_FAILURE(openInView());
  }
  void TearDown() override
  {
    // Undoes SetUp() from the top: the tools stop while the property services are still
    // registered. The settings go last, so nothing written on the way down stays behind.
    stopDraftTools();
    unregisterPropServices();
    settings().remove(QStringLiteral("kvnDbPLVM"));
  }
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }
  static QVariant setting(const char* key) { return settings().value(QStringLiteral("kvnDbPLVM/pline/") + key); }
  static void setSetting(const char* key, const QVariant& value)
  {
    // The key must match what the command reads when it starts, so a test has to call this before
    // it runs the command.
    settings().setValue(QStringLiteral("kvnDbPLVM/pline/") + key, value);
  }

  // The polylines of model space that are not erased, in drawing order.
  std::vector<OdDbObjectId> polylines() const
  {
    // Erased entities can still be listed in the block, so they are skipped before they are
    // opened; the cast then drops entities of other types. Tests rely on the order: back() is the
    // polyline drawn last, and at(1) is the second one.
    std::vector<OdDbObjectId> out;
    OdDbBlockTableRecordPtr ms = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : ms->entityIds())
      if (!id.isErased() && !OdDbPolyline::cast(id.openObject()).isNull())
        out.push_back(id);
    return out;
  }
  static OdDbPolylinePtr open(const OdDbObjectId& id) { return OdDbPolyline::cast(id.openObject()); }
  static std::vector<OdGePoint3d> points(const OdDbPolyline* p)
  {
    std::vector<OdGePoint3d> out(p->numVerts());
    for (unsigned i = 0; i < p->numVerts(); ++i)
      p->getPointAt(i, out[i]);
    return out;
  }
  // Only x and y of the points are used. Colour 1 and thickness 0.75 mark the polyline, so the
  // tests that continue it can tell its own attributes from the command's settings.
  OdDbObjectId addPolyline(const std::vector<OdGePoint3d>& vertices)
  {
    OdDbBlockTableRecordPtr ms = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->setDatabaseDefaults(db());
    for (unsigned i = 0; i < vertices.size(); ++i)
      p->addVertexAt(i, OdGePoint2d(vertices[i].x, vertices[i].y));
    p->setColorIndex(1);
    p->setThickness(0.75);
    return ms->appendOdDbEntity(p);
  }
  bool script(QStringList lines)
  {
    // When the lines run out while a prompt still waits, the script's end counts as Esc. The
    // console must therefore be idle afterwards, whether or not the lines finished the command.
    const bool ok = m_console->runScript(lines);
    EXPECT_TRUE(m_console->isIdle());
    return ok;
  }
  QString history() const { return m_console->history().join(QLatin1Char('\n')); }

  // Answers each prompt as it waits, when it starts with the step's text; a
  // prompt not expected gets no answer, which leaves steps over.
  struct Step
  {
    QString prompt;
    std::function<void()> answer;
    // The step waits for this too (an answer handed over leaves the old
    // prompt waiting until the command takes it).
    std::function<bool()> when;
  };
  // The text is captured by value because the step runs later, from the timer, when the caller's
  // argument is gone.
  void type(const char* prompt, const QString& text)
  {
    m_steps.push_back({QString::fromLatin1(prompt), [this, text]() { m_console->handOverText(text); }, nullptr});
  }
  void at(const char* prompt, std::function<void()> action, std::function<bool()> when = nullptr)
  {
    m_steps.push_back({QString::fromLatin1(prompt), action, when});
  }
  // The step waits until the drawn polyline has that many vertices.
  std::function<bool()> vertices(unsigned count)
  {
    return [this, count]() {
      const std::vector<OdDbObjectId> ids = polylines();
      return !ids.empty() && open(ids.back())->numVerts() == count;
    };
  }
  void selectAt(const OdDbObjectId& id)
  {
    at("Select polyline entity", [this, id]() {
      OdDbObjectIdArray ids;
      ids.push_back(id);
      m_console->pushSelection(ids, false);
    });
  }
  // What the panel shows: "path/name" to the element's attributes.
  QMap<QString, QDomElement> panel()
  {
    const QList<OdPropSource*> panels = m_console->toolPanels(db());
    EXPECT_EQ(panels.size(), 1);
    if (panels.isEmpty())
      return {};
    OdString xml;
    panels.front()->getPropertyValuesXml(xml);
    // The panel's XML is a row of elements without a common root, which a DOM document cannot
    // hold, so the text is wrapped in one. Items with an empty Path are filed under their name
    // alone.
    EXPECT_TRUE(m_doc.setContent(QStringLiteral("<r>") + xml.toQString() + QStringLiteral("</r>")))
        << xml.toQString().toStdString();
    QMap<QString, QDomElement> out;
    for (QDomElement e = m_doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
    {
      QString path = e.attribute(QStringLiteral("Path"));
      out[(path.isEmpty() ? QString() : path + QLatin1Char('/')) + e.attribute(QStringLiteral("Name"))] = e;
    }
    return out;
  }
  // Works only while a command has its panel up, since front() needs one. The events an edit posts
  // are delivered before this returns, so a keyword sent by a button has already reached the
  // console.
  bool edit(const char* path, const QString& value, OdPropSource::Action_t* action = nullptr)
  {
    OdPropSource::Action_t got = 0;
    const bool ok = m_console->toolPanels(db()).front()->setPropertyValue(OdString(path), OdString::fromQString(value), got);
    if (action)
      *action = got;
    QCoreApplication::sendPostedEvents();
    return ok;
  }
  void drive()
  {
    // A poll that starts itself again. runScript() does not return while the command waits, so the
    // timer is what gets the steps in between. Each turn either answers the front step or tries it
    // again later, and the chain ends when the queue is empty.
    QTimer::singleShot(0, m_console, [this]() {
      if (m_steps.empty())
        return;
      const IkvnPendingPrompt waiting = m_console->pendingPrompt(db());
      // The prompt is compared by its beginning, so a step need not spell out the keyword list,
      // which changes with the vertex count.
      if (waiting.waits() && waiting.prompt.trimmed().startsWith(m_steps.front().prompt) &&
          (!m_steps.front().when || m_steps.front().when()))
      {
        // The step is copied and taken off the queue before its answer runs, because the answer
        // may move the command on and must not find itself still at the front.
        Step step = m_steps.front();
        m_steps.pop_front();
        step.answer();
      }
      drive();
    });
  }
  // Runs the command through the steps; the end of the steps cancels it.
  void run(const char* command)
  {
    // Has to be armed before runScript(), which returns only when the command has ended.
    drive();
    m_console->runScript({QString::fromLatin1(command)});
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty queue.
    EXPECT_TRUE(m_steps.empty()) << "steps left, first: " << m_steps.front().prompt.toStdString();
    EXPECT_TRUE(m_console->isIdle());
    // Drops the steps a failed run left over, so they cannot answer the next command. An empty
    // queue also stops a poll that is still pending.
    m_steps.clear();
  }

  std::deque<Step> m_steps;
  QDomDocument m_doc;
};

// The Line prompt at exactly two vertices: Finish, ArcTng and Invert are already there, but Close
// still needs a third vertex.
const char* const kLinePrompt =
    "<Line>Next [Exit/Finish/Line/Arc23/ArcTng/DelLast/Arc32/Arc_C_ang/ArcTangNext/Invert/Width]";

TEST_F(PolylineCommandTest, PointsKeywordsAndFinishThenUndoVertexByVertex)
{
  m_console->clearHistory();
  ASSERT_TRUE(script({"pline", "0,0,0", "10,0,0", "Arc23", "15,5,0", "20,0,0", "Line", "20,10,0", "Finish"}));
  const std::vector<OdDbObjectId> ids = polylines();
  ASSERT_EQ(ids.size(), 1u);
  OdDbPolylinePtr p = open(ids[0]);
  const std::vector<OdGePoint3d> expected = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(20, 0, 0),
                                             OdGePoint3d(20, 10, 0)};
  ASSERT_EQ(points(p), expected);
  // The bulge is the tangent of a quarter of the arc's angle, negative when it turns clockwise.
  // From (10,0) over (15,5) to (20,0) is a half circle, so tan(180/4 degrees) = 1 with a minus
  // sign.
  EXPECT_NEAR(p->getBulgeAt(1), -1.0, 1e-9) << "a half circle over the chord, clockwise";
  EXPECT_EQ(p->getBulgeAt(0), 0.0);
  EXPECT_FALSE(p->isClosed());
  double start = 0, end = 0;
  p->getWidthsAt(2, start, end);
  EXPECT_EQ(start, 0.0) << "no width unless asked for";
  EXPECT_EQ(p->thickness(), 0.0) << "a flat polyline, no extrusion";
  EXPECT_EQ(p->linetype(), OdString(OD_T("Continuous")));
  // The pointer to the polyline is given up here, before the undo commands change the same object.
  p.release();
  const QString shown = history();
  EXPECT_TRUE(shown.contains(QStringLiteral("First Point of the polygon [Exit/Start]"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QString::fromLatin1(kLinePrompt))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Point on the arc [Exit/Finish/Line/Arc23/ArcTng/DelLast/")));
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty()) << "the panel goes with the command";

  // One undo per vertex: the line, the arc, the line, the start.
  for (unsigned left : {3u, 2u, 1u})
  {
    ASSERT_TRUE(script({"undo"}));
    ASSERT_FALSE(ids[0].isErased());
    EXPECT_EQ(open(ids[0])->numVerts(), left);
  }
  ASSERT_TRUE(script({"undo"}));
  EXPECT_TRUE(polylines().empty());
}

TEST_F(PolylineCommandTest, DelLastDownToNoVertexCloseWithoutPolylineAndExit)
{
  m_console->clearHistory();
  // The two DelLast remove both vertices and with them the polyline. Close then has nothing to
  // close, so it must neither fail nor end the command, and Exit is still read as a keyword.
  ASSERT_TRUE(script({"pline", "0,0,0", "5,0,0", "DelLast", "DelLast", "Close", "Exit"}));
  EXPECT_TRUE(polylines().empty());
  const QStringList lines = m_console->history();
  EXPECT_GE(lines.filter(QStringLiteral("First Point of the polygon [Exit/Start]")).size(), 3)
      << "asked at the start, after the last DelLast and again after Close" << history().toStdString();
}

// The closing segment starts at the last vertex, so its widths are stored at index 2. The count
// stays 3, because closing sets a flag and does not repeat the first point.
TEST_F(PolylineCommandTest, CloseFinishesAClosedPolylineWithTheClosingWidths)
{
  setSetting("StartWidth", 0.5);
  setSetting("EndWidth", 0.25);
  ASSERT_TRUE(script({"pline", "0,0,0", "10,0,0", "10,10,0", "Close"}));
  const std::vector<OdDbObjectId> ids = polylines();
  ASSERT_EQ(ids.size(), 1u);
  OdDbPolylinePtr p = open(ids[0]);
  EXPECT_TRUE(p->isClosed());
  EXPECT_EQ(p->numVerts(), 3u);
  double start = 0, end = 0;
  p->getWidthsAt(2, start, end);
  EXPECT_DOUBLE_EQ(start, 0.5);
  EXPECT_DOUBLE_EQ(end, 0.25);
}

// What decides is whether the polyline has a segment. Enter, Exit and Esc all keep two or more
// vertices and all drop a single one, and only Close makes the result closed. In the lines below,
// an empty string is Enter.
TEST_F(PolylineCommandTest, EnterExitAndEscKeepWhatHasASegmentAndDropALoneVertex)
{
  m_console->clearHistory();
  // The end of a script is Esc.
  const struct
  {
    const char* what;
    QStringList lines;
    unsigned vertices;  // of the polyline left; 0: none
    bool closed;
  } cases[] = {
    {"Enter", {"pline", "0,0,0", "5,5,0", ""}, 2, false},
    {"Enter after an arc", {"pline", "0,0,0", "5,0,0", "Arc23", "7,2,0", "9,0,0", ""}, 3, false},
    {"Exit", {"pline", "0,0,0", "5,5,0", "Exit"}, 2, false},
    {"Esc", {"pline", "0,0,0", "5,5,0"}, 2, false},
    {"the Finish keyword", {"pline", "0,0,0", "5,5,0", "finish"}, 2, false},
    {"the Close keyword", {"pline", "0,0,0", "5,0,0", "5,5,0", "close"}, 3, true},
    {"Enter at the first vertex", {"pline", "0,0,0", ""}, 0, false},
    {"Exit at the first vertex", {"pline", "0,0,0", "Exit"}, 0, false},
    {"Esc at the first vertex", {"pline", "0,0,0"}, 0, false},
    {"Enter before any point", {"pline", ""}, 0, false},
  };
  for (const auto& c : cases)
  {
    // Clears the polylines of the earlier cases, so the check for one polyline counts only what
    // this case drew.
    for (const OdDbObjectId& id : polylines())
      id.safeOpenObject(OdDb::kForWrite)->erase();
    m_console->runScript(c.lines);
    EXPECT_TRUE(m_console->isIdle()) << c.what;
    const std::vector<OdDbObjectId> ids = polylines();
    if (!c.vertices)
    {
      EXPECT_TRUE(ids.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(ids.size(), 1u) << c.what;
    EXPECT_EQ(open(ids[0])->numVerts(), c.vertices) << c.what;
    EXPECT_EQ(open(ids[0])->isClosed(), c.closed) << c.what;
  }
  // The history covers all ten commands on this drawing, so one message in total shows that the
  // notice does not come back with each command.
  EXPECT_EQ(m_console->history().filter(QStringLiteral("Fail to load")).size(), 1)
      << "a linetype that does not load is told once per drawing " << history().toStdString();
}

// Each vertex count shows its own list once: no Finish or Close with one vertex, Finish with two,
// and both with three. The matches include the neighbouring words, so the order is checked as
// well.
TEST_F(PolylineCommandTest, FinishAndCloseAreOfferedOnceTheyApply)
{
  m_console->clearHistory();
  ASSERT_TRUE(script({"pline", "0,0,0", "5,0,0", "5,5,0", "Finish"}));
  const QStringList lines = m_console->history();
  EXPECT_EQ(lines.filter(QStringLiteral("<Line>Next [Exit/Finish/Line/")).size(), 1) << history().toStdString();
  EXPECT_EQ(lines.filter(QStringLiteral("<Line>Next [Exit/Finish/Close/Line/")).size(), 1) << history().toStdString();
  EXPECT_EQ(lines.filter(QStringLiteral("<Line>Next [Exit/Line/")).size(), 1) << "one vertex: nothing to finish";
}

// With InsertMode 1, Finish keeps the polyline and the command asks for a first point again. Exit
// then finds only the lone vertex at (20,0) and drops it, while the finished polyline stays.
TEST_F(PolylineCommandTest, MultiInsertStartsTheNextAndExitErasesOnlyIt)
{
  setSetting("InsertMode", 1);
  m_console->clearHistory();
  ASSERT_TRUE(script({"pline", "0,0,0", "5,0,0", "Finish", "20,0,0", "Exit"}));
  const std::vector<OdDbObjectId> ids = polylines();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(points(open(ids[0])), (std::vector<OdGePoint3d>{OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0)}));
  EXPECT_EQ(m_console->history().filter(QStringLiteral("First Point of the polygon [Exit/Start]")).size(), 2);
}

TEST_F(PolylineCommandTest, SettingsAreReadAtTheStartAndWrittenAtTheEnd)
{
  OdDbSymbolTablePtr layers = db()->getLayerTableId().safeOpenObject();
  setSetting("Thickness", 3.5);
  setSetting("InsertMode", 0);
  setSetting("Layer", "0");
  setSetting("Color", PL::colorText(OdCmColor(OdCmEntityColor::kByACI)).toQString());
  {
    OdCmColor green;
    green.setColorIndex(3);
    setSetting("Color", PL::colorText(green).toQString());
  }
  // Two texts that give no usable width in different ways: the first can be read as a number that
  // is not finite, the second cannot be read as a number at all.
  setSetting("StartWidth", "nan");
  setSetting("EndWidth", "not a number");
  ASSERT_TRUE(script({"pline", "0,0,0", "5,0,0", "Finish"}));
  OdDbPolylinePtr p = open(polylines().at(0));
  EXPECT_DOUBLE_EQ(p->thickness(), 3.5);
  EXPECT_EQ(p->color().colorIndex(), 3);
  double start = 0, end = 0;
  p->getWidthsAt(0, start, end);
  EXPECT_EQ(start, 0.0) << "a width that is no finite number is ignored";
  EXPECT_EQ(end, 0.0);
  p.release();
  EXPECT_DOUBLE_EQ(setting("Thickness").toDouble(), 3.5);
  // The refused text is replaced by the width that was really used, so the next run starts from 0.
  EXPECT_EQ(setting("StartWidth").toDouble(), 0.0);
  EXPECT_EQ(setting("Linetype").toString(), QStringLiteral("Continuous"));
  EXPECT_FALSE(setting("LineWeight").toString().isEmpty());
  EXPECT_FALSE(setting("Transparent").toString().isEmpty());
  // The transparency is saved under "Transparent"; the longer key must not appear beside it.
  EXPECT_FALSE(settings().contains(QStringLiteral("kvnDbPLVM/pline/Transparency")));

  // A colour text that does not read keeps the colour by layer.
  setSetting("Color", "no colour at all");
  // The first polyline is still in the drawing, so the one drawn here is found at index 1.
  ASSERT_TRUE(script({"pline", "0,0,0", "5,0,0", "Finish"}));
  EXPECT_TRUE(open(polylines().at(1))->color().isByLayer());
}

TEST_F(PolylineCommandTest, AMacroParameterTextIsReadFromTheParamPrompt)
{
  m_console->clearHistory();
  // The quoted text belongs to the command line and is taken by the Param prompt, so it must not
  // be mistaken for the first point. "a=b=c" holds a second equals sign, which must not upset the
  // reading either.
  ASSERT_TRUE(script({"pline \"mode=line;a=b=c\"", "0,0,0", "5,0,0", "Finish"}));
  EXPECT_TRUE(history().contains(QStringLiteral("Param:")));
  EXPECT_EQ(polylines().size(), 1u) << "the points after the parameter text draw as usual";
}

TEST_F(PolylineCommandTest, ContinueAPolylineWithItsAttributes)
{
  const OdDbObjectId id = addPolyline({OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
  selectAt(id);
  type("<Line>Next", QStringLiteral("10,10,0"));
  type("<Line>Next", QStringLiteral("Finish"));
  run("pline_cont");
  // Still one polyline, and it is opened by its old id below: the command adds to the picked
  // object and makes no copy.
  ASSERT_EQ(polylines().size(), 1u);
  OdDbPolylinePtr p = open(id);
  EXPECT_EQ(p->numVerts(), 3u);
  EXPECT_EQ(p->color().colorIndex(), 1) << "its own attributes";
  EXPECT_DOUBLE_EQ(p->thickness(), 0.75);
  p.release();
  EXPECT_DOUBLE_EQ(setting("Thickness").toDouble(), 0.75) << "taken over and saved";
  OdCmColor saved;
  // The saved text has to be readable by the function that reads it when a command starts, so it
  // is checked by reading it back and not by its spelling.
  ASSERT_TRUE(PL::readColor(db(), OdString::fromQString(setting("Color").toString()), saved));
  EXPECT_EQ(saved.colorIndex(), 1);
}

TEST_F(PolylineCommandTest, ContinueEndsAtExitOrEscWhenAskedForThePolyline)
{
  const OdDbObjectId id = addPolyline({OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
  type("Select polyline entity", QStringLiteral("Exit"));
  run("pline_cont");
  // No steps are queued, so the selection prompt gets no answer and the command is cancelled
  // there.
  run("pline_cont");  // Esc at the selection
  EXPECT_EQ(polylines().size(), 1u);
  EXPECT_EQ(open(id)->numVerts(), 2u);
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty());
}

// The picked polyline grows from 3 to 4 vertices, and three DelLast bring it down to 1. The fourth
// removes it, and the command asks for a first point as for a new one. Esc then leaves only a lone
// vertex at (30,30), which is not kept, and the picked polyline must come back with its own
// vertices and colour.
TEST_F(PolylineCommandTest, ContinueDelLastPastItsVerticesAndEscPutsItBack)
{
  const std::vector<OdGePoint3d> original = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 5, 0)};
  const OdDbObjectId id = addPolyline(original);
  selectAt(id);
  type("<Line>Next", QStringLiteral("20,5,0"));
  for (int i = 0; i < 3; ++i)
    type("<Line>Next", QStringLiteral("DelLast"));
  type("<Line>Next", QStringLiteral("DelLast"));
  type("First Point of the polygon", QStringLiteral("30,30,0"));
  run("pline_cont");  // Esc at the next prompt
  const std::vector<OdDbObjectId> ids = polylines();
  ASSERT_EQ(ids.size(), 1u);
  OdDbPolylinePtr p = open(ids[0]);
  EXPECT_EQ(points(p), original) << "the picked polyline's contents are back";
  EXPECT_EQ(p->color().colorIndex(), 1);
}

// Finish settles the continued polyline. Exit from the next one may therefore drop only the vertex
// at (50,50), and must not bring back the two-vertex contents from before the command.
TEST_F(PolylineCommandTest, ContinueInMultiInsertThenExitLeavesTheFinishedPolylineAsFinished)
{
  setSetting("InsertMode", 1);
  const OdDbObjectId id = addPolyline({OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
  selectAt(id);
  type("<Line>Next", QStringLiteral("10,10,0"));
  type("<Line>Next", QStringLiteral("Finish"));
  type("First Point of the polygon", QStringLiteral("50,50,0"));
  type("<Line>Next", QStringLiteral("Exit"));
  run("pline_cont");
  const std::vector<OdDbObjectId> ids = polylines();
  ASSERT_EQ(ids.size(), 1u) << "no copy of the continued polyline, and the new one is gone";
  EXPECT_EQ(ids[0], id);
  EXPECT_EQ(open(id)->numVerts(), 3u) << "continued and finished";
}

TEST_F(PolylineCommandTest, ThePanelFollowsTheVertexCount)
{
  struct Expect
  {
    const char* item;
    const char* enabled;
  };
  // Compares the enabled state of chosen items. A missing item ends this call only, since the
  // ASSERT returns from the lambda and not from the test.
  auto check = [this](std::vector<Expect> expects, const char* what) {
    const QMap<QString, QDomElement> items = panel();
    for (const Expect& e : expects)
    {
      ASSERT_TRUE(items.contains(QString::fromLatin1(e.item))) << e.item << " " << what;
      EXPECT_EQ(items[QString::fromLatin1(e.item)].attribute(QStringLiteral("Enabled")), QString::fromLatin1(e.enabled))
          << e.item << " " << what;
    }
  };
  // With two decimals 0.001 would be shown as 0.00, so this pair of values shows whether the panel
  // writes its numbers with the drawing's precision or its own.
  db()->setLUPREC(2);
  setSetting("Thickness", "0.001");
  // The steps capture by reference, which holds because run() plays them all before the test's
  // locals go away.
  at("First Point of the polygon", [&]() {
    check({{"TraitsOptions/EntityStyleToolbar/Color", "false"},
           {"PLEditOptions/PLEditToolbar/SingleInsert", "true"},
           {"PLEditOptions/PLEditToolbar/Exit", "true"},
           {"PLEditOptions/PLEditToolbar/Undo", "false"},
           {"PLEditOptions/PLEditToolbar/Close", "false"},
           {"PLEditOptions/PLEditToolbar/Reverse", "false"},
           {"PLEditOptions/PLEditToolbar/Finish", "false"},
           {"PLOptions/PLOptionsToolbar/LineActivity", "false"},
           {"PLOptions/PLOptionsToolbar/ArcTan2SegActivity", "false"}},
          "no polyline");
    const QMap<QString, QDomElement> items = panel();
    EXPECT_FALSE(items.contains(QStringLiteral("PLSnap"))) << "the pline mask has no snap group";
    EXPECT_EQ(items[QStringLiteral("PLGlobal/Thickness")].attribute(QStringLiteral("Value")), QStringLiteral("0.001"))
        << "eight decimals whatever the drawing's precision (2)";
    EXPECT_EQ(db()->getLUPREC(), 2);
    EXPECT_FALSE(db()->hasUndo()) << "writing the panel is no change of the drawing";
    EXPECT_EQ(items[QStringLiteral("PLCurrentEdge/StartWidth")].attribute(QStringLiteral("Min")), QStringLiteral("-1e+06"));
    m_console->handOverText(QStringLiteral("0,0,0"));
  });
  type("<Line>Next", QStringLiteral("10,0,0"));
  // Queued with vertices(2) because the prompt text does not change: right after a point is handed
  // over the old "<Line>Next" still waits, and the panel would be read one vertex too early.
  at("<Line>Next", [&]() {
    check({{"TraitsOptions/EntityStyleToolbar/Color", "true"},
           {"PLEditOptions/PLEditToolbar/Close", "false"},
           {"PLEditOptions/PLEditToolbar/Reverse", "true"},
           {"PLOptions/PLOptionsToolbar/ArcTanActivity", "true"},
           {"PLOptions/PLOptionsToolbar/Arc23Activity", "true"}},
          "two vertices");
    m_console->handOverText(QStringLiteral("10,10,0"));
  }, vertices(2));
  at("<Line>Next", [&]() {
    check({{"PLEditOptions/PLEditToolbar/Close", "true"}, {"PLEditOptions/PLEditToolbar/Undo", "true"}},
          "three vertices");
    OdPropSource::Action_t action = 0;
    // The edit changes the insert mode, and the button then appears under the name MultiInsert.
    // The second edit changes it back; in multi-insert mode the command would ask for another
    // polyline after Close instead of ending.
    EXPECT_TRUE(edit("PLEditOptions/PLEditToolbar/SingleInsert", QStringLiteral("true"), &action));
    EXPECT_EQ(action, 12);
    EXPECT_TRUE(panel().contains(QStringLiteral("PLEditOptions/PLEditToolbar/MultiInsert")));
    EXPECT_TRUE(edit("PLEditOptions/PLEditToolbar/MultiInsert", QStringLiteral("true"), &action));
    EXPECT_FALSE(edit("No/Such/Thing", QStringLiteral("1")));
    edit("PLEditOptions/PLEditToolbar/Close", QStringLiteral("true"));
  }, vertices(3));
  run("pline");
  ASSERT_EQ(polylines().size(), 1u);
  EXPECT_TRUE(open(polylines()[0])->isClosed()) << "the posted Close reached the prompt";
}

// The console shows the panel again after each vertex, so its buttons follow
// points typed as well as clicked.
TEST_F(PolylineCommandTest, ThePanelIsShownAgainAfterEachTypedPoint)
{
  QTemporaryDir dir;
  const QString journal = dir.filePath(QStringLiteral("calls.jsonl"));
  {
    // The inner block ends the journaling before the file is opened for reading below.
    const kvnCallJournal::ScopedFile journaling(journal);
    ASSERT_TRUE(script({"pline", "0,0,0", "5,0,0", "5,5,0", "Finish"}));
  }
  QFile file(journal);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const int refreshes = file.readAll().count("\"call\":\"refreshToolPanels\"");
  // A lower limit, because the panel may also be shown again for other reasons than a typed point.
  EXPECT_GE(refreshes, 3) << "after each of the three points";
}

TEST_F(PolylineCommandTest, PanelEditsReachTheToolAndTheDrawingKeepsItsPrecision)
{
  db()->setLUPREC(2);
  type("First Point of the polygon", QStringLiteral("0,0,0"));
  at("<Line>Next", [&]() {
    // The returned value does not say whether the text was taken. These three edits all return
    // false, yet 2.5 and 1.25 reach the polyline and "not a length" does not; further down "no
    // weight" returns true and is refused. Only the polyline at the end tells.
    EXPECT_FALSE(edit("PLCurrentEdge/StartWidth", QStringLiteral("2.5")));
    EXPECT_FALSE(edit("PLCurrentEdge/EndWidth", QStringLiteral("not a length")));
    EXPECT_FALSE(edit("PLGlobal/Thickness", QStringLiteral("1.25")));
    EXPECT_TRUE(edit("TraitsOptions/EntityStyleToolbar/LineType", QStringLiteral("ByBlock")));
    EXPECT_TRUE(edit("TraitsOptions/EntityStyleToolbar/LineWeight", QStringLiteral("no weight")));
    panel();
    EXPECT_EQ(db()->getLUPREC(), 2) << "writing the panel leaves the drawing's precision";
    m_console->handOverText(QStringLiteral("10,0,0"));
  });
  // Undo takes the polyline from two vertices back to one, and the next step waits for exactly
  // that count. The widths set earlier must survive it, since they are checked on the segment
  // drawn afterwards.
  at("<Line>Next", [&]() { edit("PLEditOptions/PLEditToolbar/Undo", QStringLiteral("true")); }, vertices(2));
  at("<Line>Next", [&]() { m_console->handOverText(QStringLiteral("20,0,0")); }, vertices(1));
  type("<Line>Next", QStringLiteral("Finish"));
  run("pline");
  OdDbPolylinePtr p = open(polylines().at(0));
  double start = 0, end = 0;
  p->getWidthsAt(0, start, end);
  EXPECT_DOUBLE_EQ(start, 2.5);
  EXPECT_EQ(end, 0.0) << "a text that is no length is refused";
  EXPECT_DOUBLE_EQ(p->thickness(), 1.25) << "the thickness reaches the polyline being drawn";
  EXPECT_EQ(p->linetype(), OdString(OD_T("ByBlock")));
  EXPECT_EQ(p->lineWeight(), OdDb::kLnWtByLayer) << "a weight that does not read is refused";
  EXPECT_EQ(db()->getLUPREC(), 2);
}

// The angle prompt waits for a number and not a point, so the button has to end that kind of
// prompt too. In both rounds the polyline has a single vertex when Exit comes, so nothing may be
// left.
TEST_F(PolylineCommandTest, ExitFromThePanelEndsTheCommandAtAPointAndAtTheAnglePrompt)
{
  for (bool atAngle : {false, true})
  {
    type("First Point of the polygon", QStringLiteral("0,0,0"));
    if (atAngle)
    {
      type("<Line>Next", QStringLiteral("Arc_C_ang"));
      type("<Zid C-A> Center point of arc", QStringLiteral("5,0,0"));
      type("<Zid C-A> Point on plane", QStringLiteral("5,5,0"));
      at("<Zid C-A> Angle of arc", [&]() { edit("PLEditOptions/PLEditToolbar/Exit", QStringLiteral("true")); });
    }
    else
      at("<Line>Next", [&]() { edit("PLEditOptions/PLEditToolbar/Exit", QStringLiteral("true")); });
    // Does the work of run() by hand, so that each check can name the round it failed in.
    drive();
    m_console->runScript({QStringLiteral("pline")});
    EXPECT_TRUE(m_steps.empty()) << atAngle;
    m_steps.clear();
    EXPECT_TRUE(m_console->isIdle()) << atAngle;
    EXPECT_TRUE(polylines().empty()) << "the unfinished polyline is discarded " << atAngle;
  }
}

TEST_F(PolylineCommandTest, AnErrorInTheLoopIsShownAndThePromptComesBack)
{
  // Refuses a change to the polyline while it is armed. The test reads armed to learn that the
  // refusal has taken place, and removes the reactor itself at the end.
  OdDbRefusingReactor refusing;
  OdDbObjectId id;
  type("First Point of the polygon", QStringLiteral("0,0,0"));
  at("<Line>Next", [&]() {
    id = polylines().at(0);
    // Attached inside the step because the polyline exists only after the first point has been
    // taken.
    open(id)->addReactor(&refusing);
    m_console->handOverText(QStringLiteral("5,0,0"));
  });
  // Waits until the refusal has happened, since the prompt text is the same before and after it.
  // The same point is then given again and must be accepted.
  at("<Line>Next", [&]() {
    EXPECT_EQ(open(id)->numVerts(), 1u) << "the refused vertex is not there";
    m_console->handOverText(QStringLiteral("5,0,0"));
  }, [&]() { return !refusing.armed; });
  type("<Line>Next", QStringLiteral("Finish"));
  m_console->clearHistory();
  run("pline");
  open(id)->removeReactor(&refusing);
  EXPECT_EQ(open(id)->numVerts(), 2u);
  // One prompt for the refused point, one after the error and one after the accepted point.
  EXPECT_EQ(m_console->history().filter(QStringLiteral("<Line>Next")).size(), 3) << history().toStdString();
  EXPECT_TRUE(history().contains(OdError(eNotApplicable).description().toQString())) << history().toStdString();
}

TEST_F(PolylineCommandTest, TheWrapperProjectsBulgesClosesReversesAndUndoesEachChange)
{
  // (1,2,2) and (4,2,2) lie in the plane through the origin with this normal, since -2 + 2 = 0.
  // Moving them along the normal, by 3 and by -1, must therefore bring back exactly these points.
  const OdGeVector3d tilted = OdGeVector3d(0, -1, 1).normal();
  PL::kvnPolyLineViewModel vm(db(), nullptr, OdGePlane(OdGePoint3d::kOrigin, tilted), PL::kPlineCommandOptions,
                              OD_T("pline"));
  PL::kvnPolylineWrapper& w = vm.polylineWrapper();
  EXPECT_EQ(vm.availableKeyword(9), OdString()) << "DelLast needs a polyline";
  EXPECT_EQ(vm.availableKeyword(1), OdString(OD_T("Start")));
  ASSERT_TRUE(w.start(OdGePoint3d(1, 2, 2) + tilted * 3.0));
  EXPECT_LT(w.lastPoint().distanceTo(OdGePoint3d(1, 2, 2)), 1e-9) << "projected onto the drawing plane";
  // The cross product vanishes for parallel vectors of either sense, so this fixes the plane and
  // not the side its normal points to.
  EXPECT_LT(w.polyline()->normal().crossProduct(tilted).length(), 1e-12);
  EXPECT_EQ(vm.availableKeyword(6), OdString()) << "ArcTng needs two vertices";
  // Counts above the minimum do not withdraw a keyword here, unlike the list shown to the user:
  // Start stays available with a vertex present, and selecting it then runs Line.
  EXPECT_EQ(vm.availableKeyword(1), OdString(OD_T("Start"))) << "only the lowest count decides";
  EXPECT_EQ(vm.availableKeyword(9), OdString(OD_T("DelLast")));
  EXPECT_TRUE(w.addLineVertex(OdGePoint3d(4, 2, 2) - tilted));
  EXPECT_LT(w.lastPoint().distanceTo(OdGePoint3d(4, 2, 2)), 1e-9);
  EXPECT_EQ(vm.availableKeyword(6), OdString(OD_T("ArcTng")));
  EXPECT_TRUE(vm.selectModeByKeyword(OD_T("Start")));
  EXPECT_EQ(vm.activityManager().activity()->kind(), PL::LineActivity) << "Start with vertices runs Line";
  EXPECT_FALSE(vm.selectModeByKeyword(OD_T("Close")));

  // Each rubber-band record gets its preview manager inside the help-line tracker.
  OdEdPointTrackerPtr tracker;
  // The tracker is kept in the outer variable because the lambda returns a raw pointer obtained
  // from it; a local tracker would be gone before the caller looked at its manager.
  auto managerOf = [&vm, &tracker]() -> HL::IkvnHLLinearDrawableManager* {
    tracker = vm.createTracker();
    auto* base = dynamic_cast<HL::kvnHLLinearPointTrackerBase*>(tracker.get());
    return base ? base->manager() : nullptr;
  };
  CActivityManager& manager = vm.activityManager();
  manager.setRubber(new CActivityManager::CLineRubber(OdGePoint3d()));
  EXPECT_NE(dynamic_cast<PL::kvnLineDrawableManager*>(managerOf()), nullptr);
  manager.setRubber(new CActivityManager::CArcRubber(OdGePoint3d(), OdGePoint3d(1, 1, 0), true));
  EXPECT_NE(dynamic_cast<PL::kvnArcDrawableManager*>(managerOf()), nullptr);
  manager.setRubber(new CActivityManager::CArcTanRubber(OdGePoint3d(), OdGeVector3d::kXAxis));
  EXPECT_NE(dynamic_cast<PL::kvnArcTanDrawableManager*>(managerOf()), nullptr);
  manager.setRubber(new CActivityManager::CArcTanToSegmentRubber(OdGePoint3d(), OdGePoint3d(1, 1, 0)));
  EXPECT_NE(dynamic_cast<PL::kvnArcTanToSegmentDrawableManager*>(managerOf()), nullptr);
  tracker.release();
  manager.setRubber(new CActivityManager::COffRubber());
  EXPECT_TRUE(vm.createTracker().isNull()) << "rubber band off";
  // The record says kind 1, a line, but is only the base class. The kind alone must not be trusted
  // for a cast, so no tracker may come out of it.
  manager.setRubber(new CActivityManager::IRubberType(1));
  EXPECT_TRUE(vm.createTracker().isNull()) << "a record whose class is not its kind's";
  w.removeLastVertices(2);
  EXPECT_FALSE(w.hasPolyline());

  // The bulge rule in a plane with the usual axes, both turning senses.
  PL::kvnPolyLineViewModel flat(db(), nullptr, OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis),
                                PL::kPlineCommandOptions, OD_T("pline"));
  PL::kvnPolylineWrapper& f = flat.polylineWrapper();
  // Before start() there is no polyline to add to, and both calls must report false instead of
  // creating one.
  EXPECT_FALSE(f.addArcThrough(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0))) << "no polyline";
  EXPECT_FALSE(f.addLineVertex(OdGePoint3d(1, 1, 0)));
  ASSERT_TRUE(f.start(OdGePoint3d(0, 0, 0)));
  // The bulge is the arc's height over half its chord: 0.41421356 / 1, which is tan(pi/8), a
  // quarter circle. Running towards +X with the arc below the chord turns counterclockwise, so it
  // is positive; the next arc lies above its chord and is negative.
  ASSERT_TRUE(f.addArcThrough(OdGePoint3d(0, 0, 0), OdGePoint3d(1, -0.41421356, 0), OdGePoint3d(2, 0, 0)));
  EXPECT_NEAR(f.polyline()->getBulgeAt(0), 0.41421356, 1e-7);
  ASSERT_TRUE(f.addArcThrough(OdGePoint3d(2, 0, 0), OdGePoint3d(3, 0.41421356, 0), OdGePoint3d(4, 0, 0)));
  EXPECT_NEAR(f.polyline()->getBulgeAt(1), -0.41421356, 1e-7);
  ASSERT_TRUE(f.addArcThrough(OdGePoint3d(4, 0, 0), OdGePoint3d(5, 0, 0), OdGePoint3d(6, 0, 0)));
  EXPECT_EQ(f.numVerts(), 4);
  EXPECT_EQ(f.polyline()->getBulgeAt(2), 0.0) << "collinear: a straight vertex";
  EXPECT_NEAR(f.endTangent().normal().x, 1.0, 1e-9);

  // Reverse keeps the arcs; a sweep of 2 pi or less than 0 ends where it starts.
  f.reverse();
  EXPECT_EQ(f.lastPoint(), OdGePoint3d(0, 0, 0));
  EXPECT_NEAR(f.polyline()->getBulgeAt(0), 0.0, 1e-12);
  EXPECT_NEAR(f.polyline()->getBulgeAt(1), 0.41421356, 1e-7);
  EXPECT_NEAR(f.polyline()->getBulgeAt(2), -0.41421356, 1e-7);
  EXPECT_EQ(f.polyline()->getBulgeAt(3), 0.0);
  // 7.0 is more than a full turn and -1.0 is negative. Each is treated like 2 pi: one vertex is
  // added, and it lies on the start point, so the next round begins from (0,0) again.
  for (double sweep : {2 * kPi, 7.0, -1.0})
  {
    const int before = f.numVerts();
    ASSERT_TRUE(f.addArcByAngle(OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0), sweep)) << sweep;
    EXPECT_EQ(f.numVerts(), before + 1);
    EXPECT_LT(f.lastPoint().distanceTo(OdGePoint3d(0, 0, 0)), 1e-9) << sweep;
  }
  // From (0,0) around (0,1), a quarter turn towards (1,1) ends exactly there.
  ASSERT_TRUE(f.addArcByAngle(OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0), kPi / 2));
  EXPECT_LT(f.lastPoint().distanceTo(OdGePoint3d(1, 1, 0)), 1e-9) << "a quarter towards the direction point";
  // A bulge is stored at the vertex where its segment starts, the last but one here, and a sweep
  // of pi/2 gives tan(pi/8).
  EXPECT_NEAR(std::fabs(f.polyline()->getBulgeAt(unsigned(f.numVerts() - 2))), std::tan(kPi / 8), 1e-9);
  // The last vertex is now (1,1), so this centre leaves a radius of 0. The call must add neither a
  // vertex nor an undo step, as the third undo below shows.
  EXPECT_FALSE(f.addArcByAngle(OdGePoint3d(1, 1, 0), OdGePoint3d(2, 1, 0), 1.0)) << "a centre on the last vertex";

  // Set before closing, because closePolyline() gives the current widths to the segment that
  // returns to the first vertex.
  flat.setStartWidth(0.3);
  flat.setEndWidth(0.6);
  ASSERT_TRUE(f.closePolyline());
  double start = 0, end = 0;
  f.polyline()->getWidthsAt(unsigned(f.numVerts() - 1), start, end);
  EXPECT_DOUBLE_EQ(start, 0.3);
  EXPECT_DOUBLE_EQ(end, 0.6);
  EXPECT_TRUE(f.polyline()->isClosed());

  // Each change is one undo: the close, then the thickness set through the view model.
  flat.setThickness(4.0);
  EXPECT_DOUBLE_EQ(f.thickness(), 4.0);
  // The id is taken while the wrapper still holds the polyline; after detach() it is the only way
  // back to it.
  const OdDbObjectId id = f.polyline()->objectId();
  const unsigned count = f.polyline()->numVerts();
  f.detach();
  // Undo goes backwards: first the thickness, then the close, then the quarter arc. The two width
  // settings in between must leave no undo step of their own, or the counts would be off.
  db()->undo();
  EXPECT_EQ(open(id)->thickness(), 0.0);
  db()->undo();
  EXPECT_FALSE(open(id)->isClosed());
  db()->undo();
  EXPECT_EQ(open(id)->numVerts(), count - 1) << "the last arc";
}

} // namespace
