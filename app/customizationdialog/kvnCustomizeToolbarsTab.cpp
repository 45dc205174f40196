/*
 * Lets the user edit the toolbars of the group being customized, or one fixed toolbar alone.
 * refresh() refills the lists from the group and ends in showToolbar(), which resolves a uid to
 * m_toolbar and copies its values into the editors. From there each editor's slot writes its value
 * back to that toolbar. Adding or removing an item changes the group first and then runs
 * showToolbar() again, so the item list is rebuilt from the group instead of being patched. The
 * lists' signals are blocked while they are filled, and the updates those signals would have
 * caused are called by hand afterwards.
 */
#include "kvnCustomizeToolbarsTab.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace z3uUi;

// The position in this list is the index in the "Orient" combo box: Top is 0, Bottom 1, Left 2,
// Right 3, and Floating 4, which stands for Qt::NoToolBarArea. The labels in the constructor must
// keep this order, because showToolbar() and onToolbarOrientationChanged() convert by index alone.
// For an area not listed here indexOf() gives -1, which showToolbar() raises to 0, so "Top" is
// displayed.
const QList<Qt::ToolBarArea>& kvnCustomizeToolbarsTab::dockAreas()
{
  static const QList<Qt::ToolBarArea> s_areas{Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea,
                                              Qt::RightToolBarArea, Qt::NoToolBarArea};
  return s_areas;
}

kvnCustomizeToolbarsTab::kvnCustomizeToolbarsTab(QWidget* parent)
  : kvnCustomizeTabBase(parent), m_toolbars(new QListWidget(this)), m_available(new QListWidget(this)),
    m_items(new kvnMenuItemsListWidget(this)), m_add(new QPushButton(QStringLiteral(">>"), this)),
    m_remove(new QPushButton(QStringLiteral("<<"), this))
{
  kvnNameWidgets({{m_toolbars, "toolbars"}, {m_available, "availableItems"}, {m_items, "toolbarItems"},
                  {m_add, "addItem"}, {m_remove, "removeItem"}});
  m_toolbars->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  m_toolbars->setMaximumWidth(250);
  QLabel* title = new QLabel(tr("Toolbars"), this);
  QPushButton* newToolbar = new QPushButton(tr("New Toolbar"), this);
  QPushButton* deleteToolbar = new QPushButton(tr("Delete Toolbar"), this);
  kvnNameWidgets({{newToolbar, "newToolbar"}, {deleteToolbar, "deleteToolbar"}});
  // These four widgets serve to choose, create and delete toolbars. refresh() hides them while a
  // fixed toolbar is set.
  m_hidden = {m_toolbars, title, newToolbar, deleteToolbar};

  QLabeledTextEdit* uid = addUidEditor(tr("Item Id"));
  // Kept as a member because addToolbar() hands this editor to presentNewItem().
  m_name = addTextEditor(QStringLiteral("Name"), tr("Name"), &kvnCustomizeToolbarsTab::onNameChanged);
  QCheckBox* visible = new QCheckBox(tr("Visible"), this);
  // showToolbar() looks the editors up by these key strings, so a key has to be spelled the same
  // in both places.
  addEditor(QStringLiteral("Visible"), new QEditableWidgetWrapper(QStringLiteral("Visible"), visible, this),
            &kvnCustomizeToolbarsTab::onToolbarVisibleChanged);
  QLabeledCombobox* orient = addEditor(
    QStringLiteral("Orient"),
    new QLabeledCombobox(QStringLiteral("Orient"), tr("Docke Area"),
                         {tr("Top"), tr("Bottom"), tr("Left"), tr("Right"), tr("Floating")}, 0, this),
    &kvnCustomizeToolbarsTab::onToolbarOrientationChanged);
  QLabeledTextEdit* alias1 =
    addTextEditor(QStringLiteral("Alias1"), tr("Alias 1"), &kvnCustomizeToolbarsTab::onAlias1Changed);
  QLabeledTextEdit* alias2 =
    addTextEditor(QStringLiteral("Alias2"), tr("Alias 2"), &kvnCustomizeToolbarsTab::onAlias2Changed);
  // Three numbers under one label, in the order rows, X, Y. showToolbar() fills them and
  // onToolbarPositionChanged() reads them by that order.
  QLabeledMultiSpinbox* position =
    addEditor(QStringLiteral("Position"),
              new QLabeledMultiSpinbox(QStringLiteral("Position"), tr("Position\t Rows / PosX / PosY"),
                                       {QString(), QString(), QString()}, 0, 10000, 0, 1, QVariantList{0, 0, 0}, this),
              &kvnCustomizeToolbarsTab::onToolbarPositionChanged);
  QLabeledTextEdit* itemName =
    addTextEditor(QStringLiteral("ItemName"), tr("Item Display Name"), &kvnCustomizeToolbarsTab::onItemNameChanged);
  itemName->setLabelAbove(true);
  itemName->setSizePolicy(QSizePolicy::Expanding, itemName->sizePolicy().verticalPolicy());

  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->addLayout(kvnListColumn(title, m_toolbars, {newToolbar, deleteToolbar}));
  QVBoxLayout* right = new QVBoxLayout;
  // The order here is the order from top to bottom on the page. The item name editor is left out
  // because it goes between the two item lists, below the add and remove buttons.
  for (QWidget* editor : std::initializer_list<QWidget*>{uid, m_name, visible, orient, alias1, alias2, position})
    right->addWidget(editor);
  right->addWidget(new QLabel(tr("Toolbar Items"), this));
  QHBoxLayout* row = new QHBoxLayout;
  row->addWidget(m_available);
  QVBoxLayout* middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(m_add);
  middle->addWidget(m_remove);
  middle->addWidget(itemName);
  middle->addStretch(1);
  row->addLayout(middle);
  row->addWidget(m_items);
  right->addLayout(row);
  layout->addLayout(right);

  // Qt reports row -1 when no row is current. The empty uid passed on then makes showToolbar()
  // fall back to the fixed toolbar, or to no toolbar at all.
  connect(m_toolbars, &QListWidget::currentRowChanged, this, [this](int r) {
    showToolbar(r >= 0 && m_toolbars->item(r) ? m_toolbars->item(r)->data(Qt::UserRole).toString() : QString());
  });
  connect(newToolbar, &QPushButton::clicked, this, &kvnCustomizeToolbarsTab::addToolbar);
  connect(deleteToolbar, &QPushButton::clicked, this, &kvnCustomizeToolbarsTab::removeToolbar);
  connect(m_available, &QListWidget::currentRowChanged, this, &kvnCustomizeToolbarsTab::updateAddButton);
  connect(m_items, &QListWidget::currentRowChanged, this, &kvnCustomizeToolbarsTab::onItemRowChanged);
  connect(m_add, &QPushButton::clicked, this, &kvnCustomizeToolbarsTab::addItemToToolbar);
  connect(m_remove, &QPushButton::clicked, this, &kvnCustomizeToolbarsTab::removeItemFromToolbar);
  // Has to come last: refresh() reaches showToolbar(), which uses the editors, lists and buttons
  // created above.
  refresh();
}

