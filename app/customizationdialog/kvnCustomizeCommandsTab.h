#ifndef KVN_CUSTOMIZE_COMMANDS_TAB_H
#define KVN_CUSTOMIZE_COMMANDS_TAB_H

// The macro pages of the customisation dialog: the editor panel of one
// command macro that both share, and "Command Macros", which lists, adds,
// removes and edits the group's macros.
#include "QLabeledWidgets.h"
#include "kvnCustomizeTabBase.h"

class QCheckBox;
class QCompleter;
class QPushButton;

// The panel of one macro's fields: UID (shown only), type, command (with
// completion of the console's command names), name, description, help
// address, shortcut and small icon, by picker or by path.
class kvnMacroEditorTab : public kvnCustomizeTabBase
{
  Q_OBJECT

public:
  explicit kvnMacroEditorTab(QWidget* parent = nullptr);

  kvnMenuMacroPtr currentMacro() const { return m_macro; }
  QCompleter* commandCompleter() const { return m_completer; }

public slots:
  void onUseDieselToggled(int state);

protected slots:
  void onTypeChanged();
  void onRawCommandChanged();
  void onHelpStringChanged();
  void onHtmlHelpChanged();
  void onSmallIconPathChanged();
  void onLargeIconChanged() {}
  void onLargeIconPathChanged() {}

protected:
  // The editor panel, the shared slots connected; the page connects the
  // name, shortcut and small icon editors to its own.
  QWidget* buildPanel();
  // The macro with that UID shown, its fields set without running a slot;
  // false when the group has none.
  bool fillEditors(const QString& uid, bool dieselAnywhere);
  // The value of the sending editor, when there is one and a current macro.
  bool editedValue(QString* value) const;
  // A key sequence typed into the editor; one that does not parse is empty.
  static QKeySequence typedSequence(const QString& text);

  kvnMenuMacroPtr m_macro;
  QCheckBox* m_diesel = nullptr;
  QCompleter* m_completer = nullptr;

  z3uUi::QLabeledTextEdit* m_nameEdit = nullptr;
  z3uUi::QLabeledKeySequenceEdit* m_shortcutEdit = nullptr;
  z3uUi::QIconsSelectEditor* m_smallIcon = nullptr;
};

class kvnCustomizeCommandsTab : public kvnMacroEditorTab
{
  Q_OBJECT

public:
  explicit kvnCustomizeCommandsTab(QWidget* parent = nullptr);

  void refresh() override;
  void showMacro(const QString& uid);
  QListWidget* macroList() const { return m_list; }

public slots:
  void onMacroRowChanged(int row);
  void addCommandMacro();
  void removeCommandMacro();

private slots:
  void onUIDChanged();
  void onNameChanged();
  void onShortcutChanged();
  void onSmallIconChanged();

private:
  QListWidget* m_list;
  QPushButton* m_add;
  QPushButton* m_removeMacro;
};

#endif
