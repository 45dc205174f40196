/*
 * Serves three kinds of menu with one page class: pop-up menus, groups of buttons and context
 * menus, told apart by m_kind. refresh fills the menu list and the candidates, and the current row
 * leads to showMenu, which sets m_menu and lists its items. The buttons write into the group and
 * then have the lists rebuilt from it, so the lists follow the document and not the other way
 * round. Entries carry UIDs, not pointers, and each action looks its object up again.
 */
#include "kvnCustomizeMenuTab.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace z3uUi;

// Indexed by the numeric value of Kind, so the order must follow the enumerators and a new kind
// needs an entry here.
static const char* const kPageNames[] = {"menuBarPage", "groupedButtonsPage", "contextMenuPage"};

kvnMenuPageBase::kvnMenuPageBase(Kind kind, QWidget* parent)
  : kvnCustomizeTabBase(parent), m_kind(kind), m_menus(new kvnMenuItemsListWidget(this)),
    m_items(new kvnMenuItemsListWidget(this)), m_candidates(new QListWidget(this)),
    m_new(new QPushButton(kind == Kind::GroupedButtons ? tr("New Group") : tr("New Menu"), this)),
    m_delete(new QPushButton(kind == Kind::GroupedButtons ? tr("Delete Group") : tr("Delete Menu"), this)),
    m_add(new QPushButton(QStringLiteral(">>"), this)), m_remove(new QPushButton(QStringLiteral("<<"), this))
{
  setObjectName(QString::fromLatin1(kPageNames[int(kind)]));
  kvnNameWidgets({{m_menus, "menus"}, {m_items, "menuItems"}, {m_candidates, "candidates"}, {m_new, "newMenu"},
                  {m_delete, "deleteMenu"}, {m_add, "addItem"}, {m_remove, "removeItem"}});
  m_menus->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  m_menus->setMaximumWidth(250);

  QLabeledTextEdit* uid = addUidEditor(tr("Item Id"));
  m_name = addTextEditor(QStringLiteral("Name"), tr("Name"), &kvnMenuPageBase::onNameChanged);
  QLabeledTextEdit* alias1 = addTextEditor(QStringLiteral("Alias1"), tr("Alias 1"), &kvnMenuPageBase::onAlias1Changed);
  QLabeledTextEdit* alias2 = addTextEditor(QStringLiteral("Alias2"), tr("Alias 2"), &kvnMenuPageBase::onAlias2Changed);

  QHBoxLayout* layout = new QHBoxLayout(this);
  QLabel* title = new QLabel(kind == Kind::GroupedButtons ? tr("Grouped Buttons")
                             : kind == Kind::ContextMenu  ? tr("Mouse Menus")
                                                          : tr("Menus"),
                             this);
  layout->addLayout(kvnListColumn(title, m_menus, {m_new, m_delete}));

  QVBoxLayout* right = new QVBoxLayout;
  right->addWidget(uid);
  right->addWidget(m_name);
  // Context menus get neither this box nor the item name editor below. Both pointers stay null
  // there, which is why other methods test them before use.
  if (kind != Kind::ContextMenu)
  {
    m_topLevel = new QCheckBox(tr("Top Level"), this);
    // Checked before the signal is connected, so onTopLevelToggled does not run during
    // construction.
    m_topLevel->setChecked(true);
    editors.insert(QStringLiteral("TopLevel"), new QEditableWidgetWrapper(QStringLiteral("TopLevel"), m_topLevel, this));
    connect(m_topLevel, &QCheckBox::stateChanged, this, &kvnMenuPageBase::onTopLevelToggled);
    right->addWidget(m_topLevel);
  }
  right->addWidget(alias1);
  right->addWidget(alias2);
  right->addWidget(new QLabel(tr("Menu Items"), this));
  QHBoxLayout* lists = new QHBoxLayout;
  lists->addWidget(m_candidates);
  QVBoxLayout* middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(m_add);
  middle->addWidget(m_remove);
  if (kind != Kind::ContextMenu)
  {
    m_itemName =
      addTextEditor(QStringLiteral("ItemName"), tr("Item Display Name"), &kvnMenuPageBase::onItemNameChanged);
    m_itemName->setLabelAbove(true);
    m_itemName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    middle->addWidget(m_itemName);
  }
  middle->addStretch(1);
  lists->addLayout(middle);
  lists->addWidget(m_items);
  right->addLayout(lists);
  layout->addLayout(right);

  connect(m_menus, &QListWidget::currentRowChanged, this, &kvnMenuPageBase::onMenuRowChanged);
  connect(m_candidates, &QListWidget::currentRowChanged, this, &kvnMenuPageBase::updateAddButton);
  connect(m_items, &QListWidget::currentRowChanged, this, &kvnMenuPageBase::onItemRowChanged);
  connect(m_new, &QPushButton::clicked, this, &kvnMenuPageBase::newMenu);
  connect(m_delete, &QPushButton::clicked, this, &kvnMenuPageBase::deleteMenu);
  connect(m_add, &QPushButton::clicked, this, &kvnMenuPageBase::addItemToMenu);
  connect(m_remove, &QPushButton::clicked, this, &kvnMenuPageBase::removeItemFromMenu);
  // Comes last, as it uses the widgets and connections made above. Called from a constructor, it
  // runs this class's own version even if a derived class overrides it.
  refresh();
}

