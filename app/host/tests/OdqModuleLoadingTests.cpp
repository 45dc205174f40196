// Module loading services: command-line module folders, modules of the program
// folder and of other folders, drawing-object modules, load errors and the
// plot settings validator.
#include "kvnAppHostTestSupport.h"

#include "OdDbPlotSettingsValidator.h"
#include "OdDbPointCloud.h"
#include "OdError.h"
#include "kvnCallJournal.h"

namespace {

// Module copies outside the program folder find the libraries they need among
// those the process has loaded already (RUNPATH $ORIGIN points at the copy).
const bool g_journalLoaded = (kvnCallJournal::isEnabled(), true);

using ModuleLoadingTest = HostTest;

TEST(ModuleFolderArguments, SlashSTakesTheNextArgumentAsAFolderList)
{
  EXPECT_EQ(OdqServices::parseModuleFolderArguments({"prog", "/S", "/a;/b"}), QStringList({"/a", "/b"}));
  // The dash works like the slash. Quotes are dropped wherever they stand and empty entries are
  // skipped, so the list shrinks to "/a b" and "/c"; the "x" after it is not taken.
  EXPECT_EQ(OdqServices::parseModuleFolderArguments({"prog", "-s", "\"/a b;\"/c\";;\"", "x"}),
            QStringList({"/a b", "/c"}));
  // Repeated switches add up in the order given, and upper or lower case makes no difference.
  EXPECT_EQ(OdqServices::parseModuleFolderArguments({"prog", "/s", "/a", "-S", "/b"}), QStringList({"/a", "/b"}));
  // A switch at the very end has no list to take and adds nothing.
  EXPECT_EQ(OdqServices::parseModuleFolderArguments({"prog", "/s"}), QStringList());
  // "/sx" only begins like the switch, so "/a" after it is not read as a folder list.
  EXPECT_EQ(OdqServices::parseModuleFolderArguments({"prog", "/sx", "/a", "/project:p"}), QStringList());
}

TEST(DatabaseModuleNames, OnlyTdDbModulesWithTheModuleSuffix)
{
  // A null shortName marks a path that must be refused.
  struct Case { const char* path; const char* shortName; };
  // The extension may be in either case, but "TD_" may not. The name must end in "Db" before the
  // version, with something between the two: TD_Foo lacks the "Db", and TD_Db has nothing in
  // between.
  const Case cases[] = {
    {"/m/TD_FooDb_24.1_16.tx", "TD_FooDb.tx"},
    {"/m/TD_FooDb_24.1_16.TX", "TD_FooDb.tx"},
    {"/m/TD_Foo_24.1_16.tx", nullptr},
    {"/m/TD_FooDb_24.1_16.dll", nullptr},
    {"/m/TD_Db_24.1_16.tx", nullptr},
    {"/m/td_FooDb_24.1_16.tx", nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    QString shortName, fullPath;
    const bool accepted = OdqServices::parseDatabaseModulePath(QString::fromUtf8(c.path), shortName, fullPath);
    EXPECT_EQ(accepted, c.shortName != nullptr);
    // The two output strings are checked only for accepted paths; after a refusal nothing is
    // promised about them.
    if (c.shortName)
    {
      EXPECT_EQ(shortName, QString::fromUtf8(c.shortName));
      EXPECT_EQ(fullPath, QString::fromUtf8(c.path));
    }
  }
}

TEST_F(ModuleLoadingTest, ValidatorFromTheProgramFolderUnderEitherName)
{
  copyModule(QStringLiteral("kvnPlotSettingsValidator.tx"), m_appFolder, QStringLiteral("kvnPlotSettingsValidator.tx"));
  EXPECT_NE(m_services.plotSettingsValidator(), nullptr);
  EXPECT_TRUE(m_console->lines.isEmpty());
  EXPECT_TRUE(odrxDynamicLinker()->isModuleLoaded(OD_T("kvnPlotSettingsValidator")));
  // A module loaded from the program folder does not make that folder a foreign one.
  EXPECT_TRUE(OdqServices::foreignModuleFolders().isEmpty());
}

TEST_F(ModuleLoadingTest, MissingValidatorIsReportedOncePerProcess)
{
  // Each call returns null, but the three together leave a single line in the console.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(m_services.plotSettingsValidator(), nullptr);
  EXPECT_EQ(m_console->lines, QStringList({QStringLiteral("kvnPlotSettingsValidator was not found")}));
  EXPECT_TRUE(odqHeadlessBoxes().isEmpty());  // both loads are silent
}

TEST_F(ModuleLoadingTest, ModulesOfOtherFoldersAreTriedForLaterBareNames)
{
  const QString plug = folder(QStringLiteral("plug"));
  const QString path = copyModule(QStringLiteral("kvnGeoRef.tx"), plug, QStringLiteral("kvnGeoRef.tx"));
  // Loading by full path is what records the module's folder among the foreign ones.
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OdString::fromQString(path), false);
  ASSERT_FALSE(pModule.isNull());
  EXPECT_EQ(OdqServices::foreignModuleFolders(), QStringList({plug}));

  // Missing from the program folder, present where the last module came from.
  copyModule(QStringLiteral("kvnPlotSettingsValidator.tx"), plug, QStringLiteral("kvnPlotSettingsValidator.tx"));
  // The validator was copied to "plug" alone, so the bare name succeeds only if the recorded
  // folder is tried after the program folder.
  EXPECT_FALSE(odrxDynamicLinker()->loadModule(OD_T("kvnPlotSettingsValidator"), false).isNull());
  EXPECT_NE(m_services.plotSettingsValidator(), nullptr);
  EXPECT_TRUE(m_console->lines.isEmpty());
}

class CommandLineFolderTest : public HostTest
{
protected:
  QStringList arguments() const override
  {
    return {QStringLiteral("QuillonOrbis"), QStringLiteral("-s"), m_dir.filePath(QStringLiteral("mods"))};
  }
};

TEST_F(CommandLineFolderTest, BareNamesAreFoundInTheCommandLineFolders)
{
  const QString mods = folder(QStringLiteral("mods"));
  EXPECT_EQ(OdqServices::extraModuleFolders(), QStringList({m_dir.filePath(QStringLiteral("mods"))}));
  copyModule(QStringLiteral("kvnGeoRef.tx"), mods, QStringLiteral("kvnGeoRef.tx"));
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("kvnGeoRef"), false);
  ASSERT_FALSE(pModule.isNull());
  // The folder of the loaded module shows which copy was taken; a successful load alone would not.
  EXPECT_EQ(QFileInfo(pModule->moduleName().toQString()).absolutePath(), mods);
}

