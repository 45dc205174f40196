#ifndef OD_DB_BLOCK_THREADS_H
#define OD_DB_BLOCK_THREADS_H

// Internal: the threads of the drawing file's reading and writing. f(begin, end)
// runs over blocks of [0, count), handed out as threads come free, on up to
// that many threads, the caller's among them; f must not throw. Where the
// system gives fewer threads, the others share the work.
#include "OdaCommon.h"
#include "OdUsableCores.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace OdDbDrawingFormat
{
// Drawings with fewer objects are read and written on one thread.
const OdUInt32 kParallelObjects = 32768;

// Threads for parallel work: up to 16, one a processor.
inline unsigned workThreads() { return std::max(1u, std::min(16u, odUsableCores())); }

inline unsigned blockThreads(OdUInt32 items) { return items < kParallelObjects ? 1u : workThreads(); }

template <class F>
void forBlocks(OdUInt32 count, OdUInt32 block, unsigned threads, F f)
{
  std::atomic<OdUInt32> next{0};
  auto work = [&] {
    for (OdUInt32 begin; (begin = next.fetch_add(block)) < count;)
      f(begin, std::min(count, begin + block));
  };
  std::vector<std::thread> workers;
  try
  {
    for (unsigned t = 1; t < threads && t * OdUInt64(block) < count; ++t)
      workers.emplace_back(work);
  }
  catch (const std::system_error&)
  {
  }
  work();
  for (std::thread& worker : workers)
    worker.join();
}
} // namespace OdDbDrawingFormat

#endif
