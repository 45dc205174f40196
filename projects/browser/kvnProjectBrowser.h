#ifndef KVN_PROJECT_BROWSER_H
#define KVN_PROJECT_BROWSER_H

// The "Project Browser": a dock of the main window with a tree of the
// current project's working folder (the files manager is its model), the
// double click that opens a file and the context menu of file and object
// operations. Every command text carries its path or name as one word the
// console reads back whole.
#include <QTreeView>

#include <functional>

class ProjectFilesManager;
class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;

class kvnProjectBrowserTree : public QTreeView
{
  Q_OBJECT

public:
  explicit kvnProjectBrowserTree(QWidget* parent);

  // The menu kept in the property "ContextMenu".
  QMenu* contextMenu() const;
  // Enables the menu items by the tree's current item.
  void updateMenuActions();
  // Shows the project's files: the name column only, the locked files' rows hidden.
  void showFiles(ProjectFilesManager* files);
  ProjectFilesManager* files() const;

  // The first action whose object name or text is the text, or null.
  static QAction* findMenuAction(const QList<QAction*>& actions, const QString& text);

  // The text question of "Insert xBlock Copy" (a modal QInputDialog unless a
  // test puts its own here): title, label and proposed text; empty when cancelled.
  typedef std::function<QString(QWidget* parent, const QString& title, const QString& label, const QString& text)>
    TextQuestion;
  static TextQuestion& textQuestion();

public slots:
  void showBrowserContextMenu(const QPoint& position);
  void openItem(const QModelIndex& index);

  void newDrawing();
  void openFile();
  void renameFile();
  void deleteFile();
  void importFile();
  void insertXBlock();
  void insertXBlockCopy();
  void exportXBlock();
  void modifyXBlock();
  void placeModel();
  void importToBlock();
  void placeModelAsGroup();

private:
  QString currentPath() const;
  // Runs the text as typed; nothing without the console.
  void runCommand(const QString& text, bool now);
  // "insertxblockprj" with the folder name; a name the console cannot carry is refused.
  void insertXBlockNamed(const QString& name);
  void runWithCurrentPath(const char* command);
  void tell(const QString& text);
};

// The dock over the main window with its tree, placed and watched under
// "project_manager/browser".
QDockWidget* kvnCreateProjectBrowserDock(QMainWindow* window);
// The tree of the dock shows the files; nothing for a dock without one.
void kvnRefreshProjectBrowser(QDockWidget* dock, ProjectFilesManager* files);

#endif
