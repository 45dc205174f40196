/*
 * Builds and runs the modal form that edits one keyframe's time and value. editKeyframeValue picks
 * a page by the item's animation type; the page adds its controls to the shared ValueForm and
 * leaves behind a closure that is called only after the dialog is accepted, to put the new value
 * together. Pages that edit a list call listOf first, because the coordinate rows register their
 * controls in the table it sizes. Number controls remember what they were filled from, so display
 * rounding does not leak into untouched values. A separate chooser widget serves the text
 * parameter that picks block animations.
 */
#include "kvnKeyframeValueDialog.h"

#include "kvnAnimationEditing.h"
#include "kvnAnimationEditorWidget.h"
#include "kvnAnimationTreeView.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnMainWindow.h"
#include "kvnConversions.h"
#include "IkvnConsole.h"
#include "OdDbSelectionSet.h"
#include "kvnOdDbXBlocksManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <vector>

kvnDbAnimationPtr editedAnimation() { return openEditedAnimation(); }

// Each animated part gets a combo box named "i:part", i being the representation's index, and each
// of its items carries "i:part:animation" as data. currentValue is a series of such data texts
// separated by ";", so "0:Door:Open;" selects Open in the box named "0:Door".
QXBlockAnimationsSelector::QXBlockAnimationsSelector(const QStringList& choiceLists, const QString& currentValue,
                                                     QWidget* parent)
  : QWidget(parent)
{
  QVBoxLayout* layout = new QVBoxLayout;
  for (int i = 0; i < 5 && i < choiceLists.size(); ++i)
  {
    // A representation without animations is skipped but still counts in i, so the keys of later
    // ones keep their own number.
    if (choiceLists[i].isEmpty())
      continue;
    const OdString name = kvnOdDbXBlocksManager::rptToString(kvnOdDbXBlocksManager::RepresentationType(i));
    layout->addWidget(new QLabel(QStringLiteral("<h4>") + kvnToQString(name) +
                                 QStringLiteral("</h4>")));
    for (const kvnBlockPartAnimations& part : splitBlockAnimations(choiceLists[i]))
    {
      QLabel* label = new QLabel(QStringLiteral("<p>") + part.first + QStringLiteral("</p>"));
      QComboBox* box = new QComboBox;
      for (const QString& animation : part.second)
        box->addItem(animation, QString::number(i) + QLatin1Char(':') + part.first + QLatin1Char(':') + animation);
      box->setObjectName(QString::number(i) + QLatin1Char(':') + part.first);
      label->setBuddy(box);
      QHBoxLayout* row = new QHBoxLayout;
      row->setContentsMargins(5, 1, 5, 1);
      row->addWidget(label);
      row->addWidget(box);
      layout->addLayout(row);
    }
  }
  // This must come before the search below: setting the layout makes the boxes children of this
  // widget, and until then findChild would not find them.
  setLayout(layout);
  for (const QString& piece : currentValue.split(QLatin1Char(';'), Qt::SkipEmptyParts))
  {
    // The last colon ends the box's name: "0:Door:Open" splits into the box "0:Door" and the
    // animation, while the whole piece is the item data to look for. Pieces without a colon, or
    // for a part that has no box, are ignored.
    const int colon = piece.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
      continue;
    if (QComboBox* box = findChild<QComboBox*>(piece.left(colon)))
      box->setCurrentIndex(box->findData(piece));
  }
}

// Writes the format that the constructor reads, for example "0:Door:Open;1:Door:Shut;". A box
// without a selection adds only its ";", which the constructor skips as an empty piece.
QString QXBlockAnimationsSelector::value() const
{
  QString out;
  for (const QComboBox* box : findChildren<QComboBox*>())
    out += box->currentData().toString() + QLatin1Char(';');
  return out;
}

namespace
{
// A number control and what it showed from: left as shown, it gives that back.
struct NumberField
{
  QDoubleSpinBox* box;
  double stored;
  // Read back from the box after it was filled, so it already has the box's rounding and clamping
  // and can be compared exactly.
  double shown;
  // With 3 decimals a stored 1.23456 is shown as 1.235; left alone it returns 1.23456, and typing
  // 1.5 returns 1.5.
  double read() const { return box->value() == shown ? stored : box->value(); }
};

double numberOf(const QVariant& v) { return v.type() == QVariant::List ? 0.0 : v.toDouble(); }

// A value that is not a list gives n zeros. A longer list is not cut, so the pages trim their
// result with mid().
QVariantList padded(const QVariant& value, int n)
{
  QVariantList list = value.type() == QVariant::List ? value.toList() : QVariantList();
  while (list.size() < n)
    list.append(0.0);
  return list;
}
// The dialog's layout and number controls, and the list value its rows edit.
struct ValueForm
{
  QVBoxLayout* layout;
  // Refers to the caller's variable, which is not rewritten until the dialog has been accepted.
  const QVariant& value;
  // Grows as controls are added, which can move its elements, so the pages hold indices into it
  // and not references.
  std::vector<NumberField> fields;
  QVariantList list;
  // size_t(-1) marks an entry that has no number control. It must stay as long as list, since
  // readList walks both by the same index.
  std::vector<size_t> entries; // the fields of the list's entries, by entry

