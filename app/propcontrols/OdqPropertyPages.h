#ifndef ODQ_PROPERTY_PAGES_H
#define ODQ_PROPERTY_PAGES_H

// Property pages: a property model laid out as labels beside controls, in
// boxes for categories, tool panels, grids, trees, palettes and tabs. A
// rebuild finds the widgets of the previous build again by their object
// names (the row keys) and makes only the labels anew.
//
// Second names (thin wrappers): buildPage (layoutPropertyPage), fillTabPages
// (fillTabs), fillTreePage (fillTree).
#include <QModelIndex>
#include <QString>
#include <Qt>

class OdqPropertyModel;
class QBoxLayout;
class QTabWidget;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class kvnIPropVisibilityManager;

// "right", "left", "center", "fill" (the first found, any case), else none.
Qt::Alignment alignmentFromText(const QString& text);

// Lays out the page at pageIndex (invalid: the root) into box.
void layoutPropertyPage(OdqPropertyModel* model, const QModelIndex& pageIndex, QBoxLayout* box,
                        kvnIPropVisibilityManager* manager);
inline void buildPage(OdqPropertyModel* model, const QModelIndex& pageIndex, QBoxLayout* box,
                      kvnIPropVisibilityManager* manager)
{
  layoutPropertyPage(model, pageIndex, box, manager);
}

// The label in front of a row's control (column 0 index), or none.
QWidget* createRowLabel(OdqPropertyModel* model, const QModelIndex& nameIndex);
// The picture of an "image" row as a label.
QWidget* createPictureLabel(const QString& path, const QModelIndex& index);
// The picture above the row's text as a rich-text label bound to the row; a
// picture that does not load yet shows the placeholder and is retried.
QWidget* createPictureTextLabel(const QString& path, const QModelIndex& index);
// The table of a "grid" row, found again by the row's key.
QWidget* createGridView(OdqPropertyModel* model, const QModelIndex& index);

// The containers of "tabcontrol" and "tree" rows, found again by the row's key.
QTabWidget* tabPage(OdqPropertyModel* model, const QModelIndex& index);
QTreeWidget* treePage(OdqPropertyModel* model, const QModelIndex& index);

// One tab per child row, ordered by "pageindex"; keeps the user's tab and focus.
void fillTabs(OdqPropertyModel* model, const QModelIndex& index, QTabWidget* tabs, kvnIPropVisibilityManager* manager);
inline void fillTabPages(OdqPropertyModel* model, const QModelIndex& index, QTabWidget* tabs,
                         kvnIPropVisibilityManager* manager)
{
  fillTabs(model, index, tabs, manager);
}
// Mirrors the children of index into its tree page (or below parentItem), reusing items.
void fillTree(OdqPropertyModel* model, const QModelIndex& index, QTreeWidgetItem* parentItem = nullptr);
inline void fillTreePage(OdqPropertyModel* model, const QModelIndex& index, QTreeWidgetItem* parentItem = nullptr)
{
  fillTree(model, index, parentItem);
}
// Takes a widget out of its page at once and deletes it through the event
// loop: pages are rebuilt and cleared from inside their widgets' own handlers.
void retireWidget(QWidget* widget);

// Opens the rows of a palette view as the model remembers them.
void restoreExpansion(OdqPropertyModel* model, QTreeView* view);

#endif
