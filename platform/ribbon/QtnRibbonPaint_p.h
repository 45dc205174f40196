#ifndef QTN_RIBBON_PAINT_P_H
#define QTN_RIBBON_PAINT_P_H

#include <QColor>
#include <QWidget>

class QAction;
class QToolButton;

namespace Qtitan {
class RibbonStyle;

namespace Private {

// The ribbon surfaces for a widget: from the ribbon style in use when there is
// one (also under a proxy style), else made from the widget's palette.
struct RibbonColors
{
  QColor tabRow;
  QColor tabText;
  QColor page;
  QColor pageText;
  QColor caption;
  QColor border;
  QColor hover;
  QColor pressed;
  QColor accent;
  QColor accentText;
};

const RibbonStyle* ribbonStyleOf(const QWidget* widget);
RibbonColors ribbonColors(const QWidget* widget);

// Height of one row of small buttons in a group.
int smallRowHeight(const QWidget* widget);
// Height of the content of a group: three small rows.
int groupContentHeight(const QWidget* widget);

// The nearest of the widget's parents of the class (null when none is).
template <class T>
T* ancestorOf(const QWidget* widget)
{
  for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
    if (auto found = qobject_cast<T*>(w))
      return found;
  return nullptr;
}

// A flat button without focus on the parent, for the action.
QToolButton* actionButton(QAction* action, QWidget* parent);
// A new separator action, added to the widget's actions.
QAction* addSeparatorAction(QWidget* widget);

} // namespace Private
} // namespace Qtitan

#endif
