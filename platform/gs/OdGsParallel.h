#ifndef OD_GS_PARALLEL_H
#define OD_GS_PARALLEL_H

// Work split over threads for the rasteriser and the model's recording.
#include "OdParallelFor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

// Runs work(0) .. work(n - 1), on n threads where it can; work(0) runs on the
// calling thread. A thread that cannot start leaves its part to the caller.
// With OpenMP the first exception of a part is thrown after all have run.
template <class Work>
void odgsRunParallel(int n, const Work& work)
{
#ifdef _OPENMP
  odParallelFor(0, n, work, 2, n);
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

// Threads kept between runs, so that starting them is paid once. The parts of
// a run are taken one by one by whichever thread is free, the caller among
// them: a part a sleeping or busy worker has not begun is done by the others,
// and a run ends as soon as its parts are done. Which thread does a part
// changes nothing but the time. A run from inside a run, or while another
// thread's run holds the pool, does its parts on the calling thread.
class OdGsThreadPool
{
public:
  OdGsThreadPool() = default;
  OdGsThreadPool(const OdGsThreadPool&) = delete;
  OdGsThreadPool& operator=(const OdGsThreadPool&) = delete;
  ~OdGsThreadPool()
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
      t.join();
  }

  // Workers started so far (they live until the pool goes).
  int workerCount() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_threads.size());
  }

  // Runs work(0) .. work(n - 1), each once, on up to `threads` threads with
  // the caller; work must not throw on a worker (a throw on the caller's
  // thread ends the run once the workers are out of it, and is passed on).
  template <class Work>
  void run(int n, int threads, const Work& work)
  {
    if (n <= 0)
      return;
    const int helpers = std::min(n, threads) - 1;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (helpers <= 0 || m_job || current() == this)
    {
      lock.unlock();
      for (int i = 0; i < n; ++i)
        work(i);
      return;
    }
    startWorkers(helpers);
    m_job = &work;
    m_call = [](const void* job, int i) { (*static_cast<const Work*>(job))(i); };
    m_parts = n;
    m_maxJoined = helpers;
    m_joined = 0;
    m_next.store(0, std::memory_order_relaxed);
    m_done.store(0, std::memory_order_relaxed);
    ++m_generation;
    lock.unlock();
    m_wake.notify_all();
    int mine = 0;
    std::exception_ptr pError;
    try
    {
      mine = takeParts();
    }
    catch (...)
    {
      // The workers finish what they took before the work goes away.
      pError = std::current_exception();
      m_next.store(n);
    }
    lock.lock();
    m_finished.wait(lock, [&] { return m_inside == 0 && (pError || m_done.load() + mine >= n); });
    m_job = nullptr;
    if (pError)
      std::rethrow_exception(pError);
  }

private:
  static const OdGsThreadPool*& current()
  {
    static thread_local const OdGsThreadPool* pPool = nullptr;
    return pPool;
  }

  // Takes parts of the current job until none is left; how many it did.
  int takeParts()
  {
    int count = 0;
    for (;;)
    {
      const int i = m_next.fetch_add(1, std::memory_order_relaxed);
      if (i >= m_parts)
        return count;
      m_call(m_job, i);
      ++count;
    }
  }

  void startWorkers(int wanted)
  {
    try
    {
      // A new worker takes part in the run it was started for.
      while (int(m_threads.size()) < wanted)
        m_threads.emplace_back([this, seen = m_generation] { workerLoop(seen); });
    }
    catch (const std::system_error&)
    {
    }
    catch (const std::bad_alloc&)
    {
    }
  }

  void workerLoop(unsigned long long seen)
  {
    current() = this;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
      m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
      if (m_stop)
        return;
      seen = m_generation;
      if (!m_job || m_joined >= m_maxJoined)
        continue;
      ++m_joined;
      ++m_inside;
      lock.unlock();
      const int done = takeParts();
      m_done.fetch_add(done);
      lock.lock();
      if (--m_inside == 0)
        m_finished.notify_all();
    }
  }

  mutable std::mutex m_mutex;
  std::condition_variable m_wake, m_finished;
  std::vector<std::thread> m_threads;
  const void* m_job = nullptr;  // the running job, under the mutex
  void (*m_call)(const void*, int) = nullptr;
  int m_parts = 0;
  int m_maxJoined = 0, m_joined = 0, m_inside = 0;
  unsigned long long m_generation = 0;
  bool m_stop = false;
  std::atomic<int> m_next{0}, m_done{0};
};

// A pool made on first use and not copied with its owner (a copy makes its own).
class OdGsThreadPoolHolder
{
public:
  OdGsThreadPoolHolder() = default;
  OdGsThreadPoolHolder(const OdGsThreadPoolHolder&) {}
  OdGsThreadPoolHolder& operator=(const OdGsThreadPoolHolder&) { return *this; }
  OdGsThreadPoolHolder(OdGsThreadPoolHolder&&) noexcept = default;
  OdGsThreadPoolHolder& operator=(OdGsThreadPoolHolder&&) noexcept = default;

  template <class Work>
  void run(int n, int threads, const Work& work) const
  {
    if (n > 1 && threads > 1 && !m_pPool)
      m_pPool.reset(new (std::nothrow) OdGsThreadPool);
    if (m_pPool)
      m_pPool->run(n, threads, work);
    else
      for (int i = 0; i < n; ++i)
        work(i);
  }
  int workerCount() const { return m_pPool ? m_pPool->workerCount() : 0; }

private:
  mutable std::unique_ptr<OdGsThreadPool> m_pPool;
};

#endif
