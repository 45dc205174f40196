#ifndef KVN_CUSTOMIZE_SHORTCUTS_TAB_H
#define KVN_CUSTOMIZE_SHORTCUTS_TAB_H

// "Command Shortcuts": the group's macros with a keyboard shortcut, the ones
// without in a combo box, and the macro editor panel; the key sequences the
// core system keeps for itself are refused.
#include "kvnCustomizeCommandsTab.h"

class QComboBox;

class kvnCustomizeShortcutsTab : public kvnMacroEditorTab
{
  Q_OBJECT

public:
  explicit kvnCustomizeShortcutsTab(QWidget* parent = nullptr);

  void refresh() override;
  void showMacro(const QString& uid);
  // The reserved sequences, a copy of the list built once.
  static QList<QKeySequence> coreShortcuts();

  QListWidget* shortcutList() const { return m_list; }
  QComboBox* freeMacros() const { return m_free; }

public slots:
  void onShortcutRowChanged(int row);
  void editShortcut();
  void resetShortcut();

private slots:
  void onNameChanged();
  void onShortcutChanged();
  void onSmallIconChanged();

private:
  QListWidget* m_list;
  QComboBox* m_free;
  QPushButton* m_edit;
  QPushButton* m_reset;
};

#endif
