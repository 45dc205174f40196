// The document area with two drawings of the view system stand-in: the
// console follows the tab the user clicks, and only that.
#include "OdqMainWindow.h"
#include "kvnShellWindowTestSupport.h"
#include <QShortcut>
#include <QContextMenuEvent>
#include <QActionGroup>
#include "kvnCustomization.h"
#include "QtnRibbonQuickAccessBar.h"
#include "QtitanRibbon.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonSystemButton.h"
#include "ViewMdiArea.h"
#include "OdqServices.h"
#include "kvnFakeConsole.h"
#include "kvnStartupSwitches.h"
#include "kvnApplication.h"

#include "IkvnConsole.h"
#include "kvnFakeTerrainModeller.h"
#include "OdRxObjectImpl.h"
#include "kvnUniversalRegistrationQObject.h"
#include "IkvnViewSystem.h"
#include "OdDbDatabase.h"
#include "OdPropServices.h"
#include "OdRxDynamicLinker.h"
#include "kvnTestSupport.h"
#include "OdqHostBoxes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QToolButton>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTabBar>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Checks the main window together with the console, view system, settings and terrain services
// around it. The first fixture loads the console and view system modules and opens drawings
// through console commands; the other tests mostly build the window with a loader that returns no
// module and register fakes where they need them. Settings, services and application properties
// are shared by the whole process, so tests clear stored keys before they rely on them and
// unregister local fakes before these go out of scope. Windows are marked with IsClosing before
// they are destroyed.
kvnApplication* app() { return kvnApplication::instance(); }

// Works with the loaded modules instead of fakes. An assertion that fails in SetUp() skips the
// test body, but TearDown() still runs with whatever members were set by then.
class DocumentAreaTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    app()->setQuitOnLastWindowClosed(false);
    // Set before the window is made, because its default constructor loads the console, and the
    // module is looked for in this folder.
    OdqServices::setModuleSearchContext(kvn::testing::binDir(), QStringList());
    m_window.reset(new OdqMainWindow);
    ASSERT_TRUE(m_window->consoleLoaded());
    m_window->show();
    m_views = odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), false);
    ASSERT_FALSE(m_views.isNull());
    m_console = getConsole();
    ASSERT_TRUE(m_console);
    // The cast gives null for any other kind of central widget, so the assertion below checks the
    // type as well as the presence.
    m_area = qobject_cast<ViewMdiArea*>(m_window->centralWidget());
    ASSERT_TRUE(m_area);
  }
  void TearDown() override { closeMainWindow(m_window, m_views, m_console); }
  // Runs the console's own command for a new drawing and returns the drawing that is current
  // afterwards, which relies on the command being done when executeCommand() returns.
  OdRxObject* open()
  {
    m_console->executeCommand(QStringLiteral("qnew"));
    return m_console->currentDatabase();
  }
  // Follows the order of a real mouse press: QTabBar first reports the clicked tab, then changes
  // the current one. Without the signal the change would not count as a click, and the area would
  // go back to the tab last clicked.
  void click(int index)
  {
    emit m_area->tabBar()->tabBarClicked(index);
    m_area->tabBar()->setCurrentIndex(index);
  }

  std::unique_ptr<OdqMainWindow> m_window;
  OdRxModulePtr m_views;
  // Neither pointer owns anything: the console comes from its module, and the area belongs to the
  // window as its central widget.
  IkvnConsole* m_console = nullptr;
  ViewMdiArea* m_area = nullptr;
};

TEST_F(DocumentAreaTest, TheConsoleFollowsTheClickedTab)
{
  EXPECT_EQ(m_area->objectName(), QStringLiteral("MdiArea"));
  OdRxObject* first = open();
  OdRxObject* second = open();
  // The two drawings must differ, or the checks on which one is current would pass whatever the
  // area did.
  ASSERT_TRUE(first && second && first != second);
  ASSERT_EQ(m_area->subWindowList().size(), 2);
  EXPECT_EQ(m_area->lastActive(), m_area->activeSubWindow()) << "but the area follows them";

  click(0);
  EXPECT_EQ(m_console->currentDatabase(), first);
  EXPECT_EQ(m_area->property("LastClicked").toInt(), 0);

  // The same activation again changes nothing.
  emit m_area->subWindowActivated(m_area->subWindowList().at(0));
  EXPECT_EQ(m_console->currentDatabase(), first);

  // Not clicked, another drawing: back to the tab last clicked.
  m_area->setActiveSubWindow(m_area->subWindowList().at(1));
  // Sub-window 1 was activated by code while tab 0 was the last one clicked, so both the console
  // and the tab bar are back at 0.
  EXPECT_EQ(m_console->currentDatabase(), first);
  EXPECT_EQ(m_area->tabBar()->currentIndex(), 0);

  click(1);
  EXPECT_EQ(m_console->currentDatabase(), second);
  EXPECT_EQ(m_area->property("LastClicked").toInt(), 1);
}

TEST_F(DocumentAreaTest, ANewWindowAfterAClosedOneIsANewWindow)
{
  open();
  // The guarded pointer turns null when the window is destroyed, so the check below can tell a
  // deleted window from one that is only hidden.
  QPointer<QMdiSubWindow> closed = m_area->activeSubWindow();
  // Without the modified mark the close command has no unsaved changes to ask about.
  m_console->setDatabaseModified(m_console->currentDatabase(), false);
  m_console->executeCommand(QStringLiteral("close"));
  // A window deleted later is destroyed only when its deferred delete event is delivered, so those
  // events are sent here explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(closed);
  EXPECT_EQ(m_area->lastActive(), nullptr) << "a closed window is nobody";
  // The allocator may give the new window the address of the closed one. An area that still
  // remembered the old address would take it for the same window, which is why lastActive() had to
  // be null before.
  OdRxObject* next = open();
  EXPECT_EQ(m_console->currentDatabase(), next);
  EXPECT_EQ(m_area->lastActive(), m_area->activeSubWindow());
}

