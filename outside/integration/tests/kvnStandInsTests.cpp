// The stand-ins together, as the program meets them: loaded by name, a
// command of the stack driven from a script, a queued command, a drawing
// made, saved and opened again through the document commands and shown in a
// view; clicks in a view answering the prompt as it asks; the console's
// regen, zoom and view reaching the views; and the call journal of each.
#include "kvnStandInsFixture.h"

#include "IkvnEngineRender.h"
#include "OdDb3dSolid.h"

#include "OdDbDatabase.h"
#include "OdDbLight.h"
#include "OdEdException.h"
#include "OdEdInputTracker.h"
#include "OdEdUserIO.h"
#include "kvnCallJournal.h"

#include <unistd.h>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

// Records what the prompt's tracker is told.
class RecordingTracker : public OdEdPointTracker
{
public:
  std::vector<OdGePoint3d> values;
  OdGsView* addedTo = nullptr;

  void setValue(const OdGePoint3d& pt) override { values.push_back(pt); }
  int addDrawables(OdGsView* pView) override
  {
    addedTo = pView;
    return 0;
  }
  void removeDrawables(OdGsView*) override {}
};

// Turns the journal on, in a file of a new temporary folder, for the life of
// the object.
class TemporaryJournal
{
public:
  TemporaryJournal() : m_on(path()) {}
  bool isValid() const { return m_dir.isValid(); }
  QString path() const { return m_dir.filePath(QStringLiteral("calls.jsonl")); }

private:
  QTemporaryDir m_dir;
  kvnCallJournal::ScopedFile m_on;
};

// The arguments of each call of one module's function in the journal, in order.
QList<QJsonObject> journalArgs(const QString& path, QLatin1String module, QLatin1String call)
{
  QList<QJsonObject> args;
  for (const QByteArray& line : kvn::testing::readFile(path).split('\n'))
  {
    const QJsonObject entry = QJsonDocument::fromJson(line).object();
    if (entry.value(QStringLiteral("module")).toString() == module && entry.value(QStringLiteral("call")).toString() == call)
      args.append(entry.value(QStringLiteral("args")).toObject());
  }
  return args;
}

// The journal's calls, module by module.
QMap<QString, QStringList> journalCalls(const QString& path)
{
  QMap<QString, QStringList> calls;
  for (const QByteArray& line : kvn::testing::readFile(path).split('\n'))
  {
    if (line.trimmed().isEmpty())
      continue;
    const QJsonObject entry = QJsonDocument::fromJson(line).object();
    calls[entry.value(QStringLiteral("module")).toString()].append(entry.value(QStringLiteral("call")).toString());
  }
  return calls;
}

