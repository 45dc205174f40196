/*
 * Overlays a file system tree with records kept in a map from absolute folder path to
 * CategoryInfo. The constructor picks the gallery file, loads it into the map and ties dataChanged
 * to saving, so announcing a change to the views also writes the file. Drops go through copyFiles
 * for strings that name files and through the materials module for strings that hold references.
 * Renaming, copying into the library and removing a category first compare the cleaned path with
 * the root, and those comparisons work on text, so paths have to pass cleanAbsolute beforehand.
 */
#include "kvnGalleryCategories.h"
#include "kvnSafeRemoval.h"
#include "kvnBoundedImage.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QMimeData>
#include <QSaveFile>

#include <exception>
#include <set>

namespace
{
// Category trees deeper than this are not walked.
constexpr int kMaxTreeDepth = 64;

// One question for the whole process, built on first use. Returning a reference lets
// setOverwriteQuestion replace it for every model; an empty function brings back the message box.
Tavisto::MaterialCategoriesModel::OverwriteQuestion& overwriteQuestion()
{
  static Tavisto::MaterialCategoriesModel::OverwriteQuestion question;
  return question;
}

bool askOverwrite()
{
  if (overwriteQuestion())
    return overwriteQuestion()();
  // The application's box: without a display it asks nobody and the console says it.
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  // Without the service, or with an answer other than Yes, the result is false and the existing
  // files stay.
  return app && app->messageBox(Tavisto::MaterialCategoriesModel::tr("Overwrite Existing Files"),
                                Tavisto::MaterialCategoriesModel::tr(
                                  "One or more files with the same name are present in the destination folder.\n"
                                  "Do you want to overwrite these files?"),
                                QString(), QString(), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                0) == QMessageBox::Yes;
}

// An empty path stays empty, and isInsideFolder refuses it later. Dots are resolved as text; links
// are not followed.
QString cleanAbsolute(const QString& path)
{
  return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A null image stands for no usable picture. Callers that update a record test for it and then
// keep the picture they have.
QImage pictureOf(const QString& image)
{
  // A picture from outside (the gallery file names it): within the bound.
  return !image.isEmpty() && QFileInfo(image).isFile() ? kvnReadBoundedImage(image, kvnMaxImageSide) : QImage();
}
} // namespace

namespace kvnGalleryInfo
{
bool parse(const QByteArray& text, const QString& folder, std::vector<Element>& elements)
{
  elements.clear();
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError)
    return false;
  // For a top level that is an object, array() is empty, so the loop does not run and the result
  // is still true.
  const QJsonArray array = document.array();
  for (const QJsonValue& value : array)
  {
    const QJsonObject object = value.toObject();
    const QString path = object.value(QLatin1String("path")).toString();
    if (path.isEmpty())
      continue;
    // With the folder "/lib", the path "Wood/./Oak" becomes "/lib/Wood/Oak", while "/other/Wood"
    // stays as it is.
    Element element;
    // Absolute means from the file system's root: a name starting with ':'
    // (a resource path to Qt) is relative to the folder like any other. A
    // relative path climbing above the root stays absolute, so that the
    // record reads back as it is written.
    element.path = QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path : folder + QLatin1Char('/') + path);
    if (!element.path.startsWith(QLatin1Char('/')))
      element.path = QDir::cleanPath(QLatin1Char('/') + element.path);
    element.displayName = object.value(QLatin1String("displayName")).toString();
    element.description = object.value(QLatin1String("description")).toString();
    element.image = object.value(QLatin1String("image")).toString();
    // A permission missing in the file reads as denied. A record made on demand is the opposite:
    // CategoryInfo starts with all four granted.
    element.canAddRemoveMaterials = object.value(QLatin1String("canAddRemoveMaterials")).toBool(false);
    element.canAddRemoveSubCategories = object.value(QLatin1String("canAddRemoveSubCategories")).toBool(false);
    element.canRemove = object.value(QLatin1String("canRemove")).toBool(false);
    element.canRename = object.value(QLatin1String("canRename")).toBool(false);
    elements.push_back(element);
  }
  return true;
}

