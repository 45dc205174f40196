#ifndef IKVN_PROJECT_MANAGER_H
#define IKVN_PROJECT_MANAGER_H

// The project manager service ("kvn.IProjMan"), offered by the kvnProjects
// module. It is absent when that module is not loaded: every caller tests
// for it (getProjectManager() answers null then).
//
// The operations stand in their fixed slot order. Each answers neutrally
// without a project (empty path, false, empty list, null dock), so a test
// double overrides only what it uses. The other names callers use are inline
// wrappers after them, told apart by their arguments:
//   drawingPathForKind:        projectPathForKind(kind, database, absolute),
//                              projectPathForDrawing, projectPathForDatabase
//   projectFileForKind:        projectFilePathForDrawing, projectPathFor, projectFilePath
//   listProjectFiles:          findProjectFiles, findFiles, findFilesByName
//   isProjectPath:             isInProject, isInsideProject, isProjectAreaPath
//   isProjectReady:            isProjectOpen
//   contentLibraryPathForKind: libraryPathForKind, contentFolder, contentPathForKind
//   isContentLibraryPath:      isInContentLibrary, isLibraryPath
//   xBlocksFolder:             xBlocksPath
//   projectPreview:            projectPreviewPath
//   selectFile:                selectProjectFile
//   addFileToProject:          addFileToProject(QString source, QString folder)
#include "kvnServices.h"

#include "OdString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

class OdDbDatabase;
class IkvnProjectManager;
class QDockWidget;
struct QMetaObject;

// The bodies of renewDrawingGuids and orphanResourceFolders (kvnInterfaces).
void kvnRenewDrawingGuids(IkvnProjectManager& projects);
QStringList kvnOrphanResourceFolders(IkvnProjectManager& projects);
// The bodies of resetDrawingGuid and deleteDrawing: a drawing file of the
// working folder (a path relative to it, or absolute inside it); others are
// left alone.
void kvnResetDrawingGuid(IkvnProjectManager& projects, const QString& path);
void kvnDeleteDrawing(IkvnProjectManager& projects, const QString& path);
// Whether the path is the folder or lies below it, by whole path components
// (both made absolute and clean; file names compared case-sensitively).
bool kvnPathIsBelow(const QString& folder, const QString& path);

#define KVN_IPROJECTMANAGER_IID "kvn.IProjMan"

class IkvnProjectManager
{
public:
  virtual ~IkvnProjectManager() = default;

  static constexpr const char* serviceId() { return KVN_IPROJECTMANAGER_IID; }

