/*
 * Turns the rows of an OdqPropertyModel into widgets on a host area. updateWidgets holds off
 * re-entrant requests and hands over to updateWidgetsNow, which calls layoutPropertyPage; that
 * walks a page's rows and recurses into categories, toolbars and tabs. Controls and containers
 * survive a rebuild: they carry their item's name as object name, are hidden and then looked up by
 * that name, while row labels are made anew. Visibility marks go through a manager that lives for
 * one build. Pictures that do not load yet wait in two static tables polled by timers.
 */
#include "OdqPropertyPages.h"

#include "IkvnAppSettings.h"
#include "IkvnApplication.h"

#include <QSet>

#include "IqPropControl.h"
#include "OdqPropControlFactory.h"
#include "OdqGridProxyModel.h"
#include "OdqPropPaletteView.h"
#include "OdqPropertyModel.h"
#include "OdqPropertyTitleLable.h"
#include "kvnPropGroupBoxes.h"

#include "kvnLiveLayouts.h"

#include <QBitmap>
#include <QBuffer>
#include <QBoxLayout>
#include <QAction>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>
#include <QLabel>
#include <QMenu>
#include <QQueue>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>
#include <QCoreApplication>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// Accepts "true" in any letter case. "1", "yes" and empty text all count as false, so a caller
// that wants a missing attribute to mean true passes "true" as the default to attr().
bool isTrue(const QString& text) { return text.toLower() == QLatin1String("true"); }

// The item's name doubles as the object name of the widget built for it, so this key is what a
// later build searches by. An index without an item falls back to the root item's name.
QString keyOf(OdqPropertyModel* model, const QModelIndex& index)
{
  OdqPropertyItem* item = model->itemOf(index);
  if (!item)
    item = model->rootItem().data();
  return item ? item->name : QString();
}

QString attr(const QModelIndex& index, const char* name, const QString& defaultValue = QString())
{
  return indexAttribute(index, QLatin1String(name), defaultValue);
}

// With a manager the wish is recorded there, so that isMarkedHidden can be asked about it later in
// the same build; without one the widget is hidden or shown at once. A null widget is ignored.
void mark(kvnIPropVisibilityManager* manager, QWidget* widget, bool hidden)
{
  if (!widget)
    return;
  if (manager)
    manager->setHidden(widget, hidden);
  else
    widget->setHidden(hidden);
}

// Both the Qt flag of the value cell and the item's own enabled field must agree. A cell without
// an item is judged by its flag alone.
bool isEnabledRow(OdqPropertyModel* model, const QModelIndex& valueIndex)
{
  OdqPropertyItem* item = model->itemOf(valueIndex);
  return (valueIndex.flags() & Qt::ItemIsEnabled) && (!item || item->enabled);
}

// Takes every item out of a reused box's layout; the widgets stay where they are.
void emptyLayout(QLayout* layout)
{
  if (!layout)
    return;
  while (QLayoutItem* item = layout->takeAt(0))
  {
    // For a nested layout item->layout() returns the item itself, so inner and item are one
    // object: it is deleted through inner, and the else branch must not run for it as well.
    if (QLayout* inner = item->layout())
    {
      emptyLayout(inner);
      delete inner;
    }
    else
      delete item;
  }
}

// The empty key is refused because findChild with a null name matches any child of type T, which
// would hand back an unrelated widget.
template <class T> T* findNamed(QWidget* area, const QString& key)
{
  return area && !key.isEmpty() ? area->findChild<T*>(key) : nullptr;
}

// The widget that shows a nested tool bar's rows in its button's popup.
QWidget* nestedToolbarHolder(QToolButton* button)
{
  // The menu is built on the first call and found again on later ones. The button owns the menu,
  // and the QWidgetAction owns the holder as its default widget. Adding the action places the
  // holder inside the menu, which is why the findChild at the end can reach it.
  QMenu* menu = button->menu();
  if (!menu)
  {
    menu = new QMenu(button);
    button->setMenu(menu);
    auto* action = new QWidgetAction(menu);
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("kvnNestedToolbarRows"));
    new QVBoxLayout(holder);
    action->setDefaultWidget(holder);
    menu->addAction(action);
  }
  return menu->findChild<QWidget*>(QStringLiteral("kvnNestedToolbarRows"));
}

// Lays out a category as a group box in the parent's box, then fills it by calling
// layoutPropertyPage with the category as the page. The box is either one of an earlier build,
// found by key and emptied, or a new one from makeGroupContainer.
void layoutCategoryRow(OdqPropertyModel* model, const QModelIndex& nameIndex, const QModelIndex& valueIndex,
                       QBoxLayout* box, kvnIPropVisibilityManager* manager, bool pageHidden)
{
  QWidget* area = model->scrollArea();
  const QString key = keyOf(model, nameIndex);
  const QString title = nameIndex.data(Qt::DisplayRole).toString();
  const bool expandable = isTrue(attr(nameIndex, "expandable", QStringLiteral("true")));
  const QString layoutText = attr(nameIndex, "layout").toLower();
  const bool enabled = isTrue(attr(nameIndex, "enabled", QStringLiteral("true")));
  const bool leftMargin = isTrue(attr(nameIndex, "leftMargin", QStringLiteral("false")));
  // Only a layout of the registry of live layouts; any other number is ignored.
  QLayout* named = kvnLiveLayouts::layoutOf(attr(nameIndex, "qlayoutaddr", QStringLiteral("0")).toULongLong());
  // live remembers the registered layout even when it already sits in a widget; named is cleared
  // in that case, because a layout that has a parent cannot be installed a second time. So named
  // means "still to be placed" and live means "the one the row refers to".
  QLayout* const live = named;
  if (named && named->parent())
    named = nullptr;

  QGroupBox* group = findNamed<QGroupBox>(area, key);
  QBoxLayout* content = nullptr;
  // A box fits when it is collapsible exactly if the row is expandable. A plain box is also given
  // up when a live layout still has to be placed. Example: a plain QGroupBox for a row whose
  // "expandable" is missing, hence true, compares false with true, so it is deleted below and a
  // collapsible one is made.
  auto* collapsable = qobject_cast<CollapsableGroupBox*>(group);
  // Boxes of an earlier build are reused, collapsible or not, while their kind still fits.
  if (group && (collapsable != nullptr) == expandable && (expandable || named == nullptr))
  {
    content = qobject_cast<QBoxLayout*>(collapsable ? collapsable->contentLayout() : group->layout());
    // A live layout without rows of its own holds its owner's widgets: they stay.
    if (!(live && content == live && model->rowCount(nameIndex) == 0))
      emptyLayout(content);
  }
  if (!content)
  {
    // Reached with no box, a box of the wrong kind, or a box whose layout is not a QBoxLayout.
    // Deleting a null group is harmless; an old box has to go before its key is given to the new
    // one, or findNamed could return the old one.
    delete group;
    const auto made = makeGroupContainer(layoutText, expandable, nameIndex, model, leftMargin, title, named);
    content = made.first;
    group = made.second;
  }
  group->setObjectName(key);
  group->setTitle(title);
  // A hidden category hides its box too, not only its rows.
  mark(manager, group, pageHidden || attr(nameIndex, "hidden") == QLatin1String("true"));
  // The row's state and its "enabled" attribute both have to allow it; a disabled group box
  // disables the controls inside it too.
  group->setEnabled(isEnabledRow(model, valueIndex) && enabled);
  box->addWidget(group, 0);
  if (content)
    layoutPropertyPage(model, nameIndex, content, manager);
  group->setAlignment(Qt::Alignment(0x20));
  applySizeOptions(group, valueIndex);
}

