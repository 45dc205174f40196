// The Options menu, the themes and the ribbon's own controls of the main window.
#include "OdqMainWindow.h"

#include "QtitanRibbon.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonQuickAccessBar.h"
#include "QtnRibbonSystemButton.h"
#include "kvnApplication.h"
#include "kvnCustomization.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QWhatsThis>

namespace {

// Initial and Fusion are plain Qt styles that applyTheme creates through QStyleFactory; the other
// kinds are ribbon styles that ribbonStyleFor turns into objects.
enum class StyleKind { Initial, Fusion, Photoshop, Office2007, Scenic, Office2010, Office2013, Office2016 };

// One selectable look: a style class plus, where that class has several looks, the number handed
// to its setTheme.
struct ThemeEntry
{
  // The key that ties a theme together: it is also the object name of the menu action, the value
  // kept in m_themeName and the text written to the settings. Renaming an entry here means
  // renaming it in buildStyleMenu too, and names stored earlier no longer match.
  const char* name;
  StyleKind kind;
  int theme;          // -1: the style has one look
  bool followStyle;   // the system button follows the style
};

// Lookup is by name, so the order of rows is free and need not match the menu: Office 2010 is
// listed there as Blue, Silver, Black, while the numbers here are 1, 2, 0. What must be right is
// the number beside each name.
const ThemeEntry kThemes[] = {
  {"Default", StyleKind::Initial, -1, false},
  {"Fusion", StyleKind::Fusion, -1, false},
  {"AdobePhotoshopLightGray", StyleKind::Photoshop, 0, false},
  {"AdobePhotoshopGray", StyleKind::Photoshop, 1, false},
  {"AdobePhotoshopDarkGray", StyleKind::Photoshop, 2, false},
  {"AdobePhotoshopBlack", StyleKind::Photoshop, 3, false},
  {"Office2007Blue", StyleKind::Office2007, 0, true},
  {"Office2007Black", StyleKind::Office2007, 1, true},
  {"Office2007Silver", StyleKind::Office2007, 2, true},
  {"Office2007Aqua", StyleKind::Office2007, 3, true},
  {"Windows7Scenic", StyleKind::Scenic, -1, true},
  {"Office2010Black", StyleKind::Office2010, 0, false},
  {"Office2010Blue", StyleKind::Office2010, 1, false},
  {"Office2010Silver", StyleKind::Office2010, 2, false},
  {"Office2013White", StyleKind::Office2013, 0, false},
  {"Office2013Gray", StyleKind::Office2013, 1, false},
  {"Office2013Dark", StyleKind::Office2013, 2, false},
  {"Office2016Colorful", StyleKind::Office2016, 0, false},
  {"Office2016White", StyleKind::Office2016, 1, false},
  {"Office2016DarkGray", StyleKind::Office2016, 2, false},
  {"Office2016Black", StyleKind::Office2016, 3, false},
};

// The match is exact and case-sensitive, and the result points into the static table, so callers
// neither free it nor worry about its lifetime. An unknown name gives null.
const ThemeEntry* themeEntry(const QString& name)
{
  for (const ThemeEntry& entry : kThemes)
    if (name == QLatin1String(entry.name))
      return &entry;
  return nullptr;
}

// The style in use when it is of the class, else a new one.
template <class StyleClass>
Qtitan::RibbonStyle* reusedOrNew()
{
  // Reuse keeps a change within one family cheap: the installed object only gets another theme
  // number. The caller has to compare the result with QApplication::style() to learn whether it
  // still needs installing.
  if (auto* current = qobject_cast<StyleClass*>(QApplication::style()))
    return current;
  // A new style has no owner until applyTheme passes it to QApplication::setStyle, which takes it
  // over.
  return new StyleClass;
}

Qtitan::RibbonStyle* ribbonStyleFor(StyleKind kind)
{
  switch (kind)
  {
  case StyleKind::Photoshop: return reusedOrNew<Qtitan::AdobePhotoshopStyle>();
  case StyleKind::Office2007: return reusedOrNew<Qtitan::Office2007Style>();
  case StyleKind::Scenic: return reusedOrNew<Qtitan::Windows7ScenicStyle>();
  case StyleKind::Office2010: return reusedOrNew<Qtitan::Office2010Style>();
  case StyleKind::Office2013: return reusedOrNew<Qtitan::Office2013Style>();
  case StyleKind::Office2016: return reusedOrNew<Qtitan::Office2016Style>();
  // Initial and Fusion end here; applyTheme deals with both before it calls this function, so null
  // means that there is no ribbon style to set.
  default: return nullptr;
  }
}

// The picture of a resource, or a drawn chevron when the program ships none.
QIcon ribbonIcon(const QString& resource, bool down)
{
  if (QFile::exists(resource))
    return QIcon(resource);
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The pen takes the text colour of the palette in force now. The colour is baked into the
  // pixmap, so a drawn icon changes colour only when it is made again.
  painter.setPen(QPen(QApplication::palette().color(QPalette::WindowText), 1.6));
  // Y grows downwards in a pixmap: with down set, the middle point (8, 10) lies below the ends at
  // y = 6 and the chevron points down; otherwise the middle is at y = 6 above ends at y = 10.
  const QPolygonF chevron = down ? QPolygonF({QPointF(4, 6), QPointF(8, 10), QPointF(12, 6)})
                                 : QPolygonF({QPointF(4, 10), QPointF(8, 6), QPointF(12, 10)});
  painter.drawPolyline(chevron);
  return QIcon(pixmap);
}

// Looked up at each use instead of being stored; null without an application object, so callers
// test the result.
kvnCustomization* customizationManager()
{
  kvnApplication* app = kvnApplication::instance();
  return app ? kvnFindService<IkvnMainWindow>()->customization() : nullptr;
}

} // namespace

