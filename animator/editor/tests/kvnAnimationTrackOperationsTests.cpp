// The track tree's operations as the user starts them: the context menu's
// entries, the row buttons, the add-sub-track and add-track menus, with the
// questions and dialogs answered.
#include "kvnAnimationTimelineTest.h"

#include "OdDbLine.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QSignalSpy>

#include <functional>

namespace {

// Drives the timeline tree through mouse events and menu actions, then reads the outcome back from
// the stored animation, so a test sees what was saved as well as what is shown. Answers to
// questions and dialogs are set up before the step that raises them.
class TrackOperationsTest : public TimelineTest
{
protected:
  // The context menu opened by a right click at p, and its entry chosen.
  void choose(QPoint p, const char* entry)
  {
    // The right press comes first because it settles which row and time the entry will act on; the
    // menu is then worked by hand.
    press(p, Qt::RightButton);
    QMenu* menu = tree()->contextMenu();
    // Emitted by hand so that whatever prepares the entries on opening has run before their
    // enabled state is checked.
    emit menu->aboutToShow();
    menu->hide();
    // Looked up by object name, not by the visible text, so an entry keeps its object name when
    // its caption is changed or these tests no longer find it.
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(entry));
    // A failed ASSERT leaves only this helper. The calling test goes on, so its later expectations
    // can fail as a consequence of a missing or disabled entry.
    ASSERT_NE(action, nullptr) << entry;
    ASSERT_TRUE(action->isEnabled()) << entry;
    action->trigger();
  }
  QPoint buttonOf(int track, int element, bool remove) const
  {
    // Element -1 stands for the track's own row. The buttons are measured from the right edge of
    // column 0: remove 10 pixels in, add 30 pixels in, so the points follow the column when its
    // width changes.
    const QRect cell = tree()->visualRect(row(track, element, 0));
    return {tree()->header()->sectionSize(0) - (remove ? 10 : 30), cell.top() + 5};
  }
  int trackCount() const { return int(in(read(m_id))->constTracks().size()); }
  const kvnAnimationItem& element(int t, int e) const { return track(t).elementAt(e); }
};

TEST_F(TrackOperationsTest, RenameTakesTheDialogsTextsOrNothing)
{
  // The answer has to be ready first: trigger() runs the entry's slot directly, and a modal dialog
  // opened there holds the test until it is closed.
  answerNameDialog(QStringLiteral("Tree"), QStringLiteral("Same name as another"), true);
  choose({xOf(1000), yOf(0)}, "Rename Track");
  EXPECT_EQ(track(0).trackName(), QStringLiteral("Tree"));
  EXPECT_EQ(track(0).trackDescription(), QStringLiteral("Same name as another"));
  // The model gives the new name without a rebuild by the test.
  EXPECT_EQ(tree()->model()->data(row(0, -1, 0)).toString(), QStringLiteral("Tree"));
  // The last argument false cancels the dialog, so the typed "Other" is dropped and "Tree" stays.
  answerNameDialog(QStringLiteral("Other"), QString(), false);
  choose({xOf(1000), yOf(0)}, "Rename Track");
  EXPECT_EQ(track(0).trackName(), QStringLiteral("Tree"));
}

TEST_F(TrackOperationsTest, TheRemoveButtonAsksFirst)
{
  QStringList asked;
  answerNextBox(QMessageBox::No, &asked);
  // Press and release are both sent, since together they make the click on the button.
  press(buttonOf(2, -1, true));
  release(buttonOf(2, -1, true));
  EXPECT_EQ(trackCount(), 3);
  // The same button on a sub-track row: track 0 goes from two sub-tracks to one, and the track
  // itself stays.
  answerNextBox(QMessageBox::Yes, &asked);
  press(buttonOf(0, 1, true));
  release(buttonOf(0, 1, true));
  EXPECT_EQ(track(0).numElements(), 1);
  // Both answers append to the one list, as title, colon and text. The wording differs for a track
  // and a sub-track, so this also shows that the row decided the question, and that No was asked
  // just once.
  EXPECT_EQ(asked, (QStringList{"Confirm Remove Track: Do you really want to remove this animation track?",
                                "Confirm Remove SubTrack: Do you really want to remove this animation sub-track?"}));
  // The node under the pointer went with its row; a pointer kept here would refer to a row that is
  // gone.
  EXPECT_EQ(tree()->hoveredNode, nullptr);
  answerNextBox(QMessageBox::Yes);
  choose({xOf(1000), yOf(2)}, "Remove Track");
  EXPECT_EQ(trackCount(), 2);
  // Top-level rows and stored tracks have to agree after a removal: three less one is two in both.
  EXPECT_EQ(m_editor->trackModel()->rowCount(), 2);
}

