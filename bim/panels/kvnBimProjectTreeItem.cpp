/*
 * Stores one row of the project tree as column values with links to its parent and children.
 * Deleting an item deletes everything below it, so deleting the root frees the whole tree.
 */
#include "kvnBimProjectTreeItem.h"

kvnBimProjectTreeItem::kvnBimProjectTreeItem(const std::array<QVariant, 3>& data, kvnBimProjectTreeItem* parent)
  : m_itemData(data), m_parentItem(parent)
{
}

kvnBimProjectTreeItem::~kvnBimProjectTreeItem() { qDeleteAll(m_childItems); }

void kvnBimProjectTreeItem::appendChild(kvnBimProjectTreeItem* child) { m_childItems.append(child); }

kvnBimProjectTreeItem* kvnBimProjectTreeItem::getChild(int row)
{
  return row < 0 || row >= m_childItems.size() ? nullptr : m_childItems.at(row);
}

int kvnBimProjectTreeItem::getChildCount() const { return m_childItems.size(); }

QVariant kvnBimProjectTreeItem::getData(ColumnType column) const
{
  return column < 0 || column > 2 ? QVariant() : m_itemData[column];
}

// The position is searched for among the siblings on each call, not stored, so it needs no upkeep
// when rows are appended but costs more the more siblings there are.
int kvnBimProjectTreeItem::row() const
{
  if (!m_parentItem)
    return 0;
  return m_parentItem->m_childItems.indexOf(const_cast<kvnBimProjectTreeItem*>(this));
}

void kvnBimProjectTreeItem::setData(const std::array<QVariant, 3>& data) { m_itemData = data; }

void kvnBimProjectTreeItem::setData(ColumnType column, const QVariant& value)
{
  if (column >= 0 && column <= 2)
    m_itemData[column] = value;
}
