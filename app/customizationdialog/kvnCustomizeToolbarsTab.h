#ifndef KVN_CUSTOMIZE_TOOLBARS_TAB_H
#define KVN_CUSTOMIZE_TOOLBARS_TAB_H

// "Toolbars" and "QuickAccess Toolbar": a toolbar's name, aliases, dock
// area, visibility, position and rows, and its buttons, separators and
// special controls. With a fixed toolbar (the group's quick access bar) the
// page edits that toolbar alone.
#include "QLabeledWidgets.h"
#include "kvnCustomizeTabBase.h"

class QLabel;
class QPushButton;

class kvnCustomizeToolbarsTab : public kvnCustomizeTabBase
{
  Q_OBJECT

public:
  explicit kvnCustomizeToolbarsTab(QWidget* parent = nullptr);

  void refresh() override;
  void showToolbar(const QString& uid);
  void setFixedToolbar(const OdSharedPtr<kvnToolbar>& toolbar) { m_fixed = toolbar; }
  OdSharedPtr<kvnToolbar> fixedToolbar() const { return m_fixed; }
  kvnMenuItemPtr currentToolbar() const { return m_toolbar; }
  QListWidget* toolbarsList() const { return m_toolbars; }
  QListWidget* availableList() const { return m_available; }
  kvnMenuItemsListWidget* itemsList() const { return m_items; }

  // The dock areas in the order of the "Docke Area" list.
  static const QList<Qt::ToolBarArea>& dockAreas();

public slots:
  void addToolbar();
  void removeToolbar();
  void addItemToToolbar();
  void removeItemFromToolbar();
  void updateAddButton(int candidateRow);

private slots:
  void onItemNameChanged();
  void onNameChanged();
  void onToolbarPositionChanged();
  void onToolbarVisibleChanged();
  void onToolbarOrientationChanged();

private:
  void onItemRowChanged(int row);
  kvnToolbar* toolbar() const { return qobject_cast<kvnToolbar*>(m_toolbar.get()); }
  kvnMenuItemsCollection* aliasedCollection() const override { return toolbar(); }
  QString aliasFiller() const override { return QStringLiteral("Toolbar Alias"); }

  kvnMenuItemPtr m_toolbar;
  OdSharedPtr<kvnToolbar> m_fixed;
  QListWidget* m_toolbars;
  QListWidget* m_available;
  kvnMenuItemsListWidget* m_items;
  QPushButton* m_add;
  QPushButton* m_remove;
  QList<QWidget*> m_hidden;
  z3uUi::QLabeledTextEdit* m_name = nullptr;
};

#endif
