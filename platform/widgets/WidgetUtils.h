#ifndef Z3UUI_WIDGETUTILS_H
#define Z3UUI_WIDGETUTILS_H

#include <QRect>
#include <QVector>

class QWidget;

namespace z3uUi {

class WidgetUtils
{
public:
  // Moves the window of the widget so that its frame lies fully on the
  // available area of the screen it is mostly on (or the nearest screen when it
  // is on none). A window larger than that area keeps its top-left corner on it.
  static void fixWindowPosition(QWidget* widget);

  // The rectangle moved onto the area of those given that it overlaps most.
  static QRect fitIntoAreas(const QRect& rect, const QVector<QRect>& areas);
};

} // namespace z3uUi

#endif
