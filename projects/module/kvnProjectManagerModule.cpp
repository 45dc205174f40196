/*
 * Owns the one current project and carries it through its life: creation, opening, replacement and
 * end. A project is first built completely from an archive, a working folder or kept work, and
 * only then replaces the current one, so a failed open leaves the current project in place.
 * Replacing goes through takeProject, which finishes the old project before letting it go. File
 * and path requests are passed to the project's files manager, and without a project they give
 * empty results or do nothing. The commands and prerequisite modules are set up in initApp and
 * undone in uninitApp.
 */
#include "kvnProjectManagerModule.h"
#include "kvnReadableFile.h"

#include "kvnProjectBrowser.h"
#include "kvnProjectFileDialog.h"
#include "kvnProjectFolders.h"
#include "kvnProjectInfo.h"

#include "IkvnConsole.h"
#include "IkvnDwgRemapping.h"
#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>

#include "kvnProjectArchive.h"
#include "kvnFileNames.h"
#include "kvnProjectTemplates.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"

namespace
{
// Loaded in this order by initApp and released in the reverse order by uninitApp.
const OdChar* const kPrerequisites[] = {OD_T("TD_Db.dll"), OD_T("DbConstraints")};
} // namespace

kvnProjectManagerModule::kvnProjectManagerModule()
{
  // Registration comes before newProject below, so the services can already be found while the
  // first project is being made.
  if (IkvnServices* app = IkvnServices::instance())
  {
    app->registerService(QString::fromLatin1(registration()), this);
    app->registerService(QStringLiteral(KVN_IDWGREMAPPING_IID), &m_remapping);
  }
  // What runs that died left unsaved is kept to be offered, before any
  // purge; the console (else the log) says where each kept work is: all a
  // run without a window, or with a start-up script, does.
  ProjectFilesManager::keepWorkOfEndedRuns();
  for (const ProjectFilesManager::KeptWork& work : ProjectFilesManager::keptWork())
  {
    const QString text = QStringLiteral("The work of an earlier run that is not in %1 is kept in %2; it is offered "
                                        "when the program starts with its window and no start-up script.")
                           .arg(work.projectFile.isEmpty() ? QStringLiteral("any project file")
                                                           : QDir::toNativeSeparators(work.projectFile),
                                QDir::toNativeSeparators(work.folder));
    // The console is looked up for each message, because it may be missing this early in the
    // start.
    if (IkvnConsole* console = getConsole())
      console->printMessage(text);
    else
      qWarning().noquote() << text;
  }
  // The first project: the default project template, else an empty one.
  newProject(false);
  // newProject is called without an error argument, so the member itself tells whether a project
  // came of it.
  if (!m_project)
    qWarning().noquote() << QStringLiteral("no project is open");
  // The browser once the event loop runs, when there is a main window.
  QMetaObject::invokeMethod(this, [this]() { createProjectBrowser(); }, Qt::QueuedConnection);
  // Set last: isProjectReady stays false throughout the constructor, even once m_project is
  // filled.
  m_constructed = true;
}

kvnProjectManagerModule::~kvnProjectManagerModule()
{
  m_constructed = false;
}

const char* kvnProjectManagerModule::registration()
{
  // The constructor uses this whole string as the registration key, so the event tags travel with
  // the interface id.
  return KVN_IPROJECTMANAGER_IID "|<event-refresh:database_changed>|<event-refresh:database_closed>";
}

void kvnProjectManagerModule::initApp()
{
  // The class descriptor is null until the database classes are registered. The test comes first,
  // so nothing is loaded or added to the command stack in that case.
  if (!OdDbEntity::desc())
    throw OdError(eNotInitializedYet);
  for (const OdChar* name : kPrerequisites)
  {
    OdRxModulePtr module = odrxDynamicLinker()->loadModule(name, false);
    if (module.isNull())
      throw OdError(eFileNotFound, OdString(OD_T("The module ")) + name + OD_T(" could not be loaded"));
    // The smart pointer gives up its reference at the end of each pass. The extra reference keeps
    // the module loaded, and the raw pointer in m_prerequisites is what uninitApp later uses to
    // give it back.
    module->addRef();
    m_prerequisites.push_back(module.get());
  }
  m_commandStack = odedRegCmds();
  for (OdEdCommand* command : commands())
    m_commandStack->addCommand(command);
  kvnProjectFolders::prepareUserFolders(kvnProjectFolders::seedFolder());
}

