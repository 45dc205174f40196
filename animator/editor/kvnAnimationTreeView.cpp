#include "kvnAnimationTreeView.h"

#include "kvnAnimationEditing.h"
#include "kvnAnimationEditorWidget.h"
#include "kvnAnimationModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMetaObject>
#include <QWheelEvent>

#include <cmath>

kvnAnimationTreeView::kvnAnimationTreeView(kvnAnimationEditorWidget* editor, QWidget* parent)
  : QTreeView(parent), m_cursorOffset(editor ? editor->currentMillisecond() : 0), m_editor(editor)
{
  setMouseTracking(true);
  setMinimumWidth(600);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::NoSelection);
}

void kvnAnimationTreeView::connectTracks(QAbstractItemModel* model, bool connectThem)
{
  kvnAnimationModel* tracks = dynamic_cast<kvnAnimationModel*>(model);
  kvnDbAnimationPtr animation = tracks ? openAnimation(tracks->animationId()) : kvnDbAnimationPtr();
  if (animation.isNull())
    return;
  for (const kvnAnimationTrackPtr& track : constOf(animation)->constTracks())
  {
    if (connectThem)
      connect(track.get(), &kvnAnimationTrack::onTrackItemChanged, this, &kvnAnimationTreeView::onItemValuesChanged,
              Qt::UniqueConnection);
    else
      disconnect(track.get(), &kvnAnimationTrack::onTrackItemChanged, this, &kvnAnimationTreeView::onItemValuesChanged);
  }
}

void kvnAnimationTreeView::setModel(QAbstractItemModel* newModel)
{
  connectTracks(model(), false);
  QTreeView::setModel(newModel);
  connectTracks(newModel, true);
}

void kvnAnimationTreeView::onItemValuesChanged(kvnAnimationTrack*, int)
{
  QPointer<kvnAnimationTreeView> self(this);
  QMetaObject::invokeMethod(
    this,
    [self]() {
      if (!self || !self->model())
        return;
      emit self->model()->dataChanged(QModelIndex(), QModelIndex());
      emit self->model()->layoutChanged();
      self->viewport()->update();
    },
    Qt::QueuedConnection);
}

void kvnAnimationTreeView::updateTimelineGeometry()
{
  if (!m_editor)
    return;
  const double z = m_editor->zoom();
  m_zoom = 1.0 / (0.5 / z);
  m_firstVisibleMs = m_editor->firstVisibleMillisecond();
  m_lastVisibleMs = int(m_firstVisibleMs + header()->sectionSize(1) * 0.5 / z);
  const double w = QFontMetrics(QApplication::font()).boundingRect(QStringLiteral("-250.0s")).width();
  const int steps[] = {720000, 360000, 180000, 120000, 60000, 12000, 6000, 2000, 1000, 500, 200, 100, 50, 10};
  for (int step : steps)
  {
    if (w / 3.0 / m_zoom > step)
      break;
    m_tickStep = step;
  }
  m_firstVisibleMs -= m_firstVisibleMs % m_tickStep;
  m_cursorOffset = m_editor->currentMillisecond() - m_firstVisibleMs;
}

int kvnAnimationTreeView::millisecondToX(int ms) const
{
  return int((ms - m_firstVisibleMs) * m_zoom + header()->sectionPosition(1));
}

void kvnAnimationTreeView::clearHover()
{
  hoveredNode = nullptr;
  hoveredIndex = QModelIndex();
  hoverZone = ZoneNone;
  hoveredKeyframeIndex = -1;
  hoveredKeyframeTime = 0;
}

// ---------------------------------------------------------------------------

kvnAnimationTrackHeaderWidget::kvnAnimationTrackHeaderWidget(kvnAnimationEditorWidget* editor, QWidget* parent)
  : QWidget(parent), m_editor(editor)
{
}

kvnAnimationTimelineHeaderWidget::kvnAnimationTimelineHeaderWidget(kvnAnimationEditorWidget* editor, QWidget* parent)
  : QWidget(parent), m_editor(editor)
{
}

void kvnAnimationTimelineHeaderWidget::wheelEvent(QWheelEvent* event)
{
  const int d = event->angleDelta().y();
  if (d == 0 || !m_editor)
  {
    event->ignore();
    return;
  }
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
  setMinimumSectionSize(300);
  connect(this, &QHeaderView::sectionResized, this, [this]() { placeWidgets(); });
}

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

QSize kvnAnimationModelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QSize size = QItemDelegate::sizeHint(option, index);
  if (index.column() == 0)
    size.rwidth() += index.parent().isValid() ? 32 : 64;
  return size;
}
