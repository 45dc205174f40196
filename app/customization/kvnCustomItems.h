#ifndef KVN_CUSTOM_ITEMS_H
#define KVN_CUSTOM_ITEMS_H

// The items of a customisation group: command macros, menus, toolbars,
// ribbon tabs and panels with their entries. Each keeps handles to its
// elements in the group's document: every read goes to the document and
// every change writes it. Items and macros are shared (OdSharedPtr, GUI
// thread only) and have no QObject parent; an action an item makes for
// itself is its QObject child, a macro's action the macro's.
#include "OdSharedPtr.h"
#include "kvnCuiElements.h"

#include <QAction>
#include <QDomDocument>
#include <QDomElement>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

class QMenu;
class kvnCustomGroup;
class kvnMenuItemBase;
class kvnMenuMacro;

typedef OdSharedPtr<kvnMenuMacro> kvnMenuMacroPtr;
typedef OdSharedPtr<kvnMenuItemBase> kvnMenuItemPtr;
typedef QList<kvnMenuItemPtr> kvnMenuItemList;
// Attributes of a new element, written in this order after its "UID".
typedef QList<QPair<const char*, QString>> kvnCuiAttributes;

// The console's evaluation of "$(...)" expressions; the text itself without a console.
QString kvnCuiEvaluate(const QString& text);

// A command macro bound to its "MenuMacro" element.
class kvnMenuMacro : public QObject
{
  Q_OBJECT

public:
  // Bound to an element of a group's document (the group is not kept).
  kvnMenuMacro(kvnCustomGroup* group, const QDomElement& menuMacroElement);
  // Written from values into the group's user macro group, or into a
  // document of its own without a group.
  kvnMenuMacro(kvnCustomGroup* group, const QString& uid, const QString& command, const QString& type,
               const QString& largeImage, const QString& smallImage, const kvnLocalizedText& name,
               const kvnLocalizedText& helpString, const kvnRevision& revision, const kvnRevision& modifiedRevision);
  ~kvnMenuMacro() override;

  QAction* action() const { return m_action.data(); }
  QDomElement macroElement() const { return m_macroElement; }
  QDomElement nameElement() const { return m_nameElement; }
  QDomElement helpElement() const { return m_helpElement; }
  QDomElement revisionElement() const { return m_revisionElement; }
  QDomElement modifiedRevElement() const { return m_modifiedRevElement; }

  QString uid() const;
  QString command(bool evaluate) const;
  QString nameText(bool evaluate) const;
  QString helpUrl() const;
  QString type() const;
  QString smallImagePath() const;
  QString largeImagePath() const;
  QString imagePath(bool evaluate, bool preferLarge) const;
  QIcon icon(bool flag) const;
  QKeySequence shortcut() const;
  bool hasDynamicImage() const;

  // Visibility, enabled state and icon of the action (null: the macro's own).
  void updateAction(bool large, QAction* action = nullptr);
  // Tool tip, What's This text and "helpURL" from the help string.
  void updateToolTip(QAction* action);

  void setName(const kvnLocalizedText& name);
  void setHelpString(const kvnLocalizedText& help);
  void setHtmlHelpUrl(const QString& url);
  void setHelpUrl(const QString& url) { setHtmlHelpUrl(url); }
  void setLargeImage(const QString& path);
  void setSmallImage(const QString& path);
  void setShortcut(const QKeySequence& keys);
  void setCommand(const QString& command);
  void setType(const QString& type);
  void setUid(const QString& uid);
  void setRevision(const kvnRevision& revision);
  void setModifiedRevision(const kvnRevision& revision);

public slots:
  // Runs the evaluated command at the console (a command-less macro opens its menu).
  virtual void execute();

private:
  QDomElement macroChild() const;
  QString macroChildName(const char* tag) const;
  void setMacroChildName(const char* tag, const QString& value);
  void setUpAction(bool fromValues);

  QPointer<QAction> m_action;
  QDomElement m_macroElement;
  QDomElement m_nameElement;
  QDomElement m_helpElement;
  QDomElement m_revisionElement;
  QDomElement m_modifiedRevElement;
  QDomDocument m_ownDocument;  // of a macro made without a group
};
Q_DECLARE_METATYPE(kvnMenuMacro*)

