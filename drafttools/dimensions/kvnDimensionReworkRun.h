#ifndef KVN_DIMENSION_REWORK_RUN_H
#define KVN_DIMENSION_REWORK_RUN_H

// The run of a command that reworks placed linear dimensions pass by pass:
// Esc, or a keyword where none is asked, ends it; what the passes did stays.
#include "kvnDbCoreDrawing.h"

#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdError.h"

namespace kvn {
namespace drafttools {
namespace dimensions {

inline void runDimensionRework(OdEdCommandContext* pCmdCtx, void (*passes)(OdDbCommandContext*))
{
  const OdDbCommandContextPtr ctx = kvnDbCommandContextOf(pCmdCtx);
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

// The run of a command that places dimensions: whatever goes wrong, cancelled
// or failed, ends it quietly; what was placed stays.
inline void runDimensionPlacing(OdEdCommandContext* pCmdCtx, void (*run)(OdDbCommandContext*))
{
  const OdDbCommandContextPtr ctx = kvnDbCommandContextOf(pCmdCtx);
  try
  {
    run(ctx);
  }
  catch (...)
  {
  }
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
