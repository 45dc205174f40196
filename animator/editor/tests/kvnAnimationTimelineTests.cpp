// The timeline of the track tree: the geometry and the ruler, the hit test
// and the selection a click writes, the rows' painting, and the drags.
#include "kvnAnimationTimelineTest.h"

namespace {

// ---- Geometry and ruler

TEST_F(TimelineTest, TheGeometryFollowsTheEditorsZoomAndScroll)
{
  struct Case
  {
    double zoom;
    int first, current;
    double labelWidth;
    double treeZoom;
    int firstVisible, tickStep, cursorOffset;
  };
  const Case cases[] = {
    {0.03, 0, 0, 40, 0.06, 0, 500, 0},            // 40 / 3 / 0.06 = 222
    {0.03, 1234, 3000, 40, 0.06, 1000, 500, 2000}, // snapped down to the step
    {0.03, -1234, 0, 40, 0.06, -1000, 500, 1000},  // a negative first moves toward zero
    {0.5, 0, 70, 40, 1.0, 0, 50, 70},              // 13.3 ms
    {0.00001, 0, 0, 40, 0.00002, 0, 720000, 0},    // coarser than the table: the coarsest kept
    {0.05, 5300, 8000, 90, 0.1, 5000, 500, 3000},  // 300 ms
  };
  for (const Case& c : cases)
  {
    m_editor->setZoom(c.zoom);
    m_editor->setFirstVisibleMillisecond(c.first);
    m_editor->setCurrentMillisecond(c.current);
    // The scroll set through the zoom: the case's first visible millisecond again.
    m_editor->setFirstVisibleMillisecond(c.first);
    tree()->updateTimelineGeometry(c.labelWidth);
    EXPECT_DOUBLE_EQ(tree()->zoom(), c.treeZoom) << c.zoom;
    EXPECT_EQ(tree()->firstVisibleMillisecond(), c.firstVisible) << c.zoom << " " << c.first;
    EXPECT_EQ(tree()->tickStep(), c.tickStep) << c.zoom << " " << c.labelWidth;
    EXPECT_EQ(tree()->cursorOffset(), c.cursorOffset) << c.zoom << " " << c.first;
    EXPECT_EQ(tree()->lastVisibleMillisecond(), c.first + int(tree()->header()->sectionSize(1) * 0.5 / c.zoom))
      << c.zoom;
  }
}

TEST_F(TimelineTest, TheRulerLabelsCountInTheUnitOfTheirStep)
{
  struct Case
  {
    int labelStep, ms;
    const char* text;
  };
  const Case cases[] = {{2500, 2500, "2.50s"}, {250, 750, "0.75s"}, {50, 150, "150ms"}, {10000, 20000, "20.0s"},
                        {60000, 120000, "2m"}, {3600000, 3600000, "60m"}, {249, 500, "500ms"}};
  for (const Case& c : cases)
    EXPECT_EQ(kvnAnimationTimelineHeaderWidget::labelText(c.ms, c.labelStep), QString::fromLatin1(c.text));
}

TEST_F(TimelineTest, TheRulersCursorIsDraggedAndADoubleClickJumps)
{
  m_editor->setCurrentMillisecond(1000);
  ruler()->grab();
  EXPECT_EQ(ruler()->labelStep(), 5 * tree()->tickStep());
  const QRect handle = ruler()->cursorHandle();
  ASSERT_FALSE(handle.isNull());
  EXPECT_EQ(handle.left(), 100 - 5);
  EXPECT_EQ(handle.width(), 10);

  // The cursor band is painted at 1000 ms, filled darker until hovered.
  QImage image = ruler()->grab().toImage();
  const QRgb plain = image.pixel(100, ruler()->height() / 2);
  send(ruler(), QEvent::MouseMove, QPoint(100, 5));
  EXPECT_TRUE(ruler()->isHandleHovered());
  image = ruler()->grab().toImage();
  EXPECT_NE(image.pixel(100, ruler()->height() / 2), plain);

  send(ruler(), QEvent::MouseButtonPress, QPoint(100, 5), Qt::LeftButton);
  EXPECT_TRUE(ruler()->isHandleDragged());
  QMouseEvent moved(QEvent::MouseMove, QPoint(250, 5), ruler()->mapToGlobal(QPoint(250, 5)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(ruler(), &moved);
  EXPECT_EQ(m_editor->currentMillisecond(), 2500);
  EXPECT_EQ(in(read(m_id))->currentPositionMs(), 2500);
  send(ruler(), QEvent::MouseButtonRelease, QPoint(250, 5), Qt::LeftButton);
  EXPECT_FALSE(ruler()->isHandleDragged());
  send(ruler(), QEvent::MouseMove, QPoint(400, 5));
  EXPECT_EQ(m_editor->currentMillisecond(), 2500);
  EXPECT_FALSE(ruler()->isHandleHovered());

  // Scrolled past the position: no handle, nothing to hover; a double click brings it back.
  m_editor->setFirstVisibleMillisecond(5000);
  ruler()->grab();
  EXPECT_TRUE(ruler()->cursorHandle().isNull());
  send(ruler(), QEvent::MouseButtonDblClick, QPoint(30, 5), Qt::LeftButton);
  EXPECT_EQ(m_editor->currentMillisecond(), tree()->firstVisibleMillisecond() + 300);
  ruler()->grab();
  EXPECT_FALSE(ruler()->cursorHandle().isNull());
}

TEST_F(TimelineTest, TheTimeBoxesShowAndSetThePosition)
{
  QDoubleSpinBox* current = trackHeader()->currentTime();
  QDoubleSpinBox* total = trackHeader()->totalTime();
  EXPECT_DOUBLE_EQ(total->value(), 2.0);
  EXPECT_FALSE(total->isEnabled());
  m_editor->setCurrentMillisecond(750);
  EXPECT_DOUBLE_EQ(current->value(), 0.75);

  // Typed with the focus: the position and the cursor in the middle of the tree.
  current->setFocus();
  QApplication::processEvents();
  current->setValue(1.5);
  EXPECT_EQ(m_editor->currentMillisecond(), 1500);
  if (current->hasFocus())
  {
    EXPECT_EQ(m_editor->firstVisibleMillisecond(), 1500 - int(tree()->width() / 0.1) / 2);
  }
  // Seconds that are a hair short of a millisecond come out as the nearest one.
  current->setValue(0.29);
  EXPECT_EQ(m_editor->currentMillisecond(), 290);
  current->setValue(1.005); // 1004.99... ms
  EXPECT_EQ(m_editor->currentMillisecond(), 1005);

  // The length follows the animation.
  write(m_id)->editTracks()[0]->elementAt(0).setValue(7000, QVariantList{7.0, 0.0, 0.0});
  emit m_editor->animationSizeChanged(7000);
  EXPECT_DOUBLE_EQ(total->value(), 7.0);
}

TEST_F(TimelineTest, TheRulersWheelZoomsAboutThePosition)
{
  QWheelEvent wheel(QPointF(50, 5), QPointF(ruler()->mapToGlobal(QPoint(50, 5))), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(ruler(), &wheel);
  EXPECT_NEAR(m_editor->zoom(), 0.05 * 1.12, 1e-12);
}

// ---- Hit test

TEST_F(TimelineTest, ThePointerFindsTheZonesAndShapes)
{
  using Z = kvnAnimationTreeView;
  const int w = tree()->header()->sectionSize(0);
  const int top0 = tree()->visualRect(row(0, -1, 0)).top();
  struct Case
  {
    const char* what;
    QPoint at;
    Z::HoverZone zone;
    Qt::CursorShape shape;
    int node; // 0 none, else the row: 1 track 0, 2 its element 0, 3 track 1, 4 track 2, 5 element 1 of track 0
    int keyframe;
  };
  const Case cases[] = {
    {"span start", {xOf(0) + 2, yOf(0)}, Z::ZoneTrackStart, Qt::SizeHorCursor, 1, -1},
    {"span end", {xOf(2000) - 3, yOf(0)}, Z::ZoneTrackEnd, Qt::SizeHorCursor, 1, -1},
    {"span body", {xOf(1000), yOf(0)}, Z::ZoneTrackBody, Qt::SizeAllCursor, 1, -1},
    {"right of the span", {xOf(2100), yOf(0)}, Z::ZoneNone, Qt::ArrowCursor, 1, -1},
    {"locked start", {xOf(500), yOf(1)}, Z::ZoneNone, Qt::ArrowCursor, 3, -1},
    {"locked end", {xOf(2500), yOf(1)}, Z::ZoneNone, Qt::ArrowCursor, 3, -1},
    {"locked body", {xOf(1500), yOf(1)}, Z::ZoneTrackBody, Qt::SizeAllCursor, 3, -1},
    {"narrow span, inside", {xOf(1020), yOf(2)}, Z::ZoneTrackBody, Qt::SizeAllCursor, 4, -1},
    {"narrow span, its start", {xOf(1000), yOf(2)}, Z::ZoneNone, Qt::ArrowCursor, 4, -1},
    {"keyframe", {xOf(1000) + 3, yOf(0, 0)}, Z::ZoneKeyframe, Qt::PointingHandCursor, 2, 1},
    {"beside a keyframe", {xOf(1000) + 4, yOf(0, 0)}, Z::ZoneNone, Qt::ArrowCursor, 2, -1},
    {"last keyframe", {xOf(2000) - 2, yOf(0, 0)}, Z::ZoneKeyframe, Qt::PointingHandCursor, 2, 2},
    {"remove button", {w - 10, top0 + 5}, Z::ZoneRemoveButton, Qt::PointingHandCursor, 1, -1},
    {"add button", {w - 30, top0 + 5}, Z::ZoneAddButton, Qt::PointingHandCursor, 1, -1},
    {"below the buttons", {w - 10, top0 + 30}, Z::ZoneNone, Qt::ArrowCursor, 0, -1},
    {"the name", {20, top0 + 5}, Z::ZoneNone, Qt::ArrowCursor, 1, -1},
    {"empty space", {xOf(500), tree()->viewport()->height() - 3}, Z::ZoneNone, Qt::ArrowCursor, 0, -1},
  };
  const QModelIndex nodes[] = {QModelIndex(), row(0), row(0, 0), row(1), row(2), row(0, 1)};
  kvnAnimationModel* model = m_editor->trackModel();
  for (const Case& c : cases)
  {
    move(c.at);
    EXPECT_EQ(tree()->hoverZone, c.zone) << c.what;
    EXPECT_EQ(tree()->cursor().shape(), c.shape) << c.what;
    EXPECT_EQ(tree()->hoveredNode, c.node ? model->nodeOf(nodes[c.node]) : nullptr) << c.what;
    EXPECT_EQ(tree()->hoveredKeyframeIndex, c.keyframe) << c.what;
  }
}

TEST_F(TimelineTest, OfTwoKeyframesCloserThanTheReachTheEarlierIsHit)
{
  write(m_id)->editTracks()[0]->elementAt(0).setValue(1030, QVariantList{1.0, 1.0, 0.0});
  move({xOf(1000) + 1, yOf(0, 0)});
  EXPECT_EQ(tree()->hoverZone, kvnAnimationTreeView::ZoneKeyframe);
  EXPECT_EQ(tree()->hoveredKeyframeTime, 1000);
  EXPECT_EQ(tree()->hoveredKeyframeIndex, 1);
  move({xOf(1030) + 1, yOf(0, 0)});
  EXPECT_EQ(tree()->hoveredKeyframeTime, 1030);
  EXPECT_EQ(tree()->hoveredKeyframeIndex, 2);
}

TEST_F(TimelineTest, ALeftClickSelectsInTheAnimation)
{
  // A keyframe of a track that starts later: the position is its start plus the key.
  press({xOf(500 + 2000), yOf(1, 0)});
  release({xOf(500 + 2000), yOf(1, 0)});
  EXPECT_EQ(m_editor->currentMillisecond(), 2500);
  EXPECT_EQ(in(read(m_id))->currentPositionMs(), 2500);
  EXPECT_EQ(in(read(m_id))->selectedTrackIndex(), 1);
  EXPECT_EQ(in(read(m_id))->selectedElementIndex(), 0);
  OdDbSelectionSetPtr selection = m_console->workingSelectionSet(db());
  ASSERT_FALSE(selection.isNull());
  EXPECT_TRUE(selection->isMember(m_id));

  // A track row selects the track alone.
  press({xOf(1000), yOf(0)});
  release({xOf(1000), yOf(0)});
  EXPECT_EQ(in(read(m_id))->selectedTrackIndex(), 0);
  EXPECT_EQ(in(read(m_id))->selectedElementIndex(), -1);

  // Empty space clears it.
  const QPoint empty(xOf(500), viewport()->height() - 3);
  press(empty);
  release(empty);
  EXPECT_EQ(in(read(m_id))->selectedTrackIndex(), -1);
  EXPECT_EQ(in(read(m_id))->selectedElementIndex(), -1);
}

// ---- Painting

// An animation never placed (position -1) is drawn at its start: the
// selected sub-track's key at 0 ms paints as the current one.
TEST_F(TimelineTest, ANewAnimationsKeyAtItsStartPaintsAsCurrent)
{
  {
    kvnDbAnimationPtr animation = write(m_id);
    ASSERT_EQ(in(animation)->currentPositionMs(), -1);
    animation->setSelectedTrackIndex(0);
    animation->setSelectedElementIndex(0);
  }
  m_editor->setFirstVisibleMillisecond(-1000);
  const QImage image = rendered();
  const int x = 300 + (0 - tree()->firstVisibleMillisecond()) / 10;
  const QRgb frame = image.pixel(x - 4, yOf(0, 0));
  EXPECT_TRUE(near(frame, over(QColor(255, 0, 0), QColor(32, 32, 64, 128)), 3)) << std::hex << frame;
}

TEST_F(TimelineTest, RowsPaintSpansHandlesAndKeyframes)
{
  // Track 0 selected, its location's keyframe at 1000 ms current.
  {
    kvnDbAnimationPtr animation = write(m_id);
    animation->setSelectedTrackIndex(0);
    animation->setSelectedElementIndex(0);
  }
  m_editor->setCurrentMillisecond(1000);
  move({xOf(2000), yOf(1)}); // nothing hovered but track 1's row
  QImage image = rendered();
  const QColor selectedFill(32, 32, 64, 128);
  const int cy = yOf(0, 0);
  // The current keyframe: a red frame around light red, under the selected row's fill
  // (probed beside the keys' centres, where the grid lines run).
  const QRgb frame = image.pixel(xOf(1000) - 4, cy);
  const QRgb centre = image.pixel(xOf(1000) + 2, cy);
  EXPECT_TRUE(near(frame, over(QColor(255, 0, 0), selectedFill), 3)) << std::hex << frame;
  EXPECT_TRUE(near(centre, over(QColor(255, 128, 128), selectedFill), 3)) << std::hex << centre;
  EXPECT_FALSE(near(image.pixel(xOf(1000) - 5, cy), over(QColor(255, 0, 0), selectedFill), 20));
  // Another keyframe of the row: dark red, 7 pixels wide.
  const QRgb other = image.pixel(xOf(2000) + 2, cy);
  EXPECT_TRUE(near(other, over(QColor(64, 32, 32), selectedFill), 3)) << std::hex << other;
  EXPECT_TRUE(near(image.pixel(xOf(2000) - 3, cy), over(QColor(64, 32, 32), selectedFill), 3));
  EXPECT_FALSE(near(image.pixel(xOf(2000) - 4, cy), over(QColor(64, 32, 32), selectedFill), 3));

  // A hovered keyframe is light red.
  move({xOf(500), yOf(0, 1)});
  ASSERT_EQ(tree()->hoverZone, kvnAnimationTreeView::ZoneKeyframe);
  image = rendered();
  EXPECT_TRUE(near(image.pixel(xOf(500) + 2, yOf(0, 1)), QColor(255, 128, 128), 3))
    << std::hex << image.pixel(xOf(500) + 2, yOf(0, 1));

  // Track 1's span from 500 to 2500 ms with handles at both ends; the body
  // hovered in its zone is yellowish.
  const int y1 = yOf(1);
  EXPECT_TRUE(near(image.pixel(xOf(500), y1 + 6), QColor(32, 32, 32), 4)) << std::hex << image.pixel(xOf(500), y1 + 6);
  EXPECT_TRUE(near(image.pixel(xOf(2500), y1 + 6), QColor(32, 32, 32), 4));
  const QRgb body = image.pixel(xOf(1500), y1 + 6);
  move({xOf(1500), y1});
  image = rendered();
  const QRgb hoveredBody = image.pixel(xOf(1500), y1 + 6);
  EXPECT_NE(body, hoveredBody);
  EXPECT_GT(qRed(hoveredBody), qBlue(hoveredBody) + 30);
  // Outside the span the row is not filled.
  EXPECT_NE(image.pixel(xOf(2700), y1 + 6), body);

  // Scrolled so that the span begins left of the cell: clipped there, only the right handle.
  m_editor->setFirstVisibleMillisecond(1000);
  image = rendered();
  const int xEnd = 300 + (2500 - tree()->firstVisibleMillisecond()) / 10;
  EXPECT_TRUE(near(image.pixel(xEnd, y1 + 6), QColor(32, 32, 32), 4));
  const QRgb leftEdge = image.pixel(301, y1 + 6);
  EXPECT_NE(leftEdge, image.pixel(xEnd + 40, y1 + 6));
  EXPECT_EQ(tree()->millisecondToX(500) < 300, true);
}

TEST_F(TimelineTest, TheTimelineColumnStretchesOverTheTree)
{
  EXPECT_EQ(tree()->header()->sectionResizeMode(1), QHeaderView::Stretch);
  QApplication::processEvents();
  EXPECT_EQ(tree()->header()->sectionPosition(1) + tree()->header()->sectionSize(1), viewport()->width());
  EXPECT_EQ(ruler()->geometry(), QRect(300, 0, tree()->header()->sectionSize(1), tree()->header()->height()));
}

TEST_F(TimelineTest, TheGridAndThePlayheadRunThroughTheTimelineOnly)
{
  m_editor->setCurrentMillisecond(1234);
  QImage image = rendered();
  const int y = viewport()->height() - 3; // below the rows
  const int step = tree()->tickStep();
  ASSERT_EQ(step, 200);
  // Major lines every 1000 ms, dashed minor ones between.
  EXPECT_TRUE(near(image.pixel(xOf(3000), y), QColor(64, 64, 64), 2)) << std::hex << image.pixel(xOf(3000), y);
  bool minorSeen = false;
  for (int dy = 0; dy < 10; ++dy)
    minorSeen = minorSeen || near(image.pixel(xOf(2800), y - dy), QColor(128, 128, 128), 2);
  EXPECT_TRUE(minorSeen);
  const QRgb base = image.pixel(xOf(700), y);
  // The playhead band at 1234 ms, 3 pixels wide.
  const int px = 300 + 123;
  EXPECT_TRUE(near(image.pixel(px, y), over(base, QColor(128, 92, 92, 128)), 3)) << std::hex << image.pixel(px, y);
  EXPECT_EQ(image.pixel(px + 3, y), base);

  // At a zoom where lines would fall within 2 pixels of each other, every one is skipped that would.
  m_editor->setZoom(0.00001);
  image = rendered();
  int lines = 0;
  for (int x = 301; x < viewport()->width(); ++x)
    if (image.pixel(x, y) != base && image.pixel(x - 1, y) == base)
      ++lines;
  EXPECT_LE(lines, (viewport()->width() - 300) / 2);

  // A position left of the timeline: no playhead.
  m_editor->setZoom(0.05);
  m_editor->setFirstVisibleMillisecond(2000);
  m_editor->setCurrentMillisecond(0);
  image = rendered();
  for (int x = 0; x < 320; ++x)
    EXPECT_FALSE(near(image.pixel(x, y), over(base, QColor(128, 92, 92, 128)), 1) && image.pixel(x, y) != base) << x;
}

TEST_F(TimelineTest, WithoutAnAnimationOnlyTheBaseIsPainted)
{
  m_editor->selectAnimation(OdDbObjectId());
  m_editor->syncModelsToEditedAnimation();
  EXPECT_EQ(m_editor->trackModel()->rowCount(), 0);
  const QImage image = rendered();
  EXPECT_FALSE(image.isNull());
  move({xOf(1000), 10});
  EXPECT_EQ(tree()->hoveredNode, nullptr);
  press({xOf(1000), 10});
  release({xOf(1000), 10});
}

// ---- Mouse drags

TEST_F(TimelineTest, DraggingEmptySpacePansPastZero)
{
  const QPoint empty(xOf(1000), viewport()->height() - 3);
  drag(empty, {empty + QPoint(30, 0), empty + QPoint(50, 0)});
  EXPECT_EQ(m_editor->firstVisibleMillisecond(), -500);
  EXPECT_FALSE(tree()->isPanning());
}

TEST_F(TimelineTest, DraggingABarMovesAndStretchesTheTrack)
{
  // The body: slow moves of 0.5 ms each add up.
  QList<QPoint> slow;
  for (int i = 1; i <= 4; ++i)
    slow << QPoint(xOf(1000) + i * 5, yOf(0));
  drag({xOf(1000), yOf(0)}, slow);
  EXPECT_EQ(track(0).startMillisecond(), 200);
  EXPECT_FALSE(tree()->isDragging());

  // The end edge, stretched by 1000 ms.
  const int end = tree()->millisecondToX(200 + 2000);
  drag({end - 1, yOf(0)}, {{end + 99, yOf(0)}});
  EXPECT_EQ(track(0).lastKeyframeTime(), 3000);
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 1500, 3000}));

  // The start edge dragged past the end stops before the keys meet.
  const int start = tree()->millisecondToX(200);
  drag({start + 1, yOf(0)}, {{start + 600, yOf(0)}});
  const QList<int> squeezed = keys(0, 0);
  ASSERT_EQ(squeezed.size(), 3);
  EXPECT_LT(squeezed[0], squeezed[1]);
  EXPECT_LT(squeezed[1], squeezed[2]);
  // Not turned inside out: the first key is still the first value.
  EXPECT_EQ(track(0).elementAt(0).values().first().toList().value(0).toDouble(), 0.0);
  EXPECT_LE(track(0).firstKeyframeTime(), track(0).lastKeyframeTime());
  EXPECT_EQ(keys(0, 1).size(), 1);
}

TEST_F(TimelineTest, DraggingAKeyframeMovesItButNotOntoAnother)
{
  drag({xOf(1000), yOf(0, 0)}, {{xOf(1000) + 20, yOf(0, 0)}});
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 1200, 2000}));
  EXPECT_EQ(in(read(m_id))->constTracks()[0]->elementAt(0).values().value(1200).toList().value(0).toDouble(), 1.0);

  // Onto the key at 2000 ms: it stays; the next step counts from there.
  press({xOf(1200), yOf(0, 0)});
  move({xOf(2000), yOf(0, 0)}, Qt::LeftButton);
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 1200, 2000}));
  move({xOf(2100), yOf(0, 0)}, Qt::LeftButton);
  release({xOf(2100), yOf(0, 0)});
  EXPECT_EQ(keys(0, 0), (QList<int>{0, 1300, 2000}));
  EXPECT_FALSE(tree()->isDragging());

  // The keys of a track timed by speed are not dragged.
  drag({xOf(500 + 2000), yOf(1, 0)}, {{xOf(500 + 2000) + 30, yOf(1, 0)}});
  EXPECT_EQ(keys(1, 0), (QList<int>{0, 2000}));
}

