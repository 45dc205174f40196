/*
 * Supplies the pages of the dialog with their common base, an ordered list widget and helpers that
 * turn model items into rows. setGroup() stores the group and calls the page's refresh(), which
 * fills the lists; rows lead back to the model through the UID they carry. In the other direction
 * an editor's signal runs a slot, which finds its editor through sender() and writes the text into
 * the model. Values are shown with signals blocked, so that displaying an item does not count as
 * editing it.
 */
#include "kvnCustomizeTabBase.h"

#include "IkvnMainWindow.h"
#include "kvnCustomization.h"
#include "QLabeledWidgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

// ---- The page base

kvnCustomizeTabBase::kvnCustomizeTabBase(QWidget* parent) : QWidget(parent), separatorText(tr("<<Separator>>"))
{
  // The header's declaration is enough for QVariant; registering the name also makes the pointer
  // usable in queued connections.
  qRegisterMetaType<kvnMenuItemBase*>("kvnMenuItemBase*");
}

kvnCustomizeTabBase::~kvnCustomizeTabBase() = default;

// The group is borrowed, not owned, and has to stay alive while the page uses it. Setting the same
// group again still refills the page.
void kvnCustomizeTabBase::setGroup(kvnCustomGroup* edited)
{
  group = edited;
  refresh();
}

z3uUi::QLabeledTextEdit* kvnCustomizeTabBase::addUidEditor(const QString& label, QWidget* parent)
{
  auto* uid = new z3uUi::QLabeledTextEdit(QStringLiteral("UID"), label, QString(), parent ? parent : this);
  uid->setEnabled(false);
  editors.insert(QStringLiteral("UID"), uid);
  return uid;
}

// The order is read from the model by UID, not derived from the row number, because orders may
// have gaps.
int kvnCustomizeTabBase::currentMenuOrder(QListWidget* list) const
{
  if (!list || !group || !list->currentItem())
    return -1;
  const kvnMenuItemPtr item = group->findByUid(list->currentItem()->data(Qt::UserRole).toString());
  return item ? item->menuOrder() : -1;
}

// Works only while a slot runs in answer to an editor's signal; in a direct call there is no
// sender and the text is empty.
QString kvnCustomizeTabBase::editedText() const
{
  z3uUi::IEditableWidget* source = senderEditor();
  return source ? source->getValue().toString() : QString();
}

void kvnCustomizeTabBase::setAlias(int index)
{
  const QString value = editedText();
  kvnMenuItemsCollection* collection = aliasedCollection();
  if (value.isEmpty() || !collection)
    return;
  writeAlias(collection, index, value, aliasFiller());
}

// Writes to the model only; the row's own text is left as it is. Items without a name element are
// passed over.
void kvnCustomizeTabBase::renameCurrentItem(QListWidget* items)
{
  z3uUi::IEditableWidget* source = senderEditor();
  QListWidgetItem* entry = items->currentItem();
  if (!source || !entry || !group || !source->getWidget()->isEnabled())
    return;
  const kvnMenuItemPtr child = group->findByUid(entry->data(Qt::UserRole).toString());
  const QString value = source->getValue().toString();
  if (child && !child->nameElement().isNull() && elementText(child->nameElement()) != value)
    setElementText(child->nameElement(), value);
}

void kvnCustomizeTabBase::presentNewItem(QListWidget* list, const QString& uid, const std::function<void()>& show,
                                         z3uUi::QLabeledTextEdit* name)
{
  // The new item has no row until the lists are refilled, so this comes before the selection.
  refresh();
  {
    // With the list silent, its selection handler does not run and show() alone decides what the
    // page displays.
    const QSignalBlocker blocker(list);
    selectRowByData(list, uid, Qt::UserRole);
  }
  show();
  name->lineEdit()->setFocus();
  name->lineEdit()->selectAll();
}

void kvnCustomizeTabBase::showValue(const QString& key, const QVariant& value)
{
  // A key without an editor gives null and is ignored.
  z3uUi::IEditableWidget* target = editors.value(key);
  if (!target)
    return;
  // The editors report a changed value; while a page shows an item that is no edit.
  QObject* object = dynamic_cast<QObject*>(target);
  const QSignalBlocker blocker(object);
  // The wrapper and the widget inside it can be separate senders, so both are silenced.
  const QSignalBlocker widgetBlocker(target->getWidget());
  target->setValue(value);
}

// ---- The ordered item list

