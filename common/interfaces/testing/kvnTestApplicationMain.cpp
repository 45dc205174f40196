// The main of test programs that need the application interface: the plain
// test main with a kvnTestApplication in place of the Qt application object.
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

int main(int argc, char** argv)
{
  return kvn::testing::runTestProgram<kvnTestApplication>(argc, argv, true);
}