class StandInsTogether : public StandInsTest
{
protected:
  // The whole of what a user of the program does first: a command driven
  // from a script, a queued command, a drawing made, saved, opened again and
  // shown.
  void runDoneWhenScenario(const QString& dir)
  {
    // The program names modules with ".dll"; the linker loads the module of that base name.
    EXPECT_EQ(odrxDynamicLinker()->loadModule(OD_T("kvnConsole"), false).get(),
              odrxDynamicLinker()->loadModule(OD_T("kvnConsole.dll"), false).get());
    EXPECT_EQ(odrxDynamicLinker()->loadModule(OD_T("kvnTables.dll"), false).get(),
              odrxDynamicLinker()->loadModule(OD_T("kvnTables"), false).get());

    m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
    OdDbDatabase* drawn = current();
    ASSERT_NE(drawn, nullptr);
    const OdDbObjectId red = addLine(drawn, OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
    const OdDbObjectId blue = addLine(drawn, OdGePoint3d(10, 80, 0), OdGePoint3d(90, 80, 0), 5);
    addCircle(drawn, OdGePoint3d(50, 50, 0), 12, 3);

    // A command of the stack, its prompts answered by the script's lines.
    OdGePoint3d corner;
    int style = -1;
    OdDbObjectIdArray chosen;
    bool ended = false;
    addCommand(QStringLiteral("SurveyPlot"), [&](OdEdCommandContext* ctx) {
      OdDbUserIO* io = OdDbCommandContext::cast(ctx)->dbUserIO();
      corner = io->getPoint(OD_T("Corner:"));
      style = io->getKeyword(OD_T("Style"), OD_T("Fast Slow"));
      chosen = io->select(OD_T("Select objects:"))->objectIdArray();
      m_props->refreshPalette(OdDbCommandContext::cast(ctx)->database());
      ended = true;
    });
    const QString script = kvn::testing::writeFile(
      QDir(dir).filePath(QStringLiteral("survey.scr")),
      QStringLiteral("surveyplot\n2,3\nSlow\n%1\n%2\n\n").arg(handleOf(red), handleOf(blue)).toUtf8());
    m_console->runCommandNow(QStringLiteral("script ") + quoted(script), true, nullptr);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(corner, OdGePoint3d(2, 3, 0));
    EXPECT_EQ(style, 1);
    EXPECT_EQ(chosen, OdDbObjectIdArray({red, blue}));

    // A queued command runs after the running one has ended.
    QStringList order;
    addCommand(QStringLiteral("FirstStep"), [&](OdEdCommandContext*) {
      order << QStringLiteral("first begins");
      m_console->queueCommand(QStringLiteral("secondstep"), false, nullptr, 0);
      QCoreApplication::processEvents();
      order << QStringLiteral("first ends");
    });
    addCommand(QStringLiteral("SecondStep"), [&](OdEdCommandContext*) { order << QStringLiteral("second"); });
    m_console->runCommandNow(QStringLiteral("firststep"), false, nullptr);
    EXPECT_EQ(order, (QStringList{QStringLiteral("first begins"), QStringLiteral("first ends")}));
    ASSERT_TRUE(waitUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order.last(), QStringLiteral("second"));

    // Saved under the path given as the answer, closed, opened again.
    const QString path = QDir(dir).filePath(QStringLiteral("site plan.dwg"));
    m_console->runCommandNow(QStringLiteral("qsave ") + quoted(path), true, nullptr);
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(m_console->databaseFilePath(drawn).toQString(), path);
    EXPECT_FALSE(m_console->isDatabaseModified(drawn));
    m_console->runCommandNow(QStringLiteral("close"), true, nullptr);
    EXPECT_TRUE(m_console->openDatabases().isEmpty());
    m_console->runCommandNow(QStringLiteral("open ") + quoted(path), true, nullptr);
    OdDbDatabase* opened = current();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(m_console->databaseFilePath(opened).toQString(), path);
    EXPECT_EQ(entityCount(opened), 3);

    // Opening showed the drawing; its view's image holds the entities where they are.
    IkvnView* view = m_views->viewOfDatabase(opened);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->database(), opened);
    m_views->zoomExtents(opened);
    const QImage image = m_views->viewImage(view, false);
    ASSERT_FALSE(image.isNull());
    struct Place
    {
      const char* what;
      OdGePoint3d at;
      int color;
    };
    const Place places[] = {{"red line, left", OdGePoint3d(15, 20, 0), 1},
                            {"red line, right", OdGePoint3d(85, 20, 0), 1},
                            {"blue line", OdGePoint3d(50, 80, 0), 5},
                            {"green circle, left", OdGePoint3d(38, 50, 0), 3},
                            {"green circle, top", OdGePoint3d(50, 62, 0), 3}};
    for (const Place& place : places)
      EXPECT_TRUE(colorNear(image, pixelOf(view, place.at), paletteRgb(place.color))) << place.what;
    // Inside the circle and beside the lines the background shows.
    const QPoint middle = pixelOf(view, OdGePoint3d(50, 50, 0));
    EXPECT_EQ(image.pixel(middle) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(colorNear(image, pixelOf(view, OdGePoint3d(50, 30, 0)), paletteRgb(1)));
  }
};

TEST_F(StandInsTogether, ScriptQueueDocumentsAndViewWorkTogether)
{
  QTemporaryDir dir;
  runDoneWhenScenario(dir.path());
}

TEST_F(StandInsTogether, EveryStandInWritesItsCallJournal)
{
  QTemporaryDir dir;
  const QString journal = dir.filePath(QStringLiteral("calls.jsonl"));
  // Loaded again with the journal on, so that their start is written too.
  unloadStandIns();
  {
    const kvnCallJournal::ScopedFile on(journal);
    loadStandIns();
    runDoneWhenScenario(dir.path());
    unloadStandIns();
  }
  loadStandIns();

  const QMap<QString, QStringList> calls = journalCalls(journal);
  for (const char* module : {"kvnConsole", "kvnViewSystem", "kvnPropSystem", "kvnTables"})
  {
    SCOPED_TRACE(module);
    const QStringList own = calls.value(QLatin1String(module));
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(own.first(), QStringLiteral("initApp"));
    EXPECT_EQ(own.last(), QStringLiteral("uninitApp"));
  }
  // What each one was asked on the way.
  const QStringList console = calls.value(QStringLiteral("kvnConsole"));
  for (const char* call : {"runCommandNow", "queueCommand", "currentDatabase", "databaseFilePath"})
    EXPECT_TRUE(console.contains(QLatin1String(call))) << call;
  const QStringList views = calls.value(QStringLiteral("kvnViewSystem"));
  for (const char* call : {"IkvnViewSystem::viewOfDatabase", "IkvnViewSystem::zoomExtents", "IkvnViewSystem::viewImage"})
    EXPECT_TRUE(views.contains(QLatin1String(call))) << call;
  EXPECT_TRUE(calls.value(QStringLiteral("kvnPropSystem")).contains(QStringLiteral("refreshPalette")));
}

// Views in a main window: two lines in view.
class ViewsInAWindow : public StandInsInAWindow
{
protected:
  void SetUp() override
  {
    StandInsInAWindow::SetUp();
    if (HasFatalFailure())
      return;
    m_views->zoomExtents(m_db);
    // Mouse positions on the widget are the view's device pixels.
    ASSERT_EQ(m_views->viewImage(m_view, false).size(), m_view->widget()->size());
  }
  void addScene() override
  {
    m_line = addLine(m_db, OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
    m_other = addLine(m_db, OdGePoint3d(10, 80, 0), OdGePoint3d(90, 80, 0), 5);
  }

  OdDbObjectId m_line, m_other;
};

TEST_F(ViewsInAWindow, ClicksAnswerThePromptAsItAsks)
{
  OdGePoint3d point;
  OdDbObjectIdArray chosen;
  IkvnPendingPrompt askedPoint, askedSelection, between;
  OdSmartPtr<RecordingTracker> tracker = OdRxObjectImpl<RecordingTracker>::createObject();
  addCommand(QStringLiteral("PickBoth"), [&](OdEdCommandContext* ctx) {
    OdDbUserIO* io = OdDbCommandContext::cast(ctx)->dbUserIO();
    IkvnCommandInput* input = IkvnCommandContext::from(ctx)->commandInput();
    // A click on the line answers the point prompt with the point, after
    // the cursor has moved over the view.
    post([&] {
      askedPoint = m_console->pendingPrompt(m_db);
      mouse(QEvent::MouseMove, OdGePoint3d(30, 50, 0));
      click(OdGePoint3d(60, 20, 0));
    });
    point = io->getPoint(OD_T("Where:"), OdEd::kGptRubberBand, nullptr, OdString::kEmpty, tracker.get());
    between = m_console->pendingPrompt(m_db);
    // A click on the line answers the selection prompt with the line; Enter ends it.
    post([&] {
      askedSelection = m_console->pendingPrompt(m_db);
      click(OdGePoint3d(60, 20, 0));
      click(OdGePoint3d(50, 50, 0));
      input->sendInput(QString());
    });
    chosen = io->select(OD_T("Select objects:"))->objectIdArray();
  });
  m_console->runCommandNow(QStringLiteral("pickboth"), true, nullptr);

  EXPECT_EQ(askedPoint.kind, IkvnPendingPrompt::kPoint);
  EXPECT_EQ(askedPoint.prompt, QStringLiteral("Where:"));
  EXPECT_TRUE(askedPoint.options & OdEd::kGptRubberBand);
  EXPECT_EQ(between.kind, IkvnPendingPrompt::kNone);
  EXPECT_EQ(askedSelection.kind, IkvnPendingPrompt::kSelection);
  EXPECT_EQ(m_console->pendingPrompt(m_db).kind, IkvnPendingPrompt::kNone);

  EXPECT_NEAR(point.x, 60.0, 0.5);
  EXPECT_NEAR(point.y, 20.0, 0.5);
  EXPECT_EQ(chosen, OdDbObjectIdArray({m_line}));
  // The tracker drew into the view and followed the cursor.
  EXPECT_EQ(tracker->addedTo, m_view->graphicsView());
  ASSERT_FALSE(tracker->values.empty());
  EXPECT_NEAR(tracker->values.front().x, 30.0, 0.5);
  EXPECT_NEAR(tracker->values.front().y, 50.0, 0.5);
  // Picks during the command leave the working selection alone.
  EXPECT_EQ(m_console->workingSelectionSet(m_db)->numEntities(), 0u);

  // With no command running a click selects into the working selection.
  click(OdGePoint3d(40, 80, 0));
  EXPECT_EQ(m_console->workingSelectionSet(m_db)->objectIdArray(), OdDbObjectIdArray({m_other}));
}

TEST_F(ViewsInAWindow, RegenZoomAndViewOfTheConsoleReachTheViews)
{
  TemporaryJournal on;
  const QString journal = on.path();
  auto shows = [&](const OdGePoint3d& at, int color) {
    return colorNear(m_views->viewImage(m_view, false), pixelOf(m_view, at), paletteRgb(color));
  };

  // Far away from the drawing, "zoom e" brings it back whole.
  m_view->setView(OdGePoint3d(500, 500, 10), OdGePoint3d(500, 500, 0), OdGeVector3d::kYAxis, 10, 10, 0, false);
  EXPECT_FALSE(shows(OdGePoint3d(50, 20, 0), 1));
  m_console->runCommandNow(QStringLiteral("zoom e"), true, nullptr);
  EXPECT_TRUE(shows(OdGePoint3d(15, 20, 0), 1));
  EXPECT_TRUE(shows(OdGePoint3d(85, 80, 0), 5));
  // So does Enter, the default answer.
  m_view->setView(OdGePoint3d(500, 500, 10), OdGePoint3d(500, 500, 0), OdGeVector3d::kYAxis, 10, 10, 0, false);
  m_console->runCommandNow(QStringLiteral("zoom ;;"), true, nullptr);
  EXPECT_TRUE(shows(OdGePoint3d(15, 20, 0), 1));

  struct Scale
  {
    const char* text;
    double factor;
  };
  const Scale scales[] = {{"zoom 2x", 2.0}, {"zoom 0.5", 0.5}, {"zoom 4X", 4.0}, {"zoom nonsense", 1.0},
                          {"zoom -2x", 1.0}, {"zoom 0", 1.0}};
  for (const Scale& scale : scales)
  {
    SCOPED_TRACE(scale.text);
    const double before = m_view->fieldWidth();
    m_console->runCommandNow(QString::fromLatin1(scale.text), true, nullptr);
    EXPECT_NEAR(m_view->fieldWidth(), before / scale.factor, before * 1e-9);
  }

  // A window of two corners fills the view.
  m_console->runCommandNow(QStringLiteral("zoom w 20,10 40,30"), true, nullptr);
  const QPoint centre = pixelOf(m_view, OdGePoint3d(30, 20, 0));
  const QSize size = m_views->viewImage(m_view, false).size();
  EXPECT_NEAR(centre.x(), size.width() / 2.0, 2.0);
  EXPECT_NEAR(centre.y(), size.height() / 2.0, 2.0);
  EXPECT_NEAR(std::min(m_view->fieldWidth(), m_view->fieldHeight()), 20.0, 0.5);

  // "view front" looks along +Y.
  m_console->runCommandNow(QStringLiteral("view front"), true, nullptr);
  const OdGeVector3d looking = (m_view->target() - m_view->position()).normal();
  EXPECT_NEAR(looking.y, 1.0, 1e-9);
  m_console->runCommandNow(QStringLiteral("view top"), true, nullptr);
  EXPECT_NEAR((m_view->target() - m_view->position()).normal().z, -1.0, 1e-9);

  // The line moved in the drawing shows where it is after "regen".
  {
    OdDbLinePtr line = m_line.safeOpenObject(OdDb::kForWrite);
    line->setStartPoint(OdGePoint3d(10, 50, 0));
    line->setEndPoint(OdGePoint3d(90, 50, 0));
  }
  m_console->runCommandNow(QStringLiteral("regen"), true, nullptr);
  m_console->runCommandNow(QStringLiteral("zoom e"), true, nullptr);
  EXPECT_TRUE(shows(OdGePoint3d(50, 50, 0), 1));
  EXPECT_FALSE(shows(OdGePoint3d(50, 20, 0), 1));
  m_console->runCommandNow(QStringLiteral("regenall"), true, nullptr);

  // Each command reached the view system through its operation.
  const QStringList views = journalCalls(journal).value(QStringLiteral("kvnViewSystem"));
  EXPECT_EQ(views.count(QStringLiteral("IkvnViewSystem::zoomExtents")), 3);
  EXPECT_EQ(views.count(QStringLiteral("IkvnViewSystem::zoomViews")), 3);
  EXPECT_EQ(views.count(QStringLiteral("IkvnViewSystem::refreshViews")), 2);
}

TEST_F(ViewsInAWindow, ViewkindSwitchesTheRendererOfTheDrawingsView)
{
  int made = 0;
  m_views->registerViewKind(QStringLiteral("Probe"), QStringLiteral("Probe view"), [&](OdDbDatabase*) {
    ++made;
    return new QWidget;
  });
  m_console->runCommandNow(QStringLiteral("viewkind Probe"), true, nullptr);
  EXPECT_EQ(m_view->rendererName(), QStringLiteral("Probe"));
  EXPECT_EQ(made, 1);
  // A name that is no view kind changes nothing.
  m_console->runCommandNow(QStringLiteral("viewkind Nonsense"), true, nullptr);
  EXPECT_EQ(m_view->rendererName(), QStringLiteral("Probe"));
  // Enter: the drawing view again.
  m_console->runCommandNow(QStringLiteral("viewkind ;"), true, nullptr);
  EXPECT_TRUE(m_view->rendererName().isEmpty());
  m_views->unregisterViewKind(QStringLiteral("Probe"));
}

// What a user sees: "viewkind UnrealRender" starts the stand-in viewer, whose
// frames of the drawing's solid show in the view; "viewkind" alone ends it.
class NavigationView : public StandInsInAWindow
{
protected:
  // A solid in a new metric drawing, its view switched to the engine view
  // once the viewer's first shaded frame of it has arrived.
  void showSolidInNavigation()
  {
    // The engine module brings the project manager, whose start closes the documents: a drawing after it.
    ASSERT_FALSE(loadModule(OD_T("kvnEngineRender.dll")).isNull());
    waitUntil([] { return false; }, 500);
    m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
    m_db = current();
    ASSERT_NE(m_db, nullptr);
    // A drawing in metres, as the frames are framed for.
    m_db->setINSUNITS(OdDb::kUnitsMeters);
    OdDb3dSolidPtr box = OdDb3dSolid::createObject();
    box->createBox(0.4, 0.4, 0.4);
    box->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0.5, 0.5, 0.2)));
    m_solid = addEntity(m_db, box, 1);
    m_view = m_views->viewOfDatabase(m_db);
    ASSERT_NE(m_view, nullptr);
    if (QMdiSubWindow* window = dynamic_cast<QMdiSubWindow*>(m_view))
      window->showMaximized();
    QApplication::processEvents();
    // Looking down on the solid from ten units up, two units of the drawing across.
    m_view->setView(OdGePoint3d(0.5, 0.5, 10), OdGePoint3d(0.5, 0.5, 0), OdGeVector3d::kYAxis, 2, 2, 0, false);
    m_engine = kvnFindService<IkvnEngineRender>();
    ASSERT_NE(m_engine, nullptr);
    EXPECT_TRUE(m_views->hasViewKind(QStringLiteral("UnrealRender")));
    // As "viewkind UnrealRender" does (the console's part is tested above).
    m_views->viewOfDatabase(m_db)->setRenderer(QStringLiteral("UnrealRender"));
    EXPECT_EQ(m_views->viewOfDatabase(m_db)->rendererName(), QStringLiteral("UnrealRender"));
    ASSERT_EQ(current(), m_db);
    m_host = m_engine->activeWidget();
    ASSERT_NE(m_host, nullptr);
    // The frame view appears once the viewer has reported its token, and paints the drawing.
    ASSERT_TRUE(waitUntil([&] { return shaded() > 10; }, 20000)) << "no shaded frame of the solid arrived";
  }
  void closeNavigation()
  {
    m_views->viewOfDatabase(m_db)->setRenderer(QString());
    // The view lets its renderer's widget go later, as the event loop deletes it.
    EXPECT_TRUE(waitUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return m_engine->activeWidget() == nullptr;
    }));
  }
  QWidget* frameView() const
  {
    for (QWidget* child : m_host->findChildren<QWidget*>())
      if (QByteArray(child->metaObject()->className()) == "kvnViewerFrameView")
        return child;
    return nullptr;
  }
  // The sampled pixels of the newest frame that show the solid.
  int shaded() const
  {
    QWidget* view = frameView();
    if (!view || view->width() < 8 || view->height() < 8)
      return 0;
    const QImage image = view->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4)
      {
        const QColor c = image.pixelColor(x, y);
        // The stand-in's grey faces: neither its light background nor black.
        count += c.red() > 40 && c.red() < 220 && std::abs(c.red() - c.blue()) < 30 ? 1 : 0;
      }
    return count;
  }

  IkvnEngineRender* m_engine = nullptr;
  QWidget* m_host = nullptr;
  OdDbObjectId m_solid;
};

