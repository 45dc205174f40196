/*
 * Lists in three constant tables the commands, classes and property pages that the module is
 * expected to have, which the row tests take in by including this header.
 */
#ifndef KVN_PROFILESOLIDS_KIND_ROWS_H
#define KVN_PROFILESOLIDS_KIND_ROWS_H
// What the profile solids and cutting shapes register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnProfileSolidsCommands.h"
// Names and prefixes repeat the literals in the command classes, so a change there needs the same
// change here. The cutting shape's command has no prefix.
inline const kvnCommandRow kProfileSolidsCommandRows[] = {
  kvnCommandRowOf<kvnExtrudeCommand>("extrude_vertical").withPanel().prefixed("EXP_").adding("PC").ownRun(),
  kvnCommandRowOf<kvnSweepCommand>("Sweep").withPanel().prefixed("SSP_").adding("PC").ownRun(),
  kvnCommandRowOf<kvnRevolveCommand>("Revolve").withPanel().prefixed("RVA_").adding("PC").ownRun(),
  kvnCommandRowOf<kvnCuttingShapeCommand>("CuttingShape").withPanel().ownRun(),
};
inline const kvnClassRow kProfileSolidsClassRows[] = {
  {"kvnDbExtrude", "X", "kvnDbXSpline"}, {"kvnDbRevolve", "X", "kvnDbXSpline"}, {"kvnDbSweep", "X", "kvnDbXSpline"},
  {"kvnDbCuttingShape", "X", "kvnDbXSpline"},
};
// A solid's two rows follow the order of its page factories.
inline const kvnSourceRow kProfileSolidsSourceRows[] = {
  {"kvnDbExtrude", 0, 0, "Extrude", ""}, {"kvnDbExtrude", 1, 50, "Materials", ""},
  {"kvnDbRevolve", 0, 0, "Revolve", ""}, {"kvnDbRevolve", 1, 50, "Materials", ""},
  {"kvnDbSweep", 0, 0, "Sweep", ""}, {"kvnDbSweep", 1, 50, "Materials", ""},
  {"kvnDbCuttingShape", -1, 0, "", ""},
};
#endif
