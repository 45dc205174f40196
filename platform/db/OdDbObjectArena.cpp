#include "OdDbObjectArena.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// Each block is an 8-byte header (the slab, or null for the heap) right before
// a 16-byte aligned object. A slab counts its live objects plus one while a
// thread still fills it.
namespace
{
const std::size_t kSlabBytes = 256 * 1024;
// Bigger objects come from the heap: they would waste a slab's tail.
const std::size_t kLargestInSlab = 4096;

struct alignas(16) Slab
{
  std::atomic<std::size_t> refs{1};
};
const std::size_t kFirstBlock = sizeof(Slab) + 8;  // the first object at 16 + 16

struct Cursor
{
  OdDbObjectArena* pArena = nullptr;
  Slab* pSlab = nullptr;
  char* pNext = nullptr;
  char* pEnd = nullptr;
};
thread_local Cursor t_cursor;

void releaseSlab(Slab* pSlab) noexcept
{
  if (pSlab && pSlab->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
  {
    pSlab->~Slab();
    std::free(pSlab);
  }
}

inline std::size_t blockSize(std::size_t size) { return (size + 8 + 15) & ~std::size_t(15); }

// Under the address sanitizer every object comes from the heap, so that a
// use after free of an object is still found.
#if defined(__SANITIZE_ADDRESS__)
const bool kUseSlabs = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kUseSlabs = false;
#else
const bool kUseSlabs = true;
#endif
#else
const bool kUseSlabs = true;
#endif
}

OdDbObjectArena::Scope::Scope(OdDbObjectArena* pArena)
    : m_saved{t_cursor.pArena, t_cursor.pSlab, t_cursor.pNext, t_cursor.pEnd}
{
  t_cursor = Cursor{pArena, nullptr, nullptr, nullptr};
}

OdDbObjectArena::Scope::~Scope()
{
  releaseSlab(t_cursor.pSlab);
  t_cursor = Cursor{m_saved.pArena, static_cast<Slab*>(m_saved.pSlab), m_saved.pNext, m_saved.pEnd};
}

void* OdDbObjectArena::newSlab()
{
  void* p = std::aligned_alloc(16, kSlabBytes);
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
      Slab* pSlab = new (c.pArena->newSlab()) Slab;
      releaseSlab(c.pSlab);
      c.pSlab = pSlab;
      c.pNext = reinterpret_cast<char*>(pSlab) + kFirstBlock;
      c.pEnd = reinterpret_cast<char*>(pSlab) + kSlabBytes;
    }
    char* pBlock = c.pNext;
    c.pNext += need;
    c.pSlab->refs.fetch_add(1, std::memory_order_relaxed);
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
