/*
 * Turns a catalog's JSON into a tree of categories and entries, and fills some categories from
 * disk folders or from the current drawing's materials. readCatalogFile finds or makes the root,
 * then readCategoryItems descends through the nested "Items" on the calling thread. A category
 * whose path is an existing absolute folder goes to fillFolderCategory instead; from there
 * scanFolder and startScan call each other, one level deeper each time, on workers if the mode has
 * them. The workers share the set of visited folders and the count of pending scans. With workers,
 * the tree is complete only after waitForScans has returned, so call it before reading the tree.
 */
#include "kvnCatalogReader.h"

#include "kvnObjectPackageSummary.h"

#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "kvnPathVariables.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <thread>
#include <vector>

namespace kvnCatalog {

namespace {

// Goes before the item id in a user catalog, not before the item path: the file "/lib/a.dwg" gets
// the id "UserContents//lib/a.dwg" and keeps "/lib/a.dwg" as its path.
const QString kUserPrefix = QStringLiteral("UserContents/");

// Each load copies this once in its constructor, so a change leaves loads that already exist as
// they are.
std::atomic<int> s_scanThreads{int(ScanThreads::Pool)};
std::atomic<int> s_lastPeakWorkers{0};

bool imageFile(const QString& path)
{
  // Without a registered documents service the file name alone decides, so pictures are still told
  // apart.
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  return app ? app->isImageFile(path) : kvnIsImageFileName(path);
}

bool exists(const QString& path) { return QFileInfo::exists(path); }

// References name a material's class as the platform registers it
// ("OdDbMaterial") or as drawing files spell it ("AcDbMaterial").
bool isMaterialClassName(const QString& name)
{
  return name == QLatin1String("AcDbMaterial") || name == QLatin1String("OdDbMaterial");
}

bool isMaterialReference(const QString& id)
{
  return id.contains(QLatin1String("_AcDbMaterial_")) || id.contains(QLatin1String("_OdDbMaterial_"));
}

// Files and sub-folders without "." and "..", hidden ones left out, by name
// without regard to case.
QStringList listFolder(const QString& folder)
{
  QDir dir(folder);
  const QStringList names =
    dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  QStringList paths;
  paths.reserve(names.size());
  // The root folder's absolute path already ends in "/", so joining with another one would give
  // "//name".
  const QString base = dir.absolutePath();
  for (const QString& name : names)
    paths.append(base == QLatin1String("/") ? base + name : base + QLatin1Char('/') + name);
  return paths;
}

QString text(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }
bool flag(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toBool(false); }

// One list for all loads in PerFolder mode, used under perFolderMutex because running scans add
// threads to it too.
std::vector<std::thread>& perFolderThreads()
{
  static std::vector<std::thread> threads;
  return threads;
}
QMutex& perFolderMutex()
{
  static QMutex mutex;
  return mutex;
}

} // namespace

QString thumbnailCandidate(const QString& path)
{
  // baseName ends at the first dot, completeBaseName at the last. For "chair.v2.dwg" the order
  // tried is chair.jpg, chair.v2.jpg, chair.png, chair.v2.png, chair.v2.dwg.jpg, chair.v2.dwg.png.
  const QFileInfo info(path);
  const QString d = info.path() + QLatin1Char('/');
  const QString b = info.baseName(), c = info.completeBaseName(), n = info.fileName();
  for (const QString& candidate : {d + b + QStringLiteral(".jpg"), d + c + QStringLiteral(".jpg"),
                                   d + b + QStringLiteral(".png"), d + c + QStringLiteral(".png"),
                                   d + n + QStringLiteral(".jpg"), d + n + QStringLiteral(".png")})
    if (exists(candidate))
      return candidate;
  return QString();
}

bool readMaterialInfoTexts(const QString& path, QString& name, QString& description)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // Content that is not JSON gives an empty object: both texts then stay as the caller set them,
  // and the result is still true because the file did open.
  const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
  // The first key holding a string wins, even an empty one; a key with another kind of value is
  // passed over for the next.
  for (const char* key : {"DisplayName", "DisplayName_en_GB"})
    if (object.value(QLatin1String(key)).isString()) {
      name = object.value(QLatin1String(key)).toString();
      break;
    }
  for (const char* key : {"Description", "Description_en_GB"})
    if (object.value(QLatin1String(key)).isString()) {
      description = object.value(QLatin1String(key)).toString();
      break;
    }
  return true;
}

