// The builders of one widget each: the backstage, menus, the shared context
// menu, toolbars, ribbon tabs and panels, with split buttons and button rows.
#include "kvnCustomization.h"

#include "IkvnMainWindow.h"
#include "kvnBackstageView.h"
#include "kvnCuiPath.h"
#include "kvnCustomGroup.h"

#include "QtnOfficePopupMenu.h"
#include "QtnRibbonBackstageView.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonButton.h"
#include "QtnRibbonControls.h"
#include "QtnRibbonGroup.h"
#include "QtnRibbonPage.h"

#include <QButtonGroup>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace
{
// Tells fillEntries what its target widget really is. The value chooses an unchecked static_cast,
// so it must match the widget passed; kContextMenu differs from kMenu only in how entry flags are
// applied.
enum EntryTarget
{
  kBackstage,
  kMenu,
  kContextMenu
};

QString tagName(kvnMenuItemBase* entry) { return entry->element().tagName(); }

// The entries in "MenuOrder" order (the sort renumbers unordered ones).
kvnMenuItemList orderedEntries(kvnMenuItemsCollection* source)
{
  kvnMenuItemList entries = source->children();
  sortByMenuOrder(entries);
  return entries;
}

// Compares the macro's command text with empty; an entry without a macro counts as having no
// command.
bool hasCommand(kvnMenuItemBase* entry)
{
  return entry->macro() && !entry->macro()->command(false).isEmpty();
}

bool isMenuType(kvnMenuItemBase* entry)
{
  return entry->macro() && entry->macro()->type() == QLatin1String("Menu");
}

// Null when there is no main window or its menu widget is not a ribbon bar.
Qtitan::RibbonBar* mainRibbonBar()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  QMainWindow* window = app ? app->mainWindow() : nullptr;
  return window ? qobject_cast<Qtitan::RibbonBar*>(window->menuWidget()) : nullptr;
}

// Icon only for "SmallImage" and "LargeImage", text beside icon for other styles.
void setToolButtonStyleFor(QToolBar* bar, QAction* action, const QString& style)
{
  // The button exists only once the action is on the bar, so callers add the action first. An
  // empty style also gives icon only, and an action shown by some other widget is left alone.
  if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
    button->setToolButtonStyle(!style.isEmpty() && style != QLatin1String("SmallImage") &&
                                   style != QLatin1String("LargeImage")
                                 ? Qt::ToolButtonTextBesideIcon
                                 : Qt::ToolButtonIconOnly);
}
} // namespace

// A macro that opens a menu shares its uid with that pop menu, so the group is asked for an item
// under the macro's uid. The result is null if there is none or it is of another type, which
// fillMenuOnPath accepts.
kvnPopMenu* kvnCustomization::popMenuOfMacro(kvnMenuItemBase* entry, kvnCustomGroup* group)
{
  if (!entry->macro() || !group)
    return nullptr;
  return qobject_cast<kvnPopMenu*>(group->item(entry->macro()->uid()).get());
}

// Goes through the path check even for a top menu, so a sub-menu that refers back to it is
// recognised.
void kvnCustomization::fillMenu(QMenu* menu, kvnPopMenu* source, kvnCustomGroup* group)
{
  fillMenuOnPath(menu, source, group);
}

void kvnCustomization::fillMenuOnPath(QMenu* menu, kvnPopMenu* source, kvnCustomGroup* group)
{
  if (!menu || !source)
    return;
  // A menu already being filled on this path closes a cycle: its sub-menu stays empty.
  const QString uid = source->uid();
  if (m_menuPath.contains(uid))
    return;
  // The path holds the menus open at this moment, not those already done, so the pop must match
  // the push. If A holds B and C, and C holds B, B is filled both times; if A holds B and B holds
  // A, the inner A stays empty.
  m_menuPath.append(uid);
  fillEntries(menu, source, group, kMenu);
  m_menuPath.removeLast();
}

