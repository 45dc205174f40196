/*
 * Edits the ribbon of the menu group as three dependent lists: a page shows its groups, a group
 * its buttons, and a button its attributes in the editors. Control runs downwards from refresh
 * through showPage and onGroupSelected to onGroupItemRowChanged; the first three block list
 * signals while they fill and then call the next step themselves. Rows are resolved by uid through
 * the group each time a slot needs the item behind them, while m_page holds the shown page between
 * calls. Adding or removing something changes the group first and then shows the affected level
 * again.
 */
#include "kvnCustomizeRibbonTab.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace z3uUi;

// The MenuControl values, in the order of the "Menu Style" combobox entries built in the
// constructor. Position is the only link between the two: the second entry has index 1, which
// writes "SplitButton", and indexOf turns that back into 1 when the button is shown. A value added
// or moved here needs the same change in the combobox.
const QStringList& kvnCustomizeRibbonTab::buttonTypes()
{
  static const QStringList s_types{QStringLiteral("PopUpButton"), QStringLiteral("SplitButton"),
                                   QStringLiteral("ButtonsGroup"), QStringLiteral("RibbonToolbar")};
  return s_types;
}

// The ButtonStyle values, tied by position to the "Button Style" combobox in the same way: 0 is
// "LargeImageAndText", 1 "SmallImage", 2 "SmallImageAndText". They are written to the element as
// they stand, so they must stay untranslated although the combobox texts go through tr.
const QStringList& kvnCustomizeRibbonTab::buttonStyles()
{
  static const QStringList s_styles{QStringLiteral("LargeImageAndText"), QStringLiteral("SmallImage"),
                                    QStringLiteral("SmallImageAndText")};
  return s_styles;
}

