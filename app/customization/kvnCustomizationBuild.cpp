// The build of the main window's ribbon, backstage entries, quick access
// bar, toolbars, menus, shared context menu and shortcuts from the groups.
#include "kvnCustomization.h"

#include "IkvnAppProps.h"
#include "IkvnAppSettings.h"
#include "IkvnMainWindow.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "kvnBackstageView.h"
#include "kvnCuiPath.h"
#include "kvnCustomGroup.h"
#include "kvnCustomizationHost.h"

#include "QtnRibbonBackstageView.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonPage.h"
#include "QtnRibbonQuickAccessBar.h"
#include "QtnRibbonSystemButton.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QSettings>
#include <QToolBar>

namespace
{
// Lets the console expand the expressions in a title. With no console the raw text comes back
// unchanged, so titles still show, only unexpanded.
QString evaluated(const QString& raw)
{
  IkvnConsole* console = getConsole();
  return console ? console->evaluateExpressions(raw) : raw;
}

// Any one match is enough: the fixed uid, an alias FILE or POP1, or a title equal to the
// translated or the plain English "File". The name must be the evaluated one, as builtPopMenu
// returns it; a raw title that still holds an expression would miss the last two tests.
bool isApplicationMenu(kvnPopMenu* menu, const QString& name)
{
  const QStringList aliases = menu->aliases();
  return menu->uid() == QLatin1String("PMU_0001") || aliases.contains(QStringLiteral("FILE")) ||
         aliases.contains(QStringLiteral("POP1")) || name == QCoreApplication::translate("kvnCustomization", "File") ||
         name == QLatin1String("File");
}

// The saved enabled and visible states, else the item's (which only switch off).
// The converter takes the items' own flags; the main program restores the saved ones first.
void restoreOrApplyStates(kvnCustomizationHost* host, QWidget* widget, kvnMenuItemBase* item, bool converter)
{
  if (host && !converter && host->restoreObjectState(widget, QStringLiteral("enabled visible"), QString(), QStringLiteral(" ")))
    return;
  if (!item->isEnabled())
    widget->setEnabled(false);
  if (!item->isVisible())
    widget->setVisible(false);
}

// The holder's pop menu when it is built at all, with its raw and shown names.
kvnPopMenu* builtPopMenu(const kvnMenuItemPtr& holder, QString& raw, QString& name)
{
  // A holder that is no pop menu leaves raw empty and gives null. Menus without aliases, button
  // groups and menus without a title also give null, and name is then not written, so callers must
  // test the pointer before using it.
  auto* popMenu = qobject_cast<kvnPopMenu*>(holder.get());
  raw = popMenu ? popMenu->displayText(false) : QString();
  if (!popMenu || !popMenu->hasAliases() || popMenu->isButtonsGroup() || raw.isEmpty())
    return nullptr;
  name = evaluated(raw);
  return popMenu;
}

bool largeToolbarsSetting()
{
  // Large icons are the default, both when the setting is absent and when there are no application
  // properties to ask.
  IkvnAppProps* props = getAppProps();
  return props ? props->boolValue(OD_T("Vars/largetoolbars"), true) : true;
}
} // namespace

