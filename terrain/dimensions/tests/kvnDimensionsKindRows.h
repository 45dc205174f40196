#ifndef KVN_DIMENSIONS_KIND_ROWS_H
#define KVN_DIMENSIONS_KIND_ROWS_H
// What the dimensions register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnDimensionsCommands.h"
inline const kvnCommandRow kDimensionsCommandRows[] = {
  kvnCommandRowOf<kvnDimLinearCommand>("dimlinear").withoutUndo().ownRun(),
};
#endif
