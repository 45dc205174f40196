#ifndef KVN_CONTENTS_CATALOG_MODEL_H
#define KVN_CONTENTS_CATALOG_MODEL_H

// The item model of one content catalog: one column, the root category never
// shown as a row, and the data roles the dialog and the property pages share.
#include "kvnContentItem.h"
#include "kvnItemModelOverrides.h"

#include <QAbstractItemModel>

class kvnContentsCatalogModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  enum Roles
  {
    TypeRole = 257,
    ItemIdRole = 258,
    DescriptionRole = 259,
    ImagePathRole = 260,
    ItemPathRole = 261,
    ItemUrlRole = 262,
    CanRenameRole = 263,
    CanRemoveRole = 264,
    CanAddRemoveItemsRole = 265,
    FilterTextRole = 266
  };

  explicit kvnContentsCatalogModel(QObject* parent = nullptr);

  KVN_ITEM_MODEL_OVERRIDES;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role = Qt::EditRole) override;
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The index reached by following child descriptions from the root (or from
  // the start index's node); parts that match nothing are skipped.
  QModelIndex indexForPath(const QString& path) const { return indexForPath(path, QModelIndex()); }
  QModelIndex indexForPath(const QString& path, const QModelIndex& start) const;
  void setThumbnailSize(const QSize& size);
  QSize thumbnailSize() const { return m_thumbnailSize; }
  // Reloads the thumbnails already loaded, at the model's size.
  void refreshThumbnails();

  // Replaces the tree by the catalog file's; the file is never written by it.
  void loadCatalog(const QString& path);
  // Writes the tree (indented JSON, replacing the file only when complete);
  // an empty path: the model's file. False when nothing was written.
  bool saveCatalog(const QString& path = QString());
  QString filePath() const { return m_filePath; }

  kvnContentItemPtr root() const { return m_root; }
  kvnIContentItem* node(const QModelIndex& index) const;
  QModelIndex indexOfNode(kvnIContentItem* node) const;
  // Replaces the tree, between the model's reset notifications.
  void setRoot(const kvnContentItemPtr& root);

  // The filter text of role 266: name and description, and for a category
  // those of its direct children, one line each.
  static QString filterText(kvnIContentItem* node);

private:
  kvnContentItemPtr m_root;
  QString m_headerText;
  QSize m_thumbnailSize = QSize(128, 128);
  QString m_filePath;
};

namespace kvnCatalog {

// The node behind an index of a catalog model, through any sort-filter
// proxies above it; null for an invalid index or another model.
kvnIContentItem* itemFromIndex(const QModelIndex& index);

} // namespace kvnCatalog

#endif
