// The main of every test program: a Qt application object for the whole run
// and a fresh temporary HOME for every test.
#include "kvnTestSupport.h"

#ifdef KVN_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv)
{
#ifdef KVN_TEST_GUI
  return kvn::testing::runTestProgram<QApplication>(argc, argv, true);
#else
  return kvn::testing::runTestProgram<QCoreApplication>(argc, argv, false);
#endif
}
