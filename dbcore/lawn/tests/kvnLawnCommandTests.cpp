/*
 * Runs the lawn commands on scripted answers and checks the drawing they leave behind. Scripts
 * wait in a queue with one entry per command run, and the console's hook takes the next entry when
 * a command asks for "lawn" to be run again, so a test queues its scripts in the order in which
 * the runs start. Results are read from model space, from the console's lists of commands run and
 * queued, and from the scripted source's output and errors. The pending continuation lives outside
 * the fixture, so it is reset both before and after a test.
 */
#include "kvnScriptedCommandFixture.h"

#include "kvnDbLawn.h"
#include "kvnDbPolyShape.h"
#include "kvnLawnCommands.h"
#include "kvnOcFaceItem.h"
#include "kvnLawnCommandSet.h"

#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdEdCommandStack.h"
#include "OdRxObjectImpl.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include <QCoreApplication>
#include <QStringList>

#include "ConfigurablePropBase.h"
#include "kvnEncodedPropertyNames.h"
#include "../../cadutils/tests/kvnIdArray.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace {

// A console that runs "lawn" and "Shape2d" now, with the next scripted
// answers, and records what was queued.
class CommandConsole : public kvnFakeConsole
{
public:
  // The name is recorded before the hook is called, so nested runs appear in the order in which
  // they started. With no hook set the command is recorded and nothing else happens.
  OdVariant runCommandNow(const QString& command, bool, OdRxObject*) override
  {
    ran << command;
    if (run)
      run(command);
    return OdVariant();
  }
  // A queued command is not run here. A test that needs the queued "lawnupdate" carried out calls
  // _lawnupdate_func itself.
  void queueCommand(const QString& command, bool, OdRxObject*, int) override { queued << command; }
  bool hasTextInput(OdEdCommandContext*) const override { return scriptMode; }
  void openDatabases(QList<OdDbDatabase*>& databases) const override { databases = open; }
  // Walks model space to its end and keeps overwriting the result, so the last live entity wins.
  // The id stays null when the object is no database or nothing live is left.
  OdDbObjectId newestEntity(OdRxObject* db) const override
  {
    OdDbDatabase* pDb = OdDbDatabase::cast(db).get();
    OdDbObjectId newest;
    if (!pDb)
      return newest;
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        newest = it->objectId();
    return newest;
  }

  void showToolPanel(OdRxObject*, OdPropSource* source, bool) override
  {
    // The source is listed before the hook sees it. The list holds plain pointers and owns
    // nothing, so an entry is of use only until the panel is removed.
    panels.push_back(source);
    if (onPanel)
      onPanel(source);
  }
  void removeToolPanel(OdRxObject*, OdPropSource* source) override
  {
    // Drops every entry for this source; one that was not listed changes nothing. That lets a test
    // check for an empty list once a command is over.
    panels.erase(std::remove(panels.begin(), panels.end(), source), panels.end());
  }

  std::function<void(const QString&)> run;
  std::function<void(OdPropSource*)> onPanel;
  std::vector<OdPropSource*> panels;
  QStringList ran;
  QStringList queued;
  QList<OdDbDatabase*> open;
  bool scriptMode = false;
};

