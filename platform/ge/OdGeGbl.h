#ifndef OD_GE_GBL_H
#define OD_GE_GBL_H

#include "OdaCommon.h"
#include "OdResult.h"
#include "OdGe.h"
#include "OdGeTol.h"

// Global settings of the geometry library.
struct OdGeContext
{
  typedef void (*ErrorFunc)(OdResult);

  // Tolerance used by every call that does not pass its own.
  static OdGeTol gTol;
  // Exact comparisons (both tolerances zero).
  static OdGeTol gZeroTol;
  // Called when a geometry operation cannot produce its result (a singular
  // matrix, a degenerate arc). The default throws OdError(result); a program
  // may install its own handler, which may also throw.
  static ErrorFunc gErrorFunc;
  // The default handler.
  static void defaultErrorFunc(OdResult result);
};

// Reports an error through OdGeContext::gErrorFunc.
void odgeReportError(OdResult result);

#endif