// The base of every item.
class kvnMenuItemBase : public QObject
{
  Q_OBJECT

public:
  kvnMenuItemBase(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey);
  // Bound to no element yet: the start of the constructors from values.
  kvnMenuItemBase(kvnCustomGroup* group, const QString& refreshKey);
  ~kvnMenuItemBase() override;

  virtual QString displayText(bool evaluate) const;
  QString displayName(bool evaluate) const { return displayText(evaluate); }
  virtual QString imagePath(bool evaluate, bool preferLarge) const;
  virtual bool isVisible() const;
  virtual bool isEnabled() const;
  virtual bool isSeparator() const;
  virtual bool isDynamic() const;
  virtual bool hasSubMenu() const;
  virtual QAction* action() const { return m_action; }
  virtual QDomElement element() const { return m_element; }
  virtual QDomElement nameElement() const { return m_nameElement; }
  virtual QDomElement modifiedRevElement() const { return m_modifiedRevElement; }

  QString uid() const { return elementUid(m_element); }
  kvnMenuMacroPtr macro() const { return m_macro; }
  kvnCustomGroup* group() const { return m_group; }
  QString refreshKey() const { return m_refreshKey; }
  int refreshKeyPartCount() const;
  QString refreshKeyPart(int index) const;

  // "MenuOrder": -1 when missing (or without element), 0 when not a number.
  int menuOrder() const;
  void setMenuOrder(int order);

public slots:
  // The common refresh: enabled state, visibility, text, tool tip and icon
  // of the action from the current evaluation.
  virtual void refresh(const QString& qsKey, const QString& qsArg);

protected:
  virtual void createAction();
  // The macro named by "MenuItem/MacroRef[@MenuMacroID!='']" below the element.
  void bindMacro();
  // A macro of the group's table by UID; its action becomes the item's.
  void bindMacroById(const QString& macroId);
  void takeNameElement(const char* tag);
  // The parent element of a new entry in the group's document.
  typedef QDomElement (*ParentLookup)(kvnCustomGroup* group, const QString& parentUid);
  // Writes a new entry: its element with the attributes under its parent,
  // then its name (nameTag), "ModifiedRev" and, given a macro, "MenuItem"/"MacroRef".
  void writeEntry(const char* tag, const QString& uid, ParentLookup parent, const QString& parentUid,
                  const kvnCuiAttributes& attributes, const char* nameTag, const kvnLocalizedText* name,
                  const kvnRevision& revision, const QString* macroId);

  QString m_refreshKey;
  QDomElement m_element;
  QDomElement m_nameElement;
  QDomElement m_modifiedRevElement;
  kvnMenuMacroPtr m_macro;
  kvnCustomGroup* m_group = nullptr;
  QAction* m_action = nullptr;

private:
  void subscribe();

  QPointer<QMenu> m_menu;  // the menu of an action of the item's own
};

// Menus, toolbars, ribbon panels and tabs: items with an ordered child list.
class kvnMenuItemsCollection : public kvnMenuItemBase
{
  Q_OBJECT

public:
  using kvnMenuItemBase::kvnMenuItemBase;
  ~kvnMenuItemsCollection() override;

  bool hasSubMenu() const override { return true; }

  virtual QStringList aliases() const;
  virtual void setAliases(const QStringList& aliases);
  virtual bool containsUid(const QString& uid) const;
  virtual bool contains(const kvnMenuItemBase* item) const;
  virtual bool isButtonsGroup() const;
  virtual void setButtonsGroup(bool on);
  // Rebuilds the child list from the element.
  virtual void loadChildren() = 0;

  QDomElement descriptionElement() const { return m_descriptionElement; }
  int childCount() const { return m_children.size(); }
  kvnMenuItemPtr child(int index) const { return m_children.at(index); }
  kvnMenuItemPtr childAt(int index) const { return child(index); }
  void rebuildChildren() { loadChildren(); }
  const kvnMenuItemList& children() const { return m_children; }

protected:
  // Binds name, modified revision (and description) and makes the action.
  void bindCollection(bool withDescription);
  // The children matching the pattern, special controls first, else made
  // by plainChild; registered in the group (first wins) and sorted.
  void loadMatchingChildren(const QString& pattern);
  // A menu entry; toolbars and panels make their own kinds.
  virtual kvnMenuItemPtr plainChild(const QDomElement& element);
  // Writes a new collection's element under the parent path with its
  // attributes, "Name", "ModifiedRev", "Description" (when given) and aliases.
  bool writeCollection(const char* tag, const QString& uid, const char* parentPath, const kvnCuiAttributes& attributes,
                       const kvnLocalizedText& name, const kvnLocalizedText* description, const QStringList& aliases,
                       const kvnRevision& revision);
  kvnMenuItemList m_children;
  QDomElement m_descriptionElement;
};