TEST_F(ModuleLoadingTest, LoadErrorsShowTheBoxAndReachOnlyNonSilentCallers)
{
  touch(QDir(m_appFolder).filePath(QStringLiteral("broken.tx")));  // not a library
  // The file is found but cannot be loaded, so the box appears although the load is silent; the
  // caller just gets null.
  EXPECT_TRUE(odrxDynamicLinker()->loadModule(OD_T("broken"), true).isNull());
  ASSERT_EQ(odqHeadlessBoxes().size(), 1);
  EXPECT_EQ(odqHeadlessBoxes().first().title, QStringLiteral("Module Load Error"));
  EXPECT_EQ(odqHeadlessBoxes().first().icon, QMessageBox::Critical);

  // The same failure in a non-silent load shows a second box and also throws.
  EXPECT_THROW(odrxDynamicLinker()->loadModule(OD_T("broken"), false), OdError);
  EXPECT_EQ(odqHeadlessBoxes().size(), 2);
  // A missing module in a silent load is simply absent.
  EXPECT_TRUE(odrxDynamicLinker()->loadModule(OD_T("kvnNoSuchModule"), true).isNull());
  EXPECT_EQ(odqHeadlessBoxes().size(), 2);
}

TEST_F(ModuleLoadingTest, DrawingObjectModulesAreScannedOnceAndRecordedOnLoad)
{
  // An empty first scan does not settle the matter: the module copied in below is found by the
  // next call.
  EXPECT_TRUE(m_services.databaseModules(true).isEmpty());
  const QString path =
    copyModule(QStringLiteral("kvnGeoRef.tx"), m_appFolder, QStringLiteral("TD_GeoDb_24.1_16.tx"));
  touch(QDir(m_appFolder).filePath(QStringLiteral("TD_BadDb_24.1_16.tx")));  // does not load
  const OdStringArray names = m_services.databaseModules(true);
  // TD_BadDb fits the name pattern too but cannot be loaded, so it is left out of the list.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], OdString(OD_T("TD_GeoDb.tx")));
  // True asks for the short names and false for the full paths of the same modules.
  EXPECT_EQ(m_services.databaseModules(false)[0].toQString(), path);
}

} // namespace

namespace {

TEST_F(ModuleLoadingTest, UnknownClassesAreRefusedWithoutLoadingAnything)
{
  // Counted beforehand, so that the check after the exception can show that the search for the
  // class left no module behind.
  const OdUInt32 modules = odrxDynamicLinker()->numModules();
  // Caught by hand, not with EXPECT_THROW, because the text of the error is checked as well.
  try
  {
    m_services.createObjectByClassName(OD_T("kvnDbNoSuchThing"), OdString());
    FAIL() << "an object was made";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.description(), OdString(OD_T("kvnDbNoSuchThing class was not found")));
  }
  EXPECT_EQ(odrxDynamicLinker()->numModules(), modules);
  // A registered class goes the ordinary way, so the refusal above concerns the unknown name and
  // not the call.
  EXPECT_FALSE(m_services.createObjectByClassName(OD_T("OdDbXrecord"), OdString()).isNull());
}

TEST_F(ModuleLoadingTest, ShutdownEndsThePlatformOnce)
{
  m_services.shutdown();
  EXPECT_FALSE(odrxIsInitialized());
  EXPECT_FALSE(m_services.isInitialized());
  // The second call finds the platform already ended and must leave it so.
  m_services.shutdown();
  EXPECT_FALSE(odrxIsInitialized());
}

} // namespace

// The module table loads "AcDbPointCloudObj" by name before the point-cloud
// module: once the platform runs, that name gives the point-cloud classes.
TEST_F(ModuleLoadingTest, ThePointCloudModulesAreThereBeforeAnythingLoadsThem)
{
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("AcDbPointCloudObj"), false);
  ASSERT_FALSE(pModule.isNull());
  // desc() is null until a class has been registered, so these checks show that the point-cloud
  // classes are really there and not just a module of that name.
  EXPECT_NE(OdDbPointCloudEx::desc(), nullptr);
  EXPECT_NE(OdDbPointCloudDef::desc(), nullptr);
  // The module object itself must implement the file services interface, hence the cast on what
  // the linker returns.
  EXPECT_NE(dynamic_cast<OdRcsFileServices*>(odrxDynamicLinker()->loadModule(OD_T("RcsFileServices"), false).get()),
            nullptr);
}
