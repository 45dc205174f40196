#ifndef QTN_OFFICE_POPUP_MENU_H
#define QTN_OFFICE_POPUP_MENU_H

#include "QtnPopupMenu.h"

namespace Qtitan {

// The pop-up menu of ribbon buttons.
class OfficePopupMenu : public PopupMenu
{
  Q_OBJECT
public:
  explicit OfficePopupMenu(QWidget* parent = nullptr);
  ~OfficePopupMenu() override;

  static OfficePopupMenu* createPopupMenu(QWidget* parent = nullptr);
};

} // namespace Qtitan

#endif
