#ifndef ODQ_PROP_DELEGATE_H
#define ODQ_PROP_DELEGATE_H

// The item delegate of property views: property controls as cell editors,
// one-click toggles and pickers, and the commit of a control that finished
// its edit. The palette's delegates use the same editor steps.
#include <QItemDelegate>

class QAbstractItemDelegate;

// The editor of a cell, or none for rows that cannot be edited. Editors
// report through the delegate's emitCommitData() slot.
QWidget* createPropertyEditor(QAbstractItemDelegate* delegate, QWidget* parent, const QModelIndex& index);
// Fills the editor from the row: lists anew each time, the number as the
// row holds it; the bounds createPropertyEditor set stay.
void setPropertyEditorData(QWidget* editor, const QModelIndex& index);
// Writes the editor's value to the row; an editor closed without a change writes nothing.
void setPropertyModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index);
// A release on a value cell: toggles pictured and named buttons, runs the
// folder and colour pickers; true when it handled the event.
bool propertyClickEvent(QEvent* event, QAbstractItemModel* model, const QModelIndex& index);
// A control finished its edit: the view commits it (once) and closes it.
void commitPropertyEditor(QAbstractItemDelegate* delegate, QObject* sender);

// The editing overrides of a delegate whose editors are property controls.
#define ODQ_PROP_EDITOR_OVERRIDES                                                                                  \
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index)            \
    const override;                                                                                                \
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;                                   \
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override

class OdqPropDelegate : public QItemDelegate
{
  Q_OBJECT

public:
  explicit OdqPropDelegate(QObject* parent = nullptr) : QItemDelegate(parent) {}

  ODQ_PROP_EDITOR_OVERRIDES;
  // The row height is never below 16 pixels.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

public slots:
  void emitCommitData();
};

#endif
