#include "WidgetUtils.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <limits>

namespace z3uUi {

namespace {
qint64 overlap(const QRect& a, const QRect& b)
{
  const QRect i = a.intersected(b);
  return i.isEmpty() ? 0 : qint64(i.width()) * i.height();
}

qint64 distance2(const QPoint& p, const QRect& r)
{
  const qint64 dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
  const qint64 dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
  return dx * dx + dy * dy;
}

int fitAxis(int pos, int size, int lo, int areaSize)
{
  if (size >= areaSize)
    return lo;
  return qBound(lo, pos, lo + areaSize - size);
}
} // namespace

QRect WidgetUtils::fitIntoAreas(const QRect& rect, const QVector<QRect>& areas)
{
  int best = -1;
  qint64 bestOverlap = 0;
  for (int i = 0; i < areas.size(); ++i) {
    const qint64 o = overlap(rect, areas[i]);
    if (o > bestOverlap) {
      bestOverlap = o;
      best = i;
    }
  }
  if (best < 0) {
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < areas.size(); ++i) {
      if (areas[i].isEmpty())
        continue;
      const qint64 d = distance2(rect.center(), areas[i]);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
  }
  if (best < 0)
    return rect;
  const QRect& area = areas[best];
  QRect moved = rect;
  moved.moveTo(fitAxis(rect.x(), rect.width(), area.x(), area.width()),
               fitAxis(rect.y(), rect.height(), area.y(), area.height()));
  return moved;
}

void WidgetUtils::fixWindowPosition(QWidget* widget)
{
  if (!widget)
    return;
  QWidget* window = widget->window();
  QVector<QRect> areas;
  for (QScreen* screen : QGuiApplication::screens())
    areas << screen->availableGeometry();
  if (areas.isEmpty())
    return;
  // move() places the frame's top-left corner of a window.
  const QRect frame = window->frameGeometry();
  const QRect fitted = fitIntoAreas(frame, areas);
  if (fitted.topLeft() != frame.topLeft())
    window->move(fitted.topLeft());
}

} // namespace z3uUi
