/*
 * Edits property rows inside an item view: picks an editor widget by the row's kind, fills it,
 * writes the result back, and handles clicks on rows that act without an editor. The delegate's
 * methods are thin; the work sits in free functions that take any delegate, model and index. An
 * editor's signal reaches emitCommitData, which has the view call setModelData and then close the
 * editor. Filling an editor stores a start value on several kinds of control, and writing back
 * compares against it, so setPropertyEditorData has to run before setPropertyModelData. Writes go
 * through writeRow, which turns a source's exception into a false result.
 */
#include "OdqPropDelegate.h"

#include "kvnTypedFilePath.h"

#include "IqPropControl.h"
#include "OdqPropColorControls.h"
#include "OdqPropControlFactory.h"
#include "OdqPropFileControls.h"
#include "OdqPropertyDialog.h"
#include "OdqPropertyModel.h"

#include "IkvnMessages.h"
#include "OdError.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kMaterial = 6007;
constexpr int kFolder = 6006;
constexpr int kFont = 6016;
// Name of the dynamic property in which setPropertyEditorData keeps what the control showed at the
// start. setPropertyModelData skips the write while the control still shows it. A control without
// the property is written whenever it holds a valid value.
const char* const kStartValue = "kvnStartValue";

bool isRealKind(int kind)
{
  return kind == OdqPropKind::Double || kind == OdqPropKind::Distance || kind == OdqPropKind::Angle ||
         kind == OdqPropKind::SignedAngle;
}

bool isListKind(int kind)
{
  return kind == OdqPropKind::Combo || kind == OdqPropKind::Linetype || kind == OdqPropKind::Lineweight ||
         kind == OdqPropKind::Transparency || kind == OdqPropKind::Layer;
}

// Counts the columns at the root, not under the row's own parent. With two columns only column 1
// passes; an index without a model fails before its column count is asked for.
bool isLastColumn(const QModelIndex& index)
{
  return index.model() && index.column() + 1 == index.model()->columnCount(QModelIndex());
}

bool isEditable(const QModelIndex& index)
{
  return index.flags() & Qt::ItemIsEditable;
}

// Empty parts are dropped, so "a||b" gives "a" and "b", and an empty text gives an empty list.
QStringList splitFolders(const QString& text)
{
  return text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// The connection is made by name, so the delegate needs a slot called emitCommitData() but no
// particular class. A misspelt signal or slot still compiles and shows up only as a run-time
// warning. The signal's arguments are dropped; the slot finds the editor through sender().
void connectCommit(QWidget* editor, const char* signal, QAbstractItemDelegate* delegate)
{
  QObject::connect(editor, signal, delegate, SLOT(emitCommitData()));
}

// Sources of every module answer these writes; a platform error must not
// leave through the event loop.
bool writeRow(QAbstractItemModel* model, const QModelIndex& index, const QVariant& value, int role)
{
  // Both handlers fall through to the false at the end, so a caller can't tell an exception from a
  // model that refused the value.
  try
  {
    return model->setData(index, value, role);
  }
  catch (const OdError& error)
  {
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->showStatusMessage(error.description().toQString(), 5000);
    qWarning("A property source refused the value: %s", qPrintable(error.description().toQString()));
  }
  catch (const std::exception& error)
  {
    qWarning("A property source failed: %s", error.what());
  }
  return false;
}

} // namespace

