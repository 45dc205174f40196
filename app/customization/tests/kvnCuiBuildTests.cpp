// The build of the main window's user interface from the groups, and the
// builders of each widget, over the build fixture.
#include "kvnCuiTestSupport.h"

#include "kvnRecordingAppProps.h"

#include "QtnRibbonButton.h"
#include "QtnRibbonControls.h"
#include "QtnRibbonGroup.h"
#include "QtnRibbonPage.h"
#include "QtnRibbonQuickAccessBar.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QStyle>
#include <QToolButton>

namespace
{
// Writes a separator as "|", so one list comparison checks names, order and separators together.
QStringList texts(const QList<QAction*>& actions)
{
  QStringList out;
  for (QAction* action : actions)
    out << (action->isSeparator() ? QStringLiteral("|") : action->text());
  return out;
}

// The backstage can hold actions of its own; the property marks those the build added. An action
// without the property reads as false and is left out.
QList<QAction*> extras(QWidget* view)
{
  QList<QAction*> out;
  for (QAction* action : view->actions())
    if (action->property("kvnBackstageViewExtra").toBool())
      out << action;
  return out;
}

class CuiBuild : public kvnCuiManagerTest
{
protected:
  // The console value makes the expression $(erase) give "~Erase". The menu test relies on it: the
  // context menu must show the entry as "Erase" and disabled.
  void SetUp() override
  {
    kvnCuiManagerTest::SetUp();
    makeManager();
    makeWindow();
    console.values = {{"$(erase)", "~Erase"}};
  }
  QString loadFixture(const char* name = "build.cui")
  {
    // Loads a copy of the fixture written by the test, not the fixture itself, and returns the
    // name of the loaded group, which tests compare with the one they expect.
    return manager->loadFile(write(QLatin1String(name), kvnCuiReadFile(kvnCuiFixture(name))));
  }
  Qtitan::RibbonBar* bar() { return window->ribbonBar(); }
  Qtitan::RibbonBackstageView* backstage() { return bar()->systemButton()->backstage(); }
  // Needs the group BUILD to be loaded and to contain the uid, since neither lookup is checked for
  // null.
  QAction* macroAction(const char* uid) { return manager->group("BUILD")->macro(uid)->action(); }
  Qtitan::RibbonButtonControl* ribbonButton(Qtitan::RibbonGroup* panel, QAction* action)
  {
    // Gives null when the panel shows no control for the action, or one that is not a button.
    return qobject_cast<Qtitan::RibbonButtonControl*>(panel->controlByAction(action));
  }
};
} // namespace

// Checks which pop menus become menus of the bar and what each contains, with the emphasis on
// references that lead back to a menu already being built.
TEST_F(CuiBuild, MenusFollowMenuOrderResolveReferencesAndEndAtCycles)
{
  ASSERT_EQ(loadFixture(), "BUILD");
  manager->buildUi(true);

  // The application menu fills the backstage and is no menu of the bar.
  ASSERT_EQ(texts(extras(backstage())), (QStringList{"New", "Open", "|", "Walls"}));
  // The last extra is the Walls submenu, so this also checks that nested menus are filled inside
  // the backstage.
  EXPECT_EQ(texts(extras(backstage()).last()->menu()->actions()), (QStringList{"Wall", "Fence"}));
  EXPECT_EQ(window->findChild<QMenu*>("PMU_0001_Application"), nullptr);

  QMenu* draw = window->findChild<QMenu*>("ID_MnDraw_Draw");
  ASSERT_NE(draw, nullptr);
  // Nameless and unknown references, nameless entries and entries without macro add nothing.
  EXPECT_EQ(texts(draw->actions()), (QStringList{"Wall", "|", "Fence", "Walls", "Loop"}));
  // Follows the cycle by hand. Draw holds Loop, and Loop holds Wall, itself and Back. The inner
  // Loop must be empty, and Back must hold a Loop that is empty too; a build without a stop for
  // cycles would never return.
  QMenu* loop = draw->actions().last()->menu();
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(texts(loop->actions()), (QStringList{"Wall", "Loop", "Back"}));
  EXPECT_TRUE(loop->actions().at(1)->menu()->actions().isEmpty()) << "a menu inside itself stays empty";
  QMenu* back = loop->actions().at(2)->menu();
  ASSERT_EQ(texts(back->actions()), QStringList{"Loop"});
  EXPECT_TRUE(back->actions().first()->menu()->actions().isEmpty()) << "two menus naming each other";

  // Without aliases, or as a buttons group, a pop menu is no menu.
  EXPECT_EQ(window->findChild<QMenu*>("ID_MnQuiet_Quiet"), nullptr);
  EXPECT_EQ(window->findChild<QMenu*>("ID_MnGroup_Group"), nullptr);

  // The context menu sets a disabled entry's state at once and tracks it.
  ASSERT_NE(context.get(), nullptr);
  EXPECT_EQ(texts(context->actions()).first(), QStringLiteral("Erase"));
  // The state must be right straight after the build, with no refresh in between. The tracked name
  // is the unevaluated expression, which lets a later refresh evaluate it again.
  EXPECT_FALSE(context->actions().first()->isEnabled());
  EXPECT_EQ(manager->trackedName(context->actions().first()), QStringLiteral("$(erase)"));
}