// Creates the widgets, registers the editors under their keys, lays everything out and connects
// the signals before the first fill. The keys matter beyond this method: showPage and
// onGroupItemRowChanged look editors up by the same strings, so renaming one here means renaming
// it there.
kvnCustomizeRibbonTab::kvnCustomizeRibbonTab(QWidget* parent)
  : kvnCustomizeTabBase(parent), m_pages(new kvnMenuItemsListWidget(this)), m_groups(new kvnMenuItemsListWidget(this)),
    m_buttons(new kvnMenuItemsListWidget(this)), m_available(new QListWidget(this)),
    m_add(new QPushButton(QStringLiteral(">>"), this)), m_remove(new QPushButton(QStringLiteral("<<"), this))
{
  setObjectName(QStringLiteral("ribbonPage"));
  kvnNameWidgets({{m_pages, "pages"}, {m_groups, "pageGroups"}, {m_buttons, "groupItems"},
                  {m_available, "availableItems"}, {m_add, "addItem"}, {m_remove, "removeItem"}});
  m_pages->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  m_pages->setMaximumWidth(250);
  QPushButton* newPage = new QPushButton(tr("New Page"), this);
  QPushButton* deletePage = new QPushButton(tr("Delete Page"), this);
  QPushButton* newGroup = new QPushButton(tr("New Group"), this);
  QPushButton* deleteGroup = new QPushButton(tr("Delete Group"), this);
  kvnNameWidgets({{newPage, "newPage"}, {deletePage, "deletePage"}, {newGroup, "newGroup"},
                  {deleteGroup, "deleteGroup"}});

  QLabeledTextEdit* uid = addUidEditor(tr("Item Id"));
  m_name = addTextEditor(QStringLiteral("Name"), tr("Name"), &kvnCustomizeRibbonTab::onNameChanged);
  QLabeledTextEdit* alias1 =
    addTextEditor(QStringLiteral("Alias1"), tr("Alias 1"), &kvnCustomizeRibbonTab::onAlias1Changed);
  QLabeledTextEdit* alias2 =
    addTextEditor(QStringLiteral("Alias2"), tr("Alias 2"), &kvnCustomizeRibbonTab::onAlias2Changed);
  QLabeledTextEdit* description =
    addTextEditor(QStringLiteral("Description"), tr("Description"), &kvnCustomizeRibbonTab::onDescriptionChanged);
  m_groupName = addTextEditor(QStringLiteral("GrpName"), tr("Group Name"), &kvnCustomizeRibbonTab::onGroupNameChanged);
  QLabeledTextEdit* groupDescription =
    addTextEditor(QStringLiteral("GrpDesc"), tr("Description"), &kvnCustomizeRibbonTab::onGroupDescriptionChanged);
  QLabeledTextEdit* itemName =
    addTextEditor(QStringLiteral("ItemName"), tr("Item Display Name"), &kvnCustomizeRibbonTab::onItemNameChanged);
  QLabeledCombobox* style = addEditor(
    QStringLiteral("ButtonStyle"),
    new QLabeledCombobox(QStringLiteral("ButtonStyle"), tr("Button Style"),
                         {tr("Large Image & Text"), tr("Small Image"), tr("Small Image & Text")}, 0, this),
    &kvnCustomizeRibbonTab::onRibbonButtonStyleChanged);
  QLabeledCombobox* type = addEditor(
    QStringLiteral("MenuButtonType"),
    new QLabeledCombobox(QStringLiteral("ButtonMenuStyle"), tr("Menu Style"),
                         {tr("PopUp Button"), tr("Split Button"), tr("Buttons Group"), tr("Ribbon Toolbar")}, 0, this),
    &kvnCustomizeRibbonTab::onRibbonButtonTypeChanged);
  QCheckBox* bigIcons = new QCheckBox(tr("Large Icons in Menu/Toolbar"), this);
  // A check box lacks the editor interface the handlers read through senderEditor, so a wrapper is
  // registered in its place. The check box itself still goes into the layout below.
  addEditor(QStringLiteral("LargeIconsSubMenu"), new QEditableWidgetWrapper(QStringLiteral("BigIcons"), bigIcons, this),
            &kvnCustomizeRibbonTab::onBigIconsChanged);
  // The list type is spelled out because the elements have different classes, and a braced list in
  // a range-based for cannot deduce a common base.
  for (QLabeledWidgetBase* above : std::initializer_list<QLabeledWidgetBase*>{m_groupName, groupDescription, itemName, style, type})
    above->setLabelAbove(true);
  for (QWidget* wide : std::initializer_list<QWidget*>{itemName, style, type})
    wide->setSizePolicy(QSizePolicy::Expanding, wide->sizePolicy().verticalPolicy());

  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->addLayout(kvnListColumn(new QLabel(tr("Ribbon Pages"), this), m_pages, {newPage, deletePage}));
  QVBoxLayout* right = new QVBoxLayout;
  for (QWidget* editor : std::initializer_list<QWidget*>{uid, m_name, alias1, alias2, description})
    right->addWidget(editor);
  QHBoxLayout* row = new QHBoxLayout;
  row->addLayout(kvnListColumn(new QLabel(tr("Page Groups"), this), m_groups, {newGroup, deleteGroup}));
  row->addLayout(kvnListColumn(new QLabel(tr("Available Items"), this), m_available, {}));
  QVBoxLayout* middle = new QVBoxLayout;
  middle->addStretch(1);
  for (QWidget* widget : std::initializer_list<QWidget*>{m_groupName, groupDescription, m_add, m_remove, itemName, style,
                                                         type, bigIcons})
    middle->addWidget(widget);
  middle->addStretch(1);
  row->addLayout(middle);
  row->addLayout(kvnListColumn(new QLabel(tr("Group Items"), this), m_buttons, {}));
  right->addLayout(row);
  layout->addLayout(right);

  // Row -1, which Qt reports when nothing is current, becomes an empty uid, and showPage takes
  // that as "no page".
  connect(m_pages, &QListWidget::currentRowChanged, this, [this](int r) {
    showPage(r >= 0 && m_pages->item(r) ? m_pages->item(r)->data(Qt::UserRole).toString() : QString());
  });
  connect(newPage, &QPushButton::clicked, this, &kvnCustomizeRibbonTab::addPage);
  connect(deletePage, &QPushButton::clicked, this, &kvnCustomizeRibbonTab::removePage);
  connect(m_groups, &QListWidget::currentRowChanged, this, &kvnCustomizeRibbonTab::onGroupSelected);
  connect(newGroup, &QPushButton::clicked, this, &kvnCustomizeRibbonTab::addGroup);
  connect(deleteGroup, &QPushButton::clicked, this, &kvnCustomizeRibbonTab::removeGroup);
  // A candidate alone is not enough to add something; a page must be shown too. showPage sets the
  // button again itself, because changing the page does not emit this signal.
  connect(m_available, &QListWidget::currentRowChanged, this, [this](int r) { m_add->setEnabled(r >= 0 && m_page); });
  connect(m_buttons, &QListWidget::currentRowChanged, this, &kvnCustomizeRibbonTab::onGroupItemRowChanged);
  connect(m_add, &QPushButton::clicked, this, &kvnCustomizeRibbonTab::addItemToGroup);
  connect(m_remove, &QPushButton::clicked, this, &kvnCustomizeRibbonTab::removeItemFromGroup);
  // Must come last: it reaches showPage, which uses the lists, the buttons and the registered
  // editors.
  refresh();
}