TEST_F(DocumentAreaTest, TheWindowsShortcuts)
{
  // Qt delivers shortcuts only to the active window, and a window that was merely shown need not
  // be active.
  QApplication::setActiveWindow(m_window.get());
  QTest::keyClick(m_window.get(), Qt::Key_F8);  // no drawing: nothing
  OdDbDatabasePtr pDb = OdDbDatabase::cast(open());
  ASSERT_FALSE(pDb.isNull());
  // The test compares with the starting value, so it does not depend on the default of a new
  // drawing.
  const bool ortho = pDb->getORTHOMODE();
  QTest::keyClick(m_area, Qt::Key_F8);
  EXPECT_EQ(pDb->getORTHOMODE(), !ortho);
  QTest::keyClick(m_area, Qt::Key_F8);
  EXPECT_EQ(pDb->getORTHOMODE(), ortho);

  // Backspace in a text field still deletes a character.
  auto* dock = new QDockWidget(m_window.get());
  auto* edit = new QLineEdit(QStringLiteral("ab"), dock);
  dock->setWidget(edit);
  m_window->addDockWidget(Qt::LeftDockWidgetArea, dock);
  dock->show();
  edit->setFocus();
  // Puts the cursor behind "ab" without selecting it, so one Backspace leaves "a". A window-wide
  // shortcut that took the key would leave the text unchanged.
  edit->end(false);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QStringLiteral("a"));
  QTest::keyClick(m_area, Qt::Key_Backspace);  // no command waits: nothing
  EXPECT_TRUE(m_window->isConstructed());
}

// A terrain that lies 7 above every point it is asked about.
class kvnFakeTerrain : public kvnFakeTerrainModeller
{
public:
  // Counts the questions that got through to the modeller, including those answered with a miss.
  int asked = 0;
  bool hits = true;
  // The interface declares the method const, so the counter is raised through a cast. On a miss
  // `result` is not written, which lets the test see whether the caller left it alone.
  bool getClickedPointElevation(OdDbDatabasePtr, const OdGePoint3d& picked, OdGePoint3d& result) const override
  {
    ++const_cast<kvnFakeTerrain*>(this)->asked;
    if (hits)
      result = OdGePoint3d(picked.x, picked.y, 7.0);
    return hits;
  }
};

// The terrain point under a clicked point comes from the terrain modeller,
// and only for a drawing that has a view; otherwise the answer is false and
// the result is left as it was.
TEST_F(DocumentAreaTest, TheClickedTerrainPointNeedsAViewAndTheTerrain)
{
  OdDbDatabasePtr pDb = OdDbDatabase::cast(open());
  ASSERT_FALSE(pDb.isNull());
  // A drawing made directly, without the console, so no view shows it. It borrows the services of
  // the open drawing before initialize(), which needs them.
  OdDbDatabasePtr pHidden = OdDbDatabase::createObject();
  pHidden->setAppServices(pDb->appServices());
  pHidden->initialize();
  const OdGePoint3d clicked(3, 4, 0);
  // A value the terrain cannot produce, since it answers with 7 as height; if it is still there,
  // nothing was written.
  const OdGePoint3d untouched(-1, -1, -1);
  IkvnApplication* application = app();
  auto ask = [&](OdDbDatabase* db, OdGePoint3d& result) { return kvnFindService<IkvnTerrainPoints>()->clickedTerrainPoint(db, clicked, result); };

  OdGePoint3d result = untouched;
  EXPECT_FALSE(ask(pDb, result)) << "no terrain modeller";
  EXPECT_EQ(result, untouched);

  OdSmartPtr<OdRxObjectImpl<kvnFakeTerrain>> terrain = OdRxObjectImpl<kvnFakeTerrain>::createObject();
  kvnScopedTerrainModeller registration(application, terrain.get());
  ASSERT_TRUE(registration.registered);

  EXPECT_TRUE(ask(pDb, result));
  // x and y are those of the clicked point; only the height changes, from 0 to 7.
  EXPECT_EQ(result, OdGePoint3d(3, 4, 7));
  double elevation = 0;
  EXPECT_TRUE(kvnFindService<IkvnTerrainPoints>()->clickedPointElevation(pDb, clicked, elevation));
  EXPECT_EQ(elevation, 7.0);

  result = untouched;
  EXPECT_FALSE(ask(pHidden, result)) << "a drawing without a view";
  EXPECT_FALSE(ask(nullptr, result));
  terrain->hits = false;
  EXPECT_FALSE(ask(pDb, result)) << "no terrain under the point";
  EXPECT_EQ(result, untouched);
  // The hit, the elevation query and the miss make three. The question before the registration,
  // the drawing without a view and the null drawing did not reach the modeller.
  EXPECT_EQ(terrain->asked, 3);
}

// A terrain whose main border lies 2 below every point, when the drawing has one.
class kvnFakeBorderTerrain : public kvnFakeTerrainModeller
{
public:
  // A null id until a test sets one, which stands for a drawing without a main border.
  OdDbObjectId border;
  OdDbObjectId getMainBorderId(OdDbDatabase*) override { return border; }
  // Fails for a null object or a negative x and then leaves z alone; y plays no part.
  bool getElevation(const OdRxObjectPtr& object, double x, double, double& z, bool) const override
  {
    if (object.isNull() || x < 0)
      return false;
    z = -2.0;
    return true;
  }
};

