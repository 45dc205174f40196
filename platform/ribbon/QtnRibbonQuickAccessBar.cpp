/*
 * A tool bar with a separate button that opens a menu for hiding and showing the bar's commands.
 * The button is a sibling of the bar, not a child, so it has to follow the bar to a new parent.
 * Showing or hiding the bar makes the enclosing ribbon bar update its title row.
 */
#include "QtnRibbonQuickAccessBar.h"
#include "QtnRibbonBar.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

namespace Qtitan {

RibbonQuickAccessBar::RibbonQuickAccessBar(QWidget* parent)
  : QToolBar(parent)
  , m_customize(new QToolButton(parent))
{
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(16, 16));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setObjectName(QStringLiteral("RibbonQuickAccessBar"));
  setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; }"));
  m_customize->setAutoRaise(true);
  m_customize->setArrowType(Qt::DownArrow);
  m_customize->setFocusPolicy(Qt::NoFocus);
  m_customize->setToolTip(tr("Customize Quick Access Toolbar"));
  m_customize->setFixedSize(16, 20);
  connect(m_customize, &QToolButton::clicked, this, [this] {
    showCustomizeMenuAt(m_customize->mapToGlobal(QPoint(0, m_customize->height())));
  });
}

RibbonQuickAccessBar::~RibbonQuickAccessBar() = default;

void RibbonQuickAccessBar::showCustomizeMenuAt(const QPoint& globalPos)
{
  QMenu menu(this);
  menu.setToolTipsVisible(true);
  menu.addSection(tr("Customize Quick Access Toolbar"));
  // One check entry per command of the bar: unchecking hides it from the bar.
  const QList<QAction*> all = actions();
  // Hidden actions stay in actions(), so they are listed unchecked and can be brought back.
  // Separators and actions without text have no label to list.
  for (QAction* action : all) {
    if (action->isSeparator() || action->text().isEmpty())
      continue;
    QAction* entry = menu.addAction(action->icon(), action->text());
    entry->setCheckable(true);
    entry->setChecked(action->isVisible());
    // Connected after setChecked(), so filling in the initial state does not touch the action.
    connect(entry, &QAction::toggled, action, &QAction::setVisible);
  }
  // Listeners must add their entries during the signal, as exec() blocks and the menu dies on
  // return.
  emit showCustomizeMenu(&menu);
  menu.exec(globalPos);
}

void RibbonQuickAccessBar::setVisible(bool visible)
{
  QToolBar::setVisible(visible);
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto bar = qobject_cast<RibbonBar*>(w)) {
      bar->updateTitleRow();
      break;
    }
}

bool RibbonQuickAccessBar::event(QEvent* event)
{
  if (event->type() == QEvent::ParentChange && m_customize->parentWidget() != parentWidget() && parentWidget())
    m_customize->setParent(parentWidget());
  return QToolBar::event(event);
}

} // namespace Qtitan