  // Looks texts up in the editor widget's translation context, so the free functions here share
  // its translations.
  static QString tr(const char* text) { return kvnAnimationEditorWidget::tr(text); }

  // Range and decimals are set before the value because the box clamps and rounds whatever it is
  // given; with its default range of 0 to 99.99 a stored -5 would become 0. Returns the control's
  // index in fields.
  size_t spin(double stored, double minimum, double maximum, int decimals, const QString& name)
  {
    QDoubleSpinBox* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    box->setValue(stored);
    fields.push_back({box, stored, box->value()});
    return fields.size() - 1;
  }

  // A control with a caption gets a label of its own; one without a caption becomes the buddy of
  // the row's label. The label is returned so that a caller can hide it.
  QLabel* row(const QString& text, const std::vector<std::pair<QString, QWidget*>>& controls)
  {
    QHBoxLayout* line = new QHBoxLayout;
    QLabel* label = new QLabel(text);
    line->addWidget(label);
    for (const auto& control : controls)
    {
      if (!control.first.isEmpty())
      {
        QLabel* sub = new QLabel(control.first);
        sub->setBuddy(control.second);
        line->addWidget(sub);
      }
      else
        label->setBuddy(control.second);
      line->addWidget(control.second);
    }
    // When every control has its own caption, the row's label leads to the first one, such as X in
    // a coordinate row.
    if (!controls.empty() && !label->buddy())
      label->setBuddy(controls.front().second);
    layout->addLayout(line);
    return label;
  }

  // Rows of three coordinates from entry `from` of the list, named prefix.X, .Y, .Z.
  void xyz(const QString& label, int from, double minimum, double maximum, int decimals)
  {
    std::vector<std::pair<QString, QWidget*>> controls;
    const char* const axes[] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k)
    {
      // The object name is built from the label as passed, for example "Position.X".
      const size_t f = spin(list.value(from + k).toDouble(), minimum, maximum, decimals,
                            label + QLatin1Char('.') + QLatin1String(axes[k]));
      // Needs listOf to have made room for from + 2; otherwise this writes past the end of
      // entries.
      entries[size_t(from + k)] = f;
      controls.push_back({tr(axes[k]), fields[f].box});
    }
    row(label, controls);
  }

  // Call it before xyz or any write to entries. It pads the list to at least n and forgets which
  // controls belonged to which entry.
  void listOf(int n)
  {
    list = padded(value, n);
    entries.assign(size_t(list.size()), size_t(-1));
  }

  // Entries with a control come from that control, and the others return as they were stored.
  QVariantList readList() const
  {
    QVariantList out;
    for (int k = 0; k < list.size(); ++k)
      out.append(entries[size_t(k)] == size_t(-1) ? list[k] : QVariant(fields[entries[size_t(k)]].read()));
    return out;
  }
};

