#include "OdAlloc.h"

#include "OdError.h"

#include <cstdint>
#include <cstdlib>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace
{
// A block from 8 MB on is a mapping of the heap's own; its whole huge pages
// may be backed as such, so that filling it faults few pages.
void adviseLarge(void* p, size_t nBytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const size_t kLarge = size_t(8) << 20;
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
} // namespace

void* odrxAlloc(size_t nBytes)
{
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

void odrxFree(void* pMemBlock) { std::free(pMemBlock); }
