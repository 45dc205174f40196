/*
 * Keeps one current project as a folder on disk (m_root) plus its information record in memory
 * (m_info), and turns content kinds and names into paths under that folder. Opening an archive
 * unpacks it into a new folder, hands that to openWorkingFolder, and then drops the previous
 * folder if it was unpacked here too. openWorkingFolder changes the members after its checks have
 * passed, so a refused project leaves the current one in place. Path requests go from drawing to
 * kind to folder and create the folder they name. Values set in the record are written to disk at
 * once and, for two keys, passed on to the BIM module.
 */
#include "kvnProjectManager.h"

#include "kvnProjectInfo.h"

#include "IkvnConsole.h"
#include "IkvnDwgRemapping.h"
#include "kvnIBimModule.h"

#include "OdDbDatabase.h"
#include "OdError.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include "kvnPathVariables.h"
#include "kvnSafeArchive.h"

namespace {

// Indexed by kind, 0 to 11, so the order is fixed: 0 is the working folder itself, and other
// methods pick 1 (Models) and 10 (Templates) by number. Each entry but the first starts with "/"
// because it is appended straight to m_root, which has no trailing slash.
const char* const kKindFolders[] = {"",     "/Models",    "/Objects",   "/Images",
                                    "/Textures", "/IES",  "/Environments", "/Materials",
                                    "/MDL", "/IFC",       "/Templates", "/RenderScenes"};

// Kinds 3 to 8 (Images to MDL) and 11 (RenderScenes) may have a sub-folder per drawing; for the
// other kinds a given name is ignored.
bool takesSubFolder(int kind)
{
  return (kind >= 3 && kind <= 8) || kind == 11;
}

// Judges by the relative path from root to path. With root /w/p, /w/p/Images gives "Images" and is
// inside, while /w/q gives "../q" and is not. A folder called "..old" still counts as inside,
// since the test looks for "../" with its slash. The absolute test covers a path on another
// Windows drive, which has no relative form.
bool isInside(const QString& root, const QString& path)
{
  const QString relative = QDir(root).relativeFilePath(path);
  return relative != QLatin1String("..") && !relative.startsWith(QLatin1String("../")) &&
         !QDir::isAbsolutePath(relative);
}

} // namespace

kvnProjectManager::kvnProjectManager(QObject* parent) : QObject(parent) {}

const char* kvnProjectManager::registration()
{
  return KVN_IPROJECTMANAGER_IID "|<event-refresh:database_changed>";
}

// Both separators are refused on every platform, so a name accepted here can be joined to a folder
// without adding a level or climbing out.
bool kvnProjectManager::isPlainSegment(const QString& name)
{
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !QDir::isAbsolutePath(name);
}

void kvnProjectManager::openProject(const OdString& projectFile, const OdString& name, const OdString& description,
                                    bool resetTemplate, bool deleteAfterOpen, bool relaunch)
{
  const QString archive = projectFile.toQString();
  if (relaunch)
    qWarning().noquote() << QStringLiteral("the project %1 is opened in this program (no relaunch)").arg(archive);
  QString error;
  // From here on m_root is the new project's folder; the steps below depend on that, as they write
  // the record and open a drawing in the current project.
  if (!openProjectArchive(archive, &error))
  {
    qWarning().noquote() << error;
    return;
  }
  // An empty name or description leaves the value that came with the archive.
  if (!name.isEmpty())
    setProjectInfoValue(QStringLiteral("Name"), name.toQString());
  if (!description.isEmpty())
    setProjectInfoValue(QStringLiteral("Description"), description.toQString());
  if (resetTemplate)
  {
    // A failure part way is logged and the opening goes on, since the project is already current
    // by now.
    try
    {
      renewDrawingGuids();
    }
    catch (const OdError& e)
    {
      qWarning().noquote() << QStringLiteral("the drawings of %1 are not all given new identities: %2")
                                .arg(archive, e.description().toQString());
    }
  }
  if (IkvnApplication* app = getApplication())
    app->broadcastRefresh(QStringLiteral("<event-refresh:projects_history_changed>"), archive, 0);
  openMainDrawing();
  // The archive can go because its contents were unpacked to the working folder before
  // openProjectArchive returned.
  if (deleteAfterOpen && QFileInfo(archive).isFile())
    QFile::remove(archive);
}

