#ifndef KVN_LAWN_COMMAND_SET_H
#define KVN_LAWN_COMMAND_SET_H

// The lawn commands: "lawnupdate" and "lawn".
#include "kvnCommandSet.h"

KVN_GENERATED_COMMAND(lawnupdate, "vIraz")
KVN_GENERATED_COMMAND(lawn, "vIraz")

using kvnLawnCommandSet = kvnCommandSet<_lawnupdate_cmd, _lawn_cmd>;

#endif