void kvnCustomization::fillBackstage(Qtitan::RibbonBackstageView* view, kvnMenuItemsCollection* source,
                                     kvnCustomGroup* group)
{
  if (!view || !source)
    return;
  // The source goes on the path here because fillEntries does not do it. A sub-menu that refers
  // back to the application menu then stays empty instead of recursing without end.
  m_menuPath.append(source->uid());
  fillEntries(view, source, group, kBackstage);
  m_menuPath.removeLast();
}

void kvnCustomization::fillContextMenu(QMenu* menu, kvnMenuItemsCollection* source, kvnCustomGroup* group)
{
  if (!menu || !source)
    return;
  // As for the backstage, the path entry stops a sub-menu that leads back to this menu.
  m_menuPath.append(source->uid());
  fillEntries(menu, source, group, kContextMenu);
  m_menuPath.removeLast();
}

// Creates the sub-menu for a reference and hands back the pop menu to fill it from. A missing
// pUID, a detached element, no group, an unknown item or an empty title gives null and no
// sub-menu. The referenced pointer is written only on success and may be null even then, if the
// item is no pop menu; the sub-menu stays empty in that case.
QMenu* kvnCustomization::subMenuOf(kvnMenuItemBase* entry, kvnCustomGroup* group, QWidget* target, bool backstage,
                                   kvnPopMenu** referenced)
{
  const QDomElement element = entry->element();
  const QString target_uid = element.attribute(QStringLiteral("pUID"));
  if (target_uid.isEmpty() || element.parentNode().isNull() || !group)
    return nullptr;
  const kvnMenuItemPtr item = group->item(target_uid);
  if (!item || item->displayText(false).isEmpty())
    return nullptr;
  const QString shown = item->displayText(true);
  QMenu* sub = nullptr;
  if (backstage)
  {
    // The action belongs to m_backstageExtras, but QAction::setMenu takes no ownership of a menu.
    // The menu is therefore tied to the action's destroyed signal, or it would outlive the action
    // with nobody to delete it.
    auto* action = new QAction(shown, &m_backstageExtras);
    sub = new QMenu;
    QObject::connect(action, &QObject::destroyed, sub, &QObject::deleteLater);
    action->setMenu(sub);
    addBackstageExtra(static_cast<Qtitan::RibbonBackstageView*>(target), action);
  }
  else
  {
    // Here the parent menu owns the new one, so no cleanup connection is needed.
    sub = static_cast<QMenu*>(target)->addMenu(shown);
    sub->setToolTipsVisible(true);
  }
  if (!item->isEnabled())
    sub->setEnabled(false);
  if (!item->isVisible())
    sub->menuAction()->setVisible(false);
  if (item->isDynamic())
    track(sub, item->displayText(false));
  *referenced = qobject_cast<kvnPopMenu*>(item.get());
  return sub;
}

