// The sub-track dialog, opened by a double click on a sub-track's name or
// the "Edit Sub-Track" entry, answered as the user would.
#include "kvnAnimationTimelineTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Works the sub-track dialog through its controls and then looks at the sub-track itself. Most
// tests copy the state of the controls into local variables while the dialog is open and compare
// them after it has closed.
class SubTrackDialogTest : public TimelineTest
{
protected:
  // The dialog handed to the action when it opens; accepted when the action says so.
  static void onDialog(std::function<bool(QDialog*)> action, bool* opened = nullptr)
  {
    // The action is copied because it runs later, but opened is only a pointer, so the flag behind
    // it must live until the dialog has been answered.
    onNextModal([action, opened](QWidget* modal) {
      QDialog* dialog = qobject_cast<QDialog*>(modal);
      if (!dialog || dialog->objectName() != QLatin1String("editSubTrack"))
        return false;
      // Set once the object name has matched, so another modal widget does not count as the dialog
      // having opened.
      if (opened)
        *opened = true;
      action(dialog) ? dialog->accept() : dialog->reject();
      return true;
    });
  }
  static QComboBox* types(QDialog* d) { return d->findChild<QComboBox*>(QStringLiteral("animationType")); }
  static QComboBox* params(QDialog* d) { return d->findChild<QComboBox*>(QStringLiteral("paramType")); }
  static QLineEdit* name(QDialog* d) { return d->findChild<QLineEdit*>(QStringLiteral("parameterName")); }
  static QCheckBox* face(QDialog* d) { return d->findChild<QCheckBox*>(QStringLiteral("faceDirection")); }
  static QCheckBox* bySpeed(QDialog* d) { return d->findChild<QCheckBox*>(QStringLiteral("durationBySpeed")); }
  void doubleClickName(int t, int e)
  {
    // The height comes from the row's current rectangle, so the track has to be expanded. The
    // events follow Qt's order for a double click: press, release, double click, release.
    const QPoint p(120, tree()->visualRect(row(t, e, 0)).center().y());
    press(p);
    release(p);
    send(viewport(), QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    release(p);
  }
  const kvnAnimationItem& element(int t, int e) const { return track(t).elementAt(e); }
};

TEST_F(SubTrackDialogTest, ATypeChangeAsksWhenKeyframesWouldGo)
{
  bool opened = false;
  QStringList asked;
  onDialog(
    [&asked](QDialog* d) {
      // The entry is found by the type stored as its data, so the test does not depend on the
      // order or wording of the list.
      types(d)->setCurrentIndex(types(d)->findData(int(kvnAnimationItem::Scale)));
      // Set while the dialog is still open: the question comes when the dialog is accepted, after
      // this action has returned.
      answerNextBox(QMessageBox::No, &asked);
      return true;
    },
    &opened);
  doubleClickName(0, 0);
  EXPECT_TRUE(opened);
  // Asserted first, as the next line reads the first text.
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Confirm Type Change: This change will remove all keyframes")));
  // No drops the whole change: type and keyframes are both as before.
  EXPECT_EQ(element(0, 0).animationType(), kvnAnimationItem::LocationByPoints);
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 1000, 2000}));

  onDialog([](QDialog* d) {
    types(d)->setCurrentIndex(types(d)->findData(int(kvnAnimationItem::Scale)));
    answerNextBox(QMessageBox::Yes);
    return true;
  });
  doubleClickName(0, 0);
  EXPECT_EQ(element(0, 0).animationType(), kvnAnimationItem::Scale);
  // Yes carries it out: locations are no use as scales, so the keys go with the old type.
  EXPECT_TRUE(keys(0, 0).isEmpty());
}

TEST_F(SubTrackDialogTest, OptionsAloneNeverAskAndCancelChangesNothing)
{
  onDialog([](QDialog* d) {
    // A changed type and a changed option together, then cancelled: neither may reach the
    // sub-track, and no answer to a question is prepared.
    types(d)->setCurrentIndex(types(d)->findData(int(kvnAnimationItem::LocationBySpline)));
    face(d)->setChecked(true);
    return false;
  });
  doubleClickName(0, 0);
  EXPECT_EQ(element(0, 0).animationType(), kvnAnimationItem::LocationByPoints);
  EXPECT_FALSE(element(0, 0).faceDirection());

  // Both start as the opposite of what is expected, so a dialog that did not open cannot pass.
  bool visible = false, speedVisible = true;
  onDialog([&](QDialog* d) {
    // Asks whether the control would show within the dialog, whatever the state of the dialog's
    // own window.
    visible = face(d)->isVisibleTo(d);
    speedVisible = bySpeed(d)->isVisibleTo(d);
    face(d)->setChecked(true);
    return true;
  });
  // This time the dialog is opened from the context menu, which must lead to the same dialog as
  // the double click.
  press({xOf(1500), yOf(0, 0)}, Qt::RightButton);
  emit tree()->contextMenu()->aboutToShow();
  tree()->contextMenu()->hide();
  tree()->contextMenu()->findChild<QAction*>(QStringLiteral("Edit Sub-Track"))->trigger();
  EXPECT_TRUE(visible);
  EXPECT_FALSE(speedVisible); // a camera track's location
  EXPECT_TRUE(element(0, 0).faceDirection());
  // The option was stored without a question and without touching the keyframes.
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 1000, 2000}));
}

