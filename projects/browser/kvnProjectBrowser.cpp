/*
 * Shows a project's files in a tree and turns what the user picks there into console commands or
 * file operations. One table pairs each menu text with its slot; the constructor builds the
 * actions from it, and updateMenuActions walks it again to enable or disable them. Slots that act
 * on a path read it through currentPath, where an empty string means that nothing usable is
 * selected. Opening, inserting, exporting and placing go on to runCommand, while deleting and
 * importing go to the project manager or the files manager. showFiles has to set the model first,
 * since files and currentPath draw on it.
 */
#include "kvnProjectBrowser.h"

#include "ProjectFilesManager.h"
#include "kvnProjectFolders.h"

#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "kvnCommandStrings.h"
#include "kvnFileNames.h"

#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QInputDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>

namespace
{
// kvnCreateProjectBrowserDock is a free function with no tr of its own, so this one supplies the
// translation context.
QString tr(const char* text)
{
  return QCoreApplication::translate("kvnProjectBrowser", text);
}

// The dock is added and watched under this same key, so both calls must keep using it.
const char* const kBrowserKey = "project_manager/browser";

// The items in menu order with their handlers.
struct MenuItem
{
  const char* text;
  void (kvnProjectBrowserTree::*handler)();
};
// The order is shared with the enabled array in updateMenuActions, which is matched by position:
// an entry added, removed or moved here needs the same change there. QT_TRANSLATE_NOOP leaves the
// literal as it is and only marks it for extraction; the translation happens where the text is
// used.
const MenuItem kItems[] = {
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "New Drawing"), &kvnProjectBrowserTree::newDrawing},
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "Open File"), &kvnProjectBrowserTree::openFile},
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "Rename File"), &kvnProjectBrowserTree::renameFile},
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "Delete File"), &kvnProjectBrowserTree::deleteFile},
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "Import File"), &kvnProjectBrowserTree::importFile},
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "Insert xBlock"), &kvnProjectBrowserTree::insertXBlock},
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "Insert xBlock Copy"), &kvnProjectBrowserTree::insertXBlockCopy},
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "Export xBlock"), &kvnProjectBrowserTree::exportXBlock},
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "Modify xBlock"), &kvnProjectBrowserTree::modifyXBlock},
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "Place Model"), &kvnProjectBrowserTree::placeModel},
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "Import to Block"), &kvnProjectBrowserTree::importToBlock},
  {QT_TRANSLATE_NOOP("kvnProjectBrowser", "Place Model As Group"), &kvnProjectBrowserTree::placeModelAsGroup},
};
} // namespace

kvnProjectBrowserTree::kvnProjectBrowserTree(QWidget* parent) : QTreeView(parent)
{
  QMenu* menu = new QMenu(this);
  setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is a child of the tree and dies with it; the property holds a plain pointer that
  // contextMenu reads back.
  setProperty("ContextMenu", QVariant::fromValue(menu));
  connect(this, &QWidget::customContextMenuRequested, this, &kvnProjectBrowserTree::showBrowserContextMenu);
  for (const MenuItem& item : kItems)
  {
    QAction* action = menu->addAction(tr(item.text));
    action->setShortcut(QKeySequence());
    connect(action, &QAction::triggered, this, item.handler);
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  connect(this, &QAbstractItemView::doubleClicked, this, &kvnProjectBrowserTree::openItem);
}

// Returns a reference to one function shared by all trees, so assigning to the result replaces the
// question everywhere. Cancelling the default dialog gives an empty string, which insertXBlockCopy
// takes as a wish to stop.
kvnProjectBrowserTree::TextQuestion& kvnProjectBrowserTree::textQuestion()
{
  static TextQuestion question = [](QWidget* parent, const QString& title, const QString& label,
                                    const QString& text) {
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, text);
  };
  return question;
}

QMenu* kvnProjectBrowserTree::contextMenu() const
{
  return property("ContextMenu").value<QMenu*>();
}

// Null before showFiles has set a model, and also when the model is of another class.
ProjectFilesManager* kvnProjectBrowserTree::files() const
{
  return qobject_cast<ProjectFilesManager*>(model());
}