// The shared loop behind the backstage, menus and the context menu. It recurses through
// fillMenuOnPath, with kMenu for the nested levels whatever the top kind was. It does not clear
// the target, which is left to the callers.
void kvnCustomization::fillEntries(QWidget* target, kvnMenuItemsCollection* source, kvnCustomGroup* group, int kind)
{
  auto* view = kind == kBackstage ? static_cast<Qtitan::RibbonBackstageView*>(target) : nullptr;
  auto* menu = kind == kBackstage ? nullptr : static_cast<QMenu*>(target);
  for (const kvnMenuItemPtr& holder : orderedEntries(source))
  {
    kvnMenuItemBase* entry = holder.get();
    if (tagName(entry) == QLatin1String("PopMenuRef"))
    {
      kvnPopMenu* referenced = nullptr;
      if (QMenu* sub = subMenuOf(entry, group, target, kind == kBackstage, &referenced))
        fillMenuOnPath(sub, referenced, group);
      continue;
    }
    if (entry->isSeparator())
    {
      if (view)
        addBackstageSeparator(view);
      else
        menu->addSeparator();
      continue;
    }
    QAction* action = entry->action();
    // An entry needs a name, a macro and an action to appear; one that lacks any of them is passed
    // over without a gap.
    if (entry->nameElement().text().isEmpty() || !entry->macro() || !action)
      continue;
    auto add = [&]() {
      if (view)
        addBackstageExtra(view, action);
      else
        menu->addAction(action);
    };
    add();
    if (hasCommand(entry))
    {
      // The context menu just switches off what the entry's flags forbid, while the other targets
      // let the entry refresh itself. In both cases a dynamic title is tracked afterwards.
      if (kind == kContextMenu)
      {
        if (!entry->isEnabled())
          action->setEnabled(false);
        if (!entry->isVisible())
          action->setVisible(false);
      }
      else
        entry->refresh(QStringLiteral("internal_refresh"), QString());
      if (entry->isDynamic())
        track(action, entry->displayText(false));
      continue;
    }
    // Reached only by entries without a command. A macro of type Menu fills the menu its action
    // already has; no menu is created here.
    if (isMenuType(entry) && action->menu())
      fillMenuOnPath(action->menu(), popMenuOfMacro(entry, group), group);
    // The first key part is read only if the entry has one, and refreshes the entry at once
    // instead of waiting for that event.
    if (entry->refreshKeyPartCount() > 0)
      entry->refresh(entry->refreshKeyPart(0), QString());
  }
}

// Appends to the bar without clearing it, so callers that refill a bar clear it first. Tags other
// than ToolbarControl and ToolbarButton are ignored.
void kvnCustomization::fillToolbar(QToolBar* bar, kvnMenuItemsCollection* source, kvnCustomGroup* group)
{
  if (!bar || !source)
    return;
  for (const kvnMenuItemPtr& holder : orderedEntries(source))
  {
    kvnMenuItemBase* entry = holder.get();
    const QString tag = tagName(entry);
    const QString style = entry->element().attribute(QStringLiteral("ButtonStyle"));
    QAction* action = entry->action();
    if (tag == QLatin1String("ToolbarControl"))
    {
      if (!hasCommand(entry) || !action)
        continue;
      // A control is added before its style is set, because the bar creates the tool button during
      // addAction.
      bar->addAction(action);
      if (!entry->isEnabled())
        action->setEnabled(false);
      if (!entry->isVisible())
        action->setVisible(false);
      setToolButtonStyleFor(bar, action, style);
      continue;
    }
    if (tag != QLatin1String("ToolbarButton"))
      continue;
    if (entry->isSeparator())
    {
      bar->addSeparator();
      continue;
    }
    const QString raw = entry->displayText(false);
    // A button without a title is still accepted if it opens a sub-menu.
    if (raw.isEmpty() && !entry->hasSubMenu())
      continue;
    if (!action)
      continue;
    // Two kinds of button part here: one that runs a command or hosts a control, and one that just
    // opens a pop menu named by its MenuMacroID.
    if (hasCommand(entry) || !entry->element().attribute(QStringLiteral("Control")).isEmpty())
    {
      // The flags are read before the action is added and its tooltip updated, and applied after
      // both, so the values from before those calls decide.
      const bool enabled = entry->isEnabled();
      const bool visible = entry->isVisible();
      bar->addAction(action);
      if (entry->macro())
        entry->macro()->updateToolTip(action);
      if (!enabled)
        action->setEnabled(false);
      if (!visible)
        action->setVisible(false);
      if (entry->displayText(true) != raw)
        track(action, raw);
      if (isMenuType(entry) && action->menu())
        fillMenuOnPath(action->menu(), popMenuOfMacro(entry, group), group);
    }
    else
    {
      const QString menuId = selectElement(entry->element(), QStringLiteral("MenuItem/MacroRef[@MenuMacroID!='']"))
                               .attribute(QStringLiteral("MenuMacroID"));
      // If the id leads to no pop menu, the button would have nothing to open and is left out.
      auto* referenced = group ? qobject_cast<kvnPopMenu*>(group->item(menuId).get()) : nullptr;
      if (!referenced)
        continue;
      // A menu that the action already has is reused. A new one has no parent and is not owned by
      // the action, so it is deleted through the action's destroyed signal.
      if (!action->menu())
      {
        auto* menu = new QMenu;
        menu->setToolTipsVisible(true);
        QObject::connect(action, &QObject::destroyed, menu, &QObject::deleteLater);
        action->setMenu(menu);
      }
      bar->addAction(action);
      // For this kind of button the flags of the referenced menu decide, not those of the entry.
      if (!referenced->isEnabled())
        action->setEnabled(false);
      if (!referenced->isVisible())
        action->setVisible(false);
      if (entry->displayText(true) != raw)
        track(action, raw);
      fillMenuOnPath(action->menu(), referenced, group);
    }
    setToolButtonStyleFor(bar, action, style);
    entry->refresh(QStringLiteral("internal_refresh"), QString());
  }
}