// Kept from initApp: the module may be unloaded while the run time goes down
// and the registry no longer answers.
void kvnProjectManagerModule::uninitApp()
{
  // The project is finished while the prerequisite modules are still held, then destroyed;
  // finishProject alone leaves m_project set.
  finishProject();
  m_project.reset();
  // The local reference keeps the stack alive for the loop while the member is already cleared. A
  // second call finds it null and removes nothing.
  OdEdCommandStackPtr stack = m_commandStack;
  m_commandStack.release();
  if (!stack.isNull())
    for (OdEdCommand* command : commands())
      stack->removeCmd(command->groupName(), command->globalName());
  // Last loaded, first released, so a module never outlives one that was loaded before it on this
  // module's account.
  for (auto it = m_prerequisites.rbegin(); it != m_prerequisites.rend(); ++it)
    (*it)->release();
  m_prerequisites.clear();
}

// The commands are members of the module, so these pointers are valid only as long as it lives.
// Both initApp and uninitApp walk this list: a new command has to be added here to be registered
// and removed again.
std::vector<OdEdCommand*> kvnProjectManagerModule::commands()
{
  return {&m_openproject,     &m_savetoproject,   &m_saveproject,     &m_saveprojectas,   &m_removefromproject,
          &m_projectbrowser,  &m_projectsettings, &m_projectrevision, &m_reset_db_guid,   &m_purgeproject};
}

// The order matters. Documents are closed while the old project still exists, then the project is
// exchanged, and only then is mainDrawingPath asked, since it reads the working folder of
// whichever project is current. Without a view system no drawing is opened.
void kvnProjectManagerModule::openAsCurrent(std::unique_ptr<ProjectInfo> project)
{
  closeAllDocuments();
  takeProject(std::move(project));
  queueBrowserRefresh();
  if (getViewSystem())
  {
    if (mainDrawingPath().isEmpty())
      startFreshDrawing();
    else
      openMainDrawing();
  }
}

void kvnProjectManagerModule::takeProject(std::unique_ptr<ProjectInfo> project)
{
  // The move below destroys the previous ProjectInfo and its files manager, so their work must be
  // finished before it.
  finishProject();
  m_project = std::move(project);
}

// Tells the user where unsaved work went when finish returns false; a true result is silent. It
// does not clear m_project, which is left to the callers.
void kvnProjectManagerModule::finishProject()
{
  QString kept;
  if (m_project && m_project->filesManager() && !m_project->filesManager()->finish(&kept))
    tell(tr("Save Project"), kept);
}

QList<ProjectFilesManager::KeptWork> kvnProjectManagerModule::keptWork() const
{
  return ProjectFilesManager::keptWork();
}

// Takes over a folder left by an earlier run and makes it the current project. On failure the
// current project is untouched and error, if given, receives the reason.
bool kvnProjectManagerModule::openKeptWork(const QString& folder, QString* error)
{
  QString reason;
  std::unique_ptr<ProjectFilesManager> files = ProjectFilesManager::takeOverKeptWork(folder, &reason);
  // Both steps write to the same reason, so it describes whichever one failed.
  std::unique_ptr<ProjectInfo> project = files ? ProjectInfo::open(std::move(files), &reason) : nullptr;
  if (!project)
  {
    if (error)
      *error = reason;
    return false;
  }
  // Read before the project is moved away. The project is bound to the file its work came from, so
  // that currentProjectFile names that file and not the kept folder.
  const QString projectFile = project->filesManager()->packBackFile();
  project->projectFile = OdString::fromQString(projectFile);
  openAsCurrent(std::move(project));
  // The project before may have been that file and saved into it as it closed.
  if (m_project)
    m_project->filesManager()->takePackBackStamp();
  return true;
}

