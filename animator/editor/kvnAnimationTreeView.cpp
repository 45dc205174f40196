/*
 * Draws an animation's tracks as rows with names in column 0 and a timeline in column 1, and turns
 * mouse input on them into edits. A mouse move or press first goes through updateHover, which
 * records the node, zone and key under the pointer in the hover fields; the press, drag, menu and
 * delegate code then work from those fields. Each paint of the tree recomputes zoom, tick step and
 * first visible millisecond, and rows, grid lines and ruler share these values. Current time, zoom
 * and scroll position belong to the editor widget, while the selected row is stored in the
 * animation itself. Edits close the animation before they notify the model, the editor or the
 * views.
 */
#include "kvnAnimationTreeView.h"

#include "kvnAnimationEditing.h"
#include "kvnAnimationEditorWidget.h"
#include "kvnAnimationModel.h"

#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QPushButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// The track of a node in an open animation; null when its index no longer fits.
const kvnAnimationTrack* trackOf(const kvnDbAnimationPtr& animation, const AnimationTreeNode* node)
{
  // A negative track index stands for a node without a track, such as what selectHovered writes
  // when nothing is hovered.
  if (animation.isNull() || !node || node->trackIndex < 0)
    return nullptr;
  const std::vector<kvnAnimationTrackPtr>& tracks = constOf(animation)->constTracks();
  return size_t(node->trackIndex) < tracks.size() ? tracks[size_t(node->trackIndex)].get() : nullptr;
}

// The element of a sub-track node; null when it no longer fits.
const kvnAnimationItem* elementOf(const kvnDbAnimationPtr& animation, const AnimationTreeNode* node)
{
  // A non-null result also proves that trackOf succeeded, so callers may use the track without
  // testing it again.
  const kvnAnimationTrack* track = trackOf(animation, node);
  if (!track || !node->isElement() || node->elementIndex >= track->numElements())
    return nullptr;
  return &track->elementAt(node->elementIndex);
}

// Both indices have to match, so selecting a sub-track does not mark the row of the track that
// holds it.
bool isSelectedRow(const kvnDbAnimationPtr& animation, const AnimationTreeNode* node)
{
  return !animation.isNull() && node && constOf(animation)->selectedTrackIndex() == node->trackIndex &&
         constOf(animation)->selectedElementIndex() == node->elementIndex;
}

bool isLocationType(kvnAnimationItem::AnimationType type)
{
  return type == kvnAnimationItem::LocationByPoints || type == kvnAnimationItem::LocationBySpline;
}
} // namespace

// One clipboard serves all tree views of the process. It is created on the first call and lives
// until exit, so values copied in one view can be pasted in another.
kvnSubTrackClipboard& subTrackClipboard()
{
  static kvnSubTrackClipboard clipboard;
  return clipboard;
}

kvnAnimationTreeView::kvnAnimationTreeView(kvnAnimationEditorWidget* editor, QWidget* parent)
  : QTreeView(parent), m_cursorOffset(editor ? editor->currentMillisecond() : 0), m_editor(editor)
{
  // Without tracking, Qt sends move events only while a button is held, and hover zones and cursor
  // shapes would not follow the pointer.
  setMouseTracking(true);
  setMinimumWidth(600);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Qt's own row selection is off; the selection lives in the animation and drawRow paints it.
  setSelectionMode(QAbstractItemView::NoSelection);

  m_addElementMenu = new QMenu(this);
  connect(m_addElementMenu, &QMenu::aboutToShow, this, &kvnAnimationTreeView::addElementMenuOnShow);

  m_contextMenu = new QMenu(this);
  const char* const entries[] = {"Rename Track",
                                 "Remove Track",
                                 "Add Sub-Track",
                                 "Copy Sub-Track Values",
                                 "Paste Sub-Track Values",
                                 "Remove Sub-Track",
                                 "Edit Sub-Track",
                                 "ReCompute KF Times by Distance",
                                 "Add KeyFrame",
                                 "Append KeyFrame",
                                 "Remove KeyFrame",
                                 "Edit KeyFrame"};
  // The object name holds the untranslated text and the label the translated one. Later lookups go
  // by object name, so they work in any language, but a changed entry must be changed in every
  // findChild and enable call too.
  for (const char* entry : entries)
  {
    QAction* action = m_contextMenu->addAction(tr(entry));
    action->setShortcut(QKeySequence());
    action->setObjectName(QString::fromLatin1(entry));
    if (action->text() == tr("Remove Track") || action->text() == tr("ReCompute KF Times by Distance"))
      m_contextMenu->addSeparator();
  }
  // Finds the action by object name, so it can be used only after the loop above has created the
  // entries.
  const auto on = [this](const char* entry, void (kvnAnimationTreeView::*operation)()) {
    connect(m_contextMenu->findChild<QAction*>(QString::fromLatin1(entry)), &QAction::triggered, this, operation);
  };
  // The menu opens where updateHover last saw the pointer, because a triggered action carries no
  // mouse position.
  connect(m_contextMenu->findChild<QAction*>(QStringLiteral("Add Sub-Track")), &QAction::triggered, this,
          [this]() { m_addElementMenu->popup(viewport()->mapToGlobal(m_mousePosition + QPoint(5, -10))); });
  connect(m_contextMenu->findChild<QAction*>(QStringLiteral("Remove Track")), &QAction::triggered, this,
          [this]() { removeRow(true); });
  connect(m_contextMenu->findChild<QAction*>(QStringLiteral("Remove Sub-Track")), &QAction::triggered, this,
          [this]() { removeRow(false); });
  on("Rename Track", &kvnAnimationTreeView::renameTrack);
  on("Copy Sub-Track Values", &kvnAnimationTreeView::copySubTrackValues);
  on("Paste Sub-Track Values", &kvnAnimationTreeView::pasteSubTrackValues);
  on("ReCompute KF Times by Distance", &kvnAnimationTreeView::recomputeKeyframeTimes);
  on("Add KeyFrame", &kvnAnimationTreeView::addKeyframeUnderPointer);
  on("Append KeyFrame", &kvnAnimationTreeView::appendKeyframe);
  on("Remove KeyFrame", &kvnAnimationTreeView::removeKeyframe);
  on("Edit Sub-Track", &kvnAnimationTreeView::editSubTrack);
  on("Edit KeyFrame", &kvnAnimationTreeView::editKeyframe);
  // Entries are enabled afresh on each opening, since what applies depends on the row and key
  // hovered at that moment.
  connect(m_contextMenu, &QMenu::aboutToShow, this, &kvnAnimationTreeView::enableContextMenu);
}

