/*
 * Holds three process-wide hooks, for assertions, group checks and trace lines, each an atomic
 * function pointer that starts at a default. The setters swap the pointer, and the reporting
 * functions load it and call through it. It is never null, because the setters turn null into the
 * default, so the calls need no check.
 */
#include "OdDiagnostics.h"

#include <atomic>
#include <cstdio>

namespace {

void defaultAssert(const char* expression, const char* fileName, int lineNumber)
{
  std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", expression ? expression : "",
               fileName ? fileName : "", lineNumber);
}

bool defaultCheckGroup(const char*) { return true; }

void defaultTrace(const OdChar*) {}

// Atomic: platform code on worker threads reads them while the GUI thread installs.
std::atomic<OdAssertFuncPtr> g_assert{&defaultAssert};
std::atomic<OdCheckAssertGroupFuncPtr> g_checkGroup{&defaultCheckGroup};
std::atomic<OdTraceFuncPtr> g_trace{&defaultTrace};

} // namespace

OdAssertFuncPtr odSetAssertFunc(OdAssertFuncPtr assertFunc)
{
  // One exchange both installs and reads, so of two threads installing at once each gets the
  // function it really replaced.
  return g_assert.exchange(assertFunc ? assertFunc : &defaultAssert);
}

OdCheckAssertGroupFuncPtr odSetCheckAssertGroupFunc(OdCheckAssertGroupFuncPtr checkFunc)
{
  return g_checkGroup.exchange(checkFunc ? checkFunc : &defaultCheckGroup);
}

OdTraceFuncPtr odSetTraceFunc(OdTraceFuncPtr traceFunc)
{
  return g_trace.exchange(traceFunc ? traceFunc : &defaultTrace);
}

void odAssert(const char* expression, const char* fileName, int lineNumber)
{
  g_assert.load()(expression, fileName, lineNumber);
}

bool odCheckAssertGroup(const char* group) { return g_checkGroup.load()(group); }

void odAssertGroup(const char* group, const char* expression, const char* fileName, int lineNumber)
{
  if (odCheckAssertGroup(group))
    odAssert(expression, fileName, lineNumber);
}

void odTrace(const OdChar* text)
{
  // Null text stops here and does not reach the installed function.
  if (text)
    g_trace.load()(text);
}