kvnMenuItemsListWidget::kvnMenuItemsListWidget(QWidget* parent)
  : QListWidget(parent), m_up(new QPushButton(QStringLiteral("\u25B2"), this)),
    m_down(new QPushButton(QStringLiteral("\u25BC"), this)), m_buttons(new QVBoxLayout(this))
{
  m_up->setObjectName(QStringLiteral("moveUp"));
  m_down->setObjectName(QStringLiteral("moveDown"));
  m_up->setToolTip(tr("Move Up"));
  m_down->setToolTip(tr("Move Down"));
  for (QPushButton* button : {m_up, m_down})
  {
    button->setFixedSize(30, 30);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_buttons->addWidget(button, 0, Qt::AlignRight);
  }
  m_buttons->setAlignment(Qt::AlignRight);
  m_buttons->setContentsMargins(0, 0, 0, 0);
  m_buttons->setSpacing(0);
  // The buttons' state and their distance from the scroll bar are brought up to date only through
  // this signal or a direct call of the slot.
  connect(this, &QListWidget::currentRowChanged, this, &kvnMenuItemsListWidget::updateMoveButtons);
  connect(m_up, &QPushButton::clicked, this, &kvnMenuItemsListWidget::moveUp);
  connect(m_down, &QPushButton::clicked, this, &kvnMenuItemsListWidget::moveDown);
}

// m_orders holds one MenuOrder per row, in row order. Only the sizes are compared: after clear()
// the next insert sees 0 rows against the old entries and starts afresh, but a MenuOrder changed
// elsewhere with the row count unchanged goes unnoticed. Code that changes the order of a listed
// item must therefore update the cache or refill the list.
void kvnMenuItemsListWidget::ensureOrders()
{
  if (m_orders.size() == count())
    return;
  m_orders.clear();
  for (int row = 0; row < count(); ++row)
  {
    const kvnMenuItemBase* item = menuItemAt(row);
    m_orders.append(item ? item->menuOrder() : -1);
  }
}

QListWidgetItem* kvnMenuItemsListWidget::insertByMenuOrder(const QString& text, kvnMenuItemBase* item)
{
  ensureOrders();
  QListWidgetItem* row = new QListWidgetItem(text);
  row->setData(Qt::UserRole, itemUid(item));
  row->setData(kvnMenuItemRole, QVariant::fromValue(item));
  int order = item ? item->menuOrder() : -1;
  // In a list of four rows an item without a valid order gets 5. A null item gets the same place,
  // with nothing to write the number into.
  if (order < 1)
  {
    order = count() + 1;
    if (item)
      item->setMenuOrder(order);
  }
  // Relies on the cache being ascending. With orders 1, 3 and 5 a new 4 stops at index 2, before
  // the 5; a new 3 stops at index 1, ahead of the row that already has 3.
  int at = 0;
  while (at < m_orders.size() && m_orders.at(at) < order)
    ++at;
  insertItem(at, row);
  // Same index as the row above, so that row and cache entry stay paired.
  m_orders.insert(at, order);
  return row;
}

// Gives null for a row outside the list, which move() uses to detect both ends. The stored pointer
// does not keep the item alive.
kvnMenuItemBase* kvnMenuItemsListWidget::menuItemAt(int row) const
{
  const QListWidgetItem* entry = item(row);
  return entry ? entry->data(kvnMenuItemRole).value<kvnMenuItemBase*>() : nullptr;
}

void kvnMenuItemsListWidget::moveUp() { move(-1); }

void kvnMenuItemsListWidget::moveDown() { move(1); }

// Exchanges the orders of two neighbours instead of renumbering the list: rows with orders 2 and 7
// still read 2 and 7 afterwards, with the items swapped. Up from row 0 gives target -1 and down
// from the last row gives count(); both find no item, and nothing is changed.
void kvnMenuItemsListWidget::move(int step)
{
  const int from = currentRow();
  const int to = from + step;
  kvnMenuItemBase* a = from >= 0 ? menuItemAt(from) : nullptr;
  kvnMenuItemBase* b = to >= 0 ? menuItemAt(to) : nullptr;
  if (!a || !b)
    return;
  ensureOrders();
  const int orderA = a->menuOrder();
  const int orderB = b->menuOrder();
  a->setMenuOrder(orderB);
  b->setMenuOrder(orderA);
  // takeItem() hands the row over without deleting it, and insertItem() gives it back to the list.
  QListWidgetItem* moved = takeItem(from);
  insertItem(to, moved);
  // The rows keep their places in the order: the cache follows the items.
  m_orders[to] = a->menuOrder();
  m_orders[from] = b->menuOrder();
  // Taking the row out made another one current, so the moved item is selected again and repeated
  // clicks carry it further.
  setCurrentRow(to);
  // Sent last, when the items, rows and cache agree again.
  emit itemsMoved();
}

