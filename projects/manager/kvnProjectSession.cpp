// Opening, saving and starting projects: the project manager's operations
// that replace the current project or write it into its project file.
#include "kvnProjectManagerModule.h"
#include "kvnSafeRemoval.h"

#include "kvnBoundedImage.h"
#include "kvnProjectArchive.h"
#include "kvnProjectFolders.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnCommandStrings.h"
#include "kvnFileNames.h"

#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"
#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnMessages.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QWidget>

namespace
{
const char* const kHistoryTopic = "<event-refresh:projects_history_changed>";

QString boolWord(bool value)
{
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The open drawings the console holds; none without it.
QList<OdDbDatabase*> openDrawings()
{
  // Because the list is empty without a console, loops over it may use the console pointer without
  // testing it; saveProject does so.
  IkvnConsole* console = getConsole();
  return console ? console->openDatabases() : QList<OdDbDatabase*>();
}
} // namespace

// Returns a reference to a static made on first use, so assigning to it replaces how relaunchWith
// starts a process, for the whole program.
kvnProjectManagerModule::ProcessStarter& kvnProjectManagerModule::processStarter()
{
  static ProcessStarter starter = [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
  };
  return starter;
}

// Replaceable in the same way as processStarter; the default asks the event loop to end with code
// 0.
std::function<void()>& kvnProjectManagerModule::programEnd()
{
  static std::function<void()> end = []() { QCoreApplication::exit(0); };
  return end;
}

void kvnProjectManagerModule::tell(const QString& title, const QString& text)
{
  // Said once: the box (said on the console where nobody sees one), else the log.
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(title, text, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
  else
    qWarning().noquote() << text;
}

// Opens the default template when a path for it is known, else builds an empty project here. An
// empty setting or a lack of settings service leads to the second way.
void kvnProjectManagerModule::newProject(bool relaunch)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  QString templateFile =
    app ? app->settings()
            .value(QStringLiteral("project_manager/vars/defaultProgectPath"),
                   app->appDocumentsFolder() + QStringLiteral("/Projects Templates/Default.kvnPrj"))
            .toString()
        : QString();
  if (!templateFile.isEmpty())
  {
    // app needs no test here: templateFile can be non-empty only when app was found.
    templateFile = QDir::fromNativeSeparators(app->expandPathVariables(templateFile));
    // Tells openProject to treat the file as a template even when it lies outside the templates
    // folder. It is set for this one call and cleared after it, so that later openings are judged
    // by their own arguments.
    m_openingDefaultTemplate = true;
    openProject(OdString::fromQString(templateFile), OdString::fromQString(tr("No Name")),
                OdString::fromQString(tr("No Description")), true, false, relaunch);
    m_openingDefaultTemplate = false;
    return;
  }
  QString error;
  // Made before any document is closed, so a failure leaves the current project and its drawings
  // open.
  std::unique_ptr<ProjectInfo> project = emptyProject(&error);
  if (!project)
  {
    tell(tr("New Project"), tr("No new project can be made: %1").arg(error));
    return;
  }
  project->projectFile = OD_T("NoName.kvnPrj");
  // The old project's drawings are closed before the new project takes its place.
  closeAllDocuments();
  takeProject(std::move(project));
  queueBrowserRefresh();
  if (getViewSystem())
    startFreshDrawing();
}

// Opens a project file in this program or in a newly started one. The new project is fully built
// first, then made current, then named and given new drawing identities, and last tied to its
// file. A path where nothing exists opens an empty project under that file name.
void kvnProjectManagerModule::openProject(const OdString& projectFile, const OdString& name,
                                          const OdString& description, bool resetTemplate, bool deleteAfterOpen,
                                          bool relaunch)
{
  const QString archive = projectFile.toQString();
  const bool exists = QFileInfo(archive).isFile();
  // A template, or a copy of one that goes after opening, opens as a new
  // project: it has no file until it is saved under a name, it is no history
  // entry and nothing is ever written back into it. A copy made for the user
  // under its own name stays that project's file.
  const QString templates = kvnProjectFolders::folderOutsideProjects(14);
  // With resetTemplate set, a file below the templates folder or one to be deleted afterwards
  // opens as new. The same flag on a file in the user's projects folder, not to be deleted, gives
  // false and the project keeps its file. Without resetTemplate the answer is false in all cases.
  const bool asNewProject = resetTemplate && (m_openingDefaultTemplate || deleteAfterOpen ||
                                              (!templates.isEmpty() && kvnPathIsBelow(templates, archive)));
  // A relaunch for a file that doesn't exist falls through and is handled in this program.
  if (relaunch && exists)
  {
    relaunchWith(archive, name.toQString(), description.toQString(), resetTemplate, deleteAfterOpen);
    return;
  }

  // The new project is complete before anything of the current one goes.
  QString error;
  std::unique_ptr<ProjectInfo> project;
  // exists() follows links and is false for a broken one, hence the second test: a broken link
  // goes to unpackProject and is not mistaken for a free name.
  if (QFileInfo::exists(archive) || QFileInfo(archive).isSymLink())
    project = unpackProject(archive, &error);
  else if ((project = emptyProject(&error)))
    project->projectFile = projectFile;
  // Nothing of the current project has been touched yet, so returning here keeps it.
  if (!project)
  {
    tell(tr("Open Project"), error);
    return;
  }
  // Replaces the template's path with a placeholder in the projects folder, so that a later save
  // can't be aimed at the template.
  if (asNewProject)
    project->projectFile = OdString::fromQString(
      QDir(kvnProjectFolders::folderOutsideProjects(13)).filePath(QStringLiteral("NoName.kvnPrj")));
  openAsCurrent(std::move(project));
  // The parameter projectFile hides the method of that name, so this-> is needed to ask for the
  // current project's file.
  const QString current = this->projectFile();
  if (!current.isEmpty() && !asNewProject)
    if (IkvnServices* app = IkvnServices::instance())
      app->broadcastRefresh(QLatin1String(kHistoryTopic), current);
  // Set after openAsCurrent so that the values go to the new project; empty ones leave what the
  // project already has.
  if (!name.isEmpty())
    setProjectInfoValue(QStringLiteral("Name"), name.toQString());
  if (!description.isEmpty())
    setProjectInfoValue(QStringLiteral("Description"), description.toQString());
  if (resetTemplate)
  {
    // An error here is logged and doesn't undo the opening; the steps that tie the project to its
    // file still run.
    try
    {
      renewDrawingGuids();
    }
    catch (const OdError& e)
    {
      qWarning().noquote() << QStringLiteral("the drawings of %1 are not all given new identities: %2")
                                .arg(archive, e.description().toQString());
    }
  }
  // What is saved in the folder from now on goes back into the project file
  // when the project closes; a copy opened for deletion keeps its folder.
  if (m_project && exists && !asNewProject)
    m_project->filesManager()->packBackInto(deleteAfterOpen ? QString() : archive);
  // Only a project file that was unpacked whole is deleted.
  if (deleteAfterOpen && exists && m_project && m_project->filesManager()->damagedProjectFile().isEmpty())
    kvnRemoveFile(archive);
}

void kvnProjectManagerModule::relaunchWith(const QString& projectFile, const QString& name,
                                           const QString& description, bool resetTemplate, bool deleteAfterOpen)
{
  // Done before the new process starts, so that the state is already stored when that process
  // comes up.
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    app->saveStateBeforeProjectSwitch();
  // One argument for each switch: nothing in a value can make another switch.
  QStringList arguments{QStringLiteral("/project:") + projectFile,
                        QStringLiteral("/deleteAfterOpen:") + boolWord(deleteAfterOpen),
                        QStringLiteral("/resetTemplate:") + boolWord(resetTemplate)};
  // Empty values are left out, which matches openProject, where an empty name or description
  // changes nothing.
  if (!name.isEmpty())
    arguments << QStringLiteral("/projectName:") + name;
  if (!description.isEmpty())
    arguments << QStringLiteral("/projectDesc:") + description;
  const QString program = QCoreApplication::applicationFilePath();
  // If the start fails, this program goes on with its windows and current project intact; hiding
  // and ending come after success.
  if (!processStarter()(program, arguments))
  {
    tell(tr("Open Project"), tr("The program could not be started again for the project \"%1\".")
                               .arg(QDir::toNativeSeparators(projectFile)));
    return;
  }
  for (QWidget* window : QApplication::topLevelWidgets())
    window->hide();
  // The default end only asks the event loop to stop, so control comes back to openProject, which
  // returns at once without opening anything here.
  programEnd()();
}

void kvnProjectManagerModule::openMainDrawing()
{
  IkvnConsole* console = getConsole();
  // An empty path means the project has no drawing, and no command is run.
  const QString drawing = mainDrawingPath();
  if (console && !drawing.isEmpty())
    console->executeCommand(kvnCommandWithPath(QLatin1String(kvnCmdOpen), drawing), false, nullptr, 0, false);
}

void kvnProjectManagerModule::startFreshDrawing()
{
  IkvnConsole* console = getConsole();
  const QString drawing = newDrawingFileName();
  if (console && !drawing.isEmpty())
    console->executeCommand(kvnCommandWithPath(QLatin1String(kvnCmdQNew), drawing), false, nullptr, 0, false);
}

// Finds the first free "Drawing<n>.dwg" in the folder of kind 1. If Drawing1.dwg is on disk and
// Drawing2.dwg is open but not yet saved, the name is Drawing3.dwg. An empty answer means there is
// no such folder.
QString kvnProjectManagerModule::newDrawingFileName()
{
  const QString models = drawingPathForKind(1, nullptr, true);
  if (models.isEmpty())
    return QString();
  // Names of open drawings are gathered because a new drawing may hold a name before its file
  // exists.
  QStringList open;
  if (IkvnConsole* console = getConsole())
    for (OdDbDatabase* db : console->openDatabases())
      open << console->databaseFileName(db).toQString();
  for (int n = 1;; ++n)
  {
    const QString name = tr("Drawing") + QStringLiteral("%1.dwg").arg(n);
    // Native separators are used for the comparison with the names the console reports; the
    // returned path is built afresh from the folder.
    const QString path = QDir::toNativeSeparators(QDir(models).absoluteFilePath(name));
    if (QFileInfo::exists(path) || open.contains(path))
      continue;
    return QDir(models).filePath(uniqueFileName(QFileInfo(path).fileName(), models));
  }
}

void kvnProjectManagerModule::closeAllDocuments()
{
  if (IkvnViewSystem* views = getViewSystem())
    views->closeAllDocuments(false);
}

void kvnProjectManagerModule::queueBrowserRefresh()
{
  // Queued, so the refresh runs from the event loop after the current operation has finished. With
  // this as context, the call is dropped if the object is destroyed first.
  QMetaObject::invokeMethod(this, [this]() { refreshProjectBrowser(); }, Qt::QueuedConnection);
}

// Asks about unsaved work, saves or discards it, and closes the drawings. False means the user
// cancelled or the project could not be saved, and the drawings are then still open, so a caller
// must not go on to replace the project.
bool kvnProjectManagerModule::saveProject()
{
  IkvnConsole* console = getConsole();
  const QList<OdDbDatabase*> drawings = openDrawings();
  QList<OdDbDatabase*> changed;
  for (OdDbDatabase* db : drawings)
    if (console->isDatabaseModified(db))
      changed << db;
  const QString file = projectFile();
  // A file name alone is not enough: a new project has one, such as NoName.kvnPrj, without a file
  // on disk.
  const bool saved = !file.isEmpty() && QFileInfo(file).isFile();
  // Stays No when the project has its file and no drawing is changed; then there is no question
  // and no write, and the drawings are just closed.
  int answer = QMessageBox::No;
  if (!saved || !changed.isEmpty())
  {
    // A project without a file name is asked about all the same.
    QString title = QFileInfo(file).fileName();
    if (title.isEmpty())
      title = QStringLiteral("NoName.kvnPrj");
    const QString question = tr("Do you want to save changes to current project?");
    IkvnMessages* app = kvnFindService<IkvnMessages>();
    answer = app ? app->messageBox(title, question, QString(), QString(), QMessageBox::Question,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, 0)
                 : QMessageBox::question(QApplication::activeWindow(), title, question,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                         QMessageBox::Yes);
    // Cancel and any other way out of the box end here, before a drawing is saved or its changed
    // mark is cleared.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
      return false;
  }
  // On No the changed mark is cleared, so that the drawings don't count as modified when they are
  // closed below.
  for (OdDbDatabase* db : changed)
    if (answer == QMessageBox::Yes)
      console->executeCommandFor(QLatin1String(kvnCmdQSave), false, db, false);
    else
      console->setDatabaseModified(db, false);
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* host = app ? app->hostAppServices() : nullptr;
  // The project is written while its drawings are open, so that the preview
  // shows the current one; a cancelled dialog or a failed save stops the caller.
  if (host && answer == QMessageBox::Yes)
  {
    // A project that already has its file is written there without a dialog; otherwise the dialog
    // opens with the placeholder name.
    QString target = saved ? file : QString();
    if (target.isEmpty())
      target = host->fileDialog(1, OdString::fromQString(tr("Save Project as")), OD_T(".kvnPrj"),
                                OdString::fromQString(file), OD_T("*.kvnPrj"))
                 .toQString();
    // An empty target is a cancelled dialog. Both cases return before closeAllDocuments.
    if (target.isEmpty() || !saveProjectTo(target))
      return false;
  }
  closeAllDocuments();
  return true;
}

void kvnProjectManagerModule::saveProjectAs(const OdString& projectFile)
{
  // The result is not passed on; saveProjectTo itself tells the user about a refused name or a
  // failed write.
  saveProjectTo(projectFile.toQString());
}

QString kvnProjectManagerModule::userProjectsFolder()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? QDir(app->appDocumentsFolder()).filePath(QStringLiteral("Projects"))
             : kvnProjectFolders::folderOutsideProjects(13);
}