// Goes through the kept work until one item is opened and returns true for it; the rest are not
// asked about in this run of the loop. A refusal or a failed open moves on to the next item.
bool kvnProjectManagerModule::offerKeptWork()
{
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  for (const ProjectFilesManager::KeptWork& work : keptWork())
  {
    const QString file = work.projectFile.isEmpty() ? tr("a new project") : QDir::toNativeSeparators(work.projectFile);
    const QString text = tr("The work of an earlier run could not be saved into %1 and was kept in %2.\n"
                            "Do you want to open it now?")
                           .arg(file, QDir::toNativeSeparators(work.folder));
    // Unanswered, the work waits for the next start.
    if (!app || app->messageBox(tr("Recover Project"), text, work.reason, QString(), QMessageBox::Question,
                                QMessageBox::No | QMessageBox::Yes, 0) != QMessageBox::Yes)
      continue;
    // Declared inside the loop, so the text of one failure does not carry over to the next item.
    QString error;
    if (openKeptWork(work.folder, &error))
      return true;
    tell(tr("Recover Project"), error);
  }
  return false;
}

bool kvnProjectManagerModule::keepWorkingFolder(const QString& reason)
{
  return m_project && m_project->filesManager() && m_project->filesManager()->keepAtEnd(reason);
}

QString kvnProjectManagerModule::projectFile() const
{
  return m_project ? m_project->projectFile.toQString() : QString();
}

// An empty string means no project is open; mainDrawingPath and isProjectPath rely on that.
QString kvnProjectManagerModule::workingFolder() const
{
  return m_project ? m_project->filesManager()->rootPath() : QString();
}

bool kvnProjectManagerModule::openProjectArchive(const QString& archive, QString* error)
{
  // The archive is unpacked completely before takeProject, so a refused archive does not cost the
  // user the open project.
  std::unique_ptr<ProjectInfo> project = unpackProject(archive, error);
  if (!project)
    return false;
  takeProject(std::move(project));
  return true;
}

// The files manager owns the new folder and passes to the ProjectInfo, so null can mean that
// either step failed; error then tells which.
std::unique_ptr<ProjectInfo> kvnProjectManagerModule::emptyProject(QString* error)
{
  std::unique_ptr<ProjectFilesManager> files = ProjectFilesManager::createTemporaryWorkingFolder(error);
  return files ? ProjectInfo::open(std::move(files), error) : nullptr;
}

