// Dynamic menus and special controls: the drawing history, the open
// windows, the registered commands, undo and redo.
#include "kvnCuiTestSupport.h"

#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbServicesTestUtils.h"
#include "QtnRibbonQuickAccessBar.h"

#include <QCoreApplication>

namespace
{
// Three menus, each with an entry whose macro identifier stands for a special control, and a quick
// access toolbar with undo and redo. The plain "Line" entry after the history entry shows that the
// paths are inserted at the place of the entry and not at the end of the menu.
const char* kMenus =
  "<PopMenuRoot><PopMenu UID=\"PM_Files\"><Name>Files</Name><Alias>POP2</Alias>"
  "<PopMenuItem UID=\"E_MRU\" MenuOrder=\"1\"><NameRef>Recent</NameRef><MenuItem><MacroRef MenuMacroID=\"ID_MRU\"/></MenuItem></PopMenuItem>"
  "<PopMenuItem UID=\"E_Tail\" MenuOrder=\"2\"><NameRef>Line</NameRef><MenuItem><MacroRef MenuMacroID=\"ID_Line\"/></MenuItem></PopMenuItem>"
  "</PopMenu>"
  "<PopMenu UID=\"PM_Win\"><Name>Window</Name><Alias>POP3</Alias>"
  "<PopMenuItem UID=\"E_Win\"><NameRef>Windows</NameRef><MenuItem><MacroRef MenuMacroID=\"ID_SYSWINDOWS\"/></MenuItem></PopMenuItem>"
  "</PopMenu>"
  "<PopMenu UID=\"PM_Cmd\"><Name>Commands</Name><Alias>POP4</Alias>"
  "<PopMenuItem UID=\"E_Cmd\"><NameRef>All Commands</NameRef><MenuItem><MacroRef MenuMacroID=\"ID_REGCOMMANDS\"/></MenuItem></PopMenuItem>"
  "</PopMenu></PopMenuRoot>"
  "<QuickAccessToolbarRoot><QuickAccessToolbar UID=\"QAT\"><Name>Quick</Name>"
  "<ToolbarControl UID=\"Q_Undo\" Control=\"UndoSkinnyButtonControl\"/>"
  "<ToolbarControl UID=\"Q_Redo\" Control=\"RedoSkinnyButtonControl\"/>"
  "</QuickAccessToolbar></QuickAccessToolbarRoot>";

// The three special macros have an empty command, since their entries are filled at run time; only
// ID_Line has a command of its own.
QString specialMacros()
{
  return kvnCuiMacro("ID_MRU", "Drawing History", "") + kvnCuiMacro("ID_SYSWINDOWS", "Open Windows", "") +
         kvnCuiMacro("ID_REGCOMMANDS", "Registered Commands", "") + kvnCuiMacro("ID_Line", "Line", "^C^C_line");
}

// Hidden actions are left out, so a position in this list can differ from the position in the
// menu's own action list.
QStringList texts(const QList<QAction*>& actions)
{
  QStringList out;
  for (QAction* action : actions)
    if (action->isVisible())
      out << action->text();
  return out;
}

class CuiDynamic : public kvnCuiManagerTest
{
protected:
  // The release flag is static and outlives a test. It is reset before the manager and window are
  // made, so that the controls built later start out deferred.
  void SetUp() override
  {
    kvnCuiManagerTest::SetUp();
    kvnMenuControlRegisteredCommands::startupReleased() = false;
    makeManager();
    makeWindow();
  }
  // Resetting the flag here as well keeps a release made in one test from reaching tests of other
  // fixtures that create the same control.
  void TearDown() override
  {
    kvnMenuControlRegisteredCommands::startupReleased() = false;
    kvnCuiManagerTest::TearDown();
  }
  // A failed ASSERT leaves only this helper, so buildUi is skipped and the calling test goes on to
  // its own checks of what it finds in the window.
  void loadAndBuild()
  {
    ASSERT_EQ(loadText("dyn.cui", kvnCuiDocument(specialMacros(), QLatin1String(kMenus))), "TEST");
    manager->buildUi(true);
  }
  // The object name joins UID and name with an underscore: the menu PM_Win named "Window" is found
  // as "PM_Win_Window". The result is null if no such menu was built.
  QMenu* menu(const char* name) { return window->findChild<QMenu*>(QLatin1String(name)); }
  // Wraps the short topic in the key form the controls subscribe to: "window_added" becomes
  // "<event-refresh:window_added>". The data goes along unchanged.
  void broadcast(const char* topic, const QString& data)
  {
    kvnTestApplication::instance()->broadcastRefresh(QStringLiteral("<event-refresh:%1>").arg(QLatin1String(topic)),
                                                     data);
  }
};
} // namespace