// Rebuilds the page list and the available items from the group, then shows the first page.
// Without a group the lists stay empty and showPage gets an empty uid, which disables the page's
// editors and lists.
void kvnCustomizeRibbonTab::refresh()
{
  {
    // With the signals on, clearing and filling would run the row slots on half-filled lists. The
    // blockers end with this scope, and the calls after it do once what the signals would have
    // done.
    const QSignalBlocker pages(m_pages);
    const QSignalBlocker groups(m_groups);
    const QSignalBlocker available(m_available);
    const QSignalBlocker buttons(m_buttons);
    m_pages->clear();
    m_groups->clear();
    m_available->clear();
    m_buttons->clear();
    if (group)
    {
      for (const kvnMenuItemPtr& ribbonPage : group->ribbonPages(true))
        addCollectionEntry(qobject_cast<kvnMenuItemsCollection*>(ribbonPage.get()), m_pages);
      for (const kvnMenuMacroPtr& macro : group->macros())
        addMacroEntry(macro.get(), m_available);
      addSpecialControlEntries(m_available);
      // Macros and special controls are added one after the other; sorting merges them into a
      // single list ordered by caption.
      m_available->sortItems(Qt::AscendingOrder);
    }
    if (m_available->count() > 0)
      m_available->setCurrentRow(0);
    if (m_pages->count() > 0)
      m_pages->setCurrentRow(0);
  }
  m_pages->updateMoveButtons(m_pages->currentRow());
  showPage(m_pages->currentItem() ? m_pages->currentItem()->data(Qt::UserRole).toString() : QString());
}

