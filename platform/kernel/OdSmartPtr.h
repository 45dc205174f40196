#ifndef OD_SMART_PTR_H
#define OD_SMART_PTR_H

// Intrusive reference-counting pointer to run-time objects.
//
// Built from a pointer or smart pointer of a related class it simply adds a
// reference. Built from one of another class (an OdRxObject*, say) it casts
// through queryX and throws OdError_NotThatKindOfClass when the object is not
// of class T; a null source gives a null pointer.
#include "OdRxObject.h"

#include <cstddef>
#include <type_traits>
#include <utility>

template <class T>
class OdSmartPtr
{
  template <class U> friend class OdSmartPtr;

public:
  OdSmartPtr() : m_pObject(nullptr) {}
  OdSmartPtr(std::nullptr_t) : m_pObject(nullptr) {}
  ~OdSmartPtr() { internalRelease(); }

  OdSmartPtr(const OdSmartPtr& other) : m_pObject(other.m_pObject) { internalAddRef(); }
  OdSmartPtr(OdSmartPtr&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }

  template <class U>
  OdSmartPtr(const U* pObject) : m_pObject(nullptr)
  {
    assignPtr(pObject);
  }
  // Takes over the caller's reference (no addRef); a failing cast releases it before throwing.
  template <class U>
  OdSmartPtr(const U* pObject, OdRxObjMod) : m_pObject(nullptr)
  {
    attachPtr(pObject);
  }
  template <class U>
  OdSmartPtr(const OdSmartPtr<U>& other) : m_pObject(nullptr)
  {
    assignPtr(other.get());
  }
  template <class U>
  OdSmartPtr(OdSmartPtr<U>&& other) : m_pObject(nullptr)
  {
    U* p = other.m_pObject;
    other.m_pObject = nullptr;
    attachPtr(p);
  }

  OdSmartPtr& operator=(const OdSmartPtr& other)
  {
    assignPtrKeeping(other.m_pObject);
    return *this;
  }
  OdSmartPtr& operator=(OdSmartPtr&& other) noexcept
  {
    if (this != &other)
    {
      T* pOld = m_pObject;
      m_pObject = other.m_pObject;
      other.m_pObject = nullptr;
      if (pOld)
        pOld->release();
    }
    return *this;
  }
  template <class U>
  OdSmartPtr& operator=(const OdSmartPtr<U>& other)
  {
    OdSmartPtr tmp(other);
    swap(tmp);
    return *this;
  }
  template <class U>
  OdSmartPtr& operator=(const U* pObject)
  {
    OdSmartPtr tmp(pObject);
    swap(tmp);
    return *this;
  }
  OdSmartPtr& operator=(std::nullptr_t)
  {
    internalRelease();
    return *this;
  }

  // Replaces the object by pObject without adding a reference.
  void attach(const T* pObject)
  {
    internalRelease();
    m_pObject = const_cast<T*>(pObject);
  }
  // Gives up the reference to the caller and becomes null.
  T* detach()
  {
    T* p = m_pObject;
    m_pObject = nullptr;
    return p;
  }
  // Drops the reference and becomes null.
  void release() { internalRelease(); }

  T* get() const { return m_pObject; }
  bool isNull() const { return m_pObject == nullptr; }
  T* operator->() const
  {
    if (!m_pObject)
      ::odrxThrowError(eNullPtr);
    return m_pObject;
  }
  T& operator*() const
  {
    if (!m_pObject)
      ::odrxThrowError(eNullPtr);
    return *m_pObject;
  }
  operator T*() const { return m_pObject; }

  void swap(OdSmartPtr& other) noexcept { std::swap(m_pObject, other.m_pObject); }

private:
  void internalAddRef()
  {
    if (m_pObject)
      m_pObject->addRef();
  }
  void internalRelease()
  {
    if (m_pObject)
    {
      T* p = m_pObject;
      m_pObject = nullptr;
      p->release();
    }
  }
  void assignPtrKeeping(T* p)
  {
    if (p)
      p->addRef();
    T* pOld = m_pObject;
    m_pObject = p;
    if (pOld)
      pOld->release();
  }
  // m_pObject is null on entry.
  template <class U>
  void assignPtr(const U* pObject)
  {
    if (!pObject)
      return;
    U* p = const_cast<U*>(pObject);
    if constexpr (std::is_convertible<U*, T*>::value)
    {
      m_pObject = p;
      m_pObject->addRef();
    }
    else
    {
      const OdRxObject* pRx = p;
      m_pObject = static_cast<T*>(pRx->queryX(T::desc()));
      if (!m_pObject)
        throw OdError_NotThatKindOfClass(pRx->isA(), T::desc());
    }
  }
  template <class U>
  void attachPtr(const U* pObject)
  {
    if (!pObject)
      return;
    U* p = const_cast<U*>(pObject);
    if constexpr (std::is_convertible<U*, T*>::value)
    {
      m_pObject = p;
    }
    else
    {
      OdRxObject* pRx = p;
      m_pObject = static_cast<T*>(pRx->queryX(T::desc()));
      const OdRxClass* pObjectClass = pRx->isA();
      pRx->release();
      if (!m_pObject)
        throw OdError_NotThatKindOfClass(pObjectClass, T::desc());
    }
  }

  T* m_pObject;
};

// Plain pointer comparisons go through the conversion to T*; these cover smart
// pointers of two different classes.
template <class T, class U>
bool operator==(const OdSmartPtr<T>& a, const OdSmartPtr<U>& b)
{
  return static_cast<const OdRxObject*>(a.get()) == static_cast<const OdRxObject*>(b.get());
}
template <class T, class U>
bool operator!=(const OdSmartPtr<T>& a, const OdSmartPtr<U>& b)
{
  return !(a == b);
}

#endif // OD_SMART_PTR_H
