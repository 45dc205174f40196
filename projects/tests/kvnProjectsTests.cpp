// kvnProjects as the program loads it: the project manager service over a
// working folder, its information record and its guarded paths.
#include "kvnProjectInfo.h"
#include "kvnProjectManagerModule.h"

#include "IkvnDwgRemapping.h"
#include "kvnNullBimModule.h"
#include "kvnModuleTest.h"
#include "kvnTestFifo.h"
#include "kvnTestSupport.h"

#include "kvnPathVariables.h"
#include "kvnTestZip.h"
#include "kvnSafeArchive.h"
#include "kvnProjectFolders.h"
#include "ProjectFilesManager.h"

#include <QLockFile>
#include <QRegularExpression>

#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QPersistentModelIndex>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Records what the project manager passes on.
class FakeBimModule : public QObject, public kvnNullBimModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnBimModule)

public:
  // When false, getBimProjectId answers a null id, and the test below then expects that the
  // manager passes nothing on.
  bool hasProject = true;
  QStringList calls;

  OdDbObjectId getBimProjectId() override
  {
    // The id only has to be non-null. The address of a static byte serves for that and outlives
    // this object, but there is no database object behind it, so the id must not be opened.
    static char stub;
    return hasProject ? OdDbObjectId(reinterpret_cast<OdDbStub*>(&stub)) : OdDbObjectId();
  }
  void updateProjectLongName(const OdString& name, bool notify) override
  {
    // The bool is formatted as a number, so a call with Villa and notify false is kept as
    // "name:Villa:0".
    calls << QStringLiteral("name:%1:%2").arg(name.toQString()).arg(notify);
  }
  void updateProjectDescription(const OdString& description, bool notify) override
  {
    calls << QStringLiteral("description:%1:%2").arg(description.toQString()).arg(notify);
  }
};

// Records the drawings handed over for the template step.
class FakeRemapping : public QObject, public IkvnDwgRemapping
{
  Q_OBJECT
  Q_INTERFACES(IkvnDwgRemapping)

public:
  QStringList calls;
  void remapToTemplate(const QString& templatePath, const QString& drawingPath, bool tryToAutoMatch) override
  {
    // One text per hand-over, template, drawing and flag separated by bars, so a test can compare
    // order and arguments of the calls with a plain list.
    calls << QStringLiteral("%1|%2|%3").arg(templatePath, drawingPath).arg(tryToAutoMatch);
  }
};

// Gives an empty array for an empty file and for one that cannot be opened alike. Comparing with
// non-empty content therefore checks that the file exists too.
QByteArray readAll(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the content of an existing file. The parent folder has to exist already, since QFile
// does not make it, and a short write counts as a failure.
bool writeAll(const QString& path, const QByteArray& data)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Loads the module anew for each test and reaches its service through m_manager. After SetUp the
// project that loading made is current, in a folder with a generated name. A test that wants known
// paths calls open(), which switches to m_root. That folder is not made in SetUp.
class ProjectsTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    startEditor(OD_T("kvnProjectsTests"));
    // No default project template: the first project is an empty one.
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/defaultProgectPath"), QString());
    // The setting above has to be stored before this line, because loading the module already
    // makes the first project and would take up a template named there.
    ASSERT_FALSE(loadModule(OD_T("kvnProjects.dll")).isNull());
    // The tests call the implementing class directly, so the interface pointer is cast. Another
    // implementation of the service would give null and end the test in the next line.
    m_manager = dynamic_cast<kvnProjectManagerModule*>(service<IkvnProjectManager>());
    ASSERT_NE(m_manager, nullptr);
    ASSERT_TRUE(m_dir.isValid());
    m_root = m_dir.filePath(QStringLiteral("work"));
  }
  void TearDown() override
  {
    // The fake is a member of this fixture and dies with it, so its registration is withdrawn
    // while the application object is still there.
    if (m_bimRegistered)
      app()->unregisterService(QStringLiteral(KVN_IBIMMODULE_IID), &m_bim);
    // The module owns the manager. The pointer is cleared before the platform stops, so it does
    // not outlive the object.
    m_manager = nullptr;
    stopPlatform();
  }
  void registerBim()
  {
    ASSERT_TRUE(app()->registerService(QStringLiteral(KVN_IBIMMODULE_IID), &m_bim));
    // Set after the assertion, which leaves the function on failure, so TearDown does not
    // unregister something that was not registered.
    m_bimRegistered = true;
  }
  void open()
  {
    QString error;
    // A failed assertion leaves this helper and not the calling test, which goes on with the
    // project that was current before.
    ASSERT_TRUE(m_manager->openWorkingFolder(m_root, &error)) << error;
  }
  // Built from m_root, so it names the current project's record after open() and not that of the
  // project made by loading.
  QString infoPath() const { return QDir(m_root).filePath(QStringLiteral("ProjectInfo.json")); }

  QTemporaryDir m_dir;
  QString m_root;
  kvnProjectManagerModule* m_manager = nullptr;
  FakeBimModule m_bim;
  bool m_bimRegistered = false;
};
} // namespace

// Loading makes the first project: an empty one in a fresh working folder of
// the user's own working folders, locked while it lives.
TEST_F(ProjectsTest, TheFirstProjectLivesInALockedWorkingFolderOfItsOwn)
{
  ASSERT_TRUE(m_manager->isProjectReady());
  EXPECT_TRUE(m_manager->isProjectOpen());
  const QString root = m_manager->workingFolder();
  EXPECT_EQ(QFileInfo(root).absolutePath(), ProjectFilesManager::workingFoldersParent());
  // The same parent is checked a second way, derived from the application name, so the two
  // functions cannot drift apart unnoticed.
  EXPECT_EQ(QFileInfo(root).absolutePath(),
            kvnWorkingFoldersFolder(kvnFindService<IkvnAppSettings>()->applicationName()));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(QFileInfo(root).fileName()).hasMatch());
  EXPECT_EQ(m_manager->projectFile(), QStringLiteral("NoName.kvnPrj"));
  // Kind 0 is the working folder itself, and a null drawing is accepted for it.
  EXPECT_EQ(m_manager->drawingPathForKind(0, nullptr, true), root);
  // The import record names the five templates, the project's first files.
  EXPECT_EQ(kvnReadImportPaths(readAll(root + QStringLiteral("/ProjectImportPaths.json"))).keys(),
            QStringList({QStringLiteral("/templates/acadiso.lin"), QStringLiteral("/templates/default.dwt"),
                         QStringLiteral("/templates/empty.dwt"), QStringLiteral("/templates/import.dwt"),
                         QStringLiteral("/templates/uvchecker.png")}));
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("New Project"));
  // Another instance finds the lock taken.
  QLockFile other(root + QStringLiteral(".lock"));
  // QLockFile refuses a second lock on one path even within a process, so this object can play the
  // other instance. The 0 makes it give up at once instead of waiting.
  EXPECT_FALSE(other.tryLock(0));

  // A folder that cannot be taken keeps the current project: a relative
  // one, and one whose lock another instance holds.
  EXPECT_FALSE(m_manager->openWorkingFolder(QStringLiteral("relative/work")));
  EXPECT_EQ(m_manager->workingFolder(), root);
  // The lock lies beside the folder, as "work.lock" next to "work", so it can be held before the
  // folder itself exists.
  QLockFile held(m_root + QStringLiteral(".lock"));
  ASSERT_TRUE(held.tryLock(0));
  QString error;
  EXPECT_FALSE(m_manager->openWorkingFolder(m_root, &error));
  EXPECT_TRUE(error.contains(QLatin1String("in use"))) << error;
  EXPECT_EQ(m_manager->workingFolder(), root);
  held.unlock();

  // The pointer is dropped before the module behind it is unloaded. The path was copied into root
  // earlier because the manager can no longer be asked afterwards.
  m_manager = nullptr;
  unloadModules();
  EXPECT_FALSE(QFileInfo::exists(root)) << "the folder goes with the module";
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral(".lock")));
}

// The working folder gets its kind folders and a record with the defaults;
// every kind answers its folder in both forms and makes it.
TEST_F(ProjectsTest, AWorkingFolderIsLaidOutByKind)
{
  open();
  EXPECT_TRUE(m_manager->isProjectOpen());
  for (const char* folder : {"Models", "Objects", "Images", "Textures", "IES", "Environments", "Materials", "MDL",
                             "IFC", "Templates", "RenderScenes", "ArtificialLights"})
    EXPECT_TRUE(QFileInfo(QDir(m_root).filePath(QLatin1String(folder))).isDir()) << folder;
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("New Project"));
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Description")).toString(),
            QStringLiteral("New Project Template"));
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("IntendedUse")).toString(), QString());
  EXPECT_TRUE(QFileInfo::exists(infoPath()));

  // One call of projectPathForKind and its answer. The relative form begins with a slash that
  // stands for the project: kind 0 gives "/" there and the plain working folder in the absolute
  // form.
  struct Case
  {
    int kind;
    const char* sub;
    bool absolute;
    const char* expected;  // relative to the working folder when absolute
  };
  // The sub folder is appended for kinds such as 3, 4 and 11, while kind 9 answers "/IFC" and
  // drops the "x" it was given.
  const Case cases[] = {
    {0, "", false, "/"},           {0, "", true, ""},
    {1, "", false, "/Models"},     {3, "abc", false, "/Images/abc"},
    {4, "G1", false, "/Textures/G1"}, {4, "G1", true, "/Textures/G1"},
    {9, "x", false, "/IFC"},       {10, "", true, "/Templates"},
    {11, "s", true, "/RenderScenes/s"},
  };
  for (const Case& c : cases)
  {
    const QString expected = (c.absolute ? m_root : QString()) + QLatin1String(c.expected);
    EXPECT_EQ(m_manager->projectPathForKind(c.kind, QLatin1String(c.sub), c.absolute), expected) << c.kind;
  }
  EXPECT_TRUE(QFileInfo(QDir(m_root).filePath(QStringLiteral("Textures/G1"))).isDir());
  EXPECT_TRUE(QFileInfo(QDir(m_root).filePath(QStringLiteral("RenderScenes/s"))).isDir());
  // 15 and -1 are no project kinds. The answer is an empty path and not the working folder, so a
  // caller can recognise the failure.
  EXPECT_TRUE(m_manager->projectPathForKind(15, QString(), false).isEmpty());
  EXPECT_TRUE(m_manager->projectPathForKind(-1, QString(), true).isEmpty());
  // Kind 13 leads to a folder outside this project, so just its ending is compared.
  EXPECT_TRUE(m_manager->projectPathForKind(13, QString(), true).endsWith(QStringLiteral("/Projects")));
  EXPECT_EQ(m_manager->projectFileForKind(QStringLiteral("chair.fbx"), 2, nullptr),
            m_root + QStringLiteral("/Objects/chair.fbx"));

  // In the project: under the folder that holds the working folders, by whole components.
  const struct
  {
    // The comparison goes by components and by case. With m_dir at /tmp/ab, the path
    // /tmp/abx/work/plan.dwg begins with the same text but lies outside. A folder with the same
    // name elsewhere does not count, a bare file name counts as inside, and an empty path as
    // outside.
    QString path;
    bool inside;
  } paths[] = {
    {QStringLiteral("plan.dwg"), true},
    {m_root + QStringLiteral("/Models/plan.dwg"), true},
    {m_dir.filePath(QStringLiteral("other/Models/plan.dwg")), true},  // a sibling working folder
    {m_dir.path() + QStringLiteral("x/work/plan.dwg"), false},        // a look-alike prefix
    {m_dir.path().toUpper() + QStringLiteral("/work/plan.dwg"), m_dir.path() == m_dir.path().toUpper()},
    {QStringLiteral("/nowhere/plan.dwg"), false},
    {QStringLiteral("/nowhere/") + QFileInfo(m_dir.path()).fileName() + QStringLiteral("/a.dwg"), false},
    {QString(), false},
  };
  for (const auto& c : paths)
    EXPECT_EQ(m_manager->isProjectPath(c.path), c.inside) << c.path;
}

