#include "kvnShellTestSupport.h"
#include "kvnStartupFiles.h"
#include "kvnTestSupport.h"

#include "IkvnConsole.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

using kvn::testing::readFile;
using kvn::testing::writeFile;

namespace {

struct CuiCase
{
  const char* name;
  QStringList files;  // sorted by name as the folder lists them
  QString language;
  QStringList expected;
};

TEST(kvnCustomizationFiles, groupingByLanguage)
{
  const QStringList ribbons = { "ribbon.cui", "ribbon_de.cui", "ribbon_it.cui" };
  const std::vector<CuiCase> cases = {
    { "the file of the language", ribbons, "it", { "ribbon_it.cui" } },
    { "the plain file for default", ribbons, "default", { "ribbon.cui" } },
    { "all of the group when the language has none", ribbons, "fr", ribbons },
    { "xx is no language: its own key", { "menu.cui", "menu_xx.cui" }, "de", { "menu.cui", "menu_xx.cui" } },
    { "a single file is loaded whatever the language", { "tools_de.cui" }, "it", { "tools_de.cui" } },
    { "groups in key order, one file each", { "a.cui", "b.cui", "b_it.cui", "c.cui" }, "it",
      { "a.cui", "b_it.cui", "c.cui" } },
    { "nothing", {}, "it", {} },
  };
  for (const CuiCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kvnCustomizationFilesToLoad(c.files, c.language), c.expected);
  }
  EXPECT_EQ(kvnCustomizationKey("ribbon_it.cui"), QString("ribbon"));
  EXPECT_EQ(kvnCustomizationKey("menu_xx.cui"), QString("menu_xx"));
  // Only the trailing suffix goes.
  EXPECT_EQ(kvnCustomizationKey("a.cui.cui"), QString("a.cui"));
  EXPECT_EQ(kvnCustomizationKey("my.cuitools_de.cui"), QString("my.cuitools"));
}

TEST(kvnCustomizationFiles, quotesInPathsAreDoubled)
{
  EXPECT_EQ(kvnCuiLoadCommand("/h/a b/x.cui"), QString("cuiload \"/h/a b/x.cui\""));
  EXPECT_EQ(kvnCuiLoadCommand("/h/say \"hi\".cui"), QString("cuiload \"/h/say \"\"hi\"\".cui\""));
}

TEST(kvnCustomizationFiles, queuedFromTheFolderOrDefaultCopied)
{
  QTemporaryDir config;
  const QString cui = QDir(config.path()).filePath("cui");

  // No customisation file: the default is copied for the next run, nothing queued.
  QDir().mkpath(cui);
  QTemporaryDir resources;
  const QString resource = writeFile(QDir(resources.path()).filePath("default.cui"), "<CustSection/>");
  // A first start copies the built-in file and loads it in the same run.
  const QString copied = QDir(cui).filePath("odq_full_base.cui");
  EXPECT_EQ(kvnQueueCustomizationFiles(nullptr, config.path(), "it", resource), QStringList{kvnCuiLoadCommand(copied)});
  ASSERT_TRUE(QFileInfo::exists(copied));
  EXPECT_FALSE(QFileInfo(copied).permissions() & QFileDevice::WriteOther);

  writeFile(QDir(cui).filePath("ribbon.cui"), "x");
  writeFile(QDir(cui).filePath("ribbon_it.cui"), "x");
  writeFile(QDir(cui).filePath("notes.txt"), "x");
  const QStringList queued = kvnQueueCustomizationFiles(nullptr, config.path(), "it", resource);
  EXPECT_EQ(queued, QStringList({ kvnCuiLoadCommand(QDir(cui).filePath("odq_full_base.cui")),
                                  kvnCuiLoadCommand(QDir(cui).filePath("ribbon_it.cui")) }));
}

TEST(kvnFirstRun, treeCopyKeepsExistingFiles)
{
  QTemporaryDir program, config, documents;
  const QString seed = QDir(program.path()).filePath("resources/InitRes");
  writeFile(seed + "/AppData/settings/appProps.xml", "seed props");
  writeFile(seed + "/AppData/cui/ribbon.cui", "seed ribbon");
  writeFile(seed + "/AppData/a/b/c/deep.txt", "deep");
  writeFile(seed + "/Documents/Templates/plan.dwt", "template");
  writeFile(QDir(config.path()).filePath("settings/appProps.xml"), "user props");

  kvnCreateFirstRunFolders(config.path(), documents.path(), program.path(), "Projects");

  EXPECT_EQ(readFile(QDir(config.path()).filePath("settings/appProps.xml")), QByteArray("user props"));
  EXPECT_EQ(readFile(QDir(config.path()).filePath("cui/ribbon.cui")), QByteArray("seed ribbon"));
  EXPECT_EQ(readFile(QDir(config.path()).filePath("a/b/c/deep.txt")), QByteArray("deep"));
  EXPECT_EQ(readFile(QDir(documents.path()).filePath("Templates/plan.dwt")), QByteArray("template"));
  EXPECT_TRUE(QFileInfo(QDir(documents.path()).filePath("Projects")).isDir());

  // A second run copies nothing over what the user changed.
  writeFile(QDir(config.path()).filePath("cui/ribbon.cui"), "user ribbon");
  kvnCreateFirstRunFolders(config.path(), documents.path(), program.path(), "Projects");
  EXPECT_EQ(readFile(QDir(config.path()).filePath("cui/ribbon.cui")), QByteArray("user ribbon"));
}

TEST(kvnFirstRun, missingSeedTreeOnlyMakesTheFolders)
{
  QTemporaryDir program, base;
  const QString config = QDir(base.path()).filePath("config/MirrelOrbis");
  const QString documents = QDir(base.path()).filePath("docs/MirrelOrbis");
  kvnCreateFirstRunFolders(config, documents, program.path(), "Projects");
  EXPECT_TRUE(QFileInfo(config).isDir());
  EXPECT_TRUE(QFileInfo(documents + "/Projects").isDir());
  EXPECT_EQ(QDir(config).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

TEST(kvnStartupProject, lookUpFallsBackToTheProjectFolders)
{
  QTemporaryDir documents;
  const QString docs = documents.path();
  const QString inProjects = writeFile(docs + "/Projects/demo.kvnPrj", "p");
  const QString inTemplates = writeFile(docs + "/Project Templates/base.kvnPrj", "t");
  writeFile(docs + "/Projects/both.kvnPrj", "p");
  writeFile(docs + "/Project Templates/both.kvnPrj", "t");
  QTemporaryDir work;
  const QString here = writeFile(QDir(work.path()).filePath("here.kvnPrj"), "h");

  struct Case { const char* name; QString value; QString expected; };
  const std::vector<Case> cases = {
    { "an existing file stays", here, here },
    { "found in Projects", "demo.kvnPrj", inProjects },
    { "found in Project Templates", "base.kvnPrj", inTemplates },
    { "Projects comes first", "both.kvnPrj", docs + "/Projects/both.kvnPrj" },
    { "nowhere: unchanged", "none.kvnPrj", "none.kvnPrj" },
    { "an absolute missing path is not joined", "/nowhere/demo.kvnPrj", "/nowhere/demo.kvnPrj" },
    { "empty stays empty", "", "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kvnFindStartupProjectFile(c.value, docs), c.expected);
  }
}

} // namespace
