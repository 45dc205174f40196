#ifndef KVN_CONSOLE_FIXTURE_H
#define KVN_CONSOLE_FIXTURE_H
// A fixture over Base whose console is the test application's console for
// each test: registered after Base is set up, removed before it is torn down.
#include "IkvnConsole.h"
#include "kvnTestApplication.h"

template <class Base, class Console>
class kvnWithConsole : public Base
{
protected:
  void SetUp() override
  {
    Base::SetUp();
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    Base::TearDown();
  }
  Console m_console;
};

#endif