// Matches by the shown title, unlike fillRibbonPage, which goes by object name. The first panel
// with that title wins, and a new one is added only if none has it.
Qtitan::RibbonGroup* findOrAddRibbonGroup(Qtitan::RibbonPage* page, const QString& title)
{
  if (!page)
    return nullptr;
  for (Qtitan::RibbonGroup* panel : page->groups())
    if (panel->title() == title)
      return panel;
  Qtitan::RibbonGroup* panel = page->addGroup(title);
  panel->setContentsMargins(15, 15, 15, 15);
  return panel;
}

// Panels follow the order of the source's children; unlike the buttons within a panel, they are
// not sorted by MenuOrder.
void kvnCustomization::fillRibbonPage(Qtitan::RibbonPage* page, kvnRibbonPage* source, kvnCustomGroup* group)
{
  if (!page || !source)
    return;
  for (const kvnMenuItemPtr& holder : source->children())
  {
    auto* item = qobject_cast<kvnRibbonGroup*>(holder.get());
    if (!item)
      continue;
    const QString raw = item->displayText(false);
    if (raw.isEmpty())
      continue;
    // Uid and raw title identify a panel within its page, so a second source group with the same
    // pair is skipped, along with its buttons.
    const QString name = item->uid() + QLatin1Char('_') + raw;
    if (page->findChild<Qtitan::RibbonGroup*>(name))
      continue;
    const QString shown = item->displayText(true);
    Qtitan::RibbonGroup* panel = page->addGroup(shown);
    panel->setContentsMargins(15, 15, 15, 15);
    panel->setObjectName(name);
    if (shown != raw)
    {
      if (!item->isVisible())
        panel->setVisible(false);
      panel->setEnabled(item->isEnabled());
      track(panel, raw);
    }
    fillRibbonGroup(panel, item, group);
  }
}

