/*
 * Shows a flat tool button that, in its large layout, places a centred icon, a label of up to two
 * lines and a menu arrow itself, and otherwise leaves size and painting to QToolButton. The layout
 * flag picks the path in both the size hints and paintEvent(). For large buttons these take their
 * lines from labelLines() and repeat the same offsets and arrow test, so a change to one has to be
 * matched in the other or the content no longer fits the space asked for.
 */
#include "QtnRibbonButton.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace Qtitan {

RibbonButton::RibbonButton(QWidget* parent)
  : QToolButton(parent)
{
  setAutoRaise(true);
  // A click leaves the keyboard focus in the widget the user was working in.
  setFocusPolicy(Qt::NoFocus);
}

RibbonButton::~RibbonButton() = default;

void RibbonButton::setLargeLayout(bool large)
{
  if (m_large == large)
    return;
  m_large = large;
  updateGeometry();
  update();
}

void RibbonButton::actionEvent(QActionEvent* event)
{
  QToolButton::actionEvent(event);
  // The large size hint is computed from the current text, so a changed action may need a new
  // layout.
  if (m_large && event->type() == QEvent::ActionChanged)
    updateGeometry();
}

QStringList RibbonButton::labelLines() const
{
  QString label = text();
  label.remove(QLatin1Char('&'));
  if (label.isEmpty() || toolButtonStyle() == Qt::ToolButtonIconOnly)
    return {};
  // Long labels break at the space nearest the middle, as ribbons do.
  const QFontMetrics fm = fontMetrics();
  // With 32 pixel icons the limit is 2 * 32 + 16 = 80 pixels; a narrower label, or one without a
  // space, stays on one line.
  if (!label.contains(QLatin1Char(' ')) || fm.horizontalAdvance(label) < 2 * iconSize().width() + 16)
    return {label};
  // For "Paste Special Values" (20 characters, middle 10) the spaces at 5 and 13 are 5 and 3 away,
  // so the lines are "Paste Special" and "Values". On a tie the earlier space wins.
  int best = -1;
  for (int i = 0; i < label.size(); ++i)
    if (label.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(i - label.size() / 2) < qAbs(best - label.size() / 2)))
      best = i;
  return {label.left(best), label.mid(best + 1)};
}

QSize RibbonButton::sizeHint() const
{
  if (!m_large)
    return QToolButton::sizeHint();
  const QFontMetrics fm = fontMetrics();
  const QStringList lines = labelLines();
  int textWidth = 0;
  for (const QString& line : lines)
    textWidth = qMax(textWidth, fm.horizontalAdvance(line));
  const bool arrow = menu() || (defaultAction() && defaultAction()->menu()) || popupMode() == InstantPopup;
  if (arrow && lines.size() < 2)
    textWidth += 10;
  const int width = qMax(iconSize().width() + 12, textWidth + 10);
  // A 32 pixel icon, a 16 pixel font, two lines and an arrow give 32 + 8 + 32 + 8 = 80. An empty
  // label still reserves one line.
  const int height = iconSize().height() + 8 + qMax(1, int(lines.size())) * fm.height() + (arrow ? 8 : 2);
  return QSize(width, height);
}

QSize RibbonButton::minimumSizeHint() const
{
  return m_large ? sizeHint() : QToolButton::minimumSizeHint();
}

void RibbonButton::paintEvent(QPaintEvent* event)
{
  if (!m_large) {
    QToolButton::paintEvent(event);
    return;
  }
  QStylePainter p(this);
  QStyleOptionToolButton opt;
  initStyleOption(&opt);
  // Frame and menu part come from the style; icon and label are laid out here.
  QStyleOptionToolButton frame = opt;
  frame.text.clear();
  frame.icon = QIcon();
  frame.features &= ~QStyleOptionToolButton::HasMenu;
  frame.subControls &= ~QStyle::SC_ToolButtonMenu;
  if (opt.features & QStyleOptionToolButton::MenuButtonPopup)
    frame.activeSubControls = QStyle::SC_None;
  p.drawComplexControl(QStyle::CC_ToolButton, frame);

  const QRect r = rect();
  const QSize is = iconSize();
  const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : (opt.state & QStyle::State_MouseOver ? QIcon::Active : QIcon::Normal);
  const QPixmap pm = icon().pixmap(is, mode, isChecked() ? QIcon::On : QIcon::Off);
  const int top = r.top() + 4;
  if (!pm.isNull()) {
    // On a high-density screen the pixmap has more pixels than it covers: 64 at ratio 2 is centred
    // as 32.
    const QSize ps = pm.size() / pm.devicePixelRatio();
    p.drawPixmap(r.left() + (r.width() - ps.width()) / 2, top + (is.height() - ps.height()) / 2, pm);
  }
  const QStringList lines = labelLines();
  const QFontMetrics fm = fontMetrics();
  int y = top + is.height() + 4;
  const QColor textColor = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
  p.setPen(textColor);
  for (const QString& line : lines) {
    p.drawText(QRect(r.left() + 2, y, r.width() - 4, fm.height()), Qt::AlignHCenter | Qt::AlignVCenter, line);
    y += fm.height();
  }
  const bool arrow = menu() || (defaultAction() && defaultAction()->menu()) || popupMode() == InstantPopup;
  if (arrow) {
    QStyleOption ao;
    ao.initFrom(this);
    const int side = 7;
    int ax = r.left() + (r.width() - side) / 2;
    int ay = y + 1;
    if (lines.size() == 1) {  // beside the single line, as ribbons draw it
      // The arrow follows the centred text by 2 pixels, but is held back at the right edge when
      // the text is wide.
      ax = qMin(r.right() - side - 2, r.left() + (r.width() + fm.horizontalAdvance(lines.first())) / 2 + 2);
      ay = y - fm.height() + (fm.height() - side) / 2;
    }
    ao.rect = QRect(ax, ay, side, side);
    p.drawPrimitive(QStyle::PE_IndicatorArrowDown, ao);
  }
}

} // namespace Qtitan