// With five rows, row 0 disables the up button and row 4 the down button.
void kvnMenuItemsListWidget::updateMoveButtons(int row)
{
  m_up->setEnabled(row > 0);
  m_down->setEnabled(row < count() - 1);
  // The buttons lie on top of the list itself, so a visible vertical scroll bar needs its width
  // plus 2 pixels kept free on the right.
  const int right = verticalScrollBar()->isVisible() ? verticalScrollBar()->width() + 2 : 0;
  m_buttons->setContentsMargins(0, 0, right, 0);
}

void kvnNameWidgets(std::initializer_list<std::pair<QWidget*, const char*>> widgets)
{
  for (const auto& widget : widgets)
    widget.first->setObjectName(QString::fromLatin1(widget.second));
}

// The column has no parent yet; the caller has to add it to a layout, which then takes ownership.
QVBoxLayout* kvnListColumn(QWidget* title, QListWidget* list, std::initializer_list<QWidget*> buttons)
{
  QVBoxLayout* column = new QVBoxLayout;
  if (title)
    column->addWidget(title);
  column->addWidget(list);
  if (buttons.size())
  {
    QHBoxLayout* row = new QHBoxLayout;
    for (QWidget* button : buttons)
      row->addWidget(button);
    column->addLayout(row);
  }
  return column;
}

// ---- Entries

QString itemUid(const kvnMenuItemBase* item) { return item ? elementUid(item->element()) : QString(); }

void addMacroEntry(const kvnMenuMacro* macro, QListWidget* list)
{
  if (!macro || !list)
    return;
  QListWidgetItem* row = new QListWidgetItem(elementText(macro->nameElement()));
  row->setData(Qt::UserRole, macro->uid());
  row->setIcon(macro->icon(false));
  row->setToolTip(elementText(macro->helpElement()));
  list->addItem(row);
}

// In an ordered list this can also write to the model, since insertByMenuOrder() gives a
// collection without a valid order a new one. In a plain list the row is appended.
void addCollectionEntry(kvnMenuItemsCollection* collection, QListWidget* list)
{
  if (!collection || !list)
    return;
  const QString caption = collectionCaption(collection);
  QListWidgetItem* row = nullptr;
  if (kvnMenuItemsListWidget* ordered = qobject_cast<kvnMenuItemsListWidget*>(list))
    row = ordered->insertByMenuOrder(caption, collection);
  else
  {
    row = new QListWidgetItem(caption);
    row->setData(Qt::UserRole, itemUid(collection));
    list->addItem(row);
  }
  if (QAction* action = collection->action())
    if (!action->icon().isNull())
      row->setIcon(action->icon());
  row->setToolTip(collectionToolTip(collection));
}

// A collection shown as "Draw" with the aliases "A" and "B" and the UID "PM_1" gives "Draw [A, B]
// PM_1"; without aliases the brackets stay empty.
QString collectionCaption(const kvnMenuItemsCollection* collection)
{
  if (!collection)
    return QString();
  return collection->displayName(true) + QStringLiteral(" [") + collection->aliases().join(QStringLiteral(", ")) +
         QStringLiteral("] ") + itemUid(collection);
}

QString collectionToolTip(const kvnMenuItemsCollection* collection)
{
  if (!collection)
    return QString();
  const QString shown = collection->displayName(true);
  QString tip = itemUid(collection) + QLatin1Char('\n') + elementText(collection->nameElement()) +
                QStringLiteral(" (") + shown + QLatin1Char(')');
  const QStringList aliases = collection->aliases();
  for (int i = 0; i < qMin(2, aliases.size()); ++i)
    tip += QLatin1Char('\n') + aliases.at(i);
  return tip + shown;
}

// The fallback to row 0 means that a selected row does not prove a match. A change of row is
// reported as usual unless the caller blocks the list's signals.
void selectRowByData(QListWidget* list, const QVariant& value, int role)
{
  if (!list || value.toString().isEmpty() || list->count() == 0)
    return;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->data(role) == value)
    {
      list->setCurrentRow(row);
      return;
    }
  list->setCurrentRow(0);
}

void addSpecialControlEntries(QListWidget* list)
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  kvnCustomization* manager = app ? app->customization() : nullptr;
  if (!manager || !list)
    return;
  // Constructing the row with the list as its parent already appends it, so no addItem() follows.
  for (const kvnICustomItemControlFactory::Control& control : manager->specialControls())
    (new QListWidgetItem(control.displayName, list))
      ->setData(Qt::UserRole, control.identifier + QLatin1Char(';') + control.controlClassName);
}

