// While the backstage covers the main window its docks and toolbars are
// parked and come back as they were; the first hide without a project makes
// one, unless the program is closing.
#include "OdqMainWindow.h"

#include "kvnApplication.h"
#include "kvnFakeConsole.h"
#include "kvnFakeProjectManager.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QToolBar>

#include <memory>

namespace {

// Opens and closes the backstage of a real main window and checks which docks, toolbars and
// document area are visible before, during and after. The fixture registers a fake console and a
// fake project manager as services, so cancelled commands and new projects show up as counters.
// Whether a project is open is a static flag shared by the whole process, so the set-up raises it
// and the tear-down lowers it. Docked widgets are hidden only after a delay, so the tests run the
// event loop for a while before they look at them.
kvnApplication* app() { return kvnApplication::instance(); }

// Names whatever is in `running` as the active command, for any object asked about; it is empty
// until a test sets it.
class kvnBusyConsole : public kvnFakeConsole
{
public:
  QString running;
  QString activeCommandName(OdRxObject*) const override { return running; }
};

// Waits while events and timers keep running. A plain sleep would block the event loop, and the
// delayed hiding of the docks would not happen.
void pause(int ms)
{
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class BackstageParkingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    app()->setQuitOnLastWindowClosed(false);
    // With the flag raised close() succeeds; with it lowered the backstage refuses to close, as
    // the second test shows.
    kvnBackstageState::projectOpen = true;
    auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
    m_window.reset(new OdqMainWindow(noConsole));
    // The services are registered as plain pointers to fixture members, so TearDown() takes them
    // out again before the members are destroyed.
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects);
    m_window->resize(900, 700);
    m_window->show();
    m_docked = dock("Docked", true);
    m_hidden = dock("Hidden", false);
    m_floating = dock("Floating", true);
    m_floating->setFloating(true);
    m_navigation = dock("NavigationSettings", false);
    m_toolbar = new QToolBar(QStringLiteral("Tools"), m_window.get());
    m_window->addToolBar(m_toolbar);
    QCoreApplication::processEvents();
  }
  void TearDown() override
  {
    app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    // With this property set, a hide of the backstage counts as part of closing and not as the
    // user leaving it.
    m_window->setProperty("IsClosing", true);
    m_window.reset();
    kvnBackstageState::projectOpen = false;
  }
  QDockWidget* dock(const char* name, bool visible)
  {
    auto* d = new QDockWidget(QLatin1String(name), m_window.get());
    d->setObjectName(QLatin1String(name));
    m_window->addDockWidget(Qt::LeftDockWidgetArea, d);
    d->setVisible(visible);
    return d;
  }

  std::unique_ptr<OdqMainWindow> m_window;
  kvnBusyConsole m_console;
  kvnFakeProjectManager m_projects;
  QDockWidget* m_docked = nullptr;
  QDockWidget* m_hidden = nullptr;
  QDockWidget* m_floating = nullptr;
  QDockWidget* m_navigation = nullptr;
  QToolBar* m_toolbar = nullptr;
};

TEST_F(BackstageParkingTest, DocksAreParkedAndComeBackAsTheyWere)
{
  m_console.running = QStringLiteral("LINE");
  kvnBackstageView* backstage = m_window->backstage();
  backstage->open();
  EXPECT_EQ(m_console.cancels, 1) << "the running command is cancelled";
  EXPECT_FALSE(m_floating->isVisible()) << "a floating dock goes at once";
  EXPECT_TRUE(m_docked->isVisible()) << "docked ones later";
  EXPECT_TRUE(m_window->hasSavedBackstageLayout());
  EXPECT_FALSE(m_window->documentArea()->isVisible());
  pause(700);
  EXPECT_FALSE(m_docked->isVisible());
  // A second show notification keeps what was stored.
  QMetaObject::invokeMethod(m_window.get(), "onShowBackstage");
  // `running` still holds LINE, so the unchanged count shows that the repeated notification does
  // not cancel a second time.
  EXPECT_EQ(m_console.cancels, 1);
  // A dock shown meanwhile is hidden again and comes back.
  m_hidden->show();
  m_window->onDockVisibilityChanged(m_hidden, true);
  EXPECT_FALSE(m_hidden->isVisible());

  backstage->close();
  EXPECT_FALSE(backstage->isVisible());
  EXPECT_TRUE(m_docked->isVisible());
  EXPECT_TRUE(m_floating->isVisible());
  EXPECT_TRUE(m_hidden->isVisible()) << "shown while parked";
  EXPECT_TRUE(m_navigation->isVisible()) << "the navigation settings after every hide";
  EXPECT_TRUE(m_toolbar->isVisible());
  EXPECT_TRUE(m_window->documentArea()->isVisible());
  EXPECT_FALSE(m_window->hasSavedBackstageLayout());
  EXPECT_EQ(m_projects.newProjects, 0);

  // Hidden before: hidden after.
  m_hidden->hide();
  backstage->open();
  pause(700);
  backstage->close();
  EXPECT_FALSE(m_hidden->isVisible());
  EXPECT_TRUE(m_docked->isVisible());
}

// The first hide without a project makes one, unless the program closes.
TEST_F(BackstageParkingTest, AProjectIsMadeOnlyWhenTheUserLeavesTheBackstage)
{
  // The closing round leaves the flag lowered and the count at 0; both are reset anyway, so the
  // rounds do not depend on each other.
  for (bool closing : {true, false})
  {
    SCOPED_TRACE(closing ? "closing" : "by the user");
    kvnBackstageState::projectOpen = false;
    m_projects.newProjects = 0;
    kvnBackstageView* backstage = m_window->backstage();
    backstage->open();
    EXPECT_TRUE(backstage->isClosePrevented());
    backstage->close();
    EXPECT_TRUE(backstage->isVisible()) << "no project: it stays";
    m_window->setProperty("IsClosing", closing);
    // Lifting the prevention and hiding directly gets past the refusal that close() has just met.
    backstage->setClosePrevented(false);
    backstage->hide();
    EXPECT_EQ(m_projects.newProjects, closing ? 0 : 1);
    // Closing gives 0 projects and a lowered flag; leaving by the user gives 1 project and a
    // raised flag.
    EXPECT_EQ(kvnBackstageState::projectOpen, !closing);
    m_window->setProperty("IsClosing", false);
  }
}

} // namespace
