#include "kvnDbQtObjects.h"

namespace kvn {
namespace ui {

ScenegraphDialog::ScenegraphDialog(QWidget* parent) : QDialog(parent) {}

QModelIndex ScenegraphModel::index(int row, int column, const QModelIndex& parent) const
{
  (void)row; (void)column; (void)parent;
  return QModelIndex();
}

QModelIndex ScenegraphModel::parent(const QModelIndex& child) const
{
  (void)child;
  return QModelIndex();
}

int ScenegraphModel::rowCount(const QModelIndex& parent) const
{
  (void)parent;
  return 0;
}

int ScenegraphModel::columnCount(const QModelIndex& parent) const
{
  (void)parent;
  return 0;
}

QVariant ScenegraphModel::data(const QModelIndex& index, int role) const
{
  (void)index; (void)role;
  return QVariant();
}

} // namespace ui
} // namespace kvn