QAction* kvnProjectBrowserTree::findMenuAction(const QList<QAction*>& actions, const QString& text)
{
  for (QAction* action : actions)
    if (action->objectName() == text || action->text() == text)
      return action;
  return nullptr;
}

// A non-empty result implies that a files manager is set, which is why deleteFile and importFile
// use files() without a null test after checking the path.
QString kvnProjectBrowserTree::currentPath() const
{
  ProjectFilesManager* manager = files();
  return manager && currentIndex().isValid() ? manager->filePathAt(currentIndex()) : QString();
}

void kvnProjectBrowserTree::updateMenuActions()
{
  QMenu* menu = contextMenu();
  if (!menu)
    return;
  const QString path = currentPath();
  const bool folder = !path.isEmpty() && QFileInfo(path).isDir();
  // Looks at the parent folder, so only direct children count: "/w/Objects/xBlocks/Door" is cut to
  // "/w/Objects/xBlocks" and matches, while "/w/Objects/xBlocks" itself is cut to "/w/Objects" and
  // does not.
  const bool xBlock = folder && path.left(path.lastIndexOf(QLatin1Char('/'))).endsWith(QLatin1String("Objects/xBlocks"));
  const bool models = folder && QFileInfo(path).fileName() == QLatin1String("Models");
  const bool drawing = !path.isEmpty() && path.toLower().endsWith(QLatin1String(".dwg"));
  const bool selection = selectionModel() && selectionModel()->hasSelection();
  // One flag for each entry of kItems, in the same order. For "/w/Models" with the row selected,
  // models, selection and folder are true and xBlock and drawing are false, so the first five
  // items are enabled and the other seven disabled.
  const bool enabled[] = {models,  !xBlock && selection, !xBlock && selection, !xBlock && selection,
                          folder && !xBlock, xBlock, xBlock, xBlock, xBlock, drawing, drawing, drawing};
  int at = 0;
  for (const MenuItem& item : kItems)
  {
    // Matched by translated text, made by the same tr call as in the constructor.
    if (QAction* action = findMenuAction(menu->actions(), tr(item.text)))
      action->setEnabled(enabled[at]);
    // Advances even when no action was found, so that one missing action does not shift the flags
    // of those after it.
    ++at;
  }
}

void kvnProjectBrowserTree::showBrowserContextMenu(const QPoint& position)
{
  QMenu* menu = contextMenu();
  if (!menu)
    return;
  // The states are worked out just before the menu opens, because nothing updates them when the
  // selection changes.
  updateMenuActions();
  menu->exec(viewport()->mapToGlobal(position));
}

void kvnProjectBrowserTree::openItem(const QModelIndex& index)
{
  ProjectFilesManager* manager = files();
  if (!manager || !index.isValid())
    return;
  if (manager->isDirAt(index))
  {
    setExpanded(index, !isExpanded(index));
    return;
  }
  const QString path = manager->filePathAt(index);
  if (QFileInfo(path).isFile())
    runCommand(kvnCommandWithPath(QLatin1String(kvnCmdOpen), path), true);
}

// Opening a file passes now as true and goes through executeCommandFor; the other commands pass
// false and go through executeCommand. Without a console the text is dropped silently.
void kvnProjectBrowserTree::runCommand(const QString& text, bool now)
{
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  if (now)
    console->executeCommandFor(text, true, nullptr, false);
  else
    console->executeCommand(text, false, nullptr, 0, false);
}

void kvnProjectBrowserTree::tell(const QString& text)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(tr("Project Browser"), text, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
}

void kvnProjectBrowserTree::newDrawing()
{
  // Made in the folder chosen under a free name and saved there at once, so
  // that its saves stay in the project.
  const QString folder = currentPath();
  // The menu enables this item only for a folder called "Models", but the slot is public and
  // accepts an existing folder of another name too.
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return;
  const QString path = QDir(folder).absoluteFilePath(uniqueFileName(QStringLiteral("Drawing.dwg"), folder));
  runCommand(kvnCommandWithPath(QLatin1String(kvnCmdQNew), path), false);
}