TEST_F(TrackOperationsTest, ValuesAreCopiedOntoASubTrackOfTheSameType)
{
  // 1500 ms lies between the keys at 1000 and 2000 ms; copying takes the whole sub-track, not one
  // keyframe.
  choose({xOf(1500), yOf(0, 0)}, "Copy Sub-Track Values");
  QStringList asked;
  // A location is pasted onto a scale here, so the paste is refused with a box that names the
  // copied type.
  answerNextBox(QMessageBox::Ok, &asked);
  choose({xOf(1500), yOf(0, 1)}, "Paste Sub-Track Values");
  EXPECT_EQ(asked, QStringList{"Invalid Operation: Sub-Track Animation Type not matching the values in clipboard. " +
                               kvnAnimationItem::animationType2String(kvnAnimationItem::LocationByPoints)});
  // The refused paste leaves the scale's single key in place.
  EXPECT_EQ(keys(0, 1), QList<int>{500});
  choose({xOf(1500), yOf(1, 0)}, "Paste Sub-Track Values");
  // The times are pasted as stored. Track 1 starts at 500 ms, yet its keys become 0, 1000 and
  // 2000, not shifted by that start, and they replace the ones it had.
  EXPECT_EQ(keys(1, 0), (QList<int>{0, 1000, 2000}));
  // Leaves the clipboard empty, so that the copied values are not still there for a later paste.
  subTrackClipboard() = kvnSubTrackClipboard();
}

TEST_F(TrackOperationsTest, AddKeyFrameTakesTheClickedTimeInTheTrack)
{
  // Track 1 starts at 500 ms: a click at 1700 ms makes the key 1200.
  choose({xOf(1700), yOf(1, 0)}, "Add KeyFrame");
  // The editor's current time is counted on the whole timeline, the key in the track's own time:
  // 1700 here, 1700 - 500 = 1200 below.
  EXPECT_EQ(m_editor->currentMillisecond(), 1700);
  EXPECT_EQ(keys(1, 0), (QList<int>{0, 1200, 2000}));
  EXPECT_EQ(element(1, 0).values().value(1200).toList().size(), 3);
  // The hovered keyframe moves to the new one, in track time as well; its index is 1 because 1200
  // falls between 0 and 2000.
  EXPECT_EQ(tree()->hoveredKeyframeTime, 1200);
  EXPECT_EQ(tree()->hoveredKeyframeIndex, 1);
}

TEST_F(TrackOperationsTest, TheAddButtonKeepsAKeyframeThatIsThere)
{
  // The button sits in column 0 and has no time of its own, so the editor's current time decides
  // where the keyframe goes.
  m_editor->setCurrentMillisecond(1000);
  press(buttonOf(0, 0, false));
  release(buttonOf(0, 0, false));
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 1000, 2000}));
  EXPECT_EQ(element(0, 0).values().value(1000).toList().value(0).toDouble(), 1.0);
  // 2.5 is unlike the 1 that a new scale keyframe gets, so an overwritten value could not pass for
  // the kept one.
  write(m_id)->editTracks()[0]->elementAt(1).setValue(500, 2.5);
  m_editor->setCurrentMillisecond(500);
  press(buttonOf(0, 1, false));
  release(buttonOf(0, 1, false));
  EXPECT_EQ(element(0, 1).values().value(500).toDouble(), 2.5);
  EXPECT_EQ(tree()->hoveredKeyframeTime, 500);

  // Forms that cannot be computed take the neighbour's value, or the type's default.
  {
    // The block lets go of the writable pointer before the tree is rebuilt and the animation is
    // read again.
    kvnDbAnimationPtr animation = write(m_id);
    kvnAnimationTrack& camera = *animation->editTracks()[0];
    camera.addElement();
    // No keyframe and no entity: there is nothing to compute a rotation from and no neighbour to
    // copy.
    camera.elementAt(2).setAnimationType(kvnAnimationItem::RotationToEntity, OdGePoint3d());
    camera.addElement();
    camera.elementAt(3).setAnimationType(kvnAnimationItem::CustomParameter, OdGePoint3d());
    camera.elementAt(3).setParamsType(kvnAnimationItem::Text);
    // The only keyframe is later than the 700 ms used below, so the neighbour has to be looked for
    // forwards too.
    camera.elementAt(3).setValue(2000, QStringLiteral("later"));
  }
  // The sub-tracks were added to the animation directly, so the rows are rebuilt and expanded
  // here. In a collapsed track visualRect() is empty, and buttonOf() would give a point off the
  // button.
  m_editor->trackModel()->rebuildTree();
  tree()->expandAll();
  QApplication::processEvents();
  m_editor->setCurrentMillisecond(700);
  press(buttonOf(0, 2, false));
  release(buttonOf(0, 2, false));
  // The type's default has four places: three numbers and an empty text where the entity goes.
  EXPECT_EQ(element(0, 2).values().value(700), QVariant(QVariantList{0, 0, 0, QString()}));
  press(buttonOf(0, 3, false));
  release(buttonOf(0, 3, false));
  EXPECT_EQ(element(0, 3).values().value(700).toString(), QStringLiteral("later"));
  // A scale keyframe is 1.
  press(buttonOf(0, 1, false));
  release(buttonOf(0, 1, false));
  // The neighbour at 500 ms holds 2.5, so 1 shows that a scale is not taken from the keyframe
  // before it.
  EXPECT_EQ(element(0, 1).values().value(700).toInt(), 1);
}

