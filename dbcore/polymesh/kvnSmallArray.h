/*
 * Provides an owning list with a small in-place buffer and a non-owning view, which convert from
 * each other and from OdArray. Copies, assignments and the filling constructors go through assign,
 * which reserves room and copies bytes; moves go through take, which steals the heap block or
 * copies the in-place values. Growth happens in grow alone, and release gives a block back.
 * Readers ask data() for the current storage, so pointers and iterators do not survive a growth.
 */
#ifndef KVN_SMALL_ARRAY_H
#define KVN_SMALL_ARRAY_H

// A list of plain values kept inside its owner up to N entries and on the heap
// beyond: the mesh's records hold their few ids in place, so a million faces
// are one block of memory instead of a million blocks. Indexed access is
// checked as OdArray's is (OdError_InvalidIndex).
#include "OdArray.h"
#include "OdError.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

namespace kvn {
namespace polymesh {

// Declared ahead because SmallArray has a constructor from it, while ConstSpan in turn needs
// SmallArray.
template <class T> class ConstSpan;

// One count word and one byte buffer make up the whole object. The buffer holds either the values
// or the address of a heap block, and the count's top bit tells which, so the two must change
// together.
template <class T, unsigned int N> class SmallArray
{
  // Values are moved with memcpy and dropped without a destructor call, which only such types
  // allow.
  static_assert(std::is_trivially_copyable<T>::value, "SmallArray copies its values as bytes");
  static_assert(N > 0, "SmallArray keeps at least one value in place");

public:
  typedef T value_type;
  typedef T* iterator;
  typedef const T* const_iterator;
  typedef unsigned int size_type;

  SmallArray() {}
  SmallArray(std::initializer_list<T> values) { assign(values.begin(), static_cast<size_type>(values.size())); }
  SmallArray(const T* values, size_type n) { assign(values, n); }
  template <class A> SmallArray(const OdArray<T, A>& values) { assign(values.getPtr(), values.size()); }
  SmallArray(const ConstSpan<T>& values);
  SmallArray(const SmallArray& other) { assign(other.data(), other.size()); }
  SmallArray(SmallArray&& other) noexcept { take(other); }
  SmallArray& operator=(const SmallArray& other)
  {
    // Without this test assign would copy the values onto themselves with memcpy, which must not
    // overlap.
    if (this != &other)
      assign(other.data(), other.size());
    return *this;
  }
  SmallArray& operator=(SmallArray&& other) noexcept
  {
    // A self-move would free the block in release and then take the freed address.
    if (this != &other)
    {
      release();
      take(other);
    }
    return *this;
  }
  template <class A> SmallArray& operator=(const OdArray<T, A>& values)
  {
    assign(values.getPtr(), values.size());
    return *this;
  }
  ~SmallArray() { release(); }

  size_type size() const { return m_count & kSizeMask; }
  size_type length() const { return size(); }
  bool isEmpty() const { return size() == 0; }
  bool empty() const { return size() == 0; }
  size_type capacity() const { return onHeap() ? heapCapacity(heapData()) : N; }
  T* data() { return onHeap() ? heapData() : inlineData(); }
  const T* data() const { return onHeap() ? heapData() : inlineData(); }
  T* asArrayPtr() { return data(); }
  const T* asArrayPtr() const { return data(); }
  const T* getPtr() const { return data(); }
  iterator begin() { return data(); }
  iterator end() { return data() + size(); }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }

  T& operator[](size_type i)
  {
    check(i);
    return data()[i];
  }
  const T& operator[](size_type i) const
  {
    check(i);
    return data()[i];
  }
  T& at(size_type i) { return (*this)[i]; }
  const T& at(size_type i) const { return (*this)[i]; }
  const T& first() const { return (*this)[0]; }
  const T& last() const
  {
    if (size() == 0)
      throw OdError_InvalidIndex();
    return data()[size() - 1];
  }
  bool contains(const T& value) const { return std::find(begin(), end(), value) != end(); }