// A custom parameter: its name, and a control of its kind.
void customParameterPage(ValueForm& form, const kvnAnimationItem& item, std::function<QVariant()>& result)
{
  const auto tr = &ValueForm::tr;
  const QVariant& value = form.value;
  form.layout->addWidget(new QLabel(QStringLiteral("<h3>") + item.customParameterName() + QStringLiteral("</h3>")));
  switch (item.paramsType())
  {
  case kvnAnimationItem::Point:
    form.listOf(3);
    form.xyz(tr("Position"), 0, item.minValue(), item.maxValue(), item.decimals());
    // The closure refers to form, so form has to outlive it; both are locals of editKeyframeValue,
    // which calls the closure before it returns.
    result = [&form]() { return QVariant(form.readList().mid(0, 3)); };
    break;
  case kvnAnimationItem::Number:
  {
    const size_t f = form.spin(numberOf(value), item.minValue(), item.maxValue(), item.decimals(), QStringLiteral("value"));
    form.row(tr("Value"), {{QString(), form.fields[f].box}});
    result = [&form, f]() { return QVariant(form.fields[f].read()); };
    break;
  }
  case kvnAnimationItem::OnOff:
  {
    QCheckBox* check = new QCheckBox(tr("Value"));
    check->setObjectName(QStringLiteral("value"));
    check->setChecked(value.toBool());
    form.layout->addWidget(check);
    result = [check]() { return QVariant(check->isChecked()); };
    break;
  }
  case kvnAnimationItem::Text:
  {
    // Text has three forms: free input when the item lists no choices, the block animation chooser
    // for one parameter known by its translated name, and a plain list otherwise.
    if (item.valueList().isEmpty())
    {
      QLineEdit* edit = new QLineEdit(value.toString());
      edit->setObjectName(QStringLiteral("value"));
      form.row(tr("Value"), {{QString(), edit}});
      result = [edit]() { return QVariant(edit->text()); };
    }
    else if (item.customParameterName() == QObject::tr("Object Animation"))
    {
      QXBlockAnimationsSelector* selector = new QXBlockAnimationsSelector(item.valueList(), value.toString());
      selector->setObjectName(QStringLiteral("value"));
      // The chooser shows its own headings, so the row's label is hidden.
      form.row(tr("Value"), {{QString(), selector}})->hide();
      result = [selector]() { return QVariant(selector->value()); };
    }
    else
    {
      QComboBox* choice = new QComboBox;
      choice->setObjectName(QStringLiteral("value"));
      choice->addItems(item.valueList());
      // A stored text that is not among the choices leaves the box on its first entry, and
      // accepting the dialog then stores that entry.
      const int found = choice->findText(value.toString());
      if (found >= 0)
        choice->setCurrentIndex(found);
      form.row(tr("Value"), {{QString(), choice}});
      result = [choice]() { return QVariant(choice->currentText()); };
    }
    break;
  }
  default:
    break;
  }
}

// A rotation by angles: the pivot, a picture, then pitch, yaw and roll.
void rotationByAnglesPage(ValueForm& form, std::function<QVariant()>& result)
{
  const auto tr = &ValueForm::tr;
  form.listOf(6);
  form.xyz(tr("Pivot"), 0, -999999, 999999, 3);
  QLabel* picture =
    new QLabel(QStringLiteral("<html><img src=':/animation/icons/pitch_yaw_roll.png' with='100%' /></html>"));
  picture->setGeometry(0, 0, 128, 128);
  form.layout->addWidget(picture);
  std::vector<std::pair<QString, QWidget*>> angles;
  // Each pair is a caption and its place in the list. Yaw is stored before pitch, so the shown
  // order pitch, yaw, roll reads entries 4, 3 and 5.
  for (const std::pair<const char*, int>& angle :
       std::initializer_list<std::pair<const char*, int>>{{"Pitch", 4}, {"Yaw", 3}, {"Roll", 5}})
  {
    const size_t f = form.spin(form.list.value(angle.second).toDouble(), -999999, 999999, 3, QString::fromLatin1(angle.first));
    form.entries[size_t(angle.second)] = f;
    angles.push_back({tr(angle.first), form.fields[f].box});
  }
  QHBoxLayout* line = new QHBoxLayout;
  for (const auto& a : angles)
  {
    QLabel* label = new QLabel(a.first);
    label->setBuddy(a.second);
    line->addWidget(label);
    line->addWidget(a.second);
  }
  form.layout->addLayout(line);
  result = [&form]() { return QVariant(form.readList().mid(0, 6)); };
}

// A rotation towards an entity: the pivot, and the entity's reference with a
// button that copies the first selected one's.
void rotationToEntityPage(ValueForm& form, kvnAnimationEditorWidget* editor, QDialog& dialog,
                          std::function<QVariant()>& result)
{
  const auto tr = &ValueForm::tr;
  // Only the pivot is padded with numbers. The fourth entry is the entity's reference, and padding
  // to 4 would put a 0.0 there that the text field would show as "0". The empty text is added by
  // hand, with a matching mark in entries to keep both the same length.
  form.listOf(3);
  if (form.list.size() < 4)
  {
    form.list.append(QString());
    form.entries.push_back(size_t(-1));
  }
  form.xyz(tr("Pivot"), 0, -999999, 999999, 3);
  QLineEdit* entity = new QLineEdit(form.list.value(3).toString());
  entity->setObjectName(QStringLiteral("entity"));
  QPushButton* copy = new QPushButton(tr("Copy Selected"));
  copy->setObjectName(QStringLiteral("copySelected"));
  copy->setProperty("Editor", QVariant::fromValue(static_cast<QObject*>(entity)));
  QObject::connect(copy, &QPushButton::clicked, editor ? static_cast<QObject*>(editor) : &dialog, [copy]() {
    QLineEdit* edit = qobject_cast<QLineEdit*>(copy->property("Editor").value<QObject*>());
    IkvnConsole* console = getConsole();
    IkvnDrawingIdentity* application = kvnFindService<IkvnDrawingIdentity>();
    if (!edit || !console || !application)
      return;
    OdDbSelectionSetPtr selection = console->workingSelectionSet(nullptr);
    // Without a selection the reference already typed stays as it is.
    if (selection.isNull() || selection->numEntities() == 0)
      return;
    edit->setText(application->objectReference(selection->objectIdArray().first()));
  });
  form.row(tr("Entity"), {{QString(), entity}, {QString(), copy}});
  result = [&form, entity]() {
    // Cuts the list back to the pivot, then adds the field's current text as entry 3 in place of
    // the stored reference.
    QVariantList out = form.readList().mid(0, 3);
    out.append(entity->text());
    return QVariant(out);
  };
}
} // namespace

