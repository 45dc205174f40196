/*
 * Presents the part of a property model below one grid row as a table, and lets the property
 * delegate draw and edit its cells. setGrid reads the columns and then has build turn the source
 * subtree into GridNodes, which shared pointers keep alive from m_root. Proxy indexes carry bare
 * pointers to cell nodes, so each rebuild runs inside a model reset and raises m_resets. Reads and
 * writes go from the cell to its source index; the table holds no values of its own.
 * OdqGridProxyDelegate makes the same translation before handing each call to its inner delegate.
 */
#include "OdqGridProxyModel.h"

#include "OdqPropControlFactory.h"
#include "OdqPropDelegate.h"
#include "OdqPropertyModel.h"

#include <algorithm>

// The source may be null, which the other methods test for. The table stays empty until setGrid is
// called, since m_root is null up to then.
OdqGridProxyModel::OdqGridProxyModel(QObject* parent, OdqPropertyModel* sourceModel)
  : QAbstractItemModel(parent), m_source(sourceModel)
{
  if (sourceModel)
    connect(sourceModel, &QAbstractItemModel::layoutChanged, this, &OdqGridProxyModel::sourceLayoutChanged);
}

OdqGridProxyModel::~OdqGridProxyModel() = default;

QModelIndex OdqGridProxyModel::index(int row, int column, const QModelIndex& parent) const
{
  GridNode* above = m_root.data();
  if (parent.isValid())
  {
    GridNode* cell = cellOf(parent);
    // The children belong to the row the parent cell lies in, so any cell of that row leads to the
    // same child rows.
    above = cell ? cell->row : nullptr;
  }
  if (!above || row < 0 || row >= above->childRows.size() || column < 0 || column >= m_columnKeys.size())
    return QModelIndex();
  const GridNode* rowNode = above->childRows.at(row).data();
  const QString key = m_columnKeys.at(column);
  // Cells are found by key, not by position, because build appends them in source order. The
  // cell's source index points at the value in column 1, so the key is read from its sibling in
  // column 0. A row that lacks the key yields an invalid index.
  for (const QSharedPointer<GridNode>& cell : rowNode->cells)
  {
    const QModelIndex source = cell->sourceIndex;
    if (source.isValid() && source.sibling(source.row(), 0).data(Qt::EditRole).toString() == key)
      return createIndex(row, column, cell.data());
  }
  return QModelIndex();
}

QModelIndex OdqGridProxyModel::parent(const QModelIndex& index) const
{
  GridNode* cell = index.isValid() ? cellOf(index) : nullptr;
  // parentRow is the row above the cell's own row. Null or the root means the cell is at top
  // level, which Qt expects to be reported as an invalid parent.
  if (!cell || !cell->parentRow || cell->parentRow == m_root.data())
    return QModelIndex();
  GridNode* above = cell->parentRow;
  // Qt needs the parent's row number, which nodes do not store, so it is searched among the
  // siblings. For a cell of row B nested in row A, the result is A's place in the root's
  // childRows.
  int position = 0;
  if (above->parentRow)
  {
    for (int i = 0; i < above->parentRow->childRows.size(); ++i)
      if (above->parentRow->childRows.at(i).data() == above)
        position = i;
  }
  if (above->cells.isEmpty())
    return QModelIndex();
  return createIndex(position, 0, above->cells.first().data());
}

int OdqGridProxyModel::rowCount(const QModelIndex& parent) const
{
  if (!m_root)
    return 0;
  if (!parent.isValid())
    return m_root->childRows.size();
  // By Qt's convention only column 0 has children.
  if (parent.column() > 0)
    return 0;
  GridNode* cell = cellOf(parent);
  return cell && cell->row ? cell->row->childRows.size() : 0;
}

int OdqGridProxyModel::columnCount(const QModelIndex&) const { return m_columnNames.size(); }