// Null gives false, because qobject_cast passes null through; addItemToMenu relies on this. Menu
// bar and grouped buttons share the type kvnPopMenu and differ only in the isButtonsGroup flag.
bool kvnMenuPageBase::isMenuOfPage(const kvnMenuItemBase* item) const
{
  if (m_kind == Kind::ContextMenu)
    return qobject_cast<const kvnMouseButtonMenu*>(item);
  const kvnPopMenu* menu = qobject_cast<const kvnPopMenu*>(item);
  return menu && menu->isButtonsGroup() == (m_kind == Kind::GroupedButtons);
}

// Null means that the key names no menu that can be nested here, as with a plain macro. A group of
// buttons and its companion macro share one UID, and such a key counts as the menu.
kvnMenuItemsCollection* kvnMenuPageBase::submenuCandidate(const QString& key) const
{
  kvnMenuItemBase* item = group ? group->findByUid(key).get() : nullptr;
  if (m_kind == Kind::ContextMenu)
    return qobject_cast<kvnMenuItemsCollection*>(item);
  return qobject_cast<kvnPopMenu*>(item);
}

void kvnMenuPageBase::addCandidates()
{
  // The separator entry carries no UID. addItemToMenu knows it by its place in row 0, so nothing
  // may be inserted above it.
  QListWidgetItem* separator = new QListWidgetItem(separatorText);
  if (!group)
  {
    m_candidates->addItem(separator);
    return;
  }
  for (const kvnMenuItemPtr& menu : group->popMenus(true))
    if (m_kind == Kind::ContextMenu || isMenuOfPage(menu.get()))
      addCollectionEntry(qobject_cast<kvnMenuItemsCollection*>(menu.get()), m_candidates);
  for (const kvnMenuMacroPtr& macro : group->macros())
    addMacroEntry(macro.get(), m_candidates);
  addSpecialControlEntries(m_candidates);
  // The separator stays first whatever sorts before it.
  m_candidates->sortItems(Qt::AscendingOrder);
  m_candidates->insertItem(0, separator);
}

// Both lists are filled with their signals blocked and the first row is set the same way, so
// showMenu runs once, from the direct call at the end. With no menu the row is -1 and the page is
// cleared.
void kvnMenuPageBase::refresh()
{
  {
    const QSignalBlocker menus(m_menus);
    const QSignalBlocker candidates(m_candidates);
    m_menus->clear();
    m_candidates->clear();
    addCandidates();
    if (group)
    {
      const kvnMenuItemList listed = m_kind == Kind::ContextMenu ? group->mouseButtonMenus(true) : group->popMenus(true);
      for (const kvnMenuItemPtr& menu : listed)
        if (isMenuOfPage(menu.get()))
          addCollectionEntry(qobject_cast<kvnMenuItemsCollection*>(menu.get()), m_menus);
    }
  }
  m_new->setEnabled(group != nullptr);
  if (m_menus->count() > 0)
  {
    const QSignalBlocker menus(m_menus);
    m_menus->setCurrentRow(0);
  }
  m_menus->updateMoveButtons(m_menus->currentRow());
  onMenuRowChanged(m_menus->currentRow());
}

void kvnMenuPageBase::onMenuRowChanged(int row)
{
  QListWidgetItem* entry = row >= 0 ? m_menus->item(row) : nullptr;
  showMenu(entry ? entry->data(Qt::UserRole).toString() : QString());
}

