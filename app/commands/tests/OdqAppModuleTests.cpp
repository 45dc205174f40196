// The command module on the command stack, and the settings, maintenance,
// help and waiting commands run from typed command lines.
#include "kvnCommandsTestSupport.h"

#include "OdDbDatabase.h"
#include "OdEdCommandStack.h"
#include "OdRxDynamicLinker.h"
#include "OdqHtmlPages.h"

#include <iterator>


namespace {

// Types command lines at the test console and checks what each leaves behind: printed lines,
// stored settings, refresh topics, viewer pages or a started program. Fake services and windows
// are locals handed over by address, so each test takes them back before it returns. The last two
// tests call helper functions directly, without the console. The table below must keep the order
// of the module's own command array, because the first test compares the two index by index.
const char* const kCommandNames[] = {
  "menu", "cuiload", "cuiunload", "setlargetoolbars", "setuidifficulty", "print", "plot", "pagesetup", "preview",
  "layer", "resetvars", "about", "help", "showhtml", "showhtmlex", "setob", "units", "runprocess", "linetypes",
  "linetypesload", "patternsload", "webengineworkaround", "reloadxrefs", "purge_temp", "regen_catalog",
  "invalidate_repdep", "setautohelplines", "text_styles", "edit_doc", "edit_doc_modal"};

// Subscribes to refresh topics and keeps what arrives.
class RefreshProbe : public QObject
{
  Q_OBJECT

public:
  // Kept in order of arrival with repeats, so comparing the whole list also proves that a topic
  // came just once.
  QStringList topics;

public slots:
  // Drops the second text. Being a slot of a Q_OBJECT class in a .cpp file, it needs the .moc
  // include at the end of the file.
  void refresh(const QString& topic, const QString&) { topics.append(topic); }
};

TEST_F(CommandsTest, theCommandsInMemberOrderWithTheirNamesAndFlags)
{
  OdqAppModule* module = dynamic_cast<OdqAppModule*>(getAppModule());
  ASSERT_NE(module, nullptr);
  // Must hold before the loop, which uses one index for both arrays.
  ASSERT_EQ(std::size(kCommandNames), size_t(OdqAppModule::kCommandCount));
  for (int i = 0; i < OdqAppModule::kCommandCount; ++i) {
    SCOPED_TRACE(kCommandNames[i]);
    OdEdCommand* command = module->commands()[i];
    EXPECT_EQ(command->globalName().toQString(), QString(kCommandNames[i]));
    EXPECT_EQ(command->localName(), command->globalName());
    EXPECT_EQ(command->groupName().toQString(), QString("OdqAppModule"));
    EXPECT_EQ(command->module(), module);
    // These three are expected without kNoUndoMarker; the other names in the table must carry it.
    const bool keepsBase = QString(kCommandNames[i]) == "print" || QString(kCommandNames[i]) == "plot" ||
                           QString(kCommandNames[i]) == "layer";
    // The mask leaves the command's other flags out of the comparison.
    EXPECT_EQ(command->flags() & OdEdCommand::kNoUndoMarker, keepsBase ? 0 : OdEdCommand::kNoUndoMarker);
    // Compares addresses: the stack has to return this very object, not just a command of the same
    // name.
    EXPECT_EQ(odedRegCmds()->lookupCmd(OdString(kCommandNames[i])).get(), command);
    EXPECT_TRUE(m_console->commandTable().contains(kCommandNames[i]));
  }
  EXPECT_FALSE(odrxDynamicLinker()->getModule(OD_T("DbCryptModule")).isNull());

  // Releasing the module has to take its commands off the stack, while DbCryptModule stays loaded,
  // as the check after the loop shows.
  releaseAppModule();
  EXPECT_EQ(getAppModule(), nullptr);
  for (const char* name : kCommandNames)
    EXPECT_TRUE(odedRegCmds()->lookupCmd(OdString(name)).isNull()) << name;
  EXPECT_FALSE(odrxDynamicLinker()->getModule(OD_T("DbCryptModule")).isNull());
  // Puts back the module this test took away.
  ASSERT_TRUE(createAppModule());
}

TEST_F(CommandsTest, toolsWithoutWhatTheyNeedSaySo)
{
  run("qnew");
  clearLines();
  run("text_styles");
  EXPECT_TRUE(printed("Property Services not available!")) << lines().join("|").toStdString();
  clearLines();
  run("layer");
  EXPECT_TRUE(printed("The layer dock is not available.")) << "no main window";
  kvnPageWindow window;
  kvnCommandsTestApplication::window() = &window;
  // Without clearing, the message from the run without a window would fail the negative check
  // below.
  clearLines();
  run("layer");
  EXPECT_EQ(window.layerDockShown, 1);
  EXPECT_FALSE(printed("The layer dock is not available."));
  // The window is a local, so the shared pointer is reset before it goes out of scope.
  kvnCommandsTestApplication::window() = nullptr;
}

TEST_F(CommandsTest, autoHelplinesTimeOutOutsideSixteenBitsIsRefused)
{
  kvnFakeAppProps props;
  ASSERT_TRUE(app()->registerService("kvn.IAppProps", &props));
  run("setautohelplines no 40000");
  EXPECT_TRUE(printed("between 0 and 32767"));
  // Not even the "no" was stored: the time-out is checked before either value is written.
  EXPECT_TRUE(props.values.isEmpty());
  run("setautohelplines no -1");
  EXPECT_TRUE(props.values.isEmpty());

  run("setautohelplines no 500");
  EXPECT_FALSE(props.values.value("Vars/AutoHelpLines").getBool());
  EXPECT_EQ(props.values.value("Vars/AutoHelpLinesTimeout").getInt32(), 500);
  // 32767 is the upper limit and is itself accepted; 40000 above was over it and -1 just under the
  // lower one.
  run("setautohelplines yes 32767");
  EXPECT_TRUE(props.values.value("Vars/AutoHelpLines").getBool());
  EXPECT_EQ(props.values.value("Vars/AutoHelpLinesTimeout").getInt32(), 32767);
  app()->unregisterService("kvn.IAppProps", &props);
}

// Typed or scripted, "units" asks for the drawing's unit at the console
// instead of opening the dialog; an answer it does not know changes nothing.
TEST_F(CommandsTest, unitsTypedAtTheConsoleSetsTheDrawingsUnit)
{
  run("qnew");
  OdDbDatabasePtr pDb = OdDbDatabase::cast(m_console->currentDatabase());
  ASSERT_FALSE(pDb.isNull());
  const struct
  {
    const char* line;
    OdDb::UnitsValue units;
  } cases[] = {{"units Meters", OdDb::kUnitsMeters},
               {"units millimeters", OdDb::kUnitsMillimeters},
               {"units Feet", OdDb::kUnitsFeet},
               {"units Centimeters", OdDb::kUnitsCentimeters}};
  // Each row asks for a different unit than the one before, so a command that did nothing would
  // fail. The lower-case "millimeters" shows that case does not matter.
  for (const auto& c : cases)
  {
    run(QString::fromLatin1(c.line));
    EXPECT_EQ(pDb->getINSUNITS(), c.units) << c.line;
  }
  EXPECT_TRUE(printed("Drawing unit [Inches/Feet/Millimeters/Centimeters/Meters/Kilometers/Yards]"));
  run("units furlongs");
  // Centimeters is what the last row of the table left behind.
  EXPECT_EQ(pDb->getINSUNITS(), OdDb::kUnitsCentimeters);
  // Lets go of the test's reference before the drawing is closed.
  pDb.release();
  run("close");
}

TEST_F(CommandsTest, switchesStoreAndAnnounceOnlyChanges)
{
  kvnFakeAppProps props;
  RefreshProbe probe;
  ASSERT_TRUE(app()->registerService("kvn.IAppProps", &props));
  // One registration covers two topics, joined by "|"; the same joined text is used to unregister.
  app()->registerService("<event-refresh:toolbarsize_changed>|<event-refresh:view_changed>", &probe);

  // The rows build on each other, as the setting carries over. Here "yes" counts as off, unlike in
  // setautohelplines, where it means on.
  const struct { const char* answer; bool on; } cases[] = {{"TRUE", true}, {"1", true}, {"yes", false}, {"0", false}};
  for (const auto& c : cases) {
    run(QString("setlargetoolbars %1").arg(c.answer));
    // The default passed is true, so a value that was never stored reads as on.
    EXPECT_EQ(props.boolValue(OD_T("Vars/largetoolbars"), true), c.on) << c.answer;
  }
  // On by default: TRUE and 1 change nothing, yes switches off, 0 stays off.
  EXPECT_EQ(probe.topics, QStringList({"<event-refresh:toolbarsize_changed>"}));

  probe.topics.clear();
  // 0 equals the default, so nothing is announced; 1 is a change and sends one topic.
  run("setuidifficulty 0");
  EXPECT_TRUE(probe.topics.isEmpty());
  run("setuidifficulty 1");
  EXPECT_EQ(props.intValue(OD_T("Vars/PropertyUiMode"), 0), 1);
  EXPECT_EQ(probe.topics, QStringList({"<event-refresh:view_changed>"}));

  app()->unregisterService("<event-refresh:toolbarsize_changed>|<event-refresh:view_changed>", &probe);
  app()->unregisterService("kvn.IAppProps", &props);
}

TEST_F(CommandsTest, resetVarsWithNothingToRestore)
{
  run("resetvars app");
  // Whole lines are compared, so the two leading spaces and the spelling both count.
  EXPECT_TRUE(lines().contains("  Alredy done.")) << lines().join("|").toStdString();
  // Three names go on a line: five names give one line of three and one of two, with no padding
  // after the last name.
  EXPECT_EQ(odqRestoredNameLines({"A", "B", "C", "D", "E"}),
            QStringList({"  A                     B                     C", "  D                     E"}));
  const QString longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // A name of 26 letters overfills its column and is still parted from the next by one space.
  EXPECT_EQ(odqRestoredNameLines({longName, "B"}), QStringList({"  " + longName + " B"}));
}

TEST_F(CommandsTest, helpAndPageCommandsReachThePageViewer)
{
  kvnPageWindow window;
  kvnCommandsTestApplication::window() = &window;
  run("about");
  run("help");
  run("help /tmp/tested.html");
  run("showhtml \"My title\" nosuchpage");
  // Stops here on a wrong count, since the lines below index the list.
  ASSERT_EQ(window.pages.size(), 4);
  EXPECT_EQ(window.pages[0].url, QString("qrc:/data/html/about.html"));
  EXPECT_EQ(window.pages[0].mode, int(kOdqModalBrowser));
  EXPECT_TRUE(window.pages[0].title.startsWith("About "));
  EXPECT_EQ(window.pages[1].url, QString("qrc:/data/html/help.html"));
  EXPECT_EQ(window.pages[1].mode, int(kOdqHelpView));
  // The test creates neither this page nor "nosuchpage": the commands pass the text on as typed.
  EXPECT_EQ(window.pages[2].url, QString("/tmp/tested.html"));
  EXPECT_EQ(window.pages[3].url, QString("nosuchpage"));
  EXPECT_EQ(window.pages[3].title, QString("My title"));
  EXPECT_EQ(window.pages[3].mode, int(kOdqDockedBrowser));
  kvnCommandsTestApplication::window() = nullptr;
}

// "runprocess" starts only a program that exists; its arguments are the
// values of its own line, each apart and never through a shell; the next line
// of a script is the next command; the program runs in the drawing's folder,
// else in the temporary folder, never in its own.
TEST_F(CommandsTest, runProcessTakesTheArgumentsOfItsLineAndRunsInTheDrawingsFolder)
{
  run("runprocess /no/such/program");
  EXPECT_TRUE(printed("File not found /no/such/program")) << lines().join("|").toStdString();

  QTemporaryDir dir;
  const QString tools = QDir(dir.path()).filePath("tools");
  const QString drawings = QDir(dir.path()).filePath("drawings");
  // Tools and drawings lie apart, so a program started in its own folder would show in the
  // recorded path.
  QDir().mkpath(tools);
  QDir().mkpath(drawings);
  const QString out = QDir(dir.path()).filePath("args.txt");
  // The script writes to a ".part" file and renames it when done, so the wait below cannot see
  // half an output.
  const QString script = kvn::testing::writeFile(
    QDir(tools).filePath("record.sh"),
    QString("#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"%1.part\"; mv \"%1.part\" \"%1\"\n")
      .arg(out)
      .toUtf8());
  QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString drawing = QDir(drawings).filePath("plan.dwg");
  const struct
  {
    QStringList before;
    QString folder;
  } cases[] = {
    {{}, QDir::tempPath()},
    {{"qnew", "saveas \"" + drawing + "\""}, drawings},
  };
  // The case without a drawing has to come first, because the second one leaves a saved drawing
  // open.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    for (const QString& line : c.before)
      run(line);
    // Otherwise the output of the previous case would end the wait at once.
    QFile::remove(out);
    // Starts as true, so its change to false proves that the script's second line ran.
    kvnFindService<IkvnAppSettings>()->settings().setValue("WebEngineWorkAround", true);
    // A shell would split the last argument at the semicolon and expand the tilde; it has to
    // arrive as one unchanged text.
    const QString lines = kvn::testing::writeFile(
      QDir(dir.path()).filePath("lines.scr"),
      QString("runprocess %1 \"two words\" \"x;rm -rf ~\"\nwebengineworkaround 0\n").arg(script).toUtf8());
    run("script \"" + lines + "\"");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(out).size() > 0; }));
    // The folder is compared in canonical form, as the temporary folder may lie behind a link.
    EXPECT_EQ(kvn::testing::readFile(out),
              (QDir(c.folder).canonicalPath() + "\ntwo words\nx;rm -rf ~\n").toUtf8());
    // The script's next line runs as its own command, after the process has started.
    EXPECT_TRUE(waitUntil([&] { return !kvnFindService<IkvnAppSettings>()->settings().value("WebEngineWorkAround").toBool(); }))
      << "the next line was not a command";
  }
}

