#ifndef KVN_PROJECT_MANAGER_MODULE_H
#define KVN_PROJECT_MANAGER_MODULE_H

// The module object of kvnProjects ("kvnProjects.tx") and the project service
// "kvn.IProjMan" in one: construction registers the service and makes the
// first current project, an empty one in a fresh working folder. Names from
// outside (sub-folders, file names, destinations) never lead out of the
// working folder.
#include "IkvnProjectManager.h"
#include "ProjectFilesManager.h"
#include "ProjectInfo.h"
#include "kvnDwgRemappingService.h"
#include "kvnProjectCommands.h"

#include "OdEdCommandStack.h"
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

#include <QDockWidget>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>


class kvnProjectManagerModule : public QObject, public IkvnProjectManager, public OdRxModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnProjectManager)

public:
  kvnProjectManagerModule();
  ~kvnProjectManagerModule() override;

  using IkvnProjectManager::addFileToProject;
  using IkvnProjectManager::projectFileForKind;
  using IkvnProjectManager::projectPathForKind;

  static const char* registration();

  // Starts the program for a project switch, one argument for each switch;
  // false when it could not be started. Tests put their own starter here.
  typedef std::function<bool(const QString& program, const QStringList& arguments)> ProcessStarter;
  static ProcessStarter& processStarter();
  // Ends the program after a started switch (the event loop's exit with 0).
  static std::function<void()>& programEnd();

  void initApp() override;
  void uninitApp() override;

  // Unpacks a project archive into a fresh working folder and makes it the
  // current project. A damaged archive, or one holding an entry that is
  // absolute, has a ".." or backslash form, a drive letter, a link or a
  // device, is refused whole: the folder is removed and the current project stays.
  bool openProjectArchive(const QString& archive, QString* error = nullptr);
  // The project's main drawing: Models/model.dwg, else the first drawing the
  // Models folder lists; empty when there is none.
  QString mainDrawingPath();
  QString projectFile() const;
  // The working folder, absolute; empty without a project.
  QString workingFolder() const;
  ProjectInfo* currentProject() const { return m_project.get(); }
  // The "kvn.IDwgRemapping" object the module registers.
  QObject* remappingService() { return &m_remapping; }

  QVariant projectInfoValue(const QString& key) override;
  void setProjectInfoValue(const QString& key, const QVariant& value) override;
  QJsonObject projectInfoJson() override;
  void addFileToProject(const OdString& source, const OdString& destination) override;
  void newProject(bool relaunch) override;
  // Relaunch: a new program with the project's switches, and this one ends
  // once it started. In place: the archive is unpacked first; a file that is
  // refused leaves the current project, its documents and its folder as they
  // were, with a message. A file that does not exist gives an empty project.
  void openProject(const OdString& projectFile, const OdString& name, const OdString& description,
                   bool resetTemplate, bool deleteAfterOpen, bool relaunch) override;
  void saveProjectAs(const OdString& projectFile) override;
  // saveProjectAs with its answer: false, with a message, when the project
  // file was not written (the old one stays, and so does the current path). A
  // name without a folder (or relative) lies in the user's projects folder;
  // ".kvnPrj" is added when missing.
  Q_INVOKABLE bool saveProjectTo(const QString& projectFile);
  // The application's documents folder + "/Projects".
  static QString userProjectsFolder();
  bool saveProject() override;
  void removeFileFromProject(const OdString& path) override;
  // Hands the template and the drawing to the remapping service when the
  // project has "Templates/default.dwt"; a path outside the working folder is refused.
  void applyTemplateToDrawing(const QString& path) override;
  // Every drawing of "Models" whose symbol tables differ from the template's
  // goes through applyTemplateToDrawing.
  void applyTemplateToAllDrawings() override;
  // A file name of "Models" or a path relative to the working folder; false
  // also when either drawing cannot be read (with a warning).
  bool drawingMatchesTemplate(const QString& path) override;
  QString projectPathForKind(int kind, const QString& subFolder, bool absolute) override;
  QString drawingPathForKind(int kind, OdDbDatabase* pDb, bool absolute) override;
  QString projectFileForKind(const OdString& fileName, int kind, OdDbDatabase* pDb) override;
  QStringList listProjectFiles(const QString& folder, const QString& pattern, bool recursive) override;
  bool isProjectPath(const QString& path) override;
  bool isProjectReady() override;
  QString contentLibraryPathForKind(int kind) override;
  QString selectFile(const QString& proposedFile, const QString& folder, const QString& filter,
                     const QStringList& places, const QMetaObject* proxyModel, bool save) override;
  QString currentProjectFile() override;
  QString projectPreview(bool regenerate) override;
  void setCurrentProjectFile(const QString& path) override;
  QString savePreviewImage(const QImage& image) override;
  QString makePreviewFrom(const QString& file) override;
  QDockWidget* browserDock() override;
  QDockWidget* settingsDock() override { return m_settingsDock; }
  QDockWidget* revisionDock() override { return m_revisionDock; }
  // The path of a fresh drawing in the Models folder: "DrawingN.dwg" with the
  // first n whose name neither the folder nor an open drawing holds.
  QString newDrawingFileName();
  // The "Project Browser" dock, made once over the main window (none without one).
  void createProjectBrowser();
  // Points the browser at the current project's files.
  void refreshProjectBrowser();
  bool openWorkingFolder(const QString& folder, QString* error = nullptr) override;
  // The working folders earlier runs kept because they could not be packed back.
  QList<ProjectFilesManager::KeptWork> keptWork() const;
  // A kept folder as the current project: packed into its project file when
  // the project closes (kept again when that fails). False, with the reason.
  bool openKeptWork(const QString& folder, QString* error = nullptr);
  bool offerKeptWork() override;
  bool keepWorkingFolder(const QString& reason) override;
  QString importSourceOf(const QString& file) override;
  void recordImportSource(const QString& file, const QString& source) override;

