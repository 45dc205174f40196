/*
 * Each tracker is made as a bare object, fed cursor points through setValue() and judged by the
 * geometry it leaves behind. The frame tracker takes its drawing from a view whose context holds
 * one; the insert tracker works on a vector of open entities and obeys the switch
 * kvnMazeMoveWithCursor(). Steps within a test build on each other, since the trackers keep their
 * corner, base point and last lines between calls.
 */
#include "kvnBorderTestFixture.h"
#include "kvnMazeTrackers.h"

#include "OdGiContextForDbDatabase.h"
#include "OdGsViewImpl.h"
#include "OdRxObjectImpl.h"

#include <QTest>
#include <QWindow>

class MazeTrackersTest : public BorderTest
{
protected:
  void TearDown() override
  {
    // The switch outlives the test, so it is turned off here even after a failed check; the insert
    // test counts on finding it off.
    kvnMazeMoveWithCursor() = false;
    BorderTest::TearDown();
  }
  // A view whose drawing context is the drawing.
  OdSmartPtr<OdGsViewImpl> viewOf(OdDbDatabase* pDb)
  {
    m_context = OdGiContextForDbDatabase::createObject();
    m_context->setDatabase(pDb, false);
    OdSmartPtr<OdGsViewImpl> view = OdRxObjectImpl<OdGsViewImpl>::createObject();
    view->setUserGiContext(m_context.get());
    return view;
  }
  // Keeps the context alive after viewOf() returns, until the next viewOf() call or the end of the
  // fixture.
  OdSmartPtr<OdGiContextForDbDatabase> m_context;
};

namespace {

bool lineIs(const OdDbLine* line, const OdGePoint3d& start, const OdGePoint3d& end)
{
  // Direction counts: the same segment drawn from end to start does not match.
  return line->startPoint().isEqualTo(start) && line->endPoint().isEqualTo(end);
}

} // namespace