// Second half of a toolbar page: layoutPropertyPage has collected the rows in temporary, and this
// moves them into the real widget and adds that to outer. An outer box that is itself a toolbar's
// temporary row gives a button with a popup; any other box gives a kvnSmartToolbar. Deletes
// temporary, so the caller must not use it afterwards.
void finishToolbar(OdqPropertyModel* model, const QModelIndex& page, QBoxLayout* outer, QBoxLayout* temporary,
                   kvnIPropVisibilityManager* manager, bool pageHidden)
{
  QWidget* area = model->scrollArea();
  OdqPropertyItem* pageItem = model->itemOf(page);
  const QString key = keyOf(model, page);
  const QModelIndex valueIndex = page.sibling(page.row(), 1);
  const QString title = page.data(Qt::DisplayRole).toString();
  const bool enabled = isEnabledRow(model, valueIndex);
  QPixmap picture;
  if (pageItem)
  {
    const QString spec = pageItem->imageSpec(1);
    if (!spec.isEmpty())
      picture = scalePixmapToIndex(pixmapFromText(spec), valueIndex);
  }
  const QString alignmentText = attr(page, "alignment");
  const Qt::Alignment alignment = alignmentText.isEmpty() ? Qt::AlignLeft : alignmentFromText(alignmentText);
  // Accepts 1 to 512. Text that is no number reads as 0 and so falls back as well: "24" gives 24,
  // while "0", "big" and "600" give 16.
  int edge = attr(page, "image_size", QStringLiteral("16")).toInt();
  if (edge <= 0 || edge > 512)
    edge = 16;

  QWidget* widget = nullptr;
  kvnSmartToolbar* toolbar = nullptr;
  QWidget* holder = nullptr;
  // The property is set by layoutPropertyPage on the temporary row of a toolbar page, so finding
  // it on outer means this toolbar is nested in another one.
  if (outer->property("ToolbarParent").toBool())
  {
    QToolButton* button = findNamed<QToolButton>(area, key);
    if (!button)
      button = new QToolButton(area);
    button->setObjectName(key);
    button->setText(title);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    if (!picture.isNull())
    {
      button->setIcon(QIcon(picture));
      button->setIconSize(QSize(edge, edge));
    }
    // The popup's holder outlives a rebuild, so its layout is emptied of the previous rows before
    // the new ones are added; the widgets themselves are left alone.
    holder = nestedToolbarHolder(button);
    emptyLayout(holder->layout());
    widget = button;
  }
  else
  {
    toolbar = findNamed<kvnSmartToolbar>(area, key);
    if (!toolbar)
      toolbar = new kvnSmartToolbar(title, area);
    toolbar->setObjectName(key);
    toolbar->setMode(1);
    toolbar->setIconSize(QSize(edge, edge));
    widget = toolbar;
  }
  mark(manager, widget, pageHidden);
  widget->setEnabled(enabled);
  // A persistent index is stored so that it follows its row when the model inserts or removes
  // rows.
  widget->setProperty("Index", QVariant::fromValue(QPersistentModelIndex(page)));

  // Without a manager nothing counts as hidden.
  auto visibleOf = [manager](QWidget* w) { return !(manager && manager->isMarkedHidden(w)); };
  while (QLayoutItem* item = temporary->takeAt(0))
  {
    if (QWidget* w = item->widget())
    {
      // The mark is read before the widget moves into its new parent and set again afterwards, so
      // a row hidden while it was laid out stays hidden in the toolbar.
      const bool visible = visibleOf(w);
      if (toolbar)
        toolbar->addItem(w, Qt::AlignJustify, visible);
      else
        holder->layout()->addWidget(w);
      mark(manager, w, !visible);
      // takeAt passes ownership of the item to the caller. Deleting the item of a widget leaves
      // the widget itself alive.
      delete item;
    }
    else if (QLayout* inner = item->layout())
    {
      // A labelled row arrives as a layout of its own. addLayout refuses a layout that still has a
      // parent, hence the detaching. The layout is not deleted here, since it is the item and
      // lives on in its new place.
      inner->setParent(nullptr);
      if (toolbar)
        toolbar->addLayoutItem(inner, Qt::AlignJustify, true);
      else
        static_cast<QBoxLayout*>(holder->layout())->addLayout(inner);
    }
    else
      delete item;
  }
  if (toolbar)
  {
    // The expanding spacer takes up the free width: placed last it pushes the items to the left,
    // placed first it pushes them to the right. It is found again by its derived name, so rebuilds
    // do not pile up spacers. For centred, filled or unknown alignments a spacer left from an
    // earlier build is hidden.
    const QString spacerName = key + QStringLiteral("/kvnToolbarEnd");
    QWidget* spacer = toolbar->findChild<QWidget*>(spacerName);
    if (alignment & (Qt::AlignLeft | Qt::AlignRight))
    {
      if (!spacer)
      {
        spacer = new QWidget(toolbar);
        spacer->setObjectName(spacerName);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      }
      if (alignment & Qt::AlignLeft)
        toolbar->addItem(spacer, Qt::AlignJustify, true);
      else if (toolbar->itemCount() > 0)
        toolbar->insertItem(0, spacer, Qt::AlignLeft, true);
      mark(manager, spacer, false);
    }
    else if (spacer)
      spacer->hide();
  }
  // All items have been taken out by now, so only the empty helper layout goes.
  delete temporary;
  outer->addWidget(widget);
  mark(manager, widget, pageHidden);
  widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // An absent attribute leaves the widget's limit as it is. Given values are held to 0 to 50000:
  // "70000" becomes 50000, and "-5" or text that is no number becomes 0.
  auto size = [&](const char* name, void (QWidget::*setter)(int)) {
    const QString text = attr(page, name);
    if (!text.isEmpty())
      (widget->*setter)(qBound(0, text.toInt(), 50000));
  };
  size("minwidth", &QWidget::setMinimumWidth);
  size("maxwidth", &QWidget::setMaximumWidth);
  size("minheight", &QWidget::setMinimumHeight);
  size("maxheight", &QWidget::setMaximumHeight);
  // Has to come after the expanding policy set above, which it replaces.
  if (attr(page, "fixedsize") == QLatin1String("true"))
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool noStretchProperty(QWidget* widget) { return widget && widget->property("NoAddStretch").toBool(); }

// A label of an earlier build goes through the event loop: a page may be
// rebuilt from inside that label's own handler (a drop on a title label runs
// "setprop", and the source refreshes its page at once).
void retireLabel(QWidget* label, kvnIPropVisibilityManager* manager)
{
  // The name and the row label mark are cleared because the label lives on until the event loop
  // runs. With them still set, a lookup by name in the meantime would return a label that is about
  // to be deleted.
  label->hide();
  if (manager)
    manager->release(label);
  label->setObjectName(QString());
  label->setProperty("kvnRowLabel", false);
  label->deleteLater();
}

} // namespace

// Looks for words inside the text, in a fixed order: "right" wins over "left", and both win over
// "center". So "AlignRight" and "top right" both give AlignRight. Empty or unknown text gives no
// flags, which in a layout means that the widget fills its cell.
Qt::Alignment alignmentFromText(const QString& text)
{
  const QString lower = text.toLower();
  if (lower.contains(QLatin1String("right")))
    return Qt::AlignRight;
  if (lower.contains(QLatin1String("left")))
    return Qt::AlignLeft;
  if (lower.contains(QLatin1String("center")))
    return Qt::AlignHCenter;
  if (lower.contains(QLatin1String("fill")))
    return Qt::AlignJustify;
  return Qt::Alignment();
}