// Makes the item with this uid the current page and fills the editors and the group list from it.
// An empty uid, a missing group or an item that is no ribbon page leads to the disabled state. It
// is also called for the page already shown, to rebuild its groups after a change.
void kvnCustomizeRibbonTab::showPage(const QString& uid)
{
  m_page = group && !uid.isEmpty() ? group->findByUid(uid) : kvnMenuItemPtr();
  kvnRibbonPage* ribbonPage = page();
  const bool shown = ribbonPage != nullptr;
  for (const char* key : {"Name", "Alias1", "Alias2", "Description"})
    editors.value(QString::fromLatin1(key))->getWidget()->setEnabled(shown);
  for (QWidget* list : std::initializer_list<QWidget*>{m_buttons, m_available, m_groups})
    list->setEnabled(shown);
  if (!ribbonPage)
  {
    m_add->setEnabled(false);
    m_remove->setEnabled(false);
    for (const char* key : {"UID", "Name", "Alias1", "Alias2"})
      showValue(QString::fromLatin1(key), QString());
    const QSignalBlocker groups(m_groups);
    const QSignalBlocker buttons(m_buttons);
    m_groups->clear();
    m_buttons->clear();
    return;
  }
  // QStringList::value gives an empty string past the end, so a page with one alias shows an empty
  // second field.
  const QStringList aliases = ribbonPage->aliases();
  showValue(QStringLiteral("UID"), itemUid(ribbonPage));
  showValue(QStringLiteral("Name"), elementText(ribbonPage->nameElement()));
  showValue(QStringLiteral("Alias1"), aliases.value(0));
  showValue(QStringLiteral("Alias2"), aliases.value(1));
  showValue(QStringLiteral("Description"), elementText(ribbonPage->descriptionElement()));
  // Read before the list is cleared, since clearing drops the current row. It lets a rebuild of
  // the same page return to the group that was selected.
  const QString noted = m_groups->currentItem() ? m_groups->currentItem()->data(Qt::UserRole).toString() : QString();
  {
    const QSignalBlocker groups(m_groups);
    const QSignalBlocker buttons(m_buttons);
    m_groups->clear();
    // A page that lists a group twice shows it once.
    QSet<QString> listed;
    for (const kvnMenuItemPtr& child : ribbonPage->children())
    {
      // A child may be a reference that names its group in pUID, or stand for itself. For example,
      // a child with pUID "G1" is listed as G1, and one without pUID under its own uid. Children
      // that yield no uid, or whose target is no ribbon group, get no row.
      QString target = child->element().attribute(QStringLiteral("pUID"));
      if (target.isEmpty())
        target = itemUid(child.get());
      if (target.isEmpty() || listed.contains(target))
        continue;
      listed.insert(target);
      if (kvnRibbonGroup* panel = qobject_cast<kvnRibbonGroup*>(group->findByUid(target).get()))
        m_groups->insertByMenuOrder(collectionCaption(panel), panel)->setToolTip(collectionToolTip(panel));
    }
    m_buttons->clear();
    if (m_groups->count() > 0)
    {
      if (noted.isEmpty())
        m_groups->setCurrentRow(0);
      else
        selectRowByData(m_groups, noted, Qt::UserRole);
    }
  }
  // The group list was filled with its signals blocked, so the move buttons, the add button and
  // the button list are brought up to date by hand here.
  m_groups->updateMoveButtons(m_groups->currentRow());
  m_add->setEnabled(m_available->currentRow() >= 0);
  onGroupSelected();
}

// Finds the group behind the current row, following pUID if the item is a reference, as showPage
// does. Returns null without a group, a row or a matching ribbon group, and callers rely on that
// as their only check. The result is a bare pointer that keeps nothing alive, so fetch it anew
// after the group has changed.
kvnRibbonGroup* kvnCustomizeRibbonTab::selectedGroup() const
{
  QListWidgetItem* row = m_groups->currentItem();
  if (!group || !row)
    return nullptr;
  const kvnMenuItemPtr item = group->findByUid(row->data(Qt::UserRole).toString());
  if (!item)
    return nullptr;
  QString target = item->element().attribute(QStringLiteral("pUID"));
  if (target.isEmpty())
    target = itemUid(item.get());
  return target.isEmpty() ? nullptr : qobject_cast<kvnRibbonGroup*>(group->findByUid(target).get());
}

// Null if there is no group or no current row, so a caller that gets a button may use the group
// without testing it.
kvnMenuItemBase* kvnCustomizeRibbonTab::selectedButton() const
{
  QListWidgetItem* row = m_buttons->currentItem();
  return group && row ? group->findByUid(row->data(Qt::UserRole).toString()).get() : nullptr;
}

// Fills the button list and the group's two text editors from the selected group. It is also
// called directly after a button is added or removed, and then noted asks for the row that was
// current before the rebuild, so adding an item does not by itself move the selection to it.
void kvnCustomizeRibbonTab::onGroupSelected()
{
  kvnRibbonGroup* panel = selectedGroup();
  const QString noted = m_buttons->currentItem() ? m_buttons->currentItem()->data(Qt::UserRole).toString() : QString();
  {
    const QSignalBlocker buttons(m_buttons);
    m_buttons->clear();
    if (panel)
    {
      showValue(QStringLiteral("GrpName"), elementText(panel->nameElement()));
      showValue(QStringLiteral("GrpDesc"), elementText(panel->descriptionElement()));
      for (const kvnMenuItemPtr& button : panel->children())
        insertEntry(m_buttons, button.get(), entryLook(button.get(), separatorText));
    }
    if (m_buttons->count() > 0)
    {
      if (noted.isEmpty())
        m_buttons->setCurrentRow(0);
      else
        selectRowByData(m_buttons, noted, Qt::UserRole);
    }
  }
  m_buttons->updateMoveButtons(m_buttons->currentRow());
  // Called even when the list is empty: row -1 then disables the remove button and the two
  // menu-only editors.
  onGroupItemRowChanged(m_buttons->currentRow());
}

