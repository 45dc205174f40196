#ifndef OD_PARALLEL_FOR_H
#define OD_PARALLEL_FOR_H

// OpenMP loops that let no exception leave the parallel region: every item
// runs, each in its own try, and the first exception caught is thrown again on
// the calling thread after the loop. Any layer may use them; code built
// without OpenMP runs them on the calling thread.
#include <climits>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>

#ifdef _OPENMP
#include <omp.h>
#endif

// The first exception of a loop's items (a lock of its own, so loops nest).
class OdParallelError
{
public:
  template <class F>
  void run(F&& f) noexcept
  {
    try
    {
      f();
    }
    catch (...)
    {
      keep();
    }
  }
  void keep() noexcept
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_error)
      m_error = std::current_exception();
  }
  void rethrow() const
  {
    if (m_error)
      std::rethrow_exception(m_error);
  }

private:
  std::mutex m_mutex;
  std::exception_ptr m_error;
};

// For serialBelow: a team only where team is true.
inline long long odParallelWhen(bool team)
{
  return team ? 0 : LLONG_MAX;
}

namespace OdParallelDetail
{
inline int teamSize(int threads)
{
#ifdef _OPENMP
  return threads > 0 ? threads : omp_get_max_threads();
#else
  return threads > 0 ? threads : 1;
#endif
}
}

// body(i) for i in [begin, end). Fewer than serialBelow items run on the
// calling thread, where starting a team costs more than the loop. threads > 0
// limits the team. The items are split evenly among the threads, or with
// chunk > 0 handed out chunk by chunk as threads come free (for a loaded
// machine or uneven items). Inside another parallel loop it runs on the
// calling thread (OpenMP does not nest teams by default).
template <class B, class E, class F>
void odParallelFor(B begin, E end, F body, long long serialBelow = 4096, int threads = 0, int chunk = 0)
{
  using Index = std::common_type_t<B, E>;
  const Index first = Index(begin), last = Index(end);
  if (!(first < last))
    return;
  OdParallelError error;
  const bool team = (long long)(last - first) >= serialBelow;
  if (!team)
  {
    for (Index i = first; i < last; ++i)
      error.run([&] { body(i); });
    error.rethrow();
    return;
  }
  const int count = OdParallelDetail::teamSize(threads);
  if (chunk > 0)
  {
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, chunk) num_threads(count)
#endif
    for (Index i = first; i < last; ++i)
      error.run([&] { body(i); });
  }
  else
  {
#ifdef _OPENMP
#pragma omp parallel for schedule(static) num_threads(count)
#endif
    for (Index i = first; i < last; ++i)
      error.run([&] { body(i); });
  }
  (void)count;
  error.rethrow();
}

// The same loop with state per thread, for buffers, partial results and
// reductions: each thread of the team makes its state with make(), runs its
// items as item(state, i), and when through hands the state to merge(state),
// one thread at a time in no set order. A thread whose make() threw runs no
// items; the loop then throws that exception.
template <class B, class E, class Make, class Item, class Merge>
void odParallelForEach(B begin, E end, Make make, Item item, Merge merge, long long serialBelow = 4096,
                       int threads = 0, int chunk = 0)
{
  using Index = std::common_type_t<B, E>;
  using State = std::decay_t<decltype(make())>;
  const Index first = Index(begin), last = Index(end);
  if (!(first < last))
    return;
  OdParallelError error;
  std::mutex merging;
  const bool team = (long long)(last - first) >= serialBelow;
  if (!team)
  {
    try
    {
      State mine = make();
      for (Index i = first; i < last; ++i)
        error.run([&] { item(mine, i); });
      error.run([&] { merge(mine); });
    }
    catch (...)
    {
      error.keep();
    }
    error.rethrow();
    return;
  }
  const int count = OdParallelDetail::teamSize(threads);
  (void)count;
#ifdef _OPENMP
#pragma omp parallel num_threads(count)
#endif
  {
    std::unique_ptr<State> mine;
    error.run([&] { mine.reset(new State(make())); });
    if (chunk > 0)
    {
#ifdef _OPENMP
#pragma omp for schedule(dynamic, chunk) nowait
#endif
      for (Index i = first; i < last; ++i)
        if (mine)
          error.run([&] { item(*mine, i); });
    }
    else
    {
#ifdef _OPENMP
#pragma omp for schedule(static) nowait
#endif
      for (Index i = first; i < last; ++i)
        if (mine)
          error.run([&] { item(*mine, i); });
    }
    if (mine)
    {
      const std::lock_guard<std::mutex> lock(merging);
      error.run([&] { merge(*mine); });
    }
  }
  error.rethrow();
}

#endif