void kvnMenuPageBase::showAliasEditors(bool shown)
{
  for (const char* key : {"Alias1", "Alias2"})
    if (IEditableWidget* alias = editors.value(QString::fromLatin1(key)))
      alias->getWidget()->setVisible(shown);
}

void kvnMenuPageBase::showMenu(const QString& uid)
{
  // The UID may belong to an item that cannot hold others. m_menu is then reset, so afterwards it
  // is either null or a collection.
  m_menu = group && !uid.isEmpty() ? group->findByUid(uid) : kvnMenuItemPtr();
  kvnMenuItemsCollection* menu = qobject_cast<kvnMenuItemsCollection*>(m_menu.get());
  if (!menu)
    m_menu.reset();
  // Read before the list is cleared. After an item is added or removed this method rebuilds the
  // list, and the noted UID brings the selection back.
  const QString noted = m_items->currentItem() ? m_items->currentItem()->data(Qt::UserRole).toString() : QString();
  {
    const QSignalBlocker blocker(m_items);
    m_items->clear();
  }
  const bool shown = menu != nullptr;
  for (QWidget* widget : std::initializer_list<QWidget*>{m_name, editors.value(QStringLiteral("Alias1"))->getWidget(),
                                                         editors.value(QStringLiteral("Alias2"))->getWidget(), m_items,
                                                         m_candidates, m_delete})
    widget->setEnabled(shown);
  if (m_topLevel)
    m_topLevel->setEnabled(shown);
  if (!menu)
  {
    m_add->setEnabled(false);
    m_remove->setEnabled(false);
    for (const char* key : {"UID", "Name", "Alias1", "Alias2", "ItemName"})
      showValue(QString::fromLatin1(key), QString());
  }
  else
  {
    const QStringList aliases = menu->aliases();
    showValue(QStringLiteral("UID"), itemUid(menu));
    // The companion is the macro that has the same UID as the menu; context menus are not given
    // one.
    const kvnMenuMacroPtr companion = m_kind == Kind::ContextMenu ? kvnMenuMacroPtr() : group->findMacro(itemUid(menu));
    if (companion)
    {
      // A group of buttons carries its companion macro's name.
      const QString name = elementText(companion->nameElement());
      // Merely showing a menu can write to the document here, so the name is set only when it
      // differs. The macro's name wins over the menu's.
      if (elementText(menu->nameElement()) != name)
        setElementText(menu->nameElement(), name);
      showValue(QStringLiteral("Name"), name);
    }
    else
      showValue(QStringLiteral("Name"), elementText(menu->nameElement()));
    // value() returns an empty string past the end of the list, so a menu with a single alias
    // shows an empty second field.
    showValue(QStringLiteral("Alias1"), aliases.value(0));
    showValue(QStringLiteral("Alias2"), aliases.value(1));
    if (kvnPopMenu* pop = qobject_cast<kvnPopMenu*>(menu); pop && m_topLevel)
    {
      showValue(QStringLiteral("TopLevel"), pop->isTopLevel());
      showAliasEditors(pop->isTopLevel());
    }
    const QSignalBlocker blocker(m_items);
    for (const kvnMenuItemPtr& child : menu->children())
    {
      kvnEntryLook look = entryLook(child.get(), separatorText);
      // A submenu reference names its menu by the pUID attribute, so caption and tool tip are
      // taken from that menu. A context menu accepts a reference to any collection, the other
      // kinds only one to a pop-up menu.
      if (!child->isSeparator() && !child->macro() && child->element().tagName() == QLatin1String("PopMenuRef"))
      {
        const kvnMenuItemBase* target = group->findByUid(child->element().attribute(QStringLiteral("pUID"))).get();
        const kvnMenuItemsCollection* sub = m_kind == Kind::ContextMenu ? qobject_cast<const kvnMenuItemsCollection*>(target)
                                                                        : qobject_cast<const kvnPopMenu*>(target);
        // A reference to a menu the group does not hold is left in the file, unlisted.
        if (!sub)
          continue;
        look.text = collectionCaption(sub);
        look.toolTip = collectionToolTip(sub);
      }
      insertEntry(m_items, child.get(), look);
    }
  }
  // The grouped buttons page has the box too, but keeps it out of sight.
  if (m_topLevel)
    m_topLevel->setVisible(m_kind == Kind::MenuBar);
  if (m_candidates->count() > 0)
  {
    m_candidates->setCurrentRow(0);
    // Called directly because setCurrentRow sends no signal when row 0 is already current, while
    // the menu that decides whether the candidate fits may have changed.
    updateAddButton(0);
  }
  if (m_items->count() > 0)
  {
    {
      const QSignalBlocker blocker(m_items);
      if (noted.isEmpty())
        m_items->setCurrentRow(0);
      else
        selectRowByData(m_items, noted, Qt::UserRole);
    }
  }
  m_items->updateMoveButtons(m_items->currentRow());
  // The list's signals were blocked above, so the Remove button and the item name are brought up
  // to date by hand.
  onItemRowChanged(m_items->currentRow());
}

