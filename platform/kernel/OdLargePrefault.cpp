#include "OdLargePrefault.h"
#include "OdUsableCores.h"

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
  // Slices in the order the helpers take them: each range's first, then
  // each one's second, and so on.
  std::uintptr_t slices = 0;
  std::atomic<std::uintptr_t> next{0};
  // Slices being faulted in; ended is set, and the count waited for, under lock.
  std::mutex lock;
  std::condition_variable idle;
  unsigned busy = 0;
  bool ended = false;
};

namespace
{
#if OD_LARGE_PREFAULT
const size_t kSmallest = size_t(8) << 20;
const std::uintptr_t kPage = 4096;
// The largest range's slice: a huge page.
const std::uintptr_t kSlice = std::uintptr_t(2) << 20;

// A few threads for the process, all on the first job until its slices are
// taken: on a virtual machine the pages the host has taken back come one
// thread's fault at a time, so several in turn bring them faster.
class Helper
{
public:
  static Helper& instance()
  {
    static Helper* const helper = new Helper;  // its threads outlive the statics
    return *helper;
  }
  bool works() const { return m_works.load(std::memory_order_relaxed); }
  void queue(std::shared_ptr<OdLargePrefault::Job> job)
  {
    std::uintptr_t longest = 0;
    for (const auto& r : job->ranges)
      longest = std::max(longest, r.second - r.first);
    job->slices = (longest + kSlice - 1) / kSlice * job->ranges.size();
    std::lock_guard<std::mutex> hold(m_lock);
    for (; m_threads < m_wanted; ++m_threads)
    {
      try
      {
        std::thread([this] { run(); }).detach();
      }
      catch (const std::system_error&)
      {
        if (!m_threads)
        {
          m_works.store(false);
          return;
        }
        break;
      }
    }
    m_jobs.push_back(std::move(job));
    m_wake.notify_all();
  }

private:
  void run()
  {
    for (;;)
    {
      std::shared_ptr<OdLargePrefault::Job> job;
      std::uintptr_t s = 0;
      {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;)
        {
          m_wake.wait(hold, [this] { return !m_jobs.empty(); });
          job = m_jobs.front();
          s = job->next.fetch_add(1, std::memory_order_relaxed);
          if (s < job->slices)
            break;
          // Taken to its end: the next job's turn.
          if (!m_jobs.empty() && m_jobs.front() == job)
            m_jobs.pop_front();
        }
      }
      if (!fault(*job, s))
        return;
    }
  }

  // Slice s of the job, unless it has ended; false where the system cannot.
  bool fault(OdLargePrefault::Job& job, std::uintptr_t s)
  {
    const auto& r = job.ranges[s % job.ranges.size()];
    const std::uintptr_t slices = job.slices / job.ranges.size(), at = s / job.ranges.size();
    const std::uintptr_t length = r.second - r.first;
    const std::uintptr_t from = (r.first + length * at / slices + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t to = at + 1 == slices ? r.second : (r.first + length * (at + 1) / slices) & ~(kPage - 1);
    if (to <= from)
      return true;
    {
      std::lock_guard<std::mutex> hold(job.lock);
      if (job.ended)
        return true;
      ++job.busy;
    }
    const bool works = madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
    {
      std::lock_guard<std::mutex> hold(job.lock);
      if (--job.busy == 0)
        job.idle.notify_all();
    }
    if (!works)
      m_works.store(false);
    return works;
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<std::shared_ptr<OdLargePrefault::Job>> m_jobs;
  // A third of the cores, from one to four.
  const unsigned m_wanted = std::max(1u, std::min(4u, odUsableCores() / 3));
  unsigned m_threads = 0;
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
    std::unique_lock<std::mutex> hold(m_running->lock);
    m_running->ended = true;
    // The helpers pass over what is left of it.
    m_running->next.store(m_running->slices, std::memory_order_relaxed);
    m_running->idle.wait(hold, [this] { return m_running->busy == 0; });
  }
  m_running.reset();
}