// Writes the current project into a project file in a fixed order: name checks, information
// record, open drawings with the preview, then the archive. The drawings have to be saved first
// because the archive is packed from the working folder on disk. The project takes the new file
// name once packing has succeeded.
bool kvnProjectManagerModule::saveProjectTo(const QString& typed)
{
  // A bare name is a project of the user's projects folder, with its suffix.
  const QString path = kvnPlacedFileName(typed, userProjectsFolder(), QStringLiteral(".kvnPrj"));
  if (!m_project || path.isEmpty())
    return false;
  if (kvnHoldsControlCharacter(path))
  {
    tell(tr("Save Project"), tr("The project was not saved: the name \"%1\" holds a control character; name it "
                                "without one.")
                               .arg(kvnEscapedControls(QDir::toNativeSeparators(path))));
    return false;
  }
  // Another program's save of the same project file is not overwritten.
  const ProjectFilesManager* files = m_project->filesManager();
  // Applies when saving back to the file the project is tied to; paths are cleaned first, so that
  // "a/./b.kvnPrj" and "a/b.kvnPrj" compare as equal.
  if (QDir::cleanPath(files->packBackFile()) == QDir::cleanPath(path) && files->packBackFileChangedElsewhere())
  {
    tell(tr("Save Project"), tr("The project was not saved to \"%1\": another program saved it since it was opened "
                                "here, and saving would undo that program's changes. Save this project under "
                                "another name (\"saveprojectas\"), then compare the two.")
                               .arg(QDir::toNativeSeparators(path)));
    return false;
  }
  QString error;
  // A record that can't be written is logged and doesn't stop the save.
  if (!m_project->save(&error))
    qWarning().noquote() << error;
  if (IkvnConsole* console = getConsole())
    if (OdRxObject* current = console->currentDatabase())
    {
      // The current drawing is left for last because makePreviewFrom writes the same preview file
      // each time, and the last one written stays.
      for (OdDbDatabase* db : console->openDatabases())
        if (db != current && console->isDatabaseModified(db))
        {
          console->executeCommandFor(QLatin1String(kvnCmdQSave), false, db, false);
          makePreviewFrom(console->databaseFileName(db).toQString());
        }
      // Saved whether or not it is modified, unlike the others, and its preview is made anew.
      console->executeCommandFor(QLatin1String(kvnCmdQSave), false, current, false);
      makePreviewFrom(console->databaseFileName(current).toQString());
    }
  // The old project file stays until the new one is complete; a damaged one
  // is kept beside it.
  QString kept;
  // The order matters: a damaged original is put aside before packing may replace it, and if that
  // fails, packing is not tried.
  if (!m_project->filesManager()->keepDamagedOriginalBefore(path, &kept, &error) ||
      !packProjectFolder(path, workingFolder(), &error))
  {
    tell(tr("Save Project"), tr("The project was not saved to \"%1\": %2").arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  if (!kept.isEmpty())
    tell(tr("Save Project"), tr("The project is saved to \"%1\"; the damaged file it was opened from is kept as "
                                "\"%2\".")
                               .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept)));
  // Reached after a complete write, so a failed save leaves the project with its former file and
  // name.
  setCurrentProjectFile(path);
  // Ties later changes to the new file, so after saving under another name the former file is no
  // longer the one packed into.
  m_project->filesManager()->packBackInto(path);
  if (IkvnServices* app = IkvnServices::instance())
    app->broadcastRefresh(QLatin1String(kHistoryTopic), path);
  return true;
}