// Returns null where the row can't be edited in place. Otherwise varied rows are served first,
// then the kind decides, and a kind that sets no editor ends as a plain line edit. The widget is
// still empty of list entries here; setPropertyEditorData fills them in.
QWidget* createPropertyEditor(QAbstractItemDelegate* delegate, QWidget* parent, const QModelIndex& index)
{
  OdqPropertyItem* item = propertyItemOf(index);
  if (!index.isValid() || !item || !item->enabled || item->readOnly || isReadOnlyRow(index))
    return nullptr;
  const int kind = item->type;
  QWidget* editor = nullptr;

  // Rows whose value varies get one of two editors whatever their kind: a colour selector, or an
  // editable combo box. Spin boxes and buttons would have to show one definite value.
  if (item->varies)
  {
    if (kind == OdqPropKind::OdColor)
    {
      auto* colour = new OdqPropControlOdColorEx(variesText(), parent,
                                                 item->attribute(QStringLiteral("allow_null")).toLower() ==
                                                   QLatin1String("true"));
      colour->setIndex(index);
      connectCommit(colour, SIGNAL(colorChanged()), delegate);
      return colour;
    }
    auto* combo = new OdqPropControlComboBox(parent);
    combo->setEditable(true);
    combo->setIndex(index);
    connectCommit(combo, SIGNAL(activated(int)), delegate);
    // A typed value is committed with Enter like any line edit.
    return combo;
  }

  if (kind == OdqPropKind::OdColor)
  {
    auto* colour = new OdqPropControlOdColorEx(index.data(Qt::UserRole).toString(), parent,
                                               item->attribute(QStringLiteral("allow_null")).toLower() ==
                                                 QLatin1String("true"));
    colour->setIndex(index);
    connectCommit(colour, SIGNAL(colorChanged()), delegate);
    editor = colour;
  }
  else if (isListKind(kind) || kind == kMaterial || kind == kFont)
  {
    QComboBox* combo = nullptr;
    if (kind == kFont)
      combo = new OdqPropControlFontComboBox(parent);
    else if (kind == kMaterial)
      combo = new OdqPropControlMaterialComboBox(parent);
    else
      combo = new OdqPropControlComboBox(parent);
    // setIndex belongs to the property control interface, not to QComboBox, so the shared pointer
    // has to go through propControlOf.
    propControlOf(combo)->setIndex(index);
    // activated is emitted for a user's choice, not for a change made by code, so filling the list
    // and selecting the current entry later doesn't commit and close the editor.
    connectCommit(combo, SIGNAL(activated(int)), delegate);
    editor = combo;
  }
  else if (kind == kFolder)
  {
    auto* folder = new OdqPropControlFolder(index.data(Qt::DisplayRole).toString(), parent);
    folder->setIndex(index);
    folder->connectNotifications();
    connectCommit(folder, SIGNAL(propEdited(QWidget*)), delegate);
    editor = folder;
  }
  else if (kind == OdqPropKind::ColorRef)
  {
    auto* swatch = new OdqPropControlColorref(index.data(Qt::BackgroundRole).value<QColor>(), parent);
    swatch->setIndex(index);
    swatch->connectNotifications();
    connectCommit(swatch, SIGNAL(propEdited(QWidget*)), delegate);
    editor = swatch;
  }
  else if (kind == OdqPropKind::Int)
  {
    // A step of 0 means the row has none usable; the editor then stays null and the row gets the
    // line edit at the end.
    if (const int step = intSpinStep(index))
    {
      auto* spin = new OdqPropControlSpinBox(parent);
      // Text that is no number gives 0. The value is read before the range is set because
      // setupIntSpin applies "Min" and "Max" only where they hold it.
      const int value = index.data(Qt::EditRole).toString().trimmed().toInt();
      setupIntSpin(spin, index, step, value);
      spin->setIndex(index);
      spin->setValue(value);
      editor = spin;
    }
  }
  else if (isRealKind(kind))
  {
    const double step = realSpinStep(index);
    // The finite test turns away infinity; a NaN already fails the comparison with 0. Such rows
    // fall back to the line edit.
    if (step > 0 && std::isfinite(step))
    {
      auto* spin = new OdqPropControlDoubleSpinBox(parent);
      // With false the bounds themselves are left out of the range. The returned value isn't
      // needed, as setPropertyEditorData sets the row's text afterwards.
      setupRealSpin(spin, index, step, false);
      spin->setIndex(index);
      applyUnitSuffix(index, spin);
      editor = spin;
    }
  }
  else if (kind == OdqPropKind::ButtonsBar)
  {
    auto* bar = new OdqPropControlButtonsBar(parent);
    const int size = intAttribute(index, QStringLiteral("image_size"), 16);
    // A size outside 1 to 50000 is ignored and the bar keeps the icon size it was made with.
    if (size > 0 && size <= 50000)
      bar->setIconSize(QSize(size, size));
    bar->setIndex(index);
    bar->connectNotifications();
    // A chosen button is the edit.
    connectCommit(bar, SIGNAL(propEdited(QWidget*)), delegate);
    editor = bar;
  }
  else if (kind == OdqPropKind::BoolPictured || kind == OdqPropKind::BoolNamed)
  {
    const QString text = item->attribute(QStringLiteral("ButtonText"), index.data(Qt::DisplayRole).toString());
    auto* button = new OdqPropControlButton(text, parent);
    button->connectNotifications();
    connectCommit(button, SIGNAL(propEdited(QWidget*)), delegate);
    button->setIndex(index);
    editor = button;
  }
  else if (kind == OdqPropKind::File)
  {
    auto* file = new OdqPropControlFile(index.data(Qt::DisplayRole).toString(),
                                        item->attribute(QStringLiteral("basedir")),
                                        item->attribute(QStringLiteral("filters")),
                                        splitFolders(item->attribute(QStringLiteral("specificfolders"))), parent);
    file->setProxyModelClass(item->attribute(QStringLiteral("proxymodel")));
    connectCommit(file, SIGNAL(propEdited(QWidget*)), delegate);
    file->setIndex(index);
    file->connectNotifications();
    editor = file;
  }
  else if (kind == OdqPropKind::Category || kind == OdqPropKind::Grid || kind == OdqPropKind::Tree ||
           kind == OdqPropKind::Palette)
    return nullptr;

  // Reached by kinds without a control of their own, and by integer and real rows that have no
  // usable step.
  if (!editor)
    editor = new QLineEdit(parent);
  // The editor lies over the painted cell; without a filled background the cell's text could show
  // through it.
  editor->setAutoFillBackground(true);
  return editor;
}

