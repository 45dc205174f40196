// The editor dock and its widget: the dock the module makes, the enabled
// buttons for each drawing state, creating (with the console), removing and
// renaming animations, the camera cut buttons, the refresh topics and the
// animation remembered per drawing.
#include "kvnAnimationEditorTest.h"

#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>

namespace {

// Adds reading of the chooser and the cut buttons, and set-up of an edited animation with cuts, to
// the shared fixture.
class EditorWidgetTest : public kvnAnimationEditorTest
{
protected:
  QStringList selectorTexts() const
  {
    // The texts come in row order. Once filled, row 0 is "None", so the first animation sits at
    // row 1.
    QComboBox* selector = m_editor->findChild<QComboBox*>(QStringLiteral("animationSelector"));
    QStringList out;
    for (int i = 0; i < selector->count(); ++i)
      out << selector->itemText(i);
    return out;
  }
  QString currentSelectorText() const
  {
    return m_editor->findChild<QComboBox*>(QStringLiteral("animationSelector"))->currentText();
  }
  // Which of the production buttons are enabled, in panel order.
  QString enabledCutButtons() const
  {
    // The names are joined by spaces in a fixed order, which lets a test compare one string, such
    // as "nextCut removeCut"; an empty string means that none is enabled.
    QString out;
    for (const char* name : {"previousCut", "stop", "playPause", "nextCut", "production", "addCut", "removeCut"})
      if (button(name)->isEnabled())
        out += QString::fromLatin1(name) + QLatin1Char(' ');
    return out.trimmed();
  }
  // An animation with a camera track of one element and n cuts, edited.
  OdDbObjectId editedWithCuts(int n)
  {
    const OdDbObjectId id = newAnimation(QStringLiteral("Walk"), {1});
    {
      // The inner block closes the animation before the editor reads it below.
      kvnDbAnimationPtr animation = write(id);
      for (int i = 0; i < n; ++i)
      {
        // Each cut refers to the animation's own first track and ends at 1000 ms, the time of that
        // track's last key.
        kvnCameraCut cut;
        cut.cameraTrack = in(animation)->constTracks()[0];
        cut.endMs = 1000;
        animation->sceneCuts().append(cut);
      }
    }
    m_editor->reloadAnimationList();
    m_editor->selectAnimation(id);
    return id;
  }
  void setCurrentCut(int row)
  {
    // Row -1 yields an invalid index, which leaves the list without a current cut.
    m_editor->cameraCutList()->setCurrentIndex(m_editor->productionModel()->index(row, 0));
  }
  std::vector<OdDbObjectId> animationsInModelSpace() const
  {
    std::vector<OdDbObjectId> out;
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    // Entities come in the order they were appended, so the newest animation is last. Erased ones
    // are skipped, and the cast gives null for other entities such as a circle.
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased() && !kvnDbAnimation::cast(it->objectId().openObject()).isNull())
        out.push_back(it->objectId());
    return out;
  }
};

TEST_F(EditorWidgetTest, TheModuleMakesOneDockAtTheBottom)
{
  QDockWidget* dock = kvnAnimator::instance()->dockWidget();
  // Asking again must return the same dock rather than build a second one; the count of the
  // window's children confirms it.
  EXPECT_EQ(kvnAnimator::instance()->dockWidget(), dock);
  EXPECT_EQ(m_window->findChildren<QDockWidget*>(QStringLiteral("AnimationEditor")).size(), 1);
  EXPECT_EQ(dock->objectName(), QStringLiteral("AnimationEditor"));
  EXPECT_EQ(dock->windowTitle(), QStringLiteral("Animation Editor"));
  EXPECT_EQ(dock->parent(), m_window);
  // Closing must only hide the dock, since the module keeps handing out the same one.
  EXPECT_FALSE(dock->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(dock->allowedAreas(), Qt::AllDockWidgetAreas);
  EXPECT_EQ(dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                QDockWidget::DockWidgetFloatable);
  // The log was emptied before the module loaded, so these two calls, in this order, are all that
  // loading made.
  EXPECT_EQ(app()->dockCalls, (QStringList{"watch animation_editor", "add animation_editor 8 500 250"}));
  EXPECT_EQ(m_window->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
}

TEST_F(EditorWidgetTest, AnimationEditorPlacesTheDockThroughAQueuedCall)
{
  // Without this the call logged while the module loaded would satisfy the wait below at once.
  app()->dockCalls.clear();
  kvnAnimator::instance()->dockWidget()->close();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("animationeditor")}));
  // The command only queues the placing, so it can happen after runScript has returned; the wait
  // lets the event loop run.
  EXPECT_TRUE(waitUntil([]() { return app()->dockCalls.contains(QStringLiteral("add animation_editor 8 500 250")); }));
}