QByteArray write(const std::vector<Element>& elements)
{
  QJsonArray array;
  for (const Element& element : elements)
  {
    QJsonObject object;
    // The absolute path is written, so parse gives the same key back whatever folder it is told.
    object.insert(QLatin1String("path"), element.path);
    object.insert(QLatin1String("displayName"), element.displayName);
    object.insert(QLatin1String("description"), element.description);
    object.insert(QLatin1String("image"), element.image);
    object.insert(QLatin1String("canAddRemoveMaterials"), element.canAddRemoveMaterials);
    object.insert(QLatin1String("canAddRemoveSubCategories"), element.canAddRemoveSubCategories);
    object.insert(QLatin1String("canRemove"), element.canRemove);
    object.insert(QLatin1String("canRename"), element.canRename);
    array.append(object);
  }
  return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QStringList readPayload(const QByteArray& payload)
{
  QStringList strings;
  QDataStream stream(payload);
  while (!stream.atEnd() && strings.size() < kMaxPayloadStrings)
  {
    QString text;
    stream >> text;
    // A string cut short sets the status, and leaving before the append keeps the half-read text
    // out of the list.
    if (stream.status() != QDataStream::Ok)
      break;
    strings << text;
  }
  return strings;
}

// Both directions rely on QDataStream's default settings; a version or byte order set here must
// also be set in readPayload. The count is not limited here, but readPayload stops at
// kMaxPayloadStrings.
QByteArray writePayload(const QStringList& strings)
{
  QByteArray payload;
  QDataStream stream(&payload, QIODevice::WriteOnly);
  for (const QString& text : strings)
    stream << text;
  return payload;
}

bool isValidCategoryName(const QString& name)
{
  // Two dots are refused anywhere, so "a..b" is no valid name, while "v1.2" is.
  if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")) ||
      name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
    return false;
  for (const QChar c : name)
    if (c.isNull() || c.category() == QChar::Other_Control)
      return false;
  return true;
}

bool isMaterialClassName(const QString& name)
{
  return name == QLatin1String("AcDbMaterial") || name == QLatin1String("OdDbMaterial");
}

bool holdsMaterialReference(const QString& text)
{
  // The class name has to stand between underscores: "x_OdDbMaterial_1F" counts as a reference,
  // the bare "OdDbMaterial" does not.
  return text.contains(QLatin1String("_AcDbMaterial_")) || text.contains(QLatin1String("_OdDbMaterial_"));
}

bool isInsideFolder(const QString& path, const QString& root)
{
  if (path.isEmpty() || root.isEmpty())
    return false;
  // The closing slash keeps "/lib2/Wood" from passing as a folder below "/lib". The size test
  // refuses "/lib/" itself.
  const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  return path.startsWith(base) && path.size() > base.size();
}
} // namespace kvnGalleryInfo

