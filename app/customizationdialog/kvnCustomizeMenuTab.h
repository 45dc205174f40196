#ifndef KVN_CUSTOMIZE_MENU_TAB_H
#define KVN_CUSTOMIZE_MENU_TAB_H

// The menu pages of the customisation dialog: "Menu Bar" and "Grouped
// Buttons" edit the group's pop menus (a group of buttons is a pop menu with
// a companion macro of its UID), "View Context Menu" its mouse-button menus.
// Each lists its menus, edits one menu's name and aliases, and adds commands,
// submenus, special controls and separators to it in their order.
#include "QLabeledWidgets.h"
#include "kvnCustomizeTabBase.h"

class QCheckBox;
class QLabel;
class QPushButton;

class kvnMenuPageBase : public kvnCustomizeTabBase
{
  Q_OBJECT

public:
  enum class Kind
  {
    MenuBar,
    GroupedButtons,
    ContextMenu
  };
  kvnMenuPageBase(Kind kind, QWidget* parent);

  void refresh() override;
  void showMenu(const QString& uid);
  kvnMenuItemPtr currentMenu() const { return m_menu; }
  kvnMenuItemsListWidget* menusList() const { return m_menus; }
  kvnMenuItemsListWidget* itemsList() const { return m_items; }
  QListWidget* candidatesList() const { return m_candidates; }

public slots:
  void onMenuRowChanged(int row);
  void onItemRowChanged(int row);
  void updateAddButton(int candidateRow);
  void addItemToMenu();
  void removeItemFromMenu();

protected slots:
  void onNameChanged();
  void onItemNameChanged();
  void onTopLevelToggled(int state);

protected:
  void newMenu();
  void deleteMenu();

private:
  bool isMenuOfPage(const kvnMenuItemBase* item) const;
  // The candidate that adds as a submenu: a menu the page may nest.
  kvnMenuItemsCollection* submenuCandidate(const QString& key) const;
  kvnMenuItemsCollection* aliasedCollection() const override
  {
    return qobject_cast<kvnMenuItemsCollection*>(m_menu.get());
  }
  void showAliasEditors(bool shown);
  void addCandidates();

  Kind m_kind;
  kvnMenuItemPtr m_menu;
  kvnMenuItemsListWidget* m_menus;
  kvnMenuItemsListWidget* m_items;
  QListWidget* m_candidates;
  QPushButton* m_new;
  QPushButton* m_delete;
  QPushButton* m_add;
  QPushButton* m_remove;
  QCheckBox* m_topLevel = nullptr;
  z3uUi::QLabeledTextEdit* m_name = nullptr;
  z3uUi::QLabeledTextEdit* m_itemName = nullptr;
};

class kvnCustomizeMenuTab : public kvnMenuPageBase
{
  Q_OBJECT

public:
  kvnCustomizeMenuTab(bool groupedButtons, QWidget* parent = nullptr);

public slots:
  void addMenu() { newMenu(); }
  void removeMenu() { deleteMenu(); }
};

class kvnCustomizeMouseMenuTab : public kvnMenuPageBase
{
  Q_OBJECT

public:
  explicit kvnCustomizeMouseMenuTab(QWidget* parent = nullptr);

public slots:
  void addContextMenu() { newMenu(); }
  void removeContextMenu() { deleteMenu(); }
};

#endif
