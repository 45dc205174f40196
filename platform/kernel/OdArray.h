/*
 * Implements a dynamic array as a single pointer to its elements, with a header holding count,
 * room and length directly in front of them. Writing methods go through makeUnique(), which
 * detaches a shared buffer and makes room, then build, move or destroy elements through the policy
 * A, and store the new length once the elements exist. Several of them copy a value that lies in
 * the array itself before the buffer changes. Copying an array only raises the count, and the last
 * owner to release a buffer destroys its elements. Pointers, references and iterators hold only
 * until the buffer is replaced.
 */
#ifndef OD_ARRAY_H
#define OD_ARRAY_H

#include "OdaCommon.h"
#include "OdAlloc.h"
#include "OdArrayPreDef.h"
#include "OdError.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

// Element policies of OdArray.
// OdMemoryAllocator treats elements as plain bytes (memcpy, realloc, no destructors).
template <class T> class OdMemoryAllocator
{
public:
  // Lets reallocate() grow an unshared buffer with realloc, which may move the bytes without
  // calling constructors.
  static constexpr bool useRealloc() { return true; }
  // The parentheses value-initialize, so a new int is 0 and not left unset.
  static void construct(T* p) { ::new (static_cast<void*>(p)) T(); }
  static void construct(T* p, const T& value) { ::new (static_cast<void*>(p)) T(value); }
  static void constructn(T* p, unsigned int n, const T& value)
  {
    for (unsigned int i = 0; i < n; ++i)
      ::new (static_cast<void*>(p + i)) T(value);
  }
  static void copy(T* dst, const T* src, unsigned int n)
  {
    if (n)
      std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), n * sizeof(T));
  }
  // Moves n elements to raw (possibly overlapping) memory.
  static void relocate(T* dst, T* src, unsigned int n)
  {
    if (n)
      std::memmove(static_cast<void*>(dst), static_cast<const void*>(src), n * sizeof(T));
  }
  // Nothing to do for plain bytes, which is also why constructn above needs no cleanup.
  static void destroy(T*, unsigned int) {}
};

// OdObjectsAllocator copy-constructs, moves and destroys elements one by one.
template <class T> class OdObjectsAllocator
{
public:
  // Elements may hold pointers into themselves, so they must be moved by their constructors and
  // not by realloc.
  static constexpr bool useRealloc() { return false; }
  static void construct(T* p) { ::new (static_cast<void*>(p)) T(); }
  static void construct(T* p, const T& value) { ::new (static_cast<void*>(p)) T(value); }
  static void constructn(T* p, unsigned int n, const T& value)
  {
    unsigned int i = 0;
    try
    {
      for (; i < n; ++i)
        ::new (static_cast<void*>(p + i)) T(value);
    }
    catch (...)
    {
      // Only the i elements already built are destroyed, so after a throw the target is raw memory
      // again and the caller's length still holds.
      destroy(p, i);
      throw;
    }
  }
  static void copy(T* dst, const T* src, unsigned int n)
  {
    unsigned int i = 0;
    try
    {
      for (; i < n; ++i)
        ::new (static_cast<void*>(dst + i)) T(src[i]);
    }
    catch (...)
    {
      destroy(dst, i);
      throw;
    }
  }
  // Moves n elements into raw memory that may overlap the source, and leaves the source slots raw.
  static void relocate(T* dst, T* src, unsigned int n)
  {
    if (dst == src || !n)
      return;
    // The direction keeps an element from being overwritten before it has moved. Shifting three
    // elements up by one starts at the back: element 2 goes to slot 3, then 1 to slot 2, then 0 to
    // slot 1.
    if (dst < src)
    {
      for (unsigned int i = 0; i < n; ++i)
      {
        ::new (static_cast<void*>(dst + i)) T(std::move(src[i]));
        // Destroyed at once, since with overlapping ranges this slot may be the target of a later
        // step, which constructs into raw memory.
        src[i].~T();
      }
    }
    else
    {
      for (unsigned int i = n; i-- > 0;)
      {
        ::new (static_cast<void*>(dst + i)) T(std::move(src[i]));
        src[i].~T();
      }
    }
  }
  static void destroy(T* p, unsigned int n)
  {
    for (unsigned int i = n; i-- > 0;)
      p[i].~T();
  }
};

