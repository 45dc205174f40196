/*
 * Defines the global tolerances and the error hook; odgeReportError() calls gErrorFunc, or the
 * throwing default when the hook is null.
 */
#include "OdGeGbl.h"
#include "OdError.h"

OdGeTol OdGeContext::gTol(1.e-10, 1.e-10);
OdGeTol OdGeContext::gZeroTol(0.0, 0.0);
OdGeContext::ErrorFunc OdGeContext::gErrorFunc = &OdGeContext::defaultErrorFunc;

void OdGeContext::defaultErrorFunc(OdResult result)
{
  throw OdError(result);
}

void odgeReportError(OdResult result)
{
  OdGeContext::ErrorFunc func = OdGeContext::gErrorFunc;
  if (!func)
    func = &OdGeContext::defaultErrorFunc;
  func(result);
}