class LawnCommandTest : public ScriptedCurvesTest
{
protected:
  void SetUp() override
  {
    ScriptedCurvesTest::SetUp();
    // A parent class has to be registered before the classes derived from it, so the base goes
    // first; TearDown unregisters in the opposite order.
    kvnDbPolyShapeBase::rxInit();
    kvnDbLawn::rxInit();
    kvnDbPolyShape::rxInit();
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    stampDrawing();
    kvnResetLawnCommandState();
    m_console.open.append(m_pDb.get());
    // Both the script and shape2d are looked up when the command runs, not here, so a test can set
    // them after SetUp. "Shape2d" without a function behind it is only recorded.
    m_console.run = [this](const QString& command) {
      if (command == QLatin1String("lawn"))
        _lawn_func(next());
      else if (command == QLatin1String("Shape2d") && shape2d)
        shape2d();
    };
    // The service is a member of this fixture, so TearDown has to unregister it before the fixture
    // is destroyed.
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    kvnResetLawnCommandState();
    kvnDbPolyShape::rxUninit();
    kvnDbLawn::rxUninit();
    kvnDbPolyShapeBase::rxUninit();
    ScriptedCurvesTest::TearDown();
  }
  // Each run of a command takes the next script.
  OdEdCommandContext* next()
  {
    std::vector<const OdChar*> script;
    // An exhausted queue yields an empty script, the same as a queued {}, so an unexpected extra
    // run gets no answers instead of failing here.
    if (!m_scripts.empty())
    {
      script = m_scripts.front();
      m_scripts.pop_front();
    }
    return scriptedContext(script);
  }
  // Queues all the scripts but starts only the first run. With {{"Shapes"}, {}} the first run
  // reads "Shapes" and the empty script waits for the run started through the console. Only
  // pointers to the answers are kept, so the strings must outlive the runs that read them.
  void lawn(std::initializer_list<std::vector<const OdChar*>> scripts)
  {
    for (const std::vector<const OdChar*>& s : scripts)
      m_scripts.push_back(s);
    _lawn_func(next());
  }
  // Looks in model space only, and derived classes count too because of isKindOf. Objects owned by
  // something else, or by nothing, are left to countInDrawing.
  template <class T>
  std::vector<OdDbObjectId> all()
  {
    std::vector<OdDbObjectId> found;
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased() && it->objectId().openObject()->isKindOf(T::desc()))
        found.push_back(it->objectId());
    return found;
  }
  // Every live object of the class in the drawing, whatever its owner.
  template <class T>
  int countInDrawing()
  {
    int count = 0;
    // The seed is the next handle to be given out, so the handles from 1 to seed - 1 cover each
    // object made so far. With a seed of 80 the last one tried is 79. Handles that name nothing
    // are skipped by isValid.
    const OdUInt64 seed = m_pDb->handseed();
    for (OdUInt64 h = 1; h < seed; ++h)
    {
      const OdDbObjectId id = m_pDb->getOdDbObjectId(OdDbHandle(h));
      if (id.isValid() && !id.isErased() && id.openObject()->isKindOf(T::desc()))
        ++count;
    }
    return count;
  }
  // The lower left corner is at the origin, so the area is simply w times h. Colour 3 is there for
  // the test that checks whether the lawn takes over the look of its contour.
  OdDbObjectId addRectangle(double w, double h)
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->addVertexAt(0, OdGePoint2d(0, 0));
    p->addVertexAt(1, OdGePoint2d(w, 0));
    p->addVertexAt(2, OdGePoint2d(w, h));
    p->addVertexAt(3, OdGePoint2d(0, h));
    p->setClosed(true);
    p->setColorIndex(3);
    return addToModelSpace(p);
  }

  CommandConsole m_console;
  std::deque<std::vector<const OdChar*>> m_scripts;
  std::function<void()> shape2d;
};

TEST_F(LawnCommandTest, DrawnContourMakesALawnAndTheContourGoes)
{
  // The empty answer at the end finishes the contour after its four points.
  lawn({{OD_T("0,0"), OD_T("10,0"), OD_T("10,8"), OD_T("0,8"), OD_T("")}});
  const std::vector<OdDbObjectId> lawns = all<kvnDbLawn>();
  ASSERT_EQ(lawns.size(), 1u);
  // One lawn in model space and one in the whole drawing: no second lawn is left behind elsewhere.
  EXPECT_EQ(countInDrawing<kvnDbLawn>(), 1);
  kvnDbLawnPtr made = kvnDbLawn::cast(lawns[0].openObject());
  EXPECT_TRUE(made->hasResult()) << made->lastReport().toQString().toStdString();
  EXPECT_GT(made->getLawnArea(), 0.0);
  EXPECT_GT(made->getCountRolls(), 0);
  EXPECT_TRUE(all<kvnDbXSpline>().empty());
}

