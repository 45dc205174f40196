#ifndef KVN_ANIMATION_TREE_VIEW_H
#define KVN_ANIMATION_TREE_VIEW_H

// The track tree of the editor with its timeline geometry (the scale from
// the editor's zoom, the visible range and the tick step), the header that
// carries the track header over column 0 and the ruler over column 1, and
// the rows' delegate.
#include "kvnAnimationItem.h"
#include "kvnDbAnimation.h"

#include <QHeaderView>
#include <QItemDelegate>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QTreeView>
#include <QWidget>

#include <functional>

class QDoubleSpinBox;
class QMenu;
class QPushButton;
class kvnAnimationEditorWidget;
class kvnAnimationModel;
class kvnAnimationTrack;
struct AnimationTreeNode;

// The sub-track clipboard, one for the whole module: the copied sub-track's
// type, parameter type and keyframes (empty at start).
struct kvnSubTrackClipboard
{
  kvnAnimationItem::AnimationType animationType = kvnAnimationItem::CustomParameter;
  kvnAnimationItem::ParameterType paramsType = kvnAnimationItem::ParameterType(0);
  kvnAnimationItem::Keyframes keyframes;
};
kvnSubTrackClipboard& subTrackClipboard();

class kvnAnimationTreeView : public QTreeView
{
  Q_OBJECT

public:
  enum HoverZone
  {
    ZoneNone = 0,
    ZoneAddButton,
    ZoneRemoveButton,
    ZoneTrackStart,
    ZoneTrackEnd,
    ZoneTrackBody,
    ZoneKeyframe
  };

  kvnAnimationTreeView(kvnAnimationEditorWidget* editor, QWidget* parent = nullptr);

  // Disconnects the tracks of the previous model's animation, connects those of the new one.
  void setModel(QAbstractItemModel* model) override;

  // The scale update: twice the editor's zoom, the visible range, the tick
  // step from the ruler's label width, the first millisecond snapped to it.
  void updateTimelineGeometry();
  // The same with the ruler's label width given (the application font's "-250.0s").
  void updateTimelineGeometry(double labelWidth);
  // A label width to use in place of the font's (negative: the font's).
  void setRulerLabelWidth(double width) { m_labelWidth = width; }
  int millisecondToX(int ms) const;
  int timeToX(int ms) const { return millisecondToX(ms); }

  // The hit test: the row, zone and keyframe under (x, y) in viewport
  // coordinates, with the pointer shape; with select set (a left press) the
  // hovered track and element become the animation's selection and a hit
  // keyframe moves the editor's position to it. Frozen while a drag runs.
  void updateHover(int x, int y, bool select);
  void hitTest(int x, int y, bool select) { updateHover(x, y, select); }

  bool isPanning() const { return m_panning; }
  bool isDragging() const { return m_dragging; }
  QMenu* contextMenu() const { return m_contextMenu; }
  QMenu* addElementMenu() const { return m_addElementMenu; }
  // The context menu's entries enabled for the hover state (its aboutToShow).
  void enableContextMenu();

  // ---- The operations on the hovered row (kvnAnimationTrackOperations.cpp)
  void renameTrack();
  // After a question; trackQuestion picks the track's question over the sub-track's.
  void removeRow(bool trackQuestion);
  void copySubTrackValues();
  void pasteSubTrackValues();
  void recomputeKeyframeTimes();
  void addKeyframeUnderPointer();
  // A keyframe at the editor's position; one already there is kept and hovered.
  void addKeyframeAtPosition();
  // A keyframe after the last; nothing existing is replaced.
  void appendKeyframe();
  void removeKeyframe();
  // The sub-track dialog on the hovered sub-track (no keyframe hovered).
  void editSubTrack();
  // The value dialog on the hovered keyframe.
  void editKeyframe();
  // The new tracks of the add-track menu.
  void addCameraTrack();
  void addEnvironmentTrack();
  void addDbObjectTracks();
  void addSpawnedObjectTrack();

  double zoom() const { return m_zoom; }
  int firstVisibleMillisecond() const { return m_firstVisibleMs; }
  int lastVisibleMillisecond() const { return m_lastVisibleMs; }
  int tickStep() const { return m_tickStep; }
  int cursorOffset() const { return m_cursorOffset; }
  kvnAnimationEditorWidget* editor() const { return m_editor; }

