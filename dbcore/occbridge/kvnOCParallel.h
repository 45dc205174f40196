#ifndef KVN_OC_PARALLEL_H
#define KVN_OC_PARALLEL_H

// An OpenMP loop over [begin, end) that lets no exception leave the
// parallel region (odParallelFor: the first one is kept and thrown again
// after the loop; short loops run on the calling thread; threads > 0 limits
// the team; chunk > 0 hands the items out as threads come free).
#include <OSD_Parallel.hxx>

#include "OdParallelFor.h"

template <class F>
void kvnParallelFor(int begin, int end, F body, int serialBelow = 4096, int threads = 0, int chunk = 0)
{
  odParallelFor(begin, end, body, serialBelow, threads, chunk);
}

// The same loop on Open CASCADE's threads, for loops that run between its parallel algorithms (the meshing):
// OpenMP's idle threads spin for milliseconds after a loop and take the cores Open CASCADE's next run needs.
// The items are handed out as threads come free.
template <class F>
void kvnOCParallelFor(int begin, int end, F body, int serialBelow = 4096)
{
  OdParallelError error;
  const auto item = [&](int i) { error.run([&] { body(i); }); };
  OSD_Parallel::For(begin, end, item, end - begin < serialBelow);
  error.rethrow();
}

#endif