std::unique_ptr<ProjectInfo> kvnProjectManagerModule::unpackProject(const QString& archive, QString* error)
{
  // Returning nullptr lets each refusal be a single return statement, since it converts to an
  // empty unique_ptr. Callers may pass a null error.
  auto refuse = [&](const QString& message) {
    if (error)
      *error = message;
    return nullptr;
  };
  // A folder is caught before the readability test so that it gets its own message instead of
  // "there is no such file".
  if (QFileInfo(archive).isDir())
    return refuse(QStringLiteral("cannot open the project %1: it is a folder, not a project file").arg(archive));
  if (!kvnIsReadableFile(archive))
    return refuse(QStringLiteral("cannot open the project %1: there is no such file").arg(archive));
  QString reason;
  std::unique_ptr<ProjectFilesManager> files = ProjectFilesManager::createTemporaryWorkingFolder(&reason);
  if (!files)
    return refuse(QStringLiteral("cannot open the project %1: %2").arg(archive, reason));
  const QString folder = files->rootPath();
  // A damaged or hostile archive refuses the whole project; the files
  // manager takes its folder with it. Entries that cannot be written safely
  // are left out, and the user is told which.
  QStringList leftOut, damage;
  // False ends the whole attempt with reason set. On true the two lists may still hold entries,
  // and these only lead to messages below while the project goes on opening.
  if (!unpackProjectFile(archive, folder, &reason, &leftOut, &damage))
    return refuse(QStringLiteral("cannot open the project %1: %2").arg(archive, reason));
  // A damaged file opens with what could be read, and stays as it is until
  // a save into it has kept it beside.
  if (!damage.isEmpty())
  {
    QStringList shown;
    for (const QString& problem : damage)
      shown.append(kvnEscapedControls(problem));
    tell(tr("Open Project"),
         tr("The project file %1 is damaged (%2). It opens with what could be read; the file itself stays as it is, "
            "and the first save into it keeps it beside the new one as \"%3\".")
           .arg(QDir::toNativeSeparators(archive), shown.join(QStringLiteral("; ")),
                QFileInfo(archive).completeBaseName() + QStringLiteral(".damaged.kvnPrj")));
    // This has to come before files is moved into ProjectInfo::open.
    files->keepDamagedOriginal(archive);
  }
  if (!leftOut.isEmpty())
  {
    QStringList shown;
    for (const QString& entry : leftOut)
      shown.append(QLatin1Char('"') + kvnEscapedControls(entry) + QLatin1Char('"'));
    // The third argument of tr fills %n, and arg fills %1 and %2: two entries left out read
    // "without 2 entry(s)".
    tell(tr("Open Project"),
         tr("The project %1 opens without %n entry(s) whose name or kind cannot be kept in a folder: %2.", nullptr,
            int(leftOut.size()))
           .arg(QDir::toNativeSeparators(archive), shown.join(QStringLiteral(", "))));
  }
  files->setRootFolder(folder, false);
  // After this move files is empty; from here on the manager is reached through the project.
  std::unique_ptr<ProjectInfo> project = ProjectInfo::open(std::move(files), &reason);
  if (!project)
    return refuse(QStringLiteral("cannot open the project %1: %2").arg(archive, reason));
  // Ties the project to its archive. The working folder is a temporary one, so this is the only
  // link back to the file the user chose.
  project->projectFile = OdString::fromQString(archive);
  return project;
}

bool kvnProjectManagerModule::openWorkingFolder(const QString& folder, QString* error)
{
  // Unlike the helper in unpackProject, this one also logs the message and returns false, which
  // lets it stand at the end of an "or" expression.
  auto refuse = [&](const QString& message) {
    qWarning().noquote() << message;
    if (error)
      *error = message;
    return false;
  };
  // Cleaning lets different spellings match the current folder: "/w/p/" and "/w/./p" both become
  // "/w/p".
  const QString root = QDir::cleanPath(folder);
  if (m_project && QDir::isAbsolutePath(folder) && root == workingFolder())
  {
    // The current folder again: its record is read anew.
    QString reason;
    // refuse runs only when load fails, so a successful reload logs nothing.
    return m_project->load(&reason) || refuse(reason);
  }
  // The record is checked before anything is made in the folder.
  const QString infoPath = QDir(root).filePath(ProjectInfo::infoFileName());
  // A folder without a record skips this test, as does a relative path; both go on to openFolder.
  if (QDir::isAbsolutePath(folder) && QFileInfo::exists(infoPath))
  {
    QJsonObject info;
    QString reason;
    // The parsed record is dropped; this call only decides whether it can be read.
    // ProjectInfo::open below works from the folder itself.
    if (!loadProjectInfoFile(infoPath, &info, &reason))
      return refuse(QStringLiteral("the project information is refused: %1").arg(reason));
  }
  QString reason;
  std::unique_ptr<ProjectFilesManager> files = ProjectFilesManager::openFolder(folder, &reason);
  if (!files)
    return refuse(reason);
  files->setRootFolder(files->rootPath(), false);
  std::unique_ptr<ProjectInfo> project = ProjectInfo::open(std::move(files), &reason);
  if (!project)
    return refuse(reason);
  // Reached only when all steps have succeeded, so the earlier project is finished no sooner than
  // this.
  takeProject(std::move(project));
  return true;
}

