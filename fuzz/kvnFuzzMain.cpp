// The libFuzzer program of every target. It is started through a link named
// kvnFuzz_<target> and runs that target's body: one program instead of one a
// target keeps the fuzz build small.
#include "kvnFuzzBodies.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int (*g_body)(const uint8_t*, size_t) = nullptr;

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  const char* self = (argc && *argc > 0 && argv && *argv && (*argv)[0]) ? (*argv)[0] : "";
  const char* base = std::strrchr(self, '/');
  base = base ? base + 1 : self;
  static const char kPrefix[] = "kvnFuzz_";
  if (std::strncmp(base, kPrefix, sizeof kPrefix - 1) == 0)
    for (const kvnFuzzTarget* t = kvnFuzzTargets(); t->name; ++t)
      if (std::strcmp(base + sizeof kPrefix - 1, t->name) == 0)
        g_body = t->body;
  if (!g_body)
  {
    fprintf(stderr, "kvnFuzz: started as \"%s\", which names no target: start it as kvnFuzz_<target> "
                    "(scripts/fuzz --list)\n", base);
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return g_body(data, size); }