TEST_F(LawnCommandTest, TheToolPanelShowsThePagesOfTheLawnTheCommandMakes)
{
  // The user sets the roll width on the Lawn page while the contour is asked for.
  QStringList pages;
  // Called from inside lawn() below, while the command is still running, so the local list can be
  // captured by reference.
  m_console.onPanel = [&pages](OdPropSource* source) {
    auto* page = dynamic_cast<ConfigurablePropBase*>(source);
    if (!page)
      return;
    pages << page->getDisplayName().toQString();
    if (page->getPageIndex() != 10)
      return;
    OdString xml;
    EXPECT_TRUE(page->getPropertyValuesXml(xml));
    setCurrentPropertySourceName(OD_T("LAWN"));
    const OdString width = encodePropertyName(OdString("Width"), L'0');
    // Checked first, so that a wrong encoded name shows up here and not only as a value that could
    // not be set.
    EXPECT_TRUE(xml.toQString().contains(width.toQString()));
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(page->setPropertyValue(OdString(OD_T("Entity/")) + width, OD_T("1.5"), action));
  };
  lawn({{OD_T("0,0"), OD_T("10,0"), OD_T("10,8"), OD_T("0,8"), OD_T("")}});
  EXPECT_TRUE(pages.contains(QStringLiteral("Lawn")) && pages.contains(QStringLiteral("Hatch")) &&
              pages.contains(QStringLiteral("Report")))
    << pages.join(QLatin1Char(',')).toStdString();
  const std::vector<OdDbObjectId> lawns = all<kvnDbLawn>();
  ASSERT_EQ(lawns.size(), 1u);
  // The width typed on the page has to reach the finished lawn, although it was set before the
  // contour was complete.
  EXPECT_DOUBLE_EQ(kvnDbLawn::cast(lawns[0].openObject())->getWidth(), 1.5);
  // Every page the command showed is gone with it.
  EXPECT_TRUE(m_console.panels.empty());
}

TEST_F(LawnCommandTest, OpenDrawnContourMakesNoLawn)
{
  // Two points: not a contour a lawn can use.
  lawn({{OD_T("0,0"), OD_T("10,0"), OD_T("")}});
  EXPECT_TRUE(all<kvnDbLawn>().empty());
  EXPECT_EQ(countInDrawing<kvnDbLawn>(), 0) << "no lawn without an owner either";
  EXPECT_FALSE(kvnLawnContinuationPending());
  // Said, unlike a cancel.
  const std::vector<OdString>& said = m_pSource->output();
  EXPECT_NE(std::find(said.begin(), said.end(), OdString(OD_T("A closed outline needs at least three points."))),
            said.end());
}

TEST_F(LawnCommandTest, PickedContourRunsLawnASecondTimeAndTakesItsLook)
{
  const OdDbObjectId contour = addRectangle(6.0, 4.0);
  m_scripts.push_back({OD_T("Select")});
  m_scripts.push_back({});
  // next() takes the "Select" script and then the pick is appended; the empty script stays in the
  // queue for the second run.
  _lawn_func([this, contour]() {
    OdEdCommandContext* ctx = next();
    m_pSource->appendSelect(kvnIdArray({contour}));
    return ctx;
  }());
  // The first run is called directly and is not recorded, so "lawn" in this list can only be the
  // second run.
  EXPECT_TRUE(m_console.ran.contains(QStringLiteral("lawn")));
  const std::vector<OdDbObjectId> lawns = all<kvnDbLawn>();
  ASSERT_EQ(lawns.size(), 1u);
  kvnDbLawnPtr made = kvnDbLawn::cast(lawns[0].openObject());
  EXPECT_EQ(made->colorIndex(), 3);
  // 6 by 4 gives 24, the whole rectangle.
  EXPECT_NEAR(made->getLawnArea(), 24.0, 1e-6);
  EXPECT_TRUE(contour.isErased());
  EXPECT_FALSE(kvnLawnContinuationPending());
}