class kvnPopMenu : public kvnMenuItemsCollection
{
  Q_OBJECT

public:
  kvnPopMenu(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey = QString());
  kvnPopMenu(kvnCustomGroup* group, const QString& uid, const kvnLocalizedText& name, const QStringList& aliases,
             bool hasDiesel, const kvnRevision& revision);

  void loadChildren() override;
  virtual bool hasAliases() const;
  virtual void setHasAliases(bool on);
  bool isTopLevel() const { return hasAliases(); }
  void setTopLevel(bool on) { setHasAliases(on); }
};

class kvnMouseButtonMenu : public kvnMenuItemsCollection
{
  Q_OBJECT

public:
  kvnMouseButtonMenu(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey = QString());
  kvnMouseButtonMenu(kvnCustomGroup* group, const QString& uid, const kvnLocalizedText& name,
                     const QStringList& aliases, bool hasDiesel, const kvnRevision& revision);

  void loadChildren() override;
};

class kvnToolbar : public kvnMenuItemsCollection
{
  Q_OBJECT

public:
  kvnToolbar(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey = QString());
  kvnToolbar(kvnCustomGroup* group, const QString& uid, const kvnLocalizedText& name,
             const kvnLocalizedText& description, const QStringList& aliases, const kvnRevision& revision);

  void loadChildren() override;
  bool isVisible() const override;
  virtual Qt::ToolBarArea orientation() const;
  virtual void setOrientation(Qt::ToolBarArea area);
  virtual QPoint position() const;
  virtual void setPosition(const QPoint& position);
  virtual int rows() const;
  virtual void setRows(int rows);
  virtual void setToolbarVisible(bool visible);
  Qt::ToolBarArea dockArea() const { return orientation(); }
  void setDockArea(Qt::ToolBarArea area) { setOrientation(area); }
  void setVisible(bool visible) { setToolbarVisible(visible); }

protected:
  kvnMenuItemPtr plainChild(const QDomElement& element) override;
};

class kvnRibbonGroup : public kvnMenuItemsCollection
{
  Q_OBJECT

public:
  kvnRibbonGroup(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey = QString());
  kvnRibbonGroup(kvnCustomGroup* group, const QString& uid, const kvnLocalizedText& name,
                 const kvnLocalizedText& description, const QStringList& aliases, const kvnRevision& revision);

  void loadChildren() override;

protected:
  kvnMenuItemPtr plainChild(const QDomElement& element) override;
};

class kvnRibbonPage : public kvnMenuItemsCollection
{
  Q_OBJECT

public:
  kvnRibbonPage(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey = QString());
  kvnRibbonPage(kvnCustomGroup* group, const QString& uid, const kvnLocalizedText& name,
                const kvnLocalizedText& description, const QStringList& aliases, const QStringList& panelUids,
                const kvnRevision& revision);

  // Its children are the panels of the group's item table that it references.
  void loadChildren() override;
  void addPanelReference(const QString& panelUid, bool reload);
  void removePanel(const QString& panelUid, bool reload);
  void addGroupRef(const QString& panelUid, bool reload) { addPanelReference(panelUid, reload); }
  // Only this page's references to the panel go; its "RibbonPanelSource" stays.
  void removeGroupRef(const QString& panelUid, bool reload);
};

// A menu entry ("PopMenuItem") or a sub-menu reference ("PopMenuRef").
class kvnMenuItem : public kvnMenuItemBase
{
  Q_OBJECT

public:
  kvnMenuItem(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey = QString());
  kvnMenuItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid, const QString& macroId,
              const kvnLocalizedText& name, bool hasDiesel, bool isSeparator, const kvnRevision& revision);
  kvnMenuItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid, const QString& referencedMenuUid,
              const kvnRevision& revision);
};