namespace {

// The previous build: controls and containers wait hidden to be found again;
// labels are always made anew.
void retirePreviousBuild(QWidget* holder, bool isRoot, kvnIPropVisibilityManager* manager)
{
  // Labels are gathered first and retired after the loop, so the list of children is not touched
  // while it is being walked.
  QList<QWidget*> labels;
  for (QObject* child : holder->children())
  {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isWindow())
      continue;
    // The test for a property control comes before the one for QLabel, since a control can itself
    // be a label (the picture text label is one). Such a control is kept hidden for reuse, not
    // thrown away.
    if (propControlOf(widget) || qobject_cast<QTreeView*>(widget) || qobject_cast<QGroupBox*>(widget) ||
        qobject_cast<QTabWidget*>(widget))
      widget->hide();
    else if (qobject_cast<kvnSmartToolbar*>(widget) || qobject_cast<QToolButton*>(widget))
    {
      if (isRoot)
        widget->hide();
    }
    else if (qobject_cast<QLabel*>(widget))
      labels.append(widget);
  }
  for (QWidget* label : labels)
    retireLabel(label, manager);
}

// A category's own layout: a row or a column of its own where its box runs
// the other way. The page's alignment comes from its attribute.
QBoxLayout* categoryBox(const QModelIndex& page, QBoxLayout* box, Qt::Alignment& pageAlignment)
{
  pageAlignment = alignmentFromText(attr(page, "alignment"));
  const QString layoutText = attr(page, "layout").toLower();
  const bool horizontalBox = box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
  if (layoutText.startsWith(QLatin1String("hor")))
  {
    if (!horizontalBox)
    {
      auto* row = new QHBoxLayout;
      box->addLayout(row, 0);
      // Example: layout "horizontal" in a column adds a row to that column and returns the row. In
      // a box that already runs horizontally, no extra row is made.
      box = row;
    }
    // Also in a box that is horizontal already (a category's own box).
    if (pageAlignment & Qt::AlignRight)
      box->addSpacerItem(new QSpacerItem(1000, 1, QSizePolicy::Expanding, QSizePolicy::Fixed));
  }
  else if (layoutText.startsWith(QLatin1String("ver")) && horizontalBox)
  {
    auto* column = new QVBoxLayout;
    box->addLayout(column, 0);
    box = column;
  }
  return box;
}

// A page that is one tree, grid, file dialog or set of tabs: true when the
// page is such a page and is laid out.
bool layoutWholePage(OdqPropertyModel* model, const QModelIndex& page, int type, QBoxLayout* box,
                     kvnIPropVisibilityManager* manager, bool pageHidden)
{
  // True is returned even when the view could not be made. The type alone decides, so the caller
  // does not go on to lay out the children of a tree or grid as ordinary rows.
  switch (type)
  {
  case OdqPropKind::Tree:
    if (QTreeWidget* tree = treePage(model, page))
    {
      mark(manager, tree, pageHidden);
      box->addWidget(tree);
      fillTree(model, page);
    }
    return true;
  case OdqPropKind::Grid:
    if (QWidget* grid = createGridView(model, page))
    {
      mark(manager, grid, pageHidden);
      box->addWidget(grid);
    }
    return true;
  case OdqPropKind::File:
    if (QWidget* dialog = createFileDialogPage(model, page))
    {
      mark(manager, dialog, pageHidden);
      box->addWidget(dialog);
    }
    return true;
  case OdqPropKind::TabControl:
    if (QTabWidget* tabs = tabPage(model, page))
    {
      box->addWidget(tabs);
      // Filling the tabs leads back into layoutPropertyPage, once for the rows of each tab.
      fillTabs(model, page, tabs, manager);
    }
    return true;
  default:
    break;
  }
  return false;
}

// A row that is a container (grid, tree, palette, category, toolbar, tabs):
// true when the row is one and is laid out.
bool layoutContainerRow(OdqPropertyModel* model, QWidget* area, const QModelIndex& nameIndex,
                        const QModelIndex& valueIndex, int type, QBoxLayout* box, kvnIPropVisibilityManager* manager,
                        bool pageHidden, bool rowHidden)
{
  // As with whole pages, a container type gives true even if no widget came out of it; otherwise
  // the row would go on to get a label and a control.
  switch (type)
  {
  case OdqPropKind::Grid:
    if (QWidget* grid = createGridView(model, nameIndex))
    {
      mark(manager, grid, pageHidden);
      box->addWidget(grid);
      grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      applySizeOptions(grid, valueIndex);
    }
    return true;
  case OdqPropKind::Tree:
    if (QTreeWidget* tree = treePage(model, nameIndex))
    {
      mark(manager, tree, pageHidden);
      box->addWidget(tree);
      tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      applySizeOptions(tree, valueIndex);
      // fillTree looks the tree up by name under the scroll area, so the tree must have been made,
      // named and parented there by treePage first.
      fillTree(model, nameIndex);
    }
    return true;
  case OdqPropKind::Palette:
  {
    const QString key = keyOf(model, nameIndex);
    OdqPropPaletteView* view = findNamed<OdqPropPaletteView>(area, key);
    if (!view)
    {
      view = new OdqStyledPropPaletteView(area);
      view->setObjectName(key);
      // The page stays the model's host; the view only shows its rows.
      view->setModel(model);
      model->setScrollArea(area);
      view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    mark(manager, view, pageHidden);
    box->addWidget(view);
    // restoreExpansion starts from the view's root index, so the root has to be set before it is
    // called. Both steps run for a reused view too, which may have shown another state before.
    view->setRootIndex(nameIndex);
    restoreExpansion(model, view);
    applySizeOptions(view, valueIndex);
    return true;
  }
  case OdqPropKind::Category:
    layoutCategoryRow(model, nameIndex, valueIndex, box, manager, pageHidden);
    return true;
  case OdqPropKind::Toolbar:
    // A toolbar row passes on the same box; layoutPropertyPage collects the rows in a temporary
    // layout and finishToolbar adds the finished widget to this box.
    layoutPropertyPage(model, nameIndex, box, manager);
    return true;
  case OdqPropKind::TabControl:
    if (QTabWidget* tabs = tabPage(model, nameIndex))
    {
      mark(manager, tabs, rowHidden);
      box->addWidget(tabs);
      fillTabs(model, nameIndex, tabs, manager);
    }
    return true;
  default:
    break;
  }
  return false;
}

// A row of a label and a control, side by side when it has a label.
void layoutValueRow(OdqPropertyModel* model, QWidget* area, const QModelIndex& nameIndex, const QModelIndex& valueIndex,
                    int type, QBoxLayout* box, kvnIPropVisibilityManager* manager, bool rowHidden,
                    Qt::Alignment pageAlignment)
{
  QWidget* label = createRowLabel(model, nameIndex);
  QWidget* control = createPropertyControl(model, valueIndex);
  QBoxLayout* target = box;
  if (label)
  {
    // Label and control share one row layout, and both get the same hidden mark, so a hidden row
    // leaves neither of them behind. Without a label the control goes straight into the page's
    // box.
    mark(manager, label, rowHidden);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    box->addLayout(row);
    label->setToolTip(nameIndex.data(Qt::ToolTipRole).toString());
    applySizeOptions(label, nameIndex, QStringLiteral("label_"));
    row->addWidget(label, 1, alignmentFromText(attr(nameIndex, "label_align")) | Qt::AlignVCenter);
    target = row;
  }
  if (control)
  {
    mark(manager, control, rowHidden);
    control->setToolTip(nameIndex.data(Qt::ToolTipRole).toString());
    // The row's own alignment wins; the page's is used when the row has none.
    const QString alignmentText = attr(nameIndex, "alignment");
    const Qt::Alignment alignment = alignmentText.isEmpty() ? pageAlignment : alignmentFromText(alignmentText);
    applySizeOptions(control, valueIndex);
    // Pictured, named and radio booleans get stretch 0 and stay at their natural size, while other
    // controls get stretch 1 and share the width equally with a label beside them.
    const bool compact = type == OdqPropKind::BoolPictured || type == OdqPropKind::BoolNamed ||
                         type == OdqPropKind::Radio;
    target->addWidget(control, compact ? 0 : 1, alignment);
    // In a toolbar page the box is a temporary layout that belongs to no widget, so addWidget
    // gives the control no parent. The area takes it, which gives it an owner and lets a later
    // search by name find it.
    if (!control->parentWidget())
      control->setParent(area);
  }
}

} // namespace

