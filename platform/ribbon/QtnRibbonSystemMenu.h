#ifndef QTN_RIBBON_SYSTEM_MENU_H
#define QTN_RIBBON_SYSTEM_MENU_H

#include "QtnPopupMenu.h"

namespace Qtitan {

// The menu of the ribbon's system button when it has no backstage.
class RibbonSystemMenu : public PopupMenu
{
  Q_OBJECT
public:
  explicit RibbonSystemMenu(QWidget* parent = nullptr);
  ~RibbonSystemMenu() override;
};

} // namespace Qtitan

#endif
