#ifndef KVN_ANIMATION_TREE_VIEW_H
#define KVN_ANIMATION_TREE_VIEW_H

// The track tree of the editor with its timeline geometry (the scale from
// the editor's zoom, the visible range and the tick step), the header that
// carries the track header over column 0 and the ruler over column 1, and
// the rows' delegate.
#include <QHeaderView>
#include <QItemDelegate>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QTreeView>
#include <QWidget>

class kvnAnimationEditorWidget;
class kvnAnimationModel;
class kvnAnimationTrack;
struct AnimationTreeNode;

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
  int millisecondToX(int ms) const;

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
  void onItemValuesChanged(kvnAnimationTrack* item, int itemIndex);

private:
  // The tracks of the model's animation to onItemValuesChanged, or away from it.
  void connectTracks(QAbstractItemModel* model, bool connectThem);

  double m_zoom = 1.0;
  int m_firstVisibleMs = 0;
  int m_lastVisibleMs = 0;
  int m_tickStep = 1;
  int m_cursorOffset = 0;
  kvnAnimationEditorWidget* m_editor;
};

// The widget over column 0 of the tree's header (its buttons come later).
class kvnAnimationTrackHeaderWidget : public QWidget
{
public:
  kvnAnimationTrackHeaderWidget(kvnAnimationEditorWidget* editor, QWidget* parent);

  kvnAnimationEditorWidget* editor() const { return m_editor; }

private:
  kvnAnimationEditorWidget* m_editor;
};

// The ruler over column 1: the mouse wheel zooms the timeline.
class kvnAnimationTimelineHeaderWidget : public QWidget
{
public:
  kvnAnimationTimelineHeaderWidget(kvnAnimationEditorWidget* editor, QWidget* parent);

protected:
  void wheelEvent(QWheelEvent* event) override;

private:
  kvnAnimationEditorWidget* m_editor;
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
};

#endif
