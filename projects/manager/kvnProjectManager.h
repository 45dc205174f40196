#ifndef KVN_PROJECT_MANAGER_H
#define KVN_PROJECT_MANAGER_H

// The "kvn.IProjMan" service of kvnProjects: the current project is a working
// folder with one sub-folder per content kind and its information record
// "ProjectInfo.json". Names from outside (sub-folders, file names, target
// folders) never lead out of the working folder.
#include "IkvnProjectManager.h"

#include <QJsonObject>
#include <QObject>

class kvnProjectManager : public QObject, public IkvnProjectManager
{
  Q_OBJECT
  Q_INTERFACES(IkvnProjectManager)

public:
  explicit kvnProjectManager(QObject* parent = nullptr);

  static const char* registration();
  static QString infoFileName() { return QStringLiteral("ProjectInfo.json"); }
  // A single path segment: not empty, ".", "..", absolute or with a separator.
  static bool isPlainSegment(const QString& name);
  // The setting that names the shared content folder (kind 12).
  static QString sharedContentSetting() { return QStringLiteral("project_manager/vars/sharedContentFolder"); }

  // Unpacks a project archive into a fresh folder and makes it the current
  // project. A damaged archive, or one holding an entry that is absolute, has
  // a ".." or backslash form, a drive letter, a link or a device, is refused
  // whole: the folder is removed and the current project stays.
  bool openProjectArchive(const QString& archive, QString* error = nullptr);
  // The project's main drawing: Models/model.dwg, else the first drawing the
  // Models folder lists; empty when there is none.
  QString mainDrawingPath();
  const QString& projectFile() const { return m_projectFile; }

  void openProject(const OdString& projectFile, const OdString& name, const OdString& description,
                   bool resetTemplate, bool deleteAfterOpen, bool relaunch) override;
  bool openWorkingFolder(const QString& folder, QString* error = nullptr) override;

  QString projectPathForKind(int kind, const QString& name, bool absolute) override;
  QString projectPathForDrawing(int kind, OdDbDatabase* pDb, bool absolute) override;
  QString projectFilePathForDrawing(const QString& fileName, int kind, OdDbDatabase* pDb) override;
  QStringList findProjectFiles(const QString& folder, const QString& fileName, bool recursive) override;
  bool isInProject(const QString& path) override;
  bool isProjectOpen() override { return !m_root.isEmpty(); }
  QVariant projectInfoValue(const QString& key) override;
  void setProjectInfoValue(const QString& key, const QVariant& value) override;
  QJsonObject projectInfoJson() override { return m_info; }
  // Copies the file into the folder; a drawing ("dwg" in any case) copied
  // there is then brought into line with the project template.
  void addFileToProject(const QString& source, const QString& folder) override;
  // Hands the template and the drawing to the remapping service when the
  // project has "Templates/default.dwt"; a path outside the working folder
  // is refused.
  void applyTemplateToDrawing(const QString& path) override;

  // The working folder, absolute; empty without a project.
  const QString& workingFolder() const { return m_root; }

public slots:
  void refresh(const QString& topic, const QString& data);

private:
  // The absolute folder inside the working folder that an absolute or a
  // working-folder-relative path names; empty when it leads outside.
  QString insideWorkingFolder(const QString& path) const;
  void echoToBimModule(const QString& key, const QVariant& value);
  // Opens the main drawing through the console, or a new one.
  void openMainDrawing();

  QString m_root;
  QJsonObject m_info;
  QString m_extractedRoot;
  QString m_projectFile;
};

#endif