// Rebuilds the three lists and selects the first toolbar, whichever was shown before. Without a
// group only the separator entry remains, and the page ends up with no toolbar and disabled
// editors.
void kvnCustomizeToolbarsTab::refresh()
{
  // A fixed toolbar of a group no longer edited is let go.
  if (m_fixed && (!group || m_fixed->group() != group))
    m_fixed.reset();
  {
    // clear() and setCurrentRow() would otherwise emit currentRowChanged in the middle of the fill
    // and run showToolbar() on half-filled lists. The call after this block does that work once.
    const QSignalBlocker toolbars(m_toolbars);
    const QSignalBlocker available(m_available);
    const QSignalBlocker items(m_items);
    m_toolbars->clear();
    m_available->clear();
    m_items->clear();
    for (QWidget* widget : m_hidden)
      widget->setVisible(!m_fixed);
    if (group)
    {
      if (m_fixed)
        addCollectionEntry(m_fixed.get(), m_toolbars);
      else
        for (const kvnMenuItemPtr& bar : group->toolbars(true))
          addCollectionEntry(qobject_cast<kvnMenuItemsCollection*>(bar.get()), m_toolbars);
      for (const kvnMenuMacroPtr& macro : group->macros())
        addMacroEntry(macro.get(), m_available);
      addSpecialControlEntries(m_available);
      // Macros and special controls are sorted together by their text. This must precede the
      // insertion of the separator, because addItemToToolbar() recognizes the separator only by
      // its row, 0.
      m_available->sortItems(Qt::AscendingOrder);
    }
    // The separator stays first whatever sorts before it.
    m_available->insertItem(0, new QListWidgetItem(separatorText));
    if (m_toolbars->count() > 0)
      m_toolbars->setCurrentRow(0);
  }
  showToolbar(m_toolbars->currentItem() ? m_toolbars->currentItem()->data(Qt::UserRole).toString() : QString());
}