namespace Tavisto
{
CategoryInfo::CategoryInfo(QObject* parent) : QObject(parent) {}

// The path is stored even if no picture can be read from it, so a later save does not lose the
// entry.
CategoryInfo::CategoryInfo(const QString& displayName_, const QString& description_, const QString& imagePath,
                           QObject* parent)
    : QObject(parent), displayName(displayName_), description(description_), image(imagePath),
      picture(pictureOf(imagePath))
{
}

// "/lib/Wood" gives "Wood" for both texts. The description copies the member displayName, which
// works because displayName is declared before it and is therefore initialised first.
CategoryInfo::CategoryInfo(const QString& folderPath, QObject* parent)
    : QObject(parent), displayName(QFileInfo(folderPath).fileName()), description(displayName)
{
}

MaterialCategoriesModel::MaterialCategoriesModel(const QString& rootPath, QObject* parent)
    : QFileSystemModel(parent), m_root(cleanAbsolute(rootPath))
{
  // Files are hidden from the tree, so its items are folders.
  setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
  setReadOnly(false);
  setRootPath(m_root);
  for (const char* folder : {"Layers", "Project"})
  {
    const QString name = QLatin1String(folder);
    if (QFileInfo(m_root + QLatin1Char('/') + name).isDir())
      continue;
    // mkdir needs a valid parent index, which a root that does not exist yet cannot give. mkpath
    // then creates the root along with the folder.
    if (!mkdir(index(m_root), name).isValid())
      QDir().mkpath(m_root + QLatin1Char('/') + name);
  }
  galleryInfoPath = m_root + QStringLiteral("/galleryInfo.json");
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
  {
    // For a current language of "de" this is galleryInfo_de.json. It is taken if it exists
    // already; otherwise loading and saving both use the plain file. The choice holds for the
    // model's lifetime.
    const QString variant = m_root + QStringLiteral("/galleryInfo_") + app->currentLanguage() + QStringLiteral(".json");
    if (QFileInfo(variant).isFile())
      galleryInfoPath = variant;
  }
  updateGalleryInfo();
  // The signal also comes from QFileSystemModel itself, so news from the file system can cause a
  // save too.
  connect(this, &QAbstractItemModel::dataChanged, this, &MaterialCategoriesModel::saveGalleryInfo);
}

// The records need no deletion here: they are created with the model as parent, and QObject
// deletes its children.
MaterialCategoriesModel::~MaterialCategoriesModel() = default;

void MaterialCategoriesModel::setOverwriteQuestion(OverwriteQuestion question)
{
  overwriteQuestion() = std::move(question);
}

void MaterialCategoriesModel::updateGalleryInfo()
{
  try
  {
    QFile file(galleryInfoPath);
    // Leaving before the map is touched keeps the present records when the file cannot be opened.
    if (!file.open(QIODevice::ReadOnly))
      return;
    std::vector<kvnGalleryInfo::Element> elements;
    kvnGalleryInfo::parse(file.readAll(), QFileInfo(galleryInfoPath).absolutePath(), elements);
    // Pointers handed out by categoryInfo end here, so callers must not hold them across a reload.
    for (auto& entry : records)
      delete entry.second;
    records.clear();
    for (const kvnGalleryInfo::Element& element : elements)
    {
      auto* record = new CategoryInfo(element.displayName, element.description, element.image, this);
      record->canAddRemoveMaterials = element.canAddRemoveMaterials;
      record->canAddRemoveSubCategories = element.canAddRemoveSubCategories;
      record->canRemove = element.canRemove;
      record->canRename = element.canRename;
      // If two elements name the same path, the later one wins and the earlier record is deleted.
      CategoryInfo*& slot = records[element.path];
      delete slot;
      slot = record;
    }
  }
  catch (const std::exception&)
  {
  }
}

// A failed save keeps the file as it was.
void MaterialCategoriesModel::saveGalleryInfo()
{
  try
  {
    std::vector<kvnGalleryInfo::Element> elements;
    // The map is sorted, so the file comes out in path order, whatever order it was read in.
    for (const auto& entry : records)
    {
      kvnGalleryInfo::Element element;
      element.path = entry.first;
      element.displayName = entry.second->displayName;
      element.description = entry.second->description;
      element.image = entry.second->image;
      element.canRename = entry.second->canRename;
      element.canRemove = entry.second->canRemove;
      element.canAddRemoveSubCategories = entry.second->canAddRemoveSubCategories;
      element.canAddRemoveMaterials = entry.second->canAddRemoveMaterials;
      elements.push_back(element);
    }
    QSaveFile file(galleryInfoPath);
    if (!file.open(QIODevice::WriteOnly))
      return;
    const QByteArray text = kvnGalleryInfo::write(elements);
    // QSaveFile puts the new text in place on commit. After a short write it is cancelled, so no
    // truncated file replaces the old one.
    if (file.write(text) == text.size())
      file.commit();
    else
      file.cancelWriting();
  }
  catch (const std::exception&)
  {
  }
}

CategoryInfo* MaterialCategoriesModel::recordFor(const QString& path, bool create)
{
  auto found = records.find(path);
  if (found != records.end())
    return found->second;
  if (!create)
    return nullptr;
  // The temporary record supplies the folder's name. setItemInfo copies it into one owned by the
  // model and emits dataChanged, so merely asking for an unknown category also saves the gallery
  // file.
  CategoryInfo made(path, nullptr);
  setItemInfo(path, made);
  return records[path];
}

void MaterialCategoriesModel::setItemInfo(const QString& itemPath, const CategoryInfo& info)
{
  // A new key yields a null pointer, which is filled through the reference. The new record keeps
  // its default permissions, since info's permissions are not copied.
  CategoryInfo*& record = records[itemPath];
  if (!record)
    record = new CategoryInfo(this);
  // An info without a picture leaves the earlier picture in place, though its image path is taken
  // over.
  if (!info.picture.isNull())
    record->picture = info.picture;
  record->displayName = info.displayName;
  record->description = info.description;
  record->image = info.image;
  const QModelIndex at = index(itemPath);
  // For a path unknown to the tree the index is invalid, but the signal still goes out and the
  // save still runs.
  emit dataChanged(at, at);
}

void MaterialCategoriesModel::renameEntryFromDisplayName(const QString& entryFullPath, const QString& newDisplayName)
{
  const int cut = qMax(entryFullPath.lastIndexOf(QLatin1Char('/')), entryFullPath.lastIndexOf(QLatin1Char('\\')));
  const QString newPath = entryFullPath.left(qMax(cut, 0)) + QLatin1Char('/') + newDisplayName;
  const QString from = cleanAbsolute(entryFullPath);
  // The rename on disk comes last in the condition, so it is tried once the name and place have
  // passed, and the record moves after it has succeeded.
  if (kvnGalleryInfo::isValidCategoryName(newDisplayName) && kvnGalleryInfo::isInsideFolder(from, m_root) &&
      from != m_root + QStringLiteral("/Layers") && QDir().rename(entryFullPath, newPath))
  {
    auto found = records.find(entryFullPath);
    if (found != records.end())
    {
      CategoryInfo* record = found->second;
      records.erase(found);
      // The record changes its key, say from "/lib/Wood" to "/lib/Timber". A record left over at
      // the new path is deleted first, since it describes a folder that is no longer there.
      CategoryInfo*& slot = records[newPath];
      delete slot;
      slot = record;
    }
  }
  emit layoutChanged();
}

QVariant MaterialCategoriesModel::data(const QModelIndex& index, int role) const
{
  // Roles 0 to 3 are display, decoration, edit and tool tip. Without a record, or without a
  // picture for the decoration, the file system's own answer is used. Reading creates no record,
  // unlike setData.
  if (role >= 0 && role <= 3 && index.isValid())
  {
    auto found = records.find(filePath(index));
    if (found != records.end())
    {
      const CategoryInfo* record = found->second;
      if (role == Qt::DisplayRole || role == Qt::EditRole)
        return record->displayName;
      if (role == Qt::ToolTipRole)
        return record->description;
      if (role == Qt::DecorationRole && !record->picture.isNull())
        return record->picture;
    }
  }
  return QFileSystemModel::data(index, role);
}

bool MaterialCategoriesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (role > 3 || role < 0)
    return QFileSystemModel::setData(index, value, role);
  if (!index.isValid())
    return false;
  const QString path = filePath(index);
  // Checked before recordFor, so a refused name does not leave a new record behind.
  if ((role == Qt::DisplayRole || role == Qt::EditRole) && !kvnGalleryInfo::isValidCategoryName(value.toString()))
    return false;
  CategoryInfo* record = recordFor(path, true);
  if (role == Qt::DisplayRole || role == Qt::EditRole)
  {
    renameEntryFromDisplayName(path, value.toString());
    // The rename may have moved the record.
    auto moved = records.find(QFileInfo(path).absolutePath() + QLatin1Char('/') + value.toString());
    // If the folder could not be renamed and the new path has no record, the record at the old
    // path takes the new display name and the folder keeps its own.
    if (moved != records.end())
      record = moved->second;
    record->displayName = value.toString();
  }
  else if (role == Qt::DecorationRole)
  {
    record->image = value.toString();
    const QImage picture = pictureOf(record->image);
    // An unreadable image changes the stored path but not the picture shown.
    if (!picture.isNull())
      record->picture = picture;
  }
  else if (role == Qt::ToolTipRole)
    record->description = value.toString();
  return true;
}

