#ifndef OD_STATIC_RX_OBJECT_H
#define OD_STATIC_RX_OBJECT_H

// For run-time objects that live on the stack, as members or as statics:
// reference counting does nothing and the object is never deleted by a release.
#include "OdRxObject.h"

template <class T>
class OdStaticRxObject : public T
{
public:
  using T::T;
  OdStaticRxObject() {}

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
};

#endif