TEST_F(CuiDynamic, TheDrawingHistoryShowsThePathsInPlaceOfItsEntryWithQuotedCommands)
{
  // The paths arrive before any menu exists, so the manager has to remember them until buildUi.
  // They come in as a, b, c and are shown newest first as c, b, a.
  for (const char* path : {"C:/a.dwg", "C:/b \"x\".dwg", "C:/c.dwg"})
    manager->refresh("<event-refresh:drawing_history_changed>", path);
  loadAndBuild();
  QMenu* files = menu("PM_Files_Files");
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(texts(files->actions()), (QStringList{"C:/c.dwg", "C:/b \"x\".dwg", "C:/a.dwg", "Line"}));
  // Index 1 is the path with the quotes, and its macro is ID_MRU2: the identifier of the entry
  // followed by the position counted from 1.
  QAction* second = files->actions().at(1);
  EXPECT_EQ(second->objectName(), QStringLiteral("history"));
  EXPECT_EQ(second->property("Macro").value<kvnMenuMacro*>()->uid(), QStringLiteral("ID_MRU2"));
  second->trigger();
  // A quote in the path stays inside the one argument.
  EXPECT_EQ(console.history.last(), QStringLiteral("open \"C:/b \"\"x\"\".dwg\""));

  // Opening a drawing already listed moves it up; the menu follows the broadcast.
  manager->refresh("<event-refresh:drawing_history_changed>", "C:/a.dwg");
  // The path is moved and not added twice: c, b, a becomes a, c, b, with "Line" still last.
  EXPECT_EQ(texts(files->actions()), (QStringList{"C:/a.dwg", "C:/c.dwg", "C:/b \"x\".dwg", "Line"}));
}

TEST_F(CuiDynamic, TheOpenWindowsMenuAddsChecksAndRemovesWindows)
{
  loadAndBuild();
  QMenu* windows = menu("PM_Win_Window");
  ASSERT_NE(windows, nullptr);
  // With no window known, the entry itself must not show either.
  EXPECT_TRUE(texts(windows->actions()).isEmpty());
  broadcast("window_added", "Site.dwg");
  broadcast("window_added", "Plan \"2\".dwg");
  ASSERT_EQ(texts(windows->actions()), (QStringList{"Site.dwg", "Plan \"2\".dwg"}));
  // No window has been activated yet, and each added window comes in checked. Hidden actions are
  // exempt from the check.
  for (QAction* action : windows->actions())
    EXPECT_TRUE(!action->isVisible() || action->isChecked()) << action->text().toStdString();
  broadcast("window_activated", "Site.dwg");
  // Picks the window actions by object name, so that at(0) is Site.dwg and at(1) is the plan
  // whatever else the menu contains.
  QList<QAction*> shown;
  for (QAction* action : windows->actions())
    if (action->objectName() == QLatin1String("window"))
      shown << action;
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown.at(0)->isChecked());
  EXPECT_FALSE(shown.at(1)->isChecked());
  // The unchecked window is triggered. Each quote in its title is doubled inside the one quoted
  // argument, so Plan "2".dwg is sent as "Plan ""2"".dwg".
  shown.at(1)->trigger();
  EXPECT_EQ(console.history.last(), QStringLiteral("syswindow \"Plan \"\"2\"\".dwg\""));
  broadcast("window_removed", "Site.dwg");
  EXPECT_EQ(texts(windows->actions()), QStringList{"Plan \"2\".dwg"});
  broadcast("window_removed", "Site.dwg");
  EXPECT_EQ(texts(windows->actions()), QStringList{"Plan \"2\".dwg"}) << "an unknown window changes nothing";
  // A topic without a window name empties the menu for the view system to fill again.
  broadcast("window_added", QString());
  EXPECT_TRUE(texts(windows->actions()).isEmpty());
}