TEST_F(EditorWidgetTest, ANewWidgetHasOnlyCreateAddCutAndThePanelEnabled)
{
  // The chooser is filled by the first refresh.
  EXPECT_EQ(selectorTexts(), QStringList());
  EXPECT_TRUE(button("create")->isEnabled());
  EXPECT_FALSE(button("remove")->isEnabled());
  EXPECT_FALSE(button("edit")->isEnabled());
  EXPECT_TRUE(button("productionPanel")->isChecked());
  EXPECT_EQ(enabledCutButtons(), QStringLiteral("addCut"));  // it checks for a camera track when clicked
  QSpinBox* ms = m_editor->findChild<QSpinBox*>(QStringLiteral("millisecond"));
  EXPECT_FALSE(ms->isEnabled());
  // The limit is three hours: 3 * 3600 * 1000 ms.
  EXPECT_EQ(ms->maximum(), 10800000);
  // The chooser is filled by a queued reload, hence the event processing before the texts are
  // read. With no animation selected after it, addCut is switched off as well.
  app()->broadcastRefresh(QStringLiteral("<event-refresh:database_changed>"), QString());
  QCoreApplication::processEvents();
  EXPECT_EQ(selectorTexts(), QStringList{"None"});
  EXPECT_FALSE(button("remove")->isEnabled());
  EXPECT_EQ(enabledCutButtons(), QString());
}

// "createanimation" opens its animation in the editor with the one cut it made
// current, ready for production in the drawing's own 3D view.
TEST_F(EditorWidgetTest, ANewCameraAnimationOpensWithItsCutReadyForProduction)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("createanimation")}));
  // The command queues the selection of its animation, so the editor shows it only after the
  // events have run.
  QCoreApplication::processEvents();
  ASSERT_FALSE(kvnAnimator::globalEditingAnimationId().isNull());
  // The list's current row and the index stored in the animation must agree.
  EXPECT_EQ(m_editor->cameraCutList()->currentIndex().row(), 0);
  EXPECT_EQ(in(read(kvnAnimator::globalEditingAnimationId()))->selectedSceneCutIndex(), 0);
  EXPECT_TRUE(button("production")->isEnabled());
}

// "Animation Camera" ticked on the camera track shows the animation's camera;
// unticked, the view is the user's again, as it was before.
TEST_F(EditorWidgetTest, UntickingTheAnimationCameraGivesTheUsersViewBack)
{
  // The circle and the zoom give the user a view worth restoring, away from the origin. Its
  // position, target, width and projection are noted before the box is ticked.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("circle 20,10 5"), QStringLiteral("zoom e"),
                                    QStringLiteral("createanimation")}));
  QCoreApplication::processEvents();
  IkvnView* shown = view();
  ASSERT_TRUE(shown);
  const OdGePoint3d position = shown->position(), target = shown->target();
  const double width = shown->fieldWidth();
  const bool perspective = shown->isPerspective();
  const OdDbObjectId id = kvnAnimator::globalEditingAnimationId();
  ASSERT_FALSE(id.isNull());
  // The camera track has to be selected before the tick. The temporary pointer closes the
  // animation at the end of this statement, ahead of the click.
  write(id)->setSelectedTrackIndex(0);
  QCheckBox* camera = m_editor->findChild<QCheckBox*>(QStringLiteral("animationCamera"));
  ASSERT_TRUE(camera);
  camera->click();
  ASSERT_TRUE(camera->isChecked());
  // Proves that the view really moved; otherwise the comparisons after the second click would pass
  // with nothing restored.
  ASSERT_GT(shown->target().distanceTo(target), 1.0) << "the animation's camera";

  camera->click();
  ASSERT_FALSE(camera->isChecked());
  EXPECT_EQ(shown->isPerspective(), perspective);
  EXPECT_LT(shown->position().distanceTo(position), 1e-9);
  EXPECT_LT(shown->target().distanceTo(target), 1e-9);
  EXPECT_NEAR(shown->fieldWidth(), width, 1e-9);
}


