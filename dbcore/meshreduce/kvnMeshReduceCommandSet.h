/*
 * Declares three commands in one group by macro and gathers the resulting _cmd types into a single
 * command set type.
 */
#ifndef KVN_MESH_REDUCE_COMMAND_SET_H
#define KVN_MESH_REDUCE_COMMAND_SET_H

// The mesh reduction commands: "reducemodel", "reducemodeldialog" and "reduceselection".
#include "kvnCommandSet.h"

KVN_GENERATED_COMMAND(reducemodel, "xUtilities")
KVN_GENERATED_COMMAND(reducemodeldialog, "xUtilities")
KVN_GENERATED_COMMAND(reduceselection, "xUtilities")

using kvnMeshReduceCommandSet = kvnCommandSet<_reducemodel_cmd, _reducemodeldialog_cmd, _reduceselection_cmd>;

#endif
