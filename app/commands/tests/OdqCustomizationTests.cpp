// "menu", "cuiload" and "cuiunload" with the customisation manager, and the
// file check in front of it.
#include "kvnCommandsTestSupport.h"

#include "OdqCmdCustomization.h"
#include "OdqCuiFile.h"
#include "ExDbCommandContext.h"
#include "OdRxObjectImpl.h"
#include "kvnAnsweringUserIO.h"
#include "kvnFakeConsole.h"
#include "kvnTestFifo.h"
#include "kvnTestZip.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <sys/stat.h>

namespace {

// Drives the customisation commands through typed text and through a file dialog, against a
// manager that records what it is told. cui() supplies a minimal valid file with one named group
// and writeZip() packs members into an archive. The fixture hands the recording manager and the
// warning sink to the application before a test and takes them away afterwards. The checks then
// read the groups the manager holds, the flags it noted for UI builds and the warning texts. A
// separate table test calls the group name reader directly, without a command.
QByteArray cui(const char* group)
{
  return QByteArray("<?xml version=\"1.0\"?>\n<CustSection><FileVersion MajorVersion=\"0\"/>"
                    "<Header><CommonConfiguration/><WorkspaceRoot/></Header><MenuGroup Name=\"") +
         group + "\"><MacroGroup Name=\"User\"/><MenuRoot/></MenuGroup></CustSection>\n";
}

void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& members, const QString& linkName = {})
{
  QuaZip zip(path);
  // A failed ASSERT returns from this helper alone, so the calling test goes on with whatever
  // archive there is.
  ASSERT_TRUE(zip.open(QuaZip::mdCreate));
  for (const auto& m : members) {
    QuaZipFile file(&zip);
    QuaZipNewInfo info(m.first);
    // The upper 16 bits of a ZIP member's external attributes hold the Unix file mode. S_IFLNK
    // with 0777 is octal 120777, or 0xA1FF; shifted it becomes 0xA1FF0000, which marks the member
    // as a symbolic link whose data is the target path.
    if (m.first == linkName)
      info.externalAttr = (S_IFLNK | 0777u) << 16;
    ASSERT_TRUE(file.open(QIODevice::WriteOnly, info));
    file.write(m.second);
    file.close();
  }
  // Closing writes the central directory, without which a reader finds no members.
  zip.close();
}

class CustomizationTest : public CommandsTest
{
protected:
  void SetUp() override
  {
    CommandsTest::SetUp();
    // The missing-manager notice is given once until it is reset, so a notice from an earlier test
    // must not carry over.
    odqResetMissingCustomizationNotice();
    // Both pointers refer to members of this fixture. TearDown clears them before the members are
    // destroyed, or the application would keep dangling pointers into the next test.
    kvnCommandsTestApplication::manager() = &manager;
    kvnCommandsTestApplication::services() = &warnings;
  }
  void TearDown() override
  {
    kvnCommandsTestApplication::manager() = nullptr;
    kvnCommandsTestApplication::services() = nullptr;
    CommandsTest::TearDown();
  }
  // A warning of the command or of the manager.
  bool warned(const QString& text) const { return !warnings.texts.filter(text).isEmpty(); }
  kvnRecordingCustomization manager;
  OdStaticRxObject<kvnWarningServices> warnings;
  QTemporaryDir dir;
};