// Rebuilds the whole interface from the enabled groups and can be called again, since the first
// step empties what an earlier build made. A missing application, window or ribbon bar is
// tolerated: each later step tests the pointers it needs and is passed over without them.
void kvnCustomization::buildUi(bool skipSave)
{
  IkvnApplication* app = IkvnApplication::instance();
  QMainWindow* window = app ? kvnFindService<IkvnMainWindow>()->mainWindow() : nullptr;
  kvnCustomizationHost* host = dynamic_cast<kvnCustomizationHost*>(window);
  Qtitan::RibbonBar* bar = window ? qobject_cast<Qtitan::RibbonBar*>(window->menuWidget()) : nullptr;
  QMenu* context = app ? kvnFindService<IkvnMainWindow>()->sharedContextMenu() : nullptr;
  // The converter leaves out the steps of the main window's ribbon backstage.
  const bool converter = app && kvnFindService<IkvnAppSettings>()->isConverterProgram();

  // 1. Tear-down.
  if (bar)
    bar->clearPages();
  // Has to come before the toolbars are deleted below, while the window still holds them. With
  // skipSave set, the rebuild goes ahead without this save.
  if (!skipSave)
    saveState(true);
  // Comes before the system button is read from the bar, so that a button made here is already
  // found by the next lines.
  if (host && !converter)
    host->ensureSystemButton();
  Qtitan::RibbonSystemButton* systemButton = bar ? bar->systemButton() : nullptr;
  QAction* systemAction = systemButton ? systemButton->defaultAction() : nullptr;
  Qtitan::RibbonBackstageView* backstage = systemButton && !converter ? systemButton->backstage() : nullptr;
  // True when the host will create the backstage only on first showing. buildGroupMenus then keeps
  // the application menu out of the system button's menu, and buildBackstage fills the view from
  // the same groups.
  const bool backstageLater = !backstage && systemButton && !converter && host && host->makesBackstageWhenShown();
  if (systemAction && systemAction->menu())
    systemAction->menu()->clear();
  if (backstage)
    clearBackstageExtras(backstage);
  for (QObject* extra : m_backstageExtras.children())
    delete extra;
  Qtitan::RibbonQuickAccessBar* quick = bar ? bar->quickAccessBar() : nullptr;
  if (quick)
    quick->clear();
  // findChildren searches the whole tree, so the parent test spares toolbars nested inside other
  // widgets, and the quick access bar is kept because it was only emptied. The returned list is a
  // separate one, so deleting toolbars does not disturb the loop.
  if (window)
    for (QToolBar* toolbar : window->findChildren<QToolBar*>())
      if (toolbar->parentWidget() == window && toolbar != quick)
      {
        window->removeToolBar(toolbar);
        delete toolbar;
      }
  // Tracked titles and shortcuts belong to the previous build; they go before the groups add their
  // own, or old keys would stay bound beside the new ones.
  m_tracked.clear();
  m_shortcuts.clear();
  if (context)
    context->clear();

  // 2. The enabled groups in load order.
  const bool large = largeToolbarsSetting();
  // Shared by all groups of this build, so a key bound by an earlier group is refused to a
  // different macro in a later one.
  QMap<QKeySequence, QString> keysTaken;
  for (const QString& groupName : enabledGroupNames())
  {
    kvnCustomGroup* group = this->group(groupName);
    if (!group)
      continue;
    if (window && bar)
    {
      buildGroupMenus(group, window, bar, backstage, systemAction, backstageLater);
      // The bar is cleared for each group that brings a quick access toolbar, so the groups do not
      // add up: the last such group in load order decides what is shown.
      if (quick && group->quickAccessToolbar())
      {
        quick->clear();
        fillToolbar(quick, group->quickAccessToolbar().get(), group);
      }
      buildGroupToolbars(group, window, host, large, converter);
      buildGroupRibbonPages(group, window, bar, host, converter);
    }

    // The menus of all groups end up in one context menu, with a separator before each one that
    // finds entries already there. Two menus of three and two entries give three entries, a
    // separator and two entries.
    if (context)
      for (const kvnMenuItemPtr& holder : group->mouseButtonMenus(true))
      {
        if (!context->actions().isEmpty())
          context->addSeparator();
        fillContextMenu(context, qobject_cast<kvnMenuItemsCollection*>(holder.get()), group);
      }

    // Shortcuts need just the window, so they are bound even when it has no ribbon bar.
    if (window)
      buildShortcuts(group, window, keysTaken);
  }

  // 3. The window layout.
  if (window && app)
  {
    // QMainWindow finds the toolbars of a saved state by their object names, so this must follow
    // the loop that creates and names them. The 0 is the state's version; a state saved with
    // another version would be refused.
    const QByteArray state = kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("24.1/objectProps/WindowState")).toByteArray();
    if (!state.isEmpty())
      window->restoreState(state, 0);
  }

  // 4. Titles evaluated again, dynamic macros queued.
  refresh(QStringLiteral("<event-refresh:cui_changed>"), QString());

  // 5. The start page, unless a project is open in this run.
  if (window && host && !converter && !host->isProjectOpenInRun())
  {
    // A startup path that is set but whose file no longer exists counts as no project. The call is
    // queued, so the backstage opens from the event loop after this build has returned; it goes by
    // name, so the window must keep an invokable showBackStage.
    const QString project = kvnFindService<IkvnAppSettings>()->startupProjectPath();
    if ((project.isEmpty() || !QFileInfo::exists(project)) && !host->isBackstageVisible())
      QMetaObject::invokeMethod(window, "showBackStage", Qt::QueuedConnection);
  }
}

// Fills a backstage view apart from buildUi, by the same two tests that buildGroupMenus uses, so
// both routes pick the same application menus. It clears nothing itself. Flags of the menu are not
// looked at here; buildGroupMenus has already applied them to the system button's action.
void kvnCustomization::buildBackstage(Qtitan::RibbonBackstageView* view)
{
  if (!view)
    return;
  for (const QString& groupName : enabledGroupNames())
    if (kvnCustomGroup* group = this->group(groupName))
      for (const kvnMenuItemPtr& holder : group->popMenus(true))
      {
        QString raw, name;
        kvnPopMenu* popMenu = builtPopMenu(holder, raw, name);
        if (popMenu && isApplicationMenu(popMenu, name))
          fillBackstage(view, popMenu, group);
      }
}

