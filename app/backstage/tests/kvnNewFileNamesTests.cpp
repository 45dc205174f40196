// The names the backstage proposes: the next free numbered file, and a name
// made unique in a folder.
#include "kvnNewFileNames.h"

#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "kvnServices.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdStaticRxObject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for the application's list of open drawings. The pointers are not owned, so the test
// keeps the databases alive while the console is registered.
class OpenDrawingsConsole : public kvnFakeConsole
{
public:
  QList<OdDbDatabase*> drawings;
  void openDatabases(QList<OdDbDatabase*>& databases) const override { databases = drawings; }
};

void touch(const QTemporaryDir& dir, const char* name)
{
  kvn::testing::writeFile(QDir(dir.path()).filePath(QLatin1String(name)), "");
}

} // namespace

// The platform runs around each test body, so databases and host services local to a test are
// released before stopPlatform().
class NewFileNamesTest : public kvnModuleTest
{
protected:
  void SetUp() override { startPlatform(); }
  void TearDown() override { stopPlatform(); }
};

TEST_F(NewFileNamesTest, TheNextFreeDrawingSkipsFilesAndUnsavedOpenDrawings)
{
  QTemporaryDir dir;
  touch(dir, "Drawing1.dwg");
  // Declared outside the inner block so that it outlives the database it creates.
  OdStaticRxObject<ExHostAppServices> services;
  {
    // An open drawing whose file is not there (yet).
    OdDbDatabasePtr pOpen = services.createDatabase(true, OdDb::kMetric);
    const QString second = QDir::toNativeSeparators(QDir(dir.path()).absoluteFilePath("Drawing2.dwg"));
    pOpen->writeFile(OdString::fromQString(second));
    // Number 1 is now taken by a file and number 2 only by the open drawing, so the next free name
    // is Drawing3.dwg.
    QFile::remove(second);
    OpenDrawingsConsole console;
    console.drawings << pOpen.get();
    IkvnServices::instance()->registerService(QStringLiteral("kvn.IConsole"), &console);
    EXPECT_EQ(nextFreeFileName(dir.path(), "Drawing%1.dwg"),
              QDir::toNativeSeparators(QDir(dir.path()).absoluteFilePath("Drawing3.dwg")));
    // Other patterns do not look at open drawings.
    touch(dir, "Project1.qpr");
    EXPECT_EQ(nextFreeFileName(dir.path(), "Project%1.qpr"),
              QDir::toNativeSeparators(QDir(dir.path()).absoluteFilePath("Project2.qpr")));
    // The console is a local of this block and has to leave the registry before it is destroyed.
    IkvnServices::instance()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
  }
}

TEST(kvnNewFileNames, ANameIsCountedUpAfterAnUnderscore)
{
  QTemporaryDir dir;
  for (const char* name : {"Plan.dwg", "Site_A.dwg", "Notes", "Bed_7.dwg"})
    touch(dir, name);
  // Names in extra count as taken without a file: Plan.dwg is on disk and Plan_1.dwg in extra,
  // which gives Plan_2.dwg. A number after the last underscore is raised, Bed_7 to Bed_8, while
  // Site_A has none there and gets _1 appended.
  const struct
  {
    const char* name;
    QStringList extra;
    const char* expected;
  } cases[] = {
    {"Plan.dwg", {}, "Plan_1.dwg"},
    {"Plan.dwg", {"Plan_1.dwg"}, "Plan_2.dwg"},
    {"Bed_7.dwg", {}, "Bed_8.dwg"},
    {"Site_A.dwg", {}, "Site_A_1.dwg"},
    {"Notes", {}, "Notes_1"},
    {"Fresh.dwg", {}, "Fresh.dwg"},
    {"plan.dwg", {}, "plan.dwg"},  // another letter case is another name
  };
  for (const auto& c : cases)
    EXPECT_EQ(uniqueFileName(QLatin1String(c.name), dir.path(), c.extra), QLatin1String(c.expected)) << c.name;
}