// Ticked at 0 ms, the camera sits at its path's first key; switched to another
// animation, the view takes that animation's camera, or the user's view where
// it shows none.
TEST_F(EditorWidgetTest, TheAnimationCameraStartsOnItsPathAndFollowsTheAnimationShown)
{
  // Two animations result, in this order: the one with the default path, then the one drawn
  // through the three typed points.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("circle 20,10 5"), QStringLiteral("zoom e"),
                                    QStringLiteral("createanimation"),
                                    QStringLiteral("createcameraanimation 10,0,1.8 20,10,1.8 30,0,1.8 Finish")}));
  QCoreApplication::processEvents();
  IkvnView* shown = view();
  ASSERT_TRUE(shown);
  const OdGePoint3d position = shown->position(), target = shown->target();
  const std::vector<OdDbObjectId> all = animationsInModelSpace();
  ASSERT_EQ(all.size(), 2u);
  // Its track is an environment track, so this animation has no camera to show. It is made after
  // the list was read, which is why that holds two.
  const OdDbObjectId walk = newAnimation(QStringLiteral("Walk"), {1}, false);
  const OdDbObjectId drawn = all[1];
  for (const OdDbObjectId& id : {all[0], drawn, walk})
  {
    kvnDbAnimationPtr animation = write(id);
    animation->setSelectedTrackIndex(0);
    // Of the three animations, just the first keeps its gizmos shown.
    animation->hideAnimationGizmos() = id != all[0];
  }
  m_editor->reloadAnimationList();
  // On the line of sight, ahead of the eye.
  const auto sees = [shown](const OdGePoint3d& p) {
    // The vector from the eye to the point is split along the sight. Looking along x from the
    // origin, (5,0,0) passes, (-5,0,0) fails as it lies behind, and (5,1,0) fails as it is 1 off
    // the line. The position is read anew at each call, so the check follows the view.
    const OdGeVector3d sight = (shown->target() - shown->position()).normal();
    const OdGeVector3d to = p - shown->position();
    return to.dotProduct(sight) > 0 && (to - sight * to.dotProduct(sight)).length() < 1e-6;
  };
  QCheckBox* camera = m_editor->findChild<QCheckBox*>(QStringLiteral("animationCamera"));
  m_editor->selectAnimation(all[0]);
  ASSERT_FALSE(camera->isChecked());
  camera->click();
  ASSERT_TRUE(camera->isChecked());
  {
    // The default path's first key, looking at the drawing's middle.
    kvnDbAnimationPtr animation = read(all[0]);
    const QVariantList key = in(animation)->constTracks()[0]->elementAt(0).values().first().toList();
    ASSERT_GE(key.size(), 3);
    const OdGePoint3d start(key[0].toDouble(), key[1].toDouble(), key[2].toDouble());
    // The path's start and the circle's centre must both lie on the line of sight. The distance
    // check after them shows that they are well apart, so together they fix the direction.
    EXPECT_TRUE(sees(start)) << start.x << " " << start.y << " " << start.z;
    EXPECT_TRUE(sees(OdGePoint3d(20, 10, 0)));
    EXPECT_GT(start.distanceTo(OdGePoint3d(20, 10, 0)), 10.0);
  }
  m_editor->selectAnimation(drawn);
  // The tick belongs to the editor, not to one animation: it stays set through every switch, and
  // the view alone changes.
  EXPECT_TRUE(camera->isChecked());
  EXPECT_TRUE(sees(OdGePoint3d(10, 0, 3.6))) << "the drawn path's camera";

  // An animation without a camera gives the user's view back.
  m_editor->selectAnimation(walk);
  EXPECT_TRUE(camera->isChecked());
  EXPECT_LT(shown->position().distanceTo(position), 1e-9);
  EXPECT_LT(shown->target().distanceTo(target), 1e-9);
}

