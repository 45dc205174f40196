#include "OdLargePrefault.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
#ifdef __linux__
#include <sys/mman.h>
#endif

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
#define OD_LARGE_PREFAULT 1
#else
#define OD_LARGE_PREFAULT 0
#endif

struct OdLargePrefault::Job
{
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
  // Held while a slice is faulted in; ended set under it.
  std::mutex slice;
  bool ended = false;
};

namespace
{
#if OD_LARGE_PREFAULT
const size_t kSmallest = size_t(8) << 20;
const std::uintptr_t kPage = 4096;
// The largest range's slice: a huge page.
const std::uintptr_t kSlice = std::uintptr_t(2) << 20;

// One thread for the process, working through the jobs in order.
class Helper
{
public:
  static Helper& instance()
  {
    static Helper* const helper = new Helper;  // its thread outlives the statics
    return *helper;
  }
  bool works() const { return m_works.load(std::memory_order_relaxed); }
  void queue(std::shared_ptr<OdLargePrefault::Job> job)
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_started)
    {
      try
      {
        std::thread([this] { run(); }).detach();
      }
      catch (const std::system_error&)
      {
        m_works.store(false);
        return;
      }
      m_started = true;
    }
    m_jobs.push_back(std::move(job));
    m_wake.notify_one();
  }

private:
  void run()
  {
    for (;;)
    {
      std::shared_ptr<OdLargePrefault::Job> job;
      {
        std::unique_lock<std::mutex> hold(m_lock);
        m_wake.wait(hold, [this] { return !m_jobs.empty(); });
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
      }
      work(*job);
    }
  }
  void work(OdLargePrefault::Job& job)
  {
    std::uintptr_t longest = 0;
    for (const auto& r : job.ranges)
      longest = std::max(longest, r.second - r.first);
    const std::uintptr_t slices = (longest + kSlice - 1) / kSlice;
    for (std::uintptr_t s = 0; s < slices; ++s)
      for (const auto& r : job.ranges)
      {
        const std::uintptr_t length = r.second - r.first;
        const std::uintptr_t from = (r.first + length * s / slices + kPage - 1) & ~(kPage - 1);
        const std::uintptr_t to = s + 1 == slices ? r.second : (r.first + length * (s + 1) / slices) & ~(kPage - 1);
        if (to <= from)
          continue;
        std::lock_guard<std::mutex> hold(job.slice);
        if (job.ended)
          return;
        if (madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
        {
          // A system without it.
          m_works.store(false);
          return;
        }
      }
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<std::shared_ptr<OdLargePrefault::Job>> m_jobs;
  bool m_started = false;
  std::atomic<bool> m_works{true};
};
#endif
} // namespace

void OdLargePrefault::add(const void* begin, size_t bytes)
{
#if OD_LARGE_PREFAULT
  if (bytes < kSmallest || !Helper::instance().works())
    return;
  if (!m_next)
    m_next = std::make_shared<Job>();
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin);
  // Whole pages only: the writer's page and the one after the end are its own.
  const std::uintptr_t from = (first + kPage - 1) & ~(kPage - 1), to = (first + bytes) & ~(kPage - 1);
  if (from < to)
    m_next->ranges.emplace_back(from, to);
#else
  (void)begin;
  (void)bytes;
#endif
}

void OdLargePrefault::start()
{
#if OD_LARGE_PREFAULT
  if (!m_next)
    return;
  if (m_running)
    end();
  m_running = std::move(m_next);
  m_next.reset();
  if (!m_running->ranges.empty())
    Helper::instance().queue(m_running);
#endif
}

void OdLargePrefault::end()
{
  if (!m_running)
    return;
  {
    std::lock_guard<std::mutex> hold(m_running->slice);
    m_running->ended = true;
  }
  m_running.reset();
}
