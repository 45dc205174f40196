// The entry points of kvnTerrainModeller ("kvnTerrainModeller.tx"): the main
// program loads it by name at start-up.
#include "kvnTerrainModeller.h"

ODRX_DEFINE_DYNAMIC_MODULE(kvnTerrainModeller);
