#ifndef OD_DB_OBJECT_IMPL_H
#define OD_DB_OBJECT_IMPL_H

// Internal: the rarely used parts of an object, allocated on first use so
// that a plain object stays small.
#include "OdCmColor.h"
#include "OdDbObject.h"
#include "OdResBuf.h"

struct OdDbObject::Extra
{
  OdResBufPtr xdata;                 // every application's data, 1001-led
  OdDbObjectId extensionDictionary;
  OdDbObjectIdArray persistentReactors;
  OdArray<OdDbObjectReactor*, OdMemoryAllocator<OdDbObjectReactor*>> reactors;  // each holds a reference
  // Entity parts that most entities do not use.
  OdString colorName;
  OdString bookName;
  OdDbObjectId colorId;
  OdDbObjectId plotStyleId;

  bool isEmpty() const
  {
    return xdata.isNull() && extensionDictionary.isNull() && persistentReactors.isEmpty() && reactors.isEmpty() &&
           colorName.isEmpty() && bookName.isEmpty() && colorId.isNull() && plotStyleId.isNull();
  }
};

// Second flag word of an object.
enum OdDbObjectFlags2 : OdUInt16
{
  kIdsInFlux = 0x0001,
  kDeleting = 0x0002
};

#endif
