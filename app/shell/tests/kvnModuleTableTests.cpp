/*
 * Checks how start-up loads its modules, mostly with a fake loader that records each request and
 * answers with an empty module, null or an error. kvnLoadModules walks the module table through
 * that loader, and the tests compare the requests, the outcomes, the boxes shown and the warnings
 * logged. The console step, kvnLoadConsoleModule, is checked apart with loaders of the same type.
 * Boxes, menu state and the application module are shared by the whole process, so the fixture
 * resets them around its tests. The last test loads real modules and compares the commands they
 * register with the table of named commands.
 */
#include "kvnModuleTable.h"
#include "kvnShellBox.h"
#include "kvnShellTestSupport.h"
#include "kvnTestSupport.h"

#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "OdqAppModule.h"
#include "kvnCustomItems.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <stdexcept>

namespace {

// Stands in for the dynamic linker: modules present by name, the others
// missing (null when silent, the platform's error when not).
class FakeLinker
{
public:
  // Names are compared whole, extension included: "kvnRender.dll" does not cover "kvnRender". By
  // default no module is missing.
  explicit FakeLinker(QSet<QString> missing = {}) : m_missing(std::move(missing)) {}

  // The returned function points back to this object, which must outlive it. Loaders taken from
  // one linker add to the same lists, so a test may wrap linker.loader() in its own function and
  // call it anew for each request.
  kvnModuleLoader loader()
  {
    return [this](const OdString& name, bool silent) -> OdRxModulePtr {
      const QString text = name.toQString();
      // Recorded before the answer is chosen, so requests that fail are listed too.
      requests.append(text);
      silentFlags.append(silent);
      if (m_missing.contains(text)) {
        if (silent)
          return OdRxModulePtr();
        throw OdError(eFileNotFound, OdString::fromQString(QStringLiteral("File not found: ") + text));
      }
      return OdRxModulePtr(module());
    };
  }

  // One static object answers for every name, so tests tell modules apart by the requested name,
  // not by the pointer.
  static OdRxModule* module()
  {
    static OdRxStaticModule<OdRxEmptyModule> s_module(OD_T("fake"));
    return &s_module;
  }