// Every kind of value comes back from the file as text leaves; keys sorted,
// four-space indentation.
TEST_F(ProjectsTest, TheInformationRecordRoundTrips)
{
  open();
  m_manager->setProjectInfoValue(QStringLiteral("Name"), QStringLiteral("Garden Kessler"));
  // A number, a bool and a list are stored on purpose: the first two have to return as the texts
  // "3" and "true", the list as a list of texts.
  m_manager->setProjectInfoValue(QStringLiteral("Revision"), 3);
  m_manager->setProjectInfoValue(QStringLiteral("Approved"), true);
  m_manager->setProjectInfoValue(QStringLiteral("Editors"), QStringList{QStringLiteral("ann"), QStringLiteral("bo")});
  // The slash belongs to the key. It is one member of the record and not a path into nested
  // objects.
  m_manager->setProjectInfoValue(QStringLiteral("Models/plan.dwg"), QStringLiteral("0123456789abcdef0123456789abcdef"));

  const QByteArray text = readAll(infoPath());
  // Approved sorts directly before Description, so the two lines are neighbours in the file and
  // one search covers the order, the indentation and the quoted "true".
  EXPECT_TRUE(text.contains("\n    \"Approved\": \"true\",\n    \"Description\""));
  EXPECT_TRUE(text.contains("\"Revision\": \"3\""));

  const QJsonObject written = m_manager->projectInfoJson();
  QString error;
  // Another folder is opened in between, so the second opening of m_root has to read the record
  // from disk and cannot answer from memory.
  ASSERT_TRUE(m_manager->openWorkingFolder(m_dir.filePath(QStringLiteral("elsewhere")), &error)) << error;
  ASSERT_TRUE(m_manager->openWorkingFolder(m_root, &error)) << error;
  EXPECT_EQ(m_manager->projectInfoJson(), written);
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("Garden Kessler"));
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Revision")).toString(), QStringLiteral("3"));
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Editors")).toStringList(),
            (QStringList{QStringLiteral("ann"), QStringLiteral("bo")}));
  // Writing what was read gives the same bytes again, so reading and saving a record without a
  // change leaves its file as it was.
  EXPECT_EQ(writeProjectInfo(m_manager->projectInfoJson()), text);
}

// Follows which changes of the project record reach the BIM service, and in what form.
TEST_F(ProjectsTest, NameAndDescriptionAreEchoedToTheBimModule)
{
  // Registered before open(), because opening already passes on the name and the description of
  // the record.
  registerBim();
  open();
  EXPECT_EQ(m_bim.calls, (QStringList{QStringLiteral("name:New Project:0"),
                                      QStringLiteral("description:New Project Template:0")}));
  // The two calls from opening are dropped, so the list at the end holds just what the following
  // changes caused.
  m_bim.calls.clear();
  // Scope is stored in the record but not passed on, which is why the expected list has no entry
  // for it.
  m_manager->setProjectInfoValue(QStringLiteral("Scope"), QStringLiteral("site"));
  m_manager->setProjectInfoValue(QStringLiteral("Name"), QStringLiteral("Villa"));
  m_manager->setProjectInfoValue(QStringLiteral("Description"), QStringLiteral("Front garden"));
  // From here on the service reports that it has no project. The name is still set in the record,
  // but no third call may appear in the list.
  m_bim.hasProject = false;
  m_manager->setProjectInfoValue(QStringLiteral("Name"), QStringLiteral("Nobody hears"));
  EXPECT_EQ(m_bim.calls, (QStringList{QStringLiteral("name:Villa:0"), QStringLiteral("description:Front garden:0")}));
}

// Names from outside never lead out of the working folder.
TEST_F(ProjectsTest, PathsThatEscapeTheWorkingFolderAreRefused)
{
  open();
  // A sub folder has to be a single name. Even "a/b", which would stay inside, is refused, and so
  // is the backslash form, although a backslash is an ordinary character in a file name on this
  // platform.
  for (const char* sub : {"..", ".", "../../etc", "a/b", "/tmp", "a\\b"})
  {
    EXPECT_TRUE(m_manager->projectPathForKind(4, QLatin1String(sub), true).isEmpty()) << sub;
    EXPECT_TRUE(m_manager->projectPathForKind(4, QLatin1String(sub), false).isEmpty()) << sub;
  }
  // The last name goes down one folder and up two, so it leaves the Objects folder although it
  // begins harmlessly.
  for (const char* file : {"../x.fbx", "..", "/etc/passwd", "a/../../x"})
    EXPECT_TRUE(m_manager->projectFileForKind(QLatin1String(file), 2, nullptr).isEmpty()) << file;
  // Asking for a path also makes the folder, so the refusal has to come first.
  // m_root/Textures/../../etc is m_dir/etc, which would exist now.
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("etc"))));

  const QString source = m_dir.filePath(QStringLiteral("tree.fbx"));
  ASSERT_TRUE(writeAll(source, "tree"));
  // The source gets an execute bit, so the mode checked further down shows that a copy has fixed
  // permissions and does not inherit them.
  ASSERT_TRUE(QFile::setPermissions(source, QFile::permissions(source) | QFileDevice::ExeOwner));
  // Three ways up: directly, through Objects to m_dir/outside, and through Objects to m_dir
  // itself, the folder in which the source lies.
  for (const char* folder : {"../outside", "/Objects/../../outside", "Objects/../.."})
    m_manager->addFileToProject(source, QLatin1String(folder));
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("outside/tree.fbx"))));
  // A copy into m_dir would meet tree.fbx under its own name, so this looks for one that was put
  // beside it with a number.
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("tree.fbx.1"))));

  // The relative form and the absolute form of a kind both land in it, 0644.
  m_manager->addFileToProject(source, QStringLiteral("/Objects"));
  const QString copy = m_root + QStringLiteral("/Objects/tree.fbx");
  EXPECT_EQ(readAll(copy), QByteArray("tree"));
  // Qt keeps owner, user, group and other in one hexadecimal digit each, and 0x7777 covers the
  // four. The user digit repeats the owner's here because the test process owns the file.
  EXPECT_EQ(QFile::permissions(copy) & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                 QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  m_manager->addFileToProject(source, m_manager->projectPathForKind(4, QStringLiteral("G1"), true));
  EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/Textures/G1/tree.fbx")));
}

// A broken record is refused with its message; the project open before stays
// current with its record, and the broken file is left as it was.
TEST_F(ProjectsTest, ABrokenRecordIsRefusedAndNothingIsTakenOver)
{
  open();
  m_manager->setProjectInfoValue(QStringLiteral("Name"), QStringLiteral("Kept"));
  // Taken after the name was changed, so a record reset to its defaults by a failed opening would
  // be noticed.
  const QJsonObject before = m_manager->projectInfoJson();

  // Forty objects inside one another around the text "x". The JSON is well formed, so it is the
  // depth limit that refuses it and not the parser.
  QByteArray deep;
  for (int i = 0; i < 40; ++i)
    deep += "{\"a\":";
  deep += "\"x\"" + QByteArray(40, '}');
  struct Case
  {
    const char* name;
    QByteArray text;
    const char* message;
  };
  const Case cases[] = {
    {"truncated", "{\"Name\": \"Half", "not a JSON document"},
    {"array", "[\"Name\"]", "not a JSON object"},
    {"empty", "", "not a JSON document"},
    {"too deep", deep, "nested deeper"},
  };
  int n = 0;
  for (const Case& c : cases)
  {
    // Each case has its own folder, so neither a lock nor a leftover of the case before can
    // influence the result.
    const QString other = m_dir.filePath(QStringLiteral("broken%1").arg(n++));
    ASSERT_TRUE(QDir().mkpath(other));
    const QString file = QDir(other).filePath(QStringLiteral("ProjectInfo.json"));
    ASSERT_TRUE(writeAll(file, c.text));
    QString error;
    EXPECT_FALSE(m_manager->openWorkingFolder(other, &error)) << c.name;
    EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.name << ": " << error;
    EXPECT_EQ(m_manager->workingFolder(), m_root) << c.name;
    EXPECT_EQ(m_manager->projectInfoJson(), before) << c.name;
    EXPECT_EQ(readAll(file), c.text) << c.name;
    // Opening normally lays out the kind folders. Models is missing here, so the record is checked
    // before anything is made in the folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(other).filePath(QStringLiteral("Models")))) << c.name;
  }
}

#include "kvnProjectsTests.moc"

namespace
{
// Returns the path so that a file can be written within an initialiser. It uses EXPECT because
// gtest's ASSERT macros cannot be used in a function that returns a value.
QString writeBytes(const QString& path, const QByteArray& bytes)
{
  EXPECT_TRUE(writeAll(path, bytes)) << path.toStdString();
  return path;
}

// Hidden and System are included so that dot files, FIFOs and device files count as well, which a
// plain listing leaves out.
QStringList filesBelow(const QString& folder)
{
  return kvn::testing::entriesBelow(folder, QDir::Files | QDir::Hidden | QDir::System);
}
} // namespace

// Opens one archive twice, first directly and then through the service, and follows what becomes
// of the working folder left behind each time.
TEST_F(ProjectsTest, AProjectArchiveOpensInAFreshFolder)
{
  const QByteArray info = "{\"Name\": \"Garden\", \"Description\": \"Front yard\"}";
  // other.dwg comes before model.dwg in the archive, so a choice by position would give a
  // different main drawing than the one expected below. The name with a trailing slash is a folder
  // entry.
  const QString archive = writeBytes(m_dir.filePath(QStringLiteral("garden.kvnPrj")),
                                     kvnMakeTestZip({{QStringLiteral("ProjectInfo.json"), info},
                                                     {QStringLiteral("Models/"), QByteArray()},
                                                     {QStringLiteral("Models/other.dwg"), "b"},
                                                     {QStringLiteral("Models/model.dwg"), "a"},
                                                     {QStringLiteral("Textures/bark.jpg"), "jpg"}}));
  open();
  const QString before = m_manager->workingFolder();
  QString error;
  ASSERT_TRUE(m_manager->openProjectArchive(archive, &error)) << error.toStdString();
  const QString root = m_manager->workingFolder();
  EXPECT_NE(root, before);
  EXPECT_TRUE(QFileInfo(before).isDir()) << "a folder the user opened stays";
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("Garden"));
  EXPECT_EQ(readAll(root + QStringLiteral("/Textures/bark.jpg")), QByteArray("jpg"));
  // The unpacked file carries no execute bit for its owner.
  EXPECT_EQ(QFileInfo(root + QStringLiteral("/Textures/bark.jpg")).permissions() & QFileDevice::ExeOwner, 0);
  EXPECT_EQ(m_manager->mainDrawingPath(), root + QStringLiteral("/Models/model.dwg"));
  // model.dwg is the preferred name. Once it is gone, the drawing that remains in Models takes its
  // place.
  QFile::remove(root + QStringLiteral("/Models/model.dwg"));
  EXPECT_EQ(m_manager->mainDrawingPath(), root + QStringLiteral("/Models/other.dwg"));

  // Opened through the service with a name, a description and deletion: the
  // folder this manager unpacked goes with the project it held.
  m_manager->openProject(OdString::fromQString(archive), OD_T("Orchard"), OD_T("Back yard"), false, true, false);
  // The fifth argument of the call above asks for deletion of the archive after opening. The name
  // and description passed with it replace Garden and Front yard from the archive's own record.
  EXPECT_NE(m_manager->workingFolder(), root);
  EXPECT_FALSE(QFileInfo::exists(root));
  EXPECT_FALSE(QFileInfo::exists(archive));
  // The manager still answers the path of the archive, although the file itself has just been
  // deleted.
  EXPECT_EQ(m_manager->projectFile(), archive);
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("Orchard"));
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Description")).toString(), QStringLiteral("Back yard"));
}

