/*
 * Lists the commands, classes and property sources of the patios and stairs as tables, which the
 * kind row tests compare with the loaded module.
 */
#ifndef KVN_PATIOS_KIND_ROWS_H
#define KVN_PATIOS_KIND_ROWS_H
// What the patios and stairs register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnPatiosCommands.h"
// The prefixes are those of the panel keys, as in PTP_Elevation and STA_Height.
inline const kvnCommandRow kPatiosCommandRows[] = {
  kvnCommandRowOf<kvnPatioCommand>("Patio").withPanel().prefixed("PTP_").adding("PC").asks(),
  kvnCommandRowOf<kvnDetachPatioCommand>("Patio_Detach").ownRun(),
  kvnCommandRowOf<kvnAttachPatioCommand>("Patio_Attach").ownRun(),
  kvnCommandRowOf<kvnStairCommand>("Stair").withPanel().prefixed("STA_").adding("PC").asks(),
};
inline const kvnClassRow kPatiosClassRows[] = {
  {"kvnDbPatio", "X", "kvnDbXSpline"}, {"kvnDbStair", "X", "kvnDbXSpline"},
};
// The stair rows have an empty prefix, in keeping with its plain page keys such as Height.
inline const kvnSourceRow kPatiosSourceRows[] = {
  {"kvnDbPatio", 0, 0, "Patio", "PPP_"}, {"kvnDbPatio", 1, 50, "Materials", "PPP_"},
  {"kvnDbPatio", 2, 60, "BoM", "PPP_"},
  {"kvnDbStair", 0, 0, "Stair", ""}, {"kvnDbStair", 1, 50, "Materials", ""}, {"kvnDbStair", 2, 60, "BoM", ""},
};
#endif