TEST_F(LawnCommandTest, APickedContourWhoseLayoutFailsStaysAndNoLawnIsMade)
{
  // setClosed is not called, so the three points form an open line.
  OdDbPolylinePtr open = OdDbPolyline::createObject();
  open->addVertexAt(0, OdGePoint2d(0, 0));
  open->addVertexAt(1, OdGePoint2d(5, 0));
  open->addVertexAt(2, OdGePoint2d(5, 5));
  const OdDbObjectId contour = addToModelSpace(open);
  // The new polyline stays open for writing as long as this pointer holds it. It is released so
  // that the command can open the contour itself.
  open.release();
  m_scripts.push_back({OD_T("Select")});
  m_scripts.push_back({});
  OdEdCommandContext* ctx = next();
  m_pSource->appendSelect(kvnIdArray({contour}));
  _lawn_func(ctx);
  EXPECT_TRUE(all<kvnDbLawn>().empty());
  EXPECT_FALSE(contour.isErased());
  EXPECT_FALSE(kvnLawnContinuationPending());
}

TEST_F(LawnCommandTest, PickedAreaShapeGivesItsHatchToTheLawn)
{
  kvnDbPolyShapePtr shape = kvnDbPolyShape::createObject();
  const OdDbObjectId shapeId = addToModelSpace(shape);
  OdDbPolylinePtr a = OdDbPolyline::createObject();
  a->addVertexAt(0, OdGePoint2d(0, 0));
  a->addVertexAt(1, OdGePoint2d(5, 0));
  a->addVertexAt(2, OdGePoint2d(5, 5));
  a->addVertexAt(3, OdGePoint2d(0, 5));
  a->setClosed(true);
  OdDbPolylinePtr b = OdDbPolyline::createObject();
  b->addVertexAt(0, OdGePoint2d(5, 0));
  b->addVertexAt(1, OdGePoint2d(8, 0));
  b->addVertexAt(2, OdGePoint2d(8, 5));
  b->addVertexAt(3, OdGePoint2d(5, 5));
  b->setClosed(true);
  // The outlines touch along x = 5 and cover 5 by 5 = 25 and 3 by 5 = 15. The faces are read only
  // after updateResults has computed them.
  shape->setArguments(OdDbEntityPtr(a.get()), OdDbEntityPtr(b.get()), kvnDbPolyShape::kFuse);
  shape->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"), 0.5, 2.0, 1.0);
  shape->updateResults();
  // Measured before the command runs, because the shape is erased by it and could not be asked
  // afterwards.
  const double lastFaceArea = ocShapeArea(static_cast<const kvnDbPolyShape*>(shape.get())->resultFaces().back());
  shape.release();
  m_scripts.push_back({OD_T("Select")});
  m_scripts.push_back({});
  OdEdCommandContext* ctx = next();
  m_pSource->appendSelect(kvnIdArray({shapeId}));
  _lawn_func(ctx);
  const std::vector<OdDbObjectId> lawns = all<kvnDbLawn>();
  ASSERT_EQ(lawns.size(), 1u);
  kvnDbLawnPtr made = kvnDbLawn::cast(lawns[0].openObject());
  EXPECT_EQ(made->patternName(), OdString(OD_T("ANSI31")));
  EXPECT_TRUE(made->hasResult()) << made->lastReport().toQString().toStdString();
  // Only the shape's last face is laid out.
  EXPECT_NEAR(made->getLawnArea(), lastFaceArea, 1e-6);
  EXPECT_TRUE(shapeId.isErased());
}

