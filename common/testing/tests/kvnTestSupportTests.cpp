#include "kvnTestSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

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

TEST(Files, WriteThenReadRelativeToHome)
{
  const QString path = writeFile("a/b/c.txt", "hello");
  EXPECT_TRUE(path.startsWith(currentHome()->path()));
  EXPECT_EQ(readFile("a/b/c.txt"), QByteArray("hello"));
  EXPECT_THROW(readFile("missing.txt"), std::runtime_error);
}
