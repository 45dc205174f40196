/*
 * Keeps the content library's two catalogs, the shipped one and the user's, as JSON files and as
 * one shared model for each. A general file is built by walking the library folders, copied to a
 * file named after the system locale, and that copy is what the model loads and saves. The models
 * are made on first request and reloaded in place, so a pointer to one stays good across reloads.
 * Loads of both models share one flag, and a load requested while another runs is dropped. Paths
 * are worked out from the current content root on each call, which is how a reload notices that
 * the root has moved.
 */
#include "kvnCatalogFiles.h"

#include "kvnCatalogReader.h"

#include "IkvnEventLoop.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnApplication.h"

#include <QMainWindow>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <QSaveFile>

namespace kvnCatalog {

namespace {

const char* const kUserFolder = "UserContents";
// The walk starts at depth 0, so a folder at depth 32 still gets its own entry but its subfolders
// are not entered.
const int kMaxAssetDepth = 32;
// Shared by both models: while the system catalog loads, a load of the user catalog is turned away
// too.
bool s_loading = false;

QString tr(const char* text) { return QCoreApplication::translate("kvnContentsCatalog", text); }

QString relativeToRoot(const QString& folder)
{
  return contentRootFolder().relativeFilePath(QFileInfo(folder).absoluteFilePath());
}

// Matches anywhere in the path, so a folder at any depth below UserContents counts. The result
// decides whether an entry gets its edit rights.
bool isUserFolder(const QString& absolute) { return absolute.contains(QLatin1String(kUserFolder)); }

// One bool sets all four rights, so a caller that needs a mix overwrites single keys afterwards,
// as buildCatalogSkeleton does. Items starts as an empty array, and inserting the same key again
// replaces it.
QJsonObject categoryEntry(const QString& id, const QString& path, const QString& name, const QString& description,
                          const QString& image, bool flags)
{
  QJsonObject entry;
  entry.insert(QStringLiteral("itemId"), id);
  entry.insert(QStringLiteral("itemType"), QStringLiteral("Category"));
  entry.insert(QStringLiteral("itemPath"), path);
  entry.insert(QStringLiteral("displayName"), name);
  entry.insert(QStringLiteral("description"), description);
  entry.insert(QStringLiteral("imagePath"), image);
  for (const char* key : {"canRename", "canRemove", "canAddRemoveSubCategories", "canAddRemoveItems"})
    entry.insert(QLatin1String(key), flags);
  entry.insert(QStringLiteral("Items"), QJsonArray());
  return entry;
}

// A missing file, broken JSON and a document whose top level is not an array all give an empty
// array, so callers can loop over the result without a check.
QJsonArray readJsonArray(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QJsonArray();
  return QJsonDocument::fromJson(file.readAll()).array();
}

// Appends one category for the folder and fills it in one of two ways: from PakInfo.json when the
// folder has Resources, otherwise by recursing into its subfolders. A folder that does not exist
// still gets an entry, with no children.
void addViewerAssets(const QString& folder, QJsonArray& items, int depth, QSet<QString>& visited)
{
  const QString absolute = QFileInfo(folder).absoluteFilePath();
  const QString relative = relativeToRoot(absolute);
  const QString name = QFileInfo(absolute).fileName();
  const bool flags = isUserFolder(absolute);
  QJsonObject entry = categoryEntry(relative, relative, name, name, QString(), flags);
  QJsonArray children;
  const QDir dir(absolute);
  // Resources ends the descent: even when PakInfo.json is missing or empty, the subfolders beside
  // it are not walked.
  if (dir.exists(QStringLiteral("Resources"))) {
    for (const QJsonValue& value : readJsonArray(dir.filePath(QStringLiteral("Resources/PakInfo.json")))) {
      if (!value.isObject())
        continue;
      const QJsonObject asset = value.toObject();
      const QString pakFile = asset.value(QLatin1String("pakFile")).toString();
      const QString assetName = asset.value(QLatin1String("assetName")).toString();
      const QString displayName = asset.value(QLatin1String("displayName")).toString();
      // With relative "Viewer Assets/Trees", pakFile "a.pak" and assetName "Oak" this gives
      // "Viewer Assets/Trees/Resources/a.pak:Oak". It serves as both path and id, so assets of one
      // pak differ by the part after the colon.
      const QString path = relative + QStringLiteral("/Resources/") + pakFile + QLatin1Char(':') + assetName;
      QJsonObject item;
      item.insert(QStringLiteral("itemType"), QStringLiteral("Asset"));
      item.insert(QStringLiteral("itemPath"), path);
      item.insert(QStringLiteral("itemId"), path);
      item.insert(QStringLiteral("itemUrl"),
                  asset.value(QLatin1String("pakUrl")).toString() + QLatin1Char(':') + assetName);
      item.insert(QStringLiteral("imagePath"),
                  relative + QLatin1Char('/') + asset.value(QLatin1String("thumbnailName")).toString());
      item.insert(QStringLiteral("canRename"), flags);
      item.insert(QStringLiteral("canRemove"), flags);
      item.insert(QStringLiteral("displayName"), displayName);
      item.insert(QStringLiteral("description"), displayName);
      children.append(item);
    }
  } else if (depth < kMaxAssetDepth) {
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
      // The canonical path resolves symbolic links, so a folder reachable by two routes is listed
      // once, under the route met first. It is empty for a link whose target is gone, which is
      // skipped.
      const QString canonical = sub.canonicalFilePath();
      if (canonical.isEmpty() || visited.contains(canonical))
        continue;
      // Recorded before the recursion, so a link further down that leads back here is already
      // known and cannot loop.
      visited.insert(canonical);
      addViewerAssets(sub.absoluteFilePath(), children, depth + 1, visited);
    }
  }
  // Inserted only when complete: QJsonArray is a value type, so children appended after this would
  // not reach the entry.
  entry.insert(QStringLiteral("Items"), children);
  items.append(entry);
}

// The first member is a whole file name, the second only a prefix that catalogLanguageFile
// completes with the locale and ".json".
struct CatalogNames
{
  const char* general;
  const char* language;
};

CatalogNames names(bool user)
{
  return user ? CatalogNames{"UserContents/UserCatalog.json", "UserContents/UserCatalog_"}
              : CatalogNames{"ContentsCatalog.json", "ContentsCatalog_"};
}

// Three steps that depend on their order: build the general file, copy it to the language file,
// load the language file. With force, an existing language file is still the one loaded, so the
// newly built general file does not show in the model.
void rebuild(kvnContentsCatalogModel* model, bool user, bool force, QString* kept)
{
  const QString general = catalogGeneralFile(user);
  const QString language = catalogLanguageFile(user);
  // Read before anything is written, because the copy below would make the file exist and kept
  // would then report a file that was only just made.
  const bool languageExisted = QFileInfo::exists(language);
  // A language file alone is enough to go on: without force, a missing general file is not built
  // again while the language file is there.
  if (force || (!QFileInfo::exists(general) && !languageExisted)) {
    QString skeleton = contentRootFolder().absolutePath();
    if (user)
      skeleton += QLatin1Char('/') + QLatin1String(kUserFolder);
    // The user folder may not exist yet, and QSaveFile does not create missing directories.
    QDir().mkpath(skeleton);
    QJsonObject object;
    buildCatalogSkeleton(object, skeleton);
    writeJsonFile(general, QJsonDocument(object));
  }
  // A copy never replaces the language file: every edit is saved there.
  if (QFileInfo::exists(general) && !QFileInfo::exists(language))
    QFile::copy(general, language);
  if (kept)
    *kept = languageExisted ? language : QString();
  model->loadCatalog(language);
}

// The QPointer turns null when its model is deleted, for instance together with the application
// object that owns it, so the next call makes a new model instead of returning a dangling pointer.
kvnContentsCatalogModel* instance(bool user)
{
  static QPointer<kvnContentsCatalogModel> s_models[2];
  QPointer<kvnContentsCatalogModel>& model = s_models[user ? 1 : 0];
  if (!model) {
    // Stored before rebuild() runs, so a request for the same catalog made during that first load
    // finds this model and does not create a second one.
    model = new kvnContentsCatalogModel(QCoreApplication::instance());
    rebuild(model, user, false, nullptr);
  }
  return model;
}

} // namespace

