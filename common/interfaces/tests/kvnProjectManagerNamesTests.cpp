// The project service's other spellings: told apart by their arguments, each
// the operation it names; a service that overrides nothing answers as "no
// project"; the content-library test by folder, not by prefix.
#include "kvnFakeProjectManager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Adds a settable library folder to the fake, so that the library tests can run against a
// temporary folder.
class LibraryProjects : public kvnFakeProjectManager
{
public:
  using kvnFakeProjectManager::kvnFakeProjectManager;
  QString library;
  // Just kind 0 has a library folder; other kinds answer with an empty path.
  QString contentLibraryPathForKind(int kind) override { return kind == 0 ? library : QString(); }
};

// Each home operation answers with its own name and arguments.
class NamingProjects : public IkvnProjectManager
{
public:
  // Needed for the operation that returns nothing; the others report their name and arguments in
  // their result.
  QStringList calls;
  void addFileToProject(const OdString& source, const OdString& destination) override
  {
    calls << "addFileToProject:" + source.toQString() + "|" + destination.toQString();
  }
  QString drawingPathForKind(int kind, OdDbDatabase* pDb, bool absolute) override
  {
    // A bool passed to arg is written as 1 or 0, so an absolute path for kind 4 without a database
    // reads "drawingPathForKind:4:null:1".
    return QString("drawingPathForKind:%1:%2:%3").arg(kind).arg(pDb ? "db" : "null").arg(absolute);
  }
  QString projectPathForKind(int kind, const QString& subFolder, bool absolute) override
  {
    return QString("projectPathForKind:%1:%2:%3").arg(kind).arg(subFolder).arg(absolute);
  }
  QString projectFileForKind(const OdString& fileName, int kind, OdDbDatabase*) override
  {
    return QString("projectFileForKind:%1:%2").arg(fileName.toQString()).arg(kind);
  }
  QStringList listProjectFiles(const QString& folder, const QString& pattern, bool recursive) override
  {
    // The two texts are filled in by one call, so a percent sign in the folder is not taken for
    // the place of the pattern.
    return {QString("listProjectFiles:%1:%2:%3").arg(folder, pattern).arg(recursive)};
  }
  bool isProjectPath(const QString& path) override { return path == "in"; }
  bool isProjectReady() override { return true; }
  QString contentLibraryPathForKind(int kind) override { return QString("library:%1").arg(kind); }
  bool isContentLibraryPath(const QString& path) override { return path == "lib"; }
  QString xBlocksFolder(bool absolute) override { return QString("xBlocksFolder:%1").arg(absolute); }
  QString projectPreview(bool regenerate) override { return QString("projectPreview:%1").arg(regenerate); }
  QString selectFile(const QString& proposed, const QString& folder, const QString& filter, const QStringList& places,
                     const QMetaObject*, bool save) override
  {
    return QString("selectFile:%1:%2:%3:%4:%5").arg(proposed, folder, filter, places.join(",")).arg(save);
  }
};

