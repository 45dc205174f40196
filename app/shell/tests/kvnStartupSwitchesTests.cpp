#include "kvnStartupSwitches.h"
#include "kvnShellTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SwitchCase
{
  const char* name;
  QStringList arguments;
  kvnStartupSwitches expected;
};

kvnStartupSwitches with(std::function<void(kvnStartupSwitches&)> set)
{
  kvnStartupSwitches s;
  set(s);
  return s;
}

TEST(kvnStartupSwitches, commandLinesAndTheirEffects)
{
  const std::vector<SwitchCase> cases = {
    { "nothing", {}, kvnStartupSwitches() },
    { "project keeps its colons", { "/project:C:/p/x.kvnPrj" },
      with([](kvnStartupSwitches& s) { s.projectFile = "C:/p/x.kvnPrj"; }) },
    { "project name and description", { "/projectName:Garden: north", "/projectDesc:a b" },
      with([](kvnStartupSwitches& s) { s.projectName = "Garden: north"; s.projectDescription = "a b"; }) },
    { "resetTemplate true in any case", { "/resetTemplate:TRUE" },
      with([](kvnStartupSwitches& s) { s.resetTemplateOnOpen = true; }) },
    { "resetTemplate true", { "/resetTemplate:true" },
      with([](kvnStartupSwitches& s) { s.resetTemplateOnOpen = true; }) },
    { "resetTemplate yes is false", { "/resetTemplate:yes" }, kvnStartupSwitches() },
    { "deleteAfterOpen", { "/deleteAfterOpen:True" },
      with([](kvnStartupSwitches& s) { s.deleteAfterOpen = true; }) },
    { "remote keeps the part up to a second colon", { "/remote:q1:rest" },
      with([](kvnStartupSwitches& s) { s.remoteQueueId = "q1"; }) },
    { "remote with nothing after the colon is not remote", { "/remote:" }, kvnStartupSwitches() },
    { "the host program's process id", { "/remote:q1", "/hostpid:4711" },
      with([](kvnStartupSwitches& s) { s.remoteQueueId = "q1"; s.hostProcessId = 4711; }) },
    { "title keeps the part up to a second colon", { "/title:Name:Extra" },
      with([](kvnStartupSwitches& s) { s.hasFixedAppName = true; s.fixedAppName = "Name"; }) },
    { "switches are case-sensitive", { "/Project:x", "/TITLE:y" }, kvnStartupSwitches() },
    { "module folders and unknown arguments are left alone", { "/s", "/a;/b", "-s", "x", "drawing.dwg" },
      kvnStartupSwitches() },
    { "a switch given twice keeps its last value", { "/project:a", "/project:b", "/resetTemplate:true",
                                                     "/resetTemplate:false" },
      with([](kvnStartupSwitches& s) { s.projectFile = "b"; }) },
    // "/projectName:" is not read as "/project:" with the value "Name:..."
    { "the longer prefixes are not taken for /project:", { "/projectName:n" },
      with([](kvnStartupSwitches& s) { s.projectName = "n"; }) },
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const kvnStartupSwitches s = kvnStartupSwitches::parse(c.arguments);
    EXPECT_EQ(s.projectFile, c.expected.projectFile);
    EXPECT_EQ(s.projectName, c.expected.projectName);
    EXPECT_EQ(s.projectDescription, c.expected.projectDescription);
    EXPECT_EQ(s.resetTemplateOnOpen, c.expected.resetTemplateOnOpen);
    EXPECT_EQ(s.deleteAfterOpen, c.expected.deleteAfterOpen);
    EXPECT_EQ(s.remoteQueueId, c.expected.remoteQueueId);
    EXPECT_EQ(s.hasFixedAppName, c.expected.hasFixedAppName);
    EXPECT_EQ(s.fixedAppName, c.expected.fixedAppName);
    EXPECT_EQ(s.hostProcessId, c.expected.hostProcessId);
  }
}

} // namespace
