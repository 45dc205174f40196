#ifndef KVN_SHELL_WINDOW_TEST_SUPPORT_H
#define KVN_SHELL_WINDOW_TEST_SUPPORT_H

// The main window's tests: the window closed with its drawings and modules,
// and a terrain modeller registered for a scope.
#include "OdqMainWindow.h"
#include "OdqServices.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnTerrainModellerModule.h"
#include "OdRxDynamicLinker.h"
#include "kvnUniversalRegistrationQObject.h"

#include "OdqServices.h"
#include "kvnApplication.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <memory>

// Closes up to 8 drawings with their changes dropped, then the window, and
// unloads the view system and the console; nothing where no window was made.
inline void closeMainWindow(std::unique_ptr<OdqMainWindow>& window, OdRxModulePtr& views, IkvnConsole* console)
{
  if (!window)
    return;
  for (int i = 0; console && i < 8 && console->currentDatabase(); ++i)
  {
    console->setDatabaseModified(console->currentDatabase(), false);
    console->executeCommand(QStringLiteral("close"));
  }
  window->setProperty("IsClosing", true);
  window.reset();
  views = nullptr;
  odrxDynamicLinker()->unloadModule(OD_T("kvnViewSystem"));
  odrxDynamicLinker()->unloadModule(OD_T("kvnConsole"));
  OdqServices::resetModuleSearchContext();
}

// Handles the events that come for the milliseconds given.
inline void kvnSettleEvents(int ms)
{
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The main window shown on a real X server with the console and the view
// system loaded; skipped on any other platform (run through run-under-xvfb.sh).
class kvnMainWindowOnDisplayTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server (run through run-under-xvfb.sh)";
    kvnApplication::instance()->setQuitOnLastWindowClosed(false);
    OdqServices::setModuleSearchContext(kvn::testing::binDir(), QStringList());
    m_window.reset(new OdqMainWindow);
    ASSERT_TRUE(m_window->consoleLoaded());
    m_views = odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), false);
    ASSERT_FALSE(m_views.isNull());
    m_console = getConsole();
    ASSERT_TRUE(m_console);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    kvnSettleEvents(300);
  }
  void TearDown() override { closeMainWindow(m_window, m_views, m_console); }

  std::unique_ptr<OdqMainWindow> m_window;
  OdRxModulePtr m_views;
  IkvnConsole* m_console = nullptr;
};

// A terrain modeller registered with the application while this lives.
class kvnScopedTerrainModeller
{
public:
  kvnScopedTerrainModeller(IkvnApplication* app, OdRxObject* modeller) : m_app(app)
  {
    m_carrier.setObject(OdRxObjectPtr(modeller), kvnUniversalRegistrationQObject::RefreshCallback());
    registered = m_app->registerService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId()), &m_carrier);
  }
  ~kvnScopedTerrainModeller()
  {
    m_app->unregisterService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId()), &m_carrier);
  }
  kvnScopedTerrainModeller(const kvnScopedTerrainModeller&) = delete;
  kvnScopedTerrainModeller& operator=(const kvnScopedTerrainModeller&) = delete;

  bool registered = false;

private:
  IkvnApplication* m_app;
  kvnUniversalRegistrationQObject m_carrier;
};

#endif