// Builds the theme choices as checkable actions whose object names are the keys of kThemes. The
// visible texts are translated and may repeat ("Black" occurs in four submenus), so only the
// object name identifies a theme.
QMenu* OdqMainWindow::buildStyleMenu(QWidget* parent)
{
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("MnuAppStyle"));
  // One exclusive group spans the main menu and its submenus, so choosing a theme in one submenu
  // unchecks the choice in another. It also gives a single triggered signal for all of them.
  m_styleActions = new QActionGroup(this);
  m_styleActions->setExclusive(true);
  auto add = [this](QMenu* into, const QString& text, const char* name) {
    QAction* action = into->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    m_styleActions->addAction(action);
  };
  add(menu, tr("Default"), "Default");
  add(menu, tr("Fusion"), "Fusion");
  menu->addSeparator();
  QMenu* photoshop = menu->addMenu(tr("Adobe Photoshop"));
  add(photoshop, tr("Light Gray"), "AdobePhotoshopLightGray");
  add(photoshop, tr("Gray"), "AdobePhotoshopGray");
  add(photoshop, tr("Dark Gray"), "AdobePhotoshopDarkGray");
  add(photoshop, tr("Black"), "AdobePhotoshopBlack");
  QMenu* office2007 = menu->addMenu(tr("Office 2007"));
  add(office2007, tr("Blue"), "Office2007Blue");
  add(office2007, tr("Black"), "Office2007Black");
  add(office2007, tr("Silver"), "Office2007Silver");
  add(office2007, tr("Aqua"), "Office2007Aqua");
  menu->addSeparator();
  add(menu, tr("Windows 7 Scenic"), "Windows7Scenic");
  QMenu* office2010 = menu->addMenu(tr("Office 2010"));
  add(office2010, tr("Blue"), "Office2010Blue");
  add(office2010, tr("Silver"), "Office2010Silver");
  add(office2010, tr("Black"), "Office2010Black");
  QMenu* office2013 = menu->addMenu(tr("Office 2013"));
  add(office2013, tr("White"), "Office2013White");
  add(office2013, tr("Light Gray"), "Office2013Gray");
  add(office2013, tr("Dark Gray"), "Office2013Dark");
  QMenu* office2016 = menu->addMenu(tr("Office 2016"));
  add(office2016, tr("Colorful"), "Office2016Colorful");
  add(office2016, tr("White"), "Office2016White");
  add(office2016, tr("Dark Gray"), "Office2016DarkGray");
  add(office2016, tr("Black"), "Office2016Black");
  connect(m_styleActions, &QActionGroup::triggered, this, &OdqMainWindow::optionsTheme, Qt::UniqueConnection);
  return menu;
}

