/*
 * Splits the macros of the edited group by whether they have a key sequence: those with one go
 * into a sorted list, the rest into a combo box. A selected row or the edit button leads to
 * showMacro(), which loads the macro into the inherited editor panel. The edit slots write to that
 * macro only after editedValue() has agreed. A changed or removed shortcut ends in refresh(),
 * since the macro may have to change sides between list and combo box.
 */
#include "kvnCustomizeShortcutsTab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace z3uUi;

static QString macroLabel(const kvnMenuMacro* macro)
{
  return elementText(macro->nameElement()) + QStringLiteral(" (") + macro->command(false) + QLatin1Char(')');
}

kvnCustomizeShortcutsTab::kvnCustomizeShortcutsTab(QWidget* parent)
  : kvnMacroEditorTab(parent), m_list(new QListWidget(this)), m_free(new QComboBox(this)),
    m_edit(new QPushButton(tr("Edit Shortcut"), this)), m_reset(new QPushButton(tr("Remove Shortcut"), this))
{
  setObjectName(QStringLiteral("shortcutsPage"));
  kvnNameWidgets({{m_list, "shortcuts"}, {m_free, "freeMacros"}, {m_edit, "editShortcut"},
                  {m_reset, "removeShortcut"}});
  m_list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->addLayout(kvnListColumn(nullptr, m_list, {m_free, m_edit, m_reset}));
  layout->addWidget(buildPanel());

  connect(m_list, &QListWidget::currentRowChanged, this, &kvnCustomizeShortcutsTab::onShortcutRowChanged);
  connect(m_edit, &QPushButton::clicked, this, &kvnCustomizeShortcutsTab::editShortcut);
  connect(m_reset, &QPushButton::clicked, this, &kvnCustomizeShortcutsTab::resetShortcut);
  connect(m_nameEdit, &QLabeledTextEdit::valueChanged, this, &kvnCustomizeShortcutsTab::onNameChanged);
  connect(m_shortcutEdit, &QLabeledKeySequenceEdit::valueChanged, this, &kvnCustomizeShortcutsTab::onShortcutChanged);
  connect(m_smallIcon, &QIconsSelectEditor::valueChanged, this, &kvnCustomizeShortcutsTab::onSmallIconChanged);
  refresh();
}

// The names are parsed as PortableText, so the list does not depend on the language or on native
// key names.
QList<QKeySequence> kvnCustomizeShortcutsTab::coreShortcuts()
{
  static const QList<QKeySequence> s_reserved = [] {
    QList<QKeySequence> out;
    for (const char* text : {"Ctrl+F1", "F1", "Shift+C", "Ctrl+9", "Ctrl+Q", "Ctrl+C", "Ctrl+V", "Ctrl+Z", "Ctrl+Y"})
      out << QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::PortableText);
    return out;
  }();
  return s_reserved;
}

void kvnCustomizeShortcutsTab::refresh()
{
  // Taken before the lists are emptied, so that the macro in the panel can be selected again
  // afterwards.
  const QString shown = m_macro ? m_macro->uid() : QString();
  int remembered = -1;
  {
    // Clearing and selecting would otherwise report row changes and load macros into the panel
    // halfway through the refill. The single call to onShortcutRowChanged() at the end replaces
    // those reports.
    const QSignalBlocker listBlocker(m_list);
    const QSignalBlocker comboBlocker(m_free);
    m_list->clear();
    m_free->clear();
    if (group)
      for (const kvnMenuMacroPtr& macro : group->macros())
      {
        const QString keys = macro->shortcut().toString(QKeySequence::PortableText);
        if (keys.isEmpty())
        {
          m_free->addItem(macro->icon(true), macroLabel(macro.get()), macro->uid());
          continue;
        }
        QListWidgetItem* entry = new QListWidgetItem(macro->icon(true), keys + QStringLiteral(" - ") + macroLabel(macro.get()));
        entry->setData(Qt::UserRole, macro->uid());
        entry->setToolTip(elementText(macro->helpElement()));
        m_list->addItem(entry);
        if (macro->uid() == shown)
          remembered = m_list->count() - 1;
      }
    // Sorting moves the combo box's current entry along with its row, so index 0 is chosen only
    // after it.
    m_free->model()->sort(0);
    if (m_free->count() > 0)
      m_free->setCurrentIndex(0);
    // The remembered number counts rows in the order they were added, so it has to be used before
    // sorting. With "F4", "F2" and "F3" added in that order and "F4" remembered as row 0, sorting
    // first would select "F2". A macro that has just lost its shortcut is not in the list, and row
    // 0 is taken instead.
    if (m_list->count() > 0)
      m_list->setCurrentRow(remembered >= 0 ? remembered : 0);
    // The current row follows its item through the sort, which is why currentRow() is read again
    // below.
    m_list->sortItems(Qt::AscendingOrder);
  }
  m_edit->setEnabled(group != nullptr);
  onShortcutRowChanged(m_list->currentRow());
}

void kvnCustomizeShortcutsTab::showMacro(const QString& uid)
{
  const bool found = fillEditors(uid, false);
  // The macro is looked at only when fillEditors() found one.
  m_reset->setEnabled(found && !m_macro->shortcut().isEmpty());
}

// Row -1, as in an empty list, becomes an empty UID.
void kvnCustomizeShortcutsTab::onShortcutRowChanged(int row)
{
  QListWidgetItem* entry = row >= 0 ? m_list->item(row) : nullptr;
  showMacro(entry ? entry->data(Qt::UserRole).toString() : QString());
}

void kvnCustomizeShortcutsTab::editShortcut()
{
  const QString uid = m_free->currentData().toString();
  if (group && !uid.isEmpty())
    showMacro(uid);
}

void kvnCustomizeShortcutsTab::resetShortcut()
{
  // The group and macro are checked after the answer, so what counts is their state once the
  // dialog has closed.
  if (QMessageBox::question(this, tr("Confirm Remove"), tr("Do you really want to reset the shortcut for this command macro?"),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
    return;
  if (!group || !m_macro || m_macro->shortcut().isEmpty())
    return;
  m_macro->setShortcut(QKeySequence());
  refresh();
}

void kvnCustomizeShortcutsTab::onNameChanged()
{
  QString value;
  if (editedValue(&value))
    setElementText(m_macro->nameElement(), value);
}

void kvnCustomizeShortcutsTab::onShortcutChanged()
{
  QString value;
  if (!editedValue(&value))
    return;
  const QString present = m_macro->shortcut().toString(QKeySequence::PortableText);
  // Without a difference there is no write and no refill of the lists.
  if (value == present)
    return;
  const QKeySequence sequence = typedSequence(value);
  // An empty sequence is accepted whatever the reserved list holds, so emptying the editor removes
  // the shortcut.
  if (!coreShortcuts().contains(sequence) || sequence.isEmpty())
  {
    m_macro->setShortcut(sequence);
    refresh();
    return;
  }
  QMessageBox::critical(this, tr("Unable to set"),
                        tr("This key sequence is in use by the core system and you cannot override it.") +
                          QStringLiteral("\n ") + value,
                        QMessageBox::Ok);
  // Puts the previous keys back through showValue(), which blocks the editor's signals, so this
  // slot is not run again by the correction.
  showValue(QStringLiteral("Shortcut"), present);
}

void kvnCustomizeShortcutsTab::onSmallIconChanged()
{
  QString value;
  if (!editedValue(&value))
    return;
  showValue(QStringLiteral("SmallIconPath"), value);
  m_macro->setSmallImage(value);
}
