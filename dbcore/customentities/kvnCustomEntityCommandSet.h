#ifndef KVN_CUSTOM_ENTITY_COMMAND_SET_H
#define KVN_CUSTOM_ENTITY_COMMAND_SET_H

// The commands of the custom entities: the UCS plane, the billboard, the normals shown and
// hidden, the camera view placeholder.
#include "kvnCommandSet.h"

KVN_SOURCE_COMMAND(kvnCmdShowKvnDbUcsPlane, "showUcsPlane", "xUCS", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdUcs, "ucs", "xUCS", OdEdCommand::kNoUndoMarker)
KVN_SOURCE_COMMAND(kvnCmdBillboard, "billboard", "xBILLBOARD", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdShowNormals, "showNormals", "xUtilities", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdHideNormals, "hideNormals", "xUtilities", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdCameraViewPlaceholderCreate, "CameraViewPlaceholder_create", "xPrint", kvnPlatformDefaultFlags)

using kvnCustomEntityCommandSet = kvnCommandSet<kvnCmdShowKvnDbUcsPlane, kvnCmdUcs, kvnCmdBillboard,
    kvnCmdShowNormals, kvnCmdHideNormals, kvnCmdCameraViewPlaceholderCreate>;

#endif
