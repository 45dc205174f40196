// The edited animation and the timeline: the chooser's list, selecting an
// animation and an item, the camera view that follows a camera track, the
// name dialog, and the position, scroll and zoom of the timeline.
#include "kvnAnimationEditorTest.h"

#include "kvnFakeEngineRender.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {

// These tests call the editor widget directly and read the result back from its models, its tree
// and the stored animation. They share no state beyond what the base fixture sets up.
class SelectionTest : public kvnAnimationEditorTest
{
protected:
  QComboBox* selector() const { return m_editor->findChild<QComboBox*>(QStringLiteral("animationSelector")); }
  QStringList texts() const
  {
    QStringList out;
    for (int i = 0; i < selector()->count(); ++i)
      out << selector()->itemText(i);
    return out;
  }
};

TEST_F(SelectionTest, TheListFollowsModelSpaceAndFallsBackToNone)
{
  const OdDbObjectId b = newAnimation(QStringLiteral("B"));
  const OdDbObjectId a = newAnimation(QStringLiteral("A"));
  m_editor->reloadAnimationList();
  // The entries keep the order in which the animations were made, not that of the alphabet, and
  // row 0 is the entry for no animation.
  EXPECT_EQ(texts(), (QStringList{"None", "B", "A"}));
  EXPECT_EQ(selector()->itemData(2).value<OdDbObjectId>(), a);
  EXPECT_EQ(selector()->currentIndex(), 0);

  m_editor->selectAnimation(a);
  EXPECT_EQ(selector()->currentIndex(), 2);
  m_editor->reloadAnimationList();
  EXPECT_EQ(selector()->currentIndex(), 2);
  EXPECT_EQ(kvnAnimator::globalEditingAnimationId(), a);

  // The animation is erased behind the editor's back. The list notices it at the next reload,
  // which also clears the id shared through kvnAnimator.
  write(a)->erase(true);
  m_editor->reloadAnimationList();
  EXPECT_EQ(texts(), (QStringList{"None", "B"}));
  EXPECT_EQ(selector()->currentIndex(), 0);
  EXPECT_TRUE(kvnAnimator::globalEditingAnimationId().isNull());
  (void)b;
}

TEST_F(SelectionTest, AnErasedEditedAnimationShowsNothing)
{
  const OdDbObjectId a = newAnimation(QStringLiteral("A"), {2});
  {
    kvnDbAnimationPtr animation = write(a);
    animation->sceneCuts().append(kvnCameraCut());
    // The box "animationCamera" shows this flag. It is set so that the box has something to lose
    // when the animation is erased.
    animation->hideAnimationGizmos() = true;
  }
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(a);
  ASSERT_TRUE(m_editor->findChild<QCheckBox*>(QStringLiteral("animationCamera"))->isChecked());
  write(a)->erase(true);
  // Selecting the animation that is already shown rebuilds nothing. The model has to give up its
  // id first, so that the selection below really meets the erased object.
  m_editor->trackModel()->setAnimationId(OdDbObjectId());
  m_editor->selectAnimation(a);
  m_editor->syncModelsToEditedAnimation();
  EXPECT_EQ(m_editor->trackModel()->rowCount(), 0);
  EXPECT_EQ(m_editor->productionModel()->rowCount(), 0);
  EXPECT_FALSE(m_editor->findChild<QCheckBox*>(QStringLiteral("animationCamera"))->isChecked());
  EXPECT_FALSE(button("remove")->isEnabled());
  // These three calls have no expectation of their own. They have to return normally although the
  // edited animation is erased.
  m_editor->updateCameraView();
  m_editor->checkActiveProductionButtons();
  m_editor->setCurrentMillisecond(500);
}

TEST_F(SelectionTest, SelectingTheSameAnimationAgainDoesNotRebuild)
{
  const OdDbObjectId a = newAnimation(QStringLiteral("A"), {1, 1});
  m_editor->reloadAnimationList();
  int resets = 0;
  // Each rebuild of the track model emits one reset, so the counter tells a rebuild from a call
  // that returned early.
  QObject::connect(m_editor->trackModel(), &QAbstractItemModel::modelReset, [&resets]() { ++resets; });
  m_editor->selectAnimation(a);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(m_editor->trackModel()->rowCount(), 2);
  m_editor->selectAnimation(a);
  EXPECT_EQ(resets, 1);
}

