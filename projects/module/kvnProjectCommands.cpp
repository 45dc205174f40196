/*
 * Runs the project commands, collecting answers where needed and leaving the work itself to
 * services and helpers that are looked up when a command runs. File questions go through one
 * helper that turns a cancel into false, and paths meant for the working folder are reduced to a
 * relative form before the project manager gets them. The save command does no saving itself but
 * issues the save-as command through the console. The dock commands post their work to the event
 * loop, so it happens after execute has returned.
 */
#include "kvnProjectCommands.h"
#include "kvnSafeRemoval.h"

#include "IkvnDocuments.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "kvnCommandStrings.h"
#include "kvnProjectManagerModule.h"

#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "IkvnDrawingIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>

namespace
{
QString tr(const char* text)
{
  return QCoreApplication::translate("kvnProjectCommands", text);
}

OdString od(const QString& text)
{
  return OdString::fromQString(text);
}

// The working folder's relative form of an answer; empty, with a message,
// for an answer outside the working folder.
QString insideWorkingFolder(OdEdCommandContext* pCmdCtx, const QString& root, const QString& answer)
{
  // A relative answer is read against root, and cleaning resolves its dots before the comparison.
  // With root "/w/p", the answer "Models/../../x.dwg" becomes "/w/x.dwg" and then "../x.dwg",
  // which is refused below.
  const QString relative = QDir(root).relativeFilePath(QDir::cleanPath(QDir(root).absoluteFilePath(answer)));
  // The slash in "../" matters: a file named "..notes" is inside and passes. The result stays
  // absolute when no relative path exists, as between two Windows drives, and "." is the working
  // folder itself, which is no file.
  if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative) ||
      relative == QLatin1String("."))
  {
    pCmdCtx->userIO()->putError(od(tr("%1 lies outside the project's working folder").arg(answer)));
    return QString();
  }
  return relative;
}

// The file question; a cancel, an empty answer or a keyword ends the command.
bool askFilePath(OdEdCommandContext* pCmdCtx, QString& answer, const char* prompt, int options, const char* caption,
                 const OdString& defExt = OdString::kEmpty, const OdString& fileName = OdString::kEmpty,
                 const OdString& filter = OdString::kEmpty)
{
  // The console reports a cancel, an empty answer and a keyword as exceptions. These three become
  // a plain false; other errors pass on to the caller.
  try
  {
    answer = pCmdCtx->userIO()
               ->getFilePath(od(tr(prompt)), options, od(tr(caption)), defExt, fileName, filter)
               .toQString();
    return !answer.isEmpty();
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdEmptyInput&)
  {
  }
  catch (const OdEdCancel&)
  {
  }
  return false;
}
// Shows the dock when hidden and hides it when shown, once the command has returned.
void toggleDock(QDockWidget* (IkvnProjectManager::*dock)())
{
  // The queued call captures only the member pointer and looks the manager up again when it runs,
  // so a manager or dock that is missing by then simply means nothing happens.
  QMetaObject::invokeMethod(
    QCoreApplication::instance(),
    [dock]() {
      IkvnProjectManager* projects = getProjectManager();
      if (QDockWidget* widget = projects ? (projects->*dock)() : nullptr)
        widget->setVisible(!widget->isVisible());
    },
    Qt::QueuedConnection);
}
} // namespace

void _openproject_cmd::execute(OdEdCommandContext*)
{
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* host = documents ? documents->hostAppServices() : nullptr;
  if (!host)
    throw OdError(OD_T("Missing OdDbBaseHostAppServices"));
  // Where the user's projects are, until the dialog remembers a folder.
  const QString folder = kvnProjectManagerModule::userProjectsFolder() + QLatin1Char('/');
  const QString path =
    host->fileDialog(0x400000, od(tr("Open Project")), OD_T(".kvnPrj"), od(folder), OD_T("*.kvnPrj")).toQString();
  IkvnProjectManager* projects = getProjectManager();
  // The path is tested first, so a cancelled dialog never triggers a save. A false from
  // saveProject also stops here, with the current project still open.
  if (path.isEmpty() || !projects || !projects->saveProject())
    return;
  IkvnMessages* messages = kvnFindService<IkvnMessages>();
  // This reference is held until the function returns, which keeps the progress window alive
  // during openProject.
  OdSharedPtr<IkvnProgressWindow> progress =
    messages ? messages->createProgressWindow(tr("Opening Project") + QLatin1Char(' ') + QFileInfo(path).fileName())
             : OdSharedPtr<IkvnProgressWindow>();
  projects->openProject(od(path), OdString(), OdString(), false, false, true);
}