// Objects that may be copied but not left moved-from: relocation copies.
template <class T> class OdPlainObjectsAllocator : public OdObjectsAllocator<T>
{
public:
  // Hides the base version; OdArray calls it by name through its policy type, so no virtual call
  // is needed. The order of steps follows the same overlap rule.
  static void relocate(T* dst, T* src, unsigned int n)
  {
    if (dst == src || !n)
      return;
    if (dst < src)
    {
      for (unsigned int i = 0; i < n; ++i)
      {
        ::new (static_cast<void*>(dst + i)) T(src[i]);
        src[i].~T();
      }
    }
    else
    {
      for (unsigned int i = n; i-- > 0;)
      {
        ::new (static_cast<void*>(dst + i)) T(src[i]);
        src[i].~T();
      }
    }
  }
};

// Header in front of the elements of every array buffer.
struct alignas(16) OdArrayBuffer
{
  // Number of arrays sharing the buffer. The static empty buffer's count stays at 1, because
  // addRef() and release() pass it by.
  std::atomic<int> m_nRefCounter;
  // Positive: the room is rounded up to a multiple of this. Negative: the room grows by this
  // percentage of the length.
  int m_nGrowBy;
  // Room in elements, not bytes, and without the header.
  unsigned int m_nAllocated;
  // Number of constructed elements. release() destroys exactly this many, so it must not count a
  // raw slot.
  unsigned int m_nLength;

  // The one buffer every empty, never written array points at.
  static OdArrayBuffer g_empty_array_buffer;
};

