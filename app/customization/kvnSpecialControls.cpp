// Dynamic menus and special controls: the default factory, the drawing
// history, the open windows, the registered commands, undo and redo.
#include "kvnSpecialControls.h"

#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnCommandStrings.h"
#include "kvnCuiPath.h"
#include "kvnCustomGroup.h"
#include "kvnCustomization.h"

#include "OdDbDatabase.h"
#include "QtnRibbonGroup.h"
#include "QtnRibbonPage.h"

#include <QCoreApplication>
#include <QMenu>

#include <algorithm>

namespace
{
// Stands in where an entry macro needs a revision of its own: once in entryMacro, twice in the
// macros of registered commands, which have no control macro to copy from.
const kvnRevision kRevision{17, 2, 1};

QString menuMacroId(const QDomElement& element)
{
  // The selector skips references whose MenuMacroID is empty, so an element without a usable
  // reference gives an empty string, which createControl takes as "use the element's own uid".
  return selectElement(element, QStringLiteral("MenuItem/MacroRef[@MenuMacroID!='']"))
    .attribute(QStringLiteral("MenuMacroID"));
}

// An entry macro copying the control macro's type, name, help and revision.
kvnMenuMacroPtr entryMacro(const kvnMenuMacro& control, const QString& uid, const QString& command)
{
  // The copied name is the control's own and so the same for each entry; callers therefore set the
  // visible text on the action afterwards. What tells entries apart is the uid and the command.
  return kvnMenuMacroPtr(new kvnMenuMacro(nullptr, uid, command, control.type(), QString(), QString(),
                                          readLocalizedText(control.nameElement()),
                                          readLocalizedText(control.helpElement()),
                                          readRevision(control.revisionElement()), kRevision));
}

// Gives null both for a null action and for one that no widget shows yet, so callers need a single
// test before they touch the container.
QWidget* firstWidgetShowing(QAction* action)
{
  return action ? action->associatedWidgets().value(0) : nullptr;
}

// The actions of the container named so, the container's own children included.
QList<QAction*> namedActions(QWidget* container, const QString& name)
{
  QList<QAction*> out;
  for (QAction* action : container->actions())
    if (action->objectName() == name)
      out.append(action);
  // The search goes through children at every depth and finds actions the container owns but no
  // longer shows. An action that is both shown and owned turns up in both loops, hence the test
  // for duplicates.
  for (QAction* action : container->findChildren<QAction*>(name))
    if (!out.contains(action))
      out.append(action);
  return out;
}
} // namespace

// ---- The factory

kvnDefaultSpecialControlsFactory* kvnDefaultSpecialControlsFactory::instance()
{
  static kvnDefaultSpecialControlsFactory* s_factory = new kvnDefaultSpecialControlsFactory;
  return s_factory;
}

bool kvnDefaultSpecialControlsFactory::isToolbarControl(const QString& controlClassName) const
{
  // These names must stay in step with the Control branches of createControl and with the third
  // column of controls().
  return controlClassName == QLatin1String("UndoSkinnyButtonControl") ||
         controlClassName == QLatin1String("RedoSkinnyButtonControl");
}

bool kvnDefaultSpecialControlsFactory::isMenuControl(const QString& macroId) const
{
  // Keep these ids in step with createControl, which compares the same three before it looks at
  // the Control attribute.
  return macroId == QLatin1String("ID_MRU") || macroId == QLatin1String("ID_SYSWINDOWS") ||
         macroId == QLatin1String("ID_REGCOMMANDS");
}

QList<kvnICustomItemControlFactory::Control> kvnDefaultSpecialControlsFactory::controls() const
{
  // The list is built on the first call, so its labels keep the language in force at that moment.
  // Each row fills just one of the last two fields: a macro id for a menu, a class name for a
  // button.
  static const QList<Control> s_controls = {
    {QCoreApplication::translate("kvnCustomization", "Drawing History"), QStringLiteral("ID_MRU"), QString()},
    {QCoreApplication::translate("kvnCustomization", "Open Windows"), QStringLiteral("ID_SYSWINDOWS"), QString()},
    {QCoreApplication::translate("kvnCustomization", "Registered Commands"), QStringLiteral("ID_REGCOMMANDS"), QString()},
    {QCoreApplication::translate("kvnCustomization", "Undo Button"), QString(), QStringLiteral("UndoSkinnyButtonControl")},
    {QCoreApplication::translate("kvnCustomization", "Redo Button"), QString(), QStringLiteral("RedoSkinnyButtonControl")},
  };
  return s_controls;
}