TEST_F(SelectionTest, SelectItemMakesTheRowCurrentAndHovered)
{
  const OdDbObjectId a = newAnimation(QStringLiteral("A"), {1, 3});
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(a);
  kvnAnimationTreeView* tree = m_editor->trackTree();

  // With the track alone given, its top-level row becomes current and no key is hovered, which the
  // index -1 stands for.
  m_editor->selectItem(1);
  EXPECT_EQ(tree->currentIndex().row(), 1);
  EXPECT_FALSE(tree->currentIndex().parent().isValid());
  EXPECT_EQ(tree->hoveredNode, m_editor->trackModel()->nodeOf(tree->currentIndex()));
  EXPECT_EQ(tree->hoveredKeyframeIndex, -1);

  // The arguments are the track, the item within it and the key: row 2 below row 1, and its key 1,
  // which lies at 1500 ms.
  m_editor->selectItem(1, 2, 1);
  EXPECT_EQ(tree->currentIndex().row(), 2);
  EXPECT_EQ(tree->currentIndex().parent().row(), 1);
  EXPECT_EQ(tree->hoveredIndex, tree->currentIndex());
  EXPECT_EQ(tree->hoveredKeyframeIndex, 1);
  EXPECT_EQ(tree->hoveredKeyframeTime, 1500);
  // The animation's own selection is the tree's clicks' business.
  EXPECT_EQ(in(read(a))->selectedTrackIndex(), -1);

  // There is no track 7. The hover is cleared instead of staying on the row chosen before.
  m_editor->selectItem(7, 0, 0);
  EXPECT_FALSE(tree->hoveredIndex.isValid());
  EXPECT_EQ(tree->hoveredNode, nullptr);
}

TEST_F(SelectionTest, TheAnimationCameraBoxWritesTheFlagAndFollowsACameraTrack)
{
  const OdDbObjectId a = newAnimation(QStringLiteral("A"), {1});
  {
    kvnDbAnimationPtr animation = write(a);
    animation->setCurrentPosition(0);
    kvnAnimationItem& path = animation->editTracks()[0]->elementAt(0);
    // The camera's path gets a point away from where the view stands, so that following the track
    // visibly moves the view.
    path.setValue(0, QVariantList{40.0, 30.0, 2.0});
  }
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(a);
  QCheckBox* box = m_editor->findChild<QCheckBox*>(QStringLiteral("animationCamera"));
  const OdGePoint3d before = view()->position();

  box->click();
  EXPECT_TRUE(in(read(a))->areGizmosHidden());
  EXPECT_TRUE(view()->position().isEqualTo(before));  // no track selected

  // Writing the index into the animation does not tell the editor, so the view is updated by an
  // explicit call.
  write(a)->setSelectedTrackIndex(0);
  m_editor->updateCameraView();
  EXPECT_FALSE(view()->position().isEqualTo(before));

  box->click();
  EXPECT_FALSE(in(read(a))->areGizmosHidden());
}

TEST_F(SelectionTest, TheNameDialogWritesBackOnlyOnOk)
{
  QString name = QStringLiteral("Walk"), description = QStringLiteral("Slow");
  // The answer is prepared first, because the next call does not return until the dialog is
  // closed. The new texts are typed in both rounds, so the button alone makes the difference.
  answerNameDialog(QStringLiteral("Run"), QStringLiteral("Fast"), false);
  EXPECT_FALSE(editNameAndDescription(name, description));
  EXPECT_EQ(name, QStringLiteral("Walk"));
  EXPECT_EQ(description, QStringLiteral("Slow"));
  answerNameDialog(QStringLiteral("Run"), QStringLiteral("Fast"), true);
  EXPECT_TRUE(editNameAndDescription(name, description));
  EXPECT_EQ(name, QStringLiteral("Run"));
  EXPECT_EQ(description, QStringLiteral("Fast"));
}

TEST_F(SelectionTest, ZoomIsClampedAndKeepsThePlayheadInPlace)
{
  int signals_ = 0;
  QObject::connect(m_editor, &kvnAnimationEditorWidget::currentZoomChanged, [&signals_]() { ++signals_; });
  // The zoom is kept between 0.00001 and 1. NaN compares false with every number, so it needs care
  // to end at the lower limit. Of the five values, 5, the first of the three low ones and 0.5
  // change the zoom, which gives three signals.
  const struct { double in, out; } clamps[] = {
    {5, 1}, {0, 0.00001}, {-3, 0.00001}, {std::numeric_limits<double>::quiet_NaN(), 0.00001}, {0.5, 0.5}};
  for (const auto& c : clamps)
  {
    m_editor->setZoom(c.in);
    EXPECT_EQ(m_editor->zoom(), c.out) << c.in;
  }
  EXPECT_EQ(signals_, 3);  // 0, -3 and NaN all give the same clamped zoom
  m_editor->setZoom(0.5);
  EXPECT_EQ(signals_, 3);

  m_editor->setFirstVisibleMillisecond(1000);
  m_editor->setCurrentMillisecond(4000);
  m_editor->setZoom(0.25);
  // The playhead is 3000 ms from the left edge at zoom 0.5. At 0.25 the same distance on the
  // screen covers 6000 ms, so the edge moves to 4000 - 6000 = -2000.
  EXPECT_EQ(m_editor->firstVisibleMillisecond(), -2000);
  EXPECT_EQ(m_editor->trackTree()->zoom(), 0.5);
  // A start before zero is kept as it is. The step above depends on that.
  m_editor->setFirstVisibleMillisecond(-7);
  EXPECT_EQ(m_editor->firstVisibleMillisecond(), -7);
}