bool isContentFile(const QString& path)
{
  // Pictures are judged before the suffix list. With oak.jsinfo beside it, oak.jpg is no entry of
  // its own; it can still serve as that material's thumbnail.
  if (imageFile(path)) {
    const QFileInfo info(path);
    const QString d = info.path() + QLatin1Char('/');
    const QString b = info.baseName(), c = info.completeBaseName();
    // A picture belonging to a material or a light profile.
    return !(exists(d + b + QStringLiteral(".jsinfo")) || exists(d + c + QStringLiteral(".jsinfo")) ||
             exists(d + b + QStringLiteral(".ies")) || exists(d + c + QStringLiteral(".ies")));
  }
  for (const char* suffix : {".jsinfo", ".kvnObj", ".dwg", ".ies"})
    if (path.endsWith(QLatin1String(suffix)))
      return true;
  return false;
}

// The gate to a category's child list: an item that fails each test is dropped without a message.
// A null item is accepted and ignored, which lets callers pass on the empty result of
// contentFileItem.
void appendIfReachable(kvnIContentItem* category, const kvnContentItemPtr& item)
{
  if (!category || !item)
    return;
  bool reachable = item->type() == kCategory;
  const QString url = item->itemUrl();
  if (!reachable && !url.isEmpty())
    for (const char* scheme : {"http://", "https://", "ftp://"})
      if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
        reachable = true;
  const QString path = item->itemPath();
  if (!reachable && !path.isEmpty())
    reachable = exists(resolvedPath(path));
  // Reached by URLs of other schemes: toLocalFile gives a path for "file:" URLs and an empty
  // string otherwise, which counts as not reachable.
  if (!reachable && !url.isEmpty()) {
    const QString local = QUrl(url, QUrl::TolerantMode).toLocalFile();
    reachable = !local.isEmpty() && exists(resolvedPath(local));
  }
  // Materials living in a drawing have no file to look for, so an id with the class name between
  // underscores is enough.
  if (!reachable)
    reachable = isMaterialReference(item->itemId());
  if (reachable)
    category->appendChild(item);
}

bool isForeignMaterialName(const QString& name, const QString& dbId, OdDbDatabase* pDb)
{
  // Names are read as underscore-separated parts: database id, class, a part not looked at here,
  // and a decimal handle. With dbId "A", "B_OdDbMaterial_x_42" is foreign at once, while
  // "A_OdDbMaterial_x_42" is foreign only if object 42 exists and is not erased. Fewer than three
  // parts, or another class, means an ordinary name.
  const QStringList parts = name.split(QLatin1Char('_'));
  if (parts.size() < 3 || !isMaterialClassName(parts.at(1)))
    return false;
  if (parts.at(0) != dbId)
    return true;
  if (parts.size() >= 4 && pDb) {
    bool ok = false;
    const qulonglong handle = parts.at(3).toULongLong(&ok, 10);
    if (ok && handle != 0) {
      const OdDbObjectId id = pDb->getOdDbObjectId(OdDbHandle(OdUInt64(handle)));
      return !id.isNull() && !id.isErased();
    }
  }
  return false;
}

void kvnCatalogLoad::setScanThreads(ScanThreads mode) { s_scanThreads = int(mode); }

int kvnCatalogLoad::lastPeakWorkers() { return s_lastPeakWorkers.load(); }

