#include "OdLargeAlloc.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
std::atomic<size_t> g_mapped{0};

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// One huge page: a zeroed block from it on needs no clearing here when its
// mapping is fresh (its pages come cleared where they are first written).
const size_t kMappedBytes = size_t(2) << 20;
const size_t kHugePage = size_t(2) << 20;
size_t mappedLength(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// Mappings freed are kept for the blocks asked for next, whose pages are
// then there already: a fresh page is cleared at its first write and, on a
// virtual machine that hands freed memory back to its host, backed by the
// host again, which may cost more than the work done in it. The last freed
// are kept, up to an eighth of the memory and 1 GB; older ones go back.
// Under the address sanitizer none are kept.
size_t keptLimit()
{
  if (OD_ADDRESS_SANITIZER)
    return 0;  // a block used after it is freed faults on its unmapped pages
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  const size_t physical = pages > 0 && page > 0 ? size_t(pages) * size_t(page) : 0;
  return std::min(size_t(1) << 30, physical / 8);
}

class KeptMappings
{
public:
  // A kept mapping of length bytes, else the front of the smallest longer
  // one, whose tail stays kept; null when none is kept.
  void* take(size_t length)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t best = m_blocks.size();
    for (size_t i = m_blocks.size(); i-- > 0;)
      if (m_blocks[i].length >= length && (best == m_blocks.size() || m_blocks[i].length < m_blocks[best].length))
      {
        best = i;
        if (m_blocks[i].length == length)
          break;
      }
    if (best == m_blocks.size())
      return nullptr;
    Kept& k = m_blocks[best];
    void* block = k.block;
    m_bytes -= length;
    if (k.length > length)
      k = Kept{static_cast<char*>(block) + length, k.length - length};
    else
      m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(best));
    return block;
  }
  // Kept, joined with the kept ranges next to it (a block split to serve
  // smaller ones comes whole again); the oldest go back past the limit.
  void keep(void* block, size_t length) noexcept
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (length > m_limit || m_blocks.size() == m_blocks.capacity())
    {
      munmap(block, length);
      return;
    }
    char* begin = static_cast<char*>(block);
    for (size_t i = 0, joined = 0; i < m_blocks.size() && joined < 2;)
    {
      char* other = static_cast<char*>(m_blocks[i].block);
      if (other + m_blocks[i].length != begin && begin + length != other)
      {
        ++i;
        continue;
      }
      begin = std::min(begin, other);
      length += m_blocks[i].length;
      m_bytes -= m_blocks[i].length;
      m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(i));
      ++joined;
      i = 0;  // the range has grown: the other side may be next to one passed
    }
    m_blocks.push_back(Kept{begin, length});
    m_bytes += length;
    size_t n = 0;
    for (; m_bytes > m_limit; ++n)
    {
      munmap(m_blocks[n].block, m_blocks[n].length);
      m_bytes -= m_blocks[n].length;
    }
    m_blocks.erase(m_blocks.begin(), m_blocks.begin() + std::ptrdiff_t(n));
  }

private:
  struct Kept
  {
    void* block;
    size_t length;
  };
  std::mutex m_mutex;
  const size_t m_limit = keptLimit();
  // Room for every block the limit allows, made once: keeping allocates nothing.
  std::vector<Kept> m_blocks = [this] {
    std::vector<Kept> v;
    v.reserve(m_limit / kHugePage + 1);
    return v;
  }();
  size_t m_bytes = 0;
};

KeptMappings& kept()
{
  // Never destroyed: blocks may be freed while statics go.
  static KeptMappings* p = new KeptMappings;
  return *p;
}

// A mapping for a block of bytes, counted; fresh tells whether its pages are
// all zero. Huge pages or not is advised afresh: a kept one may have served
// the other kind.
void* mapping(size_t bytes, bool& fresh, bool hugePages = true)
{
  const size_t length = mappedLength(bytes);
  void* block = kept().take(length);
  fresh = !block;
  if (fresh)
  {
    block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
      throw std::bad_alloc();
  }
  // Only advice: without huge pages the block is an ordinary mapping.
  madvise(block, length, hugePages ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  g_mapped.fetch_add(length, std::memory_order_relaxed);
  return block;
}
#endif
} // namespace

namespace
{
void* largeBlock(size_t bytes, bool hugePages)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kMappedBytes)
  {
    bool fresh;
    return mapping(bytes, fresh, hugePages);
  }
#else
  (void)hugePages;
#endif
  return ::operator new(bytes);
}
} // namespace

void* odrxAllocLarge(size_t bytes) { return largeBlock(bytes, true); }

void* odrxAllocLargeInSmallPages(size_t bytes) { return largeBlock(bytes, false); }

void* odrxAllocLargeZeroed(size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kMappedBytes)
  {
    bool fresh;
    void* block = mapping(bytes, fresh);
    return fresh ? block : std::memset(block, 0, bytes);
  }
#endif
  return std::memset(::operator new(bytes), 0, bytes);
}

void odrxFreeLarge(void* block, size_t bytes) noexcept
{
  if (!block)
    return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kMappedBytes)
  {
    g_mapped.fetch_sub(mappedLength(bytes), std::memory_order_relaxed);
    kept().keep(block, mappedLength(bytes));
    return;
  }
#endif
  ::operator delete(block);
}

size_t odrxLargeBytesMapped() noexcept { return g_mapped.load(std::memory_order_relaxed); }
