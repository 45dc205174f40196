// kvnProjects as the program loads it: the project manager service over a
// working folder, its information record and its guarded paths.
#include "kvnProjectInfo.h"
#include "kvnProjectManager.h"

#include "IkvnDwgRemapping.h"
#include "kvnIBimModule.h"
#include "kvnModuleTest.h"

#include "kvnPathVariables.h"
#include "kvnTestZip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace
{
// Records what the project manager passes on.
class FakeBimModule : public QObject, public kvnIBimModule
{
  Q_OBJECT
  Q_INTERFACES(kvnIBimModule)

public:
  bool hasProject = true;
  QStringList calls;

  OdDbObjectId getBimDictId(OdDbDatabase*, bool) override { return OdDbObjectId(); }
  OdString getBimProjectKey() const override { return OdString(); }
  OdDbObjectId getBimProjectId(OdDbDatabase*) override
  {
    static char stub;
    return hasProject ? OdDbObjectId(reinterpret_cast<OdDbStub*>(&stub)) : OdDbObjectId();
  }
  void updateProjectLongName(const OdString& name, bool notify) override
  {
    calls << QStringLiteral("name:%1:%2").arg(name.toQString()).arg(notify);
  }
  void updateProjectDescription(const OdString& description, bool notify) override
  {
    calls << QStringLiteral("description:%1:%2").arg(description.toQString()).arg(notify);
  }
  bool refreshPropSources(OdPropBase*, bool) override { return false; }
  void setProjectTreeModel(QObject*) override {}
  QObject* getProjectTreeModel() const override { return nullptr; }
  void appendProductToTreeModel(kvnADbBimProduct*, const OdString&) override {}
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
    calls << QStringLiteral("%1|%2|%3").arg(templatePath, drawingPath).arg(tryToAutoMatch);
  }
};

QByteArray readAll(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& data)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

class ProjectsTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    ASSERT_FALSE(loadModule(OD_T("kvnProjects.dll")).isNull());
    m_manager = dynamic_cast<kvnProjectManager*>(service<IkvnProjectManager>());
    ASSERT_NE(m_manager, nullptr);
    ASSERT_TRUE(m_dir.isValid());
    m_root = m_dir.filePath(QStringLiteral("work"));
  }
  void TearDown() override
  {
    if (m_bimRegistered)
      app()->unregisterService(QStringLiteral(KVN_IBIMMODULE_IID), &m_bim);
    m_manager = nullptr;
    stopPlatform();
  }
  void registerBim()
  {
    ASSERT_TRUE(app()->registerService(QStringLiteral(KVN_IBIMMODULE_IID), &m_bim));
    m_bimRegistered = true;
  }
  void open()
  {
    QString error;
    ASSERT_TRUE(m_manager->openWorkingFolder(m_root, &error)) << error;
  }
  QString infoPath() const { return QDir(m_root).filePath(QStringLiteral("ProjectInfo.json")); }

  QTemporaryDir m_dir;
  QString m_root;
  kvnProjectManager* m_manager = nullptr;
  FakeBimModule m_bim;
  bool m_bimRegistered = false;
};
} // namespace

TEST_F(ProjectsTest, WithoutAProjectPathsAreEmpty)
{
  EXPECT_FALSE(m_manager->isProjectOpen());
  EXPECT_TRUE(m_manager->projectPathForKind(1, QString(), true).isEmpty());
  EXPECT_TRUE(m_manager->drawingPathForKind(4, nullptr, true).isEmpty());
  EXPECT_FALSE(m_manager->projectInfoValue(QStringLiteral("Name")).isValid());
  m_manager->setProjectInfoValue(QStringLiteral("Name"), QStringLiteral("x"));
  EXPECT_FALSE(m_manager->projectInfoValue(QStringLiteral("Name")).isValid());
  EXPECT_FALSE(m_manager->openWorkingFolder(QStringLiteral("relative/work")));
  EXPECT_FALSE(m_manager->isProjectOpen());
}