TEST_F(CuiBuild, ToolbarsAreDockedStyledAndHiddenAsTheirItemsSay)
{
  ASSERT_EQ(loadFixture(), "BUILD");
  manager->buildUi(true);
  QToolBar* site = window->findChild<QToolBar*>("TB1_Site");
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(window->toolBarArea(site), Qt::LeftToolBarArea);
  EXPECT_EQ(texts(site->actions()), (QStringList{"Wall", "Fence", "|", "Walls"})) << "the flyout adds nothing";
  EXPECT_EQ(texts(site->actions().last()->menu()->actions()), (QStringList{"Wall", "Fence"}));
  // Asks the tool button that the toolbar made for the action, because the style is set per button
  // and may differ from the toolbar's own.
  auto style = [site](QAction* action) {
    return qobject_cast<QToolButton*>(site->widgetForAction(action))->toolButtonStyle();
  };
  EXPECT_EQ(style(site->actions().at(0)), Qt::ToolButtonIconOnly);
  EXPECT_EQ(style(site->actions().at(1)), Qt::ToolButtonTextBesideIcon);
  // The expected size comes from the widget's style, as the metric differs between platforms and
  // styles.
  const int large = site->style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, site);
  EXPECT_EQ(site->iconSize(), QSize(large, large));

  QToolBar* hidden = window->findChild<QToolBar*>("TB2_Hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(hidden->isHidden());
  // Saved properties win over the item; each build makes the toolbars again.
  window->stored.insert("TB2_Hidden/visible", true);
  // The guarded pointer turns null when the toolbar is deleted, so the check after the build
  // proves that the toolbar was made anew and not reused.
  QPointer<QToolBar> old = site;
  manager->buildUi(true);
  EXPECT_TRUE(old.isNull());
  EXPECT_FALSE(window->findChild<QToolBar*>("TB2_Hidden")->isHidden());
  EXPECT_EQ(window->findChildren<QToolBar*>("TB1_Site").size(), 1);
}

