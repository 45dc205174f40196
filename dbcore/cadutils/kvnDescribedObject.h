#ifndef KVN_DESCRIBED_OBJECT_H
#define KVN_DESCRIBED_OBJECT_H
// The object a property source describes, opened as the class its page is
// for: null without an object, OdError_NotThatKindOfClass for an object of
// another class.
#include "OdDbObject.h"
#include "OdPropBase.h"

template <class T>
OdSmartPtr<T> kvnDescribedObject(const OdPropBase& source, OdDb::OpenMode mode = OdDb::kForRead)
{
  // The smart pointer's conversion gives null for null and throws for another class.
  return OdSmartPtr<T>(source.openObject(mode));
}

#endif
