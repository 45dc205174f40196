// The backstage's actions that leave it: a new drawing in the project, a new
// project from a template, opening a project or a drawing. Each closes the
// backstage first; the real step follows 250 ms later.
#include "kvnBackstageView.h"
#include "kvnSafeRemoval.h"
#include "kvnNewFileNames.h"
#include "kvnFilesBrowser.h"
#include "projectFilesExplorer.h"

#include "IkvnAppProps.h"
#include "IkvnAppSettings.h"
#include "IkvnMessages.h"
#include "IkvnApplication.h"
#include "kvnConversions.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"
#include "kvnCommandStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

namespace {

void tell(const QString& title, const QString& text)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(title, text, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
}

// The save question before another project opens. Without a "saveproject"
// in the console there is no project to save, and nothing to cancel.
bool currentProjectSaved(IkvnProjectManager* projects)
{
  if (!kvnBackstageState::projectOpen)
    return true;
  IkvnConsole* console = getConsole();
  if (!projects || !console || !console->commandTable().contains(QStringLiteral("saveproject")))
    return true;
  return projects->saveProject();
}

// A copy that replaces the target only once complete.
bool copyReplacing(const QString& source, const QString& target, QString& error)
{
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
  {
    error = in.errorString();
    return false;
  }
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly))
  {
    error = out.errorString();
    return false;
  }
  QByteArray chunk;
  while (!(chunk = in.read(1 << 20)).isEmpty())
    if (out.write(chunk) != chunk.size())
    {
      error = out.errorString();
      out.cancelWriting();
      return false;
    }
  if (in.error() != QFileDevice::NoError)
  {
    error = in.errorString();
    out.cancelWriting();
    return false;
  }
  if (!out.commit())
  {
    error = out.errorString();
    return false;
  }
  return true;
}

} // namespace

void kvnBackstageView::closeAndThen(std::function<void()> step)
{
  close();
  // The view is the context: the step runs while the program still has it.
  QTimer::singleShot(250, this, std::move(step));
}

void kvnBackstageView::openProjectFile(const QString& path, const QString& name, const QString& description,
                                       bool fromTemplate)
{
  IkvnProjectManager* projects = getProjectManager();
  IkvnApplication* app = IkvnApplication::instance();
  if (!projects || !app)
    return;
  // A project made from a template is the user's own file under the chosen
  // name: it opens as that project and stays.
  projects->openProject(kvnToOdString(path), kvnToOdString(name), kvnToOdString(description), fromTemplate,
                        false, true);
}

void kvnBackstageView::createNewDocumentInProject()
{
  IkvnAppProps* props = getAppProps();
  IkvnConsole* console = getConsole();
  auto* drawings = qobject_cast<projectFilesExplorer*>(projectDrawingsBrowser);
  if (!props || !console || !drawings || !qobject_cast<projectFilesExplorer*>(drawingTemplatesBrowser))
    return;
  const QString templateFile = selectedExistingFile(drawingTemplatesBrowser);
  if (templateFile.isEmpty())
    return;
  QString name = newDrawingNameEdit ? newDrawingNameEdit->text() : QString();
  name.remove(QRegularExpression(QStringLiteral("\\.dwg"), QRegularExpression::CaseInsensitiveOption));
  name = name.trimmed();
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name == QLatin1String("..") || name == QLatin1String("."))
  {
    tell(tr("New Drawing Name"), tr("A drawing name is a name, not a path: \"%1\".").arg(name));
    return;
  }
  props->setValue(OD_T("Options/Files/TemplateSettings/FileNameForQNew"), OdVariant(OdString::fromQString(templateFile)),
                  OdString());
  IkvnProjectManager* projects = getProjectManager();
  QString folder = projects ? projects->projectPathForKind(1, kvnCurrentDrawing(), true) : QString();
  if (!drawings->currentFolder().isEmpty())
    folder = drawings->currentFolder();
  const QString fileName = name + QStringLiteral(".dwg");
  const QString target = QDir::cleanPath(folder + QLatin1Char('/') + fileName);
  // A confirmed overwrite moves the old drawing aside until the new one exists.
  QString aside;
  if (target == overwriteDrawingPath && QFileInfo(target).isFile())
  {
    aside = QFileInfo(target).absolutePath() + QLatin1Char('/') +
            uniqueFileName(QFileInfo(target).fileName() + QStringLiteral(".replaced"), QFileInfo(target).absolutePath());
    if (!QFile::rename(target, aside))
    {
      tell(tr("New Drawing"), tr("The drawing \"%1\" cannot be replaced.").arg(QDir::toNativeSeparators(target)));
      return;
    }
    kvnBackstageState::newDrawingPath = target;
  }
  else
    kvnBackstageState::newDrawingPath = folder + QLatin1Char('/') + uniqueFileName(fileName, folder);
  overwriteDrawingPath.clear();
  close();
  console->executeCommand(kvnCommandWithPath(QLatin1String(kvnCmdQNew), kvnBackstageState::newDrawingPath));
  if (aside.isEmpty())
    return;
  if (QFileInfo(target).isFile())
    kvnRemoveFile(aside);
  else
  {
    QFile::rename(aside, target);
    tell(tr("New Drawing"), tr("The new drawing \"%1\" was not made; the old drawing is kept.")
                              .arg(QDir::toNativeSeparators(target)));
  }
}