// Tells whether the button opens a menu. Only then do MenuControl and BigIcons apply, so this
// gates both the enabling of their editors and the writing of the attributes.
bool kvnCustomizeRibbonTab::runsMenuMacro(const kvnMenuItemBase* button) const
{
  return button && button->macro() && button->macro()->type() == QLatin1String("Menu");
}

// Loads the selected button's attributes into the editors. An absent or unknown value gives -1
// from indexOf, and qMax turns it into 0, the first entry: "SmallImage" shows entry 1, a button
// without ButtonStyle shows entry 0. That default is display only and reaches the element when the
// user picks an entry.
void kvnCustomizeRibbonTab::onGroupItemRowChanged(int row)
{
  m_remove->setEnabled(row >= 0);
  kvnMenuItemBase* button = row >= 0 ? selectedButton() : nullptr;
  if (button)
  {
    const QDomElement element = button->element();
    // Showing the button writes nothing.
    showValue(QStringLiteral("MenuButtonType"),
              qMax(0, buttonTypes().indexOf(element.attribute(QStringLiteral("MenuControl")))));
    showValue(QStringLiteral("LargeIconsSubMenu"), element.attribute(QStringLiteral("BigIcons")).toLower() == QLatin1String("true"));
    showValue(QStringLiteral("ButtonStyle"),
              qMax(0, buttonStyles().indexOf(element.attribute(QStringLiteral("ButtonStyle")))));
    showValue(QStringLiteral("ItemName"), elementText(button->nameElement()));
  }
  const bool menu = runsMenuMacro(button);
  editors.value(QStringLiteral("MenuButtonType"))->getWidget()->setEnabled(menu);
  editors.value(QStringLiteral("LargeIconsSubMenu"))->getWidget()->setEnabled(menu);
}

// An empty text is ignored, so clearing the field leaves the stored name as it was. The row's
// caption is read back from the page after the write, which keeps the list in step without a
// rebuild.
void kvnCustomizeRibbonTab::onNameChanged()
{
  const QString value = editedText();
  kvnRibbonPage* ribbonPage = page();
  if (value.isEmpty() || !ribbonPage)
    return;
  writeCollectionName(ribbonPage, value);
  if (QListWidgetItem* row = m_pages->currentItem())
    row->setText(collectionCaption(ribbonPage));
}

void kvnCustomizeRibbonTab::onDescriptionChanged()
{
  const QString value = editedText();
  if (!value.isEmpty() && page())
    setElementText(page()->descriptionElement(), value);
}

// Skips the write when the text equals the stored name. The current row can be used untested at
// the end, because selectedGroup returns null without one.
void kvnCustomizeRibbonTab::onGroupNameChanged()
{
  const QString value = editedText();
  kvnRibbonGroup* panel = selectedGroup();
  if (value.isEmpty() || !panel || elementText(panel->nameElement()) == value)
    return;
  setElementText(panel->nameElement(), value);
  m_groups->currentItem()->setText(collectionCaption(panel));
}

void kvnCustomizeRibbonTab::onGroupDescriptionChanged()
{
  const QString value = editedText();
  kvnRibbonGroup* panel = selectedGroup();
  if (!value.isEmpty() && panel && elementText(panel->descriptionElement()) != value)
    setElementText(panel->descriptionElement(), value);
}