TEST(OdqCuiFile, groupNameOrTheReason)
{
  // The second row shows that an unnamed first group is passed over and that blanks around a name
  // are trimmed. The last row turns 900 letters into 300 unclosed tags, three letters to a tag, so
  // 301 elements are nested, counting the root.
  const struct { const char* name; QByteArray content; const char* group; const char* error; } cases[] = {
    {"named group", cui("Garden"), "Garden", ""},
    {"second group named", "<CustSection><MenuGroup/><MenuGroup Name=' Two '/></CustSection>", "Two", ""},
    {"no named group", "<CustSection><MenuGroup Name=''/></CustSection>", "", "no named menu group"},
    {"wrong root", "<Other><MenuGroup Name='x'/></Other>", "", "CustSection"},
    {"not XML", "<CustSection><MenuGroup", "", "line"},
    {"empty", "", "", "line"},
    {"too deep", QByteArray("<CustSection>") + QByteArray(300 * 3, 'x').replace("xxx", "<a>"), "", "deeper"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString group, error;
    EXPECT_EQ(odqReadCuiGroupName(c.content, group, error), QString(c.group) != "");
    EXPECT_EQ(group, QString(c.group));
    EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
  }
}

TEST_F(CustomizationTest, aTypedFileLoadsAndRebuildsTheUi)
{
  const QString file = kvn::testing::writeFile(QDir(dir.path()).filePath("garden tools.cui"), cui("Garden"));
  // The file name holds a blank, so the typed path is quoted to stay one argument.
  run(QString("cuiload \"%1\"").arg(file));
  EXPECT_EQ(manager.enabledGroupNames(), QStringList({"Garden"}));
  // A load notes true for its build; an unload notes false, as the unload test shows.
  EXPECT_EQ(manager.builds, QList<bool>({true}));

  // "menu" is the same command.
  const QString other = kvn::testing::writeFile(QDir(dir.path()).filePath("other.cui"), cui("Other"));
  run(QString("menu \"%1\"").arg(other));
  EXPECT_EQ(manager.enabledGroupNames(), QStringList({"Garden", "Other"}));

  // An unchanged file: the manager's warning only, and no build.
  warnings.texts.clear();
  // Marks where the repeated load begins, so that lines printed by the first two commands are left
  // out of the check.
  const int before = lines().size();
  run(QString("cuiload \"%1\"").arg(other));
  EXPECT_EQ(warnings.texts, QStringList{"Custom group \"Other\" already loaded"});
  // One entry for each of the three commands, the repeated load included.
  EXPECT_EQ(manager.builds.size(), 3) << "the name comes back, so the build runs";
  EXPECT_TRUE(lines().mid(before).filter("CUI file \"").isEmpty()) << lines().join("|").toStdString();
}

TEST_F(CustomizationTest, missingAndBrokenFilesAreReportedAndLoadNothing)
{
  run("cuiload /no/such/file.cui");
  EXPECT_TRUE(warned("CUI file \"/no/such/file.cui\" was not found"));

  // A malformed file: the manager's warning, nothing of the command's own.
  warnings.texts.clear();
  const QString broken = kvn::testing::writeFile(QDir(dir.path()).filePath("broken.cui"), "<CustSection><Menu");
  run(QString("cuiload %1").arg(broken));
  // One warning and no more: the manager's text already names the file.
  ASSERT_EQ(warnings.texts.size(), 1);
  EXPECT_TRUE(warnings.texts.first().contains(broken)) << warnings.texts.first().toStdString();
  EXPECT_FALSE(warned("cannot be read"));
  EXPECT_TRUE(manager.groupNames().isEmpty());
  EXPECT_TRUE(manager.builds.isEmpty());

  // Beyond the XML limits the file is refused before it is parsed.
  warnings.texts.clear();
  const QString deep = kvn::testing::writeFile(QDir(dir.path()).filePath("deep.cui"),
                                               QByteArray("<CustSection>") + QByteArray(300 * 3, 'x').replace("xxx", "<a>"));
  run(QString("cuiload %1").arg(deep));
  EXPECT_TRUE(warned("nested deeper") && warned(deep)) << warnings.texts.join("|").toStdString();

  const QString text = kvn::testing::writeFile(QDir(dir.path()).filePath("notes.txt"), "x");
  run(QString("cuiload %1").arg(text));
  // Neither list is cleared in this test, so these checks cover all four commands: missing,
  // malformed, too deep and not a customisation file.
  EXPECT_TRUE(manager.groupNames().isEmpty());
  EXPECT_TRUE(manager.builds.isEmpty());
}

TEST_F(CustomizationTest, anArchiveLoadsItsMembersAndRefusesHostileOnes)
{
  const QString archive = QDir(dir.path()).filePath("pack.cuix");
  // Two good members, one in a subfolder, stand beside names that climb out with a slash, start at
  // the root or climb out with a backslash, then a link and a file cut off inside its first tag.
  // The last argument turns link.cui into the symbolic link.
  writeZip(archive, {{"a.cui", cui("A")},
                     {"sub/b.cui", cui("B")},
                     {"../escape.cui", cui("Escape")},
                     {"/tmp/absolute.cui", cui("Absolute")},
                     {"..\\back.cui", cui("Back")},
                     {"link.cui", "/etc/passwd"},
                     {"bad.cui", "<CustSection"}},
           "link.cui");
  run(QString("cuiload %1").arg(archive));
  EXPECT_EQ(manager.enabledGroupNames(), QStringList({"A", "B"}));
  // Two groups came from the archive, yet the UI is built once for the whole command.
  EXPECT_EQ(manager.builds, QList<bool>({true}));
  for (const char* refused : {"../escape.cui", "/tmp/absolute.cui", "..\\back.cui", "link.cui"})
    EXPECT_TRUE(warned(QString("The member \"%1\"").arg(refused))) << refused;
  EXPECT_EQ(warnings.texts.filter("bad.cui").size(), 1) << warnings.texts.join("|").toStdString();
  // Joined to the temporary directory, the name points at its parent, where an unpacked member
  // would have landed.
  EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("../escape.cui")));
}

