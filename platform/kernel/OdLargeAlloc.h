#ifndef OD_LARGE_ALLOC_H
#define OD_LARGE_ALLOC_H

// Room for large arrays that are filled in one go: from 2 MB on a block is
// a mapping of its own that the system may back with huge pages, so that
// filling it faults few pages; a smaller one comes from the heap. Mappings
// freed are kept for the next blocks (up to an eighth of the memory, 1 GB
// at most), whose pages are then there already.
#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// 1 when built with the address sanitizer, which finds a use after free
// only in blocks the heap frees or pages unmapped: nothing is then reused
// behind its back.
#if defined(__SANITIZE_ADDRESS__)
#define OD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OD_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef OD_ADDRESS_SANITIZER
#define OD_ADDRESS_SANITIZER 0
#endif

// Throws std::bad_alloc when the memory is not there.
void* odrxAllocLarge(size_t bytes);
// The same with every byte zero (a fresh mapping comes so already).
void* odrxAllocLargeZeroed(size_t bytes);
// The same in ordinary pages, for room filled a little at a time (objects
// made one by one): a huge page is cleared whole at its first touch and,
// where none is free, compacted for while the thread waits.
void* odrxAllocLargeInSmallPages(size_t bytes);
// bytes as allocated; accepts null.
void odrxFreeLarge(void* block, size_t bytes) noexcept;
// Bytes of the blocks that are mappings of their own in use now (the heap's
// figures do not hold them; those kept for reuse are not counted).
size_t odrxLargeBytesMapped() noexcept;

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

// Large room that comes zeroed, so that a trivial element made without a
// value is not written again. An array of it keeps its spare room zero
// when it is resized only through odResizeZeroed.
template <class T>
struct OdLargeZeroAllocator
{
  using value_type = T;
  OdLargeZeroAllocator() = default;
  template <class U>
  OdLargeZeroAllocator(const OdLargeZeroAllocator<U>&) noexcept
  {
  }
  T* allocate(size_t n) { return static_cast<T*>(odrxAllocLargeZeroed(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { odrxFreeLarge(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p)
  {
    if constexpr (!std::is_trivially_default_constructible<U>::value)
      ::new (static_cast<void*>(p)) U();
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args)
  {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const OdLargeZeroAllocator<U>&) const noexcept
  {
    return true;
  }
  template <class U>
  bool operator!=(const OdLargeZeroAllocator<U>&) const noexcept
  {
    return false;
  }
};

template <class T>
using OdLargeZeroArray = std::vector<T, OdLargeZeroAllocator<T>>;

// New entries zero: what a shrink drops is zeroed first.
template <class T>
void odResizeZeroed(OdLargeZeroArray<T>& array, size_t size)
{
  if (size < array.size())
    std::fill(array.begin() + std::ptrdiff_t(size), array.end(), T());
  array.resize(size);
}

#endif