// Tests the specific control classes first. The general property control branch comes near the end
// because it hands over the display text, whereas the branches above need another role, a list or
// a start value.
void setPropertyEditorData(QWidget* editor, const QModelIndex& index)
{
  OdqPropertyItem* item = propertyItemOf(index);
  if (!editor || !item)
    return;
  const QString text = index.data(Qt::EditRole).toString();
  if (auto* colour = qobject_cast<OdqPropControlOdColorEx*>(editor))
  {
    colour->setValue(item->varies ? variesText() : index.data(Qt::UserRole).toString());
    // The start value is read back from the control rather than taken from the row, so that both
    // sides of the later comparison have the control's own form.
    colour->setProperty(kStartValue, colour->value());
    // The selector opens as soon as the editor shows.
    if (!colour->isVisible())
      colour->setProperty("NeedToPopUp", true);
    return;
  }
  if (auto* combo = qobject_cast<OdqPropControlComboBox*>(editor))
  {
    QStringList values;
    QStringList icons;
    fillPossibleValues(index, values, icons);
    // A list row whose source offers no list still takes a typed value.
    if (values.isEmpty() && !combo->isEditable())
      combo->setEditable(true);
    combo->setItems(values, icons);
    combo->setValue(text);
    // A fixed list that lacks the row's text must not show some other entry as if it were the
    // value. With "C" against the list "A", "B" nothing is selected, the start text is empty, and
    // closing without a choice writes nothing.
    if (!combo->isEditable() && combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
      combo->setCurrentIndex(-1);
    combo->setProperty(kStartValue, combo->currentText());
    return;
  }
  if (auto* font = qobject_cast<OdqPropControlFontComboBox*>(editor))
  {
    font->setValue(text);
    return;
  }
  if (auto* spin = qobject_cast<OdqPropControlSpinBox*>(editor))
  {
    spin->setValue(text.trimmed().toInt());
    spin->setProperty(kStartValue, spin->value());
    return;
  }
  if (auto* real = qobject_cast<OdqPropControlDoubleSpinBox*>(editor))
  {
    real->setValue(text);
    // Taken from the spin box after it was set, so a rounding or clamping done by the box itself
    // doesn't count as an edit.
    real->setProperty(kStartValue, real->value());
    return;
  }
  if (auto* bar = qobject_cast<OdqPropControlButtonsBar*>(editor))
  {
    QStringList values;
    QStringList icons;
    fillPossibleValues(index, values, icons);
    bar->setItems(values, icons);
    bar->setValue(text);
    bar->setSelectOnFirstHover(true);
    return;
  }
  if (auto* swatch = qobject_cast<OdqPropControlColorref*>(editor))
  {
    swatch->setValue(index.data(Qt::BackgroundRole));
    return;
  }
  if (qobject_cast<OdqPropControlButton*>(editor))
    return;
  if (IqPropControl* control = propControlOf(editor))
  {
    control->setValue(index.data(Qt::DisplayRole));
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor))
    edit->setText(text);
}