QModelIndex OdqGridProxyModel::sourceIndexOf(const QModelIndex& proxyIndex) const
{
  // The model check comes first because another model's internal pointer must not be read as a
  // GridNode.
  if (!proxyIndex.isValid() || proxyIndex.model() != this)
    return QModelIndex();
  GridNode* cell = cellOf(proxyIndex);
  return cell ? QModelIndex(cell->sourceIndex) : QModelIndex();
}

QVariant OdqGridProxyModel::data(const QModelIndex& index, int role) const
{
  const QModelIndex source = sourceIndexOf(index);
  if (!source.isValid())
    return QVariant();
  const QVariant value = source.data(role);
  // An empty tooltip is replaced by that of the column header.
  if (role == Qt::ToolTipRole && (!value.isValid() || value.toString().isEmpty()))
    return headerData(index.column(), Qt::Horizontal, Qt::ToolTipRole);
  return value;
}

bool OdqGridProxyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  const QModelIndex source = sourceIndexOf(index);
  if (!source.isValid() || !m_source)
    return false;
  // The write can make the source emit layoutChanged, which leads through sourceLayoutChanged to
  // setGrid and frees every node while this call is still running. A changed count reveals that;
  // the reset has then already told the views.
  const quint64 resets = m_resets;
  const bool done = m_source->setData(source, value, role);
  // A refill that rebuilt the table freed the cell: its index is gone.
  if (done && resets == m_resets)
    emit dataChanged(index, index);
  return done;
}

QVariant OdqGridProxyModel::headerData(int section, Qt::Orientation, int role) const
{
  if (section < 0)
    return QVariant();
  const QString name = section < m_columnNames.size() ? m_columnNames.at(section) : QString();
  const QString key = section < m_columnKeys.size() ? m_columnKeys.at(section) : QString();
  switch (role)
  {
  case Qt::DisplayRole:
    return section < m_columnNames.size() ? QVariant(name) : QVariant();
  case Qt::EditRole:
    return section < m_columnKeys.size() ? QVariant(key) : QVariant();
  case Qt::DecorationRole:
    return section < m_columnIcons.size() ? QVariant(m_columnIcons.at(section)) : QVariant();
  case Qt::ToolTipRole:
    if (section >= m_columnNames.size() && section >= m_columnKeys.size())
      return QVariant();
    // A column named "Width" with key "w" gives "Width(w)"; a column without a name gives its key
    // alone.
    return name.isEmpty() ? key : name + QLatin1Char('(') + key + QLatin1Char(')');
  default:
    return QVariant();
  }
}

bool OdqGridProxyModel::insertRows(int row, int count, const QModelIndex& parent)
{
  if (count <= 0)
    return false;
  beginInsertRows(parent, row, row + count - 1);
  endInsertRows();
  return true;
}

// The source decides what can be selected or edited; a cell without a source gets no flags and is
// inert.
Qt::ItemFlags OdqGridProxyModel::flags(const QModelIndex& index) const
{
  const QModelIndex source = sourceIndexOf(index);
  return source.isValid() ? source.model()->flags(source) : Qt::ItemFlags();
}

// Compares the values of the children at position m_sortColumn in the two rows. They compare as
// text, so "10" comes before "9". Rows with too few children compare as equal.
bool OdqGridProxyModel::rowLess(const QModelIndex& left, const QModelIndex& right) const
{
  if (!m_source || m_sortColumn < 0 || m_sortColumn >= m_columnNames.size() ||
      m_sortColumn >= m_source->rowCount(left) || m_sortColumn >= m_source->rowCount(right))
    return false;
  const QString a = m_source->index(m_sortColumn, 1, left).data().toString();
  const QString b = m_source->index(m_sortColumn, 1, right).data().toString();
  // Descending order swaps the operands instead of negating the result, since equal values must
  // give false both ways for std::stable_sort.
  return m_sortOrder == 0 ? a < b : b < a;
}