kvnEntryLook entryLook(const kvnMenuItemBase* child, const QString& separatorText)
{
  kvnEntryLook look;
  if (!child)
    return look;
  // An icon on the child's own action takes precedence over the icon of its macro.
  const QIcon own = child->action() ? child->action()->icon() : QIcon();
  if (child->isSeparator())
    look.text = look.toolTip = separatorText;
  else if (const kvnMenuMacroPtr macro = child->macro())
  {
    look.text = elementText(macro->nameElement());
    look.icon = own.isNull() ? macro->icon(false) : own;
    look.toolTip = elementText(macro->helpElement());
  }
  else
  {
    look.text = child->displayName(false);
    look.icon = own;
  }
  return look;
}

QListWidgetItem* insertEntry(kvnMenuItemsListWidget* list, kvnMenuItemBase* child, const kvnEntryLook& look)
{
  QListWidgetItem* entry = list->insertByMenuOrder(look.text, child);
  if (!look.icon.isNull())
    entry->setIcon(look.icon);
  entry->setToolTip(look.toolTip);
  return entry;
}

// In "menus/$(x)" the last separator is at 5, so the test sees "$(x)" and succeeds. Without a
// separator the cut is -1 and the whole name is tested.
bool isExpressionName(const QString& name)
{
  const int cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  return name.mid(cut + 1).startsWith(QLatin1String("$("));
}

void writeCollectionName(kvnMenuItemsCollection* collection, const QString& name)
{
  if (!collection)
    return;
  setElementText(collection->nameElement(), name);
  // Written in both cases, so that changing an expression back to a plain name also clears the
  // mark.
  collection->element().setAttribute(QStringLiteral("hasDiesel"),
                                     isExpressionName(name) ? QStringLiteral("true") : QStringLiteral("false"));
}

// With no aliases yet, index 1, alias "B" and filler "Menu Alias", the result is "Menu Alias",
// "B". The padding keeps the second alias from sliding into first place, and aliases beyond the
// second are kept.
void writeAlias(kvnMenuItemsCollection* collection, int index, const QString& alias, const QString& filler)
{
  if (!collection || index < 0 || index > 1)
    return;
  QStringList aliases = collection->aliases();
  while (aliases.size() < 2)
    aliases << filler;
  aliases[index] = alias;
  collection->setAliases(aliases);
}

// Id128 leaves out the braces and hyphens.
static QString uuidDigits(const kvnUuidSource& source)
{
  return source().toString(QUuid::Id128);
}

// Draws again until the group does not know the UID, so a custom source must eventually return a
// fresh value. Without a group the first candidate is taken.
QString newPrefixedUid(const kvnCustomGroup* group, const QString& prefix, const kvnUuidSource& source)
{
  QString candidate;
  do
    candidate = prefix + QLatin1Char('_') + uuidDigits(source);
  while (group && group->findByUid(candidate));
  return candidate;
}

// Checked against the group's macros by findMacro(), whereas newPrefixedUid() asks findByUid().
QString newMacroUid(const kvnCustomGroup* group, const kvnUuidSource& source)
{
  QString candidate;
  do
    candidate = QStringLiteral("ID_") + uuidDigits(source);
  while (group && group->findMacro(candidate));
  return candidate;
}

bool canAddCandidate(const kvnCustomGroup* group, const kvnMenuItemBase* current, kvnAddTarget kind,
                     const QListWidget* candidates, int candidateRow)
{
  if (!group || !current || !candidates || candidateRow < 0 || !candidates->item(candidateRow))
    return false;
  const kvnMenuItemsCollection* collection = qobject_cast<const kvnMenuItemsCollection*>(current);
  if (!collection)
    return false;
  // AnyCollection needs no test of its own, as the cast above has already shown that the item is a
  // collection.
  if (kind == kvnAddTarget::PopMenu && !qobject_cast<const kvnPopMenu*>(current))
    return false;
  if (kind == kvnAddTarget::MouseButtonMenu && !qobject_cast<const kvnMouseButtonMenu*>(current))
    return false;
  const QString key = candidates->item(candidateRow)->data(Qt::UserRole).toString();
  // The candidate's key is tested against the whole group for cycles, but only against the current
  // collection for duplicates, so the same item may still appear in several collections.
  return !group->isCircularSubmenu(key, itemUid(current)) && !collection->containsUid(key);
}
