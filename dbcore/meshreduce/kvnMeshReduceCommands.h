#ifndef KVN_MESH_REDUCE_COMMANDS_H
#define KVN_MESH_REDUCE_COMMANDS_H

// What the reduction commands show: "reduceselection" runs its panel in a
// dialog of the property services, or in the dialog set here (tests, other
// front ends), which answers whether the user accepted.
#include "kvnMeshReductionPanel.h"

#include <functional>

typedef std::function<bool(kvnMeshReductionPanel& panel)> ReduceSelectionDialog;
// An empty dialog gives back the property services' one.
void setReduceSelectionDialog(ReduceSelectionDialog dialog);

bool reductionOptionValues(kvnMeshReductionPanel& panel, OdPropContext& root);
bool setReductionOption(kvnMeshReductionPanel& panel, const OdString& path, const OdString& value,
                        OdPropSource::Action_t& action);
void backupReductionSelection(kvnMeshReductionPanel& panel);
void restoreReductionSelection(kvnMeshReductionPanel& panel);

#endif