TEST_F(NavigationView, ViewkindShowsTheViewersFramesOfTheDrawing)
{
  showSolidInNavigation();
  closeNavigation();
}

// An erasure goes out of any transaction: the viewer must show it as it
// comes, not with the next change that happens to end one.
TEST_F(NavigationView, AnErasedSolidLeavesTheViewersFramesAndItsUndoBringsItBack)
{
  TemporaryJournal on;
  ASSERT_TRUE(on.isValid());
  const QString journal = on.path();
  showSolidInNavigation();
  if (HasFatalFailure())
    return;
  m_db->startUndoRecord();
  OdDbEntityPtr(m_solid.safeOpenObject(OdDb::kForWrite))->erase(true);
  EXPECT_TRUE(waitUntil([&] { return journalCalls(journal).value(QStringLiteral("kvnViewer")).contains(QStringLiteral("removeEntity")); },
                        20000))
      << "the viewer heard of no removal";
  EXPECT_TRUE(waitUntil([&] { return shaded() == 0; }, 20000)) << "the erased solid stays in the viewer's frames";
  m_db->undo();
  EXPECT_FALSE(m_solid.isErased());
  EXPECT_TRUE(waitUntil([&] { return shaded() > 10; }, 20000)) << "the restored solid did not come back";
  // The link's channel, named by the queue id the viewer was started with, goes with the view.
  int queueId = 0;
  for (const QJsonObject& args : journalArgs(journal, QLatin1String("kvnViewer"), QLatin1String("start")))
    queueId = args.value(QStringLiteral("queueId")).toInt();
  ASSERT_NE(queueId, 0);
  const QString segment = QStringLiteral("/dev/shm/kvn-%1-%2_Sender").arg(::geteuid()).arg(queueId);
  EXPECT_TRUE(QFileInfo::exists(segment));
  closeNavigation();
  EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(segment); })) << "the closed view left its channel behind";
}