// Copy-on-write array: copies share one reference-counted buffer until one of
// them is changed; every non-const access detaches first. Arrays that were
// never written share one static empty buffer and allocate nothing.
// Indexed access outside the array throws OdError_InvalidIndex.
template <class T, class A> class OdArray
{
public:
  typedef unsigned int size_type;
  typedef T value_type;
  typedef T* iterator;
  typedef const T* const_iterator;
  typedef T& reference;
  typedef const T& const_reference;

  // A negative grow length grows by that percentage of the current length.
  static constexpr int kDefaultGrowLength = -100;

  OdArray() noexcept : m_pData(emptyData()) {}
  explicit OdArray(size_type physicalLength, int growLength = kDefaultGrowLength) : m_pData(emptyData())
  {
    if (growLength == 0)
      growLength = kDefaultGrowLength;
    // A buffer is also needed for a special grow length with no room, as the grow length is kept
    // in the header and the static header must not be changed.
    if (physicalLength > 0 || growLength != kDefaultGrowLength)
      m_pData = allocate(physicalLength, growLength);
  }
  OdArray(std::initializer_list<T> values) : m_pData(emptyData())
  {
    assign(values.begin(), values.end());
  }
  OdArray(const OdArray& source) noexcept : m_pData(source.m_pData) { addRef(); }
  // The source is left a valid empty array on the static buffer, which can be used again.
  OdArray(OdArray&& source) noexcept : m_pData(source.m_pData) { source.m_pData = emptyData(); }
  ~OdArray() { release(buffer()); }

  OdArray& operator=(const OdArray& source) noexcept
  {
    if (m_pData != source.m_pData)
    {
      // The new buffer is taken before the old one is released: releasing may destroy elements,
      // and with nested arrays the source may be one of them.
      source.addRef();
      OdArrayBuffer* old = buffer();
      m_pData = source.m_pData;
      release(old);
    }
    return *this;
  }
  OdArray& operator=(OdArray&& source) noexcept
  {
    if (this != &source)
    {
      OdArrayBuffer* old = buffer();
      m_pData = source.m_pData;
      // The source is emptied before the release, for it may lie in the buffer that is about to
      // go.
      source.m_pData = emptyData();
      release(old);
    }
    return *this;
  }

  bool operator==(const OdArray& other) const
  {
    if (length() != other.length())
      return false;
    // Arrays sharing a buffer are equal without a look at the elements.
    if (m_pData == other.m_pData)
      return true;
    for (size_type i = 0; i < length(); ++i)
      if (!(m_pData[i] == other.m_pData[i]))
        return false;
    return true;
  }
  bool operator!=(const OdArray& other) const { return !(*this == other); }

  // Sizes.
  size_type size() const { return buffer()->m_nLength; }
  size_type length() const { return buffer()->m_nLength; }
  size_type logicalLength() const { return buffer()->m_nLength; }
  size_type physicalLength() const { return buffer()->m_nAllocated; }
  int growLength() const { return buffer()->m_nGrowBy; }
  bool isEmpty() const { return length() == 0; }
  bool empty() const { return length() == 0; }

  OdArray& reserve(size_type physicalLength)
  {
    // Takes exactly the room asked for, past the grow policy. With enough room already nothing
    // happens, and a shared buffer stays shared.
    if (physicalLength > this->physicalLength())
      reallocate(physicalLength);
    return *this;
  }
  // Lengthened within its room, its buffer its own, without writing the new
  // elements, which the caller then writes every one of; for elements of
  // plain bytes. False, nothing changed, where that cannot be done.
  bool lengthenUnwritten(size_type length)
  {
    // Checked only where this method is used, so arrays of other element types still compile.
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "only elements of plain bytes are left unwritten");
    OdArrayBuffer* b = buffer();
    // The count must be 1, since a longer length would show in each array sharing the header. The
    // static buffer has room 0 and so refuses a length above 0.
    if (length < b->m_nLength || length > b->m_nAllocated || b->m_nRefCounter.load() != 1)
      return false;
    b->m_nLength = length;
    return true;
  }
  OdArray& setPhysicalLength(size_type physicalLength)
  {
    // A shared buffer of the right size goes on, so that the array ends with a buffer of its own.
    if (physicalLength == this->physicalLength() && !isShared())
      return *this;
    // Without room and with the default grow length the header holds nothing worth keeping, so the
    // array goes back to the static buffer. Another grow length keeps a header for its sake.
    if (physicalLength == 0 && buffer()->m_nGrowBy == kDefaultGrowLength)
    {
      release(buffer());
      m_pData = emptyData();
      return *this;
    }
    reallocate(physicalLength);
    return *this;
  }
  OdArray& setGrowLength(int growLength)
  {
    // Zero is ignored, as it would mean no growth at all.
    if (growLength != 0 && growLength != this->growLength())
    {
      // Both ways give the array its own header before the write below, so that other arrays keep
      // their grow length.
      if (isEmptyBuffer())
        m_pData = allocate(0, growLength);
      else
        makeUnique(length());
      buffer()->m_nGrowBy = growLength;
    }
    return *this;
  }
  OdArray& resize(size_type logicalLength)
  {
    size_type len = length();
    if (logicalLength < len)
    {
      // Detaches first, because the elements destroyed next may still be in use by other arrays.
      makeUnique(len);
      A::destroy(m_pData + logicalLength, len - logicalLength);
      buffer()->m_nLength = logicalLength;
    }
    else if (logicalLength > len)
    {
      makeUnique(logicalLength);
      for (size_type i = len; i < logicalLength; ++i)
      {
        A::construct(m_pData + i);
        // The length follows element by element: if a constructor throws, the elements built so
        // far are counted and will be destroyed.
        buffer()->m_nLength = i + 1;
      }
    }
    return *this;
  }
  OdArray& resize(size_type logicalLength, const T& value)
  {
    size_type len = length();
    if (logicalLength <= len)
      return resize(logicalLength);
    // A value inside this array could be moved or freed when room is made. The copy lies outside,
    // so the second call takes the path below.
    if (isInside(value))
    {
      T copy(value);
      return resize(logicalLength, copy);
    }
    makeUnique(logicalLength);
    A::constructn(m_pData + len, logicalLength - len, value);
    buffer()->m_nLength = logicalLength;
    return *this;
  }
  OdArray& setLogicalLength(size_type logicalLength) { return resize(logicalLength); }

  // Adding.
  OdArray& append(const T& value)
  {
    size_type len = length();
    // With room in an unshared buffer nothing moves, so even a value from this array can be copied
    // straight from its place.
    if (!isShared() && len < physicalLength())
    {
      A::construct(m_pData + len, value);
    }
    else if (isInside(value))
    {
      // Copied before makeUnique(), which may release the buffer the value lives in.
      T copy(value);
      makeUnique(len + 1);
      A::construct(m_pData + len, copy);
    }
    else
    {
      makeUnique(len + 1);
      A::construct(m_pData + len, value);
    }
    buffer()->m_nLength = len + 1;
    return *this;
  }
  // Appends a default-constructed element and returns it.
  iterator append()
  {
    size_type len = length();
    makeUnique(len + 1);
    A::construct(m_pData + len);
    buffer()->m_nLength = len + 1;
    return m_pData + len;
  }
  OdArray& append(const OdArray& other)
  {
    if (other.isEmpty())
      return *this;
    // When both arrays use the same buffer, this extra owner also makes it count as shared, so
    // makeUnique() copies it. Appending [1, 2] to itself reads the two elements from the old
    // buffer and gives [1, 2, 1, 2].
    OdArray keep(other);  // keeps the source alive when it is this array's buffer
    size_type len = length(), n = keep.length();
    makeUnique(len + n);
    A::copy(m_pData + len, keep.m_pData, n);
    buffer()->m_nLength = len + n;
    return *this;
  }
  void push_back(const T& value) { append(value); }
  void pop_back() { removeLast(); }

  iterator insert(iterator before, const T& value)
  {
    // Taken as an index first, since the insertion may replace the buffer and leave the iterator
    // pointing at the old one. The result is formed from the new buffer.
    size_type index = indexOf(before);
    insertAt(index, value);
    return m_pData + index;
  }
  void insert(iterator before, size_type count, const T& value)
  {
    size_type index = indexOf(before);
    if (isInside(value))
    {
      T copy(value);
      insertCopies(index, count, copy);
    }
    else
      insertCopies(index, count, value);
  }
  void insert(iterator before, const_iterator first, const_iterator last)
  {
    size_type index = indexOf(before);
    if (last <= first)
      return;
    // The range may lie in this array, whose elements openGap() shifts, so it is copied out first.
    OdArray source;
    source.assignRaw(first, last);
    size_type n = source.length();
    T* gap = openGap(index, n);
    try
    {
      A::copy(gap, source.m_pData, n);
    }
    catch (...)
    {
      closeGap(index, n);
      throw;
    }
    // Counted only now, when the gap is filled; until then closeGap() relies on the old length.
    buffer()->m_nLength += n;
  }
  OdArray& insertAt(size_type index, const T& value)
  {
    if (index > length())
      throw OdError_InvalidIndex();
    // At the end there is nothing to shift, and append() deals with values from this array itself.
    if (index == length())
      return append(value);
    if (isInside(value))
    {
      T copy(value);
      insertCopies(index, 1, copy);
    }
    else
      insertCopies(index, 1, value);
    return *this;
  }

  // Removing.
  OdArray& removeAt(size_type index)
  {
    if (index >= length())
      throw OdError_InvalidIndex();
    // The range is checked by the callers; removeRange() itself takes index and count as given.
    return removeRange(index, 1);
  }
  OdArray& removeFirst() { return removeAt(0); }
  OdArray& removeLast()
  {
    if (isEmpty())
      throw OdError_InvalidIndex();
    return removeAt(length() - 1);
  }
  // Removes the elements from startIndex to endIndex, both included.
  OdArray& removeSubArray(size_type startIndex, size_type endIndex)
  {
    if (startIndex > endIndex || endIndex >= length())
      throw OdError_InvalidIndex();
    return removeRange(startIndex, endIndex - startIndex + 1);
  }
  // Removes the first element equal to value at or after start.
  bool remove(const T& value, size_type start = 0)
  {
    size_type index = 0;
    if (!find(value, index, start))
      return false;
    removeAt(index);
    return true;
  }
  iterator erase(iterator where)
  {
    // The end position passes indexOf() but is then refused by removeAt(), so there must be an
    // element to erase.
    size_type index = indexOf(where);
    removeAt(index);
    return m_pData + index;
  }
  iterator erase(iterator first, iterator last)
  {
    size_type index = indexOf(first);
    size_type end = indexOf(last);
    if (end < index)
      throw OdError_InvalidIndex();
    // An empty range removes nothing and does not detach the buffer.
    if (end > index)
      removeRange(index, end - index);
    return m_pData + index;
  }
  void clear()
  {
    // Other owners still need the elements, so the array just lets go of the buffer and loses its
    // room and grow length. An unshared one keeps both for the next elements.
    if (isShared())
    {
      OdArrayBuffer* old = buffer();
      m_pData = emptyData();
      release(old);
      return;
    }
    A::destroy(m_pData, length());
    buffer()->m_nLength = 0;
  }

  // Access.
  T& operator[](size_type index) { checkIndex(index); makeUnique(length()); return m_pData[index]; }
  // Reading through a const array does not detach; the non-const form above copies a shared buffer
  // even when the caller only reads.
  const T& operator[](size_type index) const { checkIndex(index); return m_pData[index]; }
  T& at(size_type index) { return (*this)[index]; }
  const T& at(size_type index) const { checkIndex(index); return m_pData[index]; }
  const T& getAt(size_type index) const { checkIndex(index); return m_pData[index]; }
  OdArray& setAt(size_type index, const T& value)
  {
    checkIndex(index);
    if (isShared())
    {
      // The value may be an element of the shared buffer, which this array gives up in
      // makeUnique().
      T copy(value);
      makeUnique(length());
      m_pData[index] = copy;
    }
    else
      m_pData[index] = value;
    return *this;
  }
  OdArray& setAll(const T& value)
  {
    // The value may be an element here and would be overwritten while the fill is still reading
    // it.
    T copy(value);
    makeUnique(length());
    std::fill(m_pData, m_pData + length(), copy);
    return *this;
  }
  T& first() { return at(0); }
  const T& first() const { return at(0); }
  T& last() { if (isEmpty()) throw OdError_InvalidIndex(); return at(length() - 1); }
  const T& last() const { if (isEmpty()) throw OdError_InvalidIndex(); return at(length() - 1); }
  T& front() { return first(); }
  const T& front() const { return first(); }
  T& back() { return last(); }
  const T& back() const { return last(); }

  bool contains(const T& value, size_type start = 0) const
  {
    size_type index = 0;
    return find(value, index, start);
  }
  // Compares from start onwards; foundAt is written only on success, and a start at or beyond the
  // length finds nothing.
  bool find(const T& value, size_type& foundAt, size_type start = 0) const
  {
    for (size_type i = start; i < length(); ++i)
    {
      if (m_pData[i] == value)
      {
        foundAt = i;
        return true;
      }
    }
    return false;
  }

  OdArray& reverse()
  {
    if (length() > 1)
    {
      makeUnique(length());
      std::reverse(m_pData, m_pData + length());
    }
    return *this;
  }
  // Swaps two elements.
  OdArray& swap(size_type firstIndex, size_type secondIndex)
  {
    // Both indexes are checked before the detach, so a wrong one throws with the array unchanged.
    checkIndex(firstIndex);
    checkIndex(secondIndex);
    if (firstIndex != secondIndex)
    {
      makeUnique(length());
      std::swap(m_pData[firstIndex], m_pData[secondIndex]);
    }
    return *this;
  }
  // Swaps the contents of two arrays.
  void swap(OdArray& other) noexcept { std::swap(m_pData, other.m_pData); }

  // Iteration; the non-const forms detach.
  iterator begin() { makeUnique(length()); return m_pData; }
  // Once one of the two has detached the buffer, the other finds it unshared and points into the
  // same one, so their order does not matter.
  iterator end() { makeUnique(length()); return m_pData + length(); }
  const_iterator begin() const { return m_pData; }
  const_iterator end() const { return m_pData + length(); }
  const_iterator cbegin() const { return m_pData; }
  const_iterator cend() const { return m_pData + length(); }

  const T* getPtr() const { return m_pData; }
  const T* asArrayPtr() const { return m_pData; }
  T* asArrayPtr() { makeUnique(length()); return m_pData; }
  const T* data() const { return m_pData; }
  T* data() { return asArrayPtr(); }

  OdArray& assign(const_iterator first, const_iterator last)
  {
    // Built aside and swapped in: the range may lie in this array, and a throwing copy leaves it
    // as it was. The new buffer brings the default grow length, and the old one is released with
    // the local.
    OdArray result;
    result.assignRaw(first, last);
    swap(result);
    return *this;
  }

