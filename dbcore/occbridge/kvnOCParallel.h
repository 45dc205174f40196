#ifndef KVN_OC_PARALLEL_H
#define KVN_OC_PARALLEL_H

// An OpenMP loop over [begin, end) that lets no exception leave the
// parallel region: the first one is kept and thrown again after the loop.
// Short loops run on the calling thread, where starting a team costs more
// than the loop. threads > 0 limits the team. The items are split evenly
// among the threads, or with chunk > 0 handed out chunk by chunk as threads
// come free (for a loaded machine or uneven items).
#include <OSD_Parallel.hxx>

#include <exception>
#include <mutex>

#include <omp.h>

template <class F>
void kvnParallelFor(int begin, int end, F body, int serialBelow = 4096, int threads = 0, int chunk = 0)
{
  std::exception_ptr error;
  const auto item = [&](int i) {
    try
    {
      body(i);
    }
    catch (...)
    {
#pragma omp critical(kvnParallelForError)
      if (!error)
        error = std::current_exception();
    }
  };
  const bool team = end - begin >= serialBelow;
  const int count = threads > 0 ? threads : omp_get_max_threads();
  if (chunk > 0)
  {
#pragma omp parallel for schedule(dynamic, chunk) if (team) num_threads(count)
    for (int i = begin; i < end; ++i)
      item(i);
  }
  else
  {
#pragma omp parallel for schedule(static) if (team) num_threads(count)
    for (int i = begin; i < end; ++i)
      item(i);
  }
  if (error)
    std::rethrow_exception(error);
}

// The same loop on Open CASCADE's threads, for loops that run between its parallel algorithms (the meshing):
// OpenMP's idle threads spin for milliseconds after a loop and take the cores Open CASCADE's next run needs.
// The items are handed out as threads come free.
template <class F>
void kvnOCParallelFor(int begin, int end, F body, int serialBelow = 4096)
{
  std::exception_ptr error;
  std::mutex guard;
  const auto item = [&](int i) {
    try
    {
      body(i);
    }
    catch (...)
    {
      const std::lock_guard<std::mutex> lock(guard);
      if (!error)
        error = std::current_exception();
    }
  };
  OSD_Parallel::For(begin, end, item, end - begin < serialBelow);
  if (error)
    std::rethrow_exception(error);
}

#endif
