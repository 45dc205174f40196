#ifndef OD_DB_GRIP_MENU_H
#define OD_DB_GRIP_MENU_H
// The context menu a grip's right-click handler builds, as a model without
// widgets: items with an id and a text, separators and sub-menus. The
// handler hands it out through ODHMENU; its caller owns it (takeMenu), shows
// it (the grip manager as a QMenu) and calls the menu callback with the id
// of the chosen item.
#include "OdDbGripData.h"
#include "OdString.h"

#include <memory>
#include <vector>

class OdDbGripMenu
{
public:
  struct Item
  {
    unsigned int id = 0;
    OdString text;
    bool separator = false;
    std::shared_ptr<OdDbGripMenu> subMenu;
  };

  // Inserts an item at a position (0 puts it above the others).
  void insertItem(size_t position, unsigned int id, const OdString& text);
  void appendSeparator();
  void appendSubMenu(const OdString& text, std::shared_ptr<OdDbGripMenu> menu);

  const std::vector<Item>& items() const { return m_items; }
  // The item with the id, here or in a sub-menu; null when there is none.
  const Item* find(unsigned int id) const;

  // The menu as the handler hands it out, and back into the caller's ownership.
  ODHMENU handle() { return this; }
  static std::unique_ptr<OdDbGripMenu> takeMenu(ODHMENU menu) { return std::unique_ptr<OdDbGripMenu>(
      static_cast<OdDbGripMenu*>(menu)); }

private:
  std::vector<Item> m_items;
};

#endif