TEST_F(EditorWidgetTest, TheCutButtonsFollowTheRepresentationAndTheRenderer)
{
  // With two cuts, row 0 has only a next cut and row 1 only a previous one, which the table below
  // relies on.
  editedWithCuts(2);
  struct Case
  {
    kvnDbXBlock::RepresentationType type;
    const char* renderer;
    int cut;
    const char* enabled;
  } cases[] = {
    {kvnDbXBlock::kCAD2D, "", -1, ""},
    {kvnDbXBlock::kArtistic2D, "Tavisto", 0, "nextCut removeCut"},
    // The drawing platform's own graphics name no renderer: the view's snapshot is the frame.
    {kvnDbXBlock::kCAD3D, "", 0, "playPause nextCut production removeCut"},
    {kvnDbXBlock::kCAD3D, "Tavisto", 0, "playPause nextCut production removeCut"},
    {kvnDbXBlock::kCAD3D, "Tavisto", -1, "playPause"},
    {kvnDbXBlock::kRender3D, "", 1, "previousCut playPause production removeCut"},
    {kvnDbXBlock::kNavigation3D, "UnrealRender", 1, "previousCut playPause production removeCut"},
  };
  for (const Case& c : cases)
  {
    kvnOdDbXBlocksManager::setCurrentRepresentationType(db(), c.type, 0);
    view()->setRenderer(QString::fromLatin1(c.renderer));
    // Clearing the current cut first keeps the previous case's cut from carrying over, and makes
    // choosing the same row again a real change.
    m_editor->cameraCutList()->setCurrentIndex(QModelIndex());
    if (c.cut >= 0)
      setCurrentCut(c.cut);
    // The representation and the renderer were set directly on the drawing and the view, so the
    // buttons are brought up to date by hand.
    m_editor->checkActiveProductionButtons();
    EXPECT_EQ(enabledCutButtons(), QString::fromLatin1(c.enabled)) << int(c.type) << " " << c.renderer << " " << c.cut;
    // The chosen row is also stored in the animation, with -1 for no cut.
    EXPECT_EQ(in(read(kvnAnimator::globalEditingAnimationId()))->selectedSceneCutIndex(), c.cut);
  }
  // A selected camera track offers a new cut.
  write(kvnAnimator::globalEditingAnimationId())->setSelectedTrackIndex(0);
  m_editor->checkActiveProductionButtons();
  EXPECT_TRUE(button("addCut")->isEnabled());
  // A null id selects no animation, which switches off every cut button, addCut included.
  m_editor->selectAnimation(OdDbObjectId());
  EXPECT_EQ(enabledCutButtons(), QString());
}

TEST_F(EditorWidgetTest, CreateRunsTheCommandAndNamesTheNewAnimationBeforeReturning)
{
  // An animation without tracks is current, so the question about copying tracks does not come up
  // and one answer is enough.
  const OdDbObjectId walk = newAnimation(QStringLiteral("Walk"));
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(walk);
  bool named = false;
  // Armed before the click, because the click returns only once the name dialog has closed.
  answerNameDialog(QStringLiteral("Flight"), QStringLiteral("Over the garden"), true, &named);
  button("create")->click();
  // The follow-up ran on the animation the command made, not on a later current one.
  EXPECT_TRUE(named);
  const std::vector<OdDbObjectId> all = animationsInModelSpace();
  ASSERT_EQ(all.size(), 2u);
  const OdDbObjectId made = all.back();
  EXPECT_EQ(kvnAnimator::globalEditingAnimationId(), made);
  EXPECT_EQ(in(read(made))->animationName(), QStringLiteral("Flight"));
  EXPECT_EQ(in(read(made))->animationDescription(), QStringLiteral("Over the garden"));
  // The formerly current animation must keep its name: the dialog's texts go to the new one.
  EXPECT_EQ(in(read(walk))->animationName(), QStringLiteral("Walk"));
  EXPECT_EQ(selectorTexts(), (QStringList{"None", "Walk", "Flight"}));
  EXPECT_EQ(currentSelectorText(), QStringLiteral("Flight"));
  EXPECT_TRUE(button("remove")->isEnabled());
  // The queued selection of the command keeps it.
  QCoreApplication::processEvents();
  EXPECT_EQ(kvnAnimator::globalEditingAnimationId(), made);
}