// Lays out one page, recursing for containers. In order: the previous build is hidden, a category
// picks its box, a page that is one single view is finished at once, and otherwise the rows are
// placed one by one. An invalid index means the root. A null model or box, or an index without an
// item, leaves everything as it is.
void layoutPropertyPage(OdqPropertyModel* model, const QModelIndex& pageIndex, QBoxLayout* box,
                        kvnIPropVisibilityManager* manager)
{
  if (!model || !box)
    return;
  // Child rows hang below column 0, so an index of the value column is first moved there.
  const QModelIndex page = pageIndex.isValid() ? pageIndex.sibling(pageIndex.row(), 0) : model->rootIndex();
  OdqPropertyItem* pageItem = model->itemOf(page);
  if (!pageItem)
    return;
  const bool isRoot = pageItem == model->rootItem().data();
  QWidget* area = model->scrollArea();

  // The previous build waits hidden to be found again.
  if (QWidget* holder = box->parentWidget())
    retirePreviousBuild(holder, isRoot, manager);

  const bool pageHidden = attr(page, "hidden") == QLatin1String("true");
  Qt::Alignment pageAlignment;
  // From here on box may be a nested row or column, and the rows as well as the closing stretch go
  // into that one.
  if (pageItem->type == OdqPropKind::Category)
    box = categoryBox(page, box, pageAlignment);

  if (layoutWholePage(model, page, pageItem->type, box, manager, pageHidden))
    return;
  QBoxLayout* toolbarOuter = nullptr;
  if (pageItem->type == OdqPropKind::Toolbar)
  {
    // Rows of a toolbar are first gathered in a loose layout, which finishToolbar empties into the
    // real widget. The "ToolbarParent" property tells a toolbar nested among these rows that it
    // has to become a button. A toolbar of an earlier build is cleared before its controls are
    // placed again.
    toolbarOuter = box;
    auto* temporary = new QHBoxLayout;
    temporary->setProperty("ToolbarParent", true);
    box = temporary;
    if (kvnSmartToolbar* toolbar = findNamed<kvnSmartToolbar>(area, keyOf(model, page)))
      toolbar->clearItems();
  }

  for (int i = 0; i < model->rowCount(page); ++i)
  {
    const QModelIndex nameIndex = model->index(i, 0, page);
    const QModelIndex valueIndex = model->index(i, 1, page);
    OdqPropertyItem* item = model->itemOf(nameIndex);
    // A row without an item is treated as a plain string row.
    const int type = item ? item->type : OdqPropKind::String;
    const bool rowHidden = pageHidden || attr(nameIndex, "hidden") == QLatin1String("true");
    if (layoutContainerRow(model, area, nameIndex, valueIndex, type, box, manager, pageHidden, rowHidden))
      continue;
    // A row that has children but is no known container is skipped along with its children.
    if (model->rowCount(nameIndex) > 0)
      continue;
    layoutValueRow(model, area, nameIndex, valueIndex, type, box, manager, rowHidden, pageAlignment);
  }

  if (toolbarOuter)
  {
    // box still points at the temporary layout here and is deleted inside the call, so it is set
    // back to the outer box before the stretch below may use it.
    finishToolbar(model, page, toolbarOuter, box, manager, pageHidden);
    box = toolbarOuter;
  }
  if (attr(page, "add_spacer") == QLatin1String("true"))
    box->addStretch(1);
}