kvnCatalogLoad::kvnCatalogLoad(const QSize& iconSize, bool userCatalog)
  : m_iconSize(iconSize), m_userCatalog(userCatalog), m_mode(ScanThreads(s_scanThreads.load()))
{
  // A pool of its own, rather than the global one, lets waitForDone wait for this load's scans and
  // nothing else.
  if (m_mode == ScanThreads::Pool) {
    m_pool = new QThreadPool;
    m_pool->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
  }
}

kvnCatalogLoad::~kvnCatalogLoad()
{
  // Workers hold a plain pointer to this load, so they must end before its members go.
  if (m_pool) {
    m_pool->waitForDone();
    delete m_pool;
  }
  if (m_mode == ScanThreads::PerFolder) {
    std::vector<std::thread> threads;
    {
      // The list is taken out under the lock but joined after releasing it: a running scan needs
      // the same mutex to add a thread, and joining while holding it could block both.
      QMutexLocker lock(&perFolderMutex());
      threads.swap(perFolderThreads());
    }
    for (std::thread& t : threads)
      t.join();
  }
  // Stored after the waits above, when the pool's workers can no longer raise the peak.
  s_lastPeakWorkers = m_peakWorkers.load();
}

bool kvnCatalogLoad::readCatalogFile(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qDebug().noquote() << "Catalog file" << path << "does not open: an empty catalog";
    return false;
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  const QJsonObject top = document.object();
  // One test covers both unparsable content, which yields an empty object, and JSON of another
  // shape. An empty "Items" array still counts as a catalog.
  if (!top.contains(QLatin1String("Items"))) {
    qDebug().noquote() << "Catalog file" << path << "holds no catalog"
                       << (error.error != QJsonParseError::NoError ? error.errorString() : QString())
                       << ": an empty catalog";
    return false;
  }
  // Files with the same displayName share a root: the second one adds its items, and its own
  // description, image and flags are not used.
  const QString name = text(top, "displayName");
  kvnContentItemPtr root = m_roots.value(name);
  if (!root) {
    auto category = std::make_shared<kvnContentCategory>();
    category->assignFields(kCategory, text(top, "itemId"), text(top, "itemPath"), QString(), name,
                           text(top, "description"), text(top, "imagePath"));
    category->setCanAddRemoveSubCategories(flag(top, "canAddRemoveSubCategories"));
    category->setCanAddRemoveItems(flag(top, "canAddRemoveItems"));
    category->assignFlags(flag(top, "canRename"), flag(top, "canRemove"));
    category->setThumbnailSize(m_iconSize);
    root = category;
    m_roots.insert(name, root);
  }
  readCategoryItems(root.get(), top, 0);
  return true;
}