// True for an object track in which at least one location sub-track takes its duration from the
// animation speed. Dragging the ends or keys of such a track is refused, while moving it as a
// whole stays possible.
bool kvnAnimationTreeView::isTimedBySpeed(const kvnAnimationTrack& track)
{
  const QString type = track.trackTypeIdentifier();
  if (type != QLatin1String("Object") && type != QLatin1String("SpawnedObject"))
    return false;
  for (int i = 0; i < track.numElements(); ++i)
    if (track.elementAt(i).durationByAnimationSpeed() && isLocationType(track.elementAt(i).animationType()))
      return true;
  return false;
}

// Links or unlinks the change signal of the tracks that the model's animation holds at the time of
// the call. A null model, another model type or an animation that can't be opened is passed over
// silently.
void kvnAnimationTreeView::connectTracks(QAbstractItemModel* model, bool connectThem)
{
  kvnAnimationModel* tracks = dynamic_cast<kvnAnimationModel*>(model);
  kvnDbAnimationPtr animation = tracks ? openAnimation(tracks->animationId()) : kvnDbAnimationPtr();
  if (animation.isNull())
    return;
  for (const kvnAnimationTrackPtr& track : constOf(animation)->constTracks())
  {
    // The unique flag keeps a repeated call from doubling the connection, which would queue the
    // refresh twice for one change.
    if (connectThem)
      connect(track.get(), &kvnAnimationTrack::onTrackItemChanged, this, &kvnAnimationTreeView::onItemValuesChanged,
              Qt::UniqueConnection);
    else
      disconnect(track.get(), &kvnAnimationTrack::onTrackItemChanged, this, &kvnAnimationTreeView::onItemValuesChanged);
  }
}

void kvnAnimationTreeView::setModel(QAbstractItemModel* newModel)
{
  // The old tracks have to be unlinked before the base call, because afterwards model() returns
  // the new model.
  connectTracks(model(), false);
  QTreeView::setModel(newModel);
  // A new model resets the header's sections: names fixed, the timeline stretched.
  if (header()->count() == 2)
  {
    // A resize mode can be set only on an existing section, so this follows the base call and the
    // check of the section count.
    header()->setSectionResizeMode(0, QHeaderView::Fixed);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
  }
  connectTracks(newModel, true);
}

// Ignores which track and item changed and refreshes everything. The work is queued, so it runs
// from the event loop after the emitting code has returned, not in the middle of its change.
void kvnAnimationTreeView::onItemValuesChanged(kvnAnimationTrack*, int)
{
  // The queued call may run later than the view lives; the guarded pointer then reads as null and
  // nothing is touched.
  QPointer<kvnAnimationTreeView> self(this);
  QMetaObject::invokeMethod(
    this,
    [self]() {
      if (!self || !self->model())
        return;
      emit self->model()->dataChanged(QModelIndex(), QModelIndex());
      emit self->model()->layoutChanged();
      if (self->m_editor)
        emit self->m_editor->animationSizeChanged(self->m_editor->animationEndMillisecond());
      self->viewport()->update();
    },
    Qt::QueuedConnection);
}

// Passes on the width in pixels that a time label needs: the stored one, or when that is negative,
// the measured width of a sample label in the application font.
void kvnAnimationTreeView::updateTimelineGeometry()
{
  updateTimelineGeometry(m_labelWidth >= 0
                           ? m_labelWidth
                           : QFontMetrics(QApplication::font()).boundingRect(QStringLiteral("-250.0s")).width());
}

// Derives the timeline's scale from the editor's zoom and the label width w in pixels. Painting,
// hit tests and the ruler read the results, so they are only as fresh as the last call, which
// paintEvent makes before it draws.
void kvnAnimationTreeView::updateTimelineGeometry(double w)
{
  if (!m_editor)
    return;
  const double z = m_editor->zoom();
  // This equals 2 * z, in pixels per millisecond. An editor zoom of 0.01 gives 0.02, so 50 ms
  // share one pixel; a zoom of 1 gives two pixels per millisecond.
  m_zoom = 1.0 / (0.5 / z);
  m_firstVisibleMs = m_editor->firstVisibleMillisecond();
  // The column width divided by m_zoom: 600 pixels at 0.02 cover 30000 ms.
  m_lastVisibleMs = int(m_firstVisibleMs + header()->sectionSize(1) * 0.5 / z);
  const int steps[] = {720000, 360000, 180000, 120000, 60000, 12000, 6000, 2000, 1000, 500, 200, 100, 50, 10};
  // Walks from coarse to fine and keeps the finest step that is still at least a third of a label
  // wide. With w = 45 and m_zoom = 0.02 the limit is 750 ms, so 1000 is kept and 500 ends the
  // loop. Labels stand on every fifth tick, here 100 pixels apart. The list has to stay in
  // descending order.
  for (int step : steps)
  {
    if (w / 3.0 / m_zoom > step)
      break;
    m_tickStep = step;
  }
  // Moves the start to a whole step so that ticks fall on round times: 3470 with a step of 1000
  // becomes 3000. The x mapping uses this rounded start, not the editor's own value.
  m_firstVisibleMs -= m_firstVisibleMs % m_tickStep;
  // Measured from the rounded start, so it has to come after the rounding. It is negative when the
  // current time lies left of the visible range.
  m_cursorOffset = m_editor->currentMillisecond() - m_firstVisibleMs;
  // The ruler over the timeline column as it is now (a stretch does not always signal).
  if (kvnAnimationtreeViewHeader* widgets = dynamic_cast<kvnAnimationtreeViewHeader*>(header()))
    widgets->placeWidgets();
}

// Maps an absolute time to a viewport x. With a start of 3000, a zoom of 0.02 and the timeline
// column at 300, 5000 ms lands on 340. Key times are relative to their track, so callers add the
// track's start first.
int kvnAnimationTreeView::millisecondToX(int ms) const
{
  return int((ms - m_firstVisibleMs) * m_zoom + header()->sectionPosition(1));
}

// An index of -1 means that no key is hovered. The time can't tell this, because 0 may also be the
// time of a key.
void kvnAnimationTreeView::clearHover()
{
  hoveredNode = nullptr;
  hoveredIndex = QModelIndex();
  hoverZone = ZoneNone;
  hoveredKeyframeIndex = -1;
  hoveredKeyframeTime = 0;
}

