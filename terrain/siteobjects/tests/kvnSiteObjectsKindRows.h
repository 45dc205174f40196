/*
 * Three constant tables list the commands, classes and property-source rows expected for the site
 * objects, as plain data with no logic. The class and source tables are linked only by the
 * spelling of the class name, so a renamed class must change in both.
 */
#ifndef KVN_SITEOBJECTS_KIND_ROWS_H
#define KVN_SITEOBJECTS_KIND_ROWS_H
// What the curbs, hedges, waterfalls and mazes register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnSiteObjectsCommands.h"
// The maze has a row here but none in the two tables below.
inline const kvnCommandRow kSiteObjectsCommandRows[] = {
  kvnCommandRowOf<kvnBuildCurbCommand>("Curb").withPanel().adding("C").ownRun(),
  kvnCommandRowOf<kvnBuildHedgeCommand>("Hedge").withPanel().adding("C").ownRun(),
  kvnCommandRowOf<kvnDbWaterFallCommand>("waterfall").withPanel().prefixed("WFL_").adding("PC").ownRun(),
  kvnCommandRowOf<kvnMazeCommand>("mazecreate").withPanel().prefixed("MAZ_").adding("PCF").ownRun(),
};
inline const kvnClassRow kSiteObjectsClassRows[] = {
  {"kvnDbCurb", "X", "kvnDbXSpline"}, {"kvnDbHedge", "X", "kvnDbXSpline"}, {"kvnDbWaterFall", "X", "kvnDbXSpline"},
};
// The waterfall has neither a BoM nor a Bim row, and only the hedge has a Spawner.
inline const kvnSourceRow kSiteObjectsSourceRows[] = {
  {"kvnDbCurb", 0, 0, "Curb", ""}, {"kvnDbCurb", 1, 50, "Materials", ""}, {"kvnDbCurb", 2, 60, "BoM", ""},
  {"kvnDbCurb", 7, 70, "Bim", ""},
  {"kvnDbHedge", 0, 0, "Hedge", ""}, {"kvnDbHedge", 1, 50, "Materials", ""}, {"kvnDbHedge", 2, 60, "BoM", ""},
  {"kvnDbHedge", 4, 30, "Spawner", ""}, {"kvnDbHedge", 7, 70, "Bim", ""},
  {"kvnDbWaterFall", 0, 0, "WaterFall", ""}, {"kvnDbWaterFall", 1, 50, "Materials", ""},
};
#endif