  // Replaces the current project with a new one from the default project template.
  virtual void newProject(bool relaunch) { (void)relaunch; }
  // The project information under a top-level key; invalid when absent.
  virtual QVariant projectInfoValue(const QString& key)
  {
    (void)key;
    return QVariant();
  }
  virtual void setProjectInfoValue(const QString& key, const QVariant& value)
  {
    (void)key;
    (void)value;
  }
  // The whole project information; empty without a project.
  virtual QJsonObject projectInfoJson() { return QJsonObject(); }
  // Copies a file into the working folder: the destination is relative to it
  // (an absolute path inside it is taken too); one ending in "/" or naming a
  // folder takes the source's file name. A drawing is then brought into line
  // with the project template. A destination outside the working folder is refused.
  virtual void addFileToProject(const OdString& source, const OdString& destination)
  {
    (void)source;
    (void)destination;
  }
  // Opens a project file. relaunch false: in the running program; a non-empty
  // name and description are stored in the project information ("Name",
  // "Description"), the drawing identities are renewed when asked, and the file
  // is removed after opening when deleteAfterOpen is set and it exists. What
  // changes in the working folder after opening is packed back into the file
  // when the project closes; when that cannot be done the folder is kept, the
  // user told where, and offerKeptWork offers it at the next start.
  // relaunch true: starts a new main program with the project switches and
  // ends this one (the state is saved first). The start-up passes false.
  virtual void openProject(const OdString& projectFile, const OdString& name, const OdString& description,
                           bool resetTemplate, bool deleteAfterOpen, bool relaunch)
  {
    (void)projectFile; (void)name; (void)description; (void)resetTemplate; (void)deleteAfterOpen; (void)relaunch;
  }
  // Saves the drawings, writes the information and packs the working folder into the file.
  virtual void saveProjectAs(const OdString& projectFile) { (void)projectFile; }
  // Deletes a file of the working folder (relative to it) and its import record.
  virtual void removeFileFromProject(const OdString& path) { (void)path; }
  // Brings a drawing of the project (a path relative to the working folder)
  // into line with the project template "Templates/default.dwt".
  virtual void applyTemplateToDrawing(const QString& path) { (void)path; }
  virtual void applyTemplateToAllDrawings() {}
  virtual bool drawingMatchesTemplate(const QString& path)
  {
    (void)path;
    return false;
  }
  // Asks whether to save the current project and does so; false when cancelled.
  virtual bool saveProject() { return false; }
  // Gives every drawing under "Models" a new identity through the application,
  // re-points the references between those drawings to the new identities,
  // saves each and removes the resource folders no drawing owns any more.
  // Errors of reading or saving reach the caller; drawings handled before keep
  // their new identities.
  virtual void renewDrawingGuids() { kvnRenewDrawingGuids(*this); }
  // The project folder of a kind: 0 the root, 1 "/Models", 2 "/Objects",
  // 3 "/Images", 4 "/Textures", 5 "/IES", 6 "/Environments", 7 "/Materials",
  // 8 "/MDL", 9 "/IFC", 10 "/Templates", 11 "/RenderScenes"; kinds 3 to 8
  // and 11 followed by "/" and the sub-folder when given. Relative to the
  // root (beginning with "/") unless absolute; made when missing. 12, 13, 14:
  // the shared content folder, the user's projects and project templates
  // folders, absolute in both forms.
  virtual QString projectPathForKind(int kind, const QString& subFolder, bool absolute)
  {
    (void)kind; (void)subFolder; (void)absolute;
    return QString();
  }
  // projectPathForKind with the drawing's identity as the sub-folder (the
  // console's current drawing when null). Empty without a project.
  virtual QString drawingPathForKind(int kind, OdDbDatabase* pDb, bool absolute)
  {
    (void)kind; (void)pDb; (void)absolute;
    return QString();
  }
  // The absolute drawingPathForKind, "/" and the file name.
  virtual QString projectFileForKind(const OdString& fileName, int kind, OdDbDatabase* pDb)
  {
    (void)fileName; (void)kind; (void)pDb;
    return QString();
  }
  // The files matching the pattern in the folder, and below it when
  // recursive. Links are not followed, so nothing is walked twice and the
  // content library behind a project's links is not walked at all.
  virtual QStringList listProjectFiles(const QString& folder, const QString& pattern, bool recursive)
  {
    (void)folder; (void)pattern; (void)recursive;
    return QStringList();
  }
  // The project's xBlocks folder, whether it exists or not; empty without a project.
  virtual QString xBlocksFolder(bool absolute)
  {
    QString root = drawingPathForKind(0, nullptr, absolute);
    if (root.isEmpty())
      return QString();
    if (root.endsWith(QLatin1Char('/')))
      root.chop(1);
    return root + QStringLiteral("/Objects/xBlocks");
  }
  // A bare file name, or a path inside the folder that holds the
  // application's working folders.
  virtual bool isProjectPath(const QString& path)
  {
    (void)path;
    return false;
  }
  // A path inside the content library; a bare file name is outside.
  virtual bool isContentLibraryPath(const QString& path)
  {
    if (path.isEmpty() || QFileInfo(path).fileName() == path)
      return false;
    const QString library = contentLibraryPathForKind(0);
    return !library.isEmpty() && kvnPathIsBelow(library, path);
  }
  virtual QDockWidget* browserDock() { return nullptr; }
  virtual QDockWidget* settingsDock() { return nullptr; }
  virtual QDockWidget* revisionDock() { return nullptr; }
  // The service is constructed and a current project with its working folder exists.
  virtual bool isProjectReady() { return false; }
  // Gives a drawing file of the project a new identity and saves it; a
  // drawing whose resources cannot move keeps its identity.
  virtual void resetDrawingGuid(const QString& path) { kvnResetDrawingGuid(*this, path); }
  // Deletes the resource folders of a drawing file of the project (Textures,
  // IES, Materials, MDL, Images; Environments stays), then the file.
  virtual void deleteDrawing(const QString& path) { kvnDeleteDrawing(*this, path); }
  // The content library folder of a kind (0 its root), absolute.
  virtual QString contentLibraryPathForKind(int kind)
  {
    (void)kind;
    return QString();
  }
  // The project file dialog; empty when cancelled.
  virtual QString selectFile(const QString& proposedFile, const QString& folder, const QString& filter,
                             const QStringList& places, const QMetaObject* proxyModel, bool save)
  {
    (void)proposedFile; (void)folder; (void)filter; (void)places; (void)proxyModel; (void)save;
    return QString();
  }
  virtual QString currentProjectFile() { return QString(); }
  // The project's "preview.jpg", made anew when asked or missing.
  virtual QString projectPreview(bool regenerate)
  {
    (void)regenerate;
    return QString();
  }
  virtual void setCurrentProjectFile(const QString& path) { (void)path; }
  virtual QString savePreviewImage(const QImage& image)
  {
    (void)image;
    return QString();
  }
  virtual QString makePreviewFrom(const QString& file)
  {
    (void)file;
    return QString();
  }
  // The per-identity resource folders (absolute) named by an identity that no
  // drawing of the project owns. Empty when a drawing cannot be read, so that
  // nothing of a drawing whose identity is unknown is taken for an orphan.
  virtual QStringList orphanResourceFolders() { return kvnOrphanResourceFolders(*this); }