// Returns null for the boolean, radio and label types and for rows without title text;
// layoutValueRow then gives the control the full width. The caller adds the label to a layout,
// while its parent is already the scroll area.
QWidget* createRowLabel(OdqPropertyModel* model, const QModelIndex& nameIndex)
{
  OdqPropertyItem* item = model ? model->itemOf(nameIndex) : nullptr;
  if (!item)
    return nullptr;
  switch (item->type)
  {
  case OdqPropKind::Bool:
  case OdqPropKind::Label:
  case OdqPropKind::BoolPictured:
  case OdqPropKind::BoolNamed:
  case OdqPropKind::Radio:
    return nullptr;
  default:
    break;
  }
  QWidget* area = model->scrollArea();
  // A control can carry the same object name as its label, so the "kvnRowLabel" property decides
  // which of the widgets found is an old label.
  if (area)
    for (QLabel* old : area->findChildren<QLabel*>(item->name))
      if (old->property("kvnRowLabel").toBool())
        retireLabel(old, nullptr);
  const QModelIndex valueIndex = nameIndex.sibling(nameIndex.row(), 1);
  QLabel* label = nullptr;
  if (item->type == OdqPropKind::Image)
    label = static_cast<QLabel*>(createPictureLabel(nameIndex.data(Qt::DecorationRole).toString(), nameIndex));
  else
  {
    const QString text = nameIndex.data(Qt::EditRole).toString();
    if (text.isEmpty())
      return nullptr;
    label = new OdqPropertyTitleLable(nameIndex, area);
    // The name cell is asked first and the value cell only when the name cell has nothing. The two
    // height limits below are read from the name cell alone.
    auto either = [&](const char* name) {
      const QString value = attr(nameIndex, name);
      return value.isEmpty() ? attr(valueIndex, name) : value;
    };
    const QString alignment = either("label_align");
    if (!alignment.isEmpty())
      label->setAlignment(alignmentFromText(alignment) | Qt::AlignVCenter);
    auto size = [&](const QString& value, void (QWidget::*setter)(int)) {
      if (!value.isEmpty())
        (label->*setter)(qBound(0, value.toInt(), 50000));
    };
    size(either("label_minwth"), &QWidget::setMinimumWidth);
    size(either("label_maxwth"), &QWidget::setMaximumWidth);
    size(attr(nameIndex, "label_minh"), &QWidget::setMinimumHeight);
    size(attr(nameIndex, "label_maxh"), &QWidget::setMaximumHeight);
    label->setText(text);
    // The label looks disabled when its value can be neither edited nor checked.
    label->setEnabled(valueIndex.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
  }
  // The name and the property together are what the search for old labels relies on, so both have
  // to be set on whatever kind of label was made.
  label->setObjectName(item->name);
  label->setProperty("kvnRowLabel", true);
  return label;
}

namespace {

// Labels whose picture did not load yet: retried every 200 ms, one table
// for picture labels and one for picture text labels.
struct PendingPictures
{
  // The QPointer turns null when a rebuild deletes a waiting label; such entries are dropped at
  // the next tick.
  QList<QPair<QPointer<QLabel>, QString>> labels;
  QPointer<QTimer> timer;
  void (*show)(QLabel*, const QPixmap&) = nullptr;
};

// Fixes the label to the picture's size, so when a real picture replaces the placeholder the label
// changes size with it.
void showPicture(QLabel* label, const QPixmap& picture)
{
  label->setPixmap(picture);
  label->setFixedSize(picture.size());
}

const char kPlaceholderPath[] = ":/data/images/property/manufacturing_process_1_gear.png";

// The text ends up inside HTML, so markup characters are escaped: "a<b" becomes "a&lt;b" and is
// shown as typed.
QString rowDisplayText(const QModelIndex& index)
{
  return index.data(Qt::DisplayRole).toString().toHtmlEscaped();
}

// Waiting entries hold no index of their own; it is read from the label when the picture arrives.
// A label that is neither a title label nor a property control gives an invalid index.
QModelIndex boundIndex(QLabel* label)
{
  if (auto* title = qobject_cast<OdqPropertyTitleLable*>(label))
    return title->index();
  if (auto* control = propControlOf(label))
    return control->index();
  return QModelIndex();
}

// Embeds the picture in the rich text as base64 PNG data, so no file has to stay in place for the
// label. The two-argument form of arg() replaces both markers in one pass, so a "%1" inside the
// row's own text is left as it is.
void showPictureText(QLabel* label, const QPixmap& picture)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  label->setText(QStringLiteral("<html><p align='center'>%2</p><p><img src=\"data:image/png;base64,%1\" /></p></html>")
                   .arg(QString::fromLatin1(bytes.toBase64()), rowDisplayText(boundIndex(label))));
}

// The table is static because the timer's handler keeps its address; it has to outlive every label
// and every tick.
PendingPictures& pendingPictures()
{
  static PendingPictures pending{{}, {}, &showPicture};
  return pending;
}

PendingPictures& pendingTextPictures()
{
  static PendingPictures pending{{}, {}, &showPictureText};
  return pending;
}

void retryPendingPictures(PendingPictures& pending)
{
  // Works on a copy and empties the table first. Entries that still fail are put back, and entries
  // added by other code during the loop land in the fresh list and are not lost.
  const auto labels = pending.labels;
  pending.labels.clear();
  for (const auto& entry : labels)
  {
    QLabel* label = entry.first.data();
    if (!label)
      continue;
    const QPixmap picture = pixmapFromText(entry.second);
    if (picture.isNull())
    {
      pending.labels.append(entry);
      continue;
    }
    const QModelIndex index = boundIndex(label);
    // Without a valid index there is no row to take a size from, so the picture is shown at its
    // own size.
    pending.show(label, index.isValid() ? scalePixmapToIndex(picture, index) : picture);
  }
  // The timer stops once nothing is left to wait for; addPending starts it again.
  if (pending.labels.isEmpty() && pending.timer)
    pending.timer->stop();
}

void addPending(PendingPictures& pending, QLabel* label, const QString& path)
{
  pending.labels.append({label, path});
  // The timer is made on first use and belongs to the application object. Its QPointer turns null
  // if the application deletes it, so no dangling timer is used afterwards.
  if (!pending.timer)
  {
    pending.timer = new QTimer(QCoreApplication::instance());
    pending.timer->setInterval(200);
    PendingPictures* table = &pending;
    QObject::connect(pending.timer.data(), &QTimer::timeout, [table] { retryPendingPictures(*table); });
  }
  if (!pending.timer->isActive())
    pending.timer->start();
}

// The picture at the path shown at the row's size; while it does not load,
// the placeholder, and the label waits in the table for a later tick.
template <class ShowPlaceholder>
void showPictureOrWait(QLabel* label, const QString& path, const QModelIndex& index, PendingPictures& pending,
                       ShowPlaceholder showPlaceholder)
{
  // An empty path gets the placeholder without waiting, since no later tick could load anything
  // for it. Any other path is tried again until it loads or the label is gone.
  const QPixmap picture = pixmapFromText(path);
  if (!picture.isNull())
  {
    pending.show(label, scalePixmapToIndex(picture, index));
    return;
  }
  // A picture still being written (a preview, a download) comes when it is there.
  if (!path.isEmpty())
    addPending(pending, label, path);
  showPlaceholder();
}

QPixmap placeholderPicture(const QModelIndex& index)
{
  const QPixmap shipped(QString::fromLatin1(kPlaceholderPath));
  // The row's image size is used when both sides are positive, otherwise 64 by 48. The shipped
  // picture keeps its proportions, so the result may be smaller than asked for: a 100 by 50
  // picture in a 50 by 50 space becomes 50 by 25. If the shipped picture cannot be loaded, a plain
  // grey one of the full size stands in.
  const QSize size = imageDisplaySize(index, shipped.isNull() ? QSize(64, 48) : shipped.size());
  const QSize shown = size.isValid() && !size.isEmpty() ? size : QSize(64, 48);
  if (!shipped.isNull())
    return shipped.size() == shown ? shipped : shipped.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPixmap picture(shown);
  picture.fill(QColor(230, 230, 230));
  return picture;
}

} // namespace

// The label's parent is the scroll area if the index belongs directly to an OdqPropertyModel. For
// an index of another model, a proxy for instance, the label has no parent and the caller has to
// give it one.
QWidget* createPictureLabel(const QString& path, const QModelIndex& index)
{
  const OdqPropertyModel* model = qobject_cast<const OdqPropertyModel*>(index.model());
  auto* label = new OdqPropertyTitleLable(index, model ? model->scrollArea() : nullptr);
  label->setProperty("kvnRowLabel", true);
  showPictureOrWait(label, path, index, pendingPictures(),
                    [&] { showPicture(label, placeholderPicture(index)); });
  return label;
}

QWidget* createPictureTextLabel(const QString& path, const QModelIndex& index)
{
  auto* label = new OdqPropControlHtmlLabel(QString());
  label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
  label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  label->setTextFormat(Qt::RichText);
  // Must come before the picture is shown: showPictureText gets the row's text through the index
  // stored in the label.
  label->setIndex(index);
  showPictureOrWait(label, path, index, pendingTextPictures(), [&] {
    label->setText(QStringLiteral("<html><p align='center'>%2</p><p><img src=\"%1\" /></p></html>")
                     .arg(QString::fromLatin1(kPlaceholderPath), rowDisplayText(index)));
  });
  return label;
}