// Two members whose data is one run of bytes (the first local header's extra
// field covering the second header) are refused as a whole: nothing loads.
TEST_F(CustomizationTest, anArchiveWhoseMembersShareTheirDataLoadsNothing)
{
  // The content is well formed, so what is refused here is the layout of the archive and not its
  // text.
  const QString archive = kvn::testing::writeFile(QDir(dir.path()).filePath("shared.cuix"),
                                                  kvnMakeOverlappingTestZip("a.cui", "b.cui", cui("Shared")));
  run(QString("cuiload %1").arg(archive));
  EXPECT_TRUE(warned("share their data")) << warnings.texts.join("|").toStdString();
  EXPECT_TRUE(manager.groupNames().isEmpty());
  EXPECT_TRUE(manager.builds.isEmpty());
}

// A FIFO (or anything but a regular file) is refused before it is opened:
// the open would block the program for good.
TEST_F(CustomizationTest, aFifoIsRefusedAndLoadsNothing)
{
  const QString fifo = QDir(dir.path()).filePath("pipe.cui");
  kvn::testing::withFifo(fifo, cui("Pipe"), [&]() { run(QString("cuiload %1").arg(fifo)); });
  EXPECT_TRUE(warned(QString("CUI file \"%1\" cannot be read: it is not a regular file").arg(fifo)))
    << warnings.texts.join("|").toStdString();
  EXPECT_TRUE(manager.groupNames().isEmpty());
  EXPECT_TRUE(manager.builds.isEmpty());
}

TEST_F(CustomizationTest, unloadByNameAndWildcard)
{
  run("cuiunload");
  EXPECT_TRUE(warned("There is no loaded custom group data"));

  // These loads go straight to the manager and not through the command, so they note no build.
  // That is why the list checked after the first unload holds a single false.
  for (const char* group : {"Garden", "Garden Extra", "Roads"})
    ASSERT_FALSE(manager.loadFile(kvn::testing::writeFile(QDir(dir.path()).filePath(QString(group) + ".cui"),
                                                         cui(group))).isEmpty());
  run("cuiunload nothing*");
  EXPECT_TRUE(warned("There is no matched custom group to unload"));
  // The typed name differs in case from the group "Roads" and still matches.
  run("cuiunload roads");
  EXPECT_TRUE(printed("Custom group Roads was unloaded"));
  EXPECT_EQ(manager.builds, QList<bool>({false}));
  run("cuiunload \"*\"");
  // Roads is already disabled, so the wildcard reports the other two; their names are joined by a
  // blank, "Garden" and then "Garden Extra".
  EXPECT_TRUE(printed("Custom groups Garden Garden Extra were unloaded"));
  EXPECT_EQ(manager.enabledGroupNames(), QStringList());
  EXPECT_EQ(manager.groupNames().size(), 3) << "unloaded groups stay loaded, disabled";
}

