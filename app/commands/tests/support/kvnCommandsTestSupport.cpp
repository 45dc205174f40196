/*
 * Brings up the platform, editor, console and command module for each test and takes them down
 * afterwards; run() feeds the console, whose lineAdded signal fills the catcher that printed()
 * searches.
 */
#include "kvnCommandsTestSupport.h"


#include <QFileInfo>

void CommandsTest::SetUp()
{
  startPlatform();
  startEditor(OD_T("kvnAppCommandsTests"));
  ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
  m_console = getConsole();
  ASSERT_NE(m_console, nullptr);
  QObject* console = app()->findService(QStringLiteral("kvn.IConsole"));
  // A string-based connect checks its signatures only at run time, hence the assertion.
  ASSERT_TRUE(QObject::connect(console, SIGNAL(lineAdded(QString, bool)), &m_catcher, SLOT(take(QString, bool))));
  ASSERT_TRUE(createAppModule());
}

void CommandsTest::TearDown()
{
  releaseAppModule();
  m_console = nullptr;
  unloadModules();
  stopPlatform();
}

void CommandsTest::run(const QString& text)
{
  m_console->executeCommand(text, true, nullptr, false);
}

bool CommandsTest::printed(const QString& text) const
{
  for (const QString& line : m_catcher.lines)
    if (line.contains(text))
      return true;
  return false;
}
