/*
 * Keeps the drawing files of a project's working folder in step with the resource folders named
 * after each drawing's identity, and picks the folders for output and templates. The identity
 * functions look up the documents and identity services on each call and give up without changes
 * when one is missing or no working folder is set. Resetting and deleting first narrow the given
 * path to an existing file inside that folder. The orphan search compares folder names with the
 * identities of drawings on disk, open in the application or recorded in the project information,
 * so an identity has to be saved before a search can rely on the file.
 */
#include "IkvnProjectManager.h"
#include "kvnSafeRemoval.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"

#include "OdDbDatabase.h"
#include "OdError.h"

#include <QDebug>
#include <QMap>
#include <QUuid>
#include <QFileInfo>
#include <QFile>
#include <QDir>
#include <QStandardPaths>

namespace
{
// A 32-digit identity in the 8-4-4-4-12 form; other texts unchanged.
QString dashed(QString identity)
{
  if (identity.size() != 32)
    return identity;
  // Inserting from the back keeps the earlier positions valid: the dashes end up at 8, 13, 18 and
  // 23 of the 36 characters.
  for (int at : {20, 16, 12, 8})
    identity.insert(at, QLatin1Char('-'));
  return identity;
}

bool readsAsUuid(const QString& text)
{
  return !QUuid(text).isNull();
}

// The drawing file a path names inside the working folder; empty otherwise.
QString projectDrawingFile(IkvnProjectManager& projects, const QString& path)
{
  const QString root = projects.drawingPathForKind(0, nullptr, true);
  if (root.isEmpty() || path.isEmpty())
    return QString();
  // Cleaning resolves ".." before the folder test, so "../other.dwg" is seen as outside the root.
  const QString file = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : root + QLatin1Char('/') + path);
  return file != root && kvnPathIsBelow(root, file) && QFileInfo(file).isFile() ? file : QString();
}
} // namespace

