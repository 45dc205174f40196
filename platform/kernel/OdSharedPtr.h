#ifndef OD_SHARED_PTR_H
#define OD_SHARED_PTR_H

#include "OdaCommon.h"

#include <atomic>
#include <cstddef>
#include <utility>

// Non-intrusive shared ownership: copies share one counter, and the last one
// deletes the object.
template <class T> class OdSharedPtr
{
public:
  OdSharedPtr() noexcept = default;
  OdSharedPtr(std::nullptr_t) noexcept {}
  // Takes ownership of pObject.
  explicit OdSharedPtr(T* pObject) { attach(pObject); }
  OdSharedPtr(const OdSharedPtr& other) noexcept : m_pObject(other.m_pObject), m_pRefCounter(other.m_pRefCounter)
  {
    addRef();
  }
  OdSharedPtr(OdSharedPtr&& other) noexcept : m_pObject(other.m_pObject), m_pRefCounter(other.m_pRefCounter)
  {
    other.m_pObject = nullptr;
    other.m_pRefCounter = nullptr;
  }
  // Shares ownership with a pointer to a derived class.
  template <class U>
  OdSharedPtr(const OdSharedPtr<U>& other) noexcept : m_pObject(other.m_pObject), m_pRefCounter(other.m_pRefCounter)
  {
    addRef();
  }
  ~OdSharedPtr() { release(); }

  OdSharedPtr& operator=(const OdSharedPtr& other) noexcept
  {
    OdSharedPtr(other).swap(*this);
    return *this;
  }
  OdSharedPtr& operator=(OdSharedPtr&& other) noexcept
  {
    OdSharedPtr(std::move(other)).swap(*this);
    return *this;
  }
  // Takes ownership of pObject, dropping the current one.
  OdSharedPtr& operator=(T* pObject)
  {
    reset(pObject);
    return *this;
  }

  T* get() const noexcept { return m_pObject; }
  T* operator->() const noexcept { return m_pObject; }
  T& operator*() const noexcept { return *m_pObject; }
  bool isNull() const noexcept { return m_pObject == nullptr; }
  explicit operator bool() const noexcept { return m_pObject != nullptr; }
  bool operator!() const noexcept { return m_pObject == nullptr; }
  int refCount() const noexcept { return m_pRefCounter ? m_pRefCounter->load() : 0; }

  // Drops the current object (deleting it when this was the last owner) and
  // takes ownership of pObject.
  void reset(T* pObject = nullptr)
  {
    if (pObject == m_pObject)
      return;
    release();
    attach(pObject);
  }
  // Gives up this holder's share without deleting the object; returns it.
  // The other holders, if any, keep theirs.
  T* detach() noexcept
  {
    T* pObject = m_pObject;
    if (m_pRefCounter && m_pRefCounter->fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete m_pRefCounter;
    m_pObject = nullptr;
    m_pRefCounter = nullptr;
    return pObject;
  }
  void swap(OdSharedPtr& other) noexcept
  {
    std::swap(m_pObject, other.m_pObject);
    std::swap(m_pRefCounter, other.m_pRefCounter);
  }

  template <class U> bool operator==(const OdSharedPtr<U>& other) const noexcept { return m_pObject == other.get(); }
  template <class U> bool operator!=(const OdSharedPtr<U>& other) const noexcept { return m_pObject != other.get(); }
  bool operator==(const T* p) const noexcept { return m_pObject == p; }
  bool operator!=(const T* p) const noexcept { return m_pObject != p; }

private:
  template <class U> friend class OdSharedPtr;

  void attach(T* pObject)
  {
    if (!pObject)
      return;
    try
    {
      m_pRefCounter = new std::atomic<int>(1);
    }
    catch (...)
    {
      delete pObject;
      throw;
    }
    m_pObject = pObject;
  }
  void addRef() noexcept
  {
    if (m_pRefCounter)
      m_pRefCounter->fetch_add(1, std::memory_order_relaxed);
  }
  void release() noexcept
  {
    if (m_pRefCounter && m_pRefCounter->fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
      delete m_pObject;
      delete m_pRefCounter;
    }
    m_pObject = nullptr;
    m_pRefCounter = nullptr;
  }

  T* m_pObject = nullptr;
  std::atomic<int>* m_pRefCounter = nullptr;
};

#endif
