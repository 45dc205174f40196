/*
 * Holds the expected command, class and property source rows as constant tables for the row tests.
 * Being inline, they can be included by several sources of one program without clashing
 * definitions.
 */
#ifndef KVN_FENCES_KIND_ROWS_H
#define KVN_FENCES_KIND_ROWS_H
// What the fences register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnFencesCommands.h"
inline const kvnCommandRow kFencesCommandRows[] = {
  kvnCommandRowOf<kvnFenceCommand>("Fence").withPanel().prefixed("FNC_").adding("PC").asks(),
  kvnCommandRowOf<kvnFenceGateCommand>("FenceGate").withPanel().prefixed("FGT_").adding("P").ownRun(),
};
inline const kvnClassRow kFencesClassRows[] = {
  {"kvnDbFence", "X", "kvnDbXSpline"},
};
inline const kvnSourceRow kFencesSourceRows[] = {
  {"kvnDbFence", 0, 0, "Fence", ""}, {"kvnDbFence", 1, 50, "Materials", ""}, {"kvnDbFence", 2, 60, "BoM", ""},
};
#endif