// Reads the editor directly rather than through editedText and has no test for empty text, so
// unlike a page or group name, a display name can be cleared. A disabled editor writes nothing.
void kvnCustomizeRibbonTab::onItemNameChanged()
{
  IEditableWidget* source = senderEditor();
  kvnMenuItemBase* button = selectedButton();
  if (!source || !button || !source->getWidget()->isEnabled())
    return;
  const QString value = source->getValue().toString();
  if (elementText(button->nameElement()) != value)
    setElementText(button->nameElement(), value);
}

// Turns the combobox index into its attribute string, so index 2 stores "SmallImageAndText". This
// applies to any button, whereas the menu style needs one that runs a menu macro.
void kvnCustomizeRibbonTab::onRibbonButtonStyleChanged()
{
  IEditableWidget* source = senderEditor();
  kvnMenuItemBase* button = selectedButton();
  if (!source || !button || !source->getWidget()->isEnabled())
    return;
  button->element().setAttribute(QStringLiteral("ButtonStyle"), buttonStyles().value(source->getValue().toInt()));
}

void kvnCustomizeRibbonTab::onRibbonButtonTypeChanged()
{
  IEditableWidget* source = senderEditor();
  kvnMenuItemBase* button = selectedButton();
  if (!source || !runsMenuMacro(button) || !source->getWidget()->isEnabled())
    return;
  button->element().setAttribute(QStringLiteral("MenuControl"), buttonTypes().value(source->getValue().toInt()));
}

// Stores the state as the lower-case words "true" and "false". Reading lowers the case first, so
// an element that holds "True" also shows as checked.
void kvnCustomizeRibbonTab::onBigIconsChanged()
{
  IEditableWidget* source = senderEditor();
  kvnMenuItemBase* button = selectedButton();
  if (!source || !runsMenuMacro(button) || !source->getWidget()->isEnabled())
    return;
  button->element().setAttribute(QStringLiteral("BigIcons"),
                                 source->getValue().toBool() ? QStringLiteral("true") : QStringLiteral("false"));
}

// Creates a page together with a first group, so that it can take items at once. The order counts:
// the page must be in the group before findByUid can return it, and the ribbon group is created
// before the page refers to it. A page uid P gives the first group the uid PGrp_0.
void kvnCustomizeRibbonTab::addPage()
{
  if (!group)
    return;
  const QString uid = newPrefixedUid(group, QStringLiteral("Pg"));
  group->addRibbonPage(uid, {QString(), tr("New Page")}, {newItemUid().uid, QString()}, {}, {},
                       currentMenuOrder(m_pages), kvnDialogRevision());
  const QString first = uid + QStringLiteral("Grp_0");
  group->addRibbonGroup(first, {QString(), tr("General")}, {newItemUid().uid, QString()}, {},
                        currentMenuOrder(m_groups), kvnDialogRevision());
  if (kvnRibbonPage* made = qobject_cast<kvnRibbonPage*>(group->findByUid(uid).get()))
    made->addGroupRef(first, true);
  presentNewItem(m_pages, uid, [&] { showPage(uid); }, m_name);
}

