#include "OdLargeAlloc.h"

#include <atomic>
#include <cstring>
#include <new>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
// One huge page: a zeroed block from it on needs no clearing here (its
// pages come cleared where they are first written, on whichever thread).
const size_t kMappedBytes = size_t(2) << 20;
const size_t kHugePage = size_t(2) << 20;
size_t mappedLength(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
#endif
std::atomic<size_t> g_mapped{0};
} // namespace

void* odrxAllocLarge(size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kMappedBytes)
  {
    void* block = mmap(nullptr, mappedLength(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
      throw std::bad_alloc();
    // Only advice: without huge pages the block is an ordinary mapping.
    madvise(block, mappedLength(bytes), MADV_HUGEPAGE);
    g_mapped.fetch_add(mappedLength(bytes), std::memory_order_relaxed);
    return block;
  }
#endif
  return ::operator new(bytes);
}

void* odrxAllocLargeZeroed(size_t bytes)
{
  void* block = odrxAllocLarge(bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kMappedBytes)
    return block;
#endif
  return std::memset(block, 0, bytes);
}

void odrxFreeLarge(void* block, size_t bytes) noexcept
{
  if (!block)
    return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kMappedBytes)
  {
    munmap(block, mappedLength(bytes));
    g_mapped.fetch_sub(mappedLength(bytes), std::memory_order_relaxed);
    return;
  }
#endif
  ::operator delete(block);
}

size_t odrxLargeBytesMapped() noexcept { return g_mapped.load(std::memory_order_relaxed); }
