#include "OdDbObjectArena.h"

#include "OdLargeAlloc.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

// Each block is an 8-byte header (the slab, or null for the heap) right before
// a 16-byte aligned object. A slab counts its live objects plus one while a
// thread still fills it; while it does, the slab holds a bias of as many
// objects as it could hold, so that a block handed out is counted only when
// the thread leaves the slab (an object freed meanwhile cannot empty it).
namespace
{
const std::size_t kSlabBytes = 256 * 1024;
// The slabs of an arena that expects many objects.
const std::size_t kLargeSlabBytes = 2 * 1024 * 1024;
// Bigger objects come from the heap: they would waste a slab's tail.
const std::size_t kLargestInSlab = 4096;

// Blocks are at least 16 bytes: a slab holds fewer than this many.
const std::size_t kBias = kLargeSlabBytes / 16;

struct alignas(16) Slab
{
  explicit Slab(bool isLarge) : large(isLarge) {}
  std::atomic<std::size_t> refs{1 + kBias};
  bool large;  // a large slab is its own mapping
};
static_assert(sizeof(Slab) == 16, "the first object stays at 16 + 16");
const std::size_t kFirstBlock = sizeof(Slab) + 8;  // the first object at 16 + 16

struct Cursor
{
  OdDbObjectArena* pArena = nullptr;
  Slab* pSlab = nullptr;
  char* pNext = nullptr;
  char* pEnd = nullptr;
  std::size_t handedOut = 0;  // blocks of the slab given since the thread took it
  char* pReady = nullptr;     // the pages before it are brought in
};
// Taken on every object made (the static model: no call to reach it).
__attribute__((tls_model("initial-exec"))) thread_local Cursor t_cursor;

void releaseSlab(Slab* pSlab, std::size_t count = 1) noexcept
{
  if (pSlab && pSlab->refs.fetch_sub(count, std::memory_order_acq_rel) == count)
  {
    const bool large = pSlab->large;
    pSlab->~Slab();
    if (large)
      odrxFreeLarge(pSlab, kLargeSlabBytes);
    else
      std::free(pSlab);
  }
}

// The thread leaves the slab it fills: its blocks handed out are counted
// instead of the bias, and the thread's own hold goes.
void leaveSlab(const Cursor& c) noexcept
{
  if (c.pSlab)
    releaseSlab(c.pSlab, kBias - c.handedOut + 1);
}

// The pages of a large slab are brought in a window at a time ahead of the
// blocks handed out, rather than each at its first write (only advice: where
// the system cannot, each page comes at its first write). Their contents are
// not changed.
const std::size_t kReadyWindow = 512 * 1024;
void bringIn(Cursor& c)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  // Whole pages of the slab only: a page it shares comes at its first write.
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  char* pTo = c.pEnd - c.pReady > std::ptrdiff_t(kReadyWindow) ? c.pReady + kReadyWindow : c.pEnd;
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(c.pReady) + page - 1) / page * page;
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(pTo) / page * page;
  if (to > from)
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  c.pReady = pTo;
#else
  c.pReady = c.pEnd;
#endif
}

inline std::size_t blockSize(std::size_t size) { return (size + 8 + 15) & ~std::size_t(15); }

// Under the address sanitizer every object comes from the heap, so that a
// use after free of an object is still found.
const bool kUseSlabs = !OD_ADDRESS_SANITIZER;
}

OdDbObjectArena::Scope::Scope(OdDbObjectArena* pArena)
    : m_saved{t_cursor.pArena, t_cursor.pSlab, t_cursor.pNext, t_cursor.pEnd, t_cursor.handedOut, t_cursor.pReady}
{
  t_cursor = Cursor{pArena, nullptr, nullptr, nullptr, 0, nullptr};
}

OdDbObjectArena::Scope::~Scope()
{
  leaveSlab(t_cursor);
  t_cursor = Cursor{m_saved.pArena, static_cast<Slab*>(m_saved.pSlab), m_saved.pNext, m_saved.pEnd,
                    m_saved.handedOut, m_saved.pReady};
}

void OdDbObjectArena::expectMany(bool many) { m_many.store(many, std::memory_order_relaxed); }

void* OdDbObjectArena::newSlab(std::size_t& bytes)
{
  const bool many = m_many.load(std::memory_order_relaxed);
  bytes = many ? kLargeSlabBytes : kSlabBytes;
  // A large slab is a mapping of its own in ordinary pages, brought in ahead
  // of its objects a part at a time: a huge page is cleared whole at its
  // first touch (out of the caches before its objects are written) and, once
  // free ones run out, compacted for by the reading thread.
  void* p = many ? odrxAllocLargeInSmallPages(bytes) : std::aligned_alloc(16, bytes);
  if (!p)
    throw std::bad_alloc();
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_slabs;
  return p;
}

std::size_t OdDbObjectArena::slabCount() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_slabs;
}

void* OdDbObjectArena::allocate(std::size_t size)
{
  Cursor& c = t_cursor;
  const std::size_t need = blockSize(size);
  if (kUseSlabs && c.pArena && size <= kLargestInSlab)
  {
    if (static_cast<std::size_t>(c.pEnd - c.pNext) < need)
    {
      std::size_t bytes;
      void* pRoom = c.pArena->newSlab(bytes);
      Slab* pSlab = new (pRoom) Slab(bytes == kLargeSlabBytes);
      leaveSlab(c);
      c.pSlab = pSlab;
      c.pNext = reinterpret_cast<char*>(pSlab) + kFirstBlock;
      c.pEnd = reinterpret_cast<char*>(pSlab) + bytes;
      c.handedOut = 0;
      c.pReady = bytes == kLargeSlabBytes ? c.pNext : c.pEnd;
    }
    char* pBlock = c.pNext;
    c.pNext += need;
    if (c.pNext > c.pReady)
      bringIn(c);
    ++c.handedOut;
    *reinterpret_cast<Slab**>(pBlock) = c.pSlab;
    return pBlock + 8;
  }
  char* pBlock = static_cast<char*>(std::malloc(size + 16));
  if (!pBlock)
    throw std::bad_alloc();
  *reinterpret_cast<Slab**>(pBlock + 8) = nullptr;
  return pBlock + 16;
}

void OdDbObjectArena::deallocate(void* p) noexcept
{
  if (!p)
    return;
  char* pObject = static_cast<char*>(p);
  Slab* pSlab = *reinterpret_cast<Slab**>(pObject - 8);
  if (pSlab)
    releaseSlab(pSlab);
  else
    std::free(pObject - 16);
}