// The answer depends on the menu as well as on the candidate, so it is worked out again when
// either changes.
void kvnMenuPageBase::updateAddButton(int candidateRow)
{
  const kvnAddTarget target = m_kind == Kind::ContextMenu ? kvnAddTarget::MouseButtonMenu : kvnAddTarget::PopMenu;
  m_add->setEnabled(canAddCandidate(group, m_menu.get(), target, m_candidates, candidateRow));
}

void kvnMenuPageBase::onItemRowChanged(int row)
{
  m_remove->setEnabled(row >= 0 && m_menu);
  if (!m_itemName || row < 0 || !group)
    return;
  const kvnMenuItemPtr child = group->findByUid(m_items->item(row)->data(Qt::UserRole).toString());
  if (child)
    showValue(QStringLiteral("ItemName"), elementText(child->nameElement()));
}

void kvnMenuPageBase::onItemNameChanged()
{
  renameCurrentItem(m_items);
}

void kvnMenuPageBase::onTopLevelToggled(int state)
{
  const bool checked = state == Qt::Checked;
  // Aliases are offered only for a top-level menu, so their editors follow the box.
  showAliasEditors(checked);
  if (kvnPopMenu* menu = qobject_cast<kvnPopMenu*>(m_menu.get()))
    menu->setTopLevel(checked);
}

void kvnMenuPageBase::onNameChanged()
{
  const QString value = editedText();
  kvnMenuItemsCollection* menu = qobject_cast<kvnMenuItemsCollection*>(m_menu.get());
  // An emptied field is not written: the menu keeps its last name until there is new text.
  if (value.isEmpty() || !menu || !group)
    return;
  writeCollectionName(menu, value);
  // The companion macro has to follow, or the next showMenu would find the names different and
  // write the macro's old name back over the new one.
  if (m_kind != Kind::ContextMenu)
    if (const kvnMenuMacroPtr companion = group->findMacro(itemUid(menu)))
      setElementText(companion->nameElement(), value);
}

void kvnMenuPageBase::newMenu()
{
  if (!group)
    return;
  const QString uid = newPrefixedUid(group, QStringLiteral("Mn"));
  const int order = currentMenuOrder(m_menus);
  if (m_kind == Kind::ContextMenu)
    group->addMouseButtonMenu(uid, {QString(), QStringLiteral("New Context Menu")}, {}, false, order,
                              kvnDialogRevision());
  else
    group->addPopMenu(uid, {QString(), QStringLiteral("New Menu")}, {}, false, order, kvnDialogRevision());
  // Looked up again to learn whether the group now holds the menu; if not, nothing more is done.
  kvnMenuItemsCollection* made = qobject_cast<kvnMenuItemsCollection*>(group->findByUid(uid).get());
  if (!made)
    return;
  if (m_kind == Kind::GroupedButtons)
  {
    // Without this flag isMenuOfPage would be false for the new menu, and the next refresh would
    // list it on the menu bar page instead.
    made->setButtonsGroup(true);
    // The macro gets the same UID as the menu. That shared UID is the only link between the two,
    // and showMenu, onNameChanged and deleteMenu all find the companion by it. Both carry the same
    // name from the start.
    group->addMacro(uid, QString(), QStringLiteral("Menu"), QString(), QString(), {QString(), tr("Open Sub Menu")},
                    {newItemUid().uid, QString()}, kvnDialogRevision(), kvnDialogRevision());
    setElementText(made->nameElement(), tr("Open Sub Menu"));
  }
  presentNewItem(m_menus, uid, [&] { showMenu(uid); }, m_name);
}