bool writeJsonFile(const QString& path, const QJsonDocument& document)
{
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // The result needs no check here: QSaveFile remembers a failed write, and commit() then returns
  // false and leaves the old file in place.
  file.write(document.toJson(QJsonDocument::Indented));
  return file.commit();
}

QString catalogGeneralFile(bool user)
{
  return contentRootFolder().absoluteFilePath(QLatin1String(names(user).general));
}

QString catalogLanguageFile(bool user)
{
  // For the locale "de_DE" the system catalog becomes ContentsCatalog_de_DE.json and the user's
  // UserContents/UserCatalog_de_DE.json.
  return contentRootFolder().absoluteFilePath(QLatin1String(names(user).language) + QLocale::system().name() +
                                              QStringLiteral(".json"));
}

kvnContentsCatalogModel* systemCatalog() { return instance(false); }
kvnContentsCatalogModel* userCatalog() { return instance(true); }

void rebuildSystemCatalog(bool force, QString* keptLanguageFile)
{
  rebuild(systemCatalog(), false, force, keptLanguageFile);
}

void rebuildUserCatalog(bool force, QString* keptLanguageFile)
{
  rebuild(userCatalog(), true, force, keptLanguageFile);
}

// Replaces whatever object held. The folders are not checked for existence, so the root gets its
// seven categories even for an empty library, which is how a new user folder starts out.
void buildCatalogSkeleton(QJsonObject& object, const QString& folder)
{
  QJsonArray items;
  QMap<QString, QJsonObject> gallery;
  addMaterialsCategory(folder + QStringLiteral("/Materials"), items, gallery);
  for (const char* sub : {"/Backplates", "/Environments", "/IES", "/Objects", "/Models"})
    addFolderCategory(folder + QLatin1String(sub), items);
  addViewerAssetsCategory(folder + QStringLiteral("/Viewer Assets"), items);
  object = categoryEntry(QStringLiteral("Root"), relativeToRoot(folder), QStringLiteral("Root"),
                         QStringLiteral("Root"), QString(), false);
  // The root was made with all rights off. It may take new categories and items, but cannot itself
  // be renamed or removed.
  object.insert(QStringLiteral("canAddRemoveSubCategories"), true);
  object.insert(QStringLiteral("canAddRemoveItems"), true);
  object.insert(QStringLiteral("Items"), items);
}

