#ifndef KVN_CONTENTS_CATALOG_DIALOG_H
#define KVN_CONTENTS_CATALOG_DIALOG_H

// The catalog dialog: one category tree (the user catalog with the system
// catalog's categories mirrored into it) and, for the chosen category, the
// entries of both catalogs in two icon lists; it hands the chosen entry's
// path to whoever opened it.
#include "kvnContentsCatalogModel.h"

#include "OdArray.h"
#include "OdPropSource.h"
#include "OdString.h"

#include <QDialog>
#include <QMap>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

#include <functional>

class OdPropContext;
class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QSlider;
class QTabWidget;
class QTextEdit;
class QTreeView;

class kvnContentsCatalogCategoriesFilterModel : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void setSourceModels(kvnContentsCatalogModel* user, kvnContentsCatalogModel* system);
  // Copies the system categories missing under the user parent into the user
  // catalog, and records both indexes under each category's id.
  void mirrorCategories(const QModelIndex& systemParent, const QModelIndex& userParent, bool recursive);
  QModelIndex toSystemIndex(const QModelIndex& userIndex);
  void clearRecords()
  {
    m_systemIndexById.clear();
    m_userIndexById.clear();
  }
  void resyncCategory(const QModelIndex& userIndex);

  const QMap<QString, QPersistentModelIndex>& systemIndexById() const { return m_systemIndexById; }
  const QMap<QString, QPersistentModelIndex>& userIndexById() const { return m_userIndexById; }
  kvnContentsCatalogModel* userModel() const { return m_userModel; }
  kvnContentsCatalogModel* systemModel() const { return m_systemModel; }

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
  int record(const QString& id, const QModelIndex& system, const QModelIndex& user);

  kvnContentsCatalogModel* m_userModel = nullptr;
  kvnContentsCatalogModel* m_systemModel = nullptr;
  QMap<QString, QPersistentModelIndex> m_systemIndexById;
  QMap<QString, QPersistentModelIndex> m_userIndexById;
};

class kvnContentsCatalogItemsFilterModel : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
};

class kvnContentsCatalogCategoriesDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class kvnContentsCatalogItemsDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class kvnContentsCatalogDialog : public QDialog
{
  Q_OBJECT

public:
  kvnContentsCatalogDialog(QWidget* parent, Qt::WindowFlags flags);

  QSize sizeHint() const override { return QSize(900, 1200); }
  QSize minimumSizeHint() const override { return QSize(600, 600); }

  void selectCategoryById(const QString& text);
  QListView* currentListView() const;
  kvnContentsCatalogModel* currentCatalogModel() const;
  void updateCategoryActions(const QModelIndex& index);
  void updateItemActions(const QModelIndex& index);
  // The chosen entry's item path; empty with no entry (or a category) current.
  QString chosenItemPath() const;

  kvnContentsCatalogCategoriesFilterModel* categoriesFilter() const { return m_categoriesFilter; }
  kvnContentsCatalogItemsFilterModel* systemItemsFilter() const { return m_systemItemsFilter; }
  kvnContentsCatalogItemsFilterModel* userItemsFilter() const { return m_userItemsFilter; }
  QTreeView* categoryTree() const { return m_tree; }
  QListView* systemList() const { return m_systemList; }
  QListView* userList() const { return m_userList; }
  QTabWidget* tabs() const { return m_tabs; }
  QSlider* slider() const { return m_slider; }
  QLineEdit* searchEdit() const { return m_search; }
  QPushButton* upButton() const { return m_up; }
  QLabel* titleLabel() const { return m_title; }
  QTextEdit* infoText() const { return m_info; }
  QMenu* categoryMenu() const { return m_categoryMenu; }
  QMenu* itemsMenu() const { return m_itemsMenu; }
  QList<QAction*> actions8() const;