namespace {

// The first table row whose source row (or one of its cells) is current.
QModelIndex currentGridRow(OdqGridProxyModel* proxy)
{
  // Walks the table from top to bottom and left to right. A cell matches if its own source item is
  // current or if the source item's parent is, so marking a whole source row as current returns
  // the first cell belonging to it.
  OdqPropertyModel* model = proxy->propertyModel();
  for (int row = 0; model && row < proxy->rowCount(); ++row)
    for (int column = 0; column < proxy->columnCount(); ++column)
    {
      const QModelIndex cell = proxy->index(row, column);
      const QModelIndex source = proxy->sourceIndexOf(cell);
      OdqPropertyItem* item = model->itemOf(source);
      OdqPropertyItem* rowItem = model->itemOf(source.parent());
      if ((item && item->isCurrent) || (rowItem && rowItem->isCurrent))
        return cell;
    }
  return QModelIndex();
}

void selectCurrentGridRow(QTreeView* view, OdqGridProxyModel* proxy)
{
  const QModelIndex current = currentGridRow(proxy);
  if (!current.isValid() || !view->selectionModel())
    return;
  // The selection follows the model here, so the signals are blocked; otherwise the change would
  // come back to the model as if the user had picked the row.
  const QSignalBlocker blocker(view->selectionModel());
  view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void fitGridColumns(QTreeView* view, OdqPropertyModel* model, const QModelIndex& gridIndex)
{
  const int columns = view->model() ? view->model()->columnCount() : 0;
  for (int i = 0; i < columns; ++i)
  {
    view->resizeColumnToContents(i);
    // Column i takes its width from the size hint of the grid's i-th child row in the source
    // model. A hint of 120 sets 120 pixels; no hint, or 0, keeps the width fitted to the contents.
    const QSize hint = model->index(i, 0, gridIndex).data(Qt::SizeHintRole).toSize();
    if (hint.width() > 0)
      view->setColumnWidth(i, hint.width());
  }
}

} // namespace

// Finds the grid's view again by name or makes it. A reused view gets the new grid index, column
// widths, enabled state and current row; sorting, header stretch, edit triggers and context
// entries are set up just when the view is made. The index may be in any column, since the grid
// itself is taken from column 0.
QWidget* createGridView(OdqPropertyModel* model, const QModelIndex& index)
{
  if (!model)
    return nullptr;
  const QModelIndex gridIndex = index.sibling(index.row(), 0);
  const QString key = keyOf(model, index);
  OdqPropertyItem* item = model->itemOf(gridIndex);
  const bool enabled = !item || (item->enabled && !item->readOnly);
  QWidget* area = model->scrollArea();
  // Other tree views can bear the same name, so a view counts as the grid only if its model is a
  // grid proxy.
  for (QTreeView* view : area ? area->findChildren<QTreeView*>(key) : QList<QTreeView*>())
    if (auto* proxy = qobject_cast<OdqGridProxyModel*>(view->model()))
    {
      view->show();
      view->setEnabled(!item || item->enabled);
      proxy->setGrid(gridIndex);
      fitGridColumns(view, model, gridIndex);
      selectCurrentGridRow(view, proxy);
      return view;
    }

  auto* view = new QTreeView(area);
  view->setObjectName(key);
  auto* proxy = new OdqGridProxyModel(view, model);
  proxy->setGrid(gridIndex);
  view->setModel(proxy);
  view->setRootIsDecorated(true);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setSortingEnabled(isTrue(attr(gridIndex, "sortable", QStringLiteral("false"))));
  view->header()->setStretchLastSection(isTrue(attr(gridIndex, "stretchlastcol", QStringLiteral("true"))));
  view->setAllColumnsShowFocus(true);
  view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);

  // Context entries reach the source as "<actionTrigger:row:column:text>" for the grid row.
  const QStringList entries = attr(gridIndex, "contextmenuitems").split(QLatin1Char('|'), Qt::SkipEmptyParts);
  for (const QString& entry : entries)
  {
    auto* action = new QAction(entry, view);
    // The action belongs to the view, and the model may be destroyed before it; the guarded
    // pointer makes the entry do nothing then.
    QPointer<OdqPropertyModel> guarded(model);
    QObject::connect(action, &QAction::triggered, view, [view, action, guarded, key]() {
      if (!guarded)
        return;
      // The cell is the one under the cursor when the entry is triggered. Row 2, column 1 and the
      // entry "Copy" give "<actionTrigger:2:1:Copy>"; with no cell under the cursor both numbers
      // are -1.
      const QModelIndex at = view->indexAt(view->viewport()->mapFromGlobal(QCursor::pos()));
      guarded->sendToSource(
        key, QStringLiteral("<actionTrigger:%1:%2:%3>").arg(at.row()).arg(at.column()).arg(action->text()));
    });
    view->addAction(action);
  }
  view->setContextMenuPolicy(entries.isEmpty() ? Qt::NoContextMenu : Qt::ActionsContextMenu);

  selectCurrentGridRow(view, proxy);
  // setModel creates the selection model, so these connections have to follow it. They also follow
  // the initial selection and are made once per view; the reuse path above returns before reaching
  // them, so signals are not delivered twice.
  QItemSelectionModel* selection = view->selectionModel();
  if (QObject::connect(selection, &QItemSelectionModel::currentChanged, proxy, &OdqGridProxyModel::setCurrentIndex) &&
      QObject::connect(proxy, &OdqGridProxyModel::notifyGridSourceChanged, model, &OdqPropertyModel::currentChanged) &&
      QObject::connect(selection, &QItemSelectionModel::currentRowChanged, proxy,
                       &OdqGridProxyModel::currentRowChanged))
    QObject::connect(proxy, &OdqGridProxyModel::notifyGridRowChanged, model, &OdqPropertyModel::currentGridRowChanged);
  fitGridColumns(view, model, gridIndex);
  view->setItemDelegate(new OdqGridProxyDelegate(proxy));
  // setItemDelegate does not take ownership, so the view is made the delegate's parent and deletes
  // it along with itself.
  view->itemDelegate()->setParent(view);
  if (!enabled)
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return view;
}

// Finds or makes the empty tab widget; fillTabs puts the pages in. A horizontal layout places the
// tabs on the left side, anything else on top. For a reused widget only the position is refreshed
// before it is shown.
QTabWidget* tabPage(OdqPropertyModel* model, const QModelIndex& index)
{
  if (!model)
    return nullptr;
  const QString key = keyOf(model, index);
  QWidget* area = model->scrollArea();
  const QTabWidget::TabPosition position =
    attr(index, "layout").toLower().contains(QLatin1String("hor")) ? QTabWidget::West : QTabWidget::North;
  if (auto* found = findNamed<QTabWidget>(area, key))
  {
    found->setTabPosition(position);
    found->show();
    return found;
  }
  auto* tabs = new QTabWidget(area);
  tabs->setObjectName(key);
  tabs->setTabPosition(position);
  if (attr(index, "hidden") == QLatin1String("true"))
    tabs->hide();
  tabs->setEnabled(isEnabledRow(model, index.sibling(index.row(), 1)));
  bool found = false;
  // Both spellings of the attribute are understood, and "true" in either one sets the property.
  // fillTabs reads it to decide whether a stretch goes below the rows of each page.
  const QString noStretch = indexAttribute(index, QStringLiteral("no_stretch"), QString(), &found);
  if (found ? noStretch == QLatin1String("true") : false)
    tabs->setProperty("NoAddStretch", true);
  else if (attr(index, "nostretch") == QLatin1String("true"))
    tabs->setProperty("NoAddStretch", true);
  return tabs;
}

QTreeWidget* treePage(OdqPropertyModel* model, const QModelIndex& index)
{
  if (!model)
    return nullptr;
  const QString key = keyOf(model, index);
  QWidget* area = model->scrollArea();
  if (auto* found = findNamed<QTreeWidget>(area, key))
  {
    found->show();
    return found;
  }
  auto* tree = new QTreeWidget(area);
  tree->setObjectName(key);
  tree->setColumnCount(1);
  tree->setHeaderHidden(true);
  // Connected once, when the tree is made, with the model as context, so the connection ends when
  // the model is destroyed.
  QObject::connect(tree, &QTreeWidget::currentItemChanged, model,
                   [model](QTreeWidgetItem* current, QTreeWidgetItem*) { model->currentTreeItemChanged(current); });
  return tree;
}