// Compares the path text only: both sides are made absolute and cleaned, links are not resolved,
// and a folder counts as below itself.
bool kvnPathIsBelow(const QString& folder, const QString& path)
{
  if (folder.isEmpty() || path.isEmpty())
    return false;
  const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  const QString below = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (below == base)
    return true;
  // The closing slash keeps "/work/plan2" from passing as below "/work/plan"; a file system root
  // already ends with one.
  return below.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

// Works in two passes, because a drawing can be re-pointed only when the new identities of all the
// others are known.
void kvnRenewDrawingGuids(IkvnProjectManager& projects)
{
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  const QString root = projects.drawingPathForKind(0, nullptr, true);
  if (!documents || !identities || root.isEmpty())
    return;
  const QStringList drawings =
    projects.listProjectFiles(root + QStringLiteral("/Models"), QStringLiteral("*.dwg"), true);
  // Every drawing stays open until the references are re-pointed.
  QMap<QString, OdDbDatabasePtr> databases;
  QMap<QString, QString> oldIdentities, newIdentities;
  for (const QString& path : drawings)
  {
    OdDbDatabasePtr pDb = documents->readDrawingFile(OdString::fromQString(path), false, false, Oda::kShareDenyNo);
    if (pDb.isNull())
      continue;
    databases.insert(path, pDb);
    // The old identity is taken before the renewing call, since the second pass needs both to find
    // and replace the references.
    const QString old = identities->getDbGuid(pDb, false).toQString();
    QString renewed = identities->getDbGuid(pDb, true).toQString();
    if (renewed.isEmpty())
    {
      // Its resources could not move: the drawing keeps its identity.
      qWarning().noquote() << QStringLiteral("%1 keeps its identity: its resources cannot be moved").arg(path);
      renewed = old;
    }
    oldIdentities.insert(path, old);
    newIdentities.insert(path, renewed);
    pDb->writeFile(OdString::fromQString(path));
  }
  for (auto h = databases.cbegin(); h != databases.cend(); ++h)
  {
    bool changed = false;
    for (auto m = databases.cbegin(); m != databases.cend(); ++m)
    {
      // Skips the drawing itself and those that kept their identity. With A and B renewed and C
      // kept, A is re-pointed for B, B for A, and C for both.
      if (m.key() == h.key() || oldIdentities.value(m.key()) == newIdentities.value(m.key()))
        continue;
      // The path is passed as both old and new, because only the identity changes, not the place
      // of the file.
      documents->repointDrawingReferences(h.value(), m.key(), oldIdentities.value(m.key()), m.key(),
                                    newIdentities.value(m.key()));
      changed = true;
    }
    if (changed)
      h.value()->writeFile(OdString::fromQString(h.key()));
  }
  // Comes last, when the new identities and re-pointed references have been written to the files.
  for (const QString& folder : projects.orphanResourceFolders())
    kvnRemoveFolderTree(folder);
}

// Renews one drawing only; unlike kvnRenewDrawingGuids it does not re-point references held by
// other drawings.
void kvnResetDrawingGuid(IkvnProjectManager& projects, const QString& path)
{
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  const QString file = projectDrawingFile(projects, path);
  if (!documents || !identities || file.isEmpty())
    return;
  OdDbDatabasePtr pDb = documents->readDrawingFile(OdString::fromQString(file), false, false, Oda::kShareDenyNo);
  if (pDb.isNull())
    return;
  // Returning here leaves the file on disk unwritten.
  if (identities->getDbGuid(pDb, true).isEmpty())
  {
    qWarning().noquote() << QStringLiteral("%1 keeps its identity: its resources cannot be moved").arg(file);
    return;
  }
  pDb->writeFile(OdString::fromQString(file));
}

void kvnDeleteDrawing(IkvnProjectManager& projects, const QString& path)
{
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  const QString file = projectDrawingFile(projects, path);
  if (!documents || !identities || file.isEmpty())
    return;
  // The identity must be read while the file still exists, as it leads to the folders. The inner
  // block releases this function's hold on the database before the file is removed. A drawing that
  // cannot be read leaves it empty, and then only the file goes.
  QString identity;
  {
    OdDbDatabasePtr pDb = documents->readDrawingFile(OdString::fromQString(file), false, false, Oda::kShareDenyNo);
    if (!pDb.isNull())
      identity = identities->readDbGuid(pDb).toQString();
  }
  // Without an identity the drawing has no folders of its own.
  if (!identity.isEmpty())
    for (int kind : {4, 5, 7, 8, 3})
    {
      const QString folder = projects.projectPathForKind(kind, identity, true);
      const QString kindFolder = projects.projectPathForKind(kind, QString(), true);
      // A path equal to the kind's own folder would take the resources of every drawing with it,
      // so it is skipped.
      if (!folder.isEmpty() && folder != kindFolder)
        kvnRemoveFolderTree(folder);
    }
  kvnRemoveFile(file);
}

QStringList kvnOrphanResourceFolders(IkvnProjectManager& projects)
{
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  const QString root = projects.drawingPathForKind(0, nullptr, true);
  if (!documents || !identities || root.isEmpty())
    return QStringList();
  QStringList owned;
  try
  {
    for (const QString& path : projects.listProjectFiles(root, QStringLiteral("*.dwg"), true))
    {
      OdDbDatabasePtr pDb = documents->readDrawingFile(OdString::fromQString(path), false, false, Oda::kShareDenyNo);
      // One unreadable drawing ends the search with no orphans, since its folders could not be
      // told from abandoned ones.
      if (pDb.isNull())
        return QStringList();
      owned << dashed(identities->getDbGuid(pDb, false).toQString());
    }
  }
  catch (const OdError& e)
  {
    qWarning().noquote() << QStringLiteral("no resource folder is taken for an orphan: %1")
                              .arg(e.description().toQString());
    return QStringList();
  }
  // Drawings not saved in the project yet own their folders too: the open
  // ones, and those the project information records under a drawing path.
  if (IkvnConsole* console = getConsole())
    for (OdDbDatabase* pDb : console->openDatabases())
      if (pDb)
        owned << dashed(identities->readDbGuid(pDb).toQString());
  const QJsonObject info = projects.projectInfoJson();
  // Here the key is the drawing path and the value its identity; other entries are passed over.
  for (auto it = info.begin(); it != info.end(); ++it)
    if (it.key().endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive) && it.value().isString())
      owned << dashed(it.value().toString());
  QStringList orphans;
  for (const char* kind : {"Textures", "Backplates", "IES", "Environments", "Materials", "Images", "RenderScenes",
                           "ArtificialLights", "IFC"})
  {
    const QString folder = root + QLatin1Char('/') + QLatin1String(kind);
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
    {
      const QString identity = name.size() == 32 ? dashed(name) : name;
      // Only names that read as an identity can be orphans, so a folder such as "Bricks" is left
      // out. Both sides are in dashed form and case is ignored, so either spelling of an owned
      // identity matches.
      if (identity.size() == 36 && readsAsUuid(identity) && !owned.contains(identity, Qt::CaseInsensitive))
        orphans << folder + QLatin1Char('/') + name;
    }
  }
  return orphans;
}

// Tries the folder of the current project file, then that of the saved drawing unless it lies in
// the project, then the user's documents folder, which is created if needed.
QString kvnOutputFolder(OdDbDatabase* pDb)
{
  IkvnProjectManager* projects = getProjectManager();
  if (projects)
  {
    const QString file = projects->currentProjectFile();
    if (!file.isEmpty() && QFileInfo(file).isFile())
      return QFileInfo(file).absolutePath();
  }
  const QString drawing = pDb ? pDb->getFilename().toQString() : QString();
  if (!drawing.isEmpty() && QFileInfo(drawing).isFile() && !(projects && projects->isProjectPath(drawing)))
    return QFileInfo(drawing).absolutePath();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QDir().mkpath(documents);
  return documents;
}

// The content library's folder goes before the application setting; the result is empty when
// neither service can answer.
QString kvnTemplatesFolder()
{
  if (IkvnProjectManager* projects = getProjectManager())
  {
    const QString folder = projects->contentLibraryPathForKind(10);
    if (!folder.isEmpty())
      return folder;
  }
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (!app)
    return QString();
  return app->settingWithPathVariables(QStringLiteral("project_manager/vars/templatesFolder"),
                                       app->appDocumentsFolder() + QStringLiteral("/Templates"));
}
