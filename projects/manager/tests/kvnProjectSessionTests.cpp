// Opening, saving and starting projects as the program does it: the console,
// the view system and kvnProjects loaded by name, the console's calls read
// back from the call journal, message boxes and file dialogs answered by the test.
#include "kvnProjectManagerModule.h"

#include "kvnProjectArchive.h"
#include "kvnProjectFolders.h"
#include "ProjectFilesManager.h"

#include "kvnClaimedPictures.h"
#include "kvnConsoleCallLog.h"
#include "kvnModelSpaceOf.h"
#include "kvnConsoleDocument.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnRefreshProbe.h"
#include "kvnSafeArchive.h"
#include "kvnTestZip.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

namespace
{
using kvn::testing::readFile;
using kvn::testing::writeFile;

// Host services whose file dialog answers what the test queued and records what it was asked.
class DialogHost : public ExHostAppServices
{
public:
  QStringList answers;
  QStringList asked;
  OdString fileDialog(int flags, const OdString& caption, const OdString& defExt, const OdString& defFile,
                      const OdString& filter) override
  {
    asked << QStringLiteral("%1|%2|%3|%4|%5")
               .arg(flags, 0, 16)
               .arg(caption.toQString(), defExt.toQString(), defFile.toQString(), filter.toQString());
    return answers.isEmpty() ? OdString() : OdString::fromQString(answers.takeFirst());
  }
};

class SessionTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_calls.reset(new kvnConsoleCallLog(m_dir.filePath(QStringLiteral("calls.jsonl"))));
    m_starter = kvnProjectManagerModule::processStarter();
    kvnProjectManagerModule::processStarter() = [this](const QString& program, const QStringList& arguments) {
      started << program;
      startedArguments = arguments;
      return startWorks;
    };
    m_end = kvnProjectManagerModule::programEnd();
    kvnProjectManagerModule::programEnd() = [this]() { ++ended; };
    m_writer = ProjectFilesManager::archiveWriter();
    startProgram();
  }

  // The platform and the modules as a start of the program has them.
  void startProgram()
  {
    startPlatform();
    startEditor(OD_T("kvnProjectSessionTests"));
    // No default template: the module starts with an empty project.
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/defaultProgectPath"),
                               m_dir.filePath(QStringLiteral("no template.kvnPrj")));
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnProjects.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnViewSystem.dll")).isNull());
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    m_manager = dynamic_cast<kvnProjectManagerModule*>(service<IkvnProjectManager>());
    ASSERT_NE(m_console, nullptr);
    ASSERT_NE(m_manager, nullptr);
    app()->registerService(QStringLiteral("test.history|<event-refresh:projects_history_changed>"), &m_history);
    app()->setMessageBoxAnswer([this](const QString&, const QString&) { return boxAnswer; });
    app()->messageBoxes.clear();
  }

  // The end of the program: the modules go down with the platform.
  void endProgram()
  {
    app()->unregisterService(QStringLiteral("test.history"), &m_history);
    m_console = nullptr;
    m_manager = nullptr;
    stopPlatform();
  }
  void TearDown() override
  {
    app()->unregisterService(QStringLiteral("test.history"), &m_history);
    app()->setMessageBoxAnswer(nullptr);
    app()->hostServices = nullptr;
    app()->drawingPreviews.clear();
    m_console = nullptr;
    m_manager = nullptr;
    stopPlatform();
    kvnProjectManagerModule::processStarter() = m_starter;
    kvnProjectManagerModule::programEnd() = m_end;
    ProjectFilesManager::archiveWriter() = m_writer;
    m_calls.reset();
  }

  QStringList consoleCalls() { return m_calls->calls(); }

  // A drawing file made through the console's services.
  QByteArray drawingBytes()
  {
    if (m_drawing.isEmpty())
    {
      const QString path = m_dir.filePath(QStringLiteral("seed.dwg"));
      OdDbDatabasePtr db = m_console->hostAppServices()->createDatabase(true, OdDb::kMetric);
      db->writeFile(OdString::fromQString(path), OdDb::kDwg);
      m_drawing = readFile(path);
    }
    return m_drawing;
  }

  // Every drawing the console holds is closed without a question.
  void closeDrawings()
  {
    while (m_console->currentDocument())
      m_console->closeDocument(m_console->currentDocument()->database(), false);
  }

  QString project(const QString& name, const QStringList& drawings)
  {
    std::vector<kvnTestZipMember> members{{QStringLiteral("ProjectInfo.json"), "{\"Name\": \"Garden\"}"},
                                          {QStringLiteral("Models/"), QByteArray()}};
    for (const QString& drawing : drawings)
      members.push_back({QStringLiteral("Models/") + drawing, drawingBytes()});
    return writeFile(m_dir.filePath(name), kvnMakeTestZip(members));
  }

  QTemporaryDir m_dir;
  std::unique_ptr<kvnConsoleCallLog> m_calls;
  QByteArray m_drawing;
  kvnConsoleService* m_console = nullptr;
  kvnProjectManagerModule* m_manager = nullptr;
  kvnRefreshProbe m_history;
  kvnProjectManagerModule::ProcessStarter m_starter;
  std::function<void()> m_end;
  ProjectFilesManager::ArchiveWriter m_writer;
  int ended = 0;
  QStringList started;
  QStringList startedArguments;
  bool startWorks = true;
  int boxAnswer = QMessageBox::Yes;
  OdStaticRxObject<DialogHost> m_host;
};
} // namespace

// The module starts with an empty project: its default template is missing,
// so the project is a new one that has no file yet in the user's projects folder.
TEST_F(SessionTest, TheModuleStartsWithANewEmptyProject)
{
  ASSERT_TRUE(m_manager->isProjectReady());
  EXPECT_EQ(m_manager->currentProjectFile(),
            QDir(kvnProjectFolders::folderOutsideProjects(13)).filePath(QStringLiteral("NoName.kvnPrj")));
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("No Name"));
  EXPECT_EQ(m_manager->browserDock(), nullptr);
  EXPECT_EQ(m_manager->settingsDock(), nullptr);
  EXPECT_EQ(m_manager->revisionDock(), nullptr);
  EXPECT_TRUE(m_history.data.isEmpty()) << "a new project is no history entry";
}

// In place: the main drawing is opened by its absolute path, else the first
// drawing the Models folder lists, else a fresh drawing is made in the Models folder.
TEST_F(SessionTest, OpeningInPlaceShowsTheMainDrawingOrAFreshOne)
{
  const struct
  {
    const char* name;
    QStringList drawings;
    QString shown;  // empty: the first the folder lists
  } cases[] = {
    {"model.dwg", {QStringLiteral("b.dwg"), QStringLiteral("model.dwg")}, QStringLiteral("model.dwg")},
    {"two drawings", {QStringLiteral("b plan.dwg"), QStringLiteral("a.dwg")}, QString()},
    {"none", {}, QStringLiteral("Drawing1.dwg")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString archive = project(QStringLiteral("garden \"%1\".kvnPrj").arg(QLatin1String(c.name)), c.drawings);
    consoleCalls();
    m_history.data.clear();
    m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, false, false);
    const QString models = m_manager->workingFolder() + QStringLiteral("/Models");
    QString shown = c.shown;
    if (shown.isEmpty())
      shown = QDir(models).entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::NoSort).first();
    const QString path = models + QLatin1Char('/') + shown;
    const QString word = QStringLiteral("\"%1\"").arg(path);
    EXPECT_EQ(consoleCalls(), (QStringList{QStringLiteral("close all"),
                                          (c.drawings.isEmpty() ? QStringLiteral("queue: qnew ")
                                                                : QStringLiteral("queue: open ")) + word}));
    EXPECT_EQ(m_history.data, QStringList{archive});
    m_console->runQueueNow();
    ASSERT_NE(m_console->currentDocument(), nullptr);
    EXPECT_EQ(m_console->currentDocument()->path, path);
    EXPECT_TRUE(QFileInfo(path).isFile());
  }
}