// Picks the control by id first and by the Control attribute second. A null result means that the
// element is none of the special controls. When the customization is not a kvnCustomization, the
// group passed on is null.
OdSharedPtr<kvnMenuItemBase> kvnDefaultSpecialControlsFactory::createControl(IkvnCustomization* customization,
                                                                             const QString& groupName,
                                                                             const QDomElement& element)
{
  kvnCustomization* manager = dynamic_cast<kvnCustomization*>(customization);
  kvnCustomGroup* group = manager ? manager->group(groupName) : nullptr;
  QString id = elementUid(element);
  const QString macroId = menuMacroId(element);
  // The referenced macro outranks the element's uid: an element with uid X7 that refers to ID_MRU
  // becomes the drawing history. Without a reference, the uid itself is compared with the known
  // ids.
  if (!macroId.isEmpty())
    id = macroId;
  if (id == QLatin1String("ID_MRU"))
  {
    auto* history = new kvnMenuControlDrawingHistory(group, element);
    // Gives the control its source directly, so that refresh need not look the manager up among
    // the application's services. This is null when the cast above failed, and refresh then falls
    // back on the service.
    history->setHistorySource(manager);
    return kvnMenuItemPtr(history);
  }
  if (id == QLatin1String("ID_SYSWINDOWS"))
    return kvnMenuItemPtr(new kvnMenuControlWindows(group, element));
  if (id == QLatin1String("ID_REGCOMMANDS"))
    return kvnMenuItemPtr(new kvnMenuControlRegisteredCommands(group, element));
  const QString control = element.attribute(QStringLiteral("Control"));
  if (control == QLatin1String("UndoSkinnyButtonControl"))
    return kvnMenuItemPtr(new kvnToolbarControlUndo(group, element));
  if (control == QLatin1String("RedoSkinnyButtonControl"))
    return kvnMenuItemPtr(new kvnToolbarControlRedo(group, element));
  return kvnMenuItemPtr();
}

// ---- Drawing history

void kvnMenuControlDrawingHistory::refresh(const QString& qsKey, const QString& qsArg)
{
  kvnMenuItem::refresh(qsKey, qsArg);
  if (!m_action)
    return;
  // The control's own action is a hidden placeholder. It stays in the container to mark the place
  // where the history entries are inserted.
  m_action->setVisible(false);
  QWidget* container = firstWidgetShowing(m_action);
  if (!container)
    return;
  // Old actions leave the container before m_entries is cleared, because clearing drops this
  // control's references to the macros they came from.
  for (QAction* action : namedActions(container, QStringLiteral("history")))
    container->removeAction(action);
  m_entries.clear();
  QObject* source = m_manager ? m_manager.data() : nullptr;
  if (!source)
    if (IkvnServices* app = IkvnServices::instance())
      source = app->findService(QStringLiteral("kvn.CustomManager"));
  // The service is a plain QObject, so the cast also covers a service of another type. Returning
  // here leaves the history empty, since the old entries are already gone.
  auto* manager = qobject_cast<kvnCustomization*>(source);
  if (!manager || !m_macro)
    return;
  const QStringList paths = manager->drawingHistory();
  // Inserting each entry before the same placeholder keeps the order of the list. Numbers start at
  // 1: with a macro uid of ID_MRU, the third path gets ID_MRU3.
  for (int i = 0; i < paths.size(); ++i)
  {
    // The path is one quoted word of the command, whatever it holds.
    kvnMenuMacroPtr entry = entryMacro(*m_macro, m_macro->uid() + QString::number(i + 1),
                                       kvnCommandWithPath(QStringLiteral("open"), paths.at(i)));
    if (QAction* action = entry->action())
    {
      action->setText(paths.at(i));
      action->setObjectName(QStringLiteral("history"));
      container->insertAction(m_action, action);
    }
    // Keeps a reference to the macro; otherwise the last one held here would go at the end of this
    // pass of the loop.
    m_entries.append(entry);
  }
}

