#ifndef KVN_OC_PARALLEL_H
#define KVN_OC_PARALLEL_H

// A static OpenMP loop over [begin, end) that lets no exception leave the
// parallel region: the first one is kept and thrown again after the loop.
// Short loops run on the calling thread, where starting a team costs more
// than the loop. threads > 0 limits the team.
#include <exception>

#include <omp.h>

template <class F>
void kvnParallelFor(int begin, int end, F body, int serialBelow = 4096, int threads = 0)
{
  std::exception_ptr error;
#pragma omp parallel for schedule(static) if (end - begin >= serialBelow) num_threads(threads > 0 ? threads : omp_get_max_threads())
  for (int i = begin; i < end; ++i)
  {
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
  }
  if (error)
    std::rethrow_exception(error);
}

#endif
