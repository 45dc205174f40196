#ifndef KVN_WIPEOUT_COMMAND_H
#define KVN_WIPEOUT_COMMAND_H

// Wipeouts made from curves, for the "wipeout" command.
#include "kvnEditOptions.h"

#include "OdDbCurve.h"
#include "OdDbDatabase.h"

namespace kvn {
namespace drafttools {

// A wipeout of the curve with the options' deflection, with the drawing's
// defaults, appended to model space; its id. OdError 418 for a null curve or
// drawing, 480 when the curve gives no boundary (nothing is appended), 21
// when the new id is not valid; the null id when model space does not open.
OdDbObjectId createWipeoutFromCurve(const OdDbCurve* curve, OdDbDatabase* pDb, const WipeoutOptions& options);

} // namespace drafttools
} // namespace kvn

#endif