TEST_F(TrackOperationsTest, AppendNeverReplacesAKeyframe)
{
  const auto keysOf = [this](int e) { return keys(0, e); };
  {
    kvnDbAnimationPtr animation = write(m_id);
    kvnAnimationTrack& camera = *animation->editTracks()[0];
    // Empties the scale sub-track, so that appending to a scale starts from no keyframes further
    // down.
    camera.elementAt(1).removeValue(500);
    camera.addElement(); // a location without keys
  }
  m_editor->trackModel()->rebuildTree();
  tree()->expandAll();
  QApplication::processEvents();

  // Without keys: one at 0 ms; with one: a second later, moved by (1, 0, 0).
  choose({xOf(2500), yOf(0, 2)}, "Append KeyFrame");
  EXPECT_EQ(keysOf(2), QList<int>{0});
  // The first keyframe of an empty location is already moved: (0, 0, 0) plus (1, 0, 0).
  EXPECT_EQ(element(0, 2).valueAsPoint(0, OdGePoint3d()), OdGePoint3d(1, 0, 0));
  // Appending moves the current time to the end of what the tree shows.
  EXPECT_EQ(m_editor->currentMillisecond(), tree()->lastVisibleMillisecond());
  choose({xOf(2500), yOf(0, 2)}, "Append KeyFrame");
  EXPECT_EQ(keysOf(2), (QList<int>{0, 1000}));
  EXPECT_EQ(element(0, 2).valueAsPoint(0, OdGePoint3d()), OdGePoint3d(1, 0, 0));
  EXPECT_EQ(element(0, 2).valueAsPoint(1000, OdGePoint3d()), OdGePoint3d(2, 0, 0));
  // With two or more: a quarter of the span later, the last step again.
  choose({xOf(2500), yOf(0, 0)}, "Append KeyFrame");
  // The span is 2000 - 0, a quarter of it 500, so the new key is 2000 + 500 = 2500. The last step,
  // from x = 1 to x = 2, is repeated and gives x = 3.
  EXPECT_EQ(keysOf(0), (QList<int>{0, 1000, 2000, 2500}));
  EXPECT_EQ(element(0, 0).valueAsPoint(2500, OdGePoint3d()), OdGePoint3d(3, 0, 0));
  // A scale: 1, also from none.
  choose({xOf(2500), yOf(0, 1)}, "Append KeyFrame");
  EXPECT_EQ(keysOf(1), QList<int>{0});
  EXPECT_EQ(element(0, 1).values().value(0).toInt(), 1);

  // A closed path is not appended to.
  write(m_id)->editTracks()[0]->elementAt(0).setValue(3000, QVariantList{0.0, 0.0, 0.0});
  // The last keyframe now has the value of the first, (0, 0, 0), which closes the path. choose()
  // cannot be used, as it demands an enabled entry.
  press({xOf(2700), yOf(0, 0)}, Qt::RightButton);
  emit tree()->contextMenu()->aboutToShow();
  tree()->contextMenu()->hide();
  EXPECT_FALSE(tree()->contextMenu()->findChild<QAction*>(QStringLiteral("Append KeyFrame"))->isEnabled());
  // Called past the disabled entry: the operation itself has to refuse a closed path, not just the
  // menu.
  tree()->appendKeyframe();
  EXPECT_EQ(keysOf(0), (QList<int>{0, 1000, 2000, 2500, 3000}));
}