// When an opened project closes, a working folder whose files changed is
// packed into its project file before it goes; one that cannot be packed, or
// was opened from a copy deleted after opening, stays. The lock goes always.
TEST_F(ProjectsTest, AClosingProjectPacksItsChangesBackOrKeepsItsFolder)
{
  const struct
  {
    // The first three flags describe what happens to the project, the last two what has to be true
    // after it closed: gone means that the working folder was removed, packed that the archive
    // holds the new drawing. Where a change could not be packed, the folder has to stay.
    const char* name;
    bool change;
    bool deleteAfterOpen;
    bool fileBecomesFolder;
    bool gone;
    bool packed;
  } cases[] = {
    {"unchanged", false, false, false, true, false},
    {"changed", true, false, false, true, true},
    {"changed, opened for deletion", true, true, false, false, false},
    {"changed, the project file cannot be written", true, false, true, false, false},
  };
  // The archive holds no Models/site.dwg, so finding that member later proves that the working
  // folder was packed back.
  const QByteArray original = kvnMakeTestZip({{QStringLiteral("ProjectInfo.json"), "{\"Name\": \"Garden\"}"},
                                              {QStringLiteral("Models/model.dwg"), "a"}});
  // m_root is current between the cases, so each pass opens its archive from the same state and
  // the open() inside the loop closes it again.
  open();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Written anew on each pass, since the case before may have changed, deleted or replaced it.
    const QString archive = writeBytes(m_dir.filePath(QStringLiteral("site.kvnPrj")), original);
    m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, c.deleteAfterOpen, false);
    const QString folder = m_manager->workingFolder();
    ASSERT_NE(folder, m_root);
    if (c.change)
      writeBytes(QDir(folder).filePath(QStringLiteral("Models/site.dwg")), "saved drawing");
    if (c.fileBecomesFolder)
    {
      // A folder in the place of the archive makes writing it back impossible for root as well,
      // whom read-only permissions would not stop.
      QFile::remove(archive);
      ASSERT_TRUE(QDir().mkpath(archive));
    }
    open(); // the next project closes this one
    EXPECT_EQ(!QFileInfo::exists(folder), c.gone);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".lock")));
    QByteArray saved;
    // Reading the member also fails when the archive was deleted or is a folder, and packed is
    // false in those two cases.
    EXPECT_EQ(kvnReadArchiveMember(archive, QStringLiteral("Models/site.dwg"), saved), c.packed);
    if (c.packed)
    {
      EXPECT_EQ(saved, QByteArray("saved drawing"));
    }
    else if (!c.deleteAfterOpen && !c.fileBecomesFolder)
    {
      // Reached for the unchanged project alone. Without a change nothing is packed, so the
      // archive still has the bytes it was written with and not merely the same members.
      EXPECT_EQ(readAll(archive), original);
    }
    if (!c.gone)
    {
      // A folder that stays is the one place where the user's change still exists, so its content
      // matters and not just its presence.
      EXPECT_EQ(readAll(QDir(folder).filePath(QStringLiteral("Models/site.dwg"))), QByteArray("saved drawing"));
    }
    // These folders and their records lie in the user's working folders, outside m_dir, and would
    // survive the test. The archive's path may be a file or a folder by now, so both ways of
    // removing it are tried.
    QDir(folder).removeRecursively();
    QFile::remove(folder + QStringLiteral(".kept"));
    QDir(archive).removeRecursively();
    QFile::remove(archive);
  }
}

// Kept work is offered only when it is the user's own: a record that is a
// link, or a folder or record another user owns, is passed over; a project
// file that is not absolute is none.
TEST_F(ProjectsTest, OnlyTheUsersOwnKeptWorkIsOffered)
{
  const QString parent = ProjectFilesManager::workingFoldersParent();
  // Giving a file to another user takes the rights of root, so the last case runs only then and is
  // skipped otherwise.
  const bool root = ::geteuid() == 0;
  const struct
  {
    // A broken record or a relative project file still leaves the folder on offer, just with an
    // empty projectFile: the work is the user's own even if its origin is unknown. A record that
    // is a link or belongs to someone else takes the folder off the list.
    const char* what;
    const char* name;
    QByteArray record;
    bool link, foreign;
    bool offered;
    const char* projectFile;
  } cases[] = {
    {"an own record", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1", "{\"projectFile\": \"/home/a/Garden.kvnPrj\"}", false, false,
     true, "/home/a/Garden.kvnPrj"},
    {"a relative project file", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2", "{\"projectFile\": \"../Garden.kvnPrj\"}", false,
     false, true, ""},
    {"a broken record", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa3", "{\"projectFile\": ", false, false, true, ""},
    {"a record that is a link", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa4", "{}", true, false, false, ""},
    // Only a process that may give files away can make this one.
    {"another user's record", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa5", "{}", false, true, false, ""},
  };
  for (const auto& c : cases)
  {
    if (c.foreign && !root)
      continue;
    SCOPED_TRACE(c.what);
    // The names have 32 hexadecimal digits like those of generated working folders, and the record
    // lies beside its folder, named with the suffix.
    const QString folder = QDir(parent).filePath(QLatin1String(c.name));
    const QString record = folder + ProjectFilesManager::keptRecordSuffix();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Models")));
    if (c.link)
    {
      // The target of the link is a readable file of the user's own, so being a link is the one
      // thing that speaks against this record.
      writeBytes(m_dir.filePath(QStringLiteral("elsewhere.json")), c.record);
      ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("elsewhere.json")), record));
    }
    else
      writeBytes(record, c.record);
    if (c.foreign)
    {
      // The record alone changes hands. Its folder still belongs to the user, so a check of the
      // folder would not be enough to pass this case.
      ASSERT_EQ(::chown(QFile::encodeName(record).constData(), 65534, 65534), 0);
    }
    QList<ProjectFilesManager::KeptWork> found;
    // The parent is the real one and may hold other kept work, so the list is narrowed to this
    // case's folder before it is counted.
    for (const ProjectFilesManager::KeptWork& work : ProjectFilesManager::keptWork())
      if (work.folder == folder)
        found << work;
    EXPECT_EQ(found.size(), c.offered ? 1 : 0);
    if (!found.isEmpty())
    {
      EXPECT_EQ(found.first().projectFile, QString::fromLatin1(c.projectFile));
    }
    QFile::remove(record);
    QDir(folder).removeRecursively();
  }
}

namespace
{
// Uses lstat, so a link is judged by itself and not by its target. A missing path gives -1, which
// no mode can equal. The mask keeps the permission bits together with set-id and sticky bits and
// drops the file type.
int modeOf(const QString& path)
{
  struct stat info;
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A kept working folder of a run that could not save its project, at parent.
QString keptWorkAt(const QString& parent, const char* name)
{
  // Makes the two things that keptWork looks for, the folder and the record beside it. mkpath also
  // makes a missing parent, and the record names an absolute project file that need not exist.
  const QString folder = QDir(parent).filePath(QLatin1String(name));
  EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/Models")));
  EXPECT_TRUE(writeAll(folder + ProjectFilesManager::keptRecordSuffix(), "{\"projectFile\": \"/home/a/Garden.kvnPrj\"}"));
  return folder;
}

QStringList keptFolders()
{
  QStringList folders;
  for (const ProjectFilesManager::KeptWork& work : ProjectFilesManager::keptWork())
    folders << work.folder;
  return folders;
}

// An environment variable set for a scope and given back after.
struct EnvironmentValue
{
  // Holds the pointer and not a copy, so the name has to outlive the object. The callers pass
  // literals.
  const char* name;
  QByteArray saved;
  // Remembered apart from the value, so that the destructor can remove a variable that was not
  // there before instead of leaving it set to nothing.
  bool wasSet;
  // The old value and whether it was set are read in the initialisers, which run before the body
  // overwrites the variable.
  EnvironmentValue(const char* n, const QString& value) : name(n), saved(qgetenv(n)), wasSet(qEnvironmentVariableIsSet(n))
  {
    qputenv(name, value.toUtf8());
  }
  ~EnvironmentValue()
  {
    if (wasSet)
      qputenv(name, saved);
    else
      qunsetenv(name);
  }
};
} // namespace

// Working folders are the user's own: in the application's folder of the
// user's data location (another home has its own and is offered none of
// these), that folder and each working folder made with mode 0700, whatever
// the temporary folder is; the work an earlier version kept in the temporary
// folder is still offered where it lies.
TEST_F(ProjectsTest, WorkingFoldersAreTheUsersOwnAndPrivate)
{
  const QString name = kvnFindService<IkvnAppSettings>()->applicationName();
  const QString parent = ProjectFilesManager::workingFoldersParent();
  // Qt derives this location from XDG_DATA_HOME when that is set, which is what the blocks below
  // use to move the user's home.
  EXPECT_EQ(parent, QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                      .filePath(name + QStringLiteral("/Working")));
  const QString root = m_manager->workingFolder();
  EXPECT_EQ(QFileInfo(root).absolutePath(), parent);
  // The exact mode is compared, so a bit for the group or for others would fail as well as a
  // missing one for the owner.
  EXPECT_EQ(modeOf(parent), 0700);
  EXPECT_EQ(modeOf(root), 0700);

  // A folder others could read is made private again by the next working folder.
  ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), 0755), 0);
  {
    QString error;
    std::unique_ptr<ProjectFilesManager> files = ProjectFilesManager::createTemporaryWorkingFolder(&error);
    ASSERT_TRUE(files) << error.toStdString();
    EXPECT_EQ(modeOf(parent), 0700);
  }

  // Another home on the same machine and temporary folder.
  const QString mine = keptWorkAt(parent, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb1");
  // Shown to be on offer first, so that its absence in the next block is due to the other home and
  // not to a record that was not accepted.
  EXPECT_TRUE(keptFolders().contains(mine));
  {
    // The location is looked up again on each call, so changing the variable is enough to play
    // another home within this process. The guard gives the old value back at the end of the
    // block.
    EnvironmentValue otherHome("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("other home/.local/share")));
    EXPECT_FALSE(keptFolders().contains(mine)) << "another home is offered none of this one's work";
    QString error;
    std::unique_ptr<ProjectFilesManager> files = ProjectFilesManager::createTemporaryWorkingFolder(&error);
    ASSERT_TRUE(files) << error.toStdString();
    EXPECT_TRUE(files->rootPath().startsWith(m_dir.filePath(QStringLiteral("other home/.local/share/"))))
      << files->rootPath().toStdString();
  }

  // A home whose "Working" is the user's own link to a folder of theirs (another
  // disk): the working folders are made there, private.
  {
    // The application's folder is a real one here and "Working" inside it is the link, pointing to
    // a folder with an unrelated name.
    const QString data = m_dir.filePath(QStringLiteral("linked home/.local/share"));
    const QString disk = m_dir.filePath(QStringLiteral("other disk/work"));
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QDir().mkpath(data + QLatin1Char('/') + name));
    ASSERT_TRUE(QFile::link(disk, data + QLatin1Char('/') + name + QStringLiteral("/Working")));
    EnvironmentValue linkedHome("XDG_DATA_HOME", data);
    // The answer is the resolved target and not the path through the link, so paths built from it
    // compare equal to canonical ones.
    EXPECT_EQ(ProjectFilesManager::workingFoldersParent(), QFileInfo(disk).canonicalFilePath());
    QString error;
    std::unique_ptr<ProjectFilesManager> files = ProjectFilesManager::createTemporaryWorkingFolder(&error);
    ASSERT_TRUE(files) << error.toStdString();
    EXPECT_EQ(QFileInfo(files->rootPath()).absolutePath(), QFileInfo(disk).canonicalFilePath());
    // mkpath made this folder with the default mode, so 0700 shows that the target of the link was
    // tightened and not just the new folder in it.
    EXPECT_EQ(modeOf(disk), 0700);
    EXPECT_EQ(modeOf(files->rootPath()), 0700);
  }

  // A temporary folder that does not exist changes nothing.
  {
    // QDir::tempPath follows TMPDIR, so code that still used the temporary folder would fail here
    // or make the missing folder, which the last check of this block looks for.
    EnvironmentValue missing("TMPDIR", m_dir.filePath(QStringLiteral("no such folder")));
    QString error;
    std::unique_ptr<ProjectFilesManager> files = ProjectFilesManager::createTemporaryWorkingFolder(&error);
    ASSERT_TRUE(files) << error.toStdString();
    EXPECT_EQ(QFileInfo(files->rootPath()).absolutePath(), parent);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("no such folder"))));
  }

  // The work kept in the temporary folder before is offered where it lies.
  const QString legacy = ProjectFilesManager::legacyWorkingFoldersParent();
  ASSERT_EQ(legacy, QDir(QDir::tempPath()).filePath(name));
  const QString old = keptWorkAt(legacy, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2");
  EXPECT_TRUE(keptFolders().contains(old));
  QString error;
  // The work is taken over in place: the project's root is the old folder itself and not a copy
  // under the present parent.
  std::unique_ptr<ProjectFilesManager> taken = ProjectFilesManager::takeOverKeptWork(old, &error);
  ASSERT_TRUE(taken) << error.toStdString();
  EXPECT_EQ(taken->rootPath(), old);
  // The manager lets go of the folder and its lock before the folder is removed below.
  taken.reset();
  for (const QString& folder : {mine, old})
  {
    QDir(folder).removeRecursively();
    QFile::remove(folder + ProjectFilesManager::keptRecordSuffix());
  }
}

