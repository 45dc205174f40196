#ifndef QTN_POPUP_MENU_H
#define QTN_POPUP_MENU_H

#include <QMenu>

namespace Qtitan {

// Base of the kit's pop-up menus.
class PopupMenu : public QMenu
{
  Q_OBJECT
public:
  explicit PopupMenu(QWidget* parent = nullptr);
  ~PopupMenu() override;

  bool isTooltipVisible() const { return toolTipsVisible(); }
  void setTooltipVisible(bool visible) { setToolTipsVisible(visible); }
};

} // namespace Qtitan

#endif