// The group's menus: the application menu into the backstage (or the system
// button's menu), the others into the ribbon bar's menus.
void kvnCustomization::buildGroupMenus(kvnCustomGroup* group, QMainWindow* window, Qtitan::RibbonBar* bar,
                                       Qtitan::RibbonBackstageView* backstage, QAction* systemAction,
                                       bool backstageLater)
{
  for (const kvnMenuItemPtr& holder : group->popMenus(true))
  {
    QString raw, name;
    kvnPopMenu* popMenu = builtPopMenu(holder, raw, name);
    if (!popMenu)
      continue;
    QMenu* target = nullptr;
    if (isApplicationMenu(popMenu, name))
    {
      // With a backstage now or later, the menu's flags go to the system button's action, and the
      // continue skips the QMenu steps below. When the view comes later, just the flags are
      // handled here and the entries wait for buildBackstage.
      if (backstage || backstageLater)
      {
        if (backstage)
          fillBackstage(backstage, popMenu, group);
        if (systemAction && !popMenu->isEnabled())
          systemAction->setEnabled(false);
        if (systemAction && !popMenu->isVisible())
          systemAction->setVisible(false);
        continue;
      }
      // Without a backstage, as in the converter, the entries go into the system button's own
      // menu. If the button has no menu, target stays null and the application menu is skipped.
      target = systemAction ? systemAction->menu() : nullptr;
    }
    else
    {
      // The name is made from the raw title, not the evaluated one, so it stays the same when an
      // expression gives a new text. A uid "PMU_0002" with the title "Edit" gives "PMU_0002_Edit",
      // and a menu already bearing that name is reused.
      const QString objectName = popMenu->uid() + QLatin1Char('_') + raw;
      target = window->findChild<QMenu*>(objectName);
      if (!target)
      {
        target = bar->addMenu(name);
        target->setToolTipsVisible(true);
        target->setTitle(name);
        target->setObjectName(objectName);
      }
    }
    if (!target)
      continue;
    if (!popMenu->isEnabled())
      target->menuAction()->setEnabled(false);
    if (!popMenu->isVisible())
      target->menuAction()->setVisible(false);
    // A difference means that the title holds an expression. The raw text is tracked so that a
    // later refresh can evaluate it again.
    if (name != raw)
      track(target, raw);
    // The target may be a reused menu, so old entries go first. If two groups supply the same
    // menu, the later one replaces the entries of the earlier.
    target->clear();
    fillMenu(target, popMenu, group);
  }
}

// The group's toolbars, made once and docked where they ask.
void kvnCustomization::buildGroupToolbars(kvnCustomGroup* group, QMainWindow* window, kvnCustomizationHost* host,
                                          bool large, bool converter)
{
  for (const kvnMenuItemPtr& holder : group->toolbars(true))
  {
    auto* item = qobject_cast<kvnToolbar*>(holder.get());
    const QString raw = item ? item->displayText(false) : QString();
    if (!item || raw.isEmpty())
      continue;
    const QString shown = item->displayText(true);
    const QString objectName = item->uid() + QLatin1Char('_') + raw;
    // buildUi has already deleted the window's own toolbars, so a hit here normally comes from
    // another group with the same uid and title in this build. That toolbar keeps its place and
    // icon size, and its buttons are replaced below.
    QToolBar* toolbar = window->findChild<QToolBar*>(objectName);
    if (!toolbar)
    {
      toolbar = new QToolBar;
      toolbar->setWindowTitle(shown);
      toolbar->setObjectName(objectName);
      // The main window is looked up at each signal instead of being captured, and the slot is
      // called by name, so this code needs no knowledge of the window's class. The connection ends
      // with the toolbar or the window, whichever goes first, so the captured pointer is not used
      // after the toolbar's deletion.
      if (!converter)
        connect(toolbar, &QToolBar::visibilityChanged, window, [toolbar](bool visible) {
          IkvnMainWindow* current = kvnFindService<IkvnMainWindow>();
          if (QMainWindow* main = current ? current->mainWindow() : nullptr)
            QMetaObject::invokeMethod(main, "onToolbarVisibilityChanged", Q_ARG(QToolBar*, toolbar),
                                      Q_ARG(bool, visible));
        });
      setToolbarIconSize(toolbar, large);
      // An item that asks for no area gets Qt's default, the top area, through the overload
      // without an area.
      const Qt::ToolBarArea area = item->orientation();
      if (area == Qt::NoToolBarArea)
        window->addToolBar(toolbar);
      else
        window->addToolBar(area, toolbar);
    }
    restoreOrApplyStates(host, toolbar, item, converter);
    if (shown != raw)
      track(toolbar, raw);
    toolbar->clear();
    fillToolbar(toolbar, item, group);
  }
}

