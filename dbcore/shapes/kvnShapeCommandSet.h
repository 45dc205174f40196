#ifndef KVN_SHAPE_COMMAND_SET_H
#define KVN_SHAPE_COMMAND_SET_H

// The shape booleans: "xunion", "xsubtract", "xintersect" and "xappend".
#include "kvnCommandSet.h"

KVN_GENERATED_COMMAND(xunion, "vIraz")
KVN_GENERATED_COMMAND(xsubtract, "vIraz")
KVN_GENERATED_COMMAND(xintersect, "vIraz")
KVN_GENERATED_COMMAND(xappend, "vIraz")

using kvnShapeCommandSet = kvnCommandSet<_xunion_cmd, _xsubtract_cmd, _xintersect_cmd, _xappend_cmd>;

#endif