void kvnCatalogLoad::readCategoryItems(kvnIContentItem* category, const QJsonObject& object, int depth)
{
  // Bounds the recursion for deeply nested input. The root is depth 0, so categories at depths 0
  // to 63 are read; one at depth 64 stays in the tree without children.
  if (depth >= kMaxDepth) {
    qWarning().noquote() << "Catalog nesting deeper than" << kMaxDepth << "levels is cut at"
                         << category->displayName();
    return;
  }
  const QJsonArray items = object.value(QLatin1String("Items")).toArray();
  contentItem(category)->reserveChildren(items.size());
  for (const QJsonValue& value : items) {
    const QJsonObject element = value.toObject();
    const QString name = text(element, "displayName");
    const QString kind = text(element, "itemType");
    if (kind == QLatin1String("Category")) {
      // Categories merge by display name within the same parent, so several catalog files can add
      // to one category.
      const int row = category->indexOfChildByName(name);
      kvnContentItemPtr existing = row >= 0 ? category->child(row) : kvnContentItemPtr();
      if (existing && contentCategory(existing.get())) {
        // Merged: the entry's own keys are ignored; what disk or the drawing
        // gave the first one is not listed twice.
        if (!(existing->isFileSystemItem() && QFileInfo(existing->itemPath()).isDir()) &&
            !existing->itemId().endsWith(QLatin1String("DbMaterials")))
          readCategoryItems(existing.get(), element, depth + 1);
        continue;
      }
      auto child = std::make_shared<kvnContentCategory>();
      child->assignFields(kCategory, text(element, "itemId"), text(element, "itemPath"), text(element, "itemUrl"),
                          name, text(element, "description"), text(element, "imagePath"));
      child->setCanAddRemoveSubCategories(flag(element, "canAddRemoveSubCategories"));
      child->setCanAddRemoveItems(flag(element, "canAddRemoveItems"));
      child->assignFlags(flag(element, "canRename"), flag(element, "canRemove"));
      child->setThumbnailSize(m_iconSize);
      child->setParent(category);
      appendIfReachable(category, child);
      const QString path = child->itemPath();
      // A relative path does not count as a folder category, nor does a folder that is missing;
      // both go on to the branches below.
      if (m_mode != ScanThreads::Off && QDir::isAbsolutePath(path) && QFileInfo(path).isDir())
        fillFolderCategory(child.get(), path);
      else if (child->itemId().endsWith(QLatin1String("DbMaterials"))) {
        // In a system catalog this category stays empty: its "Items" are not read either, since
        // this branch has already been chosen.
        if (m_userCatalog)
          listDrawingMaterials(child.get());
      } else
        readCategoryItems(child.get(), element, depth + 1);
      continue;
    }
    auto item = std::make_shared<kvnContentItem>();
    item->assignFields(typeFromName(kind), text(element, "itemId"), text(element, "itemPath"),
                       text(element, "itemUrl"), name, text(element, "description"), text(element, "imagePath"));
    item->assignFlags(flag(element, "canRename"), flag(element, "canRemove"));
    item->setThumbnailSize(m_iconSize);
    item->setParent(category);
    appendIfReachable(category, item);
  }
}

// Builds an entry from a file, or returns null for a picture that belongs to something else.
// scanVariant is true from scanFolder and false from fillFolderCategory; it decides whether
// "_skp.jpg" previews are left out and whether pictures get a thumbnail path.
kvnContentItemPtr kvnCatalogLoad::contentFileItem(kvnIContentItem* parent, const QString& path,
                                                  bool scanVariant) const
{
  const QFileInfo info(path);
  const QString fileName = info.fileName();
  if (path.endsWith(QLatin1String(".jpg")) || path.endsWith(QLatin1String(".png"))) {
    // The picture of another file (chair.dwg.jpg), or a model's preview.
    if (fileName.count(QLatin1Char('.')) > 1 || (scanVariant && path.endsWith(QLatin1String("_skp.jpg"))))
      return kvnContentItemPtr();
  }
  QString image = scanVariant ? thumbnailCandidate(path) : QString();
  const QString base = info.baseName();
  // Defaults for each type; the material and package readers below may replace them with texts
  // from the file.
  QString name = base, description = base;
  int type = kGeneralItem;
  if (path.endsWith(QLatin1String(".jsinfo"))) {
    type = kMaterial;
    readMaterialInfoTexts(path, name, description);
  } else if (path.endsWith(QLatin1String(".kvnObj"))) {
    type = kObject;
    QImage unused;
    readObjectPackageSummary(path, name, description, unused);
  } else if (path.endsWith(QLatin1String(".dwg"))) {
    type = kDwg;
  } else if (path.endsWith(QLatin1String(".ies"))) {
    type = kIES;
  } else if (imageFile(path)) {
    type = path.endsWith(QLatin1String(".hdr")) ? kHDRImage : kImage;
    if (scanVariant)
      image.clear();
  }
  // Here a picture can be its own thumbnail: for "oak.jpg" the first candidate tried is "oak.jpg"
  // itself.
  if (!scanVariant)
    image = thumbnailCandidate(path);
  auto item = std::make_shared<kvnContentItem>();
  item->assignFields(type, m_userCatalog ? kUserPrefix + path : path, path, QString(), name, description, image);
  item->assignFlags(false, false);
  item->setThumbnailSize(m_iconSize);
  item->setParent(parent);
  return item;
}