TEST_F(CustomizationTest, anUnloadedGroupComesBackWhenItsFileIsLoadedAgain)
{
  const QString file = kvn::testing::writeFile(QDir(dir.path()).filePath("garden tools.cui"), cui("Garden"));
  run(QString("cuiload \"%1\"").arg(file));
  run("cuiunload Garden");
  ASSERT_EQ(manager.enabledGroupNames(), QStringList());
  warnings.texts.clear();
  // Drops the entries of the first load and of the unload, leaving the build of the second load
  // alone to be checked.
  manager.builds.clear();
  run(QString("cuiload \"%1\"").arg(file));
  EXPECT_EQ(manager.enabledGroupNames(), QStringList({"Garden"}));
  EXPECT_EQ(manager.builds, QList<bool>({true})) << "the ribbon is built again with the group";
  EXPECT_FALSE(warned("already loaded")) << warnings.texts.join("|").toStdString();
  EXPECT_EQ(manager.groupNames(), QStringList({"Garden"})) << "the group once";
}

// A console on which nothing is typed: the command asks its file dialog.
struct DialogConsole : kvnFakeConsole
{
  bool hasTextInput(OdEdCommandContext*) const override { return false; }
};

TEST_F(CustomizationTest, theFileDialogLoadsTheSameFileAgainAndAfterAnUnload)
{
  const QString file = kvn::testing::writeFile(QDir(dir.path()).filePath("garden tools.cui"), cui("Garden"));
  // Keeps the fixture's own console so that pick() can put it back after each dialog run.
  QObject* typed = app()->findService(QStringLiteral("kvn.IConsole"));
  ASSERT_TRUE(typed);
  DialogConsole dialogs;
  OdSmartPtr<kvnAnsweringUserIO> io = OdRxObjectImpl<kvnAnsweringUserIO>::createObject();
  // "cuiload" with the file chosen in its dialog.
  auto pick = [&](const QString& chosen) {
    // The two consoles take turns under one service name, so the current one is unregistered
    // before the other is registered.
    app()->unregisterService(QStringLiteral("kvn.IConsole"), typed);
    app()->registerService(QStringLiteral("kvn.IConsole"), &dialogs);
    io->answers.push_back(OdString::fromQString(chosen));
    // Counts afresh for each pick, so the check for one dialog holds on the second and third call
    // too.
    io->asked = 0;
    // An error is caught here so that the typed console is registered again even after a failed
    // command.
    try {
      odedRegCmds()->executeCommand(OD_T("cuiload"), ExDbCommandContext::createObject(io.get(), nullptr));
    } catch (const OdError&) {
      ADD_FAILURE() << "the command failed";
    }
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &dialogs);
    app()->registerService(QStringLiteral("kvn.IConsole"), typed);
    EXPECT_EQ(io->asked, 1) << "the dialog was shown";
  };
  pick(file);
  EXPECT_EQ(manager.enabledGroupNames(), QStringList({"Garden"}));
  EXPECT_EQ(io->extension, OdString(OD_T("cui")));
  pick(file);
  EXPECT_EQ(manager.enabledGroupNames(), QStringList({"Garden"}));
  EXPECT_TRUE(warned("already loaded")) << warnings.texts.join("|").toStdString();
  run("cuiunload Garden");
  ASSERT_EQ(manager.enabledGroupNames(), QStringList());
  warnings.texts.clear();
  manager.builds.clear();
  pick(file);
  EXPECT_EQ(manager.enabledGroupNames(), QStringList({"Garden"}));
  EXPECT_EQ(manager.builds, QList<bool>({true}));
  EXPECT_TRUE(warnings.texts.isEmpty()) << warnings.texts.join("|").toStdString();
  EXPECT_EQ(io->extension, OdString(OD_T("cui")));
}

TEST_F(CommandsTest, withoutAManagerTheQueuedLoadsSayItOnce)
{
  // The plain fixture installs no manager. The reset makes the first load give the notice even if
  // an earlier test has used it up, and the second load must then stay silent.
  odqResetMissingCustomizationNotice();
  QTemporaryDir dir;
  const QString a = kvn::testing::writeFile(QDir(dir.path()).filePath("a.cui"), cui("A"));
  const QString b = kvn::testing::writeFile(QDir(dir.path()).filePath("b.cui"), cui("B"));
  run(QString("cuiload %1").arg(a));
  run(QString("cuiload %1").arg(b));
  EXPECT_EQ(lines().filter("customisation manager is not available").size(), 1) << lines().join("|").toStdString();
}

} // namespace
