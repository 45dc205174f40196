#ifndef KVN_CUSTOMIZATION_H
#define KVN_CUSTOMIZATION_H

// The customisation manager ("kvn.CustomManager"): the loaded groups in load
// order, the user interface built from them, the drawing and project
// histories, the special-control factories and the customisation dialog.
// The application creates it on first use and keeps it to the end
// (kvnApplication::customization); everything runs on the GUI thread.
#include "IkvnCustomization.h"
#include "kvnCustomGroups.h"

#include <QDialog>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <QStringList>


class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;
class kvnCustomizationHost;
namespace Qtitan
{
class RibbonBackstageView;
class RibbonBar;
class RibbonGroup;
class RibbonPage;
} // namespace Qtitan

class kvnCustomization : public QObject, public IkvnCustomization
{
  Q_OBJECT
  Q_INTERFACES(IkvnCustomization)

public:
  kvnCustomization();
  ~kvnCustomization() override;

  // The registration text: the service and its seven topics.
  static QString registrationId();

  // ---- The groups (the store's operations)
  QString loadFile(const QString& path) { return m_store.loadFile(path); }
  bool copyGroup(const QString& sourceName, const QString& newName) { return m_store.copyGroup(sourceName, newName); }
  bool duplicateGroup(const QString& name, const QString& newName) { return copyGroup(name, newName); }
  kvnCustomGroup* group(const QString& name) const { return m_store.group(name); }
  QString groupNameOfFile(const QString& path) const { return m_store.groupNameOfFile(path); }
  QStringList groupNames() const { return m_store.groupNames(); }
  QStringList enabledGroupNames() const { return m_store.enabledGroupNames(); }
  // Only disabled groups are removed (and their file when deleteFile).
  bool removeGroup(const QString& name, bool deleteFile) { return m_store.removeGroup(name, deleteFile); }
  // Disables an enabled group; it stays loaded, the next build leaves it out.
  bool unloadGroup(const QString& name) { return m_store.unloadGroup(name); }
  kvnCustomGroups& store() { return m_store; }

  // The older names of the same operations.
  QString loadGroupFile(const QString& path) { return loadFile(path); }
  QStringList loadedGroupNames() const { return enabledGroupNames(); }
  bool reloadGroup(const QString& name);

  // ---- IkvnCustomization
  void registerControlFactory(kvnICustomItemControlFactory* factory) override;
  void unregisterControlFactory(kvnICustomItemControlFactory* factory) override;
  QList<kvnICustomItemControlFactory::Control>& specialControls() override;

  // ---- Histories: paths with "/" separators, newest first.
  QStringList drawingHistory() const { return m_drawingHistory; }
  QStringList projectHistory() const { return m_projectHistory; }
  int drawingHistoryLimit() const { return m_drawingHistoryLimit; }
  int projectHistoryLimit() const { return m_projectHistoryLimit; }

  // ---- The user interface
  // Rebuilds the ribbon, backstage entries, quick access bar, toolbars,
  // context menu and shortcuts from the enabled groups; unless skipSave the
  // state is saved first (without the histories).
  virtual void buildUi(bool skipSave);
  // The application menus of the enabled groups into a backstage made after
  // the build (see kvnCustomizationHost::makesBackstageWhenShown).
  void buildBackstage(Qtitan::RibbonBackstageView* view);
  // Only in a run started with a project: histories (unless skipped),
  // toolbar states, the window state and every group's file.
  void saveState(bool skipHistory);
  // Every group's document written to its file, in any run; a group whose
  // last load failed is skipped, a file that cannot be written is warned of.
  void writeGroupFiles();
  // What the dialog's "Ok" keeps: the groups' files in every run, the state
  // as saveState keeps it.
  void saveDialogEdits();

  // The builders of one widget each; they add to the target without emptying it.
  void fillBackstage(Qtitan::RibbonBackstageView* view, kvnMenuItemsCollection* source, kvnCustomGroup* group);
  void fillMenu(QMenu* menu, kvnPopMenu* source, kvnCustomGroup* group);
  void fillContextMenu(QMenu* menu, kvnMenuItemsCollection* source, kvnCustomGroup* group);
  void fillToolbar(QToolBar* bar, kvnMenuItemsCollection* source, kvnCustomGroup* group);
  void fillRibbonPage(Qtitan::RibbonPage* page, kvnRibbonPage* source, kvnCustomGroup* group);
  void fillRibbonGroup(Qtitan::RibbonGroup* panel, kvnRibbonGroup* source, kvnCustomGroup* group);