// Makes a preview from the project's own files. An empty answer means that none was made, which
// includes the case where one exists and regenerate is false; it doesn't mean that the project has
// no preview.
QString kvnProjectManagerModule::projectPreview(bool regenerate)
{
  const QString preview = projectFileForKind(OD_T("preview.jpg"), 0, nullptr);
  if (preview.isEmpty() || (!regenerate && QFileInfo::exists(preview)))
    return QString();
  // Drawings of kind 1 come first, then those of kind 2, then ".dwt" files of kind 10; a later
  // kind is searched when the earlier ones gave nothing. The first file of the list is used.
  QStringList sources = listProjectFiles(drawingPathForKind(1, nullptr, true), QStringLiteral("*.dwg"), true);
  if (sources.isEmpty())
    sources = listProjectFiles(drawingPathForKind(2, nullptr, true), QStringLiteral("*.dwg"), true);
  if (sources.isEmpty())
    sources = listProjectFiles(drawingPathForKind(10, nullptr, true), QStringLiteral("*.dwt"), true);
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  if (sources.isEmpty() || !app)
    return QString();
  return savePreviewImage(app->drawingFilePreview(sources.first()));
}

QString kvnProjectManagerModule::savePreviewImage(const QImage& image)
{
  const QString preview = projectFileForKind(OD_T("preview.jpg"), 0, nullptr);
  // A null image returns before the write, so a drawing without a preview doesn't wipe an existing
  // one.
  if (image.isNull() || preview.isEmpty())
    return QString();
  if (!image.save(preview))
    qWarning().noquote() << QStringLiteral("the project preview %1 was not written").arg(preview);
  return preview;
}

