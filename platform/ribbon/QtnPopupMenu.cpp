/*
 * Implements three menu classes whose constructors pass the parent down to QMenu, so a parent
 * deletes its menus with itself.
 */
#include "QtnOfficePopupMenu.h"
#include "QtnRibbonSystemMenu.h"

namespace Qtitan {

PopupMenu::PopupMenu(QWidget* parent)
  : QMenu(parent)
{
}

PopupMenu::~PopupMenu() = default;

OfficePopupMenu::OfficePopupMenu(QWidget* parent)
  : PopupMenu(parent)
{
}

OfficePopupMenu::~OfficePopupMenu() = default;

OfficePopupMenu* OfficePopupMenu::createPopupMenu(QWidget* parent)
{
  return new OfficePopupMenu(parent);
}

RibbonSystemMenu::RibbonSystemMenu(QWidget* parent)
  : PopupMenu(parent)
{
  // QMenu doesn't show its actions' tooltips unless this is set.
  setToolTipsVisible(true);
}

RibbonSystemMenu::~RibbonSystemMenu() = default;

} // namespace Qtitan