TEST_F(LawnCommandTest, ShapesRunsTheRectangleCommandAndThenLawn)
{
  // The rectangle command adds a closed rectangle.
  shape2d = [this]() { addRectangle(7.0, 3.0); };
  lawn({{OD_T("Shapes")}, {}});
  // The first run has returned with the continuation pending and no lawn made. The lawn appears
  // only once the events below are processed.
  EXPECT_TRUE(kvnLawnContinuationPending());
  EXPECT_TRUE(all<kvnDbLawn>().empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(m_console.ran, QStringList({QStringLiteral("Shape2d"), QStringLiteral("lawn")}));
  const std::vector<OdDbObjectId> lawns = all<kvnDbLawn>();
  ASSERT_EQ(lawns.size(), 1u);
  // The second run was given no pick, so 7 by 3 = 21 shows that it used the rectangle just added.
  EXPECT_NEAR(kvnDbLawn::cast(lawns[0].openObject())->getLawnArea(), 21.0, 1e-6);
  EXPECT_FALSE(kvnLawnContinuationPending());
}

TEST_F(LawnCommandTest, CancelledRectangleLeavesNoStaleContinuation)
{
  // Esc in the rectangle command: the macro stops, "lawn" never comes back.
  shape2d = [this]() { kvnLawnShapeCommandEnded(true); };
  lawn({{OD_T("Shapes")}});
  QCoreApplication::processEvents();
  EXPECT_FALSE(kvnLawnContinuationPending());
  // The exact list matters: a "lawn" after "Shape2d" would mean that the cancelled macro had been
  // resumed.
  EXPECT_EQ(m_console.ran, QStringList({QStringLiteral("Shape2d")}));
  // A much later lawn asks for its contour and does not take the newest entity.
  const OdDbObjectId later = addRectangle(4.0, 4.0);
  // A lone empty answer gives no points. The rectangle would be consumed only if this run were
  // taken for a continuation.
  lawn({{OD_T("")}});
  EXPECT_FALSE(later.isErased());
  EXPECT_TRUE(all<kvnDbLawn>().empty());
}

TEST_F(LawnCommandTest, ContinuationThatNobodyResumedIsStale)
{
  // The rectangle macro was aborted without a word: the next "lawn" typed by
  // the user is a first run.
  shape2d = nullptr;
  // Without the hook "Shape2d" is recorded but does nothing and reports no end, which leaves the
  // continuation pending.
  m_console.run = nullptr;
  lawn({{OD_T("Shapes")}});
  ASSERT_TRUE(kvnLawnContinuationPending());
  const OdDbObjectId later = addRectangle(4.0, 4.0);
  lawn({{OD_T("")}});
  EXPECT_FALSE(later.isErased());
  EXPECT_TRUE(all<kvnDbLawn>().empty());
  EXPECT_FALSE(kvnLawnContinuationPending());
}

TEST_F(LawnCommandTest, NoInputMakesNothing)
{
  lawn({{OD_T("")}});
  EXPECT_TRUE(all<kvnDbLawn>().empty());
  EXPECT_TRUE(all<kvnDbXSpline>().empty());
  EXPECT_EQ(countInDrawing<kvnDbLawn>(), 0) << "no lawn without an owner either";
}

TEST_F(LawnCommandTest, LawnUpdateLaysOutTheNamedLawnOnly)
{
  lawn({{OD_T("0,0"), OD_T("6,0"), OD_T("6,6"), OD_T("0,6"), OD_T("")}});
  const std::vector<OdDbObjectId> lawns = all<kvnDbLawn>();
  ASSERT_EQ(lawns.size(), 1u);
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(lawns[0]);
  ASSERT_FALSE(reference.isEmpty());
  {
    // The block closes the lawn before the command has to open it. The new width does not change
    // the roll count until a layout runs.
    kvnDbLawnPtr l = kvnDbLawn::cast(lawns[0].openObject(OdDb::kForWrite));
    l->setWidth(1.0);
  }
  const OdDbObjectId other = addRectangle(1.0, 1.0);
  struct Case
  {
    const char* name;
    QString argument;
    bool scriptMode;
    // Only the sign is used: -1 means that the count must stay as it was, 0 that it must grow.
    int expectedRolls;
    QString said;  // the error said, if any
  };
  const QString otherReference = kvnFindService<IkvnDrawingIdentity>()->objectReference(other);
  // The case that really updates the lawn comes last, since the others compare with the count
  // taken before the loop.
  const Case cases[] = {
    {"outside script mode nothing is read", reference, false, -1, QString()},
    {"another entity", otherReference, true, -1, "\"" + otherReference + "\" is not a lawn: nothing was updated."},
    {"a reference naming nothing", QStringLiteral("nothing_here"), true, -1,
     "\"nothing_here\" names no object of the drawing: an object's reference is asked for."},
    {"a word of the script", QStringLiteral("lawn"), true, -1,
     "\"lawn\" names no object of the drawing: an object's reference is asked for."},
    {"the lawn, from a script", reference, true, 0, QString()},
  };
  const int before = kvnDbLawn::cast(lawns[0].openObject())->getCountRolls();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_console.scriptMode = c.scriptMode;
    // The script keeps only the pointer, so this string has to live until the command has run.
    const std::wstring text = c.argument.toStdWString();
    m_scripts.push_back({text.c_str()});
    _lawnupdate_func(next());
    // Just this case's error is expected, so the check relies on the errors of earlier cases being
    // gone by now.
    const std::vector<OdString>& errors = m_pSource->errors();
    if (c.said.isEmpty())
      EXPECT_TRUE(errors.empty());
    else
      EXPECT_TRUE(errors.size() == 1 && errors.front().toQString() == c.said)
        << (errors.empty() ? std::string() : errors.front().toQString().toStdString());
    kvnDbLawnPtr l = kvnDbLawn::cast(lawns[0].openObject());
    // Strips of 1 m instead of 2.5 m need more roll.
    if (c.expectedRolls < 0)
      EXPECT_EQ(l->getCountRolls(), before);
    else
      EXPECT_GT(l->getCountRolls(), before);
  }
  EXPECT_FALSE(other.isErased());
}