// An entry that cannot be written safely (a name leading out of the folder,
// a control character, a link, a device) is left out: the project opens with
// the rest, the user is told which entries were left out, and nothing is
// written outside the working folder.
TEST_F(ProjectsTest, AProjectArchiveWithUnsafeEntriesOpensWithTheRestAndSaysWhich)
{
  open();
  // Target of the absolute name and of the link in the table. A file that turns up here was
  // written through one of them.
  const QString outside = m_dir.filePath(QStringLiteral("outside"));
  ASSERT_TRUE(QDir().mkpath(outside));
  // One ordinary drawing goes in front of the refused entry and one behind it, so the second shows
  // that unpacking continues after an entry was left out.
  const kvnTestZipMember good{QStringLiteral("Models/model.dwg"), "a"};
  const kvnTestZipMember other{QStringLiteral("Models/other.dwg"), "b"};
  const struct
  {
    const char* what;
    // A third value in the member is its Unix mode. With S_IFLNK the entry is a link and its bytes
    // are the target, here the outside folder.
    kvnTestZipMember unsafe;
    // The name as the user reads it, in quotes. The bell character has to appear as the four
    // characters \x07, so this text differs from the entry's name in that case.
    QString said;  // how the message names it
  } cases[] = {
    {"parent segment", {QStringLiteral("../outside/up.txt"), "x"}, QStringLiteral("\"../outside/up.txt\"")},
    {"absolute name", {outside + QStringLiteral("/abs.txt"), "x"}, QLatin1Char('"') + outside + "/abs.txt\""},
    {"backslash form", {QStringLiteral("..\\outside\\back.txt"), "x"}, QStringLiteral("\"..\\outside\\back.txt\"")},
    {"drive letter", {QStringLiteral("C:/drive.txt"), "x"}, QStringLiteral("\"C:/drive.txt\"")},
    {"a control character", {QStringLiteral("Models/bad\aname.dwg"), "x"}, QStringLiteral("\"Models/bad\\x07name.dwg\"")},
    {"link", {QStringLiteral("Textures"), outside.toUtf8(), S_IFLNK | 0777}, QStringLiteral("\"Textures\"")},
    {"device entry", {QStringLiteral("fifo"), QByteArray(), S_IFIFO | 0644}, QStringLiteral("\"fifo\"")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString archive =
      writeBytes(m_dir.filePath(QStringLiteral("partly.kvnPrj")), kvnMakeTestZip({good, c.unsafe, other}));
    // Emptied on each pass, so the count of one below belongs to this opening and not to the case
    // before.
    app()->messageBoxes.clear();
    QString error;
    ASSERT_TRUE(m_manager->openProjectArchive(archive, &error)) << error.toStdString();
    const QString root = m_manager->workingFolder();
    EXPECT_EQ(readAll(QDir(root).filePath(QStringLiteral("Models/model.dwg"))), QByteArray("a"));
    EXPECT_EQ(readAll(QDir(root).filePath(QStringLiteral("Models/other.dwg"))), QByteArray("b"));
    ASSERT_EQ(app()->messageBoxes.size(), 1) << app()->messageBoxes.join('\n').toStdString();
    EXPECT_TRUE(app()->messageBoxes.first().contains(c.said)) << app()->messageBoxes.first().toStdString();
    EXPECT_TRUE(app()->messageBoxes.first().contains(QStringLiteral("opens without 1 entry")))
      << app()->messageBoxes.first().toStdString();
    // The raw bell character itself may not reach the message box.
    EXPECT_FALSE(app()->messageBoxes.first().contains(QChar(7)));
    EXPECT_TRUE(filesBelow(outside).isEmpty()) << filesBelow(outside).join(QLatin1Char(' ')).toStdString();
    // An opened project may well have a Textures folder, since opening lays out the kind folders.
    // It must not be the link from the archive.
    EXPECT_FALSE(QFileInfo(QDir(root).filePath(QStringLiteral("Textures"))).isSymLink());
  }
}

// A project file of which nothing reads is refused whole, its unpacking
// folder gone; one whose second member is damaged or cut off opens with the
// first and says so (the table of damaged files is in kvnProjectSessionTests).
TEST_F(ProjectsTest, BrokenProjectArchivesAreRefusedWhole)
{
  open();
  // The folder of the project that open() made current. A refused archive has to leave it in
  // place.
  const QString current = m_manager->workingFolder();
  const QString outside = m_dir.filePath(QStringLiteral("outside"));
  ASSERT_TRUE(QDir().mkpath(outside));
  const kvnTestZipMember good{QStringLiteral("Models/model.dwg"), "a"};
  // Bytes that do not compress, so the middle of the archive is member data.
  QByteArray noise(8192, '\0');
  // A linear congruential generator with a fixed seed gives the same bytes on each run, with
  // unsigned overflow as its modulus. The first step yields 3554416254, and the shift by 24 takes
  // its top byte, 211. The top bits are used because the low ones repeat after short periods.
  quint32 state = 12345;
  for (char& c : noise)
    c = char((state = state * 1103515245u + 12345u) >> 24);
  const QByteArray whole = kvnMakeTestZip({good, {QStringLiteral("Textures/big.jpg"), noise}});
  // Nearly the whole archive is noise, so the cut falls inside big.jpg, behind the complete
  // model.dwg. The directory at the end of the ZIP file is lost with it.
  const QByteArray truncated = whole.left(whole.size() / 2);
  QByteArray badCrc = whole;
  // Flips four bits in the middle of big.jpg. The length and the directory stay right, so the
  // damage shows only when the member is read.
  badCrc[badCrc.size() / 2] = char(badCrc[badCrc.size() / 2] ^ 0x55);
  struct Case
  {
    const char* what;
    QByteArray bytes;
  };
  // Cases in which no member can be used. A ZIP entry starts with 30 bytes followed by its name,
  // and "Models/model.dwg" has 16 characters, so 40 bytes end within the first name.
  const Case cases[] = {
    {"broken record", kvnMakeTestZip({{QStringLiteral("ProjectInfo.json"), "[1"}})},
    {"not a zip", "just text"},
    {"only a cut member", whole.left(40)},
  };
  // Unpacking folders go to the user's working folders; the temporary folder is not used.
  const QString temporaryRoot = m_dir.filePath(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(temporaryRoot));
  const QByteArray savedTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", temporaryRoot.toUtf8());
  // Makes sure that Qt has taken up the changed variable. Otherwise the empty temporary folder at
  // the end would prove nothing.
  ASSERT_EQ(QDir::tempPath(), temporaryRoot);
  const QDir working(ProjectFilesManager::workingFoldersParent());
  // The user's working folders may already hold entries, at least that of the first project's
  // time, so the listing is compared with itself and not with an empty one.
  const QStringList workingBefore = working.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString archive = writeBytes(m_dir.filePath(QStringLiteral("bad.kvnPrj")), c.bytes);
    QString error;
    EXPECT_FALSE(m_manager->openProjectArchive(archive, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(m_manager->workingFolder(), current);
    EXPECT_TRUE(filesBelow(outside).isEmpty()) << filesBelow(outside).join(QLatin1Char(' ')).toStdString();
    // The opening is refused through the service too, and the file stays.
    m_manager->openProject(OdString::fromQString(archive), OD_T("x"), OD_T("y"), false, true, false);
    EXPECT_EQ(m_manager->workingFolder(), current);
    // Deletion after opening was asked for in the call above, so the file's presence shows that a
    // refused opening does not delete it.
    EXPECT_TRUE(QFileInfo::exists(archive));
  }
  EXPECT_TRUE(QDir(temporaryRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  EXPECT_EQ(working.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), workingBefore)
    << "no unpacking folder or lock stays behind";
  // A null value means that TMPDIR was not set before. Putting back an empty text instead would
  // leave it set.
  if (savedTmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", savedTmp);
  // In these two the first member is whole, so the archive opens. The damaged second one is
  // missing from the folder and named in a single message.
  for (const Case& c : {Case{"bad checksum", badCrc}, Case{"truncated", truncated}})
  {
    SCOPED_TRACE(c.what);
    const QString archive = writeBytes(m_dir.filePath(QStringLiteral("damaged.kvnPrj")), c.bytes);
    app()->messageBoxes.clear();
    QString error;
    ASSERT_TRUE(m_manager->openProjectArchive(archive, &error)) << error.toStdString();
    EXPECT_EQ(readAll(m_manager->workingFolder() + QStringLiteral("/Models/model.dwg")), QByteArray("a"));
    EXPECT_FALSE(QFileInfo::exists(m_manager->workingFolder() + QStringLiteral("/Textures/big.jpg")));
    ASSERT_EQ(app()->messageBoxes.size(), 1);
    EXPECT_TRUE(app()->messageBoxes.first().contains(QStringLiteral("\"Textures/big.jpg\" is")))
      << app()->messageBoxes.first().toStdString();
    // Opening a damaged project must not write back to it, since its file is still the best copy
    // the user has.
    EXPECT_EQ(readAll(archive), c.bytes);
  }
  // A missing file and a folder each say what they are.
  const QString folder = m_dir.filePath(QStringLiteral("folder.kvnPrj"));
  // A folder that carries the ending of a project file, so the name alone cannot tell it from one.
  ASSERT_TRUE(QDir().mkpath(folder));
  const struct
  {
    QString path;
    QString error;
  } missing[] = {
    {m_dir.filePath(QStringLiteral("missing.kvnPrj")), QStringLiteral("there is no such file")},
    {folder, QStringLiteral("it is a folder, not a project file")},
  };
  for (const auto& c : missing)
  {
    QString error;
    EXPECT_FALSE(m_manager->openProjectArchive(c.path, &error));
    // Compared from the end, because the message has more in front of the reason.
    EXPECT_TRUE(error.endsWith(c.error)) << error.toStdString();
  }
}

// Walks through the three states of the setting: absent, an absolute folder, and a relative one.
TEST_F(ProjectsTest, TheSharedContentFolderIsASettingInTheUsersDataLocation)
{
  open();
  const QString expected =
    QDir::cleanPath(kvnExpandPathVariables(QStringLiteral("%Public%/content_library")));
  const QString key = kvnProjectFolders::sharedContentSetting();
  // Removed first so that the default applies, whatever an earlier test stored there.
  kvnFindService<IkvnAppSettings>()->settings().remove(key);
  // The shared folder lies outside the project, so there is no project form to answer and both
  // calls give the full path.
  EXPECT_EQ(m_manager->projectPathForKind(12, QString(), true), expected);
  EXPECT_EQ(m_manager->projectPathForKind(12, QString(), false), expected) << "absolute in both forms";
  // Asking for the path has also made the folder.
  EXPECT_TRUE(QFileInfo(expected).isDir());

  const QString chosen = m_dir.filePath(QStringLiteral("library"));
  kvnFindService<IkvnAppSettings>()->settings().setValue(key, chosen);
  EXPECT_EQ(m_manager->projectPathForKind(12, QString(), true), chosen);
  // Taken as it stands, this would depend on the current directory of the process, so the answer
  // is empty instead.
  kvnFindService<IkvnAppSettings>()->settings().setValue(key, QStringLiteral("relative/library"));
  EXPECT_TRUE(m_manager->projectPathForKind(12, QString(), true).isEmpty()) << "a relative setting is refused";
  kvnFindService<IkvnAppSettings>()->settings().remove(key);
}

// Follows which added files are handed to the remapping service, and with which paths.
TEST_F(ProjectsTest, ACopiedDrawingIsBroughtIntoLineWithTheTemplate)
{
  open();
  // The hand-over as a stand-in of the module's own service sees it.
  app()->unregisterService(QStringLiteral(KVN_IDWGREMAPPING_IID), m_manager->remappingService());
  FakeRemapping remapping;
  ASSERT_TRUE(app()->registerService(QStringLiteral(KVN_IDWGREMAPPING_IID), &remapping));
  // The ending is in capitals on purpose: the drawing has to be recognised by it in either case.
  const QString drawing = writeBytes(m_dir.filePath(QStringLiteral("Plan.DWG")), "dwg");
  const QString picture = writeBytes(m_dir.filePath(QStringLiteral("bark.jpg")), "jpg");
  const QString templatePath = m_root + QStringLiteral("/Templates/default.dwt");
  // Opening the project installed the template, so it is removed to reach the state without one.
  QFile::remove(templatePath);

  // Without the project's template the drawing is only copied.
  m_manager->addFileToProject(drawing, QStringLiteral("/Models"));
  EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/Models/Plan.DWG")));
  EXPECT_TRUE(remapping.calls.isEmpty());

  writeBytes(templatePath, "dwt");
  // The copy from the first step is deleted, since a drawing already in the project would not be
  // handed over.
  QFile::remove(m_root + QStringLiteral("/Models/Plan.DWG"));
  m_manager->addFileToProject(drawing, QStringLiteral("/Models"));
  m_manager->addFileToProject(picture, QStringLiteral("/Models"));
  // A copy already in the project is kept and not handed over again.
  m_manager->addFileToProject(drawing, QStringLiteral("/Models"));
  // One entry for three additions: the picture is no drawing and the repeated drawing is already
  // there. The closing 1 is the flag for automatic matching.
  EXPECT_EQ(remapping.calls,
            QStringList({templatePath + QStringLiteral("|") + m_root + QStringLiteral("/Models/Plan.DWG|1")}));

  remapping.calls.clear();
  // A path that leaves the project and one without a file are both dropped before the service is
  // called.
  m_manager->applyTemplateToDrawing(QStringLiteral("../outside.dwg"));
  m_manager->applyTemplateToDrawing(QStringLiteral("Models/missing.dwg"));
  EXPECT_TRUE(remapping.calls.isEmpty());
  // The fake is a local object, so its registration has to end before the test does. This also
  // sets up the last step, in which no service is found.
  app()->unregisterService(QStringLiteral(KVN_IDWGREMAPPING_IID), &remapping);

  // Without the service the drawing keeps its symbols.
  m_manager->applyTemplateToDrawing(QStringLiteral("Models/Plan.DWG"));
  EXPECT_EQ(readAll(m_root + QStringLiteral("/Models/Plan.DWG")), QByteArray("dwg"));
}

// The library folder of each kind below the library root, read once per load.
TEST_F(ProjectsTest, TheContentLibraryFolderOfEachKind)
{
  // The library is named but not made, which the check after the first loop relies on.
  const QString library = m_dir.filePath(QStringLiteral("content_library"));
  const QString templates = m_dir.filePath(QStringLiteral("templates"));
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"), templates);
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), library);
  const struct
  {
    // Kinds without a library folder of their own answer the library root, and so do the unknown
    // 15 and -1. Kinds 7 and 8 share Materials, and kind 3, which is Images in a project, is
    // Backplates here. Kind 10 comes from the templates setting instead.
    int kind;
    QString expected;
  } cases[] = {
    {0, library},        {1, library + "/Models"},    {2, library + "/Objects"},       {3, library + "/Backplates"},
    {4, library + "/Textures"}, {5, library + "/IES"}, {6, library + "/Environments"}, {7, library + "/Materials"},
    {8, library + "/Materials"}, {9, library},         {10, templates},                {11, library},
    {12, library},       {14, library},                {15, library},                  {-1, library},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m_manager->contentLibraryPathForKind(c.kind), c.expected) << c.kind;
  EXPECT_FALSE(QFileInfo::exists(library)) << "named, not made";

  // Both settings change after they have been used once. The library answers from the value read
  // first, the templates folder from the new one.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), m_dir.filePath(QStringLiteral("moved")));
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"), library);
  EXPECT_EQ(m_manager->contentLibraryPathForKind(4), library + "/Textures") << "the root is read once";
  EXPECT_EQ(m_manager->contentLibraryPathForKind(10), library) << "the templates folder at every call";

  const struct
  {
    // A bare name is not in the library, whereas isProjectPath counts it as in the project. The
    // path with ".." is resolved before it is compared, and "content_library2" shares the
    // beginning of the name without being the folder.
    QString path;
    bool inside;
  } paths[] = {
    {QStringLiteral("oak.dwg"), false},
    {library + QStringLiteral("/Trees/oak.dwg"), true},
    {library, true},
    {library + QStringLiteral("2/oak.dwg"), false},
    {library + QStringLiteral("/../work/a.dwg"), false},
    {library.toUpper() + QStringLiteral("/oak.dwg"), false},
  };
  for (const auto& c : paths)
    EXPECT_EQ(m_manager->isContentLibraryPath(c.path), c.inside) << c.path;
  // The settings outlive this test within the process, so both keys are taken out again.
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("Tavisto/Contents"));
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("project_manager/vars/templatesFolder"));
}

