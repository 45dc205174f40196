// The render settings panel with the program's property services: its page
// in the panel's layout, the refresh rules as the current drawing switches,
// the subscription, and edits that reach the scene file and the viewer.
#include "kvnEngineTestSupport.h"
#include "kvnRecordingAppProps.h"
#include "kvnSettingsTestSupport.h"
#include "kvnUnrealSettingsWidget.h"

#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"

#include <QLayout>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds the property services and the palette's dialog work to an engine session. They are
// installed after the base class is set up and removed in reverse order before it is torn down.
class SettingsPanelTest : public EngineSessionTest
{
protected:
  void SetUp() override
  {
    EngineSessionTest::SetUp();
    registerPropServices();
    installPropDialogWork(&OdqPropDialogWork::instance());
  }
  void TearDown() override
  {
    installPropDialogWork(nullptr);
    unregisterPropServices();
    EngineSessionTest::TearDown();
  }
  // Counts the receivers by really sending the topic with empty data, so each call also refreshes
  // the panels that are subscribed.
  static int subscribers(const char* topic)
  {
    return app()->registry().broadcastRefresh(QString::fromLatin1(topic), QString());
  }
  // Gives null while the panel is bound to no drawing. The pointer is not owned and serves for
  // comparison only; the tests keep the drawings alive themselves.
  OdDbDatabase* bound(const kvnUnrealSettingsWidget& panel) const
  {
    return OdDbDatabase::cast(panel.source()->database()).get();
  }
};

// With a recording engine service in place of the module.
class SettingsPanelServiceTest : public SettingsPanelTest
{
protected:
  void SetUp() override
  {
    SettingsPanelTest::SetUp();
    app()->registerService(QStringLiteral(KVN_IUNREALRENDER_IID), &service);
  }
  // The service is a member of this fixture, so it is taken out of the registry before the fixture
  // is destroyed.
  void TearDown() override
  {
    app()->unregisterService(QStringLiteral(KVN_IUNREALRENDER_IID), &service);
    SettingsPanelTest::TearDown();
  }
  kvnRecordingEngineService service;
};

} // namespace