// "ToolbarButton", "ToolbarControl" (and "ToolbarFlyout").
class kvnToolbarItem : public kvnMenuItemBase
{
  Q_OBJECT

public:
  kvnToolbarItem(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey = QString());
  kvnToolbarItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid, const QString& control,
                 const kvnRevision& revision);
  kvnToolbarItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid, const QString& macroId,
                 const kvnLocalizedText& name, bool isSeparator, const kvnRevision& revision);
};

// "RibbonButton" and "RibbonControl".
class kvnRibbonControlItem : public kvnMenuItemBase
{
public:
  kvnRibbonControlItem(kvnCustomGroup* group, const QDomElement& element, const QString& refreshKey = QString());
  kvnRibbonControlItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid, const QString& control,
                       const kvnRevision& revision);
  kvnRibbonControlItem(kvnCustomGroup* group, const QString& uid, const QString& parentUid, const QString& macroId,
                       const kvnLocalizedText& name, const kvnRevision& revision);
};

// The menu entry of the registered commands ("ID_REGCOMMANDS"): one submenu
// per command group. Its refresh stays inert while deferredRefresh is set.
class kvnMenuControlRegisteredCommands : public kvnMenuItemBase
{
public:
  kvnMenuControlRegisteredCommands(kvnCustomGroup* group, const QDomElement& element);
  ~kvnMenuControlRegisteredCommands() override;

  bool hasSubMenu() const override { return true; }
  void refresh(const QString& qsKey, const QString& qsArg) override;

  // Set at construction, unless the start-up release has happened already:
  // an entry made after it refreshes at once.
  bool deferredRefresh = true;
  void setUpdateHold(bool hold) { deferredRefresh = hold; }
  bool updateHold() const { return deferredRefresh; }
  // The most recently made entry; null once any entry is destroyed.
  static kvnMenuControlRegisteredCommands*& registeredCommandsControl();
  static kvnMenuControlRegisteredCommands* instance() { return registeredCommandsControl(); }
  // The start-up release, once all modules are loaded: the current entry
  // fills itself, and entries made later start released.
  static void releaseAtStartup();
  static bool& startupReleased();

private:
  QMenu* groupMenu(QObject* container, const QString& group);
  QMap<QString, QPointer<QMenu>> m_groups;
  QMap<QString, kvnMenuMacroPtr> m_commands;
};

// The drawing history entry ("ID_MRU"): the manager's drawing paths in its place.
class kvnMenuControlDrawingHistory : public kvnMenuItem
{
public:
  kvnMenuControlDrawingHistory(kvnCustomGroup* group, const QDomElement& element);
  void refresh(const QString& qsKey, const QString& qsArg) override;

  // The manager whose history is shown; the application's when not set.
  void setHistorySource(QObject* manager) { m_manager = manager; }

private:
  QPointer<QObject> m_manager;
  QList<kvnMenuMacroPtr> m_entries;
};

// The open windows entry ("ID_SYSWINDOWS"): one checkable entry per window.
class kvnMenuControlWindows : public kvnMenuItem
{
public:
  kvnMenuControlWindows(kvnCustomGroup* group, const QDomElement& element);
  void refresh(const QString& qsKey, const QString& qsArg) override;

private:
  QMap<QString, kvnMenuMacroPtr> m_windows;
};

// The undo and redo buttons run private macros of their own, never saved,
// and are enabled while the current drawing can undo (redo).
class kvnToolbarControlUndo : public kvnToolbarItem
{
public:
  kvnToolbarControlUndo(kvnCustomGroup* group, const QDomElement& element);
  bool isEnabled() const override;
  // The common refresh, the enabled state then set from the drawing.
  void refresh(const QString& qsKey, const QString& qsArg) override;
};

class kvnToolbarControlRedo : public kvnToolbarItem
{
public:
  kvnToolbarControlRedo(kvnCustomGroup* group, const QDomElement& element);
  bool isEnabled() const override;
  // The common refresh, the enabled state then set from the drawing.
  void refresh(const QString& qsKey, const QString& qsArg) override;
};

// Ascending "MenuOrder", then renumbered so that the values strictly increase.
void sortByMenuOrder(kvnMenuItemList& items);

#endif