// The terrain height under a point is the main border's, through the terrain
// modeller; without the modeller, a border or a height under the point the
// answer is false and the height is left as it was.
TEST_F(DocumentAreaTest, TheTerrainElevationIsTheMainBordersHeight)
{
  OdDbDatabasePtr pDb = OdDbDatabase::cast(open());
  ASSERT_FALSE(pDb.isNull());
  IkvnApplication* application = app();
  double z = 5.0;
  EXPECT_FALSE(kvnFindService<IkvnTerrainPoints>()->terrainElevationAt(pDb, OdGePoint2d(1, 1), z)) << "no terrain modeller";
  OdSmartPtr<OdRxObjectImpl<kvnFakeBorderTerrain>> terrain = OdRxObjectImpl<kvnFakeBorderTerrain>::createObject();
  kvnScopedTerrainModeller registration(application, terrain.get());
  ASSERT_TRUE(registration.registered);
  EXPECT_FALSE(kvnFindService<IkvnTerrainPoints>()->terrainElevationAt(pDb, OdGePoint2d(1, 1), z)) << "no border";
  // The fake only checks that the border object is not null, so any object that can be opened will
  // do, and layer zero exists in every drawing.
  terrain->border = pDb->getLayerZeroId();
  EXPECT_FALSE(kvnFindService<IkvnTerrainPoints>()->terrainElevationAt(pDb, OdGePoint2d(-1, 1), z)) << "no terrain under the point";
  // z was set to 5 once at the top, so this one check covers the three failed calls before it.
  EXPECT_EQ(z, 5.0);
  EXPECT_TRUE(kvnFindService<IkvnTerrainPoints>()->terrainElevationAt(pDb, OdGePoint2d(1, 1), z));
  EXPECT_EQ(z, -2.0);
  EXPECT_FALSE(kvnFindService<IkvnTerrainPoints>()->terrainElevationAt(nullptr, OdGePoint2d(1, 1), z));
}

// CAD data dragged from another program and dropped on a drawing's view goes
// to the console's "dropgeom" at the drawing point under the drop; a drop
// beside every view hands nothing over and keeps the drag pending.
TEST_F(DocumentAreaTest, CadDataDroppedOnAViewGoesToTheDrawingPointUnderIt)
{
  OdRxObject* db = open();
  ASSERT_TRUE(db);
  m_window->resize(1000, 800);
  // Maximised and laid out before any coordinates are mapped, so that the centre of the view is a
  // real place inside the window.
  m_area->activeSubWindow()->showMaximized();
  QApplication::processEvents();
  IkvnViewSystem* views = getViewSystem();
  ASSERT_TRUE(views);
  IkvnView* view = views->viewOfDatabase(db);
  ASSERT_TRUE(view && view->widget());
  auto* history = m_window->findChild<QPlainTextEdit*>(QStringLiteral("kvnConsoleHistory"));
  ASSERT_TRUE(history);

  QMimeData mime;
  // Qt uses this form of MIME name for native Windows clipboard formats that have no MIME type of
  // their own.
  mime.setData(QStringLiteral("application/x-qt-windows-mime;value=\"AutoCAD.r18\""), "geometry");
  // Each drop comes with its own drag enter, as from the window system.
  auto dropAt = [&](const QPoint& pos) {
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The drag enter alone sets the pending mark; the drop that follows decides whether it is
    // cleared.
    EXPECT_TRUE(m_window->pendingCadDrop());
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &drop);
    QApplication::processEvents();
    return drop.isAccepted();
  };

  // Beside the views (the window's top left corner): nothing.
  const int linesBefore = history->document()->blockCount();
  // The corner of the window is outside every view. The history length stays the same as well, so
  // no command was started.
  EXPECT_FALSE(dropAt(QPoint(1, 1)));
  EXPECT_TRUE(m_window->pendingCadDrop());
  EXPECT_EQ(history->document()->blockCount(), linesBefore);

  // Goes through screen coordinates, because the view works with its own position while the drop
  // event needs one relative to the main window.
  const QPoint global = view->widget()->mapToGlobal(view->widget()->rect().center());
  OdGePoint3d expected;
  // The expected point is asked of the view itself, so the test does not depend on zoom or on the
  // size of the window.
  ASSERT_TRUE(view->globalToWorld(global, expected));
  EXPECT_TRUE(dropAt(m_window->mapFromGlobal(global)));
  EXPECT_FALSE(m_window->pendingCadDrop());
  const QString said = history->toPlainText();
  // arg() writes a double with up to six significant digits, so the console's echo has to use the
  // same number format for the texts to match.
  const QString at = QStringLiteral("(at %1,%2,%3)").arg(expected.x).arg(expected.y).arg(expected.z);
  EXPECT_TRUE(said.contains(QStringLiteral("dropgeom:")) && said.contains(at)) << said.toStdString() << "\n"
                                                                                << at.toStdString();
}