kvnContentItemPtr kvnCatalogLoad::subFolderCategory(kvnIContentItem* parent, const QString& path,
                                                    bool prefixed) const
{
  auto category = std::make_shared<kvnContentCategory>();
  const QString base = QFileInfo(path).baseName();
  category->assignFields(kCategory, prefixed ? kUserPrefix + path : path, path, QString(), base, base, QString());
  category->assignFlags(false, false);
  category->setCanAddRemoveSubCategories(false);
  category->setCanAddRemoveItems(false);
  category->setThumbnailSize(m_iconSize);
  category->setParent(parent);
  return category;
}

// True once per real folder and load. The canonical path makes a link and its target the same key,
// which ends link cycles; a dangling link has no canonical path and gives false. Lookup and insert
// share one lock, so of two workers meeting the same folder one alone goes on.
bool kvnCatalogLoad::firstVisit(const QString& folder)
{
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  if (canonical.isEmpty())
    return false;
  QMutexLocker lock(&m_visitedMutex);
  if (m_visited.contains(canonical))
    return false;
  m_visited.insert(canonical);
  return true;
}

void kvnCatalogLoad::fillFolderCategory(kvnIContentItem* category, const QString& folder)
{
  // The result is ignored on purpose of the call: the folder is listed even if met before, and
  // marking it keeps a link further down from leading back into it.
  firstVisit(folder);
  const QStringList entries = listFolder(folder);
  contentItem(category)->reserveChildren(entries.size());
  for (const QString& path : entries) {
    if (isContentFile(path))
      appendIfReachable(category, contentFileItem(category, path, false));
    else if (QFileInfo(path).isDir()) {
      if (!firstVisit(path))
        continue;
      const kvnContentItemPtr sub = subFolderCategory(category, path, false);
      // Called directly, so this first level of sub-folders is listed on the loading thread;
      // workers start with the folders below it.
      scanFolder(sub, path);
      appendIfReachable(category, sub);
    }
  }
}

void kvnCatalogLoad::scanFolder(const kvnContentItemPtr& category, const QString& folder)
{
  const QStringList entries = listFolder(folder);
  contentItem(category.get())->reserveChildren(entries.size());
  for (const QString& path : entries) {
    if (isContentFile(path))
      appendIfReachable(category.get(), contentFileItem(category.get(), path, true));
    else if (QFileInfo(path).isDir()) {
      // A folder met again through a link is not followed twice.
      if (!firstVisit(path))
        continue;
      const kvnContentItemPtr sub = subFolderCategory(category.get(), path, m_userCatalog);
      // Appended before its scan starts, so rows keep the name order of the listing whichever
      // worker ends first. A scan appends to its own category alone, which is why no lock is taken
      // around the child list.
      appendIfReachable(category.get(), sub);
      startScan(sub, path);
    }
  }
}

void kvnCatalogLoad::startScan(const kvnContentItemPtr& category, const QString& folder)
{
  // These modes recurse on the caller's thread and leave the pending count at 0, so waitForScans
  // has nothing to wait for.
  if (m_mode == ScanThreads::Single || m_mode == ScanThreads::Off) {
    scanFolder(category, folder);
    return;
  }
  // Raised before the worker starts, so that one ending at once never brings
  // the count to 0 while others still run.
  ++m_pendingScans;
  // The category is captured as a shared pointer, which keeps it alive while the scan is queued.
  auto work = [this, category, folder]() {
    const int alive = ++m_alive;
    // Raises the peak without a lock. A failed exchange reloads peak: with alive 3 and peak read
    // as 2, if another worker stores 4 first, the exchange fails, peak becomes 4 and the loop
    // ends.
    int peak = m_peakWorkers.load();
    while (alive > peak && !m_peakWorkers.compare_exchange_weak(peak, alive)) {
    }
    scanFolder(category, folder);
    --m_alive;
    // Must follow scanFolder, which has by then counted the sub-folders. A lone scan finding two
    // goes from 1 to 3, then drops to 2 here, so 0 means the whole tree is done.
    workerDone();
  };
  if (m_mode == ScanThreads::Pool) {
    m_pool->start(QRunnable::create(work));
    return;
  }
  QMutexLocker lock(&perFolderMutex());
  perFolderThreads().emplace_back(work);
}