TEST_F(SelectionTest, TheRulerWheelZoomsByTheNotch)
{
  m_editor->setZoom(0.1);
  QWidget* ruler = static_cast<kvnAnimationtreeViewHeader*>(m_editor->trackTree()->header())->ruler();
  auto wheel = [ruler](int delta) {
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // An event starts out as accepted. Clearing the flag first makes the returned value show
    // whether the ruler took the event.
    event.setAccepted(false);
    QCoreApplication::sendEvent(ruler, &event);
    return event.isAccepted();
  };
  EXPECT_TRUE(wheel(120));
  EXPECT_NEAR(m_editor->zoom(), 0.112, 1e-12);
  // One notch is 120. A notch down has to undo a notch up, back from 0.112 to 0.1, or the zoom
  // would drift as the wheel is turned to and fro.
  EXPECT_TRUE(wheel(-120));
  EXPECT_NEAR(m_editor->zoom(), 0.1, 1e-12);
  // A wheel event without vertical movement is left unaccepted and changes nothing.
  EXPECT_FALSE(wheel(0));
  EXPECT_NEAR(m_editor->zoom(), 0.1, 1e-12);
  m_editor->setZoom(0.95);
  // Ten notches at once would go far beyond the limit, and the zoom stops at 1.
  EXPECT_TRUE(wheel(1200));
  EXPECT_EQ(m_editor->zoom(), 1.0);
}

TEST_F(SelectionTest, MovingThePlayheadWritesThePositionOnce)
{
  const OdDbObjectId a = newAnimation(QStringLiteral("A"), {1});
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(a);
  QList<int> moves;
  QObject::connect(m_editor, &kvnAnimationEditorWidget::currentPositionChanged, [&moves](int ms) { moves << ms; });
  m_editor->setCurrentMillisecond(750);
  // The second call changes nothing and must not emit the signal again, hence the single entry
  // below.
  m_editor->setCurrentMillisecond(750);
  EXPECT_EQ(moves, QList<int>{750});
  EXPECT_EQ(in(read(a))->currentPositionMs(), 750);
  EXPECT_EQ(m_editor->trackTree()->cursorOffset(), 750 - m_editor->trackTree()->firstVisibleMillisecond());
}

TEST_F(SelectionTest, OnlyAProductionMovesTheViewersGameTime)
{
  kvnFakeEngineRender engine;
  // This fixture keeps no list of services, so the test itself removes the fake at its end, while
  // the object still exists.
  ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IUnrealRender"), &engine));
  const OdDbObjectId a = newAnimation(QStringLiteral("A"), {1});
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(a);
  view()->setRenderer(QStringLiteral("UnrealRender"));
  m_editor->setCurrentMillisecond(500);
  EXPECT_TRUE(engine.gameTimes.isEmpty());
  kvnAnimator::isProducing() = true;
  m_editor->setCurrentMillisecond(1500);
  // The viewer counts in seconds: 1500 ms is 1.5. The move to 500 before the flag was set has left
  // no entry.
  EXPECT_EQ(engine.gameTimes, QList<float>{1.5f});
  // A drawing without FBX scenes or xBlocks has nothing else to pose.
  EXPECT_EQ(in(read(a))->currentPositionMs(), 1500);
  // The flag is shared by the whole program and would make later tests look like a running
  // production.
  kvnAnimator::isProducing() = false;
  app()->unregisterService(QStringLiteral("kvn.IUnrealRender"), &engine);
}

TEST_F(SelectionTest, TheAnimationLengthIsTheLatestKey)
{
  // Without an edited animation the length is 0.
  EXPECT_EQ(editedAnimationLength(), 0);
  const OdDbObjectId a = newAnimation(QStringLiteral("A"), {1, 1, 0});
  m_editor->reloadAnimationList();
  m_editor->selectAnimation(a);
  // A late start of the track does not count: the result stays at the last key's 1500 and does not
  // become 9000 or 10500.
  write(a)->editTracks()[0]->setStartMillisecond(9000);
  EXPECT_EQ(editedAnimationLength(), 1500);
}

} // namespace