// ---- Open windows

void kvnMenuControlWindows::refresh(const QString& qsKey, const QString& qsArg)
{
  // Handles three window events one at a time, each with the window's name in qsArg. Any other
  // key, or an empty name, falls through to a rebuild of the whole list. The control's own action
  // stays hidden, as only the window entries are to be seen.
  kvnMenuItem::refresh(qsKey, qsArg);
  QWidget* container = firstWidgetShowing(m_action);
  if (!container)
    return;
  m_action->setVisible(false);
  const QString name = qsArg;
  const bool added = qsKey == QLatin1String("<event-refresh:window_added>");
  const bool removed = qsKey == QLatin1String("<event-refresh:window_removed>");
  const bool activated = qsKey == QLatin1String("<event-refresh:window_activated>");
  if (!name.isEmpty() && added)
  {
    if (!m_macro)
      return;
    kvnMenuMacroPtr entry = entryMacro(*m_macro, m_macro->uid() + QLatin1Char('_') + QString::number(m_windows.size()),
                                       kvnCommandWithPath(QStringLiteral("syswindow"), name));
    if (QAction* action = entry->action())
    {
      action->setCheckable(true);
      action->setChecked(true);
      action->setObjectName(QStringLiteral("window"));
      action->setText(name);
      // The container becomes the owner. The rebuild below relies on this when it decides which
      // actions to delete.
      action->setParent(container);
      container->addAction(action);
    }
    m_windows.insert(name, entry);
    return;
  }
  if (!name.isEmpty() && removed)
  {
    // Only an entry the container shows; taken-out entries are deleted.
    for (QAction* action : container->actions())
      if (action->objectName() == QLatin1String("window") && action->text() == name)
      {
        container->removeAction(action);
        m_windows.remove(name);
        delete action;
        break;
      }
    return;
  }
  if (!name.isEmpty() && activated)
  {
    // One pass checks the activated window and unchecks the others, so at most the entries with
    // this name stay checked.
    for (QAction* action : container->actions())
      if (action->objectName() == QLatin1String("window"))
        action->setChecked(action->text() == name);
    return;
  }
  for (QAction* action : namedActions(container, QStringLiteral("window")))
  {
    // Actions with another parent are only taken out of the container; deleting them is left to
    // their owner.
    container->removeAction(action);
    if (action->parent() == container)
      delete action;
  }
  m_windows.clear();
  IkvnViewSystem* views = getViewSystem();
  IkvnConsole* console = getConsole();
  if (!views || !console)
    return;
  const QList<OdDbDatabase*> databases = console->openDatabases();
  if (databases.isEmpty())
    return;
  // The list is not filled here: the view system is asked to report the windows of each open
  // database, and then once more with null. Without an open database the menu stays empty.
  for (OdDbDatabase* db : databases)
    views->refreshWindows(db);
  views->refreshWindows(nullptr);
}

// ---- Registered commands

bool& kvnMenuControlRegisteredCommands::startupReleased()
{
  // One flag for the whole process, shared by the controls of this class. It starts false, and
  // releaseAtStartup sets it.
  static bool s_released = false;
  return s_released;
}

void kvnMenuControlRegisteredCommands::releaseAtStartup()
{
  // The flag is set even when no control exists yet. For an existing one deferredRefresh must be
  // cleared first, since refresh returns at once while it is set; the empty arguments then ask for
  // a full rebuild.
  startupReleased() = true;
  if (kvnMenuControlRegisteredCommands* control = registeredCommandsControl())
  {
    control->deferredRefresh = false;
    control->refresh(QString(), QString());
  }
}

