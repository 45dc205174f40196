#ifndef KVN_READ_OR_KEEP_H
#define KVN_READ_OR_KEEP_H

// Reads an object's record through read(filer) so that a record refused part
// way (an error answered or thrown) leaves the object as it was: what it held
// is written to a copy filer first and read back from there.
#include "OdDbObject.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"

template <class Read>
OdResult kvnReadOrKeep(OdDbObject* object, OdDbDwgFiler* filer, Read read)
{
  OdSmartPtr<OdDbTaggedFiler> before = OdDbTaggedFiler::create(OdDb::kCopyFiler, filer->database());
  object->dwgOutFields(before.get());
  const auto restore = [&]() {
    before->rewind();
    try
    {
      read(before.get());
    }
    catch (const OdError&)
    {
    }
  };
  OdResult res = eOk;
  try
  {
    res = read(static_cast<OdDbDwgFiler*>(filer));
  }
  catch (const OdError&)
  {
    restore();
    throw;
  }
  if (res != eOk)
    restore();
  return res;
}

#endif