  // Widgets and actions whose text depends on expressions, with their raw names.
  struct Tracked
  {
    QPointer<QObject> object;
    QString rawName;
  };
  const QMap<QObject*, Tracked>& trackedWidgets() const { return m_tracked; }
  QString trackedName(QObject* object) const;
  void track(QObject* object, const QString& rawName);
  const QMap<QString, OdSharedPtr<QShortcut>>& shortcuts() const { return m_shortcuts; }
  QDialog* configDialog() const { return m_dialog.data(); }
  // Makes the customisation dialog for showConfigDialog; the program sets it.
  typedef QDialog* (*DialogFactory)(QWidget* parent);
  static void setDialogFactory(DialogFactory factory) { dialogFactory() = factory; }
  static DialogFactory& dialogFactory();

signals:
  void configDialogAccepted();
  void configDialogCanceled();

public slots:
  void refresh(const QString& qsKey, const QString& qsArg);
  int showConfigDialog(QWidget* parent);

private slots:
  void onSplitButtonMenuTriggered(QAction* action);
  void onSplitButtonClicked();

private:
  void readHistory(const char* prefix, int defaultLimit, int& limit, QStringList& list);
  void writeHistory(const char* prefix, int limit, const QStringList& list);
  static void pushHistory(QStringList& list, const QString& path, int limit);
  void refreshTrackedWidgets();
  void applyToolbarIconSizes();
  void setToolbarIconSize(QToolBar* bar, bool large);
  // The sub-menu of a "PopMenuRef" entry, or null when it is skipped.
  QMenu* subMenuOf(kvnMenuItemBase* entry, kvnCustomGroup* group, QWidget* target, bool backstage,
                   kvnPopMenu** referenced);
  // fillMenu with the UIDs of the menus on the current build path.
  void fillMenuOnPath(QMenu* menu, kvnPopMenu* source, kvnCustomGroup* group);
  void fillEntries(QWidget* target, kvnMenuItemsCollection* source, kvnCustomGroup* group, int kind);
  // The pop menu of a menu-type macro, when the group has one.
  static kvnPopMenu* popMenuOfMacro(kvnMenuItemBase* entry, kvnCustomGroup* group);
  void buildShortcuts(kvnCustomGroup* group, QMainWindow* window, QMap<QKeySequence, QString>& taken);
  // The steps of buildUi for one group.
  void buildGroupMenus(kvnCustomGroup* group, QMainWindow* window, Qtitan::RibbonBar* bar,
                       Qtitan::RibbonBackstageView* backstage, QAction* systemAction, bool backstageLater);
  void buildGroupToolbars(kvnCustomGroup* group, QMainWindow* window, kvnCustomizationHost* host, bool large,
                          bool converter);
  void buildGroupRibbonPages(kvnCustomGroup* group, QMainWindow* window, Qtitan::RibbonBar* bar,
                             kvnCustomizationHost* host, bool converter);

  kvnCustomGroups m_store;
  QMap<QObject*, Tracked> m_tracked;
  QMap<QString, OdSharedPtr<QShortcut>> m_shortcuts;
  QPointer<QDialog> m_dialog;
  int m_drawingHistoryLimit = 10;
  int m_projectHistoryLimit = 100;
  QStringList m_drawingHistory;
  QStringList m_projectHistory;
  // The UIDs of the menus being filled, outermost first: a reference back
  // into them closes a cycle.
  QStringList m_menuPath;
  // Owns the sub-menu actions the builds put into the backstage.
  QObject m_backstageExtras;
};

// The pop-up menu of ribbon buttons marked "BigIcons".
#include "QtnRibbonSystemMenu.h"
class BigIconsOfficePopupMenu : public Qtitan::RibbonSystemMenu
{
  Q_OBJECT

public:
  using Qtitan::RibbonSystemMenu::RibbonSystemMenu;
};

// The first panel of the page with that title, else a new one with 15-pixel margins.
Qtitan::RibbonGroup* findOrAddRibbonGroup(Qtitan::RibbonPage* page, const QString& title);

#endif