// The working folder gets its kind folders and a record with the defaults;
// every kind answers its folder in both forms and makes it.
TEST_F(ProjectsTest, AWorkingFolderIsLaidOutByKind)
{
  open();
  EXPECT_TRUE(m_manager->isProjectOpen());
  for (const char* folder : {"Models", "Objects", "Images", "Textures", "IES", "Environments", "Materials", "MDL",
                             "IFC", "Templates", "RenderScenes"})
    EXPECT_TRUE(QFileInfo(QDir(m_root).filePath(QLatin1String(folder))).isDir()) << folder;
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("New Project"));
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Description")).toString(),
            QStringLiteral("New Project Template"));
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("IntendedUse")).toString(), QString());
  EXPECT_TRUE(QFileInfo::exists(infoPath()));

  struct Case
  {
    int kind;
    const char* sub;
    bool absolute;
    const char* expected;  // relative to the working folder when absolute
  };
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
  EXPECT_TRUE(m_manager->projectPathForKind(15, QString(), false).isEmpty());
  EXPECT_TRUE(m_manager->projectPathForKind(-1, QString(), true).isEmpty());
  EXPECT_TRUE(m_manager->projectPathForKind(13, QString(), true).endsWith(QStringLiteral("/Projects")));
  EXPECT_EQ(m_manager->projectFileForKind(QStringLiteral("chair.fbx"), 2, nullptr),
            m_root + QStringLiteral("/Objects/chair.fbx"));

  EXPECT_TRUE(m_manager->isProjectPath(QStringLiteral("plan.dwg")));
  EXPECT_TRUE(m_manager->isInProject(m_root + QStringLiteral("/Models/plan.dwg")));
  EXPECT_TRUE(m_manager->isInProject(m_dir.filePath(QStringLiteral("other/Models/plan.dwg"))));
  EXPECT_FALSE(m_manager->isInProject(QStringLiteral("/nowhere/plan.dwg")));
}

// Every kind of value comes back from the file as text leaves; keys sorted,
// four-space indentation.
TEST_F(ProjectsTest, TheInformationRecordRoundTrips)
{
  open();
  m_manager->setProjectInfoValue(QStringLiteral("Name"), QStringLiteral("Garden Kessler"));
  m_manager->setProjectInfoValue(QStringLiteral("Revision"), 3);
  m_manager->setProjectInfoValue(QStringLiteral("Approved"), true);
  m_manager->setProjectInfoValue(QStringLiteral("Editors"), QStringList{QStringLiteral("ann"), QStringLiteral("bo")});
  m_manager->setProjectInfoValue(QStringLiteral("Models/plan.dwg"), QStringLiteral("0123456789abcdef0123456789abcdef"));

  const QByteArray text = readAll(infoPath());
  EXPECT_TRUE(text.contains("\n    \"Approved\": \"true\",\n    \"Description\""));
  EXPECT_TRUE(text.contains("\"Revision\": \"3\""));

  kvnProjectManager reopened;
  QString error;
  ASSERT_TRUE(reopened.openWorkingFolder(m_root, &error)) << error;
  EXPECT_EQ(reopened.projectInfoJson(), m_manager->projectInfoJson());
  EXPECT_EQ(reopened.projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("Garden Kessler"));
  EXPECT_EQ(reopened.projectInfoValue(QStringLiteral("Revision")).toString(), QStringLiteral("3"));
  EXPECT_EQ(reopened.projectInfoValue(QStringLiteral("Editors")).toStringList(),
            (QStringList{QStringLiteral("ann"), QStringLiteral("bo")}));
  EXPECT_EQ(writeProjectInfo(reopened.projectInfoJson()), text);
}

TEST_F(ProjectsTest, NameAndDescriptionAreEchoedToTheBimModule)
{
  registerBim();
  open();
  EXPECT_EQ(m_bim.calls, (QStringList{QStringLiteral("name:New Project:0"),
                                      QStringLiteral("description:New Project Template:0")}));
  m_bim.calls.clear();
  m_manager->setProjectInfoValue(QStringLiteral("Scope"), QStringLiteral("site"));
  m_manager->setProjectInfoValue(QStringLiteral("Name"), QStringLiteral("Villa"));
  m_manager->setProjectInfoValue(QStringLiteral("Description"), QStringLiteral("Front garden"));
  m_bim.hasProject = false;
  m_manager->setProjectInfoValue(QStringLiteral("Name"), QStringLiteral("Nobody hears"));
  EXPECT_EQ(m_bim.calls, (QStringList{QStringLiteral("name:Villa:0"), QStringLiteral("description:Front garden:0")}));
}