// Goes through the kinds of ribbon content in turn: page and panels, plain buttons, the split
// button with its remembered command, and the two forms of button row.
TEST_F(CuiBuild, RibbonPanelsButtonsSplitButtonsAndButtonRows)
{
  ASSERT_EQ(loadFixture(), "BUILD");
  manager->buildUi(true);
  ASSERT_EQ(bar()->pageCount(), 1);
  Qtitan::RibbonPage* page = bar()->page(0);
  EXPECT_EQ(page->objectName(), QStringLiteral("TAB1_Site"));
  EXPECT_EQ(page->title(), QStringLiteral("Site"));
  ASSERT_EQ(page->groupCount(), 2) << "a panel listed twice shows once";
  Qtitan::RibbonGroup* walls = page->group(0);
  EXPECT_EQ(walls->objectName(), QStringLiteral("P1_Walls"));
  EXPECT_EQ(page->group(1)->objectName(), QStringLiteral("P2_Rows"));

  Qtitan::RibbonButtonControl* imageOnly = ribbonButton(walls, macroAction("ID_Wall"));
  ASSERT_NE(imageOnly, nullptr);
  // The label must stay hidden at each of the four sizes, or it would appear when the ribbon
  // resizes the panel.
  for (int size = 0; size < 4; ++size)
    EXPECT_FALSE(imageOnly->sizeDefinition(size)->isLabelVisible());
  Qtitan::RibbonButtonControl* plain = ribbonButton(walls, macroAction("ID_Fence"));
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->sizeDefinition(0)->isLabelVisible());
  EXPECT_GE(plain->toolButton()->minimumWidth(), 64);

  // The split button repeats the command chosen last, with its icon.
  Qtitan::RibbonButtonControl* split = nullptr;
  // The split button is recognised by its lastAction property, which the other buttons of the
  // panel must not have.
  for (Qtitan::RibbonControl* control : walls->controls())
    if (auto* button = qobject_cast<Qtitan::RibbonButtonControl*>(control))
      if (button->toolButton()->property("lastAction").isValid())
        split = button;
  ASSERT_NE(split, nullptr);
  QToolButton* tool = split->toolButton();
  EXPECT_EQ(tool->property("lastAction").value<QAction*>(), macroAction("ID_Wall"));
  // A click runs the remembered command, here still the initial Wall, and the macro text lands in
  // the console's history.
  tool->click();
  EXPECT_EQ(console.history.last(), QStringLiteral("^C^C_wall"));
  QMenu* menu = manager->group("BUILD")->item("R3")->action()->menu();
  ASSERT_NE(menu, nullptr);
  // Emitting the signal stands for a user's choice in the menu, without opening it. The choice
  // must change both the remembered action and the icon, and the next click must run Fence.
  Q_EMIT menu->triggered(macroAction("ID_Fence"));
  EXPECT_EQ(tool->property("lastAction").value<QAction*>(), macroAction("ID_Fence"));
  // QIcon has no comparison operator; equal cache keys show that the button carries the icon of
  // the chosen action.
  EXPECT_EQ(tool->icon().cacheKey(), macroAction("ID_Fence")->icon().cacheKey());
  tool->click();
  EXPECT_EQ(console.history.last(), QStringLiteral("^C^C_fence"));

  // Button rows: one button per entry of the macro's pop menu.
  Qtitan::RibbonGroup* rows = page->group(1);
  // The panel holds both forms: one button group with two large buttons, and one ribbon toolbar
  // with two widgets at image size 1.
  QList<QButtonGroup*> groups = rows->findChildren<QButtonGroup*>();
  ASSERT_EQ(groups.size(), 1);
  ASSERT_EQ(groups.first()->buttons().size(), 2);
  const int large = rows->style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, rows);
  EXPECT_EQ(groups.first()->buttons().first()->iconSize(), QSize(large, large));
  QList<Qtitan::RibbonToolBarControl*> toolbars = rows->findChildren<Qtitan::RibbonToolBarControl*>();
  ASSERT_EQ(toolbars.size(), 1);
  EXPECT_EQ(toolbars.first()->widgets().size(), 2);
  EXPECT_EQ(int(toolbars.first()->sizeDefinition(0)->imageSize()), 1);
}

// ID_Fence and ID_Wall want the same key. Wall keeps it, Fence gets no shortcut, and a single
// warning must name both.
TEST_F(CuiBuild, ShortcutsRunTheirMacrosAndAKeyIsBoundOnce)
{
  ASSERT_EQ(loadFixture(), "BUILD");
  // Drops what loading may have reported, so that the count below covers the build alone.
  m_warnings.texts().clear();
  manager->buildUi(true);
  EXPECT_EQ(QStringList(manager->shortcuts().keys()), (QStringList{"ID_Open", "ID_Wall"}));
  ASSERT_EQ(manager->shortcuts().size(), 2);
  ASSERT_EQ(m_warnings.texts().size(), 1);
  EXPECT_TRUE(m_warnings.texts().first().contains("ID_Fence") && m_warnings.texts().first().contains("ID_Wall"))
    << m_warnings.texts().first().toStdString();
  QShortcut* wall = manager->shortcuts().value("ID_Wall").get();
  EXPECT_EQ(wall->parent(), window.get());
  EXPECT_EQ(wall->context(), Qt::WindowShortcut);
  // Emitting the signal avoids key events, which would need an active window.
  Q_EMIT wall->activated();
  EXPECT_EQ(console.history.last(), QStringLiteral("^C^C_wall"));
  manager->buildUi(true);
  EXPECT_EQ(manager->shortcuts().size(), 2);
  // Searching the window's children also finds shortcuts the manager no longer lists, so one left
  // over from the first build would make the count four.
  EXPECT_EQ(window->findChildren<QShortcut*>().size(), 2) << "the old shortcuts are gone";
}