// The group's ribbon pages.
void kvnCustomization::buildGroupRibbonPages(kvnCustomGroup* group, QMainWindow* window, Qtitan::RibbonBar* bar,
                                             kvnCustomizationHost* host, bool converter)
{
  for (const kvnMenuItemPtr& holder : group->ribbonPages(true))
  {
    auto* item = qobject_cast<kvnRibbonPage*>(holder.get());
    const QString raw = item ? item->displayText(false) : QString();
    if (!item || raw.isEmpty())
      continue;
    const QString shown = item->displayText(true);
    // The object name follows the same uid and raw title scheme as the menus and toolbars, so a
    // page whose title is an expression is found again whatever text it shows.
    const QString objectName = item->uid() + QLatin1Char('_') + raw;
    Qtitan::RibbonPage* page = window->findChild<Qtitan::RibbonPage*>(objectName);
    if (!page)
    {
      page = bar->addPage(shown);
      page->setTitle(shown);
      page->setObjectName(objectName);
    }
    restoreOrApplyStates(host, page, item, converter);
    if (shown != raw)
      track(page, raw);
    // Must precede the fill: fillRibbonPage passes over any panel whose name the page already
    // holds. A later group with the same page therefore replaces the panels of an earlier one.
    page->clearGroups();
    fillRibbonPage(page, item, group);
  }
}

// Binds the keys of one group's macros. The caller passes the same taken map for all groups, which
// makes load order, then file order, decide who gets a disputed key.
void kvnCustomization::buildShortcuts(kvnCustomGroup* group, QMainWindow* window, QMap<QKeySequence, QString>& taken)
{
  // The macros in the order of their file: the first of two with one key keeps it.
  QList<kvnMenuMacroPtr> ordered;
  QSet<QString> seen;
  for (const QDomElement& element :
       selectElements(group->macroGroupElement(), QStringLiteral("MenuMacro[@UID!='']"), false))
  {
    const QString uid = elementUid(element);
    // Elements without a matching macro are dropped, and a uid that occurs twice is taken once, at
    // its first place.
    if (const kvnMenuMacroPtr macro = group->macro(uid))
      if (!seen.contains(uid))
      {
        seen.insert(uid);
        ordered.append(macro);
      }
  }
  for (const kvnMenuMacroPtr& macro : ordered)
  {
    const QKeySequence keys = macro->shortcut();
    if (keys.toString(QKeySequence::PortableText).isEmpty())
      continue;
    const QString uid = macro->uid();
    // If macro A holds Ctrl+S, macro B with Ctrl+S gets a warning and no shortcut. A macro with
    // the same uid as the owner passes, and its shortcut then replaces the earlier one in
    // m_shortcuts.
    const auto owner = taken.constFind(keys);
    if (owner != taken.constEnd() && owner.value() != uid)
    {
      // Qt fires neither of two shortcuts with one key sequence: the first keeps it.
      kvnCuiWarning(QCoreApplication::translate("kvnCustomization",
                                                "The shortcut %1 of macro \"%2\" is already used by macro \"%3\"; "
                                                "it is not bound")
                      .arg(keys.toString(QKeySequence::NativeText), uid, owner.value()));
      continue;
    }
    taken.insert(keys, uid);
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, SIGNAL(activated()), window, SLOT(onMacroShortcut()));
    // The window may delete the shortcut first: the holder then lets go without deleting.
    connect(shortcut, &QObject::destroyed, this, [this, uid](QObject* gone) {
      // The pointer is compared as well as the uid, because a replaced shortcut may report its end
      // after a newer one was stored under the same uid; that newer one must stay.
      auto it = m_shortcuts.find(uid);
      if (it != m_shortcuts.end() && it->get() == gone)
      {
        it->detach();
        m_shortcuts.erase(it);
      }
    });
    // The activated signal tells the slot nothing about the macro, so the macro travels as a
    // property of the sending shortcut. It is a raw pointer and does not keep the macro alive.
    shortcut->setProperty("macro", QVariant::fromValue(macro.get()));
    shortcut->setEnabled(true);
    m_shortcuts.insert(uid, OdSharedPtr<QShortcut>(shortcut));
  }
}
