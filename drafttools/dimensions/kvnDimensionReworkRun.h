#ifndef KVN_DIMENSION_REWORK_RUN_H
#define KVN_DIMENSION_REWORK_RUN_H

// The run of a command that reworks placed linear dimensions pass by pass:
// Esc, or a keyword where none is asked, ends it; what the passes did stays.
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdError.h"

namespace kvn {
namespace drafttools {
namespace dimensions {

inline void runDimensionRework(OdEdCommandContext* pCmdCtx, void (*passes)(OdDbCommandContext*))
{
  OdDbCommandContextPtr ctx = OdDbCommandContext::cast(pCmdCtx);
  if (ctx.isNull())
    throw OdError(eNotThatKindOfClass);
  try
  {
    passes(ctx);
  }
  catch (const OdEdCancel&)
  {
  }
  catch (const OdEdKeyword&)
  {
  }
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
