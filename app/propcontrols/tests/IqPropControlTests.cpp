// The value controls as a page uses them: bound to a row of a small
// description, filled, then typed into, clicked and scrolled over.
#include "IqPropControl.h"
#include "OdqPropertyModel.h"

#include "kvnLiveDrops.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QAbstractItemView>
#include <QIcon>
#include <QPixmap>
#include <QDropEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace {

// The rows the tests bind to, reached as "Page/Plain" and so on. Four of them differ in
// notifymode, where the near misses "true", "1 " and "01" stand beside the real "1"; Plain has no
// extra attribute and serves as the default case.
const char* const kRows = R"(<Properties>
  <Property Path="" Name="Page" Type="category"/>
  <Property Path="Page" Name="Plain" Type="string" Value="hedge"/>
  <Property Path="Page" Name="Now" Type="string" Value="a" notifymode="1"/>
  <Property Path="Page" Name="True" Type="string" Value="a" notifymode="true"/>
  <Property Path="Page" Name="Blank" Type="string" Value="a" notifymode="1 "/>
  <Property Path="Page" Name="Zero" Type="string" Value="a" notifymode="01"/>
  <Property Path="Page" Name="Width" Type="double" Value="2.5" suffix="m"/>
  <Property Path="Page" Name="Count" Type="int" Value="3" slider="1"/>
  <Property Path="Page" Name="Drop" Type="label" Value="x" drop_mimedata="text/x-plant"/>
</Properties>)";

// Googletest builds a new fixture for each test, so a test may reload or empty m_model without
// touching the others. A description that fails to load ends the test in SetUp, before its body
// runs.
class PropControlTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_model.loadXml(QString::fromUtf8(kRows))); }
  QModelIndex row(const char* name) const
  {
    const QModelIndex idx = m_model.indexForPath(QStringLiteral("Page/") + QLatin1String(name));
    // The controls are bound to the cell in column 1 of the row, not to the cell the path lookup
    // returns.
    return idx.sibling(idx.row(), 1);
  }
  // Delivers queued reports. A count taken before this call shows only what was emitted directly.
  static void flush() { QCoreApplication::processEvents(); }

  OdqPropertyModel m_model{QStringLiteral("Controls")};
};

struct ControlCase
{
  const char* name;
  // A factory and not a finished widget, so that each control is made in its own round of the loop
  // and deleted at the end of it.
  std::function<QWidget*()> make;
};

TEST_F(PropControlTest, EveryControlAnswersTheInterfaceAndItsSignalBySignature)
{
  const std::vector<ControlCase> cases = {
    {"OdqPropControlLineEdit", [] { return new OdqPropControlLineEdit; }},
    {"OdqPropControlSpinBox", [] { return new OdqPropControlSpinBox; }},
    {"OdqPropControlDoubleSpinBox", [] { return new OdqPropControlDoubleSpinBox; }},
    {"OdqPropControlComboBox", [] { return new OdqPropControlComboBox; }},
    {"OdqPropControlMaterialComboBox", [] { return new OdqPropControlMaterialComboBox; }},
    {"OdqPropControlFontComboBox", [] { return new OdqPropControlFontComboBox; }},
    {"OdqPropControlButton", [] { return new OdqPropControlButton(QStringLiteral("Go")); }},
    {"OdqPropControlRadioButton", [] { return new OdqPropControlRadioButton(QStringLiteral("One")); }},
    {"OdqPropControlCheckBox", [] { return new OdqPropControlCheckBox(QStringLiteral("On")); }},
    {"OdqPropControlButtonsBar", [] { return new OdqPropControlButtonsBar; }},
    {"OdqPropControlHtmlLabel", [] { return new OdqPropControlHtmlLabel(QStringLiteral("<b>x</b>")); }},
  };
  for (const ControlCase& c : cases)
  {
    std::unique_ptr<QWidget> widget(c.make());
    SCOPED_TRACE(c.name);
    // Compares the class name moc recorded, so a control that lacks its own Q_OBJECT would answer
    // with its base's name and fail here.
    EXPECT_STREQ(widget->metaObject()->className(), c.name);
    IqPropControl* control = propControlOf(widget.get());
    ASSERT_NE(control, nullptr);
    EXPECT_NE(widget->qt_metacast(IqPropControl_iid), nullptr);
    EXPECT_NE(widget->qt_metacast("OdqPropControlImpl"), nullptr) << "the common base answers by name";
    int edits = 0;
    QObject receiver;
    // The connection is made by text, so it succeeds only if the signal is declared with exactly
    // this signature. deleteLater merely stands in as a slot every QObject has; nothing emits the
    // signal here, so the receiver on the stack is not deleted by it.
    EXPECT_TRUE(QObject::connect(widget.get(), SIGNAL(propEdited(QWidget*)), &receiver, SLOT(deleteLater())));
    Q_UNUSED(edits);
  }
  QLineEdit plain;
  // An ordinary Qt widget must give null, which callers can use to tell controls from other
  // widgets.
  EXPECT_EQ(propControlOf(&plain), nullptr);
}

