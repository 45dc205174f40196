#ifndef KVN_TRISTATE_DELEGATE_H
#define KVN_TRISTATE_DELEGATE_H

// Shows an integer check state (0, 1, 2) as a check box and edits it with a
// tri-state check box. Each click on the editor calls the callback with the
// index and the box's new state, then writes that state into the model
// (edit role) and closes the editor.
#include <QStyledItemDelegate>

#include <functional>

class kvnTristateDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  typedef std::function<void(const QModelIndex&, Qt::CheckState)> Callback;

  kvnTristateDelegate(const Callback& callback, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private slots:
  void commitAndCloseEditor();

private:
  Callback m_callback;
};

#endif
