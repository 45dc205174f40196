/*
 * Declares five commands through macros and joins them in one kvnCommandSet alias; a command
 * declared here belongs to the set only once its class is also named in that list, the generated
 * ones under their _name_cmd form.
 */
#ifndef KVN_SPAWNER_COMMAND_SET_H
#define KVN_SPAWNER_COMMAND_SET_H

// The assets spawner's commands.
#include "kvnCommandSet.h"

KVN_SOURCE_COMMAND(kvnCmdAssetsSpawnerRecomputeAll, "spawner_recompute_all", "xAssetsSpawner", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdAssetsSpawnerAutoRecomputeDoEnable, "spawner_auto_recompute_do_enable", "xAssetsSpawner", kvnPlatformDefaultFlags)
KVN_SOURCE_COMMAND(kvnCmdAssetsSpawnerAutoRecomputeDoDisable, "spawner_auto_recompute_do_disable", "xAssetsSpawner", kvnPlatformDefaultFlags)
KVN_GENERATED_COMMAND(spawner, "vIraz")
KVN_GENERATED_COMMAND(setautorecomputespawners, "xUtilities")

using kvnSpawnerCommandSet = kvnCommandSet<kvnCmdAssetsSpawnerRecomputeAll,
    kvnCmdAssetsSpawnerAutoRecomputeDoEnable, kvnCmdAssetsSpawnerAutoRecomputeDoDisable, _spawner_cmd,
    _setautorecomputespawners_cmd>;

#endif
