#include "OdAlloc.h"

#include "OdError.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{
const size_t kLarge = size_t(8) << 20;

// A block from 8 MB on is a mapping of the heap's own; its whole huge pages
// may be backed as such, so that filling it faults few pages.
void adviseLarge(void* p, size_t nBytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
  if (nBytes < kLarge)
    return;
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(p) + nBytes) & ~(kHugePage - 1);
  // Only advice: without huge pages the block stays as it is.
  if (first < last)
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)p;
  (void)nBytes;
#endif
}

#ifdef __GLIBC__
// The last few large blocks freed, kept for the next large allocations they
// fit, so that an array made again at about the size of one that went finds
// its pages there rather than fresh ones the system must clear. Bounded in
// count and bytes; the oldest go first.
class Kept
{
public:
  // A kept block of at least bytes and not more than twice that, the
  // smallest such; null when none.
  void* take(size_t bytes) noexcept
  {
    std::lock_guard<std::mutex> hold(m_lock);
    int best = -1;
    for (int i = 0; i < m_count; ++i)
      if (m_blocks[i].bytes >= bytes && m_blocks[i].bytes / 2 <= bytes &&
          (best < 0 || m_blocks[i].bytes < m_blocks[best].bytes))
        best = i;
    if (best < 0)
      return nullptr;
    void* p = m_blocks[best].p;
    m_bytes -= m_blocks[best].bytes;
    for (int i = best + 1; i < m_count; ++i)
      m_blocks[i - 1] = m_blocks[i];
    --m_count;
    return p;
  }
  // True when the block is kept; a large one pushes out the oldest ones
  // beyond the bounds.
  bool keep(void* p) noexcept
  {
    if (!m_on.load(std::memory_order_relaxed))
      return false;
    const size_t bytes = malloc_usable_size(p);
    if (bytes < kLarge || bytes > kMaxBytes)
      return false;
    Block out[kMaxBlocks];
    int outCount = 0;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      while (m_count && (m_count == kMaxBlocks || m_bytes + bytes > kMaxBytes))
      {
        out[outCount++] = m_blocks[--m_count];
        m_bytes -= out[outCount - 1].bytes;
      }
      for (int i = m_count; i > 0; --i)
        m_blocks[i] = m_blocks[i - 1];
      m_blocks[0] = Block{p, bytes};
      ++m_count;
      m_bytes += bytes;
    }
    for (int i = 0; i < outCount; ++i)
      std::free(out[i].p);
    return true;
  }
  void start() noexcept { m_on.store(true, std::memory_order_relaxed); }
  void release() noexcept
  {
    m_on.store(false, std::memory_order_relaxed);
    Block out[kMaxBlocks];
    int outCount = 0;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      for (; m_count; --m_count)
        out[outCount++] = m_blocks[m_count - 1];
      m_bytes = 0;
    }
    for (int i = 0; i < outCount; ++i)
      std::free(out[i].p);
  }

private:
  struct Block
  {
    void* p;
    size_t bytes;
  };
  static const int kMaxBlocks = 4;
  static const size_t kMaxBytes = size_t(256) << 20;
  std::atomic<bool> m_on{false};
  std::mutex m_lock;
  Block m_blocks[kMaxBlocks] = {};
  int m_count = 0;
  size_t m_bytes = 0;
};

// Never destroyed: blocks freed by other statics' destructors may still come.
Kept& kept()
{
  static Kept* const k = new Kept;
  return *k;
}
#endif
} // namespace

void* odrxAlloc(size_t nBytes)
{
#ifdef __GLIBC__
  if (nBytes >= kLarge)
    if (void* p = kept().take(nBytes))
      return p;
#endif
  void* p = std::malloc(nBytes ? nBytes : 1);
  if (!p)
    throw OdError(eOutOfMemory);
  adviseLarge(p, nBytes);
  return p;
}

void* odrxRealloc(void* pMemBlock, size_t newSize, size_t /*oldSize*/)
{
  void* p = std::realloc(pMemBlock, newSize ? newSize : 1);
  if (!p)
    throw OdError(eOutOfMemory);
  adviseLarge(p, newSize);
  return p;
}

void odrxFree(void* pMemBlock)
{
#ifdef __GLIBC__
  if (pMemBlock && kept().keep(pMemBlock))
    return;
#endif
  std::free(pMemBlock);
}

void odrxKeepLargeBlocks()
{
#ifdef __GLIBC__
  kept().start();
#endif
}

void odrxReleaseKeptBlocks()
{
#ifdef __GLIBC__
  kept().release();
#endif
}