// Creates the menu and the actions that the other ribbon handlers use later:
// showQuickAccessCustomizeMenu adds m_showBelow, m_showAbove, m_minimizeMenuAction and
// m_customizeAction to a menu it is given, so this has to run before that menu is opened.
void OdqMainWindow::buildOptionsMenu()
{
  Qtitan::RibbonBar* bar = ribbonBar();
  m_optionsMenu = bar->addMenu(tr("Options"));
  m_optionsMenu->setObjectName(QStringLiteral("MnuAppOptions"));
  bar->addAction(QWhatsThis::createAction(bar), Qt::ToolButtonTextOnly);

  QAction* style = m_optionsMenu->addAction(tr("Style"));
  style->setMenu(buildStyleMenu(this));

  QAction* language = m_optionsMenu->addAction(tr("Language"));
  auto* languages = new QMenu(bar);
  languages->setObjectName(QStringLiteral("MnuLanguage"));
  language->setMenu(languages);
  fillLanguageMenu(languages);
  connect(languages, &QMenu::triggered, this, &OdqMainWindow::onLanguageChanged, Qt::UniqueConnection);

  // Both actions run the same slot, which flips the position; they differ only in text, and
  // showQuickAccessCustomizeMenu offers the one that fits the current position.
  m_showBelow = new QAction(tr("Show Below the Ribbon"), this);
  m_showAbove = new QAction(tr("Show Above the Ribbon"), this);
  connect(m_showBelow, &QAction::triggered, this, &OdqMainWindow::switchQuickAccessBarPosition);
  connect(m_showAbove, &QAction::triggered, this, &OdqMainWindow::switchQuickAccessBarPosition);

  QAction* titleBar = m_optionsMenu->addAction(tr("Styled TitleBar"));
  titleBar->setCheckable(true);
  titleBar->setChecked(bar->isFrameThemeEnabled());
  // The two connections keep the check mark and the bar in step without a loop: the action reports
  // through triggered, which setChecked does not emit.
  connect(titleBar, &QAction::triggered, bar, &Qtitan::RibbonBar::setFrameThemeEnabled);
  connect(bar, &Qtitan::RibbonBar::frameThemeChanged, titleBar, &QAction::setChecked);

  if (Qtitan::RibbonQuickAccessBar* quick = bar->quickAccessBar())
    connect(quick, &Qtitan::RibbonQuickAccessBar::showCustomizeMenu, this, &OdqMainWindow::showQuickAccessCustomizeMenu);

  m_minimizeButton = bar->addAction(ribbonIcon(QStringLiteral(":/images/ribbonMinimize.png"), false),
                                    tr("Minimize the Ribbon"), Qt::ToolButtonIconOnly);
  m_minimizeButton->setObjectName(QStringLiteral("kvnMinimizeRibbon"));
  m_minimizeButton->setCheckable(true);
  m_minimizeButton->setStatusTip(tr("Show only the tab names on the Ribbon"));
  m_minimizeButton->setShortcut(QKeySequence(tr("Ctrl+F1")));
  // A click checks the button by itself, but the slot goes by the ribbon's own state;
  // minimizationChanged then brings the button and the menu action to the state reached.
  connect(m_minimizeButton, &QAction::triggered, this, &OdqMainWindow::maximizeRibbonToggle);
  connect(bar, &Qtitan::RibbonBar::minimizationChanged, this, &OdqMainWindow::minimizationRibbonChangedIcon);

  m_minimizeMenuAction = new QAction(tr("Minimize the Ribbon"), this);
  m_minimizeMenuAction->setCheckable(true);
  connect(m_minimizeMenuAction, &QAction::triggered, this, &OdqMainWindow::maximizeRibbonToggle);

  connect(bar, &Qtitan::RibbonBar::showRibbonContextMenu, this, &OdqMainWindow::showRibbonContextMenu);

  m_customizeAction = new QAction(tr("Customize Workspace"), this);
  connect(m_customizeAction, &QAction::triggered, this, [this]() {
    // The manager is fetched when the action is triggered, so the action also works if there was
    // none while the menu was being built.
    if (kvnCustomization* manager = customizationManager())
      manager->showConfigDialog(this);
  });
  bar->showQuickAccess(true);

  if (kvnCustomization* manager = customizationManager())
    connect(manager, &kvnCustomization::configDialogAccepted, this, &OdqMainWindow::onCustomizeDialogAccepted,
            Qt::UniqueConnection);
  connect(bar, &Qtitan::RibbonBar::currentPageChanged, this, &OdqMainWindow::onRibbonPageChanged, Qt::UniqueConnection);
}