public slots:
  void refresh(const QString& topic, const QString& data);

private:
  // Makes the project current; the one before goes, with a working folder it made.
  void takeProject(std::unique_ptr<ProjectInfo> project);
  // The open drawings closed, the project made current and the browser
  // refreshed, then its drawings shown (see openMainDrawing).
  void openAsCurrent(std::unique_ptr<ProjectInfo> project);
  // The current project's end: its folder packed back and removed, or kept
  // and the user told where the work is.
  void finishProject();
  // An empty project in a fresh working folder; null, with the reason, when none can be made.
  static std::unique_ptr<ProjectInfo> emptyProject(QString* error);
  // Unpacks the archive into a fresh working folder: the project, not yet current.
  std::unique_ptr<ProjectInfo> unpackProject(const QString& archive, QString* error);
  void relaunchWith(const QString& projectFile, const QString& name, const QString& description,
                    bool resetTemplate, bool deleteAfterOpen);
  // The drawings of a project just made current: the main one opened through
  // the console, else a fresh one in the Models folder (only with the view system).
  void openMainDrawing();
  void startFreshDrawing();
  void closeAllDocuments();
  void queueBrowserRefresh();
  void tell(const QString& title, const QString& text);
  // The commands in member order.
  std::vector<OdEdCommand*> commands();

  OdStaticRxObject<_openproject_cmd> m_openproject;
  OdStaticRxObject<_savetoproject_cmd> m_savetoproject;
  OdStaticRxObject<_saveproject_cmd> m_saveproject;
  OdStaticRxObject<_saveprojectas_cmd> m_saveprojectas;
  OdStaticRxObject<_removefromproject_cmd> m_removefromproject;
  OdStaticRxObject<_projectbrowser_cmd> m_projectbrowser;
  OdStaticRxObject<_projectsettings_cmd> m_projectsettings;
  OdStaticRxObject<_projectrevision_cmd> m_projectrevision;
  OdStaticRxObject<_reset_db_guid_cmd> m_reset_db_guid;
  OdStaticRxObject<_purgeproject_cmd> m_purgeproject;
  OdEdCommandStackPtr m_commandStack;
  std::vector<OdRxModule*> m_prerequisites;
  std::unique_ptr<ProjectInfo> m_project;
  // "kvn.IDwgRemapping": the remapping dialog of this module.
  kvnDwgRemappingService m_remapping;
  // The settings and revision docks are never made; the browser's belongs to the main window.
  QPointer<QDockWidget> m_settingsDock;
  QPointer<QDockWidget> m_browserDock;
  QPointer<QDockWidget> m_revisionDock;
  // The content library root, read once per load.
  QString m_libraryRoot;
  bool m_libraryRead = false;
  // While newProject opens the default project template.
  bool m_openingDefaultTemplate = false;
  bool m_constructed = false;
};

#endif
