/*
 * Constant tables tie the command names to their command classes and list the class and source
 * rows of the legend entity; being inline, they can be included in several sources.
 */
#ifndef KVN_EXCHANGE_KIND_ROWS_H
#define KVN_EXCHANGE_KIND_ROWS_H
// What the legend and the exports register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnExchangeCommands.h"
// Only the two exchange commands carry a group and a prefix.
inline const kvnCommandRow kExchangeCommandRows[] = {
  kvnCommandRowOf<kvnVozizazoConvertCommand>("vozizazoconvert")
    .inGroup("Vozizazo").prefixed("DTFC_").adding("P").ownRun(),
  kvnCommandRowOf<kvnVozizazoExportCommand>("vozizazoexport")
    .inGroup("Vozizazo").prefixed("DTFE_").adding("P").ownRun(),
  kvnCommandRowOf<kvnObjectsLegendCommand>("legend").ownRun(),
  kvnCommandRowOf<kvnBillOfMaterialsCommand>("exportBom").ownRun(),
};
inline const kvnClassRow kExchangeClassRows[] = {
  {"kvnObjectsLegend", "OdDbEntity", "OdDbEntity"},
};
inline const kvnSourceRow kExchangeSourceRows[] = {
  {"kvnObjectsLegend", -1, 0, "", ""},
};
#endif
