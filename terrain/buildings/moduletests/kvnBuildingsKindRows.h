/*
 * Holds three constant tables, for commands, classes and property sources; they are inline, so
 * several sources can include the header without clashing definitions.
 */
#ifndef KVN_BUILDINGS_KIND_ROWS_H
#define KVN_BUILDINGS_KIND_ROWS_H
// What the buildings register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnBuildingsCommands.h"
inline const kvnCommandRow kBuildingsCommandRows[] = {
  kvnCommandRowOf<kvnBuildBuildingCommand>("Building").withPanel().prefixed("BHP_").adding("PC").asks(),
};
// The class name here is the one the source rows below repeat, so a rename touches both tables.
inline const kvnClassRow kBuildingsClassRows[] = {
  {"kvnDbBuilding", "X", "kvnDbXSpline"},
};
inline const kvnSourceRow kBuildingsSourceRows[] = {
  {"kvnDbBuilding", 0, 0, "Building", "BPP_"}, {"kvnDbBuilding", 6, 20, "Roof", "BPP_"},
  {"kvnDbBuilding", 1, 50, "Materials", "BPP_"}, {"kvnDbBuilding", 2, 60, "BoM", "BPP_"},
};
#endif
