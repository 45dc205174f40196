#ifndef KVN_ANIMATION_PRODUCTION_MODEL_H
#define KVN_ANIMATION_PRODUCTION_MODEL_H

// The production list: one row per camera cut of an animation, addressed by
// the animation's id and opened for every call (no copies of the cuts).
// Columns: camera track, start, end, output settings.
#include "OdDbObjectId.h"

#include <QAbstractItemModel>
#include <QItemDelegate>

class kvnAnimationProductionModel : public QAbstractItemModel
{
public:
  kvnAnimationProductionModel(OdDbObjectId animationId, QObject* parent = nullptr);

  OdDbObjectId animationId() const { return m_animationId; }
  // Shows another animation (a model reset).
  void setAnimationId(const OdDbObjectId& id);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  OdDbObjectId m_animationId;
};

// Editors of the production list: the camera tracks, the start and end
// milliseconds, and the settings dialog at the mouse pointer.
class kvnAnimationProductionModelDelegate : public QItemDelegate
{
public:
  explicit kvnAnimationProductionModelDelegate(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

#endif