// ---- Menus

TEST_F(TimelineTest, TheContextMenuEnablesWhatTheRowAllows)
{
  const auto enabled = [this]() {
    QStringList on;
    for (QAction* action : tree()->contextMenu()->actions())
      if (!action->isSeparator() && action->isEnabled())
        on << action->objectName();
    return on.join(QLatin1Char(','));
  };
  const auto rightClick = [this](QPoint p) {
    press(p, Qt::RightButton);
    emit tree()->contextMenu()->aboutToShow();
    tree()->contextMenu()->hide();
  };
  rightClick({xOf(2800), viewport()->height() - 3});
  EXPECT_EQ(enabled(), QString());
  rightClick({xOf(1000), yOf(0)});
  EXPECT_EQ(enabled(), QStringLiteral("Rename Track,Remove Track,Add Sub-Track"));
  rightClick({xOf(1500), yOf(0, 0)});
  EXPECT_EQ(enabled().toStdString(), "Copy Sub-Track Values,Remove Sub-Track,Edit Sub-Track,"
                                     "ReCompute KF Times by Distance,Add KeyFrame,Append KeyFrame");
  subTrackClipboard().keyframes.insert(0, 1.0);
  rightClick({xOf(1000), yOf(0, 0)});
  EXPECT_EQ(enabled().toStdString(), "Copy Sub-Track Values,Paste Sub-Track Values,Remove Sub-Track,Edit Sub-Track,"
                                     "ReCompute KF Times by Distance,Append KeyFrame,Remove KeyFrame,Edit KeyFrame");
  subTrackClipboard().keyframes.clear();
  // Timed by speed on an object track: no recompute.
  rightClick({xOf(1000), yOf(1, 0)});
  EXPECT_EQ(enabled().toStdString(), "Copy Sub-Track Values,Remove Sub-Track,Edit Sub-Track,Add KeyFrame,"
                                     "Append KeyFrame");
  // A closed path of more than two keys: no append.
  write(m_id)->editTracks()[0]->elementAt(0).setValue(3000, QVariantList{0.0, 0.0, 0.0});
  rightClick({xOf(1500), yOf(0, 0)});
  EXPECT_FALSE(enabled().contains(QStringLiteral("Append KeyFrame")));
  EXPECT_TRUE(enabled().contains(QStringLiteral("ReCompute KF Times by Distance")));
}

