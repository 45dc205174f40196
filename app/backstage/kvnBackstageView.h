#ifndef KVN_BACKSTAGE_VIEW_H
#define KVN_BACKSTAGE_VIEW_H

// The backstage that opens from the ribbon's system button: the pages Home
// (the current project and new drawings in it), New (a project from a
// project template) and Open (recent projects and project files), then the
// file menu's commands of the customisation files. While no project is open
// it refuses to close when a project manager is there.
#include "QtnRibbonBackstagePage.h"
#include "QtnRibbonBackstageView.h"

#include "OdString.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QGridLayout;
class projectFilesExplorer;

// State shared by the backstage, its pages and the main window.
namespace kvnBackstageState {
// A project is open in this run; only ever becomes true.
extern bool projectOpen;
extern QString newProjectPath;
extern QString newDrawingPath;
extern QString projectNameText;
extern QString projectDescriptionText;
} // namespace kvnBackstageState

class kvnBackstageView : public Qtitan::RibbonBackstageView
{
  Q_OBJECT

public:
  explicit kvnBackstageView(QWidget* parent = nullptr);
  ~kvnBackstageView() override;

  Qtitan::RibbonBackstagePage* homePage = nullptr;
  Qtitan::RibbonBackstagePage* newPage = nullptr;
  Qtitan::RibbonBackstagePage* openPage = nullptr;
  // Layouts whose widgets work only while a project is open.
  QList<QLayout*> projectControlLayouts;
  QGroupBox* homeInfoBox = nullptr;
  QGroupBox* newInfoBox = nullptr;
  QWidget* projectDrawingsBrowser = nullptr;
  QWidget* documentsPlaceholder = nullptr;
  QWidget* drawingTemplatesBrowser = nullptr;
  QWidget* projectTemplatesBrowser = nullptr;
  QWidget* projectsBrowser = nullptr;
  QListWidget* recentProjectsList = nullptr;
  QWidget* projectFileControl = nullptr;
  QLineEdit* newDrawingNameEdit = nullptr;
  QPushButton* newDrawingButton = nullptr;
  QPushButton* openDrawingButton = nullptr;
  QPushButton* createProjectButton = nullptr;
  QWidget* openButtonsWidget = nullptr;
  QLabel* projectTitleLabel = nullptr;
  // The file whose overwrite the user confirmed; replaced only once the new
  // one exists.
  QString overwriteDrawingPath;
  QString overwriteProjectPath;

  // Enables the widgets of the project control layouts by projectOpen.
  void enableProjectControls();

  // An embedded file browser: flags bit 0 save mode, bit 2 browser mode
  // (also with no folders); the filter "description|patterns|...||"; the
  // folders for the sidebar ("subdirs" is skipped). Parented to the main
  // window until a layout adopts it.
  static projectFilesExplorer* createProjectFilesBrowserWidget(int flags, const OdString& caption,
                                                                const OdString& defExt, const OdString& fileName,
                                                                const OdString& filter, QWidget* extraWidget,
                                                                const QStringList& folders);

  // The projects folder: the documents folder and "/Projects".
  static QString projectsFolder();
  // The Home page's name check (the text the name edit holds).
  void checkNewDrawingName();
  // The New page's file check: a bare name in the projects folder, or a full
  // path into a writable folder; asks before overwriting.
  void checkNewProjectFile();
  // The first selected file of a browser when it exists; empty otherwise.
  static QString selectedExistingFile(QWidget* browser);

public slots:
  void createNewProject();
  void createNewDocumentInProject();
  void openProjectDocument();
  void openProject();
  void openRecentProject();
  void updateCurrentProjectControls();
  // The Open page's list of recent projects from the application's history:
  // preview, file name and project name of every archive that still exists.
  void updateRecentProjects();

public:
  // The Open page's "openproject" button and the not-implemented message.
  void runOpenProjectCommand();
  static void showNotImplemented();
  // Selects the recent project of the item in the projects browser.
  void selectRecentProject(const QModelIndex& index);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void createHomePage();
  void createNewPage();
  void createOpenPage();
  // Closes the backstage and runs the step 250 ms later.
  void closeAndThen(std::function<void()> step);
  // The project manager opens the file (in a new run of the program).
  static void openProjectFile(const QString& path, const QString& name, const QString& description,
                              bool fromTemplate);
  // Puts the replacement where the widget stands in the page's layout; the old widget goes.
  static void replaceInLayout(QWidget* page, QWidget* old, QWidget* replacement);

  QPointer<QStyle> m_style;
};

// The project information form of the "Info" boxes: for a new project its
// texts go into projectNameText and projectDescriptionText; for the current
// project it shows its picture and writes edits into its information.
QGridLayout* createProjectInfoLayout(bool newProject);
// Enables every widget of the layout, and of nested layouts when recursive.
void setLayoutEnabled(QLayout* layout, bool enabled, bool recursive);

// The customisation model's items of the file menu: flagged so that a reload
// takes them away again (detached, not deleted).
void addExtraAction(QWidget* widget, QAction* action);
QAction* addExtraSeparator(Qtitan::RibbonBackstageView* view);
void removeExtraActions(QWidget* widget);
// The same under the customisation build's names.
inline void addBackstageExtra(Qtitan::RibbonBackstageView* view, QAction* action) { addExtraAction(view, action); }
inline QAction* addBackstageSeparator(Qtitan::RibbonBackstageView* view) { return addExtraSeparator(view); }
inline void clearBackstageExtras(Qtitan::RibbonBackstageView* view) { removeExtraActions(view); }
// A command of the bar; with closeOnExecute the backstage closes first and the
// command follows 250 ms later, while the view still exists.
QAction* addCommandAction(Qtitan::RibbonBackstageView* view, const QIcon& icon, const QString& text,
                          const QString& command, bool closeOnExecute);

// The recent projects of a history into the list, in history order: those
// whose file still exists, each with its framed preview, its file name and
// project name, and its path as user-role-plus-one data and tool tip.
void fillRecentProjects(QListWidget* list, const QStringList& history);

#endif
