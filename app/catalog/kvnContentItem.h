#ifndef KVN_CONTENT_ITEM_H
#define KVN_CONTENT_ITEM_H

// The nodes of a content library catalog: entries and categories, held by
// shared pointers in their parent's child list, and the JSON object each is
// stored as. Relative paths are relative to the content root.
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

class kvnIContentItem;
typedef std::shared_ptr<kvnIContentItem> kvnContentItemPtr;

namespace kvnCatalog {

enum ItemType
{
  kCategory = 0,
  kMaterial = 1,
  kIES = 2,
  kHDRImage = 3,
  kImage = 4,
  kObject = 5,
  kAsset = 6,
  kDwg = 7,
  kGeneralItem = 8
};

// The content library root, read from the settings at every call.
QDir contentRootFolder();
// "Category" .. "Dwg"; anything else "GeneralItem".
QString typeName(int type);
// The first of those names equal to the text without regard to case, else 8.
int typeFromName(const QString& text);
// A push button of the application style with the text as caption, 24-bit RGB.
QImage placeholderImage(const QString& text, const QSize& size);
// The folder, file or URL of a path as a local absolute path: absolute paths
// stay, others are joined under the content root.
QString resolvedPath(const QString& path);
// Whether path lies inside the content root, the root itself excluded
// (canonical paths, so links out of the library do not count).
bool isInsideContentRoot(const QString& path);
// Loads a picture scaled to fit size (aspect kept), decoding at the smaller
// size where the format allows; null when it does not load.
QImage loadScaledImage(const QString& path, const QSize& size, QSize* original = nullptr);

} // namespace kvnCatalog

// Every node of the tree.
class kvnIContentItem
{
public:
  virtual int& type() = 0;
  virtual QString itemId() const = 0;
  virtual QString itemPath() const = 0;
  virtual QString itemUrl() const = 0;
  virtual QString displayName() const = 0;
  virtual QString description() const = 0;
  virtual QString imagePath() const = 0;
  virtual QImage image() = 0;
  virtual void setType(int type) = 0;
  virtual void setItemId(const QString& text) = 0;
  virtual void setItemPath(const QString& text) = 0;
  virtual void setItemUrl(const QString& text) = 0;
  virtual void setDisplayName(const QString& text) = 0;
  virtual void setDescription(const QString& text) = 0;
  virtual void setImagePath(const QString& text) = 0;
  virtual void setCanRenameRemove(bool canRename, bool canRemove) = 0;
  virtual int childCount() const = 0;
  virtual kvnContentItemPtr child(int row) const = 0;
  virtual kvnIContentItem* parent() const = 0;
  virtual int indexOfChild(const kvnIContentItem* node) const = 0;
  virtual int indexOfChildById(const QString& text) const = 0;
  virtual int indexOfChildByName(const QString& text) const = 0;
  virtual bool canRename() const = 0;
  virtual bool canRemove() const = 0;
  virtual QJsonObject toJson() const = 0;
  virtual void removeChildren(int row, int count) = 0;
  virtual void appendChild(const kvnContentItemPtr& node) = 0;
  virtual void insertChild(int row, const kvnContentItemPtr& node) = 0;
  virtual QList<kvnContentItemPtr> children() const = 0;
  virtual void setImage(const QImage& image) = 0;
  virtual QSize sizeHint() const = 0;
  virtual void refreshThumbnail(bool recursive) = 0;
  virtual bool isFileSystemItem() const = 0;

  int typeValue() { return type(); }
  bool isCategory() { return type() == kvnCatalog::kCategory; }

  // Virtual, so that a node is destroyed whole through any pointer to it.
  virtual ~kvnIContentItem() = default;
};

class kvnContentItem : public kvnIContentItem
{
public:
  kvnContentItem() = default;
  kvnContentItem(kvnIContentItem* parent, const QString& itemId, const QString& itemPath, const QString& itemUrl,
                 const QString& displayName, const QString& description, const QString& imagePath, int type,
                 const QSize& thumbnailSize);
  kvnContentItem(const kvnContentItem&) = default;
  kvnContentItem& operator=(const kvnContentItem&) = default;