TEST_F(PropControlTest, OnlyTheExactTextOneSelectsImmediateNotification)
{
  struct Case { const char* row; bool immediate; };
  const Case cases[] = {{"Plain", false}, {"Now", true}, {"True", false}, {"Blank", false}, {"Zero", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.row);
    OdqPropControlLineEdit edit;
    edit.setIndex(row(c.row));
    edit.connectNotifications();
    // Filled before the spy exists, so the counts below come from the keys alone.
    edit.setValue(QStringLiteral("a"));
    QSignalSpy edits(&edit, SIGNAL(propEdited(QWidget*)));
    edit.show();
    edit.setFocus();
    // Two keys are typed, so an immediate row reports twice once the queue runs, and Enter adds
    // nothing: 0, 2, 2. A default row reports only at Enter: 0, 0, 1.
    QTest::keyClicks(&edit, QStringLiteral("bc"));
    EXPECT_EQ(edits.count(), 0) << "immediate reports are queued, default ones wait for Enter";
    flush();
    EXPECT_EQ(edits.count(), c.immediate ? 2 : 0);
    QTest::keyClick(&edit, Qt::Key_Return);
    flush();
    EXPECT_EQ(edits.count(), c.immediate ? 2 : 1);
    // first() must not be called on an empty list, so a failed count above does not turn into a
    // crash here. The signal's argument has to be the control itself.
    if (!edits.isEmpty())
    {
      EXPECT_EQ(edits.first().first().value<QWidget*>(), &edit);
    }
  }
}

TEST_F(PropControlTest, TheBindingFollowsTheRowAndDropsNeedTheRowsFormat)
{
  OdqPropControlHtmlLabel label(QStringLiteral("x"));
  EXPECT_FALSE(label.acceptDrops());
  // Binding alone switches drops on, because this row names a format in drop_mimedata; the unbound
  // label above refuses them.
  label.setIndex(row("Drop"));
  EXPECT_TRUE(label.acceptDrops());
  OdqPropControlLineEdit edit;
  edit.setIndex(row("Plain"));
  EXPECT_EQ(edit.index(), row("Plain"));

  label.setValue(QStringLiteral("drop_data:1:7"));
  // The spy starts after setValue, so what it could still catch is a report left waiting in the
  // queue.
  QSignalSpy edits(&label, SIGNAL(propEdited(QWidget*)));
  flush();
  EXPECT_EQ(edits.count(), 0) << "a typed drop text reports nothing";

  // The new description has no Plain row. The control's index must become invalid by itself, since
  // nothing tells the control about the reload.
  m_model.loadXml(QStringLiteral("<Properties><Property Path=\"\" Name=\"Page\" Type=\"category\"/></Properties>"));
  EXPECT_FALSE(edit.index().isValid()) << "the row went, so did the binding";
}

