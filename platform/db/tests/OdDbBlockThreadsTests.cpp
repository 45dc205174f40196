// The drawing reader's and writer's threads follow the processors the run may
// use, so a run pinned to fewer cores starts no more threads than it has.
#include "OdDbBlockThreads.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>

TEST(BlockThreads, APinnedRunWorksOnItsOwnProcessorsOnly)
{
  unsigned pinned = 0;
  std::thread([&] {
    cpu_set_t all, one;
    CPU_ZERO(&all);
    CPU_ZERO(&one);
    if (sched_getaffinity(0, sizeof all, &all) != 0)
      return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &all))
      {
        CPU_SET(cpu, &one);
        break;
      }
    if (sched_setaffinity(0, sizeof one, &one) == 0)
      pinned = OdDbDrawingFormat::workThreads();
  }).join();
  EXPECT_EQ(pinned, 1u);
  EXPECT_EQ(OdDbDrawingFormat::blockThreads(OdDbDrawingFormat::kParallelObjects - 1), 1u);
}
#endif