bool kvnProjectManager::openProjectArchive(const QString& archive, QString* error)
{
  // Returns false so that each refusal below can report and leave in one statement; a null error
  // pointer is allowed.
  auto refuse = [&](const QString& message) {
    if (error)
      *error = message;
    return false;
  };
  if (!QFileInfo(archive).isFile())
    return refuse(QStringLiteral("cannot open the project %1: there is no such file").arg(archive));
  // A fresh folder of its own, under the temporary folder.
  const QString appName = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("project")
                                                                        : QCoreApplication::applicationName();
  // The name is the application's name, "_" and 32 hexadecimal digits, so projects opened one
  // after another do not share a folder.
  const QString folder = QDir(QDir::tempPath())
                           .filePath(QStringLiteral("%1_%2").arg(appName, QUuid::createUuid().toString(QUuid::Id128)));
  if (QFileInfo::exists(folder) || !QDir().mkpath(folder))
    return refuse(QStringLiteral("cannot open the project %1: no working folder can be made").arg(archive));
  QStringList written, refused;
  QString reason;
  const bool extracted = kvnExtractArchive(archive, folder, &written, &refused, &reason);
  // A damaged archive or one member that would be unsafe refuses the whole project.
  if (!extracted || !refused.isEmpty())
  {
    // The half-filled folder is removed before either message is made; at this point m_root still
    // names the old project.
    QDir(folder).removeRecursively();
    if (!refused.isEmpty())
      return refuse(QStringLiteral("cannot open the project %1: the archive holds the unsafe entry \"%2\"")
                      .arg(archive, refused.first()));
    return refuse(QStringLiteral("cannot open the project %1: %2").arg(archive, reason));
  }
  // Both values are taken before openWorkingFolder replaces m_root, as the old folder could not be
  // told afterwards.
  const QString previous = m_root;
  // True when the current folder came from an archive. After openWorkingFolder was called directly
  // on a folder of the user's, m_root no longer equals m_extractedRoot, so that folder is never
  // deleted below.
  const bool previousWasExtracted = !m_extractedRoot.isEmpty() && m_extractedRoot == m_root;
  QString openError;
  if (!openWorkingFolder(folder, &openError))
  {
    QDir(folder).removeRecursively();
    return refuse(QStringLiteral("cannot open the project %1: %2").arg(archive, openError));
  }
  // Stores m_root rather than folder, because openWorkingFolder cleans the path and the later test
  // compares the two as strings.
  m_extractedRoot = m_root;
  m_projectFile = archive;
  // A folder this manager unpacked goes with its project.
  if (previousWasExtracted && previous != m_root)
    QDir(previous).removeRecursively();
  return true;
}

QString kvnProjectManager::mainDrawingPath()
{
  if (m_root.isEmpty())
    return QString();
  const QString models = m_root + QLatin1String(kKindFolders[1]);
  const QString main = models + QStringLiteral("/model.dwg");
  if (QFileInfo(main).isFile())
    return main;
  // Without model.dwg the choice follows the directory's own order, so with several drawings it is
  // not necessarily the first by name.
  const QStringList drawings = QDir(models).entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::NoSort);
  return drawings.isEmpty() ? QString() : models + QLatin1Char('/') + drawings.first();
}

void kvnProjectManager::openMainDrawing()
{
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  const QString drawing = mainDrawingPath();
  // The file name goes in quotes; a name holding a quote is not handed to the console.
  if (drawing.isEmpty() || QFileInfo(drawing).fileName().contains(QLatin1Char('"')))
    console->queueCommand(QStringLiteral("qnew"), false, nullptr, 0, false);
  else
    console->queueCommand(QStringLiteral("open \"%1\"").arg(drawing), false, nullptr, 0, false);
}

