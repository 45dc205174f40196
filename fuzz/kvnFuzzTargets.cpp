/*
 * Lists the fuzz bodies by name and aborts the process on failed checks.
 */
#include "kvnFuzzBodies.h"

#include <cstdio>
#include <cstdlib>

// A null row ends the table.
const kvnFuzzTarget* kvnFuzzTargets()
{
  // One row per line of fuzz/targets.
  static const kvnFuzzTarget targets[] = {
#define KVN_FUZZ_TARGET(name, body) {#name, &kvnFuzz##body},
#include "kvnFuzzTargetList.h"
#undef KVN_FUZZ_TARGET
    {nullptr, nullptr},
  };
  return targets;
}

void kvnFuzzFail(const char* what)
{
  fprintf(stderr, "kvnFuzz: %s\n", what);
  // Callers rely on control not coming back.
  std::abort();
}