// Takes all tabs out and puts them back in the order of their numbers, reusing page widgets by
// item name. The page on show and the keyboard focus are restored at the end where they still
// exist.
void fillTabs(OdqPropertyModel* model, const QModelIndex& index, QTabWidget* tabs, kvnIPropVisibilityManager* manager)
{
  if (!model || !tabs)
    return;
  QWidget* area = model->scrollArea();
  // Guarded pointers, because laying out the pages below may delete widgets of the previous build,
  // the focused one among them.
  QPointer<QWidget> currentPage = tabs->currentWidget();
  int currentIndex = tabs->currentIndex();
  QPointer<QWidget> focus = currentPage ? currentPage->focusWidget() : nullptr;
  // removeTab leaves the page widget alive under the tab widget, so the search by name below can
  // find it again.
  while (tabs->count() > 0)
    tabs->removeTab(0);

  QList<int> taken;
  const QModelIndex parent = index.sibling(index.row(), 0);
  for (int i = 0; i < model->rowCount(parent); ++i)
  {
    const QModelIndex c0 = model->index(i, 0, parent);
    const QModelIndex c1 = model->index(i, 1, parent);
    OdqPropertyItem* item = model->itemOf(c0);
    if (!item)
      continue;
    // The title comes from the name cell, then from the value cell, then from the last part of the
    // item's path: "Entity/Size" gives "Size".
    QString title = c0.data(Qt::DisplayRole).toString();
    if (title.isEmpty())
      title = c1.data(Qt::DisplayRole).toString();
    if (title.isEmpty())
      title = item->name.section(QLatin1Char('/'), -1);

    QWidget* pageWidget = nullptr;
    if (area)
      for (QWidget* w : area->findChildren<QWidget*>(item->name))
        if (w->property("kvnTabPage").toBool())
          pageWidget = w;
    if (!pageWidget)
    {
      pageWidget = new QWidget;
      pageWidget->setProperty("kvnTabPage", true);
      // A new page makes the first tab the fallback choice; it counts only when the page shown
      // before is no longer among the tabs.
      currentIndex = 0;
    }
    // Deletes just the layout; the page's widgets stay and are reused. A widget accepts no second
    // layout while it still has one.
    delete pageWidget->layout();
    QBoxLayout* pageLayout = attr(c0, "layout").toLower().contains(QLatin1String("hor"))
                               ? static_cast<QBoxLayout*>(new QHBoxLayout(pageWidget))
                               : static_cast<QBoxLayout*>(new QVBoxLayout(pageWidget));
    pageWidget->setWindowTitle(title);
    pageWidget->setObjectName(item->name);

    bool ok = false;
    // Tabs stand in the order of "pageindex"; a missing or unreadable number becomes 999, and a
    // number already taken moves up to the next free one. Rows with 2, none, 1 and none get 2,
    // 999, 1 and 1000, are inserted at positions 0, 1, 0 and 3, and end up in the order 1, 2, 999,
    // 1000.
    int number = attr(c0, "pageindex").toInt(&ok);
    if (!ok)
      number = 999;
    while (taken.contains(number))
      ++number;
    const int position = int(std::count_if(taken.begin(), taken.end(), [number](int n) { return n < number; }));
    taken.append(number);
    tabs->insertTab(position, pageWidget, title);
    if (attr(c0, "hidden") == QLatin1String("true"))
      pageWidget->hide();
    pageWidget->setEnabled(c1.flags() & Qt::ItemIsEnabled);
    layoutPropertyPage(model, c0, pageLayout, manager);
    if (!noStretchProperty(tabs))
      pageLayout->addStretch();
  }
  // Restored by widget rather than by position, since the order of the tabs may have changed.
  if (currentPage && tabs->indexOf(currentPage) >= 0)
  {
    tabs->setCurrentWidget(currentPage);
    if (focus)
      focus->setFocus(Qt::ActiveWindowFocusReason);
  }
  else if (currentIndex >= 0 && currentIndex < tabs->count())
    tabs->setCurrentIndex(currentIndex);
}

// Fills the tree from the model, one level per call. The outer call has no parent item, finds the
// tree by name and blocks its signals; inner calls work below their parent item. Existing items
// are reused, so a refresh keeps the tree's state where it can.
void fillTree(OdqPropertyModel* model, const QModelIndex& index, QTreeWidgetItem* parentItem)
{
  if (!model)
    return;
  const QModelIndex row = index.sibling(index.row(), 0);
  QTreeWidget* tree = parentItem ? parentItem->treeWidget() : findNamed<QTreeWidget>(model->scrollArea(), keyOf(model, row));
  if (!tree)
    return;
  // While filling, currentItemChanged must not reach the model, which would take it for a choice
  // of the user. The outer call blocks and later restores the signals; inner calls just read the
  // state.
  const bool blocked = parentItem ? tree->signalsBlocked() : tree->blockSignals(true);
  // The converter matches child items by their text and expands every item.
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const bool byText = app && app->isConverterProgram();
  QSet<QTreeWidgetItem*> taken;
  const int rows = model->rowCount(row);
  for (int i = 0; i < rows; ++i)
  {
    const QModelIndex child = model->index(i, 0, row);
    OdqPropertyItem* item = model->itemOf(child);
    const QString text = child.data(Qt::DisplayRole).toString();
    QTreeWidgetItem* treeItem = nullptr;
    // Items at the top level are matched by position, also in the converter.
    if (!parentItem)
    {
      treeItem = tree->topLevelItem(i);
      if (!treeItem)
        treeItem = new QTreeWidgetItem(tree, QStringList(text));
    }
    else if (byText)
    {
      // The first item of the text that no earlier row took, else a new one.
      for (int k = 0; k < parentItem->childCount() && !treeItem; ++k)
        if (parentItem->child(k)->text(0) == text && !taken.contains(parentItem->child(k)))
          treeItem = parentItem->child(k);
      // New items go to the end, so the items may stand in another order than the rows: with "A"
      // and "C" present and rows "A", "B", "C", the result is "A", "C", "B". Two rows with the
      // same text get two items, thanks to the taken set.
      if (!treeItem)
        treeItem = new QTreeWidgetItem(parentItem, QStringList(text));
    }
    else
    {
      treeItem = parentItem->child(i);
      if (!treeItem)
        treeItem = new QTreeWidgetItem(parentItem, QStringList(text));
    }
    taken.insert(treeItem);
    // Stores the item's name with the tree item, which ties it to its model row even where texts
    // repeat.
    treeItem->setData(0, Qt::UserRole, item ? item->name : QString());
    if (treeItem->text(0) != text)
      treeItem->setText(0, text);
    const QString icon = child.data(Qt::DecorationRole).toString();
    if (!icon.isEmpty())
    {
      QPixmap picture = scalePixmapToIndex(pixmapFromText(icon), row);
      if (!picture.isNull())
      {
        // A picture without transparency gets a mask guessed from its border colour, so that its
        // background does not show as a box in the tree.
        if (!picture.hasAlphaChannel())
          picture.setMask(picture.createHeuristicMask());
        treeItem->setIcon(0, QIcon(picture));
      }
    }
    if (byText)
      treeItem->setExpanded(true);
    if (model->rowCount(child) > 0)
    {
      fillTree(model, child, treeItem);
      treeItem->setExpanded(byText || model->isExpanded(row) || !parentItem);
    }
    if (item && item->isCurrent)
    {
      model->setCurrentIndex(child);
      tree->setCurrentItem(treeItem);
    }
  }
  if (parentItem)
  {
    if (byText)
    {
      // Items no row took go, wherever they stand.
      for (int k = parentItem->childCount(); k-- > 0;)
        if (!taken.contains(parentItem->child(k)))
          delete parentItem->takeChild(k);
      return;
    }
    // Items were matched by position, so any surplus stands at the end: with 5 old items and 3
    // rows, the last two are deleted.
    while (parentItem->childCount() > rows)
      delete parentItem->takeChild(parentItem->childCount() - 1);
    return;
  }
  // Signals are restored before the default choice, so selecting the first item does reach the
  // model. This happens just when the model has no current index yet.
  tree->blockSignals(blocked);
  if (!model->currentIndex().isValid() && tree->topLevelItemCount() > 0)
    tree->setCurrentItem(tree->topLevelItem(0));
}