void kvnAnimationTreeView::paintEvent(QPaintEvent* event)
{
  // Has to run before the base call, as the delegate places bars and keys with these values while
  // the rows are painted. Grid and cursor are drawn afterwards and so lie on top of the rows.
  updateTimelineGeometry();
  QTreeView::paintEvent(event);
  QPainter painter(viewport());
  const QRect area = event->rect();
  const int x0 = header()->sectionPosition(1);
  int lastX = area.left();
  const QPen major(QColor(64, 64, 64), 1, Qt::SolidLine);
  const QPen minor(QColor(128, 128, 128), 1, Qt::DashLine);
  // A step of 0 would keep the loop from advancing. The loop variable is 64 bits wide, so adding a
  // step near the top of the int range does not overflow.
  if (m_tickStep > 0)
    for (qint64 t = m_firstVisibleMs; t < m_lastVisibleMs; t += m_tickStep)
    {
      const int x = int((t - m_firstVisibleMs) * m_zoom + x0);
      // Drops ticks that would touch the previous line, and also those left of the repainted area,
      // since lastX starts at its left edge.
      if (x <= lastX + 1)
        continue;
      // The test uses absolute time, so solid lines stay on the same times while scrolling. With a
      // step of 1000 they stand at 5000 and 10000, the same ticks that carry labels in the ruler.
      painter.setPen(t % (5 * qint64(m_tickStep)) == 0 ? major : minor);
      painter.drawLine(x, area.top(), x, area.bottom());
      lastX = x;
    }
  // A current time left of the visible start gives an x below x0 and is not drawn, so the cursor
  // bar can't appear over the name column.
  const double x = m_cursorOffset * m_zoom + x0;
  if (x > x0 && x < area.right())
    painter.fillRect(QRect(int(x - 1), area.top(), 3, area.height()), QColor(128, 92, 92, 128));
}

// Frames the row and tints it when the animation names it as selected. The tint is translucent and
// goes over the finished row, so text and keys remain visible.
void kvnAnimationTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QTreeView::drawRow(painter, option, index);
  painter->save();
  painter->setPen(QPen(Qt::SolidLine));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(option.rect);
  const kvnAnimationModel* tracks = dynamic_cast<const kvnAnimationModel*>(model());
  const AnimationTreeNode* node = tracks && index.isValid() ? tracks->nodeOf(index) : nullptr;
  if (node && !node->isRoot())
  {
    kvnDbAnimationPtr animation = openEditedAnimation();
    if (isSelectedRow(animation, node))
      painter->fillRect(option.rect, QColor(32, 32, 64, 128));
  }
  painter->restore();
}

// Finds what lies under x in a timeline cell and sets the hover fields and cursor shape to match.
// Returns whether a special cursor is wanted; keyframeMs is filled only when a key is hit during a
// selecting click, so plain hovering does not move the current time.
bool kvnAnimationTreeView::hoverTimeline(AnimationTreeNode* node, int x, bool select, Qt::CursorShape& shape,
                                         int& keyframeMs)
{
  bool wanted = false;
  // Set before any zone is found, so that a click on an empty stretch of the row still selects it.
  hoveredNode = node;
  kvnDbAnimationPtr animation = openEditedAnimation();
  const kvnAnimationTrack* track = trackOf(animation, node);
  if (track)
  {
    const int s = track->startMillisecond();
    const int t = timeToX(s + track->firstKeyframeTime());
    const int o = timeToX(s + track->lastKeyframeTime());
    if (node->isTrack())
    {
      // A track timed by speed shows no zones at its ends, since resizing would contradict the
      // times that the speed dictates.
      const bool locked = isTimedBySpeed(*track);
      const auto zone = [&](HoverZone z, Qt::CursorShape c) {
        hoverZone = z;
        shape = c;
        wanted = true;
      };
      // With ends less than 6 pixels apart, the two 3-pixel grab ranges would cover the whole bar,
      // so only the body is offered. For ends at 100 and 104, x from 101 to 103 moves the track.
      if (std::abs(o - t) < 6)
      {
        if (t < x && x < o)
          zone(ZoneTrackBody, Qt::SizeAllCursor);
      }
      else if (std::abs(x - t) <= 3)
      {
        if (!locked)
          zone(ZoneTrackStart, Qt::SizeHorCursor);
      }
      else if (std::abs(x - o) > 3)
      {
        // Reached when x is more than 3 pixels from both ends, so only the range between them is
        // left to test.
        if (t < x && x < o)
          zone(ZoneTrackBody, Qt::SizeAllCursor);
      }
      else if (!locked)
        zone(ZoneTrackEnd, Qt::SizeHorCursor);
    }
    else if (const kvnAnimationItem* element = elementOf(animation, node))
    {
      // A cheap rejection by the span of the whole track, widened by the reach of a key, before
      // any keys are looked at.
      if (t - 4 <= x && x <= o + 4)
      {
        // Keys left of the pointer's reach are passed over at once.
        const kvnAnimationItem::Keyframes& keys = element->values();
        // Inverts the x mapping for a point 4 pixels left of the pointer and subtracts the track's
        // start, as keys are stored relative to it. With x = 344, the column at 300, a zoom of
        // 0.02, a first time of 3000 and s = 1000, the search begins at key 4000. Rounding down
        // keeps keys within reach from being skipped.
        const int from = int(std::floor((x - 4 - header()->sectionPosition(1)) / m_zoom)) + m_firstVisibleMs - s;
        auto it = keys.lowerBound(from);
        // The ordinal counts from the first key, not from where the search began, because the
        // delegate compares it with its own count over the whole map.
        int position = int(std::distance(keys.constBegin(), kvnAnimationItem::Keyframes::const_iterator(it)));
        for (; it != keys.end(); ++it, ++position)
        {
          // Keys ascend and so do their x values, so the first key beyond the pointer's reach ends
          // the search. If several keys are in reach, the leftmost wins.
          const int kx = timeToX(s + it.key());
          if (kx >= x + 4)
            break;
          if (std::abs(x - kx) < 4)
          {
            hoverZone = ZoneKeyframe;
            hoveredKeyframeIndex = position;
            hoveredKeyframeTime = it.key();
            shape = Qt::PointingHandCursor;
            wanted = true;
            if (select)
              keyframeMs = s + it.key();
            break;
          }
        }
      }
    }
  }
  return wanted;
}

// Hit test for the two icons at the right end of the name column. It relies on hoveredIndex being
// set already, and its 24-pixel boxes have to agree with where the delegate draws the icons.
bool kvnAnimationTreeView::hoverRowButtons(AnimationTreeNode* node, int x, int y, Qt::CursorShape& shape)
{
  bool wanted = false;
  const QRect cell = visualRect(hoveredIndex);
  if (y > cell.top() && y < cell.top() + 24)
  {
    // Set only in the top 24 pixels of the cell; below that band the name column counts as no row.
    hoveredNode = node;
    const int w = header()->sectionSize(0);
    // For a column 300 wide, x from 277 up is the remove button and 253 to 276 the add button.
    if (x > w - 24)
      hoverZone = ZoneRemoveButton;
    else if (x > w - 48)
      hoverZone = ZoneAddButton;
    if (hoverZone != ZoneNone)
    {
      shape = Qt::PointingHandCursor;
      wanted = true;
    }
  }
  return wanted;
}