  // The hover state (the pointer's row, zone and keyframe).
  void clearHover();
  AnimationTreeNode* hoveredNode = nullptr;
  QModelIndex hoveredIndex;
  HoverZone hoverZone = ZoneNone;
  int hoveredKeyframeIndex = -1;
  int hoveredKeyframeTime = 0;

public slots:
  void onAddElementMenu();
  void addElementMenuOnShow();
  void onItemValuesChanged(kvnAnimationTrack* item, int itemIndex);

protected:
  void paintEvent(QPaintEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  // The track of the hovered sub-track among tracks; null when nothing of a
  // sub-track is hovered or the hovered indices lie outside the tracks.
  kvnAnimationTrack* hoveredSubTrackOwner(const std::vector<kvnAnimationTrackPtr>& tracks) const;
  // A new track of that many elements for the named entity ("<entity> Track"),
  // filled by fill in the animation opened for write, and shown.
  void addNamedTrack(int elements, const QString& entity,
                     const std::function<void(const kvnAnimationTrackPtr&, kvnDbAnimation*)>& fill);
  // Hovers the keyframe at time t of element (none when it has no keyframe there).
  void hoverKeyframeAt(const kvnAnimationItem& element, int t);
  // The hovered element and its track in the editor's animation opened for
  // write; no element when none is hovered or its track is not found.
  struct HoveredElement
  {
    kvnDbAnimationPtr animation;
    kvnAnimationTrack* track = nullptr;
    kvnAnimationItem* element = nullptr;
  };
  HoveredElement hoveredElementForWrite() const;
  // The keyframe just set at time t of element hovered, the animation closed
  // and the selection and the tracks refreshed.
  void showNewKeyframe(const kvnAnimationItem& element, int t, kvnDbAnimationPtr& animation);
  // A drag's step of d milliseconds applied to the hovered track or keyframe.
  void dragBy(int d);
  // Whether an "Object" or "SpawnedObject" track has a location element timed by speed.
  static bool isTimedBySpeed(const kvnAnimationTrack& track);

  // The hover over the timeline of a track or element: its zone, the cursor
  // it asks for and, when selecting, the time of the keyframe under the
  // pointer; true when it asks for a cursor.
  bool hoverTimeline(AnimationTreeNode* node, int x, bool select, Qt::CursorShape& shape, int& keyframeMs);
  // The hover over a row's add and remove buttons; true when it asks for a cursor.
  bool hoverRowButtons(AnimationTreeNode* node, int x, int y, Qt::CursorShape& shape);
  // The hovered element and track made the animation's selected ones; true when that changed them.
  bool selectHovered();
  // The tracks of the model's animation to onItemValuesChanged, or away from it.
  void connectTracks(QAbstractItemModel* model, bool connectThem);

  double m_zoom = 1.0;
  int m_firstVisibleMs = 0;
  int m_lastVisibleMs = 0;
  int m_tickStep = 1;
  int m_cursorOffset = 0;
  double m_labelWidth = -1;
  bool m_panning = false;
  bool m_dragging = false;
  QPoint m_pressPosition;
  QPoint m_mousePosition;
  kvnAnimationEditorWidget* m_editor;
  QMenu* m_addElementMenu;
  QMenu* m_contextMenu;
};

// The widget over column 0 of the tree's header: the add-track button with
// its menu, the current time (typed in seconds) and the animation's length.
class kvnAnimationTrackHeaderWidget : public QWidget
{
public:
  kvnAnimationTrackHeaderWidget(kvnAnimationEditorWidget* editor, QWidget* parent);

  kvnAnimationEditorWidget* editor() const { return m_editor; }
  QPushButton* addTrackButton() const { return m_addTrack; }
  QMenu* addTrackMenu() const { return m_addTrackMenu; }
  QDoubleSpinBox* currentTime() const { return m_currentTime; }
  QDoubleSpinBox* totalTime() const { return m_totalTime; }

private:
  void onCurrentTimeTyped(double seconds);

  QPushButton* m_addTrack;
  QMenu* m_addTrackMenu;
  QDoubleSpinBox* m_currentTime;
  QDoubleSpinBox* m_totalTime;
  kvnAnimationEditorWidget* m_editor;
};
typedef kvnAnimationTrackHeaderWidget kvnAnimationTracksHeaderWidget;

// The ruler over column 1: ticks and labels, the draggable position cursor;
// a double click jumps to the time, the mouse wheel zooms the timeline.
class kvnAnimationTimelineHeaderWidget : public QWidget
{
public:
  kvnAnimationTimelineHeaderWidget(kvnAnimationEditorWidget* editor, QWidget* parent);

  QRect cursorHandle() const { return m_cursorHandle; }
  int labelStep() const { return m_labelStep; }
  bool isHandleHovered() const { return m_handleHovered; }
  bool isHandleDragged() const { return m_handleDragged; }

  // The labels' unit, factor and decimals for a label step in milliseconds.
  struct LabelFormat
  {
    const char* unit;
    double factor;
    int decimals;
  };
  static LabelFormat labelFormat(int labelStep);
  static QString labelText(int ms, int labelStep);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  kvnAnimationTreeView* tree() const;

  kvnAnimationEditorWidget* m_editor;
  QRect m_cursorHandle;
  int m_labelStep = 5;
  bool m_handleHovered = false;
  bool m_handleDragged = false;
};

class kvnAnimationtreeViewHeader : public QHeaderView
{
public:
  kvnAnimationtreeViewHeader(kvnAnimationEditorWidget* editor, QWidget* parent);

  kvnAnimationTrackHeaderWidget* trackHeader() const { return m_trackHeader; }
  kvnAnimationTimelineHeaderWidget* ruler() const { return m_ruler; }
  void placeWidgets();

protected:
  void resizeEvent(QResizeEvent* event) override;
  // The stretched section is sized after the resize: the widgets follow it.
  bool viewportEvent(QEvent* event) override;

private:
  kvnAnimationTrackHeaderWidget* m_trackHeader;
  kvnAnimationTimelineHeaderWidget* m_ruler;
};

class kvnAnimationModelDelegate : public QItemDelegate
{
public:
  explicit kvnAnimationModelDelegate(QObject* parent = nullptr) : QItemDelegate(parent) {}

  // The base size; column 0 is 64 pixels wider on a track row and 32 on an element row.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The cell, then the row buttons in column 0, a track's span or an element's keyframes in column 1.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

#endif