TEST_F(SubTrackDialogTest, TheTypeListAndTheRuleFollowTheTrackKind)
{
  {
    kvnDbAnimationPtr animation = write(m_id);
    // The camera's scale becomes a free text parameter, a kind the type list has no entry for.
    kvnAnimationItem& custom = animation->editTracks()[0]->elementAt(1);
    custom.setAnimationType(kvnAnimationItem::CustomParameter, OdGePoint3d());
    custom.setCustomParameterName(QStringLiteral("Foo"));
    custom.setParamsType(kvnAnimationItem::Text);
  }
  // The sub-track was changed directly in the animation, so the rows are rebuilt and expanded
  // before one of them is clicked.
  m_editor->trackModel()->rebuildTree();
  tree()->expandAll();
  QApplication::processEvents();
  QStringList texts;
  int start = 0;
  bool nameShown = false, paramsEnabled = false, fovParamsEnabled = true;
  QString fovName;
  int fovParam = -1;
  // Reads the controls twice: first as opened, then after "Fov" is picked, to see how the choice
  // fills in and locks the others.
  onDialog([&](QDialog* d) {
    for (int i = 0; i < types(d)->count(); ++i)
      texts << types(d)->itemText(i);
    start = types(d)->currentIndex();
    nameShown = name(d)->isVisibleTo(d);
    paramsEnabled = params(d)->isEnabled();
    // Picking a special parameter sets the name to "Fov" and the parameter type to Number, and
    // disables the type box, which was open to change for "Foo".
    types(d)->setCurrentIndex(types(d)->findText(QStringLiteral("Fov")));
    fovName = name(d)->text();
    fovParamsEnabled = params(d)->isEnabled();
    fovParam = params(d)->currentData().toInt();
    return true;
  });
  // Prepared before the double click, next to the dialog's own handler: each takes the window
  // meant for it.
  answerNextBox(QMessageBox::Yes);
  doubleClickName(0, 1);
  QStringList expected;
  for (kvnAnimationItem::AnimationType t :
       {kvnAnimationItem::LocationByPoints, kvnAnimationItem::LocationBySpline, kvnAnimationItem::RotationByAngles,
        kvnAnimationItem::RotationToEntity, kvnAnimationItem::RotationToTarget, kvnAnimationItem::Scale})
    expected << kvnAnimationItem::animationType2String(t);
  // The three special parameters follow the six animation types; they belong to a camera track.
  expected << QStringList{"Fov", "Depth Of Field", "Focus Distance"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(start, -1); // a plain custom parameter starts on no entry
  EXPECT_TRUE(nameShown);
  EXPECT_TRUE(paramsEnabled);
  EXPECT_EQ(fovName, QStringLiteral("Fov"));
  EXPECT_FALSE(fovParamsEnabled);
  EXPECT_EQ(fovParam, int(kvnAnimationItem::Number));
  // The name and type shown in the dialog are also what is stored: "Foo" as text has become "Fov"
  // as a number.
  EXPECT_EQ(element(0, 1).customParameterName(), QStringLiteral("Fov"));
  EXPECT_EQ(element(0, 1).paramsType(), kvnAnimationItem::Number);

  // Now a special parameter: the dialog starts on its entry.
  QString current;
  onDialog([&](QDialog* d) {
    current = types(d)->currentText();
    return false;
  });
  doubleClickName(0, 1);
  EXPECT_EQ(current, QStringLiteral("Fov"));
}

} // namespace

namespace {

TEST_F(SubTrackDialogTest, AFactoryParameterCannotBeChanged)
{
  {
    kvnDbAnimationPtr animation = write(m_id);
    kvnAnimationItem& item = animation->editTracks()[0]->elementAt(1);
    // The same kind of parameter as in the test above, where it could be edited; what differs is
    // the factory mark set next.
    kvnAnimationItem::setSpecialCustomParamType(item, QStringLiteral("Fov"));
    item.setIsFactoryParameter(true);
    item.setValues({{0, 45.0}});
  }
  m_editor->trackModel()->rebuildTree();
  tree()->expandAll();
  QApplication::processEvents();
  // Each flag starts true and is expected false, so the test also fails when the dialog never
  // opens.
  bool typesEnabled = true, nameEnabled = true, paramsEnabled = true, faceShown = true, speedShown = true;
  QString current;
  onDialog([&](QDialog* d) {
    typesEnabled = types(d)->isEnabled();
    nameEnabled = name(d)->isEnabled();
    paramsEnabled = params(d)->isEnabled();
    faceShown = face(d)->isVisibleTo(d);
    speedShown = bySpeed(d)->isVisibleTo(d);
    // The entry is still shown although the list is disabled.
    current = types(d)->currentText();
    return true;
  });
  doubleClickName(0, 1);
  EXPECT_FALSE(typesEnabled);
  EXPECT_FALSE(nameEnabled);
  EXPECT_FALSE(paramsEnabled);
  EXPECT_FALSE(faceShown);
  EXPECT_FALSE(speedShown);
  EXPECT_EQ(current, QStringLiteral("Fov"));
  // The dialog was accepted, not cancelled: going through it must leave the name and the keyframe
  // of 45.0 as they were.
  EXPECT_EQ(element(0, 1).customParameterName(), QStringLiteral("Fov"));
  EXPECT_EQ(element(0, 1).values().value(0).toDouble(), 45.0);
}

} // namespace
