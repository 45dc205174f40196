// Scenes, production mode and image export of the engine service over a
// session with a journalling link, and the four viewer commands typed as a
// user types them.
#include "kvnEngineReferences.h"
#include "kvnEngineRenderCommands.h"
#include "kvnEngineTestSupport.h"
#include "kvnFakeProjectManager.h"
#include "kvnRecordingAppProps.h"
#include "kvnRefreshProbe.h"

#include "ExDbCommandContext.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdEdInputSource.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class IntProps : public kvnRecordingAppProps
{
  Q_OBJECT
public:
  bool setValue(const OdString& key, const OdVariant& value, const OdString& typeName) override
  {
    if (typeName == OD_T("int"))
    {
      // Integers end up in the map the tests read back, as with "Vars/UEPathTracerProduction";
      // other types go to the base class.
      ints[key.toQString()] = value.getInt32();
      return true;
    }
    return kvnRecordingAppProps::setValue(key, value, typeName);
  }
};

// Adds application properties, a module object and a widget to the session fixture. No session
// exists after SetUp(); tests call active() when they need one, which lets them check the
// behaviour without a viewer first.
class EngineServiceTest : public EngineSessionTest
{
protected:
  void SetUp() override
  {
    EngineSessionTest::SetUp();
    app()->registerService(QStringLiteral("kvn.IAppProps"), &props);
    append(box(1, 1, 1));
  }
  void TearDown() override
  {
    // The session goes first, while the properties and what the base fixture set up are still
    // there.
    session.release();
    app()->unregisterService(QStringLiteral("kvn.IAppProps"), &props);
    EngineSessionTest::TearDown();
  }
  // The active session: current drawing, its widget, the viewer ready.
  void active()
  {
    // Set before newSession(), so that it already holds when the session is created.
    startViewers = true;
    newSession();
    session->endTransaction(false);
    // The session is given the address of a fixture member, which outlives it because TearDown()
    // releases the session.
    session->m_widget = &widget;
    // Drops what the start itself sent, so a test sees just the calls it causes.
    link()->calls.clear();
  }
  QStringList commands() const { return link()->callsStarting(QStringLiteral("command ")); }
  void marker(const QString& code)
  {
    // Writes the marker into the drawing directly, without setCurrentScene(), so that texts the
    // setter would not produce can be tried. setAt() under the same key replaces an earlier
    // marker.
    OdDbDictionaryPtr dictionary = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<OdDbField> field = OdDbField::createObject();
    field->setFieldCode(OdString::fromQString(code), OdDbField::kTextField);
    dictionary->setAt(OD_T("UnrealNamedView"), field);
  }
  OdStaticRxObject<kvnTestEngineModule> module;
  IntProps props;
  QWidget widget;
};

} // namespace

TEST_F(EngineServiceTest, TheCurrentSceneIsTheMarkerOrElseTheActiveViewport)
{
  const int viewport = int(OdUInt64(m_pDb->activeViewportId().getHandle()));
  struct Case
  {
    const char* name;
    QString code;  // null: no marker
    int expected;
  };
  // The order matters: markers stay in the drawing from case to case, so "absent" has to come
  // before the first one is written. Both "0" and "abc" fall back to the viewport.
  const Case cases[] = {{"absent", QString(), viewport},
                        {"zero", QStringLiteral("0"), viewport},
                        {"not a number", QStringLiteral("abc"), viewport},
                        {"a handle", QStringLiteral("42"), 42}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (!c.code.isNull())
      marker(c.code);
    EXPECT_EQ(module.currentScene(m_pDb), c.expected);
  }
  // Replaces the 42 left by the last case, so the path is built from the viewport's reference
  // again.
  marker(QStringLiteral("0"));
  EXPECT_EQ(module.currentScenePath(m_pDb), engineReference(m_pDb->activeViewportId()) + QStringLiteral("_ue5.rsc"));
  // With no current drawing a null argument has nothing to stand for, so the answers are 0 and an
  // empty path.
  console.current = nullptr;
  EXPECT_EQ(module.currentScene(nullptr), 0);
  EXPECT_EQ(module.currentScenePath(nullptr), QString());
}