// Receives the triggered signal of the style group; the object name set in buildStyleMenu carries
// the theme name.
void OdqMainWindow::optionsTheme(QAction* action)
{
  if (action)
    applyTheme(action->objectName());
}

// Switches the application style, then records the name, recolours the status bar, updates the
// check marks and stores the choice. For example, going from Office2010Black to Office2010Silver
// reuses the current style object, finds theme 0 instead of 2 and calls setTheme(2) without
// installing a style.
void OdqMainWindow::applyTheme(const QString& name)
{
  Qtitan::RibbonSystemButton* systemButton = ribbonBar()->systemButton();
  if (systemButton)
    systemButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (name == m_themeName)
    return;
  if (const ThemeEntry* entry = themeEntry(name))
  {
    if (entry->kind == StyleKind::Initial)
      QApplication::setStyle(QStyleFactory::create(m_initialStyleName));
    else if (entry->kind == StyleKind::Fusion)
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    else if (Qtitan::RibbonStyle* style = ribbonStyleFor(entry->kind))
    {
      if (entry->followStyle && systemButton)
        systemButton->setToolButtonStyle(Qt::ToolButtonFollowStyle);
      // Themes of -1 are skipped, as such a style has no variants. Setting the variant before
      // setStyle means a new style is installed with its final look.
      if (entry->theme >= 0 && style->getTheme() != entry->theme)
        style->setTheme(entry->theme);
      // A reused style already belongs to the application and is not handed over a second time.
      if (QApplication::style() != style)
        QApplication::setStyle(style);
    }
  }
  m_themeName = name;
  // Read after the style change, since a style can bring its own palette. The result is a rule
  // such as "color:#000000".
  statusBar()->setStyleSheet(QStringLiteral("color:") + QApplication::palette().color(QPalette::WindowText).name());
  updateThemeActions();
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    app->settings().setValue(QStringLiteral("24.1/objectProps/theme"), name);
}

void OdqMainWindow::updateThemeActions()
{
  // A theme can be applied before the style menu exists; there is nothing to check then.
  if (!m_styleActions)
    return;
  for (QAction* action : m_styleActions->actions())
    action->setChecked(action->objectName() == m_themeName);
}

// Works from the ribbon's state and not from the sender's check mark, so the button, its shortcut
// and the menu action can share it.
void OdqMainWindow::maximizeRibbonToggle() { ribbonBar()->setMinimized(!ribbonBar()->isMinimized()); }

// Follows the ribbon's state however it was changed. setChecked emits toggled but not triggered,
// so updating the two actions does not call maximizeRibbonToggle again.
void OdqMainWindow::minimizationRibbonChangedIcon(bool minimized)
{
  if (m_minimizeButton)
  {
    m_minimizeButton->setChecked(minimized);
    m_minimizeButton->setIcon(minimized ? ribbonIcon(QStringLiteral(":/images/ribbonMaximize.png"), true)
                                        : ribbonIcon(QStringLiteral(":/images/ribbonMinimize.png"), false));
  }
  if (m_minimizeMenuAction)
    m_minimizeMenuAction->setChecked(minimized);
}

