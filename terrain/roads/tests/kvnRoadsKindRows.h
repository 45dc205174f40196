/*
 * Constant tables of the commands, classes and property pages that roads and junctions register,
 * which kvnRoadsKindRowsTests.cpp includes for its check of the loaded module.
 */
#ifndef KVN_ROADS_KIND_ROWS_H
#define KVN_ROADS_KIND_ROWS_H
// What the roads and road junctions register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnRoadsCommands.h"
// Inline, so several sources can include the table and share one definition.
inline const kvnCommandRow kRoadsCommandRows[] = {
  kvnCommandRowOf<kvnRoadCommand>("Road").withPanel().prefixed("ROAD_").adding("PC").asks(),
  kvnCommandRowOf<kvnDbRoadJunctionCommand>("RoadJunction").withPanel().prefixed("ROADJN_").adding("PC").ownRun(),
};
inline const kvnClassRow kRoadsClassRows[] = {
  {"kvnDbRoad", "X", "kvnDbXSpline"}, {"kvnDbRoadJunction", "OdDbEntity", "OdDbEntity"},
};
inline const kvnSourceRow kRoadsSourceRows[] = {
  {"kvnDbRoad", 0, 0, "Road", "RRR_"}, {"kvnDbRoad", 1, 50, "Materials", "RRR_"}, {"kvnDbRoad", 2, 60, "BoM", "RRR_"},
  {"kvnDbRoadJunction", 0, 0, "Road Junction", ""}, {"kvnDbRoadJunction", 1, 50, "Materials", ""},
};
#endif