void kvnProjectBrowserTree::openFile()
{
  const QString path = currentPath();
  if (!path.isEmpty() && QFileInfo::exists(path))
    runCommand(kvnCommandWithPath(QLatin1String(kvnCmdOpen), path), true);
}

void kvnProjectBrowserTree::renameFile()
{
  if (currentIndex().isValid())
    edit(currentIndex());
}

void kvnProjectBrowserTree::deleteFile()
{
  const QString path = currentPath();
  if (path.isEmpty() || !QFileInfo::exists(path))
    return;
  // An open drawing keeps its file: a save would only write it again.
  if (!kvnOpenDrawingsAt(path).isEmpty())
  {
    tell(tr("\"%1\" is open: close it before deleting it.").arg(QDir::toNativeSeparators(path)));
    return;
  }
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  // The application's own message box is preferred, with Qt's as the fallback. Only an explicit
  // Yes goes on; closing the box counts as No.
  const int answer =
    app ? app->messageBox(tr("Delete file?"), tr("Do you really want to delete this file?"), QString(), QString(),
                          QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, 0)
        : QMessageBox::question(window(), tr("Delete file?"), tr("Do you really want to delete this file?"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
  if (answer != QMessageBox::Yes)
    return;
  IkvnProjectManager* projects = getProjectManager();
  if (path.endsWith(QLatin1String(".dwg")))
  {
    // Drawings are deleted by the project manager, and without one the drawing stays; other files
    // go straight to the files manager. An absolute path passes through absoluteFilePath
    // unchanged, and a relative one is completed from the project root.
    if (projects)
      projects->deleteDrawing(QDir(files()->rootPath()).absoluteFilePath(path));
  }
  else
    files()->removeFile(path);
}

void kvnProjectBrowserTree::importFile()
{
  const QString path = currentPath();
  IkvnConsole* console = getConsole();
  OdEdCommandContext* context = console ? console->commandContext() : nullptr;
  if (path.isEmpty() || !context)
    return;
  QString source;
  try
  {
    source = context->userIO()
               ->getFilePath(OdString::fromQString(tr("Import File")), OdEd::kGfpForOpen,
                             OdString::fromQString(tr("Import file to project")))
               .toQString();
  }
  catch (const OdEdException&)
  {
    return;
  }
  if (source.isEmpty())
    return;
  // The target is written relative to the project root: with root "/w", selected folder
  // "/w/Models" and source "/x/part.dwg" it becomes "Models/part.dwg".
  const QString destination = QDir(files()->rootPath()).relativeFilePath(path) + QLatin1Char('/') +
                              QFileInfo(source).fileName();
  // An empty answer is taken to mean that the target falls outside the working folder, and nothing
  // is added then.
  if (!files()->insideWorkingFolder(destination).isEmpty())
  {
    if (IkvnProjectManager* projects = getProjectManager())
      projects->addFileToProject(OdString::fromQString(source), OdString::fromQString(destination));
  }
  else
    tell(tr("\"%1\" lies outside the project's working folder.").arg(QDir::toNativeSeparators(path)));
}

void kvnProjectBrowserTree::insertXBlockNamed(const QString& name)
{
  // The name goes unquoted, blanks as "_": a quote or a ";" cannot be carried.
  if (!kvnInsertXBlockNameCarried(name))
  {
    tell(tr("The xBlock name \"%1\" cannot be given to the insert command.").arg(name));
    return;
  }
  runCommand(kvnInsertXBlockProjectCommand(name), false);
}

void kvnProjectBrowserTree::insertXBlock()
{
  const QString path = currentPath();
  if (!path.isEmpty())
    insertXBlockNamed(QFileInfo(path).fileName());
}

void kvnProjectBrowserTree::insertXBlockCopy()
{
  const QString path = currentPath();
  if (path.isEmpty())
    return;
  // The proposal is the folder name with " Copy" added, so "Door" gives "Door Copy".
  const QString name = textQuestion()(this, tr("New Name"), tr("New xBlock name"),
                                      QFileInfo(path).fileName() + QStringLiteral(" Copy"));
  if (name.isEmpty())
    return;
  // Only a folder beside the xBlock's own, and only one the insert can name.
  if (!kvnProjectFolders::isPlainSegment(name) || name.contains(QLatin1Char('\\')) ||
      !kvnInsertXBlockNameCarried(name))
  {
    tell(tr("\"%1\" is no plain folder name: nothing was copied.").arg(name));
    return;
  }
  // absolutePath gives the parent folder, so "/w/Objects/xBlocks/Door" copied as "Door Copy" lands
  // in "/w/Objects/xBlocks/Door Copy".
  const QString copy = QFileInfo(path).absolutePath() + QLatin1Char('/') + name;
  kvnProjectFolders::copyFolder(path, copy, true);
  // The folder on disk decides whether the insert is sent, as the result of the copy call is not
  // looked at.
  if (QFileInfo(copy).isDir())
    insertXBlockNamed(name);
}

// Shared by the three model commands, which differ only in the command name and take the full
// path, unlike the xBlock commands, which take just the folder name.
void kvnProjectBrowserTree::runWithCurrentPath(const char* command)
{
  const QString path = currentPath();
  if (!path.isEmpty())
    runCommand(kvnCommandWithPath(QLatin1String(command), path), false);
}

void kvnProjectBrowserTree::exportXBlock()
{
  const QString path = currentPath();
  if (!path.isEmpty())
    runCommand(kvnCommandWithPath(QLatin1String(kvnCmdExportXBlockProject), QFileInfo(path).fileName()), false);
}

void kvnProjectBrowserTree::modifyXBlock()
{
  const QString path = currentPath();
  if (!path.isEmpty())
    runCommand(kvnCommandWithPath(QLatin1String(kvnCmdModifyXBlockProject), QFileInfo(path).fileName()), false);
}

void kvnProjectBrowserTree::placeModel()
{
  runWithCurrentPath(kvnCmdPlaceModel);
}

void kvnProjectBrowserTree::importToBlock()
{
  runWithCurrentPath(kvnCmdImportToBlock);
}

void kvnProjectBrowserTree::placeModelAsGroup()
{
  runWithCurrentPath(kvnCmdPlaceModelAsGroup);
}

// A null manager detaches the model and leaves the tree empty, after which files() returns null
// and the menu slots do nothing.
void kvnProjectBrowserTree::showFiles(ProjectFilesManager* manager)
{
  setModel(manager);
  if (!manager)
    return;
  setRootIndex(manager->indexForPath(manager->rootPath()));
  for (int column : {1, 2, 3})
    hideColumn(column);
  for (const QString& locked : manager->lockedFiles())
  {
    const QModelIndex index = manager->indexForPath(locked);
    // Hidden rows belong to the view and not to the model, so this has to come after setModel. A
    // locked path that the model cannot find is skipped.
    if (index.isValid())
      setRowHidden(index.row(), index.parent(), true);
  }
}

// Returns null only for a null window. Without the main window service the dock is still made and
// returned, but it is not added to a dock area.
QDockWidget* kvnCreateProjectBrowserDock(QMainWindow* window)
{
  if (!window)
    return nullptr;
  QDockWidget* dock = new QDockWidget(tr("Project Browser"), window);
  // Closing only hides the dock, so its tree and model are still there when it is shown again.
  dock->setAttribute(Qt::WA_DeleteOnClose, false);
  // A fixed, untranslated name, because QMainWindow identifies docks by object name when it saves
  // and restores its state.
  dock->setObjectName(QStringLiteral("ProjectBrowser"));
  dock->setAllowedAreas(Qt::AllDockWidgetAreas);
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  dock->setWidget(new kvnProjectBrowserTree(dock));
  if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
  {
    app->addDockWidget(QLatin1String(kBrowserKey), dock, Qt::LeftDockWidgetArea, QSize(500, 250));
    app->watchDockWidget(QLatin1String(kBrowserKey), dock);
  }
  if (window->layout())
    window->layout()->activate();
  return dock;
}

void kvnRefreshProjectBrowser(QDockWidget* dock, ProjectFilesManager* files)
{
  // qobject_cast gives null for a missing widget or one of another class, so a dock without this
  // tree is left alone.
  if (auto* tree = dock ? qobject_cast<kvnProjectBrowserTree*>(dock->widget()) : nullptr)
    tree->showFiles(files);
}