// Builds twice and expects the counts of a single build, then unloads the group and expects the
// next build to leave nothing of it.
TEST_F(CuiBuild, ARebuildTearsDownWhatTheLastBuildMadeAndUnloadedGroupsGo)
{
  ASSERT_EQ(loadFixture(), "BUILD");
  manager->buildUi(true);
  // Without a teardown this second build would double the page, the backstage entries and the
  // context menu.
  manager->buildUi(true);
  EXPECT_EQ(bar()->pageCount(), 1);
  EXPECT_EQ(extras(backstage()).size(), 4);
  EXPECT_EQ(texts(bar()->quickAccessBar()->actions()), QStringList{"New"});
  EXPECT_EQ(context->actions().size(), 2);
  EXPECT_EQ(window->findChildren<QMenu*>("ID_MnDraw_Draw").size(), 1) << "the bar's menus are reused";

  ASSERT_TRUE(manager->unloadGroup("BUILD"));
  // The widgets are checked after another build, as it is the build that brings the window into
  // line with the loaded groups.
  manager->buildUi(true);
  EXPECT_EQ(bar()->pageCount(), 0);
  EXPECT_TRUE(extras(backstage()).isEmpty());
  EXPECT_TRUE(bar()->quickAccessBar()->actions().isEmpty());
  EXPECT_TRUE(context->actions().isEmpty());
  EXPECT_TRUE(manager->shortcuts().isEmpty());
  EXPECT_EQ(window->findChild<QToolBar*>("TB1_Site"), nullptr);
  // Tracked widgets must go with the group; an entry left here would refer to an action the build
  // has removed.
  EXPECT_TRUE(manager->trackedWidgets().isEmpty());
}

// Both groups define a macro with the same uid and the same key but another command. The group
// loaded last must supply the quick access bar as well as the shortcut, without a warning.
TEST_F(CuiBuild, TheLaterGroupsQuickAccessBarAndShortcutWin)
{
  const QString macro = kvnCuiMacro("ID_Same", "%1", "^C^C_%1", "<Shortcut Name=\"Ctrl+Alt+K\"/>");
  // The command fills both places in the macro and also names the button: file("A", "line") gives
  // group A a macro "line" that runs ^C^C_line. The group name is put in by replacing the
  // template's TEST.
  auto file = [&macro](const char* group, const char* command) {
    return kvnCuiDocument(macro.arg(command), QStringLiteral(
                            "<QuickAccessToolbarRoot><QuickAccessToolbar UID=\"Q\"><Name>Q</Name>"
                            "<ToolbarButton UID=\"B\"><Name>%1</Name><MenuItem><MacroRef MenuMacroID=\"ID_Same\"/>"
                            "</MenuItem></ToolbarButton></QuickAccessToolbar></QuickAccessToolbarRoot>")
                                             .arg(command))
      .replace("Name=\"TEST\"", QByteArray("Name=\"") + group + "\"");
  };
  ASSERT_EQ(loadText("a.cui", file("A", "line")), "A");
  ASSERT_EQ(loadText("b.cui", file("B", "circle")), "B");
  m_warnings.texts().clear();
  manager->buildUi(true);
  EXPECT_EQ(texts(bar()->quickAccessBar()->actions()), QStringList{"circle"});
  // One shortcut is left, as both share the uid; running it shows which group's macro it belongs
  // to.
  ASSERT_EQ(manager->shortcuts().size(), 1);
  Q_EMIT manager->shortcuts().first()->activated();
  EXPECT_EQ(console.history.last(), QStringLiteral("^C^C_circle"));
  EXPECT_TRUE(m_warnings.texts().isEmpty()) << "one UID in two groups is no clash";
}

TEST_F(CuiBuild, TheApplicationMenuIsKnownByUidAliasOrName)
{
  // The first three menus each qualify in a different way: by the alias FILE, by the alias POP1,
  // or by the name File despite another alias. The fourth has none of these and must leave the
  // backstage empty.
  const struct
  {
    const char* name;
    const char* menu;
  } cases[] = {
    {"alias FILE", "<PopMenu UID=\"X1\"><Name>Things</Name><Alias>FILE</Alias>%1</PopMenu>"},
    {"alias POP1", "<PopMenu UID=\"X2\"><Name>Things</Name><Alias>POP1</Alias>%1</PopMenu>"},
    {"plain File", "<PopMenu UID=\"X3\"><Name>File</Name><Alias>POP7</Alias>%1</PopMenu>"},
    {"another menu", "<PopMenu UID=\"X4\"><Name>Things</Name><Alias>POP7</Alias>%1</PopMenu>"},
  };
  const QString entry = "<PopMenuItem UID=\"E\"><NameRef>Line</NameRef><MenuItem><MacroRef MenuMacroID=\"ID_Line\"/>"
                        "</MenuItem></PopMenuItem>";
  int index = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new manager for each case keeps the menus of earlier groups out of the build.
    makeManager();
    const QString group = QStringLiteral("G%1").arg(index);
    const QByteArray bytes = kvnCuiDocument(kvnCuiMacro("ID_Line", "Line", "^C^C_line"),
                                            "<PopMenuRoot>" + QString(c.menu).arg(entry) + "</PopMenuRoot>")
                               .replace("Name=\"TEST\"", ("Name=\"" + group + "\"").toUtf8());
    ASSERT_EQ(loadText(QStringLiteral("f%1.cui").arg(index++), bytes), group);
    manager->buildUi(true);
    // The index was already raised when the file was loaded, so it runs from 1 to 4 here. The
    // first three cases give true; the fourth, with group G3, has index 4 and gives false.
    const bool application = index < 4;
    EXPECT_EQ(texts(extras(backstage())), application ? QStringList{"Line"} : QStringList());
  }
}

