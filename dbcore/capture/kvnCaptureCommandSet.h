#ifndef KVN_CAPTURE_COMMAND_SET_H
#define KVN_CAPTURE_COMMAND_SET_H

// The capture's command: "polymesh_convert".
#include "kvnCommandSet.h"

KVN_SOURCE_COMMAND(kvnCmdPolymeshConvert, "polymesh_convert", "xPolyMesh", kvnPlatformDefaultFlags)

using kvnCaptureCommandSet = kvnCommandSet<kvnCmdPolymeshConvert>;

#endif