// Lists the folder only, not its contents. The id is relative to the content root but the path is
// absolute, and fillRemoveCategoryPage tells such categories apart by that.
void addFolderCategory(const QString& folder, QJsonArray& items)
{
  const QString absolute = QFileInfo(folder).absoluteFilePath();
  const QString name = QFileInfo(absolute).fileName();
  items.append(categoryEntry(relativeToRoot(absolute), absolute, name, name, QString(), isUserFolder(absolute)));
}

void addMaterialsCategory(const QString& folder, QJsonArray& items, QMap<QString, QJsonObject>& galleryMap)
{
  const QString absolute = QFileInfo(folder).absoluteFilePath();
  // Only the direct parent counts here: ".../UserContents/Materials" is the user's, whereas
  // isUserFolder() accepts any depth.
  const bool user = QFileInfo(QFileInfo(absolute).path()).fileName() == QLatin1String(kUserFolder);
  for (const QJsonValue& value : readJsonArray(absolute + QStringLiteral("/galleryInfo.json"))) {
    QJsonObject object = value.toObject();
    // A value that is not an object turns into an empty one, so it has no path and is dropped by
    // the same test.
    QString path = object.value(QLatin1String("path")).toString();
    if (path.isEmpty())
      continue;
    // Cuts absolute paths down to start at Materials: in "C:/lib/Materials/Wood" the match is at 6
    // and mid(7) leaves "Materials/Wood". A path already in that form has no leading slash, does
    // not match and stays as it is.
    const int at = path.indexOf(QLatin1String("/Materials/"));
    if (at >= 0)
      path = path.mid(at + 1);
    object.insert(QStringLiteral("path"), path);
    // When two records share a path, the later one wins.
    galleryMap.insert(path, object);
  }
  const QString prefix = user ? QStringLiteral("UserContents/") : QString();
  const QString libraryPath = relativeToRoot(absolute);
  const QString libraryName = tr("Library");
  QString description = libraryName, image;
  // A gallery record for the library itself replaces the default description even when its own is
  // empty. An empty image falls through to the search below.
  if (galleryMap.contains(libraryPath)) {
    description = galleryMap.value(libraryPath).value(QLatin1String("description")).toString();
    image = galleryMap.value(libraryPath).value(QLatin1String("image")).toString();
  }
  if (image.isEmpty()) {
    const QString last = QFileInfo(libraryPath).fileName();
    const QDir root = contentRootFolder();
    // The first file that exists wins. For the library "Materials" these are
    // Materials/Materials.png, Materials/Materials.jpg and logo/Materials_sm.tga, and the path is
    // stored relative to the content root.
    for (const QString& candidate : {libraryPath + QLatin1Char('/') + last + QStringLiteral(".png"),
                                     libraryPath + QLatin1Char('/') + last + QStringLiteral(".jpg"),
                                     QStringLiteral("logo/") + last + QStringLiteral("_sm.tga")})
      if (QFileInfo::exists(root.absoluteFilePath(candidate))) {
        image = candidate;
        break;
      }
  }
  QJsonArray children;
  // The prefix keeps this id different in the two catalogs: "DbMaterials" and
  // "UserContents/DbMaterials".
  children.append(categoryEntry(prefix + QStringLiteral("DbMaterials"),
                                prefix + QStringLiteral("MaterialsLibrary/DbMaterials"), tr("Current Database"),
                                tr("Current Database Materials"), QString(), false));
  children.append(categoryEntry(libraryPath, absolute, libraryName, description, image, false));
  QJsonObject entry = categoryEntry(prefix + QStringLiteral("MaterialsLibrary"), QStringLiteral("MaterialsLibrary"),
                                    tr("Materials"), tr("Materials Gallery"), QString(), false);
  entry.insert(QStringLiteral("Items"), children);
  items.append(entry);
}