// Writes at most one value, and nothing where the control still shows its start value or has no
// valid one.
void setPropertyModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index)
{
  OdqPropertyItem* item = propertyItemOf(index);
  if (!editor || !model || !item)
    return;
  if (qobject_cast<OdqPropControlButton*>(editor))
    return; // buttons act on the click (editorEvent)
  if (auto* spin = qobject_cast<OdqPropControlSpinBox*>(editor))
  {
    if (spin->property(kStartValue).isValid() && spin->property(kStartValue) == spin->value())
      return;
    writeRow(model, index, QString::number(spin->value().toInt()), Qt::EditRole);
    return;
  }
  if (auto* real = qobject_cast<OdqPropControlDoubleSpinBox*>(editor))
  {
    // Nothing typed: the row keeps its own text with all its decimals.
    if (real->property(kStartValue).isValid() && real->property(kStartValue).toDouble() == real->value().toDouble())
      return;
    // Fifteen significant digits keep short decimals short: 0.1 is written as "0.1", where
    // seventeen digits would give 0.10000000000000001.
    writeRow(model, index, QString::number(real->value().toDouble(), 'g', 15), Qt::EditRole);
    return;
  }
  if (auto* swatch = qobject_cast<OdqPropControlColorref*>(editor))
  {
    if (swatch->value().isValid())
      writeRow(model, index, QString::number(swatch->value().toUInt()), Qt::EditRole);
    return;
  }
  if (auto* colour = qobject_cast<OdqPropControlOdColorEx*>(editor))
  {
    const QString text = colour->value().toString();
    // Closed without a choice (a varied row shows none): nothing to write.
    if (colour->property(kStartValue).toString() == text)
      return;
    writeRow(model, index, text, Qt::EditRole);
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(editor))
  {
    // Closed without a choice: nothing to write (the list may not hold the row's value).
    if (combo->property(kStartValue).isValid() && combo->property(kStartValue).toString() == combo->currentText())
      return;
  }
  // Also reached by combo boxes that hold a changed text, since the branch above returns only for
  // an unchanged one.
  if (IqPropControl* control = propControlOf(editor))
  {
    const QVariant value = control->value();
    if (value.isValid())
      writeRow(model, index, value.toString(), Qt::EditRole);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor))
    writeRow(model, index, edit->text(), Qt::EditRole);
}

