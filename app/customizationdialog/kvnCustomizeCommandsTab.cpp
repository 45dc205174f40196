/*
 * Shows one macro of the group in a panel of named editors and writes each edit straight back into
 * it. buildPanel creates the editors and registers them in the editors map, fillEditors sets
 * m_macro and fills them, and the slots fetch the sending editor's value through editedValue,
 * which stops them when no macro is current. The commands page adds a sorted list whose current
 * row selects the macro by UID, and goes through showMacro so that the Remove button follows. The
 * panel has to be built before anything is connected to it or shown in it.
 */
#include "kvnCustomizeCommandsTab.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"

#include <QCheckBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace z3uUi;

// ---- The macro editor panel

kvnMacroEditorTab::kvnMacroEditorTab(QWidget* parent) : kvnCustomizeTabBase(parent) {}

// Meant for one call from a page's constructor: m_nameEdit, m_shortcutEdit and m_smallIcon are
// null until it has run, and fillEditors counts on the keys registered here.
QWidget* kvnMacroEditorTab::buildPanel()
{
  QWidget* panel = new QWidget(this);
  QVBoxLayout* column = new QVBoxLayout(panel);
  QLabeledTextEdit* uid = addUidEditor(tr("Command Id"), panel);
  QLabeledTextEdit* type = addTextEditor(QStringLiteral("Type"), tr("Type"), &kvnMacroEditorTab::onTypeChanged, panel);
  QLabeledTextEdit* command =
    addTextEditor(QStringLiteral("Command"), tr("Command"), &kvnMacroEditorTab::onRawCommandChanged, panel);
  m_nameEdit = new QLabeledTextEdit(QStringLiteral("Name"), tr("Name"), QString(), panel);
  editors.insert(QStringLiteral("Name"), m_nameEdit);
  QLabeledTextEdit* description =
    addTextEditor(QStringLiteral("Description"), tr("Description"), &kvnMacroEditorTab::onHelpStringChanged, panel);
  // The map key is "HelpUrl", the one fillEditors uses, while the editor's own name is
  // "HtmlHelpUrl".
  QLabeledTextEdit* help = addEditor(
    QStringLiteral("HelpUrl"), new QLabeledTextEdit(QStringLiteral("HtmlHelpUrl"), tr("Html Help Url"), QString(), panel),
    &kvnMacroEditorTab::onHtmlHelpChanged);
  m_shortcutEdit = new QLabeledKeySequenceEdit(QStringLiteral("Shortcut"), tr("Keyboard Shortcut"), QString(), panel);
  editors.insert(QStringLiteral("Shortcut"), m_shortcutEdit);

  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QStringList folders{QStringLiteral(":/data/images/CUI/"),
                            (app ? app->appConfigFolder() : QString()) + QStringLiteral("/icons/")};
  m_smallIcon = new QIconsSelectEditor(QStringLiteral("SmallIcon"), tr("Small Icon"), folders, QSize(24, 24), panel);
  editors.insert(QStringLiteral("SmallIcon"), m_smallIcon);
  QTextEdit* pathText = new QTextEdit(panel);
  QEditableWidgetWrapper* path = addEditor(QStringLiteral("SmallIconPath"),
                                           new QEditableWidgetWrapper(QStringLiteral("SmallIconPath"), pathText, panel),
                                           &kvnMacroEditorTab::onSmallIconPathChanged);
  m_diesel = new QCheckBox(tr("Use Diesel Expression"), panel);
  editors.insert(QStringLiteral("UseSmallIconPathDiesel"),
                 new QEditableWidgetWrapper(QStringLiteral("UseSmallIconPathDiesel"), m_diesel, panel));
  connect(m_diesel, &QCheckBox::stateChanged, this, &kvnMacroEditorTab::onUseDieselToggled);

  // Completion over the console's command names, built once.
  if (IkvnConsole* console = getConsole())
  {
    // The names are copied at this moment, so commands registered later are not offered. Without a
    // console m_completer stays null.
    m_completer = new QCompleter(console->commandTable().keys(), command);
    command->lineEdit()->setCompleter(m_completer);
  }

  for (QWidget* editor : std::initializer_list<QWidget*>{uid, type, command, m_nameEdit, description, help, m_shortcutEdit})
    column->addWidget(editor);
  column->addWidget(new QLabel(tr(" Small/Large Icons"), panel));
  QHBoxLayout* icons = new QHBoxLayout;
  QVBoxLayout* iconColumn = new QVBoxLayout;
  iconColumn->addWidget(m_diesel);
  iconColumn->addWidget(m_smallIcon);
  iconColumn->addWidget(pathText);
  // The wrapper is in no layout and only lends the text edit its editor interface, so it is not to
  // appear itself. The text edit stays hidden until onUseDieselToggled puts it in the picker's
  // place.
  path->hide();
  pathText->hide();
  iconColumn->addStretch(1);
  icons->addLayout(iconColumn);
  column->addLayout(icons);
  return panel;
}