// A file that exists but is refused changes nothing: the project, its folder,
// its documents and the file (even with deleteAfterOpen) stay, with a message.
// A complete extraction deletes the file when asked.
TEST_F(SessionTest, ARefusedProjectFileLeavesTheCurrentProjectAsItWas)
{
  const QString good = project(QStringLiteral("good.kvnPrj"), {QStringLiteral("model.dwg")});
  m_manager->openProject(OdString::fromQString(good), OdString(), OdString(), false, false, false);
  m_console->runQueueNow();
  const QString folder = m_manager->workingFolder();
  const int documents = m_console->documentCount();
  ASSERT_EQ(documents, 1);

  const QString hostile = writeFile(m_dir.filePath(QStringLiteral("hostile.kvnPrj")),
                                     kvnMakeTestZip({{QStringLiteral("../escaped.txt"), "x"}}));
  const QString broken = writeFile(m_dir.filePath(QStringLiteral("broken.kvnPrj")), "PK this is no archive");
  for (const QString& refused : {hostile, broken})
  {
    SCOPED_TRACE(refused.toStdString());
    consoleCalls();
    app()->messageBoxes.clear();
    m_history.data.clear();
    m_manager->openProject(OdString::fromQString(refused), OD_T("Other"), OdString(), true, true, false);
    EXPECT_EQ(m_manager->workingFolder(), folder);
    EXPECT_EQ(m_manager->currentProjectFile(), good);
    EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("Garden"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Models/model.dwg")).isFile());
    EXPECT_EQ(m_console->documentCount(), documents);
    EXPECT_TRUE(consoleCalls().isEmpty());
    EXPECT_TRUE(m_history.data.isEmpty());
    EXPECT_EQ(app()->messageBoxes.size(), 1);
    EXPECT_TRUE(QFileInfo(refused).isFile()) << "a refused file is not deleted";
  }
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder).absolutePath() + QStringLiteral("/escaped.txt")));

  m_manager->openProject(OdString::fromQString(good), OdString(), OdString(), false, true, false);
  EXPECT_NE(m_manager->workingFolder(), folder);
  EXPECT_FALSE(QFileInfo::exists(good)) << "deleted after a complete extraction";
  EXPECT_EQ(m_manager->currentProjectFile(), good);
}

// A template opens as a new project: new identities, "NoName.kvnPrj" in the
// projects folder as its file, no history entry, and the template untouched
// when the project is saved or closed.
TEST_F(SessionTest, AProjectFromATemplateNeverWritesTheTemplate)
{
  const QString templateFile = project(QStringLiteral("Default.kvnPrj"), {QStringLiteral("model.dwg")});
  const QByteArray before = readFile(templateFile);
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/defaultProgectPath"), templateFile);
  m_history.data.clear();
  m_manager->newProject(false);
  const QString noName = QDir(kvnProjectFolders::folderOutsideProjects(13)).filePath(QStringLiteral("NoName.kvnPrj"));
  EXPECT_EQ(m_manager->currentProjectFile(), noName);
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("No Name"));
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Description")).toString(), QStringLiteral("No Description"));
  EXPECT_TRUE(m_history.data.isEmpty());
  m_console->runQueueNow();
  writeFile(m_manager->workingFolder() + QStringLiteral("/Textures/new.png"), "changed");

  // The first save asks for a name (the file does not exist).
  app()->hostServices = &m_host;
  m_host.answers << QString();
  EXPECT_FALSE(m_manager->saveProject()) << "a cancelled save dialog stops the caller";
  ASSERT_EQ(m_host.asked.size(), 1);
  EXPECT_EQ(m_host.asked[0], QStringLiteral("1|Save Project as|.kvnPrj|%1|*.kvnPrj").arg(noName));
  m_manager->newProject(false);
  EXPECT_EQ(readFile(templateFile), before);

  // A temporary copy opened with the reset is a new project too, and goes;
  // a copy made under the user's own name stays that project's file.
  const QString copy = writeFile(m_dir.filePath(QStringLiteral("tmp copy.kvnPrj")), before);
  m_manager->openProject(OdString::fromQString(copy), OD_T("Pond"), OdString(), true, true, false);
  EXPECT_EQ(m_manager->currentProjectFile(), noName);
  EXPECT_FALSE(QFileInfo::exists(copy));
  const QString named = writeFile(m_dir.filePath(QStringLiteral("Projects/Pond.kvnPrj")), before);
  m_history.data.clear();
  m_manager->openProject(OdString::fromQString(named), OD_T("Pond"), OdString(), true, false, false);
  EXPECT_EQ(m_manager->currentProjectFile(), named);
  EXPECT_EQ(m_history.data, QStringList{named});
  EXPECT_EQ(m_manager->projectInfoValue(QStringLiteral("Name")).toString(), QStringLiteral("Pond"));

  // With the setting empty: an empty project named "NoName.kvnPrj" with a first drawing.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/defaultProgectPath"), QString());
  consoleCalls();
  m_manager->newProject(false);
  EXPECT_EQ(m_manager->currentProjectFile(), QStringLiteral("NoName.kvnPrj"));
  EXPECT_EQ(consoleCalls().last(),
            QStringLiteral("queue: qnew \"%1/Models/Drawing1.dwg\"").arg(m_manager->workingFolder()));
}