TEST(OdqMainWindowConstruction, TheDocksAreThereHiddenUntilAskedFor)
{
  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  window->show();
  EXPECT_TRUE(window->isConstructed());
  EXPECT_EQ(window->centralWidget()->objectName(), QStringLiteral("MdiArea"));
  QDockWidget* help = window->findChild<QDockWidget*>(QStringLiteral("HelpDockContainer"));
  ASSERT_TRUE(help);
  EXPECT_EQ(help, window->helpDock());
  EXPECT_TRUE(help->isHidden());
  // Asked through the service as well, to see that the interface and the dock itself agree.
  EXPECT_FALSE(kvnFindService<IkvnMainWindow>()->isHelpDockVisible());
  EXPECT_EQ(window->dockWidgetArea(help), Qt::RightDockWidgetArea);

  QDockWidget* layers = window->findChild<QDockWidget*>(QStringLiteral("LayersDockable"));
  ASSERT_TRUE(layers);
  EXPECT_TRUE(layers->isHidden());
  // The dock exists already, so a repeated call must not add a second one.
  window->createLayersDock();
  EXPECT_EQ(window->findChildren<QDockWidget*>(QStringLiteral("LayersDockable")).size(), 1) << "made once";
  window->showLayerDock();
  EXPECT_TRUE(layers->isVisible());
  EXPECT_EQ(window->layersDock(), layers);
  window->setProperty("IsClosing", true);

  // Its destruction tells the modules to drop the widgets that must not outlive it.
  QStringList heard;
  kvnUniversalRegistrationQObject listener;
  // The callback joins topic and data with an equals sign, so one string comparison below covers
  // both.
  listener.setObject(OdRxObjectPtr(), [&](const QString& topic, const QString& data) { heard << topic + '=' + data; });
  ASSERT_TRUE(app()->registerService(QStringLiteral("<event-refresh:system_message>"), &listener));
  // The listener is registered before this line, because the message is sent while the window is
  // being destroyed.
  window.reset();
  EXPECT_TRUE(heard.contains(QStringLiteral("<event-refresh:system_message>=destroy_crytical_ui")))
    << heard.join('|').toStdString();
  // The listener lives on the stack, so its registration has to end before the function does.
  app()->unregisterService(QStringLiteral("<event-refresh:system_message>"), &listener);
}

TEST(OdqMainWindowConstruction, SlotsInTheirOrderAndTheStoredTheme)
{
  QStringList names;
  const QMetaObject& meta = OdqMainWindow::staticMetaObject;
  // Starting at methodOffset() leaves out the slots inherited from base classes. The indexes
  // follow the order of declaration, so moving, adding or renaming a slot changes this list. A
  // slot with a default argument would appear twice, because moc adds a shortened copy of it.
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
    if (meta.method(i).methodType() == QMetaMethod::Slot)
      names << QString::fromLatin1(meta.method(i).name());
  EXPECT_EQ(names, (QStringList{"showHelp", "toggleOrtho", "changedBrowserSource", "clickedBrowserAnchor",
                                "unlockCommandViaBrowser", "sendUndoToCommandLine", "showBackStage", "showLayersWidget",
                                "onToolbarVisibilityChanged", "onDockVisibilityChanged", "inputAngleAndDistance",
                                "showQuickAccessCustomizeMenu", "switchQuickAccessBarPosition", "onRibbonPageChanged",
                                "onCustomizeDialogAccepted", "onCurrentStyleChanged", "optionsTheme",
                                "subWindowActivated", "maximizeRibbonToggle", "minimizationRibbonChangedIcon",
                                "showRibbonContextMenu", "onMacroShortcut", "onShowBackstage", "onHideBackstage",
                                "onLanguageChanged"}));

  app()->setQuitOnLastWindowClosed(false);
  const QString style = QApplication::style()->objectName();
  for (const char* stored : {"", "NoSuchTheme"})
  {
    // Stored before the window is made, because the window takes up the theme while it is
    // constructed.
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("24.1/objectProps/theme"), QString::fromLatin1(stored));
    auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
    auto window = std::make_unique<OdqMainWindow>(noConsole);
    // An empty or unknown stored name: the style stays, no style is checked,
    // and the name is stored again as it was.
    EXPECT_EQ(window->currentThemeName(), QString::fromLatin1(stored));
    EXPECT_EQ(QApplication::style()->objectName(), style) << "the style stays";
    EXPECT_EQ(window->styleActions()->checkedAction(), nullptr);
    EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("24.1/objectProps/theme")).toString(), QString::fromLatin1(stored));
    EXPECT_EQ(window->initialStyleName(), style);
    EXPECT_EQ(window->statusBar()->objectName(), QStringLiteral("statusBar"));
    EXPECT_TRUE(window->ribbonBar()->isFrameThemeEnabled());
    EXPECT_TRUE(window->optionsMenu());
    window->setProperty("IsClosing", true);
  }
  // The settings outlive this test, and the unknown name would otherwise be read by the next
  // window.
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("24.1/objectProps/theme"));
}

// A console with drawings open whose yes/no query answers as told.
class AnsweringConsole : public kvnFakeConsole
{
public:
  QList<OdDbDatabase*> drawings;
  bool answer = false;
  // Replaces the caller's list instead of adding to it.
  void openDatabases(QList<OdDbDatabase*>& databases) const override { databases = drawings; }
  // Gives the same answer for any object, so a table row can set the console's reply with one
  // value.
  bool databaseFlag(OdRxObject*) const override { return answer; }
};

