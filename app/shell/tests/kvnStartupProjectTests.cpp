// The start-up project: which "/project:" values name a project of the user's
// projects folder, the new project file, and the working folder at the end of
// a run.
#include "kvnApplication.h"
#include "kvnStartupProject.h"

#include "kvnSafeArchive.h"
#include "kvnTestSupport.h"

#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

TEST(kvnStartupProject, onlyABareProjectFileNameNamesAProjectOfTheProjectsFolder)
{
  const struct
  {
    const char* value;
    bool bare;
  } cases[] = {
    {"Default.kvnPrj", true}, {"My garden.kvnPrj", true}, {"/home/u/Default.kvnPrj", false},
    {"sub/Default.kvnPrj", false}, {"..\\Default.kvnPrj", false}, {"../Default.kvnPrj", false},
    {".kvnPrj", false}, {"Default.kvnprj", false}, {"Default", false}, {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvnIsBareProjectName(c.value), c.bare) << c.value;
  EXPECT_EQ(kvnUserProjectFile("/docs", "Default.kvnPrj"), QString("/docs/Projects/Default.kvnPrj"));
}

TEST(kvnStartupProject, aNewProjectHoldsOneMetreDrawingAndNeverReplacesAFile)
{
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath("Projects/Site.kvnPrj");
  OdDbHostAppServices* services = kvnApplication::instance()->hostAppServices();
  QString error;
  ASSERT_TRUE(kvnWriteNewProjectFile(file, services, &error)) << error.toStdString();
  QByteArray drawing;
  ASSERT_TRUE(kvnReadArchiveMember(file, "Models/model.dwg", drawing));
  const QString copy = kvn::testing::writeFile(QDir(dir.path()).filePath("model.dwg"), drawing);
  OdDbDatabasePtr pDb = services->readFile(OdString::fromQString(copy));
  ASSERT_FALSE(pDb.isNull());
  EXPECT_EQ(pDb->getINSUNITS(), OdDb::kUnitsMeters);

  const QByteArray before = kvn::testing::readFile(file);
  EXPECT_FALSE(kvnWriteNewProjectFile(file, services, &error));
  EXPECT_TRUE(error.contains("exists")) << error.toStdString();
  EXPECT_EQ(kvn::testing::readFile(file), before);
}

// At the end of a run: an unchanged unpacked folder goes, a changed one is
// packed into its project file first, one that cannot be packed stays, and a
// folder outside the temporary folder is never touched.
TEST(kvnStartupProject, theWorkingFolderGoesAtTheEndAndIsPackedWhenItChanged)
{
  QTemporaryDir own;
  const QString project = QDir(own.path()).filePath("Site.kvnPrj");
  kvn::testing::writeFile(project, "old archive");
  const struct
  {
    const char* name;
    bool inTemp;
    bool change;
    bool projectFile;
    bool gone;
    bool packed;
  } cases[] = {
    {"unchanged", true, false, true, true, false},
    {"changed", true, true, true, true, true},
    {"changed without a project file", true, true, false, false, false},
    {"a folder of the user's own", false, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kvn::testing::writeFile(project, "old archive");
    QTemporaryDir temp(QDir(QDir::tempPath()).filePath("runfolder-XXXXXX"));
    // Outside the temporary folder: the folder the tests run in.
    QTemporaryDir user(QDir::current().filePath("user-XXXXXX"));
    const QString folder = c.inTemp ? temp.path() : user.path();
    kvn::testing::writeFile(QDir(folder).filePath("Models/model.dwg"), "drawing");
    kvn::testing::writeFile(folder + ".lock", "lock");
    kvnProjectRunFolder run;
    run.take(folder, c.projectFile ? project : QString());
    if (c.change)
      kvn::testing::writeFile(QDir(folder).filePath("Models/site.dwg"), "saved drawing");
    QString message;
    EXPECT_EQ(run.finish(&message), c.gone || !c.inTemp) << message.toStdString();
    EXPECT_EQ(!QFileInfo::exists(folder), c.gone);
    EXPECT_EQ(!QFileInfo::exists(folder + ".lock"), c.gone);
    QByteArray saved;
    EXPECT_EQ(kvnReadArchiveMember(project, "Models/site.dwg", saved), c.packed);
    if (c.packed)
      EXPECT_EQ(saved, QByteArray("saved drawing"));
    else
      EXPECT_EQ(kvn::testing::readFile(project), QByteArray("old archive"));
    QFile::remove(folder + ".lock");
  }
}

} // namespace