TEST(ProjectManagerNames, EverySpellingAnswersAsItsHomeOperation)
{
  NamingProjects projects;
  // The calls have to go through the interface. The overrides in NamingProjects hide base
  // overloads of the same name, for instance the projectPathForKind that takes a database.
  IkvnProjectManager& face = projects;
  // A typed null pointer, because the type of the second argument decides the overload: a database
  // leads to drawingPathForKind, a text to projectPathForKind.
  OdDbDatabase* pDb = nullptr;
  const QString drawing = "drawingPathForKind:4:null:1";
  EXPECT_EQ(face.projectPathForKind(4, pDb, true), drawing);
  EXPECT_EQ(face.projectPathForDrawing(4, pDb, true), drawing);
  EXPECT_EQ(face.projectPathForDatabase(4, pDb, true), drawing);
  EXPECT_EQ(face.projectPathForKind(4, QString("G1"), false), QString("projectPathForKind:4:G1:0"));
  EXPECT_EQ(face.projectPathForIdentity(4, "G1", false), QString("projectPathForKind:4:G1:0"));
  const QString file = "projectFileForKind:bark.png:4";
  // The QString form is converted and passed on to the operation that takes an OdString.
  EXPECT_EQ(face.projectFileForKind(QString("bark.png"), 4, pDb), file);
  EXPECT_EQ(face.projectFilePathForDrawing("bark.png", 4, pDb), file);
  EXPECT_EQ(face.projectPathFor("bark.png", 4, pDb), file);
  EXPECT_EQ(face.projectFilePath("bark.png", 4, pDb), file);
  const QStringList listed{"listProjectFiles:/p:*.dwg:1"};
  EXPECT_EQ(face.findProjectFiles("/p", "*.dwg", true), listed);
  EXPECT_EQ(face.findFiles("/p", "*.dwg", true), listed);
  EXPECT_EQ(face.findFilesByName("/p", "*.dwg", true), listed);
  // Both answers are tried, so a spelling that returned a fixed value would fail for one of the
  // paths.
  for (const QString& path : {QString("in"), QString("out")})
  {
    EXPECT_EQ(face.isInProject(path), path == "in");
    EXPECT_EQ(face.isInsideProject(path), path == "in");
    EXPECT_EQ(face.isProjectAreaPath(path), path == "in");
  }
  // Stands for isProjectReady, which this class answers with true while the interface's default is
  // false.
  EXPECT_TRUE(face.isProjectOpen());
  EXPECT_EQ(face.libraryPathForKind(3), QString("library:3"));
  EXPECT_EQ(face.contentFolder(3), QString("library:3"));
  EXPECT_EQ(face.contentPathForKind(3), QString("library:3"));
  EXPECT_TRUE(face.isInContentLibrary("lib"));
  EXPECT_TRUE(face.isLibraryPath("lib"));
  EXPECT_FALSE(face.isLibraryPath("other"));
  EXPECT_EQ(face.xBlocksPath(true), QString("xBlocksFolder:1"));
  EXPECT_EQ(face.projectPreviewPath(true), QString("projectPreview:1"));
  EXPECT_EQ(face.selectProjectFile("a.dwg", "/p", "*.dwg", {"x", "y"}, nullptr, true),
            QString("selectFile:a.dwg:/p:*.dwg:x,y:1"));
  // The destination gains a closing slash on the way, from "/Objects" to "/Objects/", while the
  // source path arrives unchanged.
  face.addFileToProject(QString("/data/bench.fbx"), QString("/Objects"));
  EXPECT_EQ(projects.calls, QStringList{"addFileToProject:/data/bench.fbx|/Objects/"}) << "a folder ends in \"/\"";
}