void _saveproject_cmd::execute(OdEdCommandContext*)
{
  IkvnProjectManager* projects = getProjectManager();
  IkvnConsole* console = getConsole();
  if (!projects || !console)
    return;
  const QString file = projects->currentProjectFile();
  // A project never saved is asked for a name; the path goes as one quoted
  // word, blanks and quotes and all.
  const QString command = file.isEmpty() || !QFileInfo(file).isFile() ? QString::fromLatin1(kvnCmdSaveProjectAs)
                                         : kvnCommandWithPath(QLatin1String(kvnCmdSaveProjectAs), file);
  // A recorded project file that is no longer on disk is treated like a project never saved: the
  // command goes out without a path, and save-as asks for one.
  console->executeCommand(command, false, nullptr, 0, false);
}

void _saveprojectas_cmd::execute(OdEdCommandContext* pCmdCtx)
{
  IkvnProjectManager* projects = getProjectManager();
  if (!projects)
    return;
  QString answer;
  if (askFilePath(pCmdCtx, answer, "Project File", 0x800001, "Save Project as", OD_T(".kvnPrj"),
                  od(projects->currentProjectFile()), OD_T("*.kvnPrj")))
    projects->saveProjectAs(od(answer));
  // This stands outside the test above, so the drawings are regenerated after a cancelled question
  // too.
  if (IkvnConsole* console = getConsole())
    console->executeCommandFor(QLatin1String(kvnCmdRegenAll), true, nullptr, false);
}

void _projectbrowser_cmd::execute(OdEdCommandContext*)
{
  toggleDock(&IkvnProjectManager::browserDock);
}

void _projectsettings_cmd::execute(OdEdCommandContext*)
{
  toggleDock(&IkvnProjectManager::settingsDock);
}

void _projectrevision_cmd::execute(OdEdCommandContext*)
{
  toggleDock(&IkvnProjectManager::revisionDock);
}

void _savetoproject_cmd::execute(OdEdCommandContext* pCmdCtx)
{
  IkvnProjectManager* projects = getProjectManager();
  // An empty root covers both a missing manager and a manager without a project, so one test below
  // serves for both.
  const QString root = projects ? projects->drawingPathForKind(0, nullptr, true) : QString();
  if (root.isEmpty())
    return;
  QString source, destination;
  if (!askFilePath(pCmdCtx, source, "Import File", 0, "Import file to project"))
    return;
  // The second question starts from the source's own name: "/in/a.dwg" with root "/w/p" proposes
  // "/w/p/a.dwg".
  const QString proposed = root + QLatin1Char('/') + QFileInfo(source).fileName();
  if (!askFilePath(pCmdCtx, destination, "Select Destination Folder", 1, "Select Destination Folder", OD_T("."),
                   od(proposed)))
    return;
  // An empty result has already been reported to the user by the helper, so the command just ends.
  const QString relative = insideWorkingFolder(pCmdCtx, root, destination);
  if (!relative.isEmpty())
    projects->addFileToProject(od(source), od(relative));
}

void _removefromproject_cmd::execute(OdEdCommandContext* pCmdCtx)
{
  IkvnProjectManager* projects = getProjectManager();
  const QString root = projects ? projects->drawingPathForKind(0, nullptr, true) : QString();
  if (root.isEmpty())
    return;
  QString answer;
  if (!askFilePath(pCmdCtx, answer, "Select File to Remove", 0, "Remove Project File", OdString::kEmpty,
                   od(root + QLatin1Char('/'))))
    return;
  // The dialog starts in the working folder, but the user can leave it, so the answer is checked
  // before anything is removed.
  const QString relative = insideWorkingFolder(pCmdCtx, root, answer);
  if (!relative.isEmpty())
    projects->removeFileFromProject(od(relative));
}

void _reset_db_guid_cmd::execute(OdEdCommandContext*)
{
  IkvnConsole* console = getConsole();
  // The cast gives null for a missing console, for no current database and for an object of
  // another class; all three end in the same error.
  OdDbDatabasePtr pDb = OdDbDatabase::cast(console ? console->currentDatabase() : nullptr);
  if (pDb.isNull())
    throw OdError(eNotThatKindOfClass);
  if (IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>())
    app->getDbGuid(pDb, true);
}

void _purgeproject_cmd::execute(OdEdCommandContext*)
{
  IkvnProjectManager* projects = getProjectManager();
  if (!projects)
    return;
  // The list is complete before the first folder is deleted, so the deletions cannot disturb the
  // search for orphans.
  for (const QString& folder : projects->orphanResourceFolders())
    kvnRemoveFolderTree(folder);
}
