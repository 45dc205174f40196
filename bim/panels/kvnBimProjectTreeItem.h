#ifndef KVN_BIM_PROJECT_TREE_ITEM_H
#define KVN_BIM_PROJECT_TREE_ITEM_H

// One row of the BIM project tree: three column values, the drawing object
// it shows and the rows below it, which it owns.

#include "OdDbObjectId.h"

#include <QVariant>
#include <QVector>

#include <array>

class kvnBimProjectTreeItem
{
public:
  enum ColumnType
  {
    TypeColumn = 0,
    NameColumn = 1,
    DescriptionColumn = 2
  };

  kvnBimProjectTreeItem(const std::array<QVariant, 3>& data, kvnBimProjectTreeItem* parent);
  ~kvnBimProjectTreeItem();
  kvnBimProjectTreeItem(const kvnBimProjectTreeItem&) = delete;
  kvnBimProjectTreeItem& operator=(const kvnBimProjectTreeItem&) = delete;

  // Takes ownership; the child keeps the parent it was made with.
  void appendChild(kvnBimProjectTreeItem* child);
  // Null outside the children.
  kvnBimProjectTreeItem* getChild(int row);
  int getChildCount() const;
  // Invalid outside the three columns.
  QVariant getData(ColumnType column) const;
  kvnBimProjectTreeItem* getParentItem() { return m_parentItem; }
  // 0 without a parent; -1 when the parent does not list the item.
  int row() const;
  void setData(const std::array<QVariant, 3>& data);
  void setData(ColumnType column, const QVariant& value);
  int getColumnCount() const { return 3; }
  OdDbObjectId getObjectId() const { return m_objectId; }
  void setObjectId(OdDbObjectId id) { m_objectId = id; }

private:
  QVector<kvnBimProjectTreeItem*> m_childItems;
  std::array<QVariant, 3> m_itemData;
  kvnBimProjectTreeItem* m_parentItem;
  OdDbObjectId m_objectId;
};

#endif
