#include "kvnImageFileLookup.h"
#include "kvnPreviewTesting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace
{
void touch(const QString& path)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

class kvnImageFileLookup : public kvnPreviewStateTest
{
protected:
  void SetUp() override
  {
    kvnPreviewStateTest::SetUp();
    qunsetenv("MDL_SYSTEM_PATH");
    qunsetenv("MDL_USER_PATH");
    root = QDir(dir.path()).canonicalPath();
    previewServerState().sessionPath = root + "/App";
    previewServerState().contentsPath = root + "/App/Resources";
  }
  void TearDown() override
  {
    qunsetenv("MDL_SYSTEM_PATH");
    qunsetenv("MDL_USER_PATH");
    kvnPreviewStateTest::TearDown();
  }
  QTemporaryDir dir;
  QString root;
};
} // namespace

TEST_F(kvnImageFileLookup, ThePathItselfWithForwardSlashes)
{
  touch(root + "/lib/wood.png");
  kvnDebugCapture capture;
  QString found = "stale";
  QString requested = root + "/lib/wood.png";
  requested.replace('/', '\\');
  EXPECT_TRUE(findImageFile(requested, found));
  EXPECT_EQ(root + "/lib/wood.png", found);
  EXPECT_FALSE(kvnDebugCapture::contains("image not found:"));
  EXPECT_FALSE(findImageFile(root + "/lib/none.png", found));
  EXPECT_EQ(QString(), found);
  EXPECT_TRUE(kvnDebugCapture::contains("image not found:"));
}

TEST_F(kvnImageFileLookup, FolderListAndItsOrder)
{
  EXPECT_EQ(QStringList({root + "/App/Resources/Textures", root + "/App/Resources", root + "/App"}),
            imageSearchFolders());
  // Beside the material: its Textures twin and the library root, each only when it exists.
  previewServerState().currentMaterialFile = root + "/Lib/Materials/Wood/oak.jsinfo";
  EXPECT_EQ(3, imageSearchFolders().size());
  QDir().mkpath(root + "/Lib/Textures/Wood");
  QDir().mkpath(root + "/Lib/Materials/Wood");
  EXPECT_EQ(QStringList({root + "/Lib/Textures/Wood", root + "/Lib", root + "/App/Resources/Textures",
                         root + "/App/Resources", root + "/App"}),
            imageSearchFolders());
  // The variables stand first in the list before sorting, each as one folder.
  qputenv("MDL_USER_PATH", (root + "/a;" + root + "/b").toUtf8());
  qputenv("MDL_SYSTEM_PATH", (root + "/App").toUtf8());
  const QStringList folders = imageSearchFolders();
  EXPECT_EQ(6, folders.size());
  EXPECT_EQ(1, folders.count(root + "/App"));
  EXPECT_TRUE(folders.contains(root + "/a;" + root + "/b"));
  touch(root + "/a/only-in-a.png");
  QString found;
  EXPECT_FALSE(findImageFile("only-in-a.png", found));
}

TEST_F(kvnImageFileLookup, ThreePasses)
{
  touch(root + "/App/Resources/Textures/Stone/granite.png");
  touch(root + "/App/Resources/Textures/deep/er/still/bark.jpg");
  touch(root + "/App/Resources/gravel.png");
  QString found;
  // First pass: the whole relative path under a folder.
  EXPECT_TRUE(findImageFile("Stone\\granite.png", found));
  EXPECT_EQ(root + "/App/Resources/Textures/Stone/granite.png", found);
  // Second pass: the file name alone.
  EXPECT_TRUE(findImageFile("C:\\old\\machine\\gravel.png", found));
  EXPECT_EQ(root + "/App/Resources/gravel.png", found);
  // Third pass: the trees, names compared ignoring case.
  EXPECT_TRUE(findImageFile("D:/elsewhere/BARK.JPG", found));
  EXPECT_EQ(root + "/App/Resources/Textures/deep/er/still/bark.jpg", found);
}

TEST_F(kvnImageFileLookup, TreeSearchOrderAndLinks)
{
  const QString tree = root + "/tree";
  touch(tree + "/a/x/leaf.png");
  touch(tree + "/b/leaf.png");
  touch(tree + "/c/deeper/leaf.png");
  QString found;
  // Sub-folders are entered in the reverse of the listing's order: the last one listed first.
  QStringList listed;
  for (QDirIterator it(tree, QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();)
    listed << it.next();
  ASSERT_EQ(3, listed.size());
  EXPECT_TRUE(searchFileInTree(tree, "leaf.png", found));
  EXPECT_TRUE(found.startsWith(listed.last() + "/")) << found.toStdString();
  // A folder's files before its sub-folders, at every level.
  touch(tree + "/a/leaf.png");
  touch(tree + "/b/deeper/leaf.png");
  touch(tree + "/c/leaf.png");
  EXPECT_TRUE(searchFileInTree(tree, "leaf.png", found));
  EXPECT_EQ(listed.last() + "/leaf.png", found);
  // A folder's own files come before its sub-folders.
  touch(tree + "/leaf.png");
  EXPECT_TRUE(searchFileInTree(tree, "Leaf.PNG", found));
  EXPECT_EQ(tree + "/leaf.png", found);
  // A link back up would loop for ever: links to folders are not followed.
  ASSERT_EQ(0, ::symlink("..", (tree + "/a/x/up").toUtf8().constData()));
  ASSERT_EQ(0, ::symlink((root + "/elsewhere").toUtf8().constData(), (tree + "/b/out").toUtf8().constData()));
  touch(root + "/elsewhere/only-through-link.png");
  EXPECT_FALSE(searchFileInTree(tree, "only-through-link.png", found));
  EXPECT_EQ(QString(), found);
  EXPECT_FALSE(searchFileInTree(tree, "none.png", found));
  // A root that is no folder ends the search.
  EXPECT_FALSE(searchFileInTree(tree + "/leaf.png", "leaf.png", found));
  EXPECT_FALSE(searchFileInTree(root + "/missing", "leaf.png", found));
}
