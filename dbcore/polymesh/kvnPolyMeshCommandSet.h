#ifndef KVN_POLY_MESH_COMMAND_SET_H
#define KVN_POLY_MESH_COMMAND_SET_H

// The polygon mesh commands, the purge of empty blocks and the model statistics.
#include "kvnCommandSet.h"

KVN_SOURCE_COMMAND(kvnCmdSetPolyMeshSmoothCreaseAngle, "polymeshSetSmoothAngle", "xPolyMesh", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdPolyMeshManager, "polymeshManager", "xPolyMesh", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdPolyMeshReverseFaces, "polymeshReverseFaces", "xPolyMesh", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdPolyMeshOrientFaces, "polymeshOrientFaces", "xPolyMesh", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdPolyMeshRecomputeFaceNormals, "polymeshRecomputeFaceNormals", "xPolyMesh", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdTestPolyMeshBuildV3, "testPolyMeshBuildV3", "xUtilities", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdPurgeEmptyBlockDefinitions, "purgeemptyblocks", "xUtilities", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdModelStatistics, "modelstatistics", "xPolyMesh", kvnPlatformDefaultFlags)

using kvnPolyMeshCommandSet = kvnCommandSet<kvnCmdSetPolyMeshSmoothCreaseAngle, kvnCmdPolyMeshManager,
    kvnCmdPolyMeshReverseFaces, kvnCmdPolyMeshOrientFaces, kvnCmdPolyMeshRecomputeFaceNormals,
    kvnCmdTestPolyMeshBuildV3, kvnCmdPurgeEmptyBlockDefinitions, kvnCmdModelStatistics>;

#endif