TEST_F(TrackOperationsTest, RemoveKeyFrameAsksFirst)
{
  // The click falls on the key at 1000 ms. No keeps it; the same click answered Yes removes that
  // key alone.
  answerNextBox(QMessageBox::No);
  choose({xOf(1000), yOf(0, 0)}, "Remove KeyFrame");
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 1000, 2000}));
  answerNextBox(QMessageBox::Yes);
  choose({xOf(1000), yOf(0, 0)}, "Remove KeyFrame");
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 2000}));
}

TEST_F(TrackOperationsTest, RecomputeTakesASpeedOrNothing)
{
  {
    kvnDbAnimationPtr animation = write(m_id);
    animation->editTracks()[0]->elementAt(0).setDurationByAnimationSpeed(false);
  }
  onNextModal([](QWidget* modal) {
    // Only an input dialog is answered. For another widget the handler returns false and touches
    // nothing.
    QInputDialog* dialog = qobject_cast<QInputDialog*>(modal);
    if (!dialog)
      return false;
    // Cancelling must not count as a speed: the times stay as they were.
    dialog->reject();
    return true;
  });
  choose({xOf(1500), yOf(0, 0)}, "ReCompute KF Times by Distance");
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 1000, 2000}));
  onNextModal([](QWidget* modal) {
    QInputDialog* dialog = qobject_cast<QInputDialog*>(modal);
    if (!dialog)
      return false;
    // Each leg is 1 unit long, so 1 / 0.5 = 2 s per leg. The first key stays at 0 and the later
    // ones follow from the summed distance.
    dialog->setDoubleValue(0.5);
    dialog->accept();
    return true;
  });
  choose({xOf(1500), yOf(0, 0)}, "ReCompute KF Times by Distance");
  // Two units at half a unit a second: the keys 2 s apart.
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 2000, 4000}));
}

TEST_F(TrackOperationsTest, TheAddSubTrackMenuAddsTheChosenKind)
{
  // The pointer's place picks the track that receives the sub-track: the one menu object serves
  // track 2 here and track 0 further down.
  move(buttonOf(2, -1, false));
  QMenu* menu = tree()->addElementMenu();
  // The menu is never popped up, so the signal is sent by hand before its entries are used, and
  // again after the pointer has moved to another track.
  emit menu->aboutToShow();
  for (QAction* action : menu->actions())
    if (action->text() == QLatin1String("North"))
      action->trigger();
  ASSERT_EQ(track(2).numElements(), 2);
  // "North" is not an animation type of its own but a custom parameter with that name.
  EXPECT_EQ(element(2, 1).animationType(), kvnAnimationItem::CustomParameter);
  EXPECT_EQ(element(2, 1).customParameterName(), QStringLiteral("North"));
  EXPECT_EQ(m_editor->trackModel()->rowCount(row(2, -1, 0)), 2);

  move(buttonOf(0, -1, false));
  emit menu->aboutToShow();
  // Taken by position: an entry put in before the sixth one makes this trigger something else,
  // here and in the undo test.
  menu->actions().at(5)->trigger(); // Scale
  ASSERT_EQ(track(0).numElements(), 3);
  EXPECT_EQ(element(0, 2).animationType(), kvnAnimationItem::Scale);
}