// Walks the rows level by level, so a parent is handled before its children. Saved states decide
// what is open; if there are none, the root and the first row below it that has children are
// opened, and the rows after that follow the model again.
void restoreExpansion(OdqPropertyModel* model, QTreeView* view)
{
  if (!model || !view || model->rowCount(view->rootIndex()) == 0)
    return;
  bool first = !model->hasExpandedStates();
  QQueue<QModelIndex> queue;
  queue.enqueue(view->rootIndex().isValid() ? view->rootIndex() : model->rootIndex());
  while (!queue.isEmpty())
  {
    const QModelIndex index = queue.dequeue();
    OdqPropertyItem* item = model->itemOf(index);
    if (!item)
      continue;
    if (item->isCurrent)
      view->setCurrentIndex(index);
    if (model->rowCount(index) == 0)
      continue;
    if (first)
    {
      view->setExpanded(index, true);
      // The root does not use up the first-time case. With no saved states and rows A and B that
      // both have children, the root and A are opened and first turns false; B then follows
      // isExpanded or its current flag.
      if (item != model->rootItem().data())
      {
        view->resizeColumnToContents(0);
        if (auto* palette = qobject_cast<OdqPropPaletteView*>(view))
          palette->restoreColumnWidth();
        first = false;
      }
    }
    else
      view->setExpanded(index, model->isExpanded(index) || item->isCurrent);
    for (int i = 0; i < model->rowCount(index); ++i)
      queue.enqueue(model->index(i, 0, index));
  }
}

void retireWidget(QWidget* widget)
{
  if (!widget)
    return;
  // Hidden first, because a widget without a parent is a window of its own. Detaching it takes it
  // out of later searches at once, while the deletion waits for the event loop in case one of its
  // handlers is still running.
  widget->hide();
  widget->setParent(nullptr);
  widget->deleteLater();
}

// ---- The model's page host

void OdqPropertyModel::updateWidgets(const QString& path, bool force)
{
  QWidget* host = m_scrollArea.data();
  if (!host)
    return;
  // A rebuild asked for while the page is being laid out (a source that
  // refreshes itself from inside) runs once the layout is done: the layout
  // in progress must not lose its boxes.
  if (m_layingOut)
  {
    m_relayoutPath = path;
    m_relayout = true;
    return;
  }
  // Clears the flag on every way out of the block below. The block ends before the repeated build,
  // which would otherwise find the flag still set and be put off again.
  struct LayingOut
  {
    OdqPropertyModel* model;
    explicit LayingOut(OdqPropertyModel* m) : model(m) { model->m_layingOut = true; }
    ~LayingOut() { model->m_layingOut = false; }
  };
  {
    const LayingOut guard(this);
    updateWidgetsNow(path, force);
  }
  if (m_relayout)
  {
    // Cleared before the call, so that a request arriving during the repeated build is noticed as
    // a new one. That build is forced, because the page may count as already on show.
    m_relayout = false;
    updateWidgets(m_relayoutPath, true);
  }
}

void OdqPropertyModel::updateWidgetsNow(const QString& path, bool force)
{
  QWidget* host = m_scrollArea.data();
  if (!host)
    return;
  // An empty path and the root's own name both mean the root page.
  const QModelIndex r = path.isEmpty() || (m_root && path == m_root->name) ? rootIndex() : indexForPath(path);
  // Rewrites the items themselves, not a copy: toolbars, and untyped items that have children,
  // become categories throughout the tree. One without any text gets the last part of its path as
  // title, so "Entity/Size" shows as "Size".
  auto toCategories = [](OdqPropertyItem* top) {
    QQueue<OdqPropertyItem*> queue;
    queue.enqueue(top);
    while (!queue.isEmpty())
    {
      OdqPropertyItem* item = queue.dequeue();
      if (item->type == OdqPropKind::Toolbar || (item->type == OdqPropKind::None && !item->children.isEmpty()))
      {
        item->type = OdqPropKind::Category;
        if (item->columnText(0).isEmpty() && item->columnText(1).isEmpty())
          item->columnTexts = QStringList{item->name.section(QLatin1Char('/'), -1), QString()};
      }
      for (const OdqPropertyItemPtr& child : item->children)
        queue.enqueue(child.data());
    }
  };

  // A palette view as host shows the rows itself, so no widgets are built; it is hidden when the
  // page has no rows.
  if (auto* palette = qobject_cast<OdqPropPaletteView*>(host))
  {
    toCategories(m_root.data());
    if (rowCount(r) > 0)
    {
      m_current = r;
      if (palette->model() != this)
        palette->setModel(this);
      palette->setRootIndex(r);
      restoreExpansion(this, palette);
      palette->show();
    }
    else
      palette->hide();
    return;
  }

  OdqPropertyItem* item = itemOf(r);
  if (!item)
    item = m_root.data();
  // The page on show is kept unless asked, or the model was refilled since it was built.
  if (!force && m_builtAtFill == m_fills && m_current.isValid() && m_current == QPersistentModelIndex(r) &&
      itemOf(m_current) == itemOf(r))
    return;
  // Remembers which filling of the model this build belongs to; a later refill changes m_fills and
  // so defeats the shortcut above.
  m_builtAtFill = m_fills;
  // An untyped page has no hidden state worth trusting on its own: without children it is hidden,
  // and if its first child is a category it follows that child.
  bool hidden = item->hidden;
  if (item->type == OdqPropKind::None && !hidden)
  {
    if (item->children.isEmpty())
      hidden = true;
    else if (item->children.first()->type == OdqPropKind::Category)
      hidden = item->children.first()->hidden;
  }
  if (item->type == OdqPropKind::Palette)
    toCategories(m_root.data());
  if (auto* tabs = qobject_cast<QTabWidget*>(host))
  {
    // A tab control as host: one tab per row of the page.
    {
      kvnIPropVisibilityManager manager;
      fillTabs(this, r, tabs, &manager);
    }
    m_current = r;
    return;
  }
  // Removes the layout alone. The widgets remain children of the host, where layoutPropertyPage
  // hides them and finds them again by name.
  delete host->layout();
  {
    kvnIPropVisibilityManager manager;
    auto* box = new QVBoxLayout(host);
    layoutPropertyPage(this, r, box, &manager);
    // The root page and the two named pages get a closing stretch that keeps their rows at the
    // top, unless the host carries the "NoAddStretch" property.
    if ((path.isEmpty() || path == QLatin1String("Merged") || path == QLatin1String("Entity")) &&
        !host->property("NoAddStretch").toBool())
      box->addStretch();
    m_current = r;
    // Visibility is touched only when it differs, which spares the host needless show and hide
    // events.
    if (host->isHidden() != hidden)
      host->setVisible(!hidden);
  }
}

// Takes down the page and leaves the model with a single empty root that keeps its former name.
void OdqPropertyModel::clearWidgets()
{
  if (QWidget* host = m_scrollArea.data())
  {
    // A palette view keeps its own parts (header, viewport); it only lets go of the rows.
    if (!qobject_cast<QAbstractItemView*>(host))
    {
      delete host->layout();
      // Direct children are enough, since what lies deeper is deleted together with its parent.
      for (QWidget* child : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        retireWidget(child);
    }
  }
  // The reset encloses the exchange of the items, so that attached views drop their indexes
  // instead of using ones that refer to deleted items.
  beginResetModel();
  m_itemsByPath.clear();
  m_selectedChildByPath.clear();
  m_current = QPersistentModelIndex();
  // Read before m_root is replaced, because the old root may be destroyed by the assignment. The
  // new root is entered in the path table again, so a lookup by its name keeps working.
  const QString name = m_root ? m_root->name : QString();
  m_root = OdqPropertyItemPtr(new OdqPropertyItem(name, this, OdqPropertyItemPtr()));
  m_itemsByPath.insert(name, m_root);
  endResetModel();
}