  void reserve(size_type n)
  {
    // Capacity only goes up here; a smaller n changes nothing.
    if (n > capacity())
      grow(n);
  }
  void append(const T& value)
  {
    const size_type n = size();
    if (n == capacity())
    {
      const T copy = value;  // value may live in this list
      // Doubling keeps appends cheap on average: with N = 4 the fifth value moves the list to a
      // block of 8, the ninth to one of 16.
      grow(n * 2);
      data()[n] = copy;
    }
    else
      data()[n] = value;
    // The bare increment leaves the heap bit alone, since grow refuses capacities that would reach
    // it.
    ++m_count;
  }
  void push_back(const T& value) { append(value); }
  void resize(size_type n, const T& value = T())
  {
    reserve(n);
    T* d = data();
    for (size_type i = size(); i < n; ++i)
      d[i] = value;
    // A shorter n just lowers the count; the storage stays for later use.
    setSize(n);
  }
  // Keeps a heap block and its capacity, so refilling the list needs no new allocation.
  void clear() { setSize(0); }
  void reverse() { std::reverse(begin(), end()); }
  OdArray<T, OdObjectsAllocator<T>> toArray() const
  {
    OdArray<T, OdObjectsAllocator<T>> out;
    out.reserve(size());
    for (const T& v : *this)
      out.append(v);
    return out;
  }

private:
  // The count's top bit says the values are on the heap: in a block that
  // starts with its capacity, kHead bytes before the values. The block's
  // address is kept in the place of the values as bytes, so the list needs
  // no alignment beyond its values' and no word for its capacity.
  static constexpr OdUInt32 kOnHeap = 0x80000000u;
  static constexpr OdUInt32 kSizeMask = 0x7FFFFFFFu;
  // At least the size of the capacity word, and alignof(T) if that is larger, so the values after
  // the head stay aligned: 8 bytes for a type aligned to 8, 4 for an OdUInt32.
  static constexpr std::size_t kHead = alignof(T) > sizeof(OdUInt32) ? alignof(T) : sizeof(OdUInt32);
  // The buffer must also fit a pointer: one OdUInt32 in place needs 4 bytes but gets 8 where
  // pointers have 8.
  static constexpr std::size_t kBytes = sizeof(T) * N > sizeof(T*) ? sizeof(T) * N : sizeof(T*);

  bool onHeap() const { return (m_count & kOnHeap) != 0; }
  void setSize(size_type n) { m_count = (m_count & kOnHeap) | n; }
  T* inlineData() { return reinterpret_cast<T*>(m_bytes); }
  const T* inlineData() const { return reinterpret_cast<const T*>(m_bytes); }
  T* heapData() const
  {
    T* values;
    // Copied out as bytes because the buffer may be aligned less strictly than a pointer.
    std::memcpy(&values, m_bytes, sizeof values);
    return values;
  }
  static size_type heapCapacity(const T* values)
  {
    OdUInt32 capacity;
    std::memcpy(&capacity, reinterpret_cast<const unsigned char*>(values) - kHead, sizeof capacity);
    return capacity;
  }
  void check(size_type i) const
  {
    if (i >= size())
      throw OdError_InvalidIndex();
  }
  void assign(const T* values, size_type n)
  {
    // Emptied first so that a growth in reserve does not copy old values about to be overwritten.
    setSize(0);
    reserve(n);
    if (n)
      std::memcpy(static_cast<void*>(data()), values, sizeof(T) * n);
    setSize(n);
  }
  void grow(size_type capacity)
  {
    // The first block holds at least 2 * N values, even if fewer were asked for.
    capacity = std::max(capacity, 2 * N);
    // Keeps the capacity clear of the heap bit and the byte count below from wrapping. Both throws
    // come before any member changes, so a failed growth leaves the list as it was.
    if (capacity > kSizeMask || (std::size_t(-1) - kHead) / sizeof(T) < capacity)
      throw std::bad_alloc();
    unsigned char* block = static_cast<unsigned char*>(std::malloc(kHead + sizeof(T) * capacity));
    if (!block)
      throw std::bad_alloc();
    const OdUInt32 capacity32 = capacity;
    std::memcpy(block, &capacity32, sizeof capacity32);
    T* fresh = reinterpret_cast<T*>(block + kHead);
    const size_type n = size();
    if (n)
      std::memcpy(static_cast<void*>(fresh), data(), sizeof(T) * n);
    // The order matters: the values are copied out before the old block is freed, and the new
    // address is written last because it overwrites the buffer that held the in-place values or
    // the old address.
    release();
    std::memcpy(m_bytes, &fresh, sizeof fresh);
    m_count = n | kOnHeap;
  }
  void release()
  {
    if (onHeap())
      std::free(reinterpret_cast<unsigned char*>(heapData()) - kHead);
    // Clears the heap bit but leaves the count and the stale address, so a caller that goes on
    // using the list must set both again.
    m_count &= kSizeMask;
  }
  // Expects this list to own no block, as in a new object or after release, for an owned one would
  // be lost.
  void take(SmallArray& other)
  {
    m_count = other.m_count;
    if (other.onHeap())
      std::memcpy(m_bytes, other.m_bytes, sizeof(T*));
    else if (size())
      std::memcpy(m_bytes, other.m_bytes, sizeof(T) * size());
    // Leaves the source empty and in place, so its destructor does not free the block handed over.
    other.m_count = 0;
  }