Qt::ItemFlags MaterialCategoriesModel::flags(const QModelIndex& index) const
{
  Qt::ItemFlags flags = QFileSystemModel::flags(index);
  if (index.isValid())
    flags |= Qt::ItemIsDropEnabled;
  return flags;
}

bool MaterialCategoriesModel::hasChildren(const QModelIndex& parent) const
{
  if (!parent.isValid())
    return QFileSystemModel::hasChildren(parent);
  // QFileSystemModel reports children for any folder, even an empty one. One look at the disk
  // tells whether there really is a sub-folder; files do not count.
  QDirIterator entries(filePath(parent), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  return entries.hasNext();
}

bool MaterialCategoriesModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int column,
                                              const QModelIndex&) const
{
  // Column -1 means a drop on the item itself, so it is accepted together with column 0.
  return data && data->hasFormat(QLatin1String(kvnGalleryInfo::kPayloadFormat)) && column <= 0;
}

Qt::DropActions MaterialCategoriesModel::supportedDropActions() const
{
  return Qt::CopyAction | Qt::MoveAction;
}

bool MaterialCategoriesModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                           const QModelIndex& parent)
{
  if (!canDropMimeData(data, action, row, column, parent))
    return false;
  if (action == Qt::IgnoreAction)
    return true;
  if (action != Qt::CopyAction && action != Qt::MoveAction)
    return false;
  const QStringList strings = kvnGalleryInfo::readPayload(data->data(QLatin1String(kvnGalleryInfo::kPayloadFormat)));
  const QString destination = filePath(parent);
  if (!QFileInfo(destination).isDir())
    return false;
  // Strings that are not regular files are skipped there, so the whole list can be passed; the
  // references among them are left for the loop below.
  int count = copyFiles(strings, destination, action == Qt::MoveAction);
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  std::set<OdDbObjectId> exported;
  for (const QString& text : strings)
  {
    // A string naming an existing file was copyFiles' business, even if its name looks like a
    // reference.
    if (QFileInfo::exists(text) || !kvnGalleryInfo::holdsMaterialReference(text) || !app || !materials)
      continue;
    const OdDbObjectId id = app->objectIdFromReference(text, nullptr);
    // The set lets a material that is named several times in the payload be exported once.
    if (id.isNull() || !exported.insert(id).second)
      continue;
    if (materials->exportSessionMaterial(id, destination, QString()))
      ++count;
  }
  // Besides refreshing the views, this signal saves the gallery file.
  if (count > 0)
    emit dataChanged(parent, parent);
  return count > 0;
}

