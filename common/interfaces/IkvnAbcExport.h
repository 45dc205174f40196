#ifndef IKVN_ABC_EXPORT_H
#define IKVN_ABC_EXPORT_H

// The Alembic writer: a library of its own ("kvnAbcExport" in the program
// folder) that writes an array of triangle solids to one file.
#include "kvnSolidDataInterfaces.h"

#include <atomic>
#include <vector>

namespace quillon {

template <class T>
class ICollection : public IBase
{
public:
  virtual std::uint32_t size() const = 0;
  // The element with a reference added for the caller; null stays null.
  virtual T at(std::uint32_t row) const = 0;
};

// Holds one reference to each element; the destructor releases them, last first.
template <class T>
class CBaseCollection : public ICollection<T>
{
public:
  CBaseCollection() = default;
  CBaseCollection(const CBaseCollection&) = delete;
  CBaseCollection& operator=(const CBaseCollection&) = delete;
  ~CBaseCollection() override
  {
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
      if (*it)
        (*it)->release();
  }
  std::uint32_t addRef() override { return ++m_refs; }
  std::uint32_t release() override
  {
    const std::uint32_t n = --m_refs;
    if (n == 0)
      delete this;
    return n;
  }
  std::uint32_t size() const override { return std::uint32_t(m_items.size()); }
  T at(std::uint32_t row) const override
  {
    T item = row < m_items.size() ? m_items[row] : nullptr;
    if (item)
      item->addRef();
    return item;
  }
  // Takes over one reference of the caller.
  void append(T item) { m_items.push_back(item); }
  T const* data() const { return m_items.data(); }

private:
  std::atomic<std::uint32_t> m_refs{0};
  std::vector<T> m_items;
};

} // namespace quillon

// true when the file was written; otherwise reason (when given) says why.
typedef bool (*SaveSolidData2ArrayToAbcFunction)(ISolidData2* const* items, unsigned count, const wchar_t* path);
typedef const wchar_t* (*AbcExportFailureReasonFunction)();
#define KVN_ABC_EXPORT_SAVE "saveSolidData2ArrayToAbc"
#define KVN_ABC_EXPORT_REASON "abcExportFailureReason"

#endif