TEST_F(PropControlTest, AListReportsTheUsersChoiceOnceAndNeverItsOwnFilling)
{
  OdqPropControlComboBox combo;
  combo.setIndex(row("Plain"));
  combo.connectNotifications();
  QSignalSpy edits(&combo, SIGNAL(propEdited(QWidget*)));
  // Notifications are already connected while the list is filled, set and filled again, so the
  // count of 0 below shows that program changes are kept apart from the user's.
  combo.setItems({QStringLiteral("box"), QStringLiteral("yew"), QStringLiteral("beech")});
  combo.setValue(QStringLiteral("yew"));
  EXPECT_EQ(combo.currentIndex(), 1);
  combo.setItems({QStringLiteral("box"), QStringLiteral("yew")});
  combo.setValue(QStringLiteral("yew"));
  EXPECT_EQ(edits.count(), 0);
  EXPECT_EQ(combo.count(), 2) << "filled anew, not appended";

  combo.show();
  combo.setFocus();
  // Up moves from "yew" at 1 to "box" at 0, which is the one real choice in this part. Setting
  // index 0 again changes nothing and must stay silent.
  QTest::keyClick(&combo, Qt::Key_Up);
  EXPECT_EQ(combo.value().toString(), QStringLiteral("box"));
  EXPECT_EQ(edits.count(), 1);
  combo.setCurrentIndex(0);
  EXPECT_EQ(edits.count(), 1) << "the same text and index again";

  combo.setEditable(true);
  OdqPropControlComboBox editable;
  editable.setEditable(true);
  editable.setIndex(row("Plain"));
  editable.connectNotifications();
  editable.setItems({QStringLiteral("1"), QStringLiteral("2")});
  // This text is not among the items; an editable list has to show it all the same instead of
  // falling back to an entry.
  editable.setValue(QStringLiteral("*VARIES*"));
  EXPECT_EQ(editable.currentText(), QStringLiteral("*VARIES*"));
  QSignalSpy typed(&editable, SIGNAL(propEdited(QWidget*)));
  editable.show();
  editable.lineEdit()->setFocus();
  editable.lineEdit()->selectAll();
  QTest::keyClicks(editable.lineEdit(), QStringLiteral("4.5"));
  QTest::keyClick(editable.lineEdit(), Qt::Key_Return);
  // Only a lower bound: typing and Enter may report more than once, but the value must end as the
  // typed text.
  EXPECT_GE(typed.count(), 1);
  EXPECT_EQ(editable.value().toString(), QStringLiteral("4.5"));
}

