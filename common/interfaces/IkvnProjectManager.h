#ifndef IKVN_PROJECT_MANAGER_H
#define IKVN_PROJECT_MANAGER_H

// The project manager service ("kvn.IProjMan"), offered by the kvnProjects
// module. It is absent when that module is not loaded: every caller tests
// for it (getProjectManager() answers null then).
#include "IkvnApplication.h"

#include "OdString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

class OdDbDatabase;
class IkvnProjectManager;

// The bodies of renewDrawingGuids and orphanResourceFolders (kvnInterfaces).
void kvnRenewDrawingGuids(IkvnProjectManager& projects);
QStringList kvnOrphanResourceFolders(IkvnProjectManager& projects);

#define KVN_IPROJECTMANAGER_IID "kvn.IProjMan"

class IkvnProjectManager
{
public:
  virtual ~IkvnProjectManager() = default;

  static constexpr const char* serviceId() { return KVN_IPROJECTMANAGER_IID; }

  // Opens a project file. relaunch false: in the running program; a non-empty
  // name and description are stored in the project information ("Name",
  // "Description"), the drawing template is reset when asked, and the file is
  // removed after opening when deleteAfterOpen is set and it exists.
  // relaunch true: starts a new main program with the project switches and
  // ends this one (the state is saved first). The start-up passes false.
  virtual void openProject(const OdString& projectFile, const OdString& name,
                           const OdString& description, bool resetTemplate, bool deleteAfterOpen,
                           bool relaunch) = 0;

  // The project folder of a kind: 0 the root, 1 "/Models", 2 "/Objects",
  // 3 "/Images", 4 "/Textures", 5 "/IES", 6 "/Environments", 7 "/Materials",
  // 8 "/MDL", 9 "/IFC", 10 "/Templates", 11 "/RenderScenes"; kinds 3 to 8
  // and 11 followed by "/" and the name when given. Relative to the root
  // unless absolute; created with its parents when missing.
  virtual QString projectPathForKind(int kind, const QString& name, bool absolute) = 0;
  // projectPathForKind with the drawing's identity as the name (the console's
  // current drawing when null); 12, 13, 14: the content library, the user's
  // projects and project templates folders. Empty without a project.
  virtual QString projectPathForDrawing(int kind, OdDbDatabase* pDb, bool absolute) = 0;
  // The content library folder of a kind (0 its root), absolute; empty without a project.
  virtual QString contentLibraryPathForKind(int kind)
  {
    return kind == 0 ? projectPathForDrawing(12, nullptr, true) : QString();
  }
  QString libraryPathForKind(int kind) { return contentLibraryPathForKind(kind); }
  // The absolute projectPathForDrawing, "/" and the file name.
  virtual QString projectFilePathForDrawing(const QString& fileName, int kind, OdDbDatabase* pDb) = 0;
  // The files of that name in the folder, and below it when recursive; a
  // folder reached again through a link is not walked twice (a cycle ends).
  virtual QStringList findProjectFiles(const QString& folder, const QString& fileName, bool recursive) = 0;
  // A path without folder part, or one inside the folder above the project root.
  virtual bool isInProject(const QString& path) = 0;
  // A project is loaded and its file manager exists.
  virtual bool isProjectOpen() = 0;
  // The project information under a key; null when absent.
  virtual QVariant projectInfoValue(const QString& key) = 0;
  virtual void setProjectInfoValue(const QString& key, const QVariant& value) = 0;
  // The whole project information; empty without a project.
  virtual QJsonObject projectInfoJson() { return QJsonObject(); }
  // Makes the folder the current project's working folder: its kind folders
  // are laid out and its "ProjectInfo.json" read (written with the defaults
  // when missing). A broken record is refused with a message and the current
  // project stays as it was.
  virtual bool openWorkingFolder(const QString& folder, QString* error = nullptr)
  {
    (void)folder;
    if (error)
      *error = QStringLiteral("no project manager");
    return false;
  }

  // Copies a file into a project folder, made when missing, with mode 0644
  // (never executable); an existing copy is kept. Callers find the copy at
  // projectPathFor. A project module also registers copied drawings.
  virtual void addFileToProject(const QString& source, const QString& folder)
  {
    if (folder.isEmpty() || !QFileInfo(source).isFile())
      return;
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
    if (QFileInfo::exists(target) || !QFile::copy(source, target))
      return;
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
  }

  // Brings a drawing of the project (a path relative to the working folder)
  // into line with the project template "Templates/default.dwt".
  virtual void applyTemplateToDrawing(const QString& path) { (void)path; }

  // Gives every drawing under "Models" a new identity through the application,
  // re-points the references between those drawings to the new identities,
  // saves each and removes the resource folders no drawing owns any more.
  // Errors of reading or saving reach the caller; drawings handled before keep
  // their new identities.
  virtual void renewDrawingGuids() { kvnRenewDrawingGuids(*this); }
  // The per-identity resource folders (absolute) named by an identity that no
  // drawing of the project has. Empty when a drawing cannot be read, so that
  // nothing of a drawing whose identity is unknown is taken for an orphan.
  virtual QStringList orphanResourceFolders() { return kvnOrphanResourceFolders(*this); }

  // ---- The same operations under the names other modules use.
  QString projectPathFor(const QString& fileName, int kind, OdDbDatabase* pDb)
  {
    return projectFilePathForDrawing(fileName, kind, pDb);
  }
  QString projectFileForKind(const QString& fileName, int kind, OdDbDatabase* pDb)
  {
    return projectFilePathForDrawing(fileName, kind, pDb);
  }
  QString drawingPathForKind(int kind, OdDbDatabase* pDb, bool absolute)
  {
    return projectPathForDrawing(kind, pDb, absolute);
  }
  bool isProjectPath(const QString& path) { return isInProject(path); }
  QString projectPathForKind(int kind, OdDbDatabase* pDb, bool absolute)
  {
    return projectPathForDrawing(kind, pDb, absolute);
  }
  QString projectPathForIdentity(int kind, const QString& identity, bool absolute)
  {
    return projectPathForKind(kind, identity, absolute);
  }
  QStringList listProjectFiles(const QString& folder, const QString& pattern, bool recursive)
  {
    return findProjectFiles(folder, pattern, recursive);
  }
  QStringList findFilesByName(const QString& folder, const QString& fileName, bool recursive)
  {
    return findProjectFiles(folder, fileName, recursive);
  }
  QStringList findFiles(const QString& folder, const QString& pattern, bool recursive)
  {
    return listProjectFiles(folder, pattern, recursive);
  }
  // A path inside the content library.
  bool isContentLibraryPath(const QString& path)
  {
    const QString library = contentLibraryPathForKind(0);
    if (library.isEmpty() || path.isEmpty())
      return false;
    const QString relative = QDir(library).relativeFilePath(QDir::cleanPath(path));
    return !relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative);
  }
  bool isInContentLibrary(const QString& path) { return isContentLibraryPath(path); }
  // The project's xBlocks folder, whether it exists or not; empty without a project.
  QString xBlocksFolder(bool absolute)
  {
    const QString root = drawingPathForKind(0, nullptr, absolute);
    return root.isEmpty() && absolute ? QString() : root + QStringLiteral("/Objects/xBlocks");
  }
};

Q_DECLARE_INTERFACE(IkvnProjectManager, KVN_IPROJECTMANAGER_IID)

// The project manager of the running application, or null.
inline IkvnProjectManager* getProjectManager() { return kvnFindService<IkvnProjectManager>(); }

#endif