// A command's changes near a lawn lay it out again once the command ends:
// one "lawnupdate" for the lawn however many objects the command made, moved
// or erased near it, none while that is still to run, none for objects far
// away, for a change in height only (a terrain build) or for the command
// that made the lawn. In metres and millimetres.
TEST_F(LawnCommandTest, ObjectsMadeMovedOrErasedNearALawnLayItOutOnceAfterTheCommand)
{
  // Wraps a function as a command, so that the edits go through the command stack and have a
  // command end that follows them.
  struct Edit : OdEdCommand
  {
    std::function<void()> body;
    OdString groupName() const override { return OD_T("testing"); }
    OdString globalName() const override { return OD_T("testedit"); }
    void execute(OdEdCommandContext*) override { body(); }
  };
  // The factor turns metres into drawing units: x = 8 becomes 8 in the first pass and 8000 in the
  // second, and the outcome must be the same.
  for (const double s : {1.0, 1000.0})
  {
    SCOPED_TRACE(s);
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_pDb->setINSUNITS(s == 1.0 ? OdDb::kUnitsMeters : OdDb::kUnitsMillimeters);
    stampDrawing();
    // The list holds plain pointers, so it is replaced, not extended, when the drawing is.
    m_console.open = {m_pDb.get()};
    const auto at = [s](double x, double y) { return OdString::fromQString(QString("%1,%2").arg(x * s).arg(y * s)); };
    // These strings own the text that the script points to.
    const OdString corners[] = {at(0, 0), at(6, 0), at(6, 6), at(0, 6)};
    lawn({{corners[0].c_str(), corners[1].c_str(), corners[2].c_str(), corners[3].c_str(), OD_T("")}});
    const std::vector<OdDbObjectId> lawns = all<kvnDbLawn>();
    ASSERT_EQ(lawns.size(), 1u);
    const QString update = "lawnupdate " + kvnFindService<IkvnDrawingIdentity>()->objectReference(lawns[0]);
    const auto line = [&](double x0, double y0, double x1, double y1) {
      OdDbLinePtr l = OdDbLine::createObject();
      l->setStartPoint(OdGePoint3d(x0 * s, y0 * s, 0));
      l->setEndPoint(OdGePoint3d(x1 * s, y1 * s, 0));
      return addToModelSpace(l);
    };
    // Clears the list first, so the result is what this one command queued. It also takes a script
    // through next(), so an answer meant for "lawnupdate" must be pushed right before that run and
    // not earlier.
    const auto command = [&](std::function<void()> body) {
      m_console.queued.clear();
      OdSmartPtr<Edit> edit = OdRxObjectImpl<Edit>::createObject();
      edit->body = std::move(body);
      odedRegCmds()->executeCommand(edit.get(), next());
      return m_console.queued;
    };
    const auto moved = [&](const OdDbObjectId& id, const OdGeVector3d& by) {
      OdDbEntityPtr e = id.openObject(OdDb::kForWrite);
      e->transformBy(OdGeMatrix3d::translation(by * s));
    };
    // The command that made the lawn (ended with the next one) laid it out among its changes.
    EXPECT_EQ(command([] {}), QStringList());
    OdDbObjectId near, far;
    // The lawn spans 0 to 6, so the two lines at x = 8 are 2 m away and the third is far off. Two
    // near changes still give one update.
    EXPECT_EQ(command([&] {
                near = line(8, 1, 9, 2);
                line(8, 3, 9, 4);
                far = line(100, 100, 101, 101);
              }),
              QStringList{update});
    EXPECT_EQ(command([&] { line(8, 5, 9, 6); }), QStringList()) << "the layout is still to run";
    // Outside script mode "lawnupdate" does not read its argument.
    m_console.scriptMode = true;
    // "lawnupdate " is 11 characters long, so the rest of the string is the reference alone.
    const std::wstring reference = update.mid(11).toStdWString();
    m_scripts.push_back({reference.c_str()});
    _lawnupdate_func(next());
    EXPECT_EQ(command([&] { moved(far, OdGeVector3d(5, 5, 0)); }), QStringList()) << "far away";
    EXPECT_EQ(command([&] { moved(near, OdGeVector3d(0, 0, 1)); }), QStringList()) << "in height only";
    // The far line stood at 105 after the move above; 105 - 95 = 10 puts it 4 m from the lawn's
    // corner at 6,6 in both directions.
    EXPECT_EQ(command([&] { moved(far, OdGeVector3d(-95, -95, 0)); }), QStringList{update}) << "moved near it";
    m_scripts.push_back({reference.c_str()});
    _lawnupdate_func(next());
    EXPECT_EQ(command([&] { near.openObject(OdDb::kForWrite)->erase(); }), QStringList{update}) << "erased";
    // Each queued update has to be run before the next check, or the pending one would suppress
    // the following.
    m_scripts.push_back({reference.c_str()});
    _lawnupdate_func(next());
    // The lawn moved away (it lays itself out): changes are near it where it is now, not where it was.
    EXPECT_EQ(command([&] { moved(lawns[0], OdGeVector3d(100, 0, 0)); }), QStringList{update}) << "the lawn moved";
    m_scripts.push_back({reference.c_str()});
    _lawnupdate_func(next());
    // The lawn now spans 100 to 106 in x, so a line ending at x = 9 is 91 m away, while the one
    // starting at 108 is 2 m away.
    EXPECT_EQ(command([&] { line(8, 1, 9, 2); }), QStringList()) << "beside where the lawn was";
    EXPECT_EQ(command([&] { line(108, 1, 109, 2); }), QStringList{update}) << "beside where the lawn is now";
    m_scripts.push_back({reference.c_str()});
    _lawnupdate_func(next());
    m_console.scriptMode = false;
    // The drawing saved and opened again: its lawn follows from the first command in it.
    m_pDb = savedAndReread();
    ASSERT_FALSE(m_pDb.isNull());
    m_console.open = {m_pDb.get()};
    // The ids found earlier belong to the drawing that was replaced, so the lawn is looked up
    // again and its reference is taken from the new one.
    const std::vector<OdDbObjectId> read = all<kvnDbLawn>();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(command([&] { line(108, 3, 109, 4); }),
              QStringList{"lawnupdate " + kvnFindService<IkvnDrawingIdentity>()->objectReference(read[0])})
      << "read from a file";
  }
}

} // namespace
