/*
 * Works out the colours and row heights the ribbon widgets draw with, and makes their flat buttons
 * and separators. The main colours come from a ribbon style found on the widget or the
 * application, else from the palette; the remaining shades are then derived in the same way for
 * both sources.
 */
#include "QtnRibbonPaint_p.h"
#include "QtnRibbonStyle.h"

#include <QAction>
#include <QApplication>
#include <QProxyStyle>
#include <QToolButton>
#include <QWidget>

namespace Qtitan {
namespace Private {

namespace {
const RibbonStyle* ribbonStyleIn(const QStyle* style)
{
  // Walks down through nested proxy styles; the depth limit ends the walk even if the chain were
  // to loop.
  for (int depth = 0; style && depth < 8; ++depth) {
    if (auto ribbon = qobject_cast<const RibbonStyle*>(style))
      return ribbon;
    auto proxy = qobject_cast<const QProxyStyle*>(style);
    if (!proxy)
      break;
    style = proxy->baseStyle();
  }
  return nullptr;
}
}

const RibbonStyle* ribbonStyleOf(const QWidget* widget)
{
  // Style sheets put their own style in front; then the application style decides.
  if (widget)
    if (auto style = ribbonStyleIn(widget->style()))
      return style;
  return ribbonStyleIn(QApplication::style());
}

RibbonColors ribbonColors(const QWidget* widget)
{
  RibbonColors c;
  if (const RibbonStyle* style = ribbonStyleOf(widget)) {
    const RibbonThemeColors& t = style->themeColors();
    c.tabRow = t.tabRow;
    c.tabText = t.tabText;
    c.page = t.page;
    c.pageText = t.text;
    c.accent = t.accent;
  } else {
    const QPalette p = widget ? widget->palette() : QApplication::palette();
    c.tabRow = p.color(QPalette::Window);
    c.tabText = p.color(QPalette::WindowText);
    c.page = p.color(QPalette::Window).lighter(106);
    c.pageText = p.color(QPalette::WindowText);
    c.accent = p.color(QPalette::Highlight);
  }
  // Dark pages get lighter shades for hover and press; light pages get the accent at low opacity,
  // 40 or 80 of 255, so that the page shows through.
  const bool darkPage = c.page.lightness() < 110;
  c.caption = c.pageText;
  c.caption.setAlpha(170);
  c.border = darkPage ? c.page.lighter(150) : c.page.darker(122);
  c.hover = darkPage ? c.page.lighter(140) : QColor(c.accent.red(), c.accent.green(), c.accent.blue(), 40);
  c.pressed = darkPage ? c.page.lighter(170) : QColor(c.accent.red(), c.accent.green(), c.accent.blue(), 80);
  c.accentText = c.accent.lightness() > 170 ? QColor("#1e1e1e") : QColor(Qt::white);
  return c;
}

int smallRowHeight(const QWidget* widget)
{
  const int icon = widget->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
  // The taller of icon and text wins: a 16 pixel icon and a 15 pixel font give max(22, 21) = 22,
  // and so a group content of 3 * 22 + 4 = 70.
  return qMax(icon + 6, widget->fontMetrics().height() + 6);
}

int groupContentHeight(const QWidget* widget)
{
  return 3 * smallRowHeight(widget) + 4;
}

QToolButton* actionButton(QAction* action, QWidget* parent)
{
  auto button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  // The default action supplies text, icon and enabled state, and a click triggers it.
  button->setDefaultAction(action);
  return button;
}

QAction* addSeparatorAction(QWidget* widget)
{
  auto action = new QAction(widget);
  action->setSeparator(true);
  widget->addAction(action);
  return action;
}

} // namespace Private
} // namespace Qtitan
