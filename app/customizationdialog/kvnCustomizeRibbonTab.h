#ifndef KVN_CUSTOMIZE_RIBBON_TAB_H
#define KVN_CUSTOMIZE_RIBBON_TAB_H

// "Ribbon Bar": the group's ribbon pages, the groups each page shows and the
// buttons of each group, with the button's type and style.
#include "QLabeledWidgets.h"
#include "kvnCustomizeTabBase.h"

class QPushButton;

class kvnCustomizeRibbonTab : public kvnCustomizeTabBase
{
  Q_OBJECT

public:
  explicit kvnCustomizeRibbonTab(QWidget* parent = nullptr);

  void refresh() override;
  void showPage(const QString& uid);
  kvnMenuItemPtr currentPage() const { return m_page; }
  kvnMenuItemsListWidget* pagesList() const { return m_pages; }
  kvnMenuItemsListWidget* groupsList() const { return m_groups; }
  kvnMenuItemsListWidget* buttonsList() const { return m_buttons; }
  QListWidget* availableList() const { return m_available; }

  // "MenuControl" and "ButtonStyle" in the order of their lists.
  static const QStringList& buttonTypes();
  static const QStringList& buttonStyles();

public slots:
  void onGroupSelected();
  void onGroupItemRowChanged(int row);
  void addPage();
  void removePage();
  void addGroup();
  void removeGroup();
  void addItemToGroup();
  void removeItemFromGroup();

private slots:
  void onNameChanged();
  void onItemNameChanged();
  void onGroupNameChanged();
  void onGroupDescriptionChanged();
  void onRibbonButtonTypeChanged();
  void onBigIconsChanged();
  void onRibbonButtonStyleChanged();
  void onDescriptionChanged();

private:
  kvnRibbonPage* page() const { return qobject_cast<kvnRibbonPage*>(m_page.get()); }
  // The group of the selected "Page Groups" row, or null.
  kvnRibbonGroup* selectedGroup() const;
  // The button of the selected "Group Items" row, or null.
  kvnMenuItemBase* selectedButton() const;
  bool runsMenuMacro(const kvnMenuItemBase* button) const;
  kvnMenuItemsCollection* aliasedCollection() const override { return page(); }

  kvnMenuItemPtr m_page;
  kvnMenuItemsListWidget* m_pages;
  kvnMenuItemsListWidget* m_groups;
  kvnMenuItemsListWidget* m_buttons;
  QListWidget* m_available;
  QPushButton* m_add;
  QPushButton* m_remove;
  z3uUi::QLabeledTextEdit* m_name = nullptr;
  z3uUi::QLabeledTextEdit* m_groupName = nullptr;
};

#endif