TEST_F(TrackOperationsTest, NewTracksComeWithTheirSubTracks)
{
  QMenu* menu = trackHeader()->addTrackMenu();
  const auto entry = [menu](const char* name) { return menu->findChild<QAction*>(QString::fromLatin1(name)); };
  entry("Camera Track")->trigger();
  // A second track of the same kind shows that the default name is made distinct.
  entry("Camera Track")->trigger();
  entry("Environment Track")->trigger();
  // Three tracks were there and three are added at the end, so the new ones are 3, 4 and 5.
  ASSERT_EQ(trackCount(), 6);
  EXPECT_EQ(track(3).trackName(), QStringLiteral("Camera Track"));
  EXPECT_NE(track(4).trackName(), track(3).trackName());
  EXPECT_EQ(track(3).trackTypeIdentifier(), QStringLiteral("Camera"));
  ASSERT_EQ(track(3).numElements(), 2);
  EXPECT_EQ(track(3).elementAt(0).animationType(), kvnAnimationItem::LocationBySpline);
  EXPECT_EQ(track(3).elementAt(1).animationType(), kvnAnimationItem::RotationToTarget);
  // The rotation of a new camera track starts with a single keyframe at 0 ms.
  EXPECT_EQ(track(3).elementAt(1).values().keys(), QList<int>{0});
  QStringList names;
  for (int i = 0; i < track(5).numElements(); ++i)
    names << track(5).elementAt(i).customParameterName();
  EXPECT_EQ(names, (QStringList{"Time", "North", "Longitude", "Latitude"}));
  EXPECT_EQ(m_editor->trackModel()->rowCount(), 6);
  // A new track's changes repaint the tree.
  QSignalSpy repainted(m_editor->trackModel(), &QAbstractItemModel::layoutChanged);
  // Written to the animation directly, past the model, so the signal can only come from the model
  // watching the new track.
  write(m_id)->editTracks()[5]->elementAt(0).setValue(700, 3.0);
  // Pending events are run before the count is read; at least one signal is asked for, as several
  // changes may give more.
  QApplication::processEvents();
  EXPECT_GE(repainted.count(), 1);

  // Drawing objects: none selected is told; the animation among the selected is skipped.
  m_console->clearHistory();
  // With nothing selected the entry writes to the console and adds no track.
  m_console->clearSelection(nullptr);
  entry("Db Object Track")->trigger();
  EXPECT_EQ(trackCount(), 6);
  EXPECT_TRUE(m_console->history().join(QLatin1Char('\n')).contains(QStringLiteral("No Entity selected")));
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(2, 0, 0));
  const OdDbObjectId lineId = addToModelSpace(line);
  // Lets go of the line before the menu entry works with it through its id.
  line.release();
  OdDbSelectionSetPtr selection = m_console->workingSelectionSet(nullptr);
  ASSERT_FALSE(selection.isNull());
  selection->append(lineId);
  // The animation is selected next to the line. One new track, not two, shows that it was passed
  // over.
  selection->append(m_id);
  entry("Db Object Track")->trigger();
  ASSERT_EQ(trackCount(), 7);
  EXPECT_EQ(track(6).trackName(), QStringLiteral("Entity Track"));
  EXPECT_EQ(track(6).entityId(), lineId);
  EXPECT_EQ(track(6).elementAt(1).animationType(), kvnAnimationItem::RotationByAngles);

  // No project, no library: told so, nothing added.
  m_console->clearHistory();
  entry("Spawned Object Track")->trigger();
  EXPECT_EQ(trackCount(), 7);
  EXPECT_TRUE(m_console->history().join(QLatin1Char('\n')).contains(QStringLiteral("No xBlocks in project")));
}

