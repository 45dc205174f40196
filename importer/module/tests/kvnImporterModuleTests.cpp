// The importer module loaded by name as the program loads it: its services
// in their registration order and under their interfaces, the missing
// readers, the commands of "xImport" while it is initialised, and its entry points.
#include "ImportOptionsDialog.h"
#include "kvnImporterModule.h"
#include "kvnImporterReaders.h"
#include "kvnImporterTestSupport.h"

#include "IkvnConsole.h"
#include "OdPropSource.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"

#include "OdEdCommandStack.h"
#include "OdEdInitialize.h"
#include "OdRxDynamicLinker.h"

#include <QPushButton>

extern "C" int odrxGetAPIVersion(int&, int&, int&, int&);

namespace
{
// Spelled out here instead of read from kvnImporter::serviceIds(), so an id changed in the module
// fails these tests. The legacy reader's second id, "kvn.QlnImporter", is not in the list and is
// looked up separately.
const char* const kIds[] = {"kvn.ISkpImporter",    "kvn.ZurUzezuved",  "kvn.IAssimpImporter",
                            "kvn.IMultiImporter",  "kvn.IPtfImporter", "kvn.kvnIRevitImporter"};

// The result follows the order of kIds, not the order of registration. That order shows only when
// this is called while initApp is still running, as note() does.
QStringList registeredIds()
{
  QStringList found;
  for (const char* id : kIds)
    if (kvnTestApplication::instance()->findService(QLatin1String(id)))
      found << QLatin1String(id);
  return found;
}

class ImporterModuleTest : public kvnModuleTest
{
protected:
  // The makers must be in place before a test calls loadModule, because initApp runs them during
  // the load. They capture this fixture, so they must not outlive it.
  void SetUp() override
  {
    m_seen.clear();
    // Each maker notes what is registered when its turn comes.
    kvnImporterReaders().skp = [this] { return note("skp", new kvnFakeSkp); };
    kvnImporterReaders().legacy = [this] { return note("legacy", new kvnFakeLegacy); };
    kvnImporterReaders().assimp = [this] { return note("assimp", new kvnFakeAssimp); };
    kvnImporterReaders().ptf = [this] { return note("ptf", new kvnFakePtf); };
    kvnImporterReaders().revit = [this] { return note("revit", new kvnFakeRevit); };
    startPlatform();
    startEditor(OD_T("kvnImporterModuleTests"));
  }
  void TearDown() override
  {
    dropPendingAnswers();
    stopPlatform();
    // Leaves every maker empty instead of restoring the built-in ones, so no maker keeps a pointer
    // to the finished fixture. A later test in the same process has to set its own.
    kvnImporterReaders() = kvnImporterReaderMakers();
  }
  // Runs inside the module's make(), before that slot is registered, so an entry lists only the
  // slots before it: the third maker, assimp, sees the skp and legacy ids. The object passes on to
  // the module, which owns it.
  QObject* note(const char* reader, QObject* object)
  {
    m_seen << QLatin1String(reader) + ": " + registeredIds().join(' ');
    return object;
  }
  static bool hasCommand(const char* name)
  {
    return !odedRegCmds()->lookupCmd(OdString(QString::fromLatin1(name).toStdWString().c_str())).isNull();
  }
  // One entry per maker call, in call order; a second initialisation would add to it.
  QStringList m_seen;
};

TEST_F(ImporterModuleTest, ServicesRegisterInTheirOrderAndGoAgainAtTheEnd)
{
  OdRxModulePtr module = loadModule(OD_T("kvnImporter"));
  ASSERT_FALSE(module.isNull());
  // MultiImporter is built without a maker, so it has no entry of its own; its id first appears in
  // the ptf entry. The skp entry ends after the colon and space because nothing is registered yet.
  EXPECT_EQ(m_seen, (QStringList{"skp: ", "legacy: kvn.ISkpImporter",
                                 "assimp: kvn.ISkpImporter kvn.ZurUzezuved",
                                 "ptf: kvn.ISkpImporter kvn.ZurUzezuved kvn.IAssimpImporter kvn.IMultiImporter",
                                 "revit: kvn.ISkpImporter kvn.ZurUzezuved kvn.IAssimpImporter kvn.IMultiImporter "
                                 "kvn.IPtfImporter"}));
  EXPECT_NE(kvnFindService<IkvnSkpImporter>(), nullptr);
  EXPECT_NE(kvnFindService<IkvnImporter>(), nullptr);
  EXPECT_NE(kvnFindService<IkvnAssimpImporter>(), nullptr);
  EXPECT_NE(kvnFindService<IkvnMultiImporter>(), nullptr);
  EXPECT_NE(kvnFindService<IkvnPtfImporter>(), nullptr);
  EXPECT_NE(kvnFindService<IkvnRevitImporter>(), nullptr);
  // The legacy reader is a single object registered under two ids.
  EXPECT_EQ(app()->findService("kvn.QlnImporter"), app()->findService("kvn.ZurUzezuved"));
  // A service must not answer to another reader's interface, which would hide two swapped slots.
  EXPECT_EQ(qobject_cast<IkvnRevitImporter*>(app()->findService("kvn.IPtfImporter")), nullptr);

  // Loaded again: the same module object, initialised once.
  EXPECT_EQ(loadModule(OD_T("kvnImporter.tx")).get(), module.get());
  // Still one entry for each of the five makers; a second initApp would have made it ten.
  EXPECT_EQ(m_seen.size(), 5);
  // The build numbers start at -1 because zero is expected for both: a zero afterwards proves that
  // the call wrote them.
  int major = 0, minor = 0, majorBuild = -1, minorBuild = -1;
  odrxGetAPIVersion(major, minor, majorBuild, minorBuild);
  EXPECT_EQ(QString("%1.%2.%3.%4").arg(major).arg(minor).arg(majorBuild).arg(minorBuild), QString("24.1.0.0"));

  // The local reference is given up first, so the test itself does not hold the module object
  // during the unload.
  module.release();
  unloadModules();
  EXPECT_TRUE(registeredIds().isEmpty());
  EXPECT_EQ(app()->findService("kvn.QlnImporter"), nullptr);
}

TEST_F(ImporterModuleTest, AReaderNotBuiltLeavesItsSlotEmpty)
{
  // Replaces the fakes from SetUp with empty makers. make() then returns null for those five slots
  // and initApp skips their registration, while MultiImporter is still built directly.
  kvnImporterReaders() = kvnImporterReaderMakers();
  ASSERT_FALSE(loadModule(OD_T("kvnImporter")).isNull());
  EXPECT_EQ(registeredIds(), QStringList{"kvn.IMultiImporter"});
}

TEST_F(ImporterModuleTest, TheCommandsOfXImportExistWhileTheModuleIsInitialised)
{
  ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
  // Checked before the importer loads, so that finding the names afterwards shows they came from
  // it and not from the console module.
  for (const char* name : {"import", "export", "checkUpdatedImportedFiles", "reimportFile"})
    EXPECT_FALSE(hasCommand(name)) << name;
  ASSERT_FALSE(loadModule(OD_T("kvnImporter")).isNull());
  for (const char* name : {"import", "export", "checkUpdatedImportedFiles", "reimportFile"})
  {
    OdEdCommandPtr command = odedRegCmds()->lookupCmd(OdString(QString::fromLatin1(name).toStdWString().c_str()));
    ASSERT_FALSE(command.isNull()) << name;
    EXPECT_EQ(command->groupName(), OdString(OD_T("xImport")));
    EXPECT_EQ(dynamic_cast<OdPropSource*>(command.get()), nullptr) << "no options panel of its own: " << name;
  }
  auto* console = dynamic_cast<kvnConsoleService*>(getConsole());
  ASSERT_NE(console, nullptr);
  // Runs the command through the console with no drawing open. The export command gives runQuietly
  // no failure text, so the message expected next comes from the export itself.
  console->executeCommand(QStringLiteral("export"));
  EXPECT_TRUE(console->history().join('\n').contains("Input file not found!")) << "no drawing to export";
  EXPECT_TRUE(console->toolPanels(nullptr).isEmpty());

  // Unloading runs uninitApp, which takes the four commands off the stack by group and global
  // name.
  odrxDynamicLinker()->unloadModule(OD_T("kvnImporter"));
  for (const char* name : {"import", "export", "checkUpdatedImportedFiles", "reimportFile"})
    EXPECT_FALSE(hasCommand(name)) << name;
}

TEST_F(ImporterModuleTest, ShowOptionsDialogAnswersCancelledForEveryOtherOutcome)
{
  ASSERT_FALSE(loadModule(OD_T("kvnImporter")).isNull());
  IkvnMultiImporter* multi = kvnFindService<IkvnMultiImporter>();
  ASSERT_NE(multi, nullptr);
  // A null click stands for closing the dialog by reject(), as Escape does; it must give the same
  // answer as the Cancel button.
  const struct { const char* click; int answer; } cases[] = {
    {"Ok", Accepted}, {"Change file", ChangeFile}, {"Cancel", Cancelled}, {nullptr, Cancelled}};
  for (const auto& c : cases)
  {
    LoadingOptions o;
    o.importerHelperType = ImporterHelperType::FbxAlembic;
    o.sourceFilename = "/models/a.fbx";
    // Set up before showOptionsDialog, which does not return until the dialog is closed. The
    // capture of c by reference holds because the dialog opens and closes within the same pass of
    // the loop.
    answerNextModal<ImportOptionsDialog>([&c](ImportOptionsDialog* dialog) {
      if (!c.click)
        return dialog->reject();
      // Buttons are found by their exact visible text, so a changed caption needs the same change
      // in the cases above; without a match the lambda closes nothing.
      for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QLatin1String(c.click))
          return b->click();
    });
    EXPECT_EQ(multi->showOptionsDialog(o, false, false), c.answer) << (c.click ? c.click : "Escape");
  }
}
} // namespace