// Stores the hovered row as the animation's selection and returns whether anything was written.
// With nothing hovered both indices are -1, so a click on empty space clears the selection.
bool kvnAnimationTreeView::selectHovered()
{
  bool written = false;
  kvnDbAnimationPtr animation = openEditedAnimation();
  if (!animation.isNull())
  {
    const int element = hoveredNode ? hoveredNode->elementIndex : -1;
    const int trackIndex = hoveredNode ? hoveredNode->trackIndex : -1;
    const bool same = element == constOf(animation)->selectedElementIndex() &&
                      trackIndex == constOf(animation)->selectedTrackIndex();
    // A second click on the selected row still writes when the editor's time and the animation's
    // stored position differ, for instance after the click has just moved the time to a key.
    const bool settled = !hoveredNode || trackIndex == -1 ||
                         (m_editor && m_editor->currentMillisecond() == constOf(animation)->currentPositionMs());
    if (!(same && settled))
    {
      written = true;
      // The animation is opened for reading and upgraded only here, so a click that changes
      // nothing does not modify the object.
      animation->upgradeOpen();
      animation->setSelectedElementIndex(element);
      animation->setSelectedTrackIndex(trackIndex);
      animation->recordGraphicsModified();
      animation->downgradeOpen();
      // Id and database are read before the release, which empties the pointer. The object has to
      // be closed before views, console and palette are called, since they may open it themselves.
      const OdDbObjectId id = animation->objectId();
      OdDbDatabase* db = animation->database();
      animation.release();
      if (IkvnViewSystem* views = getViewSystem())
        if (db)
          views->updateViews(db);
      if (element >= 0 && db)
      {
        if (IkvnConsole* console = getConsole())
        {
          OdDbSelectionSetPtr selection = console->workingSelectionSet(db);
          // If the animation is already in the working selection, it is left as it is; otherwise
          // the animation replaces whatever was selected.
          if (selection.isNull() || !selection->isMember(id))
          {
            console->clearSelection(db);
            // Fetched again after clearing, so that the append goes to the set that is current
            // now.
            selection = console->workingSelectionSet(db);
            if (!selection.isNull())
              selection->append(id);
            console->refreshSelection(db);
          }
        }
        if (IkvnPropSystem* palette = getPropSystem())
          palette->refreshPalette(db);
        if (IkvnConsole* console = getConsole())
          console->refreshDisplay(db);
      }
    }
  }
  return written;
}

// The entry point for each press and move: records the position, finds row and zone, selects on
// request, then adjusts the cursor. The column decides whether the timeline or the button test
// runs.
void kvnAnimationTreeView::updateHover(int x, int y, bool select)
{
  m_mousePosition = QPoint(x, y);
  // During a pan or drag the hover fields stay frozen, so dragBy keeps hold of the node and zone
  // that were pressed even when the pointer leaves them. The position above is still updated, as
  // panning reads it.
  if (m_panning || m_dragging)
    return;
  // Remembered before the reset, so that the repaint below happens only when node or zone has
  // changed.
  AnimationTreeNode* const previousNode = hoveredNode;
  const HoverZone previousZone = hoverZone;
  clearHover();
  hoveredIndex = indexAt(QPoint(x, y));
  bool wanted = false;
  Qt::CursorShape shape = Qt::ArrowCursor;
  int keyframeMs = -1;
  const kvnAnimationModel* tracks = dynamic_cast<const kvnAnimationModel*>(model());
  AnimationTreeNode* node = tracks && hoveredIndex.isValid() ? tracks->nodeOf(hoveredIndex) : nullptr;
  if (node && node->isRoot())
    node = nullptr;
  if (node && hoveredIndex.column() == 1)
    wanted = hoverTimeline(node, x, select, shape, keyframeMs);
  else if (node && hoveredIndex.column() == 0)
    wanted = hoverRowButtons(node, x, y, shape);
  // Has to precede selectHovered, which compares the editor's time with the stored one to decide
  // whether to write.
  if (keyframeMs >= 0 && m_editor)
    m_editor->setCurrentMillisecond(keyframeMs);

  const bool written = select && selectHovered();
  if ((written || hoveredNode != previousNode || hoverZone != previousZone) && model())
    emit model()->layoutChanged();
  if (wanted)
  {
    // A move within the same zone finds the shape already set and skips the call.
    if (cursor().shape() != shape || !testAttribute(Qt::WA_SetCursor))
      setCursor(shape);
  }
  else if (cursor().shape() != Qt::ArrowCursor || testAttribute(Qt::WA_SetCursor))
    unsetCursor();
}

