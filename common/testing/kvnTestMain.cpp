// The main of every test program: a Qt application object for the whole run
// and a fresh temporary HOME for every test.
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#ifdef KVN_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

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
#ifdef KVN_TEST_GUI
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  TestApplication app(argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest);
  return RUN_ALL_TESTS();
}
