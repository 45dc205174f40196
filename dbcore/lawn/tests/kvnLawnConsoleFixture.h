#ifndef KVN_LAWN_CONSOLE_FIXTURE_H
#define KVN_LAWN_CONSOLE_FIXTURE_H
// The lawn fixture with a console that has the test's drawing open, so
// that area shapes recompute when their sources change.
#include "kvnLawnTestFixture.h"

#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

class OpenDrawingConsole : public kvnFakeConsole
{
public:
  void openDatabases(QList<OdDbDatabase*>& databases) const override { databases = open; }
  QList<OdDbDatabase*> open;
};

class LawnConsoleFixture : public LawnFixture
{
protected:
  void SetUp() override
  {
    LawnFixture::SetUp();
    m_console.open.append(m_pDb.get());
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    LawnFixture::TearDown();
  }
  OpenDrawingConsole m_console;
};

#endif