// Builds the node for one source row and, by recursion, what lies below it. The new node is
// appended to its parent's childRows before its own children are known; the caller takes it out
// again if it proves too short to be a row. With a null parent the result is the root.
QSharedPointer<GridNode> OdqGridProxyModel::build(GridNode* parentRow, const QModelIndex& index) const
{
  QSharedPointer<GridNode> node(new GridNode);
  node->parentRow = parentRow;
  node->sourceIndex = index;
  if (parentRow)
    parentRow->childRows.append(node);
  if (!m_source)
    return node;
  QVector<QModelIndex> children;
  const int count = m_source->rowCount(index);
  children.reserve(count);
  for (int i = 0; i < count; ++i)
    children.append(m_source->index(i, 0, index));
  // A sort column of -1 keeps the source order. The sort runs at each level, but leaves have no
  // children to compare, so they count as equal and the stable sort leaves them in place.
  if (m_sortColumn != -1 && m_sortColumn < m_columnKeys.size())
    std::stable_sort(children.begin(), children.end(),
                     [this](const QModelIndex& l, const QModelIndex& r) { return rowLess(l, r); });
  for (const QModelIndex& child : children)
  {
    const int kind = m_source->kindOf(child);
    // Trees and palettes give neither a cell nor a row.
    if (kind == OdqPropKind::Tree || kind == OdqPropKind::Palette)
      continue;
    if (m_source->hasChildren(child))
    {
      QSharedPointer<GridNode> sub = build(node.data(), child);
      // With three columns, a row holding leaf x and a group of y and z first builds the group
      // with 2 cells. As 2 is not 3, both move up, the row then has 3 cells and itself stays a row
      // of the grid.
      if (sub->cells.size() != m_columnKeys.size())
      {
        // A short group is no row of its own: its leaves join this row.
        for (const QSharedPointer<GridNode>& cell : sub->cells)
        {
          // Both pointers must be redirected, because the group's node is freed once it leaves
          // childRows and sub goes out of scope.
          cell->row = node.data();
          cell->parentRow = node->parentRow;
          node->cells.append(cell);
        }
        node->childRows.removeAll(sub);
      }
    }
    else
    {
      QSharedPointer<GridNode> cell(new GridNode);
      cell->parentRow = node->parentRow;
      cell->row = node.data();
      // The cell refers to the value in column 1, while children are walked by column 0.
      cell->sourceIndex = child.sibling(child.row(), 1);
      node->cells.append(cell);
    }
  }
  return node;
}

void OdqGridProxyModel::setGrid(const QModelIndex& gridIndex)
{
  beginResetModel();
  // Reduced to column 0, where the children hang and where proxyIndexFromSource makes its
  // comparison.
  m_gridIndex = gridIndex.sibling(gridIndex.row(), 0);
  m_columnNames.clear();
  m_columnKeys.clear();
  m_columnIcons.clear();
  // The columns must be known before build runs, since it compares cell counts with m_columnKeys
  // to tell rows from short groups.
  if (m_source && m_gridIndex.isValid())
    gridColumns(m_source.data(), m_gridIndex, m_columnNames, m_columnIcons, m_columnKeys);
  ++m_resets;
  m_root.reset();
  if (m_gridIndex.isValid())
    m_root = build(nullptr, m_gridIndex);
  endResetModel();
}

// Rebuilds the rows but keeps the columns. Sort column and order stay in members, so a later
// setGrid, also one caused by a layout change, applies them again.
void OdqGridProxyModel::sort(int column, Qt::SortOrder order)
{
  m_sortColumn = column;
  m_sortOrder = order == Qt::AscendingOrder ? 0 : 1;
  beginResetModel();
  ++m_resets;
  m_root.reset();
  if (m_gridIndex.isValid())
    m_root = build(nullptr, m_gridIndex);
  endResetModel();
}

void OdqGridProxyModel::sourceLayoutChanged() { setGrid(m_gridIndex); }

