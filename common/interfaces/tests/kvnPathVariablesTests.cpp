// The path variables: the table and its order, letter case, separators, the
// project variable with and without a project, and the documents folder.
#include "IkvnAppSettings.h"
#include "kvnFakeProjectManager.h"
#include "kvnPathVariables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString home() { return QDir::homePath(); }

TEST(kvnPathVariables, theTableInItsOrder)
{
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // The expected public folder is built from the application name, so the table holds under
  // whatever name the test program runs.
  const QString publicRoot = QDir::cleanPath(data + QLatin1Char('/') + QCoreApplication::applicationName());
  // The pictures variable is replaced by a path only when its folder exists, so the folder is made
  // first; mkpath does nothing if it is already there.
  QDir().mkpath(home() + "/Pictures");
  // Separators are converted even where no variable is replaced: an unknown %Desktop% stays as it
  // is, but the backslash behind it becomes a slash.
  const struct
  {
    const char* what;
    QString text;
    QString expected;
  } cases[] = {
    {"one slash between home and a name", "%USERPROFILE%/plans", home() + "/plans"},
    {"braced user in any case with a backslash", "{uSeR}\\plans", home() + "/plans"},
    {"documents is the home folder", "%Documents%/plans", home() + "/plans"},
    {"desktop has only the braced form", "%Desktop%\\x", "%Desktop%/x"},
    {"a location without a folder vanishes", "{Video}clip", "clip"},
    {"pictures when the folder exists", "%Pictures%a.png", home() + "/Pictures/a.png"},
    {"public is the application data folder", "%Public%/lib", publicRoot + "/lib"},
    {"public documents below it", "{PublicDocuments}\\lib", publicRoot + "/Documents/lib"},
    {"three slashes become two", "a///b", "a//b"},
    {"plain text untouched", "50% to 70%", "50% to 70%"},
    {"a lower-case project variable is no variable", "{project}/x", "{project}/x"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kvnExpandPathVariables(c.text), c.expected);
  }
}

TEST(kvnPathVariables, theProjectVariable)
{
  // Without a project: the documents location, a path (never a bare name).
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // No project service is registered at this point, so the variable falls back to the documents
  // location.
  EXPECT_EQ(kvnExpandPathVariables("{Project}/a"), QDir::cleanPath(documents) + "/a");
  EXPECT_TRUE(QDir::isAbsolutePath(kvnExpandPathVariables("{Project}")));

  QTemporaryDir root;
  kvnFakeProjectManager projects(root.path());
  IkvnServices* services = IkvnServices::instance();
  // The service is registered by the address of a local object, so it has to be unregistered
  // before the test returns.
  ASSERT_TRUE(services->registerService("kvn.IProjMan", &projects));
  // Both spellings go once the exact one is present.
  EXPECT_EQ(kvnExpandPathVariables("{Project}/m|{PROJECT}/n"), root.path() + "/m|" + root.path() + "/n");
  // The settings service expands the same variable and converts the backslash too.
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->expandPathVariables("{Project}\\Models"), root.path() + "/Models");
  services->unregisterService("kvn.IProjMan", &projects);
}

TEST(kvnPathVariables, documentsDisplayNameIsAName)
{
  const QString name = kvnDocumentsDisplayName();
  // The name either has no slash or is exactly "/sdcard".
  EXPECT_FALSE(name.contains(QLatin1Char('/')) && name != "/sdcard");
  EXPECT_GT(name.size(), 1);
}

TEST(kvnPathVariables, applicationDocumentsFolderFromTheSetting)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  // A value left in the settings would hide the default, which is the application's name below the
  // home folder.
  app->settings().remove("kvn/vars/appDocumentsFolder");
  EXPECT_EQ(app->appDocumentsFolder(), home() + "/" + app->applicationName());
  // The stored text keeps its variable and backslashes; they are expanded when the folder is asked
  // for.
  app->settings().setValue("kvn/vars/appDocumentsFolder", "{User}\\Work\\Plans");
  EXPECT_EQ(app->appDocumentsFolder(), home() + "/Work/Plans");
  // Removed again, so that the value does not outlive the test in the settings.
  app->settings().remove("kvn/vars/appDocumentsFolder");
}

} // namespace

