#include "kvnDbPolymeshGridModel.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdRxDynamicLinker.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace kvn {
namespace ui {

kvnDbPolymeshGridModel::kvnDbPolymeshGridModel(QObject* parent) : QAbstractTableModel(parent)
{
  // Without a run time (a model made on its own) no module is loaded.
  const OdRxDynamicLinker* linker = odrxDynamicLinker();
  m_blankManager = linker && !linker->getModule(OD_T("kvnDraftTools.tx")).isNull();
}

void kvnDbPolymeshGridModel::setRows(std::shared_ptr<kvnDbPolymeshItems> rows)
{
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

kvnDbPolymeshItem kvnDbPolymeshGridModel::makeRow(OdSmartPtr<kvnDbPolyMesh> mesh)
{
  kvnDbPolymeshItem row;
  if (mesh.isNull())
    return row;
  row.id = mesh->objectId();
  if (row.id.isValid() && !row.id.isErased())
  {
    row.vertexCount = OdInt32(mesh->getVertices().size());
    row.edgeCount = OdInt32(mesh->getEdges().size());
    row.faceCount = OdInt32(mesh->getFaces().size());
    row.visible = mesh->visibility() == OdDb::kVisible;
    OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(mesh->ownerId().openObject());
    if (!owner.isNull() && owner->objectId() != mesh->database()->getModelSpaceId())
    {
      OdDbObjectIdArray refs;
      owner->getBlockReferenceIds(refs, true);
      row.directReferences = OdInt32(refs.size());
      owner->getBlockReferenceIds(refs, false);
      row.indirectReferences = OdInt32(refs.size());
    }
  }
  return row;
}

void kvnDbPolymeshGridModel::appendRows(const kvnDbPolymeshItems& rows)
{
  if (rows.empty())
    return;
  if (!m_rows)
    m_rows = std::make_shared<kvnDbPolymeshItems>();
  const int n = rowCount();
  beginInsertRows(QModelIndex(), n, n + int(rows.size()) - 1);
  m_rows->insert(m_rows->end(), rows.begin(), rows.end());
  endInsertRows();
}

OdDbObjectId kvnDbPolymeshGridModel::objectIdOf(int row) const
{
  return m_rows && row >= 0 && size_t(row) < m_rows->size() ? (*m_rows)[row].id : OdDbObjectId();
}

int kvnDbPolymeshGridModel::rowCount(const QModelIndex& parent) const
{
  if (parent.isValid() || !m_rows)
    return 0;
  if (m_rows->size() > size_t(std::numeric_limits<int>::max()))
    throw std::overflow_error("result > std::numeric_limits<int>::max()");
  return int(m_rows->size());
}

int kvnDbPolymeshGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant kvnDbPolymeshGridModel::data(const QModelIndex& index, int role) const
{
  if (!m_rows || !index.isValid() || index.row() < 0 || size_t(index.row()) >= m_rows->size())
    return QVariant();
  const kvnDbPolymeshItem& row = (*m_rows)[index.row()];
  if (role == kRowRole)
  {
    if (index.column() == kVisibilityColumn)
      return QVariant::fromValue(static_cast<void*>(static_cast<OdDbStub*>(row.id)));
    return QVariant::fromValue(static_cast<void*>(const_cast<kvnDbPolymeshItem*>(&row)));
  }
  if (role == Qt::EditRole)
    return index.column() == kVisibilityColumn ? QVariant(row.visible) : QVariant();
  if (role != Qt::DisplayRole)
    return QVariant();
  switch (index.column())
  {
  case 0: return row.vertexCount;
  case 1: return row.edgeCount;
  case 2: return row.faceCount;
  case 3: return row.directReferences;
  case 4: return row.indirectReferences;
  case kVisibilityColumn: return row.visible;
  default: return QVariant();
  }
}

QVariant kvnDbPolymeshGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (role != Qt::DisplayRole)
    return QVariant();
  if (orientation == Qt::Vertical)
    return QAbstractTableModel::headerData(section, orientation, role);
  switch (section)
  {
  case 0: return tr("Vertex count");
  case 1: return tr("Edge count");
  case 2: return tr("Face count");
  case 3: return tr("Direct reference count");
  case 4: return tr("Indirect reference count");
  case kVisibilityColumn: return m_blankManager ? tr("Unblanked") : tr("Visibile");
  default: return QVariant();
  }
}

Qt::ItemFlags kvnDbPolymeshGridModel::flags(const QModelIndex& index) const
{
  if (!index.isValid())
    return Qt::ItemIsEnabled;
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool kvnDbPolymeshGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (!index.isValid() || role != Qt::EditRole || index.column() != kVisibilityColumn || !m_rows ||
      size_t(index.row()) >= m_rows->size())
    return false;
  (*m_rows)[index.row()].visible = value.toBool();
  emit dataChanged(index, index, {Qt::EditRole});
  return true;
}

bool kvnDbPolymeshGridModel::removeRows(int row, int count, const QModelIndex& parent)
{
  if (parent.isValid() || !m_rows || row < 0 || count <= 0 || size_t(row) + size_t(count) > m_rows->size())
    return false;
  beginRemoveRows(QModelIndex(), row, row + count - 1);
  m_rows->erase(m_rows->begin() + row, m_rows->begin() + row + count);
  endRemoveRows();
  return true;
}

void kvnDbPolymeshGridModel::sort(int column, Qt::SortOrder order)
{
  if (column < 0 || column >= kVisibilityColumn || !m_rows)
    return;
  emit layoutAboutToBeChanged();
  const auto value = [column](const kvnDbPolymeshItem& r) {
    const OdInt32 values[] = {r.vertexCount, r.edgeCount, r.faceCount, r.directReferences, r.indirectReferences};
    return values[column];
  };
  std::sort(m_rows->begin(), m_rows->end(),
            [&](const kvnDbPolymeshItem& a, const kvnDbPolymeshItem& b) { return value(a) < value(b); });
  if (order == Qt::DescendingOrder)
    std::reverse(m_rows->begin(), m_rows->end());
  emit layoutChanged();
}

} // namespace ui
} // namespace kvn