// The application folders are made and seeded; a file the user changed stays,
// at every depth, and a link in the seed is not followed.
TEST_F(ProjectsTest, PreparingTheUserFoldersKeepsWhatIsThere)
{
  const QString documents = m_dir.filePath(QStringLiteral("documents"));
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("kvn/vars/appDocumentsFolder"), documents);
  // The seed mirrors its Documents folder into the user's documents, so "Documents/readme.txt"
  // arrives as "readme.txt".
  const QString seed = m_dir.filePath(QStringLiteral("seed"));
  QDir().mkpath(seed + QStringLiteral("/Documents/Templates/deep"));
  writeBytes(seed + QStringLiteral("/Documents/readme.txt"), "seed");
  writeBytes(seed + QStringLiteral("/Documents/Templates/deep/plan.dwt"), "seed");
  // Lies outside the seed and is reachable just through the link made next, so its appearance
  // among the documents would mean that the link was followed.
  const QString secret = writeBytes(m_dir.filePath(QStringLiteral("secret.txt")), "secret");
  ASSERT_TRUE(QFile::link(secret, seed + QStringLiteral("/Documents/secret.txt")));
  // This link leads to m_dir, which contains the seed and therefore the link itself. A walk that
  // followed it would come round again and again.
  ASSERT_TRUE(QFile::link(m_dir.path(), seed + QStringLiteral("/Documents/everything")));

  kvnProjectFolders::prepareUserFolders(seed);
  // The empty name is the documents folder itself. The other two are made although the seed has no
  // such folders.
  for (const char* folder : {"", "/Projects", "/Project Templates"})
    EXPECT_TRUE(QFileInfo(documents + QLatin1String(folder)).isDir()) << folder;
  EXPECT_EQ(readAll(documents + QStringLiteral("/Templates/deep/plan.dwt")), QByteArray("seed"));
  EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/secret.txt")));
  EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/everything")));

  writeBytes(documents + QStringLiteral("/readme.txt"), "mine");
  writeBytes(documents + QStringLiteral("/Templates/deep/plan.dwt"), "mine");
  // The second run meets the changed files at the top and two folders down and has to leave both.
  kvnProjectFolders::prepareUserFolders(seed);
  EXPECT_EQ(readAll(documents + QStringLiteral("/readme.txt")), QByteArray("mine"));
  EXPECT_EQ(readAll(documents + QStringLiteral("/Templates/deep/plan.dwt")), QByteArray("mine"));
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("kvn/vars/appDocumentsFolder"));
}

// A picture a drawing brings into the working folder keeps where it came
// from; a copy of a copy keeps the first source; nothing outside is recorded.
TEST_F(ProjectsTest, APicturesSourceIsRecordedAndFoundAgain)
{
  ProjectFilesManager* files = m_manager->currentProject()->filesManager();
  const QString root = files->rootPath();
  const QString source = writeBytes(m_dir.filePath(QStringLiteral("site.png")), "picture");
  const QString copy = root + QStringLiteral("/Images/id1/site.png");
  const QString again = root + QStringLiteral("/Images/id2/site.png");
  // Just the record is written. The picture itself was not copied to this place, so the file need
  // not exist.
  EXPECT_TRUE(files->recordImportSource(copy, source));
  // The source given here is the first copy. Its own entry is looked up, so the record names
  // site.png outside and not the copy.
  EXPECT_TRUE(files->recordImportSource(again, copy));
  // The source lies in the project and has no entry of its own, so there is no outside origin to
  // record and the answer is false.
  EXPECT_FALSE(files->recordImportSource(root + QStringLiteral("/Images/id3/x.png"), root + QStringLiteral("/y.png")));
  // The target lies outside the working folder here, which is refused too.
  EXPECT_FALSE(files->recordImportSource(m_dir.filePath(QStringLiteral("out.png")), source));
  EXPECT_EQ(files->importSourceOf(copy), source);
  EXPECT_EQ(files->importSourceOf(again), source);
  EXPECT_EQ(files->importSourceOf(m_dir.filePath(QStringLiteral("site.png"))), QString());
  const QJsonObject written =
    QJsonDocument::fromJson(readAll(root + QStringLiteral("/ProjectImportPaths.json"))).object();
  // Keys are paths from the working folder in lower case, so "/Images/id2/site.png" is found under
  // "/images/id2/site.png".
  EXPECT_EQ(written.value(QStringLiteral("/images/id2/site.png")).toString(), source);
  EXPECT_FALSE(written.contains(QStringLiteral("/images/id3/x.png")));
}