// The opened list is wide enough for twice its widest text (or user-role
// data) beside the picture's room, which an entry without picture keeps too.
TEST_F(PropControlTest, TheOpenedListMakesRoomForItsWidestEntryAndItsPicture)
{
  QPixmap small(8, 8);
  small.fill(Qt::red);
  const struct
  {
    const char* name;
    bool longestHasPicture;
  } cases[] = {{"the widest entry has no picture", false}, {"the widest entry has a small picture", true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdqPropControlComboBox combo;
    // Much narrower than the longest entry, so the width of the opened list cannot come from the
    // control's own size.
    combo.resize(40, 24);
    const QString longest = QStringLiteral("An entry wider than the list");
    combo.addItem(QStringLiteral("x"));
    combo.addItem(QIcon(small), QStringLiteral("pic"), QStringLiteral("data"));
    if (c.longestHasPicture)
      combo.addItem(QIcon(small), longest);
    else
      combo.addItem(longest);
    combo.show();
    combo.showPopup();
    const QFontMetrics metrics(combo.font());
    // An icon is not enlarged beyond its pixmap, so the 8-pixel picture takes 8, while an entry
    // without a picture reserves the full icon width. With an icon size of 16 the room is 16 in
    // the first case and 8 in the second.
    const int room = c.longestHasPicture ? QIcon(small).actualSize(combo.iconSize()).width() : combo.iconSize().width();
    // Read after showPopup, as the width is expected once the list has been opened. The entry
    // "pic" with its user data is shorter and does not decide the result.
    EXPECT_EQ(combo.view()->minimumWidth(), 2 * metrics.horizontalAdvance(longest) + room);
    combo.hidePopup();
  }
}

TEST_F(PropControlTest, TheWheelChangesNoValueAndScrollsNoPage)
{
  QScrollArea page;
  auto* inner = new QWidget;
  // Taller than the 200-pixel page, so the page could scroll if a wheel event got through to it.
  inner->setMinimumSize(200, 2000);
  auto* layout = new QHBoxLayout(inner);
  auto* spin = new OdqPropControlSpinBox;
  auto* real = new OdqPropControlDoubleSpinBox;
  auto* combo = new OdqPropControlComboBox;
  layout->addWidget(spin);
  layout->addWidget(real);
  layout->addWidget(combo);
  page.setWidget(inner);
  page.resize(300, 200);
  page.show();
  spin->setValue(5);
  real->setValue(1.5);
  combo->setItems({QStringLiteral("a"), QStringLiteral("b")});
  combo->setValue(QStringLiteral("a"));
  // The inner spin box is tried as well as the control around it, since the pointer is normally
  // over the inner one.
  const QList<QWidget*> targets = {spin->spinBox(), spin, real, combo};
  for (QWidget* target : targets)
  {
    // One notch downwards. Qt passes an ignored wheel event on to the parent, so the scroll bar
    // staying at 0 shows that the controls accept the event as well as leaving their values alone.
    // The list starts at its first entry, from which a notch down would move it to "b".
    QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }
  EXPECT_EQ(spin->value().toInt(), 5);
  EXPECT_DOUBLE_EQ(real->value().toDouble(), 1.5);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(page.verticalScrollBar()->value(), 0);
}

TEST_F(PropControlTest, TheSliderCopiesAChangedRangeAndReportsOnce)
{
  OdqPropControlSpinBox spin;
  spin.setIndex(row("Count"));
  spin.setMinimum(0);
  spin.setMaximum(10);
  spin.connectNotifications();
  // isHidden is asked rather than isVisible, because the control is never shown and isVisible
  // would be false for any slider.
  EXPECT_FALSE(spin.slider()->isHidden());
  // Changes the range on the inner box, past the control's own setMaximum, so the slider still has
  // to catch up.
  spin.spinBox()->setMaximum(50);
  QSignalSpy edits(&spin, SIGNAL(propEdited(QWidget*)));
  // 8 fits both the old range up to 10 and the new one up to 50. Slider and box follow each other,
  // and the single report shows that the echo between them is not counted twice.
  spin.slider()->setValue(8);
  EXPECT_EQ(spin.slider()->maximum(), 50) << "the new range first";
  EXPECT_EQ(spin.value().toInt(), 8);
  EXPECT_EQ(edits.count(), 1);

  OdqPropControlSpinBox hidden;
  hidden.setIndex(row("Plain"));
  hidden.connectNotifications();
  EXPECT_TRUE(hidden.slider()->isHidden());
}

TEST_F(PropControlTest, ARealNumberKeepsItsValueUntilTyped)
{
  OdqPropControlDoubleSpinBox real;
  // The decimals come before the value: a QDoubleSpinBox rounds what it is given, and with its
  // default of two places 2.12345678 would become 2.12.
  real.setDecimals(8);
  real.setRange(-1e100, 1e100);
  real.setIndex(row("Width"));
  real.connectNotifications();
  real.setValue(QStringLiteral("2.12345678"));
  // Text that is not a number must leave the earlier value in place, not set it to 0.
  real.setValue(QStringLiteral("tall"));
  EXPECT_DOUBLE_EQ(real.value().toDouble(), 2.12345678);
  QSignalSpy edits(&real, SIGNAL(propEdited(QWidget*)));
  real.show();
  real.setFocus();
  real.selectAll();
  QTest::keyClicks(&real, QStringLiteral("3.25"));
  QTest::keyClick(&real, Qt::Key_Return);
  EXPECT_EQ(edits.count(), 1);
  EXPECT_DOUBLE_EQ(real.value().toDouble(), 3.25);
}

TEST_F(PropControlTest, ALineEditReportsAChangedTextWhenItLosesFocus)
{
  OdqPropControlLineEdit edit;
  edit.setIndex(row("Plain"));
  edit.connectNotifications();
  edit.setValue(QStringLiteral("hedge"));
  QSignalSpy edits(&edit, SIGNAL(propEdited(QWidget*)));
  // setText is no typing and sends no textEdited, so the change has to be noticed when the focus
  // goes. There is no flush, so the report must come while the event is handled.
  edit.setText(QStringLiteral("yew hedge"));
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&edit, &out);
  EXPECT_EQ(edits.count(), 1) << "once, however the toolkit finishes the edit";
}