// Makes a folder the current project, creating it and its record where they don't exist. The order
// is check, read, then assign: a refusal at any point leaves m_root and m_info as they were.
bool kvnProjectManager::openWorkingFolder(const QString& folder, QString* error)
{
  auto refuse = [&](const QString& message) {
    qWarning().noquote() << message;
    if (error)
      *error = message;
    return false;
  };
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
    return refuse(QStringLiteral("the working folder must be an absolute path: \"%1\"").arg(folder));
  // Cleaning also drops a trailing slash, which the "/Models" style entries rely on when they are
  // appended.
  const QString root = QDir::cleanPath(folder);
  if (!QDir().mkpath(root))
    return refuse(QStringLiteral("cannot make the working folder %1").arg(root));

  const QString infoPath = QDir(root).filePath(infoFileName());
  QJsonObject info;
  // Noted before anything is written, since setProjectInfoValue below creates the file and the
  // defaults are meant for a new record.
  const bool exists = QFileInfo::exists(infoPath);
  if (exists)
  {
    QString reason;
    if (!loadProjectInfoFile(infoPath, &info, &reason))
      return refuse(QStringLiteral("the project information is refused: %1").arg(reason));
  }
  // Starts at 1 because kind 0 is the root, made above.
  for (int kind = 1; kind <= 11; ++kind)
    QDir().mkpath(root + QLatin1String(kKindFolders[kind]));

  // Must come before the defaults: setProjectInfoValue does nothing while m_root is empty and
  // saves into the folder it names. Without a record file, info is empty, so no values of the
  // previous project carry over.
  m_root = root;
  m_info = info;
  if (!exists)
  {
    setProjectInfoValue(QStringLiteral("Name"), tr("New Project"));
    setProjectInfoValue(QStringLiteral("Description"), tr("New Project Template"));
    setProjectInfoValue(QStringLiteral("Scope"), QString());
    setProjectInfoValue(QStringLiteral("Purpose"), QString());
    setProjectInfoValue(QStringLiteral("IntendedUse"), QString());
  }
  return true;
}

// Gives the folder of a kind and creates it as a side effect. With root /w/p, kind 3 and name
// "a1", the folder made is /w/p/Images/a1; the answer is that path when absolute is set and
// "/Images/a1" otherwise. Kinds 12 to 14 lie outside the project, so they work without one and
// their answer is absolute whatever the flag says. An unknown kind or a refused name gives an
// empty string and creates nothing.
QString kvnProjectManager::projectPathForKind(int kind, const QString& name, bool absolute)
{
  QString result;
  QString created;
  if (kind >= 0 && kind <= 11)
  {
    if (m_root.isEmpty())
      return QString();
    QString relative = QLatin1String(kKindFolders[kind]);
    if (takesSubFolder(kind) && !name.isEmpty())
    {
      // The name becomes part of a path that is created below, so it is tested before it is
      // joined.
      if (!isPlainSegment(name))
      {
        qWarning().noquote() << QStringLiteral("refused the project sub-folder \"%1\"").arg(name);
        return QString();
      }
      relative += QLatin1Char('/') + name;
    }
    created = m_root + relative;
    if (absolute)
      result = created;
    else
      result = relative.isEmpty() ? QStringLiteral("/") : relative;
  }
  else if (kind == 12)
  {
    // The shared content folder: a setting, by default the content library
    // in the application's folder of the user's data location.
    const QString fallback = QStringLiteral("%Public%/content_library");
    IkvnApplication* app = getApplication();
    result = QDir::cleanPath(app ? app->settingWithPathVariables(sharedContentSetting(), fallback)
                                 : kvnExpandPathVariables(fallback));
    // A setting that is still relative after its variables are expanded would make a folder under
    // the current directory, so it is refused.
    if (!QDir::isAbsolutePath(result))
      return QString();
    created = result;
  }
  else if (kind == 13 || kind == 14)
  {
    const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    const QString appName = getApplication() ? getApplication()->applicationName()
                                             : QCoreApplication::applicationName();
    // The application name serves as a folder name here and has to pass the same test as a name
    // from outside.
    if (homes.isEmpty() || !isPlainSegment(appName))
      return QString();
    result = homes.first() + QLatin1Char('/') + appName + QLatin1Char('/') +
             (kind == 13 ? QStringLiteral("Projects") : QStringLiteral("Project Templates"));
    created = result;
  }
  else
    return QString();
  // created is absolute in each branch, even when result is the relative form.
  QDir().mkpath(created);
  return result;
}

