/*
 * Lists the commands, the class and the source rows of the placed objects as three constant
 * tables, declared inline so that several source files can include them without clashing
 * definitions.
 */
#ifndef KVN_PLACEOBJECTS_KIND_ROWS_H
#define KVN_PLACEOBJECTS_KIND_ROWS_H
// What the objects placed on surfaces register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnPlaceObjectsCommands.h"
// Both rows have a panel and a run of their own.
inline const kvnCommandRow kPlaceObjectsCommandRows[] = {
  kvnCommandRowOf<kvnPlaceObjectCommand>("PlaceObjectOnSurface").withPanel().prefixed("POOS_").adding("PB").ownRun(),
  kvnCommandRowOf<kvnRecalcEntityPlaceObjectsCommand>("RecalcEntityPlaceObjects").withoutUndo().withPanel().ownRun(),
};
inline const kvnClassRow kPlaceObjectsClassRows[] = {
  {"kvnDbPlaceObjectOnSurface", "OdDbBlockReference", "OdDbEntity"},
};
inline const kvnSourceRow kPlaceObjectsSourceRows[] = {
  {"kvnDbPlaceObjectOnSurface", -2, 5, "PlaceObjectOnSurface", ""}, {"kvnDbPlaceObjectOnSurface", -1, 0, "", ""},
};
#endif