void kvnAnimationTreeView::mousePressEvent(QMouseEvent* event)
{
  QTreeView::mousePressEvent(event);
  // Brings the hover fields up to date before the button is acted on. Only the left button
  // selects; the right one just finds the row that its menu will refer to.
  updateHover(event->pos().x(), event->pos().y(), event->button() == Qt::LeftButton);
  if (event->button() == Qt::RightButton)
  {
    m_contextMenu->popup(viewport()->mapToGlobal(event->pos() + QPoint(5, -10)));
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  // Without a hovered node the press counts as ZoneNone and begins a pan, as does a press on a row
  // away from its zones.
  switch (hoveredNode ? hoverZone : ZoneNone)
  {
  case ZoneNone:
    m_panning = true;
    m_pressPosition = event->pos();
    break;
  case ZoneAddButton:
    // On a track the add button asks for the kind of sub-track; on a sub-track it adds a key
    // directly.
    if (hoveredNode->isTrack())
      m_addElementMenu->popup(viewport()->mapToGlobal(event->pos() + QPoint(5, -10)));
    else
      addKeyframeAtPosition();
    break;
  case ZoneRemoveButton:
    removeRow(hoveredNode->isTrack());
    break;
  case ZoneTrackStart:
  case ZoneTrackEnd:
  case ZoneTrackBody:
    m_dragging = true;
    m_pressPosition = event->pos();
    break;
  case ZoneKeyframe:
  {
    kvnDbAnimationPtr animation = openEditedAnimation();
    const kvnAnimationTrack* track = trackOf(animation, hoveredNode);
    // A key whose time comes from the speed can be selected and edited but not dragged, so no drag
    // begins.
    if (track && !isTimedBySpeed(*track))
    {
      m_dragging = true;
      m_pressPosition = event->pos();
    }
    break;
  }
  }
}

void kvnAnimationTreeView::mouseMoveEvent(QMouseEvent* event)
{
  QTreeView::mouseMoveEvent(event);
  updateHover(event->pos().x(), event->pos().y(), false);
  if (m_panning && m_editor)
  {
    // Dragging 40 pixels to the right at a zoom of 0.02 gives -2000 ms, so the view scrolls to
    // earlier times and the content follows the pointer.
    m_editor->setFirstVisibleMillisecond(int((m_pressPosition.x() - m_mousePosition.x()) / m_zoom) +
                                         m_editor->firstVisibleMillisecond());
    // The origin moves along, so each event adds only its own distance to the scroll position.
    m_pressPosition = m_mousePosition;
  }
  else if (m_dragging)
  {
    const int d = int((event->pos().x() - m_pressPosition.x()) / m_zoom);
    // The origin is kept when the distance is below one millisecond, so small moves add up. At two
    // pixels per millisecond a single pixel gives 0, and the second one gives 1.
    if (d == 0)
      return;
    m_pressPosition = event->pos();
    dragBy(d);
  }
}

// Applies a step of d milliseconds to whatever the press took hold of: the whole track, one of its
// ends or a single key. The stored indices are checked against the track again, since the
// animation is reopened for each step.
void kvnAnimationTreeView::dragBy(int d)
{
  kvnDbAnimationPtr animation = openEditedAnimation(OdDb::kForWrite);
  if (animation.isNull() || !hoveredNode || hoveredNode->trackIndex < 0)
    return;
  std::vector<kvnAnimationTrackPtr>& tracks = animation->editTracks();
  if (size_t(hoveredNode->trackIndex) >= tracks.size())
    return;
  kvnAnimationTrack& track = *tracks[size_t(hoveredNode->trackIndex)];
  const int first = track.firstKeyframeTime();
  const int last = track.lastKeyframeTime();
  // The narrowest span that keeps every key of the track apart: the ends stop there.
  int gap = std::max(last - first, 1);
  // Gaps are taken within each sub-track separately, as keys of different sub-tracks may share a
  // time.
  for (int i = 0; i < track.numElements(); ++i)
  {
    const QList<int> keys = track.elementAt(i).values().keys();
    for (int k = 1; k < keys.size(); ++k)
      gap = std::min(gap, keys[k] - keys[k - 1]);
  }
  // For keys at 0, 100 and 1000 the smallest gap is 100 and the span 1000, which gives 10: shrunk
  // in proportion to 10 ms, the closest keys are still 1 ms apart. With all keys at one time the
  // limit is 0.
  const int narrowest = last > first ? int(std::ceil(double(last - first) / gap)) : 0;
  switch (hoverZone)
  {
  case ZoneTrackBody:
    track.setStartMillisecond(track.startMillisecond() + d);
    break;
  case ZoneTrackStart:
    // With first = 0, last = 1000 and narrowest = 10, a step of 995 stops at 990, so the start
    // can't cross the end.
    track.resize(std::min(first + d, last - narrowest), last);
    break;
  case ZoneTrackEnd:
    track.resize(first, std::max(last + d, first + narrowest));
    break;
  case ZoneKeyframe:
    if (hoveredNode->isElement() && hoveredNode->elementIndex < track.numElements())
    {
      kvnAnimationItem& element = track.elementAt(hoveredNode->elementIndex);
      const int t = hoveredKeyframeTime;
      const int moved = t + d;
      // A step that would land on another key is dropped, because writing there would replace that
      // key's value.
      if (element.values().contains(t) && !element.values().contains(moved))
      {
        const QVariant value = element.values().value(t);
        // The new key is added before the old one goes, so a sub-track with a single key is not
        // empty in between.
        element.setValue(moved, value);
        element.removeValue(t);
        // Hover time and ordinal follow the key, else the next step would look for it at its old
        // time. The ordinal can change when the key jumps past a neighbour.
        hoveredKeyframeTime = moved;
        hoveredKeyframeIndex = int(std::distance(element.values().constBegin(), element.values().constFind(moved)));
      }
    }
    break;
  default:
    return;
  }
  // Closes the animation before the signals go out, so that slots which open it do not meet an
  // object still open for writing.
  animation.release();
  if (model())
    emit model()->layoutChanged();
  if (m_editor)
    emit m_editor->animationSizeChanged(m_editor->animationEndMillisecond());
  viewport()->update();
}

void kvnAnimationTreeView::mouseReleaseEvent(QMouseEvent* event)
{
  QTreeView::mouseReleaseEvent(event);
  m_panning = false;
  m_dragging = false;
}

// Over a key it opens the key's editor; over the name column away from the buttons it opens that
// of the sub-track.
void kvnAnimationTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
  QTreeView::mouseDoubleClickEvent(event);
  if (!hoveredNode)
    return;
  if (hoverZone == ZoneKeyframe)
    editKeyframe();
  else if (hoverZone == ZoneNone && hoveredKeyframeIndex < 0 && m_mousePosition.x() < header()->sectionSize(0))
    editSubTrack();
}

// Only the cursor is reset. The hover fields stay, because the pointer also leaves the view when
// it enters a popup menu, whose actions still need the hovered node and key.
void kvnAnimationTreeView::leaveEvent(QEvent* event)
{
  QTreeView::leaveEvent(event);
  unsetCursor();
}

void kvnAnimationTreeView::enableContextMenu()
{
  const QList<QAction*> actions = m_contextMenu->actions();
  // Everything starts disabled, so each early return below leaves a menu in which nothing
  // unsuitable can be triggered.
  for (QAction* action : actions)
    action->setEnabled(false);
  if (!hoveredNode)
    return;
  const auto enable = [this](const char* name, bool on) {
    if (QAction* action = m_contextMenu->findChild<QAction*>(QString::fromLatin1(name)))
      action->setEnabled(on);
  };
  kvnDbAnimationPtr animation = openEditedAnimation();
  const kvnAnimationTrack* track = trackOf(animation, hoveredNode);
  if (hoveredNode->isTrack())
  {
    enable("Rename Track", track != nullptr);
    enable("Remove Track", track != nullptr);
    enable("Add Sub-Track", track != nullptr);
    return;
  }
  const kvnAnimationItem* element = elementOf(animation, hoveredNode);
  // Once an element is found, the track is known to exist as well, so it is used below without a
  // test.
  if (!element)
    return;
  const QString type = track->trackTypeIdentifier();
  const bool objectTrack = type == QLatin1String("Object") || type == QLatin1String("SpawnedObject");
  const kvnAnimationItem::Keyframes& keys = element->values();
  // A path counts as closed when it has more than two keys and the first and last points coincide,
  // such as A, B, C, A. Appending is then disabled.
  const bool closed = isLocationType(element->animationType()) && keys.size() > 2 &&
                      element->valueAsPoint(keys.firstKey(), OdGePoint3d()).isEqualTo(element->valueAsPoint(keys.lastKey(), OdGePoint3d()));
  enable("Copy Sub-Track Values", true);
  enable("Paste Sub-Track Values", !subTrackClipboard().keyframes.isEmpty());
  enable("Remove Sub-Track", true);
  enable("Edit Sub-Track", true);
  enable("ReCompute KF Times by Distance", !element->durationByAnimationSpeed() || !objectTrack);
  // Needs the pointer over the timeline, since the new key's time comes from its position, and not
  // over an existing key.
  enable("Add KeyFrame", m_mousePosition.x() > header()->sectionSize(0) && hoverZone != ZoneKeyframe);
  enable("Append KeyFrame", !closed);
  enable("Remove KeyFrame", hoverZone == ZoneKeyframe);
  enable("Edit KeyFrame", hoverZone == ZoneKeyframe);
}