TEST_F(CommandsTest, webEngineWorkaroundIsASettingsSwitch)
{
  run("webengineworkaround 0");
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().value("WebEngineWorkAround").toBool());
  // A number other than 1 switches it on too.
  run("webengineworkaround 7");
  EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->settings().value("WebEngineWorkAround").toBool());
}

TEST(OdqCommandSupport, transposedRect)
{
  const QRectF source(10, 20, 300, 400);
  // Swaps x with y and width with height: (10, 20, 300, 400) becomes (20, 10, 400, 300).
  EXPECT_EQ(transposedRect(true, source), QRectF(20, 10, 400, 300));
  EXPECT_EQ(transposedRect(true, transposedRect(true, source)), source);
  EXPECT_EQ(transposedRect(false, source), source);
  // A negative width and a zero height are swapped as they are; the rectangle is not normalized.
  EXPECT_EQ(transposedRect(true, QRectF(1, 2, -3, 0)), QRectF(2, 1, 0, -3));
}

TEST(OdqHtmlPages, linksRunOnlyFromOwnPagesAndNeverStartPrograms)
{
  QTemporaryDir help;
  const QString page = kvn::testing::writeFile(QDir(help.path()).filePath("index.html"), "<p/>");
  // A compiled-in page counts as the program's own even with no local help folder.
  EXPECT_TRUE(odqIsOwnHelpPage("qrc:/data/html/help.html", QString()));
  EXPECT_TRUE(odqIsOwnHelpPage(QUrl::fromLocalFile(page).toString(), help.path()));
  EXPECT_FALSE(odqIsOwnHelpPage("https://example.org/help.html", help.path()));
  EXPECT_FALSE(odqIsOwnHelpPage(QUrl::fromLocalFile("/tmp/other.html").toString(), help.path()));
  // This path begins with the help folder's text but leaves it through "..", so comparing prefixes
  // alone would accept it.
  EXPECT_FALSE(odqIsOwnHelpPage(QUrl::fromLocalFile(help.path() + "/../x.html").toString(), help.path()));

  // The refused rows cover the disguises a command name can wear: upper case, a leading "_" or
  // ".", "^C" prefixes, and a place after ";" behind another command.
  const struct { const char* text; bool refused; } cases[] = {
    {"runprocess /bin/sh", true}, {"_RUNPROCESS x", true},   {"^C^Crunprocess x", true},
    {"line;edit_doc x", true},    {"showhtmlex http://x", true}, {".edit_doc_modal a", true},
    {"help", false},              {"showhtml t page", false},  {"regen", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(odqIsRefusedFromHelpPage(c.text), c.refused) << c.text;
}

} // namespace

#include "OdqAppModuleTests.moc"