// The restart gets one argument per switch, whatever the names hold; a
// failed start leaves the program and its project as they were. A file that
// does not exist opens in place as a new, empty project.
TEST_F(SessionTest, RelaunchingPassesEachSwitchAsOneArgument)
{
  const QString archive = project(QStringLiteral("my \"odd\" garden.kvnPrj"), {QStringLiteral("model.dwg")});
  const QString folder = m_manager->workingFolder();
  m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, false, true);
  EXPECT_EQ(started, QStringList{QCoreApplication::applicationFilePath()});
  EXPECT_EQ(startedArguments, (QStringList{QStringLiteral("/project:") + archive, QStringLiteral("/deleteAfterOpen:false"),
                                           QStringLiteral("/resetTemplate:false")}));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(m_manager->workingFolder(), folder) << "the project goes with this program";

  m_manager->openProject(OdString::fromQString(archive), OD_T("Front \"yard\" /resetTemplate:true"),
                         OD_T("Roses and a pond"), true, true, true);
  EXPECT_EQ(startedArguments,
            (QStringList{QStringLiteral("/project:") + archive, QStringLiteral("/deleteAfterOpen:true"),
                         QStringLiteral("/resetTemplate:true"),
                         QStringLiteral("/projectName:Front \"yard\" /resetTemplate:true"),
                         QStringLiteral("/projectDesc:Roses and a pond")}));

  startWorks = false;
  app()->messageBoxes.clear();
  m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, false, true);
  EXPECT_EQ(app()->messageBoxes.size(), 1);
  EXPECT_EQ(ended, 2) << "the program stays after a failed start";
  EXPECT_EQ(m_manager->workingFolder(), folder);
  EXPECT_TRUE(QFileInfo(archive).isFile());

  started.clear();
  const QString missing = m_dir.filePath(QStringLiteral("missing.kvnPrj"));
  consoleCalls();
  m_manager->openProject(OdString::fromQString(missing), OdString(), OdString(), false, false, true);
  EXPECT_TRUE(started.isEmpty());
  EXPECT_NE(m_manager->workingFolder(), folder);
  EXPECT_EQ(m_manager->currentProjectFile(), missing);
  EXPECT_TRUE(consoleCalls().last().startsWith(QLatin1String("queue: qnew \"")));
}

// "DrawingN.dwg" in the Models folder: n counts past the files there and the
// files of open drawings.
TEST_F(SessionTest, AFreshDrawingTakesTheFirstFreeNameInTheModelsFolder)
{
  const QString models = m_manager->drawingPathForKind(1, nullptr, true);
  EXPECT_EQ(m_manager->newDrawingFileName(), models + QStringLiteral("/Drawing1.dwg"));
  writeFile(models + QStringLiteral("/Drawing1.dwg"), drawingBytes());
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1/Drawing2.dwg\"").arg(models)}));
  QFile::remove(models + QStringLiteral("/Drawing2.dwg"));
  EXPECT_EQ(m_manager->newDrawingFileName(), models + QStringLiteral("/Drawing3.dwg"))
    << m_console->databaseFileName(m_console->currentDatabase()).toQString();
}

// saveProject: who is asked, what is saved and what the caller is told.
TEST_F(SessionTest, SaveProjectAsksSavesOrDiscards)
{
  const struct
  {
    const char* name;
    bool fileExists;
    bool changed;
    int answer;
    QStringList dialog;  // the save dialog's answers
    bool asked;
    bool result;
    bool drawingSaved;
    bool projectWritten;
  } cases[] = {
    {"saved, unchanged", true, false, QMessageBox::Yes, {}, false, true, false, false},
    {"saved, changed, Yes", true, true, QMessageBox::Yes, {}, true, true, true, true},
    {"saved, changed, No", true, true, QMessageBox::No, {}, true, true, false, false},
    {"saved, changed, Cancel", true, true, QMessageBox::Cancel, {}, true, false, false, false},
    {"never saved, Yes, dialog cancelled", false, false, QMessageBox::Yes, {QString()}, true, false, false, false},
    {"never saved, Yes, named", false, true, QMessageBox::Yes, {QStringLiteral("named")}, true, true, true, true},
  };
  app()->hostServices = &m_host;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    closeDrawings();
    const QString archive = project(QStringLiteral("site.kvnPrj"), {QStringLiteral("model.dwg")});
    m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, false, false);
    m_console->runQueueNow();
    OdDbDatabase* db = m_console->currentDocument()->database();
    const QString named = m_dir.filePath(QStringLiteral("named.kvnPrj"));
    QFile::remove(named);
    if (!c.fileExists)
      m_manager->setCurrentProjectFile(m_dir.filePath(QStringLiteral("never saved.kvnPrj")));
    if (c.changed)
      m_console->setDatabaseModified(db, true);
    const QByteArray before = readFile(archive);
    m_host.asked.clear();
    m_host.answers.clear();
    for (const QString& answer : c.dialog)
      m_host.answers << (answer.isEmpty() ? QString() : named);
    boxAnswer = c.answer;
    app()->messageBoxes.clear();
    consoleCalls();
    EXPECT_EQ(m_manager->saveProject(), c.result);
    EXPECT_EQ(app()->messageBoxes.size(), c.asked ? 1 : 0);
    const QStringList calls = consoleCalls();
    EXPECT_EQ(calls.contains(QStringLiteral("now: qsave")), c.drawingSaved) << calls.join(QLatin1Char('\n'));
    EXPECT_EQ(calls.contains(QStringLiteral("close all")), c.result);
    EXPECT_EQ(m_console->isDatabaseModified(db), c.answer == QMessageBox::Cancel);
    const QString written = c.fileExists ? archive : named;
    if (c.projectWritten)
    {
      EXPECT_EQ(m_manager->currentProjectFile(), written);
      QByteArray member;
      EXPECT_TRUE(kvnReadArchiveMember(written, QStringLiteral("Models/model.dwg"), member));
    }
    else if (c.fileExists)
      EXPECT_EQ(readFile(archive), before);
    else
      EXPECT_FALSE(QFileInfo::exists(named));
  }

  // A save that fails (the chosen name is a folder) stops the caller and closes nothing.
  {
    closeDrawings();
    const QString archive = project(QStringLiteral("site.kvnPrj"), {QStringLiteral("model.dwg")});
    m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, false, false);
    m_console->runQueueNow();
    m_manager->setCurrentProjectFile(m_dir.filePath(QStringLiteral("never saved.kvnPrj")));
    m_console->setDatabaseModified(m_console->currentDocument()->database(), true);
    const QString unreachable = m_dir.filePath(QStringLiteral("a folder.kvnPrj"));
    ASSERT_TRUE(QDir().mkpath(unreachable));
    m_host.answers = QStringList{unreachable};
    boxAnswer = QMessageBox::Yes;
    consoleCalls();
    EXPECT_FALSE(m_manager->saveProject());
    EXPECT_FALSE(consoleCalls().contains(QStringLiteral("close all")));
    EXPECT_TRUE(QFileInfo(unreachable).isDir());
  }

  // A project without a file name is asked about as "NoName.kvnPrj".
  m_manager->setCurrentProjectFile(QString());
  boxAnswer = QMessageBox::No;
  app()->messageBoxes.clear();
  EXPECT_TRUE(m_manager->saveProject());
  EXPECT_EQ(app()->messageBoxes,
            QStringList{QStringLiteral("NoName.kvnPrj: Do you want to save changes to current project?")});
}

