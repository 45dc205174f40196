#ifndef KVN_REFILING_H
#define KVN_REFILING_H
// An object written with a tagged filer of the drawing and read into a new
// object of its class.
#include "OdDbTaggedFiler.h"

#include <gtest/gtest.h>

// Null, and a test failure, when the read does not succeed.
template <class T>
OdSmartPtr<T> kvnRefiled(const OdDbObject* object, OdDb::FilerType type, OdDbDatabase* db)
{
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(type, db);
  object->dwgOutFields(f);
  f->rewind();
  OdSmartPtr<T> back = T::createObject();
  const OdResult read = back->dwgInFields(f);
  EXPECT_EQ(read, eOk);
  return read == eOk ? back : OdSmartPtr<T>();
}

#endif