// Prefers "Models/model.dwg". Otherwise it takes the first drawing the directory lists, unsorted,
// so with "a.dwg" and "b.dwg" the choice depends on the file system. Empty means there is no
// project or no drawing, and openAsCurrent then starts a fresh one.
QString kvnProjectManagerModule::mainDrawingPath()
{
  const QString root = workingFolder();
  if (root.isEmpty())
    return QString();
  const QString models = root + QStringLiteral("/Models");
  const QString main = models + QStringLiteral("/model.dwg");
  if (QFileInfo(main).isFile())
    return main;
  const QStringList drawings = QDir(models).entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::NoSort);
  return drawings.isEmpty() ? QString() : models + QLatin1Char('/') + drawings.first();
}

QVariant kvnProjectManagerModule::projectInfoValue(const QString& key)
{
  return m_project ? m_project->value(key) : QVariant();
}

void kvnProjectManagerModule::setProjectInfoValue(const QString& key, const QVariant& value)
{
  if (!m_project || key.isEmpty())
    return;
  m_project->setValue(key, value);
}

QJsonObject kvnProjectManagerModule::projectInfoJson()
{
  return m_project ? m_project->json() : QJsonObject();
}

// Brings a file into the working folder once and fits an imported drawing to the project template.
// Refusals are logged and nothing is returned, so a caller cannot tell them from success.
void kvnProjectManagerModule::addFileToProject(const OdString& source, const OdString& destination)
{
  if (!m_project)
    return;
  ProjectFilesManager* files = m_project->filesManager();
  const QString from = source.toQString();
  const QString to = destination.toQString();
  const QString target = files->insideWorkingFolder(to);
  if (target.isEmpty())
  {
    qWarning().noquote() << QStringLiteral("refused the project destination \"%1\"").arg(to);
    return;
  }
  // A destination that ends in a slash or is an existing folder takes the name of the source:
  // "Models/" with "/in/a.dwg" gives "a.dwg" in Models. Any other destination is the full name of
  // the copy.
  const QString copy = to.endsWith(QLatin1Char('/')) || QFileInfo(target).isDir()
                         ? target + QLatin1Char('/') + QFileInfo(from).fileName()
                         : target;
  // A copy already there was brought in before and stays.
  if (QFileInfo::exists(copy))
    return;
  QString error;
  // importFile gets the destination as it was given, not copy. The naming above has to agree with
  // the import, or the existence test and the template step look at the wrong file.
  if (!files->importFile(from, to, &error))
  {
    qWarning().noquote() << error;
    return;
  }
  // Lower-casing lets "A.DWG" count as a drawing. The path is made relative again because
  // applyTemplateToDrawing resolves it against the working folder.
  if (QFileInfo(copy).suffix().toLower() == QLatin1String("dwg"))
    applyTemplateToDrawing(QDir(files->rootPath()).relativeFilePath(copy));
}

QString kvnProjectManagerModule::importSourceOf(const QString& file)
{
  return m_project ? m_project->filesManager()->importSourceOf(file) : QString();
}

void kvnProjectManagerModule::recordImportSource(const QString& file, const QString& source)
{
  if (m_project)
    m_project->filesManager()->recordImportSource(file, source);
}

void kvnProjectManagerModule::removeFileFromProject(const OdString& path)
{
  // Without a project this is silent; with one, a false from removeFile is logged.
  if (m_project && !m_project->filesManager()->removeFile(path.toQString()))
    qWarning().noquote() << QStringLiteral("%1 is not a file of the project").arg(path.toQString());
}

