/*
 * Holds the nodes of a content library and the helpers that tie them to pictures and folders on
 * disk. A node with an absolute path is file-backed: field setters such as setDisplayName end in
 * syncWithDisk, which can rename or create a category folder and rebuild the id, so setting a
 * field can touch the disk. Pictures are made on demand by image() and kept in m_image until
 * setImagePath or refreshThumbnail drops them. Renaming and removing ask isInsideContentRoot
 * before they change anything on disk.
 */
#include "kvnContentItem.h"
#include "kvnSafeRemoval.h"

#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnMessages.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "kvnPathVariables.h"
#include "kvnBoundedImage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDebug>
#include <QJsonArray>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The index of a name is its ItemType value, so the order must stay that of the enum. toJson
// writes these texts, so a changed spelling no longer matches what was stored before.
const char* const kTypeNames[] = {"Category", "Material", "IES", "HDRImage", "Image", "Object", "Asset", "Dwg"};
const int kCategoryImageHeight = 64;
const int kStoredThumbnailSide = 512;
const char* const kUserPrefix = "UserContents/";

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }
bool existsOnDisk(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

void statusMessage(const QString& text)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->showStatusMessage(text, 5000);
}

// A name that keeps a renamed folder next to its old place.
bool isPlainFolderName(const QString& name)
{
  // A slash or ".." could lead the joined path to another folder. "Marble" passes; "a/b", ".." and
  // also "a..b" are refused.
  return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1Char('/')) &&
         !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}

} // namespace

namespace kvnCatalog {

QDir contentRootFolder()
{
  // Without the settings service the fallback alone is expanded. Whether the folder exists is not
  // tested here.
  const QString fallback = QStringLiteral("%Public%/Documents/Dorvel Libraries/content_library");
  const QString key = QStringLiteral("Tavisto/Contents");
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    return QDir(app->expandPathVariables(app->settings().value(key, fallback).toString()));
  return QDir(kvnExpandPathVariables(fallback));
}

QString typeName(int type)
{
  // Values 0 to 7 index the table. kGeneralItem (8) takes the general name, which typeFromName
  // turns back into 8 because the table does not hold it.
  if (type < 0 || type > 7)
    return QStringLiteral("GeneralItem");
  return QLatin1String(kTypeNames[type]);
}

int typeFromName(const QString& text)
{
  for (int i = 0; i < 8; ++i)
    if (text.compare(QLatin1String(kTypeNames[i]), Qt::CaseInsensitive) == 0)
      return i;
  return kGeneralItem;
}

QImage placeholderImage(const QString& text, const QSize& size)
{
  // At least 1 x 1, since a QImage of zero width or height is null and cannot be painted on.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB888);
  // Style and palette need a QApplication; under a plain core application the picture is just
  // light gray, without the text.
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) {
    image.fill(Qt::lightGray);
    return image;
  }
  image.fill(QApplication::palette().color(QPalette::Button));
  QPainter painter(&image);
  QStyleOptionButton option;
  option.rect = image.rect();
  option.text = text;
  option.palette = QApplication::palette();
  option.state = QStyle::State_Enabled;
  QApplication::style()->drawControl(QStyle::CE_PushButton, &option, &painter);
  return image;
}

QString resolvedPath(const QString& path)
{
  // Works on the text alone, so the path need not exist: under a root /lib, Wood/oak.jpg becomes
  // /lib/Wood/oak.jpg. An empty path stays empty instead of naming the root.
  if (path.isEmpty() || QDir::isAbsolutePath(path))
    return path;
  return contentRootFolder().absolutePath() + QLatin1Char('/') + path;
}

bool isInsideContentRoot(const QString& path)
{
  // canonicalFilePath gives an empty string for what does not exist, so a missing root or target
  // counts as outside.
  const QString root = QFileInfo(contentRootFolder().absolutePath()).canonicalFilePath();
  const QString target = QFileInfo(resolvedPath(path)).canonicalFilePath();
  if (root.isEmpty() || target.isEmpty() || target == root)
    return false;
  // The slash after the root keeps neighbours out: with the root /data/lib, the path
  // /data/lib2/a.jpg does not start with /data/lib/.
  return target.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

QImage loadScaledImage(const QString& path, const QSize& size, QSize* original)
{
  // A picture from outside: its size from the header (an aerial past the side
  // bound keeps its size; an icon or SVG is looked into first, its decoder
  // decoding what it holds to tell it), the picture read within the bound.
  if (original)
    *original = kvnReadBoundedImageSize(path, nullptr, kvnAnyImageSide);
  return kvnReadBoundedImageFitted(path, size);
}

} // namespace kvnCatalog

