/*
 * Three constant tables state, as plain data, which commands, classes and property pages the
 * border kind is expected to register, so a test can hold them against the loaded module.
 */
#ifndef KVN_BORDER_KIND_ROWS_H
#define KVN_BORDER_KIND_ROWS_H
// What the border, its contour lines and constraint curves register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnBorderCommands.h"
// The three interactive creation commands carry a panel, a prefix and an entity letter set, while
// the others are bare rows; buildterrain alone is marked as running without undo.
inline const kvnCommandRow kBorderCommandRows[] = {
  kvnCommandRowOf<kvnCreateContourLineCommand>("contourline").withPanel().prefixed("CLP_").adding("PC").ownRun(),
  kvnCommandRowOf<kvnCreateConstrainCurveCommand>("constraincurve").withPanel().prefixed("CCP_").adding("VPC").ownRun(),
  kvnCommandRowOf<kvnCreateBorderCommand>("border_create").withPanel().prefixed("BRDP_").adding("PC").ownRun(),
  kvnCommandRowOf<kvnImportBorderCommand>("border_import").ownRun(),
  kvnCommandRowOf<kvnRefineBorderLineCommand>("border_refine").ownRun(),
  kvnCommandRowOf<kvnTriangleInfoCommand>("triangleinfo").ownRun(),
  kvnCommandRowOf<kvnExtractSectionCommand>("extractsection").ownRun(),
  kvnCommandRowOf<kvnBuildTerrainCommand>("buildterrain").withoutUndo().ownRun(),
};
inline const kvnClassRow kBorderClassRows[] = {
  {"kvnDbBorder", "X", "kvnDbBorder"}, {"kvnDbContourLine", "X", "kvnDbContourLine"},
  {"kvnDbConstrainCurve", "X", "kvnDbConstrainCurve"},
};
// A page row gives the page id, then its sort index: ids 0, 4, 1, 2 stand at 0, 30, 50, 60.
inline const kvnSourceRow kBorderSourceRows[] = {
  {"kvnDbBorder", 0, 0, "Border", ""}, {"kvnDbBorder", 1, 50, "Materials", ""}, {"kvnDbBorder", 2, 60, "BoM", ""},
  {"kvnDbBorder", 4, 30, "Spawner", ""},
  {"kvnDbContourLine", -1, 0, "", ""},
  {"kvnDbConstrainCurve", -1, 0, "", ""},
};
#endif