TEST(OdqMainWindowClosing, TheCloseRequestsAsATable)
{
  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  // The first flags describe the situation; `closes` is the value expected from close() and
  // `quits` the number of commands expected at the console.
  struct Case
  {
    const char* what;
    bool remote;
    bool console;
    bool drawing;
    bool answer;
    bool emptySubWindow;
    bool closes;
    int quits;
  } cases[] = {
    {"remote mode without a console", true, false, false, false, false, false, 0},
    {"no console", false, false, false, false, false, true, 0},
    {"nothing open", false, true, false, false, false, true, 0},
    {"an empty sub-window still active", false, true, false, false, true, false, 0},
    {"a drawing open, the console answers no", false, true, true, false, false, false, 1},
    {"a drawing open, the console answers yes", false, true, true, true, false, false, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    kvnStartupSwitches switches;
    // A queue id that is not empty is what stands for remote mode in this table.
    if (c.remote)
      switches.remoteQueueId = QStringLiteral("queue-7");
    app()->setStartupSwitches(switches);
    auto window = std::make_unique<OdqMainWindow>(noConsole);
    window->show();
    AnsweringConsole console;
    console.answer = c.answer;
    // The fake keeps a plain pointer; pDb holds the drawing for the whole table.
    if (c.drawing)
      console.drawings = {pDb.get()};
    if (c.console)
      app()->registerService(QStringLiteral("kvn.IConsole"), &console);
    if (c.emptySubWindow)
    {
      // A sub-window around a plain widget, without a drawing behind it. Being active is enough to
      // keep the main window open.
      QMdiSubWindow* empty = window->documentArea()->addSubWindow(new QWidget);
      empty->show();
      window->documentArea()->setActiveSubWindow(empty);
    }
    // A round that closed has set this property, and nothing in the loop resets it. It must read
    // false again for the next window, so making or destroying a window has to take care of that.
    EXPECT_FALSE(app()->property("MainWindowClosed").toBool());
    // close() returns whether the close event was accepted, so a refused request gives false.
    EXPECT_EQ(window->close(), c.closes);
    // Holds for refused requests as well, so the property says that closing was asked for, not
    // that it took place.
    EXPECT_TRUE(window->property("IsClosing").toBool()) << "set by the first request";
    EXPECT_EQ(app()->property("MainWindowClosed").toBool(), c.closes);
    EXPECT_EQ(console.calls, c.quits);
    if (c.quits)
    {
      // The two ^C in front cancel a running command before the console gets to quit.
      EXPECT_EQ(console.last.text, QStringLiteral("^C^C quit"));
    }
    // True only for the row with an open drawing and the answer no: the first request sent one
    // quit, and the second brings the count to 2.
    if (!c.closes && c.drawing && !c.answer)
    {
      window->close();
      EXPECT_EQ(console.calls, 2) << "a second request asks again";
    }
    // Both the console and its registration belong to this round; the pointer would dangle in the
    // next one.
    if (c.console)
      app()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
    app()->setStartupSwitches(kvnStartupSwitches());
    window.reset();
  }
}

TEST(OdqMainWindowBackstage, MadeOnceOpensFromTheRibbonAndRemembersWhenItHid)
{
  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  window->show();
  kvnBackstageView* backstage = window->backstage();
  ASSERT_TRUE(backstage);
  // A further call has to find the view that exists instead of making another.
  window->ensureBackstage();
  EXPECT_EQ(window->backstage(), backstage) << "made once";
  ASSERT_TRUE(window->ribbonBar()->systemButton());
  EXPECT_EQ(window->ribbonBar()->systemButton()->backstage(), backstage);
  EXPECT_FALSE(window->isBackstageVisible());

  window->showBackStage();
  EXPECT_TRUE(window->isBackstageVisible());
  // Resizing keeps it on top and does not count as hiding it.
  auto* other = new QWidget(window.get());
  other->show();
  // Puts a sibling above the backstage, so there is something for the resize to put right.
  other->raise();
  window->resize(700, 500);
  QCoreApplication::sendPostedEvents();
  // Qt moves a raised widget to the end of its parent's child list, so the last child is the one
  // on top.
  EXPECT_EQ(window->children().last(), backstage);
  EXPECT_TRUE(window->isBackstageVisible());
  EXPECT_FALSE(window->isBackstageRecentlyHidden());
  // Without a project manager nothing keeps it open.
  backstage->close();
  EXPECT_FALSE(window->isBackstageVisible());
  EXPECT_TRUE(window->isBackstageRecentlyHidden());
  // The customisation's builder reads and sets the backstage's project flag through the window.
  OdqMainWindow::projectOpenFlag() = true;
  EXPECT_TRUE(kvnBackstageState::projectOpen);
  // The function returns a reference to the same static flag. It is lowered again here, as other
  // tests in this process read it.
  OdqMainWindow::projectOpenFlag() = false;
  EXPECT_FALSE(kvnBackstageState::projectOpen);
  window->setProperty("IsClosing", true);
}

} // namespace

namespace {

// Builds a window without a console and clears the stored geometry of the main window and of the
// "dlg" test dialog, so values left by an earlier test are not taken for stored ones.
class WindowStateTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    app()->setQuitOnLastWindowClosed(false);
    auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
    m_window.reset(new OdqMainWindow(noConsole));
    for (const char* key : {"w", "h", "x", "y", "_state", "dlg/w", "dlg/h", "dlg/x", "dlg/y"})
      kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("24.1/") + QLatin1String(key));
  }
  void TearDown() override
  {
    m_window->setProperty("IsClosing", true);
    m_window.reset();
  }
  // Adds the common prefix, so "dlg/x" is stored as "24.1/dlg/x".
  void store(const QString& key, const QVariant& value) { kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("24.1/") + key, value); }

  std::unique_ptr<OdqMainWindow> m_window;
};

