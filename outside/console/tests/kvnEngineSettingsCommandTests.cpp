// "enginesettings": the real-time viewer's settings panel, asked of the engine
// service, in a dock of the main window or a tool window, made once.
#include "kvnConsoleTestSupport.h"

#include "IkvnEngineRender.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the engine service so the tests can run the console command without a real viewer.
// The fixture registers one engine for each test, the command asks it for a panel, and the tests
// then look for the dock by its object name. The panel count tells a panel shown again from one
// made again.
class PanelEngine : public QObject, public IkvnEngineRender
{
  Q_OBJECT
  Q_INTERFACES(IkvnEngineRender)

public:
  int panels = 0;
  QString assetsLibraryPath() override { return QString(); }
  void setSceneSettings(const QString&, const QVariant&, bool, bool) override {}
  QWidget* createSettingsWidget(QWidget* parent) override
  {
    ++panels;
    // A QLabel, so that the dock test can recognise this panel by its type.
    return new QLabel(QStringLiteral("settings"), parent);
  }
};

class EngineSettingsCommandTest : public ConsoleTest
{
protected:
  void SetUp() override
  {
    ConsoleTest::SetUp();
    app()->registerService(QString::fromLatin1(KVN_IUNREALRENDER_IID), &engine);
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(KVN_IUNREALRENDER_IID), &engine);
    // The dock test's window is a local of the test body and already destroyed here, so the
    // pointer is cleared before another test can meet it.
    kvnTestApplication::instance()->window = nullptr;
    ConsoleTest::TearDown();
  }
  PanelEngine engine;
};

} // namespace

TEST_F(EngineSettingsCommandTest, ThePanelIsADockOfTheMainWindowMadeOnce)
{
  auto window = std::make_unique<QMainWindow>();
  kvnTestApplication::instance()->window = window.get();
  m_console->executeCommand(QStringLiteral("enginesettings"));
  QList<QDockWidget*> docks = window->findChildren<QDockWidget*>(QStringLiteral("EngineRenderSettings"));
  ASSERT_EQ(docks.size(), 1);
  EXPECT_EQ(engine.panels, 1);
  ASSERT_NE(qobject_cast<QLabel*>(docks.first()->widget()), nullptr);
  // The main window is never shown, so isVisible() would be false even for an open dock;
  // isHidden() asks about the dock alone.
  EXPECT_FALSE(docks.first()->isHidden());
  EXPECT_TRUE(kvnTestApplication::instance()->dockCalls.contains(QStringLiteral("add EngineRenderSettings 2 340 640")))
      << kvnTestApplication::instance()->dockCalls.join(QLatin1Char('|')).toStdString();

  // Hidden first, or the check after the second command would pass even if that command did
  // nothing.
  docks.first()->hide();
  m_console->executeCommand(QStringLiteral("enginesettings"));
  EXPECT_EQ(engine.panels, 1) << "a second call shows the same panel";
  EXPECT_FALSE(docks.first()->isHidden());
  EXPECT_EQ(window->findChildren<QDockWidget*>(QStringLiteral("EngineRenderSettings")).size(), 1);
}

TEST_F(EngineSettingsCommandTest, WithoutAMainWindowAToolWindowAndWithoutTheViewerAMessage)
{
  m_console->executeCommand(QStringLiteral("enginesettings"));
  m_console->executeCommand(QStringLiteral("enginesettings"));
  EXPECT_EQ(engine.panels, 1);
  QDockWidget* tool = nullptr;
  // With no main window to search, the dock is looked for among the application's top-level
  // widgets.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("EngineRenderSettings"))
      tool = qobject_cast<QDockWidget*>(w);
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->isFloating());
  EXPECT_TRUE(tool->isVisible());
  delete tool;

  // TearDown unregisters the engine again after this test, so a repeated call has to stay
  // harmless.
  app()->unregisterService(QString::fromLatin1(KVN_IUNREALRENDER_IID), &engine);
  m_console->executeCommand(QStringLiteral("enginesettings"));
  EXPECT_TRUE(historyHas(QStringLiteral("The real-time viewer is not loaded.")));
  // Still one: the command without the service asked for no panel.
  EXPECT_EQ(engine.panels, 1);
}

#include "kvnEngineSettingsCommandTests.moc"
