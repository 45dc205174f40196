// The start-up project: which "/project:" values name a project of the user's
// projects folder, and the new project file.
#include "kvnApplication.h"
#include "kvnStartupProject.h"
#include "kvnDisplayUnitsRecord.h"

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
  OdDbHostAppServices* services = kvnFindService<IkvnDocuments>()->hostAppServices();
  QString error;
  ASSERT_TRUE(kvnWriteNewProjectFile(file, services, &error)) << error.toStdString();
  QByteArray drawing;
  ASSERT_TRUE(kvnReadArchiveMember(file, "Models/model.dwg", drawing));
  const QString copy = kvn::testing::writeFile(QDir(dir.path()).filePath("model.dwg"), drawing);
  OdDbDatabasePtr pDb = services->readFile(OdString::fromQString(copy));
  ASSERT_FALSE(pDb.isNull());
  EXPECT_EQ(pDb->getINSUNITS(), OdDb::kUnitsMeters);
  EXPECT_EQ(kvnDisplayUnitsRecord(pDb), QStringLiteral("6"));

  const QByteArray before = kvn::testing::readFile(file);
  EXPECT_FALSE(kvnWriteNewProjectFile(file, services, &error));
  EXPECT_TRUE(error.contains("exists")) << error.toStdString();
  EXPECT_EQ(kvn::testing::readFile(file), before);
}

// The first run writes a project template when the user has none; one that
// is there, of any name, is kept and nothing is added.
TEST(kvnStartupProject, aProjectTemplateIsThereFromTheFirstRun)
{
  QTemporaryDir docs;
  OdDbHostAppServices* services = kvnFindService<IkvnDocuments>()->hostAppServices();
  QString error;
  ASSERT_TRUE(kvnEnsureProjectTemplate(docs.path(), services, &error)) << error.toStdString();
  const QString made = QDir(docs.path()).filePath("Project Templates/Empty.kvnPrj");
  QByteArray drawing;
  EXPECT_TRUE(kvnReadArchiveMember(made, "Models/model.dwg", drawing));
  EXPECT_FALSE(drawing.isEmpty());

  QTemporaryDir own;
  const QString mine = QDir(own.path()).filePath("Project Templates/Office.kvnPrj");
  kvn::testing::writeFile(mine, "the office's template");
  ASSERT_TRUE(kvnEnsureProjectTemplate(own.path(), services, &error));
  EXPECT_FALSE(QFileInfo::exists(QDir(own.path()).filePath("Project Templates/Empty.kvnPrj")));
  EXPECT_EQ(kvn::testing::readFile(mine), QByteArray("the office's template"));
}

} // namespace
