#ifndef KVN_CUSTOM_GROUP_H
#define KVN_CUSTOM_GROUP_H

// One customisation file in memory: its document (the single source of
// truth), handles to its fixed elements, and the macro and item tables keyed
// by "UID". Edits go straight into the document; saving writes it whole.
#include "kvnCustomItems.h"

#include <QDateTime>
#include <QDomDocument>
#include <QHash>
#include <QObject>

class kvnCustomGroups;

class kvnCustomGroup : public QObject
{
  Q_OBJECT

public:
  kvnCustomGroup(const QString& path, bool load, QObject* parent = nullptr);
  ~kvnCustomGroup() override;

  QDomDocument& document() { return m_document; }
  const QDomDocument& document() const { return m_document; }
  // The canonical path with native separators; empty when the file did not exist.
  const QString& filePath() const { return m_path; }
  qint64 fileSize() const { return m_fileSize; }
  QDateTime lastModified() const { return m_lastModified; }
  // The last load did not take the file (unreadable, too large or deep, not
  // XML); such a group is never written over its file.
  bool lastLoadFailed() const { return m_lastLoadFailed; }
  // The store that made the group, null for a group made on its own.
  kvnCustomGroups* store() const { return m_store; }
  void setStore(kvnCustomGroups* store) { m_store = store; }

  // Finds the fixed elements, creating the user macro group and the menu
  // roots that are missing; stops at the first missing mandatory element.
  void ensureStructure();
  // A new empty customisation document in place of the current one.
  void createEmptyDocument();
  // (Re)reads the group's file: macros, items, quick access toolbar, ribbon.
  void load();
  // Writes the document to path (a new file replacing the old when complete),
  // in the encoding its declaration names, UTF-8 without one.
  bool writeDocument(const QString& path) const;

  QDomElement fileVersionElement() const { return m_fileVersion; }
  QDomElement headerElement() const { return m_header; }
  QDomElement groupElement() const { return m_groupElement; }
  QDomElement macroGroupElement() const { return m_macroGroup; }
  QDomElement menuRootElement() const { return m_menuRoot; }
  QDomElement popMenuRoot() const { return m_popMenuRoot; }
  QDomElement toolbarRoot() const { return m_toolbarRoot; }
  QDomElement ribbonRoot() const { return m_ribbonRoot; }
  QDomElement mouseButtonRoot() const { return m_mouseButtonRoot; }
  QDomElement acceleratorRoot() const { return m_acceleratorRoot; }
  QDomElement quickAccessToolbarRoot() const { return m_quickAccessToolbarRoot; }
  // The "Name" of the group element; empty without one.
  QString name() const { return m_groupElement.attribute(QStringLiteral("Name")); }

  OdSharedPtr<kvnToolbar> quickAccessToolbar() const { return m_quickAccessToolbar; }

  kvnMenuItemList items() const;
  QList<kvnMenuMacroPtr> macros() const;
  kvnMenuItemPtr item(const QString& uid) const { return m_items.value(uid); }
  kvnMenuMacroPtr macro(const QString& uid) const { return m_macros.value(uid); }
  int itemCount() const { return m_items.size(); }
  int macroCount() const { return m_macros.size(); }
  bool usesMacro(const kvnMenuMacro* macro) const;
  bool isMenuReferenced(const kvnMenuItemBase* item) const;
  // Whether A is B or contains it, following sub-menu references; every UID
  // is visited once, so cycles end.
  bool isSameOrContains(const QString& uidA, const QString& uidB) const;

  kvnMenuItemList mouseButtonMenus(bool sorted) const;
  kvnMenuItemList popMenus(bool sorted) const;
  kvnMenuItemList ribbonPages(bool sorted) const;
  kvnMenuItemList toolbars(bool sorted) const;

  bool isEnabled() const;
  void setEnabled(bool enabled);
  void refreshDynamicMacros();

  void createMacro(const QString& uid, const QString& command, const QString& type, const QString& largeImage,
                   const QString& smallImage, const kvnLocalizedText& name, const kvnLocalizedText& helpString,
                   const kvnRevision& revision, const kvnRevision& modifiedRevision);
  void addMacro(const QString& uid, kvnMenuMacroPtr macro);

