// The main of test programs that need the application interface: the plain
// test main with a kvnTestApplication in place of the Qt application object.
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class HomePerTest : public ::testing::EmptyTestEventListener
{
public:
  void OnTestStart(const ::testing::TestInfo&) override { m_home.reset(new kvn::testing::TempHome); }
  void OnTestEnd(const ::testing::TestInfo&) override { m_home.reset(); }

private:
  std::unique_ptr<kvn::testing::TempHome> m_home;
};
}

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  kvnTestApplication app(argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest);
  return RUN_ALL_TESTS();
}