bool kvnMacroEditorTab::fillEditors(const QString& uid, bool dieselAnywhere)
{
  m_macro = group && !uid.isEmpty() ? group->findMacro(uid) : kvnMenuMacroPtr();
  if (!m_macro)
  {
    for (const char* key : {"UID", "Type", "Name", "Command", "Description", "SmallIcon", "SmallIconPath", "HelpUrl",
                            "Shortcut"})
      showValue(QString::fromLatin1(key), QString());
    showValue(QStringLiteral("UseSmallIconPathDiesel"), false);
    // showValue runs no slot, so the swap between picker and path text has to be asked for
    // directly, here and for a found macro below.
    onUseDieselToggled(Qt::Unchecked);
    return false;
  }
  const QString image = m_macro->smallImagePath();
  // The file name starts after the last separator of either kind: in "a/b\c.png" they stand at 1
  // and 3, which gives "c.png". Without a separator both searches return -1 and the whole string
  // is kept.
  const QString fileName = image.mid(qMax(image.lastIndexOf(QLatin1Char('/')), image.lastIndexOf(QLatin1Char('\\'))) + 1);
  // A file name such as "run$(x).png" counts as an expression only with dieselAnywhere, while one
  // that begins with "$(" counts in both cases.
  const bool diesel = dieselAnywhere ? fileName.contains(QLatin1String("$(")) : fileName.startsWith(QLatin1String("$("));
  showValue(QStringLiteral("UID"), m_macro->uid());
  showValue(QStringLiteral("Type"), m_macro->type());
  showValue(QStringLiteral("Command"), m_macro->command(false));
  showValue(QStringLiteral("Name"), elementText(m_macro->nameElement()));
  showValue(QStringLiteral("Description"), elementText(m_macro->helpElement()));
  showValue(QStringLiteral("SmallIcon"), image);
  showValue(QStringLiteral("SmallIconPath"), image);
  showValue(QStringLiteral("UseSmallIconPathDiesel"), diesel);
  onUseDieselToggled(diesel ? Qt::Checked : Qt::Unchecked);
  showValue(QStringLiteral("HelpUrl"), m_macro->helpUrl());
  // Portable text does not depend on the interface language and is the format typedSequence
  // parses.
  showValue(QStringLiteral("Shortcut"), m_macro->shortcut().toString(QKeySequence::PortableText));
  return true;
}

// Of use only inside a slot that an editor's signal has started. On false the caller's string is
// untouched and m_macro may be null, so callers test the result before using either.
bool kvnMacroEditorTab::editedValue(QString* value) const
{
  IEditableWidget* source = senderEditor();
  if (!source || !m_macro)
    return false;
  *value = source->getValue().toString();
  return true;
}

