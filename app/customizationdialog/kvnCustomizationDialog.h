#ifndef KVN_CUSTOMIZATION_DIALOG_H
#define KVN_CUSTOMIZATION_DIALOG_H

// "Customize Workspace": the loaded customisation files at the left, each
// with the check box of its enabled state, and the pages that edit the file
// chosen there. The pages write every edit at once into the group's document;
// "Ok" leaves it to the main window to write and rebuild, "Cancel", Escape and
// closing the window read every file again.
#include "kvnCustomizeTabBase.h"

#include <QDialog>
#include <QIcon>
#include <QStyledItemDelegate>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class kvnCustomization;
class kvnCustomizeToolbarsTab;

// Paints a row's icon at its right end.
class kvnListWidgetRightIconsItemDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class kvnCustomizationDialog : public QDialog
{
  Q_OBJECT

public:
  explicit kvnCustomizationDialog(QWidget* parent = nullptr);
  ~kvnCustomizationDialog() override;

  // The factory the manager's showConfigDialog calls.
  static QDialog* create(QWidget* parent) { return new kvnCustomizationDialog(parent); }
  static const QIcon& defaultFileIcon();
  static const QIcon& editingFileIcon();

  kvnCustomGroup* editedGroup() const { return m_group.get(); }
  QListWidget* filesList() const { return m_files; }
  QTabWidget* tabs() const { return m_tabs; }
  QList<kvnCustomizeTabBase*> pages() const;

public slots:
  void updateFilesList();
  // An unknown name, an empty one or a group whose last load failed leaves no group edited.
  void editGroup(const QString& name);
  // Every loaded group read again from its file, the user interface rebuilt
  // from them, the dialog rejected.
  void discardChanges();
  // Escape and the window's close button discard as "Cancel" does.
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;

private slots:
  void onFileClicked(const QModelIndex& index);
  void enableFile(QListWidgetItem* item);
  void renameFile(QListWidgetItem* item);
  void duplicateFile();
  void removeFile();
  void onTabChanged(int index);

private:
  kvnCustomization* manager() const;
  // The row's box shows its own file's state; the last enabled file keeps it.
  void applyCheckState(QListWidgetItem* item);
  void updateButtons();
  void setEditingLabel(const QString& displayName);
  QString freeCopyName(const QString& name) const;

  QTabWidget* m_tabs;
  QListWidget* m_files;
  QPushButton* m_duplicate;
  QPushButton* m_remove;
  OdSharedPtr<kvnCustomGroup> m_group;
  QLabel* m_editing;
  kvnCustomizeToolbarsTab* m_quickAccess = nullptr;
};

#endif
