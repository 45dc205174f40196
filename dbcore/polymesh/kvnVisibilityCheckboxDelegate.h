#ifndef KVN_VISIBILITY_CHECKBOX_DELEGATE_H
#define KVN_VISIBILITY_CHECKBOX_DELEGATE_H

// The editor of a visibility column of meshes: a check box that shows or
// hides the row's mesh in the drawing at once. The model gives the
// visibility under the edit role and the mesh's id stub (a void*) under
// Qt::UserRole + 1.
#include <QStyledItemDelegate>

class kvnVisibilityCheckboxDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  explicit kvnVisibilityCheckboxDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
  ~kvnVisibilityCheckboxDelegate() override;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

  // Shows or hides the mesh of the row; false (said on the console) when the
  // row's object does not open as a mesh.
  static bool applyVisibility(const QModelIndex& index, bool visible);
};

#endif
