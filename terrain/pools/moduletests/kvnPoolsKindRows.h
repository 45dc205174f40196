/*
 * Describes the pools to the terrain module as three constant tables: commands, classes and
 * property sources. They are inline, so files that include the header share one copy. Command rows
 * are built by chained calls, and their console names must match what users type.
 */
#ifndef KVN_POOLS_KIND_ROWS_H
#define KVN_POOLS_KIND_ROWS_H
// What the pools register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnPoolsCommands.h"
inline const kvnCommandRow kPoolsCommandRows[] = {
  kvnCommandRowOf<kvnPoolDeckCommand>("Pool-Deck").withPanel().prefixed("PDK_").adding("P").builtOnly(),
  kvnCommandRowOf<kvnSwimPoolCommand>("Swimpool").withPanel().prefixed("BSP_").adding("PC").asks(),
  kvnCommandRowOf<kvnSwimPoolHopperCommand>("SwimpoolHopper").withPanel().prefixed("BSH_").adding("P").ownRun(),
  kvnCommandRowOf<kvnSwimPoolEdgeCommand>("SwimpoolEdge").withPanel().prefixed("SWE_").adding("PT").ownRun(),
};
inline const kvnClassRow kPoolsClassRows[] = {
  {"kvnDbSwimPool", "P", "kvnDbSwimPool"},
};
// Rows of one class are told apart by their second value, 0 to 3.
inline const kvnSourceRow kPoolsSourceRows[] = {
  {"kvnDbSwimPool", 0, 0, "SwimPool", "TZP_"}, {"kvnDbSwimPool", 1, 50, "Materials", "TZP_"},
  {"kvnDbSwimPool", 2, 60, "BoM", "TZP_"}, {"kvnDbSwimPool", 3, 10, "Edges", "TZP_"},
};
#endif