void OdqMainWindow::switchQuickAccessBarPosition()
{
  Qtitan::RibbonBar* bar = ribbonBar();
  bar->setQuickAccessBarPosition(bar->quickAccessBarPosition() == Qtitan::RibbonBar::QATopPosition
                                   ? Qtitan::RibbonBar::QABottomPosition
                                   : Qtitan::RibbonBar::QATopPosition);
}

void OdqMainWindow::showQuickAccessCustomizeMenu(QMenu* menu)
{
  if (!menu)
    return;
  menu->addSection(tr("Common Customization"));
  // With the bar on top the menu offers "Show Below the Ribbon"; triggering it moves the bar to
  // the bottom, and the next opening offers "Show Above the Ribbon". The actions stay owned by the
  // window, so they can be added to a menu each time.
  menu->addAction(ribbonBar()->quickAccessBarPosition() == Qtitan::RibbonBar::QATopPosition ? m_showBelow : m_showAbove);
  menu->addSeparator();
  menu->addAction(m_minimizeMenuAction);
  menu->addAction(m_customizeAction);
}

void OdqMainWindow::showRibbonContextMenu(QMenu* menu, QContextMenuEvent* event)
{
  (void)menu;
  // The ribbon shows no context menu of its own.
  if (event)
    event->setAccepted(false);
}

void OdqMainWindow::onCustomizeDialogAccepted()
{
  kvnCustomization* manager = customizationManager();
  if (!manager)
    return;
  // The dialog's edits reach the files in every run, before the reload.
  manager->saveDialogEdits();
  // All enabled groups are reloaded before the interface is built once from them; building inside
  // the loop would mix new groups with old ones.
  for (const QString& group : manager->enabledGroupNames())
    manager->reloadGroup(group);
  manager->buildUi(true);
  ensureSystemButton();
}

// Slot for objects that carry their macro in the dynamic property "macro". It relies on sender(),
// so a direct call does nothing, as does a sender whose property is missing, of another type or
// null. The property holds a plain pointer: the macro has to outlive the object that signals.
void OdqMainWindow::onMacroShortcut()
{
  QObject* source = sender();
  if (!source)
    return;
  const QVariant value = source->property("macro");
  if (!value.canConvert<kvnMenuMacro*>())
    return;
  if (kvnMenuMacro* macro = value.value<kvnMenuMacro*>())
    macro->execute();
}

void OdqMainWindow::fillLanguageMenu(QMenu* menu)
{
  if (!menu)
    return;
  // Clearing first lets the same menu be filled again without doubling its entries; without an
  // application object it stays empty.
  menu->clear();
  kvnApplication* app = kvnApplication::instance();
  if (!app)
    return;
  const QString current = kvnFindService<IkvnAppSettings>()->currentLanguage();
  for (const QString& code : app->availableLanguages())
  {
    QAction* action = menu->addAction(app->languageDisplayName(code));
    // The language code travels in the action's data, because the visible text is only a display
    // name; onLanguageChanged reads it back.
    action->setData(code);
    action->setCheckable(true);
    // These actions are in no exclusive group, so a click leaves the former language checked as
    // well until the menu is filled again from the current one.
    action->setChecked(code == current);
  }
}

void OdqMainWindow::onLanguageChanged(QAction* action)
{
  kvnApplication* app = kvnApplication::instance();
  if (!action || !app)
    return;
  // QMenu::addAction makes the menu the parent of the action, which is how the menu is found here.
  // It is taken before the language changes, and the QPointer turns null if the menu is destroyed
  // meanwhile.
  QPointer<QMenu> menu = qobject_cast<QMenu*>(action->parent());
  app->setLanguage(action->data().toString());
  // Filled again once the triggered action has finished its signal: clearing deletes it.
  if (menu)
    QTimer::singleShot(0, menu, [menu]() { fillLanguageMenu(menu); });
}