void kvnBackstageView::createNewProject()
{
  IkvnProjectManager* projects = getProjectManager();
  if (!currentProjectSaved(projects))
    return;
  const QString target = kvnBackstageState::newProjectPath;
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (!projects || !app || target.isEmpty())
    return;
  QString templateFile = app->settings()
                           .value(QStringLiteral("project_manager/vars/defaultProgectPath"),
                                  app->appDocumentsFolder() + QStringLiteral("/Projects Templates/Default.kvnPrj"))
                           .toString();
  const QString selected = selectedExistingFile(projectTemplatesBrowser);
  if (!selected.isEmpty())
    templateFile = selected;
  if (templateFile.isEmpty())
  {
    kvnBackstageState::projectOpen = true;
    closeAndThen([]() {
      if (IkvnProjectManager* manager = getProjectManager())
        manager->newProject(false);
    });
    return;
  }
  templateFile = QDir::fromNativeSeparators(app->expandPathVariables(templateFile));
  if (QFileInfo(target).absolutePath() == QDir::cleanPath(projectsFolder()))
    QDir().mkpath(projectsFolder());
  QString error;
  if (!copyReplacing(templateFile, target, error))
  {
    tell(tr("Create Project"), tr("The project template \"%1\" could not be copied to \"%2\": %3")
                                 .arg(QDir::toNativeSeparators(templateFile), QDir::toNativeSeparators(target), error));
    return;
  }
  overwriteProjectPath.clear();
  kvnBackstageState::projectOpen = true;
  const QString name = kvnBackstageState::projectNameText;
  const QString description = kvnBackstageState::projectDescriptionText;
  closeAndThen([target, name, description]() { openProjectFile(target, name, description, true); });
}

void kvnBackstageView::openProject()
{
  IkvnProjectManager* projects = getProjectManager();
  if (!getConsole() || !projects || !qobject_cast<projectFilesExplorer*>(projectsBrowser))
    return;
  const QString path = selectedExistingFile(projectsBrowser);
  if (path.isEmpty() || !currentProjectSaved(projects))
    return;
  kvnBackstageState::projectOpen = true;
  setClosePrevented(false);
  closeAndThen([path]() { openProjectFile(path, QString(), QString(), false); });
}

void kvnBackstageView::openProjectDocument()
{
  IkvnConsole* console = getConsole();
  if (!console || !qobject_cast<projectFilesExplorer*>(projectDrawingsBrowser))
    return;
  const QString path = selectedExistingFile(projectDrawingsBrowser);
  if (path.isEmpty())
    return;
  closeAndThen([path]() {
    if (IkvnConsole* later = getConsole())
      later->executeCommand(kvnCommandWithPath(QLatin1String(kvnCmdOpen), path), false, nullptr);
  });
}

void kvnBackstageView::openRecentProject()
{
  IkvnProjectManager* projects = getProjectManager();
  if (!getConsole() || !projects || !currentProjectSaved(projects))
    return;
  QListWidgetItem* item = recentProjectsList ? recentProjectsList->currentItem() : nullptr;
  const QString path = item ? item->data(Qt::UserRole + 1).toString() : QString();
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return;
  kvnBackstageState::projectOpen = true;
  setClosePrevented(false);
  closeAndThen([path]() { openProjectFile(path, QString(), QString(), false); });
}

void kvnBackstageView::runOpenProjectCommand()
{
  IkvnProjectManager* projects = getProjectManager();
  IkvnConsole* console = getConsole();
  if (!projects || !console)
    return;
  const QString before = projects->currentProjectFile();
  console->executeCommand(QLatin1String(kvnCmdOpenProject), true, nullptr, false);
  if (projects->currentProjectFile() != before)
  {
    kvnBackstageState::projectOpen = true;
    setClosePrevented(false);
    close();
  }
}

void kvnBackstageView::showNotImplemented()
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(tr("Not Implemented yet"), tr("This functionality is not implemented yet."), QString(), QString(),
                    QMessageBox::NoIcon, QMessageBox::Ok, 0);
}
