#ifndef KVN_CURVE_QUERY_GUARD_H
#define KVN_CURVE_QUERY_GUARD_H
// Curve queries of entities that may hold no curve: eNotApplicable without
// one, the code of an OdError raised while answering, eInvalidInput for an
// Open CASCADE failure.
#include "OdError.h"
#include "OdResult.h"

#include <Standard_Failure.hxx>

template <class F>
OdResult kvnGuardedCurveQuery(bool hasCurve, F f)
{
  if (!hasCurve)
    return eNotApplicable;
  try
  {
    f();
  }
  catch (const OdError& e)
  {
    return e.code();
  }
  catch (const Standard_Failure&)
  {
    return eInvalidInput;
  }
  return eOk;
}

#endif