// Returns the menu of a command group and makes it on first use: a submenu in a menu, a panel with
// one drop-down button on a ribbon page, or a drop-down button in a panel. For another kind of
// container it returns null and stores nothing.
QMenu* kvnMenuControlRegisteredCommands::groupMenu(QObject* container, const QString& group)
{
  // The map holds guarded pointers, so a menu deleted together with its container reads as null
  // here and is made again.
  if (QMenu* existing = m_groups.value(group).data())
    return existing;
  QMenu* menu = nullptr;
  if (auto* parentMenu = qobject_cast<QMenu*>(container))
  {
    menu = parentMenu->addMenu(group);
    menu->setToolTipsVisible(true);
  }
  else if (auto* page = qobject_cast<Qtitan::RibbonPage*>(container))
  {
    Qtitan::RibbonGroup* panel = findOrAddRibbonGroup(page, group);
    auto* action = new QAction(group, panel);
    // Button and menu are children of the panel, so deleting the panel takes both along. The
    // removal of an emptied group in refresh depends on this parent.
    menu = new QMenu(group, panel);
    menu->setToolTipsVisible(true);
    action->setMenu(menu);
    panel->addAction(action, Qt::ToolButtonTextBesideIcon, menu, QToolButton::InstantPopup);
  }
  else if (auto* panel = qobject_cast<Qtitan::RibbonGroup*>(container))
  {
    auto* action = new QAction(group, panel);
    menu = new QMenu(group, panel);
    menu->setToolTipsVisible(true);
    action->setMenu(menu);
    panel->addAction(action, Qt::ToolButtonTextBesideIcon, menu, QToolButton::InstantPopup);
  }
  if (menu)
    m_groups.insert(group, menu);
  return menu;
}

void kvnMenuControlRegisteredCommands::refresh(const QString& qsKey, const QString& qsArg)
{
  if (deferredRefresh)
    return;
  kvnMenuItemBase::refresh(qsKey, qsArg);
  if (!m_action || m_action->associatedWidgets().isEmpty())
    return;
  m_action->setEnabled(true);
  m_action->setVisible(true);
  QObject* container = m_action->menu();
  // Without a menu of its own, the action's container is the menu it is a child of, or else the
  // first widget showing it, provided that is a menu, a page or a panel.
  if (!container)
  {
    QWidget* first = firstWidgetShowing(m_action);
    if (qobject_cast<QMenu*>(m_action->parentWidget()))
      container = m_action->parentWidget();
    else if (qobject_cast<QMenu*>(first) || qobject_cast<Qtitan::RibbonPage*>(first) ||
             qobject_cast<Qtitan::RibbonGroup*>(first))
      container = first;
  }
  if (!container)
    return;
  IkvnConsole* console = getConsole();
  const QMap<QString, QString> commands = console ? console->commandList() : QMap<QString, QString>();
  // A command's value begins with its group, up to the first bar: "Draw|x" gives "Draw". An
  // unknown command gives an empty group, for which no menu is made.
  auto groupOf = [&commands](const QString& name) {
    return commands.value(name.toLower()).section(QLatin1Char('|'), 0, 0).trimmed();
  };
  // Makes the entry for one command and puts it before the given action, or at the end when that
  // is null. A command "Line" gets the uid ID_MnCmdLine and runs "line". The map key is in lower
  // case, so spellings that differ only in case share one entry.
  auto makeEntry = [this](const QString& name, QMenu* menu, QAction* before) {
    const QString uid = QStringLiteral("ID_MnCmd") + name;
    kvnMenuMacroPtr entry(new kvnMenuMacro(nullptr, uid, name.toLower(), QStringLiteral("Commands"), QString(),
                                           QString(), kvnLocalizedText{uid, name}, kvnLocalizedText(), kRevision,
                                           kRevision));
    if (QAction* action = entry->action())
    {
      action->setObjectName(QStringLiteral("command"));
      action->setText(name);
      menu->insertAction(before, action);
    }
    m_commands.insert(name.toLower(), entry);
  };

  // An event changes one entry only once groups exist; before that, the same event leads to the
  // full rebuild below.
  if (!qsArg.isEmpty() && !m_groups.isEmpty())
  {
    // The argument must be "group|command". Empty parts are skipped, so "Draw|" has one part and
    // is ignored.
    const QStringList parts = qsArg.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (parts.size() != 2)
      return;
    const QString group = parts.at(0).trimmed();
    const QString command = parts.at(1).trimmed();
    const QString lower = command.toLower();
    if (qsKey == QLatin1String("<event-refresh:command_added>"))
    {
      QMenu* menu = groupMenu(container, group);
      if (!menu)
        return;
      // Finds the first entry that sorts after the new one: between "Circle" and "Line", "Copy"
      // goes before "Line". The comparison is strict, so this is never the command's older entry,
      // which is removed next.
      QAction* before = nullptr;
      for (QAction* action : menu->actions())
        if (action->text().toLower() > lower)
        {
          before = action;
          break;
        }
      // The older entry of the same command goes first.
      if (kvnMenuMacroPtr old = m_commands.take(lower))
        if (old->action())
          menu->removeAction(old->action());
      makeEntry(command, menu, before);
      return;
    }
    // Any key other than command_added is handled as a removal. An unknown group or command
    // changes nothing.
    QMenu* menu = m_groups.value(group).data();
    const kvnMenuMacroPtr entry = m_commands.value(lower);
    if (!menu || !entry)
      return;
    m_commands.remove(lower);
    if (entry->action())
      menu->removeAction(entry->action());
    if (menu->actions().isEmpty())
    {
      // The group's entry leaves the container with its last command.
      m_groups.remove(group);
      // On a page the group has a panel to itself, and deleting that panel removes button and menu
      // together. In a shared panel the button is found by its menu and deleted first. In a menu,
      // the submenu's entry goes with the submenu.
      QObject* holder = menu->parent();
      if (qobject_cast<Qtitan::RibbonPage*>(container) && qobject_cast<Qtitan::RibbonGroup*>(holder))
        delete holder;
      else
      {
        if (qobject_cast<Qtitan::RibbonGroup*>(container))
          for (QAction* action : qobject_cast<QWidget*>(container)->actions())
            if (action->menu() == menu)
              delete action;
        delete menu;
      }
    }
    return;
  }

  // A full rebuild.
  for (const QPointer<QMenu>& menu : m_groups)
    delete menu.data();
  // Empties the container completely, so anything else that was in it goes too.
  if (auto* menu = qobject_cast<QMenu*>(container))
    menu->clear();
  else if (auto* page = qobject_cast<Qtitan::RibbonPage*>(container))
    page->clearGroups();
  else if (auto* panel = qobject_cast<Qtitan::RibbonGroup*>(container))
    panel->clear();
  m_groups.clear();
  m_commands.clear();
  // Groups are made first and in sorted order, so their position does not depend on the order of
  // the commands. A group that several commands name is made once.
  QStringList values = commands.values();
  std::sort(values.begin(), values.end());
  for (const QString& value : values)
  {
    const QString group = value.section(QLatin1Char('|'), 0, 0).trimmed();
    if (!group.isEmpty() && !m_groups.contains(group))
      groupMenu(container, group);
  }
  // Sorted without regard to case, the same order in which command_added later looks for its
  // place. Commands whose group is empty find no menu and are left out.
  QStringList names = commands.keys();
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
  for (const QString& name : names)
    if (QMenu* menu = m_groups.value(groupOf(name)).data())
      makeEntry(name, menu, nullptr);
}