// Names from outside never lead out of the working folder.
TEST_F(ProjectsTest, PathsThatEscapeTheWorkingFolderAreRefused)
{
  open();
  for (const char* sub : {"..", ".", "../../etc", "a/b", "/tmp", "a\\b"})
  {
    EXPECT_TRUE(m_manager->projectPathForKind(4, QLatin1String(sub), true).isEmpty()) << sub;
    EXPECT_TRUE(m_manager->projectPathForKind(4, QLatin1String(sub), false).isEmpty()) << sub;
  }
  for (const char* file : {"../x.fbx", "..", "/etc/passwd", "a/../../x"})
    EXPECT_TRUE(m_manager->projectFileForKind(QLatin1String(file), 2, nullptr).isEmpty()) << file;
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("etc"))));

  const QString source = m_dir.filePath(QStringLiteral("tree.fbx"));
  ASSERT_TRUE(writeAll(source, "tree"));
  ASSERT_TRUE(QFile::setPermissions(source, QFile::permissions(source) | QFileDevice::ExeOwner));
  for (const char* folder : {"../outside", "/Objects/../../outside", "Objects/../.."})
    m_manager->addFileToProject(source, QLatin1String(folder));
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("outside/tree.fbx"))));
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("tree.fbx.1"))));

  // The relative form and the absolute form of a kind both land in it, 0644.
  m_manager->addFileToProject(source, QStringLiteral("/Objects"));
  const QString copy = m_root + QStringLiteral("/Objects/tree.fbx");
  EXPECT_EQ(readAll(copy), QByteArray("tree"));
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
  const QJsonObject before = m_manager->projectInfoJson();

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
    EXPECT_FALSE(QFileInfo::exists(QDir(other).filePath(QStringLiteral("Models")))) << c.name;
  }
}

#include "kvnProjectsTests.moc"

namespace
{
QString writeBytes(const QString& path, const QByteArray& bytes)
{
  EXPECT_TRUE(writeAll(path, bytes)) << path.toStdString();
  return path;
}

QStringList filesBelow(const QString& folder)
{
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}
} // namespace

TEST_F(ProjectsTest, AProjectArchiveOpensInAFreshFolder)
{
  const QByteArray info = "{\"Name\": \"Garden\", \"Description\": \"Front yard\"}";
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
  EXPECT_EQ(QFileInfo(root + QStringLiteral("/Textures/bark.jpg")).permissions() & QFileDevice::ExeOwner, 0);
  EXPECT_EQ(m_manager->mainDrawingPath(), root + QStringLiteral("/Models/model.dwg"));
  QFile::remove(root + QStringLiteral("/Models/model.dwg"));
  EXPECT_EQ(m_manager->mainDrawingPath(), root + QStringLiteral("/Models/other.dwg"));

  // Opened through the service with a name, a description and deletion: the
  // folder this manager unpacked goes with the project it held.
  m_manager->openProject(OdString::fromQString(archive), OD_T("Orchard"), OD_T("Back yard"), false, true, false);
  EXPECT_NE(m_manager->workingFolder(), root);
  EXPECT_FALSE(QFileInfo::exists(root));
  EXPECT_FALSE(QFileInfo::exists(archive));
  EXPECT_EQ(m_manager->projectFile(), archive);
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("Orchard"));
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Description")).toString(), QStringLiteral("Back yard"));
  QDir(m_manager->workingFolder()).removeRecursively();
}