// Returns true when the click belonged to a row kind handled here, even if a dialog was cancelled
// or the model refused the value. Only a mouse release in the last column of an editable row
// counts.
bool propertyClickEvent(QEvent* event, QAbstractItemModel* model, const QModelIndex& index)
{
  if (!index.isValid() || event->type() != QEvent::MouseButtonRelease || !isLastColumn(index))
    return false;
  OdqPropertyItem* item = propertyItemOf(index);
  if (!item || !isEditable(index))
    return false;
  if (item->type == OdqPropKind::BoolPictured || item->type == OdqPropKind::BoolNamed)
  {
    // The new state is the negation of the row's current one, so a row without a value counts as
    // false and becomes true.
    writeRow(model, index, QVariant(!index.data(Qt::UserRole).toBool()), Qt::UserRole);
    return true;
  }
  if (item->type == kFolder)
  {
    QString typed;
    // A true result takes the place of the folder dialog. An empty path then writes nothing, yet
    // the click still counts as handled.
    if (kvnDialogTypedFilePath(item->columnText(0), typed, kvnTypedPathKind::Folder))
    {
      // cleanPath resolves the dots and drops a trailing slash, so "/a/../b/" is written as "/b".
      if (!typed.isEmpty())
        writeRow(model, index, QDir::cleanPath(typed), Qt::EditRole);
      return true;
    }
    QFileDialog dialog(nullptr, QString(), index.data(Qt::DisplayRole).toString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (execDialog(&dialog) == 1 && !dialog.selectedFiles().isEmpty() && !dialog.selectedFiles().first().isEmpty())
      writeRow(model, index, dialog.selectedFiles().first(), Qt::EditRole);
    return true;
  }
  if (item->type == OdqPropKind::ColorRef)
  {
    QColorDialog dialog(index.data(Qt::BackgroundRole).value<QColor>());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (execDialog(&dialog) == 1)
    {
      const QColor chosen = dialog.currentColor();
      if (chosen.isValid())
      {
        // Packs alpha, blue, green and red from the highest byte to the lowest. Alpha 255, red
        // 255, green 128 and blue 0 give 0xFF0080FF, written as 4278223103. The casts come before
        // the shifts because 255 shifted by 24 doesn't fit a signed 32-bit int.
        const quint32 number = (quint32(chosen.alpha()) << 24) | (quint32(chosen.blue()) << 16) |
                               (quint32(chosen.green()) << 8) | quint32(chosen.red());
        writeRow(model, index, QString::number(number), Qt::EditRole);
      }
    }
    return true;
  }
  return false;
}

// Does nothing unless the sender is a widget with a property control. The commit has to come
// before the close, because closing lets the view dispose of the editor whose value setModelData
// reads.
void commitPropertyEditor(QAbstractItemDelegate* delegate, QObject* sender)
{
  auto* editor = qobject_cast<QWidget*>(sender);
  if (!delegate || !editor || !propControlOf(editor))
    return;
  // The view writes the value through setModelData, once.
  emit delegate->commitData(editor);
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Delegate -----------------------------------------------------------------------

QWidget* OdqPropDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
  // The base class makes this method const, while createPropertyEditor takes a mutable delegate to
  // connect the editor's signals to.
  return createPropertyEditor(const_cast<OdqPropDelegate*>(this), parent, index);
}

void OdqPropDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  setPropertyEditorData(editor, index);
}

void OdqPropDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
  setPropertyModelData(editor, model, index);
}

QSize OdqPropDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QSize size = QItemDelegate::sizeHint(option, index);
  // Rows are at least 16 high, even where the base class asks for less.
  size.setHeight(std::max(size.height(), 16));
  return size;
}

void OdqPropDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
  // The geometry is set before the list opens, so that the popup is placed by the editor's final
  // rectangle.
  editor->setGeometry(option.rect);
  // A palette's list opens at once.
  const OdqPropertyItem* item = propertyItemOf(index);
  if (!item)
    return;
  // The strong reference keeps the parent alive during the test and is null for an item without
  // one, which is why the next line checks it first.
  const OdqPropertyItemPtr parent = item->parent.toStrongRef();
  const bool palette = item->type == OdqPropKind::Palette || (parent && parent->type == OdqPropKind::Palette);
  if (QComboBox* combo = qobject_cast<QComboBox*>(editor); combo && palette)
    combo->showPopup();
}

bool OdqPropDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
  // Other events on a valid index stop here and never reach the base class, so its toggling of a
  // check box by key doesn't take place.
  if (index.isValid() && event->type() != QEvent::MouseButtonRelease)
    return false;
  // The result is ignored: a checkable row goes on to its check state below, whether or not the
  // click was handled here.
  propertyClickEvent(event, model, index);
  if (event->type() != QEvent::MouseButtonRelease || !(model->flags(index) & Qt::ItemIsUserCheckable))
    return false;
  // The cast relies on the type test above, as a mouse release is delivered as a QMouseEvent.
  const QPoint at = static_cast<QMouseEvent*>(event)->pos();
  if (!option.rect.contains(at))
    return QItemDelegate::editorEvent(event, model, option, index);
  // A release anywhere in the row's rectangle toggles, not just one on the box. Unchecked (0)
  // becomes checked; partly checked (1) and checked (2) both become unchecked.
  const int state = index.data(Qt::CheckStateRole).toInt();
  return writeRow(model, index, state == 0 ? int(Qt::Checked) : int(Qt::Unchecked), Qt::CheckStateRole);
}

void OdqPropDelegate::emitCommitData()
{
  // sender() is set only while a signal is calling this slot. A direct call passes null, and
  // commitPropertyEditor then does nothing.
  commitPropertyEditor(this, sender());
}