  // Makes the folder the current project's working folder: its kind folders
  // are laid out and its "ProjectInfo.json" read (written with the defaults
  // when missing). A broken record is refused with a message and the current
  // project stays as it was.
  // Asks about each working folder an earlier run could not pack back into
  // its project file; true when one of them was opened as the current project.
  virtual bool offerKeptWork() { return false; }
  // The working folder is kept at the end, as it is, with the reason, instead
  // of being packed into the project file: the next start offers it. False
  // when there is no folder of this run to keep.
  virtual bool keepWorkingFolder(const QString& reason)
  {
    (void)reason;
    return false;
  }
  virtual bool openWorkingFolder(const QString& folder, QString* error = nullptr)
  {
    (void)folder;
    if (error)
      *error = QStringLiteral("no project manager");
    return false;
  }
  // Where a file of the working folder (absolute) was brought in from, by the
  // import record; empty when not recorded. A file copied from another file of
  // the working folder takes that file's record.
  virtual QString importSourceOf(const QString& file)
  {
    (void)file;
    return QString();
  }
  virtual void recordImportSource(const QString& file, const QString& source)
  {
    (void)file;
    (void)source;
  }

  // ---- The same operations under the names other modules use.
  QString projectPathForKind(int kind, OdDbDatabase* pDb, bool absolute)
  {
    return drawingPathForKind(kind, pDb, absolute);
  }
  QString projectPathForDrawing(int kind, OdDbDatabase* pDb, bool absolute)
  {
    return drawingPathForKind(kind, pDb, absolute);
  }
  QString projectPathForDatabase(int kind, OdDbDatabase* pDb, bool absolute)
  {
    return drawingPathForKind(kind, pDb, absolute);
  }
  QString projectPathForIdentity(int kind, const QString& identity, bool absolute)
  {
    return projectPathForKind(kind, identity, absolute);
  }
  // The folder of a kind for a drawing named by its identity text.
  QString projectPathForKindByName(int kind, const QString& databaseName, bool absolute)
  {
    return projectPathForKind(kind, databaseName, absolute);
  }
  QString projectFileForKind(const QString& fileName, int kind, OdDbDatabase* pDb)
  {
    return projectFileForKind(OdString::fromQString(fileName), kind, pDb);
  }
  QString projectFilePathForDrawing(const QString& fileName, int kind, OdDbDatabase* pDb)
  {
    return projectFileForKind(OdString::fromQString(fileName), kind, pDb);
  }
  QString projectPathFor(const QString& fileName, int kind, OdDbDatabase* pDb)
  {
    return projectFileForKind(OdString::fromQString(fileName), kind, pDb);
  }
  QString projectFilePath(const QString& fileName, int kind, OdDbDatabase* pDb)
  {
    return projectFileForKind(OdString::fromQString(fileName), kind, pDb);
  }
  QStringList findProjectFiles(const QString& folder, const QString& fileName, bool recursive)
  {
    return listProjectFiles(folder, fileName, recursive);
  }
  QStringList findFiles(const QString& folder, const QString& pattern, bool recursive)
  {
    return listProjectFiles(folder, pattern, recursive);
  }
  QStringList findFilesByName(const QString& folder, const QString& fileName, bool recursive)
  {
    return listProjectFiles(folder, fileName, recursive);
  }
  bool isInProject(const QString& path) { return isProjectPath(path); }
  bool isInsideProject(const QString& path) { return isProjectPath(path); }
  bool isProjectAreaPath(const QString& path) { return isProjectPath(path); }
  bool isProjectOpen() { return isProjectReady(); }
  QString libraryPathForKind(int kind) { return contentLibraryPathForKind(kind); }
  QString contentFolder(int kind) { return contentLibraryPathForKind(kind); }
  QString contentPathForKind(int kind) { return contentLibraryPathForKind(kind); }
  bool isInContentLibrary(const QString& path) { return isContentLibraryPath(path); }
  bool isLibraryPath(const QString& path) { return isContentLibraryPath(path); }
  QString xBlocksPath(bool absolute) { return xBlocksFolder(absolute); }
  QString projectPreviewPath(bool regenerate) { return projectPreview(regenerate); }
  QString selectProjectFile(const QString& proposedFile, const QString& folder, const QString& filter,
                            const QStringList& places, const QMetaObject* proxyModel, bool save)
  {
    return selectFile(proposedFile, folder, filter, places, proxyModel, save);
  }
  // Copies a file into a folder of the project (absolute or relative to the
  // working folder), keeping its name.
  void addFileToProject(const QString& source, const QString& folder)
  {
    addFileToProject(OdString::fromQString(source), OdString::fromQString(folder + QLatin1Char('/')));
  }
};

Q_DECLARE_INTERFACE(IkvnProjectManager, KVN_IPROJECTMANAGER_IID)

// The project manager of the running application, or null.
inline IkvnProjectManager* getProjectManager() { return kvnFindService<IkvnProjectManager>(); }

// Where a file the user writes out (a plot, a bill) goes when named without
// a folder: a folder that stays, never the project's working folder, which
// goes when the project closes: the folder of the project's file, else of
// the drawing's file outside the project, else the user's documents (made
// when missing).
QString kvnOutputFolder(OdDbDatabase* pDb);

// The user templates folder: the project service's content folder of kind 10,
// else the setting "project_manager/vars/templatesFolder" (default the
// application's documents folder + "/Templates"), path variables expanded.
QString kvnTemplatesFolder();

#endif
