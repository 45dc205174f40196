#ifndef KVN_FBX_COMMAND_SET_H
#define KVN_FBX_COMMAND_SET_H

// The FBX scene's command: "setfbxanimation".
#include "kvnCommandSet.h"

KVN_GENERATED_COMMAND(setfbxanimation, "xImport")

using kvnFbxCommandSet = kvnCommandSet<_setfbxanimation_cmd>;

#endif