QString kvnProjectManager::projectPathForDrawing(int kind, OdDbDatabase* pDb, bool absolute)
{
  // Unlike projectPathForKind, this needs an open project for kinds 12 to 14 as well.
  if (m_root.isEmpty())
    return QString();
  // Declared outside the block so that the smart pointer holds the current drawing for as long as
  // pDb is used below.
  OdDbDatabasePtr current;
  if (!pDb)
    if (IkvnConsole* console = getConsole())
    {
      current = OdDbDatabase::cast(console->currentDatabase());
      pDb = current.get();
    }
  QString identity;
  // Without a drawing or an application the identity stays empty, and the answer is the kind's own
  // folder.
  if (pDb && takesSubFolder(kind))
    if (IkvnApplication* app = getApplication())
      identity = app->getDbGuid(pDb).toQString();
  return projectPathForKind(kind, identity, absolute);
}

QString kvnProjectManager::projectFilePathForDrawing(const QString& fileName, int kind, OdDbDatabase* pDb)
{
  // An empty name gives an empty answer without a log entry; other bad names are logged.
  if (!isPlainSegment(fileName))
  {
    if (!fileName.isEmpty())
      qWarning().noquote() << QStringLiteral("refused the project file name \"%1\"").arg(fileName);
    return QString();
  }
  const QString folder = projectPathForDrawing(kind, pDb, true);
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName;
}

QStringList kvnProjectManager::findProjectFiles(const QString& folder, const QString& fileName, bool recursive)
{
  // Links are not followed, so a folder reached again through one is not walked twice.
  QStringList found;
  if (folder.isEmpty() || fileName.isEmpty())
    return found;
  // fileName is a name filter, so wildcards such as "*.dwg" work as well as a plain name.
  QDirIterator it(folder, {fileName}, QDir::Files,
                  recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext())
    found.append(it.next());
  // The iterator promises no order; sorting gives callers the same list each time.
  found.sort();
  return found;
}

bool kvnProjectManager::isInProject(const QString& path)
{
  // A bare file name such as "model.dwg" counts as belonging to the project, even when none is
  // open.
  if (!path.isEmpty() && QFileInfo(path).fileName() == path)
    return true;
  if (m_root.isEmpty() || path.isEmpty())
    return false;
  // Every working folder of the application shares the parent folder.
  const QString parent = m_root.left(m_root.lastIndexOf(QLatin1Char('/'))).toLower();
  return !parent.isEmpty() && QFileInfo(path).absoluteFilePath().toLower().contains(parent);
}

QVariant kvnProjectManager::projectInfoValue(const QString& key)
{
  const auto it = m_info.constFind(key);
  // An invalid variant means the key is missing, which a caller can tell from a stored empty text.
  return it == m_info.constEnd() ? QVariant() : it.value().toVariant();
}

void kvnProjectManager::setProjectInfoValue(const QString& key, const QVariant& value)
{
  if (m_root.isEmpty() || key.isEmpty())
    return;
  // The record keeps the text form, so 3 is stored and later returned as "3". If the save fails,
  // the new value still holds in memory.
  m_info.insert(key, projectInfoValueFromVariant(value));
  QString error;
  if (!saveProjectInfoFile(QDir(m_root).filePath(infoFileName()), m_info, &error))
    qWarning().noquote() << error;
  // Passes the value as given, not the stored text form.
  echoToBimModule(key, value);
}