using namespace kvnCatalog;

kvnContentItem::kvnContentItem(kvnIContentItem* parent, const QString& itemId, const QString& itemPath,
                               const QString& itemUrl, const QString& displayName, const QString& description,
                               const QString& imagePath, int type, const QSize& thumbnailSize)
  : m_type(type), m_parent(parent), m_itemId(itemId), m_displayName(displayName), m_description(description),
    m_imagePath(imagePath), m_itemPath(itemPath), m_itemUrl(itemUrl), m_thumbnailSize(thumbnailSize)
{
  // In a constructor this class's own syncWithDisk runs, even for a derived node. With an absolute
  // path it can already rename or create a category folder, using the parent and name set above.
  syncWithDisk();
}

void kvnContentItem::assignFields(int type, const QString& itemId, const QString& itemPath, const QString& itemUrl,
                                  const QString& displayName, const QString& description, const QString& imagePath)
{
  m_type = type;
  m_itemId = itemId;
  m_itemPath = itemPath;
  m_itemUrl = itemUrl;
  m_displayName = displayName;
  m_description = description;
  m_imagePath = imagePath;
}

// Tries the sources in turn: cached picture, picture embedded in m_imagePath, category picture,
// picture file, drawing preview, thumbnail of the item's file. The last two fall back to a
// placeholder. A category without a picture stays null, which the tree's delegate answers by
// drawing the name; a null result is not taken for a cached one, so the next call tries again.
QImage kvnContentItem::image()
{
  if (!m_image.isNull())
    return m_image;
  const QString root = contentRootFolder().absolutePath();
  QString imageFile;
  if (!m_imagePath.isEmpty())
    imageFile = QDir::isAbsolutePath(m_imagePath) && isFile(m_imagePath) ? m_imagePath
                                                                         : root + QLatin1Char('/') + m_imagePath;
  QString itemFile;
  if (!m_itemPath.isEmpty()) {
    const QString joined = root + QLatin1Char('/') + m_itemPath;
    itemFile = isFile(joined) ? joined : m_itemPath;
  }
  const bool itemIsDrawing = itemFile.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive);
  // A drawing named as its own picture is not read as an image file; with the name cleared it
  // reaches the drawing preview below.
  if (imageFile == itemFile && itemIsDrawing)
    imageFile.clear();
  const bool category = m_type == kCategory;

  if (m_imagePath.contains(QLatin1String(";base64"))) {
    // The data follows the first comma. Without one indexOf gives -1, and mid(0) takes the whole
    // text.
    const int comma = m_imagePath.indexOf(QLatin1Char(','));
    const QByteArray bytes = QByteArray::fromBase64(m_imagePath.mid(comma + 1).toLatin1());
    // A picture from outside (the catalog's file), read within the bound.
    QString error;
    const QImage decoded = kvnReadBoundedImageData(bytes, kvnMaxImageSide, &error);
    if (decoded.isNull())
      qWarning().noquote() << QStringLiteral("the picture of the catalog entry \"%1\" cannot be shown: %2")
                                .arg(m_displayName, error);
    if (category)
      m_image = decoded.isNull() ? QImage() : decoded.scaledToHeight(kCategoryImageHeight, Qt::SmoothTransformation);
    else
      m_image = decoded.isNull() ? placeholderImage(m_displayName, m_thumbnailSize)
                                 : decoded.scaled(m_thumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return m_image;
  }

  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  if (category) {
    if (isFile(imageFile) && app)
      m_image = app->fileThumbnail(imageFile, m_thumbnailSize.width(), m_thumbnailSize.height());
    return m_image;
  }
  if (isFile(imageFile)) {
    QSize original;
    QImage loaded;
    IkvnPhysicsMaterialsModule* materials = m_type == kHDRImage ? getPhysicsMaterialsModule() : nullptr;
    if (materials) {
      loaded = materials->loadImage(imageFile);
      original = loaded.size();
      if (!loaded.isNull())
        loaded = loaded.scaled(m_thumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
      loaded = loadScaledImage(imageFile, m_thumbnailSize, &original);
    }
    m_image = loaded;
    if (!loaded.isNull() && original.width() > kStoredThumbnailSide)
      setImage(loaded);
    return m_image;
  }
  if (isFile(itemFile) && itemIsDrawing) {
    const QImage preview = app ? app->drawingThumbnail(itemFile) : QImage();
    m_image = preview.isNull() ? placeholderImage(m_displayName, m_thumbnailSize)
                               : preview.scaled(m_thumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return m_image;
  }
  const QImage thumbnail =
    app && !itemFile.isEmpty() ? app->fileThumbnail(itemFile, m_thumbnailSize.width(), m_thumbnailSize.height())
                               : QImage();
  m_image = thumbnail.isNull() ? placeholderImage(m_displayName, m_thumbnailSize) : thumbnail;
  return m_image;
}

void kvnContentItem::setImage(const QImage& image)
{
  // The embedded text must go, or it would be taken for a file name when the path is resolved
  // below.
  if (m_imagePath.contains(QLatin1String(";base64")))
    m_imagePath.clear();
  if (m_type == kCategory)
    m_image = image.height() == kCategoryImageHeight || image.isNull()
                ? image
                : image.scaledToHeight(kCategoryImageHeight, Qt::SmoothTransformation);
  else
    m_image = image.isNull() || image.height() == m_thumbnailSize.height() ||
                  image.width() == m_thumbnailSize.width()
                ? image
                : image.scaled(m_thumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (m_imagePath.isEmpty())
    m_imagePath = m_itemPath + QStringLiteral(".jpg");
  const QString target = resolvedPath(m_imagePath);
  // An existing file is left alone. The saved copy is fitted into a 512 box and may be enlarged
  // for it: 128 x 64 is written as 512 x 256.
  if (!image.isNull() && !QFileInfo::exists(target))
    image.scaled(kStoredThumbnailSide, kStoredThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
      .save(target);
}

void kvnContentItem::setType(int type)
{
  m_type = type;
  syncWithDisk();
}

// When the node's absolute path exists, syncWithDisk at once replaces an id that differs from the
// path by one built from it.
void kvnContentItem::setItemId(const QString& text)
{
  m_itemId = text;
  syncWithDisk();
}

void kvnContentItem::setItemPath(const QString& text)
{
  m_itemPath = text;
  syncWithDisk();
}

void kvnContentItem::setItemUrl(const QString& text)
{
  m_itemUrl = text;
  syncWithDisk();
}

// For a file-backed category under another one this renames the folder on disk; the file of a
// plain entry keeps its name.
void kvnContentItem::setDisplayName(const QString& text)
{
  m_displayName = text;
  syncWithDisk();
}

void kvnContentItem::setDescription(const QString& text)
{
  m_description = text;
  syncWithDisk();
}

void kvnContentItem::setImagePath(const QString& text)
{
  if (text == m_imagePath)
    return;
  m_imagePath = text;
  m_image = QImage();
  syncWithDisk();
}

void kvnContentItem::setCanRenameRemove(bool canRename, bool canRemove)
{
  m_canRename = canRename;
  m_canRemove = canRemove;
  syncWithDisk();
}

int kvnContentItem::indexOfChild(const kvnIContentItem* node) const
{
  for (int i = 0; i < m_children.size(); ++i)
    if (m_children.at(i).get() == node)
      return i;
  return -1;
}

int kvnContentItem::indexOfChildById(const QString& text) const
{
  for (int i = 0; i < m_children.size(); ++i)
    if (m_children.at(i)->itemId() == text)
      return i;
  return -1;
}

int kvnContentItem::indexOfChildByName(const QString& text) const
{
  for (int i = 0; i < m_children.size(); ++i)
    if (m_children.at(i)->displayName() == text)
      return i;
  return -1;
}

bool kvnContentItem::isFileSystemItem() const { return QDir::isAbsolutePath(m_itemPath); }

QJsonObject kvnContentItem::toJson() const
{
  QJsonObject object;
  object.insert(QStringLiteral("itemId"), m_itemId);
  object.insert(QStringLiteral("itemType"), typeName(m_type));
  object.insert(QStringLiteral("itemPath"), m_itemPath);
  object.insert(QStringLiteral("imagePath"), m_imagePath);
  object.insert(QStringLiteral("displayName"), m_displayName);
  object.insert(QStringLiteral("description"), m_description);
  object.insert(QStringLiteral("canRename"), m_canRename);
  object.insert(QStringLiteral("canRemove"), m_canRemove);
  object.insert(QStringLiteral("itemUrl"), m_itemUrl);
  QJsonArray items;
  // The children of a category whose folder exists are left out of the JSON, as the folder itself
  // holds them.
  const bool folderCategory = m_type == kCategory && isFileSystemItem() && QFileInfo(m_itemPath).isDir();
  if (!folderCategory)
    for (const kvnContentItemPtr& child : m_children) {
      const QJsonObject childObject = child->toJson();
      if (!childObject.isEmpty())
        items.append(childObject);
    }
  object.insert(QStringLiteral("Items"), items);
  return object;
}

QJsonObject kvnContentCategory::toJson() const
{
  QJsonObject object = kvnContentItem::toJson();
  object.insert(QStringLiteral("canAddRemoveSubCategories"), canAddRemoveSubCategories());
  object.insert(QStringLiteral("canAddRemoveItems"), canAddRemoveItems());
  return object;
}

// The row stays the same while the list closes up: row 2 with count 3 removes the former rows 2, 3
// and 4, and a count past the end stops at the last child. A node leaves the list even when its
// file is kept. A link is removed as a file, so the folder it leads to is not emptied.
void kvnContentItem::removeChildren(int row, int count)
{
  for (int i = 0; i < count && row < m_children.size(); ++i) {
    const kvnContentItemPtr node = m_children.at(row);
    const QString path = node->itemPath();
    if (node->isFileSystemItem() && existsOnDisk(path)) {
      // The path comes from a catalog file: only what lies inside the library goes.
      if (!isInsideContentRoot(path))
        statusMessage(QCoreApplication::translate("kvnContentsCatalog",
                                                  "%1 lies outside the content library and was kept.")
                        .arg(path));
      else if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        kvnRemoveFolderTree(path);
      else
        kvnRemoveFile(path);
    }
    m_children.removeAt(row);
  }
}

void kvnContentItem::refreshThumbnail(bool recursive)
{
  // A picture not asked for yet stays unloaded; image() makes it when it is needed.
  if (!m_image.isNull()) {
    m_image = QImage();
    image();
  }
  if (!recursive)
    return;
  for (const kvnContentItemPtr& child : m_children) {
    // The size goes down before the refresh, because the child rebuilds its picture from its own
    // m_thumbnailSize.
    contentItem(child.get())->setThumbnailSize(m_thumbnailSize);
    child->refreshThumbnail(true);
  }
}

// Brings the disk in step with the fields of a file-backed node: a category's folder first, then
// the id, which is built from the resulting path. Under the parent /lib/Stones, the folder
// /lib/Stones/Granite with the display name "Marble" becomes /lib/Stones/Marble. A category whose
// parent is not file-backed keeps its path whatever its name.
void kvnContentItem::syncWithDisk()
{
  if (!isFileSystemItem())
    return;
  const QString oldPath = m_itemPath;
  if (m_type == kCategory) {
    kvnIContentItem* parent = m_parent;
    if (parent && parent->type() == kCategory && parent->isFileSystemItem()) {
      const QString parentFolder = QDir::cleanPath(parent->itemPath());
      const QString newPath = parentFolder + QLatin1Char('/') + m_displayName;
      if (!isPlainFolderName(m_displayName) || QFileInfo(QDir::cleanPath(newPath)).path() != parentFolder) {
        statusMessage(QCoreApplication::translate("kvnContentsCatalog",
                                                  "\"%1\" is no folder name: the folder was not renamed.")
                        .arg(m_displayName));
      } else if (newPath != oldPath) {
        // A folder already standing at the new place is not overwritten. If nothing exists at the
        // old one, there is nothing to move, and the folder is created further down.
        if (existsOnDisk(oldPath) && !existsOnDisk(newPath)) {
          if (isInsideContentRoot(oldPath))
            QDir().rename(oldPath, newPath);
          else
            statusMessage(QCoreApplication::translate("kvnContentsCatalog",
                                                      "%1 lies outside the content library and was not renamed.")
                            .arg(oldPath));
        }
        m_itemPath = newPath;
      }
    }
    // No folder is made while the node still bears the name "New Category".
    if (!QFileInfo(m_itemPath).isDir() && m_displayName != QLatin1String("New Category"))
      QDir().mkpath(m_itemPath);
  }
  if (existsOnDisk(m_itemPath) && m_itemId != m_itemPath) {
    // Under a parent whose id starts with the prefix the id is the prefix plus the path:
    // /lib/a.hdr gives UserContents//lib/a.hdr.
    const bool user = m_parent && m_parent->itemId().startsWith(QLatin1String(kUserPrefix));
    m_itemId = user ? QLatin1String(kUserPrefix) + m_itemPath : m_itemPath;
  }
}
