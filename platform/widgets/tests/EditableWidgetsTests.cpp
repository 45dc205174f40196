// Every editor kind through its IEditableWidget face, as the customisation pages use it.
#include "IEditableWidget.h"
#include "QDoubleSpinBoxEx.h"
#include "QLabeledWidgets.h"
#include "kvnTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace z3uUi;

namespace {

// Sends a press and a release straight to the target. sendEvent delivers at once, so neither focus
// nor a running event loop is needed and the handlers have finished when this returns.
void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
{
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

// Two small icons in a folder of the test's HOME.
QString iconFolder()
{
  // This runs several times within one test. mkpath accepts a folder that exists, and it creates
  // "icons" on the way to "sub", so both images can be saved.
  const QString folder = QDir(kvn::testing::currentHome()->path()).filePath(QStringLiteral("icons"));
  QDir().mkpath(folder + QStringLiteral("/sub"));
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  image.save(folder + QStringLiteral("/a.png"));
  image.save(folder + QStringLiteral("/sub/b.png"));
  return folder;
}

// One row of the contract test, which works through the fields from top to bottom on a single
// widget, each step starting from the value the last one left. The user edit must therefore lead
// away from expected: the combo box holds 2 and the edit picks 1.
struct EditorCase
{
  const char* kind;
  // A factory and not a widget, so each editor is built and destroyed within its own pass.
  std::function<QWidget*()> make;
  QVariant initial;                       // the value right after construction
  QVariant newValue;                      // accepted by setValue
  // Kept apart from newValue because the form can differ: the multi spin box takes the text "[1,
  // 20, 300]" and answers with a list of three numbers.
  QVariant expected;                      // getValue after setValue(newValue)
  QVariant refused;                       // setValue answers false, value kept
  std::function<void(QWidget*)> userEdit; // one edit as a user makes it
};

std::vector<EditorCase> editorCases()
{
  // Each userEdit casts without a check to the class its own row makes, so the two lambdas have to
  // change together. In the wrapper rows the cast is to the wrapped widget, which is reached
  // through getWidget().
  return {
    {"text", [] { return new QLabeledTextEdit("Name", "Name", "abc"); }, "abc", "xyz", "xyz", QVariantList{1, 2},
     [](QWidget* w) { sendKey(static_cast<QLabeledTextEdit*>(w)->lineEdit(), Qt::Key_Q, Qt::NoModifier, "q"); }},
    {"key sequence", [] { return new QLabeledKeySequenceEdit("Shortcut", "Keyboard Shortcut", "Ctrl+Q"); }, "Ctrl+Q",
     "Ctrl+Shift+E", "Ctrl+Shift+E", "Ctrl+Nothing",
     [](QWidget* w) { sendKey(static_cast<QLabeledKeySequenceEdit*>(w)->keySequenceEdit(), Qt::Key_K, Qt::ControlModifier); }},
    {"icons", [] { return new QIconsSelectEditor("SmallIcon", "Small Icon", {iconFolder()}, QSize(24, 24)); }, QString(),
     QVariant(iconFolder() + "/sub/b.png"), QVariant(iconFolder() + "/sub/b.png"), QVariantList{},
     [](QWidget* w) { static_cast<QIconsSelectEditor*>(w)->listWidget()->setCurrentRow(0); }},
    {"combo box", [] { return new QLabeledCombobox("Orient", "Docke Area", {"Top", "Bottom", "Left"}, 0); }, 0, 2, 2, 3,
     [](QWidget* w) { static_cast<QLabeledCombobox*>(w)->comboBox()->setCurrentIndex(1); }},
    {"multi spin box",
     [] { return new QLabeledMultiSpinbox("Position", "Position", {"", "", ""}, 0, 10000, 0, 1, "[0, 0, 0]"); },
     QVariantList{0, 0, 0}, "[1, 20, 300]", QVariantList{1, 20, 300}, "[1, 2",
     [](QWidget* w) { static_cast<QLabeledMultiSpinbox*>(w)->spinBox(1)->stepBy(1); }},
    {"spin box", [] { return new QLabeledSpinbox("LightMultiplier", "Light Multiplier", 0.1, 10.0, 1, 1.0, 0.0); }, 1.0,
     2.5, 2.5, "abc", [](QWidget* w) { static_cast<QLabeledSpinbox*>(w)->spinBox()->stepBy(1); }},
    {"check box wrapper", [] { return new QEditableWidgetWrapper("TopLevel", new QCheckBox("Top Level")); }, false, true,
     true, "maybe", [](QWidget* w) { static_cast<QCheckBox*>(IEditableWidget::fromObject(w)->getWidget())->click(); }},
    {"text edit wrapper", [] { return new QEditableWidgetWrapper("SmallIconPath", new QTextEdit); }, QString(),
     "$(if,1,a,b)", "$(if,1,a,b)", QVariantList{},
     [](QWidget* w) { static_cast<QTextEdit*>(IEditableWidget::fromObject(w)->getWidget())->insertPlainText("x"); }},
  };
}

// Brings values of different types to comparable text. A list is joined, so {1, 20, 300} shows as
// "1,20,300"; a number or a bool has no string list form and falls back to toString().
QString show(const QVariant& v) { return v.toStringList().isEmpty() ? v.toString() : v.toStringList().join(','); }

// Counts valueChanged() of whichever editor class the widget is.
std::shared_ptr<int> countChanges(QWidget* widget)
{
  // Shared with the connected lambdas, so the counter stays alive for as long as the connection
  // does, even after this function has returned.
  auto count = std::make_shared<int>(0);
  if (auto* labeled = qobject_cast<QLabeledWidgetBase*>(widget))
    QObject::connect(labeled, &QLabeledWidgetBase::valueChanged, [count] { ++*count; });
  else if (auto* wrapper = qobject_cast<QEditableWidgetWrapper*>(widget))
    QObject::connect(wrapper, &QEditableWidgetWrapper::valueChanged, [count] { ++*count; });
  else
    ADD_FAILURE() << "not an editor of the kit";
  return count;
}

} // namespace

TEST(EditableWidgets, everyKindKeepsTheContract)
{
  for (const EditorCase& c : editorCases()) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<QWidget> widget(c.make());
    // Asks by the interface's id string. The pointer that comes back already points at the
    // IEditableWidget part of the object, which is why a static_cast from void* is enough; a plain
    // cast from the QWidget pointer would not find that part.
    auto* editor = static_cast<IEditableWidget*>(widget->qt_metacast("z3uUi.IEditableWidget"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor, qobject_cast<IEditableWidget*>(widget.get()));
    EXPECT_EQ(widget->objectName(), editor->name());
    ASSERT_NE(editor->getWidget(), nullptr);
    EXPECT_EQ(show(editor->getValue()), show(c.initial));
    const std::shared_ptr<int> changes = countChanges(widget.get());

    // A changed value is stored and reported once; the same value again is silent.
    EXPECT_TRUE(editor->setValue(c.newValue));
    EXPECT_EQ(show(editor->getValue()), show(c.expected));
    EXPECT_EQ(*changes, 1);
    EXPECT_TRUE(editor->setValue(c.newValue));
    // What getValue gives must be fit for setValue, even where its form differs from the one first
    // passed in, and writing it back counts as no change.
    EXPECT_TRUE(editor->setValue(editor->getValue()));
    EXPECT_EQ(*changes, 1);

    // A value the kind cannot take is refused and changes nothing.
    EXPECT_FALSE(editor->setValue(c.refused));
    EXPECT_EQ(show(editor->getValue()), show(c.expected));
    EXPECT_EQ(*changes, 1);

    // A user edit is reported exactly once and changes the value.
    c.userEdit(widget.get());
    // One report came from the first setValue and one from this edit. An editor made of several
    // child widgets must not report once for each of them.
    EXPECT_EQ(*changes, 2);
    // The check box, for instance, was set to true and the click turns it back to false.
    EXPECT_NE(show(editor->getValue()), show(c.expected));
  }
}

TEST(EditableWidgets, wrapperHandsOutTheWrappedWidgetAndBlockingItSilencesTheWrapper)
{
  auto* check = new QCheckBox("Top Level");
  QEditableWidgetWrapper wrapper("TopLevel", check);
  IEditableWidget* editor = IEditableWidget::fromObject(&wrapper);
  ASSERT_NE(editor, nullptr);
  // A wrapper answers with the widget inside it, while a labelled editor answers with itself.
  EXPECT_EQ(editor->getWidget(), check);
  EXPECT_FALSE(editor->isLayoutWidget());
  const std::shared_ptr<int> changes = countChanges(&wrapper);
  {
    // The wrapper learns of a change from the check box's own signals, so blocking the check box
    // is enough to keep the wrapper quiet. The inner scope lifts the block before the checks.
    const QSignalBlocker blocker(editor->getWidget());
    check->click();
  }
  EXPECT_EQ(*changes, 0);
  // The value is read from the check box when asked for, so the click counts although no signal
  // announced it.
  EXPECT_EQ(editor->getValue(), QVariant(true));
}

TEST(EditableWidgets, labelledEditorsAreLayoutWidgetsWithTheirLabel)
{
  QLabeledTextEdit edit("ItemName", "Item Display Name", "x");
  IEditableWidget* editor = IEditableWidget::fromObject(&edit);
  EXPECT_TRUE(editor->isLayoutWidget());
  // The label is part of the editor, so the editor as a whole is what goes into a layout.
  EXPECT_EQ(editor->getWidget(), &edit);
  EXPECT_EQ(edit.labelWidget()->text(), QString("Item Display Name"));
  edit.setLabelAbove(true);
  EXPECT_TRUE(edit.isLabelAbove());
  // The label is a plain child without the interface, and for such an object fromObject gives
  // null.
  EXPECT_EQ(IEditableWidget::fromObject(edit.labelWidget()), nullptr);
}

TEST(EditableWidgets, multiSpinboxTakesJsonArraysAndRefusesEverythingElse)
{
  // Three captions make three boxes, each limited to 0 to 10000; the last argument is the starting
  // value as JSON.
  QLabeledMultiSpinbox spins("Position", "Position", {"", "", ""}, 0, 10000, 0, 1, "[3, 4, 5]");
  EXPECT_EQ(spins.toJson(), QString("[3,4,5]"));
  const std::shared_ptr<int> changes = countChanges(&spins);

  // A whole number written as 8.0 is accepted and comes back as 8.
  EXPECT_TRUE(spins.setValue(QString("[7, 8.0, 9]")));
  EXPECT_EQ(spins.getValue().toList(), (QVariantList{7, 8, 9}));
  EXPECT_TRUE(spins.setValue(QJsonArray{10, 11, 12}));
  EXPECT_TRUE(spins.setValue(QVariantList{13, 14, 15}));
  // Three calls changed nine boxes in all, yet each call reports once.
  EXPECT_EQ(*changes, 3);

  // The value written back reads into an equal value.
  QLabeledMultiSpinbox copy("Position", "Position", {"", "", ""}, 0, 10000, 0, 1, spins.toJson());
  EXPECT_EQ(copy.getValue(), spins.getValue());

  // Covers broken JSON, an object, entries that are no numbers, too few and too many entries,
  // numbers out of range, an empty text and a value that is no list.
  const QVariant malformed[] = {QString("[1, 2"), QString("{\"a\": 1}"), QString("[1, 2, \"x\"]"), QString("[1, 2]"),
                                QString("[1, 2, 3, 4]"), QString("[1, 2, 100000]"), QString("[-1, 2, 3]"),
                                QString(""), QVariant(5), QVariantList{1, "two", 3}};
  for (const QVariant& bad : malformed) {
    SCOPED_TRACE(bad.toString().toStdString());
    EXPECT_FALSE(spins.setValue(bad));
    // The whole array has to be checked before a box is touched: with [1, 2, 100000] the first box
    // must still hold 13, not 1.
    EXPECT_EQ(spins.getValue().toList(), (QVariantList{13, 14, 15}));
  }
  EXPECT_EQ(*changes, 3);
}

TEST(EditableWidgets, iconPickerListsSubfoldersAndKeepsPathsItDoesNotList)
{
  const QString folder = iconFolder();
  // The folder that does not exist adds no paths and does not stop the other from being listed.
  QIconsSelectEditor icons("SmallIcon", "Small Icon", {folder, folder + "/missing"}, QSize(24, 24));
  EXPECT_EQ(icons.iconPaths(), (QStringList{folder + "/a.png", folder + "/sub/b.png"}));
  // This expression matches no listed icon and must still come back word for word.
  EXPECT_TRUE(icons.setValue(QString("$(if,$(getvar,x),a.png,b.png)")));
  EXPECT_EQ(icons.getValue().toString(), QString("$(if,$(getvar,x),a.png,b.png)"));
  EXPECT_TRUE(icons.setValue(QString()));
  EXPECT_EQ(icons.getValue().toString(), QString());
}

TEST(QDoubleSpinBoxEx, showsFewerDecimalsThanItKeeps)
{
  QDoubleSpinBoxEx spin;
  // Fixes the decimal point, so the expected texts do not depend on the machine's locale.
  spin.setLocale(QLocale::c());
  spin.setRange(-1e100, 1e100);
  // Values are kept to eight places and shown with two; 1.23456789 has exactly eight, so storing
  // it loses nothing.
  spin.setDecimals(8);
  spin.setDisplayDecimals(2);
  spin.setSingleStep(0.5);
  spin.setSuffix(" mm");
  int edits = 0, notifications = 0;
  QWidget* editedWidget = nullptr;
  // editCommitted tells that a changed value was confirmed with Return, while valueEdited reports
  // the change itself as it happens. A setValue from code raises neither.
  QObject::connect(&spin, &QDoubleSpinBoxEx::editCommitted, [&](QWidget* w) { ++edits; editedWidget = w; });
  QObject::connect(&spin, &QDoubleSpinBoxEx::valueEdited, [&] { ++notifications; });

  spin.setValue(1.23456789);
  EXPECT_EQ(spin.text(), QString("1.23 mm"));
  EXPECT_EQ(notifications, 0);

  // Committing the untouched field keeps the full value and reports no edit.
  sendKey(&spin, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(spin.value(), 1.23456789);
  EXPECT_EQ(edits, 0);

  spin.stepBy(1);
  // The step starts from the stored value, 1.23456789 + 0.5, and not from the 1.23 on display,
  // which would have given 1.73.
  EXPECT_DOUBLE_EQ(spin.value(), 1.73456789);
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(edits, 0);
  sendKey(&spin, Qt::Key_Return);
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(editedWidget, &spin);
  EXPECT_DOUBLE_EQ(spin.value(), 1.73456789);

  spin.setValue(-0.0001);
  // Rounded to two places this is zero, and the minus sign must go with the lost digits; ordinary
  // formatting would show "-0.00".
  EXPECT_EQ(spin.text(), QString("0.00 mm"));
}