TEST_F(EditorWidgetTest, CreateAsksToCopyTheTracksOfACurrentAnimationWithTracks)
{
  for (QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No})
  {
    // Two environment tracks, against the single camera track the command makes, let the track
    // count alone tell copied from not copied.
    const OdDbObjectId walk = newAnimation(QStringLiteral("Walk"), {1, 2}, false);
    m_editor->reloadAnimationList();
    m_editor->selectAnimation(walk);
    QStringList asked;
    // Both answers wait at the same time. The message box comes first and is taken by this one,
    // the name dialog by the next, as each passes over the other's kind of window.
    answerNextBox(answer, &asked);
    answerNameDialog(QStringLiteral("Copy"), QString(), false);
    button("create")->click();
    EXPECT_EQ(asked, QStringList{"Copy Animation Tracks?: Do you want to copy the current animation tracks on the new "
                                 "animation?"});
    const OdDbObjectId made = kvnAnimator::globalEditingAnimationId();
    // The new animation, not the copied one, must be current afterwards.
    ASSERT_NE(made, walk);
    // Yes puts copies of the two tracks in place of the command's camera track.
    if (answer == QMessageBox::Yes)
      EXPECT_EQ(in(read(made))->constTracks().size(), 2u);
    else
      EXPECT_EQ(in(read(made))->constTracks().size(), 1u);
    // The tree's top level has one row per track, so it must show the copies too.
    EXPECT_EQ(m_editor->trackModel()->rowCount(), int(in(read(made))->constTracks().size()));
    // The name dialog was cancelled: the command's name stays.
    EXPECT_NE(in(read(made))->animationName(), QStringLiteral("Copy"));
  }
}

TEST_F(EditorWidgetTest, CreateWithNoneOrAnEmptyAnimationOnlyAsksTheName)
{
  // The first pass has no current animation, the second one without tracks. Neither has anything
  // to copy, so the question is skipped in both.
  for (bool withEmpty : {false, true})
  {
    if (withEmpty)
    {
      const OdDbObjectId empty = newAnimation(QStringLiteral("Empty"));
      m_editor->reloadAnimationList();
      m_editor->selectAnimation(empty);
    }
    QStringList asked;
    // This answer is expected to stay unused, which leaves the list empty. Its poll holds the
    // list's address for up to about 3010 ms, so the pass ends with a longer wait of 3200 ms to
    // keep the list alive.
    answerNextBox(QMessageBox::Yes, &asked);
    bool named = false;
    answerNameDialog(QStringLiteral("Named"), QString(), true, &named);
    button("create")->click();
    EXPECT_TRUE(named) << withEmpty;
    EXPECT_TRUE(asked.isEmpty()) << withEmpty;
    EXPECT_EQ(in(read(kvnAnimator::globalEditingAnimationId()))->animationName(), QStringLiteral("Named"));
    // Let the unused answer's polling end.
    waitUntil([]() { return false; }, 3200);
  }
}