// saveProjectAs saves the changed drawings and the current one, makes the
// preview from the current one, packs and makes the file current; a pack
// that fails keeps the old file and the old current path and tells nobody.
TEST_F(SessionTest, SaveProjectAsWritesTheDrawingsThePreviewAndTheArchive)
{
  const QString archive = project(QStringLiteral("site.kvnPrj"), {QStringLiteral("model.dwg")});
  m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, false, false);
  m_console->runQueueNow();
  const QString models = m_manager->drawingPathForKind(1, nullptr, true);
  OdDbDatabase* current = m_console->currentDocument()->database();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1/changed.dwg\"").arg(models)}));
  OdDbDatabase* changed = m_console->currentDocument()->database();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1/kept.dwg\"").arg(models)}));
  m_console->makeCurrent(current);
  m_console->setDatabaseModified(changed, true);
  QImage red(8, 8, QImage::Format_RGB32), blue(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  app()->drawingPreviews.insert(models + QStringLiteral("/model.dwg"), red);
  app()->drawingPreviews.insert(models + QStringLiteral("/changed.dwg"), blue);

  const QString target = m_dir.filePath(QStringLiteral("projects/Garden.kvnPrj"));
  consoleCalls();
  m_history.data.clear();
  m_manager->saveProjectAs(OdString::fromQString(target));
  EXPECT_EQ(consoleCalls(), (QStringList{QStringLiteral("now: qsave"), QStringLiteral("now: qsave")}));
  EXPECT_FALSE(m_console->isDatabaseModified(changed));
  const QImage preview(m_manager->workingFolder() + QStringLiteral("/preview.jpg"));
  ASSERT_FALSE(preview.isNull());
  EXPECT_GT(qRed(preview.pixel(4, 4)), 200) << "the preview shows the current drawing";
  EXPECT_EQ(m_manager->currentProjectFile(), target);
  EXPECT_EQ(m_history.data, QStringList{target});
  QByteArray member;
  EXPECT_TRUE(kvnReadArchiveMember(target, QStringLiteral("preview.jpg"), member));
  EXPECT_TRUE(kvnReadArchiveMember(target, QStringLiteral("ProjectInfo.json"), member));

  // An empty path and a pack that fails: nothing changes, nobody is told.
  m_history.data.clear();
  m_manager->saveProjectAs(OdString());
  const QString blocked = m_dir.filePath(QStringLiteral("blocked.kvnPrj"));
  QDir().mkpath(blocked + QStringLiteral("/inside"));
  app()->messageBoxes.clear();
  EXPECT_FALSE(m_manager->saveProjectTo(blocked));
  EXPECT_EQ(app()->messageBoxes.size(), 1);
  EXPECT_EQ(m_manager->currentProjectFile(), target);
  EXPECT_TRUE(QFileInfo(blocked + QStringLiteral("/inside")).isDir());
  EXPECT_TRUE(m_history.data.isEmpty());
}

// The previews: from the first drawing when asked or missing, from a drawing
// of any suffix case or an image; nothing from a missing source.
TEST_F(SessionTest, PreviewsComeFromDrawingsAndImages)
{
  const QString root = m_manager->workingFolder();
  const QString preview = root + QStringLiteral("/preview.jpg");
  QImage green(8, 8, QImage::Format_RGB32), blue(8, 8, QImage::Format_RGB32);
  green.fill(Qt::green);
  blue.fill(Qt::blue);
  EXPECT_TRUE(m_manager->projectPreview(true).isEmpty()) << "no drawing, no template preview";
  const QString plan = writeFile(root + QStringLiteral("/Models/plan.DWG"), drawingBytes());
  const QString site = writeFile(root + QStringLiteral("/Models/site.dwg"), drawingBytes());
  app()->drawingPreviews.insert(site, green);
  app()->drawingPreviews.insert(plan, blue);
  EXPECT_EQ(m_manager->projectPreview(false), preview);
  EXPECT_GT(qBlue(QImage(preview).pixel(4, 4)), 200) << "the first drawing of the Models folder";
  EXPECT_TRUE(m_manager->projectPreview(false).isEmpty()) << "an existing preview is kept";
  EXPECT_EQ(m_manager->makePreviewFrom(site), site);
  EXPECT_GT(qGreen(QImage(preview).pixel(4, 4)), 200);
  EXPECT_EQ(m_manager->projectPreview(true), preview);
  EXPECT_GT(qBlue(QImage(preview).pixel(4, 4)), 200) << "made anew when asked";
  const QString image = m_dir.filePath(QStringLiteral("lawn.PNG"));
  green.save(image, "PNG");
  EXPECT_EQ(m_manager->makePreviewFrom(image), image);
  EXPECT_GT(qGreen(QImage(preview).pixel(4, 4)), 200);
  // A drawing saved as DXF or a template: its preview, no warning that it is no picture.
  for (const char* name : {"/Models/site.dxf", "/Models/site.DWT"})
  {
    SCOPED_TRACE(name);
    const QString exchange = writeFile(root + QLatin1String(name), QByteArray("0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n"));
    app()->drawingPreviews.insert(exchange, blue);
    QString made;
    EXPECT_TRUE(kvn::testing::warningsOf([&] { made = m_manager->makePreviewFrom(exchange); }).isEmpty());
    EXPECT_EQ(made, exchange);
    EXPECT_GT(qBlue(QImage(preview).pixel(4, 4)), 200);
    EXPECT_EQ(m_manager->makePreviewFrom(image), image);
  }
  EXPECT_TRUE(m_manager->makePreviewFrom(m_dir.filePath(QStringLiteral("gone.dwg"))).isEmpty());
  EXPECT_TRUE(m_manager->makePreviewFrom(root + QStringLiteral("/Models/site.dwg.txt")).isEmpty());
  EXPECT_TRUE(m_manager->savePreviewImage(QImage()).isEmpty());
}

// A picture claiming a huge size is refused before a decode, the reason in
// the warning, and the preview there stays.
TEST_F(SessionTest, APreviewPictureClaimingAHugeSizeIsRefusedWithItsReason)
{
  const QString preview = m_manager->workingFolder() + QStringLiteral("/preview.jpg");
  const QString huge = writeFile(m_dir.filePath(QStringLiteral("huge.png")), kvnPngClaiming(100000, 100000));
  QString made;
  const QStringList warnings = kvn::testing::warningsOf([&] { made = m_manager->makePreviewFrom(huge); });
  EXPECT_TRUE(made.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(preview));
  EXPECT_EQ(warnings, QStringList(QStringLiteral("the picture %1 cannot be the project preview: the picture of 100000 x "
                                                 "100000 pixels is larger than 65535 pixels on a side")
                                    .arg(huge)));
}