TEST_F(WindowStateTest, TheMainWindowsGeometryAndItsFloor)
{
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The values are variants so that a row can leave them out altogether or store something that is
  // not a number.
  struct Case
  {
    const char* what;
    QVariant w, h, x, y;
    QRect expected; // empty: the default, centred
  } cases[] = {
    {"nothing stored", {}, {}, {}, {}, {}},
    {"at the floor", 400, 300, 10, 20, QRect(10, 20, 400, 300)},
    {"below the floor", 399, 300, 10, 20, {}},
    {"off the desktop", 500, 400, screen.width() - 100, 0, {}},
    {"a width that is not a number", QStringLiteral("wide"), 400, 0, 0, QRect(0, 0, 640, 400)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Cleared in each round, or the row without stored values would depend on its place in the
    // table.
    for (const char* key : {"w", "h", "x", "y"})
      kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("24.1/") + QLatin1String(key));
    // The width stands for all four: a row stores either the whole geometry or none of it.
    if (c.w.isValid())
    {
      store(QStringLiteral("w"), c.w);
      store(QStringLiteral("h"), c.h);
      store(QStringLiteral("x"), c.x);
      store(QStringLiteral("y"), c.y);
    }
    QWidget target;
    // An empty name reads the main window's own keys. 400 x 300 is restored but a width of 399
    // falls back to the default, and so does a place that reaches 400 pixels past the right edge.
    // A width that is not a number is replaced alone, giving 640 x 400 at the stored place.
    OdqMainWindow::restoreWidgetGeometry(m_window.get(), &target, QString(), 640, 480);
    // On a screen of 1920 x 1080 the default would be 640 x 480 at (640, 300).
    const QRect expected = c.expected.isEmpty()
                             ? QRect((screen.width() - 640) / 2, (screen.height() - 480) / 2, 640, 480)
                             : c.expected;
    EXPECT_EQ(target.geometry(), expected);
  }
}

TEST_F(WindowStateTest, DialogsComeBackAndOffScreenOnesAreCentred)
{
  m_window->setGeometry(100, 100, 600, 400);
  QWidget dialog;
  // The reference is 600 x 400 at (100, 100), so a dialog of 200 x 100 lands at (300, 250).
  OdqMainWindow::restoreWidgetGeometry(m_window.get(), &dialog, QStringLiteral("dlg"), 200, 100);
  EXPECT_EQ(dialog.geometry(), QRect(100 + 200, 100 + 150, 200, 100)) << "centred on the reference";

  dialog.setGeometry(30, 40, 250, 120);
  OdqMainWindow::saveWidgetGeometry(&dialog, QStringLiteral("dlg"));
  QWidget again;
  // The stored size wins over the default of 200 x 100 passed here.
  OdqMainWindow::restoreWidgetGeometry(m_window.get(), &again, QStringLiteral("dlg"), 200, 100);
  EXPECT_EQ(again.geometry(), QRect(30, 40, 250, 120));

  // Stored far off every screen: centred on the available area, whole.
  store(QStringLiteral("dlg/x"), 50000);
  store(QStringLiteral("dlg/y"), 50000);
  QWidget lost;
  OdqMainWindow::restoreWidgetGeometry(m_window.get(), &lost, QStringLiteral("dlg"), 200, 100);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Only the place is given up: the size is still the stored 250 x 120, not the default of 200 x
  // 100.
  EXPECT_EQ(lost.geometry().center(), QRect(area.x() + (area.width() - 250) / 2, area.y() + (area.height() - 120) / 2,
                                            250, 120).center());
  EXPECT_TRUE(area.contains(lost.geometry()));

  // A maximised window keeps its normal geometry.
  QWidget big;
  // Set before maximising, because this is the geometry the window would return to.
  big.setGeometry(20, 30, 300, 200);
  big.showMaximized();
  OdqMainWindow::saveWidgetGeometry(&big, QStringLiteral("dlg"));
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("24.1/dlg/w")).toInt(), 300);
  // The state is stored beside the normal size, so that neither piece of information is lost.
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("24.1/dlg/_state")).toInt(), int(Qt::WindowMaximized));
}

TEST_F(WindowStateTest, ObjectProperties)
{
  QToolButton button;
  // The object name is part of the settings key, so without one there is no place to store
  // anything.
  EXPECT_FALSE(OdqMainWindow::saveObjectProperties(&button, QString(), QString(), QString()))
    << "an object without a name is not saved";
  button.setObjectName(QStringLiteral("zoomButton"));
  button.setIconSize(QSize(32, 32));
  button.setToolTip(QStringLiteral("Zoom"));
  button.setCheckable(true);
  // The arguments are the properties to include, the text to exclude and the separator of the
  // list.
  EXPECT_TRUE(OdqMainWindow::saveObjectProperties(&button, QStringLiteral("toolTip|checkable|iconSize|size"),
                                                  QStringLiteral("iconSize"), QStringLiteral("|")));
  // The key is made of the class name and the object name, so objects of equal class and name
  // share their entries.
  const QString prefix = QStringLiteral("24.1/objectProps/QToolButton/zoomButton/");
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(prefix + QStringLiteral("toolTip")).toString(), QStringLiteral("Zoom"));
  EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->settings().contains(prefix + QStringLiteral("checkable")));
  // The name is stored although the include list does not mention it.
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(prefix + QStringLiteral("objectName")).toString(), QStringLiteral("zoomButton"));
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains(prefix + QStringLiteral("iconSize")));
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains(prefix + QStringLiteral("size"))) << "the excluded text is a substring test";
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains(prefix + QStringLiteral("text"))) << "not included";

  QToolButton other;
  EXPECT_FALSE(OdqMainWindow::restoreObjectProperties(&other, QString(), QString(), QString()));
  other.setObjectName(QStringLiteral("zoomButton"));
  // The separator belongs to this call only: the list was split at bars when saving and is split
  // at commas here.
  EXPECT_TRUE(OdqMainWindow::restoreObjectProperties(&other, QStringLiteral("toolTip,checkable"), QString(),
                                                     QStringLiteral(",")));
  EXPECT_EQ(other.toolTip(), QStringLiteral("Zoom"));
  EXPECT_TRUE(other.isCheckable());
  // Has a name but no stored entries, which also counts as not restored.
  QToolButton stranger;
  stranger.setObjectName(QStringLiteral("neverStored"));
  EXPECT_FALSE(OdqMainWindow::restoreObjectProperties(&stranger, QString(), QString(), QString()));
}

