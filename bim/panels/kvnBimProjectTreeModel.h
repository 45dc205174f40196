#ifndef KVN_BIM_PROJECT_TREE_MODEL_H
#define KVN_BIM_PROJECT_TREE_MODEL_H

// The BIM spatial structure of a drawing as a read-only tree of three
// columns: the project, its site, the site's buildings and products, the
// buildings' storeys and elements. Built once from the project's id, it
// grows by a row per announced product and refreshes the project row when
// the project's name or description changes.
#include "kvnBimProjectTreeItem.h"

#include "OdDbObjectId.h"

#include <QAbstractItemModel>

#include <map>

class kvnADbBimProduct;

class kvnBimProjectTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  // OdError of the open when an id on the way does not open.
  kvnBimProjectTreeModel(OdDbObjectId projectId, QObject* parent);
  ~kvnBimProjectTreeModel() override;

  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // One row with the kind text under the row of the product's parent; nothing without one.
  void appendProduct(kvnADbBimProduct* product, const QString& kind);
  // The project row's texts read again; false for an id without a row.
  bool updateItem(OdDbObjectId id);

private:
  void setupModelData(OdDbObjectId projectId, kvnBimProjectTreeItem* root);
  kvnBimProjectTreeItem* itemOf(const OdDbObjectId& id) const;
  kvnBimProjectTreeItem* itemAt(const QModelIndex& index) const;

  kvnBimProjectTreeItem* m_rootItem;
  std::map<OdDbObjectId, kvnBimProjectTreeItem*> m_items;
};

#endif
