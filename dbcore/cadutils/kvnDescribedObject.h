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
  OdDbObjectPtr object = source.openObject(mode);
  if (object.isNull())
    return OdSmartPtr<T>();
  OdSmartPtr<T> typed = T::cast(object);
  if (typed.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), T::desc());
  return typed;
}

#endif
