/*
 * Describes the terrain zones and ponds as three constant tables: their commands, their classes
 * and the sources listed for each class. The tables refer to one another only by text, so a class
 * name or prefix changed in one must be changed in the others by hand. The tables are inline, so
 * several source files can include them and share one definition.
 */
#ifndef KVN_ZONES_KIND_ROWS_H
#define KVN_ZONES_KIND_ROWS_H
// What the terrain zones and ponds register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnZonesCommands.h"
// The xzone prefix TZP_ is repeated in the kvnDbXZone source rows below.
inline const kvnCommandRow kZonesCommandRows[] = {
  kvnCommandRowOf<kvnXZoneCommand>("xzone").withPanel().prefixed("TZP_").adding("PM").asks(),
  kvnCommandRowOf<kvnGridTerrainZoneCommand>("gridterrainzone").withPanel().prefixed("GTZP_").adding("P").asks(),
  kvnCommandRowOf<kvnCreateRadialTerrainZoneCommand>("radialterrainzone")
    .withPanel().prefixed("CTZP_").adding("P").asks(),
  kvnCommandRowOf<kvnCreateOffsetTerrainZoneCommand>("offsetterrainzone")
    .withPanel().prefixed("OTZP_").adding("P").asks(),
  kvnCommandRowOf<kvnSelectBorderCommand>("SelectBorder").ownRun(),
  kvnCommandRowOf<kvnPondCommand>("Pond").withPanel().prefixed("POND_").adding("PC").ownRun(),
};
// The second name of kvnDbXZone is its base class, which has a row of its own here.
inline const kvnClassRow kZonesClassRows[] = {
  {"kvnDbGridTerrainZone", "X", "kvnDbGridTerrainZone"}, {"kvnDbRadialTerrainZone", "X", "kvnDbRadialTerrainZone"},
  {"kvnDbOffsetTerrainZone", "X", "kvnDbOffsetTerrainZone"}, {"XZoneInternalGripAppData", "OdRxObject", ""},
  {"kvnDbXZone", "kvnDbOffsetTerrainZone", "kvnDbXZone"}, {"kvnDbPond", "X", "kvnDbXSpline"},
};
// A class has one row per source, told apart by the first number, which may skip values:
// kvnDbXZone has 0, 1, 2 and 4.
inline const kvnSourceRow kZonesSourceRows[] = {
  {"kvnDbGridTerrainZone", 0, 0, "Grid Zone", ""}, {"kvnDbGridTerrainZone", 1, 50, "Materials", ""},
  {"kvnDbRadialTerrainZone", 0, 0, "Radial Zone", ""}, {"kvnDbRadialTerrainZone", 1, 50, "Materials", ""},
  {"kvnDbOffsetTerrainZone", 0, 0, "OffsetZone", ""}, {"kvnDbOffsetTerrainZone", 1, 50, "Materials", ""},
  {"kvnDbXZone", 0, 0, "XZone", "TZP_"}, {"kvnDbXZone", 1, 50, "Materials", "TZP_"},
  {"kvnDbXZone", 2, 60, "BoM", "TZP_"}, {"kvnDbXZone", 4, 30, "Spawner", "TZP_"},
  {"kvnDbPond", 0, 0, "Pond", ""}, {"kvnDbPond", 1, 50, "Materials", ""}, {"kvnDbPond", 2, 60, "BoM", ""},
};
#endif