bool MaterialCategoriesModel::mayDeleteSource(const QString& path) const
{
  if (kvnGalleryInfo::isInsideFolder(path, m_root))
    return true;
  IkvnProjectManager* projects = getProjectManager();
  // When the project folder cannot be asked for, the answer is no, and a move of a file from
  // elsewhere ends as a copy.
  if (!projects)
    return false;
  OdDbDatabase* current = nullptr;
  if (IkvnConsole* console = kvnFindService<IkvnConsole>())
    current = OdDbDatabase::cast(console->currentDatabase()).get();
  const QString folder = cleanAbsolute(projects->projectPathForKind(7, current, true));
  return kvnGalleryInfo::isInsideFolder(path, folder);
}

int MaterialCategoriesModel::copyFiles(const QStringList& files, const QString& destination, bool move)
{
  const QString folder = cleanAbsolute(destination);
  // The root needs its own comparison because isInsideFolder is strict and would refuse it.
  if (!QFileInfo(folder).isDir() || (folder != m_root && !kvnGalleryInfo::isInsideFolder(folder, m_root)))
    return 0;
  int count = 0;
  bool asked = false;
  bool overwrite = false;
  for (const QString& file : files)
  {
    const QFileInfo source(file);
    if (!source.isFile() || source.isSymLink())
      continue;
    const QString from = cleanAbsolute(file);
    const QString target = QDir::cleanPath(folder + QLatin1Char('/') + source.fileName());
    // A file dropped on its own folder is skipped. Otherwise it would clash with itself and, after
    // a Yes, be deleted before it could be copied.
    if (target == from || QFileInfo(target).absolutePath() != folder)
      continue;
    if (QFileInfo::exists(target))
    {
      // The answer to the first clash holds for all later ones in this call.
      if (!asked)
      {
        asked = true;
        overwrite = askOverwrite();
      }
      // QFile::copy does not replace an existing file, so the old one must go first. After a No it
      // stays, the copy fails, and the file is not counted. A folder of that name is not removed.
      if (overwrite && QFileInfo(target).isFile())
        kvnRemoveFile(target);
    }
    if (!QFile::copy(from, target))
      continue;
    ++count;
    // The source goes after its copy has succeeded. A source that has to stay still counts as
    // copied.
    if (move && mayDeleteSource(from))
      kvnRemoveFile(from);
  }
  return count;
}

