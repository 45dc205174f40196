#ifndef PROJECT_FILES_EXPLORER_H
#define PROJECT_FILES_EXPLORER_H

// The file browser the backstage pages embed: a non-native file dialog that
// never closes, reports an accepted file through fileDoubleClicked, keeps the
// user inside the folders of its sidebar, and offers folder actions and file
// information under the sidebar.
#include <QFileDialog>
#include <QList>
#include <QUrl>

#include <functional>

class QAbstractItemView;
class QAction;
class QDir;
class QLabel;
class QListView;
class QStandardItem;
class QTimer;

class projectFilesExplorer : public QFileDialog
{
  Q_OBJECT

public:
  explicit projectFilesExplorer(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~projectFilesExplorer() override;

  QListView* sidebarView = nullptr;
  QListView* fileListView = nullptr;
  QLabel* fileInfoLabel = nullptr;
  QAction* createFolderAction = nullptr;
  QAction* renameFolderAction = nullptr;
  QAction* removeFolderAction = nullptr;
  QTimer* folderActionsTimer = nullptr;

  QListView* sidebar();
  QListView* fileList();
  // The folder the folder actions work on: "lastValidFolder" as a local path.
  QString currentFolder() const;
  // The folders the browser was given for its sidebar (its sub-folders and
  // the folders entered below them are added to the sidebar, not here).
  QStringList rootFolders() const;
  void setRootFolders(const QStringList& folders);
  // The file information under the sidebar for the current file.
  void updateFileInformation();
  // Enables the folder actions for the current folder and stops the timer
  // once a folder and a project manager are known.
  void updateFolderActions();
  // Which folder actions the rules allow in the folder: create, rename/remove.
  bool folderMayGetSubfolders(const QString& folder) const;
  bool folderMayChange(const QString& folder) const;

  // Asks for a text (title, label, initial text; false when cancelled); a
  // test installs its own answer.
  typedef std::function<bool(const QString& title, const QString& label, QString& text)> TextQuestion;
  static void setTextQuestion(TextQuestion question);
  static bool askText(const QString& title, const QString& label, QString& text);
  // Shows the files in the file manager (their file URLs); false when it
  // cannot. The D-Bus file manager call unless a test installs its own.
  typedef std::function<bool(const QStringList& uris)> FileManagerCall;
  static void setFileManagerCall(FileManagerCall call);

signals:
  void fileDoubleClicked(QString file);

public slots:
  void done(int result) override;
  void accept() override;
  void reject() override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

// The folder actions and context-menu operations of a browser.
void createFolder(projectFilesExplorer* browser);
void renameFolder(projectFilesExplorer* browser);
void removeFolder(projectFilesExplorer* browser);
void removeSelectedFile(QAbstractItemView* fileList);
void openContainingFolder(QAbstractItemView* fileList);
// On entering a folder: a sidebar folder or one below a sidebar folder
// becomes "lastValidFolder" (and a sidebar entry with its sub-folders); any
// other sends the browser back to "lastValidFolder".
void keepInsideSidebarFolders(projectFilesExplorer* browser, bool confine, const QString& path);
// A sidebar entry inside the project area reads "Project <name>".
void markProjectSidebarItem(QStandardItem* item);
// The URLs of the folder's sub-folders in name order (ignoring case), depth
// first when recursive; the depth is bounded.
void appendSubfolderUrls(QList<QUrl>& urls, const QDir& folder, bool recursive, int depth = 0);

#endif
