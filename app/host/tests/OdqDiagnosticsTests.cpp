// The platform start-up in order, the system variables kept in the settings,
// the application services bridge, and the diagnostics: warnings from the GUI
// thread and from workers, geometry errors, traces, assertions, audit tables.
#include "kvnAppHostTestSupport.h"
#include "IkvnAppSettings.h"

#include "ExAppServices.h"

#include "OdDbAuditInfo.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbSymbolTable.h"
#include "OdDiagnostics.h"
#include "OdGeGbl.h"
#include "OdRxDictionary.h"
#include "OdDbLine.h"

#include <QSettings>

#include <thread>

namespace {

// Runs each test on a platform restarted with an INI file of its own. The shutdown in SetUp is
// needed because initializePlatform returns at once while the platform is up, and the variables
// would then not be read from the new file.
class PlatformStartTest : public HostTest
{
protected:
  void SetUp() override
  {
    HostTest::SetUp();
    // Again with a settings file of the test's own.
    m_services.shutdown();
    m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("vars.ini")), QSettings::IniFormat);
    m_services.setApplicationSettings(m_settings.get());
    m_services.initializePlatform();
  }
  void TearDown() override
  {
    // The base tear-down runs while m_settings is still alive and set; the services let go of the
    // pointer afterwards, before the fixture destroys the object.
    HostTest::TearDown();
    m_services.setApplicationSettings(nullptr);
  }
  // The order matters: shutdown writes all variables to the settings, so a value stored before it
  // would be overwritten by the running one. Stored in between, it is what the next start reads.
  void restartWith(const QString& key, const QString& value)
  {
    m_services.shutdown();
    m_settings->setValue(key, value);
    m_services.initializePlatform();
  }
  std::unique_ptr<QSettings> m_settings;
};

TEST_F(PlatformStartTest, anEmptySettingsFileGivesTheTableDefaults)
{
  EXPECT_EQ(m_services.getPICKBOX(), 3);
  EXPECT_EQ(m_services.getGRIPSIZE(), 5);
  EXPECT_EQ(m_services.getOSMODE(), 37);
  EXPECT_EQ(m_services.getFONTALT(), OdString(OD_T("simplex.shx")));
  // The call returns the names of variables that differ from their default, so an empty list
  // covers the whole table and not just the four values above.
  EXPECT_TRUE(m_services.restoreSystemVariableDefaults().isEmpty());
  EXPECT_EQ(m_services.systemServices()->systemCodePage(), CP_ANSI_1252);
}

// Each case stores a text, restarts and compares the variable with the expected typed value.
// "70000" is a number but exceeds the 16-bit maximum of 32767, so PICKBOX falls back to 3 just as
// it does for "seven". "yes" is not accepted as a boolean, so ATTREQ gets its default, false.
TEST_F(PlatformStartTest, storedValuesAreReadAndBadOnesGiveTheDefault)
{
  const struct
  {
    const char* name;
    const char* stored;
    OdVariant expected;
  } cases[] = {
    {"PICKBOX", "7", OdVariant(OdInt16(7))},
    {"PICKBOX", "seven", OdVariant(OdInt16(3))},
    {"PICKBOX", "70000", OdVariant(OdInt16(3))},
    {"ATTDIA", "TRUE", OdVariant(true)},
    {"ATTDIA", "1", OdVariant(true)},
    {"ATTREQ", "yes", OdVariant(false)},
    {"LWDISPSCALE", "0.75", OdVariant(0.75)},
    {"FONTALT", "txt.shx", OdVariant(OdString(OD_T("txt.shx")))},
    {"TRACEOSNAP", "4", OdVariant(OdInt8(4))},
    {"TableIndicatorColor", "-1028805203", OdVariant(OdInt32(-1028805203))},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
    // settingName supplies "vars/td/" plus the name, and the bridge puts "24.1/" in front, so the
    // test has to spell out the whole key.
    restartWith(QStringLiteral("24.1/vars/td/") + QString::fromLatin1(c.name), QString::fromLatin1(c.stored));
    const int index = OdDbBaseHostAppServices::registryVariableIndex(OdString(c.name));
    EXPECT_TRUE(m_services.registryVariableValue(index) == c.expected);
    m_settings->remove(QStringLiteral("24.1/vars/td/") + QString::fromLatin1(c.name));
  }
}