// Removes the shown page after confirmation, along with those of its groups that no other page
// lists.
void kvnCustomizeRibbonTab::removePage()
{
  kvnRibbonPage* ribbonPage = page();
  if (!group || !ribbonPage)
    return;
  if (QMessageBox::question(this, tr("Confirm Remove"), tr("Do you really want to remove this Ribbon Page?"),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // Holds the page for the whole method, since ribbonPage is a bare pointer and m_page is reset
  // before the end.
  const kvnMenuItemPtr held = m_page;
  const QString pageUid = itemUid(ribbonPage);
  // The uids are gathered before anything is removed, so the removals do not change a child list
  // while it is being walked.
  QStringList panels;
  for (const kvnMenuItemPtr& child : ribbonPage->children())
    panels << itemUid(child.get());
  // A group that another page shows stays with it; only this page's references go.
  QSet<QString> shownElsewhere;
  for (const kvnMenuItemPtr& other : group->ribbonPages(false))
    if (other.get() != ribbonPage)
      for (const kvnMenuItemPtr& child : qobject_cast<kvnMenuItemsCollection*>(other.get())->children())
        shownElsewhere.insert(itemUid(child.get()));
  // With panels X and Y, and Y in shownElsewhere, only X is removed here; the page itself follows.
  for (const QString& panel : panels)
    if (!shownElsewhere.contains(panel))
      group->removeItem(panel);
  group->removeItem(pageUid);
  m_page.reset();
  refresh();
}

// Adds an empty group to the shown page, selects it and puts the cursor in its name field with the
// text selected, so typing replaces the default name.
void kvnCustomizeRibbonTab::addGroup()
{
  kvnRibbonPage* ribbonPage = page();
  if (!group || !ribbonPage)
    return;
  const QString pageUid = itemUid(ribbonPage);
  // Numbering starts at the child count and moves on until the uid is free in the whole group. A
  // page left with Grp_0 and Grp_2 has two children, finds Grp_2 taken and uses Grp_3.
  int n = ribbonPage->childCount();
  QString uid = pageUid + QStringLiteral("Grp_") + QString::number(n);
  while (group->findByUid(uid))
    uid = pageUid + QStringLiteral("Grp_") + QString::number(++n);
  group->addRibbonGroup(uid, {QString(), QStringLiteral("New group")}, {newItemUid().uid, QString()}, {},
                        currentMenuOrder(m_groups), kvnDialogRevision());
  ribbonPage->addGroupRef(uid, true);
  {
    // The blocker inside showPage restores the blocked state it found, so the list stays silent
    // until this scope ends. Selecting the new row therefore sends no signal, and onGroupSelected
    // is called afterwards to show it.
    const QSignalBlocker blocker(m_groups);
    showPage(pageUid);
    selectRowByData(m_groups, uid, Qt::UserRole);
  }
  onGroupSelected();
  m_groupName->lineEdit()->setFocus();
  m_groupName->lineEdit()->selectAll();
}

// Takes the group off the shown page by removing the page's reference, where removePage calls
// removeItem on the groups themselves. The page is then shown again to rebuild its list.
void kvnCustomizeRibbonTab::removeGroup()
{
  kvnRibbonPage* ribbonPage = page();
  const int row = m_groups->currentRow();
  if (!group || !ribbonPage || row < 0 || row >= m_groups->count())
    return;
  kvnRibbonGroup* panel = selectedGroup();
  if (!panel)
    return;
  if (QMessageBox::question(this, tr("Confirm Remove"), tr("Do you really want to remove this Ribbon Group?"),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  ribbonPage->removeGroupRef(itemUid(panel), true);
  showPage(itemUid(ribbonPage));
}

// Adds the chosen candidate to the selected group under a new uid. A key that finds a macro makes
// a button named after that macro; otherwise a special control is added.
void kvnCustomizeRibbonTab::addItemToGroup()
{
  kvnRibbonGroup* panel = selectedGroup();
  QListWidgetItem* candidate = m_available->currentItem();
  if (!panel || !candidate)
    return;
  const QString data = candidate->data(Qt::UserRole).toString();
  // The row data is either a plain key or parts joined by semicolons: "A;B" gives key "A" and
  // control "B", while "A" gives key "A" and an empty control.
  const QString key = data.section(QLatin1Char(';'), 0, 0);
  const QString control = data.contains(QLatin1Char(';')) ? data.section(QLatin1Char(';'), -1) : QString();
  const QString uid = newItemUid().uid;
  const int order = currentMenuOrder(m_buttons);
  if (const kvnMenuMacroPtr macro = group->findMacro(key))
    group->addRibbonButton(itemUid(panel), uid, key, readLocalizedText(macro->nameElement()), order, kvnDialogRevision());
  else
    group->addRibbonControl(itemUid(panel), uid, control, order, kvnDialogRevision());
  onGroupSelected();
}

// Removes the selected button from the menu group by its uid, then refills the list, as the old
// row would otherwise point to an item that is gone.
void kvnCustomizeRibbonTab::removeItemFromGroup()
{
  kvnMenuItemBase* button = selectedButton();
  if (!button)
    return;
  group->removeItem(itemUid(button));
  onGroupSelected();
}