TEST_F(ProjectsTest, HostileOrBrokenProjectArchivesAreRefusedWhole)
{
  open();
  const QString current = m_manager->workingFolder();
  const QString outside = m_dir.filePath(QStringLiteral("outside"));
  ASSERT_TRUE(QDir().mkpath(outside));
  const kvnTestZipMember good{QStringLiteral("Models/model.dwg"), "a"};
  // Bytes that do not compress, so the middle of the archive is member data.
  QByteArray noise(8192, '\0');
  quint32 state = 12345;
  for (char& c : noise)
    c = char((state = state * 1103515245u + 12345u) >> 24);
  const QByteArray whole = kvnMakeTestZip({good, {QStringLiteral("Textures/big.jpg"), noise}});
  const QByteArray truncated = whole.left(whole.size() / 2);
  QByteArray badCrc = whole;
  badCrc[badCrc.size() / 2] = char(badCrc[badCrc.size() / 2] ^ 0x55);
  struct Case
  {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
    {"parent segment", kvnMakeTestZip({good, {QStringLiteral("../outside/up.txt"), "x"}})},
    {"absolute name", kvnMakeTestZip({good, {outside + QStringLiteral("/abs.txt"), "x"}})},
    {"backslash form", kvnMakeTestZip({good, {QStringLiteral("..\\outside\\back.txt"), "x"}})},
    {"drive letter", kvnMakeTestZip({good, {QStringLiteral("C:/drive.txt"), "x"}})},
    {"link then a file through it",
     kvnMakeTestZip({good, {QStringLiteral("Textures"), outside.toUtf8(), S_IFLNK | 0777},
                     {QStringLiteral("Textures/through.txt"), "x"}})},
    {"device entry", kvnMakeTestZip({good, {QStringLiteral("fifo"), QByteArray(), S_IFIFO | 0644}})},
    {"broken record", kvnMakeTestZip({{QStringLiteral("ProjectInfo.json"), "[1"}})},
    {"bad checksum", badCrc},
    {"truncated", truncated},
    {"not a zip", "just text"},
  };
  // Unpacking folders go to a temporary folder of this test alone.
  const QString temporaryRoot = m_dir.filePath(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(temporaryRoot));
  const QByteArray savedTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", temporaryRoot.toUtf8());
  ASSERT_EQ(QDir::tempPath(), temporaryRoot);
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
    EXPECT_TRUE(QFileInfo::exists(archive));
  }
  EXPECT_TRUE(QDir(temporaryRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
    << "no unpacking folder stays behind";
  if (savedTmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", savedTmp);
  EXPECT_FALSE(m_manager->openProjectArchive(m_dir.filePath(QStringLiteral("missing.kvnPrj"))));
}

TEST_F(ProjectsTest, TheSharedContentFolderIsASettingInTheUsersDataLocation)
{
  open();
  const QString expected =
    QDir::cleanPath(kvnExpandPathVariables(QStringLiteral("%Public%/content_library")));
  app()->settings().remove(kvnProjectManager::sharedContentSetting());
  EXPECT_EQ(m_manager->projectPathForKind(12, QString(), true), expected);
  EXPECT_EQ(m_manager->projectPathForKind(12, QString(), false), expected) << "absolute in both forms";
  EXPECT_EQ(m_manager->contentLibraryPathForKind(0), expected);
  EXPECT_TRUE(QFileInfo(expected).isDir());

  const QString chosen = m_dir.filePath(QStringLiteral("library"));
  app()->settings().setValue(kvnProjectManager::sharedContentSetting(), chosen);
  EXPECT_EQ(m_manager->projectPathForKind(12, QString(), true), chosen);
  EXPECT_TRUE(m_manager->isContentLibraryPath(chosen + QStringLiteral("/Trees/oak.dwg")));
  EXPECT_FALSE(m_manager->isContentLibraryPath(m_root + QStringLiteral("/Models/a.dwg")));
  app()->settings().setValue(kvnProjectManager::sharedContentSetting(), QStringLiteral("relative/library"));
  EXPECT_TRUE(m_manager->projectPathForKind(12, QString(), true).isEmpty()) << "a relative setting is refused";
  app()->settings().remove(kvnProjectManager::sharedContentSetting());
}

TEST_F(ProjectsTest, ACopiedDrawingIsBroughtIntoLineWithTheTemplate)
{
  open();
  FakeRemapping remapping;
  ASSERT_TRUE(app()->registerService(QStringLiteral(KVN_IDWGREMAPPING_IID), &remapping));
  const QString drawing = writeBytes(m_dir.filePath(QStringLiteral("Plan.DWG")), "dwg");
  const QString picture = writeBytes(m_dir.filePath(QStringLiteral("bark.jpg")), "jpg");
  const QString templatePath = m_root + QStringLiteral("/Templates/default.dwt");

  // Without the project's template the drawing is only copied.
  m_manager->addFileToProject(drawing, QStringLiteral("/Models"));
  EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/Models/Plan.DWG")));
  EXPECT_TRUE(remapping.calls.isEmpty());

  writeBytes(templatePath, "dwt");
  QFile::remove(m_root + QStringLiteral("/Models/Plan.DWG"));
  m_manager->addFileToProject(drawing, QStringLiteral("/Models"));
  m_manager->addFileToProject(picture, QStringLiteral("/Models"));
  // A copy already in the project is kept and not handed over again.
  m_manager->addFileToProject(drawing, QStringLiteral("/Models"));
  EXPECT_EQ(remapping.calls,
            QStringList({templatePath + QStringLiteral("|") + m_root + QStringLiteral("/Models/Plan.DWG|1")}));

  remapping.calls.clear();
  m_manager->applyTemplateToDrawing(QStringLiteral("../outside.dwg"));
  m_manager->applyTemplateToDrawing(QStringLiteral("Models/missing.dwg"));
  EXPECT_TRUE(remapping.calls.isEmpty());
  app()->unregisterService(QStringLiteral(KVN_IDWGREMAPPING_IID), &remapping);

  // Without the service the drawing keeps its symbols.
  m_manager->applyTemplateToDrawing(QStringLiteral("Models/Plan.DWG"));
  EXPECT_EQ(readAll(m_root + QStringLiteral("/Models/Plan.DWG")), QByteArray("dwg"));
}
