/*
 * Turns a press or click on the system button into opening or closing its backstage, or into the
 * menu or trigger of its default action, and paints the button to match. Left presses and the
 * clicked signal both end in activate(), which tries the backstage first and falls back to the
 * default action. The backstage is held by a weak pointer, so a deleted one reads as none; its
 * show and hide signals bring a repaint.
 */
#include "QtnRibbonSystemButton.h"
#include "QtnRibbonBackstageView.h"
#include "QtnRibbonPaint_p.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace Qtitan {

RibbonSystemButton::RibbonSystemButton(QWidget* parent)
  : QToolButton(parent)
{
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  // Serves click() from code; a left press with the mouse calls activate() directly and emits no
  // clicked.
  connect(this, &QAbstractButton::clicked, this, [this] { activate(); });
}

RibbonSystemButton::~RibbonSystemButton() = default;

RibbonBackstageView* RibbonSystemButton::backstage() const
{
  return m_backstage;
}

void RibbonSystemButton::setBackstage(RibbonBackstageView* backstage)
{
  // Cutting the old links first also keeps a backstage that is set twice from being connected
  // twice.
  if (m_backstage)
    QObject::disconnect(m_backstage, nullptr, this, nullptr);
  m_backstage = backstage;
  if (backstage) {
    connect(backstage, &RibbonBackstageView::aboutToShow, this, [this] { update(); });
    connect(backstage, &RibbonBackstageView::aboutToHide, this, [this] { update(); });
  }
  update();
}

void RibbonSystemButton::activate()
{
  if (!m_backstage) {
    emit backstageRequested();
    // A directly connected slot may have called setBackstage() during the emit, so the pointer is
    // read again.
    if (m_backstage) {
      m_backstage->open();
      return;
    }
  }
  if (m_backstage) {
    if (m_backstage->isHidden())
      m_backstage->open();
    else
      m_backstage->close();
    return;
  }
  QAction* action = defaultAction();
  if (!action)
    return;
  QMenu* menu = action->menu();
  if (menu && !menu->isEmpty())
    menu->popup(mapToGlobal(QPoint(0, height())));
  else
    action->trigger();
}

void RibbonSystemButton::mousePressEvent(QMouseEvent* event)
{
  // Opens on press, as the button of a ribbon does; no menu of the tool button.
  if (event->button() != Qt::LeftButton) {
    QToolButton::mousePressEvent(event);
    return;
  }
  event->accept();
  setDown(true);
  activate();
  setDown(false);
}

void RibbonSystemButton::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    QToolButton::mouseReleaseEvent(event);
  else
    event->accept();
}

QSize RibbonSystemButton::sizeHint() const
{
  const QFontMetrics fm = fontMetrics();
  // Text 40 wide gives 68, or 88 with an icon; paintEvent() takes 16 for margins and 20 for the
  // icon, leaving 52 for the text either way.
  int width = fm.horizontalAdvance(text()) + 28;
  if (toolButtonStyle() != Qt::ToolButtonTextOnly && !icon().isNull())
    width += 20;
  return QSize(width, fm.height() + 11);
}

void RibbonSystemButton::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  const Private::RibbonColors colors = Private::ribbonColors(this);
  QColor fill = colors.accent;
  // On a tab row of the accent colour the button stands out darker.
  const int distance = qAbs(fill.red() - colors.tabRow.red()) + qAbs(fill.green() - colors.tabRow.green())
                     + qAbs(fill.blue() - colors.tabRow.blue());
  // Differences of 20 in each channel add up to 60 and keep the accent; identical colours give 0
  // and darken it.
  if (distance < 60)
    fill = fill.darker(130);
  if (isDown() || (m_backstage && !m_backstage->isHidden()))
    fill = fill.darker(115);
  else if (underMouse())
    fill = fill.lighter(112);
  if (!isEnabled())
    fill.setAlpha(120);
  p.fillRect(rect(), fill);
  QRect r = rect().adjusted(8, 0, -8, 0);
  if (toolButtonStyle() != Qt::ToolButtonTextOnly && !icon().isNull()) {
    const QPixmap pm = icon().pixmap(QSize(16, 16), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    p.drawPixmap(r.left(), r.top() + (r.height() - 16) / 2, pm);
    r.setLeft(r.left() + 20);
  }
  if (toolButtonStyle() != Qt::ToolButtonIconOnly || icon().isNull()) {
    p.setPen(colors.accentText);
    p.drawText(r, Qt::AlignCenter, text());
  }
}

} // namespace Qtitan