// ---- Undo and redo

namespace
{
OdDbDatabasePtr currentDrawing()
{
  // The result is null without a console, and also when the current object is no database; both
  // isEnabled methods test for that before they ask the drawing.
  IkvnConsole* console = getConsole();
  return console ? OdDbDatabase::cast(console->currentDatabaseOf()) : OdDbDatabasePtr();
}
} // namespace

bool kvnToolbarControlUndo::isEnabled() const
{
  const OdDbDatabasePtr db = currentDrawing();
  return !db.isNull() && db->hasUndo();
}

bool kvnToolbarControlRedo::isEnabled() const
{
  const OdDbDatabasePtr db = currentDrawing();
  return !db.isNull() && db->hasRedo();
}

void kvnToolbarControlUndo::refresh(const QString& qsKey, const QString& qsArg)
{
  // The general refresh runs first, so the undo state of the current drawing has the last word on
  // whether the button is enabled.
  kvnToolbarItem::refresh(qsKey, qsArg);
  if (m_action && m_action->isEnabled() != isEnabled())
    m_action->setEnabled(isEnabled());
}

void kvnToolbarControlRedo::refresh(const QString& qsKey, const QString& qsArg)
{
  // As for undo, the drawing's redo state is applied after the general refresh and overrides what
  // that left.
  kvnToolbarItem::refresh(qsKey, qsArg);
  if (m_action && m_action->isEnabled() != isEnabled())
    m_action->setEnabled(isEnabled());
}