int editKeyframeValue(kvnAnimationEditorWidget* editor, const kvnAnimationItem& item, int& time, QVariant& value)
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  QDialog dialog(app ? app->mainWindow() : nullptr);
  dialog.setObjectName(QStringLiteral("editKeyframeValue"));
  dialog.setWindowTitle(kvnAnimationEditorWidget::tr("Edit Value"));
  ValueForm form{new QVBoxLayout(&dialog), value, {}, {}, {}};
  const auto tr = &ValueForm::tr;

  // The time: seconds shown, the stored millisecond back unless changed.
  const size_t timeField = form.spin(time * 0.001, 0, 999999, 2, QStringLiteral("time"));
  form.fields[timeField].box->setSuffix(QStringLiteral("s"));
  form.row(tr("KF Time"), {{QString(), form.fields[timeField].box}});

  // Stays in force for types without a page of their own, so for these only the time can change.
  std::function<QVariant()> result = [value]() { return value; };
  // The place among the keyframes comes from the hovered key in the track tree. Without an editor
  // or tree it is -1, which equals the last index only when the item has no keyframes.
  const int position = editor && editor->trackTree() ? editor->trackTree()->hoveredKeyframeIndex : -1;
  const bool end = position == 0 || position == item.values().size() - 1;
  switch (item.animationType())
  {
  case kvnAnimationItem::CustomParameter:
    customParameterPage(form, item, result);
    break;
  case kvnAnimationItem::LocationByPoints:
    form.listOf(3);
    form.xyz(tr("Position"), 0, -999999, 999999, 3);
    result = [&form]() { return QVariant(form.readList().mid(0, 3)); };
    break;
  case kvnAnimationItem::LocationBySpline:
    // End keys carry a tangent in entries 3 to 5, inner keys only a position. Padding never
    // shortens, so an inner key already stored with six entries still shows its tangent row and
    // gives all six back.
    form.listOf(end ? 6 : 3);
    form.xyz(tr("Position"), 0, -999999, 999999, 3);
    if (form.list.size() >= 6)
      form.xyz(tr("Tangent"), 3, -999999, 999999, 3);
    result = [&form]() { return QVariant(form.readList().mid(0, form.list.size() >= 6 ? 6 : 3)); };
    break;
  case kvnAnimationItem::Scale:
  {
    const size_t f = form.spin(numberOf(value), -999999, 999999, 3, QStringLiteral("scale"));
    form.row(tr("Scale"), {{QString(), form.fields[f].box}});
    result = [&form, f]() { return QVariant(form.fields[f].read()); };
    break;
  }
  case kvnAnimationItem::RotationByAngles:
    rotationByAnglesPage(form, result);
    break;
  case kvnAnimationItem::RotationToTarget:
    form.listOf(6);
    form.xyz(tr("Pivot"), 0, -999999, 999999, 3);
    form.xyz(tr("Target"), 3, -999999, 999999, 3);
    result = [&form]() { return QVariant(form.readList().mid(0, 6)); };
    break;
  case kvnAnimationItem::RotationToEntity:
    rotationToEntityPage(form, editor, dialog, result);
    break;
  default:
    break;
  }

  QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  form.layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The controls belong to the dialog, which lives until this function returns, so they can still
  // be read after it closes.
  if (dialog.exec() != QDialog::Accepted)
    return 0;
  // The box shows two decimals: 1234 ms appears as 1.23 s and left alone gives back 1234, not
  // 1230. Typing 1.5 gives 1500.
  const NumberField& t = form.fields[timeField];
  // The nearest millisecond of a changed time; the stored one otherwise.
  time = t.box->value() == t.shown ? time : int(std::lround(t.box->value() * 1000.0));
  value = result();
  return 1;
}