CategoryInfo* MaterialCategoriesModel::categoryInfo(const QModelIndex& index)
{
  // The default record is not part of the map, so changes made to it are not saved.
  if (!index.isValid())
    return records.empty() ? &m_defaultRecord : records.begin()->second;
  return recordFor(filePath(index), true);
}

CategoryInfo* MaterialCategoriesModel::categoryInfo(const QString& path)
{
  return path.isEmpty() ? categoryInfo(QModelIndex()) : recordFor(path, true);
}

void MaterialCategoriesModel::removeCategory(const QModelIndex& index)
{
  if (!index.isValid())
    return;
  const QString path = cleanAbsolute(filePath(index));
  // The strict test refuses the root itself. "Layers" is compared exactly, so folders below it can
  // be removed.
  if (!kvnGalleryInfo::isInsideFolder(path, m_root) || path == m_root + QStringLiteral("/Layers"))
    return;
  const QFileInfo info(path);
  // The link test is needed because isDir follows links; a link to a folder would otherwise be
  // entered and its target emptied.
  if (info.isSymLink() || !info.isDir())
  {
    kvnRemoveFile(path);
    return;
  }
  removeTree(path, 0);
}

// Links and files are removed as they are; folders are entered.
bool MaterialCategoriesModel::removeTree(const QString& path, int depth)
{
  // The category itself has depth 0, so folders down to depth 64 are entered.
  if (depth > kMaxTreeDepth)
    return false;
  QDir folder(path);
  // Hidden and system entries must be listed too, or they would stay behind and keep the folder
  // from being empty.
  const QFileInfoList entries =
    folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries)
  {
    if (entry.isSymLink() || !entry.isDir())
      kvnRemoveFile(entry.absoluteFilePath());
    else
      removeTree(entry.absoluteFilePath(), depth + 1);
  }
  // The results of the inner removals are not looked at; the return value speaks for this folder
  // alone.
  return kvnRemoveEmptyFolder(path);
}
} // namespace Tavisto