// Places the entries in one of three ways: controls attached as plain actions, menus spread out as
// a row of buttons, or single ribbon buttons with an optional popup. Other tags, and buttons
// without a title or action, are skipped.
void kvnCustomization::fillRibbonGroup(Qtitan::RibbonGroup* panel, kvnRibbonGroup* source, kvnCustomGroup* group)
{
  if (!panel || !source)
    return;
  for (const kvnMenuItemPtr& holder : orderedEntries(source))
  {
    kvnMenuItemBase* entry = holder.get();
    const QString tag = tagName(entry);
    QAction* action = entry->action();
    if (tag == QLatin1String("RibbonControl"))
    {
      if (!action)
        continue;
      // The qualified call chooses QWidget's addAction, which attaches the action to the panel
      // without making a button. The panel's own addAction, used further down, places a ribbon
      // button.
      panel->QWidget::addAction(action);
      if (!entry->isEnabled())
        action->setEnabled(false);
      if (!entry->isVisible())
        action->setVisible(false);
      continue;
    }
    if (tag != QLatin1String("RibbonButton"))
      continue;
    const QString raw = entry->displayText(false);
    if (raw.isEmpty() || !action)
      continue;
    const QDomElement element = entry->element();
    const QString style = element.attribute(QStringLiteral("ButtonStyle"));
    const QString control = element.attribute(QStringLiteral("MenuControl"));
    const bool menuType = isMenuType(entry);
    const bool big = menuType && kvnCuiIsTrue(element.attribute(QStringLiteral("BigIcons")));
    // The two flags overlap. SmallImage sets both, LargeImage only imageOnly, SmallImageAndText
    // only small, and other styles neither.
    const bool imageOnly = style == QLatin1String("SmallImage") || style == QLatin1String("LargeImage");
    const bool small = style == QLatin1String("SmallImage") || style == QLatin1String("SmallImageAndText");
    QAction* placed = action;
    kvnPopMenu* popMenu = menuType ? popMenuOfMacro(entry, group) : nullptr;
    // The menu's entries are shown side by side on the panel instead of in a popup. This needs a
    // macro of type Menu; with any other type the entry becomes an ordinary button below.
    if ((control == QLatin1String("ButtonsGroup") || control == QLatin1String("RibbonToolbar")) && menuType)
    {
      const int size =
        panel->style()->pixelMetric(big ? QStyle::PM_LargeIconSize : QStyle::PM_SmallIconSize, nullptr, panel);
      // A temporary menu that collects the entries through the usual fill, in their sorted order.
      // It takes no ownership of the entries' own actions, so those remain when it goes out of
      // scope.
      QMenu rows;
      fillMenuOnPath(&rows, popMenu, group);
      Qtitan::RibbonToolBarControl* toolbar =
        control == QLatin1String("RibbonToolbar") ? new Qtitan::RibbonToolBarControl(panel) : nullptr;
      // Exactly one of toolbar and buttons is set, so the test of buttons in the loop is enough to
      // choose where a button goes.
      QButtonGroup* buttons = toolbar ? nullptr : new QButtonGroup(panel);
      for (QAction* rowAction : rows.actions())
      {
        auto* button = new Qtitan::RibbonButton(panel);
        if (button->iconSize().width() != size)
          button->setIconSize(QSize(size, size));
        button->setDefaultAction(rowAction);
        button->setToolButtonStyle(imageOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        // Checked a second time because setting the default action or the style may have changed
        // the icon size.
        if (button->iconSize().width() != size)
          button->setIconSize(QSize(size, size));
        if (buttons)
        {
          panel->addWidget(button);
          // The id -1 lets QButtonGroup assign ids itself. The group is exclusive by default, so
          // of its checkable buttons one at a time is checked.
          buttons->addButton(button, -1);
        }
        else
          toolbar->addWidget(button);
      }
      if (toolbar)
      {
        panel->addControl(toolbar);
        for (int i = 0; i < 4; ++i)
          if (Qtitan::RibbonControlSizeDefinition* definition = toolbar->sizeDefinition(i))
            definition->setImageSize(big ? 1 : 2);
      }
    }
    else
    {
      // Icon only is tested first, so a SplitButton with style LargeImage shows no text. A
      // SplitButton of type Menu with a text style puts the text under the icon, and the rest put
      // it beside.
      const Qt::ToolButtonStyle buttonStyle =
        imageOnly ? Qt::ToolButtonIconOnly
                  : (control == QLatin1String("SplitButton") && menuType ? Qt::ToolButtonTextUnderIcon
                                                                         : Qt::ToolButtonTextBesideIcon);
      QMenu* popup = nullptr;
      if (menuType)
      {
        if (big)
          popup = new BigIconsOfficePopupMenu(mainRibbonBar());
        else
          popup = new Qtitan::OfficePopupMenu;
        popup->setToolTipsVisible(true);
        // A popup with a parent is deleted by it. One without is tied to the action, since setMenu
        // takes no ownership.
        if (!popup->parent())
          QObject::connect(action, &QObject::destroyed, popup, &QObject::deleteLater);
        action->setMenu(popup);
      }
      // The panel may hand back another action than the one passed in, so the control lookup and
      // the title tracking below use the returned one.
      placed = panel->addAction(action, buttonStyle, popup, QToolButton::MenuButtonPopup, 1);
      if (auto* button = qobject_cast<Qtitan::RibbonButtonControl*>(panel->controlByAction(placed)))
      {
        // The label is set in all four size definitions, so an icon-only button stays without text
        // when the ribbon changes the button's size. Sizes without a definition are skipped.
        for (int size : {2, 1, 0, 3})
          if (Qtitan::RibbonControlSizeDefinition* definition = button->sizeDefinition(size))
            definition->setLabelVisible(!imageOnly);
        for (int size = 0; size < 4; ++size)
          if (Qtitan::RibbonControlSizeDefinition* definition = button->sizeDefinition(size))
            definition->setImageSize(1);
        if (small)
          button->setToolButtonStyle(buttonStyle);
        else if (button->toolButton())
          button->toolButton()->setMinimumWidth(64);
        if (control == QLatin1String("SplitButton") && button->toolButton())
        {
          // A click on the button part runs the remembered action, while the popup's triggered
          // signal changes which one is remembered. UniqueConnection keeps a repeated connect from
          // running the slot twice.
          connect(button->toolButton(), &QToolButton::clicked, this, &kvnCustomization::onSplitButtonClicked,
                  Qt::UniqueConnection);
          if (popup)
            connect(popup, &QMenu::triggered, this, &kvnCustomization::onSplitButtonMenuTriggered, Qt::UniqueConnection);
        }
      }
    }
    entry->refresh(QStringLiteral("internal_refresh"), QString());
    if (entry->displayText(true) != raw)
      track(placed, raw);
    // The popup is filled only now, after the button exists, because the split button set-up below
    // needs both. Button rows were filled above and are left out.
    if (!(control == QLatin1String("ButtonsGroup") || control == QLatin1String("RibbonToolbar")) && menuType &&
        action->menu())
    {
      QMenu* menu = action->menu();
      fillMenuOnPath(menu, popMenu, group);
      auto* button = qobject_cast<Qtitan::RibbonButtonControl*>(panel->controlByAction(placed));
      // Gives a split button its starting choice, the first action of its menu. The RibbonControl
      // property on the menu leads onSplitButtonMenuTriggered to the button, and lastAction on the
      // tool button is what onSplitButtonClicked triggers. With an empty menu neither is set, and
      // a click does nothing.
      if (control == QLatin1String("SplitButton") && !menu->actions().isEmpty() && button && button->toolButton())
      {
        QAction* first = menu->actions().first();
        menu->setProperty("RibbonControl", QVariant::fromValue(button));
        button->toolButton()->setProperty("lastAction", QVariant::fromValue(first));
        button->toolButton()->setIcon(first->icon());
      }
    }
  }
}

// Makes the picked action the button's new default: if the menu holds Line and Arc and Arc is
// picked, the button shows Arc's icon and the next plain click triggers Arc. It relies on
// sender(), so it works only when called through a signal from the popup.
void kvnCustomization::onSplitButtonMenuTriggered(QAction* action)
{
  QObject* menu = sender();
  auto* button = menu ? menu->property("RibbonControl").value<Qtitan::RibbonButtonControl*>() : nullptr;
  if (!button || !button->toolButton() || !action)
    return;
  button->toolButton()->setProperty("lastAction", QVariant::fromValue(action));
  button->toolButton()->setIcon(action->icon());
}

// The sender is the tool button itself, which carries the lastAction property. Without a
// remembered action the click has no effect.
void kvnCustomization::onSplitButtonClicked()
{
  QObject* button = sender();
  QAction* last = button ? button->property("lastAction").value<QAction*>() : nullptr;
  if (last)
    last->trigger();
}
