#ifndef KVN_DWG_IN_RESULT_H
#define KVN_DWG_IN_RESULT_H
// What reading an object's fields from a filer gives: the result returned,
// or the code of the error thrown.
#include "OdDbFiler.h"
#include "OdError.h"

template <class Object>
OdResult kvnDwgInResult(Object& object, OdDbDwgFiler* filer)
{
  try
  {
    return object.dwgInFields(filer);
  }
  catch (const OdError& e)
  {
    return e.code();
  }
}

#endif
