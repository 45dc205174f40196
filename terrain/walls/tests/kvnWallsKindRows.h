/*
 * Constant tables that describe the wall's command, its class with the parent class, and one row
 * per property page; the page rows repeat the class name given in the class row.
 */
#ifndef KVN_WALLS_KIND_ROWS_H
#define KVN_WALLS_KIND_ROWS_H
// What the walls register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnWallsCommands.h"
inline const kvnCommandRow kWallsCommandRows[] = {
  kvnCommandRowOf<kvnBuildWallCommand>("wall").withPanel().prefixed("BWP_").adding("PC").ownRun(),
};
inline const kvnClassRow kWallsClassRows[] = {
  {"kvnDbWall", "X", "kvnDbXSpline"},
};
inline const kvnSourceRow kWallsSourceRows[] = {
  {"kvnDbWall", 0, 0, "Wall", ""}, {"kvnDbWall", 1, 50, "Materials", ""}, {"kvnDbWall", 2, 60, "BoM", ""},
  {"kvnDbWall", 7, 70, "Bim", ""},
};
#endif
