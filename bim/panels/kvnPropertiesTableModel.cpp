/*
 * Serves name and value texts to Qt views out of a vector shared with its owner; without a vector
 * the table has no rows but still two columns.
 */
#include "kvnPropertiesTableModel.h"

kvnPropertiesTableModel::kvnPropertiesTableModel(QObject* parent) : QAbstractTableModel(parent) {}

kvnPropertiesTableModel::~kvnPropertiesTableModel() = default;

void kvnPropertiesTableModel::setInternalData(std::shared_ptr<Rows> data) { m_data = std::move(data); }

int kvnPropertiesTableModel::rowCount(const QModelIndex&) const { return m_data ? int(m_data->size()) : 0; }

int kvnPropertiesTableModel::columnCount(const QModelIndex&) const { return kColumnCount; }

QVariant kvnPropertiesTableModel::data(const QModelIndex& index, int role) const
{
  // The null test has to precede the row access below, which dereferences the shared vector.
  if (!index.isValid() || role != Qt::DisplayRole || !m_data || index.column() < 0 || index.column() > 1)
    return QVariant();
  const std::pair<QString, QString>& row = m_data->at(std::size_t(index.row()));
  return index.column() == 0 ? row.first : row.second;
}
