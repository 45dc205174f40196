// The keyframe value dialog opened by a double click on a keyframe, and the
// chooser of block animations inside it.
#include "kvnAnimationTimelineTest.h"

#include "kvnKeyframeValueDialog.h"

#include "OdDbLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Opens the dialog by a double click on a keyframe of track 0, sub-track 0, works its controls by
// object name and compares what is stored afterwards. The handler for the dialog is always set
// before the double click that opens it.
class KeyframeDialogTest : public TimelineTest
{
protected:
  // The dialog handed to the action when it opens; accepted when the action says so.
  static void onDialog(std::function<bool(QDialog*)> action)
  {
    // The action is captured by copy, as the dialog opens only after onDialog() has returned.
    // Variables that the action itself captures by reference live in the test, which is still
    // running then.
    onNextModal([action](QWidget* modal) {
      QDialog* dialog = qobject_cast<QDialog*>(modal);
      // Another modal widget gives false and is left as it is, so the action can rely on getting
      // the keyframe dialog.
      if (!dialog || dialog->objectName() != QLatin1String("editKeyframeValue"))
        return false;
      action(dialog) ? dialog->accept() : dialog->reject();
      return true;
    });
  }
  static QDoubleSpinBox* box(QDialog* d, const char* name)
  {
    // Null when the dialog has no such box; the spline test uses this to see whether the tangent
    // is offered.
    return d->findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
  }
  void doubleClick(QPoint p)
  {
    // The order Qt delivers for a double click: press, release, then the double-click event in
    // place of the second press, and its release.
    press(p);
    release(p);
    send(viewport(), QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    release(p);
  }
  // Element 0 of track 0 made the type, with the keys and values given.
  void makeElement(kvnAnimationItem::AnimationType type, const kvnAnimationItem::Keyframes& keys)
  {
    {
      // The block lets go of the writable pointer before the events are processed and the timeline
      // takes up the new keys.
      kvnDbAnimationPtr animation = write(m_id);
      kvnAnimationItem& item = animation->editTracks()[0]->elementAt(0);
      item.setAnimationType(type, OdGePoint3d());
      item.setValues(keys);
    }
    QApplication::processEvents();
  }
  // A time without a keyframe gives an invalid QVariant, which differs from the values compared
  // here.
  QVariant valueAt(int ms) const { return track(0).elementAt(0).values().value(ms); }
};

TEST_F(KeyframeDialogTest, AcceptedUnchangedGivesBackWhatItShowed)
{
  // The middle key has more digits than the dialog shows, in the time as in X, so writing back the
  // displayed text would change it.
  makeElement(kvnAnimationItem::LocationByPoints,
              {{0, QVariantList{0.0, 0.0, 0.0}}, {1234, QVariantList{1.23456, 2000000.0, -3.0}},
               {2000, QVariantList{2.0, 0.0, 0.0}}});
  QString shownTime;
  onDialog([&shownTime](QDialog* d) {
    shownTime = box(d, "time")->text();
    return true;
  });
  doubleClick({300 + 123, yOf(0, 0)});
  EXPECT_EQ(shownTime, QStringLiteral("1.23s"));
  // The box shows 1.23 s, which would be 1230 ms. The key stays at 1234 because an untouched field
  // returns its original value.
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 1234, 2000}));
  EXPECT_EQ(valueAt(1234), QVariant(QVariantList{1.23456, 2000000.0, -3.0}));

  // A changed time is the nearest millisecond; a changed coordinate what it shows.
  onDialog([](QDialog* d) {
    // 2.01 has no exact binary form and times 1000 lands just under 2010, so cutting off the
    // fraction would give 2009; rounding gives 2010.
    box(d, "time")->setValue(2.01);
    box(d, "Position.X")->setValue(7.5);
    return true;
  });
  doubleClick({300 + 123, yOf(0, 0)});
  // The keyframe has moved past the one at 2000 ms: the old key 1234 is gone and the order is by
  // the new time.
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 2000, 2010}));
  // Only X was edited; Y and Z keep their stored values.
  EXPECT_EQ(valueAt(2010), QVariant(QVariantList{7.5, 2000000.0, -3.0}));

  // Onto a time another keyframe holds: both stay as they were but for the value.
  onDialog([](QDialog* d) {
    // 2000 ms is taken, so the move is given up while the new Y is still stored. The keyframe at
    // 2000 ms must not be overwritten.
    box(d, "time")->setValue(2.0);
    box(d, "Position.Y")->setValue(1.0);
    return true;
  });
  doubleClick({xOf(2010) + 3, yOf(0, 0)}); // beyond the reach of the key at 2000 ms
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 2000, 2010}));
  EXPECT_EQ(valueAt(2000), QVariant(QVariantList{2.0, 0.0, 0.0}));
  EXPECT_EQ(valueAt(2010), QVariant(QVariantList{7.5, 1.0, -3.0}));

  // Cancelled: nothing.
  onDialog([](QDialog* d) {
    box(d, "Position.X")->setValue(9);
    return false;
  });
  doubleClick({xOf(2010) + 3, yOf(0, 0)}); // beyond the reach of the key at 2000 ms
  EXPECT_EQ(valueAt(2010), QVariant(QVariantList{7.5, 1.0, -3.0}));
}