TEST_F(PlatformStartTest, savedWithEveryKeyAndRestoredToTheDefaults)
{
  m_services.setPICKBOX(5);
  // Differs from the default 0.55 by only 0.0000001, yet has to be reported as changed.
  m_services.setLWDISPSCALE(0.5500001);
  const OdStringArray changed = m_services.restoreSystemVariableDefaults();
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0], OdString(OD_T("PICKBOX")));
  EXPECT_EQ(changed[1], OdString(OD_T("LWDISPSCALE")));
  EXPECT_EQ(m_services.getPICKBOX(), 3);

  m_services.setGRIPSIZE(9);
  m_services.saveSystemVariables();
  m_settings->beginGroup(QStringLiteral("24.1/vars/td"));
  EXPECT_EQ(m_settings->childKeys().size(), OdDbBaseHostAppServices::numRegistryVariables());
  // Pins the size of the variable table: adding or removing a registry variable means changing
  // this number too.
  EXPECT_EQ(m_settings->childKeys().size(), 108);
  EXPECT_EQ(m_settings->value(QStringLiteral("LWDISPSCALE")).toString(), QStringLiteral("0.55"));
  EXPECT_EQ(m_settings->value(QStringLiteral("TableIndicatorColor")).toString(), QStringLiteral("-1028805203"));
  EXPECT_EQ(m_settings->value(QStringLiteral("GRIPSIZE")).toString(), QStringLiteral("9"));
  EXPECT_EQ(m_settings->value(QStringLiteral("DELOBJ")).toString(), QStringLiteral("true"));
  m_settings->endGroup();

  // The shutdown saves too: a value changed afterwards comes back at the next start.
  m_services.setGRIPSIZE(11);
  // The key is of no interest; the call serves as a restart. Its shutdown replaces the 9 saved
  // above with 11, which the start then reads back.
  restartWith(QStringLiteral("24.1/unrelated"), QStringLiteral("x"));
  EXPECT_EQ(m_services.getGRIPSIZE(), 11);
}

TEST_F(PlatformStartTest, theCallbacksAreInstalledWhileThePlatformRuns)
{
  EXPECT_EQ(OdGeContext::gErrorFunc, &OdqServices::geErrorHandler);
  // Setting a function returns the one it replaces, so the handler is read by swapping in null and
  // is put back two lines below.
  const OdAssertFuncPtr installed = odSetAssertFunc(nullptr);
  EXPECT_EQ(installed, &OdqServices::assertHandler);
  odSetAssertFunc(installed);
  // A null group and an empty one both count as no group and pass the filter; a named group is
  // rejected while the services' filter is installed.
  EXPECT_TRUE(odCheckAssertGroup(nullptr));
  EXPECT_TRUE(odCheckAssertGroup(""));
  EXPECT_FALSE(odCheckAssertGroup("sample"));
  m_services.shutdown();
  EXPECT_EQ(OdGeContext::gErrorFunc, &OdGeContext::defaultErrorFunc);
  // The same group that was rejected above passes now, which shows that the platform's own filter
  // is back.
  EXPECT_TRUE(odCheckAssertGroup("sample"));
  // Leaves the platform running, as SetUp did.
  m_services.initializePlatform();
}

// ---- the bridge --------------------------------------------------------------------