// Makes the toolbar with this uid the current one and displays it; an empty uid stands for the
// fixed toolbar, if there is one. If the uid belongs to an item that is no toolbar, the cast in
// toolbar() yields null and the page is shown as for no toolbar.
void kvnCustomizeToolbarsTab::showToolbar(const QString& uid)
{
  if (uid.isEmpty())
    m_toolbar = m_fixed;
  else if (m_fixed && itemUid(m_fixed.get()) == uid)
    m_toolbar = m_fixed;
  else
    m_toolbar = group ? group->findByUid(uid) : kvnMenuItemPtr();
  kvnToolbar* bar = toolbar();
  // Read before the list is cleared, so that the same item can be selected again after the
  // rebuild, for instance when addItemToToolbar() has added another one.
  const QString noted = m_items->currentItem() ? m_items->currentItem()->data(Qt::UserRole).toString() : QString();
  {
    const QSignalBlocker items(m_items);
    m_items->clear();
  }
  const bool shown = bar != nullptr;
  // "UID" is not among these keys: its text is updated below, but its enabled state is left alone.
  for (const char* key : {"Name", "Alias1", "Alias2", "Orient", "Visible", "Position"})
    editors.value(QString::fromLatin1(key))->getWidget()->setEnabled(shown);
  m_items->setEnabled(shown);
  m_available->setEnabled(shown);
  // With no toolbar the texts are emptied. "Orient", "Visible" and "Position" keep the values last
  // shown, behind the widgets disabled above.
  if (!bar)
  {
    m_add->setEnabled(false);
    m_remove->setEnabled(false);
    for (const char* key : {"UID", "Name", "Alias1", "Alias2"})
      showValue(QString::fromLatin1(key), QString());
    return;
  }
  const QStringList aliases = bar->aliases();
  showValue(QStringLiteral("UID"), itemUid(bar));
  showValue(QStringLiteral("Name"), elementText(bar->nameElement()));
  // QStringList::value() returns an empty string past the end, so a toolbar with one alias or none
  // needs no case of its own.
  showValue(QStringLiteral("Alias1"), aliases.value(0));
  showValue(QStringLiteral("Alias2"), aliases.value(1));
  // Showing the toolbar writes nothing, not even the canonical spelling of its attributes.
  showValue(QStringLiteral("Orient"), qMax(0, dockAreas().indexOf(bar->dockArea())));
  showValue(QStringLiteral("Visible"), bar->isVisible());
  showValue(QStringLiteral("Position"), QVariantList{bar->rows(), bar->position().x(), bar->position().y()});
  {
    const QSignalBlocker items(m_items);
    for (const kvnMenuItemPtr& child : bar->children())
      insertEntry(m_items, child.get(), entryLook(child.get(), separatorText));
    if (m_items->count() > 0)
    {
      if (noted.isEmpty())
        m_items->setCurrentRow(0);
      else
        selectRowByData(m_items, noted, Qt::UserRole);
    }
  }
  if (m_available->count() > 0)
  {
    // The candidate list goes back to the separator in row 0 whenever a toolbar is shown.
    const QSignalBlocker available(m_available);
    m_available->setCurrentRow(0);
  }
  // The row changes above were made with signals blocked, so the button states and the item name
  // are updated here by hand.
  updateAddButton(m_available->currentRow());
  m_items->updateMoveButtons(m_items->currentRow());
  onItemRowChanged(m_items->currentRow());
}

// Whether a candidate may be added depends on the shown toolbar as well as on the row, which is
// why showToolbar() calls this too.
void kvnCustomizeToolbarsTab::updateAddButton(int candidateRow)
{
  m_add->setEnabled(canAddCandidate(group, m_toolbar.get(), kvnAddTarget::AnyCollection, m_available, candidateRow));
}

// Row -1 means that no item is current: the remove button is disabled and the name editor keeps
// its last text. The same text stays when the group does not find the item's uid.
void kvnCustomizeToolbarsTab::onItemRowChanged(int row)
{
  m_remove->setEnabled(row >= 0 && m_toolbar);
  if (row < 0 || !group)
    return;
  if (const kvnMenuItemPtr child = group->findByUid(m_items->item(row)->data(Qt::UserRole).toString()))
    showValue(QStringLiteral("ItemName"), elementText(child->nameElement()));
}

// An empty text is ignored, so the toolbar keeps the name it had.
void kvnCustomizeToolbarsTab::onNameChanged()
{
  const QString value = editedText();
  kvnToolbar* bar = toolbar();
  if (value.isEmpty() || !bar)
    return;
  writeCollectionName(bar, value);
}