  int& type() override { return m_type; }
  QString itemId() const override { return m_itemId; }
  QString itemPath() const override { return m_itemPath; }
  QString itemUrl() const override { return m_itemUrl; }
  QString displayName() const override { return m_displayName; }
  QString description() const override { return m_description; }
  QString imagePath() const override { return m_imagePath; }
  QImage image() override;
  void setType(int type) override;
  void setItemId(const QString& text) override;
  void setItemPath(const QString& text) override;
  void setItemUrl(const QString& text) override;
  void setDisplayName(const QString& text) override;
  void setDescription(const QString& text) override;
  void setImagePath(const QString& text) override;
  void setCanRenameRemove(bool canRename, bool canRemove) override;
  int childCount() const override { return m_children.size(); }
  kvnContentItemPtr child(int row) const override { return m_children.at(row); }
  kvnIContentItem* parent() const override { return m_parent; }
  int indexOfChild(const kvnIContentItem* node) const override;
  int indexOfChildById(const QString& text) const override;
  int indexOfChildByName(const QString& text) const override;
  bool canRename() const override { return m_canRename; }
  bool canRemove() const override { return m_canRemove; }
  QJsonObject toJson() const override;
  void removeChildren(int row, int count) override;
  void appendChild(const kvnContentItemPtr& node) override { m_children.append(node); }
  void insertChild(int row, const kvnContentItemPtr& node) override { m_children.insert(row, node); }
  QList<kvnContentItemPtr> children() const override { return m_children; }
  void setImage(const QImage& image) override;
  QSize sizeHint() const override { return m_thumbnailSize + QSize(0, 30); }
  void refreshThumbnail(bool recursive) override;
  bool isFileSystemItem() const override;
  // Keeps a file-backed node's folder and id in step with its fields.
  virtual void syncWithDisk();

  // Plain stores, for readers and mirroring: no syncWithDisk, no signal.
  void setParent(kvnIContentItem* parent) { m_parent = parent; }
  void assignFields(int type, const QString& itemId, const QString& itemPath, const QString& itemUrl,
                    const QString& displayName, const QString& description, const QString& imagePath);
  void assignFlags(bool canRename, bool canRemove)
  {
    m_canRename = canRename;
    m_canRemove = canRemove;
  }
  void assignImage(const QImage& image) { m_image = image; }
  QImage cachedImage() const { return m_image; }
  QSize thumbnailSize() const { return m_thumbnailSize; }
  void setThumbnailSize(const QSize& size) { m_thumbnailSize = size; }
  void reserveChildren(int count) { m_children.reserve(m_children.size() + count); }

protected:
  QList<kvnContentItemPtr> m_children;
  int m_type = kvnCatalog::kGeneralItem;
  kvnIContentItem* m_parent = nullptr;
  QString m_itemId;
  QString m_displayName;
  QString m_description;
  QString m_imagePath;
  QString m_itemPath;
  QString m_itemUrl;
  QImage m_image;
  bool m_canRename = true;
  bool m_canRemove = true;
  QSize m_thumbnailSize = QSize(128, 128);
};

class kvnContentCategory : public kvnContentItem
{
public:
  kvnContentCategory() { m_type = kvnCatalog::kCategory; }
  kvnContentCategory(kvnIContentItem* parent, const QString& itemId, const QString& itemPath,
                     const QString& itemUrl, const QString& displayName, const QString& description,
                     const QString& imagePath, const QSize& thumbnailSize)
    : kvnContentItem(parent, itemId, itemPath, itemUrl, displayName, description, imagePath, kvnCatalog::kCategory,
                     thumbnailSize)
  {
  }

  QJsonObject toJson() const override;

  bool canAddRemoveSubCategories() const { return m_canAddRemoveSubCategories; }
  bool canAddRemoveItems() const { return m_canAddRemoveItems; }
  void setCanAddRemoveSubCategories(bool on) { m_canAddRemoveSubCategories = on; }
  void setCanAddRemoveItems(bool on) { m_canAddRemoveItems = on; }

private:
  bool m_canAddRemoveSubCategories = true;
  bool m_canAddRemoveItems = true;
};

// The concrete node behind the interface (every node is one); the category
// behind it, null for a plain item (even one of type 0).
inline kvnContentItem* contentItem(kvnIContentItem* node) { return static_cast<kvnContentItem*>(node); }
inline kvnContentCategory* contentCategory(kvnIContentItem* node)
{
  return dynamic_cast<kvnContentCategory*>(node);
}

#endif