TEST_F(PropControlTest, TheUnitTextIsPaintedAfterTheTypedText)
{
  // The place of the unit text depends on where the value ends, so each alignment is measured by
  // itself.
  for (Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter})
  {
    SCOPED_TRACE(int(alignment));
    OdqPropControlLineEdit edit;
    edit.setAlignment(alignment | Qt::AlignVCenter);
    edit.resize(200, 26);
    edit.setIndex(row("Width"));
    applyUnitSuffix(row("Width"), &edit);
    EXPECT_EQ(edit.suffix(), QStringLiteral(" m"));
    edit.setValue(QStringLiteral("2.5"));
    edit.show();
    edit.grab();
    // The image and the rectangle are both taken after painting, so they describe the same state.
    const QImage image = edit.grab().toImage();
    const QRect unit = edit.suffixRect();
    ASSERT_TRUE(unit.isValid());
    EXPECT_LE(unit.right(), edit.width() - 2) << "inside the widget, where it can be seen";
    // The value's own pixels end before the unit text starts.
    const QColor base = image.pixelColor(1, image.height() / 2);
    // Finds the last dark column left of the unit text. The top and bottom four rows are left out
    // to keep the frame from counting as ink, and the test expects dark text on a light base.
    int lastInk = -1;
    for (int x = 0; x < unit.left(); ++x)
      for (int y = 4; y < image.height() - 4; ++y)
        if (image.pixelColor(x, y) != base && image.pixelColor(x, y).lightness() < 128)
          lastInk = x;
    int unitInk = 0;
    // Both bounds are included, because right() and bottom() of a QRect name the last pixel inside
    // it.
    for (int x = unit.left(); x <= unit.right(); ++x)
      for (int y = unit.top(); y <= unit.bottom(); ++y)
        if (image.pixelColor(x, y).lightness() < 128)
          ++unitInk;
    EXPECT_GT(lastInk, 0) << "the value is drawn";
    EXPECT_GT(unitInk, 0) << "the unit text is drawn";
  }
  OdqPropControlSpinBox spin;
  // The spin box is not bound to a row; the suffix comes from the index passed in and must reach
  // the inner box.
  applyUnitSuffix(row("Width"), &spin);
  EXPECT_EQ(spin.spinBox()->suffix(), QStringLiteral(" m"));
}

TEST_F(PropControlTest, ButtonsReportClicksAndTheBarTakesTheFirstHover)
{
  OdqPropControlCheckBox check(QStringLiteral("Visible"));
  check.connectNotifications();
  // 2 is Qt::Checked, so the click takes the box to 0, Qt::Unchecked. The click lands 5 pixels
  // from the left, on the indicator.
  check.setValue(2);
  QSignalSpy checkEdits(&check, SIGNAL(propEdited(QWidget*)));
  check.show();
  QTest::mouseClick(&check, Qt::LeftButton, Qt::NoModifier, QPoint(5, check.height() / 2));
  EXPECT_EQ(check.value().toInt(), 0);
  EXPECT_EQ(checkEdits.count(), 1);

  OdqPropControlButton button(QStringLiteral("Go"));
  EXPECT_EQ(button.value().toBool(), true);
  // An uncheckable button ignores setChecked, so it is made checkable before the value is set.
  button.setCheckable(true);
  button.setValue(1);
  EXPECT_TRUE(button.isChecked());

  OdqPropControlButtonsBar bar;
  bar.connectNotifications();
  QSignalSpy barEdits(&bar, SIGNAL(propEdited(QWidget*)));
  // One empty and one missing picture: both entries must still get an action, and filling the bar
  // reports nothing.
  bar.setItems({QStringLiteral("Left"), QStringLiteral("Right")}, {QString(), QStringLiteral("/no/such.png")});
  ASSERT_EQ(bar.actions().size(), 2);
  EXPECT_EQ(barEdits.count(), 0);
  bar.actions().at(0)->hover();
  EXPECT_EQ(barEdits.count(), 0) << "hovering chooses only after the flag is set";
  bar.setSelectOnFirstHover(true);
  // The first hover chooses "Right" and uses up the flag's effect, so the second, over "Left",
  // changes nothing. A click still chooses, which makes the second report.
  bar.actions().at(1)->hover();
  bar.actions().at(0)->hover();
  EXPECT_EQ(barEdits.count(), 1);
  EXPECT_EQ(bar.value().toString(), QStringLiteral("Right"));
  bar.actions().at(0)->trigger();
  EXPECT_EQ(bar.value().toString(), QStringLiteral("Left"));
  EXPECT_EQ(barEdits.count(), 2);
}