void addViewerAssetsCategory(const QString& folder, QJsonArray& items)
{
  // The top folder is recorded first, so a link below it that points back to it is not walked as a
  // new folder.
  QSet<QString> visited;
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  if (!canonical.isEmpty())
    visited.insert(canonical);
  addViewerAssets(folder, items, 0, visited);
}


} // namespace kvnCatalog

using namespace kvnCatalog;

void kvnContentsCatalogModel::loadCatalog(const QString& path)
{
  // A reload asked for while one runs does not start another.
  if (s_loading) {
    // The request is dropped, not queued, and m_filePath keeps the path of the running load.
    qDebug().noquote() << "Catalog" << path << "is not reloaded while a load runs";
    return;
  }
  s_loading = true;
  m_filePath = path;
  // Which catalog this is follows from the file's directory, so a user catalog has to lie directly
  // in UserContents to be read as one.
  const bool user = QFileInfo(path).absoluteDir().dirName() == QLatin1String(kUserFolder);
  kvnCatalogLoad load(m_thumbnailSize, user);
  beginResetModel();
  if (load.readCatalogFile(path) && !load.root(QStringLiteral("Root")))
    qDebug().noquote() << "Catalog file" << path << "has no root named Root: an empty catalog";
  // The wait falls inside the model reset and before m_root changes, so views do not get the new
  // tree before endResetModel().
  load.waitForScans();
  kvnContentItemPtr root = load.root(QStringLiteral("Root"));
  // An empty category stands in when nothing could be read, so m_root is not null after a load.
  if (!root)
    root = std::make_shared<kvnContentCategory>();
  m_root = root;
  endResetModel();
  // Cleared after endResetModel(), so a reload asked for by a slot called directly from the reset
  // signals is still refused.
  s_loading = false;
}

bool kvnContentsCatalogModel::saveCatalog(const QString& path)
{
  // A path passed in becomes the model's file for later saves as well, even if this write fails.
  // An empty path means the current file.
  if (!path.isEmpty())
    m_filePath = path;
  if (m_filePath.isEmpty() || !m_root)
    return false;
  return writeJsonFile(m_filePath, QJsonDocument(m_root->toJson()));
}

namespace kvnCatalog {

// Returns a reference because the busy window is given the flag's address. The static keeps that
// address valid for as long as the window may read it.
bool& catalogReady()
{
  static bool s_ready = true;
  return s_ready;
}

void reloadCatalogs(const std::function<void()>& refresh)
{
  // Cleared before the window is shown, since the window gets a pointer to this flag.
  catalogReady() = false;
  // Without an application object there is no window, but the catalogs are reloaded all the same.
  IkvnApplication* app = getApplication();
  if (app) {
    kvnFindService<IkvnMessages>()->showProgress(tr("Loading Contents Catalog..."), &catalogReady(), std::function<void()>(),
                      kvnFindService<IkvnMainWindow>()->mainWindow());
    // Gives the window a chance to paint before the loads below occupy this thread.
    kvnFindService<IkvnEventLoop>()->processPendingEvents();
  }
  // A content root changed since the last load gets its own files.
  for (bool user : {false, true}) {
    kvnContentsCatalogModel* model = instance(user);
    // The expected path is computed afresh from the content root and the locale. If the model
    // holds another one, an unforced rebuild makes the files that are missing there and loads
    // them.
    if (model->filePath() == catalogLanguageFile(user))
      model->loadCatalog(model->filePath());
    else
      rebuild(model, user, false, nullptr);
  }
  if (refresh)
    refresh();
  catalogReady() = true;
}

} // namespace kvnCatalog