// Imports land in the working folder only, replace the target when complete,
// and are recorded only when they succeeded.
TEST_F(ProjectsTest, ImportedFilesAreCopiedWholeAndRecorded)
{
  ProjectFilesManager* files = m_manager->currentProject()->filesManager();
  const QString root = files->rootPath();
  const QString record = root + QStringLiteral("/ProjectImportPaths.json");
  const QString bench = writeBytes(m_dir.filePath(QStringLiteral("Bench.fbx")), "bench");
  // The execute bit on the source lets the permission check in the loop show that copies do not
  // inherit it.
  ASSERT_TRUE(QFile::setPermissions(bench, QFile::permissions(bench) | QFileDevice::ExeOwner));

  const struct
  {
    const char* what;
    // An existing folder takes the file under its own name, "Objects/" giving Objects/Bench.fbx.
    // Another last part, as in "Objects/seat.fbx", is the name of the copy itself.
    QString destination;
    bool copied;
    QString target;  // relative to the working folder
  } cases[] = {
    {"into a folder", QStringLiteral("/Objects"), true, QStringLiteral("Objects/Bench.fbx")},
    {"again, replaced", QStringLiteral("Objects/"), true, QStringLiteral("Objects/Bench.fbx")},
    {"to a file path", QStringLiteral("Objects/seat.fbx"), true, QStringLiteral("Objects/seat.fbx")},
    {"to an absolute path inside", root + QStringLiteral("/Images/b.fbx"), true, QStringLiteral("Images/b.fbx")},
    {"above the working folder", QStringLiteral("../Bench.fbx"), false, QString()},
    {"out through a folder", QStringLiteral("Objects/../../x.fbx"), false, QString()},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The source has a different text on each pass, so a copy left by the pass before cannot be
    // mistaken for the new one.
    writeBytes(bench, QByteArray("bench ") + c.what);
    QString error;
    EXPECT_EQ(files->importFile(bench, c.destination, &error), c.copied) << error;
    // For a refused destination there is no copy and no record entry to look at.
    if (!c.copied)
      continue;
    const QString copy = root + QLatin1Char('/') + c.target;
    EXPECT_EQ(readAll(copy), QByteArray("bench ") + c.what);
    EXPECT_EQ(QFile::permissions(copy) & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QJsonObject written = QJsonDocument::fromJson(readAll(record)).object();
    EXPECT_EQ(written.value(QLatin1Char('/') + c.target.toLower()).toString(), bench) << "written on every change";
  }
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("x.fbx"))));
  // A copy is first written under a name with something added after ".fbx" and then takes the
  // target's place, so such a name must not remain.
  EXPECT_TRUE(QDir(root + QStringLiteral("/Objects")).entryList({QStringLiteral("*.fbx.*")}, QDir::Files | QDir::Hidden)
                .isEmpty())
    << "no temporary copy stays";

  // A project file imported onto itself is left as it is.
  const QString seat = root + QStringLiteral("/Objects/seat.fbx");
  const QByteArray before = readAll(record);
  // Objects/seat.fbx imported into Objects is its own target. Reported as a success, but the bytes
  // and the record stay, so the file does not become its own source.
  EXPECT_TRUE(files->importFile(seat, QStringLiteral("/Objects")));
  EXPECT_EQ(readAll(seat), QByteArray("bench to a file path"));
  EXPECT_EQ(readAll(record), before);

  // A copy that fails is not recorded, and the old target stays: every write
  // past 1,000 bytes fails, also for root.
  const QString large = writeBytes(m_dir.filePath(QStringLiteral("large.fbx")), QByteArray(5000, 'l'));
  // Starts as true, so the check after the call fails if the import did not run or did not report
  // its failure.
  bool copied = true;
  // The source has 5000 bytes, so writing stops after a fifth of it, when the temporary copy is
  // begun but not complete.
  kvn::testing::withFileSizeLimit(1000, [&] { copied = files->importFile(large, QStringLiteral("Objects/seat.fbx")); });
  EXPECT_FALSE(copied);
  EXPECT_EQ(readAll(seat), QByteArray("bench to a file path"));
  // The entry still names the source of the successful import and not the file that failed.
  EXPECT_EQ(files->importPaths().value(QStringLiteral("/objects/seat.fbx")).toString(), bench);
  EXPECT_EQ(readAll(record), before);
  EXPECT_TRUE(QDir(root + QStringLiteral("/Objects")).entryList({QStringLiteral("seat.fbx.*")}, QDir::Files | QDir::Hidden)
                .isEmpty());

  // Removal: files only, inside the working folder, the record by name in any case.
  EXPECT_FALSE(files->removeFile(QStringLiteral("Objects")));
  EXPECT_FALSE(files->removeFile(QStringLiteral("../Bench.fbx")));
  EXPECT_TRUE(QFileInfo::exists(bench));
  // The record is keyed in lower case, so capitals still find the entry. The test looks at the
  // record alone here, since on a case-sensitive file system this path names no file.
  m_manager->removeFileFromProject(OD_T("OBJECTS/SEAT.FBX"));
  EXPECT_FALSE(QJsonDocument::fromJson(readAll(record)).object().contains(QStringLiteral("/objects/seat.fbx")));
  m_manager->removeFileFromProject(OD_T("/Objects/Bench.fbx"));
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Objects/Bench.fbx")));
  EXPECT_FALSE(QJsonDocument::fromJson(readAll(record)).object().contains(QStringLiteral("/objects/bench.fbx")));
}

// The links into the content library are made and never followed by a walk over the project.
TEST_F(ProjectsTest, LibraryLinksAreMadeAndNotWalked)
{
  const QString library = m_dir.filePath(QStringLiteral("content_library"));
  // The comma operator makes the folder and then yields the path, so the folder exists by the time
  // the file is written.
  writeBytes((QDir().mkpath(library + QStringLiteral("/Textures")), library + QStringLiteral("/Textures/a.dwg")), "x");
  // Stored before open(), because the links are made while the working folder is laid out.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), library);
  open();
  const QFileInfo link(m_root + QStringLiteral("/Textures/Library.lnk"));
  EXPECT_TRUE(link.isSymLink());
  EXPECT_EQ(link.symLinkTarget(), library + QStringLiteral("/Textures"));
  for (const char* folder : {"Materials", "IES", "Images", "Environments"})
    EXPECT_TRUE(QFileInfo(m_root + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/Library.lnk")).isSymLink());
  writeBytes(m_root + QStringLiteral("/Models/plan.dwg"), "x");
  // The library also holds a drawing, a.dwg, which is reachable through Textures/Library.lnk. It
  // would be in this list if the walk went through the link.
  EXPECT_EQ(m_manager->listProjectFiles(m_root, QStringLiteral("*.dwg"), true),
            QStringList{m_root + QStringLiteral("/Models/plan.dwg")});
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("Tavisto/Contents"));
}

#include "ExDbCommandContext.h"
#include "OdEdCommandStack.h"
#include "OdEdInputSource.h"

namespace
{
struct CommandRun
{
  // What the scripted source collected while the command ran: the messages of refused answers and
  // the prompts in the order they were asked.
  std::vector<OdString> errors;
  std::vector<OdEdPromptInfo> prompts;
};

// Runs a command from the command stack with the scripted answers.
CommandRun runCommand(const OdChar* name, std::initializer_list<const OdChar*> script, OdDbDatabase* pDb = nullptr)
{
  // The answers are used up one after the other, an empty one accepting the default. A null
  // drawing runs the command without a current one.
  OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject(script);
  OdSmartPtr<ExDbCommandContext> context = ExDbCommandContext::createObject(source.get(), pDb);
  odedRegCmds()->executeCommand(OdString(name), context.get());
  // Read after the command has ended. The run holds copies, since the source goes with this
  // function.
  return CommandRun{source->errors(), source->prompts()};
}

// A global, because a Qt message handler is a plain function pointer and cannot carry state of its
// own.
QStringList g_importWarnings;
void keepImportWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
  // Messages of other types are dropped while this handler is installed.
  if (type == QtWarningMsg)
    g_importWarnings << text;
}
} // namespace

// A FIFO named for import is refused before it is opened (the open would
// block for good): nothing is copied and the message says why.
TEST_F(ProjectsTest, ImportingAFifoIsRefusedWithItsReason)
{
  const QString root = m_manager->workingFolder();
  const QString fifo = m_dir.filePath(QStringLiteral("pipe.fbx"));
  // Kept in a variable because the script holds bare pointers into it, which have to stay valid
  // while the command runs.
  const OdString answer = OdString::fromQString(fifo);
  g_importWarnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(keepImportWarning);
  kvn::testing::withFifo(fifo, "bench", [&]() { runCommand(OD_T("savetoproject"), {answer.c_str(), OD_T("")}); });
  // Put back before the checks, so their own output takes the usual way again.
  qInstallMessageHandler(previous);
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/pipe.fbx")));
  // The whole message is compared, so the path and the reason both have to be in it.
  EXPECT_TRUE(g_importWarnings.contains(QStringLiteral("%1 cannot be imported: it is not a regular file").arg(fifo)))
    << g_importWarnings.join(QLatin1Char('\n')).toStdString();
}

// The commands ask as a user is asked and never reach outside the working folder.
TEST_F(ProjectsTest, TheProjectCommandsWorkInsideTheWorkingFolderOnly)
{
  for (const OdChar* name : {OD_T("savetoproject"), OD_T("removefromproject"), OD_T("reset_db_guid"),
                             OD_T("purgeproject")})
    EXPECT_FALSE(odedRegCmds()->lookupCmd(name).isNull()) << OdString(name).toQString();
  const QString root = m_manager->workingFolder();
  const QString source = writeBytes(m_dir.filePath(QStringLiteral("Bench.fbx")), "bench");
  const OdString sourceAnswer = OdString::fromQString(source);

  // The default destination: the working folder and the file's name.
  CommandRun run = runCommand(OD_T("savetoproject"), {sourceAnswer.c_str(), OD_T("")});
  // Asserted, since the prompts are read by index right after it and a shorter list would be read
  // past its end.
  ASSERT_EQ(run.prompts.size(), 2u);
  EXPECT_EQ(run.prompts[0].prompt.toQString(), QStringLiteral("Import File"));
  EXPECT_EQ(run.prompts[1].prompt.toQString(), QStringLiteral("Select Destination Folder"));
  EXPECT_EQ(run.prompts[1].options, 1);
  EXPECT_EQ(readAll(root + QStringLiteral("/Bench.fbx")), QByteArray("bench"));
  // The file lies directly in the working folder, so its key is a slash and the lower-case name.
  EXPECT_EQ(m_manager->currentProject()->filesManager()->importPaths().value(QStringLiteral("/bench.fbx")).toString(),
            source);

  const OdString objects = OdString::fromQString(root + QStringLiteral("/Objects/seat.fbx"));
  runCommand(OD_T("savetoproject"), {sourceAnswer.c_str(), objects.c_str()});
  EXPECT_EQ(readAll(root + QStringLiteral("/Objects/seat.fbx")), QByteArray("bench"));

  // Destinations outside: refused with a message, nothing copied.
  const OdString above = OdString::fromQString(root + QStringLiteral("/../stolen.fbx"));
  const OdString elsewhere = OdString::fromQString(m_dir.filePath(QStringLiteral("elsewhere/stolen.fbx")));
  for (const OdString& destination : {above, elsewhere, OdString(OD_T("../stolen.fbx"))})
  {
    run = runCommand(OD_T("savetoproject"), {sourceAnswer.c_str(), destination.c_str()});
    // The refused destination gives exactly one message. The answers end there, so the command
    // does not fall back to another place.
    EXPECT_EQ(run.errors.size(), 1u) << destination.toQString();
  }
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(root).absolutePath() + QStringLiteral("/stolen.fbx")));
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("elsewhere/stolen.fbx"))));

  // Removal: inside only; the source outside stays.
  run = runCommand(OD_T("removefromproject"), {sourceAnswer.c_str()});
  // The source of the import is outside the project, so removing it is refused with a message and
  // the user's file stays.
  EXPECT_EQ(run.errors.size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(source));
  runCommand(OD_T("removefromproject"), {objects.c_str()});
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Objects/seat.fbx")));
  // A relative name is taken from the working folder, so this is the copy made by the first run
  // and not the source of the same name.
  runCommand(OD_T("removefromproject"), {OD_T("Bench.fbx")});
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Bench.fbx")));
  // With both imports removed, just the entries of the templates that came with the project are
  // left.
  for (const QString& member : m_manager->currentProject()->filesManager()->importPaths().keys())
    EXPECT_TRUE(member.startsWith(QLatin1String("/templates/"))) << member.toStdString();

  // A cancel ends a command without a trace.
  run = runCommand(OD_T("savetoproject"), {OD_T("^C")});
  // A cancel is not counted as an error, unlike a refused destination.
  EXPECT_TRUE(run.errors.empty());

  // purgeproject: the identity folders of a project without drawings go, others stay.
  const QString orphan = root + QStringLiteral("/Textures/00112233445566778899aabbccddeeff");
  writeBytes((QDir().mkpath(orphan), orphan + QStringLiteral("/bark.jpg")), "x");
  writeBytes(root + QStringLiteral("/Textures/shared.jpg"), "x");
  QDir().mkpath(root + QStringLiteral("/Textures/mine"));
  runCommand(OD_T("purgeproject"), {});
  EXPECT_FALSE(QFileInfo::exists(orphan));
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Textures/shared.jpg")));
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Textures/mine")).isDir());

  // reset_db_guid needs a current drawing.
  EXPECT_THROW(runCommand(OD_T("reset_db_guid"), {}), OdError);
}