void kvnAnimationTreeView::addElementMenuOnShow()
{
  // Rebuilt on each showing, as the choices depend on the type of the hovered track. Clearing
  // deletes the old actions and their connections with them.
  m_addElementMenu->clear();
  if (!hoveredNode || !hoveredNode->isTrack())
    return;
  kvnDbAnimationPtr animation = openEditedAnimation();
  const kvnAnimationTrack* track = trackOf(animation, hoveredNode);
  if (!track)
    return;
  const QString type = track->trackTypeIdentifier();
  if (kvnAnimationItem::trackTypeAllowTransforms(type))
    for (kvnAnimationItem::AnimationType t :
         {kvnAnimationItem::LocationBySpline, kvnAnimationItem::LocationByPoints, kvnAnimationItem::RotationByAngles,
          kvnAnimationItem::RotationToEntity, kvnAnimationItem::RotationToTarget, kvnAnimationItem::Scale})
      connect(m_addElementMenu->addAction(kvnAnimationItem::animationType2String(t)), &QAction::triggered, this,
              &kvnAnimationTreeView::onAddElementMenu);
  // Besides the transforms, each track type brings its own list of special parameters; all entries
  // share one slot.
  for (const QString& name : kvnAnimationItem::listSpecialParameters(type))
    connect(m_addElementMenu->addAction(name), &QAction::triggered, this, &kvnAnimationTreeView::onAddElementMenu);
}


// ---------------------------------------------------------------------------

kvnAnimationTrackHeaderWidget::kvnAnimationTrackHeaderWidget(kvnAnimationEditorWidget* editor, QWidget* parent)
  : QWidget(parent), m_editor(editor)
{
  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_addTrack = new QPushButton(QIcon(QStringLiteral(":/animation/icons/_0051_add-mark")), QString());
  m_addTrack->setObjectName(QStringLiteral("addTrack"));
  m_addTrack->setToolTip(tr("Add a new animation track"));
  m_addTrack->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  m_addTrack->setMaximumSize(height(), height());
  layout->addWidget(m_addTrack);

  m_addTrackMenu = new QMenu(this);
  // Pairs each menu entry with the tree view method it runs, so a new kind of track needs only
  // another line here.
  const std::pair<const char*, void (kvnAnimationTreeView::*)()> entries[] = {
    {"Camera Track", &kvnAnimationTreeView::addCameraTrack},
    {"Environment Track", &kvnAnimationTreeView::addEnvironmentTrack},
    {"Db Object Track", &kvnAnimationTreeView::addDbObjectTracks},
    {"Spawned Object Track", &kvnAnimationTreeView::addSpawnedObjectTrack}};
  for (const auto& entry : entries)
  {
    QAction* action = m_addTrackMenu->addAction(tr(entry.first));
    action->setObjectName(QString::fromLatin1(entry.first));
    // Copied to a local so that the lambda keeps its own value; the table itself is gone once the
    // constructor returns.
    const auto operation = entry.second;
    connect(action, &QAction::triggered, this, [this, operation]() {
      // The tree is looked up when the entry is triggered, so it need not exist yet while this
      // widget is being built.
      if (kvnAnimationTreeView* view = m_editor ? m_editor->trackTree() : nullptr)
        (view->*operation)();
    });
  }
  connect(m_addTrack, &QPushButton::clicked, this, [this]() {
    m_addTrackMenu->popup(m_addTrack->mapToGlobal(QPoint(0, m_addTrack->height())));
  });

  m_currentTime = new QDoubleSpinBox;
  m_totalTime = new QDoubleSpinBox;
  m_currentTime->setObjectName(QStringLiteral("currentTime"));
  m_totalTime->setObjectName(QStringLiteral("totalTime"));
  m_currentTime->setDecimals(3);
  m_totalTime->setDecimals(3);
  const auto label = [](const QString& text) {
    QLabel* l = new QLabel(text);
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return l;
  };
  layout->addWidget(label(tr(" Second ")));
  layout->addWidget(m_currentTime);
  layout->addWidget(label(tr(" of ")));
  layout->addWidget(m_totalTime);

  m_totalTime->setMinimum(0);
  m_totalTime->setMaximum(999000);
  m_totalTime->setValue(editor ? editor->animationEndMillisecond() * 0.001 : 0.0);
  // The total is only displayed; it follows the editor through animationSizeChanged.
  m_totalTime->setReadOnly(true);
  m_totalTime->setEnabled(false);
  m_currentTime->setMinimum(0);
  m_currentTime->setMaximum(999000);
  if (!editor)
    return;
  // Set before valueChanged is connected, so filling in the first value does not write back to the
  // editor.
  m_currentTime->setValue(editor->currentMillisecond() * 0.001);
  connect(editor, &kvnAnimationEditorWidget::animationSizeChanged, this,
          [this](int) { m_totalTime->setValue(m_editor->animationEndMillisecond() * 0.001); });
  connect(editor, &kvnAnimationEditorWidget::currentPositionChanged, this,
          [this](int ms) { m_currentTime->setValue(ms * 0.001); });
  connect(m_currentTime, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &kvnAnimationTrackHeaderWidget::onCurrentTimeTyped);
}

// Runs for typed values and also when the box is updated from the editor. Rounding then gives back
// the same millisecond, as in 1234 to 1.234 to 1234. It is connected only when there is an editor,
// so m_editor is used without a test.
void kvnAnimationTrackHeaderWidget::onCurrentTimeTyped(double seconds)
{
  // The nearest millisecond: a typed 0.001 s step is never a millisecond short.
  m_editor->setCurrentMillisecond(int(std::lround(seconds * 1000.0)));
  kvnAnimationTreeView* tree = m_editor->trackTree();
  // Only a value entered by the user scrolls the view. At a zoom of 0.02 a tree 1000 pixels wide
  // spans 50000 ms, so the view starts 25000 ms before the new time. The width includes the name
  // column.
  if (m_currentTime->hasFocus() && tree && tree->zoom() > 0)
    m_editor->setFirstVisibleMillisecond(m_editor->currentMillisecond() - int(tree->width() / tree->zoom()) / 2);
}

kvnAnimationTimelineHeaderWidget::kvnAnimationTimelineHeaderWidget(kvnAnimationEditorWidget* editor, QWidget* parent)
  : QWidget(parent), m_editor(editor)
{
  // Needed for the cursor handle to light up before a button is pressed.
  setMouseTracking(true);
  if (!editor)
    return;
  connect(editor, &kvnAnimationEditorWidget::currentZoomChanged, this, [this]() { update(); });
  connect(editor, &kvnAnimationEditorWidget::currentPositionChanged, this, [this]() { update(); });
}

// Null without an editor, so painting and mouse handlers that test the result may then use
// m_editor freely.
kvnAnimationTreeView* kvnAnimationTimelineHeaderWidget::tree() const
{
  return m_editor ? m_editor->trackTree() : nullptr;
}