// Lights placed in a drawing shown in the engine view reach the viewer, one
// message each with its kind, and a light switched off and on goes again.
TEST_F(NavigationView, TheDrawingsLightsReachTheViewerAndASwitchedLightGoesAgain)
{
  TemporaryJournal on;
  ASSERT_TRUE(on.isValid());
  const QString journal = on.path();
  showSolidInNavigation();
  if (HasFatalFailure())
    return;
  auto lightCalls = [&journal] {
    QMap<QString, QList<int>> kinds;
    for (const QJsonObject& args : journalArgs(journal, QLatin1String("kvnViewer"), QLatin1String("addLight")))
      kinds[args.value(QStringLiteral("id")).toString()].append(args.value(QStringLiteral("type")).toInt());
    return kinds;
  };
  QList<OdDbObjectId> lights;
  for (OdDbLight::LightType type : {OdDbLight::kSpotLight, OdDbLight::kPointLight, OdDbLight::kDistantLight})
  {
    OdDbLightPtr light = OdDbLight::createObject();
    light->setLightType(type);
    light->setPosition(OdGePoint3d(0.5, 0.5, 3));
    light->setTargetLocation(OdGePoint3d(0.5, 0.5, 0));
    lights.append(addEntity(m_db, light, 7));
  }
  ASSERT_TRUE(waitUntil([&] { return lightCalls().size() == 3; }, 20000)) << "the viewer heard of no three lights";
  QMap<QString, QList<int>> kinds = lightCalls();
  QList<int> sent;
  for (const QList<int>& k : kinds)
    sent += k;
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (QList<int>{0, 1, 3})) << "point, spot and distant";
  OdDbLightPtr(lights.first().safeOpenObject(OdDb::kForWrite))->setOn(false);
  OdDbLightPtr(lights.first().safeOpenObject(OdDb::kForWrite))->setOn(true);
  EXPECT_TRUE(waitUntil([&] {
    int total = 0;
    for (const QList<int>& k : lightCalls())
      total += k.size();
    return total >= 5;
  }, 20000)) << "the switched light was not sent again";
  closeNavigation();
}

} // namespace