// The commands as typed: openproject asks for a file, offers to save and
// restarts; saveproject hands the current file to saveprojectas quoted, or
// asks for a name; saveprojectas saves and regenerates.
TEST_F(SessionTest, TheProjectCommandsRunThroughTheConsole)
{
  app()->hostServices = nullptr;
  EXPECT_FALSE(m_console->runScript({QStringLiteral("openproject")}));
  EXPECT_TRUE(m_console->history().join(QLatin1Char('\n')).contains(QLatin1String("Missing OdDbBaseHostAppServices")));

  app()->hostServices = &m_host;
  const QString archive = project(QStringLiteral("front yard.kvnPrj"), {QStringLiteral("model.dwg")});
  m_host.answers << QString();
  EXPECT_TRUE(m_console->runScript({QStringLiteral("openproject")}));
  // The dialog starts in the user's projects folder.
  ASSERT_EQ(m_host.asked.size(), 1);
  EXPECT_TRUE(m_host.asked.front().startsWith(QStringLiteral("400000|Open Project|.kvnPrj|/"))) << m_host.asked.front().toStdString();
  EXPECT_TRUE(m_host.asked.front().endsWith(QStringLiteral("/Projects/|*.kvnPrj"))) << m_host.asked.front().toStdString();
  EXPECT_TRUE(started.isEmpty());

  // The current project is new: the save question comes, and Cancel stops.
  boxAnswer = QMessageBox::Cancel;
  m_host.answers << archive;
  EXPECT_TRUE(m_console->runScript({QStringLiteral("openproject")}));
  EXPECT_TRUE(started.isEmpty());
  boxAnswer = QMessageBox::No;
  m_host.answers << archive;
  app()->progressTitles.clear();
  EXPECT_TRUE(m_console->runScript({QStringLiteral("openproject")}));
  EXPECT_EQ(startedArguments.value(0), QStringLiteral("/project:") + archive);
  EXPECT_EQ(app()->progressTitles, QStringList{QStringLiteral("Opening Project front yard.kvnPrj")});

  // saveproject on a project never saved asks for a name.
  consoleCalls();
  EXPECT_TRUE(m_console->runScript({QStringLiteral("saveproject"), QStringLiteral("")}));
  EXPECT_TRUE(consoleCalls().contains(QStringLiteral("queue: saveprojectas"))) << m_console->history().join(QLatin1Char('\n'));
  m_console->runQueueNow();

  const QString target = m_dir.filePath(QStringLiteral("my \"new\" garden.kvnPrj"));
  EXPECT_TRUE(m_console->runScript({QStringLiteral("saveprojectas \"my \"\"new\"\" garden.kvnPrj\"")
                                      .replace(QLatin1String("my"), m_dir.filePath(QStringLiteral("my")))}));
  EXPECT_EQ(m_manager->currentProjectFile(), target);
  EXPECT_TRUE(QFileInfo(target).isFile());
  EXPECT_TRUE(consoleCalls().contains(QStringLiteral("now: regenall")));

  // A file of this run that the project file does not hold yet.
  writeFile(m_manager->workingFolder() + QStringLiteral("/Models/notes.txt"), "new since the last save");
  consoleCalls();
  EXPECT_TRUE(m_console->runScript({QStringLiteral("saveproject")}));
  m_console->runQueueNow();
  const QStringList calls = consoleCalls();
  EXPECT_TRUE(calls.contains(QStringLiteral("queue: saveprojectas \"%1\"")
                               .arg(QString(target).replace(QLatin1String("\""), QLatin1String("\"\"")))))
    << calls.join(QLatin1Char('\n'));
  QByteArray member;
  EXPECT_TRUE(kvnReadArchiveMember(target, QStringLiteral("Models/notes.txt"), member)) << "saved again in place";

  // The dock commands do nothing without docks.
  EXPECT_TRUE(m_console->runScript({QStringLiteral("projectbrowser"), QStringLiteral("projectsettings"),
                                    QStringLiteral("projectrevision")}));
  QCoreApplication::processEvents();
  EXPECT_EQ(m_manager->browserDock(), nullptr);
}

namespace
{
// The warnings the program writes while it runs.
QStringList* g_warnings = nullptr;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
  if (g_warnings && type == QtWarningMsg)
    g_warnings->append(text);
}
struct WarningLog
{
  QStringList lines;
  QtMessageHandler before;
  WarningLog() : before(qInstallMessageHandler(keepWarning)) { g_warnings = &lines; }
  ~WarningLog()
  {
    g_warnings = nullptr;
    qInstallMessageHandler(before);
  }
};

} // namespace

// The program ends while the project cannot be packed back into its file: the
// working folder stays with the drawing saved in the run, the project file as
// it was, the user is told where the work is, and the next start offers it.
// Taken up, it goes into the project file at the next end. A normal end packs
// and cleans up. The lock goes once, either way.
TEST_F(SessionTest, APackBackThatFailsAtTheEndLosesNothing)
{
  using Writer = ProjectFilesManager::ArchiveWriter;
  const Writer real = ProjectFilesManager::archiveWriter();
  const struct
  {
    const char* what;
    Writer writer;
    bool fileBecomesFolder = false;
  } cases[] = {
    {"a normal end", Writer()},
    // The shared writer itself: the project file cannot be replaced.
    {"a folder where the project file was", real, true},
    {"a read-only folder",
     [](const QString& archive, const QString&, const QStringList&, QString* error) {
       *error = QStringLiteral("%1 cannot be written: Permission denied").arg(archive);
       return false;
     }},
    {"a full disk",
     [](const QString& archive, const QString&, const QStringList&, QString* error) {
       // Half an archive beside the target, then no room.
       writeFile(archive + QStringLiteral(".part"), "PK half");
       QFile::remove(archive + QStringLiteral(".part"));
       *error = QStringLiteral("%1 cannot be written: No space left on device").arg(archive);
       return false;
     }},
    {"a file held open",
     [](const QString&, const QString& root, const QStringList&, QString* error) {
       *error = QStringLiteral("%1/Models/plan.dwg cannot be read").arg(root);
       return false;
     }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const bool fails = static_cast<bool>(c.writer) || c.fileBecomesFolder;
    const QString archive = project(QStringLiteral("site.kvnPrj"), {QStringLiteral("model.dwg")});
    const QByteArray original = readFile(archive);
    m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, false, false);
    m_console->runQueueNow();
    const QString folder = m_manager->workingFolder();
    const QString plan = folder + QStringLiteral("/Models/plan.dwg");
    // The drawing of the run: made, drawn in and saved.
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1\"").arg(plan)}));
    {
      OdDbDatabase* db = m_console->currentDocument()->database();
      OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      OdDbLinePtr line = OdDbLine::createObject();
      line->setStartPoint(OdGePoint3d(0, 0, 0));
      line->setEndPoint(OdGePoint3d(10, 5, 0));
      space->appendOdDbEntity(line);
    }
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qsave")}));
    closeDrawings();

    ProjectFilesManager::archiveWriter() = c.writer ? c.writer : real;
    if (c.fileBecomesFolder)
    {
      QFile::remove(archive);
      writeFile(archive + QStringLiteral("/inside"), "x");
    }
    app()->messageBoxes.clear();
    WarningLog warnings;
    endProgram();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".lock")));
    EXPECT_FALSE(warnings.lines.join(QLatin1Char('\n')).contains(QLatin1String("lock file")))
      << warnings.lines.join(QLatin1Char('\n')).toStdString();
    QByteArray member;
    if (!fails)
    {
      EXPECT_FALSE(QFileInfo::exists(folder)) << "a normal end cleans up";
      EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".kept")));
      EXPECT_TRUE(kvnReadArchiveMember(archive, QStringLiteral("Models/plan.dwg"), member));
      EXPECT_TRUE(app()->messageBoxes.isEmpty());
      startProgram();
      continue;
    }
    if (!c.fileBecomesFolder)
    {
      EXPECT_EQ(readFile(archive), original) << "the old project file stays";
    }
    ASSERT_TRUE(QFileInfo(plan).isFile());
    ASSERT_EQ(app()->messageBoxes.size(), 1);
    EXPECT_TRUE(app()->messageBoxes.first().contains(folder)) << app()->messageBoxes.first().toStdString();

    // The next start: the work is offered; declined, it waits.
    ProjectFilesManager::archiveWriter() = real;
    if (c.fileBecomesFolder)
      QDir(archive).removeRecursively();
    startProgram();
    {
      OdDbDatabasePtr db = m_host.readFile(OdString::fromQString(plan));
      EXPECT_EQ(kvnModelSpaceEntityCount(db), 1) << "the drawing saved in the run opens from the kept folder";
    }
    boxAnswer = QMessageBox::No;
    app()->messageBoxes.clear();
    EXPECT_FALSE(m_manager->offerKeptWork());
    ASSERT_EQ(app()->messageBoxes.size(), 1);
    EXPECT_TRUE(app()->messageBoxes.first().contains(folder));
    EXPECT_TRUE(app()->messageBoxes.first().contains(archive));
    EXPECT_TRUE(QFileInfo(plan).isFile());
    boxAnswer = QMessageBox::Yes;
    EXPECT_TRUE(m_manager->offerKeptWork());
    EXPECT_EQ(m_manager->workingFolder(), folder);
    EXPECT_EQ(m_manager->currentProjectFile(), archive);
    closeDrawings();
    endProgram();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".kept")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".lock")));
    ASSERT_TRUE(kvnReadArchiveMember(archive, QStringLiteral("Models/plan.dwg"), member));
    startProgram();
    const QString back = writeFile(m_dir.filePath(QStringLiteral("back.dwg")), member);
    OdDbDatabasePtr db = m_host.readFile(OdString::fromQString(back));
    EXPECT_EQ(kvnModelSpaceEntityCount(db), 1);
  }
}

