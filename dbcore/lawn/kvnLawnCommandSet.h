#ifndef KVN_LAWN_COMMAND_SET_H
#define KVN_LAWN_COMMAND_SET_H

// The lawn commands: "lawnupdate" and "lawn".
#include "kvnCommandSet.h"

// The layout a changed lawn queues joins the change's undo step.
KVN_GENERATED_COMMAND_FLAGGED(lawnupdate, "vIraz", OdEdCommand::kNoUndoMarker)
KVN_GENERATED_COMMAND(lawn, "vIraz")

using kvnLawnCommandSet = kvnCommandSet<_lawnupdate_cmd, _lawn_cmd>;

#endif
