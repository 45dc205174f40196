#ifndef OD_LARGE_ALLOC_H
#define OD_LARGE_ALLOC_H

// Room for large arrays that are filled in one go: from 8 MB on a block is
// a mapping of its own that the system may back with huge pages, so that
// filling it faults few pages; a smaller one comes from the heap.
#include <cstddef>
#include <vector>

// Throws std::bad_alloc when the memory is not there.
void* odrxAllocLarge(size_t bytes);
// The same with every byte zero (a mapping comes so already).
void* odrxAllocLargeZeroed(size_t bytes);
// bytes as allocated; accepts null.
void odrxFreeLarge(void* block, size_t bytes) noexcept;

template <class T>
struct OdLargeAllocator
{
  using value_type = T;
  OdLargeAllocator() = default;
  template <class U>
  OdLargeAllocator(const OdLargeAllocator<U>&) noexcept
  {
  }
  T* allocate(size_t n) { return static_cast<T*>(odrxAllocLarge(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { odrxFreeLarge(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const OdLargeAllocator<U>&) const noexcept
  {
    return true;
  }
  template <class U>
  bool operator!=(const OdLargeAllocator<U>&) const noexcept
  {
    return false;
  }
};

template <class T>
using OdLargeArray = std::vector<T, OdLargeAllocator<T>>;

#endif