namespace
{
// A pid no process has: that of a shell that has ended.
qint64 endedPid()
{
  QProcess shell;
  shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
  shell.waitForFinished(10000);
  return shell.readAllStandardOutput().trimmed().toLongLong();
}

// The files below from as a copy at to, each with its time of last change.
void copyWithTimes(const QString& from, const QString& to)
{
  QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    const QString source = it.next();
    const QString target = to + source.mid(from.size());
    QDir().mkpath(QFileInfo(target).absolutePath());
    ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
  }
}

// The working folder as a run that was killed leaves it: a copy of the folder
// and its run record under a new name, and a lock of a process that has ended.
QString leftByAKilledRun(const QString& folder)
{
  const QString name = QUuid::createUuid().toString(QUuid::Id128);
  const QString copy = QFileInfo(folder).dir().filePath(name);
  copyWithTimes(folder, copy);
  EXPECT_TRUE(QFile::copy(folder + QStringLiteral(".run"), copy + QStringLiteral(".run")))
    << "the folder in use has its run record";
  writeFile(copy + QStringLiteral(".lock"), QStringLiteral("%1\nQuillonOrbis\n%2\n")
                                              .arg(endedPid())
                                              .arg(QSysInfo::machineHostName())
                                              .toUtf8());
  return copy;
}
} // namespace

// A run killed after its drawing was saved into the working folder: the next
// start keeps the folder (no purge removes it), offers it as work that is not
// in the project file, and taken up, the drawing opens with what was drawn; the
// next end packs it into the project. A killed run that changed nothing leaves
// nothing to offer, and its folder goes.
TEST_F(SessionTest, AKilledRunsSavedWorkIsOfferedAtTheNextStart)
{
  const struct
  {
    const char* what;
    bool fromProjectFile;
    bool drawn;
  } cases[] = {
    {"a drawing saved in a project opened from its file", true, true},
    {"a drawing saved in a new project", false, true},
    {"a project opened and left as it was", true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString archive = project(QStringLiteral("site.kvnPrj"), {QStringLiteral("model.dwg")});
    if (c.fromProjectFile)
      m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, false, false);
    m_console->runQueueNow();
    const QString folder = m_manager->workingFolder();
    const QString plan = QStringLiteral("/Models/plan.dwg");
    if (c.drawn)
    {
      ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1\"").arg(folder + plan)}));
      ASSERT_TRUE(m_console->runScript({QStringLiteral("line"), QStringLiteral("0,0"), QStringLiteral("10,5"),
                                        QString(), QStringLiteral("qsave")}));
    }
    const QString killed = leftByAKilledRun(folder);
    closeDrawings();
    endProgram();
    ASSERT_TRUE(QFileInfo(killed).isDir());

    startProgram();
    if (!c.drawn)
    {
      EXPECT_FALSE(QFileInfo::exists(killed)) << "nothing of it was unsaved";
      EXPECT_FALSE(QFileInfo::exists(killed + QStringLiteral(".run")));
      EXPECT_FALSE(QFileInfo::exists(killed + QStringLiteral(".kept")));
      app()->messageBoxes.clear();
      EXPECT_FALSE(m_manager->offerKeptWork());
      EXPECT_TRUE(app()->messageBoxes.isEmpty());
      continue;
    }
    ASSERT_TRUE(QFileInfo(killed + plan).isFile());
    EXPECT_TRUE(QFileInfo::exists(killed + QStringLiteral(".kept")));
    boxAnswer = QMessageBox::Yes;
    app()->messageBoxes.clear();
    ASSERT_TRUE(m_manager->offerKeptWork());
    ASSERT_EQ(app()->messageBoxes.size(), 1);
    EXPECT_TRUE(app()->messageBoxes.first().contains(killed)) << app()->messageBoxes.first().toStdString();
    EXPECT_EQ(m_manager->workingFolder(), killed);
    EXPECT_EQ(m_manager->currentProjectFile(), c.fromProjectFile ? archive : QString());
    {
      OdDbDatabasePtr db = m_host.readFile(OdString::fromQString(killed + plan));
      EXPECT_EQ(kvnModelSpaceEntityCount(db), 1) << "the drawing comes back with its line";
    }
    closeDrawings();
    if (!c.fromProjectFile)
    {
      // A new project has no file to go into: its work stays kept.
      endProgram();
      EXPECT_TRUE(QFileInfo(killed + plan).isFile());
      QDir(killed).removeRecursively();
      QFile::remove(killed + QStringLiteral(".kept"));
      startProgram();
      continue;
    }
    endProgram();
    EXPECT_FALSE(QFileInfo::exists(killed));
    QByteArray member;
    EXPECT_TRUE(kvnReadArchiveMember(archive, QStringLiteral("Models/plan.dwg"), member));
    startProgram();
  }
}

