#ifndef KVN_PROJECT_MANAGER_MODULE_H
#define KVN_PROJECT_MANAGER_MODULE_H

// The module object of kvnProjects ("kvnProjects.tx") and the project service
// "kvn.IProjMan" in one: construction registers the service and makes the
// first current project, an empty one in a fresh working folder. Names from
// outside (sub-folders, file names, destinations) never lead out of the
// working folder.
#include "IkvnProjectManager.h"
#include "ProjectInfo.h"
#include "kvnDwgRemappingService.h"
#include "kvnProjectCommands.h"

#include "OdEdCommandStack.h"
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

#include <QObject>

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
  void openProject(const OdString& projectFile, const OdString& name, const OdString& description,
                   bool resetTemplate, bool deleteAfterOpen, bool relaunch) override;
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
  QString currentProjectFile() override;
  void setCurrentProjectFile(const QString& path) override;
  bool openWorkingFolder(const QString& folder, QString* error = nullptr) override;

public slots:
  void refresh(const QString& topic, const QString& data);

private:
  // Makes the project current; the one before goes, with a working folder it made.
  void takeProject(std::unique_ptr<ProjectInfo> project);
  // Opens the main drawing through the console, or a new one.
  void openMainDrawing();
  // The commands in member order.
  std::vector<OdEdCommand*> commands();

  OdStaticRxObject<_savetoproject_cmd> m_savetoproject;
  OdStaticRxObject<_removefromproject_cmd> m_removefromproject;
  OdStaticRxObject<_reset_db_guid_cmd> m_reset_db_guid;
  OdStaticRxObject<_purgeproject_cmd> m_purgeproject;
  OdEdCommandStackPtr m_commandStack;
  std::vector<OdRxModule*> m_prerequisites;
  std::unique_ptr<ProjectInfo> m_project;
  // "kvn.IDwgRemapping": the remapping dialog of this module.
  kvnDwgRemappingService m_remapping;
  // The content library root, read once per load.
  QString m_libraryRoot;
  bool m_libraryRead = false;
  bool m_constructed = false;
};

#endif
