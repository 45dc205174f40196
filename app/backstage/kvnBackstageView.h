#ifndef KVN_BACKSTAGE_VIEW_H
#define KVN_BACKSTAGE_VIEW_H

// The backstage that opens from the ribbon's system button: the pages Home,
// New and Open, then the file menu's commands of the customisation files.
// While no project is open it refuses to close when a project manager is
// there. The pages' contents come with their own parts; until then the page
// widgets below stay null and the slots do nothing.
#include "QtnRibbonBackstagePage.h"
#include "QtnRibbonBackstageView.h"

#include <QList>
#include <QPointer>
#include <QString>

class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;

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

  // Enables the widgets of the project control layouts by projectOpen.
  void enableProjectControls();

public slots:
  void createNewProject() {}
  void createNewDocumentInProject() {}
  void openProjectDocument() {}
  void openProject() {}
  void openRecentProject() {}
  void updateCurrentProjectControls() {}
  // The Open page's list of recent projects from the application's history:
  // preview, file name and project name of every archive that still exists.
  void updateRecentProjects();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  QPointer<QStyle> m_style;
};

// The customisation model's items of the file menu: flagged so that a reload
// takes them away again (detached, not deleted).
void addExtraAction(QWidget* widget, QAction* action);
QAction* addExtraSeparator(Qtitan::RibbonBackstageView* view);
void removeExtraActions(QWidget* widget);
// A command of the bar; with closeOnExecute the backstage closes first and the
// command follows 250 ms later, while the view still exists.
QAction* addCommandAction(Qtitan::RibbonBackstageView* view, const QIcon& icon, const QString& text,
                          const QString& command, bool closeOnExecute);

// The recent projects of a history into the list, in history order: those
// whose file still exists, each with its framed preview, its file name and
// project name, and its path as user-role-plus-one data and tool tip.
void fillRecentProjects(QListWidget* list, const QStringList& history);

#endif