TEST_F(KeyframeDialogTest, AnglesShowPitchFirstButStoreYawFirst)
{
  // Only three numbers are stored, so the dialog has to cope with a value that lacks its angles.
  makeElement(kvnAnimationItem::RotationByAngles, {{1000, QVariantList{1.0, 2.0, 3.0}}});
  QStringList order;
  onDialog([&order](QDialog* d) {
    // The labels come back in the order they have as children of the dialog, which is what the
    // order of the angles is read from.
    for (QLabel* label : d->findChildren<QLabel*>())
      if (label->text() == QLatin1String("Pitch") || label->text() == QLatin1String("Yaw") ||
          label->text() == QLatin1String("Roll"))
        order << label->text();
    box(d, "Pitch")->setValue(30);
    return true;
  });
  doubleClick({xOf(1000), yOf(0, 0)});
  EXPECT_EQ(order, (QStringList{"Pitch", "Yaw", "Roll"}));
  // The value grows to six places, with missing angles filled as 0. Pitch is the first label but
  // goes to index 4, between yaw and roll.
  EXPECT_EQ(valueAt(1000), QVariant(QVariantList{1.0, 2.0, 3.0, 0.0, 30.0, 0.0}));
}

TEST_F(KeyframeDialogTest, SplineEndsGetTangentsAndMiddlesKeepThree)
{
  makeElement(kvnAnimationItem::LocationBySpline, {{0, QVariantList{0.0, 0.0, 0.0}},
                                                   {1000, QVariantList{1.0, 0.0, 0.0}},
                                                   {2000, QVariantList{2.0, 0.0, 0.0}}});
  // Starts as the opposite of the first result expected, so a dialog that never opened fails the
  // test.
  bool tangent = true;
  onDialog([&tangent](QDialog* d) {
    tangent = box(d, "Tangent.X") != nullptr;
    return true;
  });
  doubleClick({xOf(1000), yOf(0, 0)});
  EXPECT_FALSE(tangent);
  // Accepting a middle keyframe must not add tangent places: it stays at three numbers.
  EXPECT_EQ(valueAt(1000).toList().size(), 3);
  onDialog([&tangent](QDialog* d) {
    tangent = box(d, "Tangent.X") != nullptr;
    return true;
  });
  doubleClick({xOf(2000) - 1, yOf(0, 0)});
  EXPECT_TRUE(tangent);
  // The last keyframe offers a tangent, and accepting it untouched stores that as three zeros
  // after the position.
  EXPECT_EQ(valueAt(2000), QVariant(QVariantList{2.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
}

TEST_F(KeyframeDialogTest, AnEntityIsCopiedFromTheSelection)
{
  makeElement(kvnAnimationItem::RotationToEntity, {{1000, QVariantList{1.0, 2.0, 3.0}}});
  OdDbLinePtr line = OdDbLine::createObject();
  const OdDbObjectId lineId = addToModelSpace(line);
  line.release();
  QString before, afterEmpty;
  // Two copies within one opening: with nothing selected the field must stay empty, then with the
  // line selected it is filled. click() runs the button's slot at once, so the text can be read on
  // the next line.
  onDialog([&](QDialog* d) {
    QLineEdit* entity = d->findChild<QLineEdit*>(QStringLiteral("entity"));
    before = entity->text();
    m_console->clearSelection(nullptr);
    d->findChild<QPushButton*>(QStringLiteral("copySelected"))->click();
    afterEmpty = entity->text();
    m_console->workingSelectionSet(nullptr)->append(lineId);
    d->findChild<QPushButton*>(QStringLiteral("copySelected"))->click();
    return true;
  });
  doubleClick({xOf(1000), yOf(0, 0)});
  EXPECT_EQ(before, QString());
  EXPECT_EQ(afterEmpty, QString());
  const QVariantList stored = valueAt(1000).toList();
  // The stored value had three places; the entity is added as the fourth. The size is asserted
  // first because the next line reads index 3.
  ASSERT_EQ(stored.size(), 4);
  // Stored as the reference text from the drawing identity service, not as the object id.
  EXPECT_EQ(stored[3].toString(), kvnFindService<IkvnDrawingIdentity>()->objectReference(lineId));
}

TEST_F(KeyframeDialogTest, CustomParametersGetTheControlOfTheirType)
{
  struct Case
  {
    const char* name;
    kvnAnimationItem::ParameterType type;
    QStringList choices;
    QVariant stored;
    const char* control; // the class of the "value" control
    QVariant edited;     // what the change below stores
  };
  // The control follows from type, name and choices together: a text with choices gets a combo
  // box, "Object Animation" with choices gets the selector, and the same name without choices
  // falls back to a line edit.
  const Case cases[] = {
    {"Intensity", kvnAnimationItem::Number, {}, 2.5, "QDoubleSpinBox", 4.0},
    {"Visibility", kvnAnimationItem::OnOff, {}, true, "QCheckBox", false},
    {"Label", kvnAnimationItem::Text, {}, QStringLiteral("hello"), "QLineEdit", QStringLiteral("typed")},
    {"Sky Sequence", kvnAnimationItem::Text, {"Clear", "Cirrus"}, QStringLiteral("Cirrus"), "QComboBox",
     QStringLiteral("Clear")},
    {"Object Animation", kvnAnimationItem::Text, {QString(), "door:open,close"}, QStringLiteral("1:door:close;"),
     "QXBlockAnimationsSelector", QStringLiteral("1:door:open;")},
    {"Object Animation", kvnAnimationItem::Text, {}, QStringLiteral("1:door:close;"), "QLineEdit",
     QStringLiteral("typed")},
  };
  for (const Case& c : cases)
  {
    {
      kvnDbAnimationPtr animation = write(m_id);
      kvnAnimationItem& item = animation->editTracks()[0]->elementAt(0);
      // The cases reuse one sub-track, so each sets type, name, choices and value anew and nothing
      // of the case before is left to decide the control.
      item.setAnimationType(kvnAnimationItem::CustomParameter, OdGePoint3d());
      item.setCustomParameterName(QString::fromLatin1(c.name));
      item.setParamsType(c.type);
      item.setValueList(c.choices);
      // The edited number 4.0 lies within -10 to 10 and fits one decimal, so the spin box stores
      // it unaltered.
      item.setMinValue(-10);
      item.setMaxValue(10);
      item.setDecimals(1);
      item.setValues({{1000, c.stored}});
    }
    QString control;
    QVariant shown;
    onDialog([&](QDialog* d) {
      QWidget* value = d->findChild<QWidget*>(QStringLiteral("value"));
      control = value ? QString::fromLatin1(value->metaObject()->className()) : QString();
      if (auto* spin = qobject_cast<QDoubleSpinBox*>(value))
        spin->setValue(c.edited.toDouble());
      else if (auto* check = qobject_cast<QCheckBox*>(value))
        check->setChecked(c.edited.toBool());
      else if (auto* edit = qobject_cast<QLineEdit*>(value))
        edit->setText(c.edited.toString());
      else if (auto* choice = qobject_cast<QComboBox*>(value))
      {
        // Read before the change, so it tells whether the stored value was restored when the
        // dialog opened.
        shown = choice->currentText();
        choice->setCurrentText(c.edited.toString());
      }
      else if (value)
      {
        // The selector's combo boxes are named by list index and part. The door is in the second
        // list, hence "1:door"; entry 0 is "open", which is stored as "1:door:open;".
        QComboBox* door = value->findChild<QComboBox*>(QStringLiteral("1:door"));
        shown = door ? door->currentText() : QString();
        if (door)
          door->setCurrentIndex(0);
      }
      return true;
    });
    doubleClick({xOf(1000), yOf(0, 0)});
    EXPECT_EQ(control, QString::fromLatin1(c.control)) << c.name;
    EXPECT_EQ(valueAt(1000), c.edited) << c.name;
    // Only the two branches with a combo box fill this in; the other controls are checked by type
    // and stored value.
    if (shown.isValid())
    {
      // The selector's box shows just the animation, "close" out of "1:door:close;", while a plain
      // combo box shows the stored text itself.
      EXPECT_EQ(shown.toString(), c.type == kvnAnimationItem::Text && !c.choices.isEmpty() &&
                                      QLatin1String(c.name) == QLatin1String("Object Animation")
                                    ? QStringLiteral("close")
                                    : c.stored.toString())
        << c.name;
    }
  }
}

TEST_F(KeyframeDialogTest, TheChooserSplitsRestoresAndReadsItsChoices)
{
  // Kept are entries with one colon. The empty one, "bad" without a colon and "a:b:c" with two are
  // dropped, and the comma after "spin" does not add an empty animation.
  EXPECT_EQ(splitBlockAnimations(QStringLiteral("door:open,close;;bad;a:b:c;wheel:spin,")),
            (QList<kvnBlockPartAnimations>{{"door", {"open", "close"}}, {"wheel", {"spin"}}}));
  EXPECT_TRUE(splitBlockAnimations(QStringLiteral(":::;;,")).isEmpty());

  // Fewer than five lists: the missing ones have no parts.
  QXBlockAnimationsSelector selector({QString(), QStringLiteral("door:open,close;wheel:spin")},
                                     QStringLiteral("1:door:close;9:none:x;"));
  // One box each for door and wheel. The empty list 0 gives none, and the stored "9:none:x;" names
  // a list that is not there, so it is ignored.
  EXPECT_EQ(selector.findChildren<QComboBox*>().size(), 2);
  // The door is restored to "close"; the wheel has no stored choice and takes its first animation.
  EXPECT_EQ(selector.value(), QStringLiteral("1:door:close;1:wheel:spin;"));
  // The value fed back in has to give itself again, or opening and accepting the dialog would
  // change a keyframe.
  QXBlockAnimationsSelector restored({QString(), QStringLiteral("door:open,close;wheel:spin")}, selector.value());
  EXPECT_EQ(restored.value(), selector.value());
  // Without parts there is nothing to choose, and the value is empty.
  EXPECT_EQ(QXBlockAnimationsSelector({QString(), QString()}, QString()).value(), QString());
}

} // namespace
