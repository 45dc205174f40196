/*
 * Gathers the generated command classes in one set; a new command needs both its macro line and
 * its entry in the set.
 */
#ifndef KVN_PRODUCTION_COMMAND_SET_H
#define KVN_PRODUCTION_COMMAND_SET_H

// The production commands: "rendercrossimages", "kvnFlatViewSaver" and "saveAbc".
#include "kvnCommandSet.h"

KVN_GENERATED_COMMAND(rendercrossimages, "xUtilities")
KVN_GENERATED_COMMAND(kvnFlatViewSaver, "xUtilities")
KVN_GENERATED_COMMAND(saveAbc, "xUtilities")

using kvnProductionCommandSet = kvnCommandSet<_rendercrossimages_cmd, _kvnFlatViewSaver_cmd, _saveAbc_cmd>;

#endif