// Remaps one drawing, given relative to the working folder, to the project's default template. A
// path that is refused or names no file is logged, while a project without a template is an
// ordinary case and passes silently.
void kvnProjectManagerModule::applyTemplateToDrawing(const QString& path)
{
  const QString drawing = m_project ? m_project->filesManager()->insideWorkingFolder(path) : QString();
  if (drawing.isEmpty() || !QFileInfo(drawing).isFile())
  {
    qWarning().noquote() << QStringLiteral("refused the project drawing \"%1\"").arg(path);
    return;
  }
  const QString templatePath = workingFolder() + QStringLiteral("/Templates/default.dwt");
  if (!QFileInfo(templatePath).isFile())
    return;
  IkvnDwgRemapping* remapping = kvnFindService<IkvnDwgRemapping>();
  if (!remapping)
  {
    qWarning().noquote() << QStringLiteral("%1 keeps its symbols: no template remapping is available").arg(path);
    return;
  }
  remapping->remapToTemplate(templatePath, drawing, true);
}

void kvnProjectManagerModule::applyTemplateToAllDrawings()
{
  if (!m_project)
    return;
  if (!QFileInfo(workingFolder() + QStringLiteral("/Templates/default.dwt")).isFile())
    return;
  const QString models = workingFolder() + QStringLiteral("/Models");
  const QStringList names = QDir(models).entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::NoSort);
  // Every drawing is compared before the first one is changed. A drawing whose comparison fails
  // also counts as differing, because drawingMatchesTemplate returns false on errors.
  QStringList differing;
  for (const QString& name : names)
    if (!drawingMatchesTemplate(name))
      differing.append(name);
  // The file names of "Models" go over relative to the working folder.
  for (const QString& name : differing)
    applyTemplateToDrawing(QStringLiteral("Models/") + name);
}

bool kvnProjectManagerModule::drawingMatchesTemplate(const QString& path)
{
  if (!m_project)
    return false;
  ProjectFilesManager* files = m_project->filesManager();
  // A bare name is taken to lie in Models, so "a.dwg" is looked up as "Models/a.dwg", while
  // "Models/a.dwg" is used as it stands. applyTemplateToAllDrawings relies on this when it passes
  // plain file names.
  const bool bareName = !path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\'));
  const QString drawing = files->insideWorkingFolder(bareName ? QStringLiteral("Models/") + path : path);
  const QString templatePath = workingFolder() + QStringLiteral("/Templates/default.dwt");
  if (drawing.isEmpty())
  {
    qWarning().noquote() << QStringLiteral("refused the project drawing \"%1\"").arg(path);
    return false;
  }
  QString error;
  // Starts as false so that an exception leaves the answer at "does not match".
  bool matches = false;
  // An OdError is turned into a log entry here, so one unreadable drawing does not stop the loop
  // in applyTemplateToAllDrawings.
  try
  {
    matches = kvnProjectTemplates::drawingMatchesTemplate(templatePath, drawing, &error);
  }
  catch (const OdError& e)
  {
    error = e.description().toQString();
  }
  if (!error.isEmpty())
    qWarning().noquote() << error;
  return matches;
}

QString kvnProjectManagerModule::projectPathForKind(int kind, const QString& subFolder, bool absolute)
{
  if (!m_project)
    return QString();
  const QString path = m_project->filesManager()->projectPathForKind(kind, subFolder, absolute);
  // An empty path alone does not prove a bad sub-folder. The warning is given only when a
  // sub-folder was passed and this kind takes one.
  if (path.isEmpty() && !subFolder.isEmpty() && kvnProjectFolders::takesSubFolder(kind))
    qWarning().noquote() << QStringLiteral("refused the project sub-folder \"%1\"").arg(subFolder);
  return path;
}

QString kvnProjectManagerModule::drawingPathForKind(int kind, OdDbDatabase* pDb, bool absolute)
{
  return m_project ? m_project->filesManager()->drawingPathForKind(kind, pDb, absolute) : QString();
}

QString kvnProjectManagerModule::projectFileForKind(const OdString& fileName, int kind, OdDbDatabase* pDb)
{
  const QString name = fileName.toQString();
  // Checked before the project is consulted. An empty name gives an empty result without a
  // warning, while other refused names are logged.
  if (!kvnProjectFolders::isPlainSegment(name))
  {
    if (!name.isEmpty())
      qWarning().noquote() << QStringLiteral("refused the project file name \"%1\"").arg(name);
    return QString();
  }
  return m_project ? m_project->filesManager()->projectFileForKind(name, kind, pDb) : QString();
}

