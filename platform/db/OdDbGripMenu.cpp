#include "OdDbGripMenu.h"

#include <algorithm>

void OdDbGripMenu::insertItem(size_t position, unsigned int id, const OdString& text)
{
  Item item;
  item.id = id;
  item.text = text;
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_items.size())), item);
}

void OdDbGripMenu::appendSeparator()
{
  Item item;
  item.separator = true;
  m_items.push_back(item);
}

void OdDbGripMenu::appendSubMenu(const OdString& text, std::shared_ptr<OdDbGripMenu> menu)
{
  Item item;
  item.text = text;
  item.subMenu = std::move(menu);
  m_items.push_back(item);
}

const OdDbGripMenu::Item* OdDbGripMenu::find(unsigned int id) const
{
  for (const Item& item : m_items)
  {
    if (!item.separator && !item.subMenu && item.id == id)
      return &item;
    if (item.subMenu)
      if (const Item* inner = item.subMenu->find(id))
        return inner;
  }
  return nullptr;
}