TEST_F(SettingsPanelServiceTest, ThePageLivesInThePanelAndGoesWithIt)
{
  OdPropServices* services = getPropServices();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(subscribers("<event-refresh:view_changed>"), 0);
  // Held by pointer so that the test can destroy the panel halfway and look at what remains.
  auto panel = std::make_unique<kvnUnrealSettingsWidget>(nullptr);
  const QString id = panel->pageId();
  ASSERT_FALSE(id.isEmpty());
  QWidget* page = services->dialogWidget(OdString::fromQString(id));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(panel->isAncestorOf(page));
  EXPECT_EQ(panel->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(subscribers("<event-refresh:view_changed>"), 1);
  EXPECT_EQ(subscribers("<event-refresh:database_changed>"), 1);

  // The page's rows come from the scene settings.
  service.settings.insert(QStringLiteral("ToneMapper/Brightness"), 3.5);
  // The setting was put into the map after the page had been created. Describing the source reads
  // it anew, so 3.5 appears without a refresh.
  const QVector<kvnPageRow> rows = kvnReadPage(kvnDescribe(panel->source()));
  bool found = false;
  for (const kvnPageRow& row : rows)
    if (row.path() == QLatin1String("ToneMapper") && row.name() == QLatin1String("Brightness"))
      found = row["Value"] == QLatin1String("3.5");
  EXPECT_TRUE(found);
  // The palette's combo list and edits go through the source.
  OdStringArray values, icons;
  EXPECT_TRUE(panel->source()->getPropertyPossibleValues(OD_T("UE_UiMode"), values, icons));
  EXPECT_EQ(values.size(), 3u);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // The text "2" goes from the source to the registered service and arrives there as a number
  // under the setting's key, while the panel counts one edit.
  EXPECT_TRUE(panel->source()->setPropertyValue(OD_T("ToneMapper/Contrast"), OD_T("2"), action));
  EXPECT_EQ(panel->editCount(), 1);
  EXPECT_EQ(service.settings.value(QStringLiteral("ToneMapper/Contrast")), QVariant(2.0));

  panel.reset();
  EXPECT_EQ(services->dialogWidget(OdString::fromQString(id)), nullptr) << "the page is closed with the panel";
  // A subscription that outlived the panel would let the next broadcast call into a destroyed
  // object.
  EXPECT_EQ(subscribers("<event-refresh:view_changed>"), 0);
  kvnUnrealSettingsWidget second(nullptr);
  // The id of a closed page is not handed out again, so an old id cannot lead to the new panel's
  // page.
  EXPECT_NE(second.pageId(), id);
}

TEST_F(SettingsPanelServiceTest, RefreshFollowsTheCurrentDrawing)
{
  newSession();
  OdDbDatabasePtr first = m_pDb;
  // This drawing gets no render session, unlike the third one below, which is tied to a session by
  // initialize().
  OdDbDatabasePtr plain = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdDbDatabasePtr third = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  kvnDbUnrealRenderSessionPtr thirdSession = OdRxObjectImpl<kvnDbUnrealRenderSession>::createObject();
  thirdSession->initialize(third.get());

  kvnUnrealSettingsWidget panel(nullptr);
  EXPECT_EQ(bound(panel), nullptr) << "bound to no drawing at first";
  struct Step
  {
    const char* what;
    OdDbDatabase* current;
    // Edits made through the panel just before the refresh. When there are any, a switch of
    // drawing must not reload the page.
    int editsBefore;
    OdDbDatabase* boundAfter;
    bool reloaded;
  };
  // The steps build on each other, as each starts from the binding the last one left. In the
  // fourth, two edits precede the switch to the third drawing: the panel rebinds, reads no
  // settings and sets its count to 0. With that count at 0, the fifth step's switch back to the
  // first drawing reloads again.
  const Step steps[] = {
      {"the first refresh binds and reloads", first.get(), 0, first.get(), true},
      {"the same drawing again changes nothing", first.get(), 0, first.get(), false},
      {"a drawing without a session is ignored", plain.get(), 0, first.get(), false},
      {"after edits a switch rebinds without reloading", third.get(), 2, third.get(), false},
      {"the next switch reloads", first.get(), 0, first.get(), true},
      {"no current drawing", nullptr, 0, first.get(), false},
  };
  for (const Step& s : steps)
  {
    SCOPED_TRACE(s.what);
    console.current = s.current;
    for (int i = 0; i < s.editsBefore; ++i)
    {
      OdPropSource::Action_t action = OdPropSource::Action_t(0);
      panel.source()->setPropertyValue(OD_T("ToneMapper/Gamma"), OdString::fromQString(QString::number(i + 2)), action);
    }
    // Taken after the edits, so that a read made by an edit is not mistaken for a reload.
    const int reads = service.reads;
    // The topic and its data, or the empty texts of the module's signal: the same.
    if (s.editsBefore % 2 == 0)
      app()->broadcastRefresh(QStringLiteral("<event-refresh:view_changed>"), QStringLiteral("unrealviewportscene"));
    else
      panel.refresh(QString(), QString());
    EXPECT_EQ(bound(panel), s.boundAfter);
    // A reload is recognised by the service being asked for settings; the number of reads does not
    // matter.
    EXPECT_EQ(service.reads > reads, s.reloaded);
    EXPECT_EQ(panel.editCount(), s.editsBefore > 0 || s.boundAfter != first.get() ? 0 : panel.editCount());
  }
  EXPECT_EQ(panel.editCount(), 0);
  console.current = m_pDb.get();
  // Let go while its drawing and the panel still exist.
  thirdSession.release();
}

TEST_F(SettingsPanelTest, TheConsoleCommandRowReachesOnlyAReadyViewer)
{
  kvnUnrealSettingsWidget panel(nullptr);
  newSession();
  session->endTransaction(false);
  // A command given to a viewer that is not ready is dropped, not kept for later: the second round
  // expects exactly one command, its own. The action is 12 in both rounds.
  for (const bool ready : {false, true})
  {
    link()->started = ready;
    link()->calls.clear();
    OdPropSource::Action_t action = OdPropSource::Action_t(0);
    panel.source()->setPropertyValue(OD_T("Misc/ConsoleCommand"), OD_T("r.ScreenPercentage 50"), action);
    EXPECT_EQ(int(action), 12);
    EXPECT_EQ(link()->callsStarting(QStringLiteral("command ")),
              ready ? QStringList{QStringLiteral("command r.ScreenPercentage 50")} : QStringList())
        << ready;
  }
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  link()->calls.clear();
  panel.source()->setPropertyValue(OD_T("Misc/ConsoleCommand"), OdString(), action);
  EXPECT_EQ(link()->callsStarting(QStringLiteral("command ")), QStringList{QStringLiteral("command ")})
      << "an empty command is sent too";
  // Three commands were given, and none counts as an edit. Otherwise the next switch of drawing
  // would skip its reload.
  EXPECT_EQ(panel.editCount(), 0);
}

TEST_F(SettingsPanelTest, TheModulesPanelStoresEditsInTheSceneFileAndTellsTheViewer)
{
  // Declared before the panel it creates, so it outlives it. It is registered under the id that
  // the recording service uses in the other fixture.
  OdStaticRxObject<kvnTestEngineModule> module;
  kvnRecordingAppProps props;
  app()->registerService(QStringLiteral("kvn.IAppProps"), &props);
  app()->registerService(QStringLiteral(KVN_IUNREALRENDER_IID), &module);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  startViewers = true;
  append(box(1, 1, 1));
  newSession();
  session->endTransaction(false);
  QWidget view;
  // The session gets a plain pointer to a local widget, which has to be cleared before the widget
  // goes. The production state is read from this widget further down.
  session->m_widget = &view;
  const QString sceneFile = folder.filePath(QStringLiteral("scene_ue5.rsc"));
  session->loadSceneSettings(sceneFile);

  QWidget window;
  // The panel has two owners, this pointer and its parent window. Deleting it first is fine
  // because Qt then takes it off the window's list of children; the window must not go first.
  std::unique_ptr<QWidget> made(module.createSettingsWidget(&window));
  auto* panel = qobject_cast<kvnUnrealSettingsWidget*>(made.get());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parentWidget(), &window);
  module.updateSettingsDialog();
  EXPECT_EQ(bound(*panel), m_pDb.get()) << "the module's signal refreshes the panel";

  // Leaves out what the session sent while starting, so the counts below cover just the two edits.
  link()->calls.clear();
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  panel->source()->setPropertyValue(OD_T("ToneMapper/Saturation"), OD_T("1.25"), action);
  panel->source()->setPropertyValue(OD_T("Sky/Latitude"), OD_T("48.5"), action);
  // The file uses the settings' keys, not the rows' paths: the edit of "Sky/Latitude" is read back
  // under "Sun/Environment/SunLatitude".
  EXPECT_EQ(QSettings(sceneFile, QSettings::IniFormat).value(QStringLiteral("ToneMapper/Saturation")).toDouble(), 1.25);
  EXPECT_EQ(QSettings(sceneFile, QSettings::IniFormat).value(QStringLiteral("Sun/Environment/SunLatitude")).toDouble(),
            48.5);
  // The latitude is no part of this command, yet its edit sends the command again, because each
  // edit sends the settings as a whole. The last one must therefore still carry the saturation of
  // 1.25, spread over X, Y and Z while W stays 1.
  const QStringList volumes = link()->callsStarting(QStringLiteral("command Set PostProcessVolume Settings ("));
  ASSERT_EQ(volumes.size(), 2) << "the settings sent again on each edit";
  EXPECT_TRUE(volumes.last().contains(QLatin1String("ColorSaturation=(X=1.25,Y=1.25,Z=1.25,W=1.000000)")));
  EXPECT_EQ(link()->callsStarting(QStringLiteral("command Set kvnSunSky_C SunLatitude 48.5")).size(), 1);

  // The export through the module: the viewer asked for its high-resolution picture, production back off.
  OdStaticRxObject<kvnAnsweringHost> host;
  host.answer = folder.filePath(QStringLiteral("garden.jpg"));
  app()->hostServices = &host;
  // Nothing in this test writes "garden.png", so the export must not wait for it.
  app()->fileWaitLimit = 0;
  link()->calls.clear();
  panel->source()->setPropertyValue(OD_T("ImageProduction/ProdExportImage"), OdString(), action);
  app()->fileWaitLimit = -1;
  app()->hostServices = nullptr;
  // No image size is set in this test, and 1920x1080 is what the export then asks for. The chosen
  // name ends in .jpg, but the viewer is asked for a PNG.
  EXPECT_EQ(link()->callsStarting(QStringLiteral("command HighResShot 1920x1080 filename=\"%1\"")
                                      .arg(folder.filePath(QStringLiteral("garden.png"))))
                .size(),
            1)
      << link()->calls.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(view.property("Producing").toBool()) << "production mode as it was";
  // In Unreal this command toggles the pause, so it takes a second one to undo the first.
  EXPECT_EQ(link()->callsStarting(QStringLiteral("command pause")).size(), 2);

  // The order matters: the panel goes while its services are still registered, the session lets go
  // of the local widget before it is released, and the module and the properties leave the
  // registry before they are destroyed at the end of the test.
  made.reset();
  session->m_widget = nullptr;
  session.release();
  app()->unregisterService(QStringLiteral(KVN_IUNREALRENDER_IID), &module);
  app()->unregisterService(QStringLiteral("kvn.IAppProps"), &props);
}