#include "QJsonModel.h"

// The tree keeps members in key order and every scalar as text; only scalar
// values are editable; arrays load at the root too.
TEST(JsonModel, AJsonTreeOfTextLeaves)
{
  QJsonModel model(QByteArray("{\"b\": 1, \"a\": [true, null]}"));
  ASSERT_EQ(model.rowCount(), 2);
  // QJsonObject keeps its members by key, so "a" is row 0 although "b" comes first in the text.
  const QModelIndex a = model.index(0, 0), b = model.index(1, 0);
  EXPECT_EQ(model.data(a).toString(), QStringLiteral("a"));
  EXPECT_EQ(model.data(b).toString(), QStringLiteral("b"));
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("1"));
  ASSERT_EQ(model.rowCount(a), 2);
  // The elements of an array have their position as key in column 0 and their value in column 1.
  EXPECT_EQ(model.data(model.index(0, 0, a)).toString(), QStringLiteral("0"));
  EXPECT_EQ(model.data(model.index(0, 1, a)).toString(), QStringLiteral("true"));
  // A null is shown as an empty text, and in the JSON below it comes out as "" and no longer as
  // null.
  EXPECT_EQ(model.data(model.index(1, 1, a)).toString(), QString());
  EXPECT_EQ(model.parent(model.index(1, 1, a)), a);
  EXPECT_EQ(model.rowCount(model.index(0, 1)), 0) << "no rows under the value column";
  EXPECT_EQ(model.json().toJson(QJsonDocument::Compact), QByteArray("{\"a\":[\"true\",\"\"],\"b\":\"1\"}"));

  // The value 1 of "b" can be edited. The two lines after it cover the value cell of an array and
  // a key, which cannot.
  EXPECT_TRUE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(b) & Qt::ItemIsEditable);
  // Refused for the role, as setData without a role means Qt::EditRole. The line after it is
  // refused for the column, since keys are fixed.
  EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("x"), Qt::DisplayRole));
  EXPECT_FALSE(model.setData(b, QStringLiteral("x")));
  // The double is stored as its text, so the member is "2.5" in the JSON and not a number.
  EXPECT_TRUE(model.setData(model.index(1, 1), 2.5));
  EXPECT_EQ(model.json().object().value(QStringLiteral("b")).toString(), QStringLiteral("2.5"));

  EXPECT_EQ(model.findKey(QStringLiteral("b")), b);
  // The search stays on the level it is given unless told to descend. Key "1" is the second
  // element of the array under "a", so it is found with the third argument set.
  EXPECT_FALSE(model.findKey(QStringLiteral("1")).isValid());
  EXPECT_EQ(model.findKey(QStringLiteral("1"), QModelIndex(), true), model.index(1, 0, a));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));

  EXPECT_FALSE(model.loadJson("{\"broken"));
  EXPECT_EQ(model.rowCount(), 2) << "the tree stays";
  // With an array at the root the top rows are numbered by position, and the object inside keeps
  // its key and turns its 3 into text.
  ASSERT_TRUE(model.loadJson("[\"x\", {\"k\": 3}]"));
  EXPECT_TRUE(model.json().isArray());
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("1"));
  EXPECT_EQ(model.json().toJson(QJsonDocument::Compact), QByteArray("[\"x\",{\"k\":\"3\"}]"));

  EXPECT_EQ(QJsonModel().json().toJson(QJsonDocument::Compact), QByteArray("{}")) << "empty: an empty object";
}

// The record of a new project holds the five defaults; one key replaced
// keeps the others; a record read again on a change of the working folder.
TEST_F(ProjectsTest, TheProjectInformationOfANewProject)
{
  ProjectInfo* project = m_manager->currentProject();
  EXPECT_EQ(project->json().keys(), (QStringList{"Description", "IntendedUse", "Name", "Purpose", "Scope"}));
  EXPECT_EQ(project->name().toQString(), QStringLiteral("New Project"));
  EXPECT_EQ(project->description().toQString(), QStringLiteral("New Project Template"));
  // A new record has no Editors, and the first of none is an empty text and not an error.
  EXPECT_TRUE(project->firstEditor().isEmpty());
  project->setValue(QStringLiteral("Revision"), 3);
  project->setName(OD_T("Villa"));
  EXPECT_EQ(project->revision().toQString(), QStringLiteral("3"));
  const QJsonObject saved = QJsonDocument::fromJson(readAll(m_manager->workingFolder() + "/ProjectInfo.json")).object();
  EXPECT_EQ(saved.value(QStringLiteral("Revision")), QJsonValue(QStringLiteral("3")));
  EXPECT_EQ(saved.value(QStringLiteral("Name")), QJsonValue(QStringLiteral("Villa")));
  // Five defaults and the added Revision. Name was there before, so setting it replaced a member
  // and did not add one.
  EXPECT_EQ(saved.size(), 6);
  project->setValue(QStringLiteral("Editors"), QStringList{QStringLiteral("ann"), QStringLiteral("bo")});
  EXPECT_EQ(project->firstEditor().toQString(), QStringLiteral("ann"));

  // Another record in the folder, then the folder shown again: the record is read anew.
  writeBytes(m_manager->workingFolder() + "/ProjectInfo.json", "{\"Name\": \"Orchard\"}");
  // The folder is the same as before, so it is the call that causes the record to be read and not
  // a change of path.
  project->filesManager()->setRootFolder(m_manager->workingFolder(), false);
  // The file held one member, and the defaults of a new project are not filled in around it.
  EXPECT_EQ(project->json().keys(), QStringList{"Name"});
  EXPECT_EQ(project->name().toQString(), QStringLiteral("Orchard"));
}

#include "kvnArchiveWriter.h"
#include "kvnProjectArchive.h"

#include <QProcess>
#include <QStandardPaths>

namespace
{
// A working folder with nested folders, an empty one, a non-ASCII name, a
// hidden file and a link.
QString makeProjectTree(const QString& root)
{
  // Templates gets no file, so its place in an archive depends on an entry for the folder itself.
  for (const char* folder : {"/Templates", "/Textures/g1", "/Models"})
    QDir().mkpath(root + QLatin1String(folder));
  // The name has a letter outside ASCII and a space, which the readers below have to return
  // unchanged.
  writeAll(root + QStringLiteral("/Models/Gärten plan.dwg"), QByteArray(5000, 'd'));
  writeAll(root + QStringLiteral("/Textures/g1/bark.jpg"), QByteArray(3000, 'j'));
  writeAll(root + QStringLiteral("/ProjectInfo.json"), "{\"Name\": \"Garden\"}");
  writeAll(root + QStringLiteral("/.hidden"), "h");
  QFile::link(root + QStringLiteral("/Models"), root + QStringLiteral("/Textures/Library.lnk"));
  return root;
}
} // namespace

// The layout as an independent reader sees it; a round trip file by file.
TEST_F(ProjectsTest, AProjectArchiveHasTheProjectLayoutAndRoundTrips)
{
  const QString root = makeProjectTree(m_dir.filePath(QStringLiteral("tree")));
  // The folder "saved" does not exist yet, so packing also has to make it.
  const QString archive = m_dir.filePath(QStringLiteral("saved/garden.kvnPrj"));
  QString error;
  ASSERT_TRUE(packProjectFolder(archive, root, &error)) << error;

  // The check of the raw entries needs python3 and is left out without it. The round trip below
  // runs either way.
  if (!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
  {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, zipfile\n"
                                                       "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                                       "  print(i.filename, i.compress_type, i.file_size,"
                                                       " i.flag_bits & 0x800)\n"),
                  archive});
    ASSERT_TRUE(python.waitForFinished(-1));
    const QStringList lines =
      QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList names;
    for (const QString& line : lines)
    {
      // The name may hold spaces, so it is found from the end: "Models/Gärten plan.dwg 8 5000
      // 2048" without its last three fields leaves the name.
      const QString name = line.section(QLatin1Char(' '), 0, -4);
      names << name;
      const QStringList fields = line.split(QLatin1Char(' '));
      const bool folder = name.endsWith(QLatin1Char('/'));
      // In a ZIP file method 0 is stored and 8 is deflate, so folders are stored and files
      // compressed.
      EXPECT_EQ(fields.value(fields.size() - 3), folder ? QStringLiteral("0") : QStringLiteral("8")) << line;
      // 2048 is 0x800, the ZIP flag for names in UTF-8. It is set for the plain ASCII names too.
      EXPECT_EQ(fields.last(), QStringLiteral("2048")) << "UTF-8 names: " << line;
    }
    QStringList sorted = names;
    sorted.sort();
    // The hidden file and the link of the tree are not among the names, while the empty Templates
    // has its own entry.
    EXPECT_EQ(sorted, QStringList({"Models/", "Models/Gärten plan.dwg", "ProjectInfo.json", "Templates/",
                                   "Textures/", "Textures/g1/", "Textures/g1/bark.jpg"}))
      << names.join(QLatin1Char(',')).toStdString();
    EXPECT_LT(names.indexOf(QStringLiteral("Textures/g1/bark.jpg")), names.indexOf(QStringLiteral("ProjectInfo.json")))
      << "folders before the files of their folder";
  }

  const QString out = m_dir.filePath(QStringLiteral("out"));
  QDir().mkpath(out);
  ASSERT_TRUE(unpackProjectFile(archive, out, &error)) << error;
  for (const char* file : {"Models/Gärten plan.dwg", "Textures/g1/bark.jpg", "ProjectInfo.json"})
    EXPECT_EQ(readAll(out + QLatin1Char('/') + QString::fromUtf8(file)),
              readAll(root + QLatin1Char('/') + QString::fromUtf8(file)))
      << file;
  EXPECT_TRUE(QFileInfo(out + QStringLiteral("/Templates")).isDir());
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/.hidden")));
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Textures/Library.lnk")));

  // A pack that fails midway leaves the old archive as it was.
  const QByteArray before = readAll(archive);
  kvnArchiveWriteOptions options;
  // The files of the root come after its folders, so ProjectInfo.json is still to be read when
  // index 3 is reported. Removing it then makes the pack fail after several entries have been
  // written.
  options.progress = [&](int index, int, const QString&) {
    if (index == 3)
      QFile::remove(root + QStringLiteral("/ProjectInfo.json"));
  };
  EXPECT_FALSE(packProjectFolder(archive, root, &error, options));
  // The bytes are the old ones, so the new archive does not replace the file before it is
  // complete.
  EXPECT_EQ(readAll(archive), before);
}

