#ifndef KVN_READ_OR_KEEP_H
#define KVN_READ_OR_KEEP_H

// Reads an object's record through read(filer) so that a record refused part
// way (an error answered or thrown) leaves the object as it was: what it held
// is written to a copy filer first and read back from there. restoring, when
// given, is set while that read back runs.
#include "OdDbObject.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"

template <class Read>
OdResult kvnReadOrKeep(OdDbObject* object, OdDbDwgFiler* filer, Read read, bool* restoring = nullptr)
{
  OdSmartPtr<OdDbTaggedFiler> before = OdDbTaggedFiler::create(OdDb::kCopyFiler, filer->database());
  object->dwgOutFields(before.get());
  const auto restore = [&]() {
    before->rewind();
    if (restoring)
      *restoring = true;
    try
    {
      read(before.get());
    }
    catch (const OdError&)
    {
    }
    if (restoring)
      *restoring = false;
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