  void addPopMenu(const QString& uid, const kvnLocalizedText& name, const QStringList& aliases, bool hasDiesel,
                  int menuOrder, const kvnRevision& revision);
  void addMouseButtonMenu(const QString& uid, const kvnLocalizedText& name, const QStringList& aliases,
                          bool hasDiesel, int menuOrder, const kvnRevision& revision);
  void addMenuEntry(const QString& parentUid, const QString& uid, const QString& macroId,
                    const kvnLocalizedText& name, bool hasDiesel, bool isSeparator, int menuOrder,
                    const kvnRevision& revision);
  void addSubMenuReference(const QString& parentUid, const QString& uid, const QString& referencedMenuUid,
                           int menuOrder, const kvnRevision& revision);
  void addToolbar(const QString& uid, const kvnLocalizedText& name, const kvnLocalizedText& description,
                  const QStringList& aliases, int menuOrder, const kvnRevision& revision);
  void addToolbarButton(const QString& parentUid, const QString& uid, const QString& macroId,
                        const kvnLocalizedText& name, bool isSeparator, int menuOrder, const kvnRevision& revision);
  void addToolbarControl(const QString& parentUid, const QString& uid, const QString& control, int menuOrder,
                         const kvnRevision& revision);
  void addRibbonPanel(const QString& uid, const kvnLocalizedText& name, const kvnLocalizedText& description,
                      const QStringList& aliases, int menuOrder, const kvnRevision& revision);
  void addRibbonTab(const QString& uid, const kvnLocalizedText& name, const kvnLocalizedText& description,
                    const QStringList& aliases, const QStringList& panelUids, int menuOrder,
                    const kvnRevision& revision);
  void addRibbonButton(const QString& parentUid, const QString& uid, const QString& macroId,
                       const kvnLocalizedText& name, int menuOrder, const kvnRevision& revision);
  void addRibbonControl(const QString& parentUid, const QString& uid, const QString& control, int menuOrder,
                        const kvnRevision& revision);

  void removeItem(const QString& uid);
  void removeMacro(const QString& uid);

  // The dialog pages' spellings of the operations above.
  kvnMenuItemPtr findByUid(const QString& uid) const { return item(uid); }
  kvnMenuMacroPtr findMacro(const QString& uid) const { return macro(uid); }
  void addMacro(const QString& uid, const QString& command, const QString& type, const QString& largeImage,
                const QString& smallImage, const kvnLocalizedText& name, const kvnLocalizedText& helpString,
                const kvnRevision& revision, const kvnRevision& modifiedRevision)
  {
    createMacro(uid, command, type, largeImage, smallImage, name, helpString, revision, modifiedRevision);
  }
  void addMenuItem(const QString& parentUid, const QString& uid, const QString& macroId, const kvnLocalizedText& name,
                   bool hasDiesel, bool isSeparator, int menuOrder, const kvnRevision& revision)
  {
    addMenuEntry(parentUid, uid, macroId, name, hasDiesel, isSeparator, menuOrder, revision);
  }
  void addSubmenuRef(const QString& parentUid, const QString& uid, const QString& submenuUid, int menuOrder,
                     const kvnRevision& revision)
  {
    addSubMenuReference(parentUid, uid, submenuUid, menuOrder, revision);
  }
  void addRibbonPage(const QString& uid, const kvnLocalizedText& name, const kvnLocalizedText& description,
                     const QStringList& aliases, const QStringList& groupUids, int menuOrder,
                     const kvnRevision& revision)
  {
    addRibbonTab(uid, name, description, aliases, groupUids, menuOrder, revision);
  }
  void addRibbonGroup(const QString& uid, const kvnLocalizedText& name, const kvnLocalizedText& description,
                      const QStringList& aliases, int menuOrder, const kvnRevision& revision)
  {
    addRibbonPanel(uid, name, description, aliases, menuOrder, revision);
  }
  bool isMacroReferenced(const kvnMenuMacro* macro) const { return usesMacro(macro); }
  bool isReferencedAsSubmenu(const kvnMenuItemBase* menu) const { return isMenuReferenced(menu); }
  bool containsItemUid(const QString& uidA, const QString& uidB) const { return isSameOrContains(uidA, uidB); }
  // Whether adding the candidate to the container closes a cycle of sub-menus;
  // false when either is not in the table.
  bool isCircularSubmenu(const QString& candidateUid, const QString& containerUid) const
  {
    if (candidateUid == containerUid)
      return true;
    return item(candidateUid) && item(containerUid) && isSameOrContains(candidateUid, containerUid);
  }

  // Used by the collections' child loads: enters a child unless its UID is taken.
  void registerChild(const QString& uid, const kvnMenuItemPtr& item);

private:
  void clearHandles();
  void storeItem(const QString& uid, const kvnMenuItemPtr& item, int menuOrder);
  void reloadParent(const QString& parentUid, bool quickAccess);
  void takeQuickAccessToolbar(bool hadRoot);
  void buildRibbonFromMenus();
  template <class T> kvnMenuItemList listOf(bool sorted) const;

  QDomDocument m_document;
  QDomElement m_fileVersion;
  QDomElement m_header;
  QDomElement m_commonConfiguration;
  QDomElement m_workspaceRoot;
  QDomElement m_groupElement;
  QDomElement m_macroGroup;
  QDomElement m_menuRoot;
  QDomElement m_popMenuRoot;
  QDomElement m_toolbarRoot;
  QDomElement m_ribbonRoot;
  QDomElement m_mouseButtonRoot;
  QDomElement m_acceleratorRoot;
  QDomElement m_quickAccessToolbarRoot;
  QHash<QString, kvnMenuMacroPtr> m_macros;
  QHash<QString, kvnMenuItemPtr> m_items;
  QString m_path;
  qint64 m_fileSize = 0;
  QDateTime m_lastModified;
  OdSharedPtr<kvnToolbar> m_quickAccessToolbar;
  int m_fileVersionNumbers[4] = {0, 5, 1, 1};
  kvnRevision m_commonRevision{17, 2, 1};
  bool m_lastLoadFailed = false;
  kvnCustomGroups* m_store = nullptr;
};

#endif
