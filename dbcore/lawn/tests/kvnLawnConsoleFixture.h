#ifndef KVN_LAWN_CONSOLE_FIXTURE_H
#define KVN_LAWN_CONSOLE_FIXTURE_H
// The lawn fixture with a console that has the test's drawing open, so
// that area shapes recompute when their sources change.
#include "kvnLawnTestFixture.h"
#include "../../cadutils/tests/kvnConsoleFixture.h"

#include "kvnFakeConsole.h"

class OpenDrawingConsole : public kvnFakeConsole
{
public:
  void openDatabases(QList<OdDbDatabase*>& databases) const override { databases = open; }
  QList<OdDbDatabase*> open;
};

class LawnConsoleFixture : public kvnWithConsole<LawnFixture, OpenDrawingConsole>
{
protected:
  void SetUp() override
  {
    kvnWithConsole::SetUp();
    m_console.open.append(m_pDb.get());
  }
};

#endif