  QStringList requests;
  // Runs parallel to requests: entry i is the silent flag of request i.
  QList<bool> silentFlags;

private:
  QSet<QString> m_missing;
};

// The expected requests in table order, taken from the table itself; rows marked projectOnly are
// left out unless withProject is set.
QStringList tableNames(bool withProject)
{
  QStringList names;
  for (const kvnModuleRow& row : kvnStartupModuleTable())
    if (withProject || !row.projectOnly)
      names.append(QString::fromLatin1(row.name));
  return names;
}

class ModuleTableTest : public ::testing::Test
{
protected:
  void SetUp() override { kvnClearShellBoxes(); }
  void TearDown() override
  {
    // The control is a plain pointer to a menu that may have been local to the test, and a load
    // can leave the released flag set. Without these resets the next test would start with the
    // state of this one.
    kvnMenuControlRegisteredCommands::registeredCommandsControl() = nullptr;
    kvnMenuControlRegisteredCommands::startupReleased() = false;
    releaseAppModule();
  }
};

TEST_F(ModuleTableTest, withoutProjectOnlyTheAlwaysRowsLoadInOrder)
{
  FakeLinker linker;
  kvnModuleLoadOptions options;
  options.loader = linker.loader();
  kvnLoadModules(options);
  // ExEntityIntersection has two rows here: it is asked for silently as the first request and
  // again, not silently, as the seventh. The loader is called both times.
  EXPECT_EQ(linker.requests, QStringList({ "ExEntityIntersection", "GripPoints", "kvnPropSystem.dll", "kvnDbCore.dll",
                                           "kvnProjects.dll", "kvnViewSystem.dll", "ExEntityIntersection",
                                           "kvnTables", "kvnExporter.dll" }));
  EXPECT_EQ(linker.silentFlags, QList<bool>({ true, true, true, false, false, false, false, false, false }));
  EXPECT_TRUE(kvnShellBoxes().isEmpty());
}

TEST_F(ModuleTableTest, withProjectEveryRowLoadsInOrder)
{
  FakeLinker linker;
  kvnModuleLoadOptions options;
  options.withProject = true;
  options.loader = linker.loader();
  const QList<kvnModuleLoadResult> results = kvnLoadModules(options);
  EXPECT_EQ(linker.requests, tableNames(true));
  // tableNames reads the same table as the code under test, so a lost or moved row would go
  // unnoticed by the comparison above. The fixed count and the name at index 3 catch it; without a
  // project, index 3 is kvnDbCore.dll, so project rows stand between the others.
  ASSERT_EQ(linker.requests.size(), 39);
  EXPECT_EQ(linker.requests.at(3), QString("kvnDraftTools_24.1_16.tx"));
  for (const kvnModuleLoadResult& r : results)
    EXPECT_EQ(r.outcome, kvnModuleLoadResult::Loaded) << r.name.toStdString();
}

TEST_F(ModuleTableTest, missingModulesAreReportedAndSkipped)
{
  // Not silent (kvnProjects, kvnTerrainModeller), ignored and not silent
  // (kvnMaterialStudio), ignored and silent (kvnRender), silent (kvnGeoRef).
  FakeLinker linker({ "kvnProjects.dll", "kvnTerrainModeller.dll", "kvnMaterialStudio.dll", "kvnRender.dll",
                      "kvnGeoRef.tx" });
  kvnModuleLoadOptions options;
  options.withProject = true;
  options.loader = linker.loader();
  QList<kvnModuleLoadResult> results;
  // The errors thrown by the loader must be caught row by row inside kvnLoadModules, or the rows
  // after the first failure would not be requested.
  ASSERT_NO_THROW(results = kvnLoadModules(options));

  EXPECT_EQ(linker.requests, tableNames(true)) << "every row after a failed one is still loaded";
  const QList<kvnShellBoxNote> boxes = kvnShellBoxes();
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes.at(0).title, QString("Module Load Error"));
  EXPECT_EQ(boxes.at(0).text, QString("File not found: kvnProjects.dll"));
  EXPECT_EQ(boxes.at(0).icon, QMessageBox::Critical);
  EXPECT_EQ(boxes.at(1).text, QString("File not found: kvnTerrainModeller.dll"));

  // Failed means the loader threw, NotLoaded that it returned null. Only two of the five absent
  // modules give a box: kvnMaterialStudio throws as well, but its row ignores errors. A name with
  // two rows keeps just the outcome written last.
  QMap<QString, kvnModuleLoadResult::Outcome> outcome;
  for (const kvnModuleLoadResult& r : results)
    outcome[r.name] = r.outcome;
  EXPECT_EQ(outcome["kvnProjects.dll"], kvnModuleLoadResult::Failed);
  EXPECT_EQ(outcome["kvnMaterialStudio.dll"], kvnModuleLoadResult::Failed);
  EXPECT_EQ(outcome["kvnRender.dll"], kvnModuleLoadResult::NotLoaded);
  EXPECT_EQ(outcome["kvnGeoRef.tx"], kvnModuleLoadResult::NotLoaded);
  EXPECT_EQ(outcome["kvnExporter.dll"], kvnModuleLoadResult::Loaded);
}

// Qt takes a plain function as message handler, which cannot capture a local list, so the list is
// reached through this pointer. Null means nothing is collected.
QStringList* g_logged = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
  if (g_logged && type == QtWarningMsg)
    g_logged->append(text);
}