// An archive that unpacks to far more than its size is refused before
// anything is written, saying which limit it passed.
TEST_F(ProjectsTest, AProjectArchivePastItsLimitsWritesNothing)
{
  const QString root = m_dir.filePath(QStringLiteral("dense"));
  QDir().mkpath(root + QStringLiteral("/Models"));
  writeAll(root + QStringLiteral("/ProjectInfo.json"), "{\"Name\": \"Garden\"}");
  const QString zeros = root + QStringLiteral("/Models/zeros.bin");
  ASSERT_TRUE(writeAll(zeros, QByteArray()));
  // Grows the file to one byte over the limit without writing its zeros, which then compress to
  // very little.
  ASSERT_TRUE(QFile::resize(zeros, kProjectUnpackFloorBytes + 1));
  const QString archive = m_dir.filePath(QStringLiteral("dense.kvnPrj"));
  QString error;
  ASSERT_TRUE(packProjectFolder(archive, root, &error)) << error;
  // A precondition of the case: the ratio would allow less than the floor, so the floor is the
  // limit that counts, and the tree is just above it.
  ASSERT_LT(QFileInfo(archive).size() * kProjectUnpackRatio, kProjectUnpackFloorBytes);
  const QString out = m_dir.filePath(QStringLiteral("dense-out"));
  QDir().mkpath(out);
  EXPECT_FALSE(unpackProjectFile(archive, out, &error));
  EXPECT_EQ(error, QStringLiteral("the archive unpacks to 64 MB, more than 100 times its own size"));
  // Hidden entries are listed as well, so a temporary file would be noticed too.
  EXPECT_TRUE(QDir(out).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// A project file another program made with zip -r opens.
TEST_F(ProjectsTest, AProjectZippedByAnotherProgramOpens)
{
  if (QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty())
    GTEST_SKIP() << "no zip program";
  const QString root = makeProjectTree(m_dir.filePath(QStringLiteral("tree")));
  // zip -r follows links and would store the files of Models a second time under Textures.
  QFile::remove(root + QStringLiteral("/Textures/Library.lnk"));
  const QString archive = m_dir.filePath(QStringLiteral("zipped.kvnPrj"));
  QProcess zip;
  // Run from inside the tree with "." as the argument, so the member names begin at the project's
  // root.
  zip.setWorkingDirectory(root);
  zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), archive, QStringLiteral(".")});
  ASSERT_TRUE(zip.waitForFinished(-1));
  ASSERT_EQ(zip.exitCode(), 0);
  QString error;
  ASSERT_TRUE(m_manager->openProjectArchive(archive, &error)) << error;
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("Garden"));
  EXPECT_EQ(readAll(m_manager->workingFolder() + QStringLiteral("/Textures/g1/bark.jpg")), QByteArray(3000, 'j'));
}

// What the browser lists of a working folder, and how it names and guards it.
TEST_F(ProjectsTest, TheBrowserListsWhatTheUserIsMeantToSee)
{
  ProjectFilesManager* files = m_manager->currentProject()->filesManager();
  const QString root = files->rootPath();
  // Has the form of a drawing's identity, 32 hexadecimal digits. The 32 letters z used further
  // down have the length but not the digits.
  const QString closed = QStringLiteral("0123456789abcdef0123456789abcdef");
  writeBytes(root + QStringLiteral("/Models/plan.kvnImpOpts"), "x");
  writeBytes(root + QStringLiteral("/Models/plan.dwg"), "x");
  QDir().mkpath(root + QStringLiteral("/Objects/empty"));
  QDir().mkpath(root + QStringLiteral("/Objects/full"));
  writeBytes(root + QStringLiteral("/Objects/full/a.fbx"), "x");
  QDir().mkpath(root + QStringLiteral("/Textures/") + closed);
  writeBytes(root + QStringLiteral("/Objects/") + QString(32, QLatin1Char('z')), "x");
  const struct
  {
    // Each path with its answer under the usual application name and under one that ends in ZELL,
    // which shows empty folders and hides Textures.
    const char* path;
    bool shown;
    bool shownInZell;
  } cases[] = {
    {"/Models/plan.kvnImpOpts", false, true},
    {"/Models/plan.dwg", true, true},
    {"/IFC", true, true},                    // empty, one level down
    {"/Objects/empty", false, true},         // empty, two levels down
    {"/Objects/full", true, true},
    {"/RenderScenes", false, false},
    {"/MDL", false, false},
    {"/ArtificialLights", false, false},
    {"/Textures", true, false},
    {"/Textures/0123456789abcdef0123456789abcdef", false, false},  // a closed drawing's, not loaded
    {"/Objects/zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(files->isShown(root + QLatin1String(c.path)), c.shown) << c.path;
  const QString name = QCoreApplication::applicationName();
  // The name is looked up at each call, so the same object answers differently after the change.
  // It is put back after the loop.
  QCoreApplication::setApplicationName(name + QStringLiteral("ZELL"));
  for (const auto& c : cases)
    EXPECT_EQ(files->isShown(root + QLatin1String(c.path)), c.shownInZell) << "ZELL " << c.path;
  QCoreApplication::setApplicationName(name);

  // Names: a resource folder of a drawing not open, once its rows are loaded,
  // under "Imported Resources"; fixed folders translated.
  writeBytes(root + QStringLiteral("/Textures/") + closed + QStringLiteral("/bark.jpg"), "x");
  // Looking the file up loads the rows of its folder into the model. Until then the folder was
  // hidden, as the table above has it.
  files->indexForPath(root + QStringLiteral("/Textures/") + closed + QStringLiteral("/bark.jpg"));
  EXPECT_TRUE(files->isShown(root + QStringLiteral("/Textures/") + closed));
  // Makes the proxy filter its rows again, since it had already left this folder out.
  files->invalidate();
  EXPECT_EQ(files->data(files->indexForPath(root + QStringLiteral("/Textures/") + closed)).toString(),
            QStringLiteral("Imported Resources"));
  EXPECT_EQ(files->data(files->indexForPath(root + QStringLiteral("/Models"))).toString(), QStringLiteral("Models"));
  EXPECT_EQ(ProjectFilesManager::folderDisplayName(QStringLiteral("layers")), QStringLiteral("Layers"));
  // Names outside the fixed set are shown as they are.
  EXPECT_EQ(ProjectFilesManager::folderDisplayName(QStringLiteral("Trees")), QStringLiteral("Trees"));

  // The records take no flags; the fixed folders cannot be renamed.
  EXPECT_EQ(files->flags(files->indexForPath(root + QStringLiteral("/ProjectInfo.json"))), Qt::NoItemFlags);
  EXPECT_EQ(files->flags(files->indexForPath(root + QStringLiteral("/ProjectImportPaths.json"))), Qt::NoItemFlags);
  EXPECT_FALSE(files->flags(files->indexForPath(root + QStringLiteral("/Models"))) & Qt::ItemIsEditable);
  EXPECT_TRUE(files->flags(files->indexForPath(root + QStringLiteral("/Models/plan.dwg"))) & Qt::ItemIsEditable);
}

namespace
{
// Counts the warnings in which a proxy model reports that the source's changes do not fit its own
// rows. Globals are needed because the handler is a plain function.
int g_inconsistentChanges = 0;
QtMessageHandler g_previousHandler = nullptr;
void countInconsistentChanges(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
  if (message.contains(QLatin1String("inconsistent changes reported by source model")))
    ++g_inconsistentChanges;
  // Other messages go on to the handler that was installed before, so the test does not swallow
  // them.
  if (g_previousHandler)
    g_previousHandler(type, context, message);
}
} // namespace

// A folder's rows go from the browser only with the file model's removals: a
// file deleted on disk leaves its folder listed until the model drops the
// row, even when the model sorts in between, and then the empty folder goes.
TEST_F(ProjectsTest, TheBrowserFollowsTheFileModelAndNeverMeetsARemovalItCannotPlace)
{
  ProjectFilesManager* files = m_manager->currentProject()->filesManager();
  // The manager is a proxy over a file system model. The test drives that source directly to
  // control when rows are loaded and sorted.
  auto* model = qobject_cast<QFileSystemModel*>(files->sourceModel());
  ASSERT_NE(model, nullptr);
  g_inconsistentChanges = 0;
  g_previousHandler = qInstallMessageHandler(countInconsistentChanges);
  struct Restore
  {
    // A destructor puts the handler back even when an assertion leaves the test early.
    ~Restore() { qInstallMessageHandler(g_previousHandler); }
  } restore;

  const QString folder = files->rootPath() + QStringLiteral("/Objects/bench");
  ASSERT_TRUE(QDir().mkpath(folder));
  writeBytes(folder + QStringLiteral("/bench.fbx"), "x");
  // Loads the folder's rows, so that bench.fbx is listed by the model and its later removal is a
  // change the proxy has to follow.
  model->fetchMore(model->index(folder));
  // A row under the folder that is held on to, as a view holds its current row.
  const QPersistentModelIndex held(files->indexForPath(folder + QStringLiteral("/bench.fbx")));
  ASSERT_TRUE(held.isValid());
  ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/bench.fbx")));
  // The file is gone from disk but its row is still in the model. Sorting now moves the rows, and
  // the filter must not drop the folder on what the disk says.
  model->sort(0, Qt::DescendingOrder);
  EXPECT_TRUE(files->indexForPath(folder).isValid()) << "the model still lists a row under it";
  QElapsedTimer clock;
  clock.start();
  // The removal arrives from the file watcher through the event loop, so events are handled until
  // the row is gone, for at most 60 seconds.
  while (model->rowCount(model->index(folder)) > 0 && clock.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(model->rowCount(model->index(folder)), 0) << "the file model hears of the removal";
  // One more round for events that were posted while the row was being removed.
  QCoreApplication::processEvents();
  EXPECT_EQ(g_inconsistentChanges, 0);
  EXPECT_FALSE(files->indexForPath(folder).isValid()) << "an empty folder two levels down is not listed";
}

#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdStaticRxObject.h"

// Every drawing of Models whose symbol names differ from the project's
// default.dwt is handed over, under its path in the working folder; the others
// are not, and no file changes on the way.
TEST_F(ProjectsTest, AllDrawingsThatDifferFromTheTemplateAreHandedOver)
{
  open();
  const QString templatePath = m_root + QStringLiteral("/Templates/default.dwt");
  ASSERT_TRUE(QFileInfo(templatePath).isFile()) << "the project holds the built-in templates";
  // Declared before the drawings are read, so the services are still there when the last of them
  // is released.
  OdStaticRxObject<ExHostAppServices> services;
  // Saves a drawing made from the project's own template. A null layer name gives one with exactly
  // the template's symbols, a layer name one that differs by that layer.
  auto drawing = [&](const QString& name, const OdChar* extraLayer) {
    OdDbDatabasePtr db = services.readFile(OdString::fromQString(templatePath));
    if (extraLayer)
    {
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
      layer->setName(extraLayer);
      OdDbLayerTable::cast(db->getLayerTableId().safeOpenObject(OdDb::kForWrite))->add(layer);
    }
    const QString path = m_root + QStringLiteral("/Models/") + name;
    db->writeFile(OdString::fromQString(path));
    return path;
  };
  const QString same = drawing(QStringLiteral("same.dwg"), nullptr);
  const QString extra = drawing(QStringLiteral("extra.dwg"), OD_T("Fence"));
  const QByteArray sameBefore = readAll(same), extraBefore = readAll(extra);
  // A bare name is looked for in Models, so it means the same drawing as the path in the next
  // line.
  EXPECT_TRUE(m_manager->drawingMatchesTemplate(QStringLiteral("same.dwg")));
  EXPECT_TRUE(m_manager->drawingMatchesTemplate(QStringLiteral("Models/same.dwg")));
  EXPECT_FALSE(m_manager->drawingMatchesTemplate(QStringLiteral("extra.dwg")));
  // A path that leaves the project is answered with false, like a drawing that differs.
  EXPECT_FALSE(m_manager->drawingMatchesTemplate(QStringLiteral("../outside.dwg")));

  // The module's own service is taken out first, so the hand-over reaches the fake and no
  // remapping is run.
  app()->unregisterService(QStringLiteral(KVN_IDWGREMAPPING_IID), m_manager->remappingService());
  FakeRemapping remapping;
  ASSERT_TRUE(app()->registerService(QStringLiteral(KVN_IDWGREMAPPING_IID), &remapping));
  m_manager->applyTemplateToAllDrawings();
  // Just extra.dwg appears, with both paths absolute and automatic matching on. same.dwg was
  // compared and passed over.
  EXPECT_EQ(remapping.calls, QStringList({templatePath + QLatin1Char('|') + extra + QStringLiteral("|1")}));
  EXPECT_EQ(readAll(same), sameBefore);
  EXPECT_EQ(readAll(extra), extraBefore);
  app()->unregisterService(QStringLiteral(KVN_IDWGREMAPPING_IID), &remapping);
}
