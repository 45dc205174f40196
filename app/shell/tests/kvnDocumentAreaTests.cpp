// The document area with two drawings of the view system stand-in: the
// console follows the tab the user clicks, and only that.
#include "OdqMainWindow.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonSystemButton.h"
#include "ViewMdiArea.h"
#include "OdqServices.h"
#include "kvnApplication.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbDatabase.h"
#include "OdRxDynamicLinker.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QTabBar>

#include <memory>

namespace {

kvnApplication* app() { return kvnApplication::instance(); }

class DocumentAreaTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    app()->setQuitOnLastWindowClosed(false);
    OdqServices::setModuleSearchContext(kvn::testing::binDir(), QStringList());
    m_window.reset(new OdqMainWindow);
    ASSERT_TRUE(m_window->consoleLoaded());
    m_window->show();
    m_views = odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), false);
    ASSERT_FALSE(m_views.isNull());
    m_console = getConsole();
    ASSERT_TRUE(m_console);
    m_area = qobject_cast<ViewMdiArea*>(m_window->centralWidget());
    ASSERT_TRUE(m_area);
  }
  void TearDown() override
  {
    if (m_console)
      for (int i = 0; i < 8 && m_console->currentDatabase(); ++i)
      {
        m_console->setDatabaseModified(m_console->currentDatabase(), false);
        m_console->executeCommand(QStringLiteral("close"));
      }
    m_window->setProperty("IsClosing", true);
    m_window.reset();
    m_views = nullptr;
    odrxDynamicLinker()->unloadModule(OD_T("kvnViewSystem"));
    odrxDynamicLinker()->unloadModule(OD_T("kvnConsole"));
    OdqServices::resetModuleSearchContext();
  }
  OdRxObject* open()
  {
    m_console->executeCommand(QStringLiteral("qnew"));
    return m_console->currentDatabase();
  }
  void click(int index)
  {
    emit m_area->tabBar()->tabBarClicked(index);
    m_area->tabBar()->setCurrentIndex(index);
  }

  std::unique_ptr<OdqMainWindow> m_window;
  OdRxModulePtr m_views;
  IkvnConsole* m_console = nullptr;
  ViewMdiArea* m_area = nullptr;
};

TEST_F(DocumentAreaTest, TheConsoleFollowsTheClickedTab)
{
  EXPECT_EQ(m_area->objectName(), QStringLiteral("MdiArea"));
  OdRxObject* first = open();
  OdRxObject* second = open();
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
  EXPECT_EQ(m_console->currentDatabase(), first);
  EXPECT_EQ(m_area->tabBar()->currentIndex(), 0);

  click(1);
  EXPECT_EQ(m_console->currentDatabase(), second);
  EXPECT_EQ(m_area->property("LastClicked").toInt(), 1);
}

TEST_F(DocumentAreaTest, ANewWindowAfterAClosedOneIsANewWindow)
{
  open();
  QPointer<QMdiSubWindow> closed = m_area->activeSubWindow();
  m_console->setDatabaseModified(m_console->currentDatabase(), false);
  m_console->executeCommand(QStringLiteral("close"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(closed);
  EXPECT_EQ(m_area->lastActive(), nullptr) << "a closed window is nobody";
  OdRxObject* next = open();
  EXPECT_EQ(m_console->currentDatabase(), next);
  EXPECT_EQ(m_area->lastActive(), m_area->activeSubWindow());
}

TEST_F(DocumentAreaTest, TheWindowsShortcuts)
{
  QApplication::setActiveWindow(m_window.get());
  QTest::keyClick(m_window.get(), Qt::Key_F8);  // no drawing: nothing
  OdDbDatabasePtr pDb = OdDbDatabase::cast(open());
  ASSERT_FALSE(pDb.isNull());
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
  edit->end(false);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QStringLiteral("a"));
  QTest::keyClick(m_area, Qt::Key_Backspace);  // no command waits: nothing
  EXPECT_TRUE(m_window->isConstructed());
}

TEST(OdqMainWindowBackstage, MadeOnceOpensFromTheRibbonAndRemembersWhenItHid)
{
  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  window->show();
  kvnBackstageView* backstage = window->backstage();
  ASSERT_TRUE(backstage);
  window->ensureBackstage();
  EXPECT_EQ(window->backstage(), backstage) << "made once";
  ASSERT_TRUE(window->ribbonBar()->systemButton());
  EXPECT_EQ(window->ribbonBar()->systemButton()->backstage(), backstage);
  EXPECT_FALSE(window->isBackstageVisible());

  window->showBackStage();
  EXPECT_TRUE(window->isBackstageVisible());
  // Without a project manager nothing keeps it open.
  backstage->close();
  EXPECT_FALSE(window->isBackstageVisible());
  EXPECT_TRUE(window->isBackstageRecentlyHidden());
  window->setProperty("IsClosing", true);
}

} // namespace
