#include "kvnTerrainModeller.h"

kvnTerrainModeller::kvnTerrainModeller() = default;

// The carrier goes first, then the commands, 55 down to 1: the reverse of
// their declaration.
kvnTerrainModeller::~kvnTerrainModeller() = default;

void kvnTerrainModeller::initApp() {}

void kvnTerrainModeller::uninitApp() {}
