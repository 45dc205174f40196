// Assertion, assertion-group and trace hooks: installed, reached, put back.
#include "OdDiagnostics.h"
#include "OdString.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

// The recording hooks append here in call order, so one comparison checks what arrived, in which
// order, and what did not.
std::string g_seen;

void recordAssert(const char* expression, const char* fileName, int lineNumber)
{
  g_seen += std::string("assert:") + expression + "@" + fileName + ":" + std::to_string(lineNumber) + ";";
}
// A null group is refused before it could reach std::string.
bool onlyMine(const char* group) { return group && std::string(group) == "mine"; }
void recordTrace(const OdChar* text) { g_seen += "trace:" + OdString(text).toQString().toStdString() + ";"; }

TEST(OdDiagnostics, installedHooksAreReachedAndTheDefaultsComeBack)
{
  g_seen.clear();
  // Each setter returns the hook it replaces; the old ones are kept to be put back, as the hooks
  // outlive this test.
  const OdAssertFuncPtr oldAssert = odSetAssertFunc(&recordAssert);
  const OdCheckAssertGroupFuncPtr oldCheck = odSetCheckAssertGroupFunc(&onlyMine);
  const OdTraceFuncPtr oldTrace = odSetTraceFunc(&recordTrace);

  odAssert("x > 0", "a.cpp", 7);
  // Refused by the group check, so it leaves no entry, and neither does the null trace below.
  odAssertGroup("other", "y", "b.cpp", 1);
  odAssertGroup("mine", "z", "c.cpp", 2);
  odTrace(L"line");
  odTrace(nullptr);
  EXPECT_EQ(g_seen, "assert:x > 0@a.cpp:7;assert:z@c.cpp:2;trace:line;");

  // Restoring hands back the test's own hook, which shows it was still installed.
  EXPECT_EQ(odSetAssertFunc(oldAssert), &recordAssert);
  EXPECT_EQ(odSetCheckAssertGroupFunc(oldCheck), &onlyMine);
  EXPECT_EQ(odSetTraceFunc(oldTrace), &recordTrace);
  // Null installs the defaults: every group passes, traces vanish.
  odSetCheckAssertGroupFunc(nullptr);
  EXPECT_TRUE(odCheckAssertGroup("other"));
  g_seen.clear();
  odTrace(L"gone");
  EXPECT_TRUE(g_seen.empty());
}

} // namespace
