#ifndef OD_GS_PARALLEL_H
#define OD_GS_PARALLEL_H

// Work split over threads for the rasteriser and the model's recording.
#include <new>
#include <system_error>
#include <thread>
#include <vector>

// Runs work(0) .. work(n - 1), on n threads where it can; work(0) runs on the
// calling thread. A thread that cannot start leaves its part to the caller.
template <class Work>
void odgsRunParallel(int n, const Work& work)
{
#ifdef _OPENMP
#pragma omp parallel for schedule(static, 1)
  for (int i = 0; i < n; ++i)
    work(i);
#else
  std::vector<std::thread> threads;
  int started = 1;
  try {
    threads.reserve(size_t(n));
    for (; started < n; ++started)
      threads.emplace_back(work, started);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  work(0);
  for (int i = started; i < n; ++i)
    work(i);
  for (std::thread& t : threads)
    t.join();
#endif
}

#endif