  OdUInt32 m_count = 0;
  alignas(T) unsigned char m_bytes[kBytes] = {};
};

// A read-only view of consecutive values: of an OdArray, a SmallArray or a
// raw block. It holds no storage; the list it shows must outlive it.
template <class T> class ConstSpan
{
public:
  typedef T value_type;
  typedef const T* iterator;
  typedef const T* const_iterator;
  typedef unsigned int size_type;

  ConstSpan() = default;
  ConstSpan(const T* values, size_type n) : m_data(values), m_size(n) {}
  template <class A> ConstSpan(const OdArray<T, A>& values) : m_data(values.getPtr()), m_size(values.size()) {}
  // Takes the address as it is now: if the list later grows, or is moved while its values are in
  // place, the span still points at the old storage.
  template <unsigned int N> ConstSpan(const SmallArray<T, N>& values) : m_data(values.data()), m_size(values.size())
  {
  }

  size_type size() const { return m_size; }
  size_type length() const { return m_size; }
  bool isEmpty() const { return m_size == 0; }
  bool empty() const { return m_size == 0; }
  const T* data() const { return m_data; }
  const T* asArrayPtr() const { return m_data; }
  const T* getPtr() const { return m_data; }
  const_iterator begin() const { return m_data; }
  const_iterator end() const { return m_data + m_size; }
  const T& operator[](size_type i) const
  {
    if (i >= m_size)
      throw OdError_InvalidIndex();
    return m_data[i];
  }
  const T& first() const { return (*this)[0]; }
  const T& last() const
  {
    if (m_size == 0)
      throw OdError_InvalidIndex();
    return m_data[m_size - 1];
  }
  bool contains(const T& value) const { return std::find(begin(), end(), value) != end(); }

private:
  const T* m_data = nullptr;
  size_type m_size = 0;
};

// Defined down here because it calls members of ConstSpan, which must be complete by then.
template <class T, unsigned int N>
SmallArray<T, N>::SmallArray(const ConstSpan<T>& values)
{
  assign(values.data(), values.size());
}

template <class L, class R> bool sameValues(const L& a, const R& b)
{
  // The size test comes first because std::equal reads as many values from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// The in-place sizes may differ: only the values and their order count, not where they are stored.
template <class T, unsigned int N, unsigned int M>
bool operator==(const SmallArray<T, N>& a, const SmallArray<T, M>& b) { return sameValues(a, b); }
template <class T, unsigned int N, class A>
bool operator==(const SmallArray<T, N>& a, const OdArray<T, A>& b) { return sameValues(a, b); }
template <class T, unsigned int N, class A>
bool operator==(const OdArray<T, A>& a, const SmallArray<T, N>& b) { return sameValues(a, b); }
template <class T, unsigned int N, unsigned int M>
bool operator!=(const SmallArray<T, N>& a, const SmallArray<T, M>& b) { return !sameValues(a, b); }
template <class T, unsigned int N, class A>
bool operator!=(const SmallArray<T, N>& a, const OdArray<T, A>& b) { return !sameValues(a, b); }
template <class T> bool operator==(const ConstSpan<T>& a, const ConstSpan<T>& b) { return sameValues(a, b); }

} // namespace polymesh
} // namespace kvn

#endif
