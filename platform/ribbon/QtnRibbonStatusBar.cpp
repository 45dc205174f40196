/*
 * Turns each action added to the status bar into a button and removes that button with its action.
 * Two lists run in parallel, so an action's index finds its button.
 */
#include "QtnRibbonStatusBar.h"
#include "QtnRibbonPaint_p.h"

#include <QAction>
#include <QActionEvent>
#include <QPainter>
#include <QToolButton>

namespace Qtitan {

RibbonStatusBar::RibbonStatusBar(QWidget* parent)
  : QStatusBar(parent)
{
}

RibbonStatusBar::~RibbonStatusBar() = default;

QAction* RibbonStatusBar::addPermanentAction(QAction* action)
{
  // addAction() delivers ActionAdded before it returns, so the flag is set just for that event and
  // picks the permanent section.
  m_permanentPending = true;
  addAction(action);
  m_permanentPending = false;
  return action;
}

void RibbonStatusBar::actionEvent(QActionEvent* event)
{
  QAction* action = event->action();
  if (event->type() == QEvent::ActionAdded) {
    QToolButton* button = Private::actionButton(action, this);
    if (m_permanentPending)
      addPermanentWidget(button);
    else
      addWidget(button);
    m_actions.append(action);
    m_buttons.append(button);
  } else if (event->type() == QEvent::ActionRemoved) {
    const int index = m_actions.indexOf(action);
    if (index >= 0) {
      m_actions.removeAt(index);
      QWidget* button = m_buttons.takeAt(index);
      removeWidget(button);
      button->deleteLater();
    }
  }
  QStatusBar::actionEvent(event);
}

void RibbonStatusBar::paintEvent(QPaintEvent* event)
{
  {
    QPainter p(this);
    const Private::RibbonColors colors = Private::ribbonColors(this);
    p.fillRect(rect(), colors.page);
    p.setPen(colors.border);
    p.drawLine(0, 0, width() - 1, 0);
  }
  // The block above ends the first painter, because the base class opens its own on the same
  // widget.
  QStatusBar::paintEvent(event);
}

} // namespace Qtitan