// Choosing "Left" gives index 2, and dockAreas().at(2) is Qt::LeftToolBarArea. A missing sender
// counts as index -1 and is dropped by the range test, which at() needs.
void kvnCustomizeToolbarsTab::onToolbarOrientationChanged()
{
  IEditableWidget* source = senderEditor();
  kvnToolbar* bar = toolbar();
  const int index = source ? source->getValue().toInt() : -1;
  if (bar && index >= 0 && index < dockAreas().size())
    bar->setDockArea(dockAreas().at(index));
}

void kvnCustomizeToolbarsTab::onToolbarVisibleChanged()
{
  IEditableWidget* source = senderEditor();
  // The toolbar is asked for only when there is a sender, so one null test covers both.
  if (kvnToolbar* bar = source ? toolbar() : nullptr)
    bar->setVisible(source->getValue().toBool());
}

void kvnCustomizeToolbarsTab::onToolbarPositionChanged()
{
  IEditableWidget* source = senderEditor();
  kvnToolbar* bar = source ? toolbar() : nullptr;
  const QVariantList values = source ? source->getValue().toList() : QVariantList();
  // The values are read by position, so a shorter list writes nothing. With 2, 30, 40 the toolbar
  // gets 2 rows and the position (30, 40).
  if (!bar || values.size() < 3)
    return;
  bar->setRows(values.at(0).toInt());
  bar->setPosition(QPoint(values.at(1).toInt(), values.at(2).toInt()));
}

void kvnCustomizeToolbarsTab::onItemNameChanged()
{
  renameCurrentItem(m_items);
}

void kvnCustomizeToolbarsTab::addToolbar()
{
  if (!group)
    return;
  const QString uid = newPrefixedUid(group, QStringLiteral("Tlb"));
  group->addToolbar(uid, {QString(), QStringLiteral("New Toolbar")}, {newItemUid().uid, QString()}, {},
                    currentMenuOrder(m_toolbars), kvnDialogRevision());
  // The callback captures the local uid by reference, so it must run before this function returns.
  presentNewItem(m_toolbars, uid, [&] { showToolbar(uid); }, m_name);
}

void kvnCustomizeToolbarsTab::removeToolbar()
{
  kvnToolbar* bar = toolbar();
  if (!group || !bar)
    return;
  if (QMessageBox::question(this, tr("Confirm Remove"), tr("Do you really want to remove this Toolbar?"),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // bar is a raw pointer into the object m_toolbar holds, so its uid has to be read before
  // m_toolbar is reset. refresh() then shows the first toolbar that is left.
  group->removeItem(itemUid(bar));
  m_toolbar.reset();
  refresh();
}

// Adds the current candidate in one of three forms: row 0 becomes a separator, a key that names a
// macro of the group becomes a button, and whatever remains becomes a special control.
void kvnCustomizeToolbarsTab::addItemToToolbar()
{
  QListWidgetItem* candidate = m_available->currentItem();
  kvnToolbar* bar = toolbar();
  if (!group || !bar || !candidate)
    return;
  const QString data = candidate->data(Qt::UserRole).toString();
  // For a text such as "A;B;C" the key is "A" and the control is "C". The test for a semicolon is
  // needed because section() with index -1 returns the whole text when there is none, and the key
  // would then double as the control.
  const QString key = data.section(QLatin1Char(';'), 0, 0);
  const QString control = data.contains(QLatin1Char(';')) ? data.section(QLatin1Char(';'), -1) : QString();
  const QString parent = itemUid(bar);
  const int order = currentMenuOrder(m_items);
  // Buttons and separators take this uid as it is. A special control gets one made of a prefix,
  // the key, and this uid without its first four characters.
  const QString uid = newItemUid().uid;
  if (m_available->row(candidate) == 0)
    group->addToolbarButton(parent, uid, QString(), {newItemUid().uid, QStringLiteral("Separator")}, true, order,
                            kvnDialogRevision());
  else if (const kvnMenuMacroPtr macro = group->findMacro(key))
    group->addToolbarButton(parent, uid, key, readLocalizedText(macro->nameElement()), false, order, kvnDialogRevision());
  else
    group->addToolbarControl(parent, QStringLiteral("XLS_") + key + uid.mid(4), control, order, kvnDialogRevision());
  showToolbar(parent);
}

void kvnCustomizeToolbarsTab::removeItemFromToolbar()
{
  QListWidgetItem* entry = m_items->currentItem();
  kvnToolbar* bar = toolbar();
  if (!group || !bar || !entry)
    return;
  const QString uid = entry->data(Qt::UserRole).toString();
  // An entry the group does not find is not removed from it, but the list is rebuilt in either
  // case.
  if (group->findByUid(uid))
    group->removeItem(uid);
  showToolbar(itemUid(bar));
}