// Listeners receive the source index; an invalid proxy index is passed on as an invalid source
// index.
void OdqGridProxyModel::setCurrentIndex(const QModelIndex& indexProxy)
{
  emit notifyGridSourceChanged(sourceIndexOf(indexProxy));
}

void OdqGridProxyModel::currentRowChanged(const QModelIndex& indexProxy)
{
  emit notifyGridRowChanged(sourceIndexOf(indexProxy));
}

QModelIndex OdqGridProxyModel::proxyIndexFromSource(const QModelIndex& sourceIndex) const
{
  // Bounded by the depth of the source below the grid row.
  if (!sourceIndex.isValid() || sourceIndex.sibling(sourceIndex.row(), 0) == QModelIndex(m_gridIndex))
    return QModelIndex();
  return index(sourceIndex.row(), sourceIndex.column(), proxyIndexFromSource(sourceIndex.parent()));
}

// ---- OdqGridProxyDelegate --------------------------------------------------------

OdqGridProxyDelegate::OdqGridProxyDelegate(OdqGridProxyModel* grid)
  : QItemDelegate(nullptr), m_grid(grid), m_inner(new OdqPropDelegate(this))
{
  // The view listens to this delegate: the inner one's commits come through here.
  connect(m_inner, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
  connect(m_inner, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
}

namespace {

// The pointer turns null when the grid model is destroyed; the delegate methods then see an
// invalid source and take their fallback.
QModelIndex sourceOf(const QPointer<OdqGridProxyModel>& grid, const QModelIndex& index)
{
  return grid ? grid->sourceIndexOf(index) : QModelIndex();
}

} // namespace

void OdqGridProxyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  const QModelIndex source = sourceOf(m_grid, index);
  // A valid source also proves that m_grid is not null, so it may be dereferenced below.
  if (!source.isValid())
    return QItemDelegate::paint(painter, option, index);
  QStyleOptionViewItem plain(option);
  // A colour cell shows its colour, also in a selected row.
  if (m_grid->propertyModel() && m_grid->propertyModel()->kindOf(source) == OdqPropKind::ColorRef)
    plain.state &= ~QStyle::State_Selected;
  m_inner->paint(painter, plain, source);
}

QSize OdqGridProxyDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  const QModelIndex source = sourceOf(m_grid, index);
  return source.isValid() ? m_inner->sizeHint(option, source) : QItemDelegate::sizeHint(option, index);
}

QWidget* OdqGridProxyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
  const QModelIndex source = sourceOf(m_grid, index);
  // With a null editor the view opens none.
  return source.isValid() ? m_inner->createEditor(parent, option, source) : nullptr;
}

void OdqGridProxyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  const QModelIndex source = sourceOf(m_grid, index);
  if (source.isValid())
    m_inner->setEditorData(editor, source);
}

// The model passed in is the view's and is ignored: the inner delegate gets the source index, so
// it must also get the model that index belongs to. The cast is needed because
// QModelIndex::model() returns a const pointer.
void OdqGridProxyDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
  const QModelIndex source = sourceOf(m_grid, index);
  if (source.isValid())
    m_inner->setModelData(editor, const_cast<QAbstractItemModel*>(source.model()), source);
}

// The option still carries the rectangle of the grid cell, so the editor lies over that cell
// although the index is the source's.
void OdqGridProxyDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
  const QModelIndex source = sourceOf(m_grid, index);
  if (source.isValid())
    m_inner->updateEditorGeometry(editor, option, source);
  else
    QItemDelegate::updateEditorGeometry(editor, option, index);
}

bool OdqGridProxyDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
  const QModelIndex source = sourceOf(m_grid, index);
  if (!source.isValid())
    return QItemDelegate::editorEvent(event, model, option, index);
  // As in setModelData, index and model are exchanged together.
  return m_inner->editorEvent(event, const_cast<QAbstractItemModel*>(source.model()), option, source);
}