TEST_F(WindowStateTest, PropertyDialogsComeBackWhereTheyWereLeft)
{
  OdPropServices* services = getPropServices();
  ASSERT_TRUE(services);
  // A known place and size, so the centre expected for the new dialog does not depend on the
  // screen.
  m_window->setGeometry(100, 100, 800, 600);
  for (const char* key : {"w", "h", "x", "y", "_state"})
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("24.1/dlgs/Options/") + QLatin1String(key));
  OdString id;
  // The id is an output. The part of the title after the placeholder, "Options", returns as the
  // group name in the settings keys.
  services->createDialog(id, OD_T("%ls - Options"), nullptr, nullptr);
  ASSERT_FALSE(id.isEmpty());
  QWidget* dialog = services->dialogWidget(id);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->parentWidget(), m_window.get()) << "over the main window";
  EXPECT_EQ(dialog->geometry().center(), m_window->geometry().center()) << "nothing stored: centred on the window";
  dialog->setGeometry(150, 160, 420, 310);
  // Closing is the moment at which the geometry is stored, so it has to come before the settings
  // are read.
  EXPECT_TRUE(services->closeDialog(id));
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("24.1/dlgs/Options/w")).toInt(), 420);

  OdString again;
  // A new dialog with the same title and another id; the title, not the id, connects it with the
  // stored geometry.
  services->createDialog(again, OD_T("%ls - Options"), nullptr, nullptr);
  EXPECT_EQ(services->dialogWidget(again)->geometry(), QRect(150, 160, 420, 310)) << "back at its last size and place";
  services->closeDialog(again);
  // Delivers pending deletions now, while the main window that is the parent of the dialogs still
  // exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WindowStateTest, NothingIsWrittenWithoutAStartupProject)
{
  ASSERT_FALSE(kvnFindService<IkvnAppSettings>()->hasStartupProject());
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("24.1/objectProps/WindowState"));
  m_window->saveWindowState();
  // SetUp() removed this key after making the window, so finding it here would mean that
  // saveWindowState() had written it.
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains(QStringLiteral("24.1/w")));
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains(QStringLiteral("24.1/objectProps/WindowState")));
}

} // namespace

TEST(OdqMainWindowOptions, ThemesSetTheStyleAndItsColourThemeAndAreStored)
{
  app()->setQuitOnLastWindowClosed(false);
  // Without a stored theme the window starts in the style the application already has.
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("24.1/objectProps/theme"));
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  QMenu* styles = window->findChild<QMenu*>(QStringLiteral("MnuAppStyle"));
  ASSERT_NE(styles, nullptr);
  // A fixed count: adding or dropping a theme means changing this number too.
  EXPECT_EQ(window->styleActions()->actions().size(), 21);
  const QString initial = QApplication::style()->objectName();

  // Finds the theme by the object name of its action, not by its translated text. An unknown name
  // triggers nothing, and the checks after the call would then fail.
  auto choose = [&](const char* name) {
    for (QAction* action : window->styleActions()->actions())
      if (action->objectName() == QLatin1String(name))
        action->trigger();
  };
  choose("Office2010Black");
  auto* office2010 = qobject_cast<Qtitan::Office2010Style*>(QApplication::style());
  ASSERT_NE(office2010, nullptr);
  EXPECT_EQ(office2010->getTheme(), Qtitan::Office2010Style::Black);
  choose("Office2010Blue");
  // The addresses are compared: two colour themes of one family share a style object, so only its
  // theme value changes.
  EXPECT_EQ(QApplication::style(), office2010) << "the same style, another colour theme";
  EXPECT_EQ(office2010->getTheme(), Qtitan::Office2010Style::Blue);
  EXPECT_EQ(window->styleActions()->checkedAction()->objectName(), QStringLiteral("Office2010Blue"));
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("24.1/objectProps/theme")).toString(), QStringLiteral("Office2010Blue"));
  EXPECT_EQ(window->statusBar()->styleSheet(),
            QStringLiteral("color:") + QApplication::palette().color(QPalette::WindowText).name());

  // The current theme again: nothing happens, nothing is stored.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("24.1/objectProps/theme"), QStringLiteral("marker"));
  // The marker written above is not a theme name. It survives only if applying the current theme
  // returns before it stores anything.
  window->applyTheme(QStringLiteral("Office2010Blue"));
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("24.1/objectProps/theme")).toString(), QStringLiteral("marker"));

  choose("Office2013Dark");
  EXPECT_NE(qobject_cast<Qtitan::Office2013Style*>(QApplication::style()), nullptr);
  choose("Windows7Scenic");
  // The look of the system button depends on the theme: it follows the style here and is text only
  // again under "Default".
  EXPECT_EQ(window->ribbonBar()->systemButton()->toolButtonStyle(), Qt::ToolButtonFollowStyle);
  // Also gives the application its first style back, which the tests after this one share.
  choose("Default");
  EXPECT_EQ(QApplication::style()->objectName(), initial);
  EXPECT_EQ(window->ribbonBar()->systemButton()->toolButtonStyle(), Qt::ToolButtonTextOnly);
  window->setProperty("IsClosing", true);
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("24.1/objectProps/theme"));
}

namespace {

// Needs neither an owner nor an XML element, because only execute() is used; it counts the calls
// and runs no command.
class CountingMacro : public kvnMenuMacro
{
public:
  CountingMacro() : kvnMenuMacro(nullptr, QDomElement()) {}
  int runs = 0;
  void execute() override { ++runs; }
};

} // namespace