TEST(ProjectManagerNames, AServiceThatOverridesNothingAnswersAsNoProject)
{
  // An empty subclass can be created only if the interface has no pure virtual operation, so a new
  // operation needs a default that means "no project".
  class Bare : public IkvnProjectManager
  {
  } bare;
  IkvnProjectManager& face = bare;
  // From here on each default gives the neutral value of its type: false, an empty text or list,
  // or a null pointer.
  EXPECT_FALSE(face.projectInfoValue("Name").isValid());
  EXPECT_TRUE(face.projectInfoJson().isEmpty());
  EXPECT_FALSE(face.drawingMatchesTemplate("Models/a.dwg"));
  EXPECT_FALSE(face.saveProject());
  EXPECT_TRUE(face.projectPathForKind(1, QString(), true).isEmpty());
  EXPECT_TRUE(face.drawingPathForKind(4, nullptr, true).isEmpty());
  EXPECT_TRUE(face.projectFileForKind(OD_T("a.png"), 4, nullptr).isEmpty());
  EXPECT_TRUE(face.listProjectFiles("/", "*", true).isEmpty());
  EXPECT_TRUE(face.xBlocksFolder(true).isEmpty());
  EXPECT_TRUE(face.xBlocksFolder(false).isEmpty());
  EXPECT_FALSE(face.isProjectPath("/tmp/a.dwg"));
  EXPECT_FALSE(face.isContentLibraryPath("/tmp/a.dwg"));
  EXPECT_EQ(face.browserDock(), nullptr);
  EXPECT_EQ(face.settingsDock(), nullptr);
  EXPECT_EQ(face.revisionDock(), nullptr);
  EXPECT_FALSE(face.isProjectReady());
  EXPECT_TRUE(face.contentLibraryPathForKind(0).isEmpty());
  EXPECT_TRUE(face.selectFile("a", "/", "*", {}, nullptr, false).isEmpty());
  EXPECT_TRUE(face.currentProjectFile().isEmpty());
  EXPECT_TRUE(face.projectPreview(true).isEmpty());
  EXPECT_TRUE(face.savePreviewImage(QImage()).isEmpty());
  EXPECT_TRUE(face.makePreviewFrom("/tmp/a.dwg").isEmpty());
  EXPECT_TRUE(face.orphanResourceFolders().isEmpty());
  EXPECT_NO_THROW(face.renewDrawingGuids());
  QString error;
  // The one default here that also explains itself: it answers false and fills in the error text.
  EXPECT_FALSE(face.openWorkingFolder("/tmp", &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(ProjectManagerNames, TheFakeAnswersByFolders)
{
  QTemporaryDir dir;
  // The project sits one level below the temporary folder, which leaves room beside it for the
  // library and for a sibling folder.
  LibraryProjects projects(dir.filePath("project"));
  // The identity becomes the last folder of a drawing's path, as in Textures/id1.
  projects.drawingIdentity = "id1";
  projects.library = dir.filePath("library");
  IkvnProjectManager& face = projects;
  OdDbDatabase* pDb = nullptr;
  EXPECT_EQ(face.projectPathForKind(4, pDb, true), dir.filePath("project/Textures/id1"));
  // The identity given in the call is used in place of the drawing's own, and a path that is not
  // absolute starts with a slash at the project's root.
  EXPECT_EQ(face.projectPathForIdentity(4, "other", false), QString("/Textures/other"));
  EXPECT_EQ(face.drawingPathForKind(7, pDb, false), QString("/Materials/id1"));
  // Kind 0 is the project's root, to which no identity is added.
  EXPECT_EQ(face.drawingPathForKind(0, pDb, false), QString("/"));

  const QString file = dir.filePath("project/Textures/id1/bark.png");
  // Opening for writing creates the file but not its folder, so Textures/id1 must already have
  // been made by the fake. The temporary QFile closes the file at the end of the statement.
  QFile(file).open(QIODevice::WriteOnly);
  EXPECT_EQ(face.listProjectFiles(dir.filePath("project"), "bark.png", true), QStringList{file});
  // The file lies two folders down, so a search that is not recursive finds nothing.
  EXPECT_EQ(face.findFilesByName(dir.filePath("project"), "bark.png", false), QStringList());

  EXPECT_TRUE(face.isContentLibraryPath(dir.filePath("library/trees/oak.dwg")));
  // The library folder itself counts as inside.
  EXPECT_TRUE(face.isInContentLibrary(dir.filePath("library")));
  EXPECT_FALSE(face.isContentLibraryPath(dir.filePath("library2/oak.dwg"))) << "a folder, not a prefix";
  // The path starts with the library folder, but its ".." leads out into the project, so the
  // comparison has to use the resolved path.
  EXPECT_FALSE(face.isContentLibraryPath(dir.filePath("library/../project/a.dwg")));
  EXPECT_FALSE(face.isContentLibraryPath("oak.dwg")) << "a bare name is outside";
  EXPECT_FALSE(face.isContentLibraryPath(QString()));

  // A bare name counts as inside the project, whereas the library check treats one as outside.
  EXPECT_TRUE(face.isProjectPath("plan.dwg"));
  // The area reaches up to the folder that holds the project, so a sibling folder is inside too.
  EXPECT_TRUE(face.isProjectPath(dir.filePath("sibling/plan.dwg")));
  EXPECT_FALSE(face.isProjectPath(dir.path() + "x/project/plan.dwg")) << "a look-alike prefix";

  EXPECT_EQ(face.xBlocksFolder(true), dir.filePath("project/Objects/xBlocks"));
  EXPECT_EQ(face.xBlocksFolder(false), QString("/Objects/xBlocks"));
  // Asking for the folder does not create it; a caller that wants to write there has to make it
  // first.
  EXPECT_FALSE(QFileInfo::exists(face.xBlocksFolder(true))) << "named, not made";
}

} // namespace