void collectPolymeshItems(const OdDbObjectIdArray& ids, std::shared_ptr<kvn::ui::kvnDbPolymeshGridModel>& model,
                          std::shared_ptr<kvnDbPolymeshItems>& items)
{
  model = std::make_shared<kvn::ui::kvnDbPolymeshGridModel>();
  items = std::make_shared<kvnDbPolymeshItems>();
  std::unordered_set<OdDbStub*> listed, queued;
  std::vector<OdDbBlockTableRecordPtr> stack;
  const auto list = [&](OdDbEntity* entity) {
    if (listed.insert(entity->objectId()).second)
      items->push_back(kvn::ui::kvnDbPolymeshGridModel::makeRow(kvnDbPolyMesh::cast(entity)));
  };
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr object = id.openObject();
    if (object.isNull())
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(object);
    if (entity.isNull())
      throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
    if (entity->isA() == kvnDbPolyMesh::desc())
      list(entity);
    else if (entity->isA() == OdDbBlockReference::desc())
    {
      OdDbBlockTableRecordPtr block =
        OdDbBlockTableRecord::cast(OdDbBlockReference::cast(entity)->blockTableRecord().openObject());
      if (!block.isNull())
        stack.push_back(block);
    }
  }
  while (!stack.empty())
  {
    OdDbBlockTableRecordPtr block = stack.back();
    stack.pop_back();
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = OdDbEntity::cast(it->objectId().openObject());
      if (entity.isNull())
        continue;
      if (entity->isKindOf(OdDbBlockReference::desc()))
      {
        const OdDbObjectId inner = OdDbBlockReference::cast(entity)->blockTableRecord();
        if (queued.insert(inner).second)
        {
          OdDbBlockTableRecordPtr next = OdDbBlockTableRecord::cast(inner.openObject());
          if (!next.isNull())
            stack.push_back(next);
        }
      }
      else if (entity->isKindOf(kvnDbPolyMesh::desc()))
        list(entity);
    }
  }
  model->setRows(items);
}