// Makes the project preview from a drawing or a picture file. The answer is the given file, not
// the preview's path, and is empty when no picture could be had from it.
QString kvnProjectManagerModule::makePreviewFrom(const QString& file)
{
  if (file.isEmpty() || !QFileInfo(file).isFile())
    return QString();
  QImage picture;
  // A drawing of any of the program's formats is no picture: its own preview, if it has one.
  const QString suffix = QFileInfo(file).suffix().toLower();
  // The suffix is lower case by now, so "PLAN.DWG" is taken as a drawing too.
  if (suffix == QLatin1String("dwg") || suffix == QLatin1String("dxf") || suffix == QLatin1String("dwt"))
  {
    if (IkvnDocuments* app = kvnFindService<IkvnDocuments>())
      picture = app->drawingFilePreview(file);
  }
  else
  {
    QString error;
    // The reader is given a limit on the side length, as the file may be a picture of any size
    // from outside the project.
    picture = kvnReadBoundedImage(file, kvnMaxImageSide, &error);
    if (picture.isNull())
      qWarning().noquote() << QStringLiteral("the picture %1 cannot be the project preview: %2").arg(file, error);
  }
  // A picture still null at this point, from either branch, makes savePreviewImage answer empty,
  // and so does this method.
  return savePreviewImage(picture).isEmpty() ? QString() : file;
}