TEST(OdqMainWindowOptions, TheLanguageMenuListsTheTranslationsAndMovesItsCheckMark)
{
  app()->setQuitOnLastWindowClosed(false);
  QTemporaryDir folder;
  // The files can be empty, since only their names matter to the menu. The qtbase file must add no
  // entry, although it ends in a language code as well.
  for (const char* name : {"kvnOdaQtApp_de.qm", "kvnOdaQtApp_it.qm", "qtbase_de.qm"}) {
    QFile file(QDir(folder.path()).filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Set before the window is made, because the language menu is filled from this folder during
  // construction.
  app()->appSettings().setTranslationsFolder(folder.path());
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("currentLanguage"), QStringLiteral("default"));
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  QMenu* languages = window->findChild<QMenu*>(QStringLiteral("MnuLanguage"));
  ASSERT_NE(languages, nullptr);
  // Writes each entry as its language code with a star if it is checked, so one comparison covers
  // content, order and check mark.
  auto entries = [&]() {
    QStringList list;
    for (QAction* action : languages->actions())
      list << action->data().toString() + (action->isChecked() ? QStringLiteral("*") : QString());
    return list;
  };
  EXPECT_EQ(entries(), (QStringList{QStringLiteral("de"), QStringLiteral("it"), QStringLiteral("default*")}));
  // The visible text is the language's own name, while the code "de" is kept in the action's data.
  EXPECT_EQ(languages->actions().value(0)->text(), QStringLiteral("Deutsch"));
  // Drops boxes recorded earlier, so that the count below is that of this change alone.
  odqClearHeadlessBoxes();
  // Entry 1 is "it", after "de" and before "default".
  languages->actions().value(1)->trigger();
  // The rest of the change arrives through posted events, so they are delivered before anything is
  // checked.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("currentLanguage")).toString(), QStringLiteral("it"));
  EXPECT_EQ(entries(), (QStringList{QStringLiteral("de"), QStringLiteral("it*"), QStringLiteral("default")}));
  EXPECT_EQ(odqHeadlessBoxes().size(), 1) << "the restart notice";
  // Language and folder belong to the application and not to the window, and the temporary folder
  // disappears at the end of the test.
  app()->setLanguage(QStringLiteral("default"));
  app()->appSettings().setTranslationsFolder(QString());
  window->setProperty("IsClosing", true);
}

TEST(OdqMainWindowOptions, TheRibbonsOwnControlsAndMacroShortcuts)
{
  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  window->show();
  QMenu* options = window->findChild<QMenu*>(QStringLiteral("MnuAppOptions"));
  ASSERT_NE(options, nullptr);
  QStringList entries;
  for (QAction* action : options->actions())
    entries << action->text();
  EXPECT_EQ(entries, (QStringList{QStringLiteral("Style"), QStringLiteral("Language"), QStringLiteral("Styled TitleBar")}));

  // Minimising the ribbon, by its button or otherwise: the check marks follow.
  Qtitan::RibbonBar* bar = window->ribbonBar();
  QAction* button = window->findChild<QAction*>(QStringLiteral("kvnMinimizeRibbon"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->shortcut(), QKeySequence(QStringLiteral("Ctrl+F1")));
  button->trigger();
  EXPECT_TRUE(bar->isMinimized());
  EXPECT_TRUE(window->minimizeRibbonAction()->isChecked());
  // Changed on the bar itself this time, to show that both check marks follow the state and not
  // just the button.
  bar->setMinimized(false);
  EXPECT_FALSE(button->isChecked());
  EXPECT_FALSE(window->minimizeRibbonAction()->isChecked());

  // The quick access bar's customize menu offers the one move it can make.
  QMenu customize;
  // Sends the signal the ribbon sends before it shows this menu; the window's slot fills the local
  // menu at once.
  emit bar->quickAccessBar()->showCustomizeMenu(&customize);
  QStringList offered;
  for (QAction* action : customize.actions())
    if (!action->isSeparator())
      offered << action->text();
  // The label depends on where the bar stands now, so the test makes no assumption about its
  // starting position.
  const QString move = bar->quickAccessBarPosition() == Qtitan::RibbonBar::QATopPosition
                         ? QStringLiteral("Show Below the Ribbon")
                         : QStringLiteral("Show Above the Ribbon");
  EXPECT_EQ(offered, (QStringList{move, QStringLiteral("Minimize the Ribbon"), QStringLiteral("Customize Workspace")}));
  const int before = bar->quickAccessBarPosition();
  // actions() counts separators too, so index 1 is the move entry, which comes first in `offered`.
  customize.actions().at(1)->trigger();
  EXPECT_NE(bar->quickAccessBarPosition(), before);

  // The ribbon's context menu is refused.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1));
  // Accepted beforehand, so that the refusal seen below can only come from the window's handler.
  event.accept();
  QMenu menu;
  emit bar->showRibbonContextMenu(&menu, &event);
  EXPECT_FALSE(event.isAccepted());

  // A shortcut of the customisation runs the macro it carries; others run nothing.
  CountingMacro macro;
  // The shortcuts are on the stack with the window as parent. Being declared after it they are
  // destroyed first, otherwise the window would delete them as its children.
  QShortcut withMacro(window.get());
  withMacro.setProperty("macro", QVariant::fromValue<kvnMenuMacro*>(&macro));
  // Connected by name, so a renamed slot would still compile and only fail to connect at run time.
  QObject::connect(&withMacro, SIGNAL(activated()), window.get(), SLOT(onMacroShortcut()));
  QShortcut without(window.get());
  QObject::connect(&without, SIGNAL(activated()), window.get(), SLOT(onMacroShortcut()));
  emit withMacro.activated();
  emit without.activated();
  // Both signals ran the slot, but only the first shortcut carries a macro, so the count is 1.
  EXPECT_EQ(macro.runs, 1);
  window->setProperty("IsClosing", true);
}
