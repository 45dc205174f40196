// The grips of an animation in a document view, driven as a user does:
// the animation selected through the console, its keyframe grip clicked and
// dragged with the mouse, the edit undone.
#include "kvnDocumentViewTest.h"

#include "AnimationGripAppData.h"
#include "kvnAnimationTesting.h"
#include "kvnDbAnimation.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdExGripManager.h"

#include <QTest>
#include <QTimer>


namespace
{
// Each run starts the document views and loads both modules, then a test builds a drawing with one
// animation and reaches its grips through the view's host, the console and posted mouse events.
// The model is read back by object id, so the checks see what the drag or the undo left in the
// database.
class AnimationGripEditingTest : public kvnDocumentViewTest
{
protected:
  void SetUp() override
  {
    startDocumentViews();
    loadModule(OD_T("kvnDbCore"));
    loadModule(OD_T("kvnAnimator"));
  }
  void TearDown() override { stopDocumentViews(); }
  // An animation whose selected sub-track holds one Location By Points key
  // at (2, 1, 0); its track is bound to a small box.
  OdDbObjectId newAnimation(OdDbDatabase* db)
  {
    OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Box"));
    table->add(block);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(1, 1, 1));
    block->appendOdDbEntity(line);
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setBlockTableRecord(block->objectId());
    reference->setPosition(OdGePoint3d(-8, -6, 0));
    const OdDbObjectId box = space->appendOdDbEntity(reference);

    kvnDbAnimationPtr animation = kvnDbAnimation::createObject();
    animation->setName(QStringLiteral("Walk"));
    const OdDbObjectId id = space->appendOdDbEntity(animation);
    kvnAnimationTrackPtr track(new kvnAnimationTrack());
    animation->editTracks().push_back(track);
    // The track was pushed straight into editTracks(), so its signals are connected by hand,
    // before the entity and the keys are set.
    animation->connetTrackSignals(track.get());
    track->setEntityId(box);
    track->addElement();
    kvnAnimationItem& path = track->elementAt(0);
    path.setAnimationType(kvnAnimationItem::LocationByPoints, OdGePoint3d::kOrigin);
    // Clearing after the type is set leaves the key added next as the sole one, which is why the
    // test can expect exactly one warm grip.
    path.clearValues();
    path.setValue(0, xyz(2, 1, 0));
    animation->setSelectedTrackIndex(0);
    animation->setSelectedElementIndex(0);
    animation->setCurrentPosition(0);
    return id;
  }
  static OdGePoint3d keyPoint(const OdDbObjectId& id)
  {
    kvnDbAnimationPtr animation = kvnDbAnimation::cast(id.safeOpenObject());
    // A missing key or coordinate reads as 0 here instead of failing, so a lost key shows up as
    // the origin and fails the comparison in the test.
    const QVariantList list = animation->selectedTrack()->elementAt(0).values().value(0).toList();
    return OdGePoint3d(list.value(0).toDouble(), list.value(1).toDouble(), list.value(2).toDouble());
  }
};
} // namespace

TEST_F(AnimationGripEditingTest, DraggingAKeyframeGripMovesTheKeyAndUndoBringsItBack)
{
  kvnDocumentViewEditing* host = nullptr;
  // The host is still null here and is filled in later through the reference. It has to be
  // remembered before the drawing and its view are made, and is asserted once the view is there.
  rememberHost(host);
  OdDbDatabase* db = newDrawing();
  ASSERT_TRUE(db);
  const OdDbObjectId id = newAnimation(db);
  IkvnView* view = getViewSystem()->viewOfDatabase(db, 0, 0, true);
  ASSERT_TRUE(view && view->widget() && host);
  QWidget* widget = view->widget();
  QCoreApplication::processEvents();
  // Looking straight down on XY with Y up lets a mouse move change the key in x and y.
  view->setView(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 40, 30, 50, false);

  // The count is taken before the selection makes grips, so the last check compares with this
  // baseline rather than with zero.
  const int before = AnimationGripAppData::liveCount();
  select(db, id);
  OdExGripDataPtrArray warm;
  host->manager()->gripsWithStatus(kGripWarm, warm);
  ASSERT_EQ(warm.size(), 1u);
  EXPECT_TRUE(warm[0]->point.isEqualTo(OdGePoint3d(2, 1, 0)));
  // The array holds smart pointers. Clearing it drops references that would otherwise keep grip
  // data, and the records counted at the end, alive.
  warm.clear();
  view->refresh(true);

  QPoint grip, target;
  ASSERT_TRUE(view->worldToScreen(OdGePoint3d(2, 1, 0), grip));
  ASSERT_TRUE(view->worldToScreen(OdGePoint3d(5, 5, 0), target));
  // Hovering marks the grip.
  QTest::mouseMove(widget, grip);
  QCoreApplication::processEvents();
  host->manager()->gripsWithStatus(kGripHover, warm);
  ASSERT_EQ(warm.size(), 1u);
  ASSERT_TRUE(AnimationGripAppData::of(warm[0]->gripData.get()));
  EXPECT_EQ(AnimationGripAppData::of(warm[0]->gripData.get())->status(), OdDbGripOperations::kHoverGrip);
  warm.clear();
  // The second click answers the stretch prompt while the first press runs it.
  QTimer::singleShot(0, [&] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, target); });
  // The timer has to be armed before this press. Its callback waits for an event loop, which runs
  // inside the press while the prompt is open; without the queued click nothing would answer the
  // prompt.
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, grip);
  const OdGePoint3d moved = keyPoint(id);
  // The target was rounded to whole pixels, so the key lands close to (5, 5) and not exactly on
  // it.
  EXPECT_NEAR(moved.x, 5, 0.2);
  EXPECT_NEAR(moved.y, 5, 0.2);

  // One undo must restore the whole drag, and here the comparison is with the exact starting
  // point.
  getConsole()->executeCommand(QStringLiteral("undo"));
  EXPECT_TRUE(keyPoint(id).isEqualTo(OdGePoint3d(2, 1, 0)));

  // Deselected, the grips go and so do their records.
  select(db, OdDbObjectId());
  QCoreApplication::processEvents();
  host->manager()->gripsWithStatus(kGripWarm, warm);
  EXPECT_TRUE(warm.isEmpty());
  EXPECT_EQ(AnimationGripAppData::liveCount(), before);
}