TEST_F(PlatformStartTest, theBridgeKeepsTypedSettingsUnderItsKeys)
{
  ExAppServicesPtr bridge = appServicesOf(m_services.hostServices());
  ASSERT_FALSE(bridge.isNull());
  EXPECT_TRUE(isAppServicesRegistered());
  EXPECT_EQ(odrxSysRegistry()->getAt(OD_T("ExAppServices")).get(), bridge.get());

  // Each row is written, checked as text under its full key and read back. Backslashes in a name
  // become slashes and a leading slash is dropped: "Grid\Size" is kept under "24.1/Grid/Size". The
  // type code has to match the type held by the value.
  const struct
  {
    const char* name;
    int type;
    OdVariant value;
    const char* key;
    const char* text;
  } cases[] = {
    {"Grid\\Size", 5003, OdVariant(OdInt16(12)), "24.1/Grid/Size", "12"},
    {"/Colors/Back", 5010, OdVariant(OdInt32(-5)), "24.1/Colors/Back", "-5"},
    {"Sum", 5001, OdVariant(0.1 + 0.2), "24.1/Sum", "0.3"},
    {"Flag", 290, OdVariant(true), "24.1/Flag", "true"},
    {"Small", 280, OdVariant(OdInt8(-3)), "24.1/Small", "-3"},
    {"Text", 5005, OdVariant(OdString(OD_T("a b"))), "24.1/Text", "a b"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    bridge->writeSetting(OdString(c.name), c.type, c.value);
    EXPECT_EQ(m_settings->value(QString::fromLatin1(c.key)).toString(), QString::fromLatin1(c.text));
    OdVariant back;
    ASSERT_TRUE(bridge->readSetting(OdString(c.name), c.type, back));
    // 0.1 + 0.2 is slightly more than 0.3 in binary, but is stored as "0.3". The value read back
    // is therefore compared with 0.3 and not with the one written.
    if (c.type == 5001)
      EXPECT_DOUBLE_EQ(back.getDouble(), 0.3);
    else
      EXPECT_TRUE(back == c.value);
  }
  // Missing, the marker, an unknown type, an empty name.
  OdVariant untouched(OdInt16(42));
  EXPECT_FALSE(bridge->readSetting(OD_T("Nothing"), 5003, untouched));
  m_settings->setValue(QStringLiteral("24.1/Marked"), QStringLiteral("<<<$$$undefined$$$>>>"));
  EXPECT_FALSE(bridge->readSetting(OD_T("Marked"), 5005, untouched));
  EXPECT_TRUE(untouched == OdVariant(OdInt16(42)));
  // The key exists, so the failure comes from the type code alone; writing with that code stores
  // nothing either.
  EXPECT_FALSE(bridge->readSetting(OD_T("Grid\\Size"), 1071, untouched));
  bridge->writeSetting(OD_T("Odd"), 1071, OdVariant(OdInt32(1)));
  EXPECT_FALSE(m_settings->contains(QStringLiteral("24.1/Odd")));
  bridge->writeSetting(OdString(), 5003, OdVariant(OdInt16(1)));
  EXPECT_FALSE(bridge->readSetting(OdString(), 5003, untouched));
  m_settings->setValue(QStringLiteral("24.1/Bad"), QStringLiteral("x1"));
  EXPECT_FALSE(bridge->readSetting(OD_T("Bad"), 5010, untouched));
  // Unlike a missing key, a text that does not convert does change the output, here to 0. Callers
  // have to go by the returned flag, as readSystemVariables does.
  EXPECT_EQ(untouched.getInt32(), 0);
}

TEST_F(PlatformStartTest, theBridgeIsRegisteredOnceAndGoneAfterShutdown)
{
  registerAppServices(&m_services);  // a second time: nothing changes
  EXPECT_TRUE(isAppServicesRegistered());
  m_services.shutdown();
  EXPECT_FALSE(isAppServicesRegistered());
  // The class descriptor goes with the registration, so it must not be used between a shutdown and
  // the next start.
  EXPECT_EQ(ExAppServices::desc(), nullptr);
  m_services.initializePlatform();
  EXPECT_TRUE(isAppServicesRegistered());
}

TEST_F(PlatformStartTest, theBridgeRunsCommandsAndFindsModules)
{
  ExAppServicesPtr bridge = appServicesOf(m_services.hostServices());
  ASSERT_FALSE(bridge.isNull());
  // The fake console hands this back as the command's result, which shows that the bridge passes
  // the result through to its caller.
  m_console->nowResult = OdVariant(OdInt32(7));
  OdVariant result;
  bridge->executeCommand(OD_T("zoom e"), true, nullptr, &result);
  EXPECT_EQ(m_console->last.kind, kvnFakeConsole::Now);
  EXPECT_EQ(m_console->last.text, QStringLiteral("zoom e"));
  EXPECT_TRUE(m_console->last.echo);
  EXPECT_EQ(result.getInt32(), 7);
  bridge->postponeCommand(OD_T("regen"), false, nullptr, 30);
  EXPECT_EQ(m_console->last.kind, kvnFakeConsole::Queued);
  EXPECT_EQ(m_console->last.timeStep, 30);

  // Only the suffixed file is created. The search for "kvnBridged.tx" has to insert "_24.1_16"
  // before ".tx" to find it, and then replaces the name with the full path.
  touch(QDir(m_appFolder).filePath(QStringLiteral("kvnBridged_24.1_16.tx")));
  OdString name = OD_T("kvnBridged.tx");
  EXPECT_TRUE(bridge->findModuleFile(name, nullptr));
  EXPECT_EQ(name.toQString(), QDir(m_appFolder).filePath(QStringLiteral("kvnBridged_24.1_16.tx")));
  OdString missing = OD_T("kvnNowhere");
  EXPECT_FALSE(bridge->findModuleFile(missing, nullptr));
  // A failed search leaves the name as it was passed in.
  EXPECT_EQ(missing, OdString(OD_T("kvnNowhere")));
}

// ---- diagnostics -------------------------------------------------------------------

TEST_F(PlatformStartTest, warningsWithAGroupAreIgnoredAndWorkersNeverWait)
{
  m_console->lines.clear();
  m_services.warning("sample", OD_T("hidden"));
  EXPECT_TRUE(m_console->lines.isEmpty());
  m_services.warning(nullptr, OD_T("shown"));
  ASSERT_EQ(m_console->lines.size(), 1);
  EXPECT_EQ(m_console->lines.first(), QStringLiteral("Warning: shown\n"));

  // The worker ends before the GUI thread handles anything: it did not wait.
  std::thread worker([this]() { m_services.warning("", OD_T("from a worker")); });
  // The GUI thread handles no events while it is blocked here, so a warning that waited for it
  // would hang the test.
  worker.join();
  EXPECT_EQ(m_console->lines.size(), 1);
  // Delivers the posted warning; until then the console still has the single line from above.
  QCoreApplication::processEvents();
  ASSERT_EQ(m_console->lines.size(), 2);
  EXPECT_EQ(m_console->lines.last(), QStringLiteral("Warning: from a worker\n"));
}

TEST_F(PlatformStartTest, geometryErrorsReachTheConsoleOnlyWithADrawing)
{
  m_console->lines.clear();
  OdqServices::geErrorHandler(eInvalidInput);
  EXPECT_TRUE(m_console->lines.isEmpty());
  OdDbDatabasePtr pDb = m_services.createDatabase();
  // The fake's current drawing is what lets the error through. It is a plain pointer, so it is
  // reset below before pDb goes out of scope.
  m_console->current = pDb.get();
  OdqServices::geErrorHandler(eInvalidInput);
  m_console->current = nullptr;
  ASSERT_EQ(m_console->lines.size(), 1);
  EXPECT_TRUE(m_console->lines.first().startsWith(QStringLiteral("ODA Ge error: "))) << m_console->lines.first().toStdString();
}

TEST_F(PlatformStartTest, tracesGoToTheTraceFolderWhenItExistsAtTheFirstLine)
{
  const QString folder = QDir(kvnFindService<IkvnAppSettings>()->appConfigFolder()).filePath(QStringLiteral("trace"));
  // Has to come before the first odTrace of the process: the folder is looked for at the first
  // line, and without it tracing stays off.
  ASSERT_TRUE(QDir().mkpath(folder));
  odTrace(L"first line");
  odTrace(L"second line");
  QFile file(QDir(folder).filePath(QStringLiteral("trace.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  // Read straight after the second call, so both lines must have reached the file by then, with no
  // shutdown in between.
  EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("first line\nsecond line\n"));
}

TEST_F(PlatformStartTest, anAuditWithTwoErrorsPrintsTheHeaderOnce)
{
  OdDbDatabasePtr pDb = m_services.createDatabase();
  OdDbSymbolTablePtr pLayers = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  pLayer->setName(OD_T("Temporary"));
  // The record needs its id before the lines can refer to it; they keep that id when the layer is
  // erased later.
  const OdDbObjectId layerId = pLayers->add(pLayer);
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < 2; ++i)
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setDatabaseDefaults(pDb);
    pLine->setLayer(layerId);
    pSpace->appendOdDbEntity(pLine);
  }
  // Stays on a layer that is not erased, so it must add nothing to the error count.
  OdDbLinePtr pGood = OdDbLine::createObject();
  pGood->setDatabaseDefaults(pDb);
  pSpace->appendOdDbEntity(pGood);
  // Releasing the pointers closes the objects opened for writing, so that the audit can open them
  // itself. The layer is erased only after the lines are in place, which leaves two references to
  // an erased layer.
  pSpace.release();
  pLayer->erase();
  pLayer.release();
  pLayers.release();

  m_console->lines.clear();
  OdDbAuditInfo info;
  info.setFixErrors(true);
  pDb->auditDatabase(&info);
  EXPECT_EQ(info.numErrors(), 2);
  EXPECT_EQ(info.numFixes(), 2);
  // One header and two error lines: the header comes before the first error and is not repeated
  // for the second.
  ASSERT_EQ(m_console->lines.size(), 3) << m_console->lines.join('|').toStdString();
  EXPECT_EQ(m_console->lines.at(0), QStringLiteral("  Name\t\t\tValue\t\tValidation\tDefault value"));
  // The invalid layer reference is replaced by layer "0", shown in the default value column.
  EXPECT_TRUE(m_console->lines.at(1).endsWith(QStringLiteral(")\tLayer\tInvalid\t0")));
  EXPECT_TRUE(m_console->lines.at(2).startsWith(QStringLiteral("  AcDbEntity(")));

  // Fixed: a second audit finds nothing.
  m_console->lines.clear();
  OdDbAuditInfo again;
  pDb->auditDatabase(&again);
  EXPECT_EQ(again.numErrors(), 0);
  EXPECT_TRUE(m_console->lines.isEmpty());
}

} // namespace
