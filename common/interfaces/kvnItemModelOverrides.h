#ifndef KVN_ITEM_MODEL_OVERRIDES_H
#define KVN_ITEM_MODEL_OVERRIDES_H

// The overrides of QAbstractItemModel a tree or table model of the program
// declares: the structure, the data and the header, all editable.
#include <QAbstractItemModel>

#define KVN_ITEM_MODEL_OVERRIDES                                                                                   \
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;               \
  QModelIndex parent(const QModelIndex& index) const override;                                                     \
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;                                          \
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;                                       \
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;                              \
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;                 \
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override

#endif
