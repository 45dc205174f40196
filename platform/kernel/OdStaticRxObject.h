#ifndef OD_STATIC_RX_OBJECT_H
#define OD_STATIC_RX_OBJECT_H

// For run-time objects that live on the stack, as members or as statics:
// reference counting does nothing and the object is never deleted by a release.
//
// The run time may hold such an object (a protocol extension, an overrule, a
// registry entry, a linker reactor) past the object's end, when statics of
// modules and programs are destroyed in an order nobody chose. The object
// therefore tells the run time when it goes, and every hold on it is dropped
// before the object's own class is torn down.
#include "OdRxObject.h"

#include <atomic>

// Set by the run time when it holds the object; cleared by nothing.
class OdRxUncountedMark
{
public:
  OdRxUncountedMark() {}
  OdRxUncountedMark(const OdRxUncountedMark&) {}
  OdRxUncountedMark& operator=(const OdRxUncountedMark&) { return *this; }
  virtual ~OdRxUncountedMark() = default;

  void markHeldByRunTime() { m_held.store(true, std::memory_order_relaxed); }
  bool isHeldByRunTime() const { return m_held.load(std::memory_order_relaxed); }

private:
  std::atomic<bool> m_held{false};
};

// Drops every hold the run time keeps on an object without reference counting
// (extensions, overrules, registry entries, linker reactors). Called while the
// object is still whole; nothing of it is called but addRef and release.
void odrxForgetUncountedObject(const OdRxUncountedMark* pObject);

template <class T>
class OdStaticRxObject : public T, public OdRxUncountedMark
{
public:
  using T::T;
  OdStaticRxObject() {}
  ~OdStaticRxObject() override
  {
    if (isHeldByRunTime())
      odrxForgetUncountedObject(static_cast<const OdRxUncountedMark*>(this));
  }

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
};

#endif