void kvnMenuPageBase::deleteMenu()
{
  if (!group || !m_menu)
    return;
  // The reasons to refuse are checked before the question and before the first change, so a menu
  // that stays is left whole, together with its macro.
  if (group->isReferencedAsSubmenu(m_menu.get()))
  {
    QMessageBox::critical(this, tr("Unable to remove Menu"),
                          tr("Menu in use.\nThis menu is currently in use (referenced as submenu) and cannot be removed."),
                          QMessageBox::Ok);
    return;
  }
  const QString uid = itemUid(m_menu.get());
  const kvnMenuMacroPtr companion = group->findMacro(uid);
  if (companion)
    // Buttons that run the companion macro would lose their command.
    for (const kvnMenuItemPtr& item : group->items())
      if (item != m_menu && item->macro() == companion)
      {
        QMessageBox::critical(this, tr("Unable to remove macro"), tr("The Macro is referenced by a menu!"),
                              QMessageBox::Ok);
        return;
      }
  const QString question = m_kind == Kind::ContextMenu ? tr("Do you really want to remove this Context Menu?")
                                                       : tr("Do you really want to remove this Menu?");
  if (QMessageBox::question(this, tr("Confirm Remove"), question, QMessageBox::Yes | QMessageBox::No) ==
      QMessageBox::No)
    return;
  // The UID was copied earlier because it is needed twice: for the menu and then for the companion
  // macro registered under it.
  group->removeItem(uid);
  if (companion)
    group->removeMacro(uid);
  m_menu.reset();
  refresh();
}

void kvnMenuPageBase::addItemToMenu()
{
  QListWidgetItem* candidate = m_candidates->currentItem();
  // isMenuOfPage is false for null, so this also covers the case of no menu being shown.
  if (!group || !isMenuOfPage(m_menu.get()) || !candidate)
    return;
  // Only the part before the first semicolon is the key: "abc;def" gives "abc", and text without a
  // semicolon is taken whole.
  const QString key = candidate->data(Qt::UserRole).toString().section(QLatin1Char(';'), 0, 0);
  const QString parent = itemUid(m_menu.get());
  const int order = currentMenuOrder(m_items);
  // Used as it stands for submenus, separators and macros. A special control swaps its first four
  // characters for a prefix and its own key: key "K" with "abcd123" gives "XLS_K123".
  const QString uid = newItemUid().uid;
  // The order of the tests matters. A key that names both a group of buttons and its companion
  // macro is added as a submenu, and what is neither menu, separator nor macro is left as a
  // special control.
  if (submenuCandidate(key))
  {
    // If A already contains B, putting A into B would nest the menus without end.
    if (group->isCircularSubmenu(key, parent))
    {
      QMessageBox::critical(this, tr("Unable to add item"),
                            tr("the submenu cause circular references and cannot be added."), QMessageBox::Ok);
      return;
    }
    group->addSubmenuRef(parent, uid, key, order, kvnDialogRevision());
  }
  else if (m_candidates->row(candidate) == 0)
    group->addMenuItem(parent, uid, QString(), {newItemUid().uid, QStringLiteral("Separator")}, false, true, order,
                       kvnDialogRevision());
  else if (const kvnMenuMacroPtr macro = group->findMacro(key))
    group->addMenuItem(parent, uid, key, readLocalizedText(macro->nameElement()), false, false, order,
                       kvnDialogRevision());
  else
    group->addMenuItem(parent, QStringLiteral("XLS_") + key + uid.mid(4), key, {QString(), candidate->text()}, false,
                       false, order, kvnDialogRevision());
  // The list is read again from the group rather than extended by hand, so it shows what the
  // document now holds.
  showMenu(parent);
}

void kvnMenuPageBase::removeItemFromMenu()
{
  QListWidgetItem* entry = m_items->currentItem();
  if (!group || !m_menu || !entry)
    return;
  const QString uid = entry->data(Qt::UserRole).toString();
  // An entry whose item is already gone from the group needs no removal; the rebuild below drops
  // it from the list.
  if (group->findByUid(uid))
    group->removeItem(uid);
  showMenu(itemUid(m_menu.get()));
}

// The kind goes to the base constructor, which needs it at once to choose the captions, the object
// name and the editors it creates.
kvnCustomizeMenuTab::kvnCustomizeMenuTab(bool groupedButtons, QWidget* parent)
  : kvnMenuPageBase(groupedButtons ? Kind::GroupedButtons : Kind::MenuBar, parent)
{
}

kvnCustomizeMouseMenuTab::kvnCustomizeMouseMenuTab(QWidget* parent) : kvnMenuPageBase(Kind::ContextMenu, parent) {}