private:
  // Points just behind the static header, so m_pData is never null and buffer() works for an empty
  // array too. With length 0 there is no element to read there.
  static T* emptyData() { return reinterpret_cast<T*>(&OdArrayBuffer::g_empty_array_buffer + 1); }
  OdArrayBuffer* buffer() const { return reinterpret_cast<OdArrayBuffer*>(m_pData) - 1; }
  bool isEmptyBuffer() const { return buffer() == &OdArrayBuffer::g_empty_array_buffer; }
  bool isShared() const
  {
    // The static buffer counts as shared, which sends writers to a new buffer. The acquire load
    // pairs with the decrement in release(): whoever sees 1 also sees what former owners did.
    return isEmptyBuffer() || buffer()->m_nRefCounter.load(std::memory_order_acquire) > 1;
  }
  void addRef() const
  {
    // Relaxed is enough, since the array being copied holds the buffer alive meanwhile.
    if (!isEmptyBuffer())
      buffer()->m_nRefCounter.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(OdArrayBuffer* pBuffer)
  {
    if (pBuffer == &OdArrayBuffer::g_empty_array_buffer)
      return;
    // fetch_sub returns the count before the decrement, so 1 marks the last owner. The ordering
    // makes the other owners' work on the elements complete before they are destroyed.
    if (pBuffer->m_nRefCounter.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
      A::destroy(reinterpret_cast<T*>(pBuffer + 1), pBuffer->m_nLength);
      odrxFree(pBuffer);
    }
  }
  static size_t bytesFor(size_type physicalLength)
  {
    static_assert(alignof(T) <= alignof(OdArrayBuffer), "OdArray elements must not need more than 16-byte alignment");
    // Keeps the sum below from wrapping round to a small block that would then be overrun.
    const size_t maxElements = (size_t(-1) - sizeof(OdArrayBuffer)) / sizeof(T);
    if (physicalLength > maxElements)
      throw OdError(eOutOfMemory);
    return sizeof(OdArrayBuffer) + size_t(physicalLength) * sizeof(T);
  }
  static T* allocate(size_type physicalLength, int growBy)
  {
    OdArrayBuffer* pBuffer = static_cast<OdArrayBuffer*>(odrxAlloc(bytesFor(physicalLength)));
    ::new (&pBuffer->m_nRefCounter) std::atomic<int>(1);
    pBuffer->m_nGrowBy = growBy;
    pBuffer->m_nAllocated = physicalLength;
    // The slots are raw, so the caller constructs the elements and then sets the length.
    pBuffer->m_nLength = 0;
    return reinterpret_cast<T*>(pBuffer + 1);
  }
  // Physical length for at least minLength elements under the grow policy.
  size_type grownLength(size_type minLength) const
  {
    // A positive step rounds up: with 16, a need of 17 gives (17 + 15) / 16 * 16 = 32. The 64-bit
    // type keeps the sums from wrapping.
    const int growBy = buffer()->m_nGrowBy;
    unsigned long long n;
    if (growBy > 0)
      n = (static_cast<unsigned long long>(minLength) + growBy - 1) / growBy * growBy;
    else
    {
      // With -100 and length 10, appending asks for 11 and gets 10 + 10 * 100 / 100 = 20; resizing
      // to 50 gets 50. The floor of 4 spares tiny arrays a reallocation per element.
      const unsigned long long len = length();
      n = len + len * static_cast<unsigned long long>(-growBy) / 100;
      n = std::max<unsigned long long>(n, minLength);
      n = std::max<unsigned long long>(n, 4);
    }
    // Capped at the largest length the 32-bit header fields can hold.
    if (n > 0xFFFFFFFFull)
      n = std::max<unsigned long long>(minLength, 0xFFFFFFFFull);
    return static_cast<size_type>(n);
  }
  // Moves (or copies, when shared) the elements into a new buffer of the given
  // physical length; elements beyond it are dropped.
  void reallocate(size_type physicalLength)
  {
    OdArrayBuffer* old = buffer();
    const size_type keep = std::min(old->m_nLength, physicalLength);
    const int growBy = old->m_nGrowBy;
    // Only a sole owner may use realloc, as other arrays would be left pointing at the old block.
    // If it throws, the old block and m_pData are still valid.
    if (A::useRealloc() && !isShared())
    {
      A::destroy(m_pData + keep, old->m_nLength - keep);
      OdArrayBuffer* pBuffer =
          static_cast<OdArrayBuffer*>(odrxRealloc(old, bytesFor(physicalLength), bytesFor(old->m_nAllocated)));
      pBuffer->m_nAllocated = physicalLength;
      pBuffer->m_nLength = keep;
      m_pData = reinterpret_cast<T*>(pBuffer + 1);
      return;
    }
    T* pData = allocate(physicalLength, growBy);
    if (isShared())
    {
      try
      {
        // Copies, because the other owners keep the old elements. On a throw the new block is
        // freed without destructors, the policy having cleaned up its own elements.
        A::copy(pData, m_pData, keep);
      }
      catch (...)
      {
        odrxFree(reinterpret_cast<OdArrayBuffer*>(pData) - 1);
        throw;
      }
      reinterpret_cast<OdArrayBuffer*>(pData)[-1].m_nLength = keep;
      m_pData = pData;
      release(old);
    }
    else
    {
      A::relocate(pData, m_pData, keep);
      A::destroy(m_pData + keep, old->m_nLength - keep);
      // The kept elements were ended by relocate() and the rest by destroy(), so release() must
      // find none left and only frees the block.
      old->m_nLength = 0;
      reinterpret_cast<OdArrayBuffer*>(pData)[-1].m_nLength = keep;
      m_pData = pData;
      release(old);
    }
  }
  // Makes the buffer this array's own, with room for at least minPhysical elements.
  void makeUnique(size_type minPhysical)
  {
    // Needed before each write to elements or header. A shared buffer with enough room is copied
    // at its present room; the grow policy applies only when more is needed.
    const size_type physical = physicalLength();
    if (minPhysical == 0 && isEmptyBuffer())
      return;  // nothing to write: stay on the shared empty buffer
    if (isShared())
      reallocate(minPhysical > physical ? grownLength(minPhysical) : physical);
    else if (minPhysical > physical)
      reallocate(grownLength(minPhysical));
  }
  bool isInside(const T& value) const
  {
    // std::less orders pointers even when they belong to different objects, which the plain
    // operator does not promise.
    std::less<const T*> less;
    return !less(&value, m_pData) && less(&value, m_pData + length());
  }
  size_type indexOf(const_iterator where) const
  {
    // The end position is allowed, as insertion there is valid; erasing callers check further.
    if (where < m_pData || where > m_pData + length())
      throw OdError_InvalidIndex();
    return static_cast<size_type>(where - m_pData);
  }
  void checkIndex(size_type index) const
  {
    if (index >= length())
      throw OdError_InvalidIndex();
  }
  // Opens n raw slots at index (the length is not changed yet).
  T* openGap(size_type index, size_type n)
  {
    if (index > length())
      throw OdError_InvalidIndex();
    const size_type len = length();
    makeUnique(len + n);
    // With length 5, index 1 and n 2, elements 1 to 4 move to slots 3 to 6, leaving 1 and 2 raw.
    // The length stays 5 until the caller has filled them.
    A::relocate(m_pData + index + n, m_pData + index, len - index);
    return m_pData + index;
  }
  void closeGap(size_type index, size_type n)
  {
    // Undoes openGap() after a failed fill. It needs the old length and raw gap slots, which the
    // policies leave when they throw.
    A::relocate(m_pData + index, m_pData + index + n, length() - index);
  }
  // The value must lie outside this array, since openGap() moves the elements; callers copy it
  // first where needed.
  void insertCopies(size_type index, size_type n, const T& value)
  {
    if (!n)
      return;
    T* gap = openGap(index, n);
    try
    {
      A::constructn(gap, n, value);
    }
    catch (...)
    {
      closeGap(index, n);
      throw;
    }
    buffer()->m_nLength += n;
  }
  OdArray& removeRange(size_type index, size_type n)
  {
    const size_type len = length();
    makeUnique(len);
    A::destroy(m_pData + index, n);
    // With length 5, index 1 and n 2, elements 3 and 4 move down to slots 1 and 2, and the length
    // becomes 3.
    A::relocate(m_pData + index, m_pData + index + n, len - index - n);
    buffer()->m_nLength = len - n;
    return *this;
  }
  // Fills an empty array with copies of [first, last).
  void assignRaw(const_iterator first, const_iterator last)
  {
    if (last <= first)
      return;
    const size_type n = static_cast<size_type>(last - first);
    // On a fresh array the grow policy gives at least 4: three elements get room for 4, ten get
    // room for 10.
    makeUnique(n);
    A::copy(m_pData, first, n);
    buffer()->m_nLength = n;
  }

  // The only member, so an array is as large as a pointer and swapping two arrays swaps just this.
  T* m_pData;
};

#endif