TEST_F(ModuleTableTest, everyFailureIsLoggedAlsoForRowsThatIgnoreErrors)
{
  QStringList logged;
  g_logged = &logged;
  // Until the previous handler is put back, messages go to collectWarnings alone. It is put back
  // before the checks, and g_logged is cleared because logged is local to the test.
  QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
  FakeLinker linker({ "kvnMaterialStudio.dll" });
  kvnModuleLoadOptions options;
  options.withProject = true;
  // Gives two kinds of failure in one run: a standard exception for kvnEngineRender.dll, and the
  // fake's OdError for kvnMaterialStudio.dll. Hence the two failed rows counted at the end.
  options.loader = [&](const OdString& name, bool silent) -> OdRxModulePtr {
    if (name == OdString(OD_T("kvnEngineRender.dll")))
      throw std::runtime_error("bad module image");
    return linker.loader()(name, silent);
  };
  const QList<kvnModuleLoadResult> results = kvnLoadModules(options);
  qInstallMessageHandler(previous);
  g_logged = nullptr;

  EXPECT_TRUE(kvnShellBoxes().isEmpty()) << "rows that ignore errors show no box";
  EXPECT_TRUE(logged.filter("kvnMaterialStudio.dll").size() == 1) << logged.join('\n').toStdString();
  EXPECT_TRUE(logged.filter("bad module image").size() == 1) << logged.join('\n').toStdString();
  int failed = 0;
  for (const kvnModuleLoadResult& r : results)
    failed += r.outcome == kvnModuleLoadResult::Failed ? 1 : 0;
  EXPECT_EQ(failed, 2);
}

TEST_F(ModuleTableTest, aConsoleThatThrowsAStandardExceptionEndsInTheFatalBox)
{
  // Throws on the first request already, so the step has to catch a standard exception, return
  // false and show exactly one box.
  kvnModuleLoader loader = [](const OdString&, bool) -> OdRxModulePtr { throw std::runtime_error("broken"); };
  bool loaded = true;
  ASSERT_NO_THROW(loaded = kvnLoadConsoleModule(loader));
  EXPECT_FALSE(loaded);
  ASSERT_EQ(kvnShellBoxes().size(), 1);
  EXPECT_EQ(kvnShellBoxes().first().title, QString("Fatal error"));
}

TEST_F(ModuleTableTest, aLoaderThatShowsItsBoxesIsNotDoubled)
{
  // kvnDbCore.dll is not requested silently, so the fake throws. With loaderShowsBoxes set, the
  // box is left to the loader, and loading still goes on to the last row.
  FakeLinker linker({ "kvnDbCore.dll" });
  kvnModuleLoadOptions options;
  options.loader = linker.loader();
  options.loaderShowsBoxes = true;
  kvnLoadModules(options);
  EXPECT_TRUE(kvnShellBoxes().isEmpty());
  EXPECT_EQ(linker.requests.last(), QString("kvnExporter.dll"));
}

TEST_F(ModuleTableTest, registeredCommandsMenuIsReleasedOnceAfterTheTable)
{
  // The constructor registers the menu as the shared control, which is how kvnLoadModules reaches
  // it without being given it.
  kvnMenuControlRegisteredCommands menu(nullptr, QDomElement());
  ASSERT_EQ(kvnMenuControlRegisteredCommands::registeredCommandsControl(), &menu);
  FakeLinker linker;
  kvnModuleLoadOptions options;
  // The held state exists only while the table is being walked, so it is checked from inside the
  // loader, at each request.
  options.loader = [&](const OdString& name, bool silent) {
    EXPECT_TRUE(menu.deferredRefresh) << "held while the modules load";
    return linker.loader()(name, silent);
  };
  kvnLoadModules(options);
  EXPECT_FALSE(menu.deferredRefresh);
  // An entry made later starts released.
  EXPECT_TRUE(kvnMenuControlRegisteredCommands::startupReleased());
  kvnMenuControlRegisteredCommands later(nullptr, QDomElement());
  EXPECT_FALSE(later.deferredRefresh);
}

TEST_F(ModuleTableTest, consoleStepWithoutConsoleShowsTheFatalBox)
{
  FakeLinker linker({ "kvnConsole.dll" });
  EXPECT_FALSE(kvnLoadConsoleModule(linker.loader()));
  // After a null answer for the console the step stops: OdOleItemHandler is not requested and no
  // application module is made.
  EXPECT_EQ(linker.requests, QStringList({ "kvnConsole.dll" }));
  EXPECT_EQ(linker.silentFlags, QList<bool>({ true }));
  ASSERT_EQ(kvnShellBoxes().size(), 1);
  EXPECT_EQ(kvnShellBoxes().first().title, QString("Fatal error"));
  EXPECT_EQ(kvnShellBoxes().first().text, QString("File \"kvnConsole.dll\" was not found."));
  EXPECT_EQ(getAppModule(), nullptr);
}