// Picks unit and precision from the distance between labels, so that neighbouring labels differ. A
// label step of 250 reads 0.25s, 0.50s; one of 10000 reads 10.0s, 20.0s; from 60000 on, whole
// minutes.
kvnAnimationTimelineHeaderWidget::LabelFormat kvnAnimationTimelineHeaderWidget::labelFormat(int labelStep)
{
  if (labelStep >= 60000)
    return {"m", 1.0 / 60000.0, 0};
  if (labelStep >= 10000)
    return {"s", 0.001, 1};
  if (labelStep >= 250)
    return {"s", 0.001, 2};
  return {"ms", 1.0, 0};
}

// The step decides the format, not the time itself: 7500 ms at a label step of 2500 reads 7.50s.
QString kvnAnimationTimelineHeaderWidget::labelText(int ms, int labelStep)
{
  const LabelFormat format = labelFormat(labelStep);
  return QString::number(ms * format.factor, 'f', format.decimals) + QLatin1String(format.unit);
}

void kvnAnimationTimelineHeaderWidget::paintEvent(QPaintEvent* event)
{
  QWidget::paintEvent(event);
  QPainter painter(this);
  kvnAnimationTreeView* view = tree();
  if (view)
  {
    const double zoom = view->zoom();
    const int first = view->firstVisibleMillisecond();
    // At least 1, since a step of 0 would never advance the loop and would make the label step a
    // zero divisor.
    const int step = std::max(view->tickStep(), 1);
    m_labelStep = 5 * step;
    const QColor text = style()->standardPalette().color(QPalette::Text);
    const QColor bright = style()->standardPalette().color(QPalette::BrightText);
    for (qint64 m = first; m < view->lastVisibleMillisecond(); m += step)
    {
      // No column offset is added, as this widget is laid exactly over the timeline column and
      // starts at its own 0.
      const int x = int((m - first) * zoom);
      if (m % m_labelStep != 0)
      {
        painter.setPen(bright);
        painter.drawLine(x, height() - 5, x, height());
        continue;
      }
      painter.setPen(text);
      painter.drawLine(x, height() - 5, x, height());
      // A box one label step wide and centred on the tick, so neighbouring labels get separate
      // room. At 5000 ms and a zoom of 0.02 it reaches from x - 50 over 100 pixels.
      const QRect box(x - int((m_labelStep / 2) * zoom), 0, int(m_labelStep * zoom), height());
      painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, labelText(int(m), m_labelStep));
    }
    const int current = m_editor->currentMillisecond();
    // An empty rectangle contains no point, so a handle scrolled out of sight can't be hovered or
    // grabbed.
    if (current < first || current > view->lastVisibleMillisecond())
      m_cursorHandle = QRect();
    else
    {
      m_cursorHandle = QRect(int(view->cursorOffset() * zoom) - 5, 0, 10, height() - 1);
      painter.setPen(QColor(128, 64, 64, 255));
      painter.setBrush(m_handleHovered ? QColor(192, 128, 128, 128) : QColor(128, 92, 92, 128));
      painter.drawRect(m_cursorHandle);
    }
  }
  event->accept();
}

void kvnAnimationTimelineHeaderWidget::mouseMoveEvent(QMouseEvent* event)
{
  kvnAnimationTreeView* view = tree();
  if (!view)
    return;
  const bool hovered = m_cursorHandle.contains(event->pos());
  // Turns x back into a time: 40 pixels at a zoom of 0.02 from a start of 3000 give 5000. Once
  // grabbed, the handle follows the pointer even when it gets outside the rectangle.
  const int target = m_handleDragged ? int(event->pos().x() / view->zoom() + view->firstVisibleMillisecond())
                                     : m_editor->currentMillisecond();
  // Leaves early when neither highlight nor time changes, which avoids a repaint on every move.
  if (hovered == m_handleHovered && target == m_editor->currentMillisecond())
    return;
  m_handleHovered = hovered;
  if (target != m_editor->currentMillisecond())
    m_editor->setCurrentMillisecond(target);
  update();
}

void kvnAnimationTimelineHeaderWidget::mousePressEvent(QMouseEvent*)
{
  // Relies on the last move event for the hit, so a press elsewhere on the ruler does nothing; a
  // double click is what jumps to a time.
  if (m_handleHovered)
    m_handleDragged = true;
}

void kvnAnimationTimelineHeaderWidget::mouseReleaseEvent(QMouseEvent*)
{
  m_handleDragged = false;
}

void kvnAnimationTimelineHeaderWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (kvnAnimationTreeView* view = tree())
    m_editor->setCurrentMillisecond(int(event->pos().x() / view->zoom() + view->firstVisibleMillisecond()));
}

void kvnAnimationTimelineHeaderWidget::wheelEvent(QWheelEvent* event)
{
  const int d = event->angleDelta().y();
  // A purely horizontal turn is left to the parent widget.
  if (d == 0 || !m_editor)
  {
    event->ignore();
    return;
  }
  // A usual wheel notch of 120 gives 1.12, so a zoom of 0.5 becomes 0.56 one way and about 0.446
  // the other. Zooming in stops at 1.
  const double factor = std::abs(d) / 1000.0 + 1.0;
  if (d > 0)
  {
    const double z = std::max(m_editor->zoom() * factor, 0.000001);
    m_editor->setZoom(z >= 1.0 ? 1.0 : z);
  }
  else
    m_editor->setZoom(m_editor->zoom() / factor);
  event->accept();
}

kvnAnimationtreeViewHeader::kvnAnimationtreeViewHeader(kvnAnimationEditorWidget* editor, QWidget* parent)
  : QHeaderView(Qt::Horizontal, parent),
    m_trackHeader(new kvnAnimationTrackHeaderWidget(editor, this)),
    m_ruler(new kvnAnimationTimelineHeaderWidget(editor, this))
{
  // Applies to both sections, so neither names nor timeline can be squeezed below 300 pixels.
  setMinimumSectionSize(300);
  connect(this, &QHeaderView::sectionResized, this, [this]() { placeWidgets(); });
}

// Lays the two widgets over their sections. It only sets geometry and can be repeated freely;
// section resizes, header resizes and each geometry update of the tree call it.
void kvnAnimationtreeViewHeader::placeWidgets()
{
  m_trackHeader->setGeometry(sectionPosition(0), 0, sectionSize(0), height());
  m_ruler->setGeometry(sectionPosition(1), 0, sectionSize(1), height());
}

void kvnAnimationtreeViewHeader::resizeEvent(QResizeEvent* event)
{
  QHeaderView::resizeEvent(event);
  placeWidgets();
}

bool kvnAnimationtreeViewHeader::viewportEvent(QEvent* event)
{
  const bool handled = QHeaderView::viewportEvent(event);
  // After the base call, so that the sections already have their new sizes.
  if (event->type() == QEvent::Resize)
    placeWidgets();
  return handled;
}