QStringList kvnProjectManagerModule::listProjectFiles(const QString& folder, const QString& pattern, bool recursive)
{
  // Links are not followed: nothing is walked twice, the library behind "Library.lnk" not at all.
  QStringList found;
  if (folder.isEmpty() || pattern.isEmpty())
    return found;
  QDirIterator it(folder, {pattern}, QDir::Files | QDir::NoSymLinks,
                  recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext())
    found.append(it.next());
  // QDirIterator promises no order; sorting makes the result the same from call to call.
  found.sort();
  return found;
}

bool kvnProjectManagerModule::isProjectPath(const QString& path)
{
  // A name without any folder part counts as a project path, even when no project is open: "a.dwg"
  // passes here, "x/a.dwg" goes on to the test below.
  if (!path.isEmpty() && QFileInfo(path).fileName() == path)
    return true;
  // The comparison uses the parent of the working folder. With root "/t/p1" it is "/t", so a path
  // in "/t/p2" is accepted as well.
  const QString root = workingFolder();
  // Every working folder of the application shares this parent.
  return !root.isEmpty() && kvnPathIsBelow(QFileInfo(root).absolutePath(), path);
}

// False while the constructor is still running and again from the destructor on, besides the plain
// case of no project.
bool kvnProjectManagerModule::isProjectReady()
{
  return m_constructed && m_project && m_project->filesManager();
}

QString kvnProjectManagerModule::selectFile(const QString& proposedFile, const QString& folder, const QString& filter,
                                            const QStringList& places, const QMetaObject* proxyModel, bool save)
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  // Without a main window service the dialog gets a null parent.
  return kvnProjectFileDialog::selectFile(this, app ? app->mainWindow() : nullptr, proposedFile, folder, filter,
                                          places, proxyModel, save);
}

QString kvnProjectManagerModule::contentLibraryPathForKind(int kind)
{
  // The library root is looked up once, on first use. The separate flag also makes an empty root
  // count as read, so a missing library is not searched for again; a later change of the root is
  // not noticed.
  if (!m_libraryRead)
  {
    m_libraryRoot = kvnProjectFolders::contentLibraryRoot();
    m_libraryRead = true;
  }
  return kvnProjectFolders::contentLibraryPathForKind(m_libraryRoot, kind);
}

QString kvnProjectManagerModule::currentProjectFile()
{
  return projectFile();
}

void kvnProjectManagerModule::setCurrentProjectFile(const QString& path)
{
  // Only the recorded name changes; nothing is written or moved on disk here.
  if (m_project)
    m_project->projectFile = OdString::fromQString(path);
}

QDockWidget* kvnProjectManagerModule::browserDock()
{
  // Null until the queued createProjectBrowser has run, and still null if there was no main window
  // service, so callers have to test it.
  return m_browserDock;
}

void kvnProjectManagerModule::createProjectBrowser()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  // An existing dock is kept, so calling this again does not create a second one.
  if (!m_browserDock && app)
    m_browserDock = kvnCreateProjectBrowserDock(app->mainWindow());
}

void kvnProjectManagerModule::refreshProjectBrowser()
{
  // The files manager is passed as null when there is no project, and the dock may be null as
  // well.
  kvnRefreshProjectBrowser(m_browserDock, m_project ? m_project->filesManager() : nullptr);
}

// A drawing opened, closed or became current: the browser lists the resource
// folders of the drawings open now.
void kvnProjectManagerModule::refresh(const QString&, const QString&)
{
  // Both event arguments are ignored: whatever happened, the files manager is told to look at the
  // open drawings afresh.
  if (ProjectFilesManager* files = m_project ? m_project->filesManager() : nullptr)
    files->drawingsChanged();
}

// Supplies the entry points through which the run-time's dynamic linker creates the module.
ODRX_DEFINE_DYNAMIC_MODULE(kvnProjectManagerModule);