// QKeySequence marks a key it cannot read as Key_unknown, combined with any modifiers, so these
// are masked off before the comparison. One bad key empties the whole sequence: "Ctrl+K, Foo"
// gives nothing, not "Ctrl+K". Empty text has no keys and gives an empty sequence too.
QKeySequence kvnMacroEditorTab::typedSequence(const QString& text)
{
  const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
  for (int i = 0; i < sequence.count(); ++i)
    if ((sequence[i] & ~int(Qt::KeyboardModifierMask)) == Qt::Key_unknown)
      return QKeySequence();
  return sequence;
}

// Exactly one of picker and path text is meant to be visible. The box only chooses the way of
// editing; the macro's image path is not changed by it.
void kvnMacroEditorTab::onUseDieselToggled(int state)
{
  const bool on = state == Qt::Checked;
  if (IEditableWidget* path = editors.value(QStringLiteral("SmallIconPath")))
    path->getWidget()->setVisible(on);
  if (IEditableWidget* picker = editors.value(QStringLiteral("SmallIcon")))
    picker->getWidget()->setVisible(!on);
}

void kvnMacroEditorTab::onTypeChanged()
{
  QString value;
  if (editedValue(&value))
    m_macro->setType(value);
}

void kvnMacroEditorTab::onRawCommandChanged()
{
  QString value;
  if (editedValue(&value))
    m_macro->setCommand(value);
}

void kvnMacroEditorTab::onHelpStringChanged()
{
  QString value;
  if (editedValue(&value))
    setElementText(m_macro->helpElement(), value);
}

void kvnMacroEditorTab::onHtmlHelpChanged()
{
  QString value;
  if (editedValue(&value))
    m_macro->setHelpUrl(value);
}

void kvnMacroEditorTab::onSmallIconPathChanged()
{
  QString value;
  // editedValue is tested first, as only its true result guarantees that m_macro is set. An
  // unchanged path leaves the document alone.
  if (!editedValue(&value) || value == m_macro->smallImagePath())
    return;
  // The picker is kept equal to the path text, so the same image shows when the box swaps the two.
  showValue(QStringLiteral("SmallIcon"), value);
  m_macro->setSmallImage(value);
}

// ---- "Command Macros"

kvnCustomizeCommandsTab::kvnCustomizeCommandsTab(QWidget* parent)
  : kvnMacroEditorTab(parent), m_list(new QListWidget(this)), m_add(new QPushButton(tr("Add Command Macro"), this)),
    m_removeMacro(new QPushButton(tr("Remove Macro"), this))
{
  setObjectName(QStringLiteral("commandsPage"));
  kvnNameWidgets({{m_list, "macros"}, {m_add, "addMacro"}, {m_removeMacro, "removeMacro"}});
  m_list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->addLayout(kvnListColumn(nullptr, m_list, {m_add, m_removeMacro}));
  // The panel comes before the connections below, which use the editors it creates.
  layout->addWidget(buildPanel());

  connect(m_list, &QListWidget::currentRowChanged, this, &kvnCustomizeCommandsTab::onMacroRowChanged);
  connect(m_add, &QPushButton::clicked, this, &kvnCustomizeCommandsTab::addCommandMacro);
  connect(m_removeMacro, &QPushButton::clicked, this, &kvnCustomizeCommandsTab::removeCommandMacro);
  connect(static_cast<QLabeledTextEdit*>(editors.value(QStringLiteral("UID"))), &QLabeledTextEdit::valueChanged, this,
          &kvnCustomizeCommandsTab::onUIDChanged);
  connect(m_nameEdit, &QLabeledTextEdit::valueChanged, this, &kvnCustomizeCommandsTab::onNameChanged);
  connect(m_shortcutEdit, &QLabeledKeySequenceEdit::valueChanged, this, &kvnCustomizeCommandsTab::onShortcutChanged);
  connect(m_smallIcon, &QIconsSelectEditor::valueChanged, this, &kvnCustomizeCommandsTab::onSmallIconChanged);
  refresh();
}