TEST_F(TimelineTest, TheAddSubTrackMenuOffersWhatTheTrackAllows)
{
  const auto offered = [this](int trackRow) {
    move({tree()->header()->sectionSize(0) - 30, tree()->visualRect(row(trackRow, -1, 0)).top() + 5});
    emit tree()->addElementMenu()->aboutToShow();
    QStringList texts;
    for (QAction* action : tree()->addElementMenu()->actions())
      texts << action->text();
    return texts;
  };
  QStringList camera;
  for (kvnAnimationItem::AnimationType t :
       {kvnAnimationItem::LocationBySpline, kvnAnimationItem::LocationByPoints, kvnAnimationItem::RotationByAngles,
        kvnAnimationItem::RotationToEntity, kvnAnimationItem::RotationToTarget, kvnAnimationItem::Scale})
    camera << kvnAnimationItem::animationType2String(t);
  EXPECT_EQ(offered(0), camera + QStringList({"Fov", "Depth Of Field", "Focus Distance"}));
  EXPECT_EQ(offered(2), (QStringList{"Time", "Day", "Month", "Year", "Sky Sequence", "North", "Longitude", "Latitude"}));
}

TEST_F(TimelineTest, TheAddTrackMenuHasItsFourEntries)
{
  QStringList texts;
  for (QAction* action : trackHeader()->addTrackMenu()->actions())
    texts << action->text();
  EXPECT_EQ(texts, (QStringList{"Camera Track", "Environment Track", "Db Object Track", "Spawned Object Track"}));
}

} // namespace

namespace {

TEST_F(TimelineTest, UnderADarkPaletteALightTypeColourGetsDarkText)
{
  const QPalette saved = QApplication::palette();
  QPalette dark(saved);
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  QApplication::setPalette(dark);
  QAbstractItemModel* model = tree()->model();
  for (const QModelIndex& index : {row(0, 0, 0), row(0, 1, 0), row(2, 0, 0)})
  {
    const QColor type = model->data(index, Qt::BackgroundRole).value<QColor>();
    const QColor text = model->data(index, Qt::ForegroundRole).value<QColor>();
    EXPECT_EQ(text, type.lightnessF() > 0.5 ? QColor(32, 32, 32) : QColor(230, 230, 230)) << type.name().toStdString();
  }
  QApplication::setPalette(saved);
}

} // namespace
