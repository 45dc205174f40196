// The main of the plotting tests: an application that keeps window geometry.
#include "kvnPlottingTestSupport.h"

#include "kvnTestSupport.h"

int main(int argc, char** argv)
{
  return kvn::testing::runTestProgram<kvnPlottingTestApplication>(argc, argv, true);
}
