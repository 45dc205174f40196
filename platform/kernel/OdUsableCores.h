#ifndef OD_USABLE_CORES_H
#define OD_USABLE_CORES_H

// The processors this process may run on: those of its affinity mask (a run
// under taskset or a container's cpuset gets fewer than the machine has), at
// least one. Asked on each call, so a thread pinned later counts its own set.
#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

inline unsigned odUsableCores()
{
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
  {
    const int n = CPU_COUNT(&set);
    if (n > 0)
      return unsigned(n);
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

#endif