TEST_F(EngineServiceTest, SettingTheSceneStoresItLoadsItsFileAndSavesChanges)
{
  QTemporaryDir root;
  kvnFakeProjectManager projects(root.path());
  app()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
  kvnRefreshProbe probe;
  // The part after the bar belongs to the registration only; the service is unregistered below by
  // the name "test.probe" alone.
  app()->registerService(QStringLiteral("test.probe|<event-refresh:view_changed>"), &probe);
  active();
  // Zero names no scene, so the query falls back to the active viewport. The change is announced
  // all the same and is the first of the two counted below.
  module.setCurrentScene(m_pDb, 0);
  EXPECT_EQ(module.currentScene(m_pDb), int(OdUInt64(m_pDb->activeViewportId().getHandle())));
  const OdDbObjectId block = newBlock(OD_T("Camera"));
  const QString file = projects.projectPathFor(
      engineReference(block) + QStringLiteral("_ue5.rsc"), 11, m_pDb);
  {
    // The block ends the life of this object, which writes the file before setCurrentScene() reads
    // it.
    QSettings scene(file, QSettings::IniFormat);
    scene.setValue(QStringLiteral("Sun/Environment/Hour"), 14);
  }
  module.setCurrentScene(m_pDb, long(OdUInt64(block.getHandle())));
  EXPECT_EQ(session->m_sceneSettings.value(QStringLiteral("Sun/Environment/Hour")).toInt(), 14);
  EXPECT_EQ(probe.data.count(QStringLiteral("unrealviewportscene")), 2);
  // An unchanged value does nothing; a changed one is stored, saved and announced.
  module.setSceneSettings(QStringLiteral("Sun/Environment/Hour"), 14, true, true);
  EXPECT_EQ(probe.data.size(), 2);
  // 14 becomes 9, a real change, so the probe hears a third event; the repeated 14 above left it
  // at two.
  module.setSceneSettings(QStringLiteral("Sun/Environment/Hour"), 9, true, true);
  EXPECT_EQ(probe.data.size(), 3);
  // Read through a new object, to show that the value reached the file and not just the session's
  // map.
  EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("Sun/Environment/Hour")).toInt(), 9);
  EXPECT_EQ(module.getSceneSettings(QStringLiteral("Sun/Environment/Hour"), 0).toInt(), 9);
  EXPECT_EQ(module.getSceneSettings(QStringLiteral("Missing"), 5).toInt(), 5);
  app()->unregisterService(QStringLiteral("test.probe"), &probe);
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
}

TEST_F(EngineServiceTest, ProductionModeTransitionsSendWhatChanges)
{
  module.setProductionMode(true, false, false, true);
  EXPECT_EQ(props.ints.value(QStringLiteral("Vars/UEPathTracerProduction")), 1) << "stored without a viewer too";
  active();
  session->m_sceneSettings.insert(QStringLiteral("RenderSettings/EnablePathTracing"), 1);
  // The settings applied on each change have sent the path tracer's value already.
  session->m_lastPathTracing = 1;
  // Picks out the pause and path tracer switches. A change also sends the scene settings, which
  // are counted separately through "PostProcessVolume".
  const auto switches = [this] {
    QStringList found;
    for (const QString& c : commands())
      if (c.startsWith(QLatin1String("command pause")) || c.startsWith(QLatin1String("command showflag")))
        found << c;
    return found;
  };
  struct Step
  {
    bool producing, animation, preview, pathTracing;
    QStringList expected;
  };
  // Each step starts from the state the one before it left. Entering production sends a pause and
  // the tracer flag, a repeat sends nothing, a change within production sends the flag without a
  // pause, and leaving sends the pause again with the flag at 0. The first step still counts as
  // entering, so the call made before the viewer existed did not start production.
  const Step steps[] = {
      {true, false, false, false, {"command pause", "command showflag.pathtracing 1"}},
      {true, false, false, false, {}},
      {true, true, false, true, {"command showflag.pathtracing 1"}},
      {false, false, false, true, {"command pause", "command showflag.pathtracing 0"}},
  };
  int index = 0;
  for (const Step& s : steps)
  {
    SCOPED_TRACE(index++);
    link()->calls.clear();
    module.setProductionMode(s.producing, s.animation, s.preview, s.pathTracing);
    EXPECT_EQ(switches(), s.expected);
    EXPECT_EQ(commands().filter(QStringLiteral("PostProcessVolume")).size(), s.expected.isEmpty() ? 0 : 1)
        << "a change applies the scene settings";
    EXPECT_EQ(props.ints.value(QStringLiteral("Vars/UEPathTracerProduction")), s.pathTracing ? 1 : 0);
    bool animation = false, preview = false, traced = false;
    EXPECT_EQ(module.isProducing(animation, preview, traced), s.producing);
    EXPECT_EQ(animation, s.animation);
  }
}