TEST_F(ModuleTableTest, consoleStepCreatesTheCommandModule)
{
  FakeLinker linker;
  EXPECT_TRUE(kvnLoadConsoleModule(linker.loader()));
  // OdOleItemHandler is requested only once the console has loaded, and also silently.
  EXPECT_EQ(linker.requests, QStringList({ "kvnConsole.dll", "OdOleItemHandler" }));
  EXPECT_EQ(linker.silentFlags, QList<bool>({ true, true }));
  ASSERT_NE(getAppModule(), nullptr);
  EXPECT_EQ(getAppModule()->moduleName().toQString(), QString("OdqAppModule"));
  EXPECT_TRUE(kvnShellBoxes().isEmpty());
}

// A command of a module the start-up left out says which module offers it
// and how it is loaded, whatever the spelling; a command of a loaded module,
// or of none, gives nothing (the console then says "Unknown command").
TEST(kvnModuleTable, aCommandOfAModuleNotLoadedNamesTheModuleAndHowItLoads)
{
  // Builds the result list of a start-up with a single module. The error text is set for every
  // outcome, though only the Failed case expects to find it in the message.
  auto result = [](kvnModuleLoadResult::Outcome outcome) {
    kvnModuleLoadResult r;
    r.name = "kvnTerrainModeller.dll";
    r.outcome = outcome;
    r.error = "File not found";
    return QList<kvnModuleLoadResult>({r});
  };
  const struct
  {
    const char* command;
    kvnModuleLoadResult::Outcome outcome;
    // Part of the expected message; null means that no message at all is expected.
    const char* says;
  } cases[] = {
    {"Road", kvnModuleLoadResult::Skipped, "/project:"},
    {"_border_create", kvnModuleLoadResult::Skipped, "/project:"},
    {"EXPORTBOM", kvnModuleLoadResult::Skipped, "/project:"},
    {"Road", kvnModuleLoadResult::Failed, "did not load at start-up (File not found)"},
    {"Road", kvnModuleLoadResult::NotLoaded, "was not found"},
    {"Road", kvnModuleLoadResult::Loaded, nullptr},
    {"nosuchcommand", kvnModuleLoadResult::Skipped, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(int(c.outcome)));
    const QString text = kvnCommandOfModuleNotLoaded(c.command, result(c.outcome));
    // Has to come before the checks below, which cannot take a null text.
    if (!c.says) {
      EXPECT_TRUE(text.isEmpty()) << text.toStdString();
      continue;
    }
    EXPECT_TRUE(text.contains("kvnTerrainModeller")) << text.toStdString();
    EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
  }
}

// The commands named for a module a run may leave unloaded are exactly the
// ones that module adds when it is loaded.
TEST(kvnModuleTable, theNamedCommandsAreTheOnesTheModuleAdds)
{
  // A snapshot of the global names of all commands registered at the moment of the call.
  auto names = [] {
    QSet<QString> found;
    for (OdEdCommandIteratorPtr it = odedRegCmds()->newIterator(); !it->done(); it->next())
      found.insert(it->command()->globalName().toQString());
    return found;
  };
  // From the program folder, as the program loads them.
  auto load = [](const QString& name) {
    return odrxDynamicLinker()->loadModule(OdString::fromQString(kvn::testing::binDir() + "/" + name + ".tx"), false);
  };
  // Loaded before the first snapshot, so that their own commands are not counted as added by a
  // row's module.
  for (const char* prerequisite : {"kvnDbCore", "kvnBimKit"})
    ASSERT_FALSE(load(prerequisite).isNull());
  for (const kvnModuleCommands& row : kvnModuleCommandTable()) {
    SCOPED_TRACE(row.module);
    // Taken anew for each row, since modules loaded for earlier rows stay loaded. Only what this
    // load adds is left after the subtraction.
    const QSet<QString> before = names();
    ASSERT_FALSE(load(row.module).isNull());
    QSet<QString> named;
    for (const char* command : row.commands)
      named.insert(QString::fromLatin1(command));
    // Comparing whole sets fails both ways: on a named command the module does not add, and on an
    // added command the table does not name.
    EXPECT_EQ(names() - before, named);
  }
}

} // namespace
