// The project service's other spellings: told apart by their arguments, each
// the operation it names; the content-library test by folder, not by prefix.
#include "kvnFakeProjectManager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class LibraryProjects : public kvnFakeProjectManager
{
public:
  using kvnFakeProjectManager::kvnFakeProjectManager;
  QString library;
  QString contentLibraryPathForKind(int kind) override { return kind == 0 ? library : QString(); }
};

TEST(ProjectManagerNames, SpellingsAnswerAsTheirHomeOperations)
{
  QTemporaryDir dir;
  LibraryProjects projects(dir.filePath("project"));
  projects.drawingIdentity = "id1";
  projects.library = dir.filePath("library");
  IkvnProjectManager& face = projects;
  OdDbDatabase* pDb = nullptr;
  EXPECT_EQ(face.projectPathForKind(4, pDb, true), dir.filePath("project/Textures/id1"));
  EXPECT_EQ(face.projectPathForIdentity(4, "other", false), QString("/Textures/other"));
  EXPECT_EQ(face.drawingPathForKind(7, pDb, false), QString("/Materials/id1"));

  const QString file = dir.filePath("project/Textures/id1/bark.png");
  QFile(file).open(QIODevice::WriteOnly);
  EXPECT_EQ(face.listProjectFiles(dir.filePath("project"), "bark.png", true), QStringList{file});
  EXPECT_EQ(face.findFilesByName(dir.filePath("project"), "bark.png", false), QStringList());

  EXPECT_TRUE(face.isContentLibraryPath(dir.filePath("library/trees/oak.dwg")));
  EXPECT_TRUE(face.isInContentLibrary(dir.filePath("library")));
  EXPECT_FALSE(face.isContentLibraryPath(dir.filePath("library2/oak.dwg"))) << "a folder, not a prefix";
  EXPECT_FALSE(face.isContentLibraryPath(dir.filePath("library/../project/a.dwg")));
  EXPECT_FALSE(face.isContentLibraryPath(QString()));

  EXPECT_EQ(face.xBlocksFolder(true), dir.filePath("project/Objects/xBlocks"));
  EXPECT_FALSE(QFileInfo::exists(face.xBlocksFolder(true))) << "named, not made";
}

} // namespace