// A new project drawn in and saved under a name, drawn in again and killed:
// the next start offers the work, and taken up, its end saves it into that
// project file, with no word of another program; also when the start had
// opened that project file and saved into it as it closed for the recovery.
TEST_F(SessionTest, RecoveredWorkOfASavedNewProjectIsSavedAtTheEnd)
{
  for (const bool startedWithIt : {false, true})
  {
  SCOPED_TRACE(startedWithIt ? "started with the project" : "started with a new project");
  app()->hostServices = &m_host;
  m_console->runQueueNow();
  const QString folder = m_manager->workingFolder();
  const QString plan = QStringLiteral("/Models/plan.dwg");
  const QString archive = m_dir.filePath(QStringLiteral("garden.kvnPrj"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1\"").arg(folder + plan)}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("line"), QStringLiteral("0,0"), QStringLiteral("10,5"), QString(),
                                    QStringLiteral("qsave"), QStringLiteral("saveprojectas \"%1\"").arg(archive)}));
  m_console->runQueueNow();
  ASSERT_EQ(m_manager->currentProjectFile(), archive);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("line"), QStringLiteral("0,0"), QStringLiteral("3,7"), QString(),
                                    QStringLiteral("qsave")}));
  const QString killed = leftByAKilledRun(folder);
  closeDrawings();
  endProgram();

  startProgram();
  app()->hostServices = &m_host;
  if (startedWithIt)
  {
    // The project as its file holds it, changed before the work is taken up.
    m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, false, false);
    m_console->runQueueNow();
    writeFile(m_manager->workingFolder() + QStringLiteral("/Models/notes.txt"), "a note");
    closeDrawings();
  }
  boxAnswer = QMessageBox::Yes;
  app()->messageBoxes.clear();
  ASSERT_TRUE(m_manager->offerKeptWork());
  EXPECT_EQ(m_manager->workingFolder(), killed);
  EXPECT_EQ(m_manager->currentProjectFile(), archive);
  m_console->runQueueNow();
  app()->messageBoxes.clear();
  closeDrawings();
  endProgram();
  EXPECT_TRUE(app()->messageBoxes.isEmpty()) << app()->messageBoxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(QFileInfo::exists(killed));
  QByteArray member;
  ASSERT_TRUE(kvnReadArchiveMember(archive, QStringLiteral("Models/plan.dwg"), member));
  startProgram();
  const QString back = writeFile(m_dir.filePath(QStringLiteral("back.dwg")), member);
  EXPECT_EQ(kvnModelSpaceEntityCount(m_host.readFile(OdString::fromQString(back))), 2) << "both lines";
  QDir(killed).removeRecursively();
  QFile::remove(killed + QStringLiteral(".kept"));
  QFile::remove(archive);
  }
}

// Damaged project files, as copies and disks leave them: each opens with what
// reads and says what was skipped; the file itself stays until a save into
// it, by the user or at the end, has kept it beside the new one as it was.
// Nothing on disk is less after a save than before.
TEST_F(SessionTest, ADamagedProjectFileOpensWithWhatReadsAndASaveKeepsItBeside)
{
  const QByteArray info("{\"Name\": \"Garden\"}"), bark(6000, 'b');
  const std::vector<kvnTestZipMember> members{{QStringLiteral("ProjectInfo.json"), info},
                                              {QStringLiteral("Models/"), QByteArray()},
                                              {QStringLiteral("Models/model.dwg"), drawingBytes()},
                                              {QStringLiteral("Textures/bark.jpg"), bark}};
  const QByteArray good = kvnMakeTestZip(members);
  const QByteArray localSignature("PK\x03\x04", 4), centralSignature("PK\x01\x02", 4);
  QVector<int> local, central;
  for (int at = good.indexOf(localSignature); at >= 0; at = good.indexOf(localSignature, at + 4))
    local.append(at);
  for (int at = good.indexOf(centralSignature); at >= 0; at = good.indexOf(centralSignature, at + 4))
    central.append(at);
  ASSERT_EQ(local.size(), 4);
  ASSERT_EQ(central.size(), 4);
  // Both headers of member k changed at the same offsets from their fixed parts.
  const auto forged = [&](int k, int localAt, int centralAt, const QByteArray& value) {
    QByteArray bytes = good;
    bytes.replace(local[k] + localAt, value.size(), value);
    bytes.replace(central[k] + centralAt, value.size(), value);
    return bytes;
  };
  QByteArray lost = good;
  lost.replace(central[0], 4, "JUNK");
  const QMap<QString, QByteArray> all{{QStringLiteral("ProjectInfo.json"), info},
                                      {QStringLiteral("Models/model.dwg"), drawingBytes()},
                                      {QStringLiteral("Textures/bark.jpg"), bark}};
  auto without = [&](const QString& name) {
    QMap<QString, QByteArray> kept = all;
    kept.remove(name);
    return kept;
  };
  struct Case
  {
    QString what;
    QByteArray bytes;
    QMap<QString, QByteArray> kept;  // empty: the file is refused
    QString said;
  };
  std::vector<Case> cases{
    {QStringLiteral("an empty end record appended"), good + QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), all,
     QStringLiteral("22 bytes after the end of the archive are not read")},
    {QStringLiteral("the directory lost"), lost, all, QStringLiteral("its directory is damaged")},
    {QStringLiteral("a member twice, the later one junk"),
     kvnMakeTestZip({members[0], members[2], {QStringLiteral("Models/model.dwg"), "nineteen junk bytes"}}),
     {{QStringLiteral("ProjectInfo.json"), info},
      {QStringLiteral("Models/model.dwg"), drawingBytes()},
      {QStringLiteral("Models/model (2).dwg"), "nineteen junk bytes"}},
     QStringLiteral("\"Models/model.dwg\" more than once")},
    {QStringLiteral("an encrypted member"), forged(3, 6, 8, QByteArray("\x01", 1)),
     without(QStringLiteral("Textures/bark.jpg")), QStringLiteral("\"Textures/bark.jpg\" is encrypted")},
    {QStringLiteral("a member of a wrong size"), forged(3, 22, 24, QByteArray("\x10\x27\0\0", 4)),
     without(QStringLiteral("Textures/bark.jpg")), QStringLiteral("\"Textures/bark.jpg\" is damaged")},
  };
  // Cut at every member boundary and at the directory: the members before the cut.
  const QStringList order{QStringLiteral("ProjectInfo.json"), QString(), QStringLiteral("Models/model.dwg"),
                          QStringLiteral("Textures/bark.jpg")};
  for (int k = 0; k <= local.size(); ++k)
  {
    QMap<QString, QByteArray> before;
    for (int i = 0; i < k; ++i)
      if (!order[i].isEmpty())
        before.insert(order[i], all.value(order[i]));
    cases.push_back({QStringLiteral("cut before member %1").arg(k), good.left(k < local.size() ? local[k] : central[0]),
                     before, k == 0 ? QStringLiteral("not a zip archive") : QStringLiteral("from their own headers")});
  }

  const QString archive = m_dir.filePath(QStringLiteral("site.kvnPrj"));
  const QString beside = m_dir.filePath(QStringLiteral("site.damaged.kvnPrj"));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what.toStdString());
    QFile::remove(beside);
    writeFile(archive, c.bytes);
    // Open it (as a start on a copy that goes after opening does).
    app()->messageBoxes.clear();
    const QString before = m_manager->workingFolder();
    m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, true, false);
    m_console->runQueueNow();
    const QString said = app()->messageBoxes.join(QLatin1Char('\n'));
    EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
    EXPECT_EQ(app()->messageBoxes.size(), 1) << said.toStdString();
    EXPECT_EQ(readFile(archive), c.bytes) << "a damaged file is neither deleted nor changed by opening it";
    if (c.kept.isEmpty())
    {
      EXPECT_EQ(m_manager->workingFolder(), before) << "refused whole";
      continue;
    }
    const QString folder = m_manager->workingFolder();
    ASSERT_NE(folder, before);
    for (auto it = c.kept.begin(); it != c.kept.end(); ++it)
      EXPECT_EQ(readFile(folder + QLatin1Char('/') + it.key()), it.value()) << it.key().toStdString();
    if (c.kept.contains(QStringLiteral("Models/model.dwg")))
    {
      EXPECT_EQ(m_console->documentCount(), 1) << "the main drawing opens";
    }
    closeDrawings();

    // Save into it: the damaged file is kept beside, whole, and the new one holds everything read.
    app()->messageBoxes.clear();
    ASSERT_TRUE(m_manager->saveProjectTo(archive));
    EXPECT_EQ(readFile(beside), c.bytes);
    EXPECT_TRUE(app()->messageBoxes.join(QLatin1Char('\n')).contains(beside));
    for (auto it = c.kept.begin(); it != c.kept.end(); ++it)
    {
      QByteArray member;
      EXPECT_TRUE(kvnReadArchiveMember(archive, it.key(), member)) << it.key().toStdString();
      // The project writes its record anew.
      EXPECT_TRUE(it.key() == QStringLiteral("ProjectInfo.json") || member == it.value()) << it.key().toStdString();
    }

    // The end after a change, opened again: packed back, the damaged file kept beside first.
    QFile::remove(beside);
    writeFile(archive, c.bytes);
    m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, false, false);
    m_console->runQueueNow();
    writeFile(m_manager->workingFolder() + QStringLiteral("/Models/notes.txt"), "planted on Monday");
    closeDrawings();
    endProgram();
    EXPECT_EQ(readFile(beside), c.bytes);
    QByteArray notes;
    EXPECT_TRUE(kvnReadArchiveMember(archive, QStringLiteral("Models/notes.txt"), notes));
    startProgram();
  }
}