  // The item dialog of the entry at an index of either catalog (or of a
  // list above one).
  void showItemDialog(const QModelIndex& index);
  // The set-value steps of the three small pages, on the values the running
  // action holds.
  bool applyNewCategoryValue(const OdString& name, const OdString& value, OdPropSource::Action_t& action);
  bool applyFolderCategoryValue(const OdString& name, const OdString& value, OdPropSource::Action_t& action);
  bool applyRemoveCategoryValue(const OdString& name, const OdString& value, OdPropSource::Action_t& action);
  // Carries a user category's data over to its system twin and saves the
  // system catalog.
  void copyCategoryToSystem(const QModelIndex& userIndex);
  // The page of the property dialog running now, null between dialogs.
  OdPropSource* activePropertyPage() const { return m_activePage; }

public slots:
  void onAddCategory(bool checked);
  void onAddDirCategory(bool checked);
  void onEditCategory(bool checked);
  void onRemoveCategory(bool checked);
  void onAddItem(bool checked);
  void onEditItem(bool checked);
  void onRemoveItem(bool checked);
  void onItemRefreshThumbnail(bool checked);
  void checkDbMaterialsUI();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void categoryChanged(const QModelIndex& treeIndex);
  void showLists(const QModelIndex& user, const QModelIndex& system);
  void thumbnailSizeChanged(int value);
  void contextMenu(QAbstractItemView* view, const QPoint& position);
  QModelIndex findCategory(const QString& text) const;
  // The values the small pages edit while their dialog runs.
  struct HeldValues
  {
    QString name;
    QString folder;
    bool removeLibrary = true;
    bool removeUser = true;
    bool fileBacked = false;
    QString refusal;
  };
  enum class DialogEnd { Stopped, Accepted, Cancelled };
  // One page in a property dialog of the property services; check runs
  // before the dialog shows and stops it by answering false.
  DialogEnd runPropertyDialog(const QString& title, const std::function<bool(OdPropContext&)>& values,
                              const std::function<bool(const OdString&, const OdString&, OdPropSource::Action_t&)>& set,
                              const std::function<bool(const OdString&, OdStringArray&)>& possible,
                              const std::function<bool()>& check = {});
  QModelIndex currentUserCategory() const;
  bool hasChildNamed(kvnIContentItem* category, const QString& name) const;
  void duplicateCategory();
  // Loads the catalog again and records the mirrored categories anew,
  // keeping the category of the id current.
  void reloadCatalog(kvnContentsCatalogModel* model, const QString& categoryId);
  bool importFile(kvnIContentItem* category, QString& itemPath);

  HeldValues m_held;
  OdPropSource* m_activePage = nullptr;

  QLabel* m_title = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QTreeView* m_tree = nullptr;
  QListView* m_systemList = nullptr;
  QListView* m_userList = nullptr;
  QTabWidget* m_tabs = nullptr;
  QTextEdit* m_info = nullptr;
  kvnContentsCatalogCategoriesFilterModel* m_categoriesFilter = nullptr;
  kvnContentsCatalogItemsFilterModel* m_systemItemsFilter = nullptr;
  kvnContentsCatalogItemsFilterModel* m_userItemsFilter = nullptr;
  QMenu* m_categoryMenu = nullptr;
  QMenu* m_itemsMenu = nullptr;
  QAction* m_addCategory = nullptr;
  QAction* m_addDirCategory = nullptr;
  QAction* m_editCategory = nullptr;
  QAction* m_removeCategory = nullptr;
  QAction* m_addItems = nullptr;
  QAction* m_editItem = nullptr;
  QAction* m_removeItems = nullptr;
  QAction* m_refreshThumbnail = nullptr;
  QPushButton* m_up = nullptr;
  QSlider* m_slider = nullptr;
  QLineEdit* m_search = nullptr;
};

namespace kvnCatalog {

// The one dialog, made on first use (null before).
kvnContentsCatalogDialog* contentsCatalogDialog();
// Reloads both catalogs, shows the dialog on the category and gives the
// chosen entry's item path (absolute or relative to the content root), or
// empty text.
QString openContentsCatalog(const QString& categoryId);
// The name the commands were written with.
inline QString selectContentItem(const QString& category) { return openContentsCatalog(category); }

} // namespace kvnCatalog

#endif