void kvnProjectManager::echoToBimModule(const QString& key, const QVariant& value)
{
  const bool name = key == QLatin1String("Name");
  if (!name && key != QLatin1String("Description"))
    return;
  kvnIBimModule* bim = getBimModule();
  if (!bim)
    return;
  const OdString text = OdString::fromQString(value.toString());
  if (name)
  {
    // The long name is passed on when the module has a project id; a null one means there is
    // nothing to name.
    if (!bim->getBimProjectId(nullptr).isNull())
      bim->updateProjectLongName(text, false);
  }
  else
    bim->updateProjectDescription(text, false);
}

// Accepts the absolute form and the "/Images" form that projectPathForKind returns. With root
// /w/p, "/w/p/Images" is kept, while "/Images" is not inside the root, so it loses its leading
// slash and becomes /w/p/Images.
QString kvnProjectManager::insideWorkingFolder(const QString& path) const
{
  if (m_root.isEmpty())
    return QString();
  QString folder = QDir::cleanPath(path);
  if (!QDir::isAbsolutePath(folder) || !isInside(m_root, folder))
  {
    // The relative form of a kind begins with "/".
    QString relative = path;
    while (relative.startsWith(QLatin1Char('/')))
      relative.remove(0, 1);
    folder = QDir::cleanPath(m_root + QLatin1Char('/') + relative);
  }
  // The original path is searched for ".." because cleaning has already resolved it;
  // "Images/../Models" is therefore refused although it would end inside.
  return isInside(m_root, folder) && !path.split(QLatin1Char('/')).contains(QLatin1String("..")) ? folder
                                                                                                  : QString();
}

void kvnProjectManager::addFileToProject(const QString& source, const QString& folder)
{
  const QString target = insideWorkingFolder(folder);
  if (target.isEmpty())
  {
    qWarning().noquote() << QStringLiteral("refused the project folder \"%1\"").arg(folder);
    return;
  }
  const QString copy = QDir(target).filePath(QFileInfo(source).fileName());
  // Has to be asked before the copy, since afterwards a new file and an old one look alike.
  const bool existed = QFileInfo::exists(copy);
  // The base class does the copying and receives the checked absolute folder, not the caller's
  // text.
  IkvnProjectManager::addFileToProject(source, target);
  // Only a drawing copied now; a copy already there was brought in before.
  if (!existed && QFileInfo(copy).isFile() && QFileInfo(copy).suffix().toLower() == QLatin1String("dwg"))
    applyTemplateToDrawing(QDir(m_root).relativeFilePath(copy));
}

void kvnProjectManager::applyTemplateToDrawing(const QString& path)
{
  // Resolves the path again because this method is also called directly, with absolute or relative
  // paths.
  const QString drawing = insideWorkingFolder(path);
  if (m_root.isEmpty() || drawing.isEmpty() || !QFileInfo(drawing).isFile())
  {
    qWarning().noquote() << QStringLiteral("refused the project drawing \"%1\"").arg(path);
    return;
  }
  const QString templatePath = m_root + QLatin1String(kKindFolders[10]) + QStringLiteral("/default.dwt");
  // A project without a template is normal, so the drawing is left as it is and nothing is logged.
  if (!QFileInfo(templatePath).isFile())
    return;
  IkvnDwgRemapping* remapping = kvnFindService<IkvnDwgRemapping>();
  if (!remapping)
  {
    qWarning().noquote() << QStringLiteral("%1 keeps its symbols: no template remapping is available").arg(path);
    return;
  }
  remapping->remapToTemplate(templatePath, drawing, true);
}

void kvnProjectManager::refresh(const QString&, const QString&) {}