TEST_F(CuiBuild, TheStartPageIsQueuedOnlyWithoutAProject)
{
  ASSERT_EQ(loadFixture(), "BUILD");
  manager->buildUi(true);
  // The start page is shown from the event queue, so events must be processed before the count can
  // change.
  QCoreApplication::processEvents();
  EXPECT_EQ(window->backstageShows, 1);
  window->projectOpen = true;
  manager->buildUi(true);
  QCoreApplication::processEvents();
  // The count must still be 1: with a project open, the second build queues nothing.
  EXPECT_EQ(window->backstageShows, 1);
}

// The argument of buildUi decides whether the current state is saved before the teardown. The
// first build passes true and must leave the store untouched; the second passes false and must
// write toolbar states and window layout.
TEST_F(CuiBuild, ABuildThatSavesFirstWritesTheToolbarStatesAndTheLayoutIsRestored)
{
  ASSERT_EQ(loadFixture(), "BUILD");
  // The project path is set before the first build, so both builds run with a project open.
  kvnCuiTestApplication::project() = folder() + "/Garden.kvnPrj";
  window->projectOpen = true;
  manager->buildUi(true);
  EXPECT_TRUE(window->stored.isEmpty()) << "skipSave writes nothing";
  manager->buildUi(false);
  EXPECT_TRUE(window->stored.contains("TB1_Site/visible"));
  EXPECT_FALSE(settings().value("24.1/objectProps/WindowState").toByteArray().isEmpty());
}

TEST_F(CuiBuild, WithoutAMainWindowTheBuildSkipsWhatNeedsIt)
{
  // The window goes before anything is built. The build and both refresh events must then return
  // without it; reaching the end is most of the test, and the empty shortcut list confirms that
  // nothing was made for a window.
  window.reset();
  ASSERT_EQ(loadFixture(), "BUILD");
  manager->buildUi(false);
  manager->refresh("<event-refresh:toolbarsize_changed>", QString());
  manager->refresh("<event-refresh:projects_history_changed>", "C:/p.kvnPrj");
  EXPECT_TRUE(manager->shortcuts().isEmpty());
}

// The file has no ribbon tabs of its own, so they are derived from its pull-down menus, and the
// derived page must have at least one panel.
TEST_F(CuiBuild, AFileWithOnlyPullDownMenusShowsTheTabsMadeFromThem)
{
  ASSERT_EQ(loadFixture("menus.cui"), "GARDEN");
  manager->buildUi(true);
  QStringList pages;
  for (Qtitan::RibbonPage* page : bar()->pages())
    pages << page->objectName();
  EXPECT_TRUE(pages.contains("ID_RpMnDraw_Draw")) << pages.join(' ').toStdString();
  Qtitan::RibbonPage* draw = window->findChild<Qtitan::RibbonPage*>("ID_RpMnDraw_Draw");
  ASSERT_NE(draw, nullptr);
  EXPECT_GT(draw->groupCount(), 0);
}

TEST_F(CuiBuild, WithSmallToolbarsEveryToolbarGetsTheSmallIconMetric)
{
  kvnRecordingAppProps props;
  props.values.insert("Vars/largetoolbars", false);
  // The properties must be registered before the build, which reads the toolbar size from them.
  kvnTestApplication::instance()->registerService("kvn.IAppProps", &props);
  ASSERT_EQ(loadFixture(), "BUILD");
  manager->buildUi(true);
  QToolBar* site = window->findChild<QToolBar*>("TB1_Site");
  ASSERT_NE(site, nullptr);
  const int small = site->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, site);
  EXPECT_EQ(site->iconSize(), QSize(small, small));
  // Sets a size that is certainly wrong; otherwise the check after the refresh would pass even if
  // the event did nothing.
  site->setIconSize(QSize(3, 3));
  manager->refresh("<event-refresh:toolbarsize_changed>", QString());
  EXPECT_EQ(site->iconSize(), QSize(small, small));
  // The object lives on this test's stack, so it must be unregistered before the test returns, or
  // the application would keep a pointer to it.
  kvnTestApplication::instance()->unregisterService("kvn.IAppProps", &props);
}