TEST_F(EditorWidgetTest, CreateWithoutAViewMakesNothingAndAsksNothing)
{
  ASSERT_TRUE(getViewSystem()->releaseViews(db()));
  // The false here asks without creating a view, unlike the fixture's view(), which passes true
  // and would bring one back.
  ASSERT_EQ(getViewSystem()->viewOfDatabase(db(), 0, 0, false), nullptr);
  // No answer is armed, so a dialog opened by this click would hold the test here.
  button("create")->click();
  EXPECT_TRUE(animationsInModelSpace().empty());
  EXPECT_TRUE(kvnAnimator::globalEditingAnimationId().isNull());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(EditorWidgetTest, RemoveAsksAndErasesTheAnimationWithItsTracks)
{
  const OdDbObjectId walk = newAnimation(QStringLiteral("Walk"), {1, 1});
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(walk);
  QStringList asked;
  // The refusal comes first: the animation and its two rows in the tree must survive it before the
  // same button is used to erase it.
  answerNextBox(QMessageBox::No, &asked);
  button("remove")->click();
  EXPECT_EQ(asked, QStringList{"Remove Confirmation: Do you really want to remove Walk"});
  EXPECT_FALSE(walk.isErased());
  EXPECT_EQ(m_editor->trackModel()->rowCount(), 2);

  answerNextBox(QMessageBox::Yes);
  button("remove")->click();
  // An id can still be asked whether its object is erased. The editing id, the chooser and the
  // tree must all have let go of the animation by then.
  EXPECT_TRUE(walk.isErased());
  EXPECT_TRUE(kvnAnimator::globalEditingAnimationId().isNull());
  EXPECT_EQ(selectorTexts(), QStringList{"None"});
  EXPECT_EQ(m_editor->trackModel()->rowCount(), 0);
  EXPECT_FALSE(button("remove")->isEnabled());
}

TEST_F(EditorWidgetTest, EditRenamesOnOkOnly)
{
  const OdDbObjectId walk = newAnimation(QStringLiteral("Walk"));
  write(walk)->setDescription(QStringLiteral("Slow"));
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(walk);
  // The cancelled dialog is filled with new texts as well, so unchanged values show that typing
  // alone writes nothing.
  answerNameDialog(QStringLiteral("Run"), QStringLiteral("Fast"), false);
  button("edit")->click();
  EXPECT_EQ(in(read(walk))->animationName(), QStringLiteral("Walk"));
  EXPECT_EQ(in(read(walk))->animationDescription(), QStringLiteral("Slow"));
  answerNameDialog(QStringLiteral("Run"), QStringLiteral("Fast"), true);
  button("edit")->click();
  EXPECT_EQ(in(read(walk))->animationName(), QStringLiteral("Run"));
  EXPECT_EQ(in(read(walk))->animationDescription(), QStringLiteral("Fast"));
  // The chooser must show the new name without a reload by the test.
  EXPECT_EQ(selectorTexts(), (QStringList{"None", "Run"}));
}

TEST_F(EditorWidgetTest, PreviousAndNextCutStopAtTheEnds)
{
  // The rows run from 0 to 2. The current one goes 0, 0 (already first), 1, 2, 2 (already last),
  // then 1.
  editedWithCuts(3);
  setCurrentCut(0);
  button("previousCut")->click();
  EXPECT_EQ(m_editor->cameraCutList()->currentIndex().row(), 0);
  EXPECT_FALSE(button("previousCut")->isEnabled());
  button("nextCut")->click();
  button("nextCut")->click();
  EXPECT_EQ(m_editor->cameraCutList()->currentIndex().row(), 2);
  EXPECT_FALSE(button("nextCut")->isEnabled());
  // A click on a disabled button does nothing in Qt, so the row stays at the last cut.
  button("nextCut")->click();
  EXPECT_EQ(m_editor->cameraCutList()->currentIndex().row(), 2);
  button("previousCut")->click();
  EXPECT_EQ(m_editor->cameraCutList()->currentIndex().row(), 1);
}

TEST_F(EditorWidgetTest, AddCutNeedsASelectedCameraTrackAndSpansItsKeys)
{
  // Tracks 0 and 1 are environment tracks; the camera track appended below becomes track 2.
  const OdDbObjectId mixed = newAnimation(QStringLiteral("Mixed"), {1, 1}, false);
  {
    kvnAnimationTrackPtr camera(new kvnAnimationTrack());
    camera->setEntityUniqueName(db(), QStringLiteral("Camera"));
    camera->addElement();
    camera->elementAt(0).setValue(250, QVariantList{0.0, 0.0, 0.0});
    camera->elementAt(0).setValue(4000, QVariantList{1.0, 0.0, 0.0});
    kvnDbAnimationPtr animation = write(mixed);
    animation->editTracks().push_back(camera);
    // An environment track is selected first, to have the request for a cut refused.
    animation->setSelectedTrackIndex(0);
  }
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(mixed);
  // Enabled by hand so that the click gets through and the handler's own check for a camera track
  // is what refuses it.
  button("addCut")->setEnabled(true);
  button("addCut")->click();
  EXPECT_EQ(in(read(mixed))->sceneCuts().size(), 0);

  write(mixed)->setSelectedTrackIndex(2);
  m_editor->checkActiveProductionButtons();
  ASSERT_TRUE(button("addCut")->isEnabled());
  button("addCut")->click();
  ASSERT_EQ(in(read(mixed))->sceneCuts().size(), 1);
  const kvnCameraCut& cut = in(read(mixed))->sceneCuts().at(0);
  // The cut must refer to the very track object in the animation, not to a copy of it.
  EXPECT_EQ(cut.cameraTrack.get(), in(read(mixed))->constTracks()[2].get());
  // The range comes from the track's first and last keys, 250 and 4000 ms, and does not begin at
  // 0.
  EXPECT_EQ(cut.startMs, 250);
  EXPECT_EQ(cut.endMs, 4000);
  EXPECT_EQ(m_editor->productionModel()->rowCount(), 1);

  // The remove button acts on the current cut, so the new one is made current first.
  setCurrentCut(0);
  button("removeCut")->click();
  EXPECT_EQ(in(read(mixed))->sceneCuts().size(), 0);
}

TEST_F(EditorWidgetTest, ThePanelButtonShowsAndHidesTheProductionPanel)
{
  // A widget counts as visible only when its parents are shown too, so the window must be open for
  // these checks. The panel button starts out checked, hence the first click hides.
  m_window->show();
  button("productionPanel")->click();
  EXPECT_FALSE(m_editor->cameraCutList()->isVisible());
  EXPECT_FALSE(button("production")->isVisible());
  EXPECT_TRUE(m_editor->trackTree()->isVisible());
  button("productionPanel")->click();
  EXPECT_TRUE(m_editor->cameraCutList()->isVisible());
  EXPECT_TRUE(button("addCut")->isVisible());
}

TEST_F(EditorWidgetTest, PlayStartsAndPausesTheCutTimer)
{
  const OdDbObjectId id = editedWithCuts(1);
  // The timer's interval follows from the cut's rate: 1000 / 24 is 41.67, cut down to 41 ms.
  write(id)->sceneCuts()[0].fps = 24.0;
  setCurrentCut(0);
  // This is the cut's end, where starting to play must jump back to the cut's start.
  m_editor->setCurrentMillisecond(1000);
  // A blocked timer still starts, stops and reports its interval, but its ticks reach nobody, so
  // the current time stays where the click put it.
  m_editor->playbackTimer()->blockSignals(true);
  // Enabled by hand, so the test does not depend on the new drawing's representation.
  button("playPause")->setEnabled(true);
  button("playPause")->click();
  EXPECT_TRUE(kvnAnimator::isPlaying());
  EXPECT_EQ(m_editor->playbackTimer()->interval(), 41);
  EXPECT_TRUE(m_editor->playbackTimer()->isActive());
  EXPECT_EQ(m_editor->currentMillisecond(), 0);  // at the cut's end: back to its start
  EXPECT_TRUE(m_editor->playbackTimer()->property("StartTime").toDateTime().isValid());
  button("playPause")->click();
  EXPECT_FALSE(kvnAnimator::isPlaying());
  EXPECT_FALSE(m_editor->playbackTimer()->isActive());
}

TEST_F(EditorWidgetTest, ProductionAsksForConfirmationAndCancelChangesNothing)
{
  editedWithCuts(1);
  setCurrentCut(0);
  // With the ticks blocked, no frame is produced while the states are checked.
  m_editor->playbackTimer()->blockSignals(true);
  bool shown = false;
  // Written out here because confirmNextProduction accepts the dialog, while this first round has
  // to reject it.
  onNextModal([&shown](QWidget* modal) {
    if (modal->objectName() != QLatin1String("confirmProduction"))
      return false;
    shown = true;
    static_cast<QDialog*>(modal)->reject();
    return true;
  });
  button("production")->setEnabled(true);
  button("production")->click();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(kvnAnimator::isProducing());
  // The button is checkable, so the click has already pressed it in; cancelling must release it
  // again.
  EXPECT_FALSE(button("production")->isChecked());

  confirmNextProduction();
  button("production")->click();
  EXPECT_TRUE(kvnAnimator::isProducing());
  // Producing counts as playing too, so both flags rise together and must fall together.
  EXPECT_TRUE(kvnAnimator::isPlaying());
  EXPECT_TRUE(button("production")->isChecked());
  // Production runs its timer at 10 ms, whereas plain playing takes the interval from the cut's
  // rate.
  EXPECT_EQ(m_editor->playbackTimer()->interval(), 10);
  // A second click on the pressed button ends production without asking; no answer is armed for
  // it.
  button("production")->click();
  EXPECT_FALSE(kvnAnimator::isProducing());
  EXPECT_FALSE(kvnAnimator::isPlaying());
  EXPECT_FALSE(m_editor->playbackTimer()->isActive());
}

TEST_F(EditorWidgetTest, TheRefreshTopicsSelectAndReloadAsked)
{
  const OdDbObjectId walk = newAnimation(QStringLiteral("Walk"));
  m_editor->reloadAnimationList();
  // Row 1 is the first animation after "None". Choosing it in the chooser, as a user would, also
  // makes it the one remembered for this drawing.
  m_editor->findChild<QComboBox*>(QStringLiteral("animationSelector"))->setCurrentIndex(1);
  ASSERT_EQ(kvnAnimator::globalEditingAnimationId(), walk);

  app()->broadcastRefresh(QStringLiteral("<event-refresh:database_closed>"), QString());
  // The editing id is cleared within the broadcast itself, while the list waits for the event
  // loop.
  EXPECT_TRUE(kvnAnimator::globalEditingAnimationId().isNull());
  // Made after the broadcast yet before the events run: it is missing from the list at first and
  // appears afterwards, which shows that the queued reload reads the drawing when it runs, not
  // when it is asked for.
  newAnimation(QStringLiteral("Later"));
  EXPECT_EQ(selectorTexts(), (QStringList{"None", "Walk"}));
  QCoreApplication::processEvents();
  EXPECT_EQ(selectorTexts(), (QStringList{"None", "Walk", "Later"}));

  // Any selection change brings back the animation remembered for the drawing.
  app()->broadcastRefresh(QStringLiteral("<event-refresh:selection_changed>"), QString());
  // The id is back as soon as the broadcast returns; the chooser's text is checked only after the
  // events have run.
  EXPECT_EQ(kvnAnimator::globalEditingAnimationId(), walk);
  QCoreApplication::processEvents();
  EXPECT_EQ(currentSelectorText(), QStringLiteral("Walk"));

  // The layout change arrives with no current cut and the remove button off, and must still leave
  // the edited animation in place.
  setCurrentCut(-1);
  button("remove")->setEnabled(false);
  app()->broadcastRefresh(QStringLiteral("<event-refresh:layout_changed>"), QString());
  EXPECT_EQ(kvnAnimator::globalEditingAnimationId(), walk);
}

TEST_F(EditorWidgetTest, EachDrawingBringsBackItsAnimation)
{
  // Kept so that the test can return to this drawing after a second one has become current.
  OdDbDatabase* first = db();
  const OdDbObjectId walk = newAnimation(QStringLiteral("Walk"));
  m_editor->reloadAnimationList();
  m_editor->findChild<QComboBox*>(QStringLiteral("animationSelector"))->setCurrentIndex(1);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  ASSERT_NE(db(), first);
  app()->broadcastRefresh(QStringLiteral("<event-refresh:database_changed>"), QString());
  // Nothing has been chosen in the new drawing, so the id goes to null at once instead of pointing
  // into the first drawing.
  EXPECT_TRUE(kvnAnimator::globalEditingAnimationId().isNull());
  QCoreApplication::processEvents();
  EXPECT_EQ(selectorTexts(), QStringList{"None"});
  // Switching back takes two steps: the console changes the current drawing, and the broadcast
  // then tells the editor to look up what it remembered for it.
  m_console->makeCurrent(first);
  app()->broadcastRefresh(QStringLiteral("<event-refresh:database_changed>"), QString());
  EXPECT_EQ(kvnAnimator::globalEditingAnimationId(), walk);
  QCoreApplication::processEvents();
  EXPECT_EQ(currentSelectorText(), QStringLiteral("Walk"));
}

} // namespace
