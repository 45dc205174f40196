/*
 * Paints integer cell values as check boxes and lets a view edit them with a real one. The view
 * creates the editor and fills it from the edit role; a click then reports the new state to the
 * callback, and commitAndCloseEditor asks the view to store it through setModelData and to close
 * the editor.
 */
#include "kvnTristateDelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QStyle>

kvnTristateDelegate::kvnTristateDelegate(const Callback& callback, QObject* parent)
  : QStyledItemDelegate(parent), m_callback(callback)
{
}

QWidget* kvnTristateDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const
{
  QCheckBox* box = new QCheckBox(parent);
  box->setAutoFillBackground(true);
  box->setObjectName(QStringLiteral("Checkbox"));
  box->setTristate(true);
  // Copied for the lambda, since the reference ends with this call. The copy is not a persistent
  // index, so the editor should not outlive a change of the model's rows.
  const QModelIndex clickedIndex = index;
  const Callback callback = m_callback;
  connect(box, &QCheckBox::clicked, box, [box, clickedIndex, callback]() {
    if (callback)
      callback(clickedIndex, box->checkState());
  });
  // Connected second on purpose: slots run in the order of connection, so the callback runs before
  // the model is written.
  connect(box, &QCheckBox::clicked, this, &kvnTristateDelegate::commitAndCloseEditor);
  return box;
}

void kvnTristateDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  if (QCheckBox* box = qobject_cast<QCheckBox*>(editor))
    box->setCheckState(Qt::CheckState(index.data(Qt::EditRole).toInt()));
}

void kvnTristateDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
  QCheckBox* box = qobject_cast<QCheckBox*>(editor);
  if (box && model)
    model->setData(index, int(box->checkState()), Qt::EditRole);
}

void kvnTristateDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
  if (editor)
    editor->setGeometry(option.rect);
}

void kvnTristateDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  const QVariant value = index.data(Qt::DisplayRole);
  const int type = value.userType();
  // Values of other types, such as texts, are painted the ordinary way.
  if (type != QMetaType::Int && type != QMetaType::UInt && type != QMetaType::LongLong && type != QMetaType::Bool)
  {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const int state = value.toInt();
  if (option.state & QStyle::State_Selected)
    painter->fillRect(option.rect, option.palette.brush(QPalette::Current, QPalette::Highlight));
  QStyleOptionButton button;
  button.rect = option.rect;
  // 2 is drawn checked and 0 unchecked; any other number falls through to the partial mark.
  if (state == Qt::Checked)
    button.state |= QStyle::State_Enabled | QStyle::State_On;
  else if (state == Qt::Unchecked)
    button.state |= QStyle::State_Enabled | QStyle::State_Off;
  else
    button.state |= QStyle::State_Enabled | QStyle::State_NoChange;
  QApplication::style()->drawControl(QStyle::CE_CheckBox, &button, painter, nullptr);
}

void kvnTristateDelegate::commitAndCloseEditor()
{
  // sender() is set only while a signal is being delivered, so a direct call ends here without
  // effect.
  QWidget* editor = qobject_cast<QWidget*>(sender());
  if (!editor)
    return;
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}