void kvnCustomizeCommandsTab::refresh()
{
  // Kept by UID, not by row: sorting moves rows, and m_macro may still belong to the group shown
  // before. If the new list lacks the UID, the first row is taken.
  const QString shown = m_macro ? m_macro->uid() : QString();
  {
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    if (group)
      for (const kvnMenuMacroPtr& macro : group->macros())
        addMacroEntry(macro.get(), m_list);
    m_list->sortItems(Qt::AscendingOrder);
  }
  m_add->setEnabled(group != nullptr);
  selectRowByData(m_list, shown, Qt::UserRole);
  if (m_list->count() > 0 && m_list->currentRow() < 0)
    m_list->setCurrentRow(0);
  // The list's signals were off while it filled: show what it selects now.
  onMacroRowChanged(m_list->currentRow());
}

void kvnCustomizeCommandsTab::showMacro(const QString& uid)
{
  const bool found = fillEditors(uid, true);
  // When found is true both group and m_macro are set, so the second test can use them.
  m_removeMacro->setEnabled(found && !group->isMacroReferenced(m_macro.get()));
}

void kvnCustomizeCommandsTab::onMacroRowChanged(int row)
{
  QListWidgetItem* entry = row >= 0 ? m_list->item(row) : nullptr;
  showMacro(entry ? entry->data(Qt::UserRole).toString() : QString());
}

void kvnCustomizeCommandsTab::addCommandMacro()
{
  if (!group)
    return;
  const QString uid = newMacroUid(group);
  group->addMacro(uid, QString(), QStringLiteral("Any"), QString(), QString(), {QString(), tr("New Macro")},
                  {QString(), QString()}, kvnDialogRevision(), kvnDialogRevision());
  presentNewItem(m_list, uid, [&] { showMacro(uid); }, m_nameEdit);
}

void kvnCustomizeCommandsTab::removeCommandMacro()
{
  if (!group || !m_macro)
    return;
  // Asked again although the button follows the same test: another page may have put the macro
  // into a menu since the button was last updated.
  if (group->isMacroReferenced(m_macro.get()))
  {
    QMessageBox::critical(this, tr("Unable to remove macro"), tr("The Macro is referenced by a menu!"), QMessageBox::Ok);
    return;
  }
  if (QMessageBox::question(this, tr("Confirm Remove"), tr("Do you really want to remove this Command Macro?"),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
    return;
  group->removeMacro(m_macro->uid());
  // Cleared before refresh, which would otherwise look for the removed macro's UID. With none
  // noted, the first row is shown.
  m_macro.reset();
  refresh();
}

void kvnCustomizeCommandsTab::onUIDChanged()
{
  QString value;
  if (editedValue(&value))
    m_macro->setUid(value);
}

void kvnCustomizeCommandsTab::onNameChanged()
{
  QString value;
  if (!editedValue(&value) || !group)
    return;
  // The old name has to be read before it is overwritten, since the loop below compares with it.
  // If "Line" becomes "Polyline", an item still called "Line" follows, while one the user named
  // "My line" keeps its name.
  const QString previous = elementText(m_macro->nameElement());
  setElementText(m_macro->nameElement(), value);
  if (QListWidgetItem* entry = m_list->currentItem())
    entry->setText(value);
  // Items that carry the macro's name follow it.
  for (const kvnMenuItemPtr& item : group->items())
    if (!item->nameElement().isNull() && item->displayName(true) == previous)
      setElementText(item->nameElement(), value);
}

void kvnCustomizeCommandsTab::onShortcutChanged()
{
  QString value;
  // Text that is empty or cannot be parsed gives an empty sequence, so the macro's shortcut is
  // cleared.
  if (editedValue(&value))
    m_macro->setShortcut(typedSequence(value));
}

void kvnCustomizeCommandsTab::onSmallIconChanged()
{
  QString value;
  if (!editedValue(&value) || value == m_macro->smallImagePath())
    return;
  showValue(QStringLiteral("SmallIconPath"), value);
  // Set before the list entry asks the macro for its icon, so that the entry shows the new image.
  m_macro->setSmallImage(value);
  if (QListWidgetItem* entry = m_list->currentItem())
    entry->setIcon(m_macro->icon(false));
}
