// The main of the shell tests: the program's own application object for the
// whole run, under a private HOME so that its settings file and folders are
// the test's.
#include "kvnApplication.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests))
    return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  kvn::testing::TempHome home;
  int code = 0;
  {
    kvnApplication app(argc, argv);
    code = RUN_ALL_TESTS();
  }
  return code;
}