TEST_F(CuiDynamic, RegisteredCommandsWaitForTheStartUpReleaseThenFollowTheCommandStack)
{
  // The text before the bar is the group a command is listed under. "loose" has no such text and
  // must not turn up in any group.
  console.commands = {{"wall", "Terrain|x"}, {"fence", "Terrain|y"}, {"line", "Core|z"}, {"loose", ""}};
  loadAndBuild();
  QMenu* commands = menu("PM_Cmd_Commands");
  ASSERT_NE(commands, nullptr);
  kvnMenuControlRegisteredCommands* control = kvnMenuControlRegisteredCommands::registeredCommandsControl();
  ASSERT_NE(control, nullptr);
  QMenu* groups = control->action()->menu();
  ASSERT_NE(groups, nullptr);
  // Before the release a broadcast changes nothing in the menu, and it is not kept for later
  // either: "road" is missing from the list checked after the release.
  broadcast("command_added", "Terrain|road");
  EXPECT_TRUE(groups->actions().isEmpty()) << "deferred until start-up";

  // The release fills the menu from the console's commands, with groups and commands both sorted:
  // wall and fence come out as fence, wall.
  kvnMenuControlRegisteredCommands::releaseAtStartup();
  ASSERT_EQ(texts(groups->actions()), (QStringList{"Core", "Terrain"}));
  QMenu* terrain = groups->actions().at(1)->menu();
  EXPECT_EQ(texts(terrain->actions()), (QStringList{"fence", "wall"}));

  broadcast("command_added", "Terrain|road");
  // A command added later is put in its sorted place within the group, so "road" lands between
  // "fence" and "wall".
  EXPECT_EQ(texts(terrain->actions()), (QStringList{"fence", "road", "wall"}));
  EXPECT_EQ(terrain->actions().at(1)->objectName(), QStringLiteral("command"));
  terrain->actions().at(1)->trigger();
  EXPECT_EQ(console.history.last(), QStringLiteral("road"));
  broadcast("command_added", "Garden|pond");
  // A new group is appended and not sorted in: Garden comes after Terrain, although it would sort
  // before it.
  EXPECT_EQ(texts(groups->actions()), (QStringList{"Core", "Terrain", "Garden"}));
  broadcast("command_removed", "Garden|pond");
  EXPECT_EQ(texts(groups->actions()), (QStringList{"Core", "Terrain"})) << "the last command takes its group along";
  // Removing a command that is already gone, and adding data without a bar, must both leave the
  // menu as it is.
  broadcast("command_removed", "Garden|pond");
  broadcast("command_added", "no group part");
  EXPECT_EQ(texts(groups->actions()), (QStringList{"Core", "Terrain"}));

  // An entry made after the release, as by a reload, fills itself at once.
  manager->group("TEST")->load();
  manager->buildUi(true);
  // The control has to be asked for again, because the reload made a new one; the pointers taken
  // above belong to the old menu.
  control = kvnMenuControlRegisteredCommands::registeredCommandsControl();
  ASSERT_NE(control, nullptr);
  EXPECT_FALSE(control->deferredRefresh);
  // The new control reads the console's command list again, which still has just the groups Core
  // and Terrain.
  EXPECT_EQ(texts(control->action()->menu()->actions()), (QStringList{"Core", "Terrain"}));
}

TEST_F(CuiDynamic, UndoAndRedoFollowTheCurrentDrawing)
{
  // Declared first and so destroyed last: the database and the layer pointers below must be gone
  // before the runtime ends.
  OdDbRuntimeScope runtime;
  loadAndBuild();
  // The actions come in document order, undo before redo, as written in kMenus.
  QList<QAction*> quick = window->ribbonBar()->quickAccessBar()->actions();
  ASSERT_EQ(quick.size(), 2);
  QAction* undo = quick.at(0);
  QAction* redo = quick.at(1);
  EXPECT_FALSE(undo->isEnabled()) << "no drawing";
  OdDbDatabasePtr pDb = runtime.services().createDatabase(true, OdDb::kMetric);
  console.current = pDb.get();
  broadcast("database_changed", QString());
  // A drawing has become current, but nothing has been changed in it yet, so there is nothing to
  // undo.
  EXPECT_FALSE(undo->isEnabled());
  // The new layer is the one change in this undo record, so a single undo takes it back and leaves
  // one step to redo.
  pDb->startUndoRecord();
  OdDbLayerTablePtr layers = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(OD_T("Edit"));
  layers->add(layer);
  // Letting go of the last smart pointers closes the table and the record, which ends the write
  // access before the undo state is asked for.
  layers = nullptr;
  layer = nullptr;
  broadcast("undo_state_changed", QString());
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  // Triggering is checked by the command text that reaches the console. The drawing itself is
  // taken back by the direct call of undo below, and the broadcast then makes the buttons look
  // again.
  undo->trigger();
  EXPECT_EQ(console.history.last(), QStringLiteral("_u"));
  pDb->undo();
  broadcast("redo_state_changed", QString());
  EXPECT_TRUE(redo->isEnabled());
  redo->trigger();
  EXPECT_EQ(console.history.last(), QStringLiteral("_mredo 1"));
  // The console holds a plain pointer, which must not outlast the database released at the end of
  // this test.
  console.current = nullptr;
}