// Each operation typed "u" after: the animation and the tree are as before it.
TEST_F(TrackOperationsTest, EachOperationIsUndoneByItself)
{
  // One line for a track's name and description, then one for each sub-track with its type number,
  // parameter name and key times. Keyframe values are not in it, so an operation has to change a
  // name, a type, a row or a time to be noticed.
  const auto state = [this]() {
    QStringList out;
    for (const kvnAnimationTrackPtr& t : in(read(m_id))->constTracks())
    {
      out << t->trackName() + QLatin1Char('|') + t->trackDescription();
      for (int e = 0; e < t->numElements(); ++e)
      {
        QStringList times;
        for (int ms : t->elementAt(e).values().keys())
          times << QString::number(ms);
        // The name and the times go in with one arg() call, so a percent sign in a name is not
        // taken for the next placeholder.
        out << QStringLiteral("  %1 %2: %3")
                 .arg(int(t->elementAt(e).animationType()))
                 .arg(t->elementAt(e).customParameterName(), times.join(QLatin1Char(',')));
      }
    }
    return out;
  };
  // Sub-track rows per track as the model has them, to catch a tree that no longer matches the
  // animation after an undo.
  const auto rows = [this]() {
    QList<int> out;
    kvnAnimationModel* model = m_editor->trackModel();
    for (int t = 0; t < model->rowCount(); ++t)
      out << model->rowCount(model->index(t, 0));
    return out;
  };
  const auto speed = [this](double value) {
    // The value is captured by copy, because the handler runs after speed() has returned.
    onNextModal([value](QWidget* modal) {
      QInputDialog* dialog = qobject_cast<QInputDialog*>(modal);
      if (!dialog)
        return false;
      dialog->setDoubleValue(value);
      dialog->accept();
      return true;
    });
  };
  const struct
  {
    const char* name;
    std::function<void()> act;
  } operations[] = {
    {"rename", [&] {
       answerNameDialog(QStringLiteral("Tree"), QStringLiteral("Renamed"), true);
       choose({xOf(1000), yOf(0)}, "Rename Track");
     }},
    {"remove track", [&] {
       answerNextBox(QMessageBox::Yes);
       choose({xOf(1000), yOf(2)}, "Remove Track");
     }},
    {"remove sub-track", [&] {
       answerNextBox(QMessageBox::Yes);
       press(buttonOf(0, 1, true));
       release(buttonOf(0, 1, true));
     }},
    {"add keyframe", [&] { choose({xOf(1700), yOf(1, 0)}, "Add KeyFrame"); }},
    {"remove keyframe", [&] {
       answerNextBox(QMessageBox::Yes);
       choose({xOf(1000), yOf(0, 0)}, "Remove KeyFrame");
     }},
    {"paste values", [&] {
       choose({xOf(1500), yOf(0, 0)}, "Copy Sub-Track Values");
       choose({xOf(1500), yOf(1, 0)}, "Paste Sub-Track Values");
       // The clipboard is not part of the compared state, so it is emptied here.
       subTrackClipboard() = kvnSubTrackClipboard();
     }},
    {"recompute", [&] {
       speed(0.5);
       choose({xOf(1500), yOf(0, 0)}, "ReCompute KF Times by Distance");
     }},
    {"add sub-track", [&] {
       move(buttonOf(0, -1, false));
       QMenu* menu = tree()->addElementMenu();
       emit menu->aboutToShow();
       menu->actions().at(5)->trigger();  // Scale
     }},
    {"new track", [&] {
       trackHeader()->addTrackMenu()->findChild<QAction*>(QStringLiteral("Camera Track"))->trigger();
     }},
  };
  // The operations share one animation: each starts from what the undo before it restored, so the
  // row and key positions used above hold only while every undo is complete.
  for (const auto& o : operations)
  {
    SCOPED_TRACE(o.name);
    const QStringList before = state();
    const QList<int> rowsBefore = rows();
    o.act();
    QApplication::processEvents();
    // Without this an operation that did nothing would pass the undo check. It also ends the test,
    // since "u" would then take back something else.
    ASSERT_NE(state(), before) << "the operation changed nothing";
    m_console->clearHistory();
    // A single "u" has to be enough: an operation recorded in two steps would come back only
    // halfway and fail the comparison.
    EXPECT_TRUE(m_console->runScript({QStringLiteral("u")}));
    QApplication::processEvents();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(rows(), rowsBefore);
  }
}

TEST_F(TrackOperationsTest, InsertedRowsTakeTheirPlace)
{
  kvnAnimationModel* model = m_editor->trackModel();
  // Inserting at the front moves the existing tracks down, so the nodes kept by the model need new
  // indices, not just the new one.
  ASSERT_TRUE(model->insertRow(0));
  ASSERT_EQ(trackCount(), 4);
  EXPECT_EQ(model->nodeOf(model->index(0, 0))->trackIndex, 0);
  EXPECT_EQ(model->nodeOf(model->index(1, 0))->trackIndex, 1);
  EXPECT_EQ(model->data(model->index(1, 0)).toString(), QStringLiteral("Camera"));
  // The sub-track nodes carry their track's index too and have to be renumbered with it.
  EXPECT_EQ(model->nodeOf(model->index(0, 0, model->index(1, 0)))->trackIndex, 1);
  // The same one level down: "Camera" goes from two sub-tracks to three, and its location moves
  // from element 0 to 1.
  ASSERT_TRUE(model->insertRow(0, model->index(1, 0)));
  EXPECT_EQ(track(1).numElements(), 3);
  EXPECT_EQ(model->nodeOf(model->index(0, 0, model->index(1, 0)))->elementIndex, 0);
  EXPECT_EQ(model->nodeOf(model->index(1, 0, model->index(1, 0)))->elementIndex, 1);
  EXPECT_EQ(model->data(model->index(1, 0, model->index(1, 0))).toString(),
            kvnAnimationItem::animationType2String(kvnAnimationItem::LocationByPoints));
  // The row count is a valid position and means the end: with four tracks the new one gets index
  // 4.
  ASSERT_TRUE(model->insertRow(model->rowCount()));
  EXPECT_EQ(model->nodeOf(model->index(4, 0))->trackIndex, 4);
}

} // namespace
