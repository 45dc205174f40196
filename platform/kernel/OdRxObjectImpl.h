#ifndef OD_RX_OBJECT_IMPL_H
#define OD_RX_OBJECT_IMPL_H

// Adds an atomic reference count to a run-time class: the object deletes
// itself when the last reference goes.
#include "OdRxObject.h"

#include <atomic>

template <class T, class TInterface = T>
class OdRxObjectImpl : public T
{
public:
  OdRxObjectImpl() : m_nRefCounter(1) {}

  void addRef() override { ++m_nRefCounter; }
  void release() override
  {
    if (--m_nRefCounter == 0)
      delete this;
  }
  long numRefs() const override { return m_nRefCounter; }

  // A new object with one reference, owned by the returned pointer.
  static OdSmartPtr<TInterface> createObject()
  {
    return OdSmartPtr<TInterface>(static_cast<TInterface*>(new OdRxObjectImpl<T, TInterface>),
                                  kOdRxObjAttach);
  }

private:
  std::atomic<long> m_nRefCounter;
};

#endif