TEST_F(PropControlTest, ADropResolvesWhileItLastsAndNeverFromTypedText)
{
  // The drop handler as the drag manager calls it.
  struct DropLabel : OdqPropControlHtmlLabel
  {
    DropLabel() : OdqPropControlHtmlLabel(QStringLiteral("x")) {}
    void drop(QDropEvent* event) { dropEvent(event); }
  } label;
  label.setIndex(row("Drop"));
  QString seen;
  bool resolvedDuring = false;
  // Runs inside the drop, while the data can still be looked up by the handle in the value.
  // keepCopy has to be called here, because after the drop there is nothing left to copy.
  // connectNotifications was not called; a drop reports without it.
  QObject::connect(&label, &OdqPropControlHtmlLabel::propEdited, [&](QWidget*) {
    seen = label.value().toString();
    const QMimeData* data = kvnLiveDrops::mimeData(kvnLiveDrops::handleOf(seen));
    resolvedDuring = data && data->data(QStringLiteral("text/x-plant")) == "yew";
    kvnLiveDrops::keepCopy(kvnLiveDrops::handleOf(seen), QStringLiteral("text/x-plant"));
  });

  QMimeData other;
  other.setText(QStringLiteral("not a plant"));
  QDropEvent refused(QPointF(2, 2), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
  label.drop(&refused);
  EXPECT_TRUE(seen.isEmpty()) << "only the row's format is taken";

  QMimeData plant;
  plant.setData(QStringLiteral("text/x-plant"), "yew");
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &plant, Qt::LeftButton, Qt::NoModifier);
  label.drop(&drop);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_TRUE(seen.startsWith(QStringLiteral("drop_data:1:")));
  EXPECT_TRUE(resolvedDuring);
  // The same handle now gives no live data but still leads to the copy, which is what a command
  // run later depends on.
  const quint64 handle = kvnLiveDrops::handleOf(seen);
  EXPECT_EQ(kvnLiveDrops::mimeData(handle), nullptr) << "the drop has ended";
  QString format;
  EXPECT_EQ(kvnLiveDrops::copiedData(handle, &format), QByteArray("yew")) << "the copy for a queued command";
  EXPECT_EQ(format, QStringLiteral("text/x-plant"));

  // Zero, an unknown number, a negative one, a missing number and a text without the prefix must
  // all lead to no data.
  for (const char* typed : {"drop_data:1:0", "drop_data:1:99999999", "drop_data:1:-5", "drop_data:x", "plain"})
    EXPECT_EQ(kvnLiveDrops::mimeData(kvnLiveDrops::handleOf(QLatin1String(typed))), nullptr) << typed;

  // Only the newest copies are kept.
  QMimeData data;
  data.setData(QStringLiteral("text/x-plant"), "box");
  for (int i = 0; i < kvnLiveDrops::kKeptCopies; ++i)
  {
    // The handle is live only within this scope, so the copy is made before the round ends.
    // Together with the earlier drop this makes one copy more than kKeptCopies, which pushes out
    // the oldest, the one under handle.
    const kvnLiveDrops::Scope scope(&data);
    kvnLiveDrops::keepCopy(scope.handle(), QStringLiteral("text/x-plant"));
  }
  EXPECT_TRUE(kvnLiveDrops::copiedData(handle).isEmpty());
}

} // namespace