TEST_F(MazeTrackersTest, TheFrameDrawsItsFourLinesAtTheCornersHeightColouredBySide)
{
  OdDbDatabasePtr pDb = newDrawing();
  OdSmartPtr<OdGsViewImpl> view = viewOf(pDb);
  OdSmartPtr<kvn3DOrthoFrameTraker> frame = OdRxObjectImpl<kvn3DOrthoFrameTraker>::createObject();
  frame->setValue(OdGePoint3d(5, 5, 0));  // before the corner: nothing to draw
  frame->setFirstCorner(OdGePoint3d(1, 1, 2));
  frame->setValue(OdGePoint3d(5, 3, 9));  // before addDrawables: the lines have no drawing
  EXPECT_TRUE(lineIs(frame->edge(0), OdGePoint3d(), OdGePoint3d()));
  EXPECT_EQ(frame->addDrawables(view), 4);
  EXPECT_EQ(frame->edge(3)->layerId(), pDb->getLayerZeroId());
  struct Case
  {
    OdGePoint3d cursor;
    OdUInt16 colour;
  };
  // The cursor's x against the corner's x = 1 picks the colour: 5 gives 1, while -2 and the equal
  // 1 give 3. The cursor's z is dropped, so (5, 3, 9) puts the far corner at (5, 3, 2).
  for (const Case& c : {Case{OdGePoint3d(5, 3, 9), 1}, Case{OdGePoint3d(-2, 4, -1), 3}, Case{OdGePoint3d(1, 4, 0), 3}})
  {
    frame->setValue(c.cursor);
    const OdGePoint3d b(1, 1, 2), q(c.cursor.x, c.cursor.y, 2);
    EXPECT_TRUE(lineIs(frame->edge(0), b, OdGePoint3d(q.x, b.y, 2)));
    EXPECT_TRUE(lineIs(frame->edge(1), b, OdGePoint3d(b.x, q.y, 2)));
    EXPECT_TRUE(lineIs(frame->edge(2), q, OdGePoint3d(b.x, q.y, 2)));
    EXPECT_TRUE(lineIs(frame->edge(3), q, OdGePoint3d(q.x, b.y, 2)));
    for (int i = 0; i < 4; ++i)
    {
      EXPECT_EQ(frame->edge(i)->colorIndex(), c.colour) << c.cursor.x;
      EXPECT_EQ(frame->edge(i)->lineWeight(), OdDb::kLnWt015);
    }
  }
  // Control alone held freezes the frame; Control with Shift does not.
  QWindow window;
  QTest::keyPress(&window, Qt::Key_Control, Qt::ControlModifier);
  frame->setValue(OdGePoint3d(7, 7, 0));
  // The last case left the cursor at the corner's own x, so edge 0 has no length; had the frame
  // followed, it would reach (7, 1, 2).
  EXPECT_TRUE(lineIs(frame->edge(0), OdGePoint3d(1, 1, 2), OdGePoint3d(1, 1, 2)));
  QTest::keyPress(&window, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  frame->setValue(OdGePoint3d(7, 7, 0));
  EXPECT_TRUE(lineIs(frame->edge(0), OdGePoint3d(1, 1, 2), OdGePoint3d(7, 1, 2)));
  // Qt keeps the modifier state for the whole application, so keys left down here would reach
  // later tests.
  QTest::keyRelease(&window, Qt::Key_Shift, Qt::ControlModifier);
  QTest::keyRelease(&window, Qt::Key_Control, Qt::NoModifier);
  frame->removeDrawables(view);
  EXPECT_NE(frame->edge(0), nullptr);
}

TEST_F(MazeTrackersTest, TheInsertTrackerMovesTheEntitiesOnlyWithMoveOnAndAllOrNone)
{
  OdDbDatabasePtr pDb = newDrawing();
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  std::vector<OdDbEntityPtr> lines;
  for (int i = 0; i < 3; ++i)
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(i, 0, 0));
    line->setEndPoint(OdGePoint3d(i, 1, 0));
    space->appendOdDbEntity(line);
    lines.push_back(line);
  }
  int rebuilt = 0;
  OdSmartPtr<kvnInsertPointTraker> insert = OdRxObjectImpl<kvnInsertPointTraker>::createObject();
  insert->setMovedEntities(&lines, OdGePoint3d(0, 0, 0), [&] { ++rebuilt; });
  EXPECT_EQ(insert->addDrawables(nullptr), 0);
  insert->setValue(OdGePoint3d(5, 0, 0));
  EXPECT_TRUE(OdDbLine::cast(lines[0])->startPoint().isEqualTo(OdGePoint3d(0, 0, 0))) << "Move is off";
  EXPECT_TRUE(insert->basePoint().isEqualTo(OdGePoint3d(0, 0, 0)));
  kvnMazeMoveWithCursor() = true;
  // The shift runs from the base point to the cursor. The base stayed at the origin while Move was
  // off, so line i goes from x = i to i + 5; a base that had followed to (5, 0, 0) would give only
  // (0, 2, 0).
  insert->setValue(OdGePoint3d(5, 2, 0));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(OdDbLine::cast(lines[i])->startPoint().isEqualTo(OdGePoint3d(i + 5, 2, 0)));
  EXPECT_TRUE(lines[0]->isWriteEnabled());
  EXPECT_TRUE(insert->basePoint().isEqualTo(OdGePoint3d(5, 2, 0)));

  // One entity that cannot be moved: none moves, the base stays, one line says so.
  lines[2]->downgradeOpen();
  // Cleared so that the count below covers this refused move alone.
  m_console->clearHistory();
  // The locked line is the last one, so moving them one by one would already have shifted the
  // first two by (4, 7, 0).
  insert->setValue(OdGePoint3d(9, 9, 0));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(OdDbLine::cast(lines[i])->startPoint().isEqualTo(OdGePoint3d(i + 5, 2, 0)));
  EXPECT_TRUE(insert->basePoint().isEqualTo(OdGePoint3d(5, 2, 0)));
  EXPECT_EQ(m_console->history().filter(QStringLiteral("cannot be moved")).size(), 1);
  lines[2]->upgradeOpen();

  std::vector<OdDbEntityPtr> none;
  insert->setMovedEntities(&none, OdGePoint3d(1, 1, 1), [] {});
  // Move is still on; with nothing to carry, the base point follows the cursor, z included.
  insert->setValue(OdGePoint3d(4, 4, 4));
  EXPECT_TRUE(insert->basePoint().isEqualTo(OdGePoint3d(4, 4, 4)));
  EXPECT_EQ(rebuilt, 0);
}