// Names typed without a folder: projects go into the user's projects folder
// with their suffix, drawings into the project's drawing folder; nothing lands
// in the program's current folder.
// Another program opened the same project and saved it after this one opened
// it: this program's save, typed or at its end, does not undo that save; it
// says so, and the end keeps this run's work for the next start.
TEST_F(SessionTest, AProjectFileAnotherProgramSavedIsNotOverwritten)
{
  app()->hostServices = &m_host;
  const QString archive = project(QStringLiteral("shared.kvnPrj"), {QStringLiteral("model.dwg")});
  m_manager->openProject(OdString::fromQString(archive), OdString(), OdString(), false, false, false);
  m_console->runQueueNow();
  const QString folder = m_manager->workingFolder();
  const QString plan = folder + QStringLiteral("/Models/plan.dwg");
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1\"").arg(plan)}));
  // The other program's save: the project file replaced by its own.
  const QByteArray theirs =
    kvnMakeTestZip({{QStringLiteral("ProjectInfo.json"), "{\"Name\": \"Garden in kilometres\"}"}});
  const QString replaced = writeFile(m_dir.filePath(QStringLiteral("theirs.part")), theirs);
  ASSERT_TRUE(::rename(QFile::encodeName(replaced).constData(), QFile::encodeName(archive).constData()) == 0);

  app()->messageBoxes.clear();
  m_console->runScript({QStringLiteral("saveproject")});
  m_console->runQueueNow();
  EXPECT_EQ(readFile(archive), theirs);
  ASSERT_EQ(app()->messageBoxes.size(), 1) << m_console->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(app()->messageBoxes.first().contains(QStringLiteral("another program saved it")))
    << app()->messageBoxes.first().toStdString();

  // Saved under another name, it goes there, and that file is its own from then on.
  const QString mine = m_dir.filePath(QStringLiteral("mine.kvnPrj"));
  app()->messageBoxes.clear();
  EXPECT_TRUE(m_manager->saveProjectTo(mine));
  QByteArray member;
  EXPECT_TRUE(kvnReadArchiveMember(mine, QStringLiteral("Models/plan.dwg"), member));
  EXPECT_EQ(readFile(archive), theirs);
  EXPECT_TRUE(app()->messageBoxes.isEmpty());

  // Changed again, and that file saved by the other program before the end:
  // the end leaves the file and keeps the work for the next start.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1\"").arg(folder + QStringLiteral("/Models/b.dwg"))}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qsave")}));
  const QString again = writeFile(m_dir.filePath(QStringLiteral("again.part")), theirs);
  ASSERT_TRUE(::rename(QFile::encodeName(again).constData(), QFile::encodeName(mine).constData()) == 0);
  closeDrawings();
  app()->messageBoxes.clear();
  {
    WarningLog warnings;
    endProgram();
    // Said once, by the box: no log line says it again.
    EXPECT_FALSE(warnings.lines.join(QLatin1Char('\n')).contains(QStringLiteral("saved by another program")));
  }
  EXPECT_EQ(readFile(mine), theirs);
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Models/b.dwg")).isFile()) << "the work is kept";
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral(".kept")));
  ASSERT_EQ(app()->messageBoxes.size(), 1);
  EXPECT_TRUE(app()->messageBoxes.first().contains(QStringLiteral("saved by another program")))
    << app()->messageBoxes.first().toStdString();
  QDir(folder).removeRecursively();
  QFile::remove(folder + QStringLiteral(".kept"));
  startProgram();
}

TEST_F(SessionTest, BareNamesGoIntoTheProjectsAndDrawingsFolders)
{
  const QString documents = m_dir.filePath(QStringLiteral("documents"));
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("kvn/vars/appDocumentsFolder"), documents);
  const QString cwd = m_dir.filePath(QStringLiteral("cwd"));
  QDir().mkpath(cwd);
  const QString before = QDir::currentPath();
  QDir::setCurrent(cwd);
  const QString projects = documents + QStringLiteral("/Projects");
  const QString models = m_manager->drawingPathForKind(1, nullptr, true);
  const struct
  {
    const char* what;
    QStringList lines;
    QString file;
  } cases[] = {
    {"saveprojectas with a bare name", {QStringLiteral("saveprojectas Garden2")}, projects + "/Garden2.kvnPrj"},
    {"the name typed at saveproject's question",
     {QStringLiteral("saveproject"), QStringLiteral("MyGarden.kvnPrj")},
     projects + "/MyGarden.kvnPrj"},
    {"qsave of an unnamed drawing", {QStringLiteral("qnew"), QStringLiteral("qsave"), QStringLiteral("Plan")},
     models + "/Plan.dwg"},
  };
  app()->hostServices = &m_host;
  boxAnswer = QMessageBox::No;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_manager->setCurrentProjectFile(QString());
    EXPECT_TRUE(m_console->runScript(c.lines));
    m_console->runQueueNow();
    EXPECT_TRUE(QFileInfo(c.file).isFile()) << m_console->history().join(QLatin1Char('\n')).toStdString();
    if (c.file.endsWith(QLatin1String(".kvnPrj")))
    {
      EXPECT_EQ(m_manager->currentProjectFile(), c.file);
    }
    EXPECT_TRUE(QDir(cwd).isEmpty()) << QDir(cwd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
  }
  QDir::setCurrent(before);
}
