/*
 * Checks the per-test home from inside a running test, where the test main's listener has already
 * installed one. The TempHome tests compare what Qt reports with that home, and three of them open
 * a second home in an inner scope to see what its destructor restores or writes. The last test
 * covers the file helpers.
 */
#include "kvnTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>

using namespace kvn::testing;

TEST(TempHome, EachTestHasItsOwnHomeXdgAndTemporaryFolders)
{
  TempHome* home = currentHome();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(QDir::homePath(), home->path());
  EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                .startsWith(home->path()));
  EXPECT_TRUE(QDir(home->dataPath()).exists());
  // What code puts in the temporary folder stays with the test, apart from parallel ones.
  EXPECT_EQ(QDir::tempPath(), home->tempPath());
  EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::TempLocation), home->tempPath());
  EXPECT_TRUE(QDir(home->tempPath()).exists());
}

TEST(TempHome, NestedHomeRestoresTheOuterOne)
{
  const QString outer = QDir::homePath();
  {
    TempHome inner;
    EXPECT_NE(QDir::homePath(), outer);
  }
  EXPECT_EQ(QDir::homePath(), outer);
}

TEST(TempHome, SettingsByOrganisationAndApplicationGoIntoTheCurrentHome)
{
  const QString outer = currentHome()->configPath();
  // Taken before the inner home exists, as the value to which the path must return.
  const QString before = QSettings().fileName();
  EXPECT_TRUE(before.startsWith(outer + "/")) << before.toStdString();
  {
    TempHome inner;
    const QString file = QSettings().fileName();
    EXPECT_TRUE(file.startsWith(inner.configPath() + "/")) << file.toStdString();
  }
  EXPECT_EQ(QSettings().fileName(), before);
}

TEST(TempHome, SettingsChangedInAHomeAreWrittenBeforeItIsRemoved)
{
  // Declared outside the scope so that the settings object outlives the home with a change still
  // unwritten.
  std::unique_ptr<QSettings> kept;
  QString file;
  {
    TempHome inner;
    kept.reset(new QSettings(inner.configPath() + "/kept.ini", QSettings::IniFormat));
    kept->setValue("k", 1);
    file = kept->fileName();
  }
  // Destroying the object writes whatever is still pending, which would recreate the removed
  // folder.
  kept.reset();
  EXPECT_FALSE(QFileInfo::exists(file)) << "the removed home came back";
}

TEST(Files, WriteThenReadRelativeToHome)
{
  // Neither a nor a/b exists yet; writeFile makes them.
  const QString path = writeFile("a/b/c.txt", "hello");
  EXPECT_TRUE(path.startsWith(currentHome()->path()));
  EXPECT_EQ(readFile("a/b/c.txt"), QByteArray("hello"));
  EXPECT_THROW(readFile("missing.txt"), std::runtime_error);
}