TEST_F(EngineServiceTest, AnImageExportWaitsForThePathTracerAndRefusesPathsThatEndTheCommand)
{
  // Runs before active(), so there is no session to export from.
  EXPECT_FALSE(module.exportImage(QStringLiteral("/tmp/a.png"), QSize(10, 10), 0)) << "no viewer";
  active();
  struct Case
  {
    const char* name;
    bool producing, pathTracing;
    int iterations;
    QStringList expected;
  };
  // The delay is not the iteration count itself: 30 iterations give 50 and 100 give 105. Outside
  // production no delay is sent. The delay has to precede the shot it applies to.
  const Case cases[] = {
      {"outside production without the path tracer", false, false, 0,
       {"command HighResShot 1920x1080 filename=\"/tmp/a.png\""}},
      {"producing, 30 iterations", true, true, 30,
       {"command r.HighresScreenshotDelay 50", "command HighResShot 1920x1080 filename=\"/tmp/a.png\""}},
      {"producing, 100 iterations", true, true, 100,
       {"command r.HighresScreenshotDelay 105", "command HighResShot 1920x1080 filename=\"/tmp/a.png\""}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The production state is taken from this property of the widget, so a case can set it without
    // going through setProductionMode().
    widget.setProperty("Producing", c.producing);
    props.ints[QStringLiteral("Vars/UEPathTracerProduction")] = c.pathTracing ? 1 : 0;
    session->m_sceneSettings.insert(QStringLiteral("ImageProduction/MaxIterations"), c.iterations);
    link()->calls.clear();
    EXPECT_TRUE(module.exportImage(QStringLiteral("/tmp/a.png"), QSize(1920, 1080), 0));
    EXPECT_EQ(commands(), c.expected);
  }
  // The path stands between quotes in the command. A quote in it would close the argument and
  // leave "; quit" as further command text, and a line break would split the line, so both are
  // refused before anything is sent.
  for (const QString& path : {QStringLiteral("/tmp/a\".png\"; quit"), QStringLiteral("/tmp/a\nquit.png")})
  {
    link()->calls.clear();
    EXPECT_FALSE(module.exportImage(path, QSize(10, 10), 0)) << path;
    EXPECT_TRUE(commands().isEmpty());
  }
}

namespace {

// Runs a command of the module on the drawing with the typed answers.
template <class Command> std::vector<OdEdPromptInfo> type(OdDbDatabase* db, std::initializer_list<const OdChar*> script)
{
  // The script supplies the answers in order, and the source records each prompt. Returning the
  // prompts lets a test tell a command that asked from one that gave up before asking.
  OdSmartPtr<OdEdScriptedInputSource> source = OdEdScriptedInputSource::createObject(script);
  OdSmartPtr<ExDbCommandContext> context = ExDbCommandContext::createObject(source.get(), db);
  OdStaticRxObject<Command> command;
  command.execute(context.get());
  return source->prompts();
}

} // namespace

TEST_F(EngineServiceTest, TheViewerCommandsSendOnlyToAReadyViewer)
{
  // Without a session the text is still asked for.
  EXPECT_EQ(type<_unrealcommand_cmd>(m_pDb, {OD_T("stat fps")}).size(), 1u);
  active();
  type<_unrealcommand_cmd>(m_pDb, {OD_T("stat fps")});
  // An empty answer sends nothing, which is why three commands are expected below from four runs.
  type<_unrealcommand_cmd>(m_pDb, {OD_T("")});
  type<_unrealoutliner_cmd>(m_pDb, {});
  type<_unrealpostprocess_cmd>(m_pDb, {});
  EXPECT_EQ(commands(), (QStringList{"command stat fps", "command ShowOutliner", "command PostProcessSettings"}));
  link()->calls.clear();
  // Session and widget stay in place; the link no longer being started is enough to keep the
  // commands silent.
  link()->started = false;
  type<_unrealcommand_cmd>(m_pDb, {OD_T("stat fps")});
  type<_unrealoutliner_cmd>(m_pDb, {});
  EXPECT_TRUE(link()->calls.isEmpty());
}

TEST_F(EngineServiceTest, CameraModeSendsTheTypeAndSwitchesTheWidgetsNavigation)
{
  active();
  // The command needs the widget to switch its navigation, so without one it ends before the
  // prompt.
  session->m_widget = nullptr;
  EXPECT_TRUE(type<_unrealcameramode_cmd>(m_pDb, {OD_T("0")}).empty()) << "no widget: no prompt";
  QUnrealDbRenderWidget host(session.get());
  session->m_widget = &host;
  struct Case
  {
    const OdChar* answer;
    int sent;
    bool navigation;
  };
  // Only 2 turns the widget's navigation off. An empty answer means 2 and not a repeat of the last
  // one, which was 1, and 7 is passed on as it is with navigation on.
  const Case cases[] = {{OD_T("0"), 0, true}, {OD_T("2"), 2, false}, {OD_T("1"), 1, true},
                        {OD_T(""), 2, false}, {OD_T("7"), 7, true}};
  for (const Case& c : cases)
  {
    link()->calls.clear();
    type<_unrealcameramode_cmd>(m_pDb, {c.answer});
    EXPECT_EQ(link()->callsStarting(QStringLiteral("setNavigationType")),
              QStringList{QStringLiteral("setNavigationType %1").arg(c.sent)});
    EXPECT_EQ(host.navigationMode(), c.navigation) << c.sent;
  }
  // The host is a local object that dies before the session does, so the session must not keep its
  // address.
  session->m_widget = nullptr;
}

#include "kvnEngineScenesTests.moc"

TEST_F(EngineServiceTest, TheSceneMarkerIsKeptThroughSaveAndOpen)
{
  module.setCurrentScene(m_pDb, 42);
  QTemporaryDir folder;
  const OdString path = OdString::fromQString(folder.filePath(QStringLiteral("site.dwg")));
  m_pDb->writeFile(path);
  OdDbDatabasePtr read = m_runtime->services().readFile(path);
  ASSERT_FALSE(read.isNull());
  // The module object is the same but the drawing is another one, read from the file, so 42 can
  // only come from what was saved in the drawing.
  EXPECT_EQ(module.currentScene(read), 42);
}
