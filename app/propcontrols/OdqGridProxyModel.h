#ifndef ODQ_GRID_PROXY_MODEL_H
#define ODQ_GRID_PROXY_MODEL_H

// A "grid" row of a property model as a table: every child row with
// children is a table row, the leaves under it are its cells, placed in
// columns by their names. Cells stand for source properties: data, flags
// and edits go to the source model. Short groups (fewer leaves than there
// are columns) fold into the row above.
#include "OdqPropDelegate.h"
#include "kvnItemModelOverrides.h"

#include <QAbstractItemModel>
#include <QItemDelegate>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

class OdqPropDelegate;
class OdqPropertyModel;

struct GridNode
{
  GridNode* parentRow = nullptr;  // the row above; a cell's is its row's
  GridNode* row = nullptr;        // a cell's row; null for a row
  QVector<QSharedPointer<GridNode>> childRows;
  QVector<QSharedPointer<GridNode>> cells;
  QPersistentModelIndex sourceIndex;  // a row's property; a cell's value index
};

class OdqGridProxyModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  OdqGridProxyModel(QObject* parent, OdqPropertyModel* sourceModel);
  ~OdqGridProxyModel() override;

  KVN_ITEM_MODEL_OVERRIDES;
  // Announces the rows and changes nothing.
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Rows ordered by the value of their child at the column's position.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Binds the table to a grid row: columns and rows read again.
  void setGrid(const QModelIndex& gridIndex);
  void setSourceRoot(const QPersistentModelIndex& gridIndex) { setGrid(gridIndex); }
  QModelIndex gridIndex() const { return m_gridIndex; }
  OdqPropertyModel* propertyModel() const { return m_source.data(); }
  // The source property of a proxy cell; invalid for an index without one.
  QModelIndex sourceIndexOf(const QModelIndex& proxyIndex) const;
  QModelIndex proxyIndexFromSource(const QModelIndex& sourceIndex) const;
  QStringList columnKeys() const { return m_columnKeys; }
  QStringList columnNames() const { return m_columnNames; }

signals:
  void notifyGridSourceChanged(const QModelIndex& indexSrc);
  void notifyGridRowChanged(const QModelIndex& indexSrc);

public slots:
  void sourceLayoutChanged();
  void setCurrentIndex(const QModelIndex& indexProxy);
  void currentRowChanged(const QModelIndex& indexProxy);

private:
  QSharedPointer<GridNode> build(GridNode* parentRow, const QModelIndex& index) const;
  GridNode* cellOf(const QModelIndex& index) const { return static_cast<GridNode*>(index.internalPointer()); }
  bool rowLess(const QModelIndex& left, const QModelIndex& right) const;

  QStringList m_columnNames;
  QStringList m_columnKeys;
  QList<QPixmap> m_columnIcons;
  QPersistentModelIndex m_gridIndex;
  QPointer<OdqPropertyModel> m_source;
  QSharedPointer<GridNode> m_root;
  int m_sortOrder = 0;
  int m_sortColumn = -1;
  quint64 m_resets = 0;
};

// Forwards every call of a grid view's delegate to a property delegate with
// the cell's source index.
class OdqGridProxyDelegate : public QItemDelegate
{
  Q_OBJECT

public:
  explicit OdqGridProxyDelegate(OdqGridProxyModel* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  ODQ_PROP_EDITOR_OVERRIDES;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  OdqPropDelegate* innerDelegate() const { return m_inner; }

private:
  QPointer<OdqGridProxyModel> m_grid;
  OdqPropDelegate* m_inner;
};

#endif