void kvnCatalogLoad::workerDone()
{
  // Lowering the count under the mutex that waitForScans holds while testing it means no wake-up
  // is lost: either the waiter sees 0, or this worker sees the loop. The quit is queued because
  // the loop may not be running yet, and a direct quit before exec would have no effect.
  QMutexLocker lock(&m_loopMutex);
  if (--m_pendingScans == 0 && m_loop)
    QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
}

void kvnCatalogLoad::waitForScans()
{
  if (m_mode == ScanThreads::Single || m_mode == ScanThreads::Off)
    return;
  // Without an application object there is no event loop to run: the pool is waited for directly,
  // and threads per folder by yielding until the count is 0.
  if (!QCoreApplication::instance()) {
    if (m_pool)
      m_pool->waitForDone();
    while (m_pendingScans.load() > 0)
      QThread::yieldCurrentThread();
    return;
  }
  QEventLoop loop;
  {
    QMutexLocker lock(&m_loopMutex);
    if (m_pendingScans.load() == 0)
      return;
    m_loop = &loop;
  }
  // User input waits, so that no second catalog command starts inside the load.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Waits for a worker still posting its quit to let go of the loop, which is a local about to be
  // destroyed.
  QMutexLocker lock(&m_loopMutex);
  m_loop = nullptr;
}

void kvnCatalogLoad::listDrawingMaterials(kvnIContentItem* category)
{
  IkvnConsole* console = getConsole();
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  // Any missing service leaves the category empty, without a message.
  if (!console || !materials || !getProjectManager() || !app)
    return;
  OdDbDatabase* pDb = OdDbDatabase::cast(console->currentDatabase()).get();
  if (!pDb)
    return;
  const QString dbId = app->databaseIdentifier(pDb, false).toQString();
  OdDbDictionaryPtr dictionary = OdDbDictionary::cast(pDb->getMaterialDictionaryId(true).openObject());
  if (dictionary.isNull())
    return;
  QList<QPair<QString, OdDbObjectId>> entries;
  for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next())
    entries.append(qMakePair(it->name().toQString(), it->objectId()));
  // Compares by character code, so "Zinc" comes before "brass", unlike the folder listing, which
  // ignores case.
  std::sort(entries.begin(), entries.end(),
            [](const QPair<QString, OdDbObjectId>& a, const QPair<QString, OdDbObjectId>& b) { return a.first < b.first; });
  for (const auto& entry : entries) {
    if (isForeignMaterialName(entry.first, dbId, pDb))
      continue;
    const OdSharedPtr<IkvnAdvancedMaterialWrapper> wrapper = materials->getExtendedMaterial(entry.second);
    if (!wrapper.get())
      continue;
    const QString reference = app->objectReference(entry.second);
    auto item = std::make_shared<kvnContentItem>();
    // The object reference serves as the path and, behind the prefix, as the id; appendIfReachable
    // can then accept the material by its id.
    item->assignFields(kMaterial, kUserPrefix + reference, reference, QString(), wrapper->displayName(),
                       wrapper->description(), wrapper->thumbnailPath());
    item->assignFlags(false, false);
    item->setThumbnailSize(m_iconSize);
    item->setParent(category);
    appendIfReachable(category, item);
  }
}

} // namespace kvnCatalog