QSize kvnAnimationModelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QSize size = QItemDelegate::sizeHint(option, index);
  // Widens the name column's hint beyond the text, by 64 pixels for top-level rows and 32 for the
  // rows beneath them.
  if (index.column() == 0)
    size.rwidth() += index.parent().isValid() ? 32 : 64;
  return size;
}

void kvnAnimationModelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
  QItemDelegate::paint(painter, option, index);
  // Outside this tree view the cast gives null and the cell keeps its plain look.
  const kvnAnimationTreeView* tree = qobject_cast<const kvnAnimationTreeView*>(option.widget);
  const kvnAnimationModel* tracks = tree ? dynamic_cast<const kvnAnimationModel*>(tree->model()) : nullptr;
  const AnimationTreeNode* node = tracks && index.isValid() ? tracks->nodeOf(index) : nullptr;
  if (!node || node->isRoot())
    return;
  kvnDbAnimationPtr animation = openAnimation(tracks->animationId());
  if (animation.isNull())
    return;
  const bool selected = isSelectedRow(animation, node);
  const bool hovered = tree->hoveredNode == node;
  const QRect cell = option.rect;
  if (index.column() == 0)
  {
    struct Icons
    {
      QImage remove, add, removeRed, addRed;
    };
    // Loaded and tinted once, on the first painted name cell, then shared by all later paints.
    static const Icons icons = []() {
      const auto load = [](const char* path) {
        return QImage(QString::fromLatin1(path)).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      };
      const auto tint = [](const QImage& image) {
        // The 32-bit format lets each pixel be replaced directly. Every pixel that isn't fully
        // transparent turns solid red, so the icon keeps its outline.
        QImage red = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < red.height(); ++y)
          for (int x = 0; x < red.width(); ++x)
            if (qAlpha(red.pixel(x, y)) != 0)
              red.setPixel(x, y, qRgb(255, 0, 0));
        return red;
      };
      Icons made;
      made.remove = load(":/animation/icons/_0158_cut.png");
      made.add = load(":/animation/icons/_0160_add.png");
      made.removeRed = tint(made.remove);
      made.addRed = tint(made.add);
      return made;
    }();
    // QRect::right() is the last pixel inside the cell, hence the + 1 to make the icon end flush
    // with the edge. hoverRowButtons tests the same places, so a change here needs one there.
    const QRect removeBox(cell.right() + 1 - icons.remove.width(), cell.top() + 2, icons.remove.width(),
                          icons.remove.height());
    const QRect addBox = removeBox.translated(-icons.add.width(), 0);
    const bool redRemove = hovered && tree->hoverZone == kvnAnimationTreeView::ZoneRemoveButton;
    const bool redAdd = hovered && tree->hoverZone == kvnAnimationTreeView::ZoneAddButton;
    painter->drawImage(removeBox, redRemove ? icons.removeRed : icons.remove);
    painter->drawImage(addBox, redAdd ? icons.addRed : icons.add);
    return;
  }
  const kvnAnimationTrack* track = trackOf(animation, node);
  if (!track)
    return;
  const int cy = cell.center().y();
  if (node->isTrack())
  {
    const int x1 = tree->millisecondToX(track->startMillisecond() + track->firstKeyframeTime());
    const int x2 = tree->millisecondToX(track->startMillisecond() + track->lastKeyframeTime());
    // A track whose ends share a pixel has no bar to show.
    if (x1 == x2)
      return;
    const bool leftVisible = cell.left() < x1 && x1 < cell.right();
    const bool rightVisible = cell.left() < x2 && x2 < cell.right();
    int left = x1;
    int right = x2;
    // An end outside the cell is pulled to the nearer edge. For a cell from 300 to 899, a track
    // from 100 to 500 draws its bar from 300 and only its right mark. If both ends lie beyond the
    // same edge, the width is 0 and no bar is drawn.
    if (!leftVisible)
      left = x1 > cell.left() ? cell.right() : cell.left();
    if (!rightVisible)
      right = x2 < cell.left() ? cell.left() : cell.right();
    const QRect span(left, cy - 10, right - left, 20);
    if (span.width() > 0)
    {
      painter->fillRect(span, hovered && tree->hoverZone == kvnAnimationTreeView::ZoneTrackBody
                                ? QColor(128, 128, 64, 192)
                                : QColor(32, 32, 32, 128));
      painter->setPen(QColor(16, 16, 16, 255));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(span);
    }
    if (leftVisible)
      painter->fillRect(QRect(x1 - 1, cy - 8, 3, 16), hovered && tree->hoverZone == kvnAnimationTreeView::ZoneTrackStart
                                                         ? QColor(128, 64, 64, 255)
                                                         : QColor(32, 32, 32, 255));
    if (rightVisible)
      painter->fillRect(QRect(x2 - 1, cy - 8, 3, 16), hovered && tree->hoverZone == kvnAnimationTreeView::ZoneTrackEnd
                                                         ? QColor(128, 64, 64, 255)
                                                         : QColor(32, 32, 32, 255));
    return;
  }
  const kvnAnimationItem* element = elementOf(animation, node);
  if (!element)
    return;
  const int s = track->startMillisecond();
  const int current = constOf(animation)->shownPositionMs();
  const kvnAnimationItem::Keyframes& keys = element->values();
  // The first key that can be right of the cell's left edge.
  const int from = int(std::floor((cell.left() - tree->header()->sectionPosition(1)) / tree->zoom())) +
                   tree->firstVisibleMillisecond() - s;
  // Skips straight to the first key that may be visible, which matters for long sub-tracks; the
  // ordinal still counts from the first key, to match hoveredKeyframeIndex.
  auto it = keys.lowerBound(from);
  int position = int(std::distance(keys.constBegin(), kvnAnimationItem::Keyframes::const_iterator(it)));
  for (; it != keys.end(); ++it, ++position)
  {
    const int t = s + it.key();
    const int x = tree->millisecondToX(t);
    // Keys come in ascending order, so nothing after this one can be visible.
    if (x > cell.right())
      break;
    // Keys at or before the left edge are skipped, as their squares would be centred over the name
    // column.
    if (x <= cell.left())
      continue;
    // In the selected row, the key at the shown time gets a 9-pixel red square with a lighter
    // 7-pixel one inside. This takes precedence over the hover colour.
    if (selected && t == current)
    {
      painter->fillRect(QRect(x - 4, cy - 4, 9, 9), QColor(255, 0, 0, 255));
      painter->fillRect(QRect(x - 3, cy - 3, 7, 7), QColor(255, 128, 128, 255));
    }
    else
      painter->fillRect(QRect(x - 3, cy - 3, 7, 7), hovered && position == tree->hoveredKeyframeIndex
                                                       ? QColor(255, 128, 128, 255)
                                                       : QColor(64, 32, 32, 255));
  }
}
